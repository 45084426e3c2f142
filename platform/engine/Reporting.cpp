/*
 * Reads the expert catalogue and edits a database's mail groups through a buffer. Load wraps the
 * stored groups in clsMailGroup objects and puts the same pointers into two lists: groups_, which
 * later calls edit, and loaded_, which records what was read. Adding, removing and setting texts
 * touch only the buffer. Save then derives removals, creations and changes from the two lists and
 * hands them to the server as one change.
 */
#include "engine/Reporting.h"

#include <algorithm>
#include <set>

#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Server.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

namespace {

using json = nlohmann::json;

// The comma goes in only once out holds text: "A" and "B" give "A,B", and an empty list gives an
// empty text.
std::string TextOfList(const std::vector<std::string>& list) {
    std::string out;
    for (auto& v : list) {
        if (!out.empty()) out += ',';
        out += v;
    }
    return out;
}

// The pieces of a comma-separated text, each once.
std::vector<std::string> Pieces(const std::string& text) {
    return detail::EachOnce(detail::CommaPieces(text).get<std::vector<std::string>>());
}

}  // namespace

// ---------------------------------------------------------------- experts

std::vector<Ptr<clsExpert>> clsApplication::Experts() {
    auto s = Online();
    s->OnCall("clsApplication.Experts", "");
    std::vector<Ptr<clsExpert>> out;
    // The store is read on each call and new objects are made, so two calls give different objects
    // for the same expert.
    for (auto& [name, description] : s->server().store().LoadExperts())
        out.push_back(std::make_shared<clsExpert>(s, name, description));
    return out;
}

// ---------------------------------------------------------------- mail groups

clsMailGroup::clsMailGroup(std::weak_ptr<detail::Session> session, int32_t id, std::string address,
                           std::string experts, std::string position)
    : EngineObject(std::move(session), nullptr),
      id_(id),
      address_(std::move(address)),
      experts_(std::move(experts)),
      position_(std::move(position)) {}

// Reads the object alone, without the Online call that the other properties make.
int32_t clsMailGroup::Id() const { return id_; }

std::string clsMailGroup::Address() const {
    Online()->OnCall("clsMailGroup.Address", address_);
    return address_;
}

void clsMailGroup::Address(const std::string& v) {
    Online()->OnCall("clsMailGroup.Address", v);
    // No mark is set for the edit: Save finds it by comparing address_ with loadedAddress_, so
    // setting the old text again counts as no change.
    address_ = v;
}

std::string clsMailGroup::Experts() const {
    Online()->OnCall("clsMailGroup.Experts", address_);
    return experts_;
}

void clsMailGroup::Experts(const std::string& v) {
    Online()->OnCall("clsMailGroup.Experts", address_);
    experts_ = v;
}

std::string clsMailGroup::Position() const {
    Online()->OnCall("clsMailGroup.Position", address_);
    return position_;
}

void clsMailGroup::Position(const std::string& v) {
    Online()->OnCall("clsMailGroup.Position", address_);
    // Kept in the object only: Save writes no position, and the next renumbering replaces this
    // text by the group's place in the buffer.
    position_ = v;
}

// ---------------------------------------------------------------- a database's mail settings

Ptr<clsMailSettings> clsDatabase::MailSettings() {
    auto s = Online();
    // The key holds the database's id, so two databases do not share a buffer.
    return s->Keyed<clsMailSettings>("clsMailSettings:" + std::to_string(entity_->id),
                                     [&] { return std::make_shared<clsMailSettings>(s, entity_); });
}

void clsMailSettings::Load() {
    auto s = Online();
    s->OnCall("clsMailSettings.Load", entity_->data.Get(database::Name));
    // Raised before the buffer is touched, so edits made earlier stay in it.
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {entity_->data.Get(database::Name)});
    std::vector<Ptr<clsMailGroup>> groups;
    for (auto& g : s->server().Children(entity_->id, "mailgroup")) {
        // lastId_ runs on across loads, so an id from before a reload finds no group afterwards.
        // The position is taken before the push: the first group gets "1".
        auto group = std::make_shared<clsMailGroup>(
            s, ++lastId_, TextOfList(g->data.Get(mailgroup::Recipients)),
            TextOfList(g->data.Get(mailgroup::Experts)), std::to_string(groups.size() + 1));
        // What Save needs later: the entity to write to, the joined texts to detect an edit, and
        // the version to detect a change made elsewhere.
        group->stored_ = g;
        group->loadedAddress_ = group->address_;
        group->loadedExperts_ = group->experts_;
        group->version_ = g->version;
        groups.push_back(std::move(group));
    }
    // Both lists must share the same objects, because Save looks for a loaded group in groups_ by
    // pointer.
    groups_ = groups;
    loaded_ = std::move(groups);
}

Ptr<clsMailGroup> clsMailSettings::Item(int32_t index) const {
    if (index < 1 || index > Count()) return nullptr;
    return groups_[static_cast<size_t>(index - 1)];
}

Ptr<clsMailGroup> clsMailSettings::AddMailGroup() {
    auto s = Online();
    s->OnCall("clsMailSettings.AddMailGroup", entity_->data.Get(database::Name));
    if (!entity_->exists) return nullptr;
    // The group has no stored_ yet, which is how Save knows that it must be created.
    auto g = std::make_shared<clsMailGroup>(s, ++lastId_, std::string(), std::string(),
                                            std::to_string(groups_.size() + 1));
    groups_.push_back(g);
    return g;
}

// An unknown id changes nothing. A group that came from the server stays in loaded_, and Save
// removes it there; one added since and never saved leaves no trace.
void clsMailSettings::RemoveMailGroup(int32_t& id) {
    auto s = Online();
    s->OnCall("clsMailSettings.RemoveMailGroup", entity_->data.Get(database::Name));
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
        if ((*it)->id_ != id) continue;
        // Erasing invalidates the iterator, so the loop has to end with this group.
        groups_.erase(it);
        for (size_t i = 0; i < groups_.size(); ++i) groups_[i]->Renumber(i + 1);
        return;
    }
}

void clsMailSettings::Save() {
    auto s = Online();
    s->RequireRole("QOREXRPT");
    const std::string name = entity_->data.Get(database::Name);
    s->OnCall("clsMailSettings.Save", name);
    std::set<std::string> known;
    for (auto& x : s->server().store().LoadExperts()) known.insert(x.first);
    // One row per group, in the order of groups_. All of them are split and checked before the
    // change starts, so a refused text means that nothing is written.
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> rows;
    for (auto& g : groups_) {
        if (detail::HasControlChars(g->address_) || detail::HasControlChars(g->experts_))
            RaiseInvalid("A mail group's recipients and experts cannot hold a control character.");
        auto experts = Pieces(g->experts_);
        for (auto& x : experts)
            if (!known.count(x)) RaiseInvalid("The expert '" + x + "' is not known.");
        rows.emplace_back(Pieces(g->address_), std::move(experts));
    }
    // New entities are held here and reach stored_ only after Apply returns; if it raises, the
    // groups still count as new.
    std::vector<detail::EntityPtr> made(groups_.size());
    s->server().Apply([&](detail::Change& c) {
        if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {name});
        // The groups Load read and the buffer no longer holds: removed, unless changed meanwhile.
        for (auto& g : loaded_) {
            // A group that is already gone from the server needs no removal.
            if (std::find(groups_.begin(), groups_.end(), g) != groups_.end() || !g->stored_->exists)
                continue;
            c.RemoveLoaded(g->stored_, g->version_, g->loadedAddress_);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            auto& g = groups_[i];
            if (!g->stored_) {
                detail::Props d;
                d.Set(mailgroup::Recipients, rows[i].first);
                d.Set(mailgroup::Experts, rows[i].second);
                made[i] = c.Create(detail::Kind::MailGroup, entity_->id, std::move(d));
                continue;
            }
            // Unedited groups are not touched, so a change another console made to them neither
            // stops this save nor is overwritten.
            if (g->address_ == g->loadedAddress_ && g->experts_ == g->loadedExperts_) continue;
            auto& d = c.TouchLoaded(g->stored_, g->version_, g->loadedAddress_).data;
            d.Set(mailgroup::Recipients, rows[i].first);
            d.Set(mailgroup::Experts, rows[i].second);
        }
    });
    // The buffer now stands for what it saved: a later save compares with that.
    for (size_t i = 0; i < groups_.size(); ++i) {
        auto& g = groups_[i];
        if (made[i]) g->stored_ = made[i];
        // The text stays as typed although the server holds each piece once: "A,A" is stored as
        // one piece, and the next save compares "A,A" with "A,A" and finds no edit.
        g->loadedAddress_ = g->address_;
        g->loadedExperts_ = g->experts_;
        g->version_ = g->stored_->version;
    }
    // Groups removed by this save drop out, and new ones come in, so that a later save can remove
    // them. Each entry has a stored_ by now, which the removal loop relies on.
    loaded_ = groups_;
    for (size_t i = 0; i < groups_.size(); ++i) groups_[i]->Renumber(i + 1);
}

}  // namespace vrdeng50
