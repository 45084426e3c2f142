/*
 * Builds the wizard's controls in code and drives them page by page. A click enters Commands_Click
 * and goes through pages_ to Arrive, which first swaps the visible frames with ShowPage and then
 * fills the page now showing or, at the progress page, runs the deletion. Frame visibility records
 * where the user stands, so one page frame at a time may be visible. The other shared state is
 * m_Database, set by GEMDatabase or by a click in the database list. It must be set before the
 * source list, the summary or the deletion is reached, because they dereference it.
 */
#include "databases/frmDelGEMDBWizard.h"

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/ErrorInfo.h"
#include "engine/Schedule.h"
#include "frame/frmResources.h"

namespace {

constexpr const char* kCaption = "Delete GEM database Wizard";
// The high bit marks a Windows system colour index rather than an RGB value, and index 5 is the
// window background. The literal does not fit a positive int32_t, so the cast stores it as
// -2147483643.
constexpr int32_t kWindowBackground = static_cast<int32_t>(0x80000005);
constexpr int32_t kRemoteSourceImage = 60;
constexpr const char* kCrLf = "\r\n";
// A template: FillEventSourceList replaces <name> in a copy of it. Rewording must keep that
// placeholder exactly as spelled.
constexpr const char* kSourcesSubtitle =
    "The following event sources are attached to database <name> and will be removed";

}  // namespace

// Constructed during static initialisation, so the class name and its factory are handed over
// without any call from this wizard's own code.
static const frame::WindowRegistration registration{
    frame::wnd::DelGEMDBWizard, [] { return std::shared_ptr<ui::Form>(ui::New<frmDelGEMDBWizard>()); }};

frmDelGEMDBWizard::frmDelGEMDBWizard() : FormClass(std::string(frame::wnd::DelGEMDBWizard)) {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, &item); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    // Leave and Back only name a target page and need no window state, so these two lambdas
    // capture nothing. The visible work of a move is done in the SetShow callback.
    pages_.SetLeave([](int32_t page) { return Neighbour(page, true); });
    pages_.SetBack([](int32_t page) { return Neighbour(page, false); });
    // The page arrived at is passed but ignored: Arrive needs the page being left, and reads the
    // new one from the visible frames once ShowPage has switched them.
    pages_.SetShow([this](int32_t from, int32_t, core::WizardPages::Direction direction) {
        Arrive(from, direction == core::WizardPages::Direction::Next);
    });
}

// ====================================================================== design

void frmDelGEMDBWizard::Design() {
    Caption = kCaption;
    BorderStyle = 3;
    Width = 7900;
    Height = 6000;
    Pictures[PictureSide].Move(0, 0, 2415, 5055);
    Pictures[PictureSide].BackColor = kWindowBackground;
    Pictures[PictureSide].BorderStyle = 0;
    // Welcome, header and completion have the window colour; the inner pages and the button bar
    // keep the default. The label helper below tests for the same three frames, so a change here
    // belongs there too.
    for (int p : {1, 2, 5}) Frames[p].BackColor = kWindowBackground;
    for (int p : {0, 1, 2, 3, 4, 5, 7, 8}) Frames[p].BorderStyle = 0;

    // Places one label inside a frame, with coordinates relative to that frame. On the
    // window-coloured frames the label takes their colour, as it would otherwise stand out as a
    // box in the default one.
    auto label = [&](int i, int frame, const std::string& text, int32_t left, int32_t top, int32_t width,
                     int32_t height) {
        Labels[i].Caption = text;
        Labels[i].MoveInto(Frames[frame], left, top, width, height);
        if (frame == 1 || frame == 2 || frame == 5) Labels[i].BackColor = kWindowBackground;
    };
    // Welcome.
    label(0, PageWelcome, "Welcome to the Delete GEM database Wizard", 240, 240, 4935, 615);
    Labels[0].FontName = "Arial";
    Labels[0].FontSize = 13.5;
    Labels[0].FontBold = true;
    label(1, PageWelcome,
          std::string("In order to delete the GEM database, you have to:") + kCrLf +
              "1. Clear the database of all data;" + kCrLf + "2. Remove any attached event sources;" + kCrLf +
              "3. Delete the database." + kCrLf + kCrLf +
              "This wizard will guide you through the deletion process.",
          240, 1080, 4935, 1695);
    label(2, PageWelcome, "To continue, click Next.", 240, 4200, 4935, 255);

    // Header: the page's title and subtitle, the picture on the right.
    Pictures[1].MoveInto(Frames[FrameHeader], 6780, 30, 915, 915);
    Pictures[1].BorderStyle = 0;
    Pictures[1].BackColor = kWindowBackground;
    // The four title and subtitle pairs share one spot in the header frame. They are readable only
    // because HeaderOf shows a single pair at a time.
    label(12, FrameHeader, "Event Source List", 240, 240, 6400, 255);
    label(LabelSourcesSubtitle, FrameHeader, kSourcesSubtitle, 600, 480, 6100, 435);
    label(5, FrameHeader, "Choose GEM database", 240, 240, 6400, 255);
    label(4, FrameHeader, "Which GEM database do you want to delete?", 600, 480, 6100, 435);
    label(13, FrameHeader, "Delete Process Summary", 240, 240, 6400, 255);
    label(14, FrameHeader, "Are you satisfied with the current actions?", 600, 480, 6100, 435);
    label(16, FrameHeader, "Deleting the database", 240, 240, 6400, 255);
    label(17, FrameHeader, "Vorlane is taking all necessary steps to delete the database.", 600, 480, 6100,
          435);
    for (int i : {12, 5, 13, 16}) {
        Labels[i].FontName = "Arial";
        Labels[i].FontSize = 8.25;
        Labels[i].FontBold = true;
    }

    // Choose database.
    auto& databases = ListViews[ListDatabases];
    databases.View = ui::lvwReport;
    databases.LabelEdit = ui::lvwManual;
    // Keeps the chosen row marked when the focus moves to a button, so the user still sees which
    // database Next will act on.
    databases.HideSelection = false;
    databases.ColumnHeaders.Add(-1, {}, "Name", 6975);
    databases.MoveInto(Frames[PageDatabase], 240, 480, 7335, 2295);
    label(3, PageDatabase, "Select the GEM database you want to delete, and then click Next.", 240, 120, 7335,
          255);
    label(7, PageDatabase, "Note: Loading databases cannot be deleted.", 240, 3000, 7335, 255);

    // Event sources.
    auto& sources = ListViews[ListSources];
    sources.View = ui::lvwReport;
    sources.LabelEdit = ui::lvwManual;
    // The two columns add up to 3600 + 3375 = 6975, the width of the single column in the database
    // list. In a list 7335 wide that leaves 360 for the border and a scroll bar.
    sources.ColumnHeaders.Add(-1, {}, "Name", 3600);
    sources.ColumnHeaders.Add(-1, {}, "Machine", 3375);
    sources.MoveInto(Frames[PageSources], 240, 240, 7335, 2775);
    label(LabelSourcesNext, PageSources, "To continue, click Next.", 240, 3240, 7335, 255);

    // Summary.
    label(10, PageSummary,
          std::string("Vorlane has enough information to start the deletion process.") + kCrLf + kCrLf +
              "The following steps will be executed:",
          240, 120, 7335, 735);
    auto& summary = ListViews[ListSummary];
    summary.View = ui::lvwReport;
    summary.LabelEdit = ui::lvwManual;
    summary.ColumnHeaders.Add(-1, {}, "Entity", 3600);
    summary.ColumnHeaders.Add(-1, {}, "Action", 3375);
    summary.MoveInto(Frames[PageSummary], 240, 900, 7335, 2175);
    label(8, PageSummary, "To change the settings click Back, to start deletion, click Next.", 240, 3240,
          7335, 255);

    // Progress.
    label(11, PageProgress, "Deleting...", 720, 1080, 6375, 255);
    ProgressBars[ProgressDeletion].MoveInto(Frames[PageProgress], 720, 1440, 6375, 375);

    // Completion.
    label(24, PageCompletion, "Completing the Delete GEM database Wizard", 240, 240, 4935, 615);
    Labels[24].FontName = "Arial";
    Labels[24].FontSize = 13.5;
    Labels[24].FontBold = true;
    label(LabelFailed, PageCompletion, "Database deletion could not complete due to errors.", 840, 1020, 4335,
          255);
    // The failure label and icon start hidden, and ShowReport reveals them when a step has failed.
    Labels[LabelFailed].Visible = false;
    Pictures[PictureFailed].MoveInto(Frames[PageCompletion], 240, 1020, 480, 480);
    Pictures[PictureFailed].BorderStyle = 0;
    Pictures[PictureFailed].BackColor = kWindowBackground;
    Pictures[PictureFailed].Visible = false;
    Pictures[PictureMeasure].MoveInto(Frames[PageCompletion], 0, 0, 4935, 2895);
    // Never shown: Texts_Change uses this picture only to measure how high the report text is.
    Pictures[PictureMeasure].Visible = false;
    // Both report boxes start hidden with a vertical scroll bar (2). ShowReport shows one of them,
    // and Texts_Change decides whether the bar is needed.
    for (int i : {TextSucceeded, TextFailed}) {
        Texts[i].MultiLine = true;
        Texts[i].Locked = true;
        Texts[i].ScrollBars = 2;
        Texts[i].Visible = false;
        Texts[i].BorderStyle = 0;
        Texts[i].BackColor = kWindowBackground;
    }
    Texts[TextSucceeded].MoveInto(Frames[PageCompletion], 240, 1020, 4935, 3000);
    Texts[TextFailed].MoveInto(Frames[PageCompletion], 840, 1380, 4335, 2640);
    label(LabelClose, PageCompletion, "To close this wizard, click Finish.", 240, 4200, 4935, 255);

    // Buttons.
    Commands[CommandBack].Caption = "< &Back";
    Commands[CommandBack].Enabled = false;
    Commands[CommandBack].MoveInto(Frames[FrameButtons], 3840, 180, 1125, 375);
    Commands[CommandNext].Caption = "&Next >";
    // Enter triggers Next and, through the Cancel property below, Escape triggers Cancel.
    Commands[CommandNext].Default = true;
    Commands[CommandNext].MoveInto(Frames[FrameButtons], 4965, 180, 1125, 375);
    Commands[CommandCancel].Caption = "Cancel";
    Commands[CommandCancel].Cancel = true;
    Commands[CommandCancel].MoveInto(Frames[FrameButtons], 6450, 180, 1125, 375);
}

void frmDelGEMDBWizard::ResizeMe() {
    guard_.Quietly("ResizeMe", [&] {
        Pictures[PictureSide].Move(0, 0, 2415, 5055);
        Frames[PageWelcome].Move(2415, 0, 5415, 4725);
        Frames[FrameButtons].Move(0, 4725, 7815, 735);
        // Header, inner page and buttons stack without a gap: the header ends at 975, an inner
        // page covers 975 to 975 + 3750 = 4725, and the button bar begins at 4725. Changing one
        // height means changing the next top.
        Frames[FrameHeader].Move(0, 0, 7815, 975);
        for (int p : {PageDatabase, PageSources, PageSummary, PageProgress})
            Frames[p].Move(0, 975, 7815, 3750);
        Frames[PageCompletion].Move(2415, 0, 5415, 4725);
        // The other pages' header texts stand where the event-source page's do.
        for (auto [title, subtitle] : {std::pair{5, 4}, std::pair{13, 14}, std::pair{16, 17}}) {
            Labels[title].Move(Labels[12].Left(), Labels[12].Top());
            Labels[subtitle].Move(Labels[LabelSourcesSubtitle].Left(), Labels[LabelSourcesSubtitle].Top());
        }
    });
}

// ====================================================================== life cycle

void frmDelGEMDBWizard::GEMDatabase(const std::shared_ptr<vrdeng50::clsDatabase>& database) {
    Load();
    // Null is accepted: FillDatabaseList then finds no row to preselect and disables Next until
    // the user clicks one.
    m_Database = database;
}

void frmDelGEMDBWizard::Form_Load() {
    // Each part of the setup is handed to the guard on its own, with CancelHourglass as the action
    // for a failure.
    auto step = [&](auto&& body) { guard_.Quietly("Form_Load", body, [] { core::CancelHourglass(); }); };
    step([&] {
        // Binds the helpers to their list views before any page is filled. Rows are added through
        // the helpers, which is what lets GetObject lead from a clicked row back to its database.
        m_EventSourceList.List(&ListViews[ListSources]);
        m_SummaryList.List(&ListViews[ListSummary]);
        m_DatabaseList.List(&ListViews[ListDatabases]);
    });
    step([&] {
        // The image indexes passed with the rows later on refer to this image list.
        for (int i : {0, 1, 2}) ListViews[i].SmallIcons = frmResources::instance().CurrentImageList();
    });
    step([&] { ResizeMe(); });
    step([&] {
        // The measuring picture needs the font of the report box, or the height it returns would
        // not match the text shown. The flag starts true because Design gave the boxes a scroll
        // bar.
        Pictures[PictureMeasure].FontName = Texts[TextSucceeded].FontName();
        m_ScrollBarShown = true;
    });
    step([&] {
        // Leaves the welcome frame as the only visible page, which makes GetCurrentPage start
        // there. The header frame is hidden too, since the welcome page has the side picture
        // instead.
        for (int p : {PageDatabase, PageSources, PageSummary, PageProgress, PageCompletion, FrameHeader})
            Frames[p].Visible = false;
        Pictures[PictureSide].Visible = true;
        Frames[PageWelcome].Visible = true;
        Frames[FrameButtons].Visible = true;
        Commands[CommandBack].Enabled = false;
    });
}

// Empties the lists whose rows refer to engine objects. m_Database is not reset here, so
// ChosenDatabase still returns the choice after the window has been unloaded.
void frmDelGEMDBWizard::Form_Unload(bool&) {
    m_DatabaseList.ClearListItems();
    m_EventSourceList.ClearListItems();
    m_SummaryList.ClearListItems();
}

// ====================================================================== pages

int32_t frmDelGEMDBWizard::GetCurrentPage() {
    const int32_t page = pages_.Current();
    // With no page visible the result is 0. That is the button frame's index, not a page's, so the
    // switches on the current page fall through to their default.
    return page == core::WizardPages::kStay ? 0 : page;
}

// Spells out the order 1, 3, 7, 4, 8, 5, because the frame indexes do not ascend and page + 1
// would lead astray. The event-source page is always named here, even for a database without
// sources; stepping over it is left to Arrive.
int32_t frmDelGEMDBWizard::Neighbour(int32_t page, bool next) {
    switch (page) {
        case PageWelcome:
            return next ? PageDatabase : core::WizardPages::kStay;
        case PageDatabase:
            return next ? PageSources : PageWelcome;
        case PageSources:
            return next ? PageSummary : PageDatabase;
        case PageSummary:
            return next ? PageProgress : PageSources;
        // The deletion ran: there is no way back.
        case PageProgress:
            return next ? PageCompletion : core::WizardPages::kStay;
        default:
            return core::WizardPages::kStay;
    }
}

// Welcome and completion have no entry in the table, so a call for them changes nothing.
void frmDelGEMDBWizard::HeaderOf(int32_t page, bool visible) {
    // The two header labels of each inner page.
    static constexpr int32_t kHeaders[][3] = {
        {PageDatabase, 5, 4}, {PageSources, 12, 15}, {PageSummary, 13, 14}, {PageProgress, 16, 17}};
    for (const auto& h : kHeaders) {
        if (h[0] != page) continue;
        Labels[h[1]].Visible = visible;
        Labels[h[2]].Visible = visible;
    }
}

// The page argument is the page being left, not the one to show. ShowPage(true, 3), for instance,
// hides frame 3 with labels 5 and 4, then shows labels 12 and 15 and frame 7. It only switches
// controls and loads no data.
void frmDelGEMDBWizard::ShowPage(bool next, int32_t page) {
    // For moves between two inner pages. The header frame stays visible throughout, and only its
    // labels change.
    auto move = [&](int32_t from, int32_t to) {
        Frames[from].Visible = false;
        HeaderOf(from, false);
        HeaderOf(to, true);
        Frames[to].Visible = true;
    };
    switch (page) {
        case PageWelcome:
            if (!next) return;
            Pictures[PictureSide].Visible = false;
            Frames[PageWelcome].Visible = false;
            // Design leaves all header labels visible, so the pairs of the other inner pages have
            // to be hidden before the header first appears.
            for (int p : {PageSources, PageSummary, PageProgress}) HeaderOf(p, false);
            Frames[FrameHeader].Visible = true;
            HeaderOf(PageDatabase, true);
            Frames[PageDatabase].Visible = true;
            break;
        case PageDatabase:
            if (next) {
                move(PageDatabase, PageSources);
                Labels[LabelSourcesNext].Visible = true;
            } else {
                Frames[PageDatabase].Visible = false;
                HeaderOf(PageDatabase, false);
                Frames[FrameHeader].Visible = false;
                Pictures[PictureSide].Visible = true;
                Frames[PageWelcome].Visible = true;
                // Next, disabled on the database page while no row was chosen, leads on again.
                Commands[CommandNext].Enabled = true;
            }
            break;
        case PageSources:
            if (next) {
                move(PageSources, PageSummary);
            } else {
                move(PageSources, PageDatabase);
                ListViews[ListDatabases].TrySetFocus();
            }
            break;
        case PageSummary:
            if (next) {
                move(PageSummary, PageProgress);
            } else {
                move(PageSummary, PageSources);
                Labels[LabelSourcesNext].Visible = true;
            }
            break;
        case PageProgress:
            if (!next) return;
            Frames[PageProgress].Visible = false;
            HeaderOf(PageProgress, false);
            Frames[FrameHeader].Visible = false;
            Pictures[PictureSide].Visible = true;
            Commands[CommandBack].Enabled = false;
            // The button keeps its index and only changes its caption. Commands_Click recognises
            // Finish by the completion frame being visible.
            Commands[CommandNext].Caption = "&Finish";
            Labels[LabelFailed].Visible = false;
            Frames[PageCompletion].Visible = true;
            break;
        default:
            break;
    }
}

// Also false when no database is set, so callers need no null check of their own.
bool frmDelGEMDBWizard::HasSources() { return m_Database && m_Database->LogPlatformInstances()->Count() > 0; }

// Checks the Selected flag of each row, counted from 1, instead of SelectedItem. FillDatabaseList
// clears the same flags when there is nothing to preselect.
bool frmDelGEMDBWizard::HasSelectedItem(ui::ListView& list) {
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
        if (list.ListItems(i).Selected()) return true;
    return false;
}

// ====================================================================== buttons and lists

void frmDelGEMDBWizard::Commands_Click(int Index) {
    // Runs nested as well: Arrive calls it again to step over the event-source page, so everything
    // after NextClick and BackClick must bear being executed twice for one click.
    try {
        if (buttons_.HandleStandardCommand(Index)) return;  // Cancel unloads
        if (Index == CommandNext) {
            if (Frames[PageCompletion].Visible()) {
                Unload();
                return;
            }
            // Asks for confirmation only when leaving the database page with a loaded database;
            // unit tests are not asked. Any answer but Yes stays on the page. A nested click
            // cannot ask again, because by then the event-source page is the current one.
            if (GetCurrentPage() == PageDatabase && m_Database &&
                m_Database->Status() == vrdeng50::dbsLoaded && !PublicsVrdgui::IsUnitTestMode()) {
                if (ErrorFeedback::ShowFeedback(89, m_Database->Name(), ui::vbYesNo, kCaption) != ui::vbYes) {
                    ListViews[ListDatabases].TrySetFocus();
                    return;
                }
            }
            // Does not return until the new page is filled. When the summary page is left, the
            // whole deletion runs inside this call.
            NextClick();
        } else if (Index == CommandBack) {
            BackClick();
        } else {
            return;
        }
        // A nested click that failed has already unloaded the window and handled its error, so the
        // outer call arrives here with no window whose controls it could set.
        if (!IsLoaded()) return;
        // After Next and Back (idempotent: a skipped page runs them twice).
        if (Frames[PageSources].Visible()) ListViews[ListSources].TrySetFocus();
        Commands[CommandBack].Enabled = !Frames[PageWelcome].Visible() && !Frames[PageCompletion].Visible();
    } catch (...) {
        rt::CaptureCurrentException();
        // The error is copied before Unload runs, as unloading may raise or reset errors itself. A
        // failure of the unload is ignored so that it cannot take the place of the first one.
        auto record = ErrorFeedback::GetErrInfo();
        rt::IgnoringFailure([&] {
            if (IsLoaded()) Unload();
        });
        // The failure reported, as it was before the unload.
        guard_(
            "Commands_Click", [&] { ErrorFeedback::RaiseErrInfo(record); }, [] { core::CancelHourglass(); });
    }
}

// Shows nothing itself: pages_ gets the target from Neighbour and comes back through the SetShow
// callback into Arrive.
void frmDelGEMDBWizard::NextClick() { pages_.Next(); }

void frmDelGEMDBWizard::BackClick() { pages_.Back(); }

void frmDelGEMDBWizard::Arrive(int32_t from, bool next) {
    // Must come first, since GetCurrentPage and the visibility tests below are meant to see the
    // new page.
    ShowPage(next, from);
    if (!next) {
        // Going back refills nothing, as the lists still hold their rows. Without sources, Back
        // from the summary (4) lands on 7, clicks Back once more and ends on 3.
        if (Frames[PageSources].Visible() && !HasSources()) Commands_Click(CommandBack);
        return;
    }
    switch (GetCurrentPage()) {
        case PageDatabase:
            FillDatabaseList();
            break;
        case PageSources:
            // Without sources, Next from 3 lands on 7 and the nested click moves on to 4, whose
            // own Arrive fills the summary. When it returns, this outer call has nothing left to
            // do.
            if (HasSources())
                FillEventSourceList();
            else
                Commands_Click(CommandNext);
            break;
        case PageSummary:
            FillSummaryList();
            break;
        case PageProgress: {
            core::Hourglass("Performing requested actions...");
            // Starts on arrival, without a further click. The deletion gets the database alone,
            // not the rows of the summary.
            GemDatabaseDeletion deletion(m_Database);
            auto results = deletion.ExecuteDeletion(ProgressBars[ProgressDeletion]);
            core::EndHourglass();
            // Calls ShowPage directly instead of pages_.Next, which would enter Arrive again,
            // while the results are held in this call and are needed for the report.
            ShowPage(true, GetCurrentPage());
            if (Frames[PageCompletion].Visible()) ShowReport(results);
            break;
        }
        default:
            break;
    }
}

// Keeps Next enabled exactly while a database row is selected. A click that leaves no row selected
// disables Next but does not change m_Database.
void frmDelGEMDBWizard::ListViews_ItemClick(int Index, ui::ListItem* Item) {
    guard_("ListViews_ItemClick", [&] {
        if (Index != ListDatabases) return;
        const bool selected = HasSelectedItem(ListViews[ListDatabases]);
        Commands[CommandNext].Enabled = selected;
        if (selected && Item)
            m_Database = std::dynamic_pointer_cast<vrdeng50::clsDatabase>(m_DatabaseList.GetObject(*Item));
    });
}

void frmDelGEMDBWizard::FillDatabaseList() {
    auto databases = core::App().Databases();
    ui::ListItem* chosen = nullptr;
    if (databases->Count() > 0) {
        core::Hourglass("Loading data...");
        m_DatabaseList.ClearListItems();
        for (auto& db : databases->Items()) {
            // Offers GEM databases only, and leaves out those being loaded at this moment.
            if (db->DatabaseType() != vrdeng50::dbtGem || db->Status() == vrdeng50::dbsLoading) continue;
            auto& row =
                m_DatabaseList.AddListItem(db, -1, db->Name(), {}, PublicsVrdgui::GetDatabaseImageIndex(db));
            // Compares object identity, not names: the preselected database is found only if it is
            // the very object held in the application's collection.
            if (db == m_Database) chosen = &row;
        }
        core::EndHourglass();
    }
    auto& list = ListViews[ListDatabases];
    // A match is selected, scrolled into view and focused. Otherwise, also when the database given
    // beforehand is now loading and therefore not listed, all rows are unselected and Next waits
    // for a click.
    if (list.ListItems.Count() > 0 && chosen) {
        list.SelectedItem = chosen;
        chosen->Selected = true;
        chosen->EnsureVisible();
        list.TrySetFocus();
    } else {
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i) list.ListItems(i).Selected = false;
        Commands[CommandNext].Enabled = false;
    }
}

void frmDelGEMDBWizard::FillEventSourceList() {
    core::Hourglass("Loading data...");
    m_EventSourceList.ClearListItems();
    for (auto& source : m_Database->LogPlatformInstances()->Items()) {
        auto& row = m_EventSourceList.AddListItem(source, -1, source->ActivePlatformName(), {},
                                                  PublicsVrdgui::GetPlatformImageIndex(source));
        // A remote source shows its own machine name with a fixed icon. Other sources show their
        // agent's name and icon, or an empty cell without an icon if they have no agent.
        if (source->IsRemote()) {
            row.SetSubItem(1, source->RemoteMachineName());
            row.ListSubItems(1).ReportIcon = kRemoteSourceImage;
        } else {
            auto machine = source->Agent();
            row.SetSubItem(1, machine ? machine->Name() : std::string());
            if (machine) row.ListSubItems(1).ReportIcon = PublicsVrdgui::GetAgentImageIndex(machine);
        }
    }
    // Starts from the template each time, so the placeholder is there again after another database
    // was chosen. The 6 is the length of "<name>"; if the text were missing, find would return
    // npos and replace would throw std::out_of_range.
    std::string subtitle = kSourcesSubtitle;
    subtitle.replace(subtitle.find("<name>"), 6, " '" + m_Database->Name() + "'");
    Labels[LabelSourcesSubtitle].Caption = subtitle;
    core::EndHourglass();
}

// A preview that changes nothing on the database. As the deletion does not read these rows, their
// conditions have to be kept in line with GemDatabaseDeletion by hand. A loaded database with a
// load schedule, ProcessData 0 and two sources gives five rows: schedule, Clear, Remove twice,
// Delete.
void frmDelGEMDBWizard::FillSummaryList() {
    core::Hourglass("Preparing report...");
    m_SummaryList.ClearListItems();
    const int32_t dbImage = PublicsVrdgui::GetDatabaseImageIndex(m_Database);
    // Takes the general object pointer because rows stand for the database as well as for its
    // event sources.
    auto add = [&](const rt::ObjectPtr& object, const std::string& text, int32_t image,
                   const std::string& action) {
        m_SummaryList.AddListItem(object, -1, text, {}, image).SetSubItem(1, action);
    };
    if (!m_Database->LoadSchedule()->IsNever())
        add(m_Database, m_Database->Name(), dbImage, "Set database load schedule to never");
    if (m_Database->ProcessData() != 0)
        add(m_Database, m_Database->Name(), dbImage, "Set Database property Data Processing to Load-time");
    if (m_Database->Status() == vrdeng50::dbsLoaded) add(m_Database, m_Database->Name(), dbImage, "Clear");
    for (auto& source : m_Database->LogPlatformInstances()->Items())
        add(source, source->ActivePlatformName(), PublicsVrdgui::GetPlatformImageIndex(source), "Remove");
    add(m_Database, m_Database->Name(), dbImage, "Delete");
    core::EndHourglass();
}

// ====================================================================== the report

void frmDelGEMDBWizard::Texts_Change(int Index) {
    if (Index != TextSucceeded && Index != TextFailed) return;
    auto& box = Texts[Index];
    // Keeps 60 of the box height as a margin. In a box 3000 high, text up to 2940 fits without a
    // scroll bar and 2941 asks for one.
    const int32_t available = box.Height() - 60;
    const bool wanted = Pictures[PictureMeasure].TextHeight(box.Text()) > available;
    if (wanted != m_ScrollBarShown) {
        m_ScrollBarShown = wanted;
        box.VScrollVisible = wanted;
    }
}

void frmDelGEMDBWizard::ShowReport(const std::vector<DeletionStepResult>& results) {
    Texts_Change(TextSucceeded);
    Texts_Change(TextFailed);
    // Needs a pass of its own, because the wording of each line below depends on whether any step
    // failed. One error fails the whole run, while an empty result list counts as success.
    bool succeeded = true;
    for (auto& r : results) succeeded = succeeded && r.ErrorNumber == 0;
    vrdeng50::clsErrorInfo info;
    std::string report;
    for (auto& r : results) {
        if (r.ErrorNumber != 0) {
            // The line shows the number as the step returned it, but the message is looked up
            // under the code EngineCode makes of it.
            report += "Failed: Error '" + std::to_string(r.ErrorNumber) + "'! " + r.Text + " " +
                      info.GetMessage(vrdeng50::EngineCode(r.ErrorNumber), "", "", "").Text + kCrLf;
        } else if (!r.Text.empty()) {
            // In a mixed report each successful line carries its own prefix to set it apart from
            // the failures. In a full success the word stands once, on a line above the report.
            // Successful steps without text are left out.
            if (!succeeded) report += "Succeeded: ";
            report += "  " + r.Text + kCrLf;
        }
    }
    const int32_t bottom = Labels[LabelClose].Top();
    if (succeeded) {
        auto& box = Texts[TextSucceeded];
        box.Text = std::string("Succeeded: ") + kCrLf + report;
        // Stretches the box from the hidden failure label's top down to the closing label: with
        // the design values, 4200 - 1020 = 3180 high.
        box.Move(box.Left(), Labels[LabelFailed].Top(), box.Width(), bottom - Labels[LabelFailed].Top());
        box.Visible = true;
    } else {
        Pictures[PictureFailed].Visible = true;
        Labels[LabelFailed].Visible = true;
        auto& box = Texts[TextFailed];
        box.Text = report;
        box.Move(box.Left(), Texts[TextSucceeded].Top(), box.Width(), bottom - Texts[TextSucceeded].Top());
        box.Visible = true;
        Pictures[PictureFailed].Top = box.Top();
    }
}
