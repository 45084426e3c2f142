// Self-tests of the System Audit window's delete and remove commands on a
// selected grid cell: a machine group, the console's own machine, a user
// information source, an event source leaving its database, a remote source.
#include <functional>
#include <memory>
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystem_selftest.h"
#include "core/ErrorFeedback.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "frame/frmMain.h"
#include "frame/frmPopup.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using namespace audittest;
using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;

// The grid of whichever view the window has now; a test that changes the view must call this
// again.
ui::VSFlexGrid& Shown(frmMDIAuditSystem& w) { return w.GridViews[w.View()]; }

// Makes a cell current by assigning row and column, with no mouse event. It checks nothing, so a
// row of -1 from a failed search has to be caught by the caller first.
void Select(frmMDIAuditSystem& w, int32_t row, int32_t col) {
    ui::VSFlexGrid& grid = Shown(w);
    grid.Row = row;
    grid.Col = col;
}

// Any error after the frame is loaded, a failed assertion too: what the test
// names unloaded, the mode ended, the answer False; the error is dropped.
bool Trapped(const std::string& scenario, int32_t view, bool unloadWindowOnly,
             const std::function<void(frmMDIAuditSystem&)>& steps) {
    // The test mode has to begin before the frame is loaded, so that loading already runs under
    // the scenario. Both calls stand outside the try block: an error in them reaches the caller
    // instead of becoming False.
    StartUnitTestMode(scenario, "", "");
    frmMain::instance().Load();
    try {
        frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
        w.SetView(view);
        w.Show();
        steps(w);
    } catch (...) {
        // The error is cleared before the clean-up, so the unloading does not start with an old
        // error still recorded.
        rt::Err().Clear();
        // A failure while unloading is ignored here, so that EndUnitTestMode is reached in any
        // case and the mode does not last into the next test.
        rt::IgnoringFailure([&] {
            if (unloadWindowOnly) {
                // The steps may have failed before the window existed or after it was closed, so
                // its presence and its loaded state are tested before it is unloaded.
                if (frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded())
                    frmMDIAuditSystem::instance().Unload();
            } else {
                frmMain::instance().Unload();
            }
        });
        EndUnitTestMode();
        return false;
    }
    // On success the unloading is not shielded: an error in it goes on to the caller.
    if (unloadWindowOnly)
        frmMDIAuditSystem::instance().Unload();
    else
        frmMain::instance().Unload();
    EndUnitTestMode();
    return true;
}

// Looks at the answer of the Delete command in check mode for a remote source in the Database
// View; nothing is removed. It keeps going after an error, which makes sure that the window is
// closed.
bool RemoveRemoteMenuSelection() {
    // The first error is kept, later ones ignored; it is raised after the clean-up.
    ErrorFeedback::ErrorRecord kept;
    auto step = [&](auto&& statement) {
        try {
            statement();
        } catch (...) {
            rt::CaptureCurrentException();
            // Number 0 marks the record as still empty. If opening fails, the later steps will
            // probably fail as well, and this test keeps the first cause from being overwritten by
            // theirs.
            if (kept.Number == 0) kept = ErrorFeedback::GetErrInfo();
            rt::Err().Clear();
        }
    };
    // Shared by the steps through capture by reference; it keeps -1 when the search is never
    // reached.
    int32_t row = -1;
    step([&] { OpenWindow("removeremoteevtsource", frmMDIAuditSystem::kDatabaseView); });
    step([&] {
        // Column 5 is the one searched and the one selected, so the command sees the cell that
        // holds the found text.
        row = FindGridRow(frmMDIAuditSystem::instance(), "REMOTEW2K", 5);
        Select(frmMDIAuditSystem::instance(), row, 5);
    });
    step([&] {
        AssertTrue(frmMDIAuditSystem::instance().Delete(true),
                   "unit_testRemoveRemoteEvtSourceFromDB_menuselection: menu option for event source delete "
                   "should be active");
    });
    // Closing is a step of its own, so it runs after a failed assertion and its own error does not
    // hide an earlier one.
    step([&] { CloseWindow(); });
    if (kept.Number != 0) ErrorFeedback::RaiseErrInfo(kept);
    return true;
}

// Runs without Trapped: a failed assertion leaves as an error carrying its message, instead of
// turning into the answer False.
bool DelMachineGroup() {
    frmMDIAuditSystem& w = OpenWindow("delgroup", frmMDIAuditSystem::kMachineView);
    int32_t row = FindGridRow(w, "TestGroup", 0);
    AssertTrue(row != -1, "unit_testDelMachineGroup: Test machine group not found");
    Select(w, row, 0);
    AssertTrue(w.Delete(false), "unit_testDelMachineGroup: Test machine group not erased");
    CloseWindow();
    return true;
}

bool ConsoleDeleteSelf() {
    // Set before Trapped is called, because Trapped starts the test mode at once.
    gLogoffAtNextTestStart = true;
    return Trapped("consoledeleteself", frmMDIAuditSystem::kMachineView, false, [](frmMDIAuditSystem& w) {
        // Delete works on the focused control, so the grid needs the focus before each question.
        auto focus = [&] { Shown(w).TrySetFocus(); };
        // The rows are fixed by the scenario: row 3 is the console's own machine and row 1 another
        // one. Both questions use check mode, so no machine is deleted.
        Select(w, 3, 1);
        focus();
        AssertTrue(!w.Delete(true), "unit_testConsoleDeleteSelf: Self deletion is allowed");
        Select(w, 1, 1);
        focus();
        AssertTrue(w.Delete(true), "unit_testConsoleDeleteSelf: Other agent deletion is not allowed");
    });
}

bool EraseUserInfoEventSource() {
    return Trapped(
        "eraseuserinfoevntsrc", frmMDIAuditSystem::kEventSourceView, false, [](frmMDIAuditSystem& w) {
            const std::string text = "Grouping Windows";
            int32_t row = FindGridRow(w, text, w.EventSourceColumn());
            AssertTrue(row != -1,
                       "unit_testEraseUserInfoEventSource: Assure user information source row is found");
            Select(w, row, w.EventSourceColumn());
            // The object behind the cell is fetched as well as its text, to prove that the row
            // stands for an event source and not merely for a matching label. The pointer is
            // tested before its name is read.
            auto source = std::dynamic_pointer_cast<clsLogPlatformInstance>(w.GetActiveCellObject(w.View()));
            AssertTrue(source && source->ActivePlatformName() == text,
                       "unit_testEraseUserInfoEventSource: Assure event source is 'Grouping Windows'");
            // Kind 2 is the user information source. The same kind is left out when a whole
            // machine is added to a database.
            AssertTrue(source->PlatformType()->Kind() == 2,
                       "unit_testEraseUserInfoEventSource: Assure platform type user info source");
            Select(w, row, w.EventSourceColumn());
            AssertTrue(Shown(w).Row() == row, "unit_testEraseUserInfoEventSource: Assure row is selected");
            w.Delete(false);
            // The answer of Delete is not used; the proof is that the text can no longer be found
            // in the grid.
            AssertTrue(FindGridRow(w, text, w.EventSourceColumn()) == -1,
                       "unit_testEraseUserInfoEventSource: Assure user information source row is removed");
        });
}

// In the Event Source View the source outlives its removal from the database: its row must still
// be found, with a database cell that no longer yields a database.
bool RemoveEventSource() {
    return Trapped("removeeventsource", frmMDIAuditSystem::kEventSourceView, false, [](frmMDIAuditSystem& w) {
        const std::string p = "test unit_testRemoveEventSource: ";
        const int32_t c = w.EventSourceColumn(), d = w.DatabaseColumn();
        int32_t row = FindGridRow(w, "Vexil", c);
        AssertTrue(row != -1, p + "Test event source not found");
        // The database cell is examined before the removal, otherwise the final check would also
        // pass for a source that never had a database.
        Select(w, row, d);
        AssertTrue(std::dynamic_pointer_cast<clsDatabase>(w.GetActiveCellObject(w.View())) != nullptr,
                   p + "Test event source isn't attached to database");
        // The selection goes back to the source's cell, because the commands act on the current
        // cell and the check above moved it.
        Select(w, row, c);
        frmPopup::instance().testChooseRemoveESMenu();
        bool checkOnly = false, answer = false;
        w.AuditRemoveEventSource(checkOnly, answer);  // again: no database left in the row, nothing changes
        // The row is searched anew, since the removal may have changed the order or number of the
        // rows.
        row = FindGridRow(w, "Vexil", c);
        AssertTrue(row != -1, p + "Test event source not found");
        Select(w, row, d);
        AssertTrue(std::dynamic_pointer_cast<clsDatabase>(w.GetActiveCellObject(w.View())) == nullptr,
                   p + "Test event source still attached to database");
    });
}

// The Database View shows the opposite result to the test before: the database must stay visible
// while the source disappears from the grid.
bool RemoveEventSourceDB() {
    return Trapped(
        "removeeventsourcedbview", frmMDIAuditSystem::kDatabaseView, false, [](frmMDIAuditSystem& w) {
            const std::string p = "test unit_testRemoveEventSourceDB: ";
            const int32_t c = w.EventSourceColumn(), d = w.DatabaseColumn();
            int32_t row = FindGridRow(w, "Vexil", c);
            AssertTrue(row > 0, p + "Test event source not found");
            Select(w, row, d);
            AssertTrue(w.GetActiveCellObject(w.View()) != nullptr,
                       p + "Test event source isn't attached to database");
            Select(w, row, c);
            bool checkOnly = false, answer = false;
            w.AuditRemoveEventSource(checkOnly, answer);
            // The old row number is used again on purpose: whatever stands there after the removal
            // must still belong to a database.
            Select(w, row, d);
            AssertTrue(w.GetActiveCellObject(w.View()) != nullptr,
                       p + "Assure the row still holds a database");
            AssertTrue(FindGridRow(w, "Vexil", c) == -1, p + "Test event source still exist found");
        });
}

// The one test here that unloads only the window and leaves the frame loaded. It also relies on
// the command's own answer instead of searching the grid afterwards.
bool RmRemoteEvent() {
    return Trapped("deleventremote", frmMDIAuditSystem::kMachineView, true, [](frmMDIAuditSystem& w) {
        int32_t row = FindGridRow(w, "Microsoft WindowsVD", 2);
        AssertTrue(row != -1, "unit_testRmRemoteEvent: Assure row is found");
        Select(w, row, 2);
        bool checkOnly = false, answer = false;
        w.SystemDeleteEventSource(checkOnly, answer);
        AssertTrue(answer, "unit_testRmRemoteEvent: cannot delete Event source");
    });
}

}  // namespace

// The registered name is what the test is run by; the text parameter of the procedure is not used
// by these tests.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRemoveRemoteEvtSourceFromDB_menuselection",
                   [](std::string&) { return RemoveRemoteMenuSelection(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDelMachineGroup",
                   [](std::string&) { return DelMachineGroup(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testConsoleDeleteSelf",
                   [](std::string&) { return ConsoleDeleteSelf(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testEraseUserInfoEventSource",
                   [](std::string&) { return EraseUserInfoEventSource(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRemoveEventSource",
                   [](std::string&) { return RemoveEventSource(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRemoveEventSourceDB",
                   [](std::string&) { return RemoveEventSourceDB(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRmRemoteEvent", [](std::string&) { return RmRemoteEvent(); });
