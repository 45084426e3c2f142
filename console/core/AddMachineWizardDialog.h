// The Add Machine Wizard as other folders see it: the System Audit window's
// Add Machine command (grid layout) opens it by class name and sets the group
// that receives the machines; its own self-tests call the wizard's page checks.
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

    // Page checks of the self-tests: they show the wizard modeless and walk its pages.
    virtual bool testVerifyMachineType(const std::string& machineType) = 0;
    virtual bool testCheckESList() = 0;
    virtual bool testPOPServer(bool server) = 0;
    virtual bool testPOPInstallManual(bool newActuator) = 0;
    virtual bool testVerifyIPandPort(const std::string& machineName) = 0;
};

}  // namespace frame
