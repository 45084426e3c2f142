// The add-remote dialog's self-test (test 41): the logical name's character rule.
#include <string>

#include "eventsources/frmAddRemoteEventSource.h"
#include "rt/Variant.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"

bool frmAddRemoteEventSource::unit_testAllowedStringCheck(std::string&) {
    struct Case {
        const char* input;
        int32_t expected;
        const char* name;
    };
    // One row per outcome, plus a second rejected name. $ and # occur in the accepted first row,
    // so in the last row only the % makes the name Unallowed.
    const Case cases[] = {
        {"qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM0123456789 []()_-$#", Successful, "Successful"},
        {"", ZeroLength, "ZeroLength"},
        {"*fdfdfdf", Unallowed, "Unallowed"},
        {"$#fdfd%fdf", Unallowed, "Unallowed"},
    };
    // The expected outcome's name goes into the message; the last two rows share it, so the
    // message alone does not tell them apart.
    for (const Case& c : cases)
        AssertEquals(rt::Variant(AllowedStringCheck(c.input)), rt::Variant(c.expected),
                     std::string("Expected:") + c.name);
    return true;
}

SELFTEST_PROCEDURE("frmAddRemoteEventSource.unit_testAllowedStringCheck", [](std::string& m) {
    return frmAddRemoteEventSource::instance().unit_testAllowedStringCheck(m);
});
