// One spelling per meaning on the console's error paths: a silent drop is
// rt::IgnoringFailure, a traced drop guard_.Quietly, a report guard_(...) or
// guard_.Report, a refused field value ErrorFeedback::ShowFieldRefusal.
// Hand-written swallows, direct calls of the error path's trace and report
// (outside ErrorFeedback and EventGuard themselves) and field refusals by the
// bare "Invalid field value." are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The text with comments and string literals blanked (line breaks kept), so that
// neither hides nor fakes a form.
std::string CodeOnly(const std::string& text) {
    std::string out = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
            case Code:
                if (c == '/' && next == '/')
                    state = Line;
                else if (c == '/' && next == '*')
                    state = Block;
                else if (c == '"')
                    state = String;
                else if (c == '\'')
                    state = Char;
                else
                    continue;
                if (state == Line || state == Block) out[i] = out[i + 1] = ' ', ++i;
                continue;
            case Line:
                if (c == '\n')
                    state = Code;
                else
                    out[i] = ' ';
                continue;
            case Block:
                if (c == '*' && next == '/')
                    out[i] = out[i + 1] = ' ', ++i, state = Code;
                else if (c != '\n')
                    out[i] = ' ';
                continue;
            case String:
            case Char:
                if (c == '\\')
                    out[i] = out[i + 1] = ' ', ++i;
                else if (c == (state == String ? '"' : '\''))
                    state = Code;
                else if (c != '\n')
                    out[i] = ' ';
                continue;
        }
    }
    return out;
}

bool MayCallTheErrorPath(const std::string& relative) {
    return relative.starts_with("core/ErrorFeedback") || relative.starts_with("core/EventGuard");
}

// The code without white space, and the line of each of its characters.
struct Compact {
    std::string text;
    std::vector<int> lines;
};

Compact WithoutSpace(const std::string& code) {
    Compact c;
    int line = 1;
    for (char ch : code) {
        if (ch == '\n') ++line;
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        c.text += ch;
        c.lines.push_back(line);
    }
    return c;
}

bool IsIdentifierChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

// Every forbidden form under root, as "file:line: form".
std::vector<std::string> Violations(const fs::path& root) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string relative = fs::relative(e.path(), root).generic_string();
        std::ifstream f(e.path());
        std::stringstream text;
        text << f.rdbuf();
        const Compact code = WithoutSpace(CodeOnly(text.str()));
        const std::string& s = code.text;
        auto add = [&](size_t at, const std::string& form) {
            out.push_back(relative + ":" + std::to_string(code.lines[at]) + ": " + form);
        };
        // A catch whose body drops the failure and does nothing else.
        for (size_t at = s.find("catch("); at != std::string::npos; at = s.find("catch(", at + 1)) {
            if (at > 0 && IsIdentifierChar(s[at - 1])) continue;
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
        if (!MayCallTheErrorPath(relative))
            for (const char* name : {"HandleError(", "TraceError("})
                for (size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + 1))
                    if (at == 0 || !IsIdentifierChar(s[at - 1]))
                        add(at, std::string(name, std::strlen(name) - 1) + " outside the guard");
    }
    std::sort(out.begin(), out.end());
    return out;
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
                  "machines/frmThing.cpp:7: hand-written swallow",
              }));
}

}  // namespace
