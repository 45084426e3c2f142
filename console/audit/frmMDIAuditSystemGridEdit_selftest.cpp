// Self-tests of the grid views' in-cell editing: which cells may be edited
// (Data Processing by database type, Machine Group of remote sources and of
// machines without system agent) and F2 starting an edit.
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "frame/frmMain.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using vrdeng50::clsAgent;
using vrdeng50::clsAgentGroup;
using vrdeng50::clsDatabase;

// The test machine of "nosysagent" and "delsysagent".
constexpr const char* kEditTestMachine = "DELSYS01";
// The remote source of "remoteevtsourceview", in both views.
constexpr const char* kRemoteSource = "RemoteSource";

// Enters test mode first, so the frame and the window load under the scenario, and picks the view
// before Show, so the window comes up on the grid under test. The caller has to undo both steps
// with UnloadEditWindow and EndUnitTestMode.
frmMDIAuditSystem& OpenEditWindow(const std::string& scenario, int32_t view) {
    StartUnitTestMode(scenario, "", "");
    frmMain::instance().Load();
    frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
    w.SetView(view);
    w.Show();
    return w;
}

// Asks hasInstance before instance, so cleaning up after a failed open does nothing when there is
// no window or it is not loaded.
void UnloadEditWindow() {
    if (frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded())
        frmMDIAuditSystem::instance().Unload();
}

// Only the F2 test unloads the whole frame; the other tests here unload just the audit window.
void UnloadFrame() {
    if (frmMain::hasInstance() && frmMain::instance().IsLoaded()) frmMain::instance().Unload();
}

// Runs each statement; the first failure is kept and raised again by End.
class FirstFailure {
  public:
    // Takes any callable and lets no exception out, so the statements after a failed one still
    // run, cleanup included.
    template <class F>
    void Try(F&& statement) {
        try {
            statement();
        } catch (...) {
            // Has to run inside the catch block, while the exception is still current; it fills
            // the error record that the next lines read and clear.
            rt::CaptureCurrentException();
            // Number 0 means nothing is kept yet. If statement 2 fails and the cleanup then fails
            // too, the record of statement 2 stays and the cleanup error is dropped.
            if (kept_.Number == 0) kept_ = ErrorFeedback::GetErrInfo();
            rt::Err().Clear();
        }
    }
    // Raises, so it belongs after the last cleanup step; anything placed behind it is skipped when
    // a failure was kept.
    void End() {
        if (kept_.Number != 0) ErrorFeedback::RaiseErrInfo(kept_);
    }

  private:
    ErrorFeedback::ErrorRecord kept_;
};

// One source to look up, the cancel flag expected from BeforeEdit, and the messages for a missing
// row and for a wrong flag.
struct RemoteCase {
    const char* source;
    bool cancel;
    const char* notFound;
    const char* edit;
};

// Shared body of the machine view and event source view tests, which differ only in view, columns
// and cases. A failure leaves as an exception from End, so the return value is true whenever the
// function returns at all.
bool RemoteMachineGroupTest(int32_t view, int32_t sourceCol, int32_t groupCol, const RemoteCase (&cases)[2]) {
    FirstFailure f;
    frmMDIAuditSystem* w = nullptr;
    f.Try([&] { w = &OpenEditWindow("remoteevtsourceview", view); });
    for (const RemoteCase& c : cases) {
        // Stays -1 if the lookup throws, so the row assertion below fails as well instead of
        // passing on a stale row from the previous case.
        int32_t row = -1;
        bool cancel = false;
        // Comparing addresses tells the second case from the first, which works only because the
        // loop takes the cases by reference. In the event source view the view is set again before
        // that case; the machine view goes straight on.
        if (&c == &cases[1] && view == frmMDIAuditSystem::kEventSourceView) f.Try([&] { w->SetView(view); });
        f.Try([&] { row = w->GridViews[view].FindRow(c.source, -1, sourceCol, true, true); });
        f.Try([&] { w->GridViews[view].Select(row, groupCol); });
        f.Try([&] {
            // Sets by hand the flag that GridViews_Click sets when a second slow click starts an
            // edit, because no click happens here.
            w->m_EditStarted = true;
            cancel = false;
        });
        // Calls the handler directly instead of going through the grid's event; its verdict comes
        // back in cancel, where true means the edit is refused.
        f.Try([&] { w->GridViews_BeforeEdit(view, row, groupCol, cancel); });
        f.Try([&] { AssertTrue(row >= 0, c.notFound); });
        f.Try([&] { AssertEquals(rt::Variant(cancel), rt::Variant(c.cancel), c.edit); });
    }
    // Each cleanup step has its own Try, so test mode ends even if the unload fails, and End
    // raises only after both have run.
    f.Try([&] { UnloadEditWindow(); });
    f.Try([&] { EndUnitTestMode(); });
    f.End();
    return true;
}

}  // namespace

// In the machine view the source is looked up in column 2 and the group edited in column 0. The
// ordinary source must leave cancel false, the remote one must turn it true.
bool frmMDIAuditSystem::unit_testRemoteEvtSource_MachineGroupDeactive_MV(std::string&) {
    const RemoteCase cases[2] = {
        {"Myrrow", false,
         "unit_testRemoteEvtSource_MachineGroupDeactive: grdEventSources, normal eventsource not found",
         "unit_testRemoteEvtSource_MachineGroupDeactive: grdMachines, machine group should be active for "
         "normal eventsource"},
        {kRemoteSource, true,
         "unit_testRemoteEvtSource_MachineGroupDeactive: grdEventSources, remote eventsource not found",
         "unit_testRemoteEvtSource_MachineGroupDeactive: grdMachines, machine group should be inactive for "
         "remote "
         "eventsource"}};
    return RemoteMachineGroupTest(kMachineView, 2, 0, cases);
}

// The same rule in the event source view, where the source is in column 0 and the machine group in
// column 5.
bool frmMDIAuditSystem::unit_testRemoteEvtSource_MachineGroupDeactive_EV(std::string&) {
    const RemoteCase cases[2] = {
        {"Vexil", false,
         "unit_testRemoteEvtSource_MachineGroupDeactive: grdEventSources, normal eventsource not found",
         "unit_testRemoteEvtSource_MachineGroupDeactive: grdEventSources, machine group should be active for "
         "normal "
         "eventsource"},
        {kRemoteSource, true,
         "unit_testRemoteEvtSource_MachineGroupDeactive: grdEventSources, remote eventsource not found",
         "unit_testRemoteEvtSource_MachineGroupDeactive: grdEventSources, machine group should be inactive "
         "for remote "
         "eventsource"}};
    return RemoteMachineGroupTest(kEventSourceView, 0, 5, cases);
}

// Pins the titles and positions of two columns, then checks that column 1 of the database view can
// be edited for database type 1 and is refused for type 2.
bool frmMDIAuditSystem::unit_testGridViewColumnChange(std::string&) {
    OpenEditWindow("altergridview", kDatabaseView);
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    auto database = core::App().Databases()->Item("GEM1");
    AssertTrue(database != nullptr,
               "unit_testGridViewColumnChange: Assure Application.Databases is initialized");
    // Row 1 is the first row below the titles in row 0. The edit of GEM1 further down uses this
    // row as a fixed number, so the check also guards that step.
    AssertEquals(rt::Variant(grid.FindRow(database->Name(), -1, DatabaseColumn())), rt::Variant(int32_t{1}),
                 "unit_testGridViewColumnChange: Assure database 'GEM1' row is found");
    AssertTrue(MachineColumn() == 5, "unit_testGridViewColumnChange: Assure Machine column index");
    AssertEquals(rt::Variant(grid.TextMatrix(0, MachineColumn())),
                 rt::Variant(std::string("Audited Machine")),
                 "unit_testGridViewColumnChange: Assure Machine column title");
    AssertTrue(EventSourceColumn() == 6, "unit_testGridViewColumnChange: Assure Event Source column index");
    AssertEquals(rt::Variant(grid.TextMatrix(0, EventSourceColumn())),
                 rt::Variant(std::string("Event Source")),
                 "unit_testGridViewColumnChange: Assure Event Source column title");
    // Gives up the reference and asks the collection again, so the type is read from the object it
    // hands out now.
    database.reset();
    database = core::App().Databases()->Item("GEM1");
    AssertTrue(database->DatabaseType() == 1,
               "unit_testGridViewColumnChange: Assure datatbase type is GemDb");
    grid.Row = 1;
    grid.Col = 1;
    bool cancel = false;
    GridViews_BeforeEdit(kDatabaseView, 1, 1, cancel);
    AssertTrue(!cancel,
               "unit_testGridViewColumnChange: Assure GridViews_BeforeEdit event allows edit for database "
               "type GemDb");
    database.reset();
    database = core::App().Databases()->Item("GEM5");
    AssertTrue(database->DatabaseType() == 2,
               "unit_testGridViewColumnChange: Assure datatbase type is RealTimeAlertDB");
    // Unlike GEM1, this database has no fixed row in the test, so its row is looked up by name in
    // column 0.
    const int32_t row = grid.FindRow("GEM5", -1, 0, true, true);
    grid.Row = row;
    grid.Col = 1;
    // cancel is still false here, as the GEM1 assertion has just shown, so a true value afterwards
    // can come only from this call.
    GridViews_BeforeEdit(kDatabaseView, row, 1, cancel);
    AssertTrue(cancel,
               "unit_testGridViewColumnChange: Assure GridViews_BeforeEdit event cancels edit for database "
               "type RealTimeAlertDB");
    database.reset();
    UnloadEditWindow();
    EndUnitTestMode();
    return true;
}

// Runs the same steps on two opposite set-ups: a machine without system agent in the root group,
// whose group must not be editable, and a machine with an agent in another group, whose group must
// be.
bool frmMDIAuditSystem::unit_testGridViewBeforeEdit(std::string&) {
    for (const char* scenario : {"nosysagent", "delsysagent"}) {
        const bool dummy = std::string(scenario) == "nosysagent";
        frmMDIAuditSystem& w = OpenEditWindow(scenario, kMachineView);
        ui::VSFlexGrid& grid = w.GridViews[kMachineView];
        const int32_t row = grid.FindRow(kEditTestMachine, -1, 1);
        AssertTrue(row != -1, "Assure row test machine is found");
        // The cell holds the engine object itself. The cast gives null for an empty cell or
        // another type, which the next assertion catches.
        auto machine = std::dynamic_pointer_cast<clsAgent>(grid.CellObjectAt(row, 1));
        AssertTrue(machine != nullptr, "Assure machine is initialized");
        if (dummy)
            AssertTrue(!machine->HasSysAgent(), "Assure machine is a dummy machine");
        else
            AssertTrue(machine->HasSysAgent(), "Assure machine is an agent");
        auto group = std::dynamic_pointer_cast<clsAgentGroup>(grid.CellObjectAt(row, 0));
        AssertTrue(group != nullptr, "Assure machine group is initialized");
        // Compares pointers, not names: the cell has to hold the very object that AgentsRoot
        // returns.
        const bool root = group == core::App().AgentsRoot();
        if (dummy)
            AssertTrue(root, "Assure machine group is root machine group");
        else
            AssertTrue(!root, "Assure machine group is not root machine group");
        grid.Select(row, 0);
        w.m_EditStarted = true;
        // Cleared before the call, so a true value afterwards is the handler's doing. This test
        // judges m_EditAllowed; cancel is there only because the handler needs it.
        w.m_EditAllowed = false;
        bool cancel = false;
        w.GridViews_BeforeEdit(kMachineView, row, 0, cancel);
        if (dummy)
            AssertTrue(!w.m_EditAllowed, "Assure edit mode is off for machine group of dummy machine");
        else
            AssertTrue(w.m_EditAllowed, "Assure edit mode is on for machine group of agent machine");
        // The engine objects are released before the window is unloaded and test mode ends, so the
        // test holds nothing over into the next scenario.
        machine.reset();
        group.reset();
        UnloadEditWindow();
        EndUnitTestMode();
    }
    return true;
}

// Reports a failure by returning false, where the other tests here let the error through; the text
// of the failed assertion is dropped.
bool frmMDIAuditSystem::unit_testEditEventSourceF2(std::string&) {
    StartUnitTestMode("editeventsourcef2", "", "");
    try {
        frmMain::instance().Load();
        frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
        w.SetView(kEventSourceView);
        w.Show();
        // The flag must be off before the key is pressed, otherwise the last assertion would prove
        // nothing.
        AssertTrue(!w.m_EditAllowed, "unit_testEditEventSourceF2: Edit not clear");
        w.GridViews[kEventSourceView].Select(2, 0);
        // The handler takes the key code by reference, so it needs a variable and not the
        // constant.
        int key = ui::vbKeyF2;
        w.GridViews_KeyDown(kEventSourceView, key, 0);
        AssertTrue(w.m_EditAllowed, "unit_testEditEventSourceF2: Not availeble Cell Edit");
    } catch (...) {
        rt::Err().Clear();
        UnloadFrame();
        EndUnitTestMode();
        return false;
    }
    UnloadFrame();
    EndUnitTestMode();
    return true;
}

// The window instance is fetched when the test runs, not when it is registered. The tests are
// member functions, so each wrapper needs that instance for its call.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRemoteEvtSource_MachineGroupDeactive_MV", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testRemoteEvtSource_MachineGroupDeactive_MV(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRemoteEvtSource_MachineGroupDeactive_EV", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testRemoteEvtSource_MachineGroupDeactive_EV(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGridViewColumnChange", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testGridViewColumnChange(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGridViewBeforeEdit", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testGridViewBeforeEdit(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testEditEventSourceF2", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testEditEventSourceF2(m);
});
