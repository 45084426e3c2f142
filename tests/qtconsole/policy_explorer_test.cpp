// The Policy Explorer on the desktop, over the demo store: View > Policies
// opens it; screenshots of the tree, of a policy's context menu, of the label
// edit after Duplicate and of the delete question; "Draft" opens in its editor
// by a double-click.
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>
#include <algorithm>
#include <memory>

#include "ConsoleSession.h"
#include "contracts/Policies.h"
#include "policies/frmMDIPolicyExplorer.h"

namespace qtconsole {
namespace {

ui::Node* NodeNamed(ui::TreeView& tree, const std::string& text) {
    for (auto& n : tree.Nodes)
        if (n->Text() == text) return n.get();
    return nullptr;
}

// The pointer's height over a shown node, in twips.
float RowY(ui::TreeView& tree, ui::Node& node) {
    node.EnsureVisible();
    auto shown = tree.ShownNodes();
    auto row = static_cast<int32_t>(std::find(shown.begin(), shown.end(), &node) - shown.begin());
    return static_cast<float>((row - tree.TopIndex()) * tree.RowTwips() + tree.RowTwips() / 2);
}

class PolicyExplorerDesktop : public ::testing::Test {
  protected:
    Console console_;
};

TEST_F(PolicyExplorerDesktop, TreeMenusLabelEditDeleteQuestionAndOpen) {
    frmMain& frame = console_.StartAndLogOn();
    ASSERT_TRUE(frame.OpenViewByToolId(frame.SSActiveToolBars->Tools("ID_VIEW_POLICYVIEW"), false, false));
    Pump();
    ASSERT_TRUE(frmMDIPolicyExplorer::hasInstance());
    auto& w = frmMDIPolicyExplorer::instance();
    ASSERT_TRUE(PumpUntil([&] { return w.IsLoaded() && w.Visible() && w.TreeViews[0].Nodes.Count() > 1; }));
    ui::TreeView& tree = w.TreeViews[0];

    // Committed shows its policy by date, Work its "Draft".
    ui::Node* draft = NodeNamed(tree, "Draft");
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->Parent()->Text(), "Work");
    ui::Node* committed = NodeNamed(tree, "Committed");
    ASSERT_TRUE(committed && committed->Child());
    EXPECT_NE(committed->Child()->Text(), "20080901120000");
    EXPECT_NE(committed->Child()->Text().find("2008"), std::string::npos) << committed->Child()->Text();
    committed->Expanded = true;
    draft->EnsureVisible();
    Pump();
    EXPECT_TRUE(SaveScreenshot(w, "policy_explorer_tree"));

    // The context menu of a policy, as a right click opens it.
    tree.SetFocus();
    const float y = RowY(tree, *draft);
    ASSERT_EQ(tree.HitTest(100, y), draft);
    bool saved = false;
    When menu([] { return QApplication::activePopupWidget() != nullptr; },
              [&] {
                  QWidget* popup = QApplication::activePopupWidget();
                  saved = SaveScreenshot(popup, "policy_explorer_menu");
                  popup->close();
              });
    w.TreeViews_MouseDown(0, ui::vbRightButton, 0, 100, y);
    EXPECT_TRUE(PumpUntil([&] { return menu.Done(); }));
    EXPECT_TRUE(saved);
    EXPECT_EQ(tree.SelectedItem().get(), draft);

    // Duplicate: the copy's label in edit.
    int32_t id = frame::act::PolicyDuplicate;
    w.Main_MenuClick(id);
    Pump();
    ui::Node* copy = NodeNamed(tree, "Duplicate of Draft");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tree.EditingNode(), copy);
    auto* view = WidgetAs<QTreeView>(tree);
    ASSERT_TRUE(view);
    ASSERT_TRUE(PumpUntil(
        [&] { return view->findChild<QLineEdit*>() && view->findChild<QLineEdit*>()->isVisible(); }));
    EXPECT_TRUE(SaveScreenshot(w, "policy_explorer_label_edit"));
    tree.UserEndLabelEdit(std::nullopt);
    Pump();
    EXPECT_EQ(copy->Text(), "Duplicate of Draft");

    // The delete question, answered No.
    saved = false;
    When question([] { return MessageBoxUp() != nullptr; },
                  [&] {
                      QMessageBox* box = MessageBoxUp();
                      saved = SaveScreenshot(box, "policy_explorer_delete_question");
                      box->button(QMessageBox::No)->click();
                  });
    id = frame::act::PolicyDelete;
    w.Main_MenuClick(id);
    EXPECT_TRUE(question.Done());
    EXPECT_TRUE(saved);
    EXPECT_NE(NodeNamed(tree, "Duplicate of Draft"), nullptr);

    // "Draft" opens in its editor by a double-click.
    const bool editorBuilt = frame::IsWindowAvailable(frame::wnd::GroupingPolicy);
    std::unique_ptr<When> told;
    if (!editorBuilt)
        told = std::make_unique<When>([] { return MessageBoxUp() != nullptr; },
                                      [] { Click(MessageBoxUp()->button(QMessageBox::Ok)); });
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*draft));
    tree.UserDblClickNode(*draft);
    Pump();
    if (editorBuilt) {
        auto editors = frame::LoadedWindows<frame::IGroupingPolicyWindow>();
        ASSERT_EQ(editors.size(), 1u);
        EXPECT_EQ(editors[0]->Policy()->Name(), "Draft");
        EXPECT_TRUE(SaveScreenshot(editors[0]->Window(), "policy_explorer_open_draft"));
    } else {
        // The build has no editor window yet: the person is told so.
        EXPECT_TRUE(told->Done());
        EXPECT_TRUE(frame::LoadedWindows<frame::IGroupingPolicyWindow>().empty());
    }
}

}  // namespace
}  // namespace qtconsole
