// The severity-delay table editor without a window: the list's texts, the
// choices of the boxes, the clamps and the four commands.
#include <gtest/gtest.h>

#include "alerts/AlertDelayTable.h"

using alerts::DelayRow;
using alerts::DelayTable;

namespace {

// Records go straight into Delays, then FillDelayList builds Rows from them. That call may also
// rewrite Delays: an empty list comes back holding (99, 1), so a test built on this helper starts
// from the filled table and not from its raw argument.
DelayTable With(std::vector<alerts::SeverityDelay> delays) {
    DelayTable t;
    t.Delays = std::move(delays);
    t.FillDelayList();
    return t;
}

// Plain decimal texts without padding, in the order given, to be compared with the choices of a
// box.
std::vector<std::string> Strings(std::initializer_list<int> values) {
    std::vector<std::string> out;
    for (int v : values) out.push_back(std::to_string(v));
    return out;
}

}  // namespace

// A row's range begins one above the bound of the record after it: with 99, 50 and 0 the first row
// begins at 50 + 1 = 51 and the second at 0 + 1 = 1. The last row has no next bound and begins at
// 1, written with a leading space, so "1 - 50" and " 1 - 50" tell a middle row from a last one.
TEST(DelayTable, TheListShowsRangesFromTheNextBoundUp) {
    struct Case {
        std::vector<alerts::SeverityDelay> delays;
        std::vector<DelayRow> rows;
        // Compared as well as the rows, because filling the list can replace the records it was
        // given.
        std::vector<alerts::SeverityDelay> kept;
    };
    const Case cases[] = {
        {{}, {{" 1 - 99", "1"}}, {{99, 1}}},
        {{{99, 1}}, {{" 1 - 99", "1"}}, {{99, 1}}},
        // A single record other than (99, 1) is replaced.
        {{{100, 5}}, {{" 1 - 99", "1"}}, {{99, 1}}},
        {{{100, 0}, {50, 5}}, {{"51 - 100", "0"}, {" 1 - 50", "5"}}, {{100, 0}, {50, 5}}},
        {{{99, 1}, {50, 8}, {0, 30}},
         {{"51 - 99", "1"}, {"1 - 50", "8"}, {" 1 - 0", "30"}},
         {{99, 1}, {50, 8}, {0, 30}}},
    };
    for (const Case& c : cases) {
        DelayTable t = With(c.delays);
        EXPECT_EQ(t.Rows, c.rows);
        EXPECT_EQ(t.Delays, c.kept);
    }
}

// The upper bound is the number after the dash, and empty text gives 0. A leading number skips
// blanks in front, stops at the first character that does not belong to it and is 0 when there is
// none.
TEST(DelayTable, RangeUpperBoundAndLeadingNumbers) {
    EXPECT_EQ(alerts::RangeUpperBound("51 - 100"), 100);
    EXPECT_EQ(alerts::RangeUpperBound(" 1 - 99"), 99);
    EXPECT_EQ(alerts::RangeUpperBound(""), 0);
    EXPECT_EQ(alerts::LeadingNumber("51 - 100"), 51);
    EXPECT_EQ(alerts::LeadingNumber(" 12x"), 12);
    EXPECT_EQ(alerts::LeadingNumber("2.5"), 2);
    // Halves round to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
    EXPECT_EQ(alerts::LeadingNumber("3.5"), 4);
    EXPECT_EQ(alerts::LeadingNumber("abc"), 0);
}

TEST(DelayTable, TheBoxesOfferTheValuesBetweenTheNeighbours) {
    DelayTable t = With({{99, 1}, {50, 5}});
    auto first = t.Select(1);
    // Multiples of 5 strictly between the next bound, 50, and the row's own, 99, in falling order.
    // The delays work the same way but rise: between 1 and 5 lie 2, 3 and 4.
    EXPECT_EQ(first.Bounds, Strings({95, 90, 85, 80, 75, 70, 65, 60, 55}));
    EXPECT_EQ(first.DelayValues, Strings({2, 3, 4}));
    EXPECT_EQ(first.LowerEnd, "51");
    EXPECT_EQ(first.Bound, "99");
    auto last = t.Select(2);
    // The last row has no lower neighbour, so its own bound is offered too and the choices run
    // down to 0.
    EXPECT_EQ(last.Bounds, Strings({50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 0}));
    EXPECT_EQ(last.DelayValues.front(), "5");
    EXPECT_EQ(last.DelayValues.back(), "240");
    // Multiples of 5 from 5 to 240 make 240 / 5 = 48 entries.
    EXPECT_EQ(last.DelayValues.size(), 48u);
    // A range of 12 or less offers every value; wider ones multiples of 5.
    EXPECT_EQ(t.FillCombo(DelayTable::ModeBetween, DelayTable::BoxBound, 10, 22).size(), 11u);
    // 23 - 10 = 13 is just past the limit. ModeBetween leaves out both ends, so 10 itself is
    // missing although it is a multiple of 5.
    EXPECT_EQ(t.FillCombo(DelayTable::ModeBetween, DelayTable::BoxBound, 10, 23), Strings({20, 15}));
    EXPECT_EQ(t.FillCombo(DelayTable::ModeLast, DelayTable::BoxDelay, 3, 16), Strings({5, 10, 15}));
    // ModeLast includes both ends: 3 to 15 is a span of 12 and gives 13 values.
    EXPECT_EQ(t.FillCombo(DelayTable::ModeLast, DelayTable::BoxDelay, 3, 15).size(), 13u);
    // The only row: the default choices, delays from the row's own up.
    DelayTable one = With({});
    auto only = one.Select(1);
    EXPECT_EQ(only.Bounds, Strings({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    EXPECT_EQ(only.DelayValues, Strings({1, 2, 4, 8, 15, 30, 60, 120, 240}));
}

// A bound is held within 1 to 99, a delay only to at least 1, so "150" becomes "99" as a bound and
// stays "150" as a delay. Text whose number is in range comes back unchanged, trailing letters
// included.
TEST(DelayTable, TheClampsOfTypedValues) {
    struct Case {
        const char* typed;
        const char* bound;
        const char* delay;
    } const cases[] = {
        {"150", "99", "150"}, {"0", "1", "1"},       {"100", "99", "100"},
        {"50", "50", "50"},   {"12x", "12x", "12x"}, {"", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(alerts::ClampBoundText(c.typed), c.bound);
        EXPECT_EQ(alerts::ClampDelayText(c.typed), c.delay);
    }
    EXPECT_FALSE(alerts::DelayBoxEnabled("99"));
    EXPECT_TRUE(alerts::DelayBoxEnabled("50"));
    // "12x" follows its leading number, without an error.
    EXPECT_TRUE(alerts::DelayBoxEnabled("12x"));
    EXPECT_FALSE(alerts::DelayBoxEnabled("99x"));
}

TEST(DelayTable, AddSplitsTheSelectedRangeAndKeepsTheTopRowSelected) {
    DelayTable t = With({});
    t.Select(1);
    t.BoundText = "50";
    t.DelayText = "8";
    // With true the command only answers whether it would apply; with false it does the work.
    EXPECT_TRUE(t.AddDelayRow(true));
    EXPECT_EQ(t.Delays.size(), 1u);  // checked only
    EXPECT_TRUE(t.AddDelayRow(false));
    // The old record keeps its delay of 1 and now begins at 51, while the new one takes the part
    // from 50 down.
    EXPECT_EQ(t.Rows, (std::vector<DelayRow>{{"51 - 99", "1"}, {" 1 - 50", "8"}}));
    EXPECT_EQ(t.Delays, (std::vector<alerts::SeverityDelay>{{99, 1}, {50, 8}}));
    EXPECT_EQ(t.Selected, 1);
    // The top row can neither be replaced nor deleted.
    EXPECT_FALSE(t.ReplaceDelayRow(true));
    EXPECT_FALSE(t.DeleteDelayRow(true));
    // On the last row the bound 0 is offered and taken.
    t.Select(2);
    t.BoundText = "0";
    t.DelayText = "30";
    EXPECT_TRUE(t.AddDelayRow(false));
    // Nothing lies below bound 0, yet the row is still listed, with an upper end smaller than its
    // lower one.
    EXPECT_EQ(t.Rows.back().Range, " 1 - 0");
}

TEST(DelayTable, AddRefusesTheBoundsAndRecordsThereAre) {
    DelayTable t = With({{99, 1}, {50, 8}});
    t.Select(2);
    struct Case {
        const char* bound;
        const char* delay;
        bool applies;
    } const cases[] = {
        {"50", "8", false},  // an existing record
        {"50", "9", false},  // the selected row's bound
        {"99", "3", false},  // another record's bound: it would make an empty range
        {"20", "9", true},
    };
    // Each case only asks, so the table stays at two records and no case depends on the one before
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bound) + "/" + c.delay);
        t.BoundText = c.bound;
        t.DelayText = c.delay;
        EXPECT_EQ(t.AddDelayRow(true), c.applies);
    }
    t.BoundText = "99";
    t.DelayText = "3";
    // The refusal holds for the real command too. A second record at 99 would turn the first row
    // into "100 - 99".
    EXPECT_FALSE(t.AddDelayRow(false));
    EXPECT_EQ(t.Delays.size(), 2u);
}

TEST(DelayTable, ReplaceAndDeleteOfALowerRow) {
    DelayTable t = With({{99, 1}, {50, 8}, {20, 30}});
    t.Select(2);
    t.BoundText = "40";
    t.DelayText = "10";
    EXPECT_TRUE(t.ReplaceDelayRow(false));
    // The record is changed in its place: 40 still lies between 99 and 20, so the falling order
    // holds.
    EXPECT_EQ(t.Delays, (std::vector<alerts::SeverityDelay>{{99, 1}, {40, 10}, {20, 30}}));
    EXPECT_EQ(t.Selected, 2);
    EXPECT_TRUE(t.DeleteDelayRow(false));
    EXPECT_EQ(t.Delays, (std::vector<alerts::SeverityDelay>{{99, 1}, {20, 30}}));
    // Deleting moves the selection up to the top row, which cannot be deleted, so the next
    // deletion needs a new Select first.
    EXPECT_EQ(t.Selected, 1);
    // Deleting the second of two rows leaves (99, 1).
    t.Select(2);
    EXPECT_TRUE(t.DeleteDelayRow(false));
    EXPECT_EQ(t.Delays, (std::vector<alerts::SeverityDelay>{{99, 1}}));
    EXPECT_FALSE(t.DeleteDelayRow(true));
}

TEST(DelayTable, ClearShowsOneHundredAndZeroButKeepsTheDefault) {
    DelayTable t = With({{99, 1}, {50, 8}});
    t.ClearDelayTable();
    // After a clear, Rows and Delays differ on purpose: the list shows 100 and 0 while the record
    // is (99, 1). Select answers from the record, so the boxes show 99 and 1.
    EXPECT_EQ(t.Rows, (std::vector<DelayRow>{{"1 - 100", "0"}}));
    EXPECT_EQ(t.Delays, (std::vector<alerts::SeverityDelay>{{99, 1}}));
    auto c = t.Select(1);
    EXPECT_EQ(c.LowerEnd, "1");
    EXPECT_EQ(c.Bound, "99");
    EXPECT_EQ(c.Delay, "1");
    EXPECT_FALSE(alerts::DelayBoxEnabled(c.Bound));
}

TEST(DelayTable, IsNewDelayRowAndTheSort) {
    DelayTable t;
    // Delays is set directly, without the list being filled, so the sort meets exactly this order.
    t.Delays = {{20, 5}, {99, 1}, {50, 8}};
    EXPECT_FALSE(t.IsNewDelayRow(50, 8));
    // Bound and delay are compared together: 50 is already there, but not with a delay of 9.
    EXPECT_TRUE(t.IsNewDelayRow(50, 9));
    t.SortDelayTable();
    EXPECT_EQ(t.Delays, (std::vector<alerts::SeverityDelay>{{99, 1}, {50, 8}, {20, 5}}));
    DelayTable empty;
    empty.SortDelayTable();
    EXPECT_TRUE(empty.Delays.empty());
}
