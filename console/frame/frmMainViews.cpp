// Opening the frame's child windows and its own dialogs, the count of open
// policy editors and the suspension of the toolbar's repainting.
#include "contracts/Alerts.h"
#include "contracts/Audit.h"
#include "contracts/EventSources.h"
#include "contracts/Policies.h"
#include "contracts/Schedules.h"
#include "contracts/Users.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Policy.h"
#include "frame/FrameServices.h"
#include "frame/frmMain.h"

using PublicsVrdgui::Application;
using vrdeng50::clsPolicy;

namespace {

// The View tool that GroupingPolicyOpen enables and GroupingPolicyClose disables.
constexpr const char* kGroupingPolicyToolbarsTool = "ID_VIEW_TOOLBARS_mnuGROUPINGPOLICY";

// Message 51, "Insufficient rights (...).".
constexpr int32_t kInsufficientRights = 51;
// Passed to frame::Feedback with message 51: kAuditRole when QORADAUD is missing, kUsersRole when
// QORUSRMN is.
constexpr const char* kAuditRole = "((par) Audit role)";
constexpr const char* kUsersRole = "((par) Administer Vorlane users role)";

// IsLoaded is tested first, so Visible is read only of a loaded window.
bool IsShown(ui::Form& window) { return window.IsLoaded() && window.Visible.Raw(); }

// The window made for a kind, or nullptr (the user told) while it is not in this build.
template <class I>
std::pair<std::shared_ptr<ui::Form>, I*> WindowOf(frame::WindowName className) {
    auto window = frame::MakeWindow(className);
    auto* typed = dynamic_cast<I*>(window.get());
    if (!typed) {
        frame::TellNotAvailable(className);
        return {nullptr, nullptr};
    }
    // The raw pointer points into the object the shared_ptr holds, so callers keep both halves of
    // the pair while they use it.
    return {window, typed};
}

}  // namespace

// ---- the policy editors --------------------------------------------------------------

void frmMain::GroupingPolicyOpen() {
    // Only the first editor enables the tool. Open, open, close, close takes the count through 1,
    // 2, 1, 0: the tool is enabled at the first step and disabled at the last. A negative count is
    // brought back to 0 before it is raised.
    if (openGroupingPolicyCount_ <= 0) {
        openGroupingPolicyCount_ = 0;
        if (auto* t = SSActiveToolBars->Tools.Find(kGroupingPolicyToolbarsTool)) t->Enabled = true;
    }
    ++openGroupingPolicyCount_;
}

void frmMain::GroupingPolicyClose() {
    // An unmatched close leaves the count at 0 and the tool as it is.
    if (openGroupingPolicyCount_ <= 0) {
        openGroupingPolicyCount_ = 0;
        return;
    }
    if (--openGroupingPolicyCount_ == 0) {
        if (auto* t = SSActiveToolBars->Tools.Find(kGroupingPolicyToolbarsTool)) t->Enabled = false;
    }
}

// Passed to each loaded policy editor, not just the active one, so that they all follow the same
// toolbar setting.
void frmMain::GroupingPolicyToolBarModified(const std::string& toolbarName, bool visible) {
    for (auto* w : frame::LoadedWindows<frame::IGroupingPolicyWindow>())
        w->GroupingPolicyToolBarModified(toolbarName, visible);
}

// Policies are compared by object, not by name or content: an editor is found only if it holds the
// very clsPolicy that was passed. The window name is checked too, since the interface alone does
// not tell which window it is.
frame::IGroupingPolicyWindow* frmMain::GetGroupingPolicy(const std::shared_ptr<clsPolicy>& policy) {
    if (!policy) return nullptr;
    for (auto* w : frame::LoadedWindows<frame::IGroupingPolicyWindow>())
        if (w->Window().Name() == frame::wnd::GroupingPolicy && w->Policy() == policy) return w;
    return nullptr;
}

// Keeps one editor per policy object: an editor already loaded for it is shown and focused, and
// only otherwise is a window made. A null policy matches no editor and so goes on to a new window.
void frmMain::OpenPolicyEditor(const std::shared_ptr<clsPolicy>& policy) {
    if (auto* w = GetGroupingPolicy(policy)) {
        w->Window().Show();
        TrySetFocus(w->Window());
        return;
    }
    auto [window, editor] = WindowOf<frame::IGroupingPolicyWindow>(frame::wnd::GroupingPolicy);
    if (!editor) return;
    // The policy is set before Show, so the editor already has it when it appears.
    editor->SetPolicy(policy);
    window->Show();
}

void frmMain::OpenGroupingPolicy(const std::shared_ptr<clsPolicy>& policy) { OpenPolicyEditor(policy); }

// ---- repainting ---------------------------------------------------------------------------

void frmMain::SuspendRepaint() {
    // Suspensions nest. Only the first turns Redraw off, and the count says how many ResumeRepaint
    // calls are needed to turn it on again: after two suspensions and one resume it is 1 and the
    // toolbar still does not repaint.
    if (repaintSuspendCount_ <= 0) {
        repaintSuspendCount_ = 0;
        SSActiveToolBars->Redraw = false;
    }
    ++repaintSuspendCount_;
}

void frmMain::ResumeRepaint() {
    // A resume without a suspension leaves the count at 0 and just sets Redraw to true once more.
    if (repaintSuspendCount_ > 0) --repaintSuspendCount_;
    if (repaintSuspendCount_ < 1) SSActiveToolBars->Redraw = true;
}

// ---- bringing the child windows forward -------------------------------------------------

frame::IChildWindow* frmMain::OpenChildWindow(frame::WindowName className, int32_t index, bool force) {
    // The steps shared by the child windows: make or fetch, place, show, focus. On nullptr the
    // user has already been told by WindowOf, and PrepareRedraw has not been called, so no
    // CompleteRedraw is owed.
    auto [window, child] = WindowOf<frame::IChildWindow>(className);
    if (!child) return nullptr;
    // Placed before it is shown or refreshed, so a window that was hidden first appears with its
    // state applied.
    ApplyWindowState(*window, index, force);
    child->PrepareRedraw();
    if (IsShown(*window))
        window->Refresh();
    else
        window->Show();
    TrySetFocus(*window);
    child->CompleteRedraw();
    // The pointer does not own the window; OpenViewByToolId uses it only to see whether the window
    // opened.
    return child;
}

// Maps a tool's ID to the view it opens; each view answers to two IDs, an ID_MAIN one and an
// ID_VIEW one. The result is true only if a view was opened, so a missing role, an unavailable
// window and an unknown ID all give false.
bool frmMain::OpenViewByToolId(ui::Tool& tool, bool checkOnly, bool force) {
    if (!LoggedOn()) return false;
    const std::string id = tool.ID();
    ui::ToolBarManager& bars = SSActiveToolBars;
    bool opened = false;
    // The policy, alert, user and mail branches open their window only when this holds, so neither
    // a mere check nor a toolbar update in progress opens one.
    bool idle = !checkOnly && !updatingToolbar_;

    if (id == "ID_MAINSYSTEM" || id == "ID_VIEW_MACHINEVIEW") {
        opened = OpenSystemAuditView(0, false, force);
    } else if (id == "ID_MAINAUDIT" || id == "ID_VIEW_EVENTSOURCEVIEW") {
        opened = OpenSystemAuditView(1, false, force);
    } else if (id == "ID_MAINGEMDBS" || id == "ID_VIEW_DATABASEVIEW") {
        opened = OpenSystemAuditView(2, false, force);
    } else if (id == "ID_MAINPOLICIES" || id == "ID_VIEW_POLICYVIEW") {
        if (idle) {
            // The same sequence as in OpenChildWindow, except that the explorer's own View tool is
            // set to state 1 before the window is shown.
            auto [window, explorer] = WindowOf<frame::IPolicyExplorerWindow>(frame::wnd::PolicyExplorer);
            if (explorer) {
                ApplyWindowState(*window, 2, force);
                bars.Tools("ID_VIEW_POLICYEXPLORER").State = 1;
                explorer->PrepareRedraw();
                if (IsShown(*window))
                    window->Refresh();
                else
                    window->Show();
                TrySetFocus(*window);
                explorer->CompleteRedraw();
                bars.Tools("ID_WINDOW_POLICYEXPLORER").Visible = true;
                UpdateMainToolbar("ID_MAINPOLICIES", 1);
                UpdateMainToolbar("ID_VIEW_POLICYVIEW", 1);
                opened = true;
            }
        }
    } else if (id == "ID_MAINREALTIMEALERT" || id == "ID_VIEW_RTAVIEW") {
        // The role is tested before idle, so a refusal is told even while updatingToolbar_ is set.
        // A check-only call stays silent.
        if (!UserHasRole("QORADAUD")) {
            if (!checkOnly) frame::Feedback(kInsufficientRights, kAuditRole, 0);
        } else if (idle && OpenChildWindow(frame::wnd::RealTimeAlert, 5, false)) {
            // Never placed at its saved position: it opens as ApplyWindowState allows.
            UpdateMainToolbar("ID_MAINREALTIMEALERT", 1);
            UpdateMainToolbar("ID_VIEW_RTAVIEW", 1);
            bars.Tools("ID_WINDOW_REALTIMEALERTMAINTENANCE").Visible = true;
            opened = true;
        }
    } else if (id == "ID_MAINUSERS" || id == "ID_VIEW_USERVIEW") {
        if (!UserHasRole("QORUSRMN")) {
            if (!checkOnly) frame::Feedback(kInsufficientRights, kUsersRole, 0);
        } else if (idle && OpenChildWindow(frame::wnd::UserManagement, 4, force)) {
            UpdateMainToolbar("ID_MAINUSERS", 1);
            UpdateMainToolbar("ID_VIEW_USERVIEW", 1);
            bars.Tools("ID_WINDOW_USERMANAGEMENT").Visible = true;
            opened = true;
        }
    } else if (id == "ID_MAINEMAILEXCERPT" || id == "ID_VIEW_MAILVIEW") {
        if (idle) {
            // Stays false unless MailExcerptSettings sets it, and only then are the mail tools
            // marked and the view counted as opened.
            bool allowed = false;
            MailExcerptSettings(false, force, allowed);
            if (allowed) {
                bars.Tools("ID_WINDOW_EMAILEXCERPT").Visible = true;
                UpdateMainToolbar("ID_MAINEMAILEXCERPT", 1);
                UpdateMainToolbar("ID_VIEW_MAILVIEW", 1);
                opened = true;
            }
        }
    }
    // LoggedOn held on entry, so this second test matters only if that changed while a view was
    // opening. The menus are also updated after a refusal or an unknown ID.
    if (LoggedOn()) UpdateMenus();
    return opened;
}

// One window serves three views: 0 for machines, 1 for event sources, 2 for databases. Returns
// false without touching the window for a check, during a toolbar update, or when the window
// cannot be made.
bool frmMain::OpenSystemAuditView(int32_t view, bool checkOnly, bool force) {
    if (checkOnly || updatingToolbar_) return false;
    auto [window, audit] = WindowOf<frame::IAuditViewState>(frame::wnd::AuditSystem);
    if (!audit) return false;
    ui::ToolBarManager& bars = SSActiveToolBars;
    // Read once, before anything changes, because it decides both whether settings are stored now
    // and whether the window is refreshed or shown below.
    bool visible = IsShown(*window);
    // The sort and place of the view being left.
    if (visible) StoreGridViewSettings();
    // Each view has two tools, and all six are set so that exactly one pair is on. For view 1,
    // ID_MAINAUDIT and ID_VIEW_EVENTSOURCEVIEW are on and the other four off.
    UpdateMainToolbar("ID_MAINSYSTEM", Bool2State(view == 0));
    UpdateMainToolbar("ID_VIEW_MACHINEVIEW", Bool2State(view == 0));
    UpdateMainToolbar("ID_MAINAUDIT", Bool2State(view == 1));
    UpdateMainToolbar("ID_VIEW_EVENTSOURCEVIEW", Bool2State(view == 1));
    UpdateMainToolbar("ID_MAINGEMDBS", Bool2State(view == 2));
    UpdateMainToolbar("ID_VIEW_DATABASEVIEW", Bool2State(view == 2));
    ApplyWindowState(*window, 1, force);
    // The order matters: the settings of the old view were stored above while it was still set,
    // and the load comes after the switch to the new one.
    audit->SetView(view);
    LoadGridViewSettings();
    if (visible) {
        window->Refresh();
    } else {
        // Set before Show, so that code run while the window is being shown already finds it true.
        systemAuditIsLoaded_ = true;
        window->Show();
    }
    audit->ResizeControls();
    TrySetFocus(*window);
    // The Window menu entries follow the view, so only the one for the current view is visible.
    bars.Tools("ID_WINDOW_MACHINES").Visible = view == 0;
    bars.Tools("ID_WINDOW_EVENTSOURCES").Visible = view == 1;
    bars.Tools("ID_WINDOW_DATABASES").Visible = view == 2;
    bars.Tools("ID_VIEW_TOOLBARS_mnuSYSTEMAUDIT").Enabled = true;
    return true;
}

// Answers whether the selected node can be opened, and opens it unless checkOnly is set. True
// means that the command applies to the node, not that a window appeared: it is also returned when
// the window is unavailable and the user has been told. With the navigation tree active the policy
// tree is not looked at.
bool frmMain::OpenNavigateNode(bool checkOnly) {
    if (navigateActive_) {
        clsTreeEx& tree = NavigateTreeEx();
        // A selected object decides alone: a clsPolicy opens its editor and any other class gives
        // false, without a look at the node's tag.
        if (rt::ObjectPtr object = tree.SelectedObject()) {
            if (object->ClassName() != "clsPolicy") return false;
            if (!checkOnly) OpenPolicyEditor(std::dynamic_pointer_cast<clsPolicy>(object));
            return true;
        }
        ui::Node* node = tree.Tree()->SelectedItem.Raw().get();
        if (!node) return false;
        const rt::Variant& tagValue = node->Tag.Raw();
        // A tag that is not a string is read as empty, matches none of the tags below and ends in
        // false.
        std::string tag = tagValue.IsString() ? tagValue.ToString() : std::string();
        if (tag == "S" || tag == "E" || tag == "A") {
            if (checkOnly) return true;
            // Checked before the loop below, so that an open audit window is not unloaded when no
            // new one could replace it.
            if (!frame::IsWindowAvailable(frame::wnd::AuditSystem)) {
                frame::TellNotAvailable(frame::wnd::AuditSystem);
                return true;
            }
            // The window is opened anew in the view of the node.
            for (auto* w : frame::LoadedWindows<frame::IAuditViewState>()) w->Window().Unload();
            auto [window, audit] = WindowOf<frame::IAuditViewState>(frame::wnd::AuditSystem);
            if (!audit) return true;
            // "S" gives view 0, "E" view 1 and "A" view 2, the same numbers as in
            // OpenSystemAuditView.
            audit->SetView(tag == "S" ? 0 : tag == "E" ? 1 : 2);
            // Set after the old window's unload, which clears it.
            systemAuditIsLoaded_ = true;
            window->Show();
            TrySetFocus(*window);
            return true;
        }
        if (tag == "R") {
            // Unlike the tags above, "R" and "UR" need a role, and without it even a check-only
            // call answers false, though silently.
            if (!UserHasRole("QORADAUD")) {
                if (!checkOnly) frame::Feedback(kInsufficientRights, kAuditRole, ui::vbCritical);
                return false;
            }
            if (checkOnly) return true;
            if (auto [window, alerts] = WindowOf<frame::IRealTimeAlertWindow>(frame::wnd::RealTimeAlert);
                alerts)
                window->Show();
            return true;
        }
        if (tag == "UR") {
            if (!UserHasRole("QORUSRMN")) {
                if (!checkOnly) frame::Feedback(kInsufficientRights, kUsersRole, 0);
                return false;
            }
            if (checkOnly) return true;
            if (auto [window, users] = WindowOf<frame::IUserManagementWindow>(frame::wnd::UserManagement);
                users) {
                window->Show();
                TrySetFocus(*window);
            }
            return true;
        }
        return false;
    }
    // Reached only when the navigation tree is not active, since each path of the branch above
    // returns. Here only a selected clsPolicy can be opened.
    if (PolicyTreeActive) {
        rt::ObjectPtr object = PolicyTreeEx().SelectedObject();
        if (!object || object->ClassName() != "clsPolicy") return false;
        if (!checkOnly) OpenPolicyEditor(std::dynamic_pointer_cast<clsPolicy>(object));
        return true;
    }
    return false;
}

// ---- the Tools commands of the frame ----------------------------------------------------

bool frmMain::SetExportSchedule(bool checkOnly) {
    // The answer depends on the role alone, whatever the user does in the modal dialog. A refusal
    // shows no message; the caller learns it from the result.
    bool allowed = UserHasRole("QORADAUD");
    if (allowed && !checkOnly) frame::OpenModal<ui::Form>(frame::wnd::ExportSchedule, {}, this);
    return allowed;
}

// Follows the same rule as SetExportSchedule, so a check-only call can be used to decide whether
// the command is offered.
bool frmMain::ImportLogData(bool checkOnly) {
    bool allowed = UserHasRole("QORADAUD");
    if (allowed && !checkOnly) frame::OpenModal<ui::Form>(frame::wnd::ImportLogs);
    return allowed;
}
