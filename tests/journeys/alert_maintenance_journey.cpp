// A person with the Audit role keeps the server's real-time alert rules in
// Alert Maintenance: adds, edits, deletes and sorts rules, edits the Email
// protocol and its delay table, and finds it all after a restart when left
// with OK; Cancel leaves the stored configuration as it was.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "Journey.h"
#include "alerts/frmAlertSettings.h"
#include "alerts/frmMDIRealTimeAlert.h"

namespace journey {
namespace {

using Window = frmMDIRealTimeAlert;

class AlertMaintenance : public Journey {
  protected:
    // View > Alert Maintenance, its list filled.
    Window& OpenAlertMaintenance(int rows) {
        EXPECT_TRUE(Menu("&View", "&Alert Maintenance"));
        EXPECT_TRUE(PumpUntil([&] {
            return Window::hasInstance() && Window::instance().IsLoaded() &&
                   Window::instance().ListViews[Window::ListRules].ListItems.Count() == rows;
        }));
        return Window::instance();
    }
    static QTreeWidget* List(Window& w) { return WidgetAs<QTreeWidget>(w.ListViews[Window::ListRules]); }
    static void ClickRow(QTreeWidget* t, int row) {
        ASSERT_NE(t, nullptr);
        QTreeWidgetItem* item = t->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
        Pump();
    }
    static void ClickHeader(QTreeWidget* t, int column) {
        QHeaderView* h = t->header();
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
        Pump();
    }
    static std::vector<std::string> Column(QTreeWidget* t, int column) {
        std::vector<std::string> out;
        for (int i = 0; t && i < t->topLevelItemCount(); ++i)
            out.push_back(t->topLevelItem(i)->text(column).toStdString());
        return out;
    }
    static void ClickButton(ui::CommandButton& b) { Click(WidgetAs<QPushButton>(b)); }
    // A click into the box, everything in it selected, the text typed over it.
    static void TypeOver(QWidget* box, const QString& text) {
        ASSERT_NE(box, nullptr);
        Click(box);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(text);
    }
};

TEST_F(AlertMaintenance, KeepRulesAndProtocolsWithOkAndFindThemAfterARestart) {
    LogOn();
    Window& w = OpenAlertMaintenance(1);
    QTreeWidget* list = List(w);

    // New, then F2: the dialog opens on the protocol; Custom, a recipient and a severity, Enter.
    ClickButton(w.Commands[Window::CommandNew]);
    ASSERT_EQ(Column(list, 0), (std::vector<std::string>{"Email", "Type"}));
    auto edit = OnModal("frmEditAlertRecipients", [](ui::Form&) {
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);  // Email, SNMP, Custom
        Press(Qt::Key_Tab);
        Type("ops@lab.example");
        Press(Qt::Key_Tab);
        Type("75");
        Press(Qt::Key_Return);
    });
    Click(list->viewport());
    ClickRow(list, 1);
    Press(Qt::Key_F2);
    EXPECT_TRUE(edit->Done());
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Email", "Custom"}));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"security@localhost", "ops@lab.example"}));

    // Another new rule, deleted again; no question is asked.
    ClickButton(w.Commands[Window::CommandNew]);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    ClickButton(w.Commands[Window::CommandDelete]);
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"50", "75"}));

    // Severity sorts descending first, then ascending, as numbers.
    ClickHeader(list, 2);
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"75", "50"}));
    ClickHeader(list, 2);
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"50", "75"}));

    // The Email rule's Protocol Settings: the host, then the delay table split at 50.
    ClickRow(list, 0);
    auto settings = OnModal("frmAlertSettings", [](ui::Form& form) {
        auto& d = static_cast<frmAlertSettings&>(form);
        TypeOver(WidgetAs<QLineEdit>(d.Texts[frmAlertSettings::TextHost]), "mail.lab.example");
        auto* bar = qtview::WidgetOf(d.TabStrips[0])->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        Pump();
        TypeOver(WidgetAs<QComboBox>(d.Combos[frmAlertSettings::ComboBound]), "50");
        TypeOver(WidgetAs<QComboBox>(d.Combos[frmAlertSettings::ComboDelay]), "8");
        Click(WidgetAs<QPushButton>(d.Commands[frmAlertSettings::CommandAdd]));
        EXPECT_EQ(d.ListViews[frmAlertSettings::ListDelays].ListItems.Count(), 2);
        Click(WidgetAs<QPushButton>(d.Commands[frmAlertSettings::CommandOK]));
    });
    ClickButton(w.Commands[Window::CommandSettings]);
    EXPECT_TRUE(settings->Done());

    ClickButton(w.Commands[Window::CommandOK]);
    EXPECT_TRUE(PumpUntil([&] { return !w.IsLoaded(); }));
    auto store = Store();
    store->ReloadAlertRules();
    auto rules = store->AlertRules();
    ASSERT_EQ(rules->Count(), 2);
    EXPECT_EQ(rules->Item(2)->Protocol(), vrdeng50::altCustom);
    EXPECT_EQ(rules->Item(2)->Recipient(), "ops@lab.example");
    EXPECT_EQ(rules->Item(2)->Severity(), 75);
    auto email = rules->Protocols()->Item(vrdeng50::altSMTP);
    EXPECT_EQ(email->Host(), "mail.lab.example");
    EXPECT_EQ(email->DelayTable(), (std::vector<vrdeng50::AlertSeverityDelay>{{99, 1}, {50, 8}}));

    // After a restart the window shows what was kept; a new rule left with Cancel is not stored.
    RestartAndLogOn();
    Window& again = OpenAlertMaintenance(2);
    QTreeWidget* shown = List(again);
    EXPECT_EQ(Column(shown, 1), (std::vector<std::string>{"security@localhost", "ops@lab.example"}));
    ClickButton(again.Commands[Window::CommandNew]);
    ClickRow(shown, 0);
    ClickButton(again.Commands[Window::CommandDelete]);
    ClickButton(again.Commands[Window::CommandCancel]);
    EXPECT_TRUE(PumpUntil([&] { return !again.IsLoaded(); }));
    auto after = Store();
    after->ReloadAlertRules();
    EXPECT_EQ(after->AlertRules()->Count(), 2);
    EXPECT_EQ(after->AlertRules()->Item(1)->Recipient(), "security@localhost");
}

}  // namespace
}  // namespace journey
