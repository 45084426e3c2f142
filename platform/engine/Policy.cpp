/*
 * Edits audit policies for the console: policies hold platforms and group definition sets, a set
 * holds groups, a group holds conditions, a condition holds requirements, and event rules hang
 * below the policy itself. The console objects keep little of their own and read the session's
 * entity store on demand. An edit passes a role and read-only check, is announced through OnCall,
 * and then goes to the store as a change. Changes below a set, or to a policy's rules, collect in
 * a working copy until Save writes it or Open or Load drops it; other changes are written at once.
 * Commit turns a work policy into a dated read-only one, from which automatic policies are copied.
 */
#include "engine/Policy.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/Application.h"
#include "engine/Helpers.h"
#include "engine/detail/Collection.h"
#include "engine/detail/Fields.h"
#include "engine/detail/PolicyWizard.h"
#include "engine/detail/References.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/DateTime.h"
#include "rt/UserDirs.h"

namespace vrdeng50 {

namespace fs = std::filesystem;
using detail::EntityPtr;
using detail::json;
using detail::Session;
using SessionPtr = std::shared_ptr<Session>;

namespace {

// Climbs the parent links until it meets a policy, so a policy given directly is its own answer.
// The result is null when the chain ends without one, or when e was null, and callers such as
// RequireEdit must test for that.
EntityPtr PolicyOf(Session& s, EntityPtr e) {
    while (e && e->kind != "policy") e = s.server().Get(e->parent);
    return e;
}

// Names of policies, platforms, sets and groups: not empty, letters a-z and
// A-Z, digits, "-", "_", "$", "#" and the blank; a policy's of at most 45 characters.
constexpr size_t kMaxPolicyName = 45;
constexpr size_t kMaxItemName = 64;

// Checks bytes rather than characters: most limits the byte length, and a byte of a multi-byte
// character falls outside the listed ranges and is refused. The loop variable is unsigned so that
// such bytes compare as 128 to 255 and not as negative numbers.
bool ValidName(const std::string& n, size_t most) {
    if (n.empty() || n.size() > most) return false;
    for (unsigned char c : n) {
        // The letter ranges are spelled out instead of calling isalpha, so the answer does not
        // depend on the locale set for the process.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(letter || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '$' || c == '#' || c == ' '))
            return false;
    }
    return true;
}
bool ValidPolicyName(const std::string& n) { return ValidName(n, kMaxPolicyName); }
bool ValidItemName(const std::string& n) { return ValidName(n, kMaxItemName); }
// The rule ValidName holds a name to, as a refusal tells it.
std::string NameRule(size_t most) {
    return "a name has 1 to " + std::to_string(most) +
           " characters, each a letter A to Z or a to z, a digit, '-', '_', '$', '#' or a blank";
}

// The names a new or renamed group cannot take.
bool ReservedGroupName(const std::string& n) {
    // The comparison ignores case but takes the whole name: "Other Events" is reserved, while
    // "Other Events 2" is not. The cast to unsigned char is needed because toupper is undefined
    // for negative values.
    std::string upper = n;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* r :
         {"OTHER SOURCES", "OTHER PLATFORMS", "OTHER OBJECTS", "OTHER PERIODS", "OTHER EVENTS"})
        if (upper == r) return true;
    return false;
}

// A change below a policy needs QOREDPOL and a work policy that is not read-only.
void RequireEdit(const SessionPtr& s, const EntityPtr& e) {
    s->RequireRole("QOREDPOL");
    // An object that is gone is refused here, before its parents are looked up, so the caller gets
    // "removed" with the object's name and not a confusing "policy not found". A null entity gives
    // the same error with an empty name.
    if (!e || !e->exists) RaiseEngine(code::ObjectRemoved, {e ? detail::NameText(e->data) : ""});
    // e may be the policy itself, a platform, a set or something deeper; the state of the policy
    // above decides for all of them. The collections rely on this by passing their owner, as
    // clsGroupDefSets::Add does.
    auto p = PolicyOf(*s, e);
    if (!p) RaiseEngine(code::NotFound, {"policy"});
    if (p->data.Get(policy::Section, 3) != pstWork || p->data.Get(policy::ReadOnly))
        RaiseEngine(code::ReadOnlyPolicy, {p->data.Get(policy::Name)});
}

// A set with unsaved edits is neither removed nor moved.
void RequireSaved(Session& s, const EntityPtr& set) {
    // Holds is asked for the set's own id because that id is the root under which Edit collects
    // the changes to its groups, conditions and requirements.
    if (s.server().Holds(set->id))
        RaiseInvalid("The group definition set '" + set->data.Get(groupdefset::Name) +
                     "' has changes that are not saved.");
}

// Removing a set or a platform of a work policy needs QORDLPOL.
void RequireRemove(const SessionPtr& s, const EntityPtr& e) {
    // The same tests as RequireEdit in the same order, but under the role for deleting. A user who
    // may edit a policy is therefore still refused here without QORDLPOL.
    s->RequireRole("QORDLPOL");
    if (!e || !e->exists) RaiseEngine(code::ObjectRemoved, {e ? detail::NameText(e->data) : ""});
    auto p = PolicyOf(*s, e);
    if (!p) RaiseEngine(code::NotFound, {"policy"});
    if (p->data.Get(policy::Section, 3) != pstWork || p->data.Get(policy::ReadOnly))
        RaiseEngine(code::ReadOnlyPolicy, {p->data.Get(policy::Name)});
}

// The working copy an edit goes to: the group definition set of a group,
// condition or requirement (or the set itself), the policy of a rule (or the
// policy itself, for its rules); 0 for an object written at once.
int64_t WorkingRoot(Session& s, EntityPtr e) {
    // A rule's parent is its policy, so the edits of both rule lists share one working copy, held
    // under the policy's id.
    if (e->kind == "eventrule") return e->parent;
    if (e->kind == "policy" || e->kind == "groupdefset") return e->id;
    // The kinds not named up to here, such as a platform, have no working copy and answer 0, which
    // makes Edit write at once.
    if (e->kind != "groupdef" && e->kind != "condition" && e->kind != "requirement") return 0;
    while (e && e->kind != "groupdefset") e = s.server().Get(e->parent);
    // A chain that ends before a set is met also gives 0.
    return e ? e->id : 0;
}

// An edit below a set or of a policy's rules: made in the root object's working copy.
void Edit(const SessionPtr& s, const EntityPtr& e, const std::function<void(detail::Change&)>& f) {
    // Callers pass either the object edited or its owner. A new group is made with the set as e
    // and a new rule with the policy as e, and both lead to the same root as a later edit of that
    // group or rule.
    int64_t root = WorkingRoot(*s, e);
    if (root)
        s->server().ApplyHeld(root, f);
    else
        s->server().Apply(f);
}

// The working copies of a policy's sets and rules end (the policy is removed or committed).
void DropWorkingCopies(Session& s, const EntityPtr& policy) {
    // Sets hang either directly below the policy or below one of its platforms, so both kinds of
    // owner are visited. The sets are found through the policy's children, which is why callers
    // run this before they remove the policy.
    std::vector<EntityPtr> owners{policy};
    for (auto& p : s.server().Children(policy->id, "gplatform")) owners.push_back(p);
    for (auto& o : owners)
        for (auto& set : s.server().Children(o->id, "groupdefset")) s.server().DropHeld(set->id);
    // The copy held under the policy's own id is the one with the unsaved rule edits.
    s.server().DropHeld(policy->id);
}

// The common path of the single-value setters: check the right to edit, announce the call, then
// write. The value's type is wrapped in type_identity_t so that T is deduced from the field alone
// and a caller's value converts to it. A set needs the explicit branch to Apply, since WorkingRoot
// answers a set's own id and Edit would hold the new name back until Save. Validation of the value
// is left to the caller and comes first.
template <class T>
void SetField(const SessionPtr& s, const EntityPtr& e, const detail::Field<T>& field,
              const std::type_identity_t<T>& value, const char* member) {
    RequireEdit(s, e);
    s->OnCall(member, detail::NameText(e->data));
    auto set = [&](detail::Change& c) { c.Touch(e).data.Set(field, value); };
    // Sets and platforms are renamed at once.
    if (e->kind == "groupdefset" || e->kind == "gplatform")
        s->server().Apply(set);
    else
        Edit(s, e, set);
}

// Lists children as a vector of its own, in the store's order, which the erase keeps. Without a
// filter the empty function tests false and the list stays whole.
std::vector<EntityPtr> Kids(Session& s, int64_t parent, const char* kind,
                            const std::function<bool(const detail::Entity&)>& keep = {}) {
    auto all = s.server().Children(parent, kind);
    if (keep)
        all.erase(std::remove_if(all.begin(), all.end(), [&](const EntityPtr& x) { return !keep(*x); }),
                  all.end());
    return all;
}

// Positions count from 1, and 0 means that the entity is not among its siblings. An entity found
// third has an offset of 2 from the start and so answers 3. With a filter only the siblings it
// keeps are counted, so the filter must match the list in which the user sees the object.
int32_t PositionOf(Session& s, const EntityPtr& e,
                   const std::function<bool(const detail::Entity&)>& keep = {}) {
    auto sibs = Kids(s, e->parent, e->kind.c_str(), keep);
    auto it = std::find(sibs.begin(), sibs.end(), e);
    return it == sibs.end() ? 0 : static_cast<int32_t>(it - sibs.begin()) + 1;
}

// A policy collection: the children of a kind below parent, or those whose
// field has the value (the policies of a section, the groups of a category,
// the rules of a list).
detail::Members Below(Session& s, int64_t parent, const char* kind) {
    return detail::Members::Children(s, parent, kind);
}
// The field also supplies the kind of the children, so a field of groups lists groups. def stands
// for the value of a child that has none stored, which decides in which list such a child appears.
detail::Members BelowWith(Session& s, int64_t parent, const detail::Field<int32_t>& field, int32_t value,
                          int32_t def) {
    // value and def are copied into the filter, but field is captured by reference, since the
    // filter may run after this function has returned. Pass a lasting field constant such as
    // policy::Section and not a temporary.
    return detail::Members::Children(s, parent, field.kind(), nullptr, [=, &field](const detail::Entity& e) {
        return e.data.Get(field, def) == value;
    });
}

// Copies an entity with its whole subtree into the change c and answers the new root. The data is
// taken over unchanged, name included, so callers correct the root afterwards with Touch: a copied
// policy gets a new section and date, a copied set a free name.
EntityPtr CopyTree(detail::Change& c, Session& s, const EntityPtr& from, int64_t toParent) {
    auto copy = c.Create(from->kind, toParent, from->data);
    // Children of every kind, each list in its own order.
    std::vector<EntityPtr> kids;
    // The children are collected before the first of them is copied. A kind missing from this list
    // is left out of the copy with all that lies below it, so a new kind of child must be added
    // here and in TreeToJson.
    for (const char* kind : {"gplatform", "groupdefset", "groupdef", "condition", "requirement", "eventrule"})
        for (auto& k : s.server().Children(from->id, kind)) kids.push_back(k);
    // Each child goes below the new parent's id and not the old one, so the copy shares no entity
    // with its source.
    for (auto& k : kids) CopyTree(c, s, k, copy->id);
    return copy;
}

// Builds the nested form that Export writes: the entity's own data, its kind, and its children in
// the same order of kinds as CopyTree. An entity without children gets no "children" key at all.
json TreeToJson(Session& s, const EntityPtr& e) {
    json j = e->data.ToJson();
    j["kind"] = e->kind.str();
    json kids = json::array();
    for (const char* kind : {"gplatform", "groupdefset", "groupdef", "condition", "requirement", "eventrule"})
        for (auto& k : s.server().Children(e->id, kind)) kids.push_back(TreeToJson(s, k));
    if (!kids.empty()) j["children"] = kids;
    return j;
}

// The group of a category that a group requirement's value names: by its name
// or by its display text ("name (significance)").
EntityPtr ReferencedGroup(const std::vector<EntityPtr>& groups, int32_t category, const std::string& value) {
    // Holds the first match by display text while the search goes on, since a later group whose
    // plain name equals the value takes precedence. For the value "Admins (50)", a group Admins of
    // significance 50 is found by text, but a group actually named "Admins (50)" would win
    // wherever it stands in the list. Both comparisons respect case.
    EntityPtr byText;
    for (auto& g : groups) {
        if (g->data.Get(groupdef::Category, 1) != category) continue;
        const std::string name = g->data.Get(groupdef::Name);
        if (name == value) return g;
        const std::string text = name + " (" + std::to_string(g->data.Get(groupdef::Significance, 50)) + ")";
        if (!byText && text == value) byText = g;
    }
    return byText;
}

// The reference errors of a set, in the order of its groups, conditions and
// requirements: 2 for a group requirement (type 5 or 6) whose value names no
// group of its category, 1 for one that closes a cycle of groups.
std::vector<std::pair<int32_t, EntityPtr>> ReferenceErrors(Session& s, const EntityPtr& set) {
    // Works in two passes. The first resolves each group requirement and records an edge from the
    // group that holds it to the group it names; the second asks of each edge whether it leads
    // back. The edges must be complete before the second pass, since a cycle may close through a
    // group that comes later in the set.
    auto groups = Kids(s, set->id, "groupdef");
    struct Ref {
        EntityPtr requirement, from, to;
    };
    std::vector<Ref> refs;
    std::map<int64_t, std::vector<int64_t>> edges;
    for (auto& g : groups)
        for (auto& cond : Kids(s, g->id, "condition"))
            for (auto& r : Kids(s, cond->id, "requirement")) {
                int32_t type = r->data.Get(requirement::Type);
                if (type != 5 && type != 6) continue;
                // The name is looked up in the category of the group that holds the requirement,
                // so a group of the same name in another category does not satisfy it and cycles
                // stay within one category.
                auto to = ReferencedGroup(groups, g->data.Get(groupdef::Category, 1),
                                          r->data.Get(requirement::Value));
                refs.push_back({r, g, to});
                // A reference without a target adds no edge, but it stays in refs and is reported
                // as type 2 below.
                if (to) edges[g->id].push_back(to->id);
            }
    // Walks the edges depth first with a list of its own instead of recursion. seen stops it from
    // expanding a group twice; without it a cycle that does not contain the target would keep the
    // walk going for ever.
    auto reaches = [&](int64_t from, int64_t target) {
        std::set<int64_t> seen;
        std::vector<int64_t> todo{from};
        while (!todo.empty()) {
            int64_t at = todo.back();
            todo.pop_back();
            if (at == target) return true;
            if (!seen.insert(at).second) continue;
            // Looking up a group without references adds an empty list to the map, which does no
            // harm and needs no separate test.
            for (int64_t next : edges[at]) todo.push_back(next);
        }
        return false;
    };
    std::vector<std::pair<int32_t, EntityPtr>> out;
    for (auto& ref : refs) {
        // A reference is circular when its target leads back to the group that holds it. If A
        // names B and B names A, both requirements are reported. If C names A as well, C's is not,
        // since nothing leads from A to C. A group that names itself is caught at once, because
        // the walk starts at its target.
        if (!ref.to)
            out.emplace_back(2, ref.requirement);
        else if (reaches(ref.to->id, ref.from->id))
            out.emplace_back(1, ref.requirement);
    }
    return out;
}

}  // namespace

namespace detail {

// Makes the check of this file's unnamed namespace available to other engine code, with the same
// types and order.
std::vector<std::pair<int32_t, EntityPtr>> SetReferenceErrors(Session& s, const EntityPtr& set) {
    return ReferenceErrors(s, set);
}

std::string ReferenceErrorText(Session& s, int32_t type, const EntityPtr& requirement) {
    // The requirement's parent is its condition, and that one's parent is the group named in the
    // message. If either is gone, the text is still built, with category 1 and an empty group
    // name.
    auto condition = s.server().Get(requirement->parent);
    auto group = condition ? s.server().Get(condition->parent) : nullptr;
    const std::string category =
        clsFieldTexts().RuleFieldText(group ? group->data.Get(groupdef::Category, 1) : 1);
    const std::string name = group ? group->data.Get(groupdef::Name) : std::string();
    const std::string value = requirement->data.Get(requirement::Value);
    // Type 1 is a cycle; any other type gets the text for a missing group. A group Staff with a
    // requirement for Temps that does not exist reads "... group 'Staff' refers to non-existing
    // group 'Temps'."
    if (type == 1)
        return "Circular references between " + category + " groups '" + name + "' and '" + value + "'.";
    return category + " group '" + name + "' refers to non-existing group '" + value + "'.";
}

}  // namespace detail

// ---------------------------------------------------------------- sections

clsPolicySection::clsPolicySection(std::weak_ptr<detail::Session> s, int32_t type)
    : EngineObject(std::move(s), nullptr), type_(type) {}

std::vector<Ptr<clsPolicy>> clsPolicySection::Items() const {
    auto s = Online();
    // Policies have no parent, so they are listed below 0 and told apart by section. One without a
    // stored section counts as a work policy here.
    return BelowWith(*s, 0, policy::Section, type_, pstWork).Items<clsPolicy>();
}

int32_t clsPolicySection::Count() const {
    return BelowWith(*Online(), 0, policy::Section, type_, pstWork).Count();
}

Ptr<clsPolicy> clsPolicySection::Item(int32_t index) const {
    auto s = Online();
    return BelowWith(*s, 0, policy::Section, type_, pstWork).Item<clsPolicy>(index);
}

Ptr<clsPolicy> clsPolicySection::ItemByName(const std::string& name) const {
    // Compares without regard to case and answers null when nothing matches. Add relies on this,
    // so "Sales" and "SALES" cannot both be created among the work policies.
    for (auto& p : Items())
        if (detail::IEquals(p->Name(), name)) return p;
    return nullptr;
}

Ptr<clsPolicy> clsPolicySection::Add(const std::string& name, const Ptr<clsPolicy>& source) {
    auto s = Online();
    s->RequireRole("QOREDPOL");
    // Policies are added to the work section alone; the others are filled by Commit and
    // GetAutomaticPolicy. Because of this test, the search for the name just below covers exactly
    // the work policies.
    if (type_ != pstWork) RaiseEngine(code::NotSupported, {"Add"});
    if (!ValidPolicyName(name)) RaiseEngine(code::InvalidName, {name, NameRule(kMaxPolicyName)});
    if (ItemByName(name)) RaiseEngine(code::NameExists, {name});
    if (source) detail::RequireOwn(s, source, "source policy");
    s->OnCall("clsPolicySection.Add", name);
    EntityPtr e;
    s->server().Apply([&](detail::Change& c) {
        // With a source, its whole tree is copied to the top level and the copy is then turned
        // into a work policy. The section, type, date and read-only flag must be set anew: a
        // committed source carries its commit date and read-only state, and a copy that kept them
        // would be refused by RequireEdit.
        if (source) {
            e = CopyTree(c, *s, source->entity(), 0);
            auto& d = c.Touch(e).data;
            d.Set(policy::Name, name);
            d.Set(policy::Section, pstWork);
            d.Set(policy::Type, pstWork);
            d.Set(policy::Date, 0);
            d.Set(policy::ReadOnly, false);
        } else {
            detail::Props d;
            d.Set(policy::Name, name);
            d.Set(policy::Section, pstWork);
            d.Set(policy::Type, pstWork);
            d.Set(policy::Date, 0);
            d.Set(policy::ReadOnly, false);
            e = c.Create(detail::Kind::Policy, 0, std::move(d));
        }
    });
    return s->Obj<clsPolicy>(e);
}

void clsPolicySection::Remove(int32_t policyId) {
    auto s = Online();
    s->RequireRole("QORDLPOL");
    auto e = s->server().Get(policyId);
    // An id of another section is answered as not found, so a policy is removed only through the
    // section that lists it. A policy found in a section other than work is then refused as
    // read-only.
    if (!e || e->kind != "policy" || e->data.Get(policy::Section, 3) != type_)
        RaiseEngine(code::NotFound, {std::to_string(policyId)});
    if (type_ != pstWork) RaiseEngine(code::ReadOnlyPolicy, {e->data.Get(policy::Name)});
    s->OnCall("clsPolicySection.Remove", e->data.Get(policy::Name));
    // Unsaved edits of the policy go with it. They are dropped first, while its sets can still be
    // listed from it.
    DropWorkingCopies(*s, e);
    s->server().Apply([&](detail::Change& c) { c.Remove(e); });
}

// ---------------------------------------------------------------- policy

std::string clsPolicy::Name() const { return Get(policy::Name); }

// Only work policies are compared, ignoring case, and the policy itself is skipped, so changing
// "sales" to "Sales" is allowed. The new name is written with Apply and not with Edit, which would
// put it in the working copy of the rules and hold it back until they are saved.
void clsPolicy::Name(const std::string& name) {
    auto s = Online();
    RequireEdit(s, entity_);
    if (!ValidPolicyName(name)) RaiseEngine(code::InvalidName, {name, NameRule(kMaxPolicyName)});
    for (auto& p : Kids(*s, 0, "policy",
                        [](const detail::Entity& e) { return e.data.Get(policy::Section, 3) == pstWork; }))
        if (p != entity_ && detail::IEquals(p->data.Get(policy::Name), name))
            RaiseEngine(code::NameExists, {name});
    s->OnCall("clsPolicy.Rename", Name());
    s->server().Apply([&](detail::Change& c) { c.Touch(entity_).data.Set(policy::Name, name); });
}

// The same number that clsPolicySection::Remove takes.
int32_t clsPolicy::ID() const { return static_cast<int32_t>(entity_->id); }

Ptr<clsPolicySection> clsPolicy::Section() const {
    auto s = Live();
    int32_t type = Get(policy::Section, pstWork);
    // The session finds the section object by a key made of the type. The object has no entity
    // behind it, so the type is all that is needed to build it.
    return s->Keyed<clsPolicySection>("section:" + std::to_string(type),
                                      [&] { return std::make_shared<clsPolicySection>(s, type); });
}

int32_t clsPolicy::PolicyType() const { return Get(policy::Type, pstWork); }
// A policy outside the work section is read-only whatever its flag says. RequireEdit refuses on
// the same two conditions.
bool clsPolicy::ReadOnly() const { return Get(policy::ReadOnly) || Get(policy::Section, pstWork) != pstWork; }
rt::Date clsPolicy::PolicyDate() const { return rt::Date{Get(policy::Date)}; }

Ptr<clsGroupDefSets> clsPolicy::GroupDefSets() {
    auto s = Online();
    // Policies and platforms use the same "sets:" key followed by their id. The two cannot clash,
    // because the store looks up entities of all kinds by id alone.
    return s->Keyed<clsGroupDefSets>("sets:" + std::to_string(entity_->id),
                                     [&] { return std::make_shared<clsGroupDefSets>(s, entity_); });
}

Ptr<clsGPlatforms> clsPolicy::Platforms() {
    auto s = Online();
    return s->Keyed<clsGPlatforms>("gplatforms:" + std::to_string(entity_->id),
                                   [&] { return std::make_shared<clsGPlatforms>(s, entity_); });
}

Ptr<clsEventRuleSet> clsPolicy::EventRuleSet() {
    auto s = Online();
    return s->Keyed<clsEventRuleSet>("ruleset:" + std::to_string(entity_->id),
                                     [&] { return std::make_shared<clsEventRuleSet>(s, entity_); });
}

// Answers the platform names not yet used in this policy, in the fixed order of the list. With
// platforms "aix" and "zos" present, the answer is nt, hpux, solaris, os400. The comparison is
// exact, so a platform named "AIX" does not take "aix" off the list.
std::vector<std::string> clsPolicy::AvailablePlatformTypes() const {
    auto s = Online();
    static const char* kAll[] = {"nt", "aix", "hpux", "solaris", "os400", "zos"};
    std::vector<std::string> out;
    auto used = Kids(*s, entity_->id, "gplatform");
    for (auto name : kAll) {
        bool taken = std::any_of(used.begin(), used.end(),
                                 [&](const EntityPtr& e) { return e->data.Get(gplatform::Name) == name; });
        if (!taken) out.push_back(name);
    }
    return out;
}

// Turns a work policy into a committed one in place: it keeps its id and its content, and from
// then on RequireEdit refuses changes to it. This needs QORDLPOL, the role for deleting, and not
// only the one for editing.
void clsPolicy::Commit() {
    auto s = Online();
    s->RequireRole("QORDLPOL");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    if (Get(policy::Section, pstWork) != pstWork) RaiseEngine(code::ReadOnlyPolicy, {Name()});
    if (!ValidPolicyName(Name())) RaiseEngine(code::InvalidName, {Name(), NameRule(kMaxPolicyName)});
    s->OnCall("clsPolicy.Commit", Name());
    // Unsaved edits are not committed. They are dropped before the check so that it judges the
    // saved sets, which are what the committed policy will contain.
    DropWorkingCopies(*s, entity_);
    // A set the reference check refuses to save is not committed either.
    std::vector<EntityPtr> owners{entity_};
    // The sets of the platforms are checked as well as those directly below the policy. The first
    // error found stops the commit and is told with its set's name.
    for (auto& p : Kids(*s, entity_->id, "gplatform")) owners.push_back(p);
    for (auto& owner : owners)
        for (auto& set : Kids(*s, owner->id, "groupdefset"))
            if (auto errors = ReferenceErrors(*s, set); !errors.empty())
                RaiseEngine(code::SetReferenceError,
                            {set->data.Get(groupdefset::Name),
                             detail::ReferenceErrorText(*s, errors.front().first, errors.front().second)});
    // Section, type, date and flag change in one step, so no reader finds a policy that is
    // committed but undated. The date is in UTC and is what GetAutomaticPolicy later searches by.
    s->server().Apply([&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(policy::Section, pstCommitted);
        d.Set(policy::Type, pstCommitted);
        d.Set(policy::Date, detail::NowUtc());
        d.Set(policy::ReadOnly, true);
        c.SetParent(entity_, 0);  // last in the engine's order
    });
}

std::string clsPolicy::Export(const std::string& path) {
    auto s = Online();
    s->RequireRole("QOREDPOL");
    s->OnCall("clsPolicy.Export", Name());
    // The transfer folder, when one is set, is the only root handed to ResolveInside, and an empty
    // answer means the path was refused. An empty path becomes the policy's name with ".pol", so a
    // policy Sales is written to "Sales.pol".
    std::vector<std::string> roots;
    if (!s->transferFolder.empty()) roots.push_back(s->transferFolder);
    std::string target = detail::ResolveInside(path.empty() ? Name() + ".pol" : path, roots);
    if (target.empty())
        RaiseInvalid("The export file '" + path + "' is not valid: it must lie inside the transfer folder.");
    rt::MakePrivateFolder(
        fs::path(target).parent_path().string());  // the owner's alone, as the store's folder
    // An existing file of that name is replaced.
    std::ofstream f(target, std::ios::trunc);
    f << TreeToJson(*s, entity_).dump(2) << "\n";
    // One test after writing covers both failures: a stream that could not be opened ignores the
    // writes and still reads as failed here.
    if (!f) rt::Raise(rt::errc::PermissionDenied, "VRDENG50");
    return target;
}

// ---------------------------------------------------------------- platforms

std::string clsGPlatform::Name() const { return Get(gplatform::Name); }
void clsGPlatform::Name(const std::string& name) {
    if (!ValidItemName(name)) RaiseEngine(code::InvalidName, {name, NameRule(kMaxItemName)});
    SetField(Online(), entity_, gplatform::Name, name, "clsGPlatform.Rename");
}
Ptr<clsPolicy> clsGPlatform::Parent() const {
    auto s = Live();
    return s->Obj<clsPolicy>(s->server().Get(entity_->parent));
}
int32_t clsGPlatform::Index() const { return PositionOf(*Live(), entity_); }
Ptr<clsGroupDefSets> clsGPlatform::GroupDefSets() {
    auto s = Online();
    return s->Keyed<clsGroupDefSets>("sets:" + std::to_string(entity_->id),
                                     [&] { return std::make_shared<clsGroupDefSets>(s, entity_); });
}

std::vector<Ptr<clsGPlatform>> clsGPlatforms::Items() const {
    auto s = Online();
    return Below(*s, entity_->id, "gplatform").Items<clsGPlatform>();
}
int32_t clsGPlatforms::Count() const { return Below(*Online(), entity_->id, "gplatform").Count(); }
Ptr<clsGPlatform> clsGPlatforms::Item(int32_t index) const {
    auto s = Online();
    return Below(*s, entity_->id, "gplatform").Item<clsGPlatform>(index);
}
Ptr<clsGPlatform> clsGPlatforms::Add(const std::string& name) {
    auto s = Online();
    RequireEdit(s, entity_);
    if (!ValidItemName(name)) RaiseEngine(code::InvalidName, {name, NameRule(kMaxItemName)});
    // Names are compared without regard to case among the platforms of this policy only; another
    // policy may have a platform of the same name.
    for (auto& p : Kids(*s, entity_->id, "gplatform"))
        if (detail::IEquals(p->data.Get(gplatform::Name), name)) RaiseEngine(code::NameExists, {name});
    s->OnCall("clsGPlatforms.Add", name);
    EntityPtr e;
    detail::Props d;
    d.Set(gplatform::Name, name);
    s->server().Apply([&](detail::Change& c) { e = c.Create(detail::Kind::GPlatform, entity_->id, d); });
    return s->Obj<clsGPlatform>(e);
}
// The owner's policy is checked first, then the platform is found by position. A platform that
// still holds group definition sets is protected, so they must be moved or removed before it can
// go.
void clsGPlatforms::Remove(int32_t index) {
    auto s = Online();
    RequireRemove(s, entity_);
    auto e = Below(*s, entity_->id, "gplatform").At(index);
    if (s->server().ChildCount(e->id, "groupdefset") > 0)
        RaiseEngine(code::ProtectedObject, {e->data.Get(gplatform::Name)});
    s->OnCall("clsGPlatforms.Remove", e->data.Get(gplatform::Name));
    s->server().Apply([&](detail::Change& c) { c.Remove(e); });
}

// ---------------------------------------------------------------- group definition sets

std::string clsGroupDefSet::Name() const { return Get(groupdefset::Name); }
void clsGroupDefSet::Name(const std::string& name) {
    auto s = Online();
    if (!ValidItemName(name)) RaiseEngine(code::InvalidName, {name, NameRule(kMaxItemName)});
    // Siblings are the sets with the same parent, so a set below a platform may share its name
    // with one directly below the policy. The set itself is skipped, which allows a change of case
    // only.
    for (auto& x : Kids(*s, entity_->parent, "groupdefset"))
        if (x != entity_ && detail::IEquals(x->data.Get(groupdefset::Name), name))
            RaiseEngine(code::NameExists, {name});
    SetField(s, entity_, groupdefset::Name, name, "clsGroupDefSet.Rename");
}
std::string clsGroupDefSet::Index() const { return std::to_string(PositionOf(*Live(), entity_)); }
Ptr<clsGPlatform> clsGroupDefSet::Platform() const {
    auto s = Live();
    auto p = s->server().Get(entity_->parent);
    // A set directly below its policy has no platform and answers null.
    return p && p->kind == "gplatform" ? s->Obj<clsGPlatform>(p) : nullptr;
}
Ptr<clsPolicy> clsGroupDefSet::Policy() const {
    auto s = Live();
    return s->Obj<clsPolicy>(PolicyOf(*s, entity_));
}
// One collection for each set and category, under a key such as "groupdefs:12:1".
// clsGroupDef::Parent builds the same key, and the two spellings must stay alike for a group's
// parent to be the collection it was reached through.
Ptr<clsGroupDefs> clsGroupDefSet::GroupDefs(int32_t category) {
    if (category < gcWho || category > gcOnWhat)
        RaiseInvalid("The group category " + std::to_string(category) + " is not valid.");
    auto s = Online();
    return s->Keyed<clsGroupDefs>("groupdefs:" + std::to_string(entity_->id) + ":" + std::to_string(category),
                                  [&] { return std::make_shared<clsGroupDefs>(s, entity_, category); });
}
// Opening starts again from the stored state: edits to the set that were not saved are discarded.
void clsGroupDefSet::Open() {
    auto s = Online();
    s->OnCall("clsGroupDefSet.Open", Name());
    s->server().DropHeld(entity_->id);
}
void clsGroupDefSet::Save() {
    auto s = Online();
    RequireEdit(s, entity_);
    s->OnCall("clsGroupDefSet.Save", Name());
    // The check comes before the write, so a refused set keeps its working copy and the user can
    // correct the requirement and save again. An unresolved or circular reference therefore does
    // not reach the stored set by this way.
    if (!ReferenceErrors(*s, entity_).empty())
        RaiseInvalid("The group definition set '" + Name() +
                     "' cannot be saved: a group requirement names no group of its category, or groups "
                     "refer to each other in a cycle.");
    s->server().SaveHeld(entity_->id);
}

void clsGroupDefSet::CheckReferences(bool flag) {
    auto s = Online();
    (void)flag;
    s->OnCall("clsGroupDefSet.CheckReferences", Name());
    // The errors are gathered before the first event is raised, so what a handler does to the set
    // does not change which errors are still reported. A handler that sets cancel ends the run.
    for (auto& [type, r] : ReferenceErrors(*s, entity_)) {
        bool cancel = false;
        ReferenceError.Raise(type, s->Obj<clsRequirement>(r), cancel);
        if (cancel) return;
    }
}

namespace {

// A set name free below parent (and, for a set that moves, below its own),
// case aside: the name, else "-2", "-3", ... appended.
std::string UniqueSetName(Session& s, int64_t parent, const std::string& name, const EntityPtr& self) {
    // A moving set is checked against both its new and its old siblings, and it does not count as
    // a rival to itself. For a copy, self is null and both entries are the same parent.
    auto taken = [&](const std::string& n) {
        for (int64_t below : {parent, self ? self->parent : parent})
            for (auto& x : Kids(s, below, "groupdefset"))
                if (x != self && detail::IEquals(x->data.Get(groupdefset::Name), n)) return true;
        return false;
    };
    if (!taken(name)) return name;
    // Counts upwards until a name is free: with "Base" and "Base-2" taken, the answer is "Base-3".
    // The loop ends because there are only so many siblings.
    for (int32_t i = 2;; ++i) {
        std::string candidate = name + "-" + std::to_string(i);
        if (!taken(candidate)) return candidate;
    }
}

// The set moved or copied below target (a policy or a platform).
EntityPtr PlaceSet(const SessionPtr& s, const EntityPtr& set, const EntityPtr& target, bool move,
                   const char* member) {
    // The target must be editable either way. A move also changes the place the set comes from, so
    // the set must be editable too and have no unsaved edits; a copy only needs a source that
    // exists, which lets sets be copied out of a committed policy.
    RequireEdit(s, target);
    if (move) {
        RequireEdit(s, set);
        RequireSaved(*s, set);
    } else if (!set->exists) {
        RaiseEngine(code::ObjectRemoved, {set->data.Get(groupdefset::Name)});
    }
    const std::string name = set->data.Get(groupdefset::Name);
    s->OnCall(member, name);
    EntityPtr out;
    if (move) {
        // A move to where the set already is changes nothing and keeps its name.
        if (set->parent == target->id) return set;
        s->server().Apply([&](detail::Change& c) {
            // The name is chosen before the parent changes and written in the same change, so the
            // set does not appear below its target under a name already used there.
            const std::string unique = UniqueSetName(*s, target->id, name, set);
            c.SetParent(set, target->id);
            if (unique != name) c.Touch(set).data.Set(groupdefset::Name, unique);
        });
        return set;
    }
    // The copy is read from the saved state of the source, so edits still held in its working copy
    // are not carried over. Copying a set into its own parent is allowed: "Base" becomes "Base-2"
    // there.
    s->server().WithSaved(set->id, [&] {
        s->server().Apply([&](detail::Change& c) {
            const std::string unique = UniqueSetName(*s, target->id, name, nullptr);
            out = CopyTree(c, *s, set, target->id);
            c.Touch(out).data.Set(groupdefset::Name, unique);
        });
    });
    return out;
}

EntityPtr TargetOf(const SessionPtr& s, const Ptr<EngineObject>& target, const char* what) {
    // Checks that the target belongs to this session before its entity is taken. The callers
    // evaluate this as an argument, so it comes ahead of every check in PlaceSet.
    detail::RequireOwn(s, target, what);
    return target->entity();
}

}  // namespace

Ptr<clsGroupDefSet> clsGroupDefSet::MoveToPolicy(const Ptr<clsPolicy>& target) {
    auto s = Online();
    auto e = PlaceSet(s, entity_, TargetOf(s, target, "policy"), true, "clsGroupDefSet.MoveToPolicy");
    return s->Obj<clsGroupDefSet>(e);
}
Ptr<clsGroupDefSet> clsGroupDefSet::MoveToPlatform(const Ptr<clsGPlatform>& target) {
    auto s = Online();
    auto e = PlaceSet(s, entity_, TargetOf(s, target, "platform"), true, "clsGroupDefSet.MoveToPlatform");
    return s->Obj<clsGroupDefSet>(e);
}
Ptr<clsGroupDefSet> clsGroupDefSet::CopyToPolicy(const Ptr<clsPolicy>& target) {
    auto s = Online();
    auto e = PlaceSet(s, entity_, TargetOf(s, target, "policy"), false, "clsGroupDefSet.CopyToPolicy");
    return s->Obj<clsGroupDefSet>(e);
}
Ptr<clsGroupDefSet> clsGroupDefSet::CopyToPlatform(const Ptr<clsGPlatform>& target) {
    auto s = Online();
    auto e = PlaceSet(s, entity_, TargetOf(s, target, "platform"), false, "clsGroupDefSet.CopyToPlatform");
    return s->Obj<clsGroupDefSet>(e);
}

std::vector<Ptr<clsGroupDefSet>> clsGroupDefSets::Items() const {
    auto s = Online();
    return Below(*s, entity_->id, "groupdefset").Items<clsGroupDefSet>();
}
int32_t clsGroupDefSets::Count() const { return Below(*Online(), entity_->id, "groupdefset").Count(); }
Ptr<clsGroupDefSet> clsGroupDefSets::Item(int32_t index) const {
    auto s = Online();
    return Below(*s, entity_->id, "groupdefset").Item<clsGroupDefSet>(index);
}
Ptr<clsGroupDefSet> clsGroupDefSets::Add(const std::string& name) {
    auto s = Online();
    RequireEdit(s, entity_);
    if (!ValidItemName(name)) RaiseEngine(code::InvalidName, {name, NameRule(kMaxItemName)});
    for (auto& x : Kids(*s, entity_->id, "groupdefset"))
        if (detail::IEquals(x->data.Get(groupdefset::Name), name)) RaiseEngine(code::NameExists, {name});
    s->OnCall("clsGroupDefSets.Add", name);
    EntityPtr e;
    detail::Props d;
    d.Set(groupdefset::Name, name);
    // The new set is written at once, as platforms are. Only what is later put into it goes
    // through a working copy.
    s->server().Apply([&](detail::Change& c) { e = c.Create(detail::Kind::GroupDefSet, entity_->id, d); });
    return s->Obj<clsGroupDefSet>(e);
}
void clsGroupDefSets::Remove(int32_t index) {
    auto s = Online();
    RequireRemove(s, entity_);
    auto e = Below(*s, entity_->id, "groupdefset").At(index);
    // A set with unsaved edits must be saved or opened anew before it can be removed.
    RequireSaved(*s, e);
    s->OnCall("clsGroupDefSets.Remove", e->data.Get(groupdefset::Name));
    s->server().Apply([&](detail::Change& c) { c.Remove(e); });
}

// ---------------------------------------------------------------- groups

clsGroupDefs::clsGroupDefs(std::weak_ptr<detail::Session> s, std::shared_ptr<detail::Entity> set,
                           int32_t category)
    : EngineObject(std::move(s), std::move(set)), category_(category) {}

std::vector<Ptr<clsGroupDef>> clsGroupDefs::Items() const {
    auto s = Online();
    return BelowWith(*s, entity_->id, groupdef::Category, category_, gcWho).Items<clsGroupDef>();
}
int32_t clsGroupDefs::Count() const {
    return BelowWith(*Online(), entity_->id, groupdef::Category, category_, gcWho).Count();
}
// The name must match exactly, case included. Unlike clsPolicySection::ItemByName, a missing name
// raises an error instead of answering null, and Remove counts on that.
Ptr<clsGroupDef> clsGroupDefs::Item(const std::string& name) const {
    auto all = Items();
    for (auto& g : all)
        if (g->Name() == name) return g;
    RaiseEngine(code::NotFound, {name});
}
Ptr<clsGroupDef> clsGroupDefs::ItemByIndex(int32_t index) const {
    auto s = Online();
    return BelowWith(*s, entity_->id, groupdef::Category, category_, gcWho).Item<clsGroupDef>(index);
}
Ptr<clsGroupDefSet> clsGroupDefs::Parent() const { return Live()->Obj<clsGroupDefSet>(entity_); }

Ptr<clsGroupDef> clsGroupDefs::Add(const std::string& name, int32_t second) {
    auto s = Online();
    RequireEdit(s, entity_);
    if (!ValidItemName(name) || ReservedGroupName(name))
        RaiseEngine(code::InvalidName,
                    {name, NameRule(kMaxItemName) + ", and not one of the names 'Other ...' "
                                                    "that the policy keeps for itself"});
    // Items covers this category only, so the same name may be used once in each category. The
    // comparison respects case, unlike that for sets and platforms.
    for (auto& g : Items())
        if (g->Name() == name) RaiseEngine(code::NameExists, {name});
    // A group kind (0, 2 to 6) gives the default significance; else it is the significance.
    const bool kind = second == 0 || (second >= 2 && second <= 6);
    // The second argument has two meanings kept apart by range. 4 is a kind and gives significance
    // 10, 45 is taken as the significance itself, and 1, 7, 8, 9 or 100 are refused.
    if (!kind && (second < 10 || second > 99))
        RaiseInvalid("The significance " + std::to_string(second) +
                     " is not valid: it must be from 10 to 99.");
    int32_t significance = kind ? 10 : second;
    s->OnCall("clsGroupDefs.Add", name);
    EntityPtr e;
    Edit(s, entity_, [&](detail::Change& c) {
        detail::Props d;
        d.Set(groupdef::Name, name);
        d.Set(groupdef::Category, category_);
        d.Set(groupdef::Significance, significance);
        e = c.Create(detail::Kind::GroupDef, entity_->id, std::move(d));
    });
    return s->Obj<clsGroupDef>(e);
}

void clsGroupDefs::Remove(const std::string& name) {
    auto s = Online();
    RequireEdit(s, entity_);
    auto g = Item(name);
    s->OnCall("clsGroupDefs.Remove", name);
    // The group goes from the working copy only, until the set is saved. Requirements in other
    // groups that name it are left alone, and Save then refuses the set with a reference to a
    // missing group until they are changed.
    Edit(s, entity_, [&](detail::Change& c) { c.Remove(g->entity()); });
}

std::string clsGroupDef::Name() const { return Get(groupdef::Name); }
void clsGroupDef::Name(const std::string& name) {
    auto s = Online();
    if (!ValidItemName(name) || ReservedGroupName(name))
        RaiseEngine(code::InvalidName,
                    {name, NameRule(kMaxItemName) + ", and not one of the names 'Other ...' "
                                                    "that the policy keeps for itself"});
    int cat = Get(groupdef::Category, 1);
    // Only groups of the same category are rivals. Requirements refer to groups by text and are
    // not rewritten here, so those that name the old name must be changed before the set can be
    // saved.
    for (auto& g : Kids(*s, entity_->parent, "groupdef"))
        if (g != entity_ && g->data.Get(groupdef::Category, 1) == cat && g->data.Get(groupdef::Name) == name)
            RaiseEngine(code::NameExists, {name});
    SetField(s, entity_, groupdef::Name, name, "clsGroupDef.Rename");
}
int32_t clsGroupDef::Significance() const { return Get(groupdef::Significance, 50); }
// The significance is part of the display text by which a requirement may name a group. After a
// change from 50 to 60, a value "Admins (50)" no longer finds the group, while the plain name
// "Admins" still does.
void clsGroupDef::Significance(int32_t v) {
    if (v < 10 || v > 99)
        RaiseInvalid("The significance " + std::to_string(v) + " is not valid: it must be from 10 to 99.");
    SetField(Online(), entity_, groupdef::Significance, v, "clsGroupDef.Significance");
}
// Looks through the groups of the whole set, whatever their category, and answers for the first
// one with exactly this name. 0 means none was found; it cannot be mistaken for a significance set
// through this class, as those start at 10.
int32_t clsGroupDef::SignificanceForName(const std::string& name) const {
    auto s = Live();
    for (auto& g : Kids(*s, entity_->parent, "groupdef"))
        if (g->data.Get(groupdef::Name) == name) return g->data.Get(groupdef::Significance, 50);
    return 0;
}
Ptr<clsGroupDefs> clsGroupDef::Parent() const {
    auto s = Live();
    int32_t cat = Get(groupdef::Category, 1);
    auto set = s->server().Get(entity_->parent);
    return s->Keyed<clsGroupDefs>("groupdefs:" + std::to_string(entity_->parent) + ":" + std::to_string(cat),
                                  [&] { return std::make_shared<clsGroupDefs>(s, set, cat); });
}
// Counts within the group's own category, as clsGroupDefs lists it. In a set that stores who-group
// A, what-group B and who-group C in this order, C has index 2 and not 3.
int32_t clsGroupDef::Index() const {
    int cat = Get(groupdef::Category, 1);
    return PositionOf(*Live(), entity_,
                      [&](const detail::Entity& e) { return e.data.Get(groupdef::Category, 1) == cat; });
}
Ptr<clsConditions> clsGroupDef::Conditions() {
    auto s = Online();
    return s->Keyed<clsConditions>("conds:" + std::to_string(entity_->id),
                                   [&] { return std::make_shared<clsConditions>(s, entity_); });
}
void clsGroupDef::MoveTo(int32_t position) {
    auto s = Online();
    RequireEdit(s, entity_);
    int cat = Get(groupdef::Category, 1);
    s->OnCall("clsGroupDef.MoveTo", Name());
    Edit(s, entity_, [&](detail::Change& c) {
        // The filter makes position count among the groups of the same category, the numbering
        // that Index answers.
        c.MoveTo(entity_, position,
                 [&](const detail::Entity& e) { return e.data.Get(groupdef::Category, 1) == cat; });
    });
}

// ---------------------------------------------------------------- conditions

std::vector<Ptr<clsCondition>> clsConditions::Items() const {
    auto s = Online();
    return Below(*s, entity_->id, "condition").Items<clsCondition>();
}
int32_t clsConditions::Count() const { return Below(*Online(), entity_->id, "condition").Count(); }
Ptr<clsCondition> clsConditions::Item(int32_t position) const {
    auto s = Online();
    return Below(*s, entity_->id, "condition").Item<clsCondition>(position);
}
void clsConditions::Remove(int32_t position) {
    auto s = Online();
    RequireEdit(s, entity_);
    // The condition is found by position before the change begins, so the change removes that
    // entity even though positions shift.
    auto e = Below(*s, entity_->id, "condition").At(position);
    s->OnCall("clsConditions.Remove", Get(groupdef::Name));
    Edit(s, entity_, [&](detail::Change& c) { c.Remove(e); });
}
Ptr<clsCondition> clsConditions::NewCondition() {
    auto s = Online();
    RequireEdit(s, entity_);
    s->OnCall("clsConditions.NewCondition", Get(groupdef::Name));
    EntityPtr e;
    detail::Props d;
    d.Set(condition::Description, "");
    Edit(s, entity_, [&](detail::Change& c) { e = c.Create(detail::Kind::Condition, entity_->id, d); });
    return s->Obj<clsCondition>(e);
}

Ptr<clsGroupDef> clsCondition::Parent() const {
    auto s = Live();
    return s->Obj<clsGroupDef>(s->server().Get(entity_->parent));
}
int32_t clsCondition::Index() const { return PositionOf(*Live(), entity_); }
std::vector<Ptr<clsRequirement>> clsCondition::Items() const {
    auto s = Online();
    return Below(*s, entity_->id, "requirement").Items<clsRequirement>();
}
int32_t clsCondition::Count() const { return Below(*Online(), entity_->id, "requirement").Count(); }
Ptr<clsRequirement> clsCondition::Item(int32_t position) const {
    auto s = Online();
    return Below(*s, entity_->id, "requirement").Item<clsRequirement>(position);
}
std::string clsCondition::Description() const { return Get(condition::Description); }
void clsCondition::Description(const std::string& text) {
    if (detail::HasControlChars(text))
        RaiseInvalid("The condition's description cannot hold a control character.");
    SetField(Online(), entity_, condition::Description, text, "clsCondition.Description");
}
// A new requirement starts with type 0, which the setters refuse, since they take 1 to 11. It must
// be given a type by one of the setters or Change methods, and it is not a group reference until
// its type is 5 or 6.
Ptr<clsRequirement> clsCondition::AddRequirement() {
    auto s = Online();
    RequireEdit(s, entity_);
    s->OnCall("clsCondition.AddRequirement", "");
    EntityPtr e;
    detail::Props d;
    d.Set(requirement::Type, 0);
    d.Set(requirement::EventField, 0);
    d.Set(requirement::Value, "");
    Edit(s, entity_, [&](detail::Change& c) { e = c.Create(detail::Kind::Requirement, entity_->id, d); });
    return s->Obj<clsRequirement>(e);
}
void clsCondition::RemoveRequirement(int32_t position) {
    auto s = Online();
    RequireEdit(s, entity_);
    auto e = Below(*s, entity_->id, "requirement").At(position);
    s->OnCall("clsCondition.RemoveRequirement", "");
    Edit(s, entity_, [&](detail::Change& c) { c.Remove(e); });
}
void clsCondition::Move(int32_t position) {
    auto s = Online();
    RequireEdit(s, entity_);
    s->OnCall("clsCondition.Move", "");
    Edit(s, entity_, [&](detail::Change& c) { c.MoveTo(entity_, position); });
}

// ---------------------------------------------------------------- requirements

Ptr<clsCondition> clsRequirement::Parent() const {
    auto s = Live();
    return s->Obj<clsCondition>(s->server().Get(entity_->parent));
}
int32_t clsRequirement::Index() const { return PositionOf(*Live(), entity_); }
int32_t clsRequirement::RequirementType() const { return Get(requirement::Type); }
// Types 5 and 6 are the ones ReferenceErrors follows: giving a requirement one of them makes its
// value the name of a group, which must then exist before the set can be saved.
void clsRequirement::RequirementType(int32_t t) {
    if (t < 1 || t > 11)
        RaiseInvalid("The requirement type " + std::to_string(t) + " is not valid: it must be from 1 to 11.");
    SetField(Online(), entity_, requirement::Type, t, "clsRequirement.RequirementType");
}
int32_t clsRequirement::Field() const { return Get(requirement::EventField); }
// 0 is accepted here; it is the value a new requirement has and the one ChangeByInOut sets.
void clsRequirement::Field(int32_t f) {
    if (f < 0 || f > 12)
        RaiseInvalid("The requirement field " + std::to_string(f) +
                     " is not valid: it must be from 0 to 12.");
    SetField(Online(), entity_, requirement::EventField, f, "clsRequirement.Field");
}
std::string clsRequirement::FieldName() const { return Get(requirement::FieldName); }
void clsRequirement::FieldName(const std::string& name) {
    if (detail::HasControlChars(name))
        RaiseInvalid("The requirement's field name cannot hold a control character.");
    SetField(Online(), entity_, requirement::FieldName, name, "clsRequirement.FieldName");
}
std::string clsRequirement::Value() const { return Get(requirement::Value); }
void clsRequirement::Value(const std::string& v) {
    if (detail::HasControlChars(v)) RaiseInvalid("The requirement's value cannot hold a control character.");
    SetField(Online(), entity_, requirement::Value, v, "clsRequirement.Value");
}
int32_t clsRequirement::FromDay() const { return Get(requirement::FromDay); }
int32_t clsRequirement::FromHour() const { return Get(requirement::FromHour); }
int32_t clsRequirement::FromMinute() const { return Get(requirement::FromMinute); }
int32_t clsRequirement::ToDay() const { return Get(requirement::ToDay); }
int32_t clsRequirement::ToHour() const { return Get(requirement::ToHour); }
int32_t clsRequirement::ToMinute() const { return Get(requirement::ToMinute); }

// Writes type, field and value in a single change, so the requirement is never seen with a new
// type and an old value, as it would be between separate setter calls. All arguments are checked
// first, so a refused call changes nothing.
void clsRequirement::ChangeByField(int32_t type, int32_t field, const std::string& value) {
    auto s = Online();
    RequireEdit(s, entity_);
    if (type < 1 || type > 11)
        RaiseInvalid("The requirement type " + std::to_string(type) +
                     " is not valid: it must be from 1 to 11.");
    if (field < 0 || field > 12)
        RaiseInvalid("The requirement field " + std::to_string(field) +
                     " is not valid: it must be from 0 to 12.");
    if (detail::HasControlChars(value))
        RaiseInvalid("The requirement's value cannot hold a control character.");
    s->OnCall("clsRequirement.ChangeByField", "");
    Edit(s, entity_, [&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(requirement::Type, type);
        d.Set(requirement::EventField, field);
        d.Set(requirement::Value, value);
    });
}

void clsRequirement::ChangeByInOut(int32_t type, const std::string& value) {
    auto s = Online();
    RequireEdit(s, entity_);
    if (type < 1 || type > 11)
        RaiseInvalid("The requirement type " + std::to_string(type) +
                     " is not valid: it must be from 1 to 11.");
    if (detail::HasControlChars(value))
        RaiseInvalid("The requirement's value cannot hold a control character.");
    s->OnCall("clsRequirement.ChangeByInOut", "");
    Edit(s, entity_, [&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(requirement::Type, type);
        // The field is set back to 0 so that one left from an earlier ChangeByField does not
        // remain beside the new type.
        d.Set(requirement::EventField, 0);
        d.Set(requirement::Value, value);
    });
}

// Stores the type with both ends of the period in one change. The event field and the value are
// not touched and keep what they held before.
void clsRequirement::ChangeByTime(int32_t type, int32_t fromDay, int16_t fromHour, int16_t fromMinute,
                                  int32_t toDay, int16_t toHour, int16_t toMinute) {
    auto s = Online();
    RequireEdit(s, entity_);
    if (type < 1 || type > 11)
        RaiseInvalid("The requirement type " + std::to_string(type) +
                     " is not valid: it must be from 1 to 11.");
    s->OnCall("clsRequirement.ChangeByTime", "");
    Edit(s, entity_, [&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        d.Set(requirement::Type, type);
        d.Set(requirement::FromDay, fromDay);
        d.Set(requirement::FromHour, fromHour);
        d.Set(requirement::FromMinute, fromMinute);
        d.Set(requirement::ToDay, toDay);
        d.Set(requirement::ToHour, toHour);
        d.Set(requirement::ToMinute, toMinute);
    });
}

void clsRequirement::MoveTo(int32_t position) {
    auto s = Online();
    RequireEdit(s, entity_);
    s->OnCall("clsRequirement.MoveTo", "");
    Edit(s, entity_, [&](detail::Change& c) { c.MoveTo(entity_, position); });
}

// ---------------------------------------------------------------- rules

int32_t clsEventRuleSet::Policy() const { return static_cast<int32_t>(entity_->id); }
// Both rule lists hang below the policy and are told apart by the list number in each rule: 1 for
// these, 2 for the attention rules. The number also ends the key, in the same form that
// clsEventRule::Parent uses.
Ptr<clsEventRules> clsEventRuleSet::PolicyRules() {
    auto s = Online();
    return s->Keyed<clsEventRules>("rules:" + std::to_string(entity_->id) + ":1",
                                   [&] { return std::make_shared<clsEventRules>(s, entity_, 1); });
}
Ptr<clsEventRules> clsEventRuleSet::AttentionRules() {
    auto s = Online();
    return s->Keyed<clsEventRules>("rules:" + std::to_string(entity_->id) + ":2",
                                   [&] { return std::make_shared<clsEventRules>(s, entity_, 2); });
}
void clsEventRuleSet::Load() {
    auto s = Online();
    s->OnCall("clsEventRuleSet.Load", Get(policy::Name));
    // The copy is held under the policy's id, so the unsaved edits of both lists are lost
    // together, whichever list they were made in.
    s->server().DropHeld(entity_->id);
    // The imports to undo were made on the copy dropped.
    for (auto& stack : undoImport_) stack.clear();
}
void clsEventRuleSet::Save() {
    auto s = Online();
    RequireEdit(s, entity_);
    s->OnCall("clsEventRuleSet.Save", Get(policy::Name));
    // Writes both lists. The imports kept for undo are not cleared here, so UndoImport still works
    // after a save; it then edits a new working copy that must be saved in turn.
    s->server().SaveHeld(entity_->id);
}

namespace {
// The rule list of a type replaced, in the rules' working copy, by rules given as data.
void ReplaceRules(const SessionPtr& s, const EntityPtr& policy, int32_t type,
                  const std::vector<json>& rules) {
    // The old rules are listed before the change begins, so the loop that removes them does not
    // walk a list that is shrinking under it and does not meet the new ones.
    auto old = BelowWith(*s, policy->id, eventrule::List, type, 1).Entities();
    Edit(s, policy, [&](detail::Change& c) {
        for (auto& e : old) c.Remove(e);
        for (auto& r : rules) {
            detail::Props d = detail::Props::FromJson(r);
            // The list number is set from type whatever the data says, so a rule cannot land in
            // the other list. Rules are created in the order given, which becomes their order in
            // the list.
            d.Set(eventrule::List, type);
            c.Create(detail::Kind::EventRule, policy->id, std::move(d));
        }
    });
}

void RequireRuleListType(int32_t type) {
    // Callers use type - 1 as an index into undoImport_, so this must come before that access.
    if (type != 1 && type != 2)
        RaiseInvalid("The rule list type " + std::to_string(type) + " is not valid: it must be 1 or 2.");
}
}  // namespace

void clsEventRuleSet::ImportPolicyWizardFile(const std::string& file, int32_t type) {
    auto s = Online();
    RequireEdit(s, entity_);
    RequireRuleListType(type);
    s->OnCall("clsEventRuleSet.ImportPolicyWizardFile", file);
    // The file is read before anything is changed, so a file that cannot be read leaves the rules
    // and the undo stack as they were.
    auto rules = detail::ReadPolicyWizardRules(file, type);
    json before = json::array();
    // Keeps the list as it stands now, as text, because the replacement removes these entities.
    for (auto& e : BelowWith(*s, entity_->id, eventrule::List, type, 1).Entities())
        before.push_back(e->data.ToJson());
    ReplaceRules(s, entity_, type, rules);
    // Pushed only once the replacement has succeeded, so each entry on the stack stands for an
    // import that took place.
    undoImport_[type - 1].push_back(before.dump());
}

void clsEventRuleSet::UndoImport(int32_t type) {
    auto s = Online();
    RequireEdit(s, entity_);
    RequireRuleListType(type);
    s->OnCall("clsEventRuleSet.UndoImport", "");
    // Each list has its own stack, with the latest import on top; after two imports, two calls
    // bring back the first state. An empty stack is not an error and nothing happens.
    auto& stack = undoImport_[type - 1];
    if (stack.empty()) return;
    const json before = json::parse(stack.back());
    std::vector<json> rules(before.begin(), before.end());
    // The whole list goes back to its state before the import, so rules edited by hand since then
    // are lost as well. The restored rules are new entities, and rule objects held from before do
    // not refer to them.
    ReplaceRules(s, entity_, type, rules);
    // Removed last, so that an undo that fails can be tried again.
    stack.pop_back();
}

clsEventRules::clsEventRules(std::weak_ptr<detail::Session> s, std::shared_ptr<detail::Entity> policy,
                             int32_t type)
    : EngineObject(std::move(s), std::move(policy)), type_(type) {}

std::vector<Ptr<clsEventRule>> clsEventRules::Items() const {
    auto s = Online();
    return BelowWith(*s, entity_->id, eventrule::List, type_, 1).Items<clsEventRule>();
}
int32_t clsEventRules::Count() const {
    return BelowWith(*Online(), entity_->id, eventrule::List, type_, 1).Count();
}
Ptr<clsEventRule> clsEventRules::Item(int32_t index) const {
    auto s = Online();
    return BelowWith(*s, entity_->id, eventrule::List, type_, 1).Item<clsEventRule>(index);
}
Ptr<clsEventRule> clsEventRules::Add() {
    auto s = Online();
    RequireEdit(s, entity_);
    s->OnCall("clsEventRules.Add", "");
    EntityPtr e;
    Edit(s, entity_, [&](detail::Change& c) {
        detail::Props d;
        d.Set(eventrule::List, type_);
        d.Set(eventrule::Hidden, false);
        d.Set(eventrule::RuleId, "");
        d.Set(eventrule::Description, "");
        // The same severity that is read for a rule with none stored.
        d.Set(eventrule::Severity, 50);
        // Gives each text field an empty value, so a new rule has them all stored from the start.
        for (auto& field : eventrule::Fields) d.Set(field, "");
        e = c.Create(detail::Kind::EventRule, entity_->id, std::move(d));
    });
    return s->Obj<clsEventRule>(e);
}
void clsEventRules::Remove(int32_t index) {
    auto s = Online();
    RequireEdit(s, entity_);
    // Item counts within this list, so the index is the one the user sees and not the place among
    // all rules of the policy.
    auto r = Item(index);
    s->OnCall("clsEventRules.Remove", "");
    Edit(s, entity_, [&](detail::Change& c) { c.Remove(r->entity()); });
}

Ptr<clsEventRules> clsEventRule::Parent() const {
    auto s = Live();
    int32_t type = Get(eventrule::List, 1);
    auto policy = s->server().Get(entity_->parent);
    return s->Keyed<clsEventRules>("rules:" + std::to_string(entity_->parent) + ":" + std::to_string(type),
                                   [&] { return std::make_shared<clsEventRules>(s, policy, type); });
}
int32_t clsEventRule::Index() const {
    int type = Get(eventrule::List, 1);
    // Rules of both lists are siblings below the policy, so the filter is needed for a position
    // that counts this rule's own list only. MoveTo uses the same filter and therefore the same
    // numbering.
    return PositionOf(*Live(), entity_,
                      [&](const detail::Entity& e) { return e.data.Get(eventrule::List, 1) == type; });
}
void clsEventRule::MoveTo(int32_t position) {
    auto s = Online();
    RequireEdit(s, entity_);
    int type = Get(eventrule::List, 1);
    s->OnCall("clsEventRule.MoveTo", "");
    Edit(s, entity_, [&](detail::Change& c) {
        c.MoveTo(entity_, position,
                 [&](const detail::Entity& e) { return e.data.Get(eventrule::List, 1) == type; });
    });
}
std::string clsEventRule::Field(int32_t index) const {
    // Callers number the fields from 1 to 7 and the array from 0, so field 1 is Fields[0] and
    // field 7 is Fields[6]. The test must come before the access.
    if (index < 1 || index > 7) rt::Raise(rt::errc::SubscriptOutOfRange, "VRDENG50");
    return Get(eventrule::Fields[index - 1]);
}
void clsEventRule::Field(int32_t index, const std::string& text) {
    if (index < 1 || index > 7) rt::Raise(rt::errc::SubscriptOutOfRange, "VRDENG50");
    if (detail::HasControlChars(text)) RaiseInvalid("An event rule's field cannot hold a control character.");
    // As a group name: no mark that reorders the text shown around it.
    if (detail::HasBidiOrC1Controls(text))
        RaiseInvalid("An event rule's field cannot hold a direction mark or a C1 control character.");
    SetField(Online(), entity_, eventrule::Fields[index - 1], text, "clsEventRule.Field");
}
bool clsEventRule::Hidden() const { return Get(eventrule::Hidden); }
void clsEventRule::Hidden(bool v) {
    SetField(Online(), entity_, eventrule::Hidden, v, "clsEventRule.Hidden");
}
std::string clsEventRule::ID() const { return Get(eventrule::RuleId); }
void clsEventRule::ID(const std::string& id) {
    if (detail::HasControlChars(id)) RaiseInvalid("The event rule's ID cannot hold a control character.");
    SetField(Online(), entity_, eventrule::RuleId, id, "clsEventRule.ID");
}
std::string clsEventRule::Description() const { return Get(eventrule::Description); }
void clsEventRule::Description(const std::string& text) {
    if (detail::HasControlChars(text))
        RaiseInvalid("The event rule's description cannot hold a control character.");
    SetField(Online(), entity_, eventrule::Description, text, "clsEventRule.Description");
}
int32_t clsEventRule::Severity() const { return Get(eventrule::Severity, 50); }
void clsEventRule::Severity(int32_t v) {
    // Severity may go down to 0, unlike a group's significance, which starts at 10.
    if (v < 0 || v > 99)
        RaiseInvalid("The severity " + std::to_string(v) + " is not valid: it must be from 0 to 99.");
    SetField(Online(), entity_, eventrule::Severity, v, "clsEventRule.Severity");
}

// ---------------------------------------------------------------- automatic policies

Ptr<clsPolicy> clsApplication::GetAutomaticPolicy(rt::Date moment) {
    // Finds the committed policy in force at a moment and answers an automatic, read-only copy of
    // it, made on the first request and reused after that.
    auto s = Online();
    if (moment.serial < InputCheck()->EarliestDate().serial || moment.serial > rt::Now().serial)
        RaiseInvalid("The moment of the automatic policy must lie between the earliest date and now.");
    s->OnCall("clsApplication.GetAutomaticPolicy", "");
    // The range check above uses the moment as the user gave it; only this converted value is
    // compared with the stored policy dates.
    const double at = clsDateFormat().ToServerTime(moment).serial;
    // The committed policy dated last on or before the moment; the first of equal dates.
    EntityPtr source;
    for (auto& p : BelowWith(*s, 0, policy::Section, pstCommitted, pstWork).Entities()) {
        double date = p->data.Get(policy::Date);
        // The strict comparison keeps the first of equal dates. With policies dated 100, 200, 200
        // and 300 and a moment of 250, the first one dated 200 is chosen. The test for a null
        // source must come first, as it guards the access to its date.
        if (date <= at && (!source || date > source->data.Get(policy::Date))) source = p;
    }
    // No policy had been committed by that moment, which is an answer and not an error; callers
    // must expect null.
    if (!source) return nullptr;
    // One automatic copy per committed policy.
    for (auto& p : Kids(*s, 0, "policy", [&](const detail::Entity& e) {
             return e.data.Get(policy::Section, 3) == pstAutomatic &&
                    e.data.Get(policy::AutoOf) == source->id;
         }))
        return s->Obj<clsPolicy>(p);
    EntityPtr e;
    // The copy keeps the name and date of its source, and only what marks it as automatic is
    // changed. AutoOf records the source's id, by which the search above finds this copy at the
    // next call; without it each request would make another.
    s->server().Apply([&](detail::Change& c) {
        e = CopyTree(c, *s, source, 0);
        auto& d = c.Touch(e).data;
        d.Set(policy::Section, pstAutomatic);
        d.Set(policy::Type, pstAutomatic);
        d.Set(policy::ReadOnly, true);
        d.Set(policy::AutoOf, source->id);
    });
    return s->Obj<clsPolicy>(e);
}

void clsApplication::RemoveAutomaticPolicy(const Ptr<clsPolicy>& policy) {
    auto s = Online();
    if (!policy) RaiseInvalid("No automatic policy was given to remove.");
    detail::RequireOwn(s, policy, "policy");
    auto e = policy->entity();
    // A policy already removed is no error, so the call may be repeated.
    if (!e->exists) return;
    // Only automatic copies can be removed this way; work policies go through
    // clsPolicySection::Remove, which has its own role check.
    if (e->data.Get(policy::Section, 3) != pstAutomatic)
        RaiseEngine(code::NotSupported, {"RemoveAutomaticPolicy"});
    s->OnCall("clsApplication.RemoveAutomaticPolicy", e->data.Get(policy::Name));
    s->server().Apply([&](detail::Change& c) { c.Remove(e); });
}

}  // namespace vrdeng50
