/*
 * Gathers a database, a period, a collect choice and a policy page by page, then asks the database
 * object to load with them. Button clicks go to pages_, which calls back through the hooks set in
 * the constructor: LeavePage checks a page and names the next, TargetPage holds the route, and
 * ShowPage displays the result. The handlers share m_CurrentPage and m_Database; the latter
 * follows the list selection and must be set before the schedule is read, the summary is shown or
 * LoadNow runs. LoadNow either closes the window or sets m_CurrentPage to the errors page, which
 * LeavePage then passes on.
 */
#include "databases/frmLoadDBWizard.h"

#include <algorithm>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PolicyPublic.h"
#include "core/PublicsVrdgui.h"
#include "databases/MomentOrder.h"
#include "databases/SimulatedError.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "frame/frmResources.h"
#include "rt/AsciiCase.h"
#include "rt/DateTime.h"
#include "rt/Format.h"
#include "rt/Strings.h"

namespace {

// Built during static initialisation; the lambda puts off asking for the form until the window is
// wanted.
const frame::WindowRegistration registration{
    frame::wnd::LoadDBWizard, [] { return std::shared_ptr<ui::Form>(frmLoadDBWizard::instancePtr()); }};

constexpr int32_t kHeaderHeight = 900;
constexpr int32_t kPageWidth = 7800, kPageHeight = 4200;
constexpr int32_t kSideWidth = 2250;
constexpr int32_t kHeaderImage = 27;  // a GEM database in the shared image list
constexpr const char* kNext = "&Next>";
constexpr const char* kFinish = "&Finish";

using rt::IgnoringFailure;

// Every "<GEMdb>", in any case, replaced by name.
std::string WithDatabaseName(const std::string& text, const std::function<std::string()>& name) {
    static const std::string marker = "<gemdb>";
    const std::string lower = rt::AsciiLower(text);
    // A text without the marker returns before name() is called. The database page relies on this:
    // its subtitle has no marker, and name() raises an error while no database is selected.
    if (lower.find(marker) == std::string::npos) return text;
    const std::string value = name();
    std::string out;
    size_t at = 0;
    // Positions found in the lowered copy are used on the original, so lowering must keep the
    // length. With the name GEM5, "a <GEMdb> b" has its hit at 2, the search goes on at 2 + 7 = 9,
    // and the result is "a GEM5 b". Inserted names are not searched again.
    for (size_t hit; (hit = lower.find(marker, at)) != std::string::npos; at = hit + marker.size())
        out += text.substr(at, hit - at) + value;
    return out + text.substr(at);
}

}  // namespace

// Connects the control arrays to their handlers, where the index tells which control fired, and
// gives pages_ its four hooks. pages_ reads the page number through the first hook; the number
// itself stays in m_CurrentPage.
frmLoadDBWizard::frmLoadDBWizard() : FormClass("frmLoadDBWizard") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    ListViews.on.Click = [this](int i) { ListViews_Click(i); };
    DTPickers.on.Change = [this](int i) { DTPickers_Change(i); };
    LoadOptions.on.Click = [this](int i) { LoadOptions_Click(i); };
    PolicyOptions.on.Click = [this](int i) { PolicyOptions_Click(i); };
    TreeViews.on.Click = [this](int i) { TreeViews_Click(i); };
    TreeViews.on.NodeClick = [this](int i, ui::Node& node) { TreeViews_NodeClick(i, &node); };
    pages_.SetCurrent([this] { return m_CurrentPage; });
    pages_.SetLeave([this](int32_t page) { return LeavePage(page); });
    // The flags are worked out only for pages whose way back depends on them. That matters for the
    // schedule, since LoadScheduleIsNever raises an error without a database, which is a normal
    // state when going back from the database page.
    pages_.SetBack([this](int32_t page) {
        return TargetPage(page, CommandBack,
                          page == PagePolicy || page == PageSummary ? HasRealEventSources() : false,
                          page == PageSummary ? LoadScheduleIsNever() : false);
    });
    // The number changes before the page is drawn, so code that runs during ShowPage and tests
    // m_CurrentPage, such as DTPickers_Change, already sees the new page. If ShowPage raises an
    // error, the number has still moved.
    pages_.SetShow([this](int32_t, int32_t to, core::WizardPages::Direction) {
        m_CurrentPage = to;
        ShowPage(to);
    });
}

void frmLoadDBWizard::Design() {
    Caption = "Load Database";
    BorderStyle = 3;
    // The client height is the sum of the three bands: 900 for the header, 4200 for the page and
    // 600 for the buttons.
    SetClientSize(kPageWidth, 5700);

    Pictures[PictureSide].Move(0, 0, kSideWidth, kPageHeight + kHeaderHeight);
    Frames[PageWelcome].Move(kSideWidth, 0, kPageWidth - kSideWidth, kPageHeight + kHeaderHeight);
    Frames[PageSummary].Move(kSideWidth, 0, kPageWidth - kSideWidth, kPageHeight + kHeaderHeight);
    Frames[PageErrors].Move(kSideWidth, 0, kPageWidth - kSideWidth, kPageHeight + kHeaderHeight);
    for (int f : {PageWelcome, PageSummary, PageErrors, PageDatabase, PagePeriod, PageCollect,
                  PageLoadSchedule, PagePolicy})
        Frames[f].BorderStyle = 0;

    // Header band: a small picture, the title and the subtitle.
    Frame0[HeaderBand].Move(0, 0, kPageWidth, kHeaderHeight);
    Frame0[HeaderBand].BorderStyle = 0;
    Pictures[PictureHeader].MoveInto(Frame0[HeaderBand], kPageWidth - 840, 120, 600, 600);
    Pictures[PictureHeader].BorderStyle = 0;
    Labels[LabelTitle].MoveInto(Frame0[HeaderBand], 240, 120, 6600, 255);
    Labels[LabelTitle].FontBold = true;
    Labels[LabelTitle].FontName = "Arial";
    Labels[LabelSubtitle].MoveInto(Frame0[HeaderBand], 480, 420, 6360, 435);

    // Button band.
    Frame0[0].Move(0, kPageHeight + kHeaderHeight, kPageWidth, 600);
    Frame0[0].BorderStyle = 0;
    Lines[0].MoveInto(Frame0[0], 0, 0, kPageWidth, 0);
    Lines[1].MoveInto(Frame0[0], 0, 15, kPageWidth, 0);
    Commands[CommandBack].MoveInto(Frame0[0], 3720, 120, 1215, 375);
    Commands[CommandBack].Caption = "< &Back";
    Commands[CommandNext].MoveInto(Frame0[0], 4935, 120, 1215, 375);
    Commands[CommandNext].Caption = "&Next >";
    // Default makes Enter press Next, and Cancel further down makes Esc press the Cancel button.
    Commands[CommandNext].Default = true;
    Commands[CommandCancel].MoveInto(Frame0[0], 6360, 120, 1215, 375);
    Commands[CommandCancel].Caption = "Cancel";
    Commands[CommandCancel].Cancel = true;

    // Takes the frame's width at the time of the call and leaves 240 free on each side. The
    // welcome frame is 7800 - 2250 = 5550 wide, so its labels get 5070.
    auto text = [&](int index, ui::Frame& frame, int32_t top, int32_t height, const std::string& caption) {
        Labels[index].MoveInto(frame, 240, top, frame.Width() - 480, height);
        Labels[index].Caption = caption;
        Labels[index].WordWrap = true;
    };
    // Makes a hidden label that only stores text. FillDatabaseNameInLabels copies these captions
    // into the visible title and subtitle, so their place and size do not matter.
    auto source = [&](int index, const std::string& caption) {
        Labels[index].MoveInto(Frame0[HeaderBand], 240, 120, 100, 100);
        Labels[index].Caption = caption;
        Labels[index].Visible = false;
    };

    // Welcome.
    text(1, Frames[PageWelcome], 240, 735, "Welcome to the Load Database Wizard");
    Labels[1].FontBold = true;
    Labels[1].FontSize = 12;
    text(2, Frames[PageWelcome], 1200, 495,
         "This wizard helps you to manually load data into a GEM database.");
    text(3, Frames[PageWelcome], 4560, 255, "To continue, click Next.");

    // Database.
    source(10, "Choose a Database");
    source(19, "Into which GEM database do you want to load data?");
    // The inner pages take their size first: their texts are laid out across it.
    for (int f : {PageDatabase, PagePeriod, PageCollect, PageLoadSchedule, PagePolicy})
        Frames[f].Move(0, kHeaderHeight, kPageWidth, kPageHeight);
    text(11, Frames[PageDatabase], 240, 255, "Select a &database, and then click Next.");
    ListViews[ListDatabases].MoveInto(Frames[PageDatabase], 480, 600, 6840, 3360);
    ListViews[ListDatabases].View = ui::lvwReport;
    ListViews[ListDatabases].LabelEdit = ui::lvwManual;
    ListViews[ListDatabases].HideSelection = false;
    ListViews[ListDatabases].FullRowSelect = true;

    // Period.
    source(7, "Choose Period");
    source(8, "From which period of time should collected data be loaded into the <GEMdb> database?");
    text(12, Frames[PagePeriod], 240, 255, "Select a period, and then click Next.");
    Label1->MoveInto(Frames[PagePeriod], 480, 780, 735, 255);
    Label1->Caption = "&From:";
    Label2->MoveInto(Frames[PagePeriod], 480, 1260, 735, 255);
    Label2->Caption = "&Until:";
    for (int i : {PickerFromDate, PickerUntilDate}) {
        DTPickers[i].MoveInto(Frames[PagePeriod], 1320, i == PickerFromDate ? 720 : 1200, 3135, 315);
        DTPickers[i].Format = ui::dtpCustom;
        DTPickers[i].CustomFormat = "dddd dd MMMM yyyy";
    }
    for (int i : {PickerFromTime, PickerUntilTime}) {
        DTPickers[i].MoveInto(Frames[PagePeriod], 4560, i == PickerFromTime ? 720 : 1200, 1095, 315);
        DTPickers[i].Format = ui::dtpCustom;
        DTPickers[i].CustomFormat = "HH:mm";
        // Midnight of today: with the dates set in InitPages, both ends of the period start at
        // 00:00.
        DTPickers[i].Value = rt::DateOnly(rt::Now());
    }

    // Collect.
    source(6, "Collect Now");
    source(9, "Should data be collected now for the event sources associated with the <GEMdb> database?");
    text(13, Frames[PageCollect], 240, 255, "Choose one of the options, and then click Next.");
    CollectOptions[CollectFirst].MoveInto(Frames[PageCollect], 480, 720, 6840, 495);
    CollectOptions[CollectFirst].Caption =
        "&Collect the latest data for the associated event sources before loading data from the requested "
        "period into the database.";
    CollectOptions[CollectNot].MoveInto(Frames[PageCollect], 480, 1320, 6840, 495);
    CollectOptions[CollectNot].Caption = "&Load only data that had already been collected earlier.";
    // One of the two options is set from the start, so the collect page opens with Next enabled.
    CollectOptions[CollectNot].Value = true;

    // Load schedule: laid out, never shown.
    LoadOptions[0].MoveInto(Frames[PageLoadSchedule], 480, 720, 6840, 495);
    LoadOptions[0].Caption =
        "&Leave the current load schedule of <GEMdb> in place. The results of this manual load are "
        "overwritten by the next scheduled load.";
    LoadOptions[1].MoveInto(Frames[PageLoadSchedule], 480, 1320, 6840, 495);
    LoadOptions[1].Caption =
        "&Remove the current load schedule from <GEMdb>, so it is no longer loaded on schedule (until you "
        "set another load schedule).";
    LoadOptions[0].Value = true;

    // Policy.
    source(17, "Choose a Policy");
    source(18, "Which Policy should be applied to the data loaded into the <GEMdb> database?");
    text(15, Frames[PagePolicy], 240, 255, "Choose a policy, and then click Next.");
    PolicyOptions[PolicyMatching].MoveInto(Frames[PagePolicy], 480, 600, 6840, 255);
    PolicyOptions[PolicyMatching].Caption =
        "&Matching: the one that best matches the selected time interval.";
    PolicyOptions[PolicyNewest].MoveInto(Frames[PagePolicy], 480, 900, 6840, 255);
    PolicyOptions[PolicyNewest].Caption = "Ne&west: the latest one.";
    PolicyOptions[PolicyFixed].MoveInto(Frames[PagePolicy], 480, 1200, 6840, 255);
    PolicyOptions[PolicyFixed].Caption = "&Fixed: an explicit one from the following collection:";
    PolicyOptions[PolicyMatching].Value = true;
    TreeViews[TreePolicies].MoveInto(Frames[PagePolicy], 720, 1500, 6600, 2580);
    TreeViews[TreePolicies].LabelEdit = ui::tvwManual;
    TreeViews[TreePolicies].HideSelection = false;

    // Summary.
    text(20, Frames[PageSummary], 240, 735, "Completing the Load Database Wizard");
    Labels[20].FontBold = true;
    Labels[20].FontSize = 12;
    text(23, Frames[PageSummary], 1080, 255, "You are now ready to request the data to be loaded. ");
    text(
        24, Frames[PageSummary], 1380, 1095,
        "The database load request will be queued for execution on the server. Please note that the database "
        "status will not be updated immediately; only when the actual load process starts will the status be "
        "updated. This may take a little while to happen.");
    text(34, Frames[PageSummary], 2580, 255, "GEM database: ");
    text(22, Frames[PageSummary], 2880, 495, "Period: ");
    text(32, Frames[PageSummary], 3420, 255, "Policy: ");
    text(21, Frames[PageSummary], 3720, 255, "Collect now: ");
    text(30, Frames[PageSummary], 4020, 255, "Reset load schedule:");
    Labels[30].Visible = false;  // the load-schedule page is never shown
    text(25, Frames[PageSummary], 4560, 255,
         "To close this wizard and start the load request, click Finish.");

    // Errors.
    text(26, Frames[PageErrors], 240, 735, "Cannot Load the Database");
    Labels[26].FontBold = true;
    Labels[26].FontSize = 12;
    text(27, Frames[PageErrors], 1080, 255, "There were error(s):");
    text(36, Frames[PageErrors], 1440, 2895, "");
    text(28, Frames[PageErrors], 4560, 255, "To close this wizard, click Finish.");

    // Spare captions of the layout.
    for (int i : {14, 31, 33}) source(i, "");

    // The two load-schedule options are left out of the order, as their page is not shown.
    SetTabOrder({&ListViews[ListDatabases], &DTPickers[PickerFromDate], &DTPickers[PickerFromTime],
                 &DTPickers[PickerUntilDate], &DTPickers[PickerUntilTime], &CollectOptions[CollectFirst],
                 &CollectOptions[CollectNot], &PolicyOptions[PolicyMatching], &PolicyOptions[PolicyNewest],
                 &PolicyOptions[PolicyFixed], &TreeViews[TreePolicies], &Commands[CommandBack],
                 &Commands[CommandNext], &Commands[CommandCancel]});
}

// ---------------------------------------------------------------- navigation

int32_t frmLoadDBWizard::TargetPage(int32_t page, int button, bool realSources, bool never) {
    // The route alone, with no checks and no side effects: callers pass in what they know, and
    // false for a flag the page does not use. The collect page belongs to databases with real
    // event sources, the policy page to those whose schedule is never. With real false and never
    // true, Next leads from period to policy to summary, and Back retraces those steps.
    if (button == CommandBack) {
        switch (page) {
            case PageDatabase:
            case PageErrors:
                return PageWelcome;
            case PagePeriod:
                return PageDatabase;
            case PageCollect:
                return PagePeriod;
            case PagePolicy:
                return realSources ? PageCollect : PagePeriod;
            case PageSummary:
                // The policy page is the last one before the summary when it is in the route, so
                // it is tested first; after it come the collect page and then the period page.
                return never ? PagePolicy : realSources ? PageCollect : PagePeriod;
            default:
                return page;  // the welcome page, any other: shown again
        }
    }
    if (button == CommandNext) {
        switch (page) {
            case PageWelcome:
                return PageDatabase;
            case PageDatabase:
                return PagePeriod;
            case PagePeriod:
                // Real sources win over the schedule here, because the collect page comes first
                // and asks about the schedule when it is left.
                return realSources ? PageCollect : never ? PagePolicy : PageSummary;
            case PageCollect:
                return never ? PagePolicy : PageSummary;
            case PagePolicy:
                return PageSummary;
            default:
                return page;
        }
    }
    return page;
}

// Raises an error when no database is set, so it may be called only once a selection has reached
// m_Database; showing the period page takes care of that through its subtitle.
bool frmLoadDBWizard::LoadScheduleIsNever() {
    if (!m_Database) rt::Raise(rt::errc::ObjectNotSet);
    return m_Database->LoadSchedule()->IsNever();
}

// Next: the page's check and what it commits, then the page to show.
int32_t frmLoadDBWizard::LeavePage(int32_t page) {
    switch (page) {
        case PageWelcome:
            // The list is read anew each time the welcome page is left, so databases that began
            // loading or clearing meanwhile drop out. An earlier choice is selected again if it is
            // still listed.
            FillDatabaseList();
            return PageDatabase;
        case PagePeriod: {
            // The test stops at the first date refused, so one press of Next gives at most one
            // message.
            if (!DTPickers_Validate(PickerFromDate) || !DTPickers_Validate(PickerUntilDate))
                return core::WizardPages::kStay;
            const bool real = HasRealEventSources();
            // With real sources the next page is the collect page whatever the schedule says, so
            // the schedule is not read.
            return TargetPage(page, CommandNext, real, real ? false : LoadScheduleIsNever());
        }
        case PageCollect:
            // The route from the collect page does not look at the sources flag, so false is
            // enough.
            return TargetPage(page, CommandNext, false, LoadScheduleIsNever());
        case PageSummary:
            // LoadNow returns nothing and reports failure by setting m_CurrentPage to PageErrors.
            // Returning that page makes pages_ show it; after a success the window has been closed
            // and there is no page to move to. The IsLoaded test covers an exception raised after
            // the window was closed.
            LoadNow();
            return m_CurrentPage == PageErrors && IsLoaded() ? PageErrors : core::WizardPages::kStay;
        case PageErrors:
            pages_.Close();
            return core::WizardPages::kStay;
        // Covers the database page, which leads to the period, and the policy page, which leads to
        // the summary. Neither route depends on the flags.
        default:
            return TargetPage(page, CommandNext, false, false);
    }
}

void frmLoadDBWizard::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        databases::SimulatedErrorPreamble();
        switch (Index) {
            case CommandBack:
                pages_.Back();
                break;
            case CommandNext:
                pages_.Next();
                break;
            case CommandCancel:
                pages_.Close();
                break;
            default:
                break;
        }
    });
}

// ---------------------------------------------------------------- life

void frmLoadDBWizard::Form_Load() {
    guard_("Form_Load", [&] {
        // Both are set again on each load, so a window that is unloaded and loaded once more
        // starts on the welcome page.
        pages_.Reset();
        firstActivation_ = true;
        Width = 7900;
        Height = 6000;
    });
    guard_("Form_Load", [&] {
        for (int f : {PageSummary, PageErrors}) {
            Frames[f].Move(Frames[PageWelcome].Left(), Frames[PageWelcome].Top(), Frames[PageWelcome].Width(),
                           Frames[PageWelcome].Height());
        }
        Frame0[HeaderBand].Move(Pictures[PictureSide].Left(), 0);
    });
    guard_("Form_Load", [&] {
        // TreeEx() raises an error until this has run, so it has to come before the policy page is
        // filled by InitPages below.
        m_TreeEx = std::make_unique<clsTreeEx>();
        m_TreeEx->Tree(&TreeViews[TreePolicies]);
        TreeViews[TreePolicies].ImageList = frmResources::instance().CurrentImageList();
        // The header's picture: a GEM database.
        auto images = frmResources::instance().CurrentImageList();
        // Image 27 needs a list of at least 27 entries; with a shorter or missing list the header
        // picture is left as it is.
        if (images && images->ListImages.Count() >= kHeaderImage)
            Pictures[PictureHeader].Picture = images->ListImages(kHeaderImage).Picture();
    });
    guard_("Form_Load", [&] {
        Frames[PageDatabase].Move(0, Frame0[HeaderBand].Height(), kPageWidth, kPageHeight);
        for (int f : {PagePeriod, PageCollect, PageLoadSchedule, PagePolicy}) {
            Frames[f].Move(Frames[PageDatabase].Left(), Frames[PageDatabase].Top(),
                           Frames[PageDatabase].Width(), Frames[PageDatabase].Height());
            Frames[f].Visible = false;
        }
    });
    guard_("Form_Load", [&] { ShowPageHeader(false); });
    // The database list is filled here for the first time and again when the welcome page is left.
    // For the collect page InitPages has nothing to do.
    for (int32_t page : {PageCollect, PageDatabase, PagePeriod, PagePolicy})
        guard_("Form_Load", [&] { InitPages(page); });
    m_CurrentPage = PageWelcome;
}

// Only the first activation after a load shows the welcome page: a later one
// (another window was in front) leaves the page and its number as they are.
void frmLoadDBWizard::Form_Activate() {
    guard_("Form_Activate", [&] {
        databases::SimulatedErrorPreamble();
        if (!firstActivation_) return;
        firstActivation_ = false;
        ShowPage(m_CurrentPage);
    });
}

void frmLoadDBWizard::Form_QueryUnload(bool& Cancel, int) { pages_.QueryUnload(Cancel); }

void frmLoadDBWizard::Form_Unload(bool&) {
    // Dropping the database also drops the preselection: FillDatabaseList selects an entry only
    // when it matches m_Database, so the next load starts with none.
    guard_.Quietly("Form_Unload", [&] { m_Database.reset(); });
    guard_.Quietly("Form_Unload", [&] { m_TreeEx.reset(); });
}

// Usable only between Form_Load and Form_Unload; outside that span it raises an error instead of
// following a null pointer.
clsTreeEx& frmLoadDBWizard::TreeEx() {
    if (!m_TreeEx) rt::Raise(rt::errc::ObjectNotSet);
    return *m_TreeEx;
}

// ---------------------------------------------------------------- pages

void frmLoadDBWizard::ShowPageHeader(bool show) {
    // The band and the side picture exclude each other: true suits the inner pages with title and
    // subtitle, false the welcome, summary and errors pages.
    Frame0[HeaderBand].Visible = show;
    Pictures[PictureSide].Visible = !show;
}

void frmLoadDBWizard::FillDatabaseNameInLabels(int titleIndex, int subtitleIndex) {
    // The source label keeps its marker and only the visible subtitle gets the name. Going back
    // and choosing another database therefore shows the new name on the next page.
    Labels[LabelTitle].Caption = Labels[titleIndex].Caption();
    Labels[LabelSubtitle].Caption =
        WithDatabaseName(Labels[subtitleIndex].Caption(), [this] { return SelectedDatabaseName(); });
}

std::shared_ptr<vrdeng50::clsDatabase> frmLoadDBWizard::SelectedDatabase() {
    // Looks the database up by the text of the first selected row, so that text must stay the
    // plain database name FillDatabaseList puts there. Returns null when no row is selected.
    for (auto& item : ListViews[ListDatabases].ListItems)
        if (item.Selected()) return core::App().Databases()->Item(item.Text());
    return nullptr;
}

// More than a getter: it stores the current selection in m_Database. Showing a page whose subtitle
// holds the marker thereby brings m_Database up to date, and raises an error if nothing is
// selected.
std::string frmLoadDBWizard::SelectedDatabaseName() {
    m_Database = SelectedDatabase();
    if (!m_Database) rt::Raise(rt::errc::ObjectNotSet);
    return m_Database->Name();
}

void frmLoadDBWizard::ShowPage(int32_t page) {
    // Hides the pages before one is shown, so two frames never overlap. The load-schedule frame is
    // absent because Form_Load hides it and no case shows it.
    for (int f : {PageDatabase, PagePeriod, PageCollect, PagePolicy, PageWelcome, PageSummary, PageErrors})
        Frames[f].Visible = false;
    auto& back = Commands[CommandBack];
    auto& next = Commands[CommandNext];
    auto headerPage = [&](int title, int subtitle, const std::function<bool()>& nextEnabled) {
        ShowPageHeader(true);
        // Next's state is worked out first but applied last. If this step or the filling of the
        // labels raises an error, the buttons keep the state of the page before.
        const bool enabled = nextEnabled();
        FillDatabaseNameInLabels(title, subtitle);
        back.Visible = true;
        back.Enabled = true;
        next.Caption = kNext;
        next.Enabled = enabled;
    };
    switch (page) {
        case PageWelcome:
            Frames[PageWelcome].Visible = true;
            ShowPageHeader(false);
            back.Visible = true;
            back.Enabled = false;
            next.Caption = kNext;
            next.Enabled = true;
            next.TrySetFocus();
            break;
        case PageDatabase:
            Frames[PageDatabase].Visible = true;
            // Next needs a selected entry: a preselection the list does not show leaves none.
            headerPage(10, 19, [&] { return SelectedDatabase() != nullptr; });
            break;
        case PagePeriod:
            Frames[PagePeriod].Visible = true;
            headerPage(7, 8, [&] {
                // The comparison is strict: a period of 08:00 until 08:00 on the same day is empty
                // and keeps Next disabled.
                return databases::MomentKey(PickerDateTime(PickerFromDate, PickerFromTime)) <
                       databases::MomentKey(PickerDateTime(PickerUntilDate, PickerUntilTime));
            });
            break;
        case PageCollect:
            Frames[PageCollect].Visible = true;
            headerPage(6, 9, [&] {
                return CollectOptions[CollectFirst].Value() || CollectOptions[CollectNot].Value();
            });
            break;
        case PagePolicy:
            Frames[PagePolicy].Visible = true;
            // The option is applied before the header is set up and the Next rule after it.
            // headerPage enables Next without a condition, so a rule that runs earlier would be
            // overwritten.
            ApplyPolicyOption();
            headerPage(17, 18, [] { return true; });
            ApplyNextRuleOfPolicyPage();
            break;
        case PageSummary: {
            Frames[PageSummary].Visible = true;
            ShowPageHeader(false);
            back.Visible = true;
            back.Enabled = true;
            next.Caption = kFinish;
            next.Enabled = true;
            // The summary reads m_Database and not the list, and stops with an error if it is
            // empty. The captions are then built whole on each visit, so changes made after going
            // back show up.
            if (!m_Database) rt::Raise(rt::errc::ObjectNotSet);
            Labels[LabelSummaryDatabase].Caption = "GEM database: " + m_Database->Name();
            Labels[LabelSummaryPeriod].Caption =
                "Period: " + std::string(" From ") +
                DateToString(PickerDateTime(PickerFromDate, PickerFromTime)) + "\r\n" +
                "              until " + DateToString(PickerDateTime(PickerUntilDate, PickerUntilTime));
            Labels[LabelSummaryPolicy].Caption = "Policy: " + PolicySummary();
            Labels[LabelSummaryCollect].Caption =
                std::string("Collect now: ") + (CollectOptions[CollectFirst].Value() ? "Yes." : "No.");
            break;
        }
        case PageErrors:
            Frames[PageErrors].Visible = true;
            ShowPageHeader(false);
            back.Visible = true;
            // Back stays visible but disabled, which leaves Finish and Cancel as the ways out of a
            // failed request.
            back.Enabled = false;
            next.Caption = kFinish;
            next.Enabled = true;
            break;
        default:
            break;
    }
}

void frmLoadDBWizard::FillDatabaseList() {
    auto& list = ListViews[ListDatabases];
    // Clearing the rows also loses the selection, which the loop restores by name.
    list.ListItems.Clear();
    for (auto& db : core::App().Databases()->Items()) {
        // Only GEM databases with at least one log platform instance are offered, and those being
        // loaded or cleared are passed over.
        if (db->DatabaseType() != vrdeng50::dbtGem || db->LogPlatformInstances()->Count() < 1) continue;
        const int32_t status = db->Status();
        if (status == vrdeng50::dbsLoading || status == vrdeng50::dbsClearing) continue;
        // Set as soon as one database qualifies, selected or not. When the database page is shown,
        // ShowPage decides again by the selection.
        Commands[CommandNext].Enabled = true;
        auto& item =
            list.ListItems.Add(-1, "", db->Name(), {}, rt::Variant(PublicsVrdgui::GetDatabaseImageIndex(db)));
        if (m_Database && db->Name() == m_Database->Name()) item.Selected = true;
    }
    list.Refresh();
}

void frmLoadDBWizard::InitPages(int32_t page) {
    switch (page) {
        case PageDatabase: {
            auto& list = ListViews[ListDatabases];
            list.ColumnHeaders.Clear();
            list.ColumnHeaders.Add(-1, "", "Database Name", list.Width() - 90);
            list.SmallIcons = frmResources::instance().CurrentImageList();
            list.Icons = frmResources::instance().CurrentImageList();
            FillDatabaseList();
            break;
        }
        case PagePeriod:
            // Only the date parts of these values are used, joined with the midnight times from
            // Design. Opened on 12 March at 15:20, the wizard offers 12 March 00:00 until 13 March
            // 00:00, exactly one day. The second date is also the latest that DTPickers_Validate
            // accepts.
            DTPickers[PickerFromDate].Value = rt::Now();
            DTPickers[PickerUntilDate].Value = rt::DateAdd("d", 1, rt::Now());
            break;
        case PagePolicy:
            FillPolicyTree();
            // The tree can be used for Fixed and for Matching. Design sets Matching, so it starts
            // enabled.
            TreeViews[TreePolicies].Enabled =
                PolicyOptions[PolicyFixed].Value() || PolicyOptions[PolicyMatching].Value();
            break;
        default:
            break;
    }
}

// Cuts the date off a time picker's value. The seconds are kept although the picker's HH:mm format
// does not show them; Design starts them at zero.
rt::Date frmLoadDBWizard::PickerTime(int index) {
    rt::Date v = DTPickers[index].Value;
    return rt::TimeSerial(rt::Hour(v), rt::Minute(v), rt::Second(v));
}

rt::Date frmLoadDBWizard::PickerDate(int index) {
    rt::Date v = DTPickers[index].Value;
    return rt::DateSerial(rt::Year(v), rt::Month(v), rt::Day(v));
}

// One end of the period comes from two controls: the day from the date picker, the clock time from
// the time picker. A date of 5 May at 15:20 and a time of 08:30 give 5 May 08:30.
rt::Date frmLoadDBWizard::PickerDateTime(int dateIndex, int timeIndex) {
    rt::Date d = PickerDate(dateIndex);
    rt::Date t = PickerTime(timeIndex);
    return rt::MakeDate(rt::Year(d), rt::Month(d), rt::Day(d), rt::Hour(t), rt::Minute(t), rt::Second(t));
}

std::string frmLoadDBWizard::DateToString(rt::Date d) const {
    return rt::ShownDate(d, rt::Shown::LongDate) + " " + rt::ShownDate(rt::TimeOnly(d), rt::Shown::LongTime);
}

// Dates only: From from EarliestDate to today, Until to tomorrow.
bool frmLoadDBWizard::DTPickers_Validate(int index) {
    // Compares whole days, so the time pickers play no part. If today is 12 March, From may be the
    // 12th but not the 13th, and Until may be the 13th but not the 14th. An index other than the
    // two date pickers passes.
    const rt::Date today = rt::Today();
    const rt::Date earliest = core::App().InputCheck()->EarliestDate();
    // Tells the user the allowed range, puts the focus on the refused picker and returns false for
    // the caller to pass on. focusFirst only sets the order of message and focus. In unit-test
    // mode the box is left out, since it would wait for an answer.
    auto refuse = [&](int picker, rt::Date upper, bool focusFirst) {
        auto message = [&] {
            if (!PublicsVrdgui::IsUnitTestMode())
                ui::MsgBox("Please enter a date between " + rt::ShownDate(earliest, rt::Shown::ShortDate) +
                               " and " + rt::ShownDate(upper, rt::Shown::ShortDate),
                           ui::vbExclamation, Caption());
        };
        if (!focusFirst) message();
        DTPickers[picker].TrySetFocus();
        if (focusFirst) message();
        return false;
    };
    const double low = databases::MomentKey(earliest);
    if (index == PickerFromDate) {
        const double d = databases::MomentKey(PickerDate(PickerFromDate));
        if (d < low || d > databases::MomentKey(today)) return refuse(PickerFromDate, today, false);
    }
    if (index == PickerUntilDate) {
        const rt::Date tomorrow = rt::DateAdd("d", 1, today);
        const double d = databases::MomentKey(PickerDate(PickerUntilDate));
        if (d < low || d > databases::MomentKey(tomorrow)) return refuse(PickerUntilDate, tomorrow, true);
    }
    return true;
}

// Works from the list selection, not from m_Database. One source whose agent has a system agent is
// enough for true; no selection or no such source gives false, and the collect page is then
// skipped.
bool frmLoadDBWizard::HasRealEventSources() {
    auto db = SelectedDatabase();
    if (!db) return false;
    for (auto& source : db->LogPlatformInstances()->Items())
        if (source->Agent()->HasSysAgent()) return true;
    return false;
}

void frmLoadDBWizard::ListViews_Click(int Index) {
    guard_("ListViews_Click", [&] {
        databases::SimulatedErrorPreamble();
        if (Index != 0) return;
        // Keeps m_Database in step with the list. A click that leaves no row selected sets it to
        // null and disables Next.
        m_Database = SelectedDatabase();
        Commands[CommandNext].Enabled = m_Database != nullptr;
    });
}

// A Value set by code may raise this too: it only recomputes Next, and only
// on the period page.
void frmLoadDBWizard::DTPickers_Change(int) {
    guard_.Quietly("DTPickers_Change", [&] {
        databases::SimulatedErrorPreamble();
        if (m_CurrentPage != PagePeriod) return;
        // The same strict comparison as in ShowPage for this page; the two must stay alike, or
        // Next would change its state when the page is shown again.
        Commands[CommandNext].Enabled =
            databases::MomentKey(PickerDateTime(PickerFromDate, PickerFromTime)) <
            databases::MomentKey(PickerDateTime(PickerUntilDate, PickerUntilTime));
    });
}

void frmLoadDBWizard::LoadOptions_Click(int) {
    guard_("LoadOptions_Click", [&] {
        databases::SimulatedErrorPreamble();
        Commands[CommandNext].Enabled = true;
    });
}

// The request: the period (swapped when reversed), the load policy, the load; a
// failure is shown on the errors page.
void frmLoadDBWizard::LoadNow() {
    try {
        databases::SimulatedErrorPreamble();
        // LeavePage reads this number after the call, so it is set here to make sure that
        // PageErrors can only come from the catch block of this run.
        m_CurrentPage = PageSummary;
        rt::Date from = PickerDateTime(PickerFromDate, PickerFromTime);
        rt::Date until = PickerDateTime(PickerUntilDate, PickerUntilTime);
        // From 10 May 12:00 until 9 May 12:00 is sent as 9 May until 10 May. The period page
        // already disables Next for such a span, so this is a second barrier.
        if (databases::MomentKey(from) > databases::MomentKey(until)) std::swap(from, until);
        if (!m_Database) rt::Raise(rt::errc::ObjectNotSet);
        // The policy is written before the load is requested; if writing it raises an error, no
        // request is sent.
        WriteLoadPolicy();
        core::Hourglass("Start loading of database '" + m_Database->Name() + "'...");
        m_Database->Load(from, until, CollectOptions[CollectFirst].Value());
        core::EndHourglass();
        // Both texts are copied before the window closes, because Form_Unload releases m_Database
        // and the message below still needs the name and the title.
        const std::string name = m_Database->Name(), title = Caption();
        pages_.Close();
        // The request is the server's now: the person is told it was handed over.
        if (!PublicsVrdgui::IsUnitTestMode())
            ui::MsgBox("The Vorlane Server was asked to load database '" + name +
                           "'. The database's status shows when the load has ended.",
                       ui::vbInformation, title);
    } catch (...) {
        // The order matters: the exception is captured first, its details are read, and only then
        // is the error cleared, as the errors page shows that text.
        rt::CaptureCurrentException();
        guard_.TraceOnly("LoadNow");
        const std::string details = ErrorFeedback::GetErrorDetailsText();
        rt::Err().Clear();
        Labels[LabelErrors].Caption = details;
        // An exception from Load skips EndHourglass, so the wait state is ended here.
        core::CancelHourglass();
        // Only the number is set here; the page appears once LeavePage returns it to pages_.
        m_CurrentPage = PageErrors;
    }
}
