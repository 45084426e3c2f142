// An administrator opens "Draft" in its editor and works on its set
// "Default": Grouping > New Group names a new Who group, New Condition and
// New Requirement fill it (the requirement edited in place), Edit > Undo and
// Redo take the condition back and bring it again, Rename Group and Edit
// Significance change the group; then Rules > Edit and New Rule open the rule
// editor (a new rule cancelled goes again). Closing the window saves the set.
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "contracts/Policies.h"
#include "policies/frmEditRequirement.h"
#include "policies/frmMDIGroupingPolicy.h"

namespace journey {
namespace {

class PolicyGrouping : public Journey {
  protected:
    // The item of that text once the tree shows it.
    static QTreeWidgetItem* WaitFor(QTreeWidget* tree, const QString& text) {
        QTreeWidgetItem* item = nullptr;
        PumpUntil([&] { return (item = Item(tree, text)) != nullptr; });
        EXPECT_NE(item, nullptr) << text.toStdString();
        return item;
    }
    // A dialog of the group or rule editor: the text typed over the focused box's, then Enter.
    std::unique_ptr<ModalDriver> Answer(const char* form, QString text, int key = Qt::Key_Return) {
        return OnModal(form, [text, key](ui::Form&) {
            if (!text.isNull()) {
                Press(Qt::Key_A, Qt::ControlModifier);
                Type(text);
            }
            Press(key);
        });
    }
};

// The navigation pane is the classic layout's.
TEST_F(PolicyGrouping, EditsASetsGroupsWithUndoAndRedoAndWorksRulesFromTheMenus) {
    UseClassicLayout();
    frmMain& frame = LogOn();
    auto* nav = WidgetAs<QTreeWidget>(frame.TreeViews[0]);
    ASSERT_NE(nav, nullptr);
    QTreeWidgetItem* draftItem = WaitFor(nav, QStringLiteral("Draft"));
    ASSERT_NE(draftItem, nullptr);
    DoubleClickItem(nav, draftItem);
    frmMDIGroupingPolicy* w = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (w = ShownEditor()) != nullptr; }));

    // "Default" opens by a double click in the policy tree.
    auto* policyTree = WidgetAs<QTreeWidget>(w->TreeViews[frmMDIGroupingPolicy::TreePolicy]);
    auto* grouping = WidgetAs<QTreeWidget>(w->TreeViews[frmMDIGroupingPolicy::TreeGrouping]);
    ASSERT_TRUE(policyTree && grouping);
    DoubleClickItem(policyTree, WaitFor(policyTree, QStringLiteral("Default")));
    ASSERT_TRUE(PumpUntil([&] { return w->CurrentGroupDefSet() != nullptr; }));

    // New Group on Who, named in the dialog.
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Who")));
    auto named = Answer("frmEditGroup", QStringLiteral("Night shift"));
    ASSERT_TRUE(Menu({"&Grouping", "New &Group"}));
    EXPECT_TRUE(named->Done());
    QTreeWidgetItem* group = WaitFor(grouping, QStringLiteral("Night shift (10)"));
    ASSERT_NE(group, nullptr);

    // A condition, then a requirement edited in place.
    ClickItem(grouping, group);
    ASSERT_TRUE(Menu({"&Grouping", "New &Condition"}));
    auto set = w->CurrentGroupDefSet();
    ASSERT_EQ(set->Who()->Item("Night shift")->Conditions()->Count(), 1);
    ClickItem(grouping, grouping->currentItem());
    ASSERT_TRUE(Menu({"&Grouping", "New &Requirement"}));
    auto& editor = frmEditRequirement::instance();
    ASSERT_TRUE(PumpUntil([&] { return editor.IsLoaded() && editor.IsEditing(); }));
    ASSERT_TRUE(PumpUntil([&] { return FocusIn(editor); }));
    // A click on the group's expander closes it: the editor records first.
    QTreeWidgetItem* shift = WaitFor(grouping, QStringLiteral("Night shift (10)"));
    const QRect row = grouping->visualItemRect(shift);
    QTest::mouseClick(grouping->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - grouping->indentation() / 2, row.center().y()));
    EXPECT_TRUE(PumpUntil([&] { return !editor.IsLoaded(); }));
    // The frame is the active window again before the person reaches for its menus.
    EXPECT_EQ(ActiveWindow(), qtview::WindowOf(frame));
    auto condition = set->Who()->Item("Night shift")->Conditions()->Item(1);
    EXPECT_EQ(condition->Count(), 1);

    // Undo takes the requirement's steps back, the condition's last; Redo brings the condition again.
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Who")));
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Night shift (10)")));
    while (set->Who()->Item("Night shift")->Conditions()->Count() > 0) {
        ClickItem(grouping, grouping->currentItem());
        ASSERT_TRUE(Menu({"&Edit", " &Undo"}));
    }
    EXPECT_NE(set->Who()->Item("Night shift"), nullptr);
    ASSERT_TRUE(Menu({"&Edit", " &Redo"}));
    EXPECT_EQ(set->Who()->Item("Night shift")->Conditions()->Count(), 1);

    // Rename Group and Edit Significance.
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Night shift (10)")));
    auto renamed = Answer("frmEditGroup", QStringLiteral("Late shift"));
    ASSERT_TRUE(Menu({"&Grouping", "Re&name Group..."}));
    EXPECT_TRUE(renamed->Done());
    ClickItem(grouping, WaitFor(grouping, QStringLiteral("Late shift (10)")));
    auto weighted = Answer("frmEditGroup", QStringLiteral("55"));
    ASSERT_TRUE(Menu({"&Grouping", "Edit &Significance..."}));
    EXPECT_TRUE(weighted->Done());
    EXPECT_NE(WaitFor(grouping, QStringLiteral("Late shift (55)")), nullptr);

    // Rules > Edit on the first policy rule, cancelled; New Rule below it, cancelled: gone again.
    auto* rules = WidgetAs<QTreeWidget>(w->ListViews[frmMDIGroupingPolicy::ListPolicyRules]);
    ASSERT_NE(rules, nullptr);
    ASSERT_GE(rules->topLevelItemCount(), 1);
    QTest::mouseClick(rules->viewport(), Qt::LeftButton, {},
                      rules->visualItemRect(rules->topLevelItem(0)).center());
    Pump();
    auto policyRules = w->Policy()->EventRuleSet()->PolicyRules();
    const int32_t ruleCount = policyRules->Count();
    auto edited = OnModal("frmEditRule", [](ui::Form&) { Press(Qt::Key_Escape); });
    ASSERT_TRUE(Menu({"&Rules", "&Edit"}));
    EXPECT_TRUE(edited->Done());
    EXPECT_TRUE(
        PumpUntil([] { return ModalForm("frmEditRule") == nullptr && !QApplication::activeModalWidget(); }));
    QTest::mouseClick(rules->viewport(), Qt::LeftButton, {},
                      rules->visualItemRect(rules->topLevelItem(0)).center());
    Pump();
    auto added = OnModal("frmEditRule", [](ui::Form&) { Press(Qt::Key_Escape); });
    ASSERT_TRUE(Menu({"&Rules", "New &Rule"}));
    EXPECT_TRUE(added->Done());
    EXPECT_EQ(policyRules->Count(), ruleCount);

    // Closing from the title bar saves the set (Yes) and leaves the rules as the server has them (No).
    auto boxWith = [](const char* text) {
        return [text] {
            QMessageBox* box = qtconsole::MessageBoxUp();
            return box && box->text().contains(QString::fromUtf8(text));
        };
    };
    When saveSet(boxWith("Group Definition Set"),
                 [] { qtconsole::MessageBoxUp()->button(QMessageBox::Yes)->click(); });
    When keepRules(boxWith("Rules"), [] { qtconsole::MessageBoxUp()->button(QMessageBox::No)->click(); });
    auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(*w));
    ASSERT_NE(sub, nullptr);
    ClickCloseButton(sub);
    EXPECT_TRUE(PumpUntil([&] { return ShownEditor() == nullptr; }));
    EXPECT_TRUE(saveSet.Done());
    auto store = Store();
    ASSERT_NE(store, nullptr);
    auto stored = store->PolicySection(vrdeng50::pstWork)->ItemByName("Draft")->GroupDefSets()->Item(1);
    auto late = stored->Who()->Item("Late shift");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->Significance(), 55);
    EXPECT_EQ(late->Conditions()->Count(), 1);
}

}  // namespace
}  // namespace journey
