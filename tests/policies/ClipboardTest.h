// The policy editor's clipboard and menu tests: the editor's scenario with
// sets in every kind of policy and a second work policy to paste into, the
// private format registered, and helpers to focus a pane, select a node or a
// row, put a payload on the clipboard and read the frame's items.
#pragma once

#include <memory>
#include <string>

#include "PolicyEditorTest.h"
#include "core/clsClipboard.h"
#include "core/clsMyClipboardStr.h"
#include "os/Clipboard.h"
#include "policies/GroupingPublicVrdGui.h"

namespace policytest {

inline constexpr const char* kClipboardScenario = R"({
 "description": "The policy editor's clipboard and menu tests.",
 "base": "scenario1",
 "policies": [
  {"name": "Editor policy", "section": 3,
   "platforms": [
    {"name": "nt", "sets": [{"name": "NT servers"}, {"name": "NT desktops"}]},
    {"name": "aix", "sets": [{"name": "AIX_group"}]}],
   "sets": [
    {"name": "Own set",
     "groups": [
      {"category": 1, "name": "Operators", "significance": 40,
       "conditions": [{"description": "", "requirements": [
         {"type": 1, "field": 4, "value": "Operator"}, {"type": 1, "field": 4, "value": "Deputy"},
         {"type": 1, "field": 4, "value": "Clerk"}, {"type": 1, "field": 4, "value": "Auditor"}]},
        {"description": "second", "requirements": [{"type": 1, "field": 4, "value": "Guard"}]}]},
      {"category": 1, "name": "Guests", "significance": 15},
      {"category": 2, "name": "Deletions", "significance": 60},
      {"category": 4, "name": "Servers", "significance": 30,
       "conditions": [{"description": "", "requirements": [{"type": 1, "field": 4, "value": "srv"}]}]}]}],
   "policyRules": [
    {"ruleId": "P1", "description": "first", "severity": 50, "fields": ["Operators", "f2", "f3", "f4", "f5", "f6", "f7"]},
    {"ruleId": "P2", "description": "second", "severity": 40, "hidden": true, "fields": ["Hidden", "*", "*", "*", "*", "*", "*"]},
    {"ruleId": "P3", "description": "third", "severity": 30, "fields": ["Guests", "*", "*", "*", "*", "*", "*"]}],
   "attentionRules": [
    {"ruleId": "A1", "description": "watch", "severity": 70, "fields": ["Operators", "a2", "a3", "a4", "a5", "a6", "a7"]},
    {"ruleId": "A2", "description": "hidden watch", "severity": 60, "hidden": true, "fields": ["Hidden", "*", "*", "*", "*", "*", "*"]}]},
  {"name": "Other work", "section": 3,
   "platforms": [{"name": "hp", "sets": [{"name": "HP set"}]}],
   "sets": [{"name": "Other set"}],
   "policyRules": [{"ruleId": "O1", "description": "other", "severity": 20, "fields": ["*", "*", "*", "*", "*", "*", "*"]}]},
  {"name": "Committed", "section": 2, "date": "2004-06-15 12:05:09",
   "platforms": [{"name": "nt", "sets": [{"name": "Committed set"}]}],
   "policyRules": [{"ruleId": "C1", "description": "kept", "severity": 10, "fields": ["*", "*", "*", "*", "*", "*", "*"]}]},
  {"name": "Automatic", "section": 1, "date": "2004-06-14 22:00:00",
   "sets": [{"name": "Automatic set"}],
   "policyRules": [{"ruleId": "U1", "description": "auto", "severity": 10, "fields": ["*", "*", "*", "*", "*", "*", "*"]}]}]
})";

class ClipboardTest : public PolicyEditorTest {
  protected:
    void SetUp() override {
        PolicyEditorTest::SetUp();
        GroupingPublicVrdGui::RegisterPolicyClipboardFormat();
        gClipboard->Clear();
    }
    std::string Scenario() const override { return kClipboardScenario; }

    static ui::TreeView& PolicyView(frmMDIGroupingPolicy& w) {
        return w.TreeViews[frmMDIGroupingPolicy::TreePolicy];
    }
    static ui::TreeView& GroupingView(frmMDIGroupingPolicy& w) {
        return w.TreeViews[frmMDIGroupingPolicy::TreeGrouping];
    }
    // The first node of the tree with the text; nullptr for none.
    static ui::Node* NodeNamed(ui::TreeView& tree, const std::string& text) {
        for (int32_t i = 1; i <= tree.Nodes.Count(); ++i)
            if (tree.Nodes(i).Text() == text) return &tree.Nodes(i);
        return nullptr;
    }
    // Selects the node of that text (failing the test when there is none) and focuses its tree.
    static ui::Node& Select(ui::TreeView& tree, const std::string& text) {
        ui::Node* node = NodeNamed(tree, text);
        if (!node) {
            ADD_FAILURE() << "no node " << text;
            node = &tree.Nodes(1);
        }
        tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
        tree.SetFocus();
        return *node;
    }
    // Focuses the rule list and selects its row (0: none).
    static ui::ListView& SelectRow(frmMDIGroupingPolicy& w, int list, int32_t row) {
        ui::TabStrip& tabs = w.TabStrips[frmMDIGroupingPolicy::TabStripRules];
        tabs.SelectedItem = tabs.Tabs(list == 0 ? 1 : 2);
        ui::ListView& view = w.ListViews[list];
        view.SelectedItem = row > 0 ? ui::Ref<ui::ListItem>(view.ListItems(row)) : ui::Ref<ui::ListItem>();
        view.SetFocus();
        return view;
    }
    // Loads the policy's own set "Own set" (or the named set) into the grouping tree and expands it whole.
    static void LoadSet(frmMDIGroupingPolicy& w, const std::string& name = "Own set") {
        std::shared_ptr<vrdeng50::clsGroupDefSet> set;
        for (auto& s : w.Policy()->GroupDefSets()->Items())
            if (s->Name() == name) set = s;
        ASSERT_NE(set, nullptr) << name;
        w.SetCurrentGroupDefSet(set);
        w.RefreshGroupingTree();
        ExpandAll(GroupingView(w));
    }
    static void ExpandAll(ui::TreeView& tree) {
        for (int32_t i = 1; i <= tree.Nodes.Count(); ++i) tree.Nodes(i).Expanded = true;
    }
    // The texts of the rows a person sees, in order, "|" between them.
    static std::string ShownTexts(ui::TreeView& tree) {
        std::string s;
        for (ui::Node* n : tree.ShownNodes()) s += (s.empty() ? "" : "|") + n->Text();
        return s;
    }
    // The rows' first cells, "|" between them.
    static std::string RowTexts(ui::ListView& list) {
        std::string s;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
            s += (i > 1 ? "|" : "") + list.ListItems(i).Text();
        return s;
    }
    static std::string RuleIds(const vrdeng50::clsEventRules& rules) {
        std::string s;
        for (auto& r : rules.Items()) s += (s.empty() ? "" : "|") + r->ID();
        return s;
    }

    // The clipboard's text under the private format ("" for none).
    static std::string ClipboardText() {
        return gClipboard->GetFormat(gClipboardFormat) ? gClipboard->GetText(gClipboardFormat)
                                                       : std::string();
    }
    static void PutPayload(const std::string& text) {
        gClipboard->Clear();
        gClipboard->SetText(text, gClipboardFormat);
    }

    static bool Enabled(frame::ActionId id) {
        ui::Tool* tool = frmMain::instance().ToolOfAction(id);
        return tool && tool->Enabled();
    }
    static bool Checked(frame::ActionId id) { return frmMain::instance().MenuIsChecked(id); }
    static bool ToolEnabled(frmMDIGroupingPolicy& w, const char* id) {
        ui::Tool* tool = w.SSActiveToolBars->Tools.Find(id);
        return tool && tool->Enabled();
    }
};

// An undo entry that counts how often it was replayed.
struct CountingAction : clsUndoAction {
    int forward = 0, backward = 0;
    void DoForward() override { ++forward; }
    void DoBackward() override { ++backward; }
};

}  // namespace policytest
