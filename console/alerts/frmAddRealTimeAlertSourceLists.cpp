// The Add Real-time Event Source wizard's lists: the relay machines, the
// real-time types with the proposed name, the property rows and their editing,
// the database lists' clicks, and the roll-back of what the run added.
#include "alerts/frmAddRealTimeAlertSource.h"
#include "alerts/frmAddRealTimeAlertSourceParts.h"
#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

using rtasource::AuditWindow;

// Positions in the image list that both lists take as their SmallIcons; the root agent's own
// machine gets a different picture from the other machines.
constexpr int32_t kMachineIcon = 22, kRootMachineIcon = 34, kTypeIcon = 44;
// Twips a column gives up for a horizontal scroll bar, with and without a vertical one.
constexpr int32_t kNarrowerWithVScroll = 300, kNarrower = 60;

// Upper-cases both sides, so "microsoft windows" and "Microsoft Windows" count as equal.
bool SameText(const std::string& a, const std::string& b) { return rt::UCase(a) == rt::UCase(b); }

// Gives an empty string when no row is selected, so callers need no null test of their own.
std::string SelectedItemText(ui::ListView& list) {
    auto* item = list.SelectedItem.Raw().get();
    return item ? item->Text() : std::string();
}

// Rows count from 1. A selection already present is kept; an empty list is left without one.
void SelectFirstRow(ui::ListView& list) {
    if (list.ListItems.Count() > 0 && !list.SelectedItem.Raw()) list.SelectedItem = list.ListItems(1);
}

void StartEditOfSelected(ui::ListView& list) {
    if (list.SelectedItem.Raw()) list.StartLabelEdit();
}

}  // namespace

// ---------------------------------------------------------------- machines and types

// Once per run; the flow then goes to page 4, or to page 5 for a single machine.
void frmAddRealTimeAlertSource::FillMachines() {
    auto& list = ListView.get();
    if (!m_MachineListFilled) {
        core::Hourglass("Getting Machines...");
        // A fill that failed earlier can run again, so the column is made only when it is not
        // there yet; the rows are cleared below for the same reason.
        if (list.ColumnHeaders.Count() == 0) {
            list.SmallIcons = frmResources::instance().CurrentImageList();
            list.ColumnHeaders.Add(-1, {}, "Host Name", list.Width());
        }
        list.ListItems.Clear();
        auto root = core::App().AgentsRoot();
        const std::string rootName = root->Name();
        bool preselected = false;
        // Adds a row and selects it when its name matches the one given through MachineName,
        // ignoring case. An empty m_MachineName matches nothing, which leaves the choice to
        // SelectFirstRow.
        auto add = [&](const std::string& name, int32_t icon) {
            auto& item = list.ListItems.Add(-1, {}, name, {}, icon);
            if (!m_MachineName.empty() && SameText(name, m_MachineName)) {
                item.Selected = true;
                preselected = true;
            }
        };
        for (auto& m : root->Agents()->Items()) {
            auto os = m->OSType();
            // A machine directly under the root is listed only with a system agent and a known
            // operating system type of Windows; the null test on os must come before its name is
            // read.
            if (m->HasSysAgent() && os && SameText(os->Name(), "Microsoft Windows"))
                add(m->Name(), SameText(m->Name(), rootName) ? kRootMachineIcon : kMachineIcon);
        }
        // One level of groups, listed without the tests of the root's machines.
        for (auto& g : root->AgentGroups()->Items())
            for (auto& m : g->Agents()->Items()) add(m->Name(), kMachineIcon);
        if (!preselected) SelectFirstRow(list);
        list.Refresh();
        // The text is stored before the raise so the failure can be shown to the user. The raise
        // also skips setting m_MachineListFilled, so the next call searches again.
        if (list.ListItems.Count() == 0) {
            m_FailureText =
                "Cannot not find any Machines. Please restart the Vorlane Management Console.\r\n"
                "Contact your Vorlane support provider if the problem persists.";
            rt::Raise(rt::errc::ObjectNotSet, "frmAddRealTimeAlertSource", m_FailureText);
        }
        core::EndHourglass();
        m_MachineListFilled = true;
    }
}

void frmAddRealTimeAlertSource::FillSourceTypes() {
    // Sets Next from the name already in the box, because the return for an unchanged machine
    // below skips everything else.
    plTypeName_Change();
    const std::string machine = SelectedItemText(ListView.get());
    // Coming back with the same machine keeps the type list, the chosen type and any name the user
    // typed. With no machine selected on the first visit both strings are empty, so it returns
    // here too.
    if (machine == m_LastMachine) return;
    m_MachineChanged = true;
    m_RelayMachine = core::App().GetAgentByName(machine);
    auto& types = ListViewType.get();
    if (m_RelayMachine) {
        m_RelayOSType = m_RelayMachine->OSType();
        if (m_RelayOSType) {
            if (types.ColumnHeaders.Count() == 0) {
                types.SmallIcons = frmResources::instance().CurrentImageList();
                types.ColumnHeaders.Add(-1, {}, "Real-time Event Source Type", types.Width());
            }
            types.ListItems.Clear();
            for (auto& t : m_RelayOSType->PlatformTypes()->Items()) {
                m_PlatformType = t;
                // Only real-time types get a row; the machine's other platform types are passed
                // over.
                if (t->Kind() == vrdeng50::pkRealTime) types.ListItems.Add(-1, {}, t->Name(), {}, kTypeIcon);
            }
            SelectFirstRow(types);
            types.Refresh();
            // Runs after the rows are in and the list is refreshed, since whether the scroll bars
            // show depends on the content.
            KillHorisontalScroll();
        }
    }
    if (m_RelayMachine && types.ListItems.Count() > 0)
        plTypeName.get().Text = PublicsVrdgui::GetUniquePlatformName(m_RelayMachine, SelectedItemText(types));
    // Remembered last, so a failure above leaves the old name in place and the next visit fills
    // the list again.
    m_LastMachine = machine;
}

void frmAddRealTimeAlertSource::KillHorisontalScroll() {
    auto& types = ListViewType.get();
    // Nothing to do without a horizontal bar, and the first column must exist before it is read.
    if (!types.HScrollVisible() || types.ColumnHeaders.Count() == 0) return;
    auto& first = types.ColumnHeaders(1);
    // A column of 4000 twips becomes 3700 beside a vertical scroll bar and 3940 without one.
    first.Width = first.Width() - (types.VScrollVisible() ? kNarrowerWithVScroll : kNarrower);
}

bool frmAddRealTimeAlertSource::IsSourceNameInUse(const std::string& name) {
    if (!m_RelayMachine) return false;
    // Compares exactly, upper and lower case included, against the sources of the chosen machine
    // only; with no machine chosen no name is in use.
    for (auto& s : m_RelayMachine->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == name) return true;
    return false;
}

void frmAddRealTimeAlertSource::ListViewType_ItemClick(ui::ListItem& Item) {
    guard_("ListViewType_ItemClick", [&] {
        // Returning to the type this run already added brings back the name it was added under
        // instead of proposing a new one.
        if (m_SourceAdded && Item.Text() == m_AddedType)
            plTypeName.get().Text = m_AddedName;
        else
            plTypeName.get().Text = PublicsVrdgui::GetUniquePlatformName(m_RelayMachine, Item.Text());
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::plTypeName_Change() {
    // A name of blanks alone counts as empty. With a name but no types listed, neither branch runs
    // and Next keeps its state.
    if (rt::Trim(plTypeName.get().Text()).empty())
        Commands[CommandNext].Enabled = false;
    else if (ListViewType.get().ListItems.Count() > 0)
        Commands[CommandNext].Enabled = true;
}

// ---------------------------------------------------------------- properties

void frmAddRealTimeAlertSource::ListViewProps_DblClick() {
    guard_("ListViewProps_DblClick", [&] {
        // Only notes the request; the edit itself starts in ListViewProps_MouseUp.
        m_EditRequested = true;
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::ListViewProps_MouseUp(int, int, float, float) {
    guard_("ListViewProps_MouseUp", [&] {
        if (m_EditRequested) {
            // Cleared before the edit starts, so a failure there does not make a later plain click
            // open an edit.
            m_EditRequested = false;
            StartEditOfSelected(ListViewProps.get());
        }
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::ListViewProps_KeyDown(int KeyCode, int) {
    guard_("ListViewProps_KeyDown", [&] {
        if (KeyCode == ui::vbKeyF2) StartEditOfSelected(ListViewProps.get());
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::EditProperty() {
    ListViewProps.get().TrySetFocus();
    StartEditOfSelected(ListViewProps.get());
}

void frmAddRealTimeAlertSource::ListViewProps_BeforeLabelEdit(bool& Cancel) {
    guard_(
        "ListViewProps_BeforeLabelEdit",
        [&] {
            bool changed = false;
            // Works on m_PropNames and m_PropValues, which must stay parallel to the rows. The
            // changed flag is not used here.
            m_PropList.BeforeLabelEdit(Cancel, m_PropNames, m_PropValues, changed, *this);
        },
        [&] { Cancel = true; });
}

void frmAddRealTimeAlertSource::ListViewProps_AfterLabelEdit(bool& Cancel, std::string& NewString) {
    guard_("ListViewProps_AfterLabelEdit", [&] {
        bool changed = false;
        m_PropList.AfterLabelEdit(m_PropList.SelectedPosition(), Cancel, NewString, m_PropValues, changed);
    });
}

// ---------------------------------------------------------------- database lists

void frmAddRealTimeAlertSource::ListViewsDB_Click(int Index) {
    guard_("ListViewsDB_Click", [&] {
        if (Index == ListRealTime) {
            auto& list = ListViewsDB[ListRealTime];
            // Next goes off first and comes back only if a selected row is found, so a click that
            // leaves no row selected keeps it disabled. The load list does not touch Next, as
            // attaching is optional.
            Commands[CommandNext].Enabled = false;
            for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
                if (list.ListItems(i).Selected()) {
                    Commands[CommandNext].Enabled = true;
                    break;
                }
        }
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::ListViewsDB_ItemClick(int Index, ui::ListItem& Item) {
    guard_("ListViewsDB_ItemClick", [&] {
        if (Index == ListLoad) {
            // A second click on the chosen database takes the choice back at the mouse-up.
            if (Item.Index() == m_LastDbItem) {
                m_DeselectPending = true;
                m_LastDbItem = -1;
            } else {
                m_LastDbItem = static_cast<int16_t>(Item.Index());
            }
        }
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::ListViewsDB_MouseUp(int Index, int, int, float, float) {
    guard_("ListViewsDB_MouseUp", [&] {
        if (m_DeselectPending) {
            ListViewsDB[Index].SelectedItem = nullptr;
            m_DeselectPending = false;
        }
        RaiseCoverageTestError();
    });
}

// ---------------------------------------------------------------- roll-back

void frmAddRealTimeAlertSource::RollbackRealTimeSource(bool keepDatabase) {
    // A source attached to the load database stays, and with it the mark it needs.
    if (m_RTDBMarked && !keepDatabase && m_CommitStage < StageAttached) {
        // A failure here is swallowed so the removal of the source below still runs. m_RTDBMarked
        // is reset only after the call succeeds, so a later roll-back can try again.
        rt::IgnoringFailure([&] {
            m_RTADatabase->SetRealTimeDatabase(1);
            m_RTDBMarked = false;
        });
        rt::IgnoringFailure([&] {
            if (auto* audit = AuditWindow()) audit->RefreshAudit();
        });
    }
    // Only a source that was added but not yet attached is removed; at every other stage there is
    // nothing to take back or the source is to stay.
    if (m_CommitStage != StageAdded || !m_Source) return;
    guard_(
        "RollbackRealTimeSource",
        [&] {
            core::Hourglass("Removing Real-time Event Source...");
            // From the machine it was added to: the chosen machine may have changed since.
            auto machine = m_Source->Agent();
            // Raised inside the guard, so it ends the removal, is reported and takes the hourglass
            // down through the last handler.
            if (!machine) rt::Raise(rt::errc::ObjectNotSet);
            machine->LogPlatformInstances()->Remove(m_Source);
            // Reset straight after the removal, so a failure in the refresh below cannot lead a
            // second roll-back to remove the same source again.
            m_CommitStage = StageNone;
            core::EndHourglass();
            if (auto* audit = AuditWindow()) audit->RefreshView();
            // From here ListViewType_ItemClick ignores m_AddedType and m_AddedName and proposes a
            // unique name for each type.
            m_SourceAdded = false;
        },
        [] { core::CancelHourglass(); });
}
