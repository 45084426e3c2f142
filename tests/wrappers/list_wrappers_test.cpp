// The list-view, list-box and node-object wrappers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clsListBoxEx.h"
#include "core/clsListEx.h"
#include "core/clsNodeObjects.h"
#include "rt/Error.h"
#include "ui/UI.h"

namespace {

// The smallest object the wrappers can hold. Each MakeThing call gives a new instance, so
// comparing two pointers compares identity, not content.
struct Thing : rt::Object {
    std::string ClassName() const override { return "Thing"; }
};

rt::ObjectPtr MakeThing() { return std::make_shared<Thing>(); }

// One form carries the three controls under test, and the tests reach them through its shared
// instance.
class frmLists : public ui::FormClass<frmLists> {
  public:
    frmLists() : FormClass("frmLists") {}
    ui::Ctl<ui::ListView> lvwItems{this, "lvwItems"};
    ui::Ctl<ui::ListBox> lstItems{this, "lstItems"};
    ui::Ctl<ui::TreeView> tvwItems{this, "tvwItems"};
};

class ListWrappersTest : public ::testing::Test {
  protected:
    // The control pointers are taken after the reset, and both wrappers are bound to those same
    // controls. A test can therefore change a control directly and see the effect through its
    // wrapper.
    void SetUp() override {
        ui::ResetAll();
        view = &frmLists::instance().lvwItems.get();
        box = &frmLists::instance().lstItems.get();
        tree = &frmLists::instance().tvwItems.get();
        list.List(view);
        listBox.List(box);
    }
    void TearDown() override { ui::ResetAll(); }

    ui::ListView* view = nullptr;
    ui::ListBox* box = nullptr;
    ui::TreeView* tree = nullptr;
    clsListEx list;
    clsListBoxEx listBox;
};

// ---------------------------------------------------------------- clsListEx

TEST_F(ListWrappersTest, ListItemsTakeTheLowestFreeKey) {
    auto a = MakeThing(), b = MakeThing(), c = MakeThing();
    ui::ListItem& ia = list.AddListItem(a, -1, "a");
    ui::ListItem& ib = list.AddListItem(b, -1, "b");
    // An item added without an object gets no key, so it takes no number from the items that have
    // one.
    ui::ListItem& plain = list.AddListItem(nullptr, -1, "plain");
    EXPECT_EQ(ia.Key(), "k0");
    EXPECT_EQ(ib.Key(), "k1");
    EXPECT_EQ(plain.Key(), "");
    // Removing the first item frees k0 while k1 stays in use. The next bound item gets k0 again
    // rather than k2.
    list.RemoveListItem(ia);
    ui::ListItem& ic = list.AddListItem(c, 1, "c");
    EXPECT_EQ(ic.Key(), "k0");
    EXPECT_EQ(ic.Index(), 1);
    EXPECT_EQ(list.GetObject(ic), c);
    EXPECT_EQ(list.GetObject(plain), nullptr);
    // The lookup gives back the very item, so addresses are compared. A null object finds nothing,
    // even though the plain item has no object either.
    EXPECT_EQ(list.GetListItem(b), &ib);
    EXPECT_EQ(list.GetListItem(a), nullptr);
    EXPECT_EQ(list.GetListItem(MakeThing()), nullptr);
    EXPECT_EQ(list.GetListItem(nullptr), nullptr);

    // The selection is set on the control itself, because SelectedObject must follow what the view
    // has selected.
    view->SelectedItem = ui::Ref<ui::ListItem>(&ib);
    EXPECT_EQ(list.SelectedObject(), b);
    view->SelectedItem = nullptr;
    EXPECT_EQ(list.SelectedObject(), nullptr);

    // Clearing empties the view and also frees the keys, so numbering starts at k0 again.
    list.ClearListItems();
    EXPECT_EQ(view->ListItems.Count(), 0);
    EXPECT_EQ(list.AddListItem(a, -1, "again").Key(), "k0");
}

TEST_F(ListWrappersTest, ListSelectedAfterDelete) {
    std::vector<ui::ListItem*> items;
    for (const char* t : {"one", "two", "three"}) items.push_back(&list.AddListItem(MakeThing(), -1, t));
    // The item after the deleted one is chosen, and the one before it when the deleted item is
    // last: deleting "three" (index 2) gives "two". The call only answers and removes nothing, so
    // all rows can use the same three items.
    const struct {
        int which;
        const char* expected;
    } cases[] = {{0, "two"}, {1, "three"}, {2, "two"}};
    for (const auto& c : cases) EXPECT_EQ(list.SelectedAfterDelete(*items[c.which])->Text(), c.expected);
    // Two real removals leave a single item, which has no neighbour to take the selection.
    list.RemoveListItem(*items[2]);
    list.RemoveListItem(*items[1]);
    EXPECT_EQ(list.SelectedAfterDelete(*items[0]), nullptr);
}

// ---------------------------------------------------------------- clsListBoxEx

TEST_F(ListWrappersTest, ListBoxKeepsObjectsWithEntries) {
    auto a = MakeThing(), b = MakeThing(), c = MakeThing();
    listBox.AddItem(a, "a");
    listBox.AddItem(c, "c");
    // Inserting at index 1 moves "c" from 1 to 2, and its object has to move with it. The lookups
    // below would return the wrong object if only the text were shifted.
    listBox.AddItem(b, "b", 1);
    EXPECT_EQ(listBox.Count(), 3);
    EXPECT_EQ(box->List(1), "b");
    // ItemData is -1 for all three entries, so it does not tell which object belongs to which
    // entry.
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(box->ItemData(i), -1);
    EXPECT_EQ(listBox.GetObject(0), a);
    EXPECT_EQ(listBox.GetObject(1), b);
    EXPECT_EQ(listBox.GetObject(2), c);
    EXPECT_EQ(listBox.GetIndex(c), 2);
    EXPECT_EQ(listBox.GetIndex(a), 0);
    // An object that is not in the list is told apart from the first entry.
    EXPECT_EQ(listBox.GetIndex(MakeThing()), -1);
    EXPECT_EQ(listBox.GetIndex(nullptr), -1);

    // Text and object go together: "c" drops from index 2 to 1, and index 2 is then out of range
    // and raises an error.
    listBox.RemoveItem(1);
    EXPECT_EQ(listBox.Count(), 2);
    EXPECT_EQ(box->ListCount(), 2);
    EXPECT_EQ(listBox.GetObject(1), c);
    EXPECT_EQ(listBox.GetIndex(b), -1);
    EXPECT_THROW(listBox.GetObject(2), rt::Error);

    listBox.ClearListBox();
    EXPECT_EQ(listBox.Count(), 0);
    EXPECT_EQ(box->ListCount(), 0);
}

TEST_F(ListWrappersTest, ListBoxRemovingTheOnlyEntry) {
    listBox.AddItem(MakeThing(), "only");
    // Taking out the last remaining entry must leave an empty list, where even index 0 raises an
    // error.
    listBox.RemoveItem(0);
    EXPECT_EQ(listBox.Count(), 0);
    EXPECT_EQ(box->ListCount(), 0);
    EXPECT_THROW(listBox.GetObject(0), rt::Error);
}

TEST_F(ListWrappersTest, ListBoxRefreshFollowsASortedList) {
    // A sorted control places entries by text, so b, a, c are shown as a, b, c. After Refresh the
    // objects are looked up by shown position, not by the order in which they were added.
    box->Sorted = true;
    auto a = MakeThing(), b = MakeThing(), c = MakeThing();
    listBox.AddItem(b, "b");
    listBox.AddItem(a, "a");
    listBox.AddItem(c, "c");
    listBox.Refresh();
    EXPECT_EQ(listBox.GetObject(0), a);
    EXPECT_EQ(listBox.GetObject(1), b);
    EXPECT_EQ(listBox.GetObject(2), c);
    EXPECT_EQ(listBox.Text(0), "a");
}

TEST_F(ListWrappersTest, ListBoxOverflowShowsMessage64) {
    // An index beyond 16 bits: nothing is added.
    listBox.AddItem(MakeThing(), "far", 40000);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    // The request is read here, before the additions further down cause another message box.
    const auto& box64 = ui::headless().MsgBoxes()[0].request;
    EXPECT_EQ(box64.prompt, "Maximum number of supported items exceeded.");
    // The mask keeps only the icon bits of the button flags, so other flags in the value do not
    // disturb the comparison.
    EXPECT_EQ(box64.buttons & 0x70, ui::vbCritical);
    EXPECT_EQ(box64.title, "Vorlane Management Console");
    EXPECT_EQ(box->ListCount(), 0);
    EXPECT_EQ(listBox.Count(), 0);

    // The 32768th entry: added, but the count stays at 32767.
    for (int i = 0; i < 32767; ++i) listBox.AddItem(MakeThing(), "e");
    EXPECT_EQ(listBox.Count(), 32767);
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
    auto last = MakeThing();
    // Index 32767 still fits in 16 bits but a count of 32768 does not. The control therefore holds
    // one entry more than Count reports, and the new object can still be read at its index.
    listBox.AddItem(last, "last");
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 2u);
    EXPECT_EQ(listBox.Count(), 32767);
    EXPECT_EQ(box->ListCount(), 32768);
    EXPECT_EQ(listBox.GetObject(32767), last);

    // Failures that are not overflows reach the caller.
    EXPECT_THROW(listBox.AddItem(MakeThing(), "bad", -2), rt::Error);
}

// ---------------------------------------------------------------- clsNodeObjects

TEST_F(ListWrappersTest, NodeObjects) {
    // The nodes are added straight to the tree, as clsNodeObjects needs only nodes and objects and
    // no tree wrapper.
    ui::Node& n1 = tree->Nodes.Add({}, {}, "n1", "one");
    ui::Node& n2 = tree->Nodes.Add({}, {}, "n2", "two");
    ui::Node& stranger = tree->Nodes.Add({}, {}, "n3", "three");
    auto o1 = MakeThing(), o2 = MakeThing(), o3 = MakeThing();
    clsNodeObjects pairs;
    EXPECT_EQ(pairs.Count(), 0);
    EXPECT_FALSE(pairs.Changed());
    pairs.Remove(n1);  // an empty list stays as it is
    EXPECT_FALSE(pairs.Changed());

    pairs.Add(n1, o1);
    pairs.Add(n2, o2);
    // A second pair for the same node is added beside the first and does not replace it.
    pairs.Add(n1, o3);
    EXPECT_EQ(pairs.Count(), 3);
    EXPECT_TRUE(pairs.Changed());
    // A node without a pair changes nothing, so the count stays at 3.
    pairs.Remove(stranger);
    EXPECT_EQ(pairs.Count(), 3);

    pairs.Remove(n1);  // the first pair of that node only
    ASSERT_EQ(pairs.Count(), 2);
    // The remaining pairs close up in their old order: n2 moves to index 0 and the second pair of
    // n1 to index 1. Valid indexes run from 0 to Count() - 1.
    EXPECT_EQ(&pairs.Node(0), &n2);
    EXPECT_EQ(pairs.Object(0), o2);
    EXPECT_EQ(&pairs.Node(1), &n1);
    EXPECT_EQ(pairs.Object(1), o3);
    EXPECT_THROW(pairs.Node(2), rt::Error);
    EXPECT_THROW(pairs.Object(-1), rt::Error);

    // TearDown drops the pairs and also resets Changed, and a Remove on the emptied list does not
    // set it again.
    pairs.TearDown();
    EXPECT_EQ(pairs.Count(), 0);
    EXPECT_FALSE(pairs.Changed());
    pairs.Remove(n2);
    EXPECT_FALSE(pairs.Changed());
}

}  // namespace
