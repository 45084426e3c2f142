/*
 * Serves the console's users, the roles they hold and the databases they may read, with all state
 * kept in the session and the server's entities. Role objects are made from a catalogue, while
 * users and their databases are looked up through detail::Members at each call. A method that
 * writes takes the session with Online(), makes its checks, passes its name to OnCall and then
 * changes the store within one Apply. The order matters: a refused call raises before OnCall,
 * except where ApplyChanges repeats its checks inside the write. "The same user" means the same
 * entity pointer as the session's user.
 */
#include "engine/Users.h"

#include <algorithm>

#include "engine/Databases.h"
#include "engine/detail/Collection.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/Utf8.h"

namespace vrdeng50 {

using detail::json;

namespace {
// The case of the name does not matter, so "QorRoot" gets the same protection as "qorroot".
bool IsRoot(const std::string& name) { return detail::IEquals(name, "qorroot"); }

// New passwords have at least 8 characters; passwords set before keep working.
constexpr size_t kMinPasswordLength = 8;
// The comparison comes first, so two differing entries are reported as a mismatch even when one of
// them is empty. Only an empty password with an empty verification reaches InvalidPassword. "abc"
// given twice passes both tests and is refused as too short, with "8" as the message's argument.
void RequireNewPassword(const std::string& password, const std::string& verification) {
    if (password != verification) RaiseEngine(code::PasswordMismatch);
    if (password.empty()) RaiseEngine(code::InvalidPassword);
    // Measured with Utf8Length and not size(), so a letter that takes two bytes does not count
    // twice towards the minimum.
    if (rt::Utf8Length(password) < kMinPasswordLength)
        RaiseEngine(code::PasswordTooShort, {std::to_string(kMinPasswordLength)});
}

// Separation of duties: nobody changes his own roles or database access.
void RequireOtherUser(detail::Session& s, const detail::EntityPtr& user) {
    if (s.user() == user) RaiseEngine(code::OwnRights, {user->data.value("name", "")});
}

// Accepts 1 to 30 characters: a lower-case letter first, then lower-case letters, digits or
// underscores. "a_1" passes; "1a", "_a" and "Anna" do not. As no capitals get through, a new name
// is already in the form used as credential key.
bool ValidUserName(const std::string& name) {
    if (name.empty() || name.size() > 30) return false;
    if (!(name[0] >= 'a' && name[0] <= 'z')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}
}  // namespace

// ---------------------------------------------------------------- roles

clsRole::clsRole(std::weak_ptr<detail::Session> s, std::string code, std::string description)
    : EngineObject(std::move(s), nullptr), code_(std::move(code)), description_(std::move(description)) {}

int32_t clsRoles::Count() const { return static_cast<int32_t>(detail::RoleCatalogue().size()); }

Ptr<clsRole> clsRoles::Item(int32_t index) const {
    auto& cat = detail::RoleCatalogue();
    // Tested before the subtraction below: 1 gives cat[0], the catalogue's size gives its last
    // entry, and 0 or anything larger raises.
    if (index < 1 || index > static_cast<int32_t>(cat.size()))
        rt::Raise(rt::errc::SubscriptOutOfRange, "VRDENG50");
    auto s = Live();
    auto& r = cat[index - 1];
    // The key holds the role's code and not its position, and the prefix keeps it apart from other
    // keyed objects such as "userdbs:".
    return s->Keyed<clsRole>(std::string("role:") + r.code,
                             [&] { return std::make_shared<clsRole>(s, r.code, r.description); });
}

// Only the argument is converted to upper case, so a catalogue entry must be written in capitals
// to be found. The hit goes through Item, hence the + 1, so both ways of asking use the same key.
Ptr<clsRole> clsRoles::ItemByName(const std::string& code) const {
    auto& cat = detail::RoleCatalogue();
    for (size_t i = 0; i < cat.size(); ++i)
        if (detail::Upper(code) == cat[i].code) return Item(static_cast<int32_t>(i + 1));
    return nullptr;
}

std::vector<Ptr<clsRole>> clsRoles::Items() const {
    std::vector<Ptr<clsRole>> out;
    for (int32_t i = 1; i <= Count(); ++i) out.push_back(Item(i));
    return out;
}

// ---------------------------------------------------------------- user

std::string clsUser::Name() const { return Get(user::Name); }

bool clsUser::HasRole(const std::string& code) const { return Live()->HasRole(entity_, code); }

// Asks HasRole for each catalogue entry instead of copying the stored list. The result is
// therefore in catalogue order, and a stored code that the catalogue lacks does not appear.
std::vector<std::string> clsUser::RoleNames() const {
    auto s = Live();
    std::vector<std::string> out;
    for (auto& r : detail::RoleCatalogue())
        if (s->HasRole(entity_, r.code)) out.push_back(r.code);
    return out;
}

void clsUser::ChangePassword(const std::string& newPassword, const std::string& verification) {
    auto s = Online();
    bool self = s->user() == entity_;
    // Changing one's own password needs no role; the role is demanded only for somebody else's.
    if (!self) s->RequireRole("QORUSRMN");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    // The root account's password is its own: a user administrator does not take it over.
    if (!self && IsRoot(Name())) RaiseEngine(code::UserProtected, {Name()});
    RequireNewPassword(newPassword, verification);
    s->OnCall("clsUser.ChangePassword", Name());
    std::string hash = s->HashPassword(newPassword);
    // Credentials are kept by lower-case name, apart from the user's entity. Add and Remove must
    // use the same form of the key, or the password would no longer belong to the user.
    s->server().Apply([&](detail::Change& c) { c.SetCredential(detail::Lower(Name()), hash); });
    // Only root itself gets this far with the root account, as others were refused above. The
    // raise ends the method, so it has to follow both the write and ForgetInitialPassword; a
    // caller must not take this code to mean that the old password still holds.
    if (IsRoot(Name())) {
        s->ForgetInitialPassword();
        RaiseEngine(code::RootPasswordChanged);
    }
}

void clsUser::AddRole(const Ptr<clsRole>& role) {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    if (!role) RaiseInvalid("No role was given to add to user '" + Name() + "'.");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    RequireOtherUser(*s, entity_);
    // A role already held ends the call quietly, with no OnCall and no write.
    if (s->HasRole(entity_, role->Name())) return;
    s->OnCall("clsUser.AddRole", Name());
    s->server().Apply([&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        // The list is read inside the write and stored back whole, so the new role joins the roles
        // held at that moment.
        auto roles = d.Get(user::Roles);
        roles.push_back(role->Name());
        d.Set(user::Roles, roles);
    });
}

void clsUser::RemoveRole(const Ptr<clsRole>& role) {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    if (!role) RaiseInvalid("No role was given to remove from user '" + Name() + "'.");
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {Name()});
    std::string code = role->Name();
    // Nobody is locked out: the root account keeps every role, and no user takes
    // the console or user-management role from himself (nor any other).
    if (IsRoot(Name()) || (s->user() == entity_ && (code == "QORMNCON" || code == "QORUSRMN")))
        RaiseEngine(code::RoleCannotBeRevoked, {code});
    // Comes after the test above so that a user who drops his own QORMNCON or QORUSRMN is told
    // that the role cannot be revoked; for his other roles he gets OwnRights.
    RequireOtherUser(*s, entity_);
    if (!s->HasRole(entity_, code)) return;
    s->OnCall("clsUser.RemoveRole", Name());
    s->server().Apply([&](detail::Change& c) {
        auto& d = c.Touch(entity_).data;
        // The list is rebuilt without the code, so a code stored twice goes completely. Stored
        // entries are compared in upper case, whatever their spelling.
        std::vector<std::string> kept;
        for (auto& r : d.Get(user::Roles))
            if (detail::Upper(r) != code) kept.push_back(r);
        d.Set(user::Roles, kept);
    });
}

Ptr<clsUserDatabases> clsUser::Databases() {
    auto s = Online();
    // The entity's id in the key gives each user a separate collection.
    return s->Keyed<clsUserDatabases>("userdbs:" + std::to_string(entity_->id),
                                      [&] { return std::make_shared<clsUserDatabases>(s, entity_); });
}

// Works in three steps: checks that need no write, the same state checked again inside Apply, and
// then the edits. Every check inside Apply stands before the first edit, and a new one belongs
// there too.
void clsUser::ApplyChanges(const clsUserChanges& changes) {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    // An empty set of changes ends here, after the role check but before the user's existence is
    // tested.
    if (changes.empty()) return;
    const std::string name = Name();
    if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {name});
    for (auto& role : changes.rolesAdded)
        if (!role) RaiseInvalid("No role was given to add to user '" + name + "'.");
    for (auto& role : changes.rolesRemoved) {
        if (!role) RaiseInvalid("No role was given to remove from user '" + name + "'.");
        const std::string code = role->Name();
        if (IsRoot(name) || (s->user() == entity_ && (code == "QORMNCON" || code == "QORUSRMN")))
            RaiseEngine(code::RoleCannotBeRevoked, {code});
    }
    const bool databases = !changes.databasesAdded.empty() || !changes.databasesRemoved.empty();
    if (databases && IsRoot(name)) RaiseEngine(code::UserProtected, {name});
    RequireOtherUser(*s, entity_);
    for (auto* list : {&changes.databasesAdded, &changes.databasesRemoved})
        for (auto& db : *list) detail::RequireOwn(s, db, "database");
    s->OnCall("clsUser.ApplyChanges", name);
    // The root account holds every role: giving it one changes nothing.
    const bool addRoles = !IsRoot(name);
    // For root only added roles can reach this point, since removals and database changes were
    // refused above. With addRoles false, neither the checks nor the edits below then do anything.
    s->server().Apply([&](detail::Change& c) {
        // What other consoles committed is taken up by now.
        if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {name});
        // "held" is the state now, "shown" what the caller's change presumes: false for an
        // addition, true for a removal. If another console has meanwhile given the role to be
        // added, held is true and shown false, so it raises. An entry in both the added and the
        // removed list cannot satisfy both and is refused as well.
        auto stands = [&](bool held, bool shown) {
            if (held != shown) RaiseEngine(code::ObjectChanged, {name});
        };
        if (addRoles)
            for (auto& role : changes.rolesAdded) stands(s->HasRole(entity_, role->Name()), false);
        for (auto& role : changes.rolesRemoved) stands(s->HasRole(entity_, role->Name()), true);
        // Existence is tested before membership, so a deleted database is named itself instead of
        // the user being reported as changed.
        for (auto* list : {&changes.databasesAdded, &changes.databasesRemoved})
            for (auto& db : *list)
                if (!db->entity()->exists) RaiseEngine(code::ObjectRemoved, {db->Name()});
        for (auto& db : changes.databasesAdded)
            stands(detail::ListHolds(*entity_, user::Databases, db->EntityId()), false);
        for (auto& db : changes.databasesRemoved)
            stands(detail::ListHolds(*entity_, user::Databases, db->EntityId()), true);
        // The role list is rewritten only when roles change, so a change of databases alone leaves
        // it untouched.
        if ((addRoles && !changes.rolesAdded.empty()) || !changes.rolesRemoved.empty()) {
            auto& d = c.Touch(entity_).data;
            std::vector<std::string> roles;
            // Removals are filtered out first and additions appended. From QORADSYS, QORADAUD,
            // taking QORADSYS and giving QORUSRMN leaves QORADAUD, QORUSRMN.
            for (auto& r : d.Get(user::Roles)) {
                bool taken = false;
                for (auto& role : changes.rolesRemoved) taken = taken || detail::Upper(r) == role->Name();
                if (!taken) roles.push_back(r);
            }
            if (addRoles)
                for (auto& role : changes.rolesAdded) roles.push_back(role->Name());
            d.Set(user::Roles, roles);
        }
        // Databases are added and removed one id at a time, unlike the roles, so the rest of the
        // list is not written back.
        for (auto& db : changes.databasesAdded) c.AddToList(entity_, user::Databases.id(), db->EntityId());
        for (auto& db : changes.databasesRemoved)
            c.RemoveFromList(entity_, user::Databases.id(), db->EntityId());
    });
}

// clsUser declares no fields of its own, so there is no copy to renew: this checks the session and
// passes the call on, as does ReloadDatabases.
void clsUser::Refresh() { Online()->OnCall("clsUser.Refresh", Name()); }
void clsUser::ReloadDatabases() { Online()->OnCall("clsUser.ReloadDatabases", Name()); }

// ---------------------------------------------------------------- users

std::vector<Ptr<clsUser>> clsUsers::Items() const {
    // Users are the children of parent 0, which is where Add creates them.
    auto s = Online();
    return detail::Members::Children(*s, 0, "user").Items<clsUser>();
}

// The pointer returned by Online() lives until the end of the full expression and so keeps the
// session alive while Members counts.
int32_t clsUsers::Count() const { return detail::Members::Children(*Online(), 0, "user").Count(); }

Ptr<clsUser> clsUsers::Item(int32_t index) const {
    auto s = Online();
    return detail::Members::Children(*s, 0, "user").Item<clsUser>(index);
}

// An unknown name gives null, where Remove raises NotFound.
Ptr<clsUser> clsUsers::ItemByName(const std::string& name) const {
    auto s = Online();
    auto u = s->FindUser(name);
    return u ? s->Obj<clsUser>(u) : nullptr;
}

Ptr<clsUser> clsUsers::Add(const std::string& name, const std::string& password,
                           const std::string& verification) {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    if (!ValidUserName(name)) RaiseEngine(code::InvalidUserName, {name});
    RequireNewPassword(password, verification);
    if (s->FindUser(name)) RaiseEngine(code::UserExists, {name});
    s->OnCall("clsUsers.Add", name);
    std::string hash = s->HashPassword(password);
    detail::EntityPtr e;
    // User and credential are made in one Apply, so neither is stored without the other. The new
    // entity is handed out through e for the return below.
    s->server().Apply([&](detail::Change& c) {
        detail::Props d;
        d.Set(user::Name, name);
        d.Set(user::Roles, {});
        d.Set(user::Databases, {});
        e = c.Create(detail::Kind::User, 0, std::move(d));
        // The name can serve as key without Lower, because ValidUserName has let only lower-case
        // letters through.
        c.SetCredential(name, hash);
    });
    return s->Obj<clsUser>(e);
}

void clsUsers::Remove(const std::string& name) {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    auto u = s->FindUser(name);
    if (!u) RaiseEngine(code::NotFound, {name});
    if (IsRoot(name) || u == s->user()) RaiseEngine(code::UserProtected, {name});
    s->OnCall("clsUsers.Remove", name);
    s->server().Apply([&](detail::Change& c) {
        c.Remove(u);
        // The key is taken from the stored name and not from the argument. It goes in the same
        // Apply as the user, so no password stays behind for a later user of that name.
        c.RemoveCredential(detail::Lower(u->data.Get(user::Name)));
    });
}

// ---------------------------------------------------------------- database access

// The root account's database access is not edited one database at a time
// (Grant and Revoke All Users still reach it).
void clsUserDatabases::RequireNotRoot() const {
    const std::string name = entity_->data.Get(user::Name);
    if (IsRoot(name)) RaiseEngine(code::UserProtected, {name});
}

std::vector<Ptr<clsDatabase>> clsUserDatabases::Items() const {
    auto s = Online();
    // Members::Listed skips databases that no longer exist, so Items, Count and Item agree on
    // positions even if the stored list still has their ids.
    return detail::Members::Listed(*s, entity_, user::Databases).Items<clsDatabase>();
}

int32_t clsUserDatabases::Count() const {
    return detail::Members::Listed(*Online(), entity_, user::Databases).Count();
}

Ptr<clsDatabase> clsUserDatabases::Item(int32_t index) const {
    auto s = Online();
    return detail::Members::Listed(*s, entity_, user::Databases).Item<clsDatabase>(index);
}

bool clsUserDatabases::Contains(const Ptr<clsDatabase>& db) const {
    return detail::Members::Listed(*Online(), entity_, user::Databases).Contains(db);
}

void clsUserDatabases::Add(const Ptr<clsDatabase>& db) {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    RequireNotRoot();
    RequireOtherUser(*s, entity_);
    detail::RequireOwn(s, db, "database");
    // A database already listed ends the call before OnCall, so a repeated grant is neither passed
    // on nor written.
    if (Contains(db)) return;
    s->OnCall("clsUserDatabases.Add", db->Name());
    detail::AddListed(*s, entity_, user::Databases, db->EntityId());
}

void clsUserDatabases::Remove(const Ptr<clsDatabase>& db) {
    auto s = Online();
    s->RequireRole("QORUSRMN");
    RequireNotRoot();
    RequireOtherUser(*s, entity_);
    detail::RequireOwn(s, db, "database");
    s->OnCall("clsUserDatabases.Remove", db->Name());
    detail::RemoveListed(*s, entity_, user::Databases, db->EntityId());
}

}  // namespace vrdeng50
