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

#include "core/MachineDialogs.h"

namespace frame {

// One dialog, frmUserPassword (frame::wnd::UserPassword): the event source
// dialogs know it by this name.
using IUserPasswordDialog = ICredentialsDialog;

}  // namespace frame
