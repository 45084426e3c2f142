// The store's connection: its statements, transactions and the change journal,
// and the key tables beside the objects (settings, credentials, meta, experts,
// refused logons).
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/Base.h"
#include "engine/detail/sqlite/SqliteStore.h"
#include "rt/Printable.h"

namespace vrdeng50::detail::sqlite {

namespace {

// The journal keeps this many entries; a connection further behind reads the store again.
constexpr int64_t kJournalKeep = 100000;
constexpr int64_t kPruneEvery = 256;  // transactions

}  // namespace

// The reason continues the sentence begun here, so callers pass a predicate such as "is damaged:
// ...".
void Refuse(const std::string& path, const std::string& why) {
    RaiseEngine(code::StoreError, {"the server store " + rt::Printable(path) + " " + why});
}

// Reads the connection's latest error text, so it must be called before another SQLite call on db_
// replaces it. The overload below uses a message captured earlier.
void SqliteStore::Fail(const std::string& what) {
    RaiseEngine(code::StoreError, {rt::Printable(path_) + ": " + what + ": " + sqlite3_errmsg(db_)});
}

void SqliteStore::Fail(const std::string& what, const SqlError& e) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff gives 11, SQLITE_CORRUPT.
    if ((e.code & 0xff) == SQLITE_CORRUPT || e.code == SQLITE_NOTADB)
        Refuse(path_, "is damaged: " + e.message);
    RaiseEngine(code::StoreError, {rt::Printable(path_) + ": " + e.message + " (" + what + ")"});
}

void SqliteStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        SqlError e{sqlite3_extended_errcode(db_), err ? err : sqlite3_errmsg(db_)};
        // SQLite allocated err and the SqlError already holds a copy of it; it is freed here
        // because Fail does not return.
        sqlite3_free(err);
        Fail(sql, e);
    }
}

// Statements are cached by their exact text, so varying values belong in bindings, or each value
// would add an entry. Two live Stmt objects with the same text share one handle, and the end of
// one resets the other.
sqlite3_stmt* SqliteStore::Prepare(const std::string& sql) {
    auto it = stmts_.find(sql);
    if (it != stmts_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        Fail("prepare");
    stmts_.emplace(sql, st);
    return st;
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

// A missing row gives nullopt, while a row holding NULL gives an empty string. The text is copied
// because SQLite's buffer lasts only until the statement is stepped or reset.
std::optional<std::string> SqliteStore::One(const char* sql, const std::string& key) {
    Stmt st(*this, sql);
    st.Bind(1, key);
    try {
        if (st.Step()) return std::string(st.Text(0));
    } catch (const SqlError& e) {
        Fail("read", e);
    }
    return std::nullopt;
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

// Opens no transaction of its own: the delete and the inserts are separate statements, and only a
// surrounding write makes them one change. An empty list leaves the table empty.
void SqliteStore::ReplaceExperts(const std::vector<std::pair<std::string, std::string>>& experts) {
    Stmt clear(*this, "DELETE FROM expert");
    clear.Run("write expert");
    int64_t seq = 0;
    for (auto& [name, description] : experts) {
        // The same cached handle serves each round, as the Stmt resets it at the end of the loop
        // body. Numbering from 1 keeps the caller's order for LoadExperts.
        Stmt st(*this, "INSERT INTO expert(name, description, seq) VALUES(?, ?, ?)");
        st.Bind(1, name).Bind(2, description).Bind(3, ++seq).Run("write expert");
    }
}

// ---------------------------------------------------------------- transactions

void SqliteStore::BeginWrite(bool journal) {
    if (write_) RaiseEngine(code::StoreError, {path_ + ": nested write"});
    // An immediate transaction takes the write lock at its start, so what is read during the
    // change, such as the journal head, cannot be moved by another connection.
    write_.emplace(db_, Txn::Lock::Immediate, [this](const char* sql) { Exec(sql); });
    try {
        // Parents and children may be written in any order within the change.
        Exec("PRAGMA defer_foreign_keys=ON");
    } catch (...) {
        // Without this the failed start would leave write_ set, and the next BeginWrite would be
        // refused as nested.
        write_.reset();
        throw;
    }
    quiet_ = !journal;
    txn_ = 0;
}

int64_t SqliteStore::Commit() {
    // Read before the commit, while the write lock is held, so the number returned covers this
    // transaction's entries and none of a later one.
    int64_t head = JournalHead();
    // txn_ is the seq of the transaction's first entry, so pruning runs when that number divides
    // by 256, and not for a transaction that journaled nothing. With txn_ 100352 and head 100500,
    // entries up to 500 go and 500 is recorded as the mark.
    if (txn_ && txn_ % kPruneEvery == 0 && head > kJournalKeep) {
        Stmt prune(*this, "DELETE FROM journal WHERE seq <= ?");
        prune.Bind(1, head - kJournalKeep).Run("prune journal");
        PutMeta("journal_pruned", std::to_string(head - kJournalKeep));
    }
    write_->Commit();
    write_.reset();
    quiet_ = false;
    // These ids now have committed rows. If the commit above throws, this is not reached, and
    // write_ and storing_ still stand for Rollback to clear.
    for (int64_t id : storing_) unstored_.erase(id);
    storing_.clear();
    return head;
}

void SqliteStore::Rollback() {
    write_.reset();
    // Only the list of this write is dropped; the ids stay in unstored_, since their rows were not
    // committed.
    storing_.clear();
    quiet_ = false;
}

void SqliteStore::BeginRead() {
    // Inside a write the reads already run in its transaction, so the depth is not counted.
    // EndRead skips likewise, so a pair must lie wholly inside or wholly outside a write.
    if (write_) return;
    if (readDepth_++ == 0) read_.emplace(db_, Txn::Lock::Deferred, [this](const char* sql) { Exec(sql); });
}

// A snapshot only read from ends as well rolled back as committed, and so never fails.
void SqliteStore::EndRead() {
    if (write_ || readDepth_ == 0) return;
    if (--readDepth_ == 0) read_.reset();
}

// The WAL index as this connection's SQLite maps it (its first region holds the
// header); no file of the store is opened beside SQLite, whose locks a close would drop.
void SqliteStore::MapWalIndex() {
    if (walIndex_ || walTried_ || !wal_) return;
    walTried_ = true;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return;
    void volatile* region = nullptr;
    // The zero before &region asks SQLite not to create or extend the index; it may then answer OK
    // with a null region, hence the second test.
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) == SQLITE_OK && region)
        walIndex_ = const_cast<const unsigned char*>(static_cast<volatile unsigned char*>(region));
}

bool SqliteStore::ChangedElsewhere() {
    // The header of the WAL index (the -shm file, its layout fixed for all
    // versions sharing a database) changes with every commit of any connection:
    // while it stands as it was, nothing was committed, and the store need not be asked.
    if (const unsigned char* header = walIndex_) {
        unsigned char now[sizeof walSeen_];
        std::atomic_thread_fence(std::memory_order_acquire);
        std::memcpy(now, header, sizeof now);
        if (std::memcmp(now, walSeen_, sizeof now) == 0) return false;
        // Kept before data_version is asked: a commit landing between the two makes the header
        // differ again at the next call. In the other order it could be missed.
        std::memcpy(walSeen_, now, sizeof now);
    }
    // The header also changes with this connection's own commits, but data_version moves only for
    // those of others, so an own write gets this far and still gives false.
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

// sqlite_sequence keeps the highest seq given out even after old rows are pruned. It has no row
// for the journal before the first entry, which gives 0.
int64_t SqliteStore::JournalHead() {
    return Number("SELECT seq FROM sqlite_sequence WHERE name = 'journal'");
}

void SqliteStore::Journal(JournalEntry::Op op, const std::string& kind, int64_t object, int64_t parent,
                          const std::string& name, const std::string& fields) {
    if (quiet_) return;
    // The first entry of a write names the transaction by its own seq: with head 41, entries 42,
    // 43 and 44 all carry txn 42. This relies on BeginWrite having set txn_ to 0.
    if (!txn_) txn_ = JournalHead() + 1;
    Stmt st(*this,
            "INSERT INTO journal(txn, op, kind, object_id, parent_id, name, fields) "
            "VALUES(?, ?, ?, ?, ?, ?, ?)");
    st.Bind(1, txn_).Bind(2, int64_t{op}).Bind(3, kind);
    // Zero stands for no object and is stored as NULL; JournalSince reads NULL back as 0, and NULL
    // fields as an empty string.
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
    // The mark is the last seq deleted. With mark 500, a reader at 500 still finds everything from
    // 501 on, while one at 499 has lost entry 500 and gets an incomplete result with no entries.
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

// ---------------------------------------------------------------- key tables

int32_t SqliteStore::LogonFailures(const std::string& user) {
    auto n = One("SELECT failures FROM logon_failure WHERE user = ?", user);
    // One returns the count as text, and no row means no failures. The cap of 1000000 in
    // AddLogonFailure keeps the number within int32_t.
    return n ? static_cast<int32_t>(std::strtol(n->c_str(), nullptr, 10)) : 0;
}

void SqliteStore::PutSetting(const std::string& key, const std::string& value) {
    Stmt st(*this, "INSERT OR REPLACE INTO setting(key, value) VALUES(?, ?)");
    st.Bind(1, key).Bind(2, value).Run("write setting");
    // The entry carries the key and the name of the changed field, not the new value; a reader has
    // to load that itself.
    Journal(JournalEntry::Changed, "setting", 0, 0, key, "value");
}

// Counts in a single statement, so no separate read is needed: the first failure inserts 1 and
// later ones add to it. Neither this nor the clearing is journaled.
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
    // Only the word "hash" goes into the journal, never the hash itself.
    Journal(JournalEntry::Changed, "credential", 0, 0, user, "hash");
}

void SqliteStore::DeleteCredential(const std::string& user) {
    Stmt st(*this, "DELETE FROM credential WHERE user = ?");
    st.Bind(1, user).Run("delete credential");
    // Written even when the user had no row, so a Removed entry does not prove that a credential
    // existed.
    Journal(JournalEntry::Removed, "credential", 0, 0, user, {});
}

void SqliteStore::PutMeta(const std::string& key, const std::string& value) {
    Stmt st(*this, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    st.Bind(1, key).Bind(2, value).Run("write meta");
    // Commit stores the pruning mark after it has read the head; a journal entry for it would push
    // the journal past the number Commit returns.
    if (key != "journal_pruned") Journal(JournalEntry::Changed, "meta", 0, 0, key, "value");
}

}  // namespace vrdeng50::detail::sqlite
