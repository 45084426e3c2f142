/*
 * Lays out a recurrence editor on a window's own controls and moves values between those controls
 * and an engine schedule. Design must run first, since it adds the missing elements; FillLists
 * then supplies the list entries, and ChooseKind keeps a single kind frame visible. Copying in
 * both directions passes through ScheduleFields, while the sliding mark and its number of days are
 * handled here, for daily load schedules. The choice and hours routines share the enabled state of
 * the Next button and lastHours_, the text put back when typing in the hours box is rejected.
 */
#include "core/SchedulePage.h"

#include <initializer_list>

#include "core/PublicsVrdgui.h"
#include "core/ScheduleFields.h"
#include "engine/Databases.h"
#include "rt/Convert.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"

namespace core {

namespace {

// Reuses an element the window already has and adds only a missing one, so a window may bring some
// of its controls itself.
template <class T>
T& DesignElement(ui::ControlArray<T>& array, int32_t index) {
    return array.Exists(index) ? array[index] : array.Add(index);
}

// The container is set before the move because left and top are counted from the container's
// corner.
void PlaceIn(ui::Control& c, ui::Control& container, int32_t left, int32_t top, int32_t width,
             int32_t height) {
    c.Container = ui::Ref<ui::Control>(container);
    c.Move(left, top, width, height);
}

void DesignPicker(ui::DTPicker& p, ui::Frame& container, const char* format, int32_t left, int32_t top,
                  int32_t width = 975) {
    p.Format = ui::dtpCustom;
    p.CustomFormat = format;
    PlaceIn(p, container, left, top, width, 315);
}

// The date of one picker with the hour and minute of another, seconds 0.
rt::Date PickedDateAndTime(ui::DTPicker& date, ui::DTPicker& time) {
    return rt::MakeDate(date.Year(), date.Month(), date.Day(), time.Hour(), time.Minute(), 0);
}

// A drop-down list shows the text when it holds it; otherwise it stays as it was.
void ShowIfListed(ui::ComboBox& combo, const std::string& text) {
    if (combo.FindExact(text) < 0) return;
    rt::IgnoringFailure([&] { combo.Text = text; });
}

}  // namespace

// With firstOption 4, index 7 gives 7 - 4 + 1 = 4, Weekly, and index 3 gives 0, KindNone. On a
// page without Never the upper bound is Once, so the index after Once also gives KindNone.
int32_t SchedulePage::KindOf(int32_t optionIndex) const {
    const int32_t kind = optionIndex - c_.firstOption + 1;
    return kind >= KindFrequently && kind <= LastKind() ? kind : KindNone;
}

// Null means the page has no sliding list; callers compare against it or test it before use.
ui::ComboBox* SchedulePage::Sliding() {
    if (!f_.loadPart || !c_.combos) return nullptr;
    return &(*c_.combos)[c_.slidingCombo];
}

// ---- design ------------------------------------------------------------------------------

void SchedulePage::Design(ui::Frame& page, int32_t left, int32_t top) {
    constexpr int32_t patternWidth = 1575, height = 3000, gap = 120, kindWidth = 4500;
    // Labels 7 and 8 belong to the sliding part, so a page without the load part leaves a gap
    // there: with firstLabel 100, elements 107 and 108 are not added.
    for (int32_t n = 0; n < kLabelCount; ++n)
        if (f_.loadPart || (n != 7 && n != 8)) DesignElement(c_.labels, c_.firstLabel + n);
    auto label = [&](int32_t n, ui::Frame& in, const char* caption, int32_t l, int32_t t, int32_t w) {
        auto& lb = Label(n);
        lb.Caption = caption;
        PlaceIn(lb, in, l, t, w, 255);
    };

    auto& pattern = DesignElement(c_.frames, FramePattern);
    pattern.Caption = "Recurrence pattern";
    PlaceIn(pattern, page, left, top, patternWidth, height);
    // The blank first entry lets the kind number index the array directly, as KindNone is 0.
    const char* captions[] = {"",        "&Frequently", "&Hourly",   "&Daily",
                              "&Weekly", "&Monthly",    "&Annually", f_.never ? "&Once" : "On&ce",
                              "Ne&ver"};
    for (int32_t k = KindFrequently; k <= LastKind(); ++k) {
        auto& o = DesignElement(c_.options, OptionOf(k));
        o.Caption = captions[k];
        // One option per row: kind 1 at 360 and kind 8 at 360 + 330 * 7 = 2670, which ends at
        // 2925, inside the frame's height of 3000.
        PlaceIn(o, pattern, 240, 360 + 330 * (k - 1), 1215, 255);
        auto& f = DesignElement(c_.frames, k);
        f.BorderStyle = 0;
        f.Visible = false;
        // All kind frames take the same place and start hidden; ChooseKind decides which one is
        // seen.
        PlaceIn(f, page, left + patternWidth + gap, top, kindWidth, height);
    }

    auto& frequently = c_.frames[KindFrequently];
    label(0, frequently, "&Every", 240, 480, 615);
    // The minutes and month day lists are single controls rather than array elements, so they are
    // placed here but not added.
    PlaceIn(*c_.minutes, frequently, 960, 420, 855, 315);
    c_.minutes->Style = 2;
    label(1, frequently, "minutes", 1935, 480, 975);

    auto& hourly = c_.frames[KindHourly];
    label(2, hourly, "Every day a&t", 240, 480, 1095);
    DesignPicker(DesignElement(c_.pickers, PickHourlyStart), hourly, "HH:mm", 1440, 420);
    label(3, hourly, "and then", 2535, 480, 855);
    label(4, hourly, "&every", 240, 960, 1095);
    auto& hours = DesignElement(c_.texts, c_.hoursText);
    PlaceIn(hours, hourly, 1440, 915, 495, 315);
    hours.Text = "1";
    label(5, hourly, "hours", 2055, 960, 735);

    auto& daily = c_.frames[KindDaily];
    auto& choice = DesignElement(c_.frames, FrameDailyChoice);
    choice.BorderStyle = 0;
    PlaceIn(choice, daily, 120, 300, 2535, 735);
    auto& everyDay = DesignElement(c_.daily, DailyEveryDay);
    everyDay.Caption = "&Every day";
    PlaceIn(everyDay, choice, 120, 60, 2295, 255);
    auto& workingDays = DesignElement(c_.daily, DailyWorkingDays);
    workingDays.Caption = f_.never ? "Every w&orking day" : "E&very working day";
    PlaceIn(workingDays, choice, 120, 420, 2295, 255);
    workingDays.Value = true;
    label(6, daily, "a&t", 2760, 780, 375);
    DesignPicker(DesignElement(c_.pickers, PickDailyTime), daily, "HH:mm", 3195, 720);
    if (f_.loadPart) {
        // The data choice has a frame apart from the day choice because the two are independent:
        // working days and new data are both preset, and a daily load schedule is read from both.
        auto& sliding = DesignElement(c_.frames, FrameSliding);
        sliding.BorderStyle = 0;
        sliding.Visible = false;
        PlaceIn(sliding, daily, 120, 1140, 4260, 1740);
        auto& newData = DesignElement(c_.daily, DailyNewData);
        newData.Caption = "&New data";
        PlaceIn(newData, sliding, 120, 60, 3975, 255);
        newData.Value = true;
        auto& hint = Label(7);
        hint.WordWrap = true;
        hint.Caption =
            "Select this option when you only want to load new data that has been collected since the last "
            "load.";
        PlaceIn(hint, sliding, 420, 360, 3735, 615);
        auto& last = DesignElement(c_.daily, DailyLast);
        last.Caption = "&Last";
        PlaceIn(last, sliding, 120, 1140, 735, 255);
        auto& days = DesignElement(*c_.combos, c_.slidingCombo);
        PlaceIn(days, sliding, 900, 1080, 735, 315);
        days.Style = 2;
        label(8, sliding, "days of data", 1755, 1140, 1215);
    }

    auto& weekly = c_.frames[KindWeekly];
    label(9, weekly, "Every", 240, 420, 615);
    const char* days[] = {"&Sunday",   "M&onday", "T&uesday", "W&ednesday",
                          "T&hursday", "Fr&iday", "S&aturday"};
    for (int32_t d = 0; d <= 6; ++d) {
        auto& w = DesignElement(c_.weekDays, d);
        w.Caption = days[d];
        // Sunday to Wednesday fill the left column and the rest the right one. Thursday, d = 4,
        // starts again at row 780 because 4 % 4 is 0.
        PlaceIn(w, weekly, d < 4 ? 240 : 2280, 780 + 360 * (d % 4), 1815, 255);
    }
    c_.weekDays[0].Value = true;
    label(10, weekly, "a&t", 240, 2340, 375);
    DesignPicker(DesignElement(c_.pickers, PickWeeklyTime), weekly, "HH:mm", 720, 2280);

    auto& monthly = c_.frames[KindMonthly];
    label(11, monthly, "&Every", 240, 480, 615);
    PlaceIn(*c_.monthDays, monthly, 960, 420, 855, 315);
    c_.monthDays->Style = 2;
    label(12, monthly, "day", 1935, 480, 495);
    label(13, monthly, "a&t", 2535, 480, 375);
    DesignPicker(DesignElement(c_.pickers, PickMonthlyTime), monthly, "HH:mm", 2955, 420);

    auto& annually = c_.frames[KindAnnually];
    label(14, annually, "&Every", 240, 480, 615);
    DesignPicker(DesignElement(c_.pickers, PickAnnualDate), annually, "ddd, MMM dd", 960, 420, 1575);
    label(15, annually, "a&t", 2655, 480, 375);
    DesignPicker(DesignElement(c_.pickers, PickAnnualTime), annually, "HH:mm", 3075, 420);

    auto& once = c_.frames[KindOnce];
    label(16, once, "Dat&e:", 240, 480, 615);
    DesignPicker(DesignElement(c_.pickers, PickOnceDate), once, "ddd, MMM dd yyyy", 960, 420, 1815);
    label(17, once, "a&t", 2895, 480, 375);
    DesignPicker(DesignElement(c_.pickers, PickOnceTime), once, "HH:mm", 3315, 420);
}

void SchedulePage::PlaceKindFramesAt(int32_t first) {
    auto& model = c_.frames[first];
    ui::Control* container = model.Container().get();
    for (int32_t k = KindFrequently; k <= LastKind(); ++k) {
        if (k == first) continue;
        auto& f = c_.frames[k];
        // Without a container on the model frame, the others keep their own and only take over its
        // position and size.
        if (container) f.Container = ui::Ref<ui::Control>(*container);
        f.Move(model.Left(), model.Top(), model.Width(), model.Height());
    }
}

// The labels listed are those with an access key. Windows passes such a key on to the next control
// in tab order, so each label has to stay directly before its field.
std::vector<ui::Control*> SchedulePage::TabOrder() {
    std::vector<ui::Control*> order;
    for (int32_t k = KindFrequently; k <= LastKind(); ++k) order.push_back(&Option(k));
    auto add = [&](std::initializer_list<ui::Control*> cs) { order.insert(order.end(), cs); };
    add({&Label(0), &*c_.minutes, &Label(2), &c_.pickers[PickHourlyStart], &Label(4), &Hours(),
         &c_.daily[DailyEveryDay], &c_.daily[DailyWorkingDays], &Label(6), &c_.pickers[PickDailyTime]});
    if (f_.loadPart) add({&c_.daily[DailyNewData], &c_.daily[DailyLast], Sliding()});
    for (int32_t d = 0; d <= 6; ++d) order.push_back(&c_.weekDays[d]);
    add({&Label(10), &c_.pickers[PickWeeklyTime], &Label(11), &*c_.monthDays, &Label(13),
         &c_.pickers[PickMonthlyTime], &Label(14), &c_.pickers[PickAnnualDate], &Label(15),
         &c_.pickers[PickAnnualTime], &Label(16), &c_.pickers[PickOnceDate], &Label(17),
         &c_.pickers[PickOnceTime]});
    return order;
}

void SchedulePage::ShowLoadPart(bool show) {
    // The sliding frame is added only with the load part, so without this test a missing element
    // would be addressed.
    if (f_.loadPart) c_.frames[FrameSliding].Visible = show;
}

// ---- lists ---------------------------------------------------------------------------------

void SchedulePage::FillNumberCombo(ui::ComboBox& combo, int32_t base, int32_t first, int32_t last) {
    // The lists are told apart by address, not by content; for the sliding list base is ignored.
    const bool minutes = &combo == &*c_.minutes;
    if (!minutes && &combo != Sliding()) return;
    combo.Clear();
    // For base 60 from 5 to 30 the minutes list gets 5, 6, 10, 12, 15, 20 and 30. The test for 0
    // comes before the remainder so that nothing is divided by zero.
    for (int32_t i = first; i <= last; ++i)
        if (!minutes || (i != 0 && base % i == 0)) combo.AddItem(std::to_string(i));
}

void SchedulePage::EnsureComboIsFilled(ui::ComboBox& combo) {
    // A filled list is left as it is, because filling clears it first and would lose the current
    // choice.
    if (&combo == Sliding() && combo.ListCount() == 0) FillNumberCombo(combo, 0, 1, 31);
}

void SchedulePage::FillMonthDays() {
    // Entries are appended without clearing, so the list has to be empty at this point. Day d
    // lands at index d - 1, which is why CopyFieldsToSchedule adds 1 to the list index.
    for (int32_t d = 1; d <= 28; ++d) c_.monthDays->AddItem(PublicsVrdgui::NumToNumth(d));
    c_.monthDays->Text = "1st";
}

void SchedulePage::FillLists() {
    // Each list is filled before its text is set, since the text shown has to be one of the
    // entries.
    FillNumberCombo(*c_.minutes, 60, 5, 30);
    c_.minutes->Text = "30";
    if (auto* sliding = Sliding()) {
        FillNumberCombo(*sliding, 0, 1, 31);
        sliding->Text = "7";
    }
    FillMonthDays();
    c_.pickers[PickAnnualDate].Value = rt::Now();
    c_.pickers[PickOnceDate].Value = rt::Now();
}

// ---- kinds and hours -------------------------------------------------------------------------

void SchedulePage::ChooseKind(int32_t optionIndex) {
    const int32_t chosen = KindOf(optionIndex);
    if (chosen == KindNone) return;
    for (int32_t k = KindFrequently; k <= LastKind(); ++k) {
        if (k == chosen) {
            // Next is enabled first and the hourly check follows, because that check may have to
            // disable it again.
            Next().Enabled = true;
            CheckHourlyOption(optionIndex);
            c_.frames[k].Visible = true;
            // The hours text at this moment becomes the fallback for typing that is rejected
            // later.
            lastHours_ = rt::Trim(Hours().Text());
        } else {
            c_.frames[k].Visible = false;
            // Clearing the other options keeps the choice unambiguous, as SelectedKind answers
            // with the first one set.
            Option(k).Value = false;
        }
    }
}

void SchedulePage::CheckHourlyOption(int32_t optionIndex) {
    if (KindOf(optionIndex) != KindHourly) return;
    // The hour limit is tested only for a filled box. An empty one counts as 0 hours, so the limit
    // would be met and Next enabled again.
    if (EnableNextByText(Hours().Text())) ValidateHourField();
}

bool SchedulePage::EnableNextByText(const std::string& text) {
    const bool filled = !rt::Trim(text).empty();
    Next().Enabled = filled;
    return filled;
}

// Filters the hours box after a change: good text is kept without its blanks, bad text gives way
// to lastHours_, and an emptied box is accepted but disables Next. The start hour's change runs it
// too, as the limit depends on both.
void SchedulePage::ValidateScheduleFields(int32_t index) {
    auto& box = c_.texts[index];
    const std::string t = box.Text();
    const std::string s = rt::Trim(t);
    // "12" passes: Str gives " 12", and 3 - 1 equals its length 2. "12x" also has the value 12 but
    // length 3, so it is rejected, as are "012", "0" and "-5".
    const double v = rt::Val(s);
    // A positive number in its plain form: Str$ writes it with one blank more.
    const bool accepted = v != 0 && rt::Len(s) == rt::Len(rt::Str(rt::Variant(v))) - 1;
    if (accepted) {
        // The box is written only when trimming changed something, since setting the text inside a
        // change handler can raise the change again. The caret then goes behind the last
        // character.
        if (rt::LCase(s) != rt::LCase(t)) {
            box.Text = s;
            box.SelStart = rt::Len(s);
        }
    } else if (!t.empty()) {
        box.Text = lastHours_;
        box.SelStart = rt::Len(box.Text());
    }
    // The box is read again because either branch above may have rewritten it. After an emptied
    // box the fallback is empty too.
    lastHours_ = rt::Trim(box.Text());
    if (lastHours_.empty()) {
        Next().Enabled = false;
    } else {
        ValidateHourField();
    }
}

void SchedulePage::ValidateHourField() {
    // Halves round to the even number: from 20:00, "2.5" counts as 2 and passes with 22, while
    // "3.5" counts as 4 and fails with 24. The start minutes play no part.
    const double hours = rt::RoundHalfEven(rt::Val(Hours().Text()));
    Next().Enabled = c_.pickers[PickHourlyStart].Hour() + hours < 24;
}

int32_t SchedulePage::SelectedKind() {
    for (int32_t k = KindFrequently; k <= LastKind(); ++k)
        if (Option(k).Value()) return k;
    return KindNone;
}

void SchedulePage::Select(int32_t kind) {
    Option(kind).Value = true;
    Option(kind).TrySetFocus();
}

// ---- fields and schedules ------------------------------------------------------------------

void SchedulePage::CopyFieldsToSchedule(vrdeng50::clsSchedule& s, int32_t purpose, std::string* keptDays) {
    // Focus leaves the field being edited before anything is read, so whatever its leaving sets
    // off has happened by then.
    Next().TrySetFocus();
    // The mark is dropped for every kind and set again only at the end, so a schedule changed from
    // sliding daily to weekly does not keep it.
    if (s.Sliding()) s.Sliding(false);
    auto& p = c_.pickers;
    ScheduleFields f{static_cast<Kind>(SelectedKind())};
    switch (f.kind) {
        case KindFrequently:
            f.every = rt::CLng(rt::Variant(rt::RoundHalfEven(rt::Val(c_.minutes->Text()))));
            break;
        case KindHourly:
            // The text is converted as it stands, so this relies on ValidateScheduleFields having
            // let only a number through.
            f.every = rt::CLng(rt::Variant(Hours().Text()));
            f.when = p[PickHourlyStart].Value();
            break;
        case KindDaily:
            // When neither day option is set, dailyDefault decides: with it working days are
            // saved, without it dailyType stays 0 and Into leaves the schedule's kind as it was.
            if (c_.daily[DailyEveryDay].Value())
                f.dailyType = ScheduleFields::DailyEveryDay;
            else if (c_.daily[DailyWorkingDays].Value() || f_.dailyDefault)
                f.dailyType = ScheduleFields::DailyWorkingDays;
            f.when = p[PickDailyTime].Value();
            break;
        case KindWeekly:
            // Counting down lets the lowest set day win; with none set, weekDay stays 0, Sunday.
            for (int32_t d = 6; d >= 0; --d)
                if (c_.weekDays[d].Value()) f.weekDay = d;
            f.when = p[PickWeeklyTime].Value();
            break;
        case KindMonthly:
            f.monthDay = c_.monthDays->ListIndex() + 1;
            f.when = p[PickMonthlyTime].Value();
            break;
        case KindAnnually:
            f.when = PickedDateAndTime(p[PickAnnualDate], p[PickAnnualTime]);
            break;
        case KindOnce:
            f.when = PickedDateAndTime(p[PickOnceDate], p[PickOnceTime]);
            break;
        default:
            break;
    }
    f.Into(s);
    // Past this point there is only a daily load schedule; all others leave with the mark off.
    if (f.kind != KindDaily || !f_.loadPart || purpose != Load) return;
    if (c_.daily[DailyNewData].Value()) {
        s.Sliding(false);
    } else if (c_.daily[DailyLast].Value()) {
        s.Sliding(true);
        // A schedule with neither keptDays nor an owner database gets the mark alone, and the
        // number of days is not stored.
        if (keptDays) {
            *keptDays = Sliding()->Text();
        } else if (auto db = s.OwnerDatabase()) {
            db->SlidingDays(Sliding()->Text());
        }
    }
}

bool SchedulePage::CopyScheduleToFields(vrdeng50::clsSchedule& s, int32_t purpose,
                                        const std::string* keptDays) {
    auto& p = c_.pickers;
    const ScheduleFields f = ScheduleFields::From(s);
    switch (f.kind) {
        case KindFrequently:
            Select(KindFrequently);
            // A stored interval that the list does not offer, such as 7 minutes, leaves the list
            // showing what it showed before.
            ShowIfListed(*c_.minutes, std::to_string(f.every));
            break;
        case KindHourly:
            Select(KindHourly);
            Hours().Text = std::to_string(f.every);
            p[PickHourlyStart].Value = f.when;
            break;
        case KindDaily:
            Select(KindDaily);
            // A daily type other than these two leaves both options untouched.
            if (f.dailyType == ScheduleFields::DailyEveryDay) c_.daily[DailyEveryDay].Value = true;
            if (f.dailyType == ScheduleFields::DailyWorkingDays) c_.daily[DailyWorkingDays].Value = true;
            p[PickDailyTime].Value = f.when;
            if (f_.loadPart && purpose == Load) {
                if (f.sliding) {
                    c_.daily[DailyLast].Value = true;
                    if (keptDays && !keptDays->empty()) {
                        // The list has to hold its entries first, because in an empty one the text
                        // would not be found and nothing would be shown.
                        EnsureComboIsFilled(*Sliding());
                        ShowIfListed(*Sliding(), *keptDays);
                    } else if (auto db = s.OwnerDatabase()) {
                        EnsureComboIsFilled(*Sliding());
                        ShowIfListed(*Sliding(), db->SlidingDays());
                    }
                } else {
                    c_.daily[DailyNewData].Value = true;
                }
            }
            break;
        case KindWeekly:
            Select(KindWeekly);
            p[PickWeeklyTime].Value = f.when;
            // A stored weekday outside 0 to 6 is shown as Sunday, which also keeps the index
            // inside the array.
            c_.weekDays[f.WeekDayShown()].Value = true;
            break;
        case KindMonthly:
            Select(KindMonthly);
            // The text must be built by the same function that filled the list, or it would match
            // no entry.
            c_.monthDays->Text = PublicsVrdgui::NumToNumth(f.monthDay);
            p[PickMonthlyTime].Value = f.when;
            break;
        case KindAnnually:
            Select(KindAnnually);
            p[PickAnnualDate].Value = f.when;
            // The picker's format shows a weekday but no year, so the current year makes that
            // weekday the one of this year's date.
            p[PickAnnualDate].Year = rt::Year(rt::Now());
            p[PickAnnualTime].Value = f.when;
            break;
        case KindOnce:
            Select(KindOnce);
            p[PickOnceDate].Value = f.when;
            p[PickOnceTime].Value = f.when;
            break;
        case KindNever:
            // Without the Never kind the page has no such option to set, so the schedule counts as
            // not shown.
            if (!f_.never) return false;
            Option(KindNever).Value = true;
            break;
        default:
            return false;
    }
    return true;
}

void SchedulePage::ShowCollectSchedule(std::shared_ptr<vrdeng50::clsSchedule>& collect) {
    if (!collect) {
        // ChooseKind shows the frame and Select marks the option. Both precede the copy, which
        // reads the kind from the options and would write none if no option were set.
        ChooseKind(OptionOf(KindHourly));
        Select(KindHourly);
        collect = std::make_shared<vrdeng50::clsSchedule>();
        CopyFieldsToSchedule(*collect, Collect);
    } else {
        CopyScheduleToFields(*collect, Collect);
    }
}

void SchedulePage::ShowLoadSchedule(vrdeng50::clsSchedule& load, const vrdeng50::clsSchedule* proposal,
                                    bool forward, const std::string* keptDays) {
    // All three conditions matter: when the page is reached backward, a Never schedule stays Never
    // instead of being replaced by the proposal.
    if (load.IsNever() && forward && proposal) CopyScheduleKind(*proposal, load);
    CopyScheduleToFields(load, Load, keptDays);
}

void SchedulePage::CopyScheduleKind(const vrdeng50::clsSchedule& source,
                                    std::shared_ptr<vrdeng50::clsSchedule>& target, bool createNew) {
    // An existing target is otherwise changed in place, so others holding the same pointer see the
    // new values.
    if (createNew || !target) target = std::make_shared<vrdeng50::clsSchedule>();
    CopyScheduleKind(source, *target);
}

void SchedulePage::CopyScheduleKind(const vrdeng50::clsSchedule& source, vrdeng50::clsSchedule& t) {
    // The mark is copied apart from the fields because Into does not write it, and it is taken
    // over even from a Never source.
    t.Sliding(source.Sliding());
    const ScheduleFields f = ScheduleFields::From(source);
    if (f.kind != KindNever) f.Into(t);
}

void SchedulePage::NewDefaultLoadSchedule(std::shared_ptr<vrdeng50::clsSchedule>& target) {
    target = std::make_shared<vrdeng50::clsSchedule>();
    // The 2 is the day type ScheduleFields names DailyWorkingDays. The target gets a new object,
    // so holders of the former schedule keep theirs unchanged.
    target->SetDaily(2, rt::TimeSerial(0, 0, 0));
}

}  // namespace core
