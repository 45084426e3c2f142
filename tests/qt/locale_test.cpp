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

}  // namespace
