// The embedded store in SQLite: every SQL statement of the engine is in this
// file (the tables are in SqliteSchema.cpp).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/Base.h"
#include "engine/detail/SqliteSchema.h"
#include "engine/detail/Store.h"
#include "engine/detail/Util.h"
#include "rt/JsonDepth.h"
#include "rt/Printable.h"

namespace vrdeng50::detail {

namespace {

using sqlite::ColType;
using sqlite::ListDef;
using sqlite::TableDef;

// The journal keeps this many entries; a connection further behind reads the store again.
constexpr int64_t kJournalKeep = 100000;
// An object's data nested deeper than this is damaged (copying it would descend through every level).
constexpr int kMaxStoredNesting = 256;
// Commit tests this against the transaction's number, which is the journal seq of its first entry.
// A transaction whose first entry is 256, 512 and so on prunes the journal, once the head is
// beyond kJournalKeep; the others skip the delete.
constexpr int64_t kPruneEvery = 256;  // transactions

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    RaiseEngine(code::StoreError, {"the server store " + rt::Printable(path) + " " + why});
}

// A connection that may not change the file could not read it (a journal to
// roll back, a WAL index it may not make).
struct NeedsWriter {};

std::string Errno() { return std::strerror(errno); }

// An SQLite failure, before it is told as a conflict or a store error.
struct SqlError {
    // The extended result code. Its low byte is the primary code, so callers mask it:
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    int code;
    std::string message;
};

// The match is exact, with no conversion: an Int cell does not fit a Real column. A value that
// does not fit is kept in the row's attrs instead, where it keeps its JSON type. A missing cell
// fits no column.
bool Fits(const Cell* c, ColType t) {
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

bool IsRoleCode(const std::string& code) {
    for (auto& r : RoleCatalogue())
        if (code == r.code) return true;
    return false;
}

// The elements of a list field when they can stand as rows of its table.
std::optional<json> ListOf(const Cell* c, const ListDef& l) {
    if (c && c->type() == Cell::List && l.ids) {
        if (c->list()->empty()) return std::nullopt;
        return c->ToJson();  // the ids of a list are each there once
    }
    if (!c || c->type() != Cell::Json) return std::nullopt;
    json a = c->ToJson();
    if (!a.is_array() || a.empty()) return std::nullopt;  // an empty list stands as it is in attrs
    // A repeated element keeps the whole field in attrs. Rows of a list are deleted by owner and
    // value (RemoveListRow), so two equal ones could not be told apart.
    std::set<json> seen;
    for (auto& v : a) {
        // A list of ids takes integers, a list of texts takes strings, and a list that is neither
        // takes strings that are codes of the role catalogue. One element that does not match
        // sends the whole list to attrs.
        if (l.ids     ? !v.is_number_integer() && !v.is_number_unsigned()
            : l.texts ? !v.is_string()
                      : !v.is_string() || !IsRoleCode(v.get<std::string>()))
            return std::nullopt;
        if (!seen.insert(v).second) return std::nullopt;
    }
    return a;
}

// A schedule field when it can stand as a row of "schedule".
std::optional<json> ScheduleOf(const Cell* c) {
    if (!c || c->type() != Cell::Json) return std::nullopt;
    json o = c->ToJson();
    if (!o.is_object() || o.empty()) return std::nullopt;
    // All or nothing: one member that has no column, or whose value does not fit its column,
    // leaves the whole object in attrs. No schedule is split between the two places.
    for (auto& [k, v] : o.items()) {
        auto& cols = sqlite::ScheduleColumns();
        auto it = std::find_if(cols.begin(), cols.end(), [&](auto& col) { return k == col.field; });
        if (it == cols.end()) return std::nullopt;
        // The value is made into a cell first, so that Fits judges it as BindCell will when
        // WriteSchedule stores it.
        Props one;
        one.set(FieldOf(k), v);
        if (!Fits(&one.cells().front(), it->type)) return std::nullopt;
    }
    return o;
}

// The SQLite JSON path of a field inside attrs. The name is quoted so that it stays one label: a
// field "a.b" gives $."a.b", while without the quotes the path would lead to member b of member a.
// A quote in the name would end the label early, hence the refusal.
std::string AttrPath(FieldId f) {
    const std::string& name = FieldName(f);
    if (name.find('"') != std::string::npos)
        RaiseInvalid("The field name '" + name + "' holds a double quote, which the store does not allow.");
    return "$.\"" + name + "\"";
}

// What a field of a kind is to its table.
struct FieldRole {
    // The index counts within the columns, the lists or the schedules of the kind's TableDef, as
    // "where" says, and means nothing for Attr. The default is Attr, so a field the table does not
    // know lands in attrs.
    enum Where : uint8_t { Attr, Column, List, Schedule } where = Attr;
    uint8_t index = 0;
};

}  // namespace

// ---------------------------------------------------------------- the store

class SqliteStore : public Store {
  public:
    // Inspect reads a file without changing it; Frozen does so ignoring its
    // journal and WAL (immutable), for a file Inspect cannot read alone.
    enum class Mode { Memory, Fresh, Existing, Inspect, Frozen };
    SqliteStore(const std::string& path, Mode mode);
    ~SqliteStore() override;

    const std::string& path() const override { return path_; }

    void BeginWrite(bool journal) override;
    int64_t Commit() override;
    void Rollback() override;
    void BeginRead() override;
    void EndRead() override;
    bool ChangedElsewhere() override;

    int64_t NewId(Kind kind) override;
    void Insert(const Entity& e) override;
    void Update(const EntityState& before, const Entity& now) override;
    void EditList(const Entity& owner, FieldId field, int64_t id, bool add) override;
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

    // One hands the count over as text, which is parsed here. No row means no failures, and
    // AddLogonFailure stops counting at 1000000, which fits the 32 bits returned.
    int32_t LogonFailures(const std::string& user) override {
        auto n = One("SELECT failures FROM logon_failure WHERE user = ?", user);
        return n ? static_cast<int32_t>(std::strtol(n->c_str(), nullptr, 10)) : 0;
    }
    void AddLogonFailure(const std::string& user) override;
    void ClearLogonFailures(const std::string& user) override;

    int64_t JournalHead() override;
    JournalRead JournalSince(int64_t seq) override;

  private:
    class Stmt;
    friend class Stmt;
    friend std::unique_ptr<Store> OpenStore(const std::string&, const std::function<void(Store&)>&, bool&);

    [[noreturn]] void Fail(const std::string& what);
    [[noreturn]] void Fail(const std::string& what, const SqlError& e);
    void Exec(const char* sql);
    sqlite3_stmt* Prepare(const std::string& sql);
    void CreateSchema();
    void WriteExpertCatalogue();
    // What Inspect found: the present schema, an older schema under the store's application id
    // (taken on by Upgrade), or the single-table layout without such an id (converted by Migrate).
    enum class Layout { Current, Earlier, Landed };
    Layout Inspect();  // refuses anything else
    [[noreturn]] void Unreadable(const SqlError& e);
    void Migrate();
    void Upgrade();
    void Protect();
    std::map<std::string, std::string> Pairs(const char* sql);
    std::optional<std::string> One(const char* sql, const std::string& key);
    int64_t Number(const char* sql);  // the first column of the first row, 0 for none

    // Rows of a kind.
    struct TableSql {
        // The SQL texts of one kind's table, built by SqlOf at first use; an empty insert means
        // not built yet. The entries of "column" and "fields" run parallel to the columns of the
        // TableDef, so one index serves them all.
        std::string insert, select, selectOne, move, attrs, remove;
        std::vector<std::string> column;  // UPDATE of one column
        std::vector<FieldId> fields;      // of the columns
        std::vector<size_t> byField;      // the columns in field order, as properties keep them
        std::vector<FieldRole> roles;     // by field id
        // Roles reach only as far as the largest field id the table uses; a field with a larger id
        // is kept in attrs.
        FieldRole RoleOf(FieldId f) const { return f < roles.size() ? roles[f] : FieldRole{}; }
    };
    const TableSql& SqlOf(Kind kind);
    Entity ReadRow(const TableDef& def, sqlite3_stmt* st);
    void ReadLists(const TableDef& def, std::vector<Entity*>& rows, const int64_t* one);
    void ReadSchedules(const TableDef& def, std::vector<Entity*>& rows, const int64_t* one);
    void WriteList(const TableDef& def, const ListDef& l, int64_t owner, const json* before,
                   const json* after);
    void AppendListRow(const ListDef& l, int64_t owner, const json& v);
    void RemoveListRow(const ListDef& l, int64_t owner, const json& v);
    void WriteSchedule(int64_t owner, FieldId f, const std::optional<json>& s);
    void SetAttr(const TableSql& t, int64_t id, FieldId f, const Cell* v);
    void Journal(JournalEntry::Op op, const std::string& kind, int64_t object, int64_t parent,
                 const std::string& name, const std::string& fields);
    [[noreturn]] void Raise(const TableDef& def, const Entity& e, const SqlError& err);

    sqlite3* db_ = nullptr;
    std::string path_;
    Mode mode_;
    // Owned here, by SQL text, and finalized when the connection closes. Two Stmt objects with the
    // same text share one statement, so the first must be out of scope before the second is made,
    // or they would reset each other.
    std::unordered_map<std::string, sqlite3_stmt*> stmts_;
    std::vector<TableSql> sql_;  // by kind
    bool inWrite_ = false;
    // BeginRead calls not yet ended. Only the outermost pair opens and closes the transaction.
    int readDepth_ = 0;
    // While set, Journal writes nothing. BeginWrite(false) sets it for one transaction and Migrate
    // for the conversion.
    bool quiet_ = false;
    int64_t txn_ = 0;  // the journal's number of the open write transaction (0: none yet)
    int64_t dataVersion_ = 0;
    TextShare share_;  // of the rows read
    bool ReadAttrs(std::string_view text, Props& into);
    // Lists and objects of the rows read, by their text.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
    };
    // Each entry holds one cell, under field id 0; ReadAttrs places it under the field it is
    // wanted for. The table is emptied when it reaches 4096 entries, which bounds its memory.
    std::unordered_map<std::string, Props, TextHash, std::equal_to<>> decoded_;
    // Reused from row to row. ReadRow has to leave it empty on success and on failure alike, or
    // the next row would start with fields of this one.
    Props scratch_;  // the columns of a row being read
    // True only when SQLite confirmed WAL mode; without it there is no WAL index to look at and
    // ChangedElsewhere asks data_version each time.
    bool wal_ = false;
    bool walTried_ = false;
    const unsigned char* walIndex_ = nullptr;  // the first region of the WAL index (SQLite's)
    // The header as last seen. SQLite keeps two copies of it in a row at the start of the index,
    // 48 bytes each; the first is compared.
    unsigned char walSeen_[48] = {};
    void MapWalIndex();
};

// A prepared statement in use: bound, stepped, and reset when it goes out of scope.
class SqliteStore::Stmt {
  public:
    Stmt(SqliteStore& s, const std::string& sql) : s_(s), st_(s.Prepare(sql)) {}
    // The statement stays in the cache. The reset ends the read it may still hold open, also when
    // an exception leaves the scope, and clearing the bindings keeps a value of this use from
    // reaching the next one.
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
        // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers bind temporaries, such as
        // the result of dump(), that are gone before the statement is stepped.
        sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindNull(int i) {
        sqlite3_bind_null(st_, i);
        return *this;
    }
    // Parent 0 stands for no parent and is stored as NULL. Reading the NULL back as an integer
    // gives 0 again.
    Stmt& BindParent(int i, int64_t parent) { return parent ? Bind(i, parent) : BindNull(i); }
    // One value of a column of the given type, or NULL when the cell does not fit it.
    Stmt& BindCell(int i, const Cell* c, ColType t) {
        // The NULL alone would lose a value of another type; Insert and Update put such a value
        // into attrs besides.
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
        // Code and message belong to the connection's latest call, so they are taken here, before
        // the destructor's reset or another statement replaces them.
        throw SqlError{sqlite3_extended_errcode(s_.db_), sqlite3_errmsg(s_.db_)};
    }
    // Runs a statement that returns no rows; a failure is a store error.
    void Run(const char* what) {
        // One step is enough for a statement without rows. Constraint failures become plain store
        // errors here too, which is why Insert and Update call Step themselves where a taken name
        // must be told as a Conflict.
        try {
            Step();
        } catch (const SqlError& e) {
            s_.Fail(what, e);
        }
    }
    // The rows changed by the connection's latest INSERT, UPDATE or DELETE, so it has to be read
    // before another such statement runs. Zero after an update or delete by id means that the row
    // is gone.
    int Changes() const { return sqlite3_changes(s_.db_); }
    sqlite3_stmt* get() const { return st_; }
    int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
    // The view points into SQLite's memory and holds until the next step or the reset; copy what
    // must outlive that. NULL reads as empty text.
    std::string_view Text(int col) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st_, col)))
                 : std::string_view();
    }

  private:
    SqliteStore& s_;
    sqlite3_stmt* st_;
};

namespace {

// A column's value into the properties, as the field it holds.
void ReadCell(Props& p, FieldId f, sqlite3_stmt* st, int col, ColType t, TextShare* share = nullptr) {
    sqlite3_value* v = sqlite3_column_value(st, col);
    // The type of the stored value decides, not that of the column; the column type only tells a
    // truth value from a number, as both are stored as integers. NULL leaves the field unset,
    // which is how an absent property comes back absent.
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER:
            if (t == ColType::Bool)
                p.SetBool(f, sqlite3_value_int64(v) != 0);
            else
                p.SetInt(f, sqlite3_value_int64(v));
            return;
        case SQLITE_FLOAT:
            p.SetReal(f, sqlite3_value_double(v));
            return;
        default: {
            // The text is asked for before its length: the first call may convert the value, and
            // the byte count must be that of the converted text.
            auto s = reinterpret_cast<const char*>(sqlite3_value_text(v));
            std::string_view text(s ? s : "", static_cast<size_t>(sqlite3_value_bytes(v)));
            if (share)
                share->SetText(p, f, text);
            else
                p.SetText(f, text);
        }
    }
}

}  // namespace

namespace {

// The file URI SQLite opens with immutable=1.
std::string FrozenUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        // These three characters would begin an escape, the query or the fragment of the URI. The
        // path /d/a?b becomes file:/d/a%3Fb?immutable=1, since '?' is 0x3F. Other characters,
        // slashes included, stand as they are.
        if (c == '%' || c == '?' || c == '#') {
            const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

// Opens the connection, then does what the mode asks: the reading modes only inspect, Existing
// inspects, converts an older layout and turns on WAL, and Memory and Fresh create the tables. The
// object exists only if all of that succeeded.
SqliteStore::SqliteStore(const std::string& path, Mode mode) : path_(path), mode_(mode) {
    const bool reading = mode == Mode::Inspect || mode == Mode::Frozen;
    // NOMUTEX leaves out SQLite's own locking of the connection, so the store must not be used by
    // two threads at the same time.
    int flags = (reading ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Memory) flags |= SQLITE_OPEN_CREATE;
    if (mode == Mode::Frozen) flags |= SQLITE_OPEN_URI;
    const std::string name = mode == Mode::Frozen ? FrozenUri(path) : path;
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open";
        // SQLite usually hands out a handle even when opening fails. It holds the message, so it
        // is closed after the message was copied.
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        Refuse(path, "cannot be opened: " + msg);
    }
    // Without extended codes Raise could not tell a UNIQUE failure from the other constraint
    // failures.
    sqlite3_extended_result_codes(db_, 1);
    // A lock held by another connection is waited for up to five seconds before a statement fails
    // as busy.
    sqlite3_busy_timeout(db_, 5000);
    if (reading || mode == Mode::Existing) {
        // Until the file is known for a store, closing leaves its WAL unfolded and in place.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        int persist = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    sql_.resize(Kind::Count);
    try {
        if (reading) {
            Inspect();
        } else if (mode == Mode::Existing) {
            // Asked to open for writing, SQLite falls back to reading when the file system forbids
            // it, and opening still succeeds. The conversions below need to write, so this is
            // checked first.
            if (sqlite3_db_readonly(db_, "main") == 1) Refuse(path_, "is read-only");
            // Inspected again although OpenStore did so already: that was another connection, the
            // file may have changed since, and the layout found here picks the conversion.
            Layout layout = Inspect();
            if (layout == Layout::Landed) Migrate();
            if (layout == Layout::Earlier) Upgrade();
            // The file is now known for a store in the present schema, so the usual behaviour
            // comes back: the last connection to close folds the WAL into the file and removes it.
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            int persist = 0;
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
            // This comes before WAL is turned on because SQLite gives the -wal and -shm files it
            // creates the permissions of the database file.
            Protect();
            Stmt mode(*this, "PRAGMA journal_mode=WAL");
            try {
                wal_ = mode.Step() && mode.Text(0) == "wal";
            } catch (const SqlError& e) {
                Fail("journal mode", e);
            }
            // In WAL mode FULL syncs the log at each commit, so a committed change survives a loss
            // of power.
            Exec("PRAGMA synchronous=FULL");
        } else {
            if (mode == Mode::Fresh) Exec("PRAGMA synchronous=OFF");  // made durable before it is renamed
            CreateSchema();
        }
        if (!reading) {
            // The setting belongs to the connection and SQLite ignores it inside a transaction, so
            // it is made here, after creation or conversion has committed.
            Exec("PRAGMA foreign_keys=ON");
            // The call below only records the present data_version as the starting point; its
            // answer is of no use yet.
            dataVersion_ = 0;
            ChangedElsewhere();
        }
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the statements and the
        // connection are released here.
        for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
    if (db_) sqlite3_close(db_);
}

// Takes the connection's current error message, so it has to follow the failed call directly.
void SqliteStore::Fail(const std::string& what) {
    RaiseEngine(code::StoreError, {rt::Printable(path_) + ": " + what + ": " + sqlite3_errmsg(db_)});
}

void SqliteStore::Fail(const std::string& what, const SqlError& e) {
    // Damage has several extended codes, hence the mask. It is told as a refusal of the store,
    // while other failures name the operation that met them.
    if ((e.code & 0xff) == SQLITE_CORRUPT || e.code == SQLITE_NOTADB)
        Refuse(path_, "is damaged: " + e.message);
    RaiseEngine(code::StoreError, {rt::Printable(path_) + ": " + e.message + " (" + what + ")"});
}

void SqliteStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied into e before sqlite3_free releases it. The text given to Exec may
        // hold several statements; those before the failed one have run, so scripts that belong
        // together are run inside a transaction.
        SqlError e{sqlite3_extended_errcode(db_), err ? err : sqlite3_errmsg(db_)};
        sqlite3_free(err);
        Fail(sql, e);
    }
}

// Compiles a text once and keeps the statement; a failed one is not kept. SQLite recompiles such
// statements itself after a schema change, so the cache stays usable across Migrate and Upgrade.
sqlite3_stmt* SqliteStore::Prepare(const std::string& sql) {
    auto it = stmts_.find(sql);
    if (it != stmts_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        Fail("prepare");
    stmts_.emplace(sql, st);
    return st;
}

void SqliteStore::WriteExpertCatalogue() {
    // Numbers run from 1 in the catalogue's order, which LoadExperts sorts by, so the experts come
    // back in the order they were written.
    int64_t seq = 0;
    for (auto& x : ExpertCatalogue()) {
        Stmt st(*this, "INSERT INTO expert(name, description, seq) VALUES(?, ?, ?)");
        st.Bind(1, x.name).Bind(2, x.description).Bind(3, ++seq).Run("write expert");
    }
}

std::vector<std::pair<std::string, std::string>> SqliteStore::LoadExperts() {
    std::vector<std::pair<std::string, std::string>> out;
    Stmt st(*this, "SELECT name, description FROM expert ORDER BY seq, name");
    try {
        while (st.Step()) out.emplace_back(std::string(st.Text(0)), std::string(st.Text(1)));
    } catch (const SqlError& e) {
        Fail("read expert", e);
    }
    return out;
}

// Replaces the whole list and numbers it anew in the order given. Call it within a write
// transaction, or readers could see the table between the delete and the inserts. It makes no
// journal entry, so the journal does not tell other connections of it.
void SqliteStore::ReplaceExperts(const std::vector<std::pair<std::string, std::string>>& experts) {
    Stmt clear(*this, "DELETE FROM expert");
    clear.Run("write expert");
    int64_t seq = 0;
    for (auto& [name, description] : experts) {
        Stmt st(*this, "INSERT INTO expert(name, description, seq) VALUES(?, ?, ?)");
        st.Bind(1, name).Bind(2, description).Bind(3, ++seq).Run("write expert");
    }
}

void SqliteStore::CreateSchema() {
    // Tables, catalogues and both marks go in together. The application id and the schema version
    // live in the database header and are part of the transaction, so a file that carries them
    // also has its tables.
    Exec("BEGIN IMMEDIATE");
    try {
        Exec(sqlite::SchemaSql());
        for (auto& r : RoleCatalogue()) {
            Stmt st(*this, "INSERT INTO role(code, description) VALUES(?, ?)");
            st.Bind(1, r.code).Bind(2, r.description).Run("write role");
        }
        WriteExpertCatalogue();
        Exec(("PRAGMA application_id=" + std::to_string(sqlite::kApplicationId)).c_str());
        Exec(("PRAGMA user_version=" + std::to_string(sqlite::kSchemaVersion)).c_str());
        Exec("COMMIT");
    } catch (...) {
        // Called directly rather than through Exec, so that a failing rollback cannot replace the
        // error being passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStore::Unreadable(const SqlError& e) {
    const int primary = e.code & 0xff;
    // NeedsWriter is thrown for Inspect alone and makes OpenStore look once more in Frozen mode.
    // There the same codes end in a refusal, so there is no second retry.
    if (mode_ == Mode::Inspect && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN))
        throw NeedsWriter{};
    if (e.code == SQLITE_NOTADB) Refuse(path_, "is not a server store (not an SQLite database)");
    if (primary == SQLITE_CORRUPT) Refuse(path_, "is damaged: " + e.message);
    Refuse(path_, "cannot be read: " + e.message);
}

// Tells a server store from anything else before anything is written to the file.
SqliteStore::Layout SqliteStore::Inspect() {
    // Returns the first column of the first row, or 0 without a row. It prepares its own statement
    // outside the cache, so that a failure to prepare also ends in Unreadable, which tells a
    // foreign file from a damaged one.
    auto read = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        int64_t v = 0;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) v = sqlite3_column_int64(st, 0), rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            // The message is copied before the finalize, and the finalize comes before Unreadable,
            // which does not return.
            SqlError e{rc, sqlite3_errmsg(db_)};
            sqlite3_finalize(st);
            Unreadable(e);
        }
        sqlite3_finalize(st);
        return v;
    };
    // Opening does not read the file yet; this is the first statement that does. A file that is
    // not a database is noticed here.
    int64_t app = read("PRAGMA application_id");
    int64_t version = read("PRAGMA user_version");
    auto has = [&](const char* table) {
        Stmt st(*this, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
        st.Bind(1, table);
        try {
            return st.Step();
        } catch (const SqlError& e) {
            Unreadable(e);
        }
    };
    if (app == sqlite::kApplicationId) {
        if (version == 0) Refuse(path_, "has no schema version");
        if (version > sqlite::kSchemaVersion)
            Refuse(path_, "was made by a later version (schema " + std::to_string(version) +
                              "; this program knows schema " + std::to_string(sqlite::kSchemaVersion) + ")");
        if (version < sqlite::kSchemaVersion) {
            // The whole chain of steps must be known before the store is accepted: a store at
            // schema 3 under a program at 5 needs the steps from 3 and from 4. Upgrade relies on
            // this and runs them without asking.
            for (int64_t v = version; v < sqlite::kSchemaVersion; ++v)
                if (!sqlite::UpgradeSql(static_cast<int>(v)))
                    Refuse(path_, "has the unknown schema " + std::to_string(version));
            return Layout::Earlier;
        }
        return Layout::Current;
    }
    // Both numbers are 0 in an SQLite file that nobody marked, so the table names have to decide.
    if (app == 0 && version == 0 && has("objects") && has("settings") && has("credentials")) {
        // The single-table layout the first console wrote; its mark of a complete store is a meta row.
        bool initialized = false;
        // Asked first because preparing a SELECT on a table that does not exist would fail as a
        // store error, rather than count as not initialized.
        if (has("meta")) {
            Stmt st(*this, "SELECT value FROM meta WHERE key = 'initialized'");
            try {
                initialized = st.Step() && st.Text(0) == "1";
            } catch (const SqlError& e) {
                Unreadable(e);
            }
        }
        if (!initialized) Refuse(path_, "has no schema version");
        return Layout::Landed;
    }
    Refuse(path_, "is not a server store");
}

// Takes a store of an earlier schema to kSchemaVersion in one transaction, step
// by step; on any failure the file stays as it was.
void SqliteStore::Upgrade() {
    Exec("BEGIN EXCLUSIVE");
    try {
        int64_t version;
        {
            // Read again under the exclusive lock, since Inspect read it before the lock was held.
            // The inner block resets the statement before the steps change the schema.
            Stmt st(*this, "PRAGMA user_version");
            version = st.Step() ? st.Int(0) : 0;
        }
        if (version < sqlite::kSchemaVersion) {  // else another start upgraded it meanwhile
            for (; version < sqlite::kSchemaVersion; ++version)
                Exec(sqlite::UpgradeSql(static_cast<int>(version)));
            Exec(("PRAGMA user_version=" + std::to_string(sqlite::kSchemaVersion)).c_str());
        }
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Converts a store of the single-table layout in one transaction; on any
// failure the file stays as it was.
void SqliteStore::Migrate() {
    Exec("BEGIN EXCLUSIVE");
    try {
        bool done;
        {
            Stmt version(*this, "PRAGMA user_version");
            // A converted store has a schema version, one of the old layout has 0. This is asked
            // under the lock because two starts may both have seen the old layout.
            done = version.Step() && version.Int(0) != 0;
        }
        if (done) {  // another start converted it meanwhile
            Exec("COMMIT");
            return;
        }
        Exec("PRAGMA defer_foreign_keys=ON");
        // The new schema has a meta table of its own, so the old one must give up its name before
        // SchemaSql runs. The renamed tables are read below and dropped at the end.
        Exec(
            "ALTER TABLE objects RENAME TO landed_objects;"
            "ALTER TABLE settings RENAME TO landed_settings;"
            "ALTER TABLE credentials RENAME TO landed_credentials;"
            "ALTER TABLE meta RENAME TO landed_meta;");
        Exec(sqlite::SchemaSql());
        for (auto& r : RoleCatalogue()) {
            Stmt st(*this, "INSERT INTO role(code, description) VALUES(?, ?)");
            st.Bind(1, r.code).Bind(2, r.description).Run("write role");
        }
        WriteExpertCatalogue();
        std::vector<Entity> all;
        // All objects are read before one is written, so this set is complete when the lists are
        // filtered: a reference to an object with a higher id is kept.
        std::set<int64_t> ids;
        {
            Stmt st(*this, "SELECT id, kind, parent, seq, data FROM landed_objects ORDER BY id");
            while (st.Step()) {
                Entity e;
                e.id = st.Int(0);
                std::string kind(st.Text(1));
                try {
                    e.kind = Kind(kind);
                } catch (const rt::Error&) {
                    Refuse(path_, "holds object " + std::to_string(e.id) + " of the unknown kind " + kind);
                }
                e.parent = st.Int(2);
                e.seq = st.Int(3);
                const std::string_view text = st.Text(4);
                // The nesting is measured on the text, before parsing. Text nested too deeply
                // takes the form of a failed parse, so one check below covers both.
                json data = rt::JsonNesting(text, kMaxStoredNesting) > kMaxStoredNesting
                                ? json(json::value_t::discarded)
                                : json::parse(text, nullptr, false);
                if (data.is_discarded() || !data.is_object())
                    Refuse(path_, "holds object " + std::to_string(e.id) + " with damaged data");
                // Event rules and requirements as the present model names their fields.
                if (e.kind == "eventrule") SpreadRuleFields(data);
                if (e.kind == "requirement") RenameRequirementFields(data);
                e.data = Props::FromJson(data);
                ids.insert(e.id);
                all.push_back(std::move(e));
            }
        }
        for (auto& e : all) {
            // References to objects that are gone were never shown; they are not kept.
            for (auto& l : sqlite::TableOf(e.kind).lists) {
                if (!l.ids) continue;
                json list = e.data.get(l.field);
                if (!list.is_array()) continue;
                json kept = json::array();
                // With objects 1 and 2 present, the list [2, 9] becomes [2]. Elements that are not
                // numbers are left in; such a list fails ListOf and so stays whole in attrs.
                for (auto& v : list)
                    if (!v.is_number() || ids.count(v.get<int64_t>())) kept.push_back(v);
                if (kept.size() != list.size()) e.data.set(l.field, kept);
            }
            // Insert writes the kind's own row but not the one in "object", which NewId makes for
            // a new object. Here it is written with the old id, so that references between objects
            // still hold.
            Stmt obj(*this, "INSERT INTO object(id, kind) VALUES(?, ?)");
            obj.Bind(1, e.id).Bind(2, e.kind.c_str()).Run("convert object");
            // Converted objects are not changes, so none of them appears in the journal.
            quiet_ = true;
            try {
                Insert(e);
            } catch (const Conflict& c) {
                Refuse(path_, "holds two objects named " + c.value);
            }
        }
        Exec(
            "INSERT INTO setting(key, value) SELECT key, value FROM landed_settings;"
            "INSERT INTO credential(user, hash) SELECT user, hash FROM landed_credentials;"
            "INSERT INTO meta(key, value) SELECT key, value FROM landed_meta;"
            "DROP TABLE landed_objects; DROP TABLE landed_settings;"
            "DROP TABLE landed_credentials; DROP TABLE landed_meta;");
        // The marks are set last within the transaction; another start waiting for the lock sees
        // the version after the commit and skips the conversion.
        Exec(("PRAGMA application_id=" + std::to_string(sqlite::kApplicationId)).c_str());
        Exec(("PRAGMA user_version=" + std::to_string(sqlite::kSchemaVersion)).c_str());
        Exec("COMMIT");
    } catch (...) {
        quiet_ = false;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    quiet_ = false;
}

// The files hold password hashes: readable by their owner only.
void SqliteStore::Protect() {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string f = path_ + suffix;
        struct stat st {};
        // Acts only on files that exist, belong to this user and grant something to group or
        // others. The owner's bits stay: 0644 & 0700 gives 0600.
        if (::stat(f.c_str(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 0077))
            ::chmod(f.c_str(), st.st_mode & 0700);
    }
}

std::map<std::string, std::string> SqliteStore::Pairs(const char* sql) {
    std::map<std::string, std::string> out;
    Stmt st(*this, sql);
    try {
        while (st.Step()) out[std::string(st.Text(0))] = std::string(st.Text(1));
    } catch (const SqlError& e) {
        Fail("read", e);
    }
    return out;
}

std::optional<std::string> SqliteStore::One(const char* sql, const std::string& key) {
    Stmt st(*this, sql);
    st.Bind(1, key);
    try {
        // A row whose value is NULL gives an empty string; nullopt means that there is no row.
        if (st.Step()) return std::string(st.Text(0));
    } catch (const SqlError& e) {
        Fail("read", e);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- transactions

void SqliteStore::BeginWrite(bool journal) {
    // One write transaction at a time per connection. BEGIN IMMEDIATE takes the write lock at
    // once, so that a wait for another writer happens before the change and not in the middle of
    // it. The flags are set after it, so a failed start leaves them as they were.
    if (inWrite_) RaiseEngine(code::StoreError, {path_ + ": nested write"});
    Exec("BEGIN IMMEDIATE");
    inWrite_ = true;
    quiet_ = !journal;
    // Parents and children may be written in any order within the change.
    Exec("PRAGMA defer_foreign_keys=ON");
    // The deferral set above lasts for this transaction alone, so each one asks for it again. The
    // number is left at 0 until Journal writes the first entry.
    txn_ = 0;
}

// Returns the journal's head as of this transaction. It is read under the write lock before the
// commit, so no entry of another connection can be counted in it. When COMMIT fails the store
// still counts as writing, and Rollback has to follow.
int64_t SqliteStore::Commit() {
    int64_t head = JournalHead();
    // Example: a transaction numbered 102400 (256 * 400) with three entries has head 102402.
    // Entries up to 2402 are deleted and 2402 is recorded in meta, in the same transaction, so
    // JournalSince sees the gap and its mark together. A transaction without journal entries has
    // number 0 and does not prune.
    if (txn_ && txn_ % kPruneEvery == 0 && head > kJournalKeep) {
        Stmt prune(*this, "DELETE FROM journal WHERE seq <= ?");
        prune.Bind(1, head - kJournalKeep).Run("prune journal");
        PutMeta("journal_pruned", std::to_string(head - kJournalKeep));
    }
    Exec("COMMIT");
    inWrite_ = false;
    quiet_ = false;
    return head;
}

void SqliteStore::Rollback() {
    // After some failures, such as a full disk, SQLite rolls back by itself; autocommit is then on
    // again and a second ROLLBACK would be an error. The flags are cleared in either case.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inWrite_ = false;
    quiet_ = false;
}

void SqliteStore::BeginRead() {
    // A write transaction already gives one consistent view, so reads inside it are not counted;
    // EndRead skips them by the same test.
    if (inWrite_) return;
    if (readDepth_++ == 0) Exec("BEGIN");
}

void SqliteStore::EndRead() {
    // A call without a matching BeginRead does nothing.
    if (inWrite_ || readDepth_ == 0) return;
    if (--readDepth_ == 0) Exec("COMMIT");
}

// The WAL index as this connection's SQLite maps it (its first region holds the
// header); no file of the store is opened beside SQLite, whose locks a close would drop.
void SqliteStore::MapWalIndex() {
    if (walIndex_ || walTried_ || !wal_) return;
    // One attempt per connection: when it fails, walIndex_ stays null and ChangedElsewhere goes on
    // with data_version.
    walTried_ = true;
    sqlite3_file* file = nullptr;
    // Shared memory came with version 2 of the I/O methods, so the version is checked before
    // xShmMap is touched.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return;
    // Region 0 is asked for without extending the file (the fourth argument). If no index exists
    // yet, the call can succeed with a null region, hence the test of both.
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) == SQLITE_OK && region)
        walIndex_ = const_cast<const unsigned char*>(static_cast<volatile unsigned char*>(region));
}

bool SqliteStore::ChangedElsewhere() {
    // The header of the WAL index (the -shm file, its layout fixed for all
    // versions sharing a database) changes with every commit of any connection:
    // while it stands as it was, nothing was committed, and the store need not be asked.
    if (const unsigned char* header = walIndex_) {
        // The header is copied once, and both the comparison and the new record use that copy,
        // because another process may write to the shared memory meanwhile.
        unsigned char now[sizeof walSeen_];
        std::atomic_thread_fence(std::memory_order_acquire);
        std::memcpy(now, header, sizeof now);
        if (std::memcmp(now, walSeen_, sizeof now) == 0) return false;
        // Recorded before data_version is asked: a commit that falls between the two changes the
        // header again and is looked into at the next call. This connection's own commits change
        // the header too, but not data_version, so they cost a query and still answer false.
        std::memcpy(walSeen_, now, sizeof now);
    }
    int64_t v = Number("PRAGMA data_version");
    bool changed = v != dataVersion_;
    dataVersion_ = v;
    MapWalIndex();  // the header is first compared at the next call
    return changed;
}

// ---------------------------------------------------------------- journal

int64_t SqliteStore::Number(const char* sql) {
    Stmt st(*this, sql);
    try {
        return st.Step() ? st.Int(0) : 0;
    } catch (const SqlError& e) {
        Fail(sql, e);
    }
}

int64_t SqliteStore::JournalHead() {
    // SQLite keeps the highest number given here, even after the rows themselves were pruned.
    // Before the first entry there is no row and the head is 0.
    return Number("SELECT seq FROM sqlite_sequence WHERE name = 'journal'");
}

void SqliteStore::Journal(JournalEntry::Op op, const std::string& kind, int64_t object, int64_t parent,
                          const std::string& name, const std::string& fields) {
    if (quiet_) return;
    // The entries of a transaction share the seq of the first one. With head 40, three entries get
    // seq 41, 42 and 43, each with txn 41. The write lock keeps other connections from taking
    // number 41 first.
    if (!txn_) txn_ = JournalHead() + 1;
    Stmt st(*this,
            "INSERT INTO journal(txn, op, kind, object_id, parent_id, name, fields) "
            "VALUES(?, ?, ?, ?, ?, ?, ?)");
    st.Bind(1, txn_).Bind(2, int64_t{op}).Bind(3, kind);
    // Settings, credentials and elements that are texts have no object id; they pass 0, stored as
    // NULL and read back as 0.
    if (object)
        st.Bind(4, object);
    else
        st.BindNull(4);
    st.BindParent(5, parent).Bind(6, name);
    if (fields.empty())
        st.BindNull(7);
    else
        st.Bind(7, fields);
    st.Run("write journal");
}

JournalRead SqliteStore::JournalSince(int64_t seq) {
    JournalRead out;
    auto pruned = LoadMetaValue("journal_pruned");
    // The mark is the last number deleted. With 2402 recorded, a reader at 2402 needs entries from
    // 2403 on and still gets them all, while one at 2401 would miss 2402 and is told that the
    // answer is incomplete, with no entries.
    if (pruned && seq < std::stoll(*pruned)) {
        out.complete = false;
        return out;
    }
    Stmt st(*this,
            "SELECT seq, txn, op, kind, object_id, parent_id, name, fields FROM journal "
            "WHERE seq > ? ORDER BY seq");
    st.Bind(1, seq);
    try {
        while (st.Step()) {
            JournalEntry e;
            e.seq = st.Int(0);
            e.txn = st.Int(1);
            e.op = static_cast<JournalEntry::Op>(st.Int(2));
            e.kind = st.Text(3);
            e.object = st.Int(4);
            e.parent = st.Int(5);
            e.name = st.Text(6);
            e.fields = st.Text(7);
            out.entries.push_back(std::move(e));
        }
    } catch (const SqlError& e) {
        Fail("read journal", e);
    }
    return out;
}

// ---------------------------------------------------------------- rows

const SqliteStore::TableSql& SqliteStore::SqlOf(Kind kind) {
    TableSql& t = sql_[kind.id()];
    // Built once per kind. The insert text serves as the mark, since it cannot be empty
    // afterwards.
    if (!t.insert.empty()) return t;
    const TableDef& def = sqlite::TableOf(kind);
    // Insert binds and ReadRow reads by position in exactly this order: id, parent if the kind has
    // one, seq, the columns, attrs. A change here has to be made in both of them.
    std::string cols = "id, ";
    if (def.parent) cols += std::string(def.parent) + ", ";
    cols += "seq";
    for (auto& c : def.columns) cols += std::string(", ") + c.column;
    cols += ", attrs";
    // The 3 are id, seq and attrs. A kind with a parent and two columns has 6 marks.
    size_t n = 3 + (def.parent ? 1 : 0) + def.columns.size();
    std::string marks = "?";
    for (size_t i = 1; i < n; ++i) marks += ", ?";
    std::string table = def.table;
    t.insert = "INSERT INTO " + table + "(" + cols + ") VALUES(" + marks + ")";
    // The order by id is needed by RowOf, which searches the rows read by halving.
    t.select = "SELECT " + cols + " FROM " + table + " ORDER BY id";
    t.selectOne = "SELECT " + cols + " FROM " + table + " WHERE id = ?";
    if (def.parent)
        t.move = "UPDATE " + table + " SET " + def.parent + " = ?, seq = ? WHERE id = ?";
    else
        t.move = "UPDATE " + table + " SET seq = ? WHERE id = ?";
    // A NULL for ?2 takes the field out of attrs, anything else is JSON text to put there. The
    // inner json() makes SQLite store it as a JSON value and not as a string. Taking out a field
    // that is not there changes nothing.
    const char* attrCase =
        "attrs = CASE WHEN ?2 IS NULL THEN json_remove(attrs, ?3) ELSE json_set(attrs, ?3, json(?2)) END";
    t.attrs = "UPDATE " + table + " SET " + attrCase + " WHERE id = ?4";
    // Setting a column also settles the field's place in attrs in the same statement, so a field
    // is not left with one value in its column and another in attrs. ?1 exists only here, which is
    // why SetAttr binds from 2.
    for (auto& c : def.columns)
        t.column.push_back("UPDATE " + table + " SET " + c.column + " = ?1, " + attrCase + " WHERE id = ?4");
    auto role = [&](const char* field, FieldRole::Where where, size_t index) {
        FieldId f = FieldOf(field);
        // The vector grows to the field's id; the gaps are filled with the default role, Attr.
        if (t.roles.size() <= f) t.roles.resize(f + 1u);
        t.roles[f] = {where, static_cast<uint8_t>(index)};
    };
    for (size_t i = 0; i < def.columns.size(); ++i) {
        role(def.columns[i].field, FieldRole::Column, i);
        t.fields.push_back(FieldOf(def.columns[i].field));
        t.byField.push_back(i);
    }
    // ReadRow fills the properties in this order, so the columns' cells arrive sorted by field id.
    // Update depends on sorted cells when it compares two states.
    std::sort(t.byField.begin(), t.byField.end(),
              [&](size_t a, size_t b) { return t.fields[a] < t.fields[b]; });
    for (size_t i = 0; i < def.lists.size(); ++i) role(def.lists[i].field, FieldRole::List, i);
    for (size_t i = 0; i < def.schedules.size(); ++i) role(def.schedules[i], FieldRole::Schedule, i);
    return t;
}

// The row in "object" is what hands out the id, so ids are shared by all kinds and no two objects
// have the same one. The kind's own row is written later by Insert; Discard takes the id back if
// that does not happen.
int64_t SqliteStore::NewId(Kind kind) {
    Stmt st(*this, "INSERT INTO object(kind) VALUES(?)");
    st.Bind(1, kind.c_str()).Run("new object");
    return sqlite3_last_insert_rowid(db_);
}

void SqliteStore::Discard(int64_t id) {
    // Unlike Delete, it makes no journal entry and does not mind a missing row.
    Stmt st(*this, "DELETE FROM object WHERE id = ?");
    st.Bind(1, id).Run("discard object");
}

namespace {
std::string NameOf(const TableDef& def, const Props& data) {
    // The guarded field if the kind has one, else "name". An absent value or one that is not text
    // gives an empty name.
    const Cell* c = data.find(def.unique ? def.unique : "name");
    return c && c->type() == Cell::Text ? std::string(c->text()) : std::string();
}
}  // namespace

// A UNIQUE failure on the guarded field becomes a Conflict that a caller can answer with another
// name. Other failures, a broken reference for example, end as store errors.
void SqliteStore::Raise(const TableDef& def, const Entity& e, const SqlError& err) {
    if (err.code == SQLITE_CONSTRAINT_UNIQUE && def.unique) {
        // "UNIQUE constraint failed: machine.name" names the column of the guarded field;
        // an index over an expression is named instead ("index 'event_source_platform'").
        for (auto& c : def.columns)
            if (std::string_view(c.field) == def.unique &&
                (err.message.find(std::string(def.table) + "." + c.column) != std::string::npos ||
                 err.message.find("index '" + std::string(def.table) + "_" + c.column + "'") !=
                     std::string::npos))
                throw Conflict(Conflict::Taken, e.kind, def.unique, NameOf(def, e.data));
    }
    Fail(std::string("write ") + def.table, err);
}

// Sorts each property into its place: a column, rows of a list table, a schedule row, or attrs for
// what is left. The kind's row goes first, then the lists and schedules that refer to it. The row
// in "object" must exist already, from NewId.
void SqliteStore::Insert(const Entity& e) {
    const TableDef& def = sqlite::TableOf(e.kind);
    const TableSql& t = SqlOf(e.kind);
    if (!def.parent && e.parent)
        RaiseInvalid("A " + e.kind.str() + " cannot be stored below another object.");
    json attrs = json::object();
    std::vector<std::pair<const ListDef*, json>> lists;
    std::vector<std::pair<FieldId, json>> schedules;
    {
        Stmt st(*this, t.insert);
        int i = 1;
        st.Bind(i++, e.id);
        if (def.parent) st.BindParent(i++, e.parent);
        st.Bind(i++, e.seq);
        for (auto& c : def.columns) st.BindCell(i++, e.data.find(c.field), c.type);
        // The columns are bound already, so a cell that fits its column is skipped. The others go
        // to attrs as JSON, and so does a list or schedule that cannot stand as rows.
        for (auto& cell : e.data.cells()) {
            FieldRole r = t.RoleOf(cell.field());
            if (r.where == FieldRole::Column && Fits(&cell, def.columns[r.index].type)) continue;
            if (r.where == FieldRole::List) {
                if (auto l = ListOf(&cell, def.lists[r.index])) {
                    lists.emplace_back(&def.lists[r.index], std::move(*l));
                    continue;
                }
            }
            if (r.where == FieldRole::Schedule) {
                if (auto s = ScheduleOf(&cell)) {
                    schedules.emplace_back(cell.field(), std::move(*s));
                    continue;
                }
            }
            // Called for its check alone: a name with a double quote is refused now, as Update
            // could not address it in attrs later.
            AttrPath(cell.field());
            attrs[FieldName(cell.field())] = cell.ToJson();
        }
        std::string text = attrs.dump();
        st.Bind(i, text);
        try {
            st.Step();
        } catch (const SqlError& err) {
            Raise(def, e, err);
        }
    }
    for (auto& [l, list] : lists) WriteList(def, *l, e.id, nullptr, &list);
    for (auto& [f, s] : schedules) WriteSchedule(e.id, f, s);
    // Written after the entries that WriteList made for the lists, so a journal reader meets the
    // elements of a new object before the object itself.
    Journal(JournalEntry::Added, e.kind.c_str(), e.id, e.parent, NameOf(def, e.data), {});
}

void SqliteStore::SetAttr(const TableSql& t, int64_t id, FieldId f, const Cell* v) {
    Stmt st(*this, t.attrs);
    if (v)
        st.Bind(2, v->ToJson().dump());
    else
        st.BindNull(2);
    st.Bind(3, AttrPath(f)).Bind(4, id).Run("write object");
    // The row was deleted in the meantime. The kind and name are not known here; Update catches
    // this and throws it again with both.
    if (!st.Changes()) throw Conflict(Conflict::Missing, Kind(), {}, {});
}

void SqliteStore::RemoveListRow(const ListDef& l, int64_t owner, const json& v) {
    Stmt st(*this,
            "DELETE FROM " + std::string(l.table) + " WHERE " + l.owner + " = ? AND " + l.value + " = ?");
    // An element is found by value, which is enough because a list holds no value twice. In the
    // journal the owner is the parent, and the element is the object when it is an id, or the name
    // when it is a text.
    st.Bind(1, owner);
    if (l.ids)
        st.Bind(2, v.get<int64_t>());
    else
        st.Bind(2, v.get<std::string>());
    st.Run("write list");
    Journal(JournalEntry::Removed, l.journalKind, l.ids ? v.get<int64_t>() : 0, owner,
            l.ids ? std::string() : v.get<std::string>(), {});
}

// A row at the end of the owner's list: its order is one past the last one's (indexed).
void SqliteStore::AppendListRow(const ListDef& l, int64_t owner, const json& v) {
    const std::string table = l.table;
    // With seq 1, 2 and 5 in the owner's list the new row gets 6, and in an empty list 1. Gaps
    // left by removals do no harm, since only the order counts.
    Stmt st(*this, "INSERT INTO " + table + "(" + l.owner + ", " + l.value + ", seq) VALUES(?1, ?2, " +
                       "(SELECT COALESCE(MAX(seq), 0) + 1 FROM " + table + " WHERE " + l.owner + " = ?1))");
    st.Bind(1, owner);
    if (l.ids)
        st.Bind(2, v.get<int64_t>());
    else
        st.Bind(2, v.get<std::string>());
    try {
        st.Step();
    } catch (const SqlError& err) {
        Fail("write " + table, err);
    }
    Journal(JournalEntry::Added, l.journalKind, l.ids ? v.get<int64_t>() : 0, owner,
            l.ids ? std::string() : v.get<std::string>(), {});
}

// Changes one element of an id list without reading or comparing the rest, so its cost does not
// grow as WriteList's does. The change is journaled as an entry of the list, not of the owner. A
// field that is no id list is a mistake of the caller, hence the logic_error.
void SqliteStore::EditList(const Entity& owner, FieldId field, int64_t id, bool add) {
    const TableDef& def = sqlite::TableOf(owner.kind);
    for (auto& l : def.lists) {
        if (FieldOf(l.field) != field || !l.ids) continue;
        if (add)
            AppendListRow(l, owner.id, json(id));
        else
            RemoveListRow(l, owner.id, json(id));
        return;
    }
    throw std::logic_error("no list of ids in that field");
}

void SqliteStore::WriteList(const TableDef& def, const ListDef& l, int64_t owner, const json* before,
                            const json* after) {
    auto remove = [&](const json& v) { RemoveListRow(l, owner, v); };
    auto append = [&](const json& v) { AppendListRow(l, owner, v); };
    static const json none = json::array();
    const json& b = before ? *before : none;
    const json& a = after ? *after : none;
    // Membership by hash: a list of thousands of elements changes one at a time.
    const std::unordered_set<json> inAfter(a.begin(), a.end());
    auto in = [&](const json& v) { return inAfter.count(v) != 0; };
    // The usual change: some elements taken out, some added at the end.
    json kept = json::array();
    for (auto& v : b)
        if (in(v)) kept.push_back(v);
    // From [1, 2, 3] to [1, 3, 4], kept is [1, 3], which begins the new list: 2 is removed and 4
    // appended. From [1, 2] to [2, 1], kept is [1, 2], which does not, so all rows are written
    // again. The size test comes first to hold std::equal within the new list.
    bool appended = a.size() >= kept.size() && std::equal(kept.begin(), kept.end(), a.begin());
    if (appended) {
        for (auto& v : b)
            if (!in(v)) remove(v);
        for (size_t i = kept.size(); i < a.size(); ++i) append(a[i]);
        return;
    }
    // A new order: the list is written again.
    for (auto& v : b) remove(v);
    // With the old rows gone, numbering starts at 1 again and follows the new order. Each removal
    // and each addition is journaled.
    for (auto& v : a) append(v);
    (void)def;
}

void SqliteStore::WriteSchedule(int64_t owner, FieldId f, const std::optional<json>& s) {
    if (!s) {
        Stmt st(*this, "DELETE FROM schedule WHERE owner_id = ? AND purpose = ?");
        st.Bind(1, owner).Bind(2, FieldName(f)).Run("write schedule");
        return;
    }
    std::string cols, marks, sets;
    for (auto& c : sqlite::ScheduleColumns()) {
        cols += std::string(", ") + c.column;
        marks += ", ?";
        // All columns are overwritten when the row exists. A member that the new schedule lacks is
        // bound as NULL, so its old value does not survive.
        sets += std::string(sets.empty() ? "" : ", ") + c.column + " = excluded." + c.column;
    }
    Stmt st(*this, "INSERT INTO schedule(owner_id, purpose" + cols + ") VALUES(?, ?" + marks +
                       ") ON CONFLICT(owner_id, purpose) DO UPDATE SET " + sets);
    st.Bind(1, owner).Bind(2, FieldName(f));
    Props p = Props::FromJson(*s);
    int i = 3;
    for (auto& c : sqlite::ScheduleColumns()) st.BindCell(i++, p.find(c.field), c.type);
    st.Run("write schedule");
}

// Writes only the difference between the two states: the position first, then field by field. The
// names of the changed fields are gathered into one journal entry at the end. The caller must pass
// the state that is stored, because the old values are not read back.
void SqliteStore::Update(const EntityState& before, const Entity& now) {
    const TableDef& def = sqlite::TableOf(now.kind);
    const TableSql& t = SqlOf(now.kind);
    std::string fields;
    auto note = [&](const std::string& f) { fields += (fields.empty() ? "" : ",") + f; };
    try {
        if (before.parent != now.parent || before.seq != now.seq) {
            if (!def.parent && now.parent)
                RaiseInvalid("A " + now.kind.str() + " cannot be moved below another object.");
            Stmt st(*this, t.move);
            // The parent takes the first place only if the kind has one; seq and id then follow at
            // 2 and 3, otherwise at 1 and 2.
            int i = 1;
            if (def.parent) st.BindParent(i++, now.parent);
            st.Bind(i, now.seq);
            st.Bind(i + 1, now.id);
            st.Step();
            if (!st.Changes()) throw Conflict(Conflict::Missing, now.kind, {}, {});
            if (before.parent != now.parent) note("parent");
            if (before.seq != now.seq) note("seq");
        }
        // The fields that differ, in field order.
        auto& b = before.data.cells();
        auto& a = now.data.cells();
        size_t i = 0, j = 0;
        // Walks two sorted lists in step. With fields 2 and 5 before and 2 and 7 now, field 2 is
        // compared, 5 exists only before and is removed, and 7 exists only now and is added. A
        // null "old" or "cur" stands for the missing side.
        while (i < b.size() || j < a.size()) {
            const Cell* old = nullptr;
            const Cell* cur = nullptr;
            if (j >= a.size() || (i < b.size() && b[i].field() < a[j].field())) {
                old = &b[i++];
            } else if (i >= b.size() || a[j].field() < b[i].field()) {
                cur = &a[j++];
            } else {
                old = &b[i++];
                cur = &a[j++];
                if (*old == *cur) continue;
            }
            FieldId f = old ? old->field() : cur->field();
            FieldRole r = t.RoleOf(f);
            switch (r.where) {
                case FieldRole::Column: {
                    const auto& col = def.columns[r.index];
                    Stmt st(*this, t.column[r.index]);
                    // Three cases in one statement: a value that fits goes to the column and
                    // leaves attrs; one that does not makes the column NULL and goes to attrs; a
                    // removed field is cleared in both.
                    st.BindCell(1, cur, col.type);
                    if (cur && !Fits(cur, col.type))
                        st.Bind(2, cur->ToJson().dump());
                    else
                        st.BindNull(2);
                    st.Bind(3, AttrPath(f)).Bind(4, now.id);
                    st.Step();
                    if (!st.Changes()) throw Conflict(Conflict::Missing, now.kind, {}, {});
                    note(FieldName(f));
                    break;
                }
                case FieldRole::List: {
                    const ListDef& l = def.lists[r.index];
                    auto was = ListOf(old, l), will = ListOf(cur, l);
                    WriteList(def, l, now.id, was ? &*was : nullptr, will ? &*will : nullptr);
                    // A list can move between its table and attrs. From [1] to [], the row is
                    // removed and attrs gets the empty list; from [] to [1], the row is added and
                    // attrs loses the field. The field is noted only then, because WriteList
                    // journals the elements themselves.
                    bool wasAttr = old && !was, willAttr = cur && !will;
                    if (wasAttr || willAttr) {
                        SetAttr(t, now.id, f, willAttr ? cur : nullptr);
                        note(FieldName(f));
                    }
                    break;
                }
                case FieldRole::Schedule: {
                    auto will = ScheduleOf(cur);
                    WriteSchedule(now.id, f, will);
                    // Run even if the schedule stands as a row, with null, so that an earlier
                    // value in attrs does not remain beside the row.
                    SetAttr(t, now.id, f, cur && !will ? cur : nullptr);
                    note(FieldName(f));
                    break;
                }
                case FieldRole::Attr:
                    SetAttr(t, now.id, f, cur);
                    note(FieldName(f));
                    break;
            }
        }
    } catch (const SqlError& err) {
        Raise(def, now, err);
    } catch (const Conflict& c) {
        // Missing may come from SetAttr, without kind and name, so it is thrown again with both. A
        // taken name passes unchanged.
        if (c.type == Conflict::Missing)
            throw Conflict(Conflict::Missing, now.kind, def.unique ? def.unique : "name",
                           NameOf(def, now.data));
        throw;
    }
    // Nothing is noted when only list rows changed, or nothing at all. A change of parent makes
    // the entry Moved even if other fields changed too; the list of names, such as "parent,seq",
    // tells which.
    if (!fields.empty())
        Journal(before.parent != now.parent ? JournalEntry::Moved : JournalEntry::Changed, now.kind.c_str(),
                now.id, now.parent, NameOf(def, now.data), fields);
}

void SqliteStore::Delete(const Entity& e) {
    const TableDef& def = sqlite::TableOf(e.kind);
    Stmt st(*this, "DELETE FROM object WHERE id = ?");
    st.Bind(1, e.id);
    try {
        st.Step();
    } catch (const SqlError& err) {
        Fail("delete object", err);
    }
    // Another connection deleted the object first. The caller learns of it, and no second removal
    // is journaled.
    if (!st.Changes()) throw Conflict(Conflict::Missing, e.kind, "name", NameOf(def, e.data));
    Journal(JournalEntry::Removed, e.kind.c_str(), e.id, e.parent, NameOf(def, e.data), {});
}

void SqliteStore::PutSetting(const std::string& key, const std::string& value) {
    Stmt st(*this, "INSERT OR REPLACE INTO setting(key, value) VALUES(?, ?)");
    st.Bind(1, key).Bind(2, value).Run("write setting");
    // The entry has the key but not the new value, which is read with LoadSetting.
    Journal(JournalEntry::Changed, "setting", 0, 0, key, "value");
}

// The first failure creates the row with 1 and later ones add to it in the same statement, so no
// count is lost between reading and writing. The cap keeps the number within what LogonFailures
// returns. Nothing is journaled.
void SqliteStore::AddLogonFailure(const std::string& user) {
    Stmt st(*this,
            "INSERT INTO logon_failure(user, failures) VALUES(?, 1) "
            "ON CONFLICT(user) DO UPDATE SET failures = min(failures + 1, 1000000)");
    st.Bind(1, user).Run("write logon failure");
}

void SqliteStore::ClearLogonFailures(const std::string& user) {
    Stmt st(*this, "DELETE FROM logon_failure WHERE user = ?");
    st.Bind(1, user).Run("write logon failure");
}

void SqliteStore::PutCredential(const std::string& user, const std::string& hash) {
    Stmt st(*this, "INSERT OR REPLACE INTO credential(user, hash) VALUES(?, ?)");
    st.Bind(1, user).Bind(2, hash).Run("write credential");
    // The entry has the user and the name of the changed column, not the hash itself.
    Journal(JournalEntry::Changed, "credential", 0, 0, user, "hash");
}

void SqliteStore::DeleteCredential(const std::string& user) {
    Stmt st(*this, "DELETE FROM credential WHERE user = ?");
    st.Bind(1, user).Run("delete credential");
    Journal(JournalEntry::Removed, "credential", 0, 0, user, {});
}

void SqliteStore::PutMeta(const std::string& key, const std::string& value) {
    Stmt st(*this, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    st.Bind(1, key).Bind(2, value).Run("write meta");
    // Commit writes this key after it has read the head it returns; an entry for it would move the
    // journal past that number.
    if (key != "journal_pruned") Journal(JournalEntry::Changed, "meta", 0, 0, key, "value");
}

// ---------------------------------------------------------------- reading

namespace {

size_t SkipSpace(std::string_view t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// The end of the JSON string starting at i (its opening quote), or npos.
size_t StringEnd(std::string_view t, size_t i) {
    for (++i; i < t.size(); ++i) {
        // The character after a backslash is skipped, so an escaped quote does not end the string.
        // The result is one past the closing quote: for "a\"b", six characters from 0, it is 6.
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// The end of the JSON value starting at i, or npos (its content is not checked).
size_t ValueEnd(std::string_view t, size_t i) {
    if (i >= t.size()) return std::string_view::npos;
    if (t[i] == '"') return StringEnd(t, i);
    if (t[i] == '[' || t[i] == '{') {
        // Both kinds of bracket share one count, so a wrong pair such as [1} passes here; the
        // decoder rejects it later.
        int depth = 0;
        for (; i < t.size(); ++i) {
            char c = t[i];
            if (c == '"') {
                i = StringEnd(t, i);
                if (i == std::string_view::npos) return i;
                // StringEnd points past the quote, and the loop is about to step on by one.
                --i;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) return i + 1;
            }
        }
        return std::string_view::npos;
    }
    // A bare value runs to the next separator. It may turn out empty, which SplitObject refuses.
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ' ' && t[i] != '\n' && t[i] != '\t' &&
           t[i] != '\r')
        ++i;
    return i;
}

// The members of an object's JSON text, each key (without escapes) with its
// value's text; false when the text is not a plain object of that kind.
template <class F>
bool SplitObject(std::string_view t, F each) {
    // For {"a": 1, "b": [2]} the callback gets a with 1 and b with [2], both as views into the
    // text. It may have been called before a later part makes the result false, so the caller must
    // not act on the members until true is returned.
    size_t i = SkipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') return false;
    i = SkipSpace(t, i + 1);
    if (i < t.size() && t[i] == '}') return SkipSpace(t, i + 1) == t.size();
    while (i < t.size()) {
        if (t[i] != '"') return false;
        size_t keyEnd = StringEnd(t, i);
        if (keyEnd == std::string_view::npos) return false;
        // keyEnd is one past the closing quote, so both quotes are taken off: for "ab" at 0 it is
        // 4, and the key is the 2 characters from 1.
        std::string_view key = t.substr(i + 1, keyEnd - i - 2);
        if (key.find('\\') != std::string_view::npos) return false;
        i = SkipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':') return false;
        i = SkipSpace(t, i + 1);
        size_t end = ValueEnd(t, i);
        if (end == std::string_view::npos || end == i) return false;
        each(key, t.substr(i, end - i));
        i = SkipSpace(t, end);
        if (i >= t.size()) return false;
        // Only white space may follow the closing brace.
        if (t[i] == '}') return SkipSpace(t, i + 1) == t.size();
        if (t[i] != ',') return false;
        i = SkipSpace(t, i + 1);
    }
    return false;
}

// A whole number as JSON writes it ("-12"), when it fits.
bool PlainInteger(std::string_view v, int64_t& out) {
    // With at most 18 characters the largest number is 999999999999999999, well below the 64-bit
    // limit, so the sum below cannot overflow. Longer numbers are left to the JSON decoder.
    if (v.empty() || v.size() > 18) return false;
    size_t i = v[0] == '-' ? 1 : 0;
    // A lone minus sign and leading zeros such as 012 are not JSON numbers. Fractions and
    // exponents drop out in the loop.
    if (i == v.size() || (v[i] == '0' && v.size() > i + 1)) return false;
    int64_t n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') return false;
        n = n * 10 + (v[i] - '0');
    }
    out = v[0] == '-' ? -n : n;
    return true;
}

}  // namespace

// The values kept in a row's attrs, into the properties being read: plain
// texts, numbers and truth values straight from the text; a list or an object
// decoded once per distinct text and shared by the rows holding the same one.
bool SqliteStore::ReadAttrs(std::string_view text, Props& into) {
    // What is decoded is first checked for its nesting (the splitting descends nowhere).
    auto decode = [](std::string_view v) {
        return rt::JsonNesting(v, kMaxStoredNesting) > kMaxStoredNesting ? json(json::value_t::discarded)
                                                                         : json::parse(v, nullptr, false);
    };
    bool plain = true;
    // Gathered first and set afterwards: if the splitting gives up halfway, "into" has received
    // nothing from it and the whole text is decoded instead.
    std::vector<std::pair<FieldId, std::string_view>> values;
    bool object = SplitObject(
        text, [&](std::string_view key, std::string_view v) { values.emplace_back(FieldOf(key), v); });
    if (!object) plain = false;
    for (auto& [f, v] : values) {
        if (!plain) break;
        int64_t n = 0;
        const char c = v.front();
        if (c == '"' && v.find('\\') == std::string_view::npos) {
            share_.SetText(into, f, v.substr(1, v.size() - 2));
        } else if (v == "true" || v == "false") {
            into.SetBool(f, v == "true");
        } else if (PlainInteger(v, n)) {
            into.SetInt(f, n);
        } else if (c == '[' || c == '{') {
            // The lookup takes the view as it is, without making a string for it; the key is
            // copied only when a new entry is stored.
            auto it = decoded_.find(v);
            if (it == decoded_.end()) {
                json j = decode(v);
                if (j.is_discarded()) return false;
                // Cleared before the new entry goes in, as the iterator taken from emplace is used
                // below.
                if (decoded_.size() >= 4096) decoded_.clear();
                Props one;
                one.set(FieldId{0}, j);
                it = decoded_.emplace(std::string(v), std::move(one)).first;
            }
            into.SetCell(f, it->second.cells().front());
        } else {
            // What is left: strings with escapes, fractions, null and numbers too long for
            // PlainInteger.
            json j = decode(v);
            if (j.is_discarded()) return false;
            into.set(f, j);
        }
    }
    if (plain) return true;
    // Anything else: the whole object decoded.
    json j = decode(text);
    // A text that could not be decoded is no object either, so this covers both. False makes
    // ReadRow report the row as damaged.
    if (!j.is_object()) return false;
    for (auto& [k, v] : j.items()) into.set(FieldOf(k), v);
    return true;
}

Entity SqliteStore::ReadRow(const TableDef& def, sqlite3_stmt* st) {
    const TableSql& t = SqlOf(def.kind);
    Entity e;
    e.kind = def.kind;
    int i = 0;
    e.id = sqlite3_column_int64(st, i++);
    if (def.parent) e.parent = sqlite3_column_int64(st, i++);
    e.seq = sqlite3_column_int64(st, i++);
    // Goes through the columns in field order, while the offset still finds each at its place in
    // the SELECT.
    for (size_t c : t.byField)
        ReadCell(scratch_, t.fields[c], st, i + static_cast<int>(c), def.columns[c].type, &share_);
    i += static_cast<int>(def.columns.size());
    auto attrs = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    // A row whose fields all have their own place holds "{}" and skips the parsing.
    if (attrs && std::strcmp(attrs, "{}") != 0) {
        std::string_view text(attrs, static_cast<size_t>(sqlite3_column_bytes(st, i)));
        if (!ReadAttrs(text, scratch_)) {
            // Moves the cells read so far into a temporary that is dropped, leaving scratch_ empty
            // for the next row before the error is raised.
            Props().TakeFrom(scratch_);
            RaiseEngine(code::StoreError,
                        {path_ + ": damaged " + def.table + " row " + std::to_string(e.id)});
        }
    }
    e.data.TakeFrom(scratch_);
    return e;
}

namespace {
// The row of an id among rows ordered by id.
Entity* RowOf(std::vector<Entity*>& rows, int64_t id) {
    // Needs the rows in rising order of id, which the ORDER BY of the select provides. Null when
    // the id is not among them.
    auto it = std::lower_bound(rows.begin(), rows.end(), id, [](Entity* e, int64_t v) { return e->id < v; });
    return it != rows.end() && (*it)->id == id ? *it : nullptr;
}
}  // namespace

void SqliteStore::ReadLists(const TableDef& def, std::vector<Entity*>& rows, const int64_t* one) {
    for (auto& l : def.lists) {
        std::string table = l.table;
        Stmt st(*this, "SELECT " + std::string(l.owner) + ", " + l.value + " FROM " + table +
                           (one ? " WHERE " + std::string(l.owner) + " = ?" : std::string()) + " ORDER BY " +
                           l.owner + ", seq");
        if (one) st.Bind(1, *one);
        FieldId f = FieldOf(l.field);
        Entity* owner = nullptr;
        json list;
        std::vector<int64_t> ids;
        // Hands the elements gathered so far to their owner. An owner without rows is not touched,
        // so an empty list that came from attrs stays as it is.
        auto flush = [&] {
            if (!owner) return;
            if (l.ids)
                owner->data.SetList(f, IdList(std::move(ids)));
            else
                owner->data.set(f, list);
            ids = {};
        };
        try {
            while (st.Step()) {
                int64_t id = st.Int(0);
                // The rows come grouped by owner. For the pairs (1, 5), (1, 7), (3, 5), reaching
                // owner 3 gives object 1 the elements 5 and 7; the flush after the loop gives
                // object 3 its 5.
                if (!owner || owner->id != id) {
                    flush();
                    owner = RowOf(rows, id);
                    list = json::array();
                    ids.clear();
                }
                // Elements of an owner that was not read are passed over.
                if (!owner) continue;
                if (l.ids)
                    ids.push_back(st.Int(1));
                else
                    list.push_back(std::string(st.Text(1)));
            }
        } catch (const SqlError& err) {
            Fail("read " + table, err);
        }
        flush();
    }
}

void SqliteStore::ReadSchedules(const TableDef& def, std::vector<Entity*>& rows, const int64_t* one) {
    if (def.schedules.empty()) return;
    std::string cols;
    for (auto& c : sqlite::ScheduleColumns()) cols += std::string(", s.") + c.column;
    // One table holds the schedules of several kinds; the join picks those whose owner is in this
    // kind's table. A purpose that the kind does not declare is skipped below.
    Stmt st(*this, "SELECT s.owner_id, s.purpose" + cols + " FROM schedule s JOIN " + def.table +
                       " t ON t.id = s.owner_id" + (one ? " WHERE s.owner_id = ?" : "") +
                       " ORDER BY s.owner_id");
    if (one) st.Bind(1, *one);
    try {
        while (st.Step()) {
            Entity* owner = RowOf(rows, st.Int(0));
            std::string purpose(st.Text(1));
            if (!owner || std::find_if(def.schedules.begin(), def.schedules.end(),
                                       [&](const char* p) { return purpose == p; }) == def.schedules.end())
                continue;
            Props p;
            int i = 2;
            for (auto& c : sqlite::ScheduleColumns()) ReadCell(p, FieldOf(c.field), st.get(), i++, c.type);
            // Columns that are NULL were left out by ReadCell, so the object has just the members
            // it was stored with.
            owner->data.set(FieldOf(purpose), p.ToJson());
        }
    } catch (const SqlError& err) {
        Fail("read schedules", err);
    }
}

int64_t SqliteStore::MaxId() { return Number("SELECT COALESCE(MAX(id), 0) FROM object"); }

// Reads kind by kind. "keep" stores the entity and returns where it now stands; that address must
// stay valid while further rows are kept, since lists and schedules are filled in through it
// afterwards. At the time of the call they are still absent.
void SqliteStore::LoadAll(const std::function<Entity&(Entity&&)>& keep) {
    for (auto& def : sqlite::Tables()) {
        std::vector<Entity*> rows;  // in id order
        {
            Stmt st(*this, SqlOf(def.kind).select);
            try {
                while (st.Step()) rows.push_back(&keep(ReadRow(def, st.get())));
            } catch (const SqlError& err) {
                Fail(std::string("read ") + def.table, err);
            }
        }
        ReadLists(def, rows, nullptr);
        ReadSchedules(def, rows, nullptr);
    }
}

std::optional<Entity> SqliteStore::Load(Kind kind, int64_t id) {
    const TableDef& def = sqlite::TableOf(kind);
    std::optional<Entity> e;
    {
        Stmt st(*this, SqlOf(kind).selectOne);
        st.Bind(1, id);
        try {
            if (st.Step()) e = ReadRow(def, st.get());
        } catch (const SqlError& err) {
            Fail(std::string("read ") + def.table, err);
        }
    }
    if (!e) return e;
    // A row list with one element, so that the readers of lists and schedules serve both ways of
    // loading; the id narrows their queries to this object.
    std::vector<Entity*> rows = {&*e};
    ReadLists(def, rows, &id);
    ReadSchedules(def, rows, &id);
    return e;
}

// ---------------------------------------------------------------- start-up

namespace {

// An exclusive lock on a file beside the store, held while a new store is made.
class CreationLock {
  public:
    explicit CreationLock(const std::string& path) : path_(path + ".lock") {
        // O_NOFOLLOW refuses a link under the lock's name. The file is left behind after use: if
        // it were removed, one start could hold the lock on the old file while another locks a new
        // one of the same name.
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) Refuse(path, "cannot be made: " + path_ + ": " + Errno());
        // Waits as long as another start holds the lock; a signal that interrupts the wait only
        // makes it begin again.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                Refuse(path, "cannot be made: " + path_ + ": " + Errno());
            }
        }
    }
    // Closing the descriptor releases the lock.
    ~CreationLock() { ::close(fd_); }
    CreationLock(const CreationLock&) = delete;
    CreationLock& operator=(const CreationLock&) = delete;

  private:
    std::string path_;
    int fd_ = -1;
};

// Also used for a folder, which can be opened for reading only; fsync works on such a descriptor.
bool Sync(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    // "a" gives ".", "/a" gives "/", and "/x/a" gives "/x".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void CheckStorePath(const std::string& path) {
    // Printable alters such characters, so a path that comes back different contains one.
    if (rt::Printable(path) != path) Refuse(path, "has a control character in its path");
}

namespace {

// Refuses a link at the store's path that leads nowhere, which a new store would replace.
void RefuseDanglingLink(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself. This is called after stat found nothing at the path, so a
    // link seen here has no target.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return;
    char target[4096];
    // readlink does not end the text with a zero, so its length comes from the result.
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    std::string to = n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
    Refuse(path, "is a link to " + rt::Printable(to) + ", which does not exist");
}

}  // namespace

// Opens the store at the path, or makes and seeds one if nothing is there. Two starts at once are
// settled by the lock: the second finds the first one's store and opens it. "created" is true only
// for the start that made it.
std::unique_ptr<Store> OpenStore(const std::string& path, const std::function<void(Store&)>& seed,
                                 bool& created) {
    created = false;
    if (path == ":memory:") {
        created = true;
        auto s = std::make_unique<SqliteStore>(path, SqliteStore::Mode::Memory);
        if (seed) seed(*s);
        return s;
    }
    CheckStorePath(path);
    auto existing = [&]() -> std::unique_ptr<Store> {
        // stat follows links, so a link to a store is accepted.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) Refuse(path, "cannot be opened: " + Errno());
        if (!S_ISREG(st.st_mode)) Refuse(path, "is not a file");
        // SQLite takes an empty file for a valid empty database; here it is refused by its size
        // before SQLite sees it.
        if (st.st_size == 0) Refuse(path, "is empty");
        // Read first on a connection that cannot change the file, so that a refused one stays as it is.
        try {
            // Lives only inside the block and is closed before the writing connection opens. A
            // refusal passes through; NeedsWriter alone leads to the second look.
            SqliteStore look(path, SqliteStore::Mode::Inspect);
        } catch (const NeedsWriter&) {
            SqliteStore look(path, SqliteStore::Mode::Frozen);
        }
        // No write bit at all is read-only even to root, who could write it.
        if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) Refuse(path, "is read-only");
        return std::make_unique<SqliteStore>(path, SqliteStore::Mode::Existing);
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return existing();
    // Only a path that does not exist leads to a new store. Any other failure, such as a folder
    // that may not be entered, says nothing about whether one is there.
    if (errno != ENOENT) Refuse(path, "cannot be opened: " + Errno());
    RefuseDanglingLink(path);
    CreationLock lock(path);
    if (::stat(path.c_str(), &st) == 0) return existing();  // made by another start meanwhile
    RefuseDanglingLink(path);
    // Made at a temporary name and renamed into place once complete.
    std::string tmp = path + ".new";
    // What an earlier broken attempt left behind. A remaining -journal would be taken by SQLite
    // for that of the new file and rolled back into it. This runs under the lock, so no other
    // start is using these names.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((tmp + suffix).c_str());
    // The file is made here because Fresh opens without SQLITE_OPEN_CREATE. It has its final
    // permissions from the start, and O_EXCL refuses a name that someone has made again since the
    // unlink.
    int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) Refuse(path, "cannot be made: " + tmp + ": " + Errno());
    ::close(fd);
    try {
        {
            // The block closes the connection before the file is synced and renamed, so that
            // everything it wrote is in the file by then.
            SqliteStore fresh(tmp, SqliteStore::Mode::Fresh);
            if (seed) seed(fresh);
        }
        // The order matters: the content is on disk before the name points to it, so a crash
        // leaves either no store or a complete one. This also makes up for synchronous=OFF during
        // creation.
        if (!Sync(tmp, O_RDONLY) || ::rename(tmp.c_str(), path.c_str()) != 0)
            Refuse(path, "cannot be made: " + Errno());
        // Makes the rename itself durable. The result is not checked, as the store is already in
        // place.
        Sync(FolderOf(path), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        for (const char* suffix : {"", "-journal"}) ::unlink((tmp + suffix).c_str());
        throw;
    }
    created = true;
    // The new store is opened like one found on disk, which inspects it and turns on WAL.
    return existing();
}

}  // namespace vrdeng50::detail
