// The policy editor's undo recording: every undoable change is one step of
// one of the three stacks, recorded here, and the node of a grouping item
// with the path to it loaded.
#include <functional>
#include <memory>

#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIGroupingPolicyParts.h"

namespace {

using groupingpolicy::kCategoryTexts;

// One builder call on a new action pushed on the stack, the mark set. A refused
// one comes off the stack again, the mark is as it was, then recover runs and
// the failure passes on.
template <class Action>
std::shared_ptr<Action> Record(frmMDIGroupingPolicy& window, clsUndo& stack, bool& mark, bool linked,
                               const std::function<void(Action&)>& build,
                               const std::function<void()>& recover) {
    auto action = std::make_shared<Action>();
    action->Window(&window);
    const bool modified = mark;
    stack.AddUndoAction(action, linked);
    mark = true;
    try {
        build(*action);
    } catch (...) {
        stack.RemoveNewest(action.get());
        mark = modified;
        recover();
        throw;
    }
    return action;
}

}  // namespace

clsUndo& frmMDIGroupingPolicy::Made(std::unique_ptr<clsUndo>& stack) {
    if (!stack) stack = std::make_unique<clsUndo>();
    return *stack;
}

frmMDIGroupingPolicy::Ptr<clsUndoGroupAction> frmMDIGroupingPolicy::RecordGroupingStep(
    const std::function<void(clsUndoGroupAction&)>& build, int32_t category,
    const std::function<void()>& putBack, bool linked) {
    return Record<clsUndoGroupAction>(*this, GroupingUndo(), groupingModified_, linked, build, [&] {
        if (putBack) guard_.Quietly("RecordGroupingStep", putBack);
        guard_.Quietly("RecordGroupingStep", [&] { ShowRefusedStep(category, 0); });
    });
}

frmMDIGroupingPolicy::Ptr<clsUndoPolicyAction> frmMDIGroupingPolicy::RecordRulesStep(
    int32_t ruleSetType, const std::function<void(clsUndoPolicyAction&)>& build,
    const std::function<void()>& putBack, bool linked) {
    return Record<clsUndoPolicyAction>(*this, ruleSetType == 1 ? PolicyRulesUndo() : AttentionRulesUndo(),
                                       rulesModified_, linked, build, [&] {
                                           if (putBack) guard_.Quietly("RecordRulesStep", putBack);
                                           guard_.Quietly("RecordRulesStep",
                                                          [&] { ShowRefusedStep(0, ruleSetType); });
                                       });
}

// The engine's state again where a refused step was shown: the category's node
// collapsed and expanded, when it shows its groups, or the rule list refilled.
void frmMDIGroupingPolicy::ShowRefusedStep(int32_t category, int32_t ruleSetType) {
    ui::TreeView& tree = TreeViews[TreeGrouping];
    if (category >= 1 && category <= 5 && tree.Nodes.Count() > 0) {
        for (ui::Node* node = tree.Nodes(1).Child(); node; node = node->Next()) {
            if (node->Text() != kCategoryTexts[category] || !node->Expanded()) continue;
            node->Expanded = false;
            node->Expanded = true;
            break;
        }
    }
    if (ruleSetType == 1) RefreshPolicyRules();
    if (ruleSetType == 2) RefreshAttentionRules();
    UpdateMenus();
}

ui::Node* frmMDIGroupingPolicy::GetGroupingNodeEnsureVisible(const rt::ObjectPtr& item) {
    using namespace vrdeng50;
    // The chain from the item up to its category collection.
    Ptr<clsRequirement> requirement = std::dynamic_pointer_cast<clsRequirement>(item);
    Ptr<clsCondition> condition =
        requirement ? requirement->Parent() : std::dynamic_pointer_cast<clsCondition>(item);
    Ptr<clsGroupDef> group = condition ? condition->Parent() : std::dynamic_pointer_cast<clsGroupDef>(item);
    Ptr<clsGroupDefs> groups = group ? group->Parent() : std::dynamic_pointer_cast<clsGroupDefs>(item);
    if (!groups || !currentGroupDefSet_) return nullptr;
    clsTreeEx& tree = GroupingTree();
    ui::Node* node = tree.GetNode(currentGroupDefSet_);
    // Each level is expanded (which loads its children) before its child is taken.
    for (const rt::ObjectPtr& next : {rt::ObjectPtr(groups), rt::ObjectPtr(group), rt::ObjectPtr(condition),
                                      rt::ObjectPtr(requirement)}) {
        if (!next) break;
        if (!node) return nullptr;
        node->Expanded = true;
        node = tree.GetChildNode(*node, next);
    }
    return node;
}
