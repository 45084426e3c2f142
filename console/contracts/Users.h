// The user management window as the frame and the other folders see it.
#pragma once

#include "core/WindowRegistry.h"

namespace frame {

namespace wnd {
inline constexpr WindowName UserManagement{"frmMDIUserManagement", "The user management window"};
}  // namespace wnd

// User management (one instance).
class IUserManagementWindow : public virtual IChildWindow {
  public:
    // The databases of the user lists changed (grant or revoke of all users).
    virtual void UpdateUserDatabases() {}
};

}  // namespace frame
