// Dates and numbers to text and back, with the regional settings in one
// Locale value; the process starts, and tests run, with English (United States).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "rt/Variant.h"

namespace rt {

struct Locale {
    std::array<std::string, 12> monthNames, monthAbbrevs;
    std::array<std::string, 7> dayNames, dayAbbrevs;  // Sunday first
    // Pictures in the regional-settings syntax (see FormatPicture).
    std::string shortDate, longDate, longTime, shortTime;
    std::string am, pm;
    std::string dateSeparator, timeSeparator, decimalPoint, thousandsSeparator, currencySymbol;
    // How a date of three numbers is read.
    enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay } dateOrder = DateOrder::MonthDayYear;

    static const Locale& EnUS();
};

const Locale& CurrentLocale();
void SetCurrentLocale(const Locale& locale);

// A date in the regional-settings picture syntax, as date pickers and the
// locale's own formats use it: d dd ddd dddd, M MM MMM MMMM, y yy yyyy,
// h hh (12-hour) H HH (24-hour), m mm (minutes), s ss, t tt (AM/PM), 'quoted text'.
std::string FormatPicture(Date d, std::string_view picture, const Locale& loc = CurrentLocale());

// The language's Format for dates: the named formats "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time" (any case),
// or a custom format of d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (m and mm
// are minutes after an hour or before a second), q, y yy yyyy, h hh, n nn, s ss,
// ttttt, c, AM/PM am/pm A/P a/p AMPM, ":" and "/" separators, \x and "text" literals.
// An empty format is "General Date".
std::string FormatDate(Date d, std::string_view format, const Locale& loc = CurrentLocale());

// The one way the console shows a date or a time to a person: in the user's
// locale's own forms. DateAndTime is the short date, a blank and the long time.
enum class Shown { ShortDate, LongDate, ShortTime, LongTime, DateAndTime };
std::string ShownDate(Date d, Shown what = Shown::DateAndTime, const Locale& loc = CurrentLocale());

// The language's Format for numbers: "General Number", "Currency", "Fixed", "Standard",
// "Percent", "Yes/No", "True/False", "On/Off", or a custom format of up to three
// sections (positive;negative;zero) with 0 # . , % placeholders and literals.
// Numbers round halves away from zero. An empty format gives the number's text.
std::string FormatNumber(double d, std::string_view format, const Locale& loc = CurrentLocale());

// Format of any value: dates and numbers as above (a number with a date format
// reads as a date serial), texts that read as a number or a date formatted as
// such, other texts unchanged; Empty and Null give "".
std::string Format(const Variant& v, std::string_view format = {}, const Locale& loc = CurrentLocale());

// A date read from text as CDate reads it: dates of two or three numbers in the
// locale's order (a first number of four digits is a year, a month above 12
// swaps with the day), month names and abbreviations, weekday names ignored,
// times h:mm[:ss] with AM/PM or without, a time alone as "14.00", two-digit years
// 0-29 as 2000-2029. nullopt when the text is not a date.
std::optional<Date> ParseDate(std::string_view text, const Locale& loc = CurrentLocale());
bool IsDate(const Variant& v);

}  // namespace rt
