#include "engine/detail/Server.h"

#include <unistd.h>

#include <algorithm>

#include "engine/Base.h"

namespace vrdeng50::detail {

namespace {
bool gCrashInNextTransaction = false;
}

// ---------------------------------------------------------------- Store

Store::Store(const std::string& path) : path_(path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open";
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        RaiseEngine(code::StoreError, {msg});
    }
    sqlite3_busy_timeout(db_, 5000);
    if (path != ":memory:") {
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
    }
    Exec(
        "CREATE TABLE IF NOT EXISTS objects(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, "
        "parent INTEGER NOT NULL, seq INTEGER NOT NULL, data TEXT NOT NULL)");
    Exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    Exec("CREATE TABLE IF NOT EXISTS credentials(user TEXT PRIMARY KEY, hash TEXT NOT NULL)");
    Exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    auto meta = LoadTable("meta", "key", "value");
    created_ = meta.find("initialized") == meta.end();
}

Store::~Store() {
    for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
    if (db_) sqlite3_close(db_);
}

void Store::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        RaiseEngine(code::StoreError, {msg});
    }
}

void Store::Fail(const char* what) {
    RaiseEngine(code::StoreError, {std::string(what) + ": " + sqlite3_errmsg(db_)});
}

sqlite3_stmt* Store::Prepare(const char* sql) {
    auto it = stmts_.find(sql);
    if (it != stmts_.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) Fail("prepare");
    stmts_.emplace(sql, st);
    return st;
}

void Store::Begin() { Exec("BEGIN IMMEDIATE"); }
void Store::Commit() { Exec("COMMIT"); }
void Store::Rollback() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

namespace {
void BindText(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
}  // namespace

void Store::PutEntity(const Entity& e) {
    auto st = Prepare("INSERT OR REPLACE INTO objects(id, kind, parent, seq, data) VALUES(?,?,?,?,?)");
    sqlite3_bind_int64(st, 1, e.id);
    BindText(st, 2, e.kind);
    sqlite3_bind_int64(st, 3, e.parent);
    sqlite3_bind_int64(st, 4, e.seq);
    BindText(st, 5, e.data.dump());
    if (sqlite3_step(st) != SQLITE_DONE) Fail("write object");
}

void Store::DeleteEntity(int64_t id) {
    auto st = Prepare("DELETE FROM objects WHERE id = ?");
    sqlite3_bind_int64(st, 1, id);
    if (sqlite3_step(st) != SQLITE_DONE) Fail("delete object");
}

void Store::PutSetting(const std::string& key, const std::string& value) {
    auto st = Prepare("INSERT OR REPLACE INTO settings(key, value) VALUES(?,?)");
    BindText(st, 1, key);
    BindText(st, 2, value);
    if (sqlite3_step(st) != SQLITE_DONE) Fail("write setting");
}

void Store::PutCredential(const std::string& user, const std::string& hash) {
    auto st = Prepare("INSERT OR REPLACE INTO credentials(user, hash) VALUES(?,?)");
    BindText(st, 1, user);
    BindText(st, 2, hash);
    if (sqlite3_step(st) != SQLITE_DONE) Fail("write credential");
}

void Store::DeleteCredential(const std::string& user) {
    auto st = Prepare("DELETE FROM credentials WHERE user = ?");
    BindText(st, 1, user);
    if (sqlite3_step(st) != SQLITE_DONE) Fail("delete credential");
}

void Store::PutMeta(const std::string& key, const std::string& value) {
    auto st = Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?,?)");
    BindText(st, 1, key);
    BindText(st, 2, value);
    if (sqlite3_step(st) != SQLITE_DONE) Fail("write meta");
}

std::vector<Entity> Store::LoadEntities() {
    std::vector<Entity> out;
    auto st = Prepare("SELECT id, kind, parent, seq, data FROM objects ORDER BY id");
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Entity e;
        e.id = sqlite3_column_int64(st, 0);
        e.kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        e.parent = sqlite3_column_int64(st, 2);
        e.seq = sqlite3_column_int64(st, 3);
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
        e.data = json::parse(text ? text : "{}", nullptr, false);
        if (e.data.is_discarded() || !e.data.is_object()) e.data = json::object();
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) Fail("read objects");
    return out;
}

std::map<std::string, std::string> Store::LoadTable(const char* table, const char* keyCol,
                                                    const char* valCol) {
    // Table and column names are fixed by the callers, never outside input.
    std::string sql = std::string("SELECT ") + keyCol + ", " + valCol + " FROM " + table;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail("prepare");
    std::map<std::string, std::string> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        auto v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        out[k ? k : ""] = v ? v : "";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Fail("read table");
    return out;
}

int64_t Store::DataVersion() {
    auto st = Prepare("PRAGMA data_version");
    int64_t v = 0;
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return v;
}

// ---------------------------------------------------------------- Change

Entity& Change::Touch(const EntityPtr& e) {
    if (!before_.count(e->id)) before_.emplace(e->id, *e);
    return *e;
}

EntityPtr Change::Create(const std::string& kind, int64_t parent, json data) {
    auto e = std::make_shared<Entity>();
    e->id = s_.nextId_++;
    e->kind = kind;
    e->parent = parent;
    int64_t seq = 0;
    for (auto& [id, x] : s_.entities_)
        if (x->parent == parent && x->kind == kind) seq = std::max(seq, x->seq);
    e->seq = seq + 1;
    e->data = data.is_object() ? std::move(data) : json::object();
    s_.entities_[e->id] = e;
    before_.emplace(e->id, std::nullopt);
    return e;
}

void Change::Remove(const EntityPtr& e) {
    std::vector<EntityPtr> below;
    for (auto& [id, x] : s_.entities_)
        if (x->parent == e->id) below.push_back(x);
    for (auto& x : below) Remove(x);
    Touch(e);
    e->exists = false;
    s_.entities_.erase(e->id);
    removed_.insert(e->id);
    removedPtr_[e->id] = e;
}

void Change::MoveTo(const EntityPtr& e, int pos, const std::function<bool(const Entity&)>& sameList) {
    auto sibs = s_.Children(e->parent, e->kind);
    if (sameList) {
        sibs.erase(
            std::remove_if(sibs.begin(), sibs.end(), [&](const EntityPtr& x) { return !sameList(*x); }),
            sibs.end());
    }
    sibs.erase(std::remove(sibs.begin(), sibs.end(), e), sibs.end());
    pos = std::clamp(pos, 1, static_cast<int>(sibs.size()) + 1);
    sibs.insert(sibs.begin() + (pos - 1), e);
    // Keep the sequence numbers the list had, reassigned in the new order.
    std::vector<int64_t> seqs;
    for (auto& x : sibs) seqs.push_back(x->seq);
    std::sort(seqs.begin(), seqs.end());
    for (size_t i = 1; i < seqs.size(); ++i)
        if (seqs[i] <= seqs[i - 1]) seqs[i] = seqs[i - 1] + 1;
    for (size_t i = 0; i < sibs.size(); ++i) {
        if (sibs[i]->seq != seqs[i]) Touch(sibs[i]).seq = seqs[i];
    }
}

void Change::SetParent(const EntityPtr& e, int64_t parent) {
    int64_t seq = 0;
    for (auto& [id, x] : s_.entities_)
        if (x->parent == parent && x->kind == e->kind) seq = std::max(seq, x->seq);
    Touch(e);
    e->parent = parent;
    e->seq = seq + 1;
}

namespace {
void Remember(std::map<std::string, std::optional<std::string>>& before,
              const std::map<std::string, std::string>& now, const std::string& key) {
    if (before.count(key)) return;
    auto it = now.find(key);
    before[key] = it == now.end() ? std::nullopt : std::optional<std::string>(it->second);
}
}  // namespace

void Change::SetSetting(const std::string& key, const std::string& value) {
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
    credentials_[user] = std::nullopt;
}

void Change::SetMeta(const std::string& key, const std::string& value) {
    Remember(metaBefore_, s_.meta_, key);
    s_.meta_[key] = value;
    meta_[key] = value;
}

// ---------------------------------------------------------------- Server

Server::Server(const std::string& path) : store_(path) {
    LoadAll();
    dataVersion_ = store_.DataVersion();
}

void Server::LoadAll() {
    entities_.clear();
    for (auto& e : store_.LoadEntities()) {
        nextId_ = std::max(nextId_, e.id + 1);
        entities_[e.id] = std::make_shared<Entity>(std::move(e));
    }
    settings_ = store_.LoadTable("settings", "key", "value");
    credentials_ = store_.LoadTable("credentials", "user", "hash");
    meta_ = store_.LoadTable("meta", "key", "value");
}

EntityPtr Server::Get(int64_t id) const {
    auto it = entities_.find(id);
    return it == entities_.end() ? nullptr : it->second;
}

std::vector<EntityPtr> Server::Children(int64_t parent, const std::string& kind) const {
    std::vector<EntityPtr> out;
    for (auto& [id, e] : entities_)
        if (e->parent == parent && e->kind == kind) out.push_back(e);
    std::stable_sort(out.begin(), out.end(),
                     [](const EntityPtr& a, const EntityPtr& b) { return a->seq < b->seq; });
    return out;
}

std::vector<EntityPtr> Server::All(const std::string& kind) const {
    std::vector<EntityPtr> out;
    for (auto& [id, e] : entities_)
        if (e->kind == kind) out.push_back(e);
    return out;
}

EntityPtr Server::FindChild(int64_t parent, const std::string& kind, const std::string& key,
                            const std::string& value) const {
    for (auto& e : Children(parent, kind)) {
        auto it = e->data.find(key);
        if (it != e->data.end() && it->is_string() && it->get<std::string>() == value) return e;
    }
    return nullptr;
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

void Server::CrashInNextTransaction(bool on) { gCrashInNextTransaction = on; }

void Server::Apply(const std::function<void(Change&)>& f) {
    if (inChange_) RaiseEngine(code::StoreError, {"nested change"});
    inChange_ = true;
    Change c(*this);
    bool begun = false;
    try {
        f(c);
        store_.Begin();
        begun = true;
        for (auto& [id, before] : c.before_) {
            if (c.removed_.count(id)) {
                if (before) store_.DeleteEntity(id);
            } else {
                store_.PutEntity(*entities_.at(id));
            }
        }
        for (auto& [k, v] : c.settings_) store_.PutSetting(k, *v);
        for (auto& [k, v] : c.credentials_) {
            if (v)
                store_.PutCredential(k, *v);
            else
                store_.DeleteCredential(k);
        }
        for (auto& [k, v] : c.meta_) store_.PutMeta(k, *v);
        if (gCrashInNextTransaction) _exit(86);
        store_.Commit();
    } catch (...) {
        if (begun) store_.Rollback();
        for (auto& [id, before] : c.before_) {
            if (!before) {
                auto it = entities_.find(id);
                if (it != entities_.end()) {
                    it->second->exists = false;
                    entities_.erase(it);
                }
                continue;
            }
            EntityPtr live;
            auto it = entities_.find(id);
            if (it != entities_.end()) live = it->second;
            if (!live) {
                auto r = c.removedPtr_.find(id);
                if (r == c.removedPtr_.end()) continue;
                live = r->second;
                entities_[id] = live;
            }
            *live = *before;
        }
        auto restore = [](std::map<std::string, std::string>& now,
                          const std::map<std::string, std::optional<std::string>>& before) {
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
        inChange_ = false;
        throw;
    }
    dataVersion_ = store_.DataVersion();
    inChange_ = false;
}

bool Server::ChangedElsewhere() { return store_.DataVersion() != dataVersion_; }

bool Server::Reload() {
    auto rows = store_.LoadEntities();
    bool changed = false;
    std::set<int64_t> seen;
    for (auto& row : rows) {
        seen.insert(row.id);
        nextId_ = std::max(nextId_, row.id + 1);
        auto it = entities_.find(row.id);
        if (it == entities_.end()) {
            entities_[row.id] = std::make_shared<Entity>(std::move(row));
            changed = true;
        } else {
            Entity& e = *it->second;
            if (e.kind != row.kind || e.parent != row.parent || e.seq != row.seq || e.data != row.data) {
                e.kind = row.kind;
                e.parent = row.parent;
                e.seq = row.seq;
                e.data = std::move(row.data);
                changed = true;
            }
        }
    }
    for (auto it = entities_.begin(); it != entities_.end();) {
        if (!seen.count(it->first)) {
            it->second->exists = false;
            it = entities_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    settings_ = store_.LoadTable("settings", "key", "value");
    credentials_ = store_.LoadTable("credentials", "user", "hash");
    meta_ = store_.LoadTable("meta", "key", "value");
    dataVersion_ = store_.DataVersion();
    return changed;
}

}  // namespace vrdeng50::detail
