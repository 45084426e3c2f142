// Self-tests of the Set Schedules dialog (catalogue tests 177 and 178).
#include <string>

#include "core/PublicsVrdgui.h"
#include "databases/frmSetSchedules.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Schedule.h"
#include "rt/Convert.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using PublicsVrdgui::Application;
using selftest::Must;

namespace {

// A value of the self-tests' set-up, read before any scenario runs.
std::string TestSetting(const char* key) {
    // Uses an application object of its own, so the setting can be read without the shared
    // Application being set up.
    auto probe = vrdeng50::clsApplication::Create();
    probe->UnitTestMode(true);
    return probe->TestSetting(key);
}

// The database goes in before Show, since the first activation reads it. If Show has already
// activated the dialog, the direct call does nothing more, because the first-activation flag is
// spent.
void OpenOn(frmSetSchedules& dialog, const char* database) {
    dialog.m_Database = Must(Must(Application)->Databases()->Item(database));
    dialog.Show();
    dialog.Form_Activate();
}

}  // namespace

bool frmSetSchedules::unit_testSaveLoadScheduleFail(std::string&) {
    StartUnitTestMode("saveschedulefail", "", "");
    OpenOn(*this, "GEM1");
    // Setting the flag directly stands in for an accepted editor and makes OK attempt the save.
    m_LoadScheduleChanged = true;
    Must(m_LoadSchedule)->SetOnce(rt::CDate(rt::Variant(std::string("05/11/2004 10:00:00 AM"))));
    Commands_Click(CommandOK);
    // ClickOK unloads only after its saves have returned, so a dialog that is still visible shows
    // that the failed save stopped it.
    AssertTrue(Visible(), "Assure dialog Set Schedules is visible");
    Commands_Click(CommandCancel);
    Unload();
    EndUnitTestMode();
    return true;
}

bool frmSetSchedules::unit_testCommandEnabled(std::string&) {
    // The arguments are evaluated before the call, so both settings are read before the scenario
    // starts.
    StartUnitTestMode("nosysrole", TestSetting("test.user"), TestSetting("test.password"));
    OpenOn(*this, "GEM1");
    AssertTrue(!Commands[CommandCollect].Enabled(),
               "Assure Collect button is disabled without QORADSYS role");
    // The unload matters for the second half: only a new load re-arms the first activation, and
    // without that the role would not be checked again.
    Unload();
    EndUnitTestMode();
    StartUnitTestMode("allroles", "", "");
    OpenOn(*this, "GEM1");
    AssertTrue(Commands[CommandCollect].Enabled(), "Assure Collect button is enabled with QORADSYS role");
    Unload();
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmSetSchedules.unit_testSaveLoadScheduleFail", [](std::string& message) {
    return frmSetSchedules::instance().unit_testSaveLoadScheduleFail(message);
});
SELFTEST_PROCEDURE("frmSetSchedules.unit_testCommandEnabled", [](std::string& message) {
    return frmSetSchedules::instance().unit_testCommandEnabled(message);
});
