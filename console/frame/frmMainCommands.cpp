// The frame's command vocabulary at work: the action tables of the layout in
// use, the routing of an action id, the enabled and checked states of the
// menus and tools, the main toolbar's access by role, and the mail settings.
#include <optional>
#include <string_view>
#include <vector>

#include "contracts/Audit.h"
#include "contracts/Machines.h"
#include "contracts/Policies.h"
#include "contracts/Reporting.h"
#include "contracts/Users.h"
#include "core/PublicsVrdgui.h"
#include "core/clsClipboard.h"
#include "core/frmFind.h"
#include "engine/Application.h"
#include "frame/FrameServices.h"
#include "frame/ToolTableLayout.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "rt/ScopedFlag.h"

using PublicsVrdgui::Application;

// The tables of the layout in use; the other layout's stay empty. The objects
// they refer to are kept alive with them.
struct frmMain::ActionTables {
    // An engaged optional marks the table that is in use, and the lookups below test for that
    // before they index into it.
    std::optional<frame::ToolTable<ui::Tool>> tools;
    std::optional<frame::MenuTable<ui::Menu>> menus;
    std::optional<frame::ButtonTable<ui::Button>> buttons;
    // The tables hold raw pointers. A shared owner here means an object already dropped from its
    // control can still be asked whether it is alive, instead of being a dangling pointer.
    std::vector<std::shared_ptr<rt::Object>> keep;
};

namespace {

constexpr const char* kName = "frmMain";

// Covers both reasons for an entry being unusable: it was never bound, or its object is still held
// in memory but no longer alive.
template <class T>
bool Alive(const T* item) {
    return item != nullptr && item->IsAlive();
}

}  // namespace

// ---- design of the toolbar control --------------------------------------------------

void frmMain::DesignToolBars() {
    ui::ToolBarManager& bars = SSActiveToolBars;
    // Finds or creates, so an id named in several design tables ends up as one tool, whichever
    // table mentions it first.
    auto ensure = [&](std::string_view id) -> ui::Tool& {
        if (ui::Tool* t = bars.Tools.Find(id)) return *t;
        return bars.Tools.Add(std::string(id));
    };
    for (const auto& t : frame::DesignTools()) {
        ui::Tool& tool = ensure(t.Id);
        tool.Caption = std::string(t.Caption);
        tool.Description = std::string(t.Description);
    }
    for (const auto& s : frame::DesignToolStates()) {
        ui::Tool& tool = ensure(s.Id);
        tool.Behavior = s.Toggle ? ui::ssBehaviorToggle : ui::ssBehaviorNormal;
        tool.State.StoreQuiet(s.State);
        tool.Enabled = s.Enabled;
        tool.Visible = s.Visible;
    }
    ui::Tool& separator = ensure(frame::kSeparator);
    separator.ControlType = ui::ssTypeSeparator;
    for (const auto& m : frame::DesignMenus()) {
        ui::Tool& menu = ensure(m.Name);
        menu.ControlType = ui::ssTypeMenu;
        for (auto id : m.Tools) {
            // Menus and bars refer to tools by id, so the tool is made before the id is added,
            // even when no earlier table described it.
            ensure(id);
            menu.SubTools.Add(std::string(id));
        }
    }
    for (const auto& b : frame::DesignToolbars()) {
        ui::Bar& bar = bars.Bars.Add(std::string(b.Name));
        bar.Caption = std::string(b.Name);
        for (auto id : b.Tools) {
            ensure(id);
            bar.Tools.Add(std::string(id));
        }
    }
    // The plain toolbar of the classic layout: 30 buttons, their images bound
    // with their action ids at the first activation.
    ui::Toolbar& plain = Toolbar;
    // Separators go into the same Buttons collection as real buttons, so they count in the button
    // numbers by which SetToolbarButtonImage later looks a button up.
    for (const auto& b : frame::PlainToolbar()) {
        if (b.IsSeparator()) {
            plain.Buttons.Add(-1, {}, {}, ui::tbrSeparator);
            continue;
        }
        ui::Button& button = plain.Buttons.Add(-1, {}, {}, ui::tbrDefault);
        button.ToolTipText = std::string(b.Text);
        button.Description = std::string(b.Text);
    }
}

namespace {
// "Ctrl+Z" or "F3" as a menu item's Shortcut code; 0 for none.
int32_t ShortcutCode(std::string_view shortcut) {
    // The modifier goes in the high byte and the character in the low one. "Ctrl+Z" has six
    // characters with 'Z' (90) at index 5, so with a Ctrl mask of 2 the code is 512 + 90 = 602.
    // The letter is used as written, without a change of case.
    if (shortcut.starts_with("Ctrl+") && shortcut.size() == 6) return (ui::vbCtrlMask << 8) | shortcut[5];
    // Takes a single digit: "F3" gives vbKeyF1 + 2, while "F10" has three characters and falls
    // through to 0.
    if (shortcut.starts_with("F") && shortcut.size() == 2) return ui::vbKeyF1 + (shortcut[1] - '1');
    return 0;
}
}  // namespace

void frmMain::DesignMenuShortcuts() {
    for (const auto& menu : frame::PlainMenuBar())
        for (const auto& item : menu.Items) {
            if (item.Shortcut.empty()) continue;
            Menu(item.Name).Shortcut = ShortcutCode(item.Shortcut);
        }
}

// The tool-ID layout's menus take the same keys as the classic layout's.
void frmMain::DesignToolShortcuts() {
    for (const frame::ActionRow& row : frame::kActionRows) {
        // A row needs both a key and a tool id to matter here. The lookup that follows uses Find,
        // so a row whose tool is absent is passed over.
        if (row.Shortcut.empty() || row.ToolId.empty()) continue;
        if (ui::Tool* t = SSActiveToolBars->Tools.Find(row.ToolId)) t->Shortcut = ShortcutCode(row.Shortcut);
    }
}

void frmMain::ShowMenuBarOfLayout(bool classic) {
    // Switched on, the toolbar control takes the place of the plain menu bar.
    for (const auto& menu : frame::PlainMenuBar()) Menu(menu.Name).Visible = classic;
}

// ---- the action tables --------------------------------------------------------------------

void frmMain::SyncMenusWithTools() {
    // Starts from an empty set each time, which also discards the button table. In the classic
    // layout InitClassicToolbar has to run after this for the toolbar buttons to be bound again.
    auto tables = std::make_shared<ActionTables>();
    // Stored before it is filled, because InitToolTable picks the tables up from the member.
    actionTables_ = tables;
    if (ClassicMode()) {
        tables->menus.emplace();
        // The table code supplies the names and this callback resolves them. An unknown name
        // raises an error at once rather than leaving an empty entry to be found later.
        frame::InitMenuTable(*tables->menus, [&](std::string_view name) -> ui::Menu& {
            auto it = menus_.find(name);
            if (it == menus_.end())
                rt::Raise(rt::errc::ElementNotFound, kName, "Element not found: " + std::string(name));
            tables->keep.push_back(it->second->shared());
            return it->second->get();
        });
        return;
    }
    InitToolTable();
}

void frmMain::InitToolTable() {
    // The tables must already exist, as they do when SyncMenusWithTools calls this; there is no
    // fallback that creates them.
    auto tables = actionTables_;
    tables->tools.emplace();
    // The control is kept as well as its tools, because ToolOfAction asks a tool's manager whether
    // it is alive.
    tables->keep.push_back(SSActiveToolBars.shared());
    ui::ToolBarManager& bars = SSActiveToolBars;
    frame::InitToolTable(*tables->tools, [&](std::string_view id) -> ui::Tool& {
        ui::Tool& tool = bars.Tools(id);
        tables->keep.push_back(tool.shared_from_this());
        return tool;
    });
}

void frmMain::InitClassicToolbar() {
    if (!ClassicMode()) return;
    // Creates the tables if no sync has run yet; otherwise the menus bound by SyncMenusWithTools
    // stay as they are and just the buttons are added.
    if (!actionTables_) actionTables_ = std::make_shared<ActionTables>();
    // Has to come before the loop: SetToolbarButtonImage returns without doing anything while the
    // button table is absent.
    actionTables_->buttons.emplace();
    actionTables_->keep.push_back(Toolbar.shared());
    for (frame::ActionId id : frame::kButtonBindOrder) {
        const frame::ActionRow& row = frame::Row(id);
        SetToolbarButtonImage(id, row.Button, row.ButtonImage);
    }
}

// Binds the action to the button as well as setting its image, so a later call with another button
// number moves the action's enabled and pressed state to that button.
void frmMain::SetToolbarButtonImage(frame::ActionId id, int32_t button, int32_t image) {
    if (!ClassicMode()) return;
    if (!actionTables_ || !actionTables_->buttons) return;
    ui::Button& b = Toolbar->Buttons(button);
    actionTables_->keep.push_back(b.shared_from_this());
    (*actionTables_->buttons)[id] = &b;
    b.Image = rt::Variant(image);
}

ui::Tool* frmMain::ToolOfAction(frame::ActionId id) {
    // An id out of range raises an error, whereas a valid id without a usable tool gives null, so
    // callers have to handle both outcomes.
    if (!frame::IsActionId(id)) rt::Raise(rt::errc::SubscriptOutOfRange);
    if (!actionTables_ || !actionTables_->tools) return nullptr;
    ui::Tool* tool = (*actionTables_->tools)[id].Tool;
    // A tool can outlive the control it belonged to, so both are checked before the pointer is
    // handed out.
    if (!Alive(tool) || !Alive(tool->Manager())) return nullptr;
    return tool;
}

ui::Menu* frmMain::MenuItemOfAction(frame::ActionId id) {
    if (!frame::IsActionId(id)) rt::Raise(rt::errc::SubscriptOutOfRange);
    if (!actionTables_ || !actionTables_->menus) return nullptr;
    // Null is a normal answer here: the action may have no menu item, or its item may be gone.
    ui::Menu* item = (*actionTables_->menus)[id];
    return Alive(item) ? item : nullptr;
}

ui::Button* frmMain::ButtonOfAction(frame::ActionId id) {
    if (!frame::IsActionId(id)) rt::Raise(rt::errc::SubscriptOutOfRange);
    if (!actionTables_ || !actionTables_->buttons) return nullptr;
    ui::Button* button = (*actionTables_->buttons)[id];
    // As with tools, a button counts just as long as the toolbar that owns it is alive too.
    if (!Alive(button) || !Alive(button->OwnerControl())) return nullptr;
    return button;
}

frame::ActionId frmMain::ToolId2ActionId(const std::string& toolId) {
    // In the classic layout the tool table is absent, so the answer there is kNoAction whatever
    // the id.
    if (!actionTables_ || !actionTables_->tools) return frame::kNoAction;
    // A linear search over ids 1 to kActionCount. Actions whose tool is gone are skipped, and if
    // two actions share a tool the lower id wins.
    for (frame::ActionId id = 1; id <= frame::kActionCount; ++id)
        if (ui::Tool* tool = ToolOfAction(id); tool && tool->ID() == toolId) return id;
    return frame::kNoAction;
}

// ---- menu and tool state --------------------------------------------------------------

void frmMain::SetMenuState(frame::ActionId id, bool enabled, bool checked, const std::string& whyDisabled) {
    if (!frame::IsActionId(id)) rt::Raise(rt::errc::SubscriptOutOfRange);
    // Enabling a command clears its reason. Calling SetToolState directly leaves the stored reason
    // untouched, so a change that should carry a reason has to come through here.
    whyDisabled_[static_cast<size_t>(id)] = enabled ? std::string() : whyDisabled;
    if (!ClassicMode()) {
        // SetToolState informs the find window itself, so returning here avoids telling it twice.
        SetToolState(id, enabled, checked);
        return;
    }
    // The menu item and the toolbar button are looked up separately, since an action may have one,
    // both or neither.
    if (ui::Menu* item = MenuItemOfAction(id)) {
        item->Enabled = enabled;
        item->Checked = checked;
    }
    if (ui::Button* button = ButtonOfAction(id)) {
        button->Enabled = enabled;
        button->Value = checked ? ui::tbrPressed : ui::tbrUnpressed;
    }
    // The find window follows its command even when the action has no menu item or button to
    // update.
    if (id == frame::kFindId) frmFind::instance().Applicable(enabled);
}

void frmMain::SetToolState(frame::ActionId id, bool enabled, bool checked) {
    if (ui::Tool* tool = ToolOfAction(id)) {
        // The checked mark is kept in the action table, not on the tool, and MenuIsChecked reads
        // it back from there.
        tool->Enabled = enabled;
        (*actionTables_->tools)[id].Checked = checked ? 1 : 0;
    }
    if (id == frame::kFindId) frmFind::instance().Applicable(enabled);
}

const std::string& frmMain::WhyDisabled(frame::ActionId id) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    // Unlike the other lookups by id, this one answers an id out of range with an empty text
    // instead of raising an error.
    return frame::IsActionId(id) ? whyDisabled_[static_cast<size_t>(id)] : none;
}

bool frmMain::MenuIsChecked(frame::ActionId id) {
    if (!frame::IsActionId(id)) rt::Raise(rt::errc::SubscriptOutOfRange);
    // The tool is tested first, so the table is not indexed when it is absent, and an action whose
    // tool is gone counts as unchecked.
    if (!ClassicMode()) return ToolOfAction(id) != nullptr && (*actionTables_->tools)[id].Checked == 1;
    ui::Menu* item = MenuItemOfAction(id);
    return item != nullptr && item->Checked.Raw();
}

// Every command a window sets is disabled; Help and About stay, and so do the
// frame's own Tools commands, which follow the session whichever window is active.
void frmMain::DisableAllMenus() {
    for (frame::ActionId id = 1; id <= frame::kActionCount; ++id) {
        if (id == 71 || id == 72) continue;
        // Passes the current mark back in, because SetMenuState writes both values and a plain
        // false would uncheck the item.
        SetMenuState(id, false, MenuIsChecked(id));
    }
    if (LoggedOn()) SetToolsMenus();
}

void frmMain::SetToolsMenus() {
    SetMenuState(frame::act::ToolsMenu, true, false);
    SetMenuState(frame::act::ToolsBrowserUrl, true, false);
    // Called with true, the command's own function supplies the enabled state; RunFrameCommand
    // calls the same function with false to carry the command out.
    SetMenuState(frame::act::ToolsImportLogData, ImportLogData(true), false);
    SetMenuState(frame::act::ToolsSetExportSchedule, SetExportSchedule(true), false);
}

void frmMain::UpdateMenus() {
    // An unloaded frame has no menus to update (touching its controls would load it again).
    if (!IsLoaded()) return;
    ScopedRepaintSuspension suspended(*this);
    // Everything starts disabled, so a branch below that returns early or sets nothing leaves its
    // commands off.
    DisableAllMenus();
    const bool loggedOn = LoggedOn();
    if (loggedOn) SetMenuState(frame::act::SystemMenu, core::CurrentUserHasRole("QORADSYS"), false);
    // With either policy view active the frame sets the commands itself. Otherwise they belong to
    // the active child, and without a loaded child they stay as DisableAllMenus left them.
    if (!navigateActive_ && !PolicyTreeActive) {
        // The active child window sets its own commands.
        ui::Form* active = ActiveForm();
        if (active == nullptr || !active->IsLoaded()) return;
        if (auto* child = dynamic_cast<frame::IChildWindow*>(active)) child->UpdateMenus();
        return;
    }
    namespace a = frame::act;
    SetMenuState(a::PolicyMenu, true, false);
    // This value stands while nobody is logged on. For a logged-on user the role test below sets
    // the command again.
    SetMenuState(a::PolicyNewPolicy, PolicyNew(true), false);
    if (loggedOn) {
        if (core::CurrentUserHasRole("QOREDPOL")) {
            SetMenuState(a::PolicyNewPolicy, PolicyNew(true), false);
            SetMenuState(a::PolicyDuplicate, PolicyDuplicate(true), false);
            SetMenuState(a::PolicyRename, PolicyRename(true), false);
            SetMenuState(a::PolicyExport, PolicyExport(true), false);
        } else {
            for (frame::ActionId id :
                 {a::PolicyNewPolicy, a::PolicyDuplicate, a::PolicyRename, a::PolicyExport})
                SetMenuState(id, false, false);
        }
        // Delete and commit hang on a role of their own, so a user may have these without the
        // editing commands, or the reverse.
        if (core::CurrentUserHasRole("QORDLPOL")) {
            SetMenuState(a::PolicyDelete, PolicyDelete(true), false);
            SetMenuState(a::PolicyCommit, PolicyCommit(true), false);
        } else {
            SetMenuState(a::PolicyDelete, false, false);
            SetMenuState(a::PolicyCommit, false, false);
        }
    }
    SetMenuState(a::PolicyViewAutoPolicy, true, false);
    SetMenuState(a::ViewRefresh, true, false);
}

// ---- command routing ----------------------------------------------------------------------

void frmMain::MenuClick(frame::ActionId id) {
    // An id is offered to the frame's commands, then the policy commands, then the navigate
    // refresh, and last to the listening windows. The first to take it ends the search, so the
    // order decides who handles an id that several could accept.
    guard_(
        "MenuClick",
        [&] {
            bool run = false;
            if (frame::IsFrameCommand(id)) {
                RunFrameCommand(id);
                run = true;
            }
            const bool classic = ClassicMode();
            if (run) {
                UpdateMenus();
                return;
            }
            // The layout chooses which flag counts: navigateActive_ in the classic one,
            // PolicyTreeActive in the other. The same choice is passed on, since the set of policy
            // commands depends on the layout too.
            if ((classic ? navigateActive_ : PolicyTreeActive) && frame::IsFramePolicyCommand(id, classic)) {
                RunFramePolicyCommand(id);
                run = true;
            }
            if (!run && navigateActive_ && id == frame::kNavigateRefreshId) {
                RefreshPoliciesNavigate();
                run = true;
            }
            // The windows that hear the event: the System Audit window, the windows
            // counted in, and any other window bound to the event while it is loaded
            // (the policy editors, the alert recipients and event source dialogs).
            if (!run &&
                (systemAuditIsLoaded_ || menuEventEnableCount_ >= 1 || MenuClickHandlers.HasReceivers())) {
                // This path returns without calling UpdateMenus, so the windows that handle the
                // event must refresh any menu state their command changes.
                int32_t actionId = id;
                MenuClickHandlers.Raise(actionId);
                return;
            }
            UpdateMenus();
        },
        [&] { CancelHourglass(); });
}

void frmMain::RunFrameCommand(frame::ActionId id) {
    switch (id) {
        case frame::act::AnalyzeOrdaneDB:
            AnalyzeOrdaneDB();
            break;
        case frame::act::ToolsBrowserUrl:
            DefineBrowserUrl();
            break;
        case frame::act::MailExcerptSettings: {
            // The result is not needed here. MailExcerptSettings tests the role itself and opens
            // nothing for a user who lacks it.
            bool allowed = false;
            MailExcerptSettings(false, false, allowed);
            break;
        }
        case frame::act::ToolsImportLogData:
            ImportLogData(false);
            break;
        case frame::act::ToolsSetExportSchedule:
            SetExportSchedule(false);
            break;
        case frame::act::HelpTopics:
            ShowHelpTopics();
            break;
        default:
            break;
    }
}

// The false arguments carry the command out; UpdateMenus passes true to most of these functions to
// learn whether the command should be enabled.
void frmMain::RunFramePolicyCommand(frame::ActionId id) {
    switch (id) {
        case frame::act::FileOpen:
            OpenNavigateNode(false);
            break;
        case frame::act::PolicyNewPolicy:
            PolicyNew(false);
            break;
        case frame::act::PolicyDuplicate:
            PolicyDuplicate(false);
            break;
        case frame::act::PolicyRename:
            PolicyRename(false);
            break;
        case frame::act::PolicyCommit:
            PolicyCommit(false);
            break;
        case frame::act::PolicyDelete:
            PolicyDelete(false);
            break;
        case frame::act::PolicyViewAutoPolicy:
            ViewAutomaticPolicy(false);
            break;
        case frame::act::PolicyExport:
            PolicyExport(false);
            break;
        default:
            break;
    }
}

void frmMain::AnalyzeOrdaneDB() {
    // Any answer other than Yes leaves the database alone.
    if (frame::Feedback(32, "", ui::vbYesNo, "Analyze OrdaneDB") != ui::vbYes) return;
    Hourglass("Analyzing OrdaneDB...");
    auto actions = core::App().AnalyzeOrdaneDB();
    // The busy state ends before the modal window opens, otherwise it would last until the user
    // closed that window.
    EndHourglass();
    frame::OpenModal<frame::IUpgradeWindow>(
        frame::wnd::Upgrade, [&](frame::IUpgradeWindow& upgrade) { upgrade.SetActions(actions); });
}

void frmMain::DefineBrowserUrl() { frame::OpenModal<ui::Form>(frame::wnd::GetUrl); }

void frmMain::ShowHelpTopics() {
    ui::CommonDialog& help = CommonDialogs[DialogHelp];
    help.HelpCommand = 15;
    help.ShowHelp();
}

// ---- main toolbar ------------------------------------------------------------------------

void frmMain::UpdateMainToolbar(const std::string& toolId, int32_t state) {
    // The windows that unload after the frame find no tools to set.
    if (!IsLoaded()) return;
    // A click that the state change raises is not taken for the user's.
    rt::ScopedFlag updating(updatingToolbar_);
    SSActiveToolBars->Tools(toolId).State = state;
    // Two tools also switch a part of the grouping policy view. State 1 passes true and any other
    // state passes false.
    if (toolId == "ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING")
        GroupingPolicyToolBarModified("Grouping", state == 1);
    else if (toolId == "ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES")
        GroupingPolicyToolBarModified("Rules", state == 1);
}

void frmMain::UpdateMainToolBarAccess() {
    if (!IsLoaded()) return;
    ui::Tools& tools = SSActiveToolBars->Tools;
    auto enable = [&](const char* id, bool on) { tools(id).Enabled = on; };
    // With no application object or no current user, logging on is the one main command left
    // enabled. The application is tested first because its user is read through it.
    if (!Application || !Application->CurrentUser()) {
        enable("ID_FILE_LOGON", true);
        for (const char* id :
             {"ID_FILE_LOGOFF", "ID_MAINAUDIT", "ID_MAINSYSTEM", "ID_MAINGEMDBS", "ID_MAINPOLICIES",
              "ID_MAINREALTIMEALERT", "ID_MAINUSERS", "ID_MAINEMAILEXCERPT", "ID_VIEW_MACHINEVIEW",
              "ID_VIEW_EVENTSOURCEVIEW", "ID_VIEW_DATABASEVIEW", "ID_VIEW_POLICYVIEW", "ID_VIEW_USERVIEW",
              "ID_VIEW_RTAVIEW", "ID_VIEW_MAILVIEW"})
            enable(id, false);
        return;
    }
    enable("ID_FILE_LOGON", false);
    for (const char* id : {"ID_FILE_LOGOFF", "ID_MAINAUDIT", "ID_MAINSYSTEM", "ID_MAINGEMDBS"})
        enable(id, true);
    // Either role opens the policies; UpdateMenus then decides command by command what the user
    // may do there.
    const bool editPolicies = core::CurrentUserHasRole("QOREDPOL");
    const bool deletePolicies = core::CurrentUserHasRole("QORDLPOL");
    enable("ID_MAINPOLICIES", editPolicies || deletePolicies);
    enable("ID_MAINREALTIMEALERT", core::CurrentUserHasRole("QORADAUD"));
    enable("ID_MAINUSERS", core::CurrentUserHasRole("QORUSRMN"));
    bool mail = false;
    // In check-only mode this just fills in the role's answer, without loading settings or opening
    // the window.
    MailExcerptSettings(true, false, mail);
    enable("ID_MAINEMAILEXCERPT", mail);
    // A view tool copies the state of its main tool, so the main tools must be set first. For a
    // user whose only role is QORUSRMN, ID_MAINUSERS is on and ID_VIEW_USERVIEW follows it, while
    // ID_VIEW_POLICYVIEW is off like ID_MAINPOLICIES.
    auto twin = [&](const char* id, const char* mainTool) { enable(id, tools(mainTool).Enabled()); };
    twin("ID_VIEW_MACHINEVIEW", "ID_MAINSYSTEM");
    twin("ID_VIEW_EVENTSOURCEVIEW", "ID_MAINAUDIT");
    twin("ID_VIEW_DATABASEVIEW", "ID_MAINGEMDBS");
    twin("ID_VIEW_POLICYVIEW", "ID_MAINPOLICIES");
    // This one has no main tool to copy; it depends on whether the explorer window is loaded.
    enable("ID_VIEW_POLICYEXPLORER", IsFormTypeLoaded(frame::wnd::PolicyExplorer));
    twin("ID_VIEW_USERVIEW", "ID_MAINUSERS");
    twin("ID_VIEW_RTAVIEW", "ID_MAINREALTIMEALERT");
    twin("ID_VIEW_MAILVIEW", "ID_MAINEMAILEXCERPT");
}

// ---- the mail settings window and focus ---------------------------------------------

void frmMain::MailExcerptSettings(bool checkOnly, bool restoring, bool& allowed) {
    // Set before any return, so the caller gets a valid answer in check-only mode and on refusal
    // as well.
    allowed = core::CurrentUserHasRole("QOREXRPT");
    if (checkOnly || !allowed) return;
    Hourglass("Loading Mail, Logon and Excerpt settings from Vorlane Server...");
    auto data = core::App().VexilData();
    auto window = frame::MakeWindow(frame::wnd::MailExcerpts);
    // Null when no window could be made and also when the window lacks the mail interface; both
    // end in the same message below.
    auto* mail = dynamic_cast<frame::IMailExcerptsWindow*>(window.get());
    if (mail) mail->SetVexilData(data);
    // Ends the busy state on both paths, so it is already over when the message that the window is
    // not available appears.
    EndHourglass();
    if (!mail) {
        frame::TellNotAvailable(frame::wnd::MailExcerpts);
        return;
    }
    ui::Form& form = mail->Window();
    ApplyWindowState(form, 6, restoring);
    // Paired with CompleteRedraw at the end; placing, showing and focusing the window all happen
    // between the two calls.
    mail->PrepareRedraw();
    // A window that is already visible is brought to the front instead of being shown again.
    if (form.Visible.Raw())
        form.ZOrder(0);
    else
        form.Show();
    // A window reopened by a restore does not ask for the focus; one the user opened does.
    if (!restoring) TrySetFocus(form);
    mail->CompleteRedraw();
}

// Taking the focus is a best effort: a failure is swallowed, so the caller's work goes on.
void frmMain::TrySetFocus(ui::Form& window) {
    rt::IgnoringFailure([&] {
        // A window that is not shown and enabled cannot take the focus.
        if (!window.IsLoaded() || !window.Visible.Raw() || !window.Enabled.Raw()) return;
        window.Show();
    });
}

void frmMain::RegisterPolicyClipboardFormat() {
    // The clipboard object must exist before the format can be registered, and its absence is
    // reported as an error rather than skipped.
    if (!gClipboard) rt::Raise(rt::errc::ObjectNotSet);
    gClipboardFormat = gClipboard->RegisterFormat(kPrivateClipboardFormatName);
}

void frmMain::SetMenuIcons() {
    clsMenuIcons icons;
    // The form and the image list are handed over first, as the loop gives just menu positions and
    // image numbers that refer to them.
    icons.Form(*this);
    icons.Imagelist(frmResources::instance().ImageListMenus);
    for (const auto& icon : frame::kMenuIcons)
        icons.SetMenuIcon(icon.MenuPosition, icon.ItemPosition, icon.Image);
}

// ---- the Window menu -----------------------------------------------------------------

void frmMain::RegisterNewMDI(const std::string& name, ui::Form& window) {
    rt::IgnoringFailure([&] {
        std::string key = "ID_WINDOW__" + name;
        // The name is the identity: a second window registered under the same name is ignored and
        // the first keeps its entry. A window named "Users" gets the key "ID_WINDOW__Users".
        if (registeredMDIs_.count(key)) return;
        registeredMDIs_[key] = window.shared_from_this();
        auto& tool = SSActiveToolBars->Tools.Add(key);
        tool.Caption = name;
        tool.Visible = true;
        // The menu refers to the tool by key, so the tool is added to the control's collection
        // before the menu entry.
        SSActiveToolBars->Tools("ID_mnuWINDOW").SubTools.Add(key);
    });
}

void frmMain::UnregisterMDI(const std::string& name) {
    rt::IgnoringFailure([&] {
        std::string key = "ID_WINDOW__" + name;
        if (!registeredMDIs_.count(key)) return;
        // Undoes the registration in reverse, taking the menu entry away before the tool it refers
        // to. A missing Window menu is tolerated, so the tool and the record are still removed.
        if (auto* menu = SSActiveToolBars->Tools.Find("ID_mnuWINDOW")) menu->SubTools.Remove(key);
        SSActiveToolBars->Tools.Remove(key);
        registeredMDIs_.erase(key);
    });
}

bool frmMain::IsRegisteredMDI(const std::string& name) const {
    // Builds the key the same way as the two functions above; the prefix has to stay identical in
    // all three.
    return registeredMDIs_.count("ID_WINDOW__" + name) != 0;
}
