// A database's membership answers follow every change: of this connection,
// a change put back, and one another console committed.
#include <gtest/gtest.h>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;

namespace {

// Walks the sources of one machine and returns the first whose active platform name equals the
// text exactly, or null when none does. Both tests that call it use it to fetch a source by the
// same names.
Ptr<clsLogPlatformInstance> SourceOf(const std::shared_ptr<clsApplication>& app, const std::string& machine,
                                     const std::string& platform) {
    for (auto& s : app->GetAgentByName(machine)->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == platform) return s;
    return nullptr;
}

TEST(DatabaseMembership, ContainsFollowsAddRemoveAndOtherConnections) {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("/opt/vorlane", "altergridview", "", "");
    auto gem2 = app->Databases()->Item("GEM2");
    // This one collection object is kept for the whole test, so every later answer has to follow a
    // change made after it was fetched.
    auto members = gem2->LogPlatformInstances();
    auto oracle = SourceOf(app, "Test", "Oracle");
    auto serverOracle = SourceOf(app, "QORSERVER", "Oracle");
    // Contains is expected to answer false for null, so a missing source would pass the next
    // checks unnoticed.
    ASSERT_NE(oracle, nullptr);
    EXPECT_TRUE(members->Contains(serverOracle));
    EXPECT_FALSE(members->Contains(oracle));
    EXPECT_FALSE(members->Contains(nullptr));
    members->Add(oracle);
    EXPECT_TRUE(members->Contains(oracle));
    members->Remove(serverOracle);
    EXPECT_FALSE(members->Contains(serverOracle));
    EXPECT_TRUE(app->Databases()->Item("GEM2")->LogPlatformInstances()->Contains(oracle));
    // A removed source is in no database.
    app->GetAgentByName("Test")->LogPlatformInstances()->Remove(oracle);
    EXPECT_FALSE(members->Contains(oracle));
}

TEST(DatabaseMembership, ASourceOfAnotherRootObjectIsNoMember) {
    auto a = clsApplication::Create();
    a->UnitTestMode(true);
    a->StartUnitTestScenario("/opt/vorlane", "altergridview", "", "");
    auto b = clsApplication::Create();
    b->UnitTestMode(true);
    b->StartUnitTestScenario("/opt/vorlane", "altergridview", "", "");
    // Both root objects run the same scenario, so the two sources share machine and platform
    // names; a comparison by name alone would answer true.
    EXPECT_FALSE(
        a->Databases()->Item("GEM2")->LogPlatformInstances()->Contains(SourceOf(b, "QORSERVER", "Oracle")));
}

TEST(DatabaseMembership, TakesUpWhatAnotherConnectionCommitted) {
    enginetest::TempDir dir;
    std::string path = dir.path() + "/server.db";
    auto one = enginetest::LogOnRoot(path);
    auto two = enginetest::LogOnRoot(path);
    Ptr<clsDatabase> db;
    for (auto& d : one->Databases()->Items())
        if (d->DatabaseType() == dbtGem) db = d;
    ASSERT_NE(db, nullptr);
    auto members = db->LogPlatformInstances();
    // Takes the first source that the database does not hold yet; the guard on outside keeps later
    // ones from replacing it.
    Ptr<clsLogPlatformInstance> outside;
    for (auto& m : one->AgentsRoot()->Agents()->Items())
        for (auto& s : m->LogPlatformInstances()->Items())
            if (!outside && !members->Contains(s)) outside = s;
    ASSERT_NE(outside, nullptr);
    // The other console adds it.
    Ptr<clsDatabase> db2 = two->Databases()->Item(db->Name());
    // Objects belong to the root object that made them, so the second console needs its own object
    // for the source, matched by name.
    Ptr<clsLogPlatformInstance> outside2;
    for (auto& m : two->AgentsRoot()->Agents()->Items())
        for (auto& s : m->LogPlatformInstances()->Items())
            if (s->Name() == outside->Name()) outside2 = s;
    ASSERT_NE(outside2, nullptr);
    db2->LogPlatformInstances()->Add(outside2);
    // The first console refreshes its databases before it is asked again through the db object it
    // already had.
    one->Databases()->Refresh();
    EXPECT_TRUE(db->LogPlatformInstances()->Contains(outside));
}

}  // namespace
