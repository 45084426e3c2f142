/*
 * Runs the key store against real files in a temporary folder: case-insensitive names, key
 * deletion, path splitting, saving, damaged or unreadable files and the choice of the default
 * path. The tests that care about the disk write through one store and read through a freshly
 * built one, so what they compare has come from the file and not from memory. A save hook lets a
 * test stop or fail a save at a chosen step. Reports of trouble go to a process-wide sink, which
 * the fixture gathers into one string for the tests to search.
 */
#include "os/KeyStore.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "TempDir.h"
#include "os/Diagnostics.h"
#include "rt/UserDirs.h"
#include "support/Environment.h"

namespace {

using os::Hive;
using os::KeyPath;
using os::RegValue;
namespace regerr = os::regerr;

// GoogleTest builds a new fixture object for each test, so the folder, the file path and the
// gathered diagnostics start fresh. Nothing here creates conf/vorlane, so a store has to make the
// missing folders itself when it first saves.
class KeyStoreTest : public ::testing::Test {
  protected:
    // The sink captures this fixture, so TearDown has to take it out again. Left in place, it
    // would append to a destroyed string when a later test reports something.
    void SetUp() override {
        os::SetDiagnosticSink([this](const std::string& m) { diagnostics += m + "\n"; });
    }
    void TearDown() override { os::SetDiagnosticSink(nullptr); }

    // Turns any failure code into "<absent>", so one comparison checks both presence and text. It
    // returns just the text field and ignores the type, which suits the text values these tests
    // store.
    std::string Get(os::KeyStore& s, const KeyPath& p, const std::string& name) {
        RegValue v;
        return s.GetValue(Hive::CurrentUser, p, name, v) == regerr::Success ? v.text : "<absent>";
    }

    // Must stay declared before file, whose initializer uses it; members are initialized in order
    // of declaration.
    TempDir dir;
    std::filesystem::path file = dir / "conf/vorlane/settings.json";
    std::string diagnostics;
};

TEST_F(KeyStoreTest, KeysAndValuesKeepTheirCaseAndPersist) {
    // Each element is one key name, so this path is four levels deep. The slash in the second name
    // is an ordinary character and does not split it.
    const KeyPath app{"Software", "Qor/Management Console", "WindowStates", "frmMain"};
    {
        // The inner scope destroys this store before the second one opens the file, so the later
        // reads depend on what was saved.
        os::KeyStore s(file);
        bool created = false;
        ASSERT_EQ(s.CreateKey(Hive::CurrentUser, app, &created), regerr::Success);
        EXPECT_TRUE(created);
        // These are the first two levels of app in other case, which the call above made on the
        // way down. created is still true from that call, so a false here shows that the store
        // sets it for an existing key too.
        ASSERT_EQ(s.CreateKey(Hive::CurrentUser, {"SOFTWARE", "qor/management console"}, &created), 0);
        EXPECT_FALSE(created);
        EXPECT_EQ(s.SetValue(Hive::CurrentUser, app, "State", RegValue::Text("2")), 0);
        EXPECT_EQ(s.SetValue(Hive::CurrentUser, app, "Left", RegValue::Text("5715")), 0);
        // The empty name is a value name like the others. The text must come back as it is, with
        // %HOME% unexpanded and the expandable type kept.
        EXPECT_EQ(s.SetValue(Hive::CurrentUser, app, "", RegValue::Expandable("%HOME%\\x")), 0);
        // The largest 32-bit value, which a detour through a signed 32-bit number would turn into
        // -1.
        EXPECT_EQ(s.SetValue(Hive::CurrentUser, app, "Flags", RegValue::DWord(0xFFFFFFFFu)), 0);
        EXPECT_EQ(s.SetValue(Hive::CurrentUser, app, "state", RegValue::Text("0")), 0);  // same value
        // SetValue does not create a missing key; CreateKey has to come first.
        EXPECT_EQ(s.SetValue(Hive::LocalMachine, {"Nowhere"}, "x", RegValue::Text("y")),
                  regerr::FileNotFound);
        // A name of 256 characters is refused with a code, not an exception.
        EXPECT_EQ(s.CreateKey(Hive::CurrentUser, {std::string(256, 'k')}), regerr::InvalidParameter);
    }
    os::KeyStore s(file);  // as the next run sees it
    std::vector<std::string> names;
    ASSERT_EQ(s.ValueNames(Hive::CurrentUser,
                           {"software", "QOR/MANAGEMENT CONSOLE", "windowstates", "FRMMAIN"}, names),
              0);
    // Names come back in the order they were first written, not sorted. Writing "state" replaced
    // the data of "State" and kept its spelling and place, so there are four names and not five.
    EXPECT_EQ(names, (std::vector<std::string>{"State", "Left", "", "Flags"}));
    RegValue v;
    ASSERT_EQ(s.GetValue(Hive::CurrentUser, app, "STATE", v), 0);
    EXPECT_EQ(v, RegValue::Text("0"));
    ASSERT_EQ(s.GetValue(Hive::CurrentUser, app, "", v), 0);
    EXPECT_EQ(v, RegValue::Expandable("%HOME%\\x"));
    ASSERT_EQ(s.GetValue(Hive::CurrentUser, app, "Flags", v), 0);
    EXPECT_EQ(v, RegValue::DWord(0xFFFFFFFFu));
    EXPECT_EQ(s.GetValue(Hive::LocalMachine, app, "State", v), regerr::FileNotFound);  // hives are apart
    // Ordinary use, including the refused calls above, must report nothing.
    EXPECT_TRUE(diagnostics.empty()) << diagnostics;
}

TEST_F(KeyStoreTest, SubkeysSortedAndDeletion) {
    os::KeyStore s(file);
    for (const char* k : {"b", "C", "a"}) s.CreateKey(Hive::CurrentUser, {"Root", k});
    s.CreateKey(Hive::CurrentUser, {"Root", "a", "deep"});
    std::vector<std::string> keys;
    ASSERT_EQ(s.SubKeys(Hive::CurrentUser, {"Root"}, keys), 0);
    // Sorting ignores case. A plain byte comparison would put "C" (67) ahead of "a" (97) and give
    // C, a, b.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_EQ(s.DeleteKey(Hive::CurrentUser, {"Root", "a"}), regerr::AccessDenied);  // has a subkey
    // The true argument deletes the subkeys as well, and "A" finds the key created as "a".
    EXPECT_EQ(s.DeleteKey(Hive::CurrentUser, {"Root", "A"}, true), regerr::Success);
    EXPECT_EQ(s.DeleteKey(Hive::CurrentUser, {"Root", "a"}, true), regerr::FileNotFound);
    // An empty path means the root of the hive, which cannot be deleted even with its subkeys.
    EXPECT_EQ(s.DeleteKey(Hive::CurrentUser, {}, true), regerr::AccessDenied);
    EXPECT_EQ(s.DeleteValue(Hive::CurrentUser, {"Root"}, "none"), regerr::FileNotFound);
    // "deep" went with its parent, while the sibling checked next has to survive.
    EXPECT_FALSE(s.KeyExists(Hive::CurrentUser, {"Root", "a", "deep"}));
    EXPECT_TRUE(s.KeyExists(Hive::CurrentUser, {"root", "B"}));
}

TEST_F(KeyStoreTest, SplitKeyPath) {
    // The backslash alone separates names, so "b/c" stays whole and the result has three parts,
    // not four.
    EXPECT_EQ(os::SplitKeyPath("a\\b/c\\d"), (KeyPath{"a", "b/c", "d"}));
    // Empty pieces from a leading, doubled or trailing backslash are dropped. An empty text
    // therefore gives a path without names, which is the hive's root.
    EXPECT_EQ(os::SplitKeyPath("\\a\\\\b\\"), (KeyPath{"a", "b"}));
    EXPECT_EQ(os::SplitKeyPath(""), KeyPath{});
}

// A save writes a temp file beside the real one and then renames it over. A forked child dies at
// each of these two points, and the parent checks what the next run would find: the old value
// before the rename, the new one after it.
TEST_F(KeyStoreTest, ProcessKilledBetweenWriteAndRenameKeepsTheOldFile) {
    {
        os::KeyStore s(file);
        s.CreateKey(Hive::CurrentUser, {"App"});
        s.SetValue(Hive::CurrentUser, {"App"}, "v", RegValue::Text("old"));
    }
    // The first round leaves its .tmp file behind, so the child of the second round also shows
    // that a stale temp file does not hinder a save.
    for (auto step : {os::KeyStore::SaveStep::TempWritten, os::KeyStore::SaveStep::Renamed}) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit on both paths. A plain return would let it carry on as a
        // second copy of the test program.
        if (pid == 0) {
            // If the child hangs, SIGALRM ends it. The parent then sees a death by signal,
            // WIFEXITED is false and the test fails instead of waiting on.
            alarm(10);  // never outlive a broken test
            os::KeyStore s(file);
            s.SetSaveHook([step](os::KeyStore::SaveStep at) {
                if (at == step) _exit(0);  // killed at this point
            });
            // Should the hook not fire at the wanted step, this call returns and the child exits
            // with 1, so the parent cannot mistake a missed step for a kill.
            s.SetValue(Hive::CurrentUser, {"App"}, "v", RegValue::Text("new"));
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Built after the child is gone, so it shows what the file holds and not what the child
        // had in memory.
        os::KeyStore after(file);
        if (step == os::KeyStore::SaveStep::TempWritten) {
            EXPECT_EQ(Get(after, {"App"}, "v"), "old");
            EXPECT_TRUE(std::filesystem::exists(file.string() + ".tmp"));
        } else {
            EXPECT_EQ(Get(after, {"App"}, "v"), "new");
        }
    }
    EXPECT_TRUE(diagnostics.empty()) << diagnostics;
    // The next write goes through and leaves no temp file behind.
    os::KeyStore s(file);
    EXPECT_EQ(s.SetValue(Hive::CurrentUser, {"App"}, "v", RegValue::Text("again")), 0);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    // The temporary store lives until the end of the full expression, long enough for Get, and
    // reads the file independently of s.
    EXPECT_EQ(Get(*std::make_unique<os::KeyStore>(file), {"App"}, "v"), "again");
}

// Here the save fails while the process lives on. The call has to return a code, and both the
// memory of s and the file must stay as they were.
TEST_F(KeyStoreTest, FailedWriteIsReportedAndChangesNothing) {
    os::KeyStore s(file);
    s.CreateKey(Hive::CurrentUser, {"App"});
    s.SetValue(Hive::CurrentUser, {"App"}, "v", RegValue::Text("old"));
    // The exception comes after the temp file is written and before the rename. The store has to
    // catch it, since its callers expect codes.
    s.SetSaveHook([](os::KeyStore::SaveStep at) {
        if (at == os::KeyStore::SaveStep::TempWritten) throw std::runtime_error("disk gone");
    });
    EXPECT_EQ(s.SetValue(Hive::CurrentUser, {"App"}, "v", RegValue::Text("new")), regerr::CantWrite);
    EXPECT_EQ(s.CreateKey(Hive::CurrentUser, {"Other"}), regerr::CantWrite);
    // s had taken "new" before the save failed, or would have had to drop it; either way readers
    // must see "old", or memory and file would differ.
    EXPECT_EQ(Get(s, {"App"}, "v"), "old");
    EXPECT_FALSE(s.KeyExists(Hive::CurrentUser, {"Other"}));
    // The code says just that the write failed, so the cause has to be found in the diagnostics.
    EXPECT_NE(diagnostics.find("disk gone"), std::string::npos);
    s.SetSaveHook(nullptr);
    EXPECT_EQ(Get(*std::make_unique<os::KeyStore>(file), {"App"}, "v"), "old");
}

TEST_F(KeyStoreTest, UnwritableFolderGivesCantWrite) {
    // A plain file in place of the parent folder makes creating the path fail for root as well,
    // which permission bits would not do.
    TempDir::Write(dir / "blocker", "a file where a folder should be");
    os::KeyStore s(dir / "blocker/settings.json");
    EXPECT_EQ(s.CreateKey(Hive::CurrentUser, {"App"}), regerr::CantWrite);
    // The key must not remain in memory after a failed save. Contrast the unreadable file further
    // down, where changes are kept in memory and the calls succeed.
    EXPECT_FALSE(s.KeyExists(Hive::CurrentUser, {"App"}));
    EXPECT_FALSE(diagnostics.empty());
}

TEST_F(KeyStoreTest, CorruptFilesAreReportedSetAsideAndReplaced) {
    std::string deep = R"({"format":"vorlane-settings","version":1,"hives":{"HKEY_CURRENT_USER":)";
    for (int i = 0; i < 600; ++i) deep += R"({"values":[],"keys":[{"name":"k",)";
    const std::string header = R"({"format":"vorlane-settings","version":1,"hives":{"HKEY_CURRENT_USER":)";
    // The texts fail at different stages: no complete JSON, another format name or version, then a
    // correct header with one wrong detail. Examples are a number as the data of a REG_SZ, a
    // REG_DWORD of -1, "a" and "A" as two values of one key, and a backslash inside a key name.
    // The header leaves two braces open, so the bodies end in three. The explicit length 10 is
    // needed because the text begins with a NUL, which would otherwise end it.
    const std::string cases[] = {
        "",
        "{",
        "not json at all",
        std::string("\x00\x01\x02garbage", 10),
        R"({"format":"something else","version":1,"hives":{}})",
        R"({"format":"vorlane-settings","version":2,"hives":{}})",
        header + R"({"values":{},"keys":[]}}})",
        header + R"({"values":[{"name":"a","type":"REG_SZ","data":1}],"keys":[]}}})",
        header + R"({"values":[{"name":"a","type":"REG_BINARY","data":"x"}],"keys":[]}}})",
        header + R"({"values":[{"name":"a","type":"REG_DWORD","data":-1}],"keys":[]}}})",
        header +
            R"({"values":[{"name":"a","type":"REG_SZ","data":"1"},{"name":"A","type":"REG_SZ","data":"2"}],"keys":[]}}})",
        header + R"({"values":[],"keys":[{"name":"a\\b","values":[],"keys":[]}]}}})",
        header + R"({"values":[{"name":"a","type":"REG_SZ","data":")" + std::string("\xC3\x28") +
            R"("}],"keys":[]}}})",
        deep,
        // A value nested far deeper than any key can be.
        header + R"({"values":[{"name":"a","type":"REG_SZ","data":)" + std::string(450000, '[') +
            std::string(450000, ']') + R"(}],"keys":[]}}})",
    };
    for (const auto& text : cases) {
        diagnostics.clear();
        TempDir::Write(file, text);
        // Without this the copy of the previous round would still hold the name, and the new one
        // would be saved under a numbered name instead.
        std::filesystem::remove(file.string() + ".corrupt");
        os::KeyStore s(file);
        std::vector<std::string> keys;
        // A damaged file is no error to the caller: the hive is simply there and empty.
        EXPECT_EQ(s.SubKeys(Hive::CurrentUser, {}, keys), 0);
        EXPECT_TRUE(keys.empty());
        EXPECT_NE(diagnostics.find("corrupt"), std::string::npos) << text.substr(0, 80);
        EXPECT_EQ(TempDir::Read(file.string() + ".corrupt"), text) << "kept for inspection";
        // The damaged file is moved and not copied, which leaves its name free for the next save.
        EXPECT_FALSE(std::filesystem::exists(file));
        // The defaults replace it at the next write.
        EXPECT_EQ(s.CreateKey(Hive::CurrentUser, {"App"}), 0);
        EXPECT_TRUE(os::KeyStore(file).KeyExists(Hive::CurrentUser, {"App"}));
    }
}

// The store moves the file away in each round, so the same path can be filled again. Later copies
// get the numbers 2 and 3.
TEST_F(KeyStoreTest, ASecondCorruptFileKeepsTheFirstCopy) {
    const std::string texts[] = {"first garbage", "second garbage", "third garbage"};
    const std::string copies[] = {".corrupt", ".corrupt.2", ".corrupt.3"};
    for (size_t i = 0; i < 3; ++i) {
        TempDir::Write(file, texts[i]);
        os::KeyStore s(file);
        // The diagnostics pile up over the rounds, but the numbered names are new in their round,
        // so an older message cannot satisfy the search.
        EXPECT_NE(diagnostics.find(file.string() + copies[i]), std::string::npos) << diagnostics;
    }
    // Compared after the last round, so a later copy that replaced an earlier one would show.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(TempDir::Read(file.string() + copies[i]), texts[i]);
}

// An unreadable file may still hold good settings, so unlike a corrupt one it is neither moved
// aside nor replaced.
TEST_F(KeyStoreTest, AnUnreadableFileIsReportedAndNeverWrittenOver) {
    // make puts the obstacle in place and state describes it as text. Comparing state before and
    // after the store's life shows whether the store touched it.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<std::string()> state;  // what must not change
    };
    // Valid content, so the missing permission is the one thing that stops the read.
    const std::string text = R"({"format":"vorlane-settings","version":1,"hives":{}})";
    // The lambdas hold references to text and to the fixture, so they must not outlive this test.
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero has no end,
    // hence the time limit below.
    std::vector<Case> cases = {
        {"a folder where the file should be",
         [&] {
             std::filesystem::create_directories(file);
             TempDir::Write(file / "inside", "kept");
         },
         [&] { return TempDir::Read(file / "inside"); }},
        // Neither waits for a writer or reads without end.
        {"a FIFO",
         [&] {
             std::filesystem::create_directories(file.parent_path());
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         [&] { return std::string(std::filesystem::is_fifo(file) ? "fifo" : "gone"); }},
        {"a link to a device",
         [&] {
             std::filesystem::create_directories(file.parent_path());
             std::filesystem::create_symlink("/dev/zero", file);
         },
         [&] { return std::filesystem::read_symlink(file).string(); }},
    };
    // Root gets past the permission bits, so for it the file would load normally and the expected
    // report would not come.
    if (::geteuid() != 0)  // the owner of every file reads any
        cases.push_back({"no permission to read",
                         [&] {
                             TempDir::Write(file, text);
                             std::filesystem::permissions(file, std::filesystem::perms::none);
                         },
                         [&] {
                             // Grants reading just long enough to look, then takes it away again,
                             // so the store still meets an unreadable file after the first look.
                             std::filesystem::permissions(file, std::filesystem::perms::owner_read);
                             std::string t = TempDir::Read(file);
                             std::filesystem::permissions(file, std::filesystem::perms::none);
                             return t;
                         }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        diagnostics.clear();
        // This removes the temporary folder itself too, so the next make has to create the folders
        // it needs.
        std::filesystem::remove_all(dir.path());
        c.make();
        const std::string before = c.state();
        {
            // The clock runs around the constructor alone, since that is where the file is read.
            const auto start = std::chrono::steady_clock::now();
            os::KeyStore s(file);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            EXPECT_NE(diagnostics.find("cannot be read"), std::string::npos) << diagnostics;
            EXPECT_NE(diagnostics.find(file.string()), std::string::npos) << diagnostics;
            // The run goes on with its changes in memory.
            EXPECT_EQ(s.CreateKey(Hive::CurrentUser, {"App"}), regerr::Success);
            // Success here means accepted in memory; the checks below show that nothing reaches
            // the disk.
            EXPECT_EQ(s.SetValue(Hive::CurrentUser, {"App"}, "v", RegValue::Text("new")), regerr::Success);
            EXPECT_EQ(Get(s, {"App"}, "v"), "new");
        }
        // Taken after the store is destroyed, so a write from its destructor would be noticed as
        // well.
        EXPECT_EQ(c.state(), before);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        // The check follows links, so the one to /dev/zero is left out and the device's own
        // permissions are not changed.
        if (std::filesystem::is_regular_file(file))
            std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
}

TEST_F(KeyStoreTest, WithHomeUnsetTheSettingsGoToThePasswordDatabaseHome) {
    support::ScopedEnv env(
        {{"HOME", nullptr}, {"XDG_CONFIG_HOME", nullptr}, {"VORLANE_SETTINGS_FILE", nullptr}});
    // The expected home is looked up by user id, independently of the environment.
    passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    const std::string expected = std::string(pw->pw_dir) + "/.config/vorlane/settings.json";
    EXPECT_EQ(os::KeyStore::DefaultPath(), expected);
    ::setenv("HOME", "", 1);
    // An empty HOME counts as unset; otherwise the path would start at "/.config".
    EXPECT_EQ(os::KeyStore::DefaultPath(), expected);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
    EXPECT_EQ(os::KeyStore::DefaultPath(), expected);
    // The folder is the default path without its file name, so both must follow the same fallback.
    EXPECT_EQ(rt::ConfigFolder(), std::string(pw->pw_dir) + "/.config/vorlane");
}

TEST_F(KeyStoreTest, TwoInstancesOnOneFileSeeEachOther) {
    // Both are built before anything is written, so b can learn of App just by looking at the file
    // again later.
    os::KeyStore a(file), b(file);
    a.CreateKey(Hive::CurrentUser, {"App"});
    a.SetValue(Hive::CurrentUser, {"App"}, "x", RegValue::Text("1"));
    EXPECT_EQ(Get(b, {"App"}, "x"), "1");
    b.SetValue(Hive::CurrentUser, {"App"}, "y", RegValue::Text("2"));
    EXPECT_EQ(Get(a, {"App"}, "y"), "2");
    // b had to add y to the current content. Saving its own older, empty view would have wiped out
    // x.
    EXPECT_EQ(Get(a, {"App"}, "x"), "1");
}

TEST_F(KeyStoreTest, InMemoryStoreWritesNothing) {
    // Without a path the store keeps everything in memory, and File() is empty.
    os::KeyStore s;
    EXPECT_EQ(s.CreateKey(Hive::CurrentUser, {"App"}), 0);
    EXPECT_EQ(s.SetValue(Hive::CurrentUser, {"App"}, "x", RegValue::Text("1")), 0);
    EXPECT_EQ(Get(s, {"App"}, "x"), "1");
    EXPECT_TRUE(s.File().empty());
}

// Walks down the order of precedence: the settings file variable, then an absolute
// XDG_CONFIG_HOME, then .config below HOME.
TEST_F(KeyStoreTest, DefaultPathFollowsTheEnvironment) {
    const char* saved = std::getenv("VORLANE_SETTINGS_FILE");
    // Copied at once, because setenv and unsetenv may invalidate the pointer from getenv.
    // Afterwards the pointer serves just to tell unset from empty.
    std::string keep = saved ? saved : "";
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    std::string keepXdg = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    std::string keepHome = savedHome ? savedHome : "";
    // This variable names the file itself, whereas XDG_CONFIG_HOME names a folder to which
    // vorlane/settings.json is added.
    setenv("VORLANE_SETTINGS_FILE", "/tmp/x/settings.json", 1);
    EXPECT_EQ(os::KeyStore::DefaultPath(), "/tmp/x/settings.json");
    unsetenv("VORLANE_SETTINGS_FILE");
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(os::KeyStore::DefaultPath(), "/tmp/cfg/vorlane/settings.json");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(os::KeyStore::DefaultPath(), "/home/someone/.config/vorlane/settings.json");
    // Needs no else branch, since the variable was already unset above.
    if (saved) setenv("VORLANE_SETTINGS_FILE", keep.c_str(), 1);
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (savedHome)
        setenv("HOME", keepHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
