// The date and time picker: display formats, its parts, and when Change runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rt/DateTime.h"
#include "rt/Format.h"
#include "ui/UI.h"

namespace {

// Tests two date pickers under a clock and a locale that the tests set, so the expected dates and
// texts do not depend on the machine. The Change handler logs the index with the picker's text at
// that moment, which shows that the value is already the new one when the event runs. The clock is
// installed before the form loads, because a picker takes its first value from it. Clock and
// locale are shared beyond a single test, so the fixture puts both back.
std::vector<std::string> gLog;

// The first picker shows just a time and the second just a date, so one value reads as "00:00" in
// one and "Tue, Jun 03 2025" in the other.
class frmPickers : public ui::FormClass<frmPickers> {
  public:
    frmPickers() : FormClass("frmPickers") {
        DTPickers.on.Change = [this](int i) {
            gLog.push_back("Change" + std::to_string(i) + " " + DTPickers[i].Text());
        };
    }
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {0, 1}};

  protected:
    // The custom text counts while Format is dtpCustom; FormatsFollowTheLocale shows that another
    // format ignores it.
    void Design() override {
        DTPickers[0].Format = ui::dtpCustom;
        DTPickers[0].CustomFormat = "HH:mm";
        DTPickers[1].Format = ui::dtpCustom;
        DTPickers[1].CustomFormat = "ddd, MMM dd yyyy";
    }
};

class DTPickerTest : public ::testing::Test {
  protected:
    // The clock has to be set before Load. The log is emptied last, so a test starts with no lines
    // from loading.
    void SetUp() override {
        ui::ResetAll();
        rt::SetClock(clock);
        f = &frmPickers::instance();
        f->Load();
        gLog.clear();
    }
    // The locale is restored here too, because a test that stops on an exception would not reach
    // its own call.
    void TearDown() override {
        ui::ResetAll();
        rt::SetClock(nullptr);
        rt::SetCurrentLocale(rt::Locale::EnUS());
    }
    // Tuesday 3 June 2025, 14:35:20.
    std::shared_ptr<rt::ManualClock> clock =
        std::make_shared<rt::ManualClock>(rt::MakeDate(2025, 6, 3, 14, 35, 20));
    frmPickers* f = nullptr;
};

// The clock stands at 14:35:20, yet the starting value carries no time of day.
TEST_F(DTPickerTest, StartsAtTodayMidnight) {
    EXPECT_EQ(f->DTPickers[0].Value(), rt::MakeDate(2025, 6, 3));
    EXPECT_EQ(f->DTPickers[0].Text(), "00:00");
    EXPECT_EQ(f->DTPickers[1].Text(), "Tue, Jun 03 2025");
}

// Names and the standard formats are the user's locale's, as every date the console shows.
TEST_F(DTPickerTest, FormatsFollowTheLocale) {
    // Starts from the English locale, so settings not replaced below keep their English values.
    rt::Locale german = rt::Locale::EnUS();
    // The lists begin with Sunday, the order in which weekdays are looked up: 5 March 2025, a
    // Wednesday, takes the fourth entry, "Mi".
    german.dayAbbrevs = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    german.dayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    german.monthAbbrevs = {"Jan", "Feb", "M\u00e4r", "Apr", "Mai", "Jun",
                           "Jul", "Aug", "Sep",      "Okt", "Nov", "Dez"};
    german.monthNames = {"Januar", "Februar", "M\u00e4rz", "April",   "Mai",      "Juni",
                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    german.shortDate = "dd.MM.yy";
    german.longDate = "dddd, d. MMMM yyyy";
    german.longTime = "HH:mm:ss";
    rt::SetCurrentLocale(german);
    struct Case {
        int32_t format;
        const char* custom;
        const char* text;
        bool showsDate;
    };
    // All rows format the same moment, 5 March 2025 at 07:05:09. Quoted text is copied as it
    // stands, so 'at' H:mm gives "at 7:05". ShowsDate depends on the format in force: HH:mm shows
    // no date, but dtpShortDate does even with that custom text set.
    const Case cases[] = {
        {ui::dtpCustom, "HH:mm", "07:05", false},
        {ui::dtpCustom, "ddd, MMM dd", "Mi, M\u00e4r 05", true},
        {ui::dtpCustom, "ddd, MMM dd yyyy", "Mi, M\u00e4r 05 2025", true},
        {ui::dtpCustom, "ddd dd-MMM-yyyy", "Mi 05-M\u00e4r-2025", true},
        {ui::dtpCustom, "dddd dd MMMM yyyy", "Mittwoch 05 M\u00e4rz 2025", true},
        {ui::dtpCustom, "'at' H:mm", "at 7:05", false},
        {ui::dtpCustom, "", "05.03.25", true},
        {ui::dtpShortDate, "HH:mm", "05.03.25", true},
        {ui::dtpLongDate, "", "Mittwoch, 5. M\u00e4rz 2025", true},
        {ui::dtpTime, "", "07:05:09", false},
    };
    auto& p = f->DTPickers[0];
    // Set once; changing the format in the loop affects the text and leaves the value alone.
    p.Value = rt::MakeDate(2025, 3, 5, 7, 5, 9);
    for (const auto& c : cases) {
        p.Format = c.format;
        p.CustomFormat = c.custom;
        EXPECT_EQ(p.Text(), c.text) << c.custom;
        EXPECT_EQ(p.ShowsDate(), c.showsDate) << c.custom;
    }
    // English (United States), as tests start: its own forms.
    rt::SetCurrentLocale(rt::Locale::EnUS());
    // The picker was not touched when the locale changed back, so the English text shows that
    // formatting happens when Text is read.
    p.Format = ui::dtpLongDate;
    EXPECT_EQ(p.Text(), "Wednesday, March 5, 2025");
    p.Format = ui::dtpTime;
    EXPECT_EQ(p.Text(), "7:05:09 AM");
}

TEST_F(DTPickerTest, PartsFollowTheValue) {
    auto& p = f->DTPickers[1];
    // A leap day two seconds before midnight: a rounding slip in any part would carry into the
    // next minute, day or month.
    p.Value = rt::MakeDate(2024, 2, 29, 23, 59, 58);
    EXPECT_EQ(p.Year(), 2024);
    EXPECT_EQ(p.Month(), 2);
    EXPECT_EQ(p.Day(), 29);
    EXPECT_EQ(p.Hour(), 23);
    EXPECT_EQ(p.Minute(), 59);
    EXPECT_EQ(p.Second(), 58);
}

// A new year, hour or minute replaces that part and keeps the others, seconds included.
TEST_F(DTPickerTest, YearHourAndMinuteSetKeepTheRest) {
    enum Part { Year, Hour, Minute };
    struct Case {
        const char* name;
        rt::Date start;
        Part part;
        int32_t value;
        rt::Date expected;
    };
    // A day that the new year lacks moves back to the last day of the month: 29 February 2024
    // becomes 28 February 2025, not 1 March, while 2028 keeps the 29th. The time of day, 6:00,
    // stays in both cases.
    const Case cases[] = {
        {"year", rt::MakeDate(2019, 7, 14, 9, 30, 15), Year, 2025, rt::MakeDate(2025, 7, 14, 9, 30, 15)},
        {"29 February into a common year", rt::MakeDate(2024, 2, 29, 6, 0), Year, 2025,
         rt::MakeDate(2025, 2, 28, 6, 0)},
        {"29 February into a leap year", rt::MakeDate(2024, 2, 29, 6, 0), Year, 2028,
         rt::MakeDate(2028, 2, 29, 6, 0)},
        {"a date before 1900 keeps its time", rt::MakeDate(1899, 12, 29, 6, 0), Year, 1850,
         rt::MakeDate(1850, 12, 29, 6, 0)},
        {"hour", rt::MakeDate(2025, 6, 3, 14, 35, 20), Hour, 0, rt::MakeDate(2025, 6, 3, 0, 35, 20)},
        {"hour 23", rt::MakeDate(2025, 6, 3, 1, 5), Hour, 23, rt::MakeDate(2025, 6, 3, 23, 5)},
        {"minute", rt::MakeDate(2025, 6, 3, 14, 35, 20), Minute, 0, rt::MakeDate(2025, 6, 3, 14, 0, 20)},
        {"minute 59", rt::MakeDate(2024, 2, 29, 23, 5), Minute, 59, rt::MakeDate(2024, 2, 29, 23, 59)},
    };
    for (const auto& c : cases) {
        auto& p = f->DTPickers[1];
        p.Value = c.start;
        // The parts are separate properties, so the row's tag selects which one is assigned.
        if (c.part == Year) {
            p.Year = c.value;
        } else if (c.part == Hour) {
            p.Hour = c.value;
        } else {
            p.Minute = c.value;
        }
        EXPECT_EQ(p.Value(), c.expected) << c.name;
    }
}

TEST_F(DTPickerTest, OutOfRangeAndReadOnlyRaise) {
    auto& p = f->DTPickers[0];
    const rt::Date before = p.Value();
    // Turns an error into its number, and no error into 0, so each check below fits on one line.
    // Other exception types pass through and fail the test.
    auto number = [](auto&& fn) {
        try {
            fn();
        } catch (const rt::Error& e) {
            return e.Number();
        }
        return 0;
    };
    // Error 380 answers a value outside the range: hours run from 0 to 23, minutes from 0 to 59.
    // Error 383 answers an assignment to Second or Month, which are read-only here, even though 5
    // would be a valid number for either.
    EXPECT_EQ(number([&] { p.Hour = 24; }), 380);
    EXPECT_EQ(number([&] { p.Hour = -1; }), 380);
    EXPECT_EQ(number([&] { p.Year = 10000; }), 380);
    EXPECT_EQ(number([&] { p.Value = rt::Date{3000000.0}; }), 380);
    EXPECT_EQ(number([&] { p.Format = 4; }), 380);
    EXPECT_EQ(number([&] { p.Minute = 60; }), 380);
    EXPECT_EQ(number([&] { p.Minute = -1; }), 380);
    EXPECT_EQ(number([&] { p.Second = 5; }), 383);
    EXPECT_EQ(number([&] { p.Month = 5; }), 383);
    // A refused assignment leaves the value as it was and raises no Change.
    EXPECT_EQ(p.Value(), before);
    EXPECT_TRUE(gLog.empty());
}

TEST_F(DTPickerTest, ChangeRunsWhenTheValueChanges) {
    struct Case {
        const char* name;
        std::function<void(ui::DTPicker&)> act;
        std::vector<std::string> expected;
    };
    // The picker starts at 3 June 2025, midnight, so Hour = 0, Minute = 0 and that very date
    // change nothing and stay silent. The picker displays a time, which is why a new year is
    // logged as "Change0 00:00".
    const std::vector<Case> cases = {
        {"a new value by code",
         [](ui::DTPicker& p) { p.Value = rt::MakeDate(2025, 6, 3, 8, 15); },
         {"Change0 08:15"}},
        {"the value it holds", [](ui::DTPicker& p) { p.Value = rt::MakeDate(2025, 6, 3); }, {}},
        {"Hour that changes", [](ui::DTPicker& p) { p.Hour = 19; }, {"Change0 19:00"}},
        {"Hour it has", [](ui::DTPicker& p) { p.Hour = 0; }, {}},
        {"Minute that changes", [](ui::DTPicker& p) { p.Minute = 45; }, {"Change0 00:45"}},
        {"Minute it has", [](ui::DTPicker& p) { p.Minute = 0; }, {}},
        {"Year that changes", [](ui::DTPicker& p) { p.Year = 2030; }, {"Change0 00:00"}},
        {"the person's change",
         [](ui::DTPicker& p) { p.UserSetValue(rt::MakeDate(2025, 6, 3, 20, 0)); },
         {"Change0 20:00"}},
        {"the person's change while disabled",
         [](ui::DTPicker& p) {
             // Input by a person is ignored on a disabled picker, so neither value nor log
             // changes.
             p.Enabled = false;
             p.UserSetValue(rt::MakeDate(2025, 6, 3, 20, 0));
         },
         {}},
        {"a format change", [](ui::DTPicker& p) { p.CustomFormat = "H:mm"; }, {}},
    };
    // The form is made anew for each row, because the silent rows depend on the starting value.
    for (const auto& c : cases) {
        ui::ResetAll();
        f = &frmPickers::instance();
        f->Show();  // the person's input reaches shown windows only
        gLog.clear();
        c.act(f->DTPickers[0]);
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
}

// The value set by code, 08:15, must be gone after the unload, with the starting value taken again
// from the clock.
TEST_F(DTPickerTest, DesignValuesRaiseNothingAndEachLoadStartsAfresh) {
    f->DTPickers[0].Value = rt::MakeDate(2025, 6, 3, 8, 15);
    gLog.clear();
    f->Unload();
    // Moved before the next access, because reading Value is what loads the form again. The result
    // is 4 June at midnight although the clock says 1:00.
    clock->Set(rt::MakeDate(2025, 6, 4, 1, 0));
    EXPECT_EQ(f->DTPickers[0].Value(), rt::MakeDate(2025, 6, 4));
    EXPECT_EQ(f->DTPickers[0].CustomFormat(), "HH:mm");
    EXPECT_TRUE(gLog.empty());
    // By name, as views and control-array copies read it.
    EXPECT_EQ(f->DTPickers[0].PropertyValue("Value").ToDate(), rt::MakeDate(2025, 6, 4));
    // Setting by name reaches the same value as the typed property, so Hour reads 3 afterwards.
    f->DTPickers[0].SetPropertyValue("Value", rt::Variant(rt::MakeDate(2025, 1, 1, 3, 0)));
    EXPECT_EQ(f->DTPickers[0].Hour(), 3);
}

}  // namespace
