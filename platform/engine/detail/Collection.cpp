/*
 * Gives collection objects one view of a set of entities, and reads and edits the id lists stored
 * in entity fields. A Members is built either by Children, which asks the server again at each
 * call, or by Listed, which fixes the ids when built; Count, At, Entities and Holds then answer
 * for both. A field's ids come either from a list cell, which can be asked for one id directly, or
 * from Get, which has to be walked, so the list functions handle both forms. Edits go through a
 * Change inside Apply.
 */
#include "engine/detail/Collection.h"

#include <algorithm>

namespace vrdeng50::detail {

// Only the pointer to the hidden ids is kept, so that vector must outlive the Members, and later
// changes to it show. Null hides nothing, and an empty keep lets every child through.
Members Members::Children(Session& s, int64_t parent, Kind kind, const std::vector<int64_t>* hidden,
                          std::function<bool(const Entity&)> keep) {
    Members m(s);
    m.parent_ = parent;
    m.kind_ = kind;
    m.hidden_ = hidden;
    m.keep_ = std::move(keep);
    return m;
}

Members Members::Listed(Session& s, const EntityPtr& owner, const IdsField& field) {
    Members m(s);
    m.listed_ = true;
    // Ids of removed entities are left out here, so positions have no gaps. A field with 4, 7, 9
    // whose 7 is gone gives 4, 9: Count is 2 and At(2) is 9.
    auto keep = [&](int64_t id) {
        auto e = s.server().Get(id);
        if (e && e->exists) m.ids_.push_back(e->id);
    };
    const Cell* c = owner->data.find(field.id());
    if (c && c->list()) {
        m.ids_.reserve(c->list()->size());
        c->list()->each(keep);
        return m;
    }
    for (int64_t id : owner->data.Get(field)) keep(id);
    return m;
}

bool Members::Shown(const Entity& e) const {
    if (hidden_ && std::find(hidden_->begin(), hidden_->end(), e.id) != hidden_->end()) return false;
    // An empty std::function throws when called, so its presence is tested first.
    return !keep_ || keep_(e);
}

std::vector<EntityPtr> Members::Entities() const {
    std::vector<EntityPtr> out;
    if (listed_) {
        for (int64_t id : ids_) out.push_back(s_.server().Get(id));
        return out;
    }
    out = s_.server().Children(parent_, kind_);
    if (!Plain())
        out.erase(std::remove_if(out.begin(), out.end(), [&](const EntityPtr& e) { return !Shown(*e); }),
                  out.end());
    return out;
}

int32_t Members::Count() const {
    if (listed_) return static_cast<int32_t>(ids_.size());
    if (Plain()) return static_cast<int32_t>(s_.server().ChildCount(parent_, kind_));
    // Without a filter the server's count can be corrected and no list is built. hidden_ is
    // dereferenced untested, which relies on Plain() being true when neither hidden_ nor keep_ is
    // set. With 5 children and hidden ids 3, 3, 8, where 8 has another parent, the result is 4.
    if (!keep_) {
        // The children less the client-side removals among them, each once.
        auto count = static_cast<int32_t>(s_.server().ChildCount(parent_, kind_));
        std::unordered_set<int64_t> seen;
        for (int64_t id : *hidden_) {
            auto e = s_.server().Get(id);
            if (e && e->exists && e->parent == parent_ && e->kind == kind_ && seen.insert(id).second) --count;
        }
        return count;
    }
    // A filter has to see each entity, so the list is built just to be counted.
    return static_cast<int32_t>(Entities().size());
}

EntityPtr Members::At(int32_t index) const {
    EntityPtr e;
    // Keeps 0 and negative numbers from the cast below, which would turn index 0 into a huge
    // size_t.
    if (index >= 1) {
        if (listed_) {
            if (index <= static_cast<int32_t>(ids_.size())) e = s_.server().Get(ids_[index - 1]);
        } else if (Plain()) {
            e = s_.server().Child(parent_, kind_, static_cast<size_t>(index - 1));
        } else {
            auto all = Entities();
            if (index <= static_cast<int32_t>(all.size())) e = all[index - 1];
        }
    }
    // Each way of missing, be it an index below 1, one past the end or no child from the server,
    // leaves e null and ends here.
    if (!e) rt::Raise(rt::errc::SubscriptOutOfRange, "VRDENG50");
    return e;
}

// Tests the entity itself instead of searching Entities(), so the conditions must match those by
// which the other methods select.
bool Members::Holds(const EntityPtr& e) const {
    if (!e || !e->exists) return false;
    if (listed_) return std::find(ids_.begin(), ids_.end(), e->id) != ids_.end();
    return e->parent == parent_ && e->kind == kind_ && Shown(*e);
}

// Spares walking a plain field at each question by keeping its ids in a set until the server's
// generation changes. Neither owner nor field is compared, so one ListedIndex must serve a single
// field of a single owner.
bool ListedIndex::Holds(Session& s, const EntityPtr& owner, const IdsField& field, const EntityPtr& member) {
    if (!member || !member->exists) return false;
    if (const Cell* c = owner->data.find(field.id()); c && c->list()) return c->list()->contains(member->id);
    const Server& server = s.server();
    if (server_ != &server || generation_ != server.generation()) {
        ids_.clear();
        for (int64_t id : owner->data.Get(field)) ids_.insert(id);
        server_ = &server;
        generation_ = server.generation();
    }
    return ids_.count(member->id) > 0;
}

// Opens an Apply for a single edit; code already inside one calls AddToList on its Change, as
// clsUser::ApplyChanges does.
void AddListed(Session& s, const EntityPtr& owner, const IdsField& field, int64_t id) {
    s.server().Apply([&](Change& c) { c.AddToList(owner, field.id(), id); });
}

void DropListed(Change& c, const EntityPtr& owner, const IdsField& field,
                const std::function<bool(int64_t)>& drop) {
    const FieldId f = field.id();
    // Ids are gathered first and removed after the walk, because removing would alter the list
    // being walked. From 2, 5, 8 with a drop that takes even ids, 2 and 8 are gathered and 5
    // stays.
    std::vector<int64_t> dropped;
    const Cell* cell = owner->data.find(f);
    if (!cell) return;
    if (cell->list()) {
        cell->list()->each([&](int64_t id) {
            if (drop(id)) dropped.push_back(id);
        });
    } else {
        for (int64_t id : owner->data.Get(field))
            if (drop(id)) dropped.push_back(id);
    }
    for (int64_t id : dropped) c.RemoveFromList(owner, f, id);
}

void DropListed(Change& c, const EntityPtr& owner, const IdsField& field, const std::set<int64_t>& ids) {
    const Cell* cell = owner->data.find(field.id());
    if (cell && cell->list()) {
        const FieldId f = field.id();
        // Goes through the ids to drop and not the list: two ids against a list of 10,000 take two
        // lookups.
        for (int64_t id : ids)
            if (cell->list()->contains(id)) c.RemoveFromList(owner, f, id);
        return;
    }
    DropListed(c, owner, field, [&](int64_t id) { return ids.count(id) > 0; });
}

// Looks only at the stored ids, so the id of a removed entity still counts as held, unlike in
// Members::Holds. An unset field holds nothing.
bool ListHolds(const Entity& owner, const IdsField& field, int64_t id) {
    const Cell* cell = owner.data.find(field.id());
    if (!cell) return false;
    if (cell->list()) return cell->list()->contains(id);
    for (int64_t v : owner.data.Get(field))
        if (v == id) return true;
    return false;
}

void RemoveListed(Session& s, const EntityPtr& owner, const IdsField& field, int64_t id) {
    s.server().Apply([&](Change& c) { c.RemoveFromList(owner, field.id(), id); });
}

}  // namespace vrdeng50::detail
