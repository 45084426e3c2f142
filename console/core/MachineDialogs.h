// The machine dialogs as the System Audit window and the event source windows
// open them, by class name:
//
//   auto d = frame::MakeWindowAs<frame::IMachineDialog>(frame::wnd::MachineProperties);
//   if (!d) { frame::TellNotAvailable(frame::wnd::MachineProperties); return; }
//   d->SetMachine(machine);
//   d->Window().Show(ui::vbModal, &owner);
//
//   auto remove = frame::MakeWindowAs<frame::IRemoveMachine>(frame::wnd::RemoveMachineSelect);
//   if (!remove->RemoveAgent(machine)) window.RefreshSystem();
//
//   auto up = frame::MakeWindowAs<frame::ICredentialsDialog>(frame::wnd::UserPassword);
//   up->SetSaveUPVal(0);                            // loads the dialog
//   up->Window().Show(ui::vbModal, &owner);
//   if (!up->Cancelled()) use(up->Username(), up->Password(), up->GetSaveUPVal());
//
// The group dialogs and the by-ID look-up have no members: make them with
// MakeWindow and show them modally. Each dialog updates the System Audit
// window itself after a change, only while that window is loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ChildWindows.h"
#include "engine/Base.h"

namespace vrdeng50 {
class clsAgent;
}

namespace frame {

namespace wnd {
inline constexpr std::string_view AddMachine = "frmAddMachine";
inline constexpr std::string_view AddMachineAgent = "frmAddMachineAgent";
inline constexpr std::string_view MachineProperties = "frmMachineProperties";
inline constexpr std::string_view DummyMachineProperties = "frmDummyMachineProperties";
inline constexpr std::string_view GetMachinePropertiesByID = "frmGetMachinePropertiesByID";
inline constexpr std::string_view RemoveMachineSelect = "frmRemoveMachineSelect";
inline constexpr std::string_view CreateGroup = "frmCreateGroup";
inline constexpr std::string_view RenameGroup = "frmRenameGroup";
inline constexpr std::string_view UserPassword = "frmUserPassword";
inline constexpr std::string_view BrowseMachines = "frmBrowseMachines";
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

// The administrator credentials prompt; its values outlive its showings.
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

}  // namespace frame
