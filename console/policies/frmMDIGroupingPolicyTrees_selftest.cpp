// The policy editor's steps of the Policy Explorer's self-tests: the in-place
// requirement editor opened from the grouping tree, and a set renamed from the
// policy tree. Each answers false on any failure.
#include <filesystem>
#include <string>

#include "core/PublicsVrdgui.h"
#include "policies/frmEditRequirement.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Error.h"
#include "selftest/UnitTest.h"

using PublicsVrdgui::Application;

namespace {

// Drives the editor's real handlers against test data and checks what they leave behind. Both
// tests refresh the policy tree and pick nodes by fixed index, so they depend on the order in
// which nodes are loaded. Assertions throw out of the guarded block, and the result turns true in
// its last statement, so a step that fails leaves it false.
void SelectNode(ui::TreeView& tree, int32_t index) {
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(tree.Nodes(index)));
}

// The system copy's answer: 1 when the target now holds the source.
int32_t CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    return error ? 0 : 1;
}

}  // namespace

bool frmMDIGroupingPolicy::testOpenEditRequirement(const std::string& folder) {
    // A failing step answers false.
    bool passed = false;
    rt::IgnoringFailure([&] {
        RefreshPolicyTree();
        SelectNode(TreeViews[TreePolicy], 3);
        const std::filesystem::path data = std::filesystem::path(Application->TestDataFolder()) / folder;
        const std::filesystem::path transfer = Application->TransferFolder();
        // Both files must be in the transfer folder before the set is opened below; older copies
        // there are overwritten.
        AssertTrue(CopyReplacing(data / "2_G_AIX_group", transfer / "2_G_AIX_group") == 1,
                   "Cannot copy grouping file 2_G_AIX_group to transfer directory ");
        AssertTrue(CopyReplacing(data / "3_S_TestPolicy", transfer / "3_S_TestPolicy") == 1,
                   "Cannot copy grouping file 3_S_TestPolicy to transfer directory");
        CmdOpenGroupDefSet(false);
        ui::TreeView& grouping = TreeViews[TreeGrouping];
        // Expanding can load more nodes, so these indexes hold only in this order.
        for (int32_t index : {2, 10, 65}) {
            SelectNode(grouping, index);
            TreeViews_Expand(TreeGrouping, grouping.Nodes(index));
        }
        SelectNode(grouping, 66);
        // Leads through TreeViews_BeforeLabelEdit to the requirement editor, which the next step
        // then uses.
        grouping.StartLabelEdit();
        std::string name = folder;
        AssertTrue(frmEditRequirement::instance().testFillCombo(name),
                   "Invalid value return test function from frmEditRequirement");
        passed = true;
    });
    return passed;
}

bool frmMDIGroupingPolicy::testEditGroup() {
    // A failing step answers false.
    bool passed = false;
    rt::IgnoringFailure([&] {
        RefreshPolicyTree();
        ui::TreeView& tree = TreeViews[TreePolicy];
        SelectNode(tree, 3);
        AssertTrue(tree.Nodes(3).Text() == "AIX_group", "testEditGroup: incorrect precondition group name");
        bool cancel = false;
        // An exclamation mark fails IsValidNameChar, so this name must be refused.
        const std::string refused(16, '!');
        std::string text = refused;
        TreeViews_AfterLabelEdit(TreePolicy, cancel, text);
        AssertTrue(tree.SelectedItem.Raw() && tree.SelectedItem.Raw()->Text() != refused,
                   "testEditGroup: accept incorerct symbol");
        SelectNode(tree, 3);
        // The refused attempt left this true; without the reset the last assertion would fail even
        // for an accepted name.
        cancel = false;
        text = "AIX_groupTest";
        TreeViews_AfterLabelEdit(TreePolicy, cancel, text);
        AssertTrue(!cancel, "testEditGroup: Not accept new group name");
        passed = true;
    });
    return passed;
}
