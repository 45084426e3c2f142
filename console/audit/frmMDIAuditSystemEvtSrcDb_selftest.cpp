// The System Audit window's tests of the event-source dialog of a database:
// the dialog's lists for GEM7, its OK adding and removing sources as the
// Database View shows them, and a remote source leaving its database.
#include <memory>
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystem_selftest.h"
#include "databases/frmAddEventSourceToDB.h"
#include "engine/Databases.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"

namespace {

using namespace audittest;

constexpr int32_t kDatabaseView = frmMDIAuditSystem::kDatabaseView;
constexpr int32_t kSourceColumn = 6;
constexpr int32_t kMachineColumn = 5;

std::shared_ptr<frmAddEventSourceToDB> NewDialog() {
    auto dialog =
        std::dynamic_pointer_cast<frmAddEventSourceToDB>(frame::MakeWindow("frmAddEventSourceToDB"));
    AssertTrue(dialog != nullptr, "frmAddEventSourceToDB is not built");
    return dialog;
}

// One guarded step on a new dialog for the database.
template <class Body>
void OnDialog(const std::shared_ptr<vrdeng50::clsDatabase>& database, bool load, Body&& body) {
    auto dialog = NewDialog();
    GuardedStep step(dialog);
    step.Try([&] {
        dialog->Database(database);
        if (load) dialog->Load();
        body(*dialog);
    });
    dialog.reset();
    step.End();
}

bool RemoveRemoteEvtSourceFromDB(std::string&) {
    frmMDIAuditSystem& w = OpenWindow("removeremoteevtsource", kDatabaseView);
    const std::string machine = "REMOTEW2K";
    AssertTrue(FindGridRow(w, machine, kMachineColumn) > 0,
               "unit_testRemoveRemoteEvtSourceFromDB: Ensure that remote event source row is present before "
               "the test");
    OnDialog(w.GetSelectedDatabase(), false, [](frmAddEventSourceToDB& d) { d.testCommands_Click(); });
    AssertTrue(FindGridRow(w, machine, kMachineColumn) < 0,
               "unit_testRemoveRemoteEvtSourceFromDB: Ensure that remote event source row is no longer "
               "present after "
               "the test");
    CloseWindow();
    return true;
}

bool AddRemoveEventSourcesToDb(std::string&) {
    frmMDIAuditSystem& w = OpenWindow("addevntsrctodb", kDatabaseView);
    auto db = DatabaseByName("GEM7");
    AssertTrue(db != nullptr, "unit_testAddRemoveEventSourcesToDb: Assure database is initialized");
    const auto all = w.GetAllMachinePlatforms();
    OnDialog(db, false, [&](frmAddEventSourceToDB& d) { d.testGetRemoveEventSources(all); });
    OnDialog(db, false, [&](frmAddEventSourceToDB& d) { d.testGetAddEventSources(all); });
    CloseWindow();
    return true;
}

bool ExecuteAddRemoveEventSourcesToDb(std::string&) {
    frmMDIAuditSystem& w = OpenWindow("addevntsrctodb", kDatabaseView);
    const std::string name = "unit_testExecuteAddRemoveEventSourcesToDb: ";
    auto db = DatabaseByName("GEM7");
    AssertTrue(db != nullptr, name + "Assure database is initialized");
    AssertEquals(FindGridRow(w, "Microsoft Windows 2", kSourceColumn, 1), 8,
                 name + "Assure database platform 'Microsoft Windows 2' is found in database view");
    AssertEquals(FindGridRow(w, "Oracle", kSourceColumn, 1), -1,
                 name + "Assure new database platform 'Oracle' is absent in database view");
    OnDialog(db, true, [](frmAddEventSourceToDB& d) { d.testExecuteDialog(); });
    AssertEquals(FindGridRow(w, "Oracle", kSourceColumn, 1), 8,
                 name + "Assure new database platform 'Oracle' is found in database view");
    AssertEquals(FindGridRow(w, "Microsoft Windows 2", kSourceColumn, 1), -1,
                 name + "Assure database platform 'Microsoft Windows 2' is absent in database view");
    CloseWindow();
    return true;
}

bool ExecuteAddRemoveEventSourcesToDb2(std::string&) {
    frmMDIAuditSystem& w = OpenWindow("addevntsrctodbwithsetnever", kDatabaseView);
    const std::string name = "unit_testExecuteAddRemoveEventSourcesToDb2: ";
    auto db = DatabaseByName("GEM7");
    AssertTrue(db != nullptr, name + "Assure database is initialized");
    AssertEquals(FindGridRow(w, "Microsoft Windows", kSourceColumn, 2), 7,
                 name + "Assure database platform 'Microsoft Windows' is found in database view");
    AssertEquals(FindGridRow(w, "Oracle", kSourceColumn, 2), 8,
                 name + "Assure database platform 'Oracle' is found in database view");
    OnDialog(db, true, [](frmAddEventSourceToDB& d) { d.testExecuteDialogWithSetNever(); });
    AssertEquals(FindGridRow(w, "Microsoft Windows", kSourceColumn, 2), -1,
                 name + "Assure database platform 'Microsoft Windows' is absent in database view");
    AssertEquals(FindGridRow(w, "Oracle", kSourceColumn, 2), -1,
                 name + "Assure database platform 'Oracle' is absent in database view");
    CloseWindow();
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRemoveRemoteEvtSourceFromDB", RemoveRemoteEvtSourceFromDB);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddRemoveEventSourcesToDb", AddRemoveEventSourcesToDb);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testExecuteAddRemoveEventSourcesToDb",
                   ExecuteAddRemoveEventSourcesToDb);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testExecuteAddRemoveEventSourcesToDb2",
                   ExecuteAddRemoveEventSourcesToDb2);
