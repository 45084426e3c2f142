// Schedule rating, the schedule comparison and the sorts of the grid views.
#include <algorithm>
#include <functional>

#include "AuditTest.h"

namespace audittest {
namespace {

using vrdeng50::clsSchedule;

std::shared_ptr<clsSchedule> Hourly(int32_t hours) {
    auto s = std::make_shared<clsSchedule>();
    s->SetHourly(hours, rt::Date{0});
    return s;
}
std::shared_ptr<clsSchedule> Never() {
    auto s = std::make_shared<clsSchedule>();
    s->SetNever();
    return s;
}
std::shared_ptr<clsSchedule> Once() {
    auto s = std::make_shared<clsSchedule>();
    s->SetOnce(rt::Date{40000.5});
    return s;
}
std::shared_ptr<clsSchedule> Monthly(int32_t hour) {
    auto s = std::make_shared<clsSchedule>();
    s->SetMonthly(1, rt::Date{hour / 24.0});
    return s;
}
std::shared_ptr<clsSchedule> Frequently(int32_t minutes) {
    auto s = std::make_shared<clsSchedule>();
    s->SetFrequently(minutes);
    return s;
}
std::shared_ptr<clsSchedule> Daily(int32_t type) {
    auto s = std::make_shared<clsSchedule>();
    s->SetDaily(type, rt::Date{1.0 / 24});
    return s;
}

struct CompareCase {
    const char* label;
    std::function<std::shared_ptr<clsSchedule>()> first, second;
    int16_t expected;
};

class WorkedExamples : public AuditTest, public ::testing::WithParamInterface<CompareCase> {};

// The worked examples of the comparison with the compare column's value false.
TEST_P(WorkedExamples, CompareSchedules) {
    const auto& c = GetParam();
    Open(0);
    EXPECT_EQ(frmMDIAuditSystem::instance().CompareSchedules(c.first(), c.second()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExamples,
    ::testing::Values(
        CompareCase{"hourly_after_never", [] { return Hourly(1); }, Never, 1},
        CompareCase{"none_before_once", [] { return std::shared_ptr<clsSchedule>(); }, Once, -1},
        CompareCase{"every4h_before_every1h", [] { return Hourly(4); }, [] { return Hourly(1); }, -1},
        CompareCase{"later_monthly_first", [] { return Monthly(2); }, [] { return Monthly(3); }, 1},
        CompareCase{"longer_interval_first", [] { return Frequently(5); }, [] { return Frequently(60); }, 1},
        CompareCase{"daily_type_not_compared", [] { return Daily(1); }, [] { return Daily(2); }, 0}),
    [](const auto& info) { return std::string(info.param.label); });

using Sorting = AuditTest;

TEST_F(Sorting, RatingClasses) {
    auto& w = frmMDIAuditSystem::instance();
    EXPECT_EQ(w.ScheduleRating(nullptr), -1);
    EXPECT_EQ(w.ScheduleRating(Never()), 0);
    EXPECT_EQ(w.ScheduleRating(Once()), 2);
    EXPECT_EQ(w.ScheduleRating(Monthly(1)), 4);
    EXPECT_EQ(w.ScheduleRating(Daily(1)), 6);
    EXPECT_EQ(w.ScheduleRating(Hourly(1)), 7);
    EXPECT_EQ(w.ScheduleRating(Frequently(5)), 8);
    for (int16_t r : {-1, 0, 1}) EXPECT_EQ(w.isMoreFrequent(r, Hourly(1), Hourly(4)), 0);
}

// A header click on a schedule column orders by how often the schedules run,
// ascending and then descending, and records the order for the next sort.
TEST_F(Sorting, HeaderClickOnAScheduleColumnOrdersByRating) {
    auto& w = Open(0);
    ui::VSFlexGrid& g = Grid(0);
    auto column = [&] {
        std::vector<std::string> out;
        for (int32_t r = 1; r < g.Rows(); ++r) out.push_back(g.TextMatrix(r, 5));
        return out;
    };
    g.UserClickHeader(5);
    EXPECT_EQ(w.SortCol(), 5);
    EXPECT_EQ(w.SortOrder(), 1);
    auto ascending = column();
    g.UserClickHeader(5);
    EXPECT_EQ(w.SortOrder(), 2);
    auto descending = column();
    EXPECT_EQ(ascending.front(), "");
    EXPECT_EQ(descending.back(), "");
    std::vector<std::string> reversed(ascending.rbegin(), ascending.rend());
    // Rows without schedules keep their own order among themselves, so compare the schedules only.
    auto schedulesOnly = [](std::vector<std::string> v) {
        v.erase(std::remove(v.begin(), v.end(), std::string()), v.end());
        return v;
    };
    EXPECT_EQ(schedulesOnly(descending), schedulesOnly(reversed));
    // A text column after it: the plain generic order.
    g.UserClickHeader(2);
    EXPECT_EQ(w.SortCol(), 2);
    EXPECT_EQ(w.SortOrder(), 1);
}

// A header sort of a schedule column puts the rows in the order a stable
// sort by CompareSchedules gives, in both directions: every rating, ties
// within a rating, and cells without a schedule.
TEST_F(Sorting, ScheduleHeaderSortFollowsCompareSchedules) {
    auto weekly = [](int32_t day, double hour) {
        auto s = std::make_shared<clsSchedule>();
        s->SetWeekly(day, rt::Date{hour / 24});
        return s;
    };
    auto annually = [](double serial) {
        auto s = std::make_shared<clsSchedule>();
        s->SetAnnually(rt::Date{serial});
        return s;
    };
    const std::vector<std::shared_ptr<clsSchedule>> schedules = {
        Hourly(4),  nullptr,   Frequently(60), Never(),       Monthly(3), weekly(2, 5),   Daily(1),
        Once(),     Hourly(1), weekly(2, 3),   annually(400), Daily(2),   Frequently(5),  nullptr,
        Monthly(2), Hourly(4), weekly(1, 9),   annually(300), Never(),    Frequently(60), Daily(3)};
    auto& w = Open(0);
    ui::VSFlexGrid& g = Grid(0);
    g.Rows = 1;
    for (size_t i = 0; i < schedules.size(); ++i) {
        g.AddItem("");
        const int32_t r = g.Rows() - 1;
        g.SetTextMatrix(r, 1, "row" + std::to_string(i));
        if (schedules[i]) g.SetCell(ui::flexcpData, r, 5, rt::Variant(rt::ObjectPtr(schedules[i])));
    }
    for (bool descending : {false, true}) {
        auto before = [&](size_t a, size_t b) {
            return descending ? w.CompareSchedules(schedules[b], schedules[a]) < 0
                              : w.CompareSchedules(schedules[a], schedules[b]) < 0;
        };
        // From the rows' order of now: the first sort starts from the order of writing.
        std::vector<size_t> expected;
        for (int32_t r = 1; r < g.Rows(); ++r) expected.push_back(std::stoul(g.TextMatrix(r, 1).substr(3)));
        std::stable_sort(expected.begin(), expected.end(), before);
        g.UserClickHeader(5);
        ASSERT_EQ(w.SortOrder(), descending ? 2 : 1);
        std::vector<size_t> shown;
        for (int32_t r = 1; r < g.Rows(); ++r) shown.push_back(std::stoul(g.TextMatrix(r, 1).substr(3)));
        EXPECT_EQ(shown, expected) << (descending ? "descending" : "ascending");
    }
}

TEST_F(Sorting, ASortOfOneRowChangesNothingButClearsTheOrder) {
    auto& w = Open(2);
    ui::VSFlexGrid& g = Grid(2);
    while (g.Rows() > 2) g.RemoveItem(g.Rows() - 1);
    w.SetSortCol(3);
    w.SetSortOrder(2);
    int16_t order = 1;
    w.GridViews_BeforeSort(2, 5, order);
    EXPECT_EQ(order, 0);
    EXPECT_EQ(w.SortCol(), 3);
    EXPECT_EQ(w.SortOrder(), 2);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_TRUE(g.Redraw());
}

// The sort read between setting View and showing the window stands: the
// activation applies it with the window's own order, which it leaves 0.
TEST_F(Sorting, TheSortReadBeforeTheFirstActivationStands) {
    auto& w = frmMDIAuditSystem::instance();
    w.SetView(0);
    w.SetSortCol(2);
    w.SetSortOrder(0);
    w.SetRegCall(true);
    w.Show();
    EXPECT_EQ(w.SortCol(), 2);
    EXPECT_EQ(w.SortOrder(), 0);
}

}  // namespace
}  // namespace audittest
