// The Add Machine Wizard's event source types (the page and the side panel)
// and the adding of the machines to the server, with the manual install's
// configuration files.
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/MListViewEx.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "frame/frmResources.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmAddMachineWizardParts.h"

using namespace addmachinewizard;

// Refills the side panel's event source list only when the machine type, the point-of-presence
// type or the remote flag differs from the last fill. With clear set, only these three remembered
// values are reset; the rows stay until a later call finds a different combination.
void frmAddMachineWizard::UpdatePanel(ui::Frame& page, bool clear) {
    guard_("UpdatePanel", [&] {
        if (clear) {
            panelType_.clear();
            panelPopType_.clear();
            panelRemote_ = 0;
            return;
        }
        const std::string type = Combos[ComboMachineType].Text();
        int32_t remote = 0;
        std::string popType;
        // The point-of-presence options count only on this page. On other pages the query runs
        // with remote 0 and an empty point-of-presence type.
        if (page.Index() == PagePointOfPresence) {
            remote = Options[OptionOnAuditedMachines].Value() ? 0 : 1;
            // An address that is not in m_ExistingActuators leaves popType empty here, whereas
            // FillEventSourceTypes falls back to m_DefaultMachineType.
            if (Options[OptionExistingActuator].Value()) {
                for (auto& [address, t] : m_ExistingActuators)
                    if (address == Combos[ComboExistingActuator].Text()) {
                        popType = t;
                        break;
                    }
            } else if (Options[OptionServer].Value()) {
                popType = m_DefaultMachineType;
            } else if (Options[OptionNewActuator].Value()) {
                popType = Combos[ComboActuatorType].Text();
            } else if (Options[OptionOnAuditedMachines].Value()) {
                popType = type;
            }
        }
        // Saves a server query and a redraw when a click changes nothing that affects the list,
        // such as choosing another existing Actuator of the same type.
        if (type == panelType_ && popType == panelPopType_ && remote == panelRemote_) return;
        panelType_ = type;
        panelPopType_ = popType;
        panelRemote_ = remote;
        ListViews[ListPanel].ListItems.Clear();
        FillListView(ListViews[ListPanel], GetEventSourcesByMachineType(remote, 1, type, popType));
    });
}

// Fills the list whose checked rows later become the summary's event sources and the wizards
// opened by ExecuteAddEvtSrc. The chosen option decides which type collects: the default one, an
// existing Actuator's, the new Actuator's, or the audited machine's own.
void frmAddMachineWizard::FillEventSourceTypes() {
    // Cleared before the options are tested, so the list ends up empty when none of the four is
    // chosen.
    ListViews[ListEventSourceTypes].ListItems.Clear();
    const std::string type = Combos[ComboMachineType].Text();
    std::vector<std::string> texts;
    if (Options[OptionServer].Value()) {
        texts = GetEventSourcesByMachineType(1, 1, type, m_DefaultMachineType);
    } else if (Options[OptionExistingActuator].Value()) {
        std::string popType = m_DefaultMachineType;
        for (auto& [address, t] : m_ExistingActuators)
            if (address == Combos[ComboExistingActuator].Text()) {
                popType = t;
                break;
            }
        texts = GetEventSourcesByMachineType(1, 1, type, popType);
    } else if (Options[OptionNewActuator].Value()) {
        texts = GetEventSourcesByMachineType(1, 1, type, Combos[ComboActuatorType].Text());
    } else if (Options[OptionOnAuditedMachines].Value()) {
        // The audited machine collects its own events here, so its type is passed twice and remote
        // is 0; the other three branches pass 1.
        texts = GetEventSourcesByMachineType(0, 1, type, type);
    } else {
        return;
    }
    FillListView(ListViews[ListEventSourceTypes], texts);
}

// Returns the event source names for one combination of types. A failure is reported here and
// gives an empty result, so callers just show no rows.
std::vector<std::string> frmAddMachineWizard::GetEventSourcesByMachineType(int32_t remote, int32_t typeClass,
                                                                           const std::string& machineType,
                                                                           const std::string& popType) {
    std::vector<std::string> names;
    try {
        core::Hourglass("Getting available event sources...");
        // Replaced on each query, whether it comes from the side panel or from the page, so it
        // describes the latest query and not a particular list.
        m_EventSourceTypeData.clear();
        for (auto& entry : core::App().GetEventSourceTypes(remote, typeClass, machineType, popType)) {
            // The name is the third field. An entry with two fields or fewer becomes an empty
            // string instead of an out-of-range read, and both vectors still grow together.
            m_EventSourceTypeData.push_back(entry.size() > 2 ? entry[2] : std::string());
            names.push_back(m_EventSourceTypeData.back());
        }
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        // The call at the end of the try block is skipped when the query throws, so the busy state
        // has to be ended here too.
        core::EndHourglass();
        guard_.Report("GetEventSourcesByMachineType");
        names.clear();
    }
    return names;
}

// Adds to whatever the list already holds and skips texts it finds there, so callers that want a
// fresh list must clear it first.
void frmAddMachineWizard::FillListView(ui::ListView& list, const std::vector<std::string>& texts) {
    list.SmallIcons = frmResources::instance().CurrentImageList();
    for (const auto& t : texts)
        if (!PublicsVrdgui::ListViewHasItemText(t, list)) AddEntry(list, t, kEventSourceImage);
    list.Refresh();
}

// Collects row texts by check box or by highlight, depending on checkedOnly. The count restarts at
// zero but items is appended to, so pass an empty vector if the two are to agree.
void frmAddMachineWizard::GetSelectedListItems(int16_t index, std::vector<std::string>& items, int32_t& count,
                                               bool checkedOnly) {
    auto& list = ListViews[index];
    count = 0;
    // Rows are numbered from 1, so the last index is Count() itself.
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        auto& item = list.ListItems(i);
        if (checkedOnly ? item.Checked() : item.Selected()) {
            items.push_back(item.Text());
            ++count;
        }
    }
}

// ---------------------------------------------------------------- adding the machines

void frmAddMachineWizard::ExecuteAddMachines(bool& ok) {
    // Stays false unless the whole loop completes, which also covers a missing host collection.
    ok = false;
    if (!m_PopHosts) return;
    try {
        core::Hourglass("Adding new machines...");
        for (auto& host : *m_PopHosts) {
            // A machine added by an earlier run stays with its host and is not added again.
            if (host->AgentMachine() && !m_SaveConfiguration) continue;
            // An exception from here ends the loop. Hosts handled before it keep their
            // AgentMachine, which is what lets a repeated run skip them.
            ExecuteAddMachine(host->Name(), 1, host->port(), host->DNS());
            // ExecuteAddMachine can return without adding anything, leaving m_LastAgent from
            // another host; the name check keeps that machine from being attached to this one.
            if (m_LastAgent && m_LastAgent->Name() == host->Name()) host->AgentMachine(m_LastAgent);
        }
        m_MachinesAdded = true;
        ok = true;
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        core::EndHourglass();
        guard_.Report("ExecuteAddMachines");
    }
}

// Adds one machine to the selected group, or finds the one an earlier run added, and for a manual
// install also writes its configuration file. Errors are rethrown to the caller.
void frmAddMachineWizard::ExecuteAddMachine(const std::string& name, int32_t agentType, int32_t port,
                                            const std::string& dns) {
    try {
        SimulatedErrorPreamble();
        m_LastAddError.clear();
        // The file name is asked for before the machine is created, so cancelling the dialog
        // returns with nothing added for this host.
        if (m_SaveConfiguration) {
            m_CancelRequested = false;
            bool ok = true;
            SaveMachineConfiguration(name, ok);
            if (!ok) {
                m_CancelRequested = true;
                return;
            }
        }
        auto& app = core::App();
        auto type = MachineOSType();
        auto group = app.GetAgentGroupByName(m_SelectedGroupName);
        // The host's machine when an earlier run added it.
        std::shared_ptr<vrdeng50::clsAgent> earlier;
        if (m_PopHosts)
            for (auto& h : *m_PopHosts)
                if (h->Name() == name && h->AgentMachine() && h->AgentMachine()->Name() == name)
                    earlier = h->AgentMachine();
        std::shared_ptr<vrdeng50::clsAgent> machine = earlier;
        bool created = false;
        if (!m_MachinesAdded && !earlier) {
            // The group is needed only for adding, so a missing one raises an error here but does
            // not stop a configuration from being saved for an existing machine.
            if (!group) rt::Raise(rt::errc::ObjectNotSet);
            m_LastAgent = group->Agents()->Add(name, name, port, agentType, type, dns);
            machine = m_LastAgent;
            created = true;
        }
        // Must follow the Add, because the file is written through the machine's own SysAgent. It
        // serves new and earlier machines alike.
        if (m_SaveConfiguration && machine) SaveSysAgentConfiguration(machine);
        if (!created) return;
        TellAuditWindow(m_LastAgent);
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.TraceOnly("ExecuteAddMachine");
        // The text is kept for later display before the error goes on to ExecuteAddMachines, which
        // stops its loop and reports it.
        m_LastAddError = ErrorFeedback::GetErrorDetailsText();
        core::CancelHourglass();
        rt::Err().Reraise();
    }
}

// Finds the type of the machine being registered: the new Actuator's when a separate one is
// installed, otherwise the audited machine's. Returns null when no type has that name.
std::shared_ptr<vrdeng50::clsOSType> frmAddMachineWizard::MachineOSType() {
    const std::string typeName = Options[OptionNewActuator].Value() ? Combos[ComboActuatorType].Text()
                                                                    : Combos[ComboMachineType].Text();
    for (auto& t : core::App().OSTypes()->Items())
        if (t->Name() == typeName) return t;
    return nullptr;
}

// Only asks for the path and keeps it in m_ConfigFile; SaveSysAgentConfiguration writes the file
// later. For machine HOST1 and server SRV the suggested name is HOST1-SRV.cfg.
void frmAddMachineWizard::SaveMachineConfiguration(const std::string& name, bool& ok) {
    ok = true;
    auto& dialog = *CommonDialog1;
    dialog.FileName = name + "-" + core::App().ServerName() + ".cfg";
    dialog.Flags = 6;
    // Makes the Cancel button raise an error, which the handler below turns into ok = false.
    dialog.CancelError = true;
    try {
        dialog.ShowSave();
    } catch (...) {
        rt::CaptureCurrentException();
        if (rt::Err().Number == ui::cdlCancel) ok = false;
        rt::Err().Clear();
        if (!ok) return;
    }
    m_ConfigFile = dialog.FileName();
}

void frmAddMachineWizard::SaveSysAgentConfiguration(const std::shared_ptr<vrdeng50::clsAgent>& machine) {
    if (m_CancelRequested) return;
    machine->SysAgent()->SaveConfigurationFile(m_ConfigFile);
}
