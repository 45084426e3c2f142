// The analysis of the server's store and the mending of what it finds, on a
// store of normal mode (the demo data: FINWS07 has no system agent and an
// active event source).
#include <gtest/gtest.h>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

class Analysis : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.path() + "/server.db";
        app = enginetest::LogOnRoot(path);
    }
    // A load schedule on the database that has no event sources, and a sliding
    // one without sliding days on one that has.
    void Spoil() {
        auto gem3 = app->Databases()->Item("GEM3")->LoadSchedule();
        gem3->SetDaily(1, rt::Date{0.25});
        gem3->Save();
        auto gem1 = app->Databases()->Item("GEM1");
        gem1->SlidingDays("0");
        gem1->LoadSchedule()->Sliding(true);
        gem1->LoadSchedule()->Save();
    }
    static std::vector<int32_t> Types(const std::vector<Ptr<clsUpgradeAction>>& actions) {
        std::vector<int32_t> out;
        for (auto& a : actions) out.push_back(a->ActionType());
        return out;
    }
    Ptr<clsLogPlatformInstance> Source() {
        return app->GetAgentByName("FINWS07")->LogPlatformInstances()->Item(1);
    }

    enginetest::TempDir dir;
    std::string path;
    std::shared_ptr<clsApplication> app;
};

TEST_F(Analysis, EachInconsistencyIsFoundAndMendedOnce) {
    EXPECT_EQ(Types(app->AnalyzeOrdaneDB()), std::vector<int32_t>{8});
    Spoil();
    auto actions = app->AnalyzeOrdaneDB();
    ASSERT_EQ(Types(actions), (std::vector<int32_t>{8, 18, 17}));
    EXPECT_EQ(actions[0]->Description(),
              "Deactivate event source 'Microsoft Windows' of machine 'FINWS07', which has no system agent");
    EXPECT_NE(actions[1]->Description().find("'GEM1'"), std::string::npos);
    EXPECT_NE(actions[2]->Description().find("'GEM3'"), std::string::npos);
    EXPECT_TRUE(actions[0]->Recommended());
    EXPECT_TRUE(actions[1]->Recommended());
    EXPECT_FALSE(actions[2]->Recommended());
    for (auto& a : actions) a->Execute();
    EXPECT_FALSE(Source()->Active());
    EXPECT_FALSE(app->Databases()->Item("GEM1")->LoadSchedule()->Sliding());
    EXPECT_TRUE(app->Databases()->Item("GEM3")->LoadSchedule()->IsNever());
    EXPECT_TRUE(app->AnalyzeOrdaneDB().empty());
    // Done once: a second Execute finds nothing to mend.
    for (auto& a : actions) EXPECT_EQ(EngineCodeOf([&] { a->Execute(); }), code::ObjectChanged);
    // Kept in the store.
    auto again = enginetest::LogOnRoot(path);
    EXPECT_TRUE(again->AnalyzeOrdaneDB().empty());
    EXPECT_TRUE(again->Databases()->Item("GEM3")->LoadSchedule()->IsNever());
}

TEST_F(Analysis, AnObjectChangedOrRemovedMeanwhileIsRefused) {
    Spoil();
    auto actions = app->AnalyzeOrdaneDB();
    ASSERT_EQ(actions.size(), 3u);
    // Another console mends the source and removes the database's need.
    auto other = enginetest::LogOnRoot(path);
    other->GetAgentByName("FINWS07")->LogPlatformInstances()->Item(1)->Active(false);
    auto gem1 = other->Databases()->Item("GEM1");
    gem1->SlidingDays("3");
    EXPECT_EQ(EngineCodeOf([&] { actions[0]->Execute(); }), code::ObjectChanged);
    EXPECT_EQ(EngineCodeOf([&] { actions[1]->Execute(); }), code::ObjectChanged);
    EXPECT_TRUE(app->Databases()->Item("GEM1")->LoadSchedule()->Sliding());  // left as it is
    // Gone altogether.
    Source()->Active(true);
    auto fresh = app->AnalyzeOrdaneDB();
    ASSERT_EQ(Types(fresh), (std::vector<int32_t>{8, 17}));
    other->GetAgentByName("FINWS07")->Group()->Agents()->Remove(other->GetAgentByName("FINWS07"));
    EXPECT_EQ(EngineCodeOf([&] { fresh[0]->Execute(); }), code::ObjectRemoved);
    EXPECT_FALSE(fresh[0]->Executed());
    fresh[1]->Execute();
    EXPECT_TRUE(fresh[1]->Executed());
}

TEST_F(Analysis, ExecuteNeedsTheRoleOfTheChange) {
    Spoil();
    auto user = app->Users()->Add("auditor", "Pw-auditor-1", "Pw-auditor-1");
    for (auto role : {"QORMNCON", "QORADAUD"}) user->AddRole(app->Roles()->ItemByName(role));
    auto auditor = enginetest::OpenStore(path);
    auditor->Logon("auditor", "Pw-auditor-1");
    auto actions = auditor->AnalyzeOrdaneDB();
    ASSERT_EQ(Types(actions), (std::vector<int32_t>{8, 18, 17}));
    EXPECT_EQ(EngineCodeOf([&] { actions[0]->Execute(); }), code::InsufficientRights);
    EXPECT_TRUE(Source()->Active());
    actions[1]->Execute();
    actions[2]->Execute();
    EXPECT_EQ(Types(app->AnalyzeOrdaneDB()), std::vector<int32_t>{8});
}

}  // namespace
