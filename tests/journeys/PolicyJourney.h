// What the policy editor's journeys share: finding the shown editor, opening one
// from the Policies window, items of the Qt trees, clicks on them and on a child
// window's close button.
#pragma once

#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "Journey.h"
#include "contracts/Policies.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "qt/QtAccess.h"

namespace journey {

// The first visible policy editor.
inline frmMDIGroupingPolicy* ShownEditor() {
    for (auto* w : frame::LoadedWindows<frame::IGroupingPolicyWindow>())
        if (w->Window().Visible()) return dynamic_cast<frmMDIGroupingPolicy*>(w);
    return nullptr;
}

// The visible editor of the policy of that name.
inline frmMDIGroupingPolicy* EditorNamed(const std::string& name) {
    for (auto* w : frame::LoadedWindows<frame::IGroupingPolicyWindow>())
        if (w->Window().Visible() && w->Policy() && w->Policy()->Name() == name)
            return dynamic_cast<frmMDIGroupingPolicy*>(w);
    return nullptr;
}

// The visible editor whose window shows that caption ("Draft", "... (Read only)").
inline frmMDIGroupingPolicy* EditorOn(const std::string& caption) {
    for (auto* e : frame::LoadedWindows<frame::IGroupingPolicyWindow>())
        if (e->Window().Visible() && qtview::WindowOf(e->Window())->windowTitle().toStdString() == caption)
            return dynamic_cast<frmMDIGroupingPolicy*>(e);
    return nullptr;
}

inline QTreeWidgetItem* Item(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks an item, opening the nodes above it from the keyboard first.
inline void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    std::vector<QTreeWidgetItem*> above;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) above.insert(above.begin(), p);
    for (QTreeWidgetItem* p : above) {
        if (p->isExpanded()) continue;
        tree->scrollToItem(p);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(p).center());
        QTest::keyClick(tree, Qt::Key_Right);
        Pump();
    }
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Pump();
}

inline void DoubleClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    ClickItem(tree, item);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Pump();
}

// A click on a button of a child window's title bar (close, maximise, restore).
inline void ClickTitleBarButton(QMdiSubWindow* sub, QStyle::SubControl control) {
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    if (sub->isActiveWindow()) opt.state |= QStyle::State_Active;
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(0, 0, sub->width(), title);
    const QPoint at = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, control, sub).center();
    QTest::mouseMove(sub, at);
    QMouseEvent hover(QEvent::MouseMove, QPointF(at), QPointF(sub->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &hover);
    Pump();
    QTest::mouseClick(sub, Qt::LeftButton, {}, at);
    Pump();
}

inline void ClickCloseButton(QMdiSubWindow* sub) { ClickTitleBarButton(sub, QStyle::SC_TitleBarCloseButton); }

// The editor a double click on the node of the shown Policies window opens (nullptr: none did).
inline frmMDIGroupingPolicy* OpenFromPolicies(const QString& node, const std::string& caption) {
    QTreeWidget* pane = nullptr;
    PumpUntil([&] {
        auto* explorer = frame::FirstLoaded<frame::IPolicyExplorerWindow>();
        if (!explorer || !explorer->Window().Visible()) return false;
        const auto trees = qtview::WindowOf(explorer->Window())->findChildren<QTreeWidget*>();
        pane = trees.isEmpty() ? nullptr : trees.front();
        return pane && Item(pane, node);
    });
    if (!pane) return nullptr;
    QTreeWidgetItem* item = Item(pane, node);
    pane->scrollToItem(item);
    const QPoint at = pane->visualItemRect(item).center();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at);
    Pump();
    frmMDIGroupingPolicy* w = nullptr;
    PumpUntil([&] { return (w = EditorOn(caption)) != nullptr; });
    return w;
}

}  // namespace journey
