// The console's hold on the engine's waits: while a call waits on the network
// the forms model's posted events run, the user's input waits, and Esc ends
// the wait. The connects are held by a connector of the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/EngineEvents.h"
#include "engine/Engine.h"
#include "support/ConsoleTest.h"
#include "support/StoreTemplate.h"
#include "support/TempDir.h"
#include "ui/UI.h"

namespace {

namespace fs = std::filesystem;

class HeldConnector : public vrdeng50::NetworkConnector {
  public:
    vrdeng50::ConnectAnswer Connect(const std::string&, int32_t, int32_t) override {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return open; });
        return {vrdeng50::ConnectOutcome::Connected, "late"};
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
};

class NetworkWait : public support::ConsoleTest {
  protected:
    NetworkWait() : ConsoleTest("vorlane-wait") {}
    void SetUp() override {
        ConsoleTest::SetUp();
        auto& store = support::StoreTemplate::Get();
        app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{store.CopyTo(dir_.path())});
        app->Logon("qorroot", store.RootPassword());
        connector = std::make_shared<HeldConnector>();
        vrdeng50::SetNetworkConnector(connector);
        vrdeng50::NetworkLimits limits;
        limits.connectTimeoutMs = 2000;
        vrdeng50::SetNetworkLimits(limits);
        core::BindEngineToEventLoop();
    }
    void TearDown() override {
        connector->Open();
        ConsoleTest::TearDown();
    }
    std::shared_ptr<HeldConnector> connector;
};

TEST_F(NetworkWait, EscEndsTheWaitWhilePostedEventsRun) {
    int ran = 0, depthSeen = -1;
    ui::Post([&] {
        ++ran;
        depthSeen = ui::WaitDepth();
    });
    ui::headless().ScriptEscapeWhileWaiting(3);
    auto r = app->AgentsRoot()->Agents()->TestConnection("127.0.0.1", 5992, nullptr);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(depthSeen, 1);
    EXPECT_EQ(ui::headless().WaitTurns(), 3);
    EXPECT_EQ(ui::WaitDepth(), 0);
    EXPECT_FALSE(r->Succeeded());
    EXPECT_NE(r->Message().find("could not be reached"), std::string::npos) << r->Message();
}

TEST_F(NetworkWait, BrowseEventsArriveThroughTheEventLoop) {
    auto browse = app->NetworkBrowse();
    browse->CurrentNetwork("127.255.255.0");  // nothing of the host table there
    std::vector<int32_t> results;
    browse->BrowseResult.Bind([&](int32_t r) { results.push_back(r); });
    browse->StartBrowse();
    EXPECT_EQ(vrdeng50::DeliverPostedEvents(), 0u);  // posted to the loop, not kept by the engine
    EXPECT_TRUE(results.empty());
    ui::DoEvents();
    EXPECT_EQ(results, std::vector<int32_t>{vrdeng50::brEnded});
}

}  // namespace
