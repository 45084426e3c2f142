/*
 * Opens the user's session and lets only users with the console role through. OK and Change
 * Password both log on with the typed name and password, and on success they close the dialog with
 * the session open. The role is checked in two ways, since a user without it may be refused by the
 * server with an error or be found lacking after a logon that worked. Both cases end in
 * RefuseUserWithoutRole, which logs off and offers a try with another user.
 */
#include "core/frmLogon.h"

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "core/frmPasswordChange.h"
#include "engine/Application.h"
#include "engine/Settings.h"
#include "engine/Users.h"

namespace {

constexpr const char* kConsoleRole = "QORMNCON";
constexpr const char* kRootAccount = "qorroot";

}  // namespace

// The frame opens this dialog by its class name.
static const frame::WindowRegistration registration{
    "frmLogon", [] { return std::shared_ptr<ui::Form>(frmLogon::instancePtr()); }};

frmLogon::frmLogon() : FormClass("frmLogon") {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmLogon::Design() {
    Caption = "Vorlane Logon";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    SetClientSize(4455, 1635);

    Labels[TextUserName].Caption = "&Username:";
    Labels[TextUserName].Move(120, 180, 1095, 255);
    Texts[TextUserName].Move(1320, 135, 3015, 315);
    Labels[TextPassword].Caption = "&Password:";
    Labels[TextPassword].Move(120, 600, 1095, 255);
    Texts[TextPassword].PasswordChar = "*";
    Texts[TextPassword].Move(1320, 555, 3015, 315);

    Labels[LabelFirstLogon].WordWrap = true;
    Labels[LabelFirstLogon].Visible = false;
    Labels[LabelFirstLogon].Move(120, 1020, 4215, 0);

    Commands[CommandChangePassword].Caption = "&Change Password";
    // Texts_Change enables it once both boxes hold text.
    Commands[CommandChangePassword].Enabled = false;
    Commands[CommandChangePassword].Move(120, 1140, 1575, 375);
    Commands[CommandOK].Caption = "OK";
    Commands[CommandOK].Default = true;
    Commands[CommandOK].Move(2040, 1140, 1095, 375);
    Commands[CommandCancel].Caption = "Cancel";
    Commands[CommandCancel].Cancel = true;
    Commands[CommandCancel].Move(3240, 1140, 1095, 375);

    SetTabOrder({&Labels[TextUserName], &Texts[TextUserName], &Labels[TextPassword], &Texts[TextPassword],
                 &Commands[CommandChangePassword], &Commands[CommandOK], &Commands[CommandCancel]});
}

void frmLogon::Form_Load() { firstActivation_ = true; }

void frmLogon::Form_Activate() {
    guard_("Form_Activate", [&] {
        // A window is activated each time the user comes back to it; the flag keeps a later
        // activation from overwriting the name being typed.
        if (!firstActivation_) return;
        firstActivation_ = false;
        Texts[TextUserName].Text = rememberedName_;
        if (!rememberedName_.empty()) Texts[TextPassword].TrySetFocus();
    });
    guard_("Form_Activate", [&] {
        if (!rememberedName_.empty()) return;
        const std::string file = core::App().InitialPasswordFile();
        // Both must hold: the engine names an initial password file, and no successful logon has
        // been recorded yet.
        if (!file.empty() && core::App().Settings()->LastUserName().empty()) ShowFirstLogon(file);
    });
}

void frmLogon::ShowFirstLogon(const std::string& passwordFile) {
    constexpr int32_t kHintHeight = 855;
    Labels[LabelFirstLogon].Caption = "This server store is new. Log on as " + std::string(kRootAccount) +
                                      " with the initial password in " + passwordFile +
                                      " (readable only by you).";
    // The label gets 855 - 120 = 735 and so reaches from 1020 to 1755. The buttons move from 1140
    // to 1995 and the window grows by the same 855, so the margin below the buttons stays as
    // designed.
    Labels[LabelFirstLogon].Height = kHintHeight - 120;
    Labels[LabelFirstLogon].Visible = true;
    for (int i : {CommandOK, CommandCancel, CommandChangePassword})
        Commands[i].Top = Commands[i].Top() + kHintHeight;
    Height = Height() + kHintHeight;
    Texts[TextUserName].Text = kRootAccount;
    Texts[TextPassword].TrySetFocus();
}

void frmLogon::Form_Unload(bool&) {
    // Keeps what the box holds at this moment. LogOn empties the box before it unloads, so a
    // successful logon leaves no name for the next opening; after Cancel or a changed password the
    // name stays and is filled in again.
    guard_("Form_Unload", [&] { rememberedName_ = Texts[TextUserName].Text; });
}

void frmLogon::Texts_Change(int) {
    // Passing true only tests that both boxes are filled; no logon is tried while the user types.
    guard_("Texts_Change", [&] { Commands[CommandChangePassword].Enabled = ChangePassword(true); });
}

void frmLogon::Commands_Click(int Index) {
    switch (Index) {
        case CommandOK:
            LogOn();
            break;
        case CommandCancel:
            guard_("Commands_Click", [&] {
                // A session opened by the change-password flow ends here.
                if (core::App().LoggedOn()) core::App().Logoff();
                Unload();
            });
            break;
        case CommandChangePassword:
            guard_("Commands_Click", [&] { ChangePassword(false); });
            break;
        default:
            break;
    }
}

void frmLogon::LogOn() {
    try {
        core::Hourglass("Logging on...");
        std::string user = Texts[TextUserName].Text;
        // The engine stores the name of a successful logon as LastUserName.
        core::App().Logon(user, Texts[TextPassword].Text, false);
        core::EndHourglass();
        // A logon that returns with neither a session nor an error leaves the dialog open as it
        // is.
        if (!core::App().LoggedOn()) return;
        if (!core::CurrentUserHasRole(kConsoleRole)) {
            RefuseUserWithoutRole();
            return;
        }
        Texts[TextUserName].TrySetFocus();
        Texts[TextUserName].Text = "";
        Texts[TextPassword].Text = "";
        Unload();
    } catch (...) {
        rt::CaptureCurrentException();
        // This one refusal leads to the question about another user; every other error is reported
        // and only the password is cleared.
        bool noRole = ErrorFeedback::EngineErrorCode(rt::Err().Number) == vrdeng50::code::NoConsolePermission;
        if (noRole) {
            // The server itself refused a user without the console-use role.
            guard_.TraceOnly("Commands_Click");
            rt::Err().Clear();
            guard_("Commands_Click", [&] {
                core::CancelHourglass();
                RefuseUserWithoutRole();
            });
            return;
        }
        guard_.Report("Commands_Click");
        core::CancelHourglass();
        Texts[TextPassword].Text = "";
        Texts[TextPassword].TrySetFocus();
    }
}

void frmLogon::RefuseUserWithoutRole() {
    // Whether a session is open depends on how the user was refused; ending it first leaves none
    // open while the question waits for an answer.
    if (core::App().LoggedOn()) core::App().Logoff();
    // In unit-test mode no question is shown and Yes stands, so the boxes are cleared for another
    // user.
    int32_t answer = ui::vbYes;
    if (!PublicsVrdgui::IsUnitTestMode()) {
        std::string par = "(par)" + std::string(ErrorFeedback::kApplicationTitle);
        int32_t style = ui::vbYesNo;
        std::string title = "Vorlane User Management";
        answer = ErrorFeedback::ShowFeedback(35, par, style, title);
    }
    if (answer == ui::vbNo) {
        Texts[TextPassword].Text = "";
        Unload();
    } else {
        ClearForAnotherUser();
    }
}

void frmLogon::ClearForAnotherUser() {
    Texts[TextUserName].TrySetFocus();
    Texts[TextUserName].Text = "";
    Texts[TextPassword].Text = "";
}

// With checkOnly it just tells whether both boxes are filled. Otherwise it logs on with the old
// password, lets frmPasswordChange set the new one, and closes this dialog with the session open
// if the user has the console role.
bool frmLogon::ChangePassword(bool checkOnly) {
    std::string user = Texts[TextUserName].Text;
    std::string oldPassword = Texts[TextPassword].Text;
    if (user.empty() || oldPassword.empty()) return false;
    if (checkOnly) return true;

    // Log on with the old password: it proves the user knows it.
    int32_t code = 0;
    try {
        core::App().Logon(user, oldPassword, false);
    } catch (...) {
        rt::CaptureCurrentException();
        // The error is not cleared yet, because the guarded part below may raise it again. A code
        // of 0 means that the logon raised nothing.
        code = ErrorFeedback::EngineErrorCode(rt::Err().Number);
    }
    oldPassword.clear();

    // A refused name or password is an expected answer: it gets a message instead of an error
    // report, and the dialog stays open for another try.
    if (code == vrdeng50::code::LogonRefused) {
        rt::Err().Clear();
        if (!PublicsVrdgui::IsUnitTestMode()) {
            int32_t style = ui::vbOKOnly;
            std::string title = "Change User Password";
            ErrorFeedback::ShowFeedback(33, "", style, title);
        }
        Texts[TextPassword].TrySetFocus();
        Texts[TextPassword].Text = "";
        return true;
    }
    return guard_(
        "ChangePassword",
        [&] {
            if (code == vrdeng50::code::NoConsolePermission) {
                // The server opens no session for a user without the console-use role.
                rt::Err().Clear();
                RefuseUserWithoutRole();
                return true;
            }
            // Any other failure of the logon that left no session is the one to report.
            if (code != 0 && !core::App().LoggedOn()) rt::Err().Reraise();
            rt::Err().Clear();

            auto found = core::App().Users()->ItemByName(user);
            if (!found) {
                if (core::App().LoggedOn()) core::App().Logoff();
                int32_t style = ui::vbOKOnly;
                std::string title = "Vorlane User Management";
                ErrorFeedback::ShowFeedback(34, "", style, title);
                return true;
            }

            auto& dialog = frmPasswordChange::instance();
            // The user has to be set before the dialog opens, since the modal call returns only
            // when it is over.
            dialog.User(found);
            frame::OpenModal(dialog, this);
            // Cancelled: the session stays open (Cancel of this dialog ends it).
            if (dialog.Canseled()) return false;

            // The role decides about entering the console, not about the password: the change has
            // already been made when a user without the role is turned away here.
            if (core::CurrentUserHasRole(kConsoleRole)) {
                Texts[TextPassword].Text = "";
                Unload();
                return true;
            }
            RefuseUserWithoutRole();
            return true;
        },
        [&] {
            core::CancelHourglass();
            // Ignored, so that a failing logoff cannot escape from the failure handler itself.
            rt::IgnoringFailure([&] {
                if (core::App().LoggedOn()) core::App().Logoff();
            });
            return false;
        });
}
