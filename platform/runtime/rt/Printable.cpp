/*
 * Makes outside text fit for messages by decoding it code point by code point and writing out
 * those that would steer a terminal or reorder the text. Other characters are copied byte for
 * byte, and Shortened cuts on the same code point borders.
 */
#include "rt/Printable.h"

#include <cstdio>

#include "rt/Utf8.h"

namespace rt {

namespace {

bool Hidden(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9f) || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buf[12];
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            ++pos;
            if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else if (byte == '\t') {
                out += "\\t";
            } else if (byte < 0x20 || byte == 0x7f) {
                std::snprintf(buf, sizeof buf, "\\x%02x", byte);
                out += buf;
            } else {
                out += static_cast<char>(byte);
            }
            continue;
        }
        char32_t cp = DecodeUtf8(text, pos);
        // A real U+FFFD in the text takes three bytes, so a step of one byte marks a malformed
        // one, shown by its value.
        if (cp == 0xfffd && pos - start == 1) {
            std::snprintf(buf, sizeof buf, "\\x%02x", byte);
            out += buf;
        } else if (Hidden(cp)) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

std::string Shortened(std::string_view text, size_t most) {
    // A limit of 0 means no limit; with 5, "abcdefg" becomes "abcd…".
    if (most == 0 || Utf8Length(text) <= most) return std::string(text);
    return std::string(text.substr(0, Utf8Offset(text, most - 1))) + "\u2026";
}

}  // namespace rt
