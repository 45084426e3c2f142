/*
 * Converts date serials to calendar parts and back and does the calendar arithmetic on them. A
 * serial being read goes through LinearSeconds onto a straight line of whole seconds, FloorDiv
 * splits that into a day number and a second of the day, and integer arithmetic does the rest
 * until FromLinearSeconds builds a serial again. Day numbers count from 30 December 1899, except
 * in the two civil conversions, which count from 1970; kEpoch moves between them. An input serial
 * out of range raises 6, a computed result out of range raises 5. The clock functions at the end
 * share one replaceable Clock.
 */
#include "rt/DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "rt/AsciiCase.h"
#include "rt/Error.h"

namespace rt {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Rounds towards minus infinity where C++ division truncates. One second before the epoch thus
// belongs to day -1, not day 0, and the remainder callers compute stays within 0 to 86399.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the shifted year.
    y -= m <= 2;
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    // Days before the month in a year starting in March: April has index 1 and (153 + 2) / 5 = 31,
    // the length of March.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, working on the same March-based years and 400-year eras of 146097
// days.
void CivilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
    z += 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // The corrections take out the leap days inside the era, so that dividing by 365 gives the
    // right year on its last day as well.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    // Month indexes 10 and 11 are January and February, which belong to the next civil year.
    y = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
}

const int64_t kEpoch = DaysFromCivil(1899, 12, 30);
const int64_t kFirstDay = DaysFromCivil(100, 1, 1) - DaysFromCivil(1899, 12, 30);
const int64_t kLastDay = DaysFromCivil(9999, 12, 31) - DaysFromCivil(1899, 12, 30);

// Seconds on a straight time line from 30 December 1899, 00:00; a serial
// outside the years 100 to 9999 raises 6, as the language's dates overflow.
int64_t LinearSeconds(Date d) {
    // Written as a negated range test so that a NaN serial, for which both comparisons are false,
    // raises as well.
    if (!(d.serial > -657435.0 && d.serial < 2958466.0)) Raise(errc::Overflow);
    double day = std::trunc(d.serial);
    // The fraction counts forward even for negative days: -1.25 becomes -1 + 0.25 = -0.75, which
    // is 06:00 on day -1.
    double linear = day + std::fabs(d.serial - day);
    return std::llround(linear * kSecondsPerDay);
}

Date FromLinearSeconds(int64_t s) {
    int64_t day = FloorDiv(s, kSecondsPerDay);
    double frac = static_cast<double>(s - day * kSecondsPerDay) / kSecondsPerDay;
    // Mirrors LinearSeconds: for a negative day the fraction is subtracted, so -64800 seconds (day
    // -1, a quarter gone) gives -1.25.
    return Date{day >= 0 ? static_cast<double>(day) + frac : static_cast<double>(day) - frac};
}

void CheckDay(int64_t day) {
    if (day < kFirstDay || day > kLastDay) Raise(errc::InvalidProcedureCall);
}

// Day number (since the epoch) of a date whose month and day may be out of range.
int64_t SerialDay(int64_t year, int64_t month, int64_t day) {
    // Month 0 of 2024 gives FloorDiv(-1, 12) = -1, hence year 2023 and month 12.
    year += FloorDiv(month - 1, 12);
    month = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
    // The day is added to the first of the month as a plain offset, so day 0 or day 400 carries
    // over without a special case.
    int64_t n = DaysFromCivil(year, month, 1) - kEpoch + (day - 1);
    CheckDay(n);
    return n;
}

int64_t TwoDigitYear(int64_t y) {
    if (y >= 0 && y <= 29) return y + 2000;
    if (y >= 30 && y <= 99) return y + 1900;
    return y;
}

int32_t CheckFirstDay(int32_t firstDayOfWeek) {
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7) Raise(errc::InvalidProcedureCall);
    return firstDayOfWeek == 0 ? 1 : firstDayOfWeek;
}

int32_t WeekdayOfDay(int64_t day, int32_t first) {
    // The second modulo keeps the result positive for days before the epoch.
    int32_t sundayBased = static_cast<int32_t>(((day + 6) % 7 + 7) % 7) + 1;  // day 0 was a Saturday
    return (sundayBased - first + 7) % 7 + 1;
}

}  // namespace

DateParts SplitDate(Date d) {
    // Rounding to seconds comes before the split, so 23:59:59.7 becomes midnight of the next day
    // and second 60 cannot appear.
    int64_t s = LinearSeconds(d);
    int64_t day = FloorDiv(s, kSecondsPerDay);
    int64_t sec = s - day * kSecondsPerDay;
    DateParts p;
    CivilFromDays(day + kEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int32_t>(sec / 3600);
    p.minute = static_cast<int32_t>(sec / 60 % 60);
    p.second = static_cast<int32_t>(sec % 60);
    return p;
}

bool IsLeapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
    static const int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

Date DateSerial(int32_t year, int32_t month, int32_t day) {
    return Date{static_cast<double>(SerialDay(TwoDigitYear(year), month, day))};
}

Date TimeSerial(int32_t hour, int32_t minute, int32_t second) {
    // Widened before multiplying, because a large 32-bit hour count times 3600 would overflow.
    int64_t s = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    CheckDay(FloorDiv(s, kSecondsPerDay));
    return FromLinearSeconds(s);
}

Date MakeDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    // Time is added on the line of seconds, not to the serial, where it would run backwards for
    // dates before the epoch.
    int64_t s = SerialDay(TwoDigitYear(year), month, day) * kSecondsPerDay + int64_t{hour} * 3600 +
                int64_t{minute} * 60 + second;
    // SerialDay has checked the day alone; the time can still carry it past either end.
    CheckDay(FloorDiv(s, kSecondsPerDay));
    return FromLinearSeconds(s);
}

Date DateOnly(Date d) { return Date{static_cast<double>(FloorDiv(LinearSeconds(d), kSecondsPerDay))}; }

Date TimeOnly(Date d) {
    int64_t s = LinearSeconds(d);
    return FromLinearSeconds(s - FloorDiv(s, kSecondsPerDay) * kSecondsPerDay);
}

int32_t Year(Date d) { return SplitDate(d).year; }
int32_t Month(Date d) { return SplitDate(d).month; }
int32_t Day(Date d) { return SplitDate(d).day; }
int32_t Hour(Date d) { return SplitDate(d).hour; }
int32_t Minute(Date d) { return SplitDate(d).minute; }
int32_t Second(Date d) { return SplitDate(d).second; }

int32_t Weekday(Date d, int32_t firstDayOfWeek) {
    return WeekdayOfDay(FloorDiv(LinearSeconds(d), kSecondsPerDay), CheckFirstDay(firstDayOfWeek));
}

int32_t DayOfYear(Date d) {
    DateParts p = SplitDate(d);
    return static_cast<int32_t>(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1) + 1);
}

Date DateAdd(std::string_view interval, int32_t number, Date d) {
    std::string iv = AsciiLower(interval);
    int64_t s = LinearSeconds(d);
    int64_t day = FloorDiv(s, kSecondsPerDay);
    int64_t tod = s - day * kSecondsPerDay;
    int64_t months = 0;
    if (iv == "yyyy")
        months = int64_t{number} * 12;
    else if (iv == "q")
        months = int64_t{number} * 3;
    else if (iv == "m")
        months = number;
    if (iv == "yyyy" || iv == "q" || iv == "m") {
        DateParts p = SplitDate(FromLinearSeconds(day * kSecondsPerDay));
        // Months counted from year 0. 31 January 2024 plus one month gives 24289, hence year 2024
        // and month 2, and the day is cut to 29.
        int64_t total = int64_t{p.year} * 12 + (p.month - 1) + months;
        int64_t y = FloorDiv(total, 12);
        int32_t m = static_cast<int32_t>(total - y * 12 + 1);
        // Must come before the year is narrowed to 32 bits and used for the month's length.
        if (y < 100 || y > 9999) Raise(errc::InvalidProcedureCall);
        int32_t dd = std::min(p.day, DaysInMonth(static_cast<int32_t>(y), m));
        return FromLinearSeconds(SerialDay(y, m, dd) * kSecondsPerDay + tod);
    }
    int64_t delta;
    if (iv == "d" || iv == "y" || iv == "w")
        delta = int64_t{number} * kSecondsPerDay;
    else if (iv == "ww")
        delta = int64_t{number} * 7 * kSecondsPerDay;
    else if (iv == "h")
        delta = int64_t{number} * 3600;
    else if (iv == "n")
        delta = int64_t{number} * 60;
    else if (iv == "s")
        delta = number;
    else
        Raise(errc::InvalidProcedureCall);
    int64_t r = s + delta;
    CheckDay(FloorDiv(r, kSecondsPerDay));
    return FromLinearSeconds(r);
}

int64_t DateDiff(std::string_view interval, Date a, Date b, int32_t firstDayOfWeek) {
    std::string iv = AsciiLower(interval);
    int64_t sa = LinearSeconds(a), sb = LinearSeconds(b);
    int64_t da = FloorDiv(sa, kSecondsPerDay), db = FloorDiv(sb, kSecondsPerDay);
    if (iv == "yyyy" || iv == "q" || iv == "m") {
        DateParts pa = SplitDate(a), pb = SplitDate(b);
        if (iv == "yyyy") return pb.year - pa.year;
        if (iv == "q")
            return (int64_t{pb.year} * 4 + (pb.month - 1) / 3) - (int64_t{pa.year} * 4 + (pa.month - 1) / 3);
        return (int64_t{pb.year} * 12 + pb.month) - (int64_t{pa.year} * 12 + pa.month);
    }
    if (iv == "d" || iv == "y") return db - da;
    // Truncates towards zero: six days are 0 weeks, and minus eight days are -1.
    if (iv == "w") return (db - da) / 7;
    if (iv == "ww") {
        int32_t first = CheckFirstDay(firstDayOfWeek);
        // Moves each day back to the start of its week, so the difference is a multiple of 7.
        // Saturday to the next day, Sunday, counts 1 when weeks start on Sunday.
        int64_t wa = da - (WeekdayOfDay(da, first) - 1);
        int64_t wb = db - (WeekdayOfDay(db, first) - 1);
        return (wb - wa) / 7;
    }
    // Counts clock boundaries, not elapsed time: 09:59 to 10:00 is 1.
    if (iv == "h") return FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
    if (iv == "n") return FloorDiv(sb, 60) - FloorDiv(sa, 60);
    if (iv == "s") return sb - sa;
    Raise(errc::InvalidProcedureCall);
}

double Clock::Timer() const {
    Date now = Now();
    double day = std::trunc(now.serial);
    return std::fabs(now.serial - day) * kSecondsPerDay;
}

Date SystemClock::Now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return MakeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Reads the time itself because Now drops the fractions of a second that the base class would
// need.
double SystemClock::Timer() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ts.tv_nsec / 1e9;
}

void ManualClock::AdvanceSeconds(double seconds) {
    double day = std::trunc(now_.serial);
    // Stays in floating-point days instead of using LinearSeconds, which would round fractions of
    // a second away.
    double linear = day + std::fabs(now_.serial - day) + seconds / kSecondsPerDay;
    double nd = std::floor(linear);
    double frac = linear - nd;
    now_ = Date{nd >= 0 ? nd + frac : nd - frac};
}

namespace {
std::shared_ptr<Clock>& ClockSlot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
}  // namespace

void SetClock(std::shared_ptr<Clock> clock) {
    ClockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

// The reference does not keep the clock alive; a later SetClock may destroy the object behind it.
const Clock& CurrentClock() { return *ClockSlot(); }

Date Now() { return CurrentClock().Now(); }
// Today and TimeOfDay each read the clock, so two calls can fall on either side of midnight. Take
// both from one Now when they must match.
Date Today() { return DateOnly(Now()); }
Date TimeOfDay() { return TimeOnly(Now()); }
double Timer() { return CurrentClock().Timer(); }

}  // namespace rt
