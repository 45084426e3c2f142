/*
 * Holds one timing rule as a kind, three numbers and a time whose meaning depends on the kind,
 * plus a sliding flag and export settings. The setters check their input and then replace kind,
 * numbers and time together; the matching Is methods hand them back only for their own kind. A
 * schedule with an owner reads itself from a JSON field of the owner's entity when built and on
 * Refresh, and only Save writes that field. One without an owner is a plain value, filled by the
 * setters, CopyFrom or Restore, and its Save raises.
 */
#include "engine/Schedule.h"

#include "engine/Databases.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

using detail::json;

namespace {
struct KindName {
    clsSchedule::Kind kind;
    const char* name;
};
// These names are what ToJsonText and Backup write. Renaming one makes schedules stored under the
// old name read back as None.
const KindName kKinds[] = {
    {clsSchedule::Kind::None, "none"},
    {clsSchedule::Kind::Never, "never"},
    {clsSchedule::Kind::Once, "once"},
    {clsSchedule::Kind::Frequently, "frequently"},
    {clsSchedule::Kind::Hourly, "hourly"},
    {clsSchedule::Kind::Daily, "daily"},
    {clsSchedule::Kind::Weekly, "weekly"},
    {clsSchedule::Kind::Monthly, "monthly"},
    {clsSchedule::Kind::MonthlyInterval, "monthlyinterval"},
    {clsSchedule::Kind::Annually, "annually"},
};
const char* NameOf(clsSchedule::Kind k) {
    for (auto& x : kKinds)
        if (x.kind == k) return x.name;
    return "none";
}
// The match is exact and an unknown name does not raise: "daily" gives Daily, but "Daily" gives
// None.
clsSchedule::Kind KindOf(const std::string& n) {
    for (auto& x : kKinds)
        if (n == x.name) return x.kind;
    return clsSchedule::Kind::None;
}
// Raises on failure. The setters call it before they assign anything, so refused input leaves the
// schedule as it was.
void Check(bool ok, const std::string& what) {
    if (!ok) RaiseInvalid(what);
}
}  // namespace

clsSchedule::clsSchedule() = default;

clsSchedule::clsSchedule(Owner owner) : purpose_(owner.purpose), owner_(std::move(owner)), owned_(true) {
    if (owner_.entity) {
        const detail::Cell* stored = owner_.entity->data.find(owner_.field);
        // A field that is absent or holds another type of cell leaves the members at their
        // defaults.
        if (stored && stored->type() == detail::Cell::Json) FromJsonText(std::string(stored->text()));
    }
}

rt::Variant clsSchedule::GetProperty(std::string_view name) const {
    // Names are compared with their case; all but these two go to the base class.
    if (name == "Sliding") return sliding_;
    if (name == "Purpose") return static_cast<int32_t>(purpose_);
    return rt::Object::GetProperty(name);
}

void clsSchedule::SetFrequently(int32_t minutes) {
    Check(minutes >= 1, "The interval of " + std::to_string(minutes) +
                            " minutes is not valid: it must be at least 1 minute.");
    kind_ = Kind::Frequently;
    // Unused slots are cleared because IsEqual compares all of them whatever the kind; a leftover
    // would make two equal rules differ.
    n1_ = minutes, n2_ = 0, n3_ = 0, t_ = {};
}
void clsSchedule::SetHourly(int32_t hours, rt::Date start) {
    Check(hours >= 1,
          "The interval of " + std::to_string(hours) + " hours is not valid: it must be at least 1 hour.");
    kind_ = Kind::Hourly;
    n1_ = hours, n2_ = 0, n3_ = 0, t_ = start;
}
void clsSchedule::SetDaily(int32_t type, rt::Date time) {
    Check(type >= 1 && type <= 3,
          "The daily schedule type " + std::to_string(type) + " is not valid: it must be 1, 2 or 3.");
    kind_ = Kind::Daily;
    // n2_ is the day count that IsDaily reports, 1 when set here; SetWeekly puts 7 there for
    // IsWeekly in the same way.
    n1_ = type, n2_ = 1, n3_ = 0, t_ = time;
}
void clsSchedule::SetWeekly(int32_t weekday, rt::Date time) {
    Check(weekday >= 0 && weekday <= 6, "The weekday " + std::to_string(weekday) +
                                            " is not valid: it must be from 0 (Sunday) to 6 (Saturday).");
    kind_ = Kind::Weekly;
    n1_ = weekday, n2_ = 7, n3_ = 0, t_ = time;
}
void clsSchedule::SetMonthly(int32_t day, rt::Date time) {
    // Days stop at 28 because each month has that day, February included.
    Check(day >= 1 && day <= 28,
          "The day of the month " + std::to_string(day) + " is not valid: it must be from 1 to 28.");
    kind_ = Kind::Monthly;
    n1_ = day, n2_ = 0, n3_ = 0, t_ = time;
}
void clsSchedule::SetAnnually(rt::Date when) {
    kind_ = Kind::Annually;
    n1_ = n2_ = n3_ = 0, t_ = when;
}
void clsSchedule::SetOnce(rt::Date when) {
    kind_ = Kind::Once;
    // The same slots as SetAnnually fills; the kind alone tells a single date from a yearly one.
    n1_ = n2_ = n3_ = 0, t_ = when;
}
void clsSchedule::SetNever() {
    kind_ = Kind::Never;
    n1_ = n2_ = n3_ = 0, t_ = {};
}

bool clsSchedule::IsFrequently(int32_t& minutes) const {
    // As in the other Is methods, the caller's variables keep their values when the kind does not
    // match.
    if (kind_ != Kind::Frequently) return false;
    minutes = n1_;
    return true;
}
bool clsSchedule::IsHourly(int32_t& hours, rt::Date& start) const {
    if (kind_ != Kind::Hourly) return false;
    hours = n1_, start = t_;
    return true;
}
bool clsSchedule::IsDaily(int32_t& type, rt::Date& time, int32_t& days) const {
    if (kind_ != Kind::Daily) return false;
    type = n1_, time = t_, days = n2_;
    return true;
}
bool clsSchedule::IsWeekly(int32_t& weekday, rt::Date& time, int32_t& intervalDays) const {
    if (kind_ != Kind::Weekly) return false;
    weekday = n1_, time = t_, intervalDays = n2_;
    return true;
}
bool clsSchedule::IsMonthly(int32_t& day, rt::Date& time) const {
    if (kind_ != Kind::Monthly) return false;
    day = n1_, time = t_;
    return true;
}
bool clsSchedule::IsMonthlyInterval(int32_t& days, int32_t& ordinal) const {
    if (kind_ != Kind::MonthlyInterval) return false;
    // The ordinal comes from n3_, a slot the other Is methods do not read.
    days = n1_, ordinal = n3_;
    return true;
}
bool clsSchedule::IsAnnually(rt::Date& when) const {
    if (kind_ != Kind::Annually) return false;
    when = t_;
    return true;
}
bool clsSchedule::IsOnce(rt::Date& when) const {
    if (kind_ != Kind::Once) return false;
    when = t_;
    return true;
}
// False for kind None, which is also what an unknown stored name turns into.
bool clsSchedule::IsNever() const { return kind_ == Kind::Never; }

std::shared_ptr<clsDatabase> clsSchedule::OwnerDatabase() const {
    // A database set explicitly wins over the owner. Otherwise the owner counts only if it is
    // itself a database and its session is still alive; in other cases the result is Nothing.
    if (database_) return database_;
    if (owned_ && owner_.entity && owner_.entity->kind == "database") {
        if (auto s = owner_.session.lock()) return s->Obj<clsDatabase>(owner_.entity);
    }
    return nullptr;
}

void clsSchedule::Database(const std::shared_ptr<clsDatabase>& db) { database_ = db; }

void clsSchedule::ExportPath(const std::string& path) {
    // The copy with forward slashes serves the checks only; the path is kept as it was given,
    // backslashes included.
    std::string p = path;
    for (auto& c : p)
        if (c == '\\') c = '/';
    bool ok = !detail::HasControlChars(p) && (p.empty() || p[0] != '/') && p.find(':') == std::string::npos;
    // Compares each piece between slashes with "..": for "a/.." the pieces are "a" (0 to 1) and
    // ".." (2 to 4), and the second refuses the path. A name such as "a..b" passes. At the last
    // piece end is the length, so start goes past it and the loop ends.
    for (size_t start = 0; ok && start <= p.size();) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        if (p.substr(start, end - start) == "..") ok = false;
        start = end + 1;
    }
    Check(ok, "The export path '" + path +
                  "' is not valid: it must be a relative path without '..', a drive or a control character.");
    exportPath_ = path;
}

void clsSchedule::ExportAge(int32_t days) {
    Check(days >= 0,
          "The export age of " + std::to_string(days) + " days is not valid: it cannot be negative.");
    exportAge_ = days;
}

// Takes over the rule and the export settings but not the owner or the purpose, so copying into an
// owned schedule stores nothing until Save.
void clsSchedule::CopyFrom(const clsSchedule& other) {
    kind_ = other.kind_;
    n1_ = other.n1_, n2_ = other.n2_, n3_ = other.n3_, t_ = other.t_;
    sliding_ = other.sliding_;
    exportPath_ = other.exportPath_;
    exportAge_ = other.exportAge_;
    // A schedule without owner or database remembers the source's database, since it has no other
    // way to find one.
    if (!owned_ && !database_) database_ = other.OwnerDatabase();
}

// Owner, purpose and database do not count: schedules of two different owners are equal when their
// rules and export settings match.
bool clsSchedule::IsEqual(const clsSchedule& other) const {
    return kind_ == other.kind_ && n1_ == other.n1_ && n2_ == other.n2_ && n3_ == other.n3_ &&
           t_ == other.t_ && sliding_ == other.sliding_ && exportPath_ == other.exportPath_ &&
           exportAge_ == other.exportAge_;
}

std::string clsSchedule::ToJsonText() const {
    detail::Props p;
    p.Set(schedule::KindName, NameOf(kind_));
    p.Set(schedule::N1, n1_);
    p.Set(schedule::N2, n2_);
    p.Set(schedule::N3, n3_);
    p.Set(schedule::T, t_.serial);
    p.Set(schedule::Sliding, sliding_);
    // An export schedule writes both export fields even when they are empty or 0; the others write
    // them only when set.
    if (!exportPath_.empty() || purpose_ == sptExport) p.Set(schedule::ExportPath, exportPath_);
    if (exportAge_ || purpose_ == sptExport) p.Set(schedule::ExportAge, exportAge_);
    return p.dump();
}

void clsSchedule::FromJsonText(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    // Parsing does not throw here: broken text gives a value that is no object, and the schedule
    // keeps its present contents.
    if (!j.is_object()) return;
    detail::Props p = detail::Props::FromJson(j);
    kind_ = KindOf(p.Get(schedule::KindName, "none"));
    n1_ = p.Get(schedule::N1);
    n2_ = p.Get(schedule::N2);
    n3_ = p.Get(schedule::N3);
    t_ = rt::Date{p.Get(schedule::T)};
    sliding_ = p.Get(schedule::Sliding);
    exportPath_ = p.Get(schedule::ExportPath);
    exportAge_ = p.Get(schedule::ExportAge);
}

void clsSchedule::Save() {
    // The checks run from the schedule outwards: owner, session, role, logon, then whether the
    // entity still exists. Only after all of them is the call reported and the field written.
    if (!owned_) RaiseEngine(code::ScheduleWithoutOwner);
    auto s = owner_.session.lock();
    if (!s) RaiseEngine(code::SessionEnded);
    if (!owner_.role.empty()) s->RequireRole(owner_.role.c_str());
    s->RequireLogon();
    if (!owner_.entity || !owner_.entity->exists)
        RaiseEngine(
            code::ObjectRemoved,
            {owner_.entity ? detail::ReadCell(owner_.entity->data.find(detail::NameField()), std::string())
                           : ""});
    s->OnCall("clsSchedule.Save", detail::NameOf(owner_.entity->data));
    // Parsed back into a JSON value because the constructor and Refresh accept only a JSON cell,
    // not plain text.
    json value = json::parse(ToJsonText());
    s->server().Apply([&](detail::Change& c) { c.Touch(owner_.entity).data.set(owner_.field, value); });
}

void clsSchedule::Refresh() {
    if (!owned_ || !owner_.entity) return;
    const detail::Cell* stored = owner_.entity->data.find(owner_.field);
    // FromJsonText would leave the members alone for anything but an object, so unsaved edits
    // would survive. In that case the schedule is built anew from its owner instead, which brings
    // back the defaults.
    if (stored && stored->type() == detail::Cell::Json && stored->text().substr(0, 1) == "{") {
        FromJsonText(std::string(stored->text()));
    } else {
        *this = clsSchedule(owner_);
    }
}

// Writes only its own keys, so the bag may hold other entries too. Owner, purpose and database are
// not part of it.
void clsSchedule::Backup(std::map<std::string, rt::Variant>& bag) const {
    bag["ScheduleKind"] = std::string(NameOf(kind_));
    bag["ScheduleN1"] = n1_;
    bag["ScheduleN2"] = n2_;
    bag["ScheduleN3"] = n3_;
    bag["ScheduleTime"] = t_;
    bag["ScheduleSliding"] = sliding_;
    bag["ScheduleExportPath"] = exportPath_;
    bag["ScheduleExportAge"] = exportAge_;
}

void clsSchedule::Restore(const std::map<std::string, rt::Variant>& bag) {
    auto get = [&](const char* k) {
        auto it = bag.find(k);
        return it == bag.end() ? rt::Variant() : it->second;
    };
    // A missing key means the default, so an empty bag resets the schedule to kind None with
    // zeros, unlike FromJsonText, which ignores unusable input.
    kind_ = KindOf(get("ScheduleKind").IsEmpty() ? "none" : get("ScheduleKind").ToString());
    n1_ = get("ScheduleN1").IsEmpty() ? 0 : get("ScheduleN1").ToLong();
    n2_ = get("ScheduleN2").IsEmpty() ? 0 : get("ScheduleN2").ToLong();
    n3_ = get("ScheduleN3").IsEmpty() ? 0 : get("ScheduleN3").ToLong();
    t_ = get("ScheduleTime").IsEmpty() ? rt::Date{} : get("ScheduleTime").ToDate();
    // The emptiness test comes first, so a missing flag reads as false without being converted.
    sliding_ = !get("ScheduleSliding").IsEmpty() && get("ScheduleSliding").ToBool();
    exportPath_ = get("ScheduleExportPath").IsEmpty() ? "" : get("ScheduleExportPath").ToString();
    exportAge_ = get("ScheduleExportAge").IsEmpty() ? 0 : get("ScheduleExportAge").ToLong();
}

}  // namespace vrdeng50
