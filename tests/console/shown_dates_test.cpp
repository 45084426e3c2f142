// Every date and time the console shows goes through rt::ShownDate, in the
// user's locale: no window formats one with a named regional format of its
// own. Fixed pictures a window's text needs ("H:mm" of a schedule) stay, and
// the self-tests build their expected texts as their checks describe them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "file:line" of every FormatDate(..., "<named format>") under root.
std::vector<std::string> NamedFormatsOutsideShownDate(const fs::path& root) {
    const char* const named[] = {"\"Short Date\"", "\"Long Date\"",   "\"Medium Date\"", "\"Long Time\"",
                                 "\"Short Time\"", "\"Medium Time\"", "\"General Date\""};
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        // The self-tests build their expected texts as their checks describe them.
        if (e.path().filename().string().ends_with("_selftest.cpp")) continue;
        std::ifstream f(e.path());
        std::string line;
        for (int n = 1; std::getline(f, line); ++n) {
            if (line.find("FormatDate(") == std::string::npos) continue;
            for (const char* format : named)
                if (line.find(format) != std::string::npos)
                    out.push_back(fs::relative(e.path(), root).generic_string() + ":" + std::to_string(n));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ShownDates, TheConsoleShowsEveryDateThroughOneFunction) {
    const fs::path root(CONSOLE_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(root / "core"));
    EXPECT_EQ(NamedFormatsOutsideShownDate(root), std::vector<std::string>{});
}

// The fixture's line 3 holds two named formats, each found.
TEST(ShownDates, ANamedFormatOfAWindowsOwnIsFound) {
    EXPECT_EQ(NamedFormatsOutsideShownDate(SHOWN_DATES_FIXTURE_DIR),
              (std::vector<std::string>{"frmDated.cpp:3", "frmDated.cpp:3"}));
}

}  // namespace
