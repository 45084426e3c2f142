// The policy editor's menu and tool states and the dispatch of the frame's
// commands while the window is active.
#include "core/BusyStack.h"
#include "core/frmFind.h"
#include "frame/frmMain.h"
#include "policies/frmMDIGroupingPolicy.h"

namespace {

// The frame's action ids the window sets or runs.
namespace id {
constexpr frame::ActionId EditMenu = 2, Undo = 3, Redo = 4, Find = 5, FindNext = 6, Cut = 7, Copy = 8,
                          Move = 9, Paste = 10, Delete = 11, ViewGrouping = 31, ViewPolicy = 32,
                          ViewHiddenRules = 33, GroupingMenu = 35, PolicyMenu = 36, NewGroupDefSet = 38,
                          NewPlatform = 39, ImportGroupDefSet = 40, Open = 41, Save = 42, CloseGrouping = 43,
                          Rename = 45, DeletePolicyItem = 47, NewGroup = 50, NewCondition = 51,
                          NewRequirement = 52, RenameGroup = 53, EditSignificance = 54, CheckReferences = 55,
                          RulesMenu = 56, NewRule = 57, EditRule = 58, Hidden = 59, ImportPolicyRules = 60;
}  // namespace id

}  // namespace

void frmMDIGroupingPolicy::UpdateMenus() {
    if (!activated_ || unloading_ || !IsLoaded()) return;
    frmMain* frame = Frame();
    if (!frame) return;
    guard_(
        "UpdateMenus",
        [&] {
            frame->DisableAllMenus();
            DisableWindowTools();
            auto set = [&](frame::ActionId action, bool enabled, bool checked = false) {
                frame->SetMenuState(action, enabled, checked);
            };
            auto tool = [&](const char* toolId, bool enabled) {
                if (ui::Tool* t = SSActiveToolBars->Tools.Find(toolId)) t->Enabled = enabled;
            };
            ui::Control* active = ActiveControl();
            if (active == &TreeViews[TreePolicy]) {
                set(id::EditMenu, true);
                set(id::Copy, CmdCopy(true));
                set(id::Move, CmdMove(true));
                set(id::Paste, CmdPaste(true));
                set(id::Delete, CmdDeletePolicyItem(true));
                set(id::PolicyMenu, true);
                set(id::NewGroupDefSet, CmdNewGroupDefSet(true));
                set(id::NewPlatform, CmdNewPlatform(true));
                set(id::ImportGroupDefSet, CmdImportGroupDefSet(true));
                set(id::Open, CmdOpenGroupDefSet(true));
                set(id::Rename, CmdRename(true));
                set(id::DeletePolicyItem, CmdDeletePolicyItem(true));
                return;
            }
            const bool grouping = active == &TreeViews[TreeGrouping];
            const bool rules =
                active == &ListViews[ListPolicyRules] || active == &ListViews[ListAttentionRules];
            if (!grouping && !rules) return;
            clsUndo* undo = GetActiveUndo();
            // The rule lists ask copy, paste and delete once, first.
            bool copy = false, paste = false, remove = false;
            if (rules) {
                copy = CmdCopy(true);
                paste = CmdPaste(true);
                remove = CmdDelete(true);
            }
            set(id::EditMenu, true);
            set(id::Undo, undo && undo->CanUndo());
            set(id::Redo, undo && undo->CanRedo());
            set(id::Find, true);
            set(id::FindNext, CmdFindNext(true));
            if (grouping) {
                set(id::Cut, CmdDelete(true) && CmdCopy(true));
                set(id::Copy, CmdCopy(true));
                set(id::Paste, CmdPaste(true));
                set(id::Delete, CmdDelete(true));
            } else {
                set(id::Cut, remove && copy);
                set(id::Copy, copy);
                set(id::Paste, paste);
                set(id::Delete, remove);
            }
            const bool canView = CanViewPolicy();
            set(id::ViewGrouping, canView, ViewGrouping());
            set(id::ViewPolicy, canView, ViewPolicy());
            set(id::ViewHiddenRules, canView, ViewHiddenRules() && canView);
            set(id::PolicyMenu, true);
            set(id::Save, CmdSave(true));
            if (grouping) {
                set(id::GroupingMenu, CurrentGroupDefSet() != nullptr);
                set(id::NewGroup, CmdNewGroup(true));
                set(id::NewCondition, CmdNewCondition(true));
                set(id::NewRequirement, CmdNewRequirement(true));
                set(id::RenameGroup, CmdRenameGroup(true));
                set(id::CloseGrouping, CmdCloseGrouping(true));
                set(id::EditSignificance, CmdEditSignificance(true));
                set(id::CheckReferences, CmdCheckReferences(true));
                tool("ID_GROUPING_NEWGROUP", CmdNewGroup(true));
                tool("ID_GROUPING_NEWCONDITION", CmdNewCondition(true));
                tool("ID_GROUPING_NEWREQUIREMENT", CmdNewRequirement(true));
                return;
            }
            // The Rules items only while the user may edit the rules.
            if (!CmdNewRule(true, false)) return;
            bool hidden = false;
            const bool toggle = CmdToggleHidden(hidden, true);
            set(id::RulesMenu, true);
            set(id::NewRule, CmdNewRule(true, false));
            set(id::EditRule, CmdEditRule(true, -1, false));
            set(id::Hidden, toggle, hidden);
            set(id::ImportPolicyRules, CmdImportPolicyRules(true));
            tool("ID_RULES_NEWRULE", CmdNewRule(true, false));
            tool("ID_RULES_HIDDEN", toggle);
        },
        [] { core::CancelHourglass(); });
}

// Bound at each activation: the frame's commands reach the active editor only.
void frmMDIGroupingPolicy::Main_MenuClick(int32_t& actionId) {
    guard_(
        "Main_MenuClick",
        [&] {
            bool hidden = false;
            switch (actionId) {
                case id::Undo:
                    if (clsUndo* undo = GetActiveUndo()) undo->Undo();
                    break;
                case id::Redo:
                    if (clsUndo* undo = GetActiveUndo()) undo->Redo();
                    break;
                case id::Find:
                    frmFind::instance().Show(ui::vbModeless, Frame());
                    break;
                case id::FindNext:
                    CmdFindNext(false);
                    break;
                case id::Cut:
                    if (CmdCopy(false)) CmdDelete(false);
                    break;
                case id::Copy:
                    CmdCopy(false);
                    break;
                case id::Move:
                    CmdMove(false);
                    break;
                case id::Paste:
                    CmdPaste(false);
                    break;
                case id::Delete:
                    CmdDelete(false);
                    break;
                case id::ViewGrouping:
                    SetViewGrouping(!ViewGrouping());
                    break;
                case id::ViewPolicy:
                    SetViewPolicy(!ViewPolicy());
                    break;
                case id::ViewHiddenRules:
                    SetViewHiddenRules(!ViewHiddenRules());
                    break;
                case id::NewGroupDefSet:
                    CmdNewGroupDefSet(false);
                    break;
                case id::NewPlatform:
                    CmdNewPlatform(false);
                    break;
                case id::ImportGroupDefSet:
                    CmdImportGroupDefSet(false);
                    break;
                case id::Open:
                    CmdOpenGroupDefSet(false);
                    break;
                case id::Save:
                    CmdSave(false);
                    break;
                case id::CloseGrouping:
                    CmdCloseGrouping(false);
                    break;
                case id::Rename:
                    CmdRename(false);
                    break;
                case id::DeletePolicyItem:
                    CmdDeletePolicyItem(false);
                    break;
                case id::NewGroup:
                    CmdNewGroup(false);
                    break;
                case id::NewCondition:
                    CmdNewCondition(false);
                    break;
                case id::NewRequirement:
                    CmdNewRequirement(false);
                    break;
                case id::RenameGroup:
                    CmdRenameGroup(false);
                    break;
                case id::EditSignificance:
                    CmdEditSignificance(false);
                    break;
                case id::CheckReferences:
                    CmdCheckReferences(false);
                    break;
                case id::NewRule:
                    CmdNewRule(false, true);
                    break;
                case id::EditRule:
                    CmdEditRule(false, -1, false);
                    break;
                case id::Hidden:
                    CmdToggleHidden(hidden, false);
                    break;
                case id::ImportPolicyRules:
                    CmdImportPolicyRules(false);
                    break;
                default:
                    break;
            }
            // Every id, known or not; a failure above skips it.
            UpdateMenus();
        },
        [] { core::CancelHourglass(); });
}

clsUndo* frmMDIGroupingPolicy::GetActiveUndo() {
    ui::Control* active = ActiveControl();
    std::unique_ptr<clsUndo>* stack = active == &TreeViews[TreeGrouping]         ? &GroupingUndo
                                      : active == &ListViews[ListPolicyRules]    ? &PolicyRulesUndo
                                      : active == &ListViews[ListAttentionRules] ? &AttentionRulesUndo
                                                                                 : nullptr;
    if (!stack) return nullptr;
    if (!*stack) *stack = std::make_unique<clsUndo>();
    return stack->get();
}

// ---- focus and clicks ---------------------------------------------------------------------

void frmMDIGroupingPolicy::TreeViews_GotFocus(int Index) {
    guard_("TreeViews_GotFocus", [&] {
        SetTreeHelpContext(Index, nullptr);
        UpdateMenus();
    });
}

void frmMDIGroupingPolicy::TreeViews_NodeClick(int Index, ui::Node& node) {
    guard_("TreeViews_NodeClick", [&] {
        SetTreeHelpContext(Index, &node);
        UpdateMenus();
    });
}

void frmMDIGroupingPolicy::ListViews_GotFocus(int) {
    guard_("ListViews_GotFocus", [&] { UpdateMenus(); });
}

void frmMDIGroupingPolicy::ListViews_ItemClick(int, ui::ListItem&) {
    guard_("ListViews_ItemClick", [&] { UpdateMenus(); });
}
