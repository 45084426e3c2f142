// The busy stack and the status bar of the frame.
#include <memory>

#include "frame/frmMain.h"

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

frmMain* LoadedFrame() {
    if (!frmMain::hasInstance()) return nullptr;
    frmMain& f = frmMain::instance();
    return f.IsLoaded() ? &f : nullptr;
}

void DisableVisibleWindows() {
    auto& b = Busy();
    b.disabled.clear();
    for (auto& f : ui::Forms()) {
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

void frmMain::SetStatusText(int32_t panel, const std::string& text) {
    if (frmMain* f = LoadedFrame()) f->StatusBar->Panels(panel).Text = text;
}

std::string frmMain::StatusText(int32_t panel) {
    if (frmMain* f = LoadedFrame()) return f->StatusBar->Panels(panel).Text;
    return {};
}

const std::vector<std::string>& frmMain::HourglassStack() { return Busy().stack; }

void frmMain::ResetBusyStack() {
    Busy().stack.clear();
    Busy().disabled.clear();
}

void frmMain::Hourglass(const std::string& text) {
    auto& b = Busy();
    size_t n = b.stack.size();
    SetStatusText(frame::panel::Busy, text);
    if (n == 0) {
        ui::Screen().MousePointer = ui::vbHourglass;
        DisableVisibleWindows();
    }
    b.stack.push_back(text);
    ui::DoEvents();
}

void frmMain::EndHourglass() {
    auto& b = Busy();
    size_t n = b.stack.size();
    if (n >= 2) {
        SetStatusText(frame::panel::Busy, b.stack[n - 2]);
        b.stack.pop_back();
        ui::DoEvents();
        return;
    }
    if (n == 1) {
        b.stack.clear();
        SetStatusText(frame::panel::Busy, std::string(frame::kReady));
        EnableDisabledWindows();
        ui::Screen().MousePointer = ui::vbDefault;
    }
    ui::DoEvents();
}

void frmMain::CancelHourglass() {
    Busy().stack.assign(1, std::string());
    EndHourglass();
}
