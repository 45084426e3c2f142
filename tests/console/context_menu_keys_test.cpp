// A window whose grid, tree or list opens a context menu on a right-click
// opens it from the keyboard too: the Menu key (Shift+F10 reaches the windows
// as that key). Checked in the console's sources, so a new window cannot
// leave the keyboard out.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The windows whose members the text defines or calls: "frmX::".
std::set<std::string> WindowsDefinedIn(const std::string& text) {
    std::set<std::string> names;
    for (size_t at = text.find("::"); at != std::string::npos; at = text.find("::", at + 2)) {
        size_t start = at;
        while (start > 0 && IsIdentifierChar(text[start - 1])) --start;
        if (text.compare(start, 3, "frm") == 0) names.insert(text.substr(start, at - start));
    }
    return names;
}

// The windows (classes) that pop a menu up on a right-click and never look at the Menu key.
std::vector<std::string> WindowsWithoutTheMenuKey(const fs::path& root) {
    std::set<std::string> rightClick, menuKey;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".cpp" || name.ends_with("_selftest.cpp")) continue;
        const std::string text = Read(e.path());
        const std::set<std::string> classes = WindowsDefinedIn(text);
        const bool pops = text.find("PopupMenu(") != std::string::npos ||
                          text.find("PopupContextMenu(") != std::string::npos;
        if (pops && text.find("vbRightButton") != std::string::npos)
            rightClick.insert(classes.begin(), classes.end());
        if (text.find("vbKeyApps") != std::string::npos) menuKey.insert(classes.begin(), classes.end());
    }
    std::vector<std::string> out;
    for (const std::string& c : rightClick)
        if (!menuKey.count(c)) out.push_back(c);
    return out;
}

TEST(ContextMenuKeys, EveryWindowThatOpensAMenuOnARightClickOpensItOnTheMenuKey) {
    const fs::path root(CONSOLE_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(root / "audit"));
    EXPECT_EQ(WindowsWithoutTheMenuKey(root), std::vector<std::string>{});
}

TEST(ContextMenuKeys, AWindowWithARightClickMenuOnlyIsFound) {
    EXPECT_EQ(WindowsWithoutTheMenuKey(CONTEXT_MENU_FIXTURE_DIR), std::vector<std::string>{"frmMouseOnly"});
}

}  // namespace
