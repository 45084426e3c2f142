// The automatic policy of a moment: the committed policy dated last on or
// before it, handed out read-only in the automatic section.
#include <gtest/gtest.h>

#include <cmath>

#include "TestStore.h"
#include "engine/Engine.h"
#include "rt/DateTime.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

// Asks for the policy in force at a given moment and checks the result against the committed
// section, at and around the limiting dates. Each test starts its own application on the same
// scenario, so a removal in one does not reach the other. Moments are day numbers with the time of
// day as fraction: 1 is a day and 1.0 / 1440 a minute.
std::shared_ptr<clsApplication> Start() {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("/opt/vorlane", "scenariobig", "", "");
    return app;
}

}  // namespace

TEST(AutomaticPolicy, TheCommittedPolicyInForceBecomesAReadOnlyAutomaticOne) {
    auto app = Start();
    auto committed = app->PolicySection(pstCommitted)->Item(1);
    ASSERT_NE(committed, nullptr);
    // The moment passed in below is local time, so the policy date is converted before its number
    // is used.
    const double dated = clsDateFormat().ToLocalTime(committed->PolicyDate()).serial;

    auto automatic = app->GetAutomaticPolicy(rt::Date{dated});  // the date itself counts
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->PolicyType(), pstAutomatic);
    EXPECT_TRUE(automatic->ReadOnly());
    EXPECT_EQ(automatic->Name(), committed->Name());
    EXPECT_EQ(automatic->Section()->SectionType(), pstAutomatic);
    EXPECT_EQ(app->GetAutomaticPolicy(rt::Date{dated + 1}), automatic);  // one copy per policy
    EXPECT_EQ(app->PolicySection(pstAutomatic)->Count(), 1);

    EXPECT_EQ(app->GetAutomaticPolicy(rt::Date{dated - 1}), nullptr);  // before every policy

    app->RemoveAutomaticPolicy(automatic);
    EXPECT_EQ(app->PolicySection(pstAutomatic)->Count(), 0);
    EXPECT_EQ(app->PolicySection(pstCommitted)->Count(), 1);  // the committed one stays
    EXPECT_EQ(EngineCodeOf([&] { app->RemoveAutomaticPolicy(committed); }), code::NotSupported);
}

TEST(AutomaticPolicy, RefusesAMomentOutsideEarliestDateToNow) {
    auto app = Start();
    const double earliest = app->InputCheck()->EarliestDate().serial;
    // Read once, ahead of the calls. The refused case lies a full minute later, so it is still in
    // the future when its turn comes, while std::floor(now) is last midnight: 45000.75 gives
    // 45000.
    const double now = rt::Now().serial;
    struct Case {
        double moment;
        int32_t code;
    } cases[] = {
        {earliest, 0},
        {earliest - 1.0 / 1440, code::InvalidArgument},
        {std::floor(now), 0},
        {now + 1.0 / 1440, code::InvalidArgument},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineCodeOf([&] { app->GetAutomaticPolicy(rt::Date{c.moment}); }), c.code) << c.moment;
}
