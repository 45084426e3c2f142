// The Add User dialog of the user-management window: a name, a password and
// the password again, handed to the engine as typed (the name lower-cased).
// The dialog judges nothing itself; a user the engine creates is appended to
// the users list of the user-management window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsUsers;
}

class frmUserAdd : public ui::FormClass<frmUserAdd> {
  public:
    static constexpr int TextName = 0, TextPassword = 1, TextVerification = 2;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;
    static constexpr int32_t kHelpContext = helptopic::AddUser;
    // The product prefix the name box starts with.
    static constexpr const char* kNamePrefix = "qor";

    frmUserAdd();

    // The collection to add to (write only); released when the dialog unloads.
    void Users(std::shared_ptr<vrdeng50::clsUsers> users) { m_Users = std::move(users); }

    ui::Ctl<ui::Label> Label1{this, "Label1"};
    ui::Ctl<ui::Label> lblUserName{this, "lblUserName"};
    ui::Ctl<ui::Label> lblPassword{this, "lblPassword"};
    ui::Ctl<ui::Label> lblPasswordVerification{this, "lblPasswordVerification"};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    // Self-test (catalogue 179).
    bool unit_testAddUser(std::string& message);

    // Events: self-tests and tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void Texts_GotFocus(int Index);

  protected:
    void Design() override;

  private:
    void AddUser();
    void LayOut();

    std::shared_ptr<vrdeng50::clsUsers> m_Users;
    bool m_FirstActivate = false;
    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmUserAdd"};
};
