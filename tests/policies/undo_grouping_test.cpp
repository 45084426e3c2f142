// The grouping undo actions: the commands they record, what running them does
// to the loaded set and the grouping tree, and undo and redo through the
// window's grouping stack.
#include <functional>

#include "UndoTest.h"
#include "rt/Error.h"

namespace undotest {
namespace {

namespace rec = ClipboardRecords;

using GroupUndo = UndoTest;

// These are the engine's category numbers and also the second field of the recorded commands. A
// command starts with its opcode, numbers end with a colon and texts stand in quotes: 4:4:"Admins
// (15)"3: moves the group Admins of category 4 to place 3.
constexpr int32_t kWho = 1, kWhat = 2, kWhen = 3, kWhere = 4;

TEST_F(GroupUndo, TheNodeOfAnItemIsFoundWithThePathToItLoaded) {
    auto requirement = Group(kWhen, "Staff")->Conditions()->Item(3)->Item(2);
    // The tree fills its branches only when they are opened. To reach a requirement the lookup has
    // to load and expand category, group and condition on the way down, which the checks below
    // follow back up.
    ui::Node* node = w->GetGroupingNodeEnsureVisible(requirement);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(w->GroupingTree().GetObject(*node), requirement);
    EXPECT_EQ(node->Text(), w->FieldTexts().RequirementText(requirement));
    // Only the way to the node is opened, not the node itself.
    EXPECT_FALSE(node->Expanded());
    for (ui::Node* above = node->Parent(); above; above = above->Parent())
        EXPECT_TRUE(above->Expanded()) << above->Text();
    // The other conditions keep their placeholders.
    ui::Node& staff = *node->Parent()->Parent();
    EXPECT_EQ(ChildTexts(staff),
              "say \"hi\" \\ there|members|" + w->FieldTexts().ConditionText(requirement->Parent()));
    // "<17>" is the text of the single placeholder child that a branch holds until it is first
    // expanded.
    EXPECT_EQ(ChildTexts(*staff.Child()), "<17>");
    // The set itself has no item node to find, and a null item is answered with nullptr as well.
    EXPECT_EQ(w->GetGroupingNodeEnsureVisible(set), nullptr);
    EXPECT_EQ(w->GetGroupingNodeEnsureVisible(nullptr), nullptr);
}

TEST_F(GroupUndo, ANewGroupTakesTheFirstFreeNameAndIsRecordedExactly) {
    struct Case {
        const char* label;
        const char* wanted;
        const char* given;
        const char* forward;
        const char* backward;
        const char* selectedUndone;
    };
    // "New Group" and "New Group-2" exist, so the wanted name becomes "New Group-3". In the
    // forward command 4 is the place in the list and 0 the number of conditions; the backward
    // command needs only category and label.
    const Case cases[] = {
        {"a name taken twice", "New Group", "New Group-3",
         "1:1:\"New Group-3 (10)\"4:0:", "2:1:\"New Group-3 (10)\"", "Guests (12)"},
        {"a free name", "Admins", "Admins", "1:1:\"Admins (10)\"4:0:", "2:1:\"Admins (10)\"", "Guests (12)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case, because AddGroupDef writes the name it really used back into
        // this variable.
        std::string name = c.wanted;
        auto action =
            w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.AddGroupDef(Groups(kWho), name); });
        EXPECT_TRUE(w->GroupingModified());
        EXPECT_FALSE(w->RulesModified());
        EXPECT_EQ(name, c.given);
        EXPECT_EQ(action->ForwardCommand(), c.forward);
        EXPECT_EQ(action->BackwardCommand(), c.backward);
        ExpectSize(*action);
        auto group = Group(kWho, c.given);
        EXPECT_EQ(group->Index(), 4);
        EXPECT_EQ(group->Significance(), 10);
        EXPECT_EQ(SelectedText(), std::string(c.given) + " (10)");
        // Three nodes after the category's first child, that is the fourth place, the same as the
        // group's index in the engine.
        EXPECT_EQ(SelectedNode()->Index(), CategoryNode(kWho).Child()->Index() + 3);

        // Besides checking the undo, this gives the next case the same three groups to start from.
        // The selection falls to the last group that is left.
        w->GroupingUndo().Undo();
        EXPECT_EQ(GroupNames(kWho), "New Group New Group-2 Guests");
        EXPECT_EQ(SelectedText(), c.selectedUndone);
        EXPECT_EQ(ChildTexts(CategoryNode(kWho)), "New Group (10)|New Group-2 (10)|Guests (12)");
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(GroupUndo, AGroupOfThreeConditionsDeletedAndUndoneComesBackWhole) {
    auto staff = Group(kWhen, "Staff");
    // Copied before the deletion, so the comparison after the undo does not depend on the removed
    // object.
    const rec::GroupDef content = rec::FromEngine(staff);
    ASSERT_EQ(content.conditions.size(), 3u);
    auto action = w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.DeleteGroupDef(staff); });
    EXPECT_EQ(action->ForwardCommand(), "2:3:\"Staff (30)\"");
    // Opcode 1 puts the group back in category 3 at place 1 with three conditions, the first with
    // one requirement. Quotes and backslashes inside the description get a backslash in front. The
    // remainder of the command is covered by comparing the restored content.
    EXPECT_EQ(action->BackwardCommand().rfind("1:3:\"Staff (30)\"1:3:1:\"say \\\"hi\\\" \\\\ there\"", 0), 0u)
        << action->BackwardCommand();
    ExpectSize(*action);
    EXPECT_EQ(GroupNames(kWhen), "Night");
    EXPECT_EQ(ChildTexts(CategoryNode(kWhen)), "Night (20)");
    EXPECT_EQ(SelectedText(), "Night (20)");

    w->GroupingUndo().Undo();
    EXPECT_EQ(GroupNames(kWhen), "Staff Night");
    auto restored = Group(kWhen, "Staff");
    // The undo builds a new group, so pointers taken before the deletion no longer refer to the
    // one in the set. Commands therefore find groups by category and label.
    EXPECT_NE(restored, staff);
    EXPECT_EQ(restored->Significance(), 30);
    EXPECT_EQ(rec::FromEngine(restored), content);
    ui::Node& category = CategoryNode(kWhen);
    EXPECT_EQ(ChildTexts(category), "Staff (30)|Night (20)");
    // The restored group arrives closed and not loaded, like any other group that has not been
    // expanded.
    EXPECT_EQ(ChildTexts(*category.Child()), "<17>");
    EXPECT_EQ(SelectedNode(), category.Child());
    EXPECT_EQ(w->GroupingTree().GetObject(*category.Child()), restored);
    // Expanding loads the conditions.
    category.Child()->Expanded = true;
    EXPECT_EQ(category.Child()->Children(), 3);

    w->GroupingUndo().Redo();
    EXPECT_EQ(GroupNames(kWhen), "Night");
}

TEST_F(GroupUndo, TheOnlyGroupOfACategoryTakesTheCategorysImageWithIt) {
    ui::Node& what = CategoryNode(kWhat);
    // The image depends on the content: 7 for a category with groups, 6 for an empty one. Both
    // deletion and undo have to update it.
    what.Expanded = true;
    EXPECT_EQ(what.Image().ToLong(), 7);
    w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.DeleteGroupDef(Group(kWhat, "Deletions")); });
    EXPECT_EQ(Groups(kWhat)->Count(), 0);
    EXPECT_EQ(what.Children(), 0);
    EXPECT_EQ(what.Image().ToLong(), 6);
    // With neither a next nor a previous group left, the selection goes up to the category.
    EXPECT_EQ(SelectedNode(), &what);
    w->GroupingUndo().Undo();
    EXPECT_EQ(what.Image().ToLong(), 7);
    EXPECT_EQ(ChildTexts(what), "Deletions (60)");
    EXPECT_EQ(SelectedText(), "Deletions (60)");
}

TEST_F(GroupUndo, ARenamedGroupIsFoundUnderItsNewNameToUndoAndItsOldNameToRedo) {
    auto admins = Group(kWhere, "Admins");
    // The new label is taken apart into name and significance: "Operators (20)" changes the name
    // and also turns 15 into 20.
    auto action =
        w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.RenameGroupDef(admins, "Operators (20)"); });
    EXPECT_EQ(action->ForwardCommand(), "3:4:\"Admins (15)\"\"Operators (20)\"");
    // After the change the group can only be found under its new label, so the backward command
    // looks for "Operators (20)" and writes "Admins (15)".
    EXPECT_EQ(action->BackwardCommand(), "3:4:\"Operators (20)\"\"Admins (15)\"");
    ExpectSize(*action);
    struct Step {
        const char* run;  // "", "undo" or "redo"
        const char* name;
        int32_t significance;
    };
    // The steps follow each other on one window. The first runs nothing and checks the state that
    // recording has left.
    for (const Step& s :
         {Step{"", "Operators", 20}, Step{"undo", "Admins", 15}, Step{"redo", "Operators", 20}}) {
        SCOPED_TRACE(s.run);
        if (std::string(s.run) == "undo") w->GroupingUndo().Undo();
        if (std::string(s.run) == "redo") w->GroupingUndo().Redo();
        auto group = Group(kWhere, s.name);
        EXPECT_EQ(group->Significance(), s.significance);
        // A rename must not move the group within its category.
        EXPECT_EQ(group->Index(), 1);
        EXPECT_EQ(SelectedText(), std::string(s.name) + " (" + std::to_string(s.significance) + ")");
        EXPECT_EQ(CategoryNode(kWhere).Child(), SelectedNode());
    }
}

TEST_F(GroupUndo, AGroupMovedFromOneToThreeComesBackFirst) {
    auto action =
        w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.MoveGroupDef(Group(kWhere, "Admins"), 3); });
    // The last number is the place the group ends up at. Moving from 1 to 3 lets Pair and Hosts
    // move up by one; going back to 1 pushes them down again.
    EXPECT_EQ(action->ForwardCommand(), "4:4:\"Admins (15)\"3:");
    EXPECT_EQ(action->BackwardCommand(), "4:4:\"Admins (15)\"1:");
    EXPECT_EQ(GroupNames(kWhere), "Pair Hosts Admins");
    EXPECT_EQ(ChildTexts(CategoryNode(kWhere)), "Pair (20)|Hosts (25)|Admins (15)");
    EXPECT_EQ(SelectedText(), "Admins (15)");
    w->GroupingUndo().Undo();
    EXPECT_EQ(GroupNames(kWhere), "Admins Pair Hosts");
    ui::Node& where = CategoryNode(kWhere);
    EXPECT_EQ(ChildTexts(where), "Admins (15)|Pair (20)|Hosts (25)");
    EXPECT_EQ(ChildTexts(*where.Child()->Next()), "<17>");
    EXPECT_EQ(SelectedNode(), where.Child());
}

TEST_F(GroupUndo, ANewConditionAndANewRequirementGoLastAndAreUndone) {
    auto pair = Group(kWhere, "Pair");
    auto action = w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.AddCondition(pair); });
    // The condition goes to place 3. The -1 stands where a condition recorded with its content has
    // its number of requirements, and marks a new, empty one.
    EXPECT_EQ(action->ForwardCommand(), "5:4:\"Pair (20)\"3:-1:");
    EXPECT_EQ(action->BackwardCommand(), "6:4:\"Pair (20)\"3:");
    ExpectSize(*action);
    ASSERT_EQ(pair->Conditions()->Count(), 3);
    auto condition = pair->Conditions()->Item(3);
    EXPECT_EQ(condition->Description(), "");
    EXPECT_EQ(condition->Count(), 0);
    ASSERT_NE(SelectedNode(), nullptr);
    EXPECT_EQ(w->GroupingTree().GetObject(*SelectedNode()), condition);
    // The images tell the kinds of nodes apart: 8 is a condition and, below, 9 a requirement.
    EXPECT_EQ(SelectedNode()->Image().ToLong(), 8);
    EXPECT_EQ(SelectedNode()->Parent()->Children(), 3);

    auto requirement = w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.AddRequirement(condition); });
    EXPECT_EQ(requirement->ForwardCommand(), "8:4:\"Pair (20)\"3:1:-1:");
    EXPECT_EQ(requirement->BackwardCommand(), "9:4:\"Pair (20)\"3:1:");
    EXPECT_EQ(condition->Count(), 1);
    EXPECT_EQ(SelectedNode()->Image().ToLong(), 9);
    EXPECT_EQ(SelectedNode()->Parent()->Text(), w->FieldTexts().ConditionText(condition));

    // The steps come off in reverse order: the requirement first, while its condition still
    // exists, and then the condition.
    w->GroupingUndo().Undo();
    EXPECT_EQ(condition->Count(), 0);
    w->GroupingUndo().Undo();
    EXPECT_EQ(pair->Conditions()->Count(), 2);
    ui::Node* pairNode = w->GetGroupingNodeEnsureVisible(pair);
    ASSERT_NE(pairNode, nullptr);
    EXPECT_EQ(ChildTexts(*pairNode), "one|two");
    EXPECT_EQ(SelectedText(), "two");
}

// Each change of a requirement is undone by the command of its former kind.
TEST_F(GroupUndo, ARequirementChangeIsUndoneToItsFormerKind) {
    auto conditions = Group(kWhen, "Staff")->Conditions();
    struct Case {
        const char* label;
        int32_t condition, requirement;
        // The requirement is passed in when the case runs, so the table itself holds no object of
        // the set.
        std::function<void(clsUndoGroupAction&, const std::shared_ptr<vrdeng50::clsRequirement>&)> change;
        const char* forwardOpcode;
        const char* backwardOpcode;
        int32_t typeAfter;
    };
    // The opcode follows the kind being written: 10 for a field, 11 for a membership, 12 for a
    // time. Forward has the new kind and backward the old one, so making a field requirement a
    // time one records 12 and 10. The numbers in the second and third columns locate the
    // requirement within "Staff".
    const Case cases[] = {
        {"a field requirement made a time one", 1, 1,
         [](auto& a, auto& r) { a.ChangeRequirementByTime(r, 9, 2, 10, 0, 3, 11, 30); }, "12:", "10:", 9},
        {"a field requirement made a membership", 1, 1,
         [](auto& a, auto& r) { a.ChangeRequirementByInOut(r, 6, "Night"); }, "11:", "10:", 6},
        {"a membership made a field requirement", 2, 1,
         [](auto& a, auto& r) { a.ChangeRequirementByField(r, 2, 3, "x \"y\""); }, "10:", "11:", 2},
        {"a time range changed", 3, 1,
         [](auto& a, auto& r) { a.ChangeRequirementByTime(r, 9, 7, 23, 59, 1, 0, 0); }, "12:", "12:", 9},
        {"a day made a field requirement", 3, 2,
         [](auto& a, auto& r) { a.ChangeRequirementByField(r, 1, 4, "z"); }, "10:", "12:", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto requirement = conditions->Item(c.condition)->Item(c.requirement);
        const rec::Requirement before = rec::FromEngine(requirement);
        auto action = w->RecordGroupingStep([&](clsUndoGroupAction& a) { c.change(a, requirement); });
        ExpectSize(*action);
        EXPECT_EQ(action->ForwardCommand().rfind(c.forwardOpcode, 0), 0u) << action->ForwardCommand();
        EXPECT_EQ(action->BackwardCommand().rfind(c.backwardOpcode, 0), 0u) << action->BackwardCommand();
        EXPECT_EQ(requirement->RequirementType(), c.typeAfter);
        const rec::Requirement after = rec::FromEngine(requirement);
        ASSERT_NE(SelectedNode(), nullptr);
        EXPECT_EQ(SelectedNode()->Text(), w->FieldTexts().RequirementText(requirement));
        EXPECT_EQ(SelectedNode()->Parent()->Text(), w->FieldTexts().ConditionText(requirement->Parent()));

        w->GroupingUndo().Undo();
        // The same object is read before, after and again here: a change rewrites the requirement
        // in place and does not replace it.
        EXPECT_EQ(rec::FromEngine(requirement), before);
        EXPECT_EQ(SelectedNode()->Text(), w->FieldTexts().RequirementText(requirement));
        w->GroupingUndo().Redo();
        EXPECT_EQ(rec::FromEngine(requirement), after);
        // The redo has just applied the change again. The second undo restores the original, which
        // the next case needs: the first two cases change the same requirement.
        w->GroupingUndo().Undo();
    }
}

// Descriptions and values with quotes and backslashes, and time values, survive.
TEST_F(GroupUndo, DeletedConditionsAndRequirementsComeBackWhole) {
    auto staff = Group(kWhen, "Staff");
    struct Case {
        const char* label;
        std::function<void(clsUndoGroupAction&)> remove;
    };
    // The items are looked up when the lambda runs, not when the table is built, because an undo
    // may have put new objects in their places.
    const Case cases[] = {
        {"the first condition", [&](auto& a) { a.DeleteCondition(staff->Conditions()->Item(1)); }},
        {"the time condition", [&](auto& a) { a.DeleteCondition(staff->Conditions()->Item(3)); }},
        {"a quoted requirement",
         [&](auto& a) { a.DeleteRequirement(staff->Conditions()->Item(1)->Item(1)); }},
        {"a time range", [&](auto& a) { a.DeleteRequirement(staff->Conditions()->Item(3)->Item(1)); }},
        {"a day", [&](auto& a) { a.DeleteRequirement(staff->Conditions()->Item(3)->Item(2)); }},
    };
    // One snapshot serves all cases, so anything a case failed to restore would also show up in
    // those after it.
    const rec::GroupDef before = rec::FromEngine(staff);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto action = w->RecordGroupingStep([&](clsUndoGroupAction& a) { c.remove(a); });
        ExpectSize(*action);
        // Makes sure that something was really removed; otherwise the comparison after the undo
        // would prove nothing.
        EXPECT_NE(rec::FromEngine(staff), before);
        w->GroupingUndo().Undo();
        EXPECT_EQ(rec::FromEngine(staff), before);
        ui::Node* staffNode = w->GetGroupingNodeEnsureVisible(staff);
        ASSERT_NE(staffNode, nullptr);
        // Expanding replaces the placeholder, so the three children counted next are the real
        // conditions.
        staffNode->Expanded = true;
        EXPECT_EQ(staffNode->Children(), 3);
    }
}

TEST_F(GroupUndo, AConditionDescriptionIsUndoneToTheFormerText) {
    auto condition = Group(kWhere, "Pair")->Conditions()->Item(2);
    auto action = w->RecordGroupingStep(
        [&](clsUndoGroupAction& a) { a.ChangeConditionDescription(condition, "a \"new\" \\ text"); });
    // The recorded text has a backslash before each quote and each backslash; the doubled signs
    // here come from the C++ literal on top of that.
    EXPECT_EQ(action->ForwardCommand(), "7:4:\"Pair (20)\"2:\"a \\\"new\\\" \\\\ text\"");
    EXPECT_EQ(action->BackwardCommand(), "7:4:\"Pair (20)\"2:\"two\"");
    EXPECT_EQ(condition->Description(), "a \"new\" \\ text");
    EXPECT_EQ(SelectedText(), w->FieldTexts().ConditionText(condition));
    w->GroupingUndo().Undo();
    EXPECT_EQ(condition->Description(), "two");
    EXPECT_EQ(SelectedText(), "two");
}

// A paste records what the caller inserted; a drag's source records its removal.
TEST_F(GroupUndo, DroppedAndMovedItemsAreOnlyRecorded) {
    auto hosts = Group(kWhere, "Hosts");
    auto copy = Groups(kWho)->Add("Hosts", 2);
    // Set before the step is recorded, as the significance is part of the label "Hosts (25)" by
    // which the command later finds the group.
    copy->Significance(25);
    auto dropped = w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.DroppedGroupDef(copy); });
    EXPECT_EQ(dropped->ForwardCommand(), "1:1:\"Hosts (25)\"4:0:");
    EXPECT_EQ(dropped->BackwardCommand(), "2:1:\"Hosts (25)\"");
    // The last argument joins this step to the one before, so that the single Undo below takes
    // back both halves of the drag.
    auto moved = w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.MovedGroupDef(hosts); }, 0, {}, true);
    EXPECT_EQ(moved->ForwardCommand(), "2:4:\"Hosts (25)\"");
    EXPECT_EQ(moved->BackwardCommand(), "1:4:\"Hosts (25)\"3:0:");
    // Recording has not removed the source, so the caller does it now. It must come after
    // MovedGroupDef, which reads the place 3 while the group is still in the list.
    Groups(kWhere)->Remove("Hosts");
    // The groups were added and removed in the engine directly, and the tree learns of it only
    // here.
    w->RefreshGroupingTree();
    EXPECT_EQ(GroupNames(kWho), "New Group New Group-2 Guests Hosts");
    EXPECT_EQ(GroupNames(kWhere), "Admins Pair");

    w->GroupingUndo().Undo();
    EXPECT_EQ(GroupNames(kWho), "New Group New Group-2 Guests");
    EXPECT_EQ(GroupNames(kWhere), "Admins Pair Hosts");
    EXPECT_EQ(ChildTexts(CategoryNode(kWhere)), "Admins (15)|Pair (20)|Hosts (25)");
    w->GroupingUndo().Redo();
    EXPECT_EQ(GroupNames(kWho), "New Group New Group-2 Guests Hosts");
    EXPECT_EQ(GroupNames(kWhere), "Admins Pair");

    auto condition = Group(kWhere, "Pair")->Conditions()->Item(1);
    auto recorded = w->RecordGroupingStep([&](clsUndoGroupAction& a) { a.MovedCondition(condition); });
    EXPECT_EQ(recorded->ForwardCommand(), "6:4:\"Pair (20)\"1:");
    EXPECT_EQ(recorded->BackwardCommand(), "5:4:\"Pair (20)\"1:0:\"one\"");
    // Still two conditions: the step has recorded the removal without carrying it out.
    EXPECT_EQ(Group(kWhere, "Pair")->Conditions()->Count(), 2);
}

TEST_F(GroupUndo, CommandsOutsideTheOpcodesTouchNothing) {
    ui::Node& who = CategoryNode(kWho);
    who.Selected = true;
    const std::string texts = NodeTexts(Tree());
    clsUndoGroupAction action;
    action.Window(w.get());
    // An empty command, and numbers just below and above the opcodes in use as well as a negative
    // one. The command with 13 names an existing group, so it is the opcode that must stop it.
    for (const char* command : {"", "0:", "13:1:\"Guests (12)\"", "-1:"}) {
        SCOPED_TRACE(command);
        action.Execute(command);
        EXPECT_EQ(NodeTexts(Tree()), texts);
        EXPECT_EQ(SelectedNode(), &who);
        EXPECT_EQ(GroupNames(kWho), "New Group New Group-2 Guests");
    }
    // Nothing is needed for them, not even a loaded set.
    w->SetCurrentGroupDefSet(nullptr);
    EXPECT_NO_THROW(action.Execute("13:"));
    // This action has no window at all, so an empty command must return before it asks for one.
    clsUndoGroupAction alone;
    EXPECT_NO_THROW(alone.Execute(""));
    EXPECT_EQ(alone.size(), 0);
}

// Hours and minutes go to the engine as 16-bit values.
TEST_F(GroupUndo, ATimeValueBeyondSixteenBitsOverflows) {
    auto requirement = Group(kWhen, "Staff")->Conditions()->Item(3)->Item(1);
    clsMyClipboardStr location;
    // Builds the part of the command that locates the requirement with the same class that the
    // clipboard records use, so the test need not spell it out.
    location.AddRequirementLocation(*requirement);
    struct Case {
        int32_t hour, minute;
        bool overflow;
    };
    // The limits on both sides: 32767 and -32768 still fit into 16 bits, 32768 and -32769 do not.
    // No check for a sensible hour or minute is expected here, only for the range of the type.
    for (const Case& c : {Case{32767, 0, false}, Case{32768, 0, true}, Case{0, -32768, false},
                          Case{0, -32769, true}, Case{100000, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.hour) + " " + std::to_string(c.minute));
        // Taken anew in each pass, because the cases that fit change the requirement and are not
        // undone.
        const rec::Requirement before = rec::FromEngine(requirement);
        const std::string command = "12:" + location.Str() + "9:1:" + std::to_string(c.hour) + ":" +
                                    std::to_string(c.minute) + ":2:3:4:";
        clsUndoGroupAction action;
        action.Window(w.get());
        if (!c.overflow) {
            action.Execute(command);
            EXPECT_EQ(requirement->FromHour(), c.hour);
            EXPECT_EQ(requirement->FromMinute(), c.minute);
            continue;
        }
        try {
            action.Execute(command);
            // Without this line a command that raises no error would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), rt::errc::Overflow);
        }
        // Nothing may be written by halves: for 0 and -32769 the hour is valid, and still it must
        // not be stored when the minute overflows.
        EXPECT_EQ(rec::FromEngine(requirement), before);
    }
}

}  // namespace
}  // namespace undotest
