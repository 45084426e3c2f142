// Every scenario file of the test-data folder loads and holds what the
// self-tests rely on of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
namespace fs = std::filesystem;

namespace {

using App = std::shared_ptr<clsApplication>;

App Start(const std::string& scenario, const std::string& user = "", const std::string& password = "") {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("/opt/vorlane", scenario, user, password);
    return app;
}

std::string Setting(const App& app, const std::string& key) { return app->TestSetting(key); }

// One automatic-update pass: the system list, then the audit list.
std::pair<std::vector<Ptr<clsStatusChange>>, std::vector<Ptr<clsStatusChange>>> Pass(const App& app) {
    auto sys = app->StatusList(0)->Items();
    auto aud = app->StatusList(1)->Items();
    return {sys, aud};
}

Ptr<clsLogPlatformInstance> SourceOf(const App& app, const std::string& machine,
                                     const std::string& platform) {
    auto m = app->GetAgentByName(machine);
    if (!m) return nullptr;
    for (auto& s : m->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == platform) return s;
    return nullptr;
}

// The machines of the root group and of the groups directly below it.
std::vector<Ptr<clsAgent>> TwoLevels(const App& app) {
    auto out = app->AgentsRoot()->Agents()->Items();
    for (auto& g : app->AgentsRoot()->AgentGroups()->Items())
        for (auto& a : g->Agents()->Items()) out.push_back(a);
    return out;
}

bool HasAllRolesBut(const Ptr<clsUser>& u, const std::string& missing) {
    std::vector<std::string> expected;
    for (auto r :
         {"QORMNCON", "QORADSYS", "QORADAUD", "QORDLLOG", "QOREDPOL", "QORDLPOL", "QORUSRMN", "QOREXRPT"})
        if (missing != r) expected.push_back(r);
    return u->RoleNames() == expected;
}

void RoleSetRows(const App& app) {
    // What the role tests of the System Audit window find in every role scenario.
    EXPECT_NE(app->GetAgentGroupByName("New"), nullptr);
    EXPECT_NE(app->GetAgentByID("12.1.1"), nullptr);
    EXPECT_NE(app->GetAgentByName("Test"), nullptr);
    std::set<int32_t> kinds;
    for (auto& m : TwoLevels(app))
        for (auto& s : m->LogPlatformInstances()->Items()) kinds.insert(s->PlatformType()->Kind());
    EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2}));
    auto gem1 = app->Databases()->Item("GEM1");
    ASSERT_NE(gem1, nullptr);
    EXPECT_FALSE(gem1->LoadSchedule()->IsNever());
    ASSERT_GE(gem1->LogPlatformInstances()->Count(), 1);
    EXPECT_NE(gem1->LogPlatformInstances()->Item(1)->CollectSchedule(), nullptr);
    bool realTime = false;
    for (auto& db : app->Databases()->Items()) realTime = realTime || db->DatabaseType() == dbtRealTime;
    EXPECT_TRUE(realTime);
}

struct Invariant {
    bool asTestUser = false;
    std::function<void(const App&)> check;
};

const std::map<std::string, Invariant>& Invariants() {
    static const std::map<std::string, Invariant> table = {
        {"scenario1",
         {false,
          [](const App& app) {
              std::string found;
              for (auto& a : TwoLevels(app))
                  if (a->ID() == "12.1.1") found = a->ID();
              EXPECT_EQ(found, "12.1.1");
              for (int32_t c : {1001, 1604}) {
                  auto m = app->ErrorInfo()->GetMessage(c);
                  EXPECT_GE(m.Kind, 1);
                  EXPECT_LE(m.Kind, 5);
              }
              auto s = app->Settings();
              EXPECT_LE(s->AutomaticUpdateInterval(), 60);
              EXPECT_LE(s->KeepSessionFiles(), 20);
              EXPECT_GE(s->LogonTimeout(), 1);
              EXPECT_LE(s->LogonTimeout(), 999);
              EXPECT_NE(app->GetAgentByID(app->ConsoleAgentID()), nullptr);
              RoleSetRows(app);
          }}},
        {"scenariobig",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              EXPECT_EQ(gem1->Name(), "GEM1");
              EXPECT_FALSE(gem1->LoadSchedule()->Sliding());
              for (auto& db : app->Databases()->Items())
                  if (db->DatabaseType() == dbtGem) {
                      bool a, b, c, d, e;
                      db->RefreshStatus(a, b, c, d, e);
                  }
              EXPECT_NE(app->Settings()->LogonTimeout(), 0);
              app->Settings()->LogonTimeout(228);
              EXPECT_EQ(app->Settings()->LogonTimeout(), 228);
              EXPECT_EQ(app->OSTypes()->GetOSID("Microsoft Windows"), "29.1.13");
              EXPECT_NE(app->OSTypes()->ItemByName("HP-UX"), nullptr);
              EXPECT_EQ(app->GetAgentByName("foobar"), nullptr);
              EXPECT_EQ(app->GetIPAddress("foobar"), "Not resolved");
              // The network of the machine dialogs: NetBIOS names, an unreachable host.
              EXPECT_EQ(app->GetNetBiosName("10.10.0.6"), "WINSRV02NB");
              EXPECT_TRUE(app->TestNetBios("HPUX01NB"));
              EXPECT_EQ(app->GetIPAddress("UNREACH01"), "10.10.0.50");
              EXPECT_NE(app->AgentsRoot()
                            ->Agents()
                            ->TestConnection("UNREACH01", 5400, nullptr)
                            ->Message()
                            .find("could not be reached"),
                        std::string::npos);
              std::string lab = Setting(app, "lab.machine");
              auto labMachine = app->GetAgentByName(lab);
              ASSERT_NE(labMachine, nullptr);
              EXPECT_EQ(labMachine->Group(), app->AgentsRoot());
              Ptr<clsLogPlatformInstance> novell;
              for (auto& m : app->AgentsRoot()->Agents()->Items())
                  for (auto& s : m->LogPlatformInstances()->Items())
                      if (s->Name() == lab + " Grouping Novell") novell = s;
              ASSERT_NE(novell, nullptr);
              std::set<int32_t> kinds;
              bool remoteInDb = false, other = false;
              int windowsRows = 0;
              for (auto& m : TwoLevels(app))
                  for (auto& s : m->LogPlatformInstances()->Items()) {
                      kinds.insert(s->PlatformType()->Kind());
                      if (s->PlatformType()->Name() == "Microsoft Windows") ++windowsRows;
                      remoteInDb = remoteInDb || (s->IsRemote() && s->DatabaseCount() > 0 &&
                                                  s->PlatformType()->Name() == "Microsoft Windows");
                      other = other || s->PlatformType()->Name() == "Microsoft Windows other";
                  }
              EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2}));
              EXPECT_TRUE(remoteInDb);
              EXPECT_GE(windowsRows, 3);
              EXPECT_TRUE(other);
              double earliest = app->InputCheck()->EarliestDate().serial;
              EXPECT_GT(earliest, 22282.0);  // 1961-01-01
              EXPECT_LE(earliest, 28126.0);  // 1978-01-01
              EXPECT_TRUE(fs::exists(fs::path(app->ServerTransferFolder()) / "policy.pcy"));
              EXPECT_NE(app->AlertRules()->Item(1)->Severity(), 99);
              EXPECT_GE(app->Users()->Count(), 2);
              EXPECT_GE(app->Roles()->Count(), 8);
              // The removable source goes.
              labMachine->LogPlatformInstances()->Remove(novell);
              EXPECT_FALSE(novell->Exists());
          }}},
        {"test", {false, [](const App& app) { EXPECT_TRUE(app->LoggedOn()); }}},
        {"suggestedmods",
         {false,
          [](const App& app) {
              // Every group, not in the grouped display order; one Execute fails once.
              auto actions = app->AnalyzeOrdaneDB();
              std::vector<int32_t> types;
              for (auto& a : actions) types.push_back(a->ActionType());
              EXPECT_EQ(types, (std::vector<int32_t>{16, 1, 30, 7, 21, 11, 4, 19, 8, 2}));
              EXPECT_FALSE(actions[4]->Recommended());
              EXPECT_TRUE(actions[9]->Recommended());
              EXPECT_EQ(EngineCodeOf([&] { actions[8]->Execute(); }), code::ObjectChanged);
              EXPECT_FALSE(actions[8]->Executed());
              actions[0]->Execute();
              EXPECT_TRUE(actions[0]->Executed());
          }}},
        {"allroles",
         {false,
          [](const App& app) {
              for (auto& r : app->Roles()->Items())
                  EXPECT_TRUE(app->CurrentUser()->HasRole(r->Name())) << r->Name();
              RoleSetRows(app);
          }}},
        {"chgpassword",
         {false,
          [](const App& app) {
              EXPECT_EQ(EngineCodeOf([&] { app->Logon("qorroot", Setting(app, "wrong.password")); }),
                        code::LogonRefused);
              EXPECT_FALSE(app->LoggedOn());
          }}},
        {"orausercheck",
         {false,
          [](const App& app) {
              EXPECT_EQ(EngineCodeOf([&] { app->Logon("system", Setting(app, "wrong.password")); }),
                        code::LogonRefused);
              EXPECT_FALSE(app->LoggedOn());
              EXPECT_EQ(EngineCodeOf([&] { app->Logon("qorroot", Setting(app, "root.password")); }), 0);
              EXPECT_TRUE(app->LoggedOn());
          }}},
        {"nosysrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORADSYS"));
              RoleSetRows(app);
          }}},
        {"noaudrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORADAUD"));
              RoleSetRows(app);
          }}},
        {"nodllogrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORDLLOG"));
              RoleSetRows(app);
          }}},
        {"nodlpolrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORDLPOL"));
              RoleSetRows(app);
          }}},
        {"noedpolrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QOREDPOL"));
              RoleSetRows(app);
          }}},
        {"nousrmnrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORUSRMN"));
              RoleSetRows(app);
          }}},
        {"setschedules",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              auto load = gem1->LoadSchedule();
              load->Database(gem1);
              gem1->SlidingDays("8");
              load->Sliding(true);
              load->SetDaily(1, rt::Date{0.5});
              EXPECT_EQ(load->OwnerDatabase()->SlidingDays(), "8");
              load->Save();
          }}},
        {"delsysagent",
         {false,
          [](const App& app) {
              // The lab machine in group "Test", with its system agent; removing it with data kept.
              auto root = app->AgentsRoot();
              EXPECT_EQ(root->Name(), "Machines");
              std::shared_ptr<vrdeng50::clsAgent> lab;
              for (auto& g : root->AgentGroups()->Items())
                  for (auto& a : g->Agents()->Items())
                      if (a->Name() == app->TestSetting("lab.machine")) lab = a;
              ASSERT_NE(lab, nullptr);
              EXPECT_EQ(lab->Group()->Name(), "Test");
              ASSERT_TRUE(lab->HasSysAgent());
              auto sources = lab->LogPlatformInstances()->Items();
              ASSERT_FALSE(sources.empty());
              EXPECT_FALSE(sources.front()->IsRemote());
              lab->RemoveSysAgent();
              EXPECT_FALSE(lab->HasSysAgent());
          }}},
        {"altergridview",
         {false,
          [](const App& app) {
              // Seven Database View rows: GEM1 twice, GEM2, GEM3, GEM5, GEM6, GEM7.
              int rows = 0;
              for (auto& db : app->Databases()->Items()) {
                  int n = db->LogPlatformInstances()->Count();
                  rows += db->DatabaseType() == dbtRealTime ? 1 : std::max(n, 1);
              }
              EXPECT_EQ(rows, 7);
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              EXPECT_EQ(gem1->DatabaseType(), dbtGem);
              EXPECT_EQ(gem1->ProcessData(), 1);
              EXPECT_EQ(gem1->LogPlatformInstances()->Count(), 2);
              auto gem5 = app->Databases()->Item("GEM5");
              ASSERT_NE(gem5, nullptr);
              EXPECT_EQ(gem5->DatabaseType(), dbtRealTime);
              EXPECT_EQ(gem5->ProcessData(), 0);
              auto gem7 = app->Databases()->Item("GEM7");
              ASSERT_NE(gem7, nullptr);
              EXPECT_EQ(gem7->LogPlatformInstances()->Count(), 0);
              ASSERT_NE(gem7->LoadSchedule(), nullptr);
              // The only Microsoft Windows source is the lab machine's, in GEM1.
              auto windows = SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows");
              ASSERT_NE(windows, nullptr);
              EXPECT_TRUE(gem1->LogPlatformInstances()->Contains(windows));
              int count = 0;
              for (auto& a : TwoLevels(app))
                  for (auto& s : a->LogPlatformInstances()->Items())
                      if (s->ActivePlatformName() == "Microsoft Windows") ++count;
              EXPECT_EQ(count, 1);
          }}},
        {"storeviewsettings",
         {false, [](const App& app) { EXPECT_GE(app->AgentsRoot()->Agents()->Count(), 4); }}},
        {"emailexcerptswithtegs",
         {false,
          [](const App& app) {
              EXPECT_EQ(app->VexilData()->MailHost(), "mail.lab.example");
              Ptr<clsDatabase> first;
              for (auto& db : app->Databases()->Items())
                  if (!first && db->DatabaseType() == dbtGem) first = db;
              ASSERT_NE(first, nullptr);
              EXPECT_EQ(first->Name(), "GEM1");
          }}},
        {"refreshevent",
         {false,
          [](const App& app) {
              auto gem3 = app->Databases()->Item("GEM3");
              ASSERT_NE(gem3, nullptr);
              EXPECT_EQ(gem3->Status(), dbsLoaded);
              rt::Date from{38000}, until{38001};
              gem3->Load(from, until, false);  // load 1 succeeds
              app->RefreshSystemData();
              app->RefreshAuditData();
              EXPECT_EQ(gem3->Status(), dbsLoaded);
              gem3->Clear();
              EXPECT_EQ(gem3->Status(), dbsClearing);
              app->RefreshSystemData();
              app->RefreshAuditData();
              EXPECT_EQ(gem3->Status(), dbsNotLoaded);
              try {
                  gem3->Load(from, until, false);
                  ADD_FAILURE() << "load 2 did not fail";
              } catch (const rt::Error& e) {
                  EXPECT_EQ(e.Number(), 8019);  // raw
                  EXPECT_TRUE(app->ErrorInfo()->IsConnectionLost(EngineCode(e.Number())));
              }
              EXPECT_EQ(gem3->Status(), dbsNotLoaded);
              EXPECT_EQ(EngineCodeOf([&] { app->RefreshSystemData(); }), 60000);
              EXPECT_EQ(gem3->Status(), dbsNotLoaded);
              EXPECT_EQ(EngineCodeOf([&] { app->RefreshSystemData(); }), 0);
              EXPECT_EQ(EngineCodeOf([&] { app->RefreshAuditData(); }), 0);
              EXPECT_EQ(EngineCodeOf([&] { gem3->Load(from, until, false); }), 0);
          }}},
        {"dbclear",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              EXPECT_EQ(gem1->Status(), dbsLoaded);
              std::vector<int32_t> during;
              app->Databases()->ChangeStatus.Bind(
                  [&](Ptr<clsDatabase> db) { during.push_back(db->Status()); });
              gem1->Clear();
              EXPECT_EQ(during, (std::vector<int32_t>{dbsClearing}));
              Pass(app);
              EXPECT_TRUE(gem1->Status() == 1 || gem1->Status() == 3);
          }}},
        {"dbloadnow",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              EXPECT_EQ(gem1->Status(), dbsNotLoaded);
              EXPECT_TRUE(gem1->LogPlatformInstances()->Item(1)->Agent()->HasSysAgent());
              gem1->Load(rt::Date{38000}, rt::Date{38001}, true);
              EXPECT_EQ(gem1->Status(), dbsNotLoaded);  // Load only queues
              Pass(app);
              EXPECT_EQ(gem1->Status(), dbsLoading);
              Pass(app);
              Pass(app);
              EXPECT_EQ(gem1->Status(), dbsLoaded);
          }}},
        {"autoupdate",
         {false,
          [](const App& app) {
              auto source = SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows");
              ASSERT_NE(source, nullptr);
              EXPECT_EQ(source->AuditProfile(), 2);
              auto [sys, aud] = Pass(app);
              EXPECT_EQ(source->AuditProfile(), 0);
              EXPECT_EQ(SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows"), source);
              ASSERT_EQ(aud.size(), 1u);
              EXPECT_EQ(aud[0]->ChangeCode(), 13);
              EXPECT_EQ(aud[0]->Object(), source->ParentObject());
              EXPECT_TRUE(Pass(app).second.empty());  // each record once
          }}},
        {"lastcollectcolumn",
         {false,
          [](const App& app) {
              auto source = SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows");
              ASSERT_NE(source, nullptr);
              EXPECT_EQ(source->LastCollectValue(), "1097487900.000000");
              std::string before = source->LastCollect();
              auto [sys, aud] = Pass(app);
              EXPECT_EQ(source->LastCollectValue(), "1097488200.000000");
              EXPECT_NE(source->LastCollect(), before);
              ASSERT_EQ(sys.size(), 1u);
              EXPECT_EQ(sys[0]->ChangeCode(), 4);
              EXPECT_EQ(sys[0]->Object(), source);
          }}},
        {"refresh",
         {false,
          [](const App& app) {
              Pass(app);
              int32_t status = 0;
              app->Reconnect(status);
              EXPECT_EQ(status, 4);
              EXPECT_TRUE(app->ReestablishSession());
              EXPECT_EQ(EngineCodeOf([&] { app->Logon(app->CurrentUser()->Name(), "", true); }), 0);
              EXPECT_TRUE(app->LoggedOn());
          }}},
    };
    return table;
}

class EveryScenario : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(EveryScenario, LoadsAndHoldsItsInvariant) {
    const std::string& name = GetParam();
    auto it = Invariants().find(name);
    ASSERT_NE(it, Invariants().end()) << "scenario " << name << " has no invariant in this table";
    App app;
    if (it->second.asTestUser) {
        auto probe = clsApplication::Create();
        probe->UnitTestMode(true);
        app = Start(name, probe->TestSetting("test.user"), probe->TestSetting("test.password"));
    } else {
        app = Start(name);
    }
    EXPECT_EQ(app->ScenarioName(), name);
    EXPECT_TRUE(app->UnitTestMode());
    ASSERT_TRUE(app->LoggedOn());
    it->second.check(app);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EveryScenario, ::testing::ValuesIn(clsApplication::ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(ScenarioFiles, EveryScenarioHasADescriptionAndEveryTableEntryAFile) {
    auto names = clsApplication::ScenarioNames();
    EXPECT_GE(names.size(), 14u);
    for (auto& [name, inv] : Invariants())
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (auto& e : fs::directory_iterator(fs::path(ENGINE_TESTDATA_DIR) / "scenarios")) {
        SCOPED_TRACE(e.path().string());
        std::ifstream f(e.path());
        auto doc = nlohmann::json::parse(f, nullptr, false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_FALSE(doc.value("description", "").empty());
        // Passwords are references to the test configuration, never values.
        for (auto& u : doc.value("users", nlohmann::json::array())) {
            if (u.contains("password")) {
                EXPECT_EQ(u["password"].get<std::string>().rfind('@', 0), 0u);
            }
        }
    }
}

TEST(ScenarioFiles, FixtureFilesAreWhereTheSelfTestsCopyThemFrom) {
    fs::path data = ENGINE_TESTDATA_DIR;
    for (const char* f : {"2_G_AIX_group", "3_S_TestPolicy", "policy.pcy"}) {
        SCOPED_TRACE(f);
        std::ifstream in(data / f);
        auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc.value("format", "").rfind("vorlane.", 0), 0u);
    }
    auto pcy = nlohmann::json::parse(std::ifstream(data / "policy.pcy"));
    ASSERT_EQ(pcy["policyRules"].size(), 2u);
    EXPECT_EQ(pcy["policyRules"][1]["fields"][0], "Other Sources");
    EXPECT_EQ(pcy["attentionRules"][1]["fields"][0], "Other Sources Test2");
    EXPECT_TRUE(fs::exists(data / "rtalertsort" / "Alert.ini"));
}
