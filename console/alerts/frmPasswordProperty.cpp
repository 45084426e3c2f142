/*
 * Asks for a current password and a new one typed twice, and keeps the new one for the caller to
 * read after the dialog closes. The caller first hands in the current value and a verifier; OK
 * then checks the current password, compares the two new entries, and only on success marks the
 * dialog as not cancelled and unloads it. A failed check leaves the dialog open for another try.
 */
#include "alerts/frmPasswordProperty.h"

#include "core/ErrorFeedback.h"

namespace {
const frame::WindowRegistration registration{
    frame::wnd::PasswordProperty,
    [] { return std::shared_ptr<ui::Form>(frmPasswordProperty::instancePtr()); }};
}  // namespace

frmPasswordProperty::frmPasswordProperty() : FormClass("frmPasswordProperty") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmPasswordProperty::Design() {
    Caption = "Password Property";
    SetFixedDialog();
    SetClientSize(4680, 1560);
    const char* captions[] = {"&Current password:", "&New password:", "C&onfirm new password:"};
    // The index serves as both control index and row number, with rows 450 apart: the confirm row,
    // index 2, has its label at 180 + 900 = 1080 and its box at 135 + 900 = 1035.
    for (int i : {TextCurrent, TextNew, TextConfirm}) {
        Labels[i].Caption = captions[i];
        Labels[i].Move(120, 180 + 450 * i, 1815, 255);
        Texts[i].Move(1995, 135 + 450 * i, 1335, 315);
        Texts[i].PasswordChar = "*";
    }
    buttons_.Design();
    Commands[CommandOK].Move(3480, 135, 1095, 375);
    Commands[CommandCancel].Move(3480, 585, 1095, 375);
    SetTabOrder({&Labels[TextCurrent], &Texts[TextCurrent], &Labels[TextNew], &Texts[TextNew],
                 &Labels[TextConfirm], &Texts[TextConfirm], &Commands[CommandOK], &Commands[CommandCancel]});
}

void frmPasswordProperty::Form_Load() {
    guard_("Form_Load", [&] {
        m_FirstActivation = true;
        // Cancelled is the starting answer, so closing the dialog by any way other than a
        // successful OK counts as a cancel.
        m_Cancelled = true;
    });
}

void frmPasswordProperty::Form_Activate() {
    guard_("Form_Activate", [&] {
        // Activation can come again while the dialog is open; only the first one after a load
        // resets the answers.
        if (!m_FirstActivation) return;
        m_FirstActivation = false;
        m_Cancelled = true;
        m_NewPassword.clear();
    });
}

void frmPasswordProperty::ClearPasswords() {
    m_CurrentPassword.clear();
    m_NewPassword.clear();
    verifier_ = nullptr;
}

void frmPasswordProperty::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (buttons_.HandleStandardCommand(Index)) return;
        if (Index == CommandOK) ClickOK();
    });
}

void frmPasswordProperty::ClickOK() {
    // An empty current value skips this check. With a current value set but no verifier, the typed
    // text is refused.
    if (!m_CurrentPassword.empty() && !(verifier_ && verifier_(Texts[TextCurrent].Text()))) {
        // Emptied and focused first: the focus comes back there when the message closes.
        Texts[TextCurrent].Text = "";
        Texts[TextCurrent].TrySetFocus();
        ErrorFeedback::ShowFeedback(kMsgInvalidCurrent, {}, 0, "Invalid password");
        return;
    }
    // Stored before the comparison, so after a mismatch it holds the rejected entry while
    // Cancelled is still true; read Cancelled first. Two empty entries match and give an empty new
    // password.
    m_NewPassword = Texts[TextNew].Text;
    if (Texts[TextConfirm].Text() != m_NewPassword) {
        Texts[TextNew].Text = "";
        Texts[TextConfirm].Text = "";
        Texts[TextNew].TrySetFocus();
        ErrorFeedback::ShowFeedback(kMsgMismatch, {}, 0, "Retype new password");
        return;
    }
    m_Cancelled = false;
    Unload();
}
