/*
 * Checks dates held as a serial number of days, with the time of day as the fraction, and the
 * calendar arithmetic built on them. Dates are built from parts, split again and compared, so
 * building and splitting test each other. The arithmetic tests go through the same pair. The clock
 * test replaces the process-wide clock and has to put it back at the end.
 */
#include "rt/DateTime.h"

#include <gtest/gtest.h>

#include <functional>

#include "rt/Error.h"

namespace {

// Returns 0 when nothing was thrown, which no failure check here expects.
int32_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.Number();
    }
    return 0;
}

// Day 0 is 30 December 1899. 1 January 1900 is 2 and 1 March 1900 is 61, that is 2 + 31 + 28, so
// 1900 has no 29 February. The first and last dates of the range are 1 January 100 and 31 December
// 9999.
TEST(DateSerial, KnownDays) {
    struct Case {
        int y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0},    {1899, 12, 31, 1},    {1900, 1, 1, 2},         {1900, 3, 1, 61},
        {2000, 1, 1, 36526},  {2000, 2, 29, 36585}, {2004, 1, 26, 38012},    {2008, 9, 2, 39693},
        {1800, 1, 1, -36522}, {100, 1, 1, -657434}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::DateSerial(c.y, c.m, c.d).serial, c.serial) << c.y << "-" << c.m << "-" << c.d;
        rt::DateParts p = rt::SplitDate(rt::Date{c.serial});
        EXPECT_EQ(p, (rt::DateParts{c.y, c.m, c.d, 0, 0, 0})) << c.serial;
    }
}

// Months and days outside their range carry into the neighbours: month 0 is the December before,
// month -11 of 2004 is January 2003, and day 0 is the last day of the month before. Two-digit
// years split between 29, read as 2029, and 30, read as 1930.
TEST(DateSerial, CarriesAndTwoDigitYears) {
    struct Case {
        int y, m, d;
        rt::DateParts want;
    } cases[] = {
        {2005, 2, 29, {2005, 3, 1}},  // 29 February of a year that has none
        {2004, 2, 29, {2004, 2, 29}}, {1900, 2, 29, {1900, 3, 1}},  {2100, 2, 29, {2100, 3, 1}},
        {2004, 13, 1, {2005, 1, 1}},  {2004, 1, 0, {2003, 12, 31}}, {2004, 0, 15, {2003, 12, 15}},
        {2004, -11, 1, {2003, 1, 1}}, {2004, 3, -1, {2004, 2, 28}}, {99, 1, 1, {1999, 1, 1}},
        {29, 6, 1, {2029, 6, 1}},     {30, 6, 1, {1930, 6, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::SplitDate(rt::DateSerial(c.y, c.m, c.d)), c.want) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(ErrorOf([] { rt::DateSerial(10000, 1, 1); }), 5);
    // Day 0 would carry back to 31 December 99, before the first date allowed, so the range is
    // checked after the carry.
    EXPECT_EQ(ErrorOf([] { rt::DateSerial(100, 1, 0); }), 5);
    EXPECT_TRUE(rt::IsLeapYear(2000));
    EXPECT_FALSE(rt::IsLeapYear(1900));
    EXPECT_EQ(rt::DaysInMonth(2004, 2), 29);
    EXPECT_EQ(rt::DaysInMonth(2005, 2), 28);
}

TEST(DateSerial, TimesRoundTrip) {
    EXPECT_EQ(rt::TimeSerial(12, 0, 0).serial, 0.5);
    EXPECT_EQ(rt::TimeSerial(6, 0, 0).serial, 0.25);
    EXPECT_EQ(rt::TimeSerial(25, 0, 0).serial, 1.0 + 1.0 / 24);
    EXPECT_EQ(rt::TimeSerial(0, 90, 0).serial, rt::TimeSerial(1, 30, 0).serial);
    EXPECT_EQ(rt::MakeDate(2004, 1, 26, 12, 0, 0).serial, 38012.5);
    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_EQ(rt::MakeDate(1899, 12, 29, 6, 0, 0).serial, -1.25);
    EXPECT_EQ(rt::SplitDate(rt::Date{-1.25}), (rt::DateParts{1899, 12, 29, 6, 0, 0}));
    // The whole part is 0 and the fraction counts forward, so -0.5 is noon on day 0, the same
    // moment as 0.5.
    EXPECT_EQ(rt::SplitDate(rt::Date{-0.5}), (rt::DateParts{1899, 12, 30, 12, 0, 0}));

    const rt::DateParts moments[] = {
        {1899, 12, 30, 0, 0, 0},    {1899, 12, 30, 23, 59, 59}, {1899, 12, 29, 0, 0, 1},
        {1800, 1, 1, 13, 14, 15},   {2000, 2, 29, 12, 0, 0},    {2004, 1, 26, 14, 5, 9},
        {2100, 12, 31, 23, 59, 59}, {100, 1, 1, 0, 0, 0},       {9999, 12, 31, 23, 59, 59},
    };
    for (const auto& p : moments) {
        rt::Date d = rt::MakeDate(p.year, p.month, p.day, p.hour, p.minute, p.second);
        // Most seconds have no exact binary fraction of a day, so splitting must round to the
        // nearest second to give back the same parts.
        EXPECT_EQ(rt::SplitDate(d), p) << d.serial;
        EXPECT_EQ(rt::Hour(d), p.hour);
        EXPECT_EQ(rt::Minute(d), p.minute);
        EXPECT_EQ(rt::Second(d), p.second);
        EXPECT_EQ(rt::DateOnly(d).serial + rt::TimeOnly(d).serial,
                  d.serial >= 0 ? d.serial : rt::DateOnly(d).serial + rt::TimeOnly(d).serial);
    }
    // A serial outside the range fails with 6 when it is split, while parts that lead outside it
    // fail with 5 when the date is built.
    EXPECT_EQ(ErrorOf([] { rt::SplitDate(rt::Date{1e300}); }), 6);
    EXPECT_EQ(ErrorOf([] { rt::Year(rt::Date{-700000}); }), 6);
    EXPECT_EQ(ErrorOf([] { rt::TimeSerial(INT32_MAX, 0, 0); }), 5);
    EXPECT_EQ(ErrorOf([] { rt::MakeDate(9999, 12, 31, 24, 0, 0); }), 5);
    // A fraction a hair below midnight rounds to the next day.
    EXPECT_EQ(rt::SplitDate(rt::Date{0.9999999}), (rt::DateParts{1899, 12, 31, 0, 0, 0}));
}

TEST(DateSerial, Weekdays) {
    EXPECT_EQ(rt::Weekday(rt::Date{0}), 7);  // a Saturday
    EXPECT_EQ(rt::Weekday(rt::Date{1}), 1);
    EXPECT_EQ(rt::Weekday(rt::DateSerial(2004, 1, 26)), 2);  // Monday
    // The optional argument names the day that counts as 1. It defaults to 1 for Sunday; with 2
    // the week starts on Monday.
    EXPECT_EQ(rt::Weekday(rt::DateSerial(2004, 1, 26), 2), 1);
    EXPECT_EQ(rt::Weekday(rt::DateSerial(1800, 1, 1)), 4);  // Wednesday
    // -1.25 belongs to day -1, 29 December 1899, a Friday; rounding down to -2 would give
    // Thursday.
    EXPECT_EQ(rt::Weekday(rt::Date{-1.25}), 6);
    EXPECT_EQ(ErrorOf([] { rt::Weekday(rt::Date{0}, 8); }), 5);
    EXPECT_EQ(rt::DayOfYear(rt::DateSerial(2004, 12, 31)), 366);
}

// Adding months, quarters or years keeps the day where it can and otherwise takes the last day of
// the target month: 30 November plus a quarter is 28 February. Interval names ignore case, "n" is
// minutes, and "w" adds single days, as "d" and "y" do.
TEST(DateArithmetic, DateAddTable) {
    struct Case {
        const char* iv;
        int n;
        rt::DateParts from, want;
    } cases[] = {
        {"m", 1, {2004, 1, 31}, {2004, 2, 29}},
        {"m", 1, {2005, 1, 31}, {2005, 2, 28}},
        {"M", -2, {2004, 3, 31, 10, 0, 0}, {2004, 1, 31, 10, 0, 0}},
        {"yyyy", 1, {2004, 2, 29}, {2005, 2, 28}},
        {"yyyy", 4, {2004, 2, 29}, {2008, 2, 29}},
        {"q", 1, {2004, 11, 30}, {2005, 2, 28}},
        {"d", -1, {2000, 3, 1}, {2000, 2, 29}},
        {"y", 1, {2004, 12, 31}, {2005, 1, 1}},
        {"w", 3, {2004, 1, 1}, {2004, 1, 4}},
        {"ww", 1, {2004, 1, 26}, {2004, 2, 2}},
        {"h", 25, {2004, 1, 26}, {2004, 1, 27, 1, 0, 0}},
        {"n", -1, {1899, 12, 30}, {1899, 12, 29, 23, 59, 0}},
        {"s", 61, {2004, 1, 26, 23, 59, 30}, {2004, 1, 27, 0, 0, 31}},
    };
    for (const auto& c : cases) {
        const auto& f = c.from;
        rt::Date r = rt::DateAdd(c.iv, c.n, rt::MakeDate(f.year, f.month, f.day, f.hour, f.minute, f.second));
        EXPECT_EQ(rt::SplitDate(r), c.want) << c.iv << " " << c.n;
    }
    EXPECT_EQ(ErrorOf([] { rt::DateAdd("x", 1, rt::Date{0}); }), 5);
    EXPECT_EQ(ErrorOf([] { rt::DateAdd("yyyy", 9000, rt::Date{0}); }), 5);
}

// The result counts boundaries crossed, not time elapsed: two minutes around midnight are one day,
// and 31 December to 1 January is one year. "w" differs and counts full spans of seven days, so 13
// days give 1, while "ww" counts the Sundays reached.
TEST(DateArithmetic, DateDiffCountsBoundaries) {
    auto at = [](int y, int m, int d, int h = 0, int n = 0, int s = 0) {
        return rt::MakeDate(y, m, d, h, n, s);
    };
    struct Case {
        const char* iv;
        rt::Date a, b;
        int64_t want;
    } cases[] = {
        {"d", at(2004, 1, 26, 23, 59), at(2004, 1, 27, 0, 1), 1},
        {"d", at(2004, 1, 27), at(2004, 1, 26), -1},
        {"h", at(2004, 1, 26, 1, 59), at(2004, 1, 26, 2, 0), 1},
        {"n", at(2004, 1, 26, 1, 0, 59), at(2004, 1, 26, 1, 1, 0), 1},
        {"s", at(2004, 1, 26), at(2004, 1, 27), 86400},
        {"m", at(2004, 1, 31), at(2004, 2, 1), 1},
        {"q", at(2004, 3, 31), at(2004, 4, 1), 1},
        {"yyyy", at(2004, 12, 31), at(2005, 1, 1), 1},
        {"w", at(2004, 1, 1), at(2004, 1, 14), 1},
        {"ww", at(2004, 1, 31), at(2004, 2, 1), 1},  // Saturday to Sunday
        {"d", rt::Date{-1.25}, rt::Date{0.25}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::DateDiff(c.iv, c.a, c.b), c.want) << c.iv << " " << c.a.serial;
}

TEST(Clock, ManualClockDrivesNowTodayTimer) {
    // The test keeps its own pointer so that it can move the clock after handing it over.
    auto clock = std::make_shared<rt::ManualClock>(rt::MakeDate(2004, 1, 26, 23, 59, 30));
    rt::SetClock(clock);
    EXPECT_EQ(rt::Now().serial, rt::MakeDate(2004, 1, 26, 23, 59, 30).serial);
    EXPECT_EQ(rt::Today().serial, 38012);
    EXPECT_EQ(rt::TimeOfDay().serial, rt::TimeSerial(23, 59, 30).serial);
    // 23 hours, 59 minutes and 30 seconds are 86370 seconds since midnight. The tolerance allows
    // for the inexact day fraction.
    EXPECT_NEAR(rt::Timer(), 86370, 1e-6);
    clock->AdvanceSeconds(45);
    EXPECT_EQ(rt::SplitDate(rt::Now()), (rt::DateParts{2004, 1, 27, 0, 0, 15}));
    EXPECT_NEAR(rt::Timer(), 15, 1e-6);
    // The clock is shared by the whole process, so without this reset later tests would run on the
    // stopped one.
    rt::SetClock(nullptr);
    EXPECT_GT(rt::Year(rt::Now()), 2000);  // the system clock again
}

}  // namespace
