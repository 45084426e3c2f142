// The source text of the product as its checks read it.
#pragma once

#include <string>

namespace sourcetext {

// The text with comments and (unless kept) string literals blanked, line breaks
// kept, so that neither hides nor fakes a form.
inline std::string CodeOnly(const std::string& text, bool keepStrings = false) {
    // Blanking happens in place, one space per character, so the result is as long as the input
    // and an offset found in one is valid in the other.
    std::string out = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
            case Code:
                // Quotes are tested only in this state, so an apostrophe inside a comment opens no
                // literal and a "//" inside a string opens no comment.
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
                // An escape goes as a pair, so the inner quote of "a\"b" does not end the literal.
                // The delimiting quotes themselves stay.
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

}  // namespace sourcetext
