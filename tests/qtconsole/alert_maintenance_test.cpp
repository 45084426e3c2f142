// Alert Maintenance in the running console on its demo store, opened from the
// View menu, with its two dialogs, each seen in a screenshot.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "alerts/frmAlertSettings.h"
#include "alerts/frmEditAlertRecipients.h"
#include "alerts/frmMDIRealTimeAlert.h"
#include "engine/Engine.h"

namespace qtconsole {
namespace {

using qttest::Button;
using qttest::WidgetAs;
using Window = frmMDIRealTimeAlert;
using Recipient = frmEditAlertRecipients;
using Settings = frmAlertSettings;

// Fixture for driving the Alert Maintenance window with real mouse and key input. A test selects a
// rule with ClickRow, and the Edit and Settings buttons then work on that selected rule. Because
// googletest builds a new fixture object for each test, console_ is never shared between tests.
class AlertsTest : public ::testing::Test {
  protected:
    static QTreeWidget* Tree(ui::ListView& l) { return WidgetAs<QTreeWidget>(l); }
    // Rows count from 0 here, as in QTreeWidget, while ListItems counts from 1: row 0 is
    // ListItems(1). A failed ASSERT returns from this helper but does not stop the test that
    // called it.
    static void ClickRow(ui::ListView& l, int row) {
        QTreeWidget* t = Tree(l);
        ASSERT_NE(t, nullptr);
        QTreeWidgetItem* item = t->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        // The click goes to the viewport because a scroll area gets its mouse events there, and
        // visualItemRect gives its rectangle in viewport coordinates.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
        Pump();
    }
    // The rule in that row edited to the protocol (the dialog's list index), with OK.
    void EditTo(Window& w, int row, int protocol, bool checkDelays) {
        ClickRow(w.ListViews[Window::ListRules], row);
        // Has to be set up before the Edit click below: the dialog is modal, so its steps must run
        // while that click is still being handled. The lambda ends with OK, which closes the
        // dialog, and Done tells afterwards whether it ran.
        When up(ModalUp<Recipient>, [&] {
            auto& d = Recipient::instance();
            d.Combos[Recipient::ComboProtocol].UserSelect(protocol);
            // The box can be disabled by the protocol just chosen, as it is for SNMP (index 1),
            // and then no address is typed.
            if (d.Texts[Recipient::TextRecipient].Enabled())
                TypeInto(WidgetAs<QLineEdit>(d.Texts[Recipient::TextRecipient]), "ops@lab.example");
            if (checkDelays) d.Checks[Recipient::CheckDelays].UserClick();
            Click(Button(d.Commands[Recipient::CommandOK]));
        });
        Click(Button(w.Commands[Window::CommandEdit]));
        EXPECT_TRUE(up.Done());
    }
    Console console_;
};

// One continuous story in which later steps rely on earlier ones. Row 0 is the demo's Email rule;
// row 1 is the rule added with New, edited first to SNMP and then to Custom. What was confirmed
// with OK is looked up in the engine at the end.
TEST_F(AlertsTest, AlertMaintenanceWithANewRuleAndItsDialogs) {
    frmMain& frame = console_.StartAndLogOn();
    ASSERT_TRUE(PickMenuEntry(frame, "ID_mnuVIEW", "ID_VIEW_RTAVIEW"));
    ASSERT_TRUE(PumpUntil([] { return Window::hasInstance() && Window::instance().IsLoaded(); }));
    auto& w = Window::instance();
    ui::ListView& list = w.ListViews[Window::ListRules];
    // The demo store brings one rule. Waiting for it here makes the count of 2 after New mean
    // exactly one added row.
    ASSERT_TRUE(PumpUntil([&] { return list.ListItems.Count() == 1; }));
    EXPECT_EQ(Tree(list)->headerItem()->text(1).toStdString(), "Recipient");
    Click(Button(w.Commands[Window::CommandNew]));
    ASSERT_EQ(list.ListItems.Count(), 2);
    EXPECT_EQ(Tree(list)->topLevelItem(1)->text(0).toStdString(), "Type");
    EXPECT_TRUE(SaveScreenshot(w, "alert_maintenance_new_rule"));

    // Edit Alert Recipient on the demo's Email rule, then switched to SNMP; Cancel.
    ClickRow(list, 0);
    When recipient(ModalUp<Recipient>, [&] {
        auto& d = Recipient::instance();
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Edit Alert Recipient");
        EXPECT_EQ(WidgetAs<QLineEdit>(d.Texts[Recipient::TextRecipient])->text(), "security@localhost");
        EXPECT_TRUE(SaveScreenshot(d, "edit_alert_recipient_email"));
        // Index 1 is SNMP. The recipient box is expected to go disabled at once, before anything
        // is confirmed.
        d.Combos[Recipient::ComboProtocol].UserSelect(1);
        Pump();
        EXPECT_FALSE(WidgetAs<QLineEdit>(d.Texts[Recipient::TextRecipient])->isEnabled());
        EXPECT_TRUE(SaveScreenshot(d, "edit_alert_recipient_snmp"));
        Click(Button(d.Commands[Recipient::CommandCancel]));
    });
    Click(Button(w.Commands[Window::CommandEdit]));
    EXPECT_TRUE(recipient.Done());
    // Cancel must leave the list as it was, although the dialog had already been switched to SNMP.
    EXPECT_EQ(list.ListItems(1).ListSubItems(1).Text(), "security@localhost");

    // Protocol Settings of the Email rule, then its Delay tab after a split.
    When email(ModalUp<Settings>, [&] {
        auto& d = Settings::instance();
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Protocol Settings");
        EXPECT_EQ(WidgetAs<QLineEdit>(d.Texts[Settings::TextHost])->text(), "localhost");
        EXPECT_TRUE(SaveScreenshot(d, "protocol_settings_email"));
        auto* bar = qtview::WidgetOf(d.TabStrips[0])->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->count(), 2);
        // Tab indices count from 0, so tabRect(1) is the second tab, the one that shows
        // FrameDelay.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        Pump();
        EXPECT_TRUE(d.Frames[Settings::FrameDelay].Visible());
        // One Add with bound 50 and delay 8 leaves two rows in the delay list. OK keeps them, and
        // the DelayTable size of 2 at the end of the test depends on it.
        d.Combos[Settings::ComboBound].UserSetText("50");
        d.Combos[Settings::ComboDelay].UserSetText("8");
        Click(Button(d.Commands[Settings::CommandAdd]));
        EXPECT_EQ(d.ListViews[Settings::ListDelays].ListItems.Count(), 2);
        EXPECT_TRUE(SaveScreenshot(d, "protocol_settings_delay_split"));
        Click(Button(d.Commands[Settings::CommandOK]));
    });
    // No row is clicked again: the Email rule selected before the cancelled edit is still the
    // current one.
    Click(Button(w.Commands[Window::CommandSettings]));
    EXPECT_TRUE(email.Done());

    // The new rule made SNMP, then Custom with delays: their settings.
    EditTo(w, 1, 1, false);
    When snmp(ModalUp<Settings>, [&] {
        auto& d = Settings::instance();
        EXPECT_TRUE(d.Frames[Settings::FrameSnmp].Visible());
        EXPECT_TRUE(SaveScreenshot(d, "protocol_settings_snmp"));
        Click(Button(d.Commands[Settings::CommandCancel]));
    });
    Click(Button(w.Commands[Window::CommandSettings]));
    EXPECT_TRUE(snmp.Done());
    // The same row moves on from SNMP to Custom (index 2), so the next Settings click must show
    // FrameCustom.
    EditTo(w, 1, 2, true);
    When custom(ModalUp<Settings>, [&] {
        auto& d = Settings::instance();
        EXPECT_TRUE(d.Frames[Settings::FrameCustom].Visible());
        TypeInto(WidgetAs<QLineEdit>(d.Texts[Settings::TextCommand]), "/usr/local/bin/alert-hook");
        EXPECT_TRUE(SaveScreenshot(d, "protocol_settings_custom"));
        Click(Button(d.Commands[Settings::CommandOK]));
    });
    Click(Button(w.Commands[Window::CommandSettings]));
    EXPECT_TRUE(custom.Done());
    EXPECT_TRUE(SaveScreenshot(w, "alert_maintenance_edited"));

    Click(Button(w.Commands[Window::CommandOK]));
    // The engine's rules are read after the window has gone, so that its OK handling is complete
    // by then.
    EXPECT_TRUE(PumpUntil([&] { return !w.IsLoaded(); }));
    auto store = PublicsVrdgui::Application->AlertRules();
    PublicsVrdgui::Application->ReloadAlertRules();
    ASSERT_EQ(store->Count(), 2);
    // Item counts from 1, so Item(2) is the rule that was added and ended as Custom.
    EXPECT_EQ(store->Item(2)->Protocol(), vrdeng50::altCustom);
    auto protocols = store->Protocols();
    // Settings are looked up by protocol, not by rule: the split made through the Email rule is
    // found under altSMTP, the typed command under altCustom.
    EXPECT_EQ(protocols->Item(vrdeng50::altSMTP)->DelayTable().size(), 2u);
    EXPECT_EQ(protocols->Item(vrdeng50::altCustom)->ExecuteCommand(), "/usr/local/bin/alert-hook");
}

}  // namespace
}  // namespace qtconsole
