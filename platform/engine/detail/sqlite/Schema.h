// The store's tables: how each kind of object maps onto its table in SQLite.
// Used by the SQLite store and by the scenario loader (the columns' types).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/detail/Entity.h"

namespace vrdeng50::detail::sqlite {

// The schema version this engine writes (PRAGMA user_version) and the mark of a
// server store (PRAGMA application_id, "VRDS"). Stores of earlier versions are
// upgraded step by step when opened (UpgradeSql).
constexpr int kSchemaVersion = 8;
constexpr int32_t kApplicationId = 0x56524453;

// A column holds one field while its value has the column's type; any other
// value of the field (another type, null) stands in the row's "attrs" object.
enum class ColType : uint8_t { Text, Int, Real, Bool };

struct ColumnDef {
    const char* field;
    const char* column;
    ColType type;
};

// A field holding a list kept as rows of a table of its own: object ids (a
// membership) or role codes.
struct ListDef {
    const char* field;
    const char* table;
    const char* owner;  // the column of the owning object
    const char* value;  // the column of the element
    bool ids;           // elements are object ids (else role codes)
    const char* journalKind;
    bool texts = false;  // elements are texts of any kind (not role codes)
};

struct TableDef {
    Kind kind;
    const char* table;
    const char* parent;  // the column of the parent object; nullptr: always top level
    std::vector<ColumnDef> columns;
    std::vector<ListDef> lists;
    std::vector<const char*> schedules;  // fields holding a schedule (rows of "schedule")
    const char* unique;                  // the field whose value a unique constraint guards
};

// The table of a kind; every kind but None has one.
const TableDef& TableOf(Kind kind);
const std::vector<TableDef>& Tables();

// The fields of a schedule row, in the column order of "schedule".
struct ScheduleColumn {
    const char* field;
    const char* column;
    ColType type;
};
const std::vector<ScheduleColumn>& ScheduleColumns();

// The statements that create the schema of kSchemaVersion (a new store, or the
// target of a migration); the role table is filled from RoleCatalogue().
const char* SchemaSql();
// The statements that take a store of schema from to from + 1, ending with the
// schema SchemaSql makes; nullptr for a version no step starts from.
const char* UpgradeSql(int from);
// A query answering non-zero when a store holds what the step from from adds
// already (a step that cannot run twice); nullptr for a step that can.
const char* UpgradeDoneSql(int from);

}  // namespace vrdeng50::detail::sqlite
