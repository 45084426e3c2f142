// The older schedule dialog: the kinds by purpose, the minute lists by the
// threshold setting, the taller load daily frame, the sliding box, a schedule
// into the fields and back, and that only OK writes the caller's schedule.
#include <vector>

#include "ScheduleTest.h"
#include "schedules/frmSchedule.h"

namespace scheduletest {
namespace {

using vrdeng50::sptCollect;
using vrdeng50::sptExport;
using vrdeng50::sptFlush;
using vrdeng50::sptLoad;
using vrdeng50::sptNone;

// Fixture for the older dialog. Unlike the recurrence editor's fixture it starts the application
// for every test, since the dialog's lists depend on the application's settings. Edit opens the
// shared form, Pick acts on its lists by text, and Entries and ShownFrames read the result.
class ScheduleDialogTest : public ScheduleTest {
  protected:
    void SetUp() override {
        // The base fixture has to be set up before Start can use it.
        ScheduleTest::SetUp();
        Start();
    }
    frmSchedule& Edit(std::shared_ptr<clsSchedule> s, int32_t purpose) {
        auto& d = frmSchedule::instance();
        d.SetSchedule(std::move(s));
        if (purpose != sptNone) d.SetOption(purpose);
        Open(d);
        return d;
    }
    static std::vector<std::string> Entries(ui::ComboBox& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
        return out;
    }
    // The frame numbers don't follow the order of the kinds: once is 0, monthly 1, frequently 2,
    // hourly 3, daily for load 4, weekly 5, annually 6, and daily for the other purposes 8. Number
    // 7 is left out, so its visibility has no part in these checks.
    static std::vector<int> ShownFrames(frmSchedule& d) {
        std::vector<int> out;
        for (int f : {0, 1, 2, 3, 4, 5, 6, 8})
            if (d.Frames[f].Visible()) out.push_back(f);
        return out;
    }
    // Selects by text because positions change with the purpose: "Daily" is third in the list for
    // collect but first in the list for flush.
    void Pick(ui::ComboBox& list, const std::string& text) { list.UserSelect(list.FindExact(text)); }
};

TEST_F(ScheduleDialogTest, EachPurposeListsItsKinds) {
    const std::vector<std::string> all = {"Frequently", "Hourly",   "Daily", "Weekly",
                                          "Monthly",    "Annually", "Once",  "Never"};
    struct Case {
        int32_t purpose;
        std::vector<std::string> kinds;
        const char* caption;
        int32_t help;
    };
    const std::vector<Case> cases = {
        {sptCollect, all, "Collect Schedule", 33060},
        {sptLoad, all, "Load Schedule", 33070},
        {sptExport, {"Weekly", "Monthly", "Annually", "Never"}, "Export Schedule", 0},
        {sptFlush, {"Daily", "Weekly", "Monthly", "Annually", "Once", "Never"}, "Flush Schedule", 35100},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        // Opens the form without Edit, since a caption has to be set between SetOption and the
        // opening.
        auto& d = frmSchedule::instance();
        d.SetSchedule(Make([](clsSchedule& s) { s.SetNever(); }));
        d.SetOption(c.purpose);
        // Every case gets the export caption. Export must keep it, while collect, load and flush
        // must replace it with their own.
        d.Caption = "Export Schedule";
        Open(d);
        EXPECT_EQ(Entries(d.Combos[frmSchedule::ListKind]), c.kinds) << c.purpose;
        EXPECT_EQ(d.Combos[frmSchedule::ListKind].Text(), "Never") << c.purpose;
        EXPECT_TRUE(ShownFrames(d).empty()) << c.purpose;
        EXPECT_EQ(d.Caption(), c.caption) << c.purpose;
        EXPECT_EQ(d.HelpContextID(), c.help) << c.purpose;
    }
}

// The entries are the divisors of 60 below 60, so that runs fall on the same minutes each hour.
// With the setting on the list begins at 1 and shows 10; with it off it begins at 5 and shows 30.
// The hours are the divisors of 24 below 24 and don't depend on the setting.
TEST_F(ScheduleDialogTest, TheThresholdSettingChoosesTheMinutes) {
    struct Case {
        bool threshold;
        std::vector<std::string> minutes;
        const char* shown;
        const char* label;
    };
    const Case cases[] = {
        {true, {"1", "2", "3", "4", "5", "6", "10", "12", "15", "20", "30"}, "10", "minute(s)"},
        {false, {"5", "6", "10", "12", "15", "20", "30"}, "30", "minutes"},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        // Must come before the dialog opens, because the minute list is built from the setting by
        // then.
        app->Settings()->ThresholdLoadScheduleFrequency(c.threshold);
        auto& d = Edit(Make([](clsSchedule& s) { s.SetNever(); }), sptCollect);
        EXPECT_EQ(Entries(d.Combos[frmSchedule::ListMinutes]), c.minutes);
        EXPECT_EQ(d.Combos[frmSchedule::ListMinutes].Text(), c.shown);
        EXPECT_EQ(d.Labels[frmSchedule::LabelMinutes].Caption(), c.label);
        EXPECT_EQ(Entries(d.Combos[frmSchedule::ListHours]),
                  (std::vector<std::string>{"1", "2", "3", "4", "6", "8", "12"}));
        EXPECT_EQ(d.Combos[frmSchedule::ListHours].Text(), "12");
    }
}

// Opens each schedule and presses OK with no field touched, checking on the way which kind the
// list shows and which frame belongs to it.
TEST_F(ScheduleDialogTest, AScheduleGoesIntoTheFieldsAndBackOnOK) {
    const rt::Date when = rt::MakeDate(2019, 7, 14, 9, 30);
    struct Case {
        const char* name;
        int32_t purpose;
        std::function<void(clsSchedule&)> in;
        const char* kind;
        std::vector<int> frames;
        std::function<void(clsSchedule&)> out;
    };
    // Some rows differ from the recurrence editor. An annual schedule keeps its year 2019, and a
    // schedule of no kind becomes daily type 1 at 00:00, not type 2. A sliding weekly load
    // schedule turns into a sliding daily one that keeps its time, 02:30. For export, a once
    // schedule shows no kind and survives OK, whereas a schedule of no kind also shows nothing but
    // is written back as the daily reset.
    const std::vector<Case> cases = {
        {"frequently",
         sptCollect,
         [](clsSchedule& s) { s.SetFrequently(15); },
         "Frequently",
         {2},
         [](clsSchedule& s) { s.SetFrequently(15); }},
        {"hourly",
         sptLoad,
         [](clsSchedule& s) { s.SetHourly(6, Time(7, 0)); },
         "Hourly",
         {3},
         [](clsSchedule& s) { s.SetHourly(6, Time(7, 0)); }},
        {"daily for collect",
         sptCollect,
         [](clsSchedule& s) { s.SetDaily(2, Time(3, 0)); },
         "Daily",
         {8},
         [](clsSchedule& s) { s.SetDaily(2, Time(3, 0)); }},
        {"daily for load",
         sptLoad,
         [](clsSchedule& s) { s.SetDaily(1, Time(3, 0)); },
         "Daily",
         {4},
         [](clsSchedule& s) { s.SetDaily(1, Time(3, 0)); }},
        {"weekly",
         sptExport,
         [](clsSchedule& s) { s.SetWeekly(6, Time(22, 0)); },
         "Weekly",
         {5},
         [](clsSchedule& s) { s.SetWeekly(6, Time(22, 0)); }},
        {"monthly keeps its own time",
         sptFlush,
         [](clsSchedule& s) { s.SetMonthly(28, Time(1, 10)); },
         "Monthly",
         {1},
         [](clsSchedule& s) { s.SetMonthly(28, Time(1, 10)); }},
        {"annually keeps the year of its picker",
         sptExport,
         [&](clsSchedule& s) { s.SetAnnually(when); },
         "Annually",
         {6},
         [&](clsSchedule& s) { s.SetAnnually(when); }},
        {"once",
         sptFlush,
         [&](clsSchedule& s) { s.SetOnce(when); },
         "Once",
         {0},
         [&](clsSchedule& s) { s.SetOnce(when); }},
        {"a sliding weekly load schedule opens as every day, ticked",
         sptLoad,
         [](clsSchedule& s) {
             s.SetWeekly(3, Time(2, 30));
             s.Sliding(true);
         },
         "Daily",
         {4},
         [](clsSchedule& s) {
             s.SetDaily(1, Time(2, 30));
             s.Sliding(true);
         }},
        {"a once export schedule opens with no kind",
         sptExport,
         [&](clsSchedule& s) { s.SetOnce(when); },
         "",
         {},
         [&](clsSchedule& s) { s.SetOnce(when); }},
        {"no kind for collect: every day at 00:00",
         sptCollect,
         [](clsSchedule&) {},
         "Daily",
         {8},
         [](clsSchedule& s) { s.SetDaily(1, Time(0, 0)); }},
        {"no kind for export: reset, shown as nothing",
         sptExport,
         [](clsSchedule&) {},
         "",
         {},
         [](clsSchedule& s) { s.SetDaily(1, Time(0, 0)); }},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        auto schedule = Make(c.in);
        auto& d = Edit(schedule, c.purpose);
        // An empty text means that no kind is selected, as for an export schedule whose kind isn't
        // in the list.
        EXPECT_EQ(d.Combos[frmSchedule::ListKind].Text(), c.kind) << c.name;
        EXPECT_EQ(ShownFrames(d), c.frames) << c.name;
        d.Commands[frmSchedule::CmdOK].UserClick();
        EXPECT_FALSE(d.IsLoaded()) << c.name;
        EXPECT_TRUE(schedule->IsEqual(*Make(c.out))) << c.name;
    }
}

TEST_F(ScheduleDialogTest, TheLoadDailyFrameMakesTheDialogTaller) {
    auto& d = Edit(Make([](clsSchedule& s) { s.SetNever(); }), sptLoad);
    // Taken while the kind is never and no frame shows, as the base that the later sizes are
    // measured from.
    const int32_t height = d.Height(), top = d.Frames[frmSchedule::FrameCommands].Top();
    EXPECT_EQ(height, d.LoadedHeight());
    EXPECT_EQ(d.HelpContextID(), 33070);
    Pick(d.Combos[frmSchedule::ListKind], "Daily");
    EXPECT_EQ(d.Height(), height + 210);
    // The command frame moves down by the same 210 that the dialog grows, so the buttons keep
    // their distance from the bottom edge.
    EXPECT_EQ(d.Frames[frmSchedule::FrameCommands].Top(), top + 210);
    // Daily for load has a help topic of its own, 33080; leaving that kind must bring back 33070
    // along with the height.
    EXPECT_EQ(d.HelpContextID(), 33080);
    Pick(d.Combos[frmSchedule::ListKind], "Weekly");
    EXPECT_EQ(d.Height(), height);
    // Going back must undo the whole move. If the 210 were only ever added, each change of kind
    // would push the buttons further down.
    EXPECT_EQ(d.Frames[frmSchedule::FrameCommands].Top(), top);
    EXPECT_EQ(d.HelpContextID(), 33070);
    d.Commands[frmSchedule::CmdCancel].UserClick();

    // Daily for another purpose keeps the height.
    auto& flush = Edit(Make([](clsSchedule& s) { s.SetNever(); }), sptFlush);
    Pick(flush.Combos[frmSchedule::ListKind], "Daily");
    EXPECT_EQ(flush.Height(), flush.LoadedHeight());
    EXPECT_EQ(ShownFrames(flush), std::vector<int>{frmSchedule::FrameDaily});
}

// Opens one schedule four times, and each opening starts from what the last one left: Cancel and
// the close box leave it sliding, the third opening makes it working days, and the fourth turns it
// back into the sliding daily schedule it was.
TEST_F(ScheduleDialogTest, TheSlidingBoxFollowsTheDailyListAndReachesTheCallerOnlyOnOK) {
    auto schedule = Make([](clsSchedule& s) {
        s.SetDaily(1, Time(5, 0));
        s.Sliding(true);
    });
    const auto before = CopyOf(*schedule);
    auto& d = Edit(schedule, sptLoad);
    auto& box = d.Checks[frmSchedule::CheckSliding];
    EXPECT_EQ(box.Value(), ui::vbChecked);
    EXPECT_TRUE(box.Enabled());
    // Only every-day loading can slide, so choosing working days has to clear the box as well as
    // disable it. A tick left in a disabled box could still be written by OK.
    Pick(d.Combos[frmSchedule::ListLoadDaily], "working days");
    EXPECT_FALSE(box.Enabled());
    EXPECT_EQ(box.Value(), ui::vbUnchecked);
    d.Commands[frmSchedule::CmdCancel].UserClick();
    EXPECT_TRUE(d.Cancelled());
    EXPECT_TRUE(schedule->IsEqual(*before));

    // The close box: nothing written, Cancelled as the activation left it.
    auto& again = Edit(schedule, sptLoad);
    // The box was ticked, so this click clears it and gives the close box a real change to throw
    // away.
    again.Checks[frmSchedule::CheckSliding].UserClick();
    EXPECT_TRUE(again.UserClose());
    EXPECT_FALSE(again.Cancelled());
    EXPECT_TRUE(schedule->IsEqual(*before));

    // OK with "working days": not sliding.
    auto& third = Edit(schedule, sptLoad);
    Pick(third.Combos[frmSchedule::ListLoadDaily], "working days");
    third.Commands[frmSchedule::CmdOK].UserClick();
    EXPECT_TRUE(schedule->IsEqual(*Make([](clsSchedule& s) { s.SetDaily(2, Time(5, 0)); })));

    // OK with "days" and the box ticked: sliding every day.
    auto& fourth = Edit(schedule, sptLoad);
    // The schedule is now working days, so the box opens disabled. Choosing "days" enables it but
    // doesn't tick it; the click below does that.
    Pick(fourth.Combos[frmSchedule::ListLoadDaily], "days");
    EXPECT_TRUE(fourth.Checks[frmSchedule::CheckSliding].Enabled());
    fourth.Checks[frmSchedule::CheckSliding].UserClick();
    fourth.Commands[frmSchedule::CmdOK].UserClick();
    EXPECT_TRUE(schedule->IsEqual(*before));
}

TEST_F(ScheduleDialogTest, ThePersonsChoiceIsWrittenOnOK) {
    auto schedule = Make([](clsSchedule& s) { s.SetNever(); });
    auto& d = Edit(schedule, sptCollect);
    Pick(d.Combos[frmSchedule::ListKind], "Monthly");
    // The list shows ordinals, and "3rd" must be written as day number 3.
    Pick(d.Combos[frmSchedule::ListMonthDay], "3rd");
    d.DTPickers[frmSchedule::PickMonthlyTime].UserSetValue(Time(17, 20));
    d.Commands[frmSchedule::CmdOK].UserClick();
    EXPECT_TRUE(schedule->IsEqual(*Make([](clsSchedule& s) { s.SetMonthly(3, Time(17, 20)); })));

    // Opens the schedule that now holds the monthly choice, so OK must replace a kind already set,
    // and for another purpose than before.
    auto& again = Edit(schedule, sptLoad);
    Pick(again.Combos[frmSchedule::ListKind], "Frequently");
    Pick(again.Combos[frmSchedule::ListMinutes], "15");
    again.Commands[frmSchedule::CmdOK].UserClick();
    EXPECT_TRUE(schedule->IsEqual(*Make([](clsSchedule& s) { s.SetFrequently(15); })));
    EXPECT_EQ(Reported(), 0u);
}

}  // namespace
}  // namespace scheduletest
