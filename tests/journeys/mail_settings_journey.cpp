// The reporting product's settings as a person keeps them: the mail host and
// GEM1's mail group edited in the mail and excerpt settings window, confirmed
// with OK and found again on reopening; the browser URL defined from Tools.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "Journey.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "os/Registry.h"
#include "reporting/frmGetUrl.h"
#include "reporting/frmMDIMailExcerpts.h"

namespace journey {
namespace {

using W = frmMDIMailExcerpts;

// Both ways into the window, menu and toolbar, wait on the same Up condition and return the one
// shared instance, so a test can edit through one and check through the other.
class MailSettings : public Journey {
  protected:
    // hasInstance() comes first, so instance() is asked for only once there is one; this is polled
    // while the window may not exist yet.
    static bool Up() { return W::hasInstance() && W::instance().IsLoaded() && W::instance().Visible(); }
    // View > Email Excerpt, and the window shows.
    W& OpenWindow() {
        EXPECT_TRUE(Menu("&View", "Email E&xcerpt"));
        EXPECT_TRUE(PumpUntil(Up));
        return W::instance();
    }
    // A click on the toolbar's Email Excerpt, and the window shows.
    W& ClickEmailExcerpt() {
        // Stays null until a poll finds a visible button bound to that action. The null check
        // before the click leaves a missing button as a reported failure, not a crash.
        QToolButton* tool = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            QWidget* window = qtview::WindowOf(frmMain::instance());
            if (!window) return false;
            for (QToolButton* b : window->findChildren<QToolButton*>())
                if (b->isVisible() && b->defaultAction() &&
                    b->defaultAction()->objectName() == QStringLiteral("ID_MAINEMAILEXCERPT"))
                    tool = b;
            return tool != nullptr;
        }));
        if (tool) Click(tool);
        EXPECT_TRUE(PumpUntil(Up));
        return W::instance();
    }
    // A click on GEM1's tab; its groups are listed.
    static void ClickGem1(W& w) {
        // The ASSERTs return from this helper only: after a failure here the calling test still
        // runs on.
        auto* tabs = qtview::WidgetOf(w.TabStrips[0])->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        // Tab indexes start at 0 and GEM1 is expected at 1, so two tabs must exist before its text
        // is read.
        ASSERT_TRUE(PumpUntil([&] { return tabs->count() >= 2; }));
        ASSERT_EQ(tabs->tabText(1), "GEM1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_TRUE(PumpUntil([&] { return w.ListViews[W::ListGroups].ListItems.Count() > 0; }));
    }
};

TEST_F(MailSettings, EditTheMailHostAndGem1sRecipientsAndExpertsThenFindThemOnReopening) {
    LogOn();
    W& w = OpenWindow();
    // The mail host box has the focus on the General tab.
    ASSERT_TRUE(PumpUntil([&] { return FocusIn(w); }));
    Press(Qt::Key_I, Qt::AltModifier);  // "Ma&il host:"
    // Type names no widget, so the focus is checked before any text is sent.
    ASSERT_EQ(QApplication::focusWidget(), WidgetAs<QLineEdit>(w.Texts[W::TextMailHost]));
    // Selects the old host, so the typed one replaces it instead of joining it.
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("smtp.example.com");

    ClickGem1(w);
    auto* recipients = WidgetAs<QPlainTextEdit>(w.RichTextBox[W::Recipients]);
    ASSERT_NE(recipients, nullptr);
    Press(Qt::Key_O, Qt::AltModifier);  // "T&o:"
    ASSERT_EQ(QApplication::focusWidget(), recipients);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("first@example.com");
    // Enter starts a new line in this box; the two lines are stored below as one address joined by
    // a comma.
    Press(Qt::Key_Return);
    Type("second@example.com");
    // The second expert, "Logon activity", ticked with the space bar.
    auto* experts = WidgetAs<QTreeWidget>(w.ListViews[W::ListExperts]);
    ASSERT_NE(experts, nullptr);
    ASSERT_GT(experts->topLevelItemCount(), 1);
    QTreeWidgetItem* logons = experts->topLevelItem(1);
    EXPECT_EQ(logons->text(0), "Logon activity");
    QTest::mouseClick(experts->viewport(), Qt::LeftButton, {}, experts->visualItemRect(logons).center());
    Pump();
    // The click only makes the row current; Space then ticks it. "overview", expected in the store
    // beside "logons", is never touched here.
    Press(Qt::Key_Space);
    Click(WidgetAs<QPushButton>(w.Commands[W::CommandOK]));
    // The store is read only after OK has unloaded the window.
    ASSERT_TRUE(PumpUntil([&] { return !w.IsLoaded(); }));

    auto store = Store();
    EXPECT_EQ(store->VexilData()->MailHost(), "smtp.example.com");
    auto groups = store->Databases()->Item("GEM1")->MailSettings();
    groups->Load();
    // Still one group: the edit changed the listed group and added none. Item counts from 1.
    ASSERT_EQ(groups->Count(), 1);
    EXPECT_EQ(groups->Item(1)->Address(), "first@example.com,second@example.com");
    EXPECT_EQ(groups->Item(1)->Experts(), "overview,logons");

    W& again = ClickEmailExcerpt();
    EXPECT_EQ(WidgetAs<QLineEdit>(again.Texts[W::TextMailHost])->text(), "smtp.example.com");
    ClickGem1(again);
    EXPECT_EQ(again.ListViews[W::ListGroups].ListItems(1).Text(), "first@example.com,second@example.com");
    // The list shows the stored comma form, the box one address a line. Splitting on runs of line
    // breaks and skipping empty parts ignores the kind of break and a trailing one.
    QStringList lines = WidgetAs<QPlainTextEdit>(again.RichTextBox[W::Recipients])
                            ->toPlainText()
                            .split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{"first@example.com", "second@example.com"}));
    Click(WidgetAs<QPushButton>(again.Commands[W::CommandCancel]));
    EXPECT_TRUE(PumpUntil([&] { return !again.IsLoaded(); }));
}

TEST_F(MailSettings, DefineTheBrowserUrlFromTools) {
    LogOn();
    // Set up before the menu call, since Done() is checked as soon as Menu returns.
    auto dialog = OnModal("frmGetUrl", [](ui::Form&) {
        // The leading spaces and the final slash are deliberate: the value read back below has
        // neither.
        Type("  https://vexil.example/reports/");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Tools", "Define Vexil Browser &Url..."));
    EXPECT_TRUE(dialog->Done());
    clsRegistryKeyVrdgui machine;
    machine.Handle(os::HKEY_LOCAL_MACHINE);
    auto key = machine.OpenKey(frmGetUrl::kProductKey, os::KEY_READ);
    // A zero handle means the key did not open, so the test stops before reading a value from it.
    ASSERT_NE(key->Handle(), 0u);
    EXPECT_EQ(key->Value("url").ToString(), "https://vexil.example/reports");
}

}  // namespace
}  // namespace journey
