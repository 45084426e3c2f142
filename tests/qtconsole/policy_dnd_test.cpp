// The policy editor by mouse in the running console on its demo store:
// "Draft" and a duplicate of it side by side; a rule dragged over the
// Attention tab into that list, a group into the other editor, the splitter
// moved, the Rules band closed, and a find that comes back to the selected
// group; each in a screenshot.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "contracts/Policies.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/frmPopup.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "qt/QtAccess.h"

namespace qtconsole {
namespace {

using W = frmMDIGroupingPolicy;

W* OpenEditor(const std::shared_ptr<vrdeng50::clsPolicy>& policy) {
    auto window = frame::MakeWindowAs<frame::IGroupingPolicyWindow>(frame::wnd::GroupingPolicy);
    if (!window) return nullptr;
    window->SetPolicy(policy);
    window->Window().Show();
    static std::vector<std::shared_ptr<frame::IGroupingPolicyWindow>> kept;
    kept.push_back(window);
    auto* w = dynamic_cast<W*>(window.get());
    PumpUntil([&]() -> bool { return w && w->Visible() && !w->FirstActivation; });
    Pump();
    return w;
}

QTreeWidget* TreeOf(ui::Control& c) { return qobject_cast<QTreeWidget*>(qtview::WidgetOf(c)); }

QTreeWidgetItem* Item(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A drag with the mouse: pressed at from, moved in steps over each stop, let go at the last.
void MouseDrag(QWidget* from, QPoint at, const std::vector<std::pair<QWidget*, QPoint>>& stops) {
    QTest::mousePress(from, Qt::LeftButton, {}, at);
    for (int i = 1; i <= 3; ++i) QTest::mouseMove(from, at + QPoint(0, 6 * i));
    for (const auto& [w, p] : stops) {
        QTest::mouseMove(w, p);
        Pump();
    }
    QTest::mouseRelease(stops.back().first, Qt::LeftButton, {}, stops.back().second);
    Pump();
}

class PolicyDragAndDrop : public ::testing::Test {
  protected:
    Console console_;
};

TEST_F(PolicyDragAndDrop, RulesGroupsSplittersBandsAndFindOnTheDemoStore) {
    frmMain& frame = console_.StartAndLogOn();
    auto app = PublicsVrdgui::Application;
    auto draft = app->PolicySection(vrdeng50::pstWork)->ItemByName("Draft");
    ASSERT_NE(draft, nullptr);
    auto copy = app->PolicySection(vrdeng50::pstWork)->Add("Draft copy", draft);
    ASSERT_NE(copy, nullptr);
    W* w = OpenEditor(draft);
    ASSERT_NE(w, nullptr);
    W* other = OpenEditor(copy);
    ASSERT_NE(other, nullptr);
    if (QMdiArea* area = qtview::MdiAreaOf(frame)) area->tileSubWindows();
    Pump();
    w->Show();
    Pump();

    // The rule context menu, from the right button on the first rule.
    QTreeWidget* rules = TreeOf(w->ListViews[W::ListPolicyRules]);
    ASSERT_NE(rules, nullptr);
    ASSERT_GE(rules->topLevelItemCount(), 2);
    {
        When menu([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                  [] {
                      auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                      EXPECT_TRUE(SaveScreenshot(m, "policy_rule_context_menu"));
                      m->close();
                  });
        const QPoint at = rules->visualItemRect(rules->topLevelItem(0)).topLeft() + QPoint(20, 8);
        QTest::mousePress(rules->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(rules->viewport(), Qt::RightButton, {}, at);
        PumpUntil([&] { return menu.Done(); });
        EXPECT_TRUE(menu.Ran());
    }

    // The second policy rule over the Attention tab, then into that list.
    QWidget* strip = qtview::WidgetOf(w->TabStrips[W::TabStripRules]);
    auto* tabs = strip ? strip->findChild<QTabBar*>() : nullptr;
    ASSERT_NE(tabs, nullptr);
    QTreeWidget* attention = TreeOf(w->ListViews[W::ListAttentionRules]);
    ASSERT_NE(attention, nullptr);
    const auto attentionBefore = draft->EventRuleSet()->AttentionRules()->Count();
    const QPoint second = rules->visualItemRect(rules->topLevelItem(1)).topLeft() + QPoint(20, 8);
    MouseDrag(rules->viewport(), second,
              {{tabs, tabs->tabRect(1).center()}, {attention->viewport(), QPoint(40, 4)}});
    EXPECT_TRUE(PumpUntil([&] { return attention->isVisible(); }));
    EXPECT_EQ(draft->EventRuleSet()->AttentionRules()->Count(), attentionBefore + 1);
    EXPECT_EQ(w->Labels[W::LabelRules].Caption(), "Attention Rules:");
    EXPECT_TRUE(SaveScreenshot(*w, "policy_attention_after_drop"));

    // A group of Draft's set into the duplicate's.
    for (W* e : {w, other}) {
        e->SetCurrentGroupDefSet(e->Policy()->GroupDefSets()->Item(1));
        e->RefreshGroupingTree();
    }
    other->CurrentGroupDefSet()->Who()->Remove("Administrators");
    other->RefreshGroupingTree();
    Pump();
    QTreeWidget* mine = TreeOf(w->TreeViews[W::TreeGrouping]);
    QTreeWidget* theirs = TreeOf(other->TreeViews[W::TreeGrouping]);
    ASSERT_TRUE(mine && theirs);
    Item(mine, "Who")->setExpanded(true);
    Pump();
    QTreeWidgetItem* group = Item(mine, "Administrators (80)");
    QTreeWidgetItem* who = Item(theirs, "Who");
    ASSERT_TRUE(group && who);
    const QPoint press = mine->visualItemRect(group).topLeft() + QPoint(20, 8);
    QTest::mouseClick(mine->viewport(), Qt::LeftButton, {}, press);
    Pump();
    MouseDrag(mine->viewport(), press, {{theirs->viewport(), theirs->visualItemRect(who).center()}});
    EXPECT_TRUE(PumpUntil([&] { return other->CurrentGroupDefSet()->Who()->Count() == 1; }));

    // The splitter between the trees, dragged to the left.
    QWidget* splitter = qtview::WidgetOf(w->Frames[W::FrameTreeSplitter]);
    ASSERT_NE(splitter, nullptr);
    const float ratio = w->SplitRatioX;
    const QPoint mid = splitter->rect().center();
    QTest::mousePress(splitter, Qt::LeftButton, {}, mid);
    QTest::mouseMove(splitter, mid - QPoint(120, 0));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, mid - QPoint(120, 0));
    Pump();
    EXPECT_LT(w->SplitRatioX, ratio);
    EXPECT_TRUE(SaveScreenshot(*w, "policy_splitter_moved"));

    // The Rules band closed in every editor.
    w->SSActiveToolBars->Bars("Rules").Visible = false;
    w->SSActiveToolBars_BarNotify(w->SSActiveToolBars->Bars("Rules"), 0);
    Pump();
    EXPECT_FALSE(other->SSActiveToolBars->Bars("Rules").Visible());
    EXPECT_TRUE(SaveScreenshot(*w, "policy_rules_band_closed"));

    // Find over the grouping tree: the only match is the selected group.
    ui::TreeView& grouping = w->TreeViews[W::TreeGrouping];
    ui::Node* administrators =
        w->GetGroupingNodeEnsureVisible(w->CurrentGroupDefSet()->Who()->ItemByIndex(1));
    ASSERT_NE(administrators, nullptr);
    grouping.SelectedItem = ui::Ref<ui::Node>(administrators);
    grouping.SetFocus();
    When box([] { return MessageBoxUp() != nullptr; },
             [] {
                 QMessageBox* m = MessageBoxUp();
                 EXPECT_EQ(m->text().toStdString(), "Complete Set searched.");
                 EXPECT_TRUE(SaveScreenshot(m, "policy_find_complete_set_searched"));
                 m->accept();
             });
    w->FindFirst("Administrators", true, true);
    PumpUntil([&] { return box.Done(); });
    EXPECT_TRUE(box.Ran());
    EXPECT_EQ(grouping.SelectedItem().get(), administrators);
    for (W* e : {w, other}) {
        e->SetGroupingModified(false);
        e->SetRulesModified(false);
        e->Unload();
    }
}

}  // namespace
}  // namespace qtconsole
