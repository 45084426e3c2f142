/*
 * Ties the nodes of one tree control to objects and carries expansion, selection and scroll
 * position across changes to the tree. A node's key names an entry of the table, so lookups go
 * from node to key to entry, and back from object to entry to key. The table keeps two indexes
 * beside its entries, by object and by emptiness, and changes them together in Store. A tree can
 * be redrawn behind a copy, changed where it stands, or rebuilt where it stands; starting a backup
 * or KeepState drops a running in-place update, and EndInPlaceUpdate then finishes whatever is
 * still pending. A tree must be set first, because T() dereferences it unchecked.
 */
#include "core/clsTreeEx.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "rt/Error.h"
#include "ui/EventLoop.h"

// ---------------------------------------------------------------- BindingTable

std::string BindingTable::IndexToKey(int32_t index) { return "k" + std::to_string(index); }

std::optional<int32_t> BindingTable::KeyToIndex(std::string_view key) const {
    // Eleven characters leave room for ten digits, enough for the largest int32_t (2147483647),
    // and keep n far below the int64_t limit.
    if (key.size() < 2 || key[0] != 'k' || key.size() > 11) return std::nullopt;
    int64_t n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        // "k12" gives 1, then 1 * 10 + 2 = 12, which names an entry only when the table has at
        // least 13.
        n = n * 10 + (c - '0');
    }
    if (n >= Length()) return std::nullopt;
    return static_cast<int32_t>(n);
}

rt::ObjectPtr BindingTable::Get(std::string_view key) const {
    auto n = KeyToIndex(key);
    return n ? entries_[static_cast<size_t>(*n)] : nullptr;
}

// Bind, Replace and Unbind all write entries through here, so entries_, places_ and empty_ change
// together. The old object leaves the index before its reference is dropped, as places_ is keyed
// by address. The index must exist already: it is not checked here.
void BindingTable::Store(size_t index, rt::ObjectPtr object) {
    rt::ObjectPtr& entry = entries_[index];
    const auto n = static_cast<int32_t>(index);
    if (entry) {
        // A filled entry is in places_ by the table's own rule, so the result of find is used
        // without a test.
        auto it = places_.find(entry.get());
        Places& p = it->second;
        if (p.first == n) {
            if (p.more.empty()) {
                places_.erase(it);
            } else {
                // The next lowest entry moves up: first 2 with more {5, 9} becomes first 5 with
                // more {9}.
                p.first = p.more.front();
                p.more.erase(p.more.begin());
            }
        } else {
            p.more.erase(std::lower_bound(p.more.begin(), p.more.end(), n));
        }
    } else {
        empty_.erase(n);
    }
    entry = std::move(object);
    if (!entry) {
        empty_.insert(n);
        return;
    }
    // An object seen for the first time gets a record with this entry alone; otherwise the entry
    // is sorted into the record that exists.
    auto [it, fresh] = places_.try_emplace(entry.get(), Places{n, {}});
    if (fresh) return;
    Places& p = it->second;
    if (n < p.first) {
        // A lower entry takes over as first: 1 added to first 2, more {5} gives first 1, more {2,
        // 5}.
        p.more.insert(p.more.begin(), p.first);
        p.first = n;
    } else {
        p.more.insert(std::lower_bound(p.more.begin(), p.more.end(), n), n);
    }
}

// Fills the entry nextFree_ points at and then moves nextFree_ on. On an empty table n is 0, the
// table grows to 5 entries, 0 is filled and nextFree_ becomes 1. Once entries 0 to 4 are full
// nextFree_ is 5, equal to the length, and the next call grows the table to 10.
int32_t BindingTable::Bind(rt::ObjectPtr object) {
    const int32_t length = Length();
    const int32_t n = nextFree_;
    const bool grew = n >= length;
    if (grew) {
        entries_.resize(static_cast<size_t>(n) + 5);
        for (int32_t i = length; i < n + 5; ++i) empty_.insert(empty_.end(), i);
    }
    Store(static_cast<size_t>(n), std::move(object));
    if (grew) {
        nextFree_ = n + 1;
    } else {
        // The next entry above holding no object, else the end.
        auto next = empty_.upper_bound(n);
        // Looking above n is enough as long as nextFree_ is the lowest empty entry. With 0 to 4
        // filled, unbinding 3 and then 1 sets nextFree_ to 1; the next Bind fills 1 and moves on
        // to 3.
        nextFree_ = next == empty_.end() ? length : *next;
    }
    return n;
}

void BindingTable::Replace(int32_t index, rt::ObjectPtr object) {
    // Called for its range check alone: at() throws std::out_of_range, where Store would index
    // unchecked. A negative index turns into a huge size_t and is caught too.
    entries_.at(static_cast<size_t>(index));
    Store(static_cast<size_t>(index), std::move(object));
}

void BindingTable::Unbind(int32_t index) {
    entries_.at(static_cast<size_t>(index));
    Store(static_cast<size_t>(index), nullptr);
    // Keeps the lowest freed entry next in line; freeing a higher one leaves nextFree_ alone, and
    // Bind reaches it later through empty_.
    if (index < nextFree_) nextFree_ = index;
}

std::optional<int32_t> BindingTable::Find(const rt::ObjectPtr& object) const {
    if (!object) return std::nullopt;
    auto it = places_.find(object.get());
    if (it == places_.end()) return std::nullopt;
    return it->second.first;
}

std::vector<int32_t> BindingTable::FindAll(const rt::ObjectPtr& object) const {
    std::vector<int32_t> all;
    if (!object) return all;
    auto it = places_.find(object.get());
    if (it == places_.end()) return all;
    all.push_back(it->second.first);
    // first lies below everything in more, and more is ascending, so the joined list is in order.
    all.insert(all.end(), it->second.more.begin(), it->second.more.end());
    return all;
}

void BindingTable::Clear() {
    entries_.clear();
    places_.clear();
    empty_.clear();
    nextFree_ = 0;
}

// ---------------------------------------------------------------- clsTreeEx

int32_t clsTreeEx::GetNodeImage(int64_t nodeHandle) const { return T().ItemImage(nodeHandle); }

void clsTreeEx::SetNodeImage(int64_t nodeHandle, int32_t image) { T().SetItemImage(nodeHandle, image); }

// Turns the node's place in the hierarchy into sibling counts and repeats the same steps on the
// native items, so both must stand in the same order. For the third child of the second top-level
// node, steps is {2, 1}; read backwards that is the root item, one sibling on, its first child,
// two siblings on.
int64_t clsTreeEx::GetNodeHandle(const ui::Node& node) const {
    // Previous siblings at each level, from the node up to its top-level ancestor.
    std::vector<int32_t> steps;
    for (const ui::Node* n = &node; n; n = n->Parent()) {
        int32_t count = 0;
        for (const ui::Node* p = n->Previous(); p; p = p->Previous()) ++count;
        steps.push_back(count);
    }
    ui::TreeView& tree = T();
    int64_t item = 0;
    for (auto level = steps.rbegin(); level != steps.rend(); ++level) {
        item = level == steps.rbegin() ? tree.RootItem() : tree.FirstChildItem(item);
        for (int32_t i = 0; i < *level; ++i) item = tree.NextSiblingItem(item);
    }
    return item;
}

ui::Node& clsTreeEx::AddNode(const rt::Variant& relative, std::optional<int> relationship,
                             rt::ObjectPtr object, const std::string& text, const rt::Variant& image,
                             const rt::Variant& selectedImage) {
    // The node is added with an empty key; SetObject gives it one when there is an object to bind.
    ui::Node& node = T().Nodes.Add(relative, relationship, {}, text, image, selectedImage);
    if (object) SetObject(node, std::move(object));
    // The shared reference keeps the node object valid for EndInPlaceUpdate even if the node is
    // removed before then.
    if (inPlace_) inPlace_->added.push_back(T().Nodes.Shared(node));
    return node;
}

ui::Node& clsTreeEx::AddNode(ui::Node& relative, int relationship, rt::ObjectPtr object,
                             const std::string& text, const rt::Variant& image,
                             const rt::Variant& selectedImage) {
    return AddNode(rt::Variant(rt::ObjectPtr(T().Nodes.Shared(relative))), relationship, std::move(object),
                   text, image, selectedImage);
}

ui::Node& clsTreeEx::AddNodeChild(ui::Node& parent, int32_t position, rt::ObjectPtr object,
                                  const std::string& text, const rt::Variant& image,
                                  const rt::Variant& selectedImage) {
    // One past the last child means append, as there is no node to insert before. With three
    // children, position 4 appends and position 2 goes in front of the present second child.
    if (position == parent.Children() + 1)
        return AddNode(parent, ui::tvwChild, std::move(object), text, image, selectedImage);
    ui::Node* before = GetNodeChild(parent, position);
    // Reached when the parent has no children and the position is not 1; a position too far past
    // existing children already raises in GetNodeChild.
    if (!before) rt::Raise(rt::errc::ObjectNotSet, "clsTreeEx");
    return AddNode(*before, ui::tvwPrevious, std::move(object), text, image, selectedImage);
}

void clsTreeEx::RemoveNodeChild(ui::Node& parent, int32_t position) {
    ui::Node* child = GetNodeChild(parent, position);
    if (!child) rt::Raise(rt::errc::ObjectNotSet, "clsTreeEx");
    RemoveNode(*child);
}

ui::Node* clsTreeEx::GetNodeChild(ui::Node& parent, int32_t position) const {
    ui::Node* child = parent.Child();
    if (!child) return nullptr;
    // Position 1 takes no step, and a position below 1 gives the first child as well.
    for (int32_t i = 1; i < position; ++i) {
        child = child->Next();
        // Stepping past the last child: as the control reports a missing object.
        if (!child) rt::Raise(rt::errc::ObjectNotSet, "clsTreeEx");
    }
    return child;
}

void clsTreeEx::RemoveNode(ui::Node& node) {
    // Has to come before the removal: it walks the child links and reads keys and expansion from
    // nodes still in the tree.
    UnbindSubtree(node);
    T().Nodes.Remove(Own(node));
}

rt::ObjectPtr clsTreeEx::GetObject(const ui::Node& node) const { return table_.Get(node.Key.Raw()); }

void clsTreeEx::SetObject(ui::Node& node, rt::ObjectPtr object) {
    const std::string key = node.Key();
    const auto bound = table_.KeyToIndex(key);
    if (!object) {
        // A key that names no entry, such as a backup's "myOwn0", is left as it is.
        if (!bound) return;
        table_.Unbind(*bound);
        // The freed entry can go to another node. A node still keyed "k3" would then answer with
        // that other node's object.
        node.Key = std::string();
    } else if (bound) {
        table_.Replace(*bound, std::move(object));
    } else {
        // The key first: when the control refuses it, nothing is bound.
        node.Key = BindingTable::IndexToKey(table_.NextFree());
        // Bind takes the entry NextFree named for the key, so nothing may bind or unbind between
        // the two lines.
        table_.Bind(std::move(object));
    }
}

ui::Node* clsTreeEx::GetNode(const rt::ObjectPtr& object) const {
    // For an object bound to several nodes this is the one with the lowest entry number, which
    // need not be the first in the tree.
    auto n = table_.Find(object);
    if (!n) return nullptr;
    return &T().Nodes(BindingTable::IndexToKey(*n));
}

// Starts from the object's entries and checks each node's parent, so a parent with many children
// is not searched for an object bound once or twice.
ui::Node* clsTreeEx::GetChildNode(const ui::Node& parent, const rt::ObjectPtr& object) const {
    ui::Node* found = nullptr;
    int32_t children = 0;
    for (int32_t n : table_.FindAll(object)) {
        ui::Node* node = T().Nodes.Find(BindingTable::IndexToKey(n));
        if (!node || node->Parent() != &parent) continue;
        found = node;
        ++children;
    }
    // With a single match the order does not matter. With more, entry order says nothing about
    // sibling order, so the children are walked from the first.
    if (children <= 1) return found;
    // Bound to more than one child: the first of them.
    for (ui::Node* child = parent.Child(); child; child = child->Next())
        if (GetObject(*child) == object) return child;
    return nullptr;
}

ui::Node& clsTreeEx::Own(ui::Node& node) const {
    // Another tree's or a removed node: by its index, as the control answers.
    return node.Tree() == tree_.get() ? node : T().Nodes(node.Index());
}

void clsTreeEx::MoveNode(ui::Node& node, ui::Node* newParent) { Own(node).SetParent(newParent); }

void clsTreeEx::RenameNode(ui::Node& node, const std::string& text) { Own(node).Text = text; }

rt::ObjectPtr clsTreeEx::SelectedObject() const {
    ui::Node* selected = T().SelectedItem().get();
    return selected ? GetObject(*selected) : nullptr;
}

void clsTreeEx::ClearNodes() {
    T().Nodes.Clear();
    table_.Clear();
    // The added nodes are gone, so the end of the update has nothing to expand among them.
    // Expansion already noted in removedExpanded stays, but unlike RemoveNode this method notes
    // none for the nodes it clears.
    if (inPlace_) inPlace_->added.clear();
}

ui::Node* clsTreeEx::SelectedAfterDelete(const ui::Node& node) const {
    if (ui::Node* next = node.Next()) return next;
    if (ui::Node* previous = node.Previous()) return previous;
    return node.Parent();
}

void clsTreeEx::RemoveSelectedNode() {
    ui::Node* node = T().SelectedItem.Raw().get();
    if (!node) return;
    // Chosen while the node still has its links to siblings and parent, and held by a shared
    // reference across the removal.
    ui::Node* next = SelectedAfterDelete(*node);
    std::shared_ptr<ui::Node> keep = next ? T().Nodes.Shared(*next) : nullptr;
    RemoveNode(*node);
    if (keep && keep->IsAlive()) core::SelectAndShow(*keep);
}

// Goes through the children before the node itself. During an in-place update it first notes each
// bound object's expansion, which must happen before SetObject empties the key. try_emplace keeps
// the first note when an object has several nodes, and the stored reference keeps the address used
// as map key from being reused.
void clsTreeEx::UnbindSubtree(ui::Node& node) {
    for (ui::Node* child = node.Child(); child; child = child->Next()) UnbindSubtree(*child);
    if (inPlace_)
        if (rt::ObjectPtr object = GetObject(node))
            inPlace_->removedExpanded.try_emplace(object.get(), object, node.Expanded());
    SetObject(node, nullptr);
}

// ---------------------------------------------------------------- backup

void clsTreeEx::BackUpTree(ui::TreeView& backup) {
    // The backup takes over from an in-place update or a kept state; EndInPlaceUpdate then finds
    // no state of its own and looks at backedUpNow_ instead.
    inPlace_.reset();
    kept_.reset();
    backup_ = &backup;
    // Set before copying, so that EndInPlaceUpdate still restores the tree if the copy fails
    // halfway.
    backedUpNow_ = true;
    CopyTreeToBackUp();
}

void clsTreeEx::RestoreTree(ui::TreeView& backup) {
    backup_ = &backup;
    // Cleared before the work, so a restore that fails is not started again by EndInPlaceUpdate.
    backedUpNow_ = false;
    RestoreTreeFromBackUp();
}

void clsTreeEx::CopyTreeToBackUp() {
    ui::TreeView& o = T();
    ui::TreeView& b = *backup_;
    // With nothing selected, 1 stands, and the restore then selects the first node of the
    // collection if there is one.
    selectedIndex_ = 1;
    selectedObject_.reset();
    backedUp_.clear();
    b.Nodes.Clear();

    b.Top = o.Top();
    // The copy is filled beyond the left edge and changes places with the tree only once it is
    // complete.
    b.Left = -o.Width();
    b.Width = o.Width();
    b.Height = o.Height();
    b.ImageList = o.ImageList();
    b.Visible = true;
    b.Enabled = true;

    // Each key ends up between two commas, so a search for ",k1," in ",k12,k3," does not match
    // k12.
    expandedKeys_ = ",";
    int32_t ownNumber = 0;
    // Parents before their children whatever the collection order (nodes moved
    // to a parent added after them come later in the collection).
    std::function<void(ui::Node&)> copy = [&](ui::Node& node) {
        // Every node needs a key here: children are added to the copy by their parent's key, and
        // backedUp_ is ordered by key. The made-up key also stays on the original node, where
        // KeyToIndex rejects it, so the node still counts as unbound. Numbers whose key the tree
        // already has are skipped.
        if (node.Key().empty()) {
            std::string key;
            do key = "myOwn" + std::to_string(ownNumber++);
            while (o.Nodes.Find(key));
            node.Key = key;
        }
        const std::string key = node.Key();
        ui::Node* parent = node.Parent();
        ui::Node& copied = parent ? b.Nodes.Add(rt::Variant(parent->Key()), ui::tvwChild, key, node.Text(),
                                                node.Image(), node.SelectedImage())
                                  : b.Nodes.Add({}, {}, key, node.Text(), node.Image(), node.SelectedImage());
        const bool expanded = node.Expanded();
        copied.Expanded = expanded;
        if (expanded) expandedKeys_ += key + ",";
        // Holding the object here keeps it alive while the window clears the tree and its table,
        // so its address still identifies it at the restore.
        backedUp_[key] = BackedUpNode{GetObject(node), node.Index(), expanded};
        for (ui::Node* child = node.Child(); child; child = child->Next()) copy(*child);
    };
    // The first node of the collection may sit at any depth or place, so the walk climbs to its
    // root and goes back to the first top-level node.
    if (o.Nodes.Count() > 0)
        for (ui::Node* r = o.Nodes(1).Root()->FirstSibling(); r; r = r->Next()) copy(*r);

    if (ui::Node* selected = o.SelectedItem().get()) {
        selectedIndex_ = selected->Index();
        selectedObject_ = GetObject(*selected);
        if (ui::Node* copy = b.Nodes.Find(selected->Key())) b.SelectedItem = ui::Ref<ui::Node>(copy);
    }
    CopyScrollPosition(o, b);

    // The copy takes over the tree's position before the tree is moved out; the other way round
    // that position would be lost.
    b.Left = o.Left();
    o.Left = -b.Width();
    b.ZOrder(0);
}

void clsTreeEx::RestoreTreeFromBackUp() {
    ui::TreeView& o = T();
    ui::TreeView& b = *backup_;

    // Bound nodes take the state their object had at the backup; a node whose
    // object was not in the tree then falls back to its key.
    std::unordered_map<const rt::Object*, bool> expandedByObject;
    // emplace keeps the first entry of an object, and backedUp_ is sorted by key as text: for an
    // object at "k10" and "k2", the state of "k10" counts.
    for (auto& [key, entry] : backedUp_)
        if (entry.object) expandedByObject.emplace(entry.object.get(), entry.expanded);
    for (auto& n : o.Nodes) {
        const std::string key = n->Key();
        bool expanded = false;
        rt::ObjectPtr object = GetObject(*n);
        // The object is asked before the key because a rebuild hands out entries afresh: "k3" may
        // now belong to another object than at the backup.
        auto known = object ? expandedByObject.find(object.get()) : expandedByObject.end();
        if (known != expandedByObject.end()) {
            expanded = known->second;
        } else if (!key.empty()) {
            expanded = expandedKeys_.find("," + key + ",") != std::string::npos;
        }
        n->Expanded = expanded;
    }
    expandedKeys_.clear();

    // The selection is read from the copy, as it may have changed while the copy stood in. If its
    // key is unknown, the values taken at the backup stand.
    if (ui::Node* selected = b.SelectedItem().get()) {
        auto it = backedUp_.find(selected->Key());
        if (it != backedUp_.end()) {
            selectedIndex_ = it->second.index;
            selectedObject_ = it->second.object;
        }
    }
    ui::Node* target = selectedObject_ ? GetNode(selectedObject_) : nullptr;
    // The index is a fallback for an object that has no node any more. If the rebuilt tree is
    // shorter than that, its selection is left alone.
    if (!target && selectedIndex_ >= 1 && selectedIndex_ <= o.Nodes.Count())
        target = &o.Nodes(selectedIndex_);
    if (target) o.SelectedItem = ui::Ref<ui::Node>(o.Nodes.Shared(*target));

    // Comes after expansion and selection, since both can change which lines the tree shows.
    CopyScrollPosition(b, o);

    o.Left = b.Left();
    o.ZOrder(0);
    o.Visible = true;
    b.Visible = false;
    b.Nodes.Clear();
    b.Width = 0;
    b.Height = 0;
    b.Left = 0;
    b.Top = 0;
    // Releases the objects held for the restore; those no longer in the tree would otherwise live
    // on until the next backup.
    backedUp_.clear();
    selectedObject_.reset();
}

void clsTreeEx::CopyScrollPosition(ui::TreeView& from, ui::TreeView& to) {
    const int32_t d = from.TopIndex() - to.TopIndex();
    ui::DoEvents();
    // One scroll of all the lines: the tree stops at its ends as line by line.
    if (d != 0) to.ScrollLines(d);
}

// ---------------------------------------------------------------- update in place

void clsTreeEx::BeginInPlaceUpdate() {
    ui::TreeView& o = T();
    auto state = std::make_unique<InPlace>();
    if (ui::Node* selected = o.SelectedItem().get()) {
        // The selection is kept as node, object and index, because the node may be removed and its
        // object may come back on a new one or not at all.
        state->selected = o.Nodes.Shared(*selected);
        state->selectedObject = GetObject(*selected);
        state->selectedIndex = selected->Index();
    }
    state->topIndex = o.TopIndex();
    inPlace_ = std::move(state);
    ui::DoEvents();
}

void clsTreeEx::EndInPlaceUpdate() {
    // Taking the state out first ends the recording, and a second call finds nothing to apply
    // again.
    std::unique_ptr<InPlace> state = std::move(inPlace_);
    if (!state) {
        // A rebuild in between that did not come to its restore: the tree comes back.
        if (backedUpNow_ && backup_) RestoreTree(*backup_);
        // kept_ is still set only when RestoreState has not run since KeepState.
        if (kept_) RestoreState();
        return;
    }
    ui::TreeView& o = T();
    for (auto& node : state->added) {
        // Skips nodes that were added and then removed again within the update.
        if (node->Tree() != &o) continue;
        rt::ObjectPtr object = GetObject(*node);
        auto was = object ? state->removedExpanded.find(object.get()) : state->removedExpanded.end();
        // A node removed while expanded and added again for the same object opens again. Nodes of
        // objects not noted keep the state they were given.
        if (was != state->removedExpanded.end()) node->Expanded = was->second.second;
    }

    // The node selected at the start while it stands, else the node of its object, else
    // the node now at its place in the collection.
    ui::Node* target = state->selected && state->selected->Tree() == &o ? state->selected.get() : nullptr;
    if (!target && state->selectedObject) target = GetNode(state->selectedObject);
    if (!target && state->selectedIndex >= 1 && state->selectedIndex <= o.Nodes.Count())
        target = &o.Nodes(state->selectedIndex);
    if (target) o.SelectedItem = ui::Ref<ui::Node>(o.Nodes.Shared(*target));

    ui::DoEvents();
    // Read after the events have run, so scrolling they cause is put right as well.
    if (o.TopIndex() != state->topIndex) o.SetTopIndex(state->topIndex);
}

// ---------------------------------------------------------------- rebuild in place

void clsTreeEx::KeepState() {
    inPlace_.reset();
    ui::TreeView& o = T();
    auto kept = std::make_unique<Kept>();
    for (auto& n : o.Nodes) {
        const bool expanded = n->Expanded();
        const std::string& key = n->Key.Raw();
        if (expanded && !key.empty()) kept->expandedKeys.insert(key);
        auto index = table_.KeyToIndex(key);
        rt::ObjectPtr object = index ? table_.Entry(*index) : nullptr;
        if (!object) continue;
        // Nodes come in collection order here, while the backup goes by key order. To pick the
        // same node for a shared object, the smaller key as text replaces the entry: "k10" wins
        // over "k9". The entry also keeps the object alive through ClearNodes.
        auto [it, fresh] = kept->byObject.try_emplace(object.get(), Kept::Entry{object, *index, expanded});
        // An object of several nodes: the node whose key comes first as text.
        if (!fresh && key < BindingTable::IndexToKey(it->second.keyIndex))
            it->second = {object, *index, expanded};
    }
    if (ui::Node* selected = o.SelectedItem().get()) {
        kept->selectedIndex = selected->Index();
        kept->selectedObject = GetObject(*selected);
    }
    kept->topIndex = o.TopIndex();
    kept_ = std::move(kept);
}

void clsTreeEx::RestoreState() {
    // Moved out so the state is applied once; a later RestoreState or EndInPlaceUpdate finds kept_
    // empty.
    std::unique_ptr<Kept> kept = std::move(kept_);
    if (!kept) return;
    ui::TreeView& o = T();
    for (auto& n : o.Nodes) {
        const std::string& key = n->Key.Raw();
        rt::ObjectPtr object = GetObject(*n);
        // As in the restore from a backup, a known object decides and the key counts only without
        // one, since entries are numbered anew after ClearNodes.
        auto known = object ? kept->byObject.find(object.get()) : kept->byObject.end();
        bool expanded = false;
        if (known != kept->byObject.end())
            expanded = known->second.expanded;
        else if (!key.empty())
            expanded = kept->expandedKeys.count(key) > 0;
        n->Expanded = expanded;
    }
    ui::Node* target = kept->selectedObject ? GetNode(kept->selectedObject) : nullptr;
    if (!target && kept->selectedIndex >= 1 && kept->selectedIndex <= o.Nodes.Count())
        target = &o.Nodes(kept->selectedIndex);
    if (target) o.SelectedItem = ui::Ref<ui::Node>(o.Nodes.Shared(*target));
    // Taken after expansion and selection are set. A kept top line of 12 with the tree now at 3
    // scrolls nine lines.
    const int32_t d = kept->topIndex - o.TopIndex();
    ui::DoEvents();
    if (d != 0) o.ScrollLines(d);
}

namespace core {

std::string TagOf(const ui::Node& node) {
    const rt::Variant& tag = node.Tag.Raw();
    // A tag that holds a number or another non-text value gives an empty string; it is not
    // converted.
    return tag.IsString() ? tag.ToString() : std::string();
}

bool ShowsImage(const ui::Node& node, int32_t image) {
    const rt::Variant& v = node.Image.Raw();
    // An image set by a text key never matches, even if it names the same picture. The type is
    // tested before ToLong converts the value.
    return v.IsNumber() && v.ToLong() == image;
}

void SelectAndShow(ui::Node& node) {
    // The node must still belong to a tree, as Tree() is dereferenced unchecked;
    // RemoveSelectedNode tests IsAlive before it calls this.
    node.Tree()->SelectedItem = ui::Ref<ui::Node>(node.Tree()->Nodes.Shared(node));
    node.EnsureVisible();
}

}  // namespace core
