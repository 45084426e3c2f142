// The logon dialog and the change-password flow against a server of its own.
#include <gtest/gtest.h>

#include "DialogTest.h"
#include "core/frmLogon.h"
#include "core/frmPasswordChange.h"
#include "frame/frmMain.h"

namespace {

using dialogtest::DialogTest;

// Runs the logon dialog, and the password change it can start, against a store copied for each
// test, then checks the session, the boxes shown and the fields left behind. The app object is the
// console's own connection; further connections to the same store change roles while a dialog is
// open or prove which password is accepted. Modal dialogs and message boxes are answered by
// scripts, which must be queued before the call that shows the window. Tests that loop over
// several cases share one store, so an earlier case can affect a later one.
const char* const kNoPermission =
    "User has no permission to use the Vorlane Management Console.\r\nLogin as a different user?";

class Logon : public DialogTest {
  protected:
    // An empty argument leaves the field as the dialog filled it, which lets a test read what was
    // remembered. To empty a field, set its text directly.
    frmLogon& Open(const std::string& user = {}, const std::string& password = {}) {
        auto& d = frmLogon::instance();
        d.Show();
        ui::DoEvents();
        if (!user.empty()) d.Texts[frmLogon::TextUserName].Text = user;
        if (!password.empty()) d.Texts[frmLogon::TextPassword].Text = password;
        return d;
    }
    // Drives the next password-change dialog.
    void OnPasswordChange(std::function<void(frmPasswordChange&)> driver) {
        // The driver is copied into the script, which runs later, when the dialog is shown.
        // Whatever a driver captures by reference must live until then.
        ui::headless().ScriptModal("frmPasswordChange",
                                   [driver](ui::Form& f) { driver(static_cast<frmPasswordChange&>(f)); });
    }
    static void TypeNewPassword(frmPasswordChange& d, const std::string& pw,
                                const std::string& verification) {
        d.txtEdit[frmPasswordChange::EditNewPassword].Text = pw;
        d.txtEdit[frmPasswordChange::EditVerification].Text = verification;
    }
    // Uses a connection of its own, so the console's session is not touched. A refusal arrives as
    // rt::Error and is turned into false.
    bool LogsOn(const std::string& user, const std::string& password) {
        auto other = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath});
        try {
            other->Logon(user, password);
        } catch (const rt::Error&) {
            return false;
        }
        return other->LoggedOn();
    }
    // An entry left on the stack means that some way out of the dialog did not take back its
    // hourglass.
    bool IsBusy() { return !frmMain::HourglassStack().empty(); }
};

TEST_F(Logon, ChangePasswordAppliesOnlyWithBothBoxesFilled) {
    const struct {
        const char* user;
        const char* password;
        bool applies;
    } cases[] = {{"", "", false}, {"qorroot", "", false}, {"", "secret", false}, {"qorroot", "secret", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        auto& d = Open();
        d.Texts[frmLogon::TextUserName].Text = c.user;
        d.Texts[frmLogon::TextPassword].Text = c.password;
        EXPECT_EQ(d.Commands[frmLogon::CommandChangePassword].Enabled(), c.applies);
        // With true the call only asks whether a change could start: "secret" is not qorroot's
        // password, yet the answer is true and no box appears.
        EXPECT_EQ(d.ChangePassword(true), c.applies);
        // Skipped for the filled-in case, where the call would really try to log on.
        if (!c.applies) {
            EXPECT_FALSE(d.ChangePassword(false));
        }
        EXPECT_FALSE(app->LoggedOn());
        d.Unload();
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Logon, OKOpensTheSessionAndKeepsNoNameOrPassword) {
    auto& d = Open("qorroot", rootPassword);
    d.Commands_Click(frmLogon::CommandOK);
    EXPECT_TRUE(app->LoggedOn());
    EXPECT_EQ(app->CurrentUser()->Name(), "qorroot");
    EXPECT_FALSE(d.IsLoaded());
    // The store records who logged on, although the dialog itself shows no name the next time.
    EXPECT_EQ(app->Settings()->LastUserName(), "qorroot");
    EXPECT_FALSE(IsBusy());
    EXPECT_TRUE(Boxes().empty());
    // The next showing remembers no user name.
    Open();
    EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "");
    EXPECT_EQ(d.Texts[frmLogon::TextPassword].Text(), "");
}

TEST_F(Logon, ARefusedLogonKeepsTheDialogOpenWithThePasswordCleared) {
    CloseErrorDialogs();
    const std::string lastUser = app->Settings()->LastUserName();  // the fixture's own logon
    auto& d = Open("qorroot", "not-the-password");
    d.Commands_Click(frmLogon::CommandOK);
    EXPECT_FALSE(app->LoggedOn());
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "qorroot");
    EXPECT_EQ(d.Texts[frmLogon::TextPassword].Text(), "");
    EXPECT_TRUE(d.Texts[frmLogon::TextPassword].HasFocus());
    EXPECT_EQ(app->Settings()->LastUserName(), lastUser);
    EXPECT_FALSE(IsBusy());
    // The script queued at the start is used up only if the error dialog really appeared.
    EXPECT_EQ(ui::headless().PendingScripts(), 0u);  // the error dialog was shown
}

TEST_F(Logon, AUserWithoutTheConsoleRoleIsToldAndGetsNoSession) {
    for (int answer : {ui::vbYes, ui::vbNo}) {
        SCOPED_TRACE(answer);
        ui::headless().Clear();
        // The second argument is a piece of the prompt this answer is meant for.
        ui::headless().ScriptMsgBox(answer, "no permission");
        auto& d = Open("bob", "Bob-Pw-1");
        d.Commands_Click(frmLogon::CommandOK);
        // The password is right, so it is the missing role alone that costs bob his session.
        EXPECT_FALSE(app->LoggedOn());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].request.prompt, kNoPermission);
        EXPECT_EQ(Boxes()[0].request.title, "Vorlane User Management");
        // The low three bits hold the set of buttons. An icon value such as 32 added to vbYesNo
        // (4) gives 36, and 36 & 7 is 4 again.
        EXPECT_EQ(Boxes()[0].request.buttons & 7, ui::vbYesNo);
        EXPECT_FALSE(IsBusy());
        if (answer == ui::vbYes) {
            // Another user may log on.
            ASSERT_TRUE(d.IsLoaded());
            EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "");
            EXPECT_EQ(d.Texts[frmLogon::TextPassword].Text(), "");
            EXPECT_TRUE(d.Texts[frmLogon::TextUserName].HasFocus());
            d.Unload();
        } else {
            EXPECT_FALSE(d.IsLoaded());
        }
    }
}

TEST_F(Logon, CancelRemembersTheNameTypedAndFocusesThePasswordNextTime) {
    auto& d = Open("alice", "typed");
    d.Commands_Click(frmLogon::CommandCancel);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(app->LoggedOn());
    Open();
    // Unlike a successful OK, Cancel keeps the typed name; the password is dropped in both cases.
    EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "alice");
    EXPECT_EQ(d.Texts[frmLogon::TextPassword].Text(), "");
    EXPECT_TRUE(d.Texts[frmLogon::TextPassword].HasFocus());
}

// The first logon of a new store says where its initial password is, with
// the root account's name filled in; once anyone has logged on, or qorroot
// has a password of its own, the dialog opens as always.
TEST_F(Logon, TheFirstLogonOfANewStoreSaysWhereTheInitialPasswordIs) {
    const std::string file = storePath + ".initial-password";
    const struct {
        const char* what;
        bool loggedOnBefore;
        bool ownPassword;
        bool hint;
    } cases[] = {
        {"new store", false, false, true},
        {"a logon before", true, false, false},
        {"qorroot's own password", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This logon needs the initial password, which stays valid in all three cases: the second
        // flag only removes the file and does not change the password.
        auto root = RootConnection();
        if (c.ownPassword) std::filesystem::remove(file);
        // Logons already made on this store would otherwise count as a logon before. The case that
        // wants one simply leaves the name in place.
        if (!c.loggedOnBefore) root->Settings()->LastUserName("");
        auto& d = Open();
        EXPECT_EQ(d.Labels[frmLogon::LabelFirstLogon].Visible(), c.hint);
        if (c.hint) {
            EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "qorroot");
            EXPECT_TRUE(d.Texts[frmLogon::TextPassword].HasFocus());
            const std::string hint = d.Labels[frmLogon::LabelFirstLogon].Caption();
            EXPECT_NE(hint.find(file), std::string::npos) << hint;
            // The hint stands above the buttons, inside the dialog.
            const ui::Label& label = d.Labels[frmLogon::LabelFirstLogon];
            EXPECT_LE(label.Top() + label.Height(), d.Commands[frmLogon::CommandOK].Top());
            EXPECT_LE(d.Commands[frmLogon::CommandOK].Top() + d.Commands[frmLogon::CommandOK].Height(),
                      d.ScaleHeight());
            d.Texts[frmLogon::TextPassword].Text = rootPassword;
            d.Commands_Click(frmLogon::CommandOK);
            EXPECT_TRUE(app->LoggedOn());
            // The next case opens the dialog again and must start without a session.
            app->Logoff();
        } else {
            EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "");
            d.Unload();
        }
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Logon, AWrongOldPasswordIsRefusedWithMessage33) {
    auto& d = Open("qorroot", "not-the-password");
    // True does not mean success: it also comes back after a completed change and after a refusal
    // for the missing role. False is returned when a box is empty or the password dialog is
    // cancelled.
    EXPECT_TRUE(d.ChangePassword(false));
    EXPECT_FALSE(app->LoggedOn());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].request.prompt, "Incorrect username or old password.");
    EXPECT_EQ(Boxes()[0].request.title, "Change User Password");
    EXPECT_EQ(d.Texts[frmLogon::TextPassword].Text(), "");
    EXPECT_TRUE(d.Texts[frmLogon::TextPassword].HasFocus());
    EXPECT_TRUE(d.IsLoaded());
}

TEST_F(Logon, AWrongOldPasswordShowsNothingInTheUnitTestMode) {
    app->UnitTestMode(true);  // an empty server of its own: every logon is refused
    auto& d = Open("qorroot", "not-the-password");
    EXPECT_TRUE(d.ChangePassword(false));
    // The steps are those of the test before; only the message is left out, and the password box
    // is still cleared.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(d.Texts[frmLogon::TextPassword].Text(), "");
    EXPECT_FALSE(app->LoggedOn());
}

TEST_F(Logon, ChangingTheRootPasswordShows36AndEntersTheConsole) {
    std::string shownName;
    // Runs inside ChangePassword(false) below, so the name is stored and compared after that call.
    OnPasswordChange([&](frmPasswordChange& p) {
        shownName = p.txtEdit[frmPasswordChange::EditUserName].Text();
        TypeNewPassword(p, "New-Root-Pw-1", "New-Root-Pw-1");
        p.cmdAction_Click(frmPasswordChange::ActionChange);
    });
    auto& d = Open("qorroot", rootPassword);
    EXPECT_TRUE(d.ChangePassword(false));
    EXPECT_EQ(shownName, "qorroot");
    ASSERT_EQ(Boxes().size(), 1u);
    // Finding the text at position 0 makes this a test of how the prompt begins; whatever follows
    // the first sentence is not checked.
    EXPECT_EQ(Boxes()[0].request.prompt.rfind("The Root password was successfully changed.", 0), 0u);
    EXPECT_EQ(Boxes()[0].request.title, "Vorlane User Management");
    // The mask keeps the icon bits: vbInformation is 0x40, and button bits below 0x10 do not
    // disturb the comparison.
    EXPECT_EQ(Boxes()[0].request.buttons & 0x70, ui::vbInformation);
    EXPECT_FALSE(frmPasswordChange::instance().Canseled());
    // qorroot holds the console role: the dialog closes with the session open.
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(app->LoggedOn());
    EXPECT_FALSE(IsBusy());
    // New connections show that the password changed in the store itself and that the old one no
    // longer works.
    EXPECT_TRUE(LogsOn("qorroot", "New-Root-Pw-1"));
    EXPECT_FALSE(LogsOn("qorroot", rootPassword));
}

TEST_F(Logon, AUserWhoLostTheConsoleRoleIsLoggedOffAfterTheChange) {
    // The order matters, because the second round logs on with the password set by the first.
    for (int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer);
        ui::headless().Clear();
        std::string newPassword = "Alice-New-" + std::to_string(answer);
        // With vbNo as 7 and vbYes as 6, the first round changes Alice-Pw-1 to Alice-New-7, and
        // the second goes from Alice-New-7 to Alice-New-6.
        std::string oldPassword = answer == ui::vbNo ? "Alice-Pw-1" : "Alice-New-" + std::to_string(ui::vbNo);
        auto root = RootConnection();
        auto alice = root->Users()->ItemByName("alice");
        // The first round ends with the role revoked. Without it alice would be turned away before
        // the password dialog opens.
        if (!alice->HasRole("QORMNCON")) alice->AddRole(root->Roles()->ItemByName("QORMNCON"));
        OnPasswordChange([&](frmPasswordChange& p) {
            // The role is revoked on the server while the user changes his password.
            alice->RemoveRole(root->Roles()->ItemByName("QORMNCON"));
            TypeNewPassword(p, newPassword, newPassword);
            p.cmdAction_Click(frmPasswordChange::ActionChange);
        });
        // Two boxes come in turn, first the notice of success and then the question; each script
        // names a piece of its own prompt.
        ui::headless().ScriptMsgBox(ui::vbOK, "successfully");
        ui::headless().ScriptMsgBox(answer, "no permission");
        auto& d = Open("alice", oldPassword);
        EXPECT_TRUE(d.ChangePassword(false));
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[0].request.prompt, "User password successfully changed.");
        EXPECT_EQ(Boxes()[0].request.title, "Notification");
        EXPECT_EQ(Boxes()[1].request.prompt, kNoPermission);
        EXPECT_FALSE(app->LoggedOn());
        EXPECT_FALSE(IsBusy());
        if (answer == ui::vbNo) {
            EXPECT_FALSE(d.IsLoaded());
        } else {
            ASSERT_TRUE(d.IsLoaded());
            EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "");
            EXPECT_EQ(d.Texts[frmLogon::TextPassword].Text(), "");
            d.Unload();
        }
    }
}

TEST_F(Logon, AUserTheServerRefusesForTheConsoleRoleIsAskedTheSameQuestion) {
    ui::headless().ScriptMsgBox(ui::vbNo, "no permission");
    auto& d = Open("bob", "Bob-Pw-1");
    // No password dialog is scripted, because bob is refused before one would open. The question
    // is therefore the only box, with no notice of success before it.
    EXPECT_TRUE(d.ChangePassword(false));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].request.prompt, kNoPermission);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(app->LoggedOn());
}

TEST_F(Logon, CancellingTheChangeKeepsTheSessionUntilTheLogonIsCancelled) {
    OnPasswordChange([](frmPasswordChange& p) { p.cmdAction_Click(frmPasswordChange::ActionCancel); });
    auto& d = Open("alice", "Alice-Pw-1");
    EXPECT_FALSE(d.ChangePassword(false));
    EXPECT_TRUE(frmPasswordChange::instance().Canseled());
    // The old password was checked by logging on, so a session is open before any new password is
    // given, and cancelling that step does not end it.
    EXPECT_TRUE(app->LoggedOn());
    EXPECT_TRUE(d.IsLoaded());
    // Cancelling the logon dialog itself is what ends the session left open above.
    d.Commands_Click(frmLogon::CommandCancel);
    EXPECT_FALSE(app->LoggedOn());
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(LogsOn("alice", "Alice-Pw-1"));
}

TEST_F(Logon, ARefusedNewPasswordKeepsThePasswordDialogOpen) {
    // The mismatch is reported through the error dialog, which needs a script to close it.
    CloseErrorDialogs();
    bool stayedOpen = false;
    OnPasswordChange([&](frmPasswordChange& p) {
        TypeNewPassword(p, "Alice-New-1", "Alice-Other-1");
        p.cmdAction_Click(frmPasswordChange::ActionChange);
        // Read inside the driver, since the dialog is cancelled before ChangePassword returns.
        stayedOpen = p.IsLoaded();
        auto& box = p.txtEdit[frmPasswordChange::EditNewPassword];
        EXPECT_EQ(p.txtEdit[frmPasswordChange::EditVerification].Text(), "");
        EXPECT_TRUE(box.HasFocus());
        EXPECT_EQ(box.SelStart(), 0);
        // Eleven is the length of "Alice-New-1", so the whole refused password is selected and
        // typing replaces it.
        EXPECT_EQ(box.SelLength(), 11);
        // Ends the modal dialog; this cancel is also why ChangePassword returns false below.
        p.cmdAction_Click(frmPasswordChange::ActionCancel);
    });
    auto& d = Open("alice", "Alice-Pw-1");
    EXPECT_FALSE(d.ChangePassword(false));
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(IsBusy());
    EXPECT_TRUE(LogsOn("alice", "Alice-Pw-1"));
}

}  // namespace
