// The machine dialogs as the System Audit window, the event source windows and
// the frame open them:
//
//   frame::OpenModal<frame::IMachineDialog>(frame::wnd::MachineProperties,
//       [&](frame::IMachineDialog& d) { d.SetMachine(machine); }, &owner);
//
//   auto remove = frame::MakeWindowAs<frame::IRemoveMachine>(frame::wnd::RemoveMachineSelect);
//   if (!remove->RemoveAgent(machine)) window.RefreshSystem();
//
//   auto up = frame::OpenModal<frame::ICredentialsDialog>(frame::wnd::UserPassword,
//       [](frame::ICredentialsDialog& d) { d.SetSaveUPVal(0); }, &owner);   // loads the dialog
//   if (up && !up->Cancelled()) use(up->Username(), up->Password(), up->GetSaveUPVal());
//
// The group dialogs and the by-ID look-up have no members: open them with
// OpenModal<ui::Form>. Each dialog updates the System Audit
// window itself after a change, only while that window is loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/WindowRegistry.h"
#include "engine/Base.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsAgent;
class clsUpgradeAction;
}  // namespace vrdeng50

namespace frame {

namespace wnd {
inline constexpr WindowName AddMachine{"frmAddMachine", "The window frmAddMachine"};
inline constexpr WindowName AddMachineAgent{"frmAddMachineAgent", "The window frmAddMachineAgent"};
inline constexpr WindowName MachineProperties{"frmMachineProperties", "The window frmMachineProperties"};
inline constexpr WindowName DummyMachineProperties{"frmDummyMachineProperties",
                                                   "The window frmDummyMachineProperties"};
inline constexpr WindowName GetMachinePropertiesByID{"frmGetMachinePropertiesByID",
                                                     "The window frmGetMachinePropertiesByID"};
inline constexpr WindowName RemoveMachineSelect{"frmRemoveMachineSelect",
                                                "The window frmRemoveMachineSelect"};
inline constexpr WindowName CreateGroup{"frmCreateGroup", "The window frmCreateGroup"};
inline constexpr WindowName RenameGroup{"frmRenameGroup", "The window frmRenameGroup"};
inline constexpr WindowName UserPassword{"frmUserPassword", "The credential prompt"};
inline constexpr WindowName BrowseMachines{"frmBrowseMachines", "The window frmBrowseMachines"};
inline constexpr WindowName AddMachineWizard{"frmAddMachineWizard", "The window frmAddMachineWizard"};
inline constexpr WindowName BatchDefine{"frmBatchDefine", "The window frmBatchDefine"};
inline constexpr WindowName Upgrade{"frmUpgrade", "The Suggested Modifications window"};
}  // namespace wnd

// A dialog about one machine: the re-attach dialog and the two properties dialogs.
class IMachineDialog {
  public:
    virtual ~IMachineDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual void SetMachine(std::shared_ptr<vrdeng50::clsAgent> machine) = 0;
    virtual std::shared_ptr<vrdeng50::clsAgent> Machine() = 0;
};

// The Add Machine dialog: one object for the console's run.
class IAddMachineDialog {
  public:
    virtual ~IAddMachineDialog() = default;
    virtual ui::Form& Window() = 0;
    // The machine the last OK added, or nullptr.
    virtual std::shared_ptr<vrdeng50::clsAgent> NewMachine() = 0;
};

// The Remove Machine dialog's decision procedure.
class IRemoveMachine {
  public:
    virtual ~IRemoveMachine() = default;
    virtual ui::Form& Window() = 0;
    // False only when the machine was found already deleted (nothing removed).
    virtual bool RemoveAgent(std::shared_ptr<vrdeng50::clsAgent>& machine) = 0;
};

// The administrator credentials prompt (wnd::UserPassword); its values outlive
// its showings. The dialogs that need an account and its password set the
// account (never a password from a store) and read the three values after OK.
class ICredentialsDialog {
  public:
    virtual ~ICredentialsDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual bool Cancelled() = 0;
    virtual std::string Username() = 0;
    virtual void SetUsername(const std::string& name) = 0;
    virtual std::string Password() = 0;
    virtual void SetPassword(const std::string& password) = 0;
    // 1 remember, 0 not, -1 any other value.
    virtual int32_t GetSaveUPVal() = 0;
    // Both load the dialog.
    virtual void SetSaveUPVal(int32_t value) = 0;
    virtual void FixSaveUPVal(bool fixed) = 0;
};

// The event source dialogs know the prompt by this name.
using IUserPasswordDialog = ICredentialsDialog;

// The shared network browse dialog (its one instance): a click on a machine hands
// host name, address and operating system to the opener through HostAndOS;
// Cancel hands three empty texts.
class IBrowseMachines {
  public:
    virtual ~IBrowseMachines() = default;
    virtual ui::Form& Window() = 0;
    virtual vrdeng50::Event<std::string, std::string, std::string>& HostAndOS() = 0;
    virtual void SetParentForm(const ui::Form& opener) = 0;
};

// The Add Machine Wizard: every MakeWindow gives a new wizard. The System
// Audit window's Add Machine command (grid layout) sets the group that
// receives the machines before it shows the wizard.
class IAddMachineWizard {
  public:
    virtual ~IAddMachineWizard() = default;
    virtual ui::Form& Window() = 0;
    virtual void SelectedGroupName(const std::string& name) = 0;
};

// The Batch Define Machines dialog; once its run has ended it enables the
// System Audit window and redraws its System tree.
class IBatchDefineWindow {
  public:
    virtual ~IBatchDefineWindow() = default;
    virtual ui::Form& Window() = 0;
};

// Shows the Batch Define Machines dialog modally with the frame as owner,
// setting nothing; tells the user when it is not in this build.
inline void ShowBatchDefineDialog() { OpenModal<IBatchDefineWindow>(wnd::BatchDefine, {}, ui::MDIFrame()); }

// The Suggested Modifications window: the modifications the analysis of the
// server's database suggests.
class IUpgradeWindow {
  public:
    virtual ~IUpgradeWindow() = default;
    virtual ui::Form& Window() = 0;
    virtual void SetActions(std::vector<std::shared_ptr<vrdeng50::clsUpgradeAction>> actions) = 0;
};

}  // namespace frame
