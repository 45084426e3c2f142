/*
 * Brings the engine into and out of unit-test mode around the shared Application root object. A
 * start replaces the root, sets the flag and only then starts the scenario; an end unloads the
 * windows before it releases the root. The simulated-error functions ask that same root and raise
 * the number it has armed.
 */
#include "selftest/UnitTestMode.h"

#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "frame/Main.h"
#include "rt/Error.h"
#include "ui/UI.h"

using PublicsVrdgui::Application;

bool gLogoffAtNextTestStart = false;

namespace {

constexpr const char* kRootUser = "qorroot";
constexpr int32_t kStartFailed = 60000;

}  // namespace

void StartUnitTestMode(const std::string& scenario, const std::string& user, const std::string& password) {
    // The old session is dropped without a log-off.
    Application.reset();
    Application = frame::CreateEngine();
    // The current error number is added on, so error 429 reaches the caller as 60429.
    if (!Application)
        rt::Raise(kStartFailed + rt::Err().Number, ui::App().EXEName, "StartUnitTestMode failed.");
    SetUnitTestMode(true);
    std::string name = user.empty() ? std::string(kRootUser) : user;
    std::string secret = password.empty() ? Application->TestSetting("root.password") : password;
    Application->StartUnitTestScenario(ui::App().Path, scenario, name, secret);
    if (gLogoffAtNextTestStart) {
        Application->ResetUnitTestScenario();
        gLogoffAtNextTestStart = false;
    }
}

void EndUnitTestMode() {
    for (auto& form : ui::Forms()) {
        rt::IgnoringFailure([&] { form->Unload(); });
    }
    Application.reset();
}

void SetUnitTestMode(bool mode) {
    if (!Application) Application = frame::CreateEngine();
    core::App().UnitTestMode(mode);
}

bool SimulatedErrorPending() {
    if (!PublicsVrdgui::IsUnitTestMode()) return false;
    // A missing root object counts as nothing pending.
    return Application && Application->SimulatedErrorArmed() && Application->SimulatedErrorSuppressed() == 0;
}

void SimulatedErrorPreamble() {
    if (SimulatedErrorPending()) rt::Raise(Application->SimulatedErrorNumber());
}
