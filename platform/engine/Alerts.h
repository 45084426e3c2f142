// Real-time alert rules and their protocols.
//
// The console edits a working copy of the configuration: ReloadAlertRules reads
// the stored rules and protocols into it, Add, Remove, the setters and EditItem
// change only the copy, Save writes what the copy changed in one transaction, and
// EndAlertEdit drops what was not saved. The embedded server sends no alert:
// the settings are data only (ExecuteCommand is never run here).
#pragma once

#include <array>

#include "engine/Base.h"

namespace vrdeng50 {

class clsAlertRules;
class clsAlertProtocols;

// Alert protocols.
enum AlertProtocol : int32_t { altUnknown = -1, altSMTP = 0, altSNMP = 1, altCustom = 4 };

// One record of a severity-delay table: the highest severity of the range and
// its delay in minutes.
struct AlertSeverityDelay {
    int32_t UpperSeverity = 0;
    int32_t DelayMinutes = 0;
    friend bool operator==(const AlertSeverityDelay&, const AlertSeverityDelay&) = default;
};

class clsAlertRule : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsAlertRule"; }
    Ptr<clsAlertRules> AlertRules() const;
    // The rule's position in the configuration (1-based); 0 once removed.
    int32_t Index() const;
    int32_t Protocol() const;
    void Protocol(int32_t p);  // 0, 1 or 4
    std::string Recipient() const;
    void Recipient(const std::string& r);
    int32_t Severity() const;
    void Severity(int32_t s);  // 1 to 100
    std::vector<std::string> RuleIDs() const;
    void RuleIDs(const std::vector<std::string>& ids);
    std::string RuleIDsText() const;  // the ids joined by ","

  private:
    friend class clsAlertRules;
    // The name of the rule in a message.
    std::string Shown() const;
    int32_t protocol_ = altSMTP;
    std::string recipient_;
    int32_t severity_ = 50;
    std::vector<std::string> ruleIds_;
    // As the copy read it from the store, at that version of the stored rule.
    struct Loaded {
        int32_t protocol = altSMTP;
        std::string recipient;
        int32_t severity = 50;
        std::vector<std::string> ruleIds;
        uint32_t version = 0;
    } loaded_;
};

class clsAlertProtocol : public EngineObject {
  public:
    clsAlertProtocol(std::weak_ptr<detail::Session> s, int32_t code);
    std::string ClassName() const override { return "clsAlertProtocol"; }
    int32_t Code() const { return code_; }
    std::string Host() const;
    void Host(const std::string& v);
    std::string FromAddress() const;
    void FromAddress(const std::string& v);
    std::string ReplyToAddress() const;
    void ReplyToAddress(const std::string& v);
    std::string SnmpAddress() const;
    void SnmpAddress(const std::string& v);
    std::string SnmpPort() const;  // as typed
    void SnmpPort(const std::string& v);
    // Data only: never run by this engine.
    std::string ExecuteCommand() const;
    void ExecuteCommand(const std::string& v);
    std::vector<AlertSeverityDelay> DelayTable() const;
    void DelayTable(const std::vector<AlertSeverityDelay>& table);  // bounds 0 to 100, delays not negative
    // Email always, SNMP never, Custom when its table has records.
    bool SeverityDelaySupport() const;

  private:
    friend class clsAlertRules;
    struct Values {
        std::string host, fromAddress, replyToAddress, snmpAddress, snmpPort, executeCommand;
        std::vector<AlertSeverityDelay> delays;
        friend bool operator==(const Values&, const Values&) = default;
    };
    void Set(std::string Values::*field, const std::string& v, const char* what);
    std::string Shown() const;  // the protocol in a message
    int32_t code_;
    Values v_;
    // As the copy read it: the stored protocol (none before its first save) and
    // its delay records, each at the version read.
    Values loaded_;
    std::shared_ptr<detail::Entity> stored_;
    uint32_t storedVersion_ = 0;
    std::vector<std::pair<std::shared_ptr<detail::Entity>, uint32_t>> loadedDelays_;
};

class clsAlertProtocols : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsAlertProtocols"; }
    // Codes 0, 1 and 4; any other raises InvalidArgument.
    Ptr<clsAlertProtocol> Item(int32_t code) const;
    Ptr<clsAlertProtocol> EditItem(int32_t code);
};

class clsAlertRules : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsAlertRules"; }
    int32_t Count() const;
    Ptr<clsAlertRule> Item(int32_t index) const;
    std::vector<Ptr<clsAlertRule>> Items() const;
    Ptr<clsAlertRule> Add();  // needs QORADAUD
    void Remove(int32_t index);
    // Writes what the copy changed of rules, rule IDs and protocols in one
    // transaction, each against the version the copy read; needs QORADAUD. A
    // rule or protocol another console changed or removed since, that this copy
    // changed or removed too, refuses the whole save (ObjectChanged,
    // ObjectRemoved) and nothing is written. Afterwards the copy is the store's.
    void Save();
    Ptr<clsAlertProtocols> Protocols() const;

    // The working copy read again from the store (ReloadAlertRules), or dropped
    // so that the next use reads it (EndAlertEdit).
    void ReadStored();
    void DropCopy() { loaded_ = false; }

  private:
    friend class clsAlertRule;
    friend class clsAlertProtocols;
    friend class clsAlertProtocol;
    void EnsureCopy() const;
    int32_t PositionOf(const clsAlertRule* rule) const;
    static size_t Slot(int32_t code);  // raises InvalidArgument for another code
    mutable bool loaded_ = false;
    mutable std::shared_ptr<detail::Entity> loadedFor_;  // the user whose logon read the copy
    mutable std::vector<Ptr<clsAlertRule>> rules_;
    mutable std::map<int64_t, Ptr<clsAlertRule>> byEntity_;  // one object per stored rule
    mutable std::array<Ptr<clsAlertProtocol>, 3> protocols_;
};

}  // namespace vrdeng50
