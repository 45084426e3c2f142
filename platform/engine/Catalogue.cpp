// The machine catalogue of the Add Machine Wizard, answered from the operating-system
// types (the scenario's in the unit-test mode): which types are audited, which
// Actuators serve them, the automatic install, the points of presence and the
// event source types; and the domains and host information of the network.
#include <algorithm>
#include <mutex>
#include <sstream>

#include "engine/Application.h"
#include "engine/Network.h"
#include "engine/Platforms.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Net.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/OutsideFile.h"

namespace vrdeng50 {

using detail::json;

namespace {

// Guards the two paths below. Readers copy a path while holding the lock and open the file after
// releasing it, so a slow read does not hold up SetHostFiles, and a path changed meanwhile counts
// from the next call.
std::mutex gFilesMutex;
std::string gResolvConf = "/etc/resolv.conf", gHosts = "/etc/hosts";

std::string ReadFile(const std::string& path) { return rt::ReadOutsideFile(path, 4u << 20).text; }

// Cuts the line at the first '#' and splits the rest at white space. A blank line or one that is
// all comment gives an empty vector, so callers must test for that before they read word 0.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// True when name is a non-empty host part, a dot and the domain, case aside. With "a.lan" and
// "lan", 5 is more than 3 + 1, the tail is "lan" and the character at index 1 is the dot. ".lan"
// fails on its length and "xxlan" on the missing dot.
bool EndsWithDomain(const std::string& name, const std::string& domain) {
    if (name.size() <= domain.size() + 1) return false;
    std::string tail = name.substr(name.size() - domain.size());
    return name[name.size() - domain.size() - 1] == '.' && detail::IEquals(tail, domain);
}

// A field of an OS type's record (its default without a type).
template <class T>
T Of(const Ptr<clsOSType>& t, const detail::Field<T>& f) {
    // A null type or one without a record gives T{}, an empty list or 0, so the callers below need
    // no null check of their own. A record that lacks the field answers with whatever Get returns
    // for it.
    return t && t->entity() ? t->entity()->data.Get(f) : T{};
}

}  // namespace

// An empty argument puts the system's own file back. Both paths change under one lock.
void SetHostFiles(const std::string& resolvConf, const std::string& hosts) {
    std::lock_guard<std::mutex> lock(gFilesMutex);
    gResolvConf = resolvConf.empty() ? "/etc/resolv.conf" : resolvConf;
    gHosts = hosts.empty() ? "/etc/hosts" : hosts;
}

std::vector<std::string> clsApplication::AuditedMachineTypes() {
    std::vector<std::string> out;
    for (auto& t : OSTypes()->Items())
        if (Of(t, ostype::Audited)) out.push_back(t->Name());
    return out;
}

// The unnamed first argument has no influence on the answer, which depends on the audited type
// alone.
std::vector<std::string> clsApplication::GetActuatorMachineTypes(int16_t, const std::string& auditedType) {
    auto t = OSTypes()->ItemByName(auditedType);
    return Of(t, ostype::ActuatorTypes);
}

std::vector<std::string> clsApplication::AutoInstallMachineTypes() {
    std::vector<std::string> out;
    for (auto& t : OSTypes()->Items())
        if (Of(t, ostype::AutoInstall)) out.push_back(t->Name());
    return out;
}

std::vector<std::string> clsApplication::DefaultEventSourceTypes(const std::string& auditedType) {
    auto t = OSTypes()->ItemByName(auditedType);
    return Of(t, ostype::DefaultSources);
}

int32_t clsApplication::GetPointOfPresenceChoices(const std::string& auditedType) {
    return Of(OSTypes()->ItemByName(auditedType), ostype::PopChoices);
}

// With a script the names come from the scenario, duplicates included. Otherwise they come from
// the resolver file, where each "search" or "domain" line adds to the result instead of replacing
// earlier ones: "search a.lan b.lan" followed by "domain a.lan" gives a.lan, b.lan.
std::vector<std::string> clsApplication::GetDomains() {
    auto s = Online();
    s->OnCall("clsApplication.GetDomains", "");
    std::vector<std::string> out;
    if (auto* sc = s->script()) {
        for (auto& d : sc->Domains()) out.push_back(d.value("name", ""));
        return out;
    }
    std::string path;
    {
        std::lock_guard<std::mutex> lock(gFilesMutex);
        path = gResolvConf;
    }
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        auto w = Words(line);
        if (w.empty() || (w[0] != "search" && w[0] != "domain")) continue;
        for (size_t i = 1; i < w.size(); ++i)
            if (std::find(out.begin(), out.end(), w[i]) == out.end()) out.push_back(w[i]);
    }
    return out;
}

// status is 0 when the domain is known and can be read, else 1 with an empty list. An empty list
// with status 0 therefore means that the domain is known but no machine was found in it.
std::vector<std::string> clsApplication::GetDomainMachines(const std::string& domain, int32_t& status) {
    auto s = Online();
    s->OnCall("clsApplication.GetDomainMachines", domain);
    std::vector<std::string> out;
    status = 1;
    if (auto* sc = s->script()) {
        for (auto& d : sc->Domains()) {
            if (!detail::IEquals(d.value("name", ""), domain)) continue;
            // The first entry with the domain's name decides; status is still 1 here, which is how
            // an inaccessible domain is told from an empty one.
            if (d.value("inaccessible", false)) return out;
            status = 0;
            for (auto& m : d.value("machines", json::array()))
                if (m.is_string()) out.push_back(m.get<std::string>());
            return out;
        }
        return out;
    }
    // Must stay ahead of the lock taken below: GetDomains locks the same mutex, which is not
    // recursive.
    auto domains = GetDomains();
    bool known =
        std::any_of(domains.begin(), domains.end(), [&](auto& d) { return detail::IEquals(d, domain); });
    if (!known || domain.empty()) return out;
    status = 0;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(gFilesMutex);
        path = gHosts;
    }
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        auto w = Words(line);
        // Word 0 of a hosts line is the address, so names start at 1. For the domain "lan", a line
        // with the names pc1.lan and pc1 adds "pc1" once, from the first name; the bare pc1 has no
        // domain to match.
        for (size_t i = 1; i < w.size(); ++i) {
            if (!EndsWithDomain(w[i], domain)) continue;
            std::string name = w[i].substr(0, w[i].size() - domain.size() - 1);
            if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
    }
    return out;
}

// info always leaves with three elements: the host as given, its address and its canonical name.
// When the address cannot be resolved the result is 1 and the last two stay empty.
int32_t clsApplication::GetHostInformation(const std::string& host, std::vector<std::string>& info) {
    info.assign(3, std::string());
    info[0] = host;
    std::string address = GetIPAddress(host);
    if (address == "Not resolved") return 1;
    info[1] = address;
    std::string canonical = GetDNSName(address);
    // A failed reverse lookup is no error: the host name as given stands in and the result is
    // still 0.
    info[2] = canonical.empty() || canonical == "Not resolved" ? host : canonical;
    return 0;
}

// ---------------------------------------------------------------- accounts of an install

namespace {

// The scenario's account of that domain and user (names case aside), or null.
json ScriptAccount(detail::Script& sc, const char* list, const std::string& domain, const std::string& user) {
    // The loop runs over a copy of the array, so the match is returned by value. The first match
    // wins when the scenario lists an account twice.
    for (auto& a : sc.Spec().value(list, json::array()))
        if (detail::IEquals(a.value("domain", ""), domain) && detail::IEquals(a.value("user", ""), user))
            return a;
    return json();
}

// "X\\name" split at the first backslash.
std::pair<std::string, std::string> SplitAccount(const std::string& account) {
    // Without a backslash the domain is empty and the whole text is the name. Only the first one
    // splits: "X\a\b" gives "X" and "a\b".
    auto at = account.find('\\');
    if (at == std::string::npos) return {std::string(), account};
    return {account.substr(0, at), account.substr(at + 1)};
}

}  // namespace

std::string clsApplication::DefaultActuatorAccount() {
    auto s = Online();
    s->OnCall("clsApplication.DefaultActuatorAccount", "");
    if (auto* sc = s->script()) return sc->Spec().value("defaultActuatorAccount", "QorActuator");
    return "QorActuator";
}

// Returns 1 only if the scenario lists the account without an error and the password matches
// exactly, case included. A wrong password and an unknown account both give 0 with error 0.
// Without a script nothing can be checked, so error is AccountNotVerified.
int32_t clsApplication::AccountExists(const std::string& machine, const std::string& domain,
                                      const std::string& user, const std::string& password, int32_t& error) {
    auto s = Online();
    s->OnCall("clsApplication.AccountExists", machine);
    error = 0;
    auto* sc = s->script();
    if (!sc) {
        error = code::AccountNotVerified;
        return 0;
    }
    json a = ScriptAccount(*sc, "accounts", domain, user);
    if (a.is_null()) return 0;
    error = a.value("error", 0);
    return error == 0 && a.value("password", "") == password ? 1 : 0;
}

int32_t clsApplication::IsAccountInGroup(const std::string& group, const std::string& account) {
    auto s = Online();
    s->OnCall("clsApplication.IsAccountInGroup", account);
    auto* sc = s->script();
    if (!sc) return 0;
    auto [groupDomain, groupName] = SplitAccount(group);
    auto [domain, user] = SplitAccount(account);
    // Membership is answered within one domain only: LAB\Ops with LAB\ann goes on, Ops with
    // LAB\ann gives 0. Two names without a domain count as the same domain.
    if (!detail::IEquals(groupDomain, domain)) return 0;
    json a = ScriptAccount(*sc, "accounts", domain, user);
    if (a.is_null()) return 0;
    for (auto& g : a.value("groups", json::array()))
        if (g.is_string() && detail::IEquals(g.get<std::string>(), groupName)) return 1;
    return 0;
}

// Works like AccountExists but reads the separate "installAccounts" list, so an account valid for
// one need not be valid for the other.
int32_t clsApplication::ConfirmCredentials(const std::string& machine, const std::string& domain,
                                           const std::string& user, const std::string& password,
                                           bool domainAccount, int32_t& error) {
    auto s = Online();
    s->OnCall("clsApplication.ConfirmCredentials", machine);
    error = 0;
    auto* sc = s->script();
    if (!sc) {
        error = code::AccountNotVerified;
        return 0;
    }
    json a = ScriptAccount(*sc, "installAccounts", domain, user);
    if (a.is_null()) return 0;
    // An entry that does not say which kind it is fits both kinds. A mismatch returns before the
    // entry's error is read, so error stays 0, as for an unknown account.
    if (a.contains("domainAccount") && a.value("domainAccount", true) != domainAccount) return 0;
    error = a.value("error", 0);
    return error == 0 && a.value("password", "") == password ? 1 : 0;
}

}  // namespace vrdeng50
