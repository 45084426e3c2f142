// The engine stands apart from the forms model and the view; only its store
// speaks to SQLite, and only the store's transaction object begins and ends transactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Reads source files as text, line by line, and fails when a line matches a pattern that is
// forbidden in its place. The engine's folder is the parent of its test data, and the tests'
// folder lies two levels above the fixtures. Only .h and .cpp files are looked at. Each test also
// checks that its scan had something to find or was in the right folder, since a wrong path would
// otherwise pass with nothing read.
TEST(Layering, EngineSourcesIncludeNoFormsModelAndNoToolkit) {
    fs::path root = fs::path(ENGINE_TESTDATA_DIR).parent_path();
    std::regex forbidden(R"re(#\s*include\s*[<"](ui/|qt/|os/|Q[A-Za-z]+|console/))re");
    int files = 0;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::ifstream f(e.path());
        std::string line;
        int n = 0;
        while (std::getline(f, line)) {
            ++n;
            EXPECT_FALSE(std::regex_search(line, forbidden)) << e.path() << ":" << n << ": " << line;
        }
    }
    EXPECT_GT(files, 10);
}

TEST(Layering, OnlyTheSqliteStoreSpeaksToSqlite) {
    fs::path root = fs::path(ENGINE_TESTDATA_DIR).parent_path();
    std::regex sqlite(R"re(#\s*include\s*[<"]sqlite3\.h[>"])re");
    std::vector<std::string> users;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream f(e.path());
        for (std::string line; std::getline(f, line);)
            if (std::regex_search(line, sqlite)) users.push_back(fs::relative(e.path(), root).string());
    }
    // The store itself must show up here; an empty list would mean that the pattern or the folder
    // no longer fits.
    ASSERT_FALSE(users.empty());
    for (auto& file : users) EXPECT_TRUE(file.starts_with("detail/sqlite/")) << file;
}

namespace {

// Every string literal under root that begins or ends a transaction by hand, as "file:line".
std::vector<std::string> HandWrittenTransactions(const fs::path& root) {
    // A match needs a double quote, then blanks at most, then the whole word in upper or lower
    // case. "commit;" is found and "Committed" is not, as \b wants the word to end; a message such
    // as "End of list" is found as well, so literals should not start that way.
    std::regex statement(R"re("\s*(BEGIN|COMMIT|ROLLBACK|END|SAVEPOINT|RELEASE)\b)re", std::regex::icase);
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string file = fs::relative(e.path(), root).generic_string();
        if (file.ends_with("detail/sqlite/Txn.h")) continue;
        std::ifstream f(e.path());
        int n = 0;
        for (std::string line; std::getline(f, line);) {
            ++n;
            if (std::regex_search(line, statement)) out.push_back(file + ":" + std::to_string(n));
        }
    }
    // Directory order is not specified, so the list is sorted for the comparison. It is sorted as
    // text, which puts "Old.cpp:10" before "Old.cpp:5".
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Layering, NoTransactionIsBegunOrEndedByHand) {
    fs::path engine = fs::path(ENGINE_TESTDATA_DIR).parent_path();
    ASSERT_TRUE(fs::is_directory(engine / "detail" / "sqlite"));
    EXPECT_EQ(HandWrittenTransactions(engine), std::vector<std::string>{});
    // The fixture holds three such lines on purpose and proves that the scan can find them;
    // otherwise the empty result above would say little.
    EXPECT_EQ(HandWrittenTransactions(fs::path(ENGINE_FIXTURES_DIR) / "handtxn"),
              (std::vector<std::string>{"Old.cpp:10", "Old.cpp:5", "Old.cpp:8"}));
}

// The tests of several roots on one store take its quick store from
// support/QuickStore.h instead of seeding one of their own.
TEST(Layering, TestsSeedTheQuickStoreOnlyThroughSupport) {
    fs::path tests = fs::path(ENGINE_FIXTURES_DIR).parent_path().parent_path();
    ASSERT_TRUE(fs::exists(tests / "support" / "QuickStore.h"));
    for (auto& e : fs::recursive_directory_iterator(tests)) {
        auto ext = e.path().extension();
        if ((ext != ".h" && ext != ".cpp") || e.path().filename() == "QuickStore.h") continue;
        std::ifstream f(e.path());
        std::string line;
        // The text searched for has plain quotes. In this file they are written with backslashes,
        // so the line below does not match itself.
        for (int n = 1; std::getline(f, line); ++n)
            EXPECT_EQ(line.find("SetCredential(\"qorroot\""), std::string::npos) << e.path() << ":" << n;
    }
}
