// The machine windows of the System menu and the Tools menu: a machine's
// properties (moved to another group), a machine without system agent
// re-attached, and machines defined from a file through Batch Define, whose
// log the person reads and closes.
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/frmLog.h"
#include "support/TempDir.h"

namespace journey {
namespace {

class MachineWindows : public Journey {
  protected:
    // The Machine View the first logon opens, the machine's name cell clicked.
    static void ClickMachine(const QString& name) {
        ASSERT_TRUE(PumpUntil([] {
            return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
                   frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kMachineView;
        }));
        auto* table =
            WidgetAs<QTableView>(frmMDIAuditSystem::instance().GridViews[frmMDIAuditSystem::kMachineView]);
        ASSERT_NE(table, nullptr);
        int column = -1;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->headerData(c, Qt::Horizontal).toString() == "Audited Machine") column = c;
        ASSERT_GE(column, 0);
        QModelIndex cell;
        for (int r = 0; r < table->model()->rowCount() && !cell.isValid(); ++r)
            if (table->model()->index(r, column).data().toString() == name)
                cell = table->model()->index(r, column);
        ASSERT_TRUE(cell.isValid()) << name.toStdString();
        table->scrollTo(cell);
        Pump();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        Pump();
    }
};

TEST_F(MachineWindows, PropertiesMoveAMachineToTheGroupChosen) {
    LogOn();
    ClickMachine("FINSRV01");
    QString title, group;
    auto dialog = OnModal("frmMachineProperties", [&](ui::Form& f) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "the properties have no focus";
        title = qtview::WindowOf(f)->windowTitle();
        Press(Qt::Key_G, Qt::AltModifier);  // "&Group:"
        auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(list, nullptr) << "Alt+G led to no list";
        for (int i = 0; i < list->count() && list->currentText() != "Unix"; ++i) Press(Qt::Key_Down);
        group = list->currentText();
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&System", "&Properties..."));
    EXPECT_TRUE(dialog->Done());
    EXPECT_EQ(title, "Properties of Machine FINSRV01");
    EXPECT_EQ(group, "Unix");
    auto store = Store();
    auto machine = store->GetAgentByName("FINSRV01");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Group()->Name(), "Unix");
}

TEST_F(MachineWindows, ReattachAMachineWithoutItsSystemAgent) {
    LogOn();
    ASSERT_FALSE(Store()->GetAgentByName("FINWS07")->HasSysAgent());
    ClickMachine("FINWS07");
    auto dialog = OnModal("frmAddMachineAgent", [&](ui::Form& f) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "the dialog has no focus";
        Press(Qt::Key_I, Qt::AltModifier);  // "&IP:"
        Press(Qt::Key_A, Qt::ControlModifier);
        Type("127.0.0.7");
        Press(Qt::Key_P, Qt::AltModifier);  // "&Port:"
        Press(Qt::Key_A, Qt::ControlModifier);
        Type("5400");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&System", "Re&attach Machine..."));
    EXPECT_TRUE(dialog->Done());
    auto store = Store();
    auto machine = store->GetAgentByName("FINWS07");
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->HasSysAgent());
    EXPECT_EQ(machine->SysAgent()->Address(), "127.0.0.7");
    EXPECT_EQ(machine->SysAgent()->Port(), 5400);
}

// Batch Define is on the Tools menu of the tree layout only (the grid layout's bars leave it
// out), and acts while the System tree has the focus.
TEST_F(MachineWindows, BatchDefineMachinesFromAFileAndReadItsLog) {
    UseClassicLayout();
    frmMain& frame = LogOn();
    // The System Audit window from the navigation pane, then a click into its System tree.
    auto* nav = qobject_cast<QTreeWidget*>(qtview::WidgetOf(frame.TreeViews[0]));
    ASSERT_NE(nav, nullptr);
    const auto audit =
        nav->findItems(QStringLiteral("System/Audit"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(audit.isEmpty());
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(audit.last()).center());
    Pump();
    Press(Qt::Key_Return);
    ASSERT_TRUE(PumpUntil(
        [] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().Visible(); }));
    auto* tree = qobject_cast<QTreeWidget*>(
        qtview::WidgetOf(frmMDIAuditSystem::instance().TreeViews[frmMDIAuditSystem::TreeSystem]));
    ASSERT_NE(tree, nullptr);
    const auto roots = tree->findItems("Machines", Qt::MatchExactly);
    ASSERT_FALSE(roots.isEmpty());
    tree->window()->activateWindow();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(roots.front()).center());
    Pump();
    support::TempDir dir("vorlane-batch");
    const std::string file = (dir / "machines.txt").string();
    support::TempDir::Write(
        file, "# name;address;port;group\nBATCH1;127.0.0.21;5400;Finance\nBATCH2;127.0.0.22;5400\n");
    QString log;
    auto dialog = OnModal("frmBatchDefine", [&](ui::Form& f) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "the dialog has no focus";
        Press(Qt::Key_M, Qt::AltModifier);  // " &Machine definition filename:"
        Type(QString::fromStdString(file));
        // The log stays up once the run is done, until the person closes it.
        qtconsole::When done(
            [] {
                return frmLog::hasInstance() && frmLog::instance().IsLoaded() &&
                       frmLog::instance().Commands[1].Enabled();
            },
            [&] {
                log = QString::fromStdString(frmLog::instance().Texts[frmLog::TextLog].Text());
                Click(WidgetAs<QPushButton>(frmLog::instance().Commands[1]));  // Close
            },
            30000);
        Press(Qt::Key_Return);
        EXPECT_TRUE(PumpUntil([&] { return done.Done(); })) << "the log did not end its run";
    });
    ASSERT_TRUE(Menu("&Tools", "Batch &Define Machines..."));
    EXPECT_TRUE(dialog->Done());
    EXPECT_TRUE(log.contains("BATCH1")) << log.toStdString();
    auto store = Store();
    auto first = store->GetAgentByName("BATCH1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Group()->Name(), "Finance");
    EXPECT_NE(store->GetAgentByName("BATCH2"), nullptr);
}

}  // namespace
}  // namespace journey
