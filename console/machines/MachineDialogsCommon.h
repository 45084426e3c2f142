// What the machine dialogs share: the System Audit window they update and the
// group list they fill.
#pragma once

#include <memory>

#include "core/ChildWindows.h"

namespace vrdeng50 {
class clsAgentGroup;
}
namespace ui {
class ListControl;
}

namespace machines {

// The System Audit window while it is loaded, else nullptr: a dialog that
// touched it otherwise would load it.
frame::IAuditSystemWindow* LoadedAuditWindow();
// The tree layout (the console's classic setting), read anew at each call.
bool ClassicMode();
// Adds the group's name, then each sub-group's, depth first, in the engine's order.
void AddGroupNames(ui::ListControl& list, const std::shared_ptr<vrdeng50::clsAgentGroup>& group);

}  // namespace machines
