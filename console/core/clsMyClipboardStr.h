// clsMyClipboardStr: the typed records the console puts on the clipboard under
// its private format and that the policy editor's undo actions keep as command
// strings. Location records name an existing server object (a machine, an
// event source, a group collection, a group, a condition, a requirement, a
// rule list, a rule, a group definition set) so that a reader finds it again;
// content records carry the data of a group, a condition, a requirement or a
// rule. Records are nested: a location begins with its parent's location.
//
// Any process can write the private format, so every Get reads strictly: a
// text that does not hold a whole, well-formed record of the kind asked for is
// refused before anything is changed (a location reads as nullptr, a content
// record answers false), and the read position stays where it was. A caller
// treats either as "nothing to paste". A well-formed record that names an
// object the engine no longer holds fails as the engine's lookup fails.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/clsClipboardStr.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/Policy.h"

// The text a group is shown and located under: its name, " (", its significance, ")".
std::string GroupDefDisplayText(const vrdeng50::clsGroupDef& group);
// The group's name out of a display text: the text before the " (" that opens
// the significance at its end (a name may itself contain " ("); a text without
// such an ending is taken whole; "" for "".
std::string GroupNameFromDisplayText(std::string_view displayText);

// The records as plain data, with their writers and strict readers. A reader
// answers false and leaves the read position unchanged when the text at the
// read position is not such a record.
namespace ClipboardRecords {

inline constexpr int32_t kAbsent = -1;

struct Requirement {
    int32_t type = kAbsent;  // 1 to 11; -1 none; any other type carries no fields
    int32_t field = 0;       // types 1-4, 10, 11
    std::string fieldName;   // types 1-4, 10, 11
    std::string value;       // types 1-6, 10, 11
    // Types 7 and 8: from-date, from-day, from-time; type 9 also to-date, to-time, to-day.
    std::array<int32_t, 6> times{};
    friend bool operator==(const Requirement&, const Requirement&) = default;
};

struct Condition {
    bool present = false;
    std::string description;
    std::vector<Requirement> requirements;
    friend bool operator==(const Condition&, const Condition&) = default;
};

struct GroupDef {
    std::vector<Condition> conditions;
    friend bool operator==(const GroupDef&, const GroupDef&) = default;
};

struct EventRule {
    bool present = false;
    bool hidden = false;
    std::string id, description;
    int32_t severity = 0;
    std::array<std::string, 7> fields;
    friend bool operator==(const EventRule&, const EventRule&) = default;
};

struct LogPlatformLocation {
    std::string agentId, platformName;
    friend bool operator==(const LogPlatformLocation&, const LogPlatformLocation&) = default;
};

struct GroupDefLocation {
    int32_t category = 0;  // 1 to 5
    std::string displayText;
    friend bool operator==(const GroupDefLocation&, const GroupDefLocation&) = default;
};

struct ConditionLocation {
    GroupDefLocation group;
    int32_t index = 0;
    friend bool operator==(const ConditionLocation&, const ConditionLocation&) = default;
};

struct RequirementLocation {
    ConditionLocation condition;
    int32_t index = 0;
    friend bool operator==(const RequirementLocation&, const RequirementLocation&) = default;
};

struct EventRuleLocation {
    int32_t rulesType = 0;  // 1 policy rules, 2 attention rules
    int32_t index = 0;
    friend bool operator==(const EventRuleLocation&, const EventRuleLocation&) = default;
};

struct GroupDefSetLocation {
    int32_t policyType = 0;  // 1 to 3
    std::string policyName, platformName, setName;
    friend bool operator==(const GroupDefSetLocation&, const GroupDefSetLocation&) = default;
};

// The System Audit window's records of machines and event sources: the kind,
// a count, then that many locations. Kinds 2 (a machine) and 3 (a machine to
// move) hold one machine location, 10 one event source location, 11 one or
// more event source locations of one database.
struct TreeRecord {
    int32_t kind = 0;
    std::vector<std::string> machines;         // kinds 2 and 3
    std::vector<LogPlatformLocation> sources;  // kinds 10 and 11
    friend bool operator==(const TreeRecord&, const TreeRecord&) = default;
};
// A set of record kinds for the reader: bit k stands for kind k.
constexpr uint32_t TreeKinds(std::initializer_list<int32_t> kinds) {
    uint32_t bits = 0;
    for (int32_t k : kinds) bits |= k >= 0 && k < 32 ? 1u << k : 0u;
    return bits;
}
inline constexpr uint32_t kAllTreeKinds = TreeKinds({2, 3, 10, 11});

void Write(clsClipboardStr& s, const Requirement& r);
void Write(clsClipboardStr& s, const Condition& c);
void Write(clsClipboardStr& s, const GroupDef& g);
void Write(clsClipboardStr& s, const EventRule& r);
void Write(clsClipboardStr& s, const LogPlatformLocation& l);
void Write(clsClipboardStr& s, const GroupDefLocation& l);
void Write(clsClipboardStr& s, const ConditionLocation& l);
void Write(clsClipboardStr& s, const RequirementLocation& l);
void Write(clsClipboardStr& s, const EventRuleLocation& l);
void Write(clsClipboardStr& s, const GroupDefSetLocation& l);

bool ReadMachineLocation(clsClipboardStr& s, std::string& agentId);
bool ReadGroupDefsLocation(clsClipboardStr& s, int32_t& category);
bool ReadEventRulesLocation(clsClipboardStr& s, int32_t& rulesType);
bool Read(clsClipboardStr& s, Requirement& r);
bool Read(clsClipboardStr& s, Condition& c);
bool Read(clsClipboardStr& s, GroupDef& g);
bool Read(clsClipboardStr& s, EventRule& r);
bool Read(clsClipboardStr& s, LogPlatformLocation& l);
bool Read(clsClipboardStr& s, GroupDefLocation& l);
bool Read(clsClipboardStr& s, ConditionLocation& l);
bool Read(clsClipboardStr& s, RequirementLocation& l);
bool Read(clsClipboardStr& s, EventRuleLocation& l);
bool Read(clsClipboardStr& s, GroupDefSetLocation& l);
void Write(clsClipboardStr& s, const TreeRecord& r);
// The whole text from the read position must be one record of an accepted
// kind: its count 1 for kinds 2, 3 and 10, from 1 for kind 11 and never more
// than the fields left could hold, each location with a non-empty agent ID and
// platform name, nothing after the last one.
bool Read(clsClipboardStr& s, TreeRecord& r, uint32_t acceptedKinds);
bool Read(clsClipboardStr& s, TreeRecord& r);

// The records of engine objects (nullptr for the content records writes their
// "none" form).
Requirement FromEngine(const vrdeng50::Ptr<vrdeng50::clsRequirement>& r);
Condition FromEngine(const vrdeng50::Ptr<vrdeng50::clsCondition>& c);
GroupDef FromEngine(const vrdeng50::Ptr<vrdeng50::clsGroupDef>& g);
EventRule FromEngine(const vrdeng50::Ptr<vrdeng50::clsEventRule>& r);

// Fills engine objects from records, in the order the fields are read.
void Apply(vrdeng50::clsRequirement& target, const Requirement& r);
void Apply(vrdeng50::clsCondition& target, const Condition& c);
void Apply(vrdeng50::clsGroupDef& target, const GroupDef& g);
void Apply(vrdeng50::clsEventRule& target, const EventRule& r);

}  // namespace ClipboardRecords

class clsMyClipboardStr {
  public:
    // root: the engine's root object searched by the machine, event source and
    // group definition set locations; the console's Application when none is given.
    explicit clsMyClipboardStr(std::shared_ptr<vrdeng50::clsApplication> root = nullptr);

    const std::string& Str() const { return str_.Str(); }
    void Str(std::string text) { str_.Str(std::move(text)); }
    void AddLong(int32_t value) { str_.AddLong(value); }
    int32_t GetLong() { return str_.GetLong(); }
    void AddString(std::string_view text) { str_.AddString(text); }
    std::string GetString() { return str_.GetString(); }
    bool OnEnd() const { return str_.OnEnd(); }
    clsClipboardStr& Encoder() { return str_; }

    void Root(std::shared_ptr<vrdeng50::clsApplication> root) { root_ = std::move(root); }
    const std::shared_ptr<vrdeng50::clsApplication>& Root() const { return root_; }

    void AddMachineLocation(const vrdeng50::clsAgent& machine);
    // The machine of the agent ID read; nullptr when none has it.
    vrdeng50::Ptr<vrdeng50::clsAgent> GetMachineLocation();
    void AddLogPlatformLocation(const vrdeng50::clsLogPlatformInstance& source);
    // The machine's event source of the platform name read (after refreshing
    // the machine's sources); nullptr when the machine or the source is gone.
    vrdeng50::Ptr<vrdeng50::clsLogPlatformInstance> GetLogPlatformLocation();
    // What a location of a record names; nullptr when the engine holds no such object.
    vrdeng50::Ptr<vrdeng50::clsAgent> FindMachine(const std::string& agentId);
    vrdeng50::Ptr<vrdeng50::clsLogPlatformInstance> FindLogPlatform(
        const ClipboardRecords::LogPlatformLocation& l);
    // Reads a machine or event source record of an accepted kind (the text
    // from the read position; the position is kept when it is refused).
    bool GetTreeRecord(ClipboardRecords::TreeRecord& r, uint32_t acceptedKinds);

    void AddGroupDefsLocation(const vrdeng50::clsGroupDefs& groups);
    vrdeng50::Ptr<vrdeng50::clsGroupDefs> GetGroupDefsLocation(vrdeng50::clsGroupDefSet& set);
    void AddGroupDefLocation(const vrdeng50::clsGroupDef& group);
    vrdeng50::Ptr<vrdeng50::clsGroupDef> GetGroupDefLocation(vrdeng50::clsGroupDefSet& set);
    void AddGroupDef(const vrdeng50::Ptr<vrdeng50::clsGroupDef>& group);
    // Adds the record's conditions to the group; false (nothing added) for a text
    // that is not a group record.
    bool GetGroupDef(vrdeng50::clsGroupDef& group);

    void AddConditionLocation(const vrdeng50::clsCondition& condition);
    vrdeng50::Ptr<vrdeng50::clsCondition> GetConditionLocation(vrdeng50::clsGroupDefSet& set);
    void AddCondition(const vrdeng50::Ptr<vrdeng50::clsCondition>& condition);
    bool GetCondition(vrdeng50::clsCondition& condition);

    void AddRequirementLocation(const vrdeng50::clsRequirement& requirement);
    vrdeng50::Ptr<vrdeng50::clsRequirement> GetRequirementLocation(vrdeng50::clsGroupDefSet& set);
    void AddRequirement(const vrdeng50::Ptr<vrdeng50::clsRequirement>& requirement);
    bool GetRequirement(vrdeng50::clsRequirement& requirement);

    void AddEventRuleSetLocation(const vrdeng50::clsEventRuleSet& ruleSet);
    // Reads the long field (not used) and answers the string field after it; ""
    // when none follows.
    std::string GetEventRuleSetLocation();
    void AddEventRulesLocation(const vrdeng50::clsEventRules& rules);
    // The policy rules for 1, the attention rules for 2, nullptr for anything else.
    vrdeng50::Ptr<vrdeng50::clsEventRules> GetEventRulesLocation(vrdeng50::clsEventRuleSet& ruleSet);
    void AddEventRuleLocation(const vrdeng50::clsEventRule& rule);
    vrdeng50::Ptr<vrdeng50::clsEventRule> GetEventRuleLocation(vrdeng50::clsEventRuleSet& ruleSet);
    void AddEventRule(const vrdeng50::Ptr<vrdeng50::clsEventRule>& rule);
    bool GetEventRule(vrdeng50::clsEventRule& rule);

    void AddGroupDefSetLocation(const vrdeng50::clsGroupDefSet& set);
    vrdeng50::Ptr<vrdeng50::clsGroupDefSet> GetGroupDefSetLocation();

  private:
    vrdeng50::clsApplication& App() const;

    clsClipboardStr str_;
    std::shared_ptr<vrdeng50::clsApplication> root_;
};
