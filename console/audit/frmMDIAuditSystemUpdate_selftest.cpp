// Self-tests of the System Audit window's automatic update: the reconnect
// states, the timer, a refresh, and the cells that follow one update.
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "databases/AuditLoadNow_selftest.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "frame/frmMain.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;

// Starts the mode before the frame and the window exist, so both are loaded under the scenario,
// and sets the view before the window is shown. CloseUpdateWindow is the counterpart that each
// test calls at its end.
frmMDIAuditSystem& OpenUpdateWindow(const std::string& scenario, int32_t view, bool show = true) {
    StartUnitTestMode(scenario, "", "");
    frmMain::instance().Load();
    frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
    w.SetView(view);
    if (show) w.Show();
    return w;
}

// hasInstance is asked before instance, so this can also run after a test that failed before the
// window was there, or twice in a row.
void UnloadUpdateWindow() {
    if (frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded())
        frmMDIAuditSystem::instance().Unload();
}

void CloseUpdateWindow() {
    // The window goes first, so that it is unloaded while the unit test mode is still on.
    UnloadUpdateWindow();
    EndUnitTestMode();
}

// The lab machine's Microsoft Windows source (display name "<host> Microsoft Windows").
std::shared_ptr<clsLogPlatformInstance> LabWindowsSource(frmMDIAuditSystem& w, int32_t profile = -1) {
    const std::string name = core::App().TestSetting("lab.machine") + " Microsoft Windows";
    // The default profile of -1 accepts a source with whatever audit profile; with 2, a source of
    // the same name but profile 0 is passed over. The callers assert that the result is not null.
    for (auto& s : w.GetAllMachinePlatforms())
        if (s->Name() == name && (profile < 0 || s->AuditProfile() == profile)) return s;
    return nullptr;
}

// Column 2 of the Database View holds the status text, such as "Loaded" or "Clearing...". The cell
// is read as it stands, without a refresh, so a test sees what the window has drawn so far.
std::string DatabaseStatusCell(frmMDIAuditSystem& w, int32_t row) {
    return w.GridViews[frmMDIAuditSystem::kDatabaseView].TextMatrix(row, 2);
}

// The load test's view of the window: its Database View, its update, its Load command.
class AuditSystemLoadNowHost : public databases::AuditLoadNowHost {
  public:
    // Keeps a reference only, so the window must outlive the host.
    explicit AuditSystemLoadNowHost(frmMDIAuditSystem& w) : w_(w) {}
    // Unlike OpenUpdateWindow, this does not start the unit test mode; it only loads the frame and
    // shows the view.
    void OpenDatabaseView() override {
        frmMain::instance().Load();
        w_.SetView(frmMDIAuditSystem::kDatabaseView);
        w_.Show();
    }
    int32_t FindDatabaseRow(const std::string& name) override {
        // Searches the name column, 0, through the whole grid; -1 means that no row was found.
        return w_.GridViews[frmMDIAuditSystem::kDatabaseView].FindRow(name, -1, 0);
    }
    std::string StatusText(int32_t row) override { return DatabaseStatusCell(w_, row); }
    void AutomaticUpdate() override { w_.AutomaticUpdate(); }
    bool AuditLoadNow(bool checkOnly) override {
        // The window hands its answer back through the second argument; false stands if it sets
        // nothing.
        bool answer = false;
        w_.AuditLoadNow(checkOnly, answer);
        return answer;
    }
    // Unloads the window but leaves the unit test mode as it is.
    void CloseDatabaseView() override { UnloadUpdateWindow(); }

  private:
    frmMDIAuditSystem& w_;
};

}  // namespace

// Drives AutomaticUpdate through three states by setting the application's flags by hand: a plain
// update, one during a reconnection, and one with a retry due. An error on the way is raised again
// after the clean-up.
bool frmMDIAuditSystem::unit_testAutomaticUpdate(std::string&) {
    try {
        StartUnitTestMode("refresh", "", "");
        frmMain::instance().Load();
        SetView(kDatabaseView);
        Show();
        vrdeng50::clsApplication& app = core::App();
        AutomaticUpdate();
        // With this flag set, AutomaticUpdate returns before it fetches anything and leaves the
        // full refresh pending.
        app.ReconnectInProgress(true);
        AutomaticUpdate();
        AssertEquals(app.FullRefreshPending(), true, "FullRefreshPending after connection error");
        app.ReconnectInProgress(false);
        // The refresh is still pending from the step before, so the next update goes to
        // RecoverUpdate with number 0, takes 2 as its message and tries to restore the session.
        app.TryAgain(2);
        AutomaticUpdate();
        AssertEquals(app.ReconnectInProgress(), false, "ReconnectInProgress after reconnect attempt");
        // Both outcomes of the reconnection are accepted, but the two values must agree: a failure
        // keeps the refresh pending and stores 2 again, a success leaves nothing pending and
        // TryAgain at 0.
        if (app.FullRefreshPending())
            AssertEquals(app.TryAgain(), static_cast<int16_t>(2), "TryAgain after failed reconnect attempt");
        else
            AssertEquals(app.TryAgain(), static_cast<int16_t>(0), "TryAgain after OK reconnect attempt");
        CloseUpdateWindow();
        return true;
    } catch (...) {
        rt::CaptureCurrentException();
        // The record is copied before the clean-up, which can replace the shared error, and is
        // raised from the copy.
        ErrorFeedback::ErrorRecord kept = ErrorFeedback::GetErrInfo();
        rt::Err().Clear();
        rt::IgnoringFailure([&] { CloseUpdateWindow(); });
        ErrorFeedback::RaiseErrInfo(kept);
    }
}

bool frmMDIAuditSystem::unit_testToggleTimer(std::string&) {
    // The window opens in unit test mode, so the update timer is expected to be off before the
    // first switch.
    OpenUpdateWindow("scenariobig", kMachineView);
    AssertTrue(!Timers[frmMDIAuditSystem::TimerUpdate].Enabled(), "Assure timer auto update is disabled");
    ToggleTimer(1, true);
    AssertTrue(Timers[frmMDIAuditSystem::TimerUpdate].Enabled(), "Assure timer auto update is started");
    ToggleTimer(1, false);
    AssertTrue(!Timers[frmMDIAuditSystem::TimerUpdate].Enabled(), "Assure timer auto update is stopped");
    CloseUpdateWindow();
    return true;
}

bool frmMDIAuditSystem::unit_testViewRefresh(std::string&) {
    OpenUpdateWindow("scenariobig", kMachineView);
    // Switched on by hand, so that finding it off afterwards shows that ViewRefresh stopped it and
    // did not start it again.
    Timers[frmMDIAuditSystem::TimerUpdate].Enabled = true;
    // The cast makes 255, which has both flag bits set, so both halves of the data are reloaded.
    ViewRefresh(static_cast<uint8_t>(-1));
    AssertTrue(!Timers[frmMDIAuditSystem::TimerUpdate].Enabled(),
               "Assure timer auto update keeps disabled in unit test mode");
    CloseUpdateWindow();
    return true;
}

bool frmMDIAuditSystem::unit_testAuditProfileAutoUpdate(std::string&) {
    OpenUpdateWindow("autoupdate", kEventSourceView);
    // The source is found with profile 2 and held across the update. The same object must then
    // show 0, so the update has to change it in place; a replaced object would leave this one at
    // 2.
    auto source = LabWindowsSource(*this, 2);
    AssertTrue(source != nullptr, "unit_testAuditProfileAutoUpdate: Assure test platform is initialized");
    AutomaticUpdate();
    AssertTrue(source->AuditProfile() == 0,
               "unit_testAuditProfileAutoUpdate: Assure test platform is adpHigh");
    CloseUpdateWindow();
    return true;
}

// Walks one database through load, clear, a lost connection and a failed restore, comparing its
// status cell at each stage. The row number is looked up once, so the database must keep its row
// through the refreshes.
bool frmMDIAuditSystem::unit_testReconnectAndEvent(std::string&) {
    OpenUpdateWindow("refreshevent", kDatabaseView);
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    const int32_t row = grid.FindRow("GEM3", -1, 0);
    AssertTrue(row != -1, "Test database not found");
    AssertEquals(DatabaseStatusCell(*this, row), std::string("Loaded"), "initial status Loaded");
    // GetActiveCellObject goes by the active cell, so the row must be selected before it is
    // called.
    grid.Select(row, 0);
    auto db = std::dynamic_pointer_cast<clsDatabase>(GetActiveCellObject(kDatabaseView));
    AssertTrue(db != nullptr, "Test database object not found");
    // Gives the last 24 hours, as a date's serial counts in days. It is called again for each
    // load, so the period ends at the present moment.
    auto period = [] {
        const double now = rt::Now().serial;
        return std::pair{rt::Date{now - 1}, rt::Date{now}};
    };
    auto [from, until] = period();
    db->Load(from, until, false);
    ViewRefresh(1);
    AssertEquals(DatabaseStatusCell(*this, row), std::string("Loaded"), "status after load and view refresh");
    db->Clear();
    // The cell must change as soon as Clear is called, with no refresh between; "Not Loaded"
    // follows only after the next refresh.
    AssertEquals(DatabaseStatusCell(*this, row), std::string("Clearing..."), "status after clear");
    ViewRefresh(1);
    AssertEquals(DatabaseStatusCell(*this, row), std::string("Not Loaded"),
                 "Status after clear and view refresh");
    // Each local handler expects its error: a step that raises nothing fails as well.
    bool lost = false;
    try {
        std::tie(from, until) = period();
        db->Load(from, until, false);
    } catch (...) {
        rt::CaptureCurrentException();
        // Only error 8019 counts as the expected loss; a different error leaves lost false and
        // fails the assertion below.
        lost = rt::Err().Number == 8019;
        rt::Err().Clear();
        if (lost) RebindDatabaseEvents();
    }
    AssertTrue(lost, "Connection lost not triggered");
    AssertEquals(DatabaseStatusCell(*this, row), std::string("Not Loaded"),
                 "Status after load start with connection lost error");
    bool restoreError = false;
    try {
        ViewRefresh(1);
    } catch (...) {
        rt::CaptureCurrentException();
        // The refresh after the loss must fail too, this time with engine code 60000. The raw
        // number is translated first, as RecoverUpdate does.
        restoreError = ErrorFeedback::EngineErrorCode(rt::Err().Number) == 60000;
        rt::Err().Clear();
    }
    AssertTrue(restoreError, "Grid refresh/restore error not triggered");
    AssertEquals(DatabaseStatusCell(*this, row), std::string("Not Loaded"),
                 "Status after view refresh with connection restore error");
    // No handler stands around these calls, so from here on an error ends the test: the window
    // must work again and take a new load.
    ViewRefresh(1);
    ViewRefresh(1);
    std::tie(from, until) = period();
    db->Load(from, until, false);
    // The test gives up its hold on the database before the window is unloaded and the mode ends.
    db.reset();
    CloseUpdateWindow();
    return true;
}

// Checks one source's last collection time in three views, before and after an update. A failure
// here is shown and answered with false, where unit_testAutomaticUpdate raises it again.
bool frmMDIAuditSystem::unit_testLastCollectColumn(std::string&) {
    try {
        StartUnitTestMode("lastcollectcolumn", "", "");
        frmMain::instance().Load();
        SetView(kMachineView);
        auto source = LabWindowsSource(*this);
        AssertTrue(source != nullptr, "unit_testLastCollectColumn: Required record wasn't found");
        AssertTrue(source->LastCollectValue() == "1097487900.000000",
                   "unit_testLastCollectColumn: Invalid last collect date");
        // One place where the date appears: the view, its column and the message if the cell is
        // wrong.
        struct Check {
            int32_t view, col;
            const char* message;
        };
        const Check machine{kMachineView, 4, "unit_testLastCollectColumn: Invalid date in Machine View"};
        const Check events{kEventSourceView, 2,
                           "unit_testLastCollectColumn: Invalid date in Event Sources View"};
        const Check databases{kDatabaseView, 8, "unit_testLastCollectColumn: Invalid date in Database View"};
        auto check = [&](const Check& c, bool setView) {
            if (setView) SetView(c.view);
            // The row is found again for each check, since the same source can stand in a
            // different row in each view.
            const int32_t row = FindPlatformRow(source, 0);
            AssertTrue(row != -1 && GridViews[c.view].TextMatrix(row, c.col) == source->LastCollect(),
                       c.message);
        };
        check(machine, false);
        check(events, true);
        check(databases, true);
        // The scenario moves the source's time from 1097487900 to 1097488200, 300 higher, and the
        // held object must show it.
        AutomaticUpdate();
        AssertTrue(source->LastCollectValue() == "1097488200.000000",
                   "unit_testLastCollectColumn: Invalid last collect date after update");
        // The Database View is still current from the check before the update, so it is read
        // without SetView: the update itself must have changed the cell. The other views follow in
        // reverse order.
        check(databases, false);
        check(events, true);
        check(machine, true);
        source.reset();
        CloseUpdateWindow();
        return true;
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.ShowOnly();
        rt::Err().Clear();
        rt::IgnoringFailure([&] { CloseUpdateWindow(); });
        return false;
    }
}

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAutomaticUpdate",
                   [](std::string& m) { return frmMDIAuditSystem::instance().unit_testAutomaticUpdate(m); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testToggleTimer",
                   [](std::string& m) { return frmMDIAuditSystem::instance().unit_testToggleTimer(m); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testViewRefresh",
                   [](std::string& m) { return frmMDIAuditSystem::instance().unit_testViewRefresh(m); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAuditProfileAutoUpdate", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testAuditProfileAutoUpdate(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testReconnectAndEvent", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testReconnectAndEvent(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testLastCollectColumn", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testLastCollectColumn(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAuditLoadNow", [](std::string& m) {
    // The host lives on the stack for this one call and refers to the shared window, so the load
    // test can drive the window without knowing its class.
    AuditSystemLoadNowHost host{frmMDIAuditSystem::instance()};
    return databases::unit_testAuditLoadNow(host, m);
});
