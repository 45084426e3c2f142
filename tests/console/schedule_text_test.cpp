/*
 * Checks the text ScheduleToStr gives for a schedule, word for word. Table cases build a schedule
 * either through the engine's setters or from stored JSON, for values the setters do not make, and
 * compare its text with the expected one. A second test covers the sliding suffix, which needs a
 * daily or weekly schedule, the sliding mark and a database to read the number of days from. That
 * test therefore logs on to the engine store and takes its expected number of days from there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EngineStore.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "rt/DateTime.h"
#include "rt/Format.h"

namespace {

using PublicsVrdgui::ScheduleToStr;
using vrdeng50::clsSchedule;

// 26 January 2004 (a Monday) at 12:00 and at 7:05.
const rt::Date kNoon{38012.5};
const rt::Date kFive{38012.0 + (7 * 60 + 5) / 1440.0};

// A schedule of a kind the setters do not make, as the engine stores it.
std::shared_ptr<clsSchedule> Stored(const std::string& json) {
    auto s = std::make_shared<clsSchedule>();
    s->FromJsonText(json);
    return s;
}

// make is a function rather than a ready schedule, so a case can also hand over a null pointer, as
// "none" does.
struct KindCase {
    const char* name;
    std::function<std::shared_ptr<clsSchedule>()> make;
    std::string text;
};

std::shared_ptr<clsSchedule> Made(const std::function<void(clsSchedule&)>& set) {
    auto s = std::make_shared<clsSchedule>();
    set(*s);
    return s;
}

// Writes the serial as a plain decimal that fits into the JSON: noon becomes 38012.500000.
std::string DateSerialText(rt::Date d) { return std::to_string(d.serial); }

TEST(ScheduleText, EveryKind) {
    // Built with the formatter instead of typed in, so the "once" case does not depend on how a
    // long date is worded.
    const std::string longDate = rt::FormatDate(rt::DateSerial(2004, 1, 26), "Long Date");
    // A null schedule reads "None", while one without a kind, or daily of type 4, gives an empty
    // text. Weekly intervals are stored in days and rounded to weeks: 7 adds nothing, 14 gives "2
    // wks", and 20 / 7 = 2.86 gives "3 wks". Weekday 9 leaves the day's name empty but keeps the
    // time. The monthly interval case stores no time and reads 0:00.
    const KindCase cases[] = {
        {"none", [] { return nullptr; }, "None"},
        {"frequently", [] { return Made([](clsSchedule& s) { s.SetFrequently(5); }); },
         "Frequently: 5 minutes"},
        {"hourly", [] { return Made([](clsSchedule& s) { s.SetHourly(2, kNoon); }); },
         "Hourly: 12:00, 2 hrs"},
        {"daily", [] { return Made([](clsSchedule& s) { s.SetDaily(1, kFive); }); }, "Daily: 7:05"},
        {"working days", [] { return Made([](clsSchedule& s) { s.SetDaily(2, kNoon); }); },
         "Working days: 12:00"},
        {"every day as every 1 day", [] { return Made([](clsSchedule& s) { s.SetDaily(3, kNoon); }); },
         "Daily: 12:00"},
        {"every 3 days",
         [] { return Stored(R"({"kind":"daily","n1":3,"n2":3,"t":)" + DateSerialText(kNoon) + "}"); },
         "Daily: 12:00, 3 days"},
        {"daily of another type", [] { return Stored(R"({"kind":"daily","n1":4,"n2":1})"); }, ""},
        {"weekly", [] { return Made([](clsSchedule& s) { s.SetWeekly(1, rt::Date{38012.0 + 14 / 24.0}); }); },
         "Weekly: Monday, 14:00"},
        {"every two weeks",
         [] { return Stored(R"({"kind":"weekly","n1":1,"n2":14,"t":)" + DateSerialText(kNoon) + "}"); },
         "Weekly: Monday, 12:00, 2 wks"},
        {"every three weeks, rounded",
         [] { return Stored(R"({"kind":"weekly","n1":6,"n2":20,"t":)" + DateSerialText(kNoon) + "}"); },
         "Weekly: Saturday, 12:00, 3 wks"},
        {"weekday outside 0 to 6",
         [] { return Stored(R"({"kind":"weekly","n1":9,"n2":7,"t":)" + DateSerialText(kNoon) + "}"); },
         "Weekly: , 12:00"},
        {"monthly", [] { return Made([](clsSchedule& s) { s.SetMonthly(12, kNoon); }); },
         "Monthly: 12th, 12:00"},
        {"monthly with interval", [] { return Stored(R"({"kind":"monthlyinterval","n1":10,"n3":2})"); },
         "Monthly: 2nd, 10 days, 0:00"},
        {"annually", [] { return Made([](clsSchedule& s) { s.SetAnnually(kFive); }); },
         "Annually: January 26, 7:05"},
        {"once", [] { return Made([](clsSchedule& s) { s.SetOnce(kNoon); }); },
         "Once: " + longDate + ", 12:00"},
        {"never", [] { return Made([](clsSchedule& s) { s.SetNever(); }); }, "Never"},
        {"no kind", [] { return std::make_shared<clsSchedule>(); }, ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT lets the remaining kinds run after a failure; the trace names the one that
        // failed.
        EXPECT_EQ(ScheduleToStr(c.make()), c.text);
    }
}

TEST(ScheduleText, SlidingSuffixOnlyAfterDailyAndWeekly) {
    auto app = enginestore::Store::Get().LogOn();
    auto gem1 = enginestore::Database(*app, "GEM1");
    // Must stop the test here, since gem1 is dereferenced on the next line.
    ASSERT_NE(gem1, nullptr);
    const std::string days = gem1->SlidingDays();
    ASSERT_FALSE(days.empty());
    // The expected suffix uses the database's own number of days, so a changed setting in the
    // store does not break the test.
    const std::string suffix = " (" + days + "d sliding)";

    struct SlidingCase {
        std::function<void(clsSchedule&)> set;
        std::string text;
    };
    // Only every day, working days and weekly take the suffix. SetDaily(3) also reads "Daily" but
    // gets none, so the suffix follows the stored type and not the word. The cases with 1 also
    // check the singular: "1 hr" and "1 minute".
    const SlidingCase cases[] = {
        {[](clsSchedule& s) { s.SetDaily(1, kFive); }, "Daily: 7:05" + suffix},
        {[](clsSchedule& s) { s.SetDaily(2, kNoon); }, "Working days: 12:00" + suffix},
        {[](clsSchedule& s) { s.SetWeekly(1, kNoon); }, "Weekly: Monday, 12:00" + suffix},
        {[](clsSchedule& s) { s.SetDaily(3, kNoon); }, "Daily: 12:00"},
        {[](clsSchedule& s) { s.SetFrequently(5); }, "Frequently: 5 minutes"},
        {[](clsSchedule& s) { s.SetHourly(2, kNoon); }, "Hourly: 12:00, 2 hrs"},
        {[](clsSchedule& s) { s.SetHourly(1, kNoon); }, "Hourly: 12:00, 1 hr"},
        {[](clsSchedule& s) { s.SetFrequently(1); }, "Frequently: 1 minute"},
        {[](clsSchedule& s) { s.SetMonthly(1, kNoon); }, "Monthly: 1st, 12:00"},
        {[](clsSchedule& s) { s.SetAnnually(kNoon); }, "Annually: January 26, 12:00"},
        {[](clsSchedule& s) { s.SetNever(); }, "Never"},
    };
    for (const SlidingCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = std::make_shared<clsSchedule>();
        s->Database(gem1);
        // The mark is set in every case, and before the kind: a setter that cleared it would lose
        // the suffix in the first three.
        s->Sliding(true);
        c.set(*s);
        EXPECT_EQ(ScheduleToStr(s), c.text);
    }

    // The database's own load schedule finds its database itself.
    auto load = gem1->LoadSchedule();
    // No Database call here, unlike in the loop above: the suffix must come through the link the
    // schedule already has.
    load->Sliding(true);
    load->SetDaily(1, kNoon);
    EXPECT_EQ(ScheduleToStr(load), "Daily: 12:00" + suffix);

    // Not sliding, or no database to read the days from: no suffix.
    load->Sliding(false);
    // The database is still within reach, so the cleared mark alone removes the suffix.
    EXPECT_EQ(ScheduleToStr(load), "Daily: 12:00");
    // The opposite case: marked as sliding, but never given a database, so there are no days to
    // show.
    auto free = std::make_shared<clsSchedule>();
    free->Sliding(true);
    free->SetDaily(1, kNoon);
    EXPECT_EQ(ScheduleToStr(free), "Daily: 12:00");
}

}  // namespace
