/*
 * Holds node and object pairs in insertion order; position lookups share one range check, and
 * adding or removing a pair sets a flag that only TearDown clears.
 */
#include "core/clsNodeObjects.h"

#include "rt/Error.h"

const clsNodeObjects::Pair& clsNodeObjects::At(int32_t position) const {
    if (position < 0 || position >= Count()) rt::Raise(rt::errc::SubscriptOutOfRange, "clsNodeObjects");
    return pairs_[static_cast<size_t>(position)];
}

// Requires a pair that has a node, so ask HasNode first; the range check in At does not cover a
// null node.
ui::Node& clsNodeObjects::Node(int32_t position) const { return *At(position).node; }

rt::ObjectPtr clsNodeObjects::Object(int32_t position) const { return At(position).object; }

void clsNodeObjects::Add(ui::Node& node, rt::ObjectPtr object) {
    pairs_.push_back(Pair{std::static_pointer_cast<ui::Node>(node.shared_from_this()), std::move(object)});
    changed_ = true;
}

void clsNodeObjects::Add(rt::ObjectPtr object) {
    pairs_.push_back(Pair{nullptr, std::move(object)});
    changed_ = true;
}

void clsNodeObjects::Remove(const ui::Node& node) {
    const std::string& key = node.Key.Raw();
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
        if (!it->node || it->node->Key.Raw() != key) continue;
        pairs_.erase(it);
        changed_ = true;
        // Leaves at once because erase has invalidated the iterator.
        return;
    }
}

void clsNodeObjects::TearDown() {
    pairs_.clear();
    changed_ = false;
}
