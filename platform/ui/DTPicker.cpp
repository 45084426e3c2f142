/*
 * Keeps one date-time value and copies of its parts in step. A set of Value, Year, Hour or Minute
 * ends in SetValue, which checks the range, refreshes the parts and raises Change if the value
 * differs. The display side derives a format picture from Format and CustomFormat, and both the
 * shown text and the calendar decision come from that picture.
 */
#include "ui/DTPicker.h"

#include <algorithm>

#include "rt/Format.h"

namespace ui {

namespace {

// SplitDate raises for a date it cannot represent; catching that lets SetValue report the picker's
// own invalid-value error instead.
bool InRange(const rt::Date& d) {
    try {
        rt::SplitDate(d);
        return true;
    } catch (const rt::Error&) {
        return false;
    }
}

[[noreturn]] void RaiseInvalid() { rt::Raise(rt::errc::InvalidPropertyValue, "ui"); }

}  // namespace

DTPicker::DTPicker(const ControlInit& init) : Control(init, "DTPicker") {
    Width.StoreQuiet(1455);
    Height.StoreQuiet(315);
    const rt::Date today = rt::Today();
    Value.StoreQuiet(today);
    StoreParts(today);
}

void DTPicker::StoreParts(const rt::Date& v) {
    const rt::DateParts p = rt::SplitDate(v);
    Year.StoreQuiet(p.year);
    Month.StoreQuiet(p.month);
    Day.StoreQuiet(p.day);
    Hour.StoreQuiet(p.hour);
    Minute.StoreQuiet(p.minute);
    Second.StoreQuiet(p.second);
}

void DTPicker::SetValue(const rt::Date& v) {
    if (!InRange(v)) RaiseInvalid();
    // The parts are refreshed before Change fires, so a handler reading Year or Hour already sees
    // the new value.
    StoreParts(v);
    if (Value.Store(v)) Fire(&DTPickerHandlers::Change);
}

void DTPicker::SetFormat(const int32_t& v) {
    if (v < dtpLongDate || v > dtpCustom) RaiseInvalid();
    Format.Store(v);
}

void DTPicker::SetYear(const int32_t& v) {
    if (v < 100 || v > 9999) RaiseInvalid();
    const rt::DateParts p = rt::SplitDate(Value.Raw());
    // Clamps the day to the target month: 29 February 2024 with Year = 2025 gives min(29, 28), so
    // 28 February.
    const int32_t day = std::min(p.day, rt::DaysInMonth(v, p.month));
    Value = rt::MakeDate(v, p.month, day, p.hour, p.minute, p.second);
}

void DTPicker::SetHour(const int32_t& v) {
    if (v < 0 || v > 23) RaiseInvalid();
    const rt::DateParts p = rt::SplitDate(Value.Raw());
    Value = rt::MakeDate(p.year, p.month, p.day, v, p.minute, p.second);
}

void DTPicker::SetMinute(const int32_t& v) {
    if (v < 0 || v > 59) RaiseInvalid();
    const rt::DateParts p = rt::SplitDate(Value.Raw());
    Value = rt::MakeDate(p.year, p.month, p.day, p.hour, v, p.second);
}

void DTPicker::SetReadOnly(const int32_t&) { rt::Raise(383, "ui", "'Property' is read-only"); }

std::string DTPicker::DisplayFormat() const {
    // The standard formats are the user's locale's, as every date the console shows.
    const rt::Locale& locale = rt::CurrentLocale();
    switch (Format.Raw()) {
        case dtpLongDate:
            return locale.longDate;
        case dtpTime:
            return locale.longTime;
        case dtpCustom:
            // An empty CustomFormat falls through to the short date.
            if (!CustomFormat.Raw().empty()) return CustomFormat.Raw();
            [[fallthrough]];
        default:
            return locale.shortDate;
    }
}

std::string DTPicker::Text() const {
    return rt::FormatPicture(Value.Raw(), DisplayFormat(), rt::CurrentLocale());
}

// Case matters: "HH:mm" holds minutes only and gives false, while "MM" gives true. Letters inside
// quotes are skipped.
bool DTPicker::ShowsDate() const {
    const std::string f = DisplayFormat();
    bool quoted = false;
    for (char c : f) {
        if (c == '\'') quoted = !quoted;
        if (!quoted && (c == 'd' || c == 'M' || c == 'y')) return true;
    }
    return false;
}

void DTPicker::UserSetValue(rt::Date value) {
    if (!Interactive()) return;
    Value = value;
}

}  // namespace ui
