#include "engine/Alerts.h"

#include <set>

#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

using detail::json;

namespace {
constexpr std::array<int32_t, 3> kCodes = {altSMTP, altSNMP, altCustom};

void RefuseControls(const std::string& v, const char* what) {
    if (detail::HasControlChars(v)) RaiseInvalid(std::string(what) + " cannot hold a control character.");
}

std::shared_ptr<clsAlertRules> RulesOf(const std::shared_ptr<detail::Session>& s) {
    return s->Keyed<clsAlertRules>("clsAlertRules",
                                   [&] { return std::make_shared<clsAlertRules>(s, nullptr); });
}

std::string Text(const detail::EntityPtr& e, const char* key) {
    const detail::Cell* c = e->data.find(key);
    return c && c->type() == detail::Cell::Text ? std::string(c->text()) : std::string();
}

int32_t Number(const detail::EntityPtr& e, const char* key, int32_t def) {
    json v = e->data.get(key);
    return v.is_number_integer() ? v.get<int32_t>() : def;
}
}  // namespace

// ---------------------------------------------------------------- the rules

void clsAlertRules::EnsureCopy() const {
    auto s = Online();
    if (loaded_ && loadedFor_ == s->user()) return;
    const_cast<clsAlertRules*>(this)->ReadStored();
}

void clsAlertRules::ReadStored() {
    auto s = Online();
    auto& server = s->server();
    rules_.clear();
    std::map<int64_t, Ptr<clsAlertRule>> seen;
    for (auto& e : server.Children(0, detail::Kind::AlertRule)) {
        auto& held = byEntity_[e->id];
        if (!held) held = std::make_shared<clsAlertRule>(s, e);
        held->protocol_ = Number(e, "protocol", altSMTP);
        held->recipient_ = Text(e, "recipient");
        held->severity_ = Number(e, "severity", 50);
        held->ruleIds_.clear();
        json ids = e->data.get("ruleIds");
        if (ids.is_array())
            for (auto& id : ids)
                if (id.is_string()) held->ruleIds_.push_back(id.get<std::string>());
        seen[e->id] = held;
        rules_.push_back(held);
    }
    byEntity_ = std::move(seen);
    for (size_t i = 0; i < kCodes.size(); ++i) {
        auto& p = protocols_[i];
        if (!p) p = std::make_shared<clsAlertProtocol>(s, kCodes[i]);
        p->v_ = {};
        detail::EntityPtr stored;
        for (auto& e : server.Children(0, detail::Kind::AlertProtocol))
            if (Number(e, "code", altUnknown) == kCodes[i]) stored = e;
        if (!stored) {
            if (kCodes[i] == altSMTP) p->v_.delays = {{99, 1}};
            continue;
        }
        p->v_.host = Text(stored, "host");
        p->v_.fromAddress = Text(stored, "fromAddress");
        p->v_.replyToAddress = Text(stored, "replyToAddress");
        p->v_.snmpAddress = Text(stored, "snmpAddress");
        p->v_.snmpPort = Text(stored, "snmpPort");
        p->v_.executeCommand = Text(stored, "executeCommand");
        for (auto& d : server.Children(stored->id, detail::Kind::AlertDelay))
            p->v_.delays.push_back({Number(d, "upperSeverity", 0), Number(d, "delayMinutes", 0)});
    }
    loaded_ = true;
    loadedFor_ = s->user();
}

int32_t clsAlertRules::PositionOf(const clsAlertRule* rule) const {
    EnsureCopy();
    for (size_t i = 0; i < rules_.size(); ++i)
        if (rules_[i].get() == rule) return static_cast<int32_t>(i + 1);
    return 0;
}

int32_t clsAlertRules::Count() const {
    EnsureCopy();
    return static_cast<int32_t>(rules_.size());
}

Ptr<clsAlertRule> clsAlertRules::Item(int32_t index) const {
    EnsureCopy();
    if (index < 1 || index > static_cast<int32_t>(rules_.size()))
        rt::Raise(rt::errc::SubscriptOutOfRange, "VRDENG50");
    return rules_[static_cast<size_t>(index - 1)];
}

std::vector<Ptr<clsAlertRule>> clsAlertRules::Items() const {
    EnsureCopy();
    return rules_;
}

Ptr<clsAlertRule> clsAlertRules::Add() {
    auto s = Online();
    s->RequireRole("QORADAUD");
    s->OnCall("clsAlertRules.Add", "");
    EnsureCopy();
    auto rule = std::make_shared<clsAlertRule>(s, nullptr);
    rules_.push_back(rule);
    return rule;
}

void clsAlertRules::Remove(int32_t index) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    auto r = Item(index);
    s->OnCall("clsAlertRules.Remove", "");
    rules_.erase(rules_.begin() + (index - 1));
}

Ptr<clsAlertProtocols> clsAlertRules::Protocols() const {
    auto s = Online();
    return s->Keyed<clsAlertProtocols>("clsAlertProtocols",
                                       [&] { return std::make_shared<clsAlertProtocols>(s, nullptr); });
}

size_t clsAlertRules::Slot(int32_t code) {
    for (size_t i = 0; i < kCodes.size(); ++i)
        if (kCodes[i] == code) return i;
    RaiseEngine(code::InvalidArgument, {"the alert protocol " + std::to_string(code)});
}

void clsAlertRules::Save() {
    auto s = Online();
    s->RequireRole("QORADAUD");
    EnsureCopy();
    s->OnCall("clsAlertRules.Save", "");
    auto& server = s->server();
    std::vector<std::pair<Ptr<clsAlertRule>, detail::EntityPtr>> made;
    server.Apply([&](detail::Change& c) {
        made.clear();
        std::set<int64_t> kept;
        for (auto& r : rules_)
            if (r->entity_ && r->entity_->exists) kept.insert(r->entity_->id);
        for (auto& e : server.Children(0, detail::Kind::AlertRule))
            if (!kept.count(e->id)) c.Remove(e);
        for (auto& r : rules_) {
            json ids = json::array();
            for (auto& id : r->ruleIds_) ids.push_back(id);
            detail::EntityPtr e = r->entity_ && r->entity_->exists ? r->entity_ : nullptr;
            if (!e) {
                e = c.Create(detail::Kind::AlertRule, 0,
                             json{{"protocol", r->protocol_},
                                  {"recipient", r->recipient_},
                                  {"severity", r->severity_},
                                  {"ruleIds", ids}});
                made.emplace_back(r, e);
            } else {
                const auto& d = e->data;
                if (d.get("protocol") != json(r->protocol_)) c.Touch(e).data["protocol"] = r->protocol_;
                if (d.get("recipient") != json(r->recipient_)) c.Touch(e).data["recipient"] = r->recipient_;
                if (d.get("severity") != json(r->severity_)) c.Touch(e).data["severity"] = r->severity_;
                if (d.get("ruleIds") != ids) c.Touch(e).data["ruleIds"] = ids;
            }
        }
        // The stored order follows the copy's.
        for (size_t i = 0; i < rules_.size(); ++i) {
            detail::EntityPtr e =
                rules_[i]->entity_ && rules_[i]->entity_->exists ? rules_[i]->entity_ : nullptr;
            for (auto& [r, created] : made)
                if (r == rules_[i]) e = created;
            auto now = server.Children(0, detail::Kind::AlertRule);
            if (i >= now.size() || now[i] != e) c.MoveTo(e, static_cast<int>(i + 1));
        }
        for (size_t i = 0; i < kCodes.size(); ++i) {
            const auto& v = protocols_[i]->v_;
            detail::EntityPtr p;
            for (auto& e : server.Children(0, detail::Kind::AlertProtocol))
                if (Number(e, "code", altUnknown) == kCodes[i]) p = e;
            json fields = {{"host", v.host},
                           {"fromAddress", v.fromAddress},
                           {"replyToAddress", v.replyToAddress},
                           {"snmpAddress", v.snmpAddress},
                           {"snmpPort", v.snmpPort},
                           {"executeCommand", v.executeCommand}};
            if (!p) {
                json data = fields;
                data["code"] = kCodes[i];
                p = c.Create(detail::Kind::AlertProtocol, 0, data);
            } else {
                for (auto& [key, value] : fields.items())
                    if (p->data.get(key) != value) c.Touch(p).data[key] = value;
            }
            // The records in order: rows kept in place where they are, the rest added or removed.
            auto rows = server.Children(p->id, detail::Kind::AlertDelay);
            for (size_t r = 0; r < v.delays.size(); ++r) {
                const auto& d = v.delays[r];
                if (r < rows.size()) {
                    if (Number(rows[r], "upperSeverity", -1) != d.UpperSeverity)
                        c.Touch(rows[r]).data["upperSeverity"] = d.UpperSeverity;
                    if (Number(rows[r], "delayMinutes", -1) != d.DelayMinutes)
                        c.Touch(rows[r]).data["delayMinutes"] = d.DelayMinutes;
                } else {
                    c.Create(detail::Kind::AlertDelay, p->id,
                             json{{"upperSeverity", d.UpperSeverity}, {"delayMinutes", d.DelayMinutes}});
                }
            }
            for (size_t r = v.delays.size(); r < rows.size(); ++r) c.Remove(rows[r]);
        }
    });
    for (auto& [r, e] : made) {
        r->entity_ = e;
        byEntity_[e->id] = r;
    }
}

// ---------------------------------------------------------------- one rule

Ptr<clsAlertRules> clsAlertRule::AlertRules() const { return RulesOf(Live()); }

int32_t clsAlertRule::Index() const { return RulesOf(Online())->PositionOf(this); }

int32_t clsAlertRule::Protocol() const {
    RulesOf(Online())->EnsureCopy();
    return protocol_;
}
void clsAlertRule::Protocol(int32_t p) {
    RulesOf(Online())->EnsureCopy();
    if (p != altSMTP && p != altSNMP && p != altCustom)
        RaiseInvalid("The alert protocol " + std::to_string(p) +
                     " is not valid: it must be Email (0), SNMP (1) or Custom (4).");
    protocol_ = p;
}
std::string clsAlertRule::Recipient() const {
    RulesOf(Online())->EnsureCopy();
    return recipient_;
}
void clsAlertRule::Recipient(const std::string& r) {
    RulesOf(Online())->EnsureCopy();
    RefuseControls(r, "The alert recipient");
    recipient_ = r;
}
int32_t clsAlertRule::Severity() const {
    RulesOf(Online())->EnsureCopy();
    return severity_;
}
void clsAlertRule::Severity(int32_t v) {
    RulesOf(Online())->EnsureCopy();
    if (v < 1 || v > 100)
        RaiseInvalid("The alert severity " + std::to_string(v) + " is not valid: it must be from 1 to 100.");
    severity_ = v;
}
std::vector<std::string> clsAlertRule::RuleIDs() const {
    RulesOf(Online())->EnsureCopy();
    return ruleIds_;
}
void clsAlertRule::RuleIDs(const std::vector<std::string>& ids) {
    RulesOf(Online())->EnsureCopy();
    for (auto& id : ids) RefuseControls(id, "An alert rule ID");
    ruleIds_ = ids;
}
std::string clsAlertRule::RuleIDsText() const {
    std::string out;
    for (auto& id : RuleIDs()) out += (out.empty() ? "" : ",") + id;
    return out;
}

// ---------------------------------------------------------------- protocols

Ptr<clsAlertProtocol> clsAlertProtocols::Item(int32_t code) const {
    auto rules = RulesOf(Online());
    size_t slot = clsAlertRules::Slot(code);
    rules->EnsureCopy();
    return rules->protocols_[slot];
}

Ptr<clsAlertProtocol> clsAlertProtocols::EditItem(int32_t code) { return Item(code); }

clsAlertProtocol::clsAlertProtocol(std::weak_ptr<detail::Session> s, int32_t code)
    : EngineObject(std::move(s), nullptr), code_(code) {}

void clsAlertProtocol::Set(std::string Values::*field, const std::string& v, const char* what) {
    RulesOf(Online())->EnsureCopy();
    RefuseControls(v, what);
    v_.*field = v;
}

std::string clsAlertProtocol::Host() const { return (RulesOf(Online())->EnsureCopy(), v_.host); }
void clsAlertProtocol::Host(const std::string& v) { Set(&Values::host, v, "The mail host"); }
std::string clsAlertProtocol::FromAddress() const {
    return (RulesOf(Online())->EnsureCopy(), v_.fromAddress);
}
void clsAlertProtocol::FromAddress(const std::string& v) {
    Set(&Values::fromAddress, v, "The sender address");
}
std::string clsAlertProtocol::ReplyToAddress() const {
    return (RulesOf(Online())->EnsureCopy(), v_.replyToAddress);
}
void clsAlertProtocol::ReplyToAddress(const std::string& v) {
    Set(&Values::replyToAddress, v, "The reply-to address");
}
std::string clsAlertProtocol::SnmpAddress() const {
    return (RulesOf(Online())->EnsureCopy(), v_.snmpAddress);
}
void clsAlertProtocol::SnmpAddress(const std::string& v) { Set(&Values::snmpAddress, v, "The SNMP address"); }
std::string clsAlertProtocol::SnmpPort() const { return (RulesOf(Online())->EnsureCopy(), v_.snmpPort); }
void clsAlertProtocol::SnmpPort(const std::string& v) { Set(&Values::snmpPort, v, "The SNMP port"); }
std::string clsAlertProtocol::ExecuteCommand() const {
    return (RulesOf(Online())->EnsureCopy(), v_.executeCommand);
}
void clsAlertProtocol::ExecuteCommand(const std::string& v) {
    Set(&Values::executeCommand, v, "The command of the Custom protocol");
}

std::vector<AlertSeverityDelay> clsAlertProtocol::DelayTable() const {
    RulesOf(Online())->EnsureCopy();
    return v_.delays;
}
void clsAlertProtocol::DelayTable(const std::vector<AlertSeverityDelay>& table) {
    RulesOf(Online())->EnsureCopy();
    for (auto& d : table) {
        if (d.UpperSeverity < 0 || d.UpperSeverity > 100)
            RaiseInvalid("The severity bound " + std::to_string(d.UpperSeverity) +
                         " is not valid: it must be from 0 to 100.");
        if (d.DelayMinutes < 0)
            RaiseInvalid("The delay " + std::to_string(d.DelayMinutes) +
                         " is not valid: it cannot be negative.");
    }
    v_.delays = table;
}

bool clsAlertProtocol::SeverityDelaySupport() const {
    if (code_ == altSMTP) return true;
    if (code_ == altCustom) return !DelayTable().empty();
    return false;
}

}  // namespace vrdeng50
