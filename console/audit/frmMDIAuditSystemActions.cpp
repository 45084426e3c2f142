// The System Audit window's commands: adding machines and event sources,
// groups and properties, the database commands, deletion and the grid cell
// commands. Each takes a check-only flag: with it set the command only answers
// whether it could run for the focus, the selection and the user's roles.
#include <algorithm>
#include <functional>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "contracts/Alerts.h"
#include "contracts/Databases.h"
#include "contracts/EventSources.h"
#include "contracts/Machines.h"
#include "contracts/Policies.h"
#include "contracts/Schedules.h"
#include "contracts/Users.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "frame/frmMain.h"
#include "rt/Error.h"
#include "rt/Printable.h"

using PublicsVrdgui::IsUnitTestMode;

namespace {

using vrdeng50::clsAgent;
using vrdeng50::clsAgentGroup;
using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;
using vrdeng50::clsSchedule;

using audit::As;
using audit::ClassOf;
using audit::KindOf;

// A dialog without members, over the frame.
void OpenPlain(frame::WindowName window) { frame::OpenModal<ui::Form>(window, {}, ui::MDIFrame()); }

// ShowProperties comes here on two paths: with the database held by the selected cell, and with
// the one found from the active row when the cell holds no object. Both have already tested the
// role and the database type, so this function tests neither.
void OpenDatabaseProperties(const std::shared_ptr<clsDatabase>& database) {
    frame::OpenModal<frame::IDBPropertiesDialog>(
        frame::wnd::DBProperties, [&](frame::IDBPropertiesDialog& d) { d.SetDatabase(database); },
        ui::MDIFrame());
}

// Over the frame, or (frameOwner false) over none.
void OpenMachineDialog(frame::WindowName window, const std::shared_ptr<clsAgent>& machine,
                       bool frameOwner = true) {
    // Only SystemAddMachineAgent passes frameOwner as false; the properties dialogs keep the
    // default and are owned by the frame.
    frame::OpenModal<frame::IMachineDialog>(
        window, [&](frame::IMachineDialog& d) { d.SetMachine(machine); },
        frameOwner ? ui::MDIFrame() : nullptr);
}

void OpenEventSourceWizard(const std::string& machineName) {
    frame::OpenModal<frame::IAddEventSourceWizard>(
        frame::wnd::AddEventSourceWizard,
        [&](frame::IAddEventSourceWizard& w) { w.MachineName(machineName); }, ui::MDIFrame());
}

void OpenUserInformationSourceWizard(const std::string& machineName) {
    frame::OpenModal<frame::IAddUserInformationSourceWizard>(
        frame::wnd::AddUserInformationSourceWizard,
        [&](frame::IAddUserInformationSourceWizard& w) { w.MachineName(machineName); }, ui::MDIFrame());
}

// The event source properties dialog on the tab; nullptr when it is not in this build.
std::shared_ptr<frame::IPlatformPropertiesDialog> OpenPlatformProperties(
    const std::shared_ptr<clsLogPlatformInstance>& source, int32_t tab) {
    // The callers choose the tab: ShowProperties opens 1, AuditSetSchedules 2 and EditAuditProfile
    // 3. Only EditAuditProfile uses the returned dialog, to see whether the user cancelled, and it
    // must test for nullptr first.
    return frame::OpenModal<frame::IPlatformPropertiesDialog>(
        frame::wnd::PlatformProperties,
        [&](frame::IPlatformPropertiesDialog& d) {
            d.StartUpTab(tab);
            d.Platform(source);
        },
        ui::MDIFrame());
}

// The source may be null: SystemDeleteEventSource passes nullptr when no event source is selected,
// and the wizard then starts without one.
void OpenDeleteEventSourceWizard(const std::shared_ptr<clsLogPlatformInstance>& source) {
    frame::OpenModal<frame::IDelEventSourceWizard>(
        frame::wnd::DelEventSourceWizard, [&](frame::IDelEventSourceWizard& w) { w.LogPlatform(source); },
        ui::MDIFrame());
}

// Reads a grid cell's object; a failing read gives none.
rt::ObjectPtr CellObject(ui::VSFlexGrid& grid, int32_t row, int32_t col) {
    // Callers may pass computed columns without checking them. A Load Schedule in column 2 of a
    // view that looks three columns to the left asks for column -1, which ends here as no object
    // instead of reaching the grid.
    if (row < 0 || col < 0 || row >= grid.Rows() || col >= grid.Cols()) return nullptr;
    return audit::ObjectAt(grid, row, col);
}

}  // namespace

// ---- focus and selection -------------------------------------------------------------

namespace {
// Tells which control the commands take their object from. Grid stands only for the grid of the
// current view; focus anywhere else in the window counts as None.
enum class Focus { None, SystemTree, AuditTree, Grid };

Focus FocusOf(frmMDIAuditSystem& w) {
    ui::Control* active = w.ActiveControl();
    if (active == &w.TreeViews[frmMDIAuditSystem::TreeSystem]) return Focus::SystemTree;
    if (active == &w.TreeViews[frmMDIAuditSystem::TreeAudit]) return Focus::AuditTree;
    // The range test must come before GridViews is indexed. A view number outside 0 to 2 matches
    // no grid and falls through to None.
    int32_t view = w.View();
    if (view >= 0 && view <= 2 && active == &w.GridViews[view]) return Focus::Grid;
    return Focus::None;
}

// Compares with one given grid, whatever the current view is. The index is not checked, so callers
// must pass a valid one, as the constants in this code are.
bool GridFocused(frmMDIAuditSystem& w, int32_t index) { return w.ActiveControl() == &w.GridViews[index]; }
}  // namespace

// Takes the object from the audit tree or from the active cell of the focused grid. With the
// system tree focused nothing is read, so the result is null. It is null too when the selected
// object is of another class, and the database commands read null as "does not apply".
frmMDIAuditSystem::Ptr<frmMDIAuditSystem::clsDatabase> frmMDIAuditSystem::GetSelectedDatabase() {
    rt::ObjectPtr object;
    if (ActiveControl() == &TreeViews[TreeAudit])
        object = AuditTree().SelectedObject();
    else if (GridFocused(*this, 2))
        object = GetActiveCellObject(2);
    else if (GridFocused(*this, 0))
        object = GetActiveCellObject(0);
    else if (GridFocused(*this, 1))
        object = GetActiveCellObject(1);
    return As<clsDatabase>(object);
}

// Works like GetSelectedDatabase but goes through FocusOf, so only the current view's grid counts.
// The cell itself must hold the event source; GetActiveRowEventSource is the one that accepts any
// cell of the row.
frmMDIAuditSystem::Ptr<frmMDIAuditSystem::clsLogPlatformInstance>
frmMDIAuditSystem::GetSelectedEventSource() {
    rt::ObjectPtr object;
    Focus focus = FocusOf(*this);
    if (focus == Focus::AuditTree)
        object = AuditTree().SelectedObject();
    else if (focus == Focus::Grid)
        object = GetActiveCellObject(view_);
    return As<clsLogPlatformInstance>(object);
}

frmMDIAuditSystem::Ptr<frmMDIAuditSystem::clsLogPlatformInstance>
frmMDIAuditSystem::GetActiveRowEventSource() {
    // Keeps an invalid view from indexing GridViews. The column comes from EventSourceColumn,
    // because the event source does not have to be in the cell that has the focus.
    if (view_ < 0 || view_ > 2) return nullptr;
    int32_t col = EventSourceColumn();
    return As<clsLogPlatformInstance>(CellObject(GridViews[view_], ActiveRow(view_), col));
}

// Judges the active row's event source, not the focused cell. The source must be active, support
// audit profiles and be of kind 0, and its machine must have a system agent. The null tests come
// first because each later test calls into the object before it.
bool frmMDIAuditSystem::CanEditAuditProfile() {
    auto source = GetActiveRowEventSource();
    if (!source) return false;
    auto machine = source->Agent();
    if (!machine || !machine->HasSysAgent()) return false;
    if (!source->Active()) return false;
    if (!source->AuditProfileSupport()) return false;
    return KindOf(source) == 0;
}

// ---- adding machines and event sources ---------------------------------------------------

void frmMDIAuditSystem::SystemAddMachine(bool& checkOnly, bool& answer) {
    // The pattern of the commands here: the answer starts as false, so each early return is a
    // refusal. It turns true once the conditions hold, and only then does checkOnly decide whether
    // to stop. A dialog or a change placed before the checkOnly test would run on a mere query.
    answer = false;
    if (!core::CurrentUserHasRole("QORADSYS")) return;
    // The role alone settles the answer. Focus and selection are looked at only when the command
    // runs, to choose between the plain dialog for a group in the system tree and the wizard for a
    // grid.
    answer = true;
    if (checkOnly) return;
    Focus focus = FocusOf(*this);
    if (focus == Focus::SystemTree) {
        if (ClassOf(SystemTree().SelectedObject()) == "clsAgentGroup") OpenPlain(frame::wnd::AddMachine);
    } else if (focus == Focus::Grid) {
        rt::ObjectPtr object = GetActiveCellObject(view_);
        frame::OpenModal<frame::IAddMachineWizard>(
            frame::wnd::AddMachineWizard,
            [&](frame::IAddMachineWizard& wizard) {
                // Preselects the group in the wizard: a group cell gives its own name, a machine
                // cell the name of its group, or an empty name when it belongs to none. With any
                // other object the wizard gets no group name.
                if (auto group = As<clsAgentGroup>(object))
                    wizard.SelectedGroupName(group->Name());
                else if (auto machine = As<clsAgent>(object))
                    wizard.SelectedGroupName(machine->Group() ? machine->Group()->Name() : std::string());
            },
            ui::MDIFrame());
    }
}

void frmMDIAuditSystem::SystemAddMachineAgent(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADSYS")) return;
    rt::ObjectPtr object;
    if (ActiveControl() == &TreeViews[TreeSystem])
        object = SystemTree().SelectedObject();
    else if (GridFocused(*this, 0))
        object = GetActiveCellObject(0);
    else if (GridFocused(*this, 1))
        object = GetActiveCellObject(1);
    auto machine = As<clsAgent>(object);
    // An agent can be added only to a machine that exists and has no system agent yet. The null
    // test has to stay first, since the object may be missing or of another class.
    if (!machine || !machine->Exists() || machine->HasSysAgent()) return;
    answer = true;
    if (!checkOnly) OpenMachineDialog(frame::wnd::AddMachineAgent, machine, false);
}

void frmMDIAuditSystem::SystemAddEventSource(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADSYS")) return;
    Focus focus = FocusOf(*this);
    rt::ObjectPtr object;
    if (focus == Focus::SystemTree) {
        object = SystemTree().SelectedObject();
        // In the tree only a machine qualifies, so the branches below for a row without a machine
        // are reached from a grid alone.
        if (!As<clsAgent>(object)) return;
    } else if (focus == Focus::Grid) {
        // Reads column 1 of the active row whichever cell has the focus, so the command works from
        // anywhere in the row.
        object = GetActiveRowObject(view_, 1);
    } else {
        return;
    }
    if (auto machine = As<clsAgent>(object)) {
        if (!machine->HasSysAgent()) return;
        answer = true;
        if (checkOnly) return;
        // Classic mode uses the one AddPlatform dialog for both kinds of source and tells them
        // apart by Kind: 0 here, 2 in SystemAddUserInformationSource. Otherwise each kind has its
        // own wizard, which is given the machine by name.
        if (core::App().Settings()->ClassicMode()) {
            frame::OpenModal<frame::IAddPlatformDialog>(
                frame::wnd::AddPlatform,
                [&](frame::IAddPlatformDialog& d) {
                    d.Machine(machine);
                    d.Kind(0);
                },
                ui::MDIFrame());
        } else {
            OpenEventSourceWizard(machine->Name());
        }
        return;
    }
    // A row without a machine in column 1 does not refuse the command. If the column holds an
    // event source, its remote machine name is handed to the wizard; if not, the wizard opens with
    // no machine name.
    answer = true;
    if (checkOnly) return;
    if (auto source = As<clsLogPlatformInstance>(object))
        OpenEventSourceWizard(source->RemoteMachineName());
    else
        frame::OpenModal<frame::IAddEventSourceWizard>(frame::wnd::AddEventSourceWizard, {}, ui::MDIFrame());
}

// The machine of the selection: the system tree's node, the grid's cell or its row.
vrdeng50::Ptr<clsAgent> frmMDIAuditSystem::SelectedMachine() {
    Focus focus = FocusOf(*this);
    if (focus == Focus::SystemTree) return As<clsAgent>(SystemTree().SelectedObject());
    if (focus != Focus::Grid) return nullptr;
    // The focused cell wins over the row, so a cell that holds a machine is used even if the
    // machine column of the same row holds another one.
    if (auto machine = As<clsAgent>(GetActiveCellObject(view_))) return machine;
    return As<clsAgent>(GetActiveRowObject(view_, MachineColumn()));
}

// Why Add > Real-time Event Source does not apply now, or nothing when it does: the
// wizard needs a relay machine that can carry the source, and a Real-time Database
// or an unused GEM database to make one of.
std::string frmMDIAuditSystem::AddRealTimeSourceRefusal() {
    if (!core::CurrentUserHasRole("QORADAUD") || !core::CurrentUserHasRole("QORADSYS"))
        return "Adding a Real-time Event Source needs the roles QORADSYS and QORADAUD.";
    auto machine = SelectedMachine();
    if (!machine) return "Select the machine that is to carry the Real-time Event Source.";
    if (!machine->HasSysAgent())
        return machine->Name() + " has no Actuator to carry a Real-time Event Source.";
    auto os = machine->OSType();
    bool offers = false;
    // A machine without an OS type has no list to search. The flag then stays false and the
    // refusal below covers this case as well.
    if (os)
        for (auto& type : os->PlatformTypes()->Items())
            if (type->Kind() == 1) {
                offers = true;
                break;
            }
    if (!offers) return machine->Name() + " offers no Real-time Event Source type.";
    // One fitting database is enough, and the empty string returned for it means that nothing
    // stands in the way. A GEM database counts only when it is both without event sources and not
    // loaded: one with a single source is passed over, even if it was never loaded.
    for (auto& db : core::App().Databases()->Items()) {
        if (db->DatabaseType() == vrdeng50::dbtRealTime) return {};
        if (db->DatabaseType() == vrdeng50::dbtGem && db->LogPlatformInstances()->Count() == 0 &&
            db->Status() == vrdeng50::dbsNotLoaded)
            return {};
    }
    return "There is no Real-time Database, and no unused GEM database to dedicate to it.";
}

void frmMDIAuditSystem::SystemAddRealTimeEventSource(bool& checkOnly, bool& answer) {
    answer = AddRealTimeSourceRefusal().empty();
    if (!answer || checkOnly) return;
    // Cannot be null here: an empty refusal means that the same SelectedMachine call has just
    // found a machine, and nothing in between moves the focus or the selection.
    auto machine = SelectedMachine();
    frame::OpenModal<frame::IAddRealTimeAlertSource>(
        frame::wnd::AddRealTimeAlertSource,
        [&](frame::IAddRealTimeAlertSource& d) { d.MachineName(machine->Name()); }, ui::MDIFrame());
}

void frmMDIAuditSystem::SystemAddUserInformationSource(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QOREDPOL") || !core::CurrentUserHasRole("QORADSYS")) return;
    rt::ObjectPtr object;
    // Only the system tree and grids 0 and 1 supply an object. With the focus elsewhere the object
    // stays empty and the command goes on to the wizard without a machine at the end.
    if (ActiveControl() == &TreeViews[TreeSystem])
        object = SystemTree().SelectedObject();
    else if ((GridFocused(*this, 0) || GridFocused(*this, 1)) && view_ >= 0)
        object = GetActiveCellObject(view_);
    // A selected machine must have a system agent. One without it refuses the command outright,
    // rather than falling through to the wizard that opens with no machine name.
    if (auto machine = As<clsAgent>(object)) {
        if (!machine->HasSysAgent()) return;
        answer = true;
        if (checkOnly) return;
        if (core::App().Settings()->ClassicMode()) {
            frame::OpenModal<frame::IAddPlatformDialog>(
                frame::wnd::AddPlatform,
                [&](frame::IAddPlatformDialog& d) {
                    d.Machine(machine);
                    d.Kind(2);
                },
                nullptr);
        } else {
            OpenUserInformationSourceWizard(machine->Name());
        }
        return;
    }
    // A selected event source is accepted only if it is a user information source itself; its
    // remote machine name then goes to the wizard. Other event sources refuse the command.
    if (auto source = As<clsLogPlatformInstance>(object)) {
        if (!source->IsUserInformationSource()) return;
        answer = true;
        if (!checkOnly) OpenUserInformationSourceWizard(source->RemoteMachineName());
        return;
    }
    // Reached when the selection is neither a machine nor an event source, for example a machine
    // group or nothing at all. The command still applies, and the wizard opens without a machine
    // name.
    answer = true;
    if (!checkOnly)
        frame::OpenModal<frame::IAddUserInformationSourceWizard>(frame::wnd::AddUserInformationSourceWizard,
                                                                 {}, ui::MDIFrame());
}

// ---- groups, properties, machine by ID ----------------------------------------------------

void frmMDIAuditSystem::SystemCreateGroup(bool& checkOnly, bool& answer) {
    answer = false;
    if (ActiveControl() == &TreeViews[TreeSystem]) {
        if (!core::CurrentUserHasRole("QORADSYS")) return;
        auto group = As<clsAgentGroup>(SystemTree().SelectedObject());
        // In the tree the command is offered only on a group that has no parent group. On the grid
        // of view 0 the role is enough and the selected row does not matter.
        if (!group || group->Parent()) return;
    } else if (GridFocused(*this, 0)) {
        if (!core::CurrentUserHasRole("QORADSYS")) return;
    } else {
        return;
    }
    answer = true;
    if (!checkOnly) OpenPlain(frame::wnd::CreateGroup);
}

void frmMDIAuditSystem::SystemRenameGroup(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADSYS")) return;
    answer = true;
    if (!checkOnly) OpenPlain(frame::wnd::RenameGroup);
}

void frmMDIAuditSystem::ShowProperties(bool& checkOnly, bool& answer) {
    answer = false;
    rt::ObjectPtr object;
    Focus focus = FocusOf(*this);
    if (focus == Focus::SystemTree)
        object = SystemTree().SelectedObject();
    else if (focus == Focus::AuditTree)
        object = AuditTree().SelectedObject();
    else if (focus == Focus::Grid)
        object = GetActiveCellObject(view_);
    // The class name picks the branch, so the casts inside the branches need no null test. Each
    // branch applies its own role: QORADSYS for machines and event sources, QORADAUD for
    // databases.
    const std::string cls = ClassOf(object);
    if (cls == "clsAgent") {
        if (!core::CurrentUserHasRole("QORADSYS")) return;
        answer = true;
        if (checkOnly) return;
        auto machine = As<clsAgent>(object);
        // A machine without a system agent gets the DummyMachineProperties dialog in place of the
        // full one.
        OpenMachineDialog(
            machine->HasSysAgent() ? frame::wnd::MachineProperties : frame::wnd::DummyMachineProperties,
            machine);
    } else if (cls == "clsLogPlatformInstance") {
        if (!core::CurrentUserHasRole("QORADSYS")) return;
        answer = true;
        if (checkOnly) return;
        OpenPlatformProperties(As<clsLogPlatformInstance>(object), 1);
    } else if (cls == "clsDatabase") {
        if (!core::CurrentUserHasRole("QORADAUD") || As<clsDatabase>(object)->DatabaseType() != 1) return;
        answer = true;
        if (!checkOnly) OpenDatabaseProperties(As<clsDatabase>(object));
    } else if (cls == "Nothing") {
        // The Data Processing cell holds no object, so an empty selection may still mean a
        // database. The column key of the Database View tells whether it does, and the database is
        // then taken from the active row. Column -1 means no column and must be ruled out before
        // its key is read.
        ui::VSFlexGrid& grid = GridViews[kDatabaseView];
        int32_t col = grid.Col();
        if (col == -1 || grid.ColKey(col) != "Data Processing") return;
        if (!core::CurrentUserHasRole("QORADAUD")) return;
        auto database = GetDatabaseFromActiveRow();
        if (!database || database->DatabaseType() != 1) return;
        answer = true;
        if (!checkOnly) OpenDatabaseProperties(database);
    }
}

void frmMDIAuditSystem::MachinePropertiesByID(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADSYS")) return;
    answer = true;
    if (!checkOnly) OpenPlain(frame::wnd::GetMachinePropertiesByID);
}

// ---- database commands ----------------------------------------------------------------------

void frmMDIAuditSystem::AuditAddRemovePlatforms(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADSYS") || !core::CurrentUserHasRole("QORADAUD")) return;
    // GetSelectedDatabase would also accept the audit tree and the other grids, so this test is
    // what limits the command to the Database View.
    if (!GridFocused(*this, kDatabaseView)) return;
    auto database = GetSelectedDatabase();
    if (!database || database->DatabaseType() != 1) return;
    // The same two statuses also block AuditLoadNow; a change to the list here most likely belongs
    // there too.
    if (database->Status() == 6 || database->Status() == 5) return;
    answer = true;
    if (!checkOnly)
        frame::OpenModal<frame::IAddEventSourceToDB>(
            frame::wnd::AddEventSourceToDB, [&](frame::IAddEventSourceToDB& d) { d.Database(database); },
            ui::MDIFrame());
}

void frmMDIAuditSystem::SystemDeleteEventSource(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADSYS") || !core::CurrentUserHasRole("QORDLLOG") ||
        !core::CurrentUserHasRole("QORADAUD"))
        return;
    auto source = GetSelectedEventSource();
    // With no event source selected the command still applies and starts the wizard empty. With
    // one selected, only kinds 0 and 1 are accepted. Delete sends the grid's event sources of
    // these two kinds through here as well, so its answer for them comes from this method.
    if (!source) {
        answer = true;
        if (!checkOnly) OpenDeleteEventSourceWizard(nullptr);
        return;
    }
    int32_t kind = KindOf(source);
    if (kind != 0 && kind != 1) return;
    answer = true;
    // In unit test mode the answer is given as usual, but the wizard for a selected source is not
    // opened.
    if (checkOnly || IsUnitTestMode()) return;
    OpenDeleteEventSourceWizard(source);
}

void frmMDIAuditSystem::AuditRemoveEventSource(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADAUD")) return;
    auto source = GetSelectedEventSource();
    if (!source) return;
    int32_t kind = KindOf(source);
    if (kind != 0 && kind != 1) return;
    // This method checks the role and the kind of source. The answer itself is set by the call,
    // which also needs a database in the active row.
    RemoveEventSourceFromDatabase(checkOnly, source, answer);
}

void frmMDIAuditSystem::RemoveEventSourceFromDatabase(bool& checkOnly,
                                                      const Ptr<clsLogPlatformInstance>& source,
                                                      bool& answer) {
    answer = false;
    int32_t col = DatabaseColumn();
    // A column of -1 means that there is no database column to read, so the source cannot be tied
    // to one database and the command does not apply.
    if (col == -1) return;
    auto database = As<clsDatabase>(GetActiveRowObject(view_, col));
    if (!database) return;
    if (checkOnly) {
        answer = true;
        return;
    }
    core::Hourglass("Removing platform '" + source->ActivePlatformName() + "' from database '" +
                    database->Name() + "'");
    database->LogPlatformInstances()->Remove(source);
    // The count is taken after the removal. With two sources, removing one leaves 1 and the
    // schedule stays as it is; removing the other leaves 0, and the load schedule is set to never
    // and saved. Otherwise a database with nothing to load would keep its load schedule, although
    // AuditLoadNow refuses such a database.
    if (database->LogPlatformInstances()->Count() == 0) {
        database->LoadSchedule()->SetNever();
        database->LoadSchedule()->Save();
    }
    // The rows change last, after the source has left the database. If the removal throws, the
    // grid still shows the membership.
    RemoveDatabaseFromRows(database, source);
    core::EndHourglass();
}

void frmMDIAuditSystem::AuditSetSchedules(bool& checkOnly, bool& answer) {
    answer = false;
    rt::ObjectPtr object;
    // A failing read of the selection counts as no selection. The error is cleared, the class then
    // matches none of the branches, and the answer stays false.
    try {
        object = Classic() ? AuditTree().SelectedObject() : GetActiveCellObject(view_);
    } catch (...) {
        rt::Err().Clear();
        object = nullptr;
    }
    const std::string cls = ClassOf(object);
    if (cls == "clsDatabase") {
        auto database = As<clsDatabase>(object);
        if (!core::CurrentUserHasRole("QORADAUD") || database->DatabaseType() != 1 ||
            database->LogPlatformInstances()->Count() < 1)
            return;
        answer = true;
        if (checkOnly) return;
        auto dialog = frame::OpenModal<frame::ISetSchedulesDialog>(
            frame::wnd::SetSchedules, [&](frame::ISetSchedulesDialog& d) { d.SetDatabase(database); },
            ui::MDIFrame());
        if (!dialog) return;
        // Only the grid views show schedules in cells. After a confirmed dialog the database's
        // load schedule and the collect schedule of each of its sources are written to their
        // cells, so the grid matches the objects again.
        if (!Classic() && !dialog->Cancelled()) {
            UpdateScheduleCells("Load Schedule", database->LoadSchedule());
            for (auto& source : database->LogPlatformInstances()->Items())
                UpdateScheduleCells("Collect Schedule", source->CollectSchedule());
        }
    } else if (cls == "clsSchedule") {
        if (view_ < 0 || view_ > 2) return;
        ui::VSFlexGrid& grid = GridViews[view_];
        std::string key = grid.Col() >= 0 ? grid.ColKey(grid.Col()) : std::string();
        // EditScheduleCell makes its own checks and sets the answer. A schedule in any other
        // column leaves it false.
        if (key == "Collect Schedule" || key == "Load Schedule") EditScheduleCell(checkOnly, answer);
    } else if (cls == "clsLogPlatformInstance") {
        if (!core::CurrentUserHasRole("QORADSYS")) return;
        answer = true;
        if (checkOnly) return;
        OpenPlatformProperties(As<clsLogPlatformInstance>(object), 2);
    }
}

void frmMDIAuditSystem::AuditLoadNow(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADAUD")) return;
    auto database = GetSelectedDatabase();
    if (!database || database->DatabaseType() != 1) return;
    if (database->Status() == 6 || database->Status() == 5) return;
    // Loading needs at least one event source in the database. AuditSetSchedules makes the same
    // demand before it offers a schedule.
    if (database->LogPlatformInstances()->Count() < 1) return;
    answer = true;
    if (!checkOnly)
        frame::OpenModal<frame::ILoadDatabaseWizard>(
            frame::wnd::LoadDBWizard, [&](frame::ILoadDatabaseWizard& wizard) { wizard.Database(database); },
            ui::MDIFrame());
}

void frmMDIAuditSystem::AuditUnload(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADAUD")) return;
    auto database = GetSelectedDatabase();
    // Status 4 is the only one from which a database can be unloaded, and ShowDatabasePolicy asks
    // for the same status. AuditLoadNow, by contrast, lists the statuses it refuses.
    if (!database || database->DatabaseType() != 1 || database->Status() != 4) return;
    answer = true;
    if (!checkOnly) database->Clear();
}

void frmMDIAuditSystem::ShowDatabasePolicy(bool& checkOnly, bool& answer) {
    answer = false;
    auto database = GetSelectedDatabase();
    if (!database || database->DatabaseType() != 1 || database->Status() != 4) return;
    answer = true;
    if (checkOnly) return;
    core::Hourglass("Preparing Database Policy on Vorlane Server...");
    auto policy = database->Policy();
    // Ended before the null test, so the hourglass is gone both when the feedback message appears
    // and when the window opens.
    core::EndHourglass();
    if (!policy) {
        ErrorFeedback::ShowFeedback(23, {}, 0, "Database Policy");
        return;
    }
    // A policy that already has a window is shown in that window instead of in a second one. The
    // instance test comes first because instance() is of use only when a main frame exists.
    if (frmMain::hasInstance())
        if (frame::IGroupingPolicyWindow* existing = frmMain::instance().GetGroupingPolicy(policy)) {
            // Showing the window brings it to the front and activates it.
            existing->Window().Show();
            return;
        }
    auto window = frame::MakeWindowAs<frame::IGroupingPolicyWindow>(frame::wnd::GroupingPolicy);
    if (!window) {
        frame::TellNotAvailable(frame::wnd::GroupingPolicy);
        return;
    }
    // The policy is set before the window is shown, so the window does not appear without its
    // content.
    window->SetPolicy(policy);
    window->Window().Show();
}

// Returns the first database of the real-time type, or null. UndoRealTimeDatabaseRefusal relies on
// the null to word its reason, and UndoRealTimeDatabase relies on that refusal for a pointer that
// is not null.
vrdeng50::Ptr<clsDatabase> frmMDIAuditSystem::RealTimeDatabase() {
    for (auto& database : core::App().Databases()->Items())
        if (database->DatabaseType() == vrdeng50::dbtRealTime) return database;
    return nullptr;
}

std::string frmMDIAuditSystem::UndoRealTimeDatabaseRefusal() {
    if (!core::CurrentUserHasRole("QORADAUD"))
        return "Undoing the Real-time Database definition needs the role QORADAUD.";
    if (!RealTimeDatabase()) return "No Real-time Database is defined.";
    return {};
}

void frmMDIAuditSystem::UndoRealTimeDatabase(bool& checkOnly, bool& answer) {
    answer = UndoRealTimeDatabaseRefusal().empty();
    if (!answer || checkOnly) return;
    Ptr<clsDatabase> realTime = RealTimeDatabase();
    if (ErrorFeedback::ShowFeedback(15, {}, 4, "Undo Real-time Database") != ui::vbYes) return;
    // The order matters: the database is changed first, then the audit data is read again, then
    // the grid is drawn from it. The pointer taken before the refresh still supplies the name for
    // the closing message.
    realTime->SetRealTimeDatabase(1);
    core::App().RefreshAuditData();
    RedrawGridView();
    ErrorFeedback::ShowFeedback(16, "((par)" + realTime->Name() + ")", 64, "Reset Real-time Database");
}

namespace {
// Grant or revoke of all users: asks, then tells a loaded user-management window.
void ChangeAllUsers(const std::shared_ptr<clsDatabase>& database, bool grant) {
    std::string prompt = std::string("Are you sure you want to ") + (grant ? "grant" : "revoke") +
                         " all users on database '" + database->Name() + "'?";
    if (ui::MsgBox(prompt, 36, grant ? "Grant Users" : "Revoke Users") != ui::vbYes) return;
    if (grant)
        database->GrantAllUsers();
    else
        database->RevokeAllUsers();
    // Runs after the grant or revoke, so that the open user-management windows update from the new
    // state. Answering anything but yes above leaves before any of this.
    for (auto* window : frame::LoadedWindows<frame::IUserManagementWindow>()) window->UpdateUserDatabases();
    ui::MsgBox(grant ? "All users can now use database '" + database->Name() + "'."
                     : "No user can use database '" + database->Name() + "' any more.",
               ui::vbInformation, grant ? "Grant Users" : "Revoke Users");
}
}  // namespace

void frmMDIAuditSystem::AuditGrantAllUsers(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORUSRMN")) return;
    auto database = GetSelectedDatabase();
    if (!database) return;
    // Any selected database will do: unlike loading and unloading, the command tests neither its
    // type nor its status.
    answer = true;
    if (!checkOnly) ChangeAllUsers(database, true);
}

void frmMDIAuditSystem::AuditRevokeAllUsers(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORUSRMN")) return;
    auto database = GetSelectedDatabase();
    if (!database) return;
    answer = true;
    if (!checkOnly) ChangeAllUsers(database, false);
}

void frmMDIAuditSystem::AuditAddGemDatabase(bool& checkOnly, bool& answer) {
    answer = false;
    if (Classic()) {
        if (!core::CurrentUserHasRole("QORADAUD")) return;
        ui::Node* selected = TreeViews[TreeAudit].SelectedItem().get();
        // In Classic mode the command works only from a top-level node of the audit tree, because
        // the new database is added as a child of the selected node.
        if (!selected || selected->Parent()) return;
        answer = true;
        if (checkOnly) return;
        auto dialog = frame::OpenModal<frame::IAddGemDbDialog>(frame::wnd::AddGemDb, {}, ui::MDIFrame());
        if (!dialog) return;
        if (auto database = dialog->Database())
            AuditTree().AddNode(*selected, ui::tvwChild, database, database->Name(), 27);
        return;
    }
    if (FocusOf(*this) != Focus::Grid || !core::CurrentUserHasRole("QORADAUD")) return;
    answer = true;
    if (checkOnly) return;
    auto dialog = frame::OpenModal<frame::IAddGemDbDialog>(frame::wnd::AddGemDb, {}, ui::MDIFrame());
    if (!dialog) return;
    // Only a Database View that is built takes the new rows; another view shown,
    // it gets them when it is built.
    if (auto database = dialog->Database(); database && view_ == kDatabaseView) {
        // Rows() is one past the last row, so the new rows go to the end: in a grid of 5 rows,
        // numbered 0 to 4, filling starts at row 5.
        int32_t row = GridViews[kDatabaseView].Rows(), last = 0;
        FillDatabaseRows(row, database, last);
    }
}

// ---- grid cell commands --------------------------------------------------------------------

void frmMDIAuditSystem::EditScheduleCell(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADAUD")) return;
    if (view_ < 0 || view_ > 2) return;
    // The focused cell must hold a schedule, but the object that gets edited is the one of its
    // owner. The column key says whether the owner is a database or an event source, which is then
    // looked up in the same row.
    auto cell = As<clsSchedule>(GetActiveCellObject(view_));
    if (!cell) return;
    ui::VSFlexGrid& grid = GridViews[view_];
    int32_t row = ActiveRow(view_), col = ActiveCol(view_);
    const std::string key = grid.ColKey(col);
    if (key == "Load Schedule") {
        // The database is in column 0 of the Database View and three columns to the left of the
        // schedule in the other views: a Load Schedule in column 7 finds it in column 4. Moving a
        // column means changing this offset and the one in SetScheduleNever.
        auto database = As<clsDatabase>(CellObject(grid, row, view_ == kDatabaseView ? 0 : col - 3));
        if (!database || database->LogPlatformInstances()->Count() < 1) return;
        answer = true;
        if (checkOnly) return;
        auto editor = frame::OpenModal<frame::IScheduleEditor>(
            frame::wnd::Recurrence,
            [&](frame::IScheduleEditor& e) {
                e.SetSchedule(database->LoadSchedule());
                e.SetOption(vrdeng50::sptLoad);
            },
            ui::MDIFrame());
        if (!editor) return;
        if (!editor->Cancelled()) {
            core::Hourglass("Saving Load schedule of '" + database->Name() + "'...");
            // The edited values are copied into the database's own schedule object, not put in its
            // place, and then saved. Whoever already holds that object sees the new times.
            database->LoadSchedule()->CopyFrom(editor->Schedule());
            database->LoadSchedule()->Save();
            core::EndHourglass();
        }
        UpdateScheduleCells("Load Schedule", editor->Schedule());
    } else if (key == "Collect Schedule") {
        // A collect schedule belongs to an event source, so it needs QORADSYS on top of the
        // QORADAUD role tested at the start.
        if (!core::CurrentUserHasRole("QORADSYS")) return;
        auto source = As<clsLogPlatformInstance>(CellObject(grid, row, EventSourceColumn()));
        if (!source) return;
        auto machine = source->Agent();
        // Collecting needs a machine with a system agent and an active source; without them the
        // schedule cannot be edited.
        if (!machine || !machine->HasSysAgent() || !source->Active()) return;
        answer = true;
        if (checkOnly) return;
        auto editor = frame::OpenModal<frame::IScheduleEditor>(
            frame::wnd::Recurrence,
            [&](frame::IScheduleEditor& e) {
                e.SetSchedule(source->CollectSchedule());
                e.SetOption(vrdeng50::sptCollect);
            },
            ui::MDIFrame());
        if (!editor || editor->Cancelled()) return;
        // Unlike a load schedule, which saves itself, a collect schedule is saved through its
        // source. The copy has to come first so that the save takes the new values.
        source->CollectSchedule()->CopyFrom(editor->Schedule());
        core::Hourglass("Saving collect schedule of '" + source->ActivePlatformName() + "'...");
        source->SaveCollectSchedule();
        core::EndHourglass();
        UpdateScheduleCells("Collect Schedule", source->CollectSchedule());
    }
}

void frmMDIAuditSystem::SetScheduleNever(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADAUD")) return;
    if (view_ < 0 || view_ > 2) return;
    auto cell = As<clsSchedule>(GetActiveCellObject(view_));
    // A schedule that is already never has nothing to change, so the command is not offered for
    // it.
    if (!cell || cell->IsNever()) return;
    ui::VSFlexGrid& grid = GridViews[view_];
    int32_t row = ActiveRow(view_), col = ActiveCol(view_);
    const std::string key = grid.ColKey(col);
    if (key == "Load Schedule") {
        answer = true;
        if (checkOnly) return;
        // The offset depends on the view: in the Database View a Load Schedule in column 4 leads
        // to column 0, in the others one in column 7 leads to column 4. A negative result gives no
        // object, and the command ends without a change.
        auto database = As<clsDatabase>(CellObject(grid, row, col - (view_ == kDatabaseView ? 4 : 3)));
        if (!database) return;
        // The cell's schedule is changed first and then serves as the source of the copy into the
        // database's own schedule. Swapping the two lines would save the old times.
        cell->SetNever();
        database->LoadSchedule()->CopyFrom(cell);
        database->LoadSchedule()->Save();
        UpdateScheduleCells("Load Schedule", cell);
    } else if (key == "Collect Schedule") {
        if (!core::CurrentUserHasRole("QORADSYS")) return;
        answer = true;
        if (checkOnly) return;
        auto source = As<clsLogPlatformInstance>(CellObject(grid, row, EventSourceColumn()));
        if (!source) return;
        // The same order as for a load schedule: change the cell's schedule, copy it to the
        // source, then save through the source.
        cell->SetNever();
        source->CollectSchedule()->CopyFrom(cell);
        source->SaveCollectSchedule();
        UpdateScheduleCells("Collect Schedule", cell);
    }
}

void frmMDIAuditSystem::EditAuditProfile(bool& checkOnly, bool& answer) {
    answer = false;
    if (!core::CurrentUserHasRole("QORADSYS")) return;
    answer = true;
    if (checkOnly) return;
    auto source = GetActiveRowEventSource();
    // The role alone has settled the answer, so the row is examined only now. A row without a
    // fitting event source ends the command without a dialog.
    if (!source || !source->AuditProfileSupport() || KindOf(source) != 0) return;
    auto dialog = OpenPlatformProperties(source, 3);
    if (dialog && !dialog->Cancelled()) RefreshPlatformCells(source, source->ActivePlatformName());
}

void frmMDIAuditSystem::SetDataProcessing(bool& checkOnly, int32_t& value, bool& answer) {
    answer = false;
    if (view_ == kDatabaseView && !core::CurrentUserHasRole("QORADAUD")) return;
    auto database = GetDatabaseFromActiveRow();
    if (!database || database->DatabaseType() != 1) return;
    answer = true;
    if (checkOnly) return;
    core::Hourglass("Applying new Data Processing value for database '" + database->Name() + "'...");
    database->ProcessData(value);
    core::EndHourglass();
    // ProcessData receives whatever value was passed, but the cells are refreshed only for 0 and
    // 1.
    if (value == 0 || value == 1) RefreshDatabaseCells(database);
}

// ---- deletion -----------------------------------------------------------------------------------

bool frmMDIAuditSystem::Delete(bool checkOnly) {
    bool result = false;
    guard_(
        "Delete",
        [&] {
            Focus focus = FocusOf(*this);
            rt::ObjectPtr object;
            if (focus == Focus::SystemTree)
                object = SystemTree().SelectedObject();
            else if (focus == Focus::Grid)
                object = GetActiveCellObject(view_);
            else
                return;
            // Decides how the display follows a deletion: a tree loses its node and selects
            // another, while a grid loses its active row.
            const bool tree = focus == Focus::SystemTree;
            const std::string cls = ClassOf(object);
            // What a Delete that cannot delete says, in the status bar.
            const auto refuse = [&](const std::string& why) {
                // A query must not touch the status bar, so the reason is written only when a
                // deletion was really asked for. The result stays false either way.
                if (!checkOnly) frmMain::SetStatusText(frame::panel::Busy, why);
            };
            if (cls == "clsAgentGroup") {
                auto group = As<clsAgentGroup>(object);
                if (!core::CurrentUserHasRole("QORADSYS")) return;
                // The top group cannot be deleted. The test also guards the removal further down,
                // which goes through the parent's list of groups.
                if (!group->Parent()) return;
                const std::string name = rt::Shortened(group->Name());
                if (group->AgentGroups()->Count() != 0 || group->Agents()->Count() != 0)
                    return refuse("Machine group '" + name + "' cannot be deleted while it holds machines.");
                result = true;
                if (checkOnly) return;
                // An empty group goes only on the administrator's word, as a machine does.
                if (!IsUnitTestMode() &&
                    ui::MsgBox("Are you sure you want to delete machine group '" + name + "'?", ui::vbYesNo,
                               "Delete Machine Group") != ui::vbYes)
                    return;
                core::Hourglass((tree ? "Removing machine group '" : "Removing group '") + group->Name() +
                                "'...");
                group->Parent()->AgentGroups()->Remove(group);
                core::EndHourglass();
                if (tree) {
                    // The node to select next must be worked out while the deleted one is still in
                    // the tree, since it is found from that node. After RemoveNode the selected
                    // pointer must not be used any more.
                    ui::Node* selected = TreeViews[TreeSystem].SelectedItem().get();
                    ui::Node* next = selected ? SystemTree().SelectedAfterDelete(*selected) : nullptr;
                    if (selected) SystemTree().RemoveNode(*selected);
                    if (next) TreeViews[TreeSystem].SelectedItem = next;
                    // Called after the new selection is set, because the menu commands are judged
                    // by what is selected.
                    UpdateMenus();
                    if (next) next->EnsureVisible();
                } else {
                    GridViews[view_].RemoveItem(ActiveRow(view_));
                    UpdateMenus();
                }
            } else if (cls == "clsAgent") {
                auto machine = As<clsAgent>(object);
                if (!core::CurrentUserHasRole("QORADSYS") || !core::CurrentUserHasRole("QORDLLOG")) return;
                if (machine->ID() == "12.1.1")
                    return refuse("Machine '" + rt::Shortened(machine->Name()) +
                                  "' cannot be deleted: the server runs on it.");
                if (machine->ID() == core::App().ConsoleAgentID())
                    return refuse("Machine '" + rt::Shortened(machine->Name()) +
                                  "' cannot be deleted: this console runs on it.");
                // From here on the result says that the command applies. A missing dialog, or a
                // removal the user gives up, does not turn it back to false.
                result = true;
                if (checkOnly) return;
                auto remove = frame::MakeWindowAs<frame::IRemoveMachine>(frame::wnd::RemoveMachineSelect);
                if (!remove) {
                    frame::TellNotAvailable(frame::wnd::RemoveMachineSelect);
                    return;
                }
                if (!remove->RemoveAgent(machine)) ViewRefresh(1);
            } else if (cls == "clsLogPlatformInstance") {
                auto source = As<clsLogPlatformInstance>(object);
                int32_t kind = KindOf(source);
                if (!core::CurrentUserHasRole("QORADSYS") || !core::CurrentUserHasRole("QORDLLOG")) return;
                // The tree and the grid have different rules. In the tree a source of kind 2 also
                // needs QOREDPOL, and one for which SysPlatformInstance holds is not deleted at
                // all.
                if (tree) {
                    if (kind == 2 && !core::CurrentUserHasRole("QOREDPOL")) return;
                    if (source->SysPlatformInstance()) return;
                } else {
                    if (m_EditAllowed) return;
                    if (kind == 0 || kind == 1) {
                        // SystemDeleteEventSource takes its flag by reference, so it gets a copy
                        // and checkOnly keeps its value. It writes straight into result, and it
                        // also asks for the role QORADAUD, which this branch has not tested.
                        bool check = checkOnly;
                        SystemDeleteEventSource(check, result);
                        return;
                    }
                    if (kind != 2 || !core::CurrentUserHasRole("QOREDPOL")) return;
                }
                result = true;
                if (checkOnly) return;
                // A source with collected events is handed to its own dialog, and this method
                // removes nothing itself. Only a source with a count of 0 is taken directly from
                // its machine below.
                if (source->CollectedEventCount() != 0) {
                    if (auto dialog = frame::MakeWindowAs<frame::IRemoveEventSource>(
                            frame::wnd::RemoveEventSourceSelect)) {
                        auto chosen = source;
                        dialog->RemoveEventSource(chosen);
                    } else {
                        frame::TellNotAvailable(frame::wnd::RemoveEventSourceSelect);
                    }
                    return;
                }
                core::Hourglass("Deleting Event Source '" + source->ActivePlatformName() + "'...");
                source->Agent()->LogPlatformInstances()->Remove(source);
                if (tree) {
                    ui::Node* selected = TreeViews[TreeSystem].SelectedItem().get();
                    ui::Node* next = selected ? SystemTree().SelectedAfterDelete(*selected) : nullptr;
                    if (selected) SystemTree().RemoveNode(*selected);
                    if (next) TreeViews[TreeSystem].SelectedItem = next;
                    UpdateMenus();
                    if (next) next->EnsureVisible();
                    core::EndHourglass();
                } else {
                    core::EndHourglass();
                    GridViews[view_].RemoveItem(ActiveRow(view_));
                    UpdateMenus();
                }
            } else if (cls == "clsDatabase" && !tree) {
                auto database = As<clsDatabase>(object);
                if (!core::CurrentUserHasRole("QORADAUD") || database->DatabaseType() != 1) return;
                if (!checkOnly) {
                    auto dialog = frame::MakeWindowAs<frame::IDelGemDbWizard>(frame::wnd::DelGEMDBWizard);
                    if (dialog) {
                        dialog->GEMDatabase(database);
                        if (!IsUnitTestMode()) frame::OpenModal(dialog->Window(), ui::MDIFrame());
                    } else if (!IsUnitTestMode()) {
                        frame::TellNotAvailable(frame::wnd::DelGEMDBWizard);
                    }
                    UpdateMenus();
                }
                // Read after the wizard has closed, and used for a query as well. The answer
                // therefore depends on the status at this moment: 5 gives false, anything else
                // true.
                result = database->Status() != 5;
            }
        },
        [&] {
            // Runs when the body fails. The body may have set result to true and started an
            // hourglass by then, so both are undone here and a failed deletion is not reported as
            // done.
            core::CancelHourglass();
            result = false;
        });
    return result;
}

void frmMDIAuditSystem::GemDbDelete(Ptr<clsDatabase>& database) {
    if (!database) return;
    // Copied before the removal, because the name is still needed afterwards to find the
    // database's rows in the grid.
    const std::string name = database->Name();
    if (!IsUnitTestMode() && ui::MsgBox("Are you sure you want to delete database '" + name + "'?",
                                        ui::vbYesNo, "Delete GEM Database") != ui::vbYes)
        return;
    core::Hourglass("Deleting database '" + name + "'...");
    bool failed = false;
    try {
        // The update timer is stopped so that it does not fire in the middle of the removal. In
        // unit test mode it stays off afterwards as well.
        Timers[TimerUpdate].Enabled = false;
        core::App().Databases()->Remove(name);
        Timers[TimerUpdate].Enabled = !IsUnitTestMode();
    } catch (...) {
        // The exception is captured inside the handler, where it is still current, and reported
        // after the handler has ended.
        rt::CaptureCurrentException();
        failed = true;
    }
    if (failed) {
        guard_.Report("GemDbDelete",
                      {.caption = "Delete GEM Database",
                       .style = 16,
                       .showInternal = true,
                       .hint = "Deletion of GEM database failed.\r\n\r\nTry to repeat last action.\r\n"
                               "If the problem persists, then contact your Vorlane support provider."});
        core::CancelHourglass();
        // An exception from Remove skips the line that restarts the timer, so it is restarted here
        // too. Without this the window would stop updating after a failed deletion.
        Timers[TimerUpdate].Enabled = !IsUnitTestMode();
        return;
    }
    core::EndHourglass();
    if (Classic()) {
        ui::Node* node = AuditTree().GetNode(database);
        if (!node) return;
        // The machines are gathered before any is removed, because the removals may change the
        // child nodes being walked. A machine is taken once even if several children carry it:
        // children A, B, A give the list A, B.
        std::vector<Ptr<clsAgent>> machines;
        for (ui::Node* child = node->Child(); child; child = child->Next())
            if (auto machine = As<clsAgent>(AuditTree().GetObject(*child));
                machine && std::find(machines.begin(), machines.end(), machine) == machines.end())
                machines.push_back(machine);
        // The memberships went with the database on the server: asking the deleted
        // database to remove them fails, so only the nodes go then.
        if (database->Exists())
            for (const auto& machine : machines) RemoveMachineFromDatabase(database, machine);
        // Looked up again because the removals above may have changed the tree, and the node found
        // earlier may no longer be there.
        if ((node = AuditTree().GetNode(database))) AuditTree().RemoveNode(*node);
        return;
    }
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    // Goes from the bottom up because RemoveItem moves the later rows up by one. Going down, with
    // matches in rows 3 and 4, removing row 3 would move the second match into its place and the
    // loop would step over it. The fixed heading rows are left out.
    for (int32_t row = grid.Rows() - 1; row >= grid.FixedRows(); --row)
        if (grid.TextMatrix(row, 0) == name) grid.RemoveItem(row);
}
