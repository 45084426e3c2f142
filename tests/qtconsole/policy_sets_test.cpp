// The policy editor's reference check on the desktop: "Draft" of the demo
// store opened from the navigation pane, its set "Default" opened from the
// policy tree, a group requirement naming no group added, and Check
// References showing the reference error over the requirement it selected;
// saved as a screenshot, then cancelled.
#include <QMessageBox>
#include <QTest>

#include "ConsoleSession.h"
#include "contracts/Policies.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/ToolTable.h"
#include "policies/frmMDIGroupingPolicy.h"

namespace qtconsole {
namespace {

// Plants a reference to a missing group in an opened set and runs the check through the editor's
// own commands. The lookup helpers return null when nothing matches, which lets the test poll
// until the window for the policy exists. The order matters: the policy opens first, then its set,
// then the requirement is added, and the handler for the message box is armed before the check
// starts. Afterwards the flags, the selected node and the busy stack must fit a cancelled check.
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

TEST(PolicySetsDesktop, AReferenceErrorOverItsRequirement) {
    Console console;
    console.UseClassicLayout();
    frmMain& frame = console.StartAndLogOn();
    auto draft = PublicsVrdgui::Application->PolicySection(vrdeng50::pstWork)->ItemByName("Draft");
    ASSERT_NE(draft, nullptr);
    ui::TreeView& nav = frame.TreeViews[0];
    ui::Node* draftNode = frame.NavigateTreeEx().GetNode(draft);
    ASSERT_NE(draftNode, nullptr);
    nav.SetFocus();
    draftNode->EnsureVisible();
    nav.SelectedItem = ui::Ref<ui::Node>(draftNode);
    frame.MenuClick(frame::act::FileOpen);
    frmMDIGroupingPolicy* w = nullptr;
    // The condition stores the window while polling; the null test comes first, so Visible is
    // asked only of a window that was found.
    ASSERT_TRUE(PumpUntil([&] { return (w = EditorOf(draft)) != nullptr && w->Visible(); }));

    ui::TreeView& policyTree = w->TreeViews[frmMDIGroupingPolicy::TreePolicy];
    ui::Node* setNode = NodeNamed(policyTree, "Default");
    ASSERT_NE(setNode, nullptr);
    policyTree.SetFocus();
    policyTree.SelectedItem = ui::Ref<ui::Node>(setNode);
    ASSERT_TRUE(w->CmdOpenGroupDefSet(false));
    auto set = w->CurrentGroupDefSet();
    ASSERT_NE(set, nullptr);
    auto requirement = set->Who()->Add("Night shift", 30)->Conditions()->Add()->AddRequirement();
    requirement->ChangeByInOut(5, "Contractors");
    w->TreeViews[frmMDIGroupingPolicy::TreeGrouping].SetFocus();
    Pump();

    std::string shown;
    // The check does not return while its message box is up, so the answer is armed beforehand.
    // Escape is what makes it count as cancelled.
    When error([] { return MessageBoxUp() != nullptr; },
               [&] {
                   shown = MessageBoxUp()->text().toStdString();
                   EXPECT_TRUE(SaveScreenshot(MessageBoxUp()->window(), "policy_reference_error"));
                   QTest::keyClick(MessageBoxUp(), Qt::Key_Escape);
               });
    EXPECT_TRUE(w->CmdCheckReferences(false));
    EXPECT_TRUE(error.Done());
    EXPECT_EQ(shown,
              "Reference error in Group Definition Set 'Default'\r\n"
              "Who group 'Night shift' refers to non-existing group 'Contractors'..");
    EXPECT_TRUE(w->ReferenceErrorReported);
    EXPECT_TRUE(w->ReferenceCheckCancelled);
    ui::Node* selected = w->TreeViews[frmMDIGroupingPolicy::TreeGrouping].SelectedItem.Raw().get();
    ASSERT_NE(selected, nullptr);
    // The node must lead back to the very requirement added above, compared by object and not by
    // text.
    EXPECT_EQ(w->GroupingTree().GetObject(*selected), requirement);
    // Nothing may be left on the busy stack after a cancelled check.
    EXPECT_TRUE(core::HourglassStack().empty());
    w->SetGroupingModified(false);
}

}  // namespace
}  // namespace qtconsole
