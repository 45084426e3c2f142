// The Add Real-time Event Source wizard's pages and flow: where Next and Back
// lead, the captions, the summary, the name check, the Real-time Database
// chosen again, the failure texts, the Finish stages with a resumed commit,
// the roll-back by Cancel and by the close box, and what the server holds
// afterwards.
#include <algorithm>

#include "AlertsTest.h"
#include "alerts/frmAddRealTimeAlertSource.h"
#include "contracts/Audit.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Schedule.h"
#include "rt/DateTime.h"

using namespace alertstest;
using W = frmAddRealTimeAlertSource;

namespace {

// scenario1 with a port and a password on the lab machine's real-time type,
// two empty GEM databases never loaded and, unless kept, no Real-time Database.
nlohmann::json Store(bool keepRealTime, const nlohmann::json& script = nullptr) {
    nlohmann::json overlay = {{"ostypes",
                               {{{"name", "Microsoft Windows"},
                                 {"platformTypes",
                                  {{{"name", "RealTime Windows"},
                                    {"properties",
                                     {{{"name", "Port"}, {"value", "514"}},
                                      {{"name", "Relay Password"}, {"value", "s3cret"}}}}}}}}}},
                              {"databases",
                               {{{"name", "Empty1"}, {"type", 1}, {"status", 1}},
                                {{"name", "Empty2"}, {"type", 1}, {"status", 1}},
                                keepRealTime ? nlohmann::json{{"name", "RealTime"}}
                                             : nlohmann::json{{"name", "RealTime"}, {"remove", true}}}}};
    if (!script.is_null()) overlay["script"] = script;
    return overlay;
}

// The member fails (for the object, when one is named) that many times.
nlohmann::json Failing(const std::string& member, const std::string& object, int times = 99) {
    nlohmann::json rule = {{"member", member}, {"error", 9001}, {"times", times}};
    if (!object.empty()) rule["object"] = object;
    return {{"failures", {rule}}};
}

class RtaSourceWizardTest : public AlertsTest {
  protected:
    W& Wizard(const std::string& machine = {}) {
        auto& w = W::instance();
        if (!machine.empty()) w.MachineName(machine);
        Open(w);
        return w;
    }
    static void Next(W& w) { w.Commands[W::CommandNext].UserClick(); }
    static void Back(W& w) { w.Commands[W::CommandBack].UserClick(); }
    static void Cancel(W& w) { w.Commands[W::CommandCancel].UserClick(); }
    static int Page(W& w) {
        for (int page = 0; page <= W::PageFailure; ++page)
            if (w.Frames[page].Visible()) return page;
        return -1;
    }
    static void Pick(ui::ListView& list, const std::string& text) {
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
            if (list.ListItems(i).Text() == text) {
                list.SelectedItem = &list.ListItems(i);
                list.ListItems(i).Selected = true;
                return;
            }
        ADD_FAILURE() << text << " is not listed";
    }
    std::string Lab() { return app->TestSetting("lab.machine"); }
    int32_t TypeOf(const std::string& name) { return app->Databases()->Item(name)->DatabaseType(); }
    // The lab machine's sources of that name.
    int SourcesNamed(const std::string& name) {
        int n = 0;
        for (auto& s : app->GetAgentByName(Lab())->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == name) ++n;
        return n;
    }
    int Calls(const std::string& member) {
        auto calls = app->UnitTestCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), member));
    }
    // Welcome to page 5 on the lab machine, through pages 2 and 3 when there is no Real-time Database.
    void ToTypePage(W& w, bool realTimeDb = false, const std::string& database = "Empty1") {
        Next(w);
        if (!realTimeDb) {
            Pick(w.ListViewsDB[W::ListRealTime], database);
            Next(w);
            Next(w);
        }
        Pick(*w.ListView, Lab());
        Next(w);
        Pick(*w.ListViewType, "RealTime Windows");
        w.plTypeName->Text = "Relay";
    }
};

}  // namespace

// Where Next leads page by page, with Next's caption and Back's state.
TEST_F(RtaSourceWizardTest, NextWalksThePagesWithTheirCaptions) {
    StartWith("scenario1", Store(false));
    auto& w = Wizard();
    struct Step {
        int page;
        const char* next;
        bool back;
    };
    std::vector<Step> seen;
    auto note = [&] {
        seen.push_back({Page(w), nullptr, w.Commands[W::CommandBack].Enabled()});
        EXPECT_EQ(w.m_CurrentPage, seen.back().page);
    };
    note();
    EXPECT_EQ(w.Commands[W::CommandNext].Caption(), "&Next >");
    Next(w);  // 2: the first empty database is proposed
    note();
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
    Next(w);  // 3
    note();
    Next(w);  // 4: four relay machines
    note();
    Pick(*w.ListView, Lab());
    Next(w);  // 5
    note();
    Pick(*w.ListViewType, "RealTime Windows");
    w.plTypeName->Text = "Relay";
    Next(w);  // 6
    note();
    Next(w);  // 7
    note();
    Next(w);  // 8: nothing chosen
    note();
    EXPECT_FALSE(w.ListViewsDB[W::ListLoad].SelectedItem() &&
                 w.ListViewsDB[W::ListLoad].SelectedItem()->Selected());
    Next(w);  // 10
    note();
    EXPECT_EQ(w.Commands[W::CommandNext].Caption(), "&Finish");
    std::vector<int> pages;
    for (auto& s : seen) pages.push_back(s.page);
    EXPECT_EQ(pages, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_FALSE(seen[0].back);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_TRUE(seen[i].back) << seen[i].page;
    // Back from the completion page returns to 8 with Next's caption restored.
    Back(w);
    EXPECT_EQ(Page(w), W::PageLoadDatabase);
    EXPECT_EQ(w.Commands[W::CommandNext].Caption(), "&Next >");
    EXPECT_FALSE(w.m_Finished);
    Cancel(w);
}

// Back retraces the pages Next came through, down to the welcome page.
TEST_F(RtaSourceWizardTest, BackRetracesThePagesNextCameThrough) {
    StartWith("scenario1", Store(false));
    auto& w = Wizard();
    ToTypePage(w);
    std::vector<int> back;
    while (w.Commands[W::CommandBack].Enabled()) {
        Back(w);
        back.push_back(Page(w));
    }
    EXPECT_EQ(back, (std::vector<int>{4, 3, 2, 0}));
    Cancel(w);
}

// With a Real-time Database the welcome page leads to the machines; with a
// single relay machine page 4 is skipped and Back on page 5 returns to 0 or 3.
TEST_F(RtaSourceWizardTest, ASingleRelayMachineSkipsTheMachinePage) {
    for (bool realTime : {true, false}) {
        SCOPED_TRACE(realTime);
        StartWith("scenario1", Store(realTime));
        auto root = app->AgentsRoot();
        for (auto& m : root->Agents()->Items())
            if (m->Name() != Lab()) root->Agents()->RemoveItem(m);
        for (auto& g : root->AgentGroups()->Items())
            for (auto& m : g->Agents()->Items()) g->Agents()->RemoveItem(m);
        auto& w = Wizard();
        Next(w);
        if (!realTime) {
            Next(w);
            Next(w);
        }
        EXPECT_EQ(Page(w), W::PageType);
        EXPECT_EQ(w.ListView->SelectedItem()->Text(), Lab());
        Back(w);
        EXPECT_EQ(Page(w), realTime ? W::PageWelcome : W::PageFlush);
        Cancel(w);
        TearDown();
        SetUp();
    }
}

// No Real-time Database and no free GEM database: page 1, Finish closes and changes nothing.
TEST_F(RtaSourceWizardTest, WithoutAFreeDatabaseTheDeadEndOnlyCloses) {
    nlohmann::json overlay = Store(false);
    overlay["databases"] = {{{"name", "RealTime"}, {"remove", true}}};
    StartWith("scenario1", overlay);
    app->ClearUnitTestCalls();
    auto& w = Wizard();
    EXPECT_EQ(Page(w), W::PageNoDatabase);
    EXPECT_EQ(w.Commands[W::CommandNext].Caption(), "&Finish");
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_TRUE(w.Canceled());
    EXPECT_EQ(app->UnitTestCalls(), std::vector<std::string>{});
}

// The summary: the Real-time Database part only when this run made one, the
// load line only with a load database; eight blanks, CR LF, no end after the load line.
TEST_F(RtaSourceWizardTest, TheSummaryHasItsPartsOnlyWhenTheyApply) {
    const std::string in = "        ";
    for (bool realTime : {false, true})
        for (bool load : {false, true}) {
            SCOPED_TRACE(std::to_string(realTime) + std::to_string(load));
            StartWith("scenario1", Store(realTime));
            auto& w = Wizard();
            ToTypePage(w, realTime);
            Next(w);
            Next(w);
            w.OptionsB[3].Value = true;
            Next(w);
            if (load) {
                Pick(w.ListViewsDB[W::ListLoad], "GEM2");
                Next(w);
                w.OptionsC[4].Value = true;
                Next(w);
            } else {
                Next(w);
            }
            ASSERT_EQ(Page(w), W::PageCompletion);
            std::string expected;
            if (!realTime)
                expected += "Real-time Database:\r\n" + in + "Name: Empty1\r\n" + in +
                            "Flush schedule: " + PublicsVrdgui::ScheduleToStr(w.m_FlushSchedule) + "\r\n\r\n";
            expected += "Real-time Event Source:\r\n" + in + "Name: Relay\r\n" + in +
                        "Type: RealTime Windows\r\n" + in + "Relay machine: " + Lab() + "\r\n\r\n" +
                        "Scheduled collect and load:\r\n" + in +
                        "Collect schedule: " + PublicsVrdgui::ScheduleToStr(w.m_CollectSchedule) + "\r\n";
            if (load)
                expected += in + "GEM database: GEM2\r\n" + in +
                            "Load schedule: " + PublicsVrdgui::ScheduleToStr(w.m_LoadSchedule);
            EXPECT_EQ(w.LabelFinish->Caption(), expected);
            Cancel(w);
            TearDown();
            SetUp();
        }
}

// M1 for a name in use on the relay machine. A name differing only in case
// is not in use for the wizard: it goes to the server, which refuses it. The
// run's own name passes.
TEST_F(RtaSourceWizardTest, ANameInUseIsRefusedButTheRunsOwnNamePasses) {
    StartWith("scenario1", Store(true));
    auto& w = Wizard();
    ToTypePage(w, true);
    w.plTypeName->Text = "RealTime Windows";
    ui::headless().ScriptMsgBox(ui::vbOK, "is already in use");
    Next(w);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(
        ui::headless().MsgBoxes()[0].request.prompt,
        "The name 'RealTime Windows' for the chosen Real-time Event Source type 'RealTime Windows'\r\n is "
        "already in use and should be changed.");
    EXPECT_EQ(Page(w), W::PageType);
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
    w.plTypeName->Text = "realtime windows";
    Next(w);
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(Page(w), W::PageFailure);
    EXPECT_EQ(w.m_FailureText.rfind("Error Number: ", 0), 0u) << w.m_FailureText;
    Next(w);
    TearDown();
    SetUp();

    StartWith("scenario1", Store(true));
    auto& again = Wizard();
    ToTypePage(again, true);
    Next(again);
    EXPECT_EQ(Page(again), W::PageProperties);
    EXPECT_EQ(SourcesNamed("Relay"), 1);
    Back(again);
    app->ClearUnitTestCalls();
    Next(again);  // its own name: no message, nothing added again
    EXPECT_EQ(Page(again), W::PageProperties);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    EXPECT_EQ(Calls("clsLogPlatformInstances.Add"), 0);
    Cancel(again);
    EXPECT_EQ(SourcesNamed("Relay"), 0);
}

// Back to page 2 and another database: the first loses the mark, the second
// gets it with the flush schedule; a new name replaces the added source.
TEST_F(RtaSourceWizardTest, ChoosingAgainMovesTheMarkAndReplacesTheSource) {
    StartWith("scenario1", Store(false));
    auto& w = Wizard();
    ToTypePage(w);
    Next(w);
    EXPECT_EQ(TypeOf("Empty1"), vrdeng50::dbtRealTime);
    EXPECT_EQ(SourcesNamed("Relay"), 1);
    Back(w);                     // 5
    Back(w);                     // 4
    Back(w);                     // 3
    w.OptionsA[1].Value = true;  // weekly
    Back(w);                     // 2
    Pick(w.ListViewsDB[W::ListRealTime], "Empty2");
    Next(w);
    Next(w);
    Next(w);
    w.plTypeName->Text = "Relay2";
    Next(w);
    EXPECT_EQ(Page(w), W::PageProperties);
    EXPECT_EQ(TypeOf("Empty1"), vrdeng50::dbtGem);
    EXPECT_EQ(TypeOf("Empty2"), vrdeng50::dbtRealTime);
    int32_t weekday = -1, interval = 0;
    rt::Date time{};
    EXPECT_TRUE(app->Databases()->Item("Empty2")->FlushSchedule()->IsWeekly(weekday, time, interval));
    EXPECT_EQ(SourcesNamed("Relay"), 0);
    EXPECT_EQ(SourcesNamed("Relay2"), 1);
    EXPECT_EQ(w.RTADatabase()->Name(), "Empty2");
    Cancel(w);
    EXPECT_EQ(TypeOf("Empty2"), vrdeng50::dbtGem);
    EXPECT_EQ(SourcesNamed("Relay2"), 0);
}

// Back to page 5 or 4 with another type, name or machine: the added source
// is removed and the new one added; nothing changed adds nothing.
TEST_F(RtaSourceWizardTest, AChangedTypeNameOrMachineReplacesTheSource) {
    struct Case {
        const char* label;
        int backs;  // to page 5 (1) or 4 (2)
        std::function<void(RtaSourceWizardTest&, W&)> change;
        const char* machine;
        const char* name;
        int adds;
    };
    const Case cases[] = {
        {"nothing", 1, [](RtaSourceWizardTest&, W&) {}, "", "Relay", 0},
        {"name", 1, [](RtaSourceWizardTest&, W& w) { w.plTypeName->Text = "Relay2"; }, "", "Relay2", 1},
        {"type", 1,
         [](RtaSourceWizardTest& t, W& w) {
             t.Pick(*w.ListViewType, "RealTime Windows Two");
             w.plTypeName->Text = "Relay";
         },
         "", "Relay", 1},
        {"machine", 2,
         [](RtaSourceWizardTest& t, W& w) {
             t.Pick(*w.ListView, "QORSERVER");
             Next(w);
             t.Pick(*w.ListViewType, "RealTime Windows");
             w.plTypeName->Text = "Relay";
         },
         "QORSERVER", "Relay", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        nlohmann::json overlay = Store(true);
        overlay["ostypes"][0]["platformTypes"].push_back(
            {{"name", "RealTime Windows Two"},
             {"kind", 1},
             {"realTimeAlertCapable", true},
             {"properties", {{{"name", "Port"}, {"value", "515"}}}}});
        StartWith("scenario1", overlay);
        auto& w = Wizard();
        ToTypePage(w, true);
        Next(w);
        ASSERT_EQ(Page(w), W::PageProperties);
        for (int i = 0; i < c.backs; ++i) Back(w);
        app->ClearUnitTestCalls();
        c.change(*this, w);
        Next(w);
        EXPECT_EQ(Page(w), W::PageProperties);
        EXPECT_EQ(Calls("clsLogPlatformInstances.Add"), c.adds);
        EXPECT_EQ(Calls("clsLogPlatformInstances.Remove"), c.adds);
        const std::string machine = *c.machine ? c.machine : Lab();
        int found = 0;
        for (auto& s : app->GetAgentByName(machine)->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == c.name) ++found;
        EXPECT_EQ(found, 1);
        if (*c.machine) EXPECT_EQ(SourcesNamed("Relay"), 0);
        Cancel(w);
        TearDown();
        SetUp();
    }
}

// A flush schedule the server refuses: the database is marked already, so a
// Cancel undoes the mark; the next Next of page 5 saves the schedule again.
TEST_F(RtaSourceWizardTest, AFailedFlushSaveKeepsTheMarkForTheRollBackAndIsTriedAgain) {
    for (bool retry : {true, false}) {
        SCOPED_TRACE(retry);
        StartWith("scenario1", Store(false, Failing("clsSchedule.Save", "Empty1", 1)));
        auto& w = Wizard();
        ToTypePage(w);
        const size_t reported = Reported();
        Next(w);
        EXPECT_EQ(Page(w), W::PageType);
        EXPECT_EQ(Reported(), reported + 1);
        EXPECT_EQ(TypeOf("Empty1"), vrdeng50::dbtRealTime);
        EXPECT_TRUE(w.m_RTDBMarked);
        if (retry) {
            app->ClearUnitTestCalls();
            Next(w);
            EXPECT_EQ(Page(w), W::PageProperties);
            EXPECT_EQ(Calls("clsSchedule.Save"), 1);
            EXPECT_EQ(Calls("clsDatabase.SetRealTimeDatabase"), 0);
        }
        Cancel(w);
        EXPECT_EQ(TypeOf("Empty1"), vrdeng50::dbtGem);
        TearDown();
        SetUp();
    }
}

// The failure page's texts: no free database any more, no relay machine, no
// properties, a failed addition; Back disabled, Finish closes.
TEST_F(RtaSourceWizardTest, EachFailureEndsOnTheFailurePageWithItsText) {
    struct Case {
        const char* label;
        nlohmann::json overlay;
        std::function<void(W&)> walk;
        std::string text;  // a prefix of the failure text
    };
    const Case cases[] = {
        {"database taken", Store(false),
         [this](W& w) {
             auto source = app->GetAgentByName(Lab())->LogPlatformInstances()->Item(1);
             app->Databases()->Item("Empty1")->LogPlatformInstances()->Add(source);
             app->Databases()->Item("Empty2")->LogPlatformInstances()->Add(source);
             Next(w);
         },
         "No empty GEM Databases available.\r\n\r\nFirst clear a GEM Database and remove all Event Sources "
         "or "
         "define a new GEM Database.\r\nThen restart the Add Real-time Event Source Wizard."},
        {"no machine", Store(true),
         [this](W& w) {
             auto root = app->AgentsRoot();
             for (auto& m : root->Agents()->Items()) root->Agents()->RemoveItem(m);
             for (auto& g : root->AgentGroups()->Items())
                 for (auto& m : g->Agents()->Items()) g->Agents()->RemoveItem(m);
             Next(w);
         },
         "Cannot not find any Machines. Please restart the Vorlane Management Console.\r\nContact your "
         "Vorlane "
         "support provider if the problem persists."},
        {"no properties", nlohmann::json{{"databases", {{{"name", "Empty1"}, {"type", 1}, {"status", 1}}}}},
         [this](W& w) {
             ToTypePage(w, true);
             Next(w);
         },
         "Cannot find any Platform Properties. Please contact your Vorlane support provider."},
        {"addition refused", Store(true, Failing("clsLogPlatformInstances.Add", "Relay")),
         [this](W& w) {
             ToTypePage(w, true);
             Next(w);
         },
         "Error Number: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartWith("scenario1", c.overlay);
        auto& w = Wizard();
        c.walk(w);
        EXPECT_EQ(Page(w), W::PageFailure);
        EXPECT_EQ(w.LabelsFailure->Caption().substr(0, c.text.size()), c.text);
        EXPECT_EQ(w.Commands[W::CommandNext].Caption(), "&Finish");
        EXPECT_FALSE(w.Commands[W::CommandBack].Enabled());
        EXPECT_TRUE(core::HourglassStack().empty());
        Next(w);
        EXPECT_FALSE(w.IsLoaded());
        EXPECT_EQ(SourcesNamed("Relay"), 0);
        TearDown();
        SetUp();
    }
}

// Finish without a load database: stored, active, not attached; stage 1 to 3.
TEST_F(RtaSourceWizardTest, FinishWithoutALoadDatabaseActivatesTheSourceOnly) {
    StartWith("scenario1", Store(true));
    auto& w = Wizard();
    ToTypePage(w, true);
    Next(w);
    Next(w);
    w.OptionsB[3].Value = true;
    Next(w);
    Next(w);
    EXPECT_EQ(w.m_CommitStage, W::StageAdded);
    app->ClearUnitTestCalls();
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(w.m_CommitStage, W::StageDone);
    EXPECT_FALSE(w.Canceled());
    EXPECT_EQ(Calls("clsDatabaseLogPlatformInstances.Add"), 0);
    auto source = app->GetAgentByName(Lab())->LogPlatformInstances()->Items();
    auto it = std::find_if(source.begin(), source.end(),
                           [](auto& s) { return s->ActivePlatformName() == "Relay"; });
    ASSERT_NE(it, source.end());
    EXPECT_TRUE((*it)->Active());
    EXPECT_EQ((*it)->DatabaseCount(), 0);
}

// A load database whose schedule was Never gets the page's schedule as a new
// one; a failed save resumes at the save, attaching the source once.
TEST_F(RtaSourceWizardTest, AFailedFinishResumesWhereItStopped) {
    StartWith("scenario1", Store(true, Failing("clsSchedule.Save", "GEM2", 1)));
    auto& w = Wizard();
    ToTypePage(w, true);
    Next(w);
    Next(w);
    w.OptionsB[3].Value = true;  // weekly Sunday
    Next(w);
    Pick(w.ListViewsDB[W::ListLoad], "GEM2");
    Next(w);
    w.OptionsC[4].Value = true;  // monthly
    Next(w);
    ASSERT_EQ(Page(w), W::PageCompletion);
    app->ClearUnitTestCalls();
    const size_t reported = Reported();
    Next(w);
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_EQ(Page(w), W::PageCompletion);
    EXPECT_EQ(w.m_CommitStage, W::StageAttached);
    EXPECT_EQ(Reported(), reported + 1);
    EXPECT_TRUE(core::HourglassStack().empty());
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(Calls("clsDatabaseLogPlatformInstances.Add"), 1);
    int32_t day = 0;
    rt::Date time{};
    EXPECT_TRUE(app->Databases()->Item("GEM2")->LoadSchedule()->IsMonthly(day, time));
    EXPECT_EQ(app->Databases()->Item("GEM2")->LogPlatformInstances()->Count(), 2);
}

// A load page refused (M3) or cancelled changes nothing of the database: its
// schedule and its sliding days are written at Finish only.
TEST_F(RtaSourceWizardTest, TheLoadPageWorksOnACopy) {
    StartWith("scenario1", Store(true));
    auto& w = Wizard();
    ToTypePage(w, true);
    Next(w);
    Next(w);
    w.OptionsB[2].Value = true;  // daily, at the picker's time
    w.DTPickersB[1].Value = rt::TimeSerial(12, 0, 0);
    Next(w);
    Pick(w.ListViewsDB[W::ListLoad], "GEM1");
    Next(w);
    w.OptionsC[2].Value = true;
    w.OptionDailyC[W::DailyEveryDay].Value = true;
    w.DTPickersC[1].Value = rt::TimeSerial(12, 0, 0);
    w.OptionDailyC[W::DailyLast].Value = true;
    w.Combos[W::ComboDays].Text = "3";
    ui::headless().ScriptMsgBox(ui::vbOK, "exactly the same time");
    app->ClearUnitTestCalls();
    Next(w);
    EXPECT_EQ(Page(w), W::PageLoad);
    EXPECT_EQ(app->Databases()->Item("GEM1")->SlidingDays(), "8");
    Cancel(w);
    EXPECT_EQ(app->Databases()->Item("GEM1")->SlidingDays(), "8");
    EXPECT_EQ(Calls("clsDatabase.SlidingDays"), 0);
    EXPECT_EQ(Calls("clsSchedule.Save"), 0);
}

// Whatever closes the wizard before Finish undoes the run: Cancel and the
// close box alike; from an attached source on, the mark and the source stay.
TEST_F(RtaSourceWizardTest, CancelAndTheCloseBoxRollBackByStage) {
    struct Case {
        const char* label;
        bool closeBox;
        bool attach;  // a failed Finish after the attach first
    };
    const Case cases[] = {
        {"Cancel", false, false}, {"close box", true, false}, {"Cancel after attach", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartWith("scenario1",
                  Store(false, c.attach ? Failing("clsSchedule.Save", "GEM2") : nlohmann::json()));
        auto& w = Wizard(Lab());
        ToTypePage(w);
        Next(w);
        if (c.attach) {
            Next(w);
            Next(w);
            Pick(w.ListViewsDB[W::ListLoad], "GEM2");
            Next(w);
            w.OptionsC[4].Value = true;
            Next(w);
            Next(w);  // Finish fails at the load schedule's save
            EXPECT_EQ(w.m_CommitStage, W::StageAttached);
        }
        if (c.closeBox)
            EXPECT_TRUE(w.UserClose());
        else
            Cancel(w);
        EXPECT_FALSE(w.IsLoaded());
        EXPECT_EQ(TypeOf("Empty1"), c.attach ? vrdeng50::dbtRealTime : vrdeng50::dbtGem);
        EXPECT_EQ(SourcesNamed("Relay"), c.attach ? 1 : 0);
        EXPECT_TRUE(w.m_MachineName.empty());
        TearDown();
        SetUp();
    }
}

// A removal the server refuses is reported; the wizard still closes.
TEST_F(RtaSourceWizardTest, AFailedRemovalIsReportedAndTheWizardCloses) {
    StartWith("scenario1", Store(true, Failing("clsLogPlatformInstances.Remove", "")));
    auto& w = Wizard();
    ToTypePage(w, true);
    Next(w);
    const size_t reported = Reported();
    Cancel(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(Reported(), reported + 1);
    EXPECT_TRUE(core::HourglassStack().empty());
}

// The contract: registered, the machine preselected, cleared at unload.
TEST_F(RtaSourceWizardTest, TheContractPreselectsTheMachineUntilUnload) {
    StartWith("scenario1", Store(true));
    auto wizard = frame::MakeWindowAs<frame::IAddRealTimeAlertSource>(frame::wnd::AddRealTimeAlertSource);
    ASSERT_TRUE(wizard);
    wizard->MachineName("test");  // another case than the machine's own
    auto& w = static_cast<W&>(wizard->Window());
    Open(w);
    Next(w);
    EXPECT_EQ(w.ListView->SelectedItem()->Text(), "Test");
    EXPECT_EQ(w.m_MachineName, "test");
    Cancel(w);
    EXPECT_TRUE(w.m_MachineName.empty());
    EXPECT_TRUE(wizard->Canceled());
    EXPECT_EQ(wizard->RTADatabase(), nullptr);
}

// The wizard's own walk to a refused addition, on its scenario: it ends on
// the failure page, and its Finish closes the wizard and undoes the mark.
TEST_F(RtaSourceWizardTest, TheSelfTestAddAndFailRunsThroughOnItsScenario) {
    StartScenario("addrtacolfail");
    auto w = ui::New<W>();
    w->Load();
    std::string message, failure;
    bool result = false;
    try {
        result = w->testAddAndFail(message);
    } catch (...) {
        rt::CaptureCurrentException();
        failure = rt::Err().Description;
        rt::Err().Clear();
    }
    EXPECT_TRUE(result) << failure;
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_EQ(TypeOf("GEM3"), vrdeng50::dbtGem);
    EXPECT_TRUE(core::HourglassStack().empty());
}
