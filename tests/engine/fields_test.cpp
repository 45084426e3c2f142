// The field table is the store: every table's columns are the fields declared
// as columns, every key a store holds in attrs is a declared attrs field, and
// every field marked sealed reaches the store sealed and comes back.
#include "engine/detail/Fields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Loader.h"
#include "engine/detail/Server.h"
#include "engine/detail/Session.h"
#include "engine/detail/sqlite/Schema.h"

using namespace vrdeng50;
using detail::json;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A column as "name TYPE", as the declaration of a table would give it.
std::string ColumnOf(const std::string& name, detail::Type t) {
    switch (t) {
        case detail::Type::Int:
        case detail::Type::Bool:
            return name + " INTEGER";
        case detail::Type::Real:
            return name + " REAL";
        default:
            return name + " TEXT";
    }
}

// Every table of a store and its columns, "name TYPE" in the table's order.
std::map<std::string, std::vector<std::string>> TablesOf(const std::string& path) {
    std::map<std::string, std::vector<std::string>> out;
    for (auto& table : Lines(enginetest::Query(
             path, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name <> 'sqlite_sequence'")))
        for (auto& row : Lines(enginetest::Query(
                 path, "SELECT name || ' ' || type FROM pragma_table_info('" + table + "') ORDER BY cid")))
            out[table].push_back(row);
    return out;
}

// What the field table declares the store's tables to be, beside the store's
// own key tables.
std::map<std::string, std::vector<std::string>> DeclaredTables() {
    std::map<std::string, std::vector<std::string>> out;
    for (auto& def : detail::sqlite::Tables()) {
        auto& cols = out[def.table];
        cols = {"id INTEGER"};
        if (def.parent) cols.push_back(std::string(def.parent) + " INTEGER");
        cols.push_back("seq INTEGER");
        for (auto& f : detail::FieldsOf(def.kind.id())) {
            if (f.kept.where == detail::Kept::Column) cols.push_back(ColumnOf(f.kept.column, f.type));
            if (f.kept.where != detail::Kept::List) continue;
            const bool ids = f.type == detail::Type::Ids;
            out[f.kept.column] = {std::string(f.kept.owner) + " INTEGER",
                                  std::string(f.kept.value) + (ids ? " INTEGER" : " TEXT"), "seq INTEGER"};
        }
        cols.push_back("attrs TEXT");
    }
    auto& schedule = out["schedule"];
    schedule = {"owner_id INTEGER", "purpose TEXT"};
    for (auto& f : detail::FieldsOf(detail::Kind::None)) schedule.push_back(ColumnOf(f.kept.column, f.type));
    // The store's own tables: ids, the catalogues, the key tables and the journal.
    out["object"] = {"id INTEGER", "kind TEXT", "version INTEGER"};
    out["role"] = {"code TEXT", "description TEXT"};
    out["expert"] = {"name TEXT", "description TEXT", "seq INTEGER"};
    out["credential"] = {"user TEXT", "hash TEXT"};
    out["logon_failure"] = {"user TEXT", "failures INTEGER"};
    out["setting"] = {"key TEXT", "value TEXT"};
    out["meta"] = {"key TEXT", "value TEXT"};
    out["journal"] = {"seq INTEGER",       "txn INTEGER",       "op INTEGER", "kind TEXT",
                      "object_id INTEGER", "parent_id INTEGER", "name TEXT",  "fields TEXT"};
    return out;
}

std::set<std::string> Sorted(std::vector<std::string> v) { return {v.begin(), v.end()}; }

// The keys of every row's attrs that are no attrs field of the row's kind, as
// "table.key": a list's or a schedule's field stands there only empty, as a
// list without rows and a schedule without its row.
std::set<std::string> UndeclaredAttrs(const std::string& path) {
    std::set<std::string> out;
    for (auto& def : detail::sqlite::Tables()) {
        std::set<std::string> declared, empty;
        for (auto& f : detail::FieldsOf(def.kind.id()))
            (f.kept.where == detail::Kept::Attr ? declared : empty).insert(f.name);
        const std::string table = def.table;
        for (auto& row : Lines(enginetest::Query(path, "SELECT DISTINCT key || ' ' || value FROM " + table +
                                                           ", json_each(" + table + ".attrs)"))) {
            const std::string key = row.substr(0, row.find(' ')), value = row.substr(row.find(' ') + 1);
            if (!declared.count(key) && !(empty.count(key) && (value == "[]" || value == "{}")))
                out.insert(table + "." + key);
        }
    }
    return out;
}

json ReadJson(const fs::path& file) {
    std::ifstream f(file);
    return json::parse(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
}

// A scenario file with its bases merged in, as the unit-test mode plays it.
json Scenario(const std::string& name) {
    json doc = ReadJson(fs::path(ENGINE_TESTDATA_DIR) / "scenarios" / (name + ".json"));
    if (!doc.contains("base")) return doc;
    json merged = detail::MergeData(Scenario(doc["base"].get<std::string>()), doc);
    merged.erase("base");
    return merged;
}

}  // namespace

// The columns of every table, name and type, in order, are the ones the field
// table declares; no table stands beside them.
TEST(FieldTable, EveryTableHasTheColumnsItsFieldsDeclare) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/server.db";
    enginetest::LogOnRoot(path);
    auto tables = TablesOf(path);
    auto declared = DeclaredTables();
    for (auto& [table, columns] : declared) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(tables.count(table));
        // A column a later step added stands at the end (event_rule's fields): compared as sets.
        EXPECT_EQ(Sorted(tables[table]), Sorted(columns));
    }
    for (auto& [table, columns] : tables) EXPECT_TRUE(declared.count(table)) << table << " is not declared";
}

// Every key a store holds in attrs, of the demo store, of each scenario and of
// a store converted from the earlier layout, is an attrs field of its kind.
TEST(FieldTable, EveryKeyInAttrsIsADeclaredAttrsField) {
    enginetest::TempDir dir;
    const std::string demo = dir.path() + "/demo.db";
    enginetest::LogOnRoot(demo);
    EXPECT_EQ(UndeclaredAttrs(demo), std::set<std::string>{});

    int scenarios = 0;
    for (auto& file : fs::directory_iterator(fs::path(ENGINE_TESTDATA_DIR) / "scenarios")) {
        const std::string name = file.path().stem().string();
        if (name.starts_with("_")) continue;
        SCOPED_TRACE(name);
        const std::string path = dir.path() + "/" + name + ".db";
        {
            detail::Server server(path, [&](detail::Server& fresh) {
                fresh.Seed([&](detail::Change& c) {
                    detail::Populate(
                        c, Scenario(name), [](const std::string&, const std::string&) { return "pw"; }, true);
                });
            });
        }
        EXPECT_EQ(UndeclaredAttrs(path), std::set<std::string>{});
        ++scenarios;
    }
    EXPECT_GT(scenarios, 50);

    const std::string landed = dir.path() + "/landed.db";
    std::ifstream sql(fs::path(ENGINE_FIXTURES_DIR) / "landed-store.sql");
    enginetest::Exec(landed,
                     std::string(std::istreambuf_iterator<char>(sql), std::istreambuf_iterator<char>()));
    { detail::Server converted(landed); }
    EXPECT_EQ(UndeclaredAttrs(landed), std::set<std::string>{});
}

// Each field the table marks sealed is written through the engine's members,
// stands in the store sealed (its plain text in no file of the store), and
// comes back to the member that checks or masks it.
TEST(FieldTable, EverySealedFieldRoundTripsSealed) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/server.db";
    enginetest::LogOnRoot(path);
    {
        // A platform type whose audit profile has a secret, as a server's catalogue may.
        detail::Server server(path);
        auto type = server.Find(detail::Kind::PlatformType, "name", "Microsoft Windows");
        server.Apply([&](detail::Change& c) {
            json properties = type->data.get("auditProfileProperties");
            properties.push_back({{"name", "Agent Password"}, {"value", ""}});
            c.Touch(type).data.set(detail::FieldOf("auditProfileProperties"), properties);
        });
    }
    auto app = enginetest::LogOnRoot(path);
    auto sourceOf = [&](const char* machine, const char* platform) {
        for (auto& s : app->GetAgentByName(machine)->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == platform) return s;
        return Ptr<clsLogPlatformInstance>();
    };
    // The last value given the secret, the others as they were.
    auto withSecret = [](std::vector<std::string> values, const std::string& secret) {
        values.back() = secret;
        return values;
    };
    struct Case {
        detail::Kind kind;
        const char* field;
        std::function<detail::EntityPtr(const std::string& secret)> write;
        std::function<bool(const std::string& secret)> readBack;
    };
    const Case cases[] = {
        {detail::Kind::Source, "properties",
         [&](const std::string& secret) {
             auto s = sourceOf("VORLANE01", "Oracle");
             s->PropertyValues(withSecret(s->PropertyValues(), secret));
             return s->entity();
         },
         [&](const std::string& secret) {
             return sourceOf("VORLANE01", "Oracle")->PropertyPasswordMatches("Password", secret, false);
         }},
        {detail::Kind::Source, "auditProperties",
         [&](const std::string& secret) {
             auto s = sourceOf("FINSRV01", "Microsoft Windows");
             s->AuditProfilePropertyValues(withSecret(s->AuditProfilePropertyValues(), secret));
             return s->entity();
         },
         [&](const std::string& secret) {
             return sourceOf("FINSRV01", "Microsoft Windows")
                 ->PropertyPasswordMatches("Agent Password", secret, true);
         }},
        {detail::Kind::Source, "adminPasswordSealed",
         [&](const std::string& secret) {
             auto s = sourceOf("FINSRV01", "Microsoft Windows");
             s->StoreCredentials("LAB\\admin", secret);
             return s->entity();
         },
         [&](const std::string&) {
             return sourceOf("FINSRV01", "Microsoft Windows")->AdministratorPassword() ==
                    clsLogPlatformInstance::kMask;
         }},
        {detail::Kind::Reporting, "passwordSealed",
         [&](const std::string& secret) {
             auto vexil = app->VexilData();
             vexil->Password(secret);
             vexil->Save();
             auto kids = app->session()->server().Children(app->session()->serverRecord()->id, "reporting");
             return kids.front();
         },
         [&](const std::string&) { return app->VexilData()->Password() == clsVexilData::kMask; }},
    };
    auto session = app->session();
    int sealed = 0;
    for (size_t k = 1; k < detail::Kind::Count; ++k) {
        const auto kind = static_cast<detail::Kind::Id>(k);
        for (auto& field : detail::FieldsOf(kind)) {
            if (!field.sealed) continue;
            ++sealed;
            SCOPED_TRACE(field.name);
            const Case* c = nullptr;
            for (auto& x : cases)
                if (x.kind == kind && std::string(x.field) == field.name) c = &x;
            ASSERT_NE(c, nullptr) << "no round trip for the sealed field " << field.name;
            const std::string secret = std::string("Sealed-") + field.name + "-4711";
            const detail::EntityPtr e = c->write(secret);
            EXPECT_TRUE(c->readBack(secret));
            // In memory and in the store, sealed: the sealed text opens to the secret.
            const json value = detail::Server(path).Get(e->id)->data.get(field.name);
            std::vector<std::string> stored;
            if (field.type == detail::Type::Sealed) {
                stored.push_back(value.get<std::string>());
            } else {
                for (auto& p : value) {
                    if (p.contains("valueSealed")) stored.push_back(p["valueSealed"].get<std::string>());
                    EXPECT_NE(p.value("value", ""), secret);
                }
            }
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_TRUE(detail::IsSealedText(stored.front()));
            EXPECT_EQ(session->Unseal(stored.front()), secret);
            for (auto& file : fs::directory_iterator(dir.path())) {
                std::ifstream f(file.path(), std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
                EXPECT_EQ(bytes.find(secret), std::string::npos) << file.path();
            }
        }
    }
    EXPECT_EQ(sealed, static_cast<int>(std::size(cases)));
}
