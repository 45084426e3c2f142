// The Add Machine Wizard's point-of-presence pages: the choice of the machine
// that collects, the new points of presence with their ports (a port test and
// a free-port search that can be stopped), and the NetBIOS names of an
// automatic install with their conflicts.
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Network.h"
#include "engine/Platforms.h"
#include "frame/frmResources.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmAddMachineWizardParts.h"
#include "machines/frmTestHost.h"
#include "machines/frmTestNetBios.h"

using namespace addmachinewizard;

namespace {

// "*pattern*" of the language's Like on a message.
bool Contains(const std::string& text, const std::string& part) {
    // Plain substring search, exact in letter case and without wildcards, so the engine's messages
    // have to keep the very wording that ShowNetworkTestResult looks for.
    return text.find(part) != std::string::npos;
}

}  // namespace

// On the point-of-presence page the four options take their state from a bit mask for the chosen
// machine type, whatever the enabled argument says. Mask 5, for example, is 1 + 4: the server
// option goes on, and the new-actuator option too if its combo has entries; the other two go off.
// The loop below passes over option buttons, so it does not undo this.
void frmAddMachineWizard::SetEnabledContainerControls(ui::Frame& frame, bool enabled) {
    guard_("SetEnabledContainerControls", [&] {
        if (frame.Index() == PagePointOfPresence) {
            const int32_t mask = core::App().GetPointOfPresenceChoices(Combos[ComboMachineType].Text());
            Options[OptionServer].Enabled = (mask & 1) != 0;
            // The bit alone is not enough for the two actuator options: with an empty combo there
            // would be nothing to choose, so they stay off.
            Options[OptionExistingActuator].Enabled =
                (mask & 2) != 0 && Combos[ComboExistingActuator].ListCount() > 0;
            Options[OptionNewActuator].Enabled = (mask & 4) != 0 && Combos[ComboActuatorType].ListCount() > 0;
            Options[OptionOnAuditedMachines].Enabled = (mask & 8) != 0;
        }
        for (ui::Control* c : Controls()) {
            const std::string kind = c->TypeName();
            if (kind != "CommandButton" && kind != "ListView" && kind != "Label") continue;
            // Compared by address, so only controls placed directly in this frame change; those in
            // a frame nested inside it keep their state.
            if (c->Container().get() != &frame) continue;
            c->Enabled = enabled;
        }
    });
}

// Moves the choice off an option that has become disabled; a choice that is still enabled is left
// alone. It reads the Enabled flags SetEnabledContainerControls sets, so it has to run after that
// method to see the current machine type.
void frmAddMachineWizard::SetValueContainerControls(ui::Frame&) {
    guard_("SetValueContainerControls", [&] {
        bool selectedDisabled = false;
        for (int i : {OptionServer, OptionExistingActuator, OptionNewActuator, OptionOnAuditedMachines})
            if (Options[i].Value() && !Options[i].Enabled()) selectedDisabled = true;
        if (!selectedDisabled) return;
        // The first enabled option wins, in the order server, existing actuator, new actuator.
        // With mask 8 these three are off and the line after the loop picks the audited machines,
        // without a test of its own.
        for (int i : {OptionServer, OptionExistingActuator, OptionNewActuator})
            if (Options[i].Enabled()) {
                Options[i].Value = true;
                return;
            }
        Options[OptionOnAuditedMachines].Value = true;
    });
}

void frmAddMachineWizard::PointOfPresenceEvent(int Index) {
    Combos[ComboExistingActuator].Enabled = Options[OptionExistingActuator].Value();
    Combos[ComboActuatorType].Enabled = Options[OptionNewActuator].Value();
    Texts[TextPort].Enabled = true;
    UpdatePanel(Frames[PagePointOfPresence], false);
    (void)Index;
}

void frmAddMachineWizard::ComboTooltip(int Index) {
    auto& combo = Combos[Index];
    if (Index == ComboExistingActuator && TextWidth(combo.Text()) > combo.Width())
        combo.ToolTipText = combo.Text();
    else
        combo.ToolTipText = "";
}

// Brings the list into step with the selected hosts instead of rebuilding it: missing machines are
// added with the default port, vanished ones removed, and rows that stay are not touched, so a
// port edited there survives a walk back and forth through the pages. Names are compared exactly,
// letter case included. Without a hosts collection the rows stay as they are.
void frmAddMachineWizard::FillPointOfPresenceList() {
    auto hosts = CreateHostsCollection(ListViews[ListSelected], "", false);
    auto& list = ListViews[ListPointsOfPresence];
    list.SmallIcons = frmResources::instance().CurrentImageList();
    if (!hosts) return;
    for (auto& h : *hosts) {
        bool listed = false;
        for (int32_t i = 1; i <= list.ListItems.Count() && !listed; ++i)
            listed = MachineColumn(list.ListItems(i)) == h->Name();
        if (listed) continue;
        // The row's own text is the port, because label editing works on that text; the machine
        // name goes into sub item 1, where MachineColumn reads it.
        auto& item = AddEntry(list, std::to_string(kDefaultPort), 0);
        item.SetSubItem(1, h->Name());
        item.ListSubItems(1).ReportIcon = kMachineImage;
    }
    std::vector<int32_t> gone;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        const std::string name = MachineColumn(list.ListItems(i));
        bool kept = false;
        for (auto& h : *hosts) kept = kept || h->Name() == name;
        if (!kept) gone.push_back(i);
    }
    // Removed from the highest index down, since each removal moves the later rows up. With rows 2
    // and 4 gone, 4 goes first and 2 is still right; the other way round, index 4 would hit what
    // had been row 5.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) list.ListItems.Remove(*it);
    list.Refresh();
}

// The type comes from the actuator combo when a new actuator is chosen, otherwise from the machine
// type combo. Null stands for the default machine type and also for a name that matches none of
// the engine's types, and is handed to the connection test as it is.
std::shared_ptr<vrdeng50::clsOSType> frmAddMachineWizard::PortTestOSType() {
    const std::string type = Options[OptionNewActuator].Value() ? Combos[ComboActuatorType].Text()
                                                                : Combos[ComboMachineType].Text();
    if (type == m_DefaultMachineType) return nullptr;
    for (auto& t : core::App().OSTypes()->Items())
        if (t->Name() == type) return t;
    return nullptr;
}

// Both strings come back empty for another frame or when no row is selected; callers have to
// expect that. A port of digits in the list is put into plain form, so " 05000 " becomes "5000",
// while other text is passed on unchanged for IsValidPort to judge.
void frmAddMachineWizard::PortTestHost(int16_t frame, std::string& host, std::string& portText) {
    host.clear();
    portText.clear();
    if (frame == FrameOneMachine) {
        host = Texts[TextPresenceName].Text();
        portText = Texts[TextPort].Text();
    } else if (frame == FrameSeveral) {
        if (auto* item = SelectedEntry(ListViews[ListPointsOfPresence])) {
            host = MachineColumn(*item);
            portText =
                IsDigits(item->Text()) ? std::to_string(std::stoi(TrimText(item->Text()))) : item->Text();
        }
    }
}

// Returns true when the connection did not succeed, which the callers read in opposite ways: for
// TestIPAndPort it is a failure, for FindFreePort a sign that the port is free. An unreachable
// machine gives true as well, so a search has to look at reachable too.
bool frmAddMachineWizard::ShowNetworkTestResult(const std::string& host, int32_t port,
                                                const std::shared_ptr<vrdeng50::clsOSType>& osType,
                                                bool& reachable, bool showIfUnreachable, bool showIfConnected,
                                                bool alwaysShow) {
    reachable = true;
    // The count is taken before the test and compared after it, so a cancel from an earlier test
    // is not mistaken for one made during this test. It matters only while searchCancel_ holds a
    // button index.
    const uint64_t cancels = vrdeng50::NetworkCancelCount();
    auto result = core::App().AgentsRoot()->Agents()->TestConnection(host, port, osType);
    if (searchCancel_ >= 0 && vrdeng50::NetworkCancelCount() != cancels) {
        // Esc during a free-port search: the test ended unanswered; the search stops.
        m_CancelRequested = true;
        return false;
    }
    const std::string message = result->Message();
    if (Contains(message, "could not be reached") || Contains(message, "Unknown machine")) reachable = false;
    // TestIPAndPort passes one flag for all three cases, so its dialog shows either way or not at
    // all. FindFreePort sets only showIfUnreachable: a taken port passes silently and just an
    // unreachable machine opens the dialog.
    if (alwaysShow || (showIfUnreachable && !reachable) || (showIfConnected && result->Succeeded())) {
        auto dialog = ui::New<frmTestHost>();
        dialog->NetworkTestResult(result);
        dialog->Left = static_cast<int32_t>(Left() + Width() / 4.0);
        dialog->Top = static_cast<int32_t>(Top() + Height() / 4.0);
        core::EndHourglass();
        if (!PublicsVrdgui::IsUnitTestMode()) frame::OpenModal(*dialog, this);
        // The dialog may have unloaded itself when it was closed, and in unit-test mode it was
        // never opened, so it is unloaded here only if it is still loaded.
        if (dialog->IsLoaded()) dialog->Unload();
    }
    return !result->Succeeded();
}

// allAnswered becomes true only for a valid port, a host that is not empty and a connection that
// succeeded. An empty host therefore gives false without any test being made. With showDialog
// false neither the port message nor the result dialog appears.
void frmAddMachineWizard::TestIPAndPort(int16_t frame, bool showDialog, bool& allAnswered) {
    auto os = PortTestOSType();
    std::string host, portText;
    PortTestHost(frame, host, portText);
    if (!PublicsVrdgui::IsValidPort(portText)) {
        if (showDialog) ui::MsgBox("Not valid port was specified.", ui::vbOKOnly, "Error");
        allAnswered = false;
        return;
    }
    core::Hourglass("Testing IP and Port number...");
    allAnswered = !host.empty();
    std::vector<std::string> hosts;
    if (!host.empty()) hosts.push_back(host);
    for (const auto& h : hosts) {
        bool reachable = true;
        if (ShowNetworkTestResult(h, std::stoi(portText), os, reachable, showDialog, showDialog,
                                  showDialog)) {
            allAnswered = false;
            break;
        }
    }
    core::EndHourglass();
}

// searchCancel_ is -1 outside a search, so the range test has to come before the index into
// Commands.
bool frmAddMachineWizard::LeavesCancelButton(const ui::Control& c) {
    return searchCancel_ >= 0 && &c == &Commands[searchCancel_];
}

// Tries the port in the box first, then 23000 to 23999, until one is free, the machine proves
// unreachable or the user stops. On success port holds the free one. When nothing was found it is
// 0, but a search stopped between two tests leaves the last port tried, with found false: after
// 23004 was tested, port is 23004.
void frmAddMachineWizard::FindFreePort(int16_t frame, int32_t& port, bool& found) {
    m_CancelRequested = false;
    core::Hourglass("Finding free port");
    // The search can be stopped: the window stays enabled with only the shown
    // group's Cancel (also Esc), which sets the request a test looks at when it ends.
    searchCancel_ = frame == FrameOneMachine ? CommandStopSearch : CommandStopListSearch;
    searchDisabled_.clear();
    Enabled = true;
    for (ui::Control* c : Controls()) {
        const std::string kind = c->TypeName();
        // Only controls that are enabled now are switched off and remembered, so restore does not
        // turn on one that was already off before the search.
        if (kind == "Frame" || LeavesCancelButton(*c) || !c->Enabled.Raw()) continue;
        c->Enabled = false;
        searchDisabled_.push_back(c);
    }
    Commands[searchCancel_].Enabled = true;
    // Esc stops the search; afterwards it is the wizard's Cancel again.
    ui::CommandButton* cancelBefore = nullptr;
    for (ui::Control* c : Controls())
        if (auto* b = dynamic_cast<ui::CommandButton*>(c); b && b->Cancel()) cancelBefore = b;
    Commands[searchCancel_].Cancel = true;
    // Runs on the normal and the failing way out. Events are handled during the search, so
    // controls may be gone by now, hence the IsAlive tests. Setting searchCancel_ back to -1 makes
    // later tests ignore the cancel count again.
    auto restore = [&] {
        if (cancelBefore && cancelBefore->IsAlive())
            cancelBefore->Cancel = true;
        else
            Commands[searchCancel_].Cancel = false;
        for (ui::Control* c : searchDisabled_)
            if (c->IsAlive()) c->Enabled = true;
        searchDisabled_.clear();
        searchCancel_ = -1;
    };
    try {
        auto os = PortTestOSType();
        std::string host, portText;
        PortTestHost(frame, host, portText);
        int32_t candidate = PublicsVrdgui::IsValidPort(portText) ? std::stoi(portText) : 23000;
        bool reachable = true;
        ui::DoEvents();
        // A port is found only on a machine that is there.
        found = ShowNetworkTestResult(host, candidate, os, reachable, true, false, false) && reachable;
        port = candidate;
        bool cancelled = false;
        // An unreachable machine skips the loop, which would otherwise run up to a thousand tests
        // against a host that does not answer.
        if (reachable && !found) {
            for (int32_t p = 23000; p <= 23999; ++p) {
                // Lets a waiting click on Cancel be handled before the request is read; without it
                // the click would stay queued while the loop runs on.
                ui::DoEvents();
                if (m_CancelRequested) {
                    cancelled = true;
                    break;
                }
                port = p;
                found = ShowNetworkTestResult(host, p, os, reachable, true, false, false) && reachable;
                if (found || !reachable) break;
            }
        }
        if (!found && !cancelled) {
            port = 0;
            // Silent for an unreachable machine, because the test has already shown its result
            // dialog for that case.
            if (reachable && !PublicsVrdgui::IsUnitTestMode())
                ui::MsgBox("No free ports or the machine is unreachable!", ui::vbOKOnly, "Find port");
        }
        restore();
        core::EndHourglass();
    } catch (...) {
        restore();
        throw;
    }
}

// Rebuilds the list from nothing on each call: one row for a new actuator, one per row of the
// points-of-presence list for the audited machines, and none for the other two options. The row's
// text is the resolved NetBIOS name, which can be edited, and sub item 1 the machine.
void frmAddMachineWizard::FillNetBIOSList() {
    try {
        auto& list = ListViews[ListNetBios];
        list.ListItems.Clear();
        list.SmallIcons = frmResources::instance().CurrentImageList();
        std::vector<std::string> names;
        if (Options[OptionNewActuator].Value()) {
            names.push_back(Texts[TextPresenceName].Text());
        } else if (Options[OptionOnAuditedMachines].Value()) {
            for (int32_t i = 1; i <= ListViews[ListPointsOfPresence].ListItems.Count(); ++i)
                names.push_back(MachineColumn(ListViews[ListPointsOfPresence].ListItems(i)));
        }
        ui::Screen().MousePointer = ui::vbHourglass;
        for (const auto& n : names) {
            auto& item = AddEntry(list, PublicsVrdgui::ResolveNetBiosName(n), 0);
            item.SetSubItem(1, n);
            item.ListSubItems(1).ReportIcon = kMachineImage;
        }
        ui::Screen().MousePointer = ui::vbDefault;
        list.Refresh();
    } catch (...) {
        rt::CaptureCurrentException();
        ErrorFeedback::RaiseErrInfo(ErrorFeedback::GetErrInfo());
    }
}

// Returns true when no name is in conflict. It also has a lasting effect: each matching host in
// m_PopHosts takes over the NetBIOS name from the list, whether or not that name passed the test,
// so edits made in the list reach the hosts here.
bool frmAddMachineWizard::TestNetBIOSNames() {
    try {
        core::Hourglass("Test NetBIOS names...");
        auto& conflicts = ListViews[ListConflicts];
        conflicts.ListItems.Clear();
        conflicts.SmallIcons = frmResources::instance().CurrentImageList();
        clsHosts local;
        auto& app = core::App();
        auto& names = ListViews[ListNetBios];
        for (int32_t i = 1; i <= names.ListItems.Count(); ++i) {
            auto& item = names.ListItems(i);
            const std::string machine = MachineColumn(item);
            if (!app.TestNetBios(item.Text())) {
                auto host = std::make_shared<clsHost>();
                host->Name(machine);
                host->NETBIOS(item.Text());
                host->DNS(app.GetIPAddress(machine));
                local.Add(host);
            }
            if (m_PopHosts)
                for (auto& h : *m_PopHosts)
                    if (UpperName(TrimText(h->Name())) == UpperName(TrimText(machine))) {
                        // The placeholder for an unresolved name must not end up as a NetBIOS
                        // name, so the machine's own name stands in: "srv1" with no resolved name
                        // gives "SRV1".
                        h->NETBIOS(item.Text() == PublicsVrdgui::kNotResolved ? UpperName(TrimText(h->Name()))
                                                                              : item.Text());
                        break;
                    }
        }
        for (auto& h : local) {
            auto& entry = AddEntry(conflicts, h->Name(), kMachineImage);
            entry.SetSubItem(1, h->NETBIOS());
            entry.SetSubItem(2, h->DNS());
        }
        conflicts.Refresh();
        core::EndHourglass();
        return conflicts.ListItems.Count() == 0;
    } catch (...) {
        rt::CaptureCurrentException();
        // The error record is copied before the hourglass ends, and the copy is what gets raised,
        // so nothing done in between can replace it.
        auto record = ErrorFeedback::GetErrInfo();
        core::EndHourglass();
        ErrorFeedback::RaiseErrInfo(record);
    }
}

void frmAddMachineWizard::LookupNetBIOSName(ui::ListItem* item) {
    if (!item) return;
    try {
        auto host = std::make_shared<clsHost>();
        host->NETBIOS(item->Text());
        auto dialog = ui::New<frmTestNetBios>();
        dialog->Host(host);
        // The hourglass covers only the loading of the dialog; it ends before the modal call,
        // which waits for the user. The host is handed over first, so it is there when the dialog
        // loads.
        core::Hourglass("Lookup NetBIOS name...");
        dialog->Load();
        core::EndHourglass();
        frame::OpenModal(*dialog, this);
        if (dialog->IsLoaded()) dialog->Unload();
    } catch (...) {
        rt::CaptureCurrentException();
        auto record = ErrorFeedback::GetErrInfo();
        core::EndHourglass();
        ErrorFeedback::RaiseErrInfo(record);
    }
}

// An empty list is left alone, and a failure while editing starts is swallowed, so callers learn
// nothing of it. The selected row is scrolled into view before its label editor opens.
void frmAddMachineWizard::EditSelectedItem(int16_t list) {
    rt::IgnoringFailure([&] {
        auto& l = ListViews[list];
        if (l.ListItems.Count() == 0) return;
        l.TrySetFocus();
        if (auto* item = l.SelectedItem().get()) item->EnsureVisible();
        l.StartLabelEdit();
    });
}
