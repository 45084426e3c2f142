/*
 * Serves the console's windows with input limits, name checks, time conversion, texts for rule and
 * condition codes, and an editing copy of the reporting settings. The limits come from the session
 * while it lives and from built-in defaults after that. The texts come from tables whose positions
 * are the codes, so table order is part of the contract. The reporting settings are read into a
 * snapshot at first use, changes collect beside it, and Save writes them in one transaction after
 * comparing the snapshot with the store.
 */
#include "engine/Helpers.h"

#include <ctime>

#include "engine/Agents.h"
#include "engine/Platforms.h"
#include "engine/Policy.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

// The default constructor of clsInputCheck gets its session from this function; the declaration
// must keep matching the definition.
std::weak_ptr<detail::Session> CurrentSessionForHelpers();

using detail::json;

// ---------------------------------------------------------------- input limits

clsInputCheck::clsInputCheck() : session_(CurrentSessionForHelpers()) {}
// The session is held weakly, so a check object kept by a window does not keep the session alive.
clsInputCheck::clsInputCheck(std::weak_ptr<detail::Session> s) : session_(std::move(s)) {}

// The lock keeps the session alive for the length of the call. Once the session is gone the
// default counts, so MaxMachineNameLength then gives 31 and no error is raised.
int32_t clsInputCheck::Limit(const char* key, int32_t def) const {
    auto s = session_.lock();
    return s ? s->Limit(key, def) : def;
}

int32_t clsInputCheck::MaxMachineNameLength() const { return Limit("MaxMachineNameLength", 31); }
int32_t clsInputCheck::MaxEventSourceNameLength() const { return Limit("MaxEventSourceNameLength", 64); }
int32_t clsInputCheck::MaxNameNumber() const { return Limit("MaxNameNumber", 99); }
int32_t clsInputCheck::MaxDatabases() const { return Limit("MaxDatabases", 32); }
int32_t clsInputCheck::MaxDatabaseNameLength() const { return Limit("MaxDatabaseNameLength", 30); }

// The server record's own limit wins if it has one; with no session, no record or no such entry
// the answer is 1 January 1970.
rt::Date clsInputCheck::EarliestDate() const {
    if (auto s = session_.lock())
        if (auto rec = s->serverRecord()) {
            auto limits = rec->data.Get(server::Limits, json::object());
            if (limits.contains("EarliestDate")) return rt::Date{detail::ParseDate(limits["EarliestDate"])};
        }
    return rt::Date{detail::SerialOf(1970, 1, 1)};
}

// ---------------------------------------------------------------- names

bool clsNameCheck::IsValidLength(const std::string& name) const {
    // Made anew for each check, so a name is measured against the limits of the session that is
    // current now. The length counts bytes: a letter stored in two bytes counts twice.
    clsInputCheck limits;
    return !name.empty() && static_cast<int32_t>(name.size()) <= limits.MaxEventSourceNameLength();
}

bool clsNameCheck::IsNameInUse(const Ptr<clsAgent>& agent, const std::string& name,
                               const std::string& machineName) const {
    if (!agent) return false;
    // A name is taken among the sources of one audited machine: the machine's own
    // sources, or its remote sources of that remote machine. No machine named: any.
    const bool local = machineName.empty() || detail::IEquals(machineName, agent->Name());
    for (auto& src : agent->LogPlatformInstances()->Items()) {
        if (!detail::IEquals(src->ActivePlatformName(), name)) continue;
        if (machineName.empty()) return true;
        // Example: on agent A, a remote source collected from machine B blocks its name for B but
        // not for A itself, and a source of A's own blocks it for A but not for B.
        if (src->IsRemote() ? detail::IEquals(src->RemoteMachineName(), machineName) : local) return true;
    }
    return false;
}

// ---------------------------------------------------------------- dates

namespace {
// The offset of local time from UTC, in days, at a moment given as a UTC serial.
double LocalOffsetAt(double utcSerial) {
    // 25569 is the serial of 1 January 1970, where time_t starts, and a day has 86400 seconds:
    // serial 25569.5 gives 43200, noon of that day. Fractions of a second are cut off.
    std::time_t t = static_cast<std::time_t>((utcSerial - 25569.0) * 86400.0);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_gmtoff is in seconds east of UTC and includes summer time, so one hour ahead gives 3600 /
    // 86400, about 0.0417 days. The zone is that of the machine this code runs on.
    return tm.tm_gmtoff / 86400.0;
}
}  // namespace

rt::Date clsDateFormat::ToLocalTime(rt::Date serverTime) const {
    // A zero serial passes through both conversions unchanged; adding an offset would turn it into
    // a real moment.
    if (serverTime.serial == 0) return serverTime;
    return rt::Date{serverTime.serial + LocalOffsetAt(serverTime.serial)};
}

rt::Date clsDateFormat::ToServerTime(rt::Date localTime) const {
    if (localTime.serial == 0) return localTime;
    // The offset depends on the UTC time that is being sought, so it is looked up twice: first as
    // if the local time were UTC, then at the guess. Example: clocks go from +1 to +2 hours at
    // 01:00 UTC. For local 01:30 the first lookup gives +2 and the guess 23:30 the day before; the
    // offset there is +1, and the result is 00:30, which is right.
    double guess = localTime.serial - LocalOffsetAt(localTime.serial);
    return rt::Date{localTime.serial - LocalOffsetAt(guess)};
}

// ---------------------------------------------------------------- vocabulary

namespace {
// In all these tables a text's position is its code and slot 0 is an empty filler. Inserting or
// moving an entry shifts the codes after it, and FieldCode also names these positions by number.
const char* kFields[] = {"",       "Object name", "Object type", "Object path", "Logon name", "Action",
                         "Object", "Event type",  "Machine",     "Domain",      "Event ID",   "User ID"};
// RequirementText switches on these positions: 5 and 6 are the group operators, 7 to 9 the time
// operators. Its upper bound 11 is the last entry here.
const char* kOperators[] = {"",     "is",    "is not",  "contains", "begins with", "in group", "not in group",
                            "from", "until", "between", "matches",  "ends with"};
const char* kDays[] = {"", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* kEventTypes[] = {"", "Success", "Failure", "Warning", "Info", "Any"};
const char* kRuleFields[] = {"", "Who", "What", "When", "Where", "OnWhat", "WhereFrom", "WhereTo"};

// Taking the table by reference lets the compiler supply its length, so a longer table needs no
// change here. The comparison is exact, case included, and the search starts at 1, so an empty
// text gives the unknown value.
template <size_t N>
int32_t CodeOf(const char* (&table)[N], const std::string& text, int32_t unknown) {
    for (size_t i = 1; i < N; ++i)
        if (text == table[i]) return static_cast<int32_t>(i);
    return unknown;
}
template <size_t N>
std::string TextOf(const char* (&table)[N], int32_t code) {
    // A code outside the table gives an empty text instead of a read beyond its end.
    return code >= 1 && code < static_cast<int32_t>(N) ? table[code] : "";
}

// Day 1, hour 8 and minute 5 give 'Monday 08:05'; a day outside 1 to 7 leaves the part before the
// space empty.
std::string TimeText(int32_t day, int32_t hour, int32_t minute) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d", TextOf(kDays, day).c_str(), hour, minute);
    return buf;
}
}  // namespace

std::string clsFieldTexts::FieldText(int32_t field) const { return TextOf(kFields, field); }
int32_t clsFieldTexts::FieldCode(int32_t category, const std::string& text) const {
    // The fields a category offers; any other text (another category's field too) is a free field name.
    static const std::vector<int32_t> kByCategory[] = {{}, {4, 11}, {6, 5, 7}, {}, {8, 9}, {2, 3, 1}};
    // 12 lies just past the last entry of kFields and marks a free field name, so FieldText(12) is
    // empty and RequirementText takes FieldName instead.
    if (category < 1 || category > 5) return 12;
    // Only the category's own fields are compared: in category 1 'Logon name' gives 4, but
    // 'Machine' gives 12 because code 8 belongs to category 4.
    for (int32_t code : kByCategory[category])
        if (text == TextOf(kFields, code)) return code;
    return 12;
}
std::string clsFieldTexts::OperatorText(int32_t type) const { return TextOf(kOperators, type); }
int32_t clsFieldTexts::OperatorCode(const std::string& text) const { return CodeOf(kOperators, text, 0); }
std::string clsFieldTexts::DayText(int32_t day) const { return TextOf(kDays, day); }
int32_t clsFieldTexts::DayCode(const std::string& text) const { return CodeOf(kDays, text, 0); }
std::string clsFieldTexts::EventTypeText(int32_t index) const { return TextOf(kEventTypes, index); }
int32_t clsFieldTexts::EventTypeCode(const std::string& text) const { return CodeOf(kEventTypes, text, 0); }
std::string clsFieldTexts::RuleFieldText(int32_t field) const { return TextOf(kRuleFields, field); }

// The operator decides the form. Group operators leave the field out, time operators show a day
// and time instead of the value, and the others read as field, operator and quoted value: field 8,
// type 3 and value 'SRV' give "Machine contains 'SRV'". No requirement gives an empty text.
std::string clsFieldTexts::RequirementText(const Ptr<clsRequirement>& r) const {
    if (!r) return {};
    int32_t type = r->RequirementType();
    std::string field = r->Field() == 12 ? r->FieldName() : FieldText(r->Field());
    switch (type) {
        case 5:
        case 6:
            return OperatorText(type) + " '" + r->Value() + "'";
        case 7:
        case 8:
            return OperatorText(type) + " " + TimeText(r->FromDay(), r->FromHour(), r->FromMinute());
        case 9:
            return OperatorText(type) + " " + TimeText(r->FromDay(), r->FromHour(), r->FromMinute()) +
                   " and " + TimeText(r->ToDay(), r->ToHour(), r->ToMinute());
        default:
            // An unknown type has no operator text, so it gives an empty string instead of a
            // sentence with a gap in the middle.
            if (type < 1 || type > 11) return {};
            return field + " " + OperatorText(type) + " '" + r->Value() + "'";
    }
}

std::string clsFieldTexts::ConditionText(const Ptr<clsCondition>& c) const {
    if (!c) return {};
    // A description written by the user wins; otherwise the requirements are joined with ' and '.
    if (!c->Description().empty()) return c->Description();
    std::string out;
    for (auto& r : c->Items()) out += (out.empty() ? "" : " and ") + RequirementText(r);
    return out;
}

// ---------------------------------------------------------------- reporting product settings

namespace {
// The settings in a person's words, as a refused save names them.
const std::pair<const detail::Field<std::string>*, const char*> kReportingWords[] = {
    {&reporting::MailHost, "mail host"},
    {&reporting::MailFrom, "sender address"},
    {&reporting::ReplyTo, "reply address"},
    {&reporting::UserName, "user name"},
    {&reporting::ServerBase, "server base"}};
}  // namespace

// The settings stand in a record of their own below the server's (none until first saved).
detail::EntityPtr clsVexilData::Record() const {
    // With a session the record is looked up afresh at each call, so one that another console
    // created is noticed. Without a session the record found last still serves as long as it
    // exists.
    if (auto s = session(); s && entity_) {
        auto kids = s->server().Children(entity_->id, "reporting");
        record_ = kids.empty() ? nullptr : kids.front();
    }
    return record_ && record_->exists ? record_ : nullptr;
}

// A store converted from the single-table layout keeps the settings in the
// server's own data until they are first saved.
std::string clsVexilData::Stored(const char* field) const {
    // Once the record exists it alone answers; the server's own data is no longer asked, not even
    // for a setting the record lacks.
    if (auto r = Record()) return detail::ReadCell(r->data.find(detail::FieldOf(field)), std::string());
    if (!entity_) return {};
    auto landed = entity_->data.Get(server::Vexil, json::object());
    return landed.is_object() && landed.contains(field) && landed[field].is_string()
               ? landed[field].get<std::string>()
               : std::string();
}

// The copy is read at its first use: what the window showed, what a save compares with.
void clsVexilData::Snapshot() const {
    // The snapshot stays fixed until Save succeeds, while Stored goes on reading the current
    // state. Save finds changes made elsewhere by the difference between the two.
    if (snapshot_) return;
    for (auto& f : detail::FieldsOf(detail::Kind::Reporting)) loaded_[f.name] = Stored(f.name);
    snapshot_ = true;
}

std::string clsVexilData::Value(const detail::Field<std::string>& f) const {
    // Reading one setting takes the snapshot of them all. A setting without an edit is then read
    // live, so it can differ from the snapshot if it was changed elsewhere.
    Snapshot();
    auto it = edits_.find(f.name());
    return it != edits_.end() ? it->second : Stored(f.name());
}

// A value as the copy read it is no edit (a window writes back every field it shows).
void clsVexilData::Edit(const detail::Field<std::string>& f, const std::string& v) {
    if (detail::HasControlChars(v))
        RaiseInvalid("The Vexil setting '" + std::string(f.name()) + "' cannot hold a control character.");
    Snapshot();
    // The comparison is with the snapshot, not with the current store, so typing the old value
    // back withdraws an earlier edit.
    if (v == loaded_[f.name()])
        edits_.erase(f.name());
    else
        edits_[f.name()] = v;
}

std::string clsVexilData::MailHost() const { return Value(reporting::MailHost); }
void clsVexilData::MailHost(const std::string& v) { Edit(reporting::MailHost, v); }
std::string clsVexilData::MailFrom() const { return Value(reporting::MailFrom); }
void clsVexilData::MailFrom(const std::string& v) { Edit(reporting::MailFrom, v); }
std::string clsVexilData::ReplyTo() const { return Value(reporting::ReplyTo); }
void clsVexilData::ReplyTo(const std::string& v) { Edit(reporting::ReplyTo, v); }
std::string clsVexilData::UserName() const { return Value(reporting::UserName); }
void clsVexilData::UserName(const std::string& v) { Edit(reporting::UserName, v); }
std::string clsVexilData::ServerBase() const { return Value(reporting::ServerBase); }
void clsVexilData::ServerBase(const std::string& v) { Edit(reporting::ServerBase, v); }

// The secret itself is not handed out: a pending or stored password shows as kMask, and none as an
// empty text.
std::string clsVexilData::Password() const {
    Snapshot();
    if (password_) return kMask;
    return Stored(reporting::PasswordSealed.name()).empty() ? std::string() : kMask;
}

void clsVexilData::Password(const std::string& v) {
    if (v == kMask) return;  // the mask shown back leaves the stored secret alone
    if (detail::HasControlChars(v))
        RaiseInvalid("The Vexil setting 'password' cannot hold a control character.");
    Snapshot();
    // Setting this at all, even to an empty text, marks the password as changed; Save then clears
    // the stored one. Unlike the other settings it is not compared with the snapshot, which has
    // just the sealed form.
    password_ = v;
}

// What this copy changed, in one transaction: each setting it changed stands as
// the copy read it (else another console changed it since, and nothing is written).
void clsVexilData::Save() {
    auto s = Online();
    s->RequireRole("QOREXRPT");
    s->OnCall("clsVexilData.Save", "");
    // Covers a save with nothing read before, so there is a snapshot to compare with.
    Snapshot();
    auto edits = edits_;
    auto password = password_;
    s->server().Apply([&](detail::Change& c) {
        auto check = [&](const char* field, const char* words) {
            // Raising inside the transaction leaves the edits and the snapshot as they are. A
            // second Save therefore raises again while the stored value still differs from the
            // snapshot.
            if (Stored(field) != loaded_[field]) RaiseEngine(code::ObjectChanged, {words});
        };
        // Settings this copy did not edit are neither compared nor written, so another console's
        // change to them survives: an edit of the mail host does not clash with a new sender
        // address.
        for (auto& [field, words] : kReportingWords)
            if (edits.count(field->name())) check(field->name(), words);
        if (password) check(reporting::PasswordSealed.name(), "password");
        auto write = [&](detail::Props& d) {
            for (auto& [k, v] : edits) d.set(detail::FieldOf(k), json(v));
            // An empty password is stored as an empty sealed value, which Password later reads as
            // no password; any other is sealed by the session first.
            if (password)
                d.Set(reporting::PasswordSealed, password->empty() ? detail::Sealed() : s->Seal(*password));
        };
        auto kids = s->server().Children(entity_->id, "reporting");
        if (kids.empty()) {
            detail::Props d;
            // Older settings in the server's own data are copied before the edits are written, so
            // an edit overrides the value moved. Erasing them in the same transaction leaves the
            // settings in one place.
            if (entity_->data.Has(server::Vexil)) {  // the landed settings move into their record
                json landed = entity_->data.Get(server::Vexil);
                for (auto& f : detail::FieldsOf(detail::Kind::Reporting))
                    if (landed.is_object() && landed.contains(f.name) && landed[f.name].is_string())
                        d.set(detail::FieldOf(f.name), landed[f.name]);
                c.Touch(entity_).data.Erase(server::Vexil);
            }
            write(d);
            c.Create(detail::Kind::Reporting, entity_->id, std::move(d));
        } else {
            write(c.Touch(kids.front()).data);
        }
    });
    // Reached only after the transaction went through. Dropping the snapshot makes the next read
    // take a new one that includes what was just saved.
    edits_.clear();
    password_.reset();
    snapshot_ = false;
}

}  // namespace vrdeng50
