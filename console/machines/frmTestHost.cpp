/*
 * Shows the outcome of a connection test that has already been made. Each activation copies
 * message, details and the matching picture from the stored result into the controls. The details
 * box is filled from the start but lies below the visible area until Details enlarges the dialog.
 * Unloading drops the result, so the opener has to set one before each new showing.
 */
#include "machines/frmTestHost.h"

#include "engine/Agents.h"
#include "machines/CheckPictures.h"

namespace {

// A box that shows a text on the dialog's face.
void ShowOnFace(ui::TextBox& box) {
    box.MultiLine = true;
    box.Locked = true;
    // The high bit makes this a Windows system colour index and not an RGB value. The literal is
    // unsigned, hence the cast.
    box.BackColor = static_cast<int32_t>(0x8000000F);
}

}  // namespace

frmTestHost::frmTestHost() : FormClass("frmTestHost") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmTestHost::Design() {
    Caption = "Test IP and Port";
    SetFixedDialog();
    // The details box lies below the buttons, outside the first height.
    SetClientSize(5460, 1575);

    Images[ImageNoAnswer].Picture = machines::InformationPicture();
    Images[ImageAnswered].Picture = machines::ExclamationPicture();
    // Both pictures share one place; Form_Activate makes exactly one of them visible.
    for (int i : {ImageNoAnswer, ImageAnswered}) Images[i].Move(180, 180, 480, 480);

    auto& message = Texts[TextMessage];
    ShowOnFace(message);
    message.BorderStyle = 0;
    message.Move(840, 180, 4500, 780);
    message.TabStop = false;

    Commands[CommandDetails].Caption = "&Details >>";
    Commands[CommandDetails].Move(2880, 1080, 1215, 375);
    Commands[CommandOK].Caption = "OK";
    Commands[CommandOK].Default = true;
    // OK is the default and the cancel button at once, so Enter and Esc both close the dialog.
    Commands[CommandOK].Cancel = true;
    Commands[CommandOK].Move(4125, 1080, 1215, 375);

    auto& details = Texts[TextDetails];
    ShowOnFace(details);
    details.ScrollBars = 2;
    details.Move(120, 1575, 5220, 1680);

    Commands[CommandOK].TabIndex = 0;
    Commands[CommandDetails].TabIndex = 1;
    details.TabIndex = 2;
}

void frmTestHost::Form_Activate() {
    guard_("Form_Activate", [&] {
        // Raised before any control is changed, so a missing result never shows as a failed test.
        if (!result_) rt::Raise(rt::errc::ObjectNotSet);
        Texts[TextMessage].Text = result_->Message();
        Texts[TextDetails].Text = result_->Details();
        bool answered = result_->Succeeded();
        Images[ImageAnswered].Visible = answered;
        Images[ImageNoAnswer].Visible = !answered;
    });
}

void frmTestHost::Form_Unload(bool&) {
    guard_("Form_Unload", [&] { result_.reset(); });
}

void frmTestHost::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        switch (Index) {
            case CommandDetails: {
                auto& details = Texts[TextDetails];
                auto& button = Commands[CommandDetails];
                // Grows by the distance between the bottom edges of button and box: (1575 + 1680)
                // - (1080 + 375) = 1800. The client height goes from 1575 to 3375, which leaves
                // the same margin of 120 below the box as there was below the button.
                Height = Height() + (details.Top() + details.Height()) - (button.Top() + button.Height());
                // A second press would add the same amount again.
                button.Enabled = false;
                break;
            }
            case CommandOK:
                Unload();
                break;
            default:
                break;
        }
    });
}
