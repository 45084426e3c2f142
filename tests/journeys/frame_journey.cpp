// The frame and its child window under a person's hands: resized, maximised
// and restored, the children cascaded and tiled; the program left and started
// again; a logoff and a new logon. At every step the grid fills its window,
// the status bar lies along the frame's bottom and the frame stays on the screen.
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableView>
#include <sstream>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"
#include "os/Settings.h"
#include "qt/QtAccess.h"
#include "rt/Strings.h"

namespace journey {
namespace {

frmMDIAuditSystem* AuditWindow() {
    for (auto& f : ui::Forms())
        if (auto* w = dynamic_cast<frmMDIAuditSystem*>(f.get()); w && w->IsLoaded() && w->Visible()) return w;
    return nullptr;
}

QMdiSubWindow* SubWindowOf(ui::Form& child) { return qobject_cast<QMdiSubWindow*>(qtview::WindowOf(child)); }

QTableView* ShownGrid(frmMDIAuditSystem& audit) {
    return WidgetAs<QTableView>(audit.GridViews[audit.View()]);
}

QRect RectIn(QWidget* w, QWidget* in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

// Whether the frame and the System Audit window are laid out for the size they
// have now; what is wrong goes to why.
bool LaidOut(frmMain& frame, frmMDIAuditSystem& audit, std::string& why) {
    std::ostringstream out;
    QWidget* window = qtview::WindowOf(frame);
    QWidget* client = qtview::ClientOf(frame);
    QWidget* status = qtview::WidgetOf(*frame.StatusBar);
    const auto mdis = client ? client->findChildren<QMdiArea*>() : QList<QMdiArea*>();
    QTableView* grid = ShownGrid(audit);
    QWidget* childClient = qtview::ClientOf(audit);
    if (!window || !client || !status || mdis.isEmpty() || !grid || !childClient) {
        why = "a window or widget is missing";
        return false;
    }
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    const QRect screen = window->screen()->availableGeometry();
    if (!screen.contains(window->frameGeometry()))
        out << "frame outside the screen: " << window->frameGeometry().x() << ","
            << window->frameGeometry().y() << " " << window->frameGeometry().width() << "x"
            << window->frameGeometry().height() << "; ";
    // The status bar's box along the bottom of the frame's area, as wide as it,
    // and the status bar filling the box inside its border.
    QWidget* box = qtview::WidgetOf(frame.Pictures[2]);
    const QRect s = box ? RectIn(box, client) : QRect();
    const QRect bar = RectIn(status, client);
    if (!box || !near(s.bottom(), client->height() - 1) || !near(s.width(), client->width()) ||
        std::abs(bar.width() - s.width()) > 4 || std::abs(bar.bottom() - s.bottom()) > 4)
        out << "status box at " << s.y() << " height " << s.height() << " width " << s.width() << ", bar "
            << bar.y() << " width " << bar.width() << " (model " << frame.StatusBar->Width() / 15 << ", box "
            << frame.Pictures[2].Width() / 15 << ", frame " << frame.ScaleWidth() / 15 << ") in "
            << client->width() << "x" << client->height() << "; ";
    // The child windows' area reaches down to the status bar: no blank band.
    const QRect area = RectIn(mdis.front(), client);
    if (!near(area.bottom() + 1, s.top()))
        out << "MDI area ends at " << area.bottom() << ", status at " << s.top() << "; ";
    // The grid fills its window, in the widgets and in the window's own idea of its size.
    if (grid->geometry() != childClient->rect())
        out << "grid " << grid->width() << "x" << grid->height() << " in " << childClient->width() << "x"
            << childClient->height() << "; ";
    const int tpp = ui::Screen().TwipsPerPixelX();
    if (!near(audit.ScaleWidth() / tpp, childClient->width()) ||
        !near(audit.ScaleHeight() / tpp, childClient->height()))
        out << "the window thinks it is " << audit.ScaleWidth() / tpp << "x" << audit.ScaleHeight() / tpp
            << "; ";
    // A maximised child fills the area.
    QMdiSubWindow* sub = SubWindowOf(audit);
    if (sub && sub->isMaximized() && sub->geometry() != mdis.front()->viewport()->rect())
        out << "maximised child " << sub->width() << "x" << sub->height() << "; ";
    why = out.str();
    return why.empty();
}

void ExpectLaidOut(frmMain& frame, frmMDIAuditSystem& audit, const char* when) {
    std::string why;
    PumpUntil([&] { return LaidOut(frame, audit, why); });
    EXPECT_TRUE(why.empty()) << when << ": " << why;
}

// The header section of the shown grid whose caption is text.
int ColumnOf(QTableView* grid, const QString& text) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == text) return c;
    return -1;
}

void ClickHeader(QTableView* grid, int col) {
    QHeaderView* h = grid->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    Pump();
}

// A click on a child window's maximise (or restore) button on its title bar.
void ClickMaximizeButton(QMdiSubWindow* sub) {
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    if (sub->isActiveWindow()) opt.state |= QStyle::State_Active;
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(0, 0, sub->width(), title);
    const auto control = sub->isMaximized() ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMaxButton;
    const QPoint at = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, control, sub).center();
    // The pointer comes over the button first: the title bar marks the button it is on.
    QTest::mouseMove(sub, at);
    QMouseEvent hover(QEvent::MouseMove, QPointF(at), QPointF(sub->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &hover);
    Pump();
    QTest::mouseClick(sub, Qt::LeftButton, {}, at);
    Pump();
}

TEST_F(Journey, FrameAndChildFollowEverySize) {
    frmMain& frame = LogOn();
    ASSERT_TRUE(PumpUntil([] { return AuditWindow() != nullptr; }));
    frmMDIAuditSystem& audit = *AuditWindow();
    QWidget* window = qtview::WindowOf(frame);

    // The frame opens over the lower right two thirds of the screen, its outer
    // edges inside the screen's area (moved or narrowed into it where the area is smaller).
    const int w3 = ui::Screen().Width() / ui::Screen().TwipsPerPixelX() / 3;
    const int h3 = ui::Screen().Height() / ui::Screen().TwipsPerPixelY() / 3;
    const QRect avail = window->screen()->availableGeometry();
    const int width = std::min(2 * w3, avail.width()), height = std::min(2 * h3, avail.height());
    const QRect expected(std::clamp(w3, avail.left(), avail.left() + avail.width() - width),
                         std::clamp(h3, avail.top(), avail.top() + avail.height() - height), width, height);
    const QRect outer = window->frameGeometry();
    EXPECT_NEAR(outer.left(), expected.left(), 2);
    EXPECT_NEAR(outer.top(), expected.top(), 2);
    EXPECT_NEAR(outer.width(), expected.width(), 2);
    EXPECT_NEAR(outer.height(), expected.height(), 2);
    EXPECT_EQ(audit.WindowState(), ui::vbMaximized);
    ExpectLaidOut(frame, audit, "at the start");

    // The window manager's maximise and restore buttons, and its border dragged.
    window->showMaximized();
    EXPECT_TRUE(PumpUntil([&] { return frame.WindowState() == ui::vbMaximized; }));
    ExpectLaidOut(frame, audit, "frame maximised");
    window->showNormal();
    EXPECT_TRUE(PumpUntil([&] { return frame.WindowState() == ui::vbNormal; }));
    ExpectLaidOut(frame, audit, "frame restored");
    window->resize(window->width() - 150, window->height() - 120);
    ExpectLaidOut(frame, audit, "frame made smaller");

    // Cascade: the only child stays as large as the area leaves it, not shrunk to its toolbar.
    ASSERT_TRUE(Menu("&Window", "&Cascade"));
    EXPECT_TRUE(PumpUntil([&] { return audit.WindowState() == ui::vbNormal; }));
    QMdiSubWindow* sub = SubWindowOf(audit);
    ASSERT_NE(sub, nullptr);
    EXPECT_GT(sub->height(), sub->mdiArea()->viewport()->height() / 2);
    ExpectLaidOut(frame, audit, "cascaded");

    // Maximised again by its title bar's button; tiled; maximised again and the frame resized.
    ClickMaximizeButton(sub);
    EXPECT_TRUE(PumpUntil([&] { return audit.WindowState() == ui::vbMaximized; }));
    ExpectLaidOut(frame, audit, "child maximised");
    ASSERT_TRUE(Menu("&Window", "Tile &Horizontally"));
    EXPECT_TRUE(PumpUntil([&] { return audit.WindowState() == ui::vbNormal; }));
    ExpectLaidOut(frame, audit, "tiled");
    ClickMaximizeButton(sub);
    EXPECT_TRUE(PumpUntil([&] { return audit.WindowState() == ui::vbMaximized; }));
    window->resize(window->width() + 100, window->height() + 80);
    ExpectLaidOut(frame, audit, "frame larger with the child maximised");
    window->showMaximized();
    ExpectLaidOut(frame, audit, "both maximised");
}

TEST_F(Journey, ChildWindowAndSortComeBackAfterARestart) {
    LogOn();
    ASSERT_TRUE(PumpUntil([] { return AuditWindow() != nullptr; }));
    frmMDIAuditSystem* audit = AuditWindow();
    QTableView* grid = ShownGrid(*audit);
    const int col = ColumnOf(grid, QStringLiteral("Event Source"));
    ASSERT_GE(col, 0);
    // Two clicks on the header: the rows by event source, the last first; the arrow on it.
    ClickHeader(grid, col);
    ClickHeader(grid, col);
    EXPECT_EQ(audit->SortCol(), col);
    EXPECT_EQ(audit->SortOrder(), ui::flexSortGenericDescending);
    EXPECT_TRUE(grid->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), col);
    // The child window in its own place: not maximised.
    ASSERT_TRUE(Menu("&Window", "&Cascade"));
    ASSERT_TRUE(PumpUntil([&] { return audit->WindowState() == ui::vbNormal; }));
    const QRect placed = SubWindowOf(*audit)->geometry();

    ASSERT_TRUE(Menu("&File", "E&xit"));
    ASSERT_TRUE(PumpUntil([] { return !frmMain::instance().IsLoaded(); }));
    // The records the exit wrote.
    const std::string app(frame::kWindowStatesApp);
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem", "State", ""), "0");
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem", "Visible", ""), "1");
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem0", "SortCol", ""), std::to_string(col));
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem0", "SortOrder", ""), "2");

    frmMain& frame = RestartAndLogOn();
    ASSERT_TRUE(PumpUntil([] { return AuditWindow() != nullptr; }));
    audit = AuditWindow();
    grid = ShownGrid(*audit);
    EXPECT_EQ(audit->WindowState(), ui::vbNormal);
    EXPECT_TRUE(PumpUntil([&] { return SubWindowOf(*audit)->geometry() == placed; }))
        << SubWindowOf(*audit)->geometry().x() << "," << SubWindowOf(*audit)->geometry().y() << " "
        << SubWindowOf(*audit)->width() << "x" << SubWindowOf(*audit)->height();
    EXPECT_EQ(audit->SortCol(), col);
    EXPECT_EQ(audit->SortOrder(), ui::flexSortGenericDescending);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), col);
    ui::VSFlexGrid& g = audit->GridViews[audit->View()];
    for (int32_t r = g.FixedRows() + 1; r < g.Rows(); ++r)
        EXPECT_GE(rt::UCase(g.TextMatrix(r - 1, col)), rt::UCase(g.TextMatrix(r, col))) << "row " << r;
    ExpectLaidOut(frame, *audit, "after the restart");
}

TEST_F(Journey, LogOffAndOnBringsTheChildWindowBack) {
    frmMain& frame = LogOn();
    ASSERT_TRUE(PumpUntil([] { return AuditWindow() != nullptr; }));
    ASSERT_TRUE(Menu("&File", "Logo&ff"));
    EXPECT_TRUE(PumpUntil([] { return AuditWindow() == nullptr; }));
    EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
    // The person clicks the frame: the window manager makes it the active window.
    EXPECT_EQ(ActiveWindow(), qtview::WindowOf(frame));

    auto logon = OnModal("frmLogon", [this](ui::Form&) {
        Type(QStringLiteral("qorroot"));
        Press(Qt::Key_Tab);
        Type(QString::fromStdString(password_));
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&File", "&Logon..."));
    EXPECT_TRUE(logon->Done());
    EXPECT_TRUE(PublicsVrdgui::Application->LoggedOn());
    // The window the logoff closed is back, without a click on a view.
    ASSERT_TRUE(PumpUntil([] { return AuditWindow() != nullptr; }));
    EXPECT_EQ(AuditWindow()->WindowState(), ui::vbMaximized);
    ExpectLaidOut(frame, *AuditWindow(), "after the new logon");
    EXPECT_EQ(Store()->CurrentUser()->Name(), "qorroot");
}

}  // namespace
}  // namespace journey
