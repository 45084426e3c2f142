// The System Audit window on the desktop: opened from the frame's View menu
// in each grid view (on the demo store and on "scenariobig"), sorted by a
// header click, and in the tree layout; each saved as a screenshot.
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"
#include "rt/Strings.h"
#include "ui/EventLoop.h"

namespace qtconsole {
namespace {

using qttest::Table;

constexpr const char* kViewTools[] = {"ID_VIEW_MACHINEVIEW", "ID_VIEW_EVENTSOURCEVIEW",
                                      "ID_VIEW_DATABASEVIEW"};
constexpr const char* kViewNames[] = {"machine", "eventsource", "database"};

// The first view through the View menu as a person picks it, the others
// through the same command of the frame.
void OpenView(frmMain& frame, int view, bool byMenu) {
    if (byMenu)
        ASSERT_TRUE(PickMenuEntry(frame, "ID_mnuVIEW", kViewTools[view]));
    else
        ASSERT_TRUE(frame.OpenSystemAuditView(view, false, false));
    ASSERT_TRUE(PumpUntil(
        [&] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded(); }));
    Pump();
}

class AuditWindow : public ::testing::Test {
  protected:
    Console console_;
};

TEST_F(AuditWindow, ThreeViewsFromTheViewMenuOnTheDemoStoreAndScenarioBig) {
    frmMain& frame = console_.StartAndLogOn();
    for (int view : {0, 1, 2}) {
        OpenView(frame, view, view == 0);
        auto& w = frmMDIAuditSystem::instance();
        EXPECT_EQ(w.View(), view);
        EXPECT_TRUE(Table(w.GridViews[view]) && Table(w.GridViews[view])->isVisible());
        EXPECT_TRUE(SaveScreenshot(w, std::string("audit_") + kViewNames[view]));
    }
    frmMDIAuditSystem::instance().Unload();
    auto scenario = vrdeng50::clsApplication::Create();
    scenario->UnitTestMode(true);
    scenario->StartUnitTestScenario(console_.Folder(), "scenariobig", "", "");
    PublicsVrdgui::Application = scenario;
    for (int view : {0, 1, 2}) {
        OpenView(frame, view, false);
        EXPECT_GT(frmMDIAuditSystem::instance().GridViews[view].Rows(), 2);
        EXPECT_TRUE(
            SaveScreenshot(frmMDIAuditSystem::instance(), std::string("audit_big_") + kViewNames[view]));
    }
}

// A click on a column header sorts the rows by it, and the window keeps the sort.
TEST_F(AuditWindow, AHeaderClickSorts) {
    frmMain& frame = console_.StartAndLogOn();
    OpenView(frame, 0, true);
    auto& w = frmMDIAuditSystem::instance();
    ui::VSFlexGrid& g = w.GridViews[0];
    QTableView* table = Table(g);
    ASSERT_NE(table, nullptr);
    QHeaderView* header = table->horizontalHeader();
    const int col = 1;
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2));
    Pump();
    EXPECT_EQ(w.SortCol(), col);
    EXPECT_EQ(w.SortOrder(), 1);
    for (int32_t r = 2; r < g.Rows(); ++r)
        EXPECT_LE(rt::LCase(g.TextMatrix(r - 1, col)), rt::LCase(g.TextMatrix(r, col))) << "row " << r;
    EXPECT_TRUE(SaveScreenshot(w, "audit_sorted"));
}

TEST_F(AuditWindow, TreeLayout) {
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    frame.OpenSystemAuditView(0, false, true);
    Pump();
    auto& w = frmMDIAuditSystem::instance();
    ASSERT_TRUE(w.IsLoaded());
    EXPECT_EQ(w.Caption(), "Myrrow Network/Audit Maintenance");
    EXPECT_TRUE(w.TreeViews[0].Visible());
    EXPECT_TRUE(w.Frames[0].Visible());
    // Both trees drawn: the roots and what stands under them.
    EXPECT_GT(w.TreeViews[0].Nodes.Count(), 1);
    EXPECT_GT(w.TreeViews[1].Nodes.Count(), 1);
    EXPECT_TRUE(SaveScreenshot(w, "audit_tree"));

    // On "scenariobig", every group and database opened.
    w.Unload();
    auto scenario = vrdeng50::clsApplication::Create();
    scenario->UnitTestMode(true);
    scenario->StartUnitTestScenario(console_.Folder(), "scenariobig", "", "");
    scenario->Settings()->ClassicMode(true);
    PublicsVrdgui::Application = scenario;
    frame.OpenSystemAuditView(0, false, true);
    Pump();
    ASSERT_TRUE(w.IsLoaded());
    EXPECT_GT(w.TreeViews[0].Nodes.Count(), 10);
    for (int t : {0, 1})
        for (auto& n : w.TreeViews[t].Nodes)
            if (n->Children() > 0) n->Expanded = true;
    Pump();
    EXPECT_TRUE(SaveScreenshot(w, "audit_tree_big"));

    // A loaded GEM database being cleared blinks, one frame a tick.
    std::shared_ptr<vrdeng50::clsDatabase> loaded;
    for (auto& db : scenario->Databases()->Items())
        if (!loaded && db->DatabaseType() == 1 && db->Status() == vrdeng50::dbsLoaded) loaded = db;
    ASSERT_NE(loaded, nullptr);
    loaded->Clear();
    ui::Node* node = w.AuditTree().GetNode(loaded);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(w.BlinkList().size(), 1u);
    ui::AdvanceTime(3000);
    Pump();
    EXPECT_EQ(w.AuditTree().GetNodeImage(w.BlinkList()[0].handle), 31);
    EXPECT_TRUE(SaveScreenshot(w, "audit_tree_blinking"));
}

// A machine moved to another group through the engine: its rows follow in place.
TEST_F(AuditWindow, MachineViewAfterAMachineMovedToAnotherGroup) {
    frmMain& frame = console_.StartAndLogOn();
    OpenView(frame, 0, true);
    auto& w = frmMDIAuditSystem::instance();
    ui::VSFlexGrid& g = w.GridViews[0];
    std::shared_ptr<vrdeng50::clsAgent> machine;
    for (int32_t r = 1; r < g.Rows() && !machine; ++r)
        machine = std::dynamic_pointer_cast<vrdeng50::clsAgent>(g.CellObjectAt(r, 1));
    ASSERT_NE(machine, nullptr);
    std::shared_ptr<vrdeng50::clsAgentGroup> target;
    for (auto& group : core::App().AgentsRoot()->AgentGroups()->Items())
        if (group != machine->Group()) target = group;
    if (!target) target = core::App().AgentsRoot()->AgentGroups()->Add("Moved");
    const int32_t rows = g.Rows();
    machine->MoveToGroup(target);
    w.MoveToGroup(machine, target);
    Pump();
    int32_t found = 0;
    for (int32_t r = g.FindRow(machine->Name(), -1, 1); r != -1;
         r = g.FindRow(machine->Name(), r + 1, 1), ++found)
        EXPECT_EQ(g.TextMatrix(r, 0), target->Name()) << "row " << r;
    EXPECT_GT(found, 0);
    EXPECT_GE(g.Rows(), rows - 1);
    EXPECT_TRUE(SaveScreenshot(w, "audit_machine_moved"));
}

}  // namespace
}  // namespace qtconsole
