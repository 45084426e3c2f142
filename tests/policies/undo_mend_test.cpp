// A builder that fails after its action was pushed: the window takes the
// action off the stack again and restores the modified mark, so that Undo
// never reverts what never happened.
#include <functional>

#include "UndoTest.h"
#include "rt/Error.h"

namespace undotest {
namespace {

// Removal goes by the identity of the action in the topmost entry, whether that entry is done or
// undone. An action lower down and a null pointer both give false and leave position and top at 2.
TEST(UndoTakeOff, OnlyTheNewestEntryHoldingTheActionGoes) {
    auto first = std::make_shared<clsUndoAction>();
    auto second = std::make_shared<clsUndoAction>();
    struct Case {
        const char* label;
        std::function<void(clsUndo&)> before;
        const clsUndoAction* given;
        bool removed;
        int32_t position, top;
    };
    // Two pushes give position 2 and top 2. Taking the newest off lowers the top to 1, and the
    // position drops only if it would lie beyond that: 2 becomes 1, after one Undo it is 1
    // already, and after two it stays 0.
    const Case cases[] = {
        {"the newest", [](clsUndo&) {}, second.get(), true, 1, 1},
        {"an older one", [](clsUndo&) {}, first.get(), false, 2, 2},
        {"none", [](clsUndo&) {}, nullptr, false, 2, 2},
        {"the newest, undone", [](clsUndo& s) { s.Undo(); }, second.get(), true, 1, 1},
        {"the newest, both undone",
         [](clsUndo& s) {
             s.Undo();
             s.Undo();
         },
         second.get(), true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clsUndo stack;
        stack.AddUndoAction(first, false);
        stack.AddUndoAction(second, false);
        c.before(stack);
        EXPECT_EQ(stack.RemoveNewest(c.given), c.removed);
        EXPECT_EQ(stack.Position(), c.position);
        EXPECT_EQ(stack.Top(), c.top);
        EXPECT_EQ(stack.ActionAt(0), first.get());
    }
    // With no entry to compare against, even a valid action pointer gives false.
    clsUndo empty;
    EXPECT_FALSE(empty.RemoveNewest(first.get()));
    EXPECT_FALSE(empty.CanUndo());
}

using Mend = UndoTest;

// Both passes share one window and make one refused step on each stack. The second pass has an
// accepted step below the refused one, which shows that only the refused entry is taken off.
TEST_F(Mend, ARefusedBuilderLeavesTheHistoryAndTheMarkAsTheyWere) {
    struct Case {
        const char* label;
        bool earlierStep;
    };
    for (const Case& c : {Case{"a fresh history", false}, Case{"after one step", true}}) {
        SCOPED_TRACE(c.label);
        // Marks and stacks are reset because the passes share the window; leftovers would falsify
        // the CanUndo checks below.
        w->SetGroupingModified(false);
        w->SetRulesModified(false);
        w->GroupingUndo().Clear();
        w->PolicyRulesUndo().Clear();
        auto admins = Group(4, "Admins");
        auto rule = policyRules->Item(1);
        if (c.earlierStep) {
            w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.RenameGroupDef(admins, "Admins (16)"); });
            w->RecordRulesStep(1, [&](clsUndoPolicyAction& a) {
                a.ChangeEventRule(rule, false, "P1", "earlier", 51, "Administrators", "*", "*", "*", "*", "*",
                                  "*");
            });
            // The accepted step counts as a modification too. With the marks cleared here, a mark
            // found set later could come only from the refused steps.
            w->SetGroupingModified(false);
            w->SetRulesModified(false);
        }
        // Taken after the earlier step, so the second pass expects the renamed text to survive the
        // refusal, not the fixture's original one.
        const std::string group = GroupDefDisplayText(*admins);
        // The engine refuses a name another group has, and a severity above 99.
        EXPECT_THROW(
            w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.RenameGroupDef(admins, "Hosts (30)"); }, 4),
            rt::Error);
        EXPECT_THROW(w->RecordRulesStep(1,
                                        [&](clsUndoPolicyAction& a) {
                                            a.ChangeEventRule(rule, false, "P1", "refused", 100,
                                                              "Administrators", "*", "*", "*", "*", "*", "*");
                                        }),
                     rt::Error);
        EXPECT_FALSE(w->GroupingModified());
        EXPECT_FALSE(w->RulesModified());
        // An entry left behind by the refused action would make this true in the first pass, where
        // nothing else was recorded.
        EXPECT_EQ(w->GroupingUndo().CanUndo(), c.earlierStep);
        EXPECT_EQ(w->PolicyRulesUndo().CanUndo(), c.earlierStep);
        EXPECT_FALSE(w->GroupingUndo().CanRedo());
        EXPECT_EQ(GroupDefDisplayText(*admins), group);
        if (!c.earlierStep) continue;
        // Undo reverts the earlier step, and only that.
        w->GroupingUndo().Undo();
        w->PolicyRulesUndo().Undo();
        EXPECT_EQ(GroupDefDisplayText(*admins), "Admins (15)");
        EXPECT_EQ(rule->Severity(), 50);
        // One Undo per stack has used up the history, so no second entry was hiding there. In the
        // first pass this could not be told apart from an empty stack, hence the early continue.
        EXPECT_FALSE(w->GroupingUndo().CanUndo());
        EXPECT_FALSE(w->PolicyRulesUndo().CanUndo());
    }
}

// A value refused part-way through leaves what was written before it undone.
TEST_F(Mend, ARefusedValueLeavesTheEarlierValuesAsTheyWere) {
    auto admins = Group(4, "Admins");
    // The display text includes the name, so a new name written before the refusal would show up
    // here.
    const std::string group = GroupDefDisplayText(*admins);
    EXPECT_THROW(
        w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.RenameGroupDef(admins, "Auditors (5)"); }),
        rt::Error);
    EXPECT_EQ(GroupDefDisplayText(*admins), group);

    auto rule = policyRules->Item(1);
    // Held as string copies, because the rule object itself is what the refused change writes to.
    const std::string id = rule->ID(), description = rule->Description();
    EXPECT_THROW(w->RecordRulesStep(1,
                                    [&](clsUndoPolicyAction& a) {
                                        // Unlike the test above, the ID differs from the present
                                        // one. ID and description come before the refused severity
                                        // of 100 in the argument list, so both must be put back.
                                        a.ChangeEventRule(rule, false, "P9", "refused", 100, "Administrators",
                                                          "*", "*", "*", "*", "*", "*");
                                    }),
                 rt::Error);
    EXPECT_EQ(rule->ID(), id);
    EXPECT_EQ(rule->Description(), description);
}

}  // namespace
}  // namespace undotest
