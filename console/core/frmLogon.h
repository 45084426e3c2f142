// The logon dialog: a user name and password open the server session
// through the engine; from here a user can also change his password before
// entering. The frame shows it modally when no session is open and looks at
// clsApplication.LoggedOn when it returns.
//
// Only users holding the console-use role QORMNCON keep a session: anyone
// else is logged off again and asked whether to log on as a different user.
// No password stays in the dialog once the engine has the session.
#pragma once

#include <string>

#include "core/EventGuard.h"
#include "ui/UI.h"

class frmLogon : public ui::FormClass<frmLogon> {
  public:
    static constexpr int TextPassword = 0, TextUserName = 1;
    // Shown on the first logon of a new store only: where the initial password is.
    static constexpr int LabelFirstLogon = 2;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandChangePassword = 2;

    frmLogon();

    // The change-password flow; with checkOnly it only answers whether it applies
    // (both boxes filled).
    bool ChangePassword(bool checkOnly);

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Texts_Change(int Index);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void LogOn();
    // A user without the console-use role: logs off and asks whether another
    // user logs on (not asked in the unit-test mode, which goes on as Yes).
    void RefuseUserWithoutRole();
    // Empties both boxes for another user, the user name box focused.
    void ClearForAnotherUser();
    // A new store nobody has logged on to yet: the hint where its initial
    // password is, the root account's name filled in.
    void ShowFirstLogon(const std::string& passwordFile);

    core::EventGuard guard_{"frmLogon"};
    std::string rememberedName_;
    bool firstActivation_ = false;
};
