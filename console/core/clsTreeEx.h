// clsTreeEx: one tree control whose nodes are each bound to at most one object
// (as a rule an engine object). The binding lives in the node key: a bound
// node's key is "k" followed by its entry in the object table; an unbound node
// has an empty key. Windows add, find, move, rename and remove nodes only
// through the wrapper so the binding stays consistent.
//
// BackUpTree / RestoreTree let a window redraw a tree out of sight: the tree is
// copied into a second tree control that stands in its place while the window
// clears and rebuilds it; afterwards expansion, selection and scroll position
// are carried back.
//
// The wrapper compares references only, never calls the objects, and raises no
// error of its own: failures of the tree control reach the caller unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rt/Variant.h"
#include "ui/TreeView.h"

// The object table shared by the tree and list-view wrappers: entry n holds the
// object of the item keyed "k" + n. Freed entries are reused lowest first; the
// table grows five entries at a time.
class BindingTable {
  public:
    static std::string IndexToKey(int32_t index);
    // The entry a key names; nullopt for any key that is not "k" followed by
    // decimal digits naming an entry of the table (empty keys, the backup's
    // "myOwn" keys, keys given by others).
    std::optional<int32_t> KeyToIndex(std::string_view key) const;

    rt::ObjectPtr Get(std::string_view key) const;
    // Stores a new binding and answers its index.
    int32_t Bind(rt::ObjectPtr object);
    void Replace(int32_t index, rt::ObjectPtr object);
    void Unbind(int32_t index);
    // The first entry holding this very object; nullopt when none does.
    std::optional<int32_t> Find(const rt::ObjectPtr& object) const;
    // Every entry holding this very object, lowest first.
    std::vector<int32_t> FindAll(const rt::ObjectPtr& object) const;
    void Clear();

    int32_t Length() const { return static_cast<int32_t>(entries_.size()); }
    int32_t NextFree() const { return nextFree_; }
    const rt::ObjectPtr& Entry(int32_t index) const { return entries_.at(static_cast<size_t>(index)); }

  private:
    // Puts object in entry index, keeping the indexes below up to date.
    void Store(size_t index, rt::ObjectPtr object);

    // The entries of an object: as a rule one, in the audit tree one a database.
    struct Places {
        int32_t first = 0;
        std::vector<int32_t> more;  // above first, ascending
    };

    std::vector<rt::ObjectPtr> entries_;
    int32_t nextFree_ = 0;
    std::unordered_map<const rt::Object*, Places> places_;
    std::set<int32_t> empty_;  // the entries holding no object
};

class clsTreeEx {
  public:
    clsTreeEx() = default;
    clsTreeEx(const clsTreeEx&) = delete;
    clsTreeEx& operator=(const clsTreeEx&) = delete;

    ui::TreeView* Tree() const { return tree_.get(); }
    // Keeps the reference; the object table is not touched.
    void Tree(ui::TreeView* tree) { tree_ = tree; }

    // Copies the tree into backup (a second, empty tree control of the same
    // window) and puts the copy in the tree's place.
    void BackUpTree(ui::TreeView& backup);
    // Carries expansion, selection and scroll position from the backup to the
    // rebuilt tree, puts the tree back in its place and empties the backup.
    void RestoreTree(ui::TreeView& backup);

    // Changes made where the nodes stand (no copy): between the two calls the
    // caller adds, moves, renames and removes nodes through the wrapper. The
    // end gives back the selection and scroll position of the start; a node
    // added for an object whose node was removed in between takes that node's
    // expansion. A backup taken in between (a rebuild) ends it: the restore
    // stands, and the end restores when the rebuild failed before it.
    void BeginInPlaceUpdate();
    void EndInPlaceUpdate();

    // A rebuild where the tree stands (no copy, nothing in its place): KeepState
    // remembers what RestoreTree carries from a backup (the expansion of each
    // object's node, else of each key, the selection, the scroll position);
    // after ClearNodes and the new nodes RestoreState gives it back the same way.
    void KeepState();
    void RestoreState();

    // Image number (from 1; 0 none) an item shows, by native item handle.
    int32_t GetNodeImage(int64_t nodeHandle) const;
    // Sets the image an item shows; its selected image is not changed.
    void SetNodeImage(int64_t nodeHandle, int32_t image);
    // The native item handle of a node, found by its position in the hierarchy.
    int64_t GetNodeHandle(const ui::Node& node) const;

    // Adds a node (relative: a node, an index or a key; Empty for none) and binds
    // the object when one is given.
    ui::Node& AddNode(const rt::Variant& relative = {}, std::optional<int> relationship = {},
                      rt::ObjectPtr object = nullptr, const std::string& text = {},
                      const rt::Variant& image = {}, const rt::Variant& selectedImage = {});
    ui::Node& AddNode(ui::Node& relative, int relationship, rt::ObjectPtr object = nullptr,
                      const std::string& text = {}, const rt::Variant& image = {},
                      const rt::Variant& selectedImage = {});
    // Adds a node at a 1-based position among the parent's children.
    ui::Node& AddNodeChild(ui::Node& parent, int32_t position, rt::ObjectPtr object = nullptr,
                           const std::string& text = {}, const rt::Variant& image = {},
                           const rt::Variant& selectedImage = {});
    void RemoveNodeChild(ui::Node& parent, int32_t position);
    // The child at a 1-based position; nullptr when the parent has no children.
    ui::Node* GetNodeChild(ui::Node& parent, int32_t position) const;
    // Unbinds the node and its subtree, then removes them.
    void RemoveNode(ui::Node& node);

    rt::ObjectPtr GetObject(const ui::Node& node) const;
    // Binds, rebinds (the key stays) or, with nullptr, unbinds.
    void SetObject(ui::Node& node, rt::ObjectPtr object);
    // The node bound to this very object; nullptr for none or an empty reference.
    ui::Node* GetNode(const rt::ObjectPtr& object) const;
    // The first child of parent bound to this very object; nullptr for none.
    ui::Node* GetChildNode(const ui::Node& parent, const rt::ObjectPtr& object) const;

    void MoveNode(ui::Node& node, ui::Node* newParent);
    void RenameNode(ui::Node& node, const std::string& text);
    rt::ObjectPtr SelectedObject() const;
    // Removes every node, discards the object table.
    void ClearNodes();
    // Which node to select once this one is deleted: its next sibling, else its
    // previous sibling, else its parent; nullptr for a lone top-level node.
    ui::Node* SelectedAfterDelete(const ui::Node& node) const;
    // Removes the selected node (nothing when none is) and selects the one
    // SelectedAfterDelete names, scrolled into view.
    void RemoveSelectedNode();

    // State kept between a backup and its restore (for tests and callers that check).
    const std::string& ExpandedKeys() const { return expandedKeys_; }
    int32_t SelectedIndex() const { return selectedIndex_; }
    const BindingTable& Table() const { return table_; }

  private:
    ui::TreeView& T() const { return *tree_; }
    ui::Node& Own(ui::Node& node) const;
    void CopyTreeToBackUp();
    void RestoreTreeFromBackUp();
    static void CopyScrollPosition(ui::TreeView& from, ui::TreeView& to);
    void UnbindSubtree(ui::Node& node);

    // What a backup remembers of each node of the wrapped tree.
    struct BackedUpNode {
        rt::ObjectPtr object;  // the bound object, or nullptr
        int32_t index = 0;     // collection index in the wrapped tree
        bool expanded = false;
    };

    ui::Ref<ui::TreeView> tree_;
    ui::Ref<ui::TreeView> backup_;
    BindingTable table_;
    std::string expandedKeys_;
    int32_t selectedIndex_ = 0;
    std::map<std::string, BackedUpNode> backedUp_;  // by the node's key
    rt::ObjectPtr selectedObject_;

    // An update in place: the selection and scroll position of its start, the
    // nodes added and the expansion of the objects whose nodes went.
    struct InPlace {
        std::shared_ptr<ui::Node> selected;
        rt::ObjectPtr selectedObject;
        int32_t selectedIndex = 1;
        int32_t topIndex = 0;
        std::vector<std::shared_ptr<ui::Node>> added;
        std::unordered_map<const rt::Object*, std::pair<rt::ObjectPtr, bool>> removedExpanded;
    };
    std::unique_ptr<InPlace> inPlace_;
    bool backedUpNow_ = false;  // a backup waits for its restore

    // What KeepState remembers.
    struct Kept {
        struct Entry {
            rt::ObjectPtr object;
            int32_t keyIndex = 0;  // the node's entry: the lowest key as text counts
            bool expanded = false;
        };
        std::unordered_map<const rt::Object*, Entry> byObject;
        std::set<std::string> expandedKeys;
        rt::ObjectPtr selectedObject;
        int32_t selectedIndex = 1;
        int32_t topIndex = 0;
    };
    std::unique_ptr<Kept> kept_;
};

// What the windows ask of a tree's nodes.
namespace core {

// The node's tag as text; empty when it holds none.
std::string TagOf(const ui::Node& node);
// The node shows the image of that index.
bool ShowsImage(const ui::Node& node, int32_t image);
// The node becomes its tree's selection and is scrolled into view.
void SelectAndShow(ui::Node& node);

}  // namespace core
