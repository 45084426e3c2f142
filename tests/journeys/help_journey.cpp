// Help as a person asks for it: the Help button of a dialog and Help > Topics
// show the topic's title and the window's own text, never a help file's path.
#include <QDialogButtonBox>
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
    // The dialog's caption and its own texts; no file anywhere.
    EXPECT_EQ(title, "Options");
    EXPECT_TRUE(page.contains("View Settings")) << page.toStdString();
    EXPECT_FALSE(page.contains(".hlp")) << page.toStdString();
    EXPECT_FALSE(title.contains('/'));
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
