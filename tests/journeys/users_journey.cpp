// The root account gives a new colleague the console: adds him in User
// Management, gives him the console role and a GEM database, sets his
// password, and the colleague logs on with it; later root removes him again.
// Root cannot take the console role from himself. A user with the console role
// alone, logging on after root, gets none of root's policy windows back.
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include "PolicyJourney.h"
#include "qt/QtAccess.h"
#include "users/frmMDIUserManagement.h"
#include "users/frmUserAdd.h"

namespace journey {
namespace {

using Window = frmMDIUserManagement;

class Users : public Journey {
  protected:
    // The widget stands whole inside the window.
    static bool Inside(QWidget& window, QWidget& widget) {
        return QRect(QPoint(0, 0), window.size())
            .contains(QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()));
    }
    static QListWidget* ListOf(int index) {
        return WidgetAs<QListWidget>(Window::instance().ListBoxes[index]);
    }
    static QPushButton* ButtonOf(int index) {
        return WidgetAs<QPushButton>(Window::instance().Commands[index]);
    }
    static int RowOf(QListWidget* list, const QString& text) {
        for (int i = 0; list && i < list->count(); ++i)
            if (list->item(i)->text() == text) return i;
        return -1;
    }
    // A click on the entry's text.
    static void ClickEntry(QListWidget* list, const QString& text) {
        const int row = RowOf(list, text);
        ASSERT_GE(row, 0) << text.toStdString();
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        Pump();
    }
    // The entry picked, its box ticked with the space bar.
    static void Tick(QListWidget* list, const QString& text) {
        ClickEntry(list, text);
        Press(Qt::Key_Space);
        ASSERT_TRUE(PumpUntil([&] { return list->item(RowOf(list, text))->checkState() == Qt::Checked; }));
    }
    // User Management from the View menu, active with the root account shown.
    Window& OpenUserManagement() {
        EXPECT_TRUE(Menu("&View", "&User Management"));
        auto& w = Window::instance();
        // The first open reads every user and role: give it the time a loaded machine needs.
        EXPECT_TRUE(PumpUntil([&] { return w.IsLoaded() && w.Active() && w.EditedUser(); }, 10000));
        return w;
    }
    bool LoggedOn() const { return PublicsVrdgui::Application && PublicsVrdgui::Application->LoggedOn(); }
    // File > Logoff, then File > Logon... as the user with his password.
    // A click on the frame's title: its window active, as the desktop makes it.
    static void ClickFrame(frmMain& frame) {
        QWidget* window = qtview::WindowOf(frame);
        ASSERT_NE(window, nullptr);
        if (!window->isActiveWindow()) window->activateWindow();
        PumpUntil([&] { return window->isActiveWindow(); });
    }
    void LogOffAndOnAs(frmMain& frame, const std::string& user, const std::string& password) {
        ClickFrame(frame);
        ASSERT_TRUE(Menu("&File", "Logo&ff"));
        ASSERT_TRUE(PumpUntil([&] { return !LoggedOn(); }));
        ClickFrame(frame);
        auto logon = OnModal("frmLogon", [&](ui::Form& f) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); }));
            Press(Qt::Key_U, Qt::AltModifier);
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(QString::fromStdString(user));
            Press(Qt::Key_P, Qt::AltModifier);
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(QString::fromStdString(password));
            Press(Qt::Key_Return);
        });
        ASSERT_TRUE(Menu("&File", "&Logon..."));
        EXPECT_TRUE(logon->Done());
        ASSERT_TRUE(PumpUntil([&] { return LoggedOn(); }));
    }
};

TEST_F(Users, RootAddsAColleagueWhoLogsOnAndIsRemovedLater) {
    frmMain& frame = LogOn();
    const std::string password = "Colleague-Pw-6620";
    Window& w = OpenUserManagement();
    QListWidget* users = ListOf(Window::ListUsers);
    QListWidget* roles = ListOf(Window::ListRoles);
    QListWidget* databases = ListOf(Window::ListDatabases);
    ASSERT_TRUE(users && roles && databases);

    // Add: the name after the prefix, the password twice.
    auto add = OnModal("frmUserAdd", [&](ui::Form& d) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(d); }));
        // Every line of the advice above the boxes shows.
        QWidget* dialog = qtview::WindowOf(d);
        auto* advice = WidgetAs<QLabel>(*static_cast<frmUserAdd&>(d).Label1);
        ASSERT_TRUE(dialog && advice);
        EXPECT_GE(advice->height(), advice->heightForWidth(advice->width()));
        EXPECT_TRUE(Inside(*dialog, *advice));
        EXPECT_TRUE(qttest::CutTexts(dialog).isEmpty()) << qttest::CutTexts(dialog).join('|').toStdString();
        Type("colleague");
        Press(Qt::Key_Tab);
        Type(QString::fromStdString(password));
        Press(Qt::Key_Tab);
        Type(QString::fromStdString(password));
        Press(Qt::Key_Return);
    });
    Click(ButtonOf(Window::CommandAdd));
    ASSERT_TRUE(PumpUntil([&] { return add->Done() && RowOf(users, "qorcolleague") >= 0; }));
    ASSERT_NE(Store()->Users()->ItemByName("qorcolleague"), nullptr);

    // The console role and the first GEM database, applied.
    ClickEntry(users, "qorcolleague");
    ASSERT_TRUE(PumpUntil([&] { return w.EditedUser()->Name() == "qorcolleague" && roles->isEnabled(); }));
    Tick(roles, roles->item(0)->text());  // the console role comes first
    Tick(databases, databases->item(0)->text());
    Click(ButtonOf(Window::CommandApply));
    ASSERT_TRUE(PumpUntil([&] { return !w.Commands[Window::CommandApply].Enabled(); }));
    auto store = Store();
    auto stored = store->Users()->ItemByName("qorcolleague");
    EXPECT_TRUE(stored->HasRole("QORMNCON"));
    EXPECT_EQ(stored->Databases()->Count(), 1);

    // His password, set in Change Password.
    bool told = false;
    auto change = OnModal("frmPasswordChange", [&](ui::Form& d) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(d); }));
        Type(QString::fromStdString(password));
        Press(Qt::Key_Tab);
        Type(QString::fromStdString(password));
        auto note = OnMessageBox([&](QMessageBox& box) {
            told = box.text().contains("successfully");
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_Return);
        EXPECT_TRUE(PumpUntil([&] { return note->Done(); }));
    });
    Click(ButtonOf(Window::CommandChangePassword));
    ASSERT_TRUE(PumpUntil([&] { return change->Done(); }));
    EXPECT_TRUE(told);

    // Closed, so that his logon does not reopen it; the colleague logs on with his password.
    Click(ButtonOf(Window::CommandClose));
    ASSERT_TRUE(PumpUntil([&] { return !w.IsLoaded(); }));
    // The person clicks into the window that stays open.
    if (QMdiSubWindow* left = qtview::MdiAreaOf(frame)->activeSubWindow()) Click(left->widget());
    LogOffAndOnAs(frame, "qorcolleague", password);
    EXPECT_EQ(PublicsVrdgui::Application->CurrentUser()->Name(), "qorcolleague");

    // Root again: the colleague removed.
    LogOffAndOnAs(frame, "qorroot", password_);
    Window& again = OpenUserManagement();
    users = ListOf(Window::ListUsers);
    ClickEntry(users, "qorcolleague");
    ASSERT_TRUE(PumpUntil([&] { return again.EditedUser()->Name() == "qorcolleague"; }));
    auto sure = OnMessageBox([&](QMessageBox& box) {
        EXPECT_TRUE(box.text().contains("remove User 'qorcolleague'"));
        Press(Qt::Key_Return);  // Yes
    });
    Click(ButtonOf(Window::CommandRemove));
    ASSERT_TRUE(PumpUntil([&] { return sure->Done() && RowOf(users, "qorcolleague") < 0; }));
    EXPECT_EQ(Store()->Users()->ItemByName("qorcolleague"), nullptr);
}

TEST_F(Users, MaximisedTheListsAndButtonsFillTheWindow) {
    LogOn();
    Window& w = OpenUserManagement();
    auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(w));
    ASSERT_NE(sub, nullptr);
    QListWidget* roles = ListOf(Window::ListRoles);
    const int normalWidth = roles->width();
    ClickTitleBarButton(sub, QStyle::SC_TitleBarMaxButton);
    ASSERT_TRUE(PumpUntil([&] { return sub->isMaximized() && w.WindowState() == ui::vbMaximized; }));
    Pump();
    QWidget* client = sub->widget();
    ASSERT_NE(client, nullptr);
    // The close button at the bottom right, the lists down to the buttons over it.
    QPushButton* close = ButtonOf(Window::CommandClose);
    const QRect closeAt(close->mapTo(client, QPoint(0, 0)), close->size());
    EXPECT_GT(closeAt.right(), client->width() - 40);
    EXPECT_GT(closeAt.bottom(), client->height() - 40);
    // The roles take half the width, grown with the window.
    EXPECT_GT(roles->width(), normalWidth);
    EXPECT_GT(roles->width(), client->width() * 4 / 10);
    for (QWidget* child : client->findChildren<QWidget*>())
        if (child->isVisibleTo(client) && child->parentWidget() && !qobject_cast<QScrollBar*>(child))
            EXPECT_TRUE(Inside(*client, *child)) << child->metaObject()->className();
    // Each role is read whole, with no scroll bar to reach its end.
    EXPECT_FALSE(roles->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(qttest::CutTexts(client).isEmpty());
    EXPECT_TRUE(qtconsole::SaveScreenshot(w, "user_management_maximised"));
}

TEST_F(Users, RootCannotUntickHisOwnConsoleRole) {
    LogOn();
    Window& w = OpenUserManagement();
    QListWidget* users = ListOf(Window::ListUsers);
    QListWidget* roles = ListOf(Window::ListRoles);
    ClickEntry(users, "qorroot");
    ASSERT_TRUE(PumpUntil([&] { return w.EditedUser()->Name() == "qorroot"; }));
    ASSERT_EQ(roles->item(0)->checkState(), Qt::Checked);
    // The list is locked for the root account: a click and the space bar change nothing.
    EXPECT_FALSE(roles->isEnabled());
    QTest::mouseClick(roles->viewport(), Qt::LeftButton, {}, roles->visualItemRect(roles->item(0)).center());
    Press(Qt::Key_Space);
    Pump();
    EXPECT_EQ(roles->item(0)->checkState(), Qt::Checked);
    EXPECT_FALSE(w.Commands[Window::CommandApply].Enabled());
    EXPECT_TRUE(Store()->CurrentUser()->HasRole("QORMNCON"));
}

TEST_F(Users, AUserWithoutPolicyRolesGetsNoPolicyWindowBackAtHisLogon) {
    frmMain& frame = LogOn();
    const std::string password = "Viewer-Pw-6620";
    {
        auto store = Store();
        auto viewer = store->Users()->Add("qorviewer", password, password);
        viewer->AddRole(store->Roles()->ItemByName("QORMNCON"));
    }
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    ASSERT_NE(OpenFromPolicies(QStringLiteral("Draft"), "Draft"), nullptr);

    LogOffAndOnAs(frame, "qorviewer", password);
    Pump();
    EXPECT_EQ(EditorOn("Draft"), nullptr);
    auto* explorer = frame::FirstLoaded<frame::IPolicyExplorerWindow>();
    EXPECT_TRUE(explorer == nullptr || !explorer->Window().Visible());
    EXPECT_EQ(ModalForm("frmEditRule"), nullptr);
}

}  // namespace
}  // namespace journey
