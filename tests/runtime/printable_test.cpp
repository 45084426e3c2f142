// Text from outside as messages show it.
#include "rt/Printable.h"

#include <gtest/gtest.h>

#include <string>

#include "rt/Utf8.h"

TEST(Printable, WritesOutWhatATerminalWouldActOn) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"/home/anna/.local/share/vorlane/server.db", "/home/anna/.local/share/vorlane/server.db"},
        {"caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "31m",
         "csi\\u009b31m"},
        {"evil\xe2\x80\xae"
         "fdp.exe",
         "evil\\u202efdp.exe"},
        {"iso\xe2\x81\xa6x\xe2\x81\xa9", "iso\\u2066x\\u2069"},
        {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},
        {"cut \xe2\x80", "cut \\xe2\\x80"},
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},  // a real U+FFFD stays
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(rt::Printable(c.text), c.shown);
    }
}

// The limit includes the ellipsis: six letters with a limit of 5 keep four and add one. A limit of
// 0 means no limit.
TEST(Shortened, CutsALongValueAtAWholeCharacterWithAnEllipsis) {
    const struct {
        std::string text;
        size_t most;
        std::string shown;
    } cases[] = {
        {"", 5, ""},
        {"abcde", 5, "abcde"},
        {"abcdef", 5, "abcd\u2026"},
        // Characters, not bytes: a multi-byte letter is never split.
        {"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4", 5, "\u00e4\u00e4\u00e4\u00e4\u2026"},
        {"abcdef", 0, "abcdef"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::Shortened(c.text, c.most), c.shown) << c.text;
    // Pins the default limit at 40 characters, counted as characters because the ellipsis takes
    // three bytes.
    EXPECT_EQ(rt::Utf8Length(rt::Shortened(std::string(300, 'x'))), 40u);
}
