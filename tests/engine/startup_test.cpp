// Opening the server store: what is refused and left as it is, a store of the
// earlier single-table layout converted once, the files kept from other users,
// two consoles that make the store at the same moment.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Server.h"
#include "engine/detail/sqlite/Schema.h"
#include "support/Environment.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are. A path that cannot be opened gives an empty string and
// no error; FilesIn counts on that for a link that leads nowhere.
std::string ReadAll(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Works through a connection of its own and closes it before checking the result, so a failed
// statement leaves no handle open on the store. The message is copied first because sqlite3_free
// releases it. A failed ASSERT returns from this function alone: the test is marked as failed, but
// its caller goes on.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Runs statements in WAL mode and leaves them in the -wal, unfolded, as a
// program killed before its checkpoint does.
void SqlLeftInWal(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Closing the last connection would normally fold the -wal into the database and delete it.
    // With this switch set, the statements below stay in the -wal after the close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* err = nullptr;
    int rc = sqlite3_exec(db, ("PRAGMA journal_mode=WAL;" + sql).c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
    // If the -wal were missing or empty, the cases built on this function would quietly test a
    // plain file instead.
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
}

// A store of the single-table layout, as the console before the relational schema left it.
const char* kLandedRootPassword = "RxFkJwik2iXbyiV64XiL";
// Builds the store from the SQL fixture at dir/server.db, the same path the refusal cases use. The
// mode 0644 is wider than the 0600 the migration test expects afterwards, so the narrowing shows
// there, while a refused store has to keep its 0644.
std::string LandedStore(const std::string& dir) {
    std::string path = dir + "/server.db";
    Sql(path, ReadAll(std::string(ENGINE_FIXTURES_DIR) + "/landed-store.sql"));
    // SQLite records WAL mode in the database file itself, so it outlasts this short connection
    // and the engine finds the store in that mode.
    Sql(path, "PRAGMA journal_mode=WAL");
    ::chmod(path.c_str(), 0644);
    return path;
}

// The description of the engine error a logon to the store raises.
std::string LogonFailure(const std::string& path) {
    // OpenStore stands outside the try because the file is opened at first use, here by Logon. The
    // password does not matter: the store has to be refused before it is looked at, and a refused
    // password would carry another code and fail the comparison.
    auto app = enginetest::OpenStore(path);
    try {
        app->Logon("qorroot", "whatever");
    } catch (const rt::Error& e) {
        EXPECT_EQ(EngineCode(e.Number()), code::StoreError) << e.Description();
        return e.Description();
    }
    // Reached only when the logon raised nothing. The empty text returned next then fails the
    // caller's searches as well.
    ADD_FAILURE() << "the store was opened";
    return {};
}

}  // namespace

// ---------------------------------------------------------------- refusals

struct Refusal {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores, as gtest demands.
    const char* what;
    // Prepares the folder before the engine sees it. path is always server.db in dir; what is put
    // there may be a file, a database or a link.
    std::function<void(const std::string& dir, const std::string& path)> make;
    // A part of the message, searched for with find, so the wording around it may change without
    // touching the table.
    const char* reason;
};
// gtest finds this function by the type of its argument and uses it to show the parameter;
// otherwise it would print the bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

// Every file of the folder: its bytes (those of what a link leads to), its type
// and mode, and its time of change.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
    // Keyed by file name, so comparing two such maps also shows a file that has appeared or
    // vanished, such as a new -journal or -shm.
    std::map<std::string, std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        // lstat describes a link itself while ReadAll follows it, so both a replaced link and a
        // changed target would show.
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // The contents go in as a hash, which keeps a mismatch readable for large files. The time
        // with its nanoseconds also gives away a rewrite with the very same bytes.
        out[e.path().filename().string()] = std::to_string(st.st_mode) + " " +
                                            std::to_string(st.st_mtim.tv_sec) + "." +
                                            std::to_string(st.st_mtim.tv_nsec) + " " +
                                            std::to_string(std::hash<std::string>()(ReadAll(e.path())));
    }
    return out;
}

class Refused : public ::testing::TestWithParam<Refusal> {};

// The store, its -wal and -shm keep every byte and mode, and nothing new comes beside them.
TEST_P(Refused, WithTheFileNamedAndLeftAsItWas) {
    enginetest::TempDir dir;
    std::string path = dir.path() + "/server.db";
    GetParam().make(dir.path(), path);
    // Taken after make, so it includes whatever -wal or link the case left behind. Nothing else
    // may open the store between here and the comparison: an ordinary connection of the test's own
    // could fold the -wal or create files.
    const auto before = FilesIn(dir.path());

    std::string why = LogonFailure(path);
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    EXPECT_EQ(FilesIn(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Store, Refused,
    ::testing::Values(
        Refusal{"Empty", [](auto&, auto& path) { std::ofstream(path).flush(); }, "is empty"},
        Refusal{"RandomBytes",
                [](auto&, auto& path) {
                    // The seed is fixed, so each run gets the same 65536 bytes and a failure can
                    // be repeated.
                    std::mt19937 rng(7);
                    std::string bytes(65536, '\0');
                    for (auto& b : bytes) b = static_cast<char>(rng());
                    std::ofstream(path, std::ios::binary) << bytes;
                },
                "not an SQLite database"},
        Refusal{"ForeignDatabase", [](auto&, auto& path) { Sql(path, "CREATE TABLE songs(title TEXT)"); },
                "is not a server store"},
        Refusal{"NoSchemaVersion",
                [](auto&, auto& path) {
                    // Several cases start like this: a first logon makes a complete store, the
                    // returned application is dropped at once, and the closed store is then
                    // spoiled in one respect. Here the version goes back to 0, which is also what
                    // SQLite reports for a database that never set one.
                    enginetest::LogOnRoot(path);
                    Sql(path, "PRAGMA user_version=0");
                },
                "has no schema version"},
        Refusal{"LandedStoreWithoutItsMark",
                [](auto& dir, auto& path) {
                    LandedStore(dir);
                    // Without the meta table a store of the old layout cannot be told from one
                    // that lacks its version number, so it gets the same message and is not
                    // converted.
                    Sql(path, "DROP TABLE meta");
                },
                "has no schema version"},
        Refusal{"LaterVersion",
                [](auto&, auto& path) {
                    enginetest::LogOnRoot(path);
                    // The number has to stay above kSchemaVersion for this case to mean anything.
                    Sql(path, "PRAGMA user_version=99");
                },
                "later version"},
        Refusal{"LaterVersionWithItsChangesInTheWal",
                [](auto&, auto& path) {
                    enginetest::LogOnRoot(path);
                    // The main file still carries the current version and the 99 is in the -wal
                    // alone. Reading just the main file would take this for an ordinary store, and
                    // an ordinary connection could fold the -wal into it on closing, which the
                    // comparison of the files would show.
                    SqlLeftInWal(
                        path, "PRAGMA user_version=99; CREATE TABLE later(x); INSERT INTO later VALUES(1)");
                },
                "later version"},
        Refusal{"ForeignDatabaseInWalMode",
                [](auto&, auto& path) {
                    Sql(path, "CREATE TABLE songs(title TEXT)");
                    // Another program's database with changes not yet folded in. Finding out that
                    // it is not a server store must not bring its -wal into the file either.
                    SqlLeftInWal(path, "INSERT INTO songs VALUES('first'); CREATE TABLE albums(name TEXT)");
                },
                "is not a server store"},
        Refusal{"ReadOnly",
                [](auto&, auto& path) {
                    // The store itself is complete; the mode 0400, set after the last write, is
                    // the one thing wrong with it.
                    enginetest::LogOnRoot(path);
                    ::chmod(path.c_str(), 0400);
                },
                "is read-only"},
        Refusal{"ReadOnlyWithItsChangesInTheWal",
                [](auto&, auto& path) {
                    enginetest::LogOnRoot(path);
                    // The row is committed but lives in the -wal alone, so losing or folding that
                    // file during the refusal would lose or move data that belongs to the store.
                    SqlLeftInWal(path, "INSERT INTO setting(key, value) VALUES('Pending', 'yes')");
                    ::chmod(path.c_str(), 0400);
                },
                "is read-only"},
        Refusal{"Truncated",
                [](auto&, auto& path) {
                    enginetest::LogOnRoot(path);
                    // Half the length keeps the first page with its header, so the file still
                    // looks like an SQLite database, but pages that the header and the tables
                    // refer to are gone.
                    fs::resize_file(path, fs::file_size(path) / 2);
                    ::chmod(path.c_str(), 0644);
                },
                "is damaged"},
        Refusal{"LinkToNothing",
                [](auto& dir, auto& path) { fs::create_symlink(dir + "/moved-away.db", path); },
                "is a link to /"},
        Refusal{"DamagedTable",
                [](auto&, auto& path) {
                    enginetest::LogOnRoot(path);
                    // Leaving WAL mode folds the -wal into the file and removes it. Otherwise a
                    // newer copy of the page could be read from the -wal and hide the damage made
                    // below.
                    Sql(path, "PRAGMA journal_mode=DELETE");
                    // rootpage is the number of the page where the table's tree starts, and SQLite
                    // counts pages from 1.
                    int page = std::stoi(
                        enginetest::Query(path, "SELECT rootpage FROM sqlite_schema WHERE name='machine'"));
                    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
                    // With pages of 4096 bytes, page n starts at (n - 1) * 4096: a root page of 5
                    // would start at byte 16384. The first byte of a tree page tells its kind, so
                    // overwriting this one byte is enough.
                    f.seekp(static_cast<std::streamoff>(page - 1) * 4096);
                    f << '\xff';  // no kind of page
                    f.close();
                    // The switch back concerns the header on page 1, so the spoiled page stays as
                    // it is.
                    Sql(path, "PRAGMA journal_mode=WAL");
                    ::chmod(path.c_str(), 0644);
                },
                "is damaged"},
        Refusal{"DamagedPageThree",
                [](auto&, auto& path) {
                    enginetest::LogOnRoot(path);
                    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
                    // Byte 8192, the start of page 3 with pages of 4096. Unlike the case before,
                    // the page is chosen by its position, whatever it holds, and is overwritten
                    // from end to end.
                    f.seekp(2 * 4096);
                    f << std::string(4096, '\x5a');
                    f.close();
                    ::chmod(path.c_str(), 0644);
                },
                "is damaged"},
        Refusal{"LandedStoreWithDamagedData",
                [](auto& dir, auto& path) {
                    LandedStore(dir);
                    // The JSON breaks off after its first key, so object 20 cannot be read. The
                    // message has to name that object, and the old layout has to be left as it was
                    // even though the fault turns up in the rows and not in the schema.
                    Sql(path, "UPDATE objects SET data = '{\"name\": ' WHERE id = 20");
                },
                "object 20 with damaged data"},
        Refusal{"LandedStoreWithDataNested450000Deep",
                [](auto& dir, auto& path) {
                    LandedStore(dir);
                    // This text is well-formed; what gets it refused is the depth of 450000 arrays
                    // inside one another. A reader that calls itself for each level could run out
                    // of stack on it and take the whole process down instead of raising an error.
                    Sql(path, "UPDATE objects SET data = '{\"name\": \"x\", \"extra\": " +
                                  std::string(450000, '[') + std::string(450000, ']') + "}' WHERE id = 20");
                },
                "object 20 with damaged data"},
        Refusal{"LandedStoreWithTwoMachinesOfOneName",
                [](auto& dir, auto& path) {
                    LandedStore(dir);
                    // json_set changes the name and leaves the rest of the row valid. Each of the
                    // two machines could be converted by itself; it is the pair that cannot.
                    Sql(path, "UPDATE objects SET data = json_set(data, '$.name', 'FINSRV01') WHERE id = 27");
                },
                "two objects named FINSRV01"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(StorePath, ALongerPathThanTheSystemTakesIsAStoreErrorNamingIt) {
    enginetest::TempDir dir;
    // Linux file systems usually take names of up to 255 bytes. The first path exceeds that in a
    // folder, the second in the file itself, with 300 letters and ".db" making 303.
    for (std::string path : {dir.path() + "/" + std::string(300, 'f') + "/server.db",
                             dir.path() + "/" + std::string(300, 'd') + ".db"}) {
        SCOPED_TRACE(path);
        std::string why = LogonFailure(path);
        // Looks for the folder part only. In the first path that part contains the long name; in
        // the second it is just the temporary folder.
        EXPECT_NE(why.find(path.substr(0, path.find_last_of('/'))), std::string::npos) << why;
    }
}

TEST(StorePath, WithAControlCharacterIsRefusedBeforeAnythingIsMade) {
    struct Case {
        const char* what;
        std::string store;     // below the folder; "" for the default store
        std::string dataHome;  // below the folder: XDG_DATA_HOME
        const char* shown;     // the path as the refusal shows it
    };
    // Two names are split into adjacent literals because a hex escape takes every hex digit that
    // follows: written in one piece, the 31 after \x9b or the bd after \xae would be read as part
    // of the escape. The bytes are the UTF-8 forms of U+009B and U+202E, which is how the refusal
    // shows them.
    const Case cases[] = {
        {"NewlineInTheFolder", "new\nline/server.db", "", "new\\nline/server.db"},
        {"EscapeInTheFolder", "esc\x1b[2J/server.db", "", "esc\\x1b[2J/server.db"},
        {"C1ControlInTheName",
         "csi\xc2\x9b"
         "31m.db",
         "", "csi\\u009b31m.db"},
        {"RightToLeftOverride",
         "evil\xe2\x80\xae"
         "bd.db",
         "", "evil\\u202ebd.db"},
        {"NewlineInTheDataHome", "", "data\nhome/share", "data\\nhome/share/vorlane/server.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::TempDir dir;
        std::string home = dir.path() + "/" + c.dataHome;
        support::ScopedEnv env({{"XDG_DATA_HOME", home.c_str()}, {"VORLANE_STORE", nullptr}});
        // An empty path asks for the default store, which lies below XDG_DATA_HOME. That is how
        // the last case gets its line break into the path without naming a store.
        std::string path = c.store.empty() ? "" : dir.path() + "/" + c.store;
        // Whatever the engine prints on the way is caught, since a warning with the raw path in it
        // would send the control characters straight to the terminal.
        testing::internal::CaptureStderr();
        int32_t code = 0;
        std::string why;
        try {
            // Settings is the first use of the store and so the call that has to fail; no logon is
            // needed for it.
            enginetest::OpenStore(path)->Settings();
        } catch (const rt::Error& e) {
            code = EngineCode(e.Number());
            why = e.Description();
        }
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, code::StoreError);
        EXPECT_NE(why.find(dir.path() + "/" + c.shown), std::string::npos) << why;
        EXPECT_NE(why.find("control character"), std::string::npos) << why;
        EXPECT_EQ(printed, "");
        EXPECT_TRUE(fs::is_empty(dir.path()));  // no folder, no lock, no store
    }
}

// ---------------------------------------------------------------- the earlier layout

// The version the step of the rules' field columns starts from.
constexpr int kBeforeRuleFieldColumns = 4;

// As the schema before the rules' fields got columns left the rules and the
// requirements: the fields in the attributes, the time parts named date, day
// and time, the group reference a column of its own (here, of the Who requirements).
static void RulesAndRequirementsAsBefore(const std::string& path) {
    // Each table is copied aside, dropped, made again in the older form and filled from the copy.
    // Dropping a table drops its index too, so both indexes are made again. The columns are filled
    // by position: the start goes over as day, hour, minute, but the end as day, minute, hour. For
    // field 4 the name moves to group_ref as 'Admins' and field_name becomes NULL. The seven
    // fields of a rule become one array, "fields", in attrs.
    enginetest::Exec(path, R"sql(
CREATE TABLE new_requirement AS SELECT * FROM requirement;
DROP TABLE requirement;
CREATE TABLE requirement(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  condition_id INTEGER NOT NULL REFERENCES condition(id),
  seq INTEGER NOT NULL,
  type INTEGER, field INTEGER, value TEXT, field_name TEXT, group_ref TEXT,
  from_date INTEGER, from_day INTEGER, from_time INTEGER,
  to_date INTEGER, to_day INTEGER, to_time INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX requirement_condition ON requirement(condition_id, seq);
INSERT INTO requirement SELECT id, condition_id, seq, type, field, value,
  CASE WHEN field = 4 THEN NULL ELSE field_name END, CASE WHEN field = 4 THEN 'Admins' END,
  from_day, from_hour, from_minute, to_day, to_minute, to_hour, attrs FROM new_requirement;
DROP TABLE new_requirement;
CREATE TABLE new_rule AS SELECT * FROM event_rule;
DROP TABLE event_rule;
CREATE TABLE event_rule(
  id INTEGER PRIMARY KEY REFERENCES object(id) ON DELETE CASCADE,
  policy_id INTEGER NOT NULL REFERENCES policy(id),
  seq INTEGER NOT NULL,
  list INTEGER, hidden INTEGER, rule_id TEXT, description TEXT, severity INTEGER,
  attrs TEXT NOT NULL DEFAULT '{}');
CREATE INDEX event_rule_policy ON event_rule(policy_id, seq);
INSERT INTO event_rule SELECT id, policy_id, seq, list, hidden, rule_id, description, severity,
  json_set(attrs, '$.fields', json_array(field1, field2, field3, field4, field5, field6, field7)) FROM new_rule;
DROP TABLE new_rule;
)sql");
}

TEST(Migration, AStoreOfTheEarlierLayoutKeepsEveryObject) {
    enginetest::TempDir dir;
    std::string path = LandedStore(dir.path());
    // Every object as the earlier layout held it.
    struct Old {
        std::string kind;
        int64_t parent, seq;
        nlohmann::json data;
    };
    // Ordered by id, which the end of the test uses: the last key is the highest id the old store
    // had given out.
    std::map<int64_t, Old> old;
    std::istringstream rows(enginetest::Query(path, "SELECT id, kind, parent, seq, data FROM objects"));
    for (std::string line; std::getline(rows, line);) {
        std::vector<std::string> f;
        // A row arrives as id|kind|parent|seq|data. Four pieces are cut off at the bars, so
        // "7|x|3|1|{...}" gives 7, x, 3 and 1. The data is then taken from the first brace to the
        // end of the line, because its text may contain bars of its own.
        for (size_t at = 0, bar; f.size() < 4; at = bar + 1) {
            bar = line.find('|', at);
            f.push_back(line.substr(at, bar - at));
        }
        size_t data = line.find('{');
        auto parsed = nlohmann::json::parse(line.substr(data));
        // An event rule's seven fields are field1 .. field7 now.
        if (f[1] == "eventrule" && parsed.contains("fields")) {
            for (size_t i = 0; i < 7; ++i) parsed["field" + std::to_string(i + 1)] = parsed["fields"][i];
            parsed.erase("fields");
        }
        old[std::stoll(f[0])] = {f[1], std::stoll(f[2]), std::stoll(f[3]), parsed};
    }
    // An empty or misread listing would leave the loop below with nothing to compare, and the test
    // would pass for no reason.
    ASSERT_GT(old.size(), 50u);
    // Both tables get new names in the conversion, setting and credential. Comparing the output of
    // SELECT * therefore asks for the same columns in the same order, not just for the same rows.
    std::string settings = enginetest::Query(path, "SELECT * FROM settings ORDER BY key");
    std::string credentials = enginetest::Query(path, "SELECT * FROM credentials ORDER BY user");

    {
        // Opening the server converts the store. The block ends before the file is queried, so the
        // version, tables and mode checked below are those the server left after it was gone.
        detail::Server server(path);
        for (auto& [id, o] : old) {
            SCOPED_TRACE(id);
            auto e = server.Get(id);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->kind.str(), o.kind);
            EXPECT_EQ(e->parent, o.parent);
            EXPECT_EQ(e->seq, o.seq);
            EXPECT_EQ(e->data.ToJson(), o.data);
        }
    }
    EXPECT_EQ(enginetest::Query(path, "PRAGMA user_version"),
              std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    EXPECT_EQ(enginetest::Query(path, "SELECT * FROM setting ORDER BY key"), settings);
    EXPECT_EQ(enginetest::Query(path, "SELECT * FROM credential ORDER BY user"), credentials);
    // The old tables must be gone, not kept beside the new ones, where they would hold a second
    // copy that no longer changes.
    EXPECT_EQ(enginetest::Query(path, "SELECT name FROM sqlite_schema WHERE name IN ('objects', 'settings')"),
              "");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The converted store serves the console as before.
    auto app = enginetest::OpenStore(path);
    app->Logon("qorroot", kLandedRootPassword);
    EXPECT_EQ(app->GetAgentByName("FINWS07")->Group()->Name(), "Branch");
    auto branch = app->GetAgentByName("BRANCH01");
    ASSERT_NE(branch, nullptr);
    auto source = branch->LogPlatformInstances()->Item(1);
    int32_t weekday = 0, interval = 0;
    rt::Date time;
    // The weekday comes out of the schedule stored with the source, so this also checks that
    // nested data came through the conversion in a form the classes can read.
    EXPECT_TRUE(source->CollectSchedule()->IsWeekly(weekday, time, interval));
    EXPECT_EQ(weekday, 3);
    auto gem4 = app->Databases()->Item("GEM4");
    EXPECT_TRUE(gem4->LogPlatformInstances()->Contains(source));
    // The getter answers with the mask in place of the password, for a converted store as for a
    // new one.
    EXPECT_EQ(app->VexilData()->Password(), clsVexilData::kMask);
    auto henry = app->Users()->ItemByName("henry");
    EXPECT_TRUE(henry->HasRole("QORADSYS"));
    EXPECT_TRUE(henry->Databases()->Contains(gem4));
    // New machines continue the numbering and the ids.
    auto added = app->AgentsRoot()->Agents()->Add("AFTER01", "10.9.0.1", 5400, agtActuator, nullptr, "");
    EXPECT_EQ(added->ID(), "12.1.7");
    // The conversion keeps the old ids, so a new object has to start above the highest of them or
    // it would collide with an existing one.
    EXPECT_GT(added->EntityId(), old.rbegin()->first);
    // The first application is let go before the store is opened again, so the machine found below
    // has to come from the store and not from an object still held.
    app.reset();
    auto again = enginetest::OpenStore(path);
    again->Logon("henry", "Henry-Fixture-1");
    EXPECT_NE(again->GetAgentByName("AFTER01"), nullptr);
}

TEST(Migration, AStoreLeftWithATransactionToRollBackIsConvertedFromWhatWasCommitted) {
    enginetest::TempDir dir;
    std::string path = LandedStore(dir.path());
    // In WAL mode an unfinished transaction does not get into the database file. Only with a
    // rollback journal can a writer leave that file half changed, so the mode the fixture was
    // given is taken back first.
    Sql(path, "PRAGMA journal_mode=DELETE");
    // A writer that dies with part of its transaction written into the file.
    pid_t pid = ::fork();
    if (pid == 0) {
        // This is the child. The results are not checked here; the parent looks at the journal
        // file instead.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // With a cache of 8 pages SQLite has to write changed pages to the file before any commit,
        // after saving their old contents in the journal; the blob of 400000 bytes sees to it that
        // the cache overflows. The child then leaves through _exit without closing the connection,
        // since a close would roll the transaction back and tidy the journal away.
        sqlite3_exec(
            db,
            "PRAGMA cache_size=8; BEGIN; UPDATE objects SET data = json_set(data, '$.name', 'HALF' || id);"
            "CREATE TABLE filler(x); INSERT INTO filler VALUES(zeroblob(400000));",
            nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Makes sure that there is something to roll back. Without a filled journal the conversion
    // would start from an orderly file and the test would show nothing.
    ASSERT_GT(fs::file_size(path + "-journal"), 0u);

    auto app = enginetest::OpenStore(path);
    app->Logon("qorroot", kLandedRootPassword);
    EXPECT_NE(app->GetAgentByName("FINWS07"), nullptr);
    // HALF20 is the name the dead writer gave to object 20. Finding it would mean that the
    // conversion read the half-written pages before rolling them back.
    EXPECT_EQ(app->GetAgentByName("HALF20"), nullptr);
    EXPECT_EQ(enginetest::Query(path, "PRAGMA user_version"),
              std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

TEST(Migration, AStoreOfSchemaOneNamesEventSourcesByTheirAuditedMachine) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/server.db";
    enginetest::LogOnRoot(path).reset();
    // In schema 1 the unique index covers the machine and the platform but not the audited
    // machine, so a server could hold a single Oracle source. The wider rule has to come from the
    // upgrade.
    Sql(path,
        "DROP INDEX event_source_platform;"
        "CREATE UNIQUE INDEX event_source_platform ON event_source(machine_id, platform COLLATE NOCASE);"
        "DROP TABLE logon_failure;"
        "PRAGMA user_version=1;");
    // A store marked as version 1 goes through the later steps too, so the tables those steps
    // reshape must be in their old form as well.
    RulesAndRequirementsAsBefore(path);
    {
        auto app = enginetest::LogOnRoot(path);
        auto server = app->GetAgentByName(app->ServerName());
        auto type = app->OSTypes()->ItemByName("Microsoft Windows")->PlatformTypes()->ItemByName("Oracle");
        // The server's own "Microsoft Windows" and a remote source of that name; a second "Oracle".
        auto windows =
            app->OSTypes()->ItemByName("Microsoft Windows")->PlatformTypes()->ItemByName("Microsoft Windows");
        server->LogPlatformInstances()->Add(windows, "Microsoft Windows", "LABPC1", true, "");
        server->LogPlatformInstances()->Add(type, "Oracle", "DBHOST02", true, "");
        // The same platform and the same audited machine remain a duplicate after the upgrade, and
        // the different case of the letters does not make them two.
        EXPECT_EQ(enginetest::EngineCodeOf(
                      [&] { server->LogPlatformInstances()->Add(type, "oracle", "dbhost02", true, ""); }),
                  code::NameExists);
    }
    EXPECT_EQ(enginetest::Query(path, "PRAGMA user_version"),
              std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    // A second application reads the sources again, so the count covers what was stored: the
    // Oracle source the store had from its start and the one added above.
    auto again = enginetest::LogOnRoot(path);
    int32_t oracles = 0;
    for (auto& source : again->GetAgentByName(again->ServerName())->LogPlatformInstances()->Items())
        if (source->ActivePlatformName() == "Oracle") ++oracles;
    EXPECT_EQ(oracles, 2);
}

TEST(Migration, AStoreOfSchemaThreeKeepsItsListsInOrderAndGrowsThemAtTheEnd) {
    enginetest::TempDir dir;
    const std::string fresh = dir.path() + "/fresh.db", path = dir.path() + "/server.db";
    enginetest::LogOnRoot(fresh);
    {
        auto app = enginetest::LogOnRoot(path);
        auto gem2 = app->Databases()->Item("GEM2");
        // Added before the schema is turned back, so the upgrade meets a list whose order can be
        // lost: AIXPROD was there from the start and FINSRV01 comes second.
        gem2->LogPlatformInstances()->Add(app->GetAgentByName("FINSRV01")->LogPlatformInstances()->Item(1));
    }
    // As schema 3 left it: without the indexes of the lists' order.
    enginetest::Exec(path,
                     "DROP INDEX database_source_order; DROP INDEX user_role_order; "
                     "DROP INDEX user_database_order; PRAGMA user_version=3");
    RulesAndRequirementsAsBefore(path);
    // Compares the stored CREATE texts, so an upgraded store must end up with the same tables and
    // indexes as a new one down to their wording; tables that merely work alike are not enough.
    const std::string schema = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";
    auto app = enginetest::LogOnRoot(path);
    EXPECT_EQ(enginetest::Query(path, "PRAGMA user_version"),
              std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    EXPECT_EQ(enginetest::Query(path, schema), enginetest::Query(fresh, schema));
    auto members = app->Databases()->Item("GEM2")->LogPlatformInstances();
    // Added after the upgrade, so it shows where new members go: behind the two that were there,
    // not in front of them or between them.
    members->Add(app->GetAgentByName("FINWS07")->LogPlatformInstances()->Item(1));
    std::vector<std::string> names;
    for (auto& s : members->Items()) names.push_back(s->Name());
    const std::vector<std::string> expected = {"AIXPROD AIX", "FINSRV01 Microsoft Windows",
                                               "FINWS07 Microsoft Windows"};
    EXPECT_EQ(names, expected);
    names.clear();
    // Reads the list through another application, so the order has to come from the store and not
    // from the collection that app already holds.
    for (auto& s : enginetest::LogOnRoot(path)->Databases()->Item("GEM2")->LogPlatformInstances()->Items())
        names.push_back(s->Name());
    EXPECT_EQ(names, expected);
}

TEST(Migration, AStoreOfTheFirstSchemaIsUpgradedOnceToTheSchemaANewStoreHas) {
    enginetest::TempDir dir;
    const std::string fresh = dir.path() + "/fresh.db", path = dir.path() + "/server.db";
    enginetest::LogOnRoot(fresh);
    auto root = enginetest::LogOnRoot(path);
    // A changed setting gives the upgrade something of the user's to keep; it is looked for at the
    // end of the test.
    root->Settings()->LogonTimeout(228);
    root.reset();
    // As the first schema left it: without the table of refused logons.
    enginetest::Exec(path, "DROP TABLE logon_failure; PRAGMA user_version=1");
    RulesAndRequirementsAsBefore(path);
    const std::string schema = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";
    // Read before the upgrade and compared after it, so a step that wrote journal entries of its
    // own would show as well as one that lost some.
    const std::string journal = enginetest::Query(path, "SELECT * FROM journal ORDER BY seq");

    auto app = enginetest::OpenStore(path);
    // Does two things at once: it opens the store, which runs the upgrade, and it records a
    // refused logon in the table the upgrade has just made. The "qorroot|1" read below is this one
    // failure.
    EXPECT_EQ(EngineCodeOf([&] { app->Logon("qorroot", "wrong"); }), code::LogonRefused);
    EXPECT_EQ(enginetest::Query(path, "PRAGMA user_version"),
              std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    EXPECT_EQ(enginetest::Query(path, schema), enginetest::Query(fresh, schema));
    EXPECT_EQ(enginetest::Query(path, "SELECT * FROM logon_failure"), "qorroot|1\n");
    // What the store held stays, the journal too, and it serves the console as before.
    EXPECT_EQ(enginetest::Query(path, "SELECT * FROM journal ORDER BY seq"), journal);
    // One refused attempt does not lock the account: the right password still gets in, and it is
    // the one from before the upgrade.
    app->Logon("qorroot", enginetest::InitialPassword(path));
    EXPECT_EQ(app->Settings()->LogonTimeout(), 228);
}

TEST(Migration, AStoreOfTheSchemaBeforeKeepsRuleFieldsRequirementTimesAndGroupReferences) {
    enginetest::TempDir dir;
    const std::string fresh = dir.path() + "/fresh.db", path = dir.path() + "/server.db";
    enginetest::LogOnRoot(fresh);
    enginetest::LogOnRoot(path).reset();
    RulesAndRequirementsAsBefore(path);
    // Marked as version 4, so the upgrade starts with the step that gives the fields their
    // columns, while the tests of the earlier schemas reach that step after others.
    enginetest::Exec(path, "PRAGMA user_version=" + std::to_string(kBeforeRuleFieldColumns));
    const std::string schema = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";

    auto app = enginetest::LogOnRoot(path);
    EXPECT_EQ(enginetest::Query(path, "PRAGMA user_version"),
              std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    EXPECT_EQ(enginetest::Query(path, schema), enginetest::Query(fresh, schema));
    // json_type gives NULL where the path does not exist, and NULL does not pass a WHERE. A count
    // of 0 therefore means that no rule still carries the old array beside its new columns.
    EXPECT_EQ(enginetest::Query(path, "SELECT count(*) FROM event_rule WHERE json_type(attrs, '$.fields')"),
              "0\n");
    auto draft = app->PolicySection(pstWork)->ItemByName("Draft");
    auto set = draft->GroupDefSets()->Item(1);
    // This requirement runs from day 1, 8:00, to day 5, 17:30. The older table held its end as
    // to_date 5, to_day 30 and to_time 17, so the upgrade has to cross the last two. Moving them
    // over in their order would give hour 30 and minute 17.
    auto when = set->GroupDefs(gcWhen)->ItemByIndex(1)->Conditions()->Item(1)->Item(1);
    EXPECT_EQ(when->RequirementType(), 9);
    EXPECT_EQ((std::vector<int32_t>{when->FromDay(), when->FromHour(), when->FromMinute(), when->ToDay(),
                                    when->ToHour(), when->ToMinute()}),
              (std::vector<int32_t>{1, 8, 0, 5, 17, 30}));
    // The name was in group_ref in the older form, with field_name empty, and has to be served as
    // FieldName again.
    auto who = set->GroupDefs(gcWho)->ItemByIndex(1)->Conditions()->Item(1)->Item(1);
    EXPECT_EQ(who->FieldName(), "Admins");
    EXPECT_EQ(who->Value(), "Administrator");
    auto rule = draft->EventRuleSet()->PolicyRules()->Item(1);
    std::vector<std::string> fields;
    for (int32_t i = 1; i <= 7; ++i) fields.push_back(rule->Field(i));
    EXPECT_EQ(fields, (std::vector<std::string>{"Administrators", "Failures", "*", "Finance servers", "*",
                                                "*", "*"}));
    EXPECT_TRUE(draft->EventRuleSet()->PolicyRules()->Item(2)->Hidden());
    // The moved fields are written where they now live.
    rule->Field(3, "Office hours");
    draft->EventRuleSet()->Save();
    EXPECT_EQ(enginetest::LogOnRoot(path)
                  ->PolicySection(pstWork)
                  ->ItemByName("Draft")
                  ->EventRuleSet()
                  ->PolicyRules()
                  ->Item(1)
                  ->Field(3),
              "Office hours");
}

// The version the step of the objects' versions starts from, and a store of it
// (the demo data of a first start).
constexpr int kBeforeObjectVersions = 7;
// Belongs to the accounts inside schema7-store.sql. Whoever makes that fixture anew has to change
// this constant with it.
const char* kSchema7RootPassword = "rbyoK3Z5BmQCFp0Nbrsf";

TEST(Migration, AStoreOfSchemaSevenGivesEveryObjectAVersionAndKeepsWhatItHeld) {
    enginetest::TempDir dir;
    const std::string fresh = dir.path() + "/fresh.db", path = dir.path() + "/server.db";
    enginetest::LogOnRoot(fresh);
    // Starts from a stored dump of the schema, unlike the tests for schemas 1, 3 and 4, which make
    // a new store and turn it back by hand.
    Sql(path, ReadAll(std::string(ENGINE_FIXTURES_DIR) + "/schema7-store.sql"));
    // Checks the fixture and not the engine: a dump of another version would skip the step this
    // test is about.
    ASSERT_EQ(enginetest::Query(path, "PRAGMA user_version"), std::to_string(kBeforeObjectVersions) + "\n");
    const std::string schema = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";
    // Listed before the first open, so that the upgrade can neither drop an object nor give it
    // another id unnoticed.
    const std::string objects = enginetest::Query(path, "SELECT id, kind FROM object ORDER BY id");
    const std::string journal = enginetest::Query(path, "SELECT * FROM journal ORDER BY seq");

    auto app = enginetest::OpenStore(path);
    app->Settings();  // opens the store
    EXPECT_EQ(enginetest::Query(path, "PRAGMA user_version"),
              std::to_string(detail::sqlite::kSchemaVersion) + "\n");
    EXPECT_EQ(enginetest::Query(path, schema), enginetest::Query(fresh, schema));
    EXPECT_EQ(enginetest::Query(path, "SELECT id, kind FROM object ORDER BY id"), objects);
    // Objects from before the step start at version 1, which makes the first save of one of them
    // version 2.
    EXPECT_EQ(enginetest::Query(path, "SELECT count(*) FROM object WHERE version <> 1"), "0\n");
    EXPECT_EQ(enginetest::Query(path, "SELECT * FROM journal ORDER BY seq"), journal);
    app->Logon("qorroot", kSchema7RootPassword);
    // A save counts on from there, for the one object it changed.
    auto set = app->PolicySection(pstWork)->ItemByName("Draft")->GroupDefSets()->Item(1);
    set->GroupDefs(gcWho)->Item("Administrators")->Significance(61);
    set->Save();
    EXPECT_EQ(enginetest::Query(path,
                                "SELECT g.name, o.version FROM object o JOIN group_def g ON g.id = o.id "
                                "WHERE o.version <> 1"),
              "Administrators|2\n");
    app.reset();
    auto again = enginetest::OpenStore(path);
    again->Logon("qorroot", kSchema7RootPassword);
    EXPECT_EQ(again->PolicySection(pstWork)
                  ->ItemByName("Draft")
                  ->GroupDefSets()
                  ->Item(1)
                  ->GroupDefs(gcWho)
                  ->Item("Administrators")
                  ->Significance(),
              61);
}

// ---------------------------------------------------------------- files

TEST(StoreFiles, AreTheOwnersOnly) {
    enginetest::TempDir dir;
    // The default store below base folders that do not exist yet.
    support::ScopedEnv env(
        {{"XDG_DATA_HOME", (dir.path() + "/home/.local/share").c_str()}, {"VORLANE_STORE", nullptr}});
    std::string path = clsApplication::DefaultStorePath();
    // Ends the test at once if the environment did not take effect, because the default store
    // would then be made somewhere outside the temporary folder.
    ASSERT_EQ(path, dir.path() + "/home/.local/share/vorlane/server.db");
    // With a umask of 022 new files usually come out as 0644 and new folders as 0755, so the
    // narrower modes expected below have to be the engine's own doing. The mask belongs to the
    // whole process and is put back once the files exist.
    mode_t old = ::umask(022);
    auto app = enginetest::OpenStore("");
    app->Settings();
    app->Logon("qorroot", enginetest::InitialPassword(path));
    // The group and the sealed password give the store something to write, so that the files
    // listed below are there to be looked at. app has to stay open until then: when the last
    // connection closes, SQLite removes -wal and -shm.
    app->AgentsRoot()->AgentGroups()->Add("Written");
    auto vexil = app->VexilData();
    vexil->Password("Sealed-With-The-Key");
    vexil->Save();
    ::umask(old);
    const std::pair<std::string, mode_t> modes[] = {
        {dir.path() + "/home", 0700},
        {dir.path() + "/home/.local", 0700},
        {dir.path() + "/home/.local/share", 0700},
        {dir.path() + "/home/.local/share/vorlane", 0700},
        {path, 0600},
        {path + "-wal", 0600},
        {path + "-shm", 0600},
        {path + ".key", 0600},
        {path + ".initial-password", 0600},
    };
    for (const auto& [file, mode] : modes) {
        SCOPED_TRACE(file);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // st_mode also holds the type of the file; the mask leaves the nine permission bits.
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
}

TEST(StoreFiles, RootsNewPasswordTakesTheFileOfTheFirstAway) {
    enginetest::TempDir dir;
    std::string path = dir.path() + "/server.db";
    auto app = enginetest::LogOnRoot(path);
    ASSERT_TRUE(fs::exists(path + ".initial-password"));
    // For root the call ends in the error RootPasswordChanged, and the file has to be gone all the
    // same. The check for the file above makes sure that there was one to remove.
    EXPECT_EQ(EngineCodeOf([&] { app->CurrentUser()->ChangePassword("Root-Second-1", "Root-Second-1"); }),
              code::RootPasswordChanged);
    EXPECT_FALSE(fs::exists(path + ".initial-password"));
    // Another user's new password leaves it alone.
    enginetest::TempDir other;
    // Needs a store of its own, because the first one has just lost its password file.
    std::string second = other.path() + "/server.db";
    auto app2 = enginetest::LogOnRoot(second);
    app2->Users()
        ->Add("henry", "Henry-First-1", "Henry-First-1")
        ->ChangePassword("Henry-Next-2", "Henry-Next-2");
    EXPECT_TRUE(fs::exists(second + ".initial-password"));
}

// ---------------------------------------------------------------- first starts at once

TEST(StoreCreation, ConsolesStartingAtOnceMakeOneStoreWithOnePassword) {
    // Several rounds, each with a new folder, because processes that start together do not meet at
    // the same point in each run.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        enginetest::TempDir dir;
        // The folder vorlane does not exist yet, so the children compete for making it as well as
        // for making the store.
        std::string path = dir.path() + "/vorlane/server.db";
        int go[2];
        // Nothing is ever written to this pipe. The children block in read until the last open
        // write end is closed, and then all get the end of file together.
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < 3; ++i) {
            pid_t pid = ::fork();
            // The child inherits the write end and has to close its copy first; while one process
            // still holds one, the end of file does not come and the children would wait forever.
            if (pid == 0) {
                ::close(go[1]);
                char c;
                (void)::read(go[0], &c, 1);  // all start when the pipe closes
                // Whatever happens, the child leaves through _exit, with 1 for any exception.
                // Returning instead would run the rest of the test a second time and destroy the
                // objects copied from the parent, dir among them.
                try {
                    enginetest::OpenStore(path)->Settings();
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            children.push_back(pid);
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            // A child killed by a signal has no exit status, so WIFEXITED is asked first and a
            // crash counts as a failure too.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        auto app = enginetest::OpenStore(path);
        // Account and password file have to come from the same console. If two of them had each
        // made a password, the file could hold one and the store the other, and this logon would
        // be refused.
        EXPECT_NO_THROW(app->Logon("qorroot", enginetest::InitialPassword(path)));
        ASSERT_TRUE(app->LoggedOn());
        EXPECT_EQ(enginetest::Query(path, "SELECT COUNT(*) FROM console_user WHERE name = 'qorroot'"), "1\n");
        EXPECT_EQ(app->AgentsRoot()->AgentGroups()->Count(), 2);  // the demo data, once
        EXPECT_FALSE(fs::exists(path + ".new"));
    }
}
