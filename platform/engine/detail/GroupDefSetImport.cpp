// clsGroupDefSets.Import: a group definition set file ("vorlane.groupdefset/1",
// JSON), or one set of a policy that clsPolicy.Export wrote, read as data. Only a regular file of bounded
// size is read; every name, category, type, day and time is checked against the model's rules before anything
// is written, and the set with its groups is created in one transaction. Nothing of the file is taken for a
// path or a command.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Policy.h"
#include "engine/detail/Fields.h"
#include "engine/detail/PolicyWizard.h"
#include "engine/detail/References.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/JsonDepth.h"

namespace vrdeng50 {

namespace {

using detail::EntityPtr;
using detail::json;

// Compared exactly, so another version number is refused. An exported policy never reaches this
// comparison, because Read recognises it first.
constexpr const char* kFormat = "vorlane.groupdefset/1";
// 1,048,576 bytes. The bound holds for an exported policy as well as for a set file, since both
// come through ReadSetFile.
constexpr size_t kMaxFileSize = 1024 * 1024;
// The set, its groups, conditions and requirements: seven levels.
constexpr int kMaxDepth = 8;
// Groups, conditions and requirements share this one limit; it is not a limit for each kind.
constexpr size_t kMaxObjects = 20000;

// Set and group names: letters a to z, digits, "-", "_", "$", "#" and the blank.
bool ValidName(const std::string& n) {
    // The size is in bytes, which equals characters here because the loop below lets only ASCII
    // through.
    if (n.empty() || n.size() > 64) return false;
    // Each byte of a multi-byte UTF-8 character is 128 or above and falls in none of the ranges,
    // so an accented letter makes the name invalid.
    for (unsigned char c : n) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(letter || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '$' || c == '#' || c == ' '))
            return false;
    }
    return true;
}

// The text that goes with InvalidName in Import. It restates ValidName in words, so the two have
// to change together.
const char* const kNameRule =
    "a name has 1 to 64 characters, each a letter A to Z or a to z, a digit, '-', '_', '$', '#' or a blank";

// These names would all pass ValidName and so need a test of their own. The whole name is
// compared: "OTHER EVENTS 2" stays allowed.
bool ReservedGroupName(const std::string& n) {
    for (const char* r :
         {"OTHER SOURCES", "OTHER PLATFORMS", "OTHER OBJECTS", "OTHER PERIODS", "OTHER EVENTS"})
        if (detail::IEquals(n, r)) return true;
    return false;
}

// Checks in a fixed order: the role, then that the owner still exists, then the state of the
// policy above it. The first that fails decides which error the caller sees.
void RequireWorkPolicy(detail::Session& s, const EntityPtr& owner) {
    s.RequireRole("QOREDPOL");
    if (!owner || !owner->exists)
        RaiseEngine(code::ObjectRemoved, {owner ? detail::NameText(owner->data) : ""});
    // The climb starts at the owner itself, so the owner may be the policy or anything below it.
    // It ends with null when a parent is not found, which the next check turns into NotFound.
    EntityPtr p = owner;
    while (p && p->kind != "policy") p = s.server().Get(p->parent);
    if (!p) RaiseEngine(code::NotFound, {"policy"});
    if (p->data.Get(policy::Section, 3) != pstWork || p->data.Get(policy::ReadOnly))
        RaiseEngine(code::ReadOnlyPolicy, {p->data.Get(policy::Name)});
}

// A file it cannot read is refused with the run-time's file errors (52 to 76),
// the file named in the description.
std::string ReadSetFile(const std::string& path) {
    rt::OutsideFile file = rt::ReadOutsideFile(path, kMaxFileSize);
    if (!file.Read()) detail::RaiseFileRefused(path, file);
    // The text is a member of a local, which a plain return would copy; the move hands over the
    // buffer of up to 1 MiB.
    return std::move(file.text);
}

// A group of a set file as the store will hold it: the group, its conditions, their requirements.
struct SetGroup {
    // Conditions and requirements keep the order of the file. Import creates them in that order,
    // so the positions in its error messages match the file.
    detail::Props data;
    std::vector<std::pair<detail::Props, std::vector<detail::Props>>> conditions;
};

// The checked content of a file: what the store will hold, field by field.
class SetReader {
  public:
    // The path serves only the error messages; the callers read the file and pass its text in. The
    // counters below are never reset, so each text needs a reader of its own.
    SetReader(const std::string& path) : path_(path) {}

    // The file's JSON; an export nests deeper than a set file.
    json Parse(const std::string& text) {
        // Measured on the raw text, so that a text nested too deep is refused before the parser
        // builds a tree from it.
        if (rt::JsonNesting(text, detail::kMaxExportNesting) > detail::kMaxExportNesting)
            Fail("it nests its values too deep");
        // The parser takes a NUL byte for the end of its input and would ignore whatever follows,
        // so a text with one is treated as not JSON. With exceptions switched off, a syntax error
        // also comes back as a discarded value, and both cases end in the same refusal.
        json doc = text.find('\0') == std::string::npos ? json::parse(text, nullptr, false)
                                                        : json(json::value_t::discarded);
        if (doc.is_discarded()) Fail("it is not JSON");
        if (!doc.is_object()) Fail("it is not a group definition set");
        return doc;
    }

    // The checked groups of the file: a set file's, or those of an export's set
    // named fromSet (its only one when none is named).
    std::vector<SetGroup> Read(const std::string& text, const std::string& fromSet) {
        json doc = Parse(text);
        // Has to come before the stricter depth test and the format test, neither of which is
        // meant for an export.
        if (detail::IsPolicyExport(doc)) return Exported(doc, fromSet);
        // A full set file nests as document, groups list, group, conditions list, condition,
        // requirements list, requirement: seven levels, one below the limit.
        if (rt::JsonNesting(text, kMaxDepth) > kMaxDepth) Fail("it nests its values too deep");
        auto format = doc.find("format");
        // The type is tested before the value is fetched, because get throws the JSON library's
        // own exception on a number or null.
        if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormat)
            Fail("it is not a group definition set file of the format " + std::string(kFormat));
        std::vector<SetGroup> groups;
        // The key is category and name together, so the same name may stand once in each category.
        std::set<std::pair<int32_t, std::string>> names;
        // A file without "groups" yields no groups and is still accepted; Import then creates an
        // empty set.
        for (const json& g : List(doc, "groups", "the set")) groups.push_back(Group(g, names));
        return groups;
    }

    // The names of an export's sets, in its order; nothing for another file.
    std::vector<std::string> SetNames(const std::string& text) {
        std::vector<std::string> names;
        json doc = Parse(text);
        if (!detail::IsPolicyExport(doc)) return names;
        // A set without a name gives an empty entry, so the entries still match the sets one to
        // one.
        for (const json* set : detail::ExportedSets(doc)) names.push_back(Text(*set, "name", "a set"));
        return names;
    }

  private:
    // Does not return, so the code after a check may rely on it having passed, as List does when
    // it hands out its array.
    [[noreturn]] void Fail(const std::string& why) const { RaiseEngine(code::FileUnusable, {path_, why}); }

    // The set's nodes in the set file's shape, then checked as a set file's groups.
    std::vector<SetGroup> Exported(const json& doc, const std::string& fromSet) {
        // The chosen set's nodes are rebuilt as plain JSON groups and passed to Group, so ranges,
        // names, duplicates and the item limit are judged by the same code for both kinds of file.
        const std::vector<const json*> sets = detail::ExportedSets(doc);
        const json* chosen = nullptr;
        // Without fromSet a set is chosen only if it is the only one. With two sets nothing is
        // chosen, and the failure below gives the count and asks for a name.
        for (const json* set : sets)
            if (fromSet.empty() ? sets.size() == 1 : detail::IEquals(Text(*set, "name", "a set"), fromSet))
                chosen = set;
        if (!chosen && fromSet.empty())
            Fail(sets.empty() ? "the policy holds no group definition set"
                              : "the policy holds " + std::to_string(sets.size()) +
                                    " group definition sets: name the one to import");
        if (!chosen) Fail("the policy holds no group definition set " + fromSet);
        // Only these keys are carried over. Other keys of an exported node are dropped here and
        // never reach the unknown-field check in Requirement.
        static const char* const kRequirementKeys[] = {"type",    "field",    "value",      "fieldName",
                                                       "fromDay", "fromHour", "fromMinute", "toDay",
                                                       "toHour",  "toMinute"};
        std::vector<SetGroup> groups;
        std::set<std::pair<int32_t, std::string>> names;
        for (const json* g : detail::ExportChildren(*chosen, "groupdef")) {
            // A key the export lacks stays absent, so Group applies its own rule: a missing
            // category fails, a missing significance becomes 50.
            json group = json::object();
            for (const char* key : {"category", "name", "significance"})
                if (auto it = g->find(key); it != g->end()) group[key] = *it;
            json conditions = json::array();
            for (const json* c : detail::ExportChildren(*g, "condition")) {
                json condition = json::object();
                if (auto it = c->find("description"); it != c->end()) condition["description"] = *it;
                json requirements = json::array();
                for (const json* r : detail::ExportChildren(*c, "requirement")) {
                    json requirement = json::object();
                    // Null counts as absent here. Copied over, it would fail in Int or Text as the
                    // wrong type.
                    for (const char* key : kRequirementKeys)
                        if (auto it = r->find(key); it != r->end() && !it->is_null()) requirement[key] = *it;
                    requirements.push_back(std::move(requirement));
                }
                condition["requirements"] = std::move(requirements);
                conditions.push_back(std::move(condition));
            }
            group["conditions"] = std::move(conditions);
            groups.push_back(Group(group, names));
        }
        return groups;
    }

    // Called once for each group, condition and requirement, before its content is looked at. The
    // 20000th item passes, the 20001st fails.
    void Count() {
        if (++objects_ > kMaxObjects) Fail("it holds more than " + std::to_string(kMaxObjects) + " items");
    }

    // A missing list counts as empty, but one that is present must be an array; null is refused.
    // The result refers into owner, which has to outlive its use.
    const json& List(const json& owner, const char* key, const std::string& what) {
        // Static because it is returned by reference; a local would be gone when the caller
        // iterates over it.
        static const json empty = json::array();
        auto it = owner.find(key);
        if (it == owner.end()) return empty;
        if (!it->is_array()) Fail("the " + std::string(key) + " of " + what + " are not a list");
        return *it;
    }

    // An absent key gives def, which is not checked against the range, or fails when required. A
    // present value must lie from low to high, both included.
    int32_t Int(const json& owner, const char* key, int32_t low, int32_t high, int32_t def, bool required,
                const std::string& what) {
        auto it = owner.find(key);
        if (it == owner.end()) {
            if (required) Fail(what + " has no " + key);
            return def;
        }
        // 5 passes but 5.0 does not, since the parser keeps it as a floating-point number.
        if (!it->is_number_integer())
            Fail("the " + std::string(key) + " of " + what + " is not a whole number");
        // Read in 64 bits so that the range is tested before narrowing. Cut to 32 bits first,
        // 4294967297 would become 1 and pass as a valid type.
        int64_t v = it->get<int64_t>();
        if (v < low || v > high)
            Fail("the " + std::string(key) + " of " + what + " is not from " + std::to_string(low) + " to " +
                 std::to_string(high));
        return static_cast<int32_t>(v);
    }

    // An absent key gives an empty text, not an error. A caller that needs a value tests for it,
    // as Group does through ValidName.
    std::string Text(const json& owner, const char* key, const std::string& what) {
        auto it = owner.find(key);
        if (it == owner.end()) return {};
        if (!it->is_string()) Fail("the " + std::string(key) + " of " + what + " is not a text");
        std::string v = it->get<std::string>();
        if (detail::HasControlChars(v))
            Fail("the " + std::string(key) + " of " + what + " holds a control character");
        return v;
    }

    SetGroup Group(const json& g, std::set<std::pair<int32_t, std::string>>& names) {
        Count();
        // Groups are numbered from 1 in messages, because at this point the name is not yet
        // checked and may be missing.
        std::string what = "group " + std::to_string(++groups_);
        if (!g.is_object()) Fail(what + " is not an object");
        int32_t category = Int(g, "category", gcWho, gcOnWhat, gcWho, true, what);
        std::string name = Text(g, "name", what);
        if (!ValidName(name) || ReservedGroupName(name)) Fail("the name of " + what + " is not valid");
        // The insert both records the pair and reports whether it was already there.
        if (!names.insert({category, name}).second) Fail("the group " + name + " is there twice");
        SetGroup out;
        out.data.Set(groupdef::Name, name);
        out.data.Set(groupdef::Category, category);
        out.data.Set(groupdef::Significance, Int(g, "significance", 10, 99, 50, false, what));
        // Conditions are counted anew in each group and requirements in each condition, giving
        // places such as "requirement 2 of condition 1 of group 3".
        int condition = 0;
        for (const json& c : List(g, "conditions", what)) {
            Count();
            std::string cwhat = "condition " + std::to_string(++condition) + " of " + what;
            if (!c.is_object()) Fail(cwhat + " is not an object");
            detail::Props cond;
            cond.Set(vrdeng50::condition::Description, Text(c, "description", cwhat));
            std::vector<detail::Props> requirements;
            int requirement = 0;
            for (const json& r : List(c, "requirements", cwhat)) {
                Count();
                std::string rwhat = "requirement " + std::to_string(++requirement) + " of " + cwhat;
                requirements.push_back(Requirement(r, rwhat));
            }
            out.conditions.emplace_back(std::move(cond), std::move(requirements));
        }
        return out;
    }

    // The file names a requirement's values as the store does (and the earlier "groupRef").
    detail::Props Requirement(const json& r, const std::string& what) {
        if (!r.is_object()) Fail(what + " is not an object");
        // An unknown key is refused here rather than skipped, since a misspelt "toHour" would
        // otherwise silently lose a limit. A new requirement field needs an entry here and in
        // kRequirementKeys of Exported.
        static const std::set<std::string> known{"type",     "field",   "value",    "fieldName",
                                                 "groupRef", "fromDay", "fromHour", "fromMinute",
                                                 "toDay",    "toHour",  "toMinute"};
        for (auto it = r.begin(); it != r.end(); ++it)
            if (!known.count(it.key())) Fail(what + " has a field " + it.key() + " the model does not know");
        detail::Props out;
        out.Set(requirement::Type, Int(r, "type", 1, 11, 0, true, what));
        out.Set(requirement::EventField, Int(r, "field", 0, 12, 0, false, what));
        out.Set(requirement::Value, Text(r, "value", what));
        // The group a field requirement refers to is its field name.
        std::string fieldName = Text(r, "fieldName", what);
        // "groupRef" is read only when "fieldName" is absent or empty; if both are filled,
        // "fieldName" wins.
        if (fieldName.empty()) fieldName = Text(r, "groupRef", what);
        if (!fieldName.empty()) out.Set(requirement::FieldName, fieldName);
        // Each field's own name is also its key in the file, so renaming a field in the model
        // changes what files may contain.
        const struct {
            const detail::Field<int32_t>& field;
            int32_t low, high;
        } parts[] = {{requirement::FromDay, 1, 7},     {requirement::FromHour, 0, 23},
                     {requirement::FromMinute, 0, 59}, {requirement::ToDay, 1, 7},
                     {requirement::ToHour, 0, 23},     {requirement::ToMinute, 0, 59}};
        // An absent part stays unset instead of becoming 0, because 0 is a real hour and minute,
        // and lies outside the range for days.
        for (const auto& part : parts)
            if (const char* key = part.field.name(); r.contains(key))
                out.Set(part.field, Int(r, key, part.low, part.high, 0, false, what));
        return out;
    }

    std::string path_;
    size_t objects_ = 0;
    int groups_ = 0;
};

// "requirement 2 of condition 1 of group 'G'": where a requirement of the new set stands.
std::string RequirementPlace(detail::Session& s, const EntityPtr& requirement) {
    auto condition = s.server().Get(requirement->parent);
    auto group = condition ? s.server().Get(condition->parent) : nullptr;
    // Counts from 1 among the siblings of the same kind: the second entry has index 1 and gives
    // "2".
    auto position = [&](const EntityPtr& e) {
        const auto siblings = s.server().Children(e->parent, e->kind);
        return std::to_string(std::find(siblings.begin(), siblings.end(), e) - siblings.begin() + 1);
    };
    // Has to come before the text is built, which dereferences both the condition and the group.
    if (!condition || !group) return "requirement";
    return "requirement " + position(requirement) + " of condition " + position(condition) + " of group '" +
           group->data.Get(groupdef::Name) + "'";
}

}  // namespace

// The result is empty for a set file and for an export without sets alike; a file that cannot be
// read or parsed raises an error instead.
std::vector<std::string> clsGroupDefSets::SetsInExport(const std::string& path) {
    return SetReader(path).SetNames(ReadSetFile(path));
}

Ptr<clsGroupDefSet> clsGroupDefSets::Import(const std::string& path, const std::string& name,
                                            const std::string& fromSet) {
    // Rights and the requested name are checked before the file is opened, so a caller who may not
    // import gets that error whatever the path holds.
    auto s = Online();
    RequireWorkPolicy(*s, entity_);
    if (!ValidName(name)) RaiseEngine(code::InvalidName, {name, kNameRule});
    s->OnCall("clsGroupDefSets.Import", name);
    // The whole file is read and checked before the transaction starts, so a malformed file fails
    // without any change to the store.
    std::vector<SetGroup> groups = SetReader(path).Read(ReadSetFile(path), fromSet);

    std::string stored = name;
    // Looks only at the sets under this owner; the same name elsewhere does not matter.
    auto taken = [&](const std::string& candidate) {
        for (auto& x : s->server().Children(entity_->id, "groupdefset"))
            if (detail::IEquals(x->data.Get(groupdefset::Name), candidate)) return true;
        return false;
    };
    // Each try starts again from the requested name: if "Audit" and "Audit-2" are taken, the
    // result is "Audit-3", not "Audit-2-3".
    for (int n = 2; taken(stored); ++n) stored = name + "-" + std::to_string(n);
    // The suffix can push a valid name over the limit: 63 characters plus "-2" make 65. The error
    // then shows the extended name.
    if (!ValidName(stored)) RaiseEngine(code::InvalidName, {stored, kNameRule});

    // Declared outside the lambda, which fills it by reference, so that it can be returned after
    // the transaction.
    EntityPtr set;
    // Parents are created first because each child needs its parent's id. The reference check
    // comes last, when all groups a requirement may name are in place; it reports the first error
    // only, and the exception leaves the transaction.
    s->server().Apply([&](detail::Change& c) {
        detail::Props data;
        data.Set(groupdefset::Name, stored);
        set = c.Create(detail::Kind::GroupDefSet, entity_->id, std::move(data));
        for (const SetGroup& g : groups) {
            auto group = c.Create(detail::Kind::GroupDef, set->id, g.data);
            for (const auto& [cond, requirements] : g.conditions) {
                auto made = c.Create(detail::Kind::Condition, group->id, cond);
                for (const auto& r : requirements) c.Create(detail::Kind::Requirement, made->id, r);
            }
        }
        // A set the reference check would refuse to save is not imported: nothing of it stays.
        if (auto errors = detail::SetReferenceErrors(*s, set); !errors.empty())
            RaiseEngine(
                code::FileUnusable,
                {path, "its " + RequirementPlace(*s, errors.front().second) + " is in error: " +
                           detail::ReferenceErrorText(*s, errors.front().first, errors.front().second)});
    });
    // Reached only when Apply has returned normally. The object's name may differ from the
    // requested one by the added number.
    return s->Obj<clsGroupDefSet>(set);
}

}  // namespace vrdeng50
