/*
 * Checks how LinuxAccountLookup turns SIDs into names: well-known SIDs have fixed names, while
 * SIDs directly under the local domain are answered from the system's user database. The local
 * domain comes from a constructor argument or from an environment variable, and a value of the
 * wrong form gives way to the default.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "brelix/LinuxAccountLookup.h"
#include "support/Environment.h"

namespace brelix {
namespace {

// A text that does not parse is recorded as a failure and yields an empty Sid, so the calling test
// goes on without reading an empty optional.
Sid S(const char* text) {
    auto sid = ParseSidText(text);
    EXPECT_TRUE(sid) << text;
    return sid.value_or(Sid{});
}

TEST(LinuxAccountLookupTest, AnswersWellKnownSids) {
    const LinuxAccountLookup lookup(S(kDefaultLocalDomain));
    const struct {
        const char* sid;
        const char* name;
    } cases[] = {
        {"S-1-1-0", "Everyone"},
        {"S-1-5-18", "SYSTEM"},
        {"S-1-0x000000000005-19", "LOCAL SERVICE"},
        {"S-1-5-32", "BUILTIN"},
        {"S-1-5-32-544", "Administrators"},
        {"S-1-5-32-545", "Users"},
        {"S-1-16-12288", "High Mandatory Level"},
    };
    for (const auto& c : cases) EXPECT_EQ(lookup.LookupAccountName(S(c.sid)), c.name) << c.sid;
}

TEST(LinuxAccountLookupTest, MapsTheLocalDomainToTheUserDatabase) {
    const passwd* root = getpwuid(0);
    if (root == nullptr) GTEST_SKIP() << "no user with uid 0 here";
    // Copied because getpwuid returns static storage that a later query of the user database may
    // overwrite.
    const std::string rootName = root->pw_name;

    const LinuxAccountLookup lookup(S("S-1-5-21-11-22-33"));
    // Relative id 1000 stands for uid 0, so the first id of the range has to give root's name.
    EXPECT_EQ(lookup.LookupAccountName(S("S-1-5-21-11-22-33-1000")), rootName);
    // Below the first relative id, another domain, a longer or shorter SID: no one.
    for (const char* other :
         {"S-1-5-21-11-22-33-999", "S-1-5-21-11-22-33-500", "S-1-5-21-0-0-0-1000", "S-1-5-21-11-22-34-1000",
          "S-1-5-21-11-22-33-1000-1", "S-1-5-21-11-22-33", "S-1-0x000000000006-21-11-22-33-1000"}) {
        EXPECT_EQ(lookup.LookupAccountName(S(other)), std::nullopt) << other;
    }
}

TEST(LinuxAccountLookupTest, LocalDomainComesFromTheEnvironmentWhenWellFormed) {
    const struct {
        const char* value;  // nullptr: unset
        const char* domain;
    } cases[] = {
        {nullptr, kDefaultLocalDomain},          {"S-1-5-21-1-2-3", "S-1-5-21-1-2-3"},
        {"S-1-5-21-1-2", kDefaultLocalDomain},   {"S-1-5-21-1-2-3-4", kDefaultLocalDomain},
        {"S-1-5-32-1-2-3", kDefaultLocalDomain}, {"S-1-4-21-1-2-3", kDefaultLocalDomain},
        {"garbage", kDefaultLocalDomain},
    };
    for (const auto& c : cases) {
        // Lives for one row, and the lookup is made while it is in force.
        support::ScopedEnv env{{kLocalDomainVariable, c.value}};
        EXPECT_EQ(FormatSid(LinuxAccountLookup().LocalDomain()), c.domain) << (c.value ? c.value : "(unset)");
    }
    // A constructor argument of the wrong form gives the default too.
    EXPECT_EQ(FormatSid(LinuxAccountLookup(S("S-1-5-18")).LocalDomain()), kDefaultLocalDomain);
}

}  // namespace
}  // namespace brelix
