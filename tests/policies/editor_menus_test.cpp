// The policy editor's menu and tool states over the focused pane, the kind of
// policy and the user's roles, and the dispatch of the frame's commands.
#include <map>

#include "ClipboardTest.h"
#include "core/BusyStack.h"
#include "engine/Engine.h"

namespace policytest {
namespace {

// Where the focus lies when the menus are updated. GroupingNoSet and GroupingWithSet are the same
// pane, without and with a loaded set, because that decides some of the commands.
enum class Focus { PolicyTree, GroupingNoSet, GroupingWithSet, PolicyRules, AttentionRules, TabStrip };

const char* FocusName(Focus f) {
    switch (f) {
        case Focus::PolicyTree:
            return "PolicyTree";
        case Focus::GroupingNoSet:
            return "GroupingNoSet";
        case Focus::GroupingWithSet:
            return "GroupingWithSet";
        case Focus::PolicyRules:
            return "PolicyRules";
        case Focus::AttentionRules:
            return "AttentionRules";
        case Focus::TabStrip:
            return "TabStrip";
    }
    // Reached only by a value outside the enum; the switch covers the six named ones.
    return "";
}

// One row of the table: a starting state and the answers expected for it. Character n of both
// strings belongs to entry n of kOwnIds, so "100011000001" means that ids 2, 8, 9 and 36 are on.
struct MenuCase {
    Focus focus;
    const char* policy;
    bool editRole;
    // Enabled, then checked, of the ids 2 3 4 5 8 9 10 31 32 33 35 36, by the window's own
    // answers: its clipboard commands, the undo stacks and the view settings.
    const char* enabled;
    const char* checked;
};

// The order is part of the table: adding or moving an id here shifts the meaning of every string
// in the rows below.
constexpr frame::ActionId kOwnIds[] = {2, 3, 4, 5, 8, 9, 10, 31, 32, 33, 35, 36};

// GoogleTest allows only letters, digits and underscores in these names, so the policy name is cut
// at its first space: "Editor policy" without the role gives PolicyTree_Editor_NoEditRole. A name
// without a space is kept whole. The names must stay unique, so two policies with the same first
// word would clash.
std::string CaseName(const ::testing::TestParamInfo<MenuCase>& info) {
    std::string policy = info.param.policy;
    policy = policy.substr(0, policy.find(' '));
    return std::string(FocusName(info.param.focus)) + "_" + policy +
           (info.param.editRole ? "" : "_NoEditRole");
}

class EditorMenus : public ClipboardTest, public ::testing::WithParamInterface<MenuCase> {
  protected:
    // The base sets up the usual scenario first. Rows without the edit role then start a second
    // one, which takes over the base store and lists the test user's roles without QOREDPOL.
    void SetUp() override {
        ClipboardTest::SetUp();
        if (!GetParam().editRole) {
            // The same store played as the test user, who lacks QOREDPOL.
            auto probe = vrdeng50::clsApplication::Create();
            probe->UnitTestMode(true);
            // The scenario is written as data that builds on "policyeditor". Its name must match
            // the one passed to StartScenario, and the user entry must stand for the same test
            // user who signs on there.
            data_.Write("policyeditor_noedpol", R"({"base": "policyeditor", "users": [{"name": "${test.user}",
              "roles": ["QORMNCON", "QORADSYS", "QORADAUD", "QORDLLOG", "QORDLPOL", "QORUSRMN", "QOREXRPT"]}]})");
            StartScenario("policyeditor_noedpol", probe->TestSetting("test.user"),
                          probe->TestSetting("test.password"));
        }
    }
};

// Every frame item and window tool the editor sets, from a fixed start: each
// stack can undo once, hidden rules listed, a rule payload on the clipboard.
TEST_P(EditorMenus, FollowTheFocusThePolicyAndTheRoles) {
    const MenuCase& c = GetParam();
    // Confirms that the scenario really gave or withheld the role; without this a row could pass
    // for the wrong user.
    ASSERT_EQ(app->CurrentUser()->HasRole("QOREDPOL"), c.editRole);
    auto w = Open(c.policy);
    w->SetViewHiddenRules(true);
    // Each stack gets one action to undo and none to redo. So Undo (3) is on in the grouping tree
    // and the rule lists, while Redo (4) stays off in every row.
    for (clsUndo* stack : {&w->GroupingUndo(), &w->PolicyRulesUndo(), &w->AttentionRulesUndo()})
        stack->AddUndoAction(std::make_shared<CountingAction>(), false);
    auto rules = w->Policy()->EventRuleSet()->PolicyRules();
    clsMyClipboardStr rule;
    // The number comes first and the rule after it, the order in which a reader has to take them
    // out again. With a rule on the clipboard, Paste (10) can apply to the rule lists but not to
    // the trees.
    rule.AddLong(7);
    rule.AddEventRule(rules->Item(1));
    PutPayload(rule.Str());

    switch (c.focus) {
        case Focus::PolicyTree: {
            // The first set of the tree.
            ui::TreeView& tree = PolicyView(*w);
            // Finds the set by its icon because the node names differ between the policies. Nodes
            // count from 1, and the loop stops at the first match.
            for (int32_t i = 1; i <= tree.Nodes.Count(); ++i)
                if (tree.Nodes(i).Image().ToLong() == frmMDIGroupingPolicy::kImageSet) {
                    Select(tree, tree.Nodes(i).Text());
                    break;
                }
            break;
        }
        case Focus::GroupingNoSet:
            Select(GroupingView(*w), "No Grouping loaded");
            break;
        case Focus::GroupingWithSet: {
            // Takes the policy's own first set, or the first set of its first platform when the
            // policy has none itself.
            auto set = w->Policy()->GroupDefSets()->Count() > 0
                           ? w->Policy()->GroupDefSets()->Item(1)
                           : w->Policy()->Platforms()->Item(1)->GroupDefSets()->Item(1);
            w->SetCurrentGroupDefSet(set);
            // The tree has to be rebuilt after the set is assigned, so that it has the category
            // "Who" to select.
            w->RefreshGroupingTree();
            Select(GroupingView(*w), "Who");
            break;
        }
        case Focus::PolicyRules:
            // The first number is the list, 0 for policy and 1 for attention rules; the second is
            // the row, where 0 selects none. This is why Copy (8) is on in the PolicyRules rows
            // and off in the AttentionRules rows.
            SelectRow(*w, 0, 1);
            break;
        case Focus::AttentionRules:
            SelectRow(*w, 1, 0);
            break;
        case Focus::TabStrip:
            w->TabStrips[0].SetFocus();
            break;
    }
    // No item enabled or checked before.
    for (frame::ActionId id = 1; id <= frame::kActionCount; ++id)
        if (id != 71 && id != 72) frmMain::instance().SetMenuState(id, false, false);
    // The frame's items were switched off just before, so whatever is on after this call was
    // switched on by it.
    w->UpdateMenus();

    std::string enabled, checked;
    for (frame::ActionId id : kOwnIds) {
        // Builds the strings in the order of kOwnIds, so a mismatch shows at a glance which
        // positions differ from the row.
        enabled += Enabled(id) ? '1' : '0';
        checked += Checked(id) ? '1' : '0';
    }
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(checked, c.checked);

    // The commands of the other tables' rows: each item as its command answers.
    const bool policyTree = c.focus == Focus::PolicyTree;
    const bool grouping = c.focus == Focus::GroupingNoSet || c.focus == Focus::GroupingWithSet;
    const bool lists = c.focus == Focus::PolicyRules || c.focus == Focus::AttentionRules;
    bool hidden = false;
    // The commands are called here with true to ask whether they apply. The pane is tested first,
    // so a command is not even asked when the focus lies elsewhere.
    const bool rulesApply = lists && w->CmdNewRule(true, false);
    // CmdToggleHidden also reports through hidden whether the rule is hidden now. It is asked only
    // where the rule commands apply; otherwise hidden keeps its false.
    const bool toggle = rulesApply && w->CmdToggleHidden(hidden, true);
    // The expected state comes from the commands themselves, so the test checks that menu and
    // command agree and does not fix the answers. Cut (7) needs both Delete and Copy, and 11
    // stands for the delete command of whichever pane has the focus.
    std::map<frame::ActionId, bool> expected{
        {7, (grouping || lists) && w->CmdDelete(true) && w->CmdCopy(true)},
        {6, (grouping || lists) && w->CmdFindNext(true)},
        {11, policyTree ? w->CmdDeletePolicyItem(true) : (grouping || lists) && w->CmdDelete(true)},
        {38, policyTree && w->CmdNewGroupDefSet(true)},
        {39, policyTree && w->CmdNewPlatform(true)},
        {40, policyTree && w->CmdImportGroupDefSet(true)},
        {41, policyTree && w->CmdOpenGroupDefSet(true)},
        {42, (grouping || lists) && w->CmdSave(true)},
        {43, grouping && w->CmdCloseGrouping(true)},
        {45, policyTree && w->CmdRename(true)},
        {47, policyTree && w->CmdDeletePolicyItem(true)},
        {50, grouping && w->CmdNewGroup(true)},
        {51, grouping && w->CmdNewCondition(true)},
        {52, grouping && w->CmdNewRequirement(true)},
        {53, grouping && w->CmdRenameGroup(true)},
        {54, grouping && w->CmdEditSignificance(true)},
        {55, grouping && w->CmdCheckReferences(true)},
        {56, rulesApply},
        {57, rulesApply},
        {58, rulesApply && w->CmdEditRule(true, -1, false)},
        {59, toggle},
        {60, rulesApply && w->CmdImportPolicyRules(true)},
    };
    for (auto [id, on] : expected) EXPECT_EQ(Enabled(id), on) << "id " << id;
    // The check mark needs both parts: a hidden rule whose toggle does not apply must not be shown
    // as checked.
    EXPECT_EQ(Checked(59), toggle && hidden);
    // Nothing else: the items of other windows, the other policy commands, View Refresh.
    // (The frame's Tools commands follow the session whichever window is active.)
    for (frame::ActionId id = 1; id <= frame::kActionCount; ++id) {
        // Exempt from the check that follows are the ids already checked above and 61, 63, 65, 66,
        // 71 and 72. A new command of the editor has to be added to one of the tables, or it fails
        // here as soon as it is enabled.
        bool own =
            expected.count(id) > 0 || id == 71 || id == 72 || id == 61 || id == 63 || id == 65 || id == 66;
        for (frame::ActionId o : kOwnIds) own = own || o == id;
        if (!own) EXPECT_FALSE(Enabled(id)) << "id " << id;
    }
    // The window's own tools.
    EXPECT_EQ(ToolEnabled(*w, "ID_GROUPING_NEWGROUP"), grouping && w->CmdNewGroup(true));
    EXPECT_EQ(ToolEnabled(*w, "ID_GROUPING_NEWCONDITION"), grouping && w->CmdNewCondition(true));
    EXPECT_EQ(ToolEnabled(*w, "ID_GROUPING_NEWREQUIREMENT"), grouping && w->CmdNewRequirement(true));
    EXPECT_EQ(ToolEnabled(*w, "ID_RULES_NEWRULE"), rulesApply);
    EXPECT_EQ(ToolEnabled(*w, "ID_RULES_HIDDEN"), toggle);
    // These tools stay disabled in every row, even where the menu item for the same kind of
    // command is on.
    for (const char* id : {"ID_GROUPING_RENAMEGROUP", "ID_GROUPING_EDITSIGNIFICANCE",
                           "ID_GROUPING_CHECKREFERENCES", "ID_RULES_EDIT", "ID_RULES_IMPORTPOLICYRULES"})
        EXPECT_FALSE(ToolEnabled(*w, id)) << id;
    EXPECT_EQ(Reported(), 0u);
}

// Ids:                     2 3 4 5 8 9 10 31 32 33 35 36
//   policy tree: a set selected; copy always, move only out of a work policy; no paste of a rule.
//   grouping tree: the category "Who" copies nothing and takes no rule.
//   rule lists: the first policy rule copies; the rule on the clipboard pastes into a work policy.
//   automatic policy: 31 to 33 disabled, 31 and 32 still checked, 33 not.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorMenus,
    ::testing::Values(MenuCase{Focus::PolicyTree, "Editor policy", true, "100011000001", "000000000000"},
                      MenuCase{Focus::PolicyTree, "Committed", true, "100010000001", "000000000000"},
                      MenuCase{Focus::PolicyTree, "Automatic", true, "100010000001", "000000000000"},
                      MenuCase{Focus::PolicyTree, "Editor policy", false, "100011000001", "000000000000"},
                      MenuCase{Focus::PolicyTree, "Committed", false, "100010000001", "000000000000"},
                      MenuCase{Focus::GroupingNoSet, "Editor policy", true, "110100011101", "000000011100"},
                      MenuCase{Focus::GroupingNoSet, "Committed", true, "110100011101", "000000011100"},
                      MenuCase{Focus::GroupingNoSet, "Automatic", true, "110100000001", "000000011000"},
                      MenuCase{Focus::GroupingNoSet, "Editor policy", false, "110100011101", "000000011100"},
                      MenuCase{Focus::GroupingWithSet, "Editor policy", true, "110100011111", "000000011100"},
                      MenuCase{Focus::GroupingWithSet, "Committed", true, "110100011111", "000000011100"},
                      MenuCase{Focus::GroupingWithSet, "Automatic", true, "110100000011", "000000011000"},
                      MenuCase{Focus::GroupingWithSet, "Committed", false, "110100011111", "000000011100"},
                      MenuCase{Focus::PolicyRules, "Editor policy", true, "110110111101", "000000011100"},
                      MenuCase{Focus::PolicyRules, "Committed", true, "110110011101", "000000011100"},
                      MenuCase{Focus::PolicyRules, "Automatic", true, "110110000001", "000000011000"},
                      MenuCase{Focus::PolicyRules, "Editor policy", false, "110110111101", "000000011100"},
                      MenuCase{Focus::PolicyRules, "Automatic", false, "110110000001", "000000011000"},
                      MenuCase{Focus::AttentionRules, "Editor policy", true, "110100111101", "000000011100"},
                      MenuCase{Focus::AttentionRules, "Committed", true, "110100011101", "000000011100"},
                      MenuCase{Focus::AttentionRules, "Editor policy", false, "110100111101", "000000011100"},
                      MenuCase{Focus::TabStrip, "Editor policy", true, "000000000000", "000000000000"},
                      MenuCase{Focus::TabStrip, "Automatic", true, "000000000000", "000000000000"},
                      MenuCase{Focus::TabStrip, "Editor policy", false, "000000000000", "000000000000"}),
    CaseName);

// ---- a failing check ---------------------------------------------------------------------------

using EditorMenuFailure = ClipboardTest;

// The check of Paste fails (the window has lost its policy): the error is
// reported once, the busy stack emptied, and the later items stay disabled.
TEST_F(EditorMenuFailure, AFailingCheckLeavesTheLaterItemsDisabled) {
    // The test starts from the state of the GroupingWithSet row for this policy, where ids 31 to
    // 36 in kOwnIds are all on. Finding them off therefore shows that the update stopped early.
    auto w = Open("Editor policy");
    w->SetCurrentGroupDefSet(w->Policy()->GroupDefSets()->Item(1));
    w->RefreshGroupingTree();
    Select(GroupingView(*w), "Who");
    auto policy = w->Policy();
    // Puts an entry on the busy stack, so that finding the stack empty afterwards proves the error
    // path cleared it.
    core::Hourglass("busy");
    w->SetPolicy(nullptr);
    w->UpdateMenus();
    // Put back straight after the call, so that the window has its policy again for whatever
    // follows.
    w->SetPolicy(policy);
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(core::HourglassStack().empty());
    // Items 2 and 5 are set before the check of Paste and keep their result; what comes after it
    // must not be left enabled on a guess.
    for (frame::ActionId id : {2, 5}) EXPECT_TRUE(Enabled(id)) << id;
    for (frame::ActionId id : {10, 11, 31, 32, 33, 35, 36}) EXPECT_FALSE(Enabled(id)) << id;
}

// ---- the dispatch ---------------------------------------------------------------------------------

using EditorDispatch = ClipboardTest;

// The three stacks are independent, and the focused pane decides which one Undo and Redo work on.
// Panes without a stack of their own must replay nothing.
TEST_F(EditorDispatch, UndoAndRedoReplayTheFocusedPanesStackOnly) {
    auto w = Open("Editor policy");
    std::map<std::string, std::shared_ptr<CountingAction>> actions;
    for (auto [name, stack] :
         {std::pair{"grouping", &w->GroupingUndo()}, std::pair{"policy", &w->PolicyRulesUndo()},
          std::pair{"attention", &w->AttentionRulesUndo()}}) {
        // The map shares each action with its stack, so the test can read the counters while the
        // stack holds the action.
        actions[name] = std::make_shared<CountingAction>();
        stack->AddUndoAction(actions[name], false);
    }
    struct Case {
        const char* label;
        std::function<void()> focus;
        const char* stack;  // nullptr: none replays
    };
    // The lambdas set the focus when the case runs and not when the table is built, since each new
    // focus replaces the one before.
    const Case cases[] = {
        {"grouping tree", [&] { Select(GroupingView(*w), "No Grouping loaded"); }, "grouping"},
        {"policy rules", [&] { SelectRow(*w, 0, 1); }, "policy"},
        {"attention rules", [&] { SelectRow(*w, 1, 1); }, "attention"},
        {"policy tree", [&] { Select(PolicyView(*w), "nt"); }, nullptr},
        {"tab strip", [&] { w->TabStrips[0].SetFocus(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.focus();
        // The counters run on through the cases, so each case compares with its own start. After
        // the first case the grouping action stands at one undo and one redo and must stay there
        // for the other four.
        std::map<std::string, std::pair<int, int>> before;
        for (auto& [name, a] : actions) before[name] = {a->backward, a->forward};
        int32_t undo = 3, redo = 4;
        // Undo followed by Redo leaves the stack as it was, with its action ready to be undone
        // again.
        w->Main_MenuClick(undo);
        w->Main_MenuClick(redo);
        for (auto& [name, a] : actions) {
            // The null test comes first because comparing a std::string with a null pointer is
            // undefined.
            const bool replays = c.stack && name == c.stack;
            EXPECT_EQ(a->backward, before[name].first + (replays ? 1 : 0)) << name;
            EXPECT_EQ(a->forward, before[name].second + (replays ? 1 : 0)) << name;
        }
        // The focused stack has nothing more to redo; undo is enabled again.
        EXPECT_EQ(Enabled(3), c.stack != nullptr);
        // Redo is off in every case: either the focused stack has just replayed its last step, or
        // there is no stack at all.
        EXPECT_FALSE(Enabled(4));
    }
    EXPECT_EQ(Reported(), 0u);
}

// The setting and the check mark of its item must change together, so both are read after each
// click. The second click also hands the next case an unchanged window.
TEST_F(EditorDispatch, EachViewToggleInvertsItsSettingAndTwoRestoreIt) {
    auto w = Open("Editor policy");
    Select(GroupingView(*w), "No Grouping loaded");
    struct Case {
        int32_t id;
        std::function<bool()> value;
    };
    const Case cases[] = {
        {31, [&] { return w->ViewGrouping(); }},
        {32, [&] { return w->ViewPolicy(); }},
        {33, [&] { return w->ViewHiddenRules(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const bool start = c.value();
        int32_t id = c.id;
        w->Main_MenuClick(id);
        EXPECT_EQ(c.value(), !start);
        EXPECT_EQ(Checked(c.id), !start);
        w->Main_MenuClick(id);
        EXPECT_EQ(c.value(), start);
        EXPECT_EQ(Checked(c.id), start);
    }
    // Hidden rules listed or not: the rows follow.
    ui::ListView& list = w->ListViews[0];
    const int32_t rows = list.ListItems.Count();
    int32_t hiddenRules = 33;
    w->Main_MenuClick(hiddenRules);
    // The check relies on this policy having at least one hidden rule; without one the number of
    // rows would not change.
    EXPECT_NE(list.ListItems.Count(), rows);
    EXPECT_EQ(Reported(), 0u);
}

// The refresh of the items follows the dispatch whether or not the id belongs to a command of this
// window.
TEST_F(EditorDispatch, AnIdOfNoCommandStillRefreshesTheItems) {
    auto w = Open("Editor policy");
    Select(GroupingView(*w), "No Grouping loaded");
    for (int32_t id : {44, 34, 1}) {
        SCOPED_TRACE(id);
        // With everything off beforehand, item 2 can be on afterwards only through the refresh.
        // The id that was clicked must stay off.
        frmMain::instance().DisableAllMenus();
        int32_t action = id;
        w->Main_MenuClick(action);
        EXPECT_TRUE(Enabled(2));
        EXPECT_FALSE(Enabled(id));
    }
}

// A failure is reported once and the items are not refreshed after it.
TEST_F(EditorDispatch, AFailureIsReportedAndSkipsTheRefresh) {
    auto w = Open("Editor policy");
    Select(GroupingView(*w), "No Grouping loaded");
    auto policy = w->Policy();
    // Switches everything off first, so that item 2 still being off at the end shows that no
    // refresh took place.
    frmMain::instance().DisableAllMenus();
    core::Hourglass("busy");
    // Without a policy the command fails on the way. The policy is put back before the checks, as
    // in the test of the failing check.
    w->SetPolicy(nullptr);
    int32_t id = 31;
    w->Main_MenuClick(id);
    w->SetPolicy(policy);
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_FALSE(Enabled(2));
    // The failed toggle of id 31 leaves the grouping view on.
    EXPECT_TRUE(w->ViewGrouping());
}

// Cut is Copy followed by Delete, and the copy decides: if it does not apply, neither the
// clipboard nor the rules may change.
TEST_F(EditorDispatch, CutCopiesAndDeletesOnlyWhenTheCopyApplies) {
    auto w = Open("Editor policy");
    auto rules = w->Policy()->EventRuleSet()->PolicyRules();
    const std::string ids = RuleIds(*rules);
    // Nothing selected: nothing is copied.
    SelectRow(*w, 0, 0);
    // A known text on the clipboard, so that an unwanted copy would show as a change.
    PutPayload("1:");
    int32_t cut = 7;
    w->Main_MenuClick(cut);
    EXPECT_EQ(ClipboardText(), "1:");
    EXPECT_EQ(RuleIds(*rules), ids);
    // A row selected: its rule is on the clipboard.
    SelectRow(*w, 0, 3);
    // Row 3 of the list is the rule with the ID "P3", which is looked for on the clipboard below.
    w->Main_MenuClick(cut);
    clsMyClipboardStr payload;
    payload.Str(ClipboardText());
    // The leading number has to be read first, since the record follows it in the payload. It is
    // the same 7 that the menu test writes in front of its rule.
    EXPECT_EQ(payload.GetLong(), 7);
    ClipboardRecords::EventRule content;
    // An assertion that ends the test, because content holds nothing worth comparing when the
    // record cannot be read.
    ASSERT_TRUE(ClipboardRecords::Read(payload.Encoder(), content));
    EXPECT_EQ(content.id, "P3");
    EXPECT_EQ(Reported(), 0u);
}

}  // namespace
}  // namespace policytest
