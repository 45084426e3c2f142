// What the machine dialogs share: the layout setting and the group list they
// fill. (The System Audit window they update: frame::LoadedAuditWindow.)
#pragma once

#include <memory>

namespace vrdeng50 {
class clsAgentGroup;
}
namespace ui {
class ListControl;
}

namespace machines {

// The tree layout (the console's classic setting), read anew at each call.
bool ClassicMode();
// Adds the group's name, then each sub-group's, depth first, in the engine's order.
void AddGroupNames(ui::ListControl& list, const std::shared_ptr<vrdeng50::clsAgentGroup>& group);

}  // namespace machines
