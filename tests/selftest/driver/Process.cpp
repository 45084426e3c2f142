/*
 * Starts a child with fork and execve, exchanges its input and output over pipes and collects how
 * it ended, under one deadline. A third pipe tells the parent whether the program started: a
 * failing child writes its errno there, while a successful execve closes it. RunProcess then feeds
 * the input and reads the output in one poll loop, and finally waits for the child or kills it.
 * TempDirectory separately provides a directory that lives as long as its object.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace selftest {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped to 0 once the deadline has passed, because poll takes a negative timeout as waiting
    // without limit.
    return left < 0 ? 0 : static_cast<int>(left);
}

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Inherited entries named in the changes are dropped first, so a new value does not appear
        // next to the old one, and a change without a value amounts to removal.
        if (!changes.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) env.push_back(name + "=" + *value);
    return env;
}

// The pointers refer into the given strings, which must stay alive and unchanged until execve. The
// closing null is the end mark execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        // Close-on-exec keeps these descriptors out of the started program. The copies that dup2
        // makes do not inherit the flag, so standard input and output survive.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (read >= 0) ::close(read);
        // Resetting to -1 makes a second close do nothing, so the destructor can follow an
        // explicit close.
        read = -1;
    }
    void CloseWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

}  // namespace

std::string ProcessResult::Describe(std::chrono::milliseconds timeout) const {
    if (!started) return "could not be started";
    if (timedOut) {
        // Whole seconds are shown as such: 60000 gives "60 s", but 500 gives "500 ms" and 1500
        // gives "1500 ms".
        auto ms = timeout.count();
        return "no answer within " +
               (ms % 1000 ? std::to_string(ms) + " ms" : std::to_string(ms / 1000) + " s");
    }
    if (signal) return "signal " + std::to_string(signal);
    return "exit status " + std::to_string(exitStatus);
}

ProcessResult RunProcess(const ProcessRun& run) {
    ProcessResult result;
    if (run.argv.empty()) return result;
    // A child that goes before reading its input must not end this process.
    ::signal(SIGPIPE, SIG_IGN);

    // Argument and environment arrays are built before the fork, since the child may not allocate
    // memory.
    std::vector<std::string> argvStrings = run.argv;
    std::vector<std::string> envStrings = MergedEnvironment(run.env);
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<char*> envp = Pointers(envStrings);
    Pipe in, out, failure;

    pid_t pid = ::fork();
    if (pid < 0) return result;
    if (pid == 0) {
        // Child: only async-signal-safe calls from here on.
        ::signal(SIGPIPE, SIG_DFL);
        if (::dup2(in.read, STDIN_FILENO) < 0 || ::dup2(out.write, STDOUT_FILENO) < 0) ::_exit(127);
        int error = 0;
        if (!run.workingDirectory.empty() && ::chdir(run.workingDirectory.c_str()) != 0) {
            error = errno;
        } else {
            ::execve(argv[0], argv.data(), envp.data());
            error = errno;
        }
        // Reached only when chdir or execve failed; the errno travels to the parent, which then
        // reports the program as not started.
        [[maybe_unused]] auto n = ::write(failure.write, &error, sizeof error);
        ::_exit(127);
    }

    // The parent must drop its copies of the child's ends. With them open, neither the output nor
    // the failure pipe would reach end of file, and writing to a child that has gone would not
    // fail.
    in.CloseRead();
    out.CloseWrite();
    failure.CloseWrite();
    int childError = 0;
    ssize_t got;
    do got = ::read(failure.read, &childError, sizeof childError);
    while (got < 0 && errno == EINTR);
    // A complete int means the start failed; end of file means execve succeeded and closed the
    // pipe.
    result.started = got != static_cast<ssize_t>(sizeof childError);

    const auto deadline = Clock::now() + run.timeout;
    size_t written = 0;
    if (run.input.empty()) in.CloseWrite();
    bool outputOpen = true;
    // Input and output are served together, as a child that fills its output pipe before reading
    // its input would otherwise stall.
    while (outputOpen && MillisecondsLeft(deadline) > 0) {
        pollfd fds[2] = {{out.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
        int count = in.write >= 0 ? 2 : 1;
        int ready = ::poll(fds, count, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if (count == 2 && fds[1].revents) {
            ssize_t w = ::write(in.write, run.input.data() + written, run.input.size() - written);
            if (w > 0) written += static_cast<size_t>(w);
            // A write error, such as EPIPE from a child that has gone, ends the input but not the
            // reading of output. Closing also gives the child its end of input.
            if (w < 0 || written == run.input.size()) in.CloseWrite();
        }
        if (fds[0].revents) {
            char buffer[4096];
            ssize_t r = ::read(out.read, buffer, sizeof buffer);
            if (r > 0)
                result.output.append(buffer, static_cast<size_t>(r));
            else if (r == 0 || errno != EINTR)
                outputOpen = false;
        }
    }
    in.CloseWrite();

    int status = 0;
    pid_t done = 0;
    // The output has closed: the child is ending; give it until the deadline.
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && MillisecondsLeft(deadline) > 0)
        ::poll(nullptr, 0, 5);
    // Still running at the deadline: the child is killed and then reaped, so no zombie remains.
    // The signal field then holds the kill, but Describe looks at timedOut first.
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        result.timedOut = true;
    } else if (done < 0) {
        return result;
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

TempDirectory::TempDirectory() {
    // An empty TMPDIR counts as unset. mkdtemp replaces the X characters in place, so the pattern
    // is the real path afterwards.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vorlane-selftest-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a directory like " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace selftest
