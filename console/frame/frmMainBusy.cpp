// The frame's side of the busy stack and of the error path: its status bar, the
// busy-stack names forwarding to core, and what the frame installs for the
// layers below it at start-up (the busy panel, the error path's frame services,
// the MenuClick route).
#include <memory>

#include "contracts/Audit.h"
#include "core/ErrorFeedback.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"

namespace {

// What the error path and the session recovery need of the frame window.
class ConsoleFrame final : public ErrorFeedback::ErrorPathFrame {
  public:
    void CancelHourglass() override { frmMain::CancelHourglass(); }
    ui::Form* DialogOwner() override { return frmMain::Loaded(); }
    void SetStatusText(const std::string& text) override { frmMain::SetStatusText(frame::panel::Busy, text); }
    void RebindDatabaseEvents() override {
        // The shared instance, made when there is none; a build without the window has nothing to rebind.
        std::shared_ptr<ui::Form> window = frame::MakeWindow(frame::wnd::AuditSystem);
        if (auto* audit = dynamic_cast<frame::IAuditViewState*>(window.get())) audit->RebindDatabaseEvents();
    }
    ui::Picture ErrorPicture(int32_t index) override {
        return frmResources::instance().ImageListError->ListImages(index).Picture();
    }
};

void ShowBusyText(const std::string& text) { frmMain::SetStatusText(frame::panel::Busy, text); }

[[maybe_unused]] const bool kInstalled = [] {
    static ConsoleFrame console;
    ErrorFeedback::SetConsoleErrorPathFrame(&console);
    core::SetBusyTextWriter(&ShowBusyText);
    frame::SetMenuClickRoute([](int32_t id) { frmMain::instance().MenuClick(id); });
    return true;
}();

}  // namespace

frmMain* frmMain::Loaded(bool whileUnloading) {
    if (!hasInstance()) return nullptr;
    frmMain& f = instance();
    return f.IsLoaded() || (whileUnloading && f.LoadState() == ui::Form::State::Unloading) ? &f : nullptr;
}

void frmMain::SetStatusText(int32_t panel, const std::string& text) {
    if (frmMain* f = frmMain::Loaded()) f->StatusBar->Panels(panel).Text = text;
}

std::string frmMain::StatusText(int32_t panel) {
    if (frmMain* f = frmMain::Loaded()) return f->StatusBar->Panels(panel).Text;
    return {};
}

void frmMain::Hourglass(const std::string& text) { core::Hourglass(text); }
void frmMain::EndHourglass() { core::EndHourglass(); }
void frmMain::CancelHourglass() { core::CancelHourglass(); }
const std::vector<std::string>& frmMain::HourglassStack() { return core::HourglassStack(); }
void frmMain::ResetBusyStack() { core::ResetBusyStack(); }
