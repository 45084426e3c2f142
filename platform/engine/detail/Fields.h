// What the server keeps of each kind of object: every field with the type of
// its values, its name in the object, and where the store keeps it (a column of
// the kind's table, the row's attrs, rows of a list table, a row of "schedule").
// The engine reads and writes objects through the typed handles at the end
// (`data.Get(agent::Address)`); a handle that names no field of the table does
// not compile, and a change that writes an undeclared field or a value of
// another type is refused (FieldError) before anything is kept.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Base.h"
#include "engine/detail/Entity.h"

namespace vrdeng50::detail {

// The values of a field.
enum class Type : uint8_t {
    Text,
    Int,
    Real,
    Bool,
    Ids,       // object ids in order (a membership)
    Roles,     // role codes in order
    Texts,     // texts in order
    Json,      // a list or an object, kept as its JSON text
    Schedule,  // an object of the schedule fields
    Sealed,    // a secret as the session's key sealed it, never its plain text
};

// Where the store keeps a field. A list without elements and a schedule without
// values stand in the row's attrs ([] and {}), having no rows.
struct Kept {
    enum Where : uint8_t { Attr, Column, List, Schedule } where = Attr;
    const char* column = nullptr;   // Column: its column; List: its table
    const char* owner = nullptr;    // List: the table's column of the owning object
    const char* value = nullptr;    // List: the table's column of an element
    const char* journal = nullptr;  // List: the journal's kind of a row
};
constexpr Kept Column(const char* column) { return {Kept::Column, column}; }
constexpr Kept kAttr{};
constexpr Kept ListTable(const char* table, const char* owner, const char* value, const char* journal) {
    return {Kept::List, table, owner, value, journal};
}
constexpr Kept kScheduleRow{Kept::Schedule};

struct FieldInfo {
    const char* name;
    Type type;
    Kept kept;
    // Secrets are sealed: a Sealed field whole, or the "valueSealed" member of
    // the secret elements of a list of properties (sealed marks that list;
    // Session::SealProperties writes it).
    bool sealed = false;
};

// A change wrote what the table does not declare: a programming fault.
struct FieldError : std::logic_error {
    using std::logic_error::logic_error;
};

// ---------------------------------------------------------------- the table

// clang-format off
inline constexpr FieldInfo kServerFields[] = {
    {"name", Type::Text, Column("name")},
    {"consoleAgentId", Type::Text, Column("console_agent_id")},
    {"defaultDatabasePath", Type::Text, Column("default_database_path")},
    {"export", Type::Schedule, kScheduleRow},
    {"limits", Type::Json, kAttr},  // the input limits of clsInputCheck by name
    {"syslogUpdates", Type::Int, kAttr},  // how often the syslog configuration was sent out
    {"vexil", Type::Json, kAttr},  // the reporting settings a converted store keeps until they are saved
};

inline constexpr FieldInfo kOsTypeFields[] = {
    {"id", Type::Text, Column("ident")},
    {"name", Type::Text, Column("name")},
    {"browsable", Type::Bool, Column("browsable")},
    {"audited", Type::Bool, kAttr},
    {"autoInstall", Type::Bool, kAttr},
    {"popChoices", Type::Int, kAttr},
    {"actuatorTypes", Type::Texts, kAttr},
    {"defaultSources", Type::Texts, kAttr},
};

inline constexpr FieldInfo kPlatformTypeFields[] = {
    {"name", Type::Text, Column("name")},
    {"kind", Type::Int, Column("kind")},
    {"securityLogKind", Type::Int, Column("security_log_kind")},
    {"hasAuditProfile", Type::Bool, Column("has_audit_profile")},
    {"realTimeAlertCapable", Type::Bool, Column("real_time_alert_capable")},
    {"realTimeAlertMode", Type::Int, Column("real_time_alert_mode")},
    {"remote", Type::Bool, kAttr},
    {"remoteCollect", Type::Bool, kAttr},
    {"properties", Type::Json, kAttr},  // name, value and the password flag of each
    {"auditProfileNames", Type::Texts, kAttr},
    {"auditProfileProperties", Type::Json, kAttr},
};

inline constexpr FieldInfo kGroupFields[] = {
    {"name", Type::Text, Column("name")},
    {"root", Type::Bool, Column("is_root")},
};

inline constexpr FieldInfo kAgentFields[] = {
    {"id", Type::Text, Column("ident")},
    {"name", Type::Text, Column("name")},
    {"address", Type::Text, Column("address")},
    {"port", Type::Int, Column("port")},
    {"agentType", Type::Int, Column("agent_type")},
    {"os", Type::Text, Column("os")},
    {"dnsName", Type::Text, Column("dns_name")},
    {"domain", Type::Text, Column("domain")},
    {"sysAgent", Type::Bool, Column("has_sys_agent")},
    {"sysAgentAddress", Type::Text, Column("sys_agent_address")},
    {"sysAgentPort", Type::Int, Column("sys_agent_port")},
    {"status", Type::Int, Column("status")},
    {"version", Type::Text, Column("version")},
    {"properties", Type::Json, kAttr},
    {"installPasswordHash", Type::Text, kAttr},  // a one-way hash
};

inline constexpr FieldInfo kSourceFields[] = {
    {"platform", Type::Text, Column("platform")},
    {"type", Type::Text, Column("type")},
    {"active", Type::Bool, Column("active")},
    {"remote", Type::Bool, Column("remote")},
    {"remoteMachine", Type::Text, Column("remote_machine")},
    {"os", Type::Text, Column("os")},
    {"events", Type::Int, Column("events")},
    {"lastCollect", Type::Text, Column("last_collect")},
    {"lastCollectValue", Type::Text, Column("last_collect_value")},
    {"sysPlatform", Type::Bool, Column("sys_platform")},
    {"auditProfileSupport", Type::Int, Column("audit_profile_support")},
    {"auditProfile", Type::Int, Column("audit_profile")},
    {"auditProfileName", Type::Text, Column("audit_profile_name")},
    {"collect", Type::Schedule, kScheduleRow},
    {"properties", Type::Json, kAttr, true},
    {"auditProperties", Type::Json, kAttr, true},
    {"adminAccount", Type::Text, kAttr},
    {"adminPasswordSealed", Type::Sealed, kAttr, true},
    {"userInformation", Type::Bool, kAttr},
    {"remoteCollect", Type::Bool, kAttr},
    {"loaded", Type::Json, kAttr},  // the events loaded into each database, by the database's id
};

inline constexpr FieldInfo kDatabaseFields[] = {
    {"name", Type::Text, Column("name")},
    {"displayName", Type::Text, Column("display_name")},
    {"type", Type::Int, Column("type")},
    {"status", Type::Int, Column("status")},
    {"processData", Type::Int, Column("process_data")},
    {"sizeMB", Type::Int, Column("size_mb")},
    {"path", Type::Text, Column("path")},
    {"slidingDays", Type::Text, Column("sliding_days")},
    {"loadPolicy", Type::Text, Column("load_policy")},
    {"loadPolicyMode", Type::Int, Column("load_policy_mode")},
    {"loadedTime", Type::Real, Column("loaded_time")},
    {"loadFrom", Type::Real, Column("load_from")},
    {"loadUntil", Type::Real, Column("load_until")},
    {"sources", Type::Ids, ListTable("database_source", "database_id", "source_id", "database_source")},
    {"load", Type::Schedule, kScheduleRow},
    {"flush", Type::Schedule, kScheduleRow},
    {"loadPending", Type::Bool, kAttr},  // a load started that has not ended
};

inline constexpr FieldInfo kUserFields[] = {
    {"name", Type::Text, Column("name")},
    {"roles", Type::Roles, ListTable("user_role", "user_id", "role", "user_role")},
    {"databases", Type::Ids, ListTable("user_database", "user_id", "database_id", "user_database")},
};

inline constexpr FieldInfo kPolicyFields[] = {
    {"name", Type::Text, Column("name")},
    {"section", Type::Int, Column("section")},
    {"type", Type::Int, Column("type")},
    {"date", Type::Real, Column("date")},
    {"readOnly", Type::Bool, Column("read_only")},
    {"autoOf", Type::Int, kAttr},  // of an automatic policy: the committed one it copies
};

inline constexpr FieldInfo kGPlatformFields[] = {
    {"name", Type::Text, Column("name")},
};

inline constexpr FieldInfo kGroupDefSetFields[] = {
    {"name", Type::Text, Column("name")},
};

inline constexpr FieldInfo kGroupDefFields[] = {
    {"category", Type::Int, Column("category")},
    {"name", Type::Text, Column("name")},
    {"significance", Type::Int, Column("significance")},
};

inline constexpr FieldInfo kConditionFields[] = {
    {"description", Type::Text, Column("description")},
};

inline constexpr FieldInfo kRequirementFields[] = {
    {"type", Type::Int, Column("type")},
    {"field", Type::Int, Column("field")},
    {"value", Type::Text, Column("value")},
    {"fieldName", Type::Text, Column("field_name")},
    {"fromDay", Type::Int, Column("from_day")},
    {"fromHour", Type::Int, Column("from_hour")},
    {"fromMinute", Type::Int, Column("from_minute")},
    {"toDay", Type::Int, Column("to_day")},
    {"toHour", Type::Int, Column("to_hour")},
    {"toMinute", Type::Int, Column("to_minute")},
};

inline constexpr FieldInfo kEventRuleFields[] = {
    {"list", Type::Int, Column("list")},
    {"hidden", Type::Bool, Column("hidden")},
    {"ruleId", Type::Text, Column("rule_id")},
    {"description", Type::Text, Column("description")},
    {"severity", Type::Int, Column("severity")},
    {"field1", Type::Text, Column("field1")},
    {"field2", Type::Text, Column("field2")},
    {"field3", Type::Text, Column("field3")},
    {"field4", Type::Text, Column("field4")},
    {"field5", Type::Text, Column("field5")},
    {"field6", Type::Text, Column("field6")},
    {"field7", Type::Text, Column("field7")},
};

inline constexpr FieldInfo kAlertRuleFields[] = {
    {"protocol", Type::Int, Column("protocol")},
    {"recipient", Type::Text, Column("recipient")},
    {"severity", Type::Int, Column("severity")},
    {"ruleIds", Type::Texts, ListTable("alert_rule_id", "rule_id", "value", "alert_rule_id")},
};

inline constexpr FieldInfo kAlertProtocolFields[] = {
    {"code", Type::Int, Column("code")},
    {"host", Type::Text, Column("host")},
    {"fromAddress", Type::Text, Column("from_address")},
    {"replyToAddress", Type::Text, Column("reply_to_address")},
    {"snmpAddress", Type::Text, Column("snmp_address")},
    {"snmpPort", Type::Text, Column("snmp_port")},
    {"executeCommand", Type::Text, Column("execute_command")},
};

inline constexpr FieldInfo kAlertDelayFields[] = {
    {"upperSeverity", Type::Int, Column("upper_severity")},
    {"delayMinutes", Type::Int, Column("delay_minutes")},
};

inline constexpr FieldInfo kMailGroupFields[] = {
    {"recipients", Type::Texts, ListTable("mail_group_recipient", "mail_group_id", "address", "mail_group_recipient")},
    {"experts", Type::Texts, ListTable("mail_group_expert", "mail_group_id", "expert", "mail_group_expert")},
};

inline constexpr FieldInfo kReportingFields[] = {
    {"mailHost", Type::Text, Column("mail_host")},
    {"mailFrom", Type::Text, Column("mail_from")},
    {"replyTo", Type::Text, Column("reply_to")},
    {"userName", Type::Text, Column("user_name")},
    {"serverBase", Type::Text, Column("server_base")},
    {"passwordSealed", Type::Sealed, Column("password_sealed"), true},
};

// The fields of a schedule (Type::Schedule), each a column of "schedule".
inline constexpr FieldInfo kScheduleFields[] = {
    {"kind", Type::Text, Column("kind")},
    {"n1", Type::Int, Column("n1")},
    {"n2", Type::Int, Column("n2")},
    {"n3", Type::Int, Column("n3")},
    {"t", Type::Real, Column("t")},
    {"sliding", Type::Bool, Column("sliding")},
    {"exportPath", Type::Text, Column("export_path")},
    {"exportAge", Type::Int, Column("export_age")},
};
// clang-format on

// The settings every console of the store goes by, texts by key in "setting",
// each with the text it has until one is stored.
struct SettingInfo {
    const char* key;
    const char* fallback;
};
inline constexpr SettingInfo kSettings[] = {
    {"ClassicMode", "False"},
    {"DetectOS", "False"},
    {"Trace", "False"},
    {"AutomaticUpdateInterval", "5"},
    {"ThresholdLoadScheduleFrequency", "True"},
    {"KeepSessionFiles", "5"},
    {"LogonTimeout", "60"},
    {"ErrorReporting", "False"},
    {"ErrorReportingAsked", "False"},
    {"LastUserName", ""},
};

// The fields of a kind; a schedule's fields stand under Kind::None.
constexpr std::span<const FieldInfo> FieldsOf(Kind::Id kind) {
    switch (kind) {
        case Kind::None:
            return kScheduleFields;
        case Kind::Server:
            return kServerFields;
        case Kind::OsType:
            return kOsTypeFields;
        case Kind::PlatformType:
            return kPlatformTypeFields;
        case Kind::Group:
            return kGroupFields;
        case Kind::Agent:
            return kAgentFields;
        case Kind::Source:
            return kSourceFields;
        case Kind::Database:
            return kDatabaseFields;
        case Kind::User:
            return kUserFields;
        case Kind::Policy:
            return kPolicyFields;
        case Kind::GPlatform:
            return kGPlatformFields;
        case Kind::GroupDefSet:
            return kGroupDefSetFields;
        case Kind::GroupDef:
            return kGroupDefFields;
        case Kind::Condition:
            return kConditionFields;
        case Kind::Requirement:
            return kRequirementFields;
        case Kind::EventRule:
            return kEventRuleFields;
        case Kind::AlertRule:
            return kAlertRuleFields;
        case Kind::MailGroup:
            return kMailGroupFields;
        case Kind::Reporting:
            return kReportingFields;
        case Kind::AlertProtocol:
            return kAlertProtocolFields;
        case Kind::AlertDelay:
            return kAlertDelayFields;
        case Kind::Count:
            break;
    }
    return {};
}

// The kind whose list field writes journal entries of that kind (None for none).
Kind ListOwnerOf(std::string_view journalKind);
// The declared field of a kind with that id; nullptr for none.
const FieldInfo* FieldInfoOf(Kind kind, FieldId id);
// The id of a kind's index-th declared field.
FieldId DeclaredFieldId(Kind::Id kind, size_t index);

// Refuses (FieldError) a value the table does not declare for the kind, or one
// of another type. A whole number for a real field is taken as a real, and a
// null as no value.
void CheckField(Kind kind, Props& data, FieldId field);
// Every value of an object's data.
void CheckFields(Kind kind, Props& data);
// The values of data a store of an earlier layout holds, taken as CheckField
// takes them where it can; what it would refuse stays as it is.
void ConformFields(Kind kind, Props& data);

// Whether a text is a secret as Session::Seal writes it (or empty: none).
bool IsSealedText(std::string_view text);
// Whether an element of a list of properties is a secret: flagged so, or named so.
bool IsSecretProperty(const json& p);

class Session;

// A secret as the session's key sealed it. Only the session seals and unseals
// (Session::Seal, Session::Unseal); Stored takes the text a store kept.
class Sealed {
  public:
    Sealed() = default;
    static Sealed Stored(std::string text) { return Sealed(std::move(text)); }
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    bool operator==(const Sealed&) const = default;

  private:
    friend class Session;
    explicit Sealed(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// Whether a key is one of kSettings.
bool IsSetting(std::string_view key);

// ---------------------------------------------------------------- typed handles

namespace fieldtype {
template <class T>
consteval bool Fits(Type t) {
    if constexpr (std::is_same_v<T, std::string>)
        return t == Type::Text;
    else if constexpr (std::is_same_v<T, bool>)
        return t == Type::Bool;
    else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>)
        return t == Type::Int;
    else if constexpr (std::is_same_v<T, double>)
        return t == Type::Real;
    else if constexpr (std::is_same_v<T, std::vector<int64_t>>)
        return t == Type::Ids;
    else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        return t == Type::Roles || t == Type::Texts;
    else if constexpr (std::is_same_v<T, json>)
        return t == Type::Json || t == Type::Schedule;
    else if constexpr (std::is_same_v<T, Sealed>)
        return t == Type::Sealed;
    else
        return false;
}

// Stops the compilation: the name is no field of the kind, or T is not its type.
void NoSuchField();
void NotItsType();
}  // namespace fieldtype

// A declared field of a kind, its values of type T.
template <class T>
class Field {
  public:
    using Value = T;

    consteval Field(Kind::Id kind, std::string_view name) : kind_(kind), index_(IndexOf(kind, name)) {
        if (!fieldtype::Fits<T>(FieldsOf(kind)[index_].type)) fieldtype::NotItsType();
    }

    constexpr Kind kind() const { return kind_; }
    constexpr const FieldInfo& info() const { return FieldsOf(kind_)[index_]; }
    constexpr const char* name() const { return info().name; }
    FieldId id() const { return DeclaredFieldId(kind_, index_); }

  private:
    static consteval uint16_t IndexOf(Kind::Id kind, std::string_view name) {
        auto fields = FieldsOf(kind);
        for (size_t i = 0; i < fields.size(); ++i)
            if (name == fields[i].name) return static_cast<uint16_t>(i);
        fieldtype::NoSuchField();
        return 0;
    }

    Kind::Id kind_;
    uint16_t index_;
};

// A declared setting.
class Setting {
  public:
    consteval Setting(std::string_view key) : index_(IndexOf(key)) {}
    constexpr const char* key() const { return kSettings[index_].key; }
    constexpr const char* fallback() const { return kSettings[index_].fallback; }

  private:
    static consteval size_t IndexOf(std::string_view key) {
        for (size_t i = 0; i < std::size(kSettings); ++i)
            if (key == kSettings[i].key) return i;
        fieldtype::NoSuchField();
        return 0;
    }
    size_t index_;
};

// A membership: object ids in order.
using IdsField = Field<std::vector<int64_t>>;

// A field's value from a cell, converted as the engine's properties always read
// (a number as text, a truth value as a number); def when there is none.
std::string ReadCell(const Cell* c, const std::string& def);
int64_t ReadCell(const Cell* c, int64_t def);
double ReadCell(const Cell* c, double def);
bool ReadCell(const Cell* c, bool def);
json ReadCell(const Cell* c, const json& def);
std::vector<int64_t> ReadCell(const Cell* c, const std::vector<int64_t>& def);
std::vector<std::string> ReadCell(const Cell* c, const std::vector<std::string>& def);
Sealed ReadCell(const Cell* c, const Sealed& def);

template <class T>
T Props::Get(const Field<T>& f, const std::type_identity_t<T>& def) const {
    const Cell* c = find(f.id());
    if constexpr (std::is_same_v<T, int32_t>)
        return static_cast<int32_t>(static_cast<double>(ReadCell(c, int64_t{def})));
    else
        return ReadCell(c, def);
}

template <class T>
void Props::Set(const Field<T>& f, const std::type_identity_t<T>& v) {
    if constexpr (std::is_same_v<T, std::string>)
        SetText(f.id(), v);
    else if constexpr (std::is_same_v<T, bool>)
        SetBool(f.id(), v);
    else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>)
        SetInt(f.id(), v);
    else if constexpr (std::is_same_v<T, double>)
        SetReal(f.id(), v);
    else if constexpr (std::is_same_v<T, std::vector<int64_t>>)
        SetList(f.id(), IdList(v));
    else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        set(f.id(), json(v));
    else if constexpr (std::is_same_v<T, json>)
        set(f.id(), v);
    else
        SetText(f.id(), v.text());
}

}  // namespace vrdeng50::detail

// The typed handles of the fields, one namespace per kind.
namespace vrdeng50 {

namespace server {
inline constexpr detail::Field<std::string> Name{detail::Kind::Server, "name"};
inline constexpr detail::Field<std::string> ConsoleAgentId{detail::Kind::Server, "consoleAgentId"};
inline constexpr detail::Field<std::string> DefaultDatabasePath{detail::Kind::Server, "defaultDatabasePath"};
inline constexpr detail::Field<detail::json> Export{detail::Kind::Server, "export"};
inline constexpr detail::Field<detail::json> Limits{detail::Kind::Server, "limits"};
inline constexpr detail::Field<int32_t> SyslogUpdates{detail::Kind::Server, "syslogUpdates"};
inline constexpr detail::Field<detail::json> Vexil{detail::Kind::Server, "vexil"};
}  // namespace server

namespace ostype {
inline constexpr detail::Field<std::string> Id{detail::Kind::OsType, "id"};
inline constexpr detail::Field<std::string> Name{detail::Kind::OsType, "name"};
inline constexpr detail::Field<bool> Browsable{detail::Kind::OsType, "browsable"};
inline constexpr detail::Field<bool> Audited{detail::Kind::OsType, "audited"};
inline constexpr detail::Field<bool> AutoInstall{detail::Kind::OsType, "autoInstall"};
inline constexpr detail::Field<int32_t> PopChoices{detail::Kind::OsType, "popChoices"};
inline constexpr detail::Field<std::vector<std::string>> ActuatorTypes{detail::Kind::OsType, "actuatorTypes"};
inline constexpr detail::Field<std::vector<std::string>> DefaultSources{detail::Kind::OsType,
                                                                        "defaultSources"};
}  // namespace ostype

namespace platformtype {
inline constexpr detail::Field<std::string> Name{detail::Kind::PlatformType, "name"};
inline constexpr detail::Field<int32_t> SourceKind{detail::Kind::PlatformType, "kind"};
inline constexpr detail::Field<int32_t> SecurityLogKind{detail::Kind::PlatformType, "securityLogKind"};
inline constexpr detail::Field<bool> HasAuditProfile{detail::Kind::PlatformType, "hasAuditProfile"};
inline constexpr detail::Field<bool> RealTimeAlertCapable{detail::Kind::PlatformType, "realTimeAlertCapable"};
inline constexpr detail::Field<int32_t> RealTimeAlertMode{detail::Kind::PlatformType, "realTimeAlertMode"};
inline constexpr detail::Field<bool> Remote{detail::Kind::PlatformType, "remote"};
inline constexpr detail::Field<bool> RemoteCollect{detail::Kind::PlatformType, "remoteCollect"};
inline constexpr detail::Field<detail::json> Properties{detail::Kind::PlatformType, "properties"};
inline constexpr detail::Field<std::vector<std::string>> AuditProfileNames{detail::Kind::PlatformType,
                                                                           "auditProfileNames"};
inline constexpr detail::Field<detail::json> AuditProfileProperties{detail::Kind::PlatformType,
                                                                    "auditProfileProperties"};
}  // namespace platformtype

namespace group {
inline constexpr detail::Field<std::string> Name{detail::Kind::Group, "name"};
inline constexpr detail::Field<bool> Root{detail::Kind::Group, "root"};
}  // namespace group

namespace agent {
inline constexpr detail::Field<std::string> Id{detail::Kind::Agent, "id"};
inline constexpr detail::Field<std::string> Name{detail::Kind::Agent, "name"};
inline constexpr detail::Field<std::string> Address{detail::Kind::Agent, "address"};
inline constexpr detail::Field<int32_t> Port{detail::Kind::Agent, "port"};
inline constexpr detail::Field<int32_t> AgentType{detail::Kind::Agent, "agentType"};
inline constexpr detail::Field<std::string> Os{detail::Kind::Agent, "os"};
inline constexpr detail::Field<std::string> DnsName{detail::Kind::Agent, "dnsName"};
inline constexpr detail::Field<std::string> Domain{detail::Kind::Agent, "domain"};
inline constexpr detail::Field<bool> SysAgent{detail::Kind::Agent, "sysAgent"};
inline constexpr detail::Field<std::string> SysAgentAddress{detail::Kind::Agent, "sysAgentAddress"};
inline constexpr detail::Field<int32_t> SysAgentPort{detail::Kind::Agent, "sysAgentPort"};
inline constexpr detail::Field<int32_t> Status{detail::Kind::Agent, "status"};
inline constexpr detail::Field<std::string> Version{detail::Kind::Agent, "version"};
inline constexpr detail::Field<detail::json> Properties{detail::Kind::Agent, "properties"};
inline constexpr detail::Field<std::string> InstallPasswordHash{detail::Kind::Agent, "installPasswordHash"};
}  // namespace agent

namespace source {
inline constexpr detail::Field<std::string> Platform{detail::Kind::Source, "platform"};
inline constexpr detail::Field<std::string> Type{detail::Kind::Source, "type"};
inline constexpr detail::Field<bool> Active{detail::Kind::Source, "active"};
inline constexpr detail::Field<bool> Remote{detail::Kind::Source, "remote"};
inline constexpr detail::Field<std::string> RemoteMachine{detail::Kind::Source, "remoteMachine"};
inline constexpr detail::Field<std::string> Os{detail::Kind::Source, "os"};
inline constexpr detail::Field<int32_t> Events{detail::Kind::Source, "events"};
inline constexpr detail::Field<std::string> LastCollect{detail::Kind::Source, "lastCollect"};
inline constexpr detail::Field<std::string> LastCollectValue{detail::Kind::Source, "lastCollectValue"};
inline constexpr detail::Field<bool> SysPlatform{detail::Kind::Source, "sysPlatform"};
inline constexpr detail::Field<int32_t> AuditProfileSupport{detail::Kind::Source, "auditProfileSupport"};
inline constexpr detail::Field<int32_t> AuditProfile{detail::Kind::Source, "auditProfile"};
inline constexpr detail::Field<std::string> AuditProfileName{detail::Kind::Source, "auditProfileName"};
inline constexpr detail::Field<detail::json> Collect{detail::Kind::Source, "collect"};
inline constexpr detail::Field<detail::json> Properties{detail::Kind::Source, "properties"};
inline constexpr detail::Field<detail::json> AuditProperties{detail::Kind::Source, "auditProperties"};
inline constexpr detail::Field<std::string> AdminAccount{detail::Kind::Source, "adminAccount"};
inline constexpr detail::Field<detail::Sealed> AdminPasswordSealed{detail::Kind::Source,
                                                                   "adminPasswordSealed"};
inline constexpr detail::Field<bool> UserInformation{detail::Kind::Source, "userInformation"};
inline constexpr detail::Field<bool> RemoteCollect{detail::Kind::Source, "remoteCollect"};
inline constexpr detail::Field<detail::json> Loaded{detail::Kind::Source, "loaded"};
}  // namespace source

namespace database {
inline constexpr detail::Field<std::string> Name{detail::Kind::Database, "name"};
inline constexpr detail::Field<std::string> DisplayName{detail::Kind::Database, "displayName"};
inline constexpr detail::Field<int32_t> Type{detail::Kind::Database, "type"};
inline constexpr detail::Field<int32_t> Status{detail::Kind::Database, "status"};
inline constexpr detail::Field<int32_t> ProcessData{detail::Kind::Database, "processData"};
inline constexpr detail::Field<int32_t> SizeMB{detail::Kind::Database, "sizeMB"};
inline constexpr detail::Field<std::string> Path{detail::Kind::Database, "path"};
inline constexpr detail::Field<std::string> SlidingDays{detail::Kind::Database, "slidingDays"};
inline constexpr detail::Field<std::string> LoadPolicy{detail::Kind::Database, "loadPolicy"};
inline constexpr detail::Field<int32_t> LoadPolicyMode{detail::Kind::Database, "loadPolicyMode"};
inline constexpr detail::Field<double> LoadedTime{detail::Kind::Database, "loadedTime"};
inline constexpr detail::Field<double> LoadFrom{detail::Kind::Database, "loadFrom"};
inline constexpr detail::Field<double> LoadUntil{detail::Kind::Database, "loadUntil"};
inline constexpr detail::Field<std::vector<int64_t>> Sources{detail::Kind::Database, "sources"};
inline constexpr detail::Field<detail::json> Load{detail::Kind::Database, "load"};
inline constexpr detail::Field<detail::json> Flush{detail::Kind::Database, "flush"};
inline constexpr detail::Field<bool> LoadPending{detail::Kind::Database, "loadPending"};
}  // namespace database

namespace user {
inline constexpr detail::Field<std::string> Name{detail::Kind::User, "name"};
inline constexpr detail::Field<std::vector<std::string>> Roles{detail::Kind::User, "roles"};
inline constexpr detail::Field<std::vector<int64_t>> Databases{detail::Kind::User, "databases"};
}  // namespace user

namespace policy {
inline constexpr detail::Field<std::string> Name{detail::Kind::Policy, "name"};
inline constexpr detail::Field<int32_t> Section{detail::Kind::Policy, "section"};
inline constexpr detail::Field<int32_t> Type{detail::Kind::Policy, "type"};
inline constexpr detail::Field<double> Date{detail::Kind::Policy, "date"};
inline constexpr detail::Field<bool> ReadOnly{detail::Kind::Policy, "readOnly"};
inline constexpr detail::Field<int64_t> AutoOf{detail::Kind::Policy, "autoOf"};
}  // namespace policy

namespace gplatform {
inline constexpr detail::Field<std::string> Name{detail::Kind::GPlatform, "name"};
}  // namespace gplatform

namespace groupdefset {
inline constexpr detail::Field<std::string> Name{detail::Kind::GroupDefSet, "name"};
}  // namespace groupdefset

namespace groupdef {
inline constexpr detail::Field<int32_t> Category{detail::Kind::GroupDef, "category"};
inline constexpr detail::Field<std::string> Name{detail::Kind::GroupDef, "name"};
inline constexpr detail::Field<int32_t> Significance{detail::Kind::GroupDef, "significance"};
}  // namespace groupdef

namespace condition {
inline constexpr detail::Field<std::string> Description{detail::Kind::Condition, "description"};
}  // namespace condition

namespace requirement {
inline constexpr detail::Field<int32_t> Type{detail::Kind::Requirement, "type"};
inline constexpr detail::Field<int32_t> EventField{detail::Kind::Requirement, "field"};
inline constexpr detail::Field<std::string> Value{detail::Kind::Requirement, "value"};
inline constexpr detail::Field<std::string> FieldName{detail::Kind::Requirement, "fieldName"};
inline constexpr detail::Field<int32_t> FromDay{detail::Kind::Requirement, "fromDay"};
inline constexpr detail::Field<int32_t> FromHour{detail::Kind::Requirement, "fromHour"};
inline constexpr detail::Field<int32_t> FromMinute{detail::Kind::Requirement, "fromMinute"};
inline constexpr detail::Field<int32_t> ToDay{detail::Kind::Requirement, "toDay"};
inline constexpr detail::Field<int32_t> ToHour{detail::Kind::Requirement, "toHour"};
inline constexpr detail::Field<int32_t> ToMinute{detail::Kind::Requirement, "toMinute"};
}  // namespace requirement

namespace eventrule {
inline constexpr detail::Field<int32_t> List{detail::Kind::EventRule, "list"};
inline constexpr detail::Field<bool> Hidden{detail::Kind::EventRule, "hidden"};
inline constexpr detail::Field<std::string> RuleId{detail::Kind::EventRule, "ruleId"};
inline constexpr detail::Field<std::string> Description{detail::Kind::EventRule, "description"};
inline constexpr detail::Field<int32_t> Severity{detail::Kind::EventRule, "severity"};
// The seven fields of a rule, 1 to 7.
inline constexpr detail::Field<std::string> Fields[] = {
    {detail::Kind::EventRule, "field1"}, {detail::Kind::EventRule, "field2"},
    {detail::Kind::EventRule, "field3"}, {detail::Kind::EventRule, "field4"},
    {detail::Kind::EventRule, "field5"}, {detail::Kind::EventRule, "field6"},
    {detail::Kind::EventRule, "field7"}};
}  // namespace eventrule

namespace alertrule {
inline constexpr detail::Field<int32_t> Protocol{detail::Kind::AlertRule, "protocol"};
inline constexpr detail::Field<std::string> Recipient{detail::Kind::AlertRule, "recipient"};
inline constexpr detail::Field<int32_t> Severity{detail::Kind::AlertRule, "severity"};
inline constexpr detail::Field<std::vector<std::string>> RuleIds{detail::Kind::AlertRule, "ruleIds"};
}  // namespace alertrule

namespace alertprotocol {
inline constexpr detail::Field<int32_t> Code{detail::Kind::AlertProtocol, "code"};
inline constexpr detail::Field<std::string> Host{detail::Kind::AlertProtocol, "host"};
inline constexpr detail::Field<std::string> FromAddress{detail::Kind::AlertProtocol, "fromAddress"};
inline constexpr detail::Field<std::string> ReplyToAddress{detail::Kind::AlertProtocol, "replyToAddress"};
inline constexpr detail::Field<std::string> SnmpAddress{detail::Kind::AlertProtocol, "snmpAddress"};
inline constexpr detail::Field<std::string> SnmpPort{detail::Kind::AlertProtocol, "snmpPort"};
inline constexpr detail::Field<std::string> ExecuteCommand{detail::Kind::AlertProtocol, "executeCommand"};
}  // namespace alertprotocol

namespace alertdelay {
inline constexpr detail::Field<int32_t> UpperSeverity{detail::Kind::AlertDelay, "upperSeverity"};
inline constexpr detail::Field<int32_t> DelayMinutes{detail::Kind::AlertDelay, "delayMinutes"};
}  // namespace alertdelay

namespace mailgroup {
inline constexpr detail::Field<std::vector<std::string>> Recipients{detail::Kind::MailGroup, "recipients"};
inline constexpr detail::Field<std::vector<std::string>> Experts{detail::Kind::MailGroup, "experts"};
}  // namespace mailgroup

namespace reporting {
inline constexpr detail::Field<std::string> MailHost{detail::Kind::Reporting, "mailHost"};
inline constexpr detail::Field<std::string> MailFrom{detail::Kind::Reporting, "mailFrom"};
inline constexpr detail::Field<std::string> ReplyTo{detail::Kind::Reporting, "replyTo"};
inline constexpr detail::Field<std::string> UserName{detail::Kind::Reporting, "userName"};
inline constexpr detail::Field<std::string> ServerBase{detail::Kind::Reporting, "serverBase"};
inline constexpr detail::Field<detail::Sealed> PasswordSealed{detail::Kind::Reporting, "passwordSealed"};
}  // namespace reporting

namespace setting {
inline constexpr detail::Setting ClassicMode{"ClassicMode"};
inline constexpr detail::Setting DetectOS{"DetectOS"};
inline constexpr detail::Setting Trace{"Trace"};
inline constexpr detail::Setting AutomaticUpdateInterval{"AutomaticUpdateInterval"};
inline constexpr detail::Setting ThresholdLoadScheduleFrequency{"ThresholdLoadScheduleFrequency"};
inline constexpr detail::Setting KeepSessionFiles{"KeepSessionFiles"};
inline constexpr detail::Setting LogonTimeout{"LogonTimeout"};
inline constexpr detail::Setting ErrorReporting{"ErrorReporting"};
inline constexpr detail::Setting ErrorReportingAsked{"ErrorReportingAsked"};
inline constexpr detail::Setting LastUserName{"LastUserName"};
}  // namespace setting

namespace schedule {
inline constexpr detail::Field<std::string> KindName{detail::Kind::None, "kind"};
inline constexpr detail::Field<int32_t> N1{detail::Kind::None, "n1"};
inline constexpr detail::Field<int32_t> N2{detail::Kind::None, "n2"};
inline constexpr detail::Field<int32_t> N3{detail::Kind::None, "n3"};
inline constexpr detail::Field<double> T{detail::Kind::None, "t"};
inline constexpr detail::Field<bool> Sliding{detail::Kind::None, "sliding"};
inline constexpr detail::Field<std::string> ExportPath{detail::Kind::None, "exportPath"};
inline constexpr detail::Field<int32_t> ExportAge{detail::Kind::None, "exportAge"};
}  // namespace schedule

template <class T>
T EngineObject::Get(const detail::Field<T>& f) const {
    return entity_ ? entity_->data.Get(f) : T{};
}

template <class T>
T EngineObject::Get(const detail::Field<T>& f, const std::type_identity_t<T>& def) const {
    return entity_ ? entity_->data.Get(f, def) : def;
}

namespace detail {
// The field "name", one id for every kind that has it (an event source's name is its platform).
inline FieldId NameField() { return group::Name.id(); }
// An object's field "name" (empty for a kind without one).
inline std::string NameText(const Props& data) { return ReadCell(data.find(NameField()), std::string()); }
// An object's name as messages give it: its name, an event source's platform.
inline std::string NameOf(const Props& data) {
    const Cell* c = data.find(NameField());
    if (!c) c = data.find(source::Platform.id());
    return c && c->type() == Cell::Text ? std::string(c->text()) : std::string();
}
}  // namespace detail

}  // namespace vrdeng50
