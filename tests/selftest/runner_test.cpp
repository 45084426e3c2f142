/*
 * Pins down the exact text clsUnitTestall::Test returns for each way a test can end. Most tests
 * fill a local registry with small lambdas and hand it to the runner, which keeps them apart from
 * the global one. The outcome is an empty string for a pass, a line with NOK for a reported
 * failure, or a line beginning "Error in test" when an error escaped the procedure. Later tests
 * cover double registration, repeated calls and lookups by number.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "rt/Error.h"
#include "selftest/UnitTest.h"
#include "selftest/clsUnitTestall.h"

namespace {

struct RunnerCase {
    const char* label;
    int number;
    selftest::Procedure procedure;  // empty: nothing registered
    std::string expected;
};

// googletest calls this to print the parameter, so a failure shows the label instead of raw bytes.
void PrintTo(const RunnerCase& c, std::ostream* os) { *os << c.label; }

class RunnerTest : public ::testing::TestWithParam<RunnerCase> {};

TEST_P(RunnerTest, ResultLine) {
    const auto& c = GetParam();
    selftest::ProcedureRegistry registry;
    // An empty procedure leaves the registry without an entry, which leads to the "not built yet"
    // cases.
    if (c.procedure) registry.Add(c.number, c.procedure);
    clsUnitTestall tests(registry);
    EXPECT_EQ(tests.Test(c.number), c.expected);
    // The trap clears the current error, as resuming after a handler does.
    EXPECT_EQ(rt::Err().Number, 0);
}

// The start of a NOK line for test 1; the expected texts append the message and the closing line
// end.
const char* const kNok1 = "0  ErrorFeedback(731) testGetParFromDescr  NOK: ";

// NOK lines end in a carriage return and line feed, while the "Error in test" lines have no line
// end. Error numbers above rt::vbObjectError are shown as their distance from it: -2147161504
// becomes 60000, and the base plus 13004 becomes 13004. The base itself is printed unchanged, as
// are small numbers such as 5. A C++ exception that is not an rt::Error appears as number 5 with
// its own text.
INSTANTIATE_TEST_SUITE_P(
    Lines, RunnerTest,
    ::testing::Values(
        RunnerCase{"passes", 1, [](std::string&) { return true; }, ""},
        RunnerCase{"false_keeps_default", 1, [](std::string&) { return false; },
                   std::string(kNok1) + "unknown error, did you assign a return value ?\r\n"},
        RunnerCase{"false_with_message", 1,
                   [](std::string& m) {
                       m = "Expected 3 got 4";
                       return false;
                   },
                   std::string(kNok1) + "Expected 3 got 4\r\n"},
        RunnerCase{"assert_true_escapes", 4,
                   [](std::string&) {
                       AssertTrue(false, "the count");
                       return true;
                   },
                   "Error in test ErrorFeedback(810) testErrorMessage 60000 Assertion failed for the count"},
        RunnerCase{
            "assert_equals_escapes", 34,
            [](std::string&) {
                // The actual value comes first, so "abd" is reported as expected and "abc" as
                // found.
                AssertEquals("abc", "abd", "the name");
                return true;
            },
            "Error in test frmAddGEMDB(348) testAddGemDb 60000 Expected abd but found abc for the name"},
        RunnerCase{
            "plain_number", 1, [](std::string&) -> bool { rt::Raise(5); },
            "Error in test ErrorFeedback(731) testGetParFromDescr 5 Invalid procedure call or argument"},
        RunnerCase{"exactly_the_base", 1,
                   [](std::string&) -> bool { rt::Raise(rt::vbObjectError, "x", "base"); },
                   "Error in test ErrorFeedback(731) testGetParFromDescr -2147221504 base"},
        RunnerCase{
            "engine_code", 1,
            [](std::string&) -> bool { rt::Raise(rt::vbObjectError + 13004, "engine", "Logon failed"); },
            "Error in test ErrorFeedback(731) testGetParFromDescr 13004 Logon failed"},
        RunnerCase{"message_then_error", 1,
                   [](std::string& m) -> bool {
                       // A message set before an error is raised does not reach the result; the
                       // error's description takes its place.
                       m = "not shown";
                       rt::Raise(rt::errc::TypeMismatch);
                   },
                   "Error in test ErrorFeedback(731) testGetParFromDescr 13 Type mismatch"},
        RunnerCase{"foreign_exception", 1, [](std::string&) -> bool { throw std::runtime_error("boom"); },
                   "Error in test ErrorFeedback(731) testGetParFromDescr 5 boom"},
        RunnerCase{"module_not_built", 27, nullptr,
                   "0  Test(53) testOptions  NOK: the module Test is not built yet\r\n"},
        RunnerCase{"window_not_built", 34, nullptr,
                   "0  frmAddGEMDB(348) testAddGemDb  NOK: the window frmAddGemDb is not built yet\r\n"},
        RunnerCase{"label_captions_not_registered", 32, nullptr,
                   "0  Test(204) testAllLabelCaptions  NOK: the module Test is not built yet\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Runner, RegisteredTwiceFails) {
    selftest::ProcedureRegistry registry;
    registry.Add(157, [](std::string&) { return true; });
    // Add accepts the second registration, and the clash appears when the test is run. Both
    // procedures would pass, so the NOK comes from the duplicate alone.
    registry.Add(157, [](std::string&) { return true; });
    clsUnitTestall tests(registry);
    EXPECT_EQ(tests.Test(157),
              "0  frmMDIGroupingPolicy(3881) testImportPolicyWizardFile  NOK: "
              "frmMDIGroupingPolicy.unit_testImportPolicyWizardFile is registered more than once\r\n");
}

TEST(Runner, EachCallRunsTheTestAgain) {
    selftest::ProcedureRegistry registry;
    int runs = 0;
    // Passes on the first run and fails on the second, so a runner that remembered the first
    // result would return an empty string twice and be caught.
    registry.Add(2, [&runs](std::string&) { return ++runs == 1; });
    clsUnitTestall tests(registry);
    EXPECT_EQ(tests.Test(2), "");
    EXPECT_EQ(tests.Test(2),
              "0  ErrorFeedback(769) testGetHelpMsgAndContextID  NOK: "
              "unknown error, did you assign a return value ?\r\n");
    EXPECT_EQ(runs, 2);
}

TEST(Runner, TestAllRunsNothing) {
    selftest::ProcedureRegistry registry;
    bool ran = false;
    // The assignment both records that the procedure ran and returns true.
    registry.Add(1, [&ran](std::string&) { return ran = true; });
    clsUnitTestall tests(registry);
    EXPECT_EQ(tests.TestAll(), "");
    EXPECT_FALSE(ran);
}

TEST(Runner, NumbersAndNames) {
    selftest::ProcedureRegistry registry;
    clsUnitTestall tests(registry);
    // The registry is empty here, so the highest number and the names come from the catalogue, not
    // from what is registered.
    EXPECT_EQ(tests.GetTestNumber(), 180);
    EXPECT_EQ(tests.GetTestName(34), "frmAddGEMDB.testAddGemDb");
    EXPECT_EQ(tests.GetTestName(180), "frmUserPassword.testfrmUserPassword");
    // Below the range, in its gap and above it: a number outside the catalogue raises an error
    // instead of giving a result line.
    for (int missing : {0, 130, 181}) {
        SCOPED_TRACE(missing);
        EXPECT_THROW(tests.Test(missing), rt::Error);
        EXPECT_THROW(tests.GetTestName(missing), rt::Error);
    }
    rt::Err().Clear();
}

}  // namespace
