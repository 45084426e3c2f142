// The server's store: where the object graph is kept between runs and shared
// between consoles. Every statement the engine sends to its database stands
// behind this interface (SqliteStore is the embedded one), so that another
// database can take SQLite's place without touching the object graph.
//
// Changes run as write transactions (WriteTxn); each change of a row is written to the
// change journal in the same transaction, so another connection takes up what
// changed by reading the journal instead of the whole store.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/detail/Entity.h"

namespace vrdeng50::detail {

// One entry of the change journal. The entries of one transaction share txn and
// follow each other in seq order.
struct JournalEntry {
    enum Op : int32_t { Added = 1, Removed = 2, Moved = 3, Changed = 4 };
    int64_t seq = 0;
    int64_t txn = 0;
    Op op = Changed;
    // An object kind ("group", "agent", ...), a membership ("database_source",
    // "user_database", "user_role"), or "setting", "credential", "meta".
    std::string kind;
    int64_t object = 0;  // the object (for memberships the member: source, database)
    int64_t parent = 0;  // its parent (for memberships the owner: database, user)
    std::string name;    // its name or key (for removals the last one)
    std::string fields;  // what changed, comma-separated ("name", "status", "parent", "seq" ...)
};

// A change the store refused because of what another connection committed:
// the unique value is taken, or the row is gone.
struct Conflict : std::runtime_error {
    enum Type { Taken, Missing };
    Conflict(Type t, Kind k, std::string f, std::string v)
        : std::runtime_error("conflict"), type(t), kind(k), field(std::move(f)), value(std::move(v)) {}
    Type type;
    Kind kind;
    std::string field;  // the field whose value is taken
    std::string value;
};

// What the journal holds since a position: its entries, or (when it was pruned
// past that position) nothing usable, and the store must be read again.
struct JournalRead {
    bool complete = true;
    std::vector<JournalEntry> entries;
};

class Store {
  public:
    virtual ~Store() = default;

    virtual const std::string& path() const = 0;

    // ---- transactions: WriteTxn and ReadTxn
    // True when another connection committed since this was last asked.
    virtual bool ChangedElsewhere() = 0;

    // ---- objects (inside a write transaction)
    // A new object id, unique across kinds.
    virtual int64_t NewId(Kind kind) = 0;
    // The row of a new entity (its id from NewId).
    virtual void Insert(const Entity& e) = 0;
    // Writes what differs between before and the entity, field by field. Returns
    // the object's version after it (one more than before), 0 when nothing differs.
    virtual uint32_t Update(const EntityState& before, const Entity& now) = 0;
    // One id joining the end of the owner's list of ids in field, or leaving it
    // (a row of the list's table; the entity's data is not read). Returns the
    // owner's version after it.
    virtual uint32_t EditList(const Entity& owner, FieldId field, int64_t id, bool add) = 0;
    virtual void Delete(const Entity& e) = 0;
    // Gives up an id whose object was never inserted.
    virtual void Discard(int64_t id) = 0;
    virtual void PutSetting(const std::string& key, const std::string& value) = 0;
    virtual void PutCredential(const std::string& user, const std::string& hash) = 0;
    virtual void DeleteCredential(const std::string& user) = 0;
    virtual void PutMeta(const std::string& key, const std::string& value) = 0;

    // ---- reading
    // The highest object id there is (0 for none).
    virtual int64_t MaxId() = 0;
    // Every object, handed to keep, which answers where it now stands (lists and
    // schedules are filled in there afterwards).
    virtual void LoadAll(const std::function<Entity&(Entity&&)>& keep) = 0;
    // One object by kind and id; nothing when it is gone.
    virtual std::optional<Entity> Load(Kind kind, int64_t id) = 0;
    virtual std::map<std::string, std::string> LoadSettings() = 0;
    virtual std::map<std::string, std::string> LoadCredentials() = 0;
    virtual std::map<std::string, std::string> LoadMeta() = 0;
    virtual std::optional<std::string> LoadSetting(const std::string& key) = 0;
    virtual std::optional<std::string> LoadCredential(const std::string& user) = 0;
    virtual std::optional<std::string> LoadMetaValue(const std::string& key) = 0;

    // ---- the reporting product's experts, in their order: key and text
    virtual std::vector<std::pair<std::string, std::string>> LoadExperts() = 0;
    // Replaces the experts (inside a write transaction; not journaled): a store
    // of one run that plays another server's catalogue.
    virtual void ReplaceExperts(const std::vector<std::pair<std::string, std::string>>& experts) = 0;

    // ---- refused logons in a row, by lower-case user name (not journaled)
    virtual int32_t LogonFailures(const std::string& user) = 0;
    // Each a transaction of its own (or part of the open one).
    virtual void AddLogonFailure(const std::string& user) = 0;
    virtual void ClearLogonFailures(const std::string& user) = 0;

    // ---- journal
    virtual int64_t JournalHead() = 0;
    virtual JournalRead JournalSince(int64_t seq) = 0;

  protected:
    friend class WriteTxn;
    friend class ReadTxn;
    // Exclusive among writers, begun before anything is read for it. Without
    // journal, its changes are not told to other connections (a store's first content).
    virtual void BeginWrite(bool journal) = 0;
    // Returns the journal's last sequence number.
    virtual int64_t Commit() = 0;
    virtual void Rollback() = 0;
    // Read transactions nest; inside a write transaction they are nothing.
    virtual void BeginRead() = 0;
    virtual void EndRead() = 0;
};

// A write transaction: begun when made, rolled back when it goes out of scope
// uncommitted, so a failure anywhere inside leaves nothing of it written.
class WriteTxn {
  public:
    explicit WriteTxn(Store& s, bool journal = true) : s_(s) { s_.BeginWrite(journal); }
    ~WriteTxn() {
        if (open_) s_.Rollback();
    }
    WriteTxn(const WriteTxn&) = delete;
    WriteTxn& operator=(const WriteTxn&) = delete;
    // Returns the journal's last sequence number; a failed commit is rolled back at the end of the scope.
    int64_t Commit() {
        int64_t head = s_.Commit();
        open_ = false;
        return head;
    }

  private:
    Store& s_;
    bool open_ = true;
};

// A consistent snapshot for several reads, until it goes out of scope.
class ReadTxn {
  public:
    explicit ReadTxn(Store& s) : s_(s) { s_.BeginRead(); }
    ~ReadTxn() { s_.EndRead(); }
    ReadTxn(const ReadTxn&) = delete;
    ReadTxn& operator=(const ReadTxn&) = delete;

  private:
    Store& s_;
};

// Refuses, with StoreError, a store path that cannot be shown as it is
// (control characters), before anything is made for it.
void CheckStorePath(const std::string& path);

// Opens the store at path, or ":memory:" for a store of one run.
// A file is made only where none exists: under an exclusive lock, at a
// temporary name that seed fills (password files included) before it is renamed
// into place, so that two first starts end with one store. An existing file is
// first read on a connection that cannot write it; one that is empty, not a
// server store, of an unknown schema version, corrupt, read-only or a link to
// nothing is refused with StoreError naming it, and left byte for byte as it is
// (its -wal too). A store of the earlier single-table layout is converted once,
// in one transaction.
// created tells whether this call made the store.
std::unique_ptr<Store> OpenStore(const std::string& path, const std::function<void(Store& fresh)>& seed,
                                 bool& created);

}  // namespace vrdeng50::detail
