// The machine catalogue of the Add Machine Wizard and the domains and host
// information of the network, in normal mode (the demo store, files and a
// resolver of the test's own) and in the unit-test mode.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;

namespace {

// Replaces the network with a small resolver and two host files in a temporary folder, then asks
// the engine for machine types, domains, host details and account checks. The fixture installs
// both before it logs on and takes them out again afterwards. The unit-test-mode case does without
// the fixture and gets its domains and hosts from the scenario.
class Resolver : public NetworkResolver {
  public:
    ResolveAnswer Resolve(const std::string& host) override {
        // Only this exact spelling resolves; the second member carries the error text and is empty
        // on success.
        if (host == "pc01") return {{"127.0.0.21"}, ""};
        return {{}, "Name or service not known"};
    }
    std::string ReverseName(const std::string& address) override {
        return address == "127.0.0.21" ? "pc01.lab.example" : "";
    }
    std::string NodeStatusName(const std::string&, int32_t) override { return {}; }
};

class Catalogue : public ::testing::Test {
  protected:
    void SetUp() override {
        // The domain lab.example is named twice, under search and domain, to show that it is
        // listed once. The temporary stream closes at the end of the statement, so the file is
        // complete before it is used.
        std::ofstream(dir.path() + "/resolv.conf") << "# resolver\nnameserver 127.0.0.53\nsearch lab.example "
                                                      "corp.example\ndomain lab.example\n";
        // Covers a name with an alias, upper case with a trailing comment, a second domain, and
        // two names that belong to no machine list: localhost and the bare lab.example.
        std::ofstream(dir.path() + "/hosts")
            << "127.0.0.1 localhost\n127.0.0.21 pc01.lab.example pc01\n127.0.0.22 PC02.LAB.EXAMPLE # two\n"
               "127.0.0.23 srv.corp.example\n127.0.0.24 lab.example\n";
        SetHostFiles(dir.path() + "/resolv.conf", dir.path() + "/hosts");
        SetNetworkResolver(std::make_shared<Resolver>());
        app = enginetest::LogOnRoot(dir.path() + "/server.db");
    }
    void TearDown() override {
        // Files and resolver are set through free functions, not on the application, so they are
        // undone here; otherwise a later test could still point at the deleted folder.
        SetHostFiles("", "");
        SetNetworkResolver(nullptr);
    }
    // Declared before app so that it is destroyed after it: the store's folder must outlive the
    // application.
    enginetest::TempDir dir;
    std::shared_ptr<clsApplication> app;
};

}  // namespace

TEST_F(Catalogue, TypesOfTheDemoStore) {
    EXPECT_EQ(app->AuditedMachineTypes(), (std::vector<std::string>{"Microsoft Windows", "HP-UX"}));
    EXPECT_EQ(app->AutoInstallMachineTypes(), std::vector<std::string>{"Microsoft Windows"});
    EXPECT_EQ(app->GetActuatorMachineTypes(1, "HP-UX"), std::vector<std::string>{"Microsoft Windows"});
    // An unknown type gives an empty list and no error.
    EXPECT_TRUE(app->GetActuatorMachineTypes(1, "no such type").empty());
    EXPECT_EQ(app->DefaultEventSourceTypes("Microsoft Windows"),
              std::vector<std::string>{"Microsoft Windows"});
    EXPECT_EQ(app->GetPointOfPresenceChoices("Microsoft Windows"), 15);
    EXPECT_EQ(app->GetPointOfPresenceChoices("SUN Solaris"), 0);
    // Local: every event source type of the audited type; remote: those another machine collects.
    auto names = [](const std::vector<std::vector<std::string>>& entries) {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.at(2));
        return out;
    };
    EXPECT_EQ(names(app->GetEventSourceTypes(0, 1, "Microsoft Windows", "Microsoft Windows")),
              (std::vector<std::string>{"Microsoft Windows", "Oracle", "Novell"}));
    EXPECT_EQ(names(app->GetEventSourceTypes(1, 1, "Microsoft Windows", "")),
              (std::vector<std::string>{"Microsoft Windows", "Oracle", "Novell"}));
    // With 2 instead of 1 as second argument, the same audited type gives the grouping type.
    EXPECT_EQ(names(app->GetEventSourceTypes(0, 2, "Microsoft Windows", "")),
              std::vector<std::string>{"Grouping Windows"});
    EXPECT_EQ(app->GetEventSourceTypes(0, 1, "IBM AIX", "IBM AIX").front().at(0), "29.1.12");
}

TEST_F(Catalogue, DomainsAndTheirMachinesFromTheHostFiles) {
    EXPECT_EQ(app->GetDomains(), (std::vector<std::string>{"lab.example", "corp.example"}));
    // Starts at a value the call is not expected to give, so that a status of 0 must have been
    // written.
    int32_t status = -1;
    // The domain is matched without regard to case, but machine names keep the spelling of the
    // file with the domain cut off: PC02.LAB.EXAMPLE gives "PC02".
    EXPECT_EQ(app->GetDomainMachines("LAB.example", status), (std::vector<std::string>{"pc01", "PC02"}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app->GetDomainMachines("corp.example", status), std::vector<std::string>{"srv"});
    EXPECT_TRUE(app->GetDomainMachines("other.example", status).empty());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(app->GetDomainMachines("", status).empty());
    EXPECT_EQ(status, 1);
}

TEST_F(Catalogue, HostInformation) {
    std::vector<std::string> info;
    EXPECT_EQ(app->GetHostInformation("pc01", info), 0);
    EXPECT_EQ(info, (std::vector<std::string>{"pc01", "127.0.0.21", "pc01.lab.example"}));
    EXPECT_EQ(app->GetHostInformation("nothere", info), 1);
    // After a failed lookup the list still has its third field, only empty.
    EXPECT_EQ(info.at(2), "");
}

TEST(CatalogueUnitTest, DomainsOfTheScenario) {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("/opt/vorlane", "scenariobig", "", "");
    EXPECT_EQ(app->GetDomains(), (std::vector<std::string>{"QORDOM", "WORKGROUP", "LOSTDOM"}));
    int32_t status = -1;
    EXPECT_EQ(app->GetDomainMachines("workgroup", status),
              (std::vector<std::string>{"OTHERHOST07", "UNKNOWN99"}));
    EXPECT_EQ(status, 0);
    // A domain can be listed by GetDomains and still fail here with status 1.
    EXPECT_TRUE(app->GetDomainMachines("LOSTDOM", status).empty());
    EXPECT_EQ(status, 1);
    std::vector<std::string> info;
    EXPECT_EQ(app->GetHostInformation("WINSRV02", info), 0);
    EXPECT_EQ(info.at(1), "10.10.0.6");
    EXPECT_EQ(app->GetHostInformation("foobar", info), 1);
}

TEST_F(Catalogue, RemoteAccountsCannotBeVerifiedInNormalMode) {
    int32_t error = 0;
    // The result 0 alone would read as "no such account"; the error code tells that the check
    // could not be made.
    EXPECT_EQ(app->AccountExists("PC01", "LAB", "svc", "secret", error), 0);
    EXPECT_EQ(error, code::AccountNotVerified);
    // Cleared so that the code checked next comes from the second call.
    error = 0;
    EXPECT_EQ(app->ConfirmCredentials("PC01", "LAB", "admin", "secret", true, error), 0);
    EXPECT_EQ(error, code::AccountNotVerified);
    EXPECT_EQ(app->IsAccountInGroup("LAB\\QorUsers", "LAB\\svc"), 0);
    EXPECT_EQ(app->DefaultActuatorAccount(), "QorActuator");
    // Nothing of the checks is logged.
    for (auto& entry : app->ErrorLog()) EXPECT_EQ(entry.message.find("secret"), std::string::npos);
}
