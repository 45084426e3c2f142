// The policy editor's grouping commands on the desktop: "Draft" of the demo
// store opened from the Policy Explorer, its set "Default" opened from the
// policy tree, and screenshots of the expanded grouping tree, a group's
// context menu, the New Group dialog (cancelled: the set is as before) and
// the in-place requirement editor laid over its node.
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "contracts/Policies.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/ToolTable.h"
#include "policies/frmEditGroup.h"
#include "policies/frmEditRequirement.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIPolicyExplorer.h"

namespace qtconsole {
namespace {

using qttest::WidgetAs;

ui::Node* NodeNamed(ui::TreeView& tree, const std::string& text) {
    for (int32_t i = 1; i <= tree.Nodes.Count(); ++i)
        if (tree.Nodes(i).Text() == text) return &tree.Nodes(i);
    return nullptr;
}

float RowY(ui::TreeView& tree, ui::Node& node) {
    node.EnsureVisible();
    auto shown = tree.ShownNodes();
    auto row = static_cast<int32_t>(std::find(shown.begin(), shown.end(), &node) - shown.begin());
    return static_cast<float>((row - tree.TopIndex()) * tree.RowTwips() + tree.RowTwips() / 2);
}

TEST(PolicyCommandsDesktop, GroupingTreeMenuNewGroupAndTheRequirementEditor) {
    Console console;
    frmMain& frame = console.StartAndLogOn();
    ASSERT_TRUE(frame.OpenViewByToolId(frame.SSActiveToolBars->Tools("ID_VIEW_POLICYVIEW"), false, false));
    ASSERT_TRUE(frmMDIPolicyExplorer::hasInstance());
    auto& explorer = frmMDIPolicyExplorer::instance();
    ASSERT_TRUE(PumpUntil([&] { return explorer.Visible() && NodeNamed(explorer.TreeViews[0], "Draft"); }));
    ui::TreeView& policies = explorer.TreeViews[0];
    ui::Node* draftNode = NodeNamed(policies, "Draft");
    policies.SelectedItem = ui::Ref<ui::Node>(policies.Nodes.Shared(*draftNode));
    policies.UserDblClickNode(*draftNode);
    frmMDIGroupingPolicy* w = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        auto editors = frame::LoadedWindows<frame::IGroupingPolicyWindow>();
        w = editors.empty() ? nullptr : dynamic_cast<frmMDIGroupingPolicy*>(editors[0]);
        return w && w->Visible();
    }));

    // "Default" opens by a double click in the policy tree.
    ui::TreeView& policyTree = w->TreeViews[frmMDIGroupingPolicy::TreePolicy];
    ui::Node* setNode = NodeNamed(policyTree, "Default");
    ASSERT_NE(setNode, nullptr);
    policyTree.SetFocus();
    policyTree.SelectedItem = ui::Ref<ui::Node>(policyTree.Nodes.Shared(*setNode));
    policyTree.UserDblClickNode(*setNode);
    ASSERT_TRUE(PumpUntil([&] { return w->CurrentGroupDefSet() != nullptr; }));
    auto set = w->CurrentGroupDefSet();
    ASSERT_EQ(set->Name(), "Default");

    ui::TreeView& grouping = w->TreeViews[frmMDIGroupingPolicy::TreeGrouping];
    ui::Node* who = NodeNamed(grouping, "Who");
    ASSERT_NE(who, nullptr);
    who->Expanded = true;
    ui::Node* admins = NodeNamed(grouping, "Administrators (80)");
    ASSERT_NE(admins, nullptr);
    admins->Expanded = true;
    ASSERT_NE(admins->Child(), nullptr);
    admins->Child()->Expanded = true;
    ui::Node* requirement = admins->Child()->Child();
    ASSERT_NE(requirement, nullptr);
    Pump();
    EXPECT_TRUE(SaveScreenshot(*w, "policy_commands_grouping_tree"));

    // A group's context menu, as a right click opens it.
    grouping.SetFocus();
    const float y = RowY(grouping, *admins);
    ui::Node* hit = nullptr;
    for (float x = 100; x < 4000 && !hit; x += 100) hit = grouping.HitTest(x, y) == admins ? admins : nullptr;
    ASSERT_EQ(hit, admins);
    bool saved = false;
    std::vector<std::string> entries;
    When menu([] { return QApplication::activePopupWidget() != nullptr; },
              [&] {
                  QWidget* popup = QApplication::activePopupWidget();
                  for (QAction* a : popup->actions())
                      if (a->isEnabled() && !a->isSeparator()) entries.push_back(a->text().toStdString());
                  saved = SaveScreenshot(popup, "policy_commands_group_menu");
                  popup->close();
              });
    w->TreeViews_MouseDown(frmMDIGroupingPolicy::TreeGrouping, ui::vbRightButton, 0, 600, y);
    EXPECT_TRUE(PumpUntil([&] { return menu.Done(); }));
    EXPECT_TRUE(saved);
    EXPECT_NE(std::find(entries.begin(), entries.end(), "New Condition"), entries.end());
    EXPECT_EQ(grouping.SelectedItem().get(), admins);

    // Grouping > New Group with Who selected, cancelled: the new group goes again.
    grouping.SelectedItem = ui::Ref<ui::Node>(grouping.Nodes.Shared(*who));
    grouping.SetFocus();
    const int32_t groups = set->Who()->Count();
    saved = false;
    std::string shownName;
    When dialog([] { return ModalUp<frmEditGroup>(); },
                [&] {
                    auto& d = frmEditGroup::instance();
                    shownName = d.Texts[frmEditGroup::TextName].Text();
                    saved = SaveScreenshot(d, "policy_commands_new_group");
                    Click(WidgetAs<QWidget>(d.Commands[frmEditGroup::CommandCancel]));
                });
    frame.MenuClick(frame::act::GroupingNewGroup);
    EXPECT_TRUE(PumpUntil([&] { return dialog.Done(); }));
    EXPECT_TRUE(saved);
    EXPECT_EQ(shownName, "New Group");
    Pump();
    EXPECT_EQ(set->Who()->Count(), groups);
    EXPECT_EQ(NodeNamed(grouping, "New Group (10)"), nullptr);

    // F2 on the requirement lays the editor over its label.
    grouping.SelectedItem = ui::Ref<ui::Node>(grouping.Nodes.Shared(*requirement));
    grouping.SetFocus();
    auto* treeView = WidgetAs<QTreeView>(grouping);
    ASSERT_NE(treeView, nullptr);
    QTest::keyClick(treeView, Qt::Key_F2);
    auto& editor = frmEditRequirement::instance();
    ASSERT_TRUE(PumpUntil([&] { return editor.IsLoaded() && editor.IsEditing(); }));
    auto* field = WidgetAs<QComboBox>(editor.Combos[frmEditRequirement::ComboField]);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->currentText(), "Logon name");
    Pump();
    EXPECT_TRUE(SaveScreenshot(editor, "policy_commands_requirement_editor"));
    // It stands over the grouping tree, on the requirement's row (a border's pixels off at most).
    QWidget* editorWindow = qtview::WindowOf(editor);
    ASSERT_NE(editorWindow, nullptr);
    auto* items = qobject_cast<QTreeWidget*>(treeView);
    ASSERT_NE(items, nullptr);
    const auto same =
        items->findItems(QString::fromStdString(requirement->Text()), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(same.isEmpty());
    const QRect row = items->visualItemRect(same.back());  // the condition shows the same text, above
    const QPoint rowTop = items->viewport()->mapToGlobal(row.topLeft());
    const QPoint at = editorWindow->geometry().topLeft();
    EXPECT_LE(std::abs(at.y() - rowTop.y()), 3) << "editor at " << at.y() << ", row at " << rowTop.y();
    EXPECT_GE(at.x(), items->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_LT(at.x(), rowTop.x() + row.width());
    std::string folder = "editrequirement";
    EXPECT_TRUE(editor.testFillCombo(folder));
    editor.Unload();

    // The New Group and its undo left the set marked: closing asks, and No keeps the store's set.
    When question([] { return MessageBoxUp() != nullptr; },
                  [] { Click(MessageBoxUp()->button(QMessageBox::No)); });
    EXPECT_TRUE(w->Unload());
    EXPECT_TRUE(question.Done());
}

}  // namespace
}  // namespace qtconsole
