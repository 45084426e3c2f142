// The policy editor by mouse: rules dragged within and between the lists and
// into another editor, groups onto a rule's field, sets and grouping items in
// and between the trees, each undoable; the splitters, the right button and
// the rule tabs under the mouse.
#include "ClipboardTest.h"
#include "frame/frmPopup.h"

namespace policytest {
namespace {

using W = frmMDIGroupingPolicy;

// Opens one editor on "Editor policy" for each test and turns the steps of a mouse drag into calls
// on headless controls. The tests select a row or node, work out a point in the target with RowY,
// ColumnX or NodeY, and let UserDragDrop run the whole drag and return its effect. They then
// compare the engine's rules or the tree's texts, undo, and compare again. Both the rules' and the
// grouping's undo stacks belong to a window, so a drag between two editors has to be undone in
// each of them.
class Drag : public ClipboardTest {
  public:
    void SetUp() override {
        ClipboardTest::SetUp();
        w = Open("Editor policy");
        // Without this view a hidden rule would have no row, and the row numbers used by the tests
        // would no longer match the positions of the rules.
        w->SetViewHiddenRules(true);  // three policy rules: P1 P2 P3
    }
    void TearDown() override {
        // The second editor is null in tests that never open one, and a test may have unloaded a
        // window itself, so both cases are skipped.
        for (auto* f : {w.get(), other.get()})
            if (f && f->IsLoaded()) {
                // Both marks are cleared before Unload, so the window goes down as unmodified
                // whatever the test left in it.
                f->SetGroupingModified(false);
                f->SetRulesModified(false);
                f->Unload();
            }
        w.reset();
        other.reset();
        ClipboardTest::TearDown();
    }

    // The middle of a row (from 1; past the last: below it) in column (from 0).
    static float RowY(ui::ListView& list, int32_t row) {
        // Rows count from 1 and the header comes first: row 1 lies half a row below the header. In
        // a list of three rows, row 9 lies eight and a half rows below the header, well past the
        // last rule, which is how the tests hit the empty space.
        return static_cast<float>(list.HeaderTwips() + (row - 1) * list.RowTwips() + list.RowTwips() / 2);
    }
    // Holds only while each column is 1440 twips wide and the list is not scrolled sideways;
    // column 3 gives 3 * 1440 + 720 = 5040.
    static float ColumnX(int32_t column) { return static_cast<float>(column * 1440 + 720); }
    static float NodeY(ui::TreeView& tree, const ui::Node& node) {
        // Probes downwards at a fixed x until the hit test names the wanted node, so the result is
        // the first point found in its row, near the top edge and not the middle. A node inside a
        // closed branch has no row to hit, so callers open the tree first.
        for (int32_t y = 0; y < 20000; y += 15)
            if (tree.HitTest(300, static_cast<float>(y)) == &node) return static_cast<float>(y);
        // The failure is recorded but the test goes on with y = 0, so later errors in the same
        // test may just follow from this one.
        ADD_FAILURE() << "no row shows " << node.Text();
        return 0;
    }
    vrdeng50::clsEventRules& Rules(W& f, int list) {
        auto set = f.Policy()->EventRuleSet();
        // Any list number other than ListPolicyRules means the attention rules; the tests pass 0
        // and 1.
        return *(list == W::ListPolicyRules ? set->PolicyRules() : set->AttentionRules());
    }
    clsUndo* Stack(W& f, int list) {
        return &(list == W::ListPolicyRules ? f.PolicyRulesUndo() : f.AttentionRulesUndo());
    }
    // The rule of row `from` of a list dropped on a row of a list (maybe another window's).
    int32_t DragRow(W& source, int list, int32_t from, W& target, int toList, int32_t toRow,
                    int32_t column = 0, int shift = 0, std::vector<ui::DragWaypoint> way = {}) {
        // The drag is given no starting point, so the selection alone tells it which rule to
        // carry. Rows count from 1 here, the column from 0.
        SelectRow(source, list, from);
        ui::ListView& to = target.ListViews[toList];
        // The drop point is in the target list's own coordinates, and the way points are passed on
        // the way there. The return value is the effect of the finished drag, which tells a move
        // from a copy or a refusal.
        return ui::Control::UserDragDrop(source.ListViews[list], to, ColumnX(column), RowY(to, toRow),
                                         ui::vbLeftButton, shift, way);
    }

    std::shared_ptr<W> w, other;
};

// The cases run one after another on the same window. Each relies on the Undo of the one before to
// bring back P1|P2|P3, so a case that fails to restore the order also upsets those after it.
TEST_F(Drag, RulesMoveAndCopyWithinAndBetweenListsAndEditors) {
    struct Case {
        const char* label;
        std::function<int32_t(Drag&)> drag;
        int32_t effect;
        // Rule IDs in list order, joined by "|", as they stand right after the drop. A rule lands
        // in front of the row it is dropped on: P1 copied onto row 3 gives P1|P2|P1|P3.
        std::string policyRules, attentionRules;
        // After one Undo on each list's stack that got an entry, in order.
        std::vector<int> undo;
        std::string policyAfterUndo, attentionAfterUndo;
    };
    const std::vector<Case> cases = {
        {"the third onto the first: one Undo",
         [](Drag& t) { return t.DragRow(*t.w, 0, 3, *t.w, 0, 1); },
         ui::vbDropEffectMove,
         "P3|P1|P2",
         "A1|A2",
         {0},
         "P1|P2|P3",
         "A1|A2"},
        {"below the last row: the end",
         [](Drag& t) { return t.DragRow(*t.w, 0, 1, *t.w, 0, 9); },
         ui::vbDropEffectMove,
         "P2|P3|P1",
         "A1|A2",
         {0},
         "P1|P2|P3",
         "A1|A2"},
        {"Ctrl copies",
         [](Drag& t) { return t.DragRow(*t.w, 0, 1, *t.w, 0, 3, 0, ui::vbCtrlMask); },
         ui::vbDropEffectCopy,
         "P1|P2|P1|P3",
         "A1|A2",
         {0},
         "P1|P2|P3",
         "A1|A2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.drag(*this), c.effect);
        EXPECT_EQ(RuleIds(Rules(*w, 0)), c.policyRules);
        EXPECT_EQ(RuleIds(Rules(*w, 1)), c.attentionRules);
        EXPECT_FALSE(w->DragInWindow);
        // Just one Undo is made for each listed stack. A move within one list takes a rule out and
        // puts it in again, so this holds only if one Undo takes back both.
        for (int list : c.undo) {
            ASSERT_NE(Stack(*w, list), nullptr);
            Stack(*w, list)->Undo();
        }
        EXPECT_EQ(RuleIds(Rules(*w, 0)), c.policyAfterUndo);
        EXPECT_EQ(RuleIds(Rules(*w, 1)), c.attentionAfterUndo);
        // The rows must follow as well, not just the engine's rules: the view has to be rebuilt in
        // the old order, with the hidden rule still shown.
        EXPECT_EQ(RowTexts(w->ListViews[0]), "Operators|Hidden|Guests");
    }
}

// Moves P2 from the policy rules to the attention rules of the same window. The removal goes on
// one stack and the insertion on the other, and neither Undo may touch the other list.
TEST_F(Drag, AMoveToTheOtherListLeavesEachStackItsOwnHalf) {
    SelectRow(*w, 0, 2);
    ui::TabStrip& tabs = w->TabStrips[W::TabStripRules];
    ui::Tab& attention = tabs.Tabs(W::TabAttention);
    // A tab's Top counts from the strip's container but the way point needs strip coordinates, so
    // the strip's own Top is taken off. Left is used as it is, and 10 twips lead just inside the
    // corner.
    const float x = static_cast<float>(attention.Left() + 10),
                y = static_cast<float>(attention.Top() - tabs.Top() + 10);
    // The drag is led over the Attention tab before it reaches the list, and afterwards that list
    // must be the visible one. Dropped on row 1, P2 goes in front of A1.
    ASSERT_EQ(ui::Control::UserDragDrop(w->ListViews[0], w->ListViews[1], ColumnX(0),
                                        RowY(w->ListViews[1], 1), ui::vbLeftButton, 0, {{&tabs, x, y}}),
              ui::vbDropEffectMove);
    EXPECT_TRUE(w->ListViews[1].Visible());
    EXPECT_EQ(RuleIds(Rules(*w, 1)), "P2|A1|A2");
    w->PolicyRulesUndo().Undo();  // the removal only
    EXPECT_EQ(RuleIds(Rules(*w, 0)), "P1|P2|P3");
    // Between the two Undos P2 stands in both lists, since the first one only puts it back where
    // it came from.
    EXPECT_EQ(RuleIds(Rules(*w, 1)), "P2|A1|A2");
    w->AttentionRulesUndo().Undo();  // the insertion only
    EXPECT_EQ(RuleIds(Rules(*w, 1)), "A1|A2");
}

// A drop in an editor that accepts it moves the rule between the windows. One that refuses it must
// leave both policies as they were.
TEST_F(Drag, ARuleGoesIntoAnotherEditorAndAReadOnlyOneRefusesIt) {
    other = Open("Other work");
    other->SetViewHiddenRules(true);
    EXPECT_EQ(DragRow(*w, 0, 1, *other, 0, 1), ui::vbDropEffectMove);
    EXPECT_EQ(RuleIds(Rules(*other, 0)), "P1|O1");
    EXPECT_EQ(RuleIds(Rules(*w, 0)), "P2|P3");
    // Each window holds its own half.
    w->PolicyRulesUndo().Undo();
    EXPECT_EQ(RuleIds(Rules(*w, 0)), "P1|P2|P3");
    EXPECT_EQ(RuleIds(Rules(*other, 0)), "P1|O1");
    other->PolicyRulesUndo().Undo();
    EXPECT_EQ(RuleIds(Rules(*other, 0)), "O1");

    auto committed = Open("Committed");
    // The source may give up its rule only when the drop reports a move. With the effect None, P1
    // has to stay, or a refused drop would lose it.
    EXPECT_EQ(DragRow(*w, 0, 1, *committed, 0, 1), ui::vbDropEffectNone);
    EXPECT_EQ(RuleIds(Rules(*committed, 0)), "C1");
    EXPECT_EQ(RuleIds(Rules(*w, 0)), "P1|P2|P3");
    // This window is held by a local variable that TearDown does not know, so the test has to
    // unload it itself.
    committed->Unload();
}

// Nothing is taken from a read-only policy: its rule dragged out without Ctrl
// is copied, and its list is not asked to give the rule up.
TEST_F(Drag, ARuleDraggedOutOfAReadOnlyPolicyIsCopied) {
    auto committed = Open("Committed");
    // No Ctrl is held, so between two writable editors this same drag would be a move. Here the
    // effect itself must come back as Copy.
    EXPECT_EQ(DragRow(*committed, 0, 1, *w, 0, 1), ui::vbDropEffectCopy);
    EXPECT_EQ(RuleIds(Rules(*w, 0)), "C1|P1|P2|P3");
    EXPECT_EQ(RuleIds(Rules(*committed, 0)), "C1");
    // The row in the view must stay too, not only the rule in the engine.
    EXPECT_EQ(committed->ListViews[W::ListPolicyRules].ListItems.Count(), 1);
    committed->Unload();
}

TEST_F(Drag, AWhereGroupSetsTheFieldOfTheRuleUnderIt) {
    LoadSet(*w);
    struct Case {
        int32_t column;
        int32_t effect;
        std::string field;
    };
    // Columns 3, 5 and 6 take Where groups; column 0 (Who) does not.
    const Case cases[] = {{3, ui::vbDropEffectCopy, "Servers"},
                          {5, ui::vbDropEffectCopy, "Servers"},
                          {6, ui::vbDropEffectCopy, "Servers"},
                          {0, ui::vbDropEffectNone, "Operators"}};
    // Nothing is undone between the cases. That does no harm, because each accepted drop writes a
    // field of its own and the refused one looks at column 0, which no other case touches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ui::TreeView& tree = GroupingView(*w);
        ui::Node& servers = Select(tree, "Servers (30)");
        SelectRow(*w, 0, 1);
        ui::ListView& list = w->ListViews[0];
        EXPECT_EQ(ui::Control::UserDragDrop(tree, list, ColumnX(c.column), RowY(list, 1)), c.effect);
        // Columns count from 0 but fields from 1, so a drop on column 3 is read back from
        // Field(4).
        EXPECT_EQ(Rules(*w, 0).Item(1)->Field(c.column + 1), c.field);
        EXPECT_TRUE(servers.IsAlive());  // the group stays in the tree
    }
}

TEST_F(Drag, GroupingItemsMoveWithinTheSetAndIntoAnotherEditor) {
    LoadSet(*w);
    ui::TreeView& tree = GroupingView(*w);
    // Each case ends with one Undo, after which the tree must show exactly these texts again, so
    // all cases start from the same tree.
    const std::string before = ShownTexts(tree);
    struct Case {
        const char* label;
        const char* item;
        const char* onto;
        int32_t effect;
        const char* parent;  // of the item's node afterwards
    };
    const Case cases[] = {
        // The paste moved the group itself: the source removes nothing.
        {"a group onto a group: in place", "Guests (15)", "Operators (40)", ui::vbDropEffectNone, "Who"},
        // The paste adds it there, the completion removes the original, linked.
        {"a requirement onto the other condition", "Logon name is 'Clerk'", "second", ui::vbDropEffectMove,
         "second"},
        {"a condition onto another group", "second", "Guests (15)", ui::vbDropEffectMove, "Guests (15)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The nodes are looked up afresh in each round, because the move and the Undo of the last
        // round may have replaced them.
        ui::Node* onto = NodeNamed(tree, c.onto);
        ASSERT_NE(onto, nullptr);
        const float y = NodeY(tree, *onto);
        Select(tree, c.item);
        EXPECT_EQ(ui::Control::UserDragDrop(tree, tree, 300, y), c.effect);
        ExpandAll(tree);
        // Looked up by its text and not through the node that was dragged: a paste may add a new
        // node at the target while the dragged one is removed.
        ui::Node* moved = NodeNamed(tree, c.item);
        ASSERT_NE(moved, nullptr);
        ASSERT_NE(moved->Parent(), nullptr);
        EXPECT_EQ(moved->Parent()->Text(), c.parent);
        // The window keeps the state of a drag in these three fields while it lasts. All must be
        // empty again once it is over, even when the effect was None.
        EXPECT_FALSE(w->DragInWindow);
        EXPECT_TRUE(w->DragStartCaption.empty());
        EXPECT_TRUE(w->DragOverCaption.empty());
        // One Undo takes back the whole move.
        w->GroupingUndo().Undo();
        ExpandAll(tree);
        EXPECT_EQ(ShownTexts(tree), before);
    }

    // Into another editor: pasted there, removed here, the removal not linked to anything here.
    other = Open("Other work");
    LoadSet(*other, "Other set");
    other->CurrentGroupDefSet()->Who()->Add("Visitors", 20);
    // The group went straight into the engine's set and not through a command of the window, so
    // the tree has to be refreshed before it can show it.
    other->RefreshGroupingTree();
    ExpandAll(GroupingView(*other));
    ui::TreeView& theirs = GroupingView(*other);
    ui::Node* visitors = NodeNamed(theirs, "Visitors (20)");
    ASSERT_NE(visitors, nullptr);
    const float y = NodeY(theirs, *visitors);
    Select(tree, "Guests (15)");
    EXPECT_EQ(ui::Control::UserDragDrop(tree, theirs, 300, y), ui::vbDropEffectMove);
    ExpandAll(theirs);
    EXPECT_NE(NodeNamed(theirs, "Guests (15)"), nullptr);
    EXPECT_EQ(NodeNamed(tree, "Guests (15)"), nullptr);
    // The newest step lies one below the position: at position 1 it has index 0. A link here would
    // tie the removal to a step this window does not have.
    EXPECT_FALSE(w->GroupingUndo().LinkedAt(w->GroupingUndo().Position() - 1));
    w->GroupingUndo().Undo();
    ExpandAll(tree);
    EXPECT_EQ(ShownTexts(tree), before);
    // Undo in the source window puts the group back there but does not reach into the other
    // editor, so the group now exists in both.
    EXPECT_NE(NodeNamed(theirs, "Guests (15)"), nullptr);
}

// A rule drag marks the window; its completion clears the mark, so a group
// then dropped here from another editor arrives as a group of that editor's.
TEST_F(Drag, AfterARuleDragAGroupFromAnotherEditorIsInserted) {
    EXPECT_EQ(DragRow(*w, 0, 1, *w, 0, 3), ui::vbDropEffectMove);
    EXPECT_FALSE(w->DragInWindow);
    LoadSet(*w);
    other = Open("Other work");
    LoadSet(*other, "Other set");
    ui::TreeView& theirs = GroupingView(*other);
    ui::Node& guests = Select(theirs, "Who");
    auto set = other->CurrentGroupDefSet();
    // The name is chosen to clash with a group of the first editor's set, so a drop that looked
    // only at names would find the wrong one.
    set->Who()->Add("Operators", 40);
    other->RefreshGroupingTree();
    ExpandAll(theirs);
    (void)guests;
    ui::TreeView& mine = GroupingView(*w);
    ui::Node* who = NodeNamed(mine, "Who");
    ASSERT_NE(who, nullptr);
    Select(theirs, "Operators (40)");
    // Counted before the drop, because an insertion adds one group, while moving this set's own
    // Operators would leave the number unchanged.
    const int32_t groupsBefore = w->CurrentGroupDefSet()->Who()->Count();
    ui::Control::UserDragDrop(theirs, mine, 300, NodeY(mine, *NodeNamed(mine, "Guests (15)")));
    // The dropped group arrives (under a name of its own), this set's Operators stays where it was.
    EXPECT_EQ(w->CurrentGroupDefSet()->Who()->Count(), groupsBefore + 1);
    EXPECT_EQ(w->CurrentGroupDefSet()->Who()->ItemByIndex(1)->Name(), "Operators");
}

TEST_F(Drag, SetsMoveOntoAPlatformThePolicyOrAnotherEditor) {
    ui::TreeView& tree = PolicyView(*w);
    struct Case {
        const char* label;
        const char* set;
        const char* onto;
        std::string after;
    };
    Select(tree, "NT desktops");
    // Moved by the paste, which took its node away already: the completion finds nothing to remove.
    EXPECT_EQ(ui::Control::UserDragDrop(tree, tree, 300, NodeY(tree, *NodeNamed(tree, "aix"))),
              ui::vbDropEffectMove);
    // The paste puts the set's node in a new place, so the branches are opened again before the
    // tree is read.
    ExpandAll(tree);
    EXPECT_EQ(NodeNamed(tree, "NT desktops")->Parent()->Text(), "aix");
    EXPECT_EQ(ShownTexts(tree), "Editor policy|nt|NT servers|aix|AIX_group|NT desktops|Own set");
    Select(tree, "NT desktops");
    ui::Control::UserDragDrop(tree, tree, 300, NodeY(tree, tree.Nodes(1)));
    ExpandAll(tree);
    // Node 1 is the policy itself, so a set dropped there leaves its platform and hangs directly
    // under the policy.
    EXPECT_EQ(NodeNamed(tree, "NT desktops")->Parent(), &tree.Nodes(1));

    other = Open("Other work");
    ui::TreeView& theirs = PolicyView(*other);
    Select(tree, "Own set");
    ui::Control::UserDragDrop(tree, theirs, 300, NodeY(theirs, theirs.Nodes(1)));
    ExpandAll(theirs);
    EXPECT_NE(NodeNamed(theirs, "Own set"), nullptr);

    // From a read-only policy: copied only, the source keeps it.
    auto committed = Open("Committed");
    ui::TreeView& ro = PolicyView(*committed);
    ExpandAll(ro);
    Select(ro, "Committed set");
    // This drop goes onto the second policy's top node, as the accepted one above did, so only the
    // source differs: being read-only, it must still show its set afterwards.
    ui::Control::UserDragDrop(ro, theirs, 300, NodeY(theirs, theirs.Nodes(1)));
    ExpandAll(ro);
    EXPECT_NE(NodeNamed(ro, "Committed set"), nullptr);
    committed->Unload();
}

// ---- splitters, the right button, tabs -------------------------------------------------

TEST_F(Drag, SplittersFollowTheReleaseWithinATenthOfTheEdges) {
    ui::Frame& vertical = w->Frames[W::FrameTreeSplitter];
    ui::Frame& horizontal = w->Frames[W::FramePaneSplitter];
    const float width = static_cast<float>(w->ScaleWidth()), height = static_cast<float>(w->ScaleHeight());
    // The split ratio describes the middle of the bar, whereas Left and Top give its edge, so half
    // its thickness is added wherever the two are compared.
    const float half = static_cast<float>(vertical.Width()) / 2,
                halfH = static_cast<float>(horizontal.Height()) / 2;
    struct Case {
        const char* label;
        bool isVertical;
        float to;  // where the bar's middle is let go, in the window's coordinates
        float ratio;
    };
    const Case cases[] = {
        {"left edge", true, 0, 0.1f},
        {"beyond the left", true, -2000, 0.1f},
        {"beyond the right", true, width + 500, 0.9f},
        {"a third", true, width / 3, 1.0f / 3},
        {"above the top", false, -300, 0.1f},
        {"below the bottom", false, height + 300, 0.9f},
        {"the middle", false, height / 2, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui::Frame& bar = c.isVertical ? vertical : horizontal;
        const float start = 20;
        // Read again in each round, since the case before has moved the bar.
        const float middle =
            c.isVertical ? static_cast<float>(bar.Left()) + half : static_cast<float>(bar.Top()) + halfH;
        // Mouse points are relative to the bar, so the distance travelled is added to the point of
        // the press. With the middle at 3000 and a goal of 1000, the mouse goes from 20 to 20 +
        // 1000 - 3000 = -1980, a way of -2000.
        const float moved = start + c.to - middle;
        auto [x0, y0] = c.isVertical ? std::pair{start, 10.0f} : std::pair{10.0f, start};
        auto [x1, y1] = c.isVertical ? std::pair{moved, 10.0f} : std::pair{10.0f, moved};
        bar.UserMouseDown(ui::vbLeftButton, 0, x0, y0);
        // The ghost bar shows only between press and release; the real bar takes its new place
        // after that.
        EXPECT_TRUE(w->Frames[c.isVertical ? W::FrameTreeBar : W::FramePaneBar].Visible());
        bar.UserMouseMove(ui::vbLeftButton, 0, x1, y1);
        bar.UserMouseUp(ui::vbLeftButton, 0, x1, y1);
        EXPECT_FALSE(w->Frames[c.isVertical ? W::FrameTreeBar : W::FramePaneBar].Visible());
        EXPECT_NEAR(c.isVertical ? w->SplitRatioX : w->SplitRatioY, c.ratio, 0.01f);
        // The stored ratio alone is not enough: the real bar must also have been placed there,
        // within a hundredth of the window's size.
        const float placed = c.isVertical ? static_cast<float>(vertical.Left()) + half
                                          : static_cast<float>(horizontal.Top()) + halfH;
        EXPECT_NEAR(placed / (c.isVertical ? width : height), c.isVertical ? w->SplitRatioX : w->SplitRatioY,
                    0.01f);
    }
    // Exactly a tenth stays a tenth (as single-precision numbers).
    w->SplitRatioX = 0.5f;
    w->ArrangePanes();
    // The left edge the bar needs for its middle to lie at a tenth of the width.
    const float tenth = 0.1f * width - half;
    vertical.UserMouseDown(ui::vbLeftButton, 0, 0, 10);
    vertical.UserMouseMove(ui::vbLeftButton, 0, tenth - static_cast<float>(vertical.Left()), 10);
    // Read before the release, because the expected ratio is worked out from where the ghost
    // really stood, including any rounding of its position.
    const float ghost = static_cast<float>(w->Frames[W::FrameTreeBar].Left());
    // The release is reported at x = 0, the point of the press, yet the new ratio must follow the
    // ghost and not this point.
    vertical.UserMouseUp(ui::vbLeftButton, 0, 0, 10);
    // Rounding may put the ghost a little short of a tenth; the ratio is then raised to 0.1f,
    // otherwise the quotient stands as it is. The comparison is exact, so both sides need the same
    // single-precision arithmetic.
    EXPECT_EQ(w->SplitRatioX, (ghost + half) / width < 0.1f ? 0.1f : (ghost + half) / width);
    // The right button shows no ghost and changes nothing.
    const float ratio = w->SplitRatioX;
    vertical.UserMouseDown(ui::vbRightButton, 0, 0, 10);
    EXPECT_FALSE(w->Frames[W::FrameTreeBar].Visible());
    vertical.UserMouseMove(ui::vbRightButton, 0, 900, 10);
    vertical.UserMouseUp(ui::vbRightButton, 0, 900, 10);
    EXPECT_EQ(w->SplitRatioX, ratio);
}

TEST_F(Drag, TheRightButtonSelectsTheRowUnderItAndPopsTheRuleMenu) {
    // Row 1 is selected first, so that finding P3 selected shows the press has changed the
    // selection.
    ui::ListView& list = SelectRow(*w, 0, 1);
    struct Case {
        const char* label;
        int32_t row;  // 0: an empty spot below the rows
        std::string selected;
    };
    // The order matters: the second case expects the selection that the first one made.
    const Case cases[] = {{"on the third row", 3, "P3"}, {"an empty spot keeps it", 0, "P3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const size_t popups = ui::headless().Popups().size();
        list.UserMouseDown(ui::vbRightButton, 0, ColumnX(1), c.row ? RowY(list, c.row) : RowY(list, 9));
        ASSERT_TRUE(list.SelectedItem());
        // The row's index can serve as the rule's index only because hidden rules are shown,
        // giving each rule a row.
        EXPECT_EQ(Rules(*w, 0).Item(list.SelectedItem()->Index())->ID(), c.selected);
        ASSERT_EQ(ui::headless().Popups().size(), popups + 1);
        EXPECT_EQ(ui::headless().Popups().back().menu, "mnuPolicyAttention");
        auto& popup = frmPopup::instance();
        // Called with true, the commands only answer whether they could run now; nothing is copied
        // or deleted. The menu must agree with those answers.
        EXPECT_EQ(popup.mnuPolicyAttentionCopy->Enabled(), w->CmdCopy(true));
        EXPECT_EQ(popup.mnuPolicyAttentionDelete->Enabled(), w->CmdDelete(true));
        bool hidden = false;
        // The first argument is filled in by the call and tells whether the selected rule is
        // hidden. It has to come before the check mark is compared with it.
        EXPECT_EQ(popup.mnuPolicyAttentionHidden->Enabled(), w->CmdToggleHidden(hidden, true));
        EXPECT_EQ(popup.mnuPolicyAttentionHidden->Checked(), hidden);
    }
    // The window remembers the x of the last press, here the middle of column 1, 1440 + 720 =
    // 2160.
    EXPECT_FLOAT_EQ(w->ListMouseX, ColumnX(1));
}

TEST_F(Drag, TheMouseOnATabMovesTheFocusToItsListTheKeysDoNot) {
    ui::TabStrip& tabs = w->TabStrips[W::TabStripRules];
    struct Case {
        const char* label;
        bool mouse;
        int tab;
        const ui::Control* focus;
    };
    // Run in this order, each case switches to the other tab, so the list has to change every
    // time.
    const Case cases[] = {
        {"the mouse on Attention", true, W::TabAttention, &w->ListViews[W::ListAttentionRules]},
        {"the keys to Policy", false, W::TabPolicy, &tabs},
        {"the mouse on Policy", true, W::TabPolicy, &w->ListViews[W::ListPolicyRules]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Focus goes back to the strip in each round, so a list that has it afterwards got it from
        // this change of tab.
        tabs.SetFocus();
        ui::Tab& tab = tabs.Tabs(c.tab);
        if (c.mouse) {
            // As the view delivers it: the release, then the tab's click.
            tabs.UserMouseUp(ui::vbLeftButton, 0, static_cast<float>(tab.Left() + 10), 30);
            tabs.UserClickTab(tab);
        } else {
            tabs.UserSelectTab(tab);
        }
        EXPECT_EQ(w->ActiveControl(), c.focus);
        EXPECT_EQ(w->ListViews[W::ListAttentionRules].Visible(), c.tab == W::TabAttention);
        // The mark must not outlast the click, or a later change by the keys could pass for one by
        // the mouse.
        EXPECT_FALSE(w->TabMouseClick);
    }
}

TEST_F(Drag, TheTabHitTestTakesStripPointsAndIncludesTheEdges) {
    ui::TabStrip& tabs = w->TabStrips[W::TabStripRules];
    ui::Tab& tab = tabs.Tabs(W::TabAttention);
    const float top = static_cast<float>(tabs.Top());
    // The hit test compares points relative to the strip, so the strip's Top is taken off the
    // tab's Top, as the function does with the top it is given.
    const float l = static_cast<float>(tab.Left()), t = static_cast<float>(tab.Top()) - top;
    const float r = l + static_cast<float>(tab.Width()), b = t + static_cast<float>(tab.Height());
    struct Case {
        float x, y;
        bool on;
    };
    // Both corners count as on the tab, and one twip beyond the left, right or lower edge is off
    // it.
    const Case cases[] = {{l, t, true},      {r, b, true},      {l - 1, t, false},
                          {r + 1, t, false}, {l, b + 1, false}, {(l + r) / 2, (t + b) / 2, true}};
    for (const Case& c : cases) EXPECT_EQ(W::TabHitTest(top, tab, c.x, c.y), c.on) << c.x << "," << c.y;
}

TEST_F(Drag, F2WithNoRowDoesNothing) {
    // Row 0 stands for no selected row, so the key has nothing to act on and must neither raise a
    // message box nor report an error.
    ui::ListView& list = SelectRow(*w, 0, 0);
    const size_t boxes = ui::headless().MsgBoxes().size();
    list.UserKeyDown(ui::vbKeyF2);
    EXPECT_EQ(ui::headless().MsgBoxes().size(), boxes);
    EXPECT_EQ(Reported(), 0u);
}

}  // namespace
}  // namespace policytest
