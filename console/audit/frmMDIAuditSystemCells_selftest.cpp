// Self-tests of the System Audit window's cell and database commands: which
// schedule cells may be edited, the create-group command over the grid's
// corners, the database commands by role, deleting and clearing a GEM database.
#include <memory>
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystem_selftest.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using namespace audittest;
using vrdeng50::clsDatabase;
using vrdeng50::clsSchedule;

// A null pointer gives an empty string, so a cell without an object fails the class comparison as
// an ordinary assertion instead of being dereferenced.
std::string ClassOf(const rt::ObjectPtr& o) { return o ? o->ClassName() : std::string(); }

// The commands under test take no cell argument, so a test has to place the grid's current cell
// here before it asks one of them.
void Select(ui::VSFlexGrid& grid, int32_t row, int32_t col) {
    grid.Row = row;
    grid.Col = col;
}

// Asks in check-only mode whether the current cell may be edited. The answer starts as false, so a
// command that leaves it untouched counts as a refusal.
bool EditAnswer(frmMDIAuditSystem& w) {
    bool checkOnly = true, answer = false;
    w.EditScheduleCell(checkOnly, answer);
    return answer;
}

// ---- schedule cells -------------------------------------------------------------------

struct MouseDownCase {
    int32_t view;
    std::string name;
    std::vector<std::string> messages;  // in the order the test asserts them
};

// One body serves three views. It finds the GEM1 row in the way that suits the view, selects the
// Load Schedule cell there, and expects that cell to be both the active object and editable. The
// column numbers differ by view, while the closing checks are shared.
bool MouseDownTest(const MouseDownCase& t) {
    frmMDIAuditSystem& w = OpenWindow("altergridview", t.view);
    ui::VSFlexGrid& grid = w.GridViews[t.view];
    size_t next = 0;
    // Hands out the messages strictly by position, so each check must use up exactly one entry.
    // Adding, removing or reordering a check means changing the lists in the registrations below
    // as well; the Database view uses seven entries, the other two views eight. A list that is too
    // short makes at() throw.
    auto say = [&] { return t.name + ": " + t.messages.at(next++); };
    AssertTrue(w.View() == t.view, say());
    auto gem1 = DatabaseByName("GEM1");
    AssertTrue(gem1 != nullptr, say());
    // Column 4 holds the Load Schedule in the Database view; the branch for the other two views
    // changes it to 9.
    int32_t row = -1, loadCol = 4;
    if (t.view == frmMDIAuditSystem::kDatabaseView) {
        row = grid.FindRow(gem1->Name(), -1, w.DatabaseColumn());
        // Pins GEM1 to row 1 of the scenario's data. A failed search gives -1 and is caught by
        // this same check, before the row is used to read a cell.
        AssertEquals(rt::Variant(row), rt::Variant(1), say());
        AssertTrue(ClassOf(grid.CellObjectAt(row, 4)) == "clsSchedule", say());
    } else {
        AssertEquals(rt::Variant(w.DatabaseColumn()), rt::Variant(6), say());
        const bool machineView = t.view == frmMDIAuditSystem::kMachineView;
        // A known cell of each layout is probed first: (1, 1) must hold a clsAgent in the Machine
        // view, and (3, 0) a clsLogPlatformInstance in the Event Source view.
        const int32_t fixedRow = machineView ? 1 : 3, fixedCol = machineView ? 1 : 0;
        AssertTrue(ClassOf(grid.CellObjectAt(fixedRow, fixedCol)) ==
                       (machineView ? "clsAgent" : "clsLogPlatformInstance"),
                   say());
        // The platform name is searched for in column 2 of the Machine view but in column 0 of the
        // Event Source view. The row found is the one on which the database name and schedule are
        // checked further down.
        row = grid.FindRow("Microsoft Windows", -1, machineView ? 2 : 0, true, true);
        if (machineView) {
            const std::string lab = TestSetting("lab.machine");
            // A missing row and an object of another class both end as a null pointer here, which
            // the next check turns into an empty name to compare with the configured one.
            auto machine = std::dynamic_pointer_cast<vrdeng50::clsAgent>(
                row == -1 ? nullptr : grid.CellObjectAt(row, 1));
            AssertEquals(rt::Variant(machine ? machine->Name() : std::string()), rt::Variant(lab),
                         t.name + ": Assure machine name '" + lab + "' is present row m");
            // The message above is built on the spot because it contains the configured machine
            // name, so the list's fifth entry, "(machine name)", is skipped. Without this step the
            // GEM1 check would report that placeholder and each later message would be off by one.
            ++next;
        } else {
            auto source = std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(
                row == -1 ? nullptr : grid.CellObjectAt(row, 0));
            AssertEquals(rt::Variant(source ? source->ActivePlatformName() : std::string()),
                         rt::Variant(std::string("Microsoft Windows")), say());
        }
        // Column 6 is the database column asserted earlier. When no row was found, an empty string
        // is compared, so the grid is never read at row -1.
        AssertEquals(rt::Variant(gem1->Name()),
                     rt::Variant(row == -1 ? std::string() : grid.TextMatrix(row, 6)), say());
        loadCol = 9;
    }
    // Both the active-object lookup and the edit question below depend on this selection, so it
    // has to come first.
    Select(grid, row, loadCol);
    AssertTrue(ClassOf(w.GetActiveCellObject(t.view)) == "clsSchedule", say());
    AssertTrue(EditAnswer(w), say());
    // Only the Database view has this extra check, which uses the seventh and last message of its
    // list.
    if (t.view == frmMDIAuditSystem::kDatabaseView)
        AssertTrue(ClassOf(grid.CellObjectAt(row, 5)) == "clsAgent", say());
    CloseWindow();
    return true;
}

// One phase of unit_testLaunchSetSchedule on GEM1: the Load and Collect Schedule cells.
void LaunchPhase(const std::string& scenario, bool loadEditable, const std::string& role) {
    frmMDIAuditSystem& w = OpenWindow(scenario, frmMDIAuditSystem::kDatabaseView, true);
    ui::VSFlexGrid& grid = w.GridViews[frmMDIAuditSystem::kDatabaseView];
    auto db = DatabaseByName("GEM1");
    AssertTrue(db != nullptr, "Assure test database object is initialized");
    int32_t row = grid.FindRow(db->Name(), -1, 0);
    AssertTrue(row != -1, "Assure database row is found");
    Select(grid, row, 4);
    AssertTrue(ClassOf(grid.CellObjectAt(row, 4)) == "clsSchedule", "Assure Load Schedule is selected");
    AssertTrue(EditAnswer(w) == loadEditable,
               loadEditable ? "Assure Load Schedule can be edited without " + role + " role"
                            : "Assure Load Schedule cannot be edited without " + role + " role");
    // The Collect Schedule in column 9 is expected to be refused in both phases; loadEditable
    // describes only the Load Schedule in column 4.
    Select(grid, row, 9);
    AssertTrue(ClassOf(grid.CellObjectAt(row, 9)) == "clsSchedule", "Assure Collect Schedule is selected");
    AssertTrue(!EditAnswer(w), "Assure Collect Schedule cannot be edited without " + role + " role");
    CloseWindow();
}

bool LaunchSetScheduleTest() {
    frmMDIAuditSystem& w = OpenWindow("altergridview", frmMDIAuditSystem::kDatabaseView);
    ui::VSFlexGrid& grid = w.GridViews[frmMDIAuditSystem::kDatabaseView];
    auto gem7 = DatabaseByName("GEM7");
    AssertTrue(gem7 != nullptr, "Assure Application.Databases is initialized");
    int32_t row = grid.FindRow(gem7->Name(), -1, 0);
    AssertTrue(row != -1, "Assure database 'GEM7' row is found");
    // GEM7 is the counterexample to GEM1: its platform cell is empty. Its column 4 still holds a
    // clsSchedule and is the active object, yet editing must be refused, so the class of the
    // cell's object alone does not decide the answer.
    AssertTrue(grid.TextMatrix(row, 6).empty(), "Assure platform cell is empty");
    AssertTrue(ClassOf(grid.CellObjectAt(row, 4)) == "clsSchedule", "Assure Load Schedule is selected");
    Select(grid, row, 4);
    AssertTrue(ClassOf(w.GetActiveCellObject(frmMDIAuditSystem::kDatabaseView)) == "clsSchedule",
               "Assure Load Schedule is active cell object");
    AssertTrue(!EditAnswer(w), "Assure Load Schedule cannot be edited");
    // Drops the test's own reference before the window closes and the next phases open other
    // scenarios.
    gem7.reset();
    CloseWindow();
    // The two phases differ only in the Load Schedule: without QORADAUD it is refused, without
    // QORADSYS it is still allowed.
    LaunchPhase("noaudrole", false, "QORADAUD");
    LaunchPhase("nosysrole", true, "QORADSYS");
    return true;
}

// ---- create group at the grid's corners ----------------------------------------------------

bool SystemCreateGroupTest() {
    const std::string p = "unit_testSystemCreateGroup: ";
    // The same four corners are tried in both views with opposite expectations: the Machine view
    // must allow each one, the Event Source view must refuse each one.
    for (int32_t view : {frmMDIAuditSystem::kMachineView, frmMDIAuditSystem::kEventSourceView}) {
        frmMDIAuditSystem& w = OpenWindow("scenariobig", view);
        w.UpdateMenus();
        ui::VSFlexGrid& grid = w.GridViews[view];
        const bool machineView = view == frmMDIAuditSystem::kMachineView;
        const std::string name = machineView ? "Machine view" : "Event Source view";
        AssertTrue(grid.Rows() > 1, p + "Assure more than 1 row in test " + name);
        AssertTrue(
            grid.Cols() > 1,
            p + (machineView ? "Assure more thar 1 column in test " : "Assure more than 1 column in test ") +
                name);
        // Corners are counted from row 1 and column 1, leaving out row 0 and column 0. With 5 rows
        // and 4 columns they are (1, 1), (1, 3), (4, 1) and (4, 3). The two size checks above keep
        // both last indexes at 1 or more.
        const int32_t lastRow = grid.Rows() - 1, lastCol = grid.Cols() - 1;
        struct Corner {
            int32_t row, col;
            const char* message;
        };
        for (const Corner& c :
             {Corner{1, 1, "Assure SystemCreateGroup allows 1st cell 1st row Machine view"},
              Corner{1, lastCol, "Assure SystemCreateGroup allows last cell 1st row fMachine view"},
              Corner{lastRow, 1, "Assure SystemCreateGroup allows 1st cell last row Machine view"},
              Corner{lastRow, lastCol, "Assure SystemCreateGroup allows last cell last row Machine view"}}) {
            Select(grid, c.row, c.col);
            // Both flags are set afresh for each corner, so a yes from one corner cannot carry
            // over to the next.
            bool checkOnly = true, answer = false;
            w.SystemCreateGroup(checkOnly, answer);
            if (machineView)
                AssertTrue(answer, p + c.message);
            else
                AssertTrue(!answer, p + "Assure SystemCreateGroup refuses cell (" + std::to_string(c.row) +
                                        ", " + std::to_string(c.col) + ") Event Source view");
        }
        CloseWindow();
    }
    return true;
}

// ---- database commands by role --------------------------------------------------------------

using Command = void (frmMDIAuditSystem::*)(bool&, bool&);

// The command asked check-only in the Database View, on GEM1's database cell
// (selectDatabase) or on its Load Schedule cell (scheduleCell).
bool AskOnGem1(frmMDIAuditSystem& w, Command command, bool selectDatabase, bool scheduleCell, bool firstRun) {
    ui::VSFlexGrid& grid = w.GridViews[frmMDIAuditSystem::kDatabaseView];
    // With both flags false the test selects no cell, and the command is asked with the grid as
    // the window opened it.
    if (selectDatabase || scheduleCell) {
        auto db = DatabaseByName("GEM1");
        AssertTrue(db != nullptr, "Assure test database is initialized");
        int32_t row = grid.FindRow("GEM1", -1, 0);
        AssertTrue(row != -1, "Assure database row is found");
        // scheduleCell takes precedence when both flags are set: column 4 is selected rather than
        // the database cell in column 0.
        Select(grid, row, scheduleCell ? 4 : 0);
        if (scheduleCell) {
            auto schedule = std::dynamic_pointer_cast<clsSchedule>(grid.CellObjectAt(row, 4));
            if (firstRun) AssertTrue(schedule != nullptr, "Assure load schedule is initialized");
            // Holds on every run, not just the first: the null test in front makes a missing
            // schedule fail here too, without calling IsNever on it.
            AssertTrue(schedule && !schedule->IsNever(), "Assure load schedule is different from 'Never'");
            if (!firstRun) Select(grid, row, 4);
        }
    }
    bool checkOnly = true, answer = false;
    (w.*command)(checkOnly, answer);
    return answer;
}

struct RoleCase {
    const char* scenario;
    const char* role;
    const char* item;
    // A pointer to member, so one test body can drive any window command that takes the two bool
    // references.
    Command command;
    bool selectDatabase, scheduleCell;
};

bool DatabaseRoleTest(const RoleCase& c) {
    // Lives outside the lambda and is captured by reference, so it keeps its value between the
    // calls CheckRole makes: true for the first, false for any later one.
    bool firstRun = true;
    CheckRole(c.scenario, frmMDIAuditSystem::kDatabaseView, c.role, c.item, [&](frmMDIAuditSystem& w) {
        bool answer = AskOnGem1(w, c.command, c.selectDatabase, c.scheduleCell, firstRun);
        firstRun = false;
        return answer;
    });
    return true;
}

// ---- deleting a GEM database -----------------------------------------------------------------

bool GemDbDeleteTest() {
    const std::string p = "unit_testGemDbDelete: ";
    // Searches the grid anew at each call, since a row number found before the delete says nothing
    // about the grid afterwards. The window is a parameter because the test opens two in turn.
    auto rowOf = [](frmMDIAuditSystem& w) {
        return w.GridViews[frmMDIAuditSystem::kDatabaseView].FindRow("GEM6", -1, 0);
    };
    frmMDIAuditSystem& w = OpenWindow("delgemdb", frmMDIAuditSystem::kDatabaseView);
    auto db = DatabaseByName("GEM6");
    AssertTrue(db != nullptr, p + "Assure test database is initialized");
    AssertTrue(rowOf(w) != -1, p + "Assure test database row is found");
    w.GemDbDelete(db);
    // The database must be gone from the lookup by name and from the grid, even though db still
    // refers to the deleted object at this point.
    AssertTrue(DatabaseByName("GEM6") == nullptr, p + "Assure test database is not found after test");
    AssertTrue(rowOf(w) == -1, p + "Assure test database row is not found after test");
    db.reset();
    CloseWindow();

    // Second half: the same call under a scenario in which the delete fails. Now the database and
    // its row must both survive.
    frmMDIAuditSystem& again = OpenWindow("delgemdbfail", frmMDIAuditSystem::kDatabaseView);
    db = DatabaseByName("GEM6");
    AssertTrue(db != nullptr, p + "Assure test database is initialized for test on fail");
    AssertTrue(rowOf(again) != -1, p + "Assure test database row is found for test on fail");
    again.GemDbDelete(db);
    // Released before the lookup, so finding GEM6 again does not rest on the reference this test
    // was holding.
    db.reset();
    AssertTrue(DatabaseByName("GEM6") != nullptr, p + "Assure test database is found");
    AssertTrue(rowOf(again) != -1, p + "Assure test database row is found after test on fail");
    CloseWindow();
    return true;
}

// ---- clearing a GEM database ----------------------------------------------------------------

bool AuditUnloadTest() {
    frmMDIAuditSystem& w = OpenWindow("dbclear", frmMDIAuditSystem::kDatabaseView);
    ui::VSFlexGrid& grid = w.GridViews[frmMDIAuditSystem::kDatabaseView];
    AssertTrue(DatabaseByName("GEM1") != nullptr, "Assure test database is initialized");
    int32_t row = grid.FindRow("GEM1", -1, 0);
    AssertTrue(row != -1, "Assure test database row is found for test on fail");
    Select(grid, row, 0);
    // A real run, unlike the check-only questions elsewhere in these tests: the command has to
    // change the status cell.
    bool checkOnly = false, answer = false;
    w.AuditUnload(checkOnly, answer);
    // The status in column 2 must be read before AutomaticUpdate runs, because that call moves it
    // on from "Clearing..." to "Not Loaded". The row number found earlier is used for both
    // readings.
    AssertTrue(grid.TextMatrix(row, 2) == "Clearing...", "Assure status is set to Clearing");
    w.AutomaticUpdate();
    AssertTrue(grid.TextMatrix(row, 2) == "Not Loaded", "Assure status is set to Not Loaded");
    CloseWindow();

    frmMDIAuditSystem& without = OpenWindow("noaudrole", frmMDIAuditSystem::kDatabaseView, true);
    AssertTrue(DatabaseByName("GEM1") != nullptr, "Assure test database is initialized");
    // Back to check-only: the role part only asks whether Clear is available and is not meant to
    // clear anything.
    checkOnly = true;
    without.AuditUnload(checkOnly, answer);
    AssertTrue(!answer, "Assure context menu item Clear is disabled without QORADAUD role");
    CloseWindow();
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAuditUnload", [](std::string&) { return AuditUnloadTest(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGridViewDatabaseMouseDown", [](std::string&) {
    return MouseDownTest({frmMDIAuditSystem::kDatabaseView,
                          "unit_testGridViewDatabaseMouseDown",
                          {"Assure Database view is active", "Assure Application.Databases is initialized",
                           "Assure database 'GEM1' row is found", "Assure Load Schedule is selected",
                           "Assure Load Schedule is active cell object", "Assure Load Schedule can be edited",
                           "Assure a machine is present in database row m"}});
});
// The fifth entry is never shown; it keeps the later messages in step with the checks, because the
// machine name message is built in the test body.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGridViewMachineMouseDown", [](std::string&) {
    return MouseDownTest(
        {frmMDIAuditSystem::kMachineView,
         "unit_testGridViewMachineMouseDown",
         {"Assure Machine view is active", "Assure Application.Databases is initialized",
          "Assure first database column position in Machine View", "Assure a machine is present in row 1",
          "(machine name)", "Assure database name 'GEM1' is present row m of Machine View",
          "Assure Load Schedule is active cell object of Machine View",
          "Assure Load Schedule can be edited"}});
});
// The row and column facts in these texts are plain wording: "row 3" mirrors the fixed row chosen
// in MouseDownTest and has to be changed along with it.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGridViewEventSourceMouseDown", [](std::string&) {
    return MouseDownTest({frmMDIAuditSystem::kEventSourceView,
                          "unit_testGridViewEventSourceMouseDown",
                          {"Event Source view is active", "Assure Application.Databases is initialized",
                           "Assure first database column position in Event Source View",
                           "Assure an event source is present in row 3",
                           "Assure event source name 'Microsoft Windows' is present row m",
                           "Assure database name 'GEM1' is present row m of Event Source View",
                           "Assure Load Schedule is active cell object of Event Source View",
                           "Assure Load Schedule can be edited"}});
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testLaunchSetSchedule",
                   [](std::string&) { return LaunchSetScheduleTest(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testSystemCreateGroup",
                   [](std::string&) { return SystemCreateGroupTest(); });
// Adding a database does not depend on an existing one, so neither GEM1 cell is selected.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAuditAddGemDb", [](std::string&) {
    return DatabaseRoleTest({"noaudrole", "QORADAUD", "menu item Add GEM Database",
                             &frmMDIAuditSystem::AuditAddGemDatabase, false, false});
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGrantGemDBAllUsers", [](std::string&) {
    return DatabaseRoleTest({"nousrmnrole", "QORUSRMN", "context menu item Grant All Users",
                             &frmMDIAuditSystem::AuditGrantAllUsers, true, false});
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRevokeGemDBAllUsers", [](std::string&) {
    return DatabaseRoleTest({"nousrmnrole", "QORUSRMN", "context menu item Revoke All Users",
                             &frmMDIAuditSystem::AuditRevokeAllUsers, true, false});
});
// Uses the Load Schedule cell instead of the database cell, which also brings in the check that
// the schedule is not already 'Never'.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testScheduleSetNever", [](std::string&) {
    return DatabaseRoleTest({"noaudrole", "QORADAUD", "context menu item Set Never",
                             &frmMDIAuditSystem::SetScheduleNever, false, true});
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGemDbDelete", [](std::string&) { return GemDbDeleteTest(); });
