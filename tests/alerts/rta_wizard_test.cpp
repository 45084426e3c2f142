// The Real Time Alert Definition Wizard: the databases it offers, the one
// tick, the flush schedule editor, the finish with its messages, what reaches
// the server, and a second showing in the same run.
#include "AlertsTest.h"
#include "alerts/frmRTAWizard.h"
#include "contracts/Audit.h"
#include "rt/DateTime.h"

using namespace alertstest;
using vrdeng50::clsDatabase;

namespace {

// scenario1 with two empty GEM databases that were never loaded, one cleared
// one, and its Real-time Database emptied (kept) or removed.
nlohmann::json Databases(bool keepRealTime, const nlohmann::json& script = nullptr) {
    nlohmann::json overlay = {
        {"databases",
         {{{"name", "Empty1"}, {"type", 1}, {"status", 1}},
          {{"name", "Cleared"}, {"type", 1}, {"status", 3}},
          {{"name", "Empty2"}, {"type", 1}, {"status", 1}},
          keepRealTime
              ? nlohmann::json{{"name", "RealTime"}, {"sources", nlohmann::json::array()}, {"status", 1}}
              : nlohmann::json{{"name", "RealTime"}, {"remove", true}}}}};
    if (!script.is_null()) overlay["script"] = script;
    return overlay;
}

class RTAWizardTest : public AlertsTest {
  protected:
    frmRTAWizard& Wizard() {
        auto& w = frmRTAWizard::instance();
        Open(w);
        return w;
    }
    std::vector<std::string> Entries(frmRTAWizard& w) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < w.Lists[0].ListCount(); ++i) out.push_back(w.Lists[0].List(i));
        return out;
    }
    // The editor closes with OK (or Cancel) when the wizard opens it.
    static void EditorCloses(bool ok, const char* editor = "frmRecurrence") {
        ui::headless().ScriptModal(editor, [ok](ui::Form& f) {
            if (ok)
                f.UserPressEnter();
            else
                f.UserPressEscape();
        });
    }
    static void Tick(frmRTAWizard& w, int32_t index) { w.Lists[0].UserCheck(index, true); }
    static void Click(frmRTAWizard& w, int index) { w.Commands[index].UserClick(); }
    int32_t TypeOf(const std::string& name) { return app->Databases()->Item(name)->DatabaseType(); }
};

}  // namespace

TEST_F(RTAWizardTest, OffersTheEmptyGemDatabasesNeverLoaded) {
    StartWith("scenario1", Databases(true));
    auto& w = Wizard();
    EXPECT_EQ(Entries(w), (std::vector<std::string>{"Empty1", "Empty2"}));
    EXPECT_TRUE(w.WizardActive());
    EXPECT_TRUE(w.Commands[frmRTAWizard::CommandNext].Enabled());
    EXPECT_EQ(w.Lists[0].Style(), 1);
    EXPECT_TRUE(core::HourglassStack().empty());
    // Re-read at the next showing: a database that got a source is gone.
    w.Unload();
    app->Databases()->Item("Empty1")->LogPlatformInstances()->Add(
        app->GetAgentByName("Test")->LogPlatformInstances()->Item(1));
    EXPECT_EQ(Entries(Wizard()), std::vector<std::string>{"Empty2"});
}

TEST_F(RTAWizardTest, WithoutAnEmptyDatabaseOnlyCancelWorks) {
    StartWith("scenario1", {});
    auto& w = Wizard();
    EXPECT_EQ(Entries(w), std::vector<std::string>{frmRTAWizard::kNoDatabases});
    EXPECT_FALSE(w.Commands[frmRTAWizard::CommandNext].Enabled());
    EXPECT_FALSE(w.Commands[frmRTAWizard::CommandFlushSchedule].Enabled());
    EXPECT_TRUE(w.Commands[frmRTAWizard::CommandCancel].Enabled());
    EXPECT_TRUE(w.WizardActive());
    Click(w, frmRTAWizard::CommandCancel);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_TRUE(w.Canceled());
    EXPECT_FALSE(w.WizardActive());
}

TEST_F(RTAWizardTest, ASecondTickUnticksTheFirst) {
    StartWith("scenario1", Databases(true));
    auto& w = Wizard();
    Tick(w, 0);
    Tick(w, 1);
    EXPECT_FALSE(w.Lists[0].Selected(0));
    EXPECT_TRUE(w.Lists[0].Selected(1));
    EXPECT_EQ(w.Lists[0].SelCount(), 1);
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(RTAWizardTest, NextAsksForADatabaseThenForTheFlushSchedule) {
    StartWith("scenario1", Databases(false));
    auto& w = Wizard();
    Click(w, frmRTAWizard::CommandNext);
    Tick(w, 1);
    Click(w, frmRTAWizard::CommandNext);
    ASSERT_EQ(Prompts(),
              (std::vector<std::string>{"First select a database.", "First define a Flush Schedule."}));
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Real Time Alert Definition Wizard");
    EXPECT_EQ(ui::headless().MsgBoxes()[1].request.title, "Real Time Alert Definition Wizard");
    EXPECT_TRUE(w.Commands[frmRTAWizard::CommandFlushSchedule].HasFocus());
    EXPECT_TRUE(w.IsLoaded());
    // An editor closed with Cancel leaves the flag as it was: unset, then set.
    EditorCloses(false);
    Click(w, frmRTAWizard::CommandFlushSchedule);
    EXPECT_FALSE(w.m_FlushScheduleSet);
    EditorCloses(true);
    Click(w, frmRTAWizard::CommandFlushSchedule);
    EXPECT_TRUE(w.m_FlushScheduleSet);
    EditorCloses(false);
    Click(w, frmRTAWizard::CommandFlushSchedule);
    EXPECT_TRUE(w.m_FlushScheduleSet);
    EXPECT_TRUE(ui::headless().Failures().empty());
    EXPECT_EQ(TypeOf("Empty2"), vrdeng50::dbtGem);
}

TEST_F(RTAWizardTest, NoToTheNotificationWritesNothingAndKeepsTheRunFlag) {
    StartWith("scenario1", Databases(false));
    auto& w = Wizard();
    Tick(w, 0);
    EditorCloses(true);
    Click(w, frmRTAWizard::CommandFlushSchedule);
    ui::headless().ScriptMsgBox(ui::vbNo, "exclusively held");
    Click(w, frmRTAWizard::CommandNext);
    ASSERT_EQ(
        Prompts(),
        std::vector<std::string>{
            "Database 'Empty1' will be exclusively held for Real Time Alert maintenance.\r\nContinue?"});
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Notification");
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.buttons & 0xFF, ui::vbYesNo | ui::vbInformation);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_FALSE(w.Canceled());
    EXPECT_TRUE(w.WizardActive());
    EXPECT_EQ(TypeOf("Empty1"), vrdeng50::dbtGem);
    EXPECT_TRUE(app->Databases()->Item("Empty1")->FlushSchedule()->kind() ==
                    vrdeng50::clsSchedule::Kind::None ||
                app->Databases()->Item("Empty1")->FlushSchedule()->IsNever());
}

// Yes: the database becomes the Real-time Database with the edited flush
// schedule, in both layouts (each with its own editor); the System Audit
// window is not loaded for it.
TEST_F(RTAWizardTest, YesMarksTheDatabaseAndSavesTheFlushSchedule) {
    struct Case {
        bool classic;
        const char* editor;
    };
    for (const Case& c : {Case{false, "frmRecurrence"}, Case{true, "frmSchedule"}}) {
        SCOPED_TRACE(c.editor);
        StartWith("scenario1", Databases(false));
        app->Settings()->ClassicMode(c.classic);
        auto& w = Wizard();
        Tick(w, 1);
        w.m_WorkingFlushSchedule->SetWeekly(3, rt::TimeSerial(22, 0, 0));
        EditorCloses(true, c.editor);
        Click(w, frmRTAWizard::CommandFlushSchedule);
        ASSERT_TRUE(w.m_FlushScheduleSet);
        ui::headless().ScriptMsgBox(ui::vbYes, "exclusively held");
        Click(w, frmRTAWizard::CommandNext);
        EXPECT_EQ(Prompts().back(), "Finish Real Time Alert wizard.");
        EXPECT_FALSE(w.IsLoaded());
        EXPECT_TRUE(w.WizardActive());
        ASSERT_NE(w.Database(), nullptr);
        EXPECT_EQ(w.Database()->Name(), "Empty2");
        EXPECT_EQ(frame::LoadedAuditWindow(), nullptr);
        EXPECT_TRUE(core::HourglassStack().empty());
        EXPECT_EQ(Reported(), 0u);
        // As the server holds it.
        app->Databases()->Refresh();
        auto db = app->Databases()->Item("Empty2");
        EXPECT_EQ(db->DatabaseType(), vrdeng50::dbtRealTime);
        auto flush = db->FlushSchedule();
        flush->Refresh();
        int32_t weekday = -1, interval = 0;
        rt::Date at;
        EXPECT_TRUE(flush->IsWeekly(weekday, at, interval));
        EXPECT_EQ(weekday, 3);
        EXPECT_EQ(rt::Hour(at), 22);
        EXPECT_EQ(TypeOf("Empty1"), vrdeng50::dbtGem);
    }
}

// A failure after the mark: reported, the database stays marked, the wizard
// stays open with an empty busy stack and can be cancelled.
TEST_F(RTAWizardTest, AFailureAfterTheMarkIsReportedAndTheWizardStaysOpen) {
    StartWith(
        "scenario1",
        Databases(
            false,
            {{"failures",
              {{{"member", "clsSchedule.Save"}, {"object", "Empty1"}, {"error", 9001}, {"times", 99}}}}}));
    auto& w = Wizard();
    Tick(w, 0);
    EditorCloses(true);
    Click(w, frmRTAWizard::CommandFlushSchedule);
    ui::headless().ScriptMsgBox(ui::vbYes, "exclusively held");
    Click(w, frmRTAWizard::CommandNext);
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_EQ(TypeOf("Empty1"), vrdeng50::dbtRealTime);
    Click(w, frmRTAWizard::CommandCancel);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_FALSE(w.WizardActive());
}

// Nothing of a first showing decides the second one.
TEST_F(RTAWizardTest, ASecondShowingStartsClean) {
    StartWith("scenario1", Databases(false));
    auto& w = Wizard();
    Tick(w, 0);
    EditorCloses(true);
    Click(w, frmRTAWizard::CommandFlushSchedule);
    ui::headless().ScriptMsgBox(ui::vbNo, "exclusively held");
    Click(w, frmRTAWizard::CommandNext);
    ASSERT_FALSE(w.IsLoaded());
    ASSERT_NE(w.Database(), nullptr);

    auto& again = Wizard();
    EXPECT_FALSE(again.m_FlushScheduleSet);
    EXPECT_EQ(again.Database(), nullptr);
    Tick(again, 0);
    Click(again, frmRTAWizard::CommandNext);
    EXPECT_EQ(Prompts().back(), "First define a Flush Schedule.");
    Click(again, frmRTAWizard::CommandCancel);
    ASSERT_TRUE(again.Canceled());

    // A Cancel of an earlier showing does not clear the flag of a finished run.
    auto& third = Wizard();
    EXPECT_FALSE(third.Canceled());
    Tick(third, 1);
    EditorCloses(true);
    Click(third, frmRTAWizard::CommandFlushSchedule);
    ui::headless().ScriptMsgBox(ui::vbYes, "exclusively held");
    Click(third, frmRTAWizard::CommandNext);
    EXPECT_FALSE(third.IsLoaded());
    EXPECT_TRUE(third.WizardActive());
    EXPECT_EQ(TypeOf("Empty2"), vrdeng50::dbtRealTime);
}
