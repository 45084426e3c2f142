// The policy editor as a person sees it in the running console on its demo
// store: "Draft" opened by File > Open from the navigation pane (classic
// layout), its set
// "Default" loaded and Who expanded down to a requirement, the attention
// rules tab, and the committed policy, read only; each in a screenshot.
#include <QTest>

#include "ConsoleSession.h"
#include "contracts/Policies.h"
#include "core/PolicyPublic.h"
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

class PolicyEditorWindow : public ::testing::Test {
  protected:
    // Selects the policy's node in the navigation pane and opens it with File > Open.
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
    Console console_;
};

// File > Open and the navigation pane are the classic layout's.
TEST_F(PolicyEditorWindow, DraftAndTheCommittedPolicyOnTheDemoStore) {
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto app = PublicsVrdgui::Application;
    auto draft = app->PolicySection(vrdeng50::pstWork)->ItemByName("Draft");
    ASSERT_NE(draft, nullptr);
    frmMDIGroupingPolicy* w = OpenFromNavigation(frame, draft);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(qtview::WindowOf(*w)->windowTitle().toStdString(), "Draft");
    ui::TreeView& grouping = w->TreeViews[frmMDIGroupingPolicy::TreeGrouping];
    ui::TreeView& policyTree = w->TreeViews[frmMDIGroupingPolicy::TreePolicy];
    ASSERT_EQ(grouping.Nodes.Count(), 1);
    EXPECT_EQ(grouping.Nodes(1).Text(), "No Grouping loaded");
    EXPECT_EQ(policyTree.Nodes(1).Text(), "Draft");
    EXPECT_NE(NodeNamed(policyTree, "nt"), nullptr);
    EXPECT_TRUE(frame.IsRegisteredMDI("Draft"));
    EXPECT_TRUE(SaveScreenshot(*w, "policy_editor_no_grouping"));

    // The set "Default" loaded, Who expanded to its first requirement.
    w->SetCurrentGroupDefSet(draft->GroupDefSets()->Item(1));
    w->RefreshGroupingTree();
    Pump();
    EXPECT_EQ(w->Labels[0].Caption(), "Grouping Default:");
    ui::Node* who = NodeNamed(grouping, "Who");
    ASSERT_NE(who, nullptr);
    who->Expanded = true;
    ui::Node* group = who->Child();
    ASSERT_NE(group, nullptr);
    group->Expanded = true;
    ui::Node* condition = group->Child();
    ASSERT_NE(condition, nullptr);
    condition->Expanded = true;
    ui::Node* requirement = condition->Child();
    ASSERT_NE(requirement, nullptr);
    EXPECT_EQ(requirement->Image().ToLong(), 9);
    EXPECT_NE(requirement->Text().find("Logon name"), std::string::npos) << requirement->Text();
    grouping.SelectedItem = ui::Ref<ui::Node>(requirement);
    EXPECT_TRUE(SaveScreenshot(*w, "policy_editor_default_who"));

    // The attention rules on their tab.
    ui::TabStrip& tabs = w->TabStrips[frmMDIGroupingPolicy::TabStripRules];
    tabs.UserClickTab(tabs.Tabs(frmMDIGroupingPolicy::TabAttention));
    Pump();
    EXPECT_EQ(w->Labels[1].Caption(), "Attention Rules:");
    EXPECT_TRUE(w->ListViews[1].Visible());
    EXPECT_FALSE(w->ListViews[0].Visible());
    EXPECT_TRUE(SaveScreenshot(*w, "policy_editor_attention"));
    w->Unload();
    Pump();

    // The committed policy: its date and " (Read only)" in the caption.
    auto committed = app->PolicySection(vrdeng50::pstCommitted)->Item(1);
    ASSERT_NE(committed, nullptr);
    frmMDIGroupingPolicy* c = OpenFromNavigation(frame, committed);
    ASSERT_NE(c, nullptr);
    const std::string caption = PolicyDisplayText(*committed) + " (Read only)";
    EXPECT_EQ(c->Caption(), caption);
    EXPECT_EQ(qtview::WindowOf(*c)->windowTitle().toStdString(), caption);
    EXPECT_NE(caption.find("2008"), std::string::npos);
    EXPECT_TRUE(SaveScreenshot(*c, "policy_editor_committed"));
    c->Unload();
    Pump();
}

}  // namespace
}  // namespace qtconsole
