// The tree wrapper: key reuse, lookup by identity, the node helpers, and the
// backup, rebuild and restore of a tree.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/clsTreeEx.h"
#include "rt/Error.h"
#include "ui/UI.h"

namespace {

// The name is only a label for the tests. Two things with the same name remain different objects
// to the wrapper.
struct Thing : rt::Object {
    explicit Thing(std::string n) : name(std::move(n)) {}
    std::string ClassName() const override { return "Thing"; }
    std::string name;
};

std::shared_ptr<Thing> MakeThing(const std::string& name) { return std::make_shared<Thing>(name); }

// Two trees stand on one form: the main one, which the wrapper manages, and the one that receives
// the copy during a rebuild.
class frmTrees : public ui::FormClass<frmTrees> {
  public:
    frmTrees() : FormClass("frmTrees") {}
    ui::Ctl<ui::TreeView> tvwMain{this, "tvwMain"};
    ui::Ctl<ui::TreeView> tvwBackup{this, "tvwBackup"};
};

// Shared base for the tree tests. Only the main tree is bound to the wrapper, and the backup tree
// is passed to the calls that need it.
class TreeWrapperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        tree = &frmTrees::instance().tvwMain.get();
        backup = &frmTrees::instance().tvwBackup.get();
        wrapper.Tree(tree);
    }
    void TearDown() override { ui::ResetAll(); }

    // Adds a node at the top level, as no relative is given. Without an object the node stays
    // unbound and has no key.
    ui::Node& Top(const std::string& text, rt::ObjectPtr object = nullptr) {
        return wrapper.AddNode({}, {}, std::move(object), text);
    }
    // Adds a node as the last child of its parent, bound to the object if there is one.
    ui::Node& Child(ui::Node& parent, const std::string& text, rt::ObjectPtr object = nullptr) {
        return wrapper.AddNode(parent, ui::tvwChild, std::move(object), text);
    }

    ui::TreeView* tree = nullptr;
    ui::TreeView* backup = nullptr;
    clsTreeEx wrapper;
};

TEST_F(TreeWrapperTest, KeysReuseTheLowestFreeNumber) {
    // Each step binds ("+" and a node name) or unbinds ("-") and names the key the node has then.
    const struct {
        const char* step;
        const char* node;
        const char* key;
    } steps[] = {
        {"+", "a", "k0"}, {"+", "b", "k1"}, {"+", "c", "k2"}, {"-", "b", ""},   {"+", "d", "k1"},
        {"+", "e", "k3"}, {"-", "a", ""},   {"-", "c", ""},   {"+", "f", "k0"}, {"+", "g", "k2"},
        {"+", "h", "k4"}, {"+", "i", "k5"}, {"-", "d", ""},   {"+", "j", "k1"}, {"+", "k", "k6"},
    };
    std::map<std::string, ui::Node*> nodes;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.step) + s.node);
        if (std::string(s.step) == "+") {
            nodes[s.node] = &Top(s.node, MakeThing(s.node));
        } else {
            // Binding to null takes the key away but leaves the node in the tree, so its pointer
            // in the map stays usable.
            wrapper.SetObject(*nodes[s.node], nullptr);
        }
        EXPECT_EQ(nodes[s.node]->Key(), s.key);
    }
}

TEST_F(TreeWrapperTest, TableGrowsFiveEntriesAtATime) {
    std::vector<ui::Node*> nodes;
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(&Top("n", MakeThing("n")));
        // The first object makes room for five entries, and the sixth raises the length to 10.
        // Existing keys are not renumbered by the growth, as k0 and k5 show afterwards.
        EXPECT_EQ(wrapper.Table().Length(), i < 5 ? 5 : 10) << i;
    }
    EXPECT_EQ(nodes[0]->Key(), "k0");
    EXPECT_EQ(nodes[5]->Key(), "k5");
    // Clearing gives up the whole table, not just its contents, so the length is 0 and the next
    // key is k0.
    wrapper.ClearNodes();
    EXPECT_EQ(wrapper.Table().Length(), 0);
    EXPECT_EQ(Top("again", MakeThing("x")).Key(), "k0");
}

TEST_F(TreeWrapperTest, LookupIsByObjectIdentity) {
    // All three things have the same name, so a lookup that compared content would find the
    // stranger too.
    auto a = MakeThing("same"), b = MakeThing("same"), stranger = MakeThing("same");
    ui::Node& na = Top("a", a);
    ui::Node& nb = Top("b", b);
    ui::Node& plain = Top("plain");
    EXPECT_EQ(wrapper.GetNode(a), &na);
    EXPECT_EQ(wrapper.GetNode(b), &nb);
    EXPECT_EQ(wrapper.GetNode(stranger), nullptr);
    EXPECT_EQ(wrapper.GetNode(nullptr), nullptr);
    EXPECT_EQ(wrapper.GetObject(na), a);
    EXPECT_EQ(wrapper.GetObject(plain), nullptr);
    EXPECT_EQ(plain.Key(), "");

    // Rebinding keeps the key; the old object is no longer found.
    wrapper.SetObject(na, stranger);
    EXPECT_EQ(na.Key(), "k0");
    EXPECT_EQ(wrapper.GetNode(stranger), &na);
    EXPECT_EQ(wrapper.GetNode(a), nullptr);

    // The selection is made on the control, and SelectedObject derives the object from the
    // selected node. No selection gives null.
    tree->SelectedItem = ui::Ref<ui::Node>(&nb);
    EXPECT_EQ(wrapper.SelectedObject(), b);
    tree->SelectedItem = nullptr;
    EXPECT_EQ(wrapper.SelectedObject(), nullptr);
}

TEST_F(TreeWrapperTest, RemoveNodeFreesTheWholeSubtree) {
    auto p = MakeThing("p"), c1 = MakeThing("c1"), c2 = MakeThing("c2"), g = MakeThing("g"),
         keep = MakeThing("k");
    // The keys run from k0 for the parent to k3 for the grandchild, with k4 for the node that
    // stays.
    ui::Node& parent = Top("p", p);
    ui::Node& child1 = Child(parent, "c1", c1);
    Child(parent, "c2", c2);
    Child(child1, "g", g);
    Top("keep", keep);
    // One call must release the entries of all four nodes. An entry left behind would let GetNode
    // return a node that is no longer in the tree. The references to the removed nodes must not be
    // used after this.
    wrapper.RemoveNode(parent);
    for (auto& gone : {p, c1, c2, g}) EXPECT_EQ(wrapper.GetNode(gone), nullptr);
    EXPECT_EQ(tree->Nodes.Count(), 1);
    EXPECT_EQ(wrapper.GetNode(keep)->Text(), "keep");
    // The freed entries are reused lowest first.
    EXPECT_EQ(Top("new", MakeThing("new")).Key(), "k0");
}

TEST_F(TreeWrapperTest, ChildPositions) {
    ui::Node& parent = Top("p");
    Child(parent, "b");
    Child(parent, "c");
    // Walks the children by their sibling links, so it gives the shown order and not the order of
    // the collection.
    auto texts = [&] {
        std::string s;
        for (ui::Node* n = parent.Child(); n; n = n->Next()) s += n->Text();
        return s;
    };
    // Positions count from 1, and each row works on the result of the one before. Starting from
    // "bc", position 1 gives "abc", position 4, one past the last child, appends to give "abcd",
    // and position 3 gives "abxcd".
    const struct {
        int32_t position;
        const char* text;
        const char* after;
    } cases[] = {{1, "a", "abc"}, {4, "d", "abcd"}, {3, "x", "abxcd"}};
    for (const auto& c : cases) {
        auto thing = MakeThing(c.text);
        ui::Node& added = wrapper.AddNodeChild(parent, c.position, thing, c.text);
        EXPECT_EQ(texts(), c.after);
        EXPECT_EQ(wrapper.GetObject(added), thing);
        EXPECT_EQ(wrapper.GetNodeChild(parent, c.position), &added);
    }
    ui::Node& leaf = Child(parent, "leaf");
    // A parent without children answers null for a position, but a position beyond existing
    // children raises an error, here 9 out of 6.
    EXPECT_EQ(wrapper.GetNodeChild(leaf, 1), nullptr);
    EXPECT_THROW(wrapper.GetNodeChild(parent, 9), rt::Error);
    // The third child is the inserted x, so the others close up.
    wrapper.RemoveNodeChild(parent, 3);
    EXPECT_EQ(texts(), "abcdleaf");
}

TEST_F(TreeWrapperTest, SelectedAfterDelete) {
    ui::Node& lone = Top("lone");
    ui::Node& p = Top("p");
    ui::Node& first = Child(p, "first");
    ui::Node& middle = Child(p, "middle");
    ui::Node& last = Child(p, "last");
    ui::Node& q = Top("q");
    ui::Node& only = Child(q, "only");
    // The next sibling comes first, then the previous one, then the parent: last gives middle, and
    // only gives q. The same order holds at the top level, where q gives p. The call removes
    // nothing, so the rows can share one tree.
    const struct {
        ui::Node* node;
        ui::Node* expected;
    } cases[] = {{&first, &middle}, {&middle, &last}, {&last, &middle}, {&only, &q},
                 {&lone, &p},       {&q, &p},         {&p, &q}};
    for (const auto& c : cases) EXPECT_EQ(wrapper.SelectedAfterDelete(*c.node), c.expected) << c.node->Text();
    // Removing both groups with their children leaves a node with no sibling and no parent, so
    // there is nothing left to select.
    wrapper.RemoveNode(p);
    wrapper.RemoveNode(q);
    EXPECT_EQ(wrapper.SelectedAfterDelete(lone), nullptr);
}

TEST_F(TreeWrapperTest, NodeHandlesAndImages) {
    ui::Node& a = Top("a");
    ui::Node& b = Top("b");
    ui::Node& b1 = Child(b, "b1");
    ui::Node& b2 = Child(b, "b2");
    ui::Node& b21 = Child(b2, "b21");
    // A node is moved first, so that handles are looked up in a tree whose structure no longer
    // matches the order in which it was built.
    wrapper.MoveNode(b1, &a);
    for (ui::Node* n : {&a, &b, &b1, &b2, &b21})
        EXPECT_EQ(wrapper.GetNodeHandle(*n), n->Handle()) << n->Text();
    // The image is set and read by handle alone. The parent's image stays 0, which shows that only
    // the addressed node was changed.
    wrapper.SetNodeImage(b21.Handle(), 7);
    EXPECT_EQ(wrapper.GetNodeImage(b21.Handle()), 7);
    EXPECT_EQ(wrapper.GetNodeImage(b2.Handle()), 0);
    wrapper.RenameNode(b2, "renamed");
    EXPECT_EQ(b2.Text(), "renamed");
}

TEST_F(TreeWrapperTest, OnlyKKeysCountAsBound) {
    auto first = MakeThing("first");
    Top("bound", first);
    ui::Node& plain = Top("plain");
    // The backup gives a key to the node that has none. That key must not be mistaken for a table
    // entry, so the node still has no object.
    wrapper.BackUpTree(*backup);
    ASSERT_EQ(plain.Key().rfind("myOwn", 0), 0u) << plain.Key();
    EXPECT_EQ(wrapper.GetObject(plain), nullptr);

    auto second = MakeThing("second");
    // Binding replaces the backup key with a proper one. It has to be k1, because k0 still belongs
    // to the first object, whose lookup must not change.
    wrapper.SetObject(plain, second);
    EXPECT_EQ(plain.Key(), "k1");
    EXPECT_EQ(wrapper.GetNode(first)->Text(), "bound");
    EXPECT_EQ(wrapper.GetNode(second), &plain);

    // Keys given by others are not bindings either.
    ui::Node& foreign = tree->Nodes.Add({}, {}, "k99", "foreign");
    ui::Node& other = tree->Nodes.Add({}, {}, "kx", "other");
    EXPECT_EQ(wrapper.GetObject(foreign), nullptr);
    EXPECT_EQ(wrapper.GetObject(other), nullptr);
    // Unbinding a node that was not bound must leave a key given by others alone.
    wrapper.SetObject(other, nullptr);
    EXPECT_EQ(other.Key(), "kx");
    wrapper.RestoreTree(*backup);
}

// ---------------------------------------------------------------- backup and restore

// A tree of things: name, parent name ("" for the top level), in the order the window adds them.
using Shape = std::vector<std::pair<std::string, std::string>>;

// Adds named objects to the tree tests. The objects outlive the nodes, so a tree can be cleared
// and rebuilt with the same objects, as a window does when it refreshes.
class TreeBackupTest : public TreeWrapperTest {
  protected:
    // Returns the same object for a name until the map is cleared. The entry is taken by reference
    // so that a new object is stored in the map.
    std::shared_ptr<Thing> Get(const std::string& name) {
        auto& t = things[name];
        if (!t) t = MakeThing(name);
        return t;
    }
    // Adds the nodes in the order of the list. That order decides both the keys and the order of
    // the collection, so two lists with the same structure can give different keys.
    void Build(const Shape& shape) {
        for (const auto& [name, parent] : shape) {
            if (parent.empty()) {
                Top(name, Get(name));
            } else {
                Child(*wrapper.GetNode(Get(parent)), name, Get(name));
            }
        }
    }
    // Finds a node by name through its object. The name must be in the tree, since the result is
    // dereferenced unchecked.
    ui::Node& N(const std::string& name) { return *wrapper.GetNode(Get(name)); }
    // Collects texts and not keys, because a rebuild may give the same node another key.
    std::set<std::string> ExpandedNames(ui::TreeView& t) {
        std::set<std::string> r;
        for (auto& n : t.Nodes)
            if (n->Expanded()) r.insert(n->Text());
        return r;
    }
    // Maps each text to its full path, which reveals a node under the wrong parent. The texts have
    // to be unique for this.
    std::map<std::string, std::string> Paths(ui::TreeView& t) {
        std::map<std::string, std::string> r;
        for (auto& n : t.Nodes) r[n->Text()] = n->FullPath();
        return r;
    }
    std::map<std::string, std::shared_ptr<Thing>> things;
};

// Three groups of eight leaves: 27 nodes, more than the ten rows the tree shows.
Shape Groups(bool breadthFirst) {
    Shape s;
    const std::vector<std::string> groups = {"G1", "G2", "G3"};
    // Adding all groups first gives them k0 to k2 and puts them at the front of the collection.
    // Depth first, G2 comes only after the eight leaves of G1.
    if (breadthFirst)
        for (auto& g : groups) s.push_back({g, ""});
    for (auto& g : groups) {
        if (!breadthFirst) s.push_back({g, ""});
        for (int i = 1; i <= 8; ++i) s.push_back({g + "." + std::to_string(i), g});
    }
    return s;
}

TEST_F(TreeBackupTest, RestoreKeepsExpansionSelectionAndScroll) {
    // Built top level first, so the collection order is not the shown order.
    const struct {
        const char* name;
        bool breadthFirst;
        bool reselectInBackup;
    } cases[] = {
        {"depth first", false, false}, {"breadth first", true, false}, {"selection changed", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wrapper.ClearNodes();
        things.clear();
        Build(Groups(c.breadthFirst));
        // With two groups open there are 19 rows, 3 groups and 16 leaves. Ten are shown, so the
        // top index can reach 9 and the value 6 is valid.
        N("G1").Expanded = true;
        N("G3").Expanded = true;
        tree->SelectedItem = ui::Ref<ui::Node>(&N("G3.2"));
        tree->SetTopIndex(6);
        ASSERT_EQ(tree->TopIndex(), 6);
        // Paths and position are noted before the backup, because it moves the tree away and the
        // rebuild replaces its nodes.
        const auto paths = Paths(*tree);
        const int32_t left = tree->Left();

        wrapper.BackUpTree(*backup);
        // The copy stands in the tree's place, with the same look.
        EXPECT_EQ(backup->Left(), left);
        // The main tree is moved left by the width of the copy, out of view, so it can be rebuilt
        // unseen while the copy is shown.
        EXPECT_EQ(tree->Left(), -backup->Width());
        EXPECT_TRUE(backup->Visible());
        EXPECT_EQ(Paths(*backup), paths);
        EXPECT_EQ(ExpandedNames(*backup), (std::set<std::string>{"G1", "G3"}));
        EXPECT_EQ(backup->SelectedItem()->Text(), "G3.2");
        EXPECT_EQ(backup->TopIndex(), 6);
        // The copied nodes carry the same keys, so a key from the main tree finds the matching
        // node in the copy. A selection made there during the rebuild must win over the one saved
        // earlier.
        if (c.reselectInBackup) backup->SelectedItem = ui::Ref<ui::Node>(backup->Nodes.Find(N("G1.4").Key()));

        // The rebuild uses the same objects, as the map is not cleared here. Every node is new, so
        // the state cannot be carried over by node pointers.
        wrapper.ClearNodes();
        Build(Groups(c.breadthFirst));
        wrapper.RestoreTree(*backup);

        // After the restore the main tree is back in its place with its old state. The copy is
        // emptied, hidden and shrunk to nothing, and the saved list of expanded keys is cleared.
        EXPECT_EQ(ExpandedNames(*tree), (std::set<std::string>{"G1", "G3"}));
        ASSERT_TRUE(tree->SelectedItem());
        EXPECT_EQ(tree->SelectedItem()->Text(), c.reselectInBackup ? "G1.4" : "G3.2");
        EXPECT_EQ(tree->TopIndex(), 6);
        EXPECT_EQ(tree->Left(), left);
        EXPECT_TRUE(tree->Visible());
        EXPECT_FALSE(backup->Visible());
        EXPECT_EQ(backup->Nodes.Count(), 0);
        EXPECT_EQ(backup->Width(), 0);
        EXPECT_EQ(backup->Height(), 0);
        EXPECT_EQ(wrapper.ExpandedKeys(), "");
    }
}

TEST_F(TreeBackupTest, RestoreAfterASubtreeMoved) {
    // G2 is added after G1's leaves; moving G1.3 (with a child of its own)
    // under G2 puts a parent after its children in the collection.
    Shape shape = Groups(false);
    // The child is added last, long after its parent, and both belong to G1 until the move.
    shape.push_back({"G1.3.a", "G1.3"});
    Build(shape);
    wrapper.MoveNode(N("G1.3"), &N("G2"));
    N("G2").Expanded = true;
    N("G1.3").Expanded = true;
    N("G3").Expanded = true;
    tree->SelectedItem = ui::Ref<ui::Node>(&N("G1.3.a"));
    tree->SetTopIndex(4);
    const auto paths = Paths(*tree);

    wrapper.BackUpTree(*backup);
    EXPECT_EQ(Paths(*backup), paths);
    EXPECT_EQ(ExpandedNames(*backup), (std::set<std::string>{"G2", "G1.3", "G3"}));

    // The window rebuilds from what the server now holds: G1.3 under G2, bound
    // in another order, so its objects get other keys than before.
    wrapper.ClearNodes();
    Shape now;
    // Leaves the moved nodes out at their old place and adds them after G2.8, as the last child of
    // G2. The keys shift with this: G1.3 had k3, which now goes to G1.4, while G1.3 gets k17. A
    // restore that went by keys alone would expand the wrong node.
    for (auto& [name, parent] : shape) {
        if (name == "G1.3" || name == "G1.3.a") continue;
        now.push_back({name, parent});
        if (name == "G2.8") now.push_back({"G1.3", "G2"}), now.push_back({"G1.3.a", "G1.3"});
    }
    Build(now);
    wrapper.RestoreTree(*backup);

    // Structure, expansion, selection and scroll position must all match the state before the
    // backup, even though the keys differ.
    EXPECT_EQ(Paths(*tree), paths);
    EXPECT_EQ(ExpandedNames(*tree), (std::set<std::string>{"G2", "G1.3", "G3"}));
    ASSERT_TRUE(tree->SelectedItem());
    EXPECT_EQ(tree->SelectedItem()->Text(), "G1.3.a");
    EXPECT_EQ(tree->TopIndex(), 4);
}

TEST_F(TreeBackupTest, UnboundNodesGetBackupKeysAndComeBackCollapsed) {
    ui::Node& folder = Top("Folder");
    Child(folder, "inside", Get("inside"));
    folder.Expanded = true;
    wrapper.BackUpTree(*backup);
    // The folder has no object, so the backup gives it a key of its own to record its expansion
    // by. The list has a comma on both sides of a key, which keeps a key such as k1 distinct from
    // k10.
    EXPECT_EQ(folder.Key(), "myOwn0");
    EXPECT_EQ(wrapper.ExpandedKeys(), ",myOwn0,");

    wrapper.ClearNodes();
    // The new folder has neither an object nor the old key, so nothing connects it with the
    // recorded one and it stays collapsed.
    ui::Node& again = Top("Folder");
    Child(again, "inside", Get("inside"));
    wrapper.RestoreTree(*backup);
    EXPECT_FALSE(again.Expanded());
}

TEST_F(TreeBackupTest, BackupKeysSkipKeysInUse) {
    // The first backup key is already taken by a node added directly. Keys in a collection must be
    // unique, so numbering has to go on to myOwn1 for the other node.
    ui::Node& a = tree->Nodes.Add({}, {}, "myOwn0", "a");
    ui::Node& b = Top("b");
    wrapper.BackUpTree(*backup);
    EXPECT_EQ(a.Key(), "myOwn0");
    EXPECT_EQ(b.Key(), "myOwn1");
    EXPECT_EQ(backup->Nodes.Count(), 2);
    wrapper.RestoreTree(*backup);
}

TEST_F(TreeWrapperTest, LookupFollowsAnObjectBoundToSeveralNodes) {
    auto db1 = MakeThing("db1"), db2 = MakeThing("db2"), machine = MakeThing("m"), stranger = MakeThing("s");
    ui::Node& n1 = Top("db1", db1);
    ui::Node& n2 = Top("db2", db2);
    // The same object is bound to two nodes, k2 under the first parent and k3 under the second.
    // GetNode can give only one of them, so GetChildNode takes the parent to tell them apart.
    ui::Node& under1 = Child(n1, "m", machine);
    ui::Node& under2 = Child(n2, "m", machine);
    ui::Node& leaf = Child(under2, "leaf", stranger);
    EXPECT_EQ(wrapper.GetNode(machine), &under1);
    // The search covers the children of the given parent. A leaf without children gives null, and
    // so does a null object.
    const struct {
        ui::Node* parent;
        rt::ObjectPtr object;
        ui::Node* expected;
    } cases[] = {{&n1, machine, &under1},    {&n2, machine, &under2},   {&n1, stranger, nullptr},
                 {&under2, stranger, &leaf}, {&leaf, machine, nullptr}, {&n1, nullptr, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(wrapper.GetChildNode(*c.parent, c.object), c.expected) << c.parent->Text();

    // Two children of one parent: the first of them, whatever their entries.
    ui::Node& first = wrapper.AddNodeChild(n2, 1, machine, "m first");
    EXPECT_EQ(wrapper.GetChildNode(n2, machine), &first);

    wrapper.RemoveNode(under1);
    EXPECT_EQ(wrapper.GetChildNode(n1, machine), nullptr);
    // With k2 gone, GetNode answers with k3 and not k5, although the k5 node stands first in the
    // tree: it goes by table entry, not by position.
    EXPECT_EQ(wrapper.GetNode(machine), &under2);
    // The stranger was already bound to the leaf at k4, but the rebound node at k3 is now found
    // first. The order of the entries counts, not the order of binding.
    wrapper.SetObject(under2, stranger);
    EXPECT_EQ(wrapper.GetNode(machine), &first);
    EXPECT_EQ(wrapper.GetNode(stranger), &under2);
    // This takes away the last binding of the object, so neither lookup may find it any more.
    wrapper.SetObject(first, nullptr);
    EXPECT_EQ(wrapper.GetNode(machine), nullptr);
    EXPECT_EQ(wrapper.GetChildNode(n2, machine), nullptr);
}

// ---------------------------------------------------------------- updates in place

TEST_F(TreeBackupTest, AnUpdateInPlaceKeepsExpansionSelectionAndScroll) {
    // Each row changes the same starting tree and names the state expected afterwards. A removed
    // selection falls to the node that now has its index: without G1.8, index 9 is G2. With no
    // selection before, the first node is selected.
    const struct {
        const char* name;
        const char* selected;  // before the update; "" for none
        // The updates look their nodes up when they run, after the tree has been built for their
        // row.
        std::function<void()> update;
        std::set<std::string> expanded;  // after
        const char* selectedAfter;
        // Six holds as long as at least 16 rows remain. In the row that rebuilds G3 only 13 are
        // left, and with ten shown the furthest top index is 3.
        int32_t top = 6;  // after: where the rows left reach
    } cases[] = {
        {"changes elsewhere",
         "G3.2",
         [this] {
             // Adding, removing, renaming and moving are combined here, none of them touching the
             // selected node. The added leaf and the move shift indexes and parents but must not
             // disturb the selection.
             Child(N("G2"), "G2.9", Get("G2.9"));
             wrapper.RemoveNode(N("G1.8"));
             wrapper.RenameNode(N("G3.1"), "G3.1 renamed");
             wrapper.MoveNode(N("G1.2"), &N("G3"));
         },
         {"G1", "G3"},
         "G3.2"},
        {"the selection moved by the update",
         "G3.2",
         [this] { tree->SelectedItem = ui::Ref<ui::Node>(&N("G1.1")); },
         {"G1", "G3"},
         "G3.2"},
        {"selected node removed, its object added again",
         "G1.3",
         [this] {
             // The old node is gone, and a new one with the same object stands under another
             // group. The selection follows the object, and the collapsed G2 must not be opened
             // for it.
             wrapper.RemoveNode(N("G1.3"));
             Child(N("G2"), "G1.3", Get("G1.3"));
         },
         {"G1", "G3"},
         "G1.3"},
        // Index 9 is G1.8 (G1, G1.1 .. G1.8 come first).
        {"selected node removed for good",
         "G1.8",
         [this] { wrapper.RemoveNode(N("G1.8")); },
         {"G1", "G3"},
         "G2"},
        {"a group removed and added again",
         "G2.1",
         [this] {
             // The group comes back as a new node with the same object, and its expansion is
             // restored. A new group, G4, stays collapsed.
             wrapper.RemoveNode(N("G3"));
             Top("G3", Get("G3"));
             Child(N("G3"), "G3.1", Get("G3.1"));
             Top("G4", Get("G4"));
         },
         {"G1", "G3"},
         "G2.1",
         3},
        {"nothing selected", "", [] {}, {"G1", "G3"}, "G1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wrapper.ClearNodes();
        things.clear();
        Build(Groups(false));
        N("G1").Expanded = true;
        N("G3").Expanded = true;
        // An empty name means no selection, so the node lookup must be skipped, as it would find
        // no node for it.
        tree->SelectedItem = *c.selected ? ui::Ref<ui::Node>(&N(c.selected)) : ui::Ref<ui::Node>();
        tree->SetTopIndex(6);

        // The state is recorded here and put back by the matching end call, so all changes have to
        // lie between the two.
        wrapper.BeginInPlaceUpdate();
        c.update();
        wrapper.EndInPlaceUpdate();

        EXPECT_EQ(ExpandedNames(*tree), c.expanded);
        ASSERT_TRUE(tree->SelectedItem());
        EXPECT_EQ(tree->SelectedItem()->Text(), c.selectedAfter);
        EXPECT_EQ(tree->TopIndex(), c.top);
        // Nothing was copied.
        EXPECT_EQ(backup->Nodes.Count(), 0);
    }
}

// A rebuild between the two ends the update; when it fails before its
// restore, the end gives the tree back.
TEST_F(TreeBackupTest, ARebuildInsideAnUpdateInPlace) {
    // Both passes make the same backup and rebuild, and differ only in whether the restore is
    // reached.
    for (bool restored : {true, false}) {
        SCOPED_TRACE(restored ? "restored" : "failed");
        wrapper.ClearNodes();
        things.clear();
        Build(Groups(false));
        N("G2").Expanded = true;
        tree->SelectedItem = ui::Ref<ui::Node>(&N("G2.4"));
        const int32_t left = tree->Left();
        wrapper.BeginInPlaceUpdate();
        // From here on the main tree is moved aside. If the restore is skipped, the end call below
        // has to bring it back.
        wrapper.BackUpTree(*backup);
        wrapper.ClearNodes();
        // The rebuild adds the nodes in another order, so keys and indexes differ from those
        // recorded and only the objects match.
        Build(Groups(true));
        if (restored) wrapper.RestoreTree(*backup);
        // After a completed restore this call must not disturb the result, and without one it does
        // the restoring itself. The checks that follow are therefore the same for both passes.
        wrapper.EndInPlaceUpdate();
        EXPECT_EQ(ExpandedNames(*tree), (std::set<std::string>{"G2"}));
        ASSERT_TRUE(tree->SelectedItem());
        EXPECT_EQ(tree->SelectedItem()->Text(), "G2.4");
        EXPECT_EQ(tree->Left(), left);
        EXPECT_EQ(backup->Nodes.Count(), 0);
    }
}

// Keeping the state for a rebuild where the tree stands gives back what a
// backup and its restore give, with no copy: the same trees rebuilt both ways.
TEST_F(TreeBackupTest, KeptStateRestoresWhatABackupRestores) {
    // The outcome of one run. Expansion is kept as full paths, because two nodes have the same
    // text and names alone would merge them.
    struct Result {
        std::set<std::string> expanded;
        std::string selected;
        int32_t top = 0;
    };
    const struct {
        const char* name;
        const char* selected;
        bool newObjects;    // the rebuild binds other objects (the keys answer then)
        bool breadthFirst;  // the rebuild's order
        bool dropSelected;  // the rebuild leaves the selected node's object out
    } cases[] = {
        {"same objects, other order", "G3.2", false, true, false},
        {"other objects", "G3.2", true, false, false},
        {"other objects, other order", "G1.4", true, true, false},
        {"selected object gone", "G3.2", false, false, true},
        {"nothing selected", "", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the same scenario either way. Clearing the nodes and objects first gives both runs
        // an equal start, so a difference in the results can come only from the method used.
        auto run = [&](bool keep) {
            wrapper.ClearNodes();
            things.clear();
            Build(Groups(false));
            // One object on two nodes, each expanded its own way.
            ui::Node& twinA = Child(N("G2"), "twin", Get("twin"));
            Child(twinA, "twin.1", Get("twin.1"));
            ui::Node& twinB = Child(N("G3"), "twin", Get("twin"));
            Child(twinB, "twin.2", Get("twin.2"));
            twinB.Expanded = true;
            // An expanded node without an object, for which the two ways must also agree.
            ui::Node& plain = Top("plain");
            Child(plain, "in plain", Get("in plain"));
            plain.Expanded = true;
            N("G1").Expanded = true;
            N("G3").Expanded = true;
            tree->SelectedItem = *c.selected ? ui::Ref<ui::Node>(&N(c.selected)) : ui::Ref<ui::Node>();
            tree->SetTopIndex(6);

            if (keep)
                wrapper.KeepState();
            else
                wrapper.BackUpTree(*backup);
            wrapper.ClearNodes();
            // With the map emptied, Get makes new objects for the rebuild, and none of them
            // matches a recorded one.
            if (c.newObjects) things.clear();
            Shape shape = Groups(c.breadthFirst);
            // The selected node is a leaf, so leaving it out does not take the parent of another
            // node from the list.
            if (c.dropSelected) std::erase_if(shape, [&](auto& s) { return s.first == c.selected; });
            Build(shape);
            // The twins and the plain node are added after the groups, in the same order as
            // before.
            ui::Node& a = Child(*wrapper.GetNode(Get("G2")), "twin", Get("twin"));
            Child(a, "twin.1", Get("twin.1"));
            ui::Node& b = Child(*wrapper.GetNode(Get("G3")), "twin", Get("twin"));
            Child(b, "twin.2", Get("twin.2"));
            ui::Node& p = Top("plain");
            Child(p, "in plain", Get("in plain"));
            if (keep)
                wrapper.RestoreState();
            else
                wrapper.RestoreTree(*backup);

            Result r;
            for (auto& n : tree->Nodes)
                if (n->Expanded()) r.expanded.insert(n->FullPath());
            // A dash marks a missing selection, so that case can be compared like any other text.
            r.selected = tree->SelectedItem() ? tree->SelectedItem()->Text() : "-";
            r.top = tree->TopIndex();
            return r;
        };
        // The backup run supplies the expected values, so the rows need none of their own and only
        // agreement between the two ways is tested.
        const Result backedUp = run(false);
        const Result kept = run(true);
        EXPECT_EQ(kept.expanded, backedUp.expanded);
        EXPECT_EQ(kept.selected, backedUp.selected);
        EXPECT_EQ(kept.top, backedUp.top);
        // The restore emptied the copy after the first run, and the second run must not have put
        // anything into it.
        EXPECT_EQ(backup->Nodes.Count(), 0);
    }
}

}  // namespace
