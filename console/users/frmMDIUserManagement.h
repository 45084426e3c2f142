// The user-management window: the server's console users, the roles each
// holds and the GEM databases each may access, edited one user at a time.
// The ticks of the two check lists are the wanted state; the per-entry data
// word marks an entry -1 (filled, nothing shown), 0 (the user's state) or
// 1 (changed since). Nothing reaches the server until Apply.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/Users.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/clsListBoxEx.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsDatabases;
class clsRoles;
class clsUser;
class clsUsers;
}  // namespace vrdeng50

class frmMDIUserManagement : public ui::FormClass<frmMDIUserManagement>, public frame::IUserManagementWindow {
  public:
    static constexpr int ListUsers = 0, ListRoles = 1, ListDatabases = 2;
    static constexpr int LabelUsers = 0, LabelRoles = 1, LabelDatabases = 2;
    static constexpr int CommandAdd = 0, CommandRemove = 1, CommandChangePassword = 2, CommandApply = 3,
                         CommandClose = 4, CommandCancel = 5, CommandHelp = 6;
    static constexpr int FrameMain = 0;
    // The change marks of the check lists' entries.
    static constexpr int32_t kMarkFilled = -1, kMarkShown = 0, kMarkChanged = 1;
    static constexpr int32_t kHelpContext = helptopic::UserManagement;
    static constexpr int32_t kWindowStateIndex = 4;
    static constexpr int32_t kRoleCannotBeRevokedMessage = 72;

    frmMDIUserManagement();
    ~frmMDIUserManagement() override;
    using ui::Form::IsLoaded;  // IChildWindow has one too

    ui::ControlArray<ui::ListBox> ListBoxes{this, "ListBoxes", {0, 1, 2}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0}};

    // ---- frame::IUserManagementWindow -----------------------------------------
    ui::Form& Window() override { return *this; }
    void PrepareRedraw() override;
    void CompleteRedraw() override;
    void UpdateMenus() override;
    void ReloadDatabases();
    void UpdateUserDatabases() override;

    // The built-in account's lock: the roles and database lists are disabled for qorroot.
    void UpdateEnable(const std::string& name);

    // Self-tests (catalogue 170 and 171).
    bool unit_testUpdateEnable(std::string& message);
    bool unit_testUsrManagementOpen(std::string& message);

    // ---- events: tests call them directly ----------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Main_MenuClick(int32_t& actionId);
    void ListBoxes_Click(int Index);
    void ListBoxes_ItemCheck(int Index, int Item);
    void ListBoxes_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void ListBoxes_KeyDown(int Index, int& KeyCode, int Shift);
    void Commands_Click(int Index);

    // ---- what tests read ------------------------------------------------------------
    const std::shared_ptr<vrdeng50::clsUser>& EditedUser() const { return m_User; }
    // A user is selected, and not the built-in account.
    bool Removable() const;
    int32_t MinWidth() const { return m_MinWidth; }
    int32_t MinHeight() const { return m_MinHeight; }
    bool Active() const { return m_Active; }

  protected:
    void Design() override;

  private:
    // Command procedures: with checkOnly they only answer whether the command applies.
    bool AddUser(bool& checkOnly);
    bool RemoveUser(bool& checkOnly);
    bool ChangeUserPassword(bool& checkOnly);
    bool SaveUserData(bool& checkOnly);
    void DiscardChanges(bool& checkOnly);
    bool CloseWindow(bool& checkOnly);
    bool ShowHelp(bool& checkOnly);
    bool Run(bool (frmMDIUserManagement::*command)(bool&));

    void FillUsers();
    void FillRoles();
    void FillDatabases();
    void ShowUserRoles();
    void ShowUserDatabases();
    void ReadUserAgain();
    void ForgetUser();
    void ChooseUser();
    bool LockoutGuardFires(int32_t item, const std::string& code);
    void UpdateCommands();
    bool ChangesPending();
    void SetMarks(ui::ListBox& list, int32_t mark);
    bool AskSave();

    // Layout (the window's geometry).
    void ComputeMinimumSizes();
    void ResizeControls();
    void SetHorizontalExtent(ui::ListBox& list);
    static void HideCaret(ui::ListBox& list);

    std::shared_ptr<vrdeng50::clsUser> m_User;
    std::shared_ptr<vrdeng50::clsUsers> m_Users;
    std::shared_ptr<vrdeng50::clsRoles> m_Roles;
    std::shared_ptr<vrdeng50::clsDatabases> m_Databases;
    std::unique_ptr<clsListBoxEx> m_DatabaseList;
    bool m_Loaded = false;
    bool m_Active = false;
    bool m_FirstActivate = false;
    bool m_Closing = false;
    bool m_KeepingUser = false;  // the edited user selected again after a refused save  // a save asked for
                                 // while the window closes offers nothing more
    int32_t m_MinWidth = 0, m_MinHeight = 0;
    int mainToken_ = 0;
    bool mainBound_ = false;
    core::EventGuard guard_{"frmMDIUserManagement"};
};
