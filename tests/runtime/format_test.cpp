/*
 * Runs the date and number formatter and the date reader of rt over tables of inputs with the
 * exact text or date parts expected. The process-wide locale is the state the tests share: calls
 * that name no locale use it, so the fixture sets it to US English around each test. Dates are
 * serial numbers, with whole days counted from 12/30/1899 and the time of day as the fraction. The
 * later tests join both directions by reading formatted text back and comparing serials.
 */
#include "rt/Format.h"

#include <gtest/gtest.h>

#include "rt/DateTime.h"

namespace {

// Locale and clock belong to the process, not to a test, so a test that changes them would alter
// the results of the next one. Both are put back after each test, which gtest does even when an
// ASSERT has ended the test early.
class Format : public ::testing::Test {
  protected:
    void SetUp() override { rt::SetCurrentLocale(rt::Locale::EnUS()); }
    void TearDown() override {
        rt::SetCurrentLocale(rt::Locale::EnUS());
        rt::SetClock(nullptr);
    }
};

TEST_F(Format, ProcessDefaultIsEnglishUnitedStates) {
    EXPECT_EQ(rt::CurrentLocale().shortDate, "M/d/yyyy");
    EXPECT_EQ(rt::CurrentLocale().longTime, "h:mm:ss tt");
}

// Names match without regard to case, and an empty format means General Date. General Date leaves
// out a part that is zero: serial 0 shows only its time, 38012 only its date. A negative serial
// keeps its fraction as a forward time of day, so -1.25 is day -1 (12/29/1899) plus 0.25 of a day,
// 6:00:00 AM.
TEST_F(Format, NamedDateFormats) {
    rt::Date noon = rt::MakeDate(2004, 1, 26, 12, 0, 0);
    rt::Date build = rt::MakeDate(2008, 9, 2, 16, 48, 0);
    struct Case {
        rt::Date d;
        const char* format;
        const char* want;
    } cases[] = {
        {noon, "General Date", "1/26/2004 12:00:00 PM"},
        {noon, "", "1/26/2004 12:00:00 PM"},
        {noon, "Short Date", "1/26/2004"},
        {noon, "short date", "1/26/2004"},
        {noon, "Long Date", "Monday, January 26, 2004"},
        {noon, "Medium Date", "26-Jan-04"},
        {noon, "Long Time", "12:00:00 PM"},
        {noon, "Medium Time", "12:00 PM"},
        {noon, "Short Time", "12:00"},
        {build, "Short Date", "9/2/2008"},
        {build, "Long Time", "4:48:00 PM"},
        {build, "Short Time", "16:48"},
        {rt::Date{0}, "General Date", "12:00:00 AM"},
        {rt::Date{0.75}, "General Date", "6:00:00 PM"},
        {rt::Date{38012}, "General Date", "1/26/2004"},
        {rt::Date{-1.25}, "General Date", "12/29/1899 6:00:00 AM"},
    };
    // The format is added to the failure message because the rows share a few dates and the date
    // alone would not tell which one failed.
    for (const auto& c : cases) EXPECT_EQ(rt::FormatDate(c.d, c.format), c.want) << c.format;
}

// What the console shows of a moment, in the locale's own forms.
TEST_F(Format, ShownDatesFollowTheLocale) {
    // Starts as a copy of the US locale, so whatever is not overridden below stays English. Month
    // and day names are indexed from 0, with Sunday first: 11 is December and 6 is Saturday.
    rt::Locale german = rt::Locale::EnUS();
    german.monthNames[11] = "Dezember";
    german.shortDate = "dd.MM.yy";
    german.longDate = "dddd, d. MMMM yyyy";
    german.longTime = "HH:mm:ss";
    german.shortTime = "HH:mm";
    const rt::Date at = rt::MakeDate(2026, 12, 19, 11, 59, 45);
    // DateAndTime has no pattern of its own in the locale: it is the short date, a blank and the
    // long time, as "19.12.26 11:59:45" shows. The German time patterns have no AM/PM marker.
    const struct {
        rt::Shown what;
        const char* us;
        const char* de;
    } cases[] = {
        {rt::Shown::ShortDate, "12/19/2026", "19.12.26"},
        {rt::Shown::LongDate, "Saturday, December 19, 2026", "Samstag, 19. Dezember 2026"},
        {rt::Shown::ShortTime, "11:59 AM", "11:59"},
        {rt::Shown::LongTime, "11:59:45 AM", "11:59:45"},
        {rt::Shown::DateAndTime, "12/19/2026 11:59:45 AM", "19.12.26 11:59:45"},
    };
    // Has to be set before the loop, because the LongDate row spells out the day name and 19
    // December 2026 is a Saturday.
    german.dayNames[6] = "Samstag";
    for (const auto& c : cases) {
        // Without a locale argument the current one applies, which SetUp made US English; the next
        // line passes the German one and must not depend on the current one.
        EXPECT_EQ(rt::ShownDate(at, c.what), c.us);
        EXPECT_EQ(rt::ShownDate(at, c.what, german), c.de);
    }
}

// The letter m is read from its surroundings: after an hour it means minutes ("hhmmss" gives
// 090507), elsewhere months ("dd/mm/yyyy" gives 26/01/2004), while n means minutes. Hours run to
// 23 unless the format holds an AM/PM marker: 16:48 is "16" under hh alone but "04" in "hh:mm
// AM/PM", and 0:30 becomes 12:30 AM. The marker's spelling decides the case and length of what is
// shown.
TEST_F(Format, CustomDateFormats) {
    rt::Date d = rt::MakeDate(2004, 1, 26, 9, 5, 7);
    rt::Date pm = rt::MakeDate(2008, 9, 2, 16, 48, 0);
    // ddddd, dddddd, ttttt and c stand for the locale's short date, long date, long time and
    // General Date. For 26 January 2004 q is quarter 1, y the 26th day of the year, and w is 2
    // because Sunday counts as 1. Weeks begin on Sunday and 1 January lies in week 1, so the
    // Sunday 25 January opens week 5. A backslash makes the next character literal, and double
    // quotes do so for a run of them.
    struct Case {
        rt::Date d;
        const char* format;
        const char* want;
    } cases[] = {
        {d, "H:mm", "9:05"},
        {d, "HH:mm", "09:05"},
        {d, "h:mm:ss", "9:05:07"},
        {d, "hhmmss", "090507"},
        {rt::Date{38012}, "hhmmss", "000000"},
        {pm, "yyyy/mm/dd/hh:nn", "2008/09/02/16:48"},
        {d, "mmmm d", "January 26"},
        {d, "dd/mm/yyyy", "26/01/2004"},
        {d, "mm/dd/yy", "01/26/04"},
        {d, "ddd, mmm dd", "Mon, Jan 26"},
        {d, "dddd", "Monday"},
        {d, "ddddd", "1/26/2004"},
        {d, "dddddd", "Monday, January 26, 2004"},
        {d, "ttttt", "9:05:07 AM"},
        {d, "c", "1/26/2004 9:05:07 AM"},
        {pm, "hh:mm AM/PM", "04:48 PM"},
        {pm, "h:mm am/pm", "4:48 pm"},
        {pm, "h:mm A/P", "4:48 P"},
        {pm, "h:mm a/p", "4:48 p"},
        {d, "h AMPM", "9 AM"},
        {rt::MakeDate(2004, 1, 26, 0, 30, 0), "h:nn AM/PM", "12:30 AM"},
        {d, "q", "1"},
        {d, "y", "26"},
        {d, "w", "2"},
        {d, "ww", "5"},
        {d, "\\D\\a\\y d", "Day 26"},
        {d, "\"at\" h", "at 9"},
        {d, "d-m-yyyy", "26-1-2004"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::FormatDate(c.d, c.format), c.want) << c.format;
}

// Pictures follow other rules than the custom formats above: the case of the letter tells months
// (MM) from minutes (mm), and H from h decides between 14 and 2. The marker is tt, or t for its
// first letter alone. Literal text stands in single quotes, where a doubled quote yields one
// apostrophe, so 'o''clock' prints o'clock.
TEST_F(Format, PicturesOfDatePickers) {
    rt::Date d = rt::MakeDate(2004, 1, 26, 14, 5, 0);
    struct Case {
        const char* picture;
        const char* want;
    } cases[] = {
        {"HH:mm", "14:05"},
        {"ddd, MMM dd", "Mon, Jan 26"},
        {"ddd, MMM dd yyyy", "Mon, Jan 26 2004"},
        {"dddd dd MMMM yyyy", "Monday 26 January 2004"},
        {"h:mm tt", "2:05 PM"},
        {"h:mm t", "2:05 P"},
        {"'at' H 'o''clock'", "at 14 o'clock"},
        {"M/d/yy", "1/26/04"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::FormatPicture(d, c.picture), c.want) << c.picture;
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A # drops a digit that is not
// needed but the decimal point stays: 0.5 gives ".5" and 5 gives "5.". A comma after the last
// digit place divides by 1000, so 1234567 becomes 1234.567 and then "1,235".
TEST_F(Format, NumberFormats) {
    // Semicolons part the sections for positive, negative and zero values. The negative section
    // brings its own sign, so -5 in "(0)" shows no minus. A value that rounds to zero loses its
    // minus too, as -0.001 does under "0.00". Literals between digit places do not interrupt the
    // digits: 123456789 fills 000-00-0000 from both sides of the dashes.
    struct Case {
        double d;
        const char* format;
        const char* want;
    } cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {0.5, "0%", "50%"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "#.##", ".5"},
        {5, "#.##", "5."},
        {5, "00", "05"},
        {123, "0", "123"},
        {123456789, "000-00-0000", "123-45-6789"},
        {12, "0.0 \"hrs\"", "12.0 hrs"},
        {1234567, "#,##0,", "1,235"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);\"zero\"", "zero"},
        {-0.001, "0.00", "0.00"},
        {1234, "Fixed", "1234.00"},
        {-1234.567, "Standard", "-1,234.57"},
        {0.123, "Percent", "12.30%"},
        {-1234.5, "Currency", "($1,234.50)"},
        {1234.5, "Currency", "$1,234.50"},
        {1.5, "General Number", "1.5"},
        {1.5, "", "1.5"},
        {1, "Yes/No", "Yes"},
        {0, "On/Off", "Off"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::FormatNumber(c.d, c.format), c.want) << c.d << " " << c.format;
}

TEST_F(Format, FormatOfValues) {
    // The format decides how the value is read: a date format turns text into a date and takes a
    // number as a serial, and a number format turns numeric text into a number. Text that cannot
    // be converted, such as "abc", comes back unchanged rather than raising an error.
    EXPECT_EQ(rt::Format(rt::Variant("01/26/2004"), "Long Date"), "Monday, January 26, 2004");
    EXPECT_EQ(rt::Format(38012, "Short Date"), "1/26/2004");
    EXPECT_EQ(rt::Format(rt::Variant("1234.5"), "#,##0.0"), "1,234.5");
    EXPECT_EQ(rt::Format(rt::Variant("abc"), "0"), "abc");
    EXPECT_EQ(rt::Format(rt::Variant()), "");
    EXPECT_EQ(rt::Format(true), "True");
    EXPECT_EQ(rt::Format(rt::MakeDate(2004, 1, 26, 12, 0, 0)), "1/26/2004 12:00:00 PM");
    // A date turned into text by the Variant itself has to look the same as Format without a
    // format, since callers can take either way.
    EXPECT_EQ(rt::Variant(rt::MakeDate(2004, 1, 26, 12, 0, 0)).ToString(), "1/26/2004 12:00:00 PM");
}

TEST_F(Format, ParseDateTexts) {
    // Supplies the year for texts that name none: "1/26" becomes 26 January 2010. Without a fixed
    // clock that row would depend on the day the test runs.
    rt::SetClock(std::make_shared<rt::ManualClock>(rt::MakeDate(2010, 6, 15)));
    // A text with only a time falls on day zero, 12/30/1899, and one with only month and year on
    // the first of the month. Two-digit years split between the centuries: 04 is 2004 but 30 is
    // 1930. Two numbers joined by a point are a time, so "14.00" is two in the afternoon. The time
    // may stand before or after the date. Parts not listed in a row are zero.
    struct Case {
        const char* text;
        rt::DateParts want;
    } cases[] = {
        {"01/26/2004 12:00:00 PM", {2004, 1, 26, 12, 0, 0}},
        {"05/11/2004 10:00:00 AM", {2004, 5, 11, 10, 0, 0}},
        {"1/26/2004", {2004, 1, 26}},
        {"2008/09/02", {2008, 9, 2}},
        {"2004-01-26 14:05:09", {2004, 1, 26, 14, 5, 9}},
        {"26/01/2004", {2004, 1, 26}},  // a month above 12 swaps with the day
        {"1/26/04", {2004, 1, 26}},
        {"1/26/30", {1930, 1, 26}},
        {"Monday, January 26, 2004", {2004, 1, 26}},
        {"26-Jan-04", {2004, 1, 26}},
        {"26 January 2004", {2004, 1, 26}},
        {"January 26, 2004 4:48:00 PM", {2004, 1, 26, 16, 48, 0}},
        {"4:48:00 PM 1/26/2004", {2004, 1, 26, 16, 48, 0}},
        {"January 2004", {2004, 1, 1}},
        {"1/26", {2010, 1, 26}},
        {"2/29/2004", {2004, 2, 29}},
        {"12/29/1899 6:00:00 AM", {1899, 12, 29, 6, 0, 0}},
        {"16:48", {1899, 12, 30, 16, 48, 0}},
        {"14.00", {1899, 12, 30, 14, 0, 0}},
        {"19.00", {1899, 12, 30, 19, 0, 0}},
        {"12:00 AM", {1899, 12, 30, 0, 0, 0}},
        {"12:30 AM", {1899, 12, 30, 0, 30, 0}},
        {"3 PM", {1899, 12, 30, 15, 0, 0}},
        {"  9:05  ", {1899, 12, 30, 9, 5, 0}},
    };
    for (const auto& c : cases) {
        auto d = rt::ParseDate(c.text);
        // Must end the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(rt::SplitDate(*d), c.want) << c.text;
    }
    // Compares the serial itself, so a time read from text must be the very same double that
    // TimeSerial computes.
    EXPECT_EQ(rt::ParseDate("16:48")->serial, rt::TimeSerial(16, 48, 0).serial);
    // Each text breaks one rule: a bare number or a lone month is no date, 2005 has no 29
    // February, 13/13 fails in either order of day and month, an hour of 13 cannot go with PM, and
    // words or a fourth number left over spoil an otherwise good date.
    for (const char* bad : {"", "abc", "5", "2/29/2005", "13/13/2004", "25:00", "13:00 PM", "1/2/3/4",
                            "1/26/2004 x", "12:61", "January", "1/1/99999"})
        EXPECT_FALSE(rt::ParseDate(bad).has_value()) << bad;
    // Only text that reads as a date counts here; a plain number does not, although Format accepts
    // 38012 as a serial.
    EXPECT_TRUE(rt::IsDate(rt::Variant("1/26/2004")));
    EXPECT_FALSE(rt::IsDate(rt::Variant(38012)));
}

TEST_F(Format, FormattedDatesReadBack) {
    // Picked for the places where a round trip could lose something: the last second of a year, a
    // leap day at midnight whose time is left out of General Date, one second into day zero whose
    // date is left out, and an afternoon before day zero, where the serial is negative and has a
    // fraction.
    const rt::Date moments[] = {rt::MakeDate(2004, 1, 26, 12, 0, 0), rt::MakeDate(1999, 12, 31, 23, 59, 59),
                                rt::MakeDate(2000, 2, 29), rt::MakeDate(1899, 12, 30, 0, 0, 1),
                                rt::MakeDate(1800, 1, 1, 13, 0, 0)};
    for (rt::Date d : moments) {
        EXPECT_EQ(rt::ParseDate(rt::FormatDate(d, "General Date"))->serial, d.serial) << d.serial;
        std::string longForm = rt::FormatDate(d, "Long Date") + " " + rt::FormatDate(d, "Long Time");
        EXPECT_EQ(rt::ParseDate(longForm)->serial, d.serial) << longForm;
        EXPECT_EQ(rt::Variant(rt::Variant(d).ToString()).ToDate().serial, d.serial);
    }
}

// shortDate governs only what is written and dateOrder what is read: "02.01.2004" is 2 January
// here because of DayMonthYear. The slash in "d/m" is a placeholder for dateSeparator, hence
// "2.1".
TEST_F(Format, AnotherLocale) {
    rt::Locale de = rt::Locale::EnUS();
    de.shortDate = "dd.MM.yyyy";
    de.longTime = "HH:mm:ss";
    de.dateOrder = rt::Locale::DateOrder::DayMonthYear;
    de.dateSeparator = ".";
    rt::Date d = rt::MakeDate(2004, 1, 2, 16, 48, 0);
    EXPECT_EQ(rt::FormatDate(d, "General Date", de), "02.01.2004 16:48:00");
    EXPECT_EQ(rt::FormatDate(d, "d/m", de), "2.1");
    EXPECT_EQ(rt::ParseDate("02.01.2004 16:48:00", de)->serial, d.serial);
    EXPECT_EQ(rt::SplitDate(*rt::ParseDate("02.01.2004")), (rt::DateParts{2004, 2, 1}));  // en-US reads M/D
}

}  // namespace
