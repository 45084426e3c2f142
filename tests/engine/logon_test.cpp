// Logon, passwords, users and the roles the engine itself enforces.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include "TestStore.h"
#include "engine/Engine.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

// Checks who may log on, what each role allows and what no user may do to himself or to the root
// account. The fixture keeps root logged on to a temporary store; MakeUser adds accounts through
// it, and LogOnAs opens a further root object on the same store for one of them. A refusal is
// checked twice as a rule: by the code that was raised, and by asking root or a fresh connection
// whether the store is unchanged. Tests with many failed logons put a WaitRecorder in place first,
// so that the growing waits are counted and not slept.
class Logon : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.path() + "/server.db";
        root = enginetest::LogOnRoot(path);
        rootPassword = enginetest::InitialPassword(path);
    }
    // A user holding exactly the given roles.
    void MakeUser(const std::string& name, const std::vector<std::string>& roles) {
        // The password made from the name satisfies the rule of 8 characters for names of two
        // letters or more: "pw-of-bob" has 9. Without QORMNCON among the roles the account cannot
        // log on.
        auto u = root->Users()->Add(name, Password(name), Password(name));
        for (auto& r : roles) u->AddRole(root->Roles()->ItemByName(r));
    }
    static std::string Password(const std::string& name) { return "pw-of-" + name; }
    std::shared_ptr<clsApplication> LogOnAs(const std::string& name) {
        auto app = enginetest::OpenStore(path);
        app->Logon(name, Password(name));
        return app;
    }

    enginetest::TempDir dir;
    std::string path, rootPassword;
    std::shared_ptr<clsApplication> root;
};

// Takes the back-off waits of logon tries instead of sleeping them.
class WaitRecorder {
  public:
    WaitRecorder() {
        // The hook is shared by the whole process and holds this, so the recorder must stay where
        // it is until its destructor sets an empty function in its place.
        detail::SetLogonWait([this](std::chrono::milliseconds w) { last_ += w.count(); });
    }
    ~WaitRecorder() { detail::SetLogonWait({}); }
    // The milliseconds waited since the last call.
    int64_t Take() { return std::exchange(last_, 0); }

  private:
    int64_t last_ = 0;
};

// The text of the error a logon raises ("" when it succeeds).
std::string LogonError(const std::shared_ptr<clsApplication>& app, const std::string& user,
                       const std::string& password) {
    // Code and text are joined, so that one comparison of two refusals covers both.
    try {
        app->Logon(user, password);
    } catch (const rt::Error& e) {
        return std::to_string(EngineCode(e.Number())) + " " + e.Description();
    }
    return "";
}

}  // namespace

TEST_F(Logon, RootLogsOnWithItsInitialPassword) {
    EXPECT_TRUE(root->LoggedOn());
    EXPECT_EQ(root->CurrentUser()->Name(), "qorroot");
    EXPECT_TRUE(root->CurrentUser()->HasRole("QORMNCON"));
    // Role names are compared without regard to case, and an unknown role is answered with false,
    // not with an error.
    EXPECT_TRUE(root->CurrentUser()->HasRole("qorusrmn"));
    EXPECT_FALSE(root->CurrentUser()->HasRole("NOSUCHROLE"));
    root->Logoff();
    EXPECT_FALSE(root->LoggedOn());
    EXPECT_EQ(root->CurrentUser(), nullptr);
}

TEST_F(Logon, RefusedNamesAndPasswordsRaise13004) {
    // The rows include the right password under a wrong name and the right password with a blank
    // added: names must not make a difference, and nothing may be trimmed.
    const std::pair<std::string, std::string> refused[] = {
        {"qorroot", "wrong"},
        {"qorroot", ""},
        {"nobody", rootPassword},
        {"", ""},
        {"qorroot", rootPassword + " "},
    };
    for (auto& [user, password] : refused) {
        // The trace shows the length of the password and not the password, which for root is the
        // real one of this store.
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
    // 1905 announces a change that was made. The new password is already stored when the error
    // arrives, as the two logons below show, so a caller must not take it for a failure.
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
    // The two entries are compared first; two equal but empty ones then count as invalid.
    EXPECT_EQ(EngineCodeOf([&] { self->ChangePassword("a", "b"); }), code::PasswordMismatch);
    EXPECT_EQ(EngineCodeOf([&] { self->ChangePassword("", ""); }), code::InvalidPassword);
    // Another user's password needs QORUSRMN.
    auto bob = alice->Users()->ItemByName("bob");
    EXPECT_EQ(EngineCodeOf([&] { bob->ChangePassword("x1234567", "x1234567"); }), code::InsufficientRights);
    // For the own password the console role is enough.
    EXPECT_EQ(EngineCodeOf([&] { self->ChangePassword("changed!", "changed!"); }), 0);
    auto again = enginetest::OpenStore(path);
    EXPECT_EQ(EngineCodeOf([&] { again->Logon("alice", "changed!"); }), 0);
}

// New passwords have at least 8 characters (not bytes); one set before the rule still logs on.
TEST_F(Logon, NewPasswordsHaveAtLeastEightCharacters) {
    MakeUser("alice", {"QORMNCON"});
    auto users = root->Users();
    auto alice = users->ItemByName("alice");
    // Length is counted in characters: seven letters of two bytes are 14 bytes and still too
    // short, eight are accepted.
    const std::pair<std::string, int32_t> cases[] = {
        {"a", code::PasswordTooShort},
        {"seven77", code::PasswordTooShort},
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", code::PasswordTooShort},  // 7 of 2 bytes
        {"eight888", 0},
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", 0},
        {"        ", 0},  // blanks count, and nothing is trimmed
    };
    for (const auto& [password, expected] : cases) {
        SCOPED_TRACE(password);
        // The rule must hold on both ways a password is set, for a new user and for an existing
        // one.
        for (auto change : {std::function<void()>([&] { users->Add("newbie", password, password); }),
                            std::function<void()>([&] { alice->ChangePassword(password, password); })}) {
            try {
                change();
                EXPECT_EQ(expected, 0);
            } catch (const rt::Error& e) {
                EXPECT_EQ(EngineCode(e.Number()), expected);
                EXPECT_NE(e.Description().find("at least 8 characters"), std::string::npos)
                    << e.Description();
            }
            // An accepted password leaves the new user behind; he is removed so that the next case
            // can add the name again.
            if (users->ItemByName("newbie")) users->Remove("newbie");
        }
        // A refused change must leave alice's former password in force, so the tried one works for
        // a logon exactly when it was accepted.
        EXPECT_EQ(EngineCodeOf([&] { enginetest::OpenStore(path)->Logon("alice", password); }),
                  expected ? code::LogonRefused : 0);
    }
    // A short password stored before the rule keeps working.
    enginetest::Exec(path, "UPDATE credential SET hash = '" + detail::HashPassword("abc", true) +
                               "' WHERE user = 'alice'");
    EXPECT_EQ(EngineCodeOf([&] { enginetest::OpenStore(path)->Logon("alice", "abc"); }), 0);
}

TEST_F(Logon, AUserWithoutTheConsoleRoleIsRefused) {
    MakeUser("carol", {"QORADSYS"});
    auto app = enginetest::OpenStore(path);
    // The password is right, so the answer is the missing permission and not the general refusal.
    // The logon still does not stand.
    EXPECT_EQ(EngineCodeOf([&] { app->Logon("carol", Password("carol")); }), code::NoConsolePermission);
    EXPECT_FALSE(app->LoggedOn());
}

TEST_F(Logon, SessionRecoveryLogsOnAgainWithoutAPassword) {
    EXPECT_TRUE(root->ReestablishSession());
    // The reconnect form with an empty password uses the session's token.
    EXPECT_EQ(EngineCodeOf([&] { root->Logon("qorroot", "", true); }), 0);
    EXPECT_TRUE(root->LoggedOn());
    // Another root object has no token of that logon.
    auto other = enginetest::OpenStore(path);
    // The token belongs to the root object that logged on, not to the store or the user name.
    EXPECT_EQ(EngineCodeOf([&] { other->Logon("qorroot", "", true); }), code::LogonRefused);
    // After a logoff nothing is left to re-establish.
    root->Logoff();
    EXPECT_FALSE(root->ReestablishSession());
    EXPECT_EQ(EngineCodeOf([&] { root->Logon("qorroot", "", true); }), code::LogonRefused);
    int32_t status = 0;
    // Reconnect gives its outcome through the argument and raises nothing here, unlike Logon just
    // above.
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
    MakeUser("walt", {"QORMNCON", "QORADSYS"});
    // walt gets a role and a database beforehand, so that taking them away below would really
    // change something.
    root->Users()->ItemByName("walt")->Databases()->Add(root->Databases()->Item("GEM1"));
    auto eve = LogOnAs("eve");
    // walt is looked up afresh for each change and through eve's connection, as it is her rights
    // that are tested.
    auto walt = [&] { return eve->Users()->ItemByName("walt"); };
    struct Case {
        const char* role;
        std::function<void()> change;
    };
    // Each row names the role whose lack must stop the change. The role is asked for before
    // anything else: "x" would be too short for a new user, and eve's own roles are closed to her
    // in any case, yet both rows expect the missing role as the reason.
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
        {"QORUSRMN", [&] { eve->Databases()->Item("GEM1")->RevokeAllUsers(); }},
        {"QORUSRMN", [&] { walt()->AddRole(eve->Roles()->ItemByName("QOREDPOL")); }},
        {"QORUSRMN", [&] { walt()->RemoveRole(eve->Roles()->ItemByName("QORADSYS")); }},
        {"QORUSRMN", [&] { walt()->ChangePassword("taken-over", "taken-over"); }},
        {"QORUSRMN", [&] { walt()->Databases()->Add(eve->Databases()->Item("GEM2")); }},
        {"QORUSRMN", [&] { walt()->Databases()->Remove(eve->Databases()->Item("GEM1")); }},
        {"QORUSRMN", [&] { eve->Users()->Remove("walt"); }},
        {"QOREXRPT", [&] { eve->VexilData()->Save(); }},
        {"QOREXRPT", [&] { eve->Databases()->Item("GEM1")->MailSettings()->Save(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.role);
        try {
            c.change();
            ADD_FAILURE() << "not refused";
        } catch (const rt::Error& e) {
            EXPECT_EQ(EngineCode(e.Number()), code::InsufficientRights);
            // The description carries the role's name in a fixed form, for example
            // "((par)QORADSYS)".
            EXPECT_NE(e.Description().find(std::string("((par)") + c.role + ")"), std::string::npos);
        }
    }
    // Nothing of it reached the server.
    EXPECT_EQ(root->AgentsRoot()->AgentGroups()->Count(), 2);
    EXPECT_EQ(root->Databases()->Item("GEM9"), nullptr);
    EXPECT_EQ(root->Users()->ItemByName("mallory"), nullptr);
    // The draft is still a work policy, so neither its new name nor its commit went through.
    EXPECT_EQ(root->PolicySection(3)->ItemByName("Draft")->PolicyType(), pstWork);
    auto stored = root->Users()->ItemByName("walt");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->RoleNames(), (std::vector<std::string>{"QORMNCON", "QORADSYS"}));
    EXPECT_EQ(stored->Databases()->Count(), 1);
    EXPECT_TRUE(stored->Databases()->Contains(root->Databases()->Item("GEM1")));
    // walt logs on with his first password, so "taken-over" was not stored.
    EXPECT_EQ(EngineCodeOf([&] { LogOnAs("walt"); }), 0);
}

// The root account's password and database access are its own: a user
// administrator can neither take the account over nor edit its access one
// database at a time; root himself can change his password, and another
// administrator's Grant and Revoke All Users reach it.
TEST_F(Logon, TheRootAccountsPasswordAndDatabaseAccessAreItsOwn) {
    MakeUser("frank", {"QORMNCON", "QORUSRMN"});
    auto frank = LogOnAs("frank");
    struct Case {
        const char* change;
        // A pointer to the fixture's or the test's shared pointer lets a row choose who makes the
        // change; **c.by below is that person's application.
        std::shared_ptr<clsApplication>* by;
        std::function<void(clsApplication&)> write;
        int32_t expected;
    };
    const Case cases[] = {
        {"password by another administrator", &frank,
         [](clsApplication& app) {
             app.Users()->ItemByName("qorroot")->ChangePassword("mine-now", "mine-now");
         },
         code::UserProtected},
        {"grant by another administrator", &frank,
         [&](clsApplication& app) {
             app.Users()->ItemByName("qorroot")->Databases()->Add(app.Databases()->Item("GEM2"));
         },
         code::UserProtected},
        {"grant by root", &root,
         [&](clsApplication& app) {
             app.Users()->ItemByName("qorroot")->Databases()->Add(app.Databases()->Item("GEM2"));
         },
         code::UserProtected},
        {"revoke by another administrator", &frank,
         [&](clsApplication& app) {
             app.Users()->ItemByName("qorroot")->Databases()->Remove(app.Databases()->Item("GEM1"));
         },
         code::UserProtected},
    };
    // Gives root access to GEM1 before the loop, so that the refused revoke has something it could
    // take away and GEM1 is there to be found afterwards.
    frank->Databases()->Item("GEM1")->GrantAllUsers();
    for (auto& c : cases) {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(EngineCodeOf([&] { c.write(**c.by); }), c.expected);
    }
    // Nothing of it reached the server: root logs on with his password, his access is as granted.
    auto rootHolds = [&](const char* database) {
        // Logging on anew answers two questions at once: the initial password still holds, and the
        // access is read from the store.
        auto again = enginetest::OpenStore(path);
        EXPECT_EQ(EngineCodeOf([&] { again->Logon("qorroot", rootPassword); }), 0);
        return again->CurrentUser()->Databases()->Contains(again->Databases()->Item(database));
    };
    EXPECT_TRUE(rootHolds("GEM1"));
    EXPECT_FALSE(rootHolds("GEM2"));
    // Revoke All Users still reaches the root account.
    frank->Databases()->Item("GEM1")->RevokeAllUsers();
    EXPECT_FALSE(rootHolds("GEM1"));
    // Root changes his own password: the change is stored (and announced with 1905).
    EXPECT_EQ(EngineCodeOf([&] { root->CurrentUser()->ChangePassword("Root-Own-2", "Root-Own-2"); }),
              code::RootPasswordChanged);
    EXPECT_EQ(EngineCodeOf([&] { enginetest::OpenStore(path)->Logon("qorroot", "Root-Own-2"); }), 0);
    // Another administrator still changes an ordinary user's password.
    MakeUser("gus", {"QORMNCON"});
    EXPECT_EQ(EngineCodeOf(
                  [&] { frank->Users()->ItemByName("gus")->ChangePassword("pw-of-gus-2", "pw-of-gus-2"); }),
              0);
    EXPECT_EQ(EngineCodeOf([&] { enginetest::OpenStore(path)->Logon("gus", "pw-of-gus-2"); }), 0);
}

TEST_F(Logon, NobodyIsLockedOut) {
    MakeUser("frank", {"QORMNCON", "QORUSRMN"});
    auto frank = LogOnAs("frank");
    auto self = frank->CurrentUser();
    // These two roles have their own refusal. It comes before the general one for changing one's
    // own rights, which the next test meets when frank gives up QORADSYS.
    EXPECT_EQ(EngineCodeOf([&] { self->RemoveRole(frank->Roles()->ItemByName("QORMNCON")); }),
              code::RoleCannotBeRevoked);
    EXPECT_EQ(EngineCodeOf([&] { self->RemoveRole(frank->Roles()->ItemByName("QORUSRMN")); }),
              code::RoleCannotBeRevoked);
    auto rootUser = frank->Users()->ItemByName("qorroot");
    EXPECT_EQ(EngineCodeOf([&] { rootUser->RemoveRole(frank->Roles()->ItemByName("QORADSYS")); }),
              code::RoleCannotBeRevoked);
    EXPECT_EQ(EngineCodeOf([&] { frank->Users()->Remove("qorroot"); }), code::UserProtected);
    // An administrator cannot remove himself, just as he cannot remove root.
    EXPECT_EQ(EngineCodeOf([&] { frank->Users()->Remove("frank"); }), code::UserProtected);
}

// Separation of duties: a user administrator changes the roles and database
// access of others only; Grant and Revoke All Users leave his own as they are.
TEST_F(Logon, NobodyChangesHisOwnRolesOrDatabaseAccess) {
    MakeUser("frank", {"QORMNCON", "QORUSRMN", "QORADSYS"});
    MakeUser("gus", {"QORMNCON"});
    root->Users()->ItemByName("frank")->Databases()->Add(root->Databases()->Item("GEM1"));
    auto frank = LogOnAs("frank");
    auto self = frank->CurrentUser();
    auto role = [&](const char* code) { return frank->Roles()->ItemByName(code); };
    auto db = [&](const char* name) { return frank->Databases()->Item(name); };
    // Adding a role that is already held would change nothing and is refused all the same. "FRANK"
    // is the same account in other letters, so going through the users list is no way round the
    // rule.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"add a role", [&] { self->AddRole(role("QORADAUD")); }},
        {"add a role he holds", [&] { self->AddRole(role("QORADSYS")); }},
        {"remove a role", [&] { self->RemoveRole(role("QORADSYS")); }},
        {"grant a database", [&] { self->Databases()->Add(db("GEM2")); }},
        {"revoke a database", [&] { self->Databases()->Remove(db("GEM1")); }},
        {"grant through the users list",
         [&] { frank->Users()->ItemByName("FRANK")->AddRole(role("QOREDPOL")); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        try {
            change();
            ADD_FAILURE() << "not refused";
        } catch (const rt::Error& e) {
            EXPECT_EQ(EngineCode(e.Number()), code::OwnRights);
            // rfind with position 0 finds the text only at the start, so the description must
            // begin with it.
            EXPECT_EQ(e.Description().rfind("User 'frank' cannot change his own roles or database access", 0),
                      0u)
                << e.Description();
        }
    }
    // Grant and Revoke All Users raise nothing for frank but pass him over: gus gets GEM2 and
    // frank does not, while frank keeps GEM1.
    frank->Databases()->Item("GEM2")->GrantAllUsers();
    frank->Databases()->Item("GEM1")->RevokeAllUsers();
    auto stored = [&](const std::string& name) { return root->Users()->ItemByName(name); };
    // frank was given QORUSRMN before QORADSYS; the names come in the engine's own order, not in
    // the order of granting.
    EXPECT_EQ(stored("frank")->RoleNames(), (std::vector<std::string>{"QORMNCON", "QORADSYS", "QORUSRMN"}));
    EXPECT_TRUE(stored("frank")->Databases()->Contains(root->Databases()->Item("GEM1")));
    EXPECT_FALSE(stored("frank")->Databases()->Contains(root->Databases()->Item("GEM2")));
    EXPECT_TRUE(stored("gus")->Databases()->Contains(root->Databases()->Item("GEM2")));
    // Another administrator's changes of him are taken.
    stored("frank")->AddRole(root->Roles()->ItemByName("QORADAUD"));
    stored("frank")->Databases()->Add(root->Databases()->Item("GEM2"));
    EXPECT_TRUE(LogOnAs("frank")->CurrentUser()->HasRole("QORADAUD"));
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
    // The rows also fix the order of the checks. "Upper" with the short password "x" fails on its
    // name, and "x" against "y" fails on the mismatch before its length is looked at. The row for
    // qorroot has a good password, so only the taken name is left to refuse it.
    const Case cases[] = {
        {"Upper", "x", "x", code::InvalidUserName},
        {"9lives", "x", "x", code::InvalidUserName},
        {"has space", "x", "x", code::InvalidUserName},
        {"", "x", "x", code::InvalidUserName},
        {"gina", "x", "y", code::PasswordMismatch},
        {"gina", "", "", code::InvalidPassword},
        {"gina", "short", "short", code::PasswordTooShort},
        {"qorroot", "x1234567", "x1234567", code::UserExists},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineCodeOf([&] { users->Add(c.name, c.pw, c.verification); }), c.expected);
    }
    EXPECT_EQ(users->Count(), before);
    auto gina = users->Add("gina", "pw-of-gina", "pw-of-gina");
    EXPECT_EQ(users->Count(), before + 1);
    EXPECT_TRUE(gina->RoleNames().empty());
    users->Remove("gina");
    EXPECT_EQ(users->ItemByName("gina"), nullptr);
    // An object outlives the removal of its user: it knows that he is gone from the server and
    // still gives his name.
    EXPECT_FALSE(gina->ExistsOnServer());
    EXPECT_EQ(gina->Name(), "gina");
}

// ---------------------------------------------------------------- password guessing

TEST_F(Logon, TriesOfANameThatFailedOftenWaitLongerAndLongerUntilOneSucceeds) {
    WaitRecorder waits;
    root->Logoff();
    // Serves as the pattern that every later refusal in this test must equal, and counts as the
    // first failed try of qorroot.
    const std::string refusal = LogonError(root, "qorroot", "wrong");
    ASSERT_NE(refusal, "");
    EXPECT_EQ(waits.Take(), 0);
    // Known and unknown names alike: five free tries, then 1 s, doubling, a reopen in between.
    for (const std::string name : {"qorroot", "nobody"}) {
        SCOPED_TRACE(name);
        auto app = enginetest::OpenStore(path);
        const int64_t expected[] = {0, 0, 0, 0, 0, 1000, 2000};
        // qorroot has one failed try behind it, so its loop starts at the second. Both names end
        // the loop with 7 failures.
        const int32_t done = name == "qorroot" ? 1 : 0;
        for (size_t i = done; i < std::size(expected); ++i) {
            SCOPED_TRACE(i + 1);
            // The sixth try is made through a new root object and still waits 1 s, so the count
            // does not live in the object.
            if (i == 5) app = enginetest::OpenStore(path);  // the waits are the store's
            // A refusal tells nothing of the name, the password or the wait.
            EXPECT_EQ(LogonError(app, name, "wrong-" + std::to_string(i)), refusal);
            EXPECT_EQ(waits.Take(), expected[i]);
        }
    }
    // The waits go up to 30 s and stay there; the right password is taken after the wait.
    enginetest::Exec(path, "UPDATE logon_failure SET failures = 40 WHERE user = 'qorroot'");
    auto app = enginetest::OpenStore(path);
    EXPECT_EQ(LogonError(app, "qorroot", "wrong"), refusal);
    EXPECT_EQ(waits.Take(), 30000);
    // The name in capitals meets the same count. Even the right password waits its 30 s first; the
    // count is cleared only by the success.
    EXPECT_EQ(LogonError(app, "QORROOT", rootPassword), "");
    EXPECT_EQ(waits.Take(), 30000);
    EXPECT_TRUE(app->LoggedOn());
    // The success cleared the name's refusals; the other name keeps its own.
    EXPECT_EQ(LogonError(app, "qorroot", "wrong"), refusal);
    EXPECT_EQ(waits.Take(), 0);
    EXPECT_EQ(LogonError(app, "nobody", "wrong"), refusal);
    // With 7 failures the wait is 1 s doubled twice, 4 s. The try then counts as the eighth, which
    // is the number the query shows.
    EXPECT_EQ(waits.Take(), 4000);
    EXPECT_EQ(enginetest::Query(path, "SELECT user, failures FROM logon_failure ORDER BY user"),
              "nobody|8\nqorroot|1\n");
}

TEST(LogonBackOff, DoublesFromTheSixthTryUpTo30Seconds) {
    // The first value is the number of failures so far. From 5 on the wait is 1000 ms doubled for
    // each further one: 9 gives 16,000, and 10 would give 32,000 but is held at 30,000. The large
    // counts make sure that the doubling does not overflow into a short wait.
    const std::pair<int32_t, int64_t> steps[] = {{0, 0},      {4, 0},      {5, 1000},
                                                 {6, 2000},   {9, 16000},  {10, 30000},
                                                 {11, 30000}, {64, 30000}, {1000000, 30000}};
    for (auto& [failures, ms] : steps) EXPECT_EQ(detail::LogonBackOff(failures).count(), ms) << failures;
}

// A refusal that came faster for unknown names would tell which names exist, so the time of both
// kinds is compared.
TEST_F(Logon, AnUnknownNameIsRefusedAsSlowlyAsAWrongPassword) {
    WaitRecorder waits;  // many refusals in a row: the back-off is not measured here
    auto app = enginetest::OpenStore(path);
    auto refusalTime = [&](const std::string& name) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(EngineCodeOf([&] { app->Logon(name, "not-it"); }), code::LogonRefused);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    refusalTime("nosuchuser");  // the first one also makes the stand-in hash
    std::vector<double> known, unknown;
    // The two kinds take turns, so that other load on the machine falls on both alike.
    for (int i = 0; i < 9; ++i) {
        known.push_back(refusalTime("qorroot"));
        unknown.push_back(refusalTime("nosuchuser" + std::to_string(i)));
    }
    // Element 4 of nine is the median, which a few slow runs do not move; nth_element puts it in
    // place without sorting the rest.
    std::nth_element(known.begin(), known.begin() + 4, known.end());
    std::nth_element(unknown.begin(), unknown.begin() + 4, unknown.end());
    // Half the time is enough, which leaves room for scatter: with 0.10 s for a known name, an
    // unknown one must take at least 0.05 s.
    EXPECT_GE(unknown[4], 0.5 * known[4]) << "known " << known[4] << " s, unknown " << unknown[4] << " s";
}

// ---------------------------------------------------------------- store-wide settings

TEST_F(Logon, TheSettingsEveryConsoleGoesByNeedQORADAUD) {
    MakeUser("hal", {"QORMNCON"});
    MakeUser("ida", {"QORMNCON", "QORADAUD"});
    struct Setting {
        const char* name;
        std::function<void(clsSettings&)> write;
        std::function<std::string(clsSettings&)> read;
        const char* written;
    };
    const Setting settings[] = {
        {"LogonTimeout", [](clsSettings& s) { s.LogonTimeout(321); },
         [](clsSettings& s) { return std::to_string(s.LogonTimeout()); }, "321"},
        {"AutomaticUpdateInterval", [](clsSettings& s) { s.AutomaticUpdateInterval(42); },
         [](clsSettings& s) { return std::to_string(s.AutomaticUpdateInterval()); }, "42"},
        {"Trace", [](clsSettings& s) { s.Trace(true); },
         [](clsSettings& s) { return s.Trace() ? "on" : "off"; }, "on"},
        {"LastUserName", [](clsSettings& s) { s.LastUserName("someone"); },
         [](clsSettings& s) { return s.LastUserName(); }, "someone"},
        {"ClassicMode", [](clsSettings& s) { s.ClassicMode(true); },
         [](clsSettings& s) { return s.ClassicMode() ? "on" : "off"; }, "on"},
        {"KeepSessionFiles", [](clsSettings& s) { s.KeepSessionFiles(17); },
         [](clsSettings& s) { return std::to_string(s.KeepSessionFiles()); }, "17"},
        {"DetectOS", [](clsSettings& s) { s.DetectOS(true); },
         [](clsSettings& s) { return s.DetectOS() ? "on" : "off"; }, "on"},
        {"ErrorReporting", [](clsSettings& s) { s.ErrorReporting(true); },
         [](clsSettings& s) { return s.ErrorReporting() ? "on" : "off"; }, "on"},
        {"ErrorReportingAsked", [](clsSettings& s) { s.ErrorReportingAsked(true); },
         [](clsSettings& s) { return s.ErrorReportingAsked() ? "on" : "off"; }, "on"},
        {"ThresholdLoadScheduleFrequency", [](clsSettings& s) { s.ThresholdLoadScheduleFrequency(false); },
         [](clsSettings& s) { return s.ThresholdLoadScheduleFrequency() ? "on" : "off"; }, "off"},
    };
    struct Writer {
        const char* user;  // nullptr: no logon
        int32_t expected;
    };
    // The order matters: the two refused writers come first, because ida's write stores the new
    // value and a later writer would then find nothing to change.
    const Writer writers[] = {{nullptr, code::SettingNeedsRole}, {"hal", code::SettingNeedsRole}, {"ida", 0}};
    for (auto& setting : settings) {
        SCOPED_TRACE(setting.name);
        // Read through a new root object each time, so that the value is the store's and not one
        // kept by the writer's object.
        auto stored = [&] { return setting.read(*enginetest::OpenStore(path)->Settings()); };
        for (auto& w : writers) {
            SCOPED_TRACE(w.user ? w.user : "no logon");
            auto app = w.user ? LogOnAs(w.user) : enginetest::OpenStore(path);
            // Read after the logon and not before it, because a successful logon itself stores its
            // name as LastUserName.
            const std::string before = stored();
            // The value to write must differ from the stored one, or a refusal and a success would
            // look the same afterwards.
            ASSERT_NE(before, setting.written);
            try {
                setting.write(*app->Settings());
                EXPECT_EQ(w.expected, 0);
            } catch (const rt::Error& e) {
                EXPECT_EQ(EngineCode(e.Number()), w.expected);
                // The refusal names the setting and the role it needs.
                EXPECT_EQ(e.Description().rfind(std::string("The setting '") + setting.name +
                                                    "' applies to every console of the store: changing it "
                                                    "needs a logon with the role QORADAUD.",
                                                0),
                          0u)
                    << e.Description();
            }
            // A refused write must leave the store as it was; ida's must be seen by another
            // connection.
            EXPECT_EQ(stored(), w.expected ? before : setting.written);
        }
    }
    // The console's own switches hold for its session only, with no logon.
    auto app = enginetest::OpenStore(path);
    // The loop left Trace and DetectOS switched on in the store. The overrides turn them off for
    // app alone, without a logon, and the store's values stay on for others.
    app->Settings()->OverrideTrace(false);
    app->Settings()->OverrideDetectOS(false);
    EXPECT_FALSE(app->Settings()->Trace());
    EXPECT_FALSE(app->Settings()->DetectOS());
    EXPECT_TRUE(enginetest::OpenStore(path)->Settings()->Trace());
    EXPECT_TRUE(enginetest::OpenStore(path)->Settings()->DetectOS());
}

TEST_F(Logon, ASuccessfulLogonStoresItsNameAsLastUserNameWhichTakesNoControlCharacters) {
    MakeUser("jan", {"QORMNCON"});
    auto app = enginetest::OpenStore(path);
    EXPECT_EQ(EngineCodeOf([&] { app->Logon("jan", "wrong"); }), code::LogonRefused);
    // The failed try leaves the name root stored when the fixture logged on.
    EXPECT_EQ(app->Settings()->LastUserName(), "qorroot");
    app->Logon("JAN", Password("jan"));
    // The name is kept as it was typed, in capitals, not as the account is spelled.
    EXPECT_EQ(enginetest::OpenStore(path)->Settings()->LastUserName(), "JAN");

    auto settings = root->Settings();
    // The length 4 is given because the text would otherwise end at its zero character. Escape,
    // tab and delete stand for the control characters on both sides of the printable ones.
    const std::string controls[] = {"a\nb", "\x1b[2J", "tab\tbed", std::string("nul\0", 4), "del\x7f"};
    for (const std::string& name : controls) {
        SCOPED_TRACE(::testing::PrintToString(name));
        EXPECT_EQ(EngineCodeOf([&] { settings->LastUserName(name); }), code::InvalidArgument);
    }
    EXPECT_EQ(enginetest::OpenStore(path)->Settings()->LastUserName(), "JAN");
    // A letter outside ASCII is two bytes with the high bit set, and those must not be taken for
    // control characters.
    settings->LastUserName("Zo\xc3\xab");
    EXPECT_EQ(enginetest::OpenStore(path)->Settings()->LastUserName(), "Zo\xc3\xab");
}
