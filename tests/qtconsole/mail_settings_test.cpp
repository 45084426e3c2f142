// The mail and excerpt settings window and the Define Url dialog in the running
// console on its demo store, opened from the toolbar and the Tools menu, each
// seen in a screenshot.
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "engine/Engine.h"
#include "os/Registry.h"
#include "reporting/frmGetUrl.h"
#include "reporting/frmMDIMailExcerpts.h"

namespace qtconsole {
namespace {

using qttest::WidgetAs;
using W = frmMDIMailExcerpts;

// The frame's tool button of a tool ID.
QToolButton* ToolButton(frmMain& frame, const QString& id) {
    // Returns null while the frame has no window yet, so a caller can poll this until the button
    // turns up.
    QWidget* window = qtview::WindowOf(frame);
    if (!window) return nullptr;
    // Only a button that is on screen counts, since the caller goes on to click it. A tool button
    // may have no default action, so that is tested before its object name, which holds the tool
    // ID, is compared.
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->isVisible() && b->defaultAction() && b->defaultAction()->objectName() == id) return b;
    return nullptr;
}

// The order matters: hasInstance() short-circuits the rest, so polling this before the window
// exists never reaches instance().
bool MailWindowUp() { return W::hasInstance() && W::instance().IsLoaded() && W::instance().Visible(); }

class MailSettingsTest : public ::testing::Test {
  protected:
    Console console_;
};

TEST_F(MailSettingsTest, TheToolbarOpensTheWindowAndAGroupIsAddedOnGem1) {
    frmMain& frame = console_.StartAndLogOn();
    QToolButton* tool = nullptr;
    // The condition assigns tool as it polls, so the wait ends with the very button that satisfied
    // it.
    ASSERT_TRUE(PumpUntil([&] { return (tool = ToolButton(frame, "ID_MAINEMAILEXCERPT")) != nullptr; }));
    Click(tool);
    ASSERT_TRUE(PumpUntil(MailWindowUp));
    W& w = W::instance();
    QWidget* window = qtview::WindowOf(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Vexil Mail & Excerpt Settings");
    auto* warning = WidgetAs<QPlainTextEdit>(w.Texts[W::TextWarning]);
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->toPlainText().startsWith("Important:"));
    EXPECT_TRUE(SaveScreenshot(w, "mail_settings_general"));

    auto* tabs = qtview::WidgetOf(w.TabStrips[0])->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Qt counts tabs from 0, so reading tab 1 below needs at least two.
    ASSERT_GE(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "GEM1");
    // A real mouse click at the tab's centre takes the same path as a person's, which setting the
    // current index in code would not.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // GEM1 starts with one group; waiting for that count first makes the 2 after Add proof that
    // the click added a row.
    ASSERT_TRUE(PumpUntil([&] { return w.ListViews[W::ListGroups].ListItems.Count() == 1; }));
    Click(WidgetAs<QPushButton>(w.Commands[W::CommandAdd]));
    ASSERT_TRUE(PumpUntil([&] { return w.ListViews[W::ListGroups].ListItems.Count() == 2; }));
    auto* experts = WidgetAs<QTreeWidget>(w.ListViews[W::ListExperts]);
    ASSERT_NE(experts, nullptr);
    ASSERT_GT(experts->topLevelItemCount(), 1);
    EXPECT_EQ(experts->topLevelItem(0)->text(0), "Overview");
    EXPECT_TRUE(SaveScreenshot(w, "mail_settings_gem1_added"));
    Click(WidgetAs<QPushButton>(w.Commands[W::CommandCancel]));
    EXPECT_TRUE(PumpUntil([&] { return !w.IsLoaded(); }));
}

TEST_F(MailSettingsTest, DefineVexilBrowserUrlRefusesABackslash) {
    frmMain& frame = console_.StartAndLogOn();
    // Filled inside the nested handler and checked at the end, once both dialogs are gone.
    std::string told;
    // Set up before the menu entry is picked, because the dialog is modal: whatever happens inside
    // it has to be waiting already.
    When dialog([] { return IsModalUp(frmGetUrl::instance()); },
                [&] {
                    frmGetUrl& d = frmGetUrl::instance();
                    EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Define Url");
                    auto* box = WidgetAs<QLineEdit>(d.Texts[frmGetUrl::TextUrl]);
                    ASSERT_NE(box, nullptr);
                    // With the C++ escapes resolved, the box receives http:\\vexil.example, with
                    // two backslashes.
                    TypeInto(box, QStringLiteral("http:\\\\vexil.example"));
                    EXPECT_TRUE(SaveScreenshot(d, "define_url"));
                    // Nested for the same reason: the message box opens in answer to the OK click
                    // below, so its handler must exist first.
                    When invalid([] { return MessageBoxUp() != nullptr; },
                                 [&] {
                                     told = MessageBoxUp()->text().toStdString();
                                     EXPECT_TRUE(SaveScreenshot(MessageBoxUp(), "define_url_invalid"));
                                     MessageBoxUp()->accept();
                                 });
                    Click(WidgetAs<QPushButton>(d.Commands[frmGetUrl::CommandOK]));
                    EXPECT_TRUE(PumpUntil([&] { return invalid.Done(); }));
                    // The refusal leaves the dialog open with the same box, so a valid address can
                    // be typed over the bad one and OK clicked again.
                    TypeInto(box, QStringLiteral("https://vexil.example/app/"));
                    Click(WidgetAs<QPushButton>(d.Commands[frmGetUrl::CommandOK]));
                });
    ASSERT_TRUE(PickMenuEntry(frame, "ID_mnuTOOLS", "ID_TOOLS_DEFINEVEXILBROWSERURL"));
    EXPECT_TRUE(dialog.Done());
    EXPECT_EQ(told, "Invalid URL.");
    clsRegistryKeyVrdgui machine;
    machine.Handle(os::HKEY_LOCAL_MACHINE);
    auto key = machine.OpenKey(frmGetUrl::kProductKey, os::KEY_READ);
    EXPECT_EQ(key->Value("url").ToString(), "https://vexil.example/app");
}

}  // namespace
}  // namespace qtconsole
