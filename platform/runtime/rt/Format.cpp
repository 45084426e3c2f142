/*
 * Turns values into text by a format string and reads dates back from text, both guided by a
 * Locale. Format chooses the route from the variant's type: FormatDate for dates, FormatNumber for
 * numbers unless the format looks like a date format, and for strings whichever reading succeeds.
 * FormatDate tries the named formats, then works through tokens; the locale's own layouts go to
 * FormatPicture, which has different letter rules. FormatNumber picks a section and FormatSection
 * lays out its digits. ParseDate goes the other way, taking the time out of the token list before
 * it interprets what remains. The current locale is one shared object.
 */
#include "rt/Format.h"

#include <cmath>
#include <vector>

#include "rt/AsciiCase.h"
#include "rt/Convert.h"
#include "rt/DateTime.h"
#include "rt/Error.h"

namespace rt {

// Built once, on first use, and constant afterwards, so references to it stay valid.
const Locale& Locale::EnUS() {
    static const Locale loc = [] {
        Locale l;
        l.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
        l.monthAbbrevs = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        l.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        l.dayAbbrevs = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        l.shortDate = "M/d/yyyy";
        l.longDate = "dddd, MMMM d, yyyy";
        l.longTime = "h:mm:ss tt";
        l.shortTime = "h:mm tt";
        l.am = "AM";
        l.pm = "PM";
        l.dateSeparator = "/";
        l.timeSeparator = ":";
        l.decimalPoint = ".";
        l.thousandsSeparator = ",";
        l.currencySymbol = "$";
        l.dateOrder = DateOrder::MonthDayYear;
        return l;
    }();
    return loc;
}

namespace {

// Starts as a copy of the US locale. SetCurrentLocale assigns into this same object, so references
// from CurrentLocale stay valid but show the new contents.
Locale& LocaleSlot() {
    static Locale loc = Locale::EnUS();
    return loc;
}

std::string Pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

bool IEquals(std::string_view a, std::string_view b) { return AsciiLower(a) == AsciiLower(b); }

// The count starts at 1, so a caller that steps by it moves forward each time. Date formats
// compare without case; pictures respect it because M and m differ there.
size_t RunLength(std::string_view s, size_t i, bool caseless) {
    size_t n = 1;
    auto same = [&](char a, char b) {
        // The casts matter: std::tolower is undefined for a negative char, which bytes above 127
        // can be.
        return caseless ? std::tolower(static_cast<unsigned char>(a)) ==
                              std::tolower(static_cast<unsigned char>(b))
                        : a == b;
    };
    while (i + n < s.size() && same(s[i + n], s[i])) ++n;
    return n;
}

// Hour 0 gives 11 % 12 + 1 = 12, hour 12 stays 12, and hour 13 gives 24 % 12 + 1 = 1.
int Hour12(int h) { return (h + 11) % 12 + 1; }

// Weeks start on Sunday and 1 January lies in week 1. If it is a Saturday (7), day 1 gives (0 + 6)
// / 7 + 1 = 1 and day 2 already gives 2.
int WeekOfYear(Date d) {
    DateParts p = SplitDate(d);
    int jan1 = Weekday(DateSerial(p.year, 1, 1));
    return (DayOfYear(d) - 1 + jan1 - 1) / 7 + 1;
}

}  // namespace

const Locale& CurrentLocale() { return LocaleSlot(); }
void SetCurrentLocale(const Locale& locale) { LocaleSlot() = locale; }

// Letters are case-sensitive here: M is the month and m the minute, H counts to 23 and h to 12
// whether or not a t follows. FormatDate's user formats follow other rules, so the two notations
// cannot be exchanged.
std::string FormatPicture(Date d, std::string_view pic, const Locale& loc) {
    DateParts p = SplitDate(d);
    std::string out;
    for (size_t i = 0; i < pic.size();) {
        char c = pic[i];
        if (c == '\'') {
            size_t j = i + 1;
            for (; j < pic.size(); ++j) {
                if (pic[j] == '\'') {
                    // Two quotes inside a quoted part stand for one: 'o''clock' gives o'clock. An
                    // unclosed quote runs to the end of the picture.
                    if (j + 1 < pic.size() && pic[j + 1] == '\'') {
                        out += '\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                out += pic[j];
            }
            // May end one past the size when the quote is unclosed; the loop condition allows for
            // that.
            i = j + 1;
            continue;
        }
        size_t n = RunLength(pic, i, false);
        switch (c) {
            case 'd':
                if (n == 1)
                    out += std::to_string(p.day);
                else if (n == 2)
                    out += Pad2(p.day);
                else if (n == 3)
                    out += loc.dayAbbrevs[static_cast<size_t>(Weekday(d) - 1)];
                else
                    out += loc.dayNames[static_cast<size_t>(Weekday(d) - 1)];
                break;
            case 'M':
                if (n == 1)
                    out += std::to_string(p.month);
                else if (n == 2)
                    out += Pad2(p.month);
                else if (n == 3)
                    out += loc.monthAbbrevs[static_cast<size_t>(p.month - 1)];
                else
                    out += loc.monthNames[static_cast<size_t>(p.month - 1)];
                break;
            case 'y':
                // Without padding, so 2005 gives 5 here and 05 for two letters; three or more give
                // the full year.
                if (n == 1)
                    out += std::to_string(p.year % 100);
                else if (n == 2)
                    out += Pad2(p.year % 100);
                else
                    out += std::to_string(p.year);
                break;
            case 'h':
                out += n == 1 ? std::to_string(Hour12(p.hour)) : Pad2(Hour12(p.hour));
                break;
            case 'H':
                out += n == 1 ? std::to_string(p.hour) : Pad2(p.hour);
                break;
            case 'm':
                out += n == 1 ? std::to_string(p.minute) : Pad2(p.minute);
                break;
            case 's':
                out += n == 1 ? std::to_string(p.second) : Pad2(p.second);
                break;
            case 't': {
                const std::string& des = p.hour < 12 ? loc.am : loc.pm;
                out += n == 1 ? des.substr(0, 1) : des;
                break;
            }
            default:
                // Separators and unknown letters are copied as written; the locale's date and time
                // separators are not substituted in a picture.
                out.append(n, c);
        }
        i += n;
    }
    return out;
}

namespace {

// One piece of a date format. The count is the capped run length for days, months, hours, minutes
// and seconds; other kinds leave it 0 and carry their meaning in the kind alone.
struct DateToken {
    enum Kind {
        Literal,
        Day,
        WeekdayNum,
        Week,
        Month,
        Minute,
        Quarter,
        DayOfYr,
        Year2,
        Year4,
        Hour,
        Second,
        LongTime,
        General,
        AmPm
    } kind;
    int count = 0;
    std::string text;  // literal text, or the AM/PM token as written
};

// Works in two passes: the first cuts the format into tokens, the second decides which m tokens
// mean minutes, since that can depend on a token further on.
std::vector<DateToken> TokenizeDate(std::string_view f, const Locale& loc) {
    std::vector<DateToken> t;
    auto lit = [&](std::string s) {
        if (!t.empty() && t.back().kind == DateToken::Literal)
            t.back().text += s;
        else
            t.push_back({DateToken::Literal, 0, std::move(s)});
    };
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\\') {
            // A backslash at the very end has nothing to escape and produces no output.
            if (i + 1 < f.size()) lit(std::string(1, f[i + 1]));
            i += 2;
            continue;
        }
        if (c == '"') {
            size_t j = f.find('"', i + 1);
            // An unclosed quote makes the rest of the format literal.
            if (j == std::string_view::npos) j = f.size();
            lit(std::string(f.substr(i + 1, j - i - 1)));
            i = j + 1;
            continue;
        }
        if (c == ':') {
            // An unescaped colon becomes the locale's separator, and so does a slash below; a
            // backslash or quotes keep the character itself.
            lit(loc.timeSeparator);
            ++i;
            continue;
        }
        if (c == '/') {
            lit(loc.dateSeparator);
            ++i;
            continue;
        }
        bool matched = false;
        // Tested before the letter runs, or the m in "am/pm" would be read as a month. The token
        // keeps its written form because its case decides the output.
        for (std::string_view ap : {"am/pm", "ampm", "a/p"}) {
            if (i + ap.size() <= f.size() && IEquals(f.substr(i, ap.size()), ap)) {
                t.push_back({DateToken::AmPm, 0, std::string(f.substr(i, ap.size()))});
                i += ap.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // The whole run is consumed even when its count is capped, so seven d's make one long date
        // and not a long date plus a day.
        size_t n = RunLength(f, i, true);
        int k = static_cast<int>(n);
        switch (lc) {
            case 'd':
                t.push_back({DateToken::Day, std::min(k, 6), {}});
                break;
            case 'w':
                t.push_back({k == 1 ? DateToken::WeekdayNum : DateToken::Week, 0, {}});
                break;
            case 'm':
                t.push_back({DateToken::Month, std::min(k, 4), {}});
                break;
            case 'q':
                t.push_back({DateToken::Quarter, 0, {}});
                break;
            case 'y':
                // One y is the day of the year, two the short year, three the short year followed
                // by the day of the year, and four or more the full year.
                if (k == 1)
                    t.push_back({DateToken::DayOfYr, 0, {}});
                else if (k == 2)
                    t.push_back({DateToken::Year2, 0, {}});
                else if (k == 3)
                    t.push_back({DateToken::Year2, 0, {}}), t.push_back({DateToken::DayOfYr, 0, {}});
                else
                    t.push_back({DateToken::Year4, 0, {}});
                break;
            case 'h':
                t.push_back({DateToken::Hour, std::min(k, 2), {}});
                break;
            case 'n':
                t.push_back({DateToken::Minute, std::min(k, 2), {}});
                break;
            case 's':
                t.push_back({DateToken::Second, std::min(k, 2), {}});
                break;
            case 't':
                // Shorter runs of t have no meaning in a date format and appear as written.
                if (k >= 5)
                    t.push_back({DateToken::LongTime, 0, {}});
                else
                    lit(std::string(f.substr(i, n)));
                break;
            case 'c':
                t.push_back({DateToken::General, 0, {}});
                break;
            default:
                lit(std::string(f.substr(i, n)));
        }
        i += n;
    }
    // m and mm are minutes right after an hour or right before a second.
    for (size_t i = 0; i < t.size(); ++i) {
        // Runs of three or more name the month and are left alone.
        if (t[i].kind != DateToken::Month || t[i].count > 2) continue;
        auto neighbour = [&](int step) -> const DateToken* {
            // Literals are skipped, so the separator between hour and minute does not matter. In
            // "hh:mm mm/dd" the first mm follows the hour and becomes minutes; the second finds
            // that minute token before it and stays a month.
            for (int j = static_cast<int>(i) + step; j >= 0 && j < static_cast<int>(t.size()); j += step)
                if (t[static_cast<size_t>(j)].kind != DateToken::Literal) return &t[static_cast<size_t>(j)];
            return nullptr;
        };
        const DateToken* prev = neighbour(-1);
        const DateToken* next = neighbour(1);
        if ((prev && prev->kind == DateToken::Hour) || (next && next->kind == DateToken::Second))
            t[i].kind = DateToken::Minute;
    }
    return t;
}

std::string GeneralDate(Date d, const Locale& loc) {
    double day = std::trunc(d.serial);
    // Compares whole seconds, as SplitDate does. A fraction that rounds up to a full 86400 counts
    // as no time, because the date then shows as the next midnight.
    bool hasTime = std::llround(std::fabs(d.serial - day) * 86400) % 86400 != 0;
    // Day 0 with a time stands for a time alone, so no date is shown; serial 0 itself shows as
    // midnight. Other whole days show the date alone.
    if (day == 0 && (hasTime || d.serial == 0)) return FormatPicture(d, loc.longTime, loc);
    if (!hasTime) return FormatPicture(d, loc.shortDate, loc);
    return FormatPicture(d, loc.shortDate, loc) + " " + FormatPicture(d, loc.longTime, loc);
}

// No value tells FormatDate that the format is not a name and has to be tokenized. An empty format
// counts as "general date".
std::optional<std::string> NamedDateFormat(Date d, std::string_view f, const Locale& loc) {
    std::string n = AsciiLower(f);
    if (n.empty() || n == "general date") return GeneralDate(d, loc);
    if (n == "long date") return FormatPicture(d, loc.longDate, loc);
    if (n == "short date") return FormatPicture(d, loc.shortDate, loc);
    if (n == "medium date") return FormatPicture(d, "dd-MMM-yy", loc);
    if (n == "long time") return FormatPicture(d, loc.longTime, loc);
    if (n == "medium time") return FormatPicture(d, "hh:mm tt", loc);
    if (n == "short time") return FormatPicture(d, "HH:mm", loc);
    return std::nullopt;
}

}  // namespace

std::string ShownDate(Date d, Shown what, const Locale& loc) {
    switch (what) {
        case Shown::ShortDate:
            return FormatPicture(d, loc.shortDate, loc);
        case Shown::LongDate:
            return FormatPicture(d, loc.longDate, loc);
        case Shown::ShortTime:
            // A locale may leave its short time empty; the long one then takes its place.
            return FormatPicture(d, loc.shortTime.empty() ? loc.longTime : loc.shortTime, loc);
        case Shown::LongTime:
            return FormatPicture(d, loc.longTime, loc);
        case Shown::DateAndTime:
            break;
    }
    // Shows both parts even at midnight, where GeneralDate would leave the time out.
    return FormatPicture(d, loc.shortDate, loc) + " " + FormatPicture(d, loc.longTime, loc);
}

std::string FormatDate(Date d, std::string_view format, const Locale& loc) {
    if (auto named = NamedDateFormat(d, format, loc)) return *named;
    auto tokens = TokenizeDate(format, loc);
    bool twelve = false;
    // An AM/PM token usually follows the hour it affects, so the tokens are searched before output
    // starts.
    for (const auto& t : tokens) twelve |= t.kind == DateToken::AmPm;
    DateParts p = SplitDate(d);
    std::string out;
    for (const auto& t : tokens) {
        switch (t.kind) {
            case DateToken::Literal:
                out += t.text;
                break;
            case DateToken::Day:
                if (t.count == 1)
                    out += std::to_string(p.day);
                else if (t.count == 2)
                    out += Pad2(p.day);
                else if (t.count == 3)
                    out += loc.dayAbbrevs[static_cast<size_t>(Weekday(d) - 1)];
                else if (t.count == 4)
                    out += loc.dayNames[static_cast<size_t>(Weekday(d) - 1)];
                else if (t.count == 5)
                    out += FormatPicture(d, loc.shortDate, loc);
                else
                    out += FormatPicture(d, loc.longDate, loc);
                break;
            case DateToken::WeekdayNum:
                out += std::to_string(Weekday(d));
                break;
            case DateToken::Week:
                out += std::to_string(WeekOfYear(d));
                break;
            case DateToken::Month:
                if (t.count == 1)
                    out += std::to_string(p.month);
                else if (t.count == 2)
                    out += Pad2(p.month);
                else if (t.count == 3)
                    out += loc.monthAbbrevs[static_cast<size_t>(p.month - 1)];
                else
                    out += loc.monthNames[static_cast<size_t>(p.month - 1)];
                break;
            case DateToken::Minute:
                out += t.count == 1 ? std::to_string(p.minute) : Pad2(p.minute);
                break;
            case DateToken::Quarter:
                // Months 1 to 3 give 1 and month 4 gives 3 / 3 + 1 = 2.
                out += std::to_string((p.month - 1) / 3 + 1);
                break;
            case DateToken::DayOfYr:
                out += std::to_string(DayOfYear(d));
                break;
            case DateToken::Year2:
                out += Pad2(p.year % 100);
                break;
            case DateToken::Year4:
                out += std::to_string(p.year);
                break;
            case DateToken::Hour: {
                int h = twelve ? Hour12(p.hour) : p.hour;
                out += t.count == 1 ? std::to_string(h) : Pad2(h);
                break;
            }
            case DateToken::Second:
                out += t.count == 1 ? std::to_string(p.second) : Pad2(p.second);
                break;
            case DateToken::LongTime:
                out += FormatPicture(d, loc.longTime, loc);
                break;
            case DateToken::General:
                out += GeneralDate(d, loc);
                break;
            case DateToken::AmPm: {
                bool am = p.hour < 12;
                std::string lt = AsciiLower(t.text);
                // This form takes the locale's designators as they stand; the written case has no
                // effect on it.
                if (lt == "ampm") {
                    out += am ? loc.am : loc.pm;
                } else {
                    // Written case decides: "AM/PM" "am/pm" "A/P" "a/p".
                    bool upper = std::isupper(static_cast<unsigned char>(t.text[0])) != 0;
                    std::string des = lt == "a/p" ? (am ? "a" : "p") : (am ? "am" : "pm");
                    if (upper)
                        for (auto& ch : des)
                            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                    out += des;
                }
                break;
            }
        }
    }
    return out;
}

namespace {

// Splits a number format into its sections at semicolons outside literals.
std::vector<std::string> Sections(std::string_view f) {
    // Starts with one section, so sections[0] exists even for an empty format.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '\\' && i + 1 < f.size()) {
            // Escapes and quotes are copied with their marks, because FormatSection interprets
            // them again.
            out.back() += f.substr(i, 2);
            ++i;
        } else if (c == '"') {
            size_t j = f.find('"', i + 1);
            if (j == std::string_view::npos) j = f.size() - 1;
            out.back() += f.substr(i, j - i + 1);
            i = j;
        } else if (c == ';') {
            // Two semicolons in a row leave an empty section, for which FormatNumber falls back to
            // the first.
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// The text is filled for literals alone; the other kinds are fully described by their kind.
struct NumItem {
    enum Kind { Zero, Hash, Point, Percent, Literal } kind;
    std::string text;
};

std::string Group(const std::string& digits, const std::string& sep) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<size_t>(i)];
        // Digits still to come decide the separator: in 1234567 six remain after the 1 and three
        // after the 4, giving 1,234,567.
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += sep;
    }
    return out;
}

// Reads the section into items, scales and rounds the value once for the number of decimals found,
// then walks the items again to place the digits. Callers pass withSign as false when the section
// or their own text shows the sign.
std::string FormatSection(double value, std::string_view section, bool withSign, const Locale& loc) {
    std::vector<NumItem> items;
    bool grouping = false, seenPoint = false, seenDigit = false;
    // The meaning of a comma depends on what follows, so it is held as pending. A digit
    // placeholder after it turns on grouping ("#,##0"); the point or the end of the section makes
    // each pending comma divide by 1000, so "0,," shows millions.
    int scaleCommas = 0, pendingCommas = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (c == '\\' && i + 1 < section.size()) {
            items.push_back({NumItem::Literal, std::string(1, section[++i])});
        } else if (c == '"') {
            size_t j = section.find('"', i + 1);
            if (j == std::string_view::npos) j = section.size();
            items.push_back({NumItem::Literal, std::string(section.substr(i + 1, j - i - 1))});
            i = j;
        } else if (c == '0' || c == '#') {
            if (pendingCommas && !seenPoint) grouping = true;
            pendingCommas = 0;
            seenDigit = true;
            items.push_back({c == '0' ? NumItem::Zero : NumItem::Hash, {}});
        } else if (c == '.') {
            // A second point is dropped, and placeholders after it continue the decimals.
            if (!seenPoint) {
                scaleCommas += pendingCommas;
                pendingCommas = 0;
                seenPoint = true;
                items.push_back({NumItem::Point, {}});
            }
        } else if (c == ',') {
            // Before the first digit placeholder, or after the point, a comma is ordinary text.
            if (seenDigit && !seenPoint)
                ++pendingCommas;
            else
                items.push_back({NumItem::Literal, ","});
        } else if (c == '%') {
            items.push_back({NumItem::Percent, {}});
        } else {
            items.push_back({NumItem::Literal, std::string(1, c)});
        }
    }
    if (!seenPoint) scaleCommas += pendingCommas;

    int intCount = 0, fracCount = 0, zeroInt = 0;
    bool afterPoint = false;
    for (const auto& it : items) {
        if (it.kind == NumItem::Point) afterPoint = true;
        if (it.kind == NumItem::Zero || it.kind == NumItem::Hash) {
            (afterPoint ? fracCount : intCount)++;
            if (!afterPoint && it.kind == NumItem::Zero) ++zeroInt;
        }
        // Applies once per percent sign, so two of them multiply by 10000.
        if (it.kind == NumItem::Percent) value *= 100;
    }
    // Scaling precedes rounding, so the decimals apply to the number shown: 1234567 with "0,,.0"
    // becomes 1.234567 and prints 1.2.
    for (int i = 0; i < scaleCommas; ++i) value /= 1000;

    // Takes the magnitude, as the sign is written separately. A carry such as 9.996 to 10.00 is
    // settled here, before digits are matched to placeholders.
    std::string fixed = FixedText(std::fabs(value), fracCount);
    size_t dot = fixed.find('.');
    std::string ip = fixed.substr(0, dot);
    std::string fp = dot == std::string::npos ? "" : fixed.substr(dot + 1);
    // A lone zero counts as no integer digits: 0.5 with "#.00" gives .50, while a 0 placeholder
    // puts the zero back.
    if (ip == "0") ip.clear();
    // Judged on the rounded digits, so -0.001 with "0.00" prints 0.00 without a minus.
    bool zero = ip.empty() && fp.find_first_not_of('0') == std::string::npos;

    // Trailing # placeholders of the fraction drop trailing zeros.
    std::vector<bool> fracShown(static_cast<size_t>(fracCount), true);
    {
        // Walks back from the last decimal and stops at a 0 placeholder or a nonzero digit. For
        // 1.5 with "0.0##" the digits are 500; both # positions are hidden and 1.5 remains. The
        // point is printed regardless, so 2 with "0.##" gives "2.".
        int j = fracCount - 1;
        std::vector<NumItem::Kind> kinds;
        bool ap = false;
        for (const auto& it : items) {
            if (it.kind == NumItem::Point)
                ap = true;
            else if (ap && (it.kind == NumItem::Zero || it.kind == NumItem::Hash))
                kinds.push_back(it.kind);
        }
        while (j >= 0 && kinds[static_cast<size_t>(j)] == NumItem::Hash && fp[static_cast<size_t>(j)] == '0')
            fracShown[static_cast<size_t>(j--)] = false;
    }

    std::string out;
    // The minus precedes the literals as well: -5 with "$0" gives -$5.
    if (withSign && value < 0 && !zero) out += "-";
    int intSeen = 0, fracSeen = 0;
    int L = static_cast<int>(ip.size());
    afterPoint = false;
    for (const auto& it : items) {
        switch (it.kind) {
            case NumItem::Literal:
                out += it.text;
                break;
            case NumItem::Percent:
                out += "%";
                break;
            case NumItem::Point:
                afterPoint = true;
                out += loc.decimalPoint;
                break;
            case NumItem::Zero:
            case NumItem::Hash:
                if (afterPoint) {
                    if (fracShown[static_cast<size_t>(fracSeen)]) out += fp[static_cast<size_t>(fracSeen)];
                    ++fracSeen;
                    break;
                }
                if (grouping) {
                    // With grouping the whole integer part is written at the first integer
                    // placeholder and the later ones add nothing. Zeros are filled in before
                    // grouping: 5 with "0,000" becomes 0005 and then 0,005.
                    if (intSeen == 0) {
                        std::string digits = ip;
                        if (static_cast<int>(digits.size()) < zeroInt)
                            digits.insert(0, static_cast<size_t>(zeroInt) - digits.size(), '0');
                        out += Group(digits, loc.thousandsSeparator);
                    }
                } else {
                    int r = intCount - 1 - intSeen;  // position from the right
                    // Digits beyond the placeholders go out with the first one: 123 with "0"
                    // writes 12 here and 3 below. Too few digits leave the left placeholders to
                    // print a zero or nothing, so 42 with "000" gives 042.
                    if (intSeen == 0 && L > intCount) out += ip.substr(0, static_cast<size_t>(L - intCount));
                    if (r < L)
                        out += ip[static_cast<size_t>(L - 1 - r)];
                    else if (it.kind == NumItem::Zero)
                        out += '0';
                }
                ++intSeen;
                break;
        }
    }
    return out;
}

}  // namespace

std::string FormatNumber(double d, std::string_view format, const Locale& loc) {
    std::string n = AsciiLower(format);
    if (n.empty() || n == "general number") return NumberText(d);
    if (n == "fixed") return FormatSection(d, "0.00", true, loc);
    if (n == "standard") return FormatSection(d, "#,##0.00", true, loc);
    if (n == "percent") return FormatSection(d, "0.00%", true, loc);
    if (n == "currency") {
        std::string body = FormatSection(std::fabs(d), "#,##0.00", false, loc);
        // Tests the finished text, so an amount that rounds to zero gets no parentheses.
        bool neg = d < 0 && body.find_first_not_of("0.,") != std::string::npos;
        return neg ? "(" + loc.currencySymbol + body + ")" : loc.currencySymbol + body;
    }
    if (n == "yes/no") return d != 0 ? "Yes" : "No";
    if (n == "true/false") return d != 0 ? "True" : "False";
    if (n == "on/off") return d != 0 ? "On" : "Off";
    auto sections = Sections(format);
    // The negative section receives the magnitude and has to show the sign itself: -5 with "0;(0)"
    // gives (5). If it is empty or absent, the first section is used with a minus.
    if (d < 0 && sections.size() >= 2 && !sections[1].empty())
        return FormatSection(-d, sections[1], false, loc);
    // Tests the value before rounding: 0.001 stays with the first section even where it prints as
    // 0.00.
    if (d == 0 && sections.size() >= 3 && !sections[2].empty())
        return FormatSection(d, sections[2], false, loc);
    return FormatSection(d, sections[0], true, loc);
}

namespace {

// Decides whether a number is to be shown as a date. Names are checked first because "currency"
// and others contain date letters themselves.
bool IsDateFormat(std::string_view f) {
    std::string n = AsciiLower(f);
    for (const char* named :
         {"general date", "long date", "medium date", "short date", "long time", "medium time", "short time"})
        if (n == named) return true;
    for (const char* named :
         {"general number", "currency", "fixed", "standard", "percent", "yes/no", "true/false", "on/off"})
        if (n == named) return false;
    bool date = false;
    for (size_t i = 0; i < n.size(); ++i) {
        char c = n[i];
        if (c == '\\') {
            // Escaped and quoted characters are passed over, so letters in literal text do not
            // make it a date format.
            ++i;
        } else if (c == '"') {
            size_t j = n.find('"', i + 1);
            i = j == std::string::npos ? n.size() : j;
        } else if (c == '0' || c == '#') {
            // A digit placeholder settles it as a number format, whatever date letters came
            // before.
            return false;
        } else if (std::string_view("dwmqyhnsct").find(c) != std::string_view::npos) {
            date = true;
        }
    }
    return date;
}

}  // namespace

std::string Format(const Variant& v, std::string_view format, const Locale& loc) {
    switch (v.Type()) {
        case VarType::Empty:
        case VarType::Null:
            return {};
        case VarType::Date:
            return FormatDate(v.ToDate(), format, loc);
        case VarType::Boolean:
            if (format.empty()) return v.ToString();
            // With a format given, a Boolean is handled as its numeric value, which is what makes
            // "yes/no" and the like work.
            return FormatNumber(v.ToDouble(), format, loc);
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
            // The number serves as a date serial: 0.5 with "hh:nn" gives 12:00.
            if (!format.empty() && IsDateFormat(format)) return FormatDate(Date{v.ToDouble()}, format, loc);
            return FormatNumber(v.ToDouble(), format, loc);
        case VarType::String: {
            const auto& s = std::get<std::string>(v.storage());
            if (format.empty()) return s;
            double d;
            // The number reading is tried before the date reading, and the second call then takes
            // the numeric case, including its check for date formats. Text that is neither comes
            // back unchanged.
            if (ParseNumberText(s, d)) return Format(Variant(d), format, loc);
            if (auto date = ParseDate(s, loc)) return FormatDate(*date, format, loc);
            return s;
        }
        default:
            Raise(errc::TypeMismatch);
    }
}

namespace {

// A piece of date text. For numbers the count of written digits is kept beside the value, because
// "05" and "2005" need different treatment as years.
struct DateTok {
    enum Kind { Num, Word, Sep } kind;
    int value = 0;
    int digits = 0;
    std::string text;  // word lower-cased, or the separator
};

// Gives no value when a character cannot belong to a date. Blanks end a token but leave none, and
// letters directly after digits start a new one, so "3pm" gives a number and a word.
std::optional<std::vector<DateTok>> TokenizeDateText(std::string_view s) {
    std::vector<DateTok> t;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isdigit(c)) {
            size_t j = i;
            int v = 0;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
                // Refuses a tenth digit; nine digits at most keep the value within a 32-bit int.
                if (j - i >= 9) return std::nullopt;
                v = v * 10 + (s[j] - '0');
                ++j;
            }
            t.push_back({DateTok::Num, v, static_cast<int>(j - i), {}});
            i = j;
        } else if (std::isalpha(c)) {
            size_t j = i;
            while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
            t.push_back({DateTok::Word, 0, 0, AsciiLower(s.substr(i, j - i))});
            i = j;
        } else if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ':') {
            t.push_back({DateTok::Sep, 0, 0, std::string(1, static_cast<char>(c))});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return t;
}

// Matches a lower-cased word against the full and short month names as a whole, not by prefix; 0
// means no month.
int MonthOfWord(const std::string& w, const Locale& loc) {
    for (size_t m = 0; m < 12; ++m)
        if (w == AsciiLower(loc.monthNames[m]) || w == AsciiLower(loc.monthAbbrevs[m]))
            return static_cast<int>(m) + 1;
    if (w == "sept") return 9;
    return 0;
}

// Day names are recognised so that ParseDate can pass over them; whether the name fits the date is
// not checked.
bool IsDayWord(const std::string& w, const Locale& loc) {
    for (size_t d = 0; d < 7; ++d)
        if (w == AsciiLower(loc.dayNames[d]) || w == AsciiLower(loc.dayAbbrevs[d])) return true;
    return false;
}

// Two-digit years split at 30, as in DateSerial: 29 is 2029 and 30 is 1930. Three written digits
// are taken literally, so "005" is year 5 and fails ParseDate's range check.
int FullYear(const DateTok& t) {
    if (t.digits <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

}  // namespace

// Returns no value for text it cannot read; it does not raise for that. A lone pair such as
// "10.12" is tried as a time before any date reading, so it means 10:12. Otherwise the time is
// lifted out wherever it stands, and the remaining numbers and words must form a date or be
// absent.
std::optional<Date> ParseDate(std::string_view text, const Locale& loc) {
    auto toks = TokenizeDateText(text);
    if (!toks || toks->empty()) return std::nullopt;
    auto& t = *toks;
    std::string am = AsciiLower(loc.am), pm = AsciiLower(loc.pm);

    // A time alone written with a dot: "14.00".
    if (t.size() == 3 && t[0].kind == DateTok::Num && t[1].kind == DateTok::Sep && t[1].text == "." &&
        t[2].kind == DateTok::Num && t[2].digits == 2 && t[0].value <= 23 && t[2].value <= 59)
        return TimeSerial(t[0].value, t[2].value, 0);

    bool haveTime = false;
    int hour = 0, minute = 0, second = 0;
    std::vector<DateTok> rest;
    for (size_t i = 0; i < t.size(); ++i) {
        // A time begins at a number followed by a colon and another number, or at a number
        // directly followed by AM or PM; other tokens are kept for the date.
        bool colon = i + 2 < t.size() && t[i].kind == DateTok::Num && t[i + 1].kind == DateTok::Sep &&
                     t[i + 1].text == ":" && t[i + 2].kind == DateTok::Num;
        bool bareHour = i + 1 < t.size() && t[i].kind == DateTok::Num && t[i + 1].kind == DateTok::Word &&
                        (t[i + 1].text == am || t[i + 1].text == pm);
        if (!colon && !bareHour) {
            rest.push_back(t[i]);
            continue;
        }
        // Two times in one text make it unreadable.
        if (haveTime) return std::nullopt;
        haveTime = true;
        hour = t[i].value;
        size_t j = i + 1;
        if (colon) {
            minute = t[i + 2].value;
            j = i + 3;
            if (j + 1 < t.size() && t[j].kind == DateTok::Sep && t[j].text == ":" &&
                t[j + 1].kind == DateTok::Num) {
                second = t[j + 1].value;
                j += 2;
            }
        }
        if (j < t.size() && t[j].kind == DateTok::Word && (t[j].text == am || t[j].text == pm)) {
            // A designator requires a 12-hour value, so "13:00 PM" is refused.
            if (hour > 12) return std::nullopt;
            // 1 PM becomes 13 while 12 PM stays 12; below, 12 AM becomes 0.
            if (t[j].text == pm && hour < 12) hour += 12;
            if (t[j].text == am && hour == 12) hour = 0;
            ++j;
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        // Points at the last token used, since the loop adds one.
        i = j - 1;
    }

    std::vector<DateTok> nums;
    int monthName = 0;
    for (const auto& tok : rest) {
        if (tok.kind == DateTok::Num) {
            nums.push_back(tok);
        } else if (tok.kind == DateTok::Word) {
            int m = MonthOfWord(tok.text, loc);
            if (m) {
                if (monthName) return std::nullopt;
                monthName = m;
            } else if (!IsDayWord(tok.text, loc)) {
                return std::nullopt;
            }
        } else if (tok.text == ":") {
            // A colon still here was not part of a time. The other separators are ignored, so
            // "5-3/2024" reads like "5/3/2024".
            return std::nullopt;
        }
    }

    if (nums.empty() && !monthName) {
        // Neither a number, a month nor a time was found, as when the text is a day name alone.
        if (!haveTime) return std::nullopt;
        return TimeSerial(hour, minute, second);
    }

    int year = 0, month = 0, day = 0;
    // Comes from the current clock, so dates written without a year depend on the clock that
    // SetClock installed.
    int thisYear = Year(Today());
    if (monthName) {
        month = monthName;
        if (nums.size() == 2) {
            // A first number that cannot be a day is the year: "2024 March 5" against "5 March
            // 2024".
            if (nums[0].digits >= 3 || nums[0].value > 31)
                year = FullYear(nums[0]), day = nums[1].value;
            else
                day = nums[0].value, year = FullYear(nums[1]);
        } else if (nums.size() == 1) {
            // "March 5" is a day of this year, while "March 2024" and "March 45" mean the first of
            // the month in 2024 and 1945.
            if (nums[0].digits <= 2 && nums[0].value <= 31)
                day = nums[0].value, year = thisYear;
            else
                day = 1, year = FullYear(nums[0]);
        } else {
            return std::nullopt;
        }
    } else if (nums.size() == 3) {
        // A leading number too long or too large for a day is the year even where the locale puts
        // the year last.
        if (nums[0].digits >= 3 || nums[0].value > 31 || loc.dateOrder == Locale::DateOrder::YearMonthDay) {
            year = FullYear(nums[0]), month = nums[1].value, day = nums[2].value;
        } else {
            bool mdy = loc.dateOrder == Locale::DateOrder::MonthDayYear;
            month = mdy ? nums[0].value : nums[1].value;
            day = mdy ? nums[1].value : nums[0].value;
            year = FullYear(nums[2]);
            // When the locale's order gives an impossible month, the other order is taken:
            // "25/12/2024" in a month-first locale is 25 December.
            if (month > 12 && day <= 12) std::swap(month, day);
        }
    } else if (nums.size() == 2) {
        // Year-first locales also put the month before the day when the year is missing.
        bool mdy = loc.dateOrder != Locale::DateOrder::DayMonthYear;
        // Month and year without a day, as in "3/2024", mean the first of that month.
        if (nums[1].digits >= 3 || nums[1].value > 31) {
            month = nums[0].value, day = 1, year = FullYear(nums[1]);
        } else {
            month = mdy ? nums[0].value : nums[1].value;
            day = mdy ? nums[1].value : nums[0].value;
            year = thisYear;
            if (month > 12 && day <= 12) std::swap(month, day);
        }
    } else {
        return std::nullopt;
    }
    // Checked here because MakeDate would carry 30 February over into March instead of refusing
    // it. The month is tested before DaysInMonth uses it.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return MakeDate(year, month, day, hour, minute, second);
}

// Numbers are not dates here, although Format accepts them as serials under a date format.
bool IsDate(const Variant& v) {
    if (v.IsDate()) return true;
    if (v.IsString()) return ParseDate(std::get<std::string>(v.storage())).has_value();
    return false;
}

}  // namespace rt
