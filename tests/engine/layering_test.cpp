// The engine stands apart from the forms model and the view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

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
