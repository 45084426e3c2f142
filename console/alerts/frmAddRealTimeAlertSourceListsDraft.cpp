// Provisional list steps of the Add Real-time Event Source wizard, enough for
// its flow to run: the machines, the types and the proposed name, the database
// lists' clicks, the property edits and the roll-back. They give way to the
// wizard's list file.
#include "alerts/frmAddRealTimeAlertSource.h"
#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {
constexpr int32_t kMachineIcon = 22, kServerIcon = 34, kTypeIcon = 44;

// Gives null when no audit window exists or its window is not loaded, so callers refresh it behind
// an if and the server changes do not depend on it.
frame::IAuditChanges* AuditWindow() {
    auto* audit = frame::LoadedAuditWindow();
    return audit && audit->IsWindowLoaded() ? audit : nullptr;
}
}  // namespace

// Fills the machine list once per run. The filled flag is set on the last line, so a raise on an
// empty list leaves it unset and the next call tries again; that is why the header is added only
// when there is none and the rows are cleared first.
void frmAddRealTimeAlertSource::FillMachines() {
    if (m_MachineListFilled) return;
    core::Hourglass("Getting Machines...");
    auto& list = *ListView;
    if (list.ColumnHeaders.Count() == 0) {
        list.SmallIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Add(-1, {}, "Host Name", list.Width());
    }
    list.ListItems.Clear();
    auto root = core::App().AgentsRoot();
    const std::string wanted = rt::UCase(m_MachineName);
    ui::ListItem* preselected = nullptr;
    // Names are compared without regard to case, and the first match stays preselected: a wanted
    // srv01 picks the row SRV01.
    auto add = [&](const std::string& name, int32_t icon) {
        auto& item = list.ListItems.Add(-1, {}, name, {}, icon);
        if (!preselected && !wanted.empty() && rt::UCase(name) == wanted) preselected = &item;
    };
    for (auto& machine : root->Agents()->Items()) {
        auto os = machine->OSType();
        if (!machine->HasSysAgent() || !os || rt::UCase(os->Name()) != "MICROSOFT WINDOWS") continue;
        add(machine->Name(),
            rt::UCase(machine->Name()) == rt::UCase(root->Name()) ? kServerIcon : kMachineIcon);
    }
    // Machines of agent groups are listed without the tests for an agent and for Windows that the
    // loop above applies.
    for (auto& group : root->AgentGroups()->Items())
        for (auto& machine : group->Agents()->Items()) add(machine->Name(), kMachineIcon);
    if (list.ListItems.Count() == 0) {
        m_FailureText =
            std::string("Cannot not find any Machines. Please restart the Vorlane Management Console.") +
            "\r\n" + "Contact your Vorlane support provider if the problem persists.";
        rt::Raise(rt::errc::ObjectNotSet, "frmAddRealTimeAlertSource", m_FailureText);
    }
    // Rows count from 1. Row 1 exists here because an empty list has raised, and it is chosen when
    // no name matched.
    ui::ListItem& chosen = preselected ? *preselected : list.ListItems(1);
    list.SelectedItem = &chosen;
    chosen.Selected = true;
    core::EndHourglass();
    m_MachineListFilled = true;
}

// Returns early while the machine is the one of the last call, which keeps the type and name
// picked before a Back. Another machine sets m_MachineChanged, on which AddSource replaces a
// source already added. m_LastMachine is stored last, so a failure in between lets the next call
// fill the list again.
void frmAddRealTimeAlertSource::FillSourceTypes() {
    plTypeName_Change();
    auto item = ListView->SelectedItem();
    const std::string m = item ? item->Text() : std::string();
    if (m == m_LastMachine) return;
    m_MachineChanged = true;
    m_RelayMachine = core::App().GetAgentByName(m);
    auto& list = *ListViewType;
    if (m_RelayMachine) {
        m_RelayOSType = m_RelayMachine->OSType();
        if (m_RelayOSType) {
            if (list.ColumnHeaders.Count() == 0) {
                list.SmallIcons = frmResources::instance().CurrentImageList();
                list.ColumnHeaders.Add(-1, {}, "Real-time Event Source Type", list.Width());
            }
            list.ListItems.Clear();
            for (auto& type : m_RelayOSType->PlatformTypes()->Items())
                if (type->Kind() == 1) list.ListItems.Add(-1, {}, type->Name(), {}, kTypeIcon);
            if (list.ListItems.Count() > 0) {
                list.SelectedItem = &list.ListItems(1);
                list.ListItems(1).Selected = true;
            }
            KillHorisontalScroll();
        }
    }
    if (m_RelayMachine && list.ListItems.Count() > 0 && list.SelectedItem())
        plTypeName->Text = PublicsVrdgui::GetUniquePlatformName(m_RelayMachine, list.SelectedItem()->Text());
    m_LastMachine = m;
}

void frmAddRealTimeAlertSource::KillHorisontalScroll() {}

// Compares names exactly, case included, over the instances of m_RelayMachine, which
// FillSourceTypes must have set.
bool frmAddRealTimeAlertSource::IsSourceNameInUse(const std::string& name) {
    auto sources = m_RelayMachine->LogPlatformInstances();
    for (int32_t i = 1; i <= sources->Count(); ++i)
        if (sources->Item(i)->ActivePlatformName() == name) return true;
    return false;
}

// Undoes the run's server changes as far as the stage allows. The database mark goes only while
// the stage is below StageAttached, and the source only at StageAdded, so from StageAttached on
// neither is touched. AddSource passes true to replace the source and keep the database;
// Form_Unload passes false.
void frmAddRealTimeAlertSource::RollbackRealTimeSource(bool keepDatabase) {
    // A failure to release the database is ignored, so that the source is still removed below.
    if (m_RTDBMarked && !keepDatabase && m_CommitStage < StageAttached)
        rt::IgnoringFailure([&] {
            m_RTADatabase->SetRealTimeDatabase(1);
            m_RTDBMarked = false;
            if (auto* audit = AuditWindow()) audit->RefreshAudit();
        });
    guard_(
        "RollbackRealTimeSource",
        [&] {
            if (m_CommitStage != StageAdded || !m_Source) return;
            core::Hourglass("Removing Real-time Event Source...");
            // From the machine the source was added to: the chosen machine may have changed since.
            auto machine = m_Source->Agent();
            if (!machine) rt::Raise(rt::errc::ObjectNotSet);
            machine->LogPlatformInstances()->Remove(m_Source);
            // Set straight after the removal, ahead of the view refresh, so a second roll-back
            // returns at the stage test and does not remove the source twice.
            m_CommitStage = StageNone;
            core::EndHourglass();
            if (auto* audit = AuditWindow()) audit->RefreshView();
            m_SourceAdded = false;
        },
        [] { core::CancelHourglass(); });
}

void frmAddRealTimeAlertSource::ListViewType_ItemClick(ui::ListItem& Item) {
    guard_("ListViewType_ItemClick", [&] {
        // The added type gets its added name back, so Next finds type and name unchanged and
        // AddSource does not replace the source on their account.
        if (m_SourceAdded && Item.Text() == m_AddedType)
            plTypeName->Text = m_AddedName;
        else
            plTypeName->Text = PublicsVrdgui::GetUniquePlatformName(m_RelayMachine, Item.Text());
        RaiseCoverageTestError();
    });
}

// A name of blanks alone counts as empty. With a name but no types listed the button is left as it
// is, so typing cannot open the way past an empty list.
void frmAddRealTimeAlertSource::plTypeName_Change() {
    if (rt::Trim(plTypeName->Text()).empty())
        Commands[CommandNext].Enabled = false;
    else if (ListViewType->ListItems.Count() > 0)
        Commands[CommandNext].Enabled = true;
}

void frmAddRealTimeAlertSource::ListViewProps_DblClick() {
    guard_("ListViewProps_DblClick", [&] {
        // Only noted here: ListViewProps_MouseUp starts the edit once the mouse button is
        // released.
        m_EditRequested = true;
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::ListViewProps_KeyDown(int KeyCode, int) {
    guard_("ListViewProps_KeyDown", [&] {
        if (KeyCode == ui::vbKeyF2 && ListViewProps->SelectedItem()) ListViewProps->StartLabelEdit();
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::ListViewProps_MouseUp(int, int, float, float) {
    guard_("ListViewProps_MouseUp", [&] {
        if (m_EditRequested) {
            m_EditRequested = false;
            if (ListViewProps->SelectedItem()) ListViewProps->StartLabelEdit();
        }
        RaiseCoverageTestError();
    });
}

void frmAddRealTimeAlertSource::EditProperty() {
    ListViewProps->TrySetFocus();
    if (ListViewProps->SelectedItem()) ListViewProps->StartLabelEdit();
}

void frmAddRealTimeAlertSource::ListViewProps_BeforeLabelEdit(bool& Cancel) {
    guard_("ListViewProps_BeforeLabelEdit", [&] {
        bool changed = false;
        m_PropList.BeforeLabelEdit(Cancel, m_PropNames, m_PropValues, changed, *this);
    });
}

void frmAddRealTimeAlertSource::ListViewProps_AfterLabelEdit(bool& Cancel, std::string& NewString) {
    guard_("ListViewProps_AfterLabelEdit", [&] {
        bool changed = false;
        m_PropList.AfterLabelEdit(m_PropList.SelectedPosition(), Cancel, NewString, m_PropValues, changed);
    });
}

void frmAddRealTimeAlertSource::ListViewsDB_Click(int Index) {
    guard_("ListViewsDB_Click", [&] {
        if (Index == ListRealTime) {
            // Off first, then on again at the first selected row, so a click that leaves nothing
            // selected keeps Next off. The load list needs no such test, since choosing a database
            // there is optional.
            Commands[CommandNext].Enabled = false;
            auto& items = ListViewsDB[ListRealTime].ListItems;
            for (int32_t i = 1; i <= items.Count(); ++i)
                if (items(i).Selected()) {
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
            // A second click on the same row takes its selection away. Clicking row 3 stores 3;
            // clicking it again sets the pending flag and stores -1, which no row has, so a third
            // click stores 3 afresh. ListViewsDB_MouseUp does the deselecting.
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
            if (auto item = ListViewsDB[Index].SelectedItem()) item->Selected = false;
            m_DeselectPending = false;
        }
        RaiseCoverageTestError();
    });
}
