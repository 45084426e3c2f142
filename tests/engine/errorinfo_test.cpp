/*
 * Checks how engine errors are numbered, worded and classified, and how a raised error is turned
 * back into the sentence a user reads. An error is thrown as rt::Error, its number being
 * vbObjectError plus the engine code and its description ending in a list of parameters, if it has
 * some. Parameters cuts that list apart, and clsErrorInfo::GetMessage puts the values into the
 * catalogue's text for the bare code. The earlier tests need no application; the last two provoke
 * refusals in one that is logged on to a temporary store and follow the whole path from the throw
 * to the shown sentence.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;

namespace {
// The parameters a raised engine error carries after its text, "((par)a(par)b)", as the console reads them.
std::vector<std::string> Parameters(const std::string& description) {
    std::vector<std::string> out;
    const auto open = description.find("((par)");
    // A description without the marker has no parameters, which gives an empty vector, not one
    // empty string.
    if (open == std::string::npos) return out;
    // Skips the 6 characters of "((par)" and drops the closing bracket, so the list must end the
    // description. For "T. ((par)a(par)b)", 17 characters with the list at 3, this takes 17 - 3 -
    // 7 = 7 characters from position 9: "a(par)b".
    const std::string pars = description.substr(open + 6, description.size() - open - 7);
    // Each pass stores the piece up to the next marker, and the last piece ends the loop.
    // "a(par)b" gives "a" with the marker at 1, goes on at 1 + 5 = 6 and gives "b". Empty pieces
    // are kept, so positions stay those of the raised parameters.
    for (size_t at = 0;;) {
        const size_t next = pars.find("(par)", at);
        out.push_back(pars.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) break;
        at = next + 5;
    }
    return out;
}
}  // namespace

TEST(ErrorInfo, EveryCatalogueCodeHasAKindAndAText) {
    clsErrorInfo info;
    // Walks the catalogue's own list of codes, so a new entry is checked without a change here.
    for (int32_t c : clsErrorInfo::CatalogueCodes()) {
        SCOPED_TRACE(c);
        auto m = info.GetMessage(c);
        EXPECT_GE(m.Kind, 1);
        EXPECT_LE(m.Kind, 5);
        EXPECT_FALSE(m.Text.empty());
        EXPECT_NE(m.HelpContextID, 0);
        EXPECT_FALSE(info.GetDescription(c).empty());
    }
}

TEST(ErrorInfo, ConsoleAndRuntimeCodesAreClassifiedToo) {
    // Kind and known are independent answers. 53 and 8016 are both of kind 1, yet only 53 is
    // known, and numbers that fit nowhere, such as 424242 and -5, still get kind 1. A caller
    // cannot tell from the kind whether a code is known.
    struct Case {
        int32_t code;
        int32_t kind;
        bool known;
    };
    // The console's own numbers reach GetMessage through its error path as well.
    const Case cases[] = {
        {5, 2, false},     {6, 2, false},    {9, 2, false},   {13, 2, false},   {91, 2, false},
        {7, 4, false},     {53, 1, true},    {76, 1, true},   {8016, 1, false}, {1001, 1, true},
        {1604, 1, true},   {13004, 1, true}, {1905, 1, true}, {8019, 4, false}, {8020, 4, false},
        {60000, 3, false}, {20, 3, true},    {8009, 1, true}, {8211, 1, true},  {424242, 1, false},
        {-5, 1, false},
    };
    clsErrorInfo info;
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto m = info.GetMessage(c.code, "", "", "");
        EXPECT_EQ(m.Kind, c.kind);
        EXPECT_EQ(info.IsKnownError(c.code), c.known);
    }
}

TEST(ErrorInfo, ParametersArePutIntoTheText) {
    clsErrorInfo info;
    EXPECT_EQ(info.GetMessage(code::NameExists, "GEM7").Text, "The name 'GEM7' is already in use.");
    // Parameters fill the text in the order given: address first, then port.
    EXPECT_EQ(info.GetMessage(code::AddressInUse, "10.0.0.1", "5400").Text,
              "Address '10.0.0.1' port 5400 is already in use.");
    EXPECT_EQ(info.GetMessage(code::NameExists).Text, "The name '' is already in use.");
    // A code outside the catalogue keeps an empty text: the error's own description shows.
    EXPECT_EQ(info.GetMessage(8016).Text, "");
    EXPECT_EQ(info.GetDescription(8016), "");
}

TEST(ErrorInfo, LossTests) {
    clsErrorInfo info;
    EXPECT_TRUE(info.IsConnectionLost(8019));
    // The loss and credential tests take a code with or without the base, so a caller may pass an
    // error's number as it was caught.
    EXPECT_TRUE(info.IsConnectionLost(rt::vbObjectError + 8019));
    EXPECT_TRUE(info.IsConnectionLost(8021));
    EXPECT_FALSE(info.IsConnectionLost(8020));
    EXPECT_FALSE(info.IsConnectionLost(60000));
    // 8019 counts as a lost connection and 8020 as a lost session; neither code answers yes to
    // both questions.
    EXPECT_TRUE(info.IsSessionLost(8020));
    EXPECT_FALSE(info.IsSessionLost(8019));
    EXPECT_FALSE(info.IsSessionLost(13004));
    EXPECT_TRUE(info.IsCredentialError(rt::vbObjectError + 13004));
    EXPECT_TRUE(info.IsCredentialError(13004));
    EXPECT_FALSE(info.IsCredentialError(8019));
}

TEST(ErrorInfo, EngineCodeTakesTheBaseOut) {
    EXPECT_EQ(EngineCode(rt::vbObjectError + 13004), 13004);
    EXPECT_EQ(EngineCode(rt::vbObjectError + 60000), 60000);
    // Numbers that do not carry the base come back unchanged, whether they are runtime errors such
    // as 91 or bare engine codes such as 8019.
    EXPECT_EQ(EngineCode(91), 91);
    EXPECT_EQ(EngineCode(8019), 8019);
    // The base by itself is left as it is; taking it out would give 0, which reads as no error.
    EXPECT_EQ(EngineCode(rt::vbObjectError), rt::vbObjectError);
}

TEST(ErrorInfo, RaisedErrorsCarryBaseCodeSourceAndParameters) {
    try {
        RaiseEngine(code::AddressInUse, {"10.0.0.1", "5400"});
        // FAIL is reached only if nothing was thrown; without it a RaiseEngine that returned would
        // let the test pass.
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), rt::vbObjectError + code::AddressInUse);
        EXPECT_EQ(e.Source(), "VRDENG50");
        EXPECT_EQ(e.Description(),
                  "Address '10.0.0.1' port 5400 is already in use. ((par)10.0.0.1(par)5400)");
    }
    try {
        RaiseEngine(code::LogonRefused);
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Description(), "Incorrect username or password.");
    }
    // A parameter carrying the marker cannot add parameters.
    EXPECT_EQ(Par({"a(par)b"}), "((par)a(par )b)");
    // No parameters give no list at all, which is why the LogonRefused description above ends with
    // its plain sentence.
    EXPECT_EQ(Par({}), "");
}

// An invalid argument is told as the sentence its check gives, never as a bare
// word ("folder", "Nothing"); the catalogue's text without one is a sentence too.
TEST(ErrorInfo, InvalidArgumentsSayInWordsWhatWasWrong) {
    enginetest::TempDir dir;
    const std::string store = dir.path() + "/server.db";
    auto app = enginetest::LogOnRoot(store);
    // The import of "/etc" uses the real password, so its refusal can only be about the folder.
    // The "../etc" row is refused for its folder even with "pw".
    const std::string password = enginetest::InitialPassword(store);
    auto group = app->AgentsRoot();
    // Valid objects made up front, so that in the rows using them the argument is the one thing
    // wrong.
    auto pc = group->Agents()->Add("PC8", "127.0.0.8", 5992, agtActuator, nullptr, "");
    auto db = app->Databases()->Add("GEM9", "200", "");
    struct Case {
        const char* call;
        std::function<void()> f;
        const char* says;  // a part of the message
    };
    const Case cases[] = {
        {"import without a user", [&] { app->ImportLogs("", "pw", "/tmp/x"); }, "user name"},
        {"import from a parent folder", [&] { app->ImportLogs("qorroot", "pw", "../etc"); }, "'..'"},
        {"import outside the root", [&] { app->ImportLogs("qorroot", password, "/etc"); },
         "inside the import folder"},
        {"a port out of range",
         [&] { group->Agents()->Add("PC9", "127.0.0.9", 70000, agtActuator, nullptr, ""); },
         "from 1 to 65535"},
        {"no group to move to", [&] { pc->MoveToGroup(nullptr); }, "No machine group"},
        {"a size in words", [&] { app->Databases()->Add("GEM10", "lots", ""); }, "whole number of megabytes"},
        {"sliding days in words", [&] { db->SlidingDays("8x"); }, "whole number of days"},
        {"a logon timeout of 0", [&] { app->Settings()->LogonTimeout(0); }, "from 1 to 999 seconds"},
        {"a policy section 7", [&] { app->PolicySection(7); }, "1, 2 or 3"},
    };
    clsErrorInfo info;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        try {
            c.f();
            // ADD_FAILURE does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            ASSERT_EQ(e.Number(), rt::vbObjectError + code::InvalidArgument);
            // What the console shows: the catalogue's text with the parameter put in.
            const auto pars = Parameters(e.Description());
            // The one parameter is the whole sentence of the check, and pars[0] below relies on it
            // being there.
            ASSERT_EQ(pars.size(), 1u) << e.Description();
            const std::string shown = info.GetMessage(code::InvalidArgument, pars[0]).Text;
            EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
            EXPECT_EQ(shown.find("Invalid argument"), std::string::npos) << shown;
            EXPECT_EQ(shown.back(), '.') << shown;
        }
    }
    EXPECT_EQ(info.GetMessage(code::InvalidArgument).Text, "A value given to the server is not valid.");
}

// A refused name is told with the rule it broke, and a long name shortened.
TEST(ErrorInfo, RefusedNamesSayTheirRuleAndLongNamesAreShortened) {
    enginetest::TempDir dir;
    auto app = enginetest::LogOnRoot(dir.path() + "/server.db");
    auto root = app->AgentsRoot();
    // Created under a valid name, so that the later rename to "Work.1" breaks the rule by its dot.
    auto work = app->PolicySection(3)->Add("Work", nullptr);
    const std::string long300(300, 'A');
    struct Case {
        const char* call;
        std::function<void()> f;
        // A std::string, not a const char*, because one row builds its expected text at run time
        // and a pointer into that temporary would dangle.
        std::string says;
    };
    // A long name is cut to 39 characters and an ellipsis, so 300 letters are shown as 40
    // characters. The group row starts its text after the name and leaves the shortening to the
    // length check below.
    const std::vector<Case> cases = {
        {"a machine with a slash",
         [&] { root->Agents()->Add("PC/1", "127.0.0.9", 5992, agtActuator, nullptr, ""); },
         "The name 'PC/1' is not valid: a machine name has 1 to 31 characters, none of them '/', '\\' or a "
         "control character, and no '..'."},
        {"a machine of 300 characters",
         [&] { root->Agents()->Add(long300, "127.0.0.9", 5992, agtActuator, nullptr, ""); },
         "The name '" + std::string(39, 'A') + "\u2026' is not valid: a machine name has 1 to 31 characters"},
        {"a group of 300 characters", [&] { root->AgentGroups()->Add(long300); },
         "is not valid: a group name has 1 to 64 characters, none of them a control character."},
        {"a database with a blank", [&] { app->Databases()->Add("GEM 9", "200", ""); },
         "The name 'GEM 9' is not valid: a database name has 1 to 30 characters, each a letter, a digit, '_' "
         "or "
         "'-'."},
        {"a policy with a dot", [&] { work->Name("Work.1"); },
         "The name 'Work.1' is not valid: a name has 1 to 45 characters, each a letter A to Z or a to z"},
    };
    clsErrorInfo info;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        try {
            c.f();
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            ASSERT_EQ(e.Number(), rt::vbObjectError + code::InvalidName);
            EXPECT_NE(e.Description().find(c.says), std::string::npos) << e.Description();
            // Shown again from its parameters, as the console's error path asks for it.
            const auto pars = Parameters(e.Description());
            // The name as shown and the rule it broke, in that order; GetMessage needs both to
            // build the same sentence again.
            ASSERT_EQ(pars.size(), 2u) << e.Description();
            const std::string shown = info.GetMessage(code::InvalidName, pars[0], pars[1]).Text;
            EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
            // A name of 300 characters put in uncut would exceed this limit by itself.
            EXPECT_LT(shown.size(), 300u) << shown;
        }
    }
    // A refusal that names no rule keeps the catalogue's sentence.
    EXPECT_EQ(info.GetMessage(code::InvalidName, "x").Text, "The name 'x' is not valid.");
}
