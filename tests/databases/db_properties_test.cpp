// The Database Properties dialog: the status text, the button rule, the tabs
// and the data-processing choice, Clear with its ChangeStatus inside the call,
// the dialogs it opens, and the retry of a refresh that fails with code 20.
#include "DatabasesTest.h"
#include "databases/frmDBProperties.h"
#include "databases/frmSetSchedules.h"
#include "engine/StatusList.h"

namespace databasetest {
namespace {

// Opens the shared frmDBProperties instance on databases of a scenario and checks its labels,
// tabs, buttons and the engine state behind them. A test starts its scenario first, then OpenOn
// hands over the database before the dialog opens, since the opening picks the tab from it. Clicks
// and tab changes go through the dialog's handlers. Changes in the engine reach the status label
// inside the call or at the next UpdatePass, and time moves through ui::AdvanceTime.
class DBProperties : public DatabasesTest {
  protected:
    frmDBProperties& dlg() { return frmDBProperties::instance(); }
    void OpenOn(const std::string& database) {
        dlg().SetDatabase(Db(database));
        Open(dlg());
    }
    // Captions in strip order; the tabs count from 1.
    std::vector<std::string> Tabs() {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= dlg().TabStrips[0].Tabs.Count(); ++i)
            out.push_back(dlg().TabStrips[0].Tabs.Item(i).Caption());
        return out;
    }
    std::string SelectedTab() {
        auto t = dlg().TabStrips[0].SelectedItem();
        return t ? t->Caption() : std::string();
    }
    std::string Status() { return dlg().Labels[1].Caption(); }
    bool Enabled(int command) { return dlg().Commands[command].Enabled(); }
    // The lists are read for their effect, not their content: asking for the items lets the engine
    // finish pending status changes, such as a clear under way.
    void UpdatePass() {
        app->StatusList(0)->Items();
        app->StatusList(1)->Items();
    }
    // Selects as a user would, so the dialog's reaction to leaving one tab and entering another
    // runs too. A caption without a tab changes nothing.
    void Choose(const std::string& tab) {
        for (int32_t i = 1; i <= dlg().TabStrips[0].Tabs.Count(); ++i)
            if (dlg().TabStrips[0].Tabs.Item(i).Caption() == tab)
                dlg().TabStrips[0].UserSelectTab(dlg().TabStrips[0].Tabs.Item(i));
    }
};

TEST_F(DBProperties, ComposeStatusStrTakesTheFirstMatchingLine) {
    StartScenario("scenariobig");
    auto gem4 = Db("GEM4");
    struct Case {
        bool loaded, viaSchedule, busy, inError;
        int32_t status;
        const char* expected;
    };
    // An error wins over everything, then loaded, then loaded via schedule, even when busy is set.
    // After these the status decides together with busy: 5 gives "Loading..." when busy but an
    // empty text when idle, and 1 gives "Not Loaded." when idle but an empty text when busy.
    const Case cases[] = {
        {true, true, true, true, 55, "In error: Error during activate of load."},
        {false, false, false, true, 2, "In error: Database error 2."},
        {true, true, false, false, 4, "Loaded."},
        {false, true, true, false, 4, "Loaded via schedule."},
        {false, false, true, false, 6, "Clearing..."},
        {false, false, true, false, 5, "Loading..."},
        {false, false, true, false, 4, ""},
        {false, false, true, false, 1, ""},
        {false, false, false, false, 1, "Not Loaded."},
        {false, false, false, false, 3, ""},
        {false, false, false, false, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(
            frmDBProperties::ComposeStatusStr(c.loaded, c.viaSchedule, c.busy, c.inError, c.status, gem4),
            c.expected);
    }
}

TEST_F(DBProperties, TheStatusTextAddsTheScheduledLoadingWhenThereIsALoadSchedule) {
    struct Case {
        const char* scenario;
        const char* database;
        const char* expected;
    };
    const Case cases[] = {
        {"dbproperties", "GEM1", "Loaded.\r\nScheduled loading: Daily: 12:00 (8d sliding)"},
        {"dbproperties", "GEM2", "Not Loaded."},
        {"scenariobig", "GEM1", "Loaded.\r\nScheduled loading: Daily: 12:00"},
        {"scenariobig", "GEM5", "\r\nScheduled loading: "},  // status 3: only the schedule line
        {"scenariobig", "GEM4", "In error: Error during activate of load."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.database);
        // Clears the user interface state of the previous case before another scenario starts.
        ui::ResetAll();
        StartScenario(c.scenario);
        OpenOn(c.database);
        // Makes sure that the text compared next belongs to the database asked for and not to a
        // fallback tab.
        ASSERT_EQ(SelectedTab(), c.database);
        // Compares as many characters as the expected text has, so whatever follows in the label
        // is left open.
        EXPECT_EQ(Status().substr(0, std::string(c.expected).size()), c.expected);
        dlg().Unload();
    }
}

TEST_F(DBProperties, TheButtonsFollowSourcesStatusAndBusy) {
    StartScenario("dbproperties");
    struct Case {
        const char* database;
        bool busy;
        bool load, clear;
    };
    // Busy switches all three buttons off, as GEM1 shows. When idle, GEM2 still offers none of
    // them, and GEM3 can be loaded but has nothing to clear.
    const Case cases[] = {
        {"GEM1", false, true, true},  {"GEM1", true, false, false}, {"GEM2", false, false, false},
        {"GEM2", true, false, false}, {"GEM3", false, true, false},
    };
    Open(dlg());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.database) + (c.busy ? " busy" : ""));
        // Set directly, without a tab change, so that the button rule runs alone on the database
        // and busy flag of the case.
        dlg().m_Database = Db(c.database);
        dlg().SetCommandButtonEnabling(c.busy);
        EXPECT_EQ(Enabled(frmDBProperties::CommandLoad), c.load);
        // Set Schedules follows the same rule as Load, hence the shared expectation.
        EXPECT_EQ(Enabled(frmDBProperties::CommandSetSchedules), c.load);
        EXPECT_EQ(Enabled(frmDBProperties::CommandClear), c.clear);
    }
}

TEST_F(DBProperties, OneTabPerGemDatabaseTheCallersPreselectedAndNoWriteBack) {
    StartScenario("dbproperties");
    auto& audit = Audit();
    auto gem3 = Db("GEM3");
    // The starting value 0 is Load-time; the later change to 1, Collect-time, is only meaningful
    // from here.
    ASSERT_EQ(gem3->ProcessData(), 0);
    OpenOn("GEM3");
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"GEM1", "GEM2", "GEM3"}));
    EXPECT_EQ(SelectedTab(), "GEM3");
    EXPECT_EQ(dlg().Database(), gem3);
    EXPECT_TRUE(dlg().Options[frmDBProperties::OptionLoadTime].Value());
    // Opening asks for the cells of the preselected database alone. An entry for GEM1 would mean
    // that the first tab was shown on the way.
    EXPECT_EQ(audit.calls, std::vector<std::string>{"Cells GEM3"});
    // Collect-time chosen on GEM3 is written when the tab is left, before GEM1 shows.
    dlg().Options[frmDBProperties::OptionCollectTime].Value = true;
    Choose("GEM1");
    EXPECT_EQ(gem3->ProcessData(), 1);
    EXPECT_EQ(dlg().Database(), Db("GEM1"));
    // The last two entries are new since the opening: GEM3 is dealt with before GEM1, which
    // confirms the order of writing back and showing.
    EXPECT_EQ(audit.calls, (std::vector<std::string>{"Cells GEM3", "Cells GEM3", "Cells GEM1"}));
    // The close box does not apply the choice; Close does.
    dlg().Options[frmDBProperties::OptionLoadTime].Value = true;
    dlg().UserClose();
    // Still 1 although Load-time was chosen just before, so the choice was dropped with the
    // dialog.
    EXPECT_EQ(Db("GEM1")->ProcessData(), 1);
    OpenOn("GEM1");
    // Chosen again, because the reopened dialog starts from the stored value and not from the
    // dropped choice.
    dlg().Options[frmDBProperties::OptionLoadTime].Value = true;
    dlg().Commands_Click(frmDBProperties::CommandClose);
    EXPECT_FALSE(dlg().IsLoaded());
    EXPECT_EQ(Db("GEM1")->ProcessData(), 0);
}

TEST_F(DBProperties, TheStripFitsTheStatusFrameAndTheButtonsFollowBelow) {
    StartScenario("dbproperties");
    OpenOn("GEM1");
    auto& strip = dlg().TabStrips[0];
    EXPECT_EQ(dlg().Frames[0].Top(), strip.ClientTop());
    EXPECT_EQ(dlg().Frames[1].Top(), strip.ClientTop());
    EXPECT_EQ(strip.ClientHeight(), dlg().Frames[0].Height());
    EXPECT_EQ(dlg().Frames[2].Top(), strip.Top() + strip.Height());
    // The height is capped to leave 500 of the screen free. For example, a strip of 4000 and a
    // button frame of 600 give 5100, unless the screen is lower than 5600.
    EXPECT_EQ(dlg().Height(),
              std::min(strip.Height() + dlg().Frames[2].Height() + 500, ui::Screen().Height() - 500));
}

TEST_F(DBProperties, ACallersDatabaseWithoutATabChoosesTheFirst) {
    StartScenario("dbproperties");
    // RealTime exists but is no GEM database, so it has no tab. The dialog's database must move to
    // GEM1 along with the selection, or the buttons would act on a database that is not shown.
    OpenOn("RealTime");
    EXPECT_EQ(SelectedTab(), "GEM1");
    EXPECT_EQ(dlg().Database(), Db("GEM1"));
}

TEST_F(DBProperties, NoDatabasesSaysSoAndCloses) {
    // The changes are laid over scenario1: they take out its databases and empty the user's
    // database list, so that the list names none of those removed.
    StartWith("scenario1", {{"databases",
                             {{{"name", "GEM1"}, {"remove", true}},
                              {{"name", "GEM2"}, {"remove", true}},
                              {{"name", "RealTime"}, {"remove", true}}}},
                            {"users", {{{"name", "${test.user}"}, {"databases", nlohmann::json::array()}}}}});
    Open(dlg());
    // The dialog unloads itself while it is being opened, after a single message.
    EXPECT_FALSE(dlg().IsLoaded());
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt, "No GEM databases present.");
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Database Properties");
}

TEST_F(DBProperties, ClearShowsClearingAtOnceAndItsEndAtTheNextPass) {
    StartScenario("dbproperties");
    OpenOn("GEM1");
    dlg().Commands_Click(frmDBProperties::CommandClear);
    EXPECT_TRUE(dlg().IsLoaded());
    // Both texts checked here, "Clearing..." and "Not Loaded.", are 11 characters long. The
    // comparison stops there because GEM1 has a load schedule, whose line follows.
    EXPECT_EQ(Status().substr(0, 11), "Clearing...");
    EXPECT_FALSE(Enabled(frmDBProperties::CommandClear));
    EXPECT_FALSE(Enabled(frmDBProperties::CommandLoad));
    EXPECT_TRUE(core::HourglassStack().empty());
    // The clear stays pending until this pass; without it the label would keep showing the
    // clearing and the buttons would stay off.
    UpdatePass();
    EXPECT_EQ(Status().substr(0, 11), "Not Loaded.");
    EXPECT_TRUE(Enabled(frmDBProperties::CommandLoad));
    // Another database's change leaves the shown one alone.
    dlg().Labels[1].Caption = "x";
    // A refresh of the label would overwrite the "x", so its survival shows that the status change
    // of GEM2 was passed over.
    Db("GEM2")->Clear();
    EXPECT_EQ(Status(), "x");
}

TEST_F(DBProperties, Code20DuringClearIsNotReported) {
    StartWith("dbproperties",
              {{"script", {{"failures", {{{"member", "clsDatabase.Clear"}, {"error", 20}}}}}}});
    OpenOn("GEM1");
    // Taken after the opening, so that the comparison covers the click alone.
    const size_t before = Reported();
    dlg().Commands_Click(frmDBProperties::CommandClear);
    EXPECT_EQ(Reported(), before);
    EXPECT_TRUE(dlg().IsLoaded());
    // The busy pointer must be released on the failing path as well.
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

TEST_F(DBProperties, SetSchedulesOpensOwnedBelowAndRightOnTheShownDatabase) {
    StartScenario("dbproperties");
    OpenOn("GEM1");
    // Moves the dialog from its opening place, so that the offsets of 300 and 200 are checked
    // against where it stands now.
    dlg().Move(1000, 2000);
    bool shown = false;
    // Registered before the click, because the modal form opens inside Commands_Click. The handler
    // also has to close it, here through Cancel.
    ui::headless().ScriptModal("frmSetSchedules", [&](ui::Form& f) {
        auto& s = static_cast<frmSetSchedules&>(f);
        shown = true;
        EXPECT_EQ(s.Top(), dlg().Top() + 300);
        EXPECT_EQ(s.Left(), dlg().Left() + 200);
        EXPECT_EQ(s.Database(), Db("GEM1"));
        s.Commands_Click(frmSetSchedules::CommandCancel);
    });
    dlg().Commands_Click(frmDBProperties::CommandSetSchedules);
    // Guards the checks inside the handler: had it not run, they would have passed unnoticed.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dlg().IsLoaded());
    // Load... opens the Load Database Wizard modally.
    bool wizard = false;
    ui::headless().ScriptModal("frmLoadDBWizard", [&](ui::Form& f) {
        wizard = true;
        f.Unload();
    });
    dlg().Commands_Click(frmDBProperties::CommandLoad);
    EXPECT_TRUE(wizard);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

TEST_F(DBProperties, Code20IsRetriedEvery5000msAndTheFourthInARunCloses) {
    StartWith("dbproperties",
              {{"script",
                {{"failures", {{{"member", "clsDatabase.RefreshStatus"}, {"error", 20}, {"times", 4}}}}}}});
    // The instance keeps its count between openings, so the checks below are relative to the value
    // found here.
    const int32_t runBefore = dlg().FailureCount();
    const size_t before = Reported();
    OpenOn("GEM1");
    EXPECT_EQ(dlg().FailureCount(), runBefore + 1);
    EXPECT_TRUE(dlg().Timers[0].Enabled());
    // The opening made the first failure. At 4999 ms nothing has happened yet, at 5000 the second
    // attempt fails and at 10000 the third, all without a report.
    ui::AdvanceTime(4999);
    EXPECT_EQ(dlg().FailureCount(), runBefore + 1);
    ui::AdvanceTime(1);
    EXPECT_EQ(dlg().FailureCount(), runBefore + 2);
    ui::AdvanceTime(5000);
    EXPECT_EQ(dlg().FailureCount(), runBefore + 3);
    EXPECT_EQ(Reported(), before);
    EXPECT_TRUE(dlg().IsLoaded());
    dlg().Commands_Click(frmDBProperties::CommandClose);
    // The count belongs to the run, not to one opening.
    OpenOn("GEM1");
    // The reopening uses up the last of the four scripted failures. Three came before the close,
    // so this one is reported and ends the dialog.
    EXPECT_EQ(dlg().FailureCount(), runBefore + 4);
    EXPECT_GT(Reported(), before);
    EXPECT_FALSE(dlg().IsLoaded());
    EXPECT_TRUE(core::HourglassStack().empty());
}

}  // namespace
}  // namespace databasetest
