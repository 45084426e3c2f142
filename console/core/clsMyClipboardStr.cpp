/*
 * Carries engine objects to and from flat clipboard text. Going out, FromEngine copies an object
 * into a plain struct and Write appends its fields; coming back, Read parses the fields into a
 * struct and Apply puts them on an existing engine object. Location records hold ids, names and
 * indexes instead of contents, and clsMyClipboardStr looks them up in the engine. The text has no
 * field names, so Write and Read of a type must keep the same fields in the same order. A failed
 * Read leaves its output and the read position unchanged, so engine objects are changed only from
 * a fully parsed record.
 */
#include "core/clsMyClipboardStr.h"

#include <limits>

#include "core/PublicsVrdgui.h"
#include "rt/Error.h"

using namespace vrdeng50;

std::string GroupDefDisplayText(const clsGroupDef& group) {
    return group.Name() + " (" + std::to_string(group.Significance()) + ")";
}

// Strips just the last " (number)" suffix, so "Night (2) (10)" gives "Night (2)". Text without
// such a suffix comes back whole: "Staff (A)" stays as it is because A is not a digit. The minus
// sign is accepted because a significance can be negative.
std::string GroupNameFromDisplayText(std::string_view displayText) {
    if (displayText.empty()) return {};
    const size_t open = displayText.rfind(" (");
    if (open == std::string_view::npos || displayText.back() != ')') return std::string(displayText);
    std::string_view number = displayText.substr(open + 2, displayText.size() - open - 3);
    if (number.empty()) return std::string(displayText);
    for (char c : number)
        if ((c < '0' || c > '9') && c != '-') return std::string(displayText);
    return std::string(displayText.substr(0, open));
}

namespace ClipboardRecords {

namespace {

// Restores the read position unless the read was committed.
class Transaction {
  public:
    explicit Transaction(clsClipboardStr& s) : s_(s), start_(s.ReadPosition()) {}
    ~Transaction() {
        // Readers nest, each with its own Transaction. When an inner read has committed and a
        // later field fails, the outer destructor still rewinds to the start of the whole record.
        if (!done_) s_.ReadPosition(start_);
    }
    // Answers true so that a reader can end with a single return statement, after it has assigned
    // its output.
    bool Commit() {
        done_ = true;
        return true;
    }

  private:
    clsClipboardStr& s_;
    int32_t start_;
    bool done_ = false;
};

// Record texts are single-line texts as the engine keeps them.
bool ReadText(clsClipboardStr& s, std::string& out) {
    std::string v;
    if (!s.TryGetString(v)) return false;
    // Control characters, line breaks and tabs among them, make the field invalid. The unsigned
    // type lets bytes from 0x80 up pass. By now the read position has moved, so a caller needs a
    // Transaction to rewind it.
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7f) return false;
    out = std::move(v);
    return true;
}

bool ReadLong(clsClipboardStr& s, int32_t& out) { return s.TryGetLong(out); }

bool ReadShort(clsClipboardStr& s, int32_t& out) {
    int32_t v = 0;
    // Keeps the value within 16 bits, so the int16_t casts in Apply lose nothing; 40000 is refused
    // here instead of turning negative there. As in ReadText, a refused value has already been
    // consumed.
    if (!s.TryGetLong(v) || v < std::numeric_limits<int16_t>::min() ||
        v > std::numeric_limits<int16_t>::max())
        return false;
    out = v;
    return true;
}

// These three groups decide which fields follow the type, and Write, Read, FromEngine and Apply
// all branch on them. A type in none of the groups is written and read as the type alone, and
// Apply does nothing with it.
bool IsFieldType(int32_t t) { return (t >= 1 && t <= 4) || t == 10 || t == 11; }
bool IsInOutType(int32_t t) { return t == 5 || t == 6; }
bool IsTimeType(int32_t t) { return t >= 7 && t <= 9; }

}  // namespace

// ---------------------------------------------------------------- writing

void Write(clsClipboardStr& s, const Requirement& r) {
    // The type goes first because the reader needs it to know what follows. A type 5 requirement
    // with the value in gives 5:"in".
    s.AddLong(r.type);
    if (IsFieldType(r.type)) {
        s.AddLong(r.field);
        s.AddString(r.fieldName);
        s.AddString(r.value);
    } else if (IsInOutType(r.type)) {
        s.AddString(r.value);
    } else if (IsTimeType(r.type)) {
        // Type 9 is a range and stores a start and an end of three numbers each; types 7 and 8
        // store the start only. Type 7 with 2, 8 and 30 gives 7:2:8:30:.
        const int count = r.type == 9 ? 6 : 3;
        for (int i = 0; i < count; ++i) s.AddLong(r.times[static_cast<size_t>(i)]);
    }
}

void Write(clsClipboardStr& s, const Condition& c) {
    if (!c.present) {
        s.AddLong(kAbsent);
        return;
    }
    // The count comes before the description and tells the reader how many requirements to take,
    // as nothing marks the end of the list. One type 5 requirement under the description Night
    // gives 1:"Night"5:"in". An absent condition is the marker alone.
    s.AddLong(static_cast<int32_t>(c.requirements.size()));
    s.AddString(c.description);
    for (const auto& r : c.requirements) Write(s, r);
}

void Write(clsClipboardStr& s, const GroupDef& g) {
    // Only the conditions are stored; the group's name and significance are not part of this
    // record.
    s.AddLong(static_cast<int32_t>(g.conditions.size()));
    for (const auto& c : g.conditions) Write(s, c);
}

void Write(clsClipboardStr& s, const EventRule& r) {
    if (!r.present) {
        s.AddLong(kAbsent);
        return;
    }
    // The first number does two jobs: the absent marker takes the place of the hidden flag, so a
    // present rule starts with 0 or 1. The strings in fields follow without a count, so the size
    // of that array is part of the format.
    s.AddLong(r.hidden ? 1 : 0);
    s.AddString(r.id);
    s.AddString(r.description);
    s.AddLong(r.severity);
    for (const auto& f : r.fields) s.AddString(f);
}

void Write(clsClipboardStr& s, const LogPlatformLocation& l) {
    s.AddString(l.agentId);
    s.AddString(l.platformName);
}

void Write(clsClipboardStr& s, const GroupDefLocation& l) {
    s.AddLong(l.category);
    s.AddString(l.displayText);
}

void Write(clsClipboardStr& s, const ConditionLocation& l) {
    Write(s, l.group);
    s.AddLong(l.index);
}

void Write(clsClipboardStr& s, const RequirementLocation& l) {
    // Locations nest from the outside in: category, group display text, condition index,
    // requirement index. An example is 1:"Staff (10)"2:3:. AddRequirementLocation produces the
    // same layout by chaining the Add methods.
    Write(s, l.condition);
    s.AddLong(l.index);
}

void Write(clsClipboardStr& s, const EventRuleLocation& l) {
    s.AddLong(l.rulesType);
    s.AddLong(l.index);
}

void Write(clsClipboardStr& s, const GroupDefSetLocation& l) {
    s.AddLong(l.policyType);
    s.AddString(l.policyName);
    s.AddString(l.platformName);
    s.AddString(l.setName);
}

// ---------------------------------------------------------------- reading

bool ReadMachineLocation(clsClipboardStr& s, std::string& agentId) {
    Transaction t(s);
    std::string id;
    if (!ReadText(s, id)) return false;
    agentId = std::move(id);
    return t.Commit();
}

bool ReadGroupDefsLocation(clsClipboardStr& s, int32_t& category) {
    Transaction t(s);
    int32_t c = 0;
    // The range is checked here because the category is passed straight on to GroupDefs of the
    // set.
    if (!ReadLong(s, c) || c < gcWho || c > gcOnWhat) return false;
    category = c;
    return t.Commit();
}

bool ReadEventRulesLocation(clsClipboardStr& s, int32_t& rulesType) {
    Transaction t(s);
    int32_t v = 0;
    // Any 32-bit number is accepted at this point; the callers turn 1 and 2 into rule lists and
    // answer nullptr for the rest.
    if (!ReadLong(s, v)) return false;
    rulesType = v;
    return t.Commit();
}

bool Read(clsClipboardStr& s, Requirement& out) {
    Transaction t(s);
    Requirement r;
    if (!ReadLong(s, r.type)) return false;
    if (IsFieldType(r.type)) {
        if (!ReadLong(s, r.field) || !ReadText(s, r.fieldName) || !ReadText(s, r.value)) return false;
    } else if (IsInOutType(r.type)) {
        if (!ReadText(s, r.value)) return false;
    } else if (IsTimeType(r.type)) {
        // From-date, from-day, from-time, then to-date, to-time, to-day: the days
        // and times are 16-bit values.
        if (!ReadLong(s, r.times[0]) || !ReadShort(s, r.times[1]) || !ReadShort(s, r.times[2])) return false;
        // Records of types 7 and 8 end before this, with the last three times left at their
        // defaults. Positions 0 and 3 are read as full 32-bit values because Apply passes them on
        // without a cast.
        if (r.type == 9 &&
            (!ReadLong(s, r.times[3]) || !ReadShort(s, r.times[4]) || !ReadShort(s, r.times[5])))
            return false;
    }
    out = std::move(r);
    return t.Commit();
}

bool Read(clsClipboardStr& s, Condition& out) {
    Transaction t(s);
    Condition c;
    int32_t count = 0;
    // The absent marker is the lowest count allowed. It ends the record at once, with present left
    // unset and no description read.
    if (!ReadLong(s, count) || count < kAbsent) return false;
    if (count != kAbsent) {
        c.present = true;
        if (!ReadText(s, c.description)) return false;
        // An oversized count needs no check of its own: each requirement must consume at least a
        // type field, so the loop fails as soon as the text runs out, and the vector grows only by
        // what was really read.
        for (int32_t i = 0; i < count; ++i) {
            Requirement r;
            if (!Read(s, r)) return false;
            c.requirements.push_back(std::move(r));
        }
    }
    out = std::move(c);
    return t.Commit();
}

bool Read(clsClipboardStr& s, GroupDef& out) {
    Transaction t(s);
    GroupDef g;
    int32_t count = 0;
    // Unlike a condition, a group has no absent marker, so a negative count is an error. A count
    // of 0 is a valid group without conditions.
    if (!ReadLong(s, count) || count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        Condition c;
        if (!Read(s, c)) return false;
        g.conditions.push_back(std::move(c));
    }
    out = std::move(g);
    return t.Commit();
}

bool Read(clsClipboardStr& s, EventRule& out) {
    Transaction t(s);
    EventRule r;
    int32_t hidden = 0;
    if (!ReadLong(s, hidden)) return false;
    if (hidden != kAbsent) {
        r.present = true;
        // Any number other than 0 and the absent marker reads as hidden, although Write produces
        // just 0 or 1.
        r.hidden = hidden != 0;
        if (!ReadText(s, r.id) || !ReadText(s, r.description) || !ReadLong(s, r.severity)) return false;
        for (auto& f : r.fields)
            if (!ReadText(s, f)) return false;
    }
    out = std::move(r);
    return t.Commit();
}

bool Read(clsClipboardStr& s, LogPlatformLocation& out) {
    Transaction t(s);
    LogPlatformLocation l;
    if (!ReadMachineLocation(s, l.agentId) || !ReadText(s, l.platformName)) return false;
    out = std::move(l);
    return t.Commit();
}

bool Read(clsClipboardStr& s, GroupDefLocation& out) {
    Transaction t(s);
    GroupDefLocation l;
    if (!ReadGroupDefsLocation(s, l.category) || !ReadText(s, l.displayText)) return false;
    out = std::move(l);
    return t.Commit();
}

bool Read(clsClipboardStr& s, ConditionLocation& out) {
    Transaction t(s);
    ConditionLocation l;
    if (!Read(s, l.group) || !ReadLong(s, l.index)) return false;
    out = std::move(l);
    return t.Commit();
}

bool Read(clsClipboardStr& s, RequirementLocation& out) {
    Transaction t(s);
    RequirementLocation l;
    if (!Read(s, l.condition) || !ReadLong(s, l.index)) return false;
    out = std::move(l);
    return t.Commit();
}

bool Read(clsClipboardStr& s, EventRuleLocation& out) {
    Transaction t(s);
    EventRuleLocation l;
    if (!ReadEventRulesLocation(s, l.rulesType) || !ReadLong(s, l.index)) return false;
    out = l;
    return t.Commit();
}

bool Read(clsClipboardStr& s, GroupDefSetLocation& out) {
    Transaction t(s);
    GroupDefSetLocation l;
    // Checked before use because GetGroupDefSetLocation picks the policy section by this number.
    if (!ReadLong(s, l.policyType) || l.policyType < pstAutomatic || l.policyType > pstWork) return false;
    if (!ReadText(s, l.policyName) || !ReadText(s, l.platformName) || !ReadText(s, l.setName)) return false;
    out = std::move(l);
    return t.Commit();
}

void Write(clsClipboardStr& s, const TreeRecord& r) {
    // Kinds 2 and 3 list bare machine ids; the other kinds list pairs of machine id and platform
    // name. Read makes the same split, so a new machine kind has to be added in both places.
    const bool machines = r.kind == 2 || r.kind == 3;
    s.AddLong(r.kind);
    s.AddLong(static_cast<int32_t>(machines ? r.machines.size() : r.sources.size()));
    if (machines)
        for (const auto& id : r.machines) s.AddString(id);
    else
        for (const auto& l : r.sources) Write(s, l);
}

bool Read(clsClipboardStr& s, TreeRecord& out, uint32_t acceptedKinds) {
    Transaction t(s);
    TreeRecord r;
    int32_t count = 0;
    // The kind is a bit number in the mask: kind 3 is accepted when acceptedKinds contains 8. The
    // range test must come before the shift, because shifting a 32-bit value by a negative amount
    // or by 32 and more is undefined.
    if (!ReadLong(s, r.kind) || r.kind < 0 || r.kind >= 32 || !(acceptedKinds & (1u << r.kind))) return false;
    if (!(kAllTreeKinds & (1u << r.kind)) || !ReadLong(s, count)) return false;
    // Kind 11 alone may hold several locations; the others must hold exactly one.
    if (r.kind == 11 ? count < 1 : count != 1) return false;
    // Each location takes at least two fields of two characters.
    const size_t left = s.Str().size() - static_cast<size_t>(s.ReadPosition() - 1);
    // Refuses a count the remaining text cannot hold before the loop starts: with 40 characters
    // left, at most 10 locations are possible. The count is at least 1 here, so the cast to size_t
    // is exact.
    if (static_cast<size_t>(count) > left / 4) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (r.kind == 2 || r.kind == 3) {
            std::string id;
            if (!ReadMachineLocation(s, id) || id.empty()) return false;
            r.machines.push_back(std::move(id));
        } else {
            LogPlatformLocation l;
            if (!Read(s, l) || l.agentId.empty() || l.platformName.empty()) return false;
            r.sources.push_back(std::move(l));
        }
    }
    // A tree record has to be the last thing in the text; anything behind it makes the whole read
    // fail and rewind.
    if (!s.OnEnd()) return false;
    out = std::move(r);
    return t.Commit();
}

bool Read(clsClipboardStr& s, TreeRecord& r) { return Read(s, r, kAllTreeKinds); }

// ---------------------------------------------------------------- engine objects

Requirement FromEngine(const Ptr<clsRequirement>& req) {
    Requirement r;
    // A null engine object gives the default struct, so the Add methods accept null and still
    // write a record.
    if (!req) return r;
    r.type = req->RequirementType();
    if (IsFieldType(r.type)) {
        r.field = req->Field();
        r.fieldName = req->FieldName();
        r.value = req->Value();
    } else if (IsInOutType(r.type)) {
        r.value = req->Value();
    } else if (IsTimeType(r.type)) {
        // Day, hour and minute of the start, then the same three for the end. The end stays 0
        // unless the type is 9, and Write leaves it out in that case.
        r.times = {req->FromDay(), req->FromHour(), req->FromMinute(), 0, 0, 0};
        if (r.type == 9) {
            r.times[3] = req->ToDay();
            r.times[4] = req->ToHour();
            r.times[5] = req->ToMinute();
        }
    }
    return r;
}

Condition FromEngine(const Ptr<clsCondition>& cond) {
    Condition c;
    // Returned with present unset, which Write turns into the absent marker, so a missing
    // condition keeps its place within a group.
    if (!cond) return c;
    c.present = true;
    auto requirements = cond->Items();
    c.description = cond->Description();
    for (const auto& r : requirements) c.requirements.push_back(FromEngine(r));
    return c;
}

GroupDef FromEngine(const Ptr<clsGroupDef>& group) {
    GroupDef g;
    if (!group) return g;
    for (const auto& c : group->Conditions()->Items()) g.conditions.push_back(FromEngine(c));
    return g;
}

EventRule FromEngine(const Ptr<clsEventRule>& rule) {
    EventRule r;
    if (!rule) return r;
    r.present = true;
    r.hidden = rule->Hidden();
    r.id = rule->ID();
    r.description = rule->Description();
    r.severity = rule->Severity();
    // The engine numbers these fields from 1: fields[0] takes Field(1) and fields[6] takes
    // Field(7). Apply uses the same shift on the way back.
    for (int32_t i = 0; i < 7; ++i) r.fields[static_cast<size_t>(i)] = rule->Field(i + 1);
    return r;
}

void Apply(clsRequirement& target, const Requirement& r) {
    if (IsFieldType(r.type)) {
        // An empty name is not applied, so the target keeps the field name it has. The name is set
        // ahead of ChangeByField.
        if (!r.fieldName.empty()) target.FieldName(r.fieldName);
        target.ChangeByField(r.type, r.field, r.value);
    } else if (IsInOutType(r.type)) {
        target.ChangeByInOut(r.type, r.value);
    } else if (IsTimeType(r.type)) {
        const auto& t = r.times;
        const bool range = r.type == 9;
        // Types 7 and 8 pass 0 for the end, whatever the record holds there. The casts rely on
        // ReadShort having limited these values to 16 bits.
        target.ChangeByTime(r.type, t[0], static_cast<int16_t>(t[1]), static_cast<int16_t>(t[2]),
                            range ? t[3] : 0, range ? static_cast<int16_t>(t[4]) : int16_t{0},
                            range ? static_cast<int16_t>(t[5]) : int16_t{0});
    }
}

void Apply(clsCondition& target, const Condition& c) {
    if (!c.present) return;
    target.Description(c.description);
    // Requirements are added to the target; nothing here removes those it already has. Pasting
    // into a condition that is not empty therefore extends it, while its description is replaced.
    for (const auto& r : c.requirements) Apply(*target.AddRequirement(), r);
}

void Apply(clsGroupDef& target, const GroupDef& g) {
    auto conditions = target.Conditions();
    // An absent condition still calls NewCondition, and Apply then leaves that new condition as it
    // was created.
    for (const auto& c : g.conditions) Apply(*conditions->NewCondition(), c);
}

void Apply(clsEventRule& target, const EventRule& r) {
    if (!r.present) return;
    target.Hidden(r.hidden);
    target.ID(r.id);
    target.Description(r.description);
    target.Severity(r.severity);
    for (int32_t i = 0; i < 7; ++i) target.Field(i + 1, r.fields[static_cast<size_t>(i)]);
}

}  // namespace ClipboardRecords

// ---------------------------------------------------------------- clsMyClipboardStr

namespace rec = ClipboardRecords;

clsMyClipboardStr::clsMyClipboardStr(std::shared_ptr<clsApplication> root) : root_(std::move(root)) {}

clsApplication& clsMyClipboardStr::App() const {
    // The root given to the constructor wins. Without one the global Application is looked up on
    // each call, so it may be set after this object was made.
    const auto& root = root_ ? root_ : PublicsVrdgui::Application;
    if (!root) rt::Raise(rt::errc::ObjectNotSet, "clsMyClipboardStr");
    return *root;
}

void clsMyClipboardStr::AddMachineLocation(const clsAgent& machine) { str_.AddString(machine.ID()); }

Ptr<clsAgent> clsMyClipboardStr::GetMachineLocation() {
    std::string id;
    // nullptr has two causes here: a malformed field, which leaves the read position where it was,
    // or an id the engine does not know, in which case the field has been consumed. The other
    // location getters that search by name or id work alike.
    if (!rec::ReadMachineLocation(str_, id)) return nullptr;
    return FindMachine(id);
}

Ptr<clsAgent> clsMyClipboardStr::FindMachine(const std::string& agentId) {
    return App().GetAgentByID(agentId);
}

Ptr<clsLogPlatformInstance> clsMyClipboardStr::FindLogPlatform(const rec::LogPlatformLocation& l) {
    auto machine = App().GetAgentByID(l.agentId);
    if (!machine) return nullptr;
    auto sources = machine->LogPlatformInstances();
    // Refresh comes before Items so that the search runs over the refreshed list. Names are
    // compared exactly, and the first match is returned.
    sources->Refresh();
    for (const auto& source : sources->Items())
        if (source->ActivePlatformName() == l.platformName) return source;
    return nullptr;
}

bool clsMyClipboardStr::GetTreeRecord(rec::TreeRecord& r, uint32_t acceptedKinds) {
    return rec::Read(str_, r, acceptedKinds);
}

void clsMyClipboardStr::AddLogPlatformLocation(const clsLogPlatformInstance& source) {
    auto machine = source.Agent();
    // Raised before anything is written, so the record text does not end in half a location.
    if (!machine) rt::Raise(rt::errc::ObjectNotSet, "clsMyClipboardStr");
    rec::Write(str_, rec::LogPlatformLocation{machine->ID(), source.ActivePlatformName()});
}

Ptr<clsLogPlatformInstance> clsMyClipboardStr::GetLogPlatformLocation() {
    rec::LogPlatformLocation l;
    if (!rec::Read(str_, l)) return nullptr;
    return FindLogPlatform(l);
}

void clsMyClipboardStr::AddGroupDefsLocation(const clsGroupDefs& groups) { str_.AddLong(groups.Category()); }

Ptr<clsGroupDefs> clsMyClipboardStr::GetGroupDefsLocation(clsGroupDefSet& set) {
    int32_t category = 0;
    if (!rec::ReadGroupDefsLocation(str_, category)) return nullptr;
    return set.GroupDefs(category);
}

void clsMyClipboardStr::AddGroupDefLocation(const clsGroupDef& group) {
    auto groups = group.Parent();
    if (!groups) rt::Raise(rt::errc::ObjectNotSet, "clsMyClipboardStr");
    rec::Write(str_, rec::GroupDefLocation{groups->Category(), GroupDefDisplayText(group)});
}

Ptr<clsGroupDef> clsMyClipboardStr::GetGroupDefLocation(clsGroupDefSet& set) {
    rec::GroupDefLocation l;
    if (!rec::Read(str_, l)) return nullptr;
    // The lookup uses the name without the significance, so a location stored as "Staff (10)"
    // still leads to Staff after its significance has changed to 20.
    return set.GroupDefs(l.category)->Item(GroupNameFromDisplayText(l.displayText));
}

void clsMyClipboardStr::AddGroupDef(const Ptr<clsGroupDef>& group) {
    // A null group is written as 0:, the same text as a group without conditions.
    rec::Write(str_, rec::FromEngine(group));
}

bool clsMyClipboardStr::GetGroupDef(clsGroupDef& group) {
    rec::GroupDef g;
    // The group is touched only after the whole record has parsed; a fault in its last condition
    // leaves it without any of the earlier ones.
    if (!rec::Read(str_, g)) return false;
    rec::Apply(group, g);
    return true;
}

void clsMyClipboardStr::AddConditionLocation(const clsCondition& condition) {
    auto group = condition.Parent();
    if (!group) rt::Raise(rt::errc::ObjectNotSet, "clsMyClipboardStr");
    AddGroupDefLocation(*group);
    str_.AddLong(condition.Index());
}

Ptr<clsCondition> clsMyClipboardStr::GetConditionLocation(clsGroupDefSet& set) {
    rec::ConditionLocation l;
    if (!rec::Read(str_, l)) return nullptr;
    auto group = set.GroupDefs(l.group.category)->Item(GroupNameFromDisplayText(l.group.displayText));
    return group->Conditions()->Item(l.index);
}

void clsMyClipboardStr::AddCondition(const Ptr<clsCondition>& condition) {
    rec::Write(str_, rec::FromEngine(condition));
}

bool clsMyClipboardStr::GetCondition(clsCondition& condition) {
    // A record holding just the absent marker parses, so the answer is true although Apply leaves
    // the condition unchanged.
    rec::Condition c;
    if (!rec::Read(str_, c)) return false;
    rec::Apply(condition, c);
    return true;
}

void clsMyClipboardStr::AddRequirementLocation(const clsRequirement& requirement) {
    auto condition = requirement.Parent();
    if (!condition) rt::Raise(rt::errc::ObjectNotSet, "clsMyClipboardStr");
    // Writes the group and condition part first, so the requirement's own index comes last, as
    // Read expects. The parent checks at all three levels run before the first field is added.
    AddConditionLocation(*condition);
    str_.AddLong(requirement.Index());
}

Ptr<clsRequirement> clsMyClipboardStr::GetRequirementLocation(clsGroupDefSet& set) {
    rec::RequirementLocation l;
    if (!rec::Read(str_, l)) return nullptr;
    const auto& g = l.condition.group;
    auto group = set.GroupDefs(g.category)->Item(GroupNameFromDisplayText(g.displayText));
    // Resolved level by level: category, group name, condition index, then the requirement's index
    // within that condition. The indexes mean positions, so a location points elsewhere once items
    // before it have been added or removed.
    return group->Conditions()->Item(l.condition.index)->Item(l.index);
}

void clsMyClipboardStr::AddRequirement(const Ptr<clsRequirement>& requirement) {
    rec::Write(str_, rec::FromEngine(requirement));
}

bool clsMyClipboardStr::GetRequirement(clsRequirement& requirement) {
    rec::Requirement r;
    if (!rec::Read(str_, r)) return false;
    rec::Apply(requirement, r);
    return true;
}

void clsMyClipboardStr::AddEventRuleSetLocation(const clsEventRuleSet& ruleSet) {
    str_.AddLong(ruleSet.Policy());
}

std::string clsMyClipboardStr::GetEventRuleSetLocation() {
    int32_t policy = 0;
    if (!str_.TryGetLong(policy)) return {};
    std::string text;
    return str_.TryGetString(text) ? text : std::string();
}

void clsMyClipboardStr::AddEventRulesLocation(const clsEventRules& rules) {
    str_.AddLong(rules.RuleSetType());
}

Ptr<clsEventRules> clsMyClipboardStr::GetEventRulesLocation(clsEventRuleSet& ruleSet) {
    int32_t type = 0;
    if (!rec::ReadEventRulesLocation(str_, type)) return nullptr;
    // Type 1 stands for the policy rules and 2 for the attention rules. Any other number gives
    // nullptr, with the field already consumed.
    if (type == 1) return ruleSet.PolicyRules();
    if (type == 2) return ruleSet.AttentionRules();
    return nullptr;
}

void clsMyClipboardStr::AddEventRuleLocation(const clsEventRule& rule) {
    auto rules = rule.Parent();
    if (!rules) rt::Raise(rt::errc::ObjectNotSet, "clsMyClipboardStr");
    rec::Write(str_, rec::EventRuleLocation{rules->RuleSetType(), rule.Index()});
}

Ptr<clsEventRule> clsMyClipboardStr::GetEventRuleLocation(clsEventRuleSet& ruleSet) {
    rec::EventRuleLocation l;
    if (!rec::Read(str_, l)) return nullptr;
    // The same mapping as in GetEventRulesLocation; both must change together when a rule type is
    // added.
    Ptr<clsEventRules> rules = l.rulesType == 1   ? ruleSet.PolicyRules()
                               : l.rulesType == 2 ? ruleSet.AttentionRules()
                                                  : nullptr;
    if (!rules) return nullptr;
    return rules->Item(l.index);
}

void clsMyClipboardStr::AddEventRule(const Ptr<clsEventRule>& rule) {
    rec::Write(str_, rec::FromEngine(rule));
}

bool clsMyClipboardStr::GetEventRule(clsEventRule& rule) {
    rec::EventRule r;
    // An absent rule is also a successful read: the answer is true and the rule keeps its values.
    if (!rec::Read(str_, r)) return false;
    rec::Apply(rule, r);
    return true;
}

void clsMyClipboardStr::AddGroupDefSetLocation(const clsGroupDefSet& set) {
    auto policy = set.Policy();
    if (!policy) rt::Raise(rt::errc::ObjectNotSet, "clsMyClipboardStr");
    auto platform = set.Platform();
    // A set without a platform is written with an empty platform name, which
    // GetGroupDefSetLocation takes to mean that the set belongs directly to the policy.
    rec::Write(str_, rec::GroupDefSetLocation{policy->PolicyType(), policy->Name(),
                                              platform ? platform->Name() : std::string(), set.Name()});
}

Ptr<clsGroupDefSet> clsMyClipboardStr::GetGroupDefSetLocation() {
    rec::GroupDefSetLocation l;
    if (!rec::Read(str_, l)) return nullptr;
    // The policy type picks the section, then policy, platform and set are found by exact name,
    // the first match winning at each step. A renamed policy, platform or set is no longer found
    // and gives nullptr.
    auto section = App().PolicySection(l.policyType);
    Ptr<clsPolicy> policy;
    for (const auto& p : section->Items())
        if (p->Name() == l.policyName) {
            policy = p;
            break;
        }
    if (!policy) return nullptr;
    std::vector<Ptr<clsGroupDefSet>> sets;
    // The platform name decides which list is searched: the policy's own sets when it is empty,
    // otherwise the sets of that platform alone. There is no fallback from one to the other.
    if (l.platformName.empty()) {
        sets = policy->GroupDefSets()->Items();
    } else {
        Ptr<clsGPlatform> platform;
        for (const auto& p : policy->Platforms()->Items())
            if (p->Name() == l.platformName) {
                platform = p;
                break;
            }
        if (!platform) return nullptr;
        sets = platform->GroupDefSets()->Items();
    }
    for (const auto& s : sets)
        if (s->Name() == l.setName) return s;
    return nullptr;
}
