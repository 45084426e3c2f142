// An administrator works the grouping tree of "Draft" by the keyboard alone:
// the arrow keys walk down through nodes that load their children as Right
// opens them, F2 opens the requirement editor in place, Enter commits it and
// Esc leaves the next one unchanged; Ctrl+Z, shown beside Edit > Undo, takes
// the change back.
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "policies/frmEditRequirement.h"

namespace journey {
namespace {

using W = frmMDIGroupingPolicy;

class PolicyKeys : public Journey {
  protected:
    static QString Current(QTreeWidget* tree) {
        return tree->currentItem() ? tree->currentItem()->text(0) : QString();
    }
    // The key pressed in the tree, then the current node's text once it is that one.
    static bool PressTo(QTreeWidget* tree, int key, const QString& expected) {
        Press(key);
        const bool there = PumpUntil([&] { return tree->hasFocus() && Current(tree) == expected; });
        EXPECT_TRUE(there) << "after key " << key << " on '" << Current(tree).toStdString() << "', focus "
                           << tree->hasFocus() << "; wanted '" << expected.toStdString() << "'";
        return there;
    }
    // Right on the current node, closed: it opens with its children loaded, the selection staying.
    static bool Open(QTreeWidget* tree) {
        QTreeWidgetItem* at = tree->currentItem();
        if (!at) return false;
        if (!at->isExpanded()) Press(Qt::Key_Right);
        const bool open = PumpUntil([&] {
            return tree->hasFocus() && tree->currentItem() == at && at->isExpanded() && at->childCount() > 0;
        });
        EXPECT_TRUE(open) << "'" << at->text(0).toStdString() << "' not opened by Right: focus "
                          << tree->hasFocus() << " on "
                          << (QApplication::focusWidget()
                                  ? QApplication::focusWidget()->metaObject()->className()
                                  : "none")
                          << ", current '" << Current(tree).toStdString() << "', expanded "
                          << at->isExpanded() << ", children " << at->childCount();
        return open;
    }
    static std::shared_ptr<vrdeng50::clsRequirement> Requirement(W& w) {
        return w.CurrentGroupDefSet()->Who()->Item("Administrators")->Conditions()->Item(1)->Item(1);
    }
    // F2 on the requirement's node: the editor over it, the value typed over its own, then the key.
    static void EditValue(QTreeWidget* tree, const QString& value, int key) {
        auto& editor = frmEditRequirement::instance();
        Press(Qt::Key_F2);
        ASSERT_TRUE(PumpUntil([&] { return editor.IsLoaded() && editor.IsEditing() && FocusIn(editor); }));
        auto* box = WidgetAs<QWidget>(editor.Texts[frmEditRequirement::TextValue]);
        ASSERT_NE(box, nullptr);
        while (QApplication::focusWidget() != box) {
            const QWidget* before = QApplication::focusWidget();
            Press(Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), before);
        }
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(value);
        Press(key);
        ASSERT_TRUE(PumpUntil([&] { return !editor.IsLoaded(); }));
        EXPECT_TRUE(PumpUntil([&] { return tree->hasFocus(); }));
    }
};

TEST_F(PolicyKeys, TheGroupingTreeByArrowKeysAndTheRequirementEditorByEnter) {
    LogOn();
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    W* w = OpenFromPolicies(QStringLiteral("Draft"), "Draft");
    ASSERT_NE(w, nullptr);
    auto* policyTree = WidgetAs<QTreeWidget>(w->TreeViews[W::TreePolicy]);
    auto* grouping = WidgetAs<QTreeWidget>(w->TreeViews[W::TreeGrouping]);
    ASSERT_TRUE(policyTree && grouping);
    ASSERT_TRUE(PumpUntil([&] { return Item(policyTree, QStringLiteral("Default")) != nullptr; }));
    DoubleClickItem(policyTree, Item(policyTree, QStringLiteral("Default")));
    ASSERT_TRUE(PumpUntil([&] { return w->CurrentGroupDefSet() != nullptr; }));

    // One click into the tree, then keys only: each Right loads the children it opens.
    ClickItem(grouping, grouping->topLevelItem(0));
    ASSERT_TRUE(PumpUntil([&] { return grouping->hasFocus(); }));
    ASSERT_TRUE(Open(grouping));
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Down, QStringLiteral("Who")));
    ASSERT_TRUE(Open(grouping));
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Down, QStringLiteral("Administrators (80)")));
    ASSERT_TRUE(Open(grouping));
    const QString condition = grouping->currentItem()->child(0)->text(0);
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Down, condition));
    ASSERT_TRUE(Open(grouping));
    const QString requirement = grouping->currentItem()->child(0)->text(0);
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Down, requirement));
    // Up and Left still move after the loads, and Down and Right again.
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Up, condition));
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Left, condition));
    EXPECT_FALSE(grouping->currentItem()->isExpanded());
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Left, QStringLiteral("Administrators (80)")));
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Down, condition));
    ASSERT_TRUE(Open(grouping));
    ASSERT_TRUE(PressTo(grouping, Qt::Key_Down, requirement));

    // Enter commits the value; Esc leaves the next edit unrecorded.
    const std::string before = Requirement(*w)->Value();
    ASSERT_NO_FATAL_FAILURE(EditValue(grouping, QStringLiteral("Operator"), Qt::Key_Return));
    EXPECT_EQ(Requirement(*w)->Value(), "Operator");
    EXPECT_TRUE(w->GroupingModified());
    ASSERT_NO_FATAL_FAILURE(EditValue(grouping, QStringLiteral("Guest"), Qt::Key_Escape));
    EXPECT_EQ(Requirement(*w)->Value(), "Operator");

    // Edit > Undo shows its key, and the key takes the change back.
    QString shown;
    for (QToolButton* b : qtview::WindowOf(frmMain::instance())->findChildren<QToolButton*>())
        if (b->menu() && b->text() == QStringLiteral("&Edit"))
            for (QAction* a : b->menu()->actions())
                if (a->text().contains(QStringLiteral("Undo"))) shown = a->shortcut().toString();
    EXPECT_EQ(shown, QStringLiteral("Ctrl+Z"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(PumpUntil([&] { return Requirement(*w)->Value() == before; }));
    ASSERT_TRUE(Menu("&Policy", "&Save"));
}

}  // namespace
}  // namespace journey
