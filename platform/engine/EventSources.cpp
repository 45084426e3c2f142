// The root object's event-source members.
#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/Engine.h"
#include "engine/ErrorInfo.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Import.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

using detail::json;

// An empty result means that no agent has this name, or that the agent's own OS field is empty.
std::string clsApplication::GetMachineOSID(const std::string& machineName) {
    auto a = GetAgentByName(machineName);
    if (!a) return {};
    return a->entity()->data.Get(agent::Os);
}

// Walks the OS types and the platform types below them, and returns one row per match: OS id,
// source kind as a number in text, type name. An empty targetOS takes in every OS. A remote value
// of 1 keeps only types collected from another machine; other values filter nothing out, so remote
// types are then listed too.
std::vector<std::vector<std::string>> clsApplication::GetEventSourceTypes(int32_t remote, int32_t typeClass,
                                                                          const std::string& targetOS,
                                                                          const std::string&) {
    auto s = Online();
    s->OnCall("clsApplication.GetEventSourceTypes", targetOS);
    std::vector<std::vector<std::string>> out;
    for (auto& os : s->server().All("ostype")) {
        if (!targetOS.empty() && !detail::IEquals(os->data.Get(ostype::Name), targetOS)) continue;
        for (auto& t : s->server().Children(os->id, "platformtype")) {
            int32_t kind = t->data.Get(platformtype::SourceKind);
            // A typeClass of 2 asks for user information sources; any other value asks for event
            // sources.
            if (kind != (typeClass == 2 ? pkUserInformation : pkEventSource)) continue;
            // A type another machine collects: "remoteCollect", or "remote" in the catalogues
            // of the machine wizard.
            if (remote == 1 && !t->data.Get(platformtype::RemoteCollect) &&
                !t->data.Get(platformtype::Remote))
                continue;
            out.push_back({os->data.Get(ostype::Id), std::to_string(kind), t->data.Get(platformtype::Name)});
        }
    }
    return out;
}

// Replaces what the caller's list held. Slot 0 is an empty placeholder, so the type names start at
// index 1 and a list of size 1 means there are none. The return value is 0 in all cases; the
// result is in names.
int32_t clsApplication::GetRemoteSourceTypes(std::vector<std::string>& names) {
    auto s = Online();
    s->OnCall("clsApplication.GetRemoteSourceTypes", "");
    names.assign(1, std::string());
    for (auto& t : s->server().All("platformtype"))
        if (t->data.Get(platformtype::RemoteCollect) || t->data.Get(platformtype::Remote)) {
            std::string n = t->data.Get(platformtype::Name);
            // Types of different OS types can share a name, which is listed once. The search
            // starts behind the placeholder, so slot 0 does not count as a name already found.
            if (std::find(names.begin() + 1, names.end(), n) == names.end()) names.push_back(n);
        }
    return 0;
}

bool clsApplication::GrantSecurityLogRight(const std::string& machine, const std::string& account,
                                           const std::string&) {
    auto s = Online();
    // The role and the texts are checked before OnCall, so a refused request does not get that
    // far.
    s->RequireRole("QORADSYS");
    if (detail::HasControlChars(machine) || detail::HasControlChars(account))
        RaiseInvalid("The machine name and the account cannot hold a control character.");
    s->OnCall("clsApplication.GrantSecurityLogRight", machine);
    // The embedded server reaches no machine: only a scenario grants it.
    return s->unitTest();
}

// What this changes is a counter in the server's record, which SyslogConfigurationUpdates reads
// back. Without a server record the call ends quietly and counts nothing.
void clsApplication::UpdateSyslogConfiguration() {
    auto s = Online();
    s->RequireRole("QORADSYS");
    s->OnCall("clsApplication.UpdateSyslogConfiguration", "");
    auto rec = s->serverRecord();
    if (!rec) return;
    s->server().Apply([&](detail::Change& c) {
        // The old count is read from the touched record inside the change, so the read and the
        // write belong to the same transaction.
        auto& d = c.Touch(rec).data;
        d.Set(server::SyslogUpdates, d.Get(server::SyslogUpdates) + 1);
    });
}

// Does not need a logon: without a session or a server record the answer is 0 instead of an error.
int32_t clsApplication::SyslogConfigurationUpdates() const {
    if (!session_) return 0;
    auto rec = session_->serverRecord();
    return rec ? rec->data.Get(server::SyslogUpdates) : 0;
}

// The steps run in a fixed order: role, arguments, account password, reading the records,
// queueing, and at the end the report of refused entries. An error before the queueing means
// nothing was imported; the error raised at the end comes after the accepted entries have been
// queued, so a caller must not take it as a total failure.
void clsApplication::ImportLogs(const std::string& user, const std::string& password,
                                const std::string& folder) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    if (user.empty()) RaiseInvalid("Enter the user name of the import account.");
    if (detail::HasControlChars(user))
        RaiseInvalid("The user name of the import account cannot hold a control character.");
    std::string f = folder;
    // The checks and the path work use this copy with forward slashes; messages, OnCall and the
    // scenario lookup keep the folder as the caller wrote it.
    std::replace(f.begin(), f.end(), '\\', '/');
    // The search for '..' looks at the plain text, not at path parts, so a folder named
    // 'logs..old' is refused as well.
    if (f.empty() || detail::HasControlChars(f) || f.find("..") != std::string::npos)
        RaiseInvalid(f.empty() ? std::string("Enter the folder to import the log data from.")
                               : "The folder '" + folder +
                                     "' is not valid: it cannot hold '..' or a control character.");
    // The import account is a server account; its password is checked against the stored hash only.
    if (!s->VerifyPassword(user, password)) RaiseEngine(code::LogonRefused);
    s->OnCall("clsApplication.ImportLogs", folder);
    // The names an import brings follow the rules of names typed in the console.
    detail::ImportRules rules;
    // A negative limit becomes 0 here. Cast directly, -1 would turn into the largest size_t and
    // lift the limit altogether. The defaults 31 and 64 are the same as in clsInputCheck and
    // should change together with them.
    rules.maxMachineName = static_cast<size_t>(std::max(0, s->Limit("MaxMachineNameLength", 31)));
    rules.maxSourceName = static_cast<size_t>(std::max(0, s->Limit("MaxEventSourceNameLength", 64)));
    std::set<std::string> catalogue;
    for (auto& t : s->server().All("platformtype")) catalogue.insert(t->data.Get(platformtype::Name));
    // The function holds a reference to the local set, so the rules must not outlive this call.
    rules.catalogued = [&](const std::string& type) { return catalogue.count(type) > 0; };
    detail::ImportList list;
    std::string file;
    if (s->unitTest()) {
        // The scenario's script names what a folder holds; nothing is read from disk.
        const json* imports = s->script() ? s->script()->Value("imports") : nullptr;
        // The key is the folder exactly as given, so a scenario has to spell it with the same
        // slashes as the caller.
        if (!imports || !imports->is_object() || !imports->contains(folder))
            RaiseEngine(code::NotFound, {folder});
        file = folder;
        list = detail::ImportEntries(imports->at(folder), rules);
    } else {
        // Only a folder below the server's import root, in the project's own record form.
        namespace fs = std::filesystem;
        auto settings = s->server().settings();
        // Without an ImportRoot setting the root is the folder 'import' beside the store: a store
        // at /data/store.db gives /data/import.
        auto root = settings.count("ImportRoot") ? fs::path(settings.at("ImportRoot"))
                                                 : fs::path(StorePath()).parent_path() / "import";
        // A relative folder becomes an empty string here and is refused by the next test, together
        // with a path that does not resolve inside the root.
        const std::string folderInside =
            fs::path(f).is_absolute() ? detail::ResolveInside(f, {root.string()}) : "";
        if (folderInside.empty())
            RaiseInvalid("The folder '" + folder +
                         "' is not valid: it must be a full path inside the import folder '" + root.string() +
                         "'.");
        // A link below the folder may not lead out of the root either.
        const std::string recordsInside = detail::ResolveInside(
            (fs::path(folderInside) / "logs" / "sources.json").string(), {root.string()});
        if (recordsInside.empty())
            RaiseInvalid("The log records of folder '" + folder + "' lie outside the import folder '" +
                         root.string() + "'.");
        // Read through descriptors from the root down: a link swapped in after the check is not followed.
        std::string text, why;
        if (!detail::ReadFileBeneath(root.string(), recordsInside, 1u << 20, text, why))
            RaiseEngine(code::FileUnusable, {recordsInside, "not a readable record file (" + why + ")"});
        file = recordsInside;
        // Reading finishes before the first entry is queued, so a file that fails here leaves
        // nothing half imported.
        if (!detail::ReadImportList(text, rules, list, why)) RaiseEngine(code::FileUnusable, {file, why});
    }
    // Moves the entries out of the list; list.refused is separate and still whole for the report
    // below.
    for (auto& e : list.entries) s->QueueImport(std::move(e));
    // The rest is imported; what was refused is told by line.
    if (!list.refused.empty()) {
        constexpr size_t kTold = 10;
        std::string told;
        // At most ten refusals are spelled out, which keeps the message short. With 13 refused,
        // the text has ten of them joined by '; ' and then '; and 3 more'.
        for (size_t i = 0; i < list.refused.size() && i < kTold; ++i)
            told += (i ? "; " : "") + list.refused[i];
        if (list.refused.size() > kTold)
            told += "; and " + std::to_string(list.refused.size() - kTold) + " more";
        told += " (not imported; the other entries are)";
        // The raised number carries the object-error base, while GetMessage below takes the bare
        // code, since it looks codes up without stripping.
        const int32_t number = rt::vbObjectError + code::FileUnusable;
        clsErrorInfo info;
        const std::string description =
            info.GetMessage(code::FileUnusable, file, told).Text + " " + Par({file, told});
        // The log gets the same text and number that the caller receives from the raise.
        LogError(description, number, 0, 0, {}, {});
        Error.Raise(number, description, "VRDENG50", "", number);
    }
}

// The answer goes out twice, in confirmed and as the return value. Outside the unit-test mode, and
// for an empty user or a control character in the domain or user, it is false.
bool clsApplication::ConfirmCredentials(const std::string& machine, const std::string& domain,
                                        const std::string& user, const std::string&, bool, int32_t,
                                        bool& confirmed) {
    auto s = Online();
    s->OnCall("clsApplication.ConfirmCredentials", machine);
    confirmed = false;
    if (s->unitTest() && !user.empty() && !detail::HasControlChars(domain + user)) {
        const json* answer = s->script() ? s->script()->Value("confirmCredentials") : nullptr;
        // A scenario has to say false to refuse: with no script, no answer or an answer that is
        // not a boolean, the credentials count as confirmed.
        confirmed = !answer || !answer->is_boolean() || answer->get<bool>();
    }
    return confirmed;
}

}  // namespace vrdeng50

namespace vrdeng50 {

// Returns a copy, so a list fetched earlier does not change with later calls. In unit-test mode
// without a session the list is empty.
std::vector<std::string> clsApplication::UnitTestCalls() {
    if (!unitTestMode_) RaiseEngine(code::NotUnitTestMode, {"UnitTestCalls"});
    return session_ ? session_->calls() : std::vector<std::string>();
}

// Does not check the mode as UnitTestCalls does: outside the unit-test mode it raises no error,
// and without a session it does nothing.
void clsApplication::ClearUnitTestCalls() {
    if (session_) session_->calls().clear();
}

}  // namespace vrdeng50
