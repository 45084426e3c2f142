// What the store reads back is what was written: membership lists, changed one
// row at a time, keep their order in memory and in the store, and a failed
// change puts them back; the values a row keeps beside its columns read as they were.
#include <gtest/gtest.h>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Server.h"

using namespace vrdeng50;
using detail::json;

namespace {

// Copies the ids out in list order. A missing field reads as an empty list, so an emptied list and
// an absent one look alike here. The result is a separate vector, so callers may change the
// entity's list while walking it.
std::vector<int64_t> IdsOf(const detail::EntityPtr& e, const char* field) {
    std::vector<int64_t> out;
    for (auto& v : e->data.value(field, json::array())) out.push_back(v.get<int64_t>());
    return out;
}

// A database holding the first five of six sources of one machine.
struct ListStore {
    // Kept after the change that made it: the tests read the list through this same pointer to see
    // what later changes did in memory.
    detail::EntityPtr db;
    // Ids of all six sources, in order of creation. sources[0] to sources[4] are in the list at
    // first; sources[5] is a real source left outside it, ready to join.
    std::vector<int64_t> sources;

    explicit ListStore(detail::Server& server) {
        // One change makes everything, parents first, because each child needs the id its parent
        // got from Create.
        server.Apply([&](detail::Change& c) {
            auto group = c.Create("group", 0, {{"name", "G"}, {"root", true}});
            auto machine = c.Create("agent", group->id, {{"name", "M1"}});
            for (int i = 1; i <= 6; ++i)
                sources.push_back(
                    c.Create("source", machine->id, {{"platform", "S" + std::to_string(i)}})->id);
            json ids = json::array();
            for (int i = 0; i < 5; ++i) ids.push_back(sources[static_cast<size_t>(i)]);
            db = c.Create("database", 0, {{"name", "GEM"}, {"sources", ids}});
        });
    }
};

TEST(StoreLists, AJoinAndALeaveEachWriteOneRowAndKeepTheOrder) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/raw.db";
    std::vector<int64_t> s;
    int64_t dbId = 0;
    {
        // This server closes at the end of the block, so the one opened next has to load the list
        // from the file and not from memory shared with the writer.
        detail::Server server(path);
        ListStore made(server);
        s = made.sources;
        dbId = made.db->id;
    }
    detail::Server server(path);
    auto db = server.Get(dbId);
    // Each row comes back as "id|seq" and a newline, the form in which the expected text below is
    // put together.
    const std::string rows =
        "SELECT source_id, seq FROM database_source WHERE database_id = " + std::to_string(dbId) +
        " ORDER BY seq";
    const std::string before = enginetest::Query(path, rows);
    // The list starts as s0 to s4 with seq 1 to 5. Taking out s1 leaves a gap at 2, s5 then gets
    // 6, and s1 comes back with 7, not its old 2. Three separate changes make each step start from
    // what the one before stored.
    server.Apply([&](detail::Change& c) { c.RemoveFromList(db, detail::FieldOf("sources"), s[1]); });
    server.Apply([&](detail::Change& c) { c.AddToList(db, detail::FieldOf("sources"), s[5]); });
    server.Apply([&](detail::Change& c) { c.AddToList(db, detail::FieldOf("sources"), s[1]); });
    const std::vector<int64_t> expected = {s[0], s[2], s[3], s[4], s[5], s[1]};
    EXPECT_EQ(IdsOf(db, "sources"), expected);
    // The rows that stayed are as they were; the joined ones follow the last.
    std::string kept;
    // A row that stayed still has its first seq, its index plus one: s[2] keeps 3 although it is
    // now second in the list. Closing the gap by renumbering would fail here.
    for (size_t i : {0u, 2u, 3u, 4u}) kept += std::to_string(s[i]) + "|" + std::to_string(i + 1) + "\n";
    EXPECT_EQ(enginetest::Query(path, rows),
              kept + std::to_string(s[5]) + "|6\n" + std::to_string(s[1]) + "|7\n")
        << before;
    // Adding a member twice or taking out one that is not there changes nothing.
    server.Apply([&](detail::Change& c) {
        // The return value tells whether the list changed. s[0] is already a member, and 999999 is
        // the id of no member, so both calls give false.
        EXPECT_FALSE(c.AddToList(db, detail::FieldOf("sources"), s[0]));
        EXPECT_FALSE(c.RemoveFromList(db, detail::FieldOf("sources"), 999999));
    });
    EXPECT_EQ(IdsOf(db, "sources"), expected);
    // A second server on the same file shows that the order in memory is also the order a fresh
    // load gives.
    detail::Server reopened(path);
    EXPECT_EQ(IdsOf(reopened.Get(dbId), "sources"), expected);
}

TEST(StoreLists, AFailedChangePutsTheListBackInItsOrder) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/raw.db";
    detail::Server server(path);
    ListStore made(server);
    auto& s = made.sources;
    const auto f = detail::FieldOf("sources");
    // A copy taken before the change, since made.db itself is edited in place and put back.
    const std::vector<int64_t> was = IdsOf(made.db, "sources");
    // Before the throw the list goes from 0 1 2 3 4 to 0 1 3 4, then 0 1 3 4 5, then 1 3 4 5, then
    // 1 3 4 5 2. Putting back the right members is not enough: s[0] must return to the front and
    // s[2] to the middle.
    EXPECT_THROW(server.Apply([&](detail::Change& c) {
        c.RemoveFromList(made.db, f, s[2]);
        c.AddToList(made.db, f, s[5]);
        c.RemoveFromList(made.db, f, s[0]);
        c.AddToList(made.db, f, s[2]);
        RaiseEngine(code::InvalidArgument, {"stop"});
    }),
                 rt::Error);
    EXPECT_EQ(IdsOf(made.db, "sources"), was);
    // The list goes on from there, in memory and in the store.
    server.Apply([&](detail::Change& c) { c.RemoveFromList(made.db, f, s[3]); });
    const std::vector<int64_t> now = {s[0], s[1], s[2], s[4]};
    EXPECT_EQ(IdsOf(made.db, "sources"), now);
    detail::Server reopened(path);
    EXPECT_EQ(IdsOf(reopened.Get(made.db->id), "sources"), now);
}

TEST(StoreLists, AnotherConnectionTakesUpJoinsAndLeaves) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/raw.db";
    detail::Server one(path);
    ListStore made(one);
    // Opened once the five sources are in the store and before the next change, so this server has
    // to learn of that change through CatchUp.
    detail::Server two(path);
    auto& s = made.sources;
    const auto f = detail::FieldOf("sources");
    one.Apply([&](detail::Change& c) {
        c.RemoveFromList(made.db, f, s[0]);
        c.AddToList(made.db, f, s[5]);
    });
    two.CatchUp();
    EXPECT_EQ(IdsOf(two.Get(made.db->id), "sources"), IdsOf(made.db, "sources"));
    // Emptied: no members, as the store reads it.
    one.Apply([&](detail::Change& c) {
        // IdsOf hands the loop its own copy of the ids, so removing members does not disturb the
        // walk.
        for (int64_t id : IdsOf(made.db, "sources")) c.RemoveFromList(made.db, f, id);
    });
    two.CatchUp();
    EXPECT_TRUE(IdsOf(two.Get(made.db->id), "sources").empty());
    // A new server reads the emptied list straight from the file, apart from what CatchUp did in
    // the second one.
    EXPECT_TRUE(IdsOf(detail::Server(path).Get(made.db->id), "sources").empty());
}

// The values a row keeps beside its columns (in its JSON attrs) read as they
// were written, of every kind: a declared field's, and whatever a store of an
// earlier version left there, also when many rows share one text.
TEST(StoreRows, ValuesBesideTheColumnsReadAsTheyWereWritten) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/raw.db";
    // One value for each way a reader could go wrong: "big" has more digits than a double can
    // hold, the empty list and empty object must stay distinct, and a null sits deep inside an
    // object.
    const json values = {{"text", "plain"},
                         {"long", "a text longer than twelve bytes"},
                         {"escaped", "tab\there \"quoted\" \\ \u00e9"},
                         {"empty", ""},
                         {"int", -42},
                         {"big", 1234567890123456789LL},
                         {"real", 2.5},
                         {"exp", 1e300},
                         {"yes", true},
                         {"no", false},
                         {"list", {1, "two", {{"three", 3}}}},
                         {"object", {{"a", json::array()}, {"b", {{"c", nullptr}}}}},
                         {"emptyList", json::array()},
                         {"emptyObject", json::object()}};
    const json source = {{"platform", "Oracle"},
                         {"adminAccount", "dom\\reader"},
                         {"userInformation", true},
                         {"properties", json::array({{{"name", "Database"}, {"value", "ORCL"}}})},
                         {"loaded", {{"17", 250}}}};
    int64_t a = 0, b = 0, n = 0, src = 0, rec = 0;
    {
        detail::Server server(path);
        server.Apply([&](detail::Change& c) {
            a = c.Create("group", 0, json{{"name", "A"}, {"root", true}})->id;
            b = c.Create("group", 0, json{{"name", "B"}})->id;
            n = c.Create("group", 0, json{{"name", "N"}})->id;
            src = c.Create("source", c.Create("agent", a, json{{"name", "M1"}})->id, source)->id;
            rec = c.Create("server", 0, json{{"name", "S"}, {"syslogUpdates", 3}, {"limits", values}})->id;
        });
    }
    // As a store of an earlier version left them: any key, any value, a column's
    // value of another type beside its column.
    const auto attrs = [&](int64_t id, const json& v) {
        // The JSON text goes between single quotes as it is, so the values used here must not
        // contain a single quote.
        enginetest::Exec(
            path, "UPDATE machine_group SET attrs = '" + v.dump() + "' WHERE id = " + std::to_string(id));
    };
    // The same values are tried at two depths: for a as one object under a single key, for b as
    // the top-level keys of attrs.
    attrs(a, json{{"extra", values}});
    attrs(b, values);
    // With the name column NULL, the number in attrs is what the field reads as, still a number
    // and not the text "17".
    enginetest::Exec(path, "UPDATE machine_group SET name = NULL, attrs = '{\"name\": 17}' WHERE id = " +
                               std::to_string(n));
    // Each field as its own value.
    detail::Server server(path);
    EXPECT_EQ(server.Get(a)->data.get("extra"), values);
    for (auto& [key, v] : values.items()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(server.Get(b)->data.get(key), v);
        // Equal JSON numbers can differ in kind, as 1 and 1.0 do, so the type is compared as well
        // as the value.
        EXPECT_EQ(server.Get(b)->data.get(key).type(), v.type());
    }
    EXPECT_EQ(server.Get(b)->data.get("name"), "B");
    EXPECT_EQ(server.Get(n)->data.get("name"), 17);
    // Comparing the whole object also catches a field that was lost or one that appeared on its
    // own.
    EXPECT_EQ(server.Get(src)->data.ToJson(), source);
    EXPECT_EQ(server.Get(rec)->data.get("limits"), values);
    EXPECT_EQ(server.Get(rec)->data.get("syslogUpdates"), 3);
}

// A change that writes a field its kind does not declare, or a value of another
// type than the field's, is refused before anything is written or held: the
// store, the objects in memory and a working copy stay as they were.
TEST(StoreRows, AnUndeclaredFieldOrAValueOfAnotherTypeIsRefused) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/raw.db";
    detail::Server server(path);
    detail::EntityPtr group, machine, source, user, policy, set;
    server.Apply([&](detail::Change& c) {
        group = c.Create("group", 0, json{{"name", "G"}, {"root", true}});
        machine = c.Create("agent", group->id, json{{"name", "M1"}, {"port", 5400}});
        source = c.Create("source", machine->id, json{{"platform", "Oracle"}});
        user = c.Create("user", 0, json{{"name", "u"}, {"roles", json::array({"QORMNCON"})}});
        policy = c.Create("policy", 0, json{{"name", "P"}, {"section", 3}});
        set = c.Create("groupdefset", policy->id, json{{"name", "S"}});
    });
    struct Case {
        const char* what;
        // Points at the variables above, which are already filled when the table is built, so each
        // case works on the live object.
        detail::EntityPtr* object;
        const char* field;
        json value;
    } cases[] = {
        {"a field no kind declares", &group, "extra", 1},
        {"a field of another kind", &machine, "platform", "Oracle"},
        {"a text for a number", &machine, "port", "5400"},
        {"a number for a truth value", &machine, "sysAgent", 1},
        {"a real for a whole number", &machine, "status", 1.5},
        {"a text for a real", &policy, "date", "today"},
        {"a list for a text", &source, "adminAccount", json::array({"x"})},
        {"no role code", &user, "roles", json::array({"QORMNCON", "notarole"})},
        {"a role twice", &user, "roles", json::array({"QORMNCON", "QORMNCON"})},
        {"a schedule of another form", &source, "collect", {{"kind", "daily"}, {"n1", "one"}}},
        {"a plain secret", &source, "adminPasswordSealed", "secret"},
        {"a plain secret in the properties", &source, "properties",
         json::array({{{"name", "Password"}, {"valueSealed", "secret"}}})},
        {"a name in a working copy", &set, "name", 5},
    };
    const std::string rows =
        "SELECT (SELECT group_concat(attrs) FROM machine_group) || (SELECT group_concat(attrs) FROM machine) "
        "|| "
        "(SELECT group_concat(attrs) FROM event_source) || (SELECT COUNT(*) FROM journal) || "
        "(SELECT COUNT(*) FROM object)";
    const std::string before = enginetest::Query(path, rows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const detail::EntityPtr& e = *c.object;
        const json was = e->data.ToJson();
        const auto write = [&](detail::Change& change) {
            // FieldOf is called inside the change, so a refusal by the lookup and one by set both
            // arrive at the EXPECT_THROW around it.
            change.Touch(e).data.set(detail::FieldOf(c.field), c.value);
        };
        EXPECT_THROW(server.Apply(write), detail::FieldError);
        EXPECT_THROW(server.Apply([&](detail::Change& change) {
            json data = was;
            // Name and platform are dropped before the bad value goes in. In the other order, the
            // cases that test those two fields would lose their value and no longer test anything.
            data.erase("name");
            data.erase("platform");
            data[c.field] = c.value;
            change.Create(e->kind, e->parent, data);
        }),
                     detail::FieldError);
        // Each case also runs as a held change on the set's id, even when it touches another
        // object; only the last case writes to the set itself.
        EXPECT_THROW(server.ApplyHeld(set->id, write), detail::FieldError);
        // The refused write must not leave a working copy behind, or the next case would start
        // from a held one.
        EXPECT_FALSE(server.Holds(set->id));
        EXPECT_EQ(e->data.ToJson(), was);
        EXPECT_EQ(enginetest::Query(path, rows), before);
    }
}

TEST(StoreRows, ARowWhoseAttrsAreDamagedIsRefused) {
    // Five of the texts break JSON syntax: a cut-off literal, two values in a row, an unclosed
    // list, an unclosed text, a missing colon. "[1]" is valid JSON but not an object, and is
    // refused all the same.
    for (const char* attrs :
         {"{\"a\": tru}", "{\"a\": 1 2}", "{\"a\": [1, }", "[1]", "{\"a\": \"x}", "{\"a\" 1}"}) {
        SCOPED_TRACE(attrs);
        enginetest::TempDir dir;
        const std::string path = dir.path() + "/raw.db";
        int64_t id = 0;
        {
            detail::Server server(path);
            server.Apply([&](detail::Change& c) { id = c.Create("group", 0, {{"name", "A"}})->id; });
        }
        enginetest::Exec(path, "UPDATE machine_group SET attrs = '" + std::string(attrs) +
                                   "' WHERE id = " + std::to_string(id));
        // Opening the server is enough to raise the error, with no Get: one damaged row stops the
        // whole store from loading.
        EXPECT_EQ(enginetest::EngineCodeOf([&] { detail::Server again(path); }), code::StoreError);
    }
}

}  // namespace
