/*
 * Lays out a fixed warning dialog whose four buttons form one control array. A button's index
 * fixes its caption, position and tab order and is also the answer that Commands_Click stores
 * before hiding the form.
 */
#include "core/frmYesNoYesToAllNoToAll.h"

frmYesNoYesToAllNoToAll::frmYesNoYesToAllNoToAll() : FormClass("frmYesNoYesToAllNoToAll") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmYesNoYesToAllNoToAll::Design() {
    Caption = "Warning";
    SetFixedDialog();
    // Client area 3960 x 1545.
    SetClientSize(3960, 1545);

    Image1->Picture = ui::Picture{"Warning", 0, 480, 480};
    Image1->Move(120, 120, 480, 480);
    Label1->Move(720, 120, 3120, 855);
    Label1->WordWrap = true;

    static const char* const captions[] = {"Yes", "No", "Yes to All", "No to All"};
    for (int i = 0; i < 4; ++i) {
        auto& b = Commands[i];
        b.Caption = captions[i];
        // The last button starts at 120 + 960 * 3 = 3000 and ends at 3855, inside the 3960 client
        // width.
        b.Move(120 + 960 * i, 1080, 855, 375);
        b.TabIndex = i;
    }
    Commands[KeyYes].Default = true;
}

void frmYesNoYesToAllNoToAll::SetLabel(const std::string& text) { Label1->Caption = text; }

void frmYesNoYesToAllNoToAll::Commands_Click(int Index) {
    key_ = static_cast<int16_t>(Index);
    Hide();
}
