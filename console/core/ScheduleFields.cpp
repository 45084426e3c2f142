/*
 * Translates between an engine schedule and a plain set of editor values. From asks the schedule
 * about one kind after another and keeps the values of the first that answers, and Into makes the
 * one setter call that fits the kind. Into leaves the sliding mark alone, so a caller that wants
 * it copied sets it separately.
 */
#include "core/ScheduleFields.h"

#include "engine/Schedule.h"

namespace core {

ScheduleFields ScheduleFields::From(const vrdeng50::clsSchedule& s) {
    ScheduleFields f;
    f.sliding = s.Sliding();
    int32_t n = 0, type = 0, days = 0;
    rt::Date when{};
    // The tests share n and when as out parameters, so n means minutes, hours, a weekday or a
    // month day by the branch taken, and is copied only there.
    if (s.IsFrequently(n)) {
        f.kind = KindFrequently;
        f.every = n;
    } else if (s.IsHourly(n, when)) {
        f.kind = KindHourly;
        f.every = n;
        f.when = when;
    } else if (s.IsDaily(type, when, days)) {
        f.kind = KindDaily;
        f.dailyType = type;
        f.when = when;
    } else if (s.IsWeekly(n, when, days)) {
        f.kind = KindWeekly;
        f.weekDay = n;
        f.when = when;
    } else if (s.IsMonthly(n, when)) {
        f.kind = KindMonthly;
        f.monthDay = n;
        f.when = when;
    } else if (s.IsAnnually(when)) {
        f.kind = KindAnnually;
        f.when = when;
    } else if (s.IsOnce(when)) {
        f.kind = KindOnce;
        f.when = when;
    } else if (s.IsNever()) {
        f.kind = KindNever;
    }
    return f;
}

void ScheduleFields::Into(vrdeng50::clsSchedule& s) const {
    switch (kind) {
        case KindFrequently:
            s.SetFrequently(every);
            break;
        case KindHourly:
            s.SetHourly(every, when);
            break;
        case KindDaily:
            // With no day choice the setter is skipped, and the schedule keeps the kind it had
            // before.
            if (dailyType != 0) s.SetDaily(dailyType, when);
            break;
        case KindWeekly:
            s.SetWeekly(weekDay, when);
            break;
        case KindMonthly:
            s.SetMonthly(monthDay, when);
            break;
        case KindAnnually:
            s.SetAnnually(when);
            break;
        case KindOnce:
            s.SetOnce(when);
            break;
        case KindNever:
            s.SetNever();
            break;
        case KindNone:
            break;
    }
}

}  // namespace core
