// The policy editor's clipboard: copying, moving and pasting sets between
// policies and platforms, rules between the lists, groups, conditions and
// requirements within the loaded set, each paste a step of the pane's undo.
#include "ClipboardTest.h"
#include "core/CommonControlFunc.h"
#include "policies/GroupingPublicVrdGui.h"

namespace policytest {
namespace {

using Clipboard = ClipboardTest;
using vrdeng50::clsGroupDefSet;

// The set's content: each category's groups with significance, conditions and requirements.
std::string Dump(clsGroupDefSet& set) {
    std::string s;
    // All five categories are written even when they hold no group, so a set without groups dumps
    // as "1:2:3:4:5:".
    for (int32_t category = 1; category <= 5; ++category) {
        s += std::to_string(category) + ":";
        for (auto& g : set.GroupDefs(category)->Items()) {
            s += g->Name() + "(" + std::to_string(g->Significance()) + ")";
            // A condition keeps its braces even without requirements, and a group without
            // conditions shows as "Guests(15);". A lost or added empty item therefore still
            // changes the text.
            for (auto& c : g->Conditions()->Items()) {
                s += "{" + c->Description();
                for (auto& r : c->Items())
                    s += "[" + std::to_string(r->RequirementType()) + "," + std::to_string(r->Field()) + "," +
                         r->Value() + "]";
                s += "}";
            }
            s += ";";
        }
    }
    return s;
}

// Looks through the policy's own sets first, then each platform's in order, and returns the first
// of that name. The result is the shared object itself, so tests can compare it by identity.
std::shared_ptr<clsGroupDefSet> SetNamed(vrdeng50::clsPolicy& policy, const std::string& name) {
    for (auto& s : policy.GroupDefSets()->Items())
        if (s->Name() == name) return s;
    for (auto& p : policy.Platforms()->Items())
        for (auto& s : p->GroupDefSets()->Items())
            if (s->Name() == name) return s;
    // Null tells a test that the set has left the policy, as after a move to another one.
    return nullptr;
}

// A group payload as the grouping tree's copy writes it.
std::string GroupPayload(const std::shared_ptr<vrdeng50::clsGroupDef>& group,
                         const std::string& displayText) {
    clsMyClipboardStr payload;
    payload.AddLong(4);
    // The category is read from the collection the group sits in, so the group must still belong
    // to a set when the payload is built.
    payload.AddLong(group->Parent()->Category());
    // The display text is written apart from the group and need not agree with it. The failing
    // pastes below use this to send "Guests (5)" along with a group whose own significance is 15.
    payload.AddString(displayText);
    payload.AddGroupDef(group);
    return payload.Str();
}

// ---- what pastes nowhere ----------------------------------------------------------------------

TEST_F(Clipboard, NothingPastesFromAForeignOrEmptyClipboardOrAnUnknownKind) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    auto set = w->CurrentGroupDefSet();
    auto rules = w->Policy()->EventRuleSet();
    struct Content {
        const char* label;
        std::function<void()> put;
    };
    const Content contents[] = {
        {"empty", [] { gClipboard->Clear(); }},
        {"another program's text",
         [] {
             // The clipboard is cleared first so that no payload of an earlier case lies beside
             // the plain text.
             gClipboard->Clear();
             // The text reads like a record of kind 7, the kind of a rule, so only the clipboard
             // format sets it apart from a real payload.
             os::SystemClipboard().SetText("7:\"text\"", os::CF_UNICODETEXT);
         }},
        {"kind 3", [] { PutPayload("3:1:\"machine\""); }},
        {"kind 10", [] { PutPayload("10:"); }},
        {"kind 0", [] { PutPayload("0:"); }},
        {"no record", [] { PutPayload("not a record"); }},
        {"a rule kind without a rule", [] { PutPayload("7:"); }},
    };
    struct Pane {
        const char* label;
        std::function<void()> focus;
    };
    const Pane panes[] = {
        {"policy tree", [&] { Select(PolicyView(*w), "nt"); }},
        {"grouping tree", [&] { Select(GroupingView(*w), "Who"); }},
        {"policy rules", [&] { SelectRow(*w, 0, 1); }},
        {"attention rules", [&] { SelectRow(*w, 1, 0); }},
    };
    // Taken once, before the first attempt: no combination may change anything, so one comparison
    // after both loops covers them all.
    const std::string content = Dump(*set), policyTree = NodeTexts(PolicyView(*w)),
                      grouping = NodeTexts(GroupingView(*w));
    for (const Content& c : contents)
        for (const Pane& p : panes) {
            SCOPED_TRACE(std::string(c.label) + " in the " + p.label);
            c.put();
            p.focus();
            // With true the command only tells whether a paste would apply; with false it carries
            // the paste out. Both have to refuse.
            EXPECT_FALSE(w->CmdPaste(true));
            EXPECT_FALSE(w->CmdPaste(false));
            // The menu state is worked out anew for the pane that now has the focus, before
            // command 10, Paste, is looked at.
            w->UpdateMenus();
            EXPECT_FALSE(Enabled(10));
        }
    EXPECT_EQ(Dump(*set), content);
    EXPECT_EQ(NodeTexts(PolicyView(*w)), policyTree);
    EXPECT_EQ(NodeTexts(GroupingView(*w)), grouping);
    EXPECT_EQ(RuleIds(*rules->PolicyRules()), "P1|P2|P3");
    EXPECT_EQ(RuleIds(*rules->AttentionRules()), "A1|A2");
    // A paste that does not apply is turned down quietly and is not an error to report.
    EXPECT_EQ(Reported(), 0u);
}

// Copy writes the payload alone, emptying the clipboard first.
TEST_F(Clipboard, ACopyIsTheClipboardsOnlyContent) {
    auto w = Open("Editor policy");
    // Foreign text goes in first, so that its absence afterwards shows that the copy emptied the
    // clipboard.
    os::SystemClipboard().SetText("plain", os::CF_UNICODETEXT);
    Select(PolicyView(*w), "NT desktops");
    ASSERT_TRUE(w->CmdCopy(false));
    EXPECT_EQ(os::SystemClipboard().GetText(os::CF_UNICODETEXT), "");
    clsMyClipboardStr payload;
    payload.Str(ClipboardText());
    // Values come out in the order they were written: first the kind, 8 for a copied set, then the
    // set's location, which resolves to the very object in the policy.
    EXPECT_EQ(payload.GetLong(), 8);
    EXPECT_EQ(payload.GetGroupDefSetLocation(), SetNamed(*w->Policy(), "NT desktops"));
}

// ---- sets -------------------------------------------------------------------------------------------

TEST_F(Clipboard, TheSetOpenInTheGroupingPaneIsNotCopied) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    Select(PolicyView(*w), "Own set");
    EXPECT_FALSE(w->CmdCopy(true));
    EXPECT_FALSE(w->CmdMove(true));
    // A marker payload shows that a refused copy leaves the clipboard as it was and does not empty
    // it.
    PutPayload("1:");
    EXPECT_FALSE(w->CmdCopy(false));
    EXPECT_EQ(ClipboardText(), "1:");
    // Another set of the same policy still copies and moves, so the refusal above hangs on the set
    // being open in the grouping pane and not on the policy.
    Select(PolicyView(*w), "NT servers");
    EXPECT_TRUE(w->CmdCopy(true));
    EXPECT_TRUE(w->CmdMove(true));
    // Nothing but a set copies from the policy tree.
    for (const char* node : {"Editor policy", "nt"}) {
        Select(PolicyView(*w), node);
        EXPECT_FALSE(w->CmdCopy(true)) << node;
        EXPECT_FALSE(w->CmdMove(true)) << node;
    }
}

// A read-only policy's set copies but does not move; its move payload pastes as a copy.
TEST_F(Clipboard, AReadOnlyPolicysSetCopiesButDoesNotMove) {
    auto committed = Open("Committed");
    Select(PolicyView(*committed), "Committed set");
    EXPECT_TRUE(committed->CmdCopy(true));
    EXPECT_FALSE(committed->CmdMove(true));
    EXPECT_FALSE(committed->CmdMove(false));
    // Kept to show by identity that the pastes make new sets and leave this one in its policy.
    auto source = SetNamed(*committed->Policy(), "Committed set");

    auto w = Open("Editor policy");
    struct Case {
        const char* label;
        std::function<void()> write;
        const char* name;
    };
    // The cases run in order on one platform. The first leaves a "Committed set" under aix, so the
    // second finds the name taken and gets "-2".
    const Case cases[] = {
        {"its copy payload", [&] { ASSERT_TRUE(committed->CmdCopy(false)); }, "Committed set"},
        {"a move payload",
         [&] {
             // The move payload is put together by hand, since CmdMove refuses to write one for a
             // read-only policy.
             clsMyClipboardStr payload;
             payload.AddLong(9);
             payload.AddGroupDefSetLocation(*source);
             PutPayload(payload.Str());
         },
         "Committed set-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Select(PolicyView(*committed), "Committed set");
        c.write();
        // The target is selected only after the payload is written, because copying needs the
        // source window's selection first.
        ui::Node& aix = Select(PolicyView(*w), "aix");
        ASSERT_TRUE(w->CmdPaste(true));
        ASSERT_TRUE(w->CmdPaste(false));
        ui::Node* pasted = PolicyView(*w).SelectedItem().get();
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->Text(), c.name);
        EXPECT_EQ(pasted->Parent(), &aix);
        EXPECT_EQ(pasted->Image().ToLong(), frmMDIGroupingPolicy::kImageSet);
        // Even the move payload yields a new object here; the original cannot leave its policy.
        EXPECT_NE(w->PolicyTree().GetObject(*pasted), source);
        // Pasting a set uses up the payload, a copied one too, so each case has to write its own.
        EXPECT_EQ(ClipboardText(), "");
        EXPECT_EQ(SetNamed(*committed->Policy(), "Committed set"), source);
    }
    auto aix = w->Policy()->Platforms()->Item(2);
    // The platform began with AIX_group alone; the two pastes make three.
    ASSERT_EQ(aix->GroupDefSets()->Count(), 3);
    EXPECT_EQ(aix->GroupDefSets()->Item(3)->Name(), "Committed set-2");
}

TEST_F(Clipboard, AMovedSetPastedIntoAnotherPolicyEmptiesTheClipboard) {
    auto w = Open("Editor policy");
    auto other = Open("Other work");
    // Holding the set here lets the test check that the move hands over the same object and does
    // not build a copy.
    auto set = SetNamed(*w->Policy(), "NT desktops");
    Select(PolicyView(*w), "NT desktops");
    ASSERT_TRUE(w->CmdMove(false));
    ui::Node& root = Select(PolicyView(*other), "Other work");
    // The check must leave the payload in place, otherwise the real paste on the next line would
    // find nothing.
    ASSERT_TRUE(other->CmdPaste(true));
    ASSERT_TRUE(other->CmdPaste(false));
    // The same set, under the other policy, its node last under the target.
    EXPECT_EQ(SetNamed(*other->Policy(), "NT desktops"), set);
    // The set's own link to its policy has to follow the move, not just the collection that lists
    // it.
    EXPECT_EQ(set->Policy()->Name(), "Other work");
    EXPECT_EQ(SetNamed(*w->Policy(), "NT desktops"), nullptr);
    ui::Node* node = PolicyView(*other).SelectedItem().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, root.LastChild());
    EXPECT_EQ(other->PolicyTree().GetObject(*node), set);
    // The set joins the policy's own sets, so its node comes after the hp platform with its HP set
    // and after Other set.
    EXPECT_EQ(NodeTexts(PolicyView(*other)), "Other work|hp|HP set|Other set|NT desktops");
    // The editor it came from shows it no more.
    EXPECT_EQ(NodeTexts(PolicyView(*w)), "Editor policy|nt|NT servers|aix|AIX_group|Own set");
    EXPECT_EQ(ClipboardText(), "");
    // The first paste emptied the clipboard, so the move cannot be repeated and the count below
    // stays at two: Other set and NT desktops.
    EXPECT_FALSE(other->CmdPaste(true));
    EXPECT_FALSE(other->CmdPaste(false));
    EXPECT_EQ(other->Policy()->GroupDefSets()->Count(), 2);
}

// Within one window the set's former node goes, under a policy target as under a platform.
TEST_F(Clipboard, AMovedSetLeavesItsFormerPlace) {
    auto w = Open("Editor policy");
    struct Case {
        const char* set;
        const char* target;
        const char* tree;
    };
    // The second case starts where the first ended: NT servers goes from nt to the policy, then
    // from the policy to aix.
    const Case cases[] = {
        {"NT servers", "Editor policy", "Editor policy|nt|NT desktops|aix|AIX_group|Own set|NT servers"},
        {"NT servers", "aix", "Editor policy|nt|NT desktops|aix|AIX_group|Own set|NT servers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Select(PolicyView(*w), c.set);
        ASSERT_TRUE(w->CmdMove(false));
        ui::Node& target = Select(PolicyView(*w), c.target);
        ASSERT_TRUE(w->CmdPaste(false));
        // The node is looked up by name again after the paste, as the move may have put a new node
        // in place of the old one.
        ui::Node* moved = NodeNamed(PolicyView(*w), c.set);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->Parent(), &target);
        int32_t count = 0;
        // Nodes count from 1. Counting the name over the whole tree catches a former node left
        // behind, which a lookup of one node by name would miss.
        for (int32_t i = 1; i <= PolicyView(*w).Nodes.Count(); ++i)
            count += PolicyView(*w).Nodes(i).Text() == c.set;
        EXPECT_EQ(count, 1);
    }
    auto aix = w->Policy()->Platforms()->Item(2);
    // AIX_group is the first set of aix, so the moved one is added second.
    EXPECT_EQ(aix->GroupDefSets()->Item(2)->Name(), "NT servers");
}

// A payload names its set by place: a set renamed or deleted since the copy pastes nothing.
TEST_F(Clipboard, ASetGoneSinceTheCopyPastesNothing) {
    auto w = Open("Editor policy");
    struct Case {
        const char* label;
        std::function<void(clsGroupDefSet&)> change;
    };
    // Both changes go straight to the set and its collection, not through the window. The index is
    // text here and is turned into a number for Remove.
    const Case cases[] = {
        {"renamed", [](clsGroupDefSet& s) { s.Name("Renamed"); }},
        {"deleted", [](clsGroupDefSet& s) { s.Platform()->GroupDefSets()->Remove(std::stoi(s.Index())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto set = w->Policy()->Platforms()->Item(1)->GroupDefSets()->Item(1);
        // The first case leaves this set named "Renamed", and the second copies it under that
        // name. The tree must be rebuilt first, since Select finds a node by its text.
        w->RefreshPolicyTree();
        Select(PolicyView(*w), set->Name());
        ASSERT_TRUE(w->CmdCopy(false));
        // The change comes between copy and paste, so the location in the payload no longer leads
        // to a set.
        c.change(*set);
        // Both snapshots are taken after the change, so a difference later can only come from the
        // paste.
        const std::string tree = NodeTexts(PolicyView(*w));
        const int32_t sets = w->Policy()->Platforms()->Item(2)->GroupDefSets()->Count();
        Select(PolicyView(*w), "aix");
        EXPECT_FALSE(w->CmdPaste(true));
        EXPECT_FALSE(w->CmdPaste(false));
        EXPECT_EQ(NodeTexts(PolicyView(*w)), tree);
        EXPECT_EQ(w->Policy()->Platforms()->Item(2)->GroupDefSets()->Count(), sets);
    }
    EXPECT_EQ(Reported(), 0u);
}

// Sets paste only onto a policy or a platform.
TEST_F(Clipboard, ASetPastesOntoAPolicyOrAPlatformOnly) {
    auto w = Open("Editor policy");
    Select(PolicyView(*w), "AIX_group");
    ASSERT_TRUE(w->CmdCopy(false));
    // Sets are refused as targets whether they lie under a platform, like NT servers, or under the
    // policy, like Own set. Only the check is asked, so one copy serves all four targets.
    for (auto [node, applies] : {std::pair{"Editor policy", true}, std::pair{"nt", true},
                                 std::pair{"NT servers", false}, std::pair{"Own set", false}}) {
        Select(PolicyView(*w), node);
        EXPECT_EQ(w->CmdPaste(true), applies) << node;
    }
}

TEST_F(Clipboard, NothingPastesIntoAReadOnlyPolicy) {
    auto w = Open("Editor policy");
    auto committed = Open("Committed");
    LoadSet(*w);
    // A set of the read-only policy is opened in its grouping pane, so that there is a category
    // node to try the group on.
    committed->SetCurrentGroupDefSet(SetNamed(*committed->Policy(), "Committed set"));
    committed->RefreshGroupingTree();
    auto operators = w->CurrentGroupDefSet()->Who()->Item("Operators");
    // The payloads come from the editable policy and are valid in themselves, so what refuses them
    // is the target.
    clsMyClipboardStr set, rule;
    set.AddLong(8);
    set.AddGroupDefSetLocation(*SetNamed(*w->Policy(), "NT servers"));
    rule.AddLong(7);
    rule.AddEventRule(w->Policy()->EventRuleSet()->PolicyRules()->Item(1));
    struct Case {
        const char* label;
        std::string payload;
        std::function<void()> focus;
    };
    const Case cases[] = {
        {"a set on the policy", set.Str(),
         [&] { Select(PolicyView(*committed), PolicyView(*committed).Nodes(1).Text()); }},
        {"a set on a platform", set.Str(), [&] { Select(PolicyView(*committed), "nt"); }},
        {"a rule in the policy rules", rule.Str(), [&] { SelectRow(*committed, 0, 1); }},
        {"a rule in the attention rules", rule.Str(), [&] { SelectRow(*committed, 1, 0); }},
        {"a group on its category", GroupPayload(operators, "Operators (40)"),
         [&] {
             ExpandAll(GroupingView(*committed));
             Select(GroupingView(*committed), "Who");
         }},
    };
    for (const Case& c : cases) {
        // The label names payload and target, since every case expects the same two refusals.
        SCOPED_TRACE(c.label);
        PutPayload(c.payload);
        c.focus();
        EXPECT_FALSE(committed->CmdPaste(true));
        EXPECT_FALSE(committed->CmdPaste(false));
    }
    EXPECT_EQ(RuleIds(*committed->Policy()->EventRuleSet()->PolicyRules()), "C1");
    EXPECT_EQ(committed->Policy()->Platforms()->Item(1)->GroupDefSets()->Count(), 1);
    // The open set had no groups and must still have none.
    EXPECT_EQ(Dump(*committed->CurrentGroupDefSet()), "1:2:3:4:5:");
    // A group onto a rule's column neither.
    int32_t effects = 0;
    // Starts as true so that the check below passes only if the call itself sets it to false.
    bool success = true;
    clsMyClipboardStr where;
    where.Str(GroupPayload(operators, "Operators (40)"));
    // Called directly, because a paste from the menu carries no column. In an editable policy
    // column 0 would take this Who group.
    committed->PasteEventRules(where, committed->ListViews[0], &committed->ListViews[0].ListItems(1), 0,
                               effects, true, success);
    EXPECT_FALSE(success);
    EXPECT_EQ(effects, 0);
}

// ---- rules ----------------------------------------------------------------------------------------

// While hidden rules are not listed a row stands for a shown rule: a rule
// pasted before the row goes before that rule, and a hidden rule gets no row.
TEST_F(Clipboard, RulePastesFollowTheRowsWhileHiddenRulesAreNotListed) {
    // Set before the window is opened; the assertion after it makes sure the window does hide the
    // rules.
    frmMain::instance().SetMenuState(33, true, false);
    auto w = Open("Editor policy");
    ASSERT_FALSE(w->ViewHiddenRules());
    auto policyRules = w->Policy()->EventRuleSet()->PolicyRules();
    ui::ListView& list = w->ListViews[0];
    // Three rules give two rows: P2 is hidden, so row 1 stands for P1 and row 2 for P3.
    ASSERT_EQ(RowTexts(list), "Operators|Guests");
    // The shown rule P1 pasted before the second row (P3): after the hidden P2.
    SelectRow(*w, 0, 1);
    ASSERT_TRUE(w->CmdCopy(false));
    SelectRow(*w, 0, 2);
    ASSERT_TRUE(w->CmdPaste(false));
    // Row 2 stands for P3, the third rule, so the copy goes in as the third. Using the row number
    // as the rule's position would put it before P2.
    EXPECT_EQ(RuleIds(*policyRules), "P1|P2|P1|P3");
    EXPECT_EQ(RowTexts(list), "Operators|Operators|Guests");
    // The new rule is third among the rules but second among the rows; the selection goes by rows.
    EXPECT_EQ(list.SelectedItem()->Index(), 2);
    // A hidden rule: in the list of rules, no row.
    clsMyClipboardStr hidden;
    hidden.AddLong(7);
    hidden.AddEventRule(policyRules->Item(2));
    PutPayload(hidden.Str());
    // Row 0 means that no row is selected, so the rule is appended.
    SelectRow(*w, 0, 0);
    ASSERT_TRUE(w->CmdPaste(false));
    // The hidden rule does arrive in the policy, as the fifth, even though the list below looks
    // the same as before.
    EXPECT_EQ(RuleIds(*policyRules), "P1|P2|P1|P3|P2");
    EXPECT_EQ(RowTexts(list), "Operators|Operators|Guests");
}

TEST_F(Clipboard, RuleColumnsTakeTheGroupsOfTheirCategory) {
    // Columns 0 to 6 are the ones that take groups. Columns 3, 5 and 6 all take category 4, so the
    // mapping cannot be turned round; a column outside that range gives -1.
    const std::pair<int32_t, int32_t> cases[] = {{-1, -1}, {0, 1}, {1, 2}, {2, 3},  {3, 4},
                                                 {4, 5},   {5, 4}, {6, 4}, {7, -1}, {9, -1}};
    for (auto [column, category] : cases)
        EXPECT_EQ(frmMDIGroupingPolicy::EventRuleColumnToGroupCategory(column), category) << column;
}

// ---- groups, conditions and requirements -------------------------------------------------------------

TEST_F(Clipboard, GroupingItemsKnowTheirKindAndCategory) {
    auto w = Open("Editor policy");
    auto set = SetNamed(*w->Policy(), "Own set");
    auto operators = set->Who()->Item("Operators");
    auto condition = operators->Conditions()->Item(1);
    struct Case {
        rt::ObjectPtr item;
        int32_t kind, category;
    };
    // A category has no kind but does have a category number, as Where with 0 and 4. A condition
    // and a requirement take theirs from the category above them, here 1 for Who. Sets, policies
    // and null give 0 for both.
    const Case cases[] = {
        {set->Where(), 0, 4}, {set->Where()->Item("Servers"), 4, 4},
        {condition, 5, 1},    {condition->Item(2), 6, 1},
        {set, 0, 0},          {w->Policy(), 0, 0},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        // The class name is added to a failure message only for a real item, as one of the cases
        // is null.
        EXPECT_EQ(frmMDIGroupingPolicy::GroupingItemKind(c.item), c.kind)
            << (c.item ? c.item->ClassName() : "");
        EXPECT_EQ(frmMDIGroupingPolicy::GroupingItemCategory(c.item), c.category)
            << (c.item ? c.item->ClassName() : "");
    }
}

TEST_F(Clipboard, AnItemPastesIntoItsOwnCategoryOnly) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    Select(GroupingView(*w), "Guests (15)");
    ASSERT_TRUE(w->CmdCopy(false));
    const std::string content = Dump(*w->CurrentGroupDefSet());
    // Both ways of reaching another category are tried: its own node and the node of a group in
    // it.
    for (const char* target : {"What", "Deletions (60)", "Where", "Servers (30)"}) {
        Select(GroupingView(*w), target);
        EXPECT_FALSE(w->CmdPaste(true)) << target;
        EXPECT_FALSE(w->CmdPaste(false)) << target;
    }
    // A condition of Who onto a Where group neither; onto a Who group it does.
    ui::Node& operators = Select(GroupingView(*w), "Operators (40)");
    // The condition's node is taken as the first child of its group, because its text is made from
    // its requirements and is awkward to search for.
    ui::Node& condition = *operators.Child();
    // The selection takes a shared reference and not a plain node, so the node is first looked up
    // through the tree's Nodes.
    GroupingView(*w).SelectedItem = ui::Ref<ui::Node>(GroupingView(*w).Nodes.Shared(condition));
    ASSERT_TRUE(w->CmdCopy(false));
    Select(GroupingView(*w), "Servers (30)");
    EXPECT_FALSE(w->CmdPaste(true));
    Select(GroupingView(*w), "Guests (15)");
    EXPECT_TRUE(w->CmdPaste(true));
    // Refused pastes and mere checks alike must leave the set as it was.
    EXPECT_EQ(Dump(*w->CurrentGroupDefSet()), content);
}

// A group pasted where its name is taken gets the first free "-n", keeps the
// significance and brings its conditions and requirements.
TEST_F(Clipboard, AClashingGroupGetsTheFirstFreeNumber) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    auto who = w->CurrentGroupDefSet()->Who();
    Select(GroupingView(*w), "Operators (40)");
    ASSERT_TRUE(w->CmdCopy(false));

    ui::Node& category = Select(GroupingView(*w), "Who");
    ASSERT_TRUE(w->CmdPaste(false));
    // Numbering starts at 2, the plain name counting as the first.
    auto copy = who->Item("Operators-2");
    EXPECT_EQ(copy->Significance(), 40);
    // Pasted on the category the group is appended, after Operators and Guests.
    EXPECT_EQ(copy->Index(), 3);
    EXPECT_EQ(copy->Conditions()->Count(), 2);
    // The copy is checked down to a single requirement value, so a paste that took only the group
    // and its name would fail.
    EXPECT_EQ(copy->Conditions()->Item(1)->Count(), 4);
    EXPECT_EQ(copy->Conditions()->Item(1)->Item(3)->Value(), "Clerk");
    ui::Node* node = GroupingView(*w).SelectedItem().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text(), "Operators-2 (40)");
    EXPECT_EQ(node, category.LastChild());
    EXPECT_EQ(node->Image().ToLong(), 1);
    EXPECT_EQ(w->GroupingTree().GetObject(*node), copy);
    // A placeholder stands for the conditions until the node is expanded.
    ASSERT_NE(node->Child(), nullptr);
    EXPECT_EQ(node->Child()->Image().ToLong(), GroupingPublicVrdGui::kPlaceholderImage);
    EXPECT_EQ(category.Image().ToLong(), frmMDIGroupingPolicy::kImageCategoryExpanded);

    // Onto a group: at that group's place.
    ui::Node& guests = Select(GroupingView(*w), "Guests (15)");
    // The same payload pastes a second time without a new copy; unlike a set's payload, a group's
    // is not used up.
    ASSERT_TRUE(w->CmdPaste(false));
    std::string names;
    for (auto& g : who->Items()) names += g->Name() + " ";
    // "-2" is taken by now, so the next copy is "-3". It takes place 2, which Guests held, and
    // pushes Guests to 3 and Operators-2 to 4.
    EXPECT_EQ(names, "Operators Operators-3 Guests Operators-2 ");
    node = GroupingView(*w).SelectedItem().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text(), "Operators-3 (40)");
    EXPECT_EQ(node->Next(), &guests);
    std::string texts;
    for (ui::Node* n = category.Child(); n; n = n->Next()) texts += n->Text() + "|";
    // The nodes must follow the same order as the groups, or later pastes by position would go
    // astray.
    EXPECT_EQ(texts, "Operators (40)|Operators-3 (40)|Guests (15)|Operators-2 (40)|");
}

// A category not expanded yet gets its groups loaded before the new one is added.
TEST_F(Clipboard, AGroupPastedOnACollapsedCategoryIsListedOnce) {
    auto w = Open("Editor policy");
    // The set is opened here without expanding the tree, so the node of What does not list its
    // groups yet.
    w->SetCurrentGroupDefSet(SetNamed(*w->Policy(), "Own set"));
    w->RefreshGroupingTree();
    // The payload is written by hand, because copying from the tree would need the group's node
    // and so an expanded category.
    PutPayload(GroupPayload(w->CurrentGroupDefSet()->What()->Item("Deletions"), "Deletions (60)"));
    ui::Node& what = Select(GroupingView(*w), "What");
    ASSERT_TRUE(w->CmdPaste(false));
    std::string texts;
    for (ui::Node* n = what.Child(); n; n = n->Next()) texts += n->Text() + "|";
    EXPECT_EQ(texts, "Deletions (60)|Deletions-2 (60)|");
    // Collapsing and expanding again must not load the groups a second time beside the nodes
    // already there.
    what.Expanded = false;
    what.Expanded = true;
    texts.clear();
    for (ui::Node* n = what.Child(); n; n = n->Next()) texts += n->Text() + "|";
    EXPECT_EQ(texts, "Deletions (60)|Deletions-2 (60)|");
}

// A drag within this window onto the group's own category is refused; Edit >
// Paste there copies.
TEST_F(Clipboard, ASameWindowDragOntoTheCategoryIsRefused) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    auto who = w->CurrentGroupDefSet()->Who();
    const std::string payloadText = GroupPayload(who->Item("Guests"), "Guests (15)");
    ui::Node* category = &Select(GroupingView(*w), "Who");
    struct Case {
        const char* label;
        std::string start, over;
        int32_t effects;
    };
    // The refusal needs both captions to be this window's. With a foreign start, or with no window
    // dragged over, the drop counts as a copy, effect 1.
    const Case cases[] = {
        {"started and over here", w->Caption(), w->Caption(), 0},
        {"started in another window", "Other work", w->Caption(), 1},
        {"only started", w->Caption(), "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        w->DragStartCaption = c.start;
        w->DragOverCaption = c.over;
        clsMyClipboardStr payload;
        payload.Str(payloadText);
        int32_t effects = 0;
        // Both start at the opposite of the expected result, except success in the refused case,
        // so the call has to set them.
        bool moved = true, success = false;
        // No move is requested and only the check is run, so the three cases leave the set alone.
        w->PasteGroupingItems(payload, category, effects, false, moved, true, success);
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(success, c.effects != 0);
        EXPECT_FALSE(moved);
    }
    // The captions are cleared so that the paste from the menu is not taken for a drag that
    // started here.
    w->DragStartCaption.clear();
    w->DragOverCaption.clear();
    PutPayload(payloadText);
    Select(GroupingView(*w), "Who");
    EXPECT_TRUE(w->CmdPaste(false));
    // Operators and Guests were there; the paste adds Guests-2, which keeps the 15 of its source.
    EXPECT_EQ(who->Count(), 3);
    EXPECT_EQ(who->Item("Guests-2")->Significance(), 15);
}

// A group pasted onto a condition becomes a group-reference requirement of it.
TEST_F(Clipboard, AGroupOnAConditionAddsAReferenceToIt) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    auto condition = w->CurrentGroupDefSet()->Who()->Item("Operators")->Conditions()->Item(1);
    Select(GroupingView(*w), "Guests (15)");
    ASSERT_TRUE(w->CmdCopy(false));
    // The node is found through its object, as the condition's text is not fixed.
    ui::Node* conditionNode = w->GroupingTree().GetNode(condition);
    ASSERT_NE(conditionNode, nullptr);
    // Kept to show that the caption really changes; comparing with ConditionText alone would not
    // tell whether the paste altered it.
    const std::string before = conditionNode->Text();
    GroupingView(*w).SelectedItem = ui::Ref<ui::Node>(GroupingView(*w).Nodes.Shared(*conditionNode));
    ASSERT_TRUE(w->CmdPaste(true));
    ASSERT_TRUE(w->CmdPaste(false));
    // The condition had four requirements, and the reference is added as the fifth.
    ASSERT_EQ(condition->Count(), 5);
    auto requirement = condition->Item(5);
    EXPECT_EQ(requirement->RequirementType(), 6);
    // The reference holds the display text of the payload, significance included, and not just the
    // group's name.
    EXPECT_EQ(requirement->Value(), "Guests (15)");
    ui::Node* node = GroupingView(*w).SelectedItem().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), conditionNode);
    EXPECT_EQ(node, conditionNode->LastChild());
    EXPECT_EQ(node->Text(), w->FieldTexts().RequirementText(requirement));
    EXPECT_EQ(node->Image().ToLong(), frmMDIGroupingPolicy::kImageRequirement);
    // The condition's caption is made from its requirements, so a paste has to rewrite the parent
    // node as well as add its own.
    EXPECT_EQ(conditionNode->Text(), w->FieldTexts().ConditionText(condition));
    EXPECT_NE(conditionNode->Text(), before);
}

// A requirement pasted onto the third of its condition becomes the third.
TEST_F(Clipboard, ARequirementPastedOnTheThirdBecomesTheThird) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    auto condition = w->CurrentGroupDefSet()->Who()->Item("Operators")->Conditions()->Item(1);
    ui::TreeView& tree = GroupingView(*w);
    // Selects an item's node and gives the tree the focus. CmdCopy and CmdPaste are not told which
    // pane to use, so the focus has to be right beforehand.
    auto select = [&](const rt::ObjectPtr& item) {
        ui::Node* node = w->GroupingTree().GetNode(item);
        // EXPECT is used because ASSERT returns without a value, which a lambda returning a node
        // does not allow.
        EXPECT_NE(node, nullptr);
        tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
        tree.SetFocus();
        return node;
    };
    select(condition->Item(4));
    ASSERT_TRUE(w->CmdCopy(false));
    ui::Node* third = select(condition->Item(3));
    ASSERT_TRUE(w->CmdPaste(false));
    std::string values;
    for (auto& r : condition->Items()) values += r->Value() + " ";
    // Before the paste the values were Operator, Deputy, Clerk, Auditor. The copied fourth goes in
    // at place 3, so Clerk and the old Auditor move to 4 and 5.
    EXPECT_EQ(values, "Operator Deputy Auditor Clerk Auditor ");
    ui::Node* node = tree.SelectedItem().get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Next(), third);
    EXPECT_EQ(CommonControlFunc::GetNodePosition(*node), 3);
    // The new node must lead to the new requirement, not to the one it was copied from, which has
    // the same value.
    EXPECT_EQ(w->GroupingTree().GetObject(*node), condition->Item(3));
    EXPECT_EQ(node->Parent()->Text(), w->FieldTexts().ConditionText(condition));
}

// ---- pastes undone ----------------------------------------------------------------------------------

// A policy rule pasted into the attention rules: appended without a selected
// row, before the selected row with one; Edit > Undo takes it out again.
TEST_F(Clipboard, APolicyRulePastesIntoTheAttentionRulesAndUndoes) {
    struct Case {
        const char* label;
        int32_t row;
        const char* ids;
        const char* rows;
        int32_t selected;
    };
    const Case cases[] = {
        {"no row selected", 0, "A1|A2|P3", "Operators|Hidden|Guests", 3},
        {"the first row selected", 1, "P3|A1|A2", "Guests|Operators|Hidden", 1},
        {"the second row selected", 2, "A1|P3|A2", "Operators|Guests|Hidden", 2},
    };
    auto w = Open("Editor policy");
    // Hidden rules are listed here, so row and rule numbers agree and row 3 is P3.
    ASSERT_TRUE(w->ViewHiddenRules());
    auto attention = w->Policy()->EventRuleSet()->AttentionRules();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SelectRow(*w, 0, 3);
        ASSERT_TRUE(w->CmdCopy(false));
        ui::ListView& list = SelectRow(*w, 1, c.row);
        ASSERT_TRUE(w->CmdPaste(true));
        // Main_MenuClick takes the command by reference, so the number needs a variable.
        int32_t paste = 10;
        w->Main_MenuClick(paste);
        EXPECT_EQ(RuleIds(*attention), c.ids);
        EXPECT_EQ(RowTexts(list), c.rows);
        ASSERT_NE(list.SelectedItem().get(), nullptr);
        EXPECT_EQ(list.SelectedItem()->Index(), c.selected);
        // The text of the last copied rule's column shows that the selected row is the pasted one,
        // not a neighbour.
        EXPECT_EQ(list.SelectedItem()->SubItems(9), "third");
        EXPECT_TRUE(w->RulesModified());
        // Command 3 is Undo; a recorded step must make it available.
        EXPECT_TRUE(Enabled(3));
        // The policy rules are as they were.
        EXPECT_EQ(RuleIds(*w->Policy()->EventRuleSet()->PolicyRules()), "P1|P2|P3");
        int32_t undo = 3;
        w->Main_MenuClick(undo);
        // Undo also puts the list back to two rules, which the next case expects to start from.
        EXPECT_EQ(RuleIds(*attention), "A1|A2");
        EXPECT_EQ(RowTexts(list), "Operators|Hidden");
    }
    EXPECT_EQ(Reported(), 0u);
}

// A Where group dropped on a rule's Where, WhereFrom or WhereTo column sets that
// field to the group's name; other columns and Edit > Paste take nothing; undo
// restores the field.
TEST_F(Clipboard, AGroupOnARuleColumnOfItsCategorySetsTheField) {
    auto w = Open("Editor policy");
    auto set = SetNamed(*w->Policy(), "Own set");
    const std::string where = GroupPayload(set->Where()->Item("Servers"), "Servers (30)");
    const std::string who = GroupPayload(set->Who()->Item("Guests"), "Guests (15)");
    auto rule = w->Policy()->EventRuleSet()->PolicyRules()->Item(1);
    struct Case {
        // The address tells the payloads apart when the expected name is chosen below, so it has
        // to point at one of the two strings above.
        const std::string* payload;
        int32_t column;
        int32_t field;  // 0: nothing applies
    };
    // Where a group applies, the field is the column plus one: column 5 sets field 6. Column 4
    // belongs to another category and -1 to none, so both take nothing.
    const Case cases[] = {
        {&where, 3, 4},  {&where, 5, 6}, {&where, 6, 7}, {&where, 0, 0}, {&where, 4, 0},
        {&where, -1, 0}, {&who, 0, 1},   {&who, 3, 0},   {&who, 5, 0},
    };
    ui::ListView& list = SelectRow(*w, 0, 1);
    for (const Case& c : cases) {
        // The first characters of a payload hold its kind and category, enough to tell a Where
        // group from a Who group in the trace.
        SCOPED_TRACE("column " + std::to_string(c.column) + " of " + c.payload->substr(0, 4));
        std::array<std::string, 7> before;
        for (int32_t f = 1; f <= 7; ++f) before[static_cast<size_t>(f - 1)] = rule->Field(f);
        // The check runs first and must promise exactly what the real call then does, both in
        // success and in effects.
        for (bool checkOnly : {true, false}) {
            // Each call gets a payload of its own, since reading moves on through the record.
            clsMyClipboardStr payload;
            payload.Str(*c.payload);
            int32_t effects = 0;
            bool success = false;
            w->PasteEventRules(payload, list, &list.ListItems(1), c.column, effects, checkOnly, success);
            EXPECT_EQ(success, c.field != 0);
            EXPECT_EQ(effects, c.field != 0 ? 1 : 0);
        }
        // The field takes the bare name "Servers", not the display text "Servers (30)" that a
        // requirement would hold. The other six fields must keep their values.
        for (int32_t f = 1; f <= 7; ++f)
            EXPECT_EQ(rule->Field(f), f == c.field ? (c.payload == &where ? "Servers" : "Guests")
                                                   : before[static_cast<size_t>(f - 1)])
                << "field " << f;
        // A refused drop leaves no step to undo, so the part below is only for cases that set a
        // field.
        if (c.field == 0) continue;
        EXPECT_EQ(list.ListItems(1).Text(), rule->Field(1));
        // Restores the rule for the next case, which takes its snapshot anew.
        w->PolicyRulesUndo().Undo();
        for (int32_t f = 1; f <= 7; ++f) EXPECT_EQ(rule->Field(f), before[static_cast<size_t>(f - 1)]) << f;
    }
    // Without a row nothing applies.
    clsMyClipboardStr payload;
    payload.Str(where);
    int32_t effects = 0;
    bool success = true;
    // Column 3 would take this group on a rule, so the missing row alone makes the call fail.
    w->PasteEventRules(payload, list, nullptr, 3, effects, true, success);
    EXPECT_FALSE(success);
    // Edit > Paste of a group into a rule list.
    PutPayload(where);
    EXPECT_FALSE(w->CmdPaste(true));
}

// A group dropped with a move requested onto a group of its category moves the
// group of that name there (in check-only mode too it reports the move in
// place); undo moves it back.
TEST_F(Clipboard, AGroupMovedOntoAGroupAndUndone) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    auto who = w->CurrentGroupDefSet()->Who();
    ui::Node* target = &Select(GroupingView(*w), "Operators (40)");
    // Each pass starts with moved as false, so the check has to report the move by itself just as
    // the real call does.
    for (bool checkOnly : {true, false}) {
        SCOPED_TRACE(checkOnly);
        clsMyClipboardStr payload;
        payload.Str(GroupPayload(who->Item("Guests"), "Guests (15)"));
        int32_t effects = 0;
        bool moved = false, success = false;
        w->PasteGroupingItems(payload, target, effects, true, moved, checkOnly, success);
        EXPECT_TRUE(success);
        EXPECT_TRUE(moved);
        // Effect 2 stands for a move, where the copies above gave 1.
        EXPECT_EQ(effects, 2);
    }
    // Guests goes from place 2 to place 1, and the count of two shows that no copy stayed behind.
    EXPECT_EQ(who->Item("Guests")->Index(), 1);
    EXPECT_EQ(who->Count(), 2);
    ui::Node& category = *NodeNamed(GroupingView(*w), "Who");
    EXPECT_EQ(category.Child()->Text(), "Guests (15)");
    w->GroupingUndo().Undo();
    // Undo has to restore the place as well as the group, in the set and in the tree.
    EXPECT_EQ(who->Item("Guests")->Index(), 2);
    EXPECT_EQ(category.Child()->Text(), "Operators (40)");
}

// Each kind of paste, then Edit > Undo: exactly the pasted item and its node go.
TEST_F(Clipboard, EachUndoRemovesExactlyThePastedItem) {
    struct Case {
        const char* label;
        // What is copied and where it is pasted, as objects of the loaded set.
        std::function<rt::ObjectPtr(clsGroupDefSet&)> source, target;
    };
    auto operators = [](clsGroupDefSet& s) { return s.Who()->Item("Operators"); };
    // The items are looked up in the set each time a case runs, because earlier pastes and undos
    // may have replaced the objects.
    auto firstCondition = [=](clsGroupDefSet& s) { return operators(s)->Conditions()->Item(1); };
    const Case cases[] = {
        {"a group onto its category", operators, [](clsGroupDefSet& s) { return s.Who(); }},
        {"a group onto a group", operators, [](clsGroupDefSet& s) { return s.Who()->Item("Guests"); }},
        {"a condition onto a group", firstCondition,
         [](clsGroupDefSet& s) { return s.Who()->Item("Guests"); }},
        {"a condition onto a condition", firstCondition,
         [=](clsGroupDefSet& s) { return operators(s)->Conditions()->Item(2); }},
        {"a group onto a condition", [](clsGroupDefSet& s) { return s.Who()->Item("Guests"); },
         firstCondition},
        {"a requirement onto a condition", [=](clsGroupDefSet& s) { return firstCondition(s)->Item(1); },
         [=](clsGroupDefSet& s) { return operators(s)->Conditions()->Item(2); }},
        {"a requirement onto a requirement", [=](clsGroupDefSet& s) { return firstCondition(s)->Item(1); },
         [=](clsGroupDefSet& s) { return firstCondition(s)->Item(3); }},
    };
    auto w = Open("Editor policy");
    LoadSet(*w);
    clsGroupDefSet& set = *w->CurrentGroupDefSet();
    ui::TreeView& tree = GroupingView(*w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Expanding everything gives each item a node to be found by and makes the texts below
        // cover the whole tree.
        ExpandAll(tree);
        const std::string content = Dump(set), texts = ShownTexts(tree);
        // Source and target are both looked up before the loop body runs. The first pass copies
        // with command 8, the second pastes with command 10.
        for (auto& [object, copy] : {std::pair{c.source(set), true}, std::pair{c.target(set), false}}) {
            ui::Node* node = w->GroupingTree().GetNode(object);
            ASSERT_NE(node, nullptr);
            tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
            tree.SetFocus();
            int32_t command = copy ? 8 : 10;
            w->Main_MenuClick(command);
        }
        // Makes sure the paste did something; without this an undo of nothing would pass the
        // comparison below.
        EXPECT_NE(Dump(set), content);
        // The position stands at the top of the stack, so the paste is the latest step and nothing
        // waits to be redone.
        EXPECT_EQ(w->GroupingUndo().Top(), w->GroupingUndo().Position());
        EXPECT_TRUE(w->GroupingModified());
        int32_t undo = 3;
        w->Main_MenuClick(undo);
        EXPECT_EQ(Dump(set), content);
        // The tree is expanded again so that the texts are compared in the same state as before
        // the paste.
        ExpandAll(tree);
        EXPECT_EQ(ShownTexts(tree), texts);
    }
    EXPECT_EQ(Reported(), 0u);
}

// ---- a failure after the paste made its object -----------------------------------------------------

// The object the paste made goes again, nothing is recorded, and the error is reported.
TEST_F(Clipboard, AFailingPasteLeavesNothingBehind) {
    auto w = Open("Editor policy");
    LoadSet(*w);
    clsGroupDefSet& set = *w->CurrentGroupDefSet();
    auto guests = set.Who()->Item("Guests");
    clsMyClipboardStr rule;
    rule.AddLong(7);
    // The severity is changed in a plain record made from the rule, because the rule itself would
    // refuse 150 and no payload could be written from it.
    ClipboardRecords::EventRule content =
        ClipboardRecords::FromEngine(w->Policy()->EventRuleSet()->PolicyRules()->Item(1));
    content.severity = 150;
    ClipboardRecords::Write(rule.Encoder(), content);
    struct Case {
        const char* label;
        std::string payload;
        std::function<void()> focus;
    };
    // The group inside the first two payloads still has significance 15; the refused 5 is only in
    // the display text, which is where the paste takes the value from.
    const Case cases[] = {
        // Significance 5 is refused once the group exists.
        {"a group of a refused significance", GroupPayload(guests, "Guests (5)"),
         [&] { Select(GroupingView(*w), "Who"); }},
        {"the same onto a group", GroupPayload(guests, "Guests (5)"),
         [&] { Select(GroupingView(*w), "Operators (40)"); }},
        // A control character is refused once the requirement exists.
        {"a reference the requirement refuses", GroupPayload(guests, "Gu\x01ests (15)"),
         [&] {
             ui::Node* node = w->GroupingTree().GetNode(set.Who()->Item("Operators")->Conditions()->Item(1));
             GroupingView(*w).SelectedItem = ui::Ref<ui::Node>(GroupingView(*w).Nodes.Shared(*node));
             GroupingView(*w).SetFocus();
         }},
        // A severity over 99 is refused once the rule exists.
        {"a rule severity the rule refuses", rule.Str(), [&] { SelectRow(*w, 0, 1); }},
    };
    auto rules = w->Policy()->EventRuleSet()->PolicyRules();
    // Grows by one with each case, so every failure must be reported exactly once.
    size_t reported = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpandAll(GroupingView(*w));
        // Tree, set, rules and rows are all recorded for each case, although a paste touches only
        // one pane, so a stray change in the other is noticed too.
        const std::string before = Dump(set), texts = ShownTexts(GroupingView(*w));
        const std::string rows = RowTexts(w->ListViews[0]), ids = RuleIds(*rules);
        PutPayload(c.payload);
        c.focus();
        int32_t paste = 10;
        // Goes through the menu command, where the failure ends as a report.
        w->Main_MenuClick(paste);
        EXPECT_EQ(Reported(), ++reported);
        EXPECT_EQ(Dump(set), before);
        EXPECT_EQ(ShownTexts(GroupingView(*w)), texts);
        EXPECT_EQ(RuleIds(*rules), ids);
        EXPECT_EQ(RowTexts(w->ListViews[0]), rows);
        // A step recorded for a paste that was taken back would undo something that is no longer
        // there, so both stacks must be empty.
        for (clsUndo* stack : {&w->GroupingUndo(), &w->PolicyRulesUndo()}) EXPECT_FALSE(stack->CanUndo());
    }
}

}  // namespace
}  // namespace policytest
