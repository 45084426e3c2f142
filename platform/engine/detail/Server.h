// The embedded server: its objects in memory, indexed, over the store. Every
// change runs as one write transaction; the in-memory state follows only a
// committed transaction. What other connections commit is taken up from the
// store's change journal.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/detail/Entity.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Store.h"

namespace vrdeng50::detail {

class Server;

// The changes of one transaction. Touching an entity remembers its state, so a
// failed commit puts everything back.
class Change {
  public:
    explicit Change(Server& s) : s_(s) {}
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    Server& server() { return s_; }
    // The entity, to change its data; ObjectRemoved when it is gone.
    Entity& Touch(const EntityPtr& e);
    // A new entity below parent (0: top level); its id comes from the store.
    EntityPtr Create(Kind kind, int64_t parent, const json& data);
    EntityPtr Create(Kind kind, int64_t parent, Props data);
    // Removes the entity and everything below it.
    void Remove(const EntityPtr& e);
    // The same for an entity a working copy loaded at version loaded: refused
    // with ObjectRemoved when another console removed it since, ObjectChanged
    // when it changed it.
    // name: the object in the message (its name field when empty).
    Entity& TouchLoaded(const EntityPtr& e, uint32_t loaded, const std::string& name = {});
    void RemoveLoaded(const EntityPtr& e, uint32_t loaded, const std::string& name = {});
    // Moves an entity to position pos (1-based) among its siblings of the same kind.
    void MoveTo(const EntityPtr& e, int pos, const std::function<bool(const Entity&)>& sameList = {});
    // Makes the entity the last child of its kind below parent.
    void SetParent(const EntityPtr& e, int64_t parent);
    // The id joins the end of the owner's list of ids in field (when not there
    // yet) or leaves it; the store writes that one row. Answers whether the list changed.
    bool AddToList(const EntityPtr& owner, FieldId field, int64_t id);
    bool RemoveFromList(const EntityPtr& owner, FieldId field, int64_t id);
    void SetSetting(const std::string& key, const std::string& value);
    void SetCredential(const std::string& user, const std::string& hash);
    void RemoveCredential(const std::string& user);
    void SetMeta(const std::string& key, const std::string& value);

  private:
    friend class Server;
    void SetSeq(const EntityPtr& e, int64_t seq);
    bool Created(int64_t id) const { return createdData_.count(id) > 0; }
    // The owner's list in field to edit, nullptr when the field holds anything
    // else; byRow tells whether the store is told each edit (else the field is written whole).
    IdList* ListToEdit(const EntityPtr& owner, FieldId field, bool& byRow);
    struct ListEdit {
        EntityPtr owner;
        FieldId field;
        int64_t id;
        bool added;
        size_t place;  // of a removed id
    };

    Server& s_;
    std::map<int64_t, std::pair<EntityPtr, EntityState>> before_;  // existing entities, as first touched
    std::vector<EntityPtr> created_;                               // in creation order
    std::map<int64_t, Props> createdData_;                         // their data as created
    std::vector<EntityPtr> removed_;                               // children before parents
    std::vector<ListEdit> edits_;                                  // told to the store row by row
    std::vector<IdList*> held_;                                    // the lists edits_ changed
    std::map<std::string, std::optional<std::string>> settings_, credentials_, meta_;
    std::map<std::string, std::optional<std::string>> settingsBefore_, credentialsBefore_, metaBefore_;
    std::vector<std::pair<EntityPtr, uint32_t>> bumped_;  // the versions a flush replaced
};

class Server {
  public:
    // Fills a new store before it becomes visible.
    using SeedFn = std::function<void(Server& fresh)>;

    // Opens the store at path (":memory:" for a store of one run); see OpenStore.
    explicit Server(const std::string& path, const SeedFn& seed = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    Store& store() { return *store_; }
    bool isNew() const { return created_; }  // made by this open

    EntityPtr Get(int64_t id) const;
    // The children of a kind below parent (0: top level), in their order.
    std::vector<EntityPtr> Children(int64_t parent, Kind kind) const;
    size_t ChildCount(int64_t parent, Kind kind) const;
    EntityPtr Child(int64_t parent, Kind kind, size_t index) const;  // 0-based; nullptr outside
    // Every entity of a kind, by id.
    std::vector<EntityPtr> All(Kind kind) const;
    // The child of the field's kind below parent whose text field equals value.
    EntityPtr FindChild(int64_t parent, const Field<std::string>& field, const std::string& value) const;
    // The entity of the field's kind whose text field equals value: group and
    // user names and machine names case aside, machine ids exactly (indexed); any
    // other field by a search.
    EntityPtr Find(const Field<std::string>& field, const std::string& value) const;
    // The same by the field's name.
    EntityPtr Find(Kind kind, const char* field, const std::string& value) const;
    // The highest n of the machine ids "12.1.<n>" (0 when there is none).
    int32_t MaxAgentNumber() const;

    const std::map<std::string, std::string>& settings() const { return settings_; }
    std::optional<std::string> Credential(const std::string& user) const;
    std::string Meta(const std::string& key, const std::string& def = {}) const;

    // Runs f on a Change and commits it as one transaction, after taking up what
    // other connections committed. On any failure the store is rolled back, the
    // memory state restored, and the failure raised; a change that another
    // connection's commit made impossible raises the engine's code for it
    // (NameExists, UserExists, ObjectRemoved).
    void Apply(const std::function<void(Change&)>& f);
    // Runs f as one transaction: every Apply inside it joins that transaction,
    // committed when f returns and rolled back whole when it fails.
    void Together(const std::function<void()>& f);
    // As Apply, without telling other connections (the first content of a store).
    void Seed(const std::function<void(Change&)>& f);

    // Working copies: the changes below a root (a group definition set, the rules
    // of a policy) are made in memory and held, each as it is made; SaveHeld writes
    // what the root's held changes did in one transaction, DropHeld puts the
    // objects back as the store has them. The ids of new objects are taken from
    // the store at once; those never saved are given back. A full reload ends
    // every working copy.
    // What another connection changed or removed of an object a working copy
    // edited is not taken up while the copy is held: SaveHeld then refuses the
    // whole save (ObjectChanged, ObjectRemoved) and writes nothing, and DropHeld
    // takes it up.
    void ApplyHeld(int64_t root, const std::function<void(Change&)>& f);
    bool Holds(int64_t root) const { return held_.count(root) > 0; }
    void SaveHeld(int64_t root);
    void DropHeld(int64_t root);
    // Runs f with the objects below root as the store has them (the held changes
    // put aside, and made again afterwards).
    void WithSaved(int64_t root, const std::function<void()>& f);

    // Takes up what other connections committed: changed entities are updated in
    // place, removed ones marked. Returns true when anything changed.
    bool CatchUp();
    // Reads the whole store again (when the journal no longer reaches back far enough).
    bool Reload();
    // Counts the catch-ups that changed something.
    uint64_t foreignChanges() const { return foreignChanges_; }
    // The journal entries of other connections taken up since the last call, in order.
    std::vector<JournalEntry> TakeJournal() { return std::exchange(takenUp_, {}); }
    // Whether the store was read whole since the last call (the entries in between are lost).
    bool TakeReloaded() { return std::exchange(reloaded_, false); }
    // An entity by id, also one the last catch-up removed; nullptr when unknown.
    EntityPtr GetAny(int64_t id) const;
    bool changing() const { return inChange_; }
    // Grows whenever any entity may have changed (a change of this connection,
    // whether it commits or not, or one taken up from another): caches of
    // derived data hold while it stays the same.
    uint64_t generation() const { return generation_; }

    // Test hook: when set, the process ends inside the next transaction, after its
    // writes and before its commit.
    static void CrashInNextTransaction(bool on);

  private:
    friend class Change;
    explicit Server(Store& fresh);
    void Write(const std::function<void(Change&)>& f, bool journal);
    void Check(Change& c);
    void Flush(Change& c);
    void Restore(Change& c);
    // Whether a working copy holds an edit of the object.
    bool HeldEdit(int64_t id) const;
    // The name a refused save gives an object: its name, else what tells it
    // apart (a rule's ID), else its owner's.
    std::string ConflictName(const Entity& e, const Props& data) const;
    // The rows of other connections' changes to held edits, taken up when the copy is dropped.
    void TakeUpDeferred(const Change& held);
    bool TakeUp();
    bool ReloadLocked();
    // f inside one read transaction.
    bool Reading(const std::function<bool()>& f);
    void LoadEverything(const std::function<void(EntityPtr)>& each);
    void Place(const EntityPtr& e);

    // The indexes.
    // By the hash of a text field; a hit is checked against the entity's value.
    struct Lookup {
        Kind kind;
        FieldId field;
        bool nocase;
        std::unordered_multimap<size_t, Entity*> map;
    };
    void Register(const EntityPtr& e);
    void Unregister(Entity* e, const Props* alsoKeysOf = nullptr);
    void AddKeys(Entity* e);
    void DropKeys(Entity* e, const Props& data);
    void ReKey(Entity* e, const Props& indexed);
    std::vector<Entity*>& KidsOf(int64_t parent) { return kids_[parent]; }
    int64_t NextSeq(int64_t parent, Kind kind) const;
    std::string GoneName(int64_t id) const;
    EntityPtr Find(Kind kind, FieldId field, const std::string& value) const;
    void ClearIndexes();
    void SortKids();

    std::unique_ptr<Store> owned_;
    Store* store_ = nullptr;
    bool created_ = false;
    std::vector<EntityPtr> byId_;
    std::vector<Entity*> kinds_[Kind::Count];                 // by id
    std::unordered_map<int64_t, std::vector<Entity*>> kids_;  // by parent: by kind, seq, id
    std::vector<Lookup> lookups_;
    // The highest machine number; found again among the machines when the one holding it changed.
    mutable int32_t maxAgentNumber_ = 0;
    mutable bool maxAgentStale_ = false;
    std::unordered_map<int64_t, std::weak_ptr<Entity>> gone_;  // removed by the last catch-up
    std::map<std::string, std::string> settings_, credentials_, meta_;
    int64_t journalPos_ = 0;
    uint64_t foreignChanges_ = 0;
    std::vector<JournalEntry> takenUp_;
    bool reloaded_ = false;
    uint64_t generation_ = 0;
    bool inChange_ = false;
    Change* together_ = nullptr;                       // the change of Together while it runs
    std::map<int64_t, std::unique_ptr<Change>> held_;  // by root
    // By id: the row another connection left of an object with a held edit
    // (nothing: it removed it).
    std::map<int64_t, std::optional<Entity>> deferred_;
};

}  // namespace vrdeng50::detail
