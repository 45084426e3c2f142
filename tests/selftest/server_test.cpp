/*
 * Drives the line-based automation server in memory: operation lines go in through a string
 * stream, and everything ServeAutomation writes is compared as one text. The serving tests fill a
 * registry of their own, so no procedure carries over from one to the next. Two tables check the
 * escaping that keeps an answer on one line and the recognition of the command-line switch.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "selftest/AutomationServer.h"
#include "selftest/LineProtocol.h"
#include "selftest/UnitTest.h"

namespace {

std::string Serve(const std::string& input, const selftest::ProcedureRegistry& registry) {
    std::istringstream in(input);
    std::ostringstream out;
    selftest::ServeAutomation(in, out, registry);
    return out.str();
}

TEST(AutomationServer, AnswersOneLinePerOperation) {
    selftest::ProcedureRegistry registry;
    registry.Add(5, [](std::string&) { return true; });
    registry.Add(9, [](std::string& m) {
        m = "a\\b\nc";
        return false;
    });
    // The failed assertion leaves the procedure before its return, so the answer is an error line
    // with 60000 rather than a NOK line.
    registry.Add(12, [](std::string&) {
        AssertTrue(false, "x");
        return true;
    });
    // TestAll and the passing Test5 each answer an empty line. Test9 is recognised despite its \r,
    // and its message gains a trailing \r\n before escaping, so its breaks leave as visible text.
    EXPECT_EQ(Serve("GetTestNumber\n"
                    "GetTest34Name\n"
                    "TestAll\n"
                    "Test5\n"
                    "Test9\r\n"
                    "Test12\n"
                    "ListRegistered\n",
                    registry),
              "180\n"
              "frmAddGEMDB.testAddGemDb\n"
              "\n"
              "\n"
              "0  PublicsVrdgui(1762) testMakeNice  NOK: a\\\\b\\nc\\r\\n\n"
              "Error in test PublicsVrdgui(1859) testStrToAgentType 60000 Assertion failed for x\n"
              "5 9 12\n");
}

TEST(AutomationServer, UnknownOperationsAnswerAnErrorLine) {
    selftest::ProcedureRegistry registry;
    // 130 is refused although it lies below the count of 180, so the numbering has gaps; 181 lies
    // above it, and 05 fails for its leading zero.
    for (const char* op :
         {"Test130", "GetTest130Name", "Test181", "Test05", "Test", "test5", "Frobnicate", ""}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(Serve(std::string(op) + "\n", registry),
                  "Error: unknown operation \"" + std::string(op) + "\"\n");
    }
    EXPECT_EQ(Serve("ListRegistered\n", registry), "\n");
}

TEST(LineProtocol, EscapesLineBreaksAndBackslashes) {
    struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"plain", "plain"}, {"0  x  NOK: m\r\n", "0  x  NOK: m\\r\\n"},
        {"a\\b", "a\\\\b"}, {"\\n is not a break", "\\\\n is not a break"},
        {"", ""},
    };
    // Checked both ways: a backslash followed by n in the text must come back as those two
    // characters, not as a line break.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(selftest::EscapeAnswer(c.text), c.escaped);
        EXPECT_EQ(selftest::UnescapeAnswer(c.escaped), c.text);
    }
}

// The switch must be a whole argument, in any letter case. A bare --store takes the next argument
// as its value, so /automation there does not count; --store=... holds its own value, so a
// following /automation does.
TEST(AutomationServer, AutomationCommandLine) {
    struct {
        std::vector<const char*> argv;
        bool automation;
    } cases[] = {
        {{"vrdgui50", "/AUTOMATION"}, true},
        {{"vrdgui50", "/automation"}, true},
        {{"vrdgui50", "/Automation", "/DEMO"}, true},
        {{"vrdgui50", "-x", "-Embedding/Automation"}, false},
        {{"vrdgui50", "--store", "/home/u/automation/server.db"}, false},
        {{"vrdgui50", "--store", "/AUTOMATION/server.db"}, false},
        {{"vrdgui50", "--store", "/automation"}, false},
        {{"vrdgui50", "--store=/x/automation", "/automation"}, true},
        {{"vrdgui50", "/AUTOMATIONX"}, false},
        {{"vrdgui50"}, false},
        {{"vrdgui50", "/AUTO"}, false},
        {{"/AUTOMATION/vrdgui50"}, false},  // the program's own path does not count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selftest::IsAutomationCommandLine(static_cast<int>(c.argv.size()), c.argv.data()),
                  c.automation)
            << c.argv.back();
    }
}

}  // namespace
