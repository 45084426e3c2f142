/*
 * Holds the SQLite schema in two forms: SQL text that builds a new database or lifts an older one
 * version by version, and TableDef values that tell other code where a kind's fields are stored.
 * The values are joined on first use from kKindTables, which gives table, parent and unique field,
 * and from FieldsOf, which gives the rest; after that they stay unchanged and are handed out by
 * reference. The two forms meet only through names, so a table or column renamed in the SQL must
 * be renamed in kKindTables or the field descriptions as well. No statement is run here.
 */
#include "engine/detail/sqlite/Schema.h"

#include "engine/detail/Fields.h"

namespace vrdeng50::detail::sqlite {

namespace {
// Short names for the column types that ColumnType picks from.
constexpr auto T = ColType::Text;
constexpr auto I = ColType::Int;
constexpr auto R = ColType::Real;
constexpr auto B = ColType::Bool;

// Every object has an id unique across kinds (the engine and the journal refer
// to objects by id alone); a kind's row shares the id of its "object" row, whose
// version grows by one with every change of the object.
const char* kSchema = R"sql(
CREATE TABLE object(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL, version INTEGER NOT NULL DEFAULT 1);

CREATE TABLE server(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  name TEXT, console_agent_id TEXT, default_database_path TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');

CREATE TABLE os_type(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  ident TEXT, name TEXT, browsable INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX os_type_ident ON os_type(ident);

CREATE TABLE platform_type(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  os_type_id INTEGER NOT NULL REFERENCES os_type(id),
  seq INTEGER NOT NULL,
  name TEXT, kind INTEGER, security_log_kind INTEGER, has_audit_profile INTEGER,
  real_time_alert_capable INTEGER, real_time_alert_mode INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX platform_type_os_type ON platform_type(os_type_id, seq);
CREATE INDEX platform_type_name ON platform_type(name);

CREATE TABLE machine_group(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  parent_id INTEGER REFERENCES machine_group(id),
  seq INTEGER NOT NULL,
  name TEXT, is_root INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX machine_group_name ON machine_group(name COLLATE NOCASE);
CREATE INDEX machine_group_parent ON machine_group(parent_id, seq);

CREATE TABLE machine(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  group_id INTEGER NOT NULL REFERENCES machine_group(id),
  seq INTEGER NOT NULL,
  ident TEXT, name TEXT, address TEXT, port INTEGER, agent_type INTEGER, os TEXT,
  dns_name TEXT, domain TEXT, has_sys_agent INTEGER, sys_agent_address TEXT,
  sys_agent_port INTEGER, status INTEGER, version TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX machine_name ON machine(name COLLATE NOCASE);
CREATE UNIQUE INDEX machine_ident ON machine(ident);
CREATE INDEX machine_group_seq ON machine(group_id, seq);

CREATE TABLE event_source(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  machine_id INTEGER NOT NULL REFERENCES machine(id),
  seq INTEGER NOT NULL,
  platform TEXT, type TEXT, active INTEGER, remote INTEGER, remote_machine TEXT, os TEXT,
  events INTEGER, last_collect TEXT, last_collect_value TEXT, sys_platform INTEGER,
  audit_profile_support INTEGER, audit_profile INTEGER, audit_profile_name TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX event_source_platform ON event_source(machine_id,
  (CASE WHEN remote THEN 'r:' || ifnull(remote_machine, '') ELSE '' END) COLLATE NOCASE, platform COLLATE NOCASE);
CREATE INDEX event_source_machine ON event_source(machine_id, seq);

CREATE TABLE gem_database(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  name TEXT, display_name TEXT, type INTEGER, status INTEGER, process_data INTEGER,
  size_mb INTEGER, path TEXT, sliding_days TEXT, load_policy TEXT, load_policy_mode INTEGER,
  loaded_time REAL, load_from REAL, load_until REAL,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX gem_database_name ON gem_database(name COLLATE NOCASE);

-- The event sources loaded into a database, in the database's order.
CREATE TABLE database_source(
  database_id INTEGER NOT NULL REFERENCES gem_database(id) ON DELETE CASCADE,
  source_id INTEGER NOT NULL REFERENCES event_source(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  PRIMARY KEY(database_id, source_id)) WITHOUT ROWID;
CREATE INDEX database_source_source ON database_source(source_id);
CREATE INDEX database_source_order ON database_source(database_id, seq);

-- Collect, load, flush and export schedules, one row per owner and purpose.
CREATE TABLE schedule(
  owner_id INTEGER NOT NULL REFERENCES object(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL,
  kind TEXT, n1 INTEGER, n2 INTEGER, n3 INTEGER, t REAL, sliding INTEGER,
  export_path TEXT, export_age INTEGER,
  PRIMARY KEY(owner_id, purpose)) WITHOUT ROWID;

CREATE TABLE console_user(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  name TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX console_user_name ON console_user(name COLLATE NOCASE);

-- The rights a user can hold.
CREATE TABLE role(
  code TEXT PRIMARY KEY,
  description TEXT NOT NULL) WITHOUT ROWID;

CREATE TABLE user_role(
  user_id INTEGER NOT NULL REFERENCES console_user(id) ON DELETE CASCADE,
  role TEXT NOT NULL REFERENCES role(code),
  seq INTEGER NOT NULL,
  PRIMARY KEY(user_id, role)) WITHOUT ROWID;
CREATE INDEX user_role_order ON user_role(user_id, seq);

-- The databases a user may read.
CREATE TABLE user_database(
  user_id INTEGER NOT NULL REFERENCES console_user(id) ON DELETE CASCADE,
  database_id INTEGER NOT NULL REFERENCES gem_database(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  PRIMARY KEY(user_id, database_id)) WITHOUT ROWID;
CREATE INDEX user_database_database ON user_database(database_id);
CREATE INDEX user_database_order ON user_database(user_id, seq);

-- Password hashes by lower-case user name.
CREATE TABLE credential(
  user TEXT PRIMARY KEY,
  hash TEXT NOT NULL) WITHOUT ROWID;

-- Refused logons in a row by lower-case user name, known or not (the back-off).
CREATE TABLE logon_failure(
  user TEXT PRIMARY KEY,
  failures INTEGER NOT NULL) WITHOUT ROWID;

CREATE TABLE policy(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  name TEXT, section INTEGER, type INTEGER, date REAL, read_only INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX policy_work_name ON policy(name COLLATE NOCASE) WHERE section = 3;

CREATE TABLE policy_platform(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  policy_id INTEGER NOT NULL REFERENCES policy(id),
  seq INTEGER NOT NULL,
  name TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX policy_platform_name ON policy_platform(policy_id, name COLLATE NOCASE);

-- Group definition sets belong to a policy or to one of its platforms.
CREATE TABLE group_def_set(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  parent_id INTEGER NOT NULL REFERENCES object(id),
  seq INTEGER NOT NULL,
  name TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX group_def_set_name ON group_def_set(parent_id, name COLLATE NOCASE);

CREATE TABLE group_def(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  set_id INTEGER NOT NULL REFERENCES group_def_set(id),
  seq INTEGER NOT NULL,
  category INTEGER, name TEXT, significance INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX group_def_name ON group_def(set_id, category, name);

CREATE TABLE condition(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  group_def_id INTEGER NOT NULL REFERENCES group_def(id),
  seq INTEGER NOT NULL,
  description TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX condition_group_def ON condition(group_def_id, seq);

-- Columns in the order the step from schema 4 leaves them, as for event_rule.
CREATE TABLE requirement(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  condition_id INTEGER NOT NULL REFERENCES condition(id),
  seq INTEGER NOT NULL,
  type INTEGER, field INTEGER, value TEXT, field_name TEXT, from_day INTEGER, from_hour INTEGER, from_minute INTEGER,
  to_day INTEGER, to_minute INTEGER, to_hour INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX requirement_condition ON requirement(condition_id, seq);

CREATE TABLE event_rule(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  policy_id INTEGER NOT NULL REFERENCES policy(id),
  seq INTEGER NOT NULL,
  list INTEGER, hidden INTEGER, rule_id TEXT, description TEXT, severity INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}', field1 TEXT, field2 TEXT, field3 TEXT, field4 TEXT, field5 TEXT, field6 TEXT, field7 TEXT);
CREATE INDEX event_rule_policy ON event_rule(policy_id, seq);

CREATE TABLE alert_rule(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  protocol INTEGER, recipient TEXT, severity INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');

-- The reporting product's experts (report kinds); their keys compare exactly.
CREATE TABLE expert(
  name TEXT PRIMARY KEY COLLATE BINARY,
  description TEXT NOT NULL,
  seq INTEGER NOT NULL) WITHOUT ROWID;

-- A GEM database's mail groups, in position order.
CREATE TABLE mail_group(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  database_id INTEGER NOT NULL REFERENCES gem_database(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX mail_group_database ON mail_group(database_id, seq);

-- A mail group's recipient addresses and the experts mailed to them.
CREATE TABLE mail_group_recipient(
  mail_group_id INTEGER NOT NULL REFERENCES mail_group(id) ON DELETE CASCADE,
  address TEXT NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY(mail_group_id, address)) WITHOUT ROWID;
CREATE INDEX mail_group_recipient_order ON mail_group_recipient(mail_group_id, seq);

CREATE TABLE mail_group_expert(
  mail_group_id INTEGER NOT NULL REFERENCES mail_group(id) ON DELETE CASCADE,
  expert TEXT NOT NULL REFERENCES expert(name),
  seq INTEGER NOT NULL,
  PRIMARY KEY(mail_group_id, expert)) WITHOUT ROWID;
CREATE INDEX mail_group_expert_order ON mail_group_expert(mail_group_id, seq);
CREATE INDEX mail_group_expert_expert ON mail_group_expert(expert);

-- The reporting product's mail and logon settings; the password only sealed.
CREATE TABLE reporting_settings(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  server_id INTEGER NOT NULL REFERENCES server(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  mail_host TEXT, mail_from TEXT, reply_to TEXT, user_name TEXT, server_base TEXT,
  password_sealed TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');

-- The rule IDs of an alert rule, in the rule's order.
CREATE TABLE alert_rule_id(
  rule_id INTEGER NOT NULL REFERENCES alert_rule(id) ON DELETE CASCADE,
  value TEXT NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY(rule_id, value)) WITHOUT ROWID;
CREATE INDEX alert_rule_id_order ON alert_rule_id(rule_id, seq);

-- The settings of the alert protocols (Email 0, SNMP 1, Custom 4).
CREATE TABLE alert_protocol(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  code INTEGER, host TEXT, from_address TEXT, reply_to_address TEXT,
  snmp_address TEXT, snmp_port TEXT, execute_command TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX alert_protocol_code ON alert_protocol(code);

-- A protocol's severity-delay table, its records in order.
CREATE TABLE alert_delay(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  protocol_id INTEGER NOT NULL REFERENCES alert_protocol(id),
  seq INTEGER NOT NULL,
  upper_severity INTEGER, delay_minutes INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX alert_delay_protocol ON alert_delay(protocol_id, seq);

CREATE TABLE setting(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL) WITHOUT ROWID;

CREATE TABLE meta(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);

-- One entry per changed row, written in the transaction of the change.
CREATE TABLE journal(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  txn INTEGER NOT NULL,
  op INTEGER NOT NULL,
  kind TEXT NOT NULL,
  object_id INTEGER,
  parent_id INTEGER,
  name TEXT,
  fields TEXT);
)sql";

// Each kind's table, its parent column and the field a unique index guards;
// the columns, lists and schedules come from the kind's fields.
struct KindTable {
    // The id is also the kind's slot in TableOf's lookup, where a later row for the same kind
    // would replace an earlier one, so a kind gets one row.
    Kind::Id kind;
    // Has to name a table that kSchema creates; the compiler can't check this, so a wrong name
    // shows up only when a statement runs. Each of these tables takes its id from object, and the
    // cascade runs from object to the kind's row. Deleting the kind's row alone leaves its object
    // row behind.
    const char* table;
    // The column with the owner's id, or nullptr for a kind without an owner. In group_def_set it
    // refers to object rather than to one table, because the owner is either a policy or a policy
    // platform. Only mail_group and reporting_settings cascade from this column; for the others,
    // with foreign keys enforced, SQLite refuses to delete a parent that still has children.
    const char* parent;
    // Names one field even where the index covers more. For GroupDef it is "name", but the index
    // spans set_id, category and name, so one set may hold the same name in two categories. For
    // Policy the index covers only rows with section = 3, so names may repeat in other sections.
    // Indexes with NOCASE take "Web" and "WEB" as equal, but fold ASCII letters only.
    const char* unique;
};
// A kind stands after the kind its parent column refers to, and Tables() keeps this order, so a
// walk from the front meets owners before what they own. A new kind needs a row here, its table in
// kSchema and a step in UpgradeSql that creates the same table in older databases.
constexpr KindTable kKindTables[] = {
    {Kind::Server, "server", nullptr, nullptr},
    {Kind::OsType, "os_type", nullptr, nullptr},
    {Kind::PlatformType, "platform_type", "os_type_id", nullptr},
    {Kind::Group, "machine_group", "parent_id", "name"},
    {Kind::Agent, "machine", "group_id", "name"},
    {Kind::Source, "event_source", "machine_id", "platform"},
    {Kind::Database, "gem_database", nullptr, "name"},
    {Kind::User, "console_user", nullptr, "name"},
    {Kind::Policy, "policy", nullptr, "name"},
    {Kind::GPlatform, "policy_platform", "policy_id", "name"},
    {Kind::GroupDefSet, "group_def_set", "parent_id", "name"},
    {Kind::GroupDef, "group_def", "set_id", "name"},
    {Kind::Condition, "condition", "group_def_id", nullptr},
    {Kind::Requirement, "requirement", "condition_id", nullptr},
    {Kind::EventRule, "event_rule", "policy_id", nullptr},
    {Kind::AlertRule, "alert_rule", nullptr, nullptr},
    {Kind::AlertProtocol, "alert_protocol", nullptr, nullptr},
    {Kind::AlertDelay, "alert_delay", "protocol_id", nullptr},
    {Kind::MailGroup, "mail_group", "database_id", nullptr},
    {Kind::Reporting, "reporting_settings", "server_id", nullptr},
};

// Goes by the field's type alone, for the columns of a kind and those of a schedule alike.
ColType ColumnType(Type t) {
    switch (t) {
        case Type::Int:
            return I;
        case Type::Real:
            return R;
        case Type::Bool:
            return B;
        // Any other type is stored as text. A Type added later also lands here without notice
        // until it gets a case of its own.
        default:
            return T;
    }
}

// Builds one TableDef per row of kKindTables and sorts the kind's fields into it by where they are
// kept. Columns, lists and schedules each keep the order in which FieldsOf gives the fields.
std::vector<TableDef> MakeTables() {
    std::vector<TableDef> out;
    for (auto& k : kKindTables) {
        // The values fill TableDef by position: kind, table and parent, then three members that
        // start empty, then the unique field. A member added or moved in TableDef shifts them, so
        // this line has to change with it.
        TableDef def{k.kind, k.table, k.parent, {}, {}, {}, k.unique};
        for (auto& f : FieldsOf(k.kind)) {
            switch (f.kept.where) {
                // The field's name and its column are recorded separately because they need not be
                // the same word.
                case Kept::Column:
                    def.columns.push_back({f.name, f.kept.column, ColumnType(f.type)});
                    break;
                // A list has rows in a table of its own, as database_source has for the sources of
                // a database, so it adds no column to the kind's table. The two flags come from
                // the field's type: the first is true for Ids, the last for Texts. At most one of
                // them is set, and both are false for a list of another type.
                case Kept::List:
                    def.lists.push_back({f.name, f.kept.column, f.kept.owner, f.kept.value,
                                         f.type == Type::Ids, f.kept.journal, f.type == Type::Texts});
                    break;
                // Only the name is needed, since schedule rows have the same columns for every
                // owner; ScheduleColumns gives those once for all kinds.
                case Kept::Schedule:
                    def.schedules.push_back(f.name);
                    break;
                // These fields have no column of their own and leave no trace in the TableDef, so
                // code that needs them has to go to FieldsOf. The case is spelled out, with no
                // default beside it, so that a compiler can warn when a new place is added to
                // Kept.
                case Kept::Attr:
                    break;
            }
        }
        out.push_back(std::move(def));
    }
    return out;
}
}  // namespace

// Built on the first call, which C++ makes safe when threads race for it, and kept until the
// program ends. Building it late also means that FieldsOf isn't called during static
// initialization. The vector is const and doesn't grow, so references and pointers to its elements
// stay valid; TableOf relies on that.
const std::vector<TableDef>& Tables() {
    static const std::vector<TableDef> tables = MakeTables();
    return tables;
}

// Finds a kind's table by index instead of searching Tables(). The result is a reference into the
// vector of Tables(), so the caller may keep it but doesn't own it.
const TableDef& TableOf(Kind kind) {
    static const std::vector<const TableDef*> byKind = [] {
        // One slot for each id below Count, all null at first. A kind without a row in kKindTables
        // keeps its null, which is how the check below recognizes it.
        std::vector<const TableDef*> v(Kind::Count, nullptr);
        // The loop variable must be a reference: the address of a copy would dangle as soon as the
        // loop moved on.
        for (auto& t : Tables()) v[t.kind.id()] = &t;
        return v;
    }();
    // The range is tested before the index is used, because operator[] doesn't check it. An id at
    // or above Count becomes null and so ends in the same exception as a kind without a table.
    const TableDef* t = kind.id() < Kind::Count ? byKind[kind.id()] : nullptr;
    // Asking for such a kind is a mistake in the calling code, not a state of the data, so it
    // throws and callers needn't test for a missing table.
    if (!t) throw std::logic_error("no table for the kind");
    return *t;
}

// The columns that hold a schedule's values, the same for every owner and purpose. They are built
// once and shared, like Tables().
const std::vector<ScheduleColumn>& ScheduleColumns() {
    static const std::vector<ScheduleColumn> cols = [] {
        std::vector<ScheduleColumn> v;
        // The schedule's fields are described under Kind::None, as they belong to no single kind.
        // Unlike MakeTables, this loop doesn't look at where a field is kept, so each field listed
        // there must name a column of the schedule table.
        for (auto& f : FieldsOf(Kind::None)) v.push_back({f.name, f.kept.column, ColumnType(f.type)});
        return v;
    }();
    return cols;
}

// The text holds many statements, so it must be run to its end and not prepared as a single one.
// It creates tables and indexes without IF NOT EXISTS and inserts no rows, so it suits an empty
// database and fails on one that already has these tables. The cascades work only while foreign
// keys are enforced, which SQLite leaves to a setting of each connection.
const char* SchemaSql() { return kSchema; }

// The step from one schema version to the next, or nullptr for a version no
// step starts from.
const char* UpgradeSql(int from) {
    // Steps build on each other and must run in order: from version 5, steps 5, 6 and 7 lead to 8,
    // where nullptr ends the climb. Most hold several statements that depend on one another, so a
    // step belongs in one transaction. A change of the schema takes a new case here and the same
    // change in kSchema, or new and upgraded databases drift apart.
    switch (from) {
        // SQLite can't alter an index, so it is dropped and made again. A source on remote machine
        // HOST gets the key 'r:HOST', the machine's own sources get ''. The prefix keeps a remote
        // source without a machine name, 'r:', apart from the local ones. So 'app' may exist
        // locally and under 'r:HOST', but a local 'APP' beside a local 'app' is refused. Creating
        // the index fails if the stored rows already hold such a pair.
        case 1:
            // An event source's name is unique among the sources of one audited
            // machine (the machine's own, or its remote sources of one remote machine).
            return R"sql(
DROP INDEX event_source_platform;
CREATE UNIQUE INDEX event_source_platform ON event_source(machine_id,
  (CASE WHEN remote THEN 'r:' || ifnull(remote_machine, '') ELSE '' END) COLLATE NOCASE, platform COLLATE NOCASE);
)sql";
        // The key compares exactly, so the name must be put in lower case before each read or
        // write; otherwise "Ann" and "ann" would be counted apart.
        case 2:
            // Refused logons by user name, for the back-off.
            return R"sql(
CREATE TABLE logon_failure(
  user TEXT PRIMARY KEY,
  failures INTEGER NOT NULL) WITHOUT ROWID;
)sql";
        // The primary keys of these tables order the rows by element, not by place. With seq
        // second in the index, SQLite finds an owner's highest seq at the end of that owner's
        // entries without reading the rest. IF NOT EXISTS lets the step pass where the indexes are
        // already there.
        case 3:
            // The last place of a list, for the next element to join after it.
            return R"sql(
CREATE INDEX IF NOT EXISTS database_source_order ON database_source(database_id, seq);
CREATE INDEX IF NOT EXISTS user_role_order ON user_role(user_id, seq);
CREATE INDEX IF NOT EXISTS user_database_order ON user_database(user_id, seq);
)sql";
        // Entry 0 of the JSON array goes to field1 and entry 6 to field7; a missing or non-text
        // entry gives ''. One UPDATE can fill the columns and strip attrs because its right-hand
        // sides all read the old row. The renames move names, not values, and their order matters:
        // from_day must become from_hour before from_date can take its name, and to_day must make
        // way for to_date likewise. group_ref is copied only where field_name is empty, and must
        // be copied before its column is dropped.
        case 4:
            // An event rule's seven fields leave the attributes for columns of their
            // own; a requirement's time parts are named by position (day, hour and
            // minute of start and end) and its group reference is its field name.
            return R"sql(
ALTER TABLE event_rule ADD COLUMN field1 TEXT;
ALTER TABLE event_rule ADD COLUMN field2 TEXT;
ALTER TABLE event_rule ADD COLUMN field3 TEXT;
ALTER TABLE event_rule ADD COLUMN field4 TEXT;
ALTER TABLE event_rule ADD COLUMN field5 TEXT;
ALTER TABLE event_rule ADD COLUMN field6 TEXT;
ALTER TABLE event_rule ADD COLUMN field7 TEXT;
UPDATE event_rule SET
  field1 = CASE WHEN json_type(attrs, '$.fields[0]') = 'text' THEN json_extract(attrs, '$.fields[0]') ELSE '' END,
  field2 = CASE WHEN json_type(attrs, '$.fields[1]') = 'text' THEN json_extract(attrs, '$.fields[1]') ELSE '' END,
  field3 = CASE WHEN json_type(attrs, '$.fields[2]') = 'text' THEN json_extract(attrs, '$.fields[2]') ELSE '' END,
  field4 = CASE WHEN json_type(attrs, '$.fields[3]') = 'text' THEN json_extract(attrs, '$.fields[3]') ELSE '' END,
  field5 = CASE WHEN json_type(attrs, '$.fields[4]') = 'text' THEN json_extract(attrs, '$.fields[4]') ELSE '' END,
  field6 = CASE WHEN json_type(attrs, '$.fields[5]') = 'text' THEN json_extract(attrs, '$.fields[5]') ELSE '' END,
  field7 = CASE WHEN json_type(attrs, '$.fields[6]') = 'text' THEN json_extract(attrs, '$.fields[6]') ELSE '' END,
  attrs = json_remove(attrs, '$.fields');
ALTER TABLE requirement RENAME COLUMN from_day TO from_hour;
ALTER TABLE requirement RENAME COLUMN from_date TO from_day;
ALTER TABLE requirement RENAME COLUMN from_time TO from_minute;
ALTER TABLE requirement RENAME COLUMN to_day TO to_minute;
ALTER TABLE requirement RENAME COLUMN to_date TO to_day;
ALTER TABLE requirement RENAME COLUMN to_time TO to_hour;
UPDATE requirement SET field_name = group_ref
  WHERE ifnull(field_name, '') = '' AND ifnull(group_ref, '') <> '';
ALTER TABLE requirement DROP COLUMN group_ref;
)sql";
        // The temp table numbers the servers whose attrs hold a vexil object, and keeps that
        // object while attrs is stripped. One object row is added per server, then ids are worked
        // out backwards from the highest: with two servers and new ids 41 and 42, n = 1 gives 42 -
        // 2 + 1 = 41 and n = 2 gives 42. This holds only if nothing else adds objects in between.
        // Settings that aren't text become NULL. Experts already present keep their rows, through
        // OR IGNORE.
        case 5:
            // Experts, mail groups and the reporting settings get tables of their
            // own; the settings leave the server row's attrs (the password stays sealed).
            return R"sql(
-- The reporting product's experts (report kinds); their keys compare exactly.
CREATE TABLE IF NOT EXISTS expert(
  name TEXT PRIMARY KEY COLLATE BINARY,
  description TEXT NOT NULL,
  seq INTEGER NOT NULL) WITHOUT ROWID;

-- A GEM database's mail groups, in position order.
CREATE TABLE IF NOT EXISTS mail_group(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  database_id INTEGER NOT NULL REFERENCES gem_database(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX IF NOT EXISTS mail_group_database ON mail_group(database_id, seq);

-- A mail group's recipient addresses and the experts mailed to them.
CREATE TABLE IF NOT EXISTS mail_group_recipient(
  mail_group_id INTEGER NOT NULL REFERENCES mail_group(id) ON DELETE CASCADE,
  address TEXT NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY(mail_group_id, address)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS mail_group_recipient_order ON mail_group_recipient(mail_group_id, seq);

CREATE TABLE IF NOT EXISTS mail_group_expert(
  mail_group_id INTEGER NOT NULL REFERENCES mail_group(id) ON DELETE CASCADE,
  expert TEXT NOT NULL REFERENCES expert(name),
  seq INTEGER NOT NULL,
  PRIMARY KEY(mail_group_id, expert)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS mail_group_expert_order ON mail_group_expert(mail_group_id, seq);
CREATE INDEX IF NOT EXISTS mail_group_expert_expert ON mail_group_expert(expert);

-- The reporting product's mail and logon settings; the password only sealed.
CREATE TABLE IF NOT EXISTS reporting_settings(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  server_id INTEGER NOT NULL REFERENCES server(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  mail_host TEXT, mail_from TEXT, reply_to TEXT, user_name TEXT, server_base TEXT,
  password_sealed TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');

INSERT OR IGNORE INTO expert(name, description, seq) VALUES
  ('overview', 'Overview', 1),
  ('logons', 'Logon activity', 2),
  ('accounts', 'Account management', 3),
  ('policy', 'Policy changes', 4),
  ('privileges', 'Use of privileges', 5),
  ('objects', 'Object access', 6),
  ('system', 'System events', 7);

CREATE TEMP TABLE landed_vexil AS
  SELECT ROW_NUMBER() OVER (ORDER BY id) AS n, id AS server_id, json_extract(attrs, '$.vexil') AS v
  FROM server WHERE json_valid(attrs) AND json_type(attrs, '$.vexil') = 'object';
INSERT INTO object(kind) SELECT 'reporting' FROM landed_vexil ORDER BY n;
INSERT INTO reporting_settings(id, server_id, seq, mail_host, mail_from, reply_to, user_name,
                               server_base, password_sealed)
  SELECT (SELECT MAX(id) FROM object) - (SELECT COUNT(*) FROM landed_vexil) + n, server_id, 1,
         CASE WHEN json_type(v, '$.mailHost') = 'text' THEN json_extract(v, '$.mailHost') END,
         CASE WHEN json_type(v, '$.mailFrom') = 'text' THEN json_extract(v, '$.mailFrom') END,
         CASE WHEN json_type(v, '$.replyTo') = 'text' THEN json_extract(v, '$.replyTo') END,
         CASE WHEN json_type(v, '$.userName') = 'text' THEN json_extract(v, '$.userName') END,
         CASE WHEN json_type(v, '$.serverBase') = 'text' THEN json_extract(v, '$.serverBase') END,
         CASE WHEN json_type(v, '$.passwordSealed') = 'text' THEN json_extract(v, '$.passwordSealed') END
  FROM landed_vexil;
UPDATE server SET attrs = json_remove(attrs, '$.vexil') WHERE id IN (SELECT server_id FROM landed_vexil);
DROP TABLE landed_vexil;
)sql";
        // A rule's list moves whole or not at all: ["a","b"] becomes places 1 and 2, while
        // ["a","a"] or ["a",7] stays in attrs, as does an empty list. Only rules that got rows
        // lose the attribute. made_protocol records which protocols this run has to create, so
        // existing ones are left alone. Each object insert must come directly before the row that
        // uses last_insert_rowid(), since any insert between them would change the id. On an empty
        // table codes 0, 1 and 4 get seq 1, 2 and 3.
        case 6:
            // Alert rule IDs as rows (those in attrs that are texts without
            // control characters, each once), and the protocols Email, SNMP
            // and Custom with their defaults (Email's table: 99, 1).
            return R"sql(
-- The rule IDs of an alert rule, in the rule's order.
CREATE TABLE IF NOT EXISTS alert_rule_id(
  rule_id INTEGER NOT NULL REFERENCES alert_rule(id) ON DELETE CASCADE,
  value TEXT NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY(rule_id, value)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS alert_rule_id_order ON alert_rule_id(rule_id, seq);

-- The settings of the alert protocols (Email 0, SNMP 1, Custom 4).
CREATE TABLE IF NOT EXISTS alert_protocol(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  code INTEGER, host TEXT, from_address TEXT, reply_to_address TEXT,
  snmp_address TEXT, snmp_port TEXT, execute_command TEXT,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX IF NOT EXISTS alert_protocol_code ON alert_protocol(code);

-- A protocol's severity-delay table, its records in order.
CREATE TABLE IF NOT EXISTS alert_delay(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  protocol_id INTEGER NOT NULL REFERENCES alert_protocol(id),
  seq INTEGER NOT NULL,
  upper_severity INTEGER, delay_minutes INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX IF NOT EXISTS alert_delay_protocol ON alert_delay(protocol_id, seq);

INSERT OR IGNORE INTO alert_rule_id(rule_id, value, seq)
  SELECT r.id, j.value, j.key + 1 FROM alert_rule r, json_each(r.attrs, '$."ruleIds"') j
  WHERE json_type(r.attrs, '$."ruleIds"') = 'array'
    AND NOT EXISTS (SELECT 1 FROM json_each(r.attrs, '$."ruleIds"') k
                    WHERE k.type <> 'text' OR k.value GLOB ('*[' || char(1) || '-' || char(31) || char(127) || ']*'))
    AND (SELECT COUNT(DISTINCT k.value) FROM json_each(r.attrs, '$."ruleIds"') k) =
        json_array_length(r.attrs, '$."ruleIds"');
UPDATE alert_rule SET attrs = json_remove(attrs, '$."ruleIds"')
  WHERE id IN (SELECT rule_id FROM alert_rule_id);
CREATE TEMP TABLE made_protocol(code INTEGER);
INSERT INTO temp.made_protocol SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM alert_protocol WHERE code = 0);
INSERT INTO object(kind) SELECT 'alertprotocol' FROM temp.made_protocol WHERE code = 0;
INSERT INTO alert_protocol(id, seq, code, host, from_address, reply_to_address, snmp_address, snmp_port,
  execute_command)
  SELECT last_insert_rowid(), (SELECT COALESCE(MAX(seq), 0) + 1 FROM alert_protocol), 0, '', '', '', '', '', ''
  FROM temp.made_protocol WHERE code = 0;
INSERT INTO object(kind) SELECT 'alertdelay' FROM temp.made_protocol WHERE code = 0;
INSERT INTO alert_delay(id, protocol_id, seq, upper_severity, delay_minutes)
  SELECT last_insert_rowid(), (SELECT id FROM alert_protocol WHERE code = 0), 1, 99, 1
  FROM temp.made_protocol WHERE code = 0;
INSERT INTO temp.made_protocol SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM alert_protocol WHERE code = 1);
INSERT INTO object(kind) SELECT 'alertprotocol' FROM temp.made_protocol WHERE code = 1;
INSERT INTO alert_protocol(id, seq, code, host, from_address, reply_to_address, snmp_address, snmp_port,
  execute_command)
  SELECT last_insert_rowid(), (SELECT COALESCE(MAX(seq), 0) + 1 FROM alert_protocol), 1, '', '', '', '', '', ''
  FROM temp.made_protocol WHERE code = 1;
INSERT INTO temp.made_protocol SELECT 4 WHERE NOT EXISTS (SELECT 1 FROM alert_protocol WHERE code = 4);
INSERT INTO object(kind) SELECT 'alertprotocol' FROM temp.made_protocol WHERE code = 4;
INSERT INTO alert_protocol(id, seq, code, host, from_address, reply_to_address, snmp_address, snmp_port,
  execute_command)
  SELECT last_insert_rowid(), (SELECT COALESCE(MAX(seq), 0) + 1 FROM alert_protocol), 4, '', '', '', '', '', ''
  FROM temp.made_protocol WHERE code = 4;
DROP TABLE temp.made_protocol;
)sql";
        // SQLite adds a NOT NULL column to a table only with a default that isn't null; existing
        // objects thus start at version 1. ADD COLUMN has no IF NOT EXISTS and fails if the column
        // is there, which the query from UpgradeDoneSql(7) can tell beforehand. Steps 5 and 6
        // insert objects by kind alone because this column comes after them.
        case 7:
            // Each object carries the version of its last change: a working copy
            // saves against the versions it loaded.
            return R"sql(
ALTER TABLE object ADD COLUMN version INTEGER NOT NULL DEFAULT 1;
)sql";
        // Covers the newest version as well as numbers that were never a version, such as 0, so
        // nullptr alone doesn't tell the two apart.
        default:
            return nullptr;
    }
}

// Gives a query that tells whether the step from this version has already taken effect, or nullptr
// for a step that has no such query.
const char* UpgradeDoneSql(int from) {
    switch (from) {
        case 7:
            // Yields one row with one number: 1 if object has the version column, 0 if not. It
            // reads only the table's description, so it changes nothing and costs the same however
            // many objects there are.
            return "SELECT count(*) FROM pragma_table_info('object') WHERE name = 'version'";
        // Here nullptr means that there is no query to ask, not that the step is done or still to
        // do.
        default:
            return nullptr;
    }
}

}  // namespace vrdeng50::detail::sqlite
