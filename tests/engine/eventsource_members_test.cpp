// The engine's event-source members: the role each write needs, sealed
// secrets (never handed out, never in the store file in the clear) and the
// masks given back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

using App = std::shared_ptr<clsApplication>;

// With asTestUser false the user and password stay empty. The scenarios that take a role away are
// played with true, so that the test user is the one who lacks it.
App Start(const std::string& scenario, bool asTestUser) {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    std::string user, password;
    if (asTestUser) {
        user = app->TestSetting("test.user");
        password = app->TestSetting("test.password");
    }
    app->StartUnitTestScenario("/opt/vorlane", scenario, user, password);
    return app;
}

// Gives the first source of the machine with that active platform name, or null if the machine or
// the source is not found. Callers assert the result before they use it, so a changed scenario
// fails with a clear message, not a crash.
Ptr<clsLogPlatformInstance> SourceOf(const App& app, const std::string& machine, const std::string& name) {
    auto m = app->GetAgentByName(machine);
    if (!m) return nullptr;
    for (auto& s : m->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == name) return s;
    return nullptr;
}

Ptr<clsLogPlatformInstance> LabWindows(const App& app) {
    return SourceOf(app, app->TestSetting("lab.machine"), "Microsoft Windows");
}

// Binary mode and the stream buffer iterators take every byte as it is, blanks and line ends
// included, so a search sees the file's real content. A file that cannot be opened gives an empty
// string.
std::string FileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(EventSourceMembers, EveryWriteIsRefusedWithoutItsRole) {
    struct Case {
        const char* scenario;
        const char* member;
        std::function<void(const App&, const Ptr<clsLogPlatformInstance>&)> write;
    };
    // The property rows write back the values they have just read, so count and content fit and
    // the missing role is what remains to refuse.
    const Case cases[] = {
        {"nosysrole", "PropertyValues", [](auto&, auto& s) { s->PropertyValues(s->PropertyValues()); }},
        {"nosysrole", "AuditProfilePropertyValues",
         [](auto&, auto& s) { s->AuditProfilePropertyValues(s->AuditProfilePropertyValues()); }},
        {"nosysrole", "ApplyAuditProfile", [](auto&, auto& s) { s->ApplyAuditProfile(0, "", "", "", -1); }},
        {"nosysrole", "StoreCredentials", [](auto&, auto& s) { s->StoreCredentials("LAB\\admin", "pw"); }},
        {"nosysrole", "Rename", [](auto&, auto& s) { s->Rename("Renamed"); }},
        {"nosysrole", "UpdateSyslogConfiguration", [](auto& a, auto&) { a->UpdateSyslogConfiguration(); }},
        {"nosysrole", "GrantSecurityLogRight",
         [](auto& a, auto&) { a->GrantSecurityLogRight("QORLAB01", "LAB\\admin", "pw"); }},
        {"noaudrole", "ImportLogs", [](auto& a, auto&) { a->ImportLogs("qorroot", "pw", "logs"); }},
        {"nodllogrole", "DeleteData", [](auto&, auto& s) { s->DeleteData(0); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.member);
        // A new application for each row keeps one member's effects out of the next row's checks.
        auto app = Start(c.scenario, true);
        auto source = LabWindows(app);
        ASSERT_NE(source, nullptr);
        auto before = source->AuditProfile();
        EXPECT_EQ(EngineCodeOf([&] { c.write(app, source); }), code::InsufficientRights);
        // These checks run for each row, whichever member was called: a refusal must come before
        // anything is written, so the profile, platform name, administrator and update count stay
        // as they were.
        EXPECT_EQ(source->AuditProfile(), before);
        EXPECT_EQ(source->ActivePlatformName(), "Microsoft Windows");
        EXPECT_EQ(source->AdministratorName(), "");
        EXPECT_EQ(app->SyslogConfigurationUpdates(), 0);
    }
}

TEST(EventSourceMembers, CredentialsAreSealedAndHandedOutOnlyAsTheirMask) {
    auto app = Start("credentials", false);
    auto source = LabWindows(app);
    ASSERT_NE(source, nullptr);
    // With nothing stored the password reads as empty, not as the mask, so the mask tells a client
    // that a secret exists.
    EXPECT_EQ(source->AdministratorPassword(), "");
    source->StoreCredentials("LAB\\admin", "Adm-Secret-1");
    EXPECT_EQ(source->AdministratorName(), "LAB\\admin");
    EXPECT_EQ(source->AdministratorPassword(), clsLogPlatformInstance::kMask);
    // Credentials given to an apply are used for it only: storing them is StoreCredentials'.
    source->ApplyAuditProfile(0, "LAB\\other", "Other-Secret-2", "", 0);
    EXPECT_EQ(source->AdministratorName(), "LAB\\admin");
    EXPECT_EQ(source->AuditProfile(), 0);
    // The profile number and its name are taken over, while the administrator stays the one set by
    // StoreCredentials.
    source->ApplyAuditProfile(4, "LAB\\other", "Other-Secret-2", "Extended", 1);
    EXPECT_EQ(source->AdministratorName(), "LAB\\admin");
    EXPECT_EQ(source->AuditProfile(), 4);
    EXPECT_EQ(source->AuditProfileName(), "Extended");
    // Two empty strings remove the stored credentials, and the mask goes with them.
    source->StoreCredentials("", "");
    EXPECT_EQ(source->AdministratorPassword(), "");
    EXPECT_EQ(EngineCodeOf([&] { source->ApplyAuditProfile(3, "", "", "", -1); }), code::InvalidArgument);
}

TEST(EventSourceMembers, APasswordValueGivenBackAsTheMaskKeepsTheSecret) {
    auto app = Start("upesproprt", false);
    auto vexil = SourceOf(app, app->TestSetting("lab.machine"), "Vexil");
    ASSERT_NE(vexil, nullptr);
    auto values = vexil->PropertyValues();
    // Values are matched to properties by position: index 2 is the log file name and index 3 the
    // password. The count is asserted because both are indexed below.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[3], clsLogPlatformInstance::kMask);
    values[2] = "other.log";
    vexil->PropertyValues(values);  // the mask goes back unchanged
    values = vexil->PropertyValues();
    EXPECT_EQ(values[2], "other.log");
    EXPECT_EQ(values[3], clsLogPlatformInstance::kMask);
    // An empty string is a real value and clears the password; the mask is the one text that means
    // "leave it as it is".
    values[3] = "";
    vexil->PropertyValues(values);
    EXPECT_EQ(vexil->PropertyValues()[3], "");
    // The list must have a value for each property; one value for four properties is refused.
    EXPECT_EQ(EngineCodeOf([&] { vexil->PropertyValues({"only one"}); }), code::InvalidArgument);
}

// A typed password is checked on the server: the stored value matches, the
// mask (all the client ever holds of it) never does, and the check needs the role.
TEST(EventSourceMembers, APasswordPropertyIsCheckedOnTheServerAndTheMaskNeverMatches) {
    auto app = Start("upesproprt", false);
    auto vexil = SourceOf(app, app->TestSetting("lab.machine"), "Vexil");
    ASSERT_NE(vexil, nullptr);
    struct Case {
        const char* typed;
        bool matches;
    };
    // The audit flag selects which properties are searched: false for the source's own, true for
    // those of its audit profile.
    auto check = [&](const char* what, const std::vector<Case>& cases, bool audit = false) {
        for (auto& c : cases)
            EXPECT_EQ(vexil->PropertyPasswordMatches("Log Password", c.typed, audit), c.matches)
                << what << ": " << c.typed;
    };
    // The comparison is exact: another letter case or one missing character at the end does not
    // match.
    check("as in the scenario", {{"Vx-Selftest-7731", true},
                                 {"vx-selftest-7731", false},
                                 {"Vx-Selftest-773", false},
                                 {"", false},
                                 {clsLogPlatformInstance::kMask, false}});
    auto values = vexil->PropertyValues();
    // Any text other than the mask replaces the secret, so afterwards the new password matches and
    // the former one does not.
    values[3] = "New-Secret-2";
    vexil->PropertyValues(values);
    check("sealed",
          {{"New-Secret-2", true}, {"Vx-Selftest-7731", false}, {clsLogPlatformInstance::kMask, false}});
    // Even the exact stored value gets false here, so the check cannot be used to compare
    // properties that are not passwords. An unknown property name also gives false and raises no
    // error.
    EXPECT_FALSE(vexil->PropertyPasswordMatches("Log File Name", values[2], false)) << "not a password";
    EXPECT_FALSE(vexil->PropertyPasswordMatches("No Such Property", "New-Secret-2", false));
    EXPECT_FALSE(vexil->PropertyPasswordMatches("Log Password", "New-Secret-2", true))
        << "not of the profile";

    // Without the role the check raises an error; a plain false would look like a wrong password.
    auto other = Start("nosysrole", true);
    auto lab = LabWindows(other);
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(EngineCodeOf([&] { lab->PropertyPasswordMatches("Password", "x", false); }),
              code::InsufficientRights);
}

TEST(EventSourceMembers, NoSecretReachesTheStoreFileInTheClear) {
    enginetest::TempDir dir;
    const std::string store = dir.path() + "/server.db";
    {
        // The application and the objects taken from it live in this inner block, so they are
        // released before the files are read.
        auto app = enginetest::LogOnRoot(store);
        auto oracle = app->GetAgentByName("VORLANE01")->LogPlatformInstances()->Item(2);
        // Items are taken by position, counted from 1, so the platform is asserted before a secret
        // is written to it.
        ASSERT_EQ(oracle->ActivePlatformName(), "Oracle");
        auto values = oracle->PropertyValues();
        ASSERT_EQ(values.size(), 4u);
        values[3] = "Clear-Oracle-Secret-99";
        oracle->PropertyValues(values);
        EXPECT_EQ(oracle->PropertyValues()[3], clsLogPlatformInstance::kMask);
        auto windows = app->GetAgentByName("FINSRV01")->LogPlatformInstances()->Item(1);
        windows->StoreCredentials("FIN\\admin", "Clear-Admin-Secret-77");
        // This secret is handed to an apply and not stored as a credential. It differs from the
        // stored one, so the search below can tell which of the two leaked.
        windows->ApplyAuditProfile(2, "FIN\\admin", "Clear-Apply-Secret-55", "", 1);
        EXPECT_EQ(windows->AdministratorPassword(), clsLogPlatformInstance::kMask);
        // The three secrets share the prefix "Clear-", so one search per log entry covers them
        // all.
        for (auto& e : app->ErrorLog()) EXPECT_EQ(e.message.find("Clear-"), std::string::npos);
    }
    std::string files;
    // Reads each file in the directory, not just server.db, so that anything the store writes
    // beside it is searched too.
    for (auto& f : std::filesystem::directory_iterator(dir.path())) files += FileText(f.path().string());
    // Without this check an empty or unreadable text would pass the searches below, as nothing can
    // be found in it.
    ASSERT_NE(files.find("audit_reader"), std::string::npos);  // the file's text can be searched
    for (auto secret : {"Clear-Oracle-Secret-99", "Clear-Admin-Secret-77", "Clear-Apply-Secret-55"})
        EXPECT_EQ(files.find(secret), std::string::npos) << secret;
    // Still there after a reopen, as a mask.
    auto app = enginetest::LogOnRoot(store);
    EXPECT_EQ(app->GetAgentByName("VORLANE01")->LogPlatformInstances()->Item(2)->PropertyValues()[3],
              clsLogPlatformInstance::kMask);
}

TEST(EventSourceMembers, RootObjectMembers) {
    auto app = Start("scenariobig", false);
    EXPECT_EQ(app->GetMachineOSID("HPUX01"), "29.1.5");
    // An unknown machine gives an empty string and raises no error.
    EXPECT_EQ(app->GetMachineOSID("foobar"), "");
    auto kinds = app->GetEventSourceTypes(0, 2, "Microsoft Windows", "Microsoft Windows");
    ASSERT_FALSE(kinds.empty());
    // The second field of each row repeats the second argument of the call, here 2.
    for (auto& t : kinds) EXPECT_EQ(t[1], "2");
    auto remote = app->GetEventSourceTypes(1, 1, "Microsoft Windows", "Microsoft Windows");
    // Asserted because the three rows are indexed next, and their order is part of the check.
    ASSERT_EQ(remote.size(), 3u);
    EXPECT_EQ(remote[0][2], "Microsoft Windows");
    EXPECT_EQ(remote[1][2], "Oracle");
    EXPECT_EQ(remote[2][2], "Novell");
    std::vector<std::string> names;
    EXPECT_EQ(app->GetRemoteSourceTypes(names), 0);
    // The first of the five names is empty, so a caller that lists them must expect a blank entry.
    EXPECT_EQ(names, (std::vector<std::string>{"", "Microsoft Windows", "Oracle", "Novell", "HP-UX"}));
    app->UpdateSyslogConfiguration();
    EXPECT_EQ(app->SyslogConfigurationUpdates(), 1);
    EXPECT_EQ(EngineCodeOf([&] { app->ImportLogs("qorroot", "pw", "../etc"); }), code::InvalidArgument);
    bool confirmed = false;
    EXPECT_TRUE(app->ConfirmCredentials("QORLAB01", "LAB", "admin", "pw", true, 0, confirmed));
    EXPECT_TRUE(confirmed);
    // Normal mode cannot verify an account.
    enginetest::TempDir dir;
    auto normal = enginetest::LogOnRoot(dir.path() + "/server.db");
    // confirmed is still true from the call above, so the check after this one shows that normal
    // mode sets it to false and does not leave it untouched.
    EXPECT_FALSE(normal->ConfirmCredentials("VORLANE01", "LAB", "admin", "pw", true, 0, confirmed));
    EXPECT_FALSE(confirmed);
}

TEST(EventSourceMembers, DeleteDataDropsOnlyWhatLeftDatabasesHeldAndKeepsTheEvents) {
    auto app = Start("scenariobig", false);
    auto source = SourceOf(app, "WINSRV02", "Microsoft Windows");
    ASSERT_NE(source, nullptr);
    // Taken before the deletion, so the comparison does not depend on how many events the scenario
    // holds.
    int32_t events = source->CollectedEventCount();
    EXPECT_EQ(source->DeleteData(0), 0);
    EXPECT_EQ(source->CollectedEventCount(), events);
}
