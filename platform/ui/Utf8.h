// Small UTF-8 helpers: lengths and offsets in characters (code points), as the
// text properties count them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui::utf8 {

inline bool IsLead(unsigned char c) { return (c & 0xC0) != 0x80; }

inline int32_t Length(std::string_view s) {
    int32_t n = 0;
    for (unsigned char c : s)
        if (IsLead(c)) ++n;
    return n;
}

// The byte offset of character n (the size when n is past the end).
inline size_t Offset(std::string_view s, int32_t n) {
    if (n <= 0) return 0;
    int32_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsLead(static_cast<unsigned char>(s[i]))) {
            if (seen == n) return i;
            ++seen;
        }
    }
    return s.size();
}

inline std::string Mid(std::string_view s, int32_t start, int32_t count) {
    size_t a = Offset(s, start);
    size_t b = Offset(s, start + count);
    return std::string(s.substr(a, b - a));
}

inline std::string Encode(uint32_t cp) {
    std::string r;
    if (cp < 0x80) {
        r += static_cast<char>(cp);
    } else if (cp < 0x800) {
        r += static_cast<char>(0xC0 | (cp >> 6));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        r += static_cast<char>(0xE0 | (cp >> 12));
        r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        r += static_cast<char>(0xF0 | (cp >> 18));
        r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return r;
}

// Decodes the character at byte i and moves i past it (invalid bytes read as themselves).
inline uint32_t Next(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : extra == 1 ? (c & 0x1F) : c;
    for (int k = 0; k < extra && i < s.size(); ++k) {
        unsigned char d = static_cast<unsigned char>(s[i]);
        if ((d & 0xC0) != 0x80) break;
        cp = (cp << 6) | (d & 0x3F);
        ++i;
    }
    return cp;
}

// Compares ignoring ASCII case, as list sorting does.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace ui::utf8
