/*
 * Creates a server's records, through a Change, from a scenario given as JSON, and lays one
 * scenario over another. MergeInto combines a base with an overlay, CheckScenarioShape tests the
 * outer form of a document, and Populate creates the records, relying on that form where it
 * indexes fields directly. Records go through Make, which checks the fields against their kind
 * before creating anything. Parents come before children because a child needs its parent's id;
 * machines come before databases, and databases before users, because the later ones refer to the
 * earlier by name. Bad data ends the load with an exception.
 */
#include "engine/detail/Loader.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/Base.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50::detail {

// The base class is initialised first, so the message is built from f, o and v before the members
// below move them away.
DataTypeError::DataTypeError(std::string f, std::string o, const char* expected, json v)
    : std::runtime_error("the field \"" + f + "\" of " + o + " must be " + expected + ", not " + v.dump()),
      field(std::move(f)),
      owner(std::move(o)),
      value(std::move(v)) {}

DataTypeError::DataTypeError(std::string f, std::string o, json v)
    : std::runtime_error("the field \"" + f + "\" of " + o + " is not one the server keeps"),
      field(std::move(f)),
      owner(std::move(o)),
      value(std::move(v)) {}

namespace {

// The object an item stands for, in messages: its kind and, when it has one, its name.
std::string Owner(const std::string& kind, const json& item) {
    // The first of the three keys that holds a text wins, so an item with only "platform": "web"
    // becomes: event source "web". The order matches ItemKey, which picks the name used for
    // merging.
    for (const char* k : {"name", "platform", "id"})
        if (item.is_object() && item.contains(k) && item[k].is_string())
            return kind + " \"" + item[k].get<std::string>() + "\"";
    return kind;
}

// The form the values of a field take, in the words of a scenario's errors.
const char* Expected(Type t) {
    // The switch has no default; the return after it serves a type that is not listed.
    switch (t) {
        case Type::Text:
        case Type::Sealed:
            return "a text";
        case Type::Int:
            return "a whole number of 32 bits";
        case Type::Real:
            return "a number";
        case Type::Bool:
            return "true or false";
        case Type::Ids:
            return "a list of objects it names";
        case Type::Roles:
        case Type::Texts:
            return "a list of texts";
        case Type::Json:
            return "a list or an object";
        case Type::Schedule:
            return "a schedule";
    }
    return "of another form";
}

// Every value of an object is of a field its kind keeps, of the field's type.
void CheckTypes(Kind kind, const json& data, const std::string& owner) {
    if (!data.is_object()) return;
    // Whole numbers are range-tested twice because one above the int64_t maximum wraps when read
    // as signed: 18446744073709551615 reads as -1 and would pass the first two comparisons. The
    // unsigned comparison catches it.
    for (auto& [key, v] : data.items()) {
        const FieldId f = FieldOf(key);
        const FieldInfo* info = FieldInfoOf(kind, f);
        // A key the kind does not keep is an error, so a misspelt field stops the load instead of
        // being ignored. Callers must therefore take out child lists and other extra keys first.
        if (!info) throw DataTypeError(key, owner, v);
        // The value is put alone into a Props so that CheckField judges this field only, and its
        // FieldError can be turned into one that names the key and the owner.
        Props one;
        one.set(f, v);
        try {
            CheckField(kind, one, f);
        } catch (const FieldError&) {
            throw DataTypeError(key, owner, Expected(info->type), v);
        }
        // The store's whole numbers have 32 bits.
        if (info->type == Type::Int && v.is_number_integer() &&
            (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX ||
             (v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX)))
            throw DataTypeError(key, owner, Expected(info->type), v);
    }
}

// item[key] as a text; a missing field gives def.
std::string Text(const json& item, const char* key, const std::string& owner, const std::string& def = {}) {
    // Only a missing field gives the default. A field that is present but null is not a text and
    // throws.
    auto it = item.find(key);
    if (it == item.end()) return def;
    if (!it->is_string()) throw DataTypeError(key, owner, "a text", *it);
    return it->get<std::string>();
}

// A field read through f (a schedule, a date): a value f cannot take names the field.
template <class F>
auto Read(const json& item, const char* key, const std::string& owner, F&& f) {
    // The key must be present, so callers test for it first: if it were missing, the at() in the
    // handler would throw again and no DataTypeError would be made. Exceptions of other types that
    // f throws pass through unchanged.
    try {
        return f(item.at(key));
    } catch (const json::exception&) {
        throw DataTypeError(key, owner, "of another form", item.at(key));
    }
}

// A list field: an array, else missing. Its items must be objects unless texts are asked for.
const json& List(const json& item, const char* key, const std::string& owner, bool texts = false) {
    // The result is a reference, so the empty list must outlive the call, hence static. Otherwise
    // the reference points into item, which the caller must keep alive while it loops.
    static const json empty = json::array();
    auto it = item.find(key);
    if (it == item.end()) return empty;
    if (!it->is_array()) throw DataTypeError(key, owner, texts ? "a list of texts" : "a list", *it);
    for (const json& x : *it)
        if (texts ? !x.is_string() : !x.is_object())
            throw DataTypeError(key, owner, texts ? "a list of texts" : "a list of objects", *it);
    return *it;
}

EntityPtr Make(Change& c, const char* kind, int64_t parent, const json& data, const std::string& owner) {
    // The check comes before Create so that a bad field is reported with its owner's name and no
    // record is made for it. The id of the returned entity is the parent for its children;
    // top-level records use 0.
    CheckTypes(Kind(kind), data, owner);
    return c.Create(kind, parent, data);
}

// Gives the key by which an item is named, or null when it has none. "name" comes before
// "platform" and "platform" before "id", so an item with both a name and an id is known by its
// name.
const char* ItemKey(const json& item) {
    if (!item.is_object()) return nullptr;
    for (const char* k : {"name", "platform", "id"})
        if (item.contains(k) && item[k].is_string()) return k;
    return nullptr;
}

// An empty list does not count as named. MergeInto therefore lets an overlay's [] replace the
// base's list, which is how an overlay empties one.
bool IsNamedArray(const json& a) {
    if (!a.is_array() || a.empty()) return false;
    for (auto& x : a)
        if (!ItemKey(x)) return false;
    return true;
}

// Works on a copy, so the scenario itself stays whole and the removed child lists can still be
// read from it. Erasing a key that is absent does nothing, but item must be an object.
json Without(const json& item, std::initializer_list<const char*> keys) {
    json out = item;
    for (auto k : keys) out.erase(k);
    return out;
}

// Carries what the steps of one load share. The maps fill up as records are created and are read
// by later steps, so the order of calls in Populate matters. The Change and the password source
// are held by reference and must outlive the loader.
struct Loader {
    Change& c;
    const PasswordSource& passwords;
    bool fast;
    // If two machines share a name, the later one takes the entry and source references go to it.
    std::map<std::string, EntityPtr> agentsByName;
    // Spans all groups, so an id used twice is found even when the machines are in different
    // branches of the tree.
    std::set<std::string> agentIds;
    std::map<std::string, EntityPtr> databasesByName;

    [[noreturn]] void Fail(const std::string& what) {
        // RaiseInvalid has to throw, since this method is declared never to return. The text lands
        // inside a sentence, so callers pass it without a capital or a full stop.
        RaiseInvalid("The scenario data is not valid: " + what + ".");
    }

    void Sources(const EntityPtr& agent, const json& list) {
        for (auto& s : list) {
            const char *platform = source::Platform.name(), *collect = source::Collect.name();
            // This must come before s[platform] below: s is const, and indexing a const object by
            // a missing key is undefined.
            if (!s.contains(platform)) Fail("an event source has no platform");
            std::string owner = Owner("event source", s);
            json data = s;
            // The schedule is converted before Make because the type check expects the form
            // ScheduleFromScenario gives, not the one written in the scenario.
            if (s.contains(collect)) data[collect] = Read(s, collect, owner, ScheduleFromScenario);
            // A source without a type takes its platform name as the type, the same rule the
            // import list follows.
            if (!data.contains(source::Type.name())) data[source::Type.name()] = s[platform];
            if (!data.contains(source::Active.name())) data[source::Active.name()] = true;
            Make(c, "source", agent->id, data, owner);
        }
    }

    void Agents(const EntityPtr& group, const json& list) {
        for (auto& a : list) {
            if (!a.contains(agent::Name.name()) || !a.contains(agent::Id.name()))
                Fail("a machine has no name or no id");
            std::string owner = Owner("machine", a);
            // Told here with its file and key, not by the store's index.
            if (a["id"].is_string() && !agentIds.insert(a["id"].get<std::string>()).second)
                throw DataTypeError("id", owner, "an id no other machine of the scenario has", a["id"]);
            // The sources become records of their own under the new machine, so they are left out
            // of its fields.
            auto e = Make(c, "agent", group->id, Without(a, {"sources"}), owner);
            agentsByName[Text(a, agent::Name.name(), owner)] = e;
            if (a.contains("sources")) Sources(e, List(a, "sources", owner));
        }
    }

    // Creates the group, then its machines, then calls itself for each nested group with the new
    // record as parent. Only the outermost call has no parent and sets the root mark.
    void Group(const EntityPtr& parent, const json& g, bool root) {
        json data = Without(g, {"agents", "groups"});
        if (!data.contains(group::Name.name())) data[group::Name.name()] = root ? "Machines" : "Group";
        if (root) data[group::Root.name()] = true;
        // The owner is taken from data, not g, so that an unnamed group appears in messages under
        // the default name it was just given.
        std::string owner = Owner("machine group", data);
        auto e = Make(c, "group", parent ? parent->id : 0, data, owner);
        if (g.contains("agents")) Agents(e, List(g, "agents", owner));
        for (auto& sub : List(g, "groups", owner)) Group(e, sub, false);
    }

    // "MACHINE/platform" names an event source.
    EntityPtr SourceRef(const std::string& ref) {
        // Only the first slash splits the reference: "ALFA/web/1" means the source "web/1" of
        // machine "ALFA".
        auto slash = ref.find('/');
        if (slash == std::string::npos)
            Fail("the source reference '" + ref + "' is not of the form machine/source");
        auto it = agentsByName.find(ref.substr(0, slash));
        if (it == agentsByName.end()) Fail("the machine of source '" + ref + "' is not in the scenario");
        // Looks among the sources already created under that machine, so the machine tree must be
        // complete before this is called. The first source with an equal platform is returned.
        for (auto& e : c.server().Children(it->second->id, "source"))
            if (e->data.Get(source::Platform) == ref.substr(slash + 1)) return e;
        Fail("the source '" + ref + "' is not in the scenario");
    }

    void Requirements(const EntityPtr& cond, const json& list) {
        for (auto& r : list) Make(c, "requirement", cond->id, r, Owner("requirement", r));
    }
    void Groups(const EntityPtr& set, const json& list) {
        for (auto& g : list) {
            json data = Without(g, {"conditions"});
            // The defaults go in only where the scenario is silent, so a value of 0 that it gives
            // is kept.
            if (!data.contains(groupdef::Significance.name())) data[groupdef::Significance.name()] = 50;
            if (!data.contains(groupdef::Category.name())) data[groupdef::Category.name()] = 1;
            std::string owner = Owner("group definition", g);
            auto e = Make(c, "groupdef", set->id, data, owner);
            for (auto& cd : List(g, "conditions", owner)) {
                std::string condition = Owner("condition", cd);
                // Each level takes its child list out of its own fields and passes its new id
                // down: set, group definition, condition, requirement.
                auto ce = Make(c, "condition", e->id, Without(cd, {"requirements"}), condition);
                Requirements(ce, List(cd, "requirements", condition));
            }
        }
    }
    // The owner is either a policy or one platform of a policy; sets hang from both in the same
    // way.
    void Sets(const EntityPtr& owner, const json& list) {
        for (auto& s : list) {
            std::string name = Owner("group definition set", s);
            auto e = Make(c, "groupdefset", owner->id, Without(s, {"groups"}), name);
            Groups(e, List(s, "groups", name));
        }
    }
    void Rules(const EntityPtr& policy, const json& list, int type) {
        for (auto& r : list) {
            json data = r;
            SpreadRuleFields(data);
            // Written after the rule's own fields so that the list the rule stands in decides: 1
            // for policyRules, 2 for attentionRules, whatever the data says.
            data[eventrule::List.name()] = type;
            Make(c, "eventrule", policy->id, data, Owner("event rule", r));
        }
    }
    void Policy(const json& p) {
        std::string owner = Owner("policy", p);
        json data = Without(p, {"platforms", "sets", "policyRules", "attentionRules"});
        const char *key = policy::Section.name(), *date = policy::Date.name();
        // Tested by hand because value() below would turn 2.5 into 2 without complaint and would
        // throw a JSON error, naming no policy, for a text.
        if (p.contains(key) && !p[key].is_number_integer())
            throw DataTypeError(key, owner, "a whole number", p[key]);
        int section = p.value(key, 3);
        data[key] = section;
        // The type follows the section unless given: a policy with neither gets 3 for both, and
        // one with only section 1 gets type 1.
        if (!data.contains(policy::Type.name())) data[policy::Type.name()] = section;
        if (p.contains(date)) data[date] = Read(p, date, owner, ParseDate);
        auto e = Make(c, "policy", 0, data, owner);
        Sets(e, List(p, "sets", owner));
        for (auto& pl : List(p, "platforms", owner)) {
            std::string platform = Owner("policy platform", pl);
            auto pe = Make(c, "gplatform", e->id, Without(pl, {"sets"}), platform);
            Sets(pe, List(pl, "sets", platform));
        }
        // The two lists become records of one kind under the policy and differ only in the number
        // passed here.
        Rules(e, List(p, "policyRules", owner), 1);
        Rules(e, List(p, "attentionRules", owner), 2);
    }
};

}  // namespace

namespace {

// An overlay item with "remove": true drops the base's item of its name.
bool Removes(const json& item) {
    // Only true removes. Another kind of value, such as the text "true", is an error, so that it
    // is not taken for an ordinary item.
    auto it = item.find("remove");
    if (it == item.end()) return false;
    if (!it->is_boolean()) throw DataTypeError("remove", Owner("item", item), "true or false", *it);
    return it->get<bool>();
}

// Named items merged by name in place, looked up through an index: the first
// live item of a name takes the overlay's item.
void MergeNamedInto(json& out, json& overlay) {
    // Positions of the items that share one name, in list order. The item at head is the live one;
    // when head reaches the end, none is left.
    struct Slot {
        std::vector<size_t> positions;
        size_t head = 0;  // positions before it were removed
    };
    std::unordered_map<std::string, Slot> byName;
    byName.reserve(out.size() + overlay.size());
    // The key's own name is part of the index entry, so an item with "name": "X" never matches one
    // with "platform": "X". Both lists must hold named items only, because ItemKey's result is
    // used without a null test; MergeInto sees to that.
    auto keyOf = [](const json& x) {
        const char* k = ItemKey(x);
        return std::string(k) + '\x1f' + x[k].get_ref<const std::string&>();
    };
    for (size_t i = 0; i < out.size(); ++i) byName[keyOf(out[i])].positions.push_back(i);
    // Removed items are only marked here and taken out at the end, so the positions in the index
    // stay right during the loop. The vector grows together with out.
    std::vector<bool> dropped(out.size(), false);
    for (json& item : overlay) {
        const bool remove = Removes(item);
        Slot& slot = byName[keyOf(item)];
        if (slot.head == slot.positions.size()) {
            // Removing a name that has no live item does nothing, and the removal item itself is
            // not added to the list.
            if (remove) continue;
            // The new item is indexed at once, so a second overlay item of the same name merges
            // into it instead of being appended again.
            slot.positions.push_back(out.size());
            out.push_back(std::move(item));
            dropped.push_back(false);
        } else if (remove) {
            // Moving head on exposes the next item of the same name. With a base of A, A and an
            // overlay of "remove A" then A, the first A is dropped and the overlay's A merges into
            // the second.
            dropped[slot.positions[slot.head++]] = true;
        } else {
            // Head stays where it is, so repeated overlay items of one name all merge into the
            // same item, the later values winning.
            MergeInto(out[slot.positions[slot.head]], std::move(item));
        }
    }
    if (std::find(dropped.begin(), dropped.end(), true) == dropped.end()) return;
    json kept = json::array();
    for (size_t i = 0; i < out.size(); ++i)
        if (!dropped[i]) kept.push_back(std::move(out[i]));
    out = std::move(kept);
}

}  // namespace

void MergeInto(json& out, json overlay) {
    // Unless both sides are objects there is nothing to merge and the overlay wins whole; a null
    // in the overlay likewise replaces the value and does not delete the key.
    if (!out.is_object() || !overlay.is_object()) {
        out = std::move(overlay);
        return;
    }
    for (auto& [k, v] : overlay.items()) {
        auto it = out.find(k);
        // These two keys are taken whole from the overlay at each depth, as is a key the base does
        // not have.
        if (k == "base" || k == "description" || it == out.end()) {
            out[k] = std::move(v);
        } else if (it->is_object() && v.is_object()) {
            MergeInto(*it, std::move(v));
        } else if (it->is_array() && v.is_array() && IsNamedArray(v) && (it->empty() || IsNamedArray(*it))) {
            // A base item {"name": "a", "x": 1} and an overlay item {"name": "a", "y": 2} give one
            // item with both x and y. An empty base list also comes this way, so that removal
            // items are dropped rather than copied. Other lists are replaced.
            MergeNamedInto(*it, v);
        } else {
            *it = std::move(v);
        }
    }
}

json MergeData(const json& base, const json& overlay) {
    // Both inputs stay as they were: the result starts as a copy of the base, and MergeInto takes
    // the overlay by value.
    json out = base;
    MergeInto(out, overlay);
    return out;
}

namespace {

// The expected form of a value, in messages.
struct Shape {
    const char* key;
    const char* expected;
    bool (*fits)(const json&);
};

bool IsText(const json& v) { return v.is_string(); }
bool IsObject(const json& v) { return v.is_object(); }
// An empty list passes, here and in the tests below, as no item breaks the rule.
bool IsObjects(const json& v) {
    if (!v.is_array()) return false;
    for (const json& x : v)
        if (!x.is_object()) return false;
    return true;
}
bool IsTexts(const json& v) {
    if (!v.is_array()) return false;
    for (const json& x : v)
        if (!x.is_string()) return false;
    return true;
}
bool IsTextValues(const json& v) {
    if (!v.is_object()) return false;
    for (const json& x : v)
        if (!x.is_string()) return false;
    return true;
}
// These are the kinds of value Populate can turn into text; a fraction such as 1.5 or a null is
// refused.
bool IsSettingValues(const json& v) {
    if (!v.is_object()) return false;
    for (const json& x : v)
        if (!x.is_string() && !x.is_number_integer() && !x.is_boolean()) return false;
    return true;
}
// Only the outer form is tested; what the inner lists hold is left to whoever reads them.
bool IsListValues(const json& v) {
    if (!v.is_object()) return false;
    for (const json& x : v)
        if (!x.is_array()) return false;
    return true;
}

void CheckShapes(const json& doc, const std::string& owner, std::initializer_list<Shape> shapes) {
    for (const Shape& shape : shapes) {
        // A missing key passes, so every field in the tables is optional, and keys the tables do
        // not name are not looked at.
        auto it = doc.find(shape.key);
        if (it != doc.end() && !shape.fits(*it)) throw DataTypeError(shape.key, owner, shape.expected, *it);
    }
}

}  // namespace

void CheckScenarioShape(const json& doc) {
    // This comes first because the lookups that follow need an object.
    if (!doc.is_object()) throw DataTypeError("scenario", "the file", "an object", doc);
    CheckShapes(doc, "the scenario",
                {{"base", "a text", IsText},
                 {"description", "a text", IsText},
                 {"server", "an object", IsObject},
                 {"limits", "an object", IsObject},
                 {"vexil", "an object", IsObject},
                 {"experts", "a list of objects", IsObjects},
                 {"machines", "an object", IsObject},
                 {"settings", "an object of texts, whole numbers or true/false", IsSettingValues},
                 {"serverTransfer", "an object of texts", IsTextValues},
                 {"transfer", "an object of texts", IsTextValues},
                 {"ostypes", "a list of objects", IsObjects},
                 {"databases", "a list of objects", IsObjects},
                 {"users", "a list of objects", IsObjects},
                 {"policies", "a list of objects", IsObjects},
                 {"alertRules", "a list of objects", IsObjects},
                 {"alertProtocols", "a list of objects", IsObjects},
                 {"script", "an object", IsObject}});
    // The table above has already shown that a script, if present, is an object, so its own fields
    // can be looked up.
    auto script = doc.find("script");
    if (script == doc.end()) return;
    CheckShapes(*script, "the script",
                {{"failures", "a list of objects", IsObjects},
                 {"passes", "a list of objects", IsObjects},
                 {"onCall", "a list of objects", IsObjects},
                 {"network", "a list of objects", IsObjects},
                 {"ports", "a list of objects", IsObjects},
                 {"domains", "a list of objects", IsObjects},
                 {"accounts", "a list of objects", IsObjects},
                 {"installAccounts", "a list of objects", IsObjects},
                 {"suggestions", "a list of objects", IsObjects},
                 {"refuseLogon", "a list of texts", IsTexts},
                 {"unreachable", "a list of texts", IsTexts},
                 {"reconnect", "an object", IsObject},
                 {"hosts", "an object of texts", IsTextValues},
                 {"netbios", "an object of texts", IsTextValues},
                 {"imports", "an object of lists", IsListValues}});
}

void Populate(Change& c, const json& doc, const PasswordSource& passwords, bool fast) {
    Loader l{c, passwords, fast, {}, {}, {}};
    json server = doc.value("server", json::object());
    // Limits given at the top level become a field of the server record and replace any given
    // inside "server".
    if (doc.contains("limits")) server[server::Limits.name()] = doc["limits"];
    if (doc.contains("exportSchedule"))
        server[server::Export.name()] = Read(doc, "exportSchedule", "the scenario", ScheduleFromScenario);
    if (!server.contains(server::Name.name())) server[server::Name.name()] = "VORLANE";
    if (!server.contains(server::ConsoleAgentId.name())) server[server::ConsoleAgentId.name()] = "12.1.1";
    // Created first because the reporting record needs its id as parent.
    auto serverRecord = Make(c, "server", 0, server, "the server");
    if (doc.contains("vexil"))
        Make(c, "reporting", serverRecord->id, Without(doc["vexil"], {"password"}), "the reporting settings");

    // The scenario's experts stand in place of the engine's catalogue.
    std::set<std::string> expertKeys;
    if (doc.contains("experts")) {
        std::vector<std::pair<std::string, std::string>> experts;
        for (auto& x : List(doc, "experts", "the scenario")) {
            std::string owner = Owner("expert", x);
            std::string name = Text(x, "name", owner);
            // insert() reports false for a name already in the set, so one test finds duplicates
            // and also fills the set against which mail groups are checked.
            if (name.empty() || !expertKeys.insert(name).second)
                l.Fail("an expert has no name or one another expert has");
            experts.emplace_back(name, Text(x, "description", owner));
        }
        // Called only when the whole list has passed. An empty "experts" list replaces the
        // catalogue with nothing, and then a mail group that names an expert fails.
        c.server().store().ReplaceExperts(experts);
    } else {
        for (auto& x : ExpertCatalogue()) expertKeys.insert(x.name);
    }

    json settings = doc.value("settings", json::object());
    for (auto& [k, v] : settings.items()) {
        if (!IsSetting(k)) throw DataTypeError(k, "the settings", v);
        // Settings are kept as text: true becomes "True" and 20 becomes "20".
        if (v.is_boolean())
            c.SetSetting(k, v.get<bool>() ? "True" : "False");
        else if (v.is_number_integer())
            c.SetSetting(k, std::to_string(v.get<int64_t>()));
        else if (v.is_string())
            c.SetSetting(k, v.get<std::string>());
    }

    for (auto& os : List(doc, "ostypes", "the scenario")) {
        std::string owner = Owner("operating system type", os);
        auto e = Make(c, "ostype", 0, Without(os, {"platformTypes"}), owner);
        for (auto& pt : List(os, "platformTypes", owner))
            Make(c, "platformtype", e->id, pt, Owner("platform type", pt));
    }

    // A root group is created even when the scenario has no machines. This must run before the
    // databases, whose source references are looked up in the tree it builds.
    l.Group(nullptr, doc.value("machines", json::object()), true);

    for (auto& db : List(doc, "databases", "the scenario")) {
        std::string owner = Owner("database", db);
        // Mail groups become child records, and the source references are put back below as ids.
        json data = Without(db, {"sources", "mailGroups"});
        if (!data.contains(database::Type.name())) data[database::Type.name()] = 1;
        if (!data.contains(database::Status.name())) data[database::Status.name()] = 1;
        for (const char* key : {database::Load.name(), database::Flush.name()})
            if (db.contains(key)) data[key] = Read(db, key, owner, ScheduleFromScenario);
        if (const char* key = database::LoadedTime.name(); db.contains(key))
            data[key] = Read(db, key, owner, ParseDate);
        json ids = json::array();
        for (auto& ref : List(db, "sources", owner, true)) {
            ids.push_back(l.SourceRef(ref.get<std::string>())->id);
        }
        // Written even when no sources are given, so the field then holds an empty list.
        data[database::Sources.name()] = ids;
        auto e = Make(c, "database", 0, data, owner);
        l.databasesByName[Text(db, database::Name.name(), owner)] = e;
        for (auto& g : List(db, "mailGroups", owner)) {
            std::string groupOwner = "a mail group of the " + owner;
            json experts = CommaPieces(Text(g, "experts", groupOwner));
            json group = {{mailgroup::Recipients.name(), CommaPieces(Text(g, "address", groupOwner))},
                          {mailgroup::Experts.name(), experts}};
            // Experts are checked before the mail group is created, against the scenario's own
            // list if it has one and otherwise against the catalogue.
            for (auto& x : experts)
                if (!expertKeys.count(x.get<std::string>()))
                    l.Fail("the expert '" + x.get<std::string>() + "' of " + groupOwner + " is not known");
            Make(c, "mailgroup", e->id, group, groupOwner);
        }
    }

    for (auto& u : List(doc, "users", "the scenario")) {
        std::string owner = Owner("user", u);
        // The name is put in lower case once and used for both the record and the credential, so
        // that the two agree.
        std::string name = Lower(Text(u, user::Name.name(), owner));
        if (name.empty()) l.Fail("a user has no name");
        json data = Without(u, {"password", user::Databases.name()});
        data[user::Name.name()] = name;
        // A single "*" in place of a list stands for every role in the catalogue and is spelled
        // out here as the full list of codes.
        if (const char* roles = user::Roles.name(); u.contains(roles) && u[roles] == "*") {
            json all = json::array();
            for (auto& r : RoleCatalogue()) all.push_back(r.code);
            data[roles] = all;
        }
        json dbs = json::array();
        for (auto& d : List(u, user::Databases.name(), owner, true)) {
            // Databases are given by name and stored by id, so this needs the map filled in the
            // loop above.
            auto it = l.databasesByName.find(d.get<std::string>());
            if (it == l.databasesByName.end())
                l.Fail("the database '" + d.get<std::string>() + "' is not in the scenario");
            dbs.push_back(it->second->id);
        }
        data[user::Databases.name()] = dbs;
        Make(c, "user", 0, data, owner);
        if (u.contains("password")) {
            // The scenario's text goes through the password source, and only the hash of what that
            // returns is stored. A user without a "password" field gets no credential here.
            std::string pw = passwords(name, Text(u, "password", owner));
            c.SetCredential(name, HashPassword(pw, fast));
        }
    }

    for (auto& p : List(doc, "policies", "the scenario")) l.Policy(p);
    for (auto& r : List(doc, "alertRules", "the scenario"))
        Make(c, "alertrule", 0, r, Owner("alert rule", r));
    // The protocols Email, SNMP and Custom, each with its delay records
    // ({"upperSeverity", "delayMinutes"}); one not given has the defaults.
    std::map<int32_t, json> protocols;
    for (auto& p : List(doc, "alertProtocols", "the scenario")) {
        auto code = p.find("code");
        // The order of the tests matters: the JSON value is compared before it is narrowed to 32
        // bits, so 4294967296 is refused and does not wrap to 0. The last test refuses a second
        // protocol with the same code.
        if (code == p.end() || !code->is_number_integer() || (*code != 0 && *code != 1 && *code != 4) ||
            protocols.count(code->get<int32_t>()))
            l.Fail("an alert protocol needs a code of its own: 0, 1 or 4");
        protocols[code->get<int32_t>()] = p;
    }
    for (int32_t code : {0, 1, 4}) {
        // By default only protocol 0 has a delay record, with upper severity 99 and a delay of 1
        // minute. A protocol the scenario does give is used as written, so without "delays" it
        // gets none, even for code 0.
        json p = protocols.count(code)
                     ? protocols[code]
                     : json{{alertprotocol::Code.name(), code},
                            {"delays", code == 0 ? json::array({{{alertdelay::UpperSeverity.name(), 99},
                                                                 {alertdelay::DelayMinutes.name(), 1}}})
                                                 : json::array()}};
        std::string owner = "the alert protocol " + std::to_string(code);
        json data = Without(p, {"delays"});
        // Fields the scenario leaves out are filled with an empty text, so each protocol record
        // holds all six.
        for (auto* field :
             {&alertprotocol::Host, &alertprotocol::FromAddress, &alertprotocol::ReplyToAddress,
              &alertprotocol::SnmpAddress, &alertprotocol::SnmpPort, &alertprotocol::ExecuteCommand})
            if (!data.contains(field->name())) data[field->name()] = "";
        auto protocol = Make(c, "alertprotocol", 0, data, owner);
        for (auto& d : List(p, "delays", owner)) Make(c, "alertdelay", protocol->id, d, owner);
    }
    // Set last, so it is reached only when all the steps before it have passed without an
    // exception.
    c.SetMeta("initialized", "1");
}

}  // namespace vrdeng50::detail
