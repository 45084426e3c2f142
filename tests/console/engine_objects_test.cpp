/*
 * Checks the console's look-ups on engine objects: images, names and states of machines, event
 * sources and databases, and the resolving of NetBIOS names. The fixture logs on once and its
 * tests share that application, so whatever a test adds it has to remove again. Name resolving is
 * tested with look-ups passed in as lambdas and also through the global
 * PublicsVrdgui::Application, which has to be empty again when a test ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineStore.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "rt/Error.h"

namespace {

using namespace PublicsVrdgui;
using enginestore::Database;
using enginestore::Machine;
using enginestore::Source;

class EngineObjectsTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, not once per test, so changes made to the application's
    // objects are visible to later tests.
    static void SetUpTestSuite() { app = enginestore::Store::Get().LogOn(); }
    static void TearDownTestSuite() { app.reset(); }
    static std::shared_ptr<vrdeng50::clsApplication> app;
};
std::shared_ptr<vrdeng50::clsApplication> EngineObjectsTest::app;

// Gives the number of the rt::Error that f raises, or 0 when f returns normally. Any other
// exception passes through and fails the test.
int32_t ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.Number();
    }
    return 0;
}

TEST_F(EngineObjectsTest, AgentImageIndexOfMachinesAndEventSources) {
    EXPECT_EQ(GetAgentImageIndex(Machine(*app, "VORLANE01")), 34);  // the server's own machine
    EXPECT_EQ(GetAgentImageIndex(Machine(*app, "ADMINPC")), 22);
    EXPECT_EQ(GetAgentImageIndex(Machine(*app, "FINWS07")), 42);  // no system agent
    EXPECT_EQ(GetAgentImageIndex(Source(*app, "VORLANE01", "Microsoft Windows")), 34);
    EXPECT_EQ(GetAgentImageIndex(Source(*app, "FINWS07", "Microsoft Windows")), 42);
    EXPECT_EQ(GetAgentImageIndex(Source(*app, "VORLANE01", "Oracle")), 60);  // remote, whatever its machine
    // A database is neither a machine nor an event source, so it gets 0, the same as a null
    // object.
    EXPECT_EQ(GetAgentImageIndex(Database(*app, "GEM1")), 0);
    EXPECT_EQ(GetAgentImageIndex(nullptr), 0);
}

TEST_F(EngineObjectsTest, EventSourceKindsImagesAndNames) {
    struct Case {
        const char* machine;
        const char* source;
        const char* name;
        int32_t activeImage, inactiveImage;
    };
    const Case cases[] = {
        {"FINSRV01", "Microsoft Windows", "Event Source", 44, 45},
        {"FINSRV01", "RealTime Windows", "Real-time Event Source", 44, 45},
        {"FINSRV01", "Grouping Windows", "User Information Source", 48, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto source = Source(*app, c.machine, c.source);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(GetPlatformTypeName(source), c.name);
        // The expected image follows the source's own Active flag, so the test holds for either
        // state of the store's data.
        EXPECT_EQ(GetPlatformImageIndex(source), source->Active() ? c.activeImage : c.inactiveImage);
    }
    // Null is an error here, unlike in GetAgentImageIndex, which answers 0.
    EXPECT_EQ(ErrorNumberOf([] { GetPlatformTypeName(nullptr); }), rt::errc::ObjectNotSet);
}

// RealTime shows the pair that the overloads taking plain codes give for type 2: an empty state
// and image 38.
TEST_F(EngineObjectsTest, DatabaseStatesAndImages) {
    struct Case {
        const char* name;
        const char* state;
        int32_t image;
    };
    const Case cases[] = {
        {"GEM1", "Loaded", 23},
        {"GEM2", "Not Loaded", 27},
        {"GEM3", "In Error", 35},
        {"RealTime", "", 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = Database(*app, c.name);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(DatabaseStateToStr(db), c.state);
        EXPECT_EQ(GetDatabaseImageIndex(db), c.image);
    }
}

TEST_F(EngineObjectsTest, PlatformTypeForTheMachinesOS) {
    // Windows maps to "NT or 2000", which the demo's Windows OS does not offer.
    EXPECT_EQ(FindPlatformTypeForOS(Machine(*app, "VORLANE01")), nullptr);
    auto solaris = app->OSTypes()->ItemByName("SUN Solaris");
    ASSERT_NE(solaris, nullptr);
    // A machine with the Solaris system is added just for this check, as "SUN Solaris" maps to the
    // type name "Solaris", which that system does offer.
    auto machine = app->AgentsRoot()->Agents()->Add("SUNBOX", "10.3.0.1", 5400, 1, solaris, "sunbox");
    auto type = FindPlatformTypeForOS(machine);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Name(), "Solaris");
    // The application is shared by the suite, so the extra machine must not stay behind.
    app->AgentsRoot()->Agents()->Remove(machine);
}

TEST_F(EngineObjectsTest, UniqueEventSourceName) {
    auto machine = Machine(*app, "VORLANE01");
    // The machine already has a source of this name, so numbering starts at 2.
    EXPECT_EQ(GetUniquePlatformName(machine, "Microsoft Windows"), "Microsoft Windows-2");
    EXPECT_EQ(GetUniquePlatformName(machine, "microsoft windows"), "");  // the type name compares exactly
    EXPECT_EQ(GetUniquePlatformName(machine, "Grouping Windows"), "Grouping Windows");
    EXPECT_EQ(GetUniquePlatformName(machine, "AIX"), "");  // not a type of its OS
}

// A text that holds an address goes straight to the name look-up; anything else is first turned
// into an address. A failed host look-up ends the search, so "NEVER" must not appear in the
// result. Names that are empty, dotted or too long, like the 17 letters here, count as not
// resolved.
TEST(ResolveNetBiosName, Cases) {
    struct Case {
        const char* input;
        const char* address;  // what the host look-up answers
        const char* name;     // what the name look-up answers
        const char* result;
        bool asksAddress;
    };
    const Case cases[] = {
        {"10.0.0.1", "", "HOST1", "HOST1", false},
        {"srv.example.org", "10.0.0.2", "SRV", "SRV", true},
        {"nowhere", "Not resolved", "NEVER", "Not resolved", true},
        {"10.0.0.1", "", "host.example", "Not resolved", false},  // a dot is no NetBIOS name
        {"10.0.0.1", "", "ABCDEFGHIJKLMNOPQ", "Not resolved", false},
        {"10.0.0.1", "", "", "Not resolved", false},
        {"at 10.0.0.1 now", "", "HOST1", "HOST1", false},  // an address inside a text counts as one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        bool askedAddress = false;
        std::string addressAsked;
        std::string result = PublicsVrdgui::ResolveNetBiosName(
            c.input,
            [&](const std::string&) {
                askedAddress = true;
                return std::string(c.address);
            },
            [&](const std::string& address) {
                addressAsked = address;
                return std::string(c.name);
            });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(askedAddress, c.asksAddress);
        // Without a host look-up, the name look-up must receive the input unchanged, surrounding
        // text included.
        if (!c.asksAddress) {
            EXPECT_EQ(addressAsked, c.input);
        }
    }
}

// The address check lets a text through that only holds an address somewhere; the
// engine takes every text as data and looks up only a well-formed host or address.
TEST_F(EngineObjectsTest, NameServicesTakeAddressTextAsData) {
    const char* const addresses[] = {"at 10.0.0.1 now", "10.0.0.1; reboot", "10.0.0.1\n", "$(id) 10.0.0.1",
                                     ""};
    for (const char* text : addresses) {
        SCOPED_TRACE(text);
        EXPECT_EQ(app->GetDNSName(text), "");
        EXPECT_EQ(app->GetNetBiosName(text), "");
    }
    // The last entry has only permitted characters but is one longer than the 253 that a DNS name
    // may have.
    const std::string hosts[] = {"host;reboot", "a b", "`id`", "$(id)", "a\nb", "", std::string(254, 'a')};
    for (const std::string& host : hosts) {
        SCOPED_TRACE(host);
        EXPECT_EQ(app->GetIPAddress(host), "Not resolved");
    }

    // ResolveNetBiosName without look-up arguments asks this global object, so it has to be set
    // first.
    PublicsVrdgui::Application = app;
    EXPECT_TRUE(IsValidIPAddress("at 10.0.0.1 now"));
    // The text passes the address check just above, yet the engine answers with an empty name,
    // which becomes "Not resolved".
    EXPECT_EQ(ResolveNetBiosName("at 10.0.0.1 now"), "Not resolved");
    EXPECT_EQ(ResolveNetBiosName("host;reboot"), "Not resolved");
    // NeedsARootObject asserts that this is null, so leaving it set would break that test.
    PublicsVrdgui::Application.reset();
}

TEST(ResolveNetBiosName, NeedsARootObject) {
    ASSERT_EQ(PublicsVrdgui::Application, nullptr);
    EXPECT_EQ(ErrorNumberOf([] { PublicsVrdgui::ResolveNetBiosName("10.0.0.1"); }), rt::errc::ObjectNotSet);
}

}  // namespace
