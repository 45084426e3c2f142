// The automatic install of an Actuator and its install log: in normal mode (a
// resolver of the test's own), the refused names, folders and accounts, and the
// scenario's answers in the unit-test mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
namespace fs = std::filesystem;

namespace {

// Installs an Actuator on machines whose names a resolver of the test's own answers, and checks
// the returned code, the text, the registered machine and the install log in the transfer folder.
// SetUp puts the resolver in place, logs on to a temporary store and names a transfer folder; Run
// then makes the call with good values, of which a test replaces the one it is about. Refused
// input must leave neither a machine nor a file. The last test goes without the fixture and takes
// its answers from the unit-test scenario.
class OneHostResolver : public NetworkResolver {
  public:
    // An answer is a list of addresses and an error text, one of them empty. The comparison is
    // exact, and LABPC1, a name used further down, does not resolve here.
    ResolveAnswer Resolve(const std::string& host) override {
        if (host == "PC01") return {{"127.0.0.21"}, ""};
        return {{}, "Name or service not known"};
    }
    std::string ReverseName(const std::string&) override { return {}; }
    std::string NodeStatusName(const std::string&, int32_t) override { return {}; }
};

// A file that is missing or empty gives "". A check that some text is absent therefore means
// something only beside one that finds a text in the same file.
std::string ReadAll(const fs::path& path) {
    std::ifstream f(path);
    std::stringstream out;
    out << f.rdbuf();
    return out.str();
}

class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        // The resolver is set by a free function and not on app, so it would outlast this test;
        // TearDown takes it out again with a null pointer.
        SetNetworkResolver(std::make_shared<OneHostResolver>());
        app = enginetest::LogOnRoot(dir.path() + "/server.db");
        transfer = dir.path() + "/transfer";
        app->TransferFolder(transfer);
    }
    void TearDown() override { SetNetworkResolver(nullptr); }
    // The defaults make a call that succeeds for PC01. actuator is an account and its password
    // parted by a slash: of "LAB\svc/Act-Secret-1" the log may show "LAB\svc" but not the rest.
    int32_t Run(const std::string& machine, std::string& text, const std::string& folder = "c:\\tamsel",
                const std::string& port = "5992", const std::string& actuator = "LAB\\svc/Act-Secret-1") {
        return app->InstallRemoteActuator(machine, "LAB\\admin", "Install-Secret-2", folder, port, "",
                                          "pc01.lab", actuator, text);
    }
    // Every file of the test's folder but the store's.
    std::vector<std::string> Files() {
        // rfind with position 0 asks whether the name starts with "server.db", which leaves out
        // the store and also the side files SQLite puts next to it under names that begin the
        // same.
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file() && e.path().filename().string().rfind("server.db", 0) != 0)
                out.push_back(fs::relative(e.path(), dir.path()).string());
        return out;
    }
    enginetest::TempDir dir;
    std::shared_ptr<clsApplication> app;
    std::string transfer;
};

}  // namespace

TEST_F(Install, AResolvingNameIsRegisteredWithItsSystemAgentAndLogged) {
    // The text starts filled to show that a success empties it and does not leave an older message
    // standing.
    std::string text = "left over";
    EXPECT_EQ(Run("PC01", text), 0);
    EXPECT_EQ(text, "");
    auto machine = app->GetAgentByName("PC01");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Port(), 5992);
    EXPECT_TRUE(machine->HasSysAgent());
    EXPECT_EQ(machine->AgentType(), 1);
    const fs::path log = fs::path(transfer) / "PC01-Install.log";
    ASSERT_TRUE(fs::is_regular_file(log));
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    // st_mode also holds the kind of file; the mask leaves the nine permission bits. The log names
    // accounts and folders, so only its owner may read it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The transfer folder the install made is the owner's alone, as the store's folder.
    ASSERT_EQ(::stat(transfer.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string content = ReadAll(log);
    for (const char* part : {"c:\\tamsel", "5992", "LAB\\svc", "LAB\\admin", "Result: 0"})
        EXPECT_NE(content.find(part), std::string::npos) << part;
    // The passwords serve the call only.
    for (const char* secret : {"Act-Secret-1", "Install-Secret-2"}) {
        EXPECT_EQ(content.find(secret), std::string::npos);
        // This looks at the top folder alone, where the store lies; the log in the transfer folder
        // was checked just above.
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.is_regular_file()) {
                EXPECT_EQ(ReadAll(e.path()).find(secret), std::string::npos) << e.path();
            }
        for (auto& entry : app->ErrorLog()) EXPECT_EQ(entry.message.find(secret), std::string::npos);
    }
    // Installed twice: the name is taken.
    EXPECT_EQ(Run("PC01", text), code::NameExists);
    EXPECT_FALSE(text.empty());
}

TEST_F(Install, ANameThatDoesNotResolveFailsWithItsText) {
    std::string text;
    EXPECT_EQ(Run("PC02", text), code::InstallError);
    EXPECT_NE(text.find("PC02"), std::string::npos);
    EXPECT_EQ(app->GetAgentByName("PC02"), nullptr);
    // A failed install writes its log as well, with the failure's code as the result, but
    // registers no machine.
    EXPECT_NE(ReadAll(fs::path(transfer) / "PC02-Install.log").find("Result: 1604"), std::string::npos);
}

// Each row spoils a single field and keeps the others good, so that the expected code can come
// from that field only.
TEST_F(Install, NamesFoldersPortsAndAccountsThatAreNotDataAreRefused) {
    struct Case {
        std::string machine, folder, port, actuator;
        int32_t code;
    };
    // Ports are taken whole and within 1 to 65535: "59a2" must not be read as 59, and "65536" is
    // one past the largest. In "/pw" the account before the slash is empty, and a folder of blanks
    // counts as no folder.
    const std::vector<Case> cases = {
        {"../PC01", "c:\\tamsel", "5992", "svc/pw", code::InvalidName},
        {"..", "c:\\tamsel", "5992", "svc/pw", code::InvalidName},
        {"a..b", "c:\\tamsel", "5992", "svc/pw", code::InvalidName},
        {"sub/PC01", "c:\\tamsel", "5992", "svc/pw", code::InvalidName},
        {"DOM\\PC01", "c:\\tamsel", "5992", "svc/pw", code::InvalidName},
        {"PC\n01", "c:\\tamsel", "5992", "svc/pw", code::InvalidName},
        {"", "c:\\tamsel", "5992", "svc/pw", code::InvalidName},
        {"PC01", "c:\\tam\nsel", "5992", "svc/pw", code::InvalidArgument},
        {"PC01", "c:\\tamsel\x1b", "5992", "svc/pw", code::InvalidArgument},
        {"PC01", "   ", "5992", "svc/pw", code::InvalidArgument},
        {"PC01", "c:\\tamsel", "59a2", "svc/pw", code::InvalidArgument},
        {"PC01", "c:\\tamsel", "0", "svc/pw", code::InvalidArgument},
        {"PC01", "c:\\tamsel", "65536", "svc/pw", code::InvalidArgument},
        {"PC01", "c:\\tamsel", "5992", "/pw", code::InvalidArgument},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(Run(c.machine, text, c.folder, c.port, c.actuator), c.code) << c.machine << " " << c.folder;
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find('\n'), std::string::npos);  // escaped
    }
    // Half of the rows name PC01, which does resolve. That it is still unknown shows that folder,
    // port and account are checked before a machine is registered.
    EXPECT_EQ(app->GetAgentByName("PC01"), nullptr);
    EXPECT_TRUE(Files().empty());  // no log of a refused call, nothing outside the transfer folder
    // A machine's name names its files: the server refuses paths as names too.
    EXPECT_EQ(
        enginetest::EngineCodeOf([&] { app->AgentsRoot()->Agents()->Add("a/b", "a", 5992, 1, nullptr, ""); }),
        code::InvalidName);
    // Agents()->Add raises its refusal where the install returns a code; EngineCodeOf turns what
    // was raised into the number to compare.
    EXPECT_EQ(
        enginetest::EngineCodeOf([&] { app->AgentsRoot()->Agents()->Add("..", "a", 5992, 1, nullptr, ""); }),
        code::InvalidName);
}

TEST_F(Install, TheMachineIsRegisteredUnderItsNameInItsGroupWithItsType) {
    // Reached by its NetBIOS name, known by the name the administrator typed.
    auto group = app->AgentsRoot()->AgentGroups()->Add("Lab");
    auto windows = app->OSTypes()->ItemByName("Microsoft Windows");
    std::string text;
    // The braces at the end hold the name to register, the group and the system type. The resolver
    // knows PC01 and not LABPC1, so the call succeeds only if the host is looked up under its
    // first argument and not under the typed name.
    ASSERT_EQ(app->InstallRemoteActuator("PC01", "LAB\\admin", "pw", "c:\\tamsel", "5992", "", "pc01.lab",
                                         "svc/pw", text, {"LABPC1", group, windows}),
              0)
        << text;
    EXPECT_EQ(app->GetAgentByName("PC01"), nullptr);
    auto machine = app->GetAgentByName("LABPC1");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Group()->Name(), "Lab");
    ASSERT_NE(machine->OSType(), nullptr);
    EXPECT_EQ(machine->OSType()->Name(), "Microsoft Windows");
    // The host that was reached is kept as the address; the machine and its log go by the typed
    // name.
    EXPECT_EQ(machine->Address(), "PC01");
    EXPECT_TRUE(machine->HasSysAgent());
    EXPECT_TRUE(fs::is_regular_file(fs::path(transfer) / "LABPC1-Install.log"));
    EXPECT_EQ(app->GetInstallLog("LABPC1", transfer, "LABPC1-Install.log"), 0);
    // The name is taken now; a name that is a path is refused before anything is written.
    EXPECT_EQ(app->InstallRemoteActuator("PC01", "a", "pw", "c:\\tamsel", "5992", "", "", "svc/pw", text,
                                         {"labpc1", group, windows}),
              code::NameExists);
    EXPECT_EQ(app->InstallRemoteActuator("PC01", "a", "pw", "c:\\tamsel", "5992", "", "", "svc/pw", text,
                                         {"../LABPC2", group, windows}),
              code::InvalidName);
    // This is where the log would land, beside the transfer folder, if the name were used as a
    // path.
    EXPECT_FALSE(fs::exists(fs::path(transfer) / "../LABPC2-Install.log"));
}

TEST_F(Install, TheInstallLogIsFetchedIntoTheTransferFolderOnly) {
    std::string text;
    ASSERT_EQ(Run("PC01", text), 0);
    EXPECT_EQ(app->GetInstallLog("PC01", transfer, "PC01-Install.log"), 0);
    // The lambda has the name of the namespace code. Before :: only namespaces, types and
    // templates are looked up, so code::InvalidArgument still means the constant.
    auto code = [&](const std::string& machine, const std::string& folder, const std::string& file) {
        return enginetest::EngineCodeOf([&] { app->GetInstallLog(machine, folder, file); });
    };
    // Folder and file are both fixed: the folder must be the transfer folder and the file
    // "<machine>-Install.log". These three calls break one or the other.
    EXPECT_EQ(code("PC01", dir.path(), "PC01-Install.log"), code::InvalidArgument);
    EXPECT_EQ(code("PC01", transfer, "../PC01-Install.log"), code::InvalidArgument);
    EXPECT_EQ(code("PC01", transfer, "other.log"), code::InvalidArgument);
    // Here the file name fits the machine's name, so it is the name itself that must be refused.
    EXPECT_EQ(code("../PC01", transfer, "../PC01-Install.log"), code::InvalidName);
    EXPECT_EQ(code("PC\x01", transfer, "PC\x01-Install.log"), code::InvalidName);
    // A valid name without a log is not found, which is another answer than refused.
    EXPECT_EQ(code("PC09", transfer, "PC09-Install.log"), code::NotFound);
}

TEST(InstallUnitTest, TheScenarioAnswersTheFailedInstallAndItsLog) {
    auto app = clsApplication::Create();
    // The scenario supplies the answers here, so the test opens no store, logs nobody on and sets
    // no resolver.
    app->UnitTestMode(true);
    app->StartUnitTestScenario("/opt/vorlane", "addmachinewizard", "", "");
    std::string text;
    EXPECT_EQ(app->InstallRemoteActuator("POP1", "QORDOM\\admin", "Install-5", "c:\\tamsel", "5992", "", "",
                                         "QORDOM\\svcin/In-Group-1", text),
              0);
    EXPECT_NE(app->GetAgentByName("POP1"), nullptr);
    // The name is given in lower case and the scenario's answer for this machine is still found.
    EXPECT_EQ(app->InstallRemoteActuator("pop2", "QORDOM\\admin", "Install-5", "c:\\tamsel", "5992", "", "",
                                         "QORDOM\\svcin/In-Group-1", text),
              1603);
    EXPECT_EQ(text, "Fatal error during installation.");
    EXPECT_EQ(app->GetAgentByName("POP2"), nullptr);
    const std::string folder = app->TransferFolder();
    EXPECT_EQ(app->GetInstallLog("pop2", folder, "pop2-Install.log"), 0);
    const std::string log = ReadAll(fs::path(folder) / "pop2-Install.log");
    EXPECT_NE(log.find("The service did not start"), std::string::npos);
    // The group's password, the part after the slash, must not reach the log in this mode either.
    EXPECT_EQ(log.find("In-Group-1"), std::string::npos);
    // A log the scenario gives for a machine not installed in this run.
    fs::remove(fs::path(folder) / "pop2-Install.log");
    // The first log was written as "pop2"; with it removed and the name in capitals, the file read
    // next must have been made by this call.
    EXPECT_EQ(app->GetInstallLog("POP2", folder, "POP2-Install.log"), 0);
    EXPECT_NE(ReadAll(fs::path(folder) / "POP2-Install.log").find("fatal error"), std::string::npos);
}
