/*
 * Checks both ways a procedure enters a registry: through SELFTEST_PROCEDURE at namespace scope,
 * which fills the global one, and through Add on a local one.
 */
#include "selftest/Registry.h"

#include <gtest/gtest.h>

#include "rt/Error.h"
#include "selftest/clsUnitTestall.h"

namespace {

bool FakePasswordTest(std::string& message) {
    message = "registered statically";
    return false;
}

}  // namespace

SELFTEST_PROCEDURE("frmUserPassword.unit_testfrmUserPassword", FakePasswordTest);

namespace {

TEST(Registry, StaticRegistrationReachesTheGlobalRegistry) {
    const auto& global = selftest::ProcedureRegistry::Global();
    EXPECT_EQ(global.Count(180), 1);
    clsUnitTestall tests;
    // The message proves that this very procedure ran, since the runner is built without a
    // registry argument and so uses the global one.
    EXPECT_EQ(tests.Test(180), "0  frmUserPassword(328) testfrmUserPassword  NOK: registered statically\r\n");
}

TEST(Registry, NumbersAreAscendingAndCatalogued) {
    selftest::ProcedureRegistry registry;
    // Added out of order on purpose, so that the sorted result does not merely repeat the order of
    // adding.
    for (int n : {33, 2, 180}) registry.Add(n, [](std::string&) { return true; });
    EXPECT_EQ(registry.Numbers(), (std::vector<int>{2, 33, 180}));
    EXPECT_EQ(registry.Find(3), nullptr);
    EXPECT_THROW(registry.Add(130, [](std::string&) { return true; }), rt::Error);
    rt::Err().Clear();
    registry.Clear();
    EXPECT_TRUE(registry.Numbers().empty());
}

}  // namespace
