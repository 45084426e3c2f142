// The object graph over a new normal-mode store with its demo data.
#include <gtest/gtest.h>

#include <functional>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

// Fixture whose tests share one store file but get their own root each, so a change that one test
// saves is still in the store for the tests after it. Tests should therefore not count on state
// that another one alters, such as the status of GEM1.
class Graph : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. The temporary directory is owned by a static
    // pointer because it has to outlive the single fixture objects, of which there is one for each
    // test.
    static void SetUpTestSuite() {
        dir_ = new enginetest::TempDir();
        path_ = dir_->path() + "/server.db";
        enginetest::LogOnRoot(path_);  // creates the store once for the suite
    }
    // Runs after the last fixture object is destroyed, so no test's app still holds the store when
    // the directory object goes.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // A new root for each test keeps event bindings, held objects and a released root, as in the
    // test that resets app, from reaching the next test.
    void SetUp() override { app = enginetest::LogOnRoot(path_); }

    Ptr<clsAgent> Agent(const std::string& name) { return app->GetAgentByName(name); }
    // Walks the machine's sources and returns the first whose active platform has the given name,
    // or null if there is none. Callers dereference the result without a check, so the machine and
    // platform must be a pair that the demo data holds.
    Ptr<clsLogPlatformInstance> Source(const std::string& machine, const std::string& platform) {
        for (auto& s : Agent(machine)->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == platform) return s;
        return nullptr;
    }
    // Section 2 holds the committed policies and Item counts from 1.
    // DemoDataHoldsWhatTheConsoleShows checks that this first one has the type pstCommitted and is
    // read-only.
    Ptr<clsPolicy> Committed() { return app->PolicySection(2)->Item(1); }

    static enginetest::TempDir* dir_;
    static std::string path_;
    std::shared_ptr<clsApplication> app;
};
enginetest::TempDir* Graph::dir_ = nullptr;
std::string Graph::path_;

}  // namespace

TEST_F(Graph, EveryObjectReportsItsClassNameAndIsTheSameOnEveryRead) {
    // Each getter's result is converted to the untyped reference, so one loop can ask all of them
    // for their class name.
    struct Case {
        const char* expected;
        std::function<rt::ObjectPtr()> get;
    };
    // These three build on one another and walk the path from the root again on each call. Two
    // calls therefore compare two separate reads and not one stored pointer.
    auto set = [&] { return Committed()->GroupDefSets()->Item(1); };
    auto group = [&] { return set()->GroupDefs(gcWho)->Item("Administrators"); };
    auto condition = [&] { return group()->Conditions()->Item(1); };
    // Some classes appear more than once because different owners hand them out: clsSchedule comes
    // from a source, from a database's load and flush schedules and from the application's export
    // schedule, and each of these routes has to return a stable object.
    const Case cases[] = {
        {"clsAgentGroup", [&] { return app->AgentsRoot(); }},
        {"clsAgentGroups", [&] { return app->AgentsRoot()->AgentGroups(); }},
        {"clsAgentGroup", [&] { return app->GetAgentGroupByName("Finance"); }},
        {"clsAgents", [&] { return app->AgentsRoot()->Agents(); }},
        {"clsAgent", [&] { return Agent("FINSRV01"); }},
        {"clsAgent", [&] { return app->GetAgentByID("12.1.1"); }},
        {"clsSysAgent", [&] { return Agent("FINSRV01")->SysAgent(); }},
        {"clsOSType", [&] { return Agent("FINSRV01")->OSType(); }},
        {"clsOSTypes", [&] { return app->OSTypes(); }},
        {"clsPlatformTypes", [&] { return Agent("FINSRV01")->OSType()->PlatformTypes(); }},
        {"clsPlatformType", [&] { return Source("FINSRV01", "Microsoft Windows")->PlatformType(); }},
        {"clsLogPlatformInstances", [&] { return Agent("FINSRV01")->LogPlatformInstances(); }},
        {"clsLogPlatformInstance", [&] { return Source("FINSRV01", "Microsoft Windows"); }},
        {"clsSysPlatformInstance", [&] { return Source("FINSRV01", "Microsoft Windows")->ParentObject(); }},
        {"clsSchedule", [&] { return Source("FINSRV01", "Microsoft Windows")->CollectSchedule(); }},
        {"clsDatabases", [&] { return app->Databases(); }},
        {"clsDatabase", [&] { return app->Databases()->Item("GEM1"); }},
        {"clsDatabaseLogPlatformInstances",
         [&] { return app->Databases()->Item("GEM1")->LogPlatformInstances(); }},
        {"clsSchedule", [&] { return app->Databases()->Item("GEM1")->LoadSchedule(); }},
        {"clsSchedule", [&] { return app->Databases()->Item("RealTime")->FlushSchedule(); }},
        {"clsSchedule", [&] { return app->ExportSchedule(); }},
        {"clsPolicySection", [&] { return app->PolicySection(2); }},
        {"clsPolicySection", [&] { return app->PolicySection(3); }},
        {"clsPolicy", [&] { return Committed(); }},
        {"clsGroupDefSets", [&] { return Committed()->GroupDefSets(); }},
        {"clsGroupDefSet", set},
        {"clsGroupDefs", [&] { return set()->GroupDefs(gcWho); }},
        {"clsGroupDef", group},
        {"clsConditions", [&] { return group()->Conditions(); }},
        {"clsCondition", condition},
        {"clsRequirement", [&] { return condition()->Item(1); }},
        {"clsGPlatforms", [&] { return app->PolicySection(3)->ItemByName("Draft")->Platforms(); }},
        {"clsGPlatform", [&] { return app->PolicySection(3)->ItemByName("Draft")->Platforms()->Item(1); }},
        {"clsEventRuleSet", [&] { return Committed()->EventRuleSet(); }},
        {"clsEventRules", [&] { return Committed()->EventRuleSet()->PolicyRules(); }},
        {"clsEventRule", [&] { return Committed()->EventRuleSet()->PolicyRules()->Item(1); }},
        {"clsStatusList", [&] { return app->StatusList(0); }},
        {"clsAlertRules", [&] { return app->AlertRules(); }},
        {"clsAlertRule", [&] { return app->AlertRules()->Item(1); }},
        {"clsUsers", [&] { return app->Users(); }},
        {"clsUser", [&] { return app->Users()->ItemByName("qorroot"); }},
        {"clsUser", [&] { return app->CurrentUser(); }},
        {"clsUserDatabases", [&] { return app->CurrentUser()->Databases(); }},
        {"clsRoles", [&] { return app->Roles(); }},
        {"clsRole", [&] { return app->Roles()->ItemByName("QORADSYS"); }},
        {"clsSettings", [&] { return app->Settings(); }},
        {"clsErrorInfo", [&] { return app->ErrorInfo(); }},
        {"clsInputCheck", [&] { return app->InputCheck(); }},
        {"clsEngineCat", [&] { return app->EngineCat(); }},
        {"clsVexilData", [&] { return app->VexilData(); }},
    };
    for (auto& c : cases) {
        // Adds the class name to a failure message, which would otherwise give only the same line
        // of the loop for each case.
        SCOPED_TRACE(c.expected);
        auto first = c.get();
        // Stops the test at a null result, since the next line dereferences it.
        ASSERT_TRUE(first);
        EXPECT_EQ(first->ClassName(), c.expected);
        // The first reference is still held during the second read, so a newly made object could
        // not land at the same address and pass as the same one.
        EXPECT_EQ(first, c.get());
    }
    EXPECT_EQ(app->ClassName(), "clsApplication");
}

// Unlike the test before, which repeats one route, this one reaches an object by two different
// routes, for example by name and by ID, or from parent to child and back.
TEST_F(Graph, MembersThatReachTheSameServerObjectGiveTheSameObject) {
    auto agent = Agent("FINSRV01");
    EXPECT_EQ(agent->Group(), app->GetAgentGroupByName("Finance"));
    EXPECT_EQ(app->AgentsRoot()->AgentGroups()->Item(1), app->GetAgentGroupByName("Finance"));
    EXPECT_EQ(app->GetAgentByID("12.1.3"), agent);
    auto gem1 = app->Databases()->Item("GEM1");
    EXPECT_EQ(gem1->LoadSchedule()->OwnerDatabase(), gem1);
    // Ties the order of the demo data down: the second source of GEM1 has to be the Windows source
    // of FINSRV01.
    EXPECT_EQ(gem1->LogPlatformInstances()->Item(2), Source("FINSRV01", "Microsoft Windows"));
    EXPECT_EQ(Source("FINSRV01", "Microsoft Windows")->Agent(), agent);
    EXPECT_EQ(app->PolicySection(2), Committed()->Section());
    auto set = Committed()->GroupDefSets()->Item(1);
    // The parent of a group definition is the collection it stands in, not the set that owns the
    // collection.
    EXPECT_EQ(set->GroupDefs(gcWho)->Item("Administrators")->Parent(), set->GroupDefs(gcWho));
}

TEST_F(Graph, PropertiesReadByNameOnUntypedReferences) {
    // Declared as rt::ObjectPtr on purpose: with the static type gone, the properties can be
    // reached only through GetProperty and their name.
    rt::ObjectPtr agent = Agent("FINSRV01");
    rt::ObjectPtr noSys = Agent("FINWS07");
    rt::ObjectPtr remote = Source("VORLANE01", "Oracle");
    rt::ObjectPtr local = Source("FINSRV01", "Microsoft Windows");
    EXPECT_EQ(agent->GetProperty("HasSysAgent"), rt::Variant(true));
    EXPECT_EQ(noSys->GetProperty("HasSysAgent"), rt::Variant(false));
    EXPECT_EQ(remote->GetProperty("IsRemote"), rt::Variant(true));
    EXPECT_EQ(local->GetProperty("IsRemote"), rt::Variant(false));
    EXPECT_EQ(local->GetProperty("ActivePlatformName"), rt::Variant("Microsoft Windows"));
    EXPECT_EQ(local->GetProperty("Name").ToString(), "FINSRV01 Microsoft Windows");
    try {
        agent->GetProperty("NoSuchProperty");
        // Without this line a call that raises nothing would let the test pass.
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        // Compared as the bare runtime number, without the vbObjectError offset that the engine's
        // own codes carry in ErrorsOfRefusedChangesCarryTheirParameters.
        EXPECT_EQ(e.Number(), rt::errc::NotSupported);
    }
}

TEST_F(Graph, DemoDataHoldsWhatTheConsoleShows) {
    EXPECT_EQ(app->ServerName(), "VORLANE01");
    EXPECT_EQ(app->ConsoleAgentID(), "12.1.2");
    EXPECT_FALSE(Agent("FINWS07")->HasSysAgent());
    EXPECT_EQ(Agent("FINWS07")->SysAgent(), nullptr);
    // A set drops duplicates, so the comparison below demands that each of the kinds 0, 1 and 2
    // occurs at least once among the sources and that no other kind does.
    std::set<int32_t> kinds;
    for (auto& s : Agent("FINSRV01")->LogPlatformInstances()->Items())
        kinds.insert(s->PlatformType()->Kind());
    EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2}));
    std::set<int32_t> states;
    bool realTime = false;
    for (auto& db : app->Databases()->Items()) {
        // Only databases of type dbtGem count towards the distinct states. Two of them with the
        // same status add one entry, so at least three different statuses are needed below.
        if (db->DatabaseType() == dbtGem) states.insert(db->Status());
        realTime = realTime || db->DatabaseType() == dbtRealTime;
    }
    EXPECT_GE(states.size(), 3u);
    EXPECT_TRUE(realTime);
    EXPECT_GE(app->PolicySection(2)->Count(), 1);
    EXPECT_GE(app->PolicySection(3)->Count(), 1);
    EXPECT_EQ(app->PolicySection(2)->Item(1)->PolicyType(), pstCommitted);
    EXPECT_TRUE(app->PolicySection(2)->Item(1)->ReadOnly());
    std::string osName;
    // The name comes back through the second argument and the return value tells whether the ID
    // was found. GetOSID below looks up the other way, from name to ID.
    EXPECT_TRUE(app->OSTypes()->GetOSName("29.1.13", osName));
    EXPECT_EQ(osName, "Microsoft Windows");
    EXPECT_EQ(app->OSTypes()->GetOSID("HP-UX"), "29.1.5");
}

TEST_F(Graph, HeldObjectsStaySafeAfterTheRootIsReleased) {
    // Everything used later has to be fetched before the reset, because the fixture's helpers go
    // through app, which is null afterwards.
    auto agent = Agent("FINSRV01");
    auto source = Source("FINSRV01", "Microsoft Windows");
    auto db = app->Databases()->Item("GEM1");
    auto load = db->LoadSchedule();
    auto sources = agent->LogPlatformInstances();
    app.reset();
    // Plain properties answer from the last known record.
    EXPECT_EQ(agent->Name(), "FINSRV01");
    EXPECT_EQ(agent->ID(), "12.1.3");
    EXPECT_TRUE(agent->HasSysAgent());
    EXPECT_EQ(source->Name(), "FINSRV01 Microsoft Windows");
    EXPECT_EQ(db->Name(), "GEM1");
    EXPECT_EQ(rt::ObjectPtr(source)->GetProperty("IsRemote"), rt::Variant(false));
    // These only receive the out values of IsDaily; the test checks the return value alone.
    int32_t type = 0, days = 0;
    rt::Date t{};
    EXPECT_TRUE(load->IsDaily(type, t, days));
    // Members that need the server raise a clear error instead of crashing.
    EXPECT_EQ(EngineCodeOf([&] { agent->Rename("X"); }), code::SessionEnded);
    EXPECT_EQ(EngineCodeOf([&] { sources->Items(); }), code::SessionEnded);
    EXPECT_EQ(EngineCodeOf([&] { agent->Group(); }), code::SessionEnded);
    EXPECT_EQ(EngineCodeOf([&] { load->Save(); }), code::SessionEnded);
    EXPECT_EQ(EngineCodeOf([&] { db->Clear(); }), code::SessionEnded);
}

TEST_F(Graph, ObjectsOfAnotherRootAreRefused) {
    // A second root on the same store file, alive beside the fixture's own.
    auto other = enginetest::LogOnRoot(path_);
    auto foreignGroup = other->GetAgentGroupByName("Unix");
    EXPECT_EQ(EngineCodeOf([&] { Agent("FINWS07")->MoveToGroup(foreignGroup); }), code::ForeignObject);
    // The same agent read through two roots gives two objects, so identity holds only within one
    // root.
    EXPECT_NE(other->GetAgentByName("FINWS07"), Agent("FINWS07"));
}

TEST_F(Graph, CollectionsAreOneBasedAndRefuseOtherIndexes) {
    auto agents = app->AgentsRoot()->Agents();
    ASSERT_GE(agents->Count(), 1);
    EXPECT_EQ(agents->Item(1), agents->Items().front());
    // Tries both edges of the valid range and a negative index: with 5 agents these would be 0, 6
    // and -1.
    for (int32_t bad : {0, agents->Count() + 1, -1}) {
        SCOPED_TRACE(bad);
        try {
            agents->Item(bad);
            FAIL() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), rt::errc::SubscriptOutOfRange);
        }
    }
    // A missing key is treated differently by collection: Databases returns null, while the group
    // definitions below raise NotFound.
    EXPECT_EQ(app->Databases()->Item("NOSUCHDB"), nullptr);
    EXPECT_EQ(EngineCodeOf([&] { Committed()->GroupDefSets()->Item(1)->GroupDefs(gcWho)->Item("nobody"); }),
              code::NotFound);
}

TEST_F(Graph, NothingIsReachableWithoutALogon) {
    auto fresh = enginetest::OpenStore(path_);
    EXPECT_FALSE(fresh->LoggedOn());
    EXPECT_EQ(fresh->CurrentUser(), nullptr);
    EXPECT_EQ(EngineCodeOf([&] { fresh->AgentsRoot(); }), code::NotLoggedOn);
    EXPECT_EQ(EngineCodeOf([&] { fresh->Databases(); }), code::NotLoggedOn);
    EXPECT_EQ(EngineCodeOf([&] { fresh->Users(); }), code::NotLoggedOn);
    // Settings and error information serve the console before its logon.
    EXPECT_EQ(EngineCodeOf([&] { fresh->Settings()->ClassicMode(); }), 0);
    EXPECT_EQ(fresh->ErrorInfo()->GetMessage(code::LogonRefused).Kind, 1);
}

TEST_F(Graph, ClearRaisesChangeStatusInsideTheCallAndCompletesLater) {
    auto dbs = app->Databases();
    auto gem1 = dbs->Item("GEM1");
    std::vector<std::pair<std::string, int32_t>> seen;
    // The token is kept because Unbind needs it to remove this handler.
    int token =
        dbs->ChangeStatus.Bind([&](Ptr<clsDatabase> db) { seen.emplace_back(db->Name(), db->Status()); });
    gem1->Clear();
    // Checked directly after Clear, before any status list is read, which proves that the event
    // came from inside the call. It is an ASSERT because the next line reads the first entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("GEM1"), int32_t(dbsClearing)));
    // The next pass of the change lists shows the cleared database.
    app->StatusList(0)->Items();
    app->StatusList(1)->Items();
    EXPECT_EQ(gem1->Status(), dbsNotLoaded);
    EXPECT_EQ(seen.size(), 2u);
    // Unbound handlers hear nothing more; a rebinding hears again.
    dbs->ChangeStatus.Unbind(token);
    gem1->Load(rt::Date{38000}, rt::Date{38001}, false);
    app->StatusList(0)->Items();
    app->StatusList(1)->Items();
    // Loading takes two passes: after the first the status is still dbsLoading, and the pass after
    // the rebinding brings it to dbsLoaded. The count stays at 2 because no handler is bound in
    // between.
    EXPECT_EQ(gem1->Status(), dbsLoading);
    EXPECT_EQ(seen.size(), 2u);
    dbs->ChangeStatus.Bind([&](Ptr<clsDatabase> db) { seen.emplace_back(db->Name(), db->Status()); });
    app->StatusList(0)->Items();
    app->StatusList(1)->Items();
    EXPECT_EQ(gem1->Status(), dbsLoaded);
    // Looks only at the last event, so the test does not fix how many the new handler hears.
    EXPECT_EQ(seen.back(), std::make_pair(std::string("GEM1"), int32_t(dbsLoaded)));
}

TEST_F(Graph, ErrorsOfRefusedChangesCarryTheirParameters) {
    try {
        Agent("FINWS07")->Rename("FINSRV01");
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        // Engine codes are raised with vbObjectError added, so the raw number has to be compared
        // with the sum.
        EXPECT_EQ(e.Number(), rt::vbObjectError + code::NameExists);
        // The clashing name travels inside the description in a ((par)...) marker, here
        // ((par)FINSRV01).
        EXPECT_NE(e.Description().find("((par)FINSRV01)"), std::string::npos);
    }
    EXPECT_EQ(EngineCodeOf([&] { app->AgentsRoot()->Agents()->Remove(app->GetAgentByID("12.1.1")); }),
              code::ProtectedObject);
    // 12.1.2 is the agent that ConsoleAgentID reports in the demo data.
    EXPECT_EQ(EngineCodeOf([&] { app->AgentsRoot()->Agents()->Remove(app->GetAgentByID("12.1.2")); }),
              code::ProtectedObject);
    EXPECT_EQ(EngineCodeOf([&] { Committed()->Name("Renamed"); }), code::ReadOnlyPolicy);
}
