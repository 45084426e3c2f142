// An administrator's first work on the machines, in the System Audit window
// of either layout: a group made from the keyboard, machines and groups
// renamed, a machine moved to another group and one deleted.
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTreeWidget>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

// The journey in both layouts: the grids (false) and the trees (true).
class Machines : public Journey, public ::testing::WithParamInterface<bool> {
  protected:
    bool Classic() const { return GetParam(); }

    // Logged on, the System Audit window open and active.
    frmMDIAuditSystem& LogOnToAuditWindow() {
        UseClassicLayout(Classic());
        return OpenAuditWindow(LogOn());
    }
    frmMDIAuditSystem& OpenAuditWindow(frmMain& frame) {
        // The tree layout starts on its navigation pane, where the person opens the
        // window; the grids' layout opens it at the logon.
        if (Classic() ? !AuditWindowUp() : !PumpUntil(AuditWindowUp)) {
            auto* nav = qobject_cast<QTreeWidget*>(qtview::WidgetOf(frame.TreeViews[0]));
            QTreeWidgetItem* node = nullptr;
            if (nav)
                for (QTreeWidgetItem* i :
                     nav->findItems(QStringLiteral("System/Audit"), Qt::MatchStartsWith | Qt::MatchRecursive))
                    node = i;
            EXPECT_NE(node, nullptr) << "no System/Audit node to open";
            if (node) {
                QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(node).center());
                Pump();
                Press(Qt::Key_Return);
            }
        }
        EXPECT_TRUE(PumpUntil(AuditWindowUp)) << "the System Audit window did not open";
        return frmMDIAuditSystem::instance();
    }
    static bool AuditWindowUp() {
        return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().Visible() &&
               ui::Screen().ActiveForm() == &frmMDIAuditSystem::instance();
    }

    // ---- what the window shows

    static QTreeWidget* SystemTree(frmMDIAuditSystem& w) {
        return qobject_cast<QTreeWidget*>(qtview::WidgetOf(w.TreeViews[0]));
    }
    static QTableView* MachineGrid(frmMDIAuditSystem& w) {
        return qobject_cast<QTableView*>(qtview::WidgetOf(w.GridViews[0]));
    }
    static int Column(QTableView* grid, const QString& header) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == header) return c;
        return -1;
    }
    static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& text) {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The first row of the Machine View whose cell in that column shows the text.
    static QModelIndex Cell(QTableView* grid, const QString& header, const QString& text) {
        const int c = Column(grid, header);
        if (c < 0) return {};
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QModelIndex i = grid->model()->index(r, c);
            if (i.data().toString() == text) return i;
        }
        return {};
    }
    // The window shows a group or machine of that name (a node, or a cell of its column).
    bool Shows(frmMDIAuditSystem& w, const QString& header, const QString& name) {
        if (Classic()) return SystemTree(w) && Node(SystemTree(w), name);
        return MachineGrid(w) && Cell(MachineGrid(w), header, name).isValid();
    }

    // ---- a person's clicks and keys

    // F2 on the selected node, the new name typed over the old, Enter.
    bool EditLabel(frmMDIAuditSystem& w, const QString& name) {
        QTreeWidget* tree = SystemTree(w);
        Press(Qt::Key_F2);
        if (!PumpUntil([&] { return EditorIn(tree); })) {
            ADD_FAILURE() << "F2 opened no editor";
            return false;
        }
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(name);
        Press(Qt::Key_Return);
        return PumpUntil([&] { return !EditorIn(tree); });
    }
    // Delete on the row or node that shows the name, answered No (kept) then Yes (gone).
    void DeleteAfterTheQuestion(frmMDIAuditSystem& w, const QString& header, const QString& name,
                                const QString& expected, const std::function<bool()>& stored) {
        for (int answer : {Qt::Key_Escape, Qt::Key_Return}) {
            SCOPED_TRACE(answer == Qt::Key_Return ? "Yes" : "No");
            // Another row first: a click on the selected node of the tree edits its name.
            ASSERT_TRUE(ClickOn(w, "Machine Group", "Machines"));
            ASSERT_TRUE(ClickOn(w, header, name));
            QString question;
            auto box = OnMessageBox([&](QMessageBox& b) {
                question = b.text();
                Press(answer);
            });
            Press(Qt::Key_Delete);
            ASSERT_TRUE(PumpUntil([&] { return box->Done(); })) << "Delete asked nothing";
            EXPECT_EQ(question, expected);
            const bool kept = answer == Qt::Key_Escape;
            EXPECT_TRUE(PumpUntil([&] { return Shows(w, header, name) == kept; }));
            EXPECT_EQ(stored(), kept);
        }
    }

    // An editor of the view's has the keys.
    static bool EditorIn(QAbstractItemView* view) {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != view && view->isAncestorOf(focus);
    }

    // A click on the node or cell that shows the name; the focus goes there.
    bool ClickOn(frmMDIAuditSystem& w, const QString& header, const QString& name) {
        QAbstractItemView* view = nullptr;
        QRect rect;
        if (Classic()) {
            QTreeWidget* tree = SystemTree(w);
            QTreeWidgetItem* node = tree ? Node(tree, name) : nullptr;
            if (!node) return false;
            tree->scrollToItem(node);
            view = tree;
            rect = tree->visualItemRect(node);
            rect.setWidth(std::min(rect.width(), 40));
        } else {
            QTableView* grid = MachineGrid(w);
            QModelIndex cell = grid ? Cell(grid, header, name) : QModelIndex();
            if (!cell.isValid()) return false;
            grid->scrollTo(cell);
            view = grid;
            rect = grid->visualRect(cell);
        }
        // A click into a window activates it, as the desktop does (the offscreen one does not).
        if (!view->window()->isActiveWindow()) {
            view->window()->activateWindow();
            PumpUntil([&] { return view->window()->isActiveWindow(); });
        }
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        Pump();
        return true;
    }
};

// The dialog's caption in the menus of each layout.
QString CreateGroupEntry(bool classic) { return classic ? "&Create Group..." : "&Create Machine Group..."; }

TEST_P(Machines, CreateGroupsFromTheKeyboard) {
    frmMDIAuditSystem& w = LogOnToAuditWindow();
    for (const char* name : {"Lab", "Lab West", "Lab East"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ClickOn(w, "Machine Group", "Machines"));  // groups go into the root group
        auto dialog = OnModal("frmCreateGroup", [&](ui::Form& f) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "the dialog has no focus";
            Type(name);
            Press(Qt::Key_Return);
        });
        ASSERT_TRUE(Menu("&System", CreateGroupEntry(Classic())));
        EXPECT_TRUE(dialog->Done());
        EXPECT_TRUE(PumpUntil([&] { return Shows(w, "Machine Group", name); }));
        EXPECT_NE(Store()->GetAgentGroupByName(name), nullptr);
    }
}

// Delete on a machine asks first: No keeps it, Yes removes it from the window and the server.
TEST_P(Machines, DeleteAMachineAfterTheQuestion) {
    frmMDIAuditSystem& w = LogOnToAuditWindow();
    if (Classic()) {
        // The machine sits in its group's branch.
        QTreeWidgetItem* finance = Node(SystemTree(w), "Finance");
        ASSERT_NE(finance, nullptr);
        finance->setExpanded(true);
        Pump();
    }
    DeleteAfterTheQuestion(w, "Audited Machine", "FINWS07",
                           "Are you sure you want to delete machine 'FINWS07'?",
                           [this] { return Store()->GetAgentByName("FINWS07") != nullptr; });
}

// An empty group goes after the same question a machine asks: No keeps it, Yes removes it.
TEST_P(Machines, DeleteAnEmptyGroupAfterTheQuestion) {
    frmMDIAuditSystem& w = LogOnToAuditWindow();
    ASSERT_TRUE(ClickOn(w, "Machine Group", "Machines"));
    auto create = OnModal("frmCreateGroup", [&](ui::Form&) {
        Type("Lab");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&System", CreateGroupEntry(Classic())));
    ASSERT_TRUE(create->Done());
    ASSERT_TRUE(PumpUntil([&] { return Shows(w, "Machine Group", "Lab"); }));
    DeleteAfterTheQuestion(w, "Machine Group", "Lab", "Are you sure you want to delete machine group 'Lab'?",
                           [this] { return Store()->GetAgentGroupByName("Lab") != nullptr; });
}

// Delete on the machine the console runs on deletes nothing and says why in the status bar.
TEST_P(Machines, DeleteOnTheConsolesOwnMachineSaysWhyNot) {
    frmMDIAuditSystem& w = LogOnToAuditWindow();
    ASSERT_TRUE(ClickOn(w, "Audited Machine", "ADMINPC"));
    Press(Qt::Key_Delete);
    EXPECT_TRUE(PumpUntil([] {
        return frmMain::StatusText(frame::panel::Busy) ==
               "Machine 'ADMINPC' cannot be deleted: this console runs on it.";
    })) << frmMain::StatusText(frame::panel::Busy);
    EXPECT_EQ(qtconsole::MessageBoxUp(), nullptr);
    EXPECT_NE(Store()->GetAgentByName("ADMINPC"), nullptr);
}

// A group's new name from the window's own way in each layout: the label
// edited in place in the tree (F2), the Rename dialog over the grid.
TEST_P(Machines, RenameAGroup) {
    frmMDIAuditSystem& w = LogOnToAuditWindow();
    ASSERT_TRUE(ClickOn(w, "Machine Group", "Unix"));
    if (Classic()) {
        ASSERT_TRUE(EditLabel(w, "Unix Servers"));
    } else {
        auto dialog = OnModal("frmRenameGroup", [&](ui::Form& f) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "the dialog has no focus";
            Press(Qt::Key_N, Qt::AltModifier);  // " &New name:"
            Type("Unix Servers");
            Press(Qt::Key_Return);
        });
        ASSERT_TRUE(Menu("&System", "&Rename Machine Group..."));
        EXPECT_TRUE(dialog->Done());
    }
    EXPECT_TRUE(PumpUntil([&] { return Shows(w, "Machine Group", "Unix Servers"); }));
    EXPECT_FALSE(Shows(w, "Machine Group", "Unix"));
    auto store = Store();
    EXPECT_NE(store->GetAgentGroupByName("Unix Servers"), nullptr);
    EXPECT_EQ(store->GetAgentGroupByName("Unix"), nullptr);
}

// A machine is renamed in the tree (F2 on a machine with its system agent);
// its name cell in the grids is never edited in place.
TEST_P(Machines, RenameAMachine) {
    frmMDIAuditSystem& w = LogOnToAuditWindow();
    ASSERT_TRUE(ClickOn(w, "Audited Machine", "ADMINPC"));
    if (Classic()) {
        ASSERT_TRUE(EditLabel(w, "ADMINPC2"));
        EXPECT_TRUE(PumpUntil([&] { return Shows(w, "Audited Machine", "ADMINPC2"); }));
        EXPECT_NE(Store()->GetAgentByName("ADMINPC2"), nullptr);
        EXPECT_EQ(Store()->GetAgentByName("ADMINPC"), nullptr);
    } else {
        Press(Qt::Key_F2);
        Pump();
        EXPECT_FALSE(EditorIn(MachineGrid(w))) << "the machine's name opened for editing";
        Type("ADMINPC2");
        Press(Qt::Key_Return);
        EXPECT_TRUE(Shows(w, "Audited Machine", "ADMINPC"));
        EXPECT_NE(Store()->GetAgentByName("ADMINPC"), nullptr);
    }
}

// A machine goes to another group: in the grid through its group cell (F2
// and a pick in the list), in the tree by dragging its node onto the group.
TEST_P(Machines, MoveAMachineToAnotherGroup) {
    frmMDIAuditSystem& w = LogOnToAuditWindow();
    if (Classic()) {
        QTreeWidget* tree = SystemTree(w);
        QTreeWidgetItem* unix = Node(tree, "Unix");
        ASSERT_NE(unix, nullptr);
        unix->setExpanded(true);
        Pump();
        QTreeWidgetItem* machine = Node(tree, "AIXPROD");
        QTreeWidgetItem* finance = Node(tree, "Finance");
        ASSERT_TRUE(machine && finance);
        QWidget* vp = tree->viewport();
        const QPoint from = tree->visualItemRect(machine).center();
        const QPoint to = tree->visualItemRect(finance).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(vp, from + (to - from) * i / 4);
        // Where the person lets go: the offscreen desktop runs no drag loop, so
        // the drop reaches the tree as Qt delivers one.
        const QPoint at = vp->mapTo(tree, to);
        qtview::DropOnto(w.TreeViews[0], w.TreeViews[0], at.x(), at.y(), false);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        Pump();
        EXPECT_TRUE(PumpUntil([&] {
            QTreeWidgetItem* moved = Node(tree, "AIXPROD");
            return moved && moved->parent() && moved->parent()->text(0) == "Finance";
        }));
    } else {
        QTableView* grid = MachineGrid(w);
        ASSERT_TRUE(ClickOn(w, "Machine Group", "Unix"));  // AIXPROD's row
        Press(Qt::Key_F2);
        ASSERT_TRUE(PumpUntil([&] { return EditorIn(grid); })) << "F2 opened no editor";
        Press(Qt::Key_Up);  // the list: Machines, Finance, Unix
        Press(Qt::Key_Return);
        EXPECT_TRUE(PumpUntil([&] {
            QModelIndex cell = Cell(grid, "Audited Machine", "AIXPROD");
            return cell.isValid() &&
                   cell.siblingAtColumn(Column(grid, "Machine Group")).data().toString() == "Finance";
        }));
    }
    auto store = Store();
    auto machine = store->GetAgentByName("AIXPROD");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Group()->Name(), "Finance");
}

// The README's way to the tree layout: the program run from a terminal with
// --server-setting, the password typed after its prompt; the next start shows
// the trees, where F2 renames a machine.
class SwitchedLayout : public Machines {};

TEST_P(SwitchedLayout, TheServerSettingCommandLeadsToTheTreeWhereAMachineIsRenamed) {
    LogOn();  // the first start makes the store, in the grid layout
    QProcess command;
    command.start(QStringLiteral(VORLANE_CONSOLE_PATH),
                  {QStringLiteral("--server-setting"), QStringLiteral("ClassicMode=True")});
    ASSERT_TRUE(command.waitForStarted());
    command.write(QByteArray::fromStdString("qorroot\n" + password_ + "\n"));
    command.closeWriteChannel();
    ASSERT_TRUE(command.waitForFinished(support::Scaled(30000)));
    const QString said = QString::fromUtf8(command.readAllStandardOutput());
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("ClassicMode=True"))) << said.toStdString();

    frmMDIAuditSystem& w = OpenAuditWindow(RestartAndLogOn());
    ASSERT_NE(SystemTree(w), nullptr) << "the tree layout did not come";
    EXPECT_TRUE(SystemTree(w)->isVisible());
    ASSERT_TRUE(ClickOn(w, "Audited Machine", "ADMINPC"));
    ASSERT_TRUE(EditLabel(w, "ADMINPC2"));
    EXPECT_TRUE(PumpUntil([&] { return Shows(w, "Audited Machine", "ADMINPC2"); }));
    EXPECT_NE(Store()->GetAgentByName("ADMINPC2"), nullptr);
    EXPECT_EQ(Store()->GetAgentByName("ADMINPC"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(TreeLayout, SwitchedLayout, ::testing::Values(true));

INSTANTIATE_TEST_SUITE_P(Layouts, Machines, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tree" : "Grid"; });

}  // namespace
}  // namespace journey
