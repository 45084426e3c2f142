// Opening a store: a new one made, an existing one inspected before anything
// is written to it and refused, or upgraded or converted in one transaction.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/Base.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Util.h"
#include "engine/detail/sqlite/SqliteStore.h"
#include "rt/JsonDepth.h"
#include "rt/Printable.h"

namespace vrdeng50::detail::sqlite {

namespace {

std::string Errno() { return std::strerror(errno); }

// The file URI SQLite opens with immutable=1.
std::string FrozenUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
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

// An exclusive lock on a file beside the store, held while a new store is made.
class CreationLock {
  public:
    explicit CreationLock(const std::string& path) : path_(path + ".lock") {
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) Refuse(path, "cannot be made: " + path_ + ": " + Errno());
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                Refuse(path, "cannot be made: " + path_ + ": " + Errno());
            }
        }
    }
    ~CreationLock() { ::close(fd_); }
    CreationLock(const CreationLock&) = delete;
    CreationLock& operator=(const CreationLock&) = delete;

  private:
    std::string path_;
    int fd_ = -1;
};

bool Sync(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, Mode mode) : path_(path), mode_(mode) {
    const bool reading = mode == Mode::Inspect || mode == Mode::Frozen;
    int flags = (reading ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Memory) flags |= SQLITE_OPEN_CREATE;
    if (mode == Mode::Frozen) flags |= SQLITE_OPEN_URI;
    const std::string name = mode == Mode::Frozen ? FrozenUri(path) : path;
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open";
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        Refuse(path, "cannot be opened: " + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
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
            layout_ = Inspect();
            CheckPages();
        } else if (mode == Mode::Existing) {
            if (sqlite3_db_readonly(db_, "main") == 1) Refuse(path_, "is read-only");
            layout_ = Inspect();
            if (layout_ == Layout::Landed) Migrate();
            if (layout_ == Layout::Earlier) Upgrade();
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            int persist = 0;
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
            Protect();
            Stmt mode(*this, "PRAGMA journal_mode=WAL");
            try {
                wal_ = mode.Step() && mode.Text(0) == "wal";
            } catch (const SqlError& e) {
                Fail("journal mode", e);
            }
            Exec("PRAGMA synchronous=FULL");
        } else {
            if (mode == Mode::Fresh) Exec("PRAGMA synchronous=OFF");  // made durable before it is renamed
            CreateSchema();
        }
        if (!reading) {
            Exec("PRAGMA foreign_keys=ON");
            dataVersion_ = 0;
            ChangedElsewhere();
        }
    } catch (...) {
        for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore() {
    for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
    if (db_) sqlite3_close(db_);
}

void SqliteStore::WriteCatalogues() {
    for (auto& r : RoleCatalogue()) {
        Stmt st(*this, "INSERT INTO role(code, description) VALUES(?, ?)");
        st.Bind(1, r.code).Bind(2, r.description).Run("write role");
    }
    int64_t seq = 0;
    for (auto& x : ExpertCatalogue()) {
        Stmt st(*this, "INSERT INTO expert(name, description, seq) VALUES(?, ?, ?)");
        st.Bind(1, x.name).Bind(2, x.description).Bind(3, ++seq).Run("write expert");
    }
}

void SqliteStore::CreateSchema() {
    Txn txn = Begin(Txn::Lock::Immediate);
    Exec(SchemaSql());
    WriteCatalogues();
    Exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
    Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    txn.Commit();
}

void SqliteStore::Unreadable(const SqlError& e) {
    const int primary = e.code & 0xff;
    if (mode_ == Mode::Inspect && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN))
        throw NeedsWriter{};
    if (e.code == SQLITE_NOTADB) Refuse(path_, "is not a server store (not an SQLite database)");
    if (primary == SQLITE_CORRUPT) Refuse(path_, "is damaged: " + e.message);
    Refuse(path_, "cannot be read: " + e.message);
}

// Tells a server store from anything else before anything is written to the file.
SqliteStore::Layout SqliteStore::Inspect() {
    auto read = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        int64_t v = 0;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) v = sqlite3_column_int64(st, 0), rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            SqlError e{rc, sqlite3_errmsg(db_)};
            sqlite3_finalize(st);
            Unreadable(e);
        }
        sqlite3_finalize(st);
        return v;
    };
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
    if (app == kApplicationId) {
        if (version == 0) Refuse(path_, "has no schema version");
        if (version > kSchemaVersion)
            Refuse(path_, "was made by a later version (schema " + std::to_string(version) +
                              "; this program knows schema " + std::to_string(kSchemaVersion) + ")");
        if (version < kSchemaVersion) {
            for (int64_t v = version; v < kSchemaVersion; ++v)
                if (!UpgradeSql(static_cast<int>(v)))
                    Refuse(path_, "has the unknown schema " + std::to_string(version));
            return Layout::Earlier;
        }
        return Layout::Current;
    }
    if (app == 0 && version == 0 && has("objects") && has("settings") && has("credentials")) {
        // The single-table layout the first console wrote; its mark of a complete store is a meta row.
        bool initialized = false;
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

void SqliteStore::CheckPages() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &st, nullptr);
    std::string found;
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        found = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    }
    SqlError e{rc, rc == SQLITE_OK ? found : sqlite3_errmsg(db_)};
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) Unreadable(e);
    if (found != "ok") Refuse(path_, "is damaged: " + found);
}

// Takes a store of an earlier schema to kSchemaVersion in one transaction, step
// by step; on any failure the file stays as it was.
void SqliteStore::Upgrade() {
    Txn txn = Begin(Txn::Lock::Exclusive);
    int64_t version;
    {
        Stmt st(*this, "PRAGMA user_version");
        version = st.Step() ? st.Int(0) : 0;
    }
    if (version < kSchemaVersion) {  // else another start upgraded it meanwhile
        for (; version < kSchemaVersion; ++version) {
            if (const char* done = UpgradeDoneSql(static_cast<int>(version)); done && Number(done) != 0)
                continue;
            Exec(UpgradeSql(static_cast<int>(version)));
        }
        Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    }
    txn.Commit();
}

// Converts a store of the single-table layout in one transaction; on any
// failure the file stays as it was.
void SqliteStore::Migrate() {
    Txn txn = Begin(Txn::Lock::Exclusive);
    bool done;
    {
        Stmt version(*this, "PRAGMA user_version");
        done = version.Step() && version.Int(0) != 0;
    }
    if (done) {  // another start converted it meanwhile
        txn.Commit();
        return;
    }
    Exec("PRAGMA defer_foreign_keys=ON");
    Exec(
        "ALTER TABLE objects RENAME TO landed_objects;"
        "ALTER TABLE settings RENAME TO landed_settings;"
        "ALTER TABLE credentials RENAME TO landed_credentials;"
        "ALTER TABLE meta RENAME TO landed_meta;");
    Exec(SchemaSql());
    WriteCatalogues();
    std::vector<Entity> all;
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
    // Written unjournaled: no other connection has seen the store yet.
    quiet_ = true;
    for (auto& e : all) {
        // References to objects that are gone were never shown; they are not kept.
        for (auto& l : TableOf(e.kind).lists) {
            if (!l.ids) continue;
            json list = e.data.get(l.field);
            if (!list.is_array()) continue;
            json kept = json::array();
            for (auto& v : list)
                if (!v.is_number() || ids.count(v.get<int64_t>())) kept.push_back(v);
            if (kept.size() != list.size()) e.data.set(l.field, kept);
        }
        ConformFields(e.kind, e.data);
        Stmt obj(*this, "INSERT INTO object(id, kind) VALUES(?, ?)");
        obj.Bind(1, e.id).Bind(2, e.kind.c_str()).Run("convert object");
        try {
            Insert(e);
        } catch (const Conflict& c) {
            Refuse(path_, "holds two objects named " + c.value);
        }
    }
    quiet_ = false;
    Exec(
        "INSERT INTO setting(key, value) SELECT key, value FROM landed_settings;"
        "INSERT INTO credential(user, hash) SELECT user, hash FROM landed_credentials;"
        "INSERT INTO meta(key, value) SELECT key, value FROM landed_meta;"
        "DROP TABLE landed_objects; DROP TABLE landed_settings;"
        "DROP TABLE landed_credentials; DROP TABLE landed_meta;");
    Exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
    Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    txn.Commit();
}

// The files hold password hashes: readable by their owner only.
void SqliteStore::Protect() {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string f = path_ + suffix;
        struct stat st {};
        if (::stat(f.c_str(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 0077))
            ::chmod(f.c_str(), st.st_mode & 0700);
    }
}

}  // namespace vrdeng50::detail::sqlite

namespace vrdeng50::detail {

// The start-up's helpers above.
using namespace sqlite;

void CheckStorePath(const std::string& path) {
    if (rt::Printable(path) != path) Refuse(path, "has a control character in its path");
}

namespace {

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

// What a writer changes of a store's files: each one's presence, size, time and inode.
std::vector<int64_t> StateOfFiles(const std::string& path) {
    std::vector<int64_t> state;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        struct stat st {};
        if (::stat((path + suffix).c_str(), &st) != 0) {
            state.push_back(-1);
            continue;
        }
        state.insert(state.end(), {static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                                   static_cast<int64_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec});
    }
    return state;
}

// The store's files copied into a temporary folder of this user's alone (0700),
// removed with the object; no path when they could not be copied.
class PrivateCopy {
  public:
    explicit PrivateCopy(const std::string& path) {
        std::error_code ec;
        std::string folder = (std::filesystem::temp_directory_path(ec) / "vrdeng50-inspect-XXXXXX").string();
        if (ec || !::mkdtemp(folder.data())) return;
        folder_ = folder;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            if (*suffix && !std::filesystem::exists(path + suffix, ec)) continue;
            std::filesystem::copy_file(path + suffix, folder_ + "/server.db" + suffix, ec);
            if (ec) return;
        }
        path_ = folder_ + "/server.db";
    }
    ~PrivateCopy() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string folder_, path_;
};

// Tells the store's path where the copy's stands in a refusal.
[[noreturn]] void AsTheStores(const rt::Error& e, const std::string& copy, const std::string& path) {
    std::string description = e.Description();
    const std::string from = rt::Printable(copy), to = rt::Printable(path);
    for (size_t at = description.find(from); at != std::string::npos;
         at = description.find(from, at + to.size()))
        description.replace(at, from.size(), to);
    throw rt::Error(e.Number(), e.Source(), description);
}

// Reads an existing store before anything writes to it, so that a refused one
// keeps every byte and mode of its files and nothing new comes beside them:
// SQLite's own reading would make a -wal and -shm where there are none and build
// the index of a pending -wal anew. A store alone is read through an immutable
// connection; one with a -wal, -shm or journal beside it, or one to convert, is
// opened as the console would open it on a private copy of its files.
void InspectUntouched(const std::string& path) {
    bool alone = true;
    std::error_code ec;
    for (const char* suffix : kCompanions) alone = alone && !std::filesystem::exists(path + suffix, ec);
    if (alone) {
        SqliteStore look(path, SqliteStore::Mode::Frozen);
        if (!look.Converted()) return;
    }
    const auto before = StateOfFiles(path);
    PrivateCopy copy(path);
    if (!copy.path().empty()) {
        try {
            SqliteStore trial(copy.path(), SqliteStore::Mode::Existing);
            trial.CheckPages();
            return;
        } catch (const rt::Error& e) {
            if (StateOfFiles(path) == before) AsTheStores(e, copy.path(), path);
        }
    }
    // No copy could be made, or a console at work on the store changed it while it
    // was copied: the store itself is read, as its other consoles read it.
    try {
        SqliteStore look(path, SqliteStore::Mode::Inspect);
    } catch (const NeedsWriter&) {
        SqliteStore look(path, SqliteStore::Mode::Frozen);
    }
}

// Refuses a link at the store's path that leads nowhere, which a new store would replace.
void RefuseDanglingLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return;
    char target[4096];
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    std::string to = n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
    Refuse(path, "is a link to " + rt::Printable(to) + ", which does not exist");
}

}  // namespace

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
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) Refuse(path, "cannot be opened: " + Errno());
        if (!S_ISREG(st.st_mode)) Refuse(path, "is not a file");
        if (st.st_size == 0) Refuse(path, "is empty");
        InspectUntouched(path);
        // No write bit at all is read-only even to root, who could write it.
        if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) Refuse(path, "is read-only");
        return std::make_unique<SqliteStore>(path, SqliteStore::Mode::Existing);
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return existing();
    if (errno != ENOENT) Refuse(path, "cannot be opened: " + Errno());
    RefuseDanglingLink(path);
    CreationLock lock(path);
    if (::stat(path.c_str(), &st) == 0) return existing();  // made by another start meanwhile
    RefuseDanglingLink(path);
    // Made at a temporary name and renamed into place once complete.
    std::string tmp = path + ".new";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((tmp + suffix).c_str());
    int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) Refuse(path, "cannot be made: " + tmp + ": " + Errno());
    ::close(fd);
    try {
        {
            SqliteStore fresh(tmp, SqliteStore::Mode::Fresh);
            if (seed) seed(fresh);
        }
        if (!Sync(tmp, O_RDONLY) || ::rename(tmp.c_str(), path.c_str()) != 0)
            Refuse(path, "cannot be made: " + Errno());
        Sync(FolderOf(path), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        for (const char* suffix : {"", "-journal"}) ::unlink((tmp + suffix).c_str());
        throw;
    }
    created = true;
    return existing();
}

}  // namespace vrdeng50::detail
