/*
 * Lets the user pick how often a schedule runs, with one option button per kind and one frame of
 * fields for each kind that has settings. Design builds the controls, Form_Load fills the lists
 * and fits the layout to purpose_, and the first Form_Activate copies the working schedule into
 * the fields. Clicks and edits swap the visible frame and decide whether OK is enabled. OK reads
 * the fields back into the working schedule, commits it and unloads the form. purpose_ has to be
 * set before loading, because the layout, the offered kinds and the load data options depend on
 * it.
 */
#include "schedules/frmRecurrence.h"

#include <initializer_list>

#include "contracts/Schedules.h"
#include "core/PublicsVrdgui.h"
#include "core/ScheduleFields.h"
#include "engine/Databases.h"
#include "engine/Schedule.h"
#include "rt/Convert.h"
#include "rt/Strings.h"

using schedules::Place;
using schedules::PlacePicker;
using vrdeng50::sptCollect;
using vrdeng50::sptExport;
using vrdeng50::sptFlush;
using vrdeng50::sptLoad;

namespace {

// The height is fixed at 255 for one line of text; Labels[7] wraps over several lines and is
// therefore placed directly in Design.
void Label(ui::Label& l, ui::Frame& container, const char* caption, int32_t left, int32_t top,
           int32_t width) {
    l.Caption = caption;
    Place(l, container, left, top, width, 255);
}

void TimePicker(ui::DTPicker& p, ui::Frame& container, int32_t left, int32_t top) {
    PlacePicker(p, container, "HH:mm", left, top);
}

// The hours text passes the filter: a number above zero written as its shortest form.
bool AcceptedHours(const std::string& t) {
    // Empty counts as not accepted, yet FilterHours lets an emptied box stand so that a new number
    // can be typed; OK is disabled meanwhile.
    if (t.empty()) return false;
    const double v = rt::Val(t);
    // Val reads the leading number and drops the rest, so comparing lengths finds leftover
    // characters. For 12x it reads 12, length 2 against 3, and the text is refused; 05 is refused
    // too, length 1 against 2. A pasted fraction such as 1.5 passes.
    return v > 0 && rt::Len(rt::NumberText(v)) == rt::Len(t);
}

}  // namespace

// Every window that owns a schedule opens the editor by its class name.
static const frame::WindowRegistration registration{
    frame::wnd::Recurrence, [] { return std::shared_ptr<ui::Form>(frmRecurrence::instancePtr()); }};

frmRecurrence::frmRecurrence() : ScheduleEditorForm("frmRecurrence") {
    // A control array raises one event for all its members and passes the index, which the
    // handlers compare with the constants in the header.
    Options.on.Click = [this](int i) { Options_Click(i); };
    OptionDaily.on.Click = [this](int i) { OptionDaily_Click(i); };
    OptionData.on.Click = [this](int i) { OptionData_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    DTPickers.on.Change = [this](int i) { DTPickers_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmRecurrence::Design() {
    SetFixedDialog();
    Width = kWidth;
    Height = kHeight;

    auto& kinds = Frames[FramePattern];
    kinds.Caption = "Recurrence pattern";
    kinds.Move(120, 60, 1575, 3600);
    const char* kindCaptions[] = {"&Frequently", "&Hourly",   "&Daily", "&Weekly",
                                  "&Monthly",    "&Annually", "On&ce",  "Ne&ver"};
    // The captions stand in the order of the Kind constants, since k picks both. Rows are 400
    // apart: Frequently lies at 400 and Never, index 7, at 400 + 400 * 7 = 3200, inside the
    // frame's height of 3600.
    for (int k = KindFrequently; k <= KindNever; ++k) {
        Options[k].Caption = kindCaptions[k];
        Place(Options[k], kinds, 240, 400 + 400 * k, 1215, 255);
    }

    // The pattern frames all lie at frame 0's place; each shows while its kind is chosen.
    Frames[KindFrequently].Move(1800, 60, 4650, 3600);
    // Ends at KindOnce because Never has no fields and no pattern frame. Index 7 of Frames is
    // FrameDaily, the nested box of the daily options, so running on to KindNever would hide and
    // move that box instead.
    for (int k = KindFrequently; k <= KindOnce; ++k) {
        Frames[k].Visible = false;
        if (k != KindFrequently) Frames[k].Move(1800, 60, 4650, 3600);
    }

    auto& frequently = Frames[KindFrequently];
    Label(Labels[0], frequently, "&Every", 240, 480, 615);
    Place(*ComboMinutely, frequently, 960, 420, 855, 315);
    ComboMinutely->Style = 2;
    Label(Labels[1], frequently, "minutes", 1935, 480, 975);

    auto& hourly = Frames[KindHourly];
    Label(Labels[2], hourly, "Every day a&t", 240, 480, 1095);
    TimePicker(DTPickers[PickHourlyStart], hourly, 1440, 420);
    Label(Labels[3], hourly, "and then", 2535, 480, 855);
    Label(Labels[4], hourly, "&every", 240, 960, 1095);
    Place(Texts[TextHours], hourly, 1440, 915, 495, 315);
    // Has to be a text that AcceptedHours takes, because Form_Load stores it in lastHours_ as the
    // text a refused entry falls back to.
    Texts[TextHours].Text = "1";
    Label(Labels[5], hourly, "hours", 2055, 960, 735);

    auto& daily = Frames[KindDaily];
    auto& dailyChoice = Frames[FrameDaily];
    // A borderless frame of their own keeps the two daily options apart from New data and Last,
    // which sit in FrameLoadData.
    dailyChoice.BorderStyle = 0;
    Place(dailyChoice, daily, 120, 300, 4410, 735);
    OptionDaily[DailyEveryDay].Caption = "&Every day";
    Place(OptionDaily[DailyEveryDay], dailyChoice, 120, 60, 2415, 255);
    OptionDaily[DailyWorkingDay].Caption = "Every w&orking day";
    Place(OptionDaily[DailyWorkingDay], dailyChoice, 120, 420, 2415, 255);
    OptionDaily[DailyWorkingDay].Value = true;
    Label(Labels[6], daily, "a&t", 2760, 780, 375);
    TimePicker(DTPickers[PickDailyTime], daily, 3195, 720);
    auto& loadData = Frames[FrameLoadData];
    // Stays hidden unless InitFrames finds the load purpose; the other purposes have no choice of
    // data.
    loadData.Visible = false;
    Place(loadData, daily, 120, 1260, 4410, 2160);
    OptionData[DataNew].Caption = "&New data";
    Place(OptionData[DataNew], loadData, 240, 360, 3975, 255);
    OptionData[DataNew].Value = true;
    Labels[7].WordWrap = true;
    Labels[7].Caption =
        "Select this option when you only want to load new data that has been collected since the last load.";
    Place(Labels[7], loadData, 540, 660, 3735, 615);
    OptionData[DataLast].Caption = "&Last";
    Place(OptionData[DataLast], loadData, 240, 1500, 735, 255);
    Place(Combos[ComboSlidingDays], loadData, 1020, 1440, 735, 315);
    Combos[ComboSlidingDays].Style = 2;
    // Starts disabled to match New data being chosen above; OptionData_Click enables it when Last
    // is picked.
    Combos[ComboSlidingDays].Enabled = false;
    Label(Labels[8], loadData, "days of data", 1875, 1500, 1215);

    auto& weekly = Frames[KindWeekly];
    Label(Labels[9], weekly, "Every", 240, 420, 615);
    const char* days[] = {"&Sunday",   "M&onday", "T&uesday", "W&ednesday",
                          "T&hursday", "Fr&iday", "S&aturday"};
    for (int d = 0; d <= 6; ++d) {
        WeekDays[d].Caption = days[d];
        // The first four days fill the left column and the other three the right, with d % 4 as
        // the row. Friday, d = 5, lands at left 2280 and top 780 + 360 * 1 = 1140.
        Place(WeekDays[d], weekly, d < 4 ? 240 : 2280, 780 + 360 * (d % 4), 1815, 255);
    }
    // Gives the weekly pattern a chosen day even when the schedule shown is of another kind.
    WeekDays[0].Value = true;
    Label(Labels[10], weekly, "a&t", 240, 2340, 375);
    TimePicker(DTPickers[PickWeeklyTime], weekly, 720, 2280);

    auto& monthly = Frames[KindMonthly];
    Label(Labels[11], monthly, "&Every", 240, 480, 615);
    Place(*ComboMonthDays, monthly, 960, 420, 855, 315);
    ComboMonthDays->Style = 2;
    Label(Labels[12], monthly, "day", 1935, 480, 495);
    Label(Labels[13], monthly, "a&t", 2535, 480, 375);
    TimePicker(DTPickers[PickMonthlyTime], monthly, 2955, 420);

    auto& annually = Frames[KindAnnually];
    Label(Labels[14], annually, "&Every", 240, 480, 615);
    // The format leaves the year out, so the code supplies the current year both when showing and
    // when saving an annual schedule.
    PlacePicker(DTPickers[PickAnnualDate], annually, "ddd, MMM dd", 960, 420, 1575);
    Label(Labels[15], annually, "a&t", 2655, 480, 375);
    TimePicker(DTPickers[PickAnnualTime], annually, 3075, 420);

    auto& once = Frames[KindOnce];
    Label(Labels[16], once, "Dat&e:", 240, 480, 615);
    PlacePicker(DTPickers[PickOnceDate], once, "ddd, MMM dd yyyy", 960, 420, 1815);
    Label(Labels[17], once, "a&t", 2895, 480, 375);
    TimePicker(DTPickers[PickOnceTime], once, 3315, 420);

    Frames[FrameCommands].Move(120, 3720, 6330, 375);
    schedules::PlaceButtons(Commands, Frames[FrameCommands], "Help", 2895);

    // Tab order: the kinds, then each pattern's fields as they read, then the buttons.
    int tab = 0;
    for (int k = KindFrequently; k <= KindNever; ++k) Options[k].TabIndex = tab++;
    // The labels in this list are those with an access key. Each stands directly before its field,
    // because on Windows a label's key moves the focus to the next control in the tab order; a
    // label put elsewhere would send the user to the wrong field.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Labels[0],
                                                              &*ComboMinutely,
                                                              &Labels[2],
                                                              &DTPickers[PickHourlyStart],
                                                              &Labels[4],
                                                              &Texts[TextHours],
                                                              &OptionDaily[DailyEveryDay],
                                                              &OptionDaily[DailyWorkingDay],
                                                              &Labels[6],
                                                              &DTPickers[PickDailyTime],
                                                              &OptionData[DataNew],
                                                              &OptionData[DataLast],
                                                              &Combos[ComboSlidingDays],
                                                              &WeekDays[0],
                                                              &WeekDays[1],
                                                              &WeekDays[2],
                                                              &WeekDays[3],
                                                              &WeekDays[4],
                                                              &WeekDays[5],
                                                              &WeekDays[6],
                                                              &Labels[10],
                                                              &DTPickers[PickWeeklyTime],
                                                              &Labels[11],
                                                              &*ComboMonthDays,
                                                              &Labels[13],
                                                              &DTPickers[PickMonthlyTime],
                                                              &Labels[14],
                                                              &DTPickers[PickAnnualDate],
                                                              &Labels[15],
                                                              &DTPickers[PickAnnualTime],
                                                              &Labels[16],
                                                              &DTPickers[PickOnceDate],
                                                              &Labels[17],
                                                              &DTPickers[PickOnceTime],
                                                              &Commands[CmdOK],
                                                              &Commands[CmdCancel],
                                                              &Commands[CmdHelp]})
        c->TabIndex = tab++;
}

// ---- loading and lay-out -------------------------------------------------------------

void frmRecurrence::Form_Load() {
    // Each step has a guard of its own, so that a failure in filling one list is reported and the
    // remaining lists and frames are still set up.
    guard_("Form_Load", [&] {
        // Makes the next Form_Activate read the schedule into the fields, and discards any working
        // copy left from an earlier showing.
        firstActivation_ = true;
        DropWorking();
        lastHours_ = rt::Trim(Texts[TextHours].Text());
    });
    guard_("Form_Load", [&] {
        FillNumberCombo(*ComboMinutely, 60, 5, 30);
        // Set after the filling, because the text has to name an entry the list already holds.
        ComboMinutely->Text = "30";
    });
    guard_("Form_Load", [&] {
        FillNumberCombo(Combos[ComboSlidingDays], 0, 1, 31);
        Combos[ComboSlidingDays].Text = "7";
    });
    guard_("Form_Load", [&] {
        schedules::FillMonthDays(*ComboMonthDays);
        ComboMonthDays->Text = "1st";
    });
    guard_("Form_Load", [&] { InitFrames(); });
    guard_("Form_Load", [&] { InitScheduleType(); });
}

void frmRecurrence::FillNumberCombo(ui::ComboBox& list, int32_t n, int32_t from, int32_t to) {
    // Compares addresses, not contents: a combo box other than these two is passed over without an
    // error, so a new number list has to be added to the test.
    if (&list == &*ComboMinutely || &list == &Combos[ComboSlidingDays])
        schedules::FillDivisors(list, n, from, to);
}

// The result depends on the purpose alone and is the same for all pattern frames; for sptNone the
// self-test expects an empty title.
std::string frmRecurrence::SetOptionToBorderTitle(int32_t purpose) const {
    return schedules::PurposeName(purpose);
}

// Works in three separately guarded steps: geometry, titles, then the options by purpose. A
// failure in one does not keep the next from running.
void frmRecurrence::InitFrames() {
    guard_.Quietly("InitFrames", [&] {
        auto& first = Frames[KindFrequently];
        // Frame 0 is the model: its container, place and size are copied to the other pattern
        // frames, so a change to its geometry in Design carries over to them.
        for (int k = KindHourly; k <= KindOnce; ++k) {
            Frames[k].Container = first.Container();
            Frames[k].Move(first.Left(), first.Top(), first.Width(), first.Height());
        }
    });
    guard_.Quietly("InitFrames", [&] {
        for (int k = KindFrequently; k <= KindOnce; ++k) {
            Frames[k].BorderStyle = 1;
            Frames[k].Caption = SetOptionToBorderTitle(purpose_);
        }
    });
    guard_.Quietly("InitFrames", [&] {
        switch (purpose_) {
            case sptLoad:
                Frames[FrameLoadData].Visible = true;
                break;
            case sptFlush:
                for (int k : {KindFrequently, KindHourly}) {
                    Options[k].Visible = false;
                    Frames[k].Visible = false;
                }
                // Closes the gap left by the two hidden options on top. Daily, k = 2, moves to (2
                // - 2) * 400 + 400 = 400 and Once, k = 6, to 2000.
                for (int k = KindDaily; k <= KindOnce; ++k) Options[k].Top = (k - 2) * 400 + 400;
                break;
            case sptExport:
                // Option and frame are hidden together, so that no fields remain on screen for a
                // kind that cannot be picked. The four kinds left are then stacked from 400 in
                // steps of 400.
                for (int k : {KindFrequently, KindHourly, KindDaily, KindOnce}) {
                    Options[k].Visible = false;
                    Frames[k].Visible = false;
                }
                Options[KindWeekly].Top = 400;
                Options[KindMonthly].Top = 800;
                Options[KindAnnually].Top = 1200;
                Options[KindNever].Top = 1600;
                break;
            default:
                break;
        }
    });
}

void frmRecurrence::InitScheduleType() {
    guard_.Quietly("InitScheduleType", [&] {
        // Today is only a starting value; CopyScheduleToFields overwrites it when the schedule is
        // itself of the once or annual kind.
        if (purpose_ == sptCollect || purpose_ == sptLoad || purpose_ == sptFlush)
            DTPickers[PickOnceDate].Value = rt::Now();
        DTPickers[PickAnnualDate].Value = rt::Now();
    });
}

void frmRecurrence::Form_Resize() {
    guard_.Quietly("Form_Resize", [&] {
        if (WindowState() == ui::vbMinimized) return;
        // Moves only when the size differs, so the resize raised by this Move finds the right size
        // and ends here instead of repeating.
        if (Width() != kWidth || Height() != kHeight) Move(Left(), Top(), kWidth, kHeight);
    });
}

// ---- activation: the schedule into the fields ----------------------------------------

void frmRecurrence::Form_Activate() {
    if (firstActivation_) {
        // Stays false both when the schedule has no kind and when the copying fails inside the
        // guard, so either case leads to the working days default below.
        bool shown = false;
        guard_("Form_Activate", [&] {
            // Cleared before the copying, so that coming back to the window does not read the
            // schedule again over what the user has entered.
            firstActivation_ = false;
            cancelled_ = false;
            shown = CopyScheduleToFields();
        });
        if (!shown) {
            guard_("Form_Activate", [&] { ResetToWorkingDays(); });
            // Shows the default just written; the result can be ignored, as the working copy now
            // has a kind.
            guard_("Form_Activate", [&] { CopyScheduleToFields(); });
        }
        guard_("Form_Activate", [&] { schedules::TitleByPurpose(*this, purpose_, "Set "); });
    }
    // Runs at every activation, not just the first, since the hours box may have been filled from
    // the schedule above and lastHours_ has to follow it.
    guard_("Form_Activate", [&] {
        lastHours_ = rt::Trim(Texts[TextHours].Text());
        OptionDaily_Click(1);
    });
}

// Writes midnight on working days into the working copy only, so the caller's schedule keeps its
// state unless OK is pressed.
void frmRecurrence::ResetToWorkingDays() { Working().SetDaily(2, rt::TimeSerial(0, 0, 0)); }

// Tells CopyScheduleToFields whether the purpose offers a kind, in step with the options
// InitFrames hides. Weekly and the kinds after it are shown whatever the purpose.
bool frmRecurrence::Shows(int kind) const {
    switch (kind) {
        case KindFrequently:
        case KindHourly:
            return purpose_ == sptCollect || purpose_ == sptLoad;
        case KindDaily:
            return purpose_ == sptCollect || purpose_ == sptLoad || purpose_ == sptFlush;
        default:
            return true;
    }
}

void frmRecurrence::Choose(int kind) {
    Options[kind].Value = true;
    Options[kind].TrySetFocus();
}

bool frmRecurrence::CopyScheduleToFields() {
    using F = core::ScheduleFields;
    // ScheduleFields turns the schedule into one kind plus its values, and only the controls of
    // that kind are filled; the others keep their defaults. A kind that Shows turns down changes
    // nothing but still counts as shown, so the default does not replace it.
    const F f = F::From(Working());
    switch (f.kind) {
        case F::KindFrequently:
            if (Shows(KindFrequently)) {
                rt::IgnoringFailure([&] {
                    ComboMinutely->Text = std::to_string(f.every);
                });  // A value the list does not hold: the list keeps its text.
                Choose(KindFrequently);
            }
            break;
        case F::KindHourly:
            if (Shows(KindHourly)) {
                Choose(KindHourly);
                Texts[TextHours].Text = std::to_string(f.every);
                DTPickers[PickHourlyStart].Value = f.when;
            }
            break;
        case F::KindDaily:
            if (Shows(KindDaily)) {
                Choose(KindDaily);
                // A daily type that is neither of the two leaves both options as they stand.
                if (f.dailyType == F::DailyEveryDay) OptionDaily[DailyEveryDay].Value = true;
                if (f.dailyType == F::DailyWorkingDays) OptionDaily[DailyWorkingDay].Value = true;
                DTPickers[PickDailyTime].Value = f.when;
                if (purpose_ == sptLoad) {
                    if (f.sliding) {
                        OptionData[DataLast].Value = true;
                        // The number of days is kept by the database that owns the schedule, not
                        // by the schedule itself. Without an owner, Last is chosen and the list
                        // keeps its text.
                        if (auto db = Working().OwnerDatabase()) {
                            rt::IgnoringFailure([&] {
                                Combos[ComboSlidingDays].Text = db->SlidingDays();
                            });  // A number of days the list does not hold: the list keeps its text.
                        }
                    } else {
                        OptionData[DataNew].Value = true;
                    }
                }
            }
            break;
        case F::KindWeekly:
            Choose(KindWeekly);
            DTPickers[PickWeeklyTime].Value = f.when;
            // Used directly as an index, so the result has to lie between 0 for Sunday and 6 for
            // Saturday.
            WeekDays[f.WeekDayShown()].Value = true;
            break;
        case F::KindMonthly:
            Choose(KindMonthly);
            // The list holds ordinals such as 1st, so the number is put into the same wording. A
            // failure here is not ignored: it ends the copying, and the first activation then
            // falls back to working days.
            ComboMonthDays->Text = PublicsVrdgui::NumToNumth(f.monthDay);
            DTPickers[PickMonthlyTime].Value = f.when;
            break;
        case F::KindAnnually:
            Choose(KindAnnually);
            DTPickers[PickAnnualDate].Value = f.when;
            // Replaces the stored year, which the picker does not show, by the current one that
            // CopyFieldsToSchedule will also use.
            DTPickers[PickAnnualDate].Year = rt::Year(rt::Now());
            DTPickers[PickAnnualTime].Value = f.when;
            break;
        case F::KindOnce:
            Choose(KindOnce);
            DTPickers[PickOnceDate].Value = f.when;
            DTPickers[PickOnceTime].Value = f.when;
            break;
        case F::KindNever:
            Choose(KindNever);
            break;
        case F::KindNone:
            // The only case that returns false; it makes Form_Activate set the working days
            // default and copy again.
            return false;
    }
    return true;
}

// ---- the kinds and the hours -------------------------------------------------------------

void frmRecurrence::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        // Never lies outside the loop, so choosing it hides all pattern frames and clears the
        // seven other options.
        for (int k = KindFrequently; k <= KindOnce; ++k) {
            if (k == Index) {
                // Sets OK for the hourly pattern from the hours and start time already in the
                // fields, before the frame appears.
                ValidateChosenPattern(Index);
                Frames[k].Visible = true;
                lastHours_ = rt::Trim(Texts[TextHours].Text());
            } else {
                Frames[k].Visible = false;
                Options[k].Value = false;
            }
        }
        // Only the hourly pattern has an input check: any other kind can be taken.
        if (Index != KindHourly) Commands[CmdOK].Enabled = true;
    });
}

void frmRecurrence::ValidateChosenPattern(int kind) {
    if (kind != KindHourly) return;
    // Emptiness has to be ruled out first. Val reads an empty text as 0, and the range check alone
    // would then enable OK, since any start hour plus 0 is below 24.
    if (EnableOkIfFilled()) CheckHourlyRange();
}

bool frmRecurrence::EnableOkIfFilled() {
    const bool filled = !rt::Trim(Texts[TextHours].Text()).empty();
    Commands[CmdOK].Enabled = filled;
    return filled;
}

void frmRecurrence::CheckHourlyRange() {
    // Rounds halves to the even number, as CLng does when the hours are saved, so the check and
    // the saved value agree: 1.5 counts as 2, and so does 2.5.
    const double hours = rt::RoundHalfEven(rt::Val(Texts[TextHours].Text()));
    // The second run has to fall on the same day. A start at 20:30 with 3 hours gives 23 and
    // enables OK; with 4 hours it gives 24 and disables it. The minutes do not count.
    Commands[CmdOK].Enabled = DTPickers[PickHourlyStart].Hour() + hours < 24;
}

// Brings the box back to an acceptable text after each change, then sets OK from what remains. It
// also runs when the start time changes, so it must give the same result when repeated on an
// unchanged box.
void frmRecurrence::FilterHours() {
    auto& box = Texts[TextHours];
    const std::string s = box.Text();
    const std::string t = rt::Trim(s);
    if (AcceptedHours(t)) {
        // Writing back only when trimming changed the text leaves the caret where the user is
        // typing.
        if (t != s) {
            box.Text = t;
            box.SelStart = rt::Len(t);
        }
    } else if (!s.empty()) {
        // Undoes the last edit: with 1 accepted, typing x gives 1x, which is refused, and the box
        // returns to 1 with the caret at its end. A text of blanks alone is replaced in the same
        // way.
        box.Text = lastHours_;
        box.SelStart = rt::Len(box.Text());
    }
    // Read from the box after any correction. A cleared box makes the fallback empty as well, so a
    // wrong character typed next leaves the box empty rather than bringing the old number back.
    lastHours_ = rt::Trim(box.Text());
    if (!lastHours_.empty()) {
        CheckHourlyRange();
    } else {
        Commands[CmdOK].Enabled = false;
    }
}

void frmRecurrence::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        if (Index == TextHours) FilterHours();
    });
}

void frmRecurrence::DTPickers_Change(int Index) {
    untraced_.Quietly("DTPickers_Change", [&] {
        // A later start can make the same interval too long: 3 hours fit after 20:00, but from
        // 22:00 they give 25, and OK has to be disabled.
        if (Index == PickHourlyStart) FilterHours();
    });
}

void frmRecurrence::OptionDaily_Click(int Index) {
    // The load purpose reads the choice (nothing follows from it); the others do nothing.
    if (purpose_ == sptLoad) (void)OptionDaily[DailyEveryDay].Value();
    (void)Index;
}

void frmRecurrence::OptionData_Click(int Index) {
    guard_.Quietly("OptionData_Click", [&] {
        if (Index == DataNew) Combos[ComboSlidingDays].Enabled = false;
        if (Index == DataLast) Combos[ComboSlidingDays].Enabled = true;
    });
}

// ---- the buttons -----------------------------------------------------------------------------

void frmRecurrence::Commands_Click(int Index) {
    untraced_("Commands_Click", [&] {
        if (Index != CmdOK) return CancelOrHelp(Index);
        // Takes the focus away from the field being edited before OK's state and the fields are
        // read.
        Commands[CmdOK].TrySetFocus();
        if (Commands[CmdOK].Enabled()) {
            // The order is fixed: the fields go into the working copy, the commit passes it on,
            // and Form_Unload then drops it.
            CopyFieldsToSchedule();
            CommitWorking();
            Unload();
        } else {
            // OK is disabled by the hourly check alone, so the focus goes to one of the two fields
            // that can resolve it.
            DTPickers[PickHourlyStart].TrySetFocus();
        }
    });
}

void frmRecurrence::CopyFieldsToSchedule() {
    using F = core::ScheduleFields;
    auto& s = Working();
    // Starts every save without the sliding flag; only a daily load schedule can get it back at
    // the end.
    if (s.Sliding()) s.Sliding(false);
    // The lowest chosen option wins. Daily, index 2, becomes kind 3; with no option chosen this
    // stays -1 and the kind becomes 0.
    int chosen = -1;
    for (int k = KindFrequently; k <= KindNever && chosen < 0; ++k)
        if (Options[k].Value()) chosen = k;
    // The option indexes count the kinds from 0.
    F f{static_cast<F::Kind>(chosen + 1)};
    switch (chosen) {
        case KindFrequently:
            f.every = schedules::WholeNumber(ComboMinutely->Text());
            break;
        case KindHourly:
            // CLng rounds to a whole number of hours, so an accepted 1.5 is saved as 2.
            f.every = rt::CLng(rt::Variant(Texts[TextHours].Text()));
            f.when = DTPickers[PickHourlyStart].Value();
            break;
        case KindDaily:
            if (OptionDaily[DailyEveryDay].Value())
                f.dailyType = F::DailyEveryDay;
            else if (OptionDaily[DailyWorkingDay].Value())
                f.dailyType = F::DailyWorkingDays;
            f.when = DTPickers[PickDailyTime].Value();
            break;
        case KindWeekly:
            // Counts down so that the lowest chosen day is written last and wins: with Monday and
            // Thursday both set, weekDay ends as 1. With none set it keeps its default.
            for (int d = 6; d >= 0; --d)
                if (WeekDays[d].Value()) f.weekDay = d;
            f.when = DTPickers[PickWeeklyTime].Value();
            break;
        case KindMonthly:
            // The list counts from 0 and the days from 1, so index 14 is the 15th.
            f.monthDay = ComboMonthDays->ListIndex() + 1;
            f.when = DTPickers[PickMonthlyTime].Value();
            break;
        case KindAnnually:
            // The date picker shows no year, so the current one is passed in place of whatever the
            // picker holds.
            f.when = schedules::DateAndTime(DTPickers[PickAnnualDate], DTPickers[PickAnnualTime],
                                            rt::Year(rt::Now()));
            break;
        case KindOnce:
            f.when = schedules::DateAndTime(DTPickers[PickOnceDate], DTPickers[PickOnceTime]);
            break;
        default:
            break;
    }
    f.Into(s);
    // The choice between new data and the last days exists only for a daily load schedule; all
    // other combinations keep the flag cleared above.
    if (chosen != KindDaily || purpose_ != sptLoad) return;
    if (OptionData[DataNew].Value()) {
        s.Sliding(false);
    } else if (OptionData[DataLast].Value()) {
        // The flag goes on the schedule and the number of days to its owner database, where
        // CopyScheduleToFields reads it; without an owner the number is not kept.
        s.Sliding(true);
        if (auto db = s.OwnerDatabase()) db->SlidingDays(Combos[ComboSlidingDays].Text());
    }
}

void frmRecurrence::Form_Unload(bool&) {
    // The form object is shared and can be opened again, so the next caller has to set its purpose
    // anew and must not meet this working copy.
    purpose_ = vrdeng50::sptNone;
    DropWorking();
}
