// Case folding of ASCII letters only (a to z, A to Z), whatever the C locale:
// format words, month names of the locale, codes and keys compared case aside.
// Every other byte, UTF-8 included, is kept.
#pragma once

#include <string>
#include <string_view>

namespace rt {

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace rt
