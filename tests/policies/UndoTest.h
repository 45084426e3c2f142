// Common ground of the undo action tests: an editor on the hidden-rules
// scenario's work policy, whose rule lists hold shown and hidden rules, with a
// set of groups, conditions and requirements loaded in its grouping tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PolicyEditorTest.h"
#include "core/clsMyClipboardStr.h"
#include "policies/clsUndoGroupAction.h"
#include "policies/clsUndoPolicyAction.h"

namespace undotest {

// Who: three groups; What: a lone group; When: a group of three conditions
// (texts with quotes and backslashes, each kind of requirement) and one more;
// Where: Admins, a group of two conditions and one more.
inline constexpr const char* kScenario = R"({
 "description": "The undo actions' tests.",
 "base": "viewhiddenrules",
 "policies": [
  {"name": "Work policy", "section": 3,
   "sets": [
    {"name": "Undo set",
     "groups": [
      {"category": 1, "name": "New Group", "significance": 10},
      {"category": 1, "name": "New Group-2", "significance": 10},
      {"category": 1, "name": "Guests", "significance": 12},
      {"category": 2, "name": "Deletions", "significance": 60},
      {"category": 3, "name": "Staff", "significance": 30,
       "conditions": [
        {"description": "say \"hi\" \\ there",
         "requirements": [{"type": 1, "field": 4, "value": "a \"quoted\" \\ value"}]},
        {"description": "members", "requirements": [{"type": 5, "value": "Guests"}]},
        {"description": "hours",
         "requirements": [
          {"type": 9, "fromDay": 1, "fromHour": 8, "fromMinute": 30, "toDay": 5, "toHour": 17, "toMinute": 15},
          {"type": 7, "fromDay": 6, "fromHour": 9, "fromMinute": 45}]}]},
      {"category": 3, "name": "Night", "significance": 20},
      {"category": 4, "name": "Admins", "significance": 15},
      {"category": 4, "name": "Pair", "significance": 20,
       "conditions": [{"description": "one"}, {"description": "two"}]},
      {"category": 4, "name": "Hosts", "significance": 25}]}]}]
})";

class UndoTest : public policytest::PolicyEditorTest {
  protected:
    using Ptr = std::shared_ptr<vrdeng50::clsEventRule>;

    std::string Scenario() const override { return kScenario; }
    void SetUp() override {
        PolicyEditorTest::SetUp();
        // Hidden rules not shown.
        frmMain::instance().SetMenuState(33, true, false);
        w = Open("Work policy");
        ASSERT_NE(w, nullptr);
        for (auto& s : w->Policy()->GroupDefSets()->Items())
            if (s->Name() == "Undo set") set = s;
        ASSERT_NE(set, nullptr);
        w->SetCurrentGroupDefSet(set);
        w->RefreshGroupingTree();
        ruleSet = w->Policy()->EventRuleSet();
        policyRules = ruleSet->PolicyRules();
        attentionRules = ruleSet->AttentionRules();
    }
    void TearDown() override {
        w.reset();
        PolicyEditorTest::TearDown();
    }

    ui::ListView& PolicyList() { return w->ListViews[frmMDIGroupingPolicy::ListPolicyRules]; }
    ui::ListView& AttentionList() { return w->ListViews[frmMDIGroupingPolicy::ListAttentionRules]; }
    ui::TreeView& Tree() { return w->TreeViews[frmMDIGroupingPolicy::TreeGrouping]; }

    // The rows' texts, "|" between them, the selected row's in brackets.
    static std::string Rows(ui::ListView& list) {
        std::string s;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
            ui::ListItem& row = list.ListItems(i);
            s += (i > 1 ? "|" : "") + (row.Selected() ? "[" + row.Text() + "]" : row.Text());
        }
        return s;
    }
    // The rules' IDs in order, a hidden rule's followed by "h".
    static std::string Ids(const vrdeng50::clsEventRules& rules) {
        std::string s;
        for (auto& r : rules.Items()) s += (s.empty() ? "" : " ") + r->ID() + (r->Hidden() ? "h" : "");
        return s;
    }
    // What the rows should show: field 1 of every rule listed under the current view.
    std::string ExpectedRows(const vrdeng50::clsEventRules& rules) const {
        std::string s;
        bool first = true;
        for (auto& r : rules.Items()) {
            if (r->Hidden() && !w->ViewHiddenRules()) continue;
            s += (first ? "" : "|") + r->Field(1);
            first = false;
        }
        return s;
    }
    static std::string WithoutMark(std::string rows) {
        std::erase(rows, '[');
        std::erase(rows, ']');
        return rows;
    }
    // The texts of a node's children, "|" between them (a placeholder as "<17>").
    static std::string ChildTexts(const ui::Node& node) {
        std::string s;
        for (ui::Node* n = node.Child(); n; n = n->Next())
            s += (n == node.Child() ? "" : "|") +
                 (n->Text().empty() ? "<" + std::to_string(n->Image().ToLong()) + ">" : n->Text());
        return s;
    }
    ui::Node* SelectedNode() { return Tree().SelectedItem().get(); }
    std::string SelectedText() { return SelectedNode() ? SelectedNode()->Text() : std::string("(none)"); }

    std::shared_ptr<vrdeng50::clsGroupDefs> Groups(int32_t category) { return set->GroupDefs(category); }
    std::shared_ptr<vrdeng50::clsGroupDef> Group(int32_t category, const std::string& name) {
        return set->GroupDefs(category)->Item(name);
    }
    std::string GroupNames(int32_t category) {
        std::string s;
        for (auto& g : Groups(category)->Items()) s += (s.empty() ? "" : " ") + g->Name();
        return s;
    }
    // The category's node, the tree loaded down to it.
    ui::Node& CategoryNode(int32_t category) {
        ui::Node* node = w->GetGroupingNodeEnsureVisible(Groups(category));
        EXPECT_NE(node, nullptr);
        return *node;
    }

    template <class Action>
    static void ExpectSize(Action& action) {
        EXPECT_EQ(action.size(),
                  static_cast<int32_t>(action.ForwardCommand().size() + action.BackwardCommand().size()));
    }

    std::shared_ptr<frmMDIGroupingPolicy> w;
    std::shared_ptr<vrdeng50::clsGroupDefSet> set;
    std::shared_ptr<vrdeng50::clsEventRuleSet> ruleSet;
    std::shared_ptr<vrdeng50::clsEventRules> policyRules, attentionRules;
};

}  // namespace undotest
