// The embedded server's loads and clears of GEM databases: they end by
// themselves, also when the console that asked ended first; and the engine's
// log file in its folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "TestStore.h"
#include "engine/Engine.h"
#include "rt/DateTime.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

namespace fs = std::filesystem;

// Asks a store in a temporary folder for loads and clears, turns the event loop by hand with
// DeliverPostedEvents and checks how they end. A request shows its running state at once and its
// end only after the posted events ran; Stored opens a second root object on the same file to see
// what was saved. The log tests write entries with LogError and read back the file, its
// permissions and the list in memory.
int Mode(const std::string& path) {
    struct stat st {};
    // The mask keeps the permission bits together with setuid, setgid and sticky, so an extra bit
    // fails a comparison too. A path that cannot be read gives -1, which equals no mode.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

class EmbeddedLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        DeliverPostedEvents();  // nothing of an earlier test runs in this one
        app = enginetest::LogOnRoot(path_);
    }
    // Runs what the test left posted while app is still there.
    void TearDown() override { DeliverPostedEvents(); }

    // The database as a second connection to the store reads it.
    Ptr<clsDatabase> Stored(const std::string& name) {
        // The connection is opened anew with each call and replaces the one before, so the answer
        // comes from the store and not from app's objects. It stays in other for further
        // questions.
        other = enginetest::LogOnRoot(path_);
        return other->Databases()->Item(name);
    }
    // Seconds between a server time and now.
    static double SecondsAgo(rt::Date serverTime) {
        // A serial counts days, hence the 86,400 seconds: a difference of 0.00005 is 4.32 s. The
        // server time is made local first because Now is local.
        return (rt::Now().serial - clsDateFormat().ToLocalTime(serverTime).serial) * 86400.0;
    }

    enginetest::TempDir dir_;
    std::string path_ = dir_.path() + "/server.db";
    std::shared_ptr<clsApplication> app, other;
};

TEST_F(EmbeddedLoad, EndsLoadedWithItsLoadTimeWhenTheEventLoopTurns) {
    auto dbs = app->Databases();
    auto gem2 = dbs->Item("GEM2");
    ASSERT_EQ(gem2->Status(), dbsNotLoaded);
    std::vector<int32_t> seen;
    dbs->ChangeStatus.Bind([&](Ptr<clsDatabase> db) {
        if (db->Name() == "GEM2") seen.push_back(db->Status());
    });
    gem2->Load(rt::Date{38000}, rt::Date{38001}, false);
    EXPECT_EQ(gem2->Status(), dbsLoading);
    // A request that is still running refuses a second one and is not disturbed by it.
    EXPECT_EQ(EngineCodeOf([&] { gem2->Load(rt::Date{38000}, rt::Date{38001}, false); }), code::DatabaseBusy);
    DeliverPostedEvents();
    EXPECT_EQ(gem2->Status(), dbsLoaded);
    EXPECT_EQ(seen, (std::vector<int32_t>{dbsLoading, dbsLoaded}));
    EXPECT_LT(std::abs(SecondsAgo(gem2->LoadedTime())), 5.0);
    auto stored = Stored("GEM2");
    EXPECT_EQ(stored->Status(), dbsLoaded);
    // The serials are compared exactly: the time must come back from the store as it was set.
    EXPECT_EQ(stored->LoadedTime().serial, gem2->LoadedTime().serial);

    // A clear ends by itself as well.
    gem2->Clear();
    EXPECT_EQ(gem2->Status(), dbsClearing);
    DeliverPostedEvents();
    EXPECT_EQ(gem2->Status(), dbsNotLoaded);
    EXPECT_EQ(Stored("GEM2")->Status(), dbsNotLoaded);
}

TEST_F(EmbeddedLoad, ADatabaseWithoutEventSourcesEndsInTheLoadError) {
    // The new database gets no event sources, so its load starts like the others but ends in an
    // error status, with the load time still 0.
    auto added = app->Databases()->Add("GEM9", "10", "");
    added->Load(rt::Date{38000}, rt::Date{38001}, false);
    DeliverPostedEvents();
    EXPECT_EQ(added->Status(), 55);
    EXPECT_EQ(added->GetErrorText(added->Status()), "Error during activate of load.");
    EXPECT_EQ(added->LoadedTime().serial, 0);
}

TEST_F(EmbeddedLoad, WhatAnEndedConsoleLeftLoadingOrClearingEndsAtTheNextStart) {
    app->Databases()->Item("GEM2")->Load(rt::Date{38000}, rt::Date{38001}, false);
    app->Databases()->Item("GEM1")->Clear();
    // The console goes before the loop turns, so the posted ends find nobody to finish for.
    app.reset();
    DeliverPostedEvents();  // the console has gone: nothing ends the requests
    // The statuses are written straight into the store, so that both requests surely stand open
    // when the next root object opens it.
    enginetest::Exec(path_, "UPDATE gem_database SET status = 5 WHERE name = 'GEM2'");
    enginetest::Exec(path_, "UPDATE gem_database SET status = 6 WHERE name = 'GEM1'");
    auto gem2 = Stored("GEM2");
    EXPECT_EQ(gem2->Status(), dbsLoaded);
    EXPECT_LT(std::abs(SecondsAgo(gem2->LoadedTime())), 5.0);
    EXPECT_EQ(other->Databases()->Item("GEM1")->Status(), dbsNotLoaded);
}

TEST_F(EmbeddedLoad, TheLogGoesToItsFolderOnlyWithAReadableTime) {
    // No folder is set yet, so this entry is kept in memory alone: the file has one line at the
    // end, the list two entries.
    app->LogError("before a folder", 1, 16, 1, "662", "0.1");
    const std::string folder = dir_.path() + "/state/vorlane";
    app->LogFolder(folder);
    EXPECT_EQ(app->LogFilePath(), folder + "/console.log");
    app->LogError("381 Subscript out of range\r\nsecond line", 381, 16, 1, "662", "0.1");
    EXPECT_EQ(Mode(folder), 0700);
    EXPECT_EQ(Mode(folder + "/console.log"), 0600);
    std::ifstream in(folder + "/console.log");
    std::string line, rest;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_FALSE(std::getline(in, rest));
    // regex_match must cover the whole line. The carriage return and the line feed each become a
    // blank, which keeps an entry on one line.
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t381\t16\t1\t662-0\.1\t)"
                                                  R"(381 Subscript out of range  second line)")))
        << line;
    EXPECT_EQ(app->ErrorLog().size(), 2u);
}

TEST_F(EmbeddedLoad, TheLogRollsOverAtItsLimitKeepingOneOlderFile) {
    const std::string folder = dir_.path() + "/state/vorlane";
    app->LogFolder(folder);
    const std::string log = folder + "/console.log";
    // Entries of a quarter of the limit: the fifth finds the file full.
    const std::string text(vrdeng50::clsApplication::kLogFileLimit / 4, 'x');
    auto logEntry = [&](int n) { app->LogError(std::to_string(n) + ' ' + text, n, 16, 1, "662", "0.1"); };
    // The entries' numbers a file holds, in order.
    auto entriesOf = [](const std::string& file) {
        std::ifstream in(file);
        std::vector<int> numbers;
        // The message follows the last tab and begins with the entry's number; stoi stops at the
        // blank after it.
        for (std::string line; std::getline(in, line);)
            numbers.push_back(std::stoi(line.substr(line.rfind('\t') + 1)));
        return numbers;
    };
    for (int n = 1; n <= 4; ++n) logEntry(n);
    EXPECT_FALSE(fs::exists(log + ".1"));
    logEntry(5);
    EXPECT_EQ(entriesOf(log + ".1"), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(entriesOf(log), std::vector<int>{5});
    // Entries 6 to 8 join 5, and 9 rolls the file again. The older file with 1 to 4 is replaced,
    // not numbered on.
    for (int n = 6; n <= 9; ++n) logEntry(n);
    EXPECT_EQ(entriesOf(log + ".1"), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(entriesOf(log), std::vector<int>{9});
    EXPECT_EQ(Mode(log + ".1"), 0600);
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"console.log", "console.log.1"}));
}

TEST_F(EmbeddedLoad, TheLogInMemoryKeepsTheLatestEntries) {
    const size_t kept = vrdeng50::clsApplication::kErrorLogKept;
    for (size_t n = 1; n <= kept + 5; ++n)
        app->LogError("entry", static_cast<int32_t>(n), 16, 1, "662", "0.1");
    ASSERT_EQ(app->ErrorLog().size(), kept);
    // The first five of kept + 5 entries were dropped, so the oldest left has code 6.
    EXPECT_EQ(app->ErrorLog().front().code, 6);
    EXPECT_EQ(app->ErrorLog().back().code, static_cast<int32_t>(kept + 5));
}

TEST_F(EmbeddedLoad, TheTransferFolderStandsBesideTheStore) {
    // No folder was set here: the default is derived from the store's path.
    EXPECT_EQ(app->TransferFolder(), dir_.path() + "/transfer");
}

}  // namespace
