/*
 * Presents the stored entities for operating systems, the event source types each one offers and
 * the event sources of a machine as objects, and changes those sources. An OS type leads to its
 * platform types, a platform type is what Add turns into a source under a machine, and a source
 * finds its type again through PlatformType. Reads go to the entity's data at the time of the
 * call. Changes to a source run in one order: session, role, checks of the object and its input,
 * OnCall, then a single Apply, so a refused call leaves the store as it was. Stored secrets are
 * handed out as a mask.
 */
#include "engine/Platforms.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "engine/Agents.h"
#include "engine/Helpers.h"
#include "engine/Schedule.h"
#include "engine/detail/Collection.h"
#include "engine/detail/Fields.h"
#include "engine/detail/NewObjects.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/Format.h"

namespace vrdeng50 {

using detail::json;

namespace {

// Shared by Rename and Add so that both refuse a name with the same text; the limit is passed in
// because it comes from the session and is 64 only as a default.
std::string EventSourceNameRule(int32_t most) {
    return "an event source name has 1 to " + std::to_string(most) +
           " characters, none of them a control character";
}

// The event source of a machine with that name, case aside, that audits the same
// machine: the machine's own sources, or its remote sources of one remote machine.
detail::EntityPtr SourceNamed(detail::Session& s, int64_t agent, const std::string& name, bool remote,
                              const std::string& remoteMachine) {
    // Example: a machine can hold its own "Security" next to remote ones named "Security" for
    // machines A and B, but a second remote "security" for "a" is found here and refused by the
    // callers. The remote machine is compared only for remote sources, so callers may pass any
    // text for a local one.
    for (auto& x : s.server().Children(agent, "source")) {
        if (!detail::IEquals(x->data.Get(source::Platform), name)) continue;
        const bool otherRemote = x->data.Get(source::Remote);
        if (otherRemote != remote) continue;
        if (remote && !detail::IEquals(x->data.Get(source::RemoteMachine), remoteMachine)) continue;
        return x;
    }
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------- OS types

std::string clsOSType::ID() const { return Get(ostype::Id); }
std::string clsOSType::Name() const { return Get(ostype::Name); }

// The collection wraps the OS type's own entity, so it is made under a key with a prefix;
// "ptypes:" keeps it apart from other objects made for an entity id, such as "sysplat:" and
// "collect:".
Ptr<clsPlatformTypes> clsOSType::PlatformTypes() {
    auto s = Live();
    return s->Keyed<clsPlatformTypes>("ptypes:" + std::to_string(entity_->id),
                                      [&] { return std::make_shared<clsPlatformTypes>(s, entity_); });
}

// OS types hang under parent 0, the top of the tree, while platform types hang under their OS type
// and sources under their machine.
std::vector<Ptr<clsOSType>> clsOSTypes::Items() const {
    auto s = Online();
    return detail::Members::Children(*s, 0, "ostype").Items<clsOSType>();
}

int32_t clsOSTypes::Count() const { return detail::Members::Children(*Online(), 0, "ostype").Count(); }

Ptr<clsOSType> clsOSTypes::Item(int32_t index) const {
    auto s = Online();
    return detail::Members::Children(*s, 0, "ostype").Item<clsOSType>(index);
}

// The id must match exactly, case included. The out parameter is written in both cases: without a
// match it is emptied, so a caller never goes on with the text it passed in.
bool clsOSTypes::GetOSName(const std::string& id, std::string& name) const {
    for (auto& t : Items())
        if (t->ID() == id) {
            name = t->Name();
            return true;
        }
    name.clear();
    return false;
}

// An unknown name gives an empty id and raises nothing; the caller has to test for it.
std::string clsOSTypes::GetOSID(const std::string& name) const {
    auto t = ItemByName(name);
    return t ? t->ID() : std::string();
}

// Case is ignored here, unlike in clsPlatformTypes.ItemByName, which compares exactly. Null when
// no OS type has the name.
Ptr<clsOSType> clsOSTypes::ItemByName(const std::string& name) const {
    for (auto& t : Items())
        if (detail::IEquals(t->Name(), name)) return t;
    return nullptr;
}

// ---------------------------------------------------------------- platform types

std::string clsPlatformType::Name() const { return Get(platformtype::Name); }
int32_t clsPlatformType::Kind() const { return Get(platformtype::SourceKind); }

// A platform type is a child of its OS type, so the parent id is the whole link.
Ptr<clsOSType> clsPlatformType::OSType() const {
    auto s = Live();
    return s->Obj<clsOSType>(s->server().Get(entity_->parent));
}

int32_t clsPlatformType::SecurityLogKind() const { return Get(platformtype::SecurityLogKind); }
bool clsPlatformType::HasAuditProfile() const { return Get(platformtype::HasAuditProfile); }
std::vector<std::string> clsPlatformType::AuditProfileNames() const {
    return Get(platformtype::AuditProfileNames);
}
int32_t clsPlatformType::RealTimeAlertMode() const { return Get(platformtype::RealTimeAlertMode); }
bool clsPlatformType::RealTimeAlertCapable() const { return Get(platformtype::RealTimeAlertCapable); }
bool clsPlatformType::RemoteCollect() const { return Get(platformtype::RemoteCollect); }

// Answers name, description and value, in that order; AuditList relies on positions 0 and 2.
std::vector<std::array<std::string, 3>> clsPlatformType::GetAuditProfileProperties(
    int32_t securityLogKind) const {
    std::vector<std::array<std::string, 3>> out;
    for (auto& p : entity_->data.Get(platformtype::AuditProfileProperties, json::array())) {
        // A property without a log kind belongs to all of them. Example: asked for kind 2, an
        // entry marked 1 is left out, while one marked 2 and one without a mark are both returned.
        if (p.contains("securityLogKind") && p.value("securityLogKind", 0) != securityLogKind) continue;
        out.push_back({p.value("name", ""), p.value("description", ""), p.value("value", "")});
    }
    return out;
}

std::vector<Ptr<clsPlatformType>> clsPlatformTypes::Items() const {
    auto s = Live();
    return detail::Members::Children(*s, entity_->id, "platformtype").Items<clsPlatformType>();
}

int32_t clsPlatformTypes::Count() const {
    return detail::Members::Children(*Live(), entity_->id, "platformtype").Count();
}

Ptr<clsPlatformType> clsPlatformTypes::Item(int32_t index) const {
    auto s = Live();
    return detail::Members::Children(*s, entity_->id, "platformtype").Item<clsPlatformType>(index);
}

// Exact comparison: "security" does not find "Security". Null when nothing matches.
Ptr<clsPlatformType> clsPlatformTypes::ItemByName(const std::string& name) const {
    for (auto& t : Items())
        if (t->Name() == name) return t;
    return nullptr;
}

// ---------------------------------------------------------------- system platform instance

Ptr<clsAgent> clsSysPlatformInstance::Agent() const {
    auto s = Live();
    return s->Obj<clsAgent>(s->server().Get(entity_->parent));
}

// The id of the source entity as decimal text.
std::string clsSysPlatformInstance::Value() const { return std::to_string(entity_->id); }

// This object and the event source are two views of one entity, so the same entity is handed on;
// ParentObject goes the opposite way.
Ptr<clsLogPlatformInstance> clsSysPlatformInstance::LogPlatformInstance() const {
    auto s = Live();
    return s->Obj<clsLogPlatformInstance>(entity_);
}

// ---------------------------------------------------------------- event sources

rt::Variant clsLogPlatformInstance::GetProperty(std::string_view name) const {
    // Properties read by name at run time. Names not listed here go to the base class, so a new
    // one has to be added above that last call.
    if (name == "IsRemote") return IsRemote();
    if (name == "ActivePlatformName") return ActivePlatformName();
    if (name == "Name") return Name();
    return EngineObject::GetProperty(name);
}

clsLogPlatformInstance::clsLogPlatformInstance(std::weak_ptr<detail::Session> s,
                                               std::shared_ptr<detail::Entity> e)
    : EngineObject(std::move(s), std::move(e)) {
    // Called for its side effect: it fills machineName_ while the machine can still be read, so
    // that Name has something to show once the machine or the session is gone.
    Name();
}

// Machine name, a space, then the source's name. The machine's name is read afresh and remembered
// on each call; when session or machine is missing, the last remembered one is used, so this does
// not raise for a lost session.
std::string clsLogPlatformInstance::Name() const {
    if (auto s = session_.lock())
        if (auto a = s->server().Get(entity_->parent)) machineName_ = a->data.Get(agent::Name, machineName_);
    return machineName_ + " " + ActivePlatformName();
}

std::string clsLogPlatformInstance::ActivePlatformName() const { return Get(source::Platform); }

void clsLogPlatformInstance::Rename(const std::string& name) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {ActivePlatformName()});
    const int32_t most = s->Limit("MaxEventSourceNameLength", 64);
    if (name.empty() || detail::HasControlChars(name) || static_cast<int32_t>(name.size()) > most)
        RaiseEngine(code::InvalidName, {name, EventSourceNameRule(most)});
    // The search ignores case, so a rename that only changes case, such as "security" to
    // "Security", finds this very source. Comparing with entity_ lets that through and refuses a
    // name only when another source holds it.
    auto same = SourceNamed(*s, entity_->parent, name, IsRemote(), RemoteMachineName());
    if (same && same != entity_) RaiseEngine(code::NameExists, {name});
    s->OnCall("clsLogPlatformInstance.Rename", Name());
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(source::Platform, name); });
}

Ptr<clsAgent> clsLogPlatformInstance::Agent() const {
    auto s = Live();
    return s->Obj<clsAgent>(s->server().Get(entity_->parent));
}

// The entity already serves as a clsLogPlatformInstance, so the system view is made under a key of
// its own instead of by Obj.
Ptr<clsSysPlatformInstance> clsLogPlatformInstance::ParentObject() const {
    auto s = Live();
    return s->Keyed<clsSysPlatformInstance>("sysplat:" + std::to_string(entity_->id), [&] {
        return std::make_shared<clsSysPlatformInstance>(s, entity_);
    });
}

// A source without a stored type is looked up by its own name. Null when no type matches, so
// callers have to test the result.
Ptr<clsPlatformType> clsLogPlatformInstance::PlatformType() const {
    auto s = Live();
    std::string type = Get(source::Type, ActivePlatformName());
    // The type offered by the machine's OS first, then any type of that name.
    std::string os;
    if (auto a = s->server().Get(entity_->parent)) os = a->data.Get(agent::Os);
    detail::EntityPtr found;
    for (auto& t : s->server().All("platformtype")) {
        if (t->data.Get(platformtype::Name) != type) continue;
        auto owner = s->server().Get(t->parent);
        if (owner && owner->data.Get(ostype::Id) == os) return s->Obj<clsPlatformType>(t);
        // Only the first type of that name under another OS is remembered, and the loop goes on
        // because a type under the machine's own OS may still follow and takes precedence.
        if (!found) found = t;
    }
    return found ? s->Obj<clsPlatformType>(found) : nullptr;
}

bool clsLogPlatformInstance::IsRemote() const { return Get(source::Remote); }
// A source that is not remote collects on its own machine: that machine's name.
std::string clsLogPlatformInstance::RemoteMachineName() const {
    std::string name = Get(source::RemoteMachine);
    // A remote source with no machine stored answers an empty text; only a local source falls back
    // to its parent machine.
    if (!name.empty() || IsRemote() || !entity_) return name;
    auto s = session_.lock();
    if (!s) return name;
    auto machine = s->server().Get(entity_->parent);
    return machine ? machine->data.Get(agent::Name) : name;
}

// A user information source, or a remote source the server also reads user
// information from (a domain's directory collected through it).
bool clsLogPlatformInstance::IsUserInformationSource() const {
    auto t = PlatformType();
    return (t && t->Kind() == pkUserInformation) || (IsRemote() && Get(source::UserInformation));
}

// A source with nothing stored counts as active.
bool clsLogPlatformInstance::Active() const { return Get(source::Active, true); }

void clsLogPlatformInstance::Active(bool v) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {ActivePlatformName()});
    // Setting the present value returns before OnCall and Apply, so it makes no change in the
    // store.
    if (Active() == v) return;
    s->OnCall("clsLogPlatformInstance.Active", Name());
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(source::Active, v); });
}

int32_t clsLogPlatformInstance::CollectedEventCount() const { return Get(source::Events); }

// The link is kept on the database's side, as a list of source ids, so counting means going
// through all databases.
int32_t clsLogPlatformInstance::DatabaseCount() const {
    auto s = Live();
    int32_t n = 0;
    for (auto& db : s->server().All("database"))
        if (detail::ListHolds(*db, database::Sources, entity_->id)) ++n;
    return n;
}

bool clsLogPlatformInstance::SysPlatformInstance() const { return Get(source::SysPlatform); }
// Prefers the raw value, seconds since 1970, and shows it in local time; when that can't be read
// as a positive number, the stored display text is returned as it is.
std::string clsLogPlatformInstance::LastCollect() const {
    const std::string value = Get(source::LastCollectValue);
    int64_t seconds = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, seconds);
    // A fraction is cut off: "86400.5" reads as 86400. "12ab", a leading space or plus sign, zero,
    // a negative number and one too large for 64 bits all go to the stored text.
    if (value.empty() || error != std::errc() || seconds <= 0 || (stop != end && *stop != '.'))
        return Get(source::LastCollect);
    constexpr double kUnixEpoch = 25569;  // 1 January 1970 as a date serial
    // Date serials count in days, hence the division by the 86400 seconds of a day. Example: 86400
    // gives 25569 + 1 = 25570, which is 2 January 1970.
    const rt::Date server{kUnixEpoch + static_cast<double>(seconds) / 86400.0};
    return rt::ShownDate(clsDateFormat().ToLocalTime(server));
}
std::string clsLogPlatformInstance::LastCollectValue() const { return Get(source::LastCollectValue); }

// Null when the source has no stored schedule and none was made by LoadCollectSchedule. Callers
// test for null to learn whether a schedule exists, so making one here unasked would change that
// answer.
Ptr<clsSchedule> clsLogPlatformInstance::CollectSchedule() {
    auto s = Live();
    std::string key = "collect:" + std::to_string(entity_->id);
    // A stored schedule is an object: told from its text, not decoded.
    const detail::Cell* c = entity_->data.find(source::Collect.id());
    bool stored = c && c->type() == detail::Cell::Json && c->text().substr(0, 1) == "{";
    if (!stored && !s->Has(key)) return nullptr;
    return s->Keyed<clsSchedule>(key, [&] {
        return std::make_shared<clsSchedule>(
            clsSchedule::Owner{s, entity_, source::Collect.id(), sptCollect, "QORADSYS"});
    });
}

// Makes the schedule object even when nothing is stored. After this CollectSchedule finds it under
// the key, which is how a source gets its first schedule: load, edit, then SaveCollectSchedule.
// The key and the owner must stay the same as in CollectSchedule, or the two would work on
// different objects.
void clsLogPlatformInstance::LoadCollectSchedule() {
    auto s = Online();
    s->OnCall("clsLogPlatformInstance.LoadCollectSchedule", Name());
    std::string key = "collect:" + std::to_string(entity_->id);
    s->Keyed<clsSchedule>(key, [&] {
        return std::make_shared<clsSchedule>(
            clsSchedule::Owner{s, entity_, source::Collect.id(), sptCollect, "QORADSYS"});
    });
}

// Raises NotFound when there is neither a stored schedule nor a loaded one; it does not create an
// empty one to save.
void clsLogPlatformInstance::SaveCollectSchedule() {
    auto sched = CollectSchedule();
    if (!sched) RaiseEngine(code::NotFound, {"CollectSchedule"});
    sched->Save();
}

namespace {

// A secret: flagged by the type's data, or named so.
bool IsSecret(const json& p) { return detail::IsSecretProperty(p); }

// A secret may be held sealed or as plain text; either counts as present.
bool HasSecret(const json& p) { return !p.value("valueSealed", "").empty() || !p.value("value", "").empty(); }

// Names come in list order, the same order as ValuesOf, so callers pair name and value by
// position. A missing name gives an empty text to keep the positions aligned.
std::vector<std::string> NamesOf(const json& list) {
    std::vector<std::string> out;
    for (auto& p : list) out.push_back(p.value("name", ""));
    return out;
}

// Values as handed out: a stored secret reads as the mask.
std::vector<std::string> ValuesOf(const json& list) {
    // A secret that was never set reads as an empty text instead of the mask, so a caller can tell
    // the two apart without seeing the value.
    std::vector<std::string> out;
    for (auto& p : list) {
        if (IsSecret(p))
            out.push_back(HasSecret(p) ? clsLogPlatformInstance::kMask : "");
        else
            out.push_back(p.value("value", ""));
    }
    return out;
}

// The list with new values written in; the mask given back keeps a secret.
json WithValues(detail::Session& s, json list, const std::vector<std::string>& values) {
    // Values are matched by position only, so a list of another length is refused as a whole. The
    // list is a copy, and raising here leaves the stored one untouched.
    if (values.size() != list.size())
        RaiseInvalid("The event source takes " + std::to_string(list.size()) + " property values, not " +
                     std::to_string(values.size()) + ".");
    for (size_t i = 0; i < list.size(); ++i) {
        auto& p = list[i];
        const std::string& v = values[i];
        if (IsSecret(p)) {
            // Callers read the values, change some and hand all of them back. The mask then means
            // "not edited"; without this step the mask itself would be sealed in place of the real
            // secret.
            if (v == clsLogPlatformInstance::kMask && HasSecret(p)) continue;
            // The plain text goes first, whatever follows: an empty value then clears the secret
            // altogether, and another one is kept only in sealed form.
            p.erase("value");
            if (v.empty())
                p.erase("valueSealed");
            else
                p["valueSealed"] = s.Seal(v).text();
        } else {
            p["value"] = v;
        }
    }
    return list;
}

}  // namespace

std::vector<std::string> clsLogPlatformInstance::PropertyNames() const {
    return NamesOf(entity_->data.Get(source::Properties, json::array()));
}

std::vector<std::string> clsLogPlatformInstance::PropertyValues() const {
    return ValuesOf(entity_->data.Get(source::Properties, json::array()));
}

void clsLogPlatformInstance::PropertyValues(const std::vector<std::string>& values) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {ActivePlatformName()});
    s->OnCall("clsLogPlatformInstance.PropertyValues", Name());
    // Built before Apply, so a wrong count or a failing seal raises before the change begins.
    json list = WithValues(*s, entity_->data.Get(source::Properties, json::array()), values);
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(source::Properties, list); });
}

namespace {
// Declared ahead because PropertyPasswordMatches needs it; the definition follows further down in
// the same unnamed namespace.
json AuditList(const clsLogPlatformInstance& source, const detail::Props& data);

// Equal texts, in a time that depends on their lengths only.
bool SameSecretText(const std::string& a, const std::string& b) {
    // sodium_memcmp compares a fixed number of bytes, so both texts are first hashed to the same
    // size. Comparing the texts directly would need equal lengths and would reveal where they
    // differ.
    unsigned char ha[crypto_generichash_BYTES], hb[crypto_generichash_BYTES];
    crypto_generichash(ha, sizeof ha, reinterpret_cast<const unsigned char*>(a.data()), a.size(), nullptr, 0);
    crypto_generichash(hb, sizeof hb, reinterpret_cast<const unsigned char*>(b.data()), b.size(), nullptr, 0);
    return sodium_memcmp(ha, hb, sizeof ha) == 0;
}
}  // namespace

// Tells whether a typed text equals a stored secret without handing the secret out. The first
// secret property with the exact name decides; an unknown name, or one that is no secret, answers
// false.
bool clsLogPlatformInstance::PropertyPasswordMatches(const std::string& name, const std::string& typed,
                                                     bool auditProfile) const {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {ActivePlatformName()});
    // The mask is what callers were shown in place of the secret, so it is no real entry and never
    // matches. sodium_init answers 1 when the library is already set up, so only a negative result
    // is a failure.
    if (typed == kMask || sodium_init() < 0) return false;
    const json list =
        auditProfile ? AuditList(*this, entity_->data) : entity_->data.Get(source::Properties, json::array());
    for (auto& p : list) {
        if (p.value("name", "") != name || !IsSecret(p)) continue;
        const std::string sealed = p.value("valueSealed", "");
        // The sealed form is preferred; a plain value is read only when there is none.
        std::string stored = sealed.empty() ? p.value("value", "") : s->Unseal(sealed);
        const bool same = SameSecretText(stored, typed);
        // Wipes the unsealed copy before the string gives its memory back. It has to come after
        // the comparison, whose result is kept in a variable for that reason.
        sodium_memzero(stored.data(), stored.size());
        return same;
    }
    return false;
}

int32_t clsLogPlatformInstance::AuditProfileSupport() const { return Get(source::AuditProfileSupport); }
// -1, the level ApplyAuditProfile stores as "None", is also the answer for a source that has none
// stored.
int32_t clsLogPlatformInstance::AuditProfile() const { return Get(source::AuditProfile, -1); }
std::string clsLogPlatformInstance::AuditProfileName() const { return Get(source::AuditProfileName); }

// Only the type's named profiles. The four names left out have level codes of their own in
// ApplyAuditProfile, where the names listed here are applied with level 4.
std::vector<std::string> clsLogPlatformInstance::AuditProfileLevels() const {
    std::vector<std::string> levels;
    if (auto type = PlatformType())
        for (auto& name : type->AuditProfileNames())
            if (name != "High" && name != "Medium" && name != "Low" && name != "None") levels.push_back(name);
    return levels;
}

// OnCall runs only while there is a session and the entity is still known; the answer itself comes
// from ExistsOnServer in either case.
bool clsLogPlatformInstance::Exists() const {
    if (auto s = session(); s && entity_ && entity_->exists)
        s->OnCall("clsLogPlatformInstance.Exists", Name());
    return ExistsOnServer();
}

// Goes by the account alone: an account stored without a password still counts.
bool clsLogPlatformInstance::HasStoredCredentials() const { return !Get(source::AdminAccount).empty(); }

namespace {
// The source's audit profile properties, else its type's defaults.
json AuditList(const clsLogPlatformInstance& source, const detail::Props& data) {
    // A stored list wins even when it is empty. The defaults are worked out at each call and are
    // first stored by AuditProfilePropertyValues, so until then a changed type shows through.
    if (data.Has(source::AuditProperties)) return data.Get(source::AuditProperties);
    json out = json::array();
    // A source whose type can't be found gets an empty list. The description, position 1, is not
    // carried over.
    if (auto t = source.PlatformType())
        for (auto& p : t->GetAuditProfileProperties(t->SecurityLogKind()))
            out.push_back({{"name", p[0]}, {"value", p[2]}});
    return out;
}
}  // namespace

std::vector<std::string> clsLogPlatformInstance::AuditProfilePropertyNames() const {
    return NamesOf(AuditList(*this, entity_->data));
}

std::vector<std::string> clsLogPlatformInstance::AuditProfilePropertyValues() const {
    return ValuesOf(AuditList(*this, entity_->data));
}

void clsLogPlatformInstance::AuditProfilePropertyValues(const std::vector<std::string>& values) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {ActivePlatformName()});
    s->OnCall("clsLogPlatformInstance.AuditProfilePropertyValues", Name());
    json list = WithValues(*s, AuditList(*this, entity_->data), values);
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(source::AuditProperties, list); });
}

void clsLogPlatformInstance::ApplyAuditProfile(int32_t level, const std::string& account,
                                               const std::string& password, const std::string& profileName,
                                               int32_t remember) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {ActivePlatformName()});
    if (!AuditProfileSupport()) RaiseEngine(code::NotSupported, {"ApplyAuditProfile"});
    // This check guards the array index below: 3 must be refused, since levelNames has entries for
    // 0 to 2 only and -1 and 4 are handled without it.
    if (level != -1 && level != 0 && level != 1 && level != 2 && level != 4)
        RaiseInvalid("The audit profile level " + std::to_string(level) +
                     " is not valid: it must be None, High, Medium, Low or a named profile.");
    if (remember != 1 && remember != 0 && remember != -1)
        RaiseInvalid("Whether to remember the credentials must be yes, no or unchanged.");
    if (detail::HasControlChars(account) || detail::HasControlChars(profileName))
        RaiseInvalid("The administrator account and the profile name cannot hold a control character.");
    s->OnCall("clsLogPlatformInstance.ApplyAuditProfile", Name());
    (void)password;  // used for the machine only: never kept, traced or logged
    static const char* levelNames[] = {"High", "Medium", "Low"};
    // Examples: level 1 stores "Medium", level -1 stores "None", and level 4 with "Strict" stores
    // "Strict".
    std::string name = level == 4 ? profileName : level == -1 ? std::string("None") : levelNames[level];
    // Level -1 with empty texts is the reset of a machine being removed: the stored credentials go too.
    const bool reset = level == -1 && account.empty() && password.empty() && profileName.empty();
    s->server().Apply([&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(source::AuditProfile, level);
        d.Set(source::AuditProfileName, name);
        if (reset) {
            d.Erase(source::AdminAccount);
            d.Erase(source::AdminPasswordSealed);
        }
    });
}

std::string clsLogPlatformInstance::AdministratorName() const { return Get(source::AdminAccount); }

// The sealed password is never opened here; the caller only learns whether one is stored.
std::string clsLogPlatformInstance::AdministratorPassword() const {
    return Get(source::AdminPasswordSealed).empty() ? std::string() : kMask;
}

void clsLogPlatformInstance::StoreCredentials(const std::string& account, const std::string& password) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {ActivePlatformName()});
    if (detail::HasControlChars(account))
        RaiseInvalid("The administrator account cannot hold a control character.");
    s->OnCall("clsLogPlatformInstance.StoreCredentials", Name());
    // An empty password stores an empty seal, which replaces an earlier password, and
    // AdministratorPassword then answers an empty text. Sealing is done before Apply so that a
    // failure there can't leave the new account with the old password.
    detail::Sealed sealed = password.empty() ? detail::Sealed() : s->Seal(password);
    s->server().Apply([&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(source::AdminAccount, account);
        d.Set(source::AdminPasswordSealed, sealed);
    });
}

// Answers the number of databases whose entry was dropped, not the number of events. Example: with
// loaded {"7": 100, "9": 40} and only database 7 still holding the source, {"7": 100} is kept and
// the answer is 1.
int32_t clsLogPlatformInstance::DeleteData(int32_t) {
    auto s = Online();
    s->RequireRole("QORDLLOG");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {ActivePlatformName()});
    s->OnCall("clsLogPlatformInstance.DeleteData", Name());
    // "loaded": {"<database id>": events}; only the databases that left the source lose theirs.
    json loaded = entity_->data.Get(source::Loaded, json::object());
    // Anything other than an object is treated as empty, since the loop below needs keys.
    if (!loaded.is_object()) loaded = json::object();
    std::set<std::string> holding;
    // The ids are turned into text because the keys of "loaded" are text.
    for (auto& db : s->server().All("database"))
        if (detail::ListHolds(*db, database::Sources, entity_->id)) holding.insert(std::to_string(db->id));
    json kept = json::object();
    int32_t cleared = 0;
    for (auto& [db, n] : loaded.items()) {
        if (holding.count(db))
            kept[db] = n;
        else
            ++cleared;
    }
    // With nothing to drop, the store is not touched.
    if (cleared)
        s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(source::Loaded, kept); });
    return cleared;
}

namespace {
// The members shown are the machine's sources less those hidden by RemoveItem. Reading them also
// prunes the hidden list, which is why the const members of the collection can change it. The
// result is given a pointer to that list, so use it while the collection lives.
detail::Members Sources(detail::Session& s, const detail::EntityPtr& agent, std::vector<int64_t>& hidden,
                        int64_t& gen) {
    s.PruneHidden(hidden, gen, 0);
    return detail::Members::Children(s, agent->id, "source", &hidden);
}
}  // namespace

std::vector<Ptr<clsLogPlatformInstance>> clsLogPlatformInstances::Items() const {
    auto s = Online();
    return Sources(*s, entity_, hidden_, hiddenGen_).Items<clsLogPlatformInstance>();
}

bool clsLogPlatformInstances::Contains(const Ptr<clsLogPlatformInstance>& source) const {
    auto s = Online();
    return Sources(*s, entity_, hidden_, hiddenGen_).Contains(source);
}

int32_t clsLogPlatformInstances::Count() const {
    auto s = Online();
    return Sources(*s, entity_, hidden_, hiddenGen_).Count();
}

Ptr<clsLogPlatformInstance> clsLogPlatformInstances::Item(int32_t index) const {
    auto s = Online();
    return Sources(*s, entity_, hidden_, hiddenGen_).Item<clsLogPlatformInstance>(index);
}

// Creates a source of the given type under this machine and returns its object. An empty name
// takes the type's name, and the length, character and duplicate checks then apply to that name
// too.
Ptr<clsLogPlatformInstance> clsLogPlatformInstances::Add(const Ptr<clsPlatformType>& type,
                                                         const std::string& name,
                                                         const std::string& machineOrAddress, bool remote,
                                                         const std::string& osId) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    detail::RequireOwn(s, type, "event source type");
    // Real-time and user information types need a further role on top of QORADSYS, so the kind has
    // to be read first, after RequireOwn has checked the type.
    if (type->Kind() == pkRealTime) s->RequireRole("QORADAUD");
    if (type->Kind() == pkUserInformation) s->RequireRole("QOREDPOL");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Get(agent::Name)});
    std::string platform = name.empty() ? type->Name() : name;
    const int32_t most = s->Limit("MaxEventSourceNameLength", 64);
    if (detail::HasControlChars(platform) || static_cast<int32_t>(platform.size()) > most)
        RaiseEngine(code::InvalidName, {platform, EventSourceNameRule(most)});
    if (SourceNamed(*s, entity_->id, platform, remote, machineOrAddress))
        RaiseEngine(code::NameExists, {platform});
    if (detail::HasControlChars(machineOrAddress)) RaiseEngine(code::InvalidAddress, {machineOrAddress});
    s->OnCall("clsLogPlatformInstances.Add", platform);
    // A new source starts with the properties its type brings and its type's audit profile capability.
    detail::Props data = detail::NewSourceData(*type->entity(), platform, remote, machineOrAddress, osId);
    // Filled inside Apply and declared outside, because the object for the new entity can be made
    // only after the change has gone through.
    detail::EntityPtr e;
    s->server().Apply([&](detail::Change& c) { e = c.Create(detail::Kind::Source, entity_->id, data); });
    return s->Obj<clsLogPlatformInstance>(e);
}

// Deletes the source from the store, unlike RemoveItem. The parent check refuses a source of
// another machine, which RequireOwn alone is not given the means to notice.
void clsLogPlatformInstances::Remove(const Ptr<clsLogPlatformInstance>& source) {
    auto s = Online();
    s->RequireRole("QORDLLOG");
    detail::RequireOwn(s, source, "event source");
    if (source->entity()->parent != entity_->id) RaiseEngine(code::NotFound, {source->Name()});
    s->OnCall("clsLogPlatformInstances.Remove", source->Name());
    s->server().Apply([&](detail::Change& c) {
        // The references to the source are detached in the same change that removes it, so no
        // state in between, with a reference to a missing source, is stored.
        s->DetachSources(c, {source->EntityId()});
        c.Remove(source->entity());
    });
}

// Hides the source in this collection object only: nothing is changed in the store, no role is
// needed, and Refresh brings it back. Null is ignored.
void clsLogPlatformInstances::RemoveItem(const Ptr<clsLogPlatformInstance>& source) {
    if (!source) return;
    auto s = Live();
    s->PruneHidden(hidden_, hiddenGen_, 0);
    hidden_.push_back(source->EntityId());
}

void clsLogPlatformInstances::Refresh() {
    auto s = Online();
    s->OnCall("clsLogPlatformInstances.Refresh", Get(agent::Name));
    // Members are read from the session at each call, so forgetting the hidden ids is all a
    // refresh has to do here.
    hidden_.clear();
}

}  // namespace vrdeng50
