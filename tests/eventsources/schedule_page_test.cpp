// The wizards' schedule page on a window's own controls: the lists and
// defaults, the hours box, choosing a kind, and the round trip between the
// fields and a schedule for both layouts (event source, user information).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/SchedulePage.h"
#include "engine/Engine.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"
#include "support/ConsoleTest.h"
#include "ui/UI.h"

using core::SchedulePage;
using vrdeng50::clsSchedule;

namespace {

// The event source wizard's numbering: Options(4) to (11), Labels from 100.
class LoadPageHost : public ui::FormClass<LoadPageHost> {
  public:
    // Control events are passed on to the page. The hourly check depends on the hours box,
    // Texts(1), and the start time, DTPickers(0), so changes to other elements are ignored.
    LoadPageHost() : FormClass("frmLoadPageHost") {
        Options.on.Click = [this](int i) { page.ChooseKind(i); };
        Texts.on.Change = [this](int i) {
            if (i == 1) page.ValidateScheduleFields(1);
        };
        DTPickers.on.Change = [this](int i) {
            if (i == 0) page.ValidateScheduleFields(1);
        };
    }
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {6}};
    // Arrays with an empty index list start without elements; the page's Design adds the ones it
    // needs, such as the kind frames.
    ui::ControlArray<ui::Frame> Frame6{this, "Frame6", {}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {0}};
    ui::ControlArray<ui::OptionButton> OptionDaily{this, "OptionDaily", {}};
    ui::ControlArray<ui::OptionButton> WeekDays{this, "WeekDays", {}};
    ui::Ctl<ui::ComboBox> ComboMinutely{this, "ComboMinutely"};
    ui::Ctl<ui::ComboBox> ComboMonthDays{this, "ComboMonthDays"};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {1, 2, 3}};
    // Declared after the controls, because members are constructed in declaration order and the
    // page is handed these arrays. The numbers place it among the window's controls: options from
    // 4, the days list at Combos(1), the hours box at Texts(1), labels from 100 and Next at
    // Commands(2).
    SchedulePage page{{Options, 4, Frame6, ComboMinutely, ComboMonthDays, &Combos, 1, Texts, 1, DTPickers,
                       OptionDaily, WeekDays, Labels, 100, Commands, 2},
                      SchedulePage::Features::EventSource()};

  protected:
    void Design() override { page.Design(Frames[6], 120, 120); }
    void Form_Load() override {
        // The lists are filled first; then the box's initial text is recorded as the last accepted
        // hours, so that a first bad entry has something to go back to.
        page.FillLists();
        page.SetLastHoursText(rt::Trim(Texts[1].Text()));
    }
};

// The user information wizard's numbering: Options(1) to (7), no load part.
class CollectPageHost : public ui::FormClass<CollectPageHost> {
  public:
    CollectPageHost() : FormClass("frmCollectPageHost") {
        Options.on.Click = [this](int i) { page.ChooseKind(i); };
        Texts.on.Change = [this](int i) {
            if (i == 1) page.ValidateScheduleFields(1);
        };
    }
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {3}};
    ui::ControlArray<ui::Frame> Frame6{this, "Frame6", {}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {}};
    ui::ControlArray<ui::OptionButton> OptionDaily{this, "OptionDaily", {}};
    ui::ControlArray<ui::OptionButton> WeekDays{this, "WeekDays", {}};
    ui::Ctl<ui::ComboBox> ComboMinutely{this, "ComboMinutely"};
    ui::Ctl<ui::ComboBox> ComboMonthDays{this, "ComboMonthDays"};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {1, 2, 3}};
    // This layout has no days list, hence the null pointer where the other host passes its Combos.
    // Options start at 1, so an option and its kind frame share the same index.
    SchedulePage page{{Options, 1, Frame6, ComboMinutely, ComboMonthDays, nullptr, 0, Texts, 1, DTPickers,
                       OptionDaily, WeekDays, Labels, 0, Commands, 2},
                      SchedulePage::Features::UserInformation()};

  protected:
    void Design() override { page.Design(Frames[3], 120, 120); }
    void Form_Load() override {
        page.FillLists();
        // Only one kind frame is visible at a time, so they can all share one position.
        page.PlaceKindFramesAt(1);
    }
};

class SchedulePageTest : public support::ConsoleTest {
  protected:
    // The windows are single instances that keep their field values, so both are released to give
    // the next test fresh controls.
    void TearDown() override {
        LoadPageHost::releaseInstance();
        CollectPageHost::releaseInstance();
        ConsoleTest::TearDown();
    }
    static rt::Date At(int h, int m) { return rt::TimeSerial(h, m, 0); }
    // Joins the entries with commas, so that one comparison checks both the content and the order
    // of a list.
    static std::string Items(ui::ComboBox& c) {
        std::string r;
        for (int i = 0; i < c.ListCount(); ++i) r += (i ? "," : "") + c.List(i);
        return r;
    }
};

TEST_F(SchedulePageTest, ListsDefaultsAndFirstCollectSchedule) {
    auto& w = LoadPageHost::instance();
    w.Show();
    // These are the divisors of 60 from 5 to 30, so each interval fits evenly into an hour.
    EXPECT_EQ(Items(*w.ComboMinutely), "5,6,10,12,15,20,30");
    EXPECT_EQ(w.ComboMinutely->Text(), "30");
    EXPECT_EQ(w.Combos[1].ListCount(), 31);
    EXPECT_EQ(w.Combos[1].Text(), "7");
    // The list stops at 28, a day that occurs in every month.
    EXPECT_EQ(w.ComboMonthDays->ListCount(), 28);
    EXPECT_EQ(w.ComboMonthDays->List(0), "1st");
    EXPECT_EQ(w.ComboMonthDays->List(27), "28th");
    EXPECT_EQ(w.ComboMonthDays->Text(), "1st");
    EXPECT_EQ(w.Options[11].Caption(), "Ne&ver");
    EXPECT_EQ(w.Frame6[0].Caption(), "Recurrence pattern");
    EXPECT_FALSE(w.Frame6[12].Visible());
    w.page.ShowLoadPart(true);
    EXPECT_TRUE(w.Frame6[12].Visible());

    std::shared_ptr<clsSchedule> collect;
    // Given an empty pointer, the page creates the schedule itself, hourly with a step of 1 from
    // midnight, and shows it in the fields.
    w.page.ShowCollectSchedule(collect);
    ASSERT_TRUE(collect);
    int32_t hours = 0;
    rt::Date start{};
    ASSERT_TRUE(collect->IsHourly(hours, start));
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(rt::Hour(start), 0);
    // Options start at 4 here, so Options(5) is the second kind and goes with Frame6(2).
    EXPECT_TRUE(w.Options[5].Value());
    EXPECT_TRUE(w.Frame6[2].Visible());
    for (int k : {1, 3, 4, 5, 6, 7, 8}) EXPECT_FALSE(w.Frame6[k].Visible()) << k;
    EXPECT_TRUE(w.Commands[2].Enabled());

    // The user information layout: seven kinds, no Never, every kind frame at Frame6(1)'s place.
    auto& u = CollectPageHost::instance();
    u.Show();
    EXPECT_FALSE(u.Options.Exists(8));
    EXPECT_FALSE(u.Frame6.Exists(8));
    EXPECT_FALSE(u.Frame6.Exists(12));
    EXPECT_EQ(u.Options[7].Caption(), "On&ce");
    EXPECT_EQ(u.OptionDaily[2].Caption(), "E&very working day");
    for (int k = 2; k <= 7; ++k) {
        EXPECT_EQ(u.Frame6[k].Left(), u.Frame6[1].Left());
        EXPECT_EQ(u.Frame6[k].Top(), u.Frame6[1].Top());
    }
    auto order = u.page.TabOrder();
    // With 38 entries the last index is 37. Entry 7 is the first label, following the seven places
    // that begin with Options(1).
    ASSERT_EQ(order.size(), 38u);
    EXPECT_EQ(order[0], &u.Options[1]);
    EXPECT_EQ(order[7], &u.Labels[0]);
    EXPECT_EQ(order[37], &u.DTPickers[6]);
}

TEST_F(SchedulePageTest, HoursBoxAndHourlyLimit) {
    auto& w = LoadPageHost::instance();
    w.Show();
    // Hourly has to be chosen first, since the limit on the hours applies to this kind alone.
    w.Options[5].Value = true;
    // Input ends in one of three ways. It is accepted, trimmed if need be (" 7 " becomes "7"); it
    // is put back to the last accepted text ("0", "05", "abc"); or it stays in the box but
    // disables Next ("24", an empty box, and "&HFFFFFF", which as a hexadecimal number is far
    // above the limit).
    struct Case {
        const char* typed;
        const char* shown;
        bool next;
    };
    // Each case starts from an accepted "3".
    for (auto c : {Case{"23", "23", true}, Case{"24", "24", false}, Case{"0", "3", true},
                   Case{"-1", "3", true}, Case{"05", "3", true}, Case{"abc", "3", true},
                   Case{" 7 ", "7", true}, Case{"", "", false}, Case{"2.5", "2.5", true},
                   Case{"#1", "3", true}, Case{"$1", "3", true}, Case{"&HFFFFFF", "&HFFFFFF", false}}) {
        w.Texts[1].Text = "3";
        // Confirms that setting the text from code also ran the Change handler; otherwise a
        // rejected entry would go back to the text of the previous case.
        ASSERT_EQ(w.page.LastHoursText(), "3");
        w.Texts[1].UserSetText(c.typed);
        EXPECT_EQ(w.Texts[1].Text(), c.shown) << c.typed;
        EXPECT_EQ(w.page.LastHoursText(), c.shown) << c.typed;
        EXPECT_EQ(w.Commands[2].Enabled(), c.next) << c.typed;
    }
    // An empty box disables Next without being put back.
    w.Texts[1].Text = "4";
    // The start hour plus the hours may reach 23 at most: 20 + 4 = 24 disables Next, while 19 + 4
    // = 23 enables it.
    w.DTPickers[0].UserSetValue(At(20, 0));
    EXPECT_FALSE(w.Commands[2].Enabled());
    w.DTPickers[0].UserSetValue(At(19, 0));
    EXPECT_TRUE(w.Commands[2].Enabled());
    // Another kind has no check; Hourly again follows the box.
    w.DTPickers[0].UserSetValue(At(20, 0));
    w.Options[6].Value = true;
    EXPECT_TRUE(w.Commands[2].Enabled());
    w.Options[5].Value = true;
    EXPECT_FALSE(w.Commands[2].Enabled());
    // Halves to even: 19 + 4.5 rounds to 23.
    w.DTPickers[0].Value = At(19, 0);
    // The hours are rounded before they are added: 4.5 becomes 4 and 19 + 4 = 23 passes. Rounding
    // the sum 23.5 to even would give 24 and disable Next.
    w.Texts[1].Text = "4.5";
    EXPECT_TRUE(w.Commands[2].Enabled());
    EXPECT_THROW(w.page.ValidateScheduleFields(-1), rt::Error);
}

// Each schedule is written to the fields and read back into a new object, which must equal the
// first. All cases share one window, so a copy that left a field unset would pick up the value of
// an earlier case.
TEST_F(SchedulePageTest, RoundTripPerKindAndPurpose) {
    auto& w = LoadPageHost::instance();
    w.Show();
    struct Case {
        const char* name;
        std::function<void(clsSchedule&)> set;
    };
    const rt::Date when = rt::MakeDate(2026, 3, 14, 9, 30, 0);
    // The values must be ones the controls can show, or they would not survive the trip: 15 is in
    // the minutes list and 28 is the last day of the month list.
    for (auto& c : std::vector<Case>{
             {"frequently", [](clsSchedule& s) { s.SetFrequently(15); }},
             {"hourly", [](clsSchedule& s) { s.SetHourly(6, rt::TimeSerial(2, 0, 0)); }},
             {"every day", [](clsSchedule& s) { s.SetDaily(1, rt::TimeSerial(23, 5, 0)); }},
             {"working days", [](clsSchedule& s) { s.SetDaily(2, rt::TimeSerial(1, 0, 0)); }},
             {"weekly", [](clsSchedule& s) { s.SetWeekly(5, rt::TimeSerial(23, 0, 0)); }},
             {"monthly", [](clsSchedule& s) { s.SetMonthly(28, rt::TimeSerial(4, 0, 0)); }},
             {"once", [&](clsSchedule& s) { s.SetOnce(when); }},
             {"never", [](clsSchedule& s) { s.SetNever(); }},
         }) {
        for (int purpose : {SchedulePage::Collect, SchedulePage::Load}) {
            clsSchedule in, out;
            c.set(in);
            ASSERT_TRUE(w.page.CopyScheduleToFields(in, purpose)) << c.name;
            w.page.CopyFieldsToSchedule(out, purpose);
            EXPECT_TRUE(out.IsEqual(in)) << c.name << " " << purpose;
            // Sliding stays off for the load purpose too, because nothing here selects
            // OptionDaily(4).
            EXPECT_FALSE(out.Sliding()) << c.name;
        }
    }
    // Annually shows this year's date; the time of day is kept.
    clsSchedule annual, back;
    annual.SetAnnually(rt::MakeDate(2001, 7, 4, 8, 15, 0));
    w.page.CopyScheduleToFields(annual, SchedulePage::Collect);
    w.page.CopyFieldsToSchedule(back, SchedulePage::Collect);
    rt::Date got{};
    ASSERT_TRUE(back.IsAnnually(got));
    EXPECT_EQ(rt::Year(got), rt::Year(rt::Now()));
    EXPECT_EQ(rt::Month(got), 7);
    // Compares minutes since midnight: 8 * 60 + 15 = 495.
    EXPECT_EQ(rt::Hour(got) * 60 + rt::Minute(got), 8 * 60 + 15);

    // A weekday outside 0..6 shows Sunday.
    clsSchedule odd;
    odd.SetWeekly(2, rt::TimeSerial(3, 0, 0));
    // The weekday 9 is brought in through the stored text: the six characters "n1":2 are replaced
    // by "n1":9 and the result is read back.
    std::string stored9 = odd.ToJsonText();
    stored9.replace(stored9.find("\"n1\":2"), 6, "\"n1\":9");
    odd.FromJsonText(stored9);
    // Another day is selected beforehand, so Sunday can only come from the copy and not from an
    // earlier state.
    w.WeekDays[3].Value = true;
    w.page.CopyScheduleToFields(odd, SchedulePage::Collect);
    EXPECT_TRUE(w.WeekDays[0].Value());

    // Daily type 3 leaves the day options; leaving stores the selected one.
    w.OptionDaily[1].Value = true;
    clsSchedule third, stored;
    // Type 3 has no day option of its own, so only the kind, Options(6), changes. The first day
    // option is still selected, and reading the fields back turns type 3 into type 1.
    third.SetDaily(3, rt::TimeSerial(5, 0, 0));
    w.page.CopyScheduleToFields(third, SchedulePage::Collect);
    EXPECT_TRUE(w.Options[6].Value());
    EXPECT_TRUE(w.OptionDaily[1].Value());
    w.page.CopyFieldsToSchedule(stored, SchedulePage::Collect);
    int32_t type = 0, days = 0;
    ASSERT_TRUE(stored.IsDaily(type, got, days));
    EXPECT_EQ(type, 1);

    // Frequently 45: the list keeps its earlier value, and that is stored.
    w.ComboMinutely->Text = "20";
    clsSchedule f45, f;
    // 45 is not among the entries of the minutes list, so the box stays at 20 and a schedule of 45
    // minutes comes back as one of 20.
    f45.SetFrequently(45);
    w.page.CopyScheduleToFields(f45, SchedulePage::Load);
    EXPECT_EQ(w.ComboMinutely->Text(), "20");
    w.page.CopyFieldsToSchedule(f, SchedulePage::Load);
    int32_t minutes = 0;
    ASSERT_TRUE(f.IsFrequently(minutes));
    EXPECT_EQ(minutes, 20);

    // No kind: nothing changes.
    clsSchedule none;
    EXPECT_FALSE(w.page.CopyScheduleToFields(none, SchedulePage::Collect));
}

TEST_F(SchedulePageTest, SlidingLoadScheduleKeepsItsDays) {
    auto& w = LoadPageHost::instance();
    w.Show();
    // Sliding takes two choices, the Daily kind and then OptionDaily(4); the number of days comes
    // from Combos(1).
    w.Options[6].Value = true;
    w.OptionDaily[4].Value = true;
    w.Combos[1].Text = "12";
    clsSchedule load;
    std::string kept;
    // The days text is handed out through the last argument beside the schedule. The caller holds
    // on to it and passes it in again when the schedule is shown.
    w.page.CopyFieldsToSchedule(load, SchedulePage::Load, &kept);
    EXPECT_TRUE(load.Sliding());
    EXPECT_EQ(kept, "12");
    // The collect purpose is never sliding.
    clsSchedule collect;
    // The flag is set beforehand to show that the copy clears it, even though OptionDaily(4) is
    // still selected.
    collect.Sliding(true);
    w.page.CopyFieldsToSchedule(collect, SchedulePage::Collect);
    EXPECT_FALSE(collect.Sliding());

    // Shown again with its kept days, the list emptied meanwhile is refilled.
    w.Combos[1].Clear();
    w.OptionDaily[3].Value = true;
    w.page.CopyScheduleToFields(load, SchedulePage::Load, &kept);
    EXPECT_TRUE(w.OptionDaily[4].Value());
    EXPECT_EQ(w.Combos[1].ListCount(), 31);
    EXPECT_EQ(w.Combos[1].Text(), "12");
    clsSchedule plain;
    // A daily schedule that is not sliding moves the selection from option 4 to option 3 under the
    // load purpose, and needs no kept days.
    plain.SetDaily(2, rt::TimeSerial(0, 0, 0));
    w.page.CopyScheduleToFields(plain, SchedulePage::Load);
    EXPECT_TRUE(w.OptionDaily[3].Value());
}

TEST_F(SchedulePageTest, TemplateAndKindCopies) {
    std::shared_ptr<clsSchedule> proposal;
    // The empty pointer receives a new schedule: daily of type 2, the working days, at midnight.
    SchedulePage::NewDefaultLoadSchedule(proposal);
    int32_t type = 0, days = 0;
    rt::Date t{};
    ASSERT_TRUE(proposal->IsDaily(type, t, days));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(rt::Hour(t), 0);

    auto& w = LoadPageHost::instance();
    w.Show();
    clsSchedule never;
    never.SetNever();
    // The direction decides what happens to a Never schedule. Going back shows it as it is; going
    // forward overwrites the schedule itself with the proposal, so the caller's object changes and
    // not just the fields.
    w.page.ShowLoadSchedule(never, proposal.get(), /*forward*/ false);
    EXPECT_TRUE(never.IsNever());  // reached with Back: its own schedule
    EXPECT_TRUE(w.Options[11].Value());
    w.page.ShowLoadSchedule(never, proposal.get(), /*forward*/ true);
    EXPECT_TRUE(never.IsEqual(*proposal));
    EXPECT_TRUE(w.Options[6].Value());

    clsSchedule weekly;
    weekly.SetWeekly(5, rt::TimeSerial(23, 0, 0));
    weekly.Sliding(true);
    // This form takes the shared pointer, whereas the call further down takes the object it points
    // to. The sliding flag is copied along with the kind.
    SchedulePage::CopyScheduleKind(weekly, proposal, /*createNew*/ true);
    EXPECT_TRUE(proposal->IsEqual(weekly));
    EXPECT_TRUE(proposal->Sliding());
    // A Never source leaves the target's kind.
    clsSchedule stillNever;
    stillNever.SetNever();
    SchedulePage::CopyScheduleKind(stillNever, *proposal);
    // The flag still follows the source, so sliding is cleared while the weekly kind set above
    // remains.
    EXPECT_FALSE(proposal->Sliding());
    int32_t day = 0;
    EXPECT_TRUE(proposal->IsWeekly(day, t, days));
}

TEST_F(SchedulePageTest, UserInformationDifferences) {
    auto& u = CollectPageHost::instance();
    u.Show();
    // Daily with neither day option saves working days.
    u.Options[3].Value = true;
    // Both day options are cleared by hand, so the copy finds none selected and falls back to type
    // 2.
    u.OptionDaily[1].Value = false;
    u.OptionDaily[2].Value = false;
    clsSchedule s;
    u.page.CopyFieldsToSchedule(s, SchedulePage::Collect);
    int32_t type = 0, days = 0;
    rt::Date t{};
    ASSERT_TRUE(s.IsDaily(type, t, days));
    EXPECT_EQ(type, 2);
    // A Never schedule leaves the controls as they were.
    clsSchedule never;
    never.SetNever();
    // The event source layout has an option for Never and copies it with success; here there is
    // none, so the copy reports false.
    EXPECT_FALSE(u.page.CopyScheduleToFields(never, SchedulePage::Collect));
    EXPECT_TRUE(u.Options[3].Value());
    // Choosing a kind: Options(k) shows Frame6(k) alone.
    u.Options[4].Value = true;
    // Setting the option raises Click, which the window passes to ChooseKind; that shows the
    // matching frame and hides the others.
    EXPECT_TRUE(u.Frame6[4].Visible());
    EXPECT_FALSE(u.Options[3].Value());
    for (int k : {1, 2, 3, 5, 6, 7}) EXPECT_FALSE(u.Frame6[k].Visible()) << k;
    // Options run from 1 to 7 in this layout, so index 8 belongs to no kind.
    EXPECT_EQ(u.page.KindOf(8), SchedulePage::KindNone);
}

}  // namespace
