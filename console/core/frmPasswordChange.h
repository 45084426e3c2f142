// The password-change dialog: the caller sets User, shows the dialog modally
// and reads Canseled afterwards (True when the user cancelled).
#pragma once

#include <memory>
#include <string>

#include "core/EventGuard.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsUser;
}

class frmPasswordChange : public ui::FormClass<frmPasswordChange> {
  public:
    static constexpr int EditUserName = 0, EditNewPassword = 1, EditVerification = 2;
    static constexpr int ActionChange = 0, ActionCancel = 1, ActionHelp = 2;

    frmPasswordChange();

    // The user whose password changes (write only).
    void User(std::shared_ptr<vrdeng50::clsUser> user) { user_ = std::move(user); }
    bool Canseled() const { return canseled_; }

    ui::Ctl<ui::Label> lblUserName{this, "lblUserName"};
    ui::Ctl<ui::Label> lblNewPassword{this, "lblNewPassword"};
    ui::Ctl<ui::Label> lblVerification{this, "lblVerification"};
    ui::ControlArray<ui::TextBox> txtEdit{this, "txtEdit", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> cmdAction{this, "cmdAction", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void cmdAction_Click(int Index);

  protected:
    void Design() override;

  private:
    void Change();

    core::EventGuard guard_{"frmPasswordChange"};
    std::shared_ptr<vrdeng50::clsUser> user_;
    bool canseled_ = false;
    bool firstActivation_ = false;
};
