/*
 * Changes one user's password through the engine. The caller's user is named in a locked box, and
 * the two masked entries go unchecked to the user object's ChangePassword, which reports a refusal
 * by throwing. Success closes the dialog, and so does the engine's notice about the root account;
 * another error leaves it open for a new try. The user must be set before each showing, because
 * unloading drops it, while the cancelled flag stays readable afterwards.
 */
#include "core/frmPasswordChange.h"

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/HelpTopics.h"
#include "engine/Users.h"
#include "rt/Strings.h"

namespace {

constexpr int32_t kHelpContext = helptopic::UserManagement;

}  // namespace

frmPasswordChange::frmPasswordChange() : FormClass("frmPasswordChange") {
    cmdAction.on.Click = [this](int i) { cmdAction_Click(i); };
}

void frmPasswordChange::Design() {
    Caption = "Change Password";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(4575, 2055);

    lblUserName->Caption = "Username:";
    lblUserName->Move(120, 180, 1335, 255);
    lblNewPassword->Caption = "New password:";
    lblNewPassword->Move(120, 600, 1335, 255);
    lblVerification->Caption = "Verification:";
    lblVerification->Move(120, 1020, 1335, 255);

    txtEdit[EditUserName].Locked = true;
    txtEdit[EditUserName].TabStop = false;
    txtEdit[EditUserName].Move(1560, 135, 1695, 315);
    for (int i : {EditNewPassword, EditVerification}) {
        txtEdit[i].PasswordChar = "*";
        // The index gives the row: box 1 lands at 555 and box 2 at 975, each 45 above the top of
        // its label, like the user name box.
        txtEdit[i].Move(1560, 135 + 420 * i, 1695, 315);
    }

    // The order must follow the Action constants, since position in this list decides which button
    // gets which caption.
    static const char* const captions[] = {"Change", "Cancel", "Help"};
    for (int i = 0; i < 3; ++i) {
        cmdAction[i].Caption = captions[i];
        cmdAction[i].Move(3360, 120 + 480 * i, 1095, 375);
    }
    cmdAction[ActionChange].Default = true;
    cmdAction[ActionCancel].Cancel = true;

    SetTabOrder({&*lblUserName, &txtEdit[EditUserName], &*lblNewPassword, &txtEdit[EditNewPassword],
                 &*lblVerification, &txtEdit[EditVerification], &cmdAction[ActionChange],
                 &cmdAction[ActionCancel], &cmdAction[ActionHelp]});
}

void frmPasswordChange::Form_Load() { firstActivation_ = true; }

void frmPasswordChange::Form_Activate() {
    guard_("Form_Activate", [&] {
        // Only the first activation of a showing: coming back from the error
        // dialog keeps what the user typed.
        if (!firstActivation_) return;
        firstActivation_ = false;
        // Without a user the name stays empty and the dialog still opens; Change then raises the
        // error.
        txtEdit[EditUserName].Text = user_ ? user_->Name() : std::string();
        txtEdit[EditNewPassword].Text = "";
        txtEdit[EditVerification].Text = "";
        // Reset on showing and not on unloading, so the caller can read the result after the
        // dialog has closed and an earlier cancel does not linger.
        canseled_ = false;
    });
}

void frmPasswordChange::Form_Unload(bool&) {
    // The dialog keeps no password and no user once it is closed.
    user_.reset();
}

// Catches its own exceptions instead of leaving them to the caller's guard, because the hourglass
// must be taken back and the form made ready for another try.
void frmPasswordChange::Change() {
    core::Hourglass("Changing password...");
    try {
        if (!user_) rt::Raise(rt::errc::ObjectNotSet);
        user_->ChangePassword(txtEdit[EditNewPassword].Text, txtEdit[EditVerification].Text);
        ui::MsgBox("User password successfully changed.", ui::vbInformation, "Notification");
        core::EndHourglass();
        Unload();
    } catch (...) {
        rt::CaptureCurrentException();
        // This code arrives as an error although the password has been changed, so it is tested
        // before the general report; otherwise a completed change would be shown as a failure.
        if (ErrorFeedback::EngineErrorCode(rt::Err().Number) == vrdeng50::code::RootPasswordChanged) {
            // The root account's password was changed: the note on the other servers.
            int32_t style = ui::vbInformation;
            std::string title = "Vorlane User Management";
            ErrorFeedback::ShowFeedback(36, "", style, title);
            core::CancelHourglass();
            Unload();
            return;
        }
        guard_.Report("cmdAction_Click");
        core::CancelHourglass();
        // The verification is emptied, while the new password stays and is selected, so the next
        // keystroke replaces it.
        txtEdit[EditVerification].Text = "";
        auto& box = txtEdit[EditNewPassword];
        box.TrySetFocus();
        box.SelStart = 0;
        box.SelLength = rt::Len(box.Text());
    }
}

void frmPasswordChange::cmdAction_Click(int Index) {
    guard_("cmdAction_Click", [&] {
        switch (Index) {
            case ActionChange:
                Change();
                break;
            case ActionCancel:
                // Set before unloading, because the modal caller goes on once the dialog closes
                // and reads the flag then.
                canseled_ = true;
                Unload();
                break;
            case ActionHelp:
                UserHelp();
                break;
            default:
                break;
        }
    });
}
