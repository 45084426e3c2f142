// The severity-delay table editor of the Protocol Settings dialog, without a
// window: the working table, the texts of its list, the choices of the bound
// and delay boxes and the Add, Replace, Delete and Clear commands.
//
//   alerts::DelayTable t;
//   t.Delays = protocol->DelayTable();
//   t.FillDelayList();            // t.Rows: " 1 - 99" / "1"
//   t.Select(1);                  // the row choice: t.Boxes()
//   t.BoundText = "50"; t.DelayText = "8";
//   if (t.AddDelayRow(false)) ...  // (99, 1), (50, 8)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Alerts.h"

namespace alerts {

using SeverityDelay = vrdeng50::AlertSeverityDelay;

// One row of the delay list as it shows: the range and the delay.
struct DelayRow {
    std::string Range, Delay;
    friend bool operator==(const DelayRow&, const DelayRow&) = default;
};

// What the row choice puts into the boxes.
struct DelayChoice {
    std::vector<std::string> Bounds, DelayValues;  // the boxes' lists
    std::string LowerEnd, Bound, Delay;            // the lower-end label and the boxes' texts
};

// The number at the start of a text (blanks dropped), rounded halves to even; 0 for none.
int32_t LeadingNumber(std::string_view text);
// What follows the "-" and one blank of a range text, as a leading number; 0 for an empty text.
int32_t RangeUpperBound(std::string_view text);
// The boxes' clamps as the text is typed or set: a bound above 99 becomes "99",
// below 1 "1"; a delay below 1 "1". Any other text stays as it is.
std::string ClampBoundText(const std::string& text);
std::string ClampDelayText(const std::string& text);
// The delay box is enabled unless the bound box's leading number is 99.
bool DelayBoxEnabled(const std::string& boundText);

class DelayTable {
  public:
    static constexpr int ModeDefault = 0, ModeBetween = 1, ModeLast = 2;
    static constexpr int BoxBound = 0, BoxDelay = 1;
    static constexpr int32_t kDelayCeiling = 240;

    std::vector<SeverityDelay> Delays;  // highest bound first after every Add and Replace
    std::vector<DelayRow> Rows;         // the list
    int32_t Selected = 0;               // the selected row (1-based), 0 for none
    int32_t SelectedRow = 0;            // remembered across a rebuild
    std::string BoundText, DelayText;   // the boxes

    // Rebuilds Rows from Delays; a table of no or one record becomes (99, 1).
    void FillDelayList();
    // Rows "1 - 100" / "0" and the table (99, 1).
    void ClearDelayTable();
    // The row choice for row p: selects it and fills the boxes (clamped).
    DelayChoice Select(int32_t p);
    // The choices of a box for a mode between low and high.
    std::vector<std::string> FillCombo(int mode, int box, int32_t low, int32_t high) const;
    // With checkOnly they only answer whether the command applies.
    bool AddDelayRow(bool checkOnly);
    bool ReplaceDelayRow(bool checkOnly);
    bool DeleteDelayRow(bool checkOnly);
    bool IsNewDelayRow(int32_t bound, int32_t delay) const;
    void SortDelayTable();

  private:
    bool HasBound(int32_t bound) const;
    int32_t SelectedBound() const;
};

}  // namespace alerts
