// The date and time picker: one date-time value shown in a display format,
// edited by the person a section at a time (a calendar drops down for the
// formats that show a date).
//
//   DTPickers[0].Format = ui::dtpCustom;
//   DTPickers[0].CustomFormat = "HH:mm";
//   DTPickers[0].Value = rt::Now();      // Change runs when the value differs
//   int32_t h = DTPickers[0].Hour;
//   DTPickers[0].Year = 2025;            // keeps month, day and time
//
// Change runs on the person's change and on a set by code that changes the
// value (Value, Year, Hour or Minute), as for a text box; setting the value it holds
// raises nothing. Day and month names are English whatever the locale.
#pragma once

#include <string>

#include "rt/DateTime.h"
#include "ui/Control.h"

namespace ui {

constexpr int32_t dtpLongDate = 0, dtpShortDate = 1, dtpTime = 2, dtpCustom = 3;

struct DTPickerHandlers : CommonHandlers {
    std::function<void(int)> Change;
};

class DTPicker : public Control {
  public:
    using Handlers = DTPickerHandlers;
    // Starts at today's date, 00:00.
    explicit DTPicker(const ControlInit& init);

    // 380 for a date outside the years 100 to 9999.
    Prop<rt::Date> Value{this, "Value", rt::Date{}, &DTPicker::SetValue};
    // dtpLongDate, dtpShortDate, dtpTime or dtpCustom (CustomFormat); 380 for another.
    Prop<int32_t> Format{this, "Format", dtpShortDate, &DTPicker::SetFormat};
    // A picture of d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH, m mm,
    // s ss, t tt and 'quoted text' ("HH:mm", "ddd, MMM dd yyyy").
    Prop<std::string> CustomFormat{this, "CustomFormat"};

    // The parts of Value. Year, Hour and Minute set a new value that keeps the
    // other parts (29 February becomes the 28th in a common year); 380 out of
    // range. The others are read-only (383).
    Prop<int32_t> Year{this, "Year", 0, &DTPicker::SetYear};
    Prop<int32_t> Month{this, "Month", 0, &DTPicker::SetReadOnly};
    Prop<int32_t> Day{this, "Day", 0, &DTPicker::SetReadOnly};
    Prop<int32_t> Hour{this, "Hour", 0, &DTPicker::SetHour};
    Prop<int32_t> Minute{this, "Minute", 0, &DTPicker::SetMinute};
    Prop<int32_t> Second{this, "Second", 0, &DTPicker::SetReadOnly};

    // The picture the value is shown in (CustomFormat, or the named format's).
    std::string DisplayFormat() const;
    // The value as shown.
    std::string Text() const;
    // Whether the display shows a date (then the calendar drops down).
    bool ShowsDate() const;

    // The person set this value (Change when it differs); nothing when the
    // picker is disabled or hidden.
    void UserSetValue(rt::Date value);

  private:
    void SetValue(const rt::Date& v);
    void SetFormat(const int32_t& v);
    void SetYear(const int32_t& v);
    void SetHour(const int32_t& v);
    void SetMinute(const int32_t& v);
    void SetReadOnly(const int32_t& v);
    // The parts follow the value (no notification of their own).
    void StoreParts(const rt::Date& v);
};

}  // namespace ui
