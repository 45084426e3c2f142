// The Delete GEM database Wizard's self-tests (a full deletion, a cancelled
// run, a failing deletion), and the System Audit window's runs of them on a
// database of its Database View (catalogue tests 151 to 153). The window is
// reached through frame::IAuditSelfTest.
#include "contracts/Audit.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "databases/frmDelGEMDBWizard.h"
#include "engine/Databases.h"
#include "frame/frmMain.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

// Plays three scripts on the deletion wizard by calling its own button handler, so a press runs
// the wizard's real page logic. Each procedure registered at the end fills a WizardRun with a
// scenario, a database name, a script and the expected outcome. RunDeleteWizard then enters
// unit-test mode, finds the database's row in the audit window, hands that row's object to a new
// wizard, runs the script and looks for the row again. An exception on the way is held until
// unit-test mode has ended and is then raised again.
int32_t Count(ui::ListView& list) { return list.ListItems.Count(); }

}  // namespace

bool frmDelGEMDBWizard::testLoadedGEMDB() {
    Show();
    Commands_Click(CommandNext);
    AssertTrue(Count(ListViews[ListDatabases]) > 0, "testLoadedGEMDB: GEM database list empty");
    // Selected is set directly here, without the ListViews_ItemClick call that the cancel script
    // makes. The scenario's list has to reach position 4.
    ListViews[ListDatabases].ListItems(4).Selected = true;
    Commands_Click(CommandNext);
    AssertTrue(Count(ListViews[ListSources]) == 3, "testLoadedGEMDB: EventSource list invalid size");
    Commands_Click(CommandNext);
    Commands_Click(CommandNext);
    Commands_Click(CommandNext);
    // The last press may already have unloaded the wizard, so Hide runs only while it is loaded.
    if (IsLoaded()) Hide();
    return true;
}

bool frmDelGEMDBWizard::testLoadedGEMDBCancel() {
    Show();
    Commands_Click(CommandNext);
    // Next, Back, Next is pressed at three stages before Cancel, so pages are left, returned to
    // and entered again. The source count is checked only after such a return.
    Commands_Click(CommandBack);
    Commands_Click(CommandNext);
    AssertTrue(Count(ListViews[ListDatabases]) > 0, "testLoadedGEMDBCancel: GEM database list empty");
    auto& third = ListViews[ListDatabases].ListItems(3);
    ListViews_ItemClick(ListDatabases, &third);
    third.Selected = true;
    Commands_Click(CommandNext);
    Commands_Click(CommandBack);
    Commands_Click(CommandNext);
    AssertTrue(Count(ListViews[ListSources]) == 3, "testLoadedGEMDBCancel: EventSource list invalid size");
    Commands_Click(CommandNext);
    Commands_Click(CommandBack);
    Commands_Click(CommandNext);
    Commands_Click(CommandCancel);
    return true;
}

bool frmDelGEMDBWizard::testLoadedGEMDBErr() {
    Show();
    Commands_Click(CommandNext);
    AssertTrue(Count(ListViews[ListDatabases]) > 0, "testLoadedGEMDBErr: GEM database list empty");
    ListViews[ListDatabases].ListItems(4).Selected = true;
    Commands_Click(CommandNext);
    AssertTrue(Count(ListViews[ListSources]) == 3, "testLoadedGEMDBErr: EventSource list invalid size");
    Commands_Click(CommandNext);
    Commands_Click(CommandNext);
    // The failure has to show in both controls after the press above; one of them alone does not
    // pass.
    AssertTrue(Pictures[2].Visible(), "testLoadedGEMDBErr: Delete GEM base operation should fail");
    AssertTrue(Texts[1].Visible(), "testLoadedGEMDBErr: Delete GEM base operation should fail");
    Commands_Click(CommandNext);
    if (IsLoaded()) Hide();
    return true;
}

// ---------------------------------------------------------------- the System Audit window's runs

namespace {

constexpr int32_t kDatabaseView = 2, kDatabaseColumn = 0;

// One run's data. The member pointer picks the script, and deleted is the state expected at the
// end: true means the row must be gone. A null afterwards skips that final check, while notFound
// serves two checks and is needed in every run.
struct WizardRun {
    const char* scenario;
    const char* database;
    bool (frmDelGEMDBWizard::*test)();
    bool deleted;
    const char* notFound;
    const char* notErased;  // nullptr: the result is not asserted
    const char* afterwards;
};

bool RunDeleteWizard(const WizardRun& run) {
    StartUnitTestMode(run.scenario, "", "");
    // Number stays 0 unless the catch block fills this record; it decides at the end whether there
    // is something to raise again.
    ErrorFeedback::ErrorRecord held;
    try {
        frmMain::instance().Load();
        auto audit = frame::MakeWindowAs<frame::IAuditSelfTest>(frame::wnd::AuditSystem);
        AssertTrue(audit != nullptr, run.notFound);
        audit->SetView(kDatabaseView);
        audit->Window().Show();
        int32_t row = audit->SelfTestFindRow(kDatabaseColumn, run.database, true);
        AssertTrue(row != -1, run.notFound);
        auto database =
            std::dynamic_pointer_cast<vrdeng50::clsDatabase>(audit->SelfTestCellObject(row, kDatabaseColumn));
        bool result = false;
        {
            // The inner scope releases this pointer before the grid is redrawn. A script that
            // leaves the window loaded has it unloaded here.
            auto wizard = ui::New<frmDelGEMDBWizard>();
            wizard->GEMDatabase(database);
            result = ((*wizard).*run.test)();
            if (wizard->IsLoaded()) wizard->Unload();
        }
        if (run.notErased) AssertTrue(result, run.notErased);
        audit->RedrawGridView();
        audit->UpdateMenus();
        // The earlier row number may no longer fit the redrawn grid, so the search is repeated.
        // With deleted true a result of -1 passes; with deleted false -1 fails and a real row
        // passes.
        row = audit->SelfTestFindRow(kDatabaseColumn, run.database, true);
        if (run.afterwards) AssertTrue((row == -1) == run.deleted, run.afterwards);
    } catch (...) {
        rt::CaptureCurrentException();
        held = ErrorFeedback::GetErrInfo();
        rt::Err().Clear();
    }
    // Reached after success and after a caught exception alike, so a failed run does not leave
    // unit-test mode on for the next one.
    EndUnitTestMode();
    if (held.Number != 0) ErrorFeedback::RaiseErrInfo(held);
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDeleteGEMDBWizard", [](std::string&) {
    return RunDeleteWizard({"delgemdbwzd", "GEM6", &frmDelGEMDBWizard::testLoadedGEMDB, true,
                            "test unit_testDeleteGEMDBWizard: Test database not found",
                            "test unit_testDeleteGEMDBWizard: Test database not erased",
                            "test unit_testDeleteGEMDBWizard: Test database still exists"});
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDeleteGEMDBWizardCancel", [](std::string&) {
    return RunDeleteWizard({"delgemdbwzdcancel", "GEM5", &frmDelGEMDBWizard::testLoadedGEMDBCancel, false,
                            "test unit_testDeleteGEMDBWizardCancel: Test database not found", nullptr,
                            "test unit_testDeleteGEMDBWizardCancel: Test database must exists"});
});
// Uses the same database as the full deletion, but with deleted false: here a missing GEM6 row is
// the failure.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDeleteGEMDBWizardErr", [](std::string&) {
    return RunDeleteWizard({"delgemdbwzderr", "GEM6", &frmDelGEMDBWizard::testLoadedGEMDBErr, false,
                            "test unit_testDeleteGEMDBWizardErr: Test database not found", nullptr,
                            "test unit_testDeleteGEMDBWizardErr: Test database still exists"});
});
