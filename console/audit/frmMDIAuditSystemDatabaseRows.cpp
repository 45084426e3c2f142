// The System Audit window's rows after an event source left a database.
#include "audit/frmMDIAuditSystem.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"

void frmMDIAuditSystem::RemoveDatabaseFromRows(const Ptr<clsDatabase>& database,
                                               const Ptr<clsLogPlatformInstance>& source) {
    const int32_t col = DatabaseColumn();
    if (col == -1 || !database || !source) return;
    ui::VSFlexGrid& grid = GridViews[view_];
    // The first of the database's rows that shows the source (through the rows
    // of its machine): RemoveDatabaseFromRow passes over the others.
    const std::string name = database->Name();
    const std::string text = source->ActivePlatformName();
    const int32_t r = FindMachineRow(grid, source, -1, {{col, &name}, {EventSourceColumn(), &text}});
    if (r == -1) return;
    int32_t result = 0;
    bool stop = false;
    RemoveDatabaseFromRow(database, source, r, result, stop);
}
