// An administrator edits a rule of "Draft" from the Rules menu and saves the
// policy with Policy > Save: the stored rule keeps its ID, which alert rules
// match by.
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "policies/frmEditRule.h"

namespace journey {
namespace {

using W = frmMDIGroupingPolicy;

class PolicyRules : public Journey {};

TEST_F(PolicyRules, EditARuleAndSaveKeepsItsID) {
    LogOn();
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    W* w = OpenFromPolicies(QStringLiteral("Draft"), "Draft");
    ASSERT_NE(w, nullptr);
    auto store = Store();
    const auto before =
        store->PolicySection(vrdeng50::pstWork)->ItemByName("Draft")->EventRuleSet()->PolicyRules()->Item(1);
    ASSERT_FALSE(before->ID().empty());
    const std::string id = before->ID(), who = before->Field(1);

    // The first policy rule clicked; Rules > Edit: a letter added to Who, Enter.
    auto* rules = WidgetAs<QTreeWidget>(w->ListViews[W::ListPolicyRules]);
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
    ASSERT_TRUE(Menu("&Policy", "&Save"));

    store = Store();
    auto rule = store->PolicySection(vrdeng50::pstWork)->ItemByName("Draft")->EventRuleSet()->PolicyRules()->Item(1);
    EXPECT_EQ(rule->Field(1), who + "X");
    EXPECT_EQ(rule->ID(), id);
    EXPECT_FALSE(w->RulesModified);
}

}  // namespace
}  // namespace journey
