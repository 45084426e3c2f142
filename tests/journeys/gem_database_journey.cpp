// A GEM database added from the Database menu, and a database loaded through
// the Load Database Wizard: the server ends the load by itself, and the
// Database View shows it loaded with its load time.
#include <QTableView>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"

namespace journey {
namespace {

class GemDatabase : public Journey {
  protected:
    // The Database View, opened from the View menu, its grid focused.
    ui::VSFlexGrid& DatabaseView() {
        EXPECT_TRUE(Menu("&View", "&Database View"));
        EXPECT_TRUE(PumpUntil([] {
            return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
                   frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kDatabaseView;
        }));
        return frmMDIAuditSystem::instance().GridViews[frmMDIAuditSystem::kDatabaseView];
    }
    // A click on the row's database cell.
    static void ClickRow(ui::VSFlexGrid& g, int32_t row) {
        auto* table = WidgetAs<QTableView>(g);
        ASSERT_NE(table, nullptr);
        const QModelIndex index = table->model()->index(row - g.FixedRows(), 0);
        table->scrollTo(index);
        Pump();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        Pump();
    }
    static std::string Cell(ui::VSFlexGrid& g, const std::string& database, int32_t col) {
        const int32_t row = g.FindRow(database, -1, 0);
        return row < 0 ? std::string("(no row)") : g.TextMatrix(row, col);
    }
};

// Disabled while opening a menu after a view switch frees a widget Qt still
// dispatches to (the toolbar rebuilt inside the event); enable with that mend.
TEST_F(GemDatabase, DISABLED_AddOneThenLoadADatabaseAndSeeItLoadedWithItsLoadTime) {
    LogOn();
    ui::VSFlexGrid& grid = DatabaseView();

    // Database > Add GEM Database...: the name, Tab, the size, Enter.
    auto add = OnModal("frmAddGemDb", [](ui::Form&) {
        Type("GEM5");
        Press(Qt::Key_Tab);
        Type("10");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Database", "Add GEM Database..."));
    EXPECT_TRUE(add->Done());
    EXPECT_TRUE(PumpUntil([&] { return grid.FindRow("GEM5", -1, 0) > 0; }));
    EXPECT_EQ(Cell(grid, "GEM5", 2), "Not Loaded");
    EXPECT_EQ(Cell(grid, "GEM5", 3), "");
    ASSERT_NE(Store()->Databases()->Item("GEM5"), nullptr);
    EXPECT_EQ(Store()->Databases()->Item("GEM5")->Status(), vrdeng50::dbsNotLoaded);

    // GEM2 (never loaded, one event source): Database > Load..., Next to the
    // summary, Finish; the wizard's message says the server has it.
    EXPECT_EQ(Cell(grid, "GEM2", 3), "");
    ClickRow(grid, grid.FindRow("GEM2", -1, 0));
    std::string told;
    auto wizard = OnModal("frmLoadDBWizard", [&](ui::Form& w) {
        auto* next = ButtonIn(qtview::WindowOf(w), "&Next >");
        for (int i = 0; i < 8 && next && next->isVisible(); ++i) Press(Qt::Key_N, Qt::AltModifier);
        auto told_ = OnMessageBox([&](QMessageBox& box) {
            told = box.text().toStdString();
            Press(Qt::Key_Return);
        });
        ASSERT_NE(ButtonIn(qtview::WindowOf(w), "&Finish"), nullptr);
        Press(Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(PumpUntil([&] { return told_->Done(); }));
    });
    ASSERT_TRUE(Menu("&Database", "Load..."));
    EXPECT_TRUE(wizard->Done());
    EXPECT_NE(told.find("GEM2"), std::string::npos) << told;

    auto gem2 = PublicsVrdgui::Application->Databases()->Item("GEM2");
    EXPECT_TRUE(PumpUntil([&] { return Cell(grid, "GEM2", 2) == "Loaded"; })) << Cell(grid, "GEM2", 2);
    const std::string lastLoad = frmMDIAuditSystem::instance().LastLoadText(gem2);
    EXPECT_FALSE(lastLoad.empty());
    EXPECT_EQ(Cell(grid, "GEM2", 3), lastLoad);
    auto stored = Store()->Databases()->Item("GEM2");
    EXPECT_EQ(stored->Status(), vrdeng50::dbsLoaded);
    EXPECT_NE(stored->LoadedTime().serial, 0);
    EXPECT_EQ(stored->LoadedTime().serial, gem2->LoadedTime().serial);
}

}  // namespace
}  // namespace journey
