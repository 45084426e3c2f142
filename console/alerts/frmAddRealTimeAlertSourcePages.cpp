// The Add Real-time Event Source wizard's pages and flow: the page frames and
// their texts, the load and unload, Next and Back with each page's checks, the
// summary, and the server changes of Next on pages 5 and 6 and of Finish.
#include <algorithm>

#include "alerts/frmAddRealTimeAlertSource.h"
#include "alerts/frmAddRealTimeAlertSourceParts.h"
#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

using rtasource::AuditWindow;

const frame::WindowRegistration registration{
    frame::wnd::AddRealTimeAlertSource,
    [] { return std::shared_ptr<ui::Form>(frmAddRealTimeAlertSource::instancePtr()); }};

constexpr const char* kCrLf = "\r\n";
constexpr const char* kIndent = "        ";
// These captions also serve as state: Commands_Click compares the button's caption with kFinish,
// so the button must be given these constants and no other text.
constexpr const char* kNext = "&Next >";
constexpr const char* kFinish = "&Finish";
constexpr int32_t kRealTimeDbIcon = 27, kLoadDbIcon = 23;

// Twips of the window: the side picture, the header, the pages, the button bar.
constexpr int32_t kWidth = 7900, kSide = 2520, kHeader = 1095, kBarTop = 5325;

// Every occurrence of what, case-sensitively.
std::string Fill(std::string text, const std::string& what, const std::string& with) {
    return rt::Replace(text, what, with);
}

}  // namespace

// ---------------------------------------------------------------- design

ui::Label& frmAddRealTimeAlertSource::AddPageLabel(ui::Control& container, const std::string& caption,
                                                   int32_t left, int32_t top, int32_t width, int32_t height) {
    // UBound is asked only when a label exists; indices run on from there, so after labels 0 to 2
    // the next is 3.
    const int32_t index = PageLabels.Count() == 0 ? 0 : PageLabels.UBound() + 1;
    auto& label = PageLabels.Add(index);
    label.Caption = caption;
    label.WordWrap = true;
    label.MoveInto(container, left, top, width, height);
    return label;
}

void frmAddRealTimeAlertSource::DesignPages() {
    // The button bar with the four buttons, the hidden frame.
    auto& bar = Frames[FrameButtons];
    bar.BorderStyle = 0;
    // Bar and pages share the client height of 6000 that Form_Load sets: 5325 for the pages leaves
    // 675 for the bar.
    bar.Move(0, kBarTop, kWidth, 6000 - kBarTop);
    // The step of 1215 is the button width of 1095 and a gap of 120. Cancel moves another 120 to
    // the right, which sets it off from Back and Next.
    for (int i : {CommandBack, CommandNext, CommandCancel})
        Commands[i].MoveInto(bar, 3975 + 1215 * (i - 1) + (i == CommandCancel ? 120 : 0), 165, 1095, 375);
    Frames[FrameHidden].Visible = false;

    // The header of the inner pages.
    auto& header = Frames[FrameHeader];
    header.BorderStyle = 0;
    header.BackColor = 0xFFFFFF;
    header.Move(0, 0, kWidth, kHeader);
    Labels0[LabelHeader].FontBold = true;
    Labels0[LabelHeader].MoveInto(header, 240, 120, 6600, 255);
    Labels1[LabelHeader].WordWrap = true;
    Labels1[LabelHeader].MoveInto(header, 480, 420, 6360, 615);
    Pictures[PictureHeader].MoveInto(header, 7140, 120, 600, 600);
    Pictures[PictureHeader].BorderStyle = 0;
    Pictures[PictureHeaderAlt].MoveInto(header, 7140, 120, 600, 600);
    Pictures[PictureHeaderAlt].BorderStyle = 0;
    Pictures[PictureHeaderAlt].Visible = false;
    header.Visible = false;

    // The outer pages beside the side picture.
    Pictures[PictureSide].Move(0, 0, kSide, kBarTop);
    Pictures[PictureSide].BorderStyle = 0;
    for (int page : {PageWelcome, PageNoDatabase, PageCompletion, PageFailure}) {
        Frames[page].BorderStyle = 0;
        Frames[page].Move(kSide, 0, kWidth - kSide, kBarTop);
        Frames[page].Visible = page == PageWelcome;
    }
    // The text width beside the picture: 7900 - 2520 - 480 = 4900, which leaves a margin of 240 on
    // both sides.
    constexpr int32_t kOuter = kWidth - kSide - 480;
    auto title = [&](int page, const char* text) {
        auto& label = AddPageLabel(Frames[page], text, 240, 240, kOuter, 735);
        label.FontSize = 14;
        label.FontBold = true;
    };
    const char* welcome = "Welcome to the Add Real-time Event Source Wizard";
    const char* helps = "This wizard helps you to configure the retrieval of real-time audit data.";
    title(PageWelcome, welcome);
    AddPageLabel(Frames[PageWelcome], helps, 240, 1200, kOuter, 615);
    AddPageLabel(Frames[PageWelcome], "To continue, click Next.", 240, 4560, kOuter, 255);
    title(PageNoDatabase, welcome);
    AddPageLabel(Frames[PageNoDatabase], helps, 240, 1200, kOuter, 615);
    AddPageLabel(
        Frames[PageNoDatabase],
        "You need to dedicate a GEM database to receiving real-time audit data, but all of your GEM "
        "databases are already associated with non-Real-time Event Sources. Please, remove all event "
        "sources from one of your GEM databases, or add a new GEM database, and try again.",
        240, 1920, kOuter, 1455);
    AddPageLabel(Frames[PageNoDatabase], "To finish this wizard, click Finish.", 240, 4560, kOuter, 255);
    title(PageCompletion, "Completing the Add Real-time Event Source Wizard");
    AddPageLabel(Frames[PageCompletion], "You have successfully defined a Real-time Event Source.", 240, 1200,
                 kOuter, 255);
    LabelFinish->WordWrap = true;
    LabelFinish->MoveInto(Frames[PageCompletion], 240, 1560, kOuter, 2880);
    AddPageLabel(Frames[PageCompletion], "To close this wizard, click Finish.", 240, 4560, kOuter, 255);
    title(PageFailure, "Unsuccessful Ending of the Add Real-time Event Source Wizard");
    Pictures[PictureFailure].MoveInto(Frames[PageFailure], 240, 1080, 480, 480);
    Pictures[PictureFailure].BorderStyle = 0;
    Pictures[PictureFailureAlt].MoveInto(Frames[PageFailure], 240, 1080, 480, 480);
    Pictures[PictureFailureAlt].BorderStyle = 0;
    Pictures[PictureFailureAlt].Visible = false;
    AddPageLabel(Frames[PageFailure], "There were error(s):", 840, 1140, kOuter - 600, 255);
    LabelsFailure->WordWrap = true;
    LabelsFailure->MoveInto(Frames[PageFailure], 240, 1680, kOuter, 2760);
    AddPageLabel(Frames[PageFailure], "To close this wizard, click Finish.", 240, 4560, kOuter, 255);

    // The inner pages under the header, with their titles kept for the header.
    const std::pair<const char*, const char*> headers[] = {
        {"Choose a GEM Database",
         "Which unused GEM database should be dedicated to receiving real-time data?"},
        {"Choose a real-time data Flush Schedule",
         "How frequently should the Real-time Database be emptied?"},
        {"Choose a Machine", "To which machine should the Real-time Event Source be added?"},
        {"Choose Real-time Event Source Type",
         "What kind of real-time data should be relayed through <relay-system>?"},
        {"Define the Real-time Event Source Properties",
         "How should the <rta-name> Real-time Event Source be configured on <relay-system>?"},
        {"Choose a Collect Schedule",
         "How frequently do you want to collect real-time data from the <rta-name> Real-time Event Source on "
         "<relay-system>?"},
        {"Choose a GEM Database",
         "Into which database should the data from the <rta-name> Real-time Event Source (relayed through "
         "<relay-system>) be loaded?"},
        {"Choose a Load Schedule", "How frequently do you want to load data into database <GEMdb>?"},
    };
    // The headers stand in the order of the page constants and are picked by page -
    // PageRealTimeDatabase, so a page put in between needs its entry at the same place.
    for (int page = PageRealTimeDatabase; page <= PageLoad; ++page) {
        Frames[page].BorderStyle = 0;
        Frames[page].Move(0, rtasource::kPageTop, rtasource::kPageWidth, rtasource::kPageHeight);
        Frames[page].Visible = false;
        Labels0[page].Caption = headers[page - PageRealTimeDatabase].first;
        Labels1[page].Caption = headers[page - PageRealTimeDatabase].second;
        Labels0[page].Visible = false;
        Labels1[page].Visible = false;
        // These labels stay hidden. They keep the texts with their placeholders, and ShowInnerPage
        // writes a filled copy to the header at each showing, so a later change of machine or name
        // shows up.
        Labels0[page].Container = Frames[FrameHidden];
        Labels1[page].Container = Frames[FrameHidden];
    }
    constexpr int32_t kLeft = 240, kInner = kWidth - 2 * kLeft;
    auto databases = [&](ui::ListView& list, int page, int32_t top, int32_t height) {
        list.View = ui::lvwReport;
        list.HideSelection = false;
        list.LabelEdit = ui::lvwManual;
        list.MoveInto(Frames[page], kLeft, top, kInner, height);
    };
    databases(ListViewsDB[ListRealTime], PageRealTimeDatabase, 240, 3255);
    AddPageLabel(Frames[PageRealTimeDatabase], "Choose a GEM database, and then click Next.", kLeft, 3720,
                 kInner, 255);
    AddPageLabel(Frames[PageFlush], "Compose a real-time data flush schedule, and then click Next.", kLeft,
                 3000, kInner, 255);
    ListView->View = ui::lvwReport;
    ListView->HideSelection = false;
    ListView->LabelEdit = ui::lvwManual;
    ListView->MoveInto(Frames[PageMachine], kLeft, 240, kInner, 2895);
    AddPageLabel(
        Frames[PageMachine],
        "Select a machine, and then click Next. On this machine, the Real-time Event Source will listen "
        "for incoming alerts. From there, the alerts will be securely relayed to the Vorlane Server.",
        kLeft, 3240, kInner, 735);
    ListViewType->View = ui::lvwReport;
    ListViewType->HideSelection = false;
    ListViewType->LabelEdit = ui::lvwManual;
    ListViewType->MoveInto(Frames[PageType], kLeft, 240, kInner, 2415);
    LabelTypeName->Caption = "Real-time Event Source Name:";
    LabelTypeName->MoveInto(Frames[PageType], kLeft, 2820, 2535, 255);
    plTypeName->MoveInto(Frames[PageType], kLeft + 2640, 2775, kInner - 2640, 315);
    Labels[LabelTypeInstruction].WordWrap = true;
    Labels[LabelTypeInstruction].MoveInto(Frames[PageType], kLeft, 3240, kInner, 735);
    ListViewProps->View = ui::lvwReport;
    ListViewProps->HideSelection = false;
    // With manual label edit a row opens through StartLabelEdit, which the Edit button, F2 and a
    // double click lead to.
    ListViewProps->LabelEdit = ui::lvwManual;
    // The list gives up 1215 of its width for the Edit button: it ends at 6445 and the button
    // starts at 6565, 120 further on.
    ListViewProps->MoveInto(Frames[PageProperties], kLeft, 240, kInner - 1215, 3255);
    Commands[CommandEdit].MoveInto(Frames[PageProperties], kLeft + kInner - 1095, 240, 1095, 375);
    Commands[CommandEdit].Visible = true;
    AddPageLabel(Frames[PageProperties],
                 "To define properties select an item and click Edit, and then click Next.", kLeft, 3720,
                 kInner, 255);
    AddPageLabel(Frames[PageCollect], "Compose a real-time data collect schedule, and then click Next.",
                 kLeft, 3720, kInner, 255);
    databases(ListViewsDB[ListLoad], PageLoadDatabase, 240, 2895);
    AddPageLabel(
        Frames[PageLoadDatabase],
        "The real-time events are already automatically loaded into the Real-time Database. If you want, "
        "you can also automatically load the collected alerts into another GEM Database, on a schedule. "
        "In that case, select a GEM Database, and click Next.",
        kLeft, 3240, kInner, 735);
    Labels[LabelLoadInstruction].MoveInto(Frames[PageLoad], kLeft, 3720, kInner, 255);
    Frames[FrameButtons].Visible = true;
    SetTabOrder({&ListViewsDB[ListRealTime], &ListView.get(), &ListViewType.get(), &plTypeName.get(),
                 &ListViewProps.get(), &Commands[CommandEdit], &ListViewsDB[ListLoad], &Commands[CommandBack],
                 &Commands[CommandNext], &Commands[CommandCancel]});
}

// ---------------------------------------------------------------- load and unload

void frmAddRealTimeAlertSource::InitWizardObjects() {
    // Clears what a former run left, so it must come before Form_Load counts databases into the
    // zeroed counters. m_MachineName is left alone here because FillMachines still needs it to
    // preselect a row; Form_Unload clears it.
    m_FlushSchedule.reset();
    m_CollectSchedule.reset();
    m_LoadSchedule.reset();
    m_FlushPageReady = m_CollectPageReady = m_LoadPageReady = false;
    m_LastHoursText.clear();
    m_LoadSlidingDays.clear();
    m_CurrentPage = 0;
    std::fill(std::begin(m_PrevPage), std::end(m_PrevPage), uint16_t{0});
    m_Finished = m_CancelPressed = false;
    m_FailureText.clear();
    m_Summary.clear();
    m_RTDBMarked = false;
    m_RTDBName.clear();
    m_ChosenRTDBName.clear();
    m_RTADatabase.reset();
    m_RTDBCount = m_EmptyGemDbCount = 0;
    m_LoadDbCount = m_LoadWanted = 0;
    m_LoadDbName.clear();
    m_CommitStage = StageNone;
    m_RTDBListFilled = m_MachineListFilled = m_PropColumnsMade = m_LoadDbListFilled = false;
    m_AddingSource = false;
    m_RelayMachine.reset();
    m_RelayOSType.reset();
    m_PlatformType.reset();
    m_Source.reset();
    m_SourceAdded = m_MachineChanged = false;
    m_AddedType.clear();
    m_AddedName.clear();
    m_PropNames.clear();
    m_PropValues.clear();
    m_PropCount = 0;
    m_EditRequested = m_DeselectPending = false;
    m_LastDbItem = 0;
    m_LastMachine.clear();
}

// Resets the state, counts the databases and then picks the first page from the counts, so the
// order of the steps matters.
void frmAddRealTimeAlertSource::Form_Load() {
    // Each step on its own: a failure is reported and the load goes on.
    auto step = [&](auto&& body) { guard_("Form_Load", body); };
    step([&] {
        InitWizardObjects();
        pages_.Reset();
        SetClientSize(kWidth, 6000);
        m_LastDbItem = -1;
        // kNoPage means there is no page to go back to. GoTo overwrites an entry when its page is
        // reached, and Moved reads it to switch Back on or off.
        std::fill(m_PrevPage, m_PrevPage + 12, kNoPage);
        for (int page = 0; page <= PageFailure; ++page) {
            Frames[page].Visible = false;
            Frames[page].Enabled = false;
        }
        Frames[FrameHeader].Visible = false;
        Frames[FrameHeader].Enabled = false;
        m_PropList.Bind(*ListViewProps, 0, core::PropertyList::NiceNames::All);
        // One pane of each set is seen at a time: all in the place of pane 0.
        for (ScheduleSet* s : {&setA_, &setB_, &setC_})
            for (size_t i = 1; i < s->kinds.size(); ++i) {
                auto& first = s->panes[0];
                auto& pane = s->panes[static_cast<int>(i)];
                pane.Container = first.Container();
                pane.Move(first.Left(), first.Top(), first.Width(), first.Height());
            }
    });
    step([&] {
        // Counts the databases that can be dedicated: of the GEM type, without event sources and
        // not loaded. FillRealTimeDatabases applies the same test and raises on an empty list, so
        // both tests must change together. Databases that are real-time already are counted apart.
        for (auto& db : core::App().Databases()->Items()) {
            if (db->DatabaseType() == vrdeng50::dbtGem && db->LogPlatformInstances()->Count() == 0 &&
                db->Status() == vrdeng50::dbsNotLoaded)
                ++m_EmptyGemDbCount;
            if (db->DatabaseType() == vrdeng50::dbtRealTime) ++m_RTDBCount;
        }
    });
    step([&] {
        // Either count is enough to start. With no free database but one real-time database the
        // wizard opens on the welcome page, since LeavePage then skips the choice of a database;
        // only 0 and 0 leads to the page without a way on.
        const int first = m_EmptyGemDbCount == 0 && m_RTDBCount == 0 ? PageNoDatabase : PageWelcome;
        Frames[first].Visible = true;
        Frames[first].Enabled = true;
        // m_Finished is still false, so with this caption Commands_Click just unloads the window.
        if (first == PageNoDatabase) Commands[CommandNext].Caption = kFinish;
        m_CurrentPage = first;
    });
    // MakeRealTimeDatabase dereferences this schedule, so it has to exist before the type page is
    // left.
    step([&] { m_FlushSchedule = std::make_shared<vrdeng50::clsSchedule>(); });
    step([&] { RaiseCoverageTestError(); });
}

void frmAddRealTimeAlertSource::Form_QueryUnload(bool& Cancel, int) { pages_.QueryUnload(Cancel); }

void frmAddRealTimeAlertSource::Form_Unload(bool&) {
    guard_.Quietly("Form_Unload", [&] {
        // Whatever closes the wizard before its Finish went through (Cancel, the
        // close box, a failure) undoes this run, except the page saying no
        // database is free, where nothing was done.
        if (m_CommitStage < StageDone && m_CurrentPage != PageNoDatabase) RollbackRealTimeSource(false);
    });
    m_MachineName.clear();
}

// ---------------------------------------------------------------- buttons

void frmAddRealTimeAlertSource::Commands_Click(int Index) {
    auto busy = pages_.Busy();
    try {
        switch (Index) {
            case CommandBack:
                ProcessBack();
                break;
            case CommandNext:
                // Finish has two meanings. With m_Finished set, as on the completion page, the
                // click goes on to ProcessNext and from there to CommitFinish. Without it, as on
                // the page saying no database is free, there is nothing to commit and the window
                // is unloaded; Form_Unload decides what to undo.
                if (Commands[CommandNext].Caption() == kFinish && !m_Finished) {
                    // Given up before Unload, so the form does not close while this click still
                    // holds it busy.
                    busy.Release();
                    Unload();
                    return;
                }
                if (!Commands[CommandNext].Enabled()) return;
                ProcessNext();
                break;
            case CommandCancel:
                m_Finished = false;
                m_CancelPressed = true;
                busy.Release();
                Unload();
                break;
            case CommandEdit:
                EditProperty();
                break;
            default:
                break;
        }
    } catch (...) {
        // Errors of Next, Back and Edit meet here. If the failure came from adding the source,
        // ProcessNext has already put its details into m_FailureText.
        pages_.Fail("Commands_Click");
    }
}

void frmAddRealTimeAlertSource::DisableAllButtons() {
    for (int i : {CommandBack, CommandNext, CommandCancel, CommandEdit}) Commands[i].Enabled = false;
}

void frmAddRealTimeAlertSource::EnableAllButtons() {
    // Back is switched on as well, whatever the page, so a caller on a page without a way back
    // must switch it off afterwards, as ShowFailurePage does.
    for (int i : {CommandBack, CommandNext, CommandCancel, CommandEdit}) Commands[i].Enabled = true;
    Commands[CommandNext].TrySetFocus();
}

void frmAddRealTimeAlertSource::ShowFailurePage(const std::string& text) {
    // Stored before ShowPage, because ShowOuterPage copies m_FailureText into the label.
    // EnableAllButtons has to run before Back is disabled, or it would switch Back on again.
    m_FailureText = text;
    m_CurrentPage = PageFailure;
    EnableAllButtons();
    Commands[CommandNext].Caption = kFinish;
    Commands[CommandBack].Enabled = false;
    ShowPage(PageFailure);
}

// ---------------------------------------------------------------- showing a page

void frmAddRealTimeAlertSource::HideAllPages() {
    // Relies on the page constants running from 0 to PageFailure without gaps, each with a frame
    // of the same index.
    for (int page = 0; page <= PageFailure; ++page) {
        Frames[page].Visible = false;
        Frames[page].Enabled = false;
    }
}

// Hides all pages before it shows one, so a single page frame is on view. The four outer pages
// stand beside the side picture, the others under the header.
void frmAddRealTimeAlertSource::ShowPage(int page) {
    HideAllPages();
    if (page == PageWelcome || page == PageNoDatabase || page == PageCompletion || page == PageFailure)
        ShowOuterPage(page);
    else
        ShowInnerPage(page);
}

void frmAddRealTimeAlertSource::ShowOuterPage(int page) {
    Frames[FrameHeader].Visible = false;
    Frames[FrameHeader].Enabled = false;
    Pictures[PictureSide].Visible = true;
    Frames[page].Enabled = true;
    Frames[page].Visible = true;
    // Built anew at each showing, so choices changed after a Back are in it. m_Summary keeps the
    // same text as the label.
    if (page == PageCompletion) LabelFinish->Caption = m_Summary = BuildSummary();
    if (page == PageFailure) LabelsFailure->Caption = m_FailureText;
}

void frmAddRealTimeAlertSource::ShowInnerPage(int page) {
    Frames[FrameHeader].Enabled = true;
    Frames[FrameHeader].Visible = true;
    Pictures[PictureSide].Visible = false;
    Frames[page].Enabled = true;
    Frames[page].Visible = true;
    // Copies are filled in, not the labels themselves, because the placeholders must survive for
    // the next showing. With machine SRV1 chosen, the relay-system placeholder reads SRV1 in the
    // header while the hidden label is unchanged.
    std::string title = Labels0[page].Caption();
    std::string subtitle = Labels1[page].Caption();
    const std::string relay = SelectedText(*ListView);
    const std::string name = plTypeName->Text();
    switch (page) {
        case PageProperties:
        case PageCollect:
        case PageLoadDatabase:
            subtitle = Fill(Fill(subtitle, "<relay-system>", relay), "<rta-name>", name);
            break;
        case PageType:
            Labels[LabelTypeInstruction].Caption = Fill(
                "Select the Real-time Event Source type you are interested in, and provide a name for the "
                "Real-time Event Source that will be created. Each Real-time Event Source on <relay-system> "
                "should get a different name.",
                "<relay-system>", relay);
            subtitle = Fill(subtitle, "<relay-system>", relay);
            // No type means no way on. plTypeName_Change does not switch Next on either while the
            // list has no rows.
            if (ListViewType->ListItems.Count() == 0) Commands[CommandNext].Enabled = false;
            break;
        case PageLoad:
            m_LoadDbName = SelectedText(ListViewsDB[ListLoad]);
            subtitle = Fill(subtitle, "<GEMdb>", m_LoadDbName);
            Labels[LabelLoadInstruction].Caption =
                Fill("Compose a load schedule for <GEMdb>, and then click Next.", "<GEMdb>", m_LoadDbName);
            Label15->Caption = Fill(Fill("The data to load includes data from the <rta-name> Real-time Event "
                                         "Source, relayed through <relay-system>.",
                                         "<relay-system>", relay),
                                    "<rta-name>", name);
            break;
        default:
            break;
    }
    Labels0[LabelHeader].Caption = title;
    Labels1[LabelHeader].Caption = subtitle;
}

// Puts the text together from the controls and the wizard's own schedules. The database block
// appears only when this run marked a database, so one that was real-time before is not mentioned;
// the load lines appear only with a selected load database.
std::string frmAddRealTimeAlertSource::BuildSummary() {
    std::string s;
    if (m_RTDBMarked) {
        s += std::string("Real-time Database:") + kCrLf;
        // The parentheses matter: kIndent and the literal are both plain char pointers, and
        // without them these two would be added first, which does not compile.
        s += kIndent + ("Name: " + m_RTDBName) + kCrLf;
        s += kIndent + ("Flush schedule: " + PublicsVrdgui::ScheduleToStr(m_FlushSchedule)) + kCrLf;
        s += kCrLf;
    }
    s += std::string("Real-time Event Source:") + kCrLf;
    s += kIndent + ("Name: " + plTypeName->Text()) + kCrLf;
    s += kIndent + ("Type: " + SelectedText(*ListViewType)) + kCrLf;
    s += kIndent + ("Relay machine: " + SelectedText(*ListView)) + kCrLf;
    s += kCrLf;
    s += std::string("Scheduled collect and load:") + kCrLf;
    s += kIndent + ("Collect schedule: " + PublicsVrdgui::ScheduleToStr(m_CollectSchedule)) + kCrLf;
    if (m_LoadDbCount > 0 && HasSelection(ListViewsDB[ListLoad])) {
        s += kIndent + ("GEM database: " + SelectedText(ListViewsDB[ListLoad])) + kCrLf;
        s += kIndent + ("Load schedule: " + PublicsVrdgui::ScheduleToStr(m_LoadSchedule));
    }
    return s;
}

// Both tests are needed: ListViewsDB_MouseUp takes only the Selected mark away, so SelectedItem
// may still give the row the user has deselected. No selection gives an empty string.
std::string frmAddRealTimeAlertSource::SelectedText(ui::ListView& list) {
    auto item = list.SelectedItem();
    return item && item->Selected() ? item->Text() : std::string();
}

bool frmAddRealTimeAlertSource::HasSelection(ui::ListView& list) {
    auto item = list.SelectedItem();
    return item && item->Selected();
}

// ---------------------------------------------------------------- Next and Back

void frmAddRealTimeAlertSource::ProcessNext() {
    try {
        pages_.Next();
    } catch (...) {
        // The error is captured first so that its details can still be read after the trace. They
        // replace m_FailureText only when the failure came while the source was being added; other
        // failures keep the text they set before raising. The flag is cleared before the error
        // goes on to Commands_Click.
        rt::CaptureCurrentException();
        guard_.TraceOnly("ProcessNext");
        if (m_AddingSource) m_FailureText = ErrorFeedback::GetErrorDetailsText();
        m_AddingSource = false;
        rt::Err().Reraise();
    }
}

void frmAddRealTimeAlertSource::ProcessBack() { pages_.Back(); }

// The move itself: Next's common tail, or Back's steps.
void frmAddRealTimeAlertSource::Moved(int32_t, int32_t to, core::WizardPages::Direction direction) {
    // Back undoes what the last pages did to the button: the caption becomes Next again and
    // m_Finished is cleared, or the next click would be taken for the final Finish. ShowPage comes
    // last, since ShowInnerPage may have to switch Next off again for an empty type list.
    if (direction == core::WizardPages::Direction::Back) {
        Commands[CommandNext].Enabled = true;
        Commands[CommandNext].Caption = kNext;
        m_Finished = false;
        m_CurrentPage = to;
        if (m_PrevPage[to] == kNoPage) Commands[CommandBack].Enabled = false;
        ShowPage(to);
        return;
    }
    // Going forward, Next is left as LeavePage has set it: its caption or its disabled state may
    // already belong to the new page.
    m_CurrentPage = to;
    ShowPage(to);
    if (m_PrevPage[to] != kNoPage) Commands[CommandBack].Enabled = true;
}

// Notes the page being left as the one before the new page, so it must run while m_CurrentPage is
// still the old one; Moved changes that afterwards. If the machine page was skipped, the type page
// remembers the flush page or the welcome page.
int32_t frmAddRealTimeAlertSource::GoTo(int32_t page) {
    m_PrevPage[page] = static_cast<uint16_t>(m_CurrentPage);
    return page;
}

// A lone machine is no choice, so its page is skipped: FillMachines has selected it and
// FillSourceTypes reads that selection. An empty list does not get this far, because FillMachines
// raises.
int32_t frmAddRealTimeAlertSource::GoToMachines() {
    FillMachines();
    if (ListView->ListItems.Count() > 1) return GoTo(PageMachine);
    FillSourceTypes();
    return GoTo(PageType);
}

// Does the checks and the work of the page being left and returns the page to go to, or kStay to
// remain. The work comes before GoTo, so when it raises, the way back recorded for the next page
// is not touched.
int32_t frmAddRealTimeAlertSource::LeavePage(int32_t page) {
    switch (page) {
        case PageWelcome: {
            // A database that was real-time before the run is used as it is, so the pages for
            // choosing one and for its flush schedule are skipped.
            if (m_RTDBCount != 0) return GoToMachines();
            FillRealTimeDatabases();
            const int32_t to = GoTo(PageRealTimeDatabase);
            if (!HasSelection(ListViewsDB[ListRealTime])) Commands[CommandNext].Enabled = false;
            return to;
        }
        case PageRealTimeDatabase:
            PrepareFlushPage();
            return GoTo(PageFlush);
        case PageFlush:
            return GoToMachines();
        case PageMachine:
            FillSourceTypes();
            return GoTo(PageType);
        case PageType: {
            const std::string name = plTypeName->Text();
            // The name of the source this run has added is let through, or going Back and Next
            // without a change would stop at the run's own source.
            if (name != m_AddedName && IsSourceNameInUse(name)) {
                ui::MsgBox("The name '" + name + "' for the chosen Real-time Event Source type '" +
                               SelectedText(*ListViewType) + "'" + kCrLf +
                               " is already in use and should be changed.",
                           ui::vbExclamation | ui::vbOKOnly);
                EnableAllButtons();
                return core::WizardPages::kStay;
            }
            // The run's first server changes. Until the first pass here the database mark and the
            // commit stage are unset, so Cancel has nothing to undo.
            MakeRealTimeDatabase();
            // Columns are made once, and before AddSource, which fills the rows.
            if (!m_PropColumnsMade) {
                m_PropList.SetColumns(ListViewProps->Width());
                m_PropColumnsMade = true;
            }
            AddSource();
            return GoTo(PageProperties);
        }
        case PageProperties:
            WriteProperties();
            if (!m_CollectPageReady) PrepareCollectPage();
            if (OptionsB[1].Value()) ValidateHoursText(TextCollectHours);
            return GoTo(PageCollect);
        case PageCollect:
            if (!m_CollectSchedule) m_CollectSchedule = std::make_shared<vrdeng50::clsSchedule>();
            CopyFieldsToScheduleB();
            FillLoadDatabases();
            // With no GEM database to load into, the two load pages are skipped. The caption and
            // m_Finished are set together, since Commands_Click takes Finish without m_Finished
            // for a plain close.
            if (m_LoadDbCount != 0) return GoTo(PageLoadDatabase);
            m_Finished = true;
            m_LoadWanted = 0;
            Commands[CommandNext].Caption = kFinish;
            return GoTo(PageCompletion);
        case PageLoadDatabase: {
            // Going on without a database is allowed: loading is optional, and m_LoadWanted at 0
            // leaves the load schedule out of the commit.
            if (m_LoadDbCount == 0 || !HasSelection(ListViewsDB[ListLoad])) {
                m_LoadWanted = 0;
                m_Finished = true;
                Commands[CommandNext].Caption = kFinish;
                return GoTo(PageCompletion);
            }
            auto db = core::App().Databases()->Item(SelectedText(ListViewsDB[ListLoad]));
            if (!db) rt::Raise(rt::errc::ObjectNotSet);
            // The page works on a copy: nothing of the database changes before Finish.
            auto own = db->LoadSchedule();
            // Three cases: a schedule the database already has is copied anew; with none, a
            // schedule made for another database is dropped; otherwise the wizard's earlier one
            // stays. If neither A nor B has a schedule of its own, choosing A, going Back and
            // taking B discards A's entries, while taking A again keeps them.
            if (own && !own->IsNever()) {
                m_LoadSchedule = std::make_shared<vrdeng50::clsSchedule>();
                m_LoadSchedule->CopyFrom(*own);
                m_LoadSchedule->Database(db);
                if (m_LoadPageReady) CopyScheduleToFieldsC();
            } else if (m_LoadSchedule && m_LoadSchedule->OwnerDatabase() != db) {
                m_LoadSchedule.reset();
            }
            if (!m_LoadPageReady) PrepareLoadPage();
            if (OptionsC[1].Value()) ValidateHoursText(TextLoadHours);
            m_LoadWanted = 1;
            return GoTo(PageLoad);
        }
        case PageLoad: {
            if (!m_LoadSchedule) {
                m_LoadSchedule = std::make_shared<vrdeng50::clsSchedule>();
                m_LoadSchedule->Database(core::App().Databases()->Item(SelectedText(ListViewsDB[ListLoad])));
            }
            CopyFieldsToScheduleC();
            // Negative means the load goes off more often than the collect, 0 means at the same
            // time; both keep the user here. Only a positive result goes on to the completion
            // page.
            const int16_t compared = CompareSchedules(m_CollectSchedule, m_LoadSchedule);
            if (compared < 0) {
                ui::MsgBox(
                    std::string("The load schedule you selected will go off more frequently than the collect "
                                "schedule.") +
                        kCrLf +
                        "Data should be collected either more frequenly than it is loaded, or just as "
                        "frequent." +
                        kCrLf + "Please modify one of the schedules before continuing.",
                    ui::vbOKOnly);
                return core::WizardPages::kStay;
            }
            if (compared == 0) {
                ui::MsgBox(
                    std::string("The load schedule you selected will go off at exactly the same time as the "
                                "collect schedule.") +
                        kCrLf +
                        "If you want to collect and load at the same frequency, they should go off at "
                        "different times" +
                        kCrLf +
                        "to allow the collecting process to finish before the loading process starts." +
                        kCrLf + "Please modify one of the schedules before continuing.",
                    ui::vbOKOnly);
                return core::WizardPages::kStay;
            }
            m_Finished = true;
            Commands[CommandNext].Caption = kFinish;
            return GoTo(PageCompletion);
        }
        case PageCompletion:
            // An exception from the commit skips Close, and m_CommitStage keeps the stage that was
            // reached.
            CommitFinish();
            pages_.Close();
            return core::WizardPages::kStay;
        case PageFailure:
            pages_.Close();
            return core::WizardPages::kStay;
        default:
            return core::WizardPages::kStay;
    }
}

// ---------------------------------------------------------------- the lists of the flow

void frmAddRealTimeAlertSource::FillRealTimeDatabases() {
    // A later call returns at once, so the row chosen before a Back stays selected.
    if (m_RTDBListFilled) return;
    auto& list = ListViewsDB[ListRealTime];
    if (list.ColumnHeaders.Count() == 0) {
        list.SmallIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaderIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Add(-1, {}, "Database Name", list.Width());
    }
    for (auto& db : core::App().Databases()->Items())
        if (db->DatabaseType() == vrdeng50::dbtGem && db->LogPlatformInstances()->Count() == 0 &&
            db->Status() == vrdeng50::dbsNotLoaded)
            list.ListItems.Add(-1, {}, db->Name(), {}, kRealTimeDbIcon);
    if (list.ListItems.Count() == 0) {
        m_FailureText =
            std::string("No empty GEM Databases available.") + kCrLf + kCrLf +
            "First clear a GEM Database and remove all Event Sources or define a new GEM Database." + kCrLf +
            "Then restart the Add Real-time Event Source Wizard.";
        rt::Raise(rt::errc::ObjectNotSet, "frmAddRealTimeAlertSource", m_FailureText);
    }
    // The list selects nothing by itself: the first database is the proposal.
    list.SelectedItem = &list.ListItems(1);
    list.ListItems(1).Selected = true;
    m_RTDBListFilled = true;
}

void frmAddRealTimeAlertSource::FillLoadDatabases() {
    // The flag also protects m_LoadDbCount, which is counted up in the loop: a second fill would
    // turn 3 databases into 6.
    if (m_LoadDbListFilled) return;
    auto& list = ListViewsDB[ListLoad];
    if (list.ColumnHeaders.Count() == 0) {
        list.SmallIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaderIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Add(-1, {}, "Database Name", list.Width());
    }
    list.ListItems.Clear();
    for (auto& db : core::App().Databases()->Items())
        if (db->DatabaseType() == vrdeng50::dbtGem) {
            list.ListItems.Add(-1, {}, db->Name(), {}, kLoadDbIcon);
            ++m_LoadDbCount;
        }
    // No database is chosen at first.
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) list.ListItems(i).Selected = false;
    m_LoadDbListFilled = true;
}

// ---------------------------------------------------------------- server changes

void frmAddRealTimeAlertSource::MakeRealTimeDatabase() {
    // After a Back with another database chosen, the earlier one is released first:
    // SetRealTimeDatabase(1) takes the mark off, and 0 below sets it. With A marked and B now
    // selected, A is released, both flags fall, and the code below marks B and saves its flush
    // schedule.
    if (m_RTDBMarked) {
        m_ChosenRTDBName = SelectedText(ListViewsDB[ListRealTime]);
        if (m_ChosenRTDBName != m_RTDBName) {
            m_RTADatabase->SetRealTimeDatabase(1);
            if (auto* audit = AuditWindow()) audit->RefreshAudit();
            m_RTDBMarked = false;
            m_FlushSaved = false;
        }
    }
    // Counted at load, before this run marked anything, so it speaks only of databases that were
    // real-time earlier; with one of those no new one is made.
    if (m_RTDBCount != 0) return;
    if (!m_RTDBMarked) {
        const std::string chosen = SelectedText(ListViewsDB[ListRealTime]);
        m_RTADatabase.reset();
        for (auto& db : core::App().Databases()->Items())
            if (db->Name() == chosen) {
                m_RTADatabase = db;
                break;
            }
        m_RTDBName = chosen;
        if (!m_RTADatabase) return;
        // Read before the mark is set, so a failure in the fields leaves the database unmarked.
        CopyFieldsToScheduleA();
        core::Hourglass("Creating Real-Time Database...");
        m_RTADatabase->SetRealTimeDatabase(0);
        // Marked from here: a failed flush save below leaves a mark that the
        // roll-back must undo; the save is tried again at the next Next.
        m_RTDBMarked = true;
        m_FlushSaved = false;
        if (auto* audit = AuditWindow()) audit->RefreshDatabaseCells(m_RTADatabase);
        core::EndHourglass();
    }
    if (!m_FlushSaved) {
        auto flush = m_RTADatabase->FlushSchedule();
        flush->CopyFrom(*m_FlushSchedule);
        core::Hourglass("Saving Flush schedule of Real-Time Database...");
        flush->Save();
        core::EndHourglass();
        m_FlushSaved = true;
    }
}

// Adds the source, or keeps the one of an earlier pass. A change of type, name or machine removes
// the old source first, with true so that the database mark stays. If nothing changed it returns
// early, and the edited property values remain in the list.
void frmAddRealTimeAlertSource::AddSource() {
    if (m_SourceAdded && (SelectedText(*ListViewType) != m_AddedType || plTypeName->Text() != m_AddedName ||
                          m_MachineChanged)) {
        m_MachineChanged = false;
        RollbackRealTimeSource(true);
    }
    if (m_SourceAdded) return;
    const std::string type = SelectedText(*ListViewType);
    const std::string name = plTypeName->Text();
    if (!m_RelayMachine || !m_RelayOSType) rt::Raise(rt::errc::ObjectNotSet);
    m_PlatformType.reset();
    for (auto& t : m_RelayOSType->PlatformTypes()->Items())
        if (t->Name() == type) {
            m_PlatformType = t;
            break;
        }
    if (!m_PlatformType) rt::Raise(rt::errc::ObjectNotSet);
    // The flag is up only around the Add call; ProcessNext reads it to put that error's details
    // into m_FailureText.
    m_AddingSource = true;
    core::Hourglass("Adding Real-time Event Source...");
    m_Source =
        m_RelayMachine->LogPlatformInstances()->Add(m_PlatformType, name, m_RelayMachine->Name(), false, "");
    // Set at once, because the roll-back goes by the stage: whatever fails from here on, the
    // source can still be removed.
    m_CommitStage = StageAdded;
    m_AddingSource = false;
    core::EndHourglass();
    m_AddedType = type;
    m_AddedName = name;
    m_SourceAdded = true;
    // The source is the chosen machine's: only a later change of machine replaces it.
    m_MachineChanged = false;
    m_PropNames = m_Source->PropertyNames();
    m_PropValues = m_Source->PropertyValues();
    m_PropCount = static_cast<int32_t>(m_PropNames.size());
    // The source has been added by now, so this raise leaves it at StageAdded and closing the
    // wizard rolls it back.
    if (m_PropCount == 0) {
        m_FailureText = "Cannot find any Platform Properties. Please contact your Vorlane support provider.";
        rt::Raise(rt::errc::ObjectNotSet, "frmAddRealTimeAlertSource", m_FailureText);
    }
    m_PropList.Fill(m_PropNames, m_PropValues);
}

void frmAddRealTimeAlertSource::WriteProperties() {
    if (!m_Source) rt::Raise(rt::errc::ObjectNotSet);
    // A copy is passed, so m_PropValues stays for more edits after a Back. This runs each time the
    // page is left with Next, whether or not a value changed.
    m_Source->PropertyValues(std::vector<std::string>(m_PropValues));
}

// Writes the run's choices in stages. A failure leaves m_CommitStage where it stood, so another
// call repeats only the unfinished part: below StageAttached the collect schedule, the activation
// and the attaching, at StageAttached just the load schedule.
void frmAddRealTimeAlertSource::CommitFinish() {
    if (!m_Source || !m_CollectSchedule) rt::Raise(rt::errc::ObjectNotSet);
    // Resumed from the stage a failed Finish reached.
    if (m_CommitStage < StageAttached) {
        if (!m_Source->CollectSchedule()) m_Source->LoadCollectSchedule();
        m_Source->CollectSchedule()->CopyFrom(*m_CollectSchedule);
        m_Source->SaveCollectSchedule();
        // Made active only after its collect schedule is saved; a save that raises does not reach
        // this line.
        m_Source->Active(true);
        if (core::App().Settings()->ClassicMode())
            if (auto* audit = AuditWindow()) {
                // A source without a node in the tree gets no picture; the commit goes on.
                rt::IgnoringFailure([&] {
                    audit->SetPlatformNodeImage(m_Source, PublicsVrdgui::GetPlatformImageIndex(m_Source));
                });
            }
        // Without a load database the stage stays at StageAdded until the end, so a repeated
        // Finish goes through this whole block again.
        if (m_LoadDbCount > 0 && HasSelection(ListViewsDB[ListLoad])) {
            auto db = core::App().Databases()->Item(SelectedText(ListViewsDB[ListLoad]));
            if (!db) rt::Raise(rt::errc::ObjectNotSet);
            db->LogPlatformInstances()->Add(m_Source);
            // From here a repeat does not attach the source a second time, and
            // RollbackRealTimeSource no longer removes anything.
            m_CommitStage = StageAttached;
        }
    }
    if (m_CommitStage == StageAttached && m_LoadWanted > 0) {
        auto db = core::App().Databases()->Item(SelectedText(ListViewsDB[ListLoad]));
        if (!db) rt::Raise(rt::errc::ObjectNotSet);
        m_LoadSchedule->Database(db);
        auto load = db->LoadSchedule();
        load->CopyFrom(*m_LoadSchedule);
        core::Hourglass("Saving Load schedule of database '" + db->Name() + "'...");
        // The days are set before Save, and only when there are any, so an empty text does not
        // overwrite what the database has.
        if (!m_LoadSlidingDays.empty()) db->SlidingDays(m_LoadSlidingDays);
        load->Save();
        core::EndHourglass();
    }
    // Set before the wizard is finished and the views are refreshed, so Form_Unload no longer
    // rolls back, even if a refresh fails.
    m_CommitStage = StageDone;
    pages_.Finish();
    if (auto* audit = AuditWindow()) {
        audit->RefreshSystem();
        audit->RefreshAudit();
        audit->UpdateMenus();
    }
}
