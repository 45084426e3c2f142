// The rule undo actions: the commands they record, what running them does to
// the rule lists and their rows, and undo and redo through the window's stacks.
#include "UndoTest.h"
#include "rt/Error.h"

namespace undotest {
namespace {

namespace rec = ClipboardRecords;

using RuleUndo = UndoTest;

// Follows one added rule from the recorded commands through the list, its rows and the choice of
// stack, then through undo and redo.
TEST_F(RuleUndo, ANewAttentionRuleIsRecordedExactlyAndUndoneByItsDeletion) {
    ASSERT_EQ(Rows(AttentionList()), "Administrators");
    ASSERT_FALSE(w->RulesModified());
    // Index 3: after the hidden rule, beyond the two rules of the list.
    auto action = w->RecordRulesStep(2, [&](clsUndoPolicyAction& a) { a.AddEventRule(attentionRules, 3); });
    // The first number selects the operation, the second the rule list and the third the index.
    // Here 1 adds to list 2 at index 3, and the backward command's 4 deletes from the same list
    // and index, so the two cancel out.
    EXPECT_EQ(action->ForwardCommand(), "1:2:3:-1:");
    EXPECT_EQ(action->BackwardCommand(), "4:2:3:");
    ExpectSize(*action);
    EXPECT_TRUE(w->RulesModified());
    EXPECT_FALSE(w->GroupingModified());
    EXPECT_EQ(attentionRules->Count(), 3);
    // Brackets mark the selected row, here the new rule with its empty text. The hidden A2h has no
    // row, so three rules give two rows.
    EXPECT_EQ(Rows(AttentionList()), "Administrators|[]");
    // List 2 has a stack of its own; a step recorded there must not become undoable from the
    // policy rules.
    ASSERT_TRUE(w->AttentionRulesUndo().CanUndo());
    EXPECT_FALSE(w->PolicyRulesUndo().CanUndo());

    // The row that took its place is the last one.
    w->AttentionRulesUndo().Undo();
    EXPECT_EQ(Ids(*attentionRules), "A1 A2h");
    EXPECT_EQ(Rows(AttentionList()), "[Administrators]");
    w->AttentionRulesUndo().Redo();
    EXPECT_EQ(attentionRules->Count(), 3);
    EXPECT_EQ(Rows(AttentionList()), "Administrators|[]");
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(RuleUndo, AHiddenRuleDeletedOutOfSightComesBackWhole) {
    ASSERT_FALSE(w->ViewHiddenRules());
    auto hidden = policyRules->Item(2);
    ASSERT_TRUE(hidden->Hidden());
    // Copied by value before the deletion. After the undo the rule is fetched again by index,
    // since the old pointer belongs to the deleted rule.
    const rec::EventRule before = rec::FromEngine(hidden);
    auto action = w->RecordRulesStep(1, [&](clsUndoPolicyAction& a) { a.DeleteEventRule(hidden); });
    ExpectSize(*action);
    // Working on a hidden rule switches the hidden rules on, so the row restored by the undo is
    // visible and can be selected.
    EXPECT_TRUE(w->ViewHiddenRules());
    EXPECT_EQ(Ids(*policyRules), "P1 P3");
    EXPECT_EQ(Rows(PolicyList()), "Administrators|[*]");

    w->PolicyRulesUndo().Undo();
    ASSERT_EQ(policyRules->Count(), 3);
    EXPECT_EQ(rec::FromEngine(policyRules->Item(2)), before);
    EXPECT_EQ(Rows(PolicyList()), "Administrators|[Hidden Who]|*");
}

TEST_F(RuleUndo, DeletingARowSelectsTheRowInItsPlaceOrTheNewLastOne) {
    struct Case {
        const char* label;
        bool viewHidden;
        bool attention;
        int32_t index;
        const char* rows;
    };
    // Indexes count rules from 1, hidden ones included. In the attention case A2h remains after
    // the deletion but stays out of sight, so the list has no row to select.
    const Case cases[] = {
        {"a row followed by others: the row in its place", true, false, 1, "[Hidden Who]|*"},
        {"the last row: the new last row", true, false, 3, "Administrators|[Hidden Who]"},
        {"the only row: no selection", false, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        w->SetViewHiddenRules(c.viewHidden);
        auto rules = c.attention ? attentionRules : policyRules;
        ui::ListView& list = c.attention ? AttentionList() : PolicyList();
        w->RecordRulesStep(c.attention ? 2 : 1,
                           [&](clsUndoPolicyAction& a) { a.DeleteEventRule(rules->Item(c.index)); });
        EXPECT_EQ(Rows(list), c.rows);
        // The expected selection is read from the row text: without a bracket there must be no
        // selected item at all.
        EXPECT_EQ(list.SelectedItem() == nullptr, std::string(c.rows).find('[') == std::string::npos);
        (c.attention ? w->AttentionRulesUndo() : w->PolicyRulesUndo()).Undo();
        // The undo also restores the three policy rules that the next case counts on. Only the
        // rows are compared here, not which one is selected.
        EXPECT_EQ(WithoutMark(Rows(list)), ExpectedRows(*rules));
    }
}

// Opcode 2 with hidden rules not shown: the selected rule hidden, another rule
// hidden, the hidden flag kept.
TEST_F(RuleUndo, ChangingARuleBringsItsRowUpToDate) {
    struct Case {
        const char* label;
        int32_t selectedRow;  // 0: none
        int32_t index;
        bool hidden;
        const char* who;
        bool viewAfter;
        const char* rows;
        const char* rowsUndone;
        bool rewritten;
    };
    // The view stays off only if the hidden rule was the selected one or the flag did not change.
    // Hiding rule 3 while row 1 is selected turns the view on, giving three rows with the changed
    // one selected. The undo does not turn the view off again, so the rows afterwards are the
    // same.
    const Case cases[] = {
        {"the selected rule hidden: its row goes", 1, 1, true, "Administrators", false, "[*]",
         "[Administrators]|*", false},
        {"another rule hidden: the hidden rules shown", 1, 3, true, "*", true,
         "Administrators|Hidden Who|[*]", "Administrators|Hidden Who|[*]", true},
        {"the flag kept: only the row rewritten", 2, 1, false, "Renamed", false, "[Renamed]|*",
         "[Administrators]|*", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs the hidden rules out of sight at its start, which is why the loop ends
        // by switching them off again.
        ASSERT_FALSE(w->ViewHiddenRules());
        if (c.selectedRow) PolicyList().ListItems(c.selectedRow).Selected = true;
        auto rule = policyRules->Item(c.index);
        const rec::EventRule before = rec::FromEngine(rule);
        auto action = w->RecordRulesStep(1, [&](clsUndoPolicyAction& a) {
            a.ChangeEventRule(rule, c.hidden, "ID9", "new description", 77, c.who, "w2", "w3", "w4", "w5",
                              "w6", "w7");
        });
        ExpectSize(*action);
        EXPECT_EQ(w->ViewHiddenRules(), c.viewAfter);
        EXPECT_EQ(Rows(PolicyList()), c.rows);
        EXPECT_EQ(rule->ID(), "ID9");
        EXPECT_EQ(rule->Severity(), 77);
        EXPECT_EQ(rule->Field(7), "w7");
        EXPECT_EQ(rule->Hidden(), c.hidden);
        // The rewritten row shows the new cells.
        if (c.rewritten) EXPECT_EQ(PolicyList().SelectedItem()->SubItems(7), "new description");

        // A change is reverted in place, so the pointer taken before the step still reaches the
        // rule. After a deletion it has to be fetched anew.
        w->PolicyRulesUndo().Undo();
        EXPECT_EQ(rec::FromEngine(rule), before);
        EXPECT_EQ(Rows(PolicyList()), c.rowsUndone);
        w->SetViewHiddenRules(false);
    }
}

// The backward command of a deletion carries the rule's texts in quotes, so quotes and backslashes
// inside them must come through writing and reading unchanged.
TEST_F(RuleUndo, QuotesAndBackslashesSurviveDeleteAndUndo) {
    auto rule = policyRules->Item(1);
    rule->Description("say \"hi\" \\ now");
    rule->ID("a\\\"b");
    rule->Field(2, "\"\\\\\"");
    // A backslash at the very end would stand right before the closing quote and, unescaped, could
    // be read as escaping it.
    rule->Field(7, "end\\");
    const rec::EventRule before = rec::FromEngine(rule);
    auto action = w->RecordRulesStep(1, [&](clsUndoPolicyAction& a) { a.DeleteEventRule(rule); });
    EXPECT_EQ(Ids(*policyRules), "P2h P3");
    w->PolicyRulesUndo().Undo();
    EXPECT_EQ(rec::FromEngine(policyRules->Item(1)), before);
    // The second round deletes the restored rule and builds it again, so a text altered by each
    // pass would show here.
    w->PolicyRulesUndo().Redo();
    w->PolicyRulesUndo().Undo();
    EXPECT_EQ(rec::FromEngine(policyRules->Item(1)), before);
}

TEST_F(RuleUndo, ARuleMovedFromTwoToFiveComesBack) {
    struct Case {
        const char* label;
        bool secondHidden;
        bool viewAfter;
    };
    // Two more rules make index 5 a valid target.
    for (const char* id : {"P4", "P5"}) {
        auto added = policyRules->Add();
        added->ID(id);
        added->Field(1, std::string("Rule ") + id);
    }
    for (const Case& c : {Case{"the hidden rule: the hidden rules shown", true, true},
                          Case{"a shown rule, hidden rules not shown", false, false}}) {
        SCOPED_TRACE(c.label);
        // The flag is set directly on the rule, past the undo actions, so the rows must be
        // refreshed before the step. The second case relies on the first one's undo having brought
        // P2 back to index 2.
        policyRules->Item(2)->Hidden(c.secondHidden);
        w->SetViewHiddenRules(false);
        w->RefreshPolicyRules();
        const std::string h = c.secondHidden ? "h" : "";
        auto action =
            w->RecordRulesStep(1, [&](clsUndoPolicyAction& a) { a.MoveEventRule(policyRules->Item(2), 5); });
        // The last two numbers are the source and the target index, and the backward command swaps
        // them. The target counts in the finished order: moving P2 from 2 to 5 gives P1 P3 P4 P5
        // P2.
        EXPECT_EQ(action->ForwardCommand(), "3:1:2:5:");
        EXPECT_EQ(action->BackwardCommand(), "3:1:5:2:");
        EXPECT_EQ(w->ViewHiddenRules(), c.viewAfter);
        EXPECT_EQ(Ids(*policyRules), "P1 P3 P4 P5 P2" + h);
        EXPECT_EQ(WithoutMark(Rows(PolicyList())), ExpectedRows(*policyRules));
        // This is the text of P2 in both cases, whatever its flag; the selection follows the moved
        // rule there and back.
        EXPECT_EQ(PolicyList().SelectedItem()->Text(), "Hidden Who");

        w->PolicyRulesUndo().Undo();
        EXPECT_EQ(Ids(*policyRules), "P1 P2" + h + " P3 P4 P5");
        EXPECT_EQ(WithoutMark(Rows(PolicyList())), ExpectedRows(*policyRules));
        EXPECT_EQ(PolicyList().SelectedItem()->Text(), "Hidden Who");
    }
}

// A move within one list by drag and drop: the insertion at the drop, then the
// removal of the source, linked.
TEST_F(RuleUndo, ADroppedCopyAndTheRemovedSourceAreUndoneTogether) {
    auto source = policyRules->Item(1);
    const rec::EventRule content = rec::FromEngine(source);
    auto copy = policyRules->Add();
    rec::Apply(*copy, content);
    // The copy is already the fourth rule when its insertion is recorded.
    w->RecordRulesStep(1, [&](clsUndoPolicyAction& a) { a.DroppedEventRule(copy); });
    // The final true links this entry to the insertion before it. It is recorded while the source
    // is still in the list, because its index and content go into the commands; the list is
    // changed only by the Remove below.
    auto removal = w->RecordRulesStep(
        1, [&](clsUndoPolicyAction& a) { a.MovedEventRule(source); }, {}, true);
    EXPECT_EQ(removal->ForwardCommand(), "4:1:1:");
    // Searching backwards from position 0 tests for a prefix: the command adds at index 1 of list
    // 1 and goes on with the rest of the rule's values.
    EXPECT_EQ(removal->BackwardCommand().rfind("1:1:1:0:\"P1\"", 0), 0u) << removal->BackwardCommand();
    ExpectSize(*removal);
    policyRules->Remove(1);
    w->RefreshPolicyRules();
    ASSERT_EQ(Ids(*policyRules), "P2h P3 P1");

    // A single Undo runs both entries, newest first: the source returns to index 1, then the copy
    // behind it goes.
    w->PolicyRulesUndo().Undo();
    EXPECT_EQ(Ids(*policyRules), "P1 P2h P3");
    EXPECT_EQ(WithoutMark(Rows(PolicyList())), ExpectedRows(*policyRules));
    EXPECT_FALSE(w->PolicyRulesUndo().CanUndo());
    w->PolicyRulesUndo().Redo();
    EXPECT_EQ(Ids(*policyRules), "P2h P3 P1");
    EXPECT_EQ(WithoutMark(Rows(PolicyList())), ExpectedRows(*policyRules));
}

TEST_F(RuleUndo, AnImportIntoTheAttentionRulesIsUndoneAndRedone) {
    const std::string file = std::string(ENGINE_TESTDATA_DIR) + "/policy.pcy";
    // A mark on the policy rules' row shows that list is not refilled.
    PolicyList().ListItems(1).Text = "untouched";
    auto action =
        w->RecordRulesStep(2, [&](clsUndoPolicyAction& a) { a.ReplacedEventRuleSet(ruleSet, file, 2); });
    const std::string id = std::to_string(ruleSet->ID());
    // The forward command names the file, so a redo can import it again; the backward one needs
    // just the list and the rule set's ID.
    EXPECT_EQ(action->ForwardCommand(), "6:2:" + id + ":\"" + file + "\"");
    EXPECT_EQ(action->BackwardCommand(), "5:2:" + id + ":");
    ExpectSize(*action);
    EXPECT_EQ(Ids(*attentionRules), "PW1 PW2");
    EXPECT_EQ(Rows(AttentionList()), "Administrators|Other Sources Test2");

    struct Step {
        bool undo;
        const char* ids;
        const char* rows;
    };
    // The last undo shows that a redone import can be reverted just like the first one.
    for (const Step& s : {Step{true, "A1 A2h", "Administrators"},
                          Step{false, "PW1 PW2", "Administrators|Other Sources Test2"},
                          Step{true, "A1 A2h", "Administrators"}}) {
        s.undo ? w->AttentionRulesUndo().Undo() : w->AttentionRulesUndo().Redo();
        EXPECT_EQ(Ids(*attentionRules), s.ids);
        EXPECT_EQ(Rows(AttentionList()), s.rows);
    }
    EXPECT_EQ(Ids(*policyRules), "P1 P2h P3");
    EXPECT_EQ(PolicyList().ListItems(1).Text(), "untouched");
    EXPECT_EQ(Reported(), 0u);
}

// A command with an unknown or unreadable opcode is ignored silently, while a known opcode with an
// index that does not exist throws. Neither may alter the rules.
TEST_F(RuleUndo, CommandsOutsideTheOpcodesAndLostRulesChangeNothing) {
    const std::string rows = Rows(PolicyList());
    clsUndoPolicyAction action;
    // This action is built by hand and never pushed, so it has to be given its window before it
    // can run a command.
    action.Window(w.get());
    for (const char* command : {"", "0:", "7:1:1:", "x"}) {
        SCOPED_TRACE(command);
        action.Execute(command);
        EXPECT_EQ(Ids(*policyRules), "P1 P2h P3");
        EXPECT_EQ(Rows(PolicyList()), rows);
    }
    // A rule that is no longer there raises to the caller.
    EXPECT_THROW(action.Execute("4:1:9:"), rt::Error);
    EXPECT_EQ(Ids(*policyRules), "P1 P2h P3");
}

}  // namespace
}  // namespace undotest
