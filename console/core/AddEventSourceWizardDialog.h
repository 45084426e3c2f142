// The Add Event Source Wizard as other folders see it. The System Audit
// window's Add > Event Source (grid layout) sets MachineName; the Add Machine
// Wizard hands its new machines over with the chosen type and name:
//
//   if (auto w = frame::MakeWindowAs<frame::IAddEventSourceWizard>(frame::wnd::AddEventSourceWizard)) {
//       std::vector<frame::EventSourceHost> hosts;
//       for (auto& h : *m_AuditedHosts) hosts.push_back({h->Name(), h->DNS(), h->AgentMachine()});
//       w->IsMachineWizard(true);
//       w->Hosts(std::move(hosts));
//       w->EvtSrcType("Microsoft Windows");
//       w->IsShowWelcome(false);
//       w->Window().Show(ui::vbModal, &frmMain::instance());
//   } else {
//       frame::TellNotAvailable(frame::wnd::AddEventSourceWizard);
//   }
//
// Every MakeWindow gives a new wizard. It is shown modally and unloads itself;
// the caller reads nothing back. A source the wizard created and did not
// finish is removed again when it closes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Agents.h"
#include "ui/Form.h"

namespace frame {

namespace wnd {
inline constexpr std::string_view AddEventSourceWizard = "frmAddEventSourceWizard";
}

// One machine to add the source to: its name on the server, the DNS domain it
// was found in ("" when not known) and its machine object.
struct EventSourceHost {
    std::string Name;
    std::string DNS;
    std::shared_ptr<vrdeng50::clsAgent> AgentMachine;
};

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

}  // namespace frame
