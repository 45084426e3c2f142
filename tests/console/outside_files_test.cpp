// A file the program did not create is read through rt::ReadOutsideFile, which
// never waits on a FIFO or a device and reads only a regular file. A plain
// stream (std::ifstream, std::fstream), an fopen for reading, and an open or
// openat for reading without O_NONBLOCK are found in the product's sources (a
// folder, O_DIRECTORY, or a file it creates, O_CREAT, is its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SourceScan.h"

namespace fs = std::filesystem;

namespace {

using sourcescan::IsIdentifierChar;

// The call's arguments from the "(" at open to its matching ")".
std::string Arguments(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')' && --depth == 0) return s.substr(open + 1, i - open - 1);
    }
    return s.substr(open + 1);
}

int LineAt(const std::string& s, size_t at) {
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n'));
}

// Every whole-word use of name in s, with the position of each.
std::vector<size_t> Uses(const std::string& s, const std::string& name) {
    std::vector<size_t> out;
    for (size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at > 0 && IsIdentifierChar(s[at - 1])) || (end < s.size() && IsIdentifierChar(s[end]))) continue;
        out.push_back(at);
    }
    return out;
}

// Every reading form under root that bypasses the helper, as "file:line: form".
std::vector<std::string> Violations(const fs::path& root) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string relative = fs::relative(e.path(), root).generic_string();
        std::ifstream f(e.path());
        std::stringstream text;
        text << f.rdbuf();
        const std::string code = sourcescan::CodeOnly(text.str());
        const std::string withStrings = sourcescan::CodeOnly(text.str(), true);
        auto add = [&](size_t at, const std::string& form) {
            out.push_back(relative + ":" + std::to_string(LineAt(code, at)) + ": " + form);
        };
        for (const char* stream : {"ifstream", "fstream", "basic_ifstream", "basic_fstream"})
            for (size_t at : Uses(code, stream))
                if (at == 0 || code[at - 1] != '<') add(at, std::string("std::") + stream);  // not the header
        for (size_t at : Uses(code, "fopen")) {
            const size_t open = code.find('(', at);
            if (open == std::string::npos) continue;
            // The mode is the last argument: a read without "w" or "a" opens what is there.
            const std::string args = Arguments(withStrings, open);
            const std::string mode = args.substr(args.rfind(',') == std::string::npos ? 0 : args.rfind(','));
            if (mode.find('w') == std::string::npos && mode.find('a') == std::string::npos) add(at, "fopen");
        }
        for (const char* call : {"open", "openat"})
            for (size_t at : Uses(code, call)) {
                const size_t open = at + std::string(call).size();
                if (open >= code.size() || code[open] != '(') continue;
                // A member open (a stream's, a dialog's) is not the system call.
                if (at > 0 && code[at - 1] == '.') continue;
                const std::string args = Arguments(code, open);
                const bool reads =
                    args.find("O_RDONLY") != std::string::npos || args.find("O_RDWR") != std::string::npos;
                const bool own = args.find("O_NONBLOCK") != std::string::npos ||
                                 args.find("O_DIRECTORY") != std::string::npos ||
                                 args.find("O_CREAT") != std::string::npos;
                if (reads && !own) add(at, std::string(call) + " without O_NONBLOCK");
            }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(OutsideFiles, TheProductReadsThemThroughTheHelper) {
    for (const char* folder : {PLATFORM_SOURCE_DIR, CONSOLE_SOURCE_DIR, BRELIX_SOURCE_DIR}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(fs::is_directory(folder));
        for (const std::string& v : Violations(folder)) ADD_FAILURE() << v;
    }
}

TEST(OutsideFiles, EveryReadingFormThatBypassesItIsFound) {
    EXPECT_EQ(Violations(OUTSIDE_FILES_FIXTURE_DIR), (std::vector<std::string>{
                                                         "Reader.cpp:12: std::ifstream",
                                                         "Reader.cpp:16: std::fstream",
                                                         "Reader.cpp:20: fopen",
                                                         "Reader.cpp:26: open without O_NONBLOCK",
                                                         "Reader.cpp:30: openat without O_NONBLOCK",
                                                         "Reader.cpp:35: open without O_NONBLOCK",
                                                     }));
}

}  // namespace
