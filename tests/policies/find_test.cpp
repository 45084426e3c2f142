// The policy editor's find: the text match, the order of the grouping items,
// and Find / Find Next over the grouping tree and the rule lists.
#include "PolicyEditorTest.h"
#include "core/BusyStack.h"

namespace policytest {
namespace {

using Find = PolicyEditorTest;
using W = frmMDIGroupingPolicy;

// Whole word means here that no letter stands directly before or after the match. Digits,
// underscores, blanks and the ends of the text count as borders, so 'root2' and '2root' match
// while 'roots' and 'uproot' do not. A rejected occurrence must not end the search: in 'uproot
// root' the one at index 2 follows a letter, and the one at index 7 counts.
TEST(FindText, MatchesWholeWordsAndCaseAsAsked) {
    struct Case {
        const char* text;
        const char* search;
        bool matchCase, wholeWord, found;
    };
    const Case cases[] = {
        {"root", "root", false, true, true},               // alone
        {"root login", "root", false, true, true},         // before a blank
        {"root2", "root", false, true, true},              // before a digit
        {"root_admin", "root", false, true, true},         // before an underscore
        {"login as root", "root", false, true, true},      // at the end
        {"root of it", "root", false, true, true},         // at the start
        {"2root", "root", false, true, true},              // after a digit
        {"roots", "root", false, true, false},             // a letter after
        {"uproot", "root", false, true, false},            // a letter before
        {"uproot root", "root", false, true, true},        // the later of two occurrences
        {"uproots", "root", false, false, true},           // inside a word without the option
        {"ROOT", "root", false, false, true},              // case off
        {"ROOT", "root", true, false, false},              // case on
        {"Root", "Root", true, true, true},                // case on, same case
        {"", "root", false, false, false},                 // nothing to search
        {"rootroot root", "rootroot", false, true, true},  // overlapping tries
        {"aroot_", "root", false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W::MatchText(c.text, c.search, c.matchCase, c.wholeWord), c.found)
            << "'" << c.search << "' in '" << c.text << "' case " << c.matchCase << " word " << c.wholeWord;
}

// What an item is, for the order.
std::string Describe(const rt::ObjectPtr& item) {
    // '-' stands for a null item, so a walk that had nothing to give is told apart from '?', an
    // object that is no group, condition or requirement, such as the set itself.
    if (!item) return "-";
    if (auto g = std::dynamic_pointer_cast<vrdeng50::clsGroupDef>(item)) return g->Name();
    // A condition is told by the group it belongs to, so two conditions of one group would read
    // the same.
    if (auto c = std::dynamic_pointer_cast<vrdeng50::clsCondition>(item))
        return "condition of " + c->Parent()->Name();
    if (auto r = std::dynamic_pointer_cast<vrdeng50::clsRequirement>(item)) return r->Value();
    return "?";
}

// The walk goes parent first: a group, its conditions, a condition's requirements, then the next
// group, across the categories. The small set gives Operators, its condition, the requirements
// Operator and Deputy, then Guests and Deletions. Step 7 is Operators again, so the wrap passes
// through neither a null item nor the set.
TEST_F(Find, GroupingItemsComeInTreeOrderAndWrapRound) {
    auto w = Open("Editor policy");
    struct Case {
        const char* label;
        std::function<std::shared_ptr<vrdeng50::clsGroupDefSet>(vrdeng50::clsPolicy&)> set;
        std::string order;
    };
    const Case cases[] = {
        {"a small set", [](vrdeng50::clsPolicy& p) { return p.GroupDefSets()->Item(1); },
         "Operators|condition of Operators|Operator|Deputy|Guests|Deletions|Operators|condition of "
         "Operators"},
        {"a set without groups",
         [](vrdeng50::clsPolicy& p) { return p.Platforms()->Item(1)->GroupDefSets()->Item(1); }, "-|-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        w->SetCurrentGroupDefSet(c.set(*w->Policy()));
        // The walk starts from the set itself, which comes before its first group. The same
        // container and position go back into each call, so one step can go on from the last.
        rt::ObjectPtr container, item = w->CurrentGroupDefSet();
        int32_t position = 0;
        std::string order;
        // Eight steps are the six items of the small set and two of the next round. The set
        // without groups takes two, so a call that starts from a null item is covered as well.
        const int steps = c.order == "-|-" ? 2 : 8;
        for (int i = 0; i < steps; ++i) {
            w->NextGroupingItem(container, position, item);
            order += (i ? "|" : "") + Describe(item);
        }
        EXPECT_EQ(order, c.order);
    }
    // From a requirement: the next requirement; from the last one of a group's last condition: the next
    // group.
    w->SetCurrentGroupDefSet(w->Policy()->GroupDefSets()->Item(1));
    auto condition = w->CurrentGroupDefSet()->Who()->ItemByIndex(1)->Conditions()->Item(1);
    // With an empty container and position 0, the call has to find its place from the requirement
    // alone.
    rt::ObjectPtr container, item = condition->Item(1);
    int32_t position = 0;
    w->NextGroupingItem(container, position, item);
    EXPECT_EQ(Describe(item), "Deputy");
    w->NextGroupingItem(container, position, item);
    EXPECT_EQ(Describe(item), "Guests");
}

class FindInEditor : public PolicyEditorTest {
  public:
    void SetUp() override {
        PolicyEditorTest::SetUp();
        w = Open("Editor policy");
        w->SetViewHiddenRules(false);
        // Set 1 of the policy is the one the expected texts below belong to. The tree is rebuilt
        // afterwards, so its nodes are those of this set.
        w->SetCurrentGroupDefSet(w->Policy()->GroupDefSets()->Item(1));
        w->RefreshGroupingTree();
    }
    void TearDown() override {
        // The window is unloaded and released before the base fixture's teardown runs. The check
        // leaves alone a window that is no longer loaded.
        if (w && w->IsLoaded()) w->Unload();
        w.reset();
        PolicyEditorTest::TearDown();
    }
    // The text of the last message box since mark, or "" when none came.
    std::string MessageSince(size_t mark) const {
        const auto& boxes = ui::headless().MsgBoxes();
        // This gives the last box even when several came, so the step tests also check that the
        // count grew by exactly one.
        return boxes.size() > mark ? boxes.back().request.prompt : std::string();
    }
    // Take the mark before the action: messages are told apart by the number of boxes shown so
    // far, which is not reset between steps.
    size_t Mark() const { return ui::headless().MsgBoxes().size(); }
    ui::ListView& List(int i) { return w->ListViews[i]; }
    std::string SelectedRule(int i) {
        auto row = List(i).SelectedItem();
        // The rule's distinguishing text sits in sub-item 7 of the policy rules and in sub-item 9
        // of the attention rules. '-' means that no row is selected.
        return row ? row->SubItems(i == W::ListAttentionRules ? 9 : 7) : "-";
    }
    // The tab is chosen first because it decides which of the two lists is visible, then the row,
    // then the focus. The focus matters because a find works on the pane that has it. Rows and
    // tabs count from 1.
    void SelectRow(int list, int row) {
        w->TabStrips[W::TabStripRules].SelectedItem =
            ui::Ref<ui::Tab>(&w->TabStrips[W::TabStripRules].Tabs(list == W::ListPolicyRules ? 1 : 2));
        List(list).SelectedItem = ui::Ref<ui::ListItem>(&List(list).ListItems(row));
        List(list).SetFocus();
    }
    std::string SelectedGroupingText() {
        auto node = w->TreeViews[W::TreeGrouping].SelectedItem();
        return node ? node->Text() : "-";
    }
    // Node 1 is the set's own node, so a find started here sees the groups from the first one on.
    void SelectGroupingRoot() {
        ui::TreeView& tree = w->TreeViews[W::TreeGrouping];
        tree.SelectedItem = ui::Ref<ui::Node>(&tree.Nodes(1));
        tree.SetFocus();
    }

    std::shared_ptr<frmMDIGroupingPolicy> w;
};

// The steps share one window and run in order, so a step starts from the selection and the find
// cycle the one before it left. 'nowhere', for example, is searched from the row the 'f5' step
// selected. Moving a step changes what the later ones should expect.
TEST_F(FindInEditor, FindNextInTheRulesFindsSaysWhenSearchedAndSkipsHiddenRules) {
    struct Step {
        const char* label;
        std::function<void(FindInEditor&)> act;
        std::string selected, message;
    };
    // A cycle ends when the search is back at the rule it began with. From 'first', 'third' is
    // found; the next call wraps to 'first' and reports the end, leaving 'third' selected. With
    // 'f5' the only match is the starting rule itself, so the message is that all was searched,
    // not that nothing was found.
    const std::vector<Step> steps = {
        {"found from the first row",
         [](FindInEditor& t) {
             t.SelectRow(W::ListPolicyRules, 1);
             t.w->FindFirst("third", false, false);
         },
         "third", ""},
        {"a second Find Next after the match: the cycle ends",
         [](FindInEditor& t) { t.w->CmdFindNext(false); }, "third", "All Rules searched."},
        {"only the selected rule matches: the selection stays",
         [](FindInEditor& t) {
             t.SelectRow(W::ListPolicyRules, 1);
             t.w->FindFirst("f5", false, false);
         },
         "first", "All Rules searched."},
        {"nothing", [](FindInEditor& t) { t.w->FindFirst("nowhere", false, false); }, "first",
         "String 'nowhere' not found."},
        {"a hidden rule is passed over", [](FindInEditor& t) { t.w->FindFirst("second", false, false); },
         "first", "String 'second' not found."},
        {"shown, the hidden rule is found",
         [](FindInEditor& t) {
             t.w->SetViewHiddenRules(true);
             t.SelectRow(W::ListPolicyRules, 1);
             t.w->FindFirst("second", false, false);
         },
         "second", ""},
        {"the attention rules keep their own cycle",
         [](FindInEditor& t) {
             t.w->SetViewHiddenRules(false);
             t.SelectRow(W::ListAttentionRules, 1);
             t.w->FindFirst("A1", true, true);
         },
         "watch", "All Rules searched."},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        const size_t mark = Mark();
        s.act(*this);
        // The list is worked out after the step has run, because a step may change the tab. Just
        // one of the two lists is looked at.
        const int list =
            w->ListViews[W::ListAttentionRules].Visible() ? W::ListAttentionRules : W::ListPolicyRules;
        EXPECT_EQ(SelectedRule(list), s.selected);
        if (s.message.empty()) {
            EXPECT_EQ(Mark(), mark);
        } else {
            // This must stop the test on failure, since the lines below read the last box and
            // would otherwise look at an older one.
            ASSERT_EQ(Mark(), mark + 1);
            EXPECT_EQ(MessageSince(mark), s.message);
            // The mask drops the low four bits of the style, so 64 and 65 would both pass and 48
            // would not.
            EXPECT_EQ(ui::headless().MsgBoxes().back().request.buttons & 0xF0, 64);
            // After the message the focus is back on the searched list, so a further Find Next
            // still applies to it.
            EXPECT_EQ(w->ActiveControl(), &List(list));
        }
    }
}

// The frame's Find Next follows a find started from the find window.
TEST_F(FindInEditor, AFindEnablesTheFramesFindNextAtOnce) {
    constexpr frame::ActionId kFindNext = 6;
    auto enabled = [] {
        // The lookup may give no tool, and that counts as not enabled.
        ui::Tool* tool = frmMain::instance().ToolOfAction(kFindNext);
        return tool && tool->Enabled();
    };
    SelectGroupingRoot();
    // The menus are brought up to date once before any text has been searched, which gives the
    // disabled state to compare with. No second call follows the find, so the find itself has to
    // enable the tool.
    w->UpdateMenus();
    EXPECT_FALSE(enabled());
    w->FindFirst("guests", false, false);
    EXPECT_EQ(SelectedGroupingText(), "Guests (15)");
    EXPECT_TRUE(enabled());
}

// With hidden rules shown, the search begins at the second rule, passes the third, wraps and stops
// at 'first'. The second rule is then removed, so no later step can meet the start of the cycle
// again. Find Next must notice that it has gone round once and end, rather than wait for a rule
// that is gone.
TEST_F(FindInEditor, ACycleWhoseStartWasDeletedEndsAfterOnePass) {
    w->SetViewHiddenRules(true);
    SelectRow(W::ListPolicyRules, 2);
    w->FindFirst("first", false, false);  // the cycle begins at the second rule
    EXPECT_EQ(SelectedRule(W::ListPolicyRules), "first");
    auto rules = w->Policy()->EventRuleSet()->PolicyRules();
    rules->Remove(2);
    // The list is rebuilt after the removal, so the row selected next belongs to a rule that is
    // still there.
    w->RefreshPolicyRules();
    SelectRow(W::ListPolicyRules, 1);
    const size_t mark = Mark();
    w->CmdFindNext(false);
    EXPECT_EQ(MessageSince(mark), "All Rules searched.");
    EXPECT_EQ(SelectedRule(W::ListPolicyRules), "first");
    // The next search begins a new cycle.
    EXPECT_EQ(w->PolicyRulesFindStart, nullptr);
}

// Groups are matched by name, while conditions and requirements are matched by their shown text.
// The tree shows 'Guests (15)', but the number in brackets takes no part, which is why '60' is not
// found and the root stays selected. These steps, too, build on each other.
TEST_F(FindInEditor, FindNextInTheGroupingMatchesNamesAndTexts) {
    struct Step {
        const char* label;
        std::function<void(FindInEditor&)> act;
        std::string selected, message;
    };
    // 'Deputy' occurs in the condition's text, which joins its requirements with 'and', and in the
    // second requirement. The walk is parent first, so the condition comes first and the
    // requirement on the next call. The quotes around the name are not letters, so the whole word
    // option accepts it.
    const std::vector<Step> steps = {
        {"a group by its name, from the root",
         [](FindInEditor& t) {
             t.SelectGroupingRoot();
             t.w->FindFirst("guests", false, false);
         },
         "Guests (15)", ""},
        {"again: the set is searched", [](FindInEditor& t) { t.w->CmdFindNext(false); }, "Guests (15)",
         "Complete Set searched."},
        {"a significance does not match",
         [](FindInEditor& t) {
             t.SelectGroupingRoot();
             t.w->FindFirst("60", false, false);
         },
         "Own set", "String '60' not found."},
        {"a condition by its text: before its requirements",
         [](FindInEditor& t) {
             t.SelectGroupingRoot();
             t.w->FindFirst("Deputy", true, true);
         },
         "Logon name is 'Operator' and Logon name is 'Deputy'", ""},
        {"then the requirement, its path loaded", [](FindInEditor& t) { t.w->CmdFindNext(false); },
         "Logon name is 'Deputy'", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        const size_t mark = Mark();
        s.act(*this);
        EXPECT_EQ(SelectedGroupingText(), s.selected);
        if (s.message.empty()) {
            EXPECT_EQ(Mark(), mark);
        } else {
            ASSERT_EQ(Mark(), mark + 1);
            EXPECT_EQ(MessageSince(mark), s.message);
            EXPECT_EQ(w->ActiveControl(), &w->TreeViews[W::TreeGrouping]);
        }
    }
    // The last step's node is traced back to its engine object, because an equal text alone would
    // not show that the requirement itself was reached.
    auto selected = w->GroupingTree().SelectedObject();
    auto requirement = std::dynamic_pointer_cast<vrdeng50::clsRequirement>(selected);
    ASSERT_NE(requirement, nullptr);
    EXPECT_EQ(requirement->Value(), "Deputy");
}

// The walk gives a null item for this set, so the search has no start to come back to and must
// still end with its message. The selected node is a category, which is no item of the walk
// either.
TEST_F(FindInEditor, ASetWithoutGroupsSaysNotFoundAtOnce) {
    w->SetCurrentGroupDefSet(w->Policy()->Platforms()->Item(1)->GroupDefSets()->Item(1));
    w->RefreshGroupingTree();
    // The root is expanded before its first child is taken as the place to search from.
    w->TreeViews[W::TreeGrouping].Nodes(1).Expanded = true;
    ui::TreeView& tree = w->TreeViews[W::TreeGrouping];
    tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes(1).Child());  // the Who category
    tree.SetFocus();
    const size_t mark = Mark();
    w->FindFirst("x", false, false);
    EXPECT_EQ(MessageSince(mark), "String 'x' not found.");
}

// Called with true, the command tells whether it applies; with false, it carries the search out.
// It needs both a text and a focused pane that can be searched.
TEST_F(FindInEditor, NothingHappensWithoutTextOrInThePolicyTree) {
    SelectRow(W::ListPolicyRules, 1);
    EXPECT_FALSE(w->CmdFindNext(true));  // no text yet
    w->FindText = "first";
    EXPECT_TRUE(w->CmdFindNext(true));
    ui::TreeView& policy = w->TreeViews[W::TreePolicy];
    policy.SelectedItem = ui::Ref<ui::Node>(&policy.Nodes(1));
    policy.SetFocus();
    const size_t mark = Mark();
    EXPECT_FALSE(w->CmdFindNext(true));
    EXPECT_FALSE(w->CmdFindNext(false));
    // Neither Find Next nor a new find with an empty text may show a box, so the mark taken above
    // has to hold for all three calls.
    w->FindFirst("", false, false);
    EXPECT_EQ(Mark(), mark);
}

TEST_F(FindInEditor, AFailureInsideASearchLeavesNoBusyText) {
    SelectRow(W::ListPolicyRules, 1);
    w->FindText = "third";
    // The logoff comes after the row and the text are set, so what fails is the search itself and
    // not its preparation.
    app->Logoff();
    EXPECT_ANY_THROW(w->CmdFindNext(false));
    // The busy entry of the search has to come off the stack even when an exception leaves it. An
    // entry left behind would stay after the command is over.
    EXPECT_TRUE(core::HourglassStack().empty());
}

}  // namespace
}  // namespace policytest
