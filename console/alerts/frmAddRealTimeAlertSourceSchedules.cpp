// The schedule pages of the Add Real-time Event Source wizard: the checks of
// the hours boxes, the list fills, the copies between the control sets and the
// schedules, and the comparison of two schedules.
#include <cmath>
#include <limits>

#include "alerts/frmAddRealTimeAlertSource.h"
#include "alerts/frmAddRealTimeAlertSourceParts.h"
#include "core/PublicsVrdgui.h"
#include "core/ScheduleFields.h"
#include "engine/Databases.h"
#include "engine/Schedule.h"
#include "rt/Convert.h"
#include "rt/DateTime.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {
using rtasource::Kind;

// The wizard's kinds count from Frequently as 0.
core::ScheduleFields::Kind FieldsKind(Kind kind) {
    // Adding 1 works as long as both enumerations list the kinds in the same order; a kind
    // inserted in one alone would hand the wrong recurrence to Into.
    return static_cast<core::ScheduleFields::Kind>(static_cast<int32_t>(kind) + 1);
}

// A plain positive whole number that fits 32 bits: digits only, no leading zero, not 0.
bool IsHoursNumber(const std::string& t) {
    if (t.empty() || t[0] == '0') return false;
    int64_t value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps value small enough that the next step cannot overflow 64
        // bits. "2147483647" passes, "2147483648" is refused at its tenth digit.
        if (value > std::numeric_limits<int32_t>::max()) return false;
    }
    return true;
}

// The date made of year, month and day; 29 February of a common year is the 28th.
rt::Date DayOf(int32_t year, int32_t month, int32_t day, const rt::Date& time) {
    // DayOf(2025, 2, 29, time) gives 28 February 2025; other days go through as they are. The hour
    // and minute come from time, the seconds become 0.
    if (month == 2 && day == 29 && !rt::IsLeapYear(year)) day = 28;
    return rt::MakeDate(year, month, day, rt::Hour(time), rt::Minute(time), 0);
}
}  // namespace

// ---------------------------------------------------------------- page preparation

void frmAddRealTimeAlertSource::PrepareFlushPage() {
    // FillMonthDays adds to its list without clearing it, so a second run would double the
    // entries. The flag also keeps what the user chose when the page is shown again.
    if (m_FlushPageReady) return;
    FillMonthDays(*ComboMonthDaysA);
    DTPickersA[setA_.DatePicker(Kind::Annually)].Value = rt::Now();
    m_FlushPageReady = true;
}

void frmAddRealTimeAlertSource::PrepareCollectPage() {
    if (m_CollectPageReady) return;
    FillMonthDays(*ComboMonthDaysB);
    // Offers the divisors of 60 from 5 to 30: 5, 6, 10, 12, 15, 20 and 30.
    FillMinutelyCombos(*ComboMinutelyB, 60, 5, 30);
    ComboMinutelyB->Text = "30";
    // Runs after the fills and defaults, so that the values of an existing schedule replace them.
    // If the copy returns false, the page opens with the defaults.
    if (m_CollectSchedule) CopyScheduleToFieldsB();
    m_CollectPageReady = true;
}

void frmAddRealTimeAlertSource::PrepareLoadPage() {
    if (m_LoadPageReady) return;
    FillMonthDays(*ComboMonthDaysC);
    FillMinutelyCombos(*ComboMinutelyC, 60, 5, 30);
    ComboMinutelyC->Text = "30";
    // The period of 0 plays no part here: the days list takes each number from 1 to 31.
    FillMinutelyCombos(Combos[ComboDays], 0, 1, 31);
    rt::IgnoringFailure([&] { Combos[ComboDays].Text = "7"; });
    DTPickersC[setC_.DatePicker(Kind::Annually)].Value = rt::Now();
    DTPickersC[setC_.DatePicker(Kind::Once)].Value = rt::Now();
    if (m_LoadSchedule) CopyScheduleToFieldsC();
    m_LoadPageReady = true;
}

// ---------------------------------------------------------------- checks

void frmAddRealTimeAlertSource::KindChosen(ScheduleSet& s, int Index) {
    // Shows the pane of the chosen kind, hides the others and clears their options, so one option
    // at most stays set.
    for (size_t n = 0; n < s.kinds.size(); ++n) {
        const int i = static_cast<int>(n);
        if (i == Index) {
            Commands[CommandNext].Enabled = true;
            // Must follow the enabling of Next above, because the hours check may disable it
            // again. A negative hoursText marks a set without an hours box.
            if (s.hoursText >= 0 && s.kinds[n] == Kind::Hourly) CheckHourlyFields(s.set, s.hoursText);
            s.panes[i].Visible = true;
            // Both hours boxes share m_LastHoursText, so it is loaded from this set's box before
            // ValidateHoursText can need it to restore a text.
            if (s.hoursText >= 0) m_LastHoursText = rt::Trim(Texts[s.hoursText].Text());
        } else {
            s.panes[i].Visible = false;
            s.options[i].Value = false;
        }
    }
}

ui::DTPicker& frmAddRealTimeAlertSource::HoursStart(int Index) {
    return Index == TextCollectHours ? DTPickersB[setB_.TimePicker(Kind::Hourly)]
                                     : DTPickersC[setC_.TimePicker(Kind::Hourly)];
}

// An invalid text gives the last valid one back, a too long number too.
void frmAddRealTimeAlertSource::ValidateHoursText(int Index) {
    auto& box = Texts[Index];
    const std::string raw = box.Text;
    const std::string t = rt::Trim(raw);
    if (!IsHoursNumber(t)) {
        // An emptied box is left empty so that a new number can be typed. Anything else invalid is
        // replaced: with "12" as the last valid text, "12a" turns back into "12" with the caret at
        // the end.
        if (!raw.empty()) {
            box.Text = m_LastHoursText;
            box.SelStart = static_cast<int32_t>(m_LastHoursText.size());
        }
    } else if (t != raw) {
        box.Text = t;
        box.SelStart = static_cast<int32_t>(t.size());
    }
    // Read from the box again, since the branches above may have changed it. " 5 " is remembered
    // as "5".
    m_LastHoursText = rt::Trim(box.Text());
    if (m_LastHoursText.empty())
        Commands[CommandNext].Enabled = false;
    else if (Index == TextCollectHours || Index == TextLoadHours)
        CheckHourlyLimit(Index);
    else
        Commands[CommandNext].Enabled = true;
}

// Lets the user go on if the start hour plus the interval stays within the day. A start at 20:30
// with 3 hours gives 23 and enables Next; 4 hours gives 24 and disables it. The minutes do not
// count.
void frmAddRealTimeAlertSource::CheckHourlyLimit(int Index) {
    double h = 0;
    if (Index == TextCollectHours || Index == TextLoadHours)
        h = std::round(rt::Hour(HoursStart(Index).Value()) + rt::Val(Texts[Index].Text()));
    Commands[CommandNext].Enabled = h < 24;
}

void frmAddRealTimeAlertSource::CheckHourlyFields(int Set, int Index) {
    if (Set != SetCollect && Set != SetLoad) return;
    // CheckHourlyLimit sets Next by itself, so it is skipped for an empty box, where
    // EnableNextForText has just disabled the button.
    if (EnableNextForText(Texts[Index].Text())) CheckHourlyLimit(Index);
}

bool frmAddRealTimeAlertSource::EnableNextForText(const std::string& text) {
    const bool filled = !rt::Trim(text).empty();
    Commands[CommandNext].Enabled = filled;
    return filled;
}

void frmAddRealTimeAlertSource::FillMonthDays(ui::ComboBox& combo) {
    // Stops at 28 because every month has that day. The order matters too: CopyFieldsToSchedule
    // takes the list index plus 1 as the day.
    for (int32_t d = 1; d <= 28; ++d) combo.AddItem(PublicsVrdgui::NumToNumth(d));
    combo.Text = PublicsVrdgui::NumToNumth(1);
}

void frmAddRealTimeAlertSource::FillMinutelyCombos(ui::ComboBox& combo, int32_t period, int32_t first,
                                                   int32_t last) {
    // The combo is recognised by its address, as the minute lists filter by period and the days
    // list does not. Another combo is left untouched.
    if (&combo == &*ComboMinutelyB || &combo == &*ComboMinutelyC) {
        combo.Clear();
        for (int32_t x = first; x <= last; ++x)
            if (x != 0 && period % x == 0) combo.AddItem(std::to_string(x));
    } else if (&combo == &Combos[ComboDays]) {
        combo.Clear();
        for (int32_t x = first; x <= last; ++x) combo.AddItem(std::to_string(x));
    }
}

// ---------------------------------------------------------------- controls into schedules

int frmAddRealTimeAlertSource::ChosenOption(const ScheduleSet& s) const {
    // Gives the position in s.kinds, which is also the index of the option, or -1 if none is set.
    for (size_t i = 0; i < s.kinds.size(); ++i)
        if (s.options[static_cast<int>(i)].Value()) return static_cast<int>(i);
    return -1;
}

void frmAddRealTimeAlertSource::CopyFieldsToScheduleA() { CopyFieldsToSchedule(setA_, *m_FlushSchedule); }
void frmAddRealTimeAlertSource::CopyFieldsToScheduleB() { CopyFieldsToSchedule(setB_, *m_CollectSchedule); }

void frmAddRealTimeAlertSource::CopyFieldsToScheduleC() {
    // Sliding is reset first because CopyFieldsToSchedule turns it on again just for a daily
    // schedule with DailyLast. Without this, a change from sliding daily to weekly would keep the
    // old flag and days.
    if (m_LoadSchedule->Sliding()) m_LoadSchedule->Sliding(false);
    m_LoadSlidingDays.clear();
    CopyFieldsToSchedule(setC_, *m_LoadSchedule);
}

void frmAddRealTimeAlertSource::CopyFieldsToSchedule(ScheduleSet& s, vrdeng50::clsSchedule& schedule) {
    using F = core::ScheduleFields;
    const int option = ChosenOption(s);
    // With no kind chosen the schedule keeps its recurrence.
    if (option < 0) return;
    const Kind kind = s.kinds[static_cast<size_t>(option)];
    F f{FieldsKind(kind)};
    // Every kind but Frequently has a time picker.
    if (kind != Kind::Frequently) f.when = s.pickers[s.TimePicker(kind)].Value();
    switch (kind) {
        case Kind::Daily:
            // Outside the load set, whatever is not every day counts as working days. In the load
            // set, if neither is chosen, dailyType keeps its initial value.
            if (s.set != SetLoad)
                f.dailyType = s.daily[DailyEveryDay].Value() ? F::DailyEveryDay : F::DailyWorkingDays;
            else if (s.daily[DailyEveryDay].Value())
                f.dailyType = F::DailyEveryDay;
            else if (s.daily[DailyWorkingDay].Value())
                f.dailyType = F::DailyWorkingDays;
            break;
        case Kind::Weekly:
            // Counting down lets the lowest index win if several are set: with 1 and 4 set,
            // weekDay ends as 1.
            for (int d = 6; d >= 0; --d)
                if (s.weekdays[d].Value()) f.weekDay = d;
            break;
        case Kind::Monthly:
            // The list starts with the 1st at index 0, so index 14 means day 15.
            f.monthDay = s.monthDays->ListIndex() + 1;
            break;
        case Kind::Frequently:
            f.every = static_cast<int32_t>(std::round(rt::Val(s.minutes->get().Text())));
            break;
        case Kind::Hourly:
            f.every = static_cast<int32_t>(rt::Val(Texts[s.hoursText].Text()));
            break;
        case Kind::Annually:
        case Kind::Once: {
            auto& date = s.pickers[s.DatePicker(kind)];
            // The flush schedule's day comes round every year: from this year on.
            const int32_t year =
                kind == Kind::Annually && s.set == SetFlush ? rt::Year(rt::Today()) : date.Year();
            // Joins the day from one picker with the time that f.when already holds from the
            // other. With 29 February in the picker and 2025 as the year, the result is 28
            // February at that time.
            f.when = DayOf(year, date.Month(), date.Day(), f.when);
            break;
        }
    }
    // Sliding is set after this call, so the choice made below stands whatever Into writes.
    f.Into(schedule);
    if (kind != Kind::Daily || s.set != SetLoad) return;
    // The days go to the database with the load schedule at Finish.
    if (s.daily[DailyNewData].Value()) {
        schedule.Sliding(false);
        m_LoadSlidingDays.clear();
    } else if (s.daily[DailyLast].Value()) {
        // The schedule takes just the flag; the number of days waits as text in m_LoadSlidingDays.
        schedule.Sliding(true);
        m_LoadSlidingDays = Combos[ComboDays].Text();
    }
}

// ---------------------------------------------------------------- schedules into controls

bool frmAddRealTimeAlertSource::CopyScheduleToFieldsB() {
    return CopyScheduleToFields(setB_, *m_CollectSchedule);
}
bool frmAddRealTimeAlertSource::CopyScheduleToFieldsC() {
    return CopyScheduleToFields(setC_, *m_LoadSchedule);
}

// The reverse of CopyFieldsToSchedule: picks the option for the recurrence and fills its controls.
// False means that this set cannot show the schedule, and then no control has been changed.
bool frmAddRealTimeAlertSource::CopyScheduleToFields(ScheduleSet& s, vrdeng50::clsSchedule& schedule) {
    using F = core::ScheduleFields;
    auto choose = [&](Kind kind) { s.options[s.OptionOf(kind)].Value = true; };
    auto time = [&](Kind kind) -> ui::DTPicker& { return s.pickers[s.TimePicker(kind)]; };
    const F f = F::From(schedule);
    switch (f.kind) {
        case F::KindFrequently:
            choose(Kind::Frequently);
            // If the combo refuses the interval, the kind stays chosen and the result is still
            // true.
            rt::IgnoringFailure([&] { s.minutes->get().Text = std::to_string(f.every); });
            break;
        case F::KindHourly:
            choose(Kind::Hourly);
            Texts[s.hoursText].Text = std::to_string(f.every);
            time(Kind::Hourly).Value = f.when;
            break;
        case F::KindDaily:
            choose(Kind::Daily);
            if (f.dailyType == F::DailyEveryDay) s.daily[DailyEveryDay].Value = true;
            if (f.dailyType == F::DailyWorkingDays) s.daily[DailyWorkingDay].Value = true;
            time(Kind::Daily).Value = f.when;
            if (s.set == SetLoad) {
                if (f.sliding) {
                    s.daily[DailyLast].Value = true;
                    // The number of days is held by the owning database, not by the schedule.
                    // Without an owner the combo keeps its text, which is the "7" set by
                    // PrepareLoadPage on first showing.
                    if (auto db = schedule.OwnerDatabase())
                        rt::IgnoringFailure([&] { Combos[ComboDays].Text = db->SlidingDays(); });
                } else {
                    s.daily[DailyNewData].Value = true;
                }
            }
            break;
        case F::KindWeekly:
            choose(Kind::Weekly);
            time(Kind::Weekly).Value = f.when;
            s.weekdays[f.WeekDayShown()].Value = true;
            break;
        case F::KindMonthly:
            choose(Kind::Monthly);
            s.monthDays->Text = PublicsVrdgui::NumToNumth(f.monthDay);
            time(Kind::Monthly).Value = f.when;
            break;
        case F::KindAnnually: {
            // A negative index means the set has no such option, and choose would use it as an
            // index. Hence the test comes first.
            if (s.OptionOf(Kind::Annually) < 0) return false;
            choose(Kind::Annually);
            auto& date = s.pickers[s.DatePicker(Kind::Annually)];
            date.Value = f.when;
            date.Year = rt::Year(rt::Today());  // 29 February becomes the 28th in a common year
            time(Kind::Annually).Value = f.when;
            break;
        }
        case F::KindOnce:
            if (s.OptionOf(Kind::Once) < 0) return false;
            choose(Kind::Once);
            s.pickers[s.DatePicker(Kind::Once)].Value = f.when;
            time(Kind::Once).Value = f.when;
            break;
        case F::KindNever:
        case F::KindNone:
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- comparison

int16_t frmAddRealTimeAlertSource::ScheduleRating(const Schedule& s) {
    // Ranks schedules by how often they run, from once (2) up to frequently (8). A missing
    // schedule ranks below one that is set but never runs (0), and an unrecognised one counts as
    // never.
    if (!s) return -1;
    int32_t n = 0, m = 0;
    rt::Date d;
    if (s->IsNever()) return 0;
    if (s->IsOnce(d)) return 2;
    if (s->IsAnnually(d)) return 3;
    if (s->IsMonthly(n, d)) return 4;
    if (s->IsWeekly(n, d, m)) return 5;
    if (s->IsDaily(n, d, m)) return 6;
    if (s->IsHourly(n, d)) return 7;
    if (s->IsFrequently(n)) return 8;
    return 0;
}

bool frmAddRealTimeAlertSource::isTheSameTime(int16_t rating, const Schedule& a, const Schedule& b) {
    // The cases below call through both pointers, so a missing schedule has to end here.
    if (!a || !b) return false;
    int32_t na = 0, nb = 0, xa = 0, xb = 0, ya = 0, yb = 0;
    rt::Date da, db;
    // The rating selects the query, and both schedules must answer it with yes before the values
    // it filled in are compared. Ratings without a case, such as 0 and 8, give false.
    switch (rating) {
        case 2:
            return a->IsOnce(da) && b->IsOnce(db) && da.serial == db.serial;
        case 3:
            return a->IsAnnually(da) && b->IsAnnually(db) && da.serial == db.serial;
        case 4:
            return a->IsMonthly(na, da) && b->IsMonthly(nb, db) && da.serial == db.serial && na == nb;
        case 5:
            return a->IsWeekly(na, da, xa) && b->IsWeekly(nb, db, xb) && da.serial == db.serial && na == nb;
        case 6:
            return a->IsDaily(na, da, ya) && b->IsDaily(nb, db, yb) && da.serial == db.serial;
        case 7:
            return a->IsHourly(na, da) && b->IsHourly(nb, db) && da.serial == db.serial;
        default:
            return false;
    }
}

// Gives 1 if a runs more often by rating, -1 if less often, 0 for the same kind at the same time
// and 2 for equal ratings that isTheSameTime does not match. Daily (6) against weekly (5) gives 1;
// weekly on different days gives 2.
int16_t frmAddRealTimeAlertSource::CompareSchedules(const Schedule& a, const Schedule& b) {
    const int16_t ra = ScheduleRating(a), rb = ScheduleRating(b);
    if (ra > rb) return 1;
    if (ra < rb) return -1;
    return isTheSameTime(ra, a, b) ? 0 : 2;
}
