// The change lists (0 system, 1 audit) read by the console's incremental update.
// One automatic-update pass reads the system list and then the audit list; the
// first change-list call of a pass lets the server's pending changes happen.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

class clsDatabase;
class clsSchedule;

class clsStatusChange : public rt::Object {
  public:
    clsStatusChange(int32_t code, rt::ObjectPtr object, std::string name, Ptr<clsDatabase> db, int32_t value,
                    Ptr<clsSchedule> schedule)
        : code_(code),
          object_(std::move(object)),
          name_(std::move(name)),
          db_(std::move(db)),
          value_(value),
          schedule_(std::move(schedule)) {}
    std::string ClassName() const override { return "clsStatusChange"; }
    // System: 1 added, 2 removed, 3 moved, 4 changed, 14 active platform name changed.
    // Audit: 6 source added to a database, 7 removed from it, 9 real-time role changed,
    // 10 database added, 11 database deleted, 12 schedule changed, 13 system platform instance changed.
    int32_t ChangeCode() const { return code_; }
    rt::ObjectPtr Object() const { return object_; }
    std::string Name() const { return name_; }
    Ptr<clsDatabase> Database() const { return db_; }
    int32_t Value() const { return value_; }
    Ptr<clsSchedule> Schedule() const { return schedule_; }

  private:
    int32_t code_;
    rt::ObjectPtr object_;
    std::string name_;
    Ptr<clsDatabase> db_;
    int32_t value_;
    Ptr<clsSchedule> schedule_;
};

class clsStatusList : public EngineObject {
  public:
    clsStatusList(std::weak_ptr<detail::Session> s, int32_t kind);
    std::string ClassName() const override { return "clsStatusList"; }
    int32_t Kind() const { return kind_; }
    // A fresh enumeration: the pending records of the list's kind, in apply order, each once.
    std::vector<Ptr<clsStatusChange>> Items();
    int32_t GetSequenceNumber(int32_t kind) const;
    // False when the side must be reloaded (the store was changed by another connection).
    bool IncrementalValid(int32_t kind);

  private:
    int32_t kind_;
};

}  // namespace vrdeng50
