/*
 * Gives callers machine groups, machines and system agents as client objects over entities in the
 * session's server store. Plain getters read fields of the entity, while an edit gets its session
 * from Online(), checks role and arguments, reports itself with OnCall and then changes the store
 * inside one Apply transaction. Because the checks come before Apply, a refused edit leaves the
 * store as it was. Both connection tests end in Probe, which answers from the scenario script if
 * there is one and otherwise does a look-up and a connect on workers. The two collections share
 * one filter for ids hidden on the client, so RemoveItem changes a view and Remove changes the
 * server.
 */
#include "engine/Agents.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/ErrorInfo.h"
#include "engine/Network.h"
#include "engine/Platforms.h"
#include "engine/detail/Collection.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Net.h"
#include "engine/detail/NewObjects.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/UserDirs.h"

namespace vrdeng50 {

namespace fs = std::filesystem;
using detail::json;

namespace {

void CheckGroupName(const std::string& name, int32_t maxLen) {
    // Length is counted in bytes: with a limit of 64, a 64-byte name passes and a 65-byte name
    // raises InvalidName.
    if (name.empty() || detail::HasControlChars(name) || static_cast<int32_t>(name.size()) > maxLen)
        RaiseEngine(code::InvalidName, {name, "a group name has 1 to " + std::to_string(maxLen) +
                                                  " characters, none of them a control character"});
}

// A machine's name also names its files (configuration, install log): no path in it.
void CheckMachineName(const std::string& name, int32_t maxLen) {
    // The search for '..' covers the whole name, so "a..b" is refused as well as "../x", while
    // "a.b" passes.
    if (name.empty() || detail::HasControlChars(name) || static_cast<int32_t>(name.size()) > maxLen ||
        name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        RaiseEngine(code::InvalidName, {name, "a machine name has 1 to " + std::to_string(maxLen) +
                                                  " characters, none of them '/', '\\' or a control "
                                                  "character, and no '..'"});
}

// A machine is protected by the fixed ID or by being the one the server record names as its
// console's machine. Without a server record just the fixed ID counts.
bool IsProtectedAgent(detail::Session& s, const std::string& id) {
    auto rec = s.serverRecord();
    return id == "12.1.1" || (rec && rec->data.Get(server::ConsoleAgentId) == id);
}

// Parent id 0 marks the top of the tree, the same test IsRoot uses. A missing root raises here, so
// callers can use the result without a null check.
detail::EntityPtr RootGroup(detail::Session& s) {
    auto root = s.server().Child(0, "group", 0);
    if (!root) RaiseEngine(code::NotFound, {"AgentsRoot"});
    return root;
}

// The result of a connection test. Its message is read by callers:
// "Unknown machine" and "could not be reached" tell that nothing is there
// (a cancelled test too), "Nothing answers" that the machine is there and the
// port free.
Ptr<clsNetworkTestResult> TestResult(ConnectOutcome outcome, const std::string& host, int32_t port,
                                     const std::string& address, int64_t ms, const std::string& answer) {
    std::string p = std::to_string(port);
    std::string message;
    switch (outcome) {
        case ConnectOutcome::Connected:
            message = "Connected to '" + host + "' at port " + p + ".";
            break;
        case ConnectOutcome::Refused:
            message = "Nothing answers at port " + p + " of '" + host + "'.";
            break;
        // A timeout, a failed attempt and a cancelled test share this wording; the Answer line in
        // the details tells them apart.
        default:
            message = "'" + host + "' could not be reached at port " + p + ".";
            break;
    }
    // An empty address, as passed when the look-up gave none, is shown as "-".
    std::string details = "Host: " + host + "\r\nAddress: " + (address.empty() ? "-" : address) +
                          "\r\nPort: " + p + "\r\nTime: " + std::to_string(ms) + " ms\r\nAnswer: " + answer;
    return std::make_shared<clsNetworkTestResult>(outcome == ConnectOutcome::Connected, message, details);
}

// Builds a failed result for the sake of its details text, then puts it under the message that
// callers recognise as an unknown machine.
Ptr<clsNetworkTestResult> UnknownMachine(const std::string& host, int32_t port, int64_t ms,
                                         const std::string& answer) {
    auto r = TestResult(ConnectOutcome::Failed, host, port, "", ms, answer);
    return std::make_shared<clsNetworkTestResult>(false, "Unknown machine '" + host + "'.", r->Details());
}

// Tests whether something answers at the host and port: the scenario answers in
// the unit-test mode; otherwise a look-up and a TCP connect on a worker, waited for here.
Ptr<clsNetworkTestResult> Probe(detail::Session& s, const std::string& host, int32_t port) {
    namespace net = detail::net;
    // The script is asked first and each path below returns, so a scripted session does not reach
    // the real resolver or connector.
    if (auto* sc = s.script()) {
        std::string address = net::IsIPv4(host) ? host : sc->ResolveHost(host);
        if (!net::IsIPv4(host) && address == "Not resolved")
            return UnknownMachine(host, port, 0, "The name is not known");
        // Unreachable wins even over a port the scenario says answers. A host it does not know,
        // with a silent port, times out; a known host with a silent port falls through to Refused.
        if (sc->Unreachable(host) || (!sc->PortAnswers(host, port) && !sc->Knows(host)))
            return TestResult(ConnectOutcome::TimedOut, host, port, address, 0, "No answer in time");
        if (sc->PortAnswers(host, port))
            return TestResult(ConnectOutcome::Connected, host, port, address, 0, "Connected");
        return TestResult(ConnectOutcome::Refused, host, port, address, 0, "Connection refused");
    }
    // Text that cannot be a host name is turned away before a worker is started for it.
    if (!net::IsIPv4(host) && !net::PlausibleHost(host))
        return UnknownMachine(host, port, 0, "Not a host name or address");
    auto limits = net::Limits();
    // One Wait serves both the look-up and the connect, so the cancel checks and the time in the
    // result come from the same object in both steps.
    net::Wait wait;
    std::string address = host;
    if (!net::IsIPv4(host)) {
        auto resolver = net::Resolver();
        // The lambda holds its own copies of the resolver and the host, because the worker may
        // still be running when this function has stopped waiting and returned.
        auto job = net::OffThread<ResolveAnswer>([resolver, host] { return resolver->Resolve(host); },
                                                 {{}, "The look-up failed"});
        auto answer = wait.For(*job, limits.lookupTimeoutMs);
        // Cancelling is tested before the missing answer. The other way round, a cancelled look-up
        // could be reported as an unknown machine.
        if (wait.Cancelled())
            return TestResult(ConnectOutcome::Failed, host, port, "", wait.ElapsedMs(), "Cancelled");
        if (!answer) return UnknownMachine(host, port, wait.ElapsedMs(), "The look-up did not end in time");
        if (answer->addresses.empty()) return UnknownMachine(host, port, wait.ElapsedMs(), answer->error);
        // Just the first address is tried; there is no second attempt with the others.
        address = answer->addresses.front();
    }
    // The port is checked after the look-up, so an unknown name with port 0 is reported as an
    // unknown machine and not as a bad port.
    if (port < 1 || port > 65535)
        return TestResult(ConnectOutcome::Failed, host, port, address, wait.ElapsedMs(), "Not a port number");
    auto connector = net::Connector();
    int32_t timeout = limits.connectTimeoutMs;
    auto job = net::OffThread<ConnectAnswer>(
        [connector, address, port, timeout] { return connector->Connect(address, port, timeout); },
        {ConnectOutcome::Failed, "The connect failed"});
    // The connector and this wait get the same limit. If the connector has not reported back by
    // then, the missing answer is turned into TimedOut below.
    auto answer = wait.For(*job, timeout);
    if (wait.Cancelled())
        return TestResult(ConnectOutcome::Failed, host, port, address, wait.ElapsedMs(), "Cancelled");
    if (!answer)
        return TestResult(ConnectOutcome::TimedOut, host, port, address, wait.ElapsedMs(),
                          "No answer within " + std::to_string(timeout) + " ms");
    // The connector's own outcome passes through, so a refused connect keeps its separate "Nothing
    // answers" message.
    return TestResult(answer->outcome, host, port, address, wait.ElapsedMs(), answer->error);
}

}  // namespace

// ---------------------------------------------------------------- groups

std::string clsAgentGroup::Name() const { return Get(group::Name); }

// Renames the group after the role, existence, name and duplicate checks. OnCall receives the old
// name, since it runs before the change.
void clsAgentGroup::Name(const std::string& name) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    CheckGroupName(name, 64);
    auto same = s->server().Find(group::Name, name);
    // Finding this very group is no clash, so setting the name it already has goes through.
    if (same && same != entity_) RaiseEngine(code::NameExists, {name});
    s->OnCall("clsAgentGroup.Rename", Name());
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(group::Name, name); });
}

// Returns null for the root group and also for an object without an entity, so a walk up the tree
// can stop at null.
Ptr<clsAgentGroup> clsAgentGroup::Parent() const {
    if (!entity_ || entity_->parent == 0) return nullptr;
    auto s = Live();
    return s->Obj<clsAgentGroup>(s->server().Get(entity_->parent));
}

bool clsAgentGroup::IsRoot() const { return entity_ && entity_->parent == 0; }

Ptr<clsAgents> clsAgentGroup::Agents() {
    auto s = Online();
    // The key holds the group's id, for example "agents:7", so two groups do not share a
    // collection. The lambda makes the collection when the session needs a new one.
    return s->Keyed<clsAgents>("agents:" + std::to_string(entity_->id),
                               [&] { return std::make_shared<clsAgents>(s, entity_); });
}

Ptr<clsAgentGroups> clsAgentGroup::AgentGroups() {
    auto s = Online();
    // The prefix differs from the one in Agents(), which keeps a group's subgroups and its
    // machines under separate keys.
    return s->Keyed<clsAgentGroups>("groups:" + std::to_string(entity_->id),
                                    [&] { return std::make_shared<clsAgentGroups>(s, entity_); });
}

namespace {
// The children of a kind a client collection shows, less its client-side removals.
detail::Members Shown(detail::Session& s, const detail::EntityPtr& parent, detail::Kind kind,
                      std::vector<int64_t>& hidden, int64_t& gen) {
    // Pruning comes before the listing, so that ids hidden before a reload are not held against
    // the fresh children. It changes the caller's list and generation, which is why const getters
    // need them mutable.
    s.PruneHidden(hidden, gen, 0);
    return detail::Members::Children(s, parent->id, kind, &hidden);
}
}  // namespace

// Items, Count and Item go through the same filter, so a hidden group is missing from the list,
// from the count and from the index positions alike.
std::vector<Ptr<clsAgentGroup>> clsAgentGroups::Items() const {
    auto s = Online();
    return Shown(*s, entity_, "group", hidden_, hiddenGen_).Items<clsAgentGroup>();
}

int32_t clsAgentGroups::Count() const {
    auto s = Online();
    return Shown(*s, entity_, "group", hidden_, hiddenGen_).Count();
}

Ptr<clsAgentGroup> clsAgentGroups::Item(int32_t index) const {
    auto s = Online();
    return Shown(*s, entity_, "group", hidden_, hiddenGen_).Item<clsAgentGroup>(index);
}

// Returns null when this is not the root's collection or when the name is taken; a malformed name
// or a missing role raises instead. Callers have to test the result.
Ptr<clsAgentGroup> clsAgentGroups::Add(const std::string& name) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (entity_->parent != 0) return nullptr;  // groups live only directly below the root group
    CheckGroupName(name, 64);
    if (s->server().Find(group::Name, name)) return nullptr;
    s->OnCall("clsAgentGroups.Add", name);
    // Declared outside the lambda so that the entity made inside the transaction can be wrapped
    // once Apply has returned.
    detail::EntityPtr e;
    detail::Props data;
    data.Set(group::Name, name);
    // The name check above runs outside the transaction and can be out of date by now. A clash
    // found by Apply is therefore turned into the same null, and other errors go on to the caller.
    try {
        s->server().Apply([&](detail::Change& c) { e = c.Create(detail::Kind::Group, entity_->id, data); });
    } catch (const rt::Error& err) {
        if (EngineCode(err.Number()) == code::NameExists)
            return nullptr;  // taken meanwhile by another console
        throw;
    }
    return s->Obj<clsAgentGroup>(e);
}

void clsAgentGroups::Remove(const Ptr<clsAgentGroup>& group) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    detail::RequireOwn(s, group, "machine group");
    // The group must stand directly under the group this collection belongs to; one from elsewhere
    // in the tree raises NotFound.
    if (group->entity()->parent != entity_->id) RaiseEngine(code::NotFound, {group->Name()});
    s->OnCall("clsAgentGroups.Remove", group->Name());
    // Looked up before the transaction, so a missing root raises while nothing has been changed.
    auto root = RootGroup(*s);
    s->server().Apply([&](detail::Change& c) {
        // The group's machines stay on the server, in the root group.
        std::function<void(const detail::EntityPtr&)> rehome = [&](const detail::EntityPtr& g) {
            for (auto& a : s->server().Children(g->id, "agent")) c.SetParent(a, root->id);
            // Goes down through nested groups too: if group A holds machine m1 and subgroup B
            // holds m2, both machines end up in the root group.
            for (auto& sub : s->server().Children(g->id, "group")) rehome(sub);
        };
        rehome(group->entity());
        // The group is removed last and in the same transaction, after its machines have been
        // given their new parent.
        c.Remove(group->entity());
    });
}

// Hides the group in this collection without a role check or a change on the server. A null group
// is ignored.
void clsAgentGroups::RemoveItem(const Ptr<clsAgentGroup>& group) {
    if (!group) return;
    auto s = Live();
    // Old ids are pruned before the new one is added; in the reverse order the pruning could drop
    // the id just hidden.
    s->PruneHidden(hidden_, hiddenGen_, 0);
    hidden_.push_back(group->EntityId());
}

// ---------------------------------------------------------------- system agent

std::string clsSysAgent::Address() const { return Get(agent::SysAgentAddress, Get(agent::Address)); }
// Falls back to the machine's own port when the system agent has none stored, as Address does with
// the address. After RemoveSysAgent has erased both fields, a system agent object still held shows
// the machine's values.
int32_t clsSysAgent::Port() const { return Get(agent::SysAgentPort, Get(agent::Port)); }

// A system agent has no entity of its own: it is a second view of the machine's entity, so the
// same entity yields the machine object.
Ptr<clsAgent> clsSysAgent::Agent() const { return Live()->Obj<clsAgent>(entity_); }

// Gives an empty string when there is no server record.
std::string clsSysAgent::ConfigurationName() const {
    auto s = Live();
    auto rec = s->serverRecord();
    return rec ? rec->data.Get(server::Name) : "";
}

std::string clsSysAgent::SaveConfigurationFile(const std::string& path) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    s->OnCall("clsSysAgent.SaveConfigurationFile", Get(agent::Name));
    // With server "PROD" and machine "web1", an empty path becomes "PROD-web1.cfg".
    std::string name = path.empty() ? ConfigurationName() + "-" + Get(agent::Name) + ".cfg" : path;
    // Tested after the default name is built, so it covers the server and machine names as well as
    // a path from the caller.
    if (detail::HasControlChars(name))
        RaiseInvalid("The configuration file name cannot hold a control character.");
    fs::path target(name);
    if (!target.has_parent_path()) {
        // A plain name: the server's transfer folder.
        if (s->transferFolder.empty())
            RaiseInvalid("The server has no transfer folder for the configuration file '" + name + "'.");
        rt::MakePrivateFolder(s->transferFolder);  // the owner's alone, as the store's folder
        target = fs::path(s->transferFolder) / target;
    }
    // Refuses a path that ends in a separator, which has no file name, and a folder that is not
    // there. Only the transfer folder is created on demand.
    if (!target.has_filename() || !fs::is_directory(target.parent_path()))
        RaiseInvalid("The configuration file '" + name + "' cannot be written: its folder does not exist.");
    auto rec = s->serverRecord();
    // Address() and Port() supply the values with their fallback, so a machine without separate
    // system agent fields still gets a filled-in file.
    std::string text = "[Actuator]\nServer=" + (rec ? rec->data.Get(server::Name) : std::string()) +
                       "\nMachine=" + Get(agent::Name) + "\nAgentID=" + Get(agent::Id) +
                       "\nAddress=" + Address() + "\nPort=" + std::to_string(Port()) + "\n";
    // Whole under another name in the same folder, then renamed over the target.
    std::string tmp = target.string() + ".new." + std::to_string(::getpid());
    // O_EXCL makes the open fail if the temporary name exists already, so no other file is
    // overwritten or reused. The process id keeps two consoles on one computer from choosing the
    // same name.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) rt::Raise(rt::errc::PermissionDenied, "VRDENG50");
    // A short write counts as a failure. The fsync comes before the rename, so the final name is
    // not given to data that has yet to reach the disk.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when the write
    // has failed.
    ok = ::close(fd) == 0 && ok;
    // A rename within one folder replaces the target in one step, so a reader finds either the old
    // file or the complete new one. On failure the temporary file is deleted.
    if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        rt::Raise(rt::errc::PermissionDenied, "VRDENG50");
    }
    return target.string();
}

// ---------------------------------------------------------------- machines

rt::Variant clsAgent::GetProperty(std::string_view name) const {
    // Two names are answered here with an exact, case-sensitive match; others go to the base
    // class.
    if (name == "HasSysAgent") return HasSysAgent();
    if (name == "ID") return ID();
    return EngineObject::GetProperty(name);
}

std::string clsAgent::ID() const { return Get(agent::Id); }
std::string clsAgent::Name() const { return Get(agent::Name); }

void clsAgent::Rename(const std::string& name) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    // The session may set its own limit; 31 bytes apply when it has none.
    CheckMachineName(name, s->Limit("MaxMachineNameLength", 31));
    auto same = s->server().Find(agent::Name, name);
    if (same && same != entity_) RaiseEngine(code::NameExists, {name});
    s->OnCall("clsAgent.Rename", Name());
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(agent::Name, name); });
}

// Returns null when the parent entity is not found.
Ptr<clsAgentGroup> clsAgent::Group() const {
    auto s = Live();
    auto g = s->server().Get(entity_->parent);
    return g ? s->Obj<clsAgentGroup>(g) : nullptr;
}

std::string clsAgent::Address() const { return Get(agent::Address); }
int32_t clsAgent::Port() const { return Get(agent::Port); }
// A machine with no type stored counts as an Actuator.
int32_t clsAgent::AgentType() const { return Get(agent::AgentType, agtActuator); }
std::string clsAgent::Version() const { return Get(agent::Version); }
std::string clsAgent::DNSName() const { return Get(agent::DnsName); }

// Null covers two cases: the machine has no OS stored, or its OS id matches no known OS type.
Ptr<clsOSType> clsAgent::OSType() const {
    auto s = Live();
    std::string os = Get(agent::Os);
    if (os.empty()) return nullptr;
    auto t = s->server().Find(ostype::Id, os);
    return t ? s->Obj<clsOSType>(t) : nullptr;
}

int32_t clsAgent::Status() const { return Get(agent::Status); }
bool clsAgent::HasSysAgent() const { return Get(agent::SysAgent); }

// Depends on the flag alone, so a machine with the flag set but no separate address still gives an
// object, which then shows the machine's address.
Ptr<clsSysAgent> clsAgent::SysAgent() const {
    if (!HasSysAgent()) return nullptr;
    auto s = Live();
    return s->Keyed<clsSysAgent>("sysagent:" + std::to_string(entity_->id),
                                 [&] { return std::make_shared<clsSysAgent>(s, entity_); });
}

Ptr<clsLogPlatformInstances> clsAgent::LogPlatformInstances() {
    auto s = Online();
    return s->Keyed<clsLogPlatformInstances>("sources:" + std::to_string(entity_->id), [&] {
        return std::make_shared<clsLogPlatformInstances>(s, entity_);
    });
}

// Runs parallel to PropertyValues: the name at a position belongs to the value at the same
// position. An entry without a name adds an empty string, since skipping it would shift the later
// pairs.
std::vector<std::string> clsAgent::PropertyNames() const {
    std::vector<std::string> out;
    if (entity_)
        for (auto& p : entity_->data.Get(agent::Properties, json::array()))
            out.push_back(p.value("name", ""));
    // Stands for the Domain field, which PropertyValues returns in the same case, so both lists
    // have at least one entry.
    if (out.empty()) out.push_back("DOMAIN");
    return out;
}

std::vector<std::string> clsAgent::PropertyValues() const {
    std::vector<std::string> out;
    if (entity_)
        for (auto& p : entity_->data.Get(agent::Properties, json::array()))
            out.push_back(p.value("value", ""));
    // The partner of the "DOMAIN" name; it may be an empty string, but the entry is still added to
    // keep the lists equally long.
    if (out.empty()) out.push_back(Get(agent::Domain));
    return out;
}

// Tests the address and port stored for the machine and needs no particular role, unlike the
// edits.
Ptr<clsNetworkTestResult> clsAgent::TestIPAndPort() {
    auto s = Online();
    s->OnCall("clsAgent.TestIPAndPort", Name());
    return Probe(*s, Address(), Port());
}

std::string clsAgent::NewInstallPassword() {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    s->OnCall("clsAgent.NewInstallPassword", Name());
    std::string password = detail::RandomPassword(16);
    std::string hash = s->HashPassword(password);
    // The new hash replaces the former one, so an earlier install password stops matching. The
    // plain text leaves through the return value and is not written to the entity.
    s->server().Apply(
        [&](detail::Change& c) { c.Touch(entity_).data.Set(agent::InstallPasswordHash, hash); });
    return password;
}

void clsAgent::MoveToGroup(const Ptr<clsAgentGroup>& group) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    detail::RequireOwn(s, group, "machine group");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    // A machine already in the group is left alone: no OnCall and no transaction.
    if (entity_->parent == group->EntityId()) return;
    s->OnCall("clsAgent.MoveToGroup", Name());
    s->server().Apply([&](detail::Change& c) { c.SetParent(entity_, group->EntityId()); });
}

Ptr<clsSysAgent> clsAgent::AddSysAgent(const std::string& address, int32_t port,
                                       const Ptr<clsOSType>& osType) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    if (address.empty() || detail::HasControlChars(address)) RaiseEngine(code::InvalidAddress, {address});
    if (port < 1 || port > 65535)
        RaiseInvalid("The port " + std::to_string(port) + " is not valid: it must be from 1 to 65535.");
    s->OnCall("clsAgent.AddSysAgent", Name());
    // The flag, address and port are set in one transaction, so other consoles do not see a system
    // agent half set up. On a machine that has one already, this overwrites its address and port.
    s->server().Apply([&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(agent::SysAgent, true);
        d.Set(agent::SysAgentAddress, address);
        d.Set(agent::SysAgentPort, port);
        // Without an OS type the one already stored for the machine stays.
        if (osType) d.Set(agent::Os, osType->ID());
    });
    // Must follow the transaction: SysAgent() returns null until the flag is set.
    return SysAgent();
}

void clsAgent::RemoveSysAgent() {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    // The server's own machine and the console's machine keep their system agent.
    if (IsProtectedAgent(*s, ID())) RaiseEngine(code::ProtectedObject, {Name()});
    s->OnCall("clsAgent.RemoveSysAgent", Name());
    auto root = RootGroup(*s);
    s->server().Apply([&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(agent::SysAgent, false);
        // Erased, not blanked, so that the getters of clsSysAgent fall back to the machine's
        // address and port.
        d.Erase(agent::SysAgentAddress);
        d.Erase(agent::SysAgentPort);
        // The move is skipped for a machine that stands in the root group already.
        if (entity_->parent != root->id) c.SetParent(entity_, root->id);
    });
}

std::vector<Ptr<clsAgent>> clsAgents::Items() const {
    auto s = Online();
    return Shown(*s, entity_, "agent", hidden_, hiddenGen_).Items<clsAgent>();
}

// Uses the same filter as Items, so a machine hidden by RemoveItem is not contained, though it
// still exists on the server.
bool clsAgents::Contains(const Ptr<clsAgent>& agent) const {
    auto s = Online();
    return Shown(*s, entity_, "agent", hidden_, hiddenGen_).Contains(agent);
}

int32_t clsAgents::Count() const {
    auto s = Online();
    return Shown(*s, entity_, "agent", hidden_, hiddenGen_).Count();
}

Ptr<clsAgent> clsAgents::Item(int32_t index) const {
    auto s = Online();
    return Shown(*s, entity_, "agent", hidden_, hiddenGen_).Item<clsAgent>(index);
}

Ptr<clsAgent> clsAgents::Add(const std::string& name, const std::string& address, int32_t port,
                             int32_t agentType, const Ptr<clsOSType>& osType, const std::string& dnsName) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    CheckMachineName(name, s->Limit("MaxMachineNameLength", 31));
    if (address.empty() || detail::HasControlChars(address)) RaiseEngine(code::InvalidAddress, {address});
    if (port < 1 || port > 65535)
        RaiseInvalid("The port " + std::to_string(port) + " is not valid: it must be from 1 to 65535.");
    // agtServer is refused: this method adds Actuators and consoles.
    if (agentType != agtActuator && agentType != agtConsole)
        RaiseInvalid("The machine type " + std::to_string(agentType) +
                     " is not valid: it must be an Actuator or a console.");
    // A duplicate raises here, whereas clsAgentGroups::Add answers a taken name with null.
    if (s->server().Find(agent::Name, name)) RaiseEngine(code::NameExists, {name});
    if (osType) detail::RequireOwn(s, osType, "OS type");
    s->OnCall("clsAgents.Add", name);
    detail::Props data =
        detail::NewMachineData(name, address, port, agentType, osType ? osType->ID() : "", dnsName);
    detail::EntityPtr e;
    s->server().Apply([&](detail::Change& c) {
        // The number is taken inside the transaction, after what other consoles committed.
        data.Set(agent::Id, "12.1." + std::to_string(s->nextAgentNumber()));
        e = c.Create(detail::Kind::Agent, entity_->id, data);
    });
    return s->Obj<clsAgent>(e);
}

bool clsAgents::Remove(const Ptr<clsAgent>& agent) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    detail::RequireOwn(s, agent, "machine");
    if (IsProtectedAgent(*s, agent->ID())) RaiseEngine(code::ProtectedObject, {agent->Name()});
    s->OnCall("clsAgents.Remove", agent->Name());
    s->server().Apply([&](detail::Change& c) {
        // The machine's log sources are collected and detached while they can still be listed
        // under it; the machine itself goes last, in the same transaction.
        std::set<int64_t> ids;
        for (auto& src : s->server().Children(agent->EntityId(), "source")) ids.insert(src->id);
        s->DetachSources(c, ids);
        c.Remove(agent->entity());
    });
    // Failures raise, so reaching this point means the machine is gone and the views need
    // redrawing.
    return true;
}

// Hides the machine in this client collection, pruning first for the same reason as in
// clsAgentGroups::RemoveItem.
void clsAgents::RemoveItem(const Ptr<clsAgent>& agent) {
    if (!agent) return;
    auto s = Live();
    s->PruneHidden(hidden_, hiddenGen_, 0);
    hidden_.push_back(agent->EntityId());
}

// Tests an address typed by the caller, before a machine exists for it. The OS type has no effect
// on the result.
Ptr<clsNetworkTestResult> clsAgents::TestConnection(const std::string& address, int32_t port,
                                                    const Ptr<clsOSType>& osType) {
    auto s = Online();
    (void)osType;
    s->OnCall("clsAgents.TestConnection", address);
    return Probe(*s, address, port);
}

}  // namespace vrdeng50
