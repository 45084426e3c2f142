// A GEM database added from the Database menu, and a database loaded through
// the Load Database Wizard: the server ends the load by itself, and the
// Database View shows it loaded with its load time.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"
#include "databases/frmAddGemDb.h"
#include "databases/frmLoadDBWizard.h"

namespace journey {
namespace {

class GemDatabase : public Journey {
  protected:
    // The Machine View the first logon opens.
    static ui::VSFlexGrid& MachineView() {
        EXPECT_TRUE(PumpUntil([] {
            return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
                   frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kMachineView;
        }));
        return frmMDIAuditSystem::instance().GridViews[frmMDIAuditSystem::kMachineView];
    }
    // A click on a cell.
    static void ClickCell(ui::VSFlexGrid& g, int32_t row, int32_t col) {
        auto* table = WidgetAs<QTableView>(g);
        ASSERT_NE(table, nullptr);
        ASSERT_GE(row, g.FixedRows());
        const QModelIndex index = table->model()->index(row - g.FixedRows(), col);
        table->scrollTo(index);
        Pump();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        Pump();
    }
};

// Machine View columns: the database, its status and its last load.
constexpr int32_t kDatabase = 6, kStatus = 7, kLastLoad = 8;

TEST_F(GemDatabase, AddOneThenLoadADatabaseAndSeeItLoadedWithItsLoadTime) {
    LogOn();
    ui::VSFlexGrid& grid = MachineView();
    const int32_t row = grid.FindRow("GEM2", -1, kDatabase);
    ASSERT_GT(row, 0);
    ClickCell(grid, row, kDatabase);

    // Database > Add GEM Database...: the name and the size typed into their boxes, OK.
    auto add = OnModal("frmAddGemDb", [](ui::Form& form) {
        auto& d = static_cast<frmAddGemDb&>(form);
        qtconsole::TypeInto(WidgetAs<QLineEdit>(d.Texts[frmAddGemDb::TextName]), QStringLiteral("GEM5"));
        qtconsole::TypeInto(WidgetAs<QLineEdit>(d.Texts[frmAddGemDb::TextSize]), QStringLiteral("10"));
        Click(WidgetAs<QPushButton>(d.Commands[frmAddGemDb::CommandOK]));
    });
    ASSERT_TRUE(Menu("&Database", "Add GEM Database..."));
    EXPECT_TRUE(add->Done());
    auto added = Store()->Databases()->Item("GEM5");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Status(), vrdeng50::dbsNotLoaded);

    // GEM2 (never loaded, one event source): Database > Load..., Next to the
    // summary, Finish; the wizard's message says the server has it.
    EXPECT_EQ(grid.TextMatrix(row, kStatus), "Not Loaded");
    EXPECT_EQ(grid.TextMatrix(row, kLastLoad), "");
    ClickCell(grid, row, kDatabase);
    std::string told;
    auto wizard = OnModal("frmLoadDBWizard", [&](ui::Form& form) {
        auto& w = static_cast<frmLoadDBWizard&>(form);
        auto* next = WidgetAs<QPushButton>(w.Commands[frmLoadDBWizard::CommandNext]);
        // Next, clicked, page by page to the summary, where it reads Finish.
        for (int i = 0; i < 8 && w.Commands[frmLoadDBWizard::CommandNext].Caption() != "&Finish"; ++i)
            Click(next);
        auto message = OnMessageBox([&](QMessageBox& box) {
            told = box.text().toStdString();
            Press(Qt::Key_Return);
        });
        if (w.Commands[frmLoadDBWizard::CommandNext].Caption() != "&Finish") {
            ADD_FAILURE() << "the wizard did not reach its summary";
            Click(WidgetAs<QPushButton>(w.Commands[frmLoadDBWizard::CommandCancel]));
            return;
        }
        Click(next);
        EXPECT_TRUE(PumpUntil([&] { return message->Done(); }));
    });
    ASSERT_TRUE(Menu("&Database", "Load..."));
    EXPECT_TRUE(wizard->Done());
    EXPECT_NE(told.find("'GEM2'"), std::string::npos) << told;

    auto gem2 = PublicsVrdgui::Application->Databases()->Item("GEM2");
    EXPECT_TRUE(PumpUntil([&] { return grid.TextMatrix(row, kStatus) == "Loaded"; }))
        << grid.TextMatrix(row, kStatus);
    const std::string lastLoad = frmMDIAuditSystem::instance().LastLoadText(gem2);
    EXPECT_FALSE(lastLoad.empty());
    EXPECT_EQ(grid.TextMatrix(row, kLastLoad), lastLoad);
    auto stored = Store()->Databases()->Item("GEM2");
    EXPECT_EQ(stored->Status(), vrdeng50::dbsLoaded);
    EXPECT_NE(stored->LoadedTime().serial, 0);
    EXPECT_EQ(stored->LoadedTime().serial, gem2->LoadedTime().serial);
    // Nothing failed on the way, not even silently.
    EXPECT_TRUE(PublicsVrdgui::Application->ErrorLog().empty());
}

// After Clear, the database's commands follow its new state at once: Load is offered again
// for the same row, without another row chosen first.
TEST_F(GemDatabase, ClearThenLoadAgainFromTheSameRow) {
    LogOn();
    ui::VSFlexGrid& grid = MachineView();
    const int32_t row = grid.FindRow("GEM1", -1, kDatabase);
    ASSERT_GT(row, 0);
    ASSERT_EQ(grid.TextMatrix(row, kStatus), "Loaded");
    ClickCell(grid, row, kDatabase);
    ASSERT_TRUE(Menu("&Database", "&Clear"));
    EXPECT_TRUE(PumpUntil([&] { return grid.TextMatrix(row, kStatus) == "Not Loaded"; }))
        << grid.TextMatrix(row, kStatus);
    EXPECT_EQ(Store()->Databases()->Item("GEM1")->Status(), vrdeng50::dbsNotLoaded);
    auto wizard = OnModal("frmLoadDBWizard", [](ui::Form& form) {
        Click(WidgetAs<QPushButton>(
            static_cast<frmLoadDBWizard&>(form).Commands[frmLoadDBWizard::CommandCancel]));
    });
    EXPECT_TRUE(Menu("&Database", "Load..."));
    EXPECT_TRUE(wizard->Done());
}

}  // namespace
}  // namespace journey
