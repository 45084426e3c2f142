// GEM databases, the Real-time Database, and the event sources loaded into each.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

class clsLogPlatformInstance;
class clsSchedule;
class clsPolicy;
class clsDatabaseLogPlatformInstances;
class clsMailSettings;

// Database types and states.
enum DatabaseType : int32_t { dbtGem = 1, dbtRealTime = 2 };
enum DatabaseStatus : int32_t {
    dbsNotLoaded = 1,
    dbsError = 2,
    dbsNotLoadedCleared = 3,
    dbsLoaded = 4,
    dbsLoading = 5,
    dbsClearing = 6
};

class clsDatabase : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsDatabase"; }
    std::string Name() const;
    std::string DisplayName() const;
    int32_t DatabaseType() const;
    int32_t Status() const;
    bool Exists() const { return ExistsOnServer(); }
    Ptr<clsDatabaseLogPlatformInstances> LogPlatformInstances();
    Ptr<clsSchedule> LoadSchedule();
    Ptr<clsSchedule> FlushSchedule();
    std::string SlidingDays() const;
    void SlidingDays(const std::string& days);  // digits only
    int32_t ProcessData() const;                // 1 collect-time, 0 load-time
    void ProcessData(int32_t v);
    rt::Date LoadedTime() const;
    Ptr<clsPolicy> Policy() const;  // the load policy, Nothing when none
    std::string LoadPolicyName() const;
    void LoadPolicyName(const std::string& name);
    int32_t LoadPolicyMode() const;
    void LoadPolicyMode(int32_t mode);
    // Queues a load; the status changes arrive at later update passes.
    void Load(rt::Date from, rt::Date until, bool collectFirst);
    // Status 6 at once (ChangeStatus raised inside the call), not loaded at the next pass.
    void Clear();
    void RefreshStatus(bool& loaded, bool& loadedViaSchedule, bool& scheduledForLoading, bool& busy,
                       bool& inError);
    std::string GetErrorText(int32_t status) const;
    void GrantAllUsers();
    void RevokeAllUsers();
    void SetRealTimeDatabase(int32_t mode);  // 0 mark as the Real-time Database, 1 undo
    // The database's mail groups: the same buffer until clsDatabases.Refresh.
    Ptr<clsMailSettings> MailSettings();
};

class clsDatabaseLogPlatformInstances : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the database
    std::string ClassName() const override { return "clsDatabaseLogPlatformInstances"; }
    int32_t Count() const;
    Ptr<clsLogPlatformInstance> Item(int32_t index) const;
    std::vector<Ptr<clsLogPlatformInstance>> Items() const;
    // In constant time (the grid views ask it for every source and database).
    bool Contains(const Ptr<clsLogPlatformInstance>& source) const;
    void Add(const Ptr<clsLogPlatformInstance>& source);  // needs QORADAUD
    void Remove(const Ptr<clsLogPlatformInstance>& source);

  private:
    mutable std::shared_ptr<detail::ListedIndex> index_;
};

class clsDatabases : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsDatabases"; }
    int32_t Count() const;
    Ptr<clsDatabase> Item(int32_t index) const;
    Ptr<clsDatabase> Item(const std::string& name) const;  // Nothing when there is none
    std::vector<Ptr<clsDatabase>> Items() const;
    // A new GEM database (needs QORADAUD); size in megabytes as text.
    Ptr<clsDatabase> Add(const std::string& name, const std::string& size, const std::string& path);
    void Remove(const std::string& name);
    std::string DefaultPath() const;
    int32_t GemDbCount() const;
    void Refresh();  // drops the databases' mail settings buffers
    void RefreshSchedules();

    // Raised synchronously whenever a database's status changes.
    Event<Ptr<clsDatabase>> ChangeStatus;
};

}  // namespace vrdeng50
