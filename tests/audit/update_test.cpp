// The System Audit window keeps in step: what a second console commits on the
// same store appears after one automatic update, in both layouts; the update's
// reconnect states; the tick count on the virtual clock; the status events and
// the blinking of database nodes.
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "AuditTest.h"
#include "core/EngineEvents.h"
#include "core/ErrorFeedback.h"
#include "support/ConsoleTest.h"
#include "support/StoreTemplate.h"
#include "support/TempDir.h"
#include "ui/EventLoop.h"

namespace audittest {
namespace {

using vrdeng50::clsApplication;

// Two consoles on one store: the window runs on the first, the second changes the server.
class TwoConsoles : public support::ConsoleTest, public ::testing::WithParamInterface<bool> {
  protected:
    TwoConsoles() : ConsoleTest("vorlane-update") {}
    void SetUp() override {
        ConsoleTest::SetUp();
        ui::UseMDIFrame<frmMain>();
        EnterTempDir();
        path = support::StoreTemplate::Get().CopyTo(dir_.path());
        const std::string password = support::StoreTemplate::Get().RootPassword();
        for (auto* a : {&app, &other}) {
            *a = clsApplication::Create(vrdeng50::EngineOptions{path});
            (*a)->Logon("qorroot", password);
        }
        PublicsVrdgui::Application = app;
        app->Settings()->ClassicMode(GetParam());
    }
    frmMDIAuditSystem& W() { return frmMDIAuditSystem::instance(); }
    frmMDIAuditSystem& Opened(int32_t view = 0) {
        auto& w = W();
        if (!GetParam()) w.SetView(view);
        w.Show();
        return w;
    }
    bool Classic() const { return GetParam(); }

    // Where an object shows: its tree node's text and its parent's, or in the
    // grid the machine or database rows by text.
    std::string SystemNode(const rt::ObjectPtr& o) {
        ui::Node* n = W().SystemTree().GetNode(o);
        if (!n) return "-";
        return n->Text() + (n->Parent() ? " in " + n->Parent()->Text() : "");
    }
    int32_t MachineRow(const std::string& name) {
        return W().GridViews[0].FindRow(name, -1, W().MachineColumn());
    }
    std::string MachineGroupCell(const std::string& name) {
        int32_t r = MachineRow(name);
        return r < 0 ? "-" : W().GridViews[0].TextMatrix(r, W().MachineGroupColumn());
    }

    std::shared_ptr<clsApplication> other;
    std::string path;
};

TEST_P(TwoConsoles, AMachineAddedRenamedMovedAndRemovedElsewhere) {
    auto& w = Opened(0);
    auto os = other->OSTypes()->Items().at(0);
    other->GetAgentGroupByName("Finance")->Agents()->Add("NEWWS01", "10.1.1.9", 5400, 1, os, "");
    w.AutomaticUpdate();
    auto fresh = app->GetAgentByName("NEWWS01");
    ASSERT_NE(fresh, nullptr);
    if (Classic())
        EXPECT_EQ(SystemNode(fresh), "NEWWS01 in Finance");
    else
        EXPECT_EQ(MachineGroupCell("NEWWS01"), "Finance");

    other->GetAgentByName("NEWWS01")->Rename("NEWWS02");
    other->GetAgentByName("NEWWS02")->MoveToGroup(other->GetAgentGroupByName("Unix"));
    w.AutomaticUpdate();
    if (Classic()) {
        EXPECT_EQ(SystemNode(fresh), "NEWWS02 in Unix");
    } else {
        EXPECT_EQ(MachineRow("NEWWS01"), -1);
        EXPECT_EQ(MachineGroupCell("NEWWS02"), "Unix");
    }

    other->GetAgentGroupByName("Unix")->Agents()->Remove(other->GetAgentByName("NEWWS02"));
    w.AutomaticUpdate();
    if (Classic())
        EXPECT_EQ(SystemNode(fresh), "-");
    else
        EXPECT_EQ(MachineRow("NEWWS02"), -1);
    EXPECT_TRUE(core::HourglassStack().empty());
}

TEST_P(TwoConsoles, AGroupAddedAndRemovedElsewhere) {
    auto& w = Opened(0);
    other->AgentsRoot()->AgentGroups()->Add("Elsewhere");
    w.AutomaticUpdate();
    auto group = app->GetAgentGroupByName("Elsewhere");
    ASSERT_NE(group, nullptr);
    if (Classic())
        EXPECT_EQ(SystemNode(group), "Elsewhere in Machines");
    else
        EXPECT_NE(w.GridViews[0].FindRow("Elsewhere", -1, w.MachineGroupColumn()), -1);
    other->AgentsRoot()->AgentGroups()->Remove(other->GetAgentGroupByName("Elsewhere"));
    w.AutomaticUpdate();
    if (Classic())
        EXPECT_EQ(SystemNode(group), "-");
    else
        EXPECT_EQ(w.GridViews[0].FindRow("Elsewhere", -1, w.MachineGroupColumn()), -1);
}

TEST_P(TwoConsoles, ASourceJoiningAndLeavingADatabaseElsewhere) {
    auto& w = Opened(2);
    auto gem2 = app->Databases()->Item("GEM2");
    auto machine = app->GetAgentByName("FINWS07");
    auto source = machine->LogPlatformInstances()->Item(1);
    ASSERT_FALSE(gem2->LogPlatformInstances()->Contains(source));
    auto theirs = other->Databases()->Item("GEM2");
    auto theirSource = other->GetAgentByName("FINWS07")->LogPlatformInstances()->Item(1);
    theirs->LogPlatformInstances()->Add(theirSource);
    w.AutomaticUpdate();
    auto rowsOf = [&] {
        int n = 0;
        ui::VSFlexGrid& g = w.GridViews[2];
        for (int32_t r = g.FixedRows(); r < g.Rows(); ++r)
            n += g.CellObjectAt(r, w.DatabaseColumn()) == rt::ObjectPtr(gem2) &&
                 g.TextMatrix(r, w.MachineColumn()) == "FINWS07";
        return n;
    };
    if (Classic()) {
        ui::Node* m = w.GetDatabaseMachineNode(gem2, machine);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Children(), 1);
        EXPECT_EQ(w.AuditTree().GetObject(*m->Child()), rt::ObjectPtr(source));
    } else {
        EXPECT_EQ(rowsOf(), 1);
    }
    theirs->LogPlatformInstances()->Remove(theirSource);
    w.AutomaticUpdate();
    if (Classic())
        EXPECT_EQ(w.GetDatabaseMachineNode(gem2, machine), nullptr);
    else
        EXPECT_EQ(rowsOf(), 0);
}

// With another view shown the Database View is not written before it is built:
// the update goes through without falling back to a reload.
TEST_P(TwoConsoles, ASourceJoiningADatabaseWhileTheMachineViewShows) {
    auto& w = Opened(0);
    ui::Node* root = Classic() ? &w.TreeViews[0].Nodes(1) : nullptr;
    if (Classic())
        root->Text = "stale";
    else
        w.GridViews[0].SetTextMatrix(1, 1, "stale");
    other->Databases()->Item("GEM2")->LogPlatformInstances()->Add(
        other->GetAgentByName("FINWS07")->LogPlatformInstances()->Item(1));
    w.AutomaticUpdate();
    EXPECT_EQ(Classic() ? root->Text() : w.GridViews[0].TextMatrix(1, 1), "stale");
    EXPECT_FALSE(app->FullRefreshPending());
}

// A status another console changes reaches the window as the status event, through
// the event loop: the clear the other console asked has ended there by then.
TEST_P(TwoConsoles, ADatabaseClearedElsewhereChangesItsImageOrCells) {
    core::BindEngineToEventLoop();
    auto& w = Opened(2);
    auto gem1 = app->Databases()->Item("GEM1");
    ASSERT_EQ(gem1->Status(), vrdeng50::dbsLoaded);
    other->Databases()->Item("GEM1")->Clear();
    ui::DoEvents();       // the other console's clear ends
    w.AutomaticUpdate();  // takes up the store; the event follows in the loop
    ui::DoEvents();
    EXPECT_EQ(gem1->Status(), vrdeng50::dbsNotLoaded);
    if (Classic()) {
        ui::Node* node = w.AuditTree().GetNode(gem1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Image().ToLong(), 27);
        EXPECT_TRUE(w.BlinkList().empty());
    } else {
        const int32_t row = w.GridViews[2].FindRow("GEM1", -1, 0);
        EXPECT_EQ(w.GridViews[2].TextMatrix(row, 2), "Not Loaded");
        EXPECT_EQ(w.GridViews[2].CellPictureAt(row, 0).index, 27);
    }
}

TEST_P(TwoConsoles, ADatabaseAddedAndDeletedElsewhere) {
    auto& w = Opened(2);
    other->Databases()->Add("GEM9", "10", "");
    w.AutomaticUpdate();
    // Only the Database View follows: the Audit tree waits for its redraw.
    if (Classic())
        EXPECT_EQ(w.AuditTree().GetNode(app->Databases()->Item("GEM9")), nullptr);
    else
        EXPECT_NE(w.GridViews[2].FindRow("GEM9", -1, 0), -1);
    other->Databases()->Remove("GEM9");
    w.AutomaticUpdate();
    EXPECT_EQ(w.GridViews[2].FindRow("GEM9", -1, 0), -1);
}

TEST_P(TwoConsoles, ACutJournalReloadsOnceAndShowsTheServer) {
    auto& w = Opened(0);
    other->GetAgentByName("FINWS07")->Rename("FINWS70");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('journal_pruned', '1000000')", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    auto machine = app->GetAgentByName("FINWS70");
    ASSERT_NE(machine, nullptr);
    w.AutomaticUpdate();
    if (Classic())
        EXPECT_EQ(SystemNode(machine), "FINWS70 in Finance");
    else
        EXPECT_EQ(MachineGroupCell("FINWS70"), "Finance");
    EXPECT_TRUE(app->StatusList(0)->IncrementalValid(0));
}

INSTANTIATE_TEST_SUITE_P(Layouts, TwoConsoles, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Tree" : "Grid"); });

// The error path's engine: the root object's flags, a reconnect round as the test says.
class ReconnectEngine : public ErrorFeedback::ErrorPathEngine {
  public:
    enum class Round { Back, Fails, Raises };
    ReconnectEngine(clsApplication& app, Round round) : app_(app), round_(round) {}
    bool IsConnectionLost(int32_t c) override { return app_.ErrorInfo()->IsConnectionLost(c); }
    bool IsSessionLost(int32_t c) override { return app_.ErrorInfo()->IsSessionLost(c); }
    ErrorFeedback::MessageRecord GetMessage(int32_t, const std::string&, const std::string&,
                                            const std::string&) override {
        return {};
    }
    std::string GetDescription(int32_t) override { return {}; }
    bool IsKnownError(int32_t) override { return false; }
    void LogError(const std::string&, int32_t, int32_t, int32_t, const std::string&,
                  const std::string&) override {}
    bool ErrorDialogOpen() override { return false; }
    void ErrorDialogOpen(bool) override {}
    bool ReconnectInProgress() override { return app_.ReconnectInProgress(); }
    void ReconnectInProgress(bool v) override { app_.ReconnectInProgress(v); }
    bool UnitTestMode() override { return true; }
    int32_t Reconnect() override {
        ++rounds;
        if (round_ == Round::Raises) rt::Raise(5, "Reconnect", "the network layer failed");
        return round_ == Round::Back ? 4 : 9;
    }
    std::string CurrentUserName() override { return "qorroot"; }
    void Logon(const std::string&, const std::string&, bool) override {}
    bool LoggedOn() override { return true; }
    void TryAgain(int32_t v) override { app_.TryAgain(v); }
    int rounds = 0;

  private:
    clsApplication& app_;
    Round round_;
};

struct StateRow {
    const char* label;
    bool reconnecting, pending;
    int32_t tryAgain;
    ReconnectEngine::Round round;
    // after: the flags, whether change lists were read, the view reloaded, the failure shown
    bool pendingAfter;
    int32_t tryAgainAfter;
    bool updated, reloaded, failedText;
};

using Round = ReconnectEngine::Round;

class UpdateStates : public AuditTest, public ::testing::WithParamInterface<std::tuple<StateRow, bool>> {
  protected:
    void TearDown() override {
        ErrorFeedback::SetErrorPathEngine(nullptr);
        AuditTest::TearDown();
    }
};

TEST_P(UpdateStates, AutomaticUpdateOverTheSessionFlags) {
    const auto& [row, classic] = GetParam();
    app->Settings()->ClassicMode(classic);
    auto& w = frmMDIAuditSystem::instance();
    if (!classic) w.SetView(0);
    w.Show();
    ReconnectEngine engine(*app, row.round);
    ErrorFeedback::SetErrorPathEngine(&engine);
    // A stale text the full reload writes over.
    auto& g = w.GridViews[0];
    ui::Node* node = classic ? &w.TreeViews[0].Nodes(1) : nullptr;
    const std::string fresh = classic ? node->Text() : g.TextMatrix(1, 1);
    if (classic)
        node->Text = "stale";
    else
        g.SetTextMatrix(1, 1, "stale");
    app->ReconnectInProgress(row.reconnecting);
    app->FullRefreshPending(row.pending);
    app->TryAgain(row.tryAgain);
    const int32_t passes = app->StatusList(0)->GetSequenceNumber(0);
    w.AutomaticUpdate();
    EXPECT_EQ(app->ReconnectInProgress(), row.reconnecting);
    EXPECT_EQ(app->FullRefreshPending(), row.pendingAfter);
    EXPECT_EQ(app->TryAgain(), row.tryAgainAfter);
    EXPECT_EQ(app->StatusList(0)->GetSequenceNumber(0) != passes, row.updated);
    const std::string shown = classic ? w.TreeViews[0].Nodes(1).Text() : g.TextMatrix(1, 1);
    // The tree layout reloads only the pane whose update failed: none here.
    EXPECT_EQ(shown == fresh, row.reloaded && !classic);
    EXPECT_EQ(frmMain::StatusText(1) == "Reconnect failed", row.failedText);
    EXPECT_EQ(engine.rounds > 0, row.tryAgain == 82);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_FALSE(w.m_UpdateRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateStates,
    ::testing::Combine(
        ::testing::Values(
            StateRow{"normal", false, false, 0, Round::Back, false, 0, true, false, false},
            StateRow{"reconnecting_elsewhere", true, false, 0, Round::Back, true, 0, false, false, false},
            StateRow{"pending_no_retry", false, true, 0, Round::Back, false, 0, false, true, false},
            StateRow{"pending_retry_back", false, true, 82, Round::Back, false, 0, false, true, false},
            StateRow{"pending_retry_fails", false, true, 82, Round::Fails, true, 82, false, false, true},
            // Another number is a lost session: the user is logged on again, no reconnect round.
            StateRow{"pending_other_number", false, true, 2, Round::Fails, false, 0, false, true, false},
            StateRow{"pending_retry_raises", false, true, 82, Round::Raises, true, 82, false, false, true}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).label) + (std::get<1>(info.param) ? "_Tree" : "_Grid");
    });

class Updates : public AuditTest {
  protected:
    int32_t Passes() { return app->StatusList(0)->GetSequenceNumber(0) / 2; }
};

// The tick count on the virtual clock: N minutes, 0 pausing, the same again continuing, another restarting.
TEST_F(Updates, TickCountOnTheVirtualClock) {
    auto& w = Open(0);
    auto settings = app->Settings();
    ASSERT_EQ(settings->AutomaticUpdateInterval(), 5);
    EXPECT_FALSE(w.Timers[1].Enabled());  // unit-test mode
    w.ToggleTimer(1, true);
    w.ToggleTimer(0, true);
    EXPECT_FALSE(w.Timers[0].Enabled());
    int32_t start = Passes();
    ui::AdvanceTime(299 * 1000);
    EXPECT_EQ(w.m_UpdateTicks, 299);
    EXPECT_EQ(Passes(), start);
    ui::AdvanceTime(1000);
    EXPECT_EQ(w.m_UpdateTicks, 0);
    EXPECT_EQ(Passes(), start + 1);
    ui::AdvanceTime(10 * 1000);
    settings->AutomaticUpdateInterval(0);
    ui::AdvanceTime(600 * 1000);
    EXPECT_EQ(w.m_UpdateTicks, 1);
    EXPECT_EQ(Passes(), start + 1);
    settings->AutomaticUpdateInterval(5);
    ui::AdvanceTime(298 * 1000);
    EXPECT_EQ(w.m_UpdateTicks, 299);
    ui::AdvanceTime(1000);
    EXPECT_EQ(Passes(), start + 2);
    ui::AdvanceTime(100 * 1000);
    settings->AutomaticUpdateInterval(1);
    ui::AdvanceTime(59 * 1000);
    EXPECT_EQ(Passes(), start + 2);
    ui::AdvanceTime(1000);
    EXPECT_EQ(Passes(), start + 3);
    // ViewRefresh and AutomaticUpdateNow restart the count and leave the timer off in the unit-test mode.
    ui::AdvanceTime(20 * 1000);
    w.ViewRefresh(3);
    EXPECT_EQ(w.m_UpdateTicks, 0);
    EXPECT_FALSE(w.Timers[1].Enabled());
    w.ToggleTimer(1, true);
    ui::AdvanceTime(20 * 1000);
    w.AutomaticUpdateNow();
    EXPECT_EQ(w.m_UpdateTicks, 0);
    EXPECT_FALSE(w.Timers[1].Enabled());
}

// Asked for while an update waits in a yield: one more run after it, no wait.
TEST_F(Updates, AutomaticUpdateNowInsideARunningUpdateRunsOnceMoreAfterIt) {
    auto& w = Open(0);
    const int32_t start = Passes();
    int nested = 0;
    ui::Post([&] {
        ++nested;
        EXPECT_TRUE(w.m_UpdateRunning);
        w.AutomaticUpdateNow();
    });
    w.AutomaticUpdate();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Passes(), start + 2);
    EXPECT_FALSE(w.m_UpdateRunning);
    EXPECT_TRUE(core::HourglassStack().empty());
}

// The Audit tree: a clearing database blinks downward, the selected node through its
// image, the others through their item images; not loaded ends it and stops the timer.
TEST_F(Updates, BlinkingDatabaseNodes) {
    app->Settings()->ClassicMode(true);
    auto& w = frmMDIAuditSystem::instance();
    w.Show();
    auto gem1 = app->Databases()->Item("GEM1");
    ui::Node* node = w.AuditTree().GetNode(gem1);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->Image().ToLong(), 23);
    gem1->Clear();  // status 6 raised inside the call
    EXPECT_EQ(node->Image().ToLong(), 32);
    ASSERT_EQ(w.BlinkList().size(), 1u);
    EXPECT_EQ(w.BlinkList()[0].direction, 1);
    EXPECT_TRUE(w.Timers[0].Enabled());
    const int64_t handle = w.BlinkList()[0].handle;
    std::vector<int32_t> frames;
    for (int i = 0; i < 6; ++i) {
        ui::AdvanceTime(3000);
        frames.push_back(w.AuditTree().GetNodeImage(handle));
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{31, 30, 29, 28, 32, 31}));
    EXPECT_EQ(node->Image().ToLong(), 32);  // the node keeps the image set through it
    // Selected, the node's own image follows the frames.
    w.TreeViews[1].SelectedItem = node;
    node->Image = rt::Variant(w.AuditTree().GetNodeImage(handle));
    ui::AdvanceTime(3000);
    EXPECT_EQ(node->Image().ToLong(), 30);
    // A second event of the same status changes nothing.
    w.m_Databases_ChangeStatus(gem1);
    EXPECT_EQ(w.BlinkList().size(), 1u);
    // The next pass finishes the clear: not loaded, no blinking, timer off.
    w.AutomaticUpdate();
    ASSERT_NE(gem1->Status(), 6);
    EXPECT_EQ(node->Image().ToLong(), 27);
    EXPECT_EQ(w.AuditTree().GetNodeImage(handle), 27);
    EXPECT_TRUE(w.BlinkList().empty());
    EXPECT_FALSE(w.Timers[0].Enabled());
}

TEST_F(Updates, LoadingBlinksUpwardUntilLoaded) {
    app->Settings()->ClassicMode(true);
    auto& w = frmMDIAuditSystem::instance();
    w.Show();
    auto gem3 = app->Databases()->Item("GEM3");
    ui::Node* node = w.AuditTree().GetNode(gem3);
    ASSERT_NE(node, nullptr);
    const double now = rt::Now().serial;
    gem3->Load(rt::Date{now - 1}, rt::Date{now}, false);
    for (int pass = 0; pass < 6 && gem3->Status() != 5; ++pass) w.AutomaticUpdate();
    ASSERT_EQ(gem3->Status(), 5);
    EXPECT_EQ(node->Image().ToLong(), 28);
    ASSERT_EQ(w.BlinkList().size(), 1u);
    EXPECT_EQ(w.BlinkList()[0].direction, 0);
    ui::AdvanceTime(3000);
    EXPECT_EQ(w.AuditTree().GetNodeImage(w.BlinkList()[0].handle), 29);
    for (int pass = 0; pass < 6 && gem3->Status() == 5; ++pass) w.AutomaticUpdate();
    EXPECT_EQ(gem3->Status(), 4);
    EXPECT_EQ(node->Image().ToLong(), 23);
    EXPECT_TRUE(w.BlinkList().empty());
    EXPECT_FALSE(w.Timers[0].Enabled());
}

TEST_F(Updates, StatusEventsInTheGridLayout) {
    auto& w = Open(2);
    auto gem1 = app->Databases()->Item("GEM1");
    const int32_t row = w.GridViews[2].FindRow("GEM1", -1, 0);
    ASSERT_NE(row, -1);
    gem1->Clear();
    EXPECT_EQ(w.GridViews[2].TextMatrix(row, 2), "Clearing...");
    EXPECT_TRUE(w.BlinkList().empty());
    // A machine's event: every row of the shown view holding its name gets its picture again.
    w.SetView(0);
    auto& g = w.GridViews[0];
    auto machine = app->GetAgentByName("Test");
    const int32_t col = w.MachineColumn();
    std::vector<int32_t> rows;
    for (int32_t r = g.FindRow("Test", -1, col); r != -1; r = g.FindRow("Test", r + 1, col))
        rows.push_back(r);
    ASSERT_EQ(rows.size(), 2u);
    const int32_t image = g.CellPictureAt(rows[0], col).index;
    for (int32_t r : rows) g.SetCellPictureAt(r, col, ui::Picture());
    app->AgentsRoot()->ChangeAgentStatus.Raise(machine);
    for (int32_t r : rows) EXPECT_EQ(g.CellPictureAt(r, col).index, image);
}

TEST_F(Updates, MachineStatusEventInBothTrees) {
    app->Settings()->ClassicMode(true);
    auto& w = frmMDIAuditSystem::instance();
    w.Show();
    auto machine = app->GetAgentByName("Test");
    ui::Node* sys = w.SystemTree().GetNode(machine);
    ui::Node* aud = w.AuditTree().GetNode(machine);
    ASSERT_NE(sys, nullptr);
    ASSERT_NE(aud, nullptr);
    sys->Image = rt::Variant(1);
    aud->Image = rt::Variant(1);
    app->AgentsRoot()->ChangeAgentStatus.Raise(machine);
    EXPECT_EQ(sys->Image().ToLong(), PublicsVrdgui::GetAgentImageIndex(machine));
    EXPECT_EQ(aud->Image().ToLong(), PublicsVrdgui::GetAgentImageIndex(machine));
    EXPECT_TRUE(core::HourglassStack().empty());
}

TEST_F(Updates, RebindDatabaseEventsOnlyWhileLoaded) {
    auto& w = frmMDIAuditSystem::instance();
    EXPECT_NO_THROW(w.RebindDatabaseEvents());  // never loaded: nothing
    Open(2);
    w.RebindDatabaseEvents();
    const int32_t row = w.GridViews[2].FindRow("GEM1", -1, 0);
    app->Databases()->Item("GEM1")->Clear();
    EXPECT_EQ(w.GridViews[2].TextMatrix(row, 2), "Clearing...");
    // RefreshView by view; nothing without one.
    EXPECT_NO_THROW(w.RefreshView());
}

}  // namespace
}  // namespace audittest
