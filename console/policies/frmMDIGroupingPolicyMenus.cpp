// The policy editor's menu and tool states and the dispatch of the frame's
// commands while the window is active.
#include "core/BusyStack.h"
#include "core/frmFind.h"
#include "frame/frmMain.h"
#include "policies/frmMDIGroupingPolicy.h"

namespace {
namespace act = frame::act;
}  // namespace

// Keeps the frame's menus and the window's tools in line with the focused pane, and runs the
// frame's commands by their id. UpdateMenus switches everything off and then asks the command
// methods, with checkOnly set, which of them apply; Main_MenuClick calls the same methods with it
// clear and refreshes the states afterwards. The focus and click handlers ask for the same
// refresh. The active control steers both directions: it selects the block of menu items to enable
// and, through GetActiveUndo, the stack that Undo and Redo work on.
void frmMDIGroupingPolicy::UpdateMenus() {
    if (!activated_ || unloading_ || !IsLoaded()) return;
    frmMain* frame = Frame();
    if (!frame) return;
    guard_(
        "UpdateMenus",
        [&] {
            // Everything starts disabled, so each early return below leaves the items it did not
            // reach switched off. A new item needs a line only in the blocks where it can apply.
            frame->DisableAllMenus();
            DisableWindowTools();
            auto set = [&](frame::ActionId action, bool enabled, bool checked = false) {
                frame->SetMenuState(action, enabled, checked);
            };
            auto tool = [&](const char* toolId, bool enabled) {
                // A tool id the toolbar does not know is passed over.
                if (ui::Tool* t = SSActiveToolBars->Tools.Find(toolId)) t->Enabled = enabled;
            };
            ui::Control* active = ActiveControl();
            // The policy tree has its own items and no undo stack, so this block sets neither Undo
            // nor Redo and ends here.
            if (active == &TreeViews[TreePolicy]) {
                set(act::EditMenu, true);
                set(act::EditCopy, CmdCopy(true));
                set(act::EditMove, CmdMove(true));
                set(act::EditPaste, CmdPaste(true));
                set(act::EditDelete, CmdDeletePolicyItem(true));
                set(act::PolicyMenu, true);
                set(act::PolicyNewGroupDefSet, CmdNewGroupDefSet(true));
                set(act::PolicyNewPlatform, CmdNewPlatform(true));
                set(act::PolicyImportGroupDefinitionSet, CmdImportGroupDefSet(true));
                set(act::PolicyOpen, CmdOpenGroupDefSet(true));
                set(act::PolicyRename, CmdRename(true));
                set(act::PolicyDelete, CmdDeletePolicyItem(true));
                return;
            }
            const bool grouping = active == &TreeViews[TreeGrouping];
            const bool rules =
                active == &ListViews[ListPolicyRules] || active == &ListViews[ListAttentionRules];
            // With the focus on any other control the menus stay disabled.
            if (!grouping && !rules) return;
            clsUndo* undo = GetActiveUndo();
            // The rule lists ask copy, paste and delete once, first.
            bool copy = false, paste = false, remove = false;
            if (rules) {
                copy = CmdCopy(true);
                paste = CmdPaste(true);
                remove = CmdDelete(true);
            }
            set(act::EditMenu, true);
            set(act::EditUndo, undo && undo->CanUndo());
            set(act::EditRedo, undo && undo->CanRedo());
            set(act::EditFind, true);
            set(act::EditFindNext, CmdFindNext(true));
            // Cut needs both answers, because the command copies and then deletes.
            if (grouping) {
                set(act::EditCut, CmdDelete(true) && CmdCopy(true));
                set(act::EditCopy, CmdCopy(true));
                set(act::EditPaste, CmdPaste(true));
                set(act::EditDelete, CmdDelete(true));
            } else {
                set(act::EditCut, remove && copy);
                set(act::EditCopy, copy);
                set(act::EditPaste, paste);
                set(act::EditDelete, remove);
            }
            // The three view items share one condition. The tick on the hidden rules also depends
            // on it, so that item never shows ticked while it is disabled.
            const bool canView = CanViewPolicy();
            set(act::ViewGrouping, canView, ViewGrouping());
            set(act::ViewPolicy, canView, ViewPolicy());
            set(act::ViewHiddenRules, canView, ViewHiddenRules() && canView);
            set(act::PolicyMenu, true);
            set(act::PolicySave, CmdSave(true));
            // The grouping commands answer by the type of the selected object: with a group
            // selected, a new condition applies but a new requirement does not, as that needs a
            // condition.
            if (grouping) {
                set(act::GroupingMenu, CurrentGroupDefSet() != nullptr);
                set(act::GroupingNewGroup, CmdNewGroup(true));
                set(act::GroupingNewCondition, CmdNewCondition(true));
                set(act::GroupingNewRequirement, CmdNewRequirement(true));
                set(act::GroupingRenameGroup, CmdRenameGroup(true));
                set(act::PolicyClose, CmdCloseGrouping(true));
                set(act::GroupingEditSignificance, CmdEditSignificance(true));
                set(act::GroupingCheckReferences, CmdCheckReferences(true));
                // The toolbar buttons repeat the answers of the menu items of the same commands,
                // so a change to one belongs in the other too.
                tool("ID_GROUPING_NEWGROUP", CmdNewGroup(true));
                tool("ID_GROUPING_NEWCONDITION", CmdNewCondition(true));
                tool("ID_GROUPING_NEWREQUIREMENT", CmdNewRequirement(true));
                return;
            }
            // The Rules items only while the user may edit the rules.
            if (!CmdNewRule(true, false)) return;
            // Must start as false: CmdToggleHidden writes it only when a rule is selected, and
            // without one the item then shows no tick.
            bool hidden = false;
            // Asked once, as the answer and the hidden mark serve both the menu item and the tool.
            const bool toggle = CmdToggleHidden(hidden, true);
            set(act::RulesMenu, true);
            set(act::RulesNewRule, CmdNewRule(true, false));
            set(act::RulesEdit, CmdEditRule(true, -1, false));
            set(act::RulesHidden, toggle, hidden);
            set(act::RulesImport, CmdImportPolicyRules(true));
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
            // CmdToggleHidden needs a variable to write to; its value is not used in this method.
            bool hidden = false;
            switch (actionId) {
                case act::EditUndo:
                    // There is no stack when the focus is outside the grouping tree and the rule
                    // lists, and the command then does nothing.
                    if (clsUndo* undo = GetActiveUndo()) undo->Undo();
                    break;
                case act::EditRedo:
                    if (clsUndo* undo = GetActiveUndo()) undo->Redo();
                    break;
                case act::EditFind:
                    frmFind::instance().Show(ui::vbModeless, Frame());
                    break;
                case act::EditFindNext:
                    CmdFindNext(false);
                    break;
                case act::EditCut:
                    // The copy comes first and the delete depends on it, so an item that could not
                    // be copied is not removed.
                    if (CmdCopy(false)) CmdDelete(false);
                    break;
                case act::EditCopy:
                    CmdCopy(false);
                    break;
                case act::EditMove:
                    CmdMove(false);
                    break;
                case act::EditPaste:
                    CmdPaste(false);
                    break;
                case act::EditDelete:
                    // CmdDelete chooses by focus and passes on to CmdDeletePolicyItem when the
                    // policy tree is active.
                    CmdDelete(false);
                    break;
                case act::ViewGrouping:
                    // The view commands are switches: each sets the opposite of the current state.
                    SetViewGrouping(!ViewGrouping());
                    break;
                case act::ViewPolicy:
                    SetViewPolicy(!ViewPolicy());
                    break;
                case act::ViewHiddenRules:
                    SetViewHiddenRules(!ViewHiddenRules());
                    break;
                case act::PolicyNewGroupDefSet:
                    CmdNewGroupDefSet(false);
                    break;
                case act::PolicyNewPlatform:
                    CmdNewPlatform(false);
                    break;
                case act::PolicyImportGroupDefinitionSet:
                    CmdImportGroupDefSet(false);
                    break;
                case act::PolicyOpen:
                    CmdOpenGroupDefSet(false);
                    break;
                case act::PolicySave:
                    CmdSave(false);
                    break;
                case act::PolicyClose:
                    CmdCloseGrouping(false);
                    break;
                case act::PolicyRename:
                    CmdRename(false);
                    break;
                case act::PolicyDelete:
                    // Goes straight to the policy tree's delete, without the choice by focus that
                    // EditDelete makes.
                    CmdDeletePolicyItem(false);
                    break;
                case act::GroupingNewGroup:
                    CmdNewGroup(false);
                    break;
                case act::GroupingNewCondition:
                    CmdNewCondition(false);
                    break;
                case act::GroupingNewRequirement:
                    CmdNewRequirement(false);
                    break;
                case act::GroupingRenameGroup:
                    CmdRenameGroup(false);
                    break;
                case act::GroupingEditSignificance:
                    CmdEditSignificance(false);
                    break;
                case act::GroupingCheckReferences:
                    CmdCheckReferences(false);
                    break;
                case act::RulesNewRule:
                    // The true ends up in the rule editor as IsNewRule. The checks in UpdateMenus
                    // pass false, which has no effect there because a check returns before the
                    // flag is used.
                    CmdNewRule(false, true);
                    break;
                case act::RulesEdit:
                    // The -1 says that no column was clicked, so the editor gets no start field
                    // from here.
                    CmdEditRule(false, -1, false);
                    break;
                case act::RulesHidden:
                    CmdToggleHidden(hidden, false);
                    break;
                case act::RulesImport:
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

// Each of the grouping tree, the policy rules and the attention rules has a stack of its own, so
// Undo takes back the last step of the focused pane and not the last step overall. For any other
// control the result is null, which callers have to test.
clsUndo* frmMDIGroupingPolicy::GetActiveUndo() {
    ui::Control* active = ActiveControl();
    if (active == &TreeViews[TreeGrouping]) return &GroupingUndo();
    if (active == &ListViews[ListPolicyRules]) return &PolicyRulesUndo();
    if (active == &ListViews[ListAttentionRules]) return &AttentionRulesUndo();
    return nullptr;
}

// ---- focus and clicks ---------------------------------------------------------------------

void frmMDIGroupingPolicy::TreeViews_GotFocus(int Index) {
    guard_("TreeViews_GotFocus", [&] {
        // Focus alone names no node, so the help context is set for the tree as a whole; a click
        // passes the node.
        SetTreeHelpContext(Index, nullptr);
        UpdateMenus();
    });
}

void frmMDIGroupingPolicy::TreeViews_NodeClick(int Index, ui::Node& node) {
    guard_("TreeViews_NodeClick", [&] {
        SetTreeHelpContext(Index, &node);
        // The selected node decides which commands apply, so a click needs new states even when
        // the focus stays in the same tree.
        UpdateMenus();
    });
}

void frmMDIGroupingPolicy::ListViews_GotFocus(int) {
    guard_("ListViews_GotFocus", [&] { UpdateMenus(); });
}

// Another selected rule can change the answers and the tick for a hidden rule, so the states are
// asked for again.
void frmMDIGroupingPolicy::ListViews_ItemClick(int, ui::ListItem&) {
    guard_("ListViews_ItemClick", [&] { UpdateMenus(); });
}
