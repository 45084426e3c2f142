// Several consoles on one store: writers at the same time, a writer killed at
// any moment, changes another console's commit made impossible, and what the
// others take up from the change journal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Loader.h"
#include "engine/detail/Server.h"
#include "engine/detail/Util.h"
#include "support/QuickStore.h"
#include "support/TimeScale.h"

using namespace vrdeng50;
using detail::json;
using enginetest::EngineCodeOf;

namespace {

using support::QuickStore;
std::shared_ptr<clsApplication> LogOn(const std::string& path) { return support::QuickLogOn(path); }

// A process running f, told what it acknowledged through a pipe, one line per
// acknowledged change ("M name", "G name", ...).
struct Writer {
    pid_t pid = -1;
    int acks = -1;
    std::string text;
    // go: the pipe whose closing starts the writer ({-1, -1}: at once).
    template <class F>
    Writer(const int (&go)[2], F f) {
        // The pipe is made before the fork so that both processes have its two ends; each then
        // closes the one it does not use.
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        pid = ::fork();
        // The child never leaves this block: it ends through _exit, which runs no destructors or
        // exit handlers, so the directory and the test framework of the parent are not touched by
        // its copy.
        if (pid == 0) {
            ::close(fds[0]);
            char c;
            // The child inherited the writing end of go as well. As long as any copy of it is open
            // the read below sees no end, so the child has to give up its own.
            if (go[1] >= 0) ::close(go[1]);
            // Nothing is ever written to go; the read returns once the parent, too, has closed its
            // end. That lets all waiting writers off at nearly the same moment.
            if (go[0] >= 0) (void)::read(go[0], &c, 1);
            auto ack = [&](const std::string& line) {
                std::string l = line + "\n";
                // One write for the whole line: a pipe takes so few bytes undivided, so a process
                // killed at any moment leaves whole lines behind. A failed write ends the child
                // with 3, which the parent finds in the status.
                if (::write(fds[1], l.data(), l.size()) != static_cast<ssize_t>(l.size())) ::_exit(3);
            };
            try {
                f(ack);
            } catch (const rt::Error& e) {
                ack("E " + e.Description());
                ::_exit(1);
            } catch (const std::exception& e) {
                ack(std::string("E ") + e.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        acks = fds[0];
    }
    // Reads acknowledgements until there are n in all (or the writer ended).
    size_t ReadUntil(size_t n) {
        char buf[4096];
        while (Lines() < n) {
            ssize_t got = ::read(acks, buf, sizeof buf);
            if (got <= 0) break;
            text.append(buf, static_cast<size_t>(got));
        }
        return Lines();
    }
    size_t Lines() const { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }
    // Reads to the end first and waits afterwards: a child blocked on a full pipe would never
    // exit. It also closes the pipe, so it may be called once and ReadUntil not after it. The raw
    // wait status is returned, to be read with macros such as WIFEXITED.
    int Wait() {
        ReadUntil(SIZE_MAX);
        ::close(acks);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
    // Call it after Wait to have all lines. The kind and the space are cut off: "M W0-1" gives
    // W0-1 for kind M.
    std::vector<std::string> Acknowledged(char kind) const {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.size() > 2 && line[0] == kind) out.push_back(line.substr(2));
        return out;
    }
};

// The first two are SQLite's own checks: the first answers ok, the second one row for each broken
// reference. The third looks for identifiers given to more than one machine.
void ExpectWholeStore(const std::string& path) {
    EXPECT_EQ(enginetest::Query(path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(enginetest::Query(path, "PRAGMA foreign_key_check"), "");
    EXPECT_EQ(enginetest::Query(path, "SELECT ident FROM machine GROUP BY ident HAVING COUNT(*) > 1"), "");
}

}  // namespace

// The writers' names cannot collide, as each carries its number k; what they compete for is the
// store and the next id. A change is acknowledged only after its call returned, so whatever came
// through the pipe has to be found afterwards.
TEST(Consoles, TwoWritingAtOnceLoseNothingAndTakeNoIdTwice) {
    enginetest::TempDir dir;
    std::string path = QuickStore(dir);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<std::unique_ptr<Writer>> writers;
    for (int k = 0; k < 2; ++k)
        writers.push_back(std::make_unique<Writer>(go, [&, k](auto ack) {
            // Logged on within the child: an SQLite connection must not be carried over a fork.
            auto app = LogOn(path);
            auto root = app->AgentsRoot();
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            for (int n = 1; std::chrono::steady_clock::now() < until; ++n) {
                std::string name = "W" + std::to_string(k) + "-" + std::to_string(n);
                // Every fifth change is a group, for example W0-5, and the rest are machines, so
                // both kinds are written in turn.
                if (n % 5 == 0) {
                    if (!root->AgentGroups()->Add(name)) throw std::runtime_error("group refused " + name);
                    ack("G " + name);
                } else {
                    root->Agents()->Add(name, "10.7.0.1", 5400, agtActuator, nullptr, "");
                    ack("M " + name);
                }
            }
        }));
    ::close(go[0]);
    ::close(go[1]);
    std::vector<std::string> machines, groups;
    for (auto& w : writers) {
        int status = w->Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << status << ": " << w->text.substr(w->text.size() > 300 ? w->text.size() - 300 : 0);
        for (auto& m : w->Acknowledged('M')) machines.push_back(m);
        for (auto& g : w->Acknowledged('G')) groups.push_back(g);
    }
    EXPECT_GT(machines.size(), 20u);
    auto app = LogOn(path);
    for (auto& m : machines) EXPECT_NE(app->GetAgentByName(m), nullptr) << m;
    for (auto& g : groups) EXPECT_NE(app->GetAgentGroupByName(g), nullptr) << g;
    // The two extra are the machines the store had in the root group before. An equal count also
    // rules out a machine that is there without being acknowledged.
    EXPECT_EQ(app->AgentsRoot()->Agents()->Count(), static_cast<int32_t>(machines.size()) + 2);
    std::set<std::string> ids;
    for (auto& a : app->AgentsRoot()->Agents()->Items()) EXPECT_TRUE(ids.insert(a->ID()).second) << a->ID();
    ExpectWholeStore(path);
}

// Each round starts a writer, kills it after a random number of acknowledgements and keeps what it
// had told. The store is looked at once, after all rounds, so each new writer has also worked on
// what a killed one left.
TEST(Consoles, AWriterKilledAtAnyMomentLeavesEveryAcknowledgedChangeAndNoHalfOfOne) {
    enginetest::TempDir dir;
    std::string path = QuickStore(dir);
    unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<std::string> machines, removed, groups;
    size_t changes = 0;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; changes < 300 && std::chrono::steady_clock::now() - start <
                                             std::chrono::milliseconds(support::Scaled(20000));
         ++round) {
        // A group, two machines in it, then the group removed: its machines move to
        // the root group in the same transaction.
        const int now[2] = {-1, -1};
        Writer w(now, [&](auto ack) {
            auto app = LogOn(path);
            auto root = app->AgentsRoot();
            for (int i = 0;; ++i) {
                // Round 2, group 0 gives K2-0, and dropping the K gives its machines A2-0 and
                // B2-0. The checks after the loop rebuild the machine names from the group name in
                // this way.
                std::string g = "K" + std::to_string(round) + "-" + std::to_string(i);
                auto group = root->AgentGroups()->Add(g);
                ack("G " + g);
                for (const char* m : {"A", "B"}) {
                    group->Agents()->Add(m + g.substr(1), "10.8.0.1", 5400, agtActuator, nullptr, "");
                    ack(std::string("M ") + m + g.substr(1));
                }
                root->AgentGroups()->Remove(group);
                ack("R " + g);
            }
        });
        // One turn of the writer gives four lines, so a number from 1 to 40 spreads the kills over
        // up to ten groups and all four steps. The writer goes on while the parent reads, so the
        // kill falls somewhere past that line.
        changes += w.ReadUntil(std::uniform_int_distribution<size_t>(1, 40)(rng));
        ::kill(w.pid, SIGKILL);
        // Wait also reads the lines written between the last read and the kill; they are kept as
        // well, though not counted in changes.
        int status = w.Wait();
        // The writer never runs out of work, so one that ended by itself had an error, and the
        // start of its text is shown.
        ASSERT_TRUE(WIFSIGNALED(status)) << w.text.substr(0, 200);
        for (auto& m : w.Acknowledged('M')) machines.push_back(m);
        for (auto& g : w.Acknowledged('R')) removed.push_back(g);
        for (auto& g : w.Acknowledged('G')) groups.push_back(g);
    }
    EXPECT_GE(changes, 300u);
    ExpectWholeStore(path);
    auto app = LogOn(path);
    auto root = app->AgentsRoot();
    for (auto& m : machines) EXPECT_NE(app->GetAgentByName(m), nullptr) << m;
    for (auto& g : removed) EXPECT_EQ(app->GetAgentGroupByName(g), nullptr) << g;
    for (auto& g : groups) {
        // Whatever the kill interrupted: a group still there holds its machines,
        // a group gone left them in the root group.
        auto group = app->GetAgentGroupByName(g);
        for (const char* m : {"A", "B"}) {
            auto machine = app->GetAgentByName(m + g.substr(1));
            // The kill may have come before this machine was added; that an acknowledged one is
            // there was checked above.
            if (!machine) continue;
            EXPECT_EQ(machine->Group(), group ? group : root) << m << g.substr(1);
        }
    }
    // Every machine a change made stands in the journal written with it.
    EXPECT_EQ(enginetest::Query(
                  path,
                  "SELECT COUNT(*) FROM machine m WHERE m.name GLOB '[AB]*-*' AND NOT EXISTS "
                  "(SELECT 1 FROM journal j WHERE j.kind = 'agent' AND j.op = 1 AND j.object_id = m.id)"),
              "0\n");
}

// ---------------------------------------------------------------- conflicts

class Conflicts : public ::testing::Test {
  protected:
    // Both servers open the store before anything is changed, so each starts with the same picture
    // and b's falls behind when a commits.
    void SetUp() override {
        path = QuickStore(dir);
        a = std::make_unique<detail::Server>(path);
        b = std::make_unique<detail::Server>(path);
    }
    // b's change, made before b took up what a committed.
    int32_t ChangeOfB(const std::function<void(detail::Change&)>& f) {
        return EngineCodeOf([&] { b->Apply(f); });
    }
    enginetest::TempDir dir;
    std::string path;
    std::unique_ptr<detail::Server> a, b;
};

TEST_F(Conflicts, ANameTakenMeanwhileIsRefusedAndTheWinnerIsSeen) {
    // The root group is the first group without a parent; positions count from 0 here, unlike in
    // the API. Its id comes from the store, so a and b may both use it.
    auto root = a->Child(0, "group", 0)->id;
    a->Apply([&](detail::Change& c) { c.Create("group", root, json{{"name", "Taken"}}); });
    EXPECT_EQ(ChangeOfB([&](detail::Change& c) {
                  c.Create("group", root, json{{"name", "TAKEN"}});
              }),
              code::NameExists);
    // The refused change still brought b up to date: it finds the other's group, whatever the
    // case, with the spelling of the winner.
    ASSERT_NE(b->Find("group", "name", "taken"), nullptr);
    EXPECT_EQ(b->Find("group", "name", "taken")->data.value("name", ""), "Taken");
    // Users have their own code for it.
    a->Apply([&](detail::Change& c) { c.Create("user", 0, json{{"name", "henry"}}); });
    EXPECT_EQ(ChangeOfB([&](detail::Change& c) {
                  c.Create("user", 0, json{{"name", "henry"}});
              }),
              code::UserExists);
}

TEST_F(Conflicts, AParentOrObjectRemovedMeanwhileIsObjectRemoved) {
    // Taken from b before a changes anything. Both stay held, and the removal must show on them as
    // well as in the code returned.
    auto group = b->Find("group", "name", "Unix");
    auto machine = b->Find("agent", "name", "FINWS07");
    a->Apply([&](detail::Change& c) {
        c.Remove(a->Find("agent", "name", "FINWS07"));
        for (auto& m : a->Children(a->Find("group", "name", "Unix")->id, "agent"))
            c.SetParent(m, a->Child(0, "group", 0)->id);
        c.Remove(a->Find("group", "name", "Unix"));
    });
    // The parent id was valid when b read it and names no row any longer.
    EXPECT_EQ(ChangeOfB([&](detail::Change& c) {
                  c.Create("agent", group->id, json{{"name", "LATE01"}});
              }),
              code::ObjectRemoved);
    EXPECT_FALSE(group->exists);
    EXPECT_EQ(ChangeOfB([&](detail::Change& c) { c.Touch(machine).data["status"] = 1; }),
              code::ObjectRemoved);
    EXPECT_FALSE(machine->exists);
    EXPECT_EQ(b->Find("agent", "name", "LATE01"), nullptr);
}

TEST_F(Conflicts, MembershipsAddedByTwoConsolesAreBothKept) {
    auto gem3 = [](detail::Server& s) {
        for (auto& d : s.All("database"))
            if (d->data.value("name", "") == "GEM3") return d;
        return detail::EntityPtr();
    };
    auto sourceOf = [](detail::Server& s, const char* machine) {
        return s.Children(s.Find("agent", "name", machine)->id, "source").front();
    };
    a->Apply([&](detail::Change& c) {
        auto d = gem3(*a);
        json list = d->data.value("sources", json::array());
        list.push_back(sourceOf(*a, "FINWS07")->id);
        c.Touch(d).data["sources"] = list;
    });
    // b reads the list inside its own change, after what a committed.
    b->Apply([&](detail::Change& c) {
        // Read before Apply, the list would lack FINWS07, and storing it back whole would drop
        // what a had added.
        auto d = gem3(*b);
        json list = d->data.value("sources", json::array());
        list.push_back(sourceOf(*b, "AIXPROD")->id);
        c.Touch(d).data["sources"] = list;
    });
    detail::Server reopened(path);
    EXPECT_EQ(gem3(reopened)->data.value("sources", json::array()),
              (json{sourceOf(reopened, "FINWS07")->id, sourceOf(reopened, "AIXPROD")->id}));
}

// ---------------------------------------------------------------- the journal

TEST(Journal, TellsEachChangedRowWithItsKindIdParentNameAndFields) {
    enginetest::TempDir dir;
    std::string path = QuickStore(dir);
    auto app = LogOn(path);
    // COALESCE makes an empty journal answer 0, where MAX alone would give no number for stoll to
    // read.
    auto head = [&] {
        return std::stoll(enginetest::Query(path, "SELECT COALESCE(MAX(seq), 0) FROM journal"));
    };
    auto since = [&](int64_t seq) {
        return enginetest::Query(
            path, "SELECT op, kind, object_id, parent_id, name, fields FROM journal WHERE seq > " +
                      std::to_string(seq) + " ORDER BY seq");
    };
    auto id = [](const auto& o) { return std::to_string(o->EntityId()); };
    auto machine = app->GetAgentByName("FINWS07");
    auto finance = app->GetAgentGroupByName("Finance"), unix = app->GetAgentGroupByName("Unix");
    int64_t at = head();
    machine->Rename("FINWS08");
    // Op 4 is a change of fields: the row carries the new name and lists which field changed, not
    // the old value.
    EXPECT_EQ(since(at), "4|agent|" + id(machine) + "|" + id(finance) + "|FINWS08|name\n");
    at = head();
    machine->MoveToGroup(unix);
    // Op 3 is a move, and the parent in it is the new group, Unix.
    EXPECT_EQ(since(at), "3|agent|" + id(machine) + "|" + id(unix) + "|FINWS08|parent\n");
    auto source = machine->LogPlatformInstances()->Item(1);
    auto gem2 = app->Databases()->Item("GEM2");
    at = head();
    gem2->LogPlatformInstances()->Add(source);
    // A membership row has the source as object and the database as parent; op 1 stands for
    // joining, as it does for creating.
    EXPECT_EQ(since(at), "1|database_source|" + id(source) + "|" + id(gem2) + "||\n");
    at = head();
    gem2->LoadSchedule()->SetDaily(1, rt::Date{0.25});
    gem2->LoadSchedule()->Save();
    EXPECT_EQ(since(at), "4|database|" + id(gem2) + "||GEM2|load\n");
    at = head();
    auto aix = app->GetAgentByName("AIXPROD");
    unix->Agents()->Remove(aix);
    // Searched for and not compared whole, which leaves room for other rows the removal writes.
    // The parent is the group the machine stood in.
    EXPECT_NE(since(at).find("2|agent|" + id(aix) + "|" + id(unix) + "|AIXPROD|\n"), std::string::npos);
    at = head();
    app->Settings()->LogonTimeout(77);
    app->Users()->Add("henry", "Henry-Pass-1", "Henry-Pass-1");
    std::string added = since(at);
    EXPECT_NE(added.find("4|setting|||LogonTimeout|value\n"), std::string::npos);
    EXPECT_NE(added.find("|user|"), std::string::npos);
    // The row says that the hash changed but does not carry it.
    EXPECT_NE(added.find("4|credential|||henry|hash\n"), std::string::npos);
    // The entries of one change share its transaction number.
    EXPECT_EQ(
        enginetest::Query(path, "SELECT COUNT(DISTINCT txn) FROM journal WHERE seq > " + std::to_string(at)),
        "2\n");
}

TEST(Journal, AnotherConsoleTakesUpTheChangesInPlaceAndReadsTheStoreAgainWhenTheJournalWasCut) {
    enginetest::TempDir dir;
    std::string path = QuickStore(dir);
    auto reader = LogOn(path), writer = LogOn(path);
    auto held = reader->GetAgentByName("FINWS07");
    auto gone = reader->GetAgentByName("AIXPROD");
    auto status = reader->StatusList(0);
    EXPECT_TRUE(status->IncrementalValid(0));
    writer->GetAgentByName("FINWS07")->Rename("FINWS70");
    writer->GetAgentGroupByName("Unix")->Agents()->Remove(writer->GetAgentByName("AIXPROD"));
    writer->AgentsRoot()->AgentGroups()->Add("Elsewhere");
    EXPECT_EQ(held->Name(), "FINWS07");  // plain properties read no store
    // The lookup is what makes the reader catch up; the held objects change with it, as the next
    // lines see.
    EXPECT_NE(reader->GetAgentGroupByName("Elsewhere"), nullptr);
    EXPECT_EQ(held->Name(), "FINWS70");
    EXPECT_FALSE(gone->ExistsOnServer());
    EXPECT_EQ(reader->GetAgentByName("FINWS70"), held);
    // Taken up as records of the change lists: the list stays valid.
    EXPECT_TRUE(status->IncrementalValid(0));
    EXPECT_FALSE(reader->StatusList(0)->Items().empty());
    // A journal cut past where the reader stood: it reads the whole store, holding on to its objects.
    writer->GetAgentByName("FINWS70")->Rename("FINWS71");
    // Only the mark is set, no row is deleted: it says that the journal is cut up to 1000000, far
    // past where the reader stands.
    enginetest::Exec(path, "INSERT OR REPLACE INTO meta(key, value) VALUES('journal_pruned', '1000000')");
    EXPECT_NE(reader->GetAgentByName("FINWS71"), nullptr);
    EXPECT_EQ(held->Name(), "FINWS71");
    EXPECT_EQ(reader->GetAgentByName("FINWS71"), held);
}

// ---------------------------------------------------------------- values and columns

// Every declared field comes back as it was written: columns, the declared
// attrs, lists as rows and schedules as rows, also when a value changes into
// its column, out of it, or away.
TEST(StoreRows, EveryValueComesBackAsItWasWhateverItsType) {
    enginetest::TempDir dir;
    std::string path = dir.path() + "/rows.db";
    detail::EntityPtr machine, source, database, user;
    json machineData = {{"name", "ODD01"},
                        {"id", "12.1.9"},
                        {"port", 5400},
                        {"sysAgent", false},
                        {"version", ""},
                        {"dnsName", "odd.lan"},
                        {"properties", json::array({{{"name", "DOMAIN"}, {"value", "LAB"}}})},
                        {"installPasswordHash", "$argon2id$stand-in"},
                        {"domain", "LAB"}};
    json databaseData = {{"name", "ODDDB"},
                         {"sources", json::array()},
                         {"load", {{"kind", "never"}}},
                         {"flush", {{"kind", "daily"}, {"n1", 1}, {"t", 0.0}}},
                         {"loadedTime", 39000},  // a whole number for a real: kept as a real
                         {"sizeMB", 10}};
    json userData = {{"name", "odd"}, {"roles", json::array({"QORMNCON"})}, {"databases", json::array()}};
    {
        // The scope ends the server before the file is opened again, so the values that come back
        // were read from the store and not from memory.
        detail::Server s(path);
        s.Apply([&](detail::Change& c) {
            auto root = c.Create("group", 0, json{{"name", "Machines"}, {"root", true}});
            machine = c.Create("agent", root->id, machineData);
            source = c.Create("source", machine->id, json{{"platform", "Microsoft Windows"}});
            database = c.Create("database", 0, databaseData);
            user = c.Create("user", 0, userData);
        });
    }
    {
        detail::Server s(path);
        // Comparing the whole object also fails for a field that was added: the empty version must
        // stay as empty text and the absent status must not appear.
        EXPECT_EQ(s.Get(machine->id)->data.ToJson(), machineData);
        EXPECT_EQ(s.Get(database->id)->data.ToJson(), databaseData);
        EXPECT_EQ(s.Get(database->id)->data.find("loadedTime")->type(), detail::Cell::Real);
        EXPECT_EQ(s.Get(user->id)->data.ToJson(), userData);
        // Each value changes on its own: into its column, out of it, away.
        s.Apply([&](detail::Change& c) {
            auto& m = c.Touch(s.Get(machine->id)).data;
            m["port"] = 5401;
            m["sysAgent"] = true;
            // status is set and then cleared within one change; the null wins, so machineData
            // below gets no status.
            m["status"] = 2;
            m["name"] = "ODD02";
            m["status"] = nullptr;  // no value
            m.erase("installPasswordHash");
            m.erase("dnsName");
            auto& d = c.Touch(s.Get(database->id)).data;
            d["sources"] = json::array({source->id});
            d.erase("load");
            d["flush"] = {{"kind", "never"}};
            auto& u = c.Touch(s.Get(user->id)).data;
            u["roles"] = json::array({"QORMNCON", "QORADSYS"});
            u["databases"] = json::array({database->id});
        });
        machineData.update(json{{"port", 5401}, {"sysAgent", true}, {"name", "ODD02"}});
        machineData.erase("installPasswordHash");
        machineData.erase("dnsName");
        databaseData.erase("load");
        databaseData["flush"] = {{"kind", "never"}};
        databaseData["sources"] = json::array({source->id});
        userData["roles"] = json::array({"QORMNCON", "QORADSYS"});
        userData["databases"] = json::array({database->id});
    }
    detail::Server s(path);
    EXPECT_EQ(s.Get(machine->id)->data.ToJson(), machineData);
    EXPECT_EQ(s.Get(database->id)->data.ToJson(), databaseData);
    EXPECT_EQ(s.Get(user->id)->data.ToJson(), userData);
    // has_sys_agent holds the true as 1, and the empty end of the row is the status without a
    // value.
    EXPECT_EQ(enginetest::Query(path, "SELECT port, has_sys_agent, name, status FROM machine"),
              "5401|1|ODD02|\n");
    // Only the declared attrs fields stand beside the columns.
    EXPECT_EQ(enginetest::Query(path, "SELECT key FROM machine, json_each(machine.attrs)"), "properties\n");
    EXPECT_EQ(enginetest::Query(path, "SELECT attrs FROM gem_database"), "{}\n");
    EXPECT_EQ(enginetest::Query(path, "SELECT role FROM user_role ORDER BY seq"), "QORMNCON\nQORADSYS\n");
    EXPECT_EQ(enginetest::Query(path, "SELECT purpose, kind FROM schedule"), "flush|never\n");
}

// What another console commits reaches the change lists as records, once each;
// what this root object changes itself does not; a cut journal asks for a reload.
TEST(Journal, AnotherConsolesChangesArriveAsChangeRecords) {
    enginetest::TempDir dir;
    std::string path = QuickStore(dir);
    auto reader = LogOn(path), writer = LogOn(path);
    // Reading Items() empties the list, so each call shows only what came since the last. A line
    // is the code, the class or - for no object, the name, then the database if there is one; an
    // empty name leaves its spaces, hence the two before GEM2.
    auto drain = [&](int kind) {
        std::vector<std::string> out;
        EXPECT_TRUE(reader->StatusList(kind)->IncrementalValid(kind));
        for (auto& c : reader->StatusList(kind)->Items())
            out.push_back(std::to_string(c->ChangeCode()) + " " +
                          (c->Object() ? c->Object()->ClassName() : "-") + " " + c->Name() +
                          (c->Database() ? " " + c->Database()->Name() : ""));
        return out;
    };
    drain(0);
    drain(1);
    auto held = reader->GetAgentByName("FINWS07");
    auto os = writer->OSTypes()->Items().at(0);
    writer->GetAgentGroupByName("Finance")->Agents()->Add("NEWWS01", "10.1.1.9", 5400, 1, os, "");
    writer->GetAgentByName("FINWS07")->Rename("FINWS70");
    writer->GetAgentByName("FINWS70")->MoveToGroup(writer->GetAgentGroupByName("Unix"));
    writer->AgentsRoot()->AgentGroups()->Add("Elsewhere");
    auto gem2 = writer->Databases()->Item("GEM2");
    gem2->LogPlatformInstances()->Add(writer->GetAgentByName("FINWS70")->LogPlatformInstances()->Item(1));
    writer->Databases()->Add("GEM9", "10", "");
    // In order: a machine added, one renamed, one moved, a group added. The rename and the move
    // are two records though both are about FINWS07.
    EXPECT_EQ(drain(0),
              (std::vector<std::string>{"1 clsAgent ", "4 clsAgent ", "3 clsAgent ", "1 clsAgentGroup "}));
    // The second list has the database side: code 6 for the source that joined GEM2, 10 for the
    // new database, which is told by name and without an object.
    EXPECT_EQ(drain(1), (std::vector<std::string>{"6 clsLogPlatformInstance  GEM2", "10 - GEM9"}));
    // The records name the objects the reader holds.
    writer->GetAgentByName("FINWS70")->Rename("FINWS71");
    auto renamed = reader->StatusList(0)->Items();
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0]->Object(), rt::ObjectPtr(held));
    // Once each.
    EXPECT_TRUE(drain(0).empty());
    EXPECT_TRUE(drain(1).empty());
    // Own changes never.
    reader->GetAgentByName("NEWWS01")->Rename("NEWWS02");
    reader->Databases()->Remove("GEM9");
    EXPECT_TRUE(drain(0).empty());
    EXPECT_TRUE(drain(1).empty());
    // Removals name what was removed.
    writer->Databases()->Remove("GEM3");
    writer->GetAgentGroupByName("Elsewhere");
    writer->AgentsRoot()->AgentGroups()->Remove(writer->GetAgentGroupByName("Elsewhere"));
    EXPECT_EQ(drain(0), (std::vector<std::string>{"2 clsAgentGroup "}));
    EXPECT_EQ(drain(1), (std::vector<std::string>{"11 - GEM3"}));
    // A journal cut past the reader: both sides reload, no records are offered.
    writer->GetAgentByName("FINWS71")->Rename("FINWS72");
    enginetest::Exec(path, "INSERT OR REPLACE INTO meta(key, value) VALUES('journal_pruned', '1000000')");
    // Both lists ask for a reload, although the rename concerned only a machine: past the cut the
    // reader cannot tell what it missed.
    EXPECT_FALSE(reader->StatusList(0)->IncrementalValid(0));
    EXPECT_FALSE(reader->StatusList(1)->IncrementalValid(1));
    reader->RefreshSystemData();
    reader->RefreshAuditData();
    EXPECT_TRUE(reader->StatusList(0)->IncrementalValid(0));
    // The rename is in the reloaded data and is not offered again as a record.
    EXPECT_TRUE(reader->StatusList(0)->Items().empty());
}

TEST(Journal, ADatabasesSourcesJoiningAndLeavingElsewhereKeepTheStoresOrder) {
    enginetest::TempDir dir;
    std::string path = QuickStore(dir);
    auto reader = LogOn(path), writer = LogOn(path);
    // Gives machine and source in list order, so the comparison fails for a wrong order and not
    // only for a wrong member.
    auto names = [](const std::shared_ptr<clsApplication>& app) {
        std::vector<std::string> out;
        for (auto& s : app->Databases()->Item("GEM3")->LogPlatformInstances()->Items())
            out.push_back(s->Agent()->Name() + "/" + s->Name());
        return out;
    };
    auto held = reader->Databases()->Item("GEM3");
    auto source = [&](const char* machine) {
        return writer->GetAgentByName(machine)->LogPlatformInstances()->Item(1);
    };
    auto gem3 = writer->Databases()->Item("GEM3");
    // Each step as a fresh connection reads the store: joins at the end, leaves
    // from the middle and the end, one joining again, the list emptied and filled.
    const std::vector<std::function<void()>> steps = {
        [&] { gem3->LogPlatformInstances()->Add(source("FINWS07")); },
        [&] { gem3->LogPlatformInstances()->Add(source("AIXPROD")); },
        [&] { gem3->LogPlatformInstances()->Remove(source("FINWS07")); },
        [&] {
            gem3->LogPlatformInstances()->Add(source("FINWS07"));
            gem3->LogPlatformInstances()->Remove(source("AIXPROD"));
        },
        [&] {
            for (auto& s : gem3->LogPlatformInstances()->Items()) gem3->LogPlatformInstances()->Remove(s);
        },
        [&] { gem3->LogPlatformInstances()->Add(source("AIXPROD")); },
    };
    // GEM3 starts empty. The lists run: FINWS07; FINWS07, AIXPROD; AIXPROD; FINWS07; none;
    // AIXPROD. In the fourth step FINWS07 joins behind AIXPROD before that one leaves.
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        // The reader takes up each step from the journal, while a fresh logon reads the whole
        // store; the two ways must agree.
        EXPECT_EQ(names(reader), names(LogOn(path))) << "step " << i;
        EXPECT_EQ(held->LogPlatformInstances()->Count(), static_cast<int32_t>(names(writer).size()))
            << "step " << i;
    }
    auto aix = reader->GetAgentByName("AIXPROD")->LogPlatformInstances()->Item(1);
    EXPECT_TRUE(held->LogPlatformInstances()->Contains(aix));
    EXPECT_TRUE(reader->StatusList(1)->IncrementalValid(1));
}

// RemoveItem only hides an item on this client, so Count has to leave out exactly the hidden
// members.
TEST(Collections, ClientSideRemovalsCountOnceAndOnlyWhileTheyAreMembers) {
    enginetest::TempDir dir;
    std::string path = QuickStore(dir);
    auto app = LogOn(path);
    auto agents = app->GetAgentGroupByName("Finance")->Agents();
    const int32_t all = agents->Count();
    ASSERT_GE(all, 2);
    auto first = agents->Item(1), second = agents->Item(2);
    agents->RemoveItem(first);
    // Hiding the same machine twice must not lower the count by two.
    agents->RemoveItem(first);
    // A machine of another group hides nothing here.
    agents->RemoveItem(app->GetAgentByName("AIXPROD"));
    EXPECT_EQ(agents->Count(), all - 1);
    EXPECT_EQ(agents->Count(), static_cast<int32_t>(agents->Items().size()));
    EXPECT_FALSE(agents->Contains(first));
    EXPECT_TRUE(agents->Contains(second));
    auto sources = second->LogPlatformInstances();
    const int32_t own = sources->Count();
    ASSERT_GE(own, 1);
    sources->RemoveItem(sources->Item(1));
    EXPECT_EQ(sources->Count(), own - 1);
    EXPECT_EQ(sources->Count(), static_cast<int32_t>(sources->Items().size()));
}
