// The scripted later answers of a scenario, each kind on a small script of its
// own: failures counted per call, actions inside a call and at update passes
// with the events they raise, a lost session and the reconnect answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TestStore.h"
#include "engine/Engine.h"
#include "support/ScenarioFolder.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
namespace fs = std::filesystem;

namespace {

// A copy of the test-data folder with one more scenario, "scripted", on the
// base scenario1 and with the script a test gives.
class Script : public ::testing::Test {
  protected:
    // Wraps the script in a scenario document, writes it to the folder and then starts it by name,
    // so the writing has to come first. The script is parsed here, which means that a slip in a
    // test's JSON throws before the engine is involved.
    std::shared_ptr<clsApplication> Play(const std::string& script) {
        nlohmann::json doc = {{"description", "test script"}, {"base", "scenario1"}};
        doc["script"] = nlohmann::json::parse(script);
        data.Write("scripted", doc.dump());
        auto app = clsApplication::Create();
        app->UnitTestMode(true);
        app->StartUnitTestScenario("", "scripted", "", "");
        return app;
    }
    // Gives 0 when the call raises nothing, so a table can state success and failure in the same
    // column. The number stays as raised: an engine error shows as kBase plus its code, a "raw"
    // one of the script as the bare number.
    static int32_t NumberOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const rt::Error& e) {
            return e.Number();
        }
        return 0;
    }

    // gtest makes a new fixture object for each test, so a scenario written by one test is not
    // there for the next.
    support::ScenarioFolder data;
};

constexpr int32_t kBase = rt::vbObjectError;

TEST_F(Script, FailuresCountTheirOwnCallsFromTheNth) {
    // The first rule fails two calls of Add from the second on, so calls 2 and 3. The second waits
    // until the rule called "adds" has done its failing, then fails one call with the bare number.
    // The third keeps one count for both Rename members, limited to objects named Test, and fails
    // three calls.
    auto app = Play(R"({"failures": [
        {"id": "adds", "member": "clsAgentGroups.Add", "call": 2, "times": 2, "error": 1001},
        {"member": "clsApplication.RefreshSystemData", "after": "adds", "raw": true, "error": 8019},
        {"member": ["clsAgent.Rename", "clsAgentGroup.Rename"], "object": "Test", "times": 3, "error": 1604}]})");
    auto groups = app->AgentsRoot()->AgentGroups();
    struct Step {
        const char* what;
        std::function<void()> call;
        int32_t number;
    };
    // The steps share the script's counters and depend on their order. RefreshSystemData passes
    // before the adds, fails once after Add 2 and 3 have failed, and passes again; moving one step
    // changes the expected numbers of others.
    const Step steps[] = {
        {"gated until the adds failed", [&] { app->RefreshSystemData(); }, 0},
        {"add 1", [&] { groups->Add("G1"); }, 0},
        {"add 2 fails", [&] { groups->Add("G2"); }, kBase + 1001},
        {"add 3 fails", [&] { groups->Add("G3"); }, kBase + 1001},
        {"add 4", [&] { groups->Add("G4"); }, 0},
        {"raw number as it stands", [&] { app->RefreshSystemData(); }, 8019},
        {"once only", [&] { app->RefreshSystemData(); }, 0},
        {"another object", [&] { app->GetAgentByName("QORSERVER")->Rename("QORSERVER2"); }, 0},
        {"the named machine", [&] { app->GetAgentByName("Test")->Rename("Other"); }, kBase + 1604},
        {"the named group, by the other member", [&] { app->GetAgentGroupByName("Test")->Rename("Other"); },
         kBase + 1604},
    };
    for (const auto& s : steps) EXPECT_EQ(NumberOf(s.call), s.number) << s.what;
    // A failed call changes nothing.
    EXPECT_NE(app->GetAgentGroupByName("G1"), nullptr);
    // The two failed adds must have left no group behind, while G1 and G4 on either side of them
    // exist.
    EXPECT_EQ(app->GetAgentGroupByName("G2"), nullptr);
    EXPECT_EQ(app->GetAgentGroupByName("G3"), nullptr);
    EXPECT_NE(app->GetAgentGroupByName("G4"), nullptr);
    EXPECT_NE(app->GetAgentByName("Test"), nullptr);
    EXPECT_NE(app->GetAgentGroupByName("Test"), nullptr);
    // The description is the catalogue's text of the code; after its times the rule lets calls pass.
    try {
        // This is the third and last failure of the Rename rule. The machine and the group used
        // one each above, so it fails here only because the two members share a count; the same
        // call right after it goes through.
        app->GetAgentByName("Test")->Rename("Other");
        ADD_FAILURE() << "third time: no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Description(), app->ErrorInfo()->GetDescription(1604));
    }
    EXPECT_EQ(NumberOf([&] { app->GetAgentByName("Test")->Rename("Other"); }), 0);
    // A reset starts the counting again.
    app->ResetUnitTestScenario();
    // The collection is fetched again, as the one in groups was handed out before the reset. H1 is
    // then call 1 of the new count and passes, and H2 is call 2 and fails as G2 did.
    groups = app->AgentsRoot()->AgentGroups();
    EXPECT_EQ(NumberOf([&] { groups->Add("H1"); }), 0);
    EXPECT_EQ(NumberOf([&] { groups->Add("H2"); }), kBase + 1001);
}

TEST_F(Script, ActionsInsideACallAndAtPassesRaiseTheirEvents) {
    auto app = Play(R"({
        "onCall": [{"member": "clsDatabase.Load", "object": "GEM2", "call": 1, "actions": [
            {"database": "GEM2", "status": 2},
            {"machine": "Test", "status": 3},
            {"error": {"number": -2147213485, "description": "Agent Test is not responding"}}]}],
        "passes": [{"pass": 2, "machine": "QORSERVER", "status": 4}]})");
    // One log takes the events of three sources and the mark "returned", so a single comparison
    // covers their order too: the script's three actions are heard, in the order written, before
    // Load gives control back.
    std::vector<std::string> log;
    auto dbs = app->Databases();
    auto root = app->AgentsRoot();
    dbs->ChangeStatus.Bind(
        [&](Ptr<clsDatabase> db) { log.push_back("db " + db->Name() + " " + std::to_string(db->Status())); });
    // The token is kept because Unbind needs it at the end of the test; the other two handlers
    // stay bound.
    int machineToken = root->ChangeAgentStatus.Bind(
        [&](Ptr<clsAgent> a) { log.push_back("machine " + a->Name() + " " + std::to_string(a->Status())); });
    app->Error.Bind([&](int32_t number, std::string description, std::string source, std::string, int32_t) {
        log.push_back("error " + std::to_string(number) + " " + description + " " + source);
    });
    auto gem2 = dbs->Item("GEM2");
    gem2->Load(rt::Date{38000}, rt::Date{38001}, false);
    log.push_back("returned");
    EXPECT_EQ(log, (std::vector<std::string>{"db GEM2 2", "machine Test 3",
                                             "error -2147213485 Agent Test is not responding VRDENG50",
                                             "returned"}));
    EXPECT_EQ(app->GetAgentByName("Test")->Status(), 3);
    // The next call of the member runs nothing of the script.
    log.clear();
    gem2->Load(rt::Date{38000}, rt::Date{38001}, false);
    EXPECT_TRUE(log.empty());
    // Pass 1 brings the load under way; pass 2 the machine's status too.
    app->StatusList(0)->Items();
    // Reading list 0 and then list 1 makes up one pass here, and its events have arrived when the
    // second read returns.
    app->StatusList(1)->Items();
    EXPECT_EQ(log, (std::vector<std::string>{"db GEM2 5"}));
    log.clear();
    app->StatusList(0)->Items();
    app->StatusList(1)->Items();
    // The line for GEM2 is not in the script's passes: it is the load's own progress, 5 after the
    // first pass and 4 after the second, and it comes ahead of the scripted change of the machine.
    EXPECT_EQ(log, (std::vector<std::string>{"db GEM2 4", "machine QORSERVER 4"}));
    // An unbound handler hears nothing more.
    root->ChangeAgentStatus.Unbind(machineToken);
    EXPECT_EQ(root->ChangeAgentStatus.BoundCount(), 0u);
}

TEST_F(Script, ALostSessionComesBackAsTheReconnectAnswersSay) {
    // A fragment, not JSON of its own: it closes the failures array and goes on to the passes, so
    // each case has to put the opening in front and the reconnect object with the last brace
    // behind it.
    const char* lose =
        R"({"member": "clsStatusList.Enumerate", "call": 2, "raw": true, "error": 8019, "effect": "loseSession"}],
           "passes": [{"pass": 2, "machine": "QORSERVER", "status": 3}])";
    struct Case {
        const char* name;
        std::string script;
        // Sets both the expected answers and the number of Reconnect calls. It is one longer than
        // the list in the script, which checks that the last answer repeats: 3, 2, 4 gives 3, 2,
        // 4, 4, and a single 4 gives 4, 4.
        std::vector<int32_t> statuses;
        bool relogon;
    };
    const Case cases[] = {
        {"rounds until connected, silent re-logon",
         std::string(R"({"failures": [)") + lose +
             R"(, "reconnect": {"statuses": [3, 2, 4], "relogon": true}})",
         {3, 2, 4, 4},
         true},
        {"connected, re-logon refused",
         std::string(R"({"failures": [)") + lose + R"(, "reconnect": {"statuses": [4], "relogon": false}})",
         {4, 4},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = Play(c.script);
        auto held = app->GetAgentByName("QORSERVER");
        app->StatusList(0)->Items();
        // Reading list 0 was the first call of Enumerate and this is the second, the one the
        // script fails. Its effect also ends the session, which the next checks look at from
        // several sides.
        EXPECT_EQ(NumberOf([&] { app->StatusList(1)->Items(); }), 8019);
        EXPECT_FALSE(app->LoggedOn());
        EXPECT_TRUE(app->ErrorInfo()->IsConnectionLost(8019));
        EXPECT_EQ(EngineCodeOf([&] { app->Databases(); }), code::NotLoggedOn);
        std::vector<int32_t> answers;
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            int32_t status = 0;
            app->Reconnect(status);
            answers.push_back(status);
        }
        EXPECT_EQ(answers, c.statuses);
        // A restored connection is not yet a session: both cases end with Reconnect answering 4,
        // but LoggedOn follows what ReestablishSession returns.
        EXPECT_EQ(app->ReestablishSession(), c.relogon);
        EXPECT_EQ(app->LoggedOn(), c.relogon);
        if (c.relogon) {
            EXPECT_EQ(app->CurrentUser()->Name(), "qorroot");
            // Objects held across the loss are the ones served again.
            EXPECT_EQ(app->GetAgentByName("QORSERVER"), held);
            // The failed read ended its pass: the next reads are pass 2.
            app->StatusList(0)->Items();
            EXPECT_EQ(NumberOf([&] { app->StatusList(1)->Items(); }), 0);
            EXPECT_EQ(held->Status(), 3);
        } else {
            // A logon with the password still works.
            app->Logon("qorroot", app->TestSetting("root.password"));
            EXPECT_TRUE(app->LoggedOn());
        }
    }
}

}  // namespace
