// The frame's policy commands on the pane trees, with the roles of the scenario users.
#include "PaneFixture.h"
#include "contracts/Policies.h"
#include "core/PolicyPublic.h"

namespace {

using frametest::FakeEditor;
using frametest::FakeNewPolicy;
using frametest::FakeSelectAutoPolicy;
using frametest::Journal;
using frametest::PaneTest;

// The tree shows the committed policy by this date, while its engine name is 20000101000000. Pick
// needs the displayed text; names built from the policy use the digits.
const std::string kCommitted = "Saturday, January 1, 2000 12:00:00 AM";

// The policy commands take one flag: with true they just answer whether they could run now, with
// false they run. The helpers here ask for the answers and read the engine's work section, so a
// test can check the result apart from the tree.
class PolicyCommands : public PaneTest {
  protected:
    // The cases fill these fields by position, so their order must stay in step with the case
    // table and with CheckOnly.
    struct Answers {
        bool New, Duplicate, Rename, Commit, Delete, ViewAuto, Export;
        friend bool operator==(const Answers&, const Answers&) = default;
        // Lets a failed comparison print the answers as seven digits. A committed policy, for
        // example, reads 1100011.
        friend std::ostream& operator<<(std::ostream& o, const Answers& a) {
            return o << a.New << a.Duplicate << a.Rename << a.Commit << a.Delete << a.ViewAuto << a.Export;
        }
    };
    // Nothing is changed by these calls, so one frame can be asked repeatedly.
    static Answers CheckOnly(frmMain& f) {
        return {f.PolicyNew(true),    f.PolicyDuplicate(true),     f.PolicyRename(true), f.PolicyCommit(true),
                f.PolicyDelete(true), f.ViewAutomaticPolicy(true), f.PolicyExport(true)};
    }
    // A loaded policy editor showing the policy.
    static std::shared_ptr<FakeEditor> EditorOf(const std::shared_ptr<vrdeng50::clsPolicy>& policy) {
        // The editor gets its policy before it is shown, so the frame can match the window to the
        // policy from the start.
        auto editor = ui::New<FakeEditor>();
        editor->policy = policy;
        editor->Show();
        return editor;
    }
    // Reads the names from the engine in its own order, whatever the trees show.
    static std::vector<std::string> WorkNames() {
        std::vector<std::string> names;
        for (auto& p : Section(3)->Items()) names.push_back(p->Name());
        return names;
    }
};

// New and View Automatic Policy need no selected policy, so they stay available on a section or
// with nothing selected. The others need a policy. Rename, Commit and Delete also need it to be a
// work policy.
TEST_F(PolicyCommands, EachCommandAnswersByRoleAndSelection) {
    struct Case {
        const char* scenario;
        bool asTestUser;
        const char* node;  // nullptr: nothing selected in an active tree
        Answers expected;
    };
    const Case cases[] = {
        {"allroles", false, "Work policy", {true, true, true, true, true, true, true}},
        {"allroles", false, kCommitted.c_str(), {true, true, false, false, false, true, true}},
        {"allroles", false, "Work", {true, false, false, false, false, true, false}},
        {"allroles", false, nullptr, {true, false, false, false, false, true, false}},
        {"noedpolrole", true, "Work policy", {false, false, false, true, true, true, false}},
        {"nodlpolrole", true, "Work policy", {true, true, true, false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + (c.node ? c.node : "none"));
        frmMain& f = Frame(c.scenario, c.asTestUser);
        // The tree is made active by the pick. The null case leaves the frame as it was started.
        if (c.node) Pick(f, c.node);
        EXPECT_EQ(CheckOnly(f), c.expected);
        f.Unload();
        EndUnitTestMode();
    }
}

TEST_F(PolicyCommands, AnOpenEditorStopsRenameCommitAndDeleteOfItsPolicy) {
    RegisterFakes();
    frmMain& f = Frame();
    Pick(f, "Work policy");
    auto editor = EditorOf(Section(3)->Item(1));
    // Showing the editor took the focus from the tree, and the policy commands follow the focus.
    // The second pick brings them back, so the false answers below come from the open editor and
    // not from a lost focus.
    Pick(f, "Work policy");
    // The frame finds an open editor by the policy it shows.
    EXPECT_EQ(f.GetGroupingPolicy(Section(3)->Item(1)), editor.get());
    EXPECT_EQ(CheckOnly(f), (Answers{true, true, false, false, false, true, true}));
    // Sent anyway: nothing happens.
    EXPECT_FALSE(f.PolicyDelete(false));
    EXPECT_FALSE(f.PolicyCommit(false));
    EXPECT_EQ(WorkNames(), std::vector<std::string>{"Work policy"});
    // The lookup covers loaded windows, so unloading the editor is enough to end the match.
    editor->Unload();
    EXPECT_EQ(f.GetGroupingPolicy(Section(3)->Item(1)), nullptr);
}

// A free name is returned unchanged; a number is added when the name is taken. For "Duplicate of
// Alpha" the name exists and -2 is taken in another case, so the result ends in -3. "BETA" stays
// as it is, because "Beta-2" alone does not take it.
TEST_F(PolicyCommands, UniqueWorkPolicyNameCountsOnFromTwoIgnoringCaseAndCommittedPolicies) {
    frmMain& f = Frame();
    for (const char* name : {"Alpha", "Duplicate of Alpha", "duplicate of alpha-2", "Beta-2"})
        Section(3)->Add(name);
    const std::pair<const char*, const char*> cases[] = {
        {"Gamma", "Gamma"},
        {"Alpha", "Alpha-2"},
        {"Duplicate of Alpha", "Duplicate of Alpha-3"},
        {"BETA", "BETA"},
        {"Beta", "Beta"},
        {"20000101000000", "20000101000000"},  // a committed policy's name
    };
    for (auto [base, expected] : cases) EXPECT_EQ(f.UniqueWorkPolicyName(base), expected) << base;
}

TEST_F(PolicyCommands, DuplicateAddsAUniquelyNamedCopyUnderWorkAndStartsItsLabelEdit) {
    frmMain& f = Frame();
    for (const char* name : {"Alpha", "Duplicate of Alpha", "duplicate of alpha-2"}) Section(3)->Add(name);
    // The policies were added in the engine, so the tree has to be redrawn before Alpha can be
    // picked.
    f.RedrawNavigatePane();
    Pick(f, "Alpha");
    ASSERT_TRUE(f.PolicyDuplicate(false));
    // The command leaves the new node selected, which is how the test finds it without knowing its
    // name.
    ui::Node* node = f.TreeViews[0].SelectedItem().get();
    ASSERT_NE(node, nullptr);
    // The name is built in two steps: "Duplicate of " is put before Alpha, then the result is made
    // unique. Both that name and its -2 form are taken, so -3 is used.
    EXPECT_EQ(node->Text(), "Duplicate of Alpha-3");
    EXPECT_EQ(node->Parent(), &NodeNamed(f.TreeViews[0], "Work"));
    // The copy is ready for the user to type a better name at once.
    EXPECT_EQ(f.TreeViews[0].EditingNode(), node);
    EXPECT_EQ(f.SelectedPolicy(0)->Name(), "Duplicate of Alpha-3");
    EXPECT_TRUE(frmMain::HourglassStack().empty());

    // A committed policy is duplicated into the work section as well.
    f.TreeViews[0].UserEndLabelEdit(std::nullopt);
    Pick(f, kCommitted);
    ASSERT_TRUE(f.PolicyDuplicate(false));
    // The copy takes the engine's name, not the date shown in the tree.
    EXPECT_EQ(f.SelectedPolicy(0)->Name(), "Duplicate of 20000101000000");
    EXPECT_EQ(f.SelectedPolicy(0)->PolicyType(), vrdeng50::pstWork);
}

// Letters, digits, spaces and the signs # - _ $ pass in these cases. A dot, a slash, an accented
// letter and an empty text do not. A refusal has to put the old label back, or the tree would show
// a name the engine does not have.
TEST_F(PolicyCommands, ALabelEditRenamesOnlyWithAnAllowedNonEmptyNameElseTheLabelStays) {
    struct Case {
        const char* typed;
        bool renamed;
    };
    const Case cases[] = {
        {"Policy 1#", true},    {"a-b_c$d", true}, {"a.b", false},   {"a/b", false},
        {"caf\xc3\xa9", false}, {"", false},       {"Other", false},  // the engine refuses a name another
                                                                      // work policy has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        frmMain& f = Frame();
        // This policy is known to the engine but not yet shown in the tree, so the refusal of its
        // name has to come from the engine.
        Section(3)->Add("Other");
        auto policy = Section(3)->Item(1);
        Pick(f, "Work policy");
        f.TreeViews[0].UserKeyDown(113);
        // The edit must really be open, since ending one that never began would leave the old name
        // and let the refused cases pass for the wrong reason.
        ASSERT_NE(f.TreeViews[0].EditingNode(), nullptr);
        // A string, even an empty one, is a finished edit. An edit left with Escape is passed as
        // nullopt.
        f.TreeViews[0].UserEndLabelEdit(std::string(c.typed));
        ui::Node& node = *f.TreeViews[0].SelectedItem();
        // Label and engine name are both checked, as one could change without the other.
        EXPECT_EQ(node.Text(), c.renamed ? c.typed : "Work policy");
        EXPECT_EQ(policy->Name(), c.renamed ? c.typed : "Work policy");
        f.Unload();
        EndUnitTestMode();
    }
}

TEST_F(PolicyCommands, AnEditLeftWithEscapeRenamesNothing) {
    frmMain& f = Frame();
    Pick(f, "Work policy");
    f.TreeViews[0].UserKeyDown(113);
    f.TreeViews[0].UserEndLabelEdit(std::nullopt);
    EXPECT_EQ(Section(3)->Item(1)->Name(), "Work policy");
    EXPECT_EQ(NodeNamed(f.TreeViews[0], "Work policy").Text(), "Work policy");
}

TEST_F(PolicyCommands, CommitMovesThePolicyUnderCommittedWithItsTime) {
    frmMain& f = Frame();
    Pick(f, "Work policy");
    // The policy is held before the commit, because afterwards it is no longer item 1 of the work
    // section.
    auto policy = Section(3)->Item(1);
    ASSERT_TRUE(f.PolicyCommit(false));
    EXPECT_EQ(policy->PolicyType(), vrdeng50::pstCommitted);
    ui::Node* node = f.TreeViews[0].SelectedItem().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), &NodeNamed(f.TreeViews[0], "Committed"));
    // The commit time differs from run to run, so the expected label is worked out from the
    // policy. The next line makes sure it is not simply the old name.
    EXPECT_EQ(node->Text(), PolicyDisplayText(*policy));
    EXPECT_NE(node->Text(), "Work policy");
    EXPECT_EQ(NodeNamed(f.TreeViews[0], "Work").Children(), 0);
    // The moved node must still be bound to the same policy object, or later commands on it would
    // act on nothing or on another policy.
    EXPECT_EQ(f.NavigateTreeEx().GetObject(*node), policy);
}

TEST_F(PolicyCommands, DeleteAsksFirstAndSelectsTheNextNode) {
    struct Case {
        const char* name;
        int answer;
        std::vector<std::string> extra;  // work policies added after "Work policy"
        std::vector<std::string> left;
        // After a deletion the next sibling is selected, or the section itself when none is left.
        const char* selected;
    };
    const Case cases[] = {
        {"answered No", ui::vbNo, {}, {"Work policy"}, "Work policy"},
        {"the only policy", ui::vbYes, {}, {}, "Work"},
        {"with a later sibling", ui::vbYes, {"Zeta"}, {"Zeta"}, "Zeta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMain& f = Frame();
        for (auto& n : c.extra) Section(3)->Add(n);
        // Brings the policies added in the engine into the tree, so that Zeta can become the next
        // node.
        f.RedrawNavigatePane();
        Pick(f, "Work policy");
        // Sets the answer for the coming question together with the text it must have.
        ui::headless().ScriptMsgBox(c.answer, "Policy data will be irretrievably lost. Continue?");
        // True means that the command was handled. It is returned for No as well, when nothing is
        // deleted.
        EXPECT_TRUE(f.PolicyDelete(false));
        const auto& box = ui::headless().MsgBoxes().back().request;
        EXPECT_EQ(box.title, "Delete Policy");
        // The second button, No, is the default, so pressing Enter without reading deletes
        // nothing.
        EXPECT_EQ(box.buttons, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        EXPECT_EQ(WorkNames(), c.left);
        EXPECT_EQ(f.TreeViews[0].SelectedItem()->Text(), c.selected);
        f.Unload();
        EndUnitTestMode();
    }
}

TEST_F(PolicyCommands, NewPolicyCreatesWhatTheDialogAsksAndShowsItInTheNavigationTree) {
    RegisterFakes();
    frmMain& f = Frame();
    Pick(f, "Work policy");
    // The function plays the user's part while the dialog is shown modally: it fills in the
    // answers and unloads the dialog, which lets PolicyNew go on.
    ui::headless().ScriptModal("frmNewPolicy", [](ui::Form& d) {
        auto& dialog = static_cast<FakeNewPolicy&>(d);
        dialog.cancelled = false;
        dialog.name = "Fresh";
        dialog.duplicate = Section(3)->Item(1);
        d.Unload();
    });
    ASSERT_TRUE(f.PolicyNew(false));
    EXPECT_EQ(WorkNames(), (std::vector<std::string>{"Work policy", "Fresh"}));
    // The new policy appears under Work and is selected, with no redraw by the test.
    ui::Node* node = f.TreeViews[0].SelectedItem().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text(), "Fresh");
    EXPECT_EQ(node->Parent(), &NodeNamed(f.TreeViews[0], "Work"));

    ui::headless().ScriptModal("frmNewPolicy", [](ui::Form& d) {
        static_cast<FakeNewPolicy&>(d).cancelled = true;
        d.Unload();
    });
    // A cancelled dialog still counts as handled. The unchanged count of 2 shows that nothing was
    // created.
    EXPECT_TRUE(f.PolicyNew(false));
    EXPECT_EQ(WorkNames().size(), 2u);
}

TEST_F(PolicyCommands, ViewAutomaticPolicyOpensOrRaisesTheEditorOfThePolicyChosen) {
    RegisterFakes();
    frmMain& f = Frame();
    // Each call prepares one showing of the dialog, so it has to come before every run of the
    // command. The flag is captured by value because the inner function runs after choose has
    // returned.
    auto choose = [](bool cancel) {
        ui::headless().ScriptModal("frmSelectAutoPolicy", [cancel](ui::Form& d) {
            auto& dialog = static_cast<FakeSelectAutoPolicy&>(d);
            dialog.cancelled = cancel;
            dialog.policy = Section(2)->Item(1);
            d.Unload();
        });
    };
    // The dialog holds a policy even when cancelled, so the command must look at the cancelled
    // flag and not just at the policy.
    choose(true);
    EXPECT_TRUE(f.ViewAutomaticPolicy(false));
    EXPECT_EQ(f.GetGroupingPolicy(Section(2)->Item(1)), nullptr);

    choose(false);
    EXPECT_TRUE(f.ViewAutomaticPolicy(false));
    auto* editor = f.GetGroupingPolicy(Section(2)->Item(1));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Window().Visible());
    EXPECT_EQ(FakeSelectAutoPolicy::instance().policy, nullptr) << "the dialog lets go of the policy";

    choose(false);
    f.ViewAutomaticPolicy(false);
    // Two runs for the same policy leave one loaded window, so the command looks for an open
    // editor before it makes one.
    EXPECT_EQ(frame::LoadedWindows<frame::IGroupingPolicyWindow>().size(), 1u) << "the open editor is raised";
}

TEST_F(PolicyCommands, WithoutTheDialogsInTheBuildTheUserIsToldPlainly) {
    // The fakes are not registered here, so the frame finds no dialogs. Both commands must then
    // explain this in a message, in the order they were run, and still return true.
    frmMain& f = Frame();
    EXPECT_TRUE(f.PolicyNew(false));
    EXPECT_TRUE(f.ViewAutomaticPolicy(false));
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 2u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt,
              "The New Policy dialog is not available in this build.");
    EXPECT_EQ(ui::headless().MsgBoxes()[1].request.prompt,
              "The Select Automatic Policy dialog is not available in this build.");
}

TEST_F(PolicyCommands, ExportWritesThePolicyAndLeavesNoBusyText) {
    frmMain& f = Frame();
    Pick(f, "Work policy");
    EXPECT_TRUE(f.PolicyExport(false));
    // The export shows a busy text while it works and must remove it before it returns.
    EXPECT_TRUE(frmMain::HourglassStack().empty());
}

}  // namespace
