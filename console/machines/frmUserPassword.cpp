/*
 * Moves the credentials between the stored fields and the text boxes. The first Form_Activate of a
 * showing writes username_ into its box, and OK copies both boxes back and unloads, after which
 * the caller reads the fields. Cancel empties the password and sets cancelled_, which the next
 * Form_Load resets. remember_ mirrors the check box, so GetSaveUPVal can answer without touching
 * the control.
 */
#include "machines/frmUserPassword.h"

#include "core/ErrorFeedback.h"

static const frame::WindowRegistration registration{
    frame::wnd::UserPassword, [] { return std::shared_ptr<ui::Form>(frmUserPassword::instancePtr()); }};

frmUserPassword::frmUserPassword() : FormClass("frmUserPassword") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    saveUP.on.Click = [this](int) { saveUP_Click(); };
}

void frmUserPassword::Design() {
    Caption = "Username/Password";
    SetFixedDialog();
    SetClientSize(5070, 2835);
    Label1->Caption =
        "Please provide Administrator credentials for the audited machine. You have the option to let "
        "Vorlane remember the credentials for future use.";
    Label1->WordWrap = true;
    Label1->Move(120, 120, 4830, 855);  // three lines of the prompt, whatever the font
    Labels[0].Caption = "&Username:";
    Labels[0].Move(120, 1140, 1095, 255);
    Texts[TextUsername].Move(1320, 1095, 3630, 315);
    Labels[1].Caption = "&Password:";
    Labels[1].Move(120, 1560, 1095, 255);
    Texts[TextPassword].Move(1320, 1515, 3630, 315);
    Texts[TextPassword].PasswordChar = "*";
    saveUP->Caption = "&Remember credentials for future use";
    saveUP->Move(1320, 1935, 3630, 255);
    const char* captions[] = {"OK", "Cancel", "Help"};
    // captions is indexed by the command constants, so its order must follow theirs. The buttons
    // start at 1320, 2565 and 3810, which leaves gaps of 120.
    for (int i = CommandOK; i <= CommandHelp; ++i) {
        Commands[i].Caption = captions[i];
        Commands[i].Move(1320 + 1245 * i, 2340, 1125, 375);
    }
    Commands[CommandOK].Default = true;
    Commands[CommandCancel].Cancel = true;
    SetTabOrder({&Labels[0], &Texts[TextUsername], &Labels[1], &Texts[TextPassword], &*saveUP,
                 &Commands[CommandOK], &Commands[CommandCancel], &Commands[CommandHelp]});
}

int32_t frmUserPassword::GetSaveUPVal() {
    if (remember_ == 1) return 1;
    if (remember_ == 0) return 0;
    // A check box value other than 0 and 1, such as the grayed state 2, is reported as -1.
    return -1;
}

void frmUserPassword::SetSaveUPVal(int32_t value) {
    saveUP->Value = value;  // loads the dialog
    remember_ = saveUP->Value();
}

void frmUserPassword::FixSaveUPVal(bool fixed) {
    saveUP->Value = fixed ? ui::vbChecked : ui::vbUnchecked;
    remember_ = saveUP->Value();
    // The user can no longer change the choice, though SetSaveUPVal still can.
    saveUP->Enabled = false;
}

void frmUserPassword::Form_Load() {
    guard_("Form_Load", [&] {
        firstActivation_ = true;
        cancelled_ = false;
    });
}

void frmUserPassword::Form_Activate() {
    guard_("Form_Activate", [&] {
        // Later activations, for instance after a feedback message closes, must not overwrite the
        // name the user has typed meanwhile.
        if (firstActivation_) {
            firstActivation_ = false;
            Texts[TextUsername].Text = username_;
            Texts[TextUsername].SelStart = static_cast<int32_t>(username_.size());
        }
        // A password passed to SetPassword before the showing is lost here, so after the dialog
        // closes password_ holds a value only if OK stored one.
        password_.clear();
    });
}

void frmUserPassword::saveUP_Click() { remember_ = saveUP->Value(); }

void frmUserPassword::SelectText(ui::TextBox& box) {
    box.TrySetFocus();
    box.SelStart = 0;
    box.SelLength = static_cast<int32_t>(box.Text().size());
}

void frmUserPassword::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        switch (Index) {
            case CommandOK:
                if (HasValue(Texts[TextUsername].Text()) == 0) {
                    SelectText(Texts[TextUsername]);
                    ErrorFeedback::ShowFeedback(78, "", ui::vbOKOnly, Caption());
                    return;
                }
                // Stored before the password is checked, so the new name stays even if that check
                // fails and the user then cancels.
                username_ = Texts[TextUsername].Text();
                if (HasValue(Texts[TextPassword].Text()) == 0) {
                    SelectText(Texts[TextPassword]);
                    ErrorFeedback::ShowFeedback(79, "", ui::vbOKOnly, Caption());
                    return;
                }
                password_ = Texts[TextPassword].Text();
                Unload();
                break;
            case CommandCancel:
                password_.clear();
                cancelled_ = true;
                Unload();
                break;
            case CommandHelp:
                UserHelp();
                break;
            default:
                break;
        }
    });
}
