// Common ground of the Edit Rule and Edit Group tests: an editor window on
// "viewhiddenrules"'s work policy (policy rules P1, hidden P2, P3; attention
// rules A1, hidden A2), whose set "Default" holds the groups Admins (15) and
// Guests (20) of Who and Deletions (60) of What, loaded into the grouping tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PolicyEditorTest.h"
#include "engine/Engine.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "ui/UI.h"

namespace editdialogtest {

inline constexpr const char* kScenario = R"({
 "description": "The rule and group dialogs' tests.",
 "base": "viewhiddenrules",
 "policies": [
  {"name": "Work policy", "section": 3,
   "sets": [
    {"name": "Default",
     "groups": [
      {"category": 1, "name": "Admins", "significance": 15},
      {"category": 1, "name": "Guests", "significance": 20},
      {"category": 2, "name": "Deletions", "significance": 60,
       "conditions": [{"description": "", "requirements": [{"type": 1, "field": 6, "value": "Delete"}]}]}]}]}]
})";

class EditDialogTest : public policytest::PolicyEditorTest {
  protected:
    std::string Scenario() const override { return kScenario; }
    void SetUp() override {
        PolicyEditorTest::SetUp();
        window = Open("Work policy");
        auto sets = window->Policy()->GroupDefSets();
        for (int32_t i = 1; i <= sets->Count(); ++i)
            if (sets->Item(i)->Name() == "Default") window->SetCurrentGroupDefSet(sets->Item(i));
        window->RefreshGroupingTree();
    }
    void TearDown() override {
        if (window && window->IsLoaded()) window->Unload();
        window.reset();
        PolicyEditorTest::TearDown();
    }

    std::shared_ptr<vrdeng50::clsEventRules> PolicyRules() {
        return window->Policy()->EventRuleSet()->PolicyRules();
    }
    std::shared_ptr<vrdeng50::clsEventRules> AttentionRules() {
        return window->Policy()->EventRuleSet()->AttentionRules();
    }
    std::shared_ptr<vrdeng50::clsGroupDefs> Groups(int32_t category) {
        return window->CurrentGroupDefSet()->GroupDefs(category);
    }
    // The entries of an undo stack (0 for a stack not made yet).
    static int32_t Steps(clsUndo& stack) { return stack.Top(); }
    // The prompt and title of the last message box, "" when none.
    static std::string LastBox() {
        auto& boxes = ui::headless().MsgBoxes();
        return boxes.empty() ? std::string()
                             : boxes.back().request.title + ": " + boxes.back().request.prompt;
    }
    static size_t Boxes() { return ui::headless().MsgBoxes().size(); }

    std::shared_ptr<frmMDIGroupingPolicy> window;
};

}  // namespace editdialogtest
