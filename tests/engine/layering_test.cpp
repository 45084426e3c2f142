// The engine stands apart from the forms model and the view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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
            if (std::regex_search(line, sqlite)) users.push_back(e.path().filename().string());
    }
    EXPECT_EQ(users, std::vector<std::string>{"SqliteStore.cpp"});
}
