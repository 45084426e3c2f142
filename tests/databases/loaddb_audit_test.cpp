// The System Audit window's load test, on a stand-in for the window that
// reads the database states straight from the engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "LoadDbTest.h"
#include "databases/AuditLoadNow_selftest.h"
#include "selftest/UnitTestMode.h"

using loaddbtest::LoadDbTest;

namespace {

// State is read from core::App() at each call and nothing is cached, so the code under test sees
// what the engine holds at that moment. The two view methods only count.
class EngineAuditHost : public databases::AuditLoadNowHost {
  public:
    void OpenDatabaseView() override { ++opened; }
    // The zero-based index goes back into StatusText, so it holds only while the collection keeps
    // its order. The result -1 must not be passed on, as the cast there would make a huge index of
    // it.
    int32_t FindDatabaseRow(const std::string& name) override {
        auto items = core::App().Databases()->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->Name() == name) return static_cast<int32_t>(i);
        return -1;
    }
    std::string StatusText(int32_t row) override {
        switch (core::App().Databases()->Items().at(static_cast<size_t>(row))->Status()) {
            case vrdeng50::dbsLoading:
                return "Loading...";
            case vrdeng50::dbsLoaded:
                return "Loaded";
            case vrdeng50::dbsClearing:
                return "Clearing...";
            default:
                return "Not Loaded";
        }
    }
    // The results are dropped because the calls are made for their effect: reading a status list
    // lets a queued load move on.
    void AutomaticUpdate() override {
        core::App().StatusList(0)->Items();
        core::App().StatusList(1)->Items();
    }
    // The argument is ignored; the answer rests on the user's roles alone.
    bool AuditLoadNow(bool) override {
        auto roles = core::App().CurrentUser()->RoleNames();
        return std::find(roles.begin(), roles.end(), "QORADAUD") != roles.end();
    }
    void CloseDatabaseView() override { ++closed; }

    int opened = 0, closed = 0;
};

class AuditLoadNow : public LoadDbTest {
  protected:
    // Ending the mode here also covers a test that leaves early on a failed assertion.
    void TearDown() override {
        EndUnitTestMode();
        LoadDbTest::TearDown();
    }
};

TEST_F(AuditLoadNow, TheWizardWalksGem1AndTheUpdatePassesPlayItsLoad) {
    EngineAuditHost host;
    std::string message;
    EXPECT_TRUE(databases::unit_testAuditLoadNow(host, message));
    // The counts must agree, so that each view opened is closed again.
    EXPECT_EQ(host.opened, 2);
    EXPECT_EQ(host.closed, 2);
}

}  // namespace
