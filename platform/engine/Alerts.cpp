#include "engine/Alerts.h"

#include "engine/detail/Collection.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

using detail::json;

namespace {
void Edit(const std::shared_ptr<detail::Session>& s, const detail::EntityPtr& e, const char* key, json v) {
    s->RequireRole("QORADAUD");
    if (!e->exists) RaiseEngine(code::ObjectRemoved, {"alert rule"});
    s->server().Apply([&](detail::Change& c) { c.Touch(e).data[key] = std::move(v); });
}
}  // namespace

Ptr<clsAlertRules> clsAlertRule::AlertRules() const {
    auto s = Live();
    return s->Keyed<clsAlertRules>("clsAlertRules",
                                   [&] { return std::make_shared<clsAlertRules>(s, nullptr); });
}

int32_t clsAlertRule::Index() const {
    auto s = Live();
    auto all = s->server().Children(0, "alertrule");
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == entity_) return static_cast<int32_t>(i + 1);
    return 0;
}

int32_t clsAlertRule::Protocol() const { return Int("protocol", altSMTP); }
void clsAlertRule::Protocol(int32_t p) {
    if (p != altSMTP && p != altSNMP && p != altCustom)
        RaiseInvalid("The alert protocol " + std::to_string(p) +
                     " is not valid: it must be SMTP, SNMP or custom.");
    Edit(Online(), entity_, "protocol", p);
}
std::string clsAlertRule::Recipient() const { return Str("recipient"); }
void clsAlertRule::Recipient(const std::string& r) {
    if (detail::HasControlChars(r)) RaiseInvalid("The alert recipient cannot hold a control character.");
    Edit(Online(), entity_, "recipient", r);
}
int32_t clsAlertRule::Severity() const { return Int("severity", 50); }
void clsAlertRule::Severity(int32_t v) {
    if (v < 0 || v > 99)
        RaiseInvalid("The alert severity " + std::to_string(v) + " is not valid: it must be from 0 to 99.");
    Edit(Online(), entity_, "severity", v);
}
std::vector<std::string> clsAlertRule::RuleIDs() const { return StrList("ruleIds"); }
void clsAlertRule::RuleIDs(const std::vector<std::string>& ids) {
    json a = json::array();
    for (auto& id : ids) {
        if (detail::HasControlChars(id)) RaiseInvalid("An alert rule ID cannot hold a control character.");
        a.push_back(id);
    }
    Edit(Online(), entity_, "ruleIds", a);
}
std::string clsAlertRule::RuleIDsText() const {
    std::string out;
    for (auto& id : RuleIDs()) out += (out.empty() ? "" : ", ") + id;
    return out;
}

std::vector<Ptr<clsAlertRule>> clsAlertRules::Items() const {
    auto s = Online();
    return detail::Members::Children(*s, 0, "alertrule").Items<clsAlertRule>();
}

int32_t clsAlertRules::Count() const { return detail::Members::Children(*Online(), 0, "alertrule").Count(); }

Ptr<clsAlertRule> clsAlertRules::Item(int32_t index) const {
    auto s = Online();
    return detail::Members::Children(*s, 0, "alertrule").Item<clsAlertRule>(index);
}

Ptr<clsAlertRule> clsAlertRules::Add() {
    auto s = Online();
    s->RequireRole("QORADAUD");
    s->OnCall("clsAlertRules.Add", "");
    detail::EntityPtr e;
    s->server().Apply([&](detail::Change& c) {
        e = c.Create(
            "alertrule", 0,
            json{{"protocol", altSMTP}, {"recipient", ""}, {"severity", 50}, {"ruleIds", json::array()}});
    });
    return s->Obj<clsAlertRule>(e);
}
void clsAlertRules::Remove(int32_t index) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    auto r = Item(index);
    s->OnCall("clsAlertRules.Remove", "");
    s->server().Apply([&](detail::Change& c) { c.Remove(r->entity()); });
}
void clsAlertRules::Save() {
    auto s = Online();
    s->RequireRole("QORADAUD");
    s->OnCall("clsAlertRules.Save", "");
}

}  // namespace vrdeng50
