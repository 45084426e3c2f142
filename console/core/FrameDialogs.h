// What the frame's own commands need of the dialogs they open (windows of
// later subsystems, made through frame::MakeWindow and registered there).
#pragma once

#include <memory>
#include <vector>

#include "core/ChildWindows.h"

namespace vrdeng50 {
class clsUpgradeAction;
}

namespace frame {

// The Suggested Modifications window (frmUpgrade): the modifications the
// analysis of the server's database suggests.
class IUpgradeWindow {
  public:
    virtual ~IUpgradeWindow() = default;
    virtual void SetActions(std::vector<std::shared_ptr<vrdeng50::clsUpgradeAction>> actions) = 0;
};

}  // namespace frame
