// The credential prompt (frmUserPassword) as the dialogs that need an account
// and its password open it:
//
//   auto prompt = frame::MakeWindowAs<frame::IUserPasswordDialog>(frame::wnd::UserPassword);
//   if (!prompt) { frame::TellNotAvailable(frame::wnd::UserPassword); return false; }
//   prompt->SetUsername(account);            // the password is never preset from a store
//   prompt->SetSaveUPVal(1);                 // or FixSaveUPVal(true)
//   prompt->Window().Show(ui::vbModal, &owner);
//   if (!prompt->Cancelled()) { prompt->Username(); prompt->Password(); prompt->GetSaveUPVal(); }
#pragma once

#include <cstdint>
#include <string>

#include "core/ChildWindows.h"

namespace frame {

namespace wnd {
inline constexpr std::string_view UserPassword = "frmUserPassword";
}

class IUserPasswordDialog {
  public:
    virtual ~IUserPasswordDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual std::string Username() = 0;
    virtual void SetUsername(const std::string& name) = 0;
    virtual std::string Password() = 0;
    virtual void SetPassword(const std::string& password) = 0;
    virtual bool Cancelled() = 0;
    // "Remember credentials for future use": 1 ticked, 0 clear.
    virtual void SetSaveUPVal(int32_t value) = 0;
    // Ticked (or clear) and disabled.
    virtual void FixSaveUPVal(bool ticked) = 0;
    // 1 ticked, 0 clear, -1 any other state.
    virtual int32_t GetSaveUPVal() = 0;
};

}  // namespace frame
