// A schedule as the fields of a schedule editor show it, and those fields back
// to a schedule: the kind chosen and the values of its fields, with no control
// in sight. Each editor reads its own controls into the fields (its own rules
// for texts, lists and pickers) and shows the fields in them; what a kind
// means for the engine's schedule is said here once:
//
//   core::ScheduleFields f = core::ScheduleFields::From(schedule);
//   if (f.kind == core::ScheduleFields::KindWeekly) WeekDays[f.weekDay].Value = true;
//   ...
//   core::ScheduleFields g{core::ScheduleFields::KindMonthly};
//   g.monthDay = ComboMonthDays->ListIndex() + 1;
//   g.when = DTPickers[PickMonthlyTime].Value();
//   g.Into(schedule);
//
// The sliding mark (a load schedule of the last days of data) is the editor's:
// From reports it, Into leaves it.
#pragma once

#include <cstdint>

#include "rt/DateTime.h"

namespace vrdeng50 {
class clsSchedule;
}

namespace core {

// The kinds of schedule, numbered as the editors number their kind options and
// frames (ScheduleFields::KindDaily, SchedulePage::KindDaily).
struct ScheduleKinds {
    enum Kind : int32_t {
        KindNone = 0,
        KindFrequently,
        KindHourly,
        KindDaily,
        KindWeekly,
        KindMonthly,
        KindAnnually,
        KindOnce,
        KindNever
    };
};

struct ScheduleFields {
    using Kind = ScheduleKinds::Kind;
    using enum ScheduleKinds::Kind;
    static constexpr int32_t DailyEveryDay = 1, DailyWorkingDays = 2;

    Kind kind = KindNone;
    // Frequently: the minutes between runs; Hourly: the hours.
    int32_t every = 0;
    // The time of day (Hourly: of the first run); Annually and Once: the day and the time.
    rt::Date when{};
    // Daily: DailyEveryDay or DailyWorkingDays; 0, neither chosen, writes nothing.
    int32_t dailyType = 0;
    // Weekly: 0 Sunday to 6 Saturday, as the schedule holds it (a stored one may hold another).
    int32_t weekDay = 0;
    // Monthly: the day, 1 to 28.
    int32_t monthDay = 1;
    // The schedule's sliding mark (From only).
    bool sliding = false;

    // The first kind the schedule answers to, in the order Frequently, Hourly,
    // Daily, Weekly, Monthly, Annually, Once, Never, with its values; KindNone
    // for a schedule of none of them.
    static ScheduleFields From(const vrdeng50::clsSchedule& schedule);
    // Writes the kind and its values onto the schedule; KindNone, and Daily
    // with neither day choice, write nothing.
    void Into(vrdeng50::clsSchedule& schedule) const;
    // The weekday the editors' day options show: Sunday for a day outside 0 to 6.
    int32_t WeekDayShown() const { return weekDay >= 0 && weekDay <= 6 ? weekDay : 0; }

    friend bool operator==(const ScheduleFields&, const ScheduleFields&) = default;
};

}  // namespace core
