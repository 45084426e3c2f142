// The policy editor's commands on groups, conditions, requirements and rules.
// A command with checkOnly set changes nothing and answers whether it applies.
// Every change is one step of an undo stack; a step the engine refuses comes
// off its stack again, the modified mark is as before and the views show the
// engine's state.
#include <functional>
#include <optional>
#include <string>

#include "core/CommonControlFunc.h"
#include "core/PublicsVrdgui.h"
#include "engine/Policy.h"
#include "frame/ToolTable.h"
#include "frame/frmMain.h"
#include "policies/clsUndoGroupAction.h"
#include "policies/clsUndoPolicyAction.h"
#include "policies/frmEditGroup.h"
#include "policies/frmEditRule.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIGroupingPolicyParts.h"

using PublicsVrdgui::Application;

namespace {

using groupingpolicy::clsCondition;
using groupingpolicy::clsGroupDef;
using groupingpolicy::clsGroupDefs;

// The height of the hit row: the first row below the list's header.
constexpr float kRuleRowTwips = 300;

// Carries out the edit commands on the grouping tree and the two rule lists. A command first
// checks the right to edit, then finds the selected object by its type, answers if checkOnly is
// set, and only then acts. Changes to groups and rules reach the engine through RecordGroupingStep
// and RecordRulesStep, which take a lambda that names the change on an undo action. The group and
// rule dialogs get their object and then open modally. Focus and selection are the shared state:
// they decide what a command works on and which undo stack a later Undo uses, so some commands
// move the focus first.
bool MayEdit(frmMDIGroupingPolicy& w) { return !w.ReadOnly() && core::CurrentUserHasRole("QOREDPOL"); }

}  // namespace

// ---- groups, conditions and requirements ---------------------------------------------------

bool frmMDIGroupingPolicy::CmdDelete(bool checkOnly) {
    if (!MayEdit(*this)) return false;
    ui::Control* focus = ActiveControl();
    if (focus == &TreeViews[TreeGrouping]) {
        rt::ObjectPtr object = GroupingTree().SelectedObject();
        // A cast of an empty pointer gives an empty pointer, so with nothing selected all three
        // stay null and the command answers false.
        auto group = std::dynamic_pointer_cast<clsGroupDef>(object);
        auto condition = std::dynamic_pointer_cast<clsCondition>(object);
        auto requirement = std::dynamic_pointer_cast<clsRequirement>(object);
        if (!group && !condition && !requirement) return false;
        if (checkOnly) return true;
        // The category argument is worked out before the step runs, so it is read while the object
        // is still in its place in the tree.
        RecordGroupingStep(
            [&](clsUndoGroupAction& action) {
                if (group)
                    action.DeleteGroupDef(group);
                else if (condition)
                    action.DeleteCondition(condition);
                else
                    action.DeleteRequirement(requirement);
            },
            GroupingItemCategory(object));
        return true;
    }
    if (focus == &TreeViews[TreePolicy]) return CmdDeletePolicyItem(checkOnly);
    auto rule = GetSelectedEventRule();
    if (!rule) return false;
    if (checkOnly) return true;
    // Rule set type 1 is the policy rules and 2 the attention rules; the type has to match the
    // list that holds the rule, as it is handed to RecordRulesStep with the change.
    const int32_t type = focus == &ListViews[ListPolicyRules] ? 1 : 2;
    RecordRulesStep(type, [&](clsUndoPolicyAction& action) { action.DeleteEventRule(rule); });
    return true;
}

// Applies only while a collection of groups is selected in the grouping tree, not a single group.
// It adds the group first and then opens the dialog on it, so a cancel has to take back a step
// that is already recorded.
bool frmMDIGroupingPolicy::CmdNewGroup(bool checkOnly) {
    if (!MayEdit(*this)) return false;
    auto groups = std::dynamic_pointer_cast<clsGroupDefs>(GroupingTree().SelectedObject());
    if (!groups) return false;
    if (checkOnly) return true;
    // The cancel path below depends on this focus: GetActiveUndo picks the stack by the active
    // control.
    TreeViews[TreeGrouping].TrySetFocus();
    std::string name = "New Group";
    RecordGroupingStep([&](clsUndoGroupAction& action) { action.AddGroupDef(groups, name); },
                       groups->Category());
    // The step hands back no object, so the new group is picked up from the tree's selection. If
    // that cannot be read or is not a group, the command ends without a dialog.
    Ptr<clsGroupDef> group;
    rt::IgnoringFailure(
        [&] { group = std::dynamic_pointer_cast<clsGroupDef>(GroupingTree().SelectedObject()); });
    if (!group) return true;
    bool canceled = false;
    ShowGroupDialog(group, frmEditGroup::ActionNew, &canceled);
    if (canceled) {
        // The grouping tree has the focus: Undo takes the new group away.
        int32_t id = frame::act::EditUndo;
        // The handler takes its id by reference, hence the local variable. Going through it also
        // refreshes the menus after the undo.
        Main_MenuClick(id);
    }
    return true;
}

// Needs a group as the selected object; the condition is added under it in one step.
bool frmMDIGroupingPolicy::CmdNewCondition(bool checkOnly) {
    if (!MayEdit(*this)) return false;
    auto group = std::dynamic_pointer_cast<clsGroupDef>(GroupingTree().SelectedObject());
    if (!group) return false;
    if (checkOnly) return true;
    TreeViews[TreeGrouping].TrySetFocus();
    RecordGroupingStep([&](clsUndoGroupAction& action) { action.AddCondition(group); },
                       GroupingItemCategory(group));
    return true;
}

// Needs a condition as the selected object, since a requirement is added under a condition and not
// directly under a group.
bool frmMDIGroupingPolicy::CmdNewRequirement(bool checkOnly) {
    if (!MayEdit(*this)) return false;
    auto condition = std::dynamic_pointer_cast<clsCondition>(GroupingTree().SelectedObject());
    if (!condition) return false;
    if (checkOnly) return true;
    TreeViews[TreeGrouping].TrySetFocus();
    RecordGroupingStep([&](clsUndoGroupAction& action) { action.AddRequirement(condition); },
                       GroupingItemCategory(condition));
    // The new requirement is selected: the label edit opens the in-place editor on it.
    TreeViews[TreeGrouping].StartLabelEdit();
    return true;
}

// With the focus outside the grouping tree the command applies and does nothing.
static bool GroupDialogCommand(frmMDIGroupingPolicy& w, bool checkOnly, int32_t action) {
    if (!MayEdit(w)) return false;
    if (w.ActiveControl() != &w.TreeViews[frmMDIGroupingPolicy::TreeGrouping]) return true;
    auto group = std::dynamic_pointer_cast<clsGroupDef>(w.GroupingTree().SelectedObject());
    if (!group) return false;
    if (!checkOnly) w.ShowGroupDialog(group, action);
    return true;
}

bool frmMDIGroupingPolicy::CmdRenameGroup(bool checkOnly) {
    return GroupDialogCommand(*this, checkOnly, frmEditGroup::ActionRename);
}

bool frmMDIGroupingPolicy::CmdEditSignificance(bool checkOnly) {
    return GroupDialogCommand(*this, checkOnly, frmEditGroup::ActionSignificance);
}

// The dialog is one shared instance, so group, parent and action are set anew before each opening.
// The result can be read only after the modal call has returned; a caller that does not care
// passes no pointer.
void frmMDIGroupingPolicy::ShowGroupDialog(const Ptr<clsGroupDef>& group, int32_t action, bool* canceled) {
    frmEditGroup& dialog = frmEditGroup::instance();
    dialog.GroupDef = group;
    dialog.ParentWindow = this;
    dialog.SetAction = action;
    frame::OpenModal(dialog, Frame());
    if (canceled) *canceled = dialog.Canceled();
}

// ---- the requirement editor's commit ---------------------------------------------------------
// The editor stays open over its node when the engine refuses: the tree is left as it is.

void frmMDIGroupingPolicy::ChangeRequirementByField(const Ptr<clsRequirement>& requirement, int32_t type,
                                                    int32_t field, const std::string& value) {
    // The three commit methods pass no category, unlike the commands that add or delete.
    RecordGroupingStep([&](clsUndoGroupAction& action) {
        action.ChangeRequirementByField(requirement, type, field, value);
    });
}

void frmMDIGroupingPolicy::ChangeRequirementByInOut(const Ptr<clsRequirement>& requirement, int32_t type,
                                                    const std::string& value) {
    RecordGroupingStep(
        [&](clsUndoGroupAction& action) { action.ChangeRequirementByInOut(requirement, type, value); });
}

// The days, hours and minutes are passed on as they come; no range is checked here.
void frmMDIGroupingPolicy::ChangeRequirementByTime(const Ptr<clsRequirement>& requirement, int32_t type,
                                                   int32_t fromDay, int16_t fromHour, int16_t fromMinute,
                                                   int32_t toDay, int16_t toHour, int16_t toMinute) {
    RecordGroupingStep([&](clsUndoGroupAction& action) {
        action.ChangeRequirementByTime(requirement, type, fromDay, fromHour, fromMinute, toDay, toHour,
                                       toMinute);
    });
}

// ---- rules ------------------------------------------------------------------------------------

bool frmMDIGroupingPolicy::CmdNewRule(bool checkOnly, bool newRule) {
    if (!MayEdit(*this)) return false;
    // The check answers from the right to edit alone. A policy without a rule set still answers
    // true, and the command then does nothing.
    if (checkOnly) return true;
    auto ruleSet = policy_->EventRuleSet();
    if (!ruleSet) return true;
    const bool policyRules = ActiveControl() == &ListViews[ListPolicyRules];
    ui::ListView& list = ListViews[policyRules ? ListPolicyRules : ListAttentionRules];
    Ptr<clsEventRules> rules = policyRules ? ruleSet->PolicyRules() : ruleSet->AttentionRules();
    // Without a selection the rule goes in at position 1, otherwise just behind the selected one.
    // The list row is first turned into an index in the rule collection: if row 2 stands for rule
    // 4, the position is 5.
    int32_t position = 1;
    if (auto selected = list.SelectedItem())
        position = ListIndexToEventRuleIndex(*rules, selected->Index()) + 1;
    RecordRulesStep(policyRules ? 1 : 2,
                    [&](clsUndoPolicyAction& action) { action.AddEventRule(rules, position); });
    // The rule editor works on the focused list's selected rule: the new one.
    if (list.Visible() && ActiveControl() != &list) list.TrySetFocus();
    CmdEditRule(false, -1, newRule);
    return true;
}

// Opens the rule editor on the selected rule. The column is the pointer's x in the list, or -1
// when the command comes from a key or a menu and no field was pointed at.
bool frmMDIGroupingPolicy::CmdEditRule(bool checkOnly, float column, bool flag) {
    if (ReadOnly()) return false;
    auto rule = GetSelectedEventRule();
    if (!rule) return false;
    if (checkOnly) return true;
    auto* list = dynamic_cast<ui::ListView*>(ActiveControl());
    std::optional<int32_t> startField;
    if (column != -1 && list) {
        float x = column, y = kRuleRowTwips;
        int32_t item = 0, sub = 0;
        // Only the column matters, so the test always uses the height of the hit row; a failed
        // test counts as column 0. Columns 0 to 6 are fields of the same number in both lists.
        // Column 7 is the description for type 1, while type 2 takes 7 to 9 as they are. Column 8
        // in a type 1 list gives no start field.
        const int32_t c = CommonControlFunc::ListViewSubItemHitTest(*list, x, y, item, sub) == 0 ? sub : 0;
        const int32_t type = rule->Parent()->RuleSetType();
        if (c >= 0 && c <= 6)
            startField = c;
        else if (type == 1 && c == 7)
            startField = frmEditRule::TextDescription;
        else if (type == 2 && c >= 7 && c <= 9)
            startField = c;
    }
    frmEditRule& editor = frmEditRule::instance();
    // The editor's StartField is written only when a column was matched.
    if (startField) editor.StartField = *startField;
    editor.Rule = rule;
    editor.IsNewRule = flag;
    editor.GroupingPolicy = this;
    frame::OpenModal(editor, Frame());
    return true;
}

bool frmMDIGroupingPolicy::CmdToggleHidden(bool& hidden, bool checkOnly) {
    if (ReadOnly()) return false;
    auto rule = GetSelectedEventRule();
    if (!rule) return false;
    if (!checkOnly) {
        const int32_t type = rule->Parent()->RuleSetType();
        RecordRulesStep(type, [&](clsUndoPolicyAction& action) {
            // The change takes the whole rule, so the values that stay are read from the rule and
            // passed back; only the hidden mark is inverted.
            action.ChangeEventRule(rule, !rule->Hidden(), rule->ID(), rule->Description(), rule->Severity(),
                                   rule->Field(1), rule->Field(2), rule->Field(3), rule->Field(4),
                                   rule->Field(5), rule->Field(6), rule->Field(7));
        });
    }
    // Read after the step, so the caller gets the state the rule now has. With checkOnly it is the
    // current state, and without a rule the caller's variable is left alone.
    hidden = rule->Hidden();
    return true;
}
