/*
 * Checks that EscapeForBatchLine doubles percent signs and puts a caret before &, |, <, >, ^ and
 * double quotes, while letters, digits and spaces pass unchanged, as in a&b giving a^&b.
 */
#include <gtest/gtest.h>

#include "brelix/Brelix.h"

namespace brelix {
namespace {

TEST(EscapeForBatchLineTest, KeepsTheNameData) {
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"Administrator", "Administrator"},
        {"NETWORK SERVICE", "NETWORK SERVICE"},
        {"a&b", "a^&b"},
        {"a|b<c>d", "a^|b^<c^>d"},
        {"^", "^^"},
        {"100%", "100%%"},
        {"%PATH%", "%%PATH%%"},
        {"say \"hi\"&x", "say ^\"hi^\"^&x"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeForBatchLine(c.name), c.escaped) << c.name;
}

}  // namespace
}  // namespace brelix
