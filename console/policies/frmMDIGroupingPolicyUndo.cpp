// The policy editor's undo recording: the factories of the three undo stacks
// and the node of a grouping item with the path to it loaded.
#include <memory>

#include "policies/frmMDIGroupingPolicy.h"

namespace {

template <class Action>
std::shared_ptr<Action> Push(frmMDIGroupingPolicy& window, std::unique_ptr<clsUndo>& stack, bool linked) {
    auto action = std::make_shared<Action>();
    action->Window(&window);
    if (!stack) stack = std::make_unique<clsUndo>();
    stack->AddUndoAction(action, linked);
    return action;
}

}  // namespace

frmMDIGroupingPolicy::Ptr<clsUndoGroupAction> frmMDIGroupingPolicy::NewGroupingUndoAction(bool linked) {
    auto action = Push<clsUndoGroupAction>(*this, GroupingUndo, linked);
    GroupingModified = true;
    return action;
}

frmMDIGroupingPolicy::Ptr<clsUndoPolicyAction> frmMDIGroupingPolicy::NewPolicyRulesUndoAction(bool linked) {
    auto action = Push<clsUndoPolicyAction>(*this, PolicyRulesUndo, linked);
    RulesModified = true;
    return action;
}

frmMDIGroupingPolicy::Ptr<clsUndoPolicyAction> frmMDIGroupingPolicy::NewAttentionRulesUndoAction(
    bool linked) {
    auto action = Push<clsUndoPolicyAction>(*this, AttentionRulesUndo, linked);
    RulesModified = true;
    return action;
}

frmMDIGroupingPolicy::Ptr<clsUndoPolicyAction> frmMDIGroupingPolicy::NewListViewUndoAction(
    const ui::ListView& list, bool linked) {
    if (&list == &ListViews[ListPolicyRules]) return NewPolicyRulesUndoAction(linked);
    if (&list == &ListViews[ListAttentionRules]) return NewAttentionRulesUndoAction(linked);
    return nullptr;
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
