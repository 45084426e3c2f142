// The wizard's schedule comparison (catalogue test 40): nine schedule shapes
// compared pairwise, on schedules the test makes itself.
#include <functional>
#include <memory>
#include <string>

#include "alerts/frmAddRealTimeAlertSource.h"
#include "engine/Schedule.h"
#include "rt/DateTime.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"

bool frmAddRealTimeAlertSource::unit_testCompareSchedules(std::string&) {
    using vrdeng50::clsSchedule;
    const rt::Date at10 = rt::TimeSerial(10, 0, 0);
    const rt::Date day10{10.0};
    const rt::Date jan2004 = rt::MakeDate(2004, 1, 1, 10, 0, 0);
    // Fr, Ho, D1, D2, W0, W5, M28, An, On.
    const std::function<void(clsSchedule&)> shapes[] = {
        [](clsSchedule& s) { s.SetFrequently(1); },      [&](clsSchedule& s) { s.SetHourly(1, day10); },
        [&](clsSchedule& s) { s.SetDaily(1, at10); },    [&](clsSchedule& s) { s.SetDaily(2, at10); },
        [&](clsSchedule& s) { s.SetWeekly(0, at10); },   [&](clsSchedule& s) { s.SetWeekly(5, at10); },
        [&](clsSchedule& s) { s.SetMonthly(28, at10); }, [&](clsSchedule& s) { s.SetAnnually(jan2004); },
        [&](clsSchedule& s) { s.SetOnce(jan2004); }};
    enum { Fr, Ho, D1, D2, W0, W5, M28, An, On };
    constexpr int N = 99;   // compared, not asserted
    constexpr int S0 = 10;  // 0, same time
    // Rows s1 from Once up to Frequently; columns s2 Fr .. On.
    struct Row {
        int shape;
        int expected[9];
    };
    const Row rows[] = {
        {On, {-1, -1, -1, -1, -1, -1, -1, -1, 0}}, {An, {-1, -1, -1, -1, -1, -1, -1, 0, 1}},
        {M28, {-1, -1, -1, -1, -1, -1, 0, 1, 1}},  {W5, {-1, -1, -1, -1, 2, S0, 1, 1, 1}},
        {W0, {-1, -1, -1, -1, S0, 2, 1, 1, 1}},    {D2, {-1, -1, N, 0, 1, 1, 1, 1, 1}},
        {D1, {-1, -1, 0, 0, 1, 1, 1, 1, 1}},       {Ho, {-1, S0, 1, 1, 1, 1, 1, 1, 1}},
        {Fr, {N, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    auto message = [](int expected) -> std::string {
        switch (expected) {
            case -1:
                return "unit_testCompareSchedules: Frequency s1 > s2";
            case 1:
                return "unit_testCompareSchedules: Frequency s1 < s2";
            case 0:
                return "unit_testCompareSchedules: Frequency s1 = s2";
            case S0:
                return "unit_testCompareSchedules: Frequency s1 = s2, same time";
            default:
                return "unit_testCompareSchedules: Frequency s1 = s2, different time";
        }
    };
    auto s1 = std::make_shared<clsSchedule>();
    auto s2 = std::make_shared<clsSchedule>();
    bool first = true;
    for (const Row& row : rows) {
        if (!first) {
            s1 = std::make_shared<clsSchedule>();
            s2 = std::make_shared<clsSchedule>();
        }
        first = false;
        shapes[row.shape](*s1);
        for (int column = Fr; column <= On; ++column) {
            shapes[column](*s2);
            const int16_t result = CompareSchedules(s1, s2);
            const int expected = row.expected[column];
            if (expected == N) continue;
            AssertTrue(result == (expected == S0 ? 0 : expected), message(expected));
        }
    }
    s1.reset();
    s2.reset();
    return true;
}

SELFTEST_PROCEDURE("frmAddRealTimeAlertSource.unit_testCompareSchedules", [](std::string& m) {
    return frmAddRealTimeAlertSource::instance().unit_testCompareSchedules(m);
});
