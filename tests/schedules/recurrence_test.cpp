// The recurrence editor: the kinds each purpose offers, a schedule into the
// fields and back, the reset of a schedule of no kind, the hours filter, the
// load choice, and that only OK writes the caller's schedule.
#include <vector>

#include "ScheduleTest.h"
#include "schedules/frmRecurrence.h"

namespace scheduletest {
namespace {

using vrdeng50::sptCollect;
using vrdeng50::sptExport;
using vrdeng50::sptFlush;
using vrdeng50::sptLoad;
using vrdeng50::sptNone;

// Fixture for the recurrence editor. Edit hands the form a schedule and a purpose and opens it,
// the tests then act on its controls as a person would, and Chosen and ShownFrames read back what
// it shows. The form comes from instance(), so a test that opens it twice works on the same
// object, and what the first opening leaves behind can matter to the second.
class RecurrenceTest : public ScheduleTest {
  protected:
    // The editor as a caller opens it, shown modeless so that a test can act on it.
    frmRecurrence& Edit(std::shared_ptr<clsSchedule> s, int32_t purpose, const std::string& caption = {}) {
        auto& d = frmRecurrence::instance();
        d.SetSchedule(std::move(s));
        // For sptNone the call is left out, not made with sptNone, so the form opens with the
        // purpose it already has. That gives "no purpose" because closing the dialog puts Purpose
        // back to sptNone.
        if (purpose != sptNone) d.SetOption(purpose);
        // The caption goes in before the form opens. The purposes with a title of their own must
        // replace it, and the others must still show it, which is how the caption column below
        // tells the two apart.
        if (!caption.empty()) d.Caption = caption;
        Open(d);
        return d;
    }
    // Goes by the value alone and ignores whether the option is visible: a once schedule opened
    // for export has its option hidden and still gives 6. With no option set the result is -1.
    static int Chosen(frmRecurrence& d) {
        for (int k = 0; k <= 7; ++k)
            if (d.Options[k].Value()) return k;
        return -1;
    }
    // Looks at frames 0 to 6, which carry the same numbers as the kinds they belong to. Kind 7,
    // never, has no frame. The load data frame lies outside this range and needs its own check.
    static std::vector<int> ShownFrames(frmRecurrence& d) {
        std::vector<int> out;
        for (int k = 0; k <= 6; ++k)
            if (d.Frames[k].Visible()) out.push_back(k);
        return out;
    }
};

// Opens the editor once for each purpose with a schedule set to never, the one kind that every
// purpose offers, so option 7 must be chosen and no kind frame shown whatever the purpose is.
TEST_F(RecurrenceTest, EachPurposeOffersItsKindsStackedFromTheTop) {
    struct Case {
        const char* name;
        int32_t purpose;
        std::vector<int> offered;
        std::vector<int32_t> tops;  // of the offered options, in order
        const char* caption;
        int32_t help;
    };
    // Options stand 400 apart, so in the full list option k lies at 400 * (k + 1). Export closes
    // the gaps completely: 3, 4, 5 and 7 move to 400, 800, 1200 and 1600. Flush moves 2 to 6 up to
    // 400 through 2000 but leaves option 7 at its full-list place, 3200.
    const std::vector<Case> cases = {
        {"collect",
         sptCollect,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {400, 800, 1200, 1600, 2000, 2400, 2800, 3200},
         "Set Collect Schedule",
         33060},
        {"load",
         sptLoad,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {400, 800, 1200, 1600, 2000, 2400, 2800, 3200},
         "Set Load Schedule",
         33070},
        {"export", sptExport, {3, 4, 5, 7}, {400, 800, 1200, 1600}, "Caller's caption", 0},
        {"flush",
         sptFlush,
         {2, 3, 4, 5, 6, 7},
         {400, 800, 1200, 1600, 2000, 3200},
         "Set Flush Schedule",
         35100},
        {"no purpose",
         sptNone,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {400, 800, 1200, 1600, 2000, 2400, 2800, 3200},
         "Caller's caption",
         0},
    };
    for (const auto& c : cases) {
        // The cases share one form, so the user interface is reset before each of them to keep a
        // case from depending on the one before.
        ui::ResetAll();
        auto& d = Edit(Make([](clsSchedule& s) { s.SetNever(); }), c.purpose, "Caller's caption");
        std::vector<int> offered;
        std::vector<int32_t> tops;
        for (int k = 0; k <= 7; ++k)
            if (d.Options[k].Visible()) {
                offered.push_back(k);
                tops.push_back(d.Options[k].Top());
            }
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_EQ(tops, c.tops) << c.name;
        EXPECT_EQ(d.Caption(), c.caption) << c.name;
        EXPECT_EQ(d.HelpContextID(), c.help) << c.name;
        EXPECT_EQ(d.Frames[frmRecurrence::FrameLoadData].Visible(), c.purpose == sptLoad) << c.name;
        // Compares the frames with the form's own title function. This shows that the seven frames
        // carry the title for the purpose, but it doesn't pin down the wording.
        for (int k = 0; k <= 6; ++k)
            EXPECT_EQ(d.Frames[k].Caption(), d.SetOptionToBorderTitle(c.purpose)) << c.name;
        EXPECT_EQ(Chosen(d), 7) << c.name;
        EXPECT_TRUE(ShownFrames(d).empty()) << c.name;
        // The size must not depend on the purpose, even when fewer options are offered.
        EXPECT_EQ(d.Width(), frmRecurrence::kWidth);
        EXPECT_EQ(d.Height(), frmRecurrence::kHeight);
    }
}

// Opens each schedule and presses OK without touching a field. What comes back is therefore purely
// the effect of reading the schedule into the controls and writing it out again, including the
// values the controls can't hold.
TEST_F(RecurrenceTest, AScheduleGoesIntoTheFieldsAndBackOnOK) {
    // The year is deliberately not the present one. The annual row expects 14 July 09:30 back in
    // 2025, so it relies on the test's present lying in that year.
    const rt::Date anniversary = rt::MakeDate(2019, 7, 14, 9, 30);
    const rt::Date once = rt::MakeDate(2026, 1, 2, 3, 4);
    struct Case {
        const char* name;
        int32_t purpose;
        std::function<void(clsSchedule&)> in;
        int chosen;  // the option the editor shows chosen, -1 none
        // Builds the schedule the caller must hold after OK. It differs from the input only where
        // the editor changes something.
        std::function<void(clsSchedule&)> out;
    };
    // Three things can happen to a value. One that the fields can show comes back as it was. One
    // that they can't is replaced: 45 minutes becomes 30, and daily type 3 becomes type 2. A
    // schedule whose kind isn't chosen for the purpose gives -1 and must survive OK unchanged.
    // Once for export is the exception among hidden kinds: its option is still set, its frame
    // shows, and it is written back from the fields.
    const std::vector<Case> cases = {
        {"frequently", sptCollect, [](clsSchedule& s) { s.SetFrequently(15); }, 0,
         [](clsSchedule& s) { s.SetFrequently(15); }},
        {"45 minutes is not in the list: 30", sptLoad, [](clsSchedule& s) { s.SetFrequently(45); }, 0,
         [](clsSchedule& s) { s.SetFrequently(30); }},
        {"hourly", sptCollect, [](clsSchedule& s) { s.SetHourly(3, Time(8, 0)); }, 1,
         [](clsSchedule& s) { s.SetHourly(3, Time(8, 0)); }},
        {"every day", sptCollect, [](clsSchedule& s) { s.SetDaily(1, Time(4, 30)); }, 2,
         [](clsSchedule& s) { s.SetDaily(1, Time(4, 30)); }},
        {"working days", sptFlush, [](clsSchedule& s) { s.SetDaily(2, Time(23, 5)); }, 2,
         [](clsSchedule& s) { s.SetDaily(2, Time(23, 5)); }},
        {"a daily type of its own reads as working days", sptCollect,
         [](clsSchedule& s) { s.SetDaily(3, Time(1, 0)); }, 2,
         [](clsSchedule& s) { s.SetDaily(2, Time(1, 0)); }},
        {"weekly", sptExport, [](clsSchedule& s) { s.SetWeekly(2, Time(14, 0)); }, 3,
         [](clsSchedule& s) { s.SetWeekly(2, Time(14, 0)); }},
        {"monthly keeps its own time", sptCollect, [](clsSchedule& s) { s.SetMonthly(12, Time(6, 15)); }, 4,
         [](clsSchedule& s) { s.SetMonthly(12, Time(6, 15)); }},
        {"annually takes the present year", sptFlush, [&](clsSchedule& s) { s.SetAnnually(anniversary); }, 5,
         [](clsSchedule& s) { s.SetAnnually(rt::MakeDate(2025, 7, 14, 9, 30)); }},
        {"once", sptCollect, [&](clsSchedule& s) { s.SetOnce(once); }, 6,
         [&](clsSchedule& s) { s.SetOnce(once); }},
        {"once for export, its option hidden", sptExport, [&](clsSchedule& s) { s.SetOnce(once); }, 6,
         [&](clsSchedule& s) { s.SetOnce(once); }},
        {"never", sptExport, [](clsSchedule& s) { s.SetNever(); }, 7, [](clsSchedule& s) { s.SetNever(); }},
        {"export shows no frequent schedule and keeps it", sptExport,
         [](clsSchedule& s) { s.SetFrequently(10); }, -1, [](clsSchedule& s) { s.SetFrequently(10); }},
        {"export shows no daily schedule and keeps it", sptExport,
         [](clsSchedule& s) { s.SetDaily(1, Time(2, 0)); }, -1,
         [](clsSchedule& s) { s.SetDaily(1, Time(2, 0)); }},
        {"flush shows no hourly schedule and keeps it", sptFlush,
         [](clsSchedule& s) { s.SetHourly(2, Time(1, 0)); }, -1,
         [](clsSchedule& s) { s.SetHourly(2, Time(1, 0)); }},
        {"no purpose shows no daily schedule", sptNone, [](clsSchedule& s) { s.SetDaily(1, Time(2, 0)); }, -1,
         [](clsSchedule& s) { s.SetDaily(1, Time(2, 0)); }},
        {"a sliding load schedule that is not daily loses its flag", sptLoad,
         [](clsSchedule& s) {
             s.SetWeekly(1, Time(5, 0));
             // The expected schedule of this row is weekly and never has Sliding set, because for
             // a load schedule the flag goes with the daily kind.
             s.Sliding(true);
         },
         3, [](clsSchedule& s) { s.SetWeekly(1, Time(5, 0)); }},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        // The test keeps its own pointer to the schedule, since OK writes into this very object
        // and the result is read from it afterwards.
        auto schedule = Make(c.in);
        auto& d = Edit(schedule, c.purpose);
        EXPECT_EQ(Chosen(d), c.chosen) << c.name;
        // Choices 0 to 6 show just the frame of the same number, while 7 and -1 show none.
        EXPECT_EQ(ShownFrames(d),
                  c.chosen >= 0 && c.chosen <= 6 ? std::vector<int>{c.chosen} : std::vector<int>{})
            << c.name;
        // OK is enabled even when no option is chosen. Pressing it then closes the dialog and
        // leaves the schedule alone.
        EXPECT_TRUE(d.Commands[frmRecurrence::CmdOK].Enabled()) << c.name;
        d.Commands[frmRecurrence::CmdOK].UserClick();
        EXPECT_FALSE(d.IsLoaded()) << c.name;
        EXPECT_FALSE(d.Cancelled()) << c.name;
        EXPECT_TRUE(schedule->IsEqual(*Make(c.out))) << c.name;
    }
}

TEST_F(RecurrenceTest, ThePersonsChoiceIsWrittenOnOK) {
    auto schedule = Make([](clsSchedule& s) { s.SetNever(); });
    auto& d = Edit(schedule, sptCollect);
    d.Options[frmRecurrence::KindWeekly].UserClick();
    EXPECT_EQ(ShownFrames(d), std::vector<int>{frmRecurrence::KindWeekly});
    // The index of the day is the number that SetWeekly takes, so day 5 here must come back as
    // SetWeekly(5, 18:45).
    d.WeekDays[5].UserClick();
    d.DTPickers[frmRecurrence::PickWeeklyTime].UserSetValue(Time(18, 45));
    d.Commands[frmRecurrence::CmdOK].UserClick();
    EXPECT_TRUE(schedule->IsEqual(*Make([](clsSchedule& s) { s.SetWeekly(5, Time(18, 45)); })));

    // Monthly: the position in the day list; once: the date of one picker, the time of the other.
    auto& again = Edit(schedule, sptCollect);
    again.Options[frmRecurrence::KindOnce].UserClick();
    // Each picker is given a half that must be ignored: the date picker has the time 23:59:59, and
    // the time picker below has the date 1 January 2000 and 30 seconds. The expected result joins
    // 24 December 2025 with 07:15 and has no seconds.
    again.DTPickers[frmRecurrence::PickOnceDate].UserSetValue(rt::MakeDate(2025, 12, 24, 23, 59, 59));
    again.DTPickers[frmRecurrence::PickOnceTime].UserSetValue(rt::MakeDate(2000, 1, 1, 7, 15, 30));
    again.Commands[frmRecurrence::CmdOK].UserClick();
    EXPECT_TRUE(
        schedule->IsEqual(*Make([](clsSchedule& s) { s.SetOnce(rt::MakeDate(2025, 12, 24, 7, 15)); })));
}

// An empty schedule is reset to daily type 2 at 00:00 inside the editor. For export the daily
// option isn't offered, so nothing is chosen, yet the daily fields hold the reset values and OK
// writes them just as for the other purposes.
TEST_F(RecurrenceTest, AScheduleOfNoKindOpensAsWorkingDaysAndReachesTheCallerOnlyOnOK) {
    for (int32_t purpose : {sptCollect, sptLoad, sptFlush, sptExport}) {
        ui::ResetAll();
        auto schedule = Make();
        auto& d = Edit(schedule, purpose);
        EXPECT_EQ(Chosen(d), purpose == sptExport ? -1 : frmRecurrence::KindDaily) << purpose;
        // The daily options count from 0 and the daily types from 1, so option 1 stands for type
        // 2, working days.
        EXPECT_TRUE(d.OptionDaily[1].Value()) << purpose;
        EXPECT_EQ(d.DTPickers[frmRecurrence::PickDailyTime].Text(), "00:00") << purpose;
        // The caller's schedule has no kind until OK.
        EXPECT_TRUE(schedule->IsEqual(*Make())) << purpose;
        d.Commands[frmRecurrence::CmdCancel].UserClick();
        EXPECT_TRUE(d.Cancelled());
        EXPECT_TRUE(schedule->IsEqual(*Make())) << purpose;

        // Cancel left the schedule without a kind, so this second opening goes through the same
        // reset, and this time OK must write it.
        Edit(schedule, purpose).Commands[frmRecurrence::CmdOK].UserClick();
        EXPECT_TRUE(schedule->IsEqual(*Make([](clsSchedule& s) { s.SetDaily(2, Time(0, 0)); }))) << purpose;
    }
}

// A load schedule has two things to protect, the schedule itself and the number of sliding days
// kept by its database. The test changes fields and leaves once by the close box and once by
// Cancel.
TEST_F(RecurrenceTest, CancelAndTheCloseBoxLeaveTheCallersScheduleAsItWas) {
    Start();
    auto gem1 = Gem1();
    auto schedule = gem1->LoadSchedule();
    schedule->SetDaily(1, Time(12, 0));
    schedule->Sliding(true);
    // A separate copy is needed because the dialog holds the same object as schedule; comparing
    // that object with itself would prove nothing.
    const auto before = CopyOf(*schedule);
    const std::string days = gem1->SlidingDays();

    auto& d = Edit(schedule, sptLoad);
    EXPECT_TRUE(d.OptionData[1].Value());
    d.OptionData[0].UserClick();
    d.Options[frmRecurrence::KindMonthly].UserClick();
    EXPECT_TRUE(d.UserClose());
    // Cancelled is true after the Cancel button but stays false after the close box, although
    // nothing was written. A caller can't read false as proof that OK was pressed.
    EXPECT_FALSE(d.Cancelled());
    EXPECT_TRUE(schedule->IsEqual(*before));

    auto& again = Edit(schedule, sptLoad);
    again.Combos[0].UserSelect(20);
    again.Options[frmRecurrence::KindNever].UserClick();
    again.Commands[frmRecurrence::CmdCancel].UserClick();
    EXPECT_TRUE(again.Cancelled());
    EXPECT_TRUE(schedule->IsEqual(*before));
    EXPECT_EQ(gem1->SlidingDays(), days);
    // Closing clears the purpose, so a caller has to call SetOption before each showing.
    EXPECT_EQ(again.Purpose(), sptNone);
}

// Types texts one after another into the hours box and checks both what is left in it and whether
// OK is enabled. A refused text gives way to the one before it: "5" followed by "0" leaves "5".
TEST_F(RecurrenceTest, TheHoursBoxFiltersWhatIsTyped) {
    struct Case {
        const char* name;
        const char* start;  // start time "HH:mm" ("" keeps 00:00)
        std::vector<const char*> typed;
        const char* text;
        bool okEnabled;
    };
    // The last four rows check that the start hour plus the rounded hours stays below 24. 19 + 4 =
    // 23 passes and 20 + 4 = 24 doesn't. A half rounds to the even number: 0.5 becomes 0, so 23 +
    // 0 = 23 passes, while 1.5 becomes 2, and 23 + 2 = 25 fails.
    const std::vector<Case> cases = {
        {"a letter after 12 is refused", "", {"12", "12a"}, "12", true},
        {"a lone 0 is refused", "", {"5", "0"}, "5", true},
        {"blanks around 7 go", "", {" 7 "}, "7", true},
        {"012 is refused", "", {"3", "012"}, "3", true},
        {"-3 is refused", "", {"3", "-3"}, "3", true},
        {"1.5 is taken", "", {"1.5"}, "1.5", true},
        {"an empty box disables OK", "", {"4", ""}, "", false},
        {"19:00 and 4 hours pass", "19:00", {"4"}, "4", true},
        {"20:00 and 4 hours do not", "20:00", {"4"}, "4", false},
        {"23:00 and 0.5 hours round to 0", "23:00", {"0.5"}, "0.5", true},
        {"23:00 and 1.5 hours round to 2", "23:00", {"1.5"}, "1.5", false},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        auto& d = Edit(Make([](clsSchedule& s) { s.SetHourly(1, Time(0, 0)); }), sptCollect);
        if (*c.start) {
            int h = std::stoi(std::string(c.start).substr(0, 2));
            // The start is set before the typing, so here it is the change of text that brings the
            // check. The next test takes the other order.
            d.DTPickers[frmRecurrence::PickHourlyStart].UserSetValue(Time(h, 0));
        }
        for (const char* t : c.typed) d.Texts[0].UserSetText(t);
        EXPECT_EQ(d.Texts[0].Text(), c.text) << c.name;
        EXPECT_EQ(d.Commands[frmRecurrence::CmdOK].Enabled(), c.okEnabled) << c.name;
        if (!c.okEnabled) {
            // OK stays where it is; the dialog stays open.
            d.Commands[frmRecurrence::CmdOK].Value = true;
            EXPECT_TRUE(d.IsLoaded()) << c.name;
        }
    }
}

// Follows one hourly schedule through the limit of 24: 20 + 4 = 24 disables OK, 19 + 4 = 23
// enables it, 22 + 4 = 26 disables it again, and 22 + 1 = 23 lets it through at the end.
TEST_F(RecurrenceTest, ChangingTheStartChecksTheHoursAgain) {
    auto schedule = Make([](clsSchedule& s) { s.SetHourly(4, Time(20, 0)); });
    auto& d = Edit(schedule, sptLoad);
    EXPECT_EQ(d.Texts[0].Text(), "4");
    EXPECT_FALSE(d.Commands[frmRecurrence::CmdOK].Enabled());
    d.DTPickers[frmRecurrence::PickHourlyStart].UserSetValue(Time(19, 0));
    EXPECT_TRUE(d.Commands[frmRecurrence::CmdOK].Enabled());
    // Another kind needs no hours: OK is enabled for it.
    d.DTPickers[frmRecurrence::PickHourlyStart].Hour = 22;
    EXPECT_FALSE(d.Commands[frmRecurrence::CmdOK].Enabled());
    d.Options[frmRecurrence::KindDaily].UserClick();
    EXPECT_TRUE(d.Commands[frmRecurrence::CmdOK].Enabled());
    // Coming back to hourly must repeat the check, since the box still holds 4 and the start is
    // still 22.
    d.Options[frmRecurrence::KindHourly].UserClick();
    EXPECT_FALSE(d.Commands[frmRecurrence::CmdOK].Enabled());
    d.Texts[0].UserSetText("1");
    d.Commands[frmRecurrence::CmdOK].UserClick();
    EXPECT_TRUE(schedule->IsEqual(*Make([](clsSchedule& s) { s.SetHourly(1, Time(22, 0)); })));
}

TEST_F(RecurrenceTest, LoadingTheLastDaysMakesTheScheduleSliding) {
    Start();
    auto gem1 = Gem1();
    struct Case {
        const char* name;
        bool withDatabase;
        int dataOption;  // 0 new data, 1 last
        bool sliding;
        const char* slidingDays;
    };
    const Case cases[] = {
        {"the last 14 days", true, 1, true, "14"},
        {"no database: only the flag", false, 1, true, "8"},
        {"new data", true, 0, false, "8"},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        // gem1 is used by all three cases, so its number is put back to 8 each time. A 14 left
        // over from the first case would otherwise spoil the others.
        gem1->SlidingDays("8");
        auto schedule = Make([](clsSchedule& s) { s.SetDaily(1, Time(4, 0)); });
        // The number of days belongs to the database and the flag to the schedule. Without a
        // database OK can set only the flag, and gem1 keeps its 8.
        if (c.withDatabase) schedule->Database(gem1);
        auto& d = Edit(schedule, sptLoad);
        EXPECT_TRUE(d.OptionData[0].Value()) << c.name;
        EXPECT_FALSE(d.Combos[0].Enabled()) << c.name;
        d.OptionData[c.dataOption].UserClick();
        EXPECT_EQ(d.Combos[0].Enabled(), c.dataOption == 1) << c.name;
        if (c.dataOption == 1) d.Combos[0].UserSelect(13);  // "14"
        d.Commands[frmRecurrence::CmdOK].UserClick();
        EXPECT_EQ(schedule->Sliding(), c.sliding) << c.name;
        EXPECT_EQ(gem1->SlidingDays(), c.slidingDays) << c.name;
    }

    // A sliding schedule opens with its database's number of days.
    auto schedule = gem1->LoadSchedule();
    schedule->SetDaily(1, Time(4, 0));
    schedule->Sliding(true);
    // Set before the editor opens, because the list takes its number from the database at that
    // point.
    gem1->SlidingDays("21");
    auto& d = Edit(schedule, sptLoad);
    EXPECT_TRUE(d.OptionData[1].Value());
    EXPECT_EQ(d.Combos[0].Text(), "21");
    EXPECT_TRUE(d.Combos[0].Enabled());
    // A number the list does not hold leaves the list as it is, and the schedule stays sliding.
    d.Commands[frmRecurrence::CmdCancel].UserClick();
    gem1->SlidingDays("45");
    auto& again = Edit(schedule, sptLoad);
    EXPECT_EQ(again.Combos[0].Text(), "7");
    EXPECT_EQ(Chosen(again), frmRecurrence::KindDaily);
    again.Commands[frmRecurrence::CmdOK].UserClick();
    EXPECT_TRUE(schedule->Sliding());
    // Neither the schedule without a database nor the number missing from the list may be reported
    // as an error.
    EXPECT_EQ(Reported(), 0u);
}

// The same 15-minute schedule is opened twice. For collect it is chosen; with no purpose the
// editor chooses nothing and has neither caption nor help topic, so nothing of the first showing
// may linger.
TEST_F(RecurrenceTest, ShowingAgainWithoutSetOptionIsForNoPurpose) {
    auto schedule = Make([](clsSchedule& s) { s.SetFrequently(15); });
    auto& d = Edit(schedule, sptCollect);
    EXPECT_EQ(Chosen(d), frmRecurrence::KindFrequently);
    d.Commands[frmRecurrence::CmdCancel].UserClick();
    EXPECT_EQ(d.Purpose(), sptNone);
    auto& again = Edit(schedule, sptNone);
    EXPECT_EQ(Chosen(again), -1);
    EXPECT_EQ(again.Caption(), "");
    EXPECT_EQ(again.HelpContextID(), 0);
}

TEST_F(RecurrenceTest, TheSelfTestsRunOnEveryPurposeAndLeaveTheScheduleAlone) {
    Start();
    auto schedule = Gem1()->LoadSchedule();
    const auto before = CopyOf(*schedule);
    for (int32_t purpose : {sptLoad, sptCollect, sptFlush, sptExport, sptNone}) {
        // Each purpose gets a form of its own that is loaded but never shown, which keeps the self
        // tests away from the shared instance.
        auto d = ui::New<frmRecurrence>();
        d->SetSchedule(schedule);
        d->SetOption(purpose);
        d->Load();
        std::string message = "unchanged";
        EXPECT_TRUE(d->testSetSchedules(message)) << purpose;
        EXPECT_EQ(message, "unchanged");
        EXPECT_FALSE(d->Visible());
        d->Unload();
    }
    // One schedule went through all five runs, so a single comparison at the end covers them.
    EXPECT_TRUE(schedule->IsEqual(*before));
    std::string message;
    EXPECT_TRUE(frmRecurrence::instance().unit_testSetOptionToBorderTitle(message));
    EXPECT_FALSE(frmRecurrence::instance().IsLoaded());
}

TEST_F(RecurrenceTest, HelpOpensTheTopicOfThePurpose) {
    auto& d = Edit(Make([](clsSchedule& s) { s.SetNever(); }), sptFlush);
    d.Commands[frmRecurrence::CmdHelp].UserClick();
    // An assertion that stops the test, because the next line reads the first request and there
    // must be one.
    ASSERT_EQ(ui::headless().HelpRequests().size(), 1u);
    EXPECT_EQ(ui::headless().HelpRequests()[0].context, 35100);
    EXPECT_TRUE(d.IsLoaded());
}

}  // namespace
}  // namespace scheduletest
