// One root object's view of the server: the open store, the logged-on user,
// the one client object per server object, and (in the unit-test mode) the
// scenario's scripted answers.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Base.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Import.h"
#include "engine/detail/Server.h"

namespace vrdeng50 {
class clsApplication;
class clsStatusChange;
}  // namespace vrdeng50

namespace vrdeng50::detail {

class Script;

// Hands an event to the console's event loop (the engine's poster); from any thread.
void PostEvent(std::function<void()> event);

// The logon back-off: after kFreeLogonFailures refusals in a row of one name,
// each further try of it waits twice as long as the last, up to kMaxLogonWait.
constexpr int32_t kFreeLogonFailures = 5;
constexpr std::chrono::milliseconds kMaxLogonWait{30000};
std::chrono::milliseconds LogonBackOff(int32_t failures);
// How a try waits out its back-off; empty (the default): it sleeps. For tests.
void SetLogonWait(std::function<void(std::chrono::milliseconds)> wait);

// A pending change record of a change list (system 0, audit 1).
struct ChangeRecord {
    int32_t code = 0;
    EntityPtr object;
    std::string name;
    EntityPtr database;
    std::string value;
};

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(std::unique_ptr<Server> server, bool unitTest);
    ~Session();

    Server& server() { return *server_; }
    bool unitTest() const { return unitTest_; }

    // The one client object of an entity (created on first use).
    template <class T>
    std::shared_ptr<T> Obj(const EntityPtr& e) {
        if (!e) return nullptr;
        auto& slot = objects_[e->id];
        if (auto t = std::dynamic_pointer_cast<T>(slot)) return t;
        auto t = std::make_shared<T>(weak_from_this(), e);
        slot = t;
        return t;
    }
    // A client object that has no entity of its own (a collection, a settings
    // object), kept under a key.
    template <class T>
    std::shared_ptr<T> Keyed(const std::string& key, const std::function<std::shared_ptr<T>()>& make) {
        auto it = registry_.find(key);
        if (it != registry_.end()) {
            if (auto t = std::dynamic_pointer_cast<T>(it->second)) return t;
        }
        auto t = make();
        registry_[key] = t;
        return t;
    }
    void Forget(const std::string& key) { registry_.erase(key); }
    void ForgetPrefix(const std::string& prefix) {
        std::erase_if(registry_, [&](const auto& kv) { return kv.first.starts_with(prefix); });
    }
    bool Has(const std::string& key) const { return registry_.count(key) > 0; }

    // Logon state.
    EntityPtr user() const { return user_; }
    bool loggedOn() const { return loggedOn_; }
    void Logon(const std::string& name, const std::string& password, bool reconnect);
    void Logoff();
    // Logs the current user on again with the session's token (no password).
    bool Reestablish();
    // The server dropped the session (scripted): LoggedOn turns False, the token stays.
    void LoseSession();
    // Takes up what other connections committed to the store (updating objects in
    // place); remembers for each side that its views are stale.
    void Sync();
    bool TakeStale(int kind);
    bool MapJournal(const JournalEntry& entry);
    void RequireLogon() const;
    bool HasRole(const EntityPtr& user, const std::string& role) const;
    void RequireRole(const char* role) const;
    EntityPtr FindUser(const std::string& name) const;
    // Root's password changed: the file with the first one goes.
    void ForgetInitialPassword();

    // Password hashing (salted, slow): the strength is lower for the in-memory
    // stores of the unit-test mode.
    std::string HashPassword(const std::string& password) const;
    bool VerifyPassword(const std::string& name, const std::string& password) const;

    // Secrets the server must use again (mail passwords) are kept sealed with a
    // key of the store (a file beside it readable only by its owner).
    Sealed Seal(const std::string& plain);
    std::string Unseal(const Sealed& sealed) { return Unseal(sealed.text()); }
    std::string Unseal(const std::string& sealed);

    // Scripted answers of the unit-test mode (none in normal mode).
    Script* script() { return script_.get(); }
    void SetScript(std::unique_ptr<Script> s);
    // Called at the start of every member that a scenario can script; raises
    // what the script says for this call.
    void OnCall(const char* member, const std::string& object);
    // The scriptable members called so far (unit-test mode), in order.
    std::vector<std::string>& calls() { return calls_; }

    // Change lists.
    std::vector<ChangeRecord>& pending(int kind) { return pending_[kind == 0 ? 0 : 1]; }
    // One automatic-update pass: scripted and queued status changes take effect.
    void Pass();
    // A full reload of one side (0 system, 1 audit).
    void Reload(int kind);

    // Database status changes that complete at the next pass.
    // A completion (completesOnReload) is also seen at the next full audit reload.
    void QueueStatus(const EntityPtr& database, int32_t status, int passes = 1,
                     bool completesOnReload = false);
    // Loaded (status 4) also ends a pending load: the load time is set with it.
    void SetDatabaseStatus(const EntityPtr& database, int32_t status);
    void CancelQueued(const EntityPtr& database);
    // The embedded server ends a load it accepted: Loaded with the load time, or,
    // when the database has no event source left to load, the load's error status.
    void FinishLoad(const EntityPtr& database);
    // Loads and clears that a console ended before they completed are
    // completed now (at the store's opening).
    void FinishInterrupted();
    // A machine's status; the root group raises ChangeAgentStatus.
    void SetAgentStatus(const EntityPtr& agent, int32_t status);

    // The root object raising events for this session.
    std::weak_ptr<clsApplication> app;

    int32_t nextAgentNumber();
    // The server record (name, console agent id, limits, export schedule ...).
    EntityPtr serverRecord() const;
    int32_t Limit(const char* key, int32_t def) const;
    // Removes sources from every database that holds them (inside a change).
    void DetachSources(Change& c, const std::set<int64_t>& sourceIds);
    // Drops ids of hidden client-side entries once the side was reloaded.
    void PruneHidden(std::vector<int64_t>& hidden, int64_t& gen, int kind) const {
        if (gen != generation(kind)) {
            hidden.clear();
            gen = generation(kind);
        }
    }
    int passes() const { return passes_; }
    // Imported sources ({"machine", "platform", "type"}), created at the next update pass.
    void QueueImport(ImportEntry entry) { imports_.push_back(std::move(entry)); }
    // Counts full reloads of a side; client-only removals last until the next one.
    int64_t generation(int kind) const { return generation_[kind == 0 ? 0 : 1]; }
    // Pass bookkeeping of the change lists.
    bool inPass = false;

    // Paths and names handed over by the console.
    std::string applicationFolder, transferFolder, serverTransferFolder, helpFile;
    int32_t updateIntervalOverride = 0;    // minutes of clsSettings' session-only interval, 0 none
    std::optional<bool> traceOverride;     // clsSettings' session-only trace
    std::optional<bool> detectOSOverride;  // and operating-system detection
    std::string alertIniRead;              // the "Alert.ini" last taken up (unit-test mode)

  private:
    std::unique_ptr<Server> server_;
    bool unitTest_ = false;
    std::vector<std::string> calls_;
    std::unordered_map<int64_t, std::shared_ptr<rt::Object>> objects_;
    std::unordered_map<std::string, std::shared_ptr<rt::Object>> registry_;
    EntityPtr user_;
    bool loggedOn_ = false;
    std::string token_;  // token of the current logon, kept in memory only
    std::string tokenUser_;
    std::unique_ptr<Script> script_;
    std::vector<ChangeRecord> pending_[2];
    std::string key_;
    const std::string& Key();
    struct Queued {
        EntityPtr database;
        int32_t status;
        int passes;
        bool completesOnReload;
    };
    int passes_ = 0;
    bool stale_[2] = {false, false};
    uint64_t foreignSeen_ = 0;
    int64_t generation_[2] = {0, 0};
    std::vector<Queued> queued_;
    std::vector<ImportEntry> imports_;
};

// An object handed to a member must belong to the same root object; `what` names
// it in the message when none was given ("machine group").
template <class T>
void RequireOwn(const std::shared_ptr<Session>& s, const std::shared_ptr<T>& o, const std::string& what) {
    if (!o) RaiseInvalid("No " + what + " was given.");
    if (o->session() != s) RaiseEngine(code::ForeignObject);
    if (o->entity() && !o->entity()->exists) RaiseEngine(code::ObjectRemoved, {NameText(o->entity()->data)});
}

// Helpers shared by the implementation files.
std::string Upper(std::string s);
std::string Lower(std::string s);
bool IEquals(const std::string& a, const std::string& b);

}  // namespace vrdeng50::detail
