/*
 * Moves a wizard between its pages by calling the steps the wizard has set, and keeps the state
 * around those moves. Next asks the leave step for a target, Back asks the history or the back
 * step, and both show the result through Move. A nesting count marks the wizard busy during a
 * move, and a list of named steps undoes its commits until Finish drops them. Fail, called from a
 * catch block, chooses between the failure page and a report.
 */
#include "core/WizardPages.h"

#include <algorithm>

#include "core/BusyStack.h"
#include "rt/Error.h"
#include "rt/ScopedFlag.h"

namespace core {

WizardPages::WizardPages(ui::Form& form, ui::ControlArray<ui::Frame>& frames, std::vector<int32_t> pageFrames)
    : form_(form), frames_(frames), pageFrames_(std::move(pageFrames)) {}

// ---------------------------------------------------------------- pages

bool WizardPages::IsPageFrame(int32_t frame) const {
    return std::find(pageFrames_.begin(), pageFrames_.end(), frame) != pageFrames_.end();
}

void WizardPages::ShowOnly(int32_t page) {
    const int32_t shown = FrameOf(page);
    for (int32_t frame : pageFrames_)
        if (frame != shown) frames_[frame].Visible = false;
    frames_[shown].Visible = true;
}

int32_t WizardPages::FirstVisibleOf(const std::vector<int32_t>& order) const {
    if (!form_.IsLoaded()) return kStay;
    for (int32_t frame : order.empty() ? pageFrames_ : order)
        if (frames_.Exists(frame) && frames_[frame].Visible.Raw()) return frame;
    // Also reached when frames in the order do not exist, as those are skipped.
    return kStay;
}

void WizardPages::CurrentIsFirstVisibleOf(std::vector<int32_t> order) {
    current_ = [this, order = std::move(order)] { return FirstVisibleOf(order); };
}

int32_t WizardPages::Current() const { return current_ ? current_() : FirstVisibleOf(); }

// ---------------------------------------------------------------- moving

int32_t WizardPages::Next() { return Next(Current()); }

int32_t WizardPages::Next(int32_t from) {
    // Taken before the leave step runs, so an unload that step causes is refused unless it goes
    // through Close.
    auto busy = Busy();
    if (from == kStay || !leave_) return kStay;
    const int32_t to = leave_(from);
    // The step may have refused, or closed the wizard (Finish, a failure page's end).
    if (to == kStay || !form_.IsLoaded()) return kStay;
    // Pages 1, 2, 4 in turn leave the history 1, 2, so Back shows 2 and then 1. A step that
    // answers its own page adds nothing, but the page is still shown again.
    if (useHistory_ && to != from) history_.push_back(from);
    Move(from, to, Direction::Next);
    return to;
}

int32_t WizardPages::Back() { return Back(Current()); }

int32_t WizardPages::Back(int32_t from) {
    auto busy = Busy();
    if (from == kStay) return kStay;
    int32_t to = kStay;
    if (useHistory_) {
        if (!history_.empty()) {
            to = history_.back();
            history_.pop_back();
        }
    } else if (back_) {
        to = back_(from);
    }
    if (to == kStay || !form_.IsLoaded()) return kStay;
    Move(from, to, Direction::Back);
    return to;
}

void WizardPages::Move(int32_t from, int32_t to, Direction direction) {
    if (show_) {
        show_(from, to, direction);
    } else {
        ShowOnly(to);
    }
}

// ---------------------------------------------------------------- busy

WizardPages::BusyGuard::BusyGuard(WizardPages& pages) : pages_(&pages) { pages.Enter(); }

WizardPages::BusyGuard::~BusyGuard() { Release(); }

void WizardPages::BusyGuard::Release() {
    if (!pages_) return;
    WizardPages* p = pages_;
    // Cleared before Leave, so a second Release or the destructor after it cannot lower the count
    // twice.
    pages_ = nullptr;
    p->Leave();
}

void WizardPages::Enter() {
    // Only the outermost guard writes the marker; nested guards just raise the count.
    if (++busy_ > 1 || !marker_ || !form_.IsLoaded()) return;
    try {
        marker_(true);
    } catch (...) {
        // The guard's constructor is failing, so its destructor will not run to take this count
        // back.
        --busy_;
        throw;
    }
}

void WizardPages::Leave() {
    if (busy_ > 0 && --busy_ == 0 && marker_ && form_.IsLoaded()) {
        // A marker that fails must not turn a guard's release into an error.
        try {
            marker_(false);
        } catch (...) {
            rt::CaptureCurrentException();
        }
    }
}

bool WizardPages::Close() {
    rt::ScopedFlag closing(closing_);
    return form_.Unload();
}

// ---------------------------------------------------------------- roll-back

void WizardPages::OnRollBack(const std::string& name, std::function<void()> step) {
    if (finished_) return;
    // Dropping and then appending moves a repeated name to the end: after a, b, a the list is b,
    // a, and RollBack runs a first.
    DropRollBack(name);
    rollBack_.emplace_back(name, std::move(step));
}

void WizardPages::DropRollBack(const std::string& name) {
    std::erase_if(rollBack_, [&](const auto& s) { return s.first == name; });
}

void WizardPages::RollBack(const std::function<void()>& onError) {
    if (finished_) return;
    // The steps run from a local list, so a step that registers, drops or rolls back does not
    // disturb this loop, and none runs twice.
    auto steps = std::move(rollBack_);
    rollBack_.clear();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        try {
            if (it->second) it->second();
        } catch (...) {
            rt::CaptureCurrentException();
            // This call is outside the try, so an exception from onError leaves RollBack and the
            // remaining steps do not run.
            if (onError) onError();
        }
    }
}

void WizardPages::Finish() {
    finished_ = true;
    rollBack_.clear();
}

// The busy count is left alone, since guards still held will lower it themselves.
void WizardPages::Reset() {
    history_.clear();
    rollBack_.clear();
    finished_ = false;
}

// ---------------------------------------------------------------- failure

void WizardPages::SetFailurePage(const EventGuard& guard, const std::string& errorText, FailureStep show) {
    guard_ = &guard;
    errorText_ = &errorText;
    showFailure_ = std::move(show);
}

void WizardPages::Fail(std::string_view procedure) {
    // Must come first, while the exception is still being handled; the trace and report below work
    // from what it captures.
    rt::CaptureCurrentException();
    const EventGuard fallback{form_.Name()};
    const EventGuard& guard = guard_ ? *guard_ : fallback;
    if (errorText_ && !errorText_->empty() && showFailure_) {
        guard.TraceOnly(procedure);
        rt::Err().Clear();
        CancelHourglass();
        // The step may change the text it is given: it gets a copy.
        const std::string text = *errorText_;
        guard(procedure, [&] { showFailure_(text); });
    } else {
        guard.Report(procedure);
        CancelHourglass();
    }
}

}  // namespace core
