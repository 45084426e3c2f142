// The host entries the Add Machine Wizard, the check dialogs and the event
// source wizard pass around: clsHost, one machine (its server name, the host
// name or address it is reached at, its NetBIOS name, its agent's port and,
// once it exists on the server, the engine's machine object); clsHosts, an
// ordered list of references to hosts. The list is not keyed: the same name,
// or the same host, can stand in it twice; hosts are found and removed by
// their exact (case-sensitive, untrimmed) Name.
//
//   auto hosts = std::make_shared<clsHosts>();
//   auto host = std::make_shared<clsHost>();
//   host->Name("SRV01");
//   if (!hosts->Exist(*host)) hosts->Add(host);
//   for (const auto& h : *hosts) use(h->Name(), h->DNS());
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agents.h"

class clsHost {
  public:
    const std::string& Name() const { return name_; }
    void Name(const std::string& v) { name_ = v; }
    const std::string& DNS() const { return dns_; }
    void DNS(const std::string& v) { dns_ = v; }
    const std::string& NETBIOS() const { return netbios_; }
    void NETBIOS(const std::string& v) { netbios_ = v; }
    int32_t port() const { return port_; }
    void port(int32_t v) { port_ = v; }
    const std::shared_ptr<vrdeng50::clsAgent>& AgentMachine() const { return agent_; }
    void AgentMachine(std::shared_ptr<vrdeng50::clsAgent> v) { agent_ = std::move(v); }

  private:
    std::string name_, dns_, netbios_;
    int32_t port_ = 0;
    std::shared_ptr<vrdeng50::clsAgent> agent_;
};

using HostRef = std::shared_ptr<clsHost>;

class clsHosts {
  public:
    using const_iterator = std::vector<HostRef>::const_iterator;

    // The enumeration a for-each uses: the hosts in list order.
    const std::vector<HostRef>& NewEnum() const { return hosts_; }
    const_iterator begin() const { return hosts_.begin(); }
    const_iterator end() const { return hosts_.end(); }

    int32_t Count() const { return static_cast<int32_t>(hosts_.size()); }
    // Appends the host itself (no copy, no check); an empty reference raises 91.
    void Add(const HostRef& host);
    // True when a host of the list has exactly host's Name.
    bool Exist(const clsHost& host) const;
    // Takes out the first host, in list order, that has exactly host's Name; nothing when none has.
    void Remove(const clsHost& host);
    // The first host, or an empty reference; never fails.
    HostRef FirstItem() const noexcept;

  private:
    std::vector<HostRef> hosts_;
};
