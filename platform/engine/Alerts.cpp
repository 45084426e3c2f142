/*
 * Holds an editable client copy of the alert rules and alert protocols and writes it back in one
 * transaction. EnsureCopy reads the store on first use and again when the session's user has
 * changed. Setters then change just the copy, and Save compares it with the values and versions
 * remembered from the read, so that it writes what differs. Rule and protocol objects reach the
 * shared clsAlertRules through RulesOf and load the copy before they use their fields. After a
 * successful Save the copy is read afresh from the store.
 */
#include "engine/Alerts.h"

#include <set>

#include "engine/detail/Fields.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

using detail::json;

namespace {
// The position in this array is the slot in protocols_, so its order must match wherever a slot is
// used. The codes are 0, 1 and 4 and cannot serve as indexes themselves: Custom, code 4, has slot
// 2.
constexpr std::array<int32_t, 3> kCodes = {altSMTP, altSNMP, altCustom};

void RefuseControls(const std::string& v, const char* what) {
    if (detail::HasControlChars(v)) RaiseInvalid(std::string(what) + " cannot hold a control character.");
}

// Rules and protocols ask the session for the collection under one fixed key, so that they work on
// the same copy. It has no entity, as it stands for a whole list and not for one record.
std::shared_ptr<clsAlertRules> RulesOf(const std::shared_ptr<detail::Session>& s) {
    return s->Keyed<clsAlertRules>("clsAlertRules",
                                   [&] { return std::make_shared<clsAlertRules>(s, nullptr); });
}

// The protocol whose code is kCodes[i], if there is one.
detail::EntityPtr StoredProtocol(detail::Server& server, size_t i) {
    detail::EntityPtr stored;
    // The scan does not stop at a match, so the last record with the code counts. A record without
    // a code reads as altUnknown, which is not in kCodes, and so matches no slot.
    for (auto& e : server.Children(0, detail::Kind::AlertProtocol))
        if (e->data.Get(alertprotocol::Code, altUnknown) == kCodes[i]) stored = e;
    return stored;
}
}  // namespace

// ---------------------------------------------------------------- the rules

void clsAlertRules::EnsureCopy() const {
    auto s = Online();
    // A copy read for another user is replaced, and that user's unsaved edits go with it.
    if (loaded_ && loadedFor_ == s->user()) return;
    // The getters are const but load on demand, hence the cast.
    const_cast<clsAlertRules*>(this)->ReadStored();
}

void clsAlertRules::ReadStored() {
    auto s = Online();
    auto& server = s->server();
    // Rules added but not yet saved are in no store record, so a fresh read drops them from the
    // list.
    rules_.clear();
    std::map<int64_t, Ptr<clsAlertRule>> seen;
    for (auto& e : server.Children(0, detail::Kind::AlertRule)) {
        // The object already made for a record is filled again instead of replaced, so a rule that
        // a caller holds stays the one in the list.
        auto& held = byEntity_[e->id];
        if (!held) held = std::make_shared<clsAlertRule>(s, e);
        held->protocol_ = e->data.Get(alertrule::Protocol, altSMTP);
        held->recipient_ = e->data.Get(alertrule::Recipient);
        held->severity_ = e->data.Get(alertrule::Severity, 50);
        held->ruleIds_ = e->data.Get(alertrule::RuleIds);
        // Remembers the values and the version as read; Save finds edits by comparing against
        // these.
        held->loaded_ = {held->protocol_, held->recipient_, held->severity_, held->ruleIds_, e->version};
        seen[e->id] = held;
        rules_.push_back(held);
    }
    // Keeps just the rules found in this pass, so entries for records that have gone from the
    // store fall away.
    byEntity_ = std::move(seen);
    for (size_t i = 0; i < kCodes.size(); ++i) {
        auto& p = protocols_[i];
        // Protocol objects are made once and then refilled, for the same reason as the rules:
        // callers may hold them.
        if (!p) p = std::make_shared<clsAlertProtocol>(s, kCodes[i]);
        p->v_ = {};
        p->loadedDelays_.clear();
        detail::EntityPtr stored = StoredProtocol(server, i);
        p->stored_ = stored;
        p->storedVersion_ = stored ? stored->version : 0;
        if (!stored) {
            // Email without a stored record starts with one delay row: severities up to 99, delay
            // 1 minute. It goes into loaded_ too, so it does not look like an edit.
            if (kCodes[i] == altSMTP) p->v_.delays = {{99, 1}};
            p->loaded_ = p->v_;
            continue;
        }
        p->v_.host = stored->data.Get(alertprotocol::Host);
        p->v_.fromAddress = stored->data.Get(alertprotocol::FromAddress);
        p->v_.replyToAddress = stored->data.Get(alertprotocol::ReplyToAddress);
        p->v_.snmpAddress = stored->data.Get(alertprotocol::SnmpAddress);
        p->v_.snmpPort = stored->data.Get(alertprotocol::SnmpPort);
        p->v_.executeCommand = stored->data.Get(alertprotocol::ExecuteCommand);
        for (auto& d : server.Children(stored->id, detail::Kind::AlertDelay)) {
            p->v_.delays.push_back(
                {d->data.Get(alertdelay::UpperSeverity), d->data.Get(alertdelay::DelayMinutes)});
            // The row entities and their versions are kept so that Save can tell whether the table
            // is still the one read here.
            p->loadedDelays_.emplace_back(d, d->version);
        }
        p->loaded_ = p->v_;
    }
    // Set last, so a first read that raises part-way is repeated at the next use.
    loaded_ = true;
    loadedFor_ = s->user();
}

// Compares object addresses and counts from 1. The answer 0 means the rule is no longer in the
// copy, for example after Remove.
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
    // The index runs from 1 to Count; 0 or Count + 1 raises.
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
    // The copy must be loaded before the rule is appended, because a later first read would clear
    // the list and lose it.
    EnsureCopy();
    // The missing entity marks the rule as new; Save creates a record for it.
    auto rule = std::make_shared<clsAlertRule>(s, nullptr);
    rules_.push_back(rule);
    return rule;
}

void clsAlertRules::Remove(int32_t index) {
    auto s = Online();
    s->RequireRole("QORADAUD");
    // Item loads the copy and checks the index, so the erase below works on a valid position.
    auto r = Item(index);
    s->OnCall("clsAlertRules.Remove", "");
    // The rule leaves the list but stays in byEntity_. Save recognises a removal by that
    // difference.
    rules_.erase(rules_.begin() + (index - 1));
}

Ptr<clsAlertProtocols> clsAlertRules::Protocols() const {
    auto s = Online();
    return s->Keyed<clsAlertProtocols>("clsAlertProtocols",
                                       [&] { return std::make_shared<clsAlertProtocols>(s, nullptr); });
}

// Turns a protocol code into its slot, for example 4 into 2, and raises for a code not in kCodes.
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
    // Pairs new rules with their records. They are joined after Apply, so when the transaction
    // fails the rules still count as new for the next Save.
    std::vector<std::pair<Ptr<clsAlertRule>, detail::EntityPtr>> made;
    server.Apply([&](detail::Change& c) {
        // Starts empty on each run of the lambda, so pairs from an earlier run cannot remain.
        made.clear();
        std::set<const clsAlertRule*> kept;
        for (auto& r : rules_) kept.insert(r.get());
        // The rules this copy removed; one another console removed already stays removed.
        for (auto& [id, r] : byEntity_)
            if (!kept.count(r.get()) && r->entity_ && r->entity_->exists)
                c.RemoveLoaded(r->entity_, r->loaded_.version, r->Shown());
        for (auto& r : rules_) {
            if (!r->entity_) {
                detail::Props d;
                d.Set(alertrule::Protocol, r->protocol_);
                d.Set(alertrule::Recipient, r->recipient_);
                d.Set(alertrule::Severity, r->severity_);
                d.Set(alertrule::RuleIds, r->ruleIds_);
                made.emplace_back(r, c.Create(detail::Kind::AlertRule, 0, std::move(d)));
                continue;
            }
            // Only the fields this copy changed; a rule it left alone keeps another console's change.
            const auto& was = r->loaded_;
            // Skipping an unedited rule also skips its version check, so another console's change
            // to it does not stop this Save.
            if (r->protocol_ == was.protocol && r->recipient_ == was.recipient &&
                r->severity_ == was.severity && r->ruleIds_ == was.ruleIds)
                continue;
            auto& d = c.TouchLoaded(r->entity_, was.version, r->Shown()).data;
            if (r->protocol_ != was.protocol) d.Set(alertrule::Protocol, r->protocol_);
            if (r->recipient_ != was.recipient) d.Set(alertrule::Recipient, r->recipient_);
            if (r->severity_ != was.severity) d.Set(alertrule::Severity, r->severity_);
            if (r->ruleIds_ != was.ruleIds) d.Set(alertrule::RuleIds, r->ruleIds_);
        }
        for (size_t i = 0; i < kCodes.size(); ++i) {
            const auto& proto = *protocols_[i];
            const auto& v = proto.v_;
            const auto& was = proto.loaded_;
            detail::EntityPtr p = proto.stored_;
            // A protocol without a record goes on even when nothing was edited, so the first Save
            // creates a record for each code in kCodes.
            if (p && v == was) continue;
            // Lists each text field with its current value first and its loaded value second, so
            // that creating and updating can use the same table.
            const std::pair<const detail::Field<std::string>*,
                            std::pair<const std::string*, const std::string*>>
                fields[] = {{&alertprotocol::Host, {&v.host, &was.host}},
                            {&alertprotocol::FromAddress, {&v.fromAddress, &was.fromAddress}},
                            {&alertprotocol::ReplyToAddress, {&v.replyToAddress, &was.replyToAddress}},
                            {&alertprotocol::SnmpAddress, {&v.snmpAddress, &was.snmpAddress}},
                            {&alertprotocol::SnmpPort, {&v.snmpPort, &was.snmpPort}},
                            {&alertprotocol::ExecuteCommand, {&v.executeCommand, &was.executeCommand}}};
            if (!p) {
                // None was stored when the copy was read: one another console stored since is a change.
                if (StoredProtocol(server, i)) RaiseEngine(code::ObjectChanged, {proto.Shown()});
                detail::Props data;
                for (auto& [field, value] : fields) data.Set(*field, *value.first);
                // StoredProtocol finds the record by this code, so it has to be stored with the
                // fields.
                data.Set(alertprotocol::Code, kCodes[i]);
                p = c.Create(detail::Kind::AlertProtocol, 0, std::move(data));
            } else {
                bool edited = false;
                // Settled before the record is touched, so an edit of the delay table alone leaves
                // the protocol record as it is.
                for (auto& [field, value] : fields) edited = edited || *value.first != *value.second;
                if (edited) {
                    auto& d = c.TouchLoaded(p, proto.storedVersion_, proto.Shown()).data;
                    for (auto& [field, value] : fields)
                        if (*value.first != *value.second) d.Set(*field, *value.first);
                }
            }
            // A protocol just created goes on even with equal delays: Email's default row is in
            // both the current and the loaded values but not yet in the store.
            if (v.delays == was.delays && proto.stored_) continue;
            // The records in order: rows kept in place where they are, the rest added or removed,
            // when the table is still the one the copy read.
            auto rows = server.Children(p->id, detail::Kind::AlertDelay);
            // For a new protocol both lists are empty and count as equal. Otherwise the number,
            // order, identity and version of the rows must match the read, or Save raises and
            // nothing is overwritten.
            bool same = rows.size() == proto.loadedDelays_.size();
            for (size_t r = 0; same && r < rows.size(); ++r)
                same = rows[r] == proto.loadedDelays_[r].first &&
                       rows[r]->version == proto.loadedDelays_[r].second;
            if (!same) RaiseEngine(code::ObjectChanged, {proto.Shown()});
            // Rows are matched by position. With three stored rows and a new table of two, the
            // first two are updated where they differ and the third is removed below; with a
            // longer table the extra rows are created.
            for (size_t r = 0; r < v.delays.size(); ++r) {
                const auto& d = v.delays[r];
                if (r < rows.size()) {
                    // The default -1 cannot equal an accepted value, so a row that lacks the field
                    // gets it written.
                    if (rows[r]->data.Get(alertdelay::UpperSeverity, -1) != d.UpperSeverity)
                        c.Touch(rows[r]).data.Set(alertdelay::UpperSeverity, d.UpperSeverity);
                    if (rows[r]->data.Get(alertdelay::DelayMinutes, -1) != d.DelayMinutes)
                        c.Touch(rows[r]).data.Set(alertdelay::DelayMinutes, d.DelayMinutes);
                } else {
                    detail::Props row;
                    row.Set(alertdelay::UpperSeverity, d.UpperSeverity);
                    row.Set(alertdelay::DelayMinutes, d.DelayMinutes);
                    c.Create(detail::Kind::AlertDelay, p->id, std::move(row));
                }
            }
            for (size_t r = v.delays.size(); r < rows.size(); ++r) c.Remove(rows[r]);
        }
    });
    // Runs after the transaction has succeeded. Entering the rule in byEntity_ lets ReadStored
    // refill the caller's object instead of making a second one for the same record.
    for (auto& [r, e] : made) {
        r->entity_ = e;
        byEntity_[e->id] = r;
    }
    // The copy becomes what the store holds now, other consoles' saves included.
    ReadStored();
}

// ---------------------------------------------------------------- one rule

Ptr<clsAlertRules> clsAlertRule::AlertRules() const { return RulesOf(Live()); }

// The position is worked out at each call, so it shifts when an earlier rule is removed.
int32_t clsAlertRule::Index() const { return RulesOf(Online())->PositionOf(this); }

// Uses the recipient as loaded, so a message names the rule as it was read even after the
// recipient was edited.
std::string clsAlertRule::Shown() const { return "alert rule " + loaded_.recipient; }

int32_t clsAlertRule::Protocol() const {
    RulesOf(Online())->EnsureCopy();
    return protocol_;
}
void clsAlertRule::Protocol(int32_t p) {
    // The load comes before the assignment, here and in the other setters, because a later load
    // would overwrite the new value. The setters ask for no role; Save does.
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
    // Both ends are allowed: 1 and 100 pass, 0 and 101 raise.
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
    // The IDs are checked before the assignment, so one bad ID leaves the former list in place.
    // Duplicates are then dropped.
    for (auto& id : ids) RefuseControls(id, "An alert rule ID");
    ruleIds_ = detail::EachOnce(ids);
}
std::string clsAlertRule::RuleIDsText() const {
    std::string out;
    // The comma goes in front of an ID once the text is no longer empty: "r1" and "r2" give
    // "r1,r2", and no IDs give an empty text.
    for (auto& id : RuleIDs()) out += (out.empty() ? "" : ",") + id;
    return out;
}

// ---------------------------------------------------------------- protocols

Ptr<clsAlertProtocol> clsAlertProtocols::Item(int32_t code) const {
    auto rules = RulesOf(Online());
    // An unknown code raises here, before a copy is read.
    size_t slot = clsAlertRules::Slot(code);
    rules->EnsureCopy();
    // ReadStored fills the slot for each code in kCodes, so a protocol without a stored record
    // also has an object.
    return rules->protocols_[slot];
}

// Returns the same shared object as Item; edits made through it wait in the copy for
// clsAlertRules::Save.
Ptr<clsAlertProtocol> clsAlertProtocols::EditItem(int32_t code) { return Item(code); }

// Passes no entity to the base, as the protocol may have no record yet. ReadStored puts the
// record, if there is one, into stored_.
clsAlertProtocol::clsAlertProtocol(std::weak_ptr<detail::Session> s, int32_t code)
    : EngineObject(std::move(s), nullptr), code_(code) {}

std::string clsAlertProtocol::Shown() const {
    return code_ == altSMTP ? "Email protocol" : code_ == altSNMP ? "SNMP protocol" : "Custom protocol";
}

// The six text setters share this path; the member pointer selects the field. The order is load,
// check, assign, so refused text leaves the old value.
void clsAlertProtocol::Set(std::string Values::*field, const std::string& v, const char* what) {
    RulesOf(Online())->EnsureCopy();
    RefuseControls(v, what);
    v_.*field = v;
}

// The comma operator loads the copy first and then reads the field. The other text getters do the
// same.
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
// The port is held as text, like the other fields of the protocol.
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
    // The whole table is checked before it is assigned, so one bad row leaves the old table
    // intact. A bound of 0 or 100 and a delay of 0 are accepted, and the rows keep the caller's
    // order.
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
    // Email supports delays whatever its table holds, Custom just while its table has rows, and
    // SNMP not at all.
    if (code_ == altSMTP) return true;
    if (code_ == altCustom) return !DelayTable().empty();
    return false;
}

}  // namespace vrdeng50
