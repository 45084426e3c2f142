// Operating-system types, the event-source types each offers, and event sources.
#pragma once

#include <array>

#include "engine/Base.h"

namespace vrdeng50 {

class clsAgent;
class clsLogPlatformInstance;
class clsPlatformType;
class clsPlatformTypes;
class clsSchedule;

// Event-source kinds.
enum PlatformKind : int32_t { pkEventSource = 0, pkRealTime = 1, pkUserInformation = 2 };

class clsOSType : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsOSType"; }
    std::string ID() const;  // "29.1.13"
    std::string Name() const;
    Ptr<clsPlatformTypes> PlatformTypes();
};

class clsOSTypes : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsOSTypes"; }
    int32_t Count() const;
    Ptr<clsOSType> Item(int32_t index) const;
    std::vector<Ptr<clsOSType>> Items() const;
    // The name of an OS id; False (name empty) when the id is unknown.
    bool GetOSName(const std::string& id, std::string& name) const;
    std::string GetOSID(const std::string& name) const;  // "" when unknown
    Ptr<clsOSType> ItemByName(const std::string& name) const;
};

class clsPlatformType : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsPlatformType"; }
    std::string Name() const;
    int32_t Kind() const;
    Ptr<clsOSType> OSType() const;
    int32_t SecurityLogKind() const;
    bool HasAuditProfile() const;
    std::vector<std::string> AuditProfileNames() const;
    int32_t RealTimeAlertMode() const;
    bool RealTimeAlertCapable() const;
    // True for a type the server can collect from a remote machine.
    bool RemoteCollect() const;
    // The audit profile properties of the type for a security-log kind, as
    // triples: name, description, default value.
    std::vector<std::array<std::string, 3>> GetAuditProfileProperties(int32_t securityLogKind) const;
};

class clsPlatformTypes : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the OS type
    std::string ClassName() const override { return "clsPlatformTypes"; }
    int32_t Count() const;
    Ptr<clsPlatformType> Item(int32_t index) const;
    Ptr<clsPlatformType> ItemByName(const std::string& name) const;
    std::vector<Ptr<clsPlatformType>> Items() const;
};

// The server-side instance of an event source, as the change lists report it
// (the source's ParentObject); two instances compare by Value, the default member.
class clsSysPlatformInstance : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the event source
    std::string ClassName() const override { return "clsSysPlatformInstance"; }
    Ptr<clsAgent> Agent() const;
    std::string Value() const;
    // The event source whose ParentObject this is (one per instance).
    Ptr<clsLogPlatformInstance> LogPlatformInstance() const;
};

class clsLogPlatformInstance : public EngineObject {
  public:
    clsLogPlatformInstance(std::weak_ptr<detail::Session> s, std::shared_ptr<detail::Entity> e);
    std::string ClassName() const override { return "clsLogPlatformInstance"; }
    rt::Variant GetProperty(std::string_view name) const override;

    std::string Name() const;                // machine name + " " + platform name
    std::string ActivePlatformName() const;  // the source's own name
    void Rename(const std::string& name);
    Ptr<clsAgent> Agent() const;
    Ptr<clsSysPlatformInstance> ParentObject() const;
    Ptr<clsPlatformType> PlatformType() const;
    bool IsRemote() const;
    // The remote machine of a remote source; a local source's own machine.
    std::string RemoteMachineName() const;
    bool IsUserInformationSource() const;  // kind 2, or a remote source flagged "userInformation"
    bool Active() const;
    void Active(bool v);
    // Scriptable: a scenario may have another console delete the source here.
    bool Exists() const;
    int32_t CollectedEventCount() const;
    bool HasCollectedEvents() const { return CollectedEventCount() > 0; }
    int32_t DatabaseCount() const;
    bool SysPlatformInstance() const;
    // The last collect as every date the console shows it: in the user's
    // locale, at local time (the stored text when no moment was stored).
    std::string LastCollect() const;
    std::string LastCollectValue() const;  // seconds since 1970 (UTC), as stored
    // Nothing until loaded (LoadCollectSchedule) when the source has none.
    Ptr<clsSchedule> CollectSchedule();
    void LoadCollectSchedule();
    void SaveCollectSchedule();
    std::vector<std::string> PropertyNames() const;
    // Password values read as kMask when one is stored. The setter takes the
    // whole array, parallel to PropertyNames; a password value given back as
    // the mask keeps the stored secret, any other is sealed (needs QORADSYS).
    std::vector<std::string> PropertyValues() const;
    void PropertyValues(const std::vector<std::string>& values);
    // Whether typed is the stored value of the password property name (of the
    // audit profile's properties with auditProfile): unsealed and compared in
    // constant time (needs QORADSYS). The mask itself never matches.
    bool PropertyPasswordMatches(const std::string& name, const std::string& typed, bool auditProfile) const;
    int32_t AuditProfileSupport() const;
    // -1 none, 0 high, 1 medium, 2 low, 3 custom (older), 4 custom.
    int32_t AuditProfile() const;
    std::string AuditProfileName() const;
    // The further levels an audit profile may take beside High, Medium, Low and
    // None: the type's other profile names, in order.
    std::vector<std::string> AuditProfileLevels() const;
    // The audit profile's properties (the type's defaults until written).
    std::vector<std::string> AuditProfilePropertyNames() const;
    std::vector<std::string> AuditProfilePropertyValues() const;
    void AuditProfilePropertyValues(const std::vector<std::string>& values);
    // Sets the level (-1, 0, 1, 2, 4) on the machine. remember 1 or 0: the
    // account and password given are used for this apply (the caller stores
    // them with StoreCredentials once confirmed); -1: none given, the stored
    // ones are used (needs QORADSYS).
    void ApplyAuditProfile(int32_t level, const std::string& account, const std::string& password,
                           const std::string& profileName, int32_t remember);
    // The administrator account stored with the source ("" when none); the
    // password is never handed out: kMask when one is stored, else "".
    std::string AdministratorName() const;
    std::string AdministratorPassword() const;
    // Stores the credentials sealed; two empty texts clear them (needs QORADSYS).
    void StoreCredentials(const std::string& account, const std::string& password);
    // Drops what the source loaded into GEM databases that no longer hold it;
    // its collected events stay (needs QORDLLOG). Answers the databases cleared.
    int32_t DeleteData(int32_t databaseCount = 0);

    static constexpr const char* kMask = "********";
    // Whether an administrator account is stored with the source.
    bool HasStoredCredentials() const;

  private:
    mutable std::string machineName_;  // the machine's name when last seen (for a held object)
};

class clsLogPlatformInstances : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the machine
    std::string ClassName() const override { return "clsLogPlatformInstances"; }
    int32_t Count() const;
    Ptr<clsLogPlatformInstance> Item(int32_t index) const;
    std::vector<Ptr<clsLogPlatformInstance>> Items() const;
    // Whether Items holds the event source (in constant time).
    bool Contains(const Ptr<clsLogPlatformInstance>& source) const;
    // A new event source on this machine (needs QORADSYS).
    Ptr<clsLogPlatformInstance> Add(const Ptr<clsPlatformType>& type, const std::string& name,
                                    const std::string& machineOrAddress, bool remote,
                                    const std::string& osId);
    void Remove(const Ptr<clsLogPlatformInstance>& source);  // server delete (needs QORDLLOG)
    void RemoveItem(const Ptr<clsLogPlatformInstance>& source);
    void Refresh();

  private:
    mutable std::vector<int64_t> hidden_;  // client-only removals, until the next full reload
    mutable int64_t hiddenGen_ = 0;
};

}  // namespace vrdeng50
