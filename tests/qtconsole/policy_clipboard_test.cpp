// The policy editor's clipboard and menus in the running console on its demo
// store, "Draft" opened from the navigation pane (classic layout): the Edit
// menu with the policy tree focused, the set "Windows" moved from "nt" onto
// "Draft" by Edit > Move and Paste, an attention rule pasted into the policy
// rules and undone, and View > Hidden Rules unchecked; each in a screenshot.
#include <QMenu>
#include <QTest>

#include "ConsoleSession.h"
#include "contracts/Policies.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/ToolTable.h"
#include "policies/frmMDIGroupingPolicy.h"

namespace qtconsole {
namespace {

ui::Node* NodeNamed(ui::TreeView& tree, const std::string& text) {
    for (int32_t i = 1; i <= tree.Nodes.Count(); ++i)
        if (tree.Nodes(i).Text() == text) return &tree.Nodes(i);
    return nullptr;
}

frmMDIGroupingPolicy* EditorOf(const std::shared_ptr<vrdeng50::clsPolicy>& policy) {
    for (auto* w : frame::LoadedWindows<frame::IGroupingPolicyWindow>())
        if (w->Policy() == policy) return dynamic_cast<frmMDIGroupingPolicy*>(w);
    return nullptr;
}

std::string RowTexts(ui::ListView& list) {
    std::string s;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) s += (i > 1 ? "|" : "") + list.ListItems(i).Text();
    return s;
}

class PolicyClipboard : public ::testing::Test {
  protected:
    frmMDIGroupingPolicy* OpenFromNavigation(frmMain& frame,
                                             const std::shared_ptr<vrdeng50::clsPolicy>& policy) {
        ui::TreeView& nav = frame.TreeViews[0];
        ui::Node* node = frame.NavigateTreeEx().GetNode(policy);
        if (!node) return nullptr;
        nav.SetFocus();
        node->EnsureVisible();
        nav.SelectedItem = ui::Ref<ui::Node>(node);
        frame.MenuClick(frame::act::FileOpen);
        frmMDIGroupingPolicy* w = nullptr;
        PumpUntil([&] { return (w = EditorOf(policy)) != nullptr && w->Visible(); });
        Pump();
        return w;
    }
    static void Select(ui::TreeView& tree, ui::Node& node) {
        tree.SetFocus();
        tree.UserClickNode(node);
        Pump();
    }
    static void SelectRow(ui::ListView& list, int32_t row) {
        list.SetFocus();
        list.SelectedItem = ui::Ref<ui::ListItem>(list.ListItems(row));
        Pump();
    }
    // The frame's Edit menu, open over the window, in a screenshot.
    static bool ShootMenu(frmMain& frame, const char* menu, const std::string& name) {
        QAction* title = qtview::ActionOf(frame.Menu(menu));
        if (!title || !title->menu()) return false;
        QMenu* m = title->menu();
        m->popup(qtview::WindowOf(frame)->mapToGlobal(QPoint(20, 40)));
        if (!PumpUntil([m] { return m->isVisible(); })) return false;
        const bool saved = SaveScreenshot(m, name);
        m->close();
        Pump();
        return saved;
    }
    Console console_;
};

TEST_F(PolicyClipboard, MoveAndPasteASetAndPasteARuleOnDraft) {
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto app = PublicsVrdgui::Application;
    auto draft = app->PolicySection(vrdeng50::pstWork)->ItemByName("Draft");
    ASSERT_NE(draft, nullptr);
    frmMDIGroupingPolicy* w = OpenFromNavigation(frame, draft);
    ASSERT_NE(w, nullptr);
    ui::TreeView& policyTree = w->TreeViews[frmMDIGroupingPolicy::TreePolicy];

    // The Edit menu with the set "Windows" selected: Copy and Move, no Paste, no Undo.
    ui::Node* windows = NodeNamed(policyTree, "Windows");
    ASSERT_NE(windows, nullptr);
    ASSERT_EQ(windows->Parent()->Text(), "nt");
    Select(policyTree, *windows);
    EXPECT_TRUE(frame.Menu("mnuEditCopy").Enabled());
    EXPECT_TRUE(frame.Menu("mnuEditMove").Enabled());
    EXPECT_FALSE(frame.Menu("mnuEditPaste").Enabled());
    EXPECT_FALSE(frame.Menu("mnuEditUndo").Enabled());
    EXPECT_FALSE(frame.Menu("mnuViewHiddenRules").Enabled());
    EXPECT_TRUE(ShootMenu(frame, "mnuEdit", "policy_clipboard_edit_menu"));

    // Edit > Move, the policy's node, Edit > Paste: the set stands under "Draft".
    frame.MenuClick(frame::act::EditMove);
    ui::Node& root = policyTree.Nodes(1);
    Select(policyTree, root);
    EXPECT_TRUE(frame.Menu("mnuEditPaste").Enabled());
    frame.MenuClick(frame::act::EditPaste);
    Pump();
    windows = NodeNamed(policyTree, "Windows");
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->Parent(), &root);
    EXPECT_EQ(policyTree.SelectedItem().get(), windows);
    EXPECT_EQ(NodeNamed(policyTree, "nt")->Children(), 0);
    EXPECT_EQ(draft->Platforms()->Item(1)->GroupDefSets()->Count(), 0);
    EXPECT_FALSE(frame.Menu("mnuEditPaste").Enabled());
    EXPECT_TRUE(SaveScreenshot(*w, "policy_clipboard_set_moved"));

    // The first attention rule copied, pasted before the first policy rule, then undone.
    ui::TabStrip& tabs = w->TabStrips[frmMDIGroupingPolicy::TabStripRules];
    ui::ListView& policyRules = w->ListViews[frmMDIGroupingPolicy::ListPolicyRules];
    ui::ListView& attention = w->ListViews[frmMDIGroupingPolicy::ListAttentionRules];
    tabs.UserClickTab(tabs.Tabs(frmMDIGroupingPolicy::TabAttention));
    Pump();
    SelectRow(attention, 1);
    frame.MenuClick(frame::act::EditCopy);
    tabs.UserClickTab(tabs.Tabs(frmMDIGroupingPolicy::TabPolicy));
    Pump();
    const std::string rows = RowTexts(policyRules);
    SelectRow(policyRules, 1);
    frame.MenuClick(frame::act::EditPaste);
    Pump();
    auto rules = draft->EventRuleSet()->PolicyRules();
    ASSERT_EQ(rules->Count(), 4);
    EXPECT_EQ(rules->Item(1)->ID(), "A1");
    EXPECT_EQ(RowTexts(policyRules), "*|" + rows);
    EXPECT_EQ(policyRules.SelectedItem()->Index(), 1);
    EXPECT_TRUE(frame.Menu("mnuEditUndo").Enabled());
    EXPECT_TRUE(SaveScreenshot(*w, "policy_clipboard_rule_pasted"));
    frame.MenuClick(frame::act::EditUndo);
    Pump();
    EXPECT_EQ(rules->Count(), 3);
    EXPECT_EQ(RowTexts(policyRules), rows);
    EXPECT_TRUE(SaveScreenshot(*w, "policy_clipboard_rule_undone"));

    // View > Hidden Rules unchecked: the hidden rule's row goes.
    policyRules.SetFocus();
    Pump();
    if (!w->ViewHiddenRules()) frame.MenuClick(frame::act::ViewHiddenRules);
    ASSERT_TRUE(w->ViewHiddenRules());
    const int32_t shown = policyRules.ListItems.Count();
    frame.MenuClick(frame::act::ViewHiddenRules);
    Pump();
    EXPECT_FALSE(w->ViewHiddenRules());
    EXPECT_FALSE(frame.Menu("mnuViewHiddenRules").Checked());
    EXPECT_EQ(policyRules.ListItems.Count(), shown - 1);
    EXPECT_TRUE(SaveScreenshot(*w, "policy_clipboard_hidden_rules_off"));
    // Closed without the question to save the rules.
    w->SetRulesModified(false);
    w->Unload();
    Pump();
}

}  // namespace
}  // namespace qtconsole
