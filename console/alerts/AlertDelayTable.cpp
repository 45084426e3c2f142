/*
 * Keeps the table of severity bounds and delays and the list and box texts that show it. Delays
 * holds the records; FillDelayList writes Rows from it, so row p shows record p - 1. Select reads
 * the bounds and delays back out of the row texts and fills the boxes, and Add and Replace read
 * the box texts. After a change these commands sort Delays, rebuild Rows and select a row again,
 * in that order, because a range's lower end depends on the record after it.
 */
#include "alerts/AlertDelayTable.h"

#include <algorithm>
#include <cmath>

#include "core/PublicsVrdgui.h"
#include "rt/Convert.h"
#include "rt/Error.h"

namespace alerts {

int32_t LeadingNumber(std::string_view text) {
    double v = 0;
    // If Val fails, v keeps its 0, so a number too large for a Double counts as none.
    rt::IgnoringFailure([&] { v = rt::Val(text); });  // beyond a Double: none
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    v = rt::RoundHalfEven(v);
    if (!std::isfinite(v)) return 0;
    // Clamped before the cast, since converting a double outside the range of int32_t is
    // undefined.
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

int32_t RangeUpperBound(std::string_view text) {
    if (text.empty()) return 0;
    const size_t dash = text.find('-');
    const size_t position = dash == std::string_view::npos ? 0 : dash + 1;  // 1-based, 0 for none
    // For " 1 - 99" the dash is the 4th of 7 characters, so take is 7 - 4 - 1 = 2 and the text
    // left is "99". The test keeps the unsigned subtraction from wrapping when the text ends at
    // the dash.
    const size_t take = text.size() >= position + 1 ? text.size() - position - 1 : 0;
    return LeadingNumber(text.substr(text.size() - take));
}

std::string ClampBoundText(const std::string& text) {
    const int32_t n = LeadingNumber(text);
    if (n > 99) return "99";
    if (n < 1) return "1";
    return text;
}

std::string ClampDelayText(const std::string& text) { return LeadingNumber(text) < 1 ? "1" : text; }

bool DelayBoxEnabled(const std::string& boundText) { return LeadingNumber(boundText) != 99; }

void DelayTable::FillDelayList() {
    Rows.clear();
    if (Delays.size() <= 1) Delays = {{99, 1}};
    // Expects the highest bound first. (99, 1), (50, 8) gives "51 - 99" with 1 and " 1 - 50" with
    // 8: each lower end is the next record's bound plus 1, and the last row starts at 1.
    for (size_t i = 0; i < Delays.size(); ++i) {
        std::string range = i + 1 < Delays.size() ? std::to_string(Delays[i + 1].UpperSeverity + 1) + " - " +
                                                        std::to_string(Delays[i].UpperSeverity)
                                                  : " 1 - " + std::to_string(Delays[i].UpperSeverity);
        Rows.push_back({std::move(range), std::to_string(Delays[i].DelayMinutes)});
    }
    if (Selected > static_cast<int32_t>(Rows.size())) Selected = 0;
}

void DelayTable::ClearDelayTable() {
    // Choosing this row still puts the record's values into the boxes, because Select clamps 100
    // to "99" and 0 to "1".
    Rows = {{"1 - 100", "0"}};
    Delays = {{99, 1}};
    Selected = 0;
}

std::vector<std::string> DelayTable::FillCombo(int mode, int box, int32_t low, int32_t high) const {
    std::vector<std::string> out;
    // A span of more than 12 lists just the multiples of 5. The difference is taken in 64 bits so
    // that it can't overflow. ModeDefault uses neither low, high nor this thinning.
    const bool wide = static_cast<int64_t>(high) - low > 12;
    auto add = [&](int32_t v) {
        if (mode == ModeDefault || !wide || v % 5 == 0) out.push_back(std::to_string(v));
    };
    if (mode == ModeDefault) {
        if (box == BoxBound) {
            for (int32_t v = 100; v >= 10; v -= 10) add(v);
        } else {
            // The fixed delays start at the selected row's own delay, or at 0 when no row is
            // selected. A delay of 5 leaves 8, 15, 30, 60, 120 and 240.
            const int32_t least = Selected >= 1 && Selected <= static_cast<int32_t>(Rows.size())
                                      ? LeadingNumber(Rows[Selected - 1].Delay)
                                      : 0;
            for (int32_t v : {0, 1, 2, 4, 8, 15, 30, 60, 120, 240})
                if (v >= least) add(v);
        }
    } else if (mode == ModeBetween) {
        // Both ends are left out, as they belong to the neighbouring rows. Bounds between 50 and
        // 99 come as 95, 90 down to 55. The 64-bit counter lets the loop end even at the limits of
        // int32_t.
        if (box == BoxBound)
            for (int64_t v = static_cast<int64_t>(high) - 1; v >= static_cast<int64_t>(low) + 1; --v)
                add(static_cast<int32_t>(v));
        else
            for (int64_t v = static_cast<int64_t>(low) + 1; v <= static_cast<int64_t>(high) - 1; ++v)
                add(static_cast<int32_t>(v));
    } else if (mode == ModeLast) {
        // Both ends count here, subject to the thinning: delays from 8 to 240 come as 10, 15 up to
        // 240.
        if (box == BoxBound)
            for (int64_t v = high; v >= low; --v) add(static_cast<int32_t>(v));
        else
            for (int64_t v = low; v <= high; ++v) add(static_cast<int32_t>(v));
    }
    return out;
}

DelayChoice DelayTable::Select(int32_t p) {
    DelayChoice c;
    const auto count = static_cast<int32_t>(Rows.size());
    // A row outside the list gives an empty choice and leaves the selection and the box texts as
    // they were.
    if (p < 1 || p > count) return c;
    // Has to come before FillCombo, which in ModeDefault reads the selected row's delay.
    Selected = p;
    auto bound = [&](int32_t row) { return RangeUpperBound(Rows[row - 1].Range); };
    auto delay = [&](int32_t row) { return LeadingNumber(Rows[row - 1].Delay); };
    if (count == 1) {
        c.Bounds = FillCombo(ModeDefault, BoxBound, 0, 0);
        c.DelayValues = FillCombo(ModeDefault, BoxDelay, 0, 0);
    } else if (p == 1) {
        c.Bounds = FillCombo(ModeBetween, BoxBound, bound(2), bound(1));
        c.DelayValues = FillCombo(ModeBetween, BoxDelay, delay(1), delay(2));
    } else if (p < count) {
        // A middle row may move between its neighbours: the bounds run from the row below to the
        // row above, the delays from the row above to the row below. The first row has no row
        // above, so its own values stand in for that side.
        c.Bounds = FillCombo(ModeBetween, BoxBound, bound(p + 1), bound(p - 1));
        c.DelayValues = FillCombo(ModeBetween, BoxDelay, delay(p - 1), delay(p + 1));
    } else {
        c.Bounds = FillCombo(ModeLast, BoxBound, 0, bound(p));
        c.DelayValues = FillCombo(ModeLast, BoxDelay, delay(p), kDelayCeiling);
    }
    c.LowerEnd = std::to_string(LeadingNumber(Rows[p - 1].Range));
    // The texts are kept in the table as well as returned, because Add and Replace read them from
    // there.
    BoundText = c.Bound = ClampBoundText(std::to_string(bound(p)));
    DelayText = c.Delay = ClampDelayText(Rows[p - 1].Delay);
    return c;
}

bool DelayTable::IsNewDelayRow(int32_t bound, int32_t delay) const {
    return std::none_of(Delays.begin(), Delays.end(), [&](const SeverityDelay& d) {
        return d.UpperSeverity == bound && d.DelayMinutes == delay;
    });
}

bool DelayTable::HasBound(int32_t bound) const {
    return std::any_of(Delays.begin(), Delays.end(),
                       [&](const SeverityDelay& d) { return d.UpperSeverity == bound; });
}

// Selected must name an existing row; Add and Replace check that before they call this.
int32_t DelayTable::SelectedBound() const { return RangeUpperBound(Rows[Selected - 1].Range); }

void DelayTable::SortDelayTable() {
    if (Delays.empty()) return;
    std::vector<int32_t> bounds;
    for (auto& d : Delays) bounds.push_back(d.UpperSeverity);
    std::vector<SeverityDelay> sorted;
    // The numbers that come back are used as indexes into Delays, so each delay moves along with
    // its bound.
    for (int32_t i : PublicsVrdgui::SortLongRev(bounds)) sorted.push_back(Delays[static_cast<size_t>(i)]);
    Delays = std::move(sorted);
}

// A bound another record has already would make a range of nothing: Add takes only a new bound.
bool DelayTable::AddDelayRow(bool checkOnly) {
    if (Selected < 1 || Selected > static_cast<int32_t>(Rows.size())) return false;
    const int32_t bound = LeadingNumber(BoundText), delay = LeadingNumber(DelayText);
    const bool applies = IsNewDelayRow(bound, delay) && bound != SelectedBound() && !HasBound(bound);
    if (applies && !checkOnly) {
        // FillDelayList may reset Selected, so the row is noted first. The same position is chosen
        // again afterwards: adding 50 while row 1 is "1 - 99" leaves row 1 selected, now as "51 -
        // 99".
        SelectedRow = Selected;
        Delays.push_back({bound, delay});
        SortDelayTable();
        FillDelayList();
        Select(SelectedRow);
    }
    return applies;
}

bool DelayTable::ReplaceDelayRow(bool checkOnly) {
    if (Selected < 1 || Selected > static_cast<int32_t>(Rows.size())) return false;
    const int32_t bound = LeadingNumber(BoundText), delay = LeadingNumber(DelayText);
    const int32_t b = SelectedBound();
    // A row that reaches 99 can't be replaced, which keeps the top of the table in place.
    const bool applies = IsNewDelayRow(bound, delay) && b < 99;
    if (applies && !checkOnly) {
        SelectedRow = Selected;
        for (auto& d : Delays)
            if (d.UpperSeverity == b) d = {bound, delay};
        SortDelayTable();
        FillDelayList();
        Select(SelectedRow);
    }
    return applies;
}

bool DelayTable::DeleteDelayRow(bool checkOnly) {
    // The first row, which holds the highest bound, can't be deleted.
    const bool applies = Rows.size() >= 2 && Selected > 1 && Selected <= static_cast<int32_t>(Rows.size());
    if (applies && !checkOnly) {
        const int32_t p = Selected;
        SelectedRow = p;
        // Erasing keeps the order, so no sort is needed. The row above takes over the range: with
        // bounds 99, 50 and 20, deleting row 2 leaves "21 - 99" and " 1 - 20".
        if (static_cast<size_t>(p - 1) < Delays.size()) Delays.erase(Delays.begin() + (p - 1));
        FillDelayList();
        Select(p - 1);
    }
    return applies;
}

}  // namespace alerts
