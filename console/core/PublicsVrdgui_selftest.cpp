// Self-tests of the shared module: conversions (catalogue tests 7 to 16 and 25)
// and sorting (tests 6 and 17 to 24).
#include <memory>
#include <string>
#include <vector>

#include "core/PublicsVrdgui.h"
#include "core/Shell.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "rt/Convert.h"
#include "rt/Format.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using selftest::ArrayOf;
using selftest::ElementAt;
using selftest::Must;

namespace PublicsVrdgui {

namespace {

using vrdeng50::clsLogPlatformInstance;
using vrdeng50::clsSchedule;

// ---- conversions ----------------------------------------------------------------

// The first event source of the machines of the root group, else of the groups
// directly below it, whose platform type is of the kind; nullptr when none is.
std::shared_ptr<clsLogPlatformInstance> MakeTestPlatforms(int32_t kind) {
    auto root = Must(Must(Application)->AgentsRoot());
    // One search serves both levels: it walks the machines in order, and the sources of each, and
    // stops at the first whose platform type has the wanted kind.
    auto firstOfKind =
        [&](const std::shared_ptr<vrdeng50::clsAgents>& machines) -> std::shared_ptr<clsLogPlatformInstance> {
        for (auto& machine : Must(machines)->Items())
            for (auto& source : Must(machine->LogPlatformInstances())->Items())
                if (Must(source->PlatformType())->Kind() == kind) return source;
        return nullptr;
    };
    // The root's own machines go first, so a source in a group is returned only when none of them
    // has the kind.
    if (auto source = firstOfKind(root->Agents())) return source;
    for (auto& group : Must(root->AgentGroups())->Items())
        if (auto source = firstOfKind(group->Agents())) return source;
    return nullptr;
}

// ---- sorting ------------------------------------------------------------------------

enum class Check { Indexes, Values };

// A case fills either indexes or values, and RunSortCases tells them apart by whether values is
// empty. The input needs six elements in both, since the checks run over elements 0 to 5.
template <class T>
struct SortCase {
    const char* label;
    std::vector<T> input;
    // Entry i is the place in input of the element expected at rank i.
    std::vector<int32_t> indexes;  // index cases
    // The expected elements themselves, in sorted order.
    std::vector<T> values;         // value cases (no bound check)
    // The label of element 5's check where it differs.
    const char* lastLabel = nullptr;
};

// Runs each case through sort and checks all six ranks. In a value case the returned index is
// first looked up in the input: {25, 4, 8, 64, 5, 32} sorted upwards gives the indexes 1, 4, 2, 0,
// 5, 3, which read back as 4, 5, 8, 25, 32, 64.
template <class T, class Sort>
void RunSortCases(const std::string& prefix, Sort sort, const std::vector<SortCase<T>>& cases) {
    for (const auto& c : cases) {
        std::vector<int32_t> result = sort(c.input);
        bool byValue = !c.values.empty();
        // The bound is the last valid index, so six results give 5.
        if (!byValue)
            AssertTrue(static_cast<int64_t>(result.size()) - 1 == 5, prefix + "Upper bound resulting array");
        for (int32_t i = 0; i <= 5; ++i) {
            // The element number is added after the label, so a failure message names both the
            // case and the rank.
            std::string label = (i == 5 && c.lastLabel) ? c.lastLabel : c.label;
            std::string what = prefix + label + ", element " + std::to_string(i);
            if (byValue)
                AssertEquals(ElementAt(c.input, ElementAt(result, i)), ElementAt(c.values, i), what);
            else
                AssertEquals(ElementAt(result, i), ElementAt(c.indexes, i), what);
        }
    }
}

// In an input such as {2, 1, 4, 3, 6, 5} each neighbouring pair is the wrong way round, so the
// sorted order takes index 1 before 0, 3 before 2 and 5 before 4.
const std::vector<int32_t> kInOrder{0, 1, 2, 3, 4, 5}, kPairsSwapped{1, 0, 3, 2, 5, 4};

}  // namespace

// Looks for the machine with kServerAgentID among the root's machines, then in the groups directly
// below. The check compares what was found with the literal, so it fails both when the scenario
// has no such machine and when the constant is changed.
bool testServerID(std::string&) {
    StartUnitTestMode("scenario1", "", "");
    auto root = Must(Must(Application)->AgentsRoot());
    std::string found;
    for (auto& machine : Must(root->Agents())->Items())
        if (machine->ID() == kServerAgentID) {
            found = machine->ID();
            break;
        }
    // The groups are searched only when the root gave nothing; an empty found stands for "not
    // yet".
    if (found.empty()) {
        for (auto& group : Must(root->AgentGroups())->Items()) {
            for (auto& machine : Must(group->Agents())->Items())
                if (machine->ID() == kServerAgentID) {
                    found = machine->ID();
                    break;
                }
            // The break above leaves only the loop over machines, so the loop over groups needs
            // its own exit.
            if (!found.empty()) break;
        }
    }
    // found is a copy of the ID, so the scenario can be closed before the check.
    EndUnitTestMode();
    AssertEquals(found, "12.1.1", "Hardcoded ID Vorlane Server broken");
    return true;
}

// Application is looked at between start and end, while the unit test mode is in force.
bool testStartUnitTestMode(std::string&) {
    StartUnitTestMode("scenario1", "", "");
    AssertTrue(Application != nullptr, "Assure connect to VRDENGxx.dll.");
    EndUnitTestMode();
    return true;
}

// Only the first letter is expected to change: "foo bar" becomes "Foo bar", while the second
// capital of "Foo Bar" is kept.
bool testMakeNice(std::string&) {
    const struct {
        const char* input;
        const char* expected;
        const char* what;
    } cases[] = {{"", "", "Empty string"},
                 {"a", "A", "One char, lower case"},
                 {"A", "A", "One char, upper case"},
                 {"foo", "Foo", "One word, lower case"},
                 {"Foo", "Foo", "One word, upper case"},
                 {"foo bar", "Foo bar", "More words, lower case"},
                 {"Foo Bar", "Foo Bar", "More words, upper case"}};
    for (const auto& c : cases) AssertEquals(MakeNice(c.input), c.expected, c.what);
    return true;
}

// Works in two parts: schedules made on their own for each kind of repetition, then one loaded
// from a database of a scenario, which the sliding suffix needs.
bool testScheduleToStr(std::string&) {
    const rt::Date t = rt::CDate(rt::Variant("01/26/2004 12:00:00 PM"));
    // The long date is made by the formatter instead of being written out, so the expected text is
    // not tied to one rendering of it.
    const std::string onceDate = rt::FormatDate(rt::CDate(rt::Variant("01/26/2004")), "Long Date");
    const struct {
        std::function<void(clsSchedule&)> set;
        std::string expected;
        const char* what;
    } cases[] = {
        {[](clsSchedule& s) { s.SetFrequently(5); }, "Frequently: 5 minutes", "Frequently"},
        {[&](clsSchedule& s) { s.SetHourly(2, t); }, "Hourly: 12:00, 2 hrs", "Hourly"},
        {[&](clsSchedule& s) { s.SetDaily(1, t); }, "Daily: 12:00", "Daily All days"},
        {[&](clsSchedule& s) { s.SetDaily(2, t); }, "Working days: 12:00", "Daily Working days"},
        {[&](clsSchedule& s) { s.SetWeekly(1, t); }, "Weekly: Monday, 12:00", "Weekly"},
        {[&](clsSchedule& s) { s.SetMonthly(12, t); }, "Monthly: 12th, 12:00", "Monthly"},
        {[&](clsSchedule& s) { s.SetOnce(t); }, "Once: " + onceDate + ", 12:00", "Once"},
        {[](clsSchedule& s) { s.SetNever(); }, "Never", "Never"},
    };
    for (const auto& c : cases) {
        // Each case gets a new schedule, so nothing set by an earlier case can show in its text.
        auto schedule = std::make_shared<clsSchedule>();
        c.set(*schedule);
        AssertEquals(ScheduleToStr(schedule), c.expected, std::string("unit_testScheduleToStr: ") + c.what);
    }

    StartUnitTestMode("setschedules", "", "");
    auto database = Must(Must(Must(Application)->Databases())->Item(std::string("GEM1")));
    auto schedule = Must(database->LoadSchedule());
    // The sliding text draws on two objects: the schedule carries the switch, the database the
    // number of days. They are tied together here before either is set, and "8" then appears as
    // "8d".
    schedule->Database(database);
    database->SlidingDays("8");
    schedule->Sliding(true);
    schedule->SetDaily(1, t);
    AssertEquals(ScheduleToStr(schedule), "Daily: 12:00 (8d sliding)",
                 "unit_testScheduleToStr: Daily All days sliding 8 days");
    // Only the repetition is set again; the sliding switch and the days stay from above, so the
    // suffix must appear here as well.
    schedule->SetDaily(2, t);
    AssertEquals(ScheduleToStr(schedule), "Working days: 12:00 (8d sliding)",
                 "unit_testScheduleToStr: Daily Working days sliding 8 days");
    // Both references are let go before the mode ends, so the test itself keeps no object of the
    // scenario beyond it.
    schedule.reset();
    database.reset();
    EndUnitTestMode();
    return true;
}

// InitAgentTypes runs before the first lookup, here and in testStrToAgentType, so neither test
// depends on the other having run.
bool testAgentTypeToStr(std::string&) {
    InitAgentTypes();
    AssertTrue(AgentTypeToStr(1) == "Actuator", "unit_testAgentTypeToStr: agtActuator");
    AssertTrue(AgentTypeToStr(0) == "Server", "unit_testAgentTypeToStr: agtServer");
    AssertTrue(AgentTypeToStr(2) == "Console", "unit_testAgentTypeToStr: agtConsole");
    return true;
}

// The reverse of testAgentTypeToStr, with the same three pairs: 0 Server, 1 Actuator, 2 Console.
bool testStrToAgentType(std::string&) {
    InitAgentTypes();
    AssertTrue(StrToAgentType("Actuator") == 1, "unit_testAgentTypeToStr: 'Actuator'");
    AssertTrue(StrToAgentType("Server") == 0, "unit_testAgentTypeToStr: 'Server'");
    AssertTrue(StrToAgentType("Console") == 2, "unit_testAgentTypeToStr: 'Console'");
    return true;
}

// The unknown protocol -1 is expected to read as "Email", the same text as 0, so the text alone
// does not tell the two apart.
bool testProtocolToStr(std::string&) {
    AssertTrue(ProtocolToStr(0) == "Email", "unit_testProtocolToStr: altSMTP");
    AssertTrue(ProtocolToStr(1) == "SNMP", "unit_testProtocolToStr: altSNMP");
    AssertTrue(ProtocolToStr(4) == "Custom", "unit_testProtocolToStr: altCustom");
    AssertTrue(ProtocolToStr(-1) == "Email", "unit_testProtocolToStr: altUnknown");
    return true;
}

bool testStrToProtocol(std::string&) {
    AssertTrue(StrToProtocol("Email") == 0, "unit_testProtocolToStr: 'Email'");
    AssertTrue(StrToProtocol("SNMP") == 1, "unit_testProtocolToStr: 'SNMP'");
    AssertTrue(StrToProtocol("Custom") == 4, "unit_testProtocolToStr: 'Custom'");
    AssertTrue(StrToProtocol("??") == -1, "unit_testProtocolToStr: Any string");
    return true;
}

// ShellExecute reports success with a value above 32, so 33 must give an empty message. Values up
// to 32 are failures, 0 among them in spite of its label, and need a text.
bool testShellExecuteErrMsg(std::string&) {
    const struct {
        int32_t code;
        const char* label;
    } explained[] = {{0, "ERROR_SUCCESS"},       {2, "ERROR_FILE_NOT_FOUND"}, {3, "ERROR_PATH_NOT_FOUND"},
                     {11, "ERROR_BAD_FORMAT"},   {5, "SE_ERR_ACCESSDENIED"},  {27, "SE_ERR_ASSOCINCOMPLETE"},
                     {30, "SE_ERR_DDEBUSY"},     {29, "SE_ERR_DDEFAIL"},      {28, "SE_ERR_DDETIMEOUT"},
                     {32, "SE_ERR_DLLNOTFOUND"}, {31, "SE_ERR_NOASSOC"},      {8, "SE_ERR_OOM"},
                     {26, "SE_ERR_SHARE"}};
    const std::string prefix = "unit_testShellExecuteErrMsg: ";
    // For the listed codes any text will do, so their wording can change without touching this
    // test.
    for (const auto& c : explained) AssertTrue(!ShellExecuteErrMsg(c.code).empty(), prefix + c.label);
    AssertTrue(ShellExecuteErrMsg(33).empty(), prefix + "33");
    // Code 1 is not in the list above and stands for the codes without a text of their own; here
    // the exact wording is checked.
    AssertTrue(ShellExecuteErrMsg(1) == "Function ShellExecute returns the unreference error.", prefix + "1");
    return true;
}

// Covers the days of a month: the suffix follows the last digit in 21st, 22nd and 23rd, while 20
// and 30 take "th". Numbers below 1 or above 31 give an empty string.
bool testNumToNumth(std::string&) {
    const struct {
        int32_t number;
        const char* expected;
        const char* label;
    } cases[] = {{1, "1st", "1"},    {2, "2nd", "2"},    {3, "3rd", "3"},    {4, "4th", "4"},
                 {20, "20th", "20"}, {21, "21st", "21"}, {22, "22nd", "22"}, {23, "23rd", "23"},
                 {30, "30th", "30"}, {31, "31st", "31"}, {32, "", ">31"},    {144, "", "144"},
                 {0, "", "0"},       {-1, "", "<0"}};
    for (const auto& c : cases)
        AssertTrue(NumToNumth(c.number) == c.expected, std::string("unit_testNumToNumth: ") + c.label);
    return true;
}

// Needs a scenario with an event source of each kind 0 to 2 on the root's machines or in the
// groups directly below, since MakeTestPlatforms returns nullptr for a kind it does not find.
bool testGetPlatformTypeName(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    const struct {
        int32_t kind;
        const char* expected;
        const char* what;
    } cases[] = {{0, "Event Source", "unit_testGetPlatformTypeName:Event Source name"},
                 {1, "Real-time Event Source", "unit_testGetPlatformTypeName:Real-Time Alert Collector name"},
                 {2, "User Information Source", "unit_testGetPlatformTypeName:User Information Source name"}};
    // Declared outside the loop, the pointer holds the last source found until the reset below,
    // which lets it go before the mode ends.
    std::shared_ptr<clsLogPlatformInstance> source;
    for (const auto& c : cases) {
        source = MakeTestPlatforms(c.kind);
        AssertTrue(GetPlatformTypeName(source) == c.expected, c.what);
    }
    source.reset();
    EndUnitTestMode();
    return true;
}

// ---- sorting ------------------------------------------------------------------------

bool testSorting(std::string&) {
    // Texts and numbers are ranked alike, so they share the expected results: the smallest, "aa"
    // and 1, stand at index 3, and the next, "bb" and 2, at index 4. With no equal keys the order
    // is fixed whatever pivots are drawn.
    const std::vector<std::string> texts{"cc", "ff", "yy", "aa", "bb"};
    const std::vector<int32_t> numbers{3, 7, 12, 1, 2};
    const std::vector<int32_t> ascending{3, 4, 0, 1, 2}, descending{2, 1, 0, 4, 3};
    AssertEquals(ArrayOf(SortString(texts)), ArrayOf(ascending),
                 "Expected:proper result for direct string sorting");
    AssertEquals(ArrayOf(SortStringRev(texts)), ArrayOf(descending),
                 "Expected:proper result for reverse string sorting");
    AssertEquals(ArrayOf(SortLong(numbers)), ArrayOf(ascending),
                 "Expected:proper result for direct long sorting");
    AssertEquals(ArrayOf(SortLongRev(numbers)), ArrayOf(descending),
                 "Expected:proper result for reverse long sorting");
    return true;
}

bool testSortLong(std::string&) {
    // The first two cases give the expected indexes. The third leaves them empty and gives the
    // sorted values instead, which also leaves out the check of the upper bound.
    RunSortCases<int32_t>("unit_testSortLong: ", SortLong,
                          {{"Well-defined", {1, 2, 3, 4, 5, 6}, kInOrder, {}},
                           {"Fairly defined", {2, 1, 4, 3, 6, 5}, kPairsSwapped, {}},
                           {"Randomly defined", {25, 4, 8, 64, 5, 32}, {}, {4, 5, 8, 25, 32, 64}}});
    return true;
}

bool testSortLongRev(std::string&) {
    // The pairs case is turned round for the descending order: in {5, 6, 3, 4, 1, 2} the largest,
    // 6, stands at index 1 and 5 at index 0, so kPairsSwapped holds here too.
    RunSortCases<int32_t>("unit_testSortLongRev: ", SortLongRev,
                          {{"Well-defined", {6, 5, 4, 3, 2, 1}, kInOrder, {}},
                           {"Fairly defined", {5, 6, 3, 4, 1, 2}, kPairsSwapped, {}},
                           {"Randomly defined", {25, 4, 8, 64, 5, 32}, {}, {64, 32, 25, 8, 5, 4}}});
    return true;
}

bool testSortString(std::string&) {
    // Replaces the label for element 5 only, in the two cases that pass it.
    const char* typo = "Well-0defined lowercase";
    // For {"j", "u", "a", "v", "f", "p"} the order a, f, j, p, u, v gives random. For {"a", "b",
    // "c", "A", "B", "C"} the capitals come first, which gives mixed.
    const std::vector<int32_t> random{2, 4, 0, 5, 1, 3}, mixed{3, 4, 5, 0, 1, 2};
    // Case counts, and all capitals sort before all small letters, as in ASCII: "I", "K", "L" come
    // ahead of "f", "k", "q". A comparison that ignored case would fail the mixed cases.
    RunSortCases<std::string>(
        "unit_testSortString: ", SortString,
        {{"Well-defined lowercase", {"a", "b", "c", "d", "e", "f"}, kInOrder, {}, typo},
         {"Well-defined lowercase", {"ab", "ac", "ad", "ae", "af", "ag"}, kInOrder, {}, typo},
         {"Fairly defined lowercase", {"b", "a", "d", "c", "f", "e"}, kPairsSwapped, {}},
         {"Fairly defined lowercase", {"bb", "ba", "cd", "cc", "ef", "ee"}, kPairsSwapped, {}},
         {"Randomly defined lowercase", {"j", "u", "a", "v", "f", "p"}, random, {}},
         {"Randomly defined lowercase", {"aj", "au", "aa", "av", "af", "ap"}, random, {}},
         {"Well-defined uppercase", {"A", "B", "C", "D", "E", "F"}, kInOrder, {}},
         {"Fairly defined uppercase", {"B", "A", "D", "C", "F", "E"}, kPairsSwapped, {}},
         {"Randomly defined uppercase", {"J", "U", "A", "V", "F", "P"}, random, {}},
         {"Well-defined mixed case", {"A", "B", "C", "a", "b", "c"}, kInOrder, {}},
         {"Fairly defined mixed case", {"a", "b", "c", "A", "B", "C"}, mixed, {}},
         {"Fairly defined mixed case", {"aa", "ba", "ca", "Aa", "Ba", "Ca"}, mixed, {}},
         {"Randomly defined mixed case",
          {"K", "f", "k", "L", "q", "I"},
          {},
          {"I", "K", "L", "f", "k", "q"}}});
    return true;
}

bool testSortStringRev(std::string&) {
    const std::vector<int32_t> random{3, 1, 5, 0, 4, 2}, mixed{3, 4, 5, 0, 1, 2},
        mixedRandom{4, 2, 1, 3, 0, 5};
    // In the last case the second letter decides among the strings that begin with "a": "ak" and
    // "af" come before "aQ" and "aL", and the strings with a capital first letter end the list.
    RunSortCases<std::string>(
        "unit_testSortStringRev: ", SortStringRev,
        {{"Well-defined lowercase", {"f", "e", "d", "c", "b", "a"}, kInOrder, {}, "Well-0defined lowercase"},
         {"Fairly defined lowercase", {"e", "f", "c", "d", "a", "b"}, kPairsSwapped, {}},
         {"Randomly defined lowercase", {"j", "u", "a", "v", "f", "p"}, random, {}},
         {"Well-defined uppercase", {"F", "E", "D", "C", "B", "A"}, kInOrder, {}},
         {"Fairly defined uppercase", {"E", "F", "C", "D", "A", "B"}, kPairsSwapped, {}},
         {"Randomly defined uppercase", {"J", "U", "A", "V", "F", "P"}, random, {}},
         {"Well-defined mixed case", {"c", "b", "a", "C", "B", "A"}, kInOrder, {}},
         {"Fairly defined mixed case", {"C", "B", "A", "c", "b", "a"}, mixed, {}},
         {"Randomly defined mixed case", {"K", "f", "k", "L", "q", "I"}, mixedRandom, {}},
         {"Randomly defined mixed case", {"Ka", "fa", "ka", "La", "qa", "Ia"}, mixedRandom, {}},
         {"Randomly defined mixed case",
          {"Ka", "af", "ak", "aL", "aQ", "Ia"},
          {},
          {"ak", "af", "aQ", "aL", "Ka", "Ia"}}});
    return true;
}

namespace {

// One element takes the early return in SortIndexes, which answers {0} without building records or
// drawing a pivot; the value itself plays no part.
template <class T, class Sort>
bool SingleElement(T value, Sort sort) {
    std::vector<int32_t> result = sort(std::vector<T>{value});
    AssertEquals(ElementAt(result, 0), 0, "unit_testSortString: single element returned as is");
    return true;
}

}  // namespace

// The type is spelled out because "a" alone would be deduced as const char*, and the vector built
// from it would not suit SortString.
bool testSortStringSingleElement(std::string&) { return SingleElement<std::string>("a", SortString); }
bool testSortStringRevSingleElement(std::string&) { return SingleElement<std::string>("a", SortStringRev); }
bool testSortLongSingleElement(std::string&) { return SingleElement<int32_t>(1, SortLong); }
bool testSortLongRevSingleElement(std::string&) { return SingleElement<int32_t>(1, SortLongRev); }

}  // namespace PublicsVrdgui

// The procedures are registered by name at namespace scope, outside PublicsVrdgui, hence the
// qualified functions. Each has the same form, taking a std::string& and returning bool.
SELFTEST_PROCEDURE("PublicsVrdgui.testSorting", PublicsVrdgui::testSorting);
SELFTEST_PROCEDURE("PublicsVrdgui.testServerID", PublicsVrdgui::testServerID);
SELFTEST_PROCEDURE("PublicsVrdgui.testStartUnitTestMode", PublicsVrdgui::testStartUnitTestMode);
SELFTEST_PROCEDURE("PublicsVrdgui.testMakeNice", PublicsVrdgui::testMakeNice);
SELFTEST_PROCEDURE("PublicsVrdgui.testScheduleToStr", PublicsVrdgui::testScheduleToStr);
SELFTEST_PROCEDURE("PublicsVrdgui.testAgentTypeToStr", PublicsVrdgui::testAgentTypeToStr);
SELFTEST_PROCEDURE("PublicsVrdgui.testStrToAgentType", PublicsVrdgui::testStrToAgentType);
SELFTEST_PROCEDURE("PublicsVrdgui.testProtocolToStr", PublicsVrdgui::testProtocolToStr);
SELFTEST_PROCEDURE("PublicsVrdgui.testStrToProtocol", PublicsVrdgui::testStrToProtocol);
SELFTEST_PROCEDURE("PublicsVrdgui.testShellExecuteErrMsg", PublicsVrdgui::testShellExecuteErrMsg);
SELFTEST_PROCEDURE("PublicsVrdgui.testNumToNumth", PublicsVrdgui::testNumToNumth);
SELFTEST_PROCEDURE("PublicsVrdgui.testSortLong", PublicsVrdgui::testSortLong);
SELFTEST_PROCEDURE("PublicsVrdgui.testSortLongRev", PublicsVrdgui::testSortLongRev);
SELFTEST_PROCEDURE("PublicsVrdgui.testSortString", PublicsVrdgui::testSortString);
SELFTEST_PROCEDURE("PublicsVrdgui.testSortStringRev", PublicsVrdgui::testSortStringRev);
SELFTEST_PROCEDURE("PublicsVrdgui.testSortStringSingleElement", PublicsVrdgui::testSortStringSingleElement);
SELFTEST_PROCEDURE("PublicsVrdgui.testSortStringRevSingleElement",
                   PublicsVrdgui::testSortStringRevSingleElement);
SELFTEST_PROCEDURE("PublicsVrdgui.testSortLongSingleElement", PublicsVrdgui::testSortLongSingleElement);
SELFTEST_PROCEDURE("PublicsVrdgui.testSortLongRevSingleElement", PublicsVrdgui::testSortLongRevSingleElement);
SELFTEST_PROCEDURE("PublicsVrdgui.testGetPlatformTypeName", PublicsVrdgui::testGetPlatformTypeName);
