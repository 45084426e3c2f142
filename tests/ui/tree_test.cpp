// Tree nodes: indexing, relationships, subtree moves, events, item level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Drives a tree view through its node collection and compares structure, events and display state
// with expected values. The fixture resets the UI before each test and builds the same seven
// nodes, so expected indexes and sibling orders refer to that tree unless a test clears it first.
// Handlers on the form append one line per event to a shared log, and event tests clear that log
// just before acting so that the whole log can be compared. Calls starting with "User" play the
// person at the screen, while plain property writes play program code, and the two may raise
// different events.
std::vector<std::string> gLog;

// Hosts one tree, element 0 of a control array, and turns its events into log lines made of the
// event name and the node's text. The two label-edit handlers also decide the outcome, which lets
// a test steer an edit from outside.
class frmTree : public ui::FormClass<frmTree> {
  public:
    frmTree() : FormClass("frmTree") {
        TreeViews.on.NodeClick = [](int i, ui::Node& n) { gLog.push_back("NodeClick " + n.Text()); };
        TreeViews.on.Expand = [](int i, ui::Node& n) { gLog.push_back("Expand " + n.Text()); };
        TreeViews.on.Collapse = [](int i, ui::Node& n) { gLog.push_back("Collapse " + n.Text()); };
        TreeViews.on.NodeCheck = [](int i, ui::Node& n) { gLog.push_back("NodeCheck " + n.Text()); };
        // Cancel is written on each call, so the refuseEdit value at the moment the edit starts
        // decides, not the one at construction.
        TreeViews.on.BeforeLabelEdit = [this](int i, bool& Cancel) {
            gLog.push_back("BeforeLabelEdit");
            Cancel = refuseEdit;
        };
        // The text is logged before the verdict, so a rejected edit still leaves its line. Only
        // the exact text "bad" is rejected.
        TreeViews.on.AfterLabelEdit = [](int i, bool& Cancel, std::string& NewString) {
            gLog.push_back("AfterLabelEdit '" + NewString + "'");
            Cancel = NewString == "bad";
        };
    }
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0}};
    ui::Ctl<ui::ImageList> Images{this, "Images"};
    bool refuseEdit = false;
};

std::vector<std::string> Texts(const std::vector<ui::Node*>& nodes) {
    std::vector<std::string> r;
    for (auto* n : nodes) r.push_back(n->Text());
    return r;
}

// Goes from the first child along Next() until null, so it proves the forward links only. Tests
// that care about the backward links check Previous() themselves. A parent without children gives
// an empty list; the parent itself must not be null.
std::vector<std::string> ChildTexts(ui::Node* parent) {
    std::vector<std::string> r;
    for (ui::Node* c = parent->Child(); c; c = c->Next()) r.push_back(c->Text());
    return r;
}

class TreeTest : public ::testing::Test {
  protected:
    // The tree pointer is fetched after the reset, because it must belong to the form instance the
    // test will use. The second clear of the log drops anything that building the tree may have
    // raised.
    void SetUp() override {
        ui::ResetAll();
        gLog.clear();
        tree = &frmTree::instance().TreeViews[0];
        auto& nodes = tree->Nodes;
        nodes.Add({}, {}, "root", "Root");
        nodes.Add("root", ui::tvwChild, "a", "A");
        nodes.Add("root", ui::tvwChild, "c", "C");
        // B is added after C but placed before it. Siblings therefore read A, B, C while the
        // indexes are C = 3 and B = 4, which lets tests tell the two orders apart.
        nodes.Add("c", ui::tvwPrevious, "b", "B");
        nodes.Add("a", ui::tvwChild, "a1", "A1");
        nodes.Add("root", ui::tvwNext, "root2", "Root2");
        // Root0 is last in the collection, index 7, yet first on the top level.
        nodes.Add({}, ui::tvwFirst, "root0", "Root0");
        gLog.clear();
    }
    void TearDown() override { ui::ResetAll(); }
    ui::TreeView* tree = nullptr;
};

TEST_F(TreeTest, IndexIsOrderOfAddingAndClosesUpOnRemoval) {
    auto& nodes = tree->Nodes;
    ASSERT_EQ(nodes.Count(), 7);
    const std::vector<std::pair<int, std::string>> byIndex = {
        {1, "Root"}, {2, "A"}, {3, "C"}, {4, "B"}, {5, "A1"}, {6, "Root2"}, {7, "Root0"}};
    for (auto& [i, text] : byIndex) {
        EXPECT_EQ(nodes(i).Text(), text);
        EXPECT_EQ(nodes(i).Index(), i);
    }
    nodes.Remove("a");  // takes A1 with it
    EXPECT_EQ(nodes.Count(), 5);
    // Removing indexes 2 and 5 shifts the rest down: C goes from 3 to 2, B from 4 to 3, Root2 from
    // 6 to 4 and Root0 from 7 to 5.
    EXPECT_EQ(nodes(2).Text(), "C");
    EXPECT_EQ(nodes(4).Text(), "Root2");
    EXPECT_EQ(nodes("b").Index(), 3);
}

TEST_F(TreeTest, RelationshipsPlaceNodes) {
    auto& nodes = tree->Nodes;
    EXPECT_EQ(ChildTexts(&nodes("root")), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(nodes("root").Parent(), nullptr);
    EXPECT_EQ(nodes("a1").Parent(), &nodes("a"));
    EXPECT_EQ(nodes("b").Previous(), &nodes("a"));
    EXPECT_EQ(nodes("b").Next(), &nodes("c"));
    EXPECT_EQ(nodes("a").Previous(), nullptr);
    // Counts direct children only; A1, a grandchild, is not included.
    EXPECT_EQ(nodes("root").Children(), 3);
    EXPECT_EQ(nodes("b").FirstSibling(), &nodes("a"));
    EXPECT_EQ(nodes("b").LastSibling(), &nodes("c"));
    // The path is built from the texts, not the keys, joined by a backslash.
    EXPECT_EQ(nodes("a1").FullPath(), "Root\\A\\A1");
    EXPECT_EQ(nodes("a1").Root(), &nodes("root"));
    // Top level: Root0 first (tvwFirst), then Root, then Root2 (tvwNext of Root).
    EXPECT_EQ(nodes("root0").Next(), &nodes("root"));
    EXPECT_EQ(nodes("root").Next(), &nodes("root2"));
}

// Each case must throw rt::Error with its own number. Indexes start at 1, so with seven nodes both
// 0 and 8 are out of range.
TEST_F(TreeTest, CollectionErrors) {
    auto& nodes = tree->Nodes;
    struct Case {
        const char* name;
        std::function<void()> run;
        int32_t number;
    };
    const std::vector<Case> cases = {
        {"duplicate key", [&] { nodes.Add({}, {}, "a", "again"); }, 35602},
        {"unknown key", [&] { (void)nodes("zz"); }, 35601},
        {"index 0", [&] { (void)nodes(0); }, 35600},
        {"index past the end", [&] { (void)nodes(8); }, 35600},
        {"unknown relative", [&] { nodes.Add("zz", ui::tvwChild, "n", "N"); }, 35601},
        {"numeric key", [&] { nodes.Add({}, {}, "12", "N"); }, 35603},
        {"key taken by another node", [&] { nodes("b").Key = "c"; }, 35602},
        {"move into the own subtree", [&] { nodes("a").SetParent(&nodes("a1")); }, 35614},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            // Reached only when the call returns normally. Without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), c.number) << c.name;
        }
    }
    // Three of the cases call Add, so an unchanged count shows that a refused add leaves no node
    // behind.
    EXPECT_EQ(nodes.Count(), 7);
}

TEST_F(TreeTest, KeysFollowRenamesRemovalsAndClear) {
    auto& nodes = tree->Nodes;
    nodes("b").Key = "bee";
    EXPECT_EQ(nodes.Find("b"), nullptr);
    EXPECT_EQ(nodes("bee").Text(), "B");
    // This add would fail as a duplicate if the rename had left the old key registered.
    nodes.Add({}, {}, "b", "new B");  // the old key is free again
    nodes("bee").Key = "";
    EXPECT_EQ(nodes.Find("bee"), nullptr);
    nodes.Remove("a");  // with A1: both keys are free
    EXPECT_EQ(nodes.Find("a1"), nullptr);
    nodes.Add("root", ui::tvwChild, "a1", "A1 again");
    EXPECT_EQ(nodes("a1").Parent(), &nodes("root"));
    // A removed node's key leaves the tree, whatever it is set to later.
    auto gone = nodes.Shared(nodes("a1"));  // held past its removal
    nodes.Remove("a1");
    // The node object is still alive here but no longer belongs to the tree, so the new key must
    // stay with the object and not be entered in the collection's lookup.
    gone->Key = "elsewhere";
    EXPECT_EQ(nodes.Find("elsewhere"), nullptr);
    nodes.Clear();
    EXPECT_EQ(nodes.Find("root"), nullptr);
    // Adding the same key again also proves that Clear released it; otherwise this would raise the
    // duplicate key error.
    nodes.Add({}, {}, "root", "Root again");
    EXPECT_EQ(nodes("root").Text(), "Root again");
}

TEST_F(TreeTest, WalksBySiblingsFollowInsertsMovesAndRemovals) {
    auto& nodes = tree->Nodes;
    // The reference is used across adds, a move and a removal, so it relies on nodes keeping their
    // address while the collection changes.
    ui::Node& root = nodes("root");
    EXPECT_EQ(ChildTexts(&root), (std::vector<std::string>{"A", "B", "C"}));
    nodes.Add("a", ui::tvwPrevious, "z", "Z");  // before the first: every place moves
    nodes.Add("b", ui::tvwNext, "y", "Y");
    EXPECT_EQ(ChildTexts(&root), (std::vector<std::string>{"Z", "A", "B", "Y", "C"}));
    // A leaves by a move and Z by a removal, so both ways of unlinking a sibling are covered. B
    // then becomes the first child.
    nodes("a").SetParent(&nodes("root2"));
    nodes.Remove("z");
    EXPECT_EQ(ChildTexts(&root), (std::vector<std::string>{"B", "Y", "C"}));
    // The backward links and both ends of the chain are checked here, since ChildTexts follows
    // Next() only.
    EXPECT_EQ(nodes("c").Previous(), &nodes("y"));
    EXPECT_EQ(nodes("b").Previous(), nullptr);
    EXPECT_EQ(nodes("c").Next(), nullptr);
    EXPECT_EQ(ChildTexts(&nodes("root2")), (std::vector<std::string>{"A"}));
}

TEST_F(TreeTest, SettingParentMovesTheSubtree) {
    auto& nodes = tree->Nodes;
    auto& a = nodes("a");
    a.SetParent(&nodes("root2"));
    EXPECT_EQ(a.Parent(), &nodes("root2"));
    EXPECT_EQ(ChildTexts(&nodes("root")), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(ChildTexts(&nodes("root2")), (std::vector<std::string>{"A"}));
    EXPECT_EQ(nodes("a1").Parent(), &a);  // came along
    EXPECT_EQ(a.Index(), 2);              // the collection order does not change
    EXPECT_EQ(nodes("a1").FullPath(), "Root2\\A\\A1");
    // A null parent makes the node top-level and puts it last there, giving Root0, Root, Root2, A.
    a.SetParent(nullptr);
    EXPECT_EQ(nodes("root2").Next(), &a);
}

TEST_F(TreeTest, EventsOfCodeAndUserChanges) {
    auto& nodes = tree->Nodes;
    frmTree::instance().Show();
    tree->CheckBoxes = true;
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    // The cases run in order on one tree and build on each other. "Expanded again" needs Root
    // already open, EnsureVisible needs it closed again, and the user's untick needs the tick set
    // by code just before. Reordering them changes the expected logs.
    const std::vector<Case> cases = {
        {"select by code: no event", [&] { tree->SelectedItem = nodes("b"); }, {}},
        {"Node.Selected by code: no event", [&] { nodes("c").Selected = true; }, {}},
        {"Expanded by code", [&] { nodes("root").Expanded = true; }, {"Expand Root"}},
        {"Expanded again: nothing", [&] { nodes("root").Expanded = true; }, {}},
        {"collapse by code", [&] { nodes("root").Expanded = false; }, {"Collapse Root"}},
        {"EnsureVisible expands the ancestors",
         [&] { nodes("a1").EnsureVisible(); },
         {"Expand Root", "Expand A"}},
        {"tick by code: no event", [&] { nodes("b").Checked = true; }, {}},
        {"tick by the user", [&] { tree->UserCheckNode(nodes("b"), false); }, {"NodeCheck B"}},
        {"click by the user", [&] { tree->UserClickNode(nodes("a")); }, {"NodeClick A"}},
    };
    for (const auto& c : cases) {
        gLog.clear();
        c.run();
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
    // Selection went from B to C to A, and only the last one keeps it. B was ticked by code and
    // then unticked by the user, so it ends unchecked.
    EXPECT_EQ(tree->SelectedItem().get(), &nodes("a"));
    EXPECT_TRUE(nodes("a").Selected());
    EXPECT_FALSE(nodes("c").Selected());
    EXPECT_FALSE(nodes("b").Checked());
}

TEST_F(TreeTest, CollapseMovesAHiddenSelectionToTheCollapsedNode) {
    auto& nodes = tree->Nodes;
    // Opens Root and A, so that A1 is really on show before it is selected.
    nodes("a1").EnsureVisible();
    tree->SelectedItem = nodes("a1");
    nodes("root").Expanded = false;
    // A is hidden by the collapse as well, so the selection goes up to Root and not merely to A1's
    // parent.
    EXPECT_EQ(tree->SelectedItem().get(), &nodes("root"));
}

TEST_F(TreeTest, LabelEditing) {
    auto& nodes = tree->Nodes;
    frmTree::instance().Show();
    struct Case {
        const char* name;
        bool refuse;
        // No value stands for Esc, which keeps it distinct from typed text.
        std::optional<std::string> typed;
        std::string textAfter;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"typed text kept", false, "Renamed", "Renamed", {"BeforeLabelEdit", "AfterLabelEdit 'Renamed'"}},
        {"handler cancels", false, "bad", "B", {"BeforeLabelEdit", "AfterLabelEdit 'bad'"}},
        {"Esc: empty text, node keeps its own",
         false,
         std::nullopt,
         "B",
         {"BeforeLabelEdit", "AfterLabelEdit ''"}},
        {"BeforeLabelEdit refuses", true, "x", "B", {"BeforeLabelEdit"}},
    };
    for (const auto& c : cases) {
        // The first case really renames the node, so the text is put back before each run.
        nodes("b").Text = "B";
        tree->SelectedItem = nodes("b");
        frmTree::instance().refuseEdit = c.refuse;
        gLog.clear();
        tree->StartLabelEdit();
        // Also called when BeforeLabelEdit has refused. No edit is open then, so the typed "x"
        // must neither reach the node nor raise AfterLabelEdit.
        tree->UserEndLabelEdit(c.typed);
        EXPECT_EQ(nodes("b").Text(), c.textAfter) << c.name;
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
}

TEST_F(TreeTest, ItemHandlesAndShownImage) {
    auto& nodes = tree->Nodes;
    auto& il = *frmTree::instance().Images;
    il.ListImages.Add(-1, "folder");
    il.ListImages.Add(-1, "policy");
    tree->ImageList = il;
    nodes("b").Image = "policy";
    int64_t h = nodes("b").Handle();
    // "policy" was added second, so the key set on the node resolves to image number 2.
    EXPECT_EQ(tree->ItemImage(h), 2);
    tree->SetItemImage(h, 7);  // the shown image only
    EXPECT_EQ(tree->ItemImage(h), 7);
    EXPECT_EQ(nodes("b").Image().ToString(), "policy");
    // Walk by handle: root, first child, next sibling.
    int64_t root = tree->RootItem();
    EXPECT_EQ(tree->NodeFromHandle(root), &nodes("root0"));
    // The root item is Root0, the first top-level node. Its next sibling is Root, whose first
    // child is A.
    int64_t first = tree->FirstChildItem(tree->NextSiblingItem(root));
    EXPECT_EQ(tree->NodeFromHandle(first), &nodes("a"));
    EXPECT_EQ(tree->NodeFromHandle(tree->NextSiblingItem(first)), &nodes("b"));
    // Handles stay with their nodes when others go.
    nodes.Remove("a");
    EXPECT_EQ(tree->NodeFromHandle(h), &nodes("b"));
    // A handle whose node is gone answers null and does not pass to another node.
    EXPECT_EQ(tree->NodeFromHandle(first), nullptr);
}

TEST_F(TreeTest, HitTestAndScrollPosition) {
    auto& nodes = tree->Nodes;
    tree->Height = 3 * 240;  // three rows
    nodes("root").Expanded = true;
    // Shown rows: Root0, Root, A, B, C, Root2.
    EXPECT_EQ(Texts(tree->ShownNodes()), (std::vector<std::string>{"Root0", "Root", "A", "B", "C", "Root2"}));
    // Rows are 240 high, so y = 250 falls in the second row, Root.
    EXPECT_EQ(tree->HitTest(100, 250), &nodes("root"));
    EXPECT_EQ(tree->HitTest(100, -1), nullptr);
    tree->SetTopIndex(2);
    EXPECT_EQ(tree->HitTest(100, 10), &nodes("a"));
    tree->ScrollLines(10);  // clamped to the last page
    // Six rows with three visible allow a top index of at most 3, so 2 + 10 ends at 3.
    EXPECT_EQ(tree->TopIndex(), 3);
    auto rect = tree->LabelRect(nodes("c"));
    ASSERT_TRUE(rect.has_value());
    // C is row 4 counted from 0; with row 3 at the top it is one row down, at 240.
    EXPECT_EQ(rect->top, 240);
    EXPECT_EQ(rect->left, 2 * 19 * 15);
    EXPECT_FALSE(tree->LabelRect(nodes("root0")).has_value());  // scrolled out
    nodes("b").EnsureVisible();
    // B is already the top row, so nothing scrolls. A lies just above it, and the view then moves
    // by that one row only.
    EXPECT_EQ(tree->TopIndex(), 3);
    nodes("a").EnsureVisible();
    EXPECT_EQ(tree->TopIndex(), 2);
}

TEST_F(TreeTest, RemovedNodesAreDetachedAndSelectionCleared) {
    auto& nodes = tree->Nodes;
    tree->SelectedItem = nodes("a1");
    auto keep = nodes.Shared(nodes("a"));
    nodes.Remove("a");
    // The selected A1 was never removed by name; it went with its parent, and the selection must
    // still be cleared.
    EXPECT_FALSE(tree->SelectedItem());
    EXPECT_FALSE(keep->IsAlive());
    // Valid indexes start at 1, so 0 marks a node outside the collection.
    EXPECT_EQ(keep->Index(), 0);
    nodes.Clear();
    EXPECT_EQ(nodes.Count(), 0);
    EXPECT_EQ(tree->RootItem(), 0);
}

}  // namespace

namespace {
TEST_F(TreeTest, AddWithoutRelativeAppendsAtTheTopLevel) {
    auto& nodes = tree->Nodes;
    nodes.Add({}, {}, "last", "Last");
    nodes.Add(nullptr, {}, "last2", "Last2");
    nodes.Add(&nodes("a"), {}, "a2", "A2");  // a relative alone: next to it
    EXPECT_EQ(nodes("root2").Next(), &nodes("last"));
    EXPECT_EQ(nodes("last").Next(), &nodes("last2"));
    EXPECT_EQ(nodes("a").Next(), &nodes("a2"));
}
// Removals leave the collection closed up whatever their order: every index
// answers the node a plain list of the same adds and removals holds there,
// between removals as after a walk of the collection.
TEST_F(TreeTest, IndexesStayClosedUpOverManyRemovals) {
    auto& nodes = tree->Nodes;
    nodes.Clear();
    // A plain list that repeats each add and removal and serves as the reference for the
    // collection's order.
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string key = "n" + std::to_string(i);
        // Every fourth node is top-level and the next three are its children: for n5, 5 - 5 % 4 =
        // 4, so its parent is n4.
        if (i % 4 == 0)
            nodes.Add({}, {}, key, key);
        else
            nodes.Add(rt::Variant("n" + std::to_string(i - i % 4)), ui::tvwChild, key, key);
        expected.push_back(key);
    }
    // Looks up both ways, index to key and key to index, because either could go stale on its own
    // after a removal.
    auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(nodes.Count(), static_cast<int32_t>(expected.size()));
        for (int32_t i = 1; i <= nodes.Count(); ++i) {
            EXPECT_EQ(nodes(i).Key(), expected[static_cast<size_t>(i - 1)]);
            EXPECT_EQ(nodes(expected[static_cast<size_t>(i - 1)]).Index(), i);
        }
    };
    // A parent takes its three children with it; a child goes alone.
    const struct {
        const char* key;
        bool walk;  // walk the collection before checking
    } removals[] = {{"n5", false},  {"n0", false}, {"n37", true},  {"n20", false},
                    {"n13", false}, {"n12", true}, {"n38", false}, {"n4", false}};
    for (const auto& r : removals) {
        std::vector<std::string> gone = {r.key};
        const int n = std::stoi(std::string(r.key).substr(1));
        if (n % 4 == 0)
            for (int c = n + 1; c < n + 4; ++c) gone.push_back("n" + std::to_string(c));
        nodes.Remove(r.key);
        // Children removed earlier are simply not found. For n4, n5 is already gone and only n4,
        // n6 and n7 are erased.
        for (auto& g : gone) expected.erase(std::remove(expected.begin(), expected.end(), g), expected.end());
        if (r.walk) {
            std::vector<std::string> walked;
            for (auto& node : nodes) walked.push_back(node->Key());
            EXPECT_EQ(walked, expected);
        }
        check(std::string("after ") + r.key);
    }
    const std::string added = "late";
    nodes.Add({}, {}, added, added);
    expected.push_back(added);
    check("after an add");
}

TEST_F(TreeTest, ARemovalKeepsTheScrollPositionWithinTheRows) {
    auto& nodes = tree->Nodes;
    nodes.Clear();
    // With ten visible rows and 35 shown at first, the highest top index is 25. Each removal
    // lowers it: 33 rows allow 23, 32 allow 22, and 26, after t29 goes with its five children,
    // allow 16.
    tree->Height = 10 * tree->RowTwips();
    for (int i = 0; i < 30; ++i) nodes.Add({}, {}, "t" + std::to_string(i), "t");
    for (int i = 0; i < 5; ++i) nodes.Add(rt::Variant("t29"), ui::tvwChild, "c" + std::to_string(i), "c");
    nodes("t29").Expanded = true;
    const struct {
        int32_t top;
        const char* removed;
        int32_t after;
    } cases[] = {
        {0, "t1", 0},     // at the top
        {5, "t2", 5},     // rows enough below
        {23, "t3", 22},   // at the end: the rows above come down
        {22, "t29", 16},  // a subtree of six rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        tree->SetTopIndex(c.top);
        // Guards the case itself: if the starting position had been clamped, the result after the
        // removal would prove nothing.
        ASSERT_EQ(tree->TopIndex(), c.top);
        nodes.Remove(c.removed);
        EXPECT_EQ(tree->TopIndex(), c.after);
    }
}

}  // namespace
