// The real-time alerting windows as the frame and the other folders see them.
// The password dialog for masked properties (wnd::PasswordProperty) implements
// frame::IPasswordPropertyDialog, which the property list of core opens.
#pragma once

#include <memory>
#include <string>

#include "core/PropertyList.h"
#include "core/WindowRegistry.h"

namespace vrdeng50 {
class clsDatabase;
}  // namespace vrdeng50

namespace frame {

namespace wnd {
inline constexpr WindowName RealTimeAlert{"frmMDIRealTimeAlert", "The Alert Maintenance window"};
inline constexpr WindowName EditAlertRecipients{"frmEditAlertRecipients", "The alert recipients dialog"};
inline constexpr WindowName AddRealTimeAlertSource{"frmAddRealTimeAlertSource",
                                                   "The window frmAddRealTimeAlertSource"};
inline constexpr WindowName RTAWizard{"frmRTAWizard", "The window frmRTAWizard"};
}  // namespace wnd

// The Add Real-time Event Source wizard. In: the relay machine preselected
// (cleared when the wizard unloads). Out, once it closed: whether it ended
// without a Finish, and the GEM database this run made the Real-time Database
// (nullptr when one existed before or the run made none).
class IAddRealTimeAlertSource {
  public:
    virtual ~IAddRealTimeAlertSource() = default;
    virtual ui::Form& Window() = 0;
    virtual void MachineName(const std::string& name) = 0;
    virtual bool Canceled() const = 0;
    virtual std::shared_ptr<vrdeng50::clsDatabase> RTADatabase() const = 0;
};

// The Real Time Alert Definition Wizard's run flag: Alert Maintenance's unload
// reads it without loading the wizard, and clears it once it told the user.
class IRTAWizardActive {
  public:
    virtual ~IRTAWizardActive() = default;
    virtual bool WizardActive() const = 0;
    virtual void WizardActive(bool active) = 0;
};

// Alert Maintenance (one instance).
class IRealTimeAlertWindow : public virtual IChildWindow {};

}  // namespace frame
