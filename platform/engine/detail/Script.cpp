/*
 * Plays the scripted answers of a scenario from one JSON object. OnCall counts the matching calls
 * of each rule, runs the actions due inside the call and may end it with a raised error; OnPass
 * runs the actions of an update pass. Both hand their actions to Run, which changes the server's
 * objects, sets statuses, queues change records or raises the Error event. The counters stand by
 * rule position and start again with Reset. The lookups of hosts, ports and NetBIOS names are
 * const and give the same answer each time, while OnCall and ReconnectStatus depend on the calls
 * before them.
 */
#include "engine/detail/Script.h"

#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/ErrorInfo.h"
#include "engine/detail/Session.h"

namespace vrdeng50::detail {

// A spec that is no JSON object becomes an empty one, because value() throws on other types. Such
// a script has no rules and the defaults apply.
Script::Script(json spec, std::string scenario)
    : spec_(spec.is_object() ? std::move(spec) : json::object()), scenario_(std::move(scenario)) {
    Reset();
}

// Sizes each counter list to its rule array, which lets OnCall index them by rule position without
// a check. The constructor runs it before any call can come in.
void Script::Reset() {
    failureCalls_.assign(spec_.value("failures", json::array()).size(), 0);
    failureFired_.assign(failureCalls_.size(), 0);
    onCallCalls_.assign(spec_.value("onCall", json::array()).size(), 0);
    fired_.clear();
    reconnects_ = 0;
}

// A rule without a member, or with one that is neither text nor a list, matches nothing; a rule
// without an object matches every object. The member is compared exactly, the object through
// IEquals.
bool Script::Matches(const json& rule, const std::string& member, const std::string& object) {
    auto m = rule.value("member", json());
    bool memberOk = false;
    if (m.is_string())
        memberOk = m.get<std::string>() == member;
    else if (m.is_array())
        for (auto& x : m) memberOk = memberOk || (x.is_string() && x.get<std::string>() == member);
    if (!memberOk) return false;
    if (rule.contains("object") && !IEquals(rule["object"].get<std::string>(), object)) return false;
    return true;
}

void Script::OnCall(Session& s, const std::string& member, const std::string& object) {
    // Synchronous effects inside the call first.
    auto onCall = spec_.value("onCall", json::array());
    for (size_t i = 0; i < onCall.size(); ++i) {
        if (!Matches(onCall[i], member, object)) continue;
        // The count must equal the call number, so these actions run once, at that call, and not
        // again until Reset. Failures below fire from their call number onwards.
        if (++onCallCalls_[i] != onCall[i].value("call", 1)) continue;
        for (auto& a : onCall[i].value("actions", json::array())) Run(s, a);
    }
    auto failures = spec_.value("failures", json::array());
    for (size_t i = 0; i < failures.size(); ++i) {
        auto& rule = failures[i];
        // This test stands before the counting, so calls made before the named failure fired do
        // not count. With "call" 2 the rule fires at the second matching call after that failure.
        if (rule.contains("after") && !fired_[rule["after"].get<std::string>()]) continue;
        if (!Matches(rule, member, object)) continue;
        // With "call" 2 and "times" 2, call 1 passes, calls 2 and 3 raise and call 4 passes again.
        // A raise leaves the loop, so the rules after this one do not count that call.
        int call = ++failureCalls_[i];
        int from = rule.value("call", 1);
        if (call < from || failureFired_[i] >= rule.value("times", 1)) continue;
        ++failureFired_[i];
        if (rule.contains("id")) fired_[rule["id"].get<std::string>()] = true;
        if (rule.value("effect", "") == "loseSession") s.LoseSession();
        int32_t c = rule.value("error", 0);
        // Without "raw" the number is an offset added to vbObjectError. A description in the rule
        // takes the place of the engine's own text.
        int32_t number = rule.value("raw", false) ? c : rt::vbObjectError + c;
        clsErrorInfo info;
        std::string description = rule.value("description", info.GetDescription(EngineCode(number)));
        throw rt::Error(number, "VRDENG50", description);
    }
}

void Script::OnLogon(Session&, const std::string& user, const std::string& password, bool reconnect) {
    // Only a reconnect without a password is refused here, and only when the script sets "relogon"
    // to false. The list of refused users holds for every logon.
    if (reconnect && password.empty() && !spec_.value("reconnect", json::object()).value("relogon", true))
        RaiseEngine(code::LogonRefused);
    for (auto& u : spec_.value("refuseLogon", json::array()))
        if (u.is_string() && IEquals(u.get<std::string>(), user)) RaiseEngine(code::LogonRefused);
}

void Script::OnPass(Session& s, int pass) {
    for (auto& a : spec_.value("passes", json::array()))
        if (a.value("pass", 0) == pass) Run(s, a);
}

int32_t Script::ReconnectStatus(Session& s) {
    auto rc = spec_.value("reconnect", json::object());
    auto statuses = rc.value("statuses", json::array());
    if (statuses.empty()) return s.loggedOn() ? 4 : 3;
    // The last status repeats once the list is used up: with two statuses, rounds 1 and 2 take
    // indexes 0 and 1, and round 3 takes 1 again.
    size_t i = std::min(reconnects_++, statuses.size() - 1);
    return statuses[i].get<int32_t>();
}

// The "hosts" table goes before the "network" list. The text "Not resolved" is also what Knows and
// NetBiosNameFound compare with, so it must change in all of these places together.
std::string Script::ResolveHost(const std::string& host) const {
    auto hosts = spec_.value("hosts", json::object());
    for (auto& [name, addr] : hosts.items())
        if (IEquals(name, host)) return addr.get<std::string>();
    for (auto& h : NetworkHosts())
        if (IEquals(h.value("name", ""), host)) return h.value("address", "Not resolved");
    return "Not resolved";
}

std::string Script::ReverseName(const std::string& address) const {
    auto hosts = spec_.value("hosts", json::object());
    for (auto& [name, addr] : hosts.items())
        if (addr == address) return name;
    for (auto& h : NetworkHosts())
        if (h.value("address", "") == address) return h.value("name", "");
    return {};
}

bool Script::PortAnswers(const std::string& address, int32_t port) const {
    // A range counts only when "from" is present, and both ends belong to it: from 8000 to 8010
    // answers on 8010 but not on 8011. The caller may give a name, which is resolved before the
    // second comparison.
    for (auto& p : spec_.value("ports", json::array()))
        if ((IEquals(p.value("address", ""), address) ||
             IEquals(ResolveHost(address), p.value("address", ""))) &&
            (p.value("port", 0) == port ||
             (p.contains("from") && p.value("from", 0) <= port && port <= p.value("to", 0))))
            return true;
    return false;
}

json Script::NetworkHosts() const { return spec_.value("network", json::array()); }

bool Script::Knows(const std::string& host) const {
    if (ResolveHost(host) != "Not resolved" || !ReverseName(host).empty()) return true;
    for (auto& p : spec_.value("ports", json::array()))
        if (IEquals(p.value("address", ""), host)) return true;
    return false;
}

bool Script::Unreachable(const std::string& host) const {
    std::string address = ResolveHost(host);
    // Three comparisons let the script and the caller each use either the name or the address of a
    // machine.
    for (auto& u : spec_.value("unreachable", json::array())) {
        std::string entry = u.get<std::string>();
        if (IEquals(entry, host) || IEquals(entry, address) || IEquals(ResolveHost(entry), host)) return true;
    }
    return false;
}

std::string Script::NetBiosName(const std::string& address) const {
    auto table = spec_.value("netbios", json::object());
    for (auto& [addr, name] : table.items())
        if (addr == address) return name.get<std::string>();
    return {};
}

bool Script::NetBiosNameFound(const std::string& name) const {
    if (name.empty()) return false;
    auto table = spec_.value("netbios", json::object());
    for (auto& [addr, n] : table.items())
        if (IEquals(n.get<std::string>(), name)) return true;
    return ResolveHost(name) != "Not resolved";
}

std::vector<std::string> Script::AddressesAnswering(int32_t port) const {
    std::vector<std::string> out;
    for (auto& p : spec_.value("ports", json::array()))
        if (p.value("port", 0) == port) out.push_back(p.value("address", ""));
    return out;
}

void Script::Run(Session& s, const json& a) {
    Server& server = s.server();
    EntityPtr target;
    if (a.contains("database")) {
        // The loop does not stop at a hit, so among databases of one name the last is taken.
        for (auto& d : server.All("database"))
            if (d->data.Get(database::Name) == a["database"].get<std::string>()) target = d;
    } else if (a.contains("machine")) {
        target = server.Find(agent::Name, a["machine"].get<std::string>());
        if (target && a.contains("source")) {
            EntityPtr source;
            for (auto& x : server.Children(target->id, "source"))
                if (x->data.Get(source::Platform) == a["source"].get<std::string>()) source = x;
            // Without a source of that platform the target becomes null, and the check below
            // raises instead of acting on the machine.
            target = source;
        }
    } else if (a.contains("group")) {
        target = server.Find(group::Name, a["group"].get<std::string>());
    }
    // An action that names no target may still add a record or raise the error event. One that
    // names a missing target raises before any of its effects.
    bool named = a.contains("database") || a.contains("machine") || a.contains("group");
    if (named && !target)
        RaiseEngine(code::ScenarioError,
                    {scenario_, "the script's action " + a.dump() +
                                    " names a database, machine or group it does not hold"});

    if (a.contains("set") && target) {
        json values = a["set"];
        server.Apply([&](Change& c) {
            auto& d = c.Touch(target).data;
            for (auto& [k, v] : values.items()) d.set(FieldOf(k), v);  // checked against the kind's fields
        });
    }
    if (a.value("remove", false) && target && target->kind == "source") {
        // Another console deletes the source.
        server.Apply([&](Change& c) {
            // The detaching and the removal share one change, so a failure in either puts both
            // back.
            s.DetachSources(c, {target->id});
            c.Remove(target);
        });
    }
    if (a.contains("status") && target) {
        int32_t status = a["status"].get<int32_t>();
        if (target->kind == "database")
            s.SetDatabaseStatus(target, status);
        else if (target->kind == "agent")
            s.SetAgentStatus(target, status);
    }
    if (a.contains("record")) {
        ChangeRecord r;
        r.code = a["record"].get<int32_t>();
        // Only for these three codes does a database target go to r.database; otherwise the target
        // goes to r.object. "inDatabase" can set r.database besides.
        if (target && target->kind == "database" && (r.code == 6 || r.code == 7 || r.code == 9))
            r.database = target;
        else
            r.object = target;
        r.name = a.value("name", "");
        // A value that is not text is recorded as its JSON text, so the number 5 becomes "5".
        if (a.contains("value"))
            r.value = a["value"].is_string() ? a["value"].get<std::string>() : a["value"].dump();
        if (a.contains("inDatabase")) {
            for (auto& d : server.All("database"))
                if (d->data.Get(database::Name) == a["inDatabase"].get<std::string>()) r.database = d;
        }
        s.pending(a.value("list", 0)).push_back(r);
    }
    if (a.contains("error")) {
        auto e = a["error"];
        if (auto app = s.app.lock()) {
            int32_t number = e.value("number", 0);
            app->Error.Raise(number, e.value("description", ""), "VRDENG50", e.value("text", ""), number);
        }
    }
}

}  // namespace vrdeng50::detail
