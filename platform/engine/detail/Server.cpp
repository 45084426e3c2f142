/*
 * Keeps the objects of a store in memory, indexed by id, kind, parent and some names, and carries
 * changes between the two. An edit goes through a Change, which keeps each object's state from
 * before its first touch. Write runs it in a store transaction, where Flush writes the result, and
 * Restore puts memory back on failure. ApplyHeld edits memory alone and keeps the Change under a
 * root id until SaveHeld writes it or DropHeld undoes it. Commits of other connections arrive
 * through TakeUp, which defers those that concern objects a held change has edited.
 */
#include "engine/detail/Server.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "engine/Base.h"
#include "engine/detail/Fields.h"
#include "rt/ScopedFlag.h"

namespace vrdeng50::detail {

namespace {

// While set, Write ends the process with code 86 after the flush and before the commit, so the
// statements have run but were not committed.
bool gCrashInNextTransaction = false;

// Children stand by kind, then seq, then id.
bool KidBefore(const Entity* a, const Entity* b) {
    // The kind comes first so that KindRange can cut out one kind by binary search. The id settles
    // equal sequence numbers, which gives each entity one definite place.
    if (a->kind.id() != b->kind.id()) return a->kind.id() < b->kind.id();
    if (a->seq != b->seq) return a->seq < b->seq;
    return a->id < b->id;
}

bool ById(const Entity* a, const Entity* b) { return a->id < b->id; }

// An entity that sorts after the last one is appended without a search. The list must already be
// in the order of less.
void InsertSorted(std::vector<Entity*>& v, Entity* e, bool (*less)(const Entity*, const Entity*)) {
    if (v.empty() || less(v.back(), e))
        v.push_back(e);
    else
        v.insert(std::lower_bound(v.begin(), v.end(), e, less), e);
}

// The search relies on the fields the order uses, so an entity must leave its list before its
// parent, kind or seq changes.
void EraseSorted(std::vector<Entity*>& v, Entity* e, bool (*less)(const Entity*, const Entity*)) {
    auto it = std::lower_bound(v.begin(), v.end(), e, less);
    if (it == v.end() || *it != e)
        it = std::find(v.begin(), v.end(), e);  // not at its place: look everywhere
    if (it != v.end()) v.erase(it);
}

// The children of one kind within a list of children.
std::pair<std::vector<Entity*>::const_iterator, std::vector<Entity*>::const_iterator> KindRange(
    const std::vector<Entity*>& kids, Kind kind) {
    // When the kind is absent, both ends are the same iterator, so callers get an empty range and
    // need no special case.
    auto lo = std::lower_bound(kids.begin(), kids.end(), kind.id(),
                               [](const Entity* e, uint8_t k) { return e->kind.id() < k; });
    auto hi = std::upper_bound(lo, kids.end(), kind.id(),
                               [](uint8_t k, const Entity* e) { return k < e->kind.id(); });
    return {lo, hi};
}

// The hash of a text, case aside or not.
size_t KeyHash(std::string_view s, bool nocase) {
    // Texts that SameKey holds equal must hash alike, so both fold letters by tolower, byte by
    // byte. Different texts may share a hash, which is why Find compares the text afterwards.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= nocase ? static_cast<unsigned char>(std::tolower(c)) : c;
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

bool SameKey(std::string_view a, std::string_view b, bool nocase) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter because tolower is undefined for negative values, which a plain char
        // above 127 can have.
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (nocase ? std::tolower(x) != std::tolower(y) : x != y) return false;
    }
    return true;
}

// The n of a machine id "12.1.<n>", or -1.
int32_t AgentNumber(const Props& data) {
    const Cell* c = data.find(agent::Id.id());
    if (!c || c->type() != Cell::Text) return -1;
    std::string_view id = c->text();
    // The size limit leaves at most nine digits, so the number fits an int32_t. "12.1.42" gives
    // 42; "12.1." and "12.1.4x" give -1.
    if (id.substr(0, 5) != "12.1." || id.size() == 5 || id.size() > 14) return -1;
    int64_t n = 0;
    for (char ch : id.substr(5)) {
        if (ch < '0' || ch > '9') return -1;
        n = n * 10 + (ch - '0');
    }
    return n > INT32_MAX ? -1 : static_cast<int32_t>(n);
}

// A list of ids as the store's reads and json::dump write it: "[]", "[4,17,9]".
bool IsIdListText(std::string_view t) {
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    if (t.size() == 2) return true;
    // The flag lets a comma or the closing bracket stand only after a digit, which refuses "[,4]",
    // "[4,,5]" and "[4,]". Spaces and minus signs are refused too, so EditIdListText can work on
    // bare characters.
    bool digit = false;  // the last character was a digit
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digit = true;
        else if (t[i] == ',' && digit)
            digit = false;
        else
            return false;
    }
    return digit;
}

// Adds the id at the end of such a list (when it is not there) or takes it out,
// in the text: a list of thousands of ids is not parsed for one of them.
void EditIdListText(std::string& t, int64_t id, bool add) {
    const std::string token = std::to_string(id);
    size_t at = std::string::npos;
    // A hit may lie inside a longer number, so the characters on both sides decide. For id 7 in
    // "[17,7]" the hit at 2 follows a '1' and is passed over; the one at 4 stands between ',' and
    // ']' and counts.
    for (size_t p = t.find(token); p != std::string::npos; p = t.find(token, p + 1)) {
        const char before = t[p - 1], after = t[p + token.size()];  // inside the brackets
        if ((before == '[' || before == ',') && (after == ',' || after == ']')) {
            at = p;
            break;
        }
    }
    if (add) {
        if (at == std::string::npos) t.insert(t.size() - 1, t.size() > 2 ? "," + token : token);
        return;
    }
    if (at == std::string::npos) return;
    // One comma goes with the id. From "[4,17,9]", taking out 17 removes "17," and leaves "[4,9]";
    // taking out 9 removes ",9" and leaves "[4,17]". A sole id leaves "[]".
    if (t[at + token.size()] == ',')
        t.erase(at, token.size() + 1);
    else if (t[at - 1] == ',')
        t.erase(at - 1, token.size() + 1);
    else
        t.erase(at, token.size());
}

}  // namespace

// ---------------------------------------------------------------- Change

Entity& Change::Touch(const EntityPtr& e) {
    // Must run before the object is altered, as the state is copied here and later touches keep
    // the first copy. Objects this change created need no copy, since undoing it takes them away
    // altogether.
    if (!e->exists) RaiseEngine(code::ObjectRemoved, {NameText(e->data)});
    if (!Created(e->id) && !before_.count(e->id)) before_.emplace(e->id, std::make_pair(e, e->state()));
    return *e;
}

EntityPtr Change::Create(Kind kind, int64_t parent, const json& data) {
    return Create(kind, parent, Props::FromJson(data));
}

EntityPtr Change::Create(Kind kind, int64_t parent, Props data) {
    // A parent of 0 means none. The check comes before NewId, so a refused creation takes no id.
    if (parent && !s_.Get(parent)) RaiseEngine(code::ObjectRemoved, {s_.GoneName(parent)});
    auto e = std::make_shared<Entity>();
    e->id = s_.store_->NewId(kind);
    e->kind = kind;
    e->parent = parent;
    e->seq = s_.NextSeq(parent, kind);
    e->data = std::move(data);
    // Register enters the name keys under this data. The copy lets Flush and Restore find those
    // keys after the object has been edited.
    createdData_.emplace(e->id, e->data);
    created_.push_back(e);
    // Registered at once, so that Get, Children and Find show the new object to the rest of the
    // change before anything is written.
    s_.Register(e);
    return e;
}

void Change::Remove(const EntityPtr& e) {
    if (!e->exists) return;
    auto it = s_.kids_.find(e->id);
    if (it != s_.kids_.end()) {
        // The children are copied first because each removal alters their parent's list in kids_
        // and the last one erases it. Children also come before their parent in removed_, and so
        // in the deletes of Flush.
        std::vector<EntityPtr> below;
        for (Entity* x : it->second) below.push_back(s_.Get(x->id));
        for (auto& x : below)
            if (x) Remove(x);
    }
    Touch(e);
    auto b = before_.find(e->id);
    auto made = createdData_.find(e->id);
    // The name keys follow the data only in Flush, so they may still stand under the data from
    // before the first touch or from the creation. Unregister is given that data as well, or an
    // entry would keep pointing to the removed object.
    s_.Unregister(e.get(), b != before_.end()           ? &b->second.second.data
                           : made != createdData_.end() ? &made->second
                                                        : nullptr);
    e->exists = false;
    removed_.push_back(e);
}

// Refuses the edit when the object has moved on since the caller read it: loaded 3 against a
// version of 4 raises ObjectChanged, and an object that is gone raises ObjectRemoved. An empty
// name is replaced by the one ConflictName finds.
Entity& Change::TouchLoaded(const EntityPtr& e, uint32_t loaded, const std::string& name) {
    if (!e->exists || e->version != loaded)
        RaiseEngine(e->exists ? code::ObjectChanged : code::ObjectRemoved,
                    {name.empty() ? s_.ConflictName(*e, e->data) : name});
    return Touch(e);
}

// Only the object itself is checked against the loaded version; its children are removed with it
// whatever their versions are.
void Change::RemoveLoaded(const EntityPtr& e, uint32_t loaded, const std::string& name) {
    TouchLoaded(e, loaded, name);
    Remove(e);
}

void Change::SetSeq(const EntityPtr& e, int64_t seq) {
    Touch(e);
    // The entity leaves the list under its old seq and enters it under the new one. Changing seq
    // first would break the order the search relies on.
    auto& kids = s_.KidsOf(e->parent);
    EraseSorted(kids, e.get(), KidBefore);
    e->seq = seq;
    InsertSorted(kids, e.get(), KidBefore);
}

void Change::MoveTo(const EntityPtr& e, int pos, const std::function<bool(const Entity&)>& sameList) {
    auto sibs = s_.Children(e->parent, e->kind);
    if (sameList) {
        sibs.erase(
            std::remove_if(sibs.begin(), sibs.end(), [&](const EntityPtr& x) { return !sameList(*x); }),
            sibs.end());
    }
    sibs.erase(std::remove(sibs.begin(), sibs.end(), e), sibs.end());
    // Positions count from 1 among the siblings that sameList accepts, and the moved entity is
    // already out of sibs. With two others left, 0 becomes 1 and 9 becomes 3, the end of the list.
    pos = std::clamp(pos, 1, static_cast<int>(sibs.size()) + 1);
    sibs.insert(sibs.begin() + (pos - 1), e);
    // Keep the sequence numbers the list had, reassigned in the new order.
    std::vector<int64_t> seqs;
    // Siblings with the numbers 1, 2 and 5, the last moved to position 1, take 1, 2 and 5 again in
    // their new order. The loop below parts equal numbers: 3, 3, 4 becomes 3, 4, 5.
    for (auto& x : sibs) seqs.push_back(x->seq);
    std::sort(seqs.begin(), seqs.end());
    for (size_t i = 1; i < seqs.size(); ++i)
        if (seqs[i] <= seqs[i - 1]) seqs[i] = seqs[i - 1] + 1;
    // Only siblings whose number differs are touched, so the others are neither recorded nor
    // written.
    for (size_t i = 0; i < sibs.size(); ++i)
        if (sibs[i]->seq != seqs[i]) SetSeq(sibs[i], seqs[i]);
}

void Change::SetParent(const EntityPtr& e, int64_t parent) {
    if (parent && !s_.Get(parent)) RaiseEngine(code::ObjectRemoved, {s_.GoneName(parent)});
    Touch(e);
    // The object goes behind the last of its kind under the new parent. The erase below must still
    // see the old parent and seq, so both are assigned after it.
    int64_t seq = s_.NextSeq(parent, e->kind);
    EraseSorted(s_.KidsOf(e->parent), e.get(), KidBefore);
    e->parent = parent;
    e->seq = seq;
    InsertSorted(s_.KidsOf(parent), e.get(), KidBefore);
}

namespace {
json ValueOf(const Props& p, FieldId f) {
    const Cell* c = p.find(f);
    return c ? c->ToJson() : json();
}
}  // namespace

Change::~Change() {
    // Each list was held once by AddToList or RemoveFromList, however many edits it took, so one
    // release each is right.
    for (IdList* l : held_) l->Release();
}

IdList* Change::ListToEdit(const EntityPtr& owner, FieldId field, bool& byRow) {
    Entity& e = Touch(owner);
    byRow = false;
    IdList* list = e.data.EditList(field);
    if (list && !Created(e.id)) {
        // When the object still uses the very list its earlier state refers to, copying the state
        // did not copy the list. Such edits are noted one by one, for Flush to write and Restore
        // to take back. Touch has just recorded the state, so at() finds it.
        const Cell* was = before_.at(e.id).second.data.find(field);
        byRow = was && was->list() == list;
    }
    if (list) return list;
    // A list given as JSON becomes a list of ids of its own, written whole once.
    json value = ValueOf(e.data, field);
    if (value.is_null()) value = json::array();
    if (!value.is_array()) return nullptr;
    std::vector<int64_t> ids;
    for (auto& v : value) {
        // One entry that is no integer makes the whole value unfit for an id list. The null result
        // sends the callers to their JSON branch, and the value stays as it is.
        if (!v.is_number_integer() && !v.is_number_unsigned()) return nullptr;
        ids.push_back(v.get<int64_t>());
    }
    IdList fresh;
    for (int64_t id : ids) fresh.push_back(id);
    e.data.SetList(field, std::move(fresh));
    return e.data.EditList(field);
}

bool Change::AddToList(const EntityPtr& owner, FieldId field, int64_t id) {
    // Looking in a JSON value before ListToEdit touches the owner means that adding an id already
    // there changes nothing and records nothing.
    if (const Cell* cell = owner->data.find(field); cell && !cell->list()) {
        json value = cell->ToJson();
        if (value.is_array() && std::find(value.begin(), value.end(), json(id)) != value.end()) return false;
    }
    bool byRow = false;
    IdList* list = ListToEdit(owner, field, byRow);
    // Here the value is no array of integers. An array keeps its entries and gains the id; any
    // other value is replaced by a list of this one id.
    if (!list) {
        json value = ValueOf(owner->data, field);
        if (!value.is_array()) value = json::array();
        if (std::find(value.begin(), value.end(), json(id)) != value.end()) return false;
        value.push_back(id);
        owner->data.set(field, value);
        return true;
    }
    if (byRow && std::find(held_.begin(), held_.end(), list) == held_.end()) {
        list->Hold();
        held_.push_back(list);
    }
    if (!list->push_back(id)) return false;
    if (byRow) edits_.push_back({owner, field, id, true, 0});
    return true;
}

bool Change::RemoveFromList(const EntityPtr& owner, FieldId field, int64_t id) {
    if (!owner->data.find(field)) return false;
    bool byRow = false;
    IdList* list = ListToEdit(owner, field, byRow);
    if (!list) {
        json value = ValueOf(owner->data, field);
        if (!value.is_array()) return false;
        json kept = json::array();
        for (auto& v : value)
            if (v != json(id)) kept.push_back(v);
        if (kept.size() == value.size()) return false;
        owner->data.set(field, kept);
        return true;
    }
    if (byRow && std::find(held_.begin(), held_.end(), list) == held_.end()) {
        list->Hold();
        held_.push_back(list);
    }
    // The place is kept with the edit so that Restore can put the id back where it stood and not
    // at the end.
    size_t place = list->erase(id);
    if (place == IdList::npos) return false;
    if (byRow) edits_.push_back({owner, field, id, false, place});
    return true;
}

namespace {
// Only the first call for a key records anything, so Restore returns to the value before the
// change and not to one in between. An empty optional means the key did not exist.
void Remember(std::map<std::string, std::optional<std::string>>& before,
              const std::map<std::string, std::string>& now, const std::string& key) {
    if (before.count(key)) return;
    auto it = now.find(key);
    before[key] = it == now.end() ? std::nullopt : std::optional<std::string>(it->second);
}
}  // namespace

void Change::SetSetting(const std::string& key, const std::string& value) {
    // The refusal comes before Remember and the assignments, so an undeclared key leaves no trace
    // in memory.
    if (!IsSetting(key)) throw FieldError("the setting '" + key + "' is not declared");
    Remember(settingsBefore_, s_.settings_, key);
    s_.settings_[key] = value;
    settings_[key] = value;
}

void Change::SetCredential(const std::string& user, const std::string& hash) {
    Remember(credentialsBefore_, s_.credentials_, user);
    s_.credentials_[user] = hash;
    credentials_[user] = hash;
}

void Change::RemoveCredential(const std::string& user) {
    Remember(credentialsBefore_, s_.credentials_, user);
    s_.credentials_.erase(user);
    // The empty optional tells Flush to delete the credential; a value tells it to put one.
    credentials_[user] = std::nullopt;
}

void Change::SetMeta(const std::string& key, const std::string& value) {
    Remember(metaBefore_, s_.meta_, key);
    s_.meta_[key] = value;
    meta_[key] = value;
}

// ---------------------------------------------------------------- Server: indexes

void Server::ClearIndexes() {
    byId_.clear();
    for (auto& k : kinds_) k.clear();
    kids_.clear();
    maxAgentNumber_ = 0;
    maxAgentStale_ = false;
    // Find uses these tables and walks all objects of the kind for any other field. A table for a
    // further kind also needs that kind in the test of ReKey and in the loop of ReloadLocked that
    // adds the keys.
    lookups_.clear();
    lookups_.push_back({Kind::Group, group::Name.id(), true, {}});
    lookups_.push_back({Kind::Agent, agent::Name.id(), true, {}});
    lookups_.push_back({Kind::Agent, agent::Id.id(), false, {}});
    lookups_.push_back({Kind::User, user::Name.id(), true, {}});
}

void Server::AddKeys(Entity* e) {
    for (auto& l : lookups_) {
        if (l.kind != e->kind) continue;
        const Cell* c = e->data.find(l.field);
        if (c && c->type() == Cell::Text) l.map.emplace(KeyHash(c->text(), l.nocase), e);
    }
    if (e->kind == Kind::Agent) {
        int32_t n = AgentNumber(e->data);
        // Every other number is at most the one known: this one, when higher, is the highest.
        if (n >= 0 && n >= maxAgentNumber_) {
            maxAgentNumber_ = n;
            maxAgentStale_ = false;
        }
    }
}

// The data must be what the keys were made from, which during a change may differ from the
// entity's present data. Keys that are not there are passed over, so dropping them twice does no
// harm.
void Server::DropKeys(Entity* e, const Props& data) {
    for (auto& l : lookups_) {
        if (l.kind != e->kind) continue;
        const Cell* c = data.find(l.field);
        if (!c || c->type() != Cell::Text) continue;
        auto [lo, hi] = l.map.equal_range(KeyHash(c->text(), l.nocase));
        // Several objects can stand under one hash, so the entry is told by its pointer, and only
        // that one goes.
        for (auto it = lo; it != hi; ++it)
            if (it->second == e) {
                l.map.erase(it);
                break;
            }
    }
    if (e->kind == Kind::Agent) {
        int32_t n = AgentNumber(data);
        // The next highest number is not known here. The mark makes MaxAgentNumber count again
        // when it is next asked, which spares a walk per removal.
        if (n >= 0 && n == maxAgentNumber_) maxAgentStale_ = true;
    }
}

// Indexed is the data the present keys were made from. Kinds without a lookup table return at
// once.
void Server::ReKey(Entity* e, const Props& indexed) {
    if (e->kind != Kind::Group && e->kind != Kind::Agent && e->kind != Kind::User) return;
    DropKeys(e, indexed);
    AddKeys(e);
}

void Server::Register(const EntityPtr& e) {
    // The id is the position in byId_, so a negative one has no slot. An id of 1000 needs 1001
    // slots, hence the resize to id + 1.
    if (e->id < 0) RaiseEngine(code::StoreError, {"object id " + std::to_string(e->id)});
    auto id = static_cast<size_t>(e->id);
    if (byId_.size() <= id) byId_.resize(id + 1);  // the capacity grows geometrically
    byId_[id] = e;
    InsertSorted(kinds_[e->kind.id()], e.get(), ById);
    InsertSorted(KidsOf(e->parent), e.get(), KidBefore);
    AddKeys(e.get());
}

// The caller must hold an EntityPtr of its own: resetting the slot may drop the last other owner,
// and e is still read afterwards. Its parent, seq and kind must be the ones it was registered
// with.
void Server::Unregister(Entity* e, const Props* alsoKeysOf) {
    auto id = static_cast<size_t>(e->id);
    if (id < byId_.size() && byId_[id].get() == e) byId_[id].reset();
    EraseSorted(kinds_[e->kind.id()], e, ById);
    auto it = kids_.find(e->parent);
    if (it != kids_.end()) {
        EraseSorted(it->second, e, KidBefore);
        if (it->second.empty()) kids_.erase(it);
    }
    DropKeys(e, e->data);
    if (alsoKeysOf) DropKeys(e, *alsoKeysOf);
}

void Server::SortKids() {
    for (auto& [parent, kids] : kids_)
        if (!std::is_sorted(kids.begin(), kids.end(), KidBefore))
            std::sort(kids.begin(), kids.end(), KidBefore);
}

// Continues from the last child of the kind, not from their count: children numbered 1, 2 and 5
// give 6. The first child of a kind gets 1.
int64_t Server::NextSeq(int64_t parent, Kind kind) const {
    auto it = kids_.find(parent);
    if (it == kids_.end()) return 1;
    auto [lo, hi] = KindRange(it->second, kind);
    return lo == hi ? 1 : (*(hi - 1))->seq + 1;
}

std::string Server::GoneName(int64_t id) const {
    // The entries are weak, so a removed object can be named only while someone still holds it.
    // Otherwise the text is empty.
    auto it = gone_.find(id);
    auto e = it != gone_.end() ? it->second.lock() : nullptr;
    return e ? NameOf(e->data) : std::string();
}

// ---------------------------------------------------------------- Server: reading

Server::Server(const std::string& path, const SeedFn& seed) {
    owned_ = OpenStore(
        path,
        [&](Store& fresh) {
            // Seeding runs through a second Server that borrows the fresh store, before this one
            // has read anything; the reload below then brings in what it wrote.
            Server s(fresh);
            if (seed) seed(s);
        },
        created_);
    store_ = owned_.get();
    Reading([&] { return ReloadLocked(); });
    reloaded_ = false;  // the first read is no loss
    store_->ChangedElsewhere();
}

Server::Server(Store& fresh) : store_(&fresh), created_(true) {
    // No load runs on this path, so the lookup tables must be set up here before the first Create.
    ClearIndexes();
    journalPos_ = store_->JournalHead();
}

Server::~Server() {
    // Working copies end with their root object; the ids they took go back.
    while (!held_.empty()) {
        try {
            DropHeld(held_.begin()->first);
        } catch (...) {
            held_.erase(held_.begin());
        }
    }
}

void Server::LoadEverything(const std::function<void(EntityPtr)>& each) {
    // The store gets back a reference to the entity, so the function given as each must keep the
    // pointer beyond its own call.
    store_->LoadAll([&](Entity&& row) -> Entity& {
        auto e = std::make_shared<Entity>(std::move(row));
        Entity& ref = *e;
        each(std::move(e));
        return ref;
    });
}

// Puts a loaded entity into the indexes (the lists of children are sorted, the
// keys added, once all are loaded).
void Server::Place(const EntityPtr& e) {
    auto id = static_cast<size_t>(e->id);
    if (byId_.size() <= id) byId_.resize(id + 1);  // the capacity grows geometrically
    byId_[id] = e;
    kinds_[e->kind.id()].push_back(e.get());
    kids_[e->parent].push_back(e.get());
}

// Must run inside a transaction, so that the journal position and the rows belong to the same
// state. Known objects are updated in place, and pointers held elsewhere go on showing the current
// data. The result tells whether anything differs from what memory held.
bool Server::ReloadLocked() {
    ++generation_;
    reloaded_ = true;
    // The objects become what the store holds: working copies end with it.
    held_.clear();
    deferred_.clear();
    takenUp_.clear();
    journalPos_ = store_->JournalHead();
    // What the objects were, to update the held ones in place.
    std::vector<EntityPtr> old = std::move(byId_);
    // The old vector now owns the entities, so they outlive the plain pointers dropped here.
    ClearIndexes();
    // Room for objects made after the load: without it the first one copies the whole table.
    const auto slots = static_cast<size_t>(store_->MaxId()) + 1;
    // A quarter more and 1024 besides: a highest id of 3999 gives 4000 slots and room for 6024.
    byId_.reserve(slots + slots / 4 + 1024);
    byId_.resize(slots);
    std::vector<EntityPtr> fresh;
    LoadEverything([&](EntityPtr e) {
        // With nothing to compare, as in the first load, each row goes straight into the indexes.
        // Otherwise the rows are gathered and matched with the old objects below.
        if (old.empty())
            Place(e);
        else
            fresh.push_back(std::move(e));
    });
    bool changed = false;
    for (auto& row : fresh) {
        auto id = static_cast<size_t>(row->id);
        EntityPtr live = id < old.size() ? old[id] : nullptr;
        if (live && live->kind == row->kind) {
            if (live->parent != row->parent || live->seq != row->seq || !(live->data == row->data))
                changed = true;
            live->parent = row->parent;
            live->seq = row->seq;
            live->version = row->version;
            live->data = std::move(row->data);
            // Emptying the slot marks the object as found. What is left in old afterwards is no
            // longer in the store, or came back as another kind, and is marked as gone.
            old[id].reset();
        } else {
            live = row;
            changed = true;
        }
        Place(live);
    }
    for (auto& e : old)
        if (e) {
            e->exists = false;
            changed = true;
        }
    for (auto& k : kinds_)
        if (!std::is_sorted(k.begin(), k.end(), ById)) std::sort(k.begin(), k.end(), ById);
    SortKids();
    for (auto& l : lookups_) l.map.reserve(kinds_[l.kind.id()].size());
    for (Kind::Id k : {Kind::Group, Kind::Agent, Kind::User})
        for (Entity* e : kinds_[k]) AddKeys(e);
    auto settings = store_->LoadSettings();
    auto credentials = store_->LoadCredentials();
    auto meta = store_->LoadMeta();
    changed = changed || settings != settings_ || credentials != credentials_ || meta != meta_;
    settings_ = std::move(settings);
    credentials_ = std::move(credentials);
    meta_ = std::move(meta);
    return changed;
}

bool Server::Reading(const std::function<bool()>& f) {
    ReadTxn read(*store_);
    return f();
}

bool Server::Reload() {
    // Refused inside a change, because a reload would replace the objects the change is working
    // on.
    if (inChange_) return false;
    bool changed = Reading([&] { return ReloadLocked(); });
    if (changed) ++foreignChanges_;
    return changed;
}

// Takes up the journal's entries after journalPos_ (inside a read or write transaction).
bool Server::TakeUp() {
    if (store_->JournalHead() == journalPos_) return false;
    JournalRead read = store_->JournalSince(journalPos_);
    // An incomplete journal cannot tell all that happened, so everything is read again.
    if (!read.complete) {
        bool changed = ReloadLocked();
        if (changed) ++foreignChanges_;
        return changed;
    }
    if (read.entries.empty()) return false;
    ++generation_;
    // Sets, because several entries may name one object: it is then read once, in its latest
    // state.
    std::set<std::pair<uint8_t, int64_t>> load;
    std::set<int64_t> removed;
    std::set<std::string> settings, credentials, meta;
    // A database's sources joining or leaving: taken up in its list, not read again.
    std::map<int64_t, std::vector<const JournalEntry*>> joins;
    for (auto& j : read.entries) {
        if (j.kind == "setting") {
            settings.insert(j.name);
        } else if (j.kind == "credential") {
            credentials.insert(j.name);
        } else if (j.kind == "meta") {
            meta.insert(j.name);
        } else if (j.kind == database::Sources.info().kept.journal) {
            joins[j.parent].push_back(&j);
        } else if (Kind owner = ListOwnerOf(j.kind); owner != Kind::None) {
            load.emplace(owner.id(), j.parent);
        } else if (j.op == JournalEntry::Removed) {
            removed.insert(j.object);
        } else {
            load.emplace(Kind(j.kind).id(), j.object);
        }
    }
    // A batch with removals first forgets the earlier ones, so names of removed objects are not
    // kept without end.
    if (!removed.empty()) gone_.clear();
    for (int64_t id : removed) {
        // An object a working copy edited (or removed) stays as the copy has it.
        if (HeldEdit(id)) {
            // An empty optional stands for a removal and a row for a newer state. SaveHeld refuses
            // on either one, and DropHeld applies it.
            deferred_[id] = std::nullopt;
            continue;
        }
        EntityPtr e = Get(id);
        if (!e) continue;
        Unregister(e.get());
        e->exists = false;
        gone_[id] = e;
    }
    for (auto& [db, entries] : joins) {
        if (removed.count(db) || load.count({Kind::Database, db})) continue;  // read whole anyway
        EntityPtr live = Get(db);
        // For an unknown database, or for more than 64 entries, the row is read whole instead of
        // being edited entry by entry.
        if (!live || entries.size() > 64) {
            load.emplace(Kind::Database, db);
            continue;
        }
        const FieldId field = database::Sources.id();
        if (IdList* list = live->data.EditList(field)) {
            // The entries are applied in journal order, so a source that joined and then left ends
            // up outside the list.
            for (const JournalEntry* j : entries) {
                if (j->op == JournalEntry::Added)
                    list->push_back(j->object);
                else if (j->op == JournalEntry::Removed)
                    list->erase(j->object);
            }
            if (list->empty()) live->data.erase(field);  // as the store reads it
            continue;
        }
        const Cell* cell = live->data.find(field);
        std::string text = cell ? std::string(cell->text()) : "[]";
        // A value that is not written as a plain id list cannot be edited as text, so the database
        // is read from the store instead.
        if ((cell && cell->type() != Cell::Json) || !IsIdListText(text)) {
            load.emplace(Kind::Database, db);
            continue;
        }
        for (const JournalEntry* j : entries)
            if (j->op == JournalEntry::Added || j->op == JournalEntry::Removed)
                EditIdListText(text, j->object, j->op == JournalEntry::Added);
        // As the store reads it: no field for an empty list.
        if (text == "[]")
            live->data.erase(field);
        else
            live->data.SetJsonText(field, text);
    }
    // Rows first, then the indexes: a new child may come before its new parent.
    std::vector<EntityPtr> fresh;
    for (auto& [kind, id] : load) {
        // An object both changed and removed in this batch counts as removed, which was dealt with
        // above.
        if (removed.count(id)) continue;
        auto row = store_->Load(static_cast<Kind::Id>(kind), id);
        if (HeldEdit(id)) {
            deferred_[id] = std::move(row);
            continue;
        }
        EntityPtr live = Get(id);
        if (!row) {
            if (live) {
                Unregister(live.get());
                live->exists = false;
            }
            continue;
        }
        if (live && live->parent == row->parent && live->seq == row->seq) {
            // Where it stands is unchanged: only its keys follow the data.
            Props old = std::move(live->data);
            live->data = std::move(row->data);
            live->version = row->version;
            ReKey(live.get(), old);
            continue;
        }
        if (live) {
            // It leaves the indexes under its old parent and seq, before these change, and comes
            // back with the new objects once all rows are read.
            Unregister(live.get());
            live->parent = row->parent;
            live->seq = row->seq;
            live->version = row->version;
            live->data = std::move(row->data);
        } else {
            live = std::make_shared<Entity>(std::move(*row));
        }
        fresh.push_back(live);
    }
    for (auto& e : fresh) Register(e);
    auto take = [](std::map<std::string, std::string>& now, const std::set<std::string>& keys,
                   const std::function<std::optional<std::string>(const std::string&)>& read) {
        for (auto& k : keys) {
            auto v = read(k);
            if (v)
                now[k] = *v;
            else
                now.erase(k);
        }
    };
    take(settings_, settings, [&](const std::string& k) { return store_->LoadSetting(k); });
    take(credentials_, credentials, [&](const std::string& k) { return store_->LoadCredential(k); });
    take(meta_, meta, [&](const std::string& k) { return store_->LoadMetaValue(k); });
    // Moved only at the end, so that after an exception above the next call reads the same entries
    // again.
    journalPos_ = read.entries.back().seq;
    takenUp_.insert(takenUp_.end(), read.entries.begin(), read.entries.end());
    ++foreignChanges_;
    return true;
}

EntityPtr Server::GetAny(int64_t id) const {
    // Falls back to removed objects, which are found only while someone still holds them.
    // ConflictName uses this to name an owner that is already gone.
    if (EntityPtr e = Get(id)) return e;
    auto it = gone_.find(id);
    return it == gone_.end() ? nullptr : it->second.lock();
}

bool Server::CatchUp() {
    // Within a change nothing is done here, since Write and SaveHeld take up the journal
    // themselves at their start. The store is asked first, so without a foreign change no read
    // transaction is opened.
    if (inChange_ || !store_->ChangedElsewhere()) return false;
    return Reading([&] { return TakeUp(); });
}

EntityPtr Server::Get(int64_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= byId_.size()) return nullptr;
    return byId_[static_cast<size_t>(id)];
}

// The children come in seq order as a vector of their own, so the caller may add or remove
// children while walking it.
std::vector<EntityPtr> Server::Children(int64_t parent, Kind kind) const {
    std::vector<EntityPtr> out;
    auto it = kids_.find(parent);
    if (it == kids_.end()) return out;
    auto [lo, hi] = KindRange(it->second, kind);
    out.reserve(static_cast<size_t>(hi - lo));
    for (auto p = lo; p != hi; ++p) out.push_back(byId_[static_cast<size_t>((*p)->id)]);
    return out;
}

size_t Server::ChildCount(int64_t parent, Kind kind) const {
    auto it = kids_.find(parent);
    if (it == kids_.end()) return 0;
    auto [lo, hi] = KindRange(it->second, kind);
    return static_cast<size_t>(hi - lo);
}

EntityPtr Server::Child(int64_t parent, Kind kind, size_t index) const {
    auto it = kids_.find(parent);
    if (it == kids_.end()) return nullptr;
    auto [lo, hi] = KindRange(it->second, kind);
    // The index counts from 0 within the kind; beyond the last child the answer is null.
    if (index >= static_cast<size_t>(hi - lo)) return nullptr;
    return byId_[static_cast<size_t>(lo[static_cast<ptrdiff_t>(index)]->id)];
}

std::vector<EntityPtr> Server::All(Kind kind) const {
    std::vector<EntityPtr> out;
    out.reserve(kinds_[kind.id()].size());
    for (Entity* e : kinds_[kind.id()]) out.push_back(byId_[static_cast<size_t>(e->id)]);
    return out;
}

// Compares exactly, letter case included, and returns the first match in seq order.
EntityPtr Server::FindChild(int64_t parent, const Field<std::string>& field, const std::string& value) const {
    for (auto& e : Children(parent, field.kind())) {
        const Cell* c = e->data.find(field.id());
        if (c && c->type() == Cell::Text && c->text() == value) return e;
    }
    return nullptr;
}

EntityPtr Server::Find(const Field<std::string>& field, const std::string& value) const {
    return Find(field.kind(), field.id(), value);
}

EntityPtr Server::Find(Kind kind, const char* field, const std::string& value) const {
    return Find(kind, FieldOf(field), value);
}

EntityPtr Server::Find(Kind kind, FieldId f, const std::string& value) const {
    for (auto& l : lookups_) {
        if (l.kind != kind || l.field != f) continue;
        auto [lo, hi] = l.map.equal_range(KeyHash(value, l.nocase));
        for (auto it = lo; it != hi; ++it) {
            const Cell* c = it->second->data.find(f);
            // The comparison reads the present data, while the keys follow it only in Flush. An
            // object renamed in a change is therefore found under neither name until that flush.
            if (c && c->type() == Cell::Text && SameKey(c->text(), value, l.nocase))
                return Get(it->second->id);
        }
        // The table holds each object of the kind whose field is text, so a miss is final and no
        // walk is needed.
        return nullptr;
    }
    for (Entity* e : kinds_[kind.id()]) {
        const Cell* c = e->data.find(f);
        if (c && c->type() == Cell::Text && c->text() == value) return Get(e->id);
    }
    return nullptr;
}

int32_t Server::MaxAgentNumber() const {
    if (maxAgentStale_) {
        // Starting from 0 also covers ids that are not of the counted form, for which AgentNumber
        // gives -1.
        maxAgentNumber_ = 0;
        for (Entity* e : kinds_[Kind::Agent])
            maxAgentNumber_ = std::max(maxAgentNumber_, AgentNumber(e->data));
        maxAgentStale_ = false;
    }
    return maxAgentNumber_;
}

std::optional<std::string> Server::Credential(const std::string& user) const {
    auto it = credentials_.find(user);
    if (it == credentials_.end()) return std::nullopt;
    return it->second;
}

std::string Server::Meta(const std::string& key, const std::string& def) const {
    auto it = meta_.find(key);
    return it == meta_.end() ? def : it->second;
}

// ---------------------------------------------------------------- Server: changes

namespace {
// Before a change and after it, also when it fails and is put back.
struct Bump {
    uint64_t& g;
    // The count moves at both ends, so a value noted before or during the change no longer matches
    // after it: from 10 it goes to 11 and then to at least 12.
    explicit Bump(uint64_t& n) : g(++n) {}
    ~Bump() { ++g; }
};

// A change another connection's commit made impossible, in the engine's words.
[[noreturn]] void RaiseConflict(const Conflict& x) {
    if (x.type == Conflict::Taken)
        RaiseEngine(x.kind == Kind::User ? code::UserExists : code::NameExists, {x.value});
    RaiseEngine(code::ObjectRemoved, {x.value});
}
}  // namespace

void Server::CrashInNextTransaction(bool on) { gCrashInNextTransaction = on; }

// Apply writes with the journal on and Seed with it off; nothing else differs.
void Server::Apply(const std::function<void(Change&)>& f) { Write(f, true); }
void Server::Seed(const std::function<void(Change&)>& f) { Write(f, false); }

void Server::Together(const std::function<void()>& f) {
    if (inChange_) RaiseEngine(code::StoreError, {"nested change"});
    Write(
        [&](Change& c) {
            // While this is set, each Apply that f makes runs in this one change, so they are
            // committed together or put back together.
            together_ = &c;
            try {
                f();
            } catch (...) {
                // Cleared on failure too, because c ends with Write and the pointer would outlive
                // it.
                together_ = nullptr;
                throw;
            }
            together_ = nullptr;
        },
        true);
}

void Server::Write(const std::function<void(Change&)>& f, bool journal) {
    if (inChange_ && together_) {
        // An exception from here passes through the outer change, which then restores all that was
        // done under it and not this part alone.
        f(*together_);
        return;
    }
    if (inChange_) RaiseEngine(code::StoreError, {"nested change"});
    rt::ScopedFlag inChange(inChange_);
    Bump bump(generation_);
    // The change is declared outside the try so that the handlers can restore it. The transaction
    // inside has already ended when they run.
    Change c(*this);
    try {
        WriteTxn txn(*store_, journal);
        // Whatever another connection committed before this transaction is seen first.
        TakeUp();
        f(c);
        Flush(c);
        if (gCrashInNextTransaction) _exit(86);
        // Later calls of TakeUp start from the position of this commit, not from the one before
        // it.
        journalPos_ = txn.Commit();
    } catch (const Conflict& x) {
        Restore(c);
        RaiseConflict(x);
    } catch (...) {
        Restore(c);
        throw;
    }
}

// Opens no transaction. Each call is a change of its own, undone alone when it fails, and joined
// to the working copy of its root only after the check has passed.
void Server::ApplyHeld(int64_t root, const std::function<void(Change&)>& f) {
    if (inChange_) RaiseEngine(code::StoreError, {"nested change"});
    rt::ScopedFlag inChange(inChange_);
    Bump bump(generation_);
    Change c(*this);
    try {
        f(c);
        // Undeclared fields and values of a wrong type are refused at the edit, not first at the
        // save.
        Check(c);
    } catch (...) {
        Restore(c);
        for (auto& e : c.created_) {
            try {
                // Create took these ids from the store, and the undone objects will not use them.
                store_->Discard(e->id);
            } catch (...) {
                // An id not given back stays taken and unused; no object holds it, none will.
            }
        }
        throw;
    }
    auto& held = held_[root];
    if (!held) held = std::make_unique<Change>(*this);
    // The held change keeps each object's state from before its first edit.
    for (auto& [id, b] : c.before_)
        if (!held->Created(id) && !held->before_.count(id)) held->before_.emplace(id, std::move(b));
    // Objects of this edit count as created for the whole working copy, so later edits of them
    // record no earlier state.
    for (auto& e : c.created_) {
        held->createdData_.emplace(e->id, std::move(c.createdData_.at(e->id)));
        held->created_.push_back(e);
    }
    for (auto& e : c.removed_) held->removed_.push_back(e);
    c.before_.clear();
    c.created_.clear();
    c.createdData_.clear();
    c.removed_.clear();
}

void Server::SaveHeld(int64_t root) {
    auto it = held_.find(root);
    if (it == held_.end()) return;
    if (inChange_) RaiseEngine(code::StoreError, {"nested change"});
    rt::ScopedFlag inChange(inChange_);
    Bump bump(generation_);
    Change& held = *it->second;
    // On any failure the working copy stays as it was, and nothing was written.
    auto undoBumps = [&] {
        // Backwards, because an object can be written twice in one flush, by its row and by a list
        // edit. Going from 3 to 4 to 5 it has two entries, and the older one must be applied last.
        for (auto it = held.bumped_.rbegin(); it != held.bumped_.rend(); ++it)
            it->first->version = it->second;
        held.bumped_.clear();
    };
    try {
        WriteTxn txn(*store_);
        TakeUp();
        // An edit of an object another console changed or removed since this
        // one loaded it (or a new object below one it removed) refuses the save.
        for (auto& [id, b] : held.before_) {
            // TakeUp has just put aside what other connections did to objects edited here. An
            // entry means the edit rests on a state that no longer holds.
            auto d = deferred_.find(id);
            if (d == deferred_.end()) continue;
            RaiseEngine(d->second ? code::ObjectChanged : code::ObjectRemoved,
                        {ConflictName(*b.first, b.second.data)});
        }
        for (auto& e : held.created_)
            if (e->exists && e->parent && !Get(e->parent) && !held.Created(e->parent))
                RaiseEngine(code::ObjectRemoved, {GoneName(e->parent)});
        Flush(held);
        journalPos_ = txn.Commit();
    } catch (const Conflict& x) {
        undoBumps();
        RaiseConflict(x);
    } catch (...) {
        undoBumps();
        throw;
    }
    // Unsaved objects removed before the save gave their ids back in the flush.
    held_.erase(it);
}

void Server::DropHeld(int64_t root) {
    auto it = held_.find(root);
    if (it == held_.end()) return;
    std::unique_ptr<Change> held = std::move(it->second);
    // Taken out first, so that HeldEdit no longer counts these objects as edited.
    held_.erase(it);
    Bump bump(generation_);
    // The order matters: Restore brings back the states from before the edits, and only then may
    // the newer rows of other connections replace them. The other way round, the old states would
    // win.
    Restore(*held);
    TakeUpDeferred(*held);
    for (auto& e : held->created_) store_->Discard(e->id);
}

std::string Server::ConflictName(const Entity& e, const Props& data) const {
    // An object without a name is called by what the user can know it by: an event rule by its id
    // or description, others by their nearest named owner. The result is empty when the chain ends
    // without one.
    if (std::string name = NameText(data); !name.empty()) return name;
    if (e.kind == Kind::EventRule) {
        std::string id = data.Get(eventrule::RuleId);
        return id.empty() ? data.Get(eventrule::Description) : id;
    }
    EntityPtr owner = GetAny(e.parent);
    return owner && owner.get() != &e ? ConflictName(*owner, owner->data) : std::string();
}

bool Server::HeldEdit(int64_t id) const {
    // Objects that a working copy created do not count; only those it touched have an earlier
    // state here.
    for (auto& [root, held] : held_)
        if (held->before_.count(id)) return true;
    return false;
}

void Server::TakeUpDeferred(const Change& held) {
    for (auto& [id, b] : held.before_) {
        auto d = deferred_.find(id);
        if (d == deferred_.end()) continue;
        std::optional<Entity> row = std::move(d->second);
        deferred_.erase(d);
        const EntityPtr& e = b.first;
        // The entity must leave the indexes before its parent, seq or data changes, and Register
        // enters it again under the new ones.
        if (e->exists) Unregister(e.get());
        if (!row) {
            e->exists = false;
            gone_[id] = e;
            continue;
        }
        e->parent = row->parent;
        e->seq = row->seq;
        e->version = row->version;
        e->data = std::move(row->data);
        e->exists = true;
        Register(e);
    }
}

// Runs f with the objects as they were before the working copy's edits, then puts the edits back,
// also when f throws. Without a working copy for the root, f runs directly.
void Server::WithSaved(int64_t root, const std::function<void()>& f) {
    auto it = held_.find(root);
    if (it == held_.end()) return f();
    Change& held = *it->second;
    // The states the edits left, to make again.
    std::vector<std::pair<EntityPtr, EntityState>> edited;
    // The edited states are copied before Restore overwrites them in the same entities.
    for (auto& [id, b] : held.before_) edited.emplace_back(b.first, b.first->state());
    for (auto& e : held.created_) edited.emplace_back(e, e->state());
    Restore(held);
    auto again = [&] {
        for (auto& [e, st] : edited)
            if (e->exists) Unregister(e.get());
        for (auto& [e, st] : edited) {
            e->parent = st.parent;
            e->seq = st.seq;
            e->data = st.data;
            e->version = st.version;
            e->exists = st.exists;
            if (e->exists) Register(e);
        }
        ++generation_;
    };
    try {
        f();
    } catch (...) {
        again();
        throw;
    }
    again();
}

// Refuses what the field table does not declare for its kind, or a value of
// another type, before anything is written or held: every field of a new
// object, the fields a change gave a new value.
void Server::Check(Change& c) {
    for (auto& e : c.created_)
        if (e->exists) CheckFields(e->kind, e->data);
    for (auto& [id, b] : c.before_) {
        Entity& e = *b.first;
        if (!e.exists) continue;
        auto& was = b.second.data.cells();
        std::vector<FieldId> changed;
        for (auto& cell : e.data.cells()) {
            // Cells stand in field order, which this search needs. A field the change took away
            // does not appear in the new cells and is not checked.
            auto it = std::lower_bound(was.begin(), was.end(), cell.field(),
                                       [](const Cell& x, FieldId f) { return x.field() < f; });
            if (it == was.end() || !(*it == cell)) changed.push_back(cell.field());
        }
        for (FieldId f : changed) CheckField(e.kind, e.data, f);
    }
}

void Server::Flush(Change& c) {
    Check(c);
    // The names follow the data before the statements run, so a failure finds them where Restore expects.
    for (auto& e : c.created_)
        if (e->exists) ReKey(e.get(), c.createdData_.at(e->id));
    for (auto& [id, b] : c.before_)
        if (b.first->exists) ReKey(b.first.get(), b.second.data);
    for (auto& e : c.removed_) {
        // An object created and removed in the same change has no row to delete, so only its id
        // goes back.
        if (c.Created(e->id))
            store_->Discard(e->id);
        else
            store_->Delete(*e);
    }
    // Each object written takes the version the store gave it.
    c.bumped_.clear();
    auto take = [&](const EntityPtr& e, uint32_t version) {
        // A version of 0 changes nothing. Otherwise the former version is noted first, so that a
        // failed write can return to it.
        if (!version) return;
        c.bumped_.emplace_back(e, e->version);
        e->version = version;
    };
    for (auto& [id, b] : c.before_)
        if (b.first->exists) take(b.first, store_->Update(b.second, *b.first));
    for (auto& edit : c.edits_)
        if (edit.owner->exists)
            take(edit.owner, store_->EditList(*edit.owner, edit.field, edit.id, edit.added));
    // The order of creation puts a new parent before the children created below it, since Create
    // demands that the parent exists.
    for (auto& e : c.created_) {
        if (!e->exists) continue;
        store_->Insert(*e);
        take(e, 1);
    }
    for (auto& [k, v] : c.settings_) store_->PutSetting(k, *v);
    for (auto& [k, v] : c.credentials_) {
        if (v)
            store_->PutCredential(k, *v);
        else
            store_->DeleteCredential(k);
    }
    for (auto& [k, v] : c.meta_) store_->PutMeta(k, *v);
}

void Server::Restore(Change& c) {
    // Everything the change touched leaves the indexes, then the touched come back as they were.
    for (auto& e : c.created_) {
        // The keys stand under the data of the creation, or under the present data once Flush has
        // moved them, so both are dropped.
        if (e->exists) Unregister(e.get(), &c.createdData_.at(e->id));
        e->exists = false;
    }
    // Objects the change removed are already out of the indexes. All the others leave before any
    // earlier state is put back.
    for (auto& [id, b] : c.before_)
        if (b.first->exists) Unregister(b.first.get(), &b.second.data);
    for (auto& [id, b] : c.before_) {
        Entity& e = *b.first;
        e.parent = b.second.parent;
        e.seq = b.second.seq;
        e.data = b.second.data;
        e.version = b.second.version;
        e.exists = true;
        Register(b.first);
    }
    for (auto& [e, version] : c.bumped_) e->version = version;
    c.bumped_.clear();
    // The lists edited in place (shared with the states above) are put back as they were.
    for (auto it = c.edits_.rbegin(); it != c.edits_.rend(); ++it) {
        IdList* list = it->owner->data.EditList(it->field);
        if (!list) continue;
        if (it->added)
            list->pop_back(it->id);
        else
            list->put_back(it->id, it->place);
    }
    auto restore = [](std::map<std::string, std::string>& now,
                      const std::map<std::string, std::optional<std::string>>& before) {
        // A key without an earlier value was added by the change, so it is erased instead of being
        // set to an empty text.
        for (auto& [k, v] : before) {
            if (v)
                now[k] = *v;
            else
                now.erase(k);
        }
    };
    restore(settings_, c.settingsBefore_);
    restore(credentials_, c.credentialsBefore_);
    restore(meta_, c.metaBefore_);
}

}  // namespace vrdeng50::detail
