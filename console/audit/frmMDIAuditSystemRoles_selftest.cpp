// Self-tests of which commands of the System Audit window a role set allows,
// cell by cell: Add Machine, Delete, Add/Remove Platforms, Set Schedules and
// the schedule cells' edit command, Properties, Rename.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystem_selftest.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using namespace audittest;
using vrdeng50::clsLogPlatformInstance;

using Ask = std::function<bool(frmMDIAuditSystem&)>;

// Turns a command of the window into a function that answers whether the command is allowed at the
// current cell. The flag is passed as true to ask without running it, and the answer starts as
// false, so a command that does not set it counts as disabled.
Ask Command(void (frmMDIAuditSystem::*command)(bool&, bool&)) {
    return [command](frmMDIAuditSystem& w) {
        bool checkOnly = true, answer = false;
        (w.*command)(checkOnly, answer);
        return answer;
    };
}
const Ask kAddMachine = Command(&frmMDIAuditSystem::SystemAddMachine);
// Delete takes the check-only flag by value and returns its answer, so it does not fit Command and
// gets its own lambda.
const Ask kDelete = [](frmMDIAuditSystem& w) { return w.Delete(true); };
const Ask kAddRemove = Command(&frmMDIAuditSystem::AuditAddRemovePlatforms);
const Ask kSetSchedules = Command(&frmMDIAuditSystem::AuditSetSchedules);
const Ask kProperties = Command(&frmMDIAuditSystem::ShowProperties);
const Ask kRename = Command(&frmMDIAuditSystem::SystemRenameGroup);

// A Machine View fixture: the first row showing text in col, the class of the
// cell's object and, for an event source, its kind (-1: not a source).
struct Fixture {
    // In the Machine View column 0 is the machine group, 1 the machine and 2 the event source; the
    // functions below rely on these numbers.
    int32_t col;
    std::string text;
    std::string cls;
    int32_t kind;
    std::string rowMessage, objectMessage;
};

// The name is read at the moment of the call, so a fixture built from it must be made while the
// scenario is open. The tests do so inside their Case callbacks. A missing machine gives an empty
// name.
std::string ServerName() {
    auto server = core::App().GetAgentByID("12.1.1");
    return server ? server->Name() : std::string();
}

// The root group bears the same name as the server machine. Only the column and the expected class
// tell this fixture from ServerMachine.
Fixture RootGroup() {
    return {0,
            ServerName(),
            "clsAgentGroup",
            -1,
            "Assure machine group row is found",
            "Assure machine root group object is initialized"};
}
// The caller supplies the message because the tests word this assertion differently.
Fixture GroupNew(const std::string& objectMessage) {
    return {0, "New", "clsAgentGroup", -1, "Assure machine group row is found", objectMessage};
}
Fixture ServerMachine() {
    return {1,
            ServerName(),
            "clsAgent",
            -1,
            "Assure machine row is found",
            "Assure server machine object is initialized"};
}
Fixture MachineTest(const std::string& rowMessage, const std::string& objectMessage) {
    return {1, "Test", "clsAgent", -1, rowMessage, objectMessage};
}
// The kind is also the index of the message in CheckCell, so it must be 0, 1 or 2.
Fixture Source(const std::string& text, int32_t kind) {
    return {2,
            text,
            "clsLogPlatformInstance",
            kind,
            "Assure platform row is found",
            "Assure event source object is initialized"};
}

// The fixture's cell made current, the command asked check-only; on: the answer must be True.
void CheckCell(frmMDIAuditSystem& w, const Fixture& f, const Ask& ask, bool on, const std::string& message) {
    // The window must be showing the Machine View, since the fixture columns apply to that grid
    // only. Row, class and kind are asserted before the command is asked, so a fault in the
    // scenario's data is reported as such and not as a wrong permission.
    ui::VSFlexGrid& grid = w.GridViews[frmMDIAuditSystem::kMachineView];
    int32_t row = grid.FindRow(f.text, -1, f.col);
    AssertTrue(row != -1, f.rowMessage);
    auto object = grid.CellObjectAt(row, f.col);
    AssertTrue(object && object->ClassName() == f.cls, f.objectMessage);
    // Group and machine fixtures carry -1 and skip this part. For the others the class was
    // asserted just above, so the cast is expected to succeed.
    if (f.kind >= 0) {
        auto source = std::dynamic_pointer_cast<clsLogPlatformInstance>(object);
        static const char* const kKinds[] = {"Assure platform type event source",
                                             "Assure platform type RTA collector",
                                             "Assure platform type user info source"};
        AssertTrue(source->PlatformType()->Kind() == f.kind, kKinds[f.kind]);
    }
    // The command is given no cell, so the fixture's cell has to be made current before ask runs.
    grid.Row = row;
    grid.Col = f.col;
    AssertTrue(ask(w) == on, message);
}

// GEM1's row in the Database View; the cell (row, col) made current.
int32_t SelectGem1(frmMDIAuditSystem& w, const std::string& dbMessage, int32_t col = 0) {
    // The database is first looked up by name and then searched for in the grid, so missing test
    // data and a missing row give different messages.
    AssertTrue(DatabaseByName("GEM1") != nullptr, dbMessage);
    ui::VSFlexGrid& grid = w.GridViews[frmMDIAuditSystem::kDatabaseView];
    int32_t row = grid.FindRow("GEM1", -1, 0);
    AssertTrue(row != -1, "Assure database row is found");
    grid.Row = row;
    grid.Col = col;
    // Handed back so that a caller can go on to other columns of the same row, as the schedule
    // test does.
    return row;
}
void CheckDatabase(frmMDIAuditSystem& w, const std::string& dbMessage, const Ask& ask, bool on,
                   const std::string& message) {
    // Leaves the default column 0 current, the cell with the database's name, so the command is
    // asked for the database itself.
    SelectGem1(w, dbMessage);
    AssertTrue(ask(w) == on, message);
}

// A case: its scenario as the test user (or the default user for "allroles"
// and "scenariobig"), the view shown, the checks, the window unloaded.
void Case(const std::string& scenario, int32_t view, const std::function<void(frmMDIAuditSystem&)>& checks) {
    const bool defaultUser = scenario == "allroles" || scenario == "scenariobig";
    frmMDIAuditSystem& w = OpenWindow(scenario, view, !defaultUser);
    // A check may unload the window and load it again, as one of the Delete cases does, so this
    // reference is not used after the call.
    checks(w);
    CloseWindow();
}

const std::string kMenu = "Assure context menu item ";

bool AddMachineTest() {
    for (bool all : {false, true}) {
        // The flag picks the scenario and is also the expected answer. The same four cells, two
        // groups and two machines, are asked in both scenarios, so the answer must depend on the
        // role and not on the cell.
        Case(all ? "allroles" : "nosysrole", frmMDIAuditSystem::kMachineView, [&](frmMDIAuditSystem& w) {
            const std::string on = kMenu + "Add Machine is enabled with QORADSYS role";
            const std::string off = kMenu + "Add Machine is disabled without QORADSYS role";
            // The fixtures are built inside the callback, when the scenario is already open and
            // ServerName can find the server.
            CheckCell(w, RootGroup(), kAddMachine, all, all ? on : off);
            CheckCell(w, GroupNew("Assure machine group object is initialized"), kAddMachine, all,
                      all ? on : off);
            CheckCell(w, ServerMachine(), kAddMachine, all, all ? on : off);
            CheckCell(w, MachineTest("Assure machine row is found", "Assure machine object is initialized"),
                      kAddMachine, all,
                      all ? on : "Assure context menu item  Add Machine is disabled without QORADSYS role");
        });
    }
    return true;
}

// Which role decides depends on the cell. The first cases each take one role away and expect
// Delete to be refused where it is needed; the last two hold all roles and show that the same
// kinds of cell can be deleted.
bool DeleteTest() {
    const std::string newObject = "Assure machine group 'New' is initialized";
    const std::string rowTest = "Assure machine row is found";
    auto off = [](const std::string& role) { return kMenu + "Delete is disabled without " + role + " role"; };
    auto on = [](const std::string& role) { return kMenu + "Delete is enabled with " + role + " role"; };
    Case("noaudrole", frmMDIAuditSystem::kDatabaseView, [&](frmMDIAuditSystem& w) {
        CheckDatabase(w, "Assure test database is initialized", kDelete, false, off("QORADAUD"));
    });
    // Without QORADSYS a group, a machine, an event source and an RTA collector are all refused.
    Case("nosysrole", frmMDIAuditSystem::kMachineView, [&](frmMDIAuditSystem& w) {
        CheckCell(w, GroupNew(newObject), kDelete, false, off("QORADSYS"));
        CheckCell(w, MachineTest(rowTest, "Assure machine 'Test' is initialized"), kDelete, false,
                  off("QORADSYS"));
        CheckCell(w, Source("Microsoft Windows", 0), kDelete, false, off("QORADSYS"));
        CheckCell(w, Source("RealTime Windows", 1), kDelete, false, off("QORADSYS"));
    });
    // This window serves only to start the scenario in the Database View. The checks run on the
    // window loaded after it.
    Case("noaudrole", frmMDIAuditSystem::kDatabaseView, [&](frmMDIAuditSystem& first) {
        // Shown in the Database View first, then loaded anew in the Machine View.
        first.Unload();
        // Fetched anew after Unload; from here on the first reference is not used.
        frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
        w.SetView(frmMDIAuditSystem::kMachineView);
        w.Show();
        CheckCell(w, Source("Microsoft Windows", 0), kDelete, false, off("QORADAUD"));
        CheckCell(w, Source("RealTime Windows", 1), kDelete, false, off("QORADAUD"));
        // The one enabled answer in a scenario that lacks a role: a source of kind 2 does not
        // depend on QORADAUD. The next case shows that it depends on QOREDPOL.
        CheckCell(w, Source("Grouping Windows", 2), kDelete, true,
                  kMenu + "Delete is enabled without QORADAUD role for a user information source");
    });
    Case("noedpolrole", frmMDIAuditSystem::kMachineView, [&](frmMDIAuditSystem& w) {
        CheckCell(w, Source("Grouping Windows", 2), kDelete, false, off("QOREDPOLAUD"));
    });
    // This role is needed for a machine and for sources of all three kinds, on top of the roles
    // tested above. The group cell is not asked here.
    Case("nodllogrole", frmMDIAuditSystem::kMachineView, [&](frmMDIAuditSystem& w) {
        CheckCell(w, MachineTest(rowTest, "Assure machine object is initialized"), kDelete, false,
                  off("QORDLLOG"));
        CheckCell(w, Source("Microsoft Windows", 0), kDelete, false, off("QORDLLOG"));
        CheckCell(w, Source("RealTime Windows", 1), kDelete, false, off("QORDLLOG"));
        CheckCell(w, Source("Grouping Windows", 2), kDelete, false, off("QORDLLOG"));
    });
    Case("allroles", frmMDIAuditSystem::kDatabaseView, [&](frmMDIAuditSystem& w) {
        CheckDatabase(w, "Assure test database is initialized", kDelete, true, on("QORADAUD"));
    });
    // The counterpart of the refused cases in this view. Each message names one role, although a
    // cell such as "Microsoft Windows" needs several at once.
    Case("allroles", frmMDIAuditSystem::kMachineView, [&](frmMDIAuditSystem& w) {
        CheckCell(w, GroupNew(newObject), kDelete, true, on("QORADSYS"));
        CheckCell(w, MachineTest(rowTest, "Assure machine 'Test' is initialized"), kDelete, true,
                  on("QORADSYS"));
        CheckCell(w, Source("Microsoft Windows", 0), kDelete, true, on("QORADAUD"));
        CheckCell(w, Source("RealTime Windows", 1), kDelete, true, on("QORADAUD"));
        CheckCell(w, Source("Grouping Windows", 2), kDelete, true, on("QOREDPOL"));
    });
    return true;
}

bool AuditAddEventSourceTest() {
    // Either missing role is enough to disable the command. The role text is used only in the
    // message; the scenario name decides what the user may do.
    for (auto [scenario, role] : {std::pair{"noaudrole", "QORADAUD"}, std::pair{"nosysrole", "QORADSYS"}}) {
        Case(scenario, frmMDIAuditSystem::kDatabaseView, [&](frmMDIAuditSystem& w) {
            CheckDatabase(w, "Assure test database object is initialized", kAddRemove, false,
                          kMenu + "Add/Remove Platforms is disabled without " + role + " role");
        });
    }
    return true;
}

bool SetSchedulesTest() {
    struct Row {
        const char* scenario;
        // The expected answers for three cells of GEM1's row, in the order asked: the database
        // name in column 0, the load schedule in column 4 and the collect schedule in column 9.
        bool database, load, collect;
        std::string databaseMessage, loadMessage, collectMessage;
    };
    // The middle row separates the two schedules: without QORADSYS the load schedule can still be
    // edited, but the collect schedule cannot. Without QORADAUD all three are refused.
    const Row rows[] = {
        {"noaudrole", false, false, false, kMenu + "Set Schedules is disabled without QORADAUD role",
         kMenu + "Edit load schedule is disabled without QORADAUD role",
         kMenu + "Edit collect schedule is disabled without QORADAUD role"},
        {"nosysrole", true, true, false, kMenu + "Set Schedules is enabled without QORADSYS role",
         kMenu + "Edit load schedule is enabled without QORADSYS role",
         kMenu + "Edit collect schedule is disabled without QORADSYS role"},
        {"scenariobig", true, true, true, kMenu + "Set Schedules is enabled with QORADAUD role",
         kMenu + "Edit is enabled with QORADAUD role", kMenu + "Edit is enabled with QORADSYS role"}};
    for (const Row& r : rows) {
        Case(r.scenario, frmMDIAuditSystem::kDatabaseView, [&](frmMDIAuditSystem& w) {
            ui::VSFlexGrid& grid = w.GridViews[frmMDIAuditSystem::kDatabaseView];
            int32_t row = SelectGem1(w, "Assure test database object is initialized");
            AssertTrue(kSetSchedules(w) == r.database, r.databaseMessage);
            // The same command is asked again with another column current, so a changed answer can
            // only come from the cell.
            grid.Row = row;
            grid.Col = 4;
            AssertTrue(std::dynamic_pointer_cast<vrdeng50::clsSchedule>(grid.CellObjectAt(row, 4)) != nullptr,
                       "Assure load schedule object is initialized");
            AssertTrue(kSetSchedules(w) == r.load, r.loadMessage);
            grid.Row = row;
            grid.Col = 9;
            const bool big = std::string(r.scenario) == "scenariobig";
            AssertTrue(std::dynamic_pointer_cast<vrdeng50::clsSchedule>(
                           grid.CellObjectAt(row, big ? 4 : 9)) != nullptr,
                       big ? "Assure load schedule object is initialized"
                           : "Assure collect schedule object is initialized");
            AssertTrue(kSetSchedules(w) == r.collect, r.collectMessage);
        });
    }
    return true;
}

bool PropertiesTest() {
    // Only the refusal is tested here; no case expects Properties to be enabled.
    Case("noaudrole", frmMDIAuditSystem::kDatabaseView, [](frmMDIAuditSystem& w) {
        CheckDatabase(w, "Assure test database is initialized", kProperties, false,
                      kMenu + "Properties is disabled without QORADAUD role");
    });
    return true;
}

bool SystemRenameGroupTest() {
    // Runs without the role first and with all roles second; the flag is the expected answer for
    // the group "New" in both rounds.
    for (bool all : {false, true}) {
        Case(all ? "allroles" : "nosysrole", frmMDIAuditSystem::kMachineView, [&](frmMDIAuditSystem& w) {
            CheckCell(w, GroupNew("Assure machine group 'New' is initialized"), kRename, all,
                      all ? kMenu + "Rename is enabled with QORADSYS role"
                          : kMenu + "Rename is disabled without QORADSYS role");
        });
    }
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddMachine", [](std::string&) { return AddMachineTest(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDelete", [](std::string&) { return DeleteTest(); });
// Despite its name this test asks the Add/Remove Platforms command on a database. Adding an event
// source to a machine is tested with the menus, under unit_testAddEventSource.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAuditAddEventSource",
                   [](std::string&) { return AuditAddEventSourceTest(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testSetSchedules",
                   [](std::string&) { return SetSchedulesTest(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testProperties", [](std::string&) { return PropertiesTest(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testSystemRenameGroup",
                   [](std::string&) { return SystemRenameGroupTest(); });
