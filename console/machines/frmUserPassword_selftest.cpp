// The credentials prompt's self-test: HasValue answers numbers, the user name
// field, and the remember check box set and fixed.
#include "machines/frmUserPassword.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

// Works on the object it is called on and returns true whenever it reaches the end, so a mismatch
// shows through AssertEquals and not through the result.
bool frmUserPassword::unit_testfrmUserPassword(std::string&) {
    StartUnitTestMode("scenario1", "", "");
    struct Case {
        const char* text;
        int32_t expected;
    };
    for (const Case& c : {Case{"bla", 1}, Case{"", 0}, Case{"12321", 1}, Case{"", 0}})
        AssertEquals(HasValue(c.text), c.expected, "Expected:" + std::to_string(c.expected));
    SetUsername("NewUser");
    AssertEquals(Username(), std::string("NewUser"), "Expected:NewUser");
    SetSaveUPVal(1);
    AssertEquals(saveUP->Value(), 1, "Expected:1");
    // Back to 0 first, so that FixSaveUPVal(true) has to change the box for the next check to see
    // 1.
    SetSaveUPVal(0);
    AssertEquals(saveUP->Value(), 0, "Expected:0");
    FixSaveUPVal(true);
    AssertEquals(saveUP->Value(), 1, "Expected:1");
    AssertEquals(saveUP->Enabled(), false, "Expected:False");
    // SetSaveUPVal loaded the dialog, so it is unloaded before the test mode ends.
    Unload();
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmUserPassword.unit_testfrmUserPassword", [](std::string& message) {
    return frmUserPassword::instance().unit_testfrmUserPassword(message);
});
