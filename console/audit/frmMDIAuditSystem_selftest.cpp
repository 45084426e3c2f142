// Self-tests of the System Audit window and the frame they share: the course
// of a test, the look-ups, the guarded step, the role checks.
#include "audit/frmMDIAuditSystem_selftest.h"

#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "contracts/Schedules.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "databases/frmDBProperties_selftest.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "frame/frmMain.h"
#include "machines/AuditRemovalSelfTests.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace audittest {

using vrdeng50::clsAgent;
using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;
using vrdeng50::clsSchedule;

// A value of the self-tests' set-up (the test user and its password, the lab machine).
std::string TestSetting(const char* key) {
    // Uses an application object of its own, not core::App(), because OpenWindow needs the values
    // as arguments of StartUnitTestMode, before the mode has begun.
    auto probe = vrdeng50::clsApplication::Create();
    probe->UnitTestMode(true);
    return probe->TestSetting(key);
}

// The course of a test: the mode with its scenario (the test user for a
// role-set scenario), the frame loaded, the window in the view and shown.
frmMDIAuditSystem& OpenWindow(const std::string& scenario, int32_t view, bool asTestUser) {
    if (asTestUser)
        StartUnitTestMode(scenario, TestSetting("test.user"), TestSetting("test.password"));
    else
        StartUnitTestMode(scenario, "", "");
    // The frame is loaded after the mode has started and before the window is shown; the view is
    // set first, so the window comes up in it.
    frmMain::instance().Load();
    frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
    w.SetView(view);
    w.Show();
    return w;
}

// The end of a test: the window unloaded, the mode ended.
void CloseWindow() {
    // Does nothing to a window that was never made or is already unloaded, but ends the mode in
    // either case.
    if (frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded())
        frmMDIAuditSystem::instance().Unload();
    EndUnitTestMode();
}

// Look-ups: the first match in the window's own order, nullptr when none.
std::shared_ptr<clsAgent> MachineByName(frmMDIAuditSystem& w, const std::string& name) {
    // Names are compared exactly, including case. The callers must test the result, since a
    // missing machine gives a null pointer and not an error.
    for (auto& m : w.GetAllMachines())
        if (m->Name() == name) return m;
    return nullptr;
}
std::shared_ptr<clsLogPlatformInstance> EventSourceByName(frmMDIAuditSystem& w, const std::string& name) {
    for (auto& s : w.GetAllMachinePlatforms())
        if (s->Name() == name) return s;
    return nullptr;
}
std::shared_ptr<clsLogPlatformInstance> EventSourceByKind(frmMDIAuditSystem& w, int32_t kind) {
    // A source without a platform type is passed over; t is tested before its kind is read.
    for (auto& s : w.GetAllMachinePlatforms())
        if (auto t = s->PlatformType(); t && t->Kind() == kind) return s;
    return nullptr;
}
std::shared_ptr<clsDatabase> DatabaseByName(const std::string& name) {
    // Asks the application's own collection, not the window, so the result does not depend on the
    // view or on which rows are drawn.
    return core::App().Databases()->Item(name);
}
// The grid row search of the shown view: -1 when no row matches.
int32_t FindGridRow(frmMDIAuditSystem& w, const std::string& text, int32_t col, int32_t startRow,
                    bool fullMatch) {
    // Uses the current view as the index of the grid, so a test must open or set the view it means
    // before it searches.
    return w.GridViews[w.View()].FindRow(text, startRow, col, true, fullMatch);
}

}  // namespace audittest

using namespace audittest;

// Compares pairs of schedules of the same kind, weekly, yearly and once, without opening the
// window. In each pair the first is the earlier one.
bool frmMDIAuditSystem::unit_testIsMoreFrequent(std::string&) {
    StartUnitTestMode("altergridview", "", "");
    auto first = std::make_shared<clsSchedule>();
    auto second = std::make_shared<clsSchedule>();
    const double now = rt::Now().serial;
    // A serial counts days, so 1.0 / 1440 is one minute; the second schedule is later by just that
    // much.
    const rt::Date at{now}, minuteLater{now + 1.0 / 1440};
    // Tries the three cases of a comparison: a schedule with itself gives 0, the earlier before
    // the later gives -1, and the swapped pair gives 1. The rating is taken inside, so it belongs
    // to the schedule as it is set at that moment.
    auto check = [&](const std::string& prefix) {
        int16_t r = ScheduleRating(first);
        AssertTrue(isMoreFrequent(r, first, first) == 0, "Equal " + prefix + "0");
        AssertTrue(isMoreFrequent(r, first, second) == -1, "Ordered " + prefix + "-1");
        AssertTrue(isMoreFrequent(r, second, first) == 1, "Reversed " + prefix + "1");
    };
    first->SetWeekly(1, rt::Date{1.0 / 1440});
    // Both have the same time, one minute past midnight, and differ only in the first argument, 1
    // against 2.
    second->SetWeekly(2, rt::Date{1.0 / 1440});
    check("weekly dates gives ");
    // Makes the same three comparisons as check, but with messages that name the test and the kind
    // of schedule.
    auto checkNamed = [&](const std::string& kind) {
        int16_t r = ScheduleRating(first);
        const std::string p = "unit_testisMoreFrequent: ";
        AssertTrue(isMoreFrequent(r, first, first) == 0, p + "Equal " + kind + " dates gives 0");
        AssertTrue(isMoreFrequent(r, first, second) == -1, p + "Ordered " + kind + " dates gives -1");
        AssertTrue(isMoreFrequent(r, second, first) == 1, p + "Reversed " + kind + " dates gives 1");
    };
    // The same two objects are set anew for each kind, so the check must run before the next
    // setter changes them.
    first->SetAnnually(at);
    second->SetAnnually(minuteLater);
    checkNamed("yearly");
    first->SetOnce(at);
    second->SetOnce(minuteLater);
    checkNamed("once");
    first.reset();
    second.reset();
    // This test opens no window itself, so it unloads one only if it is already loaded.
    if (IsLoaded()) Unload();
    EndUnitTestMode();
    return true;
}

namespace {

// The sort handler records the column it sorts by, for a schedule column and a text column.
bool SortColumnsTest(int32_t view, int32_t firstCol, int32_t secondCol, const std::string& name) {
    frmMDIAuditSystem& w = OpenWindow("scenariobig", view);
    // The Database View test tries column 4 first. Were the window already sorted by it, that pass
    // would succeed even if the handler recorded nothing.
    if (view == frmMDIAuditSystem::kDatabaseView)
        AssertTrue(w.SortCol() != 4, name + ": Initial sort column " + std::to_string(w.SortCol()));
    // Two different columns, so the second pass also shows that the recorded column is replaced
    // and not just set once.
    for (int32_t c : {firstCol, secondCol}) {
        int16_t order = w.SortOrder();
        // The handler is called directly, with no click on a header. It gets the current order in
        // a local, which is then stored as the window's sort order, so the second pass starts from
        // the first one's result.
        w.GridViews_BeforeSort(view, c, order);
        w.SetSortOrder(order);
        AssertTrue(w.SortCol() == c, name + ": Sort column " + std::to_string(c) + " expected, not " +
                                         std::to_string(w.SortCol()));
    }
    CloseWindow();
    return true;
}

}  // namespace

bool frmMDIAuditSystem::unit_testGridViews_BeforeSortDatabaseView(std::string&) {
    // Column 4 is the schedule column and 5 the text column; the other two views have theirs at
    // other positions.
    return SortColumnsTest(kDatabaseView, 4, 5, "unit_testGridViews_BeforeSortDatabaseView");
}
bool frmMDIAuditSystem::unit_testGridViews_BeforeSortEventSourceView(std::string&) {
    return SortColumnsTest(kEventSourceView, 3, 1, "unit_testGridViews_BeforeSortEventSourceView");
}
bool frmMDIAuditSystem::unit_testGridViews_BeforeSortMachineView(std::string&) {
    return SortColumnsTest(kMachineView, 5, 6, "unit_testGridViews_BeforeSortMachineView");
}

// Takes one database of each setting from the scenario and checks the words shown for it.
// unit_testDatabaseProcessStrToEnum covers the way back from the words to the numbers.
bool frmMDIAuditSystem::unit_testDatabaseProcessDataToStr(std::string&) {
    OpenWindow("altergridview", kDatabaseView);
    // The name is checked again on the object itself, so a look-up that returns a different
    // database fails here and not in the text comparison.
    auto gem1 = DatabaseByName("GEM1");
    AssertTrue(gem1 && gem1->Name() == "GEM1",
               "unit_testDatabaseProcessDataToStr: Assure database 'GEM1' is initialized");
    AssertTrue(DatabaseProcessDataToStr(gem1) == "Collect-time",
               "unit_testDatabaseProcessDataToStr: Assure ProcessData property is displayed 'Collect-time'");
    gem1.reset();
    auto gem5 = DatabaseByName("GEM5");
    AssertTrue(gem5 && gem5->Name() == "GEM5",
               "unit_testDatabaseProcessDataToStr: Assure database 'GEM5' is initialized");
    AssertTrue(DatabaseProcessDataToStr(gem5) == "Load-time",
               "unit_testDatabaseProcessDataToStr: Assure ProcessData property is displayed 'Load-time'");
    CloseWindow();
    return true;
}

// Moves the active cell from row to row and expects the database behind it, or null for a row that
// has none.
bool frmMDIAuditSystem::unit_testGetDatabaseFromActiveRow(std::string&) {
    OpenWindow("altergridview", kDatabaseView);
    auto gem1 = DatabaseByName("GEM1");
    AssertTrue(gem1 && gem1->Name() == "GEM1",
               "unit_testGetDatabaseFromActiveRow: Assure database 'GEM1' is initialized");
    gem1.reset();
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    // The scenario must list GEM1 in row 1 and GEM5 in row 5; a change in its databases or their
    // order breaks these fixed numbers.
    grid.Row = 1;
    grid.Col = 1;
    auto db = GetDatabaseFromActiveRow();
    AssertTrue(db && db->Name() == "GEM1",
               "unit_testGetDatabaseFromActiveRow: Assure database 'GEM1' is returned");
    db.reset();
    grid.Row = 5;
    grid.Col = 1;
    db = GetDatabaseFromActiveRow();
    AssertTrue(db && db->Name() == "GEM5",
               "unit_testGetDatabaseFromActiveRow: Assure database 'GEM5' is returned");
    // Adds an empty row at the end of the grid, so that there is a row with no database to stand
    // on.
    grid.AddItem("");
    grid.Row = 8;
    grid.Col = 1;
    // db must still hold GEM5 here; otherwise the null expected after the next call would prove
    // nothing.
    AssertTrue(db != nullptr,
               "unit_testGetDatabaseFromActiveRow: Assure resulting object is still initialized");
    db = GetDatabaseFromActiveRow();
    AssertTrue(db == nullptr, "unit_testGetDatabaseFromActiveRow: Assure 'Nothing' is returned");
    CloseWindow();
    return true;
}

// Needs neither the window nor the unit test mode, as it only turns two fixed words into numbers:
// "Collect-time" into 1 and "Load-time" into 0.
bool frmMDIAuditSystem::unit_testDatabaseProcessStrToEnum(std::string&) {
    AssertTrue(DatabaseProcessStrToEnum("Collect-time") == 1,
               "unit_testDatabaseProcessStrToEnum: 'Collect-time' value");
    AssertTrue(DatabaseProcessStrToEnum("Load-time") == 0,
               "unit_testDatabaseProcessStrToEnum: 'Load-time' value");
    return true;
}

// The recurrence editor on a database's load schedule, for every purpose.
bool frmMDIAuditSystem::unit_testRecurrenceDialog(std::string& message) {
    OpenWindow("setschedules", kDatabaseView);
    auto db = DatabaseByName("GEM1");
    AssertTrue(db != nullptr, "unit_testRecurrenceDialog: Assure database is initialized");
    // Checks that the database is also drawn in the grid, not only known to the application.
    AssertTrue(FindGridRow(*this, db->Name(), DatabaseColumn()) != -1,
               "unit_testRecurrenceDialog: Assure database row is found");
    // This one load schedule is handed to the editor for all four purposes; only the option
    // changes from round to round.
    auto load = db->LoadSchedule();
    AssertTrue(load != nullptr, "unit_testRecurrenceDialog: Assure database Load schedule is initialized");
    for (int32_t purpose :
         {vrdeng50::sptLoad, vrdeng50::sptCollect, vrdeng50::sptFlush, vrdeng50::sptExport}) {
        // A new editor is made for each purpose, so nothing set in one round carries over to the
        // next.
        auto editor = selftest::Must(frame::MakeWindowAs<frame::IScheduleEditor>(frame::wnd::Recurrence));
        // This pointer shares ownership of the editor but points to its window, so the step keeps
        // the whole editor alive, not just the form.
        GuardedStep step(std::shared_ptr<ui::Form>(editor, &editor->Window()));
        step.Try([&] {
            // The schedule and the purpose are set before Load, so the window already has both
            // when it loads.
            editor->SetSchedule(load);
            editor->SetOption(purpose);
            editor->Window().Load();
            editor->testSetSchedules(message);
        });
        // Drops the test's own hold before the step ends; until then the step's pointer still
        // keeps the editor.
        editor.reset();
        step.End();
    }
    CloseWindow();
    return true;
}

// The window is fetched when the test runs, not when it is registered, so registration alone does
// not create it.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testIsMoreFrequent",
                   [](std::string& m) { return frmMDIAuditSystem::instance().unit_testIsMoreFrequent(m); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGridViews_BeforeSortDatabaseView", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testGridViews_BeforeSortDatabaseView(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGridViews_BeforeSortEventSourceView", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testGridViews_BeforeSortEventSourceView(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGridViews_BeforeSortMachineView", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testGridViews_BeforeSortMachineView(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDatabaseProcessDataToStr", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testDatabaseProcessDataToStr(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGetDatabaseFromActiveRow", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testGetDatabaseFromActiveRow(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDatabaseProcessStrToEnum", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testDatabaseProcessStrToEnum(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRecurrenceDialog",
                   [](std::string& m) { return frmMDIAuditSystem::instance().unit_testRecurrenceDialog(m); });

// The Database Properties dialog's runs from the Database View.
static dbpropertiestests::AuditWindowSteps DatabaseViewSteps() {
    // Three steps for the dialog tests: open the Database View, find a row by its text, and unload
    // the window. They capture nothing and fetch the shared window on each call, so they stay
    // valid if it is unloaded between two of them.
    return {[] {
                frmMain::instance().Load();
                frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
                w.SetView(2);
                w.Show();
            },
            [](const std::string& text) {
                frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
                // Searches from the start of the grid in the database name column, which the
                // window itself names; -1 means no such row.
                return w.GridViews[frmMDIAuditSystem::kDatabaseView].FindRow(text, -1, w.DatabaseColumn());
            },
            [] {
                // Only unloads the window. Unlike CloseWindow, it leaves the unit test mode on.
                if (frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded())
                    frmMDIAuditSystem::instance().Unload();
            }};
}
// Each run gets a fresh set of steps. The test body belongs to the dialog's own tests and reaches
// the window only through them.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDBProperties", [](std::string& m) {
    return dbpropertiestests::testDBProperties(DatabaseViewSteps(), m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDBPropertiesButtonEnabling", [](std::string& m) {
    return dbpropertiestests::testDBPropertiesButtonEnabling(DatabaseViewSteps(), m);
});
// This test and the next have their bodies with the machine tests, which get the window itself and
// not a set of steps.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testRemoveMachineSelect", [](std::string& m) {
    return machines::RunRemoveMachineSelect(frmMDIAuditSystem::instance(), m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDeleteSysAgent", [](std::string& m) {
    return machines::RunDeleteSysAgent(frmMDIAuditSystem::instance(), m);
});
