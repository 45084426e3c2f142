// The rows of the objects: one table per kind, lists and schedules in tables of
// their own, the values without a column in the row's attrs.
#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_set>

#include "engine/Base.h"
#include "engine/detail/Fields.h"
#include "engine/detail/sqlite/SqliteStore.h"

namespace vrdeng50::detail::sqlite {

namespace {

// Walks the same catalogue that WriteCatalogues puts into the role table. ListOf uses it to keep a
// list with an unlisted code out of the rows.
bool IsRoleCode(const std::string& code) {
    for (auto& r : RoleCatalogue())
        if (code == r.code) return true;
    return false;
}

// The elements of a list field when they can stand as rows of its table.
std::optional<json> ListOf(const Cell* c, const ListDef& l) {
    // A list of ids held as such needs no check of its elements. Only an empty one is turned away,
    // since no rows could tell it from a field that is absent; it goes to attrs as [].
    if (c && c->type() == Cell::List && l.ids) {
        if (c->list()->empty()) return std::nullopt;
        return c->ToJson();  // the ids of a list are each there once
    }
    if (!c || c->type() != Cell::Json) return std::nullopt;
    json a = c->ToJson();
    if (!a.is_array() || a.empty()) return std::nullopt;  // an empty list stands as it is in attrs
    // One element of the wrong type or met twice keeps the whole list out of its table: [3, 5, 3]
    // gives nullopt at the second 3, and the caller then stores all three in attrs, order and
    // repeats intact.
    std::set<json> seen;
    for (auto& v : a) {
        if (l.ids     ? !v.is_number_integer() && !v.is_number_unsigned()
            : l.texts ? !v.is_string()
                      : !v.is_string() || !IsRoleCode(v.get<std::string>()))
            return std::nullopt;
        if (!seen.insert(v).second) return std::nullopt;
    }
    return a;
}

// A schedule field when it can stand as a row of "schedule".
std::optional<json> ScheduleOf(const Cell* c) {
    // All or nothing, as with lists: a single key without a schedule column, or a value its column
    // cannot take, leaves the entire object to attrs, so a schedule is never split between the two
    // places.
    if (!c || c->type() != Cell::Json) return std::nullopt;
    json o = c->ToJson();
    if (!o.is_object() || o.empty()) return std::nullopt;
    for (auto& [k, v] : o.items()) {
        auto& cols = ScheduleColumns();
        auto it = std::find_if(cols.begin(), cols.end(), [&](auto& col) { return k == col.field; });
        if (it == cols.end()) return std::nullopt;
        // Fits judges a Cell, so the JSON value is first set as the only field of a scratch Props
        // and taken back as its cell.
        Props one;
        one.set(FieldOf(k), v);
        if (!Fits(&one.cells().front(), it->type)) return std::nullopt;
    }
    return o;
}

// A column's value into the properties, as the field it holds.
void ReadCell(Props& p, FieldId f, sqlite3_stmt* st, int col, ColType t, TextShare* share = nullptr) {
    // The type of the stored value decides, not the declared one; the column type is asked only to
    // tell a Bool from a number, as SQLite stores both as integers. A NULL leaves the field unset,
    // so that ReadRow can still find a value for it in attrs.
    sqlite3_value* v = sqlite3_column_value(st, col);
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER:
            if (t == ColType::Bool)
                p.SetBool(f, sqlite3_value_int64(v) != 0);
            else
                p.SetInt(f, sqlite3_value_int64(v));
            return;
        case SQLITE_FLOAT:
            p.SetReal(f, sqlite3_value_double(v));
            return;
        default: {
            // The text is fetched before its length: sqlite3_value_text may convert the value, and
            // sqlite3_value_bytes then counts the converted form.
            auto s = reinterpret_cast<const char*>(sqlite3_value_text(v));
            std::string_view text(s ? s : "", static_cast<size_t>(sqlite3_value_bytes(v)));
            if (share)
                share->SetText(p, f, text);
            else
                p.SetText(f, text);
        }
    }
}

}  // namespace

// Builds the statements and field roles of a kind on first use and keeps them in sql_, which the
// constructor has sized for all kinds, so the reference stays good. A filled insert text is the
// sign that the entry is built.
const SqliteStore::TableSql& SqliteStore::SqlOf(Kind kind) {
    TableSql& t = sql_[kind.id()];
    if (!t.insert.empty()) return t;
    const TableDef& def = TableOf(kind);
    // The order id, parent (if the table has one), seq, columns, attrs is a contract: Insert binds
    // and ReadRow reads by position. The reading list alone goes on with the object's version
    // after attrs. A column added here must be added in both of those.
    std::string cols = "id, ", read = "t.id, ";
    if (def.parent) {
        cols += std::string(def.parent) + ", ";
        read += "t." + std::string(def.parent) + ", ";
    }
    cols += "seq";
    read += "t.seq";
    for (auto& c : def.columns) {
        cols += std::string(", ") + c.column;
        read += std::string(", t.") + c.column;
    }
    cols += ", attrs";
    read += ", t.attrs, o.version";
    // The 3 stands for id, seq and attrs. A table with a parent and four columns gets 3 + 1 + 4 =
    // 8 marks: the first is set above and the loop adds seven.
    size_t n = 3 + (def.parent ? 1 : 0) + def.columns.size();
    std::string marks = "?";
    for (size_t i = 1; i < n; ++i) marks += ", ?";
    std::string table = def.table;
    t.insert = "INSERT INTO " + table + "(" + cols + ") VALUES(" + marks + ")";
    // The version lives in the object row, hence the join. The order by id in the full select is
    // needed by RowOf, which searches the loaded rows by halves.
    const std::string from = " FROM " + table + " t JOIN object o ON o.id = t.id";
    t.select = "SELECT " + read + from + " ORDER BY t.id";
    t.selectOne = "SELECT " + read + from + " WHERE t.id = ?";
    if (def.parent)
        t.move = "UPDATE " + table + " SET " + def.parent + " = ?, seq = ? WHERE id = ?";
    else
        t.move = "UPDATE " + table + " SET seq = ? WHERE id = ?";
    // ?2 is the value as JSON text and ?3 its path. An SQL NULL takes the key out, while a JSON
    // null arrives as the text null and is stored. json(?2) makes SQLite take the text as JSON;
    // without it, a list would be stored as one quoted string.
    const char* attrCase =
        "attrs = CASE WHEN ?2 IS NULL THEN json_remove(attrs, ?3) ELSE json_set(attrs, ?3, json(?2)) END";
    t.attrs = "UPDATE " + table + " SET " + attrCase + " WHERE id = ?4";
    // Column and attrs change in one statement, so a value that moves from one to the other is
    // never in both or in neither. ?1 is the column's value; the plain attrs statement has no ?1,
    // which is why SetAttr starts binding at 2.
    for (auto& c : def.columns)
        t.column.push_back("UPDATE " + table + " SET " + c.column + " = ?1, " + attrCase + " WHERE id = ?4");
    // Roles are looked up by field id, so the vector grows to the highest id in use. The index is
    // kept in 8 bits: position 256 would wrap to 0, so a table may have at most 256 columns.
    auto role = [&](const char* field, FieldRole::Where where, size_t index) {
        FieldId f = FieldOf(field);
        if (t.roles.size() <= f) t.roles.resize(f + 1u);
        t.roles[f] = {where, static_cast<uint8_t>(index)};
    };
    for (size_t i = 0; i < def.columns.size(); ++i) {
        role(def.columns[i].field, FieldRole::Column, i);
        t.fields.push_back(FieldOf(def.columns[i].field));
        t.byField.push_back(i);
    }
    // Sorts the positions, not the columns: with field ids 9, 4, 7 in table order, byField becomes
    // 1, 2, 0. ReadRow then sets the fields in ascending id order while still finding each at its
    // own place in the row.
    std::sort(t.byField.begin(), t.byField.end(),
              [&](size_t a, size_t b) { return t.fields[a] < t.fields[b]; });
    for (size_t i = 0; i < def.lists.size(); ++i) role(def.lists[i].field, FieldRole::List, i);
    for (size_t i = 0; i < def.schedules.size(); ++i) role(def.schedules[i], FieldRole::Schedule, i);
    return t;
}

// Within a write the object row is made at once and gives the id. Otherwise the id is only handed
// out from the block and remembered in unstored_ until Insert writes its row.
int64_t SqliteStore::NewId(Kind kind) {
    if (write_) {
        Stmt st(*this, "INSERT INTO object(kind) VALUES(?)");
        st.Bind(1, kind.c_str()).Run("new object");
        return sqlite3_last_insert_rowid(db_);
    }
    // Outside a write (an edit held until its Save) the id comes from a block set
    // aside in one write, so a new object costs no commit of its own; its row
    // comes with the Save's Insert. Every connection's ids stay above the block.
    // That write waits for no flush: any Save of these ids flushes it with its own.
    if (nextSetAside_ == endSetAside_) {
        const std::string synchronous = "PRAGMA synchronous=" + std::to_string(Number("PRAGMA synchronous"));
        Exec("PRAGMA synchronous=OFF");
        try {
            // The immediate lock is taken before the top is read; with a later one, two
            // connections could read the same top and set aside the same ids.
            auto setAside = Begin(Txn::Lock::Immediate);
            // Blocks set aside but not yet written are seen in the sequence alone, so MAX(id)
            // would not do by itself. With a top of 40 and a block of 10, the sequence goes to 50,
            // the ids are 41 to 50, and endSetAside_ is 51, one past the last.
            int64_t top = std::max(Number("SELECT seq FROM sqlite_sequence WHERE name = 'object'"),
                                   Number("SELECT COALESCE(MAX(id), 0) FROM object"));
            Stmt mark(*this, "UPDATE sqlite_sequence SET seq = ? WHERE name = 'object'");
            mark.Bind(1, top + kSetAside).Run("set ids aside");
            // SQLite adds a table's row to sqlite_sequence with its first insert, so in a store
            // without objects the UPDATE may match nothing and the row is made here.
            if (sqlite3_changes(db_) == 0) {
                Stmt first(*this, "INSERT INTO sqlite_sequence(name, seq) VALUES('object', ?)");
                first.Bind(1, top + kSetAside).Run("set ids aside");
            }
            setAside.Commit();
            // Set only after the commit: if that fails, the old block still counts as used up and
            // the next call tries again.
            nextSetAside_ = top + 1;
            endSetAside_ = top + 1 + kSetAside;
        } catch (...) {
            // A failure to restore the level must not hide the error that led here. The
            // transaction object has already been destroyed when this handler runs, so the level
            // can be changed again.
            rt::IgnoringFailure([&] { Exec(synchronous.c_str()); });
            throw;
        }
        Exec(synchronous.c_str());
    }
    unstored_.insert(nextSetAside_);
    return nextSetAside_++;
}

// Gives back an id from NewId that will not be used. Unlike Delete, it writes no journal entry and
// does not mind when there is no row.
void SqliteStore::Discard(int64_t id) {
    if (unstored_.erase(id)) return;  // set aside, never written
    Stmt st(*this, "DELETE FROM object WHERE id = ?");
    st.Bind(1, id).Run("discard object");
}

namespace {
// The name shown in conflicts and journal entries: the field the table guards as unique, else the
// common name field. It is empty when that field is absent or not text.
std::string NameOf(const TableDef& def, const Props& data) {
    const Cell* c = def.unique ? data.find(def.unique) : data.find(NameField());
    return c && c->type() == Cell::Text ? std::string(c->text()) : std::string();
}
}  // namespace

// Turns a failed write into Conflict::Taken if the guarded field was the cause; any other error
// goes to Fail. The comparison with SQLITE_CONSTRAINT_UNIQUE works because the constructor turns
// extended result codes on; without them only the general constraint code would arrive.
void SqliteStore::Raise(const TableDef& def, const Entity& e, const SqlError& err) {
    if (err.code == SQLITE_CONSTRAINT_UNIQUE && def.unique) {
        // "UNIQUE constraint failed: machine.name" names the column of the guarded field;
        // an index over an expression is named instead ("index 'event_source_platform'").
        for (auto& c : def.columns)
            if (std::string_view(c.field) == def.unique &&
                (err.message.find(std::string(def.table) + "." + c.column) != std::string::npos ||
                 err.message.find("index '" + std::string(def.table) + "_" + c.column + "'") !=
                     std::string::npos))
                throw Conflict(Conflict::Taken, e.kind, def.unique, NameOf(def, e.data));
    }
    Fail(std::string("write ") + def.table, err);
}

// Writes the object row if it is still owed, then the row of the kind, then lists and schedules,
// and the journal entry last. An id that is not in unstored_ must have its object row already, as
// from NewId within a write or from Migrate.
void SqliteStore::Insert(const Entity& e) {
    const TableDef& def = TableOf(e.kind);
    const TableSql& t = SqlOf(e.kind);
    // Such a table has no parent column, so the parent would be lost without a word.
    if (!def.parent && e.parent)
        RaiseInvalid("A " + e.kind.str() + " cannot be stored below another object.");
    if (unstored_.count(e.id)) {
        Stmt object(*this, "INSERT INTO object(id, kind) VALUES(?, ?)");
        object.Bind(1, e.id).Bind(2, e.kind.c_str()).Run("new object");
        // The id is noted here but stays in unstored_. Were it erased now and the transaction
        // rolled back, it would pass for stored without having an object row.
        storing_.push_back(e.id);
    }
    json attrs = json::object();
    std::vector<std::pair<const ListDef*, json>> lists;
    std::vector<std::pair<FieldId, json>> schedules;
    {
        Stmt st(*this, t.insert);
        int i = 1;
        st.Bind(i++, e.id);
        if (def.parent) st.BindParent(i++, e.parent);
        st.Bind(i++, e.seq);
        for (auto& c : def.columns) st.BindCell(i++, e.data.find(c.field), c.type);
        for (auto& cell : e.data.cells()) {
            // Each cell goes to exactly one place that can hold it: its column, its list table,
            // the schedule table, or else attrs. A value that does not suit the place its field
            // has is thus kept in attrs, where reading finds it.
            FieldRole r = t.RoleOf(cell.field());
            if (r.where == FieldRole::Column && Fits(&cell, def.columns[r.index].type)) continue;
            if (r.where == FieldRole::List) {
                if (auto l = ListOf(&cell, def.lists[r.index])) {
                    lists.emplace_back(&def.lists[r.index], std::move(*l));
                    continue;
                }
            }
            if (r.where == FieldRole::Schedule) {
                if (auto s = ScheduleOf(&cell)) {
                    schedules.emplace_back(cell.field(), std::move(*s));
                    continue;
                }
            }
            AttrsText::PathOf(cell.field());
            attrs[FieldName(cell.field())] = cell.ToJson();
        }
        // With nothing left over this is "{}", which ReadRow recognizes and does not parse.
        std::string text = attrs.dump();
        st.Bind(i, text);
        try {
            st.Step();
        } catch (const SqlError& err) {
            Raise(def, e, err);
        }
    }
    // With no list before, WriteList appends each element in turn. Those rows are journaled one by
    // one, ahead of the entry for the object itself.
    for (auto& [l, list] : lists) WriteList(*l, e.id, nullptr, &list);
    for (auto& [f, s] : schedules) WriteSchedule(e.id, f, s);
    Journal(JournalEntry::Added, e.kind.c_str(), e.id, e.parent, NameOf(def, e.data), {});
}

// Writes one field of attrs, or takes it out when v is null; taking out a key that is not there
// changes nothing and is no error. No changed row means the object's row is gone. The conflict
// thrown then carries no kind or name, which Update fills in.
void SqliteStore::SetAttr(const TableSql& t, int64_t id, FieldId f, const Cell* v) {
    Stmt st(*this, t.attrs);
    if (v)
        st.Bind(2, v->ToJson().dump());
    else
        st.BindNull(2);
    st.Bind(3, AttrsText::PathOf(f)).Bind(4, id).Run("write object");
    if (!st.Changes()) throw Conflict(Conflict::Missing, Kind(), {}, {});
}

// Elements that are ids are journaled by number with an empty name; texts and role codes are
// journaled with 0 and the text as the name. AppendListRow does the same.
void SqliteStore::RemoveListRow(const ListDef& l, int64_t owner, const json& v) {
    Stmt st(*this,
            "DELETE FROM " + std::string(l.table) + " WHERE " + l.owner + " = ? AND " + l.value + " = ?");
    st.Bind(1, owner);
    if (l.ids)
        st.Bind(2, v.get<int64_t>());
    else
        st.Bind(2, v.get<std::string>());
    st.Run("write list");
    Journal(JournalEntry::Removed, l.journalKind, l.ids ? v.get<int64_t>() : 0, owner,
            l.ids ? std::string() : v.get<std::string>(), {});
}

// A row at the end of the owner's list: its order is one past the last one's (indexed).
void SqliteStore::AppendListRow(const ListDef& l, int64_t owner, const json& v) {
    const std::string table = l.table;
    // After rows numbered 1, 2 and 4 the new one gets 5; in an empty list MAX is NULL, COALESCE
    // makes it 0, and the first row gets 1. Gaps do no harm, since reading only sorts by seq.
    Stmt st(*this, "INSERT INTO " + table + "(" + l.owner + ", " + l.value + ", seq) VALUES(?1, ?2, " +
                       "(SELECT COALESCE(MAX(seq), 0) + 1 FROM " + table + " WHERE " + l.owner + " = ?1))");
    st.Bind(1, owner);
    if (l.ids)
        st.Bind(2, v.get<int64_t>());
    else
        st.Bind(2, v.get<std::string>());
    try {
        st.Step();
    } catch (const SqlError& err) {
        Fail("write " + table, err);
    }
    Journal(JournalEntry::Added, l.journalKind, l.ids ? v.get<int64_t>() : 0, owner,
            l.ids ? std::string() : v.get<std::string>(), {});
}

// Raises the version and reads it back in one statement. A result of 0 means there is no such
// object: Update takes it as a conflict, EditList hands it to its caller.
uint32_t SqliteStore::Bump(int64_t id) {
    Stmt st(*this, "UPDATE object SET version = version + 1 WHERE id = ? RETURNING version");
    st.Bind(1, id);
    try {
        return st.Step() ? static_cast<uint32_t>(st.Int(0)) : 0;
    } catch (const SqlError& err) {
        Fail("write object", err);
    }
}

// Adds or removes a single id without comparing whole lists, as Update would have to. The list
// row's own journal entry is the only one written, and the owner's version still rises.
uint32_t SqliteStore::EditList(const Entity& owner, FieldId field, int64_t id, bool add) {
    const TableDef& def = TableOf(owner.kind);
    for (auto& l : def.lists) {
        if (FieldOf(l.field) != field || !l.ids) continue;
        if (add)
            AppendListRow(l, owner.id, json(id));
        else
            RemoveListRow(l, owner.id, json(id));
        return Bump(owner.id);
    }
    throw std::logic_error("no list of ids in that field");
}

// Brings the rows from one list to another; null stands for no rows on either side. Both lists
// must be free of duplicates, which ListOf sees to for Insert and Update.
void SqliteStore::WriteList(const ListDef& l, int64_t owner, const json* before, const json* after) {
    auto remove = [&](const json& v) { RemoveListRow(l, owner, v); };
    auto append = [&](const json& v) { AppendListRow(l, owner, v); };
    static const json none = json::array();
    const json& b = before ? *before : none;
    const json& a = after ? *after : none;
    // Membership by hash: a list of thousands of elements changes one at a time.
    const std::unordered_set<json> inAfter(a.begin(), a.end());
    auto in = [&](const json& v) { return inAfter.count(v) != 0; };
    // The usual change: some elements taken out, some added at the end.
    json kept = json::array();
    for (auto& v : b)
        if (in(v)) kept.push_back(v);
    // From [1, 2, 3] to [1, 3, 4], kept is [1, 3], which begins the new list, so 2 is deleted and
    // 4 appended. From [1, 3] to [1, 2, 3], kept is [1, 3] but the new list begins [1, 2], so
    // appending cannot give the order and everything is rewritten.
    bool appended = a.size() >= kept.size() && std::equal(kept.begin(), kept.end(), a.begin());
    if (appended) {
        for (auto& v : b)
            if (!in(v)) remove(v);
        for (size_t i = kept.size(); i < a.size(); ++i) append(a[i]);
        return;
    }
    // A new order: the list is written again.
    for (auto& v : b) remove(v);
    // With all old rows gone, seq starts at 1 again and follows the new order. The journal gets a
    // removal for each old element and an addition for each new one.
    for (auto& v : a) append(v);
}

// A schedule is one row keyed by its owner and the field's name as purpose; no value deletes that
// row.
void SqliteStore::WriteSchedule(int64_t owner, FieldId f, const std::optional<json>& s) {
    if (!s) {
        Stmt st(*this, "DELETE FROM schedule WHERE owner_id = ? AND purpose = ?");
        st.Bind(1, owner).Bind(2, FieldName(f)).Run("write schedule");
        return;
    }
    std::string cols, marks, sets;
    for (auto& c : ScheduleColumns()) {
        cols += std::string(", ") + c.column;
        marks += ", ?";
        // Every column is in the SET list, so a part missing from the new schedule does not keep
        // the value it had in the old row.
        sets += std::string(sets.empty() ? "" : ", ") + c.column + " = excluded." + c.column;
    }
    Stmt st(*this, "INSERT INTO schedule(owner_id, purpose" + cols + ") VALUES(?, ?" + marks +
                       ") ON CONFLICT(owner_id, purpose) DO UPDATE SET " + sets);
    st.Bind(1, owner).Bind(2, FieldName(f));
    Props p = Props::FromJson(*s);
    int i = 3;
    for (auto& c : ScheduleColumns()) st.BindCell(i++, p.find(c.field), c.type);
    st.Run("write schedule");
}

// Writes only what differs between the two states and returns the object's new version, or 0 when
// nothing differed. The field names gathered on the way become the journal entry.
uint32_t SqliteStore::Update(const EntityState& before, const Entity& now) {
    const TableDef& def = TableOf(now.kind);
    const TableSql& t = SqlOf(now.kind);
    std::string fields;
    auto note = [&](const std::string& f) { fields += (fields.empty() ? "" : ",") + f; };
    bool wrote = false;  // lists too, which their own entries journal
    try {
        // A move is written after the fields: a name that changes with it is
        // free below both parents, the old one maybe not below the new.
        const bool moved = before.parent != now.parent || before.seq != now.seq;
        if (moved) {
            if (!def.parent && now.parent)
                RaiseInvalid("A " + now.kind.str() + " cannot be moved below another object.");
            if (before.parent != now.parent) note("parent");
            if (before.seq != now.seq) note("seq");
        }
        // The fields that differ, in field order.
        auto& b = before.data.cells();
        auto& a = now.data.cells();
        // Walks both cell lists side by side, which needs each in ascending field order. With
        // fields 2, 5, 7 before and 2, 6, 7 now: 2 is compared, 5 has only an old cell and is
        // removed, 6 has only a new one and is added, 7 is compared.
        size_t i = 0, j = 0;
        while (i < b.size() || j < a.size()) {
            const Cell* old = nullptr;
            const Cell* cur = nullptr;
            if (j >= a.size() || (i < b.size() && b[i].field() < a[j].field())) {
                old = &b[i++];
            } else if (i >= b.size() || a[j].field() < b[i].field()) {
                cur = &a[j++];
            } else {
                old = &b[i++];
                cur = &a[j++];
                if (*old == *cur) continue;
            }
            FieldId f = old ? old->field() : cur->field();
            FieldRole r = t.RoleOf(f);
            wrote = true;
            switch (r.where) {
                case FieldRole::Column: {
                    const auto& col = def.columns[r.index];
                    Stmt st(*this, t.column[r.index]);
                    st.BindCell(1, cur, col.type);
                    if (cur && !Fits(cur, col.type))
                        st.Bind(2, cur->ToJson().dump());
                    else
                        st.BindNull(2);
                    st.Bind(3, AttrsText::PathOf(f)).Bind(4, now.id);
                    st.Step();
                    if (!st.Changes()) throw Conflict(Conflict::Missing, now.kind, {}, {});
                    note(FieldName(f));
                    break;
                }
                case FieldRole::List: {
                    const ListDef& l = def.lists[r.index];
                    // Nullopt means either no value or one that cannot be rows; the next lines
                    // tell the two apart. Going from [3] to [], the row is deleted and [] put in
                    // attrs; going from [3, 3] to [3], a row is added and the old list leaves
                    // attrs.
                    auto was = ListOf(old, l), will = ListOf(cur, l);
                    WriteList(l, now.id, was ? &*was : nullptr, will ? &*will : nullptr);
                    bool wasAttr = old && !was, willAttr = cur && !will;
                    if (wasAttr || willAttr) {
                        SetAttr(t, now.id, f, willAttr ? cur : nullptr);
                        note(FieldName(f));
                    }
                    break;
                }
                case FieldRole::Schedule: {
                    auto will = ScheduleOf(cur);
                    WriteSchedule(now.id, f, will);
                    // A schedule that now has its row must not leave an older form in attrs, so
                    // the key is removed unless the new value has to live there.
                    SetAttr(t, now.id, f, cur && !will ? cur : nullptr);
                    note(FieldName(f));
                    break;
                }
                case FieldRole::Attr:
                    SetAttr(t, now.id, f, cur);
                    note(FieldName(f));
                    break;
            }
        }
        if (moved) {
            wrote = true;
            Stmt st(*this, t.move);
            int i = 1;
            if (def.parent) st.BindParent(i++, now.parent);
            st.Bind(i, now.seq);
            st.Bind(i + 1, now.id);
            st.Step();
            if (!st.Changes()) throw Conflict(Conflict::Missing, now.kind, {}, {});
        }
    } catch (const SqlError& err) {
        Raise(def, now, err);
    } catch (const Conflict& c) {
        // The places that find a row missing do not all know the object's name, so the conflict is
        // thrown anew with kind, field and name. Other conflicts pass unchanged.
        if (c.type == Conflict::Missing)
            throw Conflict(Conflict::Missing, now.kind, def.unique ? def.unique : FieldName(NameField()),
                           NameOf(def, now.data));
        throw;
    }
    if (!wrote) return 0;
    // No names here with something written means that only list rows changed, and those have been
    // journaled already. A new seq below the same parent counts as Changed, not Moved.
    if (!fields.empty())
        Journal(before.parent != now.parent ? JournalEntry::Moved : JournalEntry::Changed, now.kind.c_str(),
                now.id, now.parent, NameOf(def, now.data), fields);
    const uint32_t version = Bump(now.id);
    if (!version) throw Conflict(Conflict::Missing, now.kind, FieldName(NameField()), NameOf(def, now.data));
    return version;
}

// The statement names the object table alone; rows elsewhere that refer to the object are left to
// the schema's foreign keys, which the constructor turns on.
void SqliteStore::Delete(const Entity& e) {
    const TableDef& def = TableOf(e.kind);
    Stmt st(*this, "DELETE FROM object WHERE id = ?");
    st.Bind(1, e.id);
    try {
        st.Step();
    } catch (const SqlError& err) {
        Fail("delete object", err);
    }
    if (!st.Changes()) throw Conflict(Conflict::Missing, e.kind, FieldName(NameField()), NameOf(def, e.data));
    Journal(JournalEntry::Removed, e.kind.c_str(), e.id, e.parent, NameOf(def, e.data), {});
}

// ---------------------------------------------------------------- reading

Entity SqliteStore::ReadRow(const TableDef& def, sqlite3_stmt* st) {
    // Reads by the positions SqlOf laid down. Values gather in scratch_, which is used again for
    // every row, and are handed to the entity at the end.
    const TableSql& t = SqlOf(def.kind);
    Entity e;
    e.kind = def.kind;
    int i = 0;
    e.id = sqlite3_column_int64(st, i++);
    if (def.parent) e.parent = sqlite3_column_int64(st, i++);
    e.seq = sqlite3_column_int64(st, i++);
    // Here i is the position of the first column: 3 with a parent, 2 without. The column at index
    // 2 of a table with a parent is therefore read from position 5, whatever its turn in byField.
    for (size_t c : t.byField)
        ReadCell(scratch_, t.fields[c], st, i + static_cast<int>(c), def.columns[c].type, &share_);
    i += static_cast<int>(def.columns.size());
    e.version = static_cast<uint32_t>(sqlite3_column_int64(st, i + 1));
    auto attrs = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    if (attrs && std::strcmp(attrs, "{}") != 0) {
        std::string_view text(attrs, static_cast<size_t>(sqlite3_column_bytes(st, i)));
        if (!attrs_.Read(text, scratch_)) {
            // Moves the half-read values into a temporary that is dropped at once; left in
            // scratch_, they would turn up in the next row read.
            Props().TakeFrom(scratch_);
            RaiseEngine(code::StoreError,
                        {path_ + ": damaged " + def.table + " row " + std::to_string(e.id)});
        }
    }
    e.data.TakeFrom(scratch_);
    return e;
}

namespace {
// The row of an id among rows ordered by id.
Entity* RowOf(std::vector<Entity*>& rows, int64_t id) {
    // With ids 3, 7, 9, a search for 8 stops at 9, which is not equal, and gives null. The rows
    // must be in ascending id order for this to work.
    auto it = std::lower_bound(rows.begin(), rows.end(), id, [](Entity* e, int64_t v) { return e->id < v; });
    return it != rows.end() && (*it)->id == id ? *it : nullptr;
}
}  // namespace

// Fills the list fields of rows already read: of all owners, or of one when an id is given. An
// owner without list rows is not touched, so an empty or unusual list that ReadRow took from attrs
// stays.
void SqliteStore::ReadLists(const TableDef& def, std::vector<Entity*>& rows, const int64_t* one) {
    for (auto& l : def.lists) {
        std::string table = l.table;
        Stmt st(*this, "SELECT " + std::string(l.owner) + ", " + l.value + " FROM " + table +
                           (one ? " WHERE " + std::string(l.owner) + " = ?" : std::string()) + " ORDER BY " +
                           l.owner + ", seq");
        if (one) st.Bind(1, *one);
        FieldId f = FieldOf(l.field);
        Entity* owner = nullptr;
        json list;
        std::vector<int64_t> ids;
        // Stores what has been gathered for the current owner. It does nothing before the first
        // owner or after one that is not among the rows.
        auto flush = [&] {
            if (!owner) return;
            if (l.ids)
                owner->data.SetList(f, IdList(std::move(ids)));
            else
                owner->data.set(f, list);
            ids = {};
        };
        try {
            while (st.Step()) {
                int64_t id = st.Int(0);
                // The rows come sorted by owner, so a new id means the last list is complete. For
                // rows 4 a, 4 b, 6 c, the third sets [a, b] on object 4, and the call after the
                // loop sets [c] on object 6.
                if (!owner || owner->id != id) {
                    flush();
                    owner = RowOf(rows, id);
                    list = json::array();
                    ids.clear();
                }
                if (!owner) continue;
                if (l.ids)
                    ids.push_back(st.Int(1));
                else
                    list.push_back(std::string(st.Text(1)));
            }
        } catch (const SqlError& err) {
            Fail("read " + table, err);
        }
        flush();
    }
}

// All kinds share the schedule table; the join with the kind's own table leaves out the rows of
// the others. Columns that are NULL are left out of the object that is built.
void SqliteStore::ReadSchedules(const TableDef& def, std::vector<Entity*>& rows, const int64_t* one) {
    if (def.schedules.empty()) return;
    std::string cols;
    for (auto& c : ScheduleColumns()) cols += std::string(", s.") + c.column;
    Stmt st(*this, "SELECT s.owner_id, s.purpose" + cols + " FROM schedule s JOIN " + def.table +
                       " t ON t.id = s.owner_id" + (one ? " WHERE s.owner_id = ?" : "") +
                       " ORDER BY s.owner_id");
    if (one) st.Bind(1, *one);
    try {
        while (st.Step()) {
            Entity* owner = RowOf(rows, st.Int(0));
            std::string purpose(st.Text(1));
            if (!owner || std::find_if(def.schedules.begin(), def.schedules.end(),
                                       [&](const char* p) { return purpose == p; }) == def.schedules.end())
                continue;
            Props p;
            int i = 2;
            for (auto& c : ScheduleColumns()) ReadCell(p, FieldOf(c.field), st.get(), i++, c.type);
            owner->data.set(FieldOf(purpose), p.ToJson());
        }
    } catch (const SqlError& err) {
        Fail("read schedules", err);
    }
}

// Gives 0 for a store without objects. Ids set aside by NewId do not count until their rows are
// written.
int64_t SqliteStore::MaxId() { return Number("SELECT COALESCE(MAX(id), 0) FROM object"); }

// Hands each entity to keep as soon as its row is read, then fills in lists and schedules through
// the reference keep returned. Those entities must therefore stay where they are until their table
// is finished, and keep sees them without these fields.
void SqliteStore::LoadAll(const std::function<Entity&(Entity&&)>& keep) {
    for (auto& def : Tables()) {
        std::vector<Entity*> rows;  // in id order
        {
            Stmt st(*this, SqlOf(def.kind).select);
            try {
                while (st.Step()) rows.push_back(&keep(ReadRow(def, st.get())));
            } catch (const SqlError& err) {
                Fail(std::string("read ") + def.table, err);
            }
        }
        ReadLists(def, rows, nullptr);
        ReadSchedules(def, rows, nullptr);
    }
}

// Reads one object the way LoadAll reads them all, with a single row for the lists and schedules
// to find; nullopt when the kind's table has no such id.
std::optional<Entity> SqliteStore::Load(Kind kind, int64_t id) {
    const TableDef& def = TableOf(kind);
    std::optional<Entity> e;
    {
        Stmt st(*this, SqlOf(kind).selectOne);
        st.Bind(1, id);
        try {
            if (st.Step()) e = ReadRow(def, st.get());
        } catch (const SqlError& err) {
            Fail(std::string("read ") + def.table, err);
        }
    }
    if (!e) return e;
    std::vector<Entity*> rows = {&*e};
    ReadLists(def, rows, &id);
    ReadSchedules(def, rows, &id);
    return e;
}

}  // namespace vrdeng50::detail::sqlite
