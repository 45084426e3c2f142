/*
 * Keeps a tree of nodes for a control and answers questions about its order, its shown rows and
 * its selection. The collection owns the nodes through shared pointers in order of adding, while
 * parent, child, root, handle and key links are raw pointers that must be undone whenever a node
 * leaves. A node reaches the shared state through its tree pointer, and a null pointer marks it as
 * removed. Property setters on a node call back into the tree, which keeps the selection, the
 * images and the scroll position in step and raises the events. Row numbers are worked out from
 * the expanded nodes on each request, not stored.
 */
#include "ui/TreeView.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "ui/Form.h"
#include "ui/Screen.h"

namespace ui {

// ---------------------------------------------------------------- Node

Node::Node(TreeView* tree, int64_t handle) : tree_(tree), handle_(handle) {}

// With no empty slots the position is just the slot plus one. Otherwise it is the number of live
// nodes up to and including this slot, so removals before it close the gap without renumbering.
int32_t Node::Index() const {
    if (!tree_) return 0;
    const Nodes& nodes = tree_->Nodes;
    return nodes.holes_ == 0 ? slot_ + 1 : nodes.LiveUpTo(static_cast<size_t>(slot_));
}

void Node::PropertyChanged(std::string_view name) {
    if (tree_) tree_->NodeChanged(*this, name);
}

// A top-level node has no parent and finds its siblings through tree_, so callers test tree_
// first.
const std::vector<Node*>& Node::Siblings() const {
    return parent_ ? parent_->children_ : tree_->Nodes.roots_;
}

// sibling_ is only a hint: inserts, erases and moves leave the other siblings' hints stale. It is
// trusted only if the list holds this node at that place; otherwise a linear search renews it,
// giving s.size() when the node is absent.
size_t Node::SiblingIndex(const std::vector<Node*>& s) const {
    if (sibling_ < s.size() && s[sibling_] == this) return sibling_;
    sibling_ = static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
    return sibling_;
}

Node* Node::Next() const {
    if (!tree_) return nullptr;
    const auto& s = Siblings();
    const size_t i = SiblingIndex(s);
    if (i + 1 >= s.size()) return nullptr;
    // Passing the hint on to the neighbour spares it a search when the walk goes on from there.
    s[i + 1]->sibling_ = i + 1;
    return s[i + 1];
}

Node* Node::Previous() const {
    if (!tree_) return nullptr;
    const auto& s = Siblings();
    const size_t i = SiblingIndex(s);
    if (i == 0 || i >= s.size()) return nullptr;
    s[i - 1]->sibling_ = i - 1;
    return s[i - 1];
}

Node* Node::FirstSibling() const { return tree_ ? Siblings().front() : nullptr; }
Node* Node::LastSibling() const { return tree_ ? Siblings().back() : nullptr; }

Node* Node::Root() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return const_cast<Node*>(n);
}

// Built from the node upwards by putting each ancestor's text in front: with the default
// separator, C under B under A gives "C", then "B\C", then "A\B\C".
std::string Node::FullPath() const {
    std::string path = Text.Raw();
    std::string sep = tree_ ? tree_->PathSeparator.Raw() : std::string("\\");
    for (Node* p = parent_; p; p = p->parent_) path = p->Text.Raw() + sep + path;
    return path;
}

void Node::SetParent(Node* parent) {
    if (!tree_) rt::Raise(rt::errc::ObjectUnloaded, "ui");
    if (parent && parent->tree_ != tree_) rt::Raise(rt::errc::ElementNotFound, "ui");
    // The walk starts at the new parent itself, so it refuses both the node as its own parent and
    // a descendant as its parent. All checks come before the lists are touched.
    for (Node* p = parent; p; p = p->parent_)
        if (p == this) rt::Raise(35614, "ui", "Setting the parent would create a circular reference");
    // This list must be picked while parent_ still holds the old parent. Erasing before appending
    // also makes a move to the same parent work: the node becomes its last child.
    auto& from = parent_ ? parent_->children_ : tree_->Nodes.roots_;
    if (const size_t at = SiblingIndex(from); at < from.size())
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(at));
    parent_ = parent;
    auto& to = parent ? parent->children_ : tree_->Nodes.roots_;
    to.push_back(this);
    sibling_ = to.size() - 1;
    tree_->ItemsChanged();
}

void Node::EnsureVisible() {
    if (!tree_) return;
    std::vector<Node*> up;
    for (Node* p = parent_; p; p = p->parent_) up.push_back(p);
    // Ancestors are opened from the top down. Assigning Expanded runs SetExpanded, so Expand is
    // raised for those that were closed and not for those already open.
    for (auto it = up.rbegin(); it != up.rend(); ++it) (*it)->Expanded = true;
    if (!tree_) return;
    auto shown = tree_->ShownNodes();
    auto pos = std::find(shown.begin(), shown.end(), this);
    // The node has no row if an ancestor is closed again by now, for example by an Expand handler.
    if (pos == shown.end()) return;
    int32_t row = static_cast<int32_t>(pos - shown.begin());
    int32_t top = tree_->TopIndex(), visible = tree_->VisibleCount();
    // Scrolls no further than needed: a row above the window becomes its first row, one below it
    // the last. With top 0, 10 visible rows and row 12, the new top is 3, which shows rows 3 to
    // 12.
    if (row < top) {
        tree_->SetTopIndex(row);
    } else if (row >= top + visible) {
        tree_->SetTopIndex(row - visible + 1);
    }
}

// The resolved number replaces any image that SetItemImage gave the node.
void Node::SetImage(const rt::Variant& v) {
    Image.Store(v);
    shownImage_ = tree_ ? tree_->ResolveImage(v) : 0;
}

void Node::SetExpanded(const bool& v) {
    if (!Expanded.Store(v) || !tree_) return;
    if (!v) {
        // A selection hidden by the collapse moves to the collapsed node.
        Node* sel = tree_->SelectedItem.Raw().get();
        // Starts at the selected node's parent, so collapsing the selected node itself changes
        // nothing. The selection moves before Collapse is raised, and a handler already sees the
        // new one.
        for (Node* p = sel ? sel->parent_ : nullptr; p; p = p->parent_)
            if (p == this) {
                tree_->SelectedItem = Ref<Node>(this);
                break;
            }
    }
    tree_->RaiseExpand(*this, v);
}

// Selected is not stored here: assigning SelectedItem runs SetSelectedItem, which updates the
// flags of the old and the new node. Clearing the flag of a node that is not the selected one does
// nothing.
void Node::SetSelected(const bool& v) {
    if (!tree_) return;
    if (v) {
        tree_->SelectedItem = Ref<Node>(this);
    } else if (tree_->SelectedItem.Raw().get() == this) {
        tree_->SelectedItem = nullptr;
    }
}

// The new key is tested before byKey_ changes, so a refused key leaves the old one registered. An
// empty key takes the node out of the map, and many nodes may have none.
void Node::SetKey(const std::string& v) {
    if (v == Key.Raw()) return;
    if (!v.empty()) {
        detail::CheckKey(v);
        if (tree_ && tree_->Nodes.Find(v)) detail::RaiseKeyNotUnique();
    }
    if (tree_) {
        auto& byKey = tree_->Nodes.byKey_;
        if (auto it = byKey.find(Key.Raw()); it != byKey.end() && it->second == this) byKey.erase(it);
        if (!v.empty()) byKey[v] = this;
    }
    Key.Store(v);
}

// ---------------------------------------------------------------- Nodes

Nodes::~Nodes() {
    // Nodes held elsewhere can outlive the collection, so they must not keep a pointer to the
    // tree.
    for (auto& n : order_)
        if (n) n->tree_ = nullptr;
}

// With i = slot + 1, entry i counts the i & -i slots that end at i; adding that lowest bit steps
// to the next entry covering the slot. For slot 4 of 8, entries 5, 6 and 8 change.
void Nodes::CountSlot(size_t slot, int32_t delta) const {
    for (size_t i = slot + 1; i <= live_.size(); i += i & (~i + 1)) live_[i - 1] += delta;
}

// Drops the lowest set bit at each step, so the ranges added up meet without overlap: slot 5 takes
// entry 6 (slots 4 and 5) and entry 4 (slots 0 to 3).
int32_t Nodes::LiveUpTo(size_t slot) const {
    int32_t sum = 0;
    for (size_t i = slot + 1; i > 0; i -= i & (~i + 1)) sum += live_[i - 1];
    return sum;
}

// Skips blocks of halving size while they hold fewer nodes than are still needed. With 4 slots and
// slot 1 empty, live_ is 1, 1, 1, 3; for index 2 the block of 4 is too big, the block of 2 is
// skipped leaving 1, and the answer is slot 2. The index must be between 1 and Count().
size_t Nodes::SlotOfIndex(int32_t index) const {
    // The lowest slot whose count from the start reaches index.
    size_t pos = 0, step = 1;
    while (step * 2 <= live_.size()) step *= 2;
    int32_t rest = index;
    for (; step > 0; step /= 2) {
        if (pos + step <= live_.size() && live_[pos + step - 1] < rest) {
            pos += step;
            rest -= live_[pos - 1];
        }
    }
    return pos;
}

// Const because begin() and end() call it; the members it changes are mutable. The nodes keep
// their order, so Index stays the same while slot_ changes. In a range loop end() finds no holes
// left and does not move anything under begin().
void Nodes::Compact() const {
    if (holes_ == 0) return;
    order_.erase(std::remove(order_.begin(), order_.end(), nullptr), order_.end());
    holes_ = 0;
    live_.resize(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        order_[i]->slot_ = static_cast<int32_t>(i);
        const size_t n = i + 1;
        // With every slot filled, an entry's count equals the length of its range, the lowest set
        // bit: 2 for n = 6, 8 for n = 8.
        live_[i] = static_cast<int32_t>(n & (~n + 1));
    }
}

// An object must be a node of this tree; a null object and one of another class raise different
// errors. A string is taken as a key even when it looks like a number, and other values are
// converted to an index.
Node& Nodes::Resolve(const rt::Variant& v) const {
    if (v.IsObject()) {
        auto n = v.As<Node>();
        if (!n) rt::Raise(v.ToObject() ? rt::errc::TypeMismatch : rt::errc::ObjectNotSet, "ui");
        if (n->tree_ != tree_) detail::RaiseElementNotFound();
        return *n;
    }
    if (v.IsString()) return (*this)(std::string_view(v.ToString()));
    return (*this)(v.ToLong());
}

Node& Nodes::Add(Node& relative, int relationship, const std::string& key, const std::string& text,
                 const rt::Variant& image, const rt::Variant& selectedImage) {
    return Add(rt::Variant(Shared(relative)), relationship, key, text, image, selectedImage);
}

// A null pointer becomes an Empty variant and the relationship is passed on unset, so the main
// overload chooses the default for a node without a relative.
Node& Nodes::Add(Node* relative, std::optional<int> relationship, const std::string& key,
                 const std::string& text, const rt::Variant& image, const rt::Variant& selectedImage) {
    if (!relative) return Add(rt::Variant(), relationship, key, text, image, selectedImage);
    return Add(*relative, relationship.value_or(tvwNext), key, text, image, selectedImage);
}

Node& Nodes::Add(const rt::Variant& relative, std::optional<int> relationship, const std::string& key,
                 const std::string& text, const rt::Variant& image, const rt::Variant& selectedImage) {
    // Key, relative and relationship are all checked before a node is made, so an error here
    // leaves the collection as it was.
    if (!key.empty()) {
        detail::CheckKey(key);
        if (Find(key)) detail::RaiseKeyNotUnique();
    }
    Node* rel = relative.IsEmpty() ? nullptr : &Resolve(relative);
    int how = relationship.value_or(rel ? tvwNext : tvwLast);
    if (how < tvwFirst || how > tvwChild) rt::Raise(rt::errc::InvalidProcedureCall, "ui");
    // Handles count up from 1 and Clear does not restart them, so 0 can mean no item and an old
    // handle does not come to name a newer node.
    auto n = std::make_shared<Node>(tree_, ++nextHandle_);
    n->Key.StoreQuiet(key);
    n->Text.StoreQuiet(text);
    n->Image.StoreQuiet(image);
    n->shownImage_ = tree_->ResolveImage(image);
    n->SelectedImage.StoreQuiet(selectedImage);
    // Without a relative only tvwFirst makes a difference; any other relationship, tvwChild
    // included, appends at the top level.
    if (!rel) {
        if (how == tvwFirst) {
            roots_.insert(roots_.begin(), n.get());
        } else {
            roots_.push_back(n.get());
            n->sibling_ = roots_.size() - 1;
        }
    } else if (how == tvwChild) {
        n->parent_ = rel;
        rel->children_.push_back(n.get());
        n->sibling_ = rel->children_.size() - 1;
    } else {
        n->parent_ = rel->parent_;
        auto& sib = rel->parent_ ? rel->parent_->children_ : roots_;
        // The position is found before the insertion and used at once, since inserting into the
        // vector invalidates the iterator. Nodes put in the middle keep sibling_ at 0 until
        // SiblingIndex corrects it.
        auto at = sib.begin() + static_cast<std::ptrdiff_t>(rel->SiblingIndex(sib));
        switch (how) {
            case tvwFirst:
                sib.insert(sib.begin(), n.get());
                break;
            case tvwLast:
                sib.push_back(n.get());
                n->sibling_ = sib.size() - 1;
                break;
            case tvwNext:
                sib.insert(at + 1, n.get());
                break;
            // Only tvwPrevious is left here after the range check and the tvwChild branch;
            // inserting at the relative's place pushes it one further.
            default:
                sib.insert(at, n.get());
                break;
        }
    }
    // The slot is always the last one, whatever place the node took among its siblings.
    order_.push_back(n);
    n->slot_ = static_cast<int32_t>(order_.size() - 1);
    {
        // One more slot counting one node: its entry covers the slots below it
        // that its range takes in.
        const size_t i = order_.size();
        const size_t low = i & (~i + 1);
        // Counts the new node plus the live ones below it in its range, as a difference of two
        // prefix counts. For i = 6 the range is slots 4 and 5: 1 + LiveUpTo(4) - LiveUpTo(3). For
        // i = 4 it reaches the start, so nothing is subtracted.
        live_.push_back(1 + (low > 1 ? LiveUpTo(i - 2) - (i > low ? LiveUpTo(i - low - 1) : 0) : 0));
    }
    byHandle_[n->handle_] = n.get();
    if (!key.empty()) byKey_[key] = n.get();
    tree_->ItemsChanged();
    return *n;
}

Node& Nodes::operator()(int32_t index) const {
    if (index < 1 || index > Count()) detail::RaiseIndexOutOfBounds();
    return holes_ == 0 ? *order_[index - 1] : *order_[SlotOfIndex(index)];
}

Node& Nodes::operator()(std::string_view key) const {
    Node* n = Find(key);
    if (!n) detail::RaiseElementNotFound();
    return *n;
}

Node& Nodes::Item(const rt::Variant& indexOrKey) const { return Resolve(indexOrKey); }

// Nodes without a key are not in byKey_, so an empty key finds nothing.
Node* Nodes::Find(std::string_view key) const {
    if (key.empty()) return nullptr;
    auto it = byKey_.find(std::string(key));
    return it == byKey_.end() ? nullptr : it->second;
}

// Turns a plain reference into the owning pointer kept in the node's slot; a removed node or one
// of another tree raises an error.
std::shared_ptr<Node> Nodes::Shared(const Node& n) const {
    if (n.tree_ != tree_ || n.slot_ < 0) detail::RaiseElementNotFound();
    return order_[static_cast<size_t>(n.slot_)];
}

void Nodes::Remove(Node& node) {
    if (node.tree_ != tree_ || node.slot_ < 0) detail::RaiseElementNotFound();
    RemoveNode(node);
}
void Nodes::Remove(int32_t index) { RemoveNode((*this)(index)); }
void Nodes::Remove(std::string_view key) { RemoveNode((*this)(key)); }

// Gathers the subtree first, since the later steps destroy the links it is found by. Then the node
// leaves its sibling list, the selection and maps forget each node, the slots are emptied, and
// last the nodes are marked as removed.
void Nodes::RemoveNode(Node& n) {
    std::vector<Node*> doomed;
    std::function<void(Node*)> collect = [&](Node* x) {
        doomed.push_back(x);
        for (Node* c : x->children_) collect(c);
    };
    collect(&n);
    auto& sib = n.parent_ ? n.parent_->children_ : roots_;
    sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(n.SiblingIndex(sib)));
    for (Node* d : doomed) {
        tree_->DropFromSelection(*d);
        byHandle_.erase(d->handle_);
        if (auto it = byKey_.find(d->Key.Raw()); it != byKey_.end() && it->second == d) byKey_.erase(it);
    }
    std::vector<std::shared_ptr<Node>> keep;  // alive until the bookkeeping is done
    keep.reserve(doomed.size());
    for (Node* d : doomed) {
        const auto slot = static_cast<size_t>(d->slot_);
        // Moving the pointer out leaves null in the slot, which is what marks it as empty;
        // CountSlot and holes_ must follow for the counts to agree.
        keep.push_back(std::move(order_[slot]));
        CountSlot(slot, -1);
        ++holes_;
    }
    // The nodes may live on in references held elsewhere, so their raw links to relatives are cut.
    for (auto& d : keep) {
        d->tree_ = nullptr;
        d->slot_ = -1;
        d->parent_ = nullptr;
        d->children_.clear();
    }
    // Compacts once more than half of the slots are empty: 6 of 10 triggers it, 5 of 10 does not.
    // The cost is thus spread over many removals.
    if (static_cast<size_t>(holes_) * 2 > order_.size()) Compact();
    // Setting the same index again clamps it to the rows that remain.
    tree_->SetTopIndex(tree_->TopIndex());
    tree_->ItemsChanged();
}

// All nodes go at once, so the slot counts are thrown away instead of being lowered node by node.
// Each node is detached before order_ releases it, for the sake of references held elsewhere.
void Nodes::Clear() {
    for (auto& n : order_)
        if (n) tree_->DropFromSelection(*n);
    for (auto& n : order_) {
        if (!n) continue;
        n->tree_ = nullptr;
        n->slot_ = -1;
        n->parent_ = nullptr;
        n->children_.clear();
    }
    order_.clear();
    live_.clear();
    holes_ = 0;
    roots_.clear();
    byHandle_.clear();
    byKey_.clear();
    tree_->SetTopIndex(0);
    tree_->ItemsChanged();
}

// ---------------------------------------------------------------- TreeView

TreeView::TreeView(const ControlInit& init) : Control(init, "TreeView") {
    Width.StoreQuiet(2400);
    Height.StoreQuiet(2400);
}

TreeView::~TreeView() = default;

void TreeView::NodeChanged(Node&, std::string_view) { ItemsChanged(); }

void TreeView::RaiseExpand(Node& n, bool expanded) {
    ItemsChanged();
    if (expanded) {
        Fire(&TreeViewHandlers::Expand, n);
    } else {
        Fire(&TreeViewHandlers::Collapse, n);
    }
}

// editing_ is a raw pointer, so this has to run before the node is released.
void TreeView::DropFromSelection(Node& n) {
    if (SelectedItem.Raw().get() == &n) SelectedItem.Store(nullptr);
    if (DropHighlight.Raw().get() == &n) DropHighlight.Store(nullptr);
    if (editing_ == &n) editing_ = nullptr;
}

// With an image list the list does the lookup. Without one a number is taken as it is, and
// anything else, such as a key, shows no image.
int32_t TreeView::ResolveImage(const rt::Variant& v) const {
    if (auto il = ImageList.Raw()) return il->IndexOf(v);
    if (v.IsNumber()) return v.ToLong();
    return 0;
}

// A removed node has no tree, so it is refused like a node of another tree. nullptr clears the
// selection.
void TreeView::SetSelectedItem(const Ref<Node>& n) {
    if (n && n->Tree() != this) detail::RaiseElementNotFound();
    Ref<Node> old = SelectedItem.Raw();
    if (old == n) return;
    // The flags are stored directly; assigning Selected would run SetSelected and come back here.
    if (old && old->IsAlive()) old->Selected.StoreQuiet(false);
    SelectedItem.Store(n);
    if (n) n->Selected.StoreQuiet(true);
}

void TreeView::SetImageList(const Ref<ui::ImageList>& il) {
    // The list must be stored first because ResolveImage reads it. Every node's shown image is
    // then worked out anew, which also replaces those set by SetItemImage.
    ImageList.Store(il);
    for (auto& n : Nodes) n->shownImage_ = ResolveImage(n->Image.Raw());
    ItemsChanged();
}

int32_t TreeView::Depth(const Node& n) const {
    int32_t d = 0;
    for (Node* p = n.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// Parents come before their children, so a node's place in the result is its row number, counted
// from 0 at the top of the tree.
std::vector<Node*> TreeView::ShownNodes() const {
    std::vector<Node*> out;
    std::function<void(const std::vector<Node*>&)> walk = [&](const std::vector<Node*>& level) {
        for (Node* n : level) {
            out.push_back(n);
            if (n->Expanded.Raw()) walk(n->children_);
        }
    };
    walk(Nodes.roots_);
    return out;
}

int32_t TreeView::RowTwips() const { return kRowPixels * Screen().TwipsPerPixelY(); }

// A partly visible last row does not count, but the result is at least 1, so paging sums always
// have a row. At 15 twips per pixel a row is 240 twips, and a height of 2400 gives 10.
int32_t TreeView::VisibleCount() const { return std::max(1, Height.Raw() / RowTwips()); }

// Counts in the order of ShownNodes without building the list, and stops at the limit. Each stack
// entry is a sibling list with the place to go on from.
int64_t TreeView::ShownRows(int64_t limit) const {
    int64_t rows = 0;
    std::vector<std::pair<const std::vector<Node*>*, size_t>> levels{{&Nodes.roots_, 0}};
    while (!levels.empty() && rows < limit) {
        auto& [level, next] = levels.back();
        if (next == level->size()) {
            levels.pop_back();
            continue;
        }
        // The place moves on before a child level is pushed, because push_back may move the
        // entries that level and next refer to.
        Node* n = (*level)[next++];
        ++rows;
        if (n->Expanded.Raw() && !n->children_.empty()) levels.push_back({&n->children_, 0});
    }
    return rows;
}

void TreeView::ClampTop() {
    if (topIndex_ <= 0) {
        topIndex_ = 0;
        return;
    }
    // Only the rows down to the last one the top row shows need counting.
    const int32_t visible = VisibleCount();
    // Top 50 with 10 visible rows counts up to 60. If the tree has 30 rows, the top becomes 20; if
    // it has 100, the count stops at 60 and the top stays 50. The sum is made in 64 bits so that a
    // huge top index cannot overflow.
    const int64_t rows = ShownRows(static_cast<int64_t>(topIndex_) + visible);
    topIndex_ = static_cast<int32_t>(std::clamp<int64_t>(topIndex_, 0, std::max<int64_t>(0, rows - visible)));
}

void TreeView::SetTopIndex(int32_t row) {
    int32_t before = topIndex_;
    topIndex_ = row;
    ClampTop();
    // Compared after clamping, so a scroll past either end that moves nothing raises no change.
    if (topIndex_ != before) PropertyChanged("TopIndex");
}

void TreeView::ScrollLines(int32_t lines) { SetTopIndex(topIndex_ + lines); }

Node* TreeView::HitTest(float x, float y) const {
    if (x < 0 || y < 0 || x >= static_cast<float>(Width.Raw()) || y >= static_cast<float>(Height.Raw()))
        return nullptr;
    auto shown = ShownNodes();
    // Whole rows above y are added to the first shown row: with 240-twip rows, y = 500 is two rows
    // below the top one. Below the last node the row is past the list and nothing is hit.
    int32_t row = static_cast<int32_t>(y) / RowTwips() + topIndex_;
    return row < static_cast<int32_t>(shown.size()) ? shown[row] : nullptr;
}

std::optional<Rect> TreeView::LabelRect(const Node& n) const {
    if (n.Tree() != this) return std::nullopt;
    auto shown = ShownNodes();
    auto it = std::find(shown.begin(), shown.end(), &n);
    if (it == shown.end()) return std::nullopt;
    int32_t row = static_cast<int32_t>(it - shown.begin());
    if (row < topIndex_ || row >= topIndex_ + VisibleCount()) return std::nullopt;
    int32_t tpp = Screen().TwipsPerPixelX();
    Rect r;
    // A top-level label starts one indentation in, and each level adds another. With the default
    // of 285 twips a child's label starts at 570, plus 19 pixels when an image list is set.
    r.left = (Depth(n) + 1) * Indentation.Raw() + (ImageList.Raw() ? 19 * tpp : 0);
    r.top = (row - topIndex_) * RowTwips();
    r.width = MeasureTextWidth(n.Text.Raw(), FontSize.Raw(), n.Bold.Raw() || FontBold.Raw()) + 4 * tpp;
    r.height = RowTwips();
    return r;
}

void TreeView::StartLabelEdit() {
    Node* n = SelectedItem.Raw().get();
    if (!n) return;
    bool cancel = false;
    Fire(&TreeViewHandlers::BeforeLabelEdit, cancel);
    if (!cancel && n->IsAlive()) editing_ = n;
}

Node* TreeView::NodeFromHandle(int64_t handle) const {
    auto it = Nodes.byHandle_.find(handle);
    return it == Nodes.byHandle_.end() ? nullptr : it->second;
}

namespace {
// Gives 0 for no node, which no real handle equals. The walks below also answer 0 for an unknown
// handle, so callers cannot tell the two apart.
int64_t H(const Node* n) { return n ? n->Handle() : 0; }
}  // namespace

int64_t TreeView::RootItem() const { return Nodes.roots_.empty() ? 0 : H(Nodes.roots_.front()); }

int64_t TreeView::FirstChildItem(int64_t h) const {
    Node* n = NodeFromHandle(h);
    return n ? H(n->Child()) : 0;
}

int64_t TreeView::NextSiblingItem(int64_t h) const {
    Node* n = NodeFromHandle(h);
    return n ? H(n->Next()) : 0;
}

int64_t TreeView::PreviousSiblingItem(int64_t h) const {
    Node* n = NodeFromHandle(h);
    return n ? H(n->Previous()) : 0;
}

int64_t TreeView::ParentItem(int64_t h) const {
    Node* n = NodeFromHandle(h);
    return n ? H(n->Parent()) : 0;
}

int64_t TreeView::CaretItem() const { return H(SelectedItem.Raw().get()); }

int32_t TreeView::ItemImage(int64_t h) const {
    Node* n = NodeFromHandle(h);
    return n ? n->shownImage_ : 0;
}

// Node.Image stays as it is; the new number lasts until Image is assigned or the image list is
// replaced.
void TreeView::SetItemImage(int64_t h, int32_t image) {
    if (Node* n = NodeFromHandle(h)) {
        n->shownImage_ = image;
        ItemsChanged();
    }
}

void TreeView::UserClickNode(Node& n) {
    if (!Interactive() || n.Tree() != this) return;
    if (!UserFocus()) return;
    // The selection changes before NodeClick is raised, so the handler finds the clicked node in
    // SelectedItem. NodeClick comes even if the node was selected already.
    SelectedItem = Ref<Node>(Nodes.Shared(n));
    Fire(&TreeViewHandlers::NodeClick, n);
    if (IsAlive()) Fire(&CommonHandlers::Click);
}

void TreeView::UserDblClickNode(Node& n) {
    UserClickNode(n);
    if (IsAlive() && n.IsAlive()) Fire(&CommonHandlers::DblClick);
}

void TreeView::UserExpand(Node& n, bool expanded) {
    if (!Interactive() || n.Tree() != this) return;
    // The assignment runs SetExpanded, so the selection rule and the events are the same as from
    // code.
    n.Expanded = expanded;
}

void TreeView::UserCheckNode(Node& n, bool checked) {
    if (!Interactive() || n.Tree() != this || !CheckBoxes.Raw()) return;
    n.Checked.Store(checked);
    Fire(&TreeViewHandlers::NodeCheck, n);
}

void TreeView::UserStartLabelEdit() {
    if (Interactive()) StartLabelEdit();
}

void TreeView::UserEndLabelEdit(std::optional<std::string> typed) {
    Node* n = editing_;
    // Cleared before the event, so an edit that the handler starts is not wiped out afterwards.
    editing_ = nullptr;
    if (!n || !n->IsAlive()) return;
    bool cancel = false;
    std::string text = typed.value_or(std::string());
    // The shared pointer keeps the node in memory if the handler removes it; IsAlive then tells
    // that it has left the tree and its text is left alone.
    auto keep = Nodes.Shared(*n);
    Fire(&TreeViewHandlers::AfterLabelEdit, cancel, text);
    if (typed && !cancel && keep->IsAlive()) keep->Text = *typed;
}

}  // namespace ui
