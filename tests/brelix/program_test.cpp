// Runs the built programs and checks what they write and how they end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "brelix/Brelix.h"
#include "brelix/LinuxAccountLookup.h"
#include "support/TempDir.h"

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the program could not be started or was ended by a signal. A real
// exit status lies between 0 and 255, so -1 cannot be mistaken for one.
struct Result {
    std::string output;
    int exitCode = -1;
};

// Runs program with args and the given extra environment; the BRELIX_ variables of this process are
// not passed on. Standard output is captured, or goes to the file stdoutPath names; standard error is
// left alone.
Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& extraEnv, const char* stdoutPath = nullptr) {
    std::vector<std::string> env;
    // The prefix is seven characters long. Dropping these variables keeps the settings of the
    // shell that runs the tests from changing the accounts or the local domain the program sees.
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "BRELIX_", 7) != 0) env.emplace_back(*e);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // The pointers lead into the strings of env, so env must not grow or change from here until
    // the spawn. The same holds for argStore and argv below. Both pointer arrays must end in a
    // null pointer.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // The program's own path comes first, because argv[0] is by convention the program name and
    // the real arguments start at index 1.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps the child from inheriting the two pipe ends themselves. The copy that
    // dup2 places on standard output does not carry the flag, so that one survives into the
    // program.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a path the child never writes to the pipe, so the captured output stays empty. The file
    // is opened without O_CREAT and must already exist, as /dev/full does.
    if (stdoutPath)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath, O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end before reading. While it stayed open, read would
    // never report end of file and the loop below would hang.
    close(fds[1]);
    Result result;
    // posix_spawn returns the error number instead of setting errno, so rc is what gets turned
    // into text.
    if (rc != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
        return result;
    }
    char buffer[4096];
    // The pipe is drained before waitpid. In the opposite order, a program that writes more than
    // the pipe holds would block while this process waits for it to end.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // Reached at end of file or on a real read error; a read interrupted by a signal is
            // tried again.
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Keeps a missing file (nullopt) apart from an empty one (""). The cases rely on the difference: a
// failed translation leaves an empty file, while an invalid SID creates none.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fake program's accounts.
constexpr char kAccounts[] =
    "S-1-5-18\tSYSTEM\n"
    "S-1-5-0-18\tEmptyPiece\n"
    "S-1-5-1-2-3-4-5-6-7-8\tEight\n"
    "S-1-4294967295-7\tWideAuthority\n"
    "S-1-5-21-1-2-3-1001\tdoe & co\n"
    "S-1-5-21-1-2-3-1002\t\n"
    "S-1-5-21-1-2-3-1003\t100% <me>|^\"x\"\n";

// These messages go to standard output and end in a bare line feed, whereas lines written to the
// output file end in carriage return and line feed.
constexpr char kUsageLine[] = "Usage: brelix [-b] <sid> [output-filename]\n";
constexpr char kNotTranslated[] = "The SID did not translate to anything!\n";
constexpr char kEmptyName[] = "The SID translation resulted in an empty string!\n";

// One run of a program with all it should leave behind. The exit codes in the tables are 0 for
// success, 1 for wrong usage or an invalid SID, 3 for a SID without a name, 4 for an empty name
// and 5 for a failed write.
struct ProgramCase {
    const char* name;
    bool fake;  // the program with the fake accounts above, else the shipped one
    // "{out}" stands for an output file in a fresh folder, "{bad}" for one that cannot be opened,
    // "{full}" for one that takes no byte (/dev/full).
    std::vector<std::string> args;
    // Standard output only, since RunProgram does not capture standard error.
    std::string output;
    int exitCode;
    std::optional<std::string> file;  // what "{out}" holds afterwards; nothing: it does not exist
    // The default lets a row leave this out, in which case the test creates no file beforehand.
    std::optional<std::string> before = std::nullopt;  // what "{out}" holds beforehand
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

std::string Invalid(const std::string& sid) { return "\"" + sid + "\" is not a valid SID.\n"; }

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {
  protected:
    // GoogleTest makes a new fixture for each case, so every case has its own folder and accounts
    // file, and no output file carries over from one case to the next.
    void SetUp() override { support::TempDir::Write(dir_ / "accounts.txt", kAccounts); }
    support::TempDir dir_{"brelix"};
};

TEST_P(ProgramTest, WritesAndEnds) {
    const ProgramCase& c = GetParam();
    const fs::path out = dir_ / "out.bat";
    // The temporary stream is closed at the end of this statement, so the old content is on disk
    // before the program starts.
    if (c.before) std::ofstream(out, std::ios::binary) << *c.before;
    std::vector<std::string> args;
    for (const auto& a : c.args) {
        if (a == "{out}") {
            args.push_back(out.string());
        } else if (a == "{full}") {
            args.push_back("/dev/full");
        } else if (a == "{bad}") {
            // Nothing creates the parent folder, so opening fails whatever rights the user has.
            args.push_back((dir_ / "no-such-folder" / "out.bat").string());
        } else {
            args.push_back(a);
        }
    }
    const Result r = c.fake ? RunProgram(BRELIX_FAKE_EXE, args,
                                         {"BRELIX_FAKE_ACCOUNTS=" + (dir_ / "accounts.txt").string()})
                            : RunProgram(BRELIX_EXE, args, {});
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // Checked in cases without "{out}" too: there the file must not have come into being.
    EXPECT_EQ(ReadFile(out), c.file);
}

const std::string kSystemLine = "SYSTEM\r\n";

// A file that cannot be opened sends the plain name to the console with exit code 0, even in batch
// form, while a file that opens but takes no byte gives 5. Only the first two characters decide on
// the batch form, so "-bogus" counts as "-b", whereas "-x" is read as the SID itself.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ProgramTest,
    ::testing::Values(
        ProgramCase{"None", false, {}, kUsageLine, 1, std::nullopt},
        ProgramCase{"Four", false, {"S-1-5-18", "{out}", "x", "y"}, kUsageLine, 1, std::nullopt},
        ProgramCase{"OptionAlone", false, {"-b"}, kUsageLine, 1, std::nullopt},
        ProgramCase{"DashAlone", false, {"-"}, kUsageLine, 1, std::nullopt},
        ProgramCase{"BatchWithoutFile", false, {"-b", "S-1-5-18"}, kUsageLine, 1, std::nullopt},
        ProgramCase{"SidToConsole", false, {"S-1-5-18"}, "SYSTEM\n", 0, std::nullopt},
        ProgramCase{"SidToFile", false, {"S-1-5-18", "{out}"}, "", 0, kSystemLine},
        ProgramCase{"FileIsEmptiedFirst",
                    false,
                    {"S-1-5-18", "{out}"},
                    "",
                    0,
                    kSystemLine,
                    "an older and longer content\r\n"},
        ProgramCase{"ThirdIgnored", false, {"S-1-5-18", "{out}", "ignored"}, "", 0, kSystemLine},
        ProgramCase{"Batch", false, {"-b", "S-1-5-18", "{out}"}, "", 0, "SET BRELIX=SYSTEM\r\n"},
        ProgramCase{"BatchByFirstTwoCharacters",
                    false,
                    {"-bogus", "S-1-5-18", "{out}"},
                    "",
                    0,
                    "SET BRELIX=SYSTEM\r\n"},
        ProgramCase{
            "OtherOptionIsTheSid", false, {"-x", "S-1-5-18", "{out}"}, Invalid("-x"), 1, std::nullopt},
        ProgramCase{"UnopenableFile", false, {"S-1-5-18", "{bad}"}, "SYSTEM\n", 0, std::nullopt},
        ProgramCase{
            "UnopenableFileInBatchForm", false, {"-b", "S-1-5-18", "{bad}"}, "SYSTEM\n", 0, std::nullopt},
        ProgramCase{"FullFile", false, {"S-1-5-18", "{full}"}, "", 5, std::nullopt},
        ProgramCase{"FullFileInBatchForm", false, {"-b", "S-1-5-18", "{full}"}, "", 5, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake accounts make the parsed value visible through the name found: "S-1-5--18" reaches the
// account of S-1-5-0-18, and a ninth sub-authority is dropped. 4294967314 is 2^32 + 18, so cutting
// it to 32 bits would give 18 and answer SYSTEM; it must be refused instead. An invalid SID is
// noticed before the output file is opened, so its old content stays.
INSTANTIATE_TEST_SUITE_P(
    SidText, ProgramTest,
    ::testing::Values(
        ProgramCase{"Builtin", false, {"S-1-5-32-544"}, "Administrators\n", 0, std::nullopt},
        ProgramCase{
            "HexAuthority", false, {"S-1-0x000000000005-32-544"}, "Administrators\n", 0, std::nullopt},
        ProgramCase{"PrefixNotExamined", false, {"X-9-5-18"}, "SYSTEM\n", 0, std::nullopt},
        ProgramCase{"NoSubAuthority", false, {"S-1-5"}, Invalid("S-1-5"), 1, std::nullopt},
        ProgramCase{
            "InvalidLeavesFileAlone", false, {"S-1-5", "{out}"}, Invalid("S-1-5"), 1, "kept\r\n", "kept\r\n"},
        ProgramCase{"MessageKeepsTheArgument", false, {"%s%n"}, Invalid("%s%n"), 1, std::nullopt},
        ProgramCase{"EmptyPiece", true, {"S-1-5--18"}, "EmptyPiece\n", 0, std::nullopt},
        ProgramCase{"NineSubAuthorities", true, {"S-1-5-1-2-3-4-5-6-7-8-9"}, "Eight\n", 0, std::nullopt},
        ProgramCase{
            "DecimalAuthorityOf32Bits", true, {"S-1-4294967295-7"}, "WideAuthority\n", 0, std::nullopt},
        ProgramCase{"SameAuthorityInHex", true, {"S-1-0x0000ffffffff-7"}, "WideAuthority\n", 0, std::nullopt},
        ProgramCase{"AuthorityBeyond32Bits",
                    true,
                    {"S-1-4294967296-7"},
                    Invalid("S-1-4294967296-7"),
                    1,
                    std::nullopt},
        ProgramCase{"SubAuthorityBeyond32Bits",
                    true,
                    {"S-1-5-4294967314"},
                    Invalid("S-1-5-4294967314"),
                    1,
                    std::nullopt},
        ProgramCase{"HexAuthorityNotHex",
                    true,
                    {"S-1-0x00000000000z-18"},
                    Invalid("S-1-0x00000000000z-18"),
                    1,
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// By the time of the lookup the output file has already been emptied, so a failed translation
// leaves "" rather than the old line. Escaping belongs to the batch line in the file only: "doe &
// co" becomes "doe ^& co" there, but stays as it is in a plain file or on the console.
INSTANTIATE_TEST_SUITE_P(
    Lookup, ProgramTest,
    ::testing::Values(
        ProgramCase{"NotTranslated", false, {"S-1-5-21-9-9-9-999"}, kNotTranslated, 3, std::nullopt},
        ProgramCase{"NotTranslatedLeavesFileEmpty",
                    false,
                    {"-b", "S-1-99-1", "{out}"},
                    kNotTranslated,
                    3,
                    "",
                    "SET BRELIX=old\r\n"},
        ProgramCase{"EmptyName", true, {"S-1-5-21-1-2-3-1002"}, kEmptyName, 4, std::nullopt},
        ProgramCase{"EmptyNameToFile", true, {"-b", "S-1-5-21-1-2-3-1002", "{out}"}, kEmptyName, 4, ""},
        ProgramCase{"NameWithMetacharactersInBatch",
                    true,
                    {"-b", "S-1-5-21-1-2-3-1001", "{out}"},
                    "",
                    0,
                    "SET BRELIX=doe ^& co\r\n"},
        ProgramCase{"EveryMetacharacterInBatch",
                    true,
                    {"-b", "S-1-5-21-1-2-3-1003", "{out}"},
                    "",
                    0,
                    "SET BRELIX=100%% ^<me^>^|^^^\"x^\"\r\n"},
        ProgramCase{
            "NameWithMetacharactersPlain", true, {"S-1-5-21-1-2-3-1001", "{out}"}, "", 0, "doe & co\r\n"},
        ProgramCase{"NameWithMetacharactersToConsole",
                    true,
                    {"-b", "S-1-5-21-1-2-3-1001", "{bad}"},
                    "doe & co\n",
                    0,
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard output that takes no byte: the name is not written, and the program says so and fails;
// a message of the program's own keeps its exit code.
TEST(ProgramOutput, AFullStandardOutputIsAFailure) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"S-1-5-18"}, 5},
        {{"S-1-5-21-9-9-9-999"}, 3},
        {{}, 1},
    };
    for (const auto& c : cases) {
        const Result r = RunProgram(BRELIX_EXE, c.args, {}, "/dev/full");
        EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args[0]);
    }
}

// What standard error says of a write that failed.
TEST(ProgramOutput, AFailedWriteIsToldOnStandardError) {
    // These rows call Run inside the test process, because it accepts a stream for its errors,
    // which RunProgram leaves uncaptured.
    const struct {
        std::vector<std::string> args;
        const char* console;  // where the program's console output goes
        int exitCode;
        std::string told;
    } cases[] = {
        {{"S-1-5-18"}, "/dev/full", 5, "brelix: cannot write to standard output: No space left on device\n"},
        {{"S-1-5-18", "/dev/full"},
         "/dev/null",
         5,
         "brelix: cannot write to /dev/full: No space left on device\n"},
        {{"S-1-5-18"}, "/dev/null", 0, ""},
    };
    const brelix::LinuxAccountLookup lookup;
    for (const auto& c : cases) {
        std::FILE* console = std::fopen(c.console, "w");
        std::FILE* errors = std::tmpfile();
        ASSERT_TRUE(console && errors);
        // Run has to flush the console stream itself to return 5: the stream is buffered, and the
        // short name would otherwise meet the full device only at the fclose below.
        EXPECT_EQ(brelix::Run(c.args, lookup, console, errors), c.exitCode) << c.args.back();
        std::fclose(console);
        // 256 bytes are more than the longest expected message takes. Rewinding first flushes what
        // was written and goes back to the start, and the string is then cut to the number of
        // bytes read.
        std::string told(256, '\0');
        std::rewind(errors);
        told.resize(std::fread(told.data(), 1, told.size(), errors));
        std::fclose(errors);
        EXPECT_EQ(told, c.told);
    }
}

}  // namespace
