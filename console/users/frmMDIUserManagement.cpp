// The user-management window's life cycle, lists, edits and commands.
#include "users/frmMDIUserManagement.h"

#include <algorithm>
#include <cmath>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/frmPasswordChange.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Users.h"
#include "frame/frmMain.h"
#include "frame/frmPopup.h"
#include "rt/ScopedFlag.h"
#include "rt/Strings.h"
#include "users/frmUserAdd.h"

using vrdeng50::clsDatabase;
using vrdeng50::clsUser;

namespace {

constexpr const char* kCaption = "Vorlane User Management";
constexpr const char* kRootAccount = "qorroot";
// The roles nobody takes from himself.
constexpr const char* kGuardedRoles[] = {"QORMNCON", "QORUSRMN"};

// Account names are compared without regard to case, so "QorRoot" and "qorroot" are the same
// account.
bool SameName(const std::string& a, const std::string& b) { return rt::UCase(a) == rt::UCase(b); }

std::string SaveQuestion(const std::string& name) { return "Save changes for User '" + name + "'?"; }

}  // namespace

static const frame::WindowRegistration registration{
    frame::wnd::UserManagement,
    [] { return std::shared_ptr<ui::Form>(frmMDIUserManagement::instancePtr()); }};

frmMDIUserManagement::frmMDIUserManagement() : FormClass("frmMDIUserManagement") {
    SetMDIChild();
    ListBoxes.on.Click = [this](int i) { ListBoxes_Click(i); };
    ListBoxes.on.ItemCheck = [this](int i, int item) { ListBoxes_ItemCheck(i, item); };
    ListBoxes.on.KeyDown = [this](int i, int& k, int s) { ListBoxes_KeyDown(i, k, s); };
    ListBoxes.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        ListBoxes_MouseDown(i, b, s, x, y);
    };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

frmMDIUserManagement::~frmMDIUserManagement() = default;

void frmMDIUserManagement::Design() {
    Caption = kCaption;
    HelpContextID = kHelpContext;
    Width = 8235;
    Height = 5040;
    Frames[FrameMain].Caption = "";
    Frames[FrameMain].Move(100, 50, 7935, 3815);
    const char* headings[] = {" Users", " Roles", " Database access"};
    // The label constants index the headings and also set the column: each is 1908 wide with a gap
    // of 40, so the columns start at 120, 2068 and 4016.
    for (int i : {LabelUsers, LabelRoles, LabelDatabases}) {
        Labels[i].Caption = headings[i];
        Labels[i].MoveInto(Frames[FrameMain], 120 + 1948 * i, 150, 1908, 195);
    }
    for (int i : {ListUsers, ListRoles, ListDatabases})
        ListBoxes[i].MoveInto(Frames[FrameMain], 120, 355, 1908, 2785);
    ListBoxes[ListRoles].Style = 1;
    ListBoxes[ListDatabases].Style = 1;
    // Only this list is set to sort. The roles must keep the order of m_Roles, because role entry
    // i is read as Item(i + 1); database entries are matched through m_DatabaseList instead.
    ListBoxes[ListDatabases].Sorted = true;
    const char* captions[] = {"A&dd", "&Remove", "Change &Password", "&Apply", "Close", "Cancel", "Help"};
    for (int i = CommandAdd; i <= CommandHelp; ++i) {
        Commands[i].Caption = captions[i];
        Commands[i].Width = i == CommandChangePassword ? 1575 : 975;
        Commands[i].Height = 375;
    }
    for (int i : {CommandAdd, CommandRemove, CommandChangePassword, CommandApply, CommandCancel})
        Commands[i].Container = Frames[FrameMain];
    Commands[CommandCancel].Cancel = true;
    Commands[CommandApply].Enabled = false;
    Commands[CommandCancel].Enabled = false;
    SetTabOrder({&ListBoxes[ListUsers], &ListBoxes[ListRoles], &ListBoxes[ListDatabases],
                 &Commands[CommandAdd], &Commands[CommandRemove], &Commands[CommandChangePassword],
                 &Commands[CommandApply], &Commands[CommandCancel], &Commands[CommandHelp],
                 &Commands[CommandClose]});
}

// ---- life cycle -------------------------------------------------------------------

void frmMDIUserManagement::Form_Load() {
    // Takes the engine's collections but fills no list; that waits for the first activation.
    // m_Loaded is set last, so UpdateMenus does nothing until all three collections are there.
    guard_(
        "Form_Load",
        [&] {
            m_FirstActivate = true;
            if (frmMain* frame = frmMain::Loaded()) {
                // The token and mainBound_ are kept so that Form_Unload can undo the binding and
                // the raised count; without a loaded frame neither is done.
                mainToken_ =
                    frame->MenuClickHandlers.Bind(*this, [this](int32_t& id) { Main_MenuClick(id); });
                mainBound_ = true;
                frame->IncreaseMenuEventEnableCount();
            }
            if (!m_DatabaseList) m_DatabaseList = std::make_unique<clsListBoxEx>();
            m_DatabaseList->List(&ListBoxes[ListDatabases]);
            core::Hourglass("Loading User data...");
            auto& app = core::App();
            m_Users = app.Users();
            m_Roles = app.Roles();
            m_Databases = app.Databases();
            core::EndHourglass();
            m_Loaded = true;
        },
        [&] {
            core::CancelHourglass();
            // A window that cannot take its collections closes.
            Unload();
        });
}

void frmMDIUserManagement::Form_Activate() {
    guard_("Form_Activate", [&] {
        // The lists are filled once. FillUsers comes before the Show calls because it picks the
        // first user as m_User, and they return early without one; they also need the entries to
        // be there to tick.
        if (m_FirstActivate) {
            m_FirstActivate = false;
            ComputeMinimumSizes();
            ResizeControls();
            FillUsers();
            FillRoles();
            FillDatabases();
        }
        m_Active = true;
        ShowUserRoles();
        ShowUserDatabases();
        if (m_User) UpdateEnable(m_User->Name());
        UpdateMenus();
        UpdateCommands();
    });
}

void frmMDIUserManagement::Form_Deactivate() {
    guard_("Form_Deactivate", [&] { m_Active = false; });
}

void frmMDIUserManagement::Form_Resize() {
    guard_("Form_Resize", [&] { ResizeControls(); });
}

void frmMDIUserManagement::Form_QueryUnload(bool&, int) {
    // The closing is never cancelled: No drops the changes.
    guard_(
        "Form_QueryUnload",
        [&] {
            // With check true SaveUserData writes nothing and only tells whether changes are
            // pending, so the question appears only when there is something to save.
            bool check = true;
            if (m_User && SaveUserData(check) && AskSave()) {
                bool act = false;
                // While m_Closing is set, a save refused because of another console is rethrown
                // instead of offering to read the user again. The error path below clears the flag
                // and the hourglass.
                m_Closing = true;
                SaveUserData(act);
                m_Closing = false;
            }
        },
        [&] {
            m_Closing = false;
            core::CancelHourglass();
        });
}

void frmMDIUserManagement::Form_Unload(bool&) {
    // Each step on its own: a failure is reported and the next step runs.
    auto step = [&](auto&& body) { guard_("Form_Unload", body); };
    frmMain* frame = frmMain::Loaded(true);
    step([&] {
        // Undone only when Form_Load bound the handler; a window loaded without the frame must not
        // lower a count it never raised.
        if (mainBound_ && frame) {
            frame->MenuClickHandlers.Unbind(mainToken_);
            frame->DecreaseMenuEventEnableCount();
        }
        mainBound_ = false;
    });
    step([&] {
        if (frame)
            frame->SaveWindowState(
                kWindowStateIndex, WindowState(), static_cast<int32_t>(std::lround(Left())),
                static_cast<int32_t>(std::lround(Top())), static_cast<int32_t>(std::lround(Width())),
                static_cast<int32_t>(std::lround(Height())), -1, -1);
    });
    step([&] {
        if (frame) frame->SetMenuState(frame::act::UserMenu, false, false);
    });
    // With m_Loaded and m_Active false, a late UpdateMenus or menu click returns at once and does
    // not use the released collections.
    step([&] {
        m_User.reset();
        m_Users.reset();
        m_Roles.reset();
        m_Databases.reset();
        m_DatabaseList.reset();
        m_Loaded = false;
        m_Active = false;
    });
    step([&] {
        if (!frame) return;
        frame->UpdateMainToolbar("ID_MAINUSERS", 0);
        frame->UpdateMainToolbar("ID_VIEW_USERVIEW", 0);
    });
    step([&] {
        if (!frame) return;
        ui::ToolBarManager& bars = frame->SSActiveToolBars;
        if (ui::Tool* t = bars.Tools.Find("ID_WINDOW_USERMANAGEMENT")) t->Visible = false;
    });
}

// ---- the lists ------------------------------------------------------------------------

void frmMDIUserManagement::FillUsers() {
    ui::ListBox& list = ListBoxes[ListUsers];
    const int32_t count = m_Users->Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto user = m_Users->Item(i);
        // The collection is one-based. A user already being edited is kept; otherwise the first
        // becomes the edited one, and an empty collection leaves m_User null.
        if (i == 1 && !m_User) m_User = user;
        list.AddItem(user->Name());
    }
    // The first user's state is shown, and no entry is selected.
    for (int32_t i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
}

void frmMDIUserManagement::FillRoles() {
    ui::ListBox& list = ListBoxes[ListRoles];
    list.Clear();
    const int32_t count = m_Roles->Count();
    for (int32_t i = 1; i <= count; ++i) {
        list.AddItem(m_Roles->Item(i)->Description());
        // kMarkFilled is neither shown nor changed: until ShowUserRoles has set the ticks for a
        // user, ListBoxes_ItemCheck does not count a tick on the entry as a change.
        list.SetItemData(list.NewIndex(), kMarkFilled);
    }
    for (int32_t i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
    SetHorizontalExtent(list);
    HideCaret(list);
}

void frmMDIUserManagement::FillDatabases() {
    ui::ListBox& list = ListBoxes[ListDatabases];
    // Entries go through m_DatabaseList because it ties each entry to its database object:
    // ShowUserDatabases looks up the entry by object, and SaveUserData the object by entry.
    m_DatabaseList->ClearListBox();
    // GEM databases only: the collection also holds the Real-time Database.
    for (auto& database : m_Databases->Items())
        if (database->DatabaseType() == vrdeng50::dbtGem)
            m_DatabaseList->AddItem(database, database->DisplayName());
    if (list.Sorted()) m_DatabaseList->Refresh();
    for (int32_t i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
    SetHorizontalExtent(list);
    HideCaret(list);
}

void frmMDIUserManagement::ShowUserRoles() {
    if (!m_User) return;
    ui::ListBox& list = ListBoxes[ListRoles];
    const std::vector<std::string> held = m_User->RoleNames();
    const int32_t count = m_Roles->Count();
    // Role i of the collection is entry i - 1 of the list, so Item(1) is entry 0. The list shows
    // descriptions while held has the role names, hence the comparison by Name.
    for (int32_t i = 1; i <= count && i <= list.ListCount(); ++i) {
        const std::string code = m_Roles->Item(i)->Name();
        list.SetSelected(i - 1, std::find(held.begin(), held.end(), code) != held.end());
    }
    list.Refresh();
    // Marked after the ticks are set, so what is shown now becomes the state that later changes
    // are measured against.
    SetMarks(list, kMarkShown);
    HideCaret(list);
}

void frmMDIUserManagement::ShowUserDatabases() {
    if (!m_User) return;
    ui::ListBox& list = ListBoxes[ListDatabases];
    // Cleared first, since the loop below only sets ticks and would leave those of the previous
    // user.
    for (int32_t i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
    for (auto& database : m_User->Databases()->Items()) {
        // Access to a database that is not listed is neither shown nor touched.
        const int16_t index = m_DatabaseList->GetIndex(database);
        if (index >= 0) list.SetSelected(index, true);
    }
    list.Refresh();
    SetMarks(list, kMarkShown);
    HideCaret(list);
}

void frmMDIUserManagement::SetMarks(ui::ListBox& list, int32_t mark) {
    for (int32_t i = 0; i < list.ListCount(); ++i) list.SetItemData(i, mark);
}

bool frmMDIUserManagement::ChangesPending() {
    for (int i : {ListRoles, ListDatabases}) {
        ui::ListBox& list = ListBoxes[i];
        for (int32_t e = 0; e < list.ListCount(); ++e)
            if (list.ItemData(e) == kMarkChanged) return true;
    }
    return false;
}

// The built-in account's roles and databases are not edited here, and nobody
// edits his own: another user administrator does.
void frmMDIUserManagement::UpdateEnable(const std::string& name) {
    auto& app = core::App();
    // LoggedOn is asked first, so CurrentUser is not used while nobody is logged on.
    const bool self = app.LoggedOn() && SameName(name, app.CurrentUser()->Name());
    const bool editable = rt::UCase(name) != rt::UCase(kRootAccount) && !self;
    ListBoxes[ListRoles].Enabled = editable;
    ListBoxes[ListDatabases].Enabled = editable;
}

void frmMDIUserManagement::UpdateCommands() {
    // A query, not a save: Apply and Cancel follow whether an entry is marked changed.
    bool check = true;
    const bool pending = SaveUserData(check);
    Commands[CommandApply].Enabled = pending;
    Commands[CommandCancel].Enabled = pending;
    Commands[CommandRemove].Enabled = Removable();
    Commands[CommandChangePassword].Enabled = m_User != nullptr;
    Commands[CommandClose].Enabled = true;
    Commands[CommandHelp].Enabled = true;
}

bool frmMDIUserManagement::AskSave() {
    return ui::MsgBox(SaveQuestion(m_User->Name()), ui::vbYesNo + ui::vbQuestion, "Save") == ui::vbYes;
}

// ---- list events ---------------------------------------------------------------------

void frmMDIUserManagement::ListBoxes_Click(int Index) {
    guard_(
        "ListBoxes_Click",
        [&] {
            if (Index == ListUsers) {
                ChooseUser();
            } else if (!m_User) {
                HideCaret(ListBoxes[Index]);
            }
        },
        [&] {
            // The selection shows the user whose state the check lists hold.
            if (Index != ListUsers || !m_User) return;
            // The click has already moved the selection when a save inside ChooseUser fails, while
            // m_User is still the old user; his entry is selected again.
            rt::IgnoringFailure([&] {
                ui::ListBox& list = ListBoxes[ListUsers];
                const std::string name = m_User->Name();
                for (int32_t i = 0; i < list.ListCount(); ++i)
                    if (list.List(i) == name) list.SetSelected(i, true);
            });
        });
}

void frmMDIUserManagement::ChooseUser() {
    // Set while this method itself reselects the user below; a Click raised by that must not count
    // as a choice and ask to save again.
    if (m_KeepingUser) return;
    ui::ListBox& list = ListBoxes[ListUsers];
    std::shared_ptr<clsUser> chosen;
    if (list.ListIndex() >= 0) chosen = m_Users->ItemByName(list.List(list.ListIndex()));
    bool yes = false;
    // The question only while a user is edited: after a removal nobody is.
    if (chosen && chosen != m_User && m_User && Commands[CommandApply].Enabled()) {
        yes = AskSave();
        if (yes) {
            // SaveUserData returns whether changes are still pending, so true means the save did
            // not go through. After a refusal where the user was read again it returns false, and
            // the move to the chosen user goes on.
            bool act = false;
            // A refused save keeps the user and his pending changes.
            if (SaveUserData(act)) {
                // Selecting him again is no new choice: his pending changes stay shown.
                rt::ScopedFlag keeping(m_KeepingUser);
                for (int32_t i = 0; i < list.ListCount(); ++i)
                    list.SetSelected(i, list.List(i) == m_User->Name());
                return;
            }
        }
    }
    if (chosen || yes) {
        // Reached after No, after a completed save, and when nothing was pending. Showing the new
        // user's state resets the marks, which is how No drops the old user's changes.
        m_User = chosen;
        ShowUserRoles();
        ShowUserDatabases();
        UpdateCommands();
        UpdateMenus();
    }
    if (m_User) UpdateEnable(m_User->Name());
}

// Tells whether the tick just removed would take a guarded role from the user who is logged on.
// For item 2 the role compared is Item(3). Since the user object is asked whether it holds the
// role, one that was ticked and unticked again before saving is not blocked.
bool frmMDIUserManagement::LockoutGuardFires(int32_t item, const std::string& code) {
    // All four conditions are asked every time.
    const bool self = SameName(m_User->Name(), core::App().CurrentUser()->Name());
    const bool unticked = !ListBoxes[ListRoles].Selected(item);
    const bool guarded = m_Roles->Item(item + 1)->Name() == code;
    const bool held = m_User->HasRole(code);
    return self && unticked && guarded && held;
}

void frmMDIUserManagement::ListBoxes_ItemCheck(int Index, int Item) {
    guard_("ListBoxes_ItemCheck", [&] {
        if (Index != ListRoles && Index != ListDatabases) return;
        ui::ListBox& list = ListBoxes[Index];
        if (Index == ListRoles && m_User) {
            // Both codes are tried against the entry. When the guard fires, the tick is put back
            // and the method returns before the mark is changed, so the entry does not become
            // pending.
            for (const char* code : kGuardedRoles) {
                if (!LockoutGuardFires(Item, code)) continue;
                list.SetSelected(Item, true);
                ErrorFeedback::ShowFeedback(kRoleCannotBeRevokedMessage, "", ui::vbInformation, Caption());
                return;
            }
        }
        if (!m_User) {
            list.SetSelected(Item, !list.Selected(Item));
        } else {
            // A second click takes the change back: ticking an entry turns shown into changed and
            // enables Apply, unticking it turns changed into shown and, if no other entry is
            // changed, disables Apply. An entry marked as filled is left as it is.
            const int32_t mark = list.ItemData(Item);
            if (mark == kMarkShown)
                list.SetItemData(Item, kMarkChanged);
            else if (mark == kMarkChanged)
                list.SetItemData(Item, kMarkShown);
        }
        UpdateCommands();
        HideCaret(list);
    });
}

void frmMDIUserManagement::ListBoxes_MouseDown(int Index, int Button, int, float, float) {
    guard_("ListBoxes_MouseDown", [&] {
        if (Index != ListUsers || Button != ui::vbRightButton) return;
        // Refreshed first, because UpdateMenus sets whether the popup's remove and password
        // entries are enabled.
        UpdateMenus();
        auto& popup = frmPopup::instance();
        PopupMenu(m_User ? *popup.mnuUserManagement : *popup.mnuUsersManagement, ui::vbPopupMenuRightButton);
    });
}

// The Menu key opens the users' menu, as a right-click does.
void frmMDIUserManagement::ListBoxes_KeyDown(int Index, int& KeyCode, int Shift) {
    if (KeyCode == ui::vbKeyApps) ListBoxes_MouseDown(Index, ui::vbRightButton, Shift, 0, 0);
}

// ---- commands -------------------------------------------------------------------------

bool frmMDIUserManagement::Run(bool (frmMDIUserManagement::*command)(bool&)) {
    // The commands take checkOnly by reference, so a named variable is needed; false makes them
    // act instead of only answering whether they could.
    bool check = false;
    return (this->*command)(check);
}

// Commands that save or remove raise the hourglass and end it themselves only when the call
// succeeds, so the error path here cancels it.
void frmMDIUserManagement::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            switch (Index) {
                case CommandAdd:
                    Run(&frmMDIUserManagement::AddUser);
                    break;
                case CommandRemove:
                    Run(&frmMDIUserManagement::RemoveUser);
                    break;
                case CommandChangePassword:
                    Run(&frmMDIUserManagement::ChangeUserPassword);
                    break;
                case CommandApply:
                    Run(&frmMDIUserManagement::SaveUserData);
                    break;
                case CommandClose:
                    Run(&frmMDIUserManagement::CloseWindow);
                    break;
                case CommandCancel: {
                    // DiscardChanges returns nothing and so does not fit the command type that Run
                    // takes.
                    bool check = false;
                    DiscardChanges(check);
                    break;
                }
                case CommandHelp:
                    Run(&frmMDIUserManagement::ShowHelp);
                    break;
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}

void frmMDIUserManagement::Main_MenuClick(int32_t& actionId) {
    // Only the active window acts: another window's Delete never removes a user.
    if (!m_Active) return;
    guard_(
        "Main_MenuClick",
        [&] {
            switch (actionId) {
                case frame::act::EditDelete:
                case frame::act::UserRemove:
                    Run(&frmMDIUserManagement::RemoveUser);
                    break;
                case frame::act::UserAdd:
                    Run(&frmMDIUserManagement::AddUser);
                    break;
                case frame::act::UserChangePassword:
                    Run(&frmMDIUserManagement::ChangeUserPassword);
                    break;
                default:
                    break;
            }
            // A command may have removed the edited user, so the menu states are worked out again.
            UpdateMenus();
        },
        [] { core::CancelHourglass(); });
}

// The built-in account cannot be removed: the server refuses it, so nothing offers it.
bool frmMDIUserManagement::Removable() const {
    return m_User && rt::UCase(m_User->Name()) != rt::UCase(kRootAccount);
}

void frmMDIUserManagement::UpdateMenus() {
    if (!m_Loaded) return;
    const bool edited = m_User != nullptr;
    const bool removable = Removable();
    if (frmMain* frame = frmMain::Loaded()) {
        // Everything is turned off first, then the entries this window serves are set, so nothing
        // stays enabled from the window that was active before.
        frame->DisableAllMenus();
        frame->SetMenuState(frame::act::EditMenu, true, false);
        for (int32_t id :
             {frame::act::EditCut, frame::act::EditCopy, frame::act::EditMove, frame::act::EditPaste})
            frame->SetMenuState(id, false, false);
        // The reason is given only for qorroot; with no user edited the entries are disabled
        // without one.
        const std::string why = edited && !removable ? "The built-in account qorroot cannot be removed." : "";
        frame->SetMenuState(frame::act::EditDelete, removable, false, why);
        frame->SetMenuState(frame::act::UserMenu, true, false);
        frame->SetMenuState(frame::act::UserAdd, true, false);
        frame->SetMenuState(frame::act::UserRemove, removable, false, why);
        frame->SetMenuState(frame::act::UserChangePassword, edited, false);
    }
    auto& popup = frmPopup::instance();
    popup.mnuUserRemove->Enabled = removable;
    popup.mnuUserChangePassword->Enabled = edited;
}

bool frmMDIUserManagement::AddUser(bool& checkOnly) {
    if (checkOnly) return true;
    auto& dialog = frmUserAdd::instance();
    dialog.Users(m_Users);
    frame::OpenModal(dialog, this);
    UpdateCommands();
    return true;
}

bool frmMDIUserManagement::RemoveUser(bool& checkOnly) {
    // The same test answers the query and stops a real removal, both for qorroot and when no user
    // is edited. Past this point the result is true even if the question is answered with No.
    if (checkOnly || !Removable()) return Removable();
    const std::string name = m_User->Name();
    const int32_t answer = ui::MsgBox("Are you sure you want to remove User '" + name + "'?",
                                      ui::vbYesNo + ui::vbQuestion, "Remove User");
    if (answer == ui::vbYes) {
        // If Remove raises, ForgetUser is skipped: the user stays in the list and stays edited,
        // and the error path of the click or menu handler cancels the hourglass.
        core::Hourglass("Removing User...");
        m_Users->Remove(name);
        core::EndHourglass();
        ForgetUser();
    }
    UpdateCommands();
    return true;
}

bool frmMDIUserManagement::ChangeUserPassword(bool& checkOnly) {
    if (checkOnly || !m_User) return m_User != nullptr;
    auto& dialog = frmPasswordChange::instance();
    dialog.User(m_User);
    frame::OpenModal(dialog, this);
    UpdateCommands();
    return true;
}

// Only the entries changed here are written, each against the state it was
// shown in; the others stay as the server has them, whatever another console
// did to them since. A refusal keeps the changes pending.
bool frmMDIUserManagement::SaveUserData(bool& checkOnly) {
    if (!checkOnly && m_User) {
        // Example: the user was shown with roles A and B; B is unticked and C ticked. Then
        // rolesRemoved holds B, rolesAdded holds C, and A is not sent. An entry ticked and
        // unticked again is back to shown and is not sent either.
        vrdeng50::clsUserChanges changes;
        ui::ListBox& roles = ListBoxes[ListRoles];
        for (int32_t i = 0; i < roles.ListCount(); ++i)
            if (roles.ItemData(i) == kMarkChanged)
                (roles.Selected(i) ? changes.rolesAdded : changes.rolesRemoved)
                    .push_back(m_Roles->Item(i + 1));
        ui::ListBox& databases = ListBoxes[ListDatabases];
        for (int32_t i = 0; i < databases.ListCount(); ++i) {
            if (databases.ItemData(i) != kMarkChanged) continue;
            auto database =
                std::dynamic_pointer_cast<clsDatabase>(m_DatabaseList->GetObject(static_cast<int16_t>(i)));
            if (database)
                (databases.Selected(i) ? changes.databasesAdded : changes.databasesRemoved)
                    .push_back(database);
        }
        core::Hourglass("Saving User data...");
        try {
            m_User->ApplyChanges(changes);
        } catch (...) {
            rt::CaptureCurrentException();
            // Any other failure, and any while the window closes, takes the caller's error path.
            if (m_Closing || !core::EventGuard::RefusedByAnotherConsole()) throw;
            core::CancelHourglass();
            // The pending marks are still in place here. If the offer is accepted, ReadUserAgain
            // drops them and the method returns false; otherwise they stay and it returns true,
            // which makes ChooseUser keep the user.
            if (guard_.ReportRefusedSave(
                    "Commands_Click",
                    "Read User '" + m_User->Name() + "' again as Vorlane Server has the user?", "Save"))
                ReadUserAgain();
            UpdateCommands();
            return ChangesPending();
        }
        auto& app = core::App();
        if (SameName(m_User->Name(), app.CurrentUser()->Name())) app.CurrentUser()->Refresh();
        core::EndHourglass();
        // Only now, after ApplyChanges has returned, does the shown state count as saved; a raise
        // leaves the marks, so the same entries go out again at the next try.
        SetMarks(roles, kMarkShown);
        SetMarks(databases, kMarkShown);
        // This calls SaveUserData again, but with checkOnly true, so it ends after one level.
        UpdateCommands();
    }
    return ChangesPending();
}

// The edited user as the server has him, the pending changes dropped; a user
// another console removed leaves the list.
void frmMDIUserManagement::ReadUserAgain() {
    // May leave m_User null; UpdateMenus here and UpdateCommands in SaveUserData both allow for
    // that.
    if (!m_User->ExistsOnServer()) {
        ForgetUser();
    } else {
        ShowUserRoles();
        ShowUserDatabases();
    }
    UpdateMenus();
}

// The edited user leaves the list: nothing is edited any more, so nothing is pending either.
void frmMDIUserManagement::ForgetUser() {
    ui::ListBox& users = ListBoxes[ListUsers];
    // The name is needed to find the entry, so this comes before m_User is released. An entry not
    // found gives a negative index and is passed over.
    if (const int32_t index = users.FindExact(m_User->Name()); index >= 0) users.RemoveItem(index);
    m_User.reset();
    // Ticks and marks are cleared together. A mark left as changed would keep ChangesPending true,
    // and Apply enabled, with no user to save.
    for (int i : {ListRoles, ListDatabases}) {
        ui::ListBox& list = ListBoxes[i];
        for (int32_t e = 0; e < list.ListCount(); ++e) list.SetSelected(e, false);
        SetMarks(list, kMarkShown);
    }
}

void frmMDIUserManagement::DiscardChanges(bool& checkOnly) {
    if (checkOnly) return;
    // Showing the user's state again overwrites the ticks and resets the marks; no change is
    // written. Without an edited user both calls return at once.
    ShowUserRoles();
    ShowUserDatabases();
    UpdateCommands();
    UpdateMenus();
}

bool frmMDIUserManagement::CloseWindow(bool& checkOnly) {
    // No question is asked here; Form_QueryUnload asks whether pending changes are to be saved.
    if (!checkOnly) Unload();
    return true;
}

bool frmMDIUserManagement::ShowHelp(bool& checkOnly) {
    if (!checkOnly) UserHelp();
    return true;
}

// ---- database access changed elsewhere -------------------------------------------------

void frmMDIUserManagement::ReloadDatabases() {
    // Null before Form_Load has taken the users and after Form_Unload has released them.
    if (!m_Users) return;
    // Every user is reloaded, not just the edited one, so choosing another later also shows the
    // reloaded access.
    for (auto& user : m_Users->Items()) user->ReloadDatabases();
}

void frmMDIUserManagement::UpdateUserDatabases() {
    ReloadDatabases();
    // Comes after the reload, so the ticks are taken from the new data. The database marks are
    // reset with them, while pending role changes are left alone.
    ShowUserDatabases();
}
