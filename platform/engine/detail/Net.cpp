/*
 * Keeps one process-wide set of network settings (wait hook, limits, replaceable resolver and
 * connector) and supplies the system versions that do real lookups, TCP connects and NetBIOS
 * status queries. A blocking call can run on a detached worker while a Wait on the calling thread
 * looks for its answer in short slices and runs the hook between them. Setters and getters share
 * one mutex, whereas cancelling only raises an atomic counter that a Wait compares with the value
 * it started from. The host and address text checks at the end use none of that state.
 */
#include "engine/detail/Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <set>
#include <system_error>
#include <thread>

namespace vrdeng50 {

namespace {

// The mutex guards the plain fields. cancelGeneration is atomic instead, so a running wait can
// test for a cancel on each turn without taking the lock.
struct Globals {
    std::mutex m;
    NetworkWaitHook hook;
    std::shared_ptr<NetworkResolver> resolver;
    std::shared_ptr<NetworkConnector> connector;
    NetworkLimits limits;
    std::atomic<uint64_t> cancelGeneration{0};
    int waits = 0;
};

Globals& G() {
    static auto* g = new Globals();  // never destroyed: workers may outlive main
    return *g;
}

std::string ErrnoText(int err) {
    char buf[256] = {};
    // The GNU form answers a pointer to the text.
    return strerror_r(err, buf, sizeof buf);
}

// A socket closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Fills sa even when it returns false, so callers must use it only on true. The cast wraps a port
// such as 70000 to 4464, and the range check on the uncast value is what rejects it.
bool SockaddrOf(const std::string& address, int32_t port, sockaddr_in& sa) {
    sa = sockaddr_in{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    return port >= 1 && port <= 65535 && inet_pton(AF_INET, address.c_str(), &sa.sin_addr) == 1;
}

// Also takes 0, so the value read from SO_ERROR can be passed straight in, whether the connect
// succeeded or failed.
ConnectAnswer ConnectErrno(int err) {
    switch (err) {
        case 0:
            return {ConnectOutcome::Connected, "Connected"};
        case ECONNREFUSED:
            return {ConnectOutcome::Refused, ErrnoText(err)};
        case ETIMEDOUT:
            return {ConnectOutcome::TimedOut, ErrnoText(err)};
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ENETDOWN:
        case EHOSTDOWN:
            return {ConnectOutcome::Unreachable, ErrnoText(err)};
        default:
            return {ConnectOutcome::Failed, ErrnoText(err)};
    }
}

class SystemResolverImpl final : public NetworkResolver {
  public:
    ResolveAnswer Resolve(const std::string& host) override {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
        ResolveAnswer out;
        if (rc != 0 || !res) {
            out.error = rc == EAI_SYSTEM ? ErrnoText(errno) : gai_strerror(rc);
            if (res) freeaddrinfo(res);
            return out;
        }
        // The system may list an address more than once; the set drops repeats while the vector
        // keeps the order of first appearance.
        std::set<std::string> seen;
        for (addrinfo* ai = res; ai; ai = ai->ai_next) {
            char buf[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr, buf, sizeof buf);
            if (seen.insert(buf).second) out.addresses.push_back(buf);
        }
        freeaddrinfo(res);
        return out;
    }

    std::string ReverseName(const std::string& address) override {
        sockaddr_in sa{};
        // The port plays no part in a reverse lookup; 1 is merely a value that passes the range
        // check in SockaddrOf.
        if (!SockaddrOf(address, 1, sa)) return {};
        char host[NI_MAXHOST] = {};
        // NI_NAMEREQD makes an address without a name fail, giving "" here, where the default
        // would be to hand back the numeric address as if it were a name.
        if (getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                        NI_NAMEREQD) != 0)
            return {};
        return host;
    }

    std::string NodeStatusName(const std::string& address, int32_t timeoutMs) override {
        return QueryNodeStatus(address, 137, timeoutMs);
    }
};

class SystemConnectorImpl final : public NetworkConnector {
  public:
    ConnectAnswer Connect(const std::string& address, int32_t port, int32_t timeoutMs) override {
        sockaddr_in sa{};
        if (!SockaddrOf(address, port, sa)) return {ConnectOutcome::Failed, "Invalid address or port"};
        // Non-blocking, so connect returns at once with EINPROGRESS and the poll below, not the
        // system's own connect timeout, bounds the wait.
        Fd s(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (s.fd < 0) return ConnectErrno(errno);
        if (::connect(s.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return ConnectErrno(0);
        if (errno != EINPROGRESS) return ConnectErrno(errno);
        pollfd p{s.fd, POLLOUT, 0};
        int rc;
        do {
            rc = ::poll(&p, 1, timeoutMs);
        } while (rc < 0 && errno == EINTR);
        if (rc == 0)
            return {ConnectOutcome::TimedOut, "No answer within " + std::to_string(timeoutMs) + " ms"};
        if (rc < 0) return ConnectErrno(errno);
        // A writable socket only means that the attempt is over. SO_ERROR tells how it ended: 0
        // for connected, or an error such as ECONNREFUSED.
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return ConnectErrno(errno);
        return ConnectErrno(err);
    }
};

// ---------------------------------------------------------------- NetBIOS node status

constexpr size_t kEncodedName = 32;

// The node-status question for the name "*": header, encoded name, NBSTAT, IN.
std::string NodeStatusQuery(uint16_t id) {
    std::string q;
    q += static_cast<char>(id >> 8);
    q += static_cast<char>(id & 0xff);
    // The explicit length is needed because the text holds zero bytes; built from the pointer
    // alone, the string would end at the first one.
    q += std::string("\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
    q += static_cast<char>(kEncodedName);
    unsigned char name[16] = {'*'};
    // Each of the 16 bytes becomes two letters, one per half, counted from 'A': '*' is 0x2A and
    // gives "CK", and each of the 15 zero bytes gives "AA". That makes the 32 characters announced
    // by the length byte before them.
    for (unsigned char c : name) {
        q += static_cast<char>('A' + (c >> 4));
        q += static_cast<char>('A' + (c & 0x0f));
    }
    q += std::string("\x00\x00\x21\x00\x01", 5);
    return q;
}

// The machine's own (unique, suffix 0) name of a node-status answer; "" when it holds none.
std::string ParseNodeStatus(const unsigned char* d, size_t n, uint16_t id) {
    // Needs a full 12-byte header, the id of our own question and the response bit; the next line
    // asks for at least one answer record.
    if (n < 12 || ((d[0] << 8) | d[1]) != id || !(d[2] & 0x80)) return {};
    if (((d[6] << 8) | d[7]) < 1) return {};
    size_t i = 12;
    // The answer's name: labels, or a pointer.
    while (i < n && d[i] != 0) {
        // A pointer is two bytes and ends the name. This step skips the first, and the increment
        // after the loop skips the second, or the closing zero byte when the name was made of
        // labels.
        if ((d[i] & 0xc0) == 0xc0) {
            ++i;
            break;
        }
        i += 1 + d[i];
    }
    ++i;
    // TYPE, CLASS, TTL, RDLENGTH
    if (i + 10 > n || ((d[i] << 8) | d[i + 1]) != 0x21) return {};
    i += 10;
    if (i >= n) return {};
    size_t count = d[i++];
    std::string first;
    // Each entry is 18 bytes: 15 of name padded with blanks, one suffix byte and two of flags. The
    // bound on n stops at a cut-off entry even if count promises more.
    for (size_t k = 0; k < count && i + 18 <= n; ++k, i += 18) {
        unsigned char suffix = d[i + 15];
        bool group = d[i + 16] & 0x80;
        std::string name(reinterpret_cast<const char*>(d + i), 15);
        name.erase(name.find_last_not_of(' ') + 1);
        if (suffix != 0 || name.empty()) continue;
        // A unique name wins at once. A group name with suffix 0 is only remembered, and the first
        // such one is returned if no unique name follows.
        if (!group) return name;
        if (first.empty()) first = name;
    }
    return first;
}

}  // namespace

std::string QueryNodeStatus(const std::string& address, int32_t port, int32_t timeoutMs) {
    sockaddr_in sa{};
    if (!SockaddrOf(address, port, sa)) return {};
    Fd s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (s.fd < 0) return {};
    // A connected socket takes answers of that peer only (and learns of a closed port).
    if (::connect(s.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return {};
    // Ids start at a random value and go up by one per query, wrapping after 65535; being atomic,
    // the counter gives queries on parallel threads different ids.
    static std::atomic<uint16_t> next{static_cast<uint16_t>(std::random_device{}())};
    uint16_t id = next++;
    std::string q = NodeStatusQuery(id);
    if (::send(s.fd, q.data(), q.size(), 0) != static_cast<ssize_t>(q.size())) return {};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The time left is worked out anew each round, so signals and unusable datagrams cannot
        // stretch the wait beyond timeoutMs.
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return {};
        pollfd p{s.fd, POLLIN, 0};
        int rc = ::poll(&p, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) return {};
        unsigned char buf[1500];
        ssize_t got = ::recv(s.fd, buf, sizeof buf, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {};  // the port is closed
        }
        std::string name = ParseNodeStatus(buf, static_cast<size_t>(got), id);
        // An empty name means a datagram that was not a usable answer to this id, so the loop goes
        // on listening until the deadline.
        if (!name.empty()) return name;
    }
}

std::shared_ptr<NetworkResolver> SystemResolver() {
    // The holder is never destroyed, so a detached worker can still use the resolver while the
    // process exits.
    static auto* r = new std::shared_ptr<NetworkResolver>(std::make_shared<SystemResolverImpl>());
    return *r;
}

std::shared_ptr<NetworkConnector> SystemConnector() {
    static auto* c = new std::shared_ptr<NetworkConnector>(std::make_shared<SystemConnectorImpl>());
    return *c;
}

// A null pointer brings the system resolver back, since Resolver() falls back to it. Callers that
// already fetched the former one keep it alive through their own shared_ptr.
void SetNetworkResolver(std::shared_ptr<NetworkResolver> resolver) {
    std::lock_guard<std::mutex> lock(G().m);
    G().resolver = std::move(resolver);
}

void SetNetworkConnector(std::shared_ptr<NetworkConnector> connector) {
    std::lock_guard<std::mutex> lock(G().m);
    G().connector = std::move(connector);
}

void SetNetworkLimits(const NetworkLimits& limits) {
    std::lock_guard<std::mutex> lock(G().m);
    G().limits = limits;
}

NetworkLimits GetNetworkLimits() {
    std::lock_guard<std::mutex> lock(G().m);
    return G().limits;
}

void SetNetworkWaitHook(NetworkWaitHook hook) {
    std::lock_guard<std::mutex> lock(G().m);
    G().hook = std::move(hook);
}

// Ends the waits now in progress, at their next check. A wait made later starts from the new
// count, so there is no flag to reset. Workers are not stopped.
void CancelNetworkCalls() { ++G().cancelGeneration; }

uint64_t NetworkCancelCount() { return G().cancelGeneration.load(); }

int NetworkWaitsInProgress() {
    std::lock_guard<std::mutex> lock(G().m);
    return G().waits;
}

namespace detail::net {

bool RunDetached(std::function<void()> fn) {
    try {
        // An exception leaving fn on the new thread would end the process, so fn must catch its
        // own, as the job wrapper in OffThread does.
        std::thread(std::move(fn)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// The generation is read before the hook runs, so a cancel made from within Begin already ends
// this wait. The hook is copied under the lock but called outside it, which lets it use the
// functions above without a deadlock.
Wait::Wait() : generation_(G().cancelGeneration.load()), start_(std::chrono::steady_clock::now()) {
    {
        std::lock_guard<std::mutex> lock(G().m);
        hook_ = G().hook;
        ++G().waits;
    }
    if (hook_) {
        try {
            hook_(NetworkWaitStep::Begin);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the count
            // must be taken back here.
            std::lock_guard<std::mutex> lock(G().m);
            --G().waits;
            throw;
        }
    }
}

Wait::~Wait() {
    {
        std::lock_guard<std::mutex> lock(G().m);
        --G().waits;
    }
    if (hook_) {
        try {
            hook_(NetworkWaitStep::End);
        } catch (...) {
            // Nothing may leave a destructor; the hook's own failure is its own.
        }
    }
}

bool Wait::Cancelled() const { return G().cancelGeneration.load() != generation_; }

int64_t Wait::ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

// Tests both conditions again after the hook, which may itself take long or cancel the calls. An
// exception from the hook passes through to the caller of For.
bool Wait::Turn(std::chrono::steady_clock::time_point deadline) {
    if (Cancelled() || std::chrono::steady_clock::now() >= deadline) return false;
    if (hook_) hook_(NetworkWaitStep::Turn);
    return !Cancelled() && std::chrono::steady_clock::now() < deadline;
}

std::shared_ptr<NetworkResolver> Resolver() {
    std::lock_guard<std::mutex> lock(G().m);
    // Calling SystemResolver with the lock held is fine because it does not take the mutex, which
    // is not recursive.
    return G().resolver ? G().resolver : SystemResolver();
}

std::shared_ptr<NetworkConnector> Connector() {
    std::lock_guard<std::mutex> lock(G().m);
    return G().connector ? G().connector : SystemConnector();
}

NetworkLimits Limits() { return GetNetworkLimits(); }

bool IsIPv4(const std::string& text) {
    in_addr a{};
    return inet_pton(AF_INET, text.c_str(), &a) == 1;  // four decimal parts and nothing else
}

bool PlausibleHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == ':')) return false;
    return true;
}

std::string NetworkOf(const std::string& text) {
    std::string head = text.substr(0, text.find_first_of("/ "));
    int parts[3] = {0, 0, 0};
    size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        size_t end = pos;
        while (end < head.size() && std::isdigit(static_cast<unsigned char>(head[end]))) ++end;
        // At most three digits per part also keeps std::stoi from overflowing.
        if (end == pos || end - pos > 3) return {};
        parts[k] = std::stoi(head.substr(pos, end - pos));
        if (parts[k] > 255) return {};
        pos = end;
        if (k < 2) {
            if (pos >= head.size() || head[pos] != '.') return {};
            ++pos;
        }
    }
    // After three parts: the end, or ".d" with a fourth part of 0 to 255.
    if (pos < head.size()) {
        if (head[pos] != '.') return {};
        std::string last = head.substr(pos + 1);
        if (last.empty() || last.size() > 3 || last.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(last) > 255)
            return {};
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + ".0";
}

}  // namespace detail::net
}  // namespace vrdeng50
