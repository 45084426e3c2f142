/*
 * Exercises clsSchedule through its public setters and its Is... tests. Ask puts the nine kind
 * tests to one schedule and CountTrue adds up the answers, so a test can require that the right
 * kind answers and that the others stay silent. The table of kinds leans on this pair; the
 * remaining tests cover refused arguments, copying and comparing, the export path, saving without
 * an owner, the Backup and Restore pair and creation by class name. Schedules are made anew for
 * each test, and the one value they share is the constant time T.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

// The half day is an exact binary fraction, so comparing a returned date with T needs no tolerance
// and still covers the time of day as well as the day.
const rt::Date T{38012.5};  // 26 January 2004, 12:00

// Which test answers, and with what values.
struct Answers {
    bool frequently = false, hourly = false, daily = false, weekly = false, monthly = false,
         monthlyInterval = false, annually = false, once = false, never = false;
};

// The out parameters are scratch here: n1, n2, n3 and d go from one test to the next and are then
// dropped, since the return values are what counts. The values behind a matching kind are read
// separately, by checkValues.
Answers Ask(const clsSchedule& s) {
    Answers a;
    int32_t n1 = 0, n2 = 0, n3 = 0;
    rt::Date d{};
    a.frequently = s.IsFrequently(n1);
    a.hourly = s.IsHourly(n1, d);
    a.daily = s.IsDaily(n1, d, n2);
    a.weekly = s.IsWeekly(n1, d, n2);
    a.monthly = s.IsMonthly(n1, d);
    a.monthlyInterval = s.IsMonthlyInterval(n1, n3);
    a.annually = s.IsAnnually(d);
    a.once = s.IsOnce(d);
    a.never = s.IsNever();
    return a;
}

// Each bool adds 0 or 1, so the sum is the number of kinds that answer: 0 for a new schedule, 1
// once a kind is set. A flag added to Answers has to be added here too, or an answer of that kind
// would go uncounted.
int CountTrue(const Answers& a) {
    return a.frequently + a.hourly + a.daily + a.weekly + a.monthly + a.monthlyInterval + a.annually +
           a.once + a.never;
}

// One kind of schedule: set chooses it, matches picks its flag out of the answers, and checkValues
// reads the values back and compares them with what set passed in.
struct KindCase {
    const char* name;
    std::function<void(clsSchedule&)> set;
    std::function<bool(const Answers&)> matches;
    std::function<void(const clsSchedule&)> checkValues;
};

}  // namespace

TEST(Schedule, NewScheduleAnswersNoTest) {
    clsSchedule s;
    EXPECT_EQ(s.ClassName(), "clsSchedule");
    EXPECT_EQ(CountTrue(Ask(s)), 0);
    EXPECT_FALSE(s.Sliding());
    // Save refuses a schedule in this state, see FreeScheduleCannotBeSaved.
    EXPECT_EQ(s.OwnerDatabase(), nullptr);
}

TEST(Schedule, EachSetterMakesExactlyItsTestAnswer) {
    // monthlyInterval has no row of its own; the count of 1 in the loop is what shows that it
    // stays false for the kinds listed.
    const KindCase cases[] = {
        {"Frequently", [](clsSchedule& s) { s.SetFrequently(5); },
         [](const Answers& a) { return a.frequently; },
         [](const clsSchedule& s) {
             // Here and in the cases below the out parameters start at values other than the
             // expected ones, so a test that answered true without filling them would fail.
             int32_t m = 0;
             s.IsFrequently(m);
             EXPECT_EQ(m, 5);
         }},
        {"Hourly", [](clsSchedule& s) { s.SetHourly(2, T); }, [](const Answers& a) { return a.hourly; },
         [](const clsSchedule& s) {
             int32_t h = 0;
             rt::Date d{};
             s.IsHourly(h, d);
             EXPECT_EQ(h, 2);
             EXPECT_EQ(d, T);
         }},
        {"Daily", [](clsSchedule& s) { s.SetDaily(2, T); }, [](const Answers& a) { return a.daily; },
         [](const clsSchedule& s) {
             int32_t type = 0, days = 0;
             rt::Date d{};
             s.IsDaily(type, d, days);
             EXPECT_EQ(type, 2);
             EXPECT_EQ(d, T);
             // SetDaily was given no number of days; the 1 is what the schedule supplies for this
             // type. The weekly case gets its interval of 7 in the same way.
             EXPECT_EQ(days, 1);
         }},
        {"Weekly", [](clsSchedule& s) { s.SetWeekly(1, T); }, [](const Answers& a) { return a.weekly; },
         [](const clsSchedule& s) {
             int32_t wd = 0, interval = 0;
             rt::Date d{};
             s.IsWeekly(wd, d, interval);
             EXPECT_EQ(wd, 1);
             EXPECT_EQ(d, T);
             EXPECT_EQ(interval, 7);
         }},
        {"Monthly", [](clsSchedule& s) { s.SetMonthly(12, T); }, [](const Answers& a) { return a.monthly; },
         [](const clsSchedule& s) {
             int32_t day = 0;
             rt::Date d{};
             s.IsMonthly(day, d);
             EXPECT_EQ(day, 12);
             EXPECT_EQ(d, T);
         }},
        {"Annually", [](clsSchedule& s) { s.SetAnnually(T); }, [](const Answers& a) { return a.annually; },
         [](const clsSchedule& s) {
             rt::Date d{};
             s.IsAnnually(d);
             EXPECT_EQ(d, T);
         }},
        {"Once", [](clsSchedule& s) { s.SetOnce(T); }, [](const Answers& a) { return a.once; },
         [](const clsSchedule& s) {
             rt::Date d{};
             s.IsOnce(d);
             EXPECT_EQ(d, T);
         }},
        {"Never", [](clsSchedule& s) { s.SetNever(); }, [](const Answers& a) { return a.never; },
         [](const clsSchedule&) {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsSchedule s;
        c.set(s);
        auto a = Ask(s);
        EXPECT_TRUE(c.matches(a));
        // The match alone would also hold if two kinds answered at once; the count rules that out.
        EXPECT_EQ(CountTrue(a), 1);
        c.checkValues(s);
        // Every other setter replaces the kind.
        for (auto& other : cases) {
            other.set(s);
            auto b = Ask(s);
            EXPECT_TRUE(other.matches(b)) << other.name;
            EXPECT_EQ(CountTrue(b), 1) << other.name;
        }
    }
}

TEST(Schedule, SettersRefuseValuesOutsideTheirRange) {
    const std::pair<const char*, std::function<void(clsSchedule&)>> cases[] = {
        {"Frequently 0", [](clsSchedule& s) { s.SetFrequently(0); }},
        {"Hourly 0", [](clsSchedule& s) { s.SetHourly(0, T); }},
        {"Daily type 4", [](clsSchedule& s) { s.SetDaily(4, T); }},
        {"Weekly day 7", [](clsSchedule& s) { s.SetWeekly(7, T); }},
        {"Monthly day 29", [](clsSchedule& s) { s.SetMonthly(29, T); }},
        {"Monthly day 0", [](clsSchedule& s) { s.SetMonthly(0, T); }},
    };
    for (auto& [name, set] : cases) {
        SCOPED_TRACE(name);
        clsSchedule s;
        // A kind is set first so that a refused call has something to spoil: a setter that stored
        // its own kind before checking the value would make IsNever false.
        s.SetNever();
        EXPECT_EQ(EngineCodeOf([&] { set(s); }), code::InvalidArgument);
        EXPECT_TRUE(s.IsNever());  // the refused call changed nothing
    }
}

TEST(Schedule, CopyFromAndIsEqualCoverKindValuesSlidingAndExport) {
    clsSchedule base;
    base.SetWeekly(3, T);
    base.Sliding(true);
    base.ExportPath("export/daily");
    base.ExportAge(30);

    clsSchedule copy;
    copy.CopyFrom(base);
    // Asked from both sides, because a comparison that looked at one side's values alone could be
    // true one way and false the other.
    EXPECT_TRUE(copy.IsEqual(base));
    EXPECT_TRUE(base.IsEqual(copy));

    const std::pair<const char*, std::function<void(clsSchedule&)>> changes[] = {
        {"kind", [](clsSchedule& s) { s.SetMonthly(3, T); }},
        {"value", [](clsSchedule& s) { s.SetWeekly(4, T); }},
        {"time", [](clsSchedule& s) { s.SetWeekly(3, rt::Date{T.serial + 1.0 / 24}); }},
        {"sliding", [](clsSchedule& s) { s.Sliding(false); }},
        {"export path", [](clsSchedule& s) { s.ExportPath("other"); }},
        {"export age", [](clsSchedule& s) { s.ExportAge(31); }},
    };
    for (auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Each row starts from a new copy and differs from base in one respect, so IsEqual has to
        // notice that one by itself. The kind row keeps the 3 and T of base for the same reason.
        clsSchedule s;
        s.CopyFrom(base);
        change(s);
        EXPECT_FALSE(s.IsEqual(base));
    }
}

TEST(Schedule, ExportPathRefusesPathsLeavingTheExportFolder) {
    // The third path goes into a, back out and then one folder higher, so a check of the first
    // characters alone would let it through.
    for (const char* bad : {"../etc", "/etc/passwd", "a/../../b", "c:\\x", "a\nb"}) {
        SCOPED_TRACE(bad);
        clsSchedule s;
        EXPECT_EQ(EngineCodeOf([&] { s.ExportPath(bad); }), code::InvalidArgument);
        EXPECT_EQ(s.ExportPath(), "");
    }
    clsSchedule s;
    // A backslash between two names is accepted, and the path comes back as written, not turned
    // into a slash.
    s.ExportPath("weekly\\archive");
    EXPECT_EQ(s.ExportPath(), "weekly\\archive");
}

TEST(Schedule, FreeScheduleCannotBeSaved) {
    clsSchedule s;
    s.SetNever();
    EXPECT_EQ(EngineCodeOf([&] { s.Save(); }), code::ScheduleWithoutOwner);
}

TEST(Schedule, BackupAndRestoreRoundTrip) {
    clsSchedule s;
    s.SetHourly(3, T);
    s.Sliding(true);
    s.ExportAge(12);
    // The bag is the only link between s and t, so they can be equal only if Restore reads back
    // what Backup wrote.
    std::map<std::string, rt::Variant> bag;
    s.Backup(bag);
    clsSchedule t;
    t.Restore(bag);
    EXPECT_TRUE(t.IsEqual(s));
}

TEST(Schedule, CreatableByClassNameWithoutRootObject) {
    auto o = CreateObject("clsSchedule");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->ClassName(), "clsSchedule");
    try {
        CreateObject("clsNoSuchThing");
        // Without this line the test would pass when no error is raised at all. FAIL also returns
        // from the test at once.
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), rt::errc::CantCreateObject);
    }
}
