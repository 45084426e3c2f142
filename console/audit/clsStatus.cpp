// The status objects: each change of the engine's lists applied to the trees
// (classic layout) or the grid views of the System Audit window.
#include "audit/clsStatus.h"

#include "audit/frmMDIAuditSystem.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "engine/StatusList.h"

using vrdeng50::clsAgent;
using vrdeng50::clsAgentGroup;
using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;
using vrdeng50::clsStatusChange;
using vrdeng50::clsSysPlatformInstance;

namespace {

// Applies the engine's pending list changes to the System Audit window, touching only the nodes or
// rows concerned. Update asks the engine whether its list still holds as increments; if not, the
// side is reloaded whole, otherwise every change goes through Apply, which picks a handler by
// change code. The handlers find out by casting what kind of object a change carries, and draw
// into the trees or the grids depending on the layout setting, read afresh at each use. The window
// must be set before Update runs, because the handlers reach it through W, which raises when there
// is none.
bool ClassicLayout() { return core::App().Settings()->ClassicMode(); }

// The last column AddAuditPlatformCells writes in the Database View.
constexpr int32_t kDatabaseViewLastCol = 9;

// Gives null both for an empty pointer and for an object of another class, so the handlers use the
// result as their type test.
template <class T>
std::shared_ptr<T> As(const rt::ObjectPtr& o) {
    return std::dynamic_pointer_cast<T>(o);
}

// Whether the machine stands in the root group or one of its direct groups:
// the reach of the two-level walk the look-ups below answer for.
bool WithinWalk(const std::shared_ptr<clsAgent>& machine) {
    // With root R, group A in R and group B in A, a machine in R or A passes, since A's parent is
    // R; a machine in B fails, since B's parent is A.
    if (!machine) return false;
    std::shared_ptr<clsAgentGroup> group;
    // A group that cannot be fetched counts as out of reach instead of ending the whole update;
    // the error is cleared so that it does not linger after the look-up.
    try {
        group = machine->Group();
    } catch (...) {
        rt::Err().Clear();
        return false;
    }
    if (!group) return false;
    auto root = core::App().AgentsRoot();
    if (group == root) return true;
    // A group without a parent that is not the root itself fails here too.
    auto parent = group->Parent();
    return parent && parent == root;
}

// The event source of a server instance, in constant time; nullptr when its
// machine stands deeper than the walk reaches.
std::shared_ptr<clsLogPlatformInstance> SourceByParent(
    const std::shared_ptr<clsSysPlatformInstance>& instance) {
    if (!instance) return nullptr;
    auto source = instance->LogPlatformInstance();
    // The reach is tested on the source's machine, so an instance without a source and a source
    // too deep look the same to callers: both give null and are skipped.
    if (!source || !WithinWalk(source->Agent())) return nullptr;
    return source;
}

}  // namespace

// ---- common ---------------------------------------------------------------------

clsStatusSide::clsStatusSide(int32_t kind) : kind_(kind), list_(core::App().StatusList(kind)) {}

// Turns a window that was not set into a raised error instead of a null dereference in the
// handlers.
frmMDIAuditSystem& clsStatusSide::W() const {
    if (!window_) rt::Raise(rt::errc::ObjectNotSet);
    return *window_;
}

// Records the list's sequence number as of this call; Update does not advance it, so SeqNum keeps
// answering with the value of the last Init.
void clsStatusSide::Init() { seqNum_ = list_->GetSequenceNumber(kind_); }

void clsStatusSide::Update() {
    // Applying increments to a view they no longer fit would leave wrong nodes, so an invalid list
    // leads to one full reload and none of its changes is applied.
    if (!list_->IncrementalValid(kind_)) {
        Reload();
        return;
    }
    // The items come from a list asked for again here, not from the one kept since construction,
    // which serves the validity test and the sequence number.
    for (auto& change : core::App().StatusList(kind_)->Items())
        if (change) Apply(*change);
}

// ---- system changes ---------------------------------------------------------------

void clsStatusSystem::Reload() { W().RefreshSystem(); }

void clsStatusSystem::Apply(const clsStatusChange& change) {
    // Every system handler works on the object, so a change without one is dropped before its code
    // is looked at.
    if (!change.Object()) return;
    switch (change.ChangeCode()) {
        case 1:
            ObjectAdded(change);
            break;
        case 2:
            ObjectRemoved(change);
            break;
        case 3:
            ObjectMoved(change);
            break;
        case 4:
            ObjectChanged(change);
            break;
        case 14:
            ActivePlatformNameChanged(change);
            break;
        default:
            break;
    }
}

void clsStatusSystem::ObjectAdded(const clsStatusChange& change) {
    frmMDIAuditSystem& w = W();
    const rt::ObjectPtr object = change.Object();
    const bool classic = ClassicLayout();
    clsTreeEx& tree = w.SystemTree();
    // A server instance is not itself drawn: it is translated to its event source, and that is
    // what the tree or grid is keyed by. Groups are drawn directly, and so are machines.
    if (auto group = As<clsAgentGroup>(object)) {
        if (classic) {
            // New groups are hung directly under the root node; if the root is not in the tree
            // yet, nothing is added.
            if (ui::Node* root = tree.GetNode(core::App().AgentsRoot()))
                tree.AddNode(*root, ui::tvwChild, group, group->Name(), rt::Variant(12));
        } else {
            w.AddSystemGroupCells(group);
        }
    } else if (auto machine = As<clsAgent>(object)) {
        auto group = machine->Group();
        if (!group) return;
        if (classic) {
            // Without a node for its group the machine has nowhere to go and is left out.
            if (ui::Node* parent = tree.GetNode(group))
                tree.AddNode(*parent, ui::tvwChild, machine, machine->Name(),
                             rt::Variant(PublicsVrdgui::GetAgentImageIndex(machine)));
        } else {
            w.AddMachineCell(machine);
        }
    } else if (auto instance = As<clsSysPlatformInstance>(object)) {
        auto source = SourceByParent(instance);
        if (!source) return;
        if (classic) {
            if (ui::Node* parent = tree.GetNode(instance->Agent()))
                tree.AddNode(*parent, ui::tvwChild, source, source->ActivePlatformName(),
                             rt::Variant(PublicsVrdgui::GetPlatformImageIndex(source)));
        } else {
            w.AddPlatformCells(source);
        }
    }
}

void clsStatusSystem::ObjectRemoved(const clsStatusChange& change) {
    frmMDIAuditSystem& w = W();
    const rt::ObjectPtr object = change.Object();
    const bool classic = ClassicLayout();
    clsTreeEx& tree = w.SystemTree();
    if (auto group = As<clsAgentGroup>(object)) {
        if (classic) {
            if (ui::Node* node = tree.GetNode(group)) tree.RemoveNode(*node);
        } else {
            w.DeleteGridRows(group);
            // The grid layout also takes the group out of its parent's engine list, so a later
            // redraw from that list does not bring the row back.
            if (auto parent = group->Parent()) parent->AgentGroups()->RemoveItem(group);
        }
    } else if (auto machine = As<clsAgent>(object)) {
        // A machine below the two levels is left alone in both layouts.
        if (!WithinWalk(machine)) return;
        if (classic) {
            ui::Node* node = tree.GetNode(machine);
            // A machine without a node reads as image 0, which matches neither 22 nor 52.
            const int32_t image = node ? static_cast<int32_t>(node->Image().ToLong()) : 0;
            if (node && !machine->HasSysAgent() && (image == 22 || image == 52)) {
                // The machine lost its system agent: it stays, under its group.
                if (node->Parent() != tree.GetNode(machine->Group())) {
                    // The node hangs somewhere other than under its group's node, so it is removed
                    // and added anew, and the selection follows the new node. Under the right
                    // parent only the image changes.
                    tree.RemoveNode(*node);
                    ui::Node* added = w.AddSystemMachineNode(machine);
                    w.TreeViews[frmMDIAuditSystem::TreeSystem].SelectedItem = added;
                }
                // The image is worked out again after the system agent went, whether or not the
                // node was replaced.
                w.ChangeObjectImage(rt::ObjectPtr(machine), PublicsVrdgui::GetAgentImageIndex(machine));
            } else if (node) {
                tree.RemoveNode(*node);
            }
        } else {
            w.DeleteGridRows(machine);
            machine->Group()->Agents()->RemoveItem(machine);
        }
    } else if (auto instance = As<clsSysPlatformInstance>(object)) {
        auto source = SourceByParent(instance);
        if (!source) return;
        // The owner is fetched before the source leaves its list, because the clean-up below still
        // needs the machine.
        auto owner = source->Agent();
        if (classic) {
            if (ui::Node* node = tree.GetNode(source)) tree.RemoveNode(*node);
        } else {
            w.DeleteGridRows(source);
            // Removing the source from the machine's list here also keeps it out of the loop
            // below, which asks the remaining sources for collected events.
            owner->LogPlatformInstances()->RemoveItem(source);
        }
        // A machine without system agent and without collected events goes too.
        if (owner->HasSysAgent()) return;
        // One source with collected events is enough to keep the machine shown. A machine with no
        // sources left passes straight through and is removed.
        for (auto& s : owner->LogPlatformInstances()->Items())
            if (s->HasCollectedEvents()) return;
        if (classic) {
            if (ui::Node* node = tree.GetNode(owner)) tree.RemoveNode(*node);
        } else {
            owner->Group()->Agents()->RemoveItem(owner);
        }
    }
}

void clsStatusSystem::ObjectMoved(const clsStatusChange& change) {
    auto machine = As<clsAgent>(change.Object());
    if (!machine) return;
    frmMDIAuditSystem& w = W();
    if (ClassicLayout()) {
        clsTreeEx& tree = w.SystemTree();
        ui::Node* node = tree.GetNode(machine);
        ui::Node* group = tree.GetNode(machine->Group());
        // Both nodes must exist; a target group that is not drawn leaves the machine's node where
        // it was.
        if (node && group) tree.MoveNode(*node, group);
    } else {
        std::shared_ptr<clsAgentGroup> group;
        // The tree branch looks up the new group itself, while the grid branch hands MoveToGroup
        // an empty group pointer along with the machine.
        w.MoveToGroup(machine, group);
    }
}

void clsStatusSystem::ObjectChanged(const clsStatusChange& change) {
    const rt::ObjectPtr object = change.Object();
    frmMDIAuditSystem& w = W();
    auto group = As<clsAgentGroup>(object);
    auto machine = As<clsAgent>(object);
    auto source = As<clsLogPlatformInstance>(object);
    // Objects of other classes end here, so below this line the last branch can rely on source
    // being set.
    if (!group && !machine && !source) return;
    if (ClassicLayout()) {
        clsTreeEx& tree = w.SystemTree();
        if (ui::Node* node = tree.GetNode(object))
            tree.RenameNode(*node, group     ? group->Name()
                                   : machine ? machine->Name()
                                             : source->ActivePlatformName());
    } else if (group) {
        w.RefreshSystemGroupCells(group, group->Name());
    } else if (machine) {
        w.RefreshMachineCells(machine, machine->Name());
    } else {
        // The collect schedule is refreshed before the cells are rewritten, so that the row is
        // drawn after the schedule's update.
        if (auto schedule = source->CollectSchedule()) schedule->Refresh();
        w.RefreshPlatformCells(source, source->ActivePlatformName());
    }
}

void clsStatusSystem::ActivePlatformNameChanged(const clsStatusChange& change) {
    auto source = As<clsLogPlatformInstance>(change.Object());
    // Only the grids react to this code; in the tree layout the change is passed over.
    if (!source || ClassicLayout()) return;
    W().RefreshPlatformCells(source, source->GetProperty("ActivePlatformName").ToString());
}

// ---- audit changes ------------------------------------------------------------------

void clsStatusAudit::Reload() { W().RefreshAudit(); }

void clsStatusAudit::Apply(const clsStatusChange& change) {
    const int32_t code = change.ChangeCode();
    // The presence of an object splits the codes into two sets: 6, 7 and 13 count only with one, 9
    // to 12 only without. A code 10 that carries an object, for example, reaches the first default
    // and does nothing.
    if (change.Object()) {
        switch (code) {
            case 6:
                PlatformAddedToDatabase(change);
                break;
            case 7:
                PlatformRemovedFromDatabase(change);
                break;
            case 13:
                SysPlatformChanged(change);
                break;
            default:
                break;
        }
        return;
    }
    switch (code) {
        case 9:
            DatabaseTypeChanged(change);
            break;
        case 10:
            DatabaseAdded(change);
            break;
        case 11:
            // The removed database is known by name alone; an empty name deletes no row.
            if (!change.Name().empty()) W().DeleteDatabaseRow(change.Name());
            break;
        case 12:
            ScheduleChanged(change);
            break;
        default:
            break;
    }
}

void clsStatusAudit::PlatformAddedToDatabase(const clsStatusChange& change) {
    auto database = change.Database();
    auto source = As<clsLogPlatformInstance>(change.Object());
    if (!database || !source) return;
    frmMDIAuditSystem& w = W();
    if (!ClassicLayout()) {
        // The Database View's rows, once that view was built (showing it builds them anew).
        if (w.GridViews[frmMDIAuditSystem::kDatabaseView].Cols() > kDatabaseViewLastCol)
            w.AddAuditPlatformCells(database, source);
        return;
    }
    clsTreeEx& tree = w.AuditTree();
    auto machine = source->Agent();
    // In the audit tree a machine can stand under several databases, so its node is looked up
    // within this database.
    ui::Node* machineNode = w.GetDatabaseMachineNode(database, machine);
    if (!machineNode) {
        ui::Node* dbNode = tree.GetNode(database);
        if (!dbNode) return;
        // The first source of a machine in this database brings the machine's node with it;
        // PlatformRemovedFromDatabase takes that node away again with the last one.
        machineNode = &tree.AddNode(*dbNode, ui::tvwChild, machine, machine->Name(),
                                    rt::Variant(PublicsVrdgui::GetAgentImageIndex(machine)));
    }
    tree.AddNode(*machineNode, ui::tvwChild, source, source->ActivePlatformName(),
                 rt::Variant(PublicsVrdgui::GetPlatformImageIndex(source)));
}

void clsStatusAudit::PlatformRemovedFromDatabase(const clsStatusChange& change) {
    auto database = change.Database();
    auto source = As<clsLogPlatformInstance>(change.Object());
    if (!database || !source) return;
    frmMDIAuditSystem& w = W();
    if (!ClassicLayout()) {
        w.DeleteGridRows(source);
        return;
    }
    clsTreeEx& tree = w.AuditTree();
    ui::Node* machineNode = w.GetDatabaseMachineNode(database, source->Agent());
    if (!machineNode) return;
    // The search is limited to this machine node's children, so the same source under another
    // database keeps its node.
    if (ui::Node* node = tree.GetChildNode(*machineNode, source)) tree.RemoveNode(*node);
    // Checked after the source's node is gone: a machine node without children has no reason left
    // to stay under the database.
    if (machineNode->Children() == 0) tree.RemoveNode(*machineNode);
}

void clsStatusAudit::SysPlatformChanged(const clsStatusChange& change) {
    auto instance = As<clsSysPlatformInstance>(change.Object());
    if (!instance || ClassicLayout()) return;
    // Compared by value: the instance a change names need not be the source's own
    // object. The value is the server object's, so one source at most answers to
    // it: the instance's own, when the machines walked (as listed now) hold it.
    auto source = SourceByParent(instance);
    if (!source) return;
    auto machine = source->Agent();
    // The source must still be listed by its machine, and the machine by its group, before the
    // grid is touched.
    if (!machine->Group()->Agents()->Contains(machine) || !machine->LogPlatformInstances()->Contains(source))
        return;
    if (auto parent = source->ParentObject(); parent && parent->Value() == instance->Value())
        W().UpdatePlatformImageAndAuditProfile(source);
}

void clsStatusAudit::DatabaseTypeChanged(const clsStatusChange& change) {
    auto database = change.Database();
    if (!database) return;
    frmMDIAuditSystem& w = W();
    if (!ClassicLayout()) {
        w.RefreshDatabaseCells(database);
        return;
    }
    ui::Node* node = w.AuditTree().GetNode(database);
    if (!node) return;
    // Value 0 sets image 27 and shows feedback 48 with the node's text in it; value 2 sets image
    // 38; other values leave the node as it is.
    if (change.Value() == 0) {
        node->Image = rt::Variant(27);
        ErrorFeedback::ShowFeedback(48, "((par)" + node->Text() + ")", 0);
    } else if (change.Value() == 2) {
        node->Image = rt::Variant(38);
    }
}

void clsStatusAudit::DatabaseAdded(const clsStatusChange& change) {
    const std::string name = change.Name();
    if (name.empty()) return;
    // The change carries only a name, so the database object is looked up in the engine's list; if
    // no name matches, no row is added.
    for (auto& db : core::App().Databases()->Items()) {
        if (db->Name() == name) {
            W().AddDatabaseRow(db);
            return;
        }
    }
}

void clsStatusAudit::ScheduleChanged(const clsStatusChange& change) {
    auto schedule = change.Schedule();
    if (!schedule || ClassicLayout()) return;
    for (auto& db : core::App().Databases()->Items()) {
        // The schedule is matched by identity, not content, and only databases of type 1 are
        // considered. The first match settles it as a load schedule.
        if (db->DatabaseType() == 1 && db->LoadSchedule() == schedule) {
            W().UpdateScheduleCells("Load Schedule", schedule);
            return;
        }
    }
    // A schedule that no such database loads by is taken as a collect schedule, so this line must
    // stay after the full search.
    W().UpdateScheduleCells("Collect Schedule", schedule);
}
