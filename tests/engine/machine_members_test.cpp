// The engine members of the machine dialogs: install passwords, configuration
// files, audit profiles and the address checks of a new machine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each test, so app is started afresh on the delsysagent scenario
// every time. Tests of missing rights start a second application beside it and leave app as it is.
class MachineMembers : public ::testing::Test {
  protected:
    void SetUp() override { app = Start("delsysagent"); }
    // Without asTestUser both the user and the password go in as empty strings; with it they come
    // from the test settings, which are read from the application just created.
    static std::shared_ptr<clsApplication> Start(const std::string& scenario, bool asTestUser = false) {
        auto a = clsApplication::Create();
        a->UnitTestMode(true);
        std::string user = asTestUser ? a->TestSetting("test.user") : "";
        std::string password = asTestUser ? a->TestSetting("test.password") : "";
        a->StartUnitTestScenario("/opt/vorlane", scenario, user, password);
        return a;
    }
    // The first source with that platform name wins. A machine without one gives nullptr.
    Ptr<clsLogPlatformInstance> Source(const std::string& platform) {
        for (auto& s : app->GetAgentByName("DELSYS01")->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == platform) return s;
        return nullptr;
    }
    // A file that can't be opened reads as an empty string, so a check that some text is absent
    // proves nothing unless another check finds text that must be there.
    static std::string Read(const fs::path& p) {
        std::ifstream f(p);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::shared_ptr<clsApplication> app;
};

TEST_F(MachineMembers, InstallPasswordsAreNewEachTimeAndNeedTheSystemRole) {
    auto m = app->GetAgentByName("DELSYS01");
    std::string first = m->NewInstallPassword(), second = m->NewInstallPassword();
    EXPECT_EQ(first.size(), 16u);
    EXPECT_NE(first, second);
    // The log must not carry the password in any message; an empty log passes too.
    for (auto& entry : app->ErrorLog()) EXPECT_EQ(entry.message.find(first), std::string::npos);
    auto noRole = Start("nosysrole", true);
    EXPECT_EQ(EngineCodeOf([&] { noRole->GetAgentByName("Test")->NewInstallPassword(); }),
              code::InsufficientRights);
}

TEST_F(MachineMembers, TheConfigurationNameIsTheServersPart) {
    EXPECT_EQ(app->GetAgentByName("DELSYS01")->SysAgent()->ConfigurationName(), "QORSERVER");
}

TEST_F(MachineMembers, ConfigurationFilesGoWhereTheyAreNamedOwnerOnly) {
    enginetest::TempDir dir;
    auto agent = app->GetAgentByName("DELSYS01")->SysAgent();
    fs::path chosen = fs::path(dir.path()) / "10.10.0.7-QORSERVER.cfg";
    {
        // The inner block closes the stream, so "old" is on disk before the save. As the file
        // already exists, the checks below cover replacing a file and not just creating one.
        std::ofstream old(chosen);
        old << "old";
    }
    EXPECT_EQ(agent->SaveConfigurationFile(chosen.string()), chosen.string());
    std::string text = Read(chosen);
    EXPECT_NE(text.find("Machine=DELSYS01\n"), std::string::npos);
    EXPECT_EQ(text.find("old"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(chosen.c_str(), &st), 0);
    // The mask strips the file type bits: a regular file's 0100600 becomes 0600, read and write
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A default-constructed iterator is the end, so the distance counts the entries. A temporary
    // file left beside the chosen one would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              1);  // no leftovers

    // A plain name goes into the transfer folder; an empty one is the server's default.
    fs::path plain = fs::path(agent->SaveConfigurationFile("plain.cfg"));
    EXPECT_EQ(plain.parent_path(), fs::path(app->TransferFolder()));
    EXPECT_EQ(fs::path(agent->SaveConfigurationFile("")).filename(), "QORSERVER-DELSYS01.cfg");

    // In turn: a folder that doesn't exist, a line break in the name, and a path that ends without
    // a file name.
    for (std::string bad : {dir.path() + "/missing/x.cfg", dir.path() + "/x\n.cfg", dir.path() + "/"})
        EXPECT_EQ(EngineCodeOf([&] { agent->SaveConfigurationFile(bad); }), code::InvalidArgument) << bad;
}

TEST_F(MachineMembers, AuditProfilesApplyAndResetWithTheirCredentials) {
    auto windows = Source("Microsoft Windows");
    ASSERT_NE(windows, nullptr);
    windows->ApplyAuditProfile(1, "LAB\\admin", "secret", "", 1);
    EXPECT_EQ(windows->AuditProfile(), 1);
    // Storing them explicitly keeps the next checks independent of what the apply above did with
    // its own user and password.
    windows->StoreCredentials("LAB\\admin", "secret");
    EXPECT_TRUE(windows->HasStoredCredentials());
    // The blank user and password must not overwrite the stored pair while the last argument is 0.
    windows->ApplyAuditProfile(4, "", "", "My own", 0);
    EXPECT_EQ(windows->AuditProfileName(), "My own");
    EXPECT_TRUE(windows->HasStoredCredentials());  // 0 keeps what was stored
    // The reset of a machine being removed drops them.
    windows->ApplyAuditProfile(-1, "", "", "", 1);
    EXPECT_EQ(windows->AuditProfile(), -1);
    EXPECT_FALSE(windows->HasStoredCredentials());

    // -1 is accepted as the reset, so -2 is the first value below the valid range.
    EXPECT_EQ(EngineCodeOf([&] { windows->ApplyAuditProfile(-2, "", "", "", 1); }), code::InvalidArgument);
    EXPECT_EQ(EngineCodeOf([&] { Source("Oracle")->ApplyAuditProfile(1, "", "", "", 0); }),
              code::NotSupported);
    // The arguments repeat the reset that succeeded above, so the refusal comes from the user's
    // rights and not from the values.
    auto noRole = Start("nosysrole", true);
    auto lab = noRole->GetAgentByName(noRole->TestSetting("lab.machine"));
    EXPECT_EQ(
        EngineCodeOf([&] { lab->LogPlatformInstances()->Item(1)->ApplyAuditProfile(-1, "", "", "", 1); }),
        code::InsufficientRights);
}

TEST_F(MachineMembers, ANewMachineNeedsAnAddress) {
    auto os = app->OSTypes()->ItemByName("Microsoft Windows");
    auto agents = app->AgentsRoot()->Agents();
    EXPECT_EQ(EngineCodeOf([&] { agents->Add("NEW1", "", 5992, agtActuator, os, ""); }),
              code::InvalidAddress);
    // The name is the one just refused, so this also shows that a failed add doesn't block a later
    // one.
    EXPECT_NE(agents->Add("NEW1", "10.10.0.7", 6000, agtActuator, os, ""), nullptr);
}

}  // namespace
