// clsNodeObjects: an ordered list of (tree node, object) pairs with a changed
// flag, for dialogs that collect dragged items before applying them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rt/Variant.h"
#include "ui/TreeView.h"

class clsNodeObjects {
  public:
    // The node and the object of the pair at a position from 0; 9 outside the pairs.
    ui::Node& Node(int32_t position) const;
    rt::ObjectPtr Object(int32_t position) const;
    bool Changed() const { return changed_; }
    int32_t Count() const { return static_cast<int32_t>(pairs_.size()); }
    void Add(ui::Node& node, rt::ObjectPtr object);
    // A pair without a node.
    void Add(rt::ObjectPtr object);
    bool HasNode(int32_t position) const { return At(position).node != nullptr; }
    // Removes the first pair whose node has the same key; nothing when none has.
    void Remove(const ui::Node& node);
    void TearDown();

  private:
    struct Pair {
        std::shared_ptr<ui::Node> node;
        rt::ObjectPtr object;
    };
    const Pair& At(int32_t position) const;
    std::vector<Pair> pairs_;
    bool changed_ = false;
};
