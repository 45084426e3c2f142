/*
 * Implements the root object through which a console reaches the embedded server, from opening the
 * store to handing out users, agents, schedules and alert rules. Control passes through session(),
 * which on first use builds a session over the stored database or, in unit-test mode, over an
 * in-memory one; Online() adds the demand for a logon. Collections are kept in the session under
 * string keys, so they belong to the session and not to this object. Name look-ups run on worker
 * threads with a time limit, and a session's script, where there is one, answers in their place.
 * Unit-test mode has to be set before work starts, because switching to it drops the open session.
 */
#include "engine/Application.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "engine/Engine.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Loader.h"
#include "engine/detail/Net.h"
#include "engine/detail/NewObjects.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Store.h"
#include "engine/detail/Util.h"
#include "rt/Format.h"
#include "rt/Printable.h"
#include "rt/UserDirs.h"

namespace vrdeng50 {

namespace fs = std::filesystem;
using detail::json;

namespace {

// The most recent root object that still lives: console-created helper objects
// (clsInputCheck) read the server's limits through it.
std::weak_ptr<detail::Session> gCurrentSession;

// A variable that is set but empty counts as unset, so the default applies to it too.
std::string EnvOr(const char* name, const std::string& def) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : def;
}

// Writes the initial password once, readable only by its owner.
void WritePasswordFile(const std::string& path, const std::string& password) {
    // The text goes to a temporary name first and is renamed at the end, so the final name never
    // shows a half-written password.
    std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL makes the open fail if something took the temporary name after the unlink, and
    // O_NOFOLLOW refuses a link there. Mode 0600 applies from creation, so there is no moment at
    // which others could read the file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) RaiseEngine(code::StoreError, {"cannot write " + path});
    std::string text = "qorroot " + password + "\n";
    // A short write counts as a failure, since a truncated password would lock the owner out of
    // the new store.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The fsync stands first in the expression so that it runs even after a failed write; it must
    // come before the rename, or a crash could leave the final name with no content.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // The rename is tried only when write and fsync both succeeded. On either failure the
    // temporary file is removed before the error is raised.
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        RaiseEngine(code::StoreError, {"cannot write " + path});
    }
}

}  // namespace

// The object must be owned by a shared_ptr from the start, because session() calls
// shared_from_this. No store is opened here; that waits for the first call of session().
std::shared_ptr<clsApplication> clsApplication::Create(EngineOptions options) {
    std::shared_ptr<clsApplication> app(new clsApplication());
    app->options_ = std::move(options);
    app->errorInfo_ = std::make_shared<clsErrorInfo>();
    app->engineCat_ = std::make_shared<clsEngineCat>();
    return app;
}

clsApplication::~clsApplication() { DropSandbox(); }

std::string clsApplication::DefaultStorePath() {
    return rt::XdgHome("XDG_DATA_HOME", ".local/share") + "/vorlane/server.db";
}

// The path given in the options wins, then VORLANE_STORE, then the default under the user's data
// folder.
std::string clsApplication::StorePath() const {
    if (!options_.storePath.empty()) return options_.storePath;
    return EnvOr("VORLANE_STORE", DefaultStorePath());
}

// Returns the path only while the file is there, so an empty result means there is no password
// file to point the user to. The suffix must stay the same as the one OpenNormalStore writes.
std::string clsApplication::InitialPasswordFile() const {
    if (unitTestMode_) return {};
    std::error_code ec;
    // If the path cannot be made absolute, the next line falls back to the path as configured
    // instead of raising.
    const fs::path store = fs::absolute(StorePath(), ec);
    const std::string file = (ec ? fs::path(StorePath()) : store).string() + ".initial-password";
    return fs::is_regular_file(file, ec) ? file : std::string();
}

// Builds the session on first use and brings it up to date with Sync on every call, so callers
// should fetch it again for each operation and not keep it. If opening the store raises, session_
// stays null and the next call tries again.
std::shared_ptr<detail::Session> clsApplication::session() {
    if (!session_) {
        if (unitTestMode_) {
            // The unit-test mode before a scenario starts: an empty server of its own.
            session_ = std::make_shared<detail::Session>(std::make_unique<detail::Server>(":memory:"), true);
        } else {
            OpenNormalStore();
        }
        // The folders are copied into the session here, so the two folder setters must also pass
        // later changes on to a session that already exists.
        session_->app = std::static_pointer_cast<clsApplication>(shared_from_this());
        session_->applicationFolder = applicationFolder_;
        session_->transferFolder = TransferFolder();
        gCurrentSession = session_;
    }
    session_->Sync();
    return session_;
}

// Checks the path, makes the folder, opens or creates the store and only then sets session_. An
// exception on the way therefore leaves no half-built session behind.
void clsApplication::OpenNormalStore() {
    std::string path = StorePath();
    detail::CheckStorePath(path);
    std::string dir = fs::path(path).parent_path().string();
    std::error_code ec;
    if (!dir.empty() && !fs::exists(dir, ec)) {
        // A folder that is simply absent is the normal first start; another error, such as a
        // parent that may not be searched, is reported as it is and not hidden behind a failed
        // attempt to create the folder.
        if (ec && ec != std::errc::no_such_file_or_directory)
            RaiseEngine(code::StoreError,
                        {"cannot open the folder " + rt::Printable(dir) + ": " + ec.message()});
        // The store's folder and the base folders above it that are missing: the owner's only.
        if (!rt::MakePrivateFolder(dir))
            RaiseEngine(code::StoreError,
                        {"cannot create the folder " + rt::Printable(dir) + ": " + std::strerror(errno)});
    }
    // A new store gets its root password written beside it before the store itself appears.
    std::string pwFile = path + ".initial-password";
    // Fills a new store. It captures locals by reference, so it may run only while this method
    // does, during the construction of the server below.
    auto seed = [&](detail::Server& fresh) {
        const int machines = detail::DemoMachineCount();
        // Reports progress to the optional callback: the step, the machines made so far and the
        // total wanted. With 500 machines wanted, a report might carry 200 of 500.
        const auto tell = [&](const char* step, int made) {
            if (makingStore_) makingStore_(StoreMaking{path, step, made, machines});
        };
        tell("the sample site", 0);
        std::string password = detail::RandomPassword(20);
        // The password is written before anything is seeded: if the file cannot be written, the
        // error stops the creation, and no store exists whose root password nobody knows.
        WritePasswordFile(pwFile, password);
        try {
            fresh.Seed([&](detail::Change& c) {
                detail::Populate(
                    c, detail::DemoData(),
                    [&](const std::string& user, const std::string&) {
                        // Only qorroot is given the generated password.
                        return user == "qorroot" ? password : "";
                    },
                    false);
                // A large store to try the console on: machines of the first OS type in the root group.
                if (machines) {
                    // The machines need a group and an OS type to refer to, both of which Populate
                    // must have made before; if either is lacking, this step is skipped and the
                    // store is still created.
                    auto groups = fresh.Children(0, detail::Kind::Group);
                    auto os = fresh.All(detail::Kind::OsType);
                    if (!groups.empty() && !os.empty())
                        detail::AddMachines(c, groups.front(), os.front(), 1, machines, 3,
                                            [&](int made) { tell("the sample machines", made); });
                }
                tell("the root account's password", 0);
                c.SetCredential("qorroot", detail::HashPassword(password, false));
            });
        } catch (...) {
            ::unlink(pwFile.c_str());
            // The password file is removed and the error passed on, so a failed creation leaves no
            // password for a store that was never made.
            throw;
        }
    };
    auto server = std::make_unique<detail::Server>(path, seed);
    if (server->isNew())
        std::cerr << "vrdeng50: created the server store " << rt::Printable(path)
                  << "; the initial password of qorroot is in " << rt::Printable(pwFile)
                  << " (readable only by you)\n";
    session_ = std::make_shared<detail::Session>(std::move(server), false);
    // Runs before session_ is handed to a caller, so work left unfinished by an earlier run is
    // dealt with before new calls arrive.
    session_->FinishInterrupted();
}

// The entry point for calls that need a logon: RequireLogon stands between the session and the
// caller, so the methods using it need no check of their own.
std::shared_ptr<detail::Session> clsApplication::Online() {
    auto s = session();
    s->RequireLogon();
    return s;
}

// ---------------------------------------------------------------- logon

void clsApplication::Logon(const std::string& user, const std::string& password, bool reconnect) {
    session()->Logon(user, password, reconnect);
}

// Uses session_ directly, as LoggedOn does, so that logging off or asking about the logon does not
// open or create a store.
void clsApplication::Logoff() {
    if (session_) session_->Logoff();
}

bool clsApplication::LoggedOn() const { return session_ && session_->loggedOn(); }

// Goes through session() and not Online(), so it gives null before a logon instead of raising.
Ptr<clsUser> clsApplication::CurrentUser() {
    auto s = session();
    return s->user() ? s->Obj<clsUser>(s->user()) : nullptr;
}

bool clsApplication::ReestablishSession() { return session()->Reestablish(); }

Ptr<clsUsers> clsApplication::Users() {
    auto s = Online();
    return s->Keyed<clsUsers>("clsUsers", [&] { return std::make_shared<clsUsers>(s, nullptr); });
}

Ptr<clsRoles> clsApplication::Roles() {
    auto s = Online();
    return s->Keyed<clsRoles>("clsRoles", [&] { return std::make_shared<clsRoles>(s, nullptr); });
}

// Settings and the input check are available without a logon, unlike the users and roles above.
Ptr<clsSettings> clsApplication::Settings() {
    auto s = session();
    return s->Keyed<clsSettings>("clsSettings", [&] { return std::make_shared<clsSettings>(s, nullptr); });
}

Ptr<clsErrorInfo> clsApplication::ErrorInfo() { return errorInfo_; }

Ptr<clsInputCheck> clsApplication::InputCheck() {
    auto s = session();
    return s->Keyed<clsInputCheck>("clsInputCheck", [&] { return std::make_shared<clsInputCheck>(s); });
}

Ptr<clsEngineCat> clsApplication::EngineCat() { return engineCat_; }

// Must answer for a session that has lost its logon, so it does not go through Online(). The call
// is told to OnCall first, and a script then decides the status alone.
void clsApplication::Reconnect(int32_t& status) {
    auto s = session();
    s->OnCall("clsApplication.Reconnect", "");
    if (auto* sc = s->script()) {
        status = sc->ReconnectStatus(*s);
        return;
    }
    // The embedded server is always reachable; a session that was dropped must be
    // established again by a logon.
    status = s->loggedOn() ? 4 : 3;
}

// ---------------------------------------------------------------- log

namespace {

// The log file opened for appending; one that has reached the limit is first
// moved to "<path>.1", over the older one.
int OpenLogFile(const std::string& path) {
    // O_APPEND puts each write at the current end of the file, even when another process logs to
    // it too. O_NOFOLLOW makes the open fail when the last part of the path is a link.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags, 0600);
    struct stat st {};
    // The size is tested before writing, so a file may pass the limit by its last entry and is
    // moved at the next one. If the rename fails, the second open finds the same file and logging
    // goes on in it.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size >= clsApplication::kLogFileLimit) {
        ::close(fd);
        ::rename(path.c_str(), (path + ".1").c_str());
        fd = ::open(path.c_str(), flags, 0600);
    }
    // May be negative; LogError then leaves out the file and keeps the entry in memory only.
    return fd;
}

}  // namespace

// Writes the entry to the log file where that is possible and in every mode keeps it in memory.
// Failures of the file are not reported, since raising from the error log would hide the error
// being logged.
void clsApplication::LogError(std::string message, int32_t code, int32_t icon, int32_t eventType,
                              const std::string& categoryId, const std::string& categoryVersion) {
    LogEntry e{
        rt::Date{detail::NowLocal()}, std::move(message), code, icon, eventType, categoryId, categoryVersion};
    if (!unitTestMode_ && !logFolder_.empty() && rt::MakePrivateFolder(logFolder_)) {
        const std::string path = LogFilePath();
        const int fd = OpenLogFile(path);
        // The mode passed to open counts only for a file it creates; the fchmod also narrows one
        // that existed with wider rights.
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            // Line breaks become spaces in a copy, so one entry stays one line in the file while
            // the entry in memory keeps the message as given. The message is the last column, so a
            // tab in it shifts no other column.
            std::string text = e.message;
            for (auto& c : text)
                if (c == '\r' || c == '\n') c = ' ';
            const std::string line = rt::FormatDate(e.time, "yyyy-mm-dd hh:nn:ss") + '\t' +
                                     std::to_string(code) + '\t' + std::to_string(icon) + '\t' +
                                     std::to_string(eventType) + '\t' + categoryId + '-' + categoryVersion +
                                     '\t' + text + '\n';
            size_t done = 0;
            while (done < line.size()) {
                // A write may take only part of the line or be interrupted by a signal, so the
                // loop continues from what was done. Zero or another error ends it.
                const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ::close(fd);
        }
    }
    // Trims to one below the limit so that the entry added next fills it exactly. Were the limit
    // 100, a list of 100 would lose its oldest entry, hold 99 and end at 100 again.
    if (log_.size() >= kErrorLogKept) log_.erase(log_.begin(), log_.end() - (kErrorLogKept - 1));
    log_.push_back(std::move(e));
}

std::string clsApplication::LogFilePath() const {
    if (logFolder_.empty()) return {};
    // Leading separators are stripped because joining a path with an absolute one drops the left
    // side: "/logs" joined with "/a.log" would give "/a.log", outside the log folder.
    std::string name = LogFileName();
    while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.erase(0, 1);
    return (fs::path(logFolder_) / name).string();
}

// ---------------------------------------------------------------- start-up

std::string clsApplication::ApplicationFolder() const { return applicationFolder_; }

void clsApplication::ApplicationFolder(const std::string& folder) {
    applicationFolder_ = folder;
    if (session_) session_->applicationFolder = folder;
}

// A folder set explicitly wins, then the sandbox, then the store's own folder: a store at
// /data/vorlane/server.db gives /data/vorlane/transfer.
std::string clsApplication::TransferFolder() const {
    if (!transferFolder_.empty()) return transferFolder_;
    if (!sandbox_.empty()) return (fs::path(sandbox_) / "transfer").string();
    // Beside the store, never beside the program.
    std::error_code ec;
    const fs::path store = fs::absolute(StorePath(), ec);
    return ((ec ? fs::path(StorePath()) : store).parent_path() / "transfer").string();
}

void clsApplication::TransferFolder(const std::string& folder) {
    // In the unit-test mode the tests work in the run's own sandbox.
    if (!unitTestMode_) transferFolder_ = folder;
    // The session receives the folder as worked out, not the argument, so setting an empty folder
    // brings back the default and unit-test mode keeps its own.
    if (session_) session_->transferFolder = TransferFolder();
}

namespace {
// Gives an empty string when there is no server record. The two getters below use session(), so
// they also work before a logon.
std::string ServerValue(detail::Session& s, const detail::Field<std::string>& field) {
    auto rec = s.serverRecord();
    return rec ? rec->data.Get(field) : std::string();
}
}  // namespace

std::string clsApplication::ServerName() { return ServerValue(*session(), server::Name); }
std::string clsApplication::ConsoleAgentID() { return ServerValue(*session(), server::ConsoleAgentId); }

// ---------------------------------------------------------------- object graph

Ptr<clsAgentGroup> clsApplication::AgentsRoot() {
    // A missing root group is an error, whereas the look-ups by ID or name below return null for
    // something not found.
    auto s = Online();
    if (auto root = s->server().Child(0, "group", 0)) return s->Obj<clsAgentGroup>(root);
    RaiseEngine(code::NotFound, {"AgentsRoot"});
}

Ptr<clsAgent> clsApplication::GetAgentByID(const std::string& id) {
    auto s = Online();
    auto a = s->server().Find(agent::Id, id);
    return a ? s->Obj<clsAgent>(a) : nullptr;
}

Ptr<clsAgent> clsApplication::GetAgentByName(const std::string& name) {
    auto s = Online();
    auto a = s->server().Find(agent::Name, name);
    return a ? s->Obj<clsAgent>(a) : nullptr;
}

Ptr<clsAgentGroup> clsApplication::GetAgentGroupByName(const std::string& name) {
    auto s = Online();
    auto g = s->server().Find(group::Name, name);
    return g ? s->Obj<clsAgentGroup>(g) : nullptr;
}

Ptr<clsDatabases> clsApplication::Databases() {
    auto s = Online();
    return s->Keyed<clsDatabases>("clsDatabases", [&] { return std::make_shared<clsDatabases>(s, nullptr); });
}

Ptr<clsPolicySection> clsApplication::PolicySection(int32_t type) {
    auto s = Online();
    if (type < 1 || type > 3)
        RaiseInvalid("The policy section " + std::to_string(type) + " is not valid: it must be 1, 2 or 3.");
    // The type is part of the key, so the three sections do not share one cached object.
    return s->Keyed<clsPolicySection>("section:" + std::to_string(type),
                                      [&] { return std::make_shared<clsPolicySection>(s, type); });
}

void clsApplication::RefreshPolicySection(int32_t type) {
    auto s = Online();
    if (type < 1 || type > 3)
        RaiseInvalid("The policy section " + std::to_string(type) + " is not valid: it must be 1, 2 or 3.");
    s->OnCall("clsApplication.RefreshPolicySection", std::to_string(type));
}

Ptr<clsStatusList> clsApplication::StatusList(int32_t kind) {
    auto s = Online();
    // Any kind other than 0 is treated as 1 before the key is built; a kind of 7 thus uses
    // "status:1" and adds no further entry.
    kind = kind == 0 ? 0 : 1;
    return s->Keyed<clsStatusList>("status:" + std::to_string(kind),
                                   [&] { return std::make_shared<clsStatusList>(s, kind); });
}

void clsApplication::RefreshSystemData() {
    auto s = Online();
    // OnCall comes before the reload, so whatever reacts to the call has acted by the time the
    // data is read again.
    s->OnCall("clsApplication.RefreshSystemData", "");
    s->Reload(0);
}

void clsApplication::RefreshAuditData() {
    auto s = Online();
    s->OnCall("clsApplication.RefreshAuditData", "");
    s->Reload(1);
    s->inPass = false;
}

Ptr<clsSchedule> clsApplication::ExportSchedule() {
    auto s = Online();
    // The schedule hangs on the server record, so a store without one raises NotFound here and
    // front() is never called on an empty list.
    auto all = s->server().All("server");
    if (all.empty()) RaiseEngine(code::NotFound, {"ExportSchedule"});
    return s->Keyed<clsSchedule>("schedule:export", [&] {
        return std::make_shared<clsSchedule>(
            clsSchedule::Owner{s, all.front(), server::Export.id(), sptExport, "QORADAUD"});
    });
}

Ptr<clsOSTypes> clsApplication::OSTypes() {
    auto s = Online();
    return s->Keyed<clsOSTypes>("clsOSTypes", [&] { return std::make_shared<clsOSTypes>(s, nullptr); });
}

Ptr<clsNetworkBrowse> clsApplication::NetworkBrowse() {
    auto s = Online();
    // Made anew for each call and not kept in the session, so two callers do not share one browse.
    return std::make_shared<clsNetworkBrowse>(s, nullptr);
}

Ptr<clsBatchDefine> clsApplication::BatchDefine() {
    auto s = Online();
    return s->Keyed<clsBatchDefine>("clsBatchDefine",
                                    [&] { return std::make_shared<clsBatchDefine>(s, nullptr); });
}

Ptr<clsAlertRules> clsApplication::AlertRules() {
    auto s = Online();
    return s->Keyed<clsAlertRules>("clsAlertRules",
                                   [&] { return std::make_shared<clsAlertRules>(s, nullptr); });
}

namespace {
// The rules of an "Alert.ini": one section per rule with Protocol, Recipient,
// Severity and RuleIDs (comma-separated); ";" starts a comment line.
std::vector<detail::Props> ReadAlertIni(const std::string& text) {
    std::vector<detail::Props> rules;
    std::istringstream in(text);
    std::string line;
    // Points at the section being read. Growing the vector may move its elements, so the pointer
    // is set again at each "[" line and must not be kept beyond that.
    detail::Props* rule = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // A section starts with a full set of values, so keys it leaves out keep these. "[x]"
            // with only "Severity=70" gives protocol 0, an empty recipient, severity 70 and no
            // rule IDs. The section's name is not kept.
            rule = &rules.emplace_back();
            rule->Set(alertrule::Protocol, 0);
            rule->Set(alertrule::Recipient, "");
            rule->Set(alertrule::Severity, 50);
            rule->Set(alertrule::RuleIds, {});
            continue;
        }
        auto eq = line.find('=');
        // Lines before the first section and lines without "=" are skipped. Keys are compared
        // exactly, without trimming, so " Severity=70" sets nothing.
        if (!rule || eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        try {
            if (key == "Protocol") rule->Set(alertrule::Protocol, std::stoi(value));
            if (key == "Severity") rule->Set(alertrule::Severity, std::stoi(value));
        } catch (...) {
            // Catches both text that is no number and a number too large for an int, and names the
            // offending line.
            RaiseInvalid("The alert rule line '" + line + "' does not hold a number.");
        }
        if (key == "Recipient") rule->Set(alertrule::Recipient, value);
        if (key == "RuleIDs") {
            // Starts from the IDs already read, so several RuleIDs lines in one section add up.
            // Empty parts are dropped: "1,,2" gives 1 and 2.
            auto all = rule->Get(alertrule::RuleIds);
            std::istringstream ids(value);
            std::string id;
            while (std::getline(ids, id, ','))
                if (!id.empty()) all.push_back(id);
            rule->Set(alertrule::RuleIds, all);
        }
    }
    return rules;
}
}  // namespace

void clsApplication::ReloadAlertRules() {
    auto s = Online();
    s->OnCall("clsApplication.ReloadAlertRules", "");
    // In the unit-test mode the rules come from an "Alert.ini" a test put into
    // the server transfer folder, read when it is new or changed.
    if (unitTestMode_ && !s->serverTransferFolder.empty()) {
        const rt::OutsideFile f =
            rt::ReadOutsideFile((fs::path(s->serverTransferFolder) / "Alert.ini").string(), 1u << 20);
        const std::string& text = f.text;
        if (f.Read() && text != s->alertIniRead) {
            // Parsing is finished before the store is touched, so a bad number raises while the
            // stored rules are still as they were.
            auto rules = ReadAlertIni(text);
            // Old rules go and new ones come within one Apply: the file replaces the stored rules
            // and does not add to them.
            s->server().Apply([&](detail::Change& c) {
                for (auto& r : s->server().Children(0, "alertrule")) c.Remove(r);
                for (auto& r : rules) c.Create(detail::Kind::AlertRule, 0, r);
            });
            // Remembered only after the change went through, so a file that failed is tried again
            // at the next reload.
            s->alertIniRead = text;
        }
    }
    // The working copy of this logon, read from what the store holds now.
    AlertRules()->ReadStored();
}

// Writes the fields whose shown value differs from the one read and returns whether there were
// any. A field the user left alone is neither checked nor written, so another console's change to
// it survives.
bool clsApplication::WriteChangedFields(const std::string& object, const std::vector<ReadField>& fields) {
    std::vector<const ReadField*> changed;
    for (const ReadField& f : fields)
        if (f.shown != f.read) changed.push_back(&f);
    if (changed.empty()) return false;
    // The setters called tell their own calls.
    Online()->server().Together([&] {
        // All changed fields are checked before the first is written, so a conflict in the last
        // one does not leave earlier ones written. With "A" read and "B" shown, a stored "A"
        // becomes "B", while a stored "C" raises ObjectChanged.
        for (const ReadField* f : changed)
            if (f->stored() != f->read) RaiseEngine(code::ObjectChanged, {object});
        for (const ReadField* f : changed) f->write(f->shown);
    });
    return true;
}

void clsApplication::EndAlertEdit() {
    auto s = Online();
    // Has is asked first because AlertRules() would otherwise create the object merely to drop its
    // copy.
    if (s->Has("clsAlertRules")) AlertRules()->DropCopy();
}

Ptr<clsVexilData> clsApplication::VexilData() {
    auto s = Online();
    auto all = s->server().All("server");
    if (all.empty()) RaiseEngine(code::NotFound, {"VexilData"});
    return s->Keyed<clsVexilData>("clsVexilData",
                                  [&] { return std::make_shared<clsVexilData>(s, all.front()); });
}

void clsApplication::ReleaseVexilData() {
    // Uses session_ directly, so releasing does not open a store when there is no session.
    if (session_) session_->Forget("clsVexilData");
}

std::vector<Ptr<clsUpgradeAction>> AnalyzeStore(const std::shared_ptr<detail::Session>& s);

std::vector<Ptr<clsUpgradeAction>> clsApplication::AnalyzeOrdaneDB() {
    auto s = Online();
    s->OnCall("clsApplication.AnalyzeOrdaneDB", "");
    return AnalyzeStore(s);
}

// ---------------------------------------------------------------- name services

namespace {
constexpr const char* kNotResolved = "Not resolved";

// One look-up on a worker, waited for here; nothing when it did not end in time.
template <class T>
std::optional<T> LookUp(std::function<T()> job, T failed, int32_t timeoutMs) {
    // The worker may still be running after the wait has given up, so jobs must own what they use;
    // the callers below capture the resolver and the strings by value.
    detail::net::Wait wait;
    auto answer = detail::net::OffThread<T>(std::move(job), std::move(failed));
    return wait.For(*answer, timeoutMs);
}
}  // namespace

std::string clsApplication::GetIPAddress(const std::string& host) {
    auto s = session();
    // A script answers before any other check, so tests do not depend on the network. Otherwise an
    // IPv4 address is returned unchanged and an implausible name is refused without a look-up.
    if (auto* sc = s->script()) return sc->ResolveHost(host);
    if (detail::net::IsIPv4(host)) return host;
    if (!detail::net::PlausibleHost(host)) return kNotResolved;
    auto resolver = detail::net::Resolver();
    auto answer = LookUp<ResolveAnswer>([resolver, host] { return resolver->Resolve(host); }, {},
                                        detail::net::Limits().lookupTimeoutMs);
    // No answer in time and an answer without addresses look the same to the caller: both give
    // "Not resolved".
    if (!answer || answer->addresses.empty()) return kNotResolved;
    return answer->addresses.front();
}

std::string clsApplication::GetDNSName(const std::string& address) {
    auto s = session();
    if (auto* sc = s->script()) return sc->ReverseName(address);
    // Input that is not an IPv4 address gives an empty string, whereas a look-up that ran out of
    // time gives "Not resolved".
    if (!detail::net::IsIPv4(address)) return {};
    auto resolver = detail::net::Resolver();
    auto answer = LookUp<std::string>([resolver, address] { return resolver->ReverseName(address); }, {},
                                      detail::net::Limits().lookupTimeoutMs);
    return answer ? *answer : kNotResolved;
}

namespace {
// The NetBIOS name a reverse name stands for: its first label, upper case, 15 characters at most.
std::string NetBiosOfDNSName(std::string dns) {
    // Cut at the first dot before the limit of 15 is applied, so "ws-01.example.org" gives
    // "WS-01".
    auto dot = dns.find('.');
    if (dot != std::string::npos) dns.resize(dot);
    return detail::Upper(dns.substr(0, 15));
}
}  // namespace

std::string clsApplication::GetNetBiosName(const std::string& address) {
    auto s = session();
    if (auto* sc = s->script()) {
        std::string name = sc->NetBiosName(address);
        return name.empty() ? NetBiosOfDNSName(sc->ReverseName(address)) : name;
    }
    if (!detail::net::IsIPv4(address)) return {};
    auto resolver = detail::net::Resolver();
    auto limits = detail::net::Limits();
    int32_t nodeStatusMs = limits.netBiosTimeoutMs;
    auto answer = LookUp<std::string>(
        [resolver, address, nodeStatusMs] {
            // Asks the machine itself first and falls back to its reverse name. Both steps may run
            // one after the other in this job, which is why the wait below allows the sum of the
            // two limits.
            std::string name = resolver->NodeStatusName(address, nodeStatusMs);
            return name.empty() ? NetBiosOfDNSName(resolver->ReverseName(address)) : name;
        },
        {}, limits.netBiosTimeoutMs + limits.lookupTimeoutMs);
    return answer ? *answer : kNotResolved;
}

bool clsApplication::TestNetBios(const std::string& name) {
    auto s = Online();
    s->OnCall("clsApplication.TestNetBios", name);
    if (auto* sc = s->script()) return sc->NetBiosNameFound(name);
    // A NetBIOS name has at most 15 characters, and dots or colons would make it a DNS name or an
    // address; such input gives false without a look-up.
    if (name.empty() || name.size() > 15 || !detail::net::PlausibleHost(name) ||
        name.find_first_of(".:") != std::string::npos)
        return false;
    auto resolver = detail::net::Resolver();
    auto answer = LookUp<ResolveAnswer>([resolver, name] { return resolver->Resolve(name); }, {},
                                        detail::net::Limits().lookupTimeoutMs);
    return answer && !answer->addresses.empty();
}

void clsApplication::CancelNetworkCalls() { vrdeng50::CancelNetworkCalls(); }

// ---------------------------------------------------------------- unit-test mode

void clsApplication::UnitTestMode(bool v) {
    if (!v || unitTestMode_) return;  // once set, the mode lasts as long as the root object
    // Set before the session is dropped, so the next session() builds the in-memory server.
    // Clearing the transfer folder lets TransferFolder() choose the sandbox once there is one.
    unitTestMode_ = true;
    // A store opened in normal mode is left; the tests never touch it.
    session_.reset();
    transferFolder_.clear();
}

// Arming again replaces the earlier numbers; they are not queued. ClearSimulatedError resets all
// three fields together.
void clsApplication::ArmSimulatedError(int32_t number, int32_t second) {
    simArmed_ = true;
    simNumber_ = number;
    simSuppressed_ = second;
}

void clsApplication::ClearSimulatedError() {
    simArmed_ = false;
    simNumber_ = 0;
    simSuppressed_ = 0;
}

// ---------------------------------------------------------------- creation by class name

rt::ObjectPtr CreateObject(std::string_view className) {
    // Names are matched exactly, including case, and each call makes a new object. The root goes
    // through Create, which also gives it its error info and engine catalogue.
    if (className == "clsApplication") return clsApplication::Create();
    if (className == "clsSchedule") return std::make_shared<clsSchedule>();
    if (className == "clsFieldTexts") return std::make_shared<clsFieldTexts>();
    if (className == "clsNameCheck") return std::make_shared<clsNameCheck>();
    if (className == "clsInputCheck") return std::make_shared<clsInputCheck>();
    if (className == "clsDateFormat") return std::make_shared<clsDateFormat>();
    // An unknown name is raised as a runtime error and not returned as null, so callers need no
    // null check.
    throw rt::Error(rt::errc::CantCreateObject, "VRDENG50",
                    rt::DefaultDescription(rt::errc::CantCreateObject));
}

// The session console-created helpers (clsInputCheck) read their limits from.
std::weak_ptr<detail::Session> CurrentSessionForHelpers() { return gCurrentSession; }
// Replaces the session the helpers see. Only a weak reference is kept, so it does not prolong the
// session's life, and helpers must expect it to have expired.
void RememberSession(const std::shared_ptr<detail::Session>& s) { gCurrentSession = s; }

}  // namespace vrdeng50
