// Self-tests of the frame window (catalogue tests 57 to 62).
#include <filesystem>
#include <string>
#include <system_error>

#include "core/clsRegistryKeyVrdgui.h"
#include "engine/Engine.h"
#include "frame/Globals.h"
#include "frame/frmMain.h"
#include "os/Registry.h"
#include "os/Settings.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace frmMainTests {

// The frame's window states stay where the per-user settings store keeps them:
// the registry of the current user below the store's fixed key.
bool unit_testWindowSates(frmMain&, std::string&) {
    const std::string app(frame::kWindowStatesApp);
    os::SaveSetting(app, "Test", "Test", app);
    rt::Variant value;
    {
        clsRegistryKeyVrdgui registry;
        registry.Handle(os::HKEY_CURRENT_USER);
        auto key = registry.OpenKey(std::string(os::kAppSettingsKey) + "\\" + app + "\\Test", os::KEY_READ);
        if (key) value = key->Value("Test");
    }
    os::DeleteSetting(app, "Test");
    AssertEquals(value, app, "unit_testWindowSates: Assure v4.5-release key is retained");
    return true;
}

}  // namespace frmMainTests

// A click on a main tool while the engine has a simulated error armed lets no error out.
bool frmMain::unit_testSSActiveToolBars_ToolClick(std::string&) {
    StartUnitTestMode("emailexcerptswithtegs", "", "");
    ui::Tool& tool = SSActiveToolBars->Tools("ID_MAINEMAILEXCERPT");
    PublicsVrdgui::Application->ArmSimulatedError(60000, 0);
    SSActiveToolBars_ToolClick(tool);
    PublicsVrdgui::Application->ClearSimulatedError();
    EndUnitTestMode();
    return true;
}

// A missing toolbar layout file is written again when the layout is loaded.
bool frmMain::unit_testToolbarConfigLoading(std::string&) {
    const std::filesystem::path file = "SSActiveToolBarsLayout.cfg";
    std::error_code ec;
    AssertTrue(std::filesystem::exists(file, ec), "unit_testToolbarConfigLoading: config file should exists");
    AssertTrue(std::filesystem::remove(file, ec), "unit_testToolbarConfigLoading: config file not erased");
    LoadToolbarLayout();
    AssertTrue(std::filesystem::exists(file, ec), "unit_testToolbarConfigLoading: config file should exists");
    return true;
}

SELFTEST_PROCEDURE("frmMain.unit_testWindowSates", [](std::string& message) {
    return frmMainTests::unit_testWindowSates(frmMain::instance(), message);
});

SELFTEST_PROCEDURE("frmMain.unit_testSSActiveToolBars_ToolClick", [](std::string& message) {
    return frmMain::instance().unit_testSSActiveToolBars_ToolClick(message);
});

SELFTEST_PROCEDURE("frmMain.unit_testToolbarConfigLoading", [](std::string& message) {
    return frmMain::instance().unit_testToolbarConfigLoading(message);
});
