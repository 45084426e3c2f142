/*
 * Checks the string functions of rt, most of them through tables of arguments and expected
 * results. Positions and lengths count characters from 1, never bytes, and 0 from a search means
 * not found. Arguments out of range raise rt::Error, which the tests turn into a plain number
 * through one helper. The last test covers the UTF-8 and UTF-16 conversion and how malformed bytes
 * are counted.
 */
#include "rt/Strings.h"

#include <gtest/gtest.h>

#include <functional>

#include "rt/Error.h"
#include "rt/Utf8.h"

namespace {

using rt::CompareMethod;

// Turns a raised error into its number so that it can stand inside an EXPECT_EQ. 0 means that f
// returned normally; exceptions other than rt::Error pass through and fail the test.
int32_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.Number();
    }
    return 0;
}

TEST(Strings, CountCharactersNotBytes) {
    // Nine characters in twelve bytes: ü takes two and € three. The euro sign is therefore at
    // position 8, while its byte offset would give 9.
    const std::string s = "Zürich €5";  // ü and € take several bytes
    EXPECT_EQ(rt::Len(s), 9);
    EXPECT_EQ(rt::Left(s, 2), "Zü");
    EXPECT_EQ(rt::Right(s, 2), "€5");
    EXPECT_EQ(rt::Mid(s, 2, 1), "ü");
    EXPECT_EQ(rt::Mid(s, 8), "€5");
    EXPECT_EQ(rt::InStr(s, "€"), 8);
    // The search runs from the end, but the position it returns still counts from the start.
    EXPECT_EQ(rt::InStrRev(s, "r"), 3);
    EXPECT_EQ(rt::Asc("€"), 0x20AC);
    EXPECT_EQ(rt::Chr(0x20AC), "€");
}

// Asking for too much is no error: lengths are cut at the end of the text, and a start just behind
// it gives an empty result. Negative lengths and a start of 0 raise error 5.
TEST(Strings, LeftRightMidBounds) {
    EXPECT_EQ(rt::Left("abc", 0), "");
    EXPECT_EQ(rt::Left("abc", 10), "abc");
    EXPECT_EQ(rt::Right("abc", 10), "abc");
    EXPECT_EQ(rt::Mid("abc", 4), "");
    EXPECT_EQ(rt::Mid("abc", 2, 10), "bc");
    EXPECT_EQ(ErrorOf([] { rt::Left("abc", -1); }), 5);
    EXPECT_EQ(ErrorOf([] { rt::Mid("abc", 0); }), 5);
    EXPECT_EQ(ErrorOf([] { rt::Mid("abc", 1, -1); }), 5);
}

// The result counts from the start of the text even when the search begins later: "bc" from
// position 3 is found at 5. An empty search text is found at the start position if that lies
// inside the text, so 2 gives 2 and 5 gives 0; in an empty text nothing is found. Text comparison
// ignores case beyond ASCII as well.
TEST(Strings, InStrTable) {
    struct Case {
        int32_t start;
        const char* s;
        const char* find;
        CompareMethod cmp;
        int32_t want;
    } cases[] = {
        {1, "abcabc", "bc", CompareMethod::Binary, 2}, {3, "abcabc", "bc", CompareMethod::Binary, 5},
        {1, "abcabc", "BC", CompareMethod::Binary, 0}, {1, "abcabc", "BC", CompareMethod::Text, 2},
        {1, "", "a", CompareMethod::Binary, 0},        {1, "", "", CompareMethod::Binary, 0},
        {2, "abc", "", CompareMethod::Binary, 2},      {5, "abc", "", CompareMethod::Binary, 0},
        {4, "abc", "c", CompareMethod::Binary, 0},     {1, "STRASSE Ä", "ä", CompareMethod::Text, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::InStr(c.start, c.s, c.find, c.cmp), c.want) << c.s << "/" << c.find;
    EXPECT_EQ(ErrorOf([] { rt::InStr(0, "a", "a"); }), 5);
}

// The start is where the backward search begins: from 3 the backslash at 4 is passed over and the
// one at 2 found. -1 means the end of the text. A start behind the end finds nothing, while 0
// raises error 5.
TEST(Strings, InStrRevTable) {
    EXPECT_EQ(rt::InStrRev("a\\b\\c", "\\"), 4);
    EXPECT_EQ(rt::InStrRev("a\\b\\c", "\\", 3), 2);
    EXPECT_EQ(rt::InStrRev("abc", "x"), 0);
    EXPECT_EQ(rt::InStrRev("abc", "", 2), 2);
    EXPECT_EQ(rt::InStrRev("abc", "c", 10), 0);
    EXPECT_EQ(rt::InStrRev("aXbx", "x", -1, CompareMethod::Text), 4);
    EXPECT_EQ(ErrorOf([] { rt::InStrRev("a", "a", 0); }), 5);
}

// A count of -1 replaces all matches. Matches are taken from the left and do not overlap, so "aaa"
// with "aa" replaced gives "ba". An empty search text changes nothing, and a start behind the end
// leaves an empty result.
TEST(Strings, ReplaceTable) {
    struct Case {
        const char* s;
        const char* find;
        const char* with;
        int32_t start, count;
        CompareMethod cmp;
        const char* want;
    } cases[] = {
        {"a.b.c", ".", "::", 1, -1, CompareMethod::Binary, "a::b::c"},
        {"a.b.c", ".", "", 1, 1, CompareMethod::Binary, "ab.c"},
        {"a.b.c", ".", "-", 3, -1, CompareMethod::Binary, "b-c"},  // the result begins at start
        {"aAaA", "a", "x", 1, -1, CompareMethod::Binary, "xAxA"},
        {"aAaA", "a", "x", 1, -1, CompareMethod::Text, "xxxx"},
        {"abc", "", "x", 1, -1, CompareMethod::Binary, "abc"},
        {"abc", "b", "x", 4, -1, CompareMethod::Binary, ""},
        {"aaa", "aa", "b", 1, -1, CompareMethod::Binary, "ba"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::Replace(c.s, c.find, c.with, c.start, c.count, c.cmp), c.want) << c.s;
}

TEST(Strings, TrimAndCase) {
    EXPECT_EQ(rt::Trim("  a b  "), "a b");
    EXPECT_EQ(rt::LTrim("  a "), "a ");
    EXPECT_EQ(rt::RTrim("  a "), "  a");
    EXPECT_EQ(rt::Trim("\ta\t"), "\ta\t");  // only blanks are trimmed
    EXPECT_EQ(rt::Trim("   "), "");
    EXPECT_EQ(rt::UCase("abc-äöü"), "ABC-ÄÖÜ");
    EXPECT_EQ(rt::LCase("ABC-ÄÖÜ"), "abc-äöü");
}

// Empty parts are kept, at the ends too, which is what lets Join rebuild ";k1;k2;" exactly. With a
// limit the last part holds the unsplit rest. An empty text gives no parts at all, whereas an
// empty separator gives the whole text as one part. The default separator is a blank.
TEST(Strings, SplitAndJoin) {
    using V = std::vector<std::string>;
    EXPECT_EQ(rt::Split("a;b;;c", ";"), (V{"a", "b", "", "c"}));
    EXPECT_EQ(rt::Split("a;b;c", ";", 2), (V{"a", "b;c"}));
    EXPECT_EQ(rt::Split("", ";"), V{});
    EXPECT_EQ(rt::Split("abc", ""), V{"abc"});
    EXPECT_EQ(rt::Split("a b"), (V{"a", "b"}));
    EXPECT_EQ(rt::Split("1x2X3", "x", -1, CompareMethod::Text), (V{"1", "2", "3"}));
    EXPECT_EQ(rt::Join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(rt::Join({}, ","), "");
    EXPECT_EQ(rt::Join(rt::Split(";k1;k2;", ";"), ";"), ";k1;k2;");
}

// The result is exactly -1, 0 or 1. Binary order goes by character code, which puts capitals
// before small letters, and a text sorts before its own extensions.
TEST(Strings, StrCompTable) {
    EXPECT_EQ(rt::StrComp("a", "b"), -1);
    EXPECT_EQ(rt::StrComp("b", "a"), 1);
    EXPECT_EQ(rt::StrComp("ABC", "abc"), -1);
    EXPECT_EQ(rt::StrComp("ABC", "abc", CompareMethod::Text), 0);
    EXPECT_EQ(rt::StrComp("", ""), 0);
    EXPECT_EQ(rt::StrComp("ab", "abc"), -1);
}

// ? stands for one character, # for one digit, * for any run including none, and brackets for one
// character of a set, negated by a leading !. Inside brackets * is literal, and so is a dash at
// the end. An empty pair of brackets matches nothing and takes up no character, so "a[]b" fits
// "ab".
TEST(Strings, LikeTable) {
    // The row of many a's has no c to end on, so a matcher that tries each way of sharing the
    // letters among the stars does a great deal of work before it can answer false.
    struct Case {
        const char* s;
        const char* pattern;
        CompareMethod cmp;
        bool want;
    } cases[] = {
        {"Machine could not be reached.", "*could not be reached*", CompareMethod::Binary, true},
        {"Error: Unknown machine x", "*Unknown machine*", CompareMethod::Binary, true},
        {"Error: unknown machine x", "*Unknown machine*", CompareMethod::Binary, false},
        {"Error: unknown machine x", "*Unknown machine*", CompareMethod::Text, true},
        {"abc", "a?c", CompareMethod::Binary, true},
        {"ac", "a?c", CompareMethod::Binary, false},
        {"a1c", "a#c", CompareMethod::Binary, true},
        {"abc", "a#c", CompareMethod::Binary, false},
        {"b", "[a-c]", CompareMethod::Binary, true},
        {"d", "[!a-c]", CompareMethod::Binary, true},
        {"-", "[a-]", CompareMethod::Binary, true},
        {"*", "[*]", CompareMethod::Binary, true},
        {"ab", "a[]b", CompareMethod::Binary, true},
        {"", "*", CompareMethod::Binary, true},
        {"", "?", CompareMethod::Binary, false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", CompareMethod::Binary, false},
        {"ü", "?", CompareMethod::Binary, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::Like(c.s, c.pattern, c.cmp), c.want) << c.s << " ~ " << c.pattern;
    // An unclosed bracket and a range that runs downwards are errors in the pattern, not mere
    // mismatches.
    EXPECT_EQ(ErrorOf([] { rt::Like("a", "[a"); }), 93);
    EXPECT_EQ(ErrorOf([] { rt::Like("a", "[z-a]"); }), 93);
}

// String repeats only the first character of a text, and takes a number as a character code: 65
// gives A. An empty text has no first character, so both String and Asc raise error 5.
TEST(Strings, SpaceStringAsc) {
    EXPECT_EQ(rt::Space(3), "   ");
    EXPECT_EQ(rt::String(3, "xy"), "xxx");
    EXPECT_EQ(rt::String(2, "€"), "€€");
    EXPECT_EQ(rt::String(2, 65), "AA");
    EXPECT_EQ(ErrorOf([] { rt::Space(-1); }), 5);
    EXPECT_EQ(ErrorOf([] { rt::String(1, ""); }), 5);
    EXPECT_EQ(ErrorOf([] { rt::Asc(""); }), 5);
}

TEST(Utf8, Utf16RoundTripAndMalformedInput) {
    const std::string s = "a€𝄞";
    std::u16string u = rt::Utf8ToUtf16(s);
    EXPECT_EQ(u.size(), 4u);  // a, €, and a surrogate pair
    EXPECT_EQ(rt::Utf16ToUtf8(u), s);
    // Half of a surrogate pair is no character by itself and becomes U+FFFD, the replacement
    // character.
    EXPECT_EQ(rt::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    EXPECT_EQ(rt::Len("a\xFF"
                      "b"),
              3);                       // a stray byte counts as one character
    EXPECT_EQ(rt::Len("\xE2\x82"), 2);  // a cut sequence too
}

}  // namespace
