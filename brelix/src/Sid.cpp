/*
 * Turns the text form of a SID into a Sid and back. ParseSidText cuts the text at its dashes,
 * gives the third part to ReadAuthority and each later part to ReadDecimal, and gives up with
 * nullopt when the authority is malformed or a number exceeds 32 bits. FormatSid goes the other
 * way and picks the decimal or hex form of the authority so that ReadAuthority accepts it again.
 */
#include "brelix/Sid.h"

#include <cstdio>
#include <limits>

namespace brelix {
namespace {

struct Number {
    bool found = false;     // the text began with a number
    bool tooLarge = false;  // it does not fit in 32 bits
    std::uint32_t value = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an unsigned decimal number from the start of text: leading blanks, an optional "+", then digits
// up to the first non-digit. What follows the digits is ignored.
Number ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    Number n;
    std::uint64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        n.found = true;
        // The limit is checked after each digit, so value is at most 4294967295 before the
        // multiplication and the 64-bit sum cannot overflow. 4294967295 passes; 4294967296 sets
        // tooLarge and leaves n.value at 0.
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            n.tooLarge = true;
            return n;
        }
    }
    n.value = static_cast<std::uint32_t>(value);
    return n;
}

std::optional<std::array<std::uint8_t, 6>> ReadAuthority(std::string_view text) {
    std::array<std::uint8_t, 6> authority{};
    if (text.starts_with("0x")) {
        const std::string_view digits = text.substr(2);
        if (digits.empty() || digits.size() > 2 * authority.size()) return std::nullopt;
        // All digits are checked first, so the loop below never mixes the -1 of HexDigit into a
        // byte.
        for (char c : digits) {
            if (HexDigit(c) < 0) return std::nullopt;
        }
        // Two digits make one byte, highest first: 0x010000000000 gives the bytes 1, 0, 0, 0, 0,
        // 0.
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            int byte = HexDigit(digits[i]);
            if (i + 1 < digits.size()) byte = byte * 16 + HexDigit(digits[i + 1]);
            authority[i / 2] = static_cast<std::uint8_t>(byte);
        }
        return authority;
    }
    const Number n = ReadDecimal(text);
    if (!n.found || n.tooLarge) return std::nullopt;
    // A decimal authority has at most 32 bits and fills the last four bytes, highest first; the
    // first two stay 0. So 5 becomes 0, 0, 0, 0, 0, 5.
    authority[2] = static_cast<std::uint8_t>(n.value >> 24);
    authority[3] = static_cast<std::uint8_t>(n.value >> 16);
    authority[4] = static_cast<std::uint8_t>(n.value >> 8);
    authority[5] = static_cast<std::uint8_t>(n.value);
    return authority;
}

}  // namespace

std::uint64_t AuthorityValue(const Sid& sid) {
    std::uint64_t value = 0;
    // The first byte is the most significant: 0, 0, 0, 0, 1, 0 gives 256.
    for (std::uint8_t b : sid.authority) value = (value << 8) | b;
    return value;
}

std::optional<Sid> ParseSidText(std::string_view text) {
    constexpr auto npos = std::string_view::npos;
    const std::size_t first = text.find('-');
    if (first == npos) return std::nullopt;
    const std::size_t second = text.find('-', first + 1);
    if (second == npos) return std::nullopt;
    const std::size_t third = text.find('-', second + 1);
    if (third == npos) return std::nullopt;

    const auto authority = ReadAuthority(text.substr(second + 1, third - second - 1));
    if (!authority) return std::nullopt;

    Sid sid;
    sid.authority = *authority;
    std::size_t cut = third;
    // In S-1-5-32-544 cut starts at the dash before 32, then moves to the one before 544. After
    // the last part next is npos, which ends the loop with a count of 2.
    while (cut != npos && sid.subAuthorityCount < kMaxSubAuthorities) {
        const std::size_t next = text.find('-', cut + 1);
        const std::size_t end = next == npos ? text.size() : next;
        const Number n = ReadDecimal(text.substr(cut + 1, end - cut - 1));
        if (n.tooLarge) return std::nullopt;
        sid.subAuthorities[sid.subAuthorityCount++] = n.value;
        cut = next;
    }
    return sid;
}

std::string FormatSid(const Sid& sid) {
    std::string text = "S-1-";
    const std::uint64_t authority = AuthorityValue(sid);
    // ReadDecimal refuses more than 32 bits, so a larger authority is written as 0x and twelve
    // digits, which cover all six bytes.
    if (authority <= std::numeric_limits<std::uint32_t>::max()) {
        text += std::to_string(authority);
    } else {
        char hex[24];
        std::snprintf(hex, sizeof hex, "0x%012llx", static_cast<unsigned long long>(authority));
        text += hex;
    }
    for (int i = 0; i < sid.subAuthorityCount && i < kMaxSubAuthorities; ++i) {
        text += '-';
        text += std::to_string(sid.subAuthorities[static_cast<std::size_t>(i)]);
    }
    return text;
}

}  // namespace brelix
