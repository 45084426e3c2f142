/*
 * Runs programs with posix_spawnp from argument vectors. Start leaves the child to a detached
 * thread that reaps it, while Capture reads its output through a pipe until end of file or a
 * deadline, then collects the exit status itself. Callers reach the current runner through a
 * mutex-guarded slot, which can be swapped for one that only records calls.
 */
#include "os/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace os {

namespace {

constexpr size_t kMaxCapture = 64 * 1024;

// The pointers borrow the strings' own storage, so argv must stay alive and unchanged until the
// spawn returns. The closing null marks the end of the list.
std::vector<char*> Argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    out.reserve(argv.size() + 1);
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Children start with default signal handling, an empty signal mask and their own
// process group, so the console's terminal signals do not reach them.
struct SpawnAttr {
    posix_spawnattr_t attr;
    SpawnAttr() {
        posix_spawnattr_init(&attr);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        // Ignored signals stay ignored across an exec, so these are reset explicitly for the
        // child.
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setpgroup(&attr, 0);
        // Each attribute set above takes effect only when its flag is given here.
        posix_spawnattr_setflags(&attr,
                                 POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

struct FileActions {
    posix_spawn_file_actions_t fa;
    FileActions() { posix_spawn_file_actions_init(&fa); }
    ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
};

int WaitFor(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; any other error gives -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

}  // namespace

int PosixProcessRunner::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return ENOENT;
    auto args = Argv(argv);
    SpawnAttr attr;
    FileActions fa;
    posix_spawn_file_actions_addopen(&fa.fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The spawn call returns its error number directly instead of setting errno, so rc can be
    // passed on as it is.
    int rc = posix_spawnp(&pid, args[0], &fa.fa, &attr.attr, args.data(), environ);
    if (rc != 0) return rc;
    // Without a wait the ended child would remain a zombie. The pid is copied because the thread
    // outlives this call.
    std::thread([pid] { WaitFor(pid); }).detach();
    return 0;
}

std::optional<std::string> PosixProcessRunner::Capture(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    int fds[2];
    // Close-on-exec keeps programs spawned meanwhile from inheriting the write end and holding off
    // end of file. The dup2 below gives the child a descriptor 1 without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    auto args = Argv(argv);
    SpawnAttr attr;
    FileActions fa;
    posix_spawn_file_actions_addopen(&fa.fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa.fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa.fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Our own write end must be closed after the spawn, since read reports end of file only once
    // no writer is left.
    int rc = posix_spawnp(&pid, args[0], &fa.fa, &attr.attr, args.data(), environ);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    bool timedOut = false;
    // One deadline covers the whole reading, so a program that keeps printing small pieces cannot
    // extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int n = ::poll(&p, 1, static_cast<int>(left.count()));
        // Going round again recomputes the time left, so interruptions do not lengthen the wait.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            timedOut = n == 0;
            break;
        }
        char buf[4096];
        ssize_t r = ::read(fds[0], buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        // Reading goes on past the limit with the data dropped, so the child does not block on a
        // full pipe. The last piece may overshoot: 65,000 bytes plus 4,096 gives 69,096, cut to
        // 65,536 below.
        if (out.size() < kMaxCapture) out.append(buf, static_cast<size_t>(r));
    }
    ::close(fds[0]);
    // The kill has to precede WaitFor, which has no time limit of its own.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = WaitFor(pid);
    // The exit code is meaningful only after a normal exit, so WIFEXITED is tested first; death by
    // a signal gives no answer.
    if (timedOut || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    if (out.size() > kMaxCapture) out.resize(kMaxCapture);
    return out;
}

int RecordingProcessRunner::Start(const std::vector<std::string>& argv) {
    started.push_back(argv);
    return startResult;
}

std::optional<std::string> RecordingProcessRunner::Capture(const std::vector<std::string>& argv) {
    captured.push_back(argv);
    return answer ? answer(argv) : std::nullopt;
}

namespace {
std::mutex& RunnerMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<ProcessRunner>& RunnerSlot() {
    static std::shared_ptr<ProcessRunner> r = std::make_shared<PosixProcessRunner>();
    return r;
}
}  // namespace

ProcessRunner& Processes() {
    std::lock_guard lock(RunnerMutex());
    return *RunnerSlot();
}

void SetProcesses(std::shared_ptr<ProcessRunner> runner) {
    std::lock_guard lock(RunnerMutex());
    RunnerSlot() = runner ? std::move(runner) : std::make_shared<PosixProcessRunner>();
}

bool ProgramExists(const std::string& argv0) {
    if (argv0.empty()) return false;
    // A name with a slash is taken as a path and not searched for.
    if (argv0.find('/') != std::string::npos) return ::access(argv0.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string p = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty last entry be tried: for "/bin:" the second round starts at 5, the
    // length, and looks in the current directory; the next start, 6, ends the loop.
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string dir = end > start ? p.substr(start, end - start) : ".";
        if (::access((dir + "/" + argv0).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace os
