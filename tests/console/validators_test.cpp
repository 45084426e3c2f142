/*
 * Checks the validators for machine names, IP addresses, NetBIOS names and ports, then the regular
 * expression test and the array helpers. Tables pair an input with its expected answer and are
 * walked under SCOPED_TRACE, so that a failure names its row. Machine names are judged by two
 * routes, IsValidHostName and kHostNamePattern, which must agree on the fixed names and on
 * generated ones. The array match answers through its return value and two out parameters, and
 * raises rt::Error when an array it needs is too short.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/PublicsVrdgui.h"
#include "rt/Error.h"
#include "rt/Variant.h"

namespace {

using namespace PublicsVrdgui;
using Texts = std::vector<std::string>;

struct ValidityCase {
    std::string text;
    bool valid;
};

TEST(Validators, HostNames) {
    // These lie on either side of the limit for one part. Two parts of 63 joined by a dot are
    // valid, so the limit counts for each part and not for the whole name.
    const std::string l63(63, 'a'), l64(64, 'a');
    const ValidityCase cases[] = {
        {"a", true},          {"host", true},      {"Host-01.example.COM", true},
        {"1host", true},      {l63, true},         {l63 + "." + l63, true},
        {l64, false},         {"a." + l64, false}, {"host-", false},
        {"-host", false},     {"a.-b", false},     {"a-.b", false},
        {"a..b", false},      {"a.b.", false},     {".a", false},
        {"", false},          {"a b", false},      {"a_b", false},
        {"h\u00f6st", false}, {"a--b", true},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidHostName(c.text), c.valid);
        // The pattern and the function state the same rules separately; a change to one needs the
        // same change in the other.
        EXPECT_EQ(RegExTest(kHostNamePattern, c.text), c.valid ? 1 : 0);
    }
}

// What is said of a refused name names the rule and what broke it; a valid name has nothing said.
TEST(Validators, HostNameProblemsSayWhatIsWrong) {
    const std::string l64(64, 'a');
    // An empty name gets the same explanation as a doubled dot, since both contain an empty part.
    // A blank is named in words and a tab is shown as an escape, so the message stays readable.
    const struct {
        std::string text;
        std::string says;  // after the rule
    } cases[] = {
        {"host.example", ""},
        {"my/pc", ": '/' is not allowed."},
        {"a b", ": a blank is not allowed."},
        {"h\u00f6st", ": '\u00f6' is not allowed."},
        {"a\tb", ": '\\t' is not allowed."},
        {std::string(300, 'x'), ": a part of 300 characters is too long."},
        {"a." + l64, ": a part of 64 characters is too long."},
        {"a..b", ": it cannot begin or end with a dot or hold two together."},
        {"", ": it cannot begin or end with a dot or hold two together."},
        {"host-", ": a part cannot begin or end with '-'."},
    };
    const std::string rule =
        "A machine name is made of letters, digits and '-', in parts of 1 to 63 characters separated by dots";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A valid name must give an empty text, without even the rule sentence.
        EXPECT_EQ(HostNameProblem(c.text), c.says.empty() ? "" : rule + c.says);
    }
}

TEST(Validators, HostNameScanAgreesWithThePattern) {
    // The fixed seed makes the names the same on each run, so a failure can be repeated.
    std::mt19937 gen(12345);
    const std::string alphabet = "aZ9-.";
    for (int round = 0; round < 3000; ++round) {
        std::string s;
        // Lengths run from 0 to 8, so the empty name is covered but the limit of 63 is not. Two of
        // the five characters are '-' and '.', which makes misplaced ones frequent.
        size_t len = gen() % 9;
        for (size_t i = 0; i < len; ++i) s += alphabet[gen() % alphabet.size()];
        SCOPED_TRACE(s);
        ASSERT_EQ(IsValidHostName(s), RegExTest(kHostNamePattern, s) == 1);
    }
}

TEST(Validators, VeryLongHostNameDoesNotCrash) {
    std::string s;
    // This builds 180,001 characters with the final "a", a length at which a matcher that recurses
    // for each character could exhaust the stack. The name is valid, so there is no limit on the
    // whole.
    for (int i = 0; i < 20000; ++i) s += "abcdefgh.";
    s += "a";
    EXPECT_TRUE(IsValidHostName(s));
    s += "-";
    EXPECT_FALSE(IsValidHostName(s));
}

TEST(Validators, IPAddresses) {
    const ValidityCase cases[] = {
        {"10.0.0.1", true},
        {"255.255.255.255", true},
        {"0.0.0.0", true},
        {"010.001.01.1", true},
        {"host 10.0.0.1 here", true},
        {"x:10.0.0.1,", true},
        {"256.1.1.1", false},
        {"1.1.1", false},
        {"", false},
        {"a10.0.0.1", false},
        {"10.0.0.1a", false},
        {"1.2.3.4.5", true},  // not anchored: 1.2.3.4 stands between word boundaries
        {"1.2.3.256", false},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidIPAddress(c.text), c.valid);
    }
    EXPECT_TRUE(IsValidIPAddress(std::string(100000, ' ') + "10.0.0.1"));
}

TEST(Validators, NetBiosNamesAndPorts) {
    // Sixteen characters are the most accepted, and unlike in a machine name a dot is refused.
    const ValidityCase names[] = {
        {"A", true},
        {"server-01", true},
        {std::string(16, 'x'), true},
        {std::string(17, 'x'), false},
        {"", false},
        {"host.domain", false},
        {"a b", false},
        {"ab_c", false},
        {"SERVER", true},
        {"h\u00f6st", false},
    };
    for (const ValidityCase& c : names) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidNetBiosName(c.text), c.valid);
    }
    // The value must lie in 1 to 65535, and leading zeros do not change it: "00080" is port 80.
    // Blanks and signs are refused, so input has to be trimmed beforehand.
    const ValidityCase ports[] = {
        {"1", true},      {"80", true},     {"65535", true},   {"00080", true}, {"0", false},
        {"65536", false}, {"99999", false}, {"123456", false}, {"", false},     {" 80", false},
        {"80 ", false},   {"-1", false},    {"8a", false},
    };
    for (const ValidityCase& c : ports) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidPort(c.text), c.valid);
    }
}

TEST(Validators, RegExTestIgnoresCaseAndRefusesBadPatterns) {
    EXPECT_EQ(RegExTest("^abc$", "ABC"), 1);
    EXPECT_EQ(RegExTest("b", "abc"), 1);
    EXPECT_EQ(RegExTest("^b", "abc"), 0);
    // A malformed pattern gives 0 instead of raising, so a caller cannot tell it from a text that
    // does not match. Here the text equals the pattern, which shows that there is no literal
    // comparison as a fallback.
    EXPECT_EQ(RegExTest("(unclosed", "(unclosed"), 0);
    EXPECT_EQ(RegExTest("[z-a]", "a"), 0);
}

// A text with n separators gives n + 1 parts, empty ones included, so even an empty text gives one
// part. The separator counts as a whole: "a,b, c" splits only at the comma followed by a blank. An
// empty separator leaves the text in one piece.
TEST(ArrayHelpers, SplitString) {
    const struct {
        std::string text, separator;
        Texts parts;
    } cases[] = {
        {"a, b, c", ", ", {"a", "b", "c"}},
        {"a, b, ", ", ", {"a", "b", ""}},
        {"abc", ", ", {"abc"}},
        {"", ", ", {""}},
        {", ", ", ", {"", ""}},
        {"a,b, c", ", ", {"a,b", "c"}},
        {"a, , b", ", ", {"a", "", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitString(c.text, c.separator), c.parts);
    }
}

// A Variant that holds no array counts as one element, even when it is empty; only an array
// without elements gives 0.
TEST(ArrayHelpers, ArrayCount) {
    EXPECT_EQ(ArrayCount(rt::Variant(rt::Variant::Array{})), 0);
    EXPECT_EQ(ArrayCount(rt::Variant(rt::Variant::Array{1, "a", 3.5})), 3);
    EXPECT_EQ(ArrayCount(rt::Variant("not an array")), 1);
    EXPECT_EQ(ArrayCount(rt::Variant(5)), 1);
    EXPECT_EQ(ArrayCount(rt::Variant()), 1);
    EXPECT_EQ(ArrayCount(Texts{}), 0);
    EXPECT_EQ(ArrayCount(Texts{"a", "b"}), 2);
}

TEST(ArrayHelpers, MatchArrayValues) {
    struct Case {
        const char* label;
        Texts names, values, listed;
        std::vector<int32_t> flags;
        bool result;
        int32_t position, flag;  // expected out values (unchanged: -7 / -8)
    };
    // The listed names are looked up in their own order, and flag 0 makes a value required. With
    // "B", "A" listed and both values empty, "B" is reported first, at position 1 of the names. Of
    // duplicate names only the first one's value counts, and a listed name that is absent is
    // passed over.
    const Case cases[] = {
        {"nothing given", {}, {}, {"Name"}, {0}, true, -7, -8},
        {"required and empty", {"Host", "Name"}, {"h", ""}, {"Name"}, {0}, false, 1, 0},
        {"required and filled", {"Host", "Name"}, {"h", "n"}, {"Name"}, {0}, true, -7, -8},
        {"optional and empty", {"Host", "Name"}, {"h", ""}, {"Name"}, {1}, true, -7, -8},
        {"not among names", {"Host"}, {""}, {"Name"}, {0}, true, -7, -8},
        {"first listed wins", {"A", "B"}, {"", ""}, {"B", "A"}, {0, 0}, false, 1, 0},
        {"first name of duplicates", {"A", "A"}, {"x", ""}, {"A"}, {0}, true, -7, -8},
        {"case-sensitive names", {"name"}, {""}, {"Name"}, {0}, true, -7, -8},
        {"blank is a value", {"Name"}, {" "}, {"Name"}, {0}, true, -7, -8},
        {"nothing listed", {"Name"}, {""}, {}, {}, true, -7, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Start values that no row expects from a failed match show that a successful call leaves
        // both out parameters untouched.
        int32_t position = -7, flag = -8;
        EXPECT_EQ(MatchArrayValues(c.names, c.values, c.listed, c.flags, position, flag), c.result);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(ArrayHelpers, MatchArrayValuesWithShortArraysRaisesSubscriptError) {
    int32_t position = 0, flag = 0;
    try {
        // The name is found and its value is empty, but there is no flag to read for it. In the
        // call further down, "B" is at position 1 while the values end at 0.
        MatchArrayValues({"A"}, {""}, {"A"}, {}, position, flag);
        FAIL() << "no raise";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), rt::errc::SubscriptOutOfRange);
    }
    EXPECT_THROW(MatchArrayValues({"A", "B"}, {"x"}, {"B"}, {0}, position, flag), rt::Error);
    // The error state outlasts the caught exceptions, so it is emptied for the tests that follow.
    rt::Err().Clear();
}

}  // namespace
