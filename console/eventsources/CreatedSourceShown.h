// The System Audit window, when loaded, shows an event source just created on
// a machine: in the tree layout a node under the machine's node of the system
// tree, selected and in view (none when the machine has no node); in the grid
// layout the source's cells. Its menus follow in both.
#pragma once

#include <cstdint>
#include <memory>

namespace vrdeng50 {
class clsAgent;
class clsLogPlatformInstance;
}  // namespace vrdeng50

namespace eventsources {

void ShowCreatedSource(const std::shared_ptr<vrdeng50::clsAgent>& machine,
                       const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source, int32_t treeImage);

}  // namespace eventsources
