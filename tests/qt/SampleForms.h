// Sample windows the view's tests render: a dialog with the intrinsic
// controls, an MDI frame with a menu and a status strip, and a child window.
// They are built the way the console's windows are; the view knows none of them.
#pragma once

#include <string>
#include <vector>

#include "ui/UI.h"

namespace qttest {

// The log is one static shared by every form and test in the program, and nothing here empties it.
// A test that compares the whole log must clear it first, or it sees entries of earlier steps.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> log;
    return log;
}
inline void Log(std::string e) { Events().push_back(std::move(e)); }

// The public flags steer the handlers from outside: a test sets one, acts on the window and then
// reads the log and the result fields. The form object must therefore outlive its own unloading.
class frmSampleDialog : public ui::FormClass<frmSampleDialog> {
  public:
    frmSampleDialog() : FormClass("frmSampleDialog") {
        txtName.on.Change = [](int) { Log("txtName_Change"); };
        // The key comes by reference, so writing 0 replaces what was typed. With swallowDigits
        // set, '5' becomes 0 while 'a' passes unchanged.
        txtName.on.KeyPress = [this](int, int& key) {
            if (swallowDigits && key >= '0' && key <= '9') key = 0;
        };
        // The entry is logged before the answer is given, so a refused attempt to leave the box
        // shows in the log as well.
        txtName.on.Validate = [this](int, bool& cancel) {
            Log("txtName_Validate");
            cancel = refuseLeavingName;
        };
        txtPassword.on.Change = [](int) { Log("txtPassword_Change"); };
        chkRemember.on.Click = [](int) { Log("chkRemember_Click"); };
        optMode.on.Click = [](int i) { Log("optMode_Click " + std::to_string(i)); };
        cboServer.on.Click = [](int) { Log("cboServer_Click"); };
        // The name is copied out of the text box and cancelled is cleared before Unload, so both
        // results are settled by the time the unload events run.
        cmdOK.on.Click = [this](int) {
            Log("cmdOK_Click");
            userName = txtName->Text;
            cancelled = false;
            Unload();
        };
        // Sets no result: cancelled keeps the true that Form_Load gave it, and userName keeps
        // whatever it held before.
        cmdCancel.on.Click = [this](int) {
            Log("cmdCancel_Click");
            Unload();
        };
        lblName.on.Click = [](int) { Log("lblName_Click"); };
    }

    ui::Ctl<ui::Label> lblName{this, "lblName"};
    ui::Ctl<ui::TextBox> txtName{this, "txtName"};
    ui::Ctl<ui::Label> lblPassword{this, "lblPassword"};
    ui::Ctl<ui::TextBox> txtPassword{this, "txtPassword"};
    ui::Ctl<ui::Label> lblServer{this, "lblServer"};
    ui::Ctl<ui::ComboBox> cboServer{this, "cboServer"};
    ui::Ctl<ui::CheckBox> chkRemember{this, "chkRemember"};
    ui::Ctl<ui::Frame> fraMode{this, "fraMode"};
    // Both buttons share one Click handler, which gets the index of the button: the second one
    // logs "optMode_Click 1".
    ui::ControlArray<ui::OptionButton> optMode{this, "optMode", {0, 1}};
    ui::Ctl<ui::CommandButton> cmdOK{this, "cmdOK"};
    ui::Ctl<ui::CommandButton> cmdCancel{this, "cmdCancel"};

    // Results, read after the dialog unloaded.
    std::string userName;
    bool cancelled = true;
    bool swallowDigits = false;
    bool refuseLeavingName = false;
    bool refuseClose = false;
    // Stays -1 until Form_QueryUnload has run, which tells "never asked" from a real mode.
    int lastUnloadMode = -1;

    // Only cancelled is reset. The flags and userName survive a second load of the same object, so
    // a test that reuses it must set them back itself.
    void Form_Load() override {
        Log("Form_Load");
        cancelled = true;
    }
    void Form_Activate() override { Log("Form_Activate"); }
    // The mode is recorded whether or not the close is refused. While refuseClose stays true each
    // further attempt is refused too, including the Unload that OK and Cancel call.
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override {
        Log("Form_QueryUnload " + std::to_string(UnloadMode));
        lastUnloadMode = UnloadMode;
        Cancel = refuseClose;
    }
    void Form_Resize() override { Log("Form_Resize"); }

  protected:
    // Sizes are in twips, which the tests turn into pixels at 15 to one: the 3600 of the text
    // boxes is 240 pixels.
    void Design() override {
        Caption = "Sample Logon";
        BorderStyle = 3;
        Width = 5700;
        Height = 4230;
        lblName->Move(240, 240, 1335, 255);
        lblName->Caption = "&Name:";
        txtName->Move(1680, 200, 3600, 315);
        lblPassword->Move(240, 660, 1335, 255);
        lblPassword->Caption = "&Password:";
        txtPassword->Move(1680, 620, 3600, 315);
        txtPassword->PasswordChar = "*";
        lblServer->Move(240, 1080, 1335, 255);
        lblServer->Caption = "&Server:";
        cboServer->Move(1680, 1040, 3600, 315);
        cboServer->Style = 2;
        cboServer->AddItem("(local)");
        cboServer->AddItem("audit-01");
        cboServer->AddItem("audit-02");
        cboServer->ListIndex = 0;
        chkRemember->Move(1680, 1500, 3600, 300);
        chkRemember->Caption = "&Remember my name";
        fraMode->Move(240, 1920, 5040, 900);
        fraMode->Caption = "Mode";
        // The container is set before the move because the place counts from the frame's corner. A
        // top of 300 with a height of 300 ends at 600, inside the frame's 900; counted from the
        // form it would lie across the name row.
        optMode[0].Container = fraMode.shared();
        optMode[0].Move(240, 300, 2000, 300);
        optMode[0].Caption = "&Normal";
        optMode[0].Value = true;
        optMode[1].Container = fraMode.shared();
        optMode[1].Move(2640, 300, 2000, 300);
        optMode[1].Caption = "&Expert";
        cmdOK->Move(2640, 3000, 1215, 375);
        cmdOK->Caption = "OK";
        cmdOK->Default = true;
        cmdCancel->Move(4065, 3000, 1215, 375);
        cmdCancel->Caption = "Cancel";
        cmdCancel->Cancel = true;
    }
};

class frmSampleFrame : public ui::MDIFormClass<frmSampleFrame> {
  public:
    frmSampleFrame() : MDIFormClass("frmSampleFrame") {
        mnuFileNew.on.Click = [](int) { Log("mnuFileNew_Click"); };
        mnuFileExit.on.Click = [this](int) {
            Log("mnuFileExit_Click");
            Unload();
        };
        mnuFile.on.Click = [](int) { Log("mnuFile_Click"); };
        // The tick is flipped first and the strip then follows the new value. Design starts with
        // the tick set, so the first click clears it and hides the strip.
        mnuViewStatus.on.Click = [this](int) {
            mnuViewStatus->Checked = !mnuViewStatus->Checked;
            picStatus->Visible = mnuViewStatus->Checked();
        };
    }

    ui::Ctl<ui::Menu> mnuFile{this, "mnuFile"};
    ui::Ctl<ui::Menu> mnuFileNew{this, "mnuFileNew"};
    ui::Ctl<ui::Menu> mnuFileSep{this, "mnuFileSep"};
    ui::Ctl<ui::Menu> mnuFileExit{this, "mnuFileExit"};
    ui::Ctl<ui::Menu> mnuView{this, "mnuView"};
    ui::Ctl<ui::Menu> mnuViewStatus{this, "mnuViewStatus"};
    ui::Ctl<ui::Menu> mnuWindow{this, "mnuWindow"};
    ui::Ctl<ui::Menu> mnuWindowCascade{this, "mnuWindowCascade"};
    ui::Ctl<ui::PictureBox> picStatus{this, "picStatus"};
    ui::Ctl<ui::Label> lblStatus{this, "lblStatus"};

    void MDIForm_Load() override { Log("MDIForm_Load"); }
    void MDIForm_Resize() override { Log("MDIForm_Resize"); }

  protected:
    void Design() override {
        Caption = "Sample Console";
        Move(600, 400, 9600, 7200);
        // Nesting comes from Container alone: the menus given none (File, View and Window) are the
        // titles of the menu bar, and the others hang below one of them.
        mnuFile->Caption = "&File";
        mnuFileNew->Caption = "&New window";
        mnuFileNew->Container = mnuFile.shared();
        // The low byte holds the key, 78 for 'N', and the modifier mask sits in the bits above it.
        mnuFileNew->Shortcut = (ui::vbCtrlMask << 8) | 'N';
        mnuFileSep->Caption = "-";
        mnuFileSep->Container = mnuFile.shared();
        mnuFileExit->Caption = "E&xit";
        mnuFileExit->Container = mnuFile.shared();
        mnuView->Caption = "&View";
        mnuViewStatus->Caption = "&Status bar";
        mnuViewStatus->Container = mnuView.shared();
        mnuViewStatus->Checked = true;
        mnuWindow->Caption = "&Window";
        mnuWindow->WindowList = true;
        mnuWindowCascade->Caption = "&Cascade";
        mnuWindowCascade->Container = mnuWindow.shared();
        picStatus->Align = 2;
        // Only the height is given; the strip's place and width are left to its alignment. The
        // label inside ends at 30 + 255 = 285, within the 330.
        picStatus->Height = 330;
        lblStatus->Container = picStatus.shared();
        lblStatus->Move(60, 30, 6000, 255);
        lblStatus->Caption = "Ready";
    }
};

class frmSampleChild : public ui::FormClass<frmSampleChild> {
  public:
    frmSampleChild() : FormClass("frmSampleChild") {
        SetMDIChild();
        txtNotes.on.Change = [](int) { Log("txtNotes_Change"); };
    }
    ui::Ctl<ui::Label> lblNotes{this, "lblNotes"};
    ui::Ctl<ui::TextBox> txtNotes{this, "txtNotes"};
    ui::Ctl<ui::ListBox> lstItems{this, "lstItems"};

    // The "child" prefix keeps these entries apart from the dialog's plain "Form_Activate" in the
    // shared log.
    void Form_Activate() override { Log("child Form_Activate"); }
    void Form_Deactivate() override { Log("child Form_Deactivate"); }
    // The 240 is a margin of 120 on both sides, and 1320 is the list's top of 1200 plus 120 below:
    // a client area of 6000 by 4000 gives a list of 5760 by 2680. In a very small window max stops
    // at 0 instead of passing a negative size, and a minimized window leaves the list as it was.
    void Form_Resize() override {
        if (WindowState() == ui::vbMinimized) return;
        // Fills the window below the label, as the console's windows lay themselves out.
        lstItems->Move(120, 1200, std::max(0, ScaleWidth() - 240), std::max(0, ScaleHeight() - 1320));
    }

  protected:
    void Design() override {
        Caption = "Notes";
        Move(0, 0, 6000, 4500);
        lblNotes->Move(120, 120, 3000, 255);
        lblNotes->Caption = "Notes:";
        txtNotes->Move(120, 420, 5400, 660);
        txtNotes->MultiLine = true;
        txtNotes->ScrollBars = 2;
        // The list gets entries but no place here; Form_Resize is what positions it.
        lstItems->AddItem("first machine");
        lstItems->AddItem("second machine");
        lstItems->AddItem("third machine");
    }
};

// A hidden window holding the context menus, as the console keeps them.
class frmSamplePopup : public ui::FormClass<frmSamplePopup> {
  public:
    frmSamplePopup() : FormClass("frmSamplePopup") {
        mnuOpen.on.Click = [](int) { Log("mnuOpen_Click"); };
        mnuDelete.on.Click = [](int) { Log("mnuDelete_Click"); };
    }
    ui::Ctl<ui::Menu> mnuContext{this, "mnuContext"};
    ui::Ctl<ui::Menu> mnuOpen{this, "mnuOpen"};
    ui::Ctl<ui::Menu> mnuDelete{this, "mnuDelete"};
    ui::Ctl<ui::Menu> mnuHidden{this, "mnuHidden"};

  protected:
    void Design() override {
        mnuContext->Caption = "Context";
        // Hiding the parent keeps it off a menu bar, while Open and Delete keep their own Visible
        // setting. mnuHidden below is the one entry hidden in its own right.
        mnuContext->Visible = false;
        mnuOpen->Caption = "&Open";
        mnuOpen->Container = mnuContext.shared();
        mnuDelete->Caption = "&Delete";
        mnuDelete->Container = mnuContext.shared();
        mnuHidden->Caption = "Hidden";
        mnuHidden->Container = mnuContext.shared();
        mnuHidden->Visible = false;
    }
};

}  // namespace qttest
