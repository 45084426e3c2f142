/*
 * Tracks nested slow steps in one shared stack whose depth decides what happens: going from empty
 * to one entry blocks the windows, going back to empty releases them, and the depths between
 * change only the status text. Each push therefore needs its own pop, unless CancelHourglass ends
 * them all. Push and pop both yield to the loop, so other event handlers can run inside these
 * calls.
 */
#include "core/BusyStack.h"

#include <memory>

#include "ui/UI.h"

namespace core {

namespace {

struct BusyState {
    std::vector<std::string> stack;
    // The windows the first push disabled; the last pop enables exactly these.
    std::vector<std::weak_ptr<rt::Object>> disabled;
};

BusyState& Busy() {
    static auto* s = new BusyState();
    return *s;
}

BusyTextWriter gWriter = nullptr;

void ShowText(const std::string& text) {
    if (gWriter) gWriter(text);
}

void DisableVisibleWindows() {
    auto& b = Busy();
    b.disabled.clear();
    for (auto& f : ui::Forms()) {
        // A window that is already disabled stays off the list, so the last pop does not enable
        // it.
        if (!f->IsLoaded() || !f->Visible.Raw() || !f->Enabled.Raw()) continue;
        f->Enabled = false;
        b.disabled.push_back(f);
    }
}

void EnableDisabledWindows() {
    auto& b = Busy();
    auto disabled = std::move(b.disabled);
    b.disabled.clear();
    for (auto& w : disabled) {
        auto o = w.lock();
        auto* f = dynamic_cast<ui::Form*>(o.get());
        // An unloaded window starts enabled at its next load; touching it would load it.
        if (f && f->IsLoaded()) f->Enabled = true;
    }
}

}  // namespace

void SetBusyTextWriter(BusyTextWriter writer) { gWriter = writer; }

const std::vector<std::string>& HourglassStack() { return Busy().stack; }

void ResetBusyStack() {
    Busy().stack.clear();
    Busy().disabled.clear();
}

void Hourglass(const std::string& text) {
    auto& b = Busy();
    size_t n = b.stack.size();
    ShowText(text);
    if (n == 0) {
        ui::Screen().MousePointer = ui::vbHourglass;
        DisableVisibleWindows();
    }
    b.stack.push_back(text);
    ui::DoEvents();
}

void EndHourglass() {
    auto& b = Busy();
    size_t n = b.stack.size();
    if (n >= 2) {
        // With "Load" and "Sort" stacked, n is 2: index 0, "Load", is shown and "Sort" is popped.
        ShowText(b.stack[n - 2]);
        b.stack.pop_back();
        ui::DoEvents();
        return;
    }
    if (n == 1) {
        b.stack.clear();
        ShowText(std::string(kReady));
        EnableDisabledWindows();
        ui::Screen().MousePointer = ui::vbDefault;
    }
    ui::DoEvents();
}

void CancelHourglass() {
    // One entry, whatever the depth was, makes EndHourglass take its last-step branch, even from
    // an empty stack.
    Busy().stack.assign(1, std::string());
    EndHourglass();
}

}  // namespace core
