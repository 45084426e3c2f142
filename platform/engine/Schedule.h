// clsSchedule: one schedule of one kind (Never to Annually) with its values.
// A schedule belongs to a server object (an event source's collect schedule, a
// database's load or flush schedule, the server's export schedule) or is a free
// working copy made by the console (std::make_shared<clsSchedule>()).
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

class clsDatabase;

// Schedule purposes.
enum SchedulePurpose : int32_t { sptNone = -1, sptCollect = 0, sptLoad = 1, sptExport = 2, sptFlush = 3 };

class clsSchedule : public rt::Object {
  public:
    enum class Kind {
        None,
        Never,
        Once,
        Frequently,
        Hourly,
        Daily,
        Weekly,
        Monthly,
        MonthlyInterval,
        Annually
    };

    clsSchedule();  // a free schedule: no kind, no owner
    std::string ClassName() const override { return "clsSchedule"; }
    rt::Variant GetProperty(std::string_view name) const override;

    // Setters: each replaces the kind and its values.
    void SetFrequently(int32_t minutes);
    void SetHourly(int32_t hours, rt::Date start);
    void SetDaily(int32_t type, rt::Date time);      // 1 every day, 2 working days, 3 every N days (N = 1)
    void SetWeekly(int32_t weekday, rt::Date time);  // 0 Sunday .. 6 Saturday; interval 7 days
    void SetMonthly(int32_t day, rt::Date time);     // 1 .. 28
    void SetAnnually(rt::Date when);
    void SetOnce(rt::Date when);
    void SetNever();

    // Tests: True only for the schedule's kind, which then fills the out values.
    bool IsFrequently(int32_t& minutes) const;
    bool IsHourly(int32_t& hours, rt::Date& start) const;
    bool IsDaily(int32_t& type, rt::Date& time, int32_t& days) const;
    bool IsWeekly(int32_t& weekday, rt::Date& time, int32_t& intervalDays) const;
    bool IsMonthly(int32_t& day, rt::Date& time) const;
    bool IsMonthlyInterval(int32_t& days, int32_t& ordinal) const;
    bool IsAnnually(rt::Date& when) const;
    bool IsOnce(rt::Date& when) const;
    bool IsNever() const;

    Kind kind() const { return kind_; }

    bool Sliding() const { return sliding_; }
    void Sliding(bool v) { sliding_ = v; }
    // The GEM database whose SlidingDays holds N of a sliding load schedule.
    std::shared_ptr<clsDatabase> OwnerDatabase() const;
    void Database(const std::shared_ptr<clsDatabase>& db);

    std::string ExportPath() const { return exportPath_; }
    // Export target: a relative path below the server's export folder; ".." and
    // control characters are refused.
    void ExportPath(const std::string& path);
    int32_t ExportAge() const { return exportAge_; }
    void ExportAge(int32_t days);

    SchedulePurpose Purpose() const { return purpose_; }

    // Copies kind, values, Sliding, ExportPath and ExportAge. A free schedule
    // also takes the other's owning database, so a working copy of a load
    // schedule still finds its SlidingDays.
    void CopyFrom(const clsSchedule& other);
    void CopyFrom(const std::shared_ptr<clsSchedule>& other) { CopyFrom(*other); }
    bool IsEqual(const clsSchedule& other) const;
    bool IsEqual(const std::shared_ptr<clsSchedule>& other) const { return IsEqual(*other); }

    // Stores the schedule on its owner; a free schedule raises ScheduleWithoutOwner.
    void Save();
    // Re-reads the owner's stored schedule.
    void Refresh();

    // Round trip through a flat bag of named values (the console's property bag).
    void Backup(std::map<std::string, rt::Variant>& bag) const;
    void Restore(const std::map<std::string, rt::Variant>& bag);

    // Internal: a schedule owned by a server object.
    struct Owner {
        std::weak_ptr<detail::Session> session;
        std::shared_ptr<detail::Entity> entity;  // the source, database or server record
        uint16_t field = 0;                      // the owner's field that holds it (its id)
        SchedulePurpose purpose = sptNone;
        std::string role;  // the role a Save needs
    };
    explicit clsSchedule(Owner owner);
    // The values as stored (internal).
    std::string ToJsonText() const;
    void FromJsonText(const std::string& text);

  private:
    Kind kind_ = Kind::None;
    int32_t n1_ = 0, n2_ = 0, n3_ = 0;  // minutes/hours/type/weekday/day; days/interval; ordinal
    rt::Date t_{};                      // time, start or date
    bool sliding_ = false;
    std::string exportPath_;
    int32_t exportAge_ = 0;
    SchedulePurpose purpose_ = sptNone;
    Owner owner_;
    std::shared_ptr<clsDatabase> database_;  // set through Database() on a free schedule
    bool owned_ = false;
};

}  // namespace vrdeng50
