// The tree control. Nodes live in one collection in order of adding (Index
// from 1, closing up on removal) and in the shown hierarchy (Parent, Child,
// Next, Previous). Every node also has a stable item handle for the
// item-level calls (walks, the image an item shows, label rectangles).
//
// Events by code: Expanded = True raises Expand, False raises Collapse (when
// changed); EnsureVisible expands the ancestors the same way. Selecting from
// code (SelectedItem, Node.Selected) and ticking from code (Node.Checked)
// raise nothing; the user's clicks and ticks raise NodeClick and NodeCheck.
//
// Headless geometry: rows of 16 pixels, 19 pixels of indent per level, a
// 16-pixel image when an image list is set; HitTest answers the node of the
// row at y (any x inside the control).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/CommonControls.h"

namespace ui {

class TreeView;

constexpr int tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4;
constexpr int tvwAutomatic = 0, tvwManual = 1;

class Node : public rt::Object, public PropertyOwner {
  public:
    Node(TreeView* tree, int64_t handle);
    std::string ClassName() const override { return "Node"; }
    UI_PROPERTIES_BY_NAME

    Prop<std::string> Text{this, "Text"};
    // An image of the tree's image list, by number or key.
    Prop<rt::Variant> Image{this, "Image", rt::Variant(), &Node::SetImage};
    Prop<rt::Variant> SelectedImage{this, "SelectedImage"};
    Prop<rt::Variant> ExpandedImage{this, "ExpandedImage"};
    Prop<rt::Variant> Tag{this, "Tag"};
    Prop<bool> Expanded{this, "Expanded", false, &Node::SetExpanded};
    Prop<bool> Selected{this, "Selected", false, &Node::SetSelected};
    Prop<bool> Checked{this, "Checked", false};
    Prop<bool> Bold{this, "Bold", false};
    Prop<int32_t> ForeColor{this, "ForeColor", -1};
    Prop<int32_t> BackColor{this, "BackColor", -1};
    // 35602 when another node of the tree has it.
    Prop<std::string> Key{this, "Key", "", &Node::SetKey};

    // 1-based position in the tree's collection; 0 once removed.
    int32_t Index() const;
    int64_t Handle() const { return handle_; }
    TreeView* Tree() const { return tree_; }
    bool IsAlive() const { return tree_ != nullptr; }

    Node* Parent() const { return parent_; }
    // Moves the node and its subtree under another node (last child), or to
    // the top level with nullptr; 35614 for a move into its own subtree.
    void SetParent(Node* parent);
    Node* Child() const { return children_.empty() ? nullptr : children_.front(); }
    Node* LastChild() const { return children_.empty() ? nullptr : children_.back(); }
    int32_t Children() const { return static_cast<int32_t>(children_.size()); }
    Node* Next() const;
    Node* Previous() const;
    Node* FirstSibling() const;
    Node* LastSibling() const;
    Node* Root() const;
    // The texts from the top, joined by the tree's PathSeparator.
    std::string FullPath() const;
    // Expands every ancestor and scrolls the node into view.
    void EnsureVisible();

    void PropertyChanged(std::string_view name) override;

  private:
    friend class TreeView;
    friend class Nodes;
    void SetImage(const rt::Variant& v);
    void SetExpanded(const bool& v);
    void SetSelected(const bool& v);
    void SetKey(const std::string& v);
    const std::vector<Node*>& Siblings() const;
    // The node's place among its siblings (their count when it is not there);
    // remembered, so that a walk by Next or Previous takes one step a node.
    size_t SiblingIndex(const std::vector<Node*>& siblings) const;

    TreeView* tree_;
    int64_t handle_;
    int32_t slot_ = -1;  // place in the collection's slots; -1 once removed
    int32_t shownImage_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    mutable size_t sibling_ = 0;
};

class Nodes {
  public:
    explicit Nodes(TreeView* tree) : tree_(tree) {}
    Nodes(const Nodes&) = delete;
    Nodes& operator=(const Nodes&) = delete;
    ~Nodes();

    // relative: a Node, an index or a key; Empty for none (then the node is
    // the last top-level node, or the first with tvwFirst). With a relative
    // the relationship defaults to tvwNext.
    Node& Add(const rt::Variant& relative = {}, std::optional<int> relationship = {},
              const std::string& key = {}, const std::string& text = {}, const rt::Variant& image = {},
              const rt::Variant& selectedImage = {});
    Node& Add(Node& relative, int relationship, const std::string& key = {}, const std::string& text = {},
              const rt::Variant& image = {}, const rt::Variant& selectedImage = {});
    // nullptr: no relative.
    Node& Add(Node* relative, std::optional<int> relationship, const std::string& key = {},
              const std::string& text = {}, const rt::Variant& image = {},
              const rt::Variant& selectedImage = {});
    int32_t Count() const { return static_cast<int32_t>(order_.size()) - holes_; }
    // 35600 for an index out of bounds, 35601 for an unknown key.
    Node& operator()(int32_t index) const;
    Node& operator()(std::string_view key) const;
    Node& operator()(const char* key) const { return (*this)(std::string_view(key)); }
    Node& Item(const rt::Variant& indexOrKey) const;
    Node* Find(std::string_view key) const;
    std::shared_ptr<Node> Shared(const Node& n) const;
    // Removes the node and its subtree.
    void Remove(Node& node);
    void Remove(int32_t index);
    void Remove(std::string_view key);
    void Remove(const char* key) { Remove(std::string_view(key)); }
    void Clear();

    auto begin() const {
        Compact();
        return order_.begin();
    }
    auto end() const {
        Compact();
        return order_.end();
    }

  private:
    friend class TreeView;
    friend class Node;
    Node& Resolve(const rt::Variant& v) const;
    void RemoveNode(Node& n);
    // The collection keeps removed nodes' slots empty until it is walked (or
    // half of it is empty): a removal costs its subtree, not the collection.
    // live_ counts the nodes by slot (a Fenwick tree), for Index and the
    // node at an index while slots are empty.
    void Compact() const;
    void CountSlot(size_t slot, int32_t delta) const;
    int32_t LiveUpTo(size_t slot) const;  // nodes in slots 0..slot
    size_t SlotOfIndex(int32_t index) const;

    TreeView* tree_;
    mutable std::vector<std::shared_ptr<Node>> order_;  // by slot; empty slots once removed
    mutable std::vector<int32_t> live_;
    mutable int32_t holes_ = 0;
    std::vector<Node*> roots_;
    std::map<int64_t, Node*> byHandle_;
    std::unordered_map<std::string, Node*> byKey_;  // the nodes with a key
    int64_t nextHandle_ = 0;
};

struct TreeViewHandlers : CommonHandlers {
    std::function<void(int, Node&)> NodeClick, Expand, Collapse, NodeCheck;
    std::function<void(int, bool& Cancel)> BeforeLabelEdit;
    std::function<void(int, bool& Cancel, std::string& NewString)> AfterLabelEdit;
};

// A rectangle in twips, relative to the control.
struct Rect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

class TreeView : public Control {
  public:
    using Handlers = TreeViewHandlers;
    explicit TreeView(const ControlInit& init);
    ~TreeView() override;

    ui::Nodes Nodes{this};
    Prop<Ref<Node>> SelectedItem{this, "SelectedItem", nullptr, &TreeView::SetSelectedItem};
    Prop<Ref<Node>> DropHighlight{this, "DropHighlight"};
    Prop<Ref<ui::ImageList>> ImageList{this, "ImageList", nullptr, &TreeView::SetImageList};
    Prop<int32_t> LabelEdit{this, "LabelEdit", tvwAutomatic};
    Prop<bool> CheckBoxes{this, "Checkboxes", false};
    Prop<bool> HideSelection{this, "HideSelection", true};
    Prop<int32_t> Indentation{this, "Indentation", 19 * 15};
    Prop<int32_t> LineStyle{this, "LineStyle", 0};
    Prop<int32_t> Style{this, "Style", 7};
    Prop<std::string> PathSeparator{this, "PathSeparator", "\\"};
    Prop<bool> FullRowSelect{this, "FullRowSelect", false};
    // Hot tracking of the node under the pointer; windows also keep a mode of their own in it.
    Prop<bool> HotTracking{this, "HotTracking", false};
    Prop<int32_t> OLEDragMode{this, "OLEDragMode", 0};
    Prop<int32_t> OLEDropMode{this, "OLEDropMode", 0};

    // The node of the row at (x, y), or nullptr.
    Node* HitTest(float x, float y) const;
    // Label editing: BeforeLabelEdit may cancel; the edit then waits for the user.
    void StartLabelEdit();
    Node* EditingNode() const { return editing_; }

    // --- Item level -------------------------------------------------------
    Node* NodeFromHandle(int64_t handle) const;
    int64_t RootItem() const;                 // 0 for an empty tree
    int64_t FirstChildItem(int64_t h) const;  // 0 for none
    int64_t NextSiblingItem(int64_t h) const;
    int64_t PreviousSiblingItem(int64_t h) const;
    int64_t ParentItem(int64_t h) const;
    int64_t CaretItem() const;  // the selected node's handle
    // The image an item shows (1-based; 0 none), set apart from Node.Image.
    int32_t ItemImage(int64_t h) const;
    void SetItemImage(int64_t h, int32_t image);
    // The label rectangle of a shown node; nullopt when its row is not shown.
    std::optional<Rect> LabelRect(const Node& n) const;
    // Scroll position: the first shown row, from 0.
    int32_t TopIndex() const { return topIndex_; }
    void SetTopIndex(int32_t row);
    void ScrollLines(int32_t lines);
    int32_t VisibleCount() const;
    // Rows a person sees (the top-level nodes and the children of expanded nodes), in order.
    std::vector<Node*> ShownNodes() const;

    static constexpr int32_t kRowPixels = 16;
    int32_t RowTwips() const;

    // --- Input from a view --------------------------------------------------
    // Selects the node (focus, NodeClick, Click).
    void UserClickNode(Node& n);
    void UserDblClickNode(Node& n);
    void UserExpand(Node& n, bool expanded);
    // Ticks or unticks the node's box (NodeCheck).
    void UserCheckNode(Node& n, bool checked);
    void UserStartLabelEdit();
    // Ends the edit: a text for Enter, nullopt for Esc. On Esc AfterLabelEdit
    // gets an empty NewString and the node keeps its text; otherwise the node
    // takes the typed text unless the handler cancels.
    void UserEndLabelEdit(std::optional<std::string> typed);
    void UserScroll(int32_t topIndex) { SetTopIndex(topIndex); }

    // Internal, from nodes.
    void NodeChanged(Node& n, std::string_view name);
    void RaiseExpand(Node& n, bool expanded);
    void DropFromSelection(Node& n);
    int32_t ResolveImage(const rt::Variant& v) const;

  private:
    void SetSelectedItem(const Ref<Node>& n);
    void SetImageList(const Ref<ui::ImageList>& il);
    int32_t Depth(const Node& n) const;
    // The rows a person sees, counted up to limit at most.
    int64_t ShownRows(int64_t limit) const;
    void ClampTop();

    Node* editing_ = nullptr;
    int32_t topIndex_ = 0;
};

}  // namespace ui
