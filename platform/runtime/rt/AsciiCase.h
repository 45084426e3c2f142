// Case folding of ASCII letters only, for format words and month names of the locale.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace rt {

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace rt
