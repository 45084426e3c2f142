// The user management and mail settings windows as the frame and the other
// folders see them, and the dialog of the reporting product's URL.
#pragma once

#include <memory>

#include "core/WindowRegistry.h"

namespace vrdeng50 {
class clsVexilData;
}

namespace frame {

namespace wnd {
inline constexpr WindowName UserManagement{"frmMDIUserManagement", "The user management window"};
inline constexpr WindowName MailExcerpts{"frmMDIMailExcerpts", "The mail settings window"};
inline constexpr WindowName GetUrl{"frmGetUrl", "The Define Url dialog"};
}  // namespace wnd

// User management (one instance).
class IUserManagementWindow : public virtual IChildWindow {
  public:
    // The databases of the user lists changed (grant or revoke of all users).
    virtual void UpdateUserDatabases() {}
};

// Mail and excerpt settings (one instance).
class IMailExcerptsWindow : public virtual IChildWindow {
  public:
    virtual void SetVexilData(std::shared_ptr<vrdeng50::clsVexilData> data) = 0;
};

}  // namespace frame
