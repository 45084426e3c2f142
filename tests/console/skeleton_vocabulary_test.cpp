// One way per concern in the console, where the skeleton has the helper: a
// modal window opens through frame::OpenModal, a frame action and a key code go
// by their shared names (frame::act::, ui::vbKey...), the current user's role is
// asked through core::CurrentUserHasRole, a flag is held for a scope by
// rt::ScopedFlag (here and in the platform layers), ASCII case goes through
// rt::AsciiUpper and AsciiLower, the tree-node helpers are core/clsTreeEx's, the
// policy editor's undo steps are recorded by the window alone, a schedule
// editor's fields go to and from the schedule through core::ScheduleFields, a
// window lays itself out at ShownWidth and ShownHeight and counts a wrapped
// text's lines by ui::ShownTextLines. The old hand-written
// forms are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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

// The text stands in s at the position.
bool At(const std::string& s, size_t at, std::string_view text) {
    return s.compare(at, text.size(), text) == 0;
}

// A name at the position: letters, digits and underscores, at least one.
size_t NameEnd(const std::string& s, size_t at) {
    size_t end = at;
    while (end < s.size() && IsIdentifierChar(s[end])) ++end;
    return end;
}

// The console has the whole vocabulary; the platform layers (below the
// console's core) share only rt::ScopedFlag.
enum class Layer { Console, Platform };

// Every old form under root, as "file:line: form".
std::vector<std::string> Violations(const fs::path& root, Layer layer = Layer::Console) {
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

        // A flag set for a scope by hand: reset in a catch that rethrows, by a
        // local struct's destructor, or by a class of its own around a bool&.
        add(Find(s, "catch(...){",
                 [&](size_t after) {
                     size_t at = after, resets = 0;
                     for (; !At(s, at, "throw;}"); ++resets) {
                         size_t end = NameEnd(s, at);
                         if (end > at && At(s, end, "=false;"))
                             at = end + 7;
                         else if (end > at && At(s, end, "=true;"))
                             at = end + 6;
                         else
                             return false;
                     }
                     return resets > 0;
                 }),
            "flag reset by hand beside rt::ScopedFlag");
        add(Find(s, "struct",
                 [&](size_t after) {
                     size_t end = NameEnd(s, after);
                     return end > after && At(s, end, "{bool&");
                 }),
            "flag reset by hand beside rt::ScopedFlag");
        add(Find(s, "(bool&",
                 [&](size_t after) {
                     size_t end = NameEnd(s, after);
                     return end > after && At(s, end, "):");
                 }),
            "flag reset by hand beside rt::ScopedFlag");
        if (layer == Layer::Platform) return;

        // ASCII case by hand: a loop or transform over a text's characters.
        for (const char* loop : {"for(auto&", "for(char&", "std::transform("})
            add(Find(s, loop,
                     [&](size_t after) {
                         size_t end = s.find(';', after);
                         const std::string head = s.substr(after, end - after);
                         return head.find("std::toupper(") != std::string::npos ||
                                head.find("std::tolower(") != std::string::npos ||
                                head.find("-''+''") != std::string::npos;
                     }),
                "ASCII case by hand beside rt::AsciiUpper");

        // The tree-node helpers written again.
        if (!relative.starts_with("core/clsTreeEx"))
            for (const char* helper : {"std::stringTagOf(constui::Node&", "boolShowsImage(constui::Node&",
                                       "voidSelectAndShow(ui::Node&"})
                add(Find(s, helper), "tree-node helper beside core/clsTreeEx");

        // The policy editor's undo stacks and marks touched outside the window,
        // or a step taken back by hand beside its recording.
        auto whole = [&](size_t after) { return after >= s.size() || !IsIdentifierChar(s[after]); };
        const bool undo = relative.starts_with("policies/clsUndo");
        if (!undo && !relative.starts_with("policies/frmMDIGroupingPolicy"))
            for (const char* name :
                 {"GroupingUndo", "PolicyRulesUndo", "AttentionRulesUndo", "GroupingModified",
                  "RulesModified", "SetGroupingModified", "SetRulesModified"})
                add(Find(s, name, whole), "policy undo touched beside RecordGroupingStep");
        if (!undo && relative != "policies/frmMDIGroupingPolicyUndo.cpp")
            for (const char* name : {"AddUndoAction", "RemoveNewest"})
                add(Find(s, name, whole), "policy undo touched beside RecordGroupingStep");

        // An editor's fields written onto a schedule by hand: the setters of
        // three kinds or more in one file (the self-tests make their schedules).
        if (!relative.starts_with("core/ScheduleFields") && !relative.ends_with("_selftest.cpp")) {
            std::vector<size_t> setters;
            for (const char* kind : {"SetFrequently(", "SetHourly(", "SetDaily(", "SetWeekly(", "SetMonthly(",
                                     "SetAnnually(", "SetOnce(", "SetNever("})
                if (auto found = Find(s, kind); !found.empty()) setters.push_back(found.front());
            if (setters.size() >= 3)
                add({*std::min_element(setters.begin(), setters.end())},
                    "schedule fields written by hand beside core::ScheduleFields");
        }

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

        // The lines of a wrapped text counted again beside the view's own count.
        for (const char* helper : {"int32_tWrappedLines(", "intWrappedLines("})
            add(Find(s, helper), "wrapped lines counted beside ui::ShownTextLines");

        // A window laid out at its size read from Width and Height, which keep the
        // size it goes back to while it is maximised.
        for (const auto& [width, height] : {std::pair{"W", "H"}, std::pair{"width", "height"}})
            add(Find(s, std::string("int32_t") + width + "=Width()," + height + "=Height()"),
                "window size beside ShownWidth and ShownHeight");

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

// The functions a file defines in its unnamed namespaces, with their lines.
std::vector<std::pair<std::string, int>> LocalFunctions(const std::string& code) {
    static const std::regex definition(R"(^(?:[\w:<>,*&]+\s+)+[*&]*(\w+)\([^;]*\)\s*(?:const\s*)?\{)");
    std::vector<std::pair<std::string, int>> out;
    std::vector<int> unnamed;  // the depths at which unnamed namespaces opened
    int depth = 0, n = 0;
    std::istringstream lines(code);
    for (std::string line; std::getline(lines, line);) {
        ++n;
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        std::smatch m;
        if (!unnamed.empty() && depth == unnamed.back() + 1 && line.find('(') != std::string::npos &&
            std::regex_search(line.cbegin() + static_cast<std::ptrdiff_t>(first), line.cend(), m, definition))
            out.emplace_back(m[1], n);
        if (line.compare(first, 11, "namespace {") == 0) unnamed.push_back(depth);
        for (char c : line) {
            if (c == '{') ++depth;
            if (c == '}' && --depth == (unnamed.empty() ? -1 : unnamed.back())) unnamed.pop_back();
        }
    }
    return out;
}

// A function of their own written in two files of one window split over
// several (named after its header: frmX.cpp, frmXPart.cpp, ...): it belongs
// in the window's private frmXParts.h.
std::vector<std::string> SharedHelpersWrittenTwice(const fs::path& root) {
    std::map<fs::path, std::set<std::string>> headers;  // folder: header stems
    std::vector<fs::path> sources;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        const fs::path& p = e.path();
        if (p.extension() == ".h") headers[p.parent_path()].insert(p.stem().string());
        if (p.extension() == ".cpp" && !p.stem().string().ends_with("_selftest")) sources.push_back(p);
    }
    std::sort(sources.begin(), sources.end());
    // By window: each name and the first file that defines it.
    std::map<std::string, std::map<std::string, std::string>> seen;
    std::vector<std::string> out;
    for (const fs::path& p : sources) {
        std::string owner;
        for (const std::string& stem : headers[p.parent_path()])
            if (p.stem().string().starts_with(stem) && stem.size() > owner.size()) owner = stem;
        if (owner.empty()) continue;
        std::ifstream f(p);
        std::stringstream text;
        text << f.rdbuf();
        const std::string relative = fs::relative(p, root).generic_string();
        auto& names = seen[(p.parent_path() / owner).string()];
        for (const auto& [name, line] : LocalFunctions(sourcescan::CodeOnly(text.str()))) {
            auto [it, fresh] = names.emplace(name, relative);
            if (!fresh && it->second != relative)
                out.push_back(relative + ":" + std::to_string(line) + ": " + name + " written again beside " +
                              owner + "Parts.h");
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SkeletonVocabulary, TheConsoleSpeaksIt) {
    fs::path root(CONSOLE_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(root / "core"));
    for (const std::string& v : Violations(root)) ADD_FAILURE() << v;
    for (const std::string& v : SharedHelpersWrittenTwice(root)) ADD_FAILURE() << v;
}

TEST(SkeletonVocabulary, ThePlatformLayersSpeakTheirPart) {
    fs::path root(PLATFORM_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(root / "ui"));
    for (const std::string& v : Violations(root, Layer::Platform)) ADD_FAILURE() << v;
}

TEST(SkeletonVocabulary, AHelperWrittenInTwoFilesOfOneWindowIsFound) {
    EXPECT_EQ(SharedHelpersWrittenTwice(SKELETON_VOCABULARY_FIXTURE_DIR),
              (std::vector<std::string>{
                  "alerts/frmWizardPages.cpp:11: SameText written again beside frmWizardParts.h",
                  "alerts/frmWizardPages.cpp:6: AuditWindow written again beside frmWizardParts.h",
              }));
}

TEST(SkeletonVocabulary, EveryOldFormIsFound) {
    EXPECT_EQ(
        Violations(SKELETON_VOCABULARY_FIXTURE_DIR),
        (std::vector<std::string>{
            "machines/frmThing.cpp:102: wrapped lines counted beside ui::ShownTextLines",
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
            "machines/frmThing.cpp:54: flag reset by hand beside rt::ScopedFlag",
            "machines/frmThing.cpp:59: flag reset by hand beside rt::ScopedFlag",
            "machines/frmThing.cpp:66: flag reset by hand beside rt::ScopedFlag",
            "machines/frmThing.cpp:70: ASCII case by hand beside rt::AsciiUpper",
            "machines/frmThing.cpp:72: ASCII case by hand beside rt::AsciiUpper",
            "machines/frmThing.cpp:73: ASCII case by hand beside rt::AsciiUpper",
            "machines/frmThing.cpp:77: tree-node helper beside core/clsTreeEx",
            "machines/frmThing.cpp:78: tree-node helper beside core/clsTreeEx",
            "machines/frmThing.cpp:95: window size beside ShownWidth and ShownHeight",
            "machines/frmThing.cpp:96: window size beside ShownWidth and ShownHeight",
            "policies/frmEditThing.cpp:3: policy undo touched beside RecordGroupingStep",
            "policies/frmEditThing.cpp:8: policy undo touched beside RecordGroupingStep",
            "policies/frmEditThing.cpp:8: policy undo touched beside RecordGroupingStep",
            "policies/frmEditThing.cpp:8: policy undo touched beside RecordGroupingStep",
            "policies/frmEditThing.cpp:9: policy undo touched beside RecordGroupingStep",
            "policies/frmMDIGroupingPolicyCommands.cpp:4: policy undo touched beside RecordGroupingStep",
            "schedules/frmEditor.cpp:6: schedule fields written by hand beside core::ScheduleFields",
        }));
}

}  // namespace
