// The program's command line: what the parser makes of the arguments, and what
// the program itself prints and how it ends when it starts no console.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "core/Version.h"
#include "support/TempDir.h"

// Checks the command line at two levels. Read calls the parser inside the test process, where the
// chosen action, its message and the remaining switches can be compared directly. RunConsole
// starts the built executable with a controlled environment and captures its exit code and
// streams, which shows what reaches the shell. The last two tests use that route to check exit
// codes, an untouched home folder and a failing standard output.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Action = program::CommandLine::Action;

// The vector is taken by value, so putting the program name in front as argv[0] leaves the
// caller's list alone.
program::CommandLine Read(std::vector<const char*> args) {
    args.insert(args.begin(), "vrdgui50");
    return program::ReadCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OptionsAndSwitches) {
    // store and commandLine are compared only for Action::Start; in other rows they are just left
    // empty.
    struct Case {
        std::vector<const char*> args;
        Action action;
        std::string store, commandLine;
    };
    // In the second row --store and its value are taken out and the rest is joined with one space,
    // case kept: "/DEMO /traceon". Help and version win over other arguments wherever they stand
    // in these rows.
    const Case cases[] = {
        {{}, Action::Start, "", ""},
        {{"/DEMO", "--store", "/home/h/s.db", "/traceon"}, Action::Start, "/home/h/s.db", "/DEMO /traceon"},
        {{"--store=/x/y.db"}, Action::Start, "/x/y.db", ""},
        {{"-store", "/x/y.db", "?"}, Action::Start, "/x/y.db", "?"},
        // Qt's own options stay for the application object, with their values.
        {{"-platform", "offscreen", "-style", "Fusion", "-reverse", "/DEMO"}, Action::Start, "", "/DEMO"},
        {{"--store"}, Action::Error, "", ""},
        {{"--store="}, Action::Error, "", ""},
        {{"--stroe", "x.db"}, Action::Error, "", ""},
        {{"/DEMO", "--help"}, Action::Help, "", ""},
        {{"-h"}, Action::Help, "", ""},
        {{"--help-all"}, Action::Help, "", ""},
        {{"--version", "--store", "x.db"}, Action::Version, "", ""},
        // The settings command, read as frame::ParseServerSettingRequest reads it.
        {{"--server-setting", "ClassicMode=True"}, Action::ServerSettings, "", ""},
        {{"--store", "x.db", "--server-settings"}, Action::ServerSettings, "", ""},
        {{"--server-setting"}, Action::Error, "", ""},
    };
    for (const Case& c : cases) {
        std::string given;
        for (const char* a : c.args) given += std::string(a) + ' ';
        SCOPED_TRACE(given);
        const program::CommandLine line = Read(c.args);
        // The checks below depend on the action, so a wrong one ends the test here.
        ASSERT_EQ(line.action, c.action) << line.text;
        if (c.action == Action::Error) EXPECT_FALSE(line.text.empty());
        if (c.action == Action::ServerSettings) {
            // A settings request must come without an error of its own; the same option lacking
            // its value is Action::Error instead.
            EXPECT_TRUE(line.settings.requested);
            EXPECT_EQ(line.settings.error, "");
        }
        if (c.action != Action::Start) continue;
        EXPECT_EQ(line.start.storePath, c.store);
        // A store path is no switch: "/home" must not count as "/H".
        EXPECT_EQ(line.start.commandLine, c.commandLine);
    }
    EXPECT_EQ(Read({"--bogus"}).text, "Unknown option 'bogus'.");
    EXPECT_EQ(Read({"--store="}).text, "--store needs the path of a store file");
    EXPECT_EQ(Read({"-v"}).text, std::string("vrdgui50 ") + kConsoleVersion + "\n");
}

TEST(CommandLine, TheHelpNamesEveryOptionAndSwitch) {
    const std::string help = Read({"--help"}).text;
    // rfind with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(help.rfind("Usage: vrdgui50 [options] [/H] [/TRACEON] [/TRACEOFF] [/DEMO] [/DETECTOS]\n", 0),
              0u)
        << help;
    for (const char* word :
         {"--store <PATH>", "$VORLANE_STORE", "server.db", "--version", "/H", "?", "/TRACEON", "/TRACEOFF",
          "/DEMO", "/DETECTOS", "--server-setting <NAME=VALUE>", "--server-settings"})
        EXPECT_NE(help.find(word), std::string::npos) << word << " in\n" << help;
    // Qt's own options are accepted, but plain help leaves them out and only --help-all lists
    // them.
    EXPECT_EQ(help.find("--platform"), std::string::npos) << help;
    EXPECT_NE(Read({"--help-all"}).text.find("--platform <name[:options]>"), std::string::npos);
}

// The program run as a person runs it, with folders and an environment of the
// test's own: no display unless given.
struct Outcome {
    // Stays -1 if the program could not be started, which no case expects.
    int exitCode = -1;
    std::string out, err;
};

// With an empty stdoutPath the output goes to a temporary file and is read back into out;
// otherwise it goes to the given path and out stays empty. Files are used instead of pipes, so a
// child that prints a lot cannot block while the test waits for it.
Outcome RunConsole(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& stdoutPath) {
    std::vector<std::string> argStore{VRDGUI50_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argStore is complete, because growing the vector could move the
    // strings. The list must end with a null pointer, as must envp.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view v(*e);
        // What names a display or the user's folders comes only from the test.
        if (v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("QT_QPA_") ||
            v.starts_with("XDG_") || v.starts_with("VORLANE_") || v.starts_with("HOME="))
            continue;
        envStore.emplace_back(v);
    }
    // Added after the filter, so a case can still pass QT_QPA_PLATFORM or HOME itself.
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    support::TempDir io("vrdgui50-run");
    const std::string outPath = stdoutPath.empty() ? (io / "out").string() : stdoutPath;
    const std::string errPath = (io / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its input meets end of file at once instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the message below uses rc, not errno.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome run;
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
        return run;
    }
    int status = 0;
    // A signal to the test process can interrupt the wait; only that case is retried.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal is reported the way shells do, 128 plus the number: signal 11
    // gives 139, clear of the expected 0, 1 and 2.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutPath.empty()) run.out = support::TempDir::Read(outPath);
    run.err = support::TempDir::Read(errPath);
    return run;
}

// Directories are listed too, so even an empty folder left behind counts.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(root)) files.push_back(e.path().string());
    return files;
}

TEST(CommandLine, TheProgramAnswersWithoutADisplayAndMakesNoFile) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int exitCode;
        std::string out;  // the start of standard output
        std::string err;  // a part of standard error ("": none at all)
    };
    const std::string version = std::string("vrdgui50 ") + kConsoleVersion + "\n";
    // The exit codes tell three outcomes apart: 0 for an answer given, 2 for arguments that cannot
    // be used, 1 for a console that could not start.
    const Case cases[] = {
        {{"--help"}, {}, 0, "Usage: vrdgui50 [options]", ""},
        {{"--version"}, {}, 0, version, ""},
        // With a display the console would start: --version still only answers.
        {{"--version", "/DEMO"}, {"QT_QPA_PLATFORM=offscreen"}, 0, version, ""},
        {{"--bogus"}, {"QT_QPA_PLATFORM=offscreen"}, 2, "", "Unknown option 'bogus'."},
        {{"--store"}, {}, 2, "", "Missing value after '--store'."},
        {{}, {}, 1, "", "there is no display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args.front());
        // A fresh home for each case, so a file found below belongs to that case alone.
        support::TempDir home("vrdgui50-home");
        std::vector<std::string> env = c.env;
        env.push_back("HOME=" + home.path());
        const Outcome run = RunConsole(c.args, env, "");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // An empty expected start matches any output, so the rows with an error put no demand on
        // standard output.
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        // Here empty is the strict case: nothing at all may be written to standard error.
        if (c.err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(FilesUnder(home.path()), std::vector<std::string>{});
    }
}

TEST(CommandLine, AHelpThatCannotBeWrittenFails) {
    // On Linux /dev/full opens normally but refuses writes as if the disk were full, so the
    // program has to notice the failed write and say so on standard error.
    const Outcome run = RunConsole({"--help"}, {}, "/dev/full");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

}  // namespace
