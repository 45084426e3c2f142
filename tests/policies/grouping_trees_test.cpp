// The policy editor's trees on user events: keys, label edits, the in-place
// requirement editor's opening, context menus, the tool tip and help contexts.
#include <gtest/gtest.h>

#include <algorithm>

#include "GroupingTest.h"
#include "policies/frmEditRequirement.h"
#include "support/NormalModeErrorPath.h"
#include "ui/View.h"

namespace policytest {
namespace {

using Trees = GroupingTest;

// A name passes if each character is a letter, a digit, a blank or one of _ - $ #. The empty name
// fails, yet two blanks pass, so a caller that wants a real name has to trim first. A tab is not a
// blank here, and the two bytes of the accented letter are refused like any other mark.
TEST(PolicyItemNames, LettersDigitsAndFourMarksOnly) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"", false},        {"AIX_group", true},     {"Servers 2", true}, {"a-b$c#d", true},
        {"ZZ zz 09", true}, {"na\xC3\xAFve", false}, {"a.b", false},      {"a/b", false},
        {"!!!!", false},    {"tab\there", false},    {"  ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmMDIGroupingPolicy::IsValidPolicyItemName(c.name), c.valid) << '"' << c.name << '"';
}

// The ids are compared as one whole list at the end, so a key that sends nothing, sends twice or
// sends the other tree's command fails. The grouping tree must give 11 first and the policy tree
// 47 second.
TEST_F(Trees, TheDeleteKeyDeletesWhatEachTreePointsAt) {
    // The grouping tree's Delete is Edit > Delete of the item, the policy tree's the item's own.
    Reach(Grouping(), {"Who", "Operators (40)"});
    // The key goes to the tree that was reached and focused just before; both steps are repeated
    // for the second tree, as selection and focus belong to each tree on its own.
    Focus(Grouping());
    Grouping().UserKeyDown(ui::vbKeyDelete);
    Reach(PolicyTree(), {"NT servers"});
    Focus(PolicyTree());
    PolicyTree().UserKeyDown(ui::vbKeyDelete);
    EXPECT_EQ(sent, (std::vector<int32_t>{11, 47}));
    // Enter does nothing in either tree.
    for (ui::TreeView* tree : {&Grouping(), &PolicyTree()}) {
        // The handler takes the key by reference and sets it to 0, which is how a key press is
        // swallowed before the control acts on it.
        int key = ui::vbKeyReturn;
        w->TreeViews_KeyPress(tree == &Grouping() ? 0 : 1, key);
        EXPECT_EQ(key, 0);
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Trees, GroupingLabelEditsAreCancelledAndARequirementOpensItsEditor) {
    auto condition = set->Who()->Item("Operators")->Conditions()->Item(1);
    // The condition gets a second requirement, one by time, so the same condition holds one
    // requirement that opens the editor and one that does not.
    auto timed = condition->AddRequirement();
    timed->ChangeByTime(7, 2, 9, 0, 0, 0, 0);
    struct Case {
        std::vector<std::string> path;
        bool editor;
    };
    // The texts are read after the change by time, because the paths below find their nodes by the
    // very text shown. Taken earlier, the path would name a node that no longer has that label.
    const std::string timedText = w->FieldTexts().RequirementText(timed);
    const std::string first = w->FieldTexts().RequirementText(condition->Item(1));
    const std::string conditionText = w->FieldTexts().ConditionText(condition);
    const Case cases[] = {
        {{"Own set"}, false},
        {{"Who"}, false},
        {{"Who", "Operators (40)", conditionText}, false},
        {{"Who", "Operators (40)", conditionText, timedText}, false},
        {{"Who", "Operators (40)", conditionText, first}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.back());
        Reach(Grouping(), c.path);
        Focus(Grouping());
        Grouping().UserKeyDown(ui::vbKeyF2);
        // This holds for the last row too: F2 on a requirement cancels the label edit and opens
        // the editor in its place, so the tree never stays in an edit of its own.
        EXPECT_EQ(Grouping().EditingNode(), nullptr);
        // The check for an existing instance comes first, so instance() is reached only when the
        // editor is already there and the test does not bring one about by asking.
        const bool open = frmEditRequirement::hasInstance() && frmEditRequirement::instance().IsLoaded();
        EXPECT_EQ(open, c.editor);
        if (open) {
            auto& editor = frmEditRequirement::instance();
            EXPECT_EQ(editor.Requirement(), condition->Item(1));
            // The editor has to know the window it was opened from, not just the requirement it
            // shows.
            EXPECT_EQ(editor.ParentWindow, w.get());
            EXPECT_TRUE(editor.Visible());
            // The editor is one shared instance, so it is unloaded here; left open, it would still
            // count as loaded in whatever looks at it next.
            editor.Unload();
        }
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Trees, AReadOnlyPolicyEditsNoLabel) {
    auto committed = Open("Committed");
    ui::TreeView& tree = committed->TreeViews[frmMDIGroupingPolicy::TreePolicy];
    // Nodes count from 1, so the last node below is Nodes(Count). With an empty tree that would
    // ask for node 0, hence the hard stop.
    ASSERT_GE(tree.Nodes.Count(), 1);
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(tree.Nodes(tree.Nodes.Count())));
    // The edit is asked for directly, not by F2, so the refusal has to come from the handling of
    // the edit's start and not from the key.
    tree.StartLabelEdit();
    EXPECT_EQ(tree.EditingNode(), nullptr);
}

// The rows build on one another: the first turns "nt" into "windows", and the second looks for
// "windows". A row moved or removed breaks the ones after it. "  windows " is stored without its
// outer blanks, while a bad mark, blanks alone or Esc leave the old name standing.
TEST_F(Trees, PlatformsAndSetsAreRenamedByTheirLabels) {
    struct Case {
        const char* node;
        const char* typed;  // nullptr: Esc
        bool renamed;
        const char* stored;
    };
    const Case cases[] = {
        {"nt", "  windows ", true, "windows"},          {"windows", "bad.name", false, "windows"},
        {"NT servers", "Servers 2", true, "Servers 2"}, {"Servers 2", "a/b", false, "Servers 2"},
        {"Servers 2", nullptr, false, "Servers 2"},     {"Servers 2", "   ", false, "Servers 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        ui::Node& node = Reach(PolicyTree(), {c.node});
        // The object is fetched before the edit, so the checks at the end prove that the policy's
        // own platform or set took the name and not just the label in the tree.
        rt::ObjectPtr object = w->PolicyTree().GetObject(node);
        PolicyTree().StartLabelEdit();
        ASSERT_EQ(PolicyTree().EditingNode(), &node);
        // No value stands for Esc, which differs from an empty text typed by the user.
        PolicyTree().UserEndLabelEdit(c.typed ? std::optional<std::string>(c.typed) : std::nullopt);
        // Pending events run first, so a new edit that was only queued would show up in the next
        // check.
        ui::DoEvents();
        // In the unit-test mode a refused name starts no new edit and shows no message.
        EXPECT_EQ(PolicyTree().EditingNode(), nullptr);
        EXPECT_EQ(node.Text(), c.stored);
        // A node's object is a platform or a set. The cast that does not fit gives null and its
        // check is skipped, so one loop serves both kinds.
        if (auto platform = std::dynamic_pointer_cast<vrdeng50::clsGPlatform>(object))
            EXPECT_EQ(platform->Name(), c.stored);
        if (auto s = std::dynamic_pointer_cast<vrdeng50::clsGroupDefSet>(object))
            EXPECT_EQ(s->Name(), c.stored);
    }
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Trees, OutsideTheUnitTestModeABadSetNameIsExplainedAndEditedAgain) {
    ui::Node& node = Reach(PolicyTree(), {"NT servers"});
    {
        // The engine is registered for this block alone. Its destructor sets the pointer back to
        // null, which keeps the error path from holding the address of a local that is gone and
        // returns the later tests to their usual mode.
        struct NormalMode : support::NormalModeEngine {
            NormalMode() { ErrorFeedback::SetErrorPathEngine(this); }
            ~NormalMode() override { ErrorFeedback::SetErrorPathEngine(nullptr); }
        } normal;
        // The answer is queued before the edit ends, because the message box comes up inside
        // UserEndLabelEdit and needs its reply there.
        ui::headless().ScriptMsgBox(ui::vbOK);
        PolicyTree().StartLabelEdit();
        PolicyTree().UserEndLabelEdit(std::string("NT.servers"));
    }
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title,
              "Group Definition Set Name contain invalid characters");
    // The low three bits hold the set of buttons; the mask drops the icon and other bits, so the
    // check does not depend on them.
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.buttons & 7, ui::vbOKOnly);
    // No events are run in between, so the second edit has to be open by the time the end of the
    // first one returns.
    EXPECT_EQ(PolicyTree().EditingNode(), &node);
    // Esc then leaves the edit with the old name and no word.
    PolicyTree().UserEndLabelEdit(std::nullopt);
    EXPECT_EQ(PolicyTree().EditingNode(), nullptr);
    EXPECT_EQ(node.Text(), "NT servers");
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
}

TEST_F(Trees, EachNodeKindHasItsContextMenu) {
    auto condition = set->Who()->Item("Operators")->Conditions()->Item(1);
    const std::string conditionText = w->FieldTexts().ConditionText(condition);
    const std::string requirementText = w->FieldTexts().RequirementText(condition->Item(1));
    struct Case {
        int tree;
        std::vector<std::string> path;
        const char* menu;  // nullptr: none
        // Names under enabled must be among the entries the popup recorded, and names under
        // disabled must be missing from them. The rows name only the entries that matter, so
        // further ones do no harm.
        std::vector<std::string> enabled, disabled;
    };
    const Case cases[] = {
        {0, {"Own set"}, nullptr, {}, {}},
        {0, {"Who"}, "mnuGroups", {"mnuGroupsNewGroup"}, {}},
        {0,
         {"Who", "Operators (40)"},
         "mnuGroup",
         {"mnuGroupNewCondition", "mnuGroupRename", "mnuGroupEdit"},
         {}},
        {0, {"Who", "Operators (40)", conditionText}, "mnuCondition", {"mnuConditionNewRequirement"}, {}},
        {0,
         {"Who", "Operators (40)", conditionText, requirementText},
         "mnuRequirement",
         {},
         {"mnuRequirementEdit"}},
        {1, {"Editor policy"}, "mnuMDIPolicy", {}, {}},
        {1, {"nt"}, "mnuGPlatform", {}, {}},
        {1, {"NT servers"}, "mnuGroupDefSet", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.back());
        ui::TreeView& tree = c.tree == 0 ? Grouping() : PolicyTree();
        ui::Node& node = Reach(tree, c.path);
        Focus(tree);
        node.EnsureVisible();
        // The selection is cleared, so the node can only be selected again by the right press
        // itself. Without this, the selection left by Reach would satisfy the check below.
        tree.SelectedItem = ui::Ref<ui::Node>();
        // The handler gets a point and not a node, so the label must be visible and have a
        // rectangle. The offset of 30 puts the press inside the label and not on its corner.
        auto rect = tree.LabelRect(node);
        ASSERT_TRUE(rect.has_value());
        // Recorded popups pile up over the rows, so each row compares with the count just before
        // its own press.
        const size_t before = ui::headless().Popups().size();
        w->TreeViews_MouseDown(c.tree, ui::vbRightButton, 0, static_cast<float>(rect->left + 30),
                               static_cast<float>(rect->top + 30));
        ui::DoEvents();
        EXPECT_EQ(tree.SelectedItem.Raw().get(), &node);
        // The set's own node in the grouping tree selects on a right press like the rest but opens
        // no menu.
        if (!c.menu) {
            EXPECT_EQ(ui::headless().Popups().size(), before);
            continue;
        }
        ASSERT_EQ(ui::headless().Popups().size(), before + 1);
        const auto& popup = ui::headless().Popups().back();
        EXPECT_EQ(popup.menu, c.menu);
        auto has = [&](const std::string& e) {
            return std::find(popup.entries.begin(), popup.entries.end(), e) != popup.entries.end();
        };
        for (const std::string& e : c.enabled) EXPECT_TRUE(has(e)) << e;
        for (const std::string& e : c.disabled) EXPECT_FALSE(has(e)) << e;
    }
    // A left press only notes the node for a drag.
    ui::Node& guests = Reach(Grouping(), {"Who", "Guests (15)"});
    guests.EnsureVisible();
    auto rect = Grouping().LabelRect(guests);
    ASSERT_TRUE(rect.has_value());
    w->TreeViews_MouseDown(0, ui::vbLeftButton, 0, static_cast<float>(rect->left + 30),
                           static_cast<float>(rect->top + 30));
    // What is kept for the drag is the object behind the node, not the node.
    EXPECT_EQ(w->DragItem, w->GroupingTree().GetObject(guests));
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(Trees, TheToolTipNamesAGroupsParts) {
    auto condition = set->Who()->Item("Operators")->Conditions()->Item(1);
    ui::Node& group = Reach(Grouping(), {"Who", "Operators (40)"});
    ui::Node& cond = Reach(Grouping(), {"Who", "Operators (40)", w->FieldTexts().ConditionText(condition)});
    struct Case {
        ui::Node* node;
        const char* tip;
    };
    // The group comes twice on purpose: its tip must return after other nodes have cleared it. The
    // last row has no node and uses a point far below the tree's nodes, where the tip must be
    // empty.
    const Case cases[] = {{&group, "Group Name (Significance)"},
                          {&cond, ""},
                          {&Grouping().Nodes(1), ""},
                          {&group, "Group Name (Significance)"},
                          {nullptr, ""}};
    for (const Case& c : cases) {
        float x = 30, y = 30000;
        if (c.node) {
            auto rect = Grouping().LabelRect(*c.node);
            ASSERT_TRUE(rect.has_value());
            x = static_cast<float>(rect->left + 30);
            y = static_cast<float>(rect->top + 30);
        }
        w->TreeViews_MouseMove(0, 0, 0, x, y);
        EXPECT_EQ(Grouping().ToolTipText(), c.tip) << (c.node ? c.node->Text() : "nothing");
    }
}

TEST_F(Trees, ClickedNodesSetTheirHelpTopics) {
    auto condition = set->Who()->Item("Operators")->Conditions()->Item(1);
    const std::string conditionText = w->FieldTexts().ConditionText(condition);
    struct Case {
        int tree;
        std::vector<std::string> path;
        int32_t help;
    };
    const Case cases[] = {
        {0, {"Own set"}, 36110},
        {0, {"Who"}, 36300},
        {0, {"What"}, 36310},
        {0, {"OnWhat"}, 36340},
        {0, {"Who", "Operators (40)"}, 36215},
        {0, {"Who", "Operators (40)", conditionText}, 36250},
        {0,
         {"Who", "Operators (40)", conditionText, w->FieldTexts().RequirementText(condition->Item(1))},
         36260},
        {1, {"Editor policy"}, 36070},
        {1, {"nt"}, 36130},
        {1, {"NT servers"}, 36120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.back());
        ui::TreeView& tree = c.tree == 0 ? Grouping() : PolicyTree();
        ui::Node& node = Reach(tree, c.path);
        // Cleared before each click, so a click that sets no topic fails with 0 and not with the
        // topic of the row before.
        w->HelpContextID = 0;
        // The click goes through the control and not straight to a handler, so the wiring of the
        // click event is tested along with the topic.
        tree.UserClickNode(node);
        EXPECT_EQ(w->HelpContextID(), c.help);
    }
}

}  // namespace
}  // namespace policytest
