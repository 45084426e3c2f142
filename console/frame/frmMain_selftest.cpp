// Self-tests of the frame window (catalogue tests 57 to 62).
#include <string>

#include "core/clsRegistryKeyVrdgui.h"
#include "frame/frmMain.h"
#include "os/Registry.h"
#include "os/Settings.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"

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

SELFTEST_PROCEDURE("frmMain.unit_testWindowSates", [](std::string& message) {
    return frmMainTests::unit_testWindowSates(frmMain::instance(), message);
});
