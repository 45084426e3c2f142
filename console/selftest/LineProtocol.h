// The line protocol of the automation server: one operation name a line in,
// one answer a line out. Line breaks and backslashes in answers are escaped
// ("\r" as \r, "\n" as \n, "\" as \\) so that every answer stays on one line.
#pragma once

#include <string>
#include <string_view>

namespace selftest {

// Answers of the server itself (not of a test) that report a fault begin with this.
inline constexpr std::string_view kServerErrorPrefix = "Error: ";

inline std::string EscapeAnswer(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The inverse of EscapeAnswer; an unknown or trailing escape is kept as it stands.
inline std::string UnescapeAnswer(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            char next = line[i + 1];
            if (next == '\\' || next == 'r' || next == 'n') {
                out += next == '\\' ? '\\' : next == 'r' ? '\r' : '\n';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace selftest
