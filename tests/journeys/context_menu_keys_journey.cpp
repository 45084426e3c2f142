// A person without a mouse at hand: in each grid view of the System Audit
// window the Menu key, or Shift+F10, opens the menu of the selected cell
// beside that cell, and its entries run from the keyboard.
#include <QMenu>
#include <QTableView>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"

namespace journey {
namespace {

struct MenuKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
};

class ContextMenuKeys : public Journey, public ::testing::WithParamInterface<MenuKey> {
  protected:
    // The window the first logon opens, in the view the View menu chose.
    ui::VSFlexGrid& ShowView(int32_t view, const QString& entry) {
        EXPECT_TRUE(PumpUntil(
            [] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().Visible(); }));
        EXPECT_TRUE(Menu("&View", entry));
        auto& w = frmMDIAuditSystem::instance();
        EXPECT_TRUE(PumpUntil([&] { return w.View() == view; })) << entry.toStdString();
        return w.GridViews[view];
    }
    static QTableView* Table(ui::VSFlexGrid& grid) { return WidgetAs<QTableView>(grid); }
    static int Column(QTableView* table, const QString& header) {
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->headerData(c, Qt::Horizontal).toString() == header) return c;
        return -1;
    }
    // A click on the first cell of the column that shows the text; its rectangle on the screen.
    static QRect ClickCell(QTableView* table, const QString& header, const QString& text) {
        const int c = Column(table, header);
        for (int r = 0; c >= 0 && r < table->model()->rowCount(); ++r) {
            const QModelIndex i = table->model()->index(r, c);
            if (i.data().toString() != text) continue;
            table->scrollTo(i);
            Pump();
            const QRect cell = table->visualRect(i);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            Pump();
            return QRect(table->viewport()->mapToGlobal(cell.topLeft()), cell.size());
        }
        ADD_FAILURE() << "no cell " << text.toStdString() << " under " << header.toStdString();
        return {};
    }

    // The key of the case pressed: the menu that opens, its enabled entries and where it showed;
    // then the entry (none: Esc) is picked with the arrow keys and Enter.
    struct Opened {
        bool open = false;
        QStringList enabled;
        QPoint at;
    };
    Opened PressMenuKey(const QString& entry = {}) {
        Opened seen;
        When open(
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                seen.open = true;
                seen.at = menu->geometry().topLeft();
                QAction* want = nullptr;
                for (QAction* a : menu->actions()) {
                    if (!a->isVisible() || a->isSeparator()) continue;
                    if (a->isEnabled()) seen.enabled << Shown(a->text());
                    if (Shown(a->text()) == entry) want = a;
                }
                for (int n = 0; want && menu->activeAction() != want && n <= menu->actions().size(); ++n)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, want && menu->activeAction() == want ? Qt::Key_Return : Qt::Key_Escape);
            });
        Press(GetParam().key, GetParam().modifiers);
        PumpUntil([&] { return open.Done() && !QApplication::activePopupWidget(); });
        Pump();
        return seen;
    }
    // The menu showed at the cell: its corner within the cell's column, just below or on the cell.
    static void ExpectBeside(const Opened& menu, const QRect& cell) {
        EXPECT_TRUE(menu.open) << "no menu opened";
        EXPECT_GE(menu.at.x(), cell.left() - 2);
        EXPECT_LE(menu.at.x(), cell.right());
        EXPECT_GE(menu.at.y(), cell.top());
        EXPECT_LE(menu.at.y(), cell.bottom() + 4);
    }
};

TEST_P(ContextMenuKeys, EachGridOpensTheMenuOfTheSelectedCellBesideIt) {
    LogOn();
    // The Database View: the database's Load, Clear and Properties without the mouse.
    ui::VSFlexGrid& databases = ShowView(frmMDIAuditSystem::kDatabaseView, "&Database View");
    QRect cell = ClickCell(Table(databases), "Database", "GEM1");
    Opened menu = PressMenuKey();
    ExpectBeside(menu, cell);
    for (const char* entry : {"Clear", "Properties..."})
        EXPECT_TRUE(menu.enabled.contains(entry)) << entry << ": " << menu.enabled.join(", ").toStdString();
    auto properties = OnModal("frmDBProperties", [](ui::Form&) { Press(Qt::Key_Escape); });
    cell = ClickCell(Table(databases), "Database", "GEM2");
    EXPECT_TRUE(PressMenuKey("Properties...").open);
    EXPECT_TRUE(properties->Done()) << "Properties... opened no properties dialog";

    // The Event Source View: a source's own menu.
    ui::VSFlexGrid& sources = ShowView(frmMDIAuditSystem::kEventSourceView, "&Event Source View");
    cell = ClickCell(Table(sources), "Audited Machine", "FINSRV01");
    menu = PressMenuKey();
    EXPECT_TRUE(menu.open);
    EXPECT_TRUE(menu.enabled.contains("Properties...")) << menu.enabled.join(", ").toStdString();

    // The Machine View: Delete from the menu goes after its question, and the server loses the machine.
    ui::VSFlexGrid& machines = ShowView(frmMDIAuditSystem::kMachineView, "&Machine View");
    cell = ClickCell(Table(machines), "Audited Machine", "FINWS07");
    auto question = OnMessageBox([](QMessageBox&) { Press(Qt::Key_Return); });
    menu = PressMenuKey("Delete");
    ExpectBeside(menu, cell);
    EXPECT_TRUE(PumpUntil([&] { return question->Done(); })) << "Delete asked nothing";
    EXPECT_TRUE(PumpUntil([&] {
        return Column(Table(machines), "Audited Machine") >= 0 &&
               machines.FindRow("FINWS07", -1, Column(Table(machines), "Audited Machine")) == -1;
    }));
    EXPECT_EQ(Store()->GetAgentByName("FINWS07"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keys, ContextMenuKeys,
                         ::testing::Values(MenuKey{"MenuKey", Qt::Key_Menu, Qt::NoModifier},
                                           MenuKey{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journey
