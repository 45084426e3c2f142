// The event guard: the failure of this handler (never an earlier error) is
// captured, traced unless the window traces nothing, then reported or passed
// over, and only then the step after runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ErrorPathFakes.h"
#include "core/EventGuard.h"

namespace errpathtest {
namespace {

using core::EventGuard;

constexpr int32_t kFailure = rt::vbObjectError + 8016;

[[noreturn]] void Fail() { rt::Raise(kFailure, "VRDENG50", "The database is busy."); }

class EventGuardTest : public ErrorPathTest {
  protected:
    // What the step after saw when it ran.
    struct After {
        int32_t number = -1;
        size_t dialogs = 0;
    };
    std::function<void()> Recorder(std::optional<After>& after) {
        return [this, &after] { after = After{rt::Err().Number, shown.size()}; };
    }
};

TEST_F(EventGuardTest, EachModeHandlesTheFailureOfItsOwnBody) {
    const struct Case {
        const char* name;
        EventGuard::Trace trace;
        bool quietly;
        size_t messageQueries;  // the trace asks the engine's text once, the report once
        size_t dialogs;
    } cases[] = {
        {"reported and traced", EventGuard::Trace::Yes, false, 2, 1},
        {"reported, not traced", EventGuard::Trace::No, false, 1, 1},
        {"passed over and traced", EventGuard::Trace::Yes, true, 1, 0},
        {"passed over, not traced", EventGuard::Trace::No, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // An earlier error still current: the guard reports its own.
        SetError(rt::vbObjectError + 1604, "earlier", "An earlier error.");
        if (!c.quietly) ExpectDialog();
        const EventGuard guard{"frmTest", c.trace};
        std::optional<After> after;
        if (c.quietly) {
            auto failure = guard.Quietly("Commands_Click", Fail, Recorder(after));
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->Number, kFailure);
            EXPECT_EQ(failure->Description, "The database is busy.");
            EXPECT_TRUE(engine.log.empty());
        } else {
            guard("Commands_Click", Fail, Recorder(after));
            ASSERT_EQ(engine.log.size(), 1u);
            EXPECT_EQ(engine.log[0].code, 8016);
            EXPECT_NE(shown[0].text.find("Error 8016"), std::string::npos) << shown[0].text;
        }
        EXPECT_EQ(engine.messageQueries, std::vector<std::string>(c.messageQueries, "8016|||"));
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->dialogs, c.dialogs);  // the step after runs once the dialog closed
        if (c.quietly) {
            EXPECT_EQ(after->number, 0);  // and once the passed-over error is cleared
        }
        EXPECT_EQ(shown.size(), c.dialogs);
        EXPECT_TRUE(ui::headless().Failures().empty());
    }
}

TEST_F(EventGuardTest, ABodyThatRunsThroughLeavesEverythingAsItWas) {
    const EventGuard guard{"frmTest"};
    std::optional<After> after;
    guard(
        "Form_Load", [] {}, Recorder(after));
    EXPECT_FALSE(guard
                     .Quietly(
                         "Form_Unload", [] {}, Recorder(after))
                     .has_value());
    EXPECT_FALSE(after.has_value());
    EXPECT_TRUE(engine.messageQueries.empty());
    EXPECT_EQ(rt::Err().Number, 0);
}

TEST_F(EventGuardTest, AGuardedProcedureAnswersItsValueOrWhatTheStepAfterAnswers) {
    const EventGuard guard{"frmTest"};
    EXPECT_EQ(guard("ChangePassword", [] { return 7; }), 7);
    ExpectDialog();
    EXPECT_EQ(guard(
                  "ChangePassword", [] { return Fail(), 7; }, [] { return 3; }),
              3);
    ExpectDialog();
    EXPECT_EQ(guard("ChangePassword", [] { return Fail(), 7; }), 0);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(EventGuardTest, AWrittenOutCatchReportsTheErrorItMadeCurrent) {
    const EventGuard guard{"frmTest"};
    ExpectDialog();
    SetError(kFailure, "VRDENG50", "The database is busy.");
    guard.Report("LogOn");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(engine.messageQueries.size(), 2u);
    ASSERT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(engine.log[0].code, 8016);
}

}  // namespace
}  // namespace errpathtest
