// One way per concern in the console, where the skeleton has the helper: a
// modal window opens through frame::OpenModal, a frame action and a key code go
// by their shared names (frame::act::, ui::vbKey...), the current user's role is
// asked through core::CurrentUserHasRole. The old hand-written forms are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "SourceScan.h"

namespace fs = std::filesystem;

namespace {

using sourcescan::IsIdentifierChar;

// The index of the parenthesis closing the one at open, or npos.
size_t Closing(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')' && --depth == 0) return i;
    }
    return std::string::npos;
}

// Every position of text in s for which next (given the position after text)
// holds. A text starting with a name is not found inside a longer name, unless
// it starts with a keyword (the code has no spaces: "staticconstexprint").
std::vector<size_t> Find(const std::string& s, std::string_view text,
                         const std::function<bool(size_t after)>& next = {}) {
    const bool keyword = text.starts_with("constexpr") || text.starts_with("int");
    std::vector<size_t> out;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) {
        if (!keyword && at > 0 && IsIdentifierChar(s[at - 1]) && IsIdentifierChar(text.front())) continue;
        if (!next || next(at + text.size())) out.push_back(at);
    }
    return out;
}

// Every old form under root, as "file:line: form".
std::vector<std::string> Violations(const fs::path& root) {
    std::vector<std::string> out;
    sourcescan::ForEachSource(root, [&](const std::string& relative, const sourcescan::Compact& code) {
        const std::string& s = code.text;
        auto digit = [&](size_t at) {
            return at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]));
        };
        auto add = [&](const std::vector<size_t>& found, const std::string& form) {
            for (size_t at : found)
                out.push_back(relative + ":" + std::to_string(code.lines[at]) + ": " + form);
        };

        // A modal Show anywhere but in the registry.
        if (!relative.starts_with("core/WindowRegistry"))
            add(Find(s, "Show(",
                     [&](size_t after) {
                         size_t close = Closing(s, after - 1);
                         return close != std::string::npos &&
                                s.substr(after, close - after).find("vbModal") != std::string::npos;
                     }),
                "modal Show outside the registry");

        // A frame action numbered again, or by its number.
        if (relative != "frame/ToolTable.h") {
            for (const char* constant : {"constexprframe::ActionId", "constexprActionId",
                                         "constexprint32_tkAction", "constexprintkAction"})
                add(Find(s, constant), "frame action numbered outside the tool table");
            for (const char* call : {"SetMenuState(", "MenuIsChecked(", "MenuClick("})
                add(Find(s, call, digit), "frame action by its number");
        }

        // A key code named again, or by its number.
        for (const char* constant : {"intkKey", "int32_tkKey", "int16_tkKey"})
            add(Find(s, constant), "key code beside ui::vbKey");
        for (const char* compare : {"KeyCode==", "KeyCode!="})
            add(Find(s, compare, digit), "key code beside ui::vbKey");

        // The current user's role asked by hand.
        if (relative != "core/PublicsVrdguiSession.cpp")
            add(Find(s, "CurrentUser()",
                     [&](size_t after) {
                         size_t role = s.find("HasRole(", after);
                         return role != std::string::npos && role - after <= 60 &&
                                s.find_first_of("{}", after) > role;
                     }),
                "role asked beside core::CurrentUserHasRole");
    });
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SkeletonVocabulary, TheConsoleSpeaksIt) {
    fs::path root(CONSOLE_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(root / "core"));
    for (const std::string& v : Violations(root)) ADD_FAILURE() << v;
}

TEST(SkeletonVocabulary, EveryOldFormIsFound) {
    EXPECT_EQ(Violations(SKELETON_VOCABULARY_FIXTURE_DIR),
              (std::vector<std::string>{
                  "machines/frmThing.cpp:11: modal Show outside the registry",
                  "machines/frmThing.cpp:13: modal Show outside the registry",
                  "machines/frmThing.cpp:14: modal Show outside the registry",
                  "machines/frmThing.cpp:19: modal Show outside the registry",
                  "machines/frmThing.cpp:23: frame action numbered outside the tool table",
                  "machines/frmThing.cpp:24: frame action numbered outside the tool table",
                  "machines/frmThing.cpp:26: frame action by its number",
                  "machines/frmThing.cpp:29: key code beside ui::vbKey",
                  "machines/frmThing.cpp:31: key code beside ui::vbKey",
                  "machines/frmThing.cpp:35: role asked beside core::CurrentUserHasRole",
                  "machines/frmThing.cpp:38: role asked beside core::CurrentUserHasRole",
              }));
}

}  // namespace
