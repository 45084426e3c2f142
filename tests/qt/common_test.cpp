// The common controls through the view: trees, list views, status bars,
// progress bars, toolbars and the tool-ID manager's bars.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "QtTestSupport.h"
#include "SampleForms.h"

namespace qttest {
namespace {

// Every handler writes the event and the text, key or index of what it hit, so tests can tell the
// model's events apart by their log entries. There is no handler for collapsing a node, so that
// leaves no entry.
class frmExplorer : public ui::FormClass<frmExplorer> {
  public:
    frmExplorer() : FormClass("frmExplorer") {
        tvwTree.on.NodeClick = [](int, ui::Node& n) { Log("NodeClick " + n.Text()); };
        tvwTree.on.Expand = [](int, ui::Node& n) { Log("Expand " + n.Text()); };
        tvwTree.on.NodeCheck = [](int, ui::Node& n) { Log("NodeCheck " + n.Text()); };
        // The brackets make an empty text visible, as "AfterLabelEdit []". The text "refused" sets
        // cancel, and any other text accepts the edit.
        tvwTree.on.AfterLabelEdit = [](int, bool& cancel, std::string& text) {
            Log("AfterLabelEdit [" + text + "]");
            cancel = text == "refused";
        };
        lvwList.on.ItemClick = [](int, ui::ListItem& it) { Log("ItemClick " + it.Text()); };
        lvwList.on.ItemCheck = [](int, ui::ListItem& it) { Log("ItemCheck " + it.Text()); };
        // The header comes as a pointer and may be null, in which case "-" is logged.
        lvwList.on.ColumnClick = [](int, ui::ColumnHeader* h) {
            Log("ColumnClick " + (h ? h->Text() : "-"));
        };
        sbrStatus.on.PanelClick = [](int, ui::Panel& p) { Log("PanelClick " + std::to_string(p.Index())); };
        tbrTools.on.ButtonClick = [](int, ui::Button& b) { Log("ButtonClick " + b.Key()); };
    }
    ui::Ctl<ui::ImageList> imlSmall{this, "imlSmall"};
    ui::Ctl<ui::Toolbar> tbrTools{this, "tbrTools"};
    ui::Ctl<ui::TreeView> tvwTree{this, "tvwTree"};
    ui::Ctl<ui::ListView> lvwList{this, "lvwList"};
    ui::Ctl<ui::ProgressBar> prgLoad{this, "prgLoad"};
    ui::Ctl<ui::StatusBar> sbrStatus{this, "sbrStatus"};

  protected:
    void Design() override {
        Caption = "Explorer";
        Move(0, 0, 9000, 6600);
        // The pictures are added first because the buttons, nodes and rows below refer to them by
        // number, up to 5. A position of -1 appends.
        for (int i = 1; i <= 12; ++i) imlSmall->ListImages.Add(-1, "img" + std::to_string(i));
        tbrTools->ImageList = imlSmall.shared();
        tbrTools->Height = 420;
        tbrTools->Buttons.Add(-1, "new", "", ui::tbrDefault, rt::Variant(1));
        tbrTools->Buttons.Add(-1, "sep", "", ui::tbrSeparator);
        tbrTools->Buttons.Add(-1, "grid", "", ui::tbrCheck, rt::Variant(2));
        tvwTree->Move(120, 540, 3600, 4200);
        tvwTree->ImageList = imlSmall.shared();
        tvwTree->LabelEdit = ui::tvwManual;
        // The reference Add returns serves as the parent of the two nodes that follow, so it has
        // to stay valid while more nodes are added. An empty Variant in that place makes a
        // top-level node.
        auto& server = tvwTree->Nodes.Add(rt::Variant(), {}, "srv", "audit-01", rt::Variant(3));
        tvwTree->Nodes.Add(&server, ui::tvwChild, "m1", "Machines", rt::Variant(4));
        tvwTree->Nodes.Add(&server, ui::tvwChild, "d1", "Databases", rt::Variant(5));
        tvwTree->Nodes.Add(rt::Variant(), {}, "srv2", "audit-02", rt::Variant(3));
        lvwList->Move(3840, 540, 5000, 4200);
        lvwList->View = ui::lvwReport;
        lvwList->Checkboxes = true;
        lvwList->SmallIcons = imlSmall.shared();
        lvwList->ColumnHeaders.Add(-1, "name", "Name", 2250);
        lvwList->ColumnHeaders.Add(-1, "os", "System", 1500);
        lvwList->ColumnHeaders.Add(-1, "state", "State", 1200);
        // The rows are deliberately out of alphabetical order, so a sort visibly moves them. Their
        // keys are the name with a "k" in front, as in "kws-017", and sub-items count from 1
        // because the item's own text fills the first column.
        const char* rows[][3] = {
            {"ws-017", "Linux", "ok"}, {"ws-002", "Windows", "late"}, {"db-01", "Linux", "ok"}};
        for (auto& r : rows) {
            auto& it = lvwList->ListItems.Add(-1, std::string("k") + r[0], r[0], {}, rt::Variant(5));
            it.SetSubItem(1, r[1]);
            it.SetSubItem(2, r[2]);
        }
        prgLoad->Move(120, 4860, 8700, 240);
        // Panel 1 exists without being added, so the two added below are numbers 2 and 3.
        sbrStatus->Panels(1).Text = "Ready";
        sbrStatus->Panels(1).AutoSize = 1;
        sbrStatus->Panels.Add(-1, "server", "audit-01");
        sbrStatus->Panels.Add(-1, "user", "qorroot");
    }
};

class CommonTest : public ViewTest {
  protected:
    // The log outlives each test, so it is emptied here, after the base class has put the clock
    // back to 0.
    void SetUp() override {
        ViewTest::SetUp();
        Events().clear();
    }
    // Looks for the exact entry anywhere in the log. It says nothing about order or repeats; where
    // these matter a test compares Events() as a whole.
    bool Logged(const std::string& e) const {
        return std::find(Events().begin(), Events().end(), e) != Events().end();
    }
    // The pump lets the view bring the window up to date before the test looks for its widgets.
    frmExplorer& Show() {
        auto& f = frmExplorer::instance();
        f.Show();
        Pump();
        return f;
    }
    // Searches all levels of the tree for the exact text in the first column. It gives the first
    // match or nullptr, so rows with equal texts could not be told apart.
    static QTreeWidgetItem* Row(QTreeWidget* w, const QString& text) {
        auto found = w->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
};

TEST_F(CommonTest, TreeShowsTheNodesAndTakesClicks) {
    auto& f = Show();
    auto* tree = WidgetAs<QTreeWidget>(*f.tvwTree);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // This pointer is used to the end of the test, across added, renamed and removed nodes. That
    // holds only if the view updates its items in place; a view that rebuilt the tree would leave
    // it dangling.
    QTreeWidgetItem* server = tree->topLevelItem(0);
    EXPECT_EQ(server->text(0), "audit-01");
    ASSERT_EQ(server->childCount(), 2);
    EXPECT_EQ(server->child(1)->text(0), "Databases");
    EXPECT_FALSE(server->icon(0).isNull());
    EXPECT_FALSE(server->isExpanded());

    // By code.
    f.tvwTree->Nodes("srv").Expanded = true;
    f.tvwTree->Nodes.Add(rt::Variant("srv"), ui::tvwChild, "e1", "Event sources");
    f.tvwTree->Nodes("m1").Text = "Machines (3)";
    f.tvwTree->Nodes.Remove("srv2");
    Pump();
    EXPECT_TRUE(Logged("Expand audit-01"));  // as the model raises it for code
    // Drops the Expand entry just checked, so the later check for an empty log covers only the
    // selection made by code.
    Events().clear();
    EXPECT_TRUE(server->isExpanded());
    // Two children come from Design and the third is "e1", appended last at index 2.
    EXPECT_EQ(server->childCount(), 3);
    EXPECT_EQ(server->child(0)->text(0), "Machines (3)");
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    // No pump follows, so the selection must reach the widget at once.
    f.tvwTree->SelectedItem = f.tvwTree->Nodes.Shared(f.tvwTree->Nodes("d1"));
    EXPECT_EQ(tree->currentItem(), server->child(1));
    EXPECT_TRUE(Events().empty());  // nothing raised by code

    // By the person.
    tree->setCurrentItem(server->child(2));
    // Again there is no pump: the event has to come straight from the widget's change of current
    // item.
    EXPECT_TRUE(Logged("NodeClick Event sources"));
    EXPECT_EQ(f.tvwTree->SelectedItem.Raw().get(), &f.tvwTree->Nodes("e1"));
    tree->collapseItem(server);
    EXPECT_FALSE(f.tvwTree->Nodes("srv").Expanded());
    Events().clear();
    tree->expandItem(server);
    EXPECT_TRUE(Logged("Expand audit-01"));

    // The model's hit test finds the row a person sees at that place.
    const QRect r = tree->visualItemRect(server->child(1));
    // The centre of the row is in viewport coordinates. It is moved to the tree widget and the
    // frame around its contents is taken off, since the model measures from inside that frame.
    // Multiplying by 15 gives twips, so pixel 40 becomes 600.
    const QPoint p = tree->viewport()->mapTo(tree, r.center()) - tree->contentsRect().topLeft();
    ui::Node* hit = f.tvwTree->HitTest(static_cast<float>(p.x() * 15), static_cast<float>(p.y() * 15));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Text(), "Databases");
}

TEST_F(CommonTest, TreeCheckBoxesAndLabelEditing) {
    auto& f = Show();
    auto* tree = WidgetAs<QTreeWidget>(*f.tvwTree);
    f.tvwTree->CheckBoxes = true;
    f.tvwTree->Nodes("srv2").Checked = true;
    Pump();
    QTreeWidgetItem* second = Row(tree, "audit-02");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->checkState(0), Qt::Checked);
    // Changing the widget's item, not the node, is what makes this the person's action. The view
    // has to carry it back to the model and raise the event.
    Row(tree, "audit-01")->setCheckState(0, Qt::Checked);  // the person ticks
    EXPECT_TRUE(Logged("NodeCheck audit-01"));
    EXPECT_TRUE(f.tvwTree->Nodes("srv").Checked());

    // Code starts the edit; the view opens the editor; Enter ends it.
    f.tvwTree->SelectedItem = f.tvwTree->Nodes.Shared(f.tvwTree->Nodes("srv2"));
    // This only asks for the edit. The editor is a child of the viewport that can be found once
    // the pump has let the view open it.
    f.tvwTree->StartLabelEdit();
    Pump();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "audit-02");
    // Selecting everything makes the typed text replace the old label, not mix with it.
    editor->selectAll();
    QTest::keyClicks(editor, "audit-99");
    QTest::keyClick(editor, Qt::Key_Return);
    Pump();
    EXPECT_TRUE(Logged("AfterLabelEdit [audit-99]"));
    EXPECT_EQ(f.tvwTree->Nodes("srv2").Text(), "audit-99");
    // The item is the same object as before the edit, so a rename must not replace the row.
    EXPECT_EQ(Row(tree, "audit-99"), second);

    // Esc: the handler gets an empty text and the node keeps its own.
    Events().clear();
    f.tvwTree->StartLabelEdit();
    Pump();
    // The first editor ended with Enter, so its pointer is no longer good and the new one has to
    // be looked up.
    editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "typed");
    QTest::keyClick(editor, Qt::Key_Escape);
    Pump();
    EXPECT_TRUE(Logged("AfterLabelEdit []"));
    EXPECT_EQ(f.tvwTree->Nodes("srv2").Text(), "audit-99");
}

TEST_F(CommonTest, ListViewColumnsItemsAndInput) {
    auto& f = Show();
    auto* list = WidgetAs<QTreeWidget>(*f.lvwList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(1), "System");
    // Column widths are twips in the model: 2250 / 15 is 150 pixels.
    EXPECT_EQ(list->header()->sectionSize(0), 2250 / 15);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Before sorting, rows stand in the order they were added: ws-017, ws-002, db-01.
    EXPECT_EQ(list->topLevelItem(1)->text(0), "ws-002");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "late");
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());

    // Sorting is the model's; the header shows it.
    f.lvwList->SortKey = 0;
    f.lvwList->Sorted = true;
    Pump();
    // By name the order is now db-01, ws-002, ws-017. The row numbers used from here on follow
    // this order.
    EXPECT_EQ(list->topLevelItem(0)->text(0), "db-01");
    EXPECT_TRUE(list->header()->isSortIndicatorShown());

    list->setCurrentItem(list->topLevelItem(2));  // the person clicks ws-017
    EXPECT_TRUE(Logged("ItemClick ws-017"));
    EXPECT_EQ(f.lvwList->SelectedItem.Raw()->Text(), "ws-017");
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Logged("ItemCheck ws-002"));
    EXPECT_TRUE(f.lvwList->ListItems("kws-002").Checked());
    // The signal is emitted directly, without a mouse click. Qt counts sections from 0, so 2 is
    // the third column, "State".
    emit list->header()->sectionClicked(2);
    EXPECT_TRUE(Logged("ColumnClick State"));

    f.lvwList->ListItems("kdb-01").SetSubItem(2, "offline");
    // ws-017 is the selected row, so removing it must also leave the model with no selection,
    // which is checked below.
    f.lvwList->ListItems.Remove("kws-017");
    Pump();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "offline");
    EXPECT_EQ(f.lvwList->SelectedItem.Raw().get(), nullptr);

    // The model's hit test (header included) finds the row a person sees.
    const QRect r = list->visualItemRect(list->topLevelItem(1));
    // The viewport begins below the header, so mapping to the whole widget adds the header's
    // height, and the model's hit test has to allow for the same height.
    const QPoint p = list->viewport()->mapTo(list, r.center()) - list->contentsRect().topLeft();
    ui::ListItem* hit = f.lvwList->HitTest(static_cast<float>(p.x() * 15), static_cast<float>(p.y() * 15));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Text(), "ws-002");
}

TEST_F(CommonTest, ListViewRowsAreTickedWithSpace) {
    auto& f = Show();
    auto* list = WidgetAs<QTreeWidget>(*f.lvwList);
    ASSERT_NE(list, nullptr);
    // The model counts items from 1 and Qt counts rows from 0. Nothing is sorted in this test, so
    // db-01 has index 3 and is row 2.
    QTreeWidgetItem* row = list->topLevelItem(f.lvwList->ListItems("kdb-01").Index() - 1);
    ASSERT_NE(row, nullptr);
    // Space on the current row ticks its box as a click on the box does, and unticks it again.
    list->setCurrentItem(row);
    Pump();
    QTest::keyClick(list, Qt::Key_Space);
    Pump();
    EXPECT_TRUE(f.lvwList->ListItems("kdb-01").Checked());
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    QTest::keyClick(list, Qt::Key_Space);
    Pump();
    EXPECT_FALSE(f.lvwList->ListItems("kdb-01").Checked());
    // One entry from either key press satisfies this; that both presses worked is shown by the two
    // Checked() tests above.
    EXPECT_TRUE(Logged("ItemCheck db-01"));
}

TEST_F(CommonTest, StatusBarProgressBarAndToolbar) {
    auto& f = Show();
    // The test needs only geometry and clicks here, so the plain widget will do. Note that
    // QRect::bottom() is top + height - 1, which is why the client height is reduced by one below.
    QWidget* status = qtview::WidgetOf(*f.sbrStatus);
    ASSERT_NE(status, nullptr);
    // Aligned to the bottom of the client area by the model.
    EXPECT_EQ(status->geometry().bottom(), qtview::ClientOf(f)->height() - 1);
    // A click on the last panel (the spring one takes the rest on the left).
    QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(status->width() - 10, status->height() / 2));
    EXPECT_TRUE(Logged("PanelClick 3"));
    // Panel 1 takes the width the others leave, so 10 pixels from the left is inside it, just as
    // 10 pixels from the right was inside panel 3.
    QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(10, status->height() / 2));
    EXPECT_TRUE(Logged("PanelClick 1"));

    auto* progress = WidgetAs<QProgressBar>(*f.prgLoad);
    ASSERT_NE(progress, nullptr);
    f.prgLoad->Value = 25;
    // The value is compared with the widget's own maximum, so the test does not depend on the
    // scale the view gives the bar: 25 must be a quarter of it.
    EXPECT_EQ(progress->value(), progress->maximum() / 4);

    auto* bar = WidgetAs<QToolBar>(*f.tbrTools);
    ASSERT_NE(bar, nullptr);
    // Each action carries the button's key as its object name, which is how it is found here.
    QAction* grid = bar->findChild<QAction*>("grid");
    QAction* add = bar->findChild<QAction*>("new");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(grid->isCheckable());
    EXPECT_FALSE(add->icon().isNull());
    grid->trigger();
    Pump();
    EXPECT_TRUE(Logged("ButtonClick grid"));
    EXPECT_EQ(f.tbrTools->Buttons("grid").Value(), ui::tbrPressed);
    // The action is looked up again after the pump, so the check holds even if the view has made
    // new actions for the buttons.
    EXPECT_TRUE(bar->findChild<QAction*>("grid")->isChecked());
    f.tbrTools->Buttons("new").Enabled = false;
    Pump();
    EXPECT_FALSE(bar->findChild<QAction*>("new")->isEnabled());

    f.prgLoad->Value = 60;
    f.sbrStatus->Panels(1).Text = "Loading machines...";
    f.tvwTree->Nodes("srv").Expanded = true;
    f.lvwList->ListItems(2).Selected = true;
    // The picture is saved, not compared: the test fails here only when saving fails.
    ASSERT_TRUE(qtview::SaveScreenshot(f, ScreenshotPath("common_controls")));
}

class frmToolFrame : public ui::MDIFormClass<frmToolFrame> {
  public:
    frmToolFrame() : MDIFormClass("frmToolFrame") {
        Bars.on.ToolClick = [](int, ui::Tool& t) { Log("ToolClick " + t.ID()); };
        Bars.on.BarNotify = [](int, ui::Bar& b, int32_t code) {
            Log("BarNotify " + b.Name() + " " + std::to_string(code));
        };
    }
    ui::Ctl<ui::ToolBarManager> Bars{this, "Bars"};

  protected:
    void Design() override {
        Caption = "Tool frame";
        Move(0, 0, 9000, 6000);
        // Tools are defined once by ID, and the menus and bars below then refer to them by that
        // ID. The definitions therefore come first.
        auto& t = Bars->Tools;
        t.Add("ID_mnuFILE", "&File", ui::ssTypeMenu);
        t.Add("ID_FILE_LOGON", "&Log on...");
        t.Add("ID_FILE_EXIT", "E&xit");
        t.Add("ID_mnuVIEW", "&View", ui::ssTypeMenu);
        t.Add("ID_VIEW_STATUS", "&Status bar").Behavior = ui::ssBehaviorToggle;
        t.Add("ID_REFRESH", "Refresh").PictureIndex = 7;
        t("ID_mnuFILE").SubTools.Add("ID_FILE_LOGON");
        t("ID_mnuFILE").SubTools.Add("ID_FILE_EXIT");
        t("ID_mnuVIEW").SubTools.Add("ID_VIEW_STATUS");
        // The bar's name becomes the object name of its QToolBar, and the tests find the bar by
        // it. This bar holds only menu tools, which its text-only buttons show as titles.
        auto& menu = Bars->Bars.Add("Menu Bar");
        menu.Tools.Add("ID_mnuFILE");
        menu.Tools.Add("ID_mnuVIEW");
        auto& main = Bars->Bars.Add("Main");
        main.Tools.Add("ID_REFRESH");
    }
};

TEST_F(CommonTest, ToolIdBarsDockOnTheFrame) {
    auto& f = frmToolFrame::instance();
    f.Show();
    Pump();
    auto* main = qobject_cast<QMainWindow*>(qtview::WindowOf(f));
    ASSERT_NE(main, nullptr);
    QToolBar* menuBar = main->findChild<QToolBar*>("Menu Bar");
    QToolBar* tools = main->findChild<QToolBar*>("Main");
    ASSERT_NE(menuBar, nullptr);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(main->toolBarArea(tools), Qt::TopToolBarArea);
    EXPECT_EQ(menuBar->toolButtonStyle(), Qt::ToolButtonTextOnly);
    // The client area stays the model's, the bars come on top of it.
    EXPECT_EQ(qtview::ClientOf(f)->size(), QSize(f.ScaleWidth() / 15, f.ScaleHeight() / 15));

    QAction* refresh = tools->findChild<QAction*>("ID_REFRESH");
    ASSERT_NE(refresh, nullptr);
    EXPECT_FALSE(refresh->icon().isNull());
    refresh->trigger();
    EXPECT_TRUE(Logged("ToolClick ID_REFRESH"));

    // A menu tool opens a menu of its sub-tools.
    QMenu* file = menuBar->findChild<QMenu*>("ID_mnuFILE");
    ASSERT_NE(file, nullptr);
    QStringList entries;
    for (QAction* a : file->actions()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"&Log on...", "E&xit"}));
    f.Bars->Tools("ID_FILE_EXIT").Enabled = false;
    Pump();
    file = menuBar->findChild<QMenu*>("ID_mnuFILE");
    EXPECT_FALSE(file->actions()[1]->isEnabled());

    // A toggle's State by code shows as a tick (and raises ToolClick, as the model does).
    f.Bars->Tools("ID_VIEW_STATUS").State = 1;
    // A tool's new state reaches an existing menu when the view takes its turn, so the tick is
    // read after a pump.
    Pump();
    QMenu* view = menuBar->findChild<QMenu*>("ID_mnuVIEW");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->actions()[0]->isChecked());

    ASSERT_TRUE(qtview::SaveScreenshot(f, ScreenshotPath("tool_frame")));

    // Bars hidden by code; closed by the person (BarNotify 0).
    f.Bars->Bars("Main").Visible = false;
    Pump();
    EXPECT_TRUE(tools->isHidden());
    EXPECT_EQ(qtview::ClientOf(f)->size(), QSize(f.ScaleWidth() / 15, f.ScaleHeight() / 15));
    // This action is how Qt itself lets a person show or hide a toolbar. The bar is showing, so
    // triggering it closes the bar, and the model must follow.
    menuBar->toggleViewAction()->trigger();
    EXPECT_TRUE(Logged("BarNotify Menu Bar 0"));
    EXPECT_FALSE(f.Bars->Bars("Menu Bar").Visible());
    // By now both bars are hidden and the exit tool is disabled. The next test uses the same form
    // class and expects it as designed, so this instance is let go.
    frmToolFrame::releaseInstance();
}

// A change of the tools' states leaves the bars' widgets in place; a menu
// opened before the view's next turn shows the model's states already; and
// every press of a menu title's access key opens it, however close they come.
TEST_F(CommonTest, ToolIdMenusOpenByTheirKeyWithTheModelsStates) {
    auto& f = frmToolFrame::instance();
    f.Show();
    Pump();
    auto* main = qobject_cast<QMainWindow*>(qtview::WindowOf(f));
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    // The access key works only in the active window. The wait is bounded at 100 pumps: if the
    // window never becomes active, the test goes on and fails at the count of openings without
    // hanging.
    for (int i = 0; i < 100 && QApplication::activeWindow() != main; ++i) Pump();
    QToolBar* menuBar = main->findChild<QToolBar*>("Menu Bar");
    ASSERT_NE(menuBar, nullptr);
    QMenu* file = menuBar->findChild<QMenu*>("ID_mnuFILE");
    ASSERT_NE(file, nullptr);
    int opened = 0;
    QObject::connect(file, &QMenu::aboutToShow, file, [&] { ++opened; });
    // No pump may follow before the key press. The point is that the menu shows this state
    // although the view has not had its turn yet.
    f.Bars->Tools("ID_FILE_EXIT").Enabled = false;
    // Both start as true, so a driver that never ran fails the check below.
    bool exitEnabled[] = {true, true};
    for (int press = 0; press < 2; ++press) {
        // Offscreen, the closed menu may keep the activation a desktop gives back.
        main->activateWindow();
        // This waits with processEvents and not with Pump, because Pump also calls Tick, which
        // would bring the menu up to date before it opens and leave nothing to test.
        for (int i = 0; i < 100 && QApplication::activeWindow() != main; ++i) QApplication::processEvents();
        // The driver is set up before the key press because an open menu can hold keyClick in a
        // loop of its own. Its function then runs inside that loop, notes the state and closes the
        // menu, which lets keyClick return.
        qttest::Driver close([&exitEnabled, file, press] {
            exitEnabled[press] = file->actions()[1]->isEnabled();
            file->close();
        });
        QTest::keyClick(main, Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(opened, press + 1);
        EXPECT_FALSE(exitEnabled[press]) << press;
    }
    Pump();
    // The same QMenu object must still be there: a changed state may not rebuild the bar.
    EXPECT_EQ(menuBar->findChild<QMenu*>("ID_mnuFILE"), file);
    f.Bars->Tools("ID_FILE_EXIT").Enabled = true;
    Pump();
    EXPECT_TRUE(file->actions()[1]->isEnabled());
    // A new caption is a new shape: the bar is built again.
    f.Bars->Tools("ID_FILE_EXIT").Caption = "&Quit";
    Pump();
    // From here the old pointer must not be used, since the rebuild may have deleted that menu.
    QMenu* rebuilt = menuBar->findChild<QMenu*>("ID_mnuFILE");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->actions()[1]->text(), "&Quit");
    frmToolFrame::releaseInstance();
}

// A frame with both a plain menu bar and a tool-ID manager's menu bar.
class frmTwoMenus : public ui::MDIFormClass<frmTwoMenus> {
  public:
    frmTwoMenus() : MDIFormClass("frmTwoMenus") {}
    ui::Ctl<ui::ToolBarManager> Bars{this, "Bars"};
    ui::Ctl<ui::Menu> mnuFile{this, "mnuFile"};
    ui::Ctl<ui::Menu> mnuFileExit{this, "mnuFileExit"};

  protected:
    void Design() override {
        Move(0, 0, 9000, 6000);
        mnuFile->Caption = "&File";
        mnuFileExit->Caption = "E&xit";
        mnuFileExit->Container = &mnuFile.get();
        auto& t = Bars->Tools;
        // The tool menu has the same captions as the plain menu above, so the two are told apart
        // by their widgets and not by their texts.
        t.Add("ID_mnuFILE", "&File", ui::ssTypeMenu);
        t.Add("ID_FILE_EXIT", "E&xit");
        t.Add("ID_REFRESH", "Refresh").PictureIndex = 7;
        t("ID_mnuFILE").SubTools.Add("ID_FILE_EXIT");
        Bars->Bars.Add("Menu Bar").Tools.Add("ID_mnuFILE");
        Bars->Bars.Add("Main").Tools.Add("ID_REFRESH");
    }
};

TEST_F(CommonTest, AShownToolIdMenuBarTakesThePlaceOfThePlainOne) {
    auto& f = frmTwoMenus::instance();
    f.Show();
    Pump();
    auto* main = qobject_cast<QMainWindow*>(qtview::WindowOf(f));
    ASSERT_NE(main, nullptr);
    QMenuBar* plain = qtview::MenuBarOf(f);
    QToolBar* menuBar = main->findChild<QToolBar*>("Menu Bar");
    QToolBar* tools = main->findChild<QToolBar*>("Main");
    ASSERT_TRUE(plain && menuBar && tools);
    // The changes add up: each case starts from the state the one before it left, so their order
    // matters.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool plainShown, barsShown;
    };
    // In the last case the manager is shown again, thanks to the case before it, and only its menu
    // bar is hidden. The plain menu bar comes back while "Main" stays, so both flags are true.
    const Case cases[] = {
        {"as designed", [] {}, false, true},
        {"manager hidden", [&] { f.Bars->Visible = false; }, true, false},
        {"manager shown", [&] { f.Bars->Visible = true; }, false, true},
        {"its menu bar hidden", [&] { f.Bars->Bars("Menu Bar").Visible = false; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Pump();
        EXPECT_EQ(plain->isVisible(), c.plainShown);
        EXPECT_EQ(tools->isVisible(), c.barsShown);
        // Whatever shows, the client area stays the model's.
        EXPECT_EQ(qtview::ClientOf(f)->size(), QSize(f.ScaleWidth() / 15, f.ScaleHeight() / 15));
    }
    EXPECT_FALSE(menuBar->isVisible());
    frmTwoMenus::releaseInstance();
}

}  // namespace
}  // namespace qttest

namespace qttest {
namespace {

class frmDrag : public ui::FormClass<frmDrag> {
  public:
    frmDrag() : FormClass("frmDrag") {
        // The key of the selected item becomes the dragged text, ";m7;" for the only row. The
        // selection is dereferenced unchecked, so a row must be selected before a drag starts.
        lvwFrom.on.OLEStartDrag = [this](int, ui::DataObject& data, int32_t& allowed) {
            data.SetText(";" + lvwFrom->SelectedItem.Raw()->Key() + ";");
            allowed = ui::vbDropEffectCopy | ui::vbDropEffectMove;
        };
        lvwFrom.on.OLECompleteDrag = [](int, int32_t& effect) { Log("Complete " + std::to_string(effect)); };
        // The place goes to HitTest as it comes, and a drop beside all nodes logs "-". The effect
        // set here is what the source gets in OLECompleteDrag: copy with Ctrl held, otherwise
        // move.
        tvwTo.on.OLEDragDrop = [this](int, ui::DataObject& data, int32_t& effect, int, int shift, float x,
                                      float y) {
            ui::Node* n = tvwTo->HitTest(x, y);
            Log("Drop " + data.GetText() + " on " + (n ? n->Text() : "-"));
            effect = (shift & ui::vbCtrlMask) ? ui::vbDropEffectCopy : ui::vbDropEffectMove;
        };
    }
    ui::Ctl<ui::ListView> lvwFrom{this, "lvwFrom"};
    ui::Ctl<ui::TreeView> tvwTo{this, "tvwTo"};
    ui::Ctl<ui::TreeView> tvwClosed{this, "tvwClosed"};

  protected:
    void Design() override {
        Move(0, 0, 9000, 5000);
        lvwFrom->Move(0, 0, 4000, 3000);
        lvwFrom->View = ui::lvwReport;
        lvwFrom->OLEDragMode = 1;
        lvwFrom->ColumnHeaders.Add(-1, "", "Machine", 3000);
        lvwFrom->ListItems.Add(-1, "m7", "ws-007");
        tvwTo->Move(4200, 0, 4000, 3000);
        tvwTo->OLEDropMode = 1;
        tvwTo->Nodes.Add(rt::Variant(), {}, "g1", "Group one");
        tvwTo->Nodes.Add(rt::Variant(), {}, "g2", "Group two");
        // OLEDropMode is left alone here, unlike on tvwTo, and that makes this the tree that
        // refuses drops.
        tvwClosed->Move(4200, 3100, 4000, 1500);
    }
};

TEST_F(CommonTest, DropOfAnItemOntoATreeRunsTheModelsDragEvents) {
    auto& f = frmDrag::instance();
    f.Show();
    Pump();
    // Selects the row the way a click does, because the start handler reads the selection.
    f.lvwFrom->UserClickItem(f.lvwFrom->ListItems(1));
    Events().clear();
    // Onto the second row of the tree (rows of 16 pixels; the tree's own border first).
    auto* tree = WidgetAs<QTreeWidget>(*f.tvwTo);
    // DropOnto takes pixels from the corner of the whole widget, border included, so here the
    // frame is not subtracted as it is for the hit tests.
    const QPoint second = tree->viewport()->mapTo(tree, tree->visualItemRect(tree->topLevelItem(1)).center());
    // The result is the effect the drop handler chose, 2 for a move. The log shows the order as
    // well: the target's drop comes first, then the source's completion with the same effect.
    EXPECT_EQ(qtview::DropOnto(*f.lvwFrom, *f.tvwTo, second.x(), second.y()), 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Drop ;m7; on Group two", "Complete 2"}));
    Events().clear();
    EXPECT_EQ(qtview::DropOnto(*f.lvwFrom, *f.tvwTo, second.x(), second.y(), true), 1);  // Ctrl copies
    // A control that takes no drops refuses it; nothing runs.
    Events().clear();
    // Here a refusal gives 0 and not even a completion entry. The mouse drag in the next test
    // differs: it has already begun when it meets this tree, so it ends with "Complete 0".
    EXPECT_EQ(qtview::DropOnto(*f.lvwFrom, *f.tvwClosed, 10, 10), 0);
    EXPECT_TRUE(Events().empty());
    frmDrag::releaseInstance();
}

// A person's drag with the mouse: pressed on the row, moved across, let go.
// The model's drag runs in stages as the pointer goes; the view runs it
// itself, so it works where the desktop has no drag loop.
TEST_F(CommonTest, AMouseDragRunsTheModelsDragInStages) {
    auto& f = frmDrag::instance();
    f.Show();
    Pump();
    auto* list = WidgetAs<QTreeWidget>(*f.lvwFrom);
    auto* tree = WidgetAs<QTreeWidget>(*f.tvwTo);
    auto* closed = WidgetAs<QTreeWidget>(*f.tvwClosed);
    ASSERT_TRUE(list && tree && closed);
    // Both points stay in viewport coordinates, because the mouse events below are sent to the
    // viewports themselves.
    const QPoint from = list->visualItemRect(list->topLevelItem(0)).center();
    const QPoint second = tree->visualItemRect(tree->topLevelItem(1)).center();
    struct Case {
        const char* name;
        QWidget* over;
        QPoint at;
        bool escape;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"onto the tree's second row",
         tree->viewport(),
         second,
         false,
         {"Drop ;m7; on Group two", "Complete 2"}},
        {"onto a tree that takes no drops", closed->viewport(), QPoint(10, 10), false, {"Complete 0"}},
        {"Esc cancels", tree->viewport(), second, true, {"Complete 0"}},
    };
    for (const Case& c : cases) {
        Events().clear();
        QWidget* vp = list->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        // The steps end 8, 16 and 24 pixels from the press, which passes Qt's default drag
        // distance of 10, so the press turns into a drag before the pointer leaves the list.
        for (int i = 1; i <= 3; ++i) QTest::mouseMove(vp, from + QPoint(0, 8 * i));
        QTest::mouseMove(c.over, c.at);
        // Esc comes while the button is still down. The release after it must then add nothing,
        // which is why the expected log holds a single "Complete 0" and no drop.
        if (c.escape) QTest::keyClick(c.over, Qt::Key_Escape);
        QTest::mouseRelease(c.over, Qt::LeftButton, {}, c.at);
        Pump();
        // The whole log is compared, so an extra or repeated event fails the case as surely as a
        // missing one.
        EXPECT_EQ(Events(), c.events) << c.name;
    }
    frmDrag::releaseInstance();
}

}  // namespace
}  // namespace qttest
