// The example window of platform/ui/GUIDE.md, kept compiling and working.
#include <gtest/gtest.h>

#include "ui/UI.h"

namespace {

// A logon dialog with two text boxes and two buttons, opened modally and driven by a script in
// place of a user. The Change handler enables OK while the name box has text, and a button click
// asks for confirmation, stores the result in plain fields and unloads the dialog.
class frmLogon : public ui::FormClass<frmLogon> {
  public:
    frmLogon() : FormClass("frmLogon") {
        Commands.on.Click = [this](int i) { Commands_Click(i); };
        Texts.on.Change = [this](int i) { Commands[0].Enabled = !Texts[0].Text().empty(); };
    }
    bool Cancelled = true;  // result properties: fields, readable after Unload
    std::string UserName;

    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};
    ui::Ctl<ui::Label> lblName{this, "lblName"};

    void Form_Load() override { Texts[0].Text = UserName; }

  protected:
    void Design() override {
        Caption = "Logon";
        lblName->Caption = "&Name:";
        Texts[1].PasswordChar = "*";
        Commands[0].Caption = "OK";
        Commands[0].Default = true;
        Commands[1].Caption = "Cancel";
        Commands[1].Cancel = true;
    }

  private:
    // Button 1 is Cancel and skips the question. Answering No returns before Unload, so the dialog
    // stays. UserName is copied first because the text box belongs to the loaded window.
    void Commands_Click(int i) {
        Cancelled = i == 1;
        if (!Cancelled &&
            ui::MsgBox("Log on as " + Texts[0].Text() + "?", ui::vbYesNo + ui::vbQuestion) == ui::vbNo)
            return;
        if (!Cancelled) UserName = Texts[0].Text;
        Unload();
    }
};

TEST(Guide, ModalDialogDrivenByAScript) {
    ui::ResetAll();
    // The script is registered before Show, since a modal Show returns only when the dialog has
    // closed.
    ui::headless().ScriptModal("frmLogon", [](ui::Form& f) {
        auto& d = static_cast<frmLogon&>(f);
        d.Texts[0].UserSetText("qorroot");
        d.Commands[0].UserClick();  // the box below is answered No: the dialog stays
        d.Texts[0].UserSetText("qortest");
        d.UserPressEnter();  // the default button; the box gets its default (Yes)
    });
    // Answers No to the box about "qorroot"; the later one, about "qortest", gets its default.
    ui::headless().ScriptMsgBox(ui::vbNo, "qorroot");
    auto& dlg = frmLogon::instance();
    dlg.Show(ui::vbModal);
    EXPECT_FALSE(dlg.Cancelled);
    EXPECT_EQ(dlg.UserName, "qortest");
    EXPECT_FALSE(dlg.IsLoaded());
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 2u);
    EXPECT_EQ(ui::headless().MsgBoxes()[1].request.prompt, "Log on as qortest?");
    EXPECT_EQ(ui::headless().MsgBoxes()[1].result, ui::vbYes);
    EXPECT_EQ(dlg.Texts[0].Text(), "qortest");  // touching a control loads the dialog again
    ui::ResetAll();
}

}  // namespace
