// Self-tests of the System Audit window's grid rows: deleting the rows of an
// event source, an event source leaving a database, a machine moved to a group,
// rows of a source the server no longer has.
#include <memory>
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "audit/frmMDIAuditSystem_selftest.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "frame/frmMain.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using namespace audittest;
using vrdeng50::clsAgent;
using vrdeng50::clsAgentGroup;
using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;

// Searches for this name share one pattern: FindRow starts at -1, resumes at r + 1 after each hit,
// and answers -1 when no further row matches, which ends the loop.
constexpr const char* kWindows = "Microsoft Windows";
// The machine that unit_testMoveToGroup moves, in group Test of "scenariobig".
constexpr const char* kMoveMachine = "WINSRV02";

using audit::As;

// The grid is picked by the view number at the moment of the call, so a reference taken here must
// be fetched again after a change of view.
ui::VSFlexGrid& Shown(frmMDIAuditSystem& w) { return w.GridViews[w.View()]; }

// The trailing space lets callers append the failure text directly. An unknown view number gives
// an empty string, so the message just lacks the view's name.
std::string ViewText(int32_t view) {
    switch (view) {
        case 0:
            return "machines view ";
        case 1:
            return "event sources view ";
        case 2:
            return "database view ";
        default:
            return "";
    }
}

// The first "Microsoft Windows" row whose source is remote, else the last one
// found; row -1 and no source when no row shows the name.
struct Found {
    // Same value as FindRow's no-match answer, so a search whose loop body never runs returns this
    // default unchanged.
    int32_t row = -1;
    std::shared_ptr<clsLogPlatformInstance> source;
};
// Callers must test source for null and for IsRemote() themselves, because a search that meets no
// remote source still returns the last row visited. With hits at rows 3 (local), 5 (remote) and 8
// the loop stops at 5; with local hits at 3 and 5 and no other it also returns 5, but that source
// is not remote.
Found FindRemoteSource(frmMDIAuditSystem& w) {
    ui::VSFlexGrid& grid = Shown(w);
    const int32_t c = w.EventSourceColumn();
    Found found;
    for (int32_t r = grid.FindRow(kWindows, -1, c); r != -1; r = grid.FindRow(kWindows, r + 1, c)) {
        // The result is overwritten before the remote test, which is what leaves the last visited
        // row in it. An object of another class becomes a null source, hence the null check on the
        // next line.
        found = {r, As<clsLogPlatformInstance>(grid.CellObjectAt(r, c))};
        if (found.source && found.source->IsRemote()) break;
    }
    return found;
}

// No "Microsoft Windows" row of the view shows machine.
bool NoRowOfMachine(frmMDIAuditSystem& w, const std::string& machine) {
    // Rows are matched by the text of the machine column, not by their object. Rows of the same
    // machine under another event source name are not visited, so the answer says nothing about
    // them.
    ui::VSFlexGrid& grid = Shown(w);
    const int32_t c = w.EventSourceColumn(), m = w.MachineColumn();
    for (int32_t r = grid.FindRow(kWindows, -1, c); r != -1; r = grid.FindRow(kWindows, r + 1, c))
        if (grid.TextMatrix(r, m) == machine) return false;
    // Also the answer when the grid has no row of the name left at all.
    return true;
}

// Runs two deletions on one loaded window: first the remote source, then the source in the second
// row of the name that is still there. The scenario therefore needs a remote source and at least
// two further rows of the name that survive the first deletion.
void DeleteGridRowsInView(frmMDIAuditSystem& w) {
    const std::string v = ViewText(w.View()), prefix = "unit_testDeleteGridRows: " + v;
    ui::VSFlexGrid& grid = Shown(w);
    const int32_t c = w.EventSourceColumn(), m = w.MachineColumn();
    Found remote = FindRemoteSource(w);
    AssertTrue(selftest::Must(remote.source)->IsRemote(), prefix + "no remote eventsource found");
    // Taken from the source before its rows go; the check below looks for this name in the machine
    // column, so a remote source is expected to be listed under its remote machine.
    const std::string remoteMachine = remote.source->RemoteMachineName();
    w.DeleteGridRows(remote.source);
    AssertTrue(NoRowOfMachine(w, remoteMachine), prefix + "row delete failed for remote " + kWindows);
    // The second row of the name, the one that step 5 reads.
    int32_t count = 0, second = -1;
    // The search runs after the first deletion, so the row numbers are those of the shortened
    // grid. With hits at rows 4, 7 and 9, row 4 raises count to 1 and row 7 becomes second. A
    // single hit leaves second at -1 and the assertion below fails.
    for (int32_t r = grid.FindRow(kWindows, -1, c); r != -1; r = grid.FindRow(kWindows, r + 1, c)) {
        if (count >= 1) {
            second = r;
            break;
        }
        ++count;
    }
    AssertTrue(second != -1, prefix + "no duplicate eventsourcename for " + kWindows);
    // Machine text and source object are both read from this row before the deletion, because
    // afterwards the row number may belong to another source or to no row.
    const std::string machine = grid.TextMatrix(second, m);
    auto duplicate = As<clsLogPlatformInstance>(grid.CellObjectAt(second, c));
    AssertTrue(duplicate != nullptr, prefix + "no duplicate eventsourcename object for " + kWindows);
    w.DeleteGridRows(duplicate);
    // This passes only when the machine has no other source of the same name in the grid, so the
    // test data must not give it two.
    AssertTrue(NoRowOfMachine(w, machine), prefix + "row delete failed for " + kWindows);
}

// Takes one database away from the rows of a remote source and checks the pairing of machine and
// database, not the absence of the machine: rows of the machine may remain.
void DelGridRowsWithDatabase(frmMDIAuditSystem& w) {
    Found remote = FindRemoteSource(w);
    AssertTrue(selftest::Must(remote.source)->IsRemote(),
               "unit_testDelGridRowsWithDatabase: event source view, no remote eventsource found");
    // The database is looked up by row number, so this has to happen before RemoveDatabaseFromRows
    // changes the grid.
    auto database = w.GetDatabaseFromRow(remote.row);
    AssertTrue(database != nullptr,
               "unit_testDelGridRowsWithDatabase: event source view, database is Nothing");
    const std::string machine = remote.source->RemoteMachineName();
    w.RemoveDatabaseFromRows(database, remote.source);
    // No row of the remote machine shows the database in the view's database column.
    ui::VSFlexGrid& grid = Shown(w);
    const int32_t c = w.EventSourceColumn(), m = w.MachineColumn(), d = w.DatabaseColumn();
    // A remaining row of the machine passes when it shows another database or none; it fails only
    // when it still shows the name of the database just removed.
    for (int32_t r = grid.FindRow(kWindows, -1, c); r != -1; r = grid.FindRow(kWindows, r + 1, c))
        if (grid.TextMatrix(r, m) == machine)
            AssertTrue(
                grid.TextMatrix(r, d) != database->Name(),
                std::string(
                    "unit_testDelGridRowsWithDatabase: event source view database row delete failed for ") +
                    kWindows);
}

// The three runs of the grid row tests: the Event Source View and the Machine
// View of "scenariobig", the Database View of "delgridrowsdbview".
template <class Check>
bool RunInEveryView(Check&& check) {
    // The view numbers are the ones ViewText knows: 1 for event sources, 0 for machines, 2 for
    // databases. Each pair opens and closes the window for itself, so a check gets a newly opened
    // window rather than the grid the previous check has already cut down.
    for (auto [scenario, view] :
         {std::pair{"scenariobig", 1}, std::pair{"scenariobig", 0}, std::pair{"delgridrowsdbview", 2}}) {
        frmMDIAuditSystem& w = OpenWindow(scenario, view);
        check(w);
        CloseWindow();
    }
    // The result is constant: a failed check shows itself through AssertTrue, not through this
    // value.
    return true;
}

// Both ends of the move are taken from cells of the shown grid, so the scenario needs a row of the
// machine and a row whose group column reads "new". The Database View takes no part in this test.
bool MoveToGroupTest() {
    for (int32_t view : {frmMDIAuditSystem::kEventSourceView, frmMDIAuditSystem::kMachineView}) {
        frmMDIAuditSystem& w = OpenWindow("scenariobig", view);
        ui::VSFlexGrid& grid = Shown(w);
        const int32_t m = w.MachineColumn(), g = w.MachineGroupColumn();
        int32_t row = grid.FindRow(kMoveMachine, -1, m);
        AssertTrue(row != -1, "Assure test machine row is found");
        auto machine = As<clsAgent>(grid.CellObjectAt(row, m));
        AssertTrue(machine != nullptr, "Assure test machine object is initialized");
        int32_t target = grid.FindRow("new", -1, g);
        AssertTrue(target != -1, "Assure target machine group row is found");
        auto group = As<clsAgentGroup>(grid.CellObjectAt(target, g));
        AssertTrue(group != nullptr, "Assure target machine group is initialized");
        w.MoveToGroup(machine, group);
        // The row is searched anew, since the move may have put the machine's rows in another
        // place and the old number can no longer be relied on.
        row = grid.FindRow(kMoveMachine, -1, m);
        AssertTrue(row != -1, "Assure test machine row is found");
        // The loop starts from the hit just asserted and goes through all rows of the machine, so
        // one row left under the old group is enough to fail the test.
        for (; row != -1; row = grid.FindRow(kMoveMachine, row + 1, m))
            AssertTrue(grid.TextMatrix(row, g) == "new", "Assure machine group is renamed");
        // Both references are dropped first, so the test itself holds neither the machine nor the
        // group while the window closes.
        machine.reset();
        group.reset();
        CloseWindow();
    }
    return true;
}

// The rows of the last source whose Event Source cell reads platform; the
// source, its machine's name and (Database View) the database of its row.
struct LastRow {
    std::shared_ptr<clsLogPlatformInstance> source;
    std::shared_ptr<clsDatabase> database;
    std::string machine;
};
// There is no break, so each hit overwrites the one before: with hits at rows 2 and 6 the fields
// describe row 6. Without a hit all three stay empty, and callers detect that by the null source.
LastRow FindLast(frmMDIAuditSystem& w, const std::string& platform) {
    ui::VSFlexGrid& grid = Shown(w);
    const int32_t c = w.EventSourceColumn(), d = w.DatabaseColumn();
    LastRow last;
    for (int32_t r = grid.FindRow(platform, -1, c); r != -1; r = grid.FindRow(platform, r + 1, c)) {
        last.source = As<clsLogPlatformInstance>(grid.CellObjectAt(r, c));
        // A view without a database column reports -1 here, and the database then stays null. Only
        // a check that runs in a view with that column may use it.
        if (d != -1) last.database = As<clsDatabase>(grid.CellObjectAt(r, d));
        // A cell without a source clears the name as well, so source and machine come from the
        // same row.
        last.machine = last.source ? last.source->Agent()->Name() : std::string();
    }
    return last;
}

// The same walk as NoRowOfMachine, for a platform of the caller's choice, but it asserts at each
// row instead of returning an answer. It passes when no row of the platform is left.
void CheckNoRow(frmMDIAuditSystem& w, const std::string& platform, const std::string& machine,
                const std::string& message) {
    ui::VSFlexGrid& grid = Shown(w);
    const int32_t c = w.EventSourceColumn(), m = w.MachineColumn();
    for (int32_t r = grid.FindRow(platform, -1, c); r != -1; r = grid.FindRow(platform, r + 1, c))
        AssertTrue(grid.TextMatrix(r, m) != machine, message);
}

// The machine's name is kept in last, and last also holds a reference to the source, so both can
// still be used after the source has left its machine's collection and the grid.
void DeleteWithUpdate(frmMDIAuditSystem& w) {
    const std::string v = ViewText(w.View()), platform = "Microsoft Windows other";
    LastRow last = FindLast(w, platform);
    AssertTrue(last.source != nullptr, "testDeleteGridRowsWithUpdate: " + v + "no test platform");
    // The removal comes before DeleteGridRows on purpose: the grid must find and delete the rows
    // of a source that its machine no longer lists.
    last.source->Agent()->LogPlatformInstances()->Remove(last.source);
    w.DeleteGridRows(last.source);
    CheckNoRow(w, platform, last.machine,
               "testDeleteGridRowsWithUpdate: " + v + "row delete failed for remote " + platform);
}

// Here the source leaves the collection of the database, not that of the machine. The check thus
// depends on FindLast filling the database, and it is run in the Database View alone.
void DeleteGemBaseWithUpdate(frmMDIAuditSystem& w) {
    LastRow last = FindLast(w, "Oracle");
    AssertTrue(last.source != nullptr, "testDeleteGEMBaseWithUpdate: Event source not found");
    selftest::Must(last.database)->LogPlatformInstances()->Remove(last.source);
    w.DeleteGridRows(last.source);
    CheckNoRow(w, "Oracle", last.machine,
               "testDeleteGridRowsWithUpdate: row delete failed for remote Oracle");
}

// A view step: a failure inside it unloads the window and answers False.
template <class Check>
bool ViewStep(int32_t view, Check&& check) {
    // The frame is loaded before the window is first asked for, and the view is set before Show,
    // so the window comes up in the view under test.
    frmMain::instance().Load();
    try {
        frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
        w.SetView(view);
        w.Show();
        check(w);
        w.Unload();
        return true;
    } catch (...) {
        // The error's own text is dropped here. The caller learns only that the step failed and
        // adds the name of the view to its message.
        rt::Err().Clear();
        // A failure during the clean-up must not leave the handler, or the step would throw
        // instead of answering False. hasInstance() is asked first, so that instance() is not
        // called when there is no window.
        rt::IgnoringFailure([&] {
            if (frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded())
                frmMDIAuditSystem::instance().Unload();
        });
        return false;
    }
}

bool DeleteGridRowsWithUpdateTest() {
    // The check is a plain function pointer, so a lambda with captures does not fit here. The form
    // text is used only in the failure message.
    struct Step {
        const char* scenario;
        int32_t view;
        void (*check)(frmMDIAuditSystem&);
        const char* form;
    };
    // The first two steps share a scenario and a check; the Database View has its own of both,
    // because its check needs a source that is tied to a database.
    for (const Step& s : {Step{"scenariobig", 1, DeleteWithUpdate, "EventSource View"},
                          Step{"scenariobig", 0, DeleteWithUpdate, "Machine View"},
                          Step{"eraseeventsourcedbview", 2, DeleteGemBaseWithUpdate, "Database View"}}) {
        // Test mode is started and ended around each step, and ViewStep has unloaded the window,
        // or at least tried to, before the mode ends.
        StartUnitTestMode(s.scenario, "", "");
        AssertTrue(ViewStep(s.view, s.check),
                   std::string("unit_testDeleteGridRowsWithUpdate: DeleteGridRowsWith update fails in ") +
                       s.form + " form");
        EndUnitTestMode();
    }
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDeleteGridRows",
                   [](std::string&) { return RunInEveryView(DeleteGridRowsInView); });
// Failure messages of this test carry the name unit_testDelGridRowsWithDatabase, so search for
// that text when tracing one.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRemoveDatabaseRows",
                   [](std::string&) { return RunInEveryView(DelGridRowsWithDatabase); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testMoveToGroup", [](std::string&) { return MoveToGroupTest(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDeleteGridRowsWithUpdate",
                   [](std::string&) { return DeleteGridRowsWithUpdateTest(); });
