// The System Audit window's rows after an event source left a database.
#include "audit/frmMDIAuditSystem.h"
#include "engine/Engine.h"

void frmMDIAuditSystem::RemoveDatabaseFromRows(const Ptr<clsDatabase>& database,
                                               const Ptr<clsLogPlatformInstance>& source) {
    const int32_t col = DatabaseColumn();
    if (col == -1 || !database || !source) return;
    ui::VSFlexGrid& grid = GridViews[view_];
    const std::string name = database->Name();
    for (int32_t r = grid.FindRow(name, -1, col); r != -1;) {
        int32_t result = 0;
        bool stop = false;
        RemoveDatabaseFromRow(database, source, r, result, stop);
        if (stop) return;
        // A removed row lets the next one move up into its place.
        r = grid.FindRow(name, result == 1 ? r : r + 1, col);
    }
}
