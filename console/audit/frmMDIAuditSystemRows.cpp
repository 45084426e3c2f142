// The System Audit window's grid rows of new, deleted and moved objects: rows
// are added, removed or blanked in place, placeholder rows kept, a machine's
// rows moved to another group, one event source's cells rewritten.
#include <algorithm>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "frame/frmResources.h"

namespace {

using audit::As;
using audit::ObjectAt;

// The machine name the Audited Machine cell shows for an event source.
std::string MachineName(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source) {
    // A remote source goes by the remote machine's name. The row searches below compare this text
    // with the machine cell, so a remote source is not found under its agent's name.
    return source->IsRemote() ? source->RemoteMachineName() : source->Agent()->Name();
}

// Text, picture and object of columns c1 to c2 (cut at the last column) of a row.
void Blank(ui::VSFlexGrid& grid, int32_t row, int32_t c1, int32_t c2) {
    // With 10 columns a request for 6 to 12 ends at 9. When c1 itself lies past the last column
    // the range is empty and nothing is written.
    c2 = std::min(c2, grid.Cols() - 1);
    if (c1 > c2) return;
    // Clearing the text alone would leave the old object behind the cell, and searches by object
    // such as IsObjectInOneRow would still match it.
    grid.SetCell(ui::flexcpText, row, c1, row, c2, rt::Variant(std::string()));
    grid.SetCell(ui::flexcpPicture, row, c1, row, c2, rt::Variant());
    grid.SetCell(ui::flexcpData, row, c1, row, c2, rt::Variant(rt::ObjectPtr()));
}

// A new row at the end; its number.
int32_t NewRow(ui::VSFlexGrid& grid) {
    // Rows count from 0, so the count before the add is the new row's number: with 5 rows the new
    // one is row 5. The number holds only until the next sort or removal.
    int32_t r = grid.Rows();
    grid.AddItem("");
    return r;
}

}  // namespace

// ---- adding -------------------------------------------------------------------------

void frmMDIAuditSystem::AddSystemGroupCells(const Ptr<clsAgentGroup>& group) {
    ui::VSFlexGrid& grid = GridViews[kMachineView];
    // The test is on the active control, not on view_ as in the methods below, so the group's row
    // is added only while the machine grid itself is active.
    if (ActiveControl() != &grid) return;
    SetGridCell(grid, NewRow(grid), 0, group, nullptr);
}

// Shows a machine that has no event source yet, in the machine view only. It does not sort; the
// caller decides when the grid is put in order.
void frmMDIAuditSystem::AddMachineCell(const Ptr<clsAgent>& machine) {
    if (view_ != kMachineView) return;
    ui::VSFlexGrid& grid = GridViews[kMachineView];
    auto group = machine->Group();
    int32_t r = grid.FindRow(group->Name(), -1, 0);
    // An empty machine cell marks the group's placeholder row, which is filled instead of adding a
    // second row. Looking at the first match is enough because AddEmptyGroupRow adds a placeholder
    // only when the group has no row at all.
    if (r != -1 && grid.TextMatrix(r, 1).empty()) {
        SetGridCell(grid, r, 1, machine, nullptr);
        return;
    }
    // The group already shows another machine, so this one gets its own row with the group
    // repeated in column 0.
    r = NewRow(grid);
    SetGridCell(grid, r, 0, group, nullptr);
    SetGridCell(grid, r, 1, machine, nullptr);
}

// Adds a source to the event source or machine view and does nothing in the database view. Unlike
// AddSystemPlatformCells it first tries to fill a machine's empty row, and it leaves the grid
// unsorted.
void frmMDIAuditSystem::AddPlatformCells(const Ptr<clsLogPlatformInstance>& source) {
    auto machine = source->Agent();
    if (view_ == kEventSourceView) {
        ui::VSFlexGrid& grid = GridViews[kEventSourceView];
        int32_t r = NewRow(grid);
        // Column numbers depend on the view. Here the source is column 0, its schedule 3, the
        // machine 4 and the group 5; in the machine view the group is 0, the machine 1, the source
        // 2 and the schedule 5.
        SetGridCell(grid, r, 0, source, nullptr);
        SetGridCell(grid, r, 3, source->CollectSchedule(), nullptr);
        SetGridCell(grid, r, 4, machine, nullptr);
        SetGridCell(grid, r, 5, machine->Group(), nullptr);
    } else if (view_ == kMachineView) {
        ui::VSFlexGrid& grid = GridViews[kMachineView];
        int32_t r = grid.FindRow(machine->Name(), -1, 1);
        // A machine without a source is a row with an empty column 2. Its group and machine cells
        // are already filled, so only the source and its schedule are written.
        if (r != -1 && grid.TextMatrix(r, 2).empty()) {
            SetGridCell(grid, r, 2, source, nullptr);
            SetGridCell(grid, r, 5, source->CollectSchedule(), nullptr);
            return;
        }
        r = NewRow(grid);
        SetGridCell(grid, r, 0, machine->Group(), nullptr);
        SetGridCell(grid, r, 1, machine, nullptr);
        SetGridCell(grid, r, 2, source, nullptr);
        SetGridCell(grid, r, 5, source->CollectSchedule(), nullptr);
    }
}

// Appends one row for each of the machine's sources. It does not look for rows the machine already
// has, so the machine must not be listed yet or its sources appear twice.
void frmMDIAuditSystem::AddSystemMachineCells(const Ptr<clsAgent>& machine) {
    if (view_ != kMachineView && view_ != kEventSourceView) return;
    ui::VSFlexGrid& grid = GridViews[view_];
    auto group = machine->Group();
    auto sources = machine->LogPlatformInstances()->Items();
    if (view_ == kMachineView) {
        if (sources.empty()) {
            // A machine without event sources shows as its own row.
            AddMachineCell(machine);
        }
        for (auto& source : sources) {
            int32_t r = NewRow(grid);
            SetGridCell(grid, r, 0, group, nullptr);
            SetGridCell(grid, r, 1, machine, nullptr);
            SetGridCell(grid, r, 2, source, nullptr);
            SetGridCell(grid, r, 5, source->CollectSchedule(), nullptr);
        }
        // The machine now stands for its group, so the group's placeholder goes. If AddMachineCell
        // has just filled that placeholder, its machine cell is no longer empty and nothing is
        // removed.
        RemoveEmptyGroupRow(group);
    } else {
        // A machine without sources adds no row here, since a row of this view stands for a
        // source.
        for (auto& source : sources) {
            int32_t r = NewRow(grid);
            SetGridCell(grid, r, 0, source, nullptr);
            SetGridCell(grid, r, 3, source->CollectSchedule(), nullptr);
            SetGridCell(grid, r, 4, machine, nullptr);
            SetGridCell(grid, r, 5, group, nullptr);
        }
    }
    // Sorting comes last because it moves rows, and the numbers NewRow gave are then no longer
    // valid.
    SortGrid(view_);
}

void frmMDIAuditSystem::AddSystemPlatformCells(const Ptr<clsLogPlatformInstance>& source) {
    if (view_ != kMachineView && view_ != kEventSourceView) return;
    ui::VSFlexGrid& grid = GridViews[view_];
    auto machine = source->Agent();
    int32_t r = NewRow(grid);
    if (view_ == kMachineView) {
        SetGridCell(grid, r, 0, machine->Group(), nullptr);
        SetGridCell(grid, r, 1, machine, source->IsRemote() ? rt::ObjectPtr(source) : nullptr);
        SetGridCell(grid, r, 2, source, nullptr);
        SetGridCell(grid, r, 5, source->CollectSchedule(), nullptr);
    } else {
        SetGridCell(grid, r, 0, source, nullptr);
        SetGridCell(grid, r, 3, source->CollectSchedule(), nullptr);
        SetGridCell(grid, r, 4, machine, nullptr);
        SetGridCell(grid, r, 5, machine->Group(), nullptr);
    }
    SortGrid(view_);
}

// Adds the row for one database and source pair. There is no test of view_: the database grid is
// written whichever view is shown.
void frmMDIAuditSystem::AddAuditPlatformCells(const Ptr<clsDatabase>& database,
                                              const Ptr<clsLogPlatformInstance>& source) {
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    int32_t r = NewRow(grid);
    SetGridCell(grid, r, 0, database, nullptr);
    SetGridCell(grid, r, 4, database->LoadSchedule(), nullptr);
    SetGridCell(grid, r, 5, source->Agent(), nullptr);
    SetGridCell(grid, r, 6, source, nullptr);
    SetGridCell(grid, r, 9, source->CollectSchedule(), nullptr);
    // The first row with this name may be a placeholder or the new row itself. The new row has its
    // source in column 6 and stays; a placeholder has columns 6 and 7 empty and goes. Removing p
    // can shift the new row, so r must not be used afterwards.
    int32_t p = grid.FindRow(database->Name(), -1, 0);
    if (p != -1 && grid.TextMatrix(p, 6).empty() && grid.TextMatrix(p, 7).empty()) grid.RemoveItem(p);
    SortGrid(kDatabaseView);
}

// ---- deleting -----------------------------------------------------------------------

void frmMDIAuditSystem::DeleteGridRows(const rt::ObjectPtr& object) {
    // The object's class name picks the branch. Null and objects of other classes change nothing.
    if (!object) return;
    const std::string cls = object->ClassName();
    if (cls == "clsAgentGroup") {
        if (view_ != kMachineView) return;
        ui::VSFlexGrid& grid = GridViews[kMachineView];
        // Only the first row with the group's name goes, which covers a group shown by its single
        // placeholder row.
        int32_t r = grid.FindRow(As<clsAgentGroup>(object)->Name(), -1, 0);
        if (r != -1) grid.RemoveItem(r);
    } else if (cls == "clsAgent") {
        if (view_ != kMachineView && view_ != kEventSourceView) return;
        ui::VSFlexGrid& grid = GridViews[view_];
        auto machine = As<clsAgent>(object);
        const std::string name = machine->Name();
        const int32_t c = MachineColumn();
        // Each removal moves the rows below up by one, so the search starts again from the top
        // until no row has the name.
        for (int32_t r = grid.FindRow(name, -1, c); r != -1; r = grid.FindRow(name, -1, c))
            grid.RemoveItem(r);
        // AddEmptyGroupRow adds a row only if the group counts no machines, so the deleted machine
        // must already be out of the group's collection for the placeholder to appear.
        if (view_ == kMachineView) AddEmptyGroupRow(machine->Group());
    } else if (cls == "clsLogPlatformInstance") {
        ui::VSFlexGrid* grid = ShownGrid();
        if (!grid) return;
        auto source = As<clsLogPlatformInstance>(object);
        const std::string name = source->ActivePlatformName();
        const int32_t c = EventSourceColumn();
        // The source's rows (rows of other machines RemovePlatformFromRow leaves as they are).
        int32_t r = FindMachineRow(*grid, source, -1, {{c, &name}});
        // After a removal (result 1) the next row has moved up to r and the search resumes there;
        // otherwise row r still exists and must be skipped. If rows 3 and 4 match, removing 3
        // turns row 4 into row 3, and going on at 4 would miss it.
        while (r != -1) {
            int32_t result = 0;
            bool stop = false;
            RemovePlatformFromRow(source, r, result, stop);
            if (stop) break;
            r = FindMachineRow(*grid, source, result == 1 ? r : r + 1, {{c, &name}});
        }
    }
}

// Takes the source out of one row. The result is 0 for a row left alone, 1 for a row removed and 2
// for a row blanked in place; stop tells the caller that no further rows need a look.
void frmMDIAuditSystem::RemovePlatformFromRow(const Ptr<clsLogPlatformInstance>& source, int32_t row,
                                              int32_t& result, bool& stop) {
    result = 0;
    stop = false;
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid || grid->TextMatrix(row, MachineColumn()) != MachineName(source)) return;
    bool canGo = false;
    if (view_ == kMachineView) {
        // The source is expected to be out of the machine's collection already, so a count above 0
        // means other sources keep the machine listed. At 0 this is the machine's last row and
        // must stay.
        canGo = source->Agent()->LogPlatformInstances()->Count() != 0;
    } else if (view_ == kEventSourceView) {
        canGo = true;
    } else {
        auto db = GetDatabaseFromRow(row);
        // The same rule for the database: its row goes only if other sources still load into it. A
        // row without a database object is blanked instead of removed.
        canGo = db && db->LogPlatformInstances()->Count() != 0;
    }
    if (canGo) {
        grid->RemoveItem(row);
        result = 1;
        // In the database view the same source can stand in a row under each of several databases,
        // so the caller must go on searching there.
        stop = view_ != kDatabaseView;
        return;
    }
    // Columns 0 and 1 stay, so the machine remains listed. The range reaches the last column
    // either way: with 2 databases and 10 columns, 5 + 4 * 2 = 13 is taken over 9 and Blank cuts
    // it to 9.
    if (view_ == kMachineView) {
        // A source deleted on the server counts no databases any more: its
        // blocks go too, through the last column.
        Blank(*grid, row, 2, std::max(5 + 4 * source->DatabaseCount(), grid->Cols() - 1));
        result = 2;
        stop = true;
    } else if (view_ == kDatabaseView) {
        // The row becomes the database's placeholder. Columns 6 and 7 must end up empty, as
        // AddAuditPlatformCells knows a replaceable row by them.
        grid->SetCell(ui::flexcpText, row, 4, rt::Variant(std::string("Never")));
        Blank(*grid, row, 5, 9);
        result = 2;
        stop = false;
    }
}

// Takes one database out of one row of the source, with the result codes of RemovePlatformFromRow.
// Both the machine and the source text must match, and the first matching row ends the caller's
// search.
void frmMDIAuditSystem::RemoveDatabaseFromRow(const Ptr<clsDatabase>& database,
                                              const Ptr<clsLogPlatformInstance>& source, int32_t row,
                                              int32_t& result, bool& stop) {
    result = 0;
    stop = false;
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid || grid->TextMatrix(row, MachineColumn()) != MachineName(source) ||
        grid->TextMatrix(row, EventSourceColumn()) != source->ActivePlatformName())
        return;
    stop = true;
    // As the pair is expected to be gone from the database's collection, a count above 0 means
    // other rows still show the database.
    if (view_ == kDatabaseView && database->LogPlatformInstances()->Count() != 0) {
        grid->RemoveItem(row);
        result = 1;
        return;
    }
    if (view_ == kDatabaseView) {
        grid->SetCell(ui::flexcpText, row, 4, rt::Variant(std::string("Never")));
        Blank(*grid, row, 5, 9);
    } else {
        // In the other views the row stands for the source and stays; only the four columns of the
        // first database block are cleared.
        Blank(*grid, row, 6, 9);
    }
    result = 2;
}

// Removes the row of a database and source pair, or blanks it when it is the database's only row,
// so that the database stays listed.
void frmMDIAuditSystem::DeleteDatabaseCells(const Ptr<clsDatabase>& database,
                                            const Ptr<clsLogPlatformInstance>& source) {
    if (view_ != kDatabaseView) return;
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    const std::string name = database->Name();
    const std::string text = source->ActivePlatformName();
    const int32_t r = FindMachineRow(grid, source, -1, {{0, &name}, {6, &text}});
    if (r == -1) return;
    // The two true arguments ask for matching case and the whole text, so a search for "Sales"
    // does not stop at "Sales2".
    const int32_t first = grid.FindRow(name, -1, 0, true, true);
    // With the name in rows 2 and 5, either row can be removed: 5 is not the first, and 2 has a
    // later one. With row 2 alone the row is kept and blanked from column 5.
    if (r == first && grid.FindRow(name, r + 1, 0, true, true) == -1)
        Blank(grid, first, 5, grid.Cols() - 1);
    else
        grid.RemoveItem(r);
}

// ---- moving -------------------------------------------------------------------------

void frmMDIAuditSystem::MoveToRoot(const rt::ObjectPtr& object) {
    if (view_ != kMachineView && view_ != kEventSourceView) return;
    auto machine = As<clsAgent>(object);
    if (!machine) return;
    ui::VSFlexGrid& grid = GridViews[view_];
    auto root = core::App().AgentsRoot();
    // Rows already showing the root group stay as they are; the others show
    // it, also when the server has moved the machine before this call.
    const std::string name = machine->Name();
    const int32_t c = MachineColumn(), g = MachineGroupColumn();
    // The rows stay in place and the machine text does not change, so going on at r + 1 visits
    // each match once.
    for (int32_t r = grid.FindRow(name, -1, c); r != -1; r = grid.FindRow(name, r + 1, c))
        if (ObjectAt(grid, r, g) != root) SetGridCell(grid, r, g, root, nullptr);
    RemoveEmptyGroupRow(root);
    SortGrid(view_);
}

// The group is passed in and out: a null one is replaced by the machine's current group, which the
// caller then gets back.
void frmMDIAuditSystem::MoveToGroup(const Ptr<clsAgent>& machine, Ptr<clsAgentGroup>& group) {
    if (view_ != kMachineView && view_ != kEventSourceView) return;
    if (!group) group = machine->Group();
    ui::VSFlexGrid& grid = GridViews[view_];
    const std::string name = machine->Name();
    const int32_t c = MachineColumn(), g = MachineGroupColumn();
    Ptr<clsAgentGroup> previous;
    for (int32_t r = grid.FindRow(name, -1, c); r != -1; r = grid.FindRow(name, r + 1, c)) {
        // The old group is read from the cell before it is overwritten, because the machine itself
        // may already report the new group.
        if (auto p = As<clsAgentGroup>(ObjectAt(grid, r, g))) previous = p;
        SetGridCell(grid, r, g, group, nullptr);
    }
    RemoveEmptyGroupRow(group);
    // AddEmptyGroupRow writes to the machine grid without testing the view, so the test has to be
    // made here.
    if (view_ == kMachineView && previous && previous->Agents()->Count() == 0) AddEmptyGroupRow(previous);
    SortGrid(view_);
}

// ---- placeholder rows -----------------------------------------------------------------

void frmMDIAuditSystem::RemoveEmptyGroupRow(const Ptr<clsAgentGroup>& group) {
    if (view_ != kMachineView) return;
    ui::VSFlexGrid& grid = GridViews[kMachineView];
    // The first of the group's rows without a machine: through the few rows without one.
    const std::string name = group->Name();
    // Row numbers shift after the removal, so the method returns at once instead of continuing the
    // loop.
    for (int32_t r = grid.FindRow("", -1, 1); r != -1; r = grid.FindRow("", r + 1, 1))
        if (grid.TextMatrix(r, 0) == name) {
            grid.RemoveItem(r);
            return;
        }
}

// Keeps a group visible once its last machine has gone. It does nothing while the group has
// machines or its name is still in column 0.
void frmMDIAuditSystem::AddEmptyGroupRow(const Ptr<clsAgentGroup>& group) {
    ui::VSFlexGrid& grid = GridViews[kMachineView];
    if (group->Agents()->Count() != 0 || grid.FindRow(group->Name(), -1, 0) != -1) return;
    SetGridCell(grid, NewRow(grid), 0, group, nullptr);
}

// The database counterpart of AddEmptyGroupRow. Leaving columns 6 and 7 empty lets
// AddAuditPlatformCells recognize the row and remove it later.
void frmMDIAuditSystem::AddEmptyDatabaseRow(const Ptr<clsDatabase>& database) {
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    if (database->LogPlatformInstances()->Count() != 0 || grid.FindRow(database->Name(), -1, 0) != -1) return;
    int32_t r = NewRow(grid);
    SetGridCell(grid, r, 0, database, nullptr);
    SetGridCell(grid, r, 4, database->LoadSchedule(), nullptr);
}

// The given column is the first of a block of four: 6 clears columns 6 to 9. A block running past
// the last column is cut there.
void frmMDIAuditSystem::ClearDatabaseBlock(int32_t row, int32_t col) {
    if (view_ != kMachineView && view_ != kEventSourceView) return;
    Blank(GridViews[view_], row, col, col + 3);
}

// ---- one event source's cells -----------------------------------------------------------

void frmMDIAuditSystem::UpdatePlatformImageAndAuditProfile(const Ptr<clsLogPlatformInstance>& source) {
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid) return;
    const int32_t c = EventSourceColumn();
    int32_t r = FindPlatformRow(source, 0);
    if (r == -1) return;
    grid->SetCellPictureAt(r, c, ImagePicture(PublicsVrdgui::GetPlatformImageIndex(source)));
    // The profile cell as the fill writes it: the level's picture unless "N/A".
    const std::string profile = AuditProfileToStr(source);
    // For "N/A" an empty picture is written, so a picture left from an earlier profile disappears.
    grid->SetCellPictureAt(
        r, c + 1,
        profile != "N/A" ? ImagePicture(AuditProfileImageIndex(source->AuditProfile())) : ui::Picture{});
    grid->SetCell(ui::flexcpText, r, c + 1, rt::Variant(profile));
}

void frmMDIAuditSystem::UpdatePlatformCells(const Ptr<clsLogPlatformInstance>& source) {
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid) return;
    const int32_t c = EventSourceColumn(), s = ScheduleColumn("Collect");
    // FindPlatformRow starts one row below the number it is given, so r is passed as it is and not
    // as r + 1.
    for (int32_t r = FindPlatformRow(source, 0); r != -1; r = FindPlatformRow(source, r)) {
        SetGridCell(*grid, r, c, source, nullptr);
        SetGridCell(*grid, r, s, source->CollectSchedule(), nullptr);
    }
    UpdatePlatformImageAndAuditProfile(source);
}

// Finds the first row at or after startRow with the source's machine and all the given cell texts.
// The machine column is that of the shown view, so the grid must be the shown one; the texts are
// passed as pointers and must outlive the call.
int32_t frmMDIAuditSystem::FindMachineRow(
    ui::VSFlexGrid& grid, const Ptr<clsLogPlatformInstance>& source, int32_t startRow,
    std::initializer_list<std::pair<int32_t, const std::string*>> cells) {
    const int32_t m = MachineColumn();
    if (m < 0) return -1;
    const std::string machine = MachineName(source);
    for (int32_t r = grid.FindRow(machine, startRow, m); r != -1; r = grid.FindRow(machine, r + 1, m)) {
        bool all = true;
        for (auto& [col, text] : cells) all = all && grid.TextMatrix(r, col) == *text;
        if (all) return r;
    }
    return -1;
}

// Unlike FindMachineRow it searches below startRow and matches the source object, not its name.
// With 2 fixed rows, startRow 0 begins at row 2 and startRow 7 at row 8.
int32_t frmMDIAuditSystem::FindPlatformRow(const Ptr<clsLogPlatformInstance>& source, int32_t startRow) {
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid || !source) return -1;
    const int32_t m = MachineColumn(), c = EventSourceColumn();
    const std::string name = MachineName(source);
    for (int32_t r = grid->FindRow(name, std::max(startRow + 1, grid->FixedRows()), m); r != -1;
         r = grid->FindRow(name, r + 1, m))
        if (ObjectAt(*grid, r, c) == source) return r;
    return -1;
}

void frmMDIAuditSystem::RemoveActiveRow(int32_t view) {
    if (view != kMachineView && view != kEventSourceView) return;
    int32_t r = ActiveRow(view);
    // Fixed rows are headings and must never be removed.
    if (r != -1 && r >= GridViews[view].FixedRows()) GridViews[view].RemoveItem(r);
}

// True when exactly one row holds the object in this column: a first match exists and none follows
// below it. An empty cell gives false.
bool frmMDIAuditSystem::IsObjectInOneRow(int32_t view, int32_t row, int32_t col) {
    ui::VSFlexGrid& grid = GridViews[view];
    auto object = ObjectAt(grid, row, col);
    if (!object) return false;
    const int32_t first = grid.FindRowData(object, grid.FixedRows(), col);
    return first != -1 && grid.FindRowData(object, first + 1, col) == -1;
}
