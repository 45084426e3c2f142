// The policy editor's commands on groups, conditions, requirements and rules:
// what each applies to by focus and selection, where new rules go, the rule
// editor's start field, the hidden flag, the reload of collapsed nodes, the
// requirement editor's commit, and steps the engine refuses.
#include <gtest/gtest.h>

#include "GroupingTest.h"
#include "policies/frmEditGroup.h"
#include "policies/frmEditRequirement.h"
#include "policies/frmEditRule.h"
#include "ui/View.h"

namespace policytest {
namespace {

using Commands = GroupingTest;

// The position of the stack serves as the number of steps recorded: nothing done is 0, and each
// command that goes through adds one.
int32_t Steps(clsUndo& stack) { return stack.Position(); }

// The command goes by the focused pane and by what is selected there. In the grouping tree it
// applies to a requirement, a condition or a group, and not to the set, a category or an empty
// selection. The cases share one set and delete from the inside out, so each object is still there
// when its turn comes.
TEST_F(Commands, DeleteAppliesToWhatTheFocusedPanePointsAt) {
    auto who = set->Who();
    auto operators = who->Item("Operators");
    auto condition = operators->Conditions()->Item(1);
    // A condition's text shows its requirements: the paths are read when their case runs.
    auto conditionPath = [&] {
        return std::vector<std::string>{"Who", "Operators (40)", w->FieldTexts().ConditionText(condition)};
    };
    struct Case {
        const char* label;
        std::function<std::vector<std::string>()> path;  // empty: nothing selected
        bool applies;
        std::function<int32_t()> count;  // of the kind deleted
    };
    auto groups = [&] { return who->Count(); };
    const Case cases[] = {
        {"nothing", [] { return std::vector<std::string>{}; }, false, groups},
        {"the set", [] { return std::vector<std::string>{"Own set"}; }, false, groups},
        {"a category", [] { return std::vector<std::string>{"Who"}; }, false, groups},
        {"a requirement",
         [&] {
             auto p = conditionPath();
             p.push_back(w->FieldTexts().RequirementText(condition->Item(1)));
             return p;
         },
         true, [&] { return condition->Count(); }},
        {"a condition", conditionPath, true, [&] { return operators->Conditions()->Count(); }},
        {"a group",
         [] {
             return std::vector<std::string>{"Who", "Guests (15)"};
         },
         true, groups},
    };
    int32_t recorded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The path is worked out here, after the deletions of the earlier cases.
        const auto path = c.path();
        if (path.empty())
            Grouping().SelectedItem = ui::Ref<ui::Node>();
        else
            Reach(Grouping(), path);
        Focus(Grouping());
        const int32_t before = c.count();
        // With true the command only tells whether it applies, and the count must not move. The
        // call with false then does the work and has to give the same answer.
        EXPECT_EQ(w->CmdDelete(true), c.applies);
        EXPECT_EQ(c.count(), before);
        EXPECT_EQ(w->CmdDelete(false), c.applies);
        if (c.applies) ++recorded;
        EXPECT_EQ(c.count(), before - (c.applies ? 1 : 0));
        // The steps add up over the cases and end at 3. A case that does not apply must leave the
        // stack as it is.
        EXPECT_EQ(Steps(w->GroupingUndo()), recorded);
    }
    // Deletions in the tree mark the grouping as changed and leave the mark of the rules alone.
    EXPECT_TRUE(w->GroupingModified());
    EXPECT_FALSE(w->RulesModified());

    // The policy tree's answer is the policy item's delete.
    for (const char* node : {"Editor policy", "NT servers"}) {
        Reach(PolicyTree(), {node});
        Focus(PolicyTree());
        EXPECT_EQ(w->CmdDelete(true), w->CmdDeletePolicyItem(true)) << node;
    }

    // A rule of the focused attention list goes on the attention stack only.
    w->TabStrips[0].Tabs(2).Selected = true;
    // The click handler is called directly after the tab is selected, so the attention list is the
    // one shown before it gets the focus.
    w->TabStrips_Click(0);
    ui::ListView& attention = w->ListViews[frmMDIGroupingPolicy::ListAttentionRules];
    Focus(attention);
    attention.ListItems(1).Selected = true;
    auto rules = w->Policy()->EventRuleSet()->AttentionRules();
    const int32_t count = rules->Count();
    EXPECT_TRUE(w->CmdDelete(false));
    EXPECT_EQ(rules->Count(), count - 1);
    // The two rule lists have stacks of their own, so an undo on the policy rules cannot bring
    // back an attention rule.
    EXPECT_EQ(Steps(w->AttentionRulesUndo()), 1);
    EXPECT_EQ(Steps(w->PolicyRulesUndo()), 0);
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Commands, NewGroupThenCancelLeavesTheSetAsItWas) {
    Reach(Grouping(), {"Who"}).Expanded = true;
    Focus(Grouping());
    const std::string before = NodeTexts(Grouping());
    const int32_t groups = set->Who()->Count();
    std::string shownName;
    // The script is registered before the command runs, because the dialog is modal: the handler
    // does its work while the command waits for the dialog to close.
    ui::headless().ScriptModal("frmEditGroup", [&](ui::Form& f) {
        auto& d = static_cast<frmEditGroup&>(f);
        shownName = d.Texts[frmEditGroup::TextName].Text();
        d.UserPressEscape();
    });
    EXPECT_TRUE(w->CmdNewGroup(false));
    EXPECT_EQ(shownName, "New Group");
    EXPECT_EQ(set->Who()->Count(), groups);
    // The texts of the whole tree are compared, so a node left behind by the cancelled group would
    // show.
    EXPECT_EQ(NodeTexts(Grouping()), before);
    // Cancelling must leave no step either; otherwise an undo would act on a group that no longer
    // exists.
    EXPECT_FALSE(w->GroupingUndo().CanUndo());
    EXPECT_EQ(Reported(), 0u);
}

// Operators has one condition, so the new one is number 2. It is selected after being added, and
// the requirement command relies on that: it goes into this condition without a new selection in
// between.
TEST_F(Commands, NewConditionAndRequirementGoLastAndTheRequirementOpensItsEditor) {
    auto operators = set->Who()->Item("Operators");
    Reach(Grouping(), {"Who", "Operators (40)"});
    EXPECT_TRUE(w->CmdNewCondition(false));
    ASSERT_EQ(operators->Conditions()->Count(), 2);
    auto added = operators->Conditions()->Item(2);
    EXPECT_EQ(w->GroupingTree().SelectedObject(), added);
    EXPECT_EQ(w->ActiveControl(), &Grouping());
    EXPECT_TRUE(w->CmdNewRequirement(false));
    ASSERT_EQ(added->Count(), 1);
    EXPECT_EQ(w->GroupingTree().SelectedObject(), added->Item(1));
    // The requirement editor is not modal: the command returns while it is still open, so the test
    // looks at it directly and unloads it itself.
    ASSERT_TRUE(frmEditRequirement::hasInstance() && frmEditRequirement::instance().IsLoaded());
    EXPECT_EQ(frmEditRequirement::instance().Requirement(), added->Item(1));
    frmEditRequirement::instance().Unload();
    // One step for the condition and one for the requirement. Closing the editor without a change
    // adds none.
    EXPECT_EQ(Steps(w->GroupingUndo()), 2);
    // Neither applies to another kind of node.
    Reach(Grouping(), {"Who"});
    EXPECT_FALSE(w->CmdNewCondition(true));
    EXPECT_FALSE(w->CmdNewRequirement(true));
    EXPECT_TRUE(w->CmdNewGroup(true));
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Commands, RenameAndSignificanceOpenNothingWithTheFocusElsewhere) {
    Reach(Grouping(), {"Who"});
    // The selected node stays in the tree, but the focus is on the rules. The two calls that
    // follow answer true and open no dialog, and none is scripted for them.
    Focus(w->ListViews[frmMDIGroupingPolicy::ListPolicyRules]);
    EXPECT_TRUE(w->CmdRenameGroup(false));
    EXPECT_TRUE(w->CmdEditSignificance(false));
    Focus(Grouping());
    // With the focus back on the tree the selected category decides, and it can neither be renamed
    // nor be given a significance.
    EXPECT_FALSE(w->CmdRenameGroup(true));
    EXPECT_FALSE(w->CmdEditSignificance(true));
    Reach(Grouping(), {"Who", "Guests (15)"});
    // -1 stays in place if the dialog never opens, so the comparison below also proves that it
    // did.
    int32_t mode = -1;
    ui::headless().ScriptModal("frmEditGroup", [&](ui::Form& f) {
        mode = static_cast<frmEditGroup&>(f).SetAction;
        f.UserPressEscape();
    });
    EXPECT_TRUE(w->CmdEditSignificance(false));
    EXPECT_EQ(mode, frmEditGroup::ActionSignificance);
    EXPECT_TRUE(ui::headless().Failures().empty());
}

// Rows of the policy list, hidden rules left out: P1 (row 1), P3 (row 2); P2 is hidden between them.
TEST_F(Commands, NewRuleGoesRightBelowTheSelectedRowCountingHiddenRules) {
    ui::ListView& list = w->ListViews[frmMDIGroupingPolicy::ListPolicyRules];
    auto rules = w->Policy()->EventRuleSet()->PolicyRules();
    struct Case {
        int32_t row;  // 0: none selected
        int32_t position;
    };
    // Row 0 stands for no selection and puts the rule first. Row 1 is P1, so the new rule becomes
    // 2 and lies above the hidden P2. Row 2 shows P3, which is the third rule, so the new one
    // becomes 4, not 3.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 4}}) {
        SCOPED_TRACE(c.row);
        Focus(list);
        if (c.row > 0) list.ListItems(c.row).Selected = true;
        if (c.row == 0) list.SelectedItem = ui::Ref<ui::ListItem>();
        w->SetViewHiddenRules(false);
        // Two rows prove that P2 is left out. If it were shown, row 2 would be another rule and
        // the expected positions would be wrong.
        ASSERT_EQ(list.ListItems.Count(), 2);
        const int32_t count = rules->Count();
        int32_t index = 0;
        bool isNew = false;
        ui::headless().ScriptModal("frmEditRule", [&](ui::Form& f) {
            auto& d = static_cast<frmEditRule&>(f);
            // The index is read while the dialog is open, because Escape removes the rule again.
            index = d.Rule ? d.Rule->Index() : 0;
            isNew = d.IsNewRule;
            d.UserPressEscape();
        });
        EXPECT_TRUE(w->CmdNewRule(false, true));
        EXPECT_EQ(index, c.position);
        EXPECT_TRUE(isNew);
        // Cancel takes the new rule away again.
        EXPECT_EQ(rules->Count(), count);
    }
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(Commands, TheClickedColumnChoosesTheRuleEditorsStartField) {
    struct Case {
        int list;
        int32_t column;  // -1: no position
        int32_t start;
    };
    // In the policy list column 7 starts at the description field. In the attention list columns 7
    // to 9 start at the field of their own number. Without a position the editor starts at field
    // 0.
    const Case cases[] = {
        {0, 0, 0}, {0, 3, 3}, {0, 6, 6}, {0, 7, frmEditRule::TextDescription}, {0, -1, 0}, {1, 7, 7},
        {1, 8, 8}, {1, 9, 9}, {1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + ":" + std::to_string(c.column));
        w->TabStrips[0].Tabs(c.list + 1).Selected = true;
        w->TabStrips_Click(0);
        ui::ListView& list = w->ListViews[c.list];
        Focus(list);
        list.ListItems(1).Selected = true;
        int32_t start = -1;
        ui::headless().ScriptModal("frmEditRule", [&](ui::Form& f) {
            start = static_cast<frmEditRule&>(f).StartField;
            f.UserPressEscape();
        });
        float x = -1;
        // Columns count from 0 and headers from 1, so the widths of headers 1 to c add up to the
        // left edge of column c, and 60 more lands inside it. Column 3 gives the widths of headers
        // 1 to 3 plus 60.
        if (c.column >= 0) {
            x = 60;
            for (int32_t i = 1; i <= c.column; ++i) x += static_cast<float>(list.ColumnHeaders(i).Width());
        }
        EXPECT_TRUE(w->CmdEditRule(false, x, false));
        EXPECT_EQ(start, c.start);
    }
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(Commands, HiddenTwiceRestoresTheRuleAndTouchesNothingElse) {
    // Hidden rules are shown, so the rule stays in the list after it is hidden and row 1 is still
    // the same rule.
    w->SetViewHiddenRules(true);
    ui::ListView& list = w->ListViews[frmMDIGroupingPolicy::ListPolicyRules];
    Focus(list);
    list.ListItems(1).Selected = true;
    auto rule = w->Policy()->EventRuleSet()->PolicyRules()->Item(1);
    auto fields = [&] {
        std::string s = rule->ID() + "|" + rule->Description() + "|" + std::to_string(rule->Severity());
        for (int32_t i = 1; i <= 7; ++i) s += "|" + rule->Field(i);
        return s;
    };
    // Everything but the hidden flag is kept as one text, so a toggle that changes another of
    // these fields is noticed.
    const std::string before = fields();
    // This starts at the wrong value on purpose: the query has to write the rule's real state into
    // it.
    bool hidden = true;
    EXPECT_TRUE(w->CmdToggleHidden(hidden, true));
    EXPECT_FALSE(hidden);
    for (bool expected : {true, false}) {
        list.ListItems(1).Selected = true;
        EXPECT_TRUE(w->CmdToggleHidden(hidden, false));
        EXPECT_EQ(hidden, expected);
        EXPECT_EQ(rule->Hidden(), expected);
        EXPECT_EQ(fields(), before);
    }
    // Hiding and showing again are two steps; the second does not cancel the first on the stack.
    EXPECT_EQ(Steps(w->PolicyRulesUndo()), 2);
    // Without a selected rule of a focused list neither applies.
    Focus(Grouping());
    EXPECT_FALSE(w->CmdToggleHidden(hidden, true));
    EXPECT_FALSE(w->CmdEditRule(true, -1, false));
    // Unlike editing or hiding, a new rule needs no selected one, so it applies with the focus on
    // the tree.
    EXPECT_TRUE(w->CmdNewRule(true, false));
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Commands, CollapseAndExpandShowTheEnginesChanges) {
    auto operators = set->Who()->Item("Operators");
    ui::Node& group = Reach(Grouping(), {"Who", "Operators (40)"});
    group.Expanded = true;
    ASSERT_EQ(group.Children(), 1);
    // The conditions are added in the engine, past the editor's commands, so the open node does
    // not learn of them and still shows one child.
    operators->Conditions()->Add();
    operators->Conditions()->Add();
    EXPECT_EQ(group.Children(), 1);
    group.Expanded = false;
    // Expanding reads the children again: one condition and two added make 3, and after one is
    // removed 2 are left.
    group.Expanded = true;
    EXPECT_EQ(group.Children(), 3);
    operators->Conditions()->Remove(1);
    group.Expanded = false;
    group.Expanded = true;
    EXPECT_EQ(group.Children(), 2);
    // An emptied category shows no children once expanded again.
    ui::Node& what = Reach(Grouping(), {"What"});
    // Deletions is the only group of What, so the category is empty afterwards.
    set->What()->Remove("Deletions");
    what.Expanded = false;
    what.Expanded = true;
    EXPECT_EQ(what.Children(), 0);
    EXPECT_EQ(Reported(), 0u);
}

// The open editor holds a change that is not yet in the engine. Collapsing the group drops the
// node the editor belongs to, so the change has to be stored first, as one step, and the editor
// closed.
TEST_F(Commands, ACollapseRecordsThePendingRequirementEditFirst) {
    auto condition = set->Who()->Item("Operators")->Conditions()->Item(1);
    const std::string conditionText = w->FieldTexts().ConditionText(condition);
    Reach(Grouping(),
          {"Who", "Operators (40)", conditionText, w->FieldTexts().RequirementText(condition->Item(1))});
    Focus(Grouping());
    Grouping().UserKeyDown(ui::vbKeyF2);
    ASSERT_TRUE(frmEditRequirement::hasInstance() && frmEditRequirement::instance().IsLoaded());
    auto& editor = frmEditRequirement::instance();
    // The activation handler is called by hand before the text is changed, so the editor is in its
    // editing state.
    editor.Form_Activate();
    editor.Texts[frmEditRequirement::TextValue].Text = "Supervisor";
    ui::Node& group = *Find(Grouping(), "Operators (40)");
    group.Expanded = false;
    EXPECT_FALSE(editor.IsLoaded());
    EXPECT_EQ(condition->Item(1)->Value(), "Supervisor");
    EXPECT_EQ(Steps(w->GroupingUndo()), 1);
    // The node stays collapsed, its children dropped for the next expansion.
    EXPECT_FALSE(group.Expanded());
    ASSERT_EQ(group.Children(), 1);
    // A group with one loaded condition would have one child as well, so the image tells the
    // placeholder from a real condition.
    EXPECT_EQ(group.Child()->Image().ToLong(), 17);
    w->GroupingUndo().Undo();
    EXPECT_EQ(condition->Item(1)->Value(), "Operator");
    // The undo opens the group again, so the place where the value was restored can be seen.
    EXPECT_TRUE(group.Expanded());
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Commands, ARefusedStepComesOffItsStackWithTheMarkAsBefore) {
    auto operators = set->Who()->Item("Operators");
    auto condition = operators->Conditions()->Item(1);
    // Both texts are read while the condition is whole. They are needed for the paths below, after
    // its requirements have been removed.
    const std::string conditionText = w->FieldTexts().ConditionText(condition);
    const std::string requirementText = w->FieldTexts().RequirementText(condition->Item(1));

    // The requirement editor's commit: the engine's requirement went meanwhile.
    Reach(Grouping(), {"Who", "Operators (40)", conditionText, requirementText});
    Focus(Grouping());
    Grouping().UserKeyDown(ui::vbKeyF2);
    ASSERT_TRUE(frmEditRequirement::hasInstance() && frmEditRequirement::instance().IsLoaded());
    auto& editor = frmEditRequirement::instance();
    editor.Form_Activate();
    editor.Texts[frmEditRequirement::TextValue].Text = "Supervisor";
    // The second requirement moves up when the first goes, so removing number 1 twice empties the
    // condition.
    condition->RemoveRequirement(1);
    condition->RemoveRequirement(1);
    // Leaving the editor commits the change, and the engine refuses it. The error is reported
    // once, the editor stays open with its text, and neither a step nor the changed mark is left.
    editor.Form_Deactivate();
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(editor.IsLoaded());
    EXPECT_TRUE(editor.IsEditing());
    EXPECT_EQ(Steps(w->GroupingUndo()), 0);
    EXPECT_FALSE(w->GroupingModified());
    editor.Unload();

    // A command on a condition the engine no longer has.
    Reach(Grouping(), {"Who", "Operators (40)", conditionText});
    // The condition is removed after its node is selected, so the command still starts from a node
    // whose object is gone from the engine.
    operators->Conditions()->Remove(1);
    // Here the error reaches the caller and is not reported in a box. It is cleared afterwards so
    // that it does not carry over into what follows.
    EXPECT_ANY_THROW(w->CmdNewRequirement(false));
    rt::Err().Clear();
    EXPECT_EQ(Steps(w->GroupingUndo()), 0);
    EXPECT_FALSE(w->GroupingUndo().CanUndo());
    EXPECT_FALSE(w->GroupingModified());
}

TEST_F(Commands, TwoEditorsKeepTheirOwnStacks) {
    auto other = PolicyNamed("Empty policy");
    auto otherSet = other->GroupDefSets()->Add("Second");
    otherSet->Who()->Add("Admins", 20);
    auto second = Open("Empty policy");
    second->SetCurrentGroupDefSet(otherSet);
    second->RefreshGroupingTree();
    ui::TreeView& tree = second->TreeViews[frmMDIGroupingPolicy::TreeGrouping];
    // Who is expanded before the group below it is looked up.
    Find(tree, "Who")->Expanded = true;
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*Find(tree, "Admins (20)")));
    EXPECT_TRUE(second->CmdNewCondition(false));
    Reach(Grouping(), {"Who", "Guests (15)"});
    EXPECT_TRUE(w->CmdNewCondition(false));
    // Adding a condition selects it, so Guests has to be selected again before the next one can be
    // added to it.
    Reach(Grouping(), {"Who", "Guests (15)"});
    EXPECT_TRUE(w->CmdNewCondition(false));
    EXPECT_EQ(Steps(second->GroupingUndo()), 1);
    EXPECT_EQ(Steps(w->GroupingUndo()), 2);
    // The undo acts on the second editor alone: Admins loses its condition, while Guests keeps
    // both of its own.
    second->GroupingUndo().Undo();
    EXPECT_EQ(otherSet->Who()->Item("Admins")->Conditions()->Count(), 0);
    EXPECT_EQ(set->Who()->Item("Guests")->Conditions()->Count(), 2);
    EXPECT_EQ(Reported(), 0u);
}

}  // namespace
}  // namespace policytest
