// User Management as a person uses it in the running console on its demo
// store: opened from the main toolbar, a demo user's role ticked and applied,
// the root account's lists locked, a user added through the dialog's masked
// boxes and his password set, each seen in a screenshot.
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "ConsoleSession.h"
#include "core/frmPasswordChange.h"
#include "engine/Engine.h"
#include "users/frmMDIUserManagement.h"
#include "users/frmUserAdd.h"

namespace qtconsole {
namespace {

using qttest::Box;
using qttest::Button;
using qttest::WidgetAs;
using Window = frmMDIUserManagement;

class UsersTest : public ::testing::Test {
  protected:
    // A second connection to the store, as qorroot.
    std::shared_ptr<vrdeng50::clsApplication> Store() {
        auto app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{console_.StorePath()});
        app->Logon("qorroot", console_.RootPassword());
        return app;
    }
    static QListWidget* ListOf(int index) {
        return WidgetAs<QListWidget>(Window::instance().ListBoxes[index]);
    }
    // A click on the entry's text, as a person picks it.
    static void ClickRow(QListWidget* list, int row) {
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->item(row), nullptr);
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        Pump();
    }
    // The entry picked, then its box ticked or unticked with the space bar.
    static void ToggleRow(QListWidget* list, int row) {
        ClickRow(list, row);
        QTest::keyClick(list, Qt::Key_Space);
        Pump();
    }
    Console console_;
};

TEST_F(UsersTest, TickARoleApplyAddAUserAndSetHisPassword) {
    frmMain& frame = console_.StartAndLogOn();
    QWidget* main = qtview::WindowOf(frame);
    ASSERT_NE(main, nullptr);
    QToolBar* tools = main->findChild<QToolBar*>("Main");
    ASSERT_NE(tools, nullptr);
    QAction* open = nullptr;
    for (QAction* a : tools->actions())
        if (a->objectName() == "ID_MAINUSERS") open = a;
    ASSERT_NE(open, nullptr);
    Click(tools->widgetForAction(open));
    auto& w = Window::instance();
    ASSERT_TRUE(PumpUntil([&] { return w.IsLoaded() && w.Visible() && w.EditedUser(); }));
    QListWidget* users = ListOf(Window::ListUsers);
    QListWidget* roles = ListOf(Window::ListRoles);
    QListWidget* databases = ListOf(Window::ListDatabases);
    ASSERT_TRUE(users && roles && databases);
    ASSERT_EQ(users->count(), 3);
    EXPECT_EQ(users->item(0)->text(), "qorroot");
    EXPECT_EQ(users->item(1)->text(), "qoraudit");
    // Only the GEM databases, sorted; the root account opens locked.
    ASSERT_EQ(databases->count(), 3);
    EXPECT_EQ(databases->item(0)->text(), "GEM1 (Windows servers)");
    EXPECT_FALSE(roles->isEnabled());
    EXPECT_FALSE(databases->isEnabled());

    // A demo user's role ticked and applied.
    ClickRow(users, 1);
    ASSERT_TRUE(PumpUntil([&] { return w.EditedUser()->Name() == "qoraudit" && roles->isEnabled(); }));
    EXPECT_EQ(databases->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(roles->item(1)->checkState(), Qt::Unchecked);
    ToggleRow(roles, 1);  // QORADSYS
    ASSERT_TRUE(PumpUntil([&] { return w.ListBoxes[Window::ListRoles].Selected(1); }));
    EXPECT_EQ(roles->currentRow(), -1);  // the caret hidden, the tick shown
    EXPECT_EQ(roles->item(1)->checkState(), Qt::Checked);
    QPushButton* apply = Button(w.Commands[Window::CommandApply]);
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(SaveScreenshot(w, "user_management"));
    Click(apply);
    ASSERT_TRUE(PumpUntil([&] { return !apply->isEnabled(); }));
    EXPECT_TRUE(Store()->Users()->ItemByName("qoraudit")->HasRole("QORADSYS"));

    // The root account: his lists locked.
    ClickRow(users, 0);
    ASSERT_TRUE(PumpUntil([&] { return w.EditedUser()->Name() == "qorroot"; }));
    EXPECT_FALSE(roles->isEnabled());
    EXPECT_FALSE(databases->isEnabled());
    EXPECT_TRUE(SaveScreenshot(w, "user_management_root"));

    // A user added through the masked boxes.
    When add(ModalUp<frmUserAdd>, [&] {
        auto& d = frmUserAdd::instance();
        QLineEdit* name = Box(d.Texts[frmUserAdd::TextName]);
        QLineEdit* password = Box(d.Texts[frmUserAdd::TextPassword]);
        QLineEdit* verification = Box(d.Texts[frmUserAdd::TextVerification]);
        ASSERT_TRUE(name && password && verification);
        EXPECT_EQ(name->text(), "qor");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(verification->echoMode(), QLineEdit::Password);
        name->setFocus();
        name->end(false);
        QTest::keyClicks(name, "Shot");
        TypeInto(password, "Shot-Pass-4471");
        TypeInto(verification, "Shot-Pass-4471");
        EXPECT_TRUE(SaveScreenshot(d, "add_user"));
        Click(Button(d.Commands[frmUserAdd::CommandOK]));
    });
    Click(Button(w.Commands[Window::CommandAdd]));
    ASSERT_TRUE(PumpUntil([&] { return add.Done() && !ModalUp<frmUserAdd>(); }));
    ASSERT_EQ(users->count(), 4);
    EXPECT_EQ(users->item(3)->text(), "qorshot");
    EXPECT_NE(Store()->Users()->ItemByName("qorshot"), nullptr);

    // His password set through Change Password.
    ClickRow(users, 3);
    ASSERT_TRUE(PumpUntil([&] { return w.EditedUser()->Name() == "qorshot"; }));
    When change(ModalUp<frmPasswordChange>, [&] {
        auto& d = frmPasswordChange::instance();
        EXPECT_EQ(Box(d.txtEdit[frmPasswordChange::EditUserName])->text(), "qorshot");
        TypeInto(Box(d.txtEdit[frmPasswordChange::EditNewPassword]), "Shot-Pass-5582");
        TypeInto(Box(d.txtEdit[frmPasswordChange::EditVerification]), "Shot-Pass-5582");
        EXPECT_TRUE(SaveScreenshot(d, "change_password"));
        When told([] { return MessageBoxUp() != nullptr; },
                  [] { Click(MessageBoxUp()->button(QMessageBox::Ok)); });
        Click(Button(d.cmdAction[frmPasswordChange::ActionChange]));
        EXPECT_TRUE(PumpUntil([&] { return told.Done(); }));
    });
    Click(Button(w.Commands[Window::CommandChangePassword]));
    ASSERT_TRUE(PumpUntil([&] { return change.Done() && !ModalUp<frmPasswordChange>(); }));
    // The new password is taken (he has no console role yet: refused for that alone).
    auto as = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{console_.StorePath()});
    try {
        as->Logon("qorshot", "Shot-Pass-5582");
        ADD_FAILURE() << "logged on without the console role";
    } catch (const rt::Error& e) {
        EXPECT_EQ(vrdeng50::EngineCode(e.Number()), vrdeng50::code::NoConsolePermission);
    }
}

}  // namespace
}  // namespace qtconsole
