// The System Audit window's life cycle and layout: load without a layout
// file, the unload's order, the splitter, and the cells the refreshes rewrite.
#include <fstream>

#include "AuditTest.h"

namespace audittest {
namespace {

using Window = AuditTest;

// A missing or unreadable layout file leaves the design toolbars; the load
// goes on and the unload writes the file.
TEST_F(Window, LoadsWithoutALayoutFileAndWritesItAtUnload) {
    for (bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "unreadable" : "missing");
        const std::string file = frmMDIAuditSystem::LayoutFile();
        EXPECT_EQ(file, dir_.path() + "/config/vorlane/SystemAuditLayout.cfg");
        std::filesystem::remove(file);
        if (garbage) support::TempDir::Write(file, "\x01\x02 not a layout");
        auto& w = Open(0);
        EXPECT_TRUE(w.Loaded());
        ui::ToolBarManager& bars = w.SSActiveToolBars;
        ASSERT_NE(bars.Bars.Find("System/Audit"), nullptr);
        EXPECT_EQ(bars.Bars("System/Audit").Tools.Count(), 8);
        EXPECT_EQ(bars.Bars("GEM Database Privileges").Tools.Count(), 2);
        EXPECT_GT(Grid(0).Rows(), 1);
        w.Unload();
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists("SystemAuditLayout.cfg"));
    }
}

// The unload runs every step; the coverage hook comes last and its error is
// reported through the error path.
TEST_F(Window, UnloadReleasesEverythingAndEndsWithTheCoverageHook) {
    auto& w = Open(1);
    EXPECT_FALSE(w.Timers[1].Enabled());  // not in the unit-test mode
    size_t before = Reported();
    w.Unload();
    EXPECT_EQ(w.View(), -1);
    EXPECT_FALSE(w.Loaded());
    EXPECT_FALSE(w.Timers[0].Enabled());
    EXPECT_FALSE(w.Timers[1].Enabled());
    ASSERT_GT(Reported(), before);
    EXPECT_EQ(app->ErrorLog().back().code, 60000);
    EXPECT_FALSE(frmMain::instance().SystemAuditIsLoaded());
}

TEST_F(Window, AfterShowingTheGridIsActiveAtRowOneColumnZero) {
    auto& w = Open(2);
    EXPECT_EQ(w.ActiveControl(), &Grid(2));
    EXPECT_EQ(Grid(2).Row(), 1);
    EXPECT_EQ(Grid(2).Col(), 0);
    EXPECT_EQ(w.Caption(), "Database View");
}

struct SplitCase {
    const char* label;
    float dragTo;  // share of the client height where the drag bar's middle ends
    float expected;
};

class Splitter : public AuditTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(Splitter, RatioAfterADrag) {
    app->Settings()->ClassicMode(true);
    auto& w = frmMDIAuditSystem::instance();
    w.Show();
    w.Move(0, 0, 9000, 8000);
    w.ResizeControls();
    float h = static_cast<float>(w.ScaleHeight());
    float bar = static_cast<float>(w.Frames[0].Height());
    float y0 = 10;
    w.Frames_MouseDown(0, ui::vbLeftButton, 0, 0, y0);
    float top = static_cast<float>(w.Frames[0].Top());
    float targetTop = GetParam().dragTo * h - bar / 2;
    w.Frames_MouseMove(0, ui::vbLeftButton, 0, 0, y0 + targetTop - top);
    w.Frames_MouseUp(0, ui::vbLeftButton, 0, 0, 0);
    float expected = GetParam().expected >= 0 ? GetParam().expected
                                              : (static_cast<float>(w.Frames[1].Top()) + bar / 2) / h;
    EXPECT_NEAR(w.SplitRatio(), expected, 1e-3);
    EXPECT_FALSE(w.Frames[1].Visible());
    // The other button and the other frame change nothing.
    w.Frames_MouseDown(1, ui::vbLeftButton, 0, 0, 0);
    w.Frames_MouseUp(0, ui::vbRightButton, 0, 0, 0);
    EXPECT_NEAR(w.SplitRatio(), expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Drags, Splitter,
                         ::testing::Values(SplitCase{"above_ten_percent", 0.02f, 0.1f},
                                           SplitCase{"below_ninety_percent", 0.99f, 0.9f},
                                           SplitCase{"in_between", 0.6f, -1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Window, ATreePaneSmallerThanItsLabelKeepsATenTwipTree) {
    app->Settings()->ClassicMode(true);
    auto& w = frmMDIAuditSystem::instance();
    w.Show();
    w.SetViewAuditTree(false);
    w.Move(0, 0, 3000, 900);
    w.ResizeControls();
    EXPECT_EQ(w.TreeViews[0].Top(), w.Labels[0].Height());
    EXPECT_GE(w.TreeViews[0].Height(), 10);
    EXPECT_FALSE(w.TreeViews[1].Visible());
}

// A machine named like a database keeps its cells when the database's cells are rewritten.
TEST_F(Window, RefreshDatabaseCellsRewritesOnlyTheDatabaseBlock) {
    auto gem1 = app->Databases()->Item("GEM1");
    app->GetAgentByName("QORCONSOLE")->Rename("GEM1");
    Open(0);
    ui::VSFlexGrid& g = Grid(0);
    int32_t machineRow = g.FindRow("GEM1", -1, 1);
    ASSERT_NE(machineRow, -1);
    int32_t dbRow = g.FindRow("GEM1", -1, 6);
    ASSERT_NE(dbRow, -1);
    const std::string machineRowText = RowText(g, machineRow);
    g.SetTextMatrix(dbRow, 7, "stale");
    frmMDIAuditSystem::instance().RefreshDatabaseCells(gem1);
    EXPECT_EQ(RowText(g, machineRow), machineRowText);
    EXPECT_EQ(g.TextMatrix(dbRow, 7), "Loaded");
}

// The further cells of a database go where the view of the written grid has them.
TEST_F(Window, SetGridCellPlacesFollowOnCellsByTheGridsView) {
    auto& w = Open(0);
    ui::VSFlexGrid& db = Grid(2);
    db.Rows = 1;
    db.FormatString = "a|b|c|d|e|f|g|h|i|j";
    db.AddItem("");
    w.SetGridCell(db, 1, 0, app->Databases()->Item("GEM1"), nullptr);
    EXPECT_EQ(db.TextMatrix(1, 1), "Collect-time");
    EXPECT_EQ(db.TextMatrix(1, 2), "Loaded");
    EXPECT_NE(db.TextMatrix(1, 3), "");
}

// A source in three databases widens the Machine View to 18 columns.
TEST_F(Window, ThreeDatabasesGiveEighteenColumns) {
    auto oracle = [&] {
        for (auto& s : app->GetAgentByName("Test")->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == "Oracle") return s;
        return std::shared_ptr<vrdeng50::clsLogPlatformInstance>();
    }();
    ASSERT_NE(oracle, nullptr);
    app->Databases()->Item("GEM2")->LogPlatformInstances()->Add(oracle);
    Open(0);
    ui::VSFlexGrid& g = Grid(0);
    ASSERT_EQ(g.Cols(), 18);
    for (int32_t c : {10, 14}) EXPECT_EQ(g.ColKey(c), "Database");
    for (int32_t c : {13, 17}) EXPECT_EQ(g.ColKey(c), "Load Schedule");
    int32_t one = g.FindRow("Microsoft Windows", -1, 2);
    ASSERT_NE(one, -1);
    for (int32_t c = 10; c < 18; ++c) EXPECT_EQ(g.TextMatrix(one, c), "");
}

class RemoteSources : public AuditTest {
    std::string Scenario() const override { return "scenariobig"; }
};

// A remote source's machine cell shows the remote machine and holds the source.
TEST_F(RemoteSources, MachineCellOfARemoteSource) {
    for (int32_t view : {0, 1}) {
        Open(view);
        ui::VSFlexGrid& g = Grid(view);
        int32_t col = view == 0 ? 1 : 4;
        int32_t r = g.FindRow("REMOTEW2K", -1, col);
        ASSERT_NE(r, -1);
        EXPECT_EQ(g.CellPictureAt(r, col).index, 60);
        auto o = g.CellObjectAt(r, col);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->ClassName(), "clsLogPlatformInstance");
    }
}

}  // namespace
}  // namespace audittest
