// Real-time alert rules and their protocols.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

class clsAlertRules;

// Alert protocols.
enum AlertProtocol : int32_t { altUnknown = -1, altSMTP = 0, altSNMP = 1, altCustom = 4 };

class clsAlertRule : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsAlertRule"; }
    Ptr<clsAlertRules> AlertRules() const;
    int32_t Index() const;
    int32_t Protocol() const;
    void Protocol(int32_t p);
    std::string Recipient() const;
    void Recipient(const std::string& r);
    int32_t Severity() const;
    void Severity(int32_t s);
    std::vector<std::string> RuleIDs() const;
    void RuleIDs(const std::vector<std::string>& ids);
    std::string RuleIDsText() const;  // the ids joined by ", "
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
    void Save();
};

}  // namespace vrdeng50
