// One spelling per meaning on the console's error paths: a silent drop is
// rt::IgnoringFailure, a traced drop guard_.Quietly, a report guard_(...) or
// guard_.Report, a refused field value ErrorFeedback::ShowFieldRefusal.
// Hand-written swallows, direct calls of the error path's trace and report
// (outside ErrorFeedback and EventGuard themselves) and field refusals by the
// bare "Invalid field value." are found, and so is a save refused by another
// console's change told apart outside the guard. In the platform layers a failure
// dropped by hand says why in a comment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SourceScan.h"

namespace fs = std::filesystem;

namespace {

bool MayCallTheErrorPath(const std::string& relative) {
    return relative.starts_with("core/ErrorFeedback") || relative.starts_with("core/EventGuard");
}

// Every forbidden form under root, as "file:line: form".
std::vector<std::string> Violations(const fs::path& root) {
    std::vector<std::string> out;
    sourcescan::ForEachSource(root, [&](const std::string& relative, const sourcescan::Compact& code) {
        const std::string& s = code.text;
        auto add = [&](size_t at, const std::string& form) {
            out.push_back(relative + ":" + std::to_string(code.lines[at]) + ": " + form);
        };
        // A catch whose body drops the failure and does nothing else.
        for (size_t at = s.find("catch("); at != std::string::npos; at = s.find("catch(", at + 1)) {
            if (at > 0 && sourcescan::IsIdentifierChar(s[at - 1])) continue;
            size_t close = s.find("){", at);
            if (close == std::string::npos) continue;
            size_t body = close + 2, end = s.find('}', body);
            if (end == std::string::npos) continue;
            const std::string inside = s.substr(body, end - body);
            if (inside.empty())
                add(at, "empty catch");
            else if (inside == "rt::Err().Clear();" || inside == "Err().Clear();")
                add(at, "hand-written swallow");
        }
        for (const char* pair :
             {"CaptureCurrentException();rt::Err().Clear();", "CaptureCurrentException();Err().Clear();"})
            for (size_t at = s.find(pair); at != std::string::npos; at = s.find(pair, at + 1))
                add(at, "capture and clear");
        // Catalogue messages 0 and 67 ("Invalid field value.") are shown only with
        // what is wrong in their place (ErrorFeedback::ShowFieldRefusal).
        if (!MayCallTheErrorPath(relative))
            for (const char* form : {"ShowFeedback(0,", "ShowFeedback(67,",
                                     "ShowFeedback(kInvalidFieldValue,", "ShowFeedback(kInvalidValue,"})
                for (size_t at = s.find(form); at != std::string::npos; at = s.find(form, at + 1))
                    add(at, "field refusal that does not say what is wrong");
        // A save refused by another console's change is told apart, reported and
        // offered to be read again by the guard (ReportRefusedSave, RefusedByAnotherConsole).
        if (!relative.starts_with("core/EventGuard"))
            for (const char* form : {"code::ObjectChanged", "code::ObjectRemoved"})
                for (size_t at = s.find(form); at != std::string::npos; at = s.find(form, at + 1))
                    add(at, "refused save told apart by hand");
        if (!MayCallTheErrorPath(relative))
            for (const char* name : {"HandleError(", "TraceError("})
                for (size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + 1))
                    if (at == 0 || !sourcescan::IsIdentifierChar(s[at - 1]))
                        add(at, std::string(name, std::strlen(name) - 1) + " outside the guard");
    });
    std::sort(out.begin(), out.end());
    return out;
}

// Every catch under root that drops its failure (nothing in it, or only the
// current error cleared) without a comment in it saying why, as "file:line: form".
std::vector<std::string> SilentDrops(const fs::path& root) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string relative = fs::relative(e.path(), root).generic_string();
        if (relative == "runtime/rt/Error.h") continue;  // rt::IgnoringFailure itself
        std::ifstream f(e.path());
        std::stringstream text;
        text << f.rdbuf();
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        const sourcescan::Compact code = sourcescan::WithoutSpace(sourcescan::CodeOnly(text.str()));
        const std::string& s = code.text;
        for (size_t at = s.find("catch("); at != std::string::npos; at = s.find("catch(", at + 1)) {
            if (at > 0 && sourcescan::IsIdentifierChar(s[at - 1])) continue;
            size_t close = s.find("){", at);
            if (close == std::string::npos) continue;
            size_t body = close + 2, end = s.find('}', body);
            if (end == std::string::npos) continue;
            const std::string inside = s.substr(body, end - body);
            const bool swallow = inside == "rt::Err().Clear();" || inside == "Err().Clear();";
            if (!inside.empty() && !swallow) continue;
            bool said = false;
            for (int line = code.lines[at]; line <= code.lines[end]; ++line) {
                const std::string& l = lines[static_cast<size_t>(line - 1)];
                said = said || l.find("//") != std::string::npos || l.find("/*") != std::string::npos;
            }
            if (!said)
                out.push_back(relative + ":" + std::to_string(code.lines[at]) + ": " +
                              (swallow ? "hand-written swallow" : "empty catch") + " without a reason");
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ErrorVocabulary, ThePlatformSaysWhyItDropsAFailure) {
    fs::path root(PLATFORM_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(root / "engine" / "detail"));
    for (const std::string& v : SilentDrops(root)) ADD_FAILURE() << v;
    EXPECT_EQ(SilentDrops(PLATFORM_VOCABULARY_FIXTURE_DIR),
              (std::vector<std::string>{"engine/Store.cpp:16: empty catch without a reason",
                                        "engine/Store.cpp:6: hand-written swallow without a reason"}));
}

TEST(ErrorVocabulary, TheConsoleSpeaksIt) {
    fs::path root(CONSOLE_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(root / "core"));
    for (const std::string& v : Violations(root)) ADD_FAILURE() << v;
}

TEST(ErrorVocabulary, EveryForbiddenFormIsFound) {
    EXPECT_EQ(Violations(ERROR_VOCABULARY_FIXTURE_DIR),
              (std::vector<std::string>{
                  "core/Helper.cpp:6: TraceError outside the guard",
                  "machines/frmThing.cpp:13: hand-written swallow",
                  "machines/frmThing.cpp:21: hand-written swallow",
                  "machines/frmThing.cpp:29: empty catch",
                  "machines/frmThing.cpp:37: capture and clear",
                  "machines/frmThing.cpp:40: HandleError outside the guard",
                  "machines/frmThing.cpp:58: field refusal that does not say what is wrong",
                  "machines/frmThing.cpp:68: refused save told apart by hand",
                  "machines/frmThing.cpp:7: hand-written swallow",
              }));
}

}  // namespace
