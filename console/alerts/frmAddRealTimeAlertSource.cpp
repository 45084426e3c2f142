/*
 * Builds the form that adds a real-time event source and answers its events. The flush, collect
 * and load pages each have a schedule, and one design serves all three: a ScheduleSet lists the
 * kinds of recurrence its page offers and refers to that page's control arrays. A kind's position
 * in the list is the index of its option button and of its pane, and the pickers are counted along
 * the same list. The constructor makes the sets and wires the events, Design places the controls,
 * and the handlers run through guard_ and pass their set or index on to shared methods.
 */
#include "alerts/frmAddRealTimeAlertSource.h"

#include "alerts/frmAddRealTimeAlertSourceParts.h"
#include "core/PublicsVrdgui.h"
#include "engine/Schedule.h"
#include "rt/DateTime.h"
#include "rt/Error.h"

namespace {
using rtasource::Kind;
using rtasource::kPageHeight;
using rtasource::kPageTop;
using rtasource::kPageWidth;

// Sunday is 0, and the position is also the index of the day's check box. The letters after "&"
// differ from day to day, so each box has its own access key.
const char* const kWeekDays[] = {"&Sunday",   "M&onday", "T&uesday", "W&ednesday",
                                 "T&hursday", "Fr&iday", "S&aturday"};

const char* CaptionOf(Kind kind, int set) {
    switch (kind) {
        case Kind::Frequently:
            return "&Frequently";
        case Kind::Hourly:
            return "&Hourly";
        case Kind::Daily:
            return "&Daily";
        case Kind::Weekly:
            return "&Weekly";
        case Kind::Monthly:
            return "&Monthly";
        case Kind::Annually:
            return "&Annually";
        case Kind::Once:
            return set == frmAddRealTimeAlertSource::SetLoad ? "On&ce" : "&Once";
    }
    return "";
}

// Twips of the recurrence frame and the panes in it.
constexpr int32_t kPatternLeft = 240, kPatternTop = 240, kPatternWidth = 7420, kPatternHeight = 2640;
constexpr int32_t kPaneLeft = 1560, kPaneTop = 240, kPaneWidth = 5740, kPaneHeight = 2280;
constexpr int32_t kRow = 330, kFieldHeight = 315;
}  // namespace

// The order of the kinds in each set decides which button, pane and picker belongs to which kind,
// so a kind put in the middle shifts the controls of those after it. setA_ offers neither
// Frequently nor Hourly, so it has no minutes box (nullptr) and no hours text (-1).
frmAddRealTimeAlertSource::frmAddRealTimeAlertSource()
    : FormClass("frmAddRealTimeAlertSource"),
      setA_{SetFlush,   {Kind::Daily, Kind::Weekly, Kind::Monthly, Kind::Annually},
            OptionsA,   FrameA,
            DTPickersA, OptionDailyA,
            WeekDaysA,  ComboMonthDaysA,
            nullptr,    -1},
      setB_{SetCollect,      {Kind::Frequently, Kind::Hourly, Kind::Daily, Kind::Weekly, Kind::Monthly},
            OptionsB,        FrameB,
            DTPickersB,      OptionDailyB,
            WeekDaysB,       ComboMonthDaysB,
            &ComboMinutelyB, TextCollectHours},
      setC_{SetLoad,
            {Kind::Frequently, Kind::Hourly, Kind::Daily, Kind::Weekly, Kind::Monthly, Kind::Annually,
             Kind::Once},
            OptionsC,
            FrameC,
            DTPickersC,
            OptionDailyC,
            WeekDaysC,
            ComboMonthDaysC,
            &ComboMinutelyC,
            TextLoadHours} {
    // The handlers capture this, so the form must stay at its address while the controls can raise
    // events.
    OptionsA.on.Click = [this](int i) { OptionsA_Click(i); };
    OptionsB.on.Click = [this](int i) { OptionsB_Click(i); };
    OptionsC.on.Click = [this](int i) { OptionsC_Click(i); };
    // Of the daily options just those of the load set need a handler, since they switch the box
    // with the number of days.
    OptionDailyC.on.Click = [this](int i) { OptionDailyC_Click(i); };
    // Set A has no such handler: its first picker belongs to Daily, whereas in sets B and C the
    // first one belongs to Hourly, next to a text of hours.
    DTPickersB.on.Change = [this](int i) { DTPickersB_Change(i); };
    DTPickersC.on.Change = [this](int i) { DTPickersC_Change(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    ListViewType.on.ItemClick = [this](int, ui::ListItem& item) { ListViewType_ItemClick(item); };
    plTypeName.on.Change = [this](int) { plTypeName_Change(); };
    ListViewProps.on.DblClick = [this](int) { ListViewProps_DblClick(); };
    ListViewProps.on.KeyDown = [this](int, int& key, int shift) { ListViewProps_KeyDown(key, shift); };
    ListViewProps.on.MouseUp = [this](int, int button, int shift, float x, float y) {
        ListViewProps_MouseUp(button, shift, x, y);
    };
    ListViewProps.on.BeforeLabelEdit = [this](int, bool& cancel) { ListViewProps_BeforeLabelEdit(cancel); };
    ListViewProps.on.AfterLabelEdit = [this](int, bool& cancel, std::string& text) {
        ListViewProps_AfterLabelEdit(cancel, text);
    };
    ListViewsDB.on.Click = [this](int i) { ListViewsDB_Click(i); };
    ListViewsDB.on.ItemClick = [this](int i, ui::ListItem& item) { ListViewsDB_ItemClick(i, item); };
    ListViewsDB.on.MouseUp = [this](int i, int button, int shift, float x, float y) {
        ListViewsDB_MouseUp(i, button, shift, x, y);
    };
    pages_.SetCurrent([this] { return m_CurrentPage; });
    pages_.SetLeave([this](int32_t page) { return LeavePage(page); });
    // The range is tested before m_PrevPage is indexed. A page outside it, or one with no page
    // before it, answers kStay.
    pages_.SetBack([this](int32_t page) {
        return page < 0 || page > PageFailure || m_PrevPage[page] == kNoPage ? core::WizardPages::kStay
                                                                             : int32_t{m_PrevPage[page]};
    });
    pages_.SetShow([this](int32_t from, int32_t to, core::WizardPages::Direction d) { Moved(from, to, d); });
    // Ties guard_, through which the handlers below run, to the page that shows a failure.
    pages_.SetFailurePage(guard_, m_FailureText, [this](const std::string& text) { ShowFailurePage(text); });
}

// ---------------------------------------------------------------- the sets

int frmAddRealTimeAlertSource::ScheduleSet::OptionOf(Kind kind) const {
    // In setC_ Once is the seventh kind and gives 6. The answer is -1 for a kind the set doesn't
    // offer, so it must be tested before it is used as an index.
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kind) return static_cast<int>(i);
    return -1;
}

// The pickers follow the kinds in option order: Frequently has none, Annually
// and Once a date and then a time, every other kind a time.
int frmAddRealTimeAlertSource::ScheduleSet::TimePicker(Kind kind) const {
    // next counts the pickers of the kinds passed so far. In setC_ Hourly, Daily, Weekly and
    // Monthly get 0 to 3, Annually has its date at 4 and its time at 5, and Once has 6 and 7.
    // Frequently, or a kind the set lacks, gives -1.
    int next = 0;
    for (Kind k : kinds) {
        const bool dated = k == Kind::Annually || k == Kind::Once;
        if (k == kind) return k == Kind::Frequently ? -1 : next + (dated ? 1 : 0);
        if (k != Kind::Frequently) next += dated ? 2 : 1;
    }
    return -1;
}

int frmAddRealTimeAlertSource::ScheduleSet::DatePicker(Kind kind) const {
    if (kind != Kind::Annually && kind != Kind::Once) return -1;
    // The date picker stands directly before the time picker of the same kind: for Annually in
    // setC_ the time is 5 and the date 4.
    const int time = TimePicker(kind);
    return time < 0 ? -1 : time - 1;
}

// ---------------------------------------------------------------- design

ui::Label& frmAddRealTimeAlertSource::AddLabel(ui::Control& container, const std::string& caption,
                                               int32_t left, int32_t top, int32_t width) {
    // Labels are made at run time, each with the index after the highest one. An empty array is
    // tested for first and starts at 0.
    const int32_t index = PaneLabels.Count() == 0 ? 0 : PaneLabels.UBound() + 1;
    auto& label = PaneLabels.Add(index);
    label.Caption = caption;
    // The label goes 45 twips below the given top, so a caller passes the same top for a label and
    // the field beside it.
    label.MoveInto(container, left, top + 45, width, 255);
    return label;
}

void frmAddRealTimeAlertSource::Design() {
    Caption = "Add Real-time Event Source";
    SetFixedDialog();
    SetClientSize(kPageWidth, 6000);
    // The three pages take up the same rectangle, so one at a time can be seen. They start hidden
    // and disabled.
    for (int page : {PageFlush, PageCollect, PageLoad}) {
        Frames[page].Move(0, kPageTop, kPageWidth, kPageHeight);
        Frames[page].BorderStyle = 0;
        Frames[page].Visible = false;
        Frames[page].Enabled = false;
    }
    Commands[CommandBack].Caption = "< &Back";
    Commands[CommandBack].Enabled = false;
    Commands[CommandNext].Caption = "&Next >";
    Commands[CommandNext].Default = true;
    Commands[CommandCancel].Caption = "Cancel";
    Commands[CommandCancel].Cancel = true;
    Commands[CommandEdit].Caption = "&Edit";
    Commands[CommandEdit].Visible = false;
    // A step of one index moves a button by 1215 twips, its width of 1095 plus a gap of 120, so
    // the three indexes have to follow one another. Cancel stands a further 120 to the right.
    for (int i : {CommandBack, CommandNext, CommandCancel})
        Commands[i].Move(3975 + 1215 * (i - 1) + (i == CommandCancel ? 120 : 0), 5490, 1095, 375);
    Commands[CommandEdit].Move(6600, 5010, 1095, 375);

    // The second argument is a position in the set's own list, not a Kind. Daily is at 0 in setA_
    // and at 2 in the other two, so all three pages start with Daily.
    DesignSet(setA_, 0);
    DesignSet(setB_, 2);
    DesignSet(setC_, 2);
    LabelCollectNote->Caption =
        "Real-time events are sent to the Real-time Database as they arrive, but are also collected on a "
        "schedule, "
        "just like non-real-time data. This means the real-time events are archived, and can be loaded at "
        "will.";
    LabelCollectNote->WordWrap = true;
    // The note starts 120 twips under the pattern frame, at 240 + 2640 + 120 = 3000.
    LabelCollectNote->MoveInto(Frames[PageCollect], kPatternLeft, kPatternTop + kPatternHeight + 120,
                               kPatternWidth, 690);
    Label15->Caption =
        "The data to load includes data from the <rta-name> Real-time Event Source, relayed through "
        "<relay-system>.";
    Label15->WordWrap = true;
    Label15->MoveInto(Frames[PageLoad], kPatternLeft, kPatternTop + kPatternHeight + 120, kPatternWidth, 450);
    DesignPages();
}

void frmAddRealTimeAlertSource::DesignSet(ScheduleSet& s, int initialKind) {
    // Indexed by s.set, so the order must follow the values of SetFlush, SetCollect and SetLoad.
    static const int pages[] = {PageFlush, PageCollect, PageLoad};
    auto& pattern = Frame6[s.set];
    pattern.Caption = "Recurrence pattern";
    pattern.MoveInto(Frames[pages[s.set]], kPatternLeft, kPatternTop, kPatternWidth, kPatternHeight);
    for (size_t i = 0; i < s.kinds.size(); ++i) {
        const int option = static_cast<int>(i);
        s.options[option].Caption = CaptionOf(s.kinds[i], s.set);
        // The seven options of the load set just fit: the last one starts at 300 + 315 * 6 = 2190
        // and ends at 2445, in a frame 2640 high.
        s.options[option].MoveInto(pattern, 120, 300 + 315 * option, 1335, 255);
        s.panes[option].Caption = "";
        s.panes[option].BorderStyle = 0;
        s.panes[option].MoveInto(pattern, kPaneLeft, kPaneTop, kPaneWidth, kPaneHeight);
        // The panes lie on top of one another, so just the one of the initial option is shown.
        s.panes[option].Visible = option == initialKind;
        DesignPane(s, option);
    }
    // Comes after the loop because the Click handlers are wired already: should setting the value
    // raise a click, all panes are in place.
    s.options[initialKind].Value = true;
}

// Fills the pane of one option with the controls of its kind. The two lambdas find the pickers by
// kind, and TimePicker and DatePicker can answer -1, so time may be called just for a kind with a
// time and date just for Annually and Once. The cases below keep to that, and a new case has to as
// well.
void frmAddRealTimeAlertSource::DesignPane(ScheduleSet& s, int option) {
    const Kind kind = s.kinds[static_cast<size_t>(option)];
    auto& pane = s.panes[option];
    auto time = [&](ui::Control& container, int32_t left, int32_t top) {
        auto& picker = s.pickers[s.TimePicker(kind)];
        picker.Format = ui::dtpCustom;
        picker.CustomFormat = "HH:mm";
        picker.Value = rt::Today();
        picker.MoveInto(container, left, top, 975, kFieldHeight);
    };
    auto date = [&](const char* format) {
        auto& picker = s.pickers[s.DatePicker(kind)];
        picker.Format = ui::dtpCustom;
        picker.CustomFormat = format;
        picker.Value = rt::Today();
        picker.MoveInto(pane, 1080, 120, 1935, kFieldHeight);
    };
    switch (kind) {
        case Kind::Frequently: {
            AddLabel(pane, "&Every", 120, 120, 855);
            // minutes is null in setA_. That set doesn't list Frequently, so this case isn't
            // reached with it; adding the kind there would need a minutes box too.
            auto& minutes = s.minutes->get();
            minutes.Style = 2;
            minutes.MoveInto(pane, 1080, 120, 855, kFieldHeight);
            AddLabel(pane, "minutes", 2040, 120, 975);
            break;
        }
        case Kind::Hourly: {
            AddLabel(pane, "Every day a&t", 120, 120, 1215);
            time(pane, 1440, 120);
            AddLabel(pane, "and then", 2520, 120, 855);
            AddLabel(pane, "&every", 120, 120 + kRow + 60, 1215);
            // hoursText is -1 in setA_, which has no Hourly kind and so doesn't get here.
            auto& hours = Texts[s.hoursText];
            hours.Text = "1";
            hours.MoveInto(pane, 1440, 120 + kRow + 60, 615, kFieldHeight);
            AddLabel(pane, "hours", 2160, 120 + kRow + 60, 855);
            break;
        }
        case Kind::Daily: {
            const bool load = s.set == SetLoad;
            // The load set asks two separate things, on which days to load and which data, and
            // each has its own default. Each pair of options therefore gets a frame of its own
            // inside the pane; in the other sets the day options sit in the pane itself.
            ui::Control& typeFrame = load ? static_cast<ui::Control&>(FrameC[FrameDailyType]) : pane;
            if (load) {
                FrameC[FrameDailyType].BorderStyle = 0;
                FrameC[FrameDailyType].MoveInto(pane, 0, 0, kPaneWidth, 900);
            }
            s.daily[DailyEveryDay].Caption = "&Every day";
            s.daily[DailyEveryDay].MoveInto(typeFrame, 120, 120, 2055, 255);
            s.daily[DailyWorkingDay].Caption = "E&very working day";
            s.daily[DailyWorkingDay].MoveInto(typeFrame, 120, 120 + kRow, 2055, 255);
            s.daily[DailyWorkingDay].Value = true;
            AddLabel(typeFrame, "a&t", 2400, 120, 375);
            time(typeFrame, 2820, 120);
            if (load) {
                auto& range = FrameC[FrameDataRange];
                range.BorderStyle = 0;
                // The lower frame starts at 960, under the upper one of 900, and ends at 960 +
                // 1290 = 2250, within the pane's 2280.
                range.MoveInto(pane, 0, 960, kPaneWidth, 1290);
                s.daily[DailyNewData].Caption = "&New data";
                s.daily[DailyNewData].MoveInto(range, 120, 0, 1455, 255);
                s.daily[DailyNewData].Value = true;
                auto& note = AddLabel(range,
                                      "Select this option when you only want to load new data that has "
                                      "been collected since the last load.",
                                      360, 270, 5250);
                note.WordWrap = true;
                note.Height = 450;
                s.daily[DailyLast].Caption = "&Last";
                s.daily[DailyLast].MoveInto(range, 120, 810, 855, 255);
                Combos[ComboDays].Style = 2;
                // Matches the default, New data. OptionDailyC_Click enables the box when Last is
                // chosen.
                Combos[ComboDays].Enabled = false;
                Combos[ComboDays].MoveInto(range, 1080, 780, 735, kFieldHeight);
                AddLabel(range, "days of data", 1920, 780, 1335);
            }
            break;
        }
        case Kind::Weekly: {
            AddLabel(pane, "Every", 120, 120, 855);
            for (int d = 0; d < 7; ++d) {
                s.weekdays[d].Caption = kWeekDays[d];
                // Three days to a row: Saturday is 6, so it stands in column 0 of row 2, at 120 +
                // 330 * 2 = 780. The time goes under these rows, at 120 + 330 * 3 + 60 = 1170.
                s.weekdays[d].MoveInto(pane, 1080 + 1335 * (d % 3), 120 + kRow * (d / 3), 1275, 255);
            }
            s.weekdays[0].Value = true;
            AddLabel(pane, "a&t", 120, 120 + kRow * 3 + 60, 855);
            time(pane, 1080, 120 + kRow * 3 + 60);
            break;
        }
        case Kind::Monthly: {
            AddLabel(pane, "&Every", 120, 120, 855);
            auto& days = s.monthDays.get();
            days.Style = 2;
            days.MoveInto(pane, 1080, 120, 855, kFieldHeight);
            AddLabel(pane, "day", 2040, 120, 495);
            AddLabel(pane, "a&t", 2640, 120, 375);
            time(pane, 3060, 120);
            break;
        }
        case Kind::Annually:
            AddLabel(pane, "&Every", 120, 120, 855);
            // This date recurs each year, so its format shows none; the date of Once includes the
            // year.
            date("ddd, MMM dd");
            AddLabel(pane, "a&t", 3120, 120, 375);
            time(pane, 3540, 120);
            break;
        case Kind::Once:
            AddLabel(pane, "Dat&e:", 120, 120, 855);
            date("ddd, MMM dd yyyy");
            AddLabel(pane, "a&t", 3120, 120, 375);
            time(pane, 3540, 120);
            break;
    }
}

void frmAddRealTimeAlertSource::RaiseCoverageTestError() {
    // Outside unit test mode this does nothing. In it, the handlers below end with an error raised
    // on purpose, which takes the run through their guard. The call stands last in each of them so
    // that the handler's own work is done by then.
    if (!PublicsVrdgui::IsUnitTestMode()) return;
    rt::Raise(60000, "clsUnitTestall", "No action needed (coverage test raise).");
}

// ---------------------------------------------------------------- handlers

void frmAddRealTimeAlertSource::OptionsA_Click(int Index) {
    guard_("OptionsA_Click", [&] {
        // The three option handlers differ in the set they pass; Index is the position of the
        // chosen kind in that set's list.
        KindChosen(setA_, Index);
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::OptionsB_Click(int Index) {
    guard_("OptionsB_Click", [&] {
        KindChosen(setB_, Index);
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::OptionsC_Click(int Index) {
    guard_("OptionsC_Click", [&] {
        KindChosen(setC_, Index);
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::OptionDailyC_Click(int Index) {
    guard_.Quietly("OptionDailyC_Click", [&] {
        // The two day options, DailyEveryDay and DailyWorkingDay, share this control array and
        // leave the box as it is.
        if (Index == DailyNewData) Combos[ComboDays].Enabled = false;
        if (Index == DailyLast) Combos[ComboDays].Enabled = true;
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::DTPickersB_Change(int Index) {
    guard_("DTPickersB_Change", [&] {
        // Picker 0 is the start time of Hourly, as Frequently before it takes no picker. Changing
        // that time checks the hours text beside it again; the other pickers have no such text.
        if (Index == 0) ValidateHoursText(TextCollectHours);
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::DTPickersC_Change(int Index) {
    guard_("DTPickersC_Change", [&] {
        // Picker 0 belongs to Hourly in the load set too, but the text to check is that set's own.
        if (Index == 0) ValidateHoursText(TextLoadHours);
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        // Texts holds other boxes besides the hours, so the index is tested, then passed on to
        // check the box that changed.
        if (Index == TextCollectHours || Index == TextLoadHours) ValidateHoursText(Index);
        RaiseCoverageTestError();
    });
}
