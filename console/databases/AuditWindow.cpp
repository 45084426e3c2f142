#include "databases/AuditWindow.h"

#include "core/ChildWindows.h"

namespace databases {

namespace {
frame::IAuditSystemWindow* LoadedAuditWindow() {
    auto* w = frame::FirstLoaded<frame::IAuditSystemWindow>();
    return w && w->IsWindowLoaded() ? w : nullptr;
}
}  // namespace

void ToggleAuditTimer(int32_t index, bool on) {
    if (auto* w = LoadedAuditWindow()) w->ToggleTimer(index, on);
}

void RefreshAuditDatabaseCells(const std::shared_ptr<vrdeng50::clsDatabase>& database) {
    if (auto* w = LoadedAuditWindow()) w->RefreshDatabaseCells(database);
}

}  // namespace databases
