// Date-time values as the language keeps them: days since 30 December 1899,
// the time of day as the fraction (for dates before that day the fraction still
// counts forward from midnight: -1.25 is 29 December 1899, 06:00).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "rt/Variant.h"

namespace rt {

struct DateParts {
    int32_t year = 1899, month = 12, day = 30;
    int32_t hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateParts&, const DateParts&) = default;
};

// Parts of a date, the time rounded to the nearest second. This and every function
// below that reads a date raise 6 for a serial outside the years 100 to 9999.
DateParts SplitDate(Date d);

bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);

// As the language's DateSerial: months and days beyond their range carry over
// (month 13 is January of the next year, day 0 the last day of the month before);
// years 0-29 mean 2000-2029 and 30-99 mean 1930-1999. Raises 5 outside the years 100 to 9999.
Date DateSerial(int32_t year, int32_t month, int32_t day);
// Hours, minutes and seconds beyond their range carry over into days (5 beyond the year 9999).
Date TimeSerial(int32_t hour, int32_t minute, int32_t second);
// One moment from its parts (as DateSerial plus the time of day, right for any date).
Date MakeDate(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
              int32_t second = 0);

Date DateOnly(Date d);  // midnight of the day
Date TimeOnly(Date d);  // the time of day on 30 December 1899

int32_t Year(Date d);
int32_t Month(Date d);
int32_t Day(Date d);
int32_t Hour(Date d);
int32_t Minute(Date d);
int32_t Second(Date d);
// 1 to 7; with the first day of the week 1 (Sunday) as the default, Sunday is 1.
// firstDayOfWeek 0 means the locale's (Sunday); outside 0 to 7 raises 5.
int32_t Weekday(Date d, int32_t firstDayOfWeek = 1);
int32_t DayOfYear(Date d);

// Intervals "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (any case); another raises 5.
// Adding months keeps the day where the month has it, else takes the month's last day
// (31 January + 1 month is 28 or 29 February). A result outside the years 100 to 9999 raises 5.
Date DateAdd(std::string_view interval, int32_t number, Date d);
// Number of interval boundaries crossed from a to b ("d": midnights, "h": full hours on
// the clock, "ww": first days of the week, "w": whole weeks).
int64_t DateDiff(std::string_view interval, Date a, Date b, int32_t firstDayOfWeek = 1);

// The clock behind Now, Today, TimeOfDay and Timer; tests put a manual one in.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual Date Now() const = 0;
    // Seconds since midnight, with fractions.
    virtual double Timer() const;
};

class SystemClock final : public Clock {
  public:
    Date Now() const override;  // local time, whole seconds
    double Timer() const override;
};

class ManualClock final : public Clock {
  public:
    explicit ManualClock(Date start = {}) : now_(start) {}
    Date Now() const override { return now_; }
    void Set(Date d) { now_ = d; }
    void AdvanceSeconds(double seconds);

  private:
    Date now_;
};

// nullptr puts the system clock back.
void SetClock(std::shared_ptr<Clock> clock);
const Clock& CurrentClock();

Date Now();
Date Today();      // the language's Date
Date TimeOfDay();  // the language's Time
double Timer();

}  // namespace rt
