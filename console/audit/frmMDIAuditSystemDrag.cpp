// Drag and drop between the trees and the records it shares with the
// clipboard: machines moved into another group, machines and event sources
// added to GEM databases, and event sources moved between databases.
//
// The records come from the drag data or the clipboard, which any process can
// write: a record is read whole and checked before anything is looked up, and
// every location must name an object the engine holds, or nothing is done.
#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsClipboard.h"
#include "core/clsMyClipboardStr.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "frame/frmDragOverScroll.h"
#include "os/Clipboard.h"

namespace {

using vrdeng50::clsAgent;
using vrdeng50::clsAgentGroup;
using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;
namespace rec = ClipboardRecords;

using audit::As;
using audit::KindOf;

// The record text of a drag's data under the private format.
bool DragRecord(ui::DataObject& data, clsMyClipboardStr& record) {
    // Without the private format the record is left untouched and the answer is False, so data
    // dragged from elsewhere is never parsed. Otherwise the raw block is decoded to the same text
    // that a paste reads from the clipboard.
    if (!data.GetFormat(gClipboardFormat)) return false;
    record.Str(os::Clipboard::DecodeBlock(data.GetData(gClipboardFormat)));
    return true;
}

}  // namespace

// ---- the records -----------------------------------------------------------------------------------

bool frmMDIAuditSystem::CopySysTreeNode(clsMyClipboardStr* record, ui::Node* node, int32_t& effect, bool move,
                                        bool checkOnly) {
    // The effect starts as none and is raised only where the node can be carried. The return value
    // is derived from it, so every node type without a branch below is refused by itself.
    effect = ui::vbDropEffectNone;
    if (!node) return false;
    // In check mode, or without a record, the same tests run and the effect is reported, but
    // nothing is written.
    const bool write = !checkOnly && record;
    rt::ObjectPtr object = SystemTree().GetObject(*node);
    if (auto machine = As<clsAgent>(object)) {
        if (move) {
            // Only a machine with a system agent can change its group; PasteSysTreeNode tests this
            // again, because the state may change between copy and paste.
            if (!machine->HasSysAgent()) return false;
            if (write) {
                // A record starts with its kind, then the number of locations, then the locations.
                // The order must match what GetTreeRecord reads: one machine to be moved gives 3,
                // 1 and its location.
                record->AddLong(3);
                record->AddLong(1);
                record->AddMachineLocation(*machine);
            }
            effect = ui::vbDropEffectMove;
        } else {
            if (write) {
                // Kind 2 serves both trees: dropped on a group it moves the machine, dropped on a
                // database it adds the machine's sources. That is why both effects are offered
                // below.
                record->AddLong(2);
                record->AddLong(1);
                record->AddMachineLocation(*machine);
            }
            effect = ui::vbDropEffectCopy | ui::vbDropEffectMove;
        }
    } else if (auto source = As<clsLogPlatformInstance>(object); source && !move) {
        if (write) {
            // Kind 10 is a source taken from the system tree. It offers copying only, since being
            // added to a database does not take it away from its machine. A request to move one
            // falls through to the refusal.
            record->AddLong(10);
            record->AddLong(1);
            record->AddLogPlatformLocation(*source);
        }
        effect = ui::vbDropEffectCopy;
    }
    return effect != ui::vbDropEffectNone;
}

// Nodes of the audit tree stand for membership in a database, so they are written as event
// sources, also when a whole machine is dragged. The kind is 11, which permits a move to another
// database.
bool frmMDIAuditSystem::CopyAudTreeNode(clsMyClipboardStr* record, ui::Node* node, int32_t& effect,
                                        bool checkOnly) {
    effect = ui::vbDropEffectNone;
    if (!node) return false;
    const bool write = !checkOnly && record;
    rt::ObjectPtr object = AuditTree().GetObject(*node);
    if (auto machine = As<clsAgent>(object)) {
        // The same machine may appear under several databases; the parent node tells which of them
        // is meant, and a machine node without such a parent is refused.
        auto database = node->Parent() ? As<clsDatabase>(AuditTree().GetObject(*node->Parent())) : nullptr;
        if (!database) return false;
        if (write) {
            // Collected first because the count precedes the locations. Only sources in this
            // database are taken: for a machine with three sources, two of them in the database,
            // the record is 11, 2 and two locations.
            std::vector<Ptr<clsLogPlatformInstance>> sources;
            for (const auto& source : database->LogPlatformInstances()->Items())
                if (source->Agent() == machine) sources.push_back(source);
            record->AddLong(11);
            record->AddLong(static_cast<int32_t>(sources.size()));
            for (const auto& source : sources) record->AddLogPlatformLocation(*source);
        }
        effect = ui::vbDropEffectCopy | ui::vbDropEffectMove;
    } else if (auto source = As<clsLogPlatformInstance>(object)) {
        if (write) {
            record->AddLong(11);
            record->AddLong(1);
            record->AddLogPlatformLocation(*source);
        }
        effect = ui::vbDropEffectCopy | ui::vbDropEffectMove;
    }
    return effect != ui::vbDropEffectNone;
}

// Moves one machine into the group under the target node. All tests come before the first change,
// so check mode and execution agree and a refused record alters nothing.
bool frmMDIAuditSystem::PasteSysTreeNode(clsMyClipboardStr& record, ui::Node* target, int32_t& effect,
                                         bool drag, bool checkOnly) {
    effect = ui::vbDropEffectNone;
    if (!target) return false;
    rec::TreeRecord r;
    // A drag carries kind 2, because at its start the target tree is still unknown; from the
    // clipboard only the kind 3 written by EditMove counts as a move.
    if (!record.GetTreeRecord(r, rec::TreeKinds({drag ? 2 : 3}))) return false;
    auto group = As<clsAgentGroup>(SystemTree().GetObject(*target));
    if (!group) return false;
    auto machine = record.FindMachine(r.machines.front());
    // Dropping a machine on the group it is already in is refused, so no needless move is made.
    if (!machine || !machine->HasSysAgent() || machine->Group() == group) return false;
    if (!checkOnly) {
        core::Hourglass("Moving machine '" + machine->Name() + "' to group '" + group->Name() + "'...");
        machine->MoveToGroup(group);
        core::EndHourglass();
        // The old node goes before the new one is added, while the lookup by machine can still
        // mean only the old one. Both may be missing, so each is tested.
        if (ui::Node* old = SystemTree().GetNode(machine)) SystemTree().RemoveNode(*old);
        if (ui::Node* added = AddSystemMachineNode(machine)) {
            TreeViews[TreeSystem].SelectedItem =
                ui::Ref<ui::Node>(TreeViews[TreeSystem].Nodes.Shared(*added));
            added->EnsureVisible();
        }
    }
    // Set in check mode as well, since OLEDragOver takes the permitted effect from here.
    effect = ui::vbDropEffectMove;
    return true;
}

// Takes three kinds of record: 2 is a machine with its sources, 10 are sources from the system
// tree, 11 are sources from another database. Each needs at least one source that the database
// does not hold yet; otherwise the paste is refused.
bool frmMDIAuditSystem::PasteAudTreeNode(clsMyClipboardStr& record, ui::Node* target, int32_t& effect,
                                         bool checkOnly) {
    effect = ui::vbDropEffectNone;
    if (!target) return false;
    rec::TreeRecord r;
    if (!record.GetTreeRecord(r, rec::TreeKinds({2, 10, 11}))) return false;
    rt::ObjectPtr object = AuditTree().GetObject(*target);
    if (r.kind == 2) {
        auto database = As<clsDatabase>(object);
        // A machine record must land on the database node itself, and only databases of type 1
        // accept sources.
        if (!database || database->DatabaseType() != 1) return false;
        auto machine = record.FindMachine(r.machines.front());
        if (!machine) return false;
        auto sources = machine->LogPlatformInstances();
        if (sources->Count() < 1) return false;
        auto listed = database->LogPlatformInstances();
        // The filter is the one AddMachineToDatabase uses. With three sources, one of kind 2 and
        // one already listed, the third makes the paste possible; without it the command would be
        // offered and add nothing.
        bool missing = false;
        for (const auto& source : sources->Items())
            if (KindOf(source) != 2 && !listed->Contains(source)) missing = true;
        if (!missing) return false;
        if (!checkOnly) {
            if (ui::Node* node = AddMachineToDatabase(database, machine)) {
                TreeViews[TreeAudit].SelectedItem =
                    ui::Ref<ui::Node>(TreeViews[TreeAudit].Nodes.Shared(*node));
                node->EnsureVisible();
            }
        }
        effect = ui::vbDropEffectCopy;
        return true;
    }
    Ptr<clsDatabase> database = As<clsDatabase>(object);
    // Stays null when the target is a database; when set, it limits the paste to sources of that
    // machine.
    Ptr<clsAgent> targetMachine;
    if (!database) {
        targetMachine = As<clsAgent>(object);
        // A machine node in this tree has its database as parent, so a drop on the machine is a
        // drop into that database.
        if (!targetMachine || !target->Parent()) return false;
        database = As<clsDatabase>(AuditTree().GetObject(*target->Parent()));
    }
    if (!database || database->DatabaseType() != 1) return false;
    // Every location is resolved before any source is added. One that names no known source
    // refuses the whole record, so a paste is never half done for that reason.
    std::vector<Ptr<clsLogPlatformInstance>> sources;
    for (const auto& location : r.sources) {
        auto source = record.FindLogPlatform(location);
        if (!source) return false;
        sources.push_back(std::move(source));
    }
    if (targetMachine)
        for (const auto& source : sources)
            if (source->Agent() != targetMachine) return false;
    // One new source is enough; those already in the database are skipped in the loop below and
    // not added twice.
    auto listed = database->LogPlatformInstances();
    bool missing = false;
    for (const auto& source : sources)
        if (!listed->Contains(source)) missing = true;
    if (!missing) return false;
    // Remembers the node of the latest addition, so that the tree can show the result.
    ui::Node* last = nullptr;
    for (const auto& source : sources) {
        if (!checkOnly && !listed->Contains(source)) last = AddPlatformToDatabase(database, source);
        // A source from another database may be copied or moved. If the move is chosen, this
        // routine still only adds; the removal from the old database follows in
        // TreeViews_OLECompleteDrag.
        if (r.kind == 11)
            effect = ui::vbDropEffectCopy | ui::vbDropEffectMove;
        else if (const int32_t kind = KindOf(source); kind == 0 || kind == 1)
            effect = ui::vbDropEffectCopy;
    }
    if (!checkOnly) {
        // AddPlatformToDatabase returns null when the tree has no node for the database; the
        // selection then goes to the target.
        ui::Node* selected = last ? last : target;
        TreeViews[TreeAudit].SelectedItem = ui::Ref<ui::Node>(TreeViews[TreeAudit].Nodes.Shared(*selected));
        // Called after the new selection is in place, because the commands are checked against the
        // selected node.
        UpdateMenus();
        selected->EnsureVisible();
    }
    return true;
}

// ---- the drag events -------------------------------------------------------------------------------

void frmMDIAuditSystem::TreeViews_OLEStartDrag(int Index, ui::DataObject& Data, int32_t& AllowedEffects) {
    guard_("TreeViews_OLEStartDrag", [&] {
        // For any other index the drag is cancelled by allowing no effect.
        if (Index != TreeSystem && Index != TreeAudit) {
            AllowedEffects = ui::vbDropEffectNone;
            return;
        }
        ui::TreeView& tree = TreeViews[Index];
        // The drag belongs to the node under the pressed button, which need not be the selected
        // one. It is selected first, because the record is made from the selection.
        if (ui::Node* pressed = PressedNode(); pressed && pressed->Tree() == &tree)
            tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*pressed));
        clsMyClipboardStr record;
        ui::Node* selected = tree.SelectedItem().get();
        // AllowedEffects receives the effect directly. The move flag is False even though a
        // machine may end up moved: True would write kind 3, which neither tree accepts from a
        // drag.
        const bool carried = Index == TreeSystem
                                 ? CopySysTreeNode(&record, selected, AllowedEffects, false, false)
                                 : CopyAudTreeNode(&record, selected, AllowedEffects, false);
        if (carried)
            CommonControlFunc::SetDragData(Data, record.Str(), gClipboardFormat);
        else
            AllowedEffects = ui::vbDropEffectNone;
    });
}

// Runs repeatedly while the pointer moves, so the paste routines are asked in check mode only and
// no data changes. The highlight set here is what the drop later uses as its target.
void frmMDIAuditSystem::TreeViews_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int,
                                              int Shift, float x, float y, int) {
    guard_(
        "TreeViews_OLEDragOver",
        [&] {
            if (Index != TreeSystem && Index != TreeAudit) return;
            ui::TreeView& tree = TreeViews[Index];
            frmDragOverScroll::instance().TreeView_OLEDragOver(tree, y);
            ui::Node* node = tree.HitTest(x, y);
            // Over empty space the highlight is cleared, so a release there finds no target.
            tree.DropHighlight = node ? ui::Ref<ui::Node>(tree.Nodes.Shared(*node)) : ui::Ref<ui::Node>();
            // The same role as for pasting from the menu; the highlight still follows the pointer,
            // but no drop is offered.
            if (!core::CurrentUserHasRole("QORADAUD")) {
                Effect = ui::vbDropEffectNone;
                return;
            }
            int32_t local = ui::vbDropEffectNone;
            clsMyClipboardStr record;
            if (node && DragRecord(Data, record)) {
                if (Index == TreeSystem)
                    PasteSysTreeNode(record, node, local, true, true);
                else
                    PasteAudTreeNode(record, node, local, true);
            }
            // Only effects that both sides permit remain. With copy as 1 and move as 2, a source
            // offering 3 over a target that takes 1 leaves 1, a copy.
            Effect &= local;
            // Where copy and move both remain, the Shift state is passed along to settle the
            // choice.
            CommonControlFunc::ResolveDropEffect(Effect, static_cast<int16_t>(Shift));
        },
        [&] { TreeViews[Index].DropHighlight = ui::Ref<ui::Node>(); });
}

// Carries out what OLEDragOver had allowed. The resolved effect goes back to the drag's source,
// and a move there leads to the removal in TreeViews_OLECompleteDrag.
void frmMDIAuditSystem::TreeViews_OLEDragDrop(int Index, ui::DataObject& Data, int32_t& Effect, int,
                                              int Shift, float, float) {
    guard_(
        "TreeViews_OLEDragDrop",
        [&] {
            if (Index != TreeSystem && Index != TreeAudit) return;
            ui::TreeView& tree = TreeViews[Index];
            clsMyClipboardStr record;
            if (DragRecord(Data, record)) {
                // The target is the highlighted node, not a new hit test, so the drop lands where
                // the user last saw it marked. It has to be read before the highlight is cleared.
                ui::Node* target = tree.DropHighlight().get();
                if (Index == TreeSystem)
                    PasteSysTreeNode(record, target, Effect, true, false);
                else
                    PasteAudTreeNode(record, target, Effect, false);
            }
            tree.DropHighlight = ui::Ref<ui::Node>();
            CommonControlFunc::ResolveDropEffect(Effect, static_cast<int16_t>(Shift));
        },
        [&] {
            // Whatever the target received, the source keeps all of it.
            Effect = ui::vbDropEffectNone;
            TreeViews[Index].DropHighlight = ui::Ref<ui::Node>();
            core::CancelHourglass();
        });
}

// The last step of a drag, on the tree where it started. A move from the audit tree removes the
// sources from the database they came from; a machine dragged from the system tree needs nothing
// here, since PasteSysTreeNode has already moved it.
void frmMDIAuditSystem::TreeViews_OLECompleteDrag(int Index, int32_t& Effect) {
    guard_(
        "TreeViews_OLECompleteDrag",
        [&] {
            if ((Effect & ui::vbDropEffectMove) && Index == TreeAudit) {
                // The pressed node is used because the paste may have changed the selection to the
                // newly added node. It must belong to the audit tree, or it says nothing about the
                // source database.
                if (ui::Node* pressed = PressedNode(); pressed && pressed->Tree() == &TreeViews[TreeAudit]) {
                    rt::ObjectPtr object = AuditTree().GetObject(*pressed);
                    ui::Node* parent = pressed->Parent();
                    if (auto machine = As<clsAgent>(object)) {
                        auto database = parent ? As<clsDatabase>(AuditTree().GetObject(*parent)) : nullptr;
                        // The removal covers the machine's sources in this one database; the same
                        // machine under other databases is not touched.
                        if (database) RemoveMachineFromDatabase(database, machine);
                    } else if (auto source = As<clsLogPlatformInstance>(object)) {
                        // The tree is nested as database, machine, source, so a source finds its
                        // database two levels up.
                        ui::Node* grand = parent ? parent->Parent() : nullptr;
                        auto database = grand ? As<clsDatabase>(AuditTree().GetObject(*grand)) : nullptr;
                        if (database) RemovePlatformFromDatabase(database, source);
                    }
                }
            }
            Effect = ui::vbDropEffectNone;
        },
        [&] { Effect = ui::vbDropEffectNone; });
}

// ---- database membership ---------------------------------------------------------------------------

namespace {

// Adds a node tied to its object, so that GetNode and GetObject can later lead from one to the
// other.
ui::Node& AddBoundChild(clsTreeEx& tree, ui::Node& parent, const rt::ObjectPtr& object,
                        const std::string& text, int32_t image) {
    return tree.AddNode(parent, ui::tvwChild, object, text, rt::Variant(image));
}

}  // namespace

// Adds the machine's sources that the database lacks, except those of kind 2. Returns the
// machine's node, or null if nothing was added or the tree does not show the database.
ui::Node* frmMDIAuditSystem::AddMachineToDatabase(const Ptr<clsDatabase>& database,
                                                  const Ptr<clsAgent>& machine) {
    core::Hourglass("Adding machine '" + machine->Name() + "' to database '" + database->Name() + "....");
    ui::Node* machineNode = nullptr;
    bool first = true;
    auto listed = database->LogPlatformInstances();
    for (const auto& source : machine->LogPlatformInstances()->Items()) {
        if (KindOf(source) == 2 || listed->Contains(source)) continue;
        listed->Add(source);
        // The machine's node is looked up or created at the first source really added, so a
        // machine with nothing to add leaves no empty node behind.
        if (first) {
            first = false;
            machineNode = GetDatabaseMachineNode(database, machine);
            if (!machineNode)
                if (ui::Node* databaseNode = AuditTree().GetNode(database))
                    machineNode = &AddBoundChild(AuditTree(), *databaseNode, machine, machine->Name(),
                                                 PublicsVrdgui::GetAgentImageIndex(machine));
        }
        // Membership does not depend on the tree: without a node the source has still been added
        // to the database above.
        if (machineNode)
            AddBoundChild(AuditTree(), *machineNode, source, source->ActivePlatformName(),
                          PublicsVrdgui::GetPlatformImageIndex(source));
    }
    core::EndHourglass();
    return machineNode;
}

// Adds one source without testing for a duplicate; the caller checks that the database does not
// list it yet.
ui::Node* frmMDIAuditSystem::AddPlatformToDatabase(const Ptr<clsDatabase>& database,
                                                   const Ptr<clsLogPlatformInstance>& source) {
    core::Hourglass("Adding platform '" + source->ActivePlatformName() + "' to database '" +
                    database->Name() + "'");
    database->LogPlatformInstances()->Add(source);
    auto machine = source->Agent();
    // An existing node of the machine is used again, so its sources stay together under one node
    // for each database.
    ui::Node* machineNode = GetDatabaseMachineNode(database, machine);
    if (!machineNode)
        if (ui::Node* databaseNode = AuditTree().GetNode(database))
            machineNode = &AddBoundChild(AuditTree(), *databaseNode, machine, machine->Name(),
                                         PublicsVrdgui::GetAgentImageIndex(machine));
    core::EndHourglass();
    // Null means only that there was no place in the tree for the new node; the source is in the
    // database by then.
    if (!machineNode) return nullptr;
    return &AddBoundChild(AuditTree(), *machineNode, source, source->ActivePlatformName(),
                          PublicsVrdgui::GetPlatformImageIndex(source));
}

// Changes the data first and the display after it, since the grid part ends by asking for the
// database's empty row.
void frmMDIAuditSystem::RemoveMachineFromDatabase(const Ptr<clsDatabase>& database,
                                                  const Ptr<clsAgent>& machine) {
    const std::string name = machine->Name(), databaseName = database->Name();
    core::Hourglass("Removing machine '" + name + "' from database '" + databaseName + "'...");
    auto listed = database->LogPlatformInstances();
    // The loop runs over the machine's list while the removal acts on the database's list, so the
    // list being walked is not the one being changed.
    for (const auto& source : machine->LogPlatformInstances()->Items())
        if (listed->Contains(source)) listed->Remove(source);
    core::EndHourglass();
    // Classic mode shows membership in the tree, where removing the machine's node takes the
    // sources below it along; the other mode shows it in the grid.
    if (Classic()) {
        if (ui::Node* node = GetDatabaseMachineNode(database, machine)) AuditTree().RemoveNode(*node);
        return;
    }
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    int32_t row = grid.FindRow(databaseName, -1, 0);
    while (row != -1) {
        if (grid.TextMatrix(row, 5) == name) {
            grid.RemoveItem(row);
            // Removing a row shifts the later ones up, so the search starts again from the top. It
            // ends because each removal leaves one row fewer.
            row = grid.FindRow(databaseName, -1, 0);
        } else {
            // A row of the same database with another machine is kept and the search goes on
            // behind it. The row count is tested first, so that the search never starts past the
            // last row.
            row = row + 1 < grid.Rows() ? grid.FindRow(databaseName, row + 1, 0) : -1;
        }
    }
    // The loop may have removed the last row that showed the database. This call follows it so
    // that a database without sources can still appear, and the sorting then puts the row in its
    // place.
    AddEmptyDatabaseRow(database);
    SortGrid(kDatabaseView);
}

void frmMDIAuditSystem::RemovePlatformFromDatabase(const Ptr<clsDatabase>& database,
                                                   const Ptr<clsLogPlatformInstance>& source) {
    core::Hourglass("Removing platform '" + source->ActivePlatformName() + "' from database '" +
                    database->Name() + "'");
    auto listed = database->LogPlatformInstances();
    listed->Remove(source);
    // A database without sources has nothing to load, so its schedule is set to never and saved at
    // once. While one source remains, the schedule is left as it is.
    if (listed->Count() == 0) {
        auto schedule = database->LoadSchedule();
        schedule->SetNever();
        schedule->Save();
    }
    if (Classic()) {
        if (ui::Node* machineNode = GetDatabaseMachineNode(database, source->Agent())) {
            for (ui::Node* child = machineNode->Child(); child; child = child->Next())
                if (AuditTree().GetObject(*child) == source) {
                    AuditTree().RemoveNode(*child);
                    // The loop has to stop here: the child was just removed, and going on would
                    // read Next() from it.
                    break;
                }
            // A machine node exists only for its sources, so it goes together with the last one.
            if (machineNode->Children() == 0) AuditTree().RemoveNode(*machineNode);
        }
    } else {
        // The grid part works on the active row, not on a search for the source; with no active
        // row only the data changes.
        const int32_t row = ActiveRow(kDatabaseView);
        if (row != -1) {
            ui::VSFlexGrid& grid = GridViews[kDatabaseView];
            // If the database appears in further rows, this one can go. If it is the only one, the
            // row stays, or the database would vanish from the view.
            if (!IsObjectInOneRow(kDatabaseView, row, 0)) {
                grid.RemoveItem(row);
            } else {
                // The first five columns, 0 to 4, keep the database's own cells; from column 5 on,
                // text and custom format are cleared. With eight columns that means 5, 6 and 7.
                for (int32_t col = 5; col < grid.Cols(); ++col) {
                    grid.SetCell(ui::flexcpCustomFormat, row, col, rt::Variant(false));
                    grid.SetCell(ui::flexcpText, row, col, rt::Variant(std::string()));
                }
            }
        }
    }
    core::EndHourglass();
}
