// The Load Database Wizard's self-tests: its page walk (tests 54 and 115), the
// period's date bounds (53) and the coverage run (52).
#include <functional>

#include "core/PublicsVrdgui.h"
#include "databases/frmLoadDBWizard.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Policy.h"
#include "engine/Schedule.h"
#include "frame/frmMain.h"
#include "rt/DateTime.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

// Arm sets up the simulated error that the event procedures check for in their preamble; Clear
// removes it so that later calls run normally.
void Arm() { core::App().ArmSimulatedError(60000, 0); }
void Clear() { core::App().ClearSimulatedError(); }

// The current error's description into the message, then the error again.
[[noreturn]] void Rethrow(std::string& message) {
    // Must run inside a catch block. The capture comes first because it fills the error object
    // from which the description is read.
    rt::CaptureCurrentException();
    message = rt::Err().Description;
    rt::Err().Reraise();
}

}  // namespace

// Walks forward to the summary, back to the welcome page and forward again. noRealSources must
// agree with the database used, since it decides which pages are expected: when true, the period
// page leads straight to the summary. A wrong page fails through the assertion, not through the
// return value.
bool frmLoadDBWizard::testLoadDbWizard(std::string&, bool noRealSources) {
    auto page = [&](int32_t frame, const char* what) {
        AssertTrue(Frames[frame].Visible(),
                   std::string("testLoadNow: Assure ") + what + " screen is visible");
    };
    // Asked anew at each use, so the answer follows m_Database if the walk replaces it.
    auto never = [&] { return m_Database->LoadSchedule()->IsNever(); };
    Show();
    Form_Activate();
    page(PageWelcome, "welcoming");
    Commands_Click(CommandNext);
    page(PageDatabase, "database");
    ListViews[0].ListItems(1).Selected = true;
    Commands_Click(CommandNext);
    page(PagePeriod, "period");
    Commands_Click(CommandNext);
    if (!noRealSources) {
        page(PageCollect, "collect options");
        CollectOptions[CollectFirst].Value = true;
        Commands_Click(CommandNext);
        // The policy page is expected only when the load schedule is Never; with any other
        // schedule the collect page leads to the summary.
        if (never()) {
            page(PagePolicy, "policy");
            PolicyOptions[PolicyMatching].Value = true;
            Commands_Click(CommandNext);
        }
    }
    page(PageSummary, "finish");
    Commands_Click(CommandBack);
    // The same two conditions steer the way back, so the pages must reappear in reverse: policy if
    // the schedule is Never, then collect, period, database and welcome.
    if (!noRealSources) {
        if (never()) {
            page(PagePolicy, "policy");
            Commands_Click(CommandBack);
        }
        page(PageCollect, "collect options");
        Commands_Click(CommandBack);
    }
    page(PagePeriod, "period");
    Commands_Click(CommandBack);
    page(PageDatabase, "database");
    Commands_Click(CommandBack);
    page(PageWelcome, "welcoming");
    // The last leg only counts Next clicks. Without real sources three reach the summary:
    // database, period, summary. With real sources it takes four, or five if the policy page is
    // included.
    Commands_Click(CommandNext);
    Commands_Click(CommandNext);
    if (!noRealSources) {
        Commands_Click(CommandNext);
        if (never()) Commands_Click(CommandNext);
    }
    Commands_Click(CommandNext);  // the summary again; Finish is never pressed
    Unload();
    return true;
}

// Gives the wizard the first GEM database that has log platform instances and is neither loading
// nor clearing. If none qualifies, m_Database keeps its value and the answer is still true.
bool frmLoadDBWizard::testDatabase() {
    for (auto& db : core::App().Databases()->Items()) {
        if (db->DatabaseType() != vrdeng50::dbtGem) continue;
        const int32_t count = db->LogPlatformInstances()->Count();
        const int32_t first = db->Status();
        const int32_t second = db->Status();
        if (count > 0 && first != vrdeng50::dbsLoading && second != vrdeng50::dbsClearing) {
            Database(db);
            break;
        }
    }
    return true;
}

bool frmLoadDBWizard::unit_testDummyMachine(std::string& message) {
    StartUnitTestMode("dbwithdummyeventsource", "", "");
    bool result = false;
    try {
        frmMain::instance().Load();
        frmMain::instance().Show();
        auto database = core::App().Databases()->Item("GEM1");
        AssertTrue(database != nullptr, "Assure test database is initialized");
        // A wizard of its own, not the shared instance this procedure is called on.
        auto wizard = ui::New<frmLoadDBWizard>();
        wizard->Database(database);
        // True because this test mode's database has only a dummy event source, so the collect and
        // policy pages must not appear.
        result = wizard->testLoadDbWizard(message, true);
        wizard->Unload();
        wizard.reset();
        frmMain::instance().Unload();
    } catch (...) {
        rt::CaptureCurrentException();
        // Closing the main window can overwrite the current error, so the error is copied first
        // and put back afterwards. A failure of the closing itself is ignored, so the test reports
        // what really went wrong.
        const rt::ErrObject kept = rt::Err();
        rt::IgnoringFailure([] { frmMain::instance().Unload(); });
        rt::Err() = kept;
        message = kept.Description;
        kept.Reraise();
    }
    EndUnitTestMode();
    return result;
}

bool frmLoadDBWizard::unit_testDTPickers_Validate(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    testDatabase();
    Show();
    // The period page is set up directly, without walking from the welcome page. m_CurrentPage is
    // set as well, since the Next checks below depend on it.
    InitPages(PagePeriod);
    ShowPage(PagePeriod);
    m_CurrentPage = PagePeriod;
    // Fixed times, so that the rows differ in their dates only.
    DTPickers[PickerFromTime].Value = rt::TimeSerial(14, 0, 0);
    DTPickers[PickerUntilTime].Value = rt::TimeSerial(19, 0, 0);
    struct Row {
        rt::Date start, end;
        bool startValid;
        const char* startMessage;
        bool endValid;
        const char* endMessage;
        int32_t nextPage;  // -1: no Next check
        const char* nextMessage;
    };
    // Together the rows put the earliest accepted date after 1 January 1961 and no later than 1
    // January 1978. The last row leaves the period page, so it must stay last. It expects the
    // collect page, which needs a database with real event sources.
    const Row rows[] = {
        {rt::DateSerial(1960, 1, 1), rt::DateSerial(1961, 1, 1), false, "both; invalid dtpStartDate", false,
         "both; invalid dtpFinishDate", -1, ""},
        {rt::DateSerial(1950, 1, 1), rt::DateSerial(1978, 1, 1), false, "start; invalid dtpStartDate", true,
         "start; valid dtpFinishDate", -1, ""},
        {rt::DateSerial(1980, 1, 1), rt::DateSerial(1960, 1, 1), true, "finish; valid dtpStartDate", false,
         "finish; invalid dtpFinishDate", PagePeriod, "not next frame when dates NOK"},
        {rt::DateSerial(1980, 1, 1), rt::DateSerial(1991, 1, 1), true, "valid dtpStartDate", true,
         "valid dtpFinishDate", PageCollect, "next frame when dates OK"},
    };
    for (const Row& row : rows) {
        DTPickers[PickerFromDate].Value = row.start;
        DTPickers[PickerUntilDate].Value = row.end;
        AssertEquals(rt::Variant(DTPickers_Validate(PickerFromDate)), rt::Variant(row.startValid),
                     row.startMessage);
        AssertEquals(rt::Variant(DTPickers_Validate(PickerUntilDate)), rt::Variant(row.endValid),
                     row.endMessage);
        // The marker for no check is -1 because 0 is a real page, PageDatabase.
        if (row.nextPage >= 0) {
            Commands_Click(CommandNext);
            AssertEquals(rt::Variant(m_CurrentPage), rt::Variant(row.nextPage), row.nextMessage);
        }
    }
    Unload();
    EndUnitTestMode();
    return true;
}

// Calls the wizard's procedures one after another and asserts no results; it passes if no
// exception gets out. Many event procedures run twice, the second time with the simulated error
// armed, to cover their error handling too. The order matters, because later steps use the
// database and the tree nodes that earlier ones set up.
bool frmLoadDBWizard::unit_testfrmLoadDBWizard(std::string& message) {
    StartUnitTestMode("scenariobig", "", "");
    try {
        // Looked up at each use, because FillPolicyTree clears the nodes and a pointer kept from
        // before would no longer be valid.
        auto selectedNode = [&] { return TreeViews[0].SelectedItem.Raw().get(); };
        auto armed = [](const std::function<void()>& call) {
            Arm();
            call();
            Clear();
        };
        Form_Load();                   // 1
        testDatabase();                // 2
        Form_Load();                   // 3
        (void)SelectedDatabase();      // 4
        (void)SelectedDatabaseName();  // 5
        Commands_Click(CommandBack);   // 6
        Commands_Click(CommandNext);
        armed([&] { Commands_Click(CommandNext); });
        DTPickers_Change(PickerFromTime);  // 7
        armed([&] { DTPickers_Change(PickerFromTime); });
        Form_Activate();  // 8
        armed([&] { Form_Activate(); });
        ShowPageHeader(true);  // 9
        ShowPageHeader(false);
        FillDatabaseNameInLabels(10, 19);                           // 10
        FillDatabaseList();                                         // 11
        // The pages come out of walking order on purpose: each must be able to be prepared and
        // shown without the one before it.
        for (int32_t page : {2, 0, 12, 11, 1, 4}) InitPages(page);  // 12
        for (int32_t page : {2, 0, 12, 1, 4, 11}) ShowPage(page);   // 13
        (void)DateToString(rt::Now());                              // 14
        ListViews_Click(0);                                         // 15
        armed([&] { ListViews_Click(0); });
        for (int i : {PolicyMatching, PolicyNewest, PolicyFixed}) PolicyOptions_Click(i);  // 16
        armed([&] { PolicyOptions_Click(PolicyFixed); });
        (void)PickerTime(PickerFromTime);  // 17
        (void)PickerDate(PickerFromDate);  // 18
        FillPolicyTree();                  // 19
        // Selects a node for the steps below, since FillPolicyTree leaves none selected.
        SelectNewestPolicy();              // 20
        (void)SelectedPolicy();
        // Adds the committed policies below the selected node, or at the top level if there is no
        // committed policy to select.
        AddPolicyNodes(selectedNode(), core::App().PolicySection(vrdeng50::pstCommitted));  // 21
        TreeViews_Click(0);                                                                 // 22
        armed([&] { TreeViews_Click(0); });
        DisablePolicyTree();                                     // 23
        EnablePolicyTree();                                      // 24
        SelectPolicyNode(selectedNode());                        // 25
        SelectMatchingPolicy(rt::Now());                         // 26
        SelectNewestPolicy();                                    // 27
        (void)GetNewestPolicyNode();                             // 28
        (void)GetMatchingPolicyNode(rt::Now());                  // 29
        (void)GetMatchingPolicy(rt::DateSerial(1991, 1, 1));     // 30
        (void)PickerDateTime(PickerUntilDate, PickerUntilTime);  // 31
        TreeViews_NodeClick(0, selectedNode());                  // 32
        armed([&] { TreeViews_NodeClick(0, selectedNode()); });
        (void)HasRealEventSources();  // 33
        {                             // 34: LoadNow on the period reversed
            // All four values are read before any is written, or the first assignments would
            // destroy values still needed. A period from 1 May 08:00 until 2 May 17:00 becomes 2
            // May 17:00 until 1 May 08:00.
            const rt::Date fromDate = PickerDate(PickerFromDate), untilDate = PickerDate(PickerUntilDate);
            const rt::Date fromTime = PickerTime(PickerFromTime), untilTime = PickerTime(PickerUntilTime);
            DTPickers[PickerFromDate].Value = untilDate;
            DTPickers[PickerFromTime].Value = untilTime;
            DTPickers[PickerUntilDate].Value = fromDate;
            DTPickers[PickerUntilTime].Value = fromTime;
            LoadNow();
            // The second load runs with the error armed, after testDatabase has chosen a database
            // again.
            Arm();
            testDatabase();
            LoadNow();
            Clear();
        }
        bool cancel = false;  // 35
        // Called directly as an event; what it does to cancel is not checked.
        Form_Unload(cancel);
    } catch (...) {
        Rethrow(message);
    }
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmLoadDBWizard.unit_testfrmLoadDBWizard", [](std::string& message) {
    return frmLoadDBWizard::instance().unit_testfrmLoadDBWizard(message);
});
SELFTEST_PROCEDURE("frmLoadDBWizard.unit_testDTPickers_Validate", [](std::string& message) {
    return frmLoadDBWizard::instance().unit_testDTPickers_Validate(message);
});
// The shared instance only serves to start this test.
SELFTEST_PROCEDURE("frmLoadDBWizard.unit_testDummyMachine", [](std::string& message) {
    return frmLoadDBWizard::instance().unit_testDummyMachine(message);
});
