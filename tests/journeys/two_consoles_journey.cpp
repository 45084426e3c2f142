// Two administrators at once: while the person works, another console (a
// second engine root on the same store) saves. A change of the same group the
// person changed refuses the person's Policy > Save with a message naming the
// group; the person reads the set again, sees the other console's value, edits
// again and saves. Rules both add in Alert Maintenance are both kept. A
// machine's properties OK is refused once the other console moved the machine,
// and stored after the person read them again.
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "PolicyJourney.h"
#include "alerts/frmMDIRealTimeAlert.h"
#include "audit/frmMDIAuditSystem.h"
#include "contracts/Policies.h"
#include "core/frmError.h"
#include "machines/frmMachineProperties.h"
#include "policies/frmMDIGroupingPolicy.h"

namespace journey {
namespace {

class TwoConsoles : public Journey {
  protected:
    // The item whose text starts so, once the tree shows it.
    static QTreeWidgetItem* WaitFor(QTreeWidget* tree, const QString& start) {
        QTreeWidgetItem* item = nullptr;
        PumpUntil([&] {
            const auto found = tree->findItems(start, Qt::MatchStartsWith | Qt::MatchRecursive);
            item = found.isEmpty() ? nullptr : found.first();
            return item != nullptr;
        });
        EXPECT_NE(item, nullptr) << start.toStdString();
        return item;
    }
    // Grouping > Edit Significance on the group, the value typed over the shown one.
    void EditSignificance(QTreeWidget* grouping, int value) {
        ClickItem(grouping, WaitFor(grouping, QStringLiteral("Administrators (")));
        auto answered = OnModal("frmEditGroup", [value](ui::Form&) {
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(QString::number(value));
            Press(Qt::Key_Return);
        });
        ASSERT_TRUE(Menu({"&Grouping", "Edit &Significance..."}));
        EXPECT_TRUE(answered->Done());
        EXPECT_NE(WaitFor(grouping, QStringLiteral("Administrators (%1)").arg(value)), nullptr);
    }
    // The significance of Administrators in Draft's set "Default" as the server holds it.
    int StoredSignificance() {
        auto store = Store();
        auto set = store->PolicySection(vrdeng50::pstWork)->ItemByName("Draft")->GroupDefSets()->Item(1);
        return set->Who()->Item("Administrators")->Significance();
    }

    // A refused save: its error box closed with OK, then the offer to read the
    // object again taken with Yes, what each said kept. Armed before the save.
    struct Refusal {
        std::string told, offered;
        std::unique_ptr<ModalDriver> error;
        std::unique_ptr<When> offer, chained;
        bool Done() const { return offer && offer->Done(); }
    };
    static std::unique_ptr<Refusal> TakeRefusal() {
        auto refusal = std::make_unique<Refusal>();
        Refusal* r = refusal.get();
        r->error = OnModal("frmError", [r](ui::Form& form) {
            auto& error = static_cast<frmError&>(form);
            r->told = error.MessageText();
            Click(WidgetAs<QPushButton>(error.Commands[frmError::CommandOK]));
        });
        r->chained = std::make_unique<When>([r] { return r->error->Done(); },
                                            [r] {
                                                r->offer = OnMessageBox([r](QMessageBox& box) {
                                                    r->offered = box.text().toStdString();
                                                    box.button(QMessageBox::Yes)->click();
                                                });
                                            });
        return refusal;
    }

    static std::vector<std::string> Column(QTreeWidget* t, int column) {
        std::vector<std::string> out;
        for (int i = 0; t && i < t->topLevelItemCount(); ++i)
            out.push_back(t->topLevelItem(i)->text(column).toStdString());
        return out;
    }
};

// The navigation pane is the classic layout's.
TEST_F(TwoConsoles, ASaveRefusedByAnotherConsolesChangeOfTheGroupIsRedoneAfterAReload) {
    UseClassicLayout();
    frmMain& frame = LogOn();
    auto* nav = WidgetAs<QTreeWidget>(frame.TreeViews[0]);
    ASSERT_NE(nav, nullptr);
    DoubleClickItem(nav, WaitFor(nav, QStringLiteral("Draft")));
    frmMDIGroupingPolicy* w = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (w = ShownEditor()) != nullptr; }));
    auto* policyTree = WidgetAs<QTreeWidget>(w->TreeViews[frmMDIGroupingPolicy::TreePolicy]);
    auto* grouping = WidgetAs<QTreeWidget>(w->TreeViews[frmMDIGroupingPolicy::TreeGrouping]);
    ASSERT_TRUE(policyTree && grouping);
    DoubleClickItem(policyTree, WaitFor(policyTree, QStringLiteral("Default")));
    ASSERT_TRUE(PumpUntil([&] { return w->CurrentGroupDefSet() != nullptr; }));
    // Who opened from the keyboard shows its groups.
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Who")));
    if (!grouping->currentItem()->isExpanded()) Press(Qt::Key_Right);

    // The person sets 61; meanwhile the other console saves 62 for the same group.
    EditSignificance(grouping, 61);
    {
        auto other = Store();
        auto set = other->PolicySection(vrdeng50::pstWork)->ItemByName("Draft")->GroupDefSets()->Item(1);
        set->Open();
        set->Who()->Item("Administrators")->Significance(62);
        set->Save();
    }
    ASSERT_EQ(StoredSignificance(), 62);

    // Policy > Save: refused with the group named, then the offer to read the set again, taken.
    auto refusal = TakeRefusal();
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Administrators (")));
    ASSERT_TRUE(Menu({"&Policy", "&Save"}));
    EXPECT_TRUE(PumpUntil([&] { return refusal->Done(); }));
    EXPECT_NE(refusal->told.find("'Administrators'"), std::string::npos) << refusal->told;
    EXPECT_NE(refusal->told.find("changed on the server"), std::string::npos) << refusal->told;
    EXPECT_NE(refusal->offered.find("drops your unsaved changes"), std::string::npos) << refusal->offered;
    EXPECT_EQ(StoredSignificance(), 62);

    // The set read again shows the other console's value; the person edits again and saves.
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Who")));
    if (!grouping->currentItem()->isExpanded()) Press(Qt::Key_Right);
    EXPECT_NE(WaitFor(grouping, QStringLiteral("Administrators (62)")), nullptr);
    EditSignificance(grouping, 63);
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Administrators (")));
    ASSERT_TRUE(Menu({"&Policy", "&Save"}));
    EXPECT_EQ(qtconsole::MessageBoxUp(), nullptr);
    EXPECT_EQ(StoredSignificance(), 63);
    EXPECT_NE(WaitFor(grouping, QStringLiteral("Administrators (63)")), nullptr);
}

TEST_F(TwoConsoles, AlertRulesBothConsolesAddAreBothKept) {
    using Window = frmMDIRealTimeAlert;
    LogOn();
    auto open = [&](int rows) -> Window& {
        EXPECT_TRUE(Menu("&View", "&Alert Maintenance"));
        EXPECT_TRUE(PumpUntil([&] {
            return Window::hasInstance() && Window::instance().IsLoaded() &&
                   Window::instance().ListViews[Window::ListRules].ListItems.Count() == rows;
        }));
        return Window::instance();
    };
    Window& w = open(1);
    auto* list = WidgetAs<QTreeWidget>(w.ListViews[Window::ListRules]);
    ASSERT_NE(list, nullptr);

    // New, then F2 on it: Custom, a recipient, Enter.
    Click(WidgetAs<QPushButton>(w.Commands[Window::CommandNew]));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    auto edit = OnModal("frmEditAlertRecipients", [](ui::Form&) {
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);  // Email, SNMP, Custom
        Press(Qt::Key_Tab);
        Type("ops@lab.example");
        Press(Qt::Key_Return);
    });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    Pump();
    Press(Qt::Key_F2);
    EXPECT_TRUE(edit->Done());

    // Meanwhile the other console adds a rule of its own.
    {
        auto other = Store();
        other->ReloadAlertRules();
        other->AlertRules()->Add()->Recipient("other@localhost");
        other->AlertRules()->Save();
    }

    Click(WidgetAs<QPushButton>(w.Commands[Window::CommandOK]));
    EXPECT_TRUE(PumpUntil([&] { return !w.IsLoaded(); }));
    EXPECT_EQ(qtconsole::MessageBoxUp(), nullptr);
    auto store = Store();
    store->ReloadAlertRules();
    std::vector<std::string> stored;
    for (int32_t i = 1; i <= store->AlertRules()->Count(); ++i)
        stored.push_back(store->AlertRules()->Item(i)->Recipient());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"ops@lab.example", "other@localhost", "security@localhost"}));

    // The list shows both when the window opens again.
    Window& again = open(3);
    std::vector<std::string> shown = Column(WidgetAs<QTreeWidget>(again.ListViews[Window::ListRules]), 1);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, stored);
    Click(WidgetAs<QPushButton>(again.Commands[Window::CommandCancel]));
    EXPECT_TRUE(PumpUntil([&] { return !again.IsLoaded(); }));
}

TEST_F(TwoConsoles, AMachineMovedByAnotherConsoleRefusesThePropertiesOKUntilTheyAreReadAgain) {
    using Dialog = frmMachineProperties;
    UseClassicLayout();
    frmMain& frame = LogOn();
    auto auditUp = [] {
        return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().Visible() &&
               ui::Screen().ActiveForm() == &frmMDIAuditSystem::instance();
    };
    if (!PumpUntil(auditUp)) {
        auto* nav = WidgetAs<QTreeWidget>(frame.TreeViews[0]);
        ASSERT_NE(nav, nullptr);
        DoubleClickItem(nav, WaitFor(nav, QStringLiteral("System/Audit")));
    }
    ASSERT_TRUE(PumpUntil(auditUp)) << "the System Audit window did not open";
    auto group = [&] { return Store()->GetAgentByName("FINSRV01")->Group()->Name(); };
    // The group box's last group (Unix) chosen with a click and the End key.
    auto chooseLast = [](Dialog& d) {
        auto* box = WidgetAs<QComboBox>(d.Combos[Dialog::ComboGroup]);
        ASSERT_NE(box, nullptr);
        Click(box);  // the box takes the focus; its list, opened, is closed again
        if (QApplication::activePopupWidget()) Press(Qt::Key_Escape);
        Press(Qt::Key_End);
        EXPECT_EQ(box->currentText(), "Unix");
        EXPECT_EQ(d.Combos[Dialog::ComboGroup].Text(), "Unix");
    };

    std::string told, offered, shownAgain;
    bool stored = false;
    auto properties = OnModal("frmMachineProperties", [&](ui::Form& form) {
        auto& d = static_cast<Dialog&>(form);
        ASSERT_TRUE(PumpUntil([&] { return d.Combos[Dialog::ComboGroup].Text() == "Finance"; }));
        chooseLast(d);
        {  // meanwhile the other console moves the machine
            auto other = Store();
            other->GetAgentByName("FINSRV01")->MoveToGroup(other->GetAgentGroupByName("Machines"));
        }
        // OK: refused naming the machine, then the offer to read it again, taken.
        auto refusal = TakeRefusal();
        Click(WidgetAs<QPushButton>(d.Commands[Dialog::CommandOK]));
        EXPECT_TRUE(PumpUntil([&] { return refusal->Done(); }));
        told = refusal->told;
        offered = refusal->offered;
        EXPECT_EQ(group(), "Machines");
        // Read again, the dialog shows the other console's group; the person chooses again, OK.
        shownAgain = d.Combos[Dialog::ComboGroup].Text();
        chooseLast(d);
        Click(WidgetAs<QPushButton>(d.Commands[Dialog::CommandOK]));
        stored = PumpUntil([&] { return !d.IsLoaded(); });
    });
    // Tools > Machine Properties by ID...: FINSRV01's id completed after the shown prefix.
    auto byId = OnModal("frmGetMachinePropertiesByID", [](ui::Form&) {
        Type("3");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Tools", "Machine Properties by &ID..."));
    EXPECT_TRUE(PumpUntil([&] { return byId->Done() && properties->Done(); }));
    EXPECT_NE(told.find("'FINSRV01'"), std::string::npos) << told;
    EXPECT_NE(told.find("changed on the server"), std::string::npos) << told;
    EXPECT_NE(offered.find("drops your unsaved changes"), std::string::npos) << offered;
    EXPECT_EQ(shownAgain, "Machines");
    EXPECT_TRUE(stored) << "the second OK left the dialog open";
    EXPECT_EQ(group(), "Unix");
}

}  // namespace
}  // namespace journey
