// Self-tests of the Policy Explorer: the selected-node index, the policy-name
// rule, duplicating, renaming and deleting policies, and blanks around a new name.
#include <string>

#include "core/PublicsVrdgui.h"
#include "engine/Policy.h"
#include "frame/frmMain.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIPolicyExplorer.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using PublicsVrdgui::Application;

namespace {

// The name that the duplicate tests expect their source policy to carry. The names they look for
// are built from it.
constexpr const char* kSource = "20000101000000";

}  // namespace

// Both parts are needed: the policy must be found, and the count must match, which shows up a
// policy that is missing or one too many. Neither number is changed, although both come by
// reference.
bool frmMDIPolicyExplorer::testVerifyUnTstPolicy(const Ptr<clsPolicy>& policy, int32_t& count,
                                                 int32_t& expected) {
    return policy != nullptr && count == expected;
}

bool frmMDIPolicyExplorer::unit_testfrmMIDIPolicyExplorer(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    frmMain::instance().Load();
    Main = &frmMain::instance();
    ui::TreeView& tree = TreeViews[TreePolicies];
    tree.Nodes.Add({}, {}, "", "test1");
    tree.Nodes.Add({}, {}, "", "test2");
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(tree.Nodes(2)));
    // The index is set and read back through the form's own pair of methods. It counts from 1, so
    // 2 means the second node.
    SetSelectedNodeIndex(2);
    const int32_t found = SelectedNodeIndex();
    AssertEquals(found, 2, "Expected:" + std::to_string(2) + " bute found:" + std::to_string(found));
    // Nothing is asserted about these two calls; the test only needs them to run through without
    // an error.
    SelectNode(2);
    Form_Activate();
    Main = nullptr;
    Unload();
    EndUnitTestMode();
    return true;
}

// The long name has 6 letters and 40 digits, 46 characters in all and so one more than the limit
// of 45. Each of its characters is allowed, which leaves the length as the only reason to refuse
// it.
bool frmMDIPolicyExplorer::unit_testIsAllowedPolicyName(std::string&) {
    AssertEquals(IsAllowedPolicyName("asdfghjkl"), true, "Expected:True for non-empty valid name");
    AssertEquals(IsAllowedPolicyName("asdfgh1234567890123456789012345678901234567890"), false,
                 "Expected:False for extremely long name");
    return true;
}

// The count covers the whole work section, not just policies of that name. The outcome is stored
// before the assertion, so result holds the last verification when DuplicateTest returns it.
void frmMDIPolicyExplorer::VerifyStep(const std::string& name, int32_t expected, const char* failure,
                                      bool& result) {
    auto work = Application->PolicySection(vrdeng50::pstWork);
    auto policy = work->ItemByName(name);
    int32_t count = work->Count();
    result = testVerifyUnTstPolicy(policy, count, expected);
    AssertTrue(result, failure);
}

// The work section starts empty, so the counts are exact. The first copy makes 1 and stays
// selected. Renaming it to the source name keeps the count at 1 and frees the "Duplicate of" name,
// so duplicating it gives that name again, without a suffix, and makes 2.
void frmMDIPolicyExplorer::DuplicateSteps(bool& result) {
    const std::string duplicate = std::string("Duplicate of ") + kSource;
    CmdDuplicatePolicy(false);
    TreeViews[TreePolicies].Refresh();
    VerifyStep(duplicate, 1, "Can't create duplcate policy", result);

    Application->PolicySection(vrdeng50::pstWork)->ItemByName(duplicate)->Rename(kSource);
    VerifyStep(kSource, 1, "Can't Rename policy", result);

    CmdDuplicatePolicy(false);
    TreeViews[TreePolicies].Refresh();
    VerifyStep(duplicate, 2, "Can't Duplicate policy", result);
}

// Checks copies of copies and the numbered suffix. The first copy is duplicated into a name with
// the prefix twice, 40 characters long. Duplicating the first copy again meets that name as taken
// and gets "-2", 42 characters and still within the limit of 45.
void frmMDIPolicyExplorer::DuplicateSecondSteps(bool& result) {
    const std::string duplicate = std::string("Duplicate of ") + kSource;
    CmdDuplicatePolicy(false);
    // The first copy is the selected node at this point. Its index is kept because the next
    // duplicate takes the selection away.
    const int32_t remembered = GetSelectedNodeIndex();
    VerifyStep(duplicate, 1, "Can't create duplcate policy", result);

    CmdDuplicatePolicy(false);
    TreeViews[TreePolicies].Refresh();
    VerifyStep("Duplicate of " + duplicate, 2, "Can't create duplcate policy", result);

    SelectNode(remembered);
    CmdDuplicatePolicy(false);
    TreeViews[TreePolicies].Refresh();
    VerifyStep("Duplicate of " + duplicate + "-2", 3, "Can't create duplcate policy", result);
}

// Shared frame of both duplicate tests: it starts the scenario, selects the source policy, runs
// the given steps and then removes what they created. The steps report through result, and a
// failure's description goes into message.
bool frmMDIPolicyExplorer::DuplicateTest(const char* scenario, std::string& message,
                                         void (frmMDIPolicyExplorer::*steps)(bool&)) {
    bool result = false;
    try {
        StartUnitTestMode(scenario, "", "");
        frmMain::instance().Load();
        Main = &frmMain::instance();
        Show();
        RedrawPolicyTree();
        auto work = Application->PolicySection(vrdeng50::pstWork);
        AssertTrue(work != nullptr, "Can't get policy collection");
        SelectNode(3);
        AssertTrue(GetSelectedPolicy() != nullptr, "Can't get policy");
        // The steps compare with absolute counts of 1, 2 and 3, so a policy already in the work
        // section would upset them.
        AssertTrue(work->Count() == 0, "incorrect precondition state");
        TreeViews[TreePolicies].LabelEdit = ui::tvwManual;
        (this->*steps)(result);

        clsTreeEx& tree = PolicyTree();
        ui::TreeView& control = TreeViews[TreePolicies];
        // The number of rounds is fixed beforehand, since the count shrinks with each removal.
        // This deletes as CmdDeletePolicy does but without its question, and it works from the
        // selection, which the last duplicate left on a copy.
        for (int32_t i = 0, n = work->Count(); i < n; ++i) {
            auto policy = GetSelectedPolicy();
            if (!policy) break;
            policy->Section()->Remove(policy->ID());
            ui::Node* selected = control.SelectedItem.Raw().get();
            if (!selected) break;
            // The neighbour is found while the node is still in the tree, and is held by a shared
            // pointer across the removal. With no neighbour the selection becomes empty, and the
            // next round ends the loop.
            ui::Node* next = tree.SelectedAfterDelete(*selected);
            std::shared_ptr<ui::Node> keep = next ? control.Nodes.Shared(*next) : nullptr;
            tree.RemoveNode(*selected);
            control.SelectedItem = ui::Ref<ui::Node>(keep);
            if (keep) {
                keep->EnsureVisible();
                UpdateMenus();
            }
        }
        // Also catches the loop stopping early because no policy was selected.
        if (work->Count() != 0) {
            result = false;
            AssertTrue(false, "Can't delete policys");
        }
    } catch (...) {
        // Any failure, also one after the last verification, fails the test.
        rt::CaptureCurrentException();
        result = false;
        message = rt::Err().Description;
        rt::Err().Clear();
    }
    Main = nullptr;
    // A failing unload is ignored so that the unit-test mode is ended in any case.
    rt::IgnoringFailure([&] { Unload(); });
    EndUnitTestMode();
    return result;
}

bool frmMDIPolicyExplorer::unit_testDuplicatePolicy(std::string& message) {
    return DuplicateTest("duplicatepolicy", message, &frmMDIPolicyExplorer::DuplicateSteps);
}

bool frmMDIPolicyExplorer::unit_testDuplicatePolicySecond(std::string& message) {
    return DuplicateTest("policysecond", message, &frmMDIPolicyExplorer::DuplicateSecondSteps);
}

// Calls the label-edit handler directly with the text a user would have typed, once with trailing
// blanks and once without, on the same node position.
bool frmMDIPolicyExplorer::unit_testPolTrailSpace(std::string&) {
    frmMain::instance().Load();
    StartUnitTestMode("poltrailspace", "", "");
    Main = &frmMain::instance();
    try {
        Show();
        RedrawPolicyTree();
        ui::TreeView& tree = TreeViews[TreePolicies];
        struct Step {
            const char* typed;
            const char* shown;
            const char* failure;
        };
        for (const Step& s : {Step{"TestSpace  ", "TestSpace", "Can't rename with spaces"},
                              Step{"TestOutSpace", "TestOutSpace", "Can't rename without spaces"}}) {
            // The handler renames the selected policy, and the tree was rebuilt in the round
            // before, so the node is selected anew each time.
            SelectNode(5);
            bool cancel = false;
            std::string text = s.typed;
            TreeViews_AfterLabelEdit(TreePolicies, cancel, text);
            // Rebuilding the tree takes the label from the policy, so the assertion sees the
            // stored name and not the typed text: "TestSpace  " has to come back as "TestSpace".
            RedrawPolicyTree();
            AssertTrue(tree.Nodes(5).Text() == s.shown, s.failure);
        }
    } catch (...) {
        rt::CaptureCurrentException();
        rt::IgnoringFailure([&] { Unload(); });
        EndUnitTestMode();
        return false;
    }
    Main = nullptr;
    Unload();
    EndUnitTestMode();
    return true;
}

// Shared frame of the two editor tests: it selects a policy from the scenario, opens a window on
// it and passes that window to the steps. They come as a plain function pointer, so a lambda given
// here must not capture anything.
bool frmMDIPolicyExplorer::EditorWindowTest(const char* scenario, const char* failure,
                                            bool (*steps)(frmMDIGroupingPolicy& window)) {
    SetUnitTestMode(true);
    frmMain::instance().Load();
    StartUnitTestMode(scenario, "", "");
    Main = &frmMain::instance();
    try {
        Show();
        RedrawPolicyTree();
        AssertTrue(Application->PolicySection(vrdeng50::pstWork) != nullptr, "Can't get policy collection");
        SelectNode(5);
        auto policy = std::dynamic_pointer_cast<clsPolicy>(PolicyTree().SelectedObject());
        AssertTrue(policy && policy->ClassName() == "clsPolicy", "Select not policy object");
        // The steps run only if no window is open for the policy yet; otherwise they are passed
        // over and the test still returns true.
        if (!GetGroupingPolicy(policy, true)) {
            // The window stays open until the unit-test mode ends.
            auto window = ui::New<frmMDIGroupingPolicy>();
            // The same order as in OpenPolicyWindow: the policy first, then the window is shown.
            window->SetPolicy(policy);
            window->Show();
            frmMain::instance().TrySetFocus(*window);
            AssertTrue(steps(*window), failure);
        }
    } catch (...) {
        rt::CaptureCurrentException();
        rt::IgnoringFailure([&] { Unload(); });
        EndUnitTestMode();
        return false;
    }
    Main = nullptr;
    Unload();
    EndUnitTestMode();
    return true;
}

bool frmMDIPolicyExplorer::unit_testEditRequirement(std::string&) {
    return EditorWindowTest(
        "editrequirement", "Incorrect Value Returned testOpenEditRequirement function",
        [](frmMDIGroupingPolicy& w) { return w.testOpenEditRequirement("editrequirement"); });
}

bool frmMDIPolicyExplorer::unit_testEditPolicyGroup(std::string&) {
    return EditorWindowTest("editpolgroup", "Incorrect Value Returned testEditGroup function",
                            [](frmMDIGroupingPolicy& w) { return w.testEditGroup(); });
}

// The procedures registered from here on share one form instance. The tests that load it therefore
// unload it again, so that the next one does not start with their tree and selection.
SELFTEST_PROCEDURE("frmMDIPolicyExplorer.unit_testfrmMIDIPolicyExplorer", [](std::string& message) {
    return frmMDIPolicyExplorer::instance().unit_testfrmMIDIPolicyExplorer(message);
});
SELFTEST_PROCEDURE("frmMDIPolicyExplorer.unit_testIsAllowedPolicyName", [](std::string& message) {
    return frmMDIPolicyExplorer::instance().unit_testIsAllowedPolicyName(message);
});
SELFTEST_PROCEDURE("frmMDIPolicyExplorer.unit_testDuplicatePolicy", [](std::string& message) {
    return frmMDIPolicyExplorer::instance().unit_testDuplicatePolicy(message);
});
SELFTEST_PROCEDURE("frmMDIPolicyExplorer.unit_testDuplicatePolicySecond", [](std::string& message) {
    return frmMDIPolicyExplorer::instance().unit_testDuplicatePolicySecond(message);
});
SELFTEST_PROCEDURE("frmMDIPolicyExplorer.unit_testPolTrailSpace", [](std::string& message) {
    return frmMDIPolicyExplorer::instance().unit_testPolTrailSpace(message);
});
SELFTEST_PROCEDURE("frmMDIPolicyExplorer.unit_testEditRequirement", [](std::string& message) {
    return frmMDIPolicyExplorer::instance().unit_testEditRequirement(message);
});
SELFTEST_PROCEDURE("frmMDIPolicyExplorer.unit_testEditPolicyGroup", [](std::string& message) {
    return frmMDIPolicyExplorer::instance().unit_testEditPolicyGroup(message);
});
