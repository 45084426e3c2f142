/*
 * Runs posted functions and timer ticks against a virtual clock that moves forward only in
 * AdvanceTime. DoEvents and WaitTurn each take input, then posted events, then timers due at the
 * current time. AdvanceTime instead steps the clock from one due time to the next. Handlers may
 * pump again from inside a tick, so the queue and timer list can change under any running handler.
 */
#include "ui/EventLoop.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "rt/Error.h"
#include "ui/Controls.h"
#include "ui/View.h"

namespace ui {

namespace {
// Only the posted queue is guarded by the mutex. The timers, clock and depth counters are used
// without a lock and must stay on one thread.
struct Loop {
    std::mutex postedMutex;  // Post may come from other threads
    std::deque<std::function<void()>> posted;
    std::vector<std::weak_ptr<rt::Object>> timers;
    int64_t now = 0;
    int64_t seq = 0;
    int modalDepth = 0;
    int waitDepth = 0;
};

Loop& L() {
    // Left allocated so that objects torn down at program exit can still reach the loop.
    static auto* l = new Loop();  // never destroyed
    return *l;
}

std::shared_ptr<Timer> AsTimer(const std::weak_ptr<rt::Object>& w) {
    return std::dynamic_pointer_cast<Timer>(w.lock());
}

// The running timer due first (ties: the one scheduled first), due at or before limit.
std::shared_ptr<Timer> NextDue(int64_t limit) {
    auto& l = L();
    std::shared_ptr<Timer> best;
    l.timers.erase(std::remove_if(l.timers.begin(), l.timers.end(),
                                  [](const std::weak_ptr<rt::Object>& w) { return w.expired(); }),
                   l.timers.end());
    for (auto& w : l.timers) {
        auto t = AsTimer(w);
        if (!t || !t->Running() || t->ticking || t->due > limit) continue;
        if (!best || t->due < best->due || (t->due == best->due && t->seq < best->seq)) best = t;
    }
    return best;
}

void Fire(const std::shared_ptr<Timer>& t) {
    auto& l = L();
    // Set before the tick, so a reschedule made by the handler is not overwritten. It counts from
    // the current time, so missed ticks are not made up: due at 100 with Interval 100, fired at
    // 350, the next is 450.
    t->due = l.now + t->Interval.Raw();
    t->ticking = true;
    struct Done {
        Timer& t;
        // Runs even when the handler throws; otherwise the timer would stay marked as ticking and
        // be skipped from then on.
        ~Done() { t.ticking = false; }
    } done{*t};
    t->Tick();
}

// Runs the events posted before the call.
void RunPosted() {
    auto& l = L();
    size_t n;
    {
        std::lock_guard<std::mutex> lock(l.postedMutex);
        // The count is fixed here, so events posted by these handlers wait for the next round
        // instead of prolonging this one.
        n = l.posted.size();
    }
    for (size_t i = 0; i < n; ++i) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(l.postedMutex);
            // A handler that pumps may already have run the rest of the counted events.
            if (l.posted.empty()) return;
            fn = std::move(l.posted.front());
            l.posted.pop_front();
        }
        // Called with the mutex released, since the function may itself call Post.
        fn();
    }
}
}  // namespace

void Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(L().postedMutex);
    L().posted.push_back(std::move(fn));
}

size_t PendingEvents() {
    std::lock_guard<std::mutex> lock(L().postedMutex);
    return L().posted.size();
}

int64_t Now() { return L().now; }

int64_t NextTimerDue() {
    auto t = NextDue(std::numeric_limits<int64_t>::max());
    return t ? t->due : -1;
}

void DoEvents() {
    CurrentView().ProcessInput();
    RunPosted();
    detail::RunDueTimers();
}

void BeginWait() { ++L().waitDepth; }

bool WaitTurn() {
    bool escape = CurrentView().ProcessWaiting();
    RunPosted();
    detail::RunDueTimers();
    return escape;
}

void EndWait() {
    auto& l = L();
    if (l.waitDepth == 0) return;
    // Waits nest, and only the end of the outermost one tells the view.
    if (--l.waitDepth == 0) CurrentView().WaitEnded();
}

int WaitDepth() { return L().waitDepth; }

namespace detail {

void RunDueTimers() {
    // A handler that pumps does not tick itself again.
    std::vector<std::shared_ptr<Timer>> due;
    // Collects owning pointers first, because handlers can change the timer list while the ticks
    // run.
    for (auto& w : L().timers)
        if (auto t = AsTimer(w); t && t->Running() && !t->ticking && t->due <= L().now) due.push_back(t);
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->due < b->due || (a->due == b->due && a->seq < b->seq);
    });
    // Each timer is tested again just before its tick: an earlier handler may have stopped it, or
    // ticked it by pumping, which moves its due time on.
    for (auto& t : due)
        if (t->Running() && !t->ticking && t->due <= L().now) Fire(t);
}

}  // namespace detail

void AdvanceTime(int64_t ms) {
    auto& l = L();
    if (ms < 0) rt::Raise(rt::errc::InvalidProcedureCall, "ui");
    const int64_t target = l.now + ms;
    RunPosted();
    for (int64_t steps = 0;; ++steps) {
        if (steps > 100000) rt::Raise(28, "ui", "Too many timer ticks in one AdvanceTime");
        // From time 0 with Interval 100, advancing by 250 ticks at 100 and 200; the next due time,
        // 300, lies past the target, so the loop ends and the clock is set to 250.
        auto t = NextDue(target);
        if (!t) break;
        // A timer already overdue ticks at the current time; the clock is not turned back to its
        // due time.
        l.now = std::max(l.now, t->due);
        Fire(t);
        RunPosted();
    }
    l.now = target;
}

namespace detail {

void ScheduleTimer(Timer& t) {
    auto& l = L();
    t.due = l.now + t.Interval.Raw();
    // A fresh number puts a rescheduled timer behind others due at the same moment. A timer
    // already listed gets only the new times, not a second entry.
    t.seq = ++l.seq;
    for (auto& w : l.timers)
        if (w.lock().get() == &t) return;
    try {
        l.timers.push_back(t.shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        // Still being made (not yet owned): the first property change schedules it.
    }
}

void UnscheduleTimer(Timer& t) {
    auto& l = L();
    l.timers.erase(std::remove_if(l.timers.begin(), l.timers.end(),
                                  [&](const std::weak_ptr<rt::Object>& w) {
                                      auto p = w.lock();
                                      // A timer already in its destructor no longer locks, so the
                                      // null test is what removes its entry.
                                      return !p || p.get() == &t;
                                  }),
                   l.timers.end());
}

void ResetLoop() {
    auto& l = L();
    {
        std::lock_guard<std::mutex> lock(l.postedMutex);
        l.posted.clear();
    }
    if (l.waitDepth > 0) {
        l.waitDepth = 0;
        CurrentView().WaitEnded();  // the input kept goes back
    }
    l.timers.clear();
    l.now = 0;
    l.seq = 0;
    l.modalDepth = 0;
}

int& ModalDepth() { return L().modalDepth; }

}  // namespace detail
}  // namespace ui
