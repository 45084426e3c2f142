// The help pages: every help topic a window names has its page (and the part of
// it), every link of a page leads to a page and part that are there, the
// contents reaches every page, and no window names a help context by a number
// of its own, so that none can go without a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceScan.h"
#include "core/HelpTopics.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> out;
    for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m)
        out.push_back((*m)[1]);
    return out;
}

// What is wrong with a help folder, as "what: where": a topic or link whose page
// or part is not there, a page without a title, a page the contents does not reach.
std::vector<std::string> Problems(const fs::path& folder,
                                  const std::vector<std::pair<int32_t, std::string>>& topics,
                                  const std::string& contents) {
    static const std::regex part(R"re(<a name="([^"]+)")re"), link(R"re(href="([^"]+)")re");
    std::map<std::string, std::string> pages;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".html") pages[e.path().filename().string()] = Read(e.path());
    std::vector<std::string> out;
    // "page#part" is there; a link without a page is a part of the page it is in.
    auto there = [&](const std::string& target, const std::string& from) {
        const size_t hash = target.find('#');
        const std::string name = hash == 0 ? from : target.substr(0, hash);
        auto page = pages.find(name);
        if (page == pages.end()) return false;
        if (hash == std::string::npos) return true;
        const auto parts = Matches(page->second, part);
        return std::find(parts.begin(), parts.end(), target.substr(hash + 1)) != parts.end();
    };
    for (const auto& [context, page] : topics)
        if (!there(page, {})) out.push_back("topic " + std::to_string(context) + ": " + page);
    std::map<std::string, std::vector<std::string>> links;
    for (const auto& [name, html] : pages) {
        if (html.find("<title>") == std::string::npos) out.push_back("no title: " + name);
        for (const auto& target : Matches(html, link)) {
            if (!there(target, name)) out.push_back("dead link: " + name + " -> " + target);
            links[name].push_back(target.substr(0, target.find('#')));
        }
    }
    std::set<std::string> reached{contents};
    for (std::vector<std::string> next{contents}; !next.empty();) {
        const std::string page = next.back();
        next.pop_back();
        for (const auto& target : links[page])
            if (!target.empty() && pages.count(target) && reached.insert(target).second)
                next.push_back(target);
    }
    for (const auto& [name, html] : pages)
        if (!reached.count(name)) out.push_back("not in the contents: " + name);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::pair<int32_t, std::string>> ConsoleTopics() {
    std::vector<std::pair<int32_t, std::string>> topics;
    for (const auto& t : helptopic::kTopics) topics.emplace_back(t.context, t.page);
    topics.emplace_back(0, helptopic::kErrorsPage);
    return topics;
}

// Every statement of the sources under root that gives a help context (it names
// help, in any case) a number of the windows' topics (30000 to 37999) instead of a
// helptopic constant, as "file:line". HelpTopics.h is where the numbers stand.
std::vector<std::string> HelpContextNumbers(const fs::path& root) {
    static const std::regex number(R"(\b3[0-7][0-9]{3}\b)");
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        const auto ext = e.path().extension();
        if ((ext != ".h" && ext != ".cpp") || e.path().filename() == "HelpTopics.h") continue;
        const std::string code = sourcescan::CodeOnly(Read(e.path()));
        size_t start = 0;
        while (start < code.size()) {
            size_t end = code.find(';', start);
            if (end == std::string::npos) end = code.size();
            std::string statement = code.substr(start, end - start);
            std::string lower = statement;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            std::smatch m;
            if (lower.find("help") != std::string::npos && std::regex_search(statement, m, number)) {
                const size_t at = start + static_cast<size_t>(m.position(0));
                const auto line =
                    1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n');
                out.push_back(fs::relative(e.path(), root).generic_string() + ":" + std::to_string(line));
            }
            start = end + 1;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(HelpPages, EveryTopicOfTheWindowsHasItsPageAndEveryLinkLeadsSomewhere) {
    EXPECT_EQ(Problems(HELP_PAGES_DIR, ConsoleTopics(), helptopic::kContentsPage),
              std::vector<std::string>{});
}

TEST(HelpPages, AMissingPageOrPartADeadLinkAndAPageNothingReachesAreFound) {
    const std::vector<std::pair<int32_t, std::string>> topics{
        {1, "index.html"}, {2, "a.html#there"}, {3, "a.html#gone"}, {4, "gone.html"}};
    EXPECT_EQ(Problems(HELP_PAGES_FIXTURE_DIR "/pages", topics, "index.html"),
              (std::vector<std::string>{"dead link: a.html -> #nowhere", "dead link: index.html -> b.html",
                                        "no title: orphan.html", "not in the contents: orphan.html",
                                        "topic 3: a.html#gone", "topic 4: gone.html"}));
}

TEST(HelpPages, WindowsNameTheirHelpTopicsByTheirConstants) {
    EXPECT_EQ(HelpContextNumbers(CONSOLE_SOURCE_DIR), std::vector<std::string>{});
}

TEST(HelpPages, AHelpContextGivenAsANumberIsFound) {
    EXPECT_EQ(HelpContextNumbers(HELP_PAGES_FIXTURE_DIR "/source"),
              (std::vector<std::string>{"Window.cpp:4", "Window.cpp:5", "Window.cpp:7"}));
}

}  // namespace
