// The regional formats taken from QLocale: the named formats of a few locales
// as the runtime's Format writes them.
#include <gtest/gtest.h>

#include "qt/QtView.h"
#include "rt/DateTime.h"
#include "rt/Format.h"

namespace {

TEST(UserLocale, NamedFormatsFollowTheLocale) {
    const rt::Date at = rt::MakeDate(2026, 3, 4, 15, 6, 7);
    const struct {
        const char* locale;
        const char* shortDate;
        const char* longTime;
        const char* longDateHas;
    } cases[] = {
        {"en_US", "3/4/26", "3:06:07 PM", "March"},
        {"de_DE", "04.03.26", "15:06:07", "März"},
        {"en_GB", "04/03/2026", "15:06:07", "March"},
        {"ja_JP", "2026/03/04", "15時06分07秒", "2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const rt::Locale loc = qtview::LocaleNamed(c.locale);
        EXPECT_EQ(rt::FormatDate(at, "Short Date", loc), c.shortDate);
        EXPECT_EQ(rt::FormatDate(at, "Long Time", loc), c.longTime);
        EXPECT_NE(rt::FormatDate(at, "Long Date", loc).find(c.longDateHas), std::string::npos)
            << rt::FormatDate(at, "Long Date", loc);
        // No time zone and no quote marks of the picture syntax reach the text.
        EXPECT_EQ(rt::FormatDate(at, "Long Time", loc).find('\''), std::string::npos);
    }
}

// Numbers are written, and dates of three numbers read, as the locale has them.
TEST(UserLocale, NumbersAndTypedDatesFollowTheLocale) {
    const struct {
        const char* locale;
        const char* standard;  // 1234.5 as "Standard"
        const char* typed;     // the 4th of March 2026 as a person of the locale types it
    } cases[] = {
        {"en_US", "1,234.50", "3/4/2026"},
        {"de_DE", "1.234,50", "04.03.2026"},
        {"en_GB", "1,234.50", "04/03/2026"},
        {"ja_JP", "1,234.50", "2026/03/04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const rt::Locale loc = qtview::LocaleNamed(c.locale);
        EXPECT_EQ(rt::FormatNumber(1234.5, "Standard", loc), c.standard);
        const std::optional<rt::Date> typed = rt::ParseDate(c.typed, loc);
        ASSERT_TRUE(typed.has_value());
        EXPECT_EQ(rt::FormatDate(*typed, "yyyy-mm-dd"), "2026-03-04");
    }
}

}  // namespace
