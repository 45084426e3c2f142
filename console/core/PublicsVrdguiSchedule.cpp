// The one-line text of a schedule.
#include <array>
#include <cmath>
#include <string>

#include "core/PublicsVrdgui.h"
#include "engine/Databases.h"
#include "engine/Schedule.h"
#include "rt/Format.h"

namespace PublicsVrdgui {

namespace {

// Indexed by weekday number, with 0 for Sunday; the order must stay as it is.
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

std::string TimeText(rt::Date time) { return rt::FormatDate(time, "H:mm"); }

std::string DayName(int32_t weekday) {
    // Keeps the array index in range. A weekday outside 0 to 6 leaves a gap in the weekly text
    // instead of failing.
    if (weekday < 0 || weekday > 6) return {};
    return kDayNames[static_cast<size_t>(weekday)];
}

}  // namespace

std::string ScheduleToStr(const std::shared_ptr<vrdeng50::clsSchedule>& schedule) {
    if (!schedule) return "None";
    const vrdeng50::clsSchedule& s = *schedule;

    // Stays empty for a schedule that isn't sliding or has no owner database, so the branches
    // below can append it without a test of their own.
    std::string sliding;
    if (s.Sliding()) {
        if (auto database = s.OwnerDatabase()) sliding = " (" + database->SlidingDays() + "d sliding)";
    }

    // One set of out values for every test, as each test fills only its own.
    int32_t n1 = 0, n2 = 0;
    rt::Date time{};
    // The first test that holds decides the text, so the order of the tests matters. The meaning
    // of n1 changes with each: minutes here, then hours, the daily variant, the weekday and the
    // day of the month.
    if (s.IsFrequently(n1)) return "Frequently: " + std::to_string(n1) + (n1 == 1 ? " minute" : " minutes");
    if (s.IsHourly(n1, time))
        return "Hourly: " + TimeText(time) + ", " + std::to_string(n1) + (n1 == 1 ? " hr" : " hrs");
    if (s.IsDaily(n1, time, n2)) {
        // Variant 1 runs every day, 2 on working days and 3 every n2 days; the last one takes no
        // sliding suffix.
        switch (n1) {
            case 1:
                return "Daily: " + TimeText(time) + sliding;
            case 2:
                return "Working days: " + TimeText(time) + sliding;
            case 3: {
                std::string text = "Daily: " + TimeText(time);
                // An interval of one day reads as plain "Daily: 7:05"; an interval of 3 adds ", 3
                // days".
                if (n2 > 1) text += ", " + std::to_string(n2) + " days";
                return text;
            }
            default:
                return {};
        }
    }
    if (s.IsWeekly(n1, time, n2)) {
        std::string text = "Weekly: " + DayName(n1) + ", " + TimeText(time);
        // n2 counts days and is rounded to whole weeks: 14 gives 2 wks, 17 (2.43) also 2, and 18
        // (2.57) gives 3. Below 14 no interval is shown.
        if (n2 >= 14) text += ", " + std::to_string(std::lround(n2 / 7.0)) + " wks";
        return text + sliding;
    }
    if (s.IsMonthly(n1, time)) return "Monthly: " + NumToNumth(n1) + ", " + TimeText(time);
    int32_t ordinal = 0;
    if (s.IsMonthlyInterval(n2, ordinal))
        return "Monthly: " + NumToNumth(ordinal) + ", " + std::to_string(n2) + " days, " + TimeText(time);
    if (s.IsAnnually(time)) return "Annually: " + rt::FormatDate(time, "mmmm d") + ", " + TimeText(time);
    if (s.IsOnce(time)) return "Once: " + rt::ShownDate(time, rt::Shown::LongDate) + ", " + TimeText(time);
    if (s.IsNever()) return "Never";
    // A schedule that none of the tests recognises gives an empty text, not "Never" or "None".
    return {};
}

}  // namespace PublicsVrdgui
