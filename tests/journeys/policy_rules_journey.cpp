// An administrator edits a rule of "Draft" from the Rules menu and saves the
// policy with Policy > Save: the stored rule keeps its ID, which alert rules
// match by. With an edit unsaved, the maximised editor closes by Ctrl+F4
// after its question.
#include <QMessageBox>
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "policies/frmEditRule.h"

namespace journey {
namespace {

using W = frmMDIGroupingPolicy;

class PolicyRules : public Journey {
  protected:
    auto StoredRule() {
        return Store()
            ->PolicySection(vrdeng50::pstWork)
            ->ItemByName("Draft")
            ->EventRuleSet()
            ->PolicyRules()
            ->Item(1);
    }
    // The first policy rule clicked; Rules > Edit: a letter added to Who, Enter.
    void EditFirstRule(W& w) {
        auto* rules = WidgetAs<QTreeWidget>(w.ListViews[W::ListPolicyRules]);
        ASSERT_NE(rules, nullptr);
        QTest::mouseClick(rules->viewport(), Qt::LeftButton, {},
                          rules->visualItemRect(rules->topLevelItem(0)).topLeft() + QPoint(20, 6));
        Pump();
        auto edit = OnModal("frmEditRule", [](ui::Form& f) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); }));
            Press(Qt::Key_End);
            Type(QStringLiteral("X"));
            Press(Qt::Key_Return);
        });
        ASSERT_TRUE(Menu("&Rules", "&Edit"));
        EXPECT_TRUE(edit->Done());
        ASSERT_TRUE(PumpUntil([&] { return ModalForm("frmEditRule") == nullptr; }));
    }
};

TEST_F(PolicyRules, EditARuleAndSaveKeepsItsID) {
    LogOn();
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    W* w = OpenFromPolicies(QStringLiteral("Draft"), "Draft");
    ASSERT_NE(w, nullptr);
    const auto before = StoredRule();
    ASSERT_FALSE(before->ID().empty());
    const std::string id = before->ID(), who = before->Field(1);

    EditFirstRule(*w);
    ASSERT_TRUE(Menu("&Policy", "&Save"));

    auto rule = StoredRule();
    EXPECT_EQ(rule->Field(1), who + "X");
    EXPECT_EQ(rule->ID(), id);
    EXPECT_FALSE(w->RulesModified());
}

TEST_F(PolicyRules, AMaximisedEditorClosesByCtrlF4AfterItsQuestion) {
    LogOn();
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    W* w = OpenFromPolicies(QStringLiteral("Draft"), "Draft");
    ASSERT_NE(w, nullptr);
    const std::string who = StoredRule()->Field(1);
    EditFirstRule(*w);
    ASSERT_TRUE(w->RulesModified());

    auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(*w));
    ASSERT_NE(sub, nullptr);
    ClickTitleBarButton(sub, QStyle::SC_TitleBarMaxButton);
    ASSERT_TRUE(PumpUntil([&] { return sub->isMaximized() && w->WindowState() == ui::vbMaximized; }));

    // Cancel keeps it open, maximised; No closes it and the store keeps the rule as it was.
    for (auto answer : {QMessageBox::Cancel, QMessageBox::No}) {
        SCOPED_TRACE(answer);
        QString asked;
        auto question = OnMessageBox([&](QMessageBox& box) {
            asked = box.text();
            Click(box.button(answer));
        });
        Press(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_TRUE(PumpUntil([&] { return question->Done(); }));
        EXPECT_FALSE(asked.isEmpty());
        if (answer == QMessageBox::Cancel) {
            EXPECT_EQ(EditorOn("Draft"), w);
            EXPECT_TRUE(sub->isMaximized());
        }
    }
    EXPECT_TRUE(PumpUntil([] { return EditorOn("Draft") == nullptr; }));
    EXPECT_EQ(StoredRule()->Field(1), who);
}

}  // namespace
}  // namespace journey
