// Logon, passwords, users and the roles the engine itself enforces.
#include <gtest/gtest.h>

#include <functional>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

class Logon : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.path() + "/server.db";
        root = enginetest::LogOnRoot(path);
        rootPassword = enginetest::InitialPassword(path);
    }
    // A user holding exactly the given roles.
    void MakeUser(const std::string& name, const std::vector<std::string>& roles) {
        auto u = root->Users()->Add(name, "pw-" + name, "pw-" + name);
        for (auto& r : roles) u->AddRole(root->Roles()->ItemByName(r));
    }
    std::shared_ptr<clsApplication> LogOnAs(const std::string& name) {
        auto app = enginetest::OpenStore(path);
        app->Logon(name, "pw-" + name);
        return app;
    }

    enginetest::TempDir dir;
    std::string path, rootPassword;
    std::shared_ptr<clsApplication> root;
};

}  // namespace

TEST_F(Logon, RootLogsOnWithItsInitialPassword) {
    EXPECT_TRUE(root->LoggedOn());
    EXPECT_EQ(root->CurrentUser()->Name(), "qorroot");
    EXPECT_TRUE(root->CurrentUser()->HasRole("QORMNCON"));
    EXPECT_TRUE(root->CurrentUser()->HasRole("qorusrmn"));
    EXPECT_FALSE(root->CurrentUser()->HasRole("NOSUCHROLE"));
    root->Logoff();
    EXPECT_FALSE(root->LoggedOn());
    EXPECT_EQ(root->CurrentUser(), nullptr);
}

TEST_F(Logon, RefusedNamesAndPasswordsRaise13004) {
    const std::pair<std::string, std::string> refused[] = {
        {"qorroot", "wrong"},
        {"qorroot", ""},
        {"nobody", rootPassword},
        {"", ""},
        {"qorroot", rootPassword + " "},
    };
    for (auto& [user, password] : refused) {
        SCOPED_TRACE(user + "/" + std::to_string(password.size()));
        auto app = enginetest::OpenStore(path);
        EXPECT_EQ(EngineCodeOf([&] { app->Logon(user, password); }), code::LogonRefused);
        EXPECT_FALSE(app->LoggedOn());
    }
}

TEST_F(Logon, AFailedLogonOfAnotherAccountEndsTheEarlierLogon) {
    EXPECT_EQ(EngineCodeOf([&] { root->Logon("system", "x"); }), code::LogonRefused);
    EXPECT_FALSE(root->LoggedOn());
    EXPECT_EQ(root->CurrentUser(), nullptr);
}

TEST_F(Logon, RootPasswordChangeRaises1905AndTakesEffect) {
    EXPECT_EQ(EngineCodeOf([&] { root->CurrentUser()->ChangePassword("New-Secret-1", "New-Secret-1"); }),
              code::RootPasswordChanged);
    auto again = enginetest::OpenStore(path);
    EXPECT_EQ(EngineCodeOf([&] { again->Logon("qorroot", rootPassword); }), code::LogonRefused);
    EXPECT_EQ(EngineCodeOf([&] { again->Logon("qorroot", "New-Secret-1"); }), 0);
}

TEST_F(Logon, PasswordChangesAreChecked) {
    MakeUser("alice", {"QORMNCON"});
    MakeUser("bob", {"QORMNCON"});
    auto alice = LogOnAs("alice");
    auto self = alice->CurrentUser();
    EXPECT_EQ(EngineCodeOf([&] { self->ChangePassword("a", "b"); }), code::PasswordMismatch);
    EXPECT_EQ(EngineCodeOf([&] { self->ChangePassword("", ""); }), code::InvalidPassword);
    // Another user's password needs QORUSRMN.
    auto bob = alice->Users()->ItemByName("bob");
    EXPECT_EQ(EngineCodeOf([&] { bob->ChangePassword("x1", "x1"); }), code::InsufficientRights);
    EXPECT_EQ(EngineCodeOf([&] { self->ChangePassword("changed", "changed"); }), 0);
    auto again = enginetest::OpenStore(path);
    EXPECT_EQ(EngineCodeOf([&] { again->Logon("alice", "changed"); }), 0);
}

TEST_F(Logon, AUserWithoutTheConsoleRoleIsRefused) {
    MakeUser("carol", {"QORADSYS"});
    auto app = enginetest::OpenStore(path);
    EXPECT_EQ(EngineCodeOf([&] { app->Logon("carol", "pw-carol"); }), code::NoConsolePermission);
    EXPECT_FALSE(app->LoggedOn());
}

TEST_F(Logon, SessionRecoveryLogsOnAgainWithoutAPassword) {
    EXPECT_TRUE(root->ReestablishSession());
    // The reconnect form with an empty password uses the session's token.
    EXPECT_EQ(EngineCodeOf([&] { root->Logon("qorroot", "", true); }), 0);
    EXPECT_TRUE(root->LoggedOn());
    // Another root object has no token of that logon.
    auto other = enginetest::OpenStore(path);
    EXPECT_EQ(EngineCodeOf([&] { other->Logon("qorroot", "", true); }), code::LogonRefused);
    // After a logoff nothing is left to re-establish.
    root->Logoff();
    EXPECT_FALSE(root->ReestablishSession());
    EXPECT_EQ(EngineCodeOf([&] { root->Logon("qorroot", "", true); }), code::LogonRefused);
    int32_t status = 0;
    root->Reconnect(status);
    EXPECT_EQ(status, 3);
}

TEST_F(Logon, RolesAnswerFromTheUsersRoles) {
    MakeUser("dave", {"QORMNCON", "QORADAUD", "QOREDPOL"});
    auto dave = LogOnAs("dave");
    auto user = dave->CurrentUser();
    const std::pair<const char*, bool> roles[] = {
        {"QORMNCON", true}, {"QORADSYS", false}, {"QORADAUD", true},  {"QORDLLOG", false},
        {"QOREDPOL", true}, {"QORDLPOL", false}, {"QORUSRMN", false}, {"QOREXRPT", false},
    };
    for (auto& [role, held] : roles) EXPECT_EQ(user->HasRole(role), held) << role;
    EXPECT_EQ(user->RoleNames(), (std::vector<std::string>{"QORMNCON", "QORADAUD", "QOREDPOL"}));
    // Asked anew each time: a role granted by the root account shows at once.
    root->Users()->ItemByName("dave")->AddRole(root->Roles()->ItemByName("QORADSYS"));
    EXPECT_TRUE(user->HasRole("QORADSYS"));
}

TEST_F(Logon, TheEngineRefusesChangesTheRolesDoNotAllow) {
    MakeUser("eve", {"QORMNCON"});
    auto eve = LogOnAs("eve");
    struct Case {
        const char* role;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"QORADSYS", [&] { eve->AgentsRoot()->AgentGroups()->Add("NewGroup"); }},
        {"QORADSYS", [&] { eve->GetAgentByName("FINWS07")->Rename("FINWS08"); }},
        {"QORADSYS",
         [&] { eve->GetAgentByName("FINWS07")->LogPlatformInstances()->Item(1)->CollectSchedule()->Save(); }},
        {"QORADAUD", [&] { eve->Databases()->Add("GEM9", "100", ""); }},
        {"QORADAUD", [&] { eve->Databases()->Item("GEM1")->Clear(); }},
        {"QORADAUD", [&] { eve->Databases()->Item("GEM1")->LoadSchedule()->Save(); }},
        {"QORADAUD", [&] { eve->ExportSchedule()->Save(); }},
        {"QORDLLOG",
         [&] {
             auto sources = eve->GetAgentByName("FINWS07")->LogPlatformInstances();
             sources->Remove(sources->Item(1));
         }},
        {"QOREDPOL", [&] { eve->PolicySection(3)->Add("Mine"); }},
        {"QOREDPOL", [&] { eve->PolicySection(3)->ItemByName("Draft")->Name("Other"); }},
        {"QORDLPOL", [&] { eve->PolicySection(3)->ItemByName("Draft")->Commit(); }},
        {"QORUSRMN", [&] { eve->Users()->Add("mallory", "x", "x"); }},
        {"QORUSRMN", [&] { eve->CurrentUser()->AddRole(eve->Roles()->ItemByName("QORADSYS")); }},
        {"QORUSRMN", [&] { eve->Databases()->Item("GEM1")->GrantAllUsers(); }},
        {"QOREXRPT", [&] { eve->VexilData()->Save(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.role);
        try {
            c.change();
            ADD_FAILURE() << "not refused";
        } catch (const rt::Error& e) {
            EXPECT_EQ(EngineCode(e.Number()), code::InsufficientRights);
            EXPECT_NE(e.Description().find(std::string("((par)") + c.role + ")"), std::string::npos);
        }
    }
    // Nothing of it reached the server.
    EXPECT_EQ(root->AgentsRoot()->AgentGroups()->Count(), 2);
    EXPECT_EQ(root->Databases()->Item("GEM9"), nullptr);
    EXPECT_EQ(root->Users()->ItemByName("mallory"), nullptr);
    EXPECT_EQ(root->PolicySection(3)->ItemByName("Draft")->PolicyType(), pstWork);
}

TEST_F(Logon, NobodyIsLockedOut) {
    MakeUser("frank", {"QORMNCON", "QORUSRMN"});
    auto frank = LogOnAs("frank");
    auto self = frank->CurrentUser();
    EXPECT_EQ(EngineCodeOf([&] { self->RemoveRole(frank->Roles()->ItemByName("QORMNCON")); }),
              code::RoleCannotBeRevoked);
    EXPECT_EQ(EngineCodeOf([&] { self->RemoveRole(frank->Roles()->ItemByName("QORUSRMN")); }),
              code::RoleCannotBeRevoked);
    auto rootUser = frank->Users()->ItemByName("qorroot");
    EXPECT_EQ(EngineCodeOf([&] { rootUser->RemoveRole(frank->Roles()->ItemByName("QORADSYS")); }),
              code::RoleCannotBeRevoked);
    EXPECT_EQ(EngineCodeOf([&] { frank->Users()->Remove("qorroot"); }), code::UserProtected);
    EXPECT_EQ(EngineCodeOf([&] { frank->Users()->Remove("frank"); }), code::UserProtected);
}

TEST_F(Logon, AddingUsersRefusesBadInputAndCreatesNothing) {
    auto users = root->Users();
    int32_t before = users->Count();
    struct Case {
        const char* name;
        const char* pw;
        const char* verification;
        int32_t expected;
    };
    const Case cases[] = {
        {"Upper", "x", "x", code::InvalidUserName},     {"9lives", "x", "x", code::InvalidUserName},
        {"has space", "x", "x", code::InvalidUserName}, {"", "x", "x", code::InvalidUserName},
        {"gina", "x", "y", code::PasswordMismatch},     {"gina", "", "", code::InvalidPassword},
        {"qorroot", "x", "x", code::UserExists},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineCodeOf([&] { users->Add(c.name, c.pw, c.verification); }), c.expected);
    }
    EXPECT_EQ(users->Count(), before);
    auto gina = users->Add("gina", "pw", "pw");
    EXPECT_EQ(users->Count(), before + 1);
    EXPECT_TRUE(gina->RoleNames().empty());
    users->Remove("gina");
    EXPECT_EQ(users->ItemByName("gina"), nullptr);
    EXPECT_FALSE(gina->ExistsOnServer());
    EXPECT_EQ(gina->Name(), "gina");
}
