// The Add Machine Wizard's Machine Type and Machines pages: the names typed in
// or browsed in a domain, their DNS check, the drop-down lists the pages fill
// from the engine, and the host collections the later pages work on.
#include <algorithm>

#include "core/BusyStack.h"
#include "core/MListViewEx.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "frame/frmResources.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmAddMachineWizardParts.h"
#include "machines/frmDNSReport.h"

using namespace addmachinewizard;

namespace {

// The Windows window style bits for a horizontal and a vertical scroll bar.
constexpr int32_t kHScrollBit = 0x100000, kVScrollBit = 0x200000;

}  // namespace

// Carries out Add and Remove on the list of chosen machines. Add takes the typed name if the text
// box's Tag is set, otherwise the selected entries of the browse list, provided that list is
// showing. Remove deletes the selected entries.
void frmAddMachineWizard::MoveSelectedMachines(int16_t button) {
    auto& selected = ListViews[ListSelected];
    selected.SmallIcons = frmResources::instance().CurrentImageList();
    if (button == CommandAdd) {
        // Names are trimmed and put in upper case before the duplicate check, so " srv1" and
        // "SRV1" make one entry.
        const std::string name = UpperName(TrimText(Texts[TextMachineName].Text()));
        if (!name.empty() && !Texts[TextMachineName].Tag().empty()) {
            // A name already in the list is not added again, and its text then stays in the box;
            // the box is emptied after a real addition.
            if (!PublicsVrdgui::ListViewHasItemText(name, selected)) {
                AddEntry(selected, name, kMachineImage);
                Texts[TextMachineName].Text = "";
            }
        } else if (Frames[FrameBrowse].Visible() && ListHasItems(ListBrowse)) {
            auto& browse = ListViews[ListBrowse];
            for (int32_t i = 1; i <= browse.ListItems.Count(); ++i) {
                auto& item = browse.ListItems(i);
                if (!item.Selected()) continue;
                const std::string text = UpperName(TrimText(item.Text()));
                if (!PublicsVrdgui::ListViewHasItemText(text, selected))
                    AddEntry(selected, text, kMachineImage);
                // Deselected whether it was added or was a duplicate, so the next Add starts from
                // a fresh selection.
                item.Selected = false;
            }
        }
    } else if (button == CommandRemove && ListHasItems(ListSelected)) {
        // Removing an entry moves those behind it up by one, so the search starts again from the
        // first each time. With 2 and 3 selected, removing 2 turns 3 into the new 2, which a
        // simple forward loop would skip.
        for (;;) {
            int32_t found = 0;
            for (int32_t i = 1; i <= selected.ListItems.Count() && !found; ++i)
                if (selected.ListItems(i).Selected()) found = i;
            if (!found) break;
            selected.ListItems.Remove(found);
        }
    }
    selected.TrySetFocus();  // the redraw; a failure is ignored
    selected.Refresh();
}

// Looks up each selected machine in DNS and shows the results in a modal report. An address is
// resolved to a name and a name to an address. With entries in the list but none selected, no
// report opens and the focus just moves to Next.
void frmAddMachineWizard::TestSelectedMachines() {
    auto& selected = ListViews[ListSelected];
    if (!ListHasItems(ListSelected)) return;
    try {
        ui::Screen().MousePointer = ui::vbHourglass;
        auto hosts = std::make_shared<clsHosts>();
        auto& app = core::App();
        for (int32_t i = 1; i <= selected.ListItems.Count(); ++i) {
            auto& item = selected.ListItems(i);
            if (!item.Selected()) continue;
            auto host = std::make_shared<clsHost>();
            host->Name(item.Text());
            // Validity comes first: a malformed name gets a fixed text in place of a result and
            // costs no lookup.
            if (!PublicsVrdgui::IsValidHostName(item.Text()))
                host->DNS("Invalid name");
            else if (PublicsVrdgui::IsValidIPAddress(item.Text()))
                host->DNS(app.GetDNSName(item.Text()));
            else
                host->DNS(app.GetIPAddress(item.Text()));
            hosts->Add(host);
        }
        ui::Screen().MousePointer = ui::vbDefault;
        if (hosts->Count() >= 1) {
            auto report = ui::New<frmDNSReport>();
            report->Hosts(hosts);
            report->Load();
            frame::OpenModal(*report, this);
            // The report may have been unloaded already while it was open, so this is checked
            // before unloading it.
            if (report->IsLoaded()) report->Unload();
        }
        Commands[CommandNext].TrySetFocus();
    } catch (...) {
        rt::CaptureCurrentException();
        auto record = ErrorFeedback::GetErrInfo();
        // An error with a number goes on to the caller; a record with number 0 ends here.
        if (record.Number != 0) ErrorFeedback::RaiseErrInfo(record);
    }
}

// Switches the controls of a group on or off, and on request the navigation buttons too.
// FrameBrowse is the one group with controls of its own here; for others, just the navigation part
// has an effect.
void frmAddMachineWizard::EnableControls(int16_t group, bool enabled, bool withNavigation) {
    if (withNavigation)
        for (int i : {CommandCancel, CommandBack, CommandNext}) Commands[i].Enabled = enabled;
    if (group == FrameBrowse) {
        ListViews[ListBrowse].Enabled = enabled;
        Commands[CommandBrowseSelectAll].Enabled = enabled;
        Commands[CommandBrowseDeselectAll].Enabled = enabled;
        if (withNavigation) {
            Combos[ComboDomain].Enabled = enabled;
            // Comes after the loop above and replaces what it set for Next: on the Machines page
            // Next depends on whether a machine has been chosen, not on the enabled argument.
            Commands[CommandNext].Enabled = ListHasItems(ListSelected);
        }
    }
}

// Fills the browse list with the machines of the chosen domain, if network browsing is ticked.
// Names come from m_DomainMachines when the domain is already known, otherwise from the engine,
// and are cached once machines that are already audited have been taken out.
void frmAddMachineWizard::FillMachines(int16_t frame, bool) {
    if (frame != FrameBrowse || Checks[CheckNetworkBrowse].Value() == ui::vbUnchecked) return;
    // A failed browse gives the wizard's buttons and the domain box back.
    auto after = [&] {
        core::CancelHourglass();
        rt::IgnoringFailure([&] { EnableControls(FrameBrowse, true, true); });
    };
    guard_(
        "FillMachines",
        [&] {
            core::Hourglass("Browsing network for Machines...");
            auto& browse = ListViews[ListBrowse];
            // The column is added on the first fill. Its width is set again on every fill, because
            // KillHorisontalScroll may have narrowed it the time before.
            if (browse.ColumnHeaders.Count() == 0) {
                browse.SmallIcons = frmResources::instance().CurrentImageList();
                browse.ColumnHeaders.Add(-1, {}, "Host Name", browse.Width());
            }
            browse.ColumnHeaders(1).Width = browse.Width();
            // Switched off before the lookup. The call after the list is filled, or the failure
            // handler, switches the controls on again, so a new early exit in between must do so
            // too.
            EnableControls(FrameBrowse, false, true);
            browse.ListItems.Clear();
            const std::string domain = Combos[ComboDomain].Text();
            std::vector<std::string> names;
            bool found = false;
            // An empty cached list counts as unknown, so a domain that gave no machines is asked
            // again at the next fill.
            for (auto& [key, cached] : m_DomainMachines)
                if (SameName(key, domain) && !cached.empty()) {
                    names = cached;
                    found = true;
                }
            if (!found) {
                int32_t status = 0;
                names = core::App().GetDomainMachines(domain, status);
                // Status 0 means the domain answered. With another status the message is shown,
                // nothing is cached and the browse list stays empty.
                if (status == 0) {
                    names = FilterUnauditedMachines(names);
                    // An earlier entry for the domain, such as an empty one, goes first, so that
                    // the cache holds one entry per domain. What is stored is the filtered list; a
                    // fill from the cache does not filter again.
                    std::erase_if(m_DomainMachines, [&](const auto& e) { return SameName(e.first, domain); });
                    m_DomainMachines.emplace_back(domain, names);
                } else {
                    ui::MsgBox(domain + " is not accessible. The network path was not found.",
                               ui::vbExclamation, ui::App().Title);
                }
            }
            for (const auto& n : names)
                if (!n.empty()) AddEntry(browse, n, kMachineImage);
            EnableControls(FrameBrowse, true, true);
            if (browse.ListItems.Count() > 0) browse.ListItems(1).Selected = true;
            browse.Refresh();
            // Comes after the entries are in, because they decide whether scroll bars appear.
            KillHorisontalScroll(ListBrowse);
            core::EndHourglass();
        },
        after);
}

// Keeps the names that no group audits yet. An empty name ends the list instead of being skipped:
// from "A", "", "B" just "A" is looked at.
std::vector<std::string> frmAddMachineWizard::FilterUnauditedMachines(const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const auto& n : names) {
        if (n.empty()) break;
        if (IsUnauditedMachine(n)) kept.push_back(n);
    }
    return kept;
}

// Asks the root group for its own machines first, then each group directly under it, and stops at
// the first one that audits the machine.
bool frmAddMachineWizard::IsUnauditedMachine(const std::string& name) {
    auto root = core::App().AgentsRoot();
    if (GroupAuditsMachine(root, name)) return false;
    for (auto& g : root->AgentGroups()->Items())
        if (GroupAuditsMachine(g, name)) return false;
    return true;
}

// A machine counts as audited by a group when one of the group's agents has a remote platform
// instance naming it. Local instances don't count, so an agent's own name alone is no match.
bool frmAddMachineWizard::GroupAuditsMachine(const std::shared_ptr<vrdeng50::clsAgentGroup>& group,
                                             const std::string& name) {
    bool audits = false;
    for (auto& machine : group->Agents()->Items())
        for (auto& source : machine->LogPlatformInstances()->Items())
            if (source->IsRemote() && SameName(source->RemoteMachineName(), name)) {
                audits = true;
                // Leaves the inner loop alone. The outer one goes on to the remaining agents,
                // which can't turn the answer back to false.
                break;
            }
    return audits;
}

// Narrows the first column so that the horizontal scroll bar is no longer needed. From a width of
// 3000 it goes to 2910, or to 2670 if there is a vertical bar as well, which takes up room of its
// own. Without a horizontal bar the width stays. A failure is ignored, since this affects looks
// alone.
void frmAddMachineWizard::KillHorisontalScroll(int16_t list) {
    rt::IgnoringFailure([&] {
        auto& l = ListViews[list];
        int32_t style = l.StyleBits();
        // A bar counts if either the style bits or the control's own property reports it.
        if (l.HScrollVisible()) style |= kHScrollBit;
        if (l.VScrollVisible()) style |= kVScrollBit;
        if (style & kHScrollBit) {
            auto& column = l.ColumnHeaders(1);
            column.Width = column.Width() - ((style & kVScrollBit) ? 330 : 90);
        }
    });
}

// Fills one of the wizard's combo boxes from the engine and selects an entry: the default machine
// type where the list offers it, otherwise the first. The combo's index decides both the waiting
// text and the source of the names. Errors are reported here and don't reach the caller.
void frmAddMachineWizard::FillDropDown(ui::ComboBox& combo) {
    int32_t position = 0;
    const int index = combo.Index();
    // Picked by the combo's index, so the texts must stay in the order of the combo constants. The
    // range check below keeps the index inside this array.
    static const char* texts[] = {"Getting audited machine types...", "Browsing all domains...",
                                  "Getting Point-of-presences...", "Getting actuator machine types..."};
    if (index < ComboMachineType || index > ComboActuatorType) return;
    try {
        core::Hourglass(texts[index]);
        auto& app = core::App();
        switch (index) {
            case ComboMachineType:
                for (auto& name : app.AuditedMachineTypes()) {
                    combo.AddItem(name);
                    // The entry just added is the last one, and list positions count from 0: a
                    // match on the third entry gives 2.
                    if (name == m_DefaultMachineType) position = combo.ListCount() - 1;
                }
                break;
            case ComboDomain: {
                // A failing call counts as no names.
                std::vector<std::string> domains;
                rt::IgnoringFailure([&] { domains = app.GetDomains(); });
                combo.Clear();
                // Empty names are held back until a real name follows, so gaps inside the list
                // survive and those at the end are dropped: "A", "", "B", "" fills the box with
                // "A", a blank and "B".
                int empties = 0;
                for (auto& d : domains) {
                    std::string name = TrimText(d);
                    if (name.empty()) {
                        ++empties;
                        continue;
                    }
                    for (; empties > 0; --empties) combo.AddItem("");
                    combo.AddItem(name);
                }
                break;
            }
            case ComboExistingActuator: {
                // The types that can serve the audited machine type chosen on the earlier page.
                // Machines with another OS type are passed over below.
                auto types = app.GetActuatorMachineTypes(1, Combos[ComboMachineType].Text());
                const std::string server = UpperName(app.ServerName());
                combo.Clear();
                std::vector<std::pair<std::string, std::string>> existing;
                auto root = app.AgentsRoot();
                auto machines = root->Agents()->Items();
                for (auto& g : root->AgentGroups()->Items())
                    for (auto& m : g->Agents()->Items()) machines.push_back(m);
                // Machines with an installed Actuator, by name: several machines can share an
                // address, and the point of presence is looked up by its name.
                for (auto& m : machines) {
                    auto os = m->OSType();
                    const std::string type = os ? os->Name() : std::string();
                    if (std::find(types.begin(), types.end(), type) == types.end()) continue;
                    const std::string name = m->Name();
                    const bool isServer = UpperName(name) == server;
                    // The server qualifies by its OS type alone. Another machine must also have
                    // agent type 1 and a system agent.
                    if (!isServer && (m->AgentType() != 1 || !m->HasSysAgent())) continue;
                    existing.emplace_back(name, type);
                    // The server is recorded in the existing list but left out of the box, since
                    // the page has a separate option for it. FindExact keeps a name that occurs
                    // twice from being shown twice.
                    if (!isServer && combo.FindExact(name) < 0) combo.AddItem(name);
                }
                // Assigned once the loop is through, so a failure halfway leaves the previous list
                // in place.
                m_ExistingActuators = std::move(existing);
                break;
            }
            case ComboActuatorType:
                combo.Clear();
                for (auto& name : app.GetActuatorMachineTypes(1, Combos[ComboMachineType].Text())) {
                    combo.AddItem(name);
                    if (name == m_DefaultMachineType) position = combo.ListCount() - 1;
                }
                break;
        }
        if (combo.ListCount() > 0) combo.ListIndex = position;
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        core::EndHourglass();
        guard_.Report("FillDropDown");
    }
}

// Builds the host collection the later pages work on from one of three sources: the chosen
// machines, the list of points of presence, or the name and port boxes. Another control gives an
// empty collection and a failure gives null, so callers must tell the two apart.
std::shared_ptr<clsHosts> frmAddMachineWizard::CreateHostsCollection(ui::Control& source,
                                                                     const std::string& popName,
                                                                     bool fetchInformation) {
    try {
        auto& app = core::App();
        std::shared_ptr<vrdeng50::clsAgent> pop;
        if (!popName.empty()) pop = app.GetAgentByName(popName);
        auto result = std::make_shared<clsHosts>();
        const std::string kind = source.TypeName();
        // The type name is compared as well as the index, because list views and text boxes are
        // numbered separately.
        if (kind == "ListView" && source.Index() == ListSelected) {
            auto& list = ListViews[ListSelected];
            for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
                auto host = std::make_shared<clsHost>();
                host->Name(list.ListItems(i).Text());
                // With a point of presence given, every host gets that same agent; without one,
                // each host gets the agent found under its own name.
                host->AgentMachine(!popName.empty() ? pop : app.GetAgentByName(host->Name()));
                // Duplicates are left out here. The other two sources add each entry as it comes.
                if (!result->Exist(*host)) result->Add(host);
            }
        } else if (kind == "ListView" && source.Index() == ListPointsOfPresence) {
            auto& list = ListViews[ListPointsOfPresence];
            for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
                auto& item = list.ListItems(i);
                auto host = std::make_shared<clsHost>();
                host->Name(MachineColumn(item));
                // A port that is no number ends the whole build: the catch below reports it and
                // null is returned. The text box source is more lenient and takes 0 for such a
                // port.
                if (!IsDigits(item.Text())) rt::Raise(rt::errc::TypeMismatch);
                host->port(std::stoi(TrimText(item.Text())));
                host->AgentMachine(app.GetAgentByName(host->Name()));
                result->Add(host);
            }
        } else if (kind == "TextBox" && source.Index() == TextPresenceName) {
            // Names and ports are paired by position, and the last port serves for the names left
            // over: "A, B, C" with "7001, 7002" gives A 7001, and B and C 7002.
            auto names = PublicsVrdgui::SplitString(UpperName(Texts[TextPresenceName].Text()), ", ");
            auto ports = PublicsVrdgui::SplitString(Texts[TextPort].Text(), ", ");
            for (size_t i = 0; i < names.size(); ++i) {
                auto host = std::make_shared<clsHost>();
                host->Name(names[i]);
                const std::string portText = i < ports.size() ? ports[i] : ports.back();
                host->port(IsDigits(portText) ? std::stoi(TrimText(portText)) : 0);
                host->AgentMachine(app.GetAgentByName(host->Name()));
                result->Add(host);
            }
        }
        if (fetchInformation) {
            core::Hourglass("Get machines information...");
            for (auto& host : *result) {
                int32_t status = app.GetHostInformation(host->Name(), m_HostInformation);
                // The third field is taken as the DNS entry. A failed lookup or too short an
                // answer gives an empty string, so one unreachable host doesn't stop the rest.
                host->DNS(status == 0 && m_HostInformation.size() > 2 ? m_HostInformation[2] : std::string());
            }
            core::EndHourglass();
        }
        return result;
    } catch (...) {
        rt::CaptureCurrentException();
        core::EndHourglass();
        guard_.Report("CreateHostsCollection");
        return nullptr;
    }
}

// Removes the selected rows of a list together with what the wizard holds elsewhere for those
// machines: the points of presence, the m_PopHosts entries and, in one case, the chosen machines.
// For lists other than ListNetBios and ListConflicts no names are collected, so just the rows go.
void frmAddMachineWizard::RemoveItem(int16_t list) {
    auto& l = ListViews[list];
    if (!ListHasItems(list) || !SelectedEntry(l)) return;
    // Each step's failure is traced and passed over.
    auto step = [&](auto&& body) { guard_.Quietly("RemoveItem", body); };
    std::vector<std::string> names;
    step([&] {
        if (list == ListNetBios) {
            // One machine is taken from ListNetBios, whereas ListConflicts gives all its selected
            // rows. Names are stored in upper case for the comparisons below.
            if (auto* item = SelectedEntry(l)) names.push_back(UpperName(MachineColumn(*item)));
        } else if (list == ListConflicts) {
            for (int32_t i = 1; i <= l.ListItems.Count(); ++i)
                if (l.ListItems(i).Selected()) names.push_back(UpperName(l.ListItems(i).Text()));
            // A machine dropped because of a conflict must leave the NetBIOS list as well. When
            // ListNetBios is itself the source, its rows go at the end.
            for (auto& n : names) RemoveItemByValue(ListNetBios, n);
        }
    });
    for (const auto& n : names) {
        step([&] {
            // The chosen machine is dropped only when the points of presence are on the audited
            // machines themselves; otherwise it stays chosen although its point of presence goes.
            if (Options[OptionOnAuditedMachines].Value()) RemoveItemByValue(ListSelected, n);
        });
        step([&] { RemoveItemByValue(ListPointsOfPresence, n); });
        step([&] {
            if (!m_PopHosts) return;
            for (auto& h : *m_PopHosts)
                if (UpperName(h->Name()) == n) {
                    // The loop must end right after the removal, as its iterators may no longer be
                    // valid. One host per name is removed.
                    m_PopHosts->Remove(*h);
                    break;
                }
        });
    }
    l.TrySetFocus();
    // The list's own rows go last, since the names were read from its selection above.
    step([&] { RemoveItemsFromList(list); });
    step([&] {
        // Marks the entry that is current after the removal, so the list keeps a visible
        // selection. An emptied list has none and is left alone.
        if (auto* item = l.SelectedItem().get()) item->Selected = true;
    });
}

// Deletes the selected rows one by one, searching from the top after each, because the positions
// shift with every removal.
void frmAddMachineWizard::RemoveItemsFromList(int16_t list) {
    guard_("RemoveItemsFromList", [&] {
        auto& l = ListViews[list];
        for (;;) {
            int32_t found = 0;
            for (int32_t i = 1; i <= l.ListItems.Count() && !found; ++i)
                if (l.ListItems(i).Selected()) found = i;
            if (!found) break;
            l.ListItems.Remove(found);
        }
    });
}

// Removes the first row that belongs to the named machine, ignoring case. In ListSelected the name
// is the row's own text; the other two lists keep it in the machine column. Other lists are left
// untouched, and a name not found changes nothing.
void frmAddMachineWizard::RemoveItemByValue(int16_t list, const std::string& name) {
    guard_("RemoveItemByValue", [&] {
        if (list != ListSelected && list != ListNetBios && list != ListPointsOfPresence) return;
        auto& l = ListViews[list];
        for (int32_t i = 1; i <= l.ListItems.Count(); ++i) {
            auto& item = l.ListItems(i);
            const std::string value = list == ListSelected ? item.Text() : MachineColumn(item);
            if (UpperName(value) == UpperName(name)) {
                l.ListItems.Remove(i);
                // The removal shifts the positions and ends the life of the row that item refers
                // to, so the loop must not go on.
                return;
            }
        }
    });
}
