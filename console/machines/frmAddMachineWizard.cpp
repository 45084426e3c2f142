// The Add Machine Wizard's skeleton and page flow: the window's events, its
// layout, and which page Next and Back lead to. The pages' own procedures are
// in the other frmAddMachineWizard*.cpp files (see the header).
#include "machines/frmAddMachineWizard.h"

#include <algorithm>

#include "core/MListViewEx.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "machines/frmAddMachineWizardParts.h"
#include "rt/Strings.h"

using namespace addmachinewizard;

namespace {

constexpr const char* kName = "frmAddMachineWizard";
// Style bit that RemoveWindowBorder clears.
constexpr int32_t kBorderBit = 0x800000;

using W = frmAddMachineWizard;
// The orders in which Next and Back find the current page (Installing is in neither).
const std::vector<int32_t> kNextOrder = {W::PageWelcome,
                                         W::PageMachineType,
                                         W::PageMachines,
                                         W::PagePointOfPresence,
                                         W::PageNewPointOfPresence,
                                         W::PageNetBiosNames,
                                         W::PageNetBiosConflicts,
                                         W::PageInstallationPath,
                                         W::PageActuatorAccount,
                                         W::PageAccountCreation,
                                         W::PageInstallAccount,
                                         W::PageAccountNotValid,
                                         W::PageEventSourceTypes,
                                         W::PageSummary,
                                         W::PageCompleting};
// Holds the same pages as kNextOrder in another order. This is the order in which Back looks for
// the visible page, not the order in which it walks; the page it leads to comes from PageBefore.
// The order matters when more than one page frame is visible, as the first match wins.
const std::vector<int32_t> kBackOrder = {
    W::PageWelcome,          W::PageMachineType,        W::PageMachines,
    W::PagePointOfPresence,  W::PageNewPointOfPresence, W::PageNetBiosNames,
    W::PageNetBiosConflicts, W::PageEventSourceTypes,   W::PageCompleting,
    W::PageInstallationPath, W::PageActuatorAccount,    W::PageAccountCreation,
    W::PageInstallAccount,   W::PageAccountNotValid,    W::PageSummary};

}  // namespace

// Builds a new wizard for each request, so no choice or password carries over from an earlier run.
static const frame::WindowRegistration registration{
    frame::wnd::AddMachineWizard, [] { return std::shared_ptr<ui::Form>(ui::New<frmAddMachineWizard>()); }};

frmAddMachineWizard::frmAddMachineWizard() : FormClass(kName) {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Commands.on.GotFocus = [this](int i) { Commands_GotFocus(i); };
    Checks.on.Click = [this](int i) { Checks_Click(i); };
    Checks.on.GotFocus = [this](int i) { Checks_GotFocus(i); };
    Combos.on.Click = [this](int i) { Combos_Click(i); };
    Combos.on.Change = [this](int i) { Combos_Change(i); };
    Combos.on.GotFocus = [this](int i) { Combos_GotFocus(i); };
    Options.on.Click = [this](int i) { Options_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    Texts.on.Validate = [this](int i, bool& cancel) { Texts_Validate(i, cancel); };
    ListViews.on.GotFocus = [this](int i) { ListViews_GotFocus(i); };
    ListViews.on.BeforeLabelEdit = [this](int i, bool& cancel) { ListViews_BeforeLabelEdit(i, cancel); };
    ListViews.on.AfterLabelEdit = [this](int i, bool& cancel, std::string& text) {
        ListViews_AfterLabelEdit(i, cancel, text);
    };
    ListViews.on.Click = [this](int i) { ListViews_Click(i); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, &item); };
    ListViews.on.ItemCheck = [this](int i, ui::ListItem& item) { ListViews_ItemCheck(i, &item); };
    ListViews.on.ColumnClick = [this](int i, ui::ColumnHeader* h) { ListViews_ColumnClick(i, h); };

    // pages_ drives the flow through these callbacks: Next asks LeavePage for the following page,
    // Back asks PageBefore, and either change is carried out by ShowPage. The answer kStay keeps
    // the current page.
    pages_.SetLeave([this](int32_t page) { return LeavePage(page); });
    pages_.SetBack([this](int32_t page) { return PageBefore(page); });
    pages_.SetShow([this](int32_t from, int32_t to, core::WizardPages::Direction) { ShowPage(from, to); });
    pages_.SetBusyMarker([this](bool on) { Commands[CommandCancel].Tag = on ? "1" : ""; });
}

// ====================================================================== set-up and layout

void frmAddMachineWizard::SimulatedErrorPreamble() {
    // Does nothing outside unit test mode, or when no error is armed or it is suppressed. Its
    // callers run it inside guard_, so the raised number takes the same path as a real failure.
    if (!PublicsVrdgui::IsUnitTestMode()) return;
    auto& app = core::App();
    if (!app.SimulatedErrorArmed()) return;
    if (app.SimulatedErrorSuppressed() != 0) return;
    rt::Raise(app.SimulatedErrorNumber());
}

void frmAddMachineWizard::Form_Load() {
    // Each step reports its own failure; the load goes on with the next.
    auto step = [&](auto&& body) { guard_("Form_Load", body); };
    step([&] { SimulatedErrorPreamble(); });
    pages_.Reset();
    step([&] { Frames[FrameHolder].Move(0, 0, Frames[FrameButtons].Width() + 100); });
    // The pages become children of the holder before they are moved, because a control's position
    // is relative to its container.
    step([&] {
        for (int32_t p : kPageFrames) Frames[p].Container = ui::Ref<ui::Control>(Frames[FrameHolder]);
    });
    // The three pages at the origin keep their own size; the remaining pages take over the
    // position and size of the Welcome page.
    step([&] {
        auto& w = Frames[PageWelcome];
        for (int32_t p : {PageWelcome, PageMachineType, PageMachines}) Frames[p].Move(0, 0);
        for (int32_t p : kPageFrames)
            if (p != PageWelcome && p != PageMachineType && p != PageMachines)
                Frames[p].Move(w.Left(), w.Top(), w.Width(), w.Height());
    });
    // Both frames share one place on the New Point of Presence page; LeavePage shows one and hides
    // the other.
    step([&] {
        auto& one = Frames[FrameOneMachine];
        Frames[FrameSeveral].Move(one.Left(), one.Top(), Frames[FrameSeveral].Width(), one.Height());
    });
    step([&] {
        m_DomainMachines.clear();
        m_ExistingActuators.clear();
        m_EventSourceTypeData.clear();
        // A group name set before loading is kept; the root's name is just the fallback.
        if (m_SelectedGroupName.empty()) m_SelectedGroupName = core::App().AgentsRoot()->Name();
    });
    step([&] {
        m_InstallAccount.clear();
        m_LastAddError.clear();
        m_MachinesAdded = m_SaveConfiguration = m_CancelRequested = m_AccountExists = m_AccountInGroup =
            false;
        m_PopHosts.reset();
        m_AuditedHosts.reset();
        m_HostInformation.clear();
    });
    // This name decides later whether the network can be browsed: LeavePage and
    // SetNetworkBrowseState compare the chosen machine type with it.
    step([&] { core::App().OSTypes()->GetOSName("29.1.13", m_DefaultMachineType); });
    step([&] { m_ServerName = core::App().ServerName(); });
    step([&] {
        PublicsVrdgui::MoveListViewColumn(ListViews[ListNetBios]);
        PublicsVrdgui::MoveListViewColumn(ListViews[ListPointsOfPresence]);
    });
    step([&] { RemoveWindowBorder(ListBoxs[ListBoxSettings]); });
    // Prepared here because leaving the Welcome page goes straight to this page without filling
    // it.
    step([&] {
        UpdatePanel(Frames[PageMachineType], true);
        FillDropDown(Combos[ComboMachineType]);
    });
    step([&] {
        Texts[TextPresenceQuestion].Text = "Which machine should facilitate auditing of <machine>?";
        Texts[TextSourcesQuestion].Text = "Which application(s) do you want to audit on <machine>?";
        // The product marker is replaced once here, as its value is fixed. The machine marker in
        // the questions above stays, since the machines are chosen on a later page.
        Labels[LabelNetBiosIntro].Caption = rt::Replace(
            "For an automatic Point-of-Presence install <product> needs a valid NetBIOS "
            "name.\r\n\r\n<product> has "
            "resolved the following NetBIOS name(s):",
            "<product>", "Vorlane");
        Labels[LabelConflictIntro].Caption = rt::Replace(
            "<product> has detected a NetBIOS conflict for the following machine(s):", "<product>",
            "Vorlane");
        Commands[CommandNext].Caption = "&Next >";
        Texts[TextPort].Text = std::to_string(kDefaultPort);
    });
    step([&] {
        for (int i : {PictureWelcome, PictureCompleting, PictureInformation, PictureExclamation})
            Pictures[i].TabStop = false;
        for (int i : {TextPresenceQuestion, TextAccountQuestion, TextSourcesQuestion, TextPathQuestion,
                      TextInstallQuestion, TextCreationQuestion})
            Texts[i].TabStop = false;
        ListViews[ListPanel].TabStop = false;
    });
}

void frmAddMachineWizard::Form_Resize() {
    // Setting the window's size raises Resize again at once.
    if (resizing_) return;
    guard_("Form_Resize", [&] { SimulatedErrorPreamble(); });
    // guard_ deals with a failure inside each step, so the reset at the end is reached even if one
    // fails. Were the flag left set, each later resize would be ignored.
    resizing_ = true;
    auto step = [&](auto&& body) { guard_("Form_Resize", body); };
    auto& holder = Frames[FrameHolder];
    auto& bar = Frames[FrameButtons];
    // The heights come first because the window and the button bar are derived from the holder.
    // With the network browser visible, larger fixed heights replace the normal ones.
    step([&] {
        holder.Height = Frames[PageWelcome].Height() + bar.Height() + 210;
        Frames[PageMachines].Height = 5085;
        Frames[FramePanel].Height = 5655;
        ListViews[ListPanel].Height = 5280;
        if (Frames[FrameBrowse].Visible()) {
            holder.Height = 9500;
            Frames[PageMachines].Height = 8175;
            Frames[FramePanel].Height = 9050;
            ListViews[ListPanel].Height = 8700;
        }
    });
    step([&] { Height = holder.Height() + 310; });
    step([&] { Width = holder.Width(); });
    // Leaves 210 below the bar. Without the network browser this puts it directly under the page:
    // a page of 4800 and a bar of 700 give a holder of 5710, and 5710 - 700 - 210 is 4800 again.
    step([&] { bar.Move(holder.Left(), holder.Top() + holder.Height() - bar.Height() - 210); });
    resizing_ = false;
}

// Sets the holder's width for the event source panel and lets Form_Resize fit the window to it. It
// runs on leaving the first two pages.
void frmAddMachineWizard::ArrangeEventSourcePanel() {
    auto& holder = Frames[FrameHolder];
    auto& panel = Frames[FramePanel];
    const int32_t barWidth = Frames[FrameButtons].Width();
    if (Checks[CheckEventSourcePanel].Value() == ui::vbChecked) {
        ListViews[ListPanel].Width = 2535;
        panel.Width = 2775;
        holder.Width = panel.Width() + barWidth + 400;
    } else if (Checks[CheckEventSourcePanel].Value() == ui::vbUnchecked) {
        HideEventSourcePanel();
    }
    Form_Resize();
    // The window did not become as wide as asked, so a narrower panel is tried. With a bar of 7000
    // the holder shrinks from 2775 + 7000 + 400 = 10175 to 2055 + 7000 + 400 = 9455.
    if (Width() < holder.Width() && Checks[CheckEventSourcePanel].Value() == ui::vbChecked) {
        ListViews[ListPanel].Width = 1815;
        panel.Width = 2055;
        holder.Width = panel.Width() + barWidth + 400;
        Form_Resize();
    }
}

// Works by narrowing the holder to the width it has after Form_Load; the panel's own Visible
// property is not touched.
void frmAddMachineWizard::HideEventSourcePanel() {
    Frames[FrameHolder].Width = Frames[FrameButtons].Width() + 100;
    Form_Resize();
}

void frmAddMachineWizard::ToggleNetworkBrowse() {
    // Set before Form_Resize, which reads this property to choose between the two sets of heights.
    Frames[FrameBrowse].Visible = Checks[CheckNetworkBrowse].Value() != ui::vbUnchecked;
    Form_Resize();
    FillMachines(FrameBrowse, true);
}

void frmAddMachineWizard::RemoveWindowBorder(ui::Control& control) {
    // The border is mere appearance, so a control that does not allow the change is left as it is.
    rt::IgnoringFailure([&] { control.StyleBits = control.StyleBits() & ~kBorderBit; });
}

// ====================================================================== page flow

bool frmAddMachineWizard::ListHasItems(int16_t index) { return ListViews[index].ListItems.Count() > 0; }

void frmAddMachineWizard::SetFocusControl(ui::Control& control) { control.TrySetFocus(); }

// Called by pages_ to swap the frames. It records the new page in shown_, which NavigateForward
// and NavigateBack set to 0 beforehand; a value still 0 afterwards means that no page was shown.
void frmAddMachineWizard::ShowPage(int32_t from, int32_t to) {
    if (from != core::WizardPages::kStay && from != to) Frames[from].Visible = false;
    Frames[to].Visible = true;
    shown_ = to;
}

// Handles Next and Finish. False means that the finishing work is done; true means that the wizard
// goes on, also after a failure reported here. Cancel is disabled while a step runs and then gets
// back its earlier state, which need not be enabled.
bool frmAddMachineWizard::NavigateForward() {
    const bool cancelEnabled = Commands[CommandCancel].Enabled();
    Commands[CommandCancel].Enabled = false;
    shown_ = 0;
    try {
        const int32_t from = pages_.FirstVisibleOf(kNextOrder);
        if (from == PageCompleting) {
            // Finish: the machines not added yet, then the hand-over.
            if (m_PopHosts && !m_MachinesAdded) {
                // Reached for points of presence that LeavePage did not install: after an
                // automatic install it sets m_MachinesAdded, so those hosts are not added twice.
                // The two flags are cleared so that a previous attempt has no influence.
                m_SaveConfiguration = false;
                m_CancelRequested = false;
                bool ok = false;
                ExecuteAddMachines(ok);
            }
            const bool automatic =
                (Options[OptionNewActuator].Value() || Options[OptionOnAuditedMachines].Value()) &&
                Options[OptionAutomatic].Value();
            // With an automatic install, event sources need at least one host in m_PopHosts. The
            // other choices add them in any case.
            if (!automatic || (m_PopHosts && m_PopHosts->Count() >= 1)) ExecuteAddEvtSrc();
            return false;
        }
        // Runs LeavePage and then ShowPage, so shown_ holds the new page in the lines that follow.
        // No visible page from the list means there is nothing to leave.
        if (from != core::WizardPages::kStay) pages_.Next(from);
        if (shown_ == PageEventSourceTypes)
            Commands[CommandNext].Enabled = ListHasCheckedItems(ListEventSourceTypes);
        SetPageTabOrder(shown_);
        Form_Resize();
        Commands[CommandCancel].Enabled = cancelEnabled;
    } catch (...) {
        // Captured first, so that the error is kept while the button is restored.
        rt::CaptureCurrentException();
        Commands[CommandCancel].Enabled = cancelEnabled;
        // After the account checks a failure goes to the button's error path.
        if (!nextReports_) {
            // The flag applies to one call, so it is set back before the rethrow leaves the
            // function; the success path resets it too.
            nextReports_ = true;
            rt::Err().Reraise();
        }
        guard_.Report("NavigateForward");
    }
    nextReports_ = true;
    return true;
}

// Prepares the page that follows and returns its number, while the old page is still visible. An
// automatic install runs from New Point of Presence through the NetBIOS, path and account pages to
// Summary, then Event Source Types and Completing. A manual one goes from New Point of Presence
// directly to Event Source Types, and the server or an existing actuator skips New Point of
// Presence as well.
int32_t frmAddMachineWizard::LeavePage(int32_t page) {
    switch (page) {
        case PageWelcome:
            Checks[CheckEventSourcePanel].Visible = true;
            Commands[CommandBack].Enabled = true;
            ArrangeEventSourcePanel();
            return PageMachineType;
        case PageMachineType:
            SetNetworkBrowseState(Checks[CheckNetworkBrowse]);
            // Next stays disabled until at least one machine is selected.
            Commands[CommandNext].Enabled = ListHasItems(ListSelected);
            Texts[TextMachineName].TrySetFocus();
            // Domains are needed just for the machine type whose network can be browsed.
            if (Combos[ComboMachineType].Text() == m_DefaultMachineType) FillDropDown(Combos[ComboDomain]);
            ArrangeEventSourcePanel();
            return PageMachines;
        case PageMachines:
            FillDropDown(Combos[ComboActuatorType]);
            FillDropDown(Combos[ComboExistingActuator]);
            UpdatePlaceHolders(Frames[PagePointOfPresence]);
            UpdatePanel(Frames[PagePointOfPresence], false);
            SetEnabledContainerControls(Frames[PagePointOfPresence]);
            SetValueContainerControls(Frames[PagePointOfPresence]);
            return PagePointOfPresence;
        case PagePointOfPresence: {
            m_AuditedHosts = CreateHostsCollection(
                ListViews[ListSelected], PointOfPresenceName(),
                Options[OptionServer].Value() || Options[OptionExistingActuator].Value());
            FillEventSourceTypes();
            // Must follow FillEventSourceTypes, as it ticks entries of the list filled there.
            CheckDefaultEventSources();
            if (Options[OptionServer].Value() || Options[OptionExistingActuator].Value()) {
                // The points of presence of an earlier visit to New Point of Presence are not added.
                m_PopHosts.reset();
                UpdatePlaceHolders(Frames[PageEventSourceTypes]);
                return PageEventSourceTypes;
            }
            // A single new actuator serves all audited machines, so one name is asked for. Next
            // needs both a name and a port, and blanks alone do not count.
            if (Options[OptionNewActuator].Value()) {
                SetInstallTypeOptions(Combos[ComboActuatorType].Text());
                Texts[TextPresenceName].Enabled = true;
                Frames[FrameSeveral].Visible = false;
                Frames[FrameOneMachine].Visible = true;
                Commands[CommandNext].Enabled = !TrimText(Texts[TextPresenceName].Text()).empty() &&
                                                !TrimText(Texts[TextPort].Text()).empty();
                Texts[TextPresenceName].TrySetFocus();
                return PageNewPointOfPresence;
            }
            // Each audited machine gets its own actuator, so the list is shown instead of the
            // single name, and the install type depends on the type of the audited machines.
            if (Options[OptionOnAuditedMachines].Value()) {
                SetInstallTypeOptions(Combos[ComboMachineType].Text());
                FillPointOfPresenceList();
                Frames[FrameOneMachine].Visible = false;
                Frames[FrameSeveral].Visible = true;
                Commands[CommandNext].Enabled = ListHasItems(ListPointsOfPresence);
                return PageNewPointOfPresence;
            }
            // No option is chosen, so there is no page to go to.
            return core::WizardPages::kStay;
        }
        case PageNewPointOfPresence:
            // Reads the hosts from the frame that was shown on entering the page: the single name
            // or the list.
            if (Options[OptionNewActuator].Value())
                m_PopHosts =
                    CreateHostsCollection(Texts[TextPresenceName], "", Options[OptionAutomatic].Value());
            else
                m_PopHosts = CreateHostsCollection(ListViews[ListPointsOfPresence], "",
                                                   Options[OptionAutomatic].Value());
            if (Options[OptionAutomatic].Value()) {
                FillNetBIOSList();
                SetFocusControl(ListViews[ListNetBios]);
                return PageNetBiosNames;
            }
            UpdatePlaceHolders(Frames[PageEventSourceTypes]);
            return PageEventSourceTypes;
        case PageNetBiosNames:
            // A successful test skips the conflicts page.
            if (TestNetBIOSNames()) {
                UpdatePlaceHolders(Frames[PageInstallationPath]);
                return PageInstallationPath;
            }
            return PageNetBiosConflicts;
        case PageNetBiosConflicts:
            UpdatePlaceHolders(Frames[PageInstallationPath]);
            return PageInstallationPath;
        case PageSummary:
            UpdatePlaceHolders(Frames[PageEventSourceTypes]);
            return PageEventSourceTypes;
        case PageInstallationPath:
            return LeaveInstallationPath();
        case PageActuatorAccount:
            return LeaveActuatorAccount();
        case PageAccountCreation:
            Labels[LabelAssignGroup].Visible = true;
            // An existing account needs the group assignment alone, so the line about creating it
            // is hidden.
            Labels[LabelCreateAccount].Visible = !m_AccountExists;
            UpdatePlaceHolders(Frames[PageInstallAccount]);
            // Called by hand because showing a page changes no text and so raises no Change event.
            Texts_Change(TextInstallPassword);
            return PageInstallAccount;
        case PageInstallAccount:
            return LeaveInstallAccount();
        case PageAccountNotValid:
            return PageSummary;
        case PageEventSourceTypes:
            // Cleared on each pass, since the user can come back to this page and leave it again.
            m_MachinesAdded = false;
            if ((Options[OptionNewActuator].Value() || Options[OptionOnAuditedMachines].Value()) &&
                Options[OptionAutomatic].Value()) {
                // Installing is in neither order list, so its frame is swapped in by hand while
                // the install runs; ShowPage afterwards brings up Completing.
                Frames[PageEventSourceTypes].Visible = false;
                Frames[PageInstalling].Visible = true;
                InstallRemoteActuator();
                Frames[PageInstalling].Visible = false;
                m_MachinesAdded = true;
            }
            CreateSummary();
            return PageCompleting;
        default:
            return core::WizardPages::kStay;
    }
}

// Goes to the page named by PageBefore, then repairs the buttons according to the page that was
// left. Next in particular must match the state of the page returned to, because the page just
// left may have disabled it.
void frmAddMachineWizard::NavigateBack() {
    const int32_t from = pages_.FirstVisibleOf(kBackOrder);
    shown_ = 0;
    if (from != core::WizardPages::kStay) pages_.Back(from);
    // Without a change of page the buttons are left alone.
    if (shown_ != 0) {
        switch (from) {
            // Undoes what LeavePage did on Welcome: that page has no event source panel and
            // nothing to go back to.
            case PageMachineType:
                HideEventSourcePanel();
                Checks[CheckEventSourcePanel].Visible = false;
                Commands[CommandNext].Enabled = true;
                Commands[CommandBack].Enabled = false;
                break;
            case PageMachines:
                Commands[CommandNext].Enabled = true;
                break;
            case PagePointOfPresence:
                Commands[CommandNext].Enabled = ListHasItems(ListSelected);
                Texts[TextMachineName].TrySetFocus();
                UpdatePanel(Frames[PageMachines], false);
                break;
            case PageNewPointOfPresence:
                UpdatePanel(Frames[PagePointOfPresence], false);
                Commands[CommandNext].Enabled = true;
                break;
            // Returns to New Point of Presence, where either the single name or the list decides
            // whether Next is possible.
            case PageNetBiosNames:
                if (Options[OptionNewActuator].Value())
                    Commands[CommandNext].Enabled = !Texts[TextPresenceName].Text().empty();
                else if (Options[OptionOnAuditedMachines].Value())
                    Commands[CommandNext].Enabled = ListHasItems(ListPointsOfPresence);
                break;
            case PageInstallationPath:
                Form_Resize();
                break;
            case PageActuatorAccount:
                // The Change handler of the path field is run by hand, because going back changes
                // no text. The account page below does the same with its password.
                Texts_Change(TextInstallPath);
                break;
            case PageInstallAccount:
                Texts_Change(TextPassword);
                break;
            case PageEventSourceTypes:
                Commands[CommandNext].Enabled = true;
                break;
            case PageCompleting:
                // Takes back the caption of the last page, where the button finishes the wizard.
                Commands[CommandNext].Caption = "&Next >";
                break;
            default:
                break;
        }
    }
    SetPageTabOrder(shown_);
    Form_Resize();
}

// Not a plain reverse of LeavePage. The conflicts page is passed over on the way back from
// Installation Path, and Account Creation on the way back from Install Account.
int32_t frmAddMachineWizard::PageBefore(int32_t page) {
    switch (page) {
        case PageMachineType:
            return PageWelcome;
        case PageMachines:
            return PageMachineType;
        case PagePointOfPresence:
            return PageMachines;
        case PageNewPointOfPresence:
            return PagePointOfPresence;
        case PageNetBiosNames:
            return PageNewPointOfPresence;
        case PageNetBiosConflicts:
            return PageNetBiosNames;
        case PageInstallationPath:
            return PageNetBiosNames;
        case PageActuatorAccount:
            return PageInstallationPath;
        case PageAccountCreation:
            return PageActuatorAccount;
        case PageInstallAccount:
            return PageActuatorAccount;
        case PageAccountNotValid:
            return PageInstallAccount;
        case PageSummary:
            return PageInstallAccount;
        case PageEventSourceTypes:
            // Event Source Types can be entered from three pages, so the options tell which one it
            // was: the server or an existing actuator came from Point of Presence, an automatic
            // install from Summary, a manual one from New Point of Presence.
            if (Options[OptionServer].Value() || Options[OptionExistingActuator].Value())
                return PagePointOfPresence;
            return Options[OptionAutomatic].Value() ? PageSummary : PageNewPointOfPresence;
        case PageCompleting:
            return PageEventSourceTypes;
        default:
            return core::WizardPages::kStay;
    }
}

void frmAddMachineWizard::Form_QueryUnload(bool& Cancel, int) { pages_.QueryUnload(Cancel); }

void frmAddMachineWizard::Form_Unload(bool&) {
    auto step = [&](auto&& body) { guard_("Form_Unload", body); };
    step([&] { SimulatedErrorPreamble(); });
    // Counts on the list constants being consecutive. Each list is its own step, so one that fails
    // to clear does not keep the rest from being cleared.
    for (int i = ListPanel; i <= ListFailedInstalls; ++i) step([&] { ListViews[i].ListItems.Clear(); });
    step([&] {
        m_ExistingActuators.clear();
        m_EventSourceTypeData.clear();
    });
    // The passwords are not kept beyond the wizard.
    step([&] {
        for (int i : {TextPasswordRepeat, TextPassword, TextInstallPassword}) Texts[i].Text = "";
    });
}

// Ticking is possible just for the default machine type. For another type the box is unticked as
// well as disabled, so that an earlier choice does not stay in force. A check box other than
// CheckNetworkBrowse is simply disabled.
void frmAddMachineWizard::SetNetworkBrowseState(ui::CheckBox& check) {
    if (check.Index() == CheckNetworkBrowse) {
        const bool browsable = Combos[ComboMachineType].Text() == m_DefaultMachineType;
        if (!browsable) check.Value = ui::vbUnchecked;
        check.Enabled = browsable;
        return;
    }
    check.Enabled = false;
}

// Gives the one machine through which auditing runs. The name is empty when each audited machine
// is its own point of presence, and also when no option is chosen. An existing actuator's name
// goes through UpperName; a new one is returned as typed.
std::string frmAddMachineWizard::PointOfPresenceName() {
    if (Options[OptionOnAuditedMachines].Value()) return {};
    if (Options[OptionServer].Value()) return core::App().ServerName();
    if (Options[OptionExistingActuator].Value()) return UpperName(Combos[ComboExistingActuator].Text());
    if (Options[OptionNewActuator].Value()) return Texts[TextPresenceName].Text();
    return {};
}

// Adds ticks and removes none. A default that is missing from the list is passed over, since the
// loop goes through the list and not through the defaults.
void frmAddMachineWizard::CheckDefaultEventSources() {
    auto defaults = core::App().DefaultEventSourceTypes(Combos[ComboMachineType].Text());
    auto& list = ListViews[ListEventSourceTypes];
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        auto& item = list.ListItems(i);
        if (std::find(defaults.begin(), defaults.end(), item.Text()) == defaults.end()) continue;
        item.Checked = true;
        // Called by hand so that a tick made from code is handled like one made by the user.
        ListViews_ItemCheck(ListEventSourceTypes, &item);
        item.EnsureVisible();
    }
}

// For a type that supports it, automatic installation is preselected and the user may switch to
// manual. For other types manual is set and both options are locked. It runs each time the New
// Point of Presence page is entered from the page before, so a choice made on an earlier visit is
// replaced.
void frmAddMachineWizard::SetInstallTypeOptions(const std::string& machineType) {
    auto types = core::App().AutoInstallMachineTypes();
    const bool available = std::find(types.begin(), types.end(), machineType) != types.end();
    Options[OptionAutomatic].Value = available;
    Options[OptionManual].Value = !available;
    Options[OptionAutomatic].Enabled = available;
    Options[OptionManual].Enabled = available;
    Frames[FrameInstallType].Enabled = available;
}
