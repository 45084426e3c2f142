// A schedule as its editors' fields show it, and the fields back to a schedule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ScheduleFields.h"
#include "engine/Schedule.h"
#include "rt/DateTime.h"

namespace {

using core::ScheduleFields;
using vrdeng50::clsSchedule;

// 26 January 2004 (a Monday) at 12:00 and at 7:05.
const rt::Date kNoon{38012.5};
// 7 * 60 + 5 = 425 minutes of the day's 1440, a fraction of about 0.2951 added to the whole day
// number.
const rt::Date kFive{38012.0 + (7 * 60 + 5) / 1440.0};

// Starts from default fields, so a case names only what differs and the comparison also holds the
// rest to their defaults. An empty values is skipped, since calling an empty std::function throws.
ScheduleFields Fields(ScheduleFields::Kind kind, const std::function<void(ScheduleFields&)>& values = {}) {
    ScheduleFields f;
    f.kind = kind;
    if (values) values(f);
    return f;
}

TEST(ScheduleFields, EachKindShowsItsValuesAndWritesTheSameScheduleBack) {
    using F = ScheduleFields;
    // set makes the schedule through the engine's setters; shown is what the editor's fields must
    // then hold.
    struct Case {
        const char* name;
        std::function<void(clsSchedule&)> set;
        ScheduleFields shown;
    };
    const std::vector<Case> cases = {
        {"frequently", [](clsSchedule& s) { s.SetFrequently(15); },
         Fields(F::KindFrequently, [](F& f) { f.every = 15; })},
        {"hourly", [](clsSchedule& s) { s.SetHourly(3, kFive); },
         Fields(F::KindHourly,
                [](F& f) {
                    f.every = 3;
                    f.when = kFive;
                })},
        {"daily, every day", [](clsSchedule& s) { s.SetDaily(1, kNoon); },
         Fields(F::KindDaily,
                [](F& f) {
                    // The setter's type 1 comes back as the every-day choice, and type 2 in the
                    // next case as working days.
                    f.dailyType = F::DailyEveryDay;
                    f.when = kNoon;
                })},
        {"daily, working days", [](clsSchedule& s) { s.SetDaily(2, kFive); },
         Fields(F::KindDaily,
                [](F& f) {
                    f.dailyType = F::DailyWorkingDays;
                    f.when = kFive;
                })},
        {"weekly", [](clsSchedule& s) { s.SetWeekly(2, kNoon); },
         Fields(F::KindWeekly,
                [](F& f) {
                    // The weekday comes from the number, not from the date: kNoon is a Monday, yet
                    // 2 must come back as 2.
                    f.weekDay = 2;
                    f.when = kNoon;
                })},
        {"monthly", [](clsSchedule& s) { s.SetMonthly(28, kFive); },
         Fields(F::KindMonthly,
                [](F& f) {
                    // Likewise the day of the month is the 28 given, though kFive falls on the
                    // 26th.
                    f.monthDay = 28;
                    f.when = kFive;
                })},
        {"annually", [](clsSchedule& s) { s.SetAnnually(kNoon); },
         Fields(F::KindAnnually, [](F& f) { f.when = kNoon; })},
        {"once", [](clsSchedule& s) { s.SetOnce(kFive); }, Fields(F::KindOnce, [](F& f) { f.when = kFive; })},
        {"never", [](clsSchedule& s) { s.SetNever(); }, Fields(F::KindNever)},
        {"sliding daily",
         [](clsSchedule& s) {
             s.SetDaily(1, kNoon);
             s.Sliding(true);
         },
         Fields(F::KindDaily,
                [](F& f) {
                    f.dailyType = F::DailyEveryDay;
                    f.when = kNoon;
                    f.sliding = true;
                })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSchedule made;
        c.set(made);
        const ScheduleFields shown = ScheduleFields::From(made);
        EXPECT_EQ(shown, c.shown);
        // Onto a schedule of another kind and sliding mark: the kind and values
        // are the made one's, the mark stays the editor's.
        clsSchedule written;
        // In the hourly case the kind is already the same, but 9 and noon differ from its 3 and
        // 7:05, so a value left unwritten would still show.
        written.SetHourly(9, kNoon);
        // Begins with the opposite mark; the test sets the right one itself after Into, as an
        // editor does, so that both schedules carry the same mark when compared.
        written.Sliding(!c.shown.sliding);
        shown.Into(written);
        written.Sliding(c.shown.sliding);
        EXPECT_TRUE(written.IsEqual(made));
    }
}

TEST(ScheduleFields, FieldsWithoutAKindOrADayChoiceWriteNothing) {
    // The first has no kind; the second is daily with a time but no choice between every day and
    // working days.
    for (const ScheduleFields& f :
         {Fields(ScheduleFields::KindNone),
          Fields(ScheduleFields::KindDaily, [](ScheduleFields& g) { g.when = kNoon; })}) {
        // Two schedules set alike: Into runs on one, and the other is the measure that nothing in
        // it changed.
        clsSchedule s, before;
        s.SetHourly(3, kFive);
        before.SetHourly(3, kFive);
        f.Into(s);
        EXPECT_TRUE(s.IsEqual(before)) << f.kind;
    }
}

TEST(ScheduleFields, AStoredWeekdayOutsideTheWeekShowsAsSunday) {
    clsSchedule s;
    // Loaded as stored text to bring in weekday 9, which lies outside 0 to 6.
    s.FromJsonText(R"({"kind":"weekly","n1":9,"n2":7,"t":38012.5})");
    const ScheduleFields f = ScheduleFields::From(s);
    ASSERT_EQ(f.kind, ScheduleFields::KindWeekly);
    // The field keeps the stored 9; only the day shown falls back to 0, Sunday.
    EXPECT_EQ(f.weekDay, 9);
    EXPECT_EQ(f.WeekDayShown(), 0);
}

}  // namespace
