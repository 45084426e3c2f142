// The Set Schedules dialog: the collect schedule given to the database's event
// sources with the question for shared ones, the classic editor, the role
// check, and the two repairs (a failed load save, the sliding days on Cancel).
#include "DatabasesTest.h"
#include "core/frmYesNoYesToAllNoToAll.h"
#include "databases/frmSetSchedules.h"
#include "schedules/frmRecurrence.h"
#include "schedules/frmSchedule.h"

namespace databasetest {
namespace {

using Key = frmYesNoYesToAllNoToAll;

// The dialogs opened from here are modal, so a test can't act on them after the click. Each helper
// queues a script first, and the script runs when a form of that class is shown; the order is
// therefore always script, then click.
class SetSchedules : public DatabasesTest {
  protected:
    frmSetSchedules& dlg() { return frmSetSchedules::instance(); }
    void OpenOn(const std::string& database) {
        dlg().SetDatabase(Db(database));
        Open(dlg());
    }
    // The next recurrence editor: Never, OK.
    static void RecurrenceNever() {
        ui::headless().ScriptModal("frmRecurrence", [](ui::Form& f) {
            auto& r = static_cast<frmRecurrence&>(f);
            r.Options[frmRecurrence::KindNever].Value = true;
            r.Commands_Click(frmRecurrence::CmdOK);
        });
    }
    // The next editor of that class, left with its Cancel button.
    static void Cancel(const std::string& editor) {
        // The name is captured by value because the script runs after this method has returned. It
        // also picks the cast, so it must be one of the two editor classes.
        ui::headless().ScriptModal(editor, [editor](ui::Form& f) {
            if (editor == "frmSchedule")
                static_cast<frmSchedule&>(f).Commands_Click(frmSchedule::CmdCancel);
            else
                static_cast<frmRecurrence&>(f).Commands_Click(frmRecurrence::CmdCancel);
        });
    }
    // Answers the questions in turn; the names asked about are noted.
    void Answer(std::vector<int16_t> keys) {
        // One script is queued for each key, so the answers are used up in the order given.
        for (int16_t k : keys)
            ui::headless().ScriptModal("frmYesNoYesToAllNoToAll", [this, k](ui::Form& f) {
                auto& q = static_cast<frmYesNoYesToAllNoToAll&>(f);
                // The caption is read before the answer, since the click ends the question.
                asked.push_back(q.Label1->Caption());
                q.Commands_Click(k);
            });
    }
    vrdeng50::Ptr<vrdeng50::clsLogPlatformInstance> Source(const std::string& machine,
                                                           const std::string& platform) {
        for (auto& s : app->GetAgentByName(machine)->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == platform) return s;
        // Null when the machine has no such platform; a caller that uses the result directly must
        // name an existing one.
        return nullptr;
    }
    // Whether each of the sources of GEM1 holds the Never schedule now, as stored.
    std::vector<bool> NeverNow() {
        std::vector<bool> out;
        for (auto& s : Db("GEM1")->LogPlatformInstances()->Items()) {
            auto c = s->CollectSchedule();
            // Reads the stored schedule again, so a change that was made in memory but not saved
            // doesn't count.
            c->Refresh();
            out.push_back(c->IsNever());
        }
        return out;
    }
    // GEM1 with three sources shared with GEM2 and one of its own, each collecting daily.
    void StartShared() {
        // The order of the sources matters, because the expected results are listed in it: three
        // shared ones first, then "Test/Oracle 2", which belongs to GEM1 alone.
        StartWith(
            "scenario1",
            {{"machines",
              {{"groups",
                {{{"name", "Test"},
                  {"agents",
                   {{{"name", "Test"},
                     {"sources",
                      {{{"platform", "Oracle 2"},
                        {"type", "Oracle"},
                        {"collect", {{"kind", "daily"}, {"type", 1}, {"time", "01:00"}}}}}}}}}}}}}},
             {"databases",
              {{{"name", "GEM1"},
                {"sources",
                 {"${lab.machine}/Microsoft Windows", "Test/Oracle", "QORSERVER/Microsoft Windows",
                  "Test/Oracle 2"}}},
               {{"name", "GEM2"},
                {"sources",
                 {"${lab.machine}/Microsoft Windows", "Test/Oracle", "QORSERVER/Microsoft Windows"}}}}}});
        // Gives the sources a saved daily schedule, so a Never found later can only come from the
        // dialog.
        for (auto& s : Db("GEM1")->LogPlatformInstances()->Items()) {
            s->CollectSchedule()->SetDaily(1, rt::Date{0.25});
            s->SaveCollectSchedule();
        }
    }
    std::vector<std::string> asked;
};

TEST_F(SetSchedules, TheCollectScheduleGoesToTheSourcesTheAnswersGive) {
    struct Case {
        const char* name;
        std::vector<int16_t> answers;
        bool inactiveServerSource;
        std::vector<bool> never;  // per source of GEM1, in order
    };
    // With No and then Yes to All, the first source keeps its schedule, the second and third take
    // Never without another question, and the fourth takes it unasked as its own. No to All leaves
    // the first three as they were, and the fourth still changes. In the last case the inactive
    // third source is asked about and answered with Yes, yet keeps its schedule.
    const Case cases[] = {
        {"No, Yes to All", {Key::KeyNo, Key::KeyYesToAll}, false, {false, true, true, true}},
        {"No, No to All", {Key::KeyNo, Key::KeyNoToAll}, false, {false, false, false, true}},
        {"Yes, then an inactive source",
         {Key::KeyYes, Key::KeyYes, Key::KeyYes},
         true,
         {true, true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the forms and scripts of the round before, so neither an open dialog nor an
        // unused answer carries over.
        ui::ResetAll();
        asked.clear();
        StartShared();
        if (c.inactiveServerSource) Source("QORSERVER", "Microsoft Windows")->Active(false);
        OpenOn("GEM1");
        RecurrenceNever();
        dlg().Commands_Click(frmSetSchedules::CommandCollect);
        // The editor only marks the change; the sources are written at OK, and that is when the
        // questions come. The answers can therefore be queued after this point.
        EXPECT_TRUE(dlg().m_CollectScheduleChanged);
        Answer(c.answers);
        dlg().Commands_Click(frmSetSchedules::CommandOK);
        EXPECT_FALSE(dlg().IsLoaded());
        EXPECT_FALSE(dlg().Cancelled());
        EXPECT_EQ(NeverNow(), c.never);
        // The one-database source is never asked about; the last question is the last answer.
        EXPECT_EQ(asked.size(), c.answers.size());
        if (!asked.empty()) {
            EXPECT_NE(asked[0].find("Event Source '"), std::string::npos);
            EXPECT_NE(asked[0].find("is also connected to another GEM Database"), std::string::npos);
        }
        // Together with the count above this shows that every scripted answer was used and none
        // was missing.
        EXPECT_EQ(ui::headless().PendingScripts(), 0u);
    }
}

TEST_F(SetSchedules, OkWithoutEditingSavesNothingAndCancelReportsCancelled) {
    StartShared();
    OpenOn("GEM1");
    dlg().Commands_Click(frmSetSchedules::CommandOK);
    EXPECT_FALSE(dlg().Cancelled());
    // Without the changed flag, OK must neither write to the sources nor ask about the shared
    // ones.
    EXPECT_EQ(NeverNow(), (std::vector<bool>{false, false, false, false}));

    OpenOn("GEM1");
    RecurrenceNever();
    dlg().Commands_Click(frmSetSchedules::CommandCollect);
    dlg().Commands_Click(frmSetSchedules::CommandCancel);
    EXPECT_TRUE(dlg().Cancelled());
    // The edit lived in the dialog only, so the stored schedules are still daily.
    EXPECT_EQ(NeverNow(), (std::vector<bool>{false, false, false, false}));

    // A cancelled editor leaves the flag as it was; the close box is no Cancel.
    OpenOn("GEM1");
    Cancel("frmRecurrence");
    dlg().Commands_Click(frmSetSchedules::CommandCollect);
    EXPECT_FALSE(dlg().m_CollectScheduleChanged);
    // Unlike the Cancel button, the close box leaves Cancelled false, so a caller can't use that
    // value to tell it from OK.
    dlg().UserClose();
    EXPECT_FALSE(dlg().Cancelled());
}

TEST_F(SetSchedules, TheClassicInterfaceEditsTheCollectScheduleInTheOlderDialog) {
    StartScenario("scenario1");
    // Set before the dialog opens. It changes the editor for the collect schedule only; the load
    // schedule still opens frmRecurrence.
    app->Settings()->ClassicMode(true);
    OpenOn("GEM1");
    Cancel("frmSchedule");
    dlg().Commands_Click(frmSetSchedules::CommandCollect);
    Cancel("frmRecurrence");
    dlg().Commands_Click(frmSetSchedules::CommandLoad);
    EXPECT_TRUE(ui::headless().Failures().empty());
    // A script left over would mean that the other editor had been opened.
    EXPECT_EQ(ui::headless().PendingScripts(), 0u);
}

TEST_F(SetSchedules, CollectNeedsTheSystemRoleLoadDoesNot) {
    // This second application object serves only to read the test user's name and password, which
    // are needed before the scenario starts.
    auto probe = vrdeng50::clsApplication::Create();
    probe->UnitTestMode(true);
    StartScenario("nosysrole", probe->TestSetting("test.user"), probe->TestSetting("test.password"));
    OpenOn("GEM1");
    EXPECT_FALSE(dlg().Commands[frmSetSchedules::CommandCollect].Enabled());
    EXPECT_TRUE(dlg().Commands[frmSetSchedules::CommandLoad].Enabled());
    // A second activation does not check again.
    dlg().Commands[frmSetSchedules::CommandCollect].Enabled = true;
    dlg().Form_Activate();
    EXPECT_TRUE(dlg().Commands[frmSetSchedules::CommandCollect].Enabled());
}

TEST_F(SetSchedules, AFailedLoadSaveLeavesTheDatabasesScheduleAsStoredAndTheCopyForAnotherOk) {
    StartScenario("saveschedulefail");
    // Fetched before the dialog opens. The dialog must edit a copy, so this object may not turn to
    // Never when the save fails.
    auto stored = Db("GEM1")->LoadSchedule();
    ASSERT_FALSE(stored->IsNever());
    OpenOn("GEM1");
    RecurrenceNever();
    dlg().Commands_Click(frmSetSchedules::CommandLoad);
    ASSERT_TRUE(dlg().m_LoadScheduleChanged);
    const size_t before = Reported();
    dlg().Commands_Click(frmSetSchedules::CommandOK);
    EXPECT_GT(Reported(), before);
    EXPECT_TRUE(dlg().IsLoaded());
    EXPECT_TRUE(dlg().Visible());
    EXPECT_FALSE(stored->IsNever());
    // The flag and the edited copy both survive, so pressing OK again would try the same save
    // without a new edit.
    EXPECT_TRUE(dlg().m_LoadScheduleChanged);
    EXPECT_TRUE(dlg().m_LoadSchedule->IsNever());
    EXPECT_TRUE(core::HourglassStack().empty());
}

TEST_F(SetSchedules, SlidingDaysWrittenByTheEditorGoBackUnlessOk) {
    // The editor writes the number of days to the database at its own OK, before the schedules
    // dialog is left. The dialog therefore has to put the old value back itself.
    auto editSliding = [] {
        ui::headless().ScriptModal("frmRecurrence", [](ui::Form& f) {
            auto& r = static_cast<frmRecurrence&>(f);
            r.OptionData[1].Value = true;
            r.OptionData_Click(1);
            r.Combos[0].Text = "3";
            r.Commands_Click(frmRecurrence::CmdOK);
        });
    };
    struct Case {
        const char* leave;
        const char* days;
    };
    // The days go from 8 to 3 in the editor each time. Cancel and the close box must bring back 8,
    // and only OK keeps 3.
    for (const Case& c : {Case{"Cancel", "8"}, Case{"close box", "8"}, Case{"OK", "3"}}) {
        SCOPED_TRACE(c.leave);
        ui::ResetAll();
        StartScenario("setschedules");
        ASSERT_EQ(Db("GEM1")->SlidingDays(), "8");
        OpenOn("GEM1");
        editSliding();
        dlg().Commands_Click(frmSetSchedules::CommandLoad);
        // Makes sure the early write took place; without it the check for 8 below would prove
        // nothing.
        ASSERT_EQ(Db("GEM1")->SlidingDays(), "3");
        if (std::string(c.leave) == "Cancel")
            dlg().Commands_Click(frmSetSchedules::CommandCancel);
        else if (std::string(c.leave) == "OK")
            dlg().Commands_Click(frmSetSchedules::CommandOK);
        else
            dlg().UserClose();
        EXPECT_FALSE(dlg().IsLoaded());
        EXPECT_EQ(Db("GEM1")->SlidingDays(), c.days);
        // The sliding setting must follow the days: on after OK, and off after the other two ways
        // out.
        EXPECT_EQ(Db("GEM1")->LoadSchedule()->Sliding(), std::string(c.leave) == "OK");
    }
}

}  // namespace
}  // namespace databasetest
