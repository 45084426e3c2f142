/*
 * Finds machines on a network, tells a Windows machine by its SMB port, and adds or removes
 * machines in bulk from a text file. Browsing and detection don't raise their events directly:
 * each result is wrapped in a closure and goes through one process-wide posting point, which
 * either hands it to an installed poster or queues it until DeliverPostedEvents runs. A run number
 * captured in each closure lets a stopped or restarted browse discard late results. With a
 * scenario script present, its data replaces the host table and the network probes. The batch
 * methods work line by line in the calling thread, and an engine error on one line doesn't end the
 * batch.
 */
#include "engine/Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Net.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/OutsideFile.h"
#include "rt/Printable.h"

namespace vrdeng50 {

using detail::json;
namespace net = detail::net;

namespace {

// The process-wide posting state; m guards both the poster and the queue, because workers post
// from their own threads.
struct Posting {
    std::mutex m;
    std::function<void(std::function<void()>)> poster;
    std::deque<std::function<void()>> waiting;
};

Posting& P() {
    static auto* p = new Posting();  // never destroyed: workers may post late
    return *p;
}

// Hands f to the poster, from any thread.
void Post(std::function<void()> f) {
    // The poster is copied under the lock and called after it is released. The mutex is not
    // recursive, so a poster that posts again or calls SetEventPoster would otherwise deadlock.
    std::function<void(std::function<void()>)> poster;
    {
        std::lock_guard<std::mutex> lock(P().m);
        if (!P().poster) {
            // Without a poster the event is kept in order until DeliverPostedEvents is called.
            P().waiting.push_back(std::move(f));
            return;
        }
        poster = P().poster;
    }
    poster(std::move(f));
}

struct Host {
    std::string name, address;
    int32_t os = osUndetermined;
};

// The machines a browse finds: the scenario's network in the unit-test mode, the
// host table of this machine otherwise.
std::vector<Host> KnownHosts(detail::Session& s) {
    // With a script the scenario's hosts are the whole answer, and the host table is not read.
    std::vector<Host> out;
    if (auto* sc = s.script()) {
        for (auto& h : sc->NetworkHosts())
            out.push_back(
                {h.value("name", ""), h.value("address", ""), h.value("os", int32_t(osUndetermined))});
        return out;
    }
    std::istringstream f(rt::ReadOutsideFile("/etc/hosts", 4u << 20).text);
    std::string line;
    // The first line that gives a name wins; a later line with the same name is dropped, even when
    // its address differs.
    std::set<std::string> seen;
    while (std::getline(f, line)) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string addr, name;
        if (!(in >> addr >> name)) continue;
        // IPv6 entries and the loopback range are left out, since they name no machine on an IPv4
        // network.
        if (!net::IsIPv4(addr) || addr.rfind("127.", 0) == 0) continue;
        if (seen.insert(name).second) out.push_back({name, addr, osUndetermined});
    }
    return out;
}

// The networks of this host's own interfaces (no traffic: the kernel's table).
std::vector<std::string> InterfaceNetworks() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    // A failure yields an empty list, which callers treat as no known network.
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK)) continue;
        char buf[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, buf, sizeof buf);
        auto n = net::NetworkOf(buf);
        if (!n.empty() && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    // The list belongs to this function and is released once, after the last entry was read.
    freeifaddrs(list);
    return out;
}

// Keeps the order of first appearance and ignores empty items, so an address without a network
// adds nothing.
void AddOnce(std::vector<std::string>& list, const std::string& item) {
    if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// What a deep scan shares among its workers.
struct Scan {
    // Filled before StartScan and not changed afterwards, so workers read it without a lock.
    std::vector<std::string> addresses;
    // The next index to probe; the atomic increment gives each address to exactly one worker.
    std::atomic<size_t> next{0};
    std::atomic<int> workers{0};
    // Shared with the browse object, which can raise it without holding the scan itself.
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<NetworkConnector> connector;
    std::shared_ptr<NetworkResolver> resolver;
    int32_t port = 0, timeoutMs = 0;
    // Runs on a worker thread, so it should only post and not touch the browse object directly;
    // the same goes for done.
    std::function<void(const std::string& name, const std::string& address)> found;
    std::function<void()> done;
};

// Takes addresses until they run out or the stop flag is raised. A connect already under way is
// not interrupted, so a stop takes effect once that call returns.
void ScanWorker(const std::shared_ptr<Scan>& scan) {
    for (;;) {
        size_t i = scan->next++;
        if (i >= scan->addresses.size() || *scan->stop) break;
        const std::string& address = scan->addresses[i];
        try {
            if (scan->connector->Connect(address, scan->port, scan->timeoutMs).outcome !=
                ConnectOutcome::Connected)
                continue;
            // Checked again after the connect, which may have lasted the whole timeout, to spare
            // the name lookup of a stopped scan.
            if (*scan->stop) break;
            std::string name = scan->resolver->ReverseName(address);
            scan->found(name.empty() ? address : name, address);
        } catch (...) {
            // A failing probe reports nothing; the scan goes on.
        }
    }
    // The last one to leave reports the end, also after a stop; the run number then decides
    // whether anyone hears of it.
    if (--scan->workers == 0) scan->done();
}

// Probes scan->port on every address, at most parallel at a time, off this thread.
void StartScan(const std::shared_ptr<Scan>& scan, int32_t parallel) {
    // At least one worker and no more than there are addresses: parallel 0 gives 1, and parallel
    // 32 with 10 addresses gives 10.
    int n = static_cast<int>(std::min<size_t>(std::max(parallel, 1), scan->addresses.size()));
    if (n == 0) {
        scan->done();
        return;
    }
    // Without the extra count, a fast first worker could bring the counter to zero and report the
    // end while others are still being started. With n = 3 the counter starts at 4.
    scan->workers = n + 1;  // one for this thread, until every worker is started
    // A worker that can't be started gives its count back; the others take over its share through
    // the common index. If none starts, the decrement below reports the end.
    for (int k = 0; k < n; ++k)
        if (!net::RunDetached([scan] { ScanWorker(scan); })) --scan->workers;
    if (--scan->workers == 0) scan->done();
}

}  // namespace

namespace detail {
void PostEvent(std::function<void()> event) { Post(std::move(event)); }
}  // namespace detail

// Takes effect for events posted from now on. Those already queued stay there until
// DeliverPostedEvents is called.
void SetEventPoster(std::function<void(std::function<void()>)> poster) {
    std::lock_guard<std::mutex> lock(P().m);
    P().poster = std::move(poster);
}

size_t DeliverPostedEvents() {
    std::deque<std::function<void()>> batch;
    {
        // Events posted while delivering wait for the next call.
        std::lock_guard<std::mutex> lock(P().m);
        // The swap empties the queue under the lock, and the events then run without it, so a
        // handler may post again.
        batch.swap(P().waiting);
    }
    for (auto& f : batch) f();
    return batch.size();
}

// ---------------------------------------------------------------- browse

clsNetworkBrowse::clsNetworkBrowse(std::weak_ptr<detail::Session> session,
                                   std::shared_ptr<detail::Entity> entity)
    : EngineObject(std::move(session), std::move(entity)) {
    // The first network this host is on, or the scenario's.
    if (auto s = this->session()) {
        // The network is preset from the first scenario host that has one, or from the first
        // interface. If neither exists it stays empty, which StartBrowse takes as no filter.
        if (s->script()) {
            for (auto& h : KnownHosts(*s))
                if (network_.empty()) network_ = net::NetworkOf(h.address);
        } else {
            auto own = InterfaceNetworks();
            if (!own.empty()) network_ = own.front();
        }
    }
}

// Only raises the flag and doesn't wait: workers own the scan through a shared pointer, and the
// posted closures hold this object weakly.
clsNetworkBrowse::~clsNetworkBrowse() {
    if (scanStop_) *scanStop_ = true;
}

// Posts the known hosts first, then, for a deep scan, the machines whose agent port answers, and
// last the end of the browse. A browse still running is replaced.
void clsNetworkBrowse::StartBrowse() {
    auto s = Online();
    s->OnCall("clsNetworkBrowse.StartBrowse", network_);
    EndScan();
    auto hosts = KnownHosts(*s);
    browsing_ = true;
    // Advancing the number makes events of an earlier run that are still queued or on their way
    // drop out when they are delivered.
    int64_t run = ++run_;
    // Weak, so a pending event doesn't keep the object alive; shared_from_this needs the object to
    // be owned by a shared pointer.
    std::weak_ptr<clsNetworkBrowse> self = std::static_pointer_cast<clsNetworkBrowse>(shared_from_this());
    auto raiseFound = [self, run](const std::string& name, const std::string& address, int32_t os) {
        return [self, run, name, address, os] {
            auto me = self.lock();
            if (me && me->run_ == run) me->MachineDetect.Raise(name, address, os);
        };
    };
    auto raiseEnded = [self, run] {
        auto me = self.lock();
        if (!me || me->run_ != run) return;
        me->browsing_ = false;
        me->BrowseResult.Raise(brEnded);
    };
    std::string network = net::NetworkOf(network_);
    std::set<std::string> listed;
    for (auto& h : hosts) {
        // An empty network_ lets hosts of every network through.
        if (!network_.empty() && net::NetworkOf(h.address) != network) continue;
        listed.insert(h.address);
        Post(raiseFound(h.name, h.address, h.os));
    }
    auto limits = net::Limits();
    // A deep scan needs one network to enumerate; without it the known hosts are the result.
    if (!deepScan_ || network.empty()) {
        Post(raiseEnded);
        return;
    }
    std::string prefix = network.substr(0, network.size() - 1);  // "a.b.c."
    if (auto* sc = s->script()) {
        // The scenario's machines whose agent port answers.
        for (auto& address : sc->AddressesAnswering(limits.agentPort)) {
            // The insert both skips machines already reported above and keeps an address from
            // being reported twice.
            if (net::NetworkOf(address) != network || !listed.insert(address).second) continue;
            std::string name = sc->ReverseName(address);
            Post(raiseFound(name.empty() ? address : name, address, osUndetermined));
        }
        Post(raiseEnded);
        return;
    }
    auto scan = std::make_shared<Scan>();
    // The host numbers of a.b.c.0/24 without 0 and 255, the network and broadcast addresses. Known
    // hosts are not probed again: with two of them listed, 252 addresses remain.
    for (int i = 1; i <= 254; ++i) {
        std::string address = prefix + std::to_string(i);
        if (!listed.count(address)) scan->addresses.push_back(address);
    }
    // Each scan gets a flag of its own, so starting a new one can't revive workers of the old one.
    scanStop_ = scan->stop = std::make_shared<std::atomic<bool>>(false);
    scan->connector = net::Connector();
    scan->resolver = net::Resolver();
    scan->port = limits.agentPort;
    scan->timeoutMs = limits.connectTimeoutMs;
    scan->found = [raiseFound](const std::string& name, const std::string& address) {
        Post(raiseFound(name, address, osUndetermined));
    };
    scan->done = [raiseEnded] { Post(raiseEnded); };
    StartScan(scan, limits.scanConnects);
}

void clsNetworkBrowse::EndScan() {
    if (scanStop_) *scanStop_ = true;
    scanStop_.reset();
}

// The caller ended the browse: nothing more is delivered, not even its end.
void clsNetworkBrowse::StopBrowse() {
    browsing_ = false;
    // This is what silences events already posted, including the answer of a pending DetectOS; the
    // stop flag alone would only keep workers from probing further.
    ++run_;
    EndScan();
}

// Answers through ItemDetect and then BrowseResult, from the known hosts if they state an
// operating system, otherwise by probing the SMB port.
void clsNetworkBrowse::DetectOS(const std::string& address) {
    auto s = Online();
    s->OnCall("clsNetworkBrowse.DetectOS", address);
    std::weak_ptr<clsNetworkBrowse> self = std::static_pointer_cast<clsNetworkBrowse>(shared_from_this());
    // The number is read but not advanced, so a detection leaves a running browse valid.
    // StopBrowse or a new StartBrowse discards the answer.
    int64_t run = run_;
    browsing_ = true;  // until the answer arrives or the detection is stopped
    auto answer = [self, run](int32_t os) {
        return [self, run, os] {
            auto me = self.lock();
            if (!me || me->run_ != run) return;
            me->browsing_ = false;
            me->ItemDetect.Raise(os);
            me->BrowseResult.Raise(os != osUndetermined ? brDetected : brFailed);
        };
    };
    // A host listed without an operating system doesn't settle the question and falls through to
    // the probe. Addresses must match exactly, names regardless of letter case.
    for (auto& h : KnownHosts(*s))
        if ((h.address == address || detail::IEquals(h.name, address)) && h.os != osUndetermined) {
            Post(answer(h.os));
            return;
        }
    auto limits = net::Limits();
    if (auto* sc = s->script()) {
        Post(answer(sc->PortAnswers(address, limits.smbPort) ? osWindows : osUndetermined));
        return;
    }
    // Text that can't be a host is answered at once, without reaching the resolver.
    if (!net::IsIPv4(address) && !net::PlausibleHost(address)) {
        Post(answer(osUndetermined));
        return;
    }
    // The SMB port answering tells a Windows machine; found off this thread.
    auto resolver = net::Resolver();
    auto connector = net::Connector();
    // The closure takes copies and a weak reference, so the detection may outlive the browse
    // object.
    bool started = net::RunDetached([answer, address, resolver, connector, limits] {
        int32_t os = osUndetermined;
        try {
            std::string target = address;
            if (!net::IsIPv4(target)) {
                auto r = resolver->Resolve(target);
                // Only the first resolved address is tried; an empty target skips the connect and
                // leaves the system undetermined.
                target = r.addresses.empty() ? std::string() : r.addresses.front();
            }
            if (!target.empty() &&
                connector->Connect(target, limits.smbPort, limits.connectTimeoutMs).outcome ==
                    ConnectOutcome::Connected)
                os = osWindows;
        } catch (...) {
            os = osUndetermined;
        }
        // Outside the try block, so a failed probe is answered too and browsing_ doesn't stay set.
        Post(answer(os));
    });
    if (!started) Post(answer(osUndetermined));
}

// This host's own networks come first, then those of the known hosts, each once; with a script
// only the scenario's networks count.
std::vector<std::string> clsNetworkBrowse::DetectedNetworks() {
    auto s = Online();
    std::vector<std::string> out;
    if (!s->script())
        for (auto& n : InterfaceNetworks()) AddOnce(out, n);
    for (auto& h : KnownHosts(*s)) AddOnce(out, net::NetworkOf(h.address));
    return out;
}

// ---------------------------------------------------------------- batch definition

namespace {

constexpr std::uintmax_t kMaxDefinitionFile = 4 * 1024 * 1024;
// Applied to each line by CheckLine and not while reading, so an overlong line fails alone and the
// rest of the file is still processed.
constexpr size_t kMaxDefinitionLine = 1024;

struct DefinitionLine {
    // Skipped lines count too: after a comment and an empty line, the first definition has number
    // 3, as an editor shows it.
    size_t number = 0;  // in the file, from 1
    std::string text;
};

// The definition lines of the file: read as data, nothing of it taken for a
// path or a command. Empty lines and comments ("#") are skipped.
std::vector<DefinitionLine> ReadLines(const std::string& file) {
    // Failures here are raised outside the per-line handling of the callers, so an unreadable file
    // ends the batch before any machine is touched.
    const rt::OutsideFile read = rt::ReadOutsideFile(file, kMaxDefinitionFile);
    using Failure = rt::OutsideFile::Failure;
    if (read.failure == Failure::BadName) RaiseEngine(rt::errc::BadFileNameOrNumber, {rt::Printable(file)});
    if (read.failure == Failure::NotFound || read.failure == Failure::FolderNotFound)
        RaiseEngine(rt::errc::FileNotFound, {file});
    if (!read.Read()) RaiseEngine(code::FileUnusable, {file, "it " + read.Why()});
    std::istringstream f(read.text);
    std::vector<DefinitionLine> lines;
    std::string line;
    for (size_t number = 1; std::getline(f, line); ++number) {
        // Files with CRLF line ends leave a carriage return that CheckLine would otherwise refuse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A UTF-8 byte order mark would otherwise become part of the first machine's name or hide
        // a leading "#".
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        lines.push_back({number, line.substr(start)});
    }
    if (f.bad()) RaiseEngine(code::FileUnusable, {file, "reading it failed"});
    return lines;
}

// Trims blanks around each field and keeps empty ones in the middle: "a; b ;;c" gives a, b, an
// empty field and c. A single trailing ";" adds no field, so "a;b;" gives two.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';')) {
        auto a = field.find_first_not_of(" \t"), b = field.find_last_not_of(" \t");
        out.push_back(a == std::string::npos ? std::string() : field.substr(a, b - a + 1));
    }
    return out;
}

// A line the run can take: no control characters (a tab aside), not too long.
void CheckLine(const std::string& text) {
    if (text.size() > kMaxDefinitionLine) RaiseInvalid("The line is longer than 1024 characters.");
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t') || c == 0x7F) RaiseInvalid("The line holds a control character.");
}

// A field of the file as the log shows it.
std::string Shown(const std::string& field) {
    std::string out;
    for (unsigned char c : field) out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    return out.size() > 64 ? out.substr(0, 64) + "..." : out;
}

// The limit of five digits keeps std::stoi within its range, as the largest value is 99999.
int32_t PortOf(const std::string& text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        RaiseInvalid("The port '" + Shown(text) + "' is not a number.");
    return std::stoi(text);
}

// Cuts the description at the first " ((par)", so only the text before it reaches the log.
std::string ErrorText(const rt::Error& e) {
    std::string d = e.Description();
    auto par = d.find(" ((par)");
    return par == std::string::npos ? d : d.substr(0, par);
}

// Between two lines the caller's windows are kept alive (the wait hook's turn):
// the log repaints and a Cancel pressed meanwhile is seen at the next event.
void BetweenLines() {
    net::Wait wait;
    wait.Breathe();
}

}  // namespace

// Each line is logged, checked, optionally tested and added, then progress is raised. A cancel
// ends the loop, and machines added by earlier lines stay defined.
void clsBatchDefine::DefineMachines(const std::string& file, bool testIPAndPort) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    s->OnCall("clsBatchDefine.DefineMachines", file);
    auto lines = ReadLines(file);
    std::string title = "Batch Define Machines";
    auto rootGroups = s->server().Children(0, "group");
    if (rootGroups.empty()) RaiseEngine(code::NotFound, {"AgentsRoot"});
    auto root = s->Obj<clsAgentGroup>(rootGroups.front());
    for (size_t i = 0; i < lines.size(); ++i) {
        BetweenLines();
        const auto& line = lines[i];
        auto f = Split(line.text);
        bool cancel = false;
        std::string text = "Defining machine '" + (f.empty() ? std::string() : Shown(f[0])) + "'...\r\n";
        Log.Raise(text, cancel);
        if (cancel) return;
        try {
            // Inside the try block, so a bad line is reported with its number and the loop goes
            // on.
            CheckLine(line.text);
            if (f.size() < 3 || f.size() > 5)
                RaiseInvalid("'" + Shown(line.text) +
                             "' is not of the form name;address;port[;group[;OS type]].");
            int32_t port = PortOf(f[2]);
            auto group = root;
            if (f.size() > 3 && !f[3].empty()) {
                // Cleared first, so an unknown group name is reported instead of the machine
                // landing in the root group.
                group = nullptr;
                for (auto& g : s->server().All("group"))
                    if (detail::IEquals(g->data.Get(group::Name), f[3])) group = s->Obj<clsAgentGroup>(g);
                if (!group) RaiseEngine(code::NotFound, {Shown(f[3])});
            }
            Ptr<clsOSType> os;
            if (f.size() > 4 && !f[4].empty()) {
                for (auto& t : s->server().All("ostype"))
                    if (t->data.Get(ostype::Id) == f[4]) os = s->Obj<clsOSType>(t);
                if (!os) RaiseEngine(code::NotFound, {Shown(f[4])});
            }
            if (testIPAndPort) {
                // Through the network stand-in: timeouts, and the hook's turns meanwhile.
                auto result = root->Agents()->TestConnection(f[1], port, os);
                // The outcome is only logged: a result that reports no connection doesn't keep the
                // machine from being added.
                std::string note = result->Message() + "\r\n";
                Log.Raise(note, cancel);
                // Leaves before the Add, so the machine of this line is not defined.
                if (cancel) return;
            }
            group->Agents()->Add(f[0], f[1], port, agtActuator, os, "");
        } catch (const rt::Error& e) {
            std::string message = "Line " + std::to_string(line.number) + ": " + ErrorText(e);
            Err.Raise(message, title, 0);
        }
        // Raised after a failed line as well, and multiplied before dividing: three lines give 33,
        // 66 and 100.
        Progress.Raise(static_cast<int32_t>((i + 1) * 100 / lines.size()), cancel);
        if (cancel) return;
    }
}

void clsBatchDefine::RemoveMachines(const std::string& file) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    s->OnCall("clsBatchDefine.RemoveMachines", file);
    auto lines = ReadLines(file);
    std::string title = "Batch Define Machines";
    for (size_t i = 0; i < lines.size(); ++i) {
        BetweenLines();
        const auto& line = lines[i];
        // Only the first field is used, so a file written for DefineMachines also serves here.
        // Calling front() relies on ReadLines, which passes on no blank line, so Split returns at
        // least one field.
        auto name = Split(line.text).front();
        bool cancel = false;
        std::string text = "Removing machine '" + Shown(name) + "'...\r\n";
        Log.Raise(text, cancel);
        if (cancel) return;
        try {
            CheckLine(line.text);
            // The variable doesn't hide the namespace in agent::Name below, because a lookup
            // before "::" ignores variables. It stays null when no name matches, which is reported
            // as not found.
            detail::EntityPtr agent;
            for (auto& a : s->server().All("agent"))
                if (detail::IEquals(a->data.Get(agent::Name), name)) agent = a;
            if (!agent) RaiseEngine(code::NotFound, {Shown(name)});
            // Removal goes through the agent list of the group that holds the machine, so the
            // parent is looked up first.
            auto group = s->Obj<clsAgentGroup>(s->server().Get(agent->parent));
            // The server's own agent and the console's are refused here.
            group->Agents()->Remove(s->Obj<clsAgent>(agent));
        } catch (const rt::Error& e) {
            std::string message = "Line " + std::to_string(line.number) + ": " + ErrorText(e);
            Err.Raise(message, title, 0);
        }
        Progress.Raise(static_cast<int32_t>((i + 1) * 100 / lines.size()), cancel);
        if (cancel) return;
    }
}

}  // namespace vrdeng50
