// The System Audit window's schedule rating and grid sorting.
#include "audit/frmMDIAuditSystem.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Schedule.h"

namespace {

// -1, 0 or 1 as a is below, equal to or above b.
template <class T>
int32_t Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int32_t OrderDates(rt::Date a, rt::Date b) { return Order(a.serial, b.serial); }

// How often a schedule runs, as ScheduleRating answers.
int16_t RatingOf(const vrdeng50::clsSchedule* s) {
    // Ratings grow with how often a schedule runs. No schedule (-1) ranks below one that never
    // runs (0); 1 is not used.
    if (!s) return -1;
    int32_t i = 0, j = 0;
    rt::Date d;
    if (s->IsNever()) return 0;
    if (s->IsOnce(d)) return 2;
    if (s->IsAnnually(d)) return 3;
    if (s->IsMonthly(i, d)) return 4;
    // IsMonthly may have changed i, so it is set back. The weekly and daily tests start from 1
    // here, as in isMoreFrequent and GridViews_SortNumberKey.
    i = 1;
    if (s->IsWeekly(i, d, j)) return 5;
    i = 1;
    if (s->IsDaily(i, d, j)) return 6;
    if (s->IsHourly(i, d)) return 7;
    // Whatever matched none of the tests gets 8, the rating for which isMoreFrequent asks
    // IsFrequently.
    return 8;
}

}  // namespace

int16_t frmMDIAuditSystem::ScheduleRating(const Ptr<clsSchedule>& s) { return RatingOf(s.get()); }

// Orders two schedules that share the given rating, by their number and then by date. Two hourly
// schedules with numbers 2 and 6 give -1. Null schedules and ratings below 2 count as equal.
int32_t frmMDIAuditSystem::isMoreFrequent(int16_t rating, const Ptr<clsSchedule>& s1,
                                          const Ptr<clsSchedule>& s2) {
    if (!s1 || !s2) return 0;
    int32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    rt::Date d1, d2;
    int32_t m = 0;
    switch (rating) {
        case 2:
            s1->IsOnce(d1);
            s2->IsOnce(d2);
            return OrderDates(d1, d2);
        case 3:
            s1->IsAnnually(d1);
            s2->IsAnnually(d2);
            return OrderDates(d1, d2);
        case 4:
            s1->IsMonthly(a1, d1);
            s2->IsMonthly(a2, d2);
            m = Order(a1, a2);
            return m ? m : OrderDates(d1, d2);
        case 5:
            a1 = a2 = 1;
            s1->IsWeekly(a1, d1, b1);
            s2->IsWeekly(a2, d2, b2);
            m = Order(a1, a2);
            return m ? m : OrderDates(d1, d2);
        case 6:
            a1 = a2 = 1;
            s1->IsDaily(a1, d1, b1);
            s2->IsDaily(a2, d2, b2);
            // Daily schedules compare the third value, not the first as weekly ones do.
            // GridViews_SortNumberKey must use the same value.
            m = Order(b1, b2);
            return m ? m : OrderDates(d1, d2);
        case 7:
            s1->IsHourly(a1, d1);
            s2->IsHourly(a2, d2);
            m = Order(a1, a2);
            return m ? m : OrderDates(d1, d2);
        case 8:
            s1->IsFrequently(a1);
            s2->IsFrequently(a2);
            return Order(a1, a2);
        default:
            return 0;
    }
}

// Returns 1 when s1 belongs below s2 in the requested direction. Ascending, ratings 0 and 6 give
// -1, so the schedule that never runs comes first.
int16_t frmMDIAuditSystem::CompareSchedules(const Ptr<clsSchedule>& s1, const Ptr<clsSchedule>& s2) {
    int16_t r1 = ScheduleRating(s1), r2 = ScheduleRating(s2);
    bool d;
    // A column of 0 or above means SortByColumn is at work and has set the direction; otherwise
    // the flag stored with the compared column decides.
    if (scheduleSortCol_ >= 0) {
        d = scheduleSortDescending_;
    } else {
        ui::VSFlexGrid* grid = ShownGrid();
        d = grid && grid->ColData(compareCol_).ToBool();
    }
    if (r1 != r2) return ((d && r1 < r2) || (!d && r1 > r2)) ? 1 : -1;
    int32_t m = isMoreFrequent(r1, s1, s2);
    if (m == 0) return 0;
    // Within a rating the direction is reversed, because a smaller number means more frequent.
    // Ascending, hourly numbers 2 and 6 give m = -1 and the answer 1, so 6 stands above 2.
    return ((d && m == 1) || (!d && m == -1)) ? 1 : -1;
}

// Exceptions are held here so that none passes into the grid's sort. A cell that cannot be read
// counts as having no schedule, and Cmp keeps its value if the comparison fails.
void frmMDIAuditSystem::GridViews_Compare(int Index, int32_t Row1, int32_t Row2, int16_t& Cmp) {
    bool failed = false;
    auto cell = [&](int32_t row) -> Ptr<clsSchedule> {
        try {
            int32_t col = scheduleSortCol_ >= 0 ? scheduleSortCol_ : compareCol_;
            auto o = GridViews[Index].CellObjectAt(row, col);
            if (o && o->ClassName() == "clsSchedule") return std::dynamic_pointer_cast<clsSchedule>(o);
        } catch (...) {
            rt::Err().Clear();
            failed = true;
        }
        return nullptr;
    };
    Ptr<clsSchedule> s1 = cell(Row1), s2 = cell(Row2);
    try {
        Cmp = CompareSchedules(s1, s2);
    } catch (...) {
        rt::Err().Clear();
        failed = true;
    }
    if (failed) guard_.TraceOnly("GridViews_Compare");
}

// Expresses the order of CompareSchedules as three numbers for a row, so both must be changed
// together.
void frmMDIAuditSystem::GridViews_SortNumberKey(int Index, int32_t Row, ui::NumberKey& Key) {
    bool failed = false;
    const clsSchedule* schedule = nullptr;
    bool descending = false;
    try {
        const int32_t col = scheduleSortCol_ >= 0 ? scheduleSortCol_ : compareCol_;
        const rt::Variant& data = GridViews[Index].CellDataAt(Row, col);
        // A cell without a schedule object leaves the pointer null. Its rating is then -1, which
        // falls to the default case below, so the pointer is not used.
        if (auto p = std::get_if<rt::ObjectPtr>(&data.storage()))
            schedule = dynamic_cast<const clsSchedule*>(p->get());
        if (scheduleSortCol_ >= 0) {
            descending = scheduleSortDescending_;
        } else {
            ui::VSFlexGrid* grid = ShownGrid();
            descending = grid && grid->ColData(compareCol_).ToBool();
        }
    } catch (...) {
        rt::Err().Clear();
        failed = true;
    }
    // The rating, then what isMoreFrequent compares within it.
    const int16_t rating = RatingOf(schedule);
    int32_t number = 0, days = 0;
    rt::Date time;
    switch (rating) {
        case 2:
            schedule->IsOnce(time);
            break;
        case 3:
            schedule->IsAnnually(time);
            break;
        case 4:
            schedule->IsMonthly(number, time);
            break;
        case 5:
            number = 1;
            schedule->IsWeekly(number, time, days);
            break;
        case 6: {
            int32_t type = 1;
            schedule->IsDaily(type, time, number);
            break;
        }
        case 7:
            schedule->IsHourly(number, time);
            break;
        case 8:
            schedule->IsFrequently(number);
            break;
        default:
            break;
    }
    // Ascending: by rating, and within a rating the larger number and the later time first.
    const double sign = descending ? -1 : 1;
    // Ascending, hourly numbers 2 and 6 give the keys 7, -2 and 7, -6, so 6 comes first;
    // descending gives -7, 2 and -7, 6, so 2 does.
    Key.Add(sign * rating);
    Key.Add(-sign * number);
    // Only ratings 2 to 7 have a time to compare; the others add 0.
    Key.Add(-sign * (rating >= 2 && rating <= 7 ? time.serial : 0));
    if (failed) guard_.TraceOnly("GridViews_SortNumberKey");
}

// A column whose key is not named here is sorted by the grid's own rules instead of by frequency.
bool frmMDIAuditSystem::IsScheduleKey(const std::string& key) const {
    return key == "Collect Schedule" || key == "Load Schedule";
}

// Assigning Sort runs the sort at once, and the handlers above read the column and direction
// during it, so both are set first. The column returns to -1 even on an exception, or later
// comparisons would keep using it instead of compareCol_.
void frmMDIAuditSystem::SortByColumn(ui::VSFlexGrid& grid, int32_t col, int32_t order) {
    if ((order == ui::flexSortGenericAscending || order == ui::flexSortGenericDescending) && col >= 0 &&
        col < grid.Cols() && IsScheduleKey(grid.ColKey(col))) {
        // Schedules by how often they run: ascending from no schedule to the most frequent.
        scheduleSortCol_ = col;
        scheduleSortDescending_ = order == ui::flexSortGenericDescending;
        try {
            grid.Sort = ui::flexSortCustom;
        } catch (...) {
            scheduleSortCol_ = -1;
            throw;
        }
        scheduleSortCol_ = -1;
        return;
    }
    grid.Sort = order;
}

void frmMDIAuditSystem::GridViews_BeforeSort(int Index, int32_t Col, int16_t& Order) {
    guard_("GridViews_BeforeSort", [&] {
        ui::VSFlexGrid& grid = GridViews[Index];
        // With one heading row and 5 rows in all, rows 1 to 4 are selected and sorted; a single
        // data row is skipped.
        if (grid.Rows() - grid.FixedRows() > grid.FixedRows()) {
            ClearScheduleHeaderPicture(Index);
            grid.Select(grid.FixedRows(), Col, grid.Rows() - grid.FixedRows(), Col);
            int16_t order = Order;
            SortByColumn(grid, Col, order);
            // Remembered only after the sort has succeeded, so that SortGrid can repeat it when
            // rows change.
            sortCol_ = Col;
            sortOrder_ = order;
        }
        grid.Select(0, 0, 0, 0);
        grid.Redraw = true;
        // Zero tells the grid not to sort again after this handler.
        Order = 0;
    });
}

void frmMDIAuditSystem::SortGrid(int32_t view) {
    if (view < 0 || view > 2) return;
    bool failed = false;
    try {
        ui::VSFlexGrid& grid = GridViews[view];
        // In test mode the grid is sorted ascending over all columns, so the row order does not
        // depend on the column sorted last.
        if (PublicsVrdgui::IsUnitTestMode() && !m_LoadedOutsideTestMode) {
            grid.Select(grid.FixedRows(), grid.FixedCols(), grid.Rows() - 1, grid.Cols() - 1);
            grid.Sort = ui::flexSortGenericAscending;
            grid.Select(1, 0);
        } else {
            grid.Select(grid.FixedRows(), sortCol_);
            SortByColumn(grid, sortCol_, sortOrder_);
        }
    } catch (...) {
        rt::Err().Clear();
        failed = true;
    }
    try {
        // Columns are fitted even when the sort failed. Either failure is only traced, so callers
        // that have just added or moved rows get no exception.
        AutoSizeGridColumns();
    } catch (...) {
        rt::Err().Clear();
        failed = true;
    }
    if (failed) guard_.TraceOnly("SortGrid");
}

// Runs the handler of a heading click directly. The order is a copy, so the handler's reset to 0
// does not reach the caller.
void frmMDIAuditSystem::testGridsort(int32_t col, int16_t order, int16_t index) {
    GridViews_BeforeSort(index, col, order);
}
