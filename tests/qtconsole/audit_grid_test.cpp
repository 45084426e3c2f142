// The System Audit window's grids under a person's hands on the demo store:
// an event source's context menu opening its properties (each tab seen), a
// database cell's context menu clearing the database, a machine
// moved by its group cell's drop-down list, a source renamed with F2 and a
// database's data processing switched; the menu, the lists and the dialog's
// tabs saved as screenshots.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "eventsources/frmPlatformProperties.h"

namespace qtconsole {
namespace {

using qttest::Table;

// The middle of a grid cell in its table's viewport.
QPoint CellCenter(ui::VSFlexGrid& g, int32_t row, int32_t col) {
    QTableView* t = Table(g);
    return t->visualRect(t->model()->index(row - g.FixedRows(), col)).center();
}

QMenu* PopupUp() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Picks the entry of the open popup menu as a person clicks it.
void PickPopupEntry(QMenu& menu, const char* name) {
    for (QAction* a : menu.actions())
        if (a->objectName() == name) {
            ASSERT_TRUE(a->isEnabled()) << name;
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no entry " << name;
    menu.close();
}

// The first row whose cell in col reads text.
int32_t RowOf(ui::VSFlexGrid& g, int32_t col, const std::string& text) { return g.FindRow(text, -1, col); }

// The demo server's Oracle source (audited remotely on its database host).
std::shared_ptr<vrdeng50::clsLogPlatformInstance> ServerOracle() {
    for (auto& s : PublicsVrdgui::Application->GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == "Oracle") return s;
    return nullptr;
}

class AuditGrid : public ::testing::Test {
  protected:
    frmMDIAuditSystem& Open(frmMain& frame, int view) {
        EXPECT_TRUE(frame.OpenSystemAuditView(view, false, false));
        EXPECT_TRUE(PumpUntil(
            [&] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded(); }));
        Pump();
        auto& w = frmMDIAuditSystem::instance();
        w.GridViews[view].SetFocus();
        Pump();
        return w;
    }
    // A right press on a cell; inside runs with its context menu open.
    void RightPress(ui::VSFlexGrid& g, int32_t row, int32_t col, const std::function<void(QMenu&)>& inside) {
        SCOPED_TRACE("right press at " + std::to_string(row) + ", " + std::to_string(col));
        ASSERT_NE(Table(g), nullptr);
        // Where a person sees it.
        Table(g)->scrollTo(Table(g)->model()->index(row - g.FixedRows(), col));
        Pump();
        When menu([] { return PopupUp() != nullptr || QApplication::activeModalWidget() != nullptr; },
                  [&] {
                      if (QWidget* modal = QApplication::activeModalWidget(); modal && !PopupUp()) {
                          std::string text = modal->windowTitle().toStdString();
                          if (auto* box = qobject_cast<QMessageBox*>(modal))
                              text += ": " + box->text().toStdString();
                          for (auto* l : modal->findChildren<QLabel*>())
                              text += " | " + l->text().toStdString();
                          ADD_FAILURE() << "a window instead of the menu: " << text;
                          CloseEverything();
                          return;
                      }
                      inside(*PopupUp());
                  });
        QTest::mousePress(Table(g)->viewport(), Qt::RightButton, {}, CellCenter(g, row, col));
        Pump();
        if (!Table(g)) return;
        QTest::mouseRelease(Table(g)->viewport(), Qt::RightButton, {}, CellCenter(g, row, col));
        Pump();
        EXPECT_TRUE(menu.Done());
    }
    Console console_;
};

TEST_F(AuditGrid, ContextMenusOpenTheEventSourcePropertiesAndClearADatabase) {
    frmMain& frame = console_.StartAndLogOn();
    auto& w = Open(frame, 0);
    ui::VSFlexGrid& g = w.GridViews[0];
    // An event source's menu opens its properties; each tab seen.
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> windows;
    for (auto& s : PublicsVrdgui::Application->GetAgentByName("FINSRV01")->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == "Microsoft Windows") windows = s;
    ASSERT_NE(windows, nullptr);
    const int32_t sourceRow = g.FindRowData(windows, -1, 2);
    ASSERT_NE(sourceRow, -1);
    When dialog(
        [] {
            // Another window on top instead of the dialog (the dialog's own, still activating, is not).
            QWidget* top = QApplication::activeModalWidget();
            const bool ours = frmPlatformProperties::hasInstance() &&
                              top == qtview::WindowOf(frmPlatformProperties::instance());
            if (top && !ours) return true;
            if (!frmPlatformProperties::hasInstance()) return false;
            auto& d = frmPlatformProperties::instance();
            return ModalUp<frmPlatformProperties>() && !d.m_FirstActivation && d.m_Platform &&
                   core::HourglassStack().empty() && d.ListViews[0].ListItems.Count() > 0;
        },
        [&] {
            Pump();
            if (!ModalUp<frmPlatformProperties>()) {
                ADD_FAILURE() << "a window instead of the dialog: "
                              << QApplication::activeModalWidget()->windowTitle().toStdString();
                CloseEverything();
                return;
            }
            auto& d = frmPlatformProperties::instance();
            EXPECT_EQ(d.Platform(), windows);
            const std::pair<int, const char*> tabs[] = {{1, "audit_grid_properties_general"},
                                                        {2, "audit_grid_properties_schedule"},
                                                        {3, "audit_grid_properties_audit"}};
            for (auto [tab, name] : tabs) {
                if (tab > d.TabStrips[0].Tabs.Count()) break;
                d.TabStrips[0].SelectedItem = d.TabStrips[0].Tabs(tab);
                EXPECT_TRUE(SaveScreenshot(d, name));
            }
            Click(WidgetAs<QPushButton>(d.Commands[frmPlatformProperties::CmdCancel]));
        });
    RightPress(g, sourceRow, 2, [&](QMenu& menu) {
        EXPECT_EQ(menu.objectName(), "mnuSystemPlatform");
        PickPopupEntry(menu, "mnuSystemPlatformProperties");
    });
    EXPECT_TRUE(dialog.Done());

    // A database cell's menu clears the database.
    const int32_t gemRow = RowOf(g, 6, "GEM1");
    ASSERT_NE(gemRow, -1);
    auto gem1 = core::App().Databases()->Item("GEM1");
    ASSERT_EQ(gem1->Status(), 4);
    RightPress(g, gemRow, 6, [&](QMenu& menu) {
        EXPECT_EQ(menu.objectName(), "mnuDatabase");
        ASSERT_NE(menu.defaultAction(), nullptr);
        EXPECT_EQ(menu.defaultAction()->objectName(), "mnuDatabaseLoadNow");
        EXPECT_TRUE(SaveScreenshot(&menu, "audit_grid_database_menu"));
        PickPopupEntry(menu, "mnuDatabaseUnload");
    });
    EXPECT_NE(gem1->Status(), 4);
}

TEST_F(AuditGrid, EditsInTheCells) {
    frmMain& frame = console_.StartAndLogOn();
    // A machine moved by its group cell's list.
    auto& w = Open(frame, 0);
    ui::VSFlexGrid& g = w.GridViews[0];
    int32_t row = RowOf(g, 1, "FINSRV01");
    ASSERT_NE(row, -1);
    g.Select(row, 0);
    Pump();
    QTest::keyClick(Table(g), Qt::Key_F2);
    Pump();
    ASSERT_NE(g.EditWindow(), 0);
    auto* box = Table(g)->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->findText("Unix") >= 0, true);
    EXPECT_TRUE(SaveScreenshot(w, "audit_grid_group_list"));
    box->setCurrentIndex(box->findText("Unix"));
    emit box->activated(box->currentIndex());
    Pump();
    EXPECT_EQ(g.EditWindow(), 0);
    EXPECT_EQ(PublicsVrdgui::Application->GetAgentByName("FINSRV01")->Group()->Name(), "Unix");
    row = RowOf(g, 1, "FINSRV01");
    ASSERT_NE(row, -1);
    EXPECT_EQ(g.TextMatrix(row, 0), "Unix");
    w.Unload();
    Pump();

    // A source renamed with F2 in the Event Source View.
    auto& es = Open(frame, 1);
    ui::VSFlexGrid& e = es.GridViews[1];
    auto oracle = ServerOracle();
    ASSERT_NE(oracle, nullptr);
    row = e.FindRowData(oracle, -1, 0);
    ASSERT_NE(row, -1);
    e.Select(row, 0);
    Pump();
    QTest::keyClick(Table(e), Qt::Key_F2);
    Pump();
    auto* line = Table(e)->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "Oracle Audit");
    QTest::keyClick(line, Qt::Key_Return);
    Pump();
    EXPECT_EQ(e.EditWindow(), 0);
    EXPECT_NE(e.FindRow("Oracle Audit", -1, 0), -1);
    EXPECT_EQ(oracle->ActivePlatformName(), "Oracle Audit");
    es.Unload();
    Pump();

    // A database's data processing switched in the Database View.
    auto& dv = Open(frame, 2);
    ui::VSFlexGrid& d = dv.GridViews[2];
    row = RowOf(d, 0, "GEM1");
    ASSERT_NE(row, -1);
    auto gem1 = core::App().Databases()->Item("GEM1");
    ASSERT_EQ(gem1->ProcessData(), 0);
    d.Select(row, 1);
    Pump();
    QTest::keyClick(Table(d), Qt::Key_F2);
    Pump();
    box = Table(d)->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(box->findText("Collect-time"));
    emit box->activated(box->currentIndex());
    Pump();
    EXPECT_EQ(gem1->ProcessData(), 1);
    EXPECT_EQ(d.TextMatrix(row, 1), "Collect-time");
}

}  // namespace
}  // namespace qtconsole
