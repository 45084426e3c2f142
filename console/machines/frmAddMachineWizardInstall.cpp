// The end of the Add Machine Wizard: the automatic installs of new Actuators with
// their progress and failures, the install logs, the Completing page, and the
// hand-over of the audited machines to the Add Event Source Wizard.
#include <algorithm>
#include <cmath>

#include "contracts/Audit.h"
#include "contracts/EventSources.h"
#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/Shell.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/Settings.h"
#include "frame/frmMain.h"
#include "machines/frmAddMachineWizard.h"
#include "os/Shell.h"
#include "rt/Strings.h"

namespace {

// Rounded to the nearest integer, halves to the even one.
int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// One turn of the event loop that paints (the progress) but takes no input yet.
void PaintTurn() {
    ui::BeginWait();
    ui::WaitTurn();
    ui::EndWait();
}

}  // namespace

// Shows a newly added machine in the audit window if that window is loaded. Classic mode inserts a
// single node and updates the menus; otherwise the system view is refreshed. A null machine is
// ignored.
void frmAddMachineWizard::TellAuditWindow(const std::shared_ptr<vrdeng50::clsAgent>& machine) {
    if (!machine) return;
    if (auto* audit = frame::LoadedAuditWindow()) {
        if (core::App().Settings()->ClassicMode()) {
            audit->AddSystemMachineNode(machine);
            audit->UpdateMenus();
        } else {
            audit->RefreshSystem();
        }
    }
}

// ---------------------------------------------------------------- the automatic install

void frmAddMachineWizard::InstallProgress(int32_t hosts, double maximum, int32_t& step, int32_t& nudge) {
    // Splits the bar into one step per host, plus a small nudge shown while an install is running.
    // With 2 hosts and a maximum of 100, step is 50 and nudge is 10 / 4 = 2.5, rounded to the even
    // 2. The host count must not be zero.
    step = RoundHalfEven(maximum / hosts);
    nudge = RoundHalfEven(10.0 / (static_cast<double>(hosts) * hosts));
    // From 5 hosts on the quotient rounds to zero (10 / 25 = 0.4), and without this the bar would
    // not move at the start of an install.
    if (nudge == 0) nudge = 1;
}

// Installs an Actuator on each point-of-presence host in turn. Successes get their registered
// machine attached; failures are listed and taken out of the collections, so the Completing page
// and the hand-over work from what is left.
void frmAddMachineWizard::InstallRemoteActuator() {
    // Also protects InstallProgress, which divides by the number of hosts.
    if (!m_PopHosts || m_PopHosts->Count() == 0) return;
    try {
        core::Hourglass("Installing Remote Actuator...");
        EnableControls(PageInstalling, false, true);
        auto& app = core::App();
        // The values of every install, read once; the passwords go to the engine only.
        std::string password = rt::Trim(Texts[TextInstallPassword].Text());
        const std::string account = m_InstallAccount;
        const std::string folder = rt::Trim(Texts[TextInstallPath].Text());
        std::string actuator =
            Options[OptionDomainAccount].Value() ? rt::Trim(Texts[TextDomain].Text()) + "\\" : std::string();
        actuator += rt::Trim(Texts[TextAccountName].Text()) + "/" + rt::Trim(Texts[TextPassword].Text());

        auto& bar = ProgressBars[ProgressInstall];
        const double maximum = bar.Max();
        int32_t step = 0, nudge = 0;
        InstallProgress(m_PopHosts->Count(), maximum, step, nudge);
        // Rounded steps can add up to more than the bar holds: 6 hosts on a maximum of 100 give
        // steps of 17, or 102 in total, so the value is capped.
        auto setBar = [&](double value) { bar.Value = std::min(value, maximum); };
        Combos[ComboLogMachine].Clear();
        // Rows left from a previous run would be taken for failures of this one, since
        // CreateSummary judges by the row count.
        ListViews[ListFailedInstalls].ListItems.Clear();

        // Each machine is registered as the wizard adds one: its name, the chosen group, its type.
        vrdeng50::clsApplication::InstallRegistration registration;
        // Group and type are the same for all hosts, so they are looked up once; only the name is
        // set anew inside the loop.
        registration.group = app.GetAgentGroupByName(m_SelectedGroupName);
        registration.osType = MachineOSType();

        std::string errorText;
        std::shared_ptr<vrdeng50::clsAgent> lastInstalled;
        // The hosts as they stand now: a failed one leaves the collection on the way.
        const std::vector<std::shared_ptr<clsHost>> hosts(m_PopHosts->begin(), m_PopHosts->end());
        for (auto& host : hosts) {
            // The full step is counted from this value and not from the nudged one, so nudges do
            // not accumulate. With 2 hosts and a maximum of 100 the bar goes 0, 2, 50, 52, 100.
            const double start = bar.Value();
            setBar(start + nudge);
            PaintTurn();
            // The install addresses the machine by its NETBIOS name unless that is blank, while
            // the registration and the lookup after it use the host's Name.
            const std::string machine = rt::Trim(host->NETBIOS()).empty() ? host->Name() : host->NETBIOS();
            registration.name = host->Name();
            int32_t result =
                app.InstallRemoteActuator(machine, account, password, folder, std::to_string(host->port()),
                                          "", host->DNS(), actuator, errorText, registration);
            setBar(start + step);
            // Zero means success. The machine is then fetched by the name it was registered under,
            // so that the host, the audit window and the hand-over can use it.
            if (result == 0) {
                auto installed = app.GetAgentByName(host->Name());
                host->AgentMachine(installed);
                lastInstalled = installed;
                TellAuditWindow(installed);
            } else {
                ShowInstallErrors(host->Name(), errorText, result);
                // Leaves only successful hosts in m_PopHosts; a count of zero is how CreateSummary
                // recognises that every install failed.
                m_PopHosts->Remove(*host);
                // When the audited machines collect for themselves, a failed host has no collector
                // and must leave the audited list as well. With a separate point of presence the
                // audited machines are different hosts and stay.
                if (Options[OptionOnAuditedMachines].Value() && m_AuditedHosts) m_AuditedHosts->Remove(*host);
            }
            PaintTurn();
        }
        std::fill(password.begin(), password.end(), '\0');
        std::fill(actuator.begin(), actuator.end(), '\0');
        // A new separate point of presence collects for every audited machine.
        if (Options[OptionNewActuator].Value() && m_PopHosts->Count() > 0 && m_AuditedHosts)
            for (auto& h : *m_AuditedHosts) h->AgentMachine(lastInstalled);
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        core::EndHourglass();
        guard_.Report("InstallRemoteActuator");
    }
}

// Adds one failed install to the list and offers its machine for log viewing. The message is the
// engine's text, else the one formatted from the error code, else a fixed sentence.
void frmAddMachineWizard::ShowInstallErrors(const std::string& machine, std::string& errorText,
                                            int32_t& errorCode) {
    std::string message = rt::Trim(errorText);
    if (message.empty()) message = rt::Trim(ErrorFeedback::FormatEngineError(errorText, errorCode));
    if (message.empty()) message = "Error message not available.";
    auto& list = ListViews[ListFailedInstalls];
    // The columns are created with the first failure and then kept, along with any widening done
    // below.
    if (list.ColumnHeaders.Count() == 0) {
        list.ColumnHeaders.Clear();
        const int32_t width = list.Width();
        // The row's own text is empty and sits in this zero-width column; the machine and the
        // message are sub-items 1 and 2, shown in columns 2 and 3.
        list.ColumnHeaders.Add(-1, {}, "", 0);
        // Machine names are short: the message gets the room, and the whole of it shows as the row's tip.
        list.ColumnHeaders.Add(-1, {}, "Machines", static_cast<int32_t>(0.25 * width));
        // The two visible widths follow the list's width: 4000 gives 1000 for the machines and
        // 3000 - 330 = 2670 for the message.
        list.ColumnHeaders.Add(-1, {}, "Error message", static_cast<int32_t>(0.75 * width - 330));
    }
    auto& row = list.ListItems.Add(-1, {}, "");
    row.SetSubItem(1, machine);
    row.SetSubItem(2, message);
    row.ToolTipText = message;
    row.ListSubItems(2).ToolTipText = message;
    list.Visible = true;
    auto& column = list.ColumnHeaders(3);
    // Widens the message column to the longest text so far and never narrows it. A text 3000 wide
    // in a column of 2670 sets it to 3500.
    if (TextWidth(message) + 500 > column.Width()) column.Width = TextWidth(message) + 500;
    Combos[ComboLogMachine].AddItem(machine);
    // Keeps the first failed machine selected, so ActuatorViewLog has a name to work with at once.
    Combos[ComboLogMachine].ListIndex = 0;
}

// Fetches the install log of the machine chosen in the combo box into the transfer folder and
// opens it as text. If the fetch throws, the second function passed to the guard cancels the busy
// state.
void frmAddMachineWizard::ActuatorViewLog() {
    guard_(
        "ActuatorViewLog",
        [&] {
            const std::string machine = Combos[ComboLogMachine].Text();
            core::Hourglass("Getting the actuator install log file for " + machine + "...");
            auto& app = core::App();
            const std::string folder = app.TransferFolder();
            // The local name carries the machine, for example HOST1-Install.log, so logs of
            // different machines do not overwrite each other.
            const std::string file = machine + "-Install.log";
            app.GetInstallLog(machine, folder, file);
            core::EndHourglass();
            // The desktop's program for text, else the console's own window: something shows it.
            std::string why;
            const int32_t code = PublicsVrdgui::OpenInDefaultTextEditor(folder + "/" + file, this, &why);
            // The explanation filled in by the opener is preferred; the return code is translated
            // only when there is none. An empty result of both means there is nothing to report.
            const std::string problem = why.empty() ? PublicsVrdgui::ShellExecuteErrMsg(code) : why;
            if (!problem.empty())
                ui::MsgBox(
                    "The following error occured while trying to open the actuator install logfile for " +
                        machine + ":\r\n" + problem,
                    ui::vbExclamation);
        },
        [] { core::CancelHourglass(); });
}

// ---------------------------------------------------------------- the Completing page

void frmAddMachineWizard::CreateSummary() {
    // Prepares the Completing page for one of three cases: an existing point of presence, a manual
    // install or an automatic one. It relies on the state InstallRemoteActuator leaves, namely the
    // failure rows and the hosts remaining in m_PopHosts.
    auto& settings = ListBoxs[ListBoxSettings];
    guard_("CreateSummary", [&] {
        Labels[LabelFinish].Caption =
            "To complete the wizard and proceed with the Add Event Source Wizard, click Finish.";
        // With an existing point of presence nothing is installed, so the manual and automatic
        // options are disregarded whatever their values. At most one of the three flags is true.
        const bool existing = Options[OptionServer].Value() || Options[OptionExistingActuator].Value();
        const bool manual = !existing && Options[OptionManual].Value();
        const bool automatic = !existing && !manual && Options[OptionAutomatic].Value();
        if (existing || manual || automatic) {
            const bool failures = ListViews[ListFailedInstalls].ListItems.Count() > 0;
            // The failure list, its picture and the log controls appear only after an automatic
            // install with at least one failed machine.
            const bool installView = automatic && failures;
            Labels[LabelManualInstall].Visible = manual;
            Commands[CommandSave].Visible = manual;
            for (ui::Control* c : std::initializer_list<ui::Control*>{
                     &ListViews[ListFailedInstalls], &Pictures[PictureFailedInstalls], &Labels[LabelLogHint],
                     &Labels[LabelLogMachine], &Combos[ComboLogMachine], &Commands[CommandViewLog]})
                c->Visible = installView;
            // The settings list is shortened to make room for the failures below it; the partly
            // failed case further down sets its own smaller size.
            settings.Height = installView ? 1200 : 3000;
            bool listed = true;
            if (automatic) {
                // Failed hosts were removed during the install, so an empty collection means there
                // is no machine to go on with.
                if (!m_PopHosts || m_PopHosts->Count() == 0) {
                    // Every install failed: the failures take the list's place.
                    settings.Visible = false;
                    ListViews[ListFailedInstalls].Move(ListViews[ListFailedInstalls].Left(), settings.Top(),
                                                       ListViews[ListFailedInstalls].Width(), 2055);
                    Pictures[PictureFailedInstalls].Move(Pictures[PictureFailedInstalls].Left(),
                                                         settings.Top() + 120);
                    Labels[LabelFinish].Caption = "To close this wizard, click Finish.";
                    // Keeps the hidden list empty, as there is no point of presence left to
                    // summarise.
                    listed = false;
                } else {
                    settings.Visible = true;
                    if (failures) {
                        // Some installs worked and some failed, so both lists are shown: the
                        // settings move to a short strip and the picture is placed beside the
                        // failures.
                        settings.Move(settings.Left(), 2640, settings.Width(), 735);
                        Pictures[PictureFailedInstalls].Move(Pictures[PictureFailedInstalls].Left(), 2760);
                    }
                }
            } else {
                settings.Visible = true;
            }
            // Emptied before refilling, so returning to this page does not list the settings
            // twice.
            settings.Clear();
            if (listed) FillSummaryList(existing);
        }
        // Comes after the filling, since the scroll extent depends on the texts in the list.
        CommonControlFunc::SetListBoxHorizontalExtent(settings);
        Commands[CommandNext].Caption = "&Finish";
        Commands[CommandCancel].Enabled = true;
        Commands[CommandNext].Enabled = true;
    });
}

// Writes the choices as headings followed by tab-indented values: the audited machines, the
// checked event sources, then the point of presence. A missing or empty collection leaves out its
// section.
void frmAddMachineWizard::FillSummaryList(bool existing) {
    auto& settings = ListBoxs[ListBoxSettings];
    const int32_t hosts = m_AuditedHosts ? m_AuditedHosts->Count() : 0;
    if (hosts >= 1) {
        settings.AddItem(hosts == 1 ? "Audited Machine:" : "Audited Machines:");
        for (auto& h : *m_AuditedHosts) settings.AddItem("\t" + h->Name());
        std::vector<std::string> types;
        int32_t count = 0;
        // Only checked rows count, as in ExecuteAddEvtSrc, so the summary names the same event
        // sources that are handed over.
        GetSelectedListItems(ListEventSourceTypes, types, count, true);
        if (count > 0) {
            settings.AddItem(count == 1 ? "Event Source:" : "Event Sources:");
            for (auto& t : types) settings.AddItem("\t" + t);
        }
    }
    if (existing) {
        // The first audited host stands for all of them here, and the section is left out if it
        // has no machine attached.
        auto first = m_AuditedHosts ? m_AuditedHosts->FirstItem() : nullptr;
        if (first && first->AgentMachine()) {
            settings.AddItem("Point-of-Presence:");
            settings.AddItem("\t" + first->AgentMachine()->Name());
            settings.AddItem("\t" + std::to_string(first->AgentMachine()->Port()));
        }
    } else if (m_PopHosts && m_PopHosts->Count() > 0) {
        settings.AddItem("Point-of-Presence:");
        // Each audited machine is its own point of presence in this case, so one sentence replaces
        // a single name and port.
        if (Options[OptionOnAuditedMachines].Value()) {
            settings.AddItem("On selected audited machine(s)");
        } else {
            auto first = m_PopHosts->FirstItem();
            settings.AddItem("\t" + first->Name());
            settings.AddItem("Port:");
            settings.AddItem("\t" + std::to_string(first->port()));
        }
    }
}

// ---------------------------------------------------------------- the hand-over

void frmAddMachineWizard::ExecuteAddEvtSrc() {
    // Hands the audited machines to the Add Event Source Wizard, once for each checked event
    // source type. It returns early, with this wizard still visible, when there are no machines,
    // no checked types or no such window.
    guard_("ExecuteAddEvtSrc", [&] {
        SimulatedErrorPreamble();
        auto& app = core::App();
        // The collecting machine is looked up again by name: one shared point of presence for a
        // new Actuator, or each audited machine itself. For the other options the machine already
        // attached to the host is kept.
        if ((Options[OptionNewActuator].Value() || Options[OptionOnAuditedMachines].Value()) &&
            m_AuditedHosts)
            for (auto& h : *m_AuditedHosts)
                h->AgentMachine(app.GetAgentByName(
                    Options[OptionNewActuator].Value() ? Texts[TextPresenceName].Text() : h->Name()));
        if (!m_AuditedHosts || m_AuditedHosts->Count() == 0) return;
        std::vector<std::string> types;
        int32_t count = 0;
        GetSelectedListItems(ListEventSourceTypes, types, count, true);
        if (count == 0) return;
        if (!frame::IsWindowAvailable(frame::wnd::AddEventSourceWizard)) {
            frame::TellNotAvailable(frame::wnd::AddEventSourceWizard);
            return;
        }
        // A machine whose point of presence the server does not know gets no event source, and is named.
        std::vector<frame::EventSourceHost> hosts;
        std::string missing;
        for (auto& h : *m_AuditedHosts) {
            if (h->AgentMachine())
                hosts.push_back({h->Name(), h->DNS(), h->AgentMachine()});
            else
                missing = PublicsVrdgui::AppendToList(missing, h->Name());
        }
        if (!missing.empty())
            ui::MsgBox("No event source can be added to " + missing +
                           ": the server does not know the machine that is to collect its events.",
                       ui::vbExclamation);
        // The message above has named the skipped machines; if none are left there is nothing to
        // open a wizard for.
        if (hosts.empty()) return;
        const std::string osId = app.OSTypes()->GetOSID(Combos[ComboMachineType].Text());
        // Hidden only after the checks have passed, so the early returns need no matching Show.
        // Leaving the loop by break still reaches Show below.
        Hide();
        // The wizards run one after another, because OpenModal holds the loop until the current
        // one closes. Two checked types and three machines open two wizards, each with all three
        // hosts.
        for (const auto& type : types) {
            auto next = frame::MakeWindowAs<frame::IAddEventSourceWizard>(frame::wnd::AddEventSourceWizard);
            if (!next) break;
            next->Hosts(hosts);
            next->IsShowWelcome(true);
            next->IsMachineWizard(true);
            // Matches the remote flag used to list the types: false when machines collect their
            // own events, true when another machine collects for them.
            next->IsRemoteEvtSrc(!Options[OptionOnAuditedMachines].Value());
            next->EvtSrcType(type);
            next->EvtSrcName(type);
            next->OS_ID(osId);
            frame::OpenModal(next->Window(), &frmMain::instance());
        }
        Show();
    });
}
