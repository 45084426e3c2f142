/*
 * Checks the helper functions behind drag and drop, list boxes and text boxes with plain numbers
 * and strings, so no control has to exist. Each test stands alone; the one that provokes an error
 * clears the error state afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/CommonControlFunc.h"
#include "rt/Error.h"

namespace {

using namespace CommonControlFunc;

// When bits 1 and 2 are both offered, bit 2 of shift decides: 3 with shift 2 gives 1, with shift 1
// gives 2. An effect without both, such as 4, stays.
TEST(CommonControls, ResolveDropEffect) {
    const struct {
        int32_t effect;
        int16_t shift;
        int32_t resolved;
    } cases[] = {
        {3, 0, 2}, {3, 2, 1}, {3, 1, 2}, {3, 3, 1}, {2, 2, 2},
        {1, 0, 1}, {0, 2, 0}, {7, 0, 2}, {7, 2, 1}, {INT32_MIN + 3, 0, 2},
        {4, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effect << " " << c.shift);
        int32_t effect = c.effect;
        ResolveDropEffect(effect, c.shift);
        EXPECT_EQ(effect, c.resolved);
    }
}

TEST(CommonControls, DragDataBytesAreUtf16LowByteFirst) {
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(DragDataBytes(""), Bytes{});
    EXPECT_EQ(DragDataBytes("Ab"), (Bytes{'A', 0, 'b', 0}));
    EXPECT_EQ(DragDataBytes("\u00e9\u20ac"), (Bytes{0xE9, 0x00, 0xAC, 0x20}));
    // Beyond U+FFFF a surrogate pair is needed: D83D DE00, each half low byte first.
    EXPECT_EQ(DragDataBytes("\U0001F600"), (Bytes{0x3D, 0xD8, 0x00, 0xDE}));
    // Split literal: "\xffa" would be read as one hex escape.
    EXPECT_EQ(DragDataBytes("\xff"
                            "a"),
              (Bytes{0xFD, 0xFF, 'a', 0}));  // a malformed byte
    EXPECT_EQ(DragDataBytes("\xc3"), (Bytes{0xFD, 0xFF}));
}

TEST(CommonControls, ListBoxExtent) {
    EXPECT_EQ(ListBoxHorizontalExtent(3000, 0, 15), 0);     // empty list box
    EXPECT_EQ(ListBoxHorizontalExtent(3000, 3000, 15), 0);  // exactly wide enough
    EXPECT_EQ(ListBoxHorizontalExtent(3000, 3001, 15), 200);
    // 4520 / 15 is 301.33, cut to 301.
    EXPECT_EQ(ListBoxHorizontalExtent(3000, 4520, 15), 301);
}

TEST(CommonControls, TextBoxScrollBar) {
    // Box 2060 wide: 2000 available. Two lines fit at height 495 / 240.
    EXPECT_FALSE(TextBoxNeedsVerticalScrollBar(2060, 495, 4000, 240));  // 2000 per line: equal hides
    EXPECT_TRUE(TextBoxNeedsVerticalScrollBar(2060, 495, 4002, 240));
    EXPECT_TRUE(TextBoxNeedsVerticalScrollBar(2060, 100, 2001, 240));  // no whole line fits: counts as 1
    EXPECT_FALSE(TextBoxNeedsVerticalScrollBar(2060, 100, 2000, 240));
    try {
        TextBoxNeedsVerticalScrollBar(2060, 495, 10, 0);
        FAIL() << "no raise";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), rt::errc::DivisionByZero);
    }
    rt::Err().Clear();
}

}  // namespace
