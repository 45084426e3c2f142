/*
 * Edits one schedule in a small dialog where a list names the kind and a single row of fields for
 * that kind appears beneath it. Form_Load offers the kinds that purpose_ allows and fills the
 * lists, and the first Form_Activate copies the working schedule into the fields. Picking a kind
 * swaps the frames and makes the form taller for a daily load schedule. OK turns the fields into
 * ScheduleFields, writes them to the working schedule, commits it and unloads. The list captions
 * double as the keys the code compares, so their wording must agree wherever they are filled,
 * shown and read.
 */
#include "schedules/frmSchedule.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "contracts/Schedules.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/ScheduleFields.h"
#include "engine/Application.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"

using schedules::Place;
using vrdeng50::sptCollect;
using vrdeng50::sptExport;
using vrdeng50::sptFlush;
using vrdeng50::sptLoad;

namespace {

// The order has to follow ScheduleFields::Kind, because KindOfText derives the kind from the
// position in this array.
constexpr const char* kKinds[] = {"Frequently", "Hourly",   "Daily", "Weekly",
                                  "Monthly",    "Annually", "Once",  "Never"};
// Indexed by weekDay, with Sunday as 0. Form_Load fills the list in the same order, so the list
// index can be saved as the day.
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The kind a caption of the kind list names; KindNone for another text.
core::ScheduleFields::Kind KindOfText(const std::string& text) {
    // The kinds count from 1, so Daily at index 2 becomes 3. The comparison is exact, including
    // upper and lower case.
    for (size_t k = 0; k < std::size(kKinds); ++k)
        if (text == kKinds[k]) return static_cast<core::ScheduleFields::Kind>(k + 1);
    return core::ScheduleFields::KindNone;
}

// The fields of a frame lie on one row, so the top is fixed here; labels start 60 below the lists
// and pickers to line up with their text.
void Label(ui::Label& l, ui::Frame& container, const char* caption, int32_t left, int32_t width) {
    l.Caption = caption;
    Place(l, container, left, 360, width, 255);
}

void List(ui::ComboBox& c, ui::Frame& container, int32_t left, int32_t width) {
    c.Style = 2;
    Place(c, container, left, 300, width, 315);
}

void Picker(ui::DTPicker& p, ui::Frame& container, const char* format, int32_t left, int32_t width = 975) {
    schedules::PlacePicker(p, container, format, left, 300, width);
}

}  // namespace

static const frame::WindowRegistration registration{
    frame::wnd::Schedule, [] { return std::shared_ptr<ui::Form>(frmSchedule::instancePtr()); }};

frmSchedule::frmSchedule() : ScheduleEditorForm("frmSchedule") {
    Combos.on.Click = [this](int i) { Combos_Click(i); };
    Checks.on.Click = [this](int i) { Checks_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmSchedule::Design() {
    Caption = "Schedule";
    SetFixedDialog();
    Width = 5190;
    Height = 2490;

    Labels[0].Caption = "Frequency:";
    Labels[0].Move(120, 180, 1035, 255);
    Combos[ListKind].Style = 2;
    Combos[ListKind].Move(1200, 120, 1815, 315);

    for (int f : {FrameOnce, FrameMonthly, FrameFrequently, FrameHourly, FrameLoadDaily, FrameWeekly,
                  FrameAnnually, FrameDaily}) {
        // All kinds share one place and start hidden; ShowFrequencyFrame shows the one that
        // matches the kind list.
        Frames[f].Move(120, 600, 4860, 855);
        Frames[f].Visible = false;
    }
    // The sliding check box sits below the row of fields and ends at 780 + 255 = 1035, beyond the
    // usual frame height of 855.
    Frames[FrameLoadDaily].Height = 855 + kLoadDailyExtra;

    auto& frequently = Frames[FrameFrequently];
    Label(Labels[1], frequently, "Every", 240, 495);
    List(Combos[ListMinutes], frequently, 840, 855);
    Label(Labels[LabelMinutes], frequently, "minutes", 1815, 975);

    auto& hourly = Frames[FrameHourly];
    Label(Labels[3], hourly, "Every", 240, 495);
    List(Combos[ListHours], hourly, 840, 735);
    Label(Labels[4], hourly, "hour(s)", 1695, 735);
    Label(Labels[5], hourly, "Daily from:", 2520, 855);
    Picker(DTPickers[PickHourlyStart], hourly, "HH:mm", 3480);

    auto& loadDaily = Frames[FrameLoadDaily];
    Label(Labels[6], loadDaily, "All", 240, 375);
    List(Combos[ListLoadDaily], loadDaily, 720, 1455);
    Label(Labels[7], loadDaily, "at", 2280, 255);
    Picker(DTPickers[PickLoadDailyTime], loadDaily, "HH:mm", 2640);
    Checks[CheckSliding].Caption = "&Load last 7 days (Sliding schedule)";
    Place(Checks[CheckSliding], loadDaily, 240, 780, 4335, 255);

    auto& daily = Frames[FrameDaily];
    Label(Labels[8], daily, "All", 240, 375);
    List(Combos[ListDaily], daily, 720, 1455);
    Label(Labels[9], daily, "at", 2280, 255);
    Picker(DTPickers[PickDailyTime], daily, "HH:mm", 2640);

    auto& weekly = Frames[FrameWeekly];
    Label(Labels[10], weekly, "Every", 240, 495);
    List(Combos[ListWeekday], weekly, 840, 1455);
    Label(Labels[11], weekly, "at", 2400, 255);
    Picker(DTPickers[PickWeeklyTime], weekly, "HH:mm", 2760);

    auto& monthly = Frames[FrameMonthly];
    Label(Labels[12], monthly, "Every", 240, 495);
    List(Combos[ListMonthDay], monthly, 840, 855);
    Label(Labels[13], monthly, "at", 1800, 255);
    Picker(DTPickers[PickMonthlyTime], monthly, "HH:mm", 2160);

    auto& annually = Frames[FrameAnnually];
    Label(Labels[14], annually, "Starting:", 240, 735);
    Picker(DTPickers[PickAnnualDate], annually, "ddd, MMM dd", 1080, 1575);
    Label(Labels[15], annually, "at", 2760, 255);
    Picker(DTPickers[PickAnnualTime], annually, "HH:mm", 3120);

    auto& once = Frames[FrameOnce];
    Picker(DTPickers[PickOnceDate], once, "ddd dd-MMM-yyyy", 240, 1935);
    Label(Labels[16], once, "at", 2280, 255);
    Picker(DTPickers[PickOnceTime], once, "HH:mm", 2640);

    Frames[FrameCommands].Move(120, 1575, 4860, 375);
    schedules::PlaceButtons(Commands, Frames[FrameCommands], "&Help", 1425);

    SetTabOrder({&Labels[0],
                 &Combos[ListKind],
                 &Combos[ListMinutes],
                 &Combos[ListHours],
                 &DTPickers[PickHourlyStart],
                 &Combos[ListLoadDaily],
                 &DTPickers[PickLoadDailyTime],
                 &Checks[CheckSliding],
                 &Combos[ListDaily],
                 &DTPickers[PickDailyTime],
                 &Combos[ListWeekday],
                 &DTPickers[PickWeeklyTime],
                 &Combos[ListMonthDay],
                 &DTPickers[PickMonthlyTime],
                 &DTPickers[PickAnnualDate],
                 &DTPickers[PickAnnualTime],
                 &DTPickers[PickOnceDate],
                 &DTPickers[PickOnceTime],
                 &Commands[CmdOK],
                 &Commands[CmdCancel],
                 &Commands[CmdHelp]});
}

// True for the purposes that offer Daily. The same three offer Once, so the code for that kind
// asks this too.
bool frmSchedule::IsDailyPurpose() const {
    return purpose_ == sptCollect || purpose_ == sptLoad || purpose_ == sptFlush;
}

void frmSchedule::FillNumberCombo(ui::ComboBox& list, int32_t n, int32_t from, int32_t to) {
    // Has a guard of its own besides the one in Form_Load, so a failure in filling a list is
    // reported under this name.
    guard_("FillNumberCombo", [&] { schedules::FillDivisors(list, n, from, to); });
}

// ---- loading -------------------------------------------------------------------------

void frmSchedule::Form_Load() {
    guard_("Form_Load", [&] {
        firstActivation_ = true;
        DropWorking();
        // The height and the buttons' place are taken before the form grows; ShowFrequencyFrame
        // always works from these two values.
        loadedHeight_ = Height();
        buttonsTop_ = Frames[FrameCommands].Top();
        // Selects the taller daily frame with the sliding box, which only the load purpose uses.
        loadSet_ = purpose_ == sptLoad;
        extraHeight_ = loadSet_ ? kLoadDailyExtra : 0;

        auto& first = Frames[FrameFrequently];
        for (int f :
             {FrameHourly, FrameDaily, FrameLoadDaily, FrameWeekly, FrameMonthly, FrameAnnually, FrameOnce}) {
            if (f == FrameLoadDaily) {
                Frames[f].Move(first.Left(), first.Top());  // keeps its greater height
            } else {
                Frames[f].Move(first.Left(), first.Top(), first.Width(), first.Height());
            }
        }

        auto& kinds = Combos[ListKind];
        kinds.Clear();
        // Each caption added here has to be one of kKinds, or KindOfText would not recognise the
        // choice at OK. Another purpose leaves the list empty.
        switch (purpose_) {
            case sptCollect:
            case sptLoad:
                for (const char* k : kKinds) kinds.AddItem(k);
                break;
            case sptExport:
                for (const char* k : {"Weekly", "Monthly", "Annually", "Never"}) kinds.AddItem(k);
                break;
            case sptFlush:
                for (const char* k : {"Daily", "Weekly", "Monthly", "Annually", "Once", "Never"})
                    kinds.AddItem(k);
                break;
            default:
                break;
        }

        if (purpose_ == sptCollect || purpose_ == sptLoad) {
            // With the setting on, the minutes begin at 1 instead of 5 and the default is 10
            // instead of 30; the label changes as well, since a single minute can then be chosen.
            if (core::App().Settings()->ThresholdLoadScheduleFrequency()) {
                Labels[LabelMinutes].Caption = "minute(s)";
                FillNumberCombo(Combos[ListMinutes], 60, 1, 30);
                Combos[ListMinutes].Text = "10";
            } else {
                FillNumberCombo(Combos[ListMinutes], 60, 5, 30);
                Combos[ListMinutes].Text = "30";
            }
            FillNumberCombo(Combos[ListHours], 24, 1, 12);
            Combos[ListHours].Text = "12";
        }
        if (IsDailyPurpose()) {
            auto& list = DailyList();
            // These two texts are compared word for word when the schedule is shown, when the list
            // changes and when OK saves, so all places have to change together.
            list.AddItem("days");
            list.AddItem("working days");
            list.Text = "days";
        }
        for (const char* d : kWeekdays) Combos[ListWeekday].AddItem(d);
        Combos[ListWeekday].Text = "Sunday";
        schedules::FillMonthDays(Combos[ListMonthDay]);
        Combos[ListMonthDay].Text = "1st";

        DTPickers[PickAnnualDate].Value = rt::Now();
        if (IsDailyPurpose()) DTPickers[PickOnceDate].Value = rt::Now();
    });
}

// ---- activation: the schedule into the fields ----------------------------------------

void frmSchedule::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!firstActivation_) return;
        // Cleared first: an activation that fails is not tried again at the next one
        // (the error dialog closing would bring it back).
        firstActivation_ = false;
        cancelled_ = false;
        if (!CopyScheduleToFields()) {
            // A schedule without a kind becomes a daily one at midnight, in the working copy only;
            // the second call then shows it.
            Working().SetDaily(1, rt::TimeSerial(0, 0, 0));
            CopyScheduleToFields();
        }
        schedules::TitleByPurpose(*this, purpose_, "");
    });
}

bool frmSchedule::CopyScheduleToFields() {
    using F = core::ScheduleFields;
    auto& kind = Combos[ListKind];
    const bool collectOrLoad = purpose_ == sptCollect || purpose_ == sptLoad;
    // An interval the list does not hold is passed over, and the list keeps the default from
    // Form_Load, for example 30 minutes.
    auto setIgnoringFailure = [](ui::ComboBox& list, const std::string& text) {
        rt::IgnoringFailure([&] { list.Text = text; });
    };
    // Kinds the purpose does not offer are skipped, because the kind list has no entry for them.
    // They still return true, so the daily default does not replace such a schedule.
    const F f = F::From(Working());
    switch (f.kind) {
        case F::KindFrequently:
            if (collectOrLoad) {
                kind.Text = "Frequently";
                setIgnoringFailure(Combos[ListMinutes], std::to_string(f.every));
            }
            break;
        case F::KindHourly:
            if (collectOrLoad) {
                kind.Text = "Hourly";
                setIgnoringFailure(Combos[ListHours], std::to_string(f.every));
                DTPickers[PickHourlyStart].Value = f.when;
            }
            break;
        case F::KindDaily:
            if (IsDailyPurpose()) {
                kind.Text = "Daily";
                if (f.dailyType == F::DailyEveryDay) DailyList().Text = "days";
                if (f.dailyType == F::DailyWorkingDays) DailyList().Text = "working days";
                DailyTime().Value = f.when;
            }
            break;
        case F::KindWeekly:
            if (f.sliding) {
                // A sliding load schedule reads as every day with the box ticked.
                kind.Text = "Daily";
                DailyList().Text = "days";
                DailyTime().Value = f.when;
                // Ticked after the list has been set to days, because Combos_Click unticks the box
                // for any other choice.
                Checks[CheckSliding].Value = ui::vbChecked;
            } else {
                kind.Text = "Weekly";
                // The test keeps the array index in range; a day outside 0 to 6 leaves the list at
                // Sunday, its default.
                if (f.weekDay >= 0 && f.weekDay <= 6) Combos[ListWeekday].Text = kWeekdays[f.weekDay];
                DTPickers[PickWeeklyTime].Value = f.when;
            }
            break;
        case F::KindMonthly:
            kind.Text = "Monthly";
            // Turns the number into the ordinal the list holds, such as 1st for 1.
            Combos[ListMonthDay].Text = PublicsVrdgui::NumToNumth(f.monthDay);
            DTPickers[PickMonthlyTime].Value = f.when;
            break;
        case F::KindAnnually:
            kind.Text = "Annually";
            // Both pickers get the full moment and each shows its own part; DateAndTime joins the
            // two again at OK.
            DTPickers[PickAnnualDate].Value = f.when;
            DTPickers[PickAnnualTime].Value = f.when;
            break;
        case F::KindOnce:
            if (IsDailyPurpose()) {
                kind.Text = "Once";
                DTPickers[PickOnceDate].Value = f.when;
                DTPickers[PickOnceTime].Value = f.when;
            }
            break;
        case F::KindNever:
            kind.Text = "Never";
            break;
        case F::KindNone:
            // Makes Form_Activate fall back to the daily default.
            return false;
    }
    return true;
}

// ---- the kind and the daily list ----------------------------------------------------------

void frmSchedule::ShowFrequencyFrame() {
    // All tests below compare this one text, so at most one frame is visible. Never matches none
    // of them and leaves the area empty.
    const std::string kind = Combos[ListKind].Text();
    Frames[FrameFrequently].Visible = kind == "Frequently";
    Frames[FrameHourly].Visible = kind == "Hourly";
    // Daily has two frames: load uses the one with the sliding box, the other purposes the plain
    // one.
    Frames[FrameLoadDaily].Visible = kind == "Daily" && loadSet_;
    Frames[FrameDaily].Visible = kind == "Daily" && !loadSet_;
    Frames[FrameWeekly].Visible = kind == "Weekly";
    Frames[FrameMonthly].Visible = kind == "Monthly";
    Frames[FrameAnnually].Visible = kind == "Annually";
    Frames[FrameOnce].Visible = kind == "Once";
    const bool taller = Frames[FrameLoadDaily].Visible();
    // Computed from the loaded height rather than the current one, so switching to Daily and back
    // any number of times never adds the extra twice.
    Height = loadedHeight_ + (taller ? extraHeight_ : 0);
    Frames[FrameCommands].Top = buttonsTop_ + (taller ? extraHeight_ : 0);
    SetKindHelp();
}

void frmSchedule::SetKindHelp() {
    // For load the help topic depends on the kind as well, which is why ShowFrequencyFrame calls
    // this after each change. Export and flush keep the topic already set.
    if (purpose_ == sptLoad)
        HelpContextID =
            Combos[ListKind].Text() == "Daily" ? helptopic::LoadScheduleDaily : helptopic::LoadSchedule;
    if (purpose_ == sptCollect) HelpContextID = helptopic::CollectSchedule;
}

void frmSchedule::Combos_Click(int Index) {
    guard_("Combos_Click", [&] {
        if (Index == ListKind) {
            ShowFrequencyFrame();
        } else if (Index == ListLoadDaily) {
            auto& box = Checks[CheckSliding];
            // Sliding goes only with every day; choosing working days disables the box.
            box.Enabled = Combos[ListLoadDaily].Text() == "days";
            // Restores the tick from the working schedule first and removes it again if the box is
            // disabled, so a disabled box always ends unticked. Swapping the two lines could leave
            // a tick on it.
            if (Working().Sliding()) box.Value = ui::vbChecked;
            if (!box.Enabled()) box.Value = ui::vbUnchecked;
        }
    });
}

void frmSchedule::Checks_Click(int Index) {
    guard_("Checks_Click", [&] {
        // Written to the working schedule at once, not only at OK, because Combos_Click reads the
        // flag from there to restore the tick.
        if (Index == CheckSliding) Working().Sliding(Checks[CheckSliding].Value() == ui::vbChecked);
    });
}

// ---- the buttons ------------------------------------------------------------------------------

void frmSchedule::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (Index != CmdOK) return CancelOrHelp(Index);
        // Copying and committing have to come before Unload, since Form_Unload drops the working
        // copy.
        CopyFieldsToSchedule();
        CommitWorking();
        Unload();
    });
}

void frmSchedule::CopyFieldsToSchedule() {
    using F = core::ScheduleFields;
    auto& s = Working();
    // The caption decides the kind; a text outside kKinds gives KindNone, and no values are read
    // from the fields.
    F f{KindOfText(Combos[ListKind].Text())};
    bool slidingDaily = false;
    switch (f.kind) {
        case F::KindFrequently:
            f.every = schedules::WholeNumber(Combos[ListMinutes].Text());
            break;
        case F::KindHourly:
            f.every = schedules::WholeNumber(Combos[ListHours].Text());
            f.when = DTPickers[PickHourlyStart].Value();
            break;
        case F::KindDaily: {
            const std::string every = DailyList().Text();
            if (every == "days") {
                f.dailyType = F::DailyEveryDay;
                // Only every day under the load purpose can slide. The flag itself is written
                // after f.Into, at the end.
                slidingDaily = purpose_ == sptLoad;
            } else if (every == "working days") {
                f.dailyType = F::DailyWorkingDays;
            }
            f.when = DailyTime().Value();
            break;
        }
        case F::KindWeekly:
            // ListIndex is -1 when nothing is chosen; the lower bound of 0 turns that into Sunday.
            f.weekDay = std::max(Combos[ListWeekday].ListIndex(), 0);
            f.when = DTPickers[PickWeeklyTime].Value();
            break;
        case F::KindMonthly:
            // The list counts from 0 and the days from 1: index 0, the 1st, is saved as 1.
            f.monthDay = Combos[ListMonthDay].ListIndex() + 1;
            f.when = DTPickers[PickMonthlyTime].Value();
            break;
        case F::KindAnnually:
            // The date picker shows no time and the time picker no date, so the two are joined
            // into one moment.
            f.when = schedules::DateAndTime(DTPickers[PickAnnualDate], DTPickers[PickAnnualTime]);
            break;
        case F::KindOnce:
            f.when = schedules::DateAndTime(DTPickers[PickOnceDate], DTPickers[PickOnceTime]);
            break;
        case F::KindNever:
        case F::KindNone:
            break;
    }
    f.Into(s);
    // A load schedule gets the flag from the box when it runs every day and loses it for any other
    // choice, even if it was sliding before. For the other purposes these lines leave the flag
    // alone.
    if (slidingDaily)
        s.Sliding(Checks[CheckSliding].Value() == ui::vbChecked);
    else if (purpose_ == sptLoad)
        s.Sliding(false);
}

void frmSchedule::Form_Unload(bool&) {
    // The next opening has to set its purpose again before loading, and it starts without this
    // working copy.
    purpose_ = vrdeng50::sptNone;
    DropWorking();
}
