// The MDI frame through the view: a main window with its MDI area, children
// as sub-windows, the menu bar from the form's menus, aligned bars.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>

#include "QtTestSupport.h"
#include "SampleForms.h"

namespace qttest {
namespace {

class MdiTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        Events().clear();
    }
    bool Logged(const std::string& e) const {
        return std::find(Events().begin(), Events().end(), e) != Events().end();
    }
    QMenu* TopMenu(ui::Form& f, const QString& title) {
        for (QAction* a : qtview::MenuBarOf(f)->actions())
            if (a->menu() && a->text() == title) return a->menu();
        return nullptr;
    }
};

TEST_F(MdiTest, FrameIsAMainWindowWithItsChildInTheMdiArea) {
    auto& frame = frmSampleFrame::instance();
    frame.Show();
    auto child = ui::New<frmSampleChild>();
    child->Show();
    Pump();

    auto* main = qobject_cast<QMainWindow*>(qtview::WindowOf(frame));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), "Sample Console");
    EXPECT_EQ(main->pos(), QPoint(40, 27));  // 600 x 400 twips, to the nearest pixel
    QMdiArea* area = qtview::MdiAreaOf(frame);
    ASSERT_NE(area, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(*child));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), area);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->windowTitle(), "Notes");
    EXPECT_EQ(area->activeSubWindow(), sub);
    EXPECT_EQ(frame.ActiveForm(), child.get());

    // The status strip is aligned to the bottom; the MDI area takes the rest.
    QWidget* status = qtview::WidgetOf(*frame.picStatus);
    EXPECT_EQ(status->geometry().bottom(), qtview::ClientOf(frame)->rect().bottom());
    EXPECT_EQ(area->geometry().bottom() + 1, status->geometry().top());
    EXPECT_EQ(WidgetAs<QLabel>(*frame.lblStatus)->parentWidget()->parentWidget(), status);

    // The child's controls, its multi-line text with CR LF line ends in the model.
    auto* notes = WidgetAs<QPlainTextEdit>(*child->txtNotes);
    ASSERT_NE(notes, nullptr);
    child->txtNotes->Text = "one\r\ntwo";
    EXPECT_EQ(notes->toPlainText(), "one\ntwo");
    notes->setPlainText("three\nfour");
    EXPECT_EQ(child->txtNotes->Text(), "three\r\nfour");
    EXPECT_EQ(WidgetAs<QListWidget>(*child->lstItems)->count(), 3);
}

TEST_F(MdiTest, ChildActivationGoesBothWays) {
    auto& frame = frmSampleFrame::instance();
    frame.Show();
    auto a = ui::New<frmSampleChild>();
    auto b = ui::New<frmSampleChild>();
    a->Show();
    b->Caption = "Second";
    b->Show();
    Pump();
    QMdiArea* area = qtview::MdiAreaOf(frame);
    EXPECT_EQ(frame.ActiveForm(), b.get());
    EXPECT_EQ(area->activeSubWindow(), qtview::WindowOf(*b));
    Events().clear();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(qtview::WindowOf(*a)));  // the person picks a
    EXPECT_EQ(frame.ActiveForm(), a.get());
    EXPECT_TRUE(Logged("child Form_Activate"));
    EXPECT_TRUE(Logged("child Form_Deactivate"));
    b->UserActivate();  // and the model's choice shows
    EXPECT_EQ(area->activeSubWindow(), qtview::WindowOf(*b));

    // Closing a sub-window unloads its form.
    qtview::WindowOf(*b)->close();
    EXPECT_FALSE(b->IsLoaded());
    EXPECT_EQ(frame.ActiveForm(), a.get());
}

// A child opened while another top-level window is active (here an open menu)
// stays the active one when the frame is active again: the focus Qt gives
// back is in it, not in the child that had it before.
TEST_F(MdiTest, AChildOpenedUnderAnOpenMenuStaysActiveWhenTheMenuCloses) {
    auto& frame = frmSampleFrame::instance();
    frame.Show();
    auto a = ui::New<frmSampleChild>();
    a->Show();
    QWidget* main = qtview::WindowOf(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    WidgetAs<QPlainTextEdit>(*a->txtNotes)->setFocus();
    Pump();

    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    menu.popup(main->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    auto b = ui::New<frmSampleChild>();
    b->Caption = "Second";
    b->txtNotes->Enabled = false;  // still loading: nothing of it takes the focus yet
    b->lstItems->Enabled = false;
    b->Show();
    Pump();
    menu.close();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    Pump();
    EXPECT_EQ(frame.ActiveForm(), b.get());
    EXPECT_EQ(qtview::MdiAreaOf(frame)->activeSubWindow(), qtview::WindowOf(*b));
}

TEST_F(MdiTest, ChildGeometryAndWindowState) {
    auto& frame = frmSampleFrame::instance();
    frame.Show();
    auto child = ui::New<frmSampleChild>();
    child->Show();
    Pump();
    auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(*child));
    child->Move(1500, 750);
    EXPECT_EQ(sub->pos(), QPoint(100, 50));
    // The model's client area is the sub-window's content.
    EXPECT_EQ(sub->widget()->size(), QSize(child->ScaleWidth() / 15, child->ScaleHeight() / 15));
    sub->resize(sub->width() + 60, sub->height() + 30);  // the person drags the border
    Pump();
    EXPECT_EQ(sub->widget()->size(), QSize(child->ScaleWidth() / 15, child->ScaleHeight() / 15));
    EXPECT_EQ(qtview::WidgetOf(*child->lstItems)->width(), (child->ScaleWidth() - 240) / 15);

    child->WindowState = ui::vbMaximized;
    EXPECT_TRUE(sub->isMaximized());
    sub->showNormal();
    Pump();
    EXPECT_EQ(child->WindowState(), ui::vbNormal);
    EXPECT_EQ(sub->widget()->size(), QSize(child->ScaleWidth() / 15, child->ScaleHeight() / 15));

    frame.Arrange(1);  // tile horizontally: full width, stacked
    Pump();
    EXPECT_EQ(sub->width(), qtview::MdiAreaOf(frame)->viewport()->width());
}

TEST_F(MdiTest, MenuBarFollowsTheMenus) {
    auto& frame = frmSampleFrame::instance();
    frame.Show();
    Pump();
    QMenuBar* bar = qtview::MenuBarOf(frame);
    ASSERT_NE(bar, nullptr);
    QMenu* file = TopMenu(frame, "&File");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 3);
    EXPECT_EQ(file->actions()[0]->text(), "&New window");
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    EXPECT_EQ(qtview::ActionOf(*frame.mnuFileNew)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(qtview::ActionOf(*frame.mnuViewStatus)->isChecked());

    // A person's pick raises Click; opening a menu clicks its title first.
    emit file->aboutToShow();
    EXPECT_TRUE(Logged("mnuFile_Click"));
    qtview::ActionOf(*frame.mnuFileNew)->trigger();
    EXPECT_TRUE(Logged("mnuFileNew_Click"));
    qtview::ActionOf(*frame.mnuViewStatus)->trigger();  // the handler unticks it and hides the bar
    EXPECT_FALSE(qtview::ActionOf(*frame.mnuViewStatus)->isChecked());
    EXPECT_TRUE(qtview::WidgetOf(*frame.picStatus)->isHidden());
    EXPECT_EQ(qtview::MdiAreaOf(frame)->geometry(), qtview::ClientOf(frame)->rect());

    // Changes by code.
    frame.mnuFileNew->Enabled = false;
    EXPECT_FALSE(qtview::ActionOf(*frame.mnuFileNew)->isEnabled());
    frame.mnuFileNew->Caption = "&Open window";
    EXPECT_EQ(qtview::ActionOf(*frame.mnuFileNew)->text(), "&Open window");
    frame.mnuView->Visible = false;
    EXPECT_FALSE(qtview::ActionOf(*frame.mnuView)->isVisible());
    qtview::ActionOf(*frame.mnuFileNew)->trigger();  // disabled: nothing
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "mnuFileNew_Click"), 1);

    // A menu entry moved to another menu rebuilds the bar.
    frame.mnuFileExit->Container = frame.mnuView.shared();
    Pump();
    EXPECT_EQ(TopMenu(frame, "&File")->actions().size(), 2);

    // The window list names the children.
    auto child = ui::New<frmSampleChild>();
    child->Show();
    Pump();
    QMenu* window = TopMenu(frame, "&Window");
    emit window->aboutToShow();
    QStringList texts;
    for (QAction* a : window->actions()) texts << a->text();
    EXPECT_TRUE(texts.contains("&1 Notes")) << texts.join(",").toStdString();

    // Exit unloads the frame, its children first.
    qtview::ActionOf(*frame.mnuFileExit)->trigger();
    EXPECT_FALSE(frame.IsLoaded());
    EXPECT_FALSE(child->IsLoaded());
    EXPECT_EQ(qtview::WindowOf(frame), nullptr);
}

TEST_F(MdiTest, ScreenshotOfTheFrame) {
    auto& frame = frmSampleFrame::instance();
    frame.Show();
    auto child = ui::New<frmSampleChild>();
    child->Show();
    child->txtNotes->Text = "Two machines answered.\r\nOne did not.";
    child->lstItems->ListIndex = 1;
    Pump();
    const std::string path = ScreenshotPath("sample_frame");
    ASSERT_TRUE(qtview::SaveScreenshot(frame, path));
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
}

}  // namespace
}  // namespace qttest
