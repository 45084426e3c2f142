// Reading the console's sources as code for the vocabulary checks: comments
// and string literals blanked, white space dropped, each character's line kept.
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sourcescan {

// The text with comments and (unless kept) string literals blanked, line breaks
// kept, so that neither hides nor fakes a form.
inline std::string CodeOnly(const std::string& text, bool keepStrings = false) {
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
                if (keepStrings) {
                    if (c == '\\')
                        ++i;
                    else if (c == (state == String ? '"' : '\''))
                        state = Code;
                    continue;
                }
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

// The code without white space, and the line of each of its characters.
struct Compact {
    std::string text;
    std::vector<int> lines;
};

inline Compact WithoutSpace(const std::string& code) {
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

inline bool IsIdentifierChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

// Every .h and .cpp under root, with its path relative to root and its code.
inline void ForEachSource(
    const std::filesystem::path& root,
    const std::function<void(const std::string& relative, const Compact& code)>& visit) {
    for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream f(e.path());
        std::stringstream text;
        text << f.rdbuf();
        visit(std::filesystem::relative(e.path(), root).generic_string(), WithoutSpace(CodeOnly(text.str())));
    }
}

}  // namespace sourcescan
