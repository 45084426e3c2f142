/*
 * Pins the conversions between the console's numeric codes and its display texts, names and image
 * indexes, mostly as tables of input and expected result. The inputs are plain values, so no
 * engine session is needed. Many rows cover unknown codes and misspelt names, because the fallback
 * differs from function to function. The agent type tests share the global gAgentTypes, which
 * InitAgentTypes refills; the test that overwrites it also puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KbxCat.h"
#include "core/PublicsVrdgui.h"

namespace {

using namespace PublicsVrdgui;

TEST(AgentTypes, BothWays) {
    InitAgentTypes();
    // The comparison covers the order of the entries as well as their content.
    EXPECT_EQ(gAgentTypes, (AgentTypeTable{{1, "Actuator"}, {0, "Server"}, {2, "Console"}}));
    const struct {
        int32_t type;
        const char* name;
    } cases[] = {{1, "Actuator"}, {0, "Server"}, {2, "Console"}};
    for (const auto& c : cases) {
        EXPECT_EQ(AgentTypeToStr(c.type), c.name);
        EXPECT_EQ(StrToAgentType(c.name), c.type);
    }
    EXPECT_EQ(AgentTypeToStr(3), "");
    EXPECT_EQ(AgentTypeToStr(-1), "");
    // Names compare exactly and an unknown one gives 0, which is also the code of Server. "server"
    // therefore gets 0 by the fallback and not by a match, as "actuator" shows: it gives 0, not 1.
    // A caller cannot tell a miss from Server by the result.
    EXPECT_EQ(StrToAgentType("server"), 0);
    EXPECT_EQ(StrToAgentType("actuator"), 0);
    EXPECT_EQ(StrToAgentType("Nothing"), 0);
    EXPECT_EQ(StrToAgentType(""), 0);
}

TEST(AgentTypes, ReadyBeforeInitAndRestoredByIt) {
    // The table is usable without InitAgentTypes; InitAgentTypes puts it back as it was.
    gAgentTypes = {{7, "Other"}, {7, "Second"}};
    // Two entries share code 7; the first one in the table wins. By name, both remain reachable.
    EXPECT_EQ(GetAgentTypeNameFromTable(gAgentTypes, 7), "Other");
    EXPECT_EQ(GetAgentTypeFromTable(gAgentTypes, "Second"), 7);
    EXPECT_EQ(AgentTypeToStr(1), "");
    // Also needed by whatever test runs next in this process, since the table is global.
    InitAgentTypes();
    EXPECT_EQ(AgentTypeToStr(1), "Actuator");
    EXPECT_EQ(GetAgentTypeNameFromTable({}, 0), "");
    EXPECT_EQ(GetAgentTypeFromTable({}, "Server"), 0);
}

TEST(Protocols, BothWays) {
    const struct {
        int32_t code;
        const char* text;
    } toStr[] = {{0, "Email"}, {1, "SNMP"}, {4, "Custom"}, {-1, "Email"},
                 {2, ""},      {3, ""},     {5, ""},       {-2, ""}};
    for (const auto& c : toStr) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ProtocolToStr(c.code), c.text);
    }
    const struct {
        const char* text;
        int32_t code;
    } toCode[] = {{"Email", 0},  {"SNMP", 1}, {"Custom", 4}, {"??", -1},
                  {"email", -1}, {"", -1},    {"Email ", -1}};
    for (const auto& c : toCode) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToProtocol(c.text), c.code);
    }
}

TEST(DisplayTexts, PlatformKindsAndDatabaseStates) {
    EXPECT_EQ(PlatformKindToStr(0), "Event Source");
    EXPECT_EQ(PlatformKindToStr(1), "Real-time Event Source");
    EXPECT_EQ(PlatformKindToStr(2), "User Information Source");
    EXPECT_EQ(PlatformKindToStr(3), "");
    EXPECT_EQ(PlatformKindToStr(-1), "");

    // Status matters for type 1 only: 1 and 3 are "Not Loaded", 4 to 6 have their own texts, and
    // the remaining rows, even -1, read "In Error". The other types give an empty text whatever
    // the status.
    const struct {
        int32_t type, status;
        const char* text;
    } states[] = {
        {1, 1, "Not Loaded"},  {1, 3, "Not Loaded"}, {1, 4, "Loaded"},   {1, 5, "Loading..."},
        {1, 6, "Clearing..."}, {1, 0, "In Error"},   {1, 2, "In Error"}, {1, 7, "In Error"},
        {1, -1, "In Error"},   {2, 4, ""},           {0, 4, ""},         {3, 1, ""},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(testing::Message() << s.type << "/" << s.status);
        EXPECT_EQ(DatabaseStateToStr(s.type, s.status), s.text);
    }
}

// 11, 12 and 13 take "th" in spite of their last digit, while 21, 22 and 23 follow it. The texts
// stop at 31: 32 and 144 are empty, as are 0 and -1.
TEST(DisplayTexts, NumToNumth) {
    const struct {
        int32_t n;
        const char* text;
    } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
                 {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {24, "24th"},
                 {30, "30th"}, {31, "31st"}, {32, ""},     {144, ""},    {0, ""},      {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(NumToNumth(c.n), c.text);
    }
}

// Leading blanks go, trailing ones stay, and only the first character is raised, by code point and
// not by byte: U+00FF becomes U+0178, outside Latin-1. A character without an upper case, such as
// U+00F7, and an incomplete UTF-8 sequence come back unchanged.
TEST(DisplayTexts, MakeNice) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"a", "A"},
        {"A", "A"},
        {"foo", "Foo"},
        {"Foo", "Foo"},
        {"foo bar", "Foo bar"},
        {"Foo Bar", "Foo Bar"},
        {"  abc", "Abc"},
        {"   ", ""},
        {"1abc", "1abc"},
        {"abc  ", "Abc  "},
        {"\u00e9t\u00e9", "\u00c9t\u00e9"},
        {"\u00ff", "\u0178"},
        {"\u00f7x", "\u00f7x"},
        {"\xc3", "\xc3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MakeNice(c.in), c.out);
    }
}

TEST(DisplayTexts, AppendToList) {
    EXPECT_EQ(AppendToList("", "a"), "a");
    EXPECT_EQ(AppendToList("a", "b"), "a, b");
    // Only an empty list suppresses the separator; an empty item still gets one.
    EXPECT_EQ(AppendToList("a, b", ""), "a, b, ");
}

// The match is exact, case included, and a system without an entry gives an empty name.
TEST(PlatformTypes, NameForOperatingSystem) {
    const struct {
        const char* os;
        const char* type;
    } cases[] = {{"Microsoft Windows", "NT or 2000"},
                 {"HP-UX", "HP-UX"},
                 {"IBM AIX", "IBM AIX"},
                 {"IBM OS/400", "OS/400"},
                 {"IBM z/OS or OS/390", "z/OS or OS/390"},
                 {"SUN Solaris", "Solaris"},
                 {"Undetermined", ""},
                 {"microsoft windows", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(PlatformTypeNameForOS(c.os), c.type);
    }
}

TEST(PlatformTypes, UniqueName) {
    EXPECT_EQ(UniquePlatformName("NT or 2000", {}, 99), "NT or 2000");
    EXPECT_EQ(UniquePlatformName("NT or 2000", {"Solaris"}, 99), "NT or 2000");
    // Taken names are compared without regard to case, and numbering starts at 2 because the bare
    // name counts as the first. With "T-2" and "t" taken, the next candidate is "T-3".
    EXPECT_EQ(UniquePlatformName("T", {"t"}, 99), "T-2");
    EXPECT_EQ(UniquePlatformName("T", {"T-2", "t"}, 99), "T-3");
    EXPECT_EQ(UniquePlatformName("T", {"t-3", "T", "T-2"}, 99), "T-4");
    // Every number up to the highest taken: the last candidate although it is taken.
    EXPECT_EQ(UniquePlatformName("T", {"T", "T-2", "T-3"}, 3), "T-3");
    // A highest number below 2 leaves no numbered candidate, so the bare name is returned although
    // it is taken.
    EXPECT_EQ(UniquePlatformName("T", {"T"}, 1), "T");
    EXPECT_EQ(UniquePlatformName("T", {"T", "T-2"}, 0), "T");
}

// The checks apply in order: no system agent gives 42, id "12.1.1" gives 34 whatever the status,
// and otherwise status 1 gives 22 and any other listed status 52. "12.1.10" is there to catch a
// comparison by prefix, which would wrongly give 34.
TEST(ImageIndexes, Machines) {
    const struct {
        bool hasSysAgent;
        const char* id;
        int32_t status;
        int32_t image;
    } cases[] = {
        {false, "12.1.1", 1, 42}, {false, "12.1.5", 0, 42}, {true, "12.1.1", 1, 34}, {true, "12.1.1", 0, 34},
        {true, "12.1.5", 1, 22},  {true, "12.1.5", 0, 52},  {true, "12.1.5", 2, 52}, {true, "12.1.10", 1, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasSysAgent << " " << c.id << " " << c.status);
        EXPECT_EQ(GetMachineImageIndex(c.hasSysAgent, c.id, c.status), c.image);
    }
    EXPECT_EQ(kRemoteEventSourceImage, 60);
}

TEST(ImageIndexes, EventSourcesDatabasesAndColorDepth) {
    const struct {
        int32_t kind;
        bool active;
        int32_t image;
    } platforms[] = {{0, true, 44}, {0, false, 45}, {1, true, 44}, {1, false, 45},
                     {2, true, 48}, {2, false, 49}, {3, true, 0},  {-1, false, 0}};
    for (const auto& p : platforms) {
        SCOPED_TRACE(testing::Message() << p.kind << " " << p.active);
        EXPECT_EQ(GetPlatformImageIndex(p.kind, p.active), p.image);
    }
    // As with the state texts, only type 1 looks at the status; type 2 has one image, 38, and
    // other types give 0.
    const struct {
        int32_t type, status, image;
    } databases[] = {{1, 1, 27}, {1, 3, 27}, {1, 4, 23}, {1, 5, 30}, {1, 6, 30}, {1, 0, 35},
                     {1, 2, 35}, {1, 9, 35}, {2, 4, 38}, {2, 0, 38}, {0, 4, 0},  {3, 1, 0}};
    for (const auto& d : databases) {
        SCOPED_TRACE(testing::Message() << d.type << " " << d.status);
        EXPECT_EQ(GetDatabaseImageIndex(d.type, d.status), d.image);
    }
    // 24 and 32 bits share set 4. A depth without a set of its own gives 0 and is not rounded to a
    // neighbour: 15 does not become 16.
    const struct {
        int32_t bits, set;
    } depths[] = {{4, 1}, {8, 2}, {16, 3}, {24, 4}, {32, 4}, {1, 0}, {15, 0}, {0, 0}, {64, 0}};
    for (const auto& d : depths) {
        SCOPED_TRACE(d.bits);
        EXPECT_EQ(GetColorDepthIndexFromBits(d.bits), d.set);
    }
}

TEST(ProductCatalogue, Constants) {
    KbxCat cat;
    EXPECT_EQ(cat.CategoryName(), "ordane.product.console.bin");
    EXPECT_EQ(std::to_string(cat.CategoryId()), "662");
    EXPECT_EQ(cat.CategoryVersion(), "0.1.18.13");
    EXPECT_EQ(cat.ApplicName(), "ordane.product.console.app");
    EXPECT_EQ(cat.ApplicId(), 661);
    EXPECT_EQ(cat.ApplicVersion(), "7.0");
    EXPECT_EQ(cat.BuildDate(), "2008/09/02/16:48");
}

}  // namespace
