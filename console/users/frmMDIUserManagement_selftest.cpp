// Self-tests of the user-management window (catalogue tests 170 and 171).
#include <string>

#include "frame/frmMain.h"
#include "rt/Strings.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"
#include "users/frmMDIUserManagement.h"

// The built-in account's lock: the database list is disabled for qorroot in
// any case, and enabled for another name.
bool frmMDIUserManagement::unit_testUpdateEnable(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    frmMain::instance().Load();
    const std::string root = "qorroot";
    // The first touch of the window's controls loads it (not shown, not activated).
    std::string name = "not_" + root;
    UpdateEnable(name);
    AssertTrue(ListBoxes[ListDatabases].Enabled(), "username " + name + " should be editable");
    name = rt::LCase(root);
    UpdateEnable(name);
    AssertTrue(!ListBoxes[ListDatabases].Enabled(), "lowercase username " + name + " should not be editable");
    name = rt::UCase(root);
    UpdateEnable(name);
    AssertTrue(!ListBoxes[ListDatabases].Enabled(), "uppercase username " + name + " should not be editable");
    Unload();
    EndUnitTestMode();
    return true;
}

bool frmMDIUserManagement::unit_testUsrManagementOpen(std::string&) { return true; }

SELFTEST_PROCEDURE("frmMDIUserManagement.unit_testUpdateEnable", [](std::string& message) {
    return frmMDIUserManagement::instance().unit_testUpdateEnable(message);
});

SELFTEST_PROCEDURE("frmMDIUserManagement.unit_testUsrManagementOpen", [](std::string& message) {
    return frmMDIUserManagement::instance().unit_testUsrManagementOpen(message);
});
