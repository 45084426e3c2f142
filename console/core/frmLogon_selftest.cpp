// Self-tests of the logon dialog (catalogue tests 55 and 56).
#include <string>

#include "core/PublicsVrdgui.h"
#include "core/frmLogon.h"
#include "engine/Application.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"
#include "ui/UI.h"

using PublicsVrdgui::Application;
using selftest::Must;

namespace frmLogonTests {

namespace {

// The positive test logs on with this account, so the scenario's store has to hold it with the
// password configured under "root.password".
constexpr const char* kRootUser = "qorroot";
// The database account the console refuses.
constexpr const char* kDatabaseAccount = "system";

// Passwords come from the test set-up, never from code.
std::string TestPassword(const char* key) { return Must(Application)->TestSetting(key); }

// Loads and shows the dialog (modeless, no owner; its activation runs at once),
// then fills the two boxes.
void ShowWith(frmLogon& dialog, const std::string& user, const std::string& password) {
    // The boxes are filled last, after DoEvents has let the pending events run, so the form's
    // activation cannot overwrite the texts afterwards.
    dialog.Show();
    ui::DoEvents();
    dialog.Texts[frmLogon::TextUserName].Text = user;
    dialog.Texts[frmLogon::TextPassword].Text = password;
}

}  // namespace

// Reads the outcome from the application, not from the dialog: no open session after OK counts as
// refusal.
bool testLogonOraUser(frmLogon& dialog, std::string&) {
    ShowWith(dialog, kDatabaseAccount, TestPassword("wrong.password"));
    dialog.Commands_Click(frmLogon::CommandOK);
    bool refused = !Must(Application)->LoggedOn();
    // Unloading here gives the next logon attempt on the same instance a fresh load.
    dialog.Unload();
    return refused;
}

bool testLogonMCUser(frmLogon& dialog, std::string&) {
    ShowWith(dialog, kRootUser, TestPassword("root.password"));
    dialog.Commands_Click(frmLogon::CommandOK);
    // Taken before the test mode ends, so the answer describes the session inside the scenario.
    bool loggedOn = Must(Application)->LoggedOn();
    EndUnitTestMode();
    return loggedOn;
}

bool unit_testChangeUserPassword(frmLogon& dialog, std::string&) {
    StartUnitTestMode("chgpassword", "", "");
    ShowWith(dialog, kRootUser, TestPassword("wrong.password"));
    // False runs the whole flow; true would only ask whether both boxes are filled.
    bool handled = dialog.ChangePassword(false);
    AssertTrue(handled, "invalid password change failed!");
    dialog.Unload();
    EndUnitTestMode();
    return true;
}

// The refused account has to come first: its check is that LoggedOn is false, which a session left
// open by the valid logon would spoil.
bool unit_testLogonDifferntUsers(frmLogon& dialog, std::string& message) {
    StartUnitTestMode("orausercheck", "", "");
    AssertTrue(testLogonOraUser(dialog, message), "Logon used Oracle user should failed!");
    AssertTrue(testLogonMCUser(dialog, message), "Logon using valid user should passed!");
    EndUnitTestMode();
    return true;
}

}  // namespace frmLogonTests

SELFTEST_PROCEDURE("frmLogon.unit_testChangeUserPassword", [](std::string& message) {
    return frmLogonTests::unit_testChangeUserPassword(frmLogon::instance(), message);
});
SELFTEST_PROCEDURE("frmLogon.unit_testLogonDifferntUsers", [](std::string& message) {
    return frmLogonTests::unit_testLogonDifferntUsers(frmLogon::instance(), message);
});
