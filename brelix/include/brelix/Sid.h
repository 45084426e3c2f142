// Security identifiers as Brelix reads them from text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brelix {

inline constexpr int kMaxSubAuthorities = 8;

struct Sid {
    // Identifier authority, most significant byte first.
    std::array<std::uint8_t, 6> authority{};
    // 1 to 8 for a parsed SID.
    std::uint8_t subAuthorityCount = 0;
    // Entries at and beyond subAuthorityCount are 0.
    std::array<std::uint32_t, kMaxSubAuthorities> subAuthorities{};

    friend bool operator==(const Sid&, const Sid&) = default;
};

// The 48-bit identifier authority as a number.
std::uint64_t AuthorityValue(const Sid& sid);

// Parses the text form "S-1-<authority>-<sub>[-<sub>...]".
//
// The text before the first "-" and between the first and second "-" is not examined. The authority
// is decimal (at most 32 bits, stored in the last four bytes) or "0x" followed by 1 to 12 hexadecimal
// digits, read in pairs from the most significant byte (bytes not given stay 0). Each "-" from the
// third on starts a sub-authority, eight at most; the eighth ends at a ninth "-". A sub-authority is
// read as a decimal number (leading blanks and a "+" allowed, reading stops at the first non-digit);
// one that does not begin with a number is 0. A number beyond 32 bits, or a hexadecimal authority
// with anything but hexadecimal digits, makes the text invalid.
std::optional<Sid> ParseSidText(std::string_view text);

// Standard text form: "S-1-", the authority in decimal (or as "0x" and twelve hex digits when it
// does not fit in 32 bits), then each sub-authority. ParseSidText reads it back to the same SID.
std::string FormatSid(const Sid& sid);

}  // namespace brelix
