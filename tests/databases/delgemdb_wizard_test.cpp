// The Delete GEM database Wizard headless on "scenario1": the pages, the lists,
// the skipped event-source page, the run and its report.
#include <algorithm>

#include "DatabasesTest.h"
#include "databases/frmDelGEMDBWizard.h"

using databasetest::DatabasesTest;

namespace {

using W = frmDelGEMDBWizard;
using Texts = std::vector<std::string>;

// Walks a fresh frmDelGEMDBWizard through its pages by clicking Next, Back and Cancel, and reads
// the lists, buttons and report it shows. Open must come first in a test: it starts the scenario,
// hands the wizard its database and shows it. DetachAll then edits that scenario's database before
// the pages that depend on its sources are reached. Leaving the summary page with Next runs the
// deletion, after which the tests compare the report with what the engine still holds.
class DelGemDbWizard : public DatabasesTest {
  protected:
    void Open(const std::string& preselected) {
        StartScenario("scenario1");
        w = ui::New<W>();
        w->GEMDatabase(Db(preselected));
        w->Show();
    }
    // The wizard is closed and released before the base class tears down what it was opened on.
    // The IsLoaded check covers tests that have already finished or cancelled it.
    void TearDown() override {
        if (w && w->IsLoaded()) w->Unload();
        w.reset();
        DatabasesTest::TearDown();
    }
    void Next() { w->Commands_Click(W::CommandNext); }
    void Back() { w->Commands_Click(W::CommandBack); }
    // Column 0 is the text of the row itself, higher numbers are its subitems. The rows count from
    // 1.
    Texts Column(ui::ListView& list, int column) {
        Texts out;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
            out.push_back(column == 0 ? list.ListItems(i).Text() : list.ListItems(i).SubItems(column));
        return out;
    }
    void DetachAll(const std::string& name) {
        auto sources = Db(name)->LogPlatformInstances();
        for (auto& s : sources->Items()) sources->Remove(s);
    }
    std::shared_ptr<W> w;
};

}  // namespace

TEST_F(DelGemDbWizard, DeletingANotLoadedDatabaseThroughEveryPage) {
    Open("GEM2");
    EXPECT_EQ(w->GetCurrentPage(), W::PageWelcome);
    EXPECT_FALSE(w->Commands[W::CommandBack].Enabled());
    Next();
    ASSERT_EQ(w->GetCurrentPage(), W::PageDatabase);
    EXPECT_TRUE(w->Frames[W::FrameHeader].Visible());
    const Texts names = Column(w->ListViews[W::ListDatabases], 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "RealTime"), 0);  // GEM databases only
    ASSERT_NE(w->ListViews[W::ListDatabases].SelectedItem(), nullptr);
    EXPECT_EQ(w->ListViews[W::ListDatabases].SelectedItem()->Text(), "GEM2");
    EXPECT_TRUE(w->Commands[W::CommandBack].Enabled());
    // Read before the run, while GEM2 still exists. The count decides whether the source page is
    // expected, and how many "Remove" rows the summary must hold.
    const int32_t sources = Db("GEM2")->LogPlatformInstances()->Count();
    Next();
    if (sources > 0) {
        ASSERT_EQ(w->GetCurrentPage(), W::PageSources);
        EXPECT_EQ(w->ListViews[W::ListSources].ListItems.Count(), sources);
        EXPECT_NE(w->Labels[15].Caption().find("'GEM2'"), std::string::npos);
        Next();
    }
    ASSERT_EQ(w->GetCurrentPage(), W::PageSummary);
    Texts actions = Column(w->ListViews[W::ListSummary], 1);
    ASSERT_FALSE(actions.empty());
    // The deletion has to be the last action, after the sources are removed.
    EXPECT_EQ(actions.back(), "Delete");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "Remove"), sources);
    Next();
    ASSERT_EQ(w->GetCurrentPage(), W::PageCompletion);
    // The click on the summary page did the work; the completion page merely reports it.
    EXPECT_EQ(Db("GEM2"), nullptr);
    EXPECT_EQ(w->Commands[W::CommandNext].Caption(), "&Finish");
    EXPECT_FALSE(w->Commands[W::CommandBack].Enabled());
    EXPECT_TRUE(w->Texts[0].Visible());
    EXPECT_FALSE(w->Labels[6].Visible());
    const std::string report = w->Texts[0].Text();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the report begins with this text.
    EXPECT_EQ(report.rfind("Succeeded: \r\n", 0), 0u);
    EXPECT_NE(report.find("  Database 'GEM2' deleted.\r\n"), std::string::npos);
    EXPECT_TRUE(core::HourglassStack().empty());
    // The same button, now labelled Finish, closes the wizard.
    Next();
    EXPECT_FALSE(w->IsLoaded());
}

TEST_F(DelGemDbWizard, ADatabaseWithoutSourcesSkipsTheirPageBothWays) {
    Open("GEM2");
    DetachAll("GEM2");
    Next();
    // The second click goes from the database page straight to the summary, and Back below takes
    // the same shortcut in reverse.
    Next();
    EXPECT_EQ(w->GetCurrentPage(), W::PageSummary);
    EXPECT_EQ(Column(w->ListViews[W::ListSummary], 1), Texts{"Delete"});
    Back();
    EXPECT_EQ(w->GetCurrentPage(), W::PageDatabase);
    EXPECT_TRUE(w->Commands[W::CommandBack].Enabled());
    Back();
    EXPECT_EQ(w->GetCurrentPage(), W::PageWelcome);
    EXPECT_FALSE(w->Commands[W::CommandBack].Enabled());
    w->Commands_Click(W::CommandCancel);
    EXPECT_FALSE(w->IsLoaded());
    // Cancelling before the run leaves the database in place, although the summary had already
    // been shown.
    EXPECT_NE(Db("GEM2"), nullptr);
}

TEST_F(DelGemDbWizard, AFailedStepIsReportedWithTheStepsBeforeIt) {
    Open("GEM1");
    // Without sources the plan shrinks to the settings, the clear and the deletion, which gives
    // exactly four rows.
    DetachAll("GEM1");
    Next();
    Next();  // a loaded database: the unit-test mode answers Yes
    ASSERT_EQ(w->GetCurrentPage(), W::PageSummary);
    EXPECT_EQ(Column(w->ListViews[W::ListSummary], 1),
              (Texts{"Set database load schedule to never",
                     "Set Database property Data Processing to Load-time", "Clear", "Delete"}));
    Next();
    ASSERT_EQ(w->GetCurrentPage(), W::PageCompletion);
    // The unit-test mode's clear leaves GEM1 clearing: the server refuses to remove it.
    EXPECT_NE(Db("GEM1"), nullptr);
    EXPECT_TRUE(w->Labels[6].Visible());
    EXPECT_TRUE(w->Pictures[2].Visible());
    EXPECT_TRUE(w->Texts[1].Visible());
    EXPECT_FALSE(w->Texts[0].Visible());
    // The failure picture is lined up with the report box that replaces the one for success.
    EXPECT_EQ(w->Pictures[2].Top(), w->Texts[1].Top());
    // The report quotes the full error number, which is the engine's code added to vbObjectError,
    // and not the bare code.
    const std::string number = std::to_string(rt::vbObjectError + vrdeng50::code::DatabaseBusy);
    // Three steps succeed and the fourth fails, and the earlier ones stay in the report in the
    // order they ran. Only the beginning is compared, and the whole text is printed on a mismatch.
    EXPECT_EQ(w->Texts[1].Text().rfind(
                  "Succeeded:   Database load schedule to never was set.\r\n"
                  "Succeeded:   Set Database property Data Processing to Load-time was set.\r\n"
                  "Succeeded:   Database 'GEM1' cleared.\r\n"
                  "Failed: Error '" +
                      number + "'! Database 'GEM1' not deleted.",
                  0),
              0u)
        << w->Texts[1].Text();
    // vbObjectError is a large negative number, -2147221504, so the sum keeps its minus sign in
    // the report.
    EXPECT_EQ(number[0], '-');
}

TEST_F(DelGemDbWizard, ADatabaseNotListedLeavesNextToAClick) {
    Open("GEM2");
    // Replaces GEM2 after the wizard is shown but before the database page is entered, which is
    // early enough for the page to use it.
    w->GEMDatabase(Db("RealTime"));  // not a GEM database
    Next();
    EXPECT_EQ(w->GetCurrentPage(), W::PageDatabase);
    EXPECT_EQ(w->ListViews[W::ListDatabases].SelectedItem(), nullptr);
    // With no row selected there is no database to delete, so the page must not be left forwards.
    EXPECT_FALSE(w->Commands[W::CommandNext].Enabled());
    // Back on the welcome page Next leads on again.
    Back();
    EXPECT_EQ(w->GetCurrentPage(), W::PageWelcome);
    EXPECT_TRUE(w->Commands[W::CommandNext].Enabled());
    Next();
    // Entering the page again applies the rule anew; the button state from the welcome page must
    // not carry over.
    EXPECT_FALSE(w->Commands[W::CommandNext].Enabled());
    auto& row = w->ListViews[W::ListDatabases].ListItems(1);
    row.Selected = true;
    // Marking the row as selected is not enough here: the click handler is called as well, and
    // after it Next is available and the chosen database is that of the row.
    w->ListViews_ItemClick(W::ListDatabases, &row);
    EXPECT_TRUE(w->Commands[W::CommandNext].Enabled());
    EXPECT_EQ(w->ChosenDatabase(), Db(row.Text()));
}
