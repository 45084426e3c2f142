// The deletion of a GEM database in its steps: the plan, a failure at each kind
// of step with what is put back, and the clear's wait (normal mode) ending by a
// status change or at its bound.
#include "DatabasesTest.h"
#include "databases/GemDatabaseDeletion.h"
#include "support/StoreTemplate.h"
#include "support/TempDir.h"

using databasetest::DatabasesTest;

namespace {

using Texts = std::vector<std::string>;

// A form that holds the progress bar the run drives.
class Progress : public ui::FormClass<Progress> {
  public:
    Progress() : FormClass("frmDelGEMDBWizard") {}
    ui::Ctl<ui::ProgressBar> Bar{this, "Bar"};
};

class GemDbDeletion : public DatabasesTest {
  protected:
    void TearDown() override {
        if (progress && progress->IsLoaded()) progress->Unload();
        progress.reset();
        DatabasesTest::TearDown();
    }
    std::vector<DeletionStepResult> Run(const std::string& name) {
        progress = ui::New<Progress>();
        progress->Load();
        GemDatabaseDeletion deletion(Db(name));
        return deletion.ExecuteDeletion(*progress->Bar);
    }
    // The first n event sources of the server attached to the database.
    void Attach(const std::string& name, size_t n) {
        auto sources = Db(name)->LogPlatformInstances();
        size_t added = sources->Count();
        for (auto& machine : app->AgentsRoot()->Agents()->Items())
            for (auto& s : machine->LogPlatformInstances()->Items())
                if (added < n && !sources->Contains(s)) {
                    sources->Add(s);
                    ++added;
                }
        ASSERT_EQ(static_cast<size_t>(Db(name)->LogPlatformInstances()->Count()), n);
    }
    static Texts TextsOf(const std::vector<DeletionStepResult>& results) {
        Texts out;
        for (auto& r : results) out.push_back(r.Text);
        return out;
    }
    Texts SourceNames(const std::string& name) {
        Texts out;
        for (auto& s : Db(name)->LogPlatformInstances()->Items()) out.push_back(s->Name());
        return out;
    }
    std::shared_ptr<Progress> progress;
};

}  // namespace

TEST_F(GemDbDeletion, ANotLoadedDatabaseWithoutSourcesPlansOneStep) {
    StartScenario("scenario1");
    Audit();
    auto gem2 = Db("GEM2");
    ASSERT_TRUE(gem2->LoadSchedule()->IsNever());
    ASSERT_EQ(gem2->ProcessData(), 0);
    for (auto& s : gem2->LogPlatformInstances()->Items()) gem2->LogPlatformInstances()->Remove(s);
    auto results = Run("GEM2");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Text, "Database 'GEM2' deleted.");
    EXPECT_EQ(results[0].ErrorNumber, 0);
    EXPECT_EQ(Db("GEM2"), nullptr);
    EXPECT_EQ(progress->Bar->Max(), 1);
    EXPECT_EQ(progress->Bar->Value(), 1);
    // The automatic update is off while the database goes, and stays off in the unit-test mode.
    EXPECT_EQ(databasetest::FakeAudit::instance().calls,
              (Texts{"ToggleTimer 1 off", "ToggleTimer 1 off", "DeleteRow GEM2"}));
}

TEST_F(GemDbDeletion, ALoadedDatabasePlansSixStepsInOrder) {
    StartScenario("scenario1");
    Attach("GEM1", 2);
    const Texts sources = SourceNames("GEM1");
    auto results = Run("GEM1");
    ASSERT_EQ(results.size(), 6u);
    // The unit-test mode's clear leaves the database clearing, so the server refuses its removal.
    EXPECT_EQ(TextsOf(results),
              (Texts{"Database load schedule to never was set.",
                     "Set Database property Data Processing to Load-time was set.",
                     "Database 'GEM1' cleared.", "Event Source '" + sources[0] + "' removed.",
                     "Event Source '" + sources[1] + "' removed.", "Database 'GEM1' not deleted."}));
    EXPECT_EQ(vrdeng50::EngineCode(results[5].ErrorNumber), vrdeng50::code::DatabaseBusy);
    // Put back: the load schedule and the data processing; the sources stay removed.
    auto gem1 = Db("GEM1");
    ASSERT_NE(gem1, nullptr);
    EXPECT_FALSE(gem1->LoadSchedule()->IsNever());
    EXPECT_EQ(gem1->ProcessData(), 1);
    EXPECT_EQ(gem1->LogPlatformInstances()->Count(), 0);
    EXPECT_EQ(progress->Bar->Value(), 6);
}

TEST_F(GemDbDeletion, AFailureAtEachKindOfStepStopsTheRunAndPutsSettingsBack) {
    struct Case {
        const char* member;
        int call;
        size_t ran;           // steps with a text
        size_t failed;        // the index of the failing step
        int32_t sourcesLeft;  // of three
        bool processingBack;  // the data processing is Collect-time again
    };
    const std::vector<Case> cases = {
        {"clsSchedule.Save", 1, 1, 0, 3, true},
        {"clsDatabase.ProcessData", 1, 2, 1, 3, true},
        {"clsDatabase.Clear", 1, 3, 2, 3, true},
        {"clsDatabaseLogPlatformInstances.Remove", 2, 5, 4, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        StartWith("scenario1",
                  {{"script", {{"failures", {{{"member", c.member}, {"call", c.call}, {"error", 9001}}}}}}});
        Attach("GEM1", 3);
        const Texts before = SourceNames("GEM1");
        auto results = Run("GEM1");
        ASSERT_EQ(results.size(), 7u);
        for (size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].Text.empty(), i >= c.ran) << i;
            EXPECT_EQ(results[i].ErrorNumber != 0, i == c.failed) << i;
        }
        auto gem1 = Db("GEM1");
        ASSERT_NE(gem1, nullptr);
        EXPECT_FALSE(gem1->LoadSchedule()->IsNever());
        EXPECT_EQ(gem1->ProcessData() == 1, c.processingBack);
        EXPECT_EQ(gem1->LogPlatformInstances()->Count(), c.sourcesLeft);
        if (c.sourcesLeft == 2) {
            // The first stays removed, the second failed, the third was not touched.
            EXPECT_EQ(SourceNames("GEM1"), (Texts{before[1], before[2]}));
            EXPECT_EQ(results[4].Text, "Event Source '" + before[1] + "' not removed.");
        }
        progress->Unload();
        ui::ResetAll();
    }
}

// ---------------------------------------------------------------- the clear's wait (normal mode)

namespace {

class GemDbClearWait : public DatabasesTest {
  protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        auto& store = support::StoreTemplate::Get();
        app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{store.CopyTo(dir.path())});
        app->Logon("qorroot", store.RootPassword());
        PublicsVrdgui::Application = app;
        db = app->Databases()->Item("GEM1");
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(db->Status(), vrdeng50::dbsLoaded);
    }
    support::TempDir dir;
    std::shared_ptr<vrdeng50::clsDatabase> db;
};

}  // namespace

TEST_F(GemDbClearWait, TheWaitEndsWhenAnUpdatePassEndsTheClear) {
    const int32_t stored = app->Settings()->AutomaticUpdateInterval();
    int32_t during = -1;
    // The next pass through the loop runs an update pass, as the System Audit window's timer would.
    ui::Post([&] {
        during = app->Settings()->AutomaticUpdateInterval();
        app->StatusList(1)->Items();
    });
    GemDatabaseDeletion deletion(db);
    auto result = deletion.ClearDatabase();
    EXPECT_EQ(result.ErrorNumber, 0);
    EXPECT_EQ(result.Text, "Database 'GEM1' cleared.");
    EXPECT_EQ(during, 1);
    EXPECT_EQ(app->Settings()->AutomaticUpdateInterval(), stored);
    EXPECT_NE(db->Status(), vrdeng50::dbsClearing);
    EXPECT_LT(ui::Now(), GemDatabaseDeletion::kClearWaitMs);
}

TEST_F(GemDbClearWait, TheWaitEndsAtItsBoundAndTheClearCountsAsFailed) {
    const int32_t stored = app->Settings()->AutomaticUpdateInterval();
    const int64_t start = ui::Now();
    GemDatabaseDeletion deletion(db);
    auto result = deletion.ClearDatabase();
    EXPECT_EQ(result.Text, "Database 'GEM1' not cleared.");
    EXPECT_EQ(vrdeng50::EngineCode(result.ErrorNumber), vrdeng50::code::DatabaseBusy);
    EXPECT_GE(ui::Now() - start, GemDatabaseDeletion::kClearWaitMs);
    EXPECT_EQ(app->Settings()->AutomaticUpdateInterval(), stored);
}
