// The policy editor's self-tests: a new editor window takes the hidden-rules
// view from the frame's menu at its first activation; a set moved to another
// platform by Move and Paste.
#include "core/PublicsVrdgui.h"
#include "engine/Policy.h"
#include "frame/frmMain.h"
#include "policies/GroupingPublicVrdGui.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using selftest::FailureText;
using selftest::UnloadFrame;

namespace {

// Meant for the failure paths: it runs inside a catch block, so an error while unloading must not
// replace the one being handled.
void UnloadQuietly(ui::Form& form) {
    rt::IgnoringFailure([&] {
        if (form.IsLoaded()) form.Unload();
    });
}

}  // namespace

// Loads and shows the window on the policy, reads the view of hidden rules
// taken at the first activation and unloads the window again; uncheck also
// clears the frame's Hidden Rules item for the next window.
static rt::Variant PolicyViewLoad(frmMDIGroupingPolicy& w, const std::shared_ptr<vrdeng50::clsPolicy>& policy,
                                  bool uncheck, bool expected, const std::string& failure) {
    // Any failure, the check below included, comes back as False. The calling test turns that into
    // a failure with its own text.
    try {
        w.SetPolicy(policy);
        w.Load();
        w.Show();
        // Called directly, so the activation code has run before the view is read.
        w.Form_Activate();
        // Read before the menu item changes, so the value is the one taken at activation.
        const bool viewHiddenRules = w.ViewHiddenRules();
        if (uncheck) frmMain::instance().SetMenuState(frame::act::ViewHiddenRules, true, false);
        // Runs ahead of the check, so the window is deactivated whether the check holds or not.
        w.Form_Deactivate();
        AssertTrue(viewHiddenRules == expected, failure);
        w.Unload();
        return rt::Variant(true);
    } catch (...) {
        UnloadQuietly(w);
        return rt::Variant(false);
    }
}

// Expects the menu item to start checked, then clears it. That cleared state is what
// testSecondPolicyViewLoad relies on, so the two have to run in this order.
rt::Variant frmMDIGroupingPolicy::testFirstPolicyViewLoad(const Ptr<clsPolicy>& policy) {
    return PolicyViewLoad(*this, policy, true, true,
                          "unit_testPolicyViewHiddenRules: starting state of ViewHiddenRules is False");
}

rt::Variant frmMDIGroupingPolicy::testSecondPolicyViewLoad(const Ptr<clsPolicy>& policy) {
    return PolicyViewLoad(*this, policy, false, false,
                          "unit_testPolicyViewHiddenRules: resulting state of ViewHiddenRules is True");
}

bool frmMDIGroupingPolicy::unit_testPolicyViewHiddenRules(std::string& message) {
    try {
        StartUnitTestMode("viewhiddenrules", "", "");
        frmMain::instance().Show();
        auto section = core::App().PolicySection(vrdeng50::pstWork);
        AssertTrue(section != nullptr, "unit_testPolicyViewHiddenRules: Work policy section wasn't found");
        // Items count from 1. An empty section gives a null policy, which the next check reports
        // with its own message.
        auto policy = section->Count() >= 1 ? section->Item(1) : nullptr;
        AssertTrue(policy != nullptr, "unit_testPolicyViewHiddenRules: Test policy wasn't found");
        AssertTrue(testFirstPolicyViewLoad(policy).ToBool(),
                   "unit_testPolicyViewHiddenRules: first load check failed");
        AssertTrue(testSecondPolicyViewLoad(policy).ToBool(),
                   "unit_testPolicyViewHiddenRules: second load check failed");
        UnloadFrame();
        EndUnitTestMode();
        return true;
    } catch (...) {
        // Taken first, so nothing that happens during the clean-up can change the reported text.
        message = FailureText();
        UnloadFrame();
        // An error while leaving the test mode is swallowed here, so the test still answers false
        // instead of throwing.
        rt::IgnoringFailure([] { EndUnitTestMode(); });
        return false;
    }
}

SELFTEST_PROCEDURE("frmMDIGroupingPolicy.unit_testPolicyViewHiddenRules", [](std::string& message) {
    return frmMDIGroupingPolicy::instance().unit_testPolicyViewHiddenRules(message);
});

namespace {

// The single node of the tree with the text, found walking the nodes in order;
// a second one fails with duplicate.
ui::Node* SingleNode(ui::TreeView& tree, const std::string& text, const std::string& duplicate) {
    // The walk goes on after the first match, since only a full pass can show that the text is
    // unique. With no match the result is null, and the caller decides whether that is a failure.
    ui::Node* found = nullptr;
    for (int32_t i = 1; i <= tree.Nodes.Count(); ++i) {
        ui::Node& node = tree.Nodes(i);
        if (node.Text() != text) continue;
        AssertTrue(found == nullptr, duplicate);
        found = &node;
    }
    return found;
}

}  // namespace

bool frmMDIGroupingPolicy::unit_testPolicyViewRefresh(std::string&) {
    StartUnitTestMode("refreshpolicyview", "", "");
    try {
        frmMain::instance().Show();
        GroupingPublicVrdGui::RegisterPolicyClipboardFormat();
        auto section = core::App().PolicySection(vrdeng50::pstWork);
        AssertTrue(section != nullptr, "unit_testPolicyViewRefresh: Work policy section wasn't found");
        auto policy = section->Count() >= 1 ? section->Item(1) : nullptr;
        AssertTrue(policy != nullptr, "unit_testPolicyViewRefresh: Test policy wasn't found");
        SetPolicy(policy);
        Show();
        // A failed refresh is not reported at this point; the node checks below fail if the tree
        // was not filled.
        rt::IgnoringFailure([&] { RefreshPolicyTree(); });
        rt::IgnoringFailure([&] { RefreshGroupingTree(); });

        ui::TreeView& tree = TreeViews[TreePolicy];
        ui::Node* subject =
            SingleNode(tree, "New-2", "unit_testPolicyViewRefresh: Subject node duplicate was found");
        ui::Node* target =
            SingleNode(tree, "aix", "unit_testPolicyViewRefresh: Target node duplicate was found");
        // The starting position is checked first: New-2 has to sit below nt, otherwise finding it
        // below aix later would not prove a move.
        AssertTrue(subject != nullptr && subject->Parent() != nullptr,
                   "unit_testPolicyViewRefresh: No parent node was found");
        AssertTrue(subject->Parent()->Text() == "nt", "unit_testPolicyViewRefresh: Invalid parent node");
        AssertTrue(target != nullptr, "unit_testPolicyViewRefresh: Invalid resulting parent node");

        // The selection tells the command which node to work on, so it is set before each of the
        // two commands: the set before Move, the platform before Paste.
        tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*subject));
        // Failing to take the focus does not end the test.
        rt::IgnoringFailure([&] { tree.SetFocus(); });
        CmdMove(false);
        tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*target));
        rt::IgnoringFailure([&] { tree.SetFocus(); });
        CmdPaste(false);

        // The node is looked up again because the paste may have replaced it, and the old pointer
        // is not used from here on. The search also fails if the set is still present at its old
        // place as well as the new one.
        ui::Node* moved =
            SingleNode(tree, "New-2", "unit_testPolicyViewRefresh: Subject node duplicate was found");
        // The parent is compared by address with the node picked before the move, so the paste has
        // to leave the aix node itself in place.
        AssertTrue(moved != nullptr && moved->Parent() == target,
                   "unit_testPolicyViewRefresh: Invalid resulting parent node");
        Unload();
        UnloadFrame();
        EndUnitTestMode();
        return true;
    } catch (...) {
        // The error is captured and shown before the clean-up, then cleared, so the steps that
        // follow start without it.
        rt::CaptureCurrentException();
        guard_.ShowOnly();
        rt::Err().Clear();
        UnloadQuietly(*this);
        UnloadFrame();
        rt::IgnoringFailure([] { EndUnitTestMode(); });
        return false;
    }
}

SELFTEST_PROCEDURE("frmMDIGroupingPolicy.unit_testPolicyViewRefresh", [](std::string& message) {
    return frmMDIGroupingPolicy::instance().unit_testPolicyViewRefresh(message);
});
