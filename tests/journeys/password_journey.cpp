// A new administrator replaces the printed password on the first day: log
// off, change it in the logon dialog, and log off and on again with the new one.
#include <QLineEdit>

#include "Journey.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

class Password : public Journey {
  protected:
    // In the logon dialog: the user name and the password typed into their
    // boxes, reached by the labels' accelerators.
    static void TypeUserAndPassword(ui::Form& logon, const std::string& password) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(logon); })) << "the logon dialog has no focus";
        Press(Qt::Key_U, Qt::AltModifier);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type("qorroot");
        Press(Qt::Key_P, Qt::AltModifier);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromStdString(password));
    }
    // A click on the frame's title: its window active again, as the desktop makes it.
    static void ClickFrame(frmMain& frame) {
        QWidget* window = qtview::WindowOf(frame);
        ASSERT_NE(window, nullptr);
        if (!window->isActiveWindow()) window->activateWindow();
        PumpUntil([&] { return window->isActiveWindow(); });
    }
    bool LoggedOn() const { return PublicsVrdgui::Application && PublicsVrdgui::Application->LoggedOn(); }
};

TEST_F(Password, ChangeItThenLogOffAndOnWithTheNewOne) {
    frmMain& frame = LogOn();
    const std::string printed = password_;
    const std::string chosen = "Lab-Admin-2026";

    ASSERT_TRUE(Menu("&File", "Logo&ff"));
    ASSERT_TRUE(PumpUntil([&] { return !LoggedOn(); }));
    ClickFrame(frame);

    bool changeShown = false;
    QString noted;
    auto logon = OnModal("frmLogon", [&](ui::Form& f) {
        TypeUserAndPassword(f, printed);
        auto change = OnModal("frmPasswordChange", [&](ui::Form& d) {
            changeShown = true;
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(d); })) << "the dialog has no focus";
            Type(QString::fromStdString(chosen));  // New password
            Press(Qt::Key_Tab);
            Type(QString::fromStdString(chosen));  // Verification
            // The server's word on the change, read and closed.
            auto note = OnMessageBox([&](QMessageBox& box) {
                noted = box.text();
                Press(Qt::Key_Return);
            });
            Press(Qt::Key_Return);  // Change
            EXPECT_TRUE(PumpUntil([&] { return note->Done(); })) << "the change said nothing";
        });
        Press(Qt::Key_C, Qt::AltModifier);  // "&Change Password"
        EXPECT_TRUE(PumpUntil([&] { return change->Done(); }));
    });
    ASSERT_TRUE(Menu("&File", "&Logon..."));
    EXPECT_TRUE(logon->Done());
    EXPECT_TRUE(changeShown);
    EXPECT_FALSE(noted.isEmpty());
    EXPECT_TRUE(PumpUntil([&] { return LoggedOn(); })) << "the change left no one logged on";
    password_ = chosen;

    // The server knows the new password and no longer the printed one.
    EXPECT_EQ(Store()->CurrentUser()->Name(), "qorroot");
    EXPECT_ANY_THROW(vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{console_.StorePath()})
                         ->Logon("qorroot", printed));

    // Off and on again with the new one.
    ASSERT_TRUE(Menu("&File", "Logo&ff"));
    ASSERT_TRUE(PumpUntil([&] { return !LoggedOn(); }));
    ClickFrame(frame);
    auto again = OnModal("frmLogon", [&](ui::Form& f) {
        TypeUserAndPassword(f, chosen);
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&File", "&Logon..."));
    EXPECT_TRUE(again->Done());
    EXPECT_TRUE(PumpUntil([&] { return LoggedOn(); }));
    EXPECT_EQ(PublicsVrdgui::Application->CurrentUser()->Name(), "qorroot");
}

}  // namespace
}  // namespace journey
