// The embedded server: its state as entities in memory, kept in an SQLite store.
// Every change runs as one store transaction; the in-memory state follows only
// a committed transaction.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vrdeng50::detail {

using json = nlohmann::json;

// One server object. Client objects hold the same Entity, so a committed change
// is visible to every holder at once; a removed entity keeps its last data.
struct Entity {
    int64_t id = 0;
    std::string kind;
    int64_t parent = 0;
    int64_t seq = 0;
    json data = json::object();
    bool exists = true;
};
using EntityPtr = std::shared_ptr<Entity>;

// The SQLite file (or ":memory:"). Statements are always parameterised.
class Store {
  public:
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool created() const { return created_; }  // the schema was made by this open
    const std::string& path() const { return path_; }

    void Begin();
    void Commit();
    void Rollback();

    void PutEntity(const Entity& e);
    void DeleteEntity(int64_t id);
    void PutSetting(const std::string& key, const std::string& value);
    void PutCredential(const std::string& user, const std::string& hash);
    void DeleteCredential(const std::string& user);
    void PutMeta(const std::string& key, const std::string& value);

    std::vector<Entity> LoadEntities();
    std::map<std::string, std::string> LoadTable(const char* table, const char* keyCol, const char* valCol);

    // Changes when another connection commits to the same file.
    int64_t DataVersion();

  private:
    void Exec(const char* sql);
    [[noreturn]] void Fail(const char* what);
    sqlite3_stmt* Prepare(const char* sql);

    sqlite3* db_ = nullptr;
    std::string path_;
    bool created_ = false;
    std::map<std::string, sqlite3_stmt*> stmts_;
};

class Server;

// The changes of one transaction. Touching an entity remembers its state, so a
// failed commit puts everything back.
class Change {
  public:
    explicit Change(Server& s) : s_(s) {}
    Server& server() { return s_; }
    Entity& Touch(const EntityPtr& e);
    EntityPtr Create(const std::string& kind, int64_t parent, json data);
    // Removes the entity and everything below it.
    void Remove(const EntityPtr& e);
    // Moves an entity to position pos (1-based) among its siblings of the same kind.
    void MoveTo(const EntityPtr& e, int pos, const std::function<bool(const Entity&)>& sameList = {});
    void SetParent(const EntityPtr& e, int64_t parent);
    void SetSetting(const std::string& key, const std::string& value);
    void SetCredential(const std::string& user, const std::string& hash);
    void RemoveCredential(const std::string& user);
    void SetMeta(const std::string& key, const std::string& value);

  private:
    friend class Server;
    Server& s_;
    std::map<int64_t, std::optional<Entity>> before_;  // nullopt: created in this change
    std::set<int64_t> removed_;
    std::map<int64_t, EntityPtr> removedPtr_;
    std::map<std::string, std::optional<std::string>> settings_, credentials_, meta_;
    std::map<std::string, std::optional<std::string>> settingsBefore_, credentialsBefore_, metaBefore_;
};

class Server {
  public:
    // Opens (and when new, creates) the store at path; ":memory:" for a store of one run.
    explicit Server(const std::string& path);

    Store& store() { return store_; }
    bool isNew() const { return store_.created(); }

    EntityPtr Get(int64_t id) const;
    std::vector<EntityPtr> Children(int64_t parent, const std::string& kind) const;
    std::vector<EntityPtr> All(const std::string& kind) const;
    EntityPtr FindChild(int64_t parent, const std::string& kind, const std::string& key,
                        const std::string& value) const;

    const std::map<std::string, std::string>& settings() const { return settings_; }
    std::optional<std::string> Credential(const std::string& user) const;
    std::string Meta(const std::string& key, const std::string& def = {}) const;

    // Runs f on a Change and commits it as one transaction; on any failure the
    // store is rolled back, the memory state restored, and the failure raised.
    void Apply(const std::function<void(Change&)>& f);

    // Re-reads the store after another connection changed it: entities still there
    // are updated in place, vanished ones marked removed. Returns true when anything changed.
    bool Reload();
    bool ChangedElsewhere();
    bool changing() const { return inChange_; }

    // Test hook: when set, the process ends inside the next transaction, after its
    // writes and before its commit.
    static void CrashInNextTransaction(bool on);

  private:
    friend class Change;
    void LoadAll();

    Store store_;
    std::map<int64_t, EntityPtr> entities_;
    std::map<std::string, std::string> settings_, credentials_, meta_;
    int64_t nextId_ = 1;
    int64_t dataVersion_ = 0;
    bool inChange_ = false;
};

}  // namespace vrdeng50::detail
