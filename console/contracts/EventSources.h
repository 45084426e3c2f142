// The event source wizards and dialogs as the System Audit window, the Add
// Machine Wizard and the database dialogs open them. The caller makes the
// window under its name, sets what it needs through its interface, shows it
// modally and reads the result afterwards:
//
//   frame::OpenModal<frame::IPlatformPropertiesDialog>(frame::wnd::PlatformProperties,
//       [&](frame::IPlatformPropertiesDialog& d) { d.StartUpTab(1); d.Platform(source); }, ui::MDIFrame());
//
// The Add Machine Wizard hands its new machines to the Add Event Source Wizard
// with the chosen type and name:
//
//   if (auto w = frame::MakeWindowAs<frame::IAddEventSourceWizard>(frame::wnd::AddEventSourceWizard)) {
//       w->IsMachineWizard(true);
//       w->Hosts(std::move(hosts));
//       w->EvtSrcType("Microsoft Windows");
//       w->IsShowWelcome(false);
//       frame::OpenModal(w->Window(), &frmMain::instance());
//   }
//
// Every MakeWindow of a wizard gives a new one. A source the Add Event Source
// Wizard created and did not finish is removed again when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/WindowRegistry.h"

namespace vrdeng50 {
class clsAgent;
class clsLogPlatformInstance;
}  // namespace vrdeng50

namespace frame {

namespace wnd {
inline constexpr WindowName AddEventSourceWizard{"frmAddEventSourceWizard",
                                                 "The window frmAddEventSourceWizard"};
inline constexpr WindowName AddUserInformationSourceWizard{"frmAddUserInformationSourceWizard",
                                                           "The window frmAddUserInformationSourceWizard"};
inline constexpr WindowName PlatformProperties{"frmPlatformProperties", "The event source properties dialog"};
inline constexpr WindowName AddPlatform{"frmAddPlatform", "The window frmAddPlatform"};
inline constexpr WindowName AddRemoteEventSource{"frmAddRemoteEventSource",
                                                 "The window frmAddRemoteEventSource"};
inline constexpr WindowName RemoveEventSourceSelect{"frmRemoveEventSourceSelect",
                                                    "The window frmRemoveEventSourceSelect"};
inline constexpr WindowName DelEventSourceWizard{"frmDelEventSourceWizard",
                                                 "The window frmDelEventSourceWizard"};
inline constexpr WindowName ImportLogs{"frmImportLogs", "The Import Log Data dialog"};
}  // namespace wnd

// One machine to add the source to: its name on the server, the DNS domain it
// was found in ("" when not known) and its machine object.
struct EventSourceHost {
    std::string Name;
    std::string DNS;
    std::shared_ptr<vrdeng50::clsAgent> AgentMachine;
};

// The Add Event Source Wizard; the caller reads nothing back.
class IAddEventSourceWizard {
  public:
    virtual ~IAddEventSourceWizard() = default;
    virtual ui::Form& Window() = 0;
    // The target machine, preselected on the machine page.
    virtual void MachineName(const std::string& name) = 0;
    // Started by the Add Machine Wizard: machine and type are known, the
    // source is made on every host of Hosts (the first host's values copied).
    // Without Hosts such a wizard closes at once.
    virtual void IsMachineWizard(bool on) = 0;
    virtual void Hosts(std::vector<EventSourceHost> hosts) = 0;
    // The event source type (a type name of the machine's operating system).
    virtual void EvtSrcType(const std::string& type) = 0;
    // The name of the source; with IsMachineWizard the wizard proposes a name
    // of the type unique on each host instead.
    virtual void EvtSrcName(const std::string& name) = 0;
    virtual void IsShowWelcome(bool on) = 0;
    // The source is collected through the host's machine from another machine.
    virtual void IsRemoteEvtSrc(bool on) = 0;
    // The operating-system identifier of the target machine.
    virtual void OS_ID(const std::string& id) = 0;
};

// The Add User Information Source Wizard.
class IAddUserInformationSourceWizard {
  public:
    virtual ~IAddUserInformationSourceWizard() = default;
    virtual ui::Form& Window() = 0;
    // The target machine, preselected on the machine page.
    virtual void MachineName(const std::string& name) = 0;
    virtual bool Cancelled() = 0;
};

// The event source properties dialog: the source, and the tab shown first.
class IPlatformPropertiesDialog {
  public:
    virtual ~IPlatformPropertiesDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual void Platform(std::shared_ptr<vrdeng50::clsLogPlatformInstance> source) = 0;
    virtual void StartUpTab(int32_t tab) = 0;
    // True only when the dialog was left with Cancel.
    virtual bool Cancelled() = 0;
};

// The dialog that adds an event source (kind 0) or a user information source
// (kind 2) of a machine without a point of presence.
class IAddPlatformDialog {
  public:
    virtual ~IAddPlatformDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual void Machine(std::shared_ptr<vrdeng50::clsAgent> machine) = 0;
    virtual void Kind(int32_t kind) = 0;
};

// The dialog that adds a remote event source to a machine.
class IAddRemoteEventSource {
  public:
    virtual ~IAddRemoteEventSource() = default;
    virtual ui::Form& Window() = 0;
    virtual void Machine(std::shared_ptr<vrdeng50::clsAgent> machine) = 0;
};

// The Remove Event Source dialog's decision procedure: keeps or removes the
// source, and updates the System Audit window.
class IRemoveEventSource {
  public:
    virtual ~IRemoveEventSource() = default;
    virtual ui::Form& Window() = 0;
    virtual void RemoveEventSource(std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source) = 0;
};

// The Delete Event Source Wizard: the source preselected, or nullptr for none.
class IDelEventSourceWizard {
  public:
    virtual ~IDelEventSourceWizard() = default;
    virtual ui::Form& Window() = 0;
    virtual void LogPlatform(std::shared_ptr<vrdeng50::clsLogPlatformInstance> source) = 0;
};

}  // namespace frame
