/*
 * Checks the reading of SID text into an authority and a list of sub-authorities, and the writing
 * of that value back as text. The parsing table pins down how lenient the reader is: odd prefixes
 * and non-numeric sub-authorities are accepted, while numbers that do not fit are refused. The
 * formatting test then sends each parsed value through FormatSid and ParseSidText again, and
 * expects the same value to return.
 */
#include "brelix/Sid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace brelix {
namespace {

// The authority and sub-authorities are compared only for a valid text; in the invalid rows they
// are fillers.
struct ParseCase {
    const char* text;
    bool valid;
    std::uint64_t authority;
    std::vector<std::uint32_t> subs;
};

// Lets GoogleTest show the SID text of a failing row.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << '"' << c.text << '"'; }

class ParseSidTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSidTextTest, Parses) {
    const ParseCase& c = GetParam();
    const std::optional<Sid> sid = ParseSidText(c.text);
    // Fatal on a mismatch, so that past the next line sid is known to hold a value.
    ASSERT_EQ(sid.has_value(), c.valid);
    if (!sid) return;
    EXPECT_EQ(AuthorityValue(*sid), c.authority);
    // Only the first subAuthorityCount entries belong to the SID; the rest of the array is checked
    // separately below.
    std::vector<std::uint32_t> subs(sid->subAuthorities.begin(),
                                    sid->subAuthorities.begin() + sid->subAuthorityCount);
    EXPECT_EQ(subs, c.subs);
    for (std::size_t i = sid->subAuthorityCount; i < sid->subAuthorities.size(); ++i) {
        EXPECT_EQ(sid->subAuthorities[i], 0u) << "unused sub-authority " << i;
    }
}

// In hexadecimal, "0x123" splits into the pairs 12 and 3, which fill the two most significant of
// six bytes and give 0x120300000000. Likewise "0x05" is 0x050000000000 and not 5. An upper-case
// "0X5" is not taken as hexadecimal: it is read as a decimal that stops at the X, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSidTextTest,
    ::testing::Values(
        // Standard forms.
        ParseCase{"S-1-5-32-544", true, 5, {32, 544}},
        ParseCase{"S-1-0x000000000005-32-544", true, 5, {32, 544}}, ParseCase{"S-1-5-18", true, 5, {18}},
        ParseCase{"S-1-05-018", true, 5, {18}},
        // Prefix and revision are not examined.
        ParseCase{"X-9-5-18", true, 5, {18}}, ParseCase{"--5-18", true, 5, {18}},
        // Too few dashes.
        ParseCase{"", false, 0, {}}, ParseCase{"S", false, 0, {}}, ParseCase{"S-1", false, 0, {}},
        ParseCase{"S-1-5", false, 0, {}},
        // Empty and non-numeric pieces are 0; reading stops at the first non-digit.
        ParseCase{"S-1-5--18", true, 5, {0, 18}}, ParseCase{"S-1-5-", true, 5, {0}},
        ParseCase{"S-1-5-18-", true, 5, {18, 0}}, ParseCase{"S-1-5-abc", true, 5, {0}},
        ParseCase{"S-1-5-18abc", true, 5, {18}}, ParseCase{"S-1-5- 18", true, 5, {18}},
        ParseCase{"S-1-5-+18", true, 5, {18}},
        // At most eight sub-authorities; the eighth ends at the ninth dash.
        ParseCase{"S-1-5-1-2-3-4-5-6-7-8", true, 5, {1, 2, 3, 4, 5, 6, 7, 8}},
        ParseCase{"S-1-5-1-2-3-4-5-6-7-8-9", true, 5, {1, 2, 3, 4, 5, 6, 7, 8}},
        ParseCase{"S-1-5-1-2-3-4-5-6-7-8-99999999999999", true, 5, {1, 2, 3, 4, 5, 6, 7, 8}},
        // Decimal authority: 32 bits stored whole, beyond is invalid, and it must be a number.
        ParseCase{"S-1-256-1", true, 256, {1}}, ParseCase{"S-1-4294967295-1", true, 0xFFFFFFFFull, {1}},
        ParseCase{"S-1-4294967296-1", false, 0, {}}, ParseCase{"S-1-99999999999999999999999-1", false, 0, {}},
        ParseCase{"S-1-abc-1", false, 0, {}}, ParseCase{"S-1--1", false, 0, {}},
        ParseCase{"S-1-0X5-1", true, 0, {1}},
        // Sub-authorities beyond 32 bits are invalid rather than wrapped.
        ParseCase{"S-1-5-4294967295", true, 5, {4294967295u}}, ParseCase{"S-1-5-4294967296", false, 0, {}},
        ParseCase{"S-1-5-18-18446744073709551617", false, 0, {}},
        // Hexadecimal authority: byte pairs from the most significant, the rest 0.
        ParseCase{"S-1-0xFFFFFFFFFFFF-1", true, 0xFFFFFFFFFFFFull, {1}},
        ParseCase{"S-1-0xabcdef012345-1", true, 0xABCDEF012345ull, {1}},
        ParseCase{"S-1-0x05-1", true, 0x050000000000ull, {1}},
        ParseCase{"S-1-0x123-1", true, 0x120300000000ull, {1}}, ParseCase{"S-1-0x-1", false, 0, {}},
        ParseCase{"S-1-0x00000000000g-1", false, 0, {}}, ParseCase{"S-1-0x 5-1", false, 0, {}},
        ParseCase{"S-1-0x0000000000050-1", false, 0, {}}));

// The authority 4294967295 is written in decimal, while 0x010000000000, which needs more than 32
// bits, comes out as twelve hexadecimal digits.
TEST(FormatSidTest, WritesTheStandardFormThatParsesBack) {
    const struct {
        const char* text;
        const char* formatted;
    } cases[] = {
        {"S-1-5-32-544", "S-1-5-32-544"},
        {"X-9-0x000000000005-018", "S-1-5-18"},
        {"S-1-4294967295-0", "S-1-4294967295-0"},
        {"S-1-0x010000000000-1-2-3-4-5-6-7-8-9", "S-1-0x010000000000-1-2-3-4-5-6-7-8"},
    };
    for (const auto& c : cases) {
        const auto sid = ParseSidText(c.text);
        ASSERT_TRUE(sid) << c.text;
        EXPECT_EQ(FormatSid(*sid), c.formatted);
        // Compared with the parsed value and not with the text, since a ninth sub-authority or an
        // odd prefix is already gone after the first parse.
        EXPECT_EQ(ParseSidText(FormatSid(*sid)), sid) << c.text;
    }
}

}  // namespace
}  // namespace brelix
