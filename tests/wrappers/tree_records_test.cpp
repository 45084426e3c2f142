// The System Audit window's machine and event source records: written and read
// back, and every text that is not one whole record of an accepted kind refused
// with the read position kept.
#include <gtest/gtest.h>

#include <string>

#include "core/clsMyClipboardStr.h"

namespace {

namespace rec = ClipboardRecords;

// Writes one record into a fresh clipboard string and returns its text form, so tests can compare
// it or cut it up.
std::string Text(const rec::TreeRecord& r) {
    clsClipboardStr s;
    rec::Write(s, r);
    return s.Str();
}

TEST(TreeRecords, EveryKindRoundTrips) {
    // Kinds 2 and 3 carry a machine, kinds 10 and 11 carry pairs. The last record repeats an ID
    // and puts quotes and backslashes into a name, so the escaping must be undone exactly.
    const rec::TreeRecord records[] = {
        {2, {"12.1.3"}, {}},
        {3, {"12.1.4"}, {}},
        {10, {}, {{"12.1.3", "Microsoft Windows"}}},
        {11, {}, {{"12.1.3", "Microsoft Windows"}, {"12.1.3", R"(a "quoted" \name\: x)"}}},
    };
    for (const auto& r : records) {
        clsClipboardStr s;
        s.Str(Text(r));
        rec::TreeRecord back;
        // Only the record's own kind is accepted here, so the mask itself is tested along with the
        // reading.
        ASSERT_TRUE(rec::Read(s, back, rec::TreeKinds({r.kind}))) << Text(r);
        EXPECT_EQ(back, r);
        // The whole text must have been consumed, not just enough of it to fill the record.
        EXPECT_TRUE(s.OnEnd());
    }
    // This fixes the text form itself: kind, count, then the quoted fields. A round trip alone
    // would not notice a change made to both writing and reading.
    EXPECT_EQ(Text({2, {"12.1.3"}, {}}), "2:1:\"12.1.3\"");
}

TEST(TreeRecords, RefusedTextsKeepTheReadPosition) {
    // A valid text with two locations, from which broken ones are cut. substr(5) drops "11:2:", so
    // the same two locations can be put behind a count of 3. Leaving out the last two characters
    // removes B and its closing quote.
    const std::string kind11 = Text({11, {}, {{"12.1.3", "A"}, {"12.1.4", "B"}}});
    // Several rows put a kind into the mask that is still refused, such as 4 and 7: the mask can
    // narrow the known kinds but not add to them.
    struct Case {
        const char* what;
        std::string text;
        uint32_t kinds;
    } cases[] = {
        {"kind not accepted", "2:1:\"12.1.3\"", rec::TreeKinds({3})},
        {"move record where copies go", "3:1:\"12.1.3\"", rec::TreeKinds({2, 10, 11})},
        {"policy editor's kind 4", "4:1:\"x\"", rec::kAllTreeKinds | rec::TreeKinds({4, 5, 6, 7})},
        {"policy editor's kind 7", "7:0:", rec::kAllTreeKinds | rec::TreeKinds({7})},
        {"negative kind", "-2:1:\"12.1.3\"", rec::kAllTreeKinds},
        {"huge kind", "99:1:\"12.1.3\"", rec::kAllTreeKinds},
        {"foreign text", "hello world", rec::kAllTreeKinds},
        {"empty text", "", rec::kAllTreeKinds},
        {"count 2 for a machine", "2:2:\"12.1.3\"\"12.1.4\"", rec::kAllTreeKinds},
        {"count 0 for kind 11", "11:0:", rec::kAllTreeKinds},
        {"negative count", "11:-1:\"a\"\"b\"", rec::kAllTreeKinds},
        {"count beyond the fields", "11:2147483647:\"12.1.3\"\"A\"", rec::kAllTreeKinds},
        {"count above the locations", "11:3:" + kind11.substr(5), rec::kAllTreeKinds},
        {"truncated location", kind11.substr(0, kind11.size() - 2), rec::kAllTreeKinds},
        {"no count", "10:", rec::kAllTreeKinds},
        {"empty agent ID", "2:1:\"\"", rec::kAllTreeKinds},
        {"empty platform name", "10:1:\"12.1.3\"\"\"", rec::kAllTreeKinds},
        {"control character", "10:1:\"12.1.3\"\"A\nB\"", rec::kAllTreeKinds},
        {"trailing field", "2:1:\"12.1.3\"5:", rec::kAllTreeKinds},
        {"number for a location", "2:1:5:", rec::kAllTreeKinds},
    };
    for (const auto& c : cases) {
        clsClipboardStr s;
        s.Str(c.text);
        // The record starts with recognizable content. A refused text must leave both this content
        // and the read position, which starts at 1, as they were, so reading may not fill the
        // record piece by piece.
        rec::TreeRecord r{99, {"kept"}, {}};
        EXPECT_FALSE(rec::Read(s, r, c.kinds)) << c.what;
        EXPECT_EQ(s.ReadPosition(), 1) << c.what;
        EXPECT_EQ(r.kind, 99) << c.what;
        EXPECT_EQ(r.machines.size(), 1u) << c.what;
    }
}

}  // namespace
