/*
 * Runs console self-tests from the command line, giving each test a process and a temporary
 * directory tree of its own. DriverMain picks the tests, either from the arguments or by asking
 * the console through ListRegistered, and RunCatalogueTests runs them in turn and counts the
 * results. Both kinds of request pass through RunIsolated, which feeds operation lines to the
 * console's standard input, and AnswerLines, which splits the output into answers. Answers are
 * matched to operations by position alone.
 */
#include "Driver.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "Process.h"
#include "selftest/LineProtocol.h"

#ifndef VORLANE_CONSOLE_PATH
// The build may define this path; DriverMain takes it as the default host, which --host replaces.
#define VORLANE_CONSOLE_PATH ""
#endif

namespace selftest {

namespace {

std::vector<std::string> AnswerLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    // Splitting comes before unescaping, so a line end carried inside an answer cannot break it in
    // two. An empty line stays as an empty answer, which RunCatalogueTest needs, since an empty
    // result means the test passed.
    for (std::string line; std::getline(in, line);) lines.push_back(UnescapeAnswer(line));
    return lines;
}

// One line for the report: the closing line end goes, inner ones show as \r and \n.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string out;
    for (char c : text)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Runs the console on the given operations in a fresh, private environment.
ProcessResult RunIsolated(const DriverOptions& options, const std::string& input) {
    namespace fs = std::filesystem;
    // Must outlive the RunProcess call: its destructor removes the whole tree, including whatever
    // the console wrote there.
    TempDirectory temp;
    fs::path root = temp.path();
    fs::path work = root / "work", home = root / "home";
    for (const auto& dir : {work, home, home / ".config", home / ".local" / "share", home / ".cache",
                            home / ".local" / "state"})
        fs::create_directories(dir);
    ProcessRun run;
    // The child changes to its working directory before it starts the program, so a relative host
    // path has to be made absolute here.
    run.argv = {fs::absolute(options.host).string(), "/AUTOMATION"};
    run.input = input;
    run.workingDirectory = work.string();
    run.timeout = options.timeout;
    // The settings file is named but not created. The XDG variables are set as well as HOME
    // because values inherited from the caller would otherwise lead the console out of the private
    // home.
    run.env = {{"VORLANE_SETTINGS_FILE", (root / "settings").string()},
               {"HOME", home.string()},
               {"XDG_CONFIG_HOME", (home / ".config").string()},
               {"XDG_DATA_HOME", (home / ".local" / "share").string()},
               {"XDG_CACHE_HOME", (home / ".cache").string()},
               {"XDG_STATE_HOME", (home / ".local" / "state").string()}};
    return RunProcess(run);
}

bool ParseNumber(std::string_view text, int& number) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number from 1 to 32767: "12x" leaves characters over, and "0" and
    // "40000" parse but fall outside the range. The output may have been overwritten even when
    // this returns false.
    return ec == std::errc() && end == text.data() + text.size() && number > 0 && number <= 32767;
}

bool ParseSeconds(const std::string& text, std::chrono::milliseconds& timeout) {
    try {
        size_t used = 0;
        double seconds = std::stod(text, &used);
        // Trailing text as in "5s" is refused, and the negated comparison also refuses NaN, which
        // stod accepts. The upper limit is one day.
        if (used != text.size() || !(seconds > 0) || seconds > 86400) return false;
        timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
        // Rounding to the nearest millisecond can give 0, as for 0.0004 seconds, and that is
        // refused too.
        return timeout.count() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

constexpr const char* kUsage =
    "usage: selftest_driver [--host PROGRAM] [--timeout SECONDS] (--list | --registered | N...)\n"
    "  N...          run these catalogue tests, each in a fresh console process\n"
    "  --registered  run every test whose procedure the console registers\n"
    "  --list        print the numbers of those tests, one a line\n"
    "  --timeout     time limit of one test (default 60)\n";

}  // namespace

TestOutcome RunCatalogueTest(const DriverOptions& options, int number) {
    const std::string n = std::to_string(number);
    // The name is asked for first, so it is known even when the test itself then hangs or crashes.
    ProcessResult run = RunIsolated(options, "GetTest" + n + "Name\nTest" + n + "\n");
    std::vector<std::string> answers = AnswerLines(run.output);

    TestOutcome outcome;
    outcome.number = number;
    std::string name = answers.empty() ? "?" : answers[0];
    std::string reason;
    // The order of these branches matters. A refused name request comes first, since its text is
    // the real reason. Fewer than two answers means the console ended or was stopped during the
    // test, so the report tells how. A non-empty result is the test's own failure text and
    // outranks a bad exit. An empty result still counts as a failure if the process ended badly
    // afterwards.
    if (name.starts_with(kServerErrorPrefix)) {
        reason = name;
        name = "?";
    } else if (answers.size() < 2) {
        reason = "the console gave no result (" + run.Describe(options.timeout) + ")";
    } else if (!answers[1].empty()) {
        reason = OneLine(answers[1]);
    } else if (!run.Succeeded()) {
        reason = "the test passed, then the console ended with " + run.Describe(options.timeout);
    } else {
        outcome.passed = true;
    }
    outcome.line = "selftest." + n + (outcome.passed ? " PASS " + name : " FAIL " + name + ": " + reason);
    return outcome;
}

std::vector<int> ListRegistered(const DriverOptions& options) {
    ProcessResult run = RunIsolated(options, "ListRegistered\n");
    std::vector<std::string> answers = AnswerLines(run.output);
    // An empty answer line is a valid list with no tests; no line at all, or a bad end of the
    // process, is an error.
    if (answers.empty() || !run.Succeeded())
        throw std::runtime_error("the console did not list its tests (" + run.Describe(options.timeout) +
                                 ")");
    std::vector<int> numbers;
    std::istringstream in(answers[0]);
    for (std::string word; in >> word;) {
        int number;
        if (!ParseNumber(word, number))
            throw std::runtime_error("unexpected list from the console: " + answers[0]);
        numbers.push_back(number);
    }
    return numbers;
}

int RunCatalogueTests(const DriverOptions& options, const std::vector<int>& numbers, std::ostream& out) {
    int passed = 0, failed = 0;
    for (int number : numbers) {
        TestOutcome outcome = RunCatalogueTest(options, number);
        (outcome.passed ? passed : failed)++;
        // Flushed after each test, so progress shows while later tests are still running.
        out << outcome.line << std::endl;
    }
    out << passed << " passed, " << failed << " failed" << std::endl;
    return failed;
}

// Returns 0 when the tests passed or were listed, 1 when a test failed or an exception stopped the
// run, and 2 for a bad command line.
int DriverMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    DriverOptions options;
    options.host = VORLANE_CONSOLE_PATH;
    bool list = false, registered = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        int number;
        if (arg == "--host" && i + 1 < argc) {
            options.host = argv[++i];
        } else if (arg == "--timeout" && i + 1 < argc && ParseSeconds(argv[i + 1], options.timeout)) {
            ++i;
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--registered") {
            registered = true;
        } else if (ParseNumber(arg, number)) {
            numbers.push_back(number);
        } else {
            err << "selftest_driver: unexpected argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    // Exactly one of the three ways to choose tests must be used: "--list 3" adds up to 2 and no
    // arguments to 0, and both are refused.
    if (options.host.empty() || (list + registered + !numbers.empty()) != 1) {
        err << kUsage;
        return 2;
    }
    try {
        if (list || registered) {
            std::vector<int> found = ListRegistered(options);
            if (list) {
                for (int n : found) out << n << '\n';
                out.flush();
                return 0;
            }
            numbers = found;
        }
        return RunCatalogueTests(options, numbers, out) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        err << "selftest_driver: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace selftest
