// The policy editor's views: the fills of the two trees and the two rule
// lists, the lazy loading of the grouping tree, the rule tabs and the
// mapping between rule positions and rows.

#include "core/BusyStack.h"
#include "frame/frmMain.h"
#include "policies/GroupingPublicVrdGui.h"
#include "policies/PolicyPublic.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIGroupingPolicyParts.h"
#include "rt/Error.h"

using namespace GroupingPublicVrdGui;
using namespace groupingpolicy;

namespace {}  // namespace

// ---- fills -----------------------------------------------------------------------------

void frmMDIGroupingPolicy::RefreshPolicyTree() {
    core::Hourglass("Refreshing Policy explorer...");
    clsTreeEx& tree = PolicyTree();
    tree.ClearNodes();
    // The root node carries the policy object itself, and every node below it carries its platform
    // or set. A command can therefore get from a selected node back to the object without
    // comparing texts.
    ui::Node& root = tree.AddNode({}, {}, policy_, PolicyDisplayText(*policy_), rt::Variant(kImagePolicy));
    for (auto& platform : policy_->Platforms()->Items()) {
        ui::Node& node = tree.AddNode(root, ui::tvwChild, platform, platform->Name(), rt::Variant(3));
        for (auto& set : platform->GroupDefSets()->Items())
            tree.AddNode(node, ui::tvwChild, set, set->Name(), rt::Variant(kImageSet));
    }
    // Sets that belong to no platform hang directly under the root, after the platforms. A set's
    // parent node thus tells where it belongs: a set of platform aix sits below the aix node, a
    // set of the policy itself below the root.
    for (auto& set : policy_->GroupDefSets()->Items())
        tree.AddNode(root, ui::tvwChild, set, set->Name(), rt::Variant(kImageSet));
    root.Expanded = true;
    core::EndHourglass();
}

// Only the root is built here, together with a placeholder child; the levels below are read when
// their node is expanded. The caption names the same set as the root, so both change together.
void frmMDIGroupingPolicy::RefreshGroupingTree() {
    core::Hourglass("Refreshing Grouping...");
    clsTreeEx& tree = GroupingTree();
    tree.ClearNodes();
    if (!currentGroupDefSet_) {
        // With no set chosen, the tree keeps one node without an object. LoadGroupingChildren
        // returns at once for such a node.
        tree.AddNode({}, {}, nullptr, kNoGrouping);
        Labels[LabelGrouping].Caption = "Grouping:";
    } else {
        ui::Node& root =
            tree.AddNode({}, {}, currentGroupDefSet_, currentGroupDefSet_->Name(), rt::Variant(kImageSet));
        // The platform is null for a set that belongs to the policy itself. A set New-2 of
        // platform aix gives "Grouping aix/New-2:", without a platform it gives "Grouping New-2:".
        auto platform = currentGroupDefSet_->Platform();
        Labels[LabelGrouping].Caption = "Grouping " + (platform ? platform->Name() + "/" : std::string()) +
                                        currentGroupDefSet_->Name() + ":";
        AddGroupingTreeNode(tree, root);
        root.Expanded = true;
    }
    core::EndHourglass();
}

// A null collection still empties the list, so rows of an earlier policy cannot stay behind.
void frmMDIGroupingPolicy::FillRuleList(ui::ListView& list, const Ptr<clsEventRules>& rules) {
    list.ListItems.Clear();
    if (!rules) return;
    for (auto& rule : rules->Items()) {
        // Skipping hidden rules makes row numbers differ from rule positions.
        // EventRuleIndexToListIndex and ListIndexToEventRuleIndex count by this same condition, so
        // a change here has to be made in both of them too.
        if (rule->Hidden() && !viewHiddenRules_) continue;
        ui::ListItem& row =
            list.ListItems.Add(-1, "", rule->Field(1), {}, rt::Variant(PolicyPublic::EventRuleImage(*rule)));
        PolicyPublic::FillEventRuleListItem(row, *rule);
    }
}

void frmMDIGroupingPolicy::RefreshPolicyRules() {
    core::Hourglass("Refreshing Policy rules...");
    auto ruleSet = policy_->EventRuleSet();
    FillRuleList(ListViews[ListPolicyRules], ruleSet ? ruleSet->PolicyRules() : nullptr);
    core::EndHourglass();
}

void frmMDIGroupingPolicy::RefreshAttentionRules() {
    core::Hourglass("Refreshing Attention rules...");
    auto ruleSet = policy_->EventRuleSet();
    FillRuleList(ListViews[ListAttentionRules], ruleSet ? ruleSet->AttentionRules() : nullptr);
    core::EndHourglass();
}

void frmMDIGroupingPolicy::RefreshRules() {
    RefreshPolicyRules();
    RefreshAttentionRules();
}

// ---- expanding and collapsing -------------------------------------------------------------

void frmMDIGroupingPolicy::TreeViews_Expand(int Index, ui::Node& node) {
    // The function passed last drops the hourglass when the body stops before it reaches
    // EndHourglass.
    guard_(
        "TreeViews_Expand",
        [&] {
            core::Hourglass("Expanding node...");
            if (Index == TreeGrouping) {
                if (ImageOf(node) == kImageCategory) node.Image = rt::Variant(kImageCategoryExpanded);
                ui::Node* first = node.Child();
                // A placeholder as first child means the children were not read yet. It has to go
                // before the real ones are added, or the next expansion would find it again and
                // load everything twice. A node whose first child is real is left as it is.
                if (first && ImageOf(*first) == kPlaceholderImage) {
                    GroupingTree().RemoveNode(*first);
                    LoadGroupingChildren(node);
                }
            }
            core::EndHourglass();
        },
        [] { core::CancelHourglass(); });
}

// The type of the node's object selects the level to add: a set gives its categories, a category
// its groups, a group its conditions, a condition its requirements. One call adds one level only,
// and a child that has content of its own gets a placeholder for the next expansion.
void frmMDIGroupingPolicy::LoadGroupingChildren(ui::Node& node) {
    clsTreeEx& tree = GroupingTree();
    rt::ObjectPtr object = tree.GetObject(node);
    if (!object) return;
    if (auto set = std::dynamic_pointer_cast<clsGroupDefSet>(object)) {
        if (!currentGroupDefSet_) return;
        // Both ends of the range are included, and the category also indexes kCategoryTexts, so
        // that table needs an entry for each value up to kLastCategory.
        for (int32_t category = kFirstCategory; category <= kLastCategory; ++category) {
            auto groups = currentGroupDefSet_->GroupDefs(category);
            ui::Node& child = tree.AddNode(node, ui::tvwChild, groups, kCategoryTexts[category],
                                           rt::Variant(kImageCategory));
            // A category without groups still gets its node but no placeholder, so there is
            // nothing to expand below it.
            if (groups->Count() >= 1) AddGroupingTreeNode(tree, child);
        }
    } else if (auto groups = std::dynamic_pointer_cast<vrdeng50::clsGroupDefs>(object)) {
        // All groups of one collection share its category, so the image is chosen once for the
        // whole loop.
        const int32_t image = GroupCategoryImage(groups->Category());
        for (auto& group : groups->Items()) {
            ui::Node& child =
                tree.AddNode(node, ui::tvwChild, group, GroupDefDisplayText(*group), rt::Variant(image));
            if (group->Conditions()->Count() >= 1) AddGroupingTreeNode(tree, child);
        }
    } else if (auto group = std::dynamic_pointer_cast<vrdeng50::clsGroupDef>(object)) {
        for (auto& condition : group->Conditions()->Items()) {
            ui::Node& child =
                tree.AddNode(node, ui::tvwChild, condition, FieldTexts().ConditionText(condition),
                             rt::Variant(kImageCondition));
            if (condition->Count() > 0) AddGroupingTreeNode(tree, child);
        }
    } else if (auto condition = std::dynamic_pointer_cast<vrdeng50::clsCondition>(object)) {
        // Requirements are the lowest level and get no placeholder.
        for (auto& requirement : condition->Items())
            tree.AddNode(node, ui::tvwChild, requirement, FieldTexts().RequirementText(requirement),
                         rt::Variant(kImageRequirement));
    }
}

void frmMDIGroupingPolicy::TreeViews_Collapse(int Index, ui::Node& node) {
    guard_(
        "TreeViews_Collapse",
        [&] {
            // A pending requirement edit is recorded first; recording it may expand the node again.
            EndRequirementEditing();
            // Set again because recording the edit above may have reopened the node, whose
            // children are about to be removed.
            node.Expanded = false;
            core::Hourglass("Removing subnodes...");
            if (Index == TreeGrouping) {
                if (ImageOf(node) == kImageCategoryExpanded) node.Image = rt::Variant(kImageCategory);
                clsTreeEx& tree = GroupingTree();
                while (ui::Node* child = node.Child()) tree.RemoveNode(*child);
                // The placeholder comes after the loop, which would otherwise remove it as well.
                // The next expansion then reads the children afresh from the objects and so shows
                // changes made in the meantime.
                AddGroupingTreeNode(tree, node);
            }
            core::EndHourglass();
        },
        [] { core::CancelHourglass(); });
}

// ---- the rule tabs -------------------------------------------------------------------------

void frmMDIGroupingPolicy::ShowRuleList(int tab) {
    Labels[LabelRules].Caption = tab == TabAttention ? "Attention Rules:" : "Policy Rules:";
    // With viewPolicy_ off both lists are hidden; with it on exactly one shows. Any tab other than
    // TabAttention counts as the policy tab.
    ListViews[ListPolicyRules].Visible = viewPolicy_ && tab != TabAttention;
    ListViews[ListAttentionRules].Visible = viewPolicy_ && tab == TabAttention;
}

void frmMDIGroupingPolicy::TabStrips_Click(int Index) {
    guard_("TabStrips_Click", [&] {
        if (Index != TabStripRules) return;
        ui::TabStrip& tabs = TabStrips[TabStripRules];
        // When no tab is selected, the policy rules are shown.
        const int tab = tabs.SelectedItem() ? tabs.SelectedItem()->Index() : TabPolicy;
        ShowRuleList(tab);
        // Only a click of the mouse takes the focus to the list; the keys leave it on the tabs.
        if (TabMouseClick && Visible())
            ListViews[tab == TabAttention ? ListAttentionRules : ListPolicyRules].TrySetFocus();
        // The flag serves one click only. If it stayed set, a later change of tab by keyboard
        // would move the focus into the list.
        TabMouseClick = false;
    });
}

void frmMDIGroupingPolicy::TabStrips_MouseUp(int, int, int, float, float) {
    guard_("TabStrips_MouseUp", [&] { TabMouseClick = true; });
}

void frmMDIGroupingPolicy::TabStrips_GotFocus(int) {
    guard_("TabStrips_GotFocus", [&] { UpdateMenus(); });
}

// ---- rule lists and rows ----------------------------------------------------------------------

ui::ListView* frmMDIGroupingPolicy::GetEventRulesListView(const clsEventRules& rules) {
    // The inverse of GetListViewEventRules: type 1 belongs to the policy list, type 2 to the
    // attention list, and any other type has no list.
    switch (rules.RuleSetType()) {
        case 1:
            return &ListViews[ListPolicyRules];
        case 2:
            return &ListViews[ListAttentionRules];
        default:
            return nullptr;
    }
}

frmMDIGroupingPolicy::Ptr<vrdeng50::clsEventRules> frmMDIGroupingPolicy::GetListViewEventRules(
    const ui::ListView& list) {
    auto ruleSet = policy_ ? policy_->EventRuleSet() : nullptr;
    if (!ruleSet) return nullptr;
    // Lists are told apart by address, so the argument has to be the element of ListViews itself.
    if (&list == &ListViews[ListPolicyRules]) return ruleSet->PolicyRules();
    if (&list == &ListViews[ListAttentionRules]) return ruleSet->AttentionRules();
    return nullptr;
}

// Turns a 1-based rule position into a 1-based row by counting the visible rules up to it. With
// rules visible, hidden, visible, position 3 gives row 2. The hidden position 2 gives row 1, the
// nearest visible row before it, and a hidden first rule gives 0. A position past the end gives
// the number of visible rules.
int32_t frmMDIGroupingPolicy::EventRuleIndexToListIndex(const clsEventRules& rules, int32_t ruleIndex) const {
    if (viewHiddenRules_) return ruleIndex;
    int32_t row = 0, position = 0;
    for (auto& rule : rules.Items()) {
        ++position;
        if (!rule->Hidden()) ++row;
        if (position == ruleIndex) break;
    }
    return row;
}

// Turns a row back into a rule position. With rules visible, hidden, visible, row 2 gives position
// 3. A row past the last visible one gives the position of the last rule, and an empty collection
// gives 0.
int32_t frmMDIGroupingPolicy::ListIndexToEventRuleIndex(const clsEventRules& rules, int32_t row) const {
    if (viewHiddenRules_) return row;
    int32_t shown = 0, position = 0;
    for (auto& rule : rules.Items()) {
        ++position;
        if (!rule->Hidden()) ++shown;
        if (shown == row) return position;
    }
    return position;
}

frmMDIGroupingPolicy::Ptr<vrdeng50::clsEventRule> frmMDIGroupingPolicy::GetSelectedEventRule() {
    for (int i : {ListPolicyRules, ListAttentionRules}) {
        ui::ListView& list = ListViews[i];
        // Only the list that has the focus counts; a row still selected in the other list is
        // ignored.
        if (ActiveControl() != &list) continue;
        auto selected = list.SelectedItem();
        if (!selected) return nullptr;
        auto rules = GetListViewEventRules(list);
        if (!rules) return nullptr;
        return rules->Item(ListIndexToEventRuleIndex(*rules, selected->Index()));
    }
    return nullptr;
}
