// An administrator opens a policy in its editor: "Draft" from the navigation
// pane and the committed policy from the Policies pane, each by a double
// click; looks into a platform, switches the rule tabs, hides and shows the
// editor's bands under View > Toolbars, finds the window in the Window menu
// and closes it.
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "contracts/Policies.h"
#include "core/PolicyPublic.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

class PolicyEditor : public Journey {
  protected:
    // The editor opened by a double click on the policy's node in a pane's tree.
    frmMDIGroupingPolicy* OpenByDoubleClick(QTreeWidget* pane, const QString& node) {
        QTreeWidgetItem* item = nullptr;
        PumpUntil([&] { return pane && pane->isVisible() && (item = Item(pane, node)) != nullptr; });
        EXPECT_NE(item, nullptr) << "no node " << node.toStdString();
        if (!item) return nullptr;
        DoubleClickItem(pane, item);
        frmMDIGroupingPolicy* editor = nullptr;
        PumpUntil([&] { return (editor = ShownEditor()) != nullptr; });
        EXPECT_NE(editor, nullptr) << node.toStdString() << " did not open";
        return editor;
    }

    // A platform opened in the policy tree shows its sets; the tabs switch the rule lists.
    void LookAround(frmMDIGroupingPolicy& w, const std::string& caption) {
        EXPECT_TRUE(PumpUntil([&] { return qtview::WindowOf(w)->windowTitle().toStdString() == caption; }))
            << qtview::WindowOf(w)->windowTitle().toStdString();
        auto* policyTree = WidgetAs<QTreeWidget>(w.TreeViews[frmMDIGroupingPolicy::TreePolicy]);
        ASSERT_NE(policyTree, nullptr);
        if (w.Policy()->Platforms()->Count() > 0) {
            auto platform = w.Policy()->Platforms()->Item(1);
            QTreeWidgetItem* node = Item(policyTree, QString::fromStdString(platform->Name()));
            ASSERT_NE(node, nullptr);
            ClickItem(policyTree, node);
            Press(Qt::Key_Right);
            EXPECT_TRUE(PumpUntil([&] { return node->isExpanded(); }));
            EXPECT_EQ(node->childCount(), platform->GroupDefSets()->Count());
        }
        QWidget* strip = qtview::WidgetOf(w.TabStrips[frmMDIGroupingPolicy::TabStripRules]);
        auto* tabs = strip ? strip->findChild<QTabBar*>() : nullptr;
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        EXPECT_TRUE(PumpUntil([&] { return w.Labels[1].Caption() == "Attention Rules:"; }));
        EXPECT_TRUE(PumpUntil([&] { return WidgetAs<QWidget>(w.ListViews[1])->isVisible(); }));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_TRUE(PumpUntil([&] { return w.Labels[1].Caption() == "Policy Rules:"; }));
    }

    // Closed from its title bar: gone from the Window menu's list.
    void CloseIt(frmMain& frame, frmMDIGroupingPolicy& w) {
        const std::string name = PolicyDisplayText(*w.Policy());
        auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(w));
        ASSERT_NE(sub, nullptr);
        ClickCloseButton(sub);
        EXPECT_TRUE(PumpUntil([&] { return ShownEditor() == nullptr; }));
        EXPECT_FALSE(frame.IsRegisteredMDI(name));
    }
};

// The navigation pane is the classic layout's: "Draft" and the committed policy from it.
TEST_F(PolicyEditor, OpensDraftAndTheCommittedPolicyFromTheNavigationPane) {
    UseClassicLayout();
    frmMain& frame = LogOn();
    auto* nav = WidgetAs<QTreeWidget>(frame.TreeViews[0]);
    ASSERT_NE(nav, nullptr);
    frmMDIGroupingPolicy* draft = OpenByDoubleClick(nav, QStringLiteral("Draft"));
    ASSERT_NE(draft, nullptr);
    LookAround(*draft, "Draft");
    EXPECT_TRUE(frame.IsRegisteredMDI("Draft"));
    CloseIt(frame, *draft);

    auto committed = Store()->PolicySection(vrdeng50::pstCommitted)->Item(1);
    ASSERT_NE(committed, nullptr);
    const std::string shown = PolicyDisplayText(*committed);
    frmMDIGroupingPolicy* editor = OpenByDoubleClick(nav, QString::fromStdString(shown));
    ASSERT_NE(editor, nullptr);
    LookAround(*editor, shown + " (Read only)");
    CloseIt(frame, *editor);
}

// In the tool layout "Draft" comes from the Policies window; its bands are
// shown and hidden under View > Toolbars and the Window menu lists it.
TEST_F(PolicyEditor, TogglesItsBandsAndFindsItInTheWindowMenu) {
    frmMain& frame = LogOn();
    if (!frame::IsWindowAvailable(frame::wnd::PolicyExplorer))
        GTEST_SKIP() << "no Policies window in this build";
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    frame::IPolicyExplorerWindow* explorer = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        explorer = frame::FirstLoaded<frame::IPolicyExplorerWindow>();
        return explorer && explorer->Window().Visible();
    }));
    const auto trees = qtview::WindowOf(explorer->Window())->findChildren<QTreeWidget*>();
    ASSERT_FALSE(trees.isEmpty());
    frmMDIGroupingPolicy* w = OpenByDoubleClick(trees.front(), QStringLiteral("Draft"));
    ASSERT_NE(w, nullptr);
    LookAround(*w, "Draft");

    ui::Bar& grouping = w->SSActiveToolBars->Bars("Grouping");
    ui::Bar& rules = w->SSActiveToolBars->Bars("Rules");
    EXPECT_TRUE(grouping.Visible());
    EXPECT_TRUE(rules.Visible());
    ASSERT_TRUE(Menu({"&View", "&Toolbars", "Grouping/Policy", "&Grouping"}));
    EXPECT_TRUE(PumpUntil([&] { return !grouping.Visible(); }));
    ASSERT_TRUE(Menu({"&View", "&Toolbars", "Grouping/Policy", "&Rules"}));
    EXPECT_TRUE(PumpUntil([&] { return !rules.Visible(); }));
    ASSERT_TRUE(Menu({"&View", "&Toolbars", "Grouping/Policy", "&Grouping"}));
    EXPECT_TRUE(PumpUntil([&] { return grouping.Visible(); }));

    ASSERT_TRUE(Menu({"&Window", "Draft"}));
    EXPECT_TRUE(PumpUntil([&] { return ui::Screen().ActiveForm() == w; }));
    CloseIt(frame, *w);
}

}  // namespace
}  // namespace journey
