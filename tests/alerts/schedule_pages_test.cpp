// The schedule pages of the Add Real-time Event Source wizard: one pane per
// set, the hours checks, kinds into controls and back, the flush and load
// dates, and the comparison of the collect and the load schedule.
#include "AlertsTest.h"
#include "alerts/frmAddRealTimeAlertSource.h"
#include "engine/Schedule.h"
#include "rt/DateTime.h"

using namespace alertstest;
using vrdeng50::clsSchedule;
using W = frmAddRealTimeAlertSource;

namespace {

// Builds a standalone schedule and lets the callback set its kind. Without a callback it has no
// kind, which the comparison test at the end expects to rate 0, the same as never.
std::shared_ptr<clsSchedule> Make(const std::function<void(clsSchedule&)>& fn = {}) {
    auto s = std::make_shared<clsSchedule>();
    if (fn) fn(*s);
    return s;
}

// Fixture that pins the current time, so results that depend on "this year" or "today" can be
// written as literal dates.
class SchedulePagesTest : public AlertsTest {
  protected:
    // The clock has to be in place before Wizard() prepares the pages, because the date pickers
    // take their first values from the current day at that moment.
    void SetUp() override {
        AlertsTest::SetUp();
        rt::SetClock(clock);
    }
    void TearDown() override {
        // Passing null takes the fixture's clock out again, so it does not reach into the tests
        // that follow. Teardown runs in the reverse order of SetUp.
        rt::SetClock(nullptr);
        AlertsTest::TearDown();
    }
    // The wizard loaded (not shown), its schedule pages prepared.
    W& Wizard() {
        auto& w = W::instance();
        w.Show();
        // The three pages are opened directly instead of by stepping through with Next, so no
        // earlier page has to be filled in first.
        for (int page : {W::PageFlush, W::PageCollect, W::PageLoad}) {
            w.Frames[page].Visible = true;
            w.Frames[page].Enabled = true;
        }
        // Collect and load start from blank schedules, so a kind left on the shared instance by an
        // earlier test cannot show up here. The flush schedule is not replaced; the annual test
        // fills it through CopyFieldsToScheduleA.
        w.m_CollectSchedule = Make();
        w.m_LoadSchedule = Make();
        w.PrepareFlushPage();
        w.PrepareCollectPage();
        w.PrepareLoadPage();
        return w;
    }
    bool NextEnabled(W& w) { return w.Commands[W::CommandNext].Enabled(); }

    // 2027 is a common year, which the 29 February test relies on. The time of 14:30 is
    // deliberately not midnight: a default date that kept its time of day would fail the check for
    // 15 June at 00:00.
    std::shared_ptr<rt::ManualClock> clock =
        std::make_shared<rt::ManualClock>(rt::MakeDate(2027, 6, 15, 14, 30, 0));
};

}  // namespace

TEST_F(SchedulePagesTest, EachSetShowsOnePaneInThePlaceOfItsFirst) {
    auto& w = Wizard();
    // The control arrays are held by reference, so the checks read the live controls of the
    // wizard. The initial field is the index of the option that is on after loading.
    struct Set {
        ui::ControlArray<ui::OptionButton>& options;
        ui::ControlArray<ui::Frame>& panes;
        int kinds, initial;
        std::vector<std::string> captions;
    };
    // All three sets start on Daily. Its index is 0 in set A but 2 in sets B and C, because
    // Frequently and Hourly come before it there.
    Set sets[] = {
        {w.OptionsA, w.FrameA, 4, 0, {"&Daily", "&Weekly", "&Monthly", "&Annually"}},
        {w.OptionsB, w.FrameB, 5, 2, {"&Frequently", "&Hourly", "&Daily", "&Weekly", "&Monthly"}},
        {w.OptionsC,
         w.FrameC,
         7,
         2,
         {"&Frequently", "&Hourly", "&Daily", "&Weekly", "&Monthly", "&Annually", "On&ce"}},
    };
    for (auto& s : sets) {
        for (int i = 0; i < s.kinds; ++i) {
            SCOPED_TRACE(s.captions[static_cast<size_t>(i)]);
            EXPECT_EQ(s.options[i].Caption(), s.captions[static_cast<size_t>(i)]);
            EXPECT_EQ(s.options[i].Value(), i == s.initial);
            EXPECT_EQ(s.panes[i].Visible(), i == s.initial);
            // The panes lie on top of each other: same container, same left, top and width as pane
            // 0. Switching kinds is therefore only a matter of which one is visible.
            EXPECT_EQ(s.panes[i].Container().get(), s.panes[0].Container().get());
            EXPECT_EQ(s.panes[i].Left(), s.panes[0].Left());
            EXPECT_EQ(s.panes[i].Top(), s.panes[0].Top());
            EXPECT_EQ(s.panes[i].Width(), s.panes[0].Width());
        }
    }
    EXPECT_EQ(w.Frame6[0].Caption(), "Recurrence pattern");
    // The daily type and the data range sit in frames of their own: choosing one keeps the other.
    EXPECT_EQ(w.FrameC[W::FrameDailyType].Container().get(), &w.FrameC[2]);
    EXPECT_EQ(w.FrameC[W::FrameDataRange].Container().get(), &w.FrameC[2]);
    // Two options of one control array can be on together because grouping follows the containing
    // frame, not the array.
    EXPECT_TRUE(w.OptionDailyC[W::DailyWorkingDay].Value());
    EXPECT_TRUE(w.OptionDailyC[W::DailyNewData].Value());
    // Choosing the last-days range must leave the working-day choice alone and unlock the days
    // box; going back to new data locks it again.
    w.OptionDailyC[W::DailyLast].UserClick();
    EXPECT_TRUE(w.OptionDailyC[W::DailyWorkingDay].Value());
    EXPECT_TRUE(w.Combos[W::ComboDays].Enabled());
    w.OptionDailyC[W::DailyNewData].UserClick();
    EXPECT_FALSE(w.Combos[W::ComboDays].Enabled());
    // Lists and first values.
    EXPECT_EQ(w.Texts[W::TextCollectHours].Text(), "1");
    EXPECT_EQ(w.ComboMinutelyB->ListCount(), 7);
    EXPECT_EQ(w.ComboMinutelyB->List(0), "5");
    EXPECT_EQ(w.ComboMinutelyB->Text(), "30");
    // The list ends at 28, the last day that occurs in every month.
    EXPECT_EQ(w.ComboMonthDaysA->ListCount(), 28);
    EXPECT_EQ(w.ComboMonthDaysA->Text(), "1st");
    EXPECT_EQ(w.Combos[W::ComboDays].ListCount(), 31);
    EXPECT_EQ(w.Combos[W::ComboDays].Text(), "7");
    EXPECT_TRUE(w.WeekDaysB[0].Value());
    EXPECT_EQ(w.DTPickersB[0].CustomFormat(), "HH:mm");
    EXPECT_EQ(w.DTPickersC[6].CustomFormat(), "ddd, MMM dd yyyy");
}

// Next while the start hour plus the hours stays below 24, for both hours boxes.
TEST_F(SchedulePagesTest, HourlyStartAndHoursMustStayWithinTheDay) {
    auto& w = Wizard();
    struct Set {
        ui::ControlArray<ui::OptionButton>& options;
        ui::ControlArray<ui::DTPicker>& pickers;
        // Index into Texts of the hours box that belongs to this set.
        int hours;
    };
    for (Set s : {Set{w.OptionsB, w.DTPickersB, W::TextCollectHours},
                  Set{w.OptionsC, w.DTPickersC, W::TextLoadHours}}) {
        SCOPED_TRACE(s.hours);
        // Option 1 is Hourly in both sets, the one kind for which the hours box decides about
        // Next.
        s.options[1].UserClick();
        s.pickers[0].Value = rt::TimeSerial(20, 0, 0);
        struct Step {
            int hour;
            const char* hours;
            bool next;
        };
        // The limit is tested from both sides: 20 + 3 = 23 leaves Next on, 20 + 4 = 24 turns it
        // off, and likewise 19 + 4 = 23 against 19 + 5 = 24.
        for (Step step :
             {Step{20, "3", true}, Step{20, "4", false}, Step{19, "4", true}, Step{19, "5", false}}) {
            // The hour is assigned from code and the text is typed afterwards, so the result read
            // below comes from the check that runs on the text change.
            s.pickers[0].Value = rt::TimeSerial(step.hour, 0, 0);
            w.Texts[s.hours].UserSetText(step.hours);
            EXPECT_EQ(NextEnabled(w), step.next) << step.hour << " + " << step.hours;
        }
        // Now the hours stay at 4 and the user moves the start time instead: 21 + 4 = 25 is
        // refused, 2 + 4 = 6 is accepted. Both controls have to trigger the check.
        w.Texts[s.hours].UserSetText("4");
        s.pickers[0].UserSetValue(rt::TimeSerial(21, 0, 0));
        EXPECT_FALSE(NextEnabled(w));
        s.pickers[0].UserSetValue(rt::TimeSerial(2, 0, 0));
        EXPECT_TRUE(NextEnabled(w));
        // Any other kind enables Next, whatever the box holds.
        w.Texts[s.hours].UserSetText("");
        EXPECT_FALSE(NextEnabled(w));
        // Going back to Hourly before each kind proves that the empty box blocks Next again every
        // time. The indexes stop at 4 because set B has only five kinds.
        for (int other : {0, 2, 3, 4}) {
            s.options[1].UserClick();
            EXPECT_FALSE(NextEnabled(w));
            s.options[other].UserClick();
            EXPECT_TRUE(NextEnabled(w)) << other;
        }
        // Leaves a valid number behind before the loop moves on to the other set.
        w.Texts[s.hours].UserSetText("1");
    }
}

TEST_F(SchedulePagesTest, AnInvalidHoursTextGivesTheLastValidOneBack) {
    auto& w = Wizard();
    w.OptionsB[1].UserClick();
    auto& box = w.Texts[W::TextCollectHours];
    // Gives the box a known valid value for the first rejected entries to fall back to.
    box.UserSetText("5");
    struct Case {
        const char* typed;
        const char* shown;
        bool next;
    };
    // The order matters, since each accepted text becomes the fallback for the next rejected one.
    // After "5", the entry "1a" shows "5" again; " 7 " is trimmed and accepted, so 2147483648, one
    // more than a signed 32-bit integer holds, falls back to "7". An empty box is not put back,
    // but it turns Next off.
    const Case cases[] = {
        {"05", "5", true},  {"1a", "5", true},         {"-2", "5", true},
        {"1.5", "5", true}, {"0", "5", true},          {"99999999999", "5", true},
        {" 7 ", "7", true}, {"2147483648", "7", true}, {"12", "12", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        box.UserSetText(c.typed);
        EXPECT_EQ(box.Text(), c.shown) << "typed " << c.typed;
        // The caret must end up behind the last character, so at 2 for "12" and at 0 for the empty
        // box.
        EXPECT_EQ(box.SelStart(), static_cast<int32_t>(std::string(c.shown).size())) << c.typed;
        EXPECT_EQ(NextEnabled(w), c.next) << c.typed;
    }
    // The empty text counts as the last accepted one too.
    EXPECT_EQ(w.m_LastHoursText, "");
    EXPECT_EQ(Reported(), 0u);
}

// Each kind a set shows goes into the controls and comes back the same.
TEST_F(SchedulePagesTest, EachKindIntoTheControlsAndBack) {
    const rt::Date t = rt::TimeSerial(5, 45, 0);
    struct Case {
        const char* what;
        std::function<void(clsSchedule&)> set;
        bool collect;  // the collect page shows it as well
    };
    const Case cases[] = {
        {"frequently", [](clsSchedule& s) { s.SetFrequently(15); }, true},
        {"hourly", [&](clsSchedule& s) { s.SetHourly(3, t); }, true},
        {"daily", [&](clsSchedule& s) { s.SetDaily(1, t); }, true},
        {"working days", [&](clsSchedule& s) { s.SetDaily(2, t); }, true},
        {"weekly", [&](clsSchedule& s) { s.SetWeekly(4, t); }, true},
        {"monthly", [&](clsSchedule& s) { s.SetMonthly(12, t); }, true},
        {"annually", [](clsSchedule& s) { s.SetAnnually(rt::MakeDate(2027, 3, 5, 6, 30)); }, false},
        {"once", [](clsSchedule& s) { s.SetOnce(rt::MakeDate(2030, 5, 6, 7, 15)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& w = Wizard();
        auto original = Make(c.set);
        if (c.collect) {
            w.m_CollectSchedule->CopyFrom(*original);
            EXPECT_TRUE(w.CopyScheduleToFieldsB());
            // A blank schedule replaces the filled one before reading back, so equality can only
            // come from what the controls hold.
            w.m_CollectSchedule = Make();
            w.CopyFieldsToScheduleB();
            EXPECT_TRUE(w.m_CollectSchedule->IsEqual(*original));
        } else {
            w.m_CollectSchedule->CopyFrom(*original);
            // Set B has no option for annually or once, so the copy into its fields has to refuse
            // and return false.
            EXPECT_FALSE(w.CopyScheduleToFieldsB());
        }
        // Set C has an option for all the kinds in the table, so here no case is exempt from the
        // round trip.
        w.m_LoadSchedule->CopyFrom(*original);
        EXPECT_TRUE(w.CopyScheduleToFieldsC());
        w.m_LoadSchedule = Make();
        w.CopyFieldsToScheduleC();
        EXPECT_TRUE(w.m_LoadSchedule->IsEqual(*original));
        EXPECT_EQ(Reported(), 0u);
        // Unloading makes the next case start from freshly loaded controls instead of the values
        // of this one.
        w.Unload();
    }
}

TEST_F(SchedulePagesTest, AWeeklyScheduleAlwaysHasOneWeekday) {
    auto& w = Wizard();
    // The JSON route brings in a weekday that has no button; the valid indexes run from 0 to 6.
    w.m_CollectSchedule->FromJsonText(R"({"kind": "weekly", "n1": 7, "n2": 7, "t": 0.25})");
    // Another day is switched on beforehand, to show that the fallback to day 0 also clears it and
    // does not leave two days chosen.
    w.WeekDaysB[3].Value = true;
    EXPECT_TRUE(w.CopyScheduleToFieldsB());
    EXPECT_TRUE(w.OptionsB[3].Value());
    EXPECT_TRUE(w.WeekDaysB[0].Value());
    EXPECT_FALSE(w.WeekDaysB[3].Value());
    w.CopyFieldsToScheduleB();
    int32_t day = -1, interval = 0;
    rt::Date at;
    ASSERT_TRUE(w.m_CollectSchedule->IsWeekly(day, at, interval));
    EXPECT_EQ(day, 0);
}

TEST_F(SchedulePagesTest, ALoadScheduleWithoutADatabaseSlidesWithoutStoringDays) {
    auto& w = Wizard();
    w.m_LoadSchedule->Sliding(true);
    w.OptionsC[2].UserClick();
    w.OptionDailyC[W::DailyLast].UserClick();
    // With no owner database there is nowhere to keep the 12 days. The copy must still succeed,
    // set the sliding flag and not attach a database.
    w.Combos[W::ComboDays].Text = "12";
    w.CopyFieldsToScheduleC();
    EXPECT_TRUE(w.m_LoadSchedule->Sliding());
    EXPECT_EQ(w.m_LoadSchedule->OwnerDatabase(), nullptr);
    w.OptionDailyC[W::DailyNewData].UserClick();
    w.CopyFieldsToScheduleC();
    EXPECT_FALSE(w.m_LoadSchedule->Sliding());
    // Another kind leaves the range alone, and a sliding schedule is no longer sliding.
    w.m_LoadSchedule->Sliding(true);
    w.OptionsC[3].UserClick();
    w.CopyFieldsToScheduleC();
    EXPECT_FALSE(w.m_LoadSchedule->Sliding());
    EXPECT_EQ(Reported(), 0u);
}

// Set A always takes this year; 29 February of a common year is the 28th.
TEST_F(SchedulePagesTest, AnnualDatesTakeThisYearAndFebruary29thBecomesThe28th) {
    auto& w = Wizard();
    w.OptionsA[3].UserClick();
    w.CopyFieldsToScheduleA();
    rt::Date when;
    ASSERT_TRUE(w.m_FlushSchedule->IsAnnually(when));
    EXPECT_EQ(when, rt::MakeDate(2027, 6, 15)) << "untouched: the day the page was first prepared, at 00:00";

    // Only day and month of this picker count; the time comes from the picker after it. 29
    // February 2028 at 08:15 becomes 28 February 2027 at 08:15.
    w.DTPickersA[3].Value = rt::MakeDate(2028, 2, 29);
    w.DTPickersA[4].Value = rt::TimeSerial(8, 15, 0);
    w.CopyFieldsToScheduleA();
    ASSERT_TRUE(w.m_FlushSchedule->IsAnnually(when));
    EXPECT_EQ(when, rt::MakeDate(2027, 2, 28, 8, 15));

    // For the load page the date is already moved on the way into the controls, so the picker
    // shows 28 February 2027 before anything is read back. The time, 09:00, survives both steps.
    w.m_LoadSchedule->SetAnnually(rt::MakeDate(2028, 2, 29, 9, 0));
    EXPECT_TRUE(w.CopyScheduleToFieldsC());
    EXPECT_EQ(rt::DateOnly(w.DTPickersC[4].Value()), rt::MakeDate(2027, 2, 28));
    w.CopyFieldsToScheduleC();
    ASSERT_TRUE(w.m_LoadSchedule->IsAnnually(when));
    EXPECT_EQ(when, rt::MakeDate(2027, 2, 28, 9, 0));
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(SchedulePagesTest, TheComparisonOfCollectAndLoadSchedules) {
    // The instance is used without Wizard(), because comparing needs no controls; the last check
    // confirms that nothing loaded the form.
    W& w = W::instance();
    const rt::Date two = rt::TimeSerial(2, 0, 0), three = rt::TimeSerial(3, 0, 0),
                   one = rt::TimeSerial(1, 0, 0);
    struct Case {
        const char* what;
        std::shared_ptr<clsSchedule> collect, load;
        int16_t expected;
    };
    // Expected results: 0 for the same kind with the same start, even if the hourly interval
    // differs (2 against 3); 1 when the load runs less often than the collect, as weekly against
    // daily; -1 for the reverse; 2 when the kinds match but the times differ, or when there is no
    // start to compare, as with two frequently, two never or two missing.
    const Case cases[] = {
        {"working days against every day, same time", Make([&](auto& s) { s.SetDaily(1, two); }),
         Make([&](auto& s) { s.SetDaily(2, two); }), 0},
        {"daily at another time", Make([&](auto& s) { s.SetDaily(1, three); }),
         Make([&](auto& s) { s.SetDaily(2, two); }), 2},
        {"hourly, same start, other hours", Make([&](auto& s) { s.SetHourly(2, one); }),
         Make([&](auto& s) { s.SetHourly(3, one); }), 0},
        {"weekly load, daily collect", Make([&](auto& s) { s.SetDaily(1, two); }),
         Make([&](auto& s) { s.SetWeekly(2, two); }), 1},
        {"daily load, weekly collect", Make([&](auto& s) { s.SetWeekly(2, two); }),
         Make([&](auto& s) { s.SetDaily(1, two); }), -1},
        {"once load", Make([](auto& s) { s.SetFrequently(5); }),
         Make([](auto& s) { s.SetOnce(rt::MakeDate(2030, 1, 1)); }), 1},
        {"two frequently", Make([](auto& s) { s.SetFrequently(5); }),
         Make([](auto& s) { s.SetFrequently(5); }), 2},
        {"two never", Make([](auto& s) { s.SetNever(); }), Make([](auto& s) { s.SetNever(); }), 2},
        {"no kind rates as never", Make(), Make([](auto& s) { s.SetNever(); }), 2},
        {"two missing", nullptr, nullptr, 2},
        {"a missing load", Make([](auto& s) { s.SetNever(); }), nullptr, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(w.CompareSchedules(c.collect, c.load), c.expected) << c.what;
    // A missing schedule rates one below a kindless one. That is why a missing load against a
    // never collect gives 1, while no kind against never is a tie and gives 2.
    EXPECT_EQ(w.ScheduleRating(Make()), 0);
    EXPECT_EQ(w.ScheduleRating(nullptr), -1);
    // Self-test 40 on the unloaded shared instance.
    std::string message;
    EXPECT_TRUE(w.unit_testCompareSchedules(message));
    EXPECT_FALSE(w.IsLoaded());
}

// In the self-tests' mode each handler ends with the coverage raise, which its
// error path reports; the data-range handler only traces it.
TEST_F(SchedulePagesTest, TheHandlersReportTheCoverageRaiseInTheSelfTestMode) {
    StartScenario("scenario1");
    auto& w = W::instance();
    w.EnsureLoaded();
    // Loading the form already reports once, so the handlers are counted from here and not from
    // zero.
    const size_t atLoad = Reported();
    EXPECT_EQ(atLoad, 1u) << "Form_Load";
    // The handlers are called directly, not through clicks, so one call runs exactly one handler
    // and must add exactly one report.
    const std::function<void()> handlers[] = {
        [&] { w.OptionsA_Click(1); },    [&] { w.OptionsB_Click(2); },    [&] { w.OptionsC_Click(3); },
        [&] { w.DTPickersB_Change(1); }, [&] { w.DTPickersC_Change(1); }, [&] { w.Texts_Change(3); },
    };
    size_t expected = atLoad;
    for (auto& h : handlers) {
        h();
        EXPECT_EQ(Reported(), ++expected);
    }
    w.OptionDailyC_Click(W::DailyLast);
    EXPECT_EQ(Reported(), expected);
    // The handlers did their work before the raise: the days box is unlocked, and the pane chosen
    // by OptionsC_Click(3) is showing.
    EXPECT_TRUE(w.Combos[W::ComboDays].Enabled());
    EXPECT_TRUE(w.FrameC[3].Visible());
}
