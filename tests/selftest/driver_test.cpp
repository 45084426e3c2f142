// The driver end to end, against the console stand-in selftest_fake_host.
#include <gtest/gtest.h>

#include <filesystem>

#include "Process.h"

namespace {

using namespace std::chrono_literals;

struct DriverRun {
    selftest::ProcessResult result;
    bool tempLeftEmpty = false;  // every temporary folder of the run was removed
};

// Runs the real driver against the fake console. The driver's temporary directories land inside
// tmp through TMPDIR, which lets the caller check that they were removed.
DriverRun RunDriver(std::vector<std::string> args, bool withFailures) {
    selftest::TempDirectory tmp;
    selftest::ProcessRun run;
    run.argv = {SELFTEST_DRIVER, "--host", SELFTEST_FAKE_HOST};
    run.argv.insert(run.argv.end(), args.begin(), args.end());
    run.env["TMPDIR"] = tmp.path();
    // Without failures the variable is removed rather than left alone, so a value inherited from
    // the test's own environment cannot switch them on.
    run.env["VORLANE_FAKE_FAILURES"] = withFailures ? std::optional<std::string>("1") : std::nullopt;
    run.timeout = 60s;
    DriverRun r{selftest::RunProcess(run)};
    // Has to be read here, after the driver has ended and before tmp itself is removed on return.
    r.tempLeftEmpty = std::filesystem::is_empty(tmp.path());
    return r;
}

TEST(Driver, ReportsEachTestAndTheTotals) {
    // The numbers cover different outcomes: 1 and 2 pass, 3 returns false with a message, 4 raises
    // an assertion error, 7 has no registered procedure, and 130 is not in the catalogue, so even
    // its name request is refused.
    auto r = RunDriver({"1", "2", "3", "4", "7", "130"}, true);
    EXPECT_EQ(r.result.output,
              "selftest.1 PASS ErrorFeedback.testGetParFromDescr\n"
              "selftest.2 PASS ErrorFeedback.testGetHelpMsgAndContextID\n"
              "selftest.3 FAIL ErrorFeedback.testErrorMessageFormat: "
              "0  ErrorFeedback(791) testErrorMessageFormat  NOK: three failed\n"
              "selftest.4 FAIL ErrorFeedback.testErrorMessage: "
              "Error in test ErrorFeedback(810) testErrorMessage 60000 Assertion failed for the fourth\n"
              "selftest.7 FAIL PublicsVrdgui.testServerID: "
              "0  PublicsVrdgui(1723) testServerID  NOK: the module PublicsVrdgui is not built yet\n"
              "selftest.130 FAIL ?: Error: unknown operation \"GetTest130Name\"\n"
              "2 passed, 4 failed\n");
    EXPECT_EQ(r.result.exitStatus, 1);
    EXPECT_TRUE(r.tempLeftEmpty);
}

TEST(Driver, PassingRunExitsWithZero) {
    auto r = RunDriver({"1", "2"}, false);
    EXPECT_EQ(r.result.output,
              "selftest.1 PASS ErrorFeedback.testGetParFromDescr\n"
              "selftest.2 PASS ErrorFeedback.testGetHelpMsgAndContextID\n"
              "2 passed, 0 failed\n");
    EXPECT_TRUE(r.result.Succeeded());
    EXPECT_TRUE(r.tempLeftEmpty);
}

TEST(Driver, HangsCrashesAndBadEndsFail) {
    // Each number ends the console at another point. Test 5 sleeps 30 seconds against a limit of
    // half a second, 6 aborts before its result is written, and 8 delivers a passing result and
    // aborts at exit, which must still count as a failure.
    auto r = RunDriver({"--timeout", "0.5", "5", "6", "8"}, true);
    EXPECT_EQ(
        r.result.output,
        "selftest.5 FAIL ErrorFeedback.testErrorFeedback: the console gave no result (no answer within 500 "
        "ms)\n"
        "selftest.6 FAIL PublicsVrdgui.testSorting: the console gave no result (signal 6)\n"
        "selftest.8 FAIL PublicsVrdgui.testStartUnitTestMode: the test passed, then the console ended with "
        "signal 6\n"
        "0 passed, 3 failed\n");
    EXPECT_EQ(r.result.exitStatus, 1);
    EXPECT_TRUE(r.tempLeftEmpty);
}

TEST(Driver, ListsAndRunsTheRegisteredTests) {
    EXPECT_EQ(RunDriver({"--list"}, false).result.output, "1\n2\n");
    // Number 7 is absent because the fake console registers no procedure for it, even with the
    // failures switched on.
    EXPECT_EQ(RunDriver({"--list"}, true).result.output, "1\n2\n3\n4\n5\n6\n8\n");
    auto r = RunDriver({"--registered"}, false);
    EXPECT_EQ(r.result.output,
              "selftest.1 PASS ErrorFeedback.testGetParFromDescr\n"
              "selftest.2 PASS ErrorFeedback.testGetHelpMsgAndContextID\n"
              "2 passed, 0 failed\n");
    EXPECT_TRUE(r.result.Succeeded());
}

TEST(Driver, BadCommandLines) {
    for (auto args :
         std::vector<std::vector<std::string>>{{}, {"x"}, {"0"}, {"--list", "3"}, {"--timeout", "-1", "3"}}) {
        auto r = RunDriver(args, false);
        EXPECT_EQ(r.result.exitStatus, 2);
        EXPECT_EQ(r.result.output, "");
    }
}

TEST(Driver, MissingHost) {
    // Built by hand because RunDriver puts in the fake console as host. A host that cannot be
    // started is a failed test with status 1, not a bad command line with status 2.
    selftest::ProcessRun run;
    run.argv = {SELFTEST_DRIVER, "--host", "/nonexistent/vrdgui50", "1"};
    auto result = selftest::RunProcess(run);
    EXPECT_EQ(result.output,
              "selftest.1 FAIL ?: the console gave no result (could not be started)\n0 passed, 1 failed\n");
    EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
