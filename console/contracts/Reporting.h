// The reporting windows as the frame and the other folders see them: the mail
// settings window and the dialog of the reporting product's URL.
#pragma once

#include <memory>

#include "core/WindowRegistry.h"

namespace vrdeng50 {
class clsVexilData;
}

namespace frame {

namespace wnd {
inline constexpr WindowName MailExcerpts{"frmMDIMailExcerpts", "The mail settings window"};
inline constexpr WindowName GetUrl{"frmGetUrl", "The Define Url dialog"};
}  // namespace wnd

// Mail and excerpt settings (one instance).
class IMailExcerptsWindow : public virtual IChildWindow {
  public:
    virtual void SetVexilData(std::shared_ptr<vrdeng50::clsVexilData> data) = 0;
};

}  // namespace frame
