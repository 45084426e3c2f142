// The engine's own checks on the GEM database members the console's dialogs
// call: the role each needs, whatever the console's menus allow.
#include <gtest/gtest.h>

#include <functional>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

// The user name and password come from the application's own test settings, which are read once
// unit test mode is on, so no test has to spell them out.
std::shared_ptr<clsApplication> StartAsTestUser(const std::string& scenario) {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("", scenario, app->TestSetting("test.user"),
                               app->TestSetting("test.password"));
    return app;
}

TEST(DatabaseRights, EachMemberNeedsItsRole) {
    struct Case {
        const char* what;
        const char* scenario;  // played as the test user, lacking one role
        std::function<void(clsApplication&)> call;
    };
    // The lambdas capture nothing and take the application as a parameter, because the loop starts
    // a fresh one for each row.
    const Case cases[] = {
        {"Add", "noaudrole", [](clsApplication& a) { a.Databases()->Add("new", "20", ""); }},
        {"ProcessData", "noaudrole", [](clsApplication& a) { a.Databases()->Item("GEM1")->ProcessData(0); }},
        {"Clear", "noaudrole", [](clsApplication& a) { a.Databases()->Item("GEM1")->Clear(); }},
        {"load schedule Save", "noaudrole",
         [](clsApplication& a) { a.Databases()->Item("GEM1")->LoadSchedule()->Save(); }},
        {"collect schedule Save", "nosysrole",
         [](clsApplication& a) {
             a.Databases()->Item("GEM1")->LogPlatformInstances()->Item(1)->SaveCollectSchedule();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto app = StartAsTestUser(c.scenario);
        EXPECT_EQ(EngineCodeOf([&] { c.call(*app); }), code::InsufficientRights);
    }
    // The other role is enough for the members of its own.
    auto app = StartAsTestUser("nosysrole");
    auto gem1 = app->Databases()->Item("GEM1");
    // GEM1 is looked up outside the measured call, so a result of 0 speaks for the member alone.
    EXPECT_EQ(EngineCodeOf([&] { gem1->ProcessData(1); }), 0);
    EXPECT_EQ(EngineCodeOf([&] { gem1->LoadSchedule()->Save(); }), 0);
}

// The Real-time Database: one at a time, and only an empty GEM database that
// was never loaded becomes it; a refusal names the database and changes nothing.
TEST(DatabaseRights, OnlyAnEmptyNotLoadedGemDatabaseBecomesTheOneRealTimeDatabase) {
    // Locals are destroyed in reverse order, so the directory object, declared first, outlives
    // both connections to the store inside it.
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/server.db";
    auto app = enginetest::LogOnRoot(path);
    auto dbs = app->Databases();
    dbs->Add("GEM9", "100", "");
    auto typeOf = [&](const std::string& name) { return dbs->Item(name)->DatabaseType(); };
    struct Case {
        const char* what;
        const char* database;
        std::function<void()> before;
        int32_t code;
    };
    // The rows share one store and depend on their order. SetRealTimeDatabase(0) marks a database
    // and 1 takes the mark away. GEM9 is refused while RealTime holds the mark; the second row
    // removes it, so GEM2, GEM1 and GEM3 are refused for their own state. GEM9 then gets the mark,
    // may be marked again, and is now the reason why RealTime is refused.
    const Case cases[] = {
        {"another Real-time Database exists", "GEM9", [] {}, code::ObjectChanged},
        {"with event sources", "GEM2", [&] { dbs->Item("RealTime")->SetRealTimeDatabase(1); },
         code::ObjectChanged},
        {"loaded", "GEM1", [] {}, code::ObjectChanged},
        {"status 55", "GEM3", [] {}, code::ObjectChanged},
        {"empty and not loaded", "GEM9", [] {}, 0},
        {"marked again", "GEM9", [] {}, 0},
        {"the old one, while the new one is", "RealTime", [] {}, code::ObjectChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Read after before(), which may itself change a type, so that the comparison covers the
        // refused call alone.
        const int32_t typeBefore = typeOf(c.database);
        try {
            dbs->Item(c.database)->SetRealTimeDatabase(0);
            EXPECT_EQ(c.code, 0) << "not refused";
        } catch (const rt::Error& e) {
            EXPECT_EQ(EngineCode(e.Number()), c.code);
            // The closing bracket right after the name, as in "((par)GEM2)", makes the database
            // the one parameter of the error.
            EXPECT_NE(e.Description().find(std::string("((par)") + c.database + ")"), std::string::npos)
                << e.Description();
            EXPECT_EQ(typeOf(c.database), typeBefore);
        }
    }
    EXPECT_EQ(typeOf("GEM9"), dbtRealTime);
    for (const char* other : {"GEM1", "GEM2", "GEM3", "RealTime"}) EXPECT_EQ(typeOf(other), dbtGem) << other;
    // What a second connection reads from the store.
    auto second = enginetest::LogOnRoot(path);
    EXPECT_EQ(second->Databases()->Item("GEM9")->DatabaseType(), dbtRealTime);
    EXPECT_EQ(second->Databases()->Item("RealTime")->DatabaseType(), dbtGem);
}

TEST(DatabaseRights, ClearReportsClearingInsideTheCallAndItsEndAtTheNextPass) {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("", "dbproperties", "", "");
    auto gem1 = app->Databases()->Item("GEM1");
    std::vector<int32_t> seen;
    // Bound before Clear, because the first status is reported while that call is still running.
    app->Databases()->ChangeStatus.Bind([&](Ptr<clsDatabase> db) {
        if (db == gem1) seen.push_back(db->Status());
    });
    gem1->Clear();
    EXPECT_EQ(seen, std::vector<int32_t>{dbsClearing});
    // The three flags checked below start as the opposite of what is expected, so they pass only
    // if RefreshStatus really writes them.
    bool loaded = true, viaSchedule = true, scheduled = false, busy = false, inError = true;
    gem1->RefreshStatus(loaded, viaSchedule, scheduled, busy, inError);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(loaded || inError);
    app->StatusList(0)->Items();
    app->StatusList(1)->Items();
    // An ASSERT, since the next line reads seen[1], which must exist.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1] == dbsNotLoaded || seen[1] == dbsNotLoadedCleared);
}

}  // namespace
