// The Select Automatic Policy dialog: the bounds of the moment, what OK
// fetches, and the simulated error of the unit-test mode.
#include <gtest/gtest.h>

#include "LoadDbTest.h"
#include "core/BusyStack.h"
#include "databases/frmSelectAutoPolicy.h"
#include "rt/DateTime.h"

using loaddbtest::LoadDbTest;

namespace {

// Drives the one shared frmSelectAutoPolicy instance through its own handlers. Opened shows and
// activates it, Pick fills its pickers, and Commands_Click plays the buttons. The outcome is read
// back from IsLoaded, Cancelled and AutoPolicy. Because the instance outlives a click that it
// refuses, a case that leaves it open must unload it before the next one starts.
class AutoPolicy : public LoadDbTest {
  protected:
    frmSelectAutoPolicy& Opened() {
        auto& d = frmSelectAutoPolicy::instance();
        d.Show();
        d.Form_Activate();
        return d;
    }
    static void Pick(frmSelectAutoPolicy& d, rt::Date moment) {
        d.DTPickers[frmSelectAutoPolicy::PickerDate].Value = rt::DateOnly(moment);
        d.DTPickers[frmSelectAutoPolicy::PickerTime].Value = rt::TimeOnly(moment);
    }
};

TEST_F(AutoPolicy, OKAcceptsEarliestDateToNowAndFetchesThePolicyInForce) {
    // Read once, so that the cases built from it share one reference moment.
    const rt::Date now = rt::Now();
    const rt::Date earliest = app->InputCheck()->EarliestDate();
    struct Case {
        const char* name;
        rt::Date moment;
        bool accepted;
        bool policy;
    } cases[] = {
        {"now (seconds dropped)", now, true, true},
        {"now + 1 minute", rt::DateAdd("n", 1, now), false, false},
        {"EarliestDate", earliest, true, false},  // before every committed policy
        {"a minute before EarliestDate", rt::DateAdd("n", -1, earliest), false, false},
        {"1 January 1800", rt::DateSerial(1800, 1, 1), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& d = Opened();
        Pick(d, c.moment);
        d.Commands_Click(frmSelectAutoPolicy::CommandOK);
        // An accepted moment closes the dialog, while a refused one leaves it open for another
        // try. Neither counts as cancelled.
        EXPECT_EQ(d.IsLoaded(), !c.accepted);
        EXPECT_FALSE(d.Cancelled());
        // Acceptance and a policy are separate results: EarliestDate closes the dialog but yields
        // null, as no policy was in force yet.
        EXPECT_EQ(d.AutoPolicy() != nullptr, c.policy);
        if (c.policy) {
            EXPECT_EQ(d.AutoPolicy()->PolicyType(), vrdeng50::pstAutomatic);
        }
        EXPECT_TRUE(core::HourglassStack().empty());
        EXPECT_EQ(Reported(), 0u);
        if (d.IsLoaded()) d.Unload();
    }
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());  // no message in the unit-test mode
}

TEST_F(AutoPolicy, CancelAfterARefusedMomentLeavesNoPolicy) {
    auto& d = Opened();
    Pick(d, rt::DateAdd("d", 1, rt::Now()));
    d.Commands_Click(frmSelectAutoPolicy::CommandOK);
    ASSERT_TRUE(d.IsLoaded());
    d.Commands_Click(frmSelectAutoPolicy::CommandCancel);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(d.Cancelled());
    EXPECT_EQ(d.AutoPolicy(), nullptr);
}

TEST_F(AutoPolicy, StartHandlersAbsorbTheSimulatedErrorAndTheButtonsReportIt) {
    auto& d = frmSelectAutoPolicy::instance();
    app->ArmSimulatedError(60000, 0);
    // A date that the start handlers must overwrite. If the simulated error stopped them early,
    // 2000 would still be there below.
    d.m_PolicyDate = rt::DateSerial(2000, 1, 1);
    d.Form_Initialize();
    d.Form_Load();
    d.Form_Activate();
    EXPECT_EQ(d.m_PolicyDate, rt::Now());  // the load still set its fields
    EXPECT_EQ(Reported(), 0u);
    d.Show();
    d.Commands_Click(frmSelectAutoPolicy::CommandOK);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.AutoPolicy(), nullptr);
    EXPECT_EQ(Reported(), 1u);
    d.Commands_Click(frmSelectAutoPolicy::CommandCancel);
    // With the error still armed even Cancel fails, so the dialog stays open and Cancelled keeps
    // its false.
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_FALSE(d.Cancelled());
    app->ClearSimulatedError();
    // No moment is picked here, so OK works with what the dialog's own start put in place.
    d.Commands_Click(frmSelectAutoPolicy::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_NE(d.AutoPolicy(), nullptr);
}

}  // namespace
