// Clipboard access under the private format, and the field encoding of records.
#include "os/Clipboard.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/clsClipboard.h"
#include "core/clsClipboardStr.h"
#include "rt/Error.h"

namespace {

class ClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test keeps its own pointer to the backend so that it can later make the clipboard
        // unavailable while the code under test goes on using the same object.
        backend = std::make_shared<os::InProcessClipboard>();
        os::SystemClipboard().SetBackend(backend);
    }
    // The system clipboard object is shared by the whole program, so this test's backend has to be
    // taken off again before other tests run.
    void TearDown() override { os::SystemClipboard().SetBackend(nullptr); }
    std::shared_ptr<os::InProcessClipboard> backend;
    clsClipboard clip;
};

TEST_F(ClipboardTest, RegisteredFormatNumbersAreNegative) {
    int16_t format = clip.RegisterFormat("Vorlane CF1");
    // Registered format ids lie in the upper part of the 16-bit range, which is negative as a
    // signed number. FormatId adds 65536 to get the id back: -16384 becomes 49152.
    EXPECT_LT(format, 0);
    EXPECT_EQ(clip.RegisterFormat("vorlane cf1"), format);
    EXPECT_EQ(clsClipboard::FormatId(format), static_cast<uint32_t>(format + 65536));
    // Names are matched without regard to case, but the spelling of the first registration is the
    // one kept.
    EXPECT_EQ(os::SystemClipboard().FormatName(clsClipboard::FormatId(format)), "Vorlane CF1");
    // A refused registration (id 0) overflows the 16-bit number.
    try {
        // By the same arithmetic, id 0 would become -65536, far below the lowest 16-bit number, so
        // the call has to throw.
        clip.RegisterFormat("");
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), rt::errc::Overflow);
    }
}

TEST_F(ClipboardTest, TextUnderTheFormat) {
    int16_t format = clip.RegisterFormat("Vorlane CF1");
    clip.Clear();
    EXPECT_FALSE(clip.GetFormat(format));
    EXPECT_EQ(clip.GetText(format), "");

    clip.SetText("ab\"\\\xc3\xa9", format);  // 5 characters
    EXPECT_TRUE(clip.GetFormat(format));
    EXPECT_EQ(clip.GetText(format), "ab\"\\\xc3\xa9");
    // The data holds two bytes for each of the 5 characters and no terminator. The UTF-8 source
    // text is 6 bytes long, because its last character takes two.
    EXPECT_EQ(os::SystemClipboard().GetData(clsClipboard::FormatId(format))->size(), 10u);

    // Setting does not empty the clipboard first; Clear does; an empty text sets nothing.
    clip.Clear();
    clip.SetText("", format);
    EXPECT_FALSE(clip.GetFormat(format));

    // A clipboard that cannot be opened: nothing set, nothing read.
    clip.SetText("x", format);
    backend->available = false;
    // None of these calls throws while the clipboard is unavailable. The old text "x" must come
    // through both the Clear and the SetText unchanged.
    clip.Clear();
    clip.SetText("y", format);
    EXPECT_FALSE(clip.GetFormat(format));
    EXPECT_EQ(clip.GetText(format), "");
    backend->available = true;
    EXPECT_EQ(clip.GetText(format), "x");
}

// ---------------------------------------------------------------- field encoding

TEST(ClipboardStr, StringFieldsRoundTrip) {
    // Only quotes and backslashes get a backslash in front. A colon needs none, since within
    // quotes it does not end a field, and UTF-8 bytes pass through as they are.
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"", R"("")"},
        {"x", R"("x")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\\\"", R"("\\\"")"},
        {"\\", R"("\\")"},
        {"\"\"", R"("\"\"")"},
        {"\\\\\"x\\", R"("\\\\\"x\\")"},
        {"colon: 5:", R"("colon: 5:")"},
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        clsClipboardStr s;
        s.AddString(c.text);
        EXPECT_EQ(s.Str(), c.written);
        EXPECT_EQ(s.ReadPosition(), 1);  // appending never moves the read position
        EXPECT_EQ(s.GetString(), c.text);
        EXPECT_TRUE(s.OnEnd());
        // Setting the text resets the read position, so the strict reader starts over on the field
        // that the lenient one has just used up.
        s.Str(c.written);
        std::string strict;
        EXPECT_TRUE(s.TryGetString(strict));
        EXPECT_EQ(strict, c.text);
    }
}

TEST(ClipboardStr, LongFieldsRoundTrip) {
    const struct {
        int32_t value;
        const char* written;
    } cases[] = {
        {0, "0:"}, {42, "42:"}, {-7, "-7:"}, {INT32_MAX, "2147483647:"}, {INT32_MIN, "-2147483648:"}};
    for (const auto& c : cases) {
        clsClipboardStr s;
        s.AddLong(c.value);
        EXPECT_EQ(s.Str(), c.written);
        EXPECT_EQ(s.GetLong(), c.value);
        EXPECT_TRUE(s.OnEnd());
    }
}

TEST(ClipboardStr, ARecordIsTheConcatenationOfItsFields) {
    clsClipboardStr s;
    s.AddString("x");
    s.AddLong(3);
    s.AddLong(15);
    EXPECT_EQ(s.Str(), "\"x\"3:15:");
    // Three characters for "x" with its quotes, two for 3: and three for 15: make 8.
    EXPECT_EQ(s.Str().size(), 8u);
    EXPECT_EQ(s.GetString(), "x");
    EXPECT_FALSE(s.OnEnd());
    EXPECT_EQ(s.GetLong(), 3);
    EXPECT_EQ(s.GetLong(), 15);
    EXPECT_TRUE(s.OnEnd());
    // Reading past the end gives empty texts and zeros.
    EXPECT_EQ(s.GetString(), "");
    EXPECT_EQ(s.GetLong(), 0);
    s.Clear();
    EXPECT_EQ(s.Str(), "");
    EXPECT_TRUE(s.OnEnd());
}

TEST(ClipboardStr, LenientReadersOnOtherText) {
    // Positions count from 1, so after a field of five characters such as " 12 :" the position is
    // 6. GetLong passes the colon even when the number is useless, as with the value too large for
    // 32 bits, but stays put when there is no colon. GetString stays put when no quote opens the
    // field.
    const struct {
        const char* record;
        bool readString;  // GetString first, else GetLong
        const char* string;
        int32_t number;
        int32_t positionAfter;
    } cases[] = {
        {"12:", true, "", 0, 1},      // a digit where a string was expected
        {"abc:", false, "", 0, 5},    // not a number: 0, and past the colon
        {"abc", false, "", 0, 1},     // no colon: nothing read
        {" 12 :", false, "", 12, 6},  // blanks around a number
        {"+5:", false, "", 5, 4},     //
        {"1.5:", false, "", 0, 5},    // not a whole number
        {"99999999999:", false, "", 0, 13},
        {":", false, "", 0, 2},      // empty
        {"\"open", true, "", 0, 6},  // no closing quote: ends the reading
        {"\"a\\", true, "", 0, 4},
        {"\"a\\x\"", true, "a\\x", 0, 6},  // an unknown escape stays as written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        clsClipboardStr s;
        s.Str(c.record);
        if (c.readString) {
            EXPECT_EQ(s.GetString(), c.string);
        } else {
            EXPECT_EQ(s.GetLong(), c.number);
        }
        EXPECT_EQ(s.ReadPosition(), c.positionAfter);
    }
    // A failed conversion leaves the caller's current error as it was.
    rt::Err().Clear();
    clsClipboardStr s;
    s.Str("x:");
    s.GetLong();
    EXPECT_EQ(rt::Err().Number, 0);
}

TEST(ClipboardStr, StrictReadersRefuseWithoutMoving) {
    // The unknown escape and the unclosed quotes, which the lenient reader gets past, are refused
    // here.
    const char* badStrings[] = {"", "x", "12:", "\"open", "\"a\\", "\"a\\x\"", "\"\\"};
    for (const char* text : badStrings) {
        clsClipboardStr s;
        s.Str(text);
        // A starting value that no record contains shows whether a refused read wrote to its
        // output.
        std::string v = "kept";
        EXPECT_FALSE(s.TryGetString(v)) << text;
        EXPECT_EQ(v, "kept");
        EXPECT_EQ(s.ReadPosition(), 1);
    }
    // The two ten-digit values are each one step outside the 32-bit range, and "12" fails only for
    // lack of its colon.
    const char* badLongs[] = {
        "", "12", "abc:", ":", "-:", "1.5:", "2147483648:", "-2147483649:", "\"1\":", "1 2:"};
    for (const char* text : badLongs) {
        clsClipboardStr s;
        s.Str(text);
        int32_t v = 77;
        EXPECT_FALSE(s.TryGetLong(v)) << text;
        EXPECT_EQ(v, 77);
        EXPECT_EQ(s.ReadPosition(), 1);
    }
    clsClipboardStr s;
    // Strict reading still allows blanks around a number, though not inside it as in "1 2:".
    s.Str(" -2147483648 :\"a\\\"\"");
    int32_t n = 0;
    std::string t;
    EXPECT_TRUE(s.TryGetLong(n));
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_TRUE(s.TryGetString(t));
    EXPECT_EQ(t, "a\"");
    EXPECT_TRUE(s.OnEnd());
}

}  // namespace
