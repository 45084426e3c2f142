// Catalogue test 176: the policy date the automatic-policy dialog keeps for a
// refused and an accepted moment, its start handlers under the simulated
// error, and a load setting the policy date afresh.
#include "core/PublicsVrdgui.h"
#include "databases/frmSelectAutoPolicy.h"
#include "engine/Application.h"
#include "rt/DateTime.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

// The handlers are called directly rather than through user input, so each assertion reads what
// that one call left in m_PolicyDate.
bool frmSelectAutoPolicy::unit_testSelectAutoPolicy(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    SetAutoPolicy(nullptr);
    (void)AutoPolicy();
    (void)Cancelled();
    Form_Initialize();
    Form_Load();
    Form_Activate();

    // Date and time go into separate pickers. With a zero time the expected moment is midnight, so
    // it can be compared with the bare date.
    const rt::Date old = rt::DateSerial(1800, 1, 1);
    DTPickers[PickerDate].Value = old;
    DTPickers[PickerTime].Value = rt::Date{0};
    Commands_Click(CommandOK);
    AssertEquals(rt::Variant(old), rt::Variant(m_PolicyDate), "old policydate");

    rt::Date today = rt::DateOnly(rt::Now());
    DTPickers[PickerDate].Value = today;
    DTPickers[PickerTime].Value = rt::Date{0};
    Commands_Click(CommandOK);
    AssertEquals(rt::Variant(today), rt::Variant(m_PolicyDate), "new policydate");

    // The start handlers and a load run while the error is armed. It has to be cleared before the
    // last part, which needs an undisturbed load.
    core::App().ArmSimulatedError(60000, 0);
    Form_Initialize();
    Form_Load();
    Form_Activate();
    SetAutoPolicy(nullptr);
    Unload();
    core::App().ClearSimulatedError();

    // The bare date stands for a stale value. If the reload happens at 14:30, the load stores
    // today 14:30, which differs from today at midnight and so proves that the old value was
    // replaced.
    today = rt::DateOnly(rt::Now());
    Form_Load();
    m_PolicyDate = today;
    AssertTrue(m_PolicyDate == today, "pre-condition for re-init of policydate");
    Unload();
    Form_Load();
    AssertTrue(!(m_PolicyDate == today), "re-init of policydate");
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmSelectAutoPolicy.unit_testSelectAutoPolicy", [](std::string& message) {
    return frmSelectAutoPolicy::instance().unit_testSelectAutoPolicy(message);
});
