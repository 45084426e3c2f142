// Machine groups, machines (agents) and their system agents.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

class clsAgent;
class clsAgents;
class clsAgentGroups;
class clsOSType;
class clsLogPlatformInstances;

// Agent types.
enum AgentType : int32_t { agtServer = 0, agtActuator = 1, agtConsole = 2 };

class clsNetworkTestResult : public rt::Object {
  public:
    clsNetworkTestResult(bool succeeded, std::string message, std::string details)
        : succeeded_(succeeded), message_(std::move(message)), details_(std::move(details)) {}
    std::string ClassName() const override { return "clsNetworkTestResult"; }
    bool Succeeded() const { return succeeded_; }  // something answered at the address and port
    std::string Message() const { return message_; }
    std::string Details() const { return details_; }

  private:
    bool succeeded_;
    std::string message_, details_;
};

class clsAgentGroup : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsAgentGroup"; }
    std::string Name() const;
    void Name(const std::string& name);  // renames on the server (needs QORADSYS)
    void Rename(const std::string& name) { Name(name); }
    Ptr<clsAgentGroup> Parent() const;  // Nothing for the root group
    bool IsRoot() const;
    bool Exists() const { return ExistsOnServer(); }
    Ptr<clsAgents> Agents();
    Ptr<clsAgentGroups> AgentGroups();

    // Raised on the root group when a machine's status changes.
    Event<Ptr<clsAgent>> ChangeAgentStatus;
};

class clsAgentGroups : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the group holding them
    std::string ClassName() const override { return "clsAgentGroups"; }
    int32_t Count() const;
    Ptr<clsAgentGroup> Item(int32_t index) const;
    std::vector<Ptr<clsAgentGroup>> Items() const;
    // A new group (only below the root group); Nothing when the name is taken.
    Ptr<clsAgentGroup> Add(const std::string& name);
    // Deletes the group on the server; its machines move to the root group.
    void Remove(const Ptr<clsAgentGroup>& group);
    // Drops the group from this client collection only.
    void RemoveItem(const Ptr<clsAgentGroup>& group);

  private:
    mutable std::vector<int64_t> hidden_;  // client-only removals, until the next full reload
    mutable int64_t hiddenGen_ = 0;
};

class clsSysAgent : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the machine
    std::string ClassName() const override { return "clsSysAgent"; }
    std::string Address() const;
    int32_t Port() const;
    Ptr<clsAgent> Agent() const;
    // The server's part of a configuration file name: callers build
    // "<address>-" + ConfigurationName() + ".cfg".
    std::string ConfigurationName() const;
    // Writes the manual-install configuration (it carries the machine's install
    // credentials): a plain file name goes into the server's transfer folder, a
    // path where it names, into an existing folder. Written whole under another
    // name, mode 0600, then renamed into place. Empty: "<server>-<machine>.cfg"
    // in the transfer folder. Returns the path written.
    std::string SaveConfigurationFile(const std::string& path);
};

class clsAgent : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsAgent"; }
    rt::Variant GetProperty(std::string_view name) const override;

    std::string ID() const;  // "12.1.1" is the server's own machine
    std::string Name() const;
    void Rename(const std::string& name);
    Ptr<clsAgentGroup> Group() const;
    std::string Address() const;
    int32_t Port() const;
    int32_t AgentType() const;
    std::string Version() const;
    std::string DNSName() const;
    Ptr<clsOSType> OSType() const;  // Nothing when not known
    int32_t Status() const;
    bool HasSysAgent() const;
    Ptr<clsSysAgent> SysAgent() const;  // Nothing without a system agent
    bool Exists() const { return ExistsOnServer(); }
    Ptr<clsLogPlatformInstances> LogPlatformInstances();
    std::vector<std::string> PropertyNames() const;
    std::vector<std::string> PropertyValues() const;
    Ptr<clsNetworkTestResult> TestIPAndPort();
    // A new random install password for the machine's Actuator (needs QORADSYS);
    // the server keeps only its salted hash, so it is shown once.
    std::string NewInstallPassword();
    void MoveToGroup(const Ptr<clsAgentGroup>& group);
    Ptr<clsSysAgent> AddSysAgent(const std::string& address, int32_t port, const Ptr<clsOSType>& osType);
    // Afterwards HasSysAgent is False and the machine stands in the root group.
    void RemoveSysAgent();
};

class clsAgents : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the group holding them
    std::string ClassName() const override { return "clsAgents"; }
    int32_t Count() const;
    Ptr<clsAgent> Item(int32_t index) const;
    std::vector<Ptr<clsAgent>> Items() const;
    // Whether Items holds the machine (in constant time).
    bool Contains(const Ptr<clsAgent>& agent) const;
    // Creates a machine in this group (needs QORADSYS).
    Ptr<clsAgent> Add(const std::string& name, const std::string& address, int32_t port, int32_t agentType,
                      const Ptr<clsOSType>& osType, const std::string& dnsName);
    // Deletes the machine on the server; answers whether the views must be redrawn.
    bool Remove(const Ptr<clsAgent>& agent);
    void RemoveItem(const Ptr<clsAgent>& agent);
    Ptr<clsNetworkTestResult> TestConnection(const std::string& address, int32_t port,
                                             const Ptr<clsOSType>& osType);

  private:
    mutable std::vector<int64_t> hidden_;  // client-only removals, until the next full reload
    mutable int64_t hiddenGen_ = 0;
};

}  // namespace vrdeng50
