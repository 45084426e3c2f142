/*
 * Leads the user through deleting event sources: picking them, deciding for each whether to keep
 * or remove it, checking a summary, then running the deletion and reading the report. A click on
 * Next or Back enters Commands_Click, which asks pages_ to move. The target page comes from
 * LeavePage or BackFrom, ShowPageFrames swaps the frames, and after a forward move Arrive fills
 * the new page. The steps share m_SelectedSources, the chosen sources with their removal types,
 * and m_CurrentIndex, the source now being asked about, with -1 meaning that the questions have
 * not started.
 */
#include "eventsources/frmDelEventSourceWizard.h"

#include <algorithm>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "eventsources/EventSourceLookup.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"
#include "ui/EventLoop.h"

using vrdeng50::clsLogPlatformInstance;

namespace {

// Constructed during static initialisation, so the wizard is registered under its window name
// before any code asks for it. The factory makes a new form on each call.
const frame::WindowRegistration registration{
    frame::wnd::DelEventSourceWizard,
    [] { return std::shared_ptr<ui::Form>(ui::New<frmDelEventSourceWizard>()); }};

constexpr const char* kCrLf = "\r\n";

// Yields -1 for a source without a platform type, which the test for kinds 0 and 1 in
// FillEventSourceList then drops.
int32_t KindOf(const std::shared_ptr<clsLogPlatformInstance>& source) {
    auto type = source->PlatformType();
    return type ? type->Kind() : -1;
}

// The labels of the header band that belong to a page.
std::vector<int> HeaderLabelsOf(int32_t page) {
    // These labels sit in the header band and not in the page's own frame, so hiding the frame
    // does not hide them. ShowPageFrames and Design use this table to switch them; a page added
    // here without its labels would show a band with no text.
    switch (page) {
        case frmDelEventSourceWizard::PageChoose:
            return {12, 15};
        case frmDelEventSourceWizard::PageMachines:
            return {7};
        case frmDelEventSourceWizard::PageRemovalType:
            return {3, 4};
        case frmDelEventSourceWizard::PageSummary:
            return {13, 14};
        case frmDelEventSourceWizard::PageDeleting:
            return {16, 17};
        default:
            return {};
    }
}

// The first and last pages use the tall side picture, while the pages between them use the header
// band. ShowPageFrames shows one or the other according to this result.
bool WelcomeLayout(int32_t page) {
    return page == frmDelEventSourceWizard::PageWelcome || page == frmDelEventSourceWizard::PageCompleting;
}

using rt::IgnoringFailure;

}  // namespace

frmDelEventSourceWizard::frmDelEventSourceWizard() : FormClass("frmDelEventSourceWizard") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    ListViews.on.ColumnClick = [this](int i, ui::ColumnHeader* h) { ListViews_ColumnClick(i, h); };
    ListViews.on.Click = [this](int i) { ListViews_Click(i); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, item); };
    Checks.on.Click = [this](int i) { Checks_Click(i); };
    Images.on.Click = [this](int i) { Images_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    // LeavePage and BackFrom both change state and answer with the page to go to, or kStay when
    // the current frame remains, as happens between two sources on the removal-type page.
    pages_.SetLeave([this](int32_t page) { return LeavePage(page); });
    pages_.SetBack([this](int32_t page) { return BackFrom(page); });
    pages_.SetShow(
        [this](int32_t from, int32_t to, core::WizardPages::Direction) { ShowPageFrames(from, to); });
}

// ---------------------------------------------------------------- design

void frmDelEventSourceWizard::Design() {
    Caption = "Delete Event Source Wizard";
    SetFixedDialog();
    SetClientSize(7800, 5520);

    Pictures[PictureSide].BorderStyle = 0;
    // Header band.
    Frames[HeaderBand].BorderStyle = 0;
    // The literal does not fit in a signed 32-bit integer and so has an unsigned type; the cast
    // makes the conversion to the property's type explicit.
    Frames[HeaderBand].BackColor = static_cast<int32_t>(0x80000005);
    Pictures[1].MoveInto(Frames[HeaderBand], 7080, 120, 600, 600);
    Pictures[1].BorderStyle = 0;
    Lines[2].MoveInto(Frames[HeaderBand], 0, 885, 7900, 15);
    Labels[LabelTitle].MoveInto(Frames[HeaderBand], 240, 120, 6600, 255);
    Labels[LabelTitle].FontBold = true;
    Labels[LabelSubtitle].MoveInto(Frames[HeaderBand], 480, 420, 6360, 435);
    Labels[LabelSubtitle].WordWrap = true;
    // The template is kept apart from the caption because PrepareRemovalType replaces <name> for
    // each source in turn. Replacing in the caption itself would work just once, since the
    // placeholder would then be gone.
    titleTemplate_ = "Choose Type of Removal for <name>";
    Labels[LabelTitle].Caption = titleTemplate_;
    Labels[LabelSubtitle].Caption = "Do you want to keep its associated event data or remove it all?";

    // Button bar.
    Frames[ButtonBar].BorderStyle = 0;
    Lines[0].MoveInto(Frames[ButtonBar], 0, 0, 7900, 15);
    Lines[1].MoveInto(Frames[ButtonBar], 0, 15, 7900, 15);
    const std::pair<int, const char*> buttons[] = {
        {CmdBack, "< &Back"}, {CmdNext, "&Next >"}, {CmdCancel, "Cancel"}};
    const int32_t lefts[] = {4080, 5175, 6480};
    for (int i = 0; i < 3; ++i) {
        Commands[buttons[i].first].MoveInto(Frames[ButtonBar], lefts[i], 180, 1095, 375);
        Commands[buttons[i].first].Caption = buttons[i].second;
    }
    // Enter acts as Next and Esc as Cancel, whichever page is showing.
    Commands[CmdNext].Default = true;
    Commands[CmdCancel].Cancel = true;

    // Welcome.
    Labels[0].MoveInto(Frames[PageWelcome], 240, 240, 5160, 735);
    Labels[0].Caption = "Welcome to the Delete Event Source Wizard";
    Labels[0].FontSize = 12;
    Labels[0].FontBold = true;
    Labels[0].WordWrap = true;
    Labels[1].MoveInto(Frames[PageWelcome], 240, 1200, 5160, 2160);
    Labels[1].WordWrap = true;
    Labels[1].Caption = std::string("In order to delete event sources from Vorlane, you have to:") + kCrLf +
                        kCrLf + "1. Decide if collected event data should be retained or not;" + kCrLf +
                        "2. Remove them from the GEM database(s);" + kCrLf +
                        "3. Delete the event sources or set their collect schedules at 'Never'." + kCrLf +
                        kCrLf + "This wizard will guide you through the deletion process.";
    Labels[2].MoveInto(Frames[PageWelcome], 240, 3960, 5160, 255);
    Labels[2].Caption = "To continue, click Next.";

    // Choose.
    Labels[12].MoveInto(Frames[PageChoose], 0, 0, 6600, 255);
    Labels[12].Caption = "Choose Event Source";
    Labels[15].MoveInto(Frames[PageChoose], 0, 0, 6360, 435);
    Labels[15].Caption = "Which event sources do you want to delete?";
    auto& sources = ListViews[ListSources];
    sources.MoveInto(Frames[PageChoose], 0, 0, 6255, 3135);
    Commands[CmdSelectAll].MoveInto(Frames[PageChoose], 6375, 0, 1215, 375);
    Commands[CmdSelectAll].Caption = "Select &All";
    Commands[CmdDeselectAll].MoveInto(Frames[PageChoose], 6375, 480, 1215, 375);
    Commands[CmdDeselectAll].Caption = "&Deselect All";
    Labels[9].MoveInto(Frames[PageChoose], 0, 3240, 7455, 255);
    Labels[9].Caption = "Select the event sources you want to delete, and then click Next.";

    // Machines.
    Labels[7].MoveInto(Frames[PageMachines], 0, 0, 6600, 435);
    Labels[7].WordWrap = true;
    Labels[7].Caption =
        "If you delete last Event Source from Remote machine, machine will be removed automatically.";
    Labels[18].MoveInto(Frames[PageMachines], 0, 0, 6255, 255);
    Labels[18].Caption = "The following machine(s) will be removed:";
    ListViews[ListMachines].MoveInto(Frames[PageMachines], 0, 300, 6255, 2415);
    Pictures[4].MoveInto(Frames[PageMachines], 6495, 300, 480, 480);
    Pictures[4].BorderStyle = 0;
    Labels[LabelMachinesNote].MoveInto(Frames[PageMachines], 0, 2835, 7455, 495);
    Labels[LabelMachinesNote].WordWrap = true;
    Labels[LabelMachinesNote].Caption =
        "If you delete the last event source of a remote machine, the machine itself will also be "
        "removed automatically.";
    // Stays hidden until Arrive reaches the machines page from the source list.
    Labels[LabelMachinesNote].Visible = false;

    // Removal type.
    const char* options[] = {
        "&Keep event source object. The collect schedule will be set at 'Never' and associated event data "
        "will "
        "not be lost.",
        "&Remove event source completely. Collected event data that have not been archived, will be lost."};
    // Picture and option share the index, which Images_Click relies on to turn a click on a
    // picture into a choice. The rows start at 120 and 120 + 960 = 1080.
    for (int o : {0, 1}) {
        Images[o].MoveInto(Frames[PageRemovalType], 0, 120 + 960 * o, 480, 480);
        Options[o].MoveInto(Frames[PageRemovalType], 720, 120 + 960 * o, 6735, 615);
        Options[o].Caption = options[o];
    }
    Checks[CheckApplyToAll].MoveInto(Frames[PageRemovalType], 720, 2160, 6735, 255);
    Checks[CheckApplyToAll].Caption = "&Make option valid for each selected event source";
    Labels[5].MoveInto(Frames[PageRemovalType], 0, 3240, 7455, 255);
    Labels[5].Caption = "Select an option, and then click Next.";

    // Summary.
    Labels[13].MoveInto(Frames[PageSummary], 0, 0, 6600, 255);
    Labels[13].Caption = "Delete Process Summary";
    Labels[14].MoveInto(Frames[PageSummary], 0, 0, 6360, 435);
    Labels[14].Caption = "Are you satisfied with the current settings?";
    Labels[10].MoveInto(Frames[PageSummary], 0, 0, 7455, 255);
    Labels[10].Caption = "Vorlane has enough information to start the deletion process.";
    ListViews[ListSummary].MoveInto(Frames[PageSummary], 0, 300, 7455, 2775);
    Labels[8].MoveInto(Frames[PageSummary], 0, 3240, 7455, 255);
    Labels[8].Caption = "To change settings click Back, to start deletion, click Next.";

    // Deleting.
    Labels[16].MoveInto(Frames[PageDeleting], 0, 0, 6600, 255);
    Labels[16].Caption = "Deleting Event Sources";
    Labels[17].MoveInto(Frames[PageDeleting], 0, 0, 6360, 435);
    Labels[17].Caption = "Vorlane is taking all necessary steps to delete your selected event sources.";
    Texts[2].MoveInto(Frames[PageDeleting], 0, 480, 7455, 315);
    Texts[2].Locked = true;
    Texts[2].BorderStyle = 0;
    Texts[2].BackColor = static_cast<int32_t>(0x8000000F);
    Texts[2].Text = "Deleting...";
    ProgressBars[0].MoveInto(Frames[PageDeleting], 0, 960, 7455, 255);

    // Completing.
    Labels[24].MoveInto(Frames[PageCompleting], 240, 240, 5160, 735);
    Labels[24].Caption = "Completing the Delete Event Source Wizard";
    Labels[24].FontSize = 12;
    Labels[24].FontBold = true;
    Labels[24].WordWrap = true;
    Labels[23].MoveInto(Frames[PageCompleting], 240, 1020, 5160, 255);
    Labels[23].Caption = "The deletion process has ended; its results are shown below.";
    for (int t : {0, 1}) {
        Texts[t].MultiLine = true;
        Texts[t].Locked = true;
        Texts[t].ScrollBars = 3;
        Texts[t].VScrollVisible = true;
        Texts[t].Visible = false;
    }
    Texts[TextReport].MoveInto(Frames[PageCompleting], 240, 1380, 5160, 1215);
    Pictures[2].MoveInto(Frames[PageCompleting], 240, 2715, 480, 480);
    Pictures[2].BorderStyle = 0;
    Pictures[2].Visible = false;
    Texts[1].MoveInto(Frames[PageCompleting], 840, 2715, 4560, 1215);
    Pictures[PictureMeasure].MoveInto(Frames[PageCompleting], 0, 0, 255, 255);
    Pictures[PictureMeasure].Visible = false;
    Labels[20].MoveInto(Frames[PageCompleting], 240, 4080, 5160, 255);
    Labels[20].Caption = "To close this wizard, click Finish.";

    for (int l : {ListSummary, ListSources, ListMachines}) {
        // HideSelection is off so that selected rows stay marked when the focus moves to a button,
        // and manual label editing keeps a click on a selected row from starting a rename.
        ListViews[l].View = ui::lvwReport;
        ListViews[l].FullRowSelect = true;
        ListViews[l].HideSelection = false;
        ListViews[l].LabelEdit = ui::lvwManual;
    }
    sources.ColumnHeaders.Add(-1, "", "Name", 3300);
    sources.ColumnHeaders.Add(-1, "", "Machine", 2800);
    ListViews[ListMachines].ColumnHeaders.Add(-1, "", "Machine Name", 6000);
    const char* summary[] = {"Event Source", "Event Data", "Database", "Status"};
    const int32_t widths[] = {2700, 1200, 2000, 1400};
    for (int c = 0; c < 4; ++c) ListViews[ListSummary].ColumnHeaders.Add(-1, "", summary[c], widths[c]);

    for (int32_t f : {PageChoose, PageMachines, PageRemovalType, PageSummary, PageDeleting, PageCompleting})
        Frames[f].Visible = false;
    for (int32_t f :
         {PageWelcome, PageChoose, PageMachines, PageRemovalType, PageSummary, PageDeleting, PageCompleting})
        Frames[f].BorderStyle = 0;
    // The header labels of different pages overlap in the band, so all of them start hidden and
    // ShowPageFrames brings up those of the page it shows.
    for (int32_t page : {PageChoose, PageMachines, PageRemovalType, PageSummary, PageDeleting})
        for (int l : HeaderLabelsOf(page)) Labels[l].Visible = false;
    Frames[HeaderBand].Visible = false;
}

// Hands each placement to the guard as a step of its own, so that a failure concerns one control
// and not the whole layout. The order matters, because later steps read positions set by earlier
// ones.
void frmDelEventSourceWizard::ResizeMe() {
    auto step = [&](auto&& f) { guard_.Quietly("ResizeMe", f); };
    step([&] { Width = kWidth; });
    step([&] { Height = kHeight; });
    // Side picture and page together fill the client width: 2175 + 5625 = 7800.
    step([&] { Pictures[PictureSide].Move(0, 0, 2175, 4800); });
    step([&] { Frames[PageWelcome].Move(2175, 0, 5625, 4800); });
    step([&] { Frames[PageCompleting].Move(2175, 0, 5625, 4800); });
    step([&] {
        // Needs the welcome frame to be placed already. With its top at 0 and height of 4800, the
        // bar starts at 4800 and ends at 4800 + 720 = 5520, the client height set in Design.
        Frames[ButtonBar].Move(0, Frames[PageWelcome].Top() + Frames[PageWelcome].Height(), 7800, 720);
    });
    step([&] { Frames[HeaderBand].Move(0, 0, 7800, 900); });
    // The inner pages start below the 900 high header band and end at 1020 + 3660 = 4680, just
    // above the button bar at 4800.
    step([&] { Frames[PageChoose].Move(120, 1020, 7590, 3660); });
    for (int32_t f : {PageRemovalType, PageSummary, PageDeleting, PageMachines})
        step([&] { Frames[f].Move(120, Frames[PageChoose].Top(), 7590, 3660); });
    for (int l : {12, 13, 16, 7})
        step([&] {
            // The machines page's long title has no subtitle below it: it takes that room too.
            const int32_t height = l == 7 ? Labels[LabelSubtitle].Top() + Labels[LabelSubtitle].Height() -
                                                Labels[LabelTitle].Top()
                                          : Labels[LabelTitle].Height();
            // With the positions from Design, label 7 becomes 420 + 435 - 120 = 735 high, while
            // the others get the title's 255. MoveInto also changes the parent, which is why
            // HeaderLabelsOf has to handle visibility from here on.
            Labels[l].MoveInto(Frames[HeaderBand], Labels[LabelTitle].Left(), Labels[LabelTitle].Top(),
                               Labels[LabelTitle].Width(), height);
            Labels[l].FontBold = true;
        });
    for (int l : {15, 14, 17})
        step([&] {
            Labels[l].MoveInto(Frames[HeaderBand], Labels[LabelSubtitle].Left(), Labels[LabelSubtitle].Top(),
                               Labels[LabelSubtitle].Width(), Labels[LabelSubtitle].Height());
        });
}

// ---------------------------------------------------------------- life cycle

void frmDelEventSourceWizard::Form_Load() {
    // The second function given to the guard cancels the hourglass, so a step that fails does not
    // leave the wait cursor on.
    auto step = [&](auto&& f) { guard_.Quietly("Form_Load", f, [] { core::CancelHourglass(); }); };
    // Each load resets this flag, so a test that wants the list selection to count on leaving the
    // source page must set it after loading.
    step([&] { m_TestUsesListSelection = false; });
    // Starts from a blank state even if the same form object was loaded before. m_LogPlatform is
    // left as it is, because FillEventSourceList reads it later to find the source to preselect.
    step([&] {
        m_CurrentIndex = -1;
        m_ApplyToAllIndex = -1;
        m_SelectedSources.clear();
        m_MachinesToRemove.clear();
        m_ListedSources.clear();
        m_ListLoaded = false;
        m_Results.clear();
        m_SyslogFailure.clear();
        pages_.Reset();
    });
    // The wrapper must be attached before FillEventSourceList adds rows through it; Form_Unload
    // detaches it again.
    step([&] { m_ListWrapper.List(&ListViews[ListSources]); });
    step([&] {
        // Both lists take their row icons from GetPlatformImageIndex, so they need the same image
        // list for an index to show the same picture.
        auto images = frmResources::instance().CurrentImageList();
        ListViews[ListSources].SmallIcons = images;
        ListViews[ListSummary].SmallIcons = images;
    });
    step([&] { ListViews[ListSources].MultiSelect = true; });
    step([&] {
        auto images = frmResources::instance().CurrentImage32List();
        Images[OptionKeep].Picture = images->ListImages(1).Picture();
        Images[OptionRemove].Picture = images->ListImages(2).Picture();
    });
    step([&] { ResizeMe(); });
    step([&] {
        Pictures[PictureMeasure].FontName = Texts[TextReport].FontName();
        Pictures[PictureMeasure].FontSize = Texts[TextReport].FontSize();
    });
    step([&] {
        m_HorizontalBarShown = {false, false};
        m_VerticalBarShown = {true, true};
    });
    step([&] {
        // Passing the same page as source and target hides nothing, but still sets the header band
        // and the side picture to suit the welcome page.
        pages_.ShowOnly(PageWelcome);
        ShowPageFrames(PageWelcome, PageWelcome);
        Commands[CmdBack].Enabled = false;
    });
    step([&] { RaiseCoverageTestError(); });
}

// Whether the window may close is left to pages_, which is why Commands_Click gives up its busy
// marker before it calls Unload.
void frmDelEventSourceWizard::Form_QueryUnload(bool& Cancel, int) { pages_.QueryUnload(Cancel); }

void frmDelEventSourceWizard::Form_Unload(bool&) {
    IgnoringFailure([&] {
        // Makes a preselection that is still queued in the event loop find a different token and
        // do nothing.
        ++preselectToken_;
        m_TestMode = false;
        // The entries hold references to list items as well as to sources, so they are dropped
        // before the rows themselves are cleared.
        m_SelectedSources.clear();
        m_LogPlatform.reset();
        m_ListedSources.clear();
        m_ListLoaded = false;
        // The rows have to be cleared while the wrapper still knows its list, hence before it is
        // detached.
        m_ListWrapper.ClearListItems();
        m_ListWrapper.List(nullptr);
        m_Results.clear();
    });
}

// Raises an error in test mode so that a test can reach the error paths of the handlers that call
// this; otherwise it does nothing.
void frmDelEventSourceWizard::RaiseCoverageTestError() {
    if (!m_TestMode) return;
    rt::Raise(60000, "clsUnitTestall", "No action needed (coverage test raise).");
}

// ---------------------------------------------------------------- pages

int32_t frmDelEventSourceWizard::GetVisiblePageFrame() const { return pages_.FirstVisibleOf(); }

void frmDelEventSourceWizard::ShowPageFrames(int32_t from, int32_t to) {
    // With kStay there is no page to hide, and when both pages are the same, hiding it would only
    // undo what is shown next.
    if (from != core::WizardPages::kStay && from != to) {
        Frames[from].Visible = false;
        for (int l : HeaderLabelsOf(from)) Labels[l].Visible = false;
    }
    pages_.ShowOnly(to);
    for (int l : HeaderLabelsOf(to)) Labels[l].Visible = true;
    const bool welcome = WelcomeLayout(to);
    Frames[HeaderBand].Visible = !welcome;
    Pictures[PictureSide].Visible = welcome;
}

// Changes the visible page directly, without running LeavePage or Arrive. Callers must do any
// filling of the target page themselves.
void frmDelEventSourceWizard::MoveTo(int32_t to) { ShowPageFrames(GetVisiblePageFrame(), to); }

// Decides where Next leads and does the work that has to be finished before the page goes away.
int32_t frmDelEventSourceWizard::LeavePage(int32_t page) {
    const bool unitTestSkip = PublicsVrdgui::IsUnitTestMode() && !m_TestUsesListSelection;
    switch (page) {
        case PageWelcome:
            return PageChoose;
        case PageChoose:
            // A unit test that does not use the list selection goes past the machines page,
            // straight to the removal type.
            if (unitTestSkip) return PageRemovalType;
            // The selection must be read first, because GetMachinesToBeRemoved works on
            // m_SelectedSources and not on the list.
            GetSelectedItems();
            return GetMachinesToBeRemoved() ? PageMachines : PageRemovalType;
        case PageMachines:
            return PageRemovalType;
        case PageRemovalType:
            return NextOnRemovalType();
        case PageSummary:
            return PageDeleting;
        default:
            return core::WizardPages::kStay;
    }
}

// Next on the removal-type page once the current source's choice is saved.
int32_t frmDelEventSourceWizard::NextOnRemovalType() {
    SaveRemovalType();
    // Goes one past the end after the last source: with two sources, Next on the second makes the
    // index 2 and leads to the summary. Back from the summary then lowers it to 1, the second
    // source again.
    ++m_CurrentIndex;
    if (m_CurrentIndex < GetSelectedCount()) {
        // With the box ticked, the remaining sources are not asked about. If it is ticked for the
        // first of three, the index goes from 0 to 1 and the summary follows at once; Arrive then
        // copies the choice to the others.
        if (Checks[CheckApplyToAll].Value() == ui::vbChecked && m_CurrentIndex >= 1) return PageSummary;
        PrepareRemovalType();
        // The enabled state is worked out afresh for each source shown, since a choice can be
        // shared only when every selected source allows the same options.
        Checks[CheckApplyToAll].Enabled = ForAllPlatforms();
        ShowRemovalType();
        return core::WizardPages::kStay;
    }
    return PageSummary;
}

int32_t frmDelEventSourceWizard::BackFrom(int32_t page) {
    switch (page) {
        case PageChoose:
            return PageWelcome;
        case PageMachines:
            // Makes the next forward pass read the selection again and begin with the first
            // source, see ArriveAtRemovalType.
            m_CurrentIndex = -1;
            return PageChoose;
        case PageRemovalType:
            return LeaveRemovalTypeBack();
        case PageSummary:
            // Undoes the step that NextOnRemovalType took. The page itself is refreshed in
            // Commands_Click, once pages_ has made the move.
            --m_CurrentIndex;
            return PageRemovalType;
        default:
            return core::WizardPages::kStay;
    }
}

int32_t frmDelEventSourceWizard::LeaveRemovalTypeBack() {
    // The option showing now is not stored on the way back; SaveRemovalType runs on Next.
    --m_CurrentIndex;
    // Leaves the page when the first source was showing, or when one choice covers all sources and
    // there are no separate questions to step back through. Otherwise the previous source is shown
    // in the same frame.
    if (m_CurrentIndex == -1 || Checks[CheckApplyToAll].Value() == ui::vbChecked) {
        const bool unitTestSkip = PublicsVrdgui::IsUnitTestMode() && !m_TestUsesListSelection;
        if (!unitTestSkip && GetMachinesToBeRemoved()) {
            ListViews[ListMachines].Visible = true;
            // The list is filled here because Arrive does not run for Back. GetMachinesToBeRemoved
            // has just rebuilt the names it shows.
            FillMachineList();
            return PageMachines;
        }
        m_CurrentIndex = -1;
        return PageChoose;
    }
    PrepareRemovalType();
    ShowRemovalType();
    return core::WizardPages::kStay;
}

// Prepares a page after a forward move. Most cases look at the page left behind, so that a page is
// filled just when it is entered by the expected route.
void frmDelEventSourceWizard::Arrive(int32_t from, int32_t to) {
    switch (to) {
        case PageChoose:
            if (from == PageWelcome) {
                FillEventSourceList();
                if (ListViews[ListSources].ListItems.Count() == 0) {
                    Commands[CmdNext].Enabled = false;
                    Commands[CmdBack].Enabled = false;
                    Commands[CmdCancel].TrySetFocus();
                }
            }
            break;
        case PageMachines:
            if (from == PageChoose) {
                ListViews[ListMachines].Visible = true;
                FillMachineList();
                GetSelectedItems();
                Commands[CmdNext].Enabled = true;
                Commands[CmdBack].Enabled = true;
                Commands[CmdNext].TrySetFocus();
                Labels[LabelMachinesNote].Visible = true;
            }
            break;
        case PageRemovalType:
            if (from == PageChoose || from == PageMachines) ArriveAtRemovalType();
            break;
        case PageSummary:
            if (from == PageRemovalType) {
                // Must come before the list is filled, as the summary prints the removal type
                // stored in each entry.
                if (Checks[CheckApplyToAll].Value() == ui::vbChecked) ApplyRemovalTypeToAll();
                FillSummaryList();
            }
            break;
        case PageDeleting: {
            // The deletion runs inside the click on Next, and the wizard goes on to the last page
            // as soon as it returns. If it throws, the handler in Commands_Click cancels the
            // hourglass.
            core::Hourglass("Performing requested actions...");
            m_Results = ExecuteDeletion();
            core::EndHourglass();
            MoveTo(PageCompleting);
            Commands[CmdBack].Enabled = false;
            // Changes the text alone. Commands_Click recognises Finish by the completing page
            // being visible, not by the caption.
            Commands[CmdNext].Caption = "&Finish";
            ShowReport(m_Results);
            break;
        }
        default:
            break;
    }
}

void frmDelEventSourceWizard::ArriveAtRemovalType() {
    // An index of -1 means a fresh start: the selection is read and the first source comes up. Any
    // other value means that the user came back through the machines page, and the questions
    // resume at that source.
    if (m_CurrentIndex == -1) {
        GetSelectedItems();
        m_CurrentIndex = 0;
        if (m_CurrentIndex >= GetSelectedCount()) {
            // Nothing selected: straight on to the (empty) summary.
            MoveTo(PageSummary);
            return;
        }
    }
    PrepareRemovalType();
    Checks[CheckApplyToAll].Enabled = ForAllPlatforms();
    ShowRemovalType();
}

// Adapts title and options to the current source. Call it before ShowRemovalType, which relies on
// the enabled states set here.
void frmDelEventSourceWizard::PrepareRemovalType() {
    if (m_CurrentIndex < 0 || m_CurrentIndex >= GetSelectedCount()) return;
    const Source& source = m_SelectedSources[static_cast<size_t>(m_CurrentIndex)].LogPlatform;
    Labels[LabelTitle].Caption = rt::Replace(titleTemplate_, "<name>", " '" + source->Name() + "'");
    if (!CanKeepEventSource(source)) {
        // A source that cannot be kept has Remove chosen for it, and SaveRemovalType stores that
        // on Next even if its entry began as Keep.
        Options[OptionKeep].Enabled = false;
        Options[OptionRemove].Value = true;
        Options[OptionRemove].TrySetFocus();
    } else {
        Options[OptionKeep].Enabled = true;
    }
}

void frmDelEventSourceWizard::ShowRemovalType() {
    if (m_CurrentIndex < 0 || m_CurrentIndex >= GetSelectedCount()) return;
    const int32_t type = m_SelectedSources[static_cast<size_t>(m_CurrentIndex)].RemoveType;
    // A stored type is shown only if its option is enabled. For example, an active source without
    // events starts as Keep in GetSelectedItems, but PrepareRemovalType has disabled Keep and
    // chosen Remove; neither branch applies, so Remove stays chosen.
    if (type == RemoveRemove && Options[OptionRemove].Enabled())
        Options[OptionRemove].Value = true;
    else if (type == RemoveKeep && Options[OptionKeep].Enabled())
        Options[OptionKeep].Value = true;
}

// Writes the option on the page into the current entry. An index outside the selection is ignored,
// and with neither option set the entry keeps its earlier type.
void frmDelEventSourceWizard::SaveRemovalType() {
    if (m_CurrentIndex < 0 || m_CurrentIndex >= GetSelectedCount()) return;
    auto& entry = m_SelectedSources[static_cast<size_t>(m_CurrentIndex)];
    if (Options[OptionRemove].Value())
        entry.RemoveType = RemoveRemove;
    else if (Options[OptionKeep].Value())
        entry.RemoveType = RemoveKeep;
}

void frmDelEventSourceWizard::ApplyRemovalTypeToAll() {
    // The index is -1 while no source has been marked as the model for the others, and then each
    // entry keeps its own type.
    if (m_ApplyToAllIndex < 0 || m_ApplyToAllIndex >= GetSelectedCount()) return;
    const int32_t type = m_SelectedSources[static_cast<size_t>(m_ApplyToAllIndex)].RemoveType;
    for (auto& entry : m_SelectedSources) entry.RemoveType = type;
}

// Keeping makes sense for an active source that has collected events; for others, removal is the
// one option offered.
bool frmDelEventSourceWizard::CanKeepEventSource(const Source& source) const {
    return source->Active() && source->CollectedEventCount() != 0;
}

bool frmDelEventSourceWizard::ForAllPlatforms() const {
    // With one source or none there is nothing to share a choice with. Beyond that, all must
    // agree: one source that can be kept and one that cannot give false, because a shared Keep
    // would not suit the second.
    if (m_SelectedSources.size() <= 1) return false;
    const bool first = CanKeepEventSource(m_SelectedSources.front().LogPlatform);
    for (auto& entry : m_SelectedSources)
        if (CanKeepEventSource(entry.LogPlatform) != first) return false;
    return true;
}

std::string frmDelEventSourceWizard::RemoveTypeToStr(int32_t type) {
    if (type == RemoveKeep) return "Keep";
    if (type == RemoveRemove) return "Remove";
    return {};
}

// ---------------------------------------------------------------- the lists

void frmDelEventSourceWizard::FillEventSourceList() {
    // The list is filled once per load, so going back to the welcome page and forward again keeps
    // the user's selection.
    if (m_ListLoaded) return;
    core::Hourglass("Loading data...");
    m_ListLoaded = true;
    m_ListedSources.clear();
    for (auto& source : eventsources::GetAllMachinePlatforms()) {
        const int32_t kind = KindOf(source);
        // Sources of other kinds, and those without a platform type, are not offered for deletion.
        if (kind == 0 || kind == 1) m_ListedSources.push_back(source);
    }
    ui::ListItem* preselected = nullptr;
    for (auto& source : m_ListedSources) {
        ui::ListItem& item = m_ListWrapper.AddListItem(source, -1, source->ActivePlatformName(), {},
                                                       PublicsVrdgui::GetPlatformImageIndex(source));
        item.SetSubItem(1, source->RemoteMachineName());
        item.ListSubItems(1).ReportIcon = PublicsVrdgui::GetAgentImageIndex(source);
        item.Selected = false;
        // By identity only: the object may belong to a released root object.
        if (m_LogPlatform && source == m_LogPlatform) preselected = &item;
    }
    core::EndHourglass();
    ui::ListView& list = ListViews[ListSources];
    if (list.ListItems.Count() > 0 && preselected) {
        list.SelectedItem = preselected;
        preselected->EnsureVisible();
        if (list.ListItems.Count() >= 2) Preselect(*preselected);
    }
}

// What the keystrokes Down and Up did for the preselection: once the click has
// ended, the item is selected and reported as clicked.
void frmDelEventSourceWizard::Preselect(ui::ListItem& item) {
    // Each request takes a new number, so a queued call acts only if no later request and no
    // unload came in between.
    const int token = ++preselectToken_;
    // A weak reference, so the queued call does not keep a closed wizard alive.
    std::weak_ptr<rt::Object> self = weak_from_this();
    ui::Ref<ui::ListItem> ref(&item);
    ui::Post([self, token, ref] {
        auto keep = self.lock();
        if (!keep) return;
        auto* wizard = static_cast<frmDelEventSourceWizard*>(keep.get());
        if (token != wizard->preselectToken_ || !wizard->IsLoaded() || !ref) return;
        // The row may have been taken out of the list before the queued call runs; the reference
        // alone does not show that it still belongs here.
        if (ref->View() != &wizard->ListViews[ListSources]) return;
        wizard->ListViews[ListSources].TrySetFocus();
        ref->Selected = true;
        // Calls the handlers directly so that Next is evaluated again, because AfterClick ran
        // before this row was selected.
        wizard->ListViews_ItemClick(ListSources, *ref);
        wizard->ListViews_Click(ListSources);
    });
}

// Brings m_SelectedSources in line with the list without rebuilding it. Entries whose row is still
// selected stay, and so do the removal types already chosen for them; new ones are appended, so
// the order of the questions can differ from the order of the rows. Calling it twice with the same
// selection changes nothing.
void frmDelEventSourceWizard::GetSelectedItems() {
    ui::ListView& list = ListViews[ListSources];
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        ui::ListItem& item = list.ListItems(i);
        if (!item.Selected()) continue;
        // Rows are compared by address, so two sources with the same name remain separate entries.
        const bool held = std::any_of(m_SelectedSources.begin(), m_SelectedSources.end(),
                                      [&](const SelectedSource& e) { return e.ListItem.get() == &item; });
        if (held) continue;
        SelectedSource entry;
        entry.ListItem = &item;
        entry.LogPlatform = std::dynamic_pointer_cast<clsLogPlatformInstance>(m_ListWrapper.GetObject(item));
        // Only a starting value, which the removal-type page may replace.
        entry.RemoveType = entry.LogPlatform && entry.LogPlatform->Active() ? RemoveKeep : RemoveRemove;
        m_SelectedSources.push_back(std::move(entry));
    }
    // Runs from the end so that removing entry k does not shift the entries still to be checked.
    for (int32_t k = GetSelectedCount() - 1; k >= 0; --k) {
        const auto& entry = m_SelectedSources[static_cast<size_t>(k)];
        // The assignment replaces the whole vector and leaves the entry reference invalid, so
        // entry must not be used after it.
        if (!entry.ListItem || !entry.ListItem->Selected())
            m_SelectedSources = ReduceArrayByOne(m_SelectedSources, k);
    }
}

// Returns a copy without element k: of three elements with k = 1, the first and third remain. An
// array of one or none gives an empty result, whatever k is.
std::vector<frmDelEventSourceWizard::SelectedSource> frmDelEventSourceWizard::ReduceArrayByOne(
    const std::vector<SelectedSource>& array, int32_t k) {
    if (array.size() <= 1) return {};
    std::vector<SelectedSource> out;
    out.reserve(array.size() - 1);
    for (size_t i = 0; i < array.size() && out.size() < array.size() - 1; ++i)
        if (static_cast<int32_t>(i) != k) out.push_back(array[i]);
    return out;
}

// Collects the remote machines that would have no event source left, and tells whether there are
// any. A machine counts when as many of its sources are selected as its agent holds for it: with
// three there, selecting all three lists it, selecting two does not.
bool frmDelEventSourceWizard::GetMachinesToBeRemoved() {
    m_MachinesToRemove.clear();
    if (m_SelectedSources.empty()) return false;
    bool any = false;
    for (auto& entry : m_SelectedSources) {
        const Source& source = entry.LogPlatform;
        if (!source || !source->IsRemote()) continue;
        const std::string name = source->RemoteMachineName();
        // Several selected sources can share a machine, and its name should be listed once.
        if (std::find(m_MachinesToRemove.begin(), m_MachinesToRemove.end(), name) != m_MachinesToRemove.end())
            continue;
        int32_t onMachine = 0;
        for (auto& other : source->Agent()->LogPlatformInstances()->Items())
            if (other->IsRemote() && rt::LCase(other->RemoteMachineName()) == rt::LCase(name)) ++onMachine;
        int32_t selected = 0;
        for (auto& e : m_SelectedSources)
            if (e.LogPlatform && e.LogPlatform->IsRemote() && e.LogPlatform->RemoteMachineName() == name)
                ++selected;
        if (onMachine == selected) {
            m_MachinesToRemove.push_back(name);
            any = true;
        }
    }
    return any;
}

void frmDelEventSourceWizard::FillMachineList() {
    ui::ListView& list = ListViews[ListMachines];
    list.ListItems.Clear();
    for (auto& name : m_MachinesToRemove) list.ListItems.Add(-1, "", name);
}

// Writes one row for each pair of source and database, so a source found in two databases takes
// two rows. One without a database still gets a row, with the last two columns empty.
void frmDelEventSourceWizard::FillSummaryList() {
    ui::ListView& list = ListViews[ListSummary];
    list.ListItems.Clear();
    for (auto& entry : m_SelectedSources) {
        const Source& source = entry.LogPlatform;
        auto databases = eventsources::GetDatabasesByPlatform(source);
        auto row = [&](const std::shared_ptr<vrdeng50::clsDatabase>& database) {
            ui::ListItem& item =
                list.ListItems.Add(-1, "", source->Name(), {}, PublicsVrdgui::GetPlatformImageIndex(source));
            item.SetSubItem(1, RemoveTypeToStr(entry.RemoveType));
            if (database) {
                item.SetSubItem(2, database->Name());
                item.ListSubItems(2).ReportIcon = PublicsVrdgui::GetDatabaseImageIndex(database);
                item.SetSubItem(3, PublicsVrdgui::DatabaseStateToStr(database));
            }
        };
        if (databases.empty()) row(nullptr);
        for (auto& database : databases) row(database);
    }
}

void frmDelEventSourceWizard::SelectItems(bool flag) {
    // Has an effect on the source page alone. The state of Next is brought up to date by
    // AfterClick at the end of the same click.
    if (GetVisiblePageFrame() != PageChoose) return;
    ui::ListView& list = ListViews[ListSources];
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) list.ListItems(i).Selected = flag;
}

// Unlike SelectItems(false), this works whichever page is visible.
void frmDelEventSourceWizard::DeselectAllItems() {
    ui::ListView& list = ListViews[ListSources];
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) list.ListItems(i).Selected = false;
}

bool frmDelEventSourceWizard::IsAnyItemSelected(ui::ListView& list) const {
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
        if (list.ListItems(i).Selected()) return true;
    return false;
}

// ---------------------------------------------------------------- events

void frmDelEventSourceWizard::Commands_Click(int Index) {
    try {
        // Marks the wizard as busy while the click is handled.
        auto busy = pages_.Busy();
        const int32_t shown = GetVisiblePageFrame();
        switch (Index) {
            case CmdNext: {
                if (shown == PageCompleting) {
                    // The marker has to go before the form is unloaded, and the return keeps
                    // AfterClick from touching the controls of a closed form.
                    busy.Release();
                    pages_.Finish();
                    Unload();
                    return;
                }
                const int32_t to = pages_.Next(shown);
                // On kStay the work is already done, since NextOnRemovalType has put the next
                // source on the page.
                if (to != core::WizardPages::kStay) Arrive(shown, to);
                break;
            }
            case CmdBack:
                // BackFrom lowered the index, so title and options must be set for that source. A
                // step back within the removal-type page needs nothing here, as
                // LeaveRemovalTypeBack has done it.
                if (pages_.Back(shown) == PageRemovalType && shown == PageSummary) {
                    PrepareRemovalType();
                    ShowRemovalType();
                }
                break;
            case CmdCancel:
                busy.Release();
                Unload();
                return;
            case CmdSelectAll:
                SelectItems(true);
                break;
            case CmdDeselectAll:
                SelectItems(false);
                break;
            default:
                break;
        }
        busy.Release();
        AfterClick();
    } catch (...) {
        rt::CaptureCurrentException();
        // The error is copied before it is reported, so that the number and text raised again in
        // test mode are those of the original failure.
        const ErrorFeedback::ErrorRecord kept = ErrorFeedback::GetErrInfo();
        guard_.Report("Commands_Click");
        core::CancelHourglass();
        if (m_TestMode) rt::Raise(kept.Number, "frmDelEventSourceWizard_Commands_Click", kept.Description);
    }
}

// Sets focus and buttons from the page that is visible now, so it has to run after the page
// change.
void frmDelEventSourceWizard::AfterClick() {
    const int32_t shown = GetVisiblePageFrame();
    ui::ListView& list = ListViews[ListSources];
    if (shown == PageChoose) list.TrySetFocus();
    // On the welcome page Next stays on without a selection; otherwise a user who went back from a
    // list with nothing selected could not go forward again. On other pages a filled list needs at
    // least one selected row.
    Commands[CmdNext].Enabled =
        shown == PageWelcome || list.ListItems.Count() == 0 || IsAnyItemSelected(list);
    Commands[CmdBack].Enabled = shown != PageWelcome && shown != PageCompleting;
    RaiseCoverageTestError();
}

void frmDelEventSourceWizard::ListViews_ColumnClick(int Index, ui::ColumnHeader* header) {
    IgnoringFailure([&] {
        ui::ListView& list = ListViews[Index];
        if (Index == ListSources && header) {
            // Column headers count from 1 and sort keys from 0, so a click on the first column,
            // index 1, sorts by key 0.
            list.SortKey = header->Index() - 1;
            list.SortOrder = ui::lvwAscending;
            list.Sorted = true;
        } else if (Index == ListSummary) {
            // Keeps the summary in the order in which FillSummaryList added the rows.
            list.Sorted = false;
        }
    });
}

void frmDelEventSourceWizard::ListViews_Click(int Index) {
    guard_("ListViews_Click", [&] {
        if (Index == ListSources) Commands[CmdNext].Enabled = IsAnyItemSelected(ListViews[ListSources]);
    });
}

void frmDelEventSourceWizard::ListViews_ItemClick(int Index, ui::ListItem&) {
    guard_("ListViews_ItemClick", [&] {
        if (Index == ListSources) Commands[CmdNext].Enabled = IsAnyItemSelected(ListViews[ListSources]);
    });
}

void frmDelEventSourceWizard::Checks_Click(int Index) {
    guard_("Checks_Click", [&] {
        if (Index != CheckApplyToAll) return;
        // Remembers which source was showing when the box was ticked; ApplyRemovalTypeToAll takes
        // that source's type for all. Clearing the box sets -1, which switches the copying off.
        m_ApplyToAllIndex = Checks[CheckApplyToAll].Value() == ui::vbChecked ? m_CurrentIndex : -1;
    });
}

void frmDelEventSourceWizard::Images_Click(int Index) {
    guard_("Images_Click", [&] {
        // A picture click counts as a click on its option, but not while that option is disabled;
        // otherwise Keep could be chosen for a source that cannot be kept.
        if ((Index == OptionKeep || Index == OptionRemove) && Options[Index].Enabled())
            Options[Index].Value = true;
        RaiseCoverageTestError();
    });
}
