// The Add Machine Wizard as other folders see it: the System Audit window's
// Add Machine command (grid layout) opens it by class name and sets the group
// that receives the machines.
//
//   if (auto w = frame::MakeWindowAs<frame::IAddMachineWizard>(frame::wnd::AddMachineWizard)) {
//       w->SelectedGroupName(groupName);
//       w->Window().Show(ui::vbModal, &frmMain::instance());
//   } else {
//       frame::TellNotAvailable(frame::wnd::AddMachineWizard);
//   }
#pragma once

#include <string>
#include <string_view>

#include "ui/Form.h"

namespace frame {

namespace wnd {
inline constexpr std::string_view AddMachineWizard = "frmAddMachineWizard";
}

// Every MakeWindow gives a new wizard.
class IAddMachineWizard {
  public:
    virtual ~IAddMachineWizard() = default;
    virtual ui::Form& Window() = 0;
    // The machine group that receives the new machines; set before the wizard is shown.
    virtual void SelectedGroupName(const std::string& name) = 0;
};

}  // namespace frame
