// The unit-test mode: scenario starts, the test members of the root object,
// the sandbox folders and the scripted answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Loader.h"
#include "support/ScenarioFolder.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
namespace fs = std::filesystem;

namespace {

// Switches a fresh root into test mode but starts no scenario, for tests that pass their own
// logon, expect the start to fail, or use members before any scenario.
std::shared_ptr<clsApplication> TestRoot() {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    return app;
}

// Starts a scenario with an empty user and password, which logs on as the root user. An error
// raised by the start passes through to the caller, and StartFailure relies on that. Keep the
// returned pointer for as long as the run's folders are needed, because they go when the root is
// released.
std::shared_ptr<clsApplication> Start(const std::string& scenario) {
    auto app = TestRoot();
    app->StartUnitTestScenario("/opt/vorlane", scenario, "", "");
    return app;
}

}  // namespace

TEST(UnitTestMode, TheFlagLastsAsLongAsTheRootObject) {
    auto app = clsApplication::Create();
    EXPECT_FALSE(app->UnitTestMode());
    app->UnitTestMode(true);
    EXPECT_TRUE(app->UnitTestMode());
    // Writing false after true has no effect: the mode can be entered but not left on the same
    // object.
    app->UnitTestMode(false);
    EXPECT_TRUE(app->UnitTestMode());
    // A second root created while the first is in the mode starts outside it, so the flag belongs
    // to the object and not to the process.
    EXPECT_FALSE(clsApplication::Create()->UnitTestMode());
}

TEST(UnitTestMode, TestMembersNeedTheMode) {
    auto app = clsApplication::Create();
    // The scenario name is a valid one, so the refusal can only come from the missing mode.
    EXPECT_EQ(EngineCodeOf([&] { app->StartUnitTestScenario("", "scenario1", "", ""); }),
              code::NotUnitTestMode);
    EXPECT_EQ(EngineCodeOf([&] { app->TestSetting("root.password"); }), code::NotUnitTestMode);
    EXPECT_EQ(EngineCodeOf([&] { app->ResetUnitTestScenario(); }), code::NotUnitTestMode);
}

TEST(UnitTestMode, SimulatedErrorMembers) {
    auto app = TestRoot();
    EXPECT_FALSE(app->SimulatedErrorArmed());
    app->ArmSimulatedError(60000, 0);
    EXPECT_TRUE(app->SimulatedErrorArmed());
    EXPECT_EQ(app->SimulatedErrorSuppressed(), 0);
    EXPECT_EQ(app->SimulatedErrorNumber(), 60000);
    // Arming stays until cleared; a scenario start does not clear it.
    app->StartUnitTestScenario("", "test", "", "");
    // The start in between succeeded with the error still armed, so a test may arm first and start
    // afterwards.
    EXPECT_TRUE(app->SimulatedErrorArmed());
    app->ClearSimulatedError();
    EXPECT_FALSE(app->SimulatedErrorArmed());
    // The number is kept exactly as given: 60000 came back without a base added, and this one
    // comes back with vbObjectError still in it.
    app->ArmSimulatedError(rt::vbObjectError + 8019, 3);
    EXPECT_EQ(app->SimulatedErrorNumber(), rt::vbObjectError + 8019);
    EXPECT_EQ(app->SimulatedErrorSuppressed(), 3);
}

TEST(UnitTestMode, SessionFlagsKeepTheLastValueWritten) {
    auto app = Start("refresh");
    EXPECT_FALSE(app->ReconnectInProgress());
    EXPECT_FALSE(app->FullRefreshPending());
    EXPECT_EQ(app->TryAgain(), 0);
    app->ReconnectInProgress(true);
    app->FullRefreshPending(true);
    app->TryAgain(2);
    // Both lists are read between writing the flags and checking them, so the test also shows that
    // filling a list neither uses up nor resets TryAgain, ReconnectInProgress or
    // FullRefreshPending.
    app->StatusList(0)->Items();
    app->StatusList(1)->Items();
    EXPECT_TRUE(app->ReconnectInProgress());
    EXPECT_TRUE(app->FullRefreshPending());
    EXPECT_EQ(app->TryAgain(), 2);
    app->TryAgain(0);
    app->FullRefreshPending(false);
    EXPECT_EQ(app->TryAgain(), 0);
    EXPECT_FALSE(app->FullRefreshPending());
}

TEST(UnitTestMode, TwoStartsGiveIndependentStates) {
    auto a = Start("scenario1");
    auto b = Start("scenario1");
    // One addition and one clearing are made in the first root only. The second was started before
    // them and must show neither, which rules out data shared between two runs of the same
    // scenario.
    a->AgentsRoot()->AgentGroups()->Add("OnlyInA");
    a->Databases()->Item("GEM1")->Clear();
    EXPECT_EQ(b->GetAgentGroupByName("OnlyInA"), nullptr);
    EXPECT_EQ(b->Databases()->Item("GEM1")->Status(), dbsLoaded);
    // A second start on the same root object begins from the scenario again.
    auto held = a->GetAgentGroupByName("OnlyInA");
    // The group held from before the restart keeps its object alive, so the old run's object can
    // be tried after its session is gone: reading the name still works, while a change raises
    // SessionEnded.
    a->StartUnitTestScenario("", "scenario1", "", "");
    EXPECT_EQ(a->GetAgentGroupByName("OnlyInA"), nullptr);
    EXPECT_EQ(a->Databases()->Item("GEM1")->Status(), dbsLoaded);
    // What the earlier run handed out is left over from that run.
    EXPECT_EQ(held->Name(), "OnlyInA");
    EXPECT_EQ(EngineCodeOf([&] { held->Rename("Again"); }), code::SessionEnded);
}

TEST(UnitTestMode, UnknownOrMalformedScenarioNamesFailClearly) {
    // The names cover an unknown scenario, a path out of the folder, wrong letter case, a blank,
    // an empty name and a leading underscore, a form this document otherwise gives to files used
    // as bases.
    for (const char* bad : {"nosuchscenario", "../scenario1", "Scenario1", "scenario 1", "", "_catalogue"}) {
        SCOPED_TRACE(bad);
        // Each name gets its own root, so the check that nobody is logged on cannot be affected by
        // an earlier round.
        auto app = TestRoot();
        try {
            app->StartUnitTestScenario("", bad, "", "");
            ADD_FAILURE() << "started";
        } catch (const rt::Error& e) {
            EXPECT_EQ(EngineCode(e.Number()), code::UnknownScenario);
            // The name travels in the description as a marked parameter. For the empty name the
            // text looked for is "((par))", so even that case must carry the marker.
            EXPECT_NE(e.Description().find(std::string("((par)") + bad + ")"), std::string::npos);
        }
        EXPECT_FALSE(app->LoggedOn());
    }
}

TEST(UnitTestMode, CredentialsComeFromTheTestConfiguration) {
    auto app = TestRoot();
    std::string user = app->TestSetting("test.user");
    std::string password = app->TestSetting("test.password");
    // The user name is compared literally, but the password is only checked for not being empty,
    // so its value need not be repeated here.
    EXPECT_EQ(user, "qortest");
    EXPECT_FALSE(password.empty());
    app->StartUnitTestScenario("", "nosysrole", user, password);
    EXPECT_EQ(app->CurrentUser()->Name(), "qortest");
    EXPECT_FALSE(app->CurrentUser()->HasRole("QORADSYS"));
    // The wrong password of the set-up is refused; an empty one means the root password.
    EXPECT_EQ(EngineCodeOf([&] {
                  // This is the second start on the same root. The one after it succeeds, so a
                  // refused logon does not spoil the root for later starts.
                  app->StartUnitTestScenario("", "scenario1", "qorroot", app->TestSetting("wrong.password"));
              }),
              code::LogonRefused);
    app->StartUnitTestScenario("", "scenario1", "", "");
    EXPECT_EQ(app->CurrentUser()->Name(), "qorroot");
    // An unknown key raises an error and does not return an empty text, which a start would take
    // to mean the root password.
    EXPECT_EQ(EngineCodeOf([&] { app->TestSetting("no.such.key"); }), code::NotFound);
}

TEST(UnitTestMode, TheNormalStoreIsNeverTouched) {
    enginetest::TempDir dir;
    // The path lies in a new temporary folder, so no file exists there beforehand and its absence
    // at the end shows that nothing was written.
    std::string path = dir.path() + "/server.db";
    ::setenv("VORLANE_STORE", path.c_str(), 1);
    {
        // The root is created after the variable is set and released at the end of the block,
        // before the file is looked for. Writes made during creation, settings changes or release
        // would therefore all be noticed.
        auto app = TestRoot();
        (void)app->Settings()->ClassicMode();  // the mode's own settings, before any scenario
        app->StartUnitTestScenario("", "scenario1", "", "");
        app->Settings()->ClassicMode(true);
        app->Settings()->LogonTimeout(99);
        // The assignment raises no error, yet reading the folder back gives another path.
        app->TransferFolder("/opt/vorlane/transfer");  // the tests keep to their sandbox
        EXPECT_NE(app->TransferFolder(), "/opt/vorlane/transfer");
    }
    ::unsetenv("VORLANE_STORE");
    EXPECT_FALSE(fs::exists(path));
}

TEST(UnitTestMode, SandboxFoldersLiveWithTheirRun) {
    auto app = Start("scenariobig");
    std::string transfer = app->TransferFolder(), server = app->ServerTransferFolder();
    // These stop the test when a path is empty, since the paths built from it below would then be
    // relative to the working directory and the checks would mean nothing.
    ASSERT_FALSE(transfer.empty());
    ASSERT_FALSE(server.empty());
    EXPECT_NE(transfer, server);
    EXPECT_TRUE(fs::is_directory(transfer));
    EXPECT_TRUE(fs::exists(fs::path(server) / "policy.pcy"));
    fs::path data = app->TestDataFolder();
    EXPECT_TRUE(fs::exists(data / "editrequirement" / "2_G_AIX_group"));
    EXPECT_TRUE(fs::exists(data / "editrequirement" / "3_S_TestPolicy"));
    EXPECT_TRUE(fs::exists(data / "rtalertsort" / "Alert.ini"));
    // The next start gets fresh folders; releasing the root removes them.
    app->StartUnitTestScenario("", "scenario1", "", "");
    // The path was copied into a string before the restart, so the old folder can still be looked
    // for once the root has moved on to a new one.
    EXPECT_FALSE(fs::exists(server));
    std::string next = app->ServerTransferFolder();
    EXPECT_TRUE(fs::is_directory(next));
    // This pointer is the only owner, so the reset destroys the root. Another copy of the pointer
    // would keep the root, and with it the folder, alive.
    app.reset();
    EXPECT_FALSE(fs::exists(next));
}

TEST(UnitTestMode, AlertRulesAreReadFromAnAlertIniTheTestCopied) {
    auto app = Start("scenario1");
    EXPECT_EQ(app->AlertRules()->Count(), 1);
    app->ReloadAlertRules();  // no file yet: the scenario's rules stay
    EXPECT_EQ(app->AlertRules()->Count(), 1);
    // The rules file has to be in the server transfer folder under exactly this name before the
    // next reload, which then replaces the scenario's single rule with the three from the file.
    fs::copy_file(fs::path(app->TestDataFolder()) / "rtalertsort" / "Alert.ini",
                  fs::path(app->ServerTransferFolder()) / "Alert.ini");
    app->ReloadAlertRules();
    auto rules = app->AlertRules();
    // Stops here on a wrong count because the items are fetched by position next. Positions start
    // at 1, so three rules are items 1 to 3.
    ASSERT_EQ(rules->Count(), 3);
    EXPECT_EQ(rules->Item(1)->Protocol(), altSMTP);
    EXPECT_EQ(rules->Item(1)->RuleIDsText(), "First");
    EXPECT_EQ(rules->Item(2)->Protocol(), altSNMP);
    EXPECT_EQ(rules->Item(3)->Recipient(), "");
    for (auto& r : rules->Items()) EXPECT_EQ(r->Severity(), 30);
    // Read again only when it changed: the same rule objects.
    auto first = rules->Item(1);
    app->ReloadAlertRules();
    // This compares pointers, not contents: rules parsed again from the same file would be equal
    // in content but would be different objects.
    EXPECT_EQ(rules->Item(1), first);
}

TEST(UnitTestMode, ResetStartsTheScenarioAgain) {
    auto app = Start("scenario1");
    app->AgentsRoot()->AgentGroups()->Add("Gone");
    // The reset takes no arguments: the root remembers the scenario it played, logs on again and
    // drops the group added above.
    app->ResetUnitTestScenario();
    EXPECT_TRUE(app->LoggedOn());
    EXPECT_EQ(app->GetAgentGroupByName("Gone"), nullptr);
    EXPECT_EQ(app->ScenarioName(), "scenario1");
}

TEST(UnitTestMode, ScriptedReconnectAndRelogon) {
    auto app = Start("refresh");
    int32_t status = 0;
    // The status is returned through the argument. It starts at 0, so a 4 shows that the call
    // really wrote it.
    app->Reconnect(status);
    EXPECT_EQ(status, 4);
    app->Reconnect(status);
    EXPECT_EQ(status, 4);  // the last answer repeats
    // The scenario without a script answers by the session's state.
    auto plain = Start("scenario1");
    plain->Reconnect(status);
    EXPECT_EQ(status, 4);
    // Without a script the answer follows the logon: 4 while the session is up, 3 after logging
    // off.
    plain->Logoff();
    plain->Reconnect(status);
    EXPECT_EQ(status, 3);
}

TEST(UnitTestMode, NameServicesAnswerFromTheScenarioNetwork) {
    auto app = Start("scenariobig");
    EXPECT_EQ(app->GetIPAddress("QORSERVER"), "10.10.0.1");
    // A host the network does not know yields this text, not an error, so callers have to compare
    // the result.
    EXPECT_EQ(app->GetIPAddress("foobar"), "Not resolved");
    EXPECT_EQ(app->GetDNSName("10.10.0.6"), "WINSRV02");
    EXPECT_TRUE(app->AgentsRoot()->Agents()->TestConnection("10.10.0.21", 5400, nullptr)->Succeeded());
    EXPECT_FALSE(app->AgentsRoot()->Agents()->TestConnection("foobar", 5400, nullptr)->Succeeded());
    auto browse = app->NetworkBrowse();
    std::vector<std::string> found;
    // The handler is bound before the browse starts and fills a local list by reference, so that
    // list must live until the events have been delivered.
    browse->MachineDetect.Bind([&](std::string host, std::string, int32_t) { found.push_back(host); });
    browse->StartBrowse();
    // Events are queued, not raised inside the call. Without this delivery the list would still be
    // empty when it is counted.
    DeliverPostedEvents();
    EXPECT_EQ(found.size(), 11u);
    std::vector<int32_t> detected;
    browse->ItemDetect.Bind([&](int32_t os) { detected.push_back(os); });
    browse->DetectOS("10.10.0.27");
    DeliverPostedEvents();
    EXPECT_EQ(detected, (std::vector<int32_t>{osAIX}));
}

namespace {

// A copy of the test-data folder with scenarios of the test's own, played through VORLANE_ENGINE_TESTDATA.
class OwnScenarios : public ::testing::Test {
  protected:
    void Write(const std::string& name, const std::string& text) { data_.Write(name, text); }
    // The description of the error starting the scenario raises ("" when it starts).
    std::string StartFailure(const std::string& scenario) {
        // Only engine errors are caught, so any other exception fails the test. A wrong error code
        // is recorded as a failure, but the description is still returned for the caller's own
        // checks.
        try {
            Start(scenario);
        } catch (const rt::Error& e) {
            EXPECT_EQ(EngineCode(e.Number()), code::ScenarioError) << e.Description();
            return e.Description();
        }
        // Callers that expect a failure search this result for a text, and no such text is found
        // in an empty one, so an unexpected start fails their checks.
        return {};
    }

    // The test framework builds a new fixture object for each test, so files written by one test
    // are not seen by the next. It exists before the test body runs, and so before any start.
    support::ScenarioFolder data_;
};

TEST_F(OwnScenarios, NestingDeeperThanTheLimitIsRefusedWithTheScenarioNamed) {
    // The first depth is a little over the limit of 64. The second is large enough that code
    // recursing once per level could run out of stack before it reported anything.
    for (int levels : {100, 50000}) {
        SCOPED_TRACE(levels);
        // Opening and closing brackets balance, so the text is well formed and its depth is the
        // only reason to refuse it.
        std::string deep =
            R"({"base":"scenario1","extra":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
        Write("deep", deep);
        std::string why = StartFailure("deep");
        EXPECT_NE(why.find("deep"), std::string::npos) << why;
        EXPECT_NE(why.find("deeper than 64 levels"), std::string::npos) << why;
    }
    // ... and in a base of the scenario.
    Write("_deepbase", "{" + std::string(80, '[') + std::string(80, ']') + "}");
    Write("ondeep", R"({"base":"_deepbase"})");
    std::string why = StartFailure("ondeep");
    // The message must name both the scenario that was started and the base file where the nesting
    // lies, since the started file itself is shallow.
    EXPECT_NE(why.find("ondeep"), std::string::npos) << why;
    EXPECT_NE(why.find("scenarios/_deepbase.json"), std::string::npos) << why;
    // Brackets inside texts do not count; nesting within the limit plays.
    Write("shallow", R"({"base":"scenario1","note":")" + std::string(200, '[') + R"(","extra":[[[[1]]]]})");
    // The 200 brackets in the note are plain text. The real nesting is the outer object plus four
    // lists, five levels in all.
    EXPECT_EQ(StartFailure("shallow"), "");
}

TEST_F(OwnScenarios, AValueOfTheWrongTypeNamesTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* file;
        // This is searched for as a part of the message, so some cases give only the field and its
        // owner while others spell out the whole complaint.
        const char* field;
    } cases[] = {
        {R"({"base":"scenario1","users":[{"name":"zed","password":5}]})", "scenarios/typed.json",
         R"("password" of user "zed")"},
        {R"({"base":"scenario1","users":[{"name":7}]})", "scenarios/typed.json", R"("name" of user)"},
        {R"({"base":"scenario1","databases":[{"name":"GEMX","path":12}]})", "scenarios/typed.json",
         R"("path" of database "GEMX")"},
        {R"({"base":"scenario1","machines":{"agents":[{"name":"PCX","id":"9.9.9","port":"80"}]}})",
         "scenarios/typed.json", R"("port" of machine "PCX")"},
        {R"({"base":"scenario1","machines":{"agents":[{"name":"PCX","id":"9.9.9","port":1e300}]}})",
         "scenarios/typed.json", R"("port" of machine "PCX" must be a whole number of 32 bits, not 1e+300)"},
        {R"({"base":"scenario1","machines":{"agents":[{"name":"PCX","id":"9.9.9","port":5.5}]}})",
         "scenarios/typed.json", R"("port" of machine "PCX" must be a whole number)"},
        // Told before the store's own index would refuse it.
        {R"({"base":"scenario1","machines":{"agents":[{"name":"PCX","id":"9.9.9"},{"name":"PCY","id":"9.9.9"}]}})",
         "scenarios/typed.json",
         R"("id" of machine "PCY" must be an id no other machine of the scenario has)"},
        {R"({"base":"scenario1","policies":[{"name":"P","section":"3"}]})", "scenarios/typed.json",
         R"("section" of policy "P")"},
        {R"({"base":"scenario1","users":"nobody"})", "scenarios/typed.json", R"("users" of the scenario)"},
        {R"({"base":7})", "scenarios/typed.json", R"("base")"},
        // The value comes from a base: that file is named.
        {R"({"base":"_typedbase"})", "scenarios/_typedbase.json", R"("password" of user "zed")"},
        // Keys of the wrong form are named with the form they take.
        {R"({"base":"scenario1","settings":[]})", "scenarios/typed.json",
         R"("settings" of the scenario must be an object)"},
        {R"({"base":"scenario1","settings":{"Trace":[1]}})", "scenarios/typed.json",
         R"("settings" of the scenario must be an object of texts, whole numbers or true/false)"},
        {R"({"base":"scenario1","script":"x"})", "scenarios/typed.json",
         R"("script" of the scenario must be an object)"},
        {R"({"base":"scenario1","script":{"failures":{}}})", "scenarios/typed.json",
         R"("failures" of the script must be a list of objects)"},
        {R"({"base":"scenario1","transfer":{"a.txt":5}})", "scenarios/typed.json",
         R"("transfer" of the scenario must be an object of texts)"},
        {R"({"base":"scenario1","databases":[5]})", "scenarios/typed.json",
         R"("databases" of the scenario must be a list of objects)"},
        {R"({"base":"scenario1","machines":{"agents":[{"name":"PCX","id":"9.9.9","sources":[7]}]}})",
         "scenarios/typed.json", R"("sources" of machine "PCX" must be a list of objects)"},
        {R"({"base":"scenario1","policies":[{"name":"P","sets":[{"name":"S","groups":["g"]}]}]})",
         "scenarios/typed.json", R"("groups" of group definition set "S" must be a list of objects)"},
        {R"({"base":"scenario1","machines":{"agents":[{"name":"QORSERVER","remove":"yes"}]}})",
         "scenarios/typed.json", R"("remove" of item "QORSERVER" must be true or false)"},
        // A password is never put into the data by "${...}".
        {R"({"base":"scenario1","server":{"name":"${root.password}"}})", "scenarios/typed.json",
         R"("${root.password}" names a password)"},
    };
    // Written before the loop because one case names it as its base. There the wrong value, false
    // for a password, sits in the base, so the message must name that file and still name 'typed'
    // as the scenario played.
    Write("_typedbase", R"({"base":"scenario1","users":[{"name":"zed","password":false}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write("typed", c.text);
        std::string why = StartFailure("typed");
        EXPECT_NE(why.find(c.file), std::string::npos) << why;
        EXPECT_NE(why.find(c.field), std::string::npos) << why;
        EXPECT_NE(why.find("'typed'"), std::string::npos) << "the scenario played is named: " << why;
        // The reader's message must stand on its own: neither the JSON library's exception text
        // nor a constraint message from the store may show through.
        EXPECT_EQ(why.find("json.exception"), std::string::npos) << why;
        EXPECT_EQ(why.find("constraint"), std::string::npos) << why;
    }
}

TEST_F(OwnScenarios, AScriptActionOnSomethingTheDataLacksNamesTheScenarioPlayed) {
    Write("lacking",
          R"({"base":"scenario1","script":{"onCall":[{"member":"clsApplication.UpdateSyslogConfiguration",
                          "actions":[{"machine":"NOPE","set":{"status":1}}]}]}})");
    // The start succeeds although the script names a machine the data lacks. The action is
    // resolved only when the scripted member is called, so the error is expected there.
    auto app = Start("lacking");
    try {
        app->UpdateSyslogConfiguration();
        ADD_FAILURE() << "the action ran";
    } catch (const rt::Error& e) {
        EXPECT_EQ(EngineCode(e.Number()), code::ScenarioError);
        EXPECT_NE(e.Description().find("'lacking'"), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find("NOPE"), std::string::npos) << e.Description();
    }
}

// A file's 20,000 machines merge onto its base's by name (its speed: benchmarks/scenario_merge_bench.cpp).
TEST(ScenarioMerge, TwentyThousandMachinesMergeByName) {
    using detail::json;
    // Builds machines from the first number up to but not including the last: 0 to 3 gives M0, M1
    // and M2.
    auto machines = [](int from, int to, const char* os) {
        json agents = json::array();
        for (int i = from; i < to; ++i) agents.push_back({{"name", "M" + std::to_string(i)}, {"os", os}});
        return json{{"machines", {{"name", "Machines"}, {"agents", std::move(agents)}}}};
    };
    // The base holds M0 to M2 and the overlay M2 to M20001, so M2 is the only machine both define
    // with values.
    json merged = machines(0, 3, "base"), overlay = machines(2, 20002, "overlay");
    overlay["machines"]["agents"].push_back({{"name", "M0"}, {"remove", true}});
    // The overlay is moved into the merge and must not be read afterwards.
    detail::MergeInto(merged, std::move(overlay));
    const json& agents = merged["machines"]["agents"];
    // Three from the base plus 19,999 new ones, less the removed M0, makes 20,001. With M0 gone,
    // M1 moves to index 0 and M20001 ends at index 20,000.
    ASSERT_EQ(agents.size(), 20001u);
    // The base's order first, the new ones after; the overlay's values win; a removed one goes.
    EXPECT_EQ(agents[0], json({{"name", "M1"}, {"os", "base"}}));
    EXPECT_EQ(agents[1], json({{"name", "M2"}, {"os", "overlay"}}));
    EXPECT_EQ(agents[20000], json({{"name", "M20001"}, {"os", "overlay"}}));
}

TEST_F(OwnScenarios, AFixtureThroughALinkOutOfTheTestDataFolderIsRefused) {
    support::TempDir outside;
    support::TempDir::Write(outside / "secret.txt", "outside");
    // The scenario's path has no ".." in it, so the way out of the folder only shows once the link
    // is resolved.
    fs::create_directory_symlink(outside.path(), data_.path() / "outlink");
    // The counterpart points to a folder inside the test data, so a rule that refused every link
    // would fail the second half of the test.
    fs::create_directory_symlink(data_.path() / "batch", data_.path() / "inlink");
    Write("linked", R"({"base":"scenario1","transfer":{"a.txt":"outlink/secret.txt"}})");
    const std::string why = StartFailure("linked");
    EXPECT_NE(why.find("outlink/secret.txt leads out of the test-data folder"), std::string::npos) << why;
    // A link that stays inside the folder is followed.
    Write("inside", R"({"base":"scenario1","transfer":{"a.txt":"inlink/define.txt"}})");
    // The root is kept in a variable here because the transfer folder must still exist when the
    // copied file is looked for.
    auto app = TestRoot();
    app->StartUnitTestScenario("/opt/vorlane", "inside", "", "");
    EXPECT_TRUE(fs::is_regular_file(fs::path(app->TransferFolder()) / "a.txt"));
}

}  // namespace
