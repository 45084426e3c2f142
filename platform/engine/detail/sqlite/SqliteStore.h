// The embedded store in SQLite: every SQL statement of the engine stands in
// this folder. Open.cpp inspects, refuses, upgrades, converts and creates a
// store; Store.cpp holds the connection, its transactions, the journal and the
// key tables; Rows.cpp the rows of the objects; AttrsText.cpp reads a row's
// attrs; Schema.cpp the tables. Used by these files only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/detail/Store.h"
#include "engine/detail/sqlite/AttrsText.h"
#include "engine/detail/sqlite/Schema.h"
#include "engine/detail/sqlite/Txn.h"

namespace vrdeng50::detail::sqlite {

// An object's data nested deeper than this is damaged (copying it would descend through every level).
constexpr int kMaxStoredNesting = 256;

[[noreturn]] void Refuse(const std::string& path, const std::string& why);

// A connection that may not change the file could not read it (a journal to
// roll back, a WAL index it may not make).
struct NeedsWriter {};

// An SQLite failure, before it is told as a conflict or a store error.
struct SqlError {
    int code;
    std::string message;
};

// Whether a value has the type of a column.
inline bool Fits(const Cell* c, ColType t) {
    if (!c) return false;
    switch (t) {
        case ColType::Text:
            return c->type() == Cell::Text;
        case ColType::Int:
            return c->type() == Cell::Int;
        case ColType::Real:
            return c->type() == Cell::Real;
        case ColType::Bool:
            return c->type() == Cell::Bool;
    }
    return false;
}

// What a field of a kind is to its table.
struct FieldRole {
    enum Where : uint8_t { Attr, Column, List, Schedule } where = Attr;
    uint8_t index = 0;
};

class SqliteStore : public Store {
  public:
    // Inspect reads a file without changing it; Frozen does so ignoring its
    // journal and WAL (immutable), for a file Inspect cannot read alone.
    enum class Mode { Memory, Fresh, Existing, Inspect, Frozen };
    SqliteStore(const std::string& path, Mode mode);
    ~SqliteStore() override;

    const std::string& path() const override { return path_; }

    // After opening: whether the file was of an earlier schema or layout (and is
    // converted by an Existing open).
    bool Converted() const { return layout_ != Layout::Current; }
    // Refuses a file with a damaged page (quick_check reads every page once).
    void CheckPages();

    bool ChangedElsewhere() override;

    int64_t NewId(Kind kind) override;
    void Insert(const Entity& e) override;
    uint32_t Update(const EntityState& before, const Entity& now) override;
    uint32_t EditList(const Entity& owner, FieldId field, int64_t id, bool add) override;
    void Delete(const Entity& e) override;
    void Discard(int64_t id) override;
    void PutSetting(const std::string& key, const std::string& value) override;
    void PutCredential(const std::string& user, const std::string& hash) override;
    void DeleteCredential(const std::string& user) override;
    void PutMeta(const std::string& key, const std::string& value) override;

    void LoadAll(const std::function<Entity&(Entity&&)>& keep) override;
    int64_t MaxId() override;
    std::optional<Entity> Load(Kind kind, int64_t id) override;
    std::map<std::string, std::string> LoadSettings() override {
        return Pairs("SELECT key, value FROM setting");
    }
    std::map<std::string, std::string> LoadCredentials() override {
        return Pairs("SELECT user, hash FROM credential");
    }
    std::map<std::string, std::string> LoadMeta() override { return Pairs("SELECT key, value FROM meta"); }
    std::optional<std::string> LoadSetting(const std::string& key) override {
        return One("SELECT value FROM setting WHERE key = ?", key);
    }
    std::optional<std::string> LoadCredential(const std::string& user) override {
        return One("SELECT hash FROM credential WHERE user = ?", user);
    }
    std::optional<std::string> LoadMetaValue(const std::string& key) override {
        return One("SELECT value FROM meta WHERE key = ?", key);
    }

    std::vector<std::pair<std::string, std::string>> LoadExperts() override;
    void ReplaceExperts(const std::vector<std::pair<std::string, std::string>>& experts) override;

    int32_t LogonFailures(const std::string& user) override;
    void AddLogonFailure(const std::string& user) override;
    void ClearLogonFailures(const std::string& user) override;

    int64_t JournalHead() override;
    JournalRead JournalSince(int64_t seq) override;

  private:
    class Stmt;
    friend class Stmt;

    void BeginWrite(bool journal) override;
    int64_t Commit() override;
    void Rollback() override;
    void BeginRead() override;
    void EndRead() override;

    [[noreturn]] void Fail(const std::string& what);
    [[noreturn]] void Fail(const std::string& what, const SqlError& e);
    void Exec(const char* sql);
    // A transaction of this connection, its statements run through Exec.
    Txn Begin(Txn::Lock lock) {
        return Txn(db_, lock, [this](const char* sql) { Exec(sql); });
    }
    sqlite3_stmt* Prepare(const std::string& sql);
    void CreateSchema();
    void WriteCatalogues();
    enum class Layout { Current, Earlier, Landed };
    Layout Inspect();  // refuses anything else
    Layout layout_ = Layout::Current;
    [[noreturn]] void Unreadable(const SqlError& e);
    void Migrate();
    void Upgrade();
    void Protect();
    std::map<std::string, std::string> Pairs(const char* sql);
    std::optional<std::string> One(const char* sql, const std::string& key);
    int64_t Number(const char* sql);  // the first column of the first row, 0 for none

    // Rows of a kind.
    struct TableSql {
        std::string insert, select, selectOne, move, attrs, remove;
        std::vector<std::string> column;  // UPDATE of one column
        std::vector<FieldId> fields;      // of the columns
        std::vector<size_t> byField;      // the columns in field order, as properties keep them
        std::vector<FieldRole> roles;     // by field id
        FieldRole RoleOf(FieldId f) const { return f < roles.size() ? roles[f] : FieldRole{}; }
    };
    const TableSql& SqlOf(Kind kind);
    Entity ReadRow(const TableDef& def, sqlite3_stmt* st);
    void ReadLists(const TableDef& def, std::vector<Entity*>& rows, const int64_t* one);
    void ReadSchedules(const TableDef& def, std::vector<Entity*>& rows, const int64_t* one);
    void WriteList(const ListDef& l, int64_t owner, const json* before, const json* after);
    void AppendListRow(const ListDef& l, int64_t owner, const json& v);
    void RemoveListRow(const ListDef& l, int64_t owner, const json& v);
    void WriteSchedule(int64_t owner, FieldId f, const std::optional<json>& s);
    void SetAttr(const TableSql& t, int64_t id, FieldId f, const Cell* v);
    // The object's version one more; 0 when its row is gone.
    uint32_t Bump(int64_t id);
    void Journal(JournalEntry::Op op, const std::string& kind, int64_t object, int64_t parent,
                 const std::string& name, const std::string& fields);
    [[noreturn]] void Raise(const TableDef& def, const Entity& e, const SqlError& err);
    void MapWalIndex();

    sqlite3* db_ = nullptr;
    std::string path_;
    Mode mode_;
    std::unordered_map<std::string, sqlite3_stmt*> stmts_;
    std::vector<TableSql> sql_;  // by kind
    std::optional<Txn> write_;
    std::optional<Txn> read_;
    int readDepth_ = 0;
    bool quiet_ = false;
    int64_t txn_ = 0;  // the journal's number of the open write transaction (0: none yet)
    // Object ids set aside for new objects outside a write: the next, the end,
    // those handed out whose row is not committed, those the open write inserts.
    static constexpr int64_t kSetAside = 1024;
    int64_t nextSetAside_ = 0, endSetAside_ = 0;
    std::unordered_set<int64_t> unstored_;
    std::vector<int64_t> storing_;
    int64_t dataVersion_ = 0;
    TextShare share_;  // of the rows read
    AttrsText attrs_{share_, kMaxStoredNesting};
    Props scratch_;  // the columns of a row being read
    bool wal_ = false;
    bool walTried_ = false;
    const unsigned char* walIndex_ = nullptr;  // the first region of the WAL index (SQLite's)
    unsigned char walSeen_[48] = {};
};

// A prepared statement in use: bound, stepped, and reset when it goes out of scope.
class SqliteStore::Stmt {
  public:
    Stmt(SqliteStore& s, const std::string& sql) : s_(s), st_(s.Prepare(sql)) {}
    ~Stmt() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int i, int64_t v) {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Stmt& Bind(int i, std::string_view v) {
        sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindNull(int i) {
        sqlite3_bind_null(st_, i);
        return *this;
    }
    Stmt& BindParent(int i, int64_t parent) { return parent ? Bind(i, parent) : BindNull(i); }
    // One value of a column of the given type, or NULL when the cell does not fit it.
    Stmt& BindCell(int i, const Cell* c, ColType t) {
        if (!Fits(c, t)) return BindNull(i);
        switch (t) {
            case ColType::Text:
                return Bind(i, c->text());
            case ColType::Int:
                return Bind(i, c->integer());
            case ColType::Real:
                sqlite3_bind_double(st_, i, c->real());
                return *this;
            case ColType::Bool:
                return Bind(i, int64_t{c->boolean() ? 1 : 0});
        }
        return *this;
    }
    // True for a row, false when done; a failure is thrown as SqlError.
    bool Step() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SqlError{sqlite3_extended_errcode(s_.db_), sqlite3_errmsg(s_.db_)};
    }
    // Runs a statement that returns no rows; a failure is a store error.
    void Run(const char* what) {
        try {
            Step();
        } catch (const SqlError& e) {
            s_.Fail(what, e);
        }
    }
    int Changes() const { return sqlite3_changes(s_.db_); }
    sqlite3_stmt* get() const { return st_; }
    int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
    std::string_view Text(int col) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st_, col)))
                 : std::string_view();
    }

  private:
    SqliteStore& s_;
    sqlite3_stmt* st_;
};

}  // namespace vrdeng50::detail::sqlite
