/*
 * Keeps the list of databases, the state of each one and the event sources assigned to it. The
 * objects hold no data of their own: they read entity records and write them through the server's
 * Apply, after a role check and, where needed, a check of the arguments. Loading and clearing run
 * as a chain of status changes, queued for the server's later passes and, when no script is
 * running, completed by an event posted to the caller's loop. Starting either one first cancels
 * what was queued for that database, so that an older chain cannot overwrite the newer one.
 */
#include "engine/Databases.h"

#include <algorithm>

#include "engine/Platforms.h"
#include "engine/Policy.h"
#include "engine/Schedule.h"
#include "engine/detail/Collection.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

using detail::json;

namespace {
// Length is counted in bytes, from 1 to maxLen. The loop variable is unsigned char because
// std::isalnum is undefined for negative values, which a plain char can hold for non-ASCII text.
bool ValidDatabaseName(const std::string& n, int32_t maxLen) {
    if (n.empty() || static_cast<int32_t>(n.size()) > maxLen) return false;
    for (unsigned char c : n)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    return true;
}
// A ".." segment between separators ("/" or "\\").
bool HasParentSegment(const std::string& path) {
    size_t start = 0;
    // The bound is <= so that the segment after a trailing separator is looked at too; start then
    // becomes size + 1 and the loop ends. "a/../b" is caught at its second segment, while "a..b"
    // is one segment of four characters and passes.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}
// Status 2 and the range 40 to 60, both ends included, count as errors. RefreshStatus and
// GetErrorText both rely on this one test.
bool IsErrorStatus(int32_t st) { return st == 2 || (st >= 40 && st <= 60); }
}  // namespace

// ---------------------------------------------------------------- databases

std::vector<Ptr<clsDatabase>> clsDatabases::Items() const {
    auto s = Online();
    return detail::Members::Children(*s, 0, "database").Items<clsDatabase>();
}

// The session returned by Online lives until the end of the full expression, so it outlasts the
// Count call.
int32_t clsDatabases::Count() const { return detail::Members::Children(*Online(), 0, "database").Count(); }

Ptr<clsDatabase> clsDatabases::Item(int32_t index) const {
    auto s = Online();
    return detail::Members::Children(*s, 0, "database").Item<clsDatabase>(index);
}

// Two passes, so an exact match wins over one that differs in case, wherever it stands in the
// list. Returns null when neither pass finds the name. Add uses this to refuse a name that differs
// from an existing one only in case.
Ptr<clsDatabase> clsDatabases::Item(const std::string& name) const {
    auto all = Items();
    for (auto& d : all)
        if (d->Name() == name) return d;
    for (auto& d : all)
        if (detail::IEquals(d->Name(), name)) return d;
    return nullptr;
}

// Checks in a fixed order: role, name, duplicate, number of databases, size, path. The record is
// created only after all of them pass, so a refused call leaves nothing behind.
Ptr<clsDatabase> clsDatabases::Add(const std::string& name, const std::string& size,
                                   const std::string& path) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    const int32_t most = s->Limit("MaxDatabaseNameLength", 30);
    if (!ValidDatabaseName(name, most))
        RaiseEngine(code::InvalidName, {name, "a database name has 1 to " + std::to_string(most) +
                                                  " characters, each a letter, a digit, '_' or '-'"});
    if (Item(name)) RaiseEngine(code::NameExists, {name});
    int32_t max = s->Limit("MaxDatabases", 32);
    // Only GEM databases count towards the limit; one marked as real-time does not. With a limit
    // of 32, the call is refused when 32 already exist.
    if (GemDbCount() >= max) RaiseEngine(code::DatabaseLimit, {std::to_string(max)});
    // The tests run left to right, so std::stoi sees only 1 to 9 digits. The largest such value,
    // 999999999, fits an int and the conversion cannot throw. "0" is refused by the last test;
    // "007" passes and is stored as 7.
    if (size.empty() ||
        !std::all_of(size.begin(), size.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        size.size() > 9 || std::stoi(size) < 1)
        RaiseInvalid("The database size '" + size +
                     "' is not valid: it must be a whole number of megabytes, at least 1.");
    // The path is only recorded: the server is handed it as data, never a shell or a file.
    if (detail::HasControlChars(path) || HasParentSegment(path))
        RaiseInvalid("The database path '" + path +
                     "' is not valid: it cannot hold '..' or a control character.");
    s->OnCall("clsDatabases.Add", name);
    // The new record starts as an unloaded GEM database with no sources and a schedule of kind
    // Never, which RefreshStatus reports as not scheduled.
    detail::Props data;
    data.Set(database::Name, name);
    data.Set(database::DisplayName, name);
    data.Set(database::Type, dbtGem);
    data.Set(database::Status, dbsNotLoaded);
    data.Set(database::ProcessData, 0);
    data.Set(database::SizeMB, std::stoi(size));
    data.Set(database::Path, path.empty() ? DefaultPath() : path);
    data.Set(database::Sources, {});
    data.Set(database::Load, detail::NeverSchedule());
    detail::EntityPtr e;
    // The lambda captures e and data by reference and hands the created entity out through e,
    // which the next line turns into the object returned.
    s->server().Apply([&](detail::Change& c) { e = c.Create(detail::Kind::Database, 0, data); });
    return s->Obj<clsDatabase>(e);
}

// The name is looked up as in Item, so another case finds the database too; errors from then on
// carry its stored name. A database that is loading or clearing is refused.
void clsDatabases::Remove(const std::string& name) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    auto db = Item(name);
    if (!db) RaiseEngine(code::NotFound, {name});
    int32_t st = db->Status();
    if (st == dbsLoading || st == dbsClearing) RaiseEngine(code::DatabaseBusy, {db->Name()});
    s->OnCall("clsDatabases.Remove", db->Name());
    // Status changes still queued for this database are dropped before its record goes.
    s->CancelQueued(db->entity());
    s->server().Apply([&](detail::Change& c) {
        // The id is taken out of every user's database list in the same change that removes the
        // record, so that no list goes on naming a database that is gone.
        for (auto& u : s->server().All("user"))
            detail::DropListed(c, u, user::Databases, [&](int64_t id) { return id == db->EntityId(); });
        c.Remove(db->entity());
    });
}

// "databases" is the answer both without a server record and when the record holds no default
// path.
std::string clsDatabases::DefaultPath() const {
    auto s = Online();
    auto rec = s->serverRecord();
    return rec ? rec->data.Get(server::DefaultDatabasePath, "databases") : "databases";
}

int32_t clsDatabases::GemDbCount() const {
    int32_t n = 0;
    for (auto& d : Items())
        if (d->DatabaseType() == dbtGem) ++n;
    return n;
}

void clsDatabases::Refresh() {
    auto s = Online();
    s->OnCall("clsDatabases.Refresh", "");
    s->ForgetPrefix("clsMailSettings:");
}

void clsDatabases::RefreshSchedules() {
    auto s = Online();
    s->OnCall("clsDatabases.RefreshSchedules", "");
    // Goes through the load schedules only; flush schedules are not refreshed here.
    for (auto& d : Items()) {
        if (auto l = d->LoadSchedule()) l->Refresh();
    }
}

// ---------------------------------------------------------------- database

std::string clsDatabase::Name() const { return Get(database::Name); }
// Falls back to the name, so a record without a display name still shows something.
std::string clsDatabase::DisplayName() const { return Get(database::DisplayName, Name()); }
int32_t clsDatabase::DatabaseType() const { return Get(database::Type, dbtGem); }
int32_t clsDatabase::Status() const { return Get(database::Status, dbsNotLoaded); }

// Needs a logged-on user, while the two schedule members below ask only for a live session.
Ptr<clsDatabaseLogPlatformInstances> clsDatabase::LogPlatformInstances() {
    auto s = Online();
    return s->Keyed<clsDatabaseLogPlatformInstances>("dbsources:" + std::to_string(entity_->id), [&] {
        return std::make_shared<clsDatabaseLogPlatformInstances>(s, entity_);
    });
}

Ptr<clsSchedule> clsDatabase::LoadSchedule() {
    auto s = Live();
    // The prefix keeps this key apart from the flush schedule's, which has the same class and the
    // same database id. The owner names the record field that holds the schedule and the role
    // passed along with it.
    return s->Keyed<clsSchedule>("load:" + std::to_string(entity_->id), [&] {
        return std::make_shared<clsSchedule>(
            clsSchedule::Owner{s, entity_, database::Load.id(), sptLoad, "QORADAUD"});
    });
}

Ptr<clsSchedule> clsDatabase::FlushSchedule() {
    auto s = Live();
    return s->Keyed<clsSchedule>("flush:" + std::to_string(entity_->id), [&] {
        return std::make_shared<clsSchedule>(
            clsSchedule::Owner{s, entity_, database::Flush.id(), sptFlush, "QORADAUD"});
    });
}

std::string clsDatabase::SlidingDays() const { return Get(database::SlidingDays, "0"); }

// The period is kept as the text given, so "007" stays "007". One to five digits are accepted,
// 99999 at most; a sign, a blank or an empty string is refused.
void clsDatabase::SlidingDays(const std::string& days) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    if (days.empty() || days.size() > 5 ||
        !std::all_of(days.begin(), days.end(), [](unsigned char c) { return std::isdigit(c); }))
        RaiseInvalid("The sliding period '" + days + "' is not valid: it must be a whole number of days.");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    s->OnCall("clsDatabase.SlidingDays", Name());
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(database::SlidingDays, days); });
}

int32_t clsDatabase::ProcessData() const { return Get(database::ProcessData); }

void clsDatabase::ProcessData(int32_t v) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    if (v != 0 && v != 1)
        RaiseInvalid("Process data must be 0 (no) or 1 (yes), not " + std::to_string(v) + ".");
    // The last known record outlives the server object, so a write must ask first whether the
    // object still exists.
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    s->OnCall("clsDatabase.ProcessData", Name());
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(database::ProcessData, v); });
}

rt::Date clsDatabase::LoadedTime() const { return rt::Date{Get(database::LoadedTime)}; }

// Finds the policy by its exact name, case included, and returns the first match. Null means
// either that no name is set or that no policy has that name.
Ptr<clsPolicy> clsDatabase::Policy() const {
    auto s = Live();
    std::string name = LoadPolicyName();
    if (name.empty()) return nullptr;
    for (auto& p : s->server().All("policy"))
        if (p->data.Get(policy::Name) == name) return s->Obj<clsPolicy>(p);
    return nullptr;
}

std::string clsDatabase::LoadPolicyName() const { return Get(database::LoadPolicy); }

// Stores the name without looking for a policy, so it can name one that does not exist. An empty
// name is accepted and makes Policy return null.
void clsDatabase::LoadPolicyName(const std::string& name) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    if (detail::HasControlChars(name)) RaiseInvalid("The load policy name cannot hold a control character.");
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(database::LoadPolicy, name); });
}

int32_t clsDatabase::LoadPolicyMode() const { return Get(database::LoadPolicyMode); }

void clsDatabase::LoadPolicyMode(int32_t mode) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(database::LoadPolicyMode, mode); });
}

void clsDatabase::Load(rt::Date from, rt::Date until, bool collectFirst) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    // Only an end before the start is refused; equal times are accepted.
    if (until.serial < from.serial) RaiseInvalid("The load period ends before it starts.");
    (void)collectFirst;
    s->OnCall("clsDatabase.Load", Name());
    const bool embedded = !s->script();
    // Only the embedded server refuses a busy database. Under a script a new load replaces the
    // queued changes of the old one. The test comes before CancelQueued, so a refusal leaves the
    // running chain untouched.
    if (embedded) {
        const int32_t st = Status();
        if (st == dbsLoading || st == dbsClearing) RaiseEngine(code::DatabaseBusy, {Name()});
    }
    // The server starts loading at its next pass and has loaded at the one after;
    // the load time is the moment it has loaded.
    s->CancelQueued(entity_);
    // A script sees loading at pass 1 and loaded at pass 2. The embedded server is set to loading
    // directly further down, so for it only the second step is queued.
    if (!embedded) s->QueueStatus(entity_, dbsLoading, 1);
    s->QueueStatus(entity_, dbsLoaded, 2);
    s->server().Apply([&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(database::LoadFrom, from.serial);
        d.Set(database::LoadUntil, until.serial);
        d.Set(database::LoadPending, true);
    });
    if (!embedded) return;
    // The embedded server holds the collected events itself: it is loading at
    // once and has loaded when the caller's event loop turns (or at the passes).
    s->SetDatabaseStatus(entity_, dbsLoading);
    // The event holds the session weakly, so a load in progress does not keep a released session
    // alive. It holds the entity itself, not this object, which may be gone by the time the event
    // runs.
    std::weak_ptr<detail::Session> weak = s;
    detail::PostEvent([weak, db = entity_] {
        if (auto session = weak.lock()) session->FinishLoad(db);
    });
}

// Does not refuse a database that is loading: the queued steps of the load are cancelled and
// clearing takes over. The status is clearing at once and not loaded after one pass, or sooner
// with the embedded server.
void clsDatabase::Clear() {
    auto s = Online();
    s->RequireRole("QORADAUD");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    s->OnCall("clsDatabase.Clear", Name());
    s->CancelQueued(entity_);
    s->SetDatabaseStatus(entity_, dbsClearing);
    s->QueueStatus(entity_, dbsNotLoaded, 1, true);
    if (s->script()) return;
    // The embedded server has cleared when the caller's event loop turns.
    std::weak_ptr<detail::Session> weak = s;
    detail::PostEvent([weak, db = entity_] {
        auto session = weak.lock();
        // The state may have moved on before the event runs. After two quick calls of Clear, the
        // first event sets not loaded and the second finds that status and returns.
        if (!session || !db->exists || db->data.Get(database::Status) != dbsClearing) return;
        // Drops the queued step to not loaded, which this event completes early; left in place, it
        // could undo a load started afterwards.
        session->CancelQueued(db);
        session->SetDatabaseStatus(db, dbsNotLoaded);
    });
}

// Works out five flags from the status and the load schedule. loadedViaSchedule says that the
// database is loaded and has a schedule now. A loaded database with a schedule of kind Never gives
// loaded alone; status 42 without a schedule gives inError alone.
void clsDatabase::RefreshStatus(bool& loaded, bool& loadedViaSchedule, bool& scheduledForLoading, bool& busy,
                                bool& inError) {
    auto s = Online();
    s->OnCall("clsDatabase.RefreshStatus", Name());
    int32_t st = Status();
    auto sched = LoadSchedule();
    bool scheduled = sched->kind() != clsSchedule::Kind::None && sched->kind() != clsSchedule::Kind::Never;
    loaded = st == dbsLoaded;
    loadedViaSchedule = loaded && scheduled;
    scheduledForLoading = scheduled;
    busy = st == dbsLoading || st == dbsClearing;
    inError = IsErrorStatus(st);
}

std::string clsDatabase::GetErrorText(int32_t status) const {
    // Must precede the general test, because 55 also lies in the range 40 to 60. Status 2 gives
    // "Database error 2."; a status that is no error gives an empty text.
    if (status == 55) return "Error during activate of load.";
    if (IsErrorStatus(status)) return "Database error " + std::to_string(status) + ".";
    return {};
}

void clsDatabase::GrantAllUsers() {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    s->OnCall("clsDatabase.GrantAllUsers", Name());
    // Every user but the one who grants: nobody changes his own database access.
    s->server().Apply([&](detail::Change& c) {
        // Users are compared by entity pointer, not by name. Grants to all of them go into one
        // Apply call.
        for (auto& u : s->server().All("user"))
            if (u != s->user()) c.AddToList(u, user::Databases.id(), entity_->id);
    });
}

// Takes this database's id out of the other users' lists and leaves their other entries alone. The
// caller's own access stays as it was.
void clsDatabase::RevokeAllUsers() {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    s->OnCall("clsDatabase.RevokeAllUsers", Name());
    s->server().Apply([&](detail::Change& c) {
        for (auto& u : s->server().All("user"))
            if (u != s->user())
                detail::DropListed(c, u, user::Databases, [&](int64_t id) { return id == entity_->id; });
    });
}

void clsDatabase::SetRealTimeDatabase(int32_t mode) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    if (mode != 0 && mode != 1)
        RaiseInvalid("The real-time mode must be 0 (off) or 1 (on), not " + std::to_string(mode) + ".");
    s->OnCall("clsDatabase.SetRealTimeDatabase", Name());
    s->server().Apply([&](detail::Change& c) {
        if (mode == 0) {
            if (entity_->data.Get(database::Type, 1) == dbtRealTime) return;  // marked already
            // One Real-time Database at a time, and only an empty GEM database not yet loaded.
            for (auto& d : s->server().All("database"))
                if (d != entity_ && d->exists && d->data.Get(database::Type, 1) == dbtRealTime)
                    RaiseEngine(code::ObjectChanged, {Name()});
            if (detail::Members::Listed(*s, entity_, database::Sources).Count() > 0 ||
                entity_->data.Get(database::Status, 1) != dbsNotLoaded)
                RaiseEngine(code::ObjectChanged, {Name()});
            c.Touch(entity_).data.Set(database::Type, dbtRealTime);
        } else {
            c.Touch(entity_).data.Set(database::Type, dbtGem);
        }
    });
}

// ---------------------------------------------------------------- sources of a database

std::vector<Ptr<clsLogPlatformInstance>> clsDatabaseLogPlatformInstances::Items() const {
    auto s = Online();
    // The sources are a list of ids in the database's own record, resolved on each call, so this
    // object has no copy that could go stale.
    return detail::Members::Listed(*s, entity_, database::Sources).Items<clsLogPlatformInstance>();
}

int32_t clsDatabaseLogPlatformInstances::Count() const {
    return detail::Members::Listed(*Online(), entity_, database::Sources).Count();
}

Ptr<clsLogPlatformInstance> clsDatabaseLogPlatformInstances::Item(int32_t index) const {
    auto s = Online();
    return detail::Members::Listed(*s, entity_, database::Sources).Item<clsLogPlatformInstance>(index);
}

bool clsDatabaseLogPlatformInstances::Contains(const Ptr<clsLogPlatformInstance>& source) const {
    auto s = Online();
    // A source from another session is answered with false before its entity is compared, since
    // its id means nothing in this session.
    if (!source || source->session().get() != s.get()) return false;
    // The index is built on first use and kept for later calls, which spares objects that are
    // never asked.
    if (!index_) index_ = std::make_shared<detail::ListedIndex>();
    return index_->Holds(*s, entity_, database::Sources, source->entity());
}

void clsDatabaseLogPlatformInstances::Add(const Ptr<clsLogPlatformInstance>& source) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    detail::RequireOwn(s, source, "event source");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Get(database::Name)});
    // Adding a source twice is no error: the call ends here, before OnCall and before any change.
    if (Contains(source)) return;
    s->OnCall("clsDatabaseLogPlatformInstances.Add", source->Name());
    detail::AddListed(*s, entity_, database::Sources, source->EntityId());
}

// Unlike Add, this does not ask Contains first, so OnCall and RemoveListed are reached even for a
// source that is not in the list.
void clsDatabaseLogPlatformInstances::Remove(const Ptr<clsLogPlatformInstance>& source) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    detail::RequireOwn(s, source, "event source");
    s->OnCall("clsDatabaseLogPlatformInstances.Remove", source->Name());
    detail::RemoveListed(*s, entity_, database::Sources, source->EntityId());
}

}  // namespace vrdeng50
