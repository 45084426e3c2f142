// The System Audit window's two self-tests of the Database Properties dialog,
// run here on a stand-in window: their scenarios hold what they check, and a
// failing step ends them with the assertion error.
#include "DatabasesTest.h"
#include "databases/frmDBProperties.h"
#include "databases/frmDBProperties_selftest.h"
#include "rt/Error.h"
#include "selftest/UnitTest.h"

namespace databasetest {
namespace {

class AuditSelfTests : public DatabasesTest {
  protected:
    dbpropertiestests::AuditWindowSteps Steps(bool rowFound = true) {
        return {[this] { Audit(); },
                [rowFound](const std::string& text) {
                    return rowFound && PublicsVrdgui::Application->Databases()->Item(text) ? 3 : -1;
                },
                [] { FakeAudit::instance().Unload(); }};
    }
};

TEST_F(AuditSelfTests, DBPropertiesRunsBothDialogTestsOnGem1) {
    std::string message;
    EXPECT_TRUE(dbpropertiestests::testDBProperties(Steps(), message));
    EXPECT_EQ(PublicsVrdgui::Application, nullptr);
    // testProcessData showed GEM1 and asked the window to rewrite its cells.
    auto& calls = FakeAudit::instance().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Cells GEM1"), calls.end());
}

TEST_F(AuditSelfTests, ButtonEnablingAgreesForEveryGemDatabase) {
    std::string message;
    EXPECT_TRUE(dbpropertiestests::testDBPropertiesButtonEnabling(Steps(), message));
    EXPECT_EQ(PublicsVrdgui::Application, nullptr);
}

TEST_F(AuditSelfTests, AMissingRowEndsTheTestWithTheAssertion) {
    std::string message;
    try {
        dbpropertiestests::testDBProperties(Steps(false), message);
        ADD_FAILURE() << "no assertion";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), kAssertionFailed);
        EXPECT_NE(e.Description().find("Assure database row is found"), std::string::npos);
    }
}

}  // namespace
}  // namespace databasetest
