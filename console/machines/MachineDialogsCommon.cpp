/*
 * Reads the layout setting and flattens a group tree into a list.
 */
#include "machines/MachineDialogsCommon.h"

#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Settings.h"
#include "ui/UI.h"

namespace machines {

bool ClassicMode() { return core::App().Settings()->ClassicMode(); }

// Group A holding B and C, with D under B, gives A, B, D, C.
void AddGroupNames(ui::ListControl& list, const std::shared_ptr<vrdeng50::clsAgentGroup>& group) {
    list.AddItem(group->Name());
    for (auto& sub : group->AgentGroups()->Items()) AddGroupNames(list, sub);
}

}  // namespace machines
