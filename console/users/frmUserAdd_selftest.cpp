// Self-test of the Add User dialog (catalogue test 179): a user is created
// through the dialog and the OK path runs to its end.
#include <string>

#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"
#include "ui/EventLoop.h"
#include "users/frmMDIUserManagement.h"
#include "users/frmUserAdd.h"

using PublicsVrdgui::Application;
using selftest::Must;

bool frmUserAdd::unit_testAddUser(std::string&) {
    StartUnitTestMode("adduser", "", "");
    auto& window = frmMDIUserManagement::instance();
    window.Show();
    Show();
    // A top-level form is activated at the next turn of the loop: its first
    // activation puts the prefix in the name box, before the name is typed.
    ui::DoEvents();
    Users(Must(Application)->Users());
    const std::string password = Application->TestSetting("adduser.password");
    Texts[TextName].Text = "qorTestUser";
    Texts[TextPassword].Text = password;
    Texts[TextVerification].Text = password;
    Commands_Click(CommandOK);
    Unload();
    window.Unload();
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmUserAdd.unit_testAddUser",
                   [](std::string& message) { return frmUserAdd::instance().unit_testAddUser(message); });
