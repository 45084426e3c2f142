// The policy editor's views: the policy tree, the grouping tree filled as it
// is expanded, the rule lists with and without hidden rules, the rule tabs
// and the mapping between rule positions and rows.
#include "PolicyEditorTest.h"
#include "core/PolicyPublic.h"
#include "policies/PolicyPublic.h"

namespace policytest {
namespace {

using Views = PolicyEditorTest;

// Platforms first, each with its sets, then the policy's own sets; only the policy node is expanded.
TEST_F(Views, ThePolicyTreeListsPlatformsThenOwnSets) {
    auto w = Open("Editor policy");
    ui::TreeView& tree = w->TreeViews[frmMDIGroupingPolicy::TreePolicy];
    // Nodes are numbered in the order of this string, so the indexes below read off it: 1 is the
    // policy, 2 is nt with its sets at 3 and 4, 5 is aix with its set at 6, and 7 is the policy's
    // own set.
    EXPECT_EQ(NodeTexts(tree), "Editor policy|nt|NT servers|NT desktops|aix|AIX_group|Own set");
    EXPECT_TRUE(tree.Nodes(1).Expanded());
    EXPECT_FALSE(tree.Nodes(2).Expanded());
    // The icon tells the kinds of node apart: 16 for the policy, 3 for a platform and 14 for a
    // set.
    EXPECT_EQ(tree.Nodes(1).Image().ToLong(), 16);
    EXPECT_EQ(tree.Nodes(2).Image().ToLong(), 3);
    EXPECT_EQ(tree.Nodes(3).Image().ToLong(), 14);
    EXPECT_EQ(tree.Nodes(3).Parent(), &tree.Nodes(2));
    EXPECT_EQ(tree.Nodes(7).Parent(), &tree.Nodes(1));
    EXPECT_EQ(w->PolicyTree().GetObject(tree.Nodes(5)), w->Policy()->Platforms()->Item(2));

    // A policy with neither platforms nor sets still gets its root node, and that node is expanded
    // although it has no children.
    auto empty = Open("Empty policy");
    ui::TreeView& lone = empty->TreeViews[frmMDIGroupingPolicy::TreePolicy];
    EXPECT_EQ(NodeTexts(lone), "Empty policy");
    EXPECT_TRUE(lone.Nodes(1).Expanded());
}

TEST_F(Views, TheGroupingTreeShowsTheLoadedSetByCategory) {
    auto w = Open("Editor policy");
    ui::TreeView& tree = w->TreeViews[frmMDIGroupingPolicy::TreeGrouping];
    EXPECT_EQ(NodeTexts(tree), "No Grouping loaded");
    EXPECT_EQ(w->Labels[0].Caption(), "Grouping:");

    struct Case {
        const char* label;
        // The set is looked up by a function because it has to come from the policy the window has
        // open, which the table does not name.
        std::function<std::shared_ptr<vrdeng50::clsGroupDefSet>(vrdeng50::clsPolicy&)> set;
        // A platform's set is captioned with the platform's name and a slash before its own name;
        // the policy's own set has its name alone.
        const char* caption;
    };
    const Case cases[] = {
        {"a platform's set",
         [](vrdeng50::clsPolicy& p) { return p.Platforms()->Item(1)->GroupDefSets()->Item(2); },
         "Grouping nt/NT desktops:"},
        {"the policy's own", [](vrdeng50::clsPolicy& p) { return p.GroupDefSets()->Item(1); },
         "Grouping Own set:"},
    };
    // Both cases run in the same window, so the second also checks that a refresh replaces the
    // earlier tree. The order matters: the checks after the loop expect Own set to be the one left
    // loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        w->SetCurrentGroupDefSet(c.set(*w->Policy()));
        w->RefreshGroupingTree();
        EXPECT_EQ(w->Labels[0].Caption(), c.caption);
        EXPECT_EQ(tree.Nodes(1).Image().ToLong(), 14);
        EXPECT_TRUE(tree.Nodes(1).Expanded());
        ASSERT_EQ(tree.Nodes(1).Children(), 5);
        std::string categories;
        // Walks the siblings instead of counting indexes, because a placeholder takes an index of
        // its own between two categories.
        for (ui::Node* n = tree.Nodes(1).Child(); n; n = n->Next()) {
            categories += n->Text() + " ";
            EXPECT_EQ(n->Image().ToLong(), 6) << n->Text();
        }
        EXPECT_EQ(categories, "Who What When Where OnWhat ");
    }
    // Who and What have groups (a placeholder follows each), the other categories none.
    EXPECT_EQ(NodeTexts(tree), "Own set|Who|<17>|What|<17>|When|Where|OnWhat");
    ui::Node& who = tree.Nodes(2);
    EXPECT_EQ(w->GroupingTree().GetObject(who), w->CurrentGroupDefSet()->Who());
    who.Expanded = true;
    EXPECT_EQ(who.Image().ToLong(), 7);
    // Expanding removes Who's placeholder, which moves What from index 4 to 3, and appends the
    // groups at the end. Operators is therefore node 8 and its own placeholder node 9; Guests has
    // no placeholder after it.
    EXPECT_EQ(NodeTexts(tree), "Own set|Who|What|<17>|When|Where|OnWhat|Operators (40)|<17>|Guests (15)");
    EXPECT_EQ(tree.Nodes(8).Image().ToLong(), 1);
    ui::Node& operators = tree.Nodes(8);
    operators.Expanded = true;
    // Exactly one child means that the placeholder is gone and one condition took its place. The
    // assertion stops the test here because the child is dereferenced next.
    ASSERT_EQ(operators.Children(), 1);
    ui::Node& condition = *operators.Child();
    EXPECT_EQ(condition.Image().ToLong(), 8);
    condition.Expanded = true;
    ASSERT_EQ(condition.Children(), 2);
    EXPECT_EQ(condition.Child()->Image().ToLong(), 9);
    // The expected text is built from the model with the window's own formatter, so this checks
    // which requirement the node shows, the first of the first condition, and not the wording.
    EXPECT_EQ(condition.Child()->Text(),
              w->FieldTexts().RequirementText(
                  w->CurrentGroupDefSet()->Who()->Item("Operators")->Conditions()->Item(1)->Item(1)));
    // A collapse drops the children and puts a placeholder back; the next expansion reloads.
    who.Expanded = false;
    EXPECT_EQ(who.Image().ToLong(), 6);
    ASSERT_EQ(who.Children(), 1);
    EXPECT_EQ(who.Child()->Image().ToLong(), 17);
    EXPECT_EQ(w->GroupingTree().GetObject(*who.Child()), nullptr);
    who.Expanded = true;
    // Two again, Operators and Guests: the reload neither keeps the placeholder nor doubles the
    // groups.
    EXPECT_EQ(who.Children(), 2);
    EXPECT_EQ(Reported(), 0u);
}

// Row text is field 1, the icon the rule's, the cells fields 2 to 7 (attention rules: severity
// and ID too) and the description; hidden rules are listed only with ViewHiddenRules.
TEST_F(Views, RuleListsLeaveHiddenRulesOutUnlessTheyAreViewed) {
    frmMain::instance().SetMenuState(33, true, false);
    auto w = Open("Editor policy");
    // Every row count and index up to the switch below depends on hidden rules being off, so the
    // test stops here if they are not.
    ASSERT_FALSE(w->ViewHiddenRules());
    ui::ListView& policy = w->ListViews[0];
    ui::ListView& attention = w->ListViews[1];
    // The row text fills column 1, so SubItems(n) belongs to column n + 1. In the attention list
    // Severity is column 8 and thus cell 7, which pushes the description from cell 7 to cell 9.
    EXPECT_EQ(policy.ColumnHeaders.Count(), 8);
    EXPECT_EQ(attention.ColumnHeaders.Count(), 10);
    EXPECT_EQ(policy.ColumnHeaders(1).Icon().ToLong(), 1);
    EXPECT_EQ(policy.ColumnHeaders(3).Icon().ToLong(), 4);
    EXPECT_EQ(policy.ColumnHeaders(8).Text(), "Description");
    EXPECT_EQ(attention.ColumnHeaders(8).Text(), "Severity");
    EXPECT_EQ(attention.ColumnHeaders(9).Icon().ToLong(), 18);
    ASSERT_EQ(policy.ListItems.Count(), 2);
    EXPECT_EQ(policy.ListItems(1).Text(), "Operators");
    EXPECT_EQ(policy.ListItems(2).Text(), "Guests");
    EXPECT_EQ(policy.ListItems(1).SmallIcon().ToLong(), 10);
    std::string cells;
    for (int n = 1; n <= 7; ++n) cells += policy.ListItems(1).SubItems(n) + "|";
    EXPECT_EQ(cells, "f2|f3|f4|f5|f6|f7|first|");
    ASSERT_EQ(attention.ListItems.Count(), 1);
    cells.clear();
    for (int n = 1; n <= 9; ++n) cells += attention.ListItems(1).SubItems(n) + "|";
    EXPECT_EQ(cells, "a2|a3|a4|a5|a6|a7|70|A1|watch|");
    EXPECT_EQ(attention.ListItems(1).SmallIcon().ToLong(), 11);

    // The setter refills both lists itself; no refresh is called. The hidden rule appears at its
    // place in the rule order, as row 2 between Operators and Guests, not at the end.
    w->SetViewHiddenRules(true);
    ASSERT_EQ(policy.ListItems.Count(), 3);
    EXPECT_EQ(policy.ListItems(2).Text(), "Hidden");
    EXPECT_EQ(policy.ListItems(2).SmallIcon().ToLong(), 20);
    ASSERT_EQ(attention.ListItems.Count(), 2);
    EXPECT_EQ(attention.ListItems(2).SmallIcon().ToLong(), 21);
}

TEST_F(Views, TheTabsChooseTheListAndOnlyAMouseClickMovesTheFocus) {
    auto w = Open("Editor policy");
    ui::TabStrip& tabs = w->TabStrips[0];
    EXPECT_EQ(w->Labels[1].Caption(), "Policy Rules:");
    EXPECT_TRUE(w->ListViews[0].Visible());
    EXPECT_FALSE(w->ListViews[1].Visible());
    // Puts the focus outside both lists, so that a move caused by the tab change would show.
    w->TreeViews[0].SetFocus();
    // TabMouseClick is not set here, so this stands for a change of tab without the mouse: the
    // lists swap but the focus stays.
    tabs.UserSelectTab(tabs.Tabs(2));
    EXPECT_EQ(w->Labels[1].Caption(), "Attention Rules:");
    EXPECT_FALSE(w->ListViews[0].Visible());
    EXPECT_TRUE(w->ListViews[1].Visible());
    EXPECT_NE(w->ActiveControl(), &w->ListViews[1]);
    w->TabMouseClick = true;
    tabs.UserSelectTab(tabs.Tabs(1));
    EXPECT_EQ(w->ActiveControl(), &w->ListViews[0]);
    // The flag serves one tab change and is then cleared; left set, it would let a later change
    // without the mouse take the focus too.
    EXPECT_FALSE(w->TabMouseClick);
}

// Rules visible, hidden, visible.
TEST_F(Views, RowsAndRulePositionsMapAroundHiddenRules) {
    frmMain::instance().SetMenuState(33, true, false);
    auto w = Open("Editor policy");
    auto rules = w->Policy()->EventRuleSet()->PolicyRules();
    struct Case {
        int32_t from, to;
    };
    // The row is the number of visible rules up to the position. Hidden position 2 thus gives row
    // 1, that of the visible rule before it, and position 3 gives row 2. Position 4, past the end,
    // and position 0 both give the last row.
    for (auto [position, row] : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{0, 2}})
        EXPECT_EQ(w->EventRuleIndexToListIndex(*rules, position), row) << "position " << position;
    // The way back skips hidden rules: row 2 is position 3. Row 3, past the end, and row 0 both
    // give the last position, so a round trip from hidden position 2 ends at 1.
    for (auto [row, position] : {Case{1, 1}, Case{2, 3}, Case{3, 3}, Case{0, 3}})
        EXPECT_EQ(w->ListIndexToEventRuleIndex(*rules, row), position) << "row " << row;
    EXPECT_EQ(w->GetEventRulesListView(*rules), &w->ListViews[0]);
    EXPECT_EQ(w->GetListViewEventRules(w->ListViews[1]), w->Policy()->EventRuleSet()->AttentionRules());
    // Row 0 gives the first rule when it is hidden.
    rules->Item(1)->Hidden(true);
    // Rules 1 and 2 are both hidden now, and row 0 gives 1 where it gave 3 before.
    EXPECT_EQ(w->ListIndexToEventRuleIndex(*rules, 0), 1);
    // Shown again because the selection below needs row 2 to stand for position 3.
    rules->Item(1)->Hidden(false);
    // The selected row's rule is found through the mapping.
    w->ListViews[0].SetFocus();
    w->ListViews[0].ListItems(2).Selected = true;
    // Using the row number directly would return Item(2), the hidden rule.
    EXPECT_EQ(w->GetSelectedEventRule(), rules->Item(3));
    w->SetViewHiddenRules(true);
    // With hidden rules viewed, rows and positions are the same and nothing is clamped: 0 and 5
    // come back unchanged although there are only three rules.
    for (int32_t i : {0, 2, 5}) {
        EXPECT_EQ(w->EventRuleIndexToListIndex(*rules, i), i);
        EXPECT_EQ(w->ListIndexToEventRuleIndex(*rules, i), i);
    }
}

}  // namespace
}  // namespace policytest
