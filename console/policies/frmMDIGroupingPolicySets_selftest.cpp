// The policy editor's self-tests of its sets and imports: a group added to a
// set survives the save, and the rules import completes for either list
// without the wizard; rules edited, imported and the import undone.
#include <filesystem>
#include <fstream>

#include "core/PublicsVrdgui.h"
#include "engine/Policy.h"
#include "frame/frmMain.h"
#include "policies/clsUndoPolicyAction.h"
#include "policies/frmEditRule.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace fs = std::filesystem;

using selftest::FailureText;
using selftest::UnloadFrame;

namespace {

// Tests the editor window against the engine in unit-test mode, without a user. OpenScenarioSet
// prepares two of the tests: it loads a scenario, puts the first Work policy in the window and
// opens a set through the policy tree. One test then saves an added group and looks for it after
// reopening, the other edits rules, imports over them and undoes the import for both lists. The
// third test sets itself up and runs the import command once for each list. All work on the
// window's shared instance, so each unloads it and leaves unit-test mode at its end.
constexpr int kPolicyTreeSetNode = 7;

// The empty session file the engine reads from the transfer folder, replacing one there.
void CreateEmptyTransferFile() {
    const fs::path file = fs::path(core::App().TransferFolder()) / "2_S_20000101000000";
    // Opening with trunc empties an existing file; nothing is written, and the stream closes at
    // the end of the function.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) rt::Raise(75, "frmMDIGroupingPolicy");
}

}  // namespace

// Unit-test mode, the frame loaded, the scenario, the empty session file, the
// first Work policy in the window (not shown), node 7 of the policy tree opened.
void frmMDIGroupingPolicy::OpenScenarioSet(const std::string& scenario) {
    // The mode is switched on before the frame loads, and the transfer file is there before the
    // policy and its set are opened.
    SetUnitTestMode(true);
    frmMain::instance().Load();
    StartUnitTestMode(scenario, "", "");
    CreateEmptyTransferFile();
    auto section = core::App().PolicySection(vrdeng50::pstWork);
    // The collection counts from 1, so one entry is enough for the Item(1) below.
    AssertTrue(section && section->Count() >= 1, "no policies");
    SetPolicy(section->Item(1));
    Load();
    RefreshPolicyTree();
    ui::TreeView& tree = TreeViews[TreePolicy];
    // The open command takes no node, so the selection has to name the set first. The fixed node
    // number ties the test to the order of the nodes in the scenario's tree.
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(tree.Nodes(kPolicyTreeSetNode)));
    CmdOpenGroupDefSet(false);
}

bool frmMDIGroupingPolicy::unit_testfrmMDIGroupingPolicy(std::string&) {
    OpenScenarioSet("scenariobig");
    // The group is added directly to the engine's collection and not by a recorded step, so the
    // modified mark is set by hand before the save.
    groupingModified_ = true;
    auto set = CurrentGroupDefSet();
    set->GroupDefs(vrdeng50::gcWho)->Add("Test", 0);
    bool cancelled = false;
    SaveGrouping(false, cancelled);
    set->Open();
    // The collection is fetched again after the set was reopened, so the search does not rest on
    // the object the group was added to.
    auto who = set->GroupDefs(vrdeng50::gcWho);
    bool found = false;
    for (int32_t i = 1; i <= who->Count(); ++i) found = found || who->ItemByPosition(i)->Name() == "Test";
    AssertTrue(found, "save failed");
    Visible = true;
    Unload();
    EndUnitTestMode();
    return true;
}

namespace {

// One pass of the rules test: its tab and list, its rules and its texts.
struct RulesPass {
    // The tab and the list have to belong together, as the pass selects the one and then focuses
    // the other.
    int tab, list;
    // 1 for the policy rules, 2 for the attention rules, as RecordRulesStep expects.
    int32_t rulesType;
    const char* precondition;
    const char* postcondition;
    // The text expected in field 1 of the second rule after the import.
    const char* who;
    const char* whoFailure;
    const char* afterUndo;
};

// The values are matched to the members by position, so a new member in the struct needs its value
// at the same place in both passes.
constexpr RulesPass kAttentionPass{frmMDIGroupingPolicy::TabAttention,
                                   frmMDIGroupingPolicy::ListAttentionRules,
                                   2,
                                   "attention, precondition, list 3 long",
                                   "attention, postcondition, list 2 long",
                                   "Other Sources Test2",
                                   "postcondition, group Other Sources Test2 expected",
                                   "attention, after undo, list 3 long again"};
constexpr RulesPass kPolicyPass{frmMDIGroupingPolicy::TabPolicy,
                                frmMDIGroupingPolicy::ListPolicyRules,
                                1,
                                "precondition, list 3 long",
                                "postcondition, list 2 long",
                                "Other Sources",
                                "postcondition, group Other Sources expected",
                                "after undo, list 3 long again"};

}  // namespace

// Runs the same pass for both lists: three rules are made, the import leaves two, and one undo
// brings back three. The counts hold only if the scenario starts with both lists empty.
bool frmMDIGroupingPolicy::unit_testImportPolicyWizardFile(std::string&) {
    OpenScenarioSet("scenariobig");
    groupingModified_ = true;
    CurrentGroupDefSet()->GroupDefs(vrdeng50::gcWho)->Add("Test1", 0);
    Visible = true;
    auto runPass = [&](const RulesPass& pass) {
        const bool attention = pass.rulesType == 2;
        ui::TabStrip& tabs = TabStrips[TabStripRules];
        tabs.SelectedItem = ui::Ref<ui::Tab>(tabs.Tabs.Shared(pass.tab));
        ui::ListView& list = ListViews[pass.list];
        list.SetFocus();
        // These rows go into the list view only; the engine's rules are made further down.
        for (const char* text : {"1", "2", "3"}) list.ListItems.Add(-1, "", text);
        list.SelectedItem = ui::Ref<ui::ListItem>(list.ListItems.Shared(3));
        // Lets the events of the tab, focus and selection changes run before the rules are
        // touched.
        ui::DoEvents();
        auto ruleSet = policy_->EventRuleSet();
        auto rules = attention ? ruleSet->AttentionRules() : ruleSet->PolicyRules();
        for (int k = 1; k <= 3; ++k) {
            const std::string n = std::to_string(k);
            // The rule is added outside the undo stack and only its change is recorded, so undoing
            // that step would empty its texts but not remove it.
            auto rule = rules->Add();
            RecordRulesStep(pass.rulesType, [&](clsUndoPolicyAction& action) {
                action.ChangeEventRule(rule, rule->Hidden(), "ID" + n, "Description" + n, 10 * k, "Who" + n,
                                       "What" + n, "When" + n, "Where" + n, "OnWhat" + n, "WhereFrom" + n,
                                       "WhereTo" + n);
            });
        }
        RefreshRules();
        if (attention) {
            // Only the attention pass tries the editor. Its second rule has severity 2 * 10 = 20,
            // so finding 1 afterwards shows that the editor wrote the value.
            frmEditRule& editor = frmEditRule::instance();
            editor.GroupingPolicy = this;
            editor.Rule = rules->Item(2);
            AssertTrue(rules->Item(2)->Severity() != 1, "edit rule test precondition");
            int32_t severity = 1;
            AssertEquals(editor.testfrmEditRule_Severity(severity), true, "edit rule test");
            AssertTrue(rules->Item(2)->Severity() == 1, "edit rule test result");
        }
        const std::string file = (fs::path(core::App().ServerTransferFolder()) / "policy.pcy").string();
        AssertTrue(rules->Count() == 3, pass.precondition);
        // The import is a single step on top of the three changes, which is why one Undo is enough
        // to take it back.
        RecordRulesStep(pass.rulesType, [&](clsUndoPolicyAction& action) {
            action.ReplacedEventRuleSet(ruleSet, file, pass.rulesType);
        });
        // The collection was fetched before the import, so this also relies on the import and its
        // undo changing that same object.
        AssertTrue(rules->Count() == 2, pass.postcondition);
        AssertTrue(rules->Item(2)->Field(1) == pass.who, pass.whoFailure);
        (attention ? AttentionRulesUndo() : PolicyRulesUndo()).Undo();
        AssertTrue(rules->Count() == 3, pass.afterUndo);
    };
    runPass(kAttentionPass);
    runPass(kPolicyPass);
    // Only the import was undone and the edits remain, so the mark is cleared by hand before the
    // window is unloaded.
    rulesModified_ = false;
    SetCurrentGroupDefSet(nullptr);
    Unload();
    EndUnitTestMode();
    return true;
}

// Runs the import command for each list. A failure while setting up does not leave as an
// exception: its text goes into message, the frame and the test mode are taken down, and the
// result is false.
bool frmMDIGroupingPolicy::unit_importPolicyCheck(std::string& message) {
    try {
        StartUnitTestMode("importpolicycheck", "", "");
        frmMain::instance().Show();
        auto section = core::App().PolicySection(vrdeng50::pstWork);
        AssertTrue(section != nullptr, "unit_importPolicyCheck: Work policy section wasn't found");
        // An empty section gives null here, so the next check can report it in words of its own.
        auto policy = section->Count() >= 1 ? section->Item(1) : nullptr;
        AssertTrue(policy != nullptr, "unit_importPolicyCheck: Test policy wasn't found");
        SetPolicy(policy);
        Show();
        // Cleared before either import runs and not set back here.
        ImportEnabled = false;
        rt::IgnoringFailure([&] { ListViews[ListPolicyRules].SetFocus(); });
    } catch (...) {
        // The text is taken first, while the exception is still the current one and before the
        // error state is cleared.
        message = FailureText();
        rt::CaptureCurrentException();
        guard_.ShowOnly();
        rt::Err().Clear();
        UnloadFrame();
        // A failure in this last step is swallowed, so the first error stays the one reported.
        rt::IgnoringFailure([] { EndUnitTestMode(); });
        return false;
    }
    AssertTrue(CmdImportPolicyRules(false),
               "unit_importPolicyCheck: ImportPolicyWizardFile call failed for import policy rules");
    // Both import calls have the same argument; the focus is what tells the two lists apart.
    rt::IgnoringFailure([&] { ListViews[ListAttentionRules].SetFocus(); });
    AssertTrue(CmdImportPolicyRules(false),
               "unit_importPolicyCheck: ImportPolicyWizardFile call failed for import attention rules");
    Unload();
    UnloadFrame();
    EndUnitTestMode();
    return true;
}

// Each registration ties a test's name to a call on the shared window instance; the name is a
// plain string, so renaming the method does not change it.
SELFTEST_PROCEDURE("frmMDIGroupingPolicy.unit_testfrmMDIGroupingPolicy", [](std::string& message) {
    return frmMDIGroupingPolicy::instance().unit_testfrmMDIGroupingPolicy(message);
});

SELFTEST_PROCEDURE("frmMDIGroupingPolicy.unit_testImportPolicyWizardFile", [](std::string& message) {
    return frmMDIGroupingPolicy::instance().unit_testImportPolicyWizardFile(message);
});

SELFTEST_PROCEDURE("frmMDIGroupingPolicy.unit_importPolicyCheck", [](std::string& message) {
    return frmMDIGroupingPolicy::instance().unit_importPolicyCheck(message);
});
