/*
 * Runs one console's session against the store: it logs users on and off, checks their roles,
 * seals secrets, and turns changes by others into change-list records and events. Changes go
 * through server_->Apply; status changes then raise an event on the matching client object. Sync
 * takes in foreign journal entries and fills pending_ for side 0 (system) and side 1 (audit), or
 * marks a side stale when records cannot tell the story. Pass drives delayed work: statuses queued
 * by QueueStatus and sources queued by QueueImport take effect there, while Reload resets a side
 * and completes some of the queued statuses early.
 */
#include "engine/detail/Session.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <thread>

#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/detail/Collection.h"
#include "engine/detail/Script.h"
#include "engine/detail/Util.h"

namespace vrdeng50::detail {

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for bytes above 127. Lower does the same.
std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IEquals(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// HasRole grants qorroot precisely the codes listed here, so a role added to the program must be
// added to this table before that user has it. Codes are compared with an upper-cased name and
// must stay in capitals.
const std::vector<RoleInfo>& RoleCatalogue() {
    static const std::vector<RoleInfo> roles = {
        {"QORMNCON", "Use the Management Console"},
        {"QORADSYS", "Administer machine groups, machines and event sources"},
        {"QORADAUD", "Administer GEM databases, loading and real-time alerting"},
        {"QORDLLOG", "Delete event sources"},
        {"QOREDPOL", "Edit policies"},
        {"QORDLPOL", "Delete and commit policies"},
        {"QORUSRMN", "Manage users and their database access"},
        {"QOREXRPT", "Define mail, logon and excerpt settings of the reporting product"},
    };
    return roles;
}

const std::vector<ExpertInfo>& ExpertCatalogue() {
    static const std::vector<ExpertInfo> experts = {
        {"overview", "Overview"},     {"logons", "Logon activity"},        {"accounts", "Account management"},
        {"policy", "Policy changes"}, {"privileges", "Use of privileges"}, {"objects", "Object access"},
        {"system", "System events"},
    };
    return experts;
}

namespace {
// The status of a load that could not start ("Error during activate of load.").
constexpr int32_t kLoadActivateError = 55;

// sodium_init returns 0 the first time, 1 when it has already run and -1 on failure, hence the
// test for >= 0. The static runs it once per process, and a failure is remembered, so each later
// call throws too.
void InitSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium cannot be initialised");
}

std::string RandomToken() {
    InitSodium();
    unsigned char buf[24];
    randombytes_buf(buf, sizeof buf);
    // Two hex digits per byte and the closing NUL: 24 random bytes give a token of 48 characters
    // in a buffer of 49.
    char hex[sizeof buf * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, buf, sizeof buf);
    return hex;
}
}  // namespace

Session::Session(std::unique_ptr<Server> server, bool unitTest)
    : server_(std::move(server)), unitTest_(unitTest) {
    InitSodium();
}

Session::~Session() = default;

// Loads the sealing key on first use and caches it in key_. A store with a path shares its key
// through the ".key" file, so values sealed by one session can be opened by a later one; the file
// is created if it does not exist yet.
const std::string& Session::Key() {
    if (!key_.empty()) return key_;
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    std::string path = server_->store().path();
    // Nothing is written for these stores: the key lives in this session alone, and what it sealed
    // cannot be opened once the session is gone.
    if (unitTest_ || path == ":memory:") {
        randombytes_buf(key.data(), key.size());
        return key_ = key;
    }
    std::string file = path + ".key";
    // Returns false only when the file does not exist, the one case in which a new key may be
    // made. An unreadable file or one of the wrong length raises instead, since replacing the key
    // would make everything sealed with the old one unreadable.
    auto read = [&] {
        const rt::OutsideFile f = rt::ReadOutsideFile(file, key.size(), false);
        if (f.failure == rt::OutsideFile::Failure::NotFound) return false;
        if (!f.Read() || f.text.size() != key.size())
            RaiseEngine(code::StoreError, {"bad key file " + (f.Read() ? file : f.Refusal(file))});
        key = f.text;
        return true;
    };
    if (read()) return key_ = key;
    // Written whole under another name, then linked into place: two consoles end with one key.
    randombytes_buf(key.data(), key.size());
    // The process id keeps two consoles from writing the same temporary file, and O_EXCL refuses a
    // name that already exists. Mode 0600 limits the key to its owner from the moment the file is
    // created.
    std::string tmp = file + ".new." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) RaiseEngine(code::StoreError, {"cannot write " + file});
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link fails with EEXIST when the key file is already there, whereas a rename would replace
    // it. The first console to link therefore decides the key.
    bool linked = ok && ::link(tmp.c_str(), file.c_str()) == 0;
    // Worked out before the unlink below, which may overwrite errno.
    bool taken = !linked && errno == EEXIST;
    ::unlink(tmp.c_str());
    if (linked) return key_ = key;
    // Another console was first: its key is read and the one generated here is dropped.
    if (taken && read()) return key_ = key;
    RaiseEngine(code::StoreError, {"cannot write " + file});
}

// Encrypts with a fresh random nonce, so sealing the same text twice gives different results. The
// outcome is the hex form of nonce, authentication tag and ciphertext in that order: 5 bytes of
// text become 24 + 16 + 5 = 45 bytes, or 90 hex digits. Unseal relies on this layout.
Sealed Session::Seal(const std::string& plain) {
    const std::string& key = Key();
    std::string nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), nonce.size());
    std::string box(plain.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(box.data()),
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                          reinterpret_cast<const unsigned char*>(nonce.data()),
                          reinterpret_cast<const unsigned char*>(key.data()));
    std::string raw = nonce + box;
    std::string hex(raw.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    // sodium_bin2hex ends its output with a NUL, for which the string was made one longer; it is
    // not part of the value.
    hex.pop_back();
    return Sealed(std::move(hex));
}

// Splits what Seal joined and opens it with the same key. Text that is not hex, is too short for
// nonce and tag, or fails authentication gives an empty string, which is also what a sealed empty
// text gives.
std::string Session::Unseal(const std::string& sealed) {
    const std::string& key = Key();
    std::string raw(sealed.size() / 2, '\0');
    size_t len = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), sealed.c_str(),
                       sealed.size(), nullptr, &len, nullptr) != 0 ||
        len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return {};
    raw.resize(len);
    std::string plain(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()),
            reinterpret_cast<const unsigned char*>(raw.data()) + crypto_secretbox_NONCEBYTES,
            len - crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(raw.data()),
            reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return {};
    return plain;
}

void Session::SetScript(std::unique_ptr<Script> s) { script_ = std::move(s); }

// Calls are recorded before the script runs, so a call is listed in calls_ even if the script
// answers it by raising.
void Session::OnCall(const char* member, const std::string& object) {
    if (unitTest_) calls_.emplace_back(member);
    if (script_) script_->OnCall(*this, member, object);
}

EntityPtr Session::FindUser(const std::string& name) const { return server_->Find(user::Name, name); }

void Session::ForgetInitialPassword() {
    const std::string& path = server_->store().path();
    // The file is only looked for beside a store that has a path. The result of unlink is ignored,
    // so a file that is already gone is no error.
    if (unitTest_ || path == ":memory:") return;
    ::unlink((path + ".initial-password").c_str());
}

std::string Session::HashPassword(const std::string& password) const {
    // The in-memory stores of the unit-test mode live for one test and are
    // never written anywhere, so they use the cheapest parameters.
    return detail::HashPassword(password, unitTest_);
}

namespace {
std::function<void(std::chrono::milliseconds)>& LogonWaitHook() {
    static std::function<void(std::chrono::milliseconds)> hook;
    return hook;
}

// A hash of the cost of the users' own, checked for a name no user has.
const std::string& DummyHash(bool fast) {
    // Two hashes are kept because the cost has to match the one HashPassword uses for this kind of
    // store.
    if (fast) {
        static const std::string quick = HashPassword(RandomToken(), true);
        return quick;
    }
    static const std::string slow = HashPassword(RandomToken(), false);
    return slow;
}

// The key of a name's refused logons: user names are short and case-blind.
std::string FailureKey(const std::string& name) { return Lower(name.substr(0, 64)); }
}  // namespace

void SetLogonWait(std::function<void(std::chrono::milliseconds)> wait) { LogonWaitHook() = std::move(wait); }

// No wait for 0 to 4 failures, then 1 s at 5, 2 s at 6 and 16 s at 9. At 10 the doubling gives 32
// s, which is cut to 30 s. Limiting the doublings to 5 also keeps the shift within range for large
// counts.
std::chrono::milliseconds LogonBackOff(int32_t failures) {
    if (failures < kFreeLogonFailures) return std::chrono::milliseconds(0);
    const int doublings = std::min(failures - kFreeLogonFailures, 5);
    return std::min(std::chrono::milliseconds(1000) * (1 << doublings), kMaxLogonWait);
}

bool Session::VerifyPassword(const std::string& name, const std::string& password) const {
    auto hash = server_->Credential(Lower(name));
    // An unknown name costs what a known one does.
    const std::string& checked = hash ? *hash : DummyHash(unitTest_);
    // The hash check stands first so that it runs for an unknown name too; has_value then keeps a
    // match with the dummy hash from counting as a logon.
    return crypto_pwhash_str_verify(checked.c_str(), password.data(), password.size()) == 0 &&
           hash.has_value();
}

// Accepts either a password or, for a reconnect with an empty password, the token of the session's
// previous logon. Only the password way waits and counts failures. A refusal raises LogonRefused
// and leaves no user and no token behind.
void Session::Logon(const std::string& name, const std::string& password, bool reconnect) {
    // Must be worked out before Logoff, which clears the token and its user.
    bool tokenValid = reconnect && password.empty() && !token_.empty() && IEquals(tokenUser_, name);
    // A logon ends any earlier one first, also when it is refused.
    if (loggedOn_) Logoff();
    if (script_) script_->OnLogon(*this, name, password, reconnect);
    auto user = FindUser(name);
    bool ok = false;
    if (reconnect && password.empty()) {
        ok = user && tokenValid;
    } else {
        // After a run of refusals each try of the name waits longer; known or not alike.
        Store& store = server_->store();
        const std::string key = FailureKey(name);
        const int32_t failures = store.LogonFailures(key);
        if (auto wait = LogonBackOff(failures); wait.count() > 0) {
            if (auto& hook = LogonWaitHook())
                hook(wait);
            else
                std::this_thread::sleep_for(wait);
        }
        // The password is checked before user is tested, so that a name without a user takes the
        // same path through the hash.
        ok = VerifyPassword(user ? user->data.Get(user::Name) : name, password) && user;
        if (!ok)
            store.AddLogonFailure(key);
        else if (failures > 0)
            store.ClearLogonFailures(key);
    }
    if (!ok) {
        token_.clear();
        tokenUser_.clear();
        user_ = nullptr;
        RaiseEngine(code::LogonRefused);
    }
    // Comes after the password has been accepted, so a user without this role does not add to the
    // failures of the name. user_ and loggedOn_ are not yet set at this point.
    if (!HasRole(user, "QORMNCON")) RaiseEngine(code::NoConsolePermission, {user->data.Get(user::Name)});
    // The store keeps the name of the last logon (as typed) for the consoles.
    auto& settings = server_->settings();
    auto last = settings.find(setting::LastUserName.key());
    // A reconnect is no new entry of a name, and an unchanged name needs no write to the store.
    if (!reconnect && (last == settings.end() || last->second != name))
        server_->Apply([&](Change& c) { c.SetSetting(setting::LastUserName.key(), name); });
    user_ = user;
    loggedOn_ = true;
    // Each successful logon makes a new token, also one that was made with the old token.
    token_ = RandomToken();
    tokenUser_ = user->data.Get(user::Name);
}

void Session::Logoff() {
    loggedOn_ = false;
    user_ = nullptr;
    token_.clear();
    tokenUser_.clear();
}

// Unlike Logoff this keeps user_, token_ and tokenUser_, which is what lets Reestablish log the
// same user on again. RequireLogon fails in the meantime.
void Session::LoseSession() { loggedOn_ = false; }

namespace {
constexpr size_t kMaxPendingRecords = 100000;

// Compares whole entries of a comma-separated list, so "Load" is not found in "LoadTime,Name". An
// empty list holds one empty entry, after which the loop ends.
bool HasField(const std::string& fields, std::string_view name) {
    size_t at = 0;
    while (at <= fields.size()) {
        size_t end = fields.find(',', at);
        if (end == std::string::npos) end = fields.size();
        if (std::string_view(fields).substr(at, end - at) == name) return true;
        at = end + 1;
    }
    return false;
}
}  // namespace

// One journal entry of another connection as the change-list records the
// console applies; false when it cannot be told (the side is then reloaded).
bool Session::MapJournal(const JournalEntry& j) {
    auto add = [&](int side, int32_t code, EntityPtr object, std::string name = {}, EntityPtr db = {},
                   std::string value = {}) {
        pending_[side].push_back({code, std::move(object), std::move(name), std::move(db), std::move(value)});
    };
    const std::string& kind = j.kind;
    const bool added = j.op == JournalEntry::Added, removed = j.op == JournalEntry::Removed;
    if (kind == "database_source") {
        EntityPtr source = server_->GetAny(j.object), db = server_->GetAny(j.parent);
        // For an addition or change the missing object means the entry cannot be shown as a
        // record, so false asks for a reload of the side.
        if (!source || !db) return removed;  // gone with its source or database: nothing left to show
        if (added)
            add(1, 6, source, {}, db);
        else if (removed)
            add(1, 7, source, {}, db);
        return true;
    }
    // Other kinds of entries have no place in the two change lists and count as dealt with.
    if (kind != "group" && kind != "agent" && kind != "source" && kind != "database") return true;
    EntityPtr e = server_->GetAny(j.object);
    // A status another console (or the server) changed: the status event, through the event loop.
    if (e && j.op == JournalEntry::Changed && HasField(j.fields, database::Status.name()) &&
        (kind == "database" || kind == "agent")) {
        // The event runs later from the event loop. The weak pointer keeps it from holding the
        // session alive, and the entity is looked up again by id because it may have been removed
        // by then.
        std::weak_ptr<Session> self = weak_from_this();
        const int64_t id = e->id;
        const bool database = kind == "database";
        PostEvent([self, id, database] {
            auto s = self.lock();
            if (!s) return;
            EntityPtr entity = s->server().Get(id);
            if (!entity || !entity->exists) return;
            if (database) {
                auto dbs = s->Keyed<clsDatabases>("clsDatabases", [&] {
                    return std::make_shared<clsDatabases>(s->weak_from_this(), nullptr);
                });
                dbs->ChangeStatus.Raise(s->Obj<clsDatabase>(entity));
            } else if (auto root = s->server().Child(0, "group", 0)) {
                s->Obj<clsAgentGroup>(root)->ChangeAgentStatus.Raise(s->Obj<clsAgent>(entity));
            }
        });
    }
    if (kind == "database") {
        // The name comes from the object when it is still there and otherwise from the journal, so
        // a database that was added and removed again still gives both records.
        if (added)
            add(1, 10, nullptr, e ? e->data.Get(database::Name, j.name) : j.name);
        else if (removed)
            add(1, 11, nullptr, j.name);
        else if (e) {
            if (HasField(j.fields, database::Type.name()))
                add(1, 9, nullptr, {}, e, e->data.Get(database::Type, 1) == 2 ? "2" : "0");
            if (HasField(j.fields, database::Load.name())) add(1, 12, e);
        }
        return true;
    }
    // A removed object no client object holds was never shown: nothing to take away.
    if (!e) return removed;
    if (added)
        add(0, 1, e);
    else if (removed)
        add(0, 2, e);
    else if (j.op == JournalEntry::Moved) {
        // Only a moved machine makes a record here; a move of a group or source passes without
        // one.
        if (kind == "agent") add(0, 3, e);
    } else if (kind == "source") {
        // One change of a source can make up to three records: collecting and audit profile go to
        // the audit list, while platform, last collection and activity go to the system list.
        if (HasField(j.fields, source::Collect.name())) add(1, 12, e);
        if (HasField(j.fields, source::AuditProfile.name()) ||
            HasField(j.fields, source::AuditProfileName.name()))
            add(1, 13, e);
        if (HasField(j.fields, source::Platform.name()) || HasField(j.fields, source::LastCollect.name()) ||
            HasField(j.fields, source::LastCollectValue.name()) || HasField(j.fields, source::Active.name()))
            add(0, 4, e);
    } else if (HasField(j.fields, group::Name.name())) {
        add(0, 4, e);
    }
    return true;
}

// Does nothing while a change is being made, since the objects in memory are then in the middle of
// being altered. Otherwise it first brings them up to date and then turns the journal into
// records, because MapJournal looks up the objects as they are after the changes.
void Session::Sync() {
    if (unitTest_ || server_->changing()) return;
    server_->CatchUp();
    // Changes taken up here or at the start of a change of this session: as
    // records of the change lists, or, when the journal did not reach back
    // far enough, a reload of both sides.
    foreignSeen_ = server_->foreignChanges();
    if (server_->TakeReloaded()) {
        // The entries are taken and dropped, as the reload of both sides covers them; left in
        // place they would be told a second time by the next Sync.
        server_->TakeJournal();
        stale_[0] = stale_[1] = true;
        return;
    }
    for (const JournalEntry& j : server_->TakeJournal())
        if (!MapJournal(j)) stale_[j.kind == "database" || j.kind == "database_source" ? 1 : 0] = true;
    // A list nobody reads for that long is given up: its side reloads instead.
    for (int side : {0, 1}) {
        if (pending_[side].size() > kMaxPendingRecords) {
            pending_[side].clear();
            stale_[side] = true;
        }
    }
}

// Reading the mark also clears it, so one stale state leads to one reload. Any kind other than 0
// means the audit side.
bool Session::TakeStale(int kind) {
    bool was = stale_[kind == 0 ? 0 : 1];
    stale_[kind == 0 ? 0 : 1] = false;
    return was;
}

bool Session::Reestablish() {
    if (loggedOn_) return true;
    // The token is empty after Logoff or a refused logon, so only a session lost through
    // LoseSession can come back this way.
    if (token_.empty()) return false;
    try {
        Logon(tokenUser_, "", true);
    } catch (const rt::Error&) {
        return false;
    }
    return loggedOn_;
}

void Session::RequireLogon() const {
    // The test of exists matters when another console deletes the user: loggedOn_ is still true
    // then, but the session may do nothing more.
    if (!loggedOn_ || !user_ || !user_->exists) RaiseEngine(code::NotLoggedOn);
}

bool Session::HasRole(const EntityPtr& user, const std::string& role) const {
    if (!user || !user->exists) return false;
    std::string want = Upper(role);
    // This user's roles are not read from the stored list. A code outside the catalogue is refused
    // even here.
    if (IEquals(user->data.Get(user::Name), "qorroot")) {
        for (auto& r : RoleCatalogue())
            if (want == r.code) return true;
        return false;
    }
    for (auto& r : user->data.Get(user::Roles))
        if (Upper(r) == want) return true;
    return false;
}

void Session::RequireRole(const char* role) const {
    RequireLogon();
    if (!HasRole(user_, role)) RaiseEngine(code::InsufficientRights, {role});
}

// Numbers given out start at 2: a highest number of 0 or 1 gives 2, and 7 gives 8.
int32_t Session::nextAgentNumber() { return std::max(2, server_->MaxAgentNumber() + 1); }

EntityPtr Session::serverRecord() const {
    auto all = server_->All("server");
    return all.empty() ? nullptr : all.front();
}

// The default applies when there is no server record, when the key is absent and when its value is
// not a number.
int32_t Session::Limit(const char* key, int32_t def) const {
    auto rec = serverRecord();
    if (!rec) return def;
    auto limits = rec->data.Get(server::Limits, json::object());
    auto it = limits.find(key);
    return it != limits.end() && it->is_number() ? it->get<int32_t>() : def;
}

// Uses the caller's Change rather than an Apply of its own, so the lists are altered in the same
// change as whatever the caller does to the sources.
void Session::DetachSources(Change& c, const std::set<int64_t>& sourceIds) {
    for (auto& db : server_->All("database")) DropListed(c, db, database::Sources, sourceIds);
}

void Session::QueueStatus(const EntityPtr& database, int32_t status, int passes, bool completesOnReload) {
    // Pass counts down before it compares, so 1 takes effect at the next pass and 3 at the third;
    // zero or less is treated as 1.
    queued_.push_back({database, status, std::max(passes, 1), completesOnReload});
}

void Session::CancelQueued(const EntityPtr& database) {
    queued_.erase(std::remove_if(queued_.begin(), queued_.end(),
                                 [&](const Queued& q) { return q.database == database; }),
                  queued_.end());
}

// Stores the status and then raises ChangeStatus, also when the stored status was already the
// same. Only a move to dbsLoaded sets the load time and removes LoadPending; any other status
// leaves a pending load marked.
void Session::SetDatabaseStatus(const EntityPtr& database, int32_t status) {
    if (!database || !database->exists) return;
    const bool ending = status == dbsLoaded && database->data.Has(database::LoadPending);
    if (database->data.Get(database::Status) != status || ending) {
        server_->Apply([&](Change& c) {
            auto& d = c.Touch(database).data;
            d.Set(database::Status, status);
            if (ending) {
                d.Set(database::LoadedTime, NowUtc());
                d.Erase(database::LoadPending);
            }
        });
    }
    auto dbs = Keyed<clsDatabases>("clsDatabases",
                                   [&] { return std::make_shared<clsDatabases>(weak_from_this(), nullptr); });
    dbs->ChangeStatus.Raise(Obj<clsDatabase>(database));
}

void Session::FinishLoad(const EntityPtr& database) {
    if (!database || !database->exists || !database->data.Has(database::LoadPending)) return;
    // Without this a status still waiting in the queue would be applied by a later pass, on top of
    // the one set here.
    CancelQueued(database);
    if (database->data.Get(database::Sources).empty()) {
        // SetDatabaseStatus removes the mark for dbsLoaded only, so it is removed here. Doing so
        // first means that a handler of the status event no longer sees a pending load.
        server_->Apply([&](Change& c) { c.Touch(database).data.Erase(database::LoadPending); });
        SetDatabaseStatus(database, kLoadActivateError);
        return;
    }
    SetDatabaseStatus(database, dbsLoaded);
}

// Settles each database still loading or clearing: a clear ends as not loaded, a load as loaded
// with the present time, or with the activate error if it has no sources. The status is written
// directly, without raising ChangeStatus.
void Session::FinishInterrupted() {
    for (auto& db : server_->All("database")) {
        const int32_t status = db->data.Get(database::Status);
        if (status != dbsLoading && status != dbsClearing) continue;
        server_->Apply([&](Change& c) {
            auto& d = c.Touch(db).data;
            if (status == dbsClearing) {
                d.Set(database::Status, dbsNotLoaded);
            } else if (d.Get(database::Sources).empty()) {
                d.Set(database::Status, kLoadActivateError);
            } else {
                d.Set(database::Status, dbsLoaded);
                d.Set(database::LoadedTime, NowUtc());
            }
            d.Erase(database::LoadPending);
        });
    }
}

// Writes only a differing status but raises the event in either case. If there is no root group
// the status is still stored and no event is raised.
void Session::SetAgentStatus(const EntityPtr& agent, int32_t status) {
    if (!agent || !agent->exists) return;
    if (agent->data.Get(agent::Status) != status) {
        server_->Apply([&](Change& c) { c.Touch(agent).data.Set(agent::Status, status); });
    }
    auto root = server_->Child(0, "group", 0);
    if (!root) return;
    Obj<clsAgentGroup>(root)->ChangeAgentStatus.Raise(Obj<clsAgent>(agent));
}

void Session::Pass() {
    ++passes_;
    // Works on a copy with the queue emptied, because event handlers run inside the loop and may
    // queue more. Such new entries are not counted down in this pass.
    auto due = queued_;
    queued_.clear();
    std::vector<Queued> later;
    for (auto& q : due) {
        if (--q.passes <= 0)
            SetDatabaseStatus(q.database, q.status);
        else
            later.push_back(q);
    }
    // Entries still waiting go back in front of those queued meanwhile, which keeps the order in
    // which they were asked for.
    queued_.insert(queued_.begin(), later.begin(), later.end());
    auto imports = std::move(imports_);
    imports_.clear();
    for (auto& entry : imports) {
        auto agent = server_->Find(vrdeng50::agent::Name, entry.machine);
        const std::string& platform = entry.platform;
        // Entries that cannot be used are dropped, not kept for the next pass. The search for an
        // existing source of the same platform also covers one created earlier in this loop, so a
        // repeated entry adds nothing.
        if (!agent || platform.empty() || server_->FindChild(agent->id, source::Platform, platform)) continue;
        Props data;
        data.Set(source::Platform, platform);
        data.Set(source::Type, entry.type);
        data.Set(source::Remote, false);
        data.Set(source::Active, true);
        EntityPtr created;
        server_->Apply([&](Change& c) { created = c.Create(Kind::Source, agent->id, std::move(data)); });
        // The server brought it, not this console: the change list tells it as another's addition.
        if (created) pending_[0].push_back({1, created, {}, {}, {}});
    }
    if (script_) script_->OnPass(*this, passes_);
}

void Session::Reload(int kind) {
    // The objects in memory follow the store once what other connections committed is taken up.
    if (!unitTest_) server_->CatchUp();
    stale_[kind == 0 ? 0 : 1] = false;
    // PruneHidden compares this count with the one it saw last and forgets its hidden entries when
    // they differ.
    ++generation_[kind == 0 ? 0 : 1];
    // The reloaded view already contains what these records would tell, so keeping them would
    // apply the changes twice.
    pending_[kind == 0 ? 0 : 1].clear();
    if (kind != 0) {
        // A full reload of the audit side shows the server's present state:
        // what the server has finished meanwhile is seen now.
        auto due = queued_;
        queued_.clear();
        for (auto& q : due) {
            // Takes effect whatever number of passes is left: a completion queued for 3 passes is
            // done now. Other entries return to the queue with their count unchanged.
            if (q.completesOnReload)
                SetDatabaseStatus(q.database, q.status);
            else
                queued_.push_back(q);
        }
    }
}

}  // namespace vrdeng50::detail
