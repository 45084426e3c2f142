// The System Audit window as the database dialogs tell it things. A call while
// the window is not loaded is skipped: it never loads the window.
#pragma once

#include <cstdint>
#include <memory>

namespace vrdeng50 {
class clsDatabase;
}

namespace databases {

// The automatic-update timer is index 1.
void ToggleAuditTimer(int32_t index, bool on);
void RefreshAuditDatabaseCells(const std::shared_ptr<vrdeng50::clsDatabase>& database);

}  // namespace databases
