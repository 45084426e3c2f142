/*
 * Runs the benchmarks and, on request, single tasks in a new process of the same program.
 * RunInChild starts the program again with "--child", a task name and arguments; there
 * RunChildIfAsked looks the name up and prints the answer, which the parent reads from a pipe. A
 * main function therefore has to register its tasks first, then call RunChildIfAsked, and go on to
 * RunBenchmarks only when that returns false. Quick decides once per process and steers sizes,
 * counts and the fault checks.
 */
#include "Bench.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Handed to posix_spawn, so a child sees the same VORLANE_BENCH_QUICK as its parent.
extern char** environ;

namespace bench {

bool Quick() {
    static const bool quick = [] {
        const char* v = std::getenv("VORLANE_BENCH_QUICK");
        return v && *v && std::string(v) != "0";
    }();
    return quick;
}

int Size(int full) {
    if (!Quick() || full <= kQuickLargest) return full;
    // An int has at most ten digits, so the result never exceeds 100, which is kQuickLargest.
    return 10 * static_cast<int>(std::to_string(full).size());
}

std::string RunFault(const benchmark::BenchmarkReporter::Run& run, bool quick) {
    const std::string name = run.benchmark_name();
    if (run.error_occurred) return name + ": " + run.error_message;
    // Aggregates such as a mean are not checked for count or size; a reported error counts in
    // either mode.
    if (!quick || run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration) return {};
    if (run.iterations != 1 || run.repetitions > 1)
        return name +
               " ran more than once in the quick run: give its count through bench::Iterations or "
               "bench::Seconds";
    // The arguments, as "1000/4" or "size:1000/4".
    std::string args = run.run_name.args;
    // For "size:1000/4" the pieces are "1000" and "4", and the first is a fault. A piece without a
    // colon stays whole, because npos + 1 is 0.
    for (size_t start = 0; start < args.size();) {
        size_t end = std::min(args.find('/', start), args.size());
        std::string piece = args.substr(start, end - start);
        piece = piece.substr(piece.find(':') + 1);
        if (!piece.empty() && piece.find_first_not_of("0123456789") == std::string::npos &&
            (piece.size() > 9 || std::stoll(piece) > kQuickLargest))
            return name + " ran at the size " + piece +
                   " in the quick run: give its sizes through bench::Size or bench::Sizes";
        start = end + 1;
    }
    return {};
}

namespace {

// Shows the runs as the command line asks, and keeps the faults they show.
class CheckingReporter : public benchmark::BenchmarkReporter {
  public:
    explicit CheckingReporter(benchmark::BenchmarkReporter& shown) : shown_(shown) {}
    bool ReportContext(const Context& context) override { return shown_.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& run : runs)
            if (auto fault = RunFault(run, Quick()); !fault.empty()) faults_.push_back(fault);
        shown_.ReportRuns(runs);
    }
    void Finalize() override { shown_.Finalize(); }
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    benchmark::BenchmarkReporter& shown_;
    std::vector<std::string> faults_;
};

}  // namespace

int RunBenchmarks(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    // A benchmark with no count of its own runs once (a flag given after it still holds).
    std::string once = "--benchmark_min_time=0";
    // The vector holds a pointer into once, which has to outlive the Initialize call.
    if (Quick()) args.insert(args.begin() + 1, once.data());
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    // Created after Initialize, so that the output format asked for on the command line is known.
    CheckingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto& fault : reporter.faults()) std::fprintf(stderr, "%s\n", fault.c_str());
    return reporter.faults().empty() ? 0 : 1;
}

TempFolder::TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vorlane-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {
// A static inside a function is made on first use, so tasks can be registered during static
// initialisation in whatever order the files come.
std::map<std::string, ChildTask>& Tasks() {
    static std::map<std::string, ChildTask> tasks;
    return tasks;
}
}  // namespace

void RegisterChildTask(const std::string& name, ChildTask task) { Tasks()[name] = std::move(task); }

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakMegabytes() {
    std::ifstream f("/proc/self/status");
    std::string line;
    // The kernel gives the value in kB, and stod skips the blanks before it and stops at the unit:
    // 204800 kB gives 200. Without such a line the answer is 0.
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double RunInChild(const std::string& name, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all = {"/proc/self/exe", "--child", name};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept its write end open, the read loop would never see the end of the
    // output.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("posix_spawn");
    }
    std::string text;
    char buf[256];
    // Reading comes before waitpid, as a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("child task " + name + " failed");
    // stod takes the number at the start of the text, so a task must not print to standard output
    // before its answer.
    return std::stod(text);
}

// True means the program was started as a child and should end with exitCode, which is 2 for an
// unknown task. On false exitCode is left untouched.
bool RunChildIfAsked(int argc, char** argv, int& exitCode) {
    if (argc < 3 || std::string(argv[1]) != "--child") return false;
    auto it = Tasks().find(argv[2]);
    if (it == Tasks().end()) {
        exitCode = 2;
        return true;
    }
    std::vector<std::string> args(argv + 3, argv + argc);
    double v = it->second(args);
    // Seventeen significant digits bring a double back unchanged through the text.
    std::printf("%.17g\n", v);
    exitCode = 0;
    return true;
}

}  // namespace bench
