// Network browsing, operating-system detection, the network's name services and
// connection tests, and batch definition of machines.
//
// Threading. The engine's objects live on the caller's one (user-interface)
// thread. In normal mode every look-up and connect runs on a worker thread of
// its own that touches no engine state; a member that answers synchronously
// (clsApplication.GetIPAddress, GetDNSName, GetNetBiosName, TestNetBios,
// clsAgents.TestConnection, clsAgent.TestIPAndPort) waits for the worker on the
// calling thread and runs the wait hook meanwhile: Begin once, Turn at least
// every 50 ms, End once (also when the wait ends by a failure). The hook may run
// the caller's event loop: a timer or posted event may call the engine, also a
// member that waits again (waits nest), and may call CancelNetworkCalls, which
// ends every wait in progress at once. A late answer of a worker is dropped.
// The engine holds no lock or store transaction across a wait.
// Members that answer later (a browse, DetectOS) return at once; their results
// come as events, handed to the event poster from whatever thread found them
// and raised where the poster runs them (the console's event loop).
// The unit-test mode answers at once from the scenario's script and opens no
// socket: "hosts", "network", "ports", "netbios", "unreachable" (detail/Script.h).
#pragma once

#include <atomic>
#include <memory>

#include "engine/Base.h"

namespace vrdeng50 {

// Events that arrive later (browse results) are handed to the poster, which the
// console sets to its event loop's post function. The poster may be called from
// any thread and must run the function on the engine's thread. Without a poster
// they wait until DeliverPostedEvents runs them.
void SetEventPoster(std::function<void(std::function<void()>)> poster);
// Runs the events waiting without a poster; answers how many ran.
size_t DeliverPostedEvents();

// ---------------------------------------------------------------- waiting on the network

enum class NetworkWaitStep { Begin, Turn, End };
using NetworkWaitHook = std::function<void(NetworkWaitStep)>;
// The hook of every wait on the network (see above); empty: wait without one.
void SetNetworkWaitHook(NetworkWaitHook hook);
// Ends every wait in progress at once (clsApplication.CancelNetworkCalls): a
// look-up answers "Not resolved", a connection test "could not be reached".
void CancelNetworkCalls();
// How many times CancelNetworkCalls ran: a caller tells a cancelled wait by its change.
uint64_t NetworkCancelCount();
// The waits in progress (nested ones counted).
int NetworkWaitsInProgress();

// Timeouts and ports of normal mode; tests shorten them.
struct NetworkLimits {
    int32_t connectTimeoutMs = 3000;  // a TCP connect
    int32_t netBiosTimeoutMs = 1500;  // a NetBIOS node-status query
    int32_t lookupTimeoutMs = 5000;   // a name look-up
    int32_t agentPort = 5992;         // what a deep scan probes
    int32_t smbPort = 445;            // what DetectOS probes
    int32_t scanConnects = 32;        // connects of a deep scan at a time
};
void SetNetworkLimits(const NetworkLimits& limits);
NetworkLimits GetNetworkLimits();

// ---------------------------------------------------------------- resolver and connector
// What normal mode asks of the network. Their members run on worker threads:
// they must be safe to call from several at once and touch no engine object.

struct ResolveAnswer {
    std::vector<std::string> addresses;  // IPv4, dotted; empty: not resolved
    std::string error;                   // the system's text when not resolved
};

class NetworkResolver {
  public:
    virtual ~NetworkResolver() = default;
    virtual ResolveAnswer Resolve(const std::string& host) = 0;
    // The name of an address; "" when it has none.
    virtual std::string ReverseName(const std::string& address) = 0;
    // The NetBIOS name of a machine by a node-status query; "" without an answer in time.
    virtual std::string NodeStatusName(const std::string& address, int32_t timeoutMs) = 0;
};

enum class ConnectOutcome { Connected, Refused, TimedOut, Unreachable, Failed };

struct ConnectAnswer {
    ConnectOutcome outcome = ConnectOutcome::Failed;
    std::string error;  // the system's text ("Connection refused")
};

class NetworkConnector {
  public:
    virtual ~NetworkConnector() = default;
    // A TCP connect to an IPv4 address, given up after the timeout.
    virtual ConnectAnswer Connect(const std::string& address, int32_t port, int32_t timeoutMs) = 0;
};

// The host's own: getaddrinfo, getnameinfo, UDP 137, non-blocking connect.
std::shared_ptr<NetworkResolver> SystemResolver();
std::shared_ptr<NetworkConnector> SystemConnector();
// Replace them (tests); nullptr gives the system's back.
void SetNetworkResolver(std::shared_ptr<NetworkResolver> resolver);
void SetNetworkConnector(std::shared_ptr<NetworkConnector> connector);

// The NetBIOS name a node-status query of address:port answers ("" without one
// in time); the system resolver asks port 137.
std::string QueryNodeStatus(const std::string& address, int32_t port, int32_t timeoutMs);

// Operating-system codes of a detected machine.
enum DetectedOS : int32_t {
    osWindows = 0,
    osSolaris = 3,
    osHPUX = 5,
    osAIX = 12,
    osZOS = 28,
    osOS390 = 29,
    osOS400 = 30,
    osUndetermined = 99
};
// BrowseResult codes.
enum BrowseResultCode : int32_t { brDetected = 1, brFailed = 2, brEnded = 3 };

// A browse lists the known machines of the current network (the scenario's, or
// this host's host table) and, with DeepScan, every address of the current /24
// whose agent port answers (OS 99, named by its reverse look-up).
class clsNetworkBrowse : public EngineObject {
  public:
    clsNetworkBrowse(std::weak_ptr<detail::Session> session, std::shared_ptr<detail::Entity> entity);
    ~clsNetworkBrowse() override;
    std::string ClassName() const override { return "clsNetworkBrowse"; }
    // Returns at once; the machines come as MachineDetect events, the end as BrowseResult 3.
    void StartBrowse();
    // Ends the browse at once: it delivers nothing more (no BrowseResult either).
    void StopBrowse();
    // ItemDetect(OS) then BrowseResult: 1 when the OS is known (a known machine's,
    // or 0 when the SMB port answers), else 2 with OS 99. Browsing is True until then.
    void DetectOS(const std::string& address);
    bool Browsing() const { return browsing_; }
    // "a.b.c.0": the network browsed (its first three parts count; "/mask" may follow).
    std::string CurrentNetwork() const { return network_; }
    void CurrentNetwork(const std::string& network) { network_ = network; }
    bool DeepScan() const { return deepScan_; }
    void DeepScan(bool v) { deepScan_ = v; }
    // Whether a deep scan is available.
    bool IsWin2000() const { return true; }
    std::vector<std::string> DetectedNetworks();

    Event<std::string, std::string, int32_t> MachineDetect;  // host, address, OS code
    Event<int32_t> ItemDetect;                               // OS code
    Event<int32_t> BrowseResult;                             // 1 detected, 2 failed, 3 ended

  private:
    void EndScan();
    bool browsing_ = false, deepScan_ = false;
    std::string network_;
    int64_t run_ = 0;  // a stopped browse delivers nothing more
    std::shared_ptr<std::atomic<bool>> scanStop_;
};

// Defines or removes the machines listed in a file, one machine a line:
// "name;address;port[;group[;OS id]]" (DefineMachines) or "name" (RemoveMachines);
// empty lines and lines starting with "#" are skipped. Events run during the call;
// a handler that sets cancel stops the run at the next event.
class clsBatchDefine : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsBatchDefine"; }
    void DefineMachines(const std::string& file, bool testIPAndPort);
    void RemoveMachines(const std::string& file);

    Event<std::string&, bool&> Log;
    Event<int32_t, bool&> Progress;
    Event<std::string&, std::string&, int32_t> Err;  // message, title, unused
};

}  // namespace vrdeng50

namespace vrdeng50 {
// The files normal mode reads the search domains (resolv.conf) and the host
// table (hosts) from; tests point them elsewhere. Empty: the system's.
void SetHostFiles(const std::string& resolvConf, const std::string& hosts);
}  // namespace vrdeng50
