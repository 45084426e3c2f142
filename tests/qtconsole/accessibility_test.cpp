// What assistive technology is told of the console's windows: their roles and
// names read through QAccessible, as the AT-SPI bridge reads them.
#include <QAccessible>
#include <QMdiArea>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"

namespace qtconsole {
namespace {

// Starts the whole console for each test and checks the roles, names and child structure that Qt
// reports through QAccessible. The logon dialog has to be read from the callback that runs while
// it is open; the frame and its audit window are read after logging on. The helper passes a
// missing object on as a null interface, so each lookup is asserted before use. The interfaces
// belong to Qt's cache and are not deleted here.
QAccessibleInterface* Accessible(QObject* o) {
    return o ? QAccessible::queryAccessibleInterface(o) : nullptr;
}

TEST(Accessibility, ADialogIsADialogNamedByItsCaption) {
    Console console;
    console.Start();
    console.ClickSplashAndLogOn([&](frmLogon& d) {
        QAccessibleInterface* a = Accessible(qtview::WindowOf(d));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Dialog);
        EXPECT_EQ(a->text(QAccessible::Name), "Vorlane Logon");
        // Closes the dialog, which ClickSplashAndLogOn waits for after this callback returns.
        Console::TypeAndClickOK(d, "qorroot", console.RootPassword());
    });
}

// The tool-ID layout's bar of menus is a menu bar; each title a menu item
// whose child is its menu, and pressing it opens the menu.
TEST(Accessibility, TheToolIdMenuBarIsAMenuBarOfMenuItems) {
    Console console;
    frmMain& frame = console.StartAndLogOn();
    QAccessibleInterface* bar = Accessible(MenuBarOf(frame));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::MenuBar);
    QStringList titles;
    QAccessibleInterface* help = nullptr;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* item = bar->child(i);
        if (!item || item->state().invisible) continue;
        SCOPED_TRACE(item->text(QAccessible::Name).toStdString());
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_TRUE(item->state().hasPopup);
        ASSERT_EQ(item->childCount(), 1);
        EXPECT_EQ(item->child(0)->role(), QAccessible::PopupMenu);
        EXPECT_EQ(item->indexOfChild(item->child(0)), 0);
        titles << item->text(QAccessible::Name);
        if (titles.back() == "Help") help = item;
    }
    EXPECT_EQ(titles.mid(0, 2), (QStringList{"File", "Edit"})) << titles.join(", ").toStdString();
    ASSERT_NE(help, nullptr) << titles.join(", ").toStdString();
    auto* menu = qobject_cast<QMenu*>(help->child(0)->object());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(help->actionInterface(), nullptr);
    // Set up before the press because the menu may run its own loop inside doAction; the timer
    // then closes it from within.
    When open([menu] { return QApplication::activePopupWidget() == menu; }, [menu] { menu->close(); });
    help->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits for both: the closer has run and no popup is left open.
    EXPECT_TRUE(PumpUntil([&] { return open.Done() && !QApplication::activePopupWidget(); }));
}

TEST(Accessibility, TheWindowAreaAndTheGridsAreNamed) {
    Console console;
    frmMain& frame = console.StartAndLogOn();
    QAccessibleInterface* area = Accessible(qtview::MdiAreaOf(frame));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->text(QAccessible::Name), "Child windows");
    ASSERT_TRUE(frame.OpenSystemAuditView(0, false, false));
    frmMDIAuditSystem& audit = frmMDIAuditSystem::instance();
    Pump();
    for (int view : {0, 2}) {
        // View 0 is already open from the call above, so only view 2 has to be opened.
        if (view != 0) ASSERT_TRUE(frame.OpenSystemAuditView(view, false, false));
        Pump();
        SCOPED_TRACE(audit.Caption());
        QAccessibleInterface* grid = Accessible(qttest::Table(audit.GridViews[view]));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->role(), QAccessible::Table);
        // The expected name is the window's caption read after the switch, so each grid must carry
        // the caption of the view being shown.
        EXPECT_EQ(grid->text(QAccessible::Name).toStdString(), audit.Caption());
    }
}

}  // namespace
}  // namespace qtconsole
