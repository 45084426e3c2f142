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

#include "Journey.h"
#include "contracts/Policies.h"
#include "core/PolicyPublic.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

frmMDIGroupingPolicy* ShownEditor() {
    for (auto* w : frame::LoadedWindows<frame::IGroupingPolicyWindow>())
        if (w->Window().Visible()) return dynamic_cast<frmMDIGroupingPolicy*>(w);
    return nullptr;
}

QTreeWidgetItem* Item(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks an item, opening the nodes above it from the keyboard first.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    std::vector<QTreeWidgetItem*> above;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) above.insert(above.begin(), p);
    for (QTreeWidgetItem* p : above) {
        if (p->isExpanded()) continue;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(p).center());
        QTest::keyClick(tree, Qt::Key_Right);
        Pump();
    }
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Pump();
}

void DoubleClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    ClickItem(tree, item);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Pump();
}

// A click on the close button of a child window's title bar.
void ClickCloseButton(QMdiSubWindow* sub) {
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    if (sub->isActiveWindow()) opt.state |= QStyle::State_Active;
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(0, 0, sub->width(), title);
    const QPoint at =
        sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub).center();
    QTest::mouseMove(sub, at);
    QMouseEvent hover(QEvent::MouseMove, QPointF(at), QPointF(sub->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &hover);
    Pump();
    QTest::mouseClick(sub, Qt::LeftButton, {}, at);
    Pump();
}

class PolicyEditor : public Journey {
  protected:
    // The editor opened by a double click on the policy's node in the pane's tree.
    frmMDIGroupingPolicy* OpenByDoubleClick(QTreeWidget* pane, const QString& node) {
        QTreeWidgetItem* item = pane ? Item(pane, node) : nullptr;
        EXPECT_NE(item, nullptr) << "no node " << node.toStdString();
        if (!item) return nullptr;
        DoubleClickItem(pane, item);
        frmMDIGroupingPolicy* editor = nullptr;
        PumpUntil([&] { return (editor = ShownEditor()) != nullptr; });
        EXPECT_NE(editor, nullptr) << node.toStdString() << " did not open";
        return editor;
    }

    // Everything a person does in an open editor, then its close.
    void Walk(frmMain& frame, frmMDIGroupingPolicy& w, const std::string& caption) {
        EXPECT_EQ(qtview::WindowOf(w)->windowTitle().toStdString(), caption);
        // A platform opened in the policy tree shows its sets.
        auto* policyTree = WidgetAs<QTreeWidget>(w.TreeViews[frmMDIGroupingPolicy::TreePolicy]);
        ASSERT_NE(policyTree, nullptr);
        auto platform = w.Policy()->Platforms()->Count() ? w.Policy()->Platforms()->Item(1) : nullptr;
        if (platform) {
            QTreeWidgetItem* node = Item(policyTree, QString::fromStdString(platform->Name()));
            ASSERT_NE(node, nullptr);
            ClickItem(policyTree, node);
            Press(Qt::Key_Right);
            EXPECT_TRUE(PumpUntil([&] { return node->isExpanded(); }));
            EXPECT_EQ(node->childCount(), platform->GroupDefSets()->Count());
        }
        // The rule tabs.
        auto* tabs = WidgetAs<QTabBar>(w.TabStrips[frmMDIGroupingPolicy::TabStripRules]);
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        EXPECT_TRUE(PumpUntil([&] { return w.Labels[1].Caption() == "Attention Rules:"; }));
        EXPECT_TRUE(w.ListViews[1].Visible());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_TRUE(PumpUntil([&] { return w.Labels[1].Caption() == "Policy Rules:"; }));
        // The bands under View > Toolbars > Grouping/Policy.
        ui::Bar& grouping = w.SSActiveToolBars->Bars("Grouping");
        ui::Bar& rules = w.SSActiveToolBars->Bars("Rules");
        EXPECT_TRUE(grouping.Visible());
        ASSERT_TRUE(Menu({"&View", "&Toolbars", "Grouping/Policy", "&Grouping"}));
        EXPECT_TRUE(PumpUntil([&] { return !grouping.Visible(); }));
        ASSERT_TRUE(Menu({"&View", "&Toolbars", "Grouping/Policy", "&Rules"}));
        EXPECT_TRUE(PumpUntil([&] { return !rules.Visible(); }));
        ASSERT_TRUE(Menu({"&View", "&Toolbars", "Grouping/Policy", "&Grouping"}));
        EXPECT_TRUE(PumpUntil([&] { return grouping.Visible(); }));
        // The Window menu lists it.
        ASSERT_TRUE(Menu({"&Window", QString::fromStdString(PolicyDisplayText(*w.Policy()))}));
        EXPECT_TRUE(frame.IsRegisteredMDI(PolicyDisplayText(*w.Policy())));
        // Closed from its title bar.
        const std::string name = PolicyDisplayText(*w.Policy());
        auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(w));
        ASSERT_NE(sub, nullptr);
        ClickCloseButton(sub);
        EXPECT_TRUE(PumpUntil([&] { return ShownEditor() == nullptr; }));
        EXPECT_FALSE(frame.IsRegisteredMDI(name));
    }
};

TEST_F(PolicyEditor, OpensDraftAndTheCommittedPolicyLooksAroundAndClosesThem) {
    frmMain& frame = LogOn();
    auto* nav = WidgetAs<QTreeWidget>(frame.TreeViews[0]);
    ASSERT_NE(nav, nullptr);
    frmMDIGroupingPolicy* draft = OpenByDoubleClick(nav, QStringLiteral("Draft"));
    ASSERT_NE(draft, nullptr);
    Walk(frame, *draft, "Draft");

    // The committed policy from the Policies pane.
    auto committed = Store()->PolicySection(vrdeng50::pstCommitted)->Item(1);
    ASSERT_NE(committed, nullptr);
    const std::string shown =
        PolicyDisplayText(*PublicsVrdgui::Application->PolicySection(vrdeng50::pstCommitted)->Item(1));
    if (!Item(WidgetAs<QTreeWidget>(frame.TreeViews[1]), QString::fromStdString(shown)))
        ASSERT_TRUE(Menu({"&View", "&Policy Explorer"}));
    auto* policies = WidgetAs<QTreeWidget>(frame.TreeViews[1]);
    PumpUntil(
        [&] { return policies && policies->isVisible() && Item(policies, QString::fromStdString(shown)); });
    frmMDIGroupingPolicy* editor = OpenByDoubleClick(policies, QString::fromStdString(shown));
    ASSERT_NE(editor, nullptr);
    Walk(frame, *editor, shown + " (Read only)");
}

}  // namespace
}  // namespace journey
