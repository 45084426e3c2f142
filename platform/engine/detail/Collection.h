// What every engine collection answers the same way: its members as client
// objects (one per server object), Count, Item(1..Count) with error 9 outside,
// Items for enumeration, Contains; and the id lists that memberships are kept in.
#pragma once

#include <functional>
#include <set>
#include <unordered_set>
#include <vector>

#include "engine/detail/Fields.h"
#include "engine/detail/Session.h"

namespace vrdeng50::detail {

class Members {
  public:
    // The children of a kind below parent (0: top level) in their order, less
    // the client-side removals in hidden and those keep (when given) leaves out.
    // Without either, Count and Item read the server's index directly.
    static Members Children(Session& s, int64_t parent, Kind kind,
                            const std::vector<int64_t>* hidden = nullptr,
                            std::function<bool(const Entity&)> keep = {});
    // The objects whose ids owner lists in a field (a database's sources, a user's databases).
    static Members Listed(Session& s, const EntityPtr& owner, const IdsField& field);

    int32_t Count() const;
    EntityPtr At(int32_t index) const;  // 1-based; error 9 outside
    std::vector<EntityPtr> Entities() const;
    bool Holds(const EntityPtr& e) const;

    template <class T>
    std::vector<Ptr<T>> Items() const {
        std::vector<Ptr<T>> out;
        for (auto& e : Entities()) out.push_back(s_.Obj<T>(e));
        return out;
    }
    template <class T>
    Ptr<T> Item(int32_t index) const {
        return s_.Obj<T>(At(index));
    }
    template <class T>
    bool Contains(const Ptr<T>& x) const {
        return x && x->session().get() == &s_ && Holds(x->entity());
    }

  private:
    explicit Members(Session& s) : s_(s) {}
    bool Plain() const { return !listed_ && !keep_ && (!hidden_ || hidden_->empty()); }
    bool Shown(const Entity& e) const;

    Session& s_;
    int64_t parent_ = 0;
    Kind kind_;
    const std::vector<int64_t>* hidden_ = nullptr;
    std::function<bool(const Entity&)> keep_;
    bool listed_ = false;
    std::vector<int64_t> ids_;  // of a listed collection
};

// Membership of one owner's list field in constant time: the ids are read once
// and read again only after the server changed (its generation moved on).
class ListedIndex {
  public:
    bool Holds(Session& s, const EntityPtr& owner, const IdsField& field, const EntityPtr& member);

  private:
    const void* server_ = nullptr;
    uint64_t generation_ = 0;
    std::unordered_set<int64_t> ids_;
};

// Whether the owner's list field holds the id (in constant time for a list read from the store).
bool ListHolds(const Entity& owner, const IdsField& field, int64_t id);

// One change: the id joins the owner's list field (when not there yet) or leaves it.
void AddListed(Session& s, const EntityPtr& owner, const IdsField& field, int64_t id);
void RemoveListed(Session& s, const EntityPtr& owner, const IdsField& field, int64_t id);
// Inside a change: takes out of the owner's list field the ids drop answers True for.
void DropListed(Change& c, const EntityPtr& owner, const IdsField& field,
                const std::function<bool(int64_t)>& drop);
// The same for the ids given (without going through the list when it is one read from the store).
void DropListed(Change& c, const EntityPtr& owner, const IdsField& field, const std::set<int64_t>& ids);

}  // namespace vrdeng50::detail
