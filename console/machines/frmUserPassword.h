// The administrator credentials prompt: a user name and a password of an
// administrator account of an audited machine, and whether to remember them.
// It only checks that neither is empty; what is done with them and with the
// remember choice is the caller's. One object for the console's run: the
// fields outlive its showings (the password is emptied at each activation).
#pragma once

#include <cstdint>
#include <string>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "ui/UI.h"

class frmUserPassword : public ui::FormClass<frmUserPassword>, public frame::ICredentialsDialog {
  public:
    static constexpr int TextUsername = 0, TextPassword = 1;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;

    frmUserPassword();

    // frame::ICredentialsDialog
    ui::Form& Window() override { return *this; }
    bool Cancelled() override { return cancelled_; }
    std::string Username() override { return username_; }
    void SetUsername(const std::string& name) override { username_ = name; }
    std::string Password() override { return password_; }
    void SetPassword(const std::string& password) override { password_ = password; }
    int32_t GetSaveUPVal() override;
    void SetSaveUPVal(int32_t value) override;
    void FixSaveUPVal(bool fixed) override;

    // 1 when the text holds a character (blanks count), else 0.
    static int32_t HasValue(const std::string& text) { return text.empty() ? 0 : 1; }

    ui::Ctl<ui::Label> Label1{this, "Label1"};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::Ctl<ui::CheckBox> saveUP{this, "saveUP"};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void saveUP_Click();
    void Commands_Click(int Index);

    // Self-test (test 180).
    bool unit_testfrmUserPassword(std::string& message);

  protected:
    void Design() override;

  private:
    void SelectText(ui::TextBox& box);

    core::EventGuard guard_{"frmUserPassword"};
    std::string username_ = "Administrator";
    std::string password_;
    int32_t remember_ = 0;
    bool cancelled_ = false;
    bool firstActivation_ = false;
};
