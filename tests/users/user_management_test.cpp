// The user-management window on scenario1 with qorjane: the opening state, the
// locks, the change marks, Apply's engine calls (also when one fails), the
// save and remove questions, the frame's commands and the context menus.
#include "UsersTest.h"
#include "frame/frmPopup.h"

namespace userstest {
namespace {

using Strings = std::vector<std::string>;

class UserManagement : public UsersTest {};

TEST_F(UserManagement, OpensOnTheFirstUserWithHisStateShownAndNoEntrySelected) {
    Start();
    Open();
    EXPECT_EQ(W().Caption(), "Vorlane User Management");
    ASSERT_NE(W().EditedUser(), nullptr);
    EXPECT_EQ(W().EditedUser()->Name(), "qorroot");
    ASSERT_EQ(Users().ListCount(), 4);
    EXPECT_EQ(Users().List(3), "qorjane");
    EXPECT_EQ(Users().ListIndex(), -1);
    EXPECT_EQ(Users().SelCount(), 0);
    // Every role by its description, in catalogue order; only the GEM databases, sorted.
    ASSERT_EQ(Roles().ListCount(), 8);
    EXPECT_EQ(Roles().List(QORMNCON), app->Roles()->Item(1)->Description());
    EXPECT_EQ(Ticks(Roles()), "11111111");
    EXPECT_EQ(Marks(Roles()), "0,0,0,0,0,0,0,0");
    ASSERT_EQ(Databases().ListCount(), 2);
    EXPECT_EQ(Databases().List(0), "GEM1");
    EXPECT_EQ(Databases().List(1), "GEM2");
    EXPECT_EQ(Marks(Databases()), "0,0");
    // The built-in account is shown locked; nothing is pending.
    EXPECT_FALSE(Roles().Enabled());
    EXPECT_FALSE(Databases().Enabled());
    EXPECT_FALSE(Button(Window::CommandApply).Enabled());
    EXPECT_FALSE(Button(Window::CommandCancel).Enabled());
    EXPECT_FALSE(Button(Window::CommandRemove).Enabled()) << "the server refuses to remove it";
    EXPECT_TRUE(Button(Window::CommandChangePassword).Enabled());
    EXPECT_EQ(Roles().CaretIndex(), -1);
    EXPECT_EQ(Databases().CaretIndex(), -1);
    // Choosing another user shows his state and opens the lists.
    Choose("qorjane");
    EXPECT_EQ(W().EditedUser()->Name(), "qorjane");
    EXPECT_EQ(Ticks(Roles()), "11000000");
    EXPECT_EQ(Ticks(Databases()), "10");
    EXPECT_TRUE(Roles().Enabled());
    EXPECT_TRUE(Databases().Enabled());
    EXPECT_TRUE(Button(Window::CommandRemove).Enabled());
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(UserManagement, TheBuiltInAccountIsLockedInEverySpelling) {
    Start();
    Open();
    const std::pair<const char*, bool> names[] = {
        {"qorroot", false}, {"QORROOT", false}, {"QorRoot", false}, {"not_qorroot", true}, {"qorjane", true}};
    for (auto& [name, editable] : names) {
        SCOPED_TRACE(name);
        W().UpdateEnable(name);
        EXPECT_EQ(Roles().Enabled(), editable);
        EXPECT_EQ(Databases().Enabled(), editable);
        // The users list and the password stay usable.
        EXPECT_TRUE(Users().Enabled());
        EXPECT_TRUE(Button(Window::CommandChangePassword).Enabled());
    }
}

// Nobody edits his own roles or databases: both lists are locked for the logged-on
// user, and the engine refuses his own changes; another user's are his to make.
TEST_F(UserManagement, TheLoggedOnUserIsLockedAndAnotherUserIsEditable) {
    const std::string self = Setting("test.user");
    Start({}, self);
    Open();
    Choose(self);
    ASSERT_EQ(Ticks(Roles()), "11111111");
    EXPECT_FALSE(Roles().Enabled());
    EXPECT_FALSE(Databases().Enabled());
    // The users list and the buttons stay usable: his password is his to change.
    EXPECT_TRUE(Users().Enabled());
    EXPECT_TRUE(Button(Window::CommandChangePassword).Enabled());
    Roles().UserCheck(QORADSYS, false);
    Databases().UserCheck(1, !Databases().Selected(1));
    EXPECT_EQ(Ticks(Roles()), "11111111");
    EXPECT_FALSE(Button(Window::CommandApply).Enabled());
    // The engine holds the rule whatever the window shows.
    EXPECT_THROW(app->CurrentUser()->RemoveRole(app->Roles()->ItemByName("QORADSYS")), rt::Error);
    EXPECT_EQ(StoredRoles(self).size(), 8u);
    // A guarded role unticked by the window's own procedure is ticked again with message 72.
    ui::headless().Clear();
    Roles().SetSelected(QORMNCON, false);
    W().ListBoxes_ItemCheck(Window::ListRoles, QORMNCON);
    EXPECT_EQ(Ticks(Roles()), "11111111");
    ASSERT_EQ(Prompts(), Strings{"Role cannot be revoked."});
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Vorlane User Management");
    // Another user: the lists open and his guarded roles can be unticked.
    ui::headless().Clear();
    Choose("qorjane");
    EXPECT_TRUE(Roles().Enabled());
    EXPECT_TRUE(Databases().Enabled());
    Roles().UserCheck(QORMNCON, false);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Ticks(Roles()), "01000000");
    EXPECT_EQ(Marks(Roles()), "1,0,0,0,0,0,0,0");
    EXPECT_TRUE(Button(Window::CommandApply).Enabled());
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(UserManagement, TickingAndUntickingAgainLeavesNothingPending) {
    Start();
    Open();
    Choose("qorjane");
    struct Case {
        ui::ListBox* list;
        int32_t entry;
    };
    for (const Case& c : {Case{&Roles(), QORADAUD}, Case{&Roles(), QORADSYS}, Case{&Databases(), 1}}) {
        SCOPED_TRACE(c.entry);
        const bool before = c.list->Selected(c.entry);
        c.list->UserCheck(c.entry, !before);
        EXPECT_EQ(c.list->ItemData(c.entry), Window::kMarkChanged);
        EXPECT_TRUE(Button(Window::CommandApply).Enabled());
        EXPECT_TRUE(Button(Window::CommandCancel).Enabled());
        EXPECT_EQ(c.list->CaretIndex(), -1);
        c.list->UserCheck(c.entry, before);
        EXPECT_EQ(c.list->ItemData(c.entry), Window::kMarkShown);
        EXPECT_FALSE(Button(Window::CommandApply).Enabled());
        EXPECT_FALSE(Button(Window::CommandCancel).Enabled());
    }
}

// qorjane: tick QORADAUD, untick QORADSYS, tick GEM2, untick GEM1.
void EditJane(frmMDIUserManagement& w) {
    w.ListBoxes[frmMDIUserManagement::ListRoles].UserCheck(QORADAUD, true);
    w.ListBoxes[frmMDIUserManagement::ListRoles].UserCheck(QORADSYS, false);
    w.ListBoxes[frmMDIUserManagement::ListDatabases].UserCheck(1, true);
    w.ListBoxes[frmMDIUserManagement::ListDatabases].UserCheck(0, false);
}

TEST_F(UserManagement, ApplyWritesTheChangedRolesAndDatabasesInOneCall) {
    Start();
    Open();
    Choose("qorjane");
    EditJane(W());
    W().Commands_Click(Window::CommandApply);
    EXPECT_EQ(TakeCalls(), Strings{"clsUser.ApplyChanges"});
    EXPECT_EQ(StoredRoles("qorjane"), (Strings{"QORMNCON", "QORADAUD"}));
    EXPECT_EQ(StoredDatabases("qorjane"), Strings{"GEM2"});
    EXPECT_EQ(Marks(Roles()), "0,0,0,0,0,0,0,0");
    EXPECT_EQ(Marks(Databases()), "0,0");
    EXPECT_FALSE(Button(Window::CommandApply).Enabled());
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(UserManagement, AFailedApplyWritesNothingAndLeavesTheEditsAsTheyWere) {
    Start({{"failures", {{{"member", "clsUser.ApplyChanges"}, {"error", 9001}}}}});
    Open();
    Choose("qorjane");
    EditJane(W());
    W().Commands_Click(Window::CommandApply);
    EXPECT_EQ(TakeCalls(), Strings{"clsUser.ApplyChanges"});
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(Prompts().empty());  // no offer to read the user again: no other console refused it
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_EQ(StoredRoles("qorjane"), (Strings{"QORMNCON", "QORADSYS"}));
    EXPECT_EQ(StoredDatabases("qorjane"), Strings{"GEM1"});
    EXPECT_EQ(Ticks(Roles()), "10100000");
    EXPECT_EQ(Marks(Roles()), "0,1,1,0,0,0,0,0");
    EXPECT_EQ(Ticks(Databases()), "01");
    EXPECT_EQ(Marks(Databases()), "1,1");
    EXPECT_TRUE(Button(Window::CommandApply).Enabled());
    EXPECT_TRUE(Button(Window::CommandCancel).Enabled());
    // Cancel shows the engine's state again.
    W().Commands_Click(Window::CommandCancel);
    EXPECT_EQ(Ticks(Roles()), "11000000");
    EXPECT_EQ(Ticks(Databases()), "10");
    EXPECT_FALSE(Button(Window::CommandApply).Enabled());
}

// What the window shows stays the ground of Apply: an entry changed elsewhere
// since (here through the engine directly, as another console would) refuses
// the whole Apply; the person keeps the edits or reads the user again.
TEST_F(UserManagement, AnEntryChangedElsewhereRefusesApplyWholeAndOffersToReadTheUserAgain) {
    const std::string offer = "Read User 'qorjane' again as Vorlane Server has the user?";
    Start();
    Open();
    Choose("qorjane");
    Roles().UserCheck(QORADAUD, true);
    Databases().UserCheck(1, true);
    app->Users()->ItemByName("qorjane")->AddRole(app->Roles()->ItemByName("QORADAUD"));
    app->Users()->ItemByName("qorjane")->RemoveRole(app->Roles()->ItemByName("QORADSYS"));
    ui::headless().ScriptMsgBox(ui::vbNo, offer);
    W().Commands_Click(Window::CommandApply);
    EXPECT_EQ(Reported(), 1u);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_NE(Prompts()[0].find("Yes drops your unsaved changes"), std::string::npos) << Prompts()[0];
    EXPECT_EQ(StoredDatabases("qorjane"), Strings{"GEM1"});  // nothing of it written
    EXPECT_EQ(Marks(Roles()), "0,0,1,0,0,0,0,0");
    EXPECT_EQ(Marks(Databases()), "0,1");
    EXPECT_TRUE(Button(Window::CommandApply).Enabled());
    // Another user chosen and the save refused: the user stays, and so do his edits.
    ui::headless().ScriptMsgBox(ui::vbYes, "Save changes for User 'qorjane'?");
    ui::headless().ScriptMsgBox(ui::vbNo, offer);
    Choose("system");
    EXPECT_EQ(W().EditedUser()->Name(), "qorjane");
    EXPECT_TRUE(Users().Selected(Users().FindExact("qorjane")));
    EXPECT_EQ(Marks(Roles()), "0,0,1,0,0,0,0,0");
    // Yes: the user as the server has him, nothing pending.
    ui::headless().ScriptMsgBox(ui::vbYes, offer);
    W().Commands_Click(Window::CommandApply);
    EXPECT_EQ(Reported(), 3u);
    EXPECT_EQ(Ticks(Roles()), "10100000");
    EXPECT_EQ(Ticks(Databases()), "10");
    EXPECT_EQ(Marks(Roles()), "0,0,0,0,0,0,0,0");
    EXPECT_FALSE(Button(Window::CommandApply).Enabled());
    // The entries nobody else touched are written when given again.
    Databases().UserCheck(1, true);
    W().Commands_Click(Window::CommandApply);
    EXPECT_EQ(StoredDatabases("qorjane"), (Strings{"GEM1", "GEM2"}));
    EXPECT_EQ(StoredRoles("qorjane"), (Strings{"QORMNCON", "QORADAUD"}));
    EXPECT_EQ(Reported(), 3u);
}

TEST_F(UserManagement, AUserRemovedElsewhereLeavesTheListWhenReadAgain) {
    Start();
    Open();
    Choose("qorjane");
    Roles().UserCheck(QORADAUD, true);
    app->Users()->Remove("qorjane");
    ui::headless().ScriptMsgBox(ui::vbYes, "Read User 'qorjane' again");
    W().Commands_Click(Window::CommandApply);
    EXPECT_EQ(Reported(), 1u);
    EXPECT_EQ(Users().FindExact("qorjane"), -1);
    EXPECT_EQ(W().EditedUser(), nullptr);
    EXPECT_FALSE(Button(Window::CommandApply).Enabled());
}

TEST_F(UserManagement, ApplyOnAnotherUserLeavesTheLoggedOnUserAlone) {
    Start({}, Setting("test.user"));
    Open();
    Choose("qorjane");
    Roles().UserCheck(QORADAUD, true);
    W().Commands_Click(Window::CommandApply);
    EXPECT_EQ(TakeCalls(), Strings{"clsUser.ApplyChanges"});
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(UserManagement, ChoosingAnotherUserWithChangesPendingAsksWhetherToSave) {
    Start();
    Open();
    Choose("qorjane");
    Roles().UserCheck(QORADAUD, true);
    // No: the other user is shown, nothing is saved.
    ui::headless().ScriptMsgBox(ui::vbNo, "Save changes for User 'qorjane'?");
    Choose("system");
    EXPECT_EQ(W().EditedUser()->Name(), "system");
    EXPECT_EQ(Ticks(Roles()), "00000000");
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(StoredRoles("qorjane"), (Strings{"QORMNCON", "QORADSYS"}));
    // Yes: saved, then the other user is shown.
    Roles().UserCheck(QORADAUD, true);
    ui::headless().ScriptMsgBox(ui::vbYes, "Save changes for User 'system'?");
    Choose("qorjane");
    EXPECT_EQ(TakeCalls(), Strings{"clsUser.ApplyChanges"});
    EXPECT_EQ(StoredRoles("system"), Strings{"QORADAUD"});
    EXPECT_EQ(W().EditedUser()->Name(), "qorjane");
    EXPECT_FALSE(Button(Window::CommandApply).Enabled());
    // The user already edited, chosen again: his state again, no question.
    ui::headless().Clear();
    Roles().UserCheck(QORDLLOG, true);
    Choose("qorjane");
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Ticks(Roles()), "11000000");
    EXPECT_FALSE(Button(Window::CommandApply).Enabled());
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(UserManagement, RemovingAsksAndLeavesNobodyEditedWithNothingPending) {
    Start();
    Open();
    Choose("qorjane");
    ui::headless().ScriptMsgBox(ui::vbNo, "Are you sure you want to remove User 'qorjane'?");
    W().Commands_Click(Window::CommandRemove);
    EXPECT_EQ(W().EditedUser()->Name(), "qorjane");
    EXPECT_NE(app->Users()->ItemByName("qorjane"), nullptr);
    // With changes pending: the removal drops them with the user.
    Roles().UserCheck(QORADAUD, true);
    Databases().UserCheck(1, true);
    ui::headless().ScriptMsgBox(ui::vbYes, "Are you sure you want to remove User 'qorjane'?");
    W().Commands_Click(Window::CommandRemove);
    EXPECT_EQ(TakeCalls(), Strings{"clsUsers.Remove"});
    EXPECT_EQ(app->Users()->ItemByName("qorjane"), nullptr);
    EXPECT_EQ(Users().FindExact("qorjane"), -1);
    EXPECT_EQ(W().EditedUser(), nullptr);
    EXPECT_EQ(Ticks(Roles()), "00000000");
    EXPECT_EQ(Marks(Roles()), "0,0,0,0,0,0,0,0");
    EXPECT_EQ(Ticks(Databases()), "00");
    EXPECT_EQ(Marks(Databases()), "0,0");
    for (int b :
         {Window::CommandApply, Window::CommandCancel, Window::CommandRemove, Window::CommandChangePassword})
        EXPECT_FALSE(Button(b).Enabled()) << b;
    // The lists keep their enabled state; a tick while nobody is edited is undone.
    EXPECT_TRUE(Roles().Enabled());
    Roles().UserCheck(QORADAUD, true);
    EXPECT_EQ(Ticks(Roles()), "00000000");
    EXPECT_EQ(Marks(Roles()), "0,0,0,0,0,0,0,0");
    // The next choice asks nobody anything.
    ui::headless().Clear();
    Choose("system");
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(W().EditedUser()->Name(), "system");
    EXPECT_EQ(Reported(), 0u);
    // A remove command while nobody is edited does nothing.
    ui::headless().ScriptMsgBox(ui::vbYes, "Are you sure you want to remove User 'system'?");
    W().Commands_Click(Window::CommandRemove);
    ui::headless().Clear();
    W().Commands_Click(Window::CommandRemove);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(TakeCalls(), Strings{"clsUsers.Remove"});
}

TEST_F(UserManagement, TheFramesDeleteActsOnlyWhileTheWindowIsActive) {
    Start();
    Open();
    Choose("qorjane");
    frmMain& frame = frmMain::instance();
    W().Form_Deactivate();
    frame.MenuClick(11);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_NE(app->Users()->ItemByName("qorjane"), nullptr);
    // Active again: Delete removes the edited user, and the frame's commands follow.
    W().Form_Activate();
    ui::headless().ScriptMsgBox(ui::vbYes, "Are you sure you want to remove User 'qorjane'?");
    frame.MenuClick(11);
    EXPECT_EQ(app->Users()->ItemByName("qorjane"), nullptr);
    ui::ToolBarManager& tools = frame.SSActiveToolBars;
    for (const char* tool : {"ID_EDIT_DELETE", "ID_USER_REMOVE", "ID_USER_CHANGEPASSWORD"})
        EXPECT_FALSE(tools.Tools(tool).Enabled()) << tool;
    EXPECT_TRUE(tools.Tools("ID_USER_ADD").Enabled());
    // The built-in account: no Remove or Delete anywhere, and the status bar says why.
    Choose("qorroot");
    for (const char* tool : {"ID_EDIT_DELETE", "ID_USER_REMOVE"})
        EXPECT_FALSE(tools.Tools(tool).Enabled()) << tool;
    EXPECT_TRUE(tools.Tools("ID_USER_CHANGEPASSWORD").Enabled());
    EXPECT_FALSE(frmPopup::instance().mnuUserRemove->Enabled());
    EXPECT_EQ(frame.WhyDisabled(83), "The built-in account qorroot cannot be removed.");
    tools.UserPointAtTool(&tools.Tools("ID_USER_REMOVE"));
    EXPECT_EQ(frmMain::StatusText(frame::panel::Busy), "The built-in account qorroot cannot be removed.");
    tools.UserPointAtTool(nullptr);
    EXPECT_EQ(frmMain::StatusText(frame::panel::Busy), "Ready");
    ui::headless().Clear();
    frame.MenuClick(83);
    EXPECT_TRUE(Prompts().empty()) << Prompts().front();
    EXPECT_NE(app->Users()->ItemByName("qorroot"), nullptr);
}

TEST_F(UserManagement, TheRightButtonOffersWhatAppliesToTheEditedUser) {
    Start();
    Open();
    Choose("qorjane");
    Users().UserMouseDown(ui::vbRightButton, 0, 10, 10);
    ASSERT_EQ(ui::headless().Popups().size(), 1u);
    EXPECT_EQ(ui::headless().Popups()[0].menu, "mnuUserManagement");
    EXPECT_EQ(ui::headless().Popups()[0].entries, (Strings{"mnuUserRemove", "mnuUserChangePassword"}));
    EXPECT_EQ(W().EditedUser()->Name(), "qorjane");
    // The picked entry reaches the window through the frame.
    ui::headless().ScriptPopup("mnuUserRemove");
    ui::headless().ScriptMsgBox(ui::vbYes, "Are you sure you want to remove User 'qorjane'?");
    Users().UserMouseDown(ui::vbRightButton, 0, 10, 10);
    EXPECT_EQ(app->Users()->ItemByName("qorjane"), nullptr);
    // Nobody edited: only "Add user".
    Users().UserMouseDown(ui::vbRightButton, 0, 10, 10);
    ASSERT_EQ(ui::headless().Popups().size(), 3u);
    EXPECT_EQ(ui::headless().Popups()[2].menu, "mnuUsersManagement");
    EXPECT_EQ(ui::headless().Popups()[2].entries, Strings{"mnuAddUser"});
    // The left button and the other lists pop nothing up.
    Users().UserMouseDown(ui::vbLeftButton, 0, 10, 10);
    Roles().UserMouseDown(ui::vbRightButton, 0, 10, 10);
    EXPECT_EQ(ui::headless().Popups().size(), 3u);
}

TEST_F(UserManagement, UpdateUserDatabasesRereadsAndDropsOnlyTheDatabaseChanges) {
    Start();
    Open();
    Choose("qorjane");
    Roles().UserCheck(QORADAUD, true);
    Databases().UserCheck(1, true);
    app->Databases()->Item("GEM2")->RevokeAllUsers();
    app->Databases()->Item("GEM1")->RevokeAllUsers();
    TakeCalls();
    W().UpdateUserDatabases();
    EXPECT_EQ(TakeCalls(), Strings(4, "clsUser.ReloadDatabases"));
    EXPECT_EQ(Ticks(Databases()), "00");
    EXPECT_EQ(Marks(Databases()), "0,0");
    EXPECT_EQ(Marks(Roles()), "0,0,1,0,0,0,0,0");
    EXPECT_TRUE(Button(Window::CommandApply).Enabled());
}

TEST_F(UserManagement, ClosingAsksOnlyWithChangesPendingAndIsNeverCancelled) {
    Start();
    Open();
    Choose("qorjane");
    W().Unload();
    EXPECT_TRUE(Prompts().empty());
    Open();
    Choose("qorjane");
    Roles().UserCheck(QORADAUD, true);
    ui::headless().ScriptMsgBox(ui::vbYes, "Save changes for User 'qorjane'?");
    W().Unload();
    EXPECT_FALSE(W().IsLoaded());
    EXPECT_EQ(StoredRoles("qorjane"), (Strings{"QORMNCON", "QORADSYS", "QORADAUD"}));
    Open();
    Choose("qorjane");
    Roles().UserCheck(QORDLLOG, true);
    ui::headless().ScriptMsgBox(ui::vbNo, "Save changes for User 'qorjane'?");
    W().Unload();
    EXPECT_FALSE(W().IsLoaded());
    EXPECT_EQ(StoredRoles("qorjane"), (Strings{"QORMNCON", "QORADSYS", "QORADAUD"}));
}

}  // namespace
}  // namespace userstest
