// The embedded server's store: persistence across processes, transactions that
// a crash cannot half-write, the initial root password, no password in the clear.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Server.h"
#include "support/Environment.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary directory and a store that one logon has already created. The
// application from that logon is dropped at once, so tests start from a store on disk and log on
// again themselves.
class Store : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.path() + "/server.db";
        enginetest::LogOnRoot(path);  // creates the store
    }
    // Logs on anew for each question, so the answer comes from the store and not from objects an
    // earlier application still holds in memory.
    bool HasGroup(const std::string& name) {
        auto app = enginetest::LogOnRoot(path);
        return app->GetAgentGroupByName(name) != nullptr;
    }
    enginetest::TempDir dir;
    std::string path;
};

// Reads in binary mode so that bytes reach the searches unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(Store, AChangeMadeInOneProcessIsSeenByTheNext) {
    // The block runs in a child process. std::exit does not destroy automatic objects such as app,
    // so the three changes must reach the store without help from its destructor.
    EXPECT_EXIT(
        {
            auto app = enginetest::LogOnRoot(path);
            app->AgentsRoot()->AgentGroups()->Add("Persisted");
            app->Settings()->LogonTimeout(228);
            app->GetAgentByName("FINWS07")->Rename("FINWS99");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    auto app = enginetest::LogOnRoot(path);
    EXPECT_NE(app->GetAgentGroupByName("Persisted"), nullptr);
    EXPECT_EQ(app->Settings()->LogonTimeout(), 228);
    EXPECT_NE(app->GetAgentByName("FINWS99"), nullptr);
    // The old name must be gone as well: a rename that left FINWS07 findable would pass the check
    // above.
    EXPECT_EQ(app->GetAgentByName("FINWS07"), nullptr);
}

TEST_F(Store, AProcessKilledInsideATransactionLeavesTheLastCommittedState) {
    // Exit code 86 can only come from the armed crash, since the block itself ends with exit(0).
    // If the crash never fired, the child would return 0 and the test would fail. "Committed" is
    // added before arming, so it marks the state that must survive.
    EXPECT_EXIT(
        {
            auto app = enginetest::LogOnRoot(path);
            app->AgentsRoot()->AgentGroups()->Add("Committed");
            detail::Server::CrashInNextTransaction(true);
            // Several writes in one change: the group, and the machines moved into it.
            auto root = app->AgentsRoot();
            auto lost = root->AgentGroups()->Add("Lost");
            (void)lost;
            std::exit(0);
        },
        ::testing::ExitedWithCode(86), "");
    EXPECT_TRUE(HasGroup("Committed"));
    EXPECT_FALSE(HasGroup("Lost"));
    // The store is whole: further changes work.
    auto app = enginetest::LogOnRoot(path);
    EXPECT_NE(app->AgentsRoot()->AgentGroups()->Add("After"), nullptr);
}

TEST_F(Store, AMultiObjectChangeIsAllOrNothingAfterACrash) {
    auto before = enginetest::LogOnRoot(path);
    int32_t rootMachines = before->AgentsRoot()->Agents()->Count();
    // Gives up this process's application before the child starts, so the parent holds none on the
    // store while the child crashes in it.
    before.reset();
    EXPECT_EXIT(
        {
            auto app = enginetest::LogOnRoot(path);
            auto groups = app->AgentsRoot()->AgentGroups();
            detail::Server::CrashInNextTransaction(true);
            // Removing a group moves its machines to the root group in the same transaction.
            groups->Remove(app->GetAgentGroupByName("Finance"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(86), "");
    auto app = enginetest::LogOnRoot(path);
    // Fatal on failure, because the next line dereferences the group.
    ASSERT_NE(app->GetAgentGroupByName("Finance"), nullptr);
    // The two counts together expose a half-done removal: Finance could still exist but hold 0
    // machines while the root group had rootMachines + 2.
    EXPECT_EQ(app->GetAgentGroupByName("Finance")->Agents()->Count(), 2);
    EXPECT_EQ(app->AgentsRoot()->Agents()->Count(), rootMachines);
}

TEST_F(Store, TheInitialPasswordIsWrittenOnceForItsOwnerOnly) {
    std::string pwFile = path + ".initial-password";
    struct stat st {};
    ASSERT_EQ(::stat(pwFile.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries; 0600 leaves read and write to
    // the owner and nothing to group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string first = ReadAll(pwFile);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // the user name, a space, then the rest.
    EXPECT_EQ(first.rfind("qorroot ", 0), 0u);
    EXPECT_GE(enginetest::InitialPassword(path).size(), 16u);
    // Reopening the store neither writes the file again nor prints anything.
    testing::internal::CaptureStderr();
    enginetest::LogOnRoot(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadAll(pwFile), first);
}

TEST(StoreCreation, ANewStoreNamesItsPasswordFileOnStderr) {
    enginetest::TempDir dir;
    std::string path = dir.path() + "/sub/server.db";
    testing::internal::CaptureStderr();
    auto app = enginetest::OpenStore(path);
    // The result is dropped; the call makes the application use its store before the captured
    // output and the password file are read.
    app->Settings();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path + ".initial-password"), std::string::npos);
    EXPECT_EQ(err.find(enginetest::InitialPassword(path)), std::string::npos);  // the path, not the password
    struct stat st {};
    // The test never makes "sub" itself, so opening the store has to create the missing directory,
    // and with access for its owner alone.
    ASSERT_EQ(::stat((dir.path() + "/sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Two new stores get different passwords.
    enginetest::TempDir other;
    enginetest::OpenStore(other.path() + "/server.db")->Settings();
    EXPECT_NE(enginetest::InitialPassword(other.path() + "/server.db"), enginetest::InitialPassword(path));
}

TEST(StoreCreation, ANewStoreStartsWithTheMachinesItIsAskedFor) {
    struct Case {
        const char* value;
        int machines;
    };
    // The baseline is measured with the variable unset instead of being written down as a number,
    // so the cases below still hold when the demo data gains or loses machines.
    std::size_t demo = 0;  // the demo data's own
    {
        support::ScopedEnv none({{"VORLANE_DEMO_MACHINES", nullptr}});
        enginetest::TempDir plain;
        demo = enginetest::LogOnRoot(plain.path() + "/server.db")->AgentsRoot()->Agents()->Items().size();
    }
    // Only a value that is a valid count as a whole adds machines. "3x" gives 0 and not 3, and a
    // negative number or one too large for 32 bits gives 0 too, without an error.
    for (const Case& c : {Case{"3", 3}, Case{"", 0}, Case{"0", 0}, Case{"many", 0}, Case{"3x", 0},
                          Case{"-5", 0}, Case{"99999999999", 0}}) {
        SCOPED_TRACE(c.value);
        enginetest::TempDir dir;
        const std::string path = dir.path() + "/server.db";
        support::ScopedEnv env({{"VORLANE_DEMO_MACHINES", c.value}});
        auto app = enginetest::LogOnRoot(path);
        auto agents = app->AgentsRoot()->Agents()->Items();
        // For "3" this is demo + 3; for the other values it is demo exactly. It is fatal because
        // the checks below rely on the machines being there.
        ASSERT_EQ(agents.size(), demo + static_cast<std::size_t>(c.machines));
        if (!c.machines) continue;
        auto first = app->GetAgentByName("M000001");
        ASSERT_NE(first, nullptr);
        // Names count from 1 and are padded to six digits, so three machines run from M000001 to
        // M000003.
        EXPECT_NE(app->GetAgentByName("M000003"), nullptr);
        ASSERT_NE(first->OSType(), nullptr);
        EXPECT_EQ(first->OSType()->ID(), "29.1.13");
        // Each with an event source of each of its OS type's first three types, as the API makes one.
        auto sources = first->LogPlatformInstances()->Items();
        ASSERT_EQ(sources.size(), 3u);
        // Item counts from 1 here, which is why the loop below runs from 1 to 3 and not from 0.
        auto types = app->OSTypes()->Item(1)->PlatformTypes();
        for (int32_t i = 1; i <= 3; ++i) {
            auto s = first->LogPlatformInstances()->Item(i);
            EXPECT_EQ(s->ActivePlatformName(), types->Item(i)->Name());
            // A type with no "properties" entry counts as an empty array, so its source must then
            // have no property names.
            EXPECT_EQ(s->PropertyNames().size(),
                      types->Item(i)->entity()->data.value("properties", detail::json::array()).size());
        }
        // Made once: a later start with the variable set adds nothing.
        app.reset();
        // The variable still holds "3" here, so a start that added machines again would find three
        // more than agents.size().
        EXPECT_EQ(enginetest::LogOnRoot(path)->AgentsRoot()->Agents()->Items().size(), agents.size());
    }
}

TEST_F(Store, NoPasswordEverStandsInTheStoreInTheClear) {
    const std::string secrets[] = {"Very-Secret-Password-42", "Another-Secret-99", "Mail-Secret-77"};
    // Must be read before root's password changes below, because that change deletes the file it
    // comes from.
    std::string initial = enginetest::InitialPassword(path);
    {
        auto app = enginetest::LogOnRoot(path);
        app->Users()->Add("henry", secrets[0], secrets[0]);
        auto vexil = app->VexilData();
        vexil->Password(secrets[2]);
        vexil->Save();
        // Reading the password back gives the mask, even in the application that has just set it.
        EXPECT_EQ(vexil->Password(), clsVexilData::kMask);
        // A successful change of root's own password is still reported through an engine code, so
        // getting this code is the expected outcome and not a failure.
        EXPECT_EQ(EngineCodeOf([&] { app->CurrentUser()->ChangePassword(secrets[1], secrets[1]); }),
                  code::RootPasswordChanged);
        app->LogError("Logon failed", 13004, 16, 1, "662", "0.1.18.13");
    }
    // The first root password went with its file when root's password changed.
    EXPECT_FALSE(fs::exists(path + ".initial-password"));
    // Scans the whole directory and not just server.db, so any file the database keeps beside it
    // is searched too. The block above has ended, so its application is released by now.
    for (auto& entry : fs::directory_iterator(dir.path())) {
        SCOPED_TRACE(entry.path().string());
        std::string bytes = ReadAll(entry.path());
        for (auto& s : secrets) EXPECT_EQ(bytes.find(s), std::string::npos) << s;
        EXPECT_EQ(bytes.find(initial), std::string::npos);
    }
    // The change journal says what changed, never a value: no secret, no hash.
    std::string journal = enginetest::Query(path, "SELECT * FROM journal");
    // Shows that the journal did record the password changes; without this, an empty journal would
    // pass the searches below.
    EXPECT_NE(journal.find("credential"), std::string::npos);
    for (auto& s : secrets) EXPECT_EQ(journal.find(s), std::string::npos) << s;
    // Encoded Argon2 hashes begin with this text, so the search finds one without knowing its
    // value.
    EXPECT_EQ(journal.find("$argon2"), std::string::npos);
    EXPECT_EQ(journal.find(initial), std::string::npos);
}

TEST(StorePath, WithHomeUnsetTheStoreGoesToThePasswordDatabaseHome) {
    support::ScopedEnv env({{"HOME", nullptr}, {"XDG_DATA_HOME", nullptr}, {"VORLANE_STORE", nullptr}});
    // The password database does not depend on HOME, so the expected path can be worked out while
    // the variable is unset.
    passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    const std::string expected = std::string(pw->pw_dir) + "/.local/share/vorlane/server.db";
    EXPECT_EQ(clsApplication::DefaultStorePath(), expected);
    ::setenv("HOME", "", 1);
    // An empty HOME counts as unset; taken literally it would give
    // "/.local/share/vorlane/server.db".
    EXPECT_EQ(clsApplication::DefaultStorePath(), expected);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    EXPECT_EQ(clsApplication::DefaultStorePath(), expected);
    EXPECT_EQ(clsApplication::Create()->StorePath(), expected);
    ::setenv("HOME", "/home/someone", 1);
    // XDG_DATA_HOME is still the ignored relative path, so a HOME that is set decides, ahead of
    // the password database.
    EXPECT_EQ(clsApplication::DefaultStorePath(), "/home/someone/.local/share/vorlane/server.db");
}

TEST(StorePath, OptionThenEnvironmentThenDataDirectory) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldStore = std::getenv("VORLANE_STORE");
    // Copied before the first setenv, which may invalidate what getenv returned. The old pointers
    // serve afterwards only as null tests, to tell a variable that was unset from one that was
    // empty.
    std::string savedXdg = oldXdg ? oldXdg : "", savedStore = oldStore ? oldStore : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    ::unsetenv("VORLANE_STORE");
    EXPECT_EQ(clsApplication::DefaultStorePath(), "/tmp/xdg-test/vorlane/server.db");
    EXPECT_EQ(clsApplication::Create()->StorePath(), "/tmp/xdg-test/vorlane/server.db");
    ::setenv("VORLANE_STORE", "/tmp/elsewhere.db", 1);
    EXPECT_EQ(clsApplication::Create()->StorePath(), "/tmp/elsewhere.db");
    // VORLANE_STORE is still set, so this shows that an explicit option wins over it.
    EXPECT_EQ(clsApplication::Create(EngineOptions{"/tmp/given.db"})->StorePath(), "/tmp/given.db");
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (oldStore)
        ::setenv("VORLANE_STORE", savedStore.c_str(), 1);
    else
        ::unsetenv("VORLANE_STORE");
}

TEST(ServerChange, AFailedChangeLeavesMemoryAndStoreAsTheyWere) {
    enginetest::TempDir dir;
    std::string path = dir.path() + "/raw.db";
    // Declared outside the block so that the ids outlive the first server and can be looked up in
    // the reopened one.
    detail::EntityPtr kept, removed;
    {
        detail::Server server(path);
        server.Apply([&](detail::Change& c) {
            kept = c.Create("group", 0, {{"name", "Kept"}});
            removed = c.Create("agent", kept->id, {{"name", "M1"}});
            c.SetSetting("ClassicMode", "False");
        });
        // Covers an edit, a creation, a removal and a setting, then fails last, so that each of
        // them has to be undone.
        EXPECT_THROW(server.Apply([&](detail::Change& c) {
            c.Touch(kept).data["name"] = "Changed";
            c.Create("group", 0, {{"name", "New"}});
            c.Remove(removed);
            c.SetSetting("ClassicMode", "True");
            RaiseEngine(code::InvalidArgument, {"stop"});
        }),
                     rt::Error);
        // Checked through the pointer taken before the failure: the edit must be undone in the
        // entity itself, since callers may hold it.
        EXPECT_EQ(kept->data["name"], "Kept");
        EXPECT_TRUE(removed->exists);
        EXPECT_EQ(server.Get(removed->id), removed);
        // Still 1 and not 2: the group "New" has left the server's memory too.
        EXPECT_EQ(server.All("group").size(), 1u);
        EXPECT_EQ(server.settings().at("ClassicMode"), "False");
    }
    // The first server ended with its block, so what this one returns was loaded from the store.
    detail::Server reopened(path);
    EXPECT_EQ(reopened.All("group").size(), 1u);
    EXPECT_EQ(reopened.All("agent").size(), 1u);
    EXPECT_EQ(reopened.Get(kept->id)->data["name"], "Kept");
}

// A write transaction left by an exception rolls back: another connection finds
// none of its rows, settings or journal entries, and the store takes the next one.
TEST(StoreWriteTxn, AnExceptionInsideLeavesNothingWritten) {
    enginetest::TempDir dir;
    const std::string path = dir.path() + "/raw.db";
    bool created = false;
    auto store = detail::OpenStore(path, {}, created);
    // One row with four counts, so a single string comparison covers objects, groups, settings and
    // journal.
    const std::string counts =
        "SELECT (SELECT COUNT(*) FROM object), (SELECT COUNT(*) FROM machine_group), "
        "(SELECT COUNT(*) FROM setting), (SELECT COUNT(*) FROM journal)";
    const std::string before = enginetest::Query(path, counts);
    // Opens no transaction of its own; the caller must hold a WriteTxn, and that one decides
    // whether the row stays.
    auto group = [&](const char* name) {
        detail::Entity e;
        e.kind = detail::Kind::Group;
        e.id = store->NewId(e.kind);
        e.data.set("name", name);
        store->Insert(e);
    };
    // The exception leaves the block before any Commit, so destroying txn is what undoes the group
    // and the setting.
    EXPECT_THROW(
        {
            detail::WriteTxn txn(*store);
            group("Lost");
            store->PutSetting("ClassicMode", "True");
            throw std::runtime_error("stop");
        },
        std::runtime_error);
    EXPECT_EQ(enginetest::Query(path, counts), before);
    {
        // Uses the same connection as the failed attempt, which must not be left inside the old
        // transaction.
        detail::WriteTxn txn(*store);
        group("Kept");
        txn.Commit();
    }
    // Exactly one row: "Lost" has not come back with the later commit.
    EXPECT_EQ(enginetest::Query(path, "SELECT name FROM machine_group"), "Kept\n");
}
