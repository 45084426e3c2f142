// Help as a person asks for it: the Help button of a dialog and of an error box
// and Help > Topics show the page of the window (its fields and their rules),
// never the box's message again, never a help file's path.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>

#include "Journey.h"
#include "core/frmOptions.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

class Help : public Journey {
  protected:
    static QString Title() {
        QWidget* w = qtview::HelpWindow();
        auto* title = w ? w->findChild<QLabel*>("HelpTitle") : nullptr;
        return title ? title->text() : QString();
    }
    static QString Page() {
        QWidget* w = qtview::HelpWindow();
        auto* page = w ? w->findChild<QTextBrowser*>("HelpText") : nullptr;
        return page ? page->toPlainText() : QString();
    }
    static bool HelpShown() {
        QWidget* w = qtview::HelpWindow();
        return w && w->isVisible();
    }
    // The help window's Close button, clicked.
    static void CloseHelp() {
        QWidget* w = qtview::HelpWindow();
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        // Through the window system, as a person's click comes (the window may hang on a modal dialog).
        QPushButton* close = box->button(QDialogButtonBox::Close);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, close->mapTo(w, close->rect().center()));
        EXPECT_TRUE(PumpUntil([] { return !HelpShown(); }));
    }
};

TEST_F(Help, TheHelpButtonOfADialogShowsItsTopicAndTheDialogStaysOpen) {
    LogOn();
    QString title, page;
    bool stillOpen = false;
    auto options = OnModal("frmOptions", [&](ui::Form& form) {
        Click(ButtonIn(qtview::WindowOf(form), "&Help"));
        ASSERT_TRUE(PumpUntil(HelpShown));
        title = Title();
        page = Page();
        CloseHelp();
        stillOpen = qtconsole::IsModalUp(form);
        Click(ButtonIn(qtview::WindowOf(form), "Cancel"));
    });
    ASSERT_TRUE(Menu("&File", "Op&tions..."));
    EXPECT_TRUE(options->Done());
    EXPECT_TRUE(stillOpen);
    // The page of the console's general topic, which holds the Options fields with their rules; no file
    // anywhere.
    EXPECT_EQ(title, "The Management Console");
    EXPECT_TRUE(page.contains("Logon timeout")) << page.toStdString();
    EXPECT_TRUE(page.contains("1 to 999 seconds")) << page.toStdString();
    EXPECT_FALSE(page.contains(".hlp")) << page.toStdString();
    EXPECT_FALSE(title.contains('/'));
}

TEST_F(Help, TheHelpButtonOfAnErrorBoxShowsThePageOfItsWindowNotTheMessage) {
    LogOn();
    QString message, title, page;
    std::unique_ptr<qtconsole::When> again;
    auto options = OnModal("frmOptions", [&](ui::Form& form) {
        // 99 minutes between updates: more than the 60 allowed.
        auto* interval =
            WidgetAs<QLineEdit>(static_cast<frmOptions&>(form).Texts[frmOptions::TextUpdateInterval]);
        Click(interval);
        QTest::keyClick(interval, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(interval, "99");
        auto refused = OnMessageBox([&](QMessageBox& box) {
            message = box.text();
            // Help leaves the question open: the box comes back for its answer.
            again = OnMessageBox([&](QMessageBox& back) {
                PumpUntil(HelpShown);
                title = Title();
                page = Page();
                Click(back.button(QMessageBox::Ok));
            });
            Click(box.button(QMessageBox::Help));
        });
        Click(ButtonIn(qtview::WindowOf(form), "OK"));
        EXPECT_TRUE(PumpUntil([&] { return refused->Done() && again && again->Done(); }));
        Click(ButtonIn(qtview::WindowOf(form), "Cancel"));
    });
    ASSERT_TRUE(Menu("&File", "Op&tions..."));
    EXPECT_TRUE(options->Done());
    EXPECT_TRUE(message.contains("Enter a value between 0 and 60")) << message.toStdString();
    // The page of the window the box came from, with the rule the value broke.
    EXPECT_EQ(title, "The Management Console");
    EXPECT_TRUE(page.contains("0 to 60 minutes")) << page.toStdString();
    EXPECT_FALSE(page.contains("Enter a value between")) << page.toStdString();
    if (HelpShown()) CloseHelp();
    // Nothing was kept.
    EXPECT_NE(Store()->Settings()->AutomaticUpdateInterval(), 99);
}

TEST_F(Help, HelpTopicsShowsTheContentsWithTheFirstSteps) {
    LogOn();
    ASSERT_TRUE(Menu("&Help", "&Topics..."));
    ASSERT_TRUE(PumpUntil(HelpShown));
    EXPECT_EQ(Title(), "Vorlane Management Console Help");
    const QString page = Page();
    EXPECT_TRUE(page.contains("First steps")) << page.toStdString();
    EXPECT_TRUE(page.contains("Create Machine Group")) << page.toStdString();
    EXPECT_FALSE(page.contains(".hlp")) << page.toStdString();
    EXPECT_FALSE(page.contains(QString::fromStdString(console_.StorePath()))) << page.toStdString();
    CloseHelp();
    // Asking for help changed nothing on the server.
    EXPECT_EQ(Store()->CurrentUser()->Name(), "qorroot");
}

}  // namespace
}  // namespace journey
