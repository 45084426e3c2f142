// The import of an import folder's logs/sources.json in normal mode: files that
// cannot be used, the names an import may bring, and links swapped in while it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Util.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
namespace fs = std::filesystem;

namespace {

// Writes a logs/sources.json into a folder below a temporary import root, imports it with an
// account of its own and checks what came of it. Three outlets are read: the error ImportLogs
// raises, the texts of the Error event gathered in told, and the sources the machine lists
// afterwards. Failure runs the import; Sources and Has fetch the change list first and so use up
// what it had to tell. SetUp must have a store before it can insert the account's row, and the
// event handler, which holds this, is unbound before the members go.
class Import : public ::testing::Test {
  protected:
    void SetUp() override {
        // The import account's hash is of the cheap kind, so that two hundred imports take little time.
        enginetest::LogOnRoot(store);
        // The row goes straight into the credential table, so the store has to exist by now.
        // ImportLogs gets this name and password with the call, apart from root's logon on app.
        enginetest::Exec(store, "INSERT INTO credential(user, hash) VALUES('importer', '" +
                                    detail::HashPassword(password, true) + "')");
        app = enginetest::LogOnRoot(store);
        token = app->Error.Bind(
            [this](int32_t, std::string d, std::string, std::string, int32_t) { told.push_back(d); });
    }
    // told is declared after app and so destroyed before it: a handler left bound could write into
    // a vector that is gone.
    void TearDown() override { app->Error.Unbind(token); }

    // Writes the sources.json of a folder below the import root; the folder's path.
    std::string Folder(const std::string& name, const std::string& text) {
        support::TempDir::Write(dir / "import" / name / "logs" / "sources.json", text);
        return (dir / "import" / name).string();
    }
    // The engine's description of what ImportLogs raises ("" when it returns).
    std::string Failure(const std::string& folder) {
        // An rt::Error becomes its text; an exception of another type passes through and fails the
        // test.
        try {
            app->ImportLogs(user, password, folder);
        } catch (const rt::Error& e) {
            return e.Description();
        }
        return {};
    }
    std::vector<std::string> Sources(const std::string& machine) {
        app->StatusList(0)->Items();  // the next update pass delivers what was imported
        std::vector<std::string> out;
        for (auto& s : app->GetAgentByName(machine)->LogPlatformInstances()->Items())
            out.push_back(s->ActivePlatformName());
        return out;
    }
    bool Has(const std::string& machine, const std::string& platform) {
        auto names = Sources(machine);
        return std::find(names.begin(), names.end(), platform) != names.end();
    }

    // The order of the members counts: store is built from dir's path, and as members are
    // destroyed in reverse, app lets go of the store before the temporary folder goes.
    enginetest::TempDir dir;
    std::string store = dir.path() + "/server.db";
    std::shared_ptr<clsApplication> app;
    const std::string user = "importer", password = "import-password";
    std::vector<std::string> told;
    int token = 0;
};

// A fault of the file as a whole is raised as an error that names the file. The nested cases hold
// 450,000 opening and 450,000 closing brackets, about 900,000 bytes and so below the 1,048,576 of
// 1 MB: it is the depth that must refuse them, not the size. The last case is a valid list made
// too long by blanks alone.
TEST_F(Import, AFileThatCannotBeUsedIsRefusedByName) {
    const std::string entry = R"({"machine": "FINSRV01", "platform": "Microsoft Windows"})";
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"a member nested 450,000 deep",
         R"([{"machine": "FINSRV01", "platform": "Deep", "extra": )" + std::string(450000, '[') +
             std::string(450000, ']') + "}]",
         "deeper than 16 levels"},
        {"the list nested deep", std::string(450000, '[') + std::string(450000, ']'),
         "deeper than 16 levels"},
        {"not JSON", "[" + entry + ",", "not JSON"},
        {"not a list", entry, "not a list of sources"},
        {"over 1 MB", "[" + entry + std::string(1u << 20, ' ') + "]", "not a readable record file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so each text replaces the one before it.
        const std::string folder = Folder("bad", c.text);
        const std::string why = Failure(folder);
        EXPECT_NE(why.find(folder + "/logs/sources.json"), std::string::npos) << why.substr(0, 300);
        EXPECT_NE(why.find(c.why), std::string::npos) << why.substr(0, 300);
    }
    // The first case names a source that is complete but for its nested member; a refused file
    // must not leave even that behind.
    EXPECT_FALSE(Has("FINSRV01", "Deep"));
}

// A fault of one entry does not raise: the import goes on, and the refused entries are told
// together in one Error event, each under its line in the file. Only the first of the entries is
// to arrive.
TEST_F(Import, ImportedNamesFollowTheRulesOfTypedNamesAndRefusalsAreToldByLine) {
    struct Case {
        const char* name;
        std::string entry;
        const char* why;  // nullptr: imported
    } cases[] = {
        {"a catalogued platform",
         R"({"machine": "FINSRV01", "platform": "Imported", "type": "Microsoft Windows"})", nullptr},
        {"a long name",
         R"({"machine": "FINSRV01", "platform": ")" + std::string(900000, 'p') +
             R"(", "type": "Microsoft Windows"})",
         "is longer than 64 characters"},
        {"a path", R"({"machine": "FINSRV01", "platform": "../../etc/passwd"})", "not in the catalogue"},
        {"SQL", R"({"machine": "FINSRV01", "platform": "x' OR '1'='1"})", "not in the catalogue"},
        {"a direction override",
         "{\"machine\": \"FINSRV01\", \"platform\": \"abc\xE2\x80\xAEtxt.exe\", "
         "\"type\": \"Microsoft Windows\"}",
         "control or direction characters"},
        {"a control character",
         R"({"machine": "FINSRV01", "platform": "a\u001bb", "type": "Microsoft Windows"})",
         "control or direction characters"},
        {"an uncatalogued type", R"({"machine": "FINSRV01", "platform": "Mine", "type": "Toaster OS"})",
         "not in the catalogue"},
        {"an empty name", R"({"machine": "FINSRV01", "platform": "", "type": "Microsoft Windows"})",
         "is empty"},
        {"a machine path", R"({"machine": "../FINSRV01", "platform": "Microsoft Windows"})", "is not valid"},
        {"the wrong shape", R"({"machine": 5, "platform": "Odd"})", "is not a text"},
        {"no object", R"("FINSRV01")", "not an object"},
    };
    // One entry a line, the first on line 2.
    std::string text = "[\n";
    for (size_t i = 0; i < std::size(cases); ++i) text += (i ? ",\n" : "") + cases[i].entry;
    text += "\n]";
    // The long name alone takes 900,000 bytes. At 1 MB the file would be refused whole and the
    // rules for single entries would not be reached.
    ASSERT_LT(text.size(), 1u << 20);
    EXPECT_EQ(Failure(Folder("names", text)), "");
    ASSERT_EQ(told.size(), 1u);
    const std::string& report = told.front();
    EXPECT_NE(report.find("/import/names/logs/sources.json"), std::string::npos) << report;
    EXPECT_LT(report.size(), 4000u) << "names are shown cut";
    // The names that hold an escape character or a direction override are reported too, but their
    // raw bytes must not get into the text.
    EXPECT_EQ(report.find('\x1b'), std::string::npos);
    EXPECT_EQ(report.find("\xE2\x80\xAE"), std::string::npos);
    auto sources = Sources("FINSRV01");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string line = "line " + std::to_string(i + 2) + ": ";
        const auto at = report.find(line);
        if (!c.why) {
            EXPECT_EQ(at, std::string::npos) << report;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << report;
        // The reason stands in the line's own part of the report.
        EXPECT_LT(report.find(c.why, at), report.find("; line ", at + 1)) << report;
    }
    EXPECT_NE(std::find(sources.begin(), sources.end(), "Imported"), sources.end());
    for (const char* refused : {"../../etc/passwd", "x' OR '1'='1", "Mine", ""})
        EXPECT_EQ(std::find(sources.begin(), sources.end(), refused), sources.end()) << refused;
    for (auto& s : sources) EXPECT_LE(s.size(), 64u);
    EXPECT_FALSE(Has("FINSRV01", "abc\xE2\x80\xAEtxt.exe"));
}

// The server brings the sources, not the console: the next change list tells each one, so
// that a window's update shows them without a reload.
TEST_F(Import, WhatAnImportBroughtIsToldInTheNextChangeList) {
    // Neither Sources nor Has may be called before the list is read here, as they would fetch the
    // changes this test waits for.
    EXPECT_EQ(
        Failure(Folder("told",
                       R"([{"machine": "FINSRV01", "platform": "Imported", "type": "Microsoft Windows"}])")),
        "");
    std::vector<std::string> added;
    for (auto& change : app->StatusList(0)->Items()) {
        // The cast gives null for a change of another kind of object, which is then passed over.
        auto instance = std::dynamic_pointer_cast<clsSysPlatformInstance>(change->Object());
        if (change->ChangeCode() == 1 && instance)
            added.push_back(instance->Agent()->Name() + "/" +
                            instance->LogPlatformInstance()->ActivePlatformName());
    }
    EXPECT_EQ(added, std::vector<std::string>{"FINSRV01/Imported"});
    EXPECT_TRUE(app->StatusList(0)->Items().empty()) << "told once";
}

TEST_F(Import, ALinkSwappedInWhileTheImportReadsIsNotFollowed) {
    // Inside the root a real logs folder; outside it one whose source must never arrive.
    Folder("race", R"([{"machine": "FINSRV01", "platform": "Inside", "type": "Microsoft Windows"}])");
    support::TempDir outside;
    support::TempDir::Write(
        outside / "logs" / "sources.json",
        R"([{"machine": "FINSRV01", "platform": "Outside", "type": "Microsoft Windows"}])");
    // logs is the name the import reads; swap starts as a link to the folder outside.
    const fs::path logs = dir / "import" / "race" / "logs", swap = dir / "import" / "race" / "swap";
    fs::create_directory_symlink(outside / "logs", swap);
    // The real folder and the link change places, over and over.
    std::atomic<bool> stop{false};
    // RENAME_EXCHANGE trades the two names in one step, so logs is there at each moment, as the
    // real folder or as the link, and a try does not fail merely because the name is missing.
    std::thread swapper([&] {
        while (!stop) ::renameat2(AT_FDCWD, logs.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
    });
    int read = 0;
    // A try that meets the link may be refused; only those that raise nothing are counted.
    for (int i = 0; i < 200; ++i)
        if (Failure((dir / "import" / "race").string()).empty()) ++read;
    stop = true;
    // The thread uses stop, logs and swap by reference and must have ended before they go; a
    // std::thread destroyed while still joinable ends the program.
    swapper.join();
    // Without one successful read, the absence of "Outside" below would prove nothing.
    EXPECT_GT(read, 0) << "some tries read the folder inside";
    EXPECT_TRUE(Has("FINSRV01", "Inside"));
    EXPECT_FALSE(Has("FINSRV01", "Outside"));
}

}  // namespace
