// What the System Audit window sets on the Load Database Wizard before it
// shows it modally; the wizard registers through frame::RegisterWindow under
// frame::wnd::LoadDBWizard (ChildWindows.h) and implements this. It has no result.
#pragma once

#include <memory>
#include <string_view>

#include "core/ChildWindows.h"

namespace vrdeng50 {
class clsDatabase;
}

namespace frame {

class ILoadDatabaseWizard {
  public:
    virtual ~ILoadDatabaseWizard() = default;
    // The GEM database to preselect; only stored, the wizard is not loaded.
    virtual void Database(std::shared_ptr<vrdeng50::clsDatabase> database) = 0;
};

}  // namespace frame
