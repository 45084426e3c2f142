/*
 * Passes timer and cell-refresh requests on to the audit window, after checking that a window
 * object exists and that it is loaded.
 */
#include "databases/AuditWindow.h"

#include "contracts/Audit.h"

namespace databases {

void ToggleAuditTimer(int32_t index, bool on) {
    if (auto* w = frame::LoadedAuditWindow(); w && w->IsWindowLoaded()) w->ToggleTimer(index, on);
}

void RefreshAuditDatabaseCells(const std::shared_ptr<vrdeng50::clsDatabase>& database) {
    if (auto* w = frame::LoadedAuditWindow(); w && w->IsWindowLoaded()) w->RefreshDatabaseCells(database);
}

}  // namespace databases
