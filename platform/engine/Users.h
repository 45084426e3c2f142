// The server's console users, the roles they hold and their database access.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

class clsDatabase;
class clsUserDatabases;

class clsRole : public EngineObject {
  public:
    clsRole(std::weak_ptr<detail::Session> s, std::string code, std::string description);
    std::string ClassName() const override { return "clsRole"; }
    std::string Name() const { return code_; }
    std::string Description() const { return description_; }

  private:
    std::string code_, description_;
};

class clsRoles : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsRoles"; }
    int32_t Count() const;
    Ptr<clsRole> Item(int32_t index) const;                  // 1-based
    Ptr<clsRole> ItemByName(const std::string& code) const;  // Nothing when unknown
    std::vector<Ptr<clsRole>> Items() const;
};

// What User Management changed of one user since it showed him: the roles and
// the database access given and taken.
struct clsUserChanges {
    std::vector<Ptr<clsRole>> rolesAdded, rolesRemoved;
    std::vector<Ptr<clsDatabase>> databasesAdded, databasesRemoved;
    bool empty() const {
        return rolesAdded.empty() && rolesRemoved.empty() && databasesAdded.empty() &&
               databasesRemoved.empty();
    }
};

class clsUser : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsUser"; }
    std::string Name() const;
    // Asked anew at every call from the server's record of the user.
    bool HasRole(const std::string& code) const;
    std::vector<std::string> RoleNames() const;
    // Own password, or with QORUSRMN any user's but the root account's, which
    // only root changes (13009). Raises 1905 after the root account's password
    // was changed (the change is stored).
    void ChangePassword(const std::string& newPassword, const std::string& verification);
    void AddRole(const Ptr<clsRole>& role);  // needs QORUSRMN
    void RemoveRole(const Ptr<clsRole>& role);
    Ptr<clsUserDatabases> Databases();
    // Writes the changes in one transaction, each against the state it was shown
    // in: a role or database given was not held, one taken was. Another console's
    // change of such an entry since refuses all of it (ObjectChanged naming the
    // user; ObjectRemoved when the user or a database is gone), and nothing is
    // written. Entries not in the changes are left as the server has them.
    void ApplyChanges(const clsUserChanges& changes);
    void Refresh();
    void ReloadDatabases();
};

class clsUsers : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsUsers"; }
    int32_t Count() const;
    Ptr<clsUser> Item(int32_t index) const;  // 1-based, fixed order
    Ptr<clsUser> ItemByName(const std::string& name) const;
    std::vector<Ptr<clsUser>> Items() const;
    // Creates a user (no roles); raises and creates nothing on a bad name, a
    // verification that differs, an empty password or a name in use. Needs QORUSRMN.
    Ptr<clsUser> Add(const std::string& name, const std::string& password, const std::string& verification);
    // Deletes the user; qorroot and the current user cannot be removed.
    void Remove(const std::string& name);
};

// The GEM databases a user may read; yields the objects of clsApplication.Databases.
class clsUserDatabases : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsUserDatabases"; }
    int32_t Count() const;
    Ptr<clsDatabase> Item(int32_t index) const;
    std::vector<Ptr<clsDatabase>> Items() const;
    bool Contains(const Ptr<clsDatabase>& db) const;
    // Need QORUSRMN; the root account's access is refused (13009).
    void Add(const Ptr<clsDatabase>& db);
    void Remove(const Ptr<clsDatabase>& db);

  private:
    void RequireNotRoot() const;
};

}  // namespace vrdeng50
