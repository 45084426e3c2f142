// The network stand-in: connection tests and look-ups off the calling thread
// with the wait hook running, the cancel, the deep scan, the NetBIOS query and
// the unit-test mode's answers. Sockets open on the loopback range only; every
// name look-up goes through a resolver of the test's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using Clock = std::chrono::steady_clock;

namespace {

int64_t MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A socket on the loopback range, closed when it goes.
class Socket {
  public:
    // Opens, binds and, for a stream socket, listens in one go. Port 0 lets the kernel pick a free
    // port, which Port() then reports. A failure throws nothing: it shows only in Bound(), so
    // tests that depend on the socket assert that first.
    Socket(int type, const std::string& address, int port = 0)
        : fd_(::socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        int one = 1;
        // Lets a port be bound again while earlier connections on it are still winding down.
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        // Only a stream socket can listen; a datagram socket is ready once bound.
        if (bound_ && type == SOCK_STREAM) bound_ = ::listen(fd_, 64) == 0;
    }
    ~Socket() { Close(); }
    // Setting the descriptor to -1 makes a second call harmless, so a test may close early and the
    // destructor may run afterwards.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool Bound() const { return bound_; }
    int fd() const { return fd_; }
    // Asks the kernel for the bound port, since the number passed in may have been 0, and turns it
    // from network to host byte order.
    int Port() const {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
        return ntohs(sa.sin_port);
    }

  private:
    int fd_;
    bool bound_ = false;
};

// A port on 127.0.0.1 that nothing listens on (bound, then freed).
int ClosedPort() {
    // The port is read while the socket still holds it; the socket closes as the function returns,
    // which leaves the number with no listener.
    Socket s(SOCK_STREAM, "127.0.0.1");
    return s.Port();
}

// Holds the workers that reach it until it opens.
class Gate {
  public:
    // Counts the caller before it blocks, so a test can watch Held() to learn that a worker has
    // arrived. The predicate makes an early or spurious wake-up wait again, and once the gate is
    // open a caller passes straight through.
    void Hold() {
        std::unique_lock<std::mutex> lock(m_);
        ++held_;
        cv_.wait(lock, [this] { return open_; });
    }
    void Open() {
        {
            // The flag changes under the same mutex the waiters check it with; otherwise a worker
            // between its check and its sleep could miss the notification and stay blocked.
            std::lock_guard<std::mutex> lock(m_);
            open_ = true;
        }
        // Every held worker has to go on, not just one. The gate has no way to close again.
        cv_.notify_all();
    }
    // The number of arrivals so far, not of those still waiting: it does not fall when the gate
    // opens.
    int Held() {
        std::lock_guard<std::mutex> lock(m_);
        return held_;
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
    int held_ = 0;
};

// A resolver from a table, which never asks a name server; held names wait at the gate.
class TableResolver : public NetworkResolver {
  public:
    // No lock guards these tables, so an entry must be in place before a look-up that may read it
    // starts on another thread.
    std::map<std::string, std::string> addresses, names, nodeNames;
    std::set<std::string> held;
    Gate gate;
    // Atomic, because look-ups may count on a worker thread while the test reads the number.
    std::atomic<int> calls{0};

    // The call is counted first, then held if its name is listed, and only then looked up. A held
    // name therefore still gets its table answer once the gate opens, long after its caller may
    // have given up. An unknown name gives no address and an error text.
    ResolveAnswer Resolve(const std::string& host) override {
        ++calls;
        if (held.count(host)) gate.Hold();
        auto it = addresses.find(host);
        if (it == addresses.end()) return {{}, "Name or service not known"};
        return {{it->second}, ""};
    }
    // An address without an entry gives an empty name, and this look-up is never held.
    std::string ReverseName(const std::string& address) override {
        ++calls;
        auto it = names.find(address);
        return it == names.end() ? std::string() : it->second;
    }
    // Held by address, not by host name, so one set can hold both kinds of look-up. The number
    // argument is ignored: the resolver itself never times out, which leaves the time limit to the
    // caller.
    std::string NodeStatusName(const std::string& address, int32_t) override {
        ++calls;
        if (held.count(address)) gate.Hold();
        auto it = nodeNames.find(address);
        return it == nodeNames.end() ? std::string() : it->second;
    }
};

// A connector that holds every connect at its gate, or fails.
class HoldingConnector : public NetworkConnector {
  public:
    Gate gate;
    std::atomic<int> calls{0};
    // Ignores address, port and timeout, so only the caller's own time limit or a cancel can end
    // the wait. After the gate opens it reports a connection, an answer that would be seen if a
    // late result were wrongly taken.
    ConnectAnswer Connect(const std::string&, int32_t, int32_t) override {
        ++calls;
        gate.Hold();
        return {ConnectOutcome::Connected, "late"};
    }
};

// Counts connects and fails them without opening a socket. The unit-test mode fixture expects the
// count to stay 0.
class CountingConnector : public NetworkConnector {
  public:
    std::atomic<int> calls{0};
    ConnectAnswer Connect(const std::string&, int32_t, int32_t) override {
        ++calls;
        return {ConnectOutcome::Failed, "no socket in this test"};
    }
};

// A connection test and what its result says.
struct ConnectionCase {
    std::string host;
    int port;
    bool succeeded;
    // The loopback test looks for this text inside the message, while the unit-test mode test
    // compares the whole message with it.
    std::string message;
};

// Runs the network calls of a logged-on root object against a table resolver, short time limits
// and a hook that records each wait step. Connects use real loopback sockets unless a test calls
// HoldConnects first. Resolver, connector, limits and hook are set through free functions and not
// on the root object, so TearDown has to put them all back.
class Network : public ::testing::Test {
  protected:
    void SetUp() override {
        // The defaults run to seconds; these limits keep a test that waits for a timeout to a
        // fraction of one. Fields not set here, such as the number of scan connects, keep their
        // defaults.
        NetworkLimits limits;
        limits.connectTimeoutMs = 400;
        limits.lookupTimeoutMs = 400;
        limits.netBiosTimeoutMs = 200;
        SetNetworkLimits(limits);
        resolver = std::make_shared<TableResolver>();
        resolver->addresses["loopback.test"] = "127.0.0.1";
        SetNetworkResolver(resolver);
        // Every step is recorded, but only a Turn is timed and passed on to onTurn. The time is
        // taken before onTurn runs, so whatever a handler takes counts towards the next gap.
        // lastTurn is not reset between waits, so the largest gap is meaningful only in a test
        // with a single wait.
        SetNetworkWaitHook([this](NetworkWaitStep step) {
            steps.push_back(step);
            if (step != NetworkWaitStep::Turn) return;
            auto now = Clock::now();
            if (lastTurn) maxGapMs = std::max<int64_t>(maxGapMs, MsSince(*lastTurn));
            lastTurn = now;
            if (onTurn) onTurn();
        });
    }
    // The shared settings are reset first, so the next test starts from the defaults. The gates
    // open last, because a worker held there would otherwise never finish; connector is null
    // unless the test held its connects.
    void TearDown() override {
        SetNetworkWaitHook({});
        SetNetworkResolver(nullptr);
        SetNetworkConnector(nullptr);
        SetNetworkLimits({});
        resolver->gate.Open();
        if (connector) connector->gate.Open();
    }
    Ptr<clsAgents> Agents() { return app->AgentsRoot()->Agents(); }
    // Must be called before the connection test or scan that it is meant to hold.
    void HoldConnects() {
        connector = std::make_shared<HoldingConnector>();
        SetNetworkConnector(connector);
    }
    // Counts over all waits since steps was last cleared, nested ones included.
    int Turns() const {
        return static_cast<int>(std::count(steps.begin(), steps.end(), NetworkWaitStep::Turn));
    }

    // Declared before app, so the directory exists when the store is opened and is removed only
    // after app has been released.
    enginetest::TempDir dir;
    std::shared_ptr<clsApplication> app = enginetest::LogOnRoot(dir.path() + "/server.db");
    std::shared_ptr<TableResolver> resolver;
    std::shared_ptr<HoldingConnector> connector;
    std::vector<NetworkWaitStep> steps;
    std::optional<Clock::time_point> lastTurn;
    int64_t maxGapMs = 0;
    std::function<void()> onTurn;
};

TEST(NetworkLimitsDefault, AsTheChecksNeedThem) {
    // A fresh object rather than GetNetworkLimits(), whose values other tests change.
    NetworkLimits defaults;
    EXPECT_EQ(defaults.connectTimeoutMs, 3000);
    EXPECT_EQ(defaults.netBiosTimeoutMs, 1500);
    EXPECT_EQ(defaults.agentPort, 5992);
    EXPECT_EQ(defaults.smbPort, 445);
    EXPECT_EQ(defaults.scanConnects, 32);
}

TEST_F(Network, AListeningLoopbackPortAnswersAndAClosedOneIsFree) {
    Socket listening(SOCK_STREAM, "127.0.0.1");
    ASSERT_TRUE(listening.Bound());
    int closed = ClosedPort();
    // The message needs to hold only as much of the text as a case gives. Two cases reach the same
    // listener, by address and by a name from the table. A name the resolver does not know and a
    // text with a space and a semicolon end in the same answer.
    const ConnectionCase cases[] = {
        {"127.0.0.1", listening.Port(), true,
         "Connected to '127.0.0.1' at port " + std::to_string(listening.Port())},
        {"loopback.test", listening.Port(), true, "Connected to 'loopback.test'"},
        {"127.0.0.1", closed, false,
         "Nothing answers at port " + std::to_string(closed) + " of '127.0.0.1'."},
        {"nohost.test", 5992, false, "Unknown machine 'nohost.test'."},
        {"bad host;x", 5992, false, "Unknown machine 'bad host;x'."},
    };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.host + ":" + std::to_string(c.port));
        // Without this, the first and last step checked below could belong to different cases.
        steps.clear();
        auto r = Agents()->TestConnection(c.host, c.port, nullptr);
        EXPECT_EQ(r->Succeeded(), c.succeeded);
        EXPECT_NE(r->Message().find(c.message), std::string::npos) << r->Message();
        EXPECT_NE(r->Details().find("Port: " + std::to_string(c.port)), std::string::npos) << r->Details();
        EXPECT_NE(r->Details().find(" ms"), std::string::npos) << r->Details();
        // Every wait is one Begin and one End.
        if (!steps.empty()) {
            EXPECT_EQ(steps.front(), NetworkWaitStep::Begin);
            EXPECT_EQ(steps.back(), NetworkWaitStep::End);
        }
    }
    // Goes to the closed port once more for the details: the address tried and the system's
    // reason, neither of which the table checks.
    auto refused = Agents()->TestConnection("127.0.0.1", closed, nullptr);
    EXPECT_NE(refused->Details().find("Address: 127.0.0.1"), std::string::npos);
    EXPECT_NE(refused->Details().find("refused"), std::string::npos) << refused->Details();
}

TEST_F(Network, AMachineTestUsesItsOwnAddressAndPort) {
    Socket listening(SOCK_STREAM, "127.0.0.1");
    // The machine stores the address and port given here. TestIPAndPort takes no arguments, so its
    // answer can only come from those stored values.
    auto machine = Agents()->Add("LOOPMACHINE", "127.0.0.1", listening.Port(), agtActuator, nullptr, "");
    EXPECT_TRUE(machine->TestIPAndPort()->Succeeded());
    // With the listener gone the same stored port refuses, so the second answer must come from a
    // new connect and not from the first result.
    listening.Close();
    EXPECT_NE(machine->TestIPAndPort()->Message().find("Nothing answers"), std::string::npos);
}

TEST_F(Network, AConnectThatCannotCompleteCouldNotBeReachedWithinItsTimeout) {
    HoldConnects();
    auto start = Clock::now();
    auto r = Agents()->TestConnection("127.0.0.1", 5992, nullptr);
    int64_t took = MsSince(start);
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->Message(), "'127.0.0.1' could not be reached at port 5992.");
    // 400 is the connect limit set by the fixture. The upper bound leaves room for a slow machine
    // but stays well below the default limit of 3000.
    EXPECT_GE(took, 400);
    EXPECT_LT(took, 1500);
    // The hook ran all along, about every 20 ms.
    EXPECT_GE(Turns(), static_cast<int>(took / 50));
    // Together with the number of turns this shows the hook ran evenly: 400 ms must bring at least
    // 400 / 50 = 8 turns, and no pause between two of them may pass 250 ms.
    EXPECT_LE(maxGapMs, 250);
    EXPECT_EQ(steps.front(), NetworkWaitStep::Begin);
    EXPECT_EQ(steps.back(), NetworkWaitStep::End);
    // The call has returned, yet its connect still sits at the gate: a timeout gives up on the
    // worker, it does not end it.
    EXPECT_EQ(connector->gate.Held(), 1);
    // The held worker's late answer is dropped: the next test still waits anew.
    connector->gate.Open();
    EXPECT_EQ(NetworkWaitsInProgress(), 0);
}

TEST_F(Network, ALookUpPastItsTimeIsNotResolved) {
    // The name is held in Resolve and the address in NodeStatusName, so one set slows both kinds
    // of look-up.
    resolver->held = {"slow.test", "127.0.0.9"};
    auto start = Clock::now();
    EXPECT_EQ(app->GetIPAddress("slow.test"), "Not resolved");
    EXPECT_GE(MsSince(start), 400);
    EXPECT_EQ(app->GetNetBiosName("127.0.0.9"), "Not resolved");
    // The connection test never gets as far as a connect here: a name that does not resolve in
    // time is reported like an unknown one.
    EXPECT_NE(Agents()->TestConnection("slow.test", 5992, nullptr)->Message().find("Unknown machine"),
              std::string::npos);
    // Summed over the three calls, since the recorded steps are not cleared between them.
    EXPECT_GE(Turns(), 10);
}

TEST_F(Network, CancelFromTheHookEndsEveryWaitAtOnce) {
    HoldConnects();
    resolver->held = {"slow.test"};
    // Counts the turns of the outer and the inner wait together, because both run the same hook.
    int nestedTurns = 0;
    std::string inner;
    // The third turn runs what a timer would: a look-up of its own, which the
    // fourth turn (inside it) cancels along with the outer test.
    onTurn = [&] {
        // The turns run in this order: turns 1 and 2 do nothing, and turn 3 starts a look-up while
        // the outer test still waits. Turn 4 comes from that inner wait, where two waits are in
        // progress, and cancels both. Neither may take another turn afterwards, so the count must
        // end at 4.
        if (++nestedTurns == 3) {
            EXPECT_EQ(NetworkWaitsInProgress(), 1);
            inner = app->GetIPAddress("slow.test");
        } else if (nestedTurns == 4) {
            EXPECT_EQ(NetworkWaitsInProgress(), 2);
            app->CancelNetworkCalls();
        }
    };
    auto start = Clock::now();
    auto r = Agents()->TestConnection("127.0.0.1", 5992, nullptr);
    // Below the 400 ms limits, so the waits ended through the cancel and not by running out of
    // time.
    EXPECT_LT(MsSince(start), 300);
    EXPECT_EQ(inner, "Not resolved");
    EXPECT_FALSE(r->Succeeded());
    EXPECT_NE(r->Message().find("could not be reached"), std::string::npos) << r->Message();
    // Only the details name the cancel; the message reads the same as for a timeout.
    EXPECT_NE(r->Details().find("Cancelled"), std::string::npos);
    EXPECT_EQ(nestedTurns, 4);
    EXPECT_EQ(NetworkWaitsInProgress(), 0);
    // A cancel ends the waits in progress only.
    onTurn = nullptr;
    resolver->addresses["fast.test"] = "127.0.0.5";
    EXPECT_EQ(app->GetIPAddress("fast.test"), "127.0.0.5");
}

TEST_F(Network, AFailingHookEndsTheWait) {
    HoldConnects();
    // Thrown on the first Turn, from inside the wait. The error has to reach the caller of
    // TestConnection unchanged, and the wait must still record its End and leave the count of
    // waits on the way out.
    onTurn = [] { throw rt::Error(5, "test", "a handler failed"); };
    EXPECT_THROW(Agents()->TestConnection("127.0.0.1", 5992, nullptr), rt::Error);
    EXPECT_EQ(steps.back(), NetworkWaitStep::End);
    EXPECT_EQ(NetworkWaitsInProgress(), 0);
}

TEST_F(Network, NameServicesGoThroughTheResolver) {
    resolver->addresses["srv01"] = "127.0.0.20";
    resolver->names["127.0.0.20"] = "srv01.lab.test";
    // The name for the length check: its first label has 21 characters, and a NetBIOS name holds
    // 15. AVERYVERYVERYLO is those first 15 in capitals.
    resolver->names["127.0.0.21"] = "averyveryverylongname.lab.test";
    resolver->nodeNames["127.0.0.22"] = "NODE22";
    EXPECT_EQ(app->GetIPAddress("srv01"), "127.0.0.20");
    EXPECT_EQ(app->GetIPAddress("127.0.0.3"), "127.0.0.3");  // an address needs no look-up
    EXPECT_EQ(app->GetIPAddress("nohost"), "Not resolved");
    EXPECT_EQ(app->GetDNSName("127.0.0.20"), "srv01.lab.test");
    // An address without a name gives an empty text here, unlike the "Not resolved" of the other
    // two look-ups.
    EXPECT_EQ(app->GetDNSName("127.0.0.23"), "");
    // The node-status answer, else the reverse name's first label.
    EXPECT_EQ(app->GetNetBiosName("127.0.0.22"), "NODE22");
    // This address has no node-status entry, so srv01.lab.test is cut at its first dot and put in
    // capitals.
    EXPECT_EQ(app->GetNetBiosName("127.0.0.20"), "SRV01");
    EXPECT_EQ(app->GetNetBiosName("127.0.0.21"), "AVERYVERYVERYLO");
    EXPECT_TRUE(app->TestNetBios("srv01"));
    EXPECT_FALSE(app->TestNetBios("nohost"));
    // Remembers the count so that the next two questions can be shown to leave the resolver alone.
    int before = resolver->calls;
    EXPECT_FALSE(app->TestNetBios("srv01.lab"));  // no NetBIOS name: not looked up
    EXPECT_FALSE(app->TestNetBios(""));
    EXPECT_EQ(resolver->calls, before);
}

// A NetBIOS node-status answer from a responder of the test's own on loopback.
TEST(NetBiosNodeStatus, TheMachinesOwnNameOfTheAnswer) {
    Socket responder(SOCK_DGRAM, "127.0.0.1");
    ASSERT_TRUE(responder.Bound());
    // The socket is bound before the thread starts, so a query that arrives early waits in its
    // queue and is not lost.
    std::thread answer([&] {
        pollfd p{responder.fd(), POLLIN, 0};
        // The time limit lets the thread end, and the join below return, even if no query ever
        // arrives.
        if (::poll(&p, 1, 3000) != 1) return;
        unsigned char q[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(responder.fd(), q, sizeof q, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // A whole question takes 50 bytes: 12 of header, 34 of encoded name, 2 of type and 2 of
        // class. The name encoding turns each half of a byte into a letter counted from 'A'. "*"
        // is 0x2A, so 2 gives 'C' and 10 gives 'K', which the next check looks for after the
        // length byte 32.
        if (n < 50) return;
        // The question asks NBSTAT (0x21) of "*".
        if (q[12] != 32 || q[13] != 'C' || q[14] != 'K' || q[47] != 0x21) return;
        // Builds one answer packet by hand: the header with the given id, the name asked for, one
        // record head, and a list of names. The second value of each pair holds the name's suffix
        // byte and the high byte of its flags.
        auto reply = [&](uint16_t id, std::vector<std::pair<std::string, std::pair<int, int>>> names) {
            std::string r;
            r += static_cast<char>(id >> 8);
            r += static_cast<char>(id & 0xff);
            // The explicit lengths here and below are needed because a string built from the
            // literal alone would stop at its first zero byte.
            r += std::string("\x84\x00\x00\x00\x00\x01\x00\x00\x00\x00", 10);
            r += std::string(reinterpret_cast<char*>(q + 12), 34);  // the name again
            r += std::string("\x00\x21\x00\x01\x00\x00\x00\x00", 8);
            // The data is a count byte, 18 bytes per name and 6 for the adapter: 1 + 18 + 6 = 25
            // for one name, 61 for three. A name's 18 bytes are 15 of padded text, the suffix and
            // two of flags.
            size_t len = 1 + names.size() * 18 + 6;
            r += static_cast<char>(len >> 8);
            r += static_cast<char>(len & 0xff);
            r += static_cast<char>(names.size());
            for (auto& [name, kind] : names) {
                std::string padded = name;
                padded.resize(15, ' ');
                r += padded;
                r += static_cast<char>(kind.first);
                r += static_cast<char>(kind.second);
                r += '\0';
            }
            r += std::string(6, '\x11');  // the adapter address
            sendto(responder.fd(), r.data(), r.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        };
        // The first two bytes carry the id, high byte first; a reply has to repeat it to be
        // matched to its question.
        uint16_t id = static_cast<uint16_t>((q[0] << 8) | q[1]);
        reply(static_cast<uint16_t>(id + 1), {{"WRONGID", {0, 0}}});  // another question's: passed over
        // The group name stands first (0x80 is the group bit), so taking simply the first entry
        // would give WORKGROUP. The expected SRV01 is a name of the machine itself.
        reply(id, {{"WORKGROUP", {0, 0x80}}, {"SRV01", {0x20, 0}}, {"SRV01", {0, 0x04}}});
    });
    EXPECT_EQ(QueryNodeStatus("127.0.0.1", responder.Port(), 2000), "SRV01");
    // The thread uses the socket and locals of this test, and a thread object destroyed before its
    // join would end the program.
    answer.join();
}

TEST(NetBiosNodeStatus, NoAnswerInTimeIsNoName) {
    // Bound but never read: the query reaches an open port, so the caller has to wait out its time
    // and gets no early refusal.
    Socket silent(SOCK_DGRAM, "127.0.0.1");
    auto start = Clock::now();
    EXPECT_EQ(QueryNodeStatus("127.0.0.1", silent.Port(), 150), "");
    // Ten milliseconds under the limit of 150, to allow for rounding in the clocks.
    EXPECT_GE(MsSince(start), 140);
    // Text that is no address gives the same empty name as silence, not an error.
    EXPECT_EQ(QueryNodeStatus("not an address", 137, 150), "");
}

TEST_F(Network, DeepScanOfTheLoopbackNetworkReportsWhatAnswersAtTheAgentPort) {
    Socket first(SOCK_STREAM, "127.0.0.1");
    ASSERT_TRUE(first.Bound());
    int port = first.Port();
    // The same port number can be bound once on each loopback address, which lets three listeners
    // stand for three machines with an agent.
    Socket second(SOCK_STREAM, "127.0.0.9", port), third(SOCK_STREAM, "127.0.0.77", port);
    ASSERT_TRUE(second.Bound() && third.Bound()) << "the port is taken on another loopback address";
    NetworkLimits limits = GetNetworkLimits();
    // The scan asks the agent port of the limits, so that is pointed at the port the kernel chose
    // for the first socket.
    limits.agentPort = port;
    limits.scanConnects = 8;
    SetNetworkLimits(limits);
    resolver->names["127.0.0.9"] = "scan9.test";

    auto browse = app->NetworkBrowse();
    browse->CurrentNetwork("127.0.0.0");
    browse->DeepScan(true);
    std::map<std::string, std::pair<std::string, int32_t>> found;
    std::vector<int32_t> results;
    // Keyed by address because the order in which parallel connects answer is not fixed.
    browse->MachineDetect.Bind([&](std::string host, std::string address, int32_t os) {
        found[address] = {host, os};
    });
    browse->BrowseResult.Bind([&](int32_t r) { results.push_back(r); });
    browse->StartBrowse();
    // Events are only posted by the scan; nothing reaches the handlers until this thread calls
    // DeliverPostedEvents.
    EXPECT_TRUE(results.empty());
    auto start = Clock::now();
    // Delivers in small steps until the end is reported, with a limit so that a scan that hangs
    // fails the test and does not block it.
    while (results.empty() && MsSince(start) < 20000) {
        DeliverPostedEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(results, std::vector<int32_t>{brEnded});
    EXPECT_FALSE(browse->Browsing());
    std::map<std::string, std::pair<std::string, int32_t>> expected = {
        {"127.0.0.1", {"127.0.0.1", osUndetermined}},
        {"127.0.0.9", {"scan9.test", osUndetermined}},
        {"127.0.0.77", {"127.0.0.77", osUndetermined}}};
    EXPECT_EQ(found, expected);
}

TEST_F(Network, AStoppedDeepScanDeliversNothingMore) {
    HoldConnects();
    auto browse = app->NetworkBrowse();
    browse->CurrentNetwork("127.0.0.0");
    browse->DeepScan(true);
    std::vector<int32_t> results;
    int machines = 0;
    browse->MachineDetect.Bind([&](std::string, std::string, int32_t) { ++machines; });
    browse->BrowseResult.Bind([&](int32_t r) { results.push_back(r); });
    browse->StartBrowse();
    // Waits until the scan has filled all its connects, so that the stop comes in the middle of
    // the work.
    auto start = Clock::now();
    while (connector->gate.Held() < 32 && MsSince(start) < 5000) std::this_thread::yield();
    EXPECT_EQ(connector->gate.Held(), 32);  // 32 connects at a time
    // The stop has to come before the gate opens; the other way round the held connects could
    // report machines legitimately.
    browse->StopBrowse();
    connector->gate.Open();
    // The held connects answer "connected" now, too late: once every worker is
    // done, the scan's end is posted, and dropped.
    size_t delivered = 0;
    start = Clock::now();
    while (delivered < 1 && MsSince(start) < 5000) {
        // The returned number includes events that are then dropped, which is how the posted end
        // can be seen although no handler runs.
        delivered += DeliverPostedEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(delivered, 1u);
    EXPECT_EQ(machines, 0);
    EXPECT_TRUE(results.empty());
    EXPECT_LT(connector->calls, 254);  // the scan took no new address
}

TEST_F(Network, DetectOSAsksTheSmbPort) {
    Socket smb(SOCK_STREAM, "127.0.0.1");
    int closed = ClosedPort();
    struct Case {
        int port;
        int32_t os, result;
    };
    // One case points the SMB port at a listener, the other at a port that nothing listens on. An
    // answer means Windows and a detection, a refusal an undetermined system and a failure.
    for (const Case& c : {Case{smb.Port(), osWindows, brDetected}, Case{closed, osUndetermined, brFailed}}) {
        NetworkLimits limits = GetNetworkLimits();
        limits.smbPort = c.port;
        SetNetworkLimits(limits);
        auto browse = app->NetworkBrowse();
        std::vector<int32_t> os, results;
        browse->ItemDetect.Bind([&](int32_t o) { os.push_back(o); });
        browse->BrowseResult.Bind([&](int32_t r) { results.push_back(r); });
        browse->DetectOS("loopback.test");
        auto start = Clock::now();
        // BrowseResult closes a detection, so the loop waits for it and then checks both lists.
        // ItemDetect must have fired exactly once by then, in the failed case too.
        while (results.empty() && MsSince(start) < 3000) {
            DeliverPostedEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(os, std::vector<int32_t>{c.os});
        EXPECT_EQ(results, std::vector<int32_t>{c.result});
    }
}

TEST(NetworkText, NetworkOfAddressesAndMasks) {
    // Despite its name this holds the root object, made by a lambda that is called on the spot;
    // each case below takes a new browse from it.
    auto browse = [] {
        auto app = clsApplication::Create();
        app->UnitTestMode(true);
        app->StartUnitTestScenario("/opt/vorlane", "scenariobig", "", "");
        return app;
    }();
    // What a browse of a typed network lists.
    struct Case {
        const char* network;
        size_t machines;
    };
    // The plain network, both ways to write its mask and the form with three numbers must all find
    // the same 11 machines. A neighbouring network, a number above 255 and plain text find none,
    // without an error.
    const Case cases[] = {{"10.10.0.0", 11},
                          {"10.10.0.0/24", 11},
                          {"10.10.0.0/255.255.255.0", 11},
                          {"10.10.0", 11},
                          {"10.10.1.0", 0},
                          {"10.10.0.300", 0},
                          {"nonsense", 0},
                          {"", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        auto b = browse->NetworkBrowse();
        b->CurrentNetwork(c.network);
        size_t n = 0;
        b->MachineDetect.Bind([&](std::string, std::string, int32_t) { ++n; });
        b->StartBrowse();
        // One delivery is enough: in unit-test mode the events are already posted when StartBrowse
        // returns.
        DeliverPostedEvents();
        EXPECT_EQ(n, c.machines);
    }
}

// ---------------------------------------------------------------- unit-test mode

class ScenarioNetwork : public ::testing::Test {
  protected:
    void SetUp() override {
        SetNetworkResolver(resolver);
        SetNetworkConnector(connector);
        SetNetworkWaitHook([this](NetworkWaitStep) { ++hookCalls; });
        app->UnitTestMode(true);
        app->StartUnitTestScenario("/opt/vorlane", "scenariobig", "", "");
    }
    void TearDown() override {
        // Nothing of the network was asked.
        EXPECT_EQ(resolver->calls, 0);
        EXPECT_EQ(connector->calls, 0);
        EXPECT_EQ(hookCalls, 0);
        // The counts are checked before the shared settings are put back for the tests that
        // follow.
        SetNetworkWaitHook({});
        SetNetworkResolver(nullptr);
        SetNetworkConnector(nullptr);
    }
    std::shared_ptr<clsApplication> app = clsApplication::Create();
    std::shared_ptr<TableResolver> resolver = std::make_shared<TableResolver>();
    std::shared_ptr<CountingConnector> connector = std::make_shared<CountingConnector>();
    int hookCalls = 0;
};

TEST_F(ScenarioNetwork, ConnectionTestsAnswerFromTheScript) {
    // The machine name is read from the scenario itself, so the test need not repeat it.
    std::string lab = app->TestSetting("lab.machine");
    const ConnectionCase cases[] = {
        {"10.10.0.21", 5400, true, "Connected to '10.10.0.21' at port 5400."},
        {lab, 5400, true, "Connected to '" + lab + "' at port 5400."},
        {"NEWHOST01", 5992, false, "Nothing answers at port 5992 of 'NEWHOST01'."},
        {"UNREACH01", 5400, false, "'UNREACH01' could not be reached at port 5400."},
        {"10.10.0.99", 5400, false, "'10.10.0.99' could not be reached at port 5400."},  // nothing there
        {"foobar", 5400, false, "Unknown machine 'foobar'."},
    };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.host);
        auto r = app->AgentsRoot()->Agents()->TestConnection(c.host, c.port, nullptr);
        EXPECT_EQ(r->Succeeded(), c.succeeded);
        EXPECT_EQ(r->Message(), c.message);
    }
}

TEST_F(ScenarioNetwork, NamesAndNetBiosAnswerFromTheScript) {
    EXPECT_EQ(app->GetIPAddress("NEWHOST01"), "10.10.0.21");
    EXPECT_EQ(app->GetDNSName("10.10.0.21"), "NEWHOST01");
    EXPECT_EQ(app->GetNetBiosName("10.10.0.21"), "NEWHOST01");
    EXPECT_EQ(app->GetNetBiosName("10.10.0.6"), "WINSRV02NB");  // the "netbios" table's
    EXPECT_TRUE(app->TestNetBios("WINSRV02NB"));
    // Asked in small letters on purpose: the case of the name must not matter.
    EXPECT_TRUE(app->TestNetBios("newhost01"));
    EXPECT_FALSE(app->TestNetBios("NOSUCHNB"));
    EXPECT_TRUE(app->NetworkBrowse()->IsWin2000());
}

TEST_F(ScenarioNetwork, ABrowseListsTheNetworkAndADeepScanTheAgentPortsToo) {
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep);
        auto browse = app->NetworkBrowse();
        EXPECT_EQ(browse->CurrentNetwork(), "10.10.0.0");
        browse->DeepScan(deep);
        std::vector<std::pair<std::string, int32_t>> found;
        std::vector<int32_t> results;
        browse->MachineDetect.Bind([&](std::string host, std::string, int32_t os) {
            found.push_back({host, os});
        });
        browse->BrowseResult.Bind([&](int32_t r) { results.push_back(r); });
        browse->StartBrowse();
        DeliverPostedEvents();
        // The deep scan adds one machine to the 11 of the plain browse.
        EXPECT_EQ(found.size(), deep ? 12u : 11u);
        EXPECT_EQ(results, std::vector<int32_t>{brEnded});
        if (deep) {
            // The extra machine comes last, after the listed ones, and without a known operating
            // system, since only its agent port answered.
            EXPECT_EQ(found.back(), (std::pair<std::string, int32_t>{"QORSERVER", osUndetermined}));
        }
    }
}

TEST_F(ScenarioNetwork, DetectOSAnswersFromTheScript) {
    struct Case {
        const char* address;
        int32_t os, result;
    };
    const Case cases[] = {{"10.10.0.27", osAIX, brDetected},
                          {"UNKNOWN99", osWindows, brDetected},  // its SMB port answers
                          {"10.10.0.99", osUndetermined, brFailed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        auto browse = app->NetworkBrowse();
        std::vector<int32_t> os, results;
        browse->ItemDetect.Bind([&](int32_t o) { os.push_back(o); });
        browse->BrowseResult.Bind([&](int32_t r) { results.push_back(r); });
        browse->DetectOS(c.address);
        DeliverPostedEvents();
        // A failed detection still reports an item, with the undetermined system, before its
        // result.
        EXPECT_EQ(os, std::vector<int32_t>{c.os});
        EXPECT_EQ(results, std::vector<int32_t>{c.result});
    }
}

}  // namespace
