// The Policy Explorer headless, on the engine's unit-test scenarios: the name
// rule and label edits, unique duplicate names, the frame's menus and the
// context menus by role and selection, delete, commit of a long name, the
// automatic policy's editor, and the node restored at the first activation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BusyStack.h"
#include "core/PolicyPublic.h"
#include "core/PublicsVrdgui.h"
#include "databases/frmSelectAutoPolicy.h"
#include "engine/Engine.h"
#include "frame/PaneContextMenu.h"
#include "frame/ToolTable.h"
#include "frame/frmMain.h"
#include "policies/frmMDIPolicyExplorer.h"
#include "rt/Error.h"
#include "support/ConsoleTest.h"
#include "support/Environment.h"
#include "support/ScenarioFolder.h"
#include "support/TempDir.h"
#include "ui/UI.h"

namespace {

using vrdeng50::clsPolicy;
using vrdeng50::pstCommitted;
using vrdeng50::pstWork;

// An editor window as the explorer finds it among the loaded forms.
class FakeEditor : public ui::Form, public frame::IGroupingPolicyWindow {
  public:
    // The explorer recognises an editor by its interface among the loaded forms, so a test has to
    // call Load before this fake counts as open.
    FakeEditor() : ui::Form("frmMDIGroupingPolicy") { SetMDIChild(); }
    ui::Form& Window() override { return *this; }
    std::shared_ptr<clsPolicy> Policy() override { return policy; }
    // The accessors share the public field below, so a test can assign the policy directly and the
    // explorer can set it through the interface with the same effect.
    void SetPolicy(std::shared_ptr<clsPolicy> p) override { policy = std::move(p); }
    void GroupingPolicyToolBarModified(const std::string&, bool) override {}
    void FindFirst(const std::string&, bool, bool) override {}
    ui::ToolBarManager& ToolBars() override { return *bars; }

    ui::Ctl<ui::ToolBarManager> bars{this, "SSActiveToolBars"};
    std::shared_ptr<clsPolicy> policy;
};

// "New Policy" as the explorer uses it: the name and the source a person chose.
class FakeNewPolicy : public ui::FormClass<FakeNewPolicy>, public frame::INewPolicyDialog {
  public:
    FakeNewPolicy() : FormClass("frmNewPolicy") {}
    ui::Form& Window() override { return *this; }
    bool Cancelled() override { return cancelled; }
    std::string NewPolicyName() override { return name; }
    std::shared_ptr<clsPolicy> DuplicatePolicy() override { return duplicate; }
    // Starts as true, so a dialog that closes without being filled in answers as a cancelled one.
    // A test that wants a policy created must set it to false.
    bool cancelled = true;
    std::string name;
    // Null means that no source was chosen. The tests here leave it so, and exercise only the name
    // and the cancelled flag.
    std::shared_ptr<clsPolicy> duplicate;
};

// Turns a throwing call into a yes or no. A caught exception of whatever type goes through the
// runtime's error object, which is cleared at once so that an expected refusal does not linger
// there into the next check.
template <class F>
bool Succeeds(F&& f) {
    try {
        f();
        return true;
    } catch (...) {
        rt::CaptureCurrentException();
        rt::Err().Clear();
        return false;
    }
}

// Counts by interface and not by form name, so a fake editor and a real one are counted alike. A
// form that was unloaded has to have left the list for the counts to hold.
int EditorCount() {
    int n = 0;
    for (auto& f : ui::Forms())
        if (dynamic_cast<frame::IGroupingPolicyWindow*>(f.get())) ++n;
    return n;
}

// Fixture that pairs a freshly started scenario with the frame and the explorer window. Several
// tests loop over cases and call TearDown and SetUp themselves between them, so both must stay
// repeatable within one test and leave nothing behind.
class PolicyExplorer : public support::ConsoleTest {
  protected:
    PolicyExplorer() : ConsoleTest("vrdgui50-policies") {}
    void SetUp() override {
        ConsoleTest::SetUp();
        // The temporary folder has to exist before the environment is changed, as both paths below
        // are built from it.
        EnterTempDir();
        // The path strings are temporaries that die at the end of this statement, so the pointers
        // must be used up while the object is being constructed. Redirecting both folders keeps a
        // test away from the settings of the person running it.
        env_.emplace(std::initializer_list<std::pair<const char*, const char*>>{
            {"XDG_CONFIG_HOME", (dir_.path() + "/config").c_str()},
            {"XDG_STATE_HOME", (dir_.path() + "/state").c_str()}});
        ui::UseMDIFrame<frmMain>();
    }
    void TearDown() override {
        // A handler set by a test captures that test's local variables by reference. Removing it
        // first keeps a late menu from writing into variables that are gone.
        frame::SetContextMenuHandler({});
        // Undone only when this fixture did the registering; an editor window that was there
        // beforehand stays registered for later tests.
        if (registeredEditor_) frame::UnregisterWindow(frame::wnd::GroupingPolicy);
        ConsoleTest::TearDown();
        // The environment is restored last, so whatever the base class still shuts down sees the
        // temporary folders and not the real ones.
        env_.reset();
    }

    // The credentials are needed as arguments for starting the scenario, before the fixture's own
    // application is up. A short-lived application in unit-test mode is created just to read the
    // setting and is dropped on return.
    static std::string TestSetting(const char* key) {
        auto probe = vrdeng50::clsApplication::Create();
        probe->UnitTestMode(true);
        return probe->TestSetting(key);
    }

    // The frame shown and the explorer opened over the scenario.
    frmMDIPolicyExplorer& Open(const std::string& scenario, bool asTestUser = false) {
        // Without the flag the scenario starts with its default logon. The role scenarios pass the
        // flag so that the restricted user's rights are what the menus show.
        if (asTestUser)
            StartScenario(scenario, TestSetting("test.user"), TestSetting("test.password"));
        else
            StartScenario(scenario);
        frmMain& f = frmMain::instance();
        f.Load();
        // The flag is cleared between Load and Show, so that the frame is already past its first
        // activation when it appears. DoEvents then lets queued work finish before the explorer is
        // opened.
        f.FirstActivation = false;
        f.Show();
        ui::DoEvents();
        auto& w = frmMDIPolicyExplorer::instance();
        w.Show();
        ui::DoEvents();
        return w;
    }
    // The instance is fetched at each call and not kept, because tests that rebuild the fixture in
    // a loop would otherwise hold a window from the previous round.
    frmMDIPolicyExplorer& W() { return frmMDIPolicyExplorer::instance(); }
    ui::TreeView& Tree() { return W().TreeViews[frmMDIPolicyExplorer::TreePolicies]; }

    // Returns the first node whose text matches exactly, including case. A missing node throws
    // instead of giving null, which stops a test at the lookup and also lets the commit test prove
    // that an old label is gone.
    ui::Node& NodeNamed(const std::string& text) {
        for (auto& n : Tree().Nodes)
            if (n->Text() == text) return *n;
        throw std::runtime_error("no node " + text);
    }
    // Sets the selection directly, without a mouse or key event. The tree's selection takes a
    // shared reference, hence the detour from the plain node reference through Shared.
    void Select(ui::Node& node) { Tree().SelectedItem = ui::Ref<ui::Node>(Tree().Nodes.Shared(node)); }
    std::string SelectedText() {
        ui::Node* n = Tree().SelectedItem.Raw().get();
        // The text for no selection is one that the tables of expected values can name, so an
        // empty selection compares like any other.
        return n ? n->Text() : std::string("(none)");
    }
    // Gives null when the work section has no such policy, and the tests use that to check that a
    // deletion took place.
    std::shared_ptr<clsPolicy> Work(const std::string& name) {
        return app->PolicySection(pstWork)->ItemByName(name);
    }

    // The frame's tool of an action id, as the explorer left it; Open (1) has
    // no tool in this layout: its answer.
    bool Enabled(frame::ActionId id) {
        const std::string tool(frame::Row(id).ToolId);
        // Passing true to a command asks whether it is available and does not carry it out. That
        // makes the answer comparable with the enabled state of a tool.
        if (tool.empty()) return W().CmdOpenPolicy(true);
        return frmMain::instance().SSActiveToolBars->Tools(tool).Enabled();
    }

    // The editor window comes from the build when it has one, else from a stand-in.
    void EnsureEditorWindow() {
        // Returning early leaves the flag false, so TearDown does not unregister a window this
        // fixture did not add.
        if (frame::IsWindowAvailable(frame::wnd::GroupingPolicy)) return;
        frame::RegisterWindow(frame::wnd::GroupingPolicy, [] { return ui::New<FakeEditor>(); });
        registeredEditor_ = true;
    }

    // Optional so that SetUp and TearDown decide when the environment changes and when it is
    // restored, and so that a second SetUp can create it anew.
    std::optional<support::ScopedEnv> env_;
    bool registeredEditor_ = false;
};

// ---- the name rule --------------------------------------------------------------------------

TEST(PolicyNames, TheRuleOfFortyFiveAllowedCharacters) {
    // The length limit is inclusive: 45 passes and 46 fails. The accented letter is two UTF-8
    // bytes, neither of them an allowed character. The 45 blanks pass because the rule itself does
    // not trim; that is left to the label edit.
    struct Case {
        std::string name;
        bool allowed;
    };
    const Case cases[] = {
        {std::string(45, 'a'), true},
        {std::string(46, 'a'), false},
        {"", true},
        {"Az09 -_$#", true},
        {"policy.1", false},
        {"caf\xc3\xa9", false},
        {"tab\there", false},
        {"a/b", false},
        {std::string(45, ' '), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmMDIPolicyExplorer::IsAllowedPolicyName(c.name), c.allowed) << "'" << c.name << "'";
}

// The engine holds the explorer's rule itself, for Add, Name and Commit; only
// the empty name, which the explorer lets through, it refuses.
TEST_F(PolicyExplorer, TheEngineKeepsTheSameNameRule) {
    StartScenario("poltrailspace");
    auto work = app->PolicySection(pstWork);
    const std::string names[] = {std::string(45, 'a'), std::string(46, 'b'), "",
                                 "Az09 -_$#",          "policy.1",           "caf\xc3\xa9"};
    int n = 0;
    for (const std::string& name : names) {
        // The expected answer is derived from the explorer's own rule, so the two checks cannot
        // drift apart unnoticed. The empty name is taken out by hand as the one difference.
        const bool allowed = frmMDIPolicyExplorer::IsAllowedPolicyName(name) && !name.empty();
        // A successful Add leaves the name in the section, so it is taken from here on and cannot
        // serve as the target of the rename below.
        EXPECT_EQ(Succeeds([&] { work->Add(name); }), allowed) << "Add '" << name << "'";
        // A name of the same length and characters, free in the section.
        const std::string other = name.empty() ? name : "c" + name.substr(1);
        // The counter gives each policy its own starting name. Without it the second round would
        // collide with a policy whose rename was refused and which still has its first name.
        auto renamed = work->Add("Rename me " + std::to_string(++n));
        EXPECT_EQ(Succeeds([&] { renamed->Name(other); }), allowed) << "Name '" << other << "'";
    }
}

TEST_F(PolicyExplorer, TheEngineRemovesWorkPoliciesOnly) {
    StartScenario("poltrailspace");
    auto committed = app->PolicySection(pstCommitted)->Items().front();
    // The refusal must come from the engine itself, since no explorer is open here to disable the
    // command. The count afterwards shows that the failed call removed nothing.
    EXPECT_FALSE(Succeeds([&] { committed->Section()->Remove(committed->ID()); }));
    EXPECT_EQ(app->PolicySection(pstCommitted)->Count(), 1);
    auto work = Work("Work policy");
    EXPECT_TRUE(Succeeds([&] { work->Section()->Remove(work->ID()); }));
    EXPECT_EQ(Work("Work policy"), nullptr);
}

TEST_F(PolicyExplorer, ALabelEditIsTrimmedTestedAndOnlyThenSentToTheServer) {
    struct Case {
        const char* label;
        std::string typed;
        bool cancelled;
        std::string stored;   // the policy's name afterwards
        const char* message;  // a part of the one box shown, or "" for none
    };
    // Trimming comes before counting: 46 letters between two blanks are 48 typed characters, yet
    // the message speaks of 46. Just the length produces a box; a forbidden character cancels the
    // edit silently, and so does the empty text of an abandoned edit.
    const Case cases[] = {
        {"trimmed", "  Renamed policy  ", false, "Renamed policy", ""},
        {"45 characters", std::string(45, 'x'), false, std::string(45, 'x'), ""},
        {"46 characters", std::string(46, 'x'), true, "Work policy", "currently has 46 characters"},
        {"46 after trimming", " " + std::string(46, 'x') + " ", true, "Work policy",
         "currently has 46 characters"},
        {"full stop", "Work.policy", true, "Work policy", ""},
        {"accent", "Caf\xc3\xa9", true, "Work policy", ""},
        {"abandoned", "", true, "Work policy", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Open("poltrailspace");
        auto policy = Work("Work policy");
        ASSERT_NE(policy, nullptr);
        Select(NodeNamed("Work policy"));
        bool cancel = false;
        std::string text = c.typed;
        // Both cancel and text are passed by reference. The handler answers through cancel, and a
        // true value tells the tree to put the old label back.
        W().TreeViews_AfterLabelEdit(0, cancel, text);
        EXPECT_EQ(cancel, c.cancelled);
        EXPECT_EQ(policy->Name(), c.stored);
        auto boxes = ui::headless().MsgBoxes();
        if (*c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].request.prompt.find(c.message), std::string::npos) << boxes[0].request.prompt;
            EXPECT_NE(boxes[0].request.prompt.find("Please shorten your input."), std::string::npos);
            EXPECT_EQ(boxes[0].request.title, "Policy Explorer");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(Reported(), 0u);
        // Each case needs an untouched scenario. After the first one the policy is called Renamed
        // policy, and the next lookup of Work policy would throw.
        TearDown();
        SetUp();
    }
}

// Three blanks trim to an empty name, which the explorer's rule lets through. The engine's refusal
// is then reported once and the edit is cancelled, unlike the empty text of an abandoned edit,
// which cancels without a report.
TEST_F(PolicyExplorer, ABlankLabelGoesToTheServerWhichRefusesIt) {
    Open("poltrailspace");
    auto policy = Work("Work policy");
    Select(NodeNamed("Work policy"));
    bool cancel = false;
    std::string text = "   ";
    W().TreeViews_AfterLabelEdit(0, cancel, text);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(policy->Name(), "Work policy");
    EXPECT_EQ(Reported(), 1u);
}

TEST_F(PolicyExplorer, ALabelEditStartsOnlyOnAWorkPolicyNoEditorShows) {
    Open("poltrailspace");
    // In manual mode a label edit begins when code asks for it and not by a click on the label, so
    // what the loop sees comes from StartLabelEdit alone.
    Tree().LabelEdit = ui::tvwManual;
    struct Case {
        const char* node;
        bool starts;
    };
    for (const Case& c : {Case{"Policies", false}, Case{"Committed", false}, Case{"Work", false},
                          Case{"Work policy", true}, Case{"Second work policy", true}}) {
        Select(NodeNamed(c.node));
        Tree().StartLabelEdit();
        // The three section nodes can be selected but not renamed, so asking for an edit there
        // must leave no node in editing.
        EXPECT_EQ(Tree().EditingNode() != nullptr, c.starts) << c.node;
    }
    // A second edit replaces the first.
    Select(NodeNamed("Work policy"));
    Tree().StartLabelEdit();
    EXPECT_EQ(Tree().EditingNode(), &NodeNamed("Work policy"));
    auto editor = ui::New<FakeEditor>();
    // The policy is assigned before Load, so the editor is never in the list of forms without one.
    // From then on Work policy counts as open, while its sibling can still be edited.
    editor->policy = Work("Work policy");
    editor->Load();
    Select(NodeNamed("Second work policy"));
    Tree().StartLabelEdit();
    EXPECT_EQ(Tree().EditingNode(), &NodeNamed("Second work policy"));
    Select(NodeNamed("Work policy"));
    EXPECT_FALSE(W().CmdRenamePolicy(true));
}

// Outside an edit these keys are commands of the tree. While a label is being typed they belong to
// the text, so none of them may ask a question, delete the policy or move the selection.
TEST_F(PolicyExplorer, TheKeysOfALabelEditAreTheEditors) {
    Open("poltrailspace");
    Select(NodeNamed("Work policy"));
    Tree().StartLabelEdit();
    ASSERT_NE(Tree().EditingNode(), nullptr);
    for (int key : {ui::vbKeyDelete, ui::vbKeyReturn, ui::vbKeyF5}) {
        // The key handler takes the code by reference and may change it, so each round passes a
        // fresh copy.
        int code = key;
        W().TreeViews_KeyDown(0, code, 0);
    }
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    EXPECT_NE(Work("Work policy"), nullptr);
    EXPECT_EQ(SelectedText(), "Work policy");
    // Once it has ended, Delete asks again.
    Tree().UserEndLabelEdit(std::nullopt);
    int code = ui::vbKeyDelete;
    // The scripted answer belongs to the next box and names a part of its prompt, so it has to be
    // set before the key is sent.
    ui::headless().ScriptMsgBox(ui::vbNo, "irretrievably lost");
    W().TreeViews_KeyDown(0, code, 0);
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
}

// ---- duplicates -----------------------------------------------------------------------------

TEST_F(PolicyExplorer, UniqueNamesCountWorkPoliciesInAnyCase) {
    Open("duplicatepolicy");
    auto work = app->PolicySection(pstWork);
    // A free name comes back unchanged. Numbering starts at 2 and goes on until a name is free:
    // with the plain name and the one ending in -2 taken, the result ends in -3. The added names
    // differ in case to show that case is ignored.
    EXPECT_EQ(W().UniquePolicyName("Duplicate of X"), "Duplicate of X");
    work->Add("duplicate of x");
    EXPECT_EQ(W().UniquePolicyName("Duplicate of X"), "Duplicate of X-2");
    work->Add("DUPLICATE OF X-2");
    EXPECT_EQ(W().UniquePolicyName("Duplicate of X"), "Duplicate of X-3");
    // A committed name does not count.
    EXPECT_EQ(W().UniquePolicyName("20000101000000"), "20000101000000");
}

TEST_F(PolicyExplorer, DuplicatingACommittedPolicyPutsTheCopyInWorkAndStartsItsLabelEdit) {
    Open("duplicatepolicy");
    Tree().LabelEdit = ui::tvwManual;
    // Nodes are numbered from 1 in tree order: the root, the Committed section, then its first
    // policy. The check that follows guards this assumption about the scenario.
    W().SelectNode(3);
    ASSERT_EQ(W().GetSelectedPolicy()->Name(), "20000101000000");
    EXPECT_TRUE(W().CmdDuplicatePolicy(false));
    auto copy = Work("Duplicate of 20000101000000");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->PolicyType(), pstWork);
    // Compares the object and not just the name, so the node must hold the very policy the engine
    // has in its section.
    EXPECT_EQ(W().GetSelectedPolicy(), copy);
    ui::Node* node = Tree().SelectedItem.Raw().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent()->Text(), "Work");
    EXPECT_EQ(Tree().EditingNode(), node);
    // The command shows the hourglass while it works. An empty stack shows that each one put up
    // was also taken down, even though the command ended by starting an edit.
    EXPECT_TRUE(core::HourglassStack().empty());
}

TEST_F(PolicyExplorer, ASourceNameOfThirtyThreeCharactersIsNotDuplicated) {
    Open("duplicatepolicy");
    // The prefix with its trailing blank has 13 characters, so 33 more give 46, one over the
    // limit. A source name of 32 characters would just fit.
    const std::string source(33, 's');
    auto policy = app->PolicySection(pstWork)->Add(source);
    // The policy was added straight through the engine, so the tree must be redrawn before a node
    // for it can be found.
    W().RedrawPolicyTree();
    Select(NodeNamed(source));
    // The command answers true although nothing was copied. The result says that the request was
    // dealt with, so the count is what proves that no duplicate was made.
    EXPECT_TRUE(W().CmdDuplicatePolicy(false));
    EXPECT_EQ(app->PolicySection(pstWork)->Count(), 1);
    auto boxes = ui::headless().MsgBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].request.prompt,
        "With added prefix \"Duplicate of\" the duplicated policy name will be 46 characters, but can only "
        "contain up to 45 characters.\r\nPlease rename source policy.");
    EXPECT_EQ(boxes[0].request.title, "Policy Explorer");
    EXPECT_EQ(SelectedText(), source);
}

// ---- the frame's menus and the context menus ------------------------------------------------

enum class Selection { WorkPolicy, OpenWorkPolicy, CommittedPolicy, Section };

// One row of the table. The string has one digit per action id, in the order the test walks them:
// 10001110 means that 1, 46, 47 and 48 are enabled and that 37, 44, 45 and 49 are not.
struct MenuCase {
    const char* scenario;
    bool asTestUser;
    bool loggedOff;
    Selection selection;
    // Enabled, for the ids 1, 37, 44, 45, 46, 47, 48, 49.
    const char* enabled;
};

class ExplorerMenus : public PolicyExplorer, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ExplorerMenus, FollowRolesAndSelection) {
    const MenuCase& c = GetParam();
    Open(c.scenario, c.asTestUser);
    // Declared outside the switch so that the fake editor is still held when the menus are
    // checked.
    std::shared_ptr<FakeEditor> editor;
    switch (c.selection) {
        case Selection::OpenWorkPolicy:
            // The editor is loaded first, then the case falls through to select the same node as
            // the plain one. The two selections thus differ in nothing but the open editor.
            editor = ui::New<FakeEditor>();
            editor->policy = Work("Work policy");
            editor->Load();
            [[fallthrough]];
        case Selection::WorkPolicy:
            Select(NodeNamed("Work policy"));
            break;
        case Selection::CommittedPolicy:
            W().SelectNode(3);
            break;
        case Selection::Section:
            Select(NodeNamed("Work"));
            break;
    }
    // Logging off comes after the selection because the tree still has to show the policies for
    // the lookup. UpdateMenus then recomputes the tools from the new state.
    if (c.loggedOff) app->Logoff();
    W().UpdateMenus();
    const frame::ActionId ids[] = {1, 37, 44, 45, 46, 47, 48, 49};
    std::string found;
    for (frame::ActionId id : ids) found += Enabled(id) ? '1' : '0';
    EXPECT_EQ(found, c.enabled);
    // These two are enabled for each combination in the table, so they are checked here and not
    // given a digit of their own.
    EXPECT_TRUE(Enabled(34));
    EXPECT_TRUE(Enabled(36));
}

//                                                         ids 1 37 44 45 46 47 48 49
INSTANTIATE_TEST_SUITE_P(
    Table, ExplorerMenus,
    ::testing::Values(MenuCase{"allroles", false, false, Selection::WorkPolicy, "11111111"},
                      MenuCase{"allroles", false, false, Selection::OpenWorkPolicy, "11100011"},
                      MenuCase{"allroles", false, false, Selection::CommittedPolicy, "11100011"},
                      MenuCase{"allroles", false, false, Selection::Section, "01100010"},
                      MenuCase{"noedpolrole", true, false, Selection::WorkPolicy, "10001110"},
                      MenuCase{"noedpolrole", true, false, Selection::OpenWorkPolicy, "10000010"},
                      MenuCase{"noedpolrole", true, false, Selection::CommittedPolicy, "10000010"},
                      MenuCase{"noedpolrole", true, false, Selection::Section, "00000010"},
                      MenuCase{"nodlpolrole", true, false, Selection::WorkPolicy, "11110011"},
                      MenuCase{"nodlpolrole", true, false, Selection::OpenWorkPolicy, "11100011"},
                      MenuCase{"nodlpolrole", true, false, Selection::CommittedPolicy, "11100011"},
                      MenuCase{"nodlpolrole", true, false, Selection::Section, "01100010"},
                      MenuCase{"allroles", false, true, Selection::WorkPolicy, "11000010"},
                      MenuCase{"allroles", false, true, Selection::OpenWorkPolicy, "11000010"},
                      MenuCase{"allroles", false, true, Selection::CommittedPolicy, "11000010"},
                      MenuCase{"allroles", false, true, Selection::Section, "01000010"}));

// One right click and the menu it should bring. For a node without a menu both the name and the
// list stay empty, which is also what the test's variables hold when the handler is not called.
struct ContextCase {
    const char* scenario;
    bool asTestUser;
    const char* node;  // "#3": the node of that index
    const char* menu;  // "" for none
    std::vector<frame::MenuEntryState> states;
};

class ContextMenus : public PolicyExplorer, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(ContextMenus, ByNodeKindAndRole) {
    const ContextCase& c = GetParam();
    Open(c.scenario, c.asTestUser);
    std::string menu;
    std::vector<frame::MenuEntryState> states;
    frame::SetContextMenuHandler(
        [&](ui::Form&, std::string_view m, const std::vector<frame::MenuEntryState>& s) {
            menu = m;
            states = s;
        });
    // Starting from another node makes the selection by right click visible. In the rows for Work
    // itself the node is selected already.
    Select(NodeNamed("Work"));
    // The leading sign is skipped and the rest read as a number, so #3 becomes node 3. The
    // committed policy is addressed this way because its label is a display text that the table
    // does not spell out.
    ui::Node& node = c.node[0] == '#' ? Tree().Nodes(std::stoi(c.node + 1)) : NodeNamed(c.node);
    // A policy inside a collapsed section has no place on the screen. It must be scrolled and
    // expanded into view before a label rectangle can be asked for.
    node.EnsureVisible();
    auto rect = Tree().LabelRect(node);
    ASSERT_TRUE(rect.has_value());
    // The point lies one unit inside the upper left corner of the label, so the click hits the
    // text and not the border or a neighbour.
    W().TreeViews_MouseDown(0, ui::vbRightButton, 0, static_cast<float>(rect->left + 1),
                            static_cast<float>(rect->top + 1));
    EXPECT_TRUE(menu.empty()) << "the menu waits until the click has ended";
    ui::DoEvents();
    EXPECT_EQ(Tree().SelectedItem.Raw().get(), &node) << "the right click selects";
    EXPECT_EQ(menu, c.menu);
    // The sizes must agree before the loop, which indexes both lists with the same counter. Order
    // counts too, as entries are compared position by position.
    ASSERT_EQ(states.size(), c.states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(states[i].entry, c.states[i].entry);
        EXPECT_EQ(states[i].enabled, c.states[i].enabled) << states[i].entry;
    }
}

const std::vector<frame::MenuEntryState> kAllPolicyEntries = {{"mnuPolicyDuplicate", true},
                                                              {"mnuPolicyRename", true},
                                                              {"mnuPolicyDelete", true},
                                                              {"mnuPolicyCommit", true}};
// Entries that do not apply are still passed to the menu as disabled and are not left out, so the
// list has the same four names for each policy node.
const std::vector<frame::MenuEntryState> kCommittedEntries = {{"mnuPolicyDuplicate", true},
                                                              {"mnuPolicyRename", false},
                                                              {"mnuPolicyDelete", false},
                                                              {"mnuPolicyCommit", false}};

INSTANTIATE_TEST_SUITE_P(
    Table, ContextMenus,
    ::testing::Values(ContextCase{"allroles", false, "Policies", "", {}},
                      ContextCase{"allroles", false, "Committed", "", {}},
                      ContextCase{"allroles", false, "Work", "mnuPolicies", {{"mnuPoliciesNewPolicy", true}}},
                      ContextCase{
                          "noedpolrole", true, "Work", "mnuPolicies", {{"mnuPoliciesNewPolicy", true}}},
                      ContextCase{"allroles", false, "Work policy", "mnuPolicy", kAllPolicyEntries},
                      ContextCase{"allroles", false, "#3", "mnuPolicy", kCommittedEntries},
                      ContextCase{"noedpolrole",
                                  true,
                                  "Work policy",
                                  "mnuPolicy",
                                  {{"mnuPolicyDuplicate", false},
                                   {"mnuPolicyRename", false},
                                   {"mnuPolicyDelete", true},
                                   {"mnuPolicyCommit", true}}},
                      ContextCase{"nodlpolrole",
                                  true,
                                  "Work policy",
                                  "mnuPolicy",
                                  {{"mnuPolicyDuplicate", true},
                                   {"mnuPolicyRename", true},
                                   {"mnuPolicyDelete", false},
                                   {"mnuPolicyCommit", false}}}));

// ---- delete, commit, the automatic policy ------------------------------------------------------

TEST_F(PolicyExplorer, DeleteAnsweredNoChangesNothing) {
    Open("poltrailspace");
    Select(NodeNamed("Work policy"));
    ui::headless().ScriptMsgBox(ui::vbNo, "irretrievably lost");
    // Declining is a completed request, so the command still answers true. Whether something was
    // deleted has to be read from the section.
    EXPECT_TRUE(W().CmdDeletePolicy(false));
    EXPECT_NE(Work("Work policy"), nullptr);
    EXPECT_EQ(SelectedText(), "Work policy");
    EXPECT_EQ(ui::headless().MsgBoxes().at(0).request.title, "Delete Policy");
}

TEST_F(PolicyExplorer, DeleteSelectsTheNextSiblingElseThePreviousElseTheSection) {
    struct Case {
        std::vector<const char*> deleted;  // in this order
        const char* selectedAfter;         // after the last
    };
    // In the third case the first deletion moves the selection to Second work policy. Deleting
    // that one leaves no sibling on either side, so the selection falls back to the section node.
    for (const Case& c :
         {Case{{"Work policy"}, "Second work policy"}, Case{{"Second work policy"}, "Work policy"},
          Case{{"Work policy", "Second work policy"}, "Work"}}) {
        Open("poltrailspace");
        for (const char* name : c.deleted) {
            Select(NodeNamed(name));
            // Each deletion asks its own question, so the answer is scripted anew inside the loop.
            ui::headless().ScriptMsgBox(ui::vbYes, "irretrievably lost");
            EXPECT_TRUE(W().CmdDeletePolicy(false));
            EXPECT_EQ(Work(name), nullptr) << name;
        }
        EXPECT_EQ(SelectedText(), c.selectedAfter);
        TearDown();
        SetUp();
    }
}

// Commit asks first (No by default, as it cannot be undone); committed, the node
// shows the date and keeps the name.
TEST_F(PolicyExplorer, CommitAsksThenMovesTheSameObjectUnderCommittedWithItsDateAndName) {
    Open("poltrailspace");
    // The pointer is held across the commit. It is how the test can tell that the policy changed
    // its section and was not replaced by a copy.
    auto policy = Work("Work policy");
    Select(NodeNamed("Work policy"));
    const std::string question = "Committing makes policy 'Work policy' read-only, and it cannot be undone.";
    ui::headless().ScriptMsgBox(ui::vbNo, question);
    EXPECT_TRUE(W().CmdCommitPolicy(false));
    EXPECT_EQ(policy->PolicyType(), pstWork);
    EXPECT_EQ(SelectedText(), "Work policy");
    ui::headless().ScriptMsgBox(ui::vbYes, question);
    EXPECT_TRUE(W().CmdCommitPolicy(false));
    EXPECT_EQ(policy->PolicyType(), pstCommitted);
    ui::Node* node = Tree().SelectedItem.Raw().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(W().PolicyTree().GetObject(*node), policy);
    EXPECT_EQ(node->Parent()->Text(), "Committed");
    EXPECT_EQ(node->Text(), PolicyDisplayText(*policy) + " (Work policy)");
    // The button value is a combination of flags, so the default button is masked out. Button 2 is
    // the No of a Yes and No box, which makes a hasty Return harmless.
    EXPECT_EQ(ui::headless().MsgBoxes().at(0).request.buttons & ui::vbDefaultButton2, ui::vbDefaultButton2);
    // The lookup compares whole labels, so the new one, which has the name in brackets after the
    // date, does not match the bare name.
    EXPECT_THROW(NodeNamed("Work policy"), std::runtime_error);
    // Drawn again, the tree shows it the same way.
    W().RedrawPolicyTree();
    EXPECT_NO_THROW(NodeNamed(PolicyDisplayText(*policy) + " (Work policy)"));
}

// Export writes into the transfer folder and says where; an earlier export is
// replaced only when the person says so.
TEST_F(PolicyExplorer, ExportSaysWhereTheFileWentAndAsksBeforeReplacingOne) {
    Open("poltrailspace");
    Select(NodeNamed("Work policy"));
    const std::string file =
        (std::filesystem::path(PublicsVrdgui::Application->TransferFolder()) / "Work policy.pol").string();
    // Removing a file that is not there is no error. A leftover from an earlier run would
    // otherwise bring up the question about replacing and spoil the count of one box.
    std::filesystem::remove(file);
    EXPECT_TRUE(W().CmdExportPolicy(false));
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt,
              "Policy 'Work policy' was exported to '" + file + "'.");
    // The first export is kept as the reference. A confirmed replacement must give the same
    // content again, since the policy has not changed.
    const std::string first = support::TempDir::Read(file);
    ASSERT_FALSE(first.empty());
    for (int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer);
        // Clears the recorded boxes so that each round counts from zero.
        ui::headless().Clear();
        support::TempDir::Write(file, "earlier");
        ui::headless().ScriptMsgBox(answer, "The file '" + file + "' exists already. Replace it?");
        EXPECT_TRUE(W().CmdExportPolicy(false));
        EXPECT_EQ(support::TempDir::Read(file), answer == ui::vbYes ? first : "earlier");
        // Yes gives two boxes, the question and then the message about where the file went. No
        // ends after the question.
        EXPECT_EQ(ui::headless().MsgBoxes().size(), answer == ui::vbYes ? 2u : 1u);
    }
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(PolicyExplorer, AStoredNameOverFortyFiveCharactersBlocksCommit) {
    // The engine refuses a 50-character name in Add and in a rename, so the policy has to come in
    // as stored data. The folder object is declared before the scenario is opened and lives until
    // the test ends.
    support::ScenarioFolder data;
    const std::string name(50, 'n');
    data.Write("longpolicyname", R"({"description": "scenario1 with a work policy of a 50-character name.",
        "base": "scenario1", "policies": [{"name": ")" +
                                     name + R"(", "section": 3}]})");
    Open("longpolicyname");
    Select(NodeNamed(name));
    EXPECT_TRUE(W().CmdCommitPolicy(false));
    EXPECT_EQ(Work(name)->PolicyType(), pstWork);
    auto boxes = ui::headless().MsgBoxes();
    // A single box means that the length is tested before the commit question is asked; otherwise
    // the question would appear here as well.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.prompt,
              "The Policy Name currently has 50 characters, but can only contain up to 45 characters.\r\n"
              "Please rename policy.");
    EXPECT_EQ(SelectedText(), name);
}

TEST_F(PolicyExplorer, ViewAutomaticPolicyTwiceBringsOneEditorForward) {
    EnsureEditorWindow();
    Open("scenariobig");
    for (int i = 0; i < 2; ++i) {
        // The script runs when the dialog is shown modally and serves one showing, so it is set up
        // in each round. It presses OK without choosing anything, which takes the dialog's own
        // preselection.
        ui::headless().ScriptModal("frmSelectAutoPolicy", [](ui::Form& f) {
            static_cast<frmSelectAutoPolicy&>(f).Commands_Click(frmSelectAutoPolicy::CommandOK);
        });
        EXPECT_TRUE(W().CmdViewAutomaticPolicy(false));
        // The second view must find the editor that already shows the automatic policy. Opening
        // another would raise the count to 2.
        EXPECT_EQ(EditorCount(), 1) << "view " << i + 1;
        // The dialog must have let go of the policy once the command is through, so that its
        // single instance does not keep the object alive.
        EXPECT_EQ(frmSelectAutoPolicy::instance().AutoPolicy(), nullptr);
    }
}

TEST_F(PolicyExplorer, OpenShowsTheEditorOfTheSameObjectOnce) {
    EnsureEditorWindow();
    Open("poltrailspace");
    Select(NodeNamed("Work policy"));
    // The menu handler takes the id by reference, which needs a variable. Going through it tests
    // the path of a real menu click, not just the open command.
    int32_t id = frame::act::FileOpen;
    W().Main_MenuClick(id);
    W().Main_MenuClick(id);
    EXPECT_EQ(EditorCount(), 1);
    auto* editor = W().GetGroupingPolicy(Work("Work policy"), true);
    ASSERT_NE(editor, nullptr);
    // Rename, commit and delete wait until it is closed.
    EXPECT_FALSE(W().CmdRenamePolicy(true));
    EXPECT_FALSE(W().CmdCommitPolicy(true));
    EXPECT_FALSE(W().CmdDeletePolicy(true));
    EXPECT_TRUE(W().CmdExportPolicy(true));
    // Unloading takes the editor out of the loaded forms, and that alone makes renaming available
    // again.
    editor->Window().Unload();
    EXPECT_TRUE(W().CmdRenamePolicy(true));
}

TEST_F(PolicyExplorer, NewPolicyAddsTheNodeOrReportsTheRefusal) {
    // The stand-in answers as the build's own dialog would, for this test only.
    auto own = frame::ReplaceWindow(frame::wnd::NewPolicy, [] { return FakeNewPolicy::instancePtr(); });
    struct Case {
        const char* label;
        bool cancelled;
        const char* name;
        bool answer;
        int32_t workCount;  // afterwards; poltrailspace holds 2
        size_t reported;
    };
    // The refused name differs from Work policy only in case, and the engine treats the two as
    // equal. That case answers false with one reported error, while cancelling answers true and
    // reports nothing.
    for (const Case& c :
         {Case{"cancelled", true, "New one", true, 2, 0}, Case{"created", false, "New one", true, 3, 0},
          Case{"refused", false, "work POLICY", false, 2, 1}}) {
        SCOPED_TRACE(c.label);
        Open("poltrailspace");
        ui::headless().ScriptModal("frmNewPolicy", [&](ui::Form& f) {
            auto& d = static_cast<FakeNewPolicy&>(f);
            d.cancelled = c.cancelled;
            d.name = c.name;
            // Hiding ends the modal loop but keeps the form and its fields, so the explorer can
            // still read the name.
            d.Hide();
        });
        // Remembered before the command, because neither a cancelled nor a refused dialog may move
        // the selection.
        const std::string before = SelectedText();
        EXPECT_EQ(W().CmdNewPolicy(false), c.answer);
        EXPECT_EQ(app->PolicySection(pstWork)->Count(), c.workCount);
        EXPECT_EQ(Reported(), c.reported);
        if (c.workCount == 3) {
            EXPECT_EQ(SelectedText(), c.name);
            EXPECT_EQ(Tree().SelectedItem.Raw()->Parent()->Text(), "Work");
        } else {
            EXPECT_EQ(SelectedText(), before);
        }
        TearDown();
        SetUp();
    }
    // If no window was registered beforehand there is nothing to restore, so the fake is removed
    // outright.
    if (own)
        frame::RegisterWindow(frame::wnd::NewPolicy, std::move(own));
    else
        frame::UnregisterWindow(frame::wnd::NewPolicy);
}

// ---- the stored node index ---------------------------------------------------------------------

TEST_F(PolicyExplorer, TheStoredIndexIsSelectedAtTheFirstActivationOnly) {
    struct Case {
        int32_t stored;
        const char* selected;
        bool workExpanded;
    };
    // Nodes count from 1, so -1, 0 and 99 lie outside the tree and select nothing. Index 2 is a
    // section and leaves Work collapsed, while 5 is a policy inside Work, whose section must open
    // to show it.
    for (const Case& c : {Case{-1, "(none)", false}, Case{0, "(none)", false}, Case{99, "(none)", false},
                          Case{2, "Committed", false}, Case{5, "Work policy", true}}) {
        SCOPED_TRACE(c.stored);
        // The steps of Open are repeated here because the index has to be written before the
        // explorer is first shown, and Open would show it at once.
        StartScenario("poltrailspace");
        frmMain& f = frmMain::instance();
        f.Load();
        f.FirstActivation = false;
        f.Show();
        auto& w = frmMDIPolicyExplorer::instance();
        w.SetSelectedNodeIndex(c.stored);
        EXPECT_FALSE(w.IsLoaded()) << "writing only stores";
        EXPECT_EQ(w.SelectedNodeIndex(), c.stored) << "read without loading";
        EXPECT_FALSE(w.IsLoaded());
        w.Show();
        ui::DoEvents();
        EXPECT_EQ(SelectedText(), c.selected);
        EXPECT_EQ(NodeNamed("Work").Expanded(), c.workExpanded);
        // Once the window is loaded the property reads the real selection. A stored index that
        // matched no node therefore comes back as -1 and not as the number written.
        EXPECT_EQ(w.SelectedNodeIndex(), std::string(c.selected) == "(none)" ? -1 : c.stored);
        TearDown();
        SetUp();
    }
}

TEST_F(PolicyExplorer, NotLoggedOnShowsOneNodeAndF5AsksNoRefresh) {
    Open("scenario1");
    // The explorer was opened while logged on, so the tree is full at this point. F5 has to
    // rebuild it from the new state and must not ask the server, which would be reported as an
    // error.
    app->Logoff();
    int key = ui::vbKeyF5;
    W().TreeViews_KeyDown(0, key, 0);
    // The count must hold before node 1 is read, as a missing node would end the test with a less
    // telling failure.
    ASSERT_EQ(Tree().Nodes.Count(), 1);
    EXPECT_EQ(Tree().Nodes(1).Text(), "Not logged on");
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(PolicyExplorer, SectionsSwapTheirImagesWhenExpandedAndCollapsed) {
    Open("poltrailspace");
    ui::Node& work = NodeNamed("Work");
    ui::Node& policy = NodeNamed("Work policy");
    // The root is drawn expanded from the start and so has image 13, the one Work gets when it is
    // opened. Collapsing brings 12 back, and the policy node has 16.
    EXPECT_EQ(NodeNamed("Policies").Image().ToLong(), 13);
    EXPECT_EQ(work.Image().ToLong(), 12);
    Tree().UserExpand(work, true);
    EXPECT_EQ(work.Image().ToLong(), 13);
    Tree().UserExpand(work, false);
    EXPECT_EQ(work.Image().ToLong(), 12);
    EXPECT_EQ(policy.Image().ToLong(), 16);
    int key = ui::vbKeyReturn;
    W().TreeViews_KeyPress(0, key);
    // The handler sets the code to zero, which marks Return as used up so that the control does
    // nothing further with it.
    EXPECT_EQ(key, 0);
}

}  // namespace
