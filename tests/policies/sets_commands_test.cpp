// The policy editor's commands on sets and platforms: unique names, the gates
// of the commands by role, selection and focus, open, close and save over
// unsaved changes and reference errors, the reference check's messages, delete
// and the selection after it, and the rules import's clipboard marker.
#include <nlohmann/json.hpp>

#include "PolicyEditorTest.h"
#include "core/clsClipboard.h"
#include "core/clsMyClipboardStr.h"
#include "policies/GroupingPublicVrdGui.h"
#include "policies/frmImportWizardPolicy.h"
#include "policies/frmNewPolicyPlatform.h"

namespace policytest {
namespace {

// The editor's scenario with sets whose group references are broken: "Missing"
// names a group that is not there, "Cycle" holds two groups that name each
// other; a policy whose sets are named "New" and "new-2", and a committed policy's set.
class SetsCommands : public PolicyEditorTest {
  protected:
    // The policies are picked by their position in kScenario: the tests open 0 as "Editor policy",
    // 1 as "Empty policy" and 3 as "Committed". Reordering that document would hand these sets to
    // the wrong policies. The first keeps its own sets and gets two more, the other two have
    // theirs replaced.
    std::string Scenario() const override {
        auto doc = nlohmann::json::parse(kScenario);
        auto& editor = doc["policies"][0];
        // The requirement names the group "Nobody" of the same category, which the set does not
        // hold, so the reference check raises one error. Category 1 is the one that the messages
        // call "Who".
        editor["sets"].push_back(nlohmann::json::parse(R"({"name": "Missing", "groups": [
            {"category": 1, "name": "Refers", "significance": 20,
             "conditions": [{"description": "", "requirements": [{"type": 5, "field": 4, "value": "Nobody"}]}]}]})"));
        // Ping names Pong and Pong names Ping, so the check meets the circle from both ends and
        // raises two errors, on which the count of boxes in CheckReferencesFinalMessageAndCancel
        // depends.
        editor["sets"].push_back(nlohmann::json::parse(R"({"name": "Cycle", "groups": [
            {"category": 2, "name": "Ping", "significance": 20,
             "conditions": [{"description": "", "requirements": [{"type": 5, "field": 4, "value": "Pong"}]}]},
            {"category": 2, "name": "Pong", "significance": 20,
             "conditions": [{"description": "", "requirements": [{"type": 5, "field": 4, "value": "Ping"}]}]}]})"));
        // "new-2" is in lower case on purpose: it has to block the candidate "New-2", which shows
        // that the search for a free name ignores case.
        doc["policies"][1]["sets"] = nlohmann::json::parse(R"([{"name": "New"}, {"name": "new-2"}])");
        doc["policies"][3]["sets"] = nlohmann::json::parse(R"([{"name": "Frozen"}])");
        return doc.dump();
    }

    // Goes through the whole tree, whatever the depth, and returns the first node whose text
    // matches exactly, or nullptr. Node indexes start at 1. With two nodes of the same text the
    // later one cannot be reached, so the scenario's names have to differ.
    static ui::Node* NodeNamed(ui::TreeView& tree, const std::string& text) {
        for (int32_t i = 1; i <= tree.Nodes.Count(); ++i)
            if (tree.Nodes(i).Text() == text) return &tree.Nodes(i);
        return nullptr;
    }
    // Selects the policy tree's node of that text (empty: the policy's) and gives the tree the focus.
    static void SelectPolicyNode(frmMDIGroupingPolicy& w, const std::string& text) {
        ui::TreeView& tree = w.TreeViews[frmMDIGroupingPolicy::TreePolicy];
        ui::Node* node = text.empty() ? &tree.Nodes(1) : NodeNamed(tree, text);
        // A failed ASSERT here leaves only this helper, and the calling test goes on with the old
        // selection. The streamed text tells which node was missing.
        ASSERT_NE(node, nullptr) << text;
        tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
        // Selecting a node does not move the focus, and some commands go by the focused control,
        // as the tests of Close Grouping and Import Rules show.
        tree.SetFocus();
    }
    // The set of that name opened in the grouping pane, which then has the focus.
    static void OpenSet(frmMDIGroupingPolicy& w, const std::string& name) {
        SelectPolicyNode(w, name);
        // The commands take one flag: true only asks whether the command applies now, false
        // carries it out. If a set with unsaved changes is loaded, the command asks about it
        // first, so callers without a scripted answer must come here with nothing modified.
        ASSERT_TRUE(w.CmdOpenGroupDefSet(false));
        ASSERT_NE(w.CurrentGroupDefSet(), nullptr);
        ASSERT_EQ(w.CurrentGroupDefSet()->Name(), name);
        w.TreeViews[frmMDIGroupingPolicy::TreeGrouping].SetFocus();
    }
    // The saved groups of the policy's set of that name: Open drops the working
    // copy's unsaved edits, so call it last.
    static std::vector<std::string> SavedGroups(const std::shared_ptr<vrdeng50::clsPolicy>& policy,
                                                const std::string& set) {
        // A local list, so that the platforms' sets can be added to it without changing the
        // policy's own collection.
        std::vector<std::shared_ptr<vrdeng50::clsGroupDefSet>> sets = policy->GroupDefSets()->Items();
        for (auto& p : policy->Platforms()->Items())
            for (auto& s : p->GroupDefSets()->Items()) sets.push_back(s);
        std::vector<std::string> names;
        // Sets of the same name under the policy and a platform would both contribute their
        // groups. A name that is not found gives an empty list, which looks the same as a set
        // without groups.
        for (auto& s : sets)
            if (s->Name() == set) {
                // Opening again is what makes the result the stored state: the groups read below
                // come from the store and not from edits still pending in the working copy.
                s->Open();
                // The names come out by category from 1 to 5 and within a category in list order,
                // which matters to a test that compares the whole list.
                for (int32_t c = 1; c <= 5; ++c)
                    for (auto& g : s->GroupDefs(c)->Items()) names.push_back(g->Name());
            }
        return names;
    }
    // Counts the boxes recorded so far, earlier ones included. Tests therefore note the count
    // before a command and look at the difference.
    size_t Boxes() const { return ui::headless().MsgBoxes().size(); }
    // The index starts at 0, so with a count of n before a command, the command's first box is
    // Box(n).
    const ui::Headless::MsgBoxRecord& Box(size_t i) const { return ui::headless().MsgBoxes().at(i); }
};

// The policy holds "New" and "new-2". For "New" the name itself is taken, "New-2" collides with
// "new-2", and "New-3" is free. For "new-2" the suffix is not read as a counter but kept as part
// of the name, which gives "new-2-2". A free name comes back unchanged.
TEST_F(SetsCommands, UniqueNamesCountOnFromTwoCaseAside) {
    auto w = Open("Empty policy");
    auto sets = w->Policy()->GroupDefSets();
    struct Case {
        const char* name;
        const char* expected;
    };
    for (const Case& c :
         {Case{"New", "New-3"}, Case{"NEW", "NEW-3"}, Case{"new-2", "new-2-2"}, Case{"Other", "Other"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frmMDIGroupingPolicy::UniqueGroupDefSetName(c.name, *sets), c.expected);
    }
    w->Unload();
    auto editor = Open("Editor policy");
    // The editor policy has the platforms nt and aix. "AIX" collides with "aix" and still keeps
    // the spelling that was asked for: only the comparison ignores case.
    for (const Case& c : {Case{"nt", "nt-2"}, Case{"AIX", "AIX-2"}, Case{"hpux", "hpux"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor->UniquePlatformName(c.name), c.expected);
    }
    editor->Unload();
}

// New set: a unique name, its node under the selection, selected and in label edit.
TEST_F(SetsCommands, NewSetGoesUnderTheSelectionAndStartsItsRename) {
    struct Case {
        const char* policy;
        const char* parent;
        const char* expected;
    };
    // In the empty policy New and new-2 are taken, so the set becomes New-3. Under the platform nt
    // the plain name is free, and the new node must hang under the platform and not under the
    // policy.
    for (const Case& c :
         {Case{"Empty policy", "Empty policy", "New-3"}, Case{"Editor policy", "nt", "New"}}) {
        SCOPED_TRACE(c.parent);
        auto w = Open(c.policy);
        SelectPolicyNode(*w, c.parent);
        ASSERT_TRUE(w->CmdNewGroupDefSet(false));
        ui::TreeView& tree = w->TreeViews[frmMDIGroupingPolicy::TreePolicy];
        ui::Node* node = tree.SelectedItem.Raw().get();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Text(), c.expected);
        EXPECT_EQ(node->Parent()->Text(), c.parent);
        // The label edit has to be open on the very node that was added, so that typing renames
        // the new set at once.
        EXPECT_EQ(tree.EditingNode(), node);
        // The label alone would not prove that the node stands for a set. The cast gives null if
        // the tree has tied the node to an object of another kind.
        auto set = std::dynamic_pointer_cast<vrdeng50::clsGroupDefSet>(w->PolicyTree().GetObject(*node));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->Name(), c.expected);
        w->Unload();
    }
}

// New platform: the dialog's type, its node under the policy, selected; Cancel adds nothing.
TEST_F(SetsCommands, NewPlatformTakesTheChosenTypeOrNothingOnCancel) {
    // Cancel goes first: its check that no node "hpux" exists needs a policy to which the OK pass
    // has not yet added one.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto w = Open("Editor policy");
        SelectPolicyNode(*w, "Editor policy");
        // The script has to be in place before the command runs, because the command shows the
        // dialog modally and comes back only when it is closed. The handler is called later, so it
        // takes ok by value.
        ui::headless().ScriptModal("frmNewPolicyPlatform", [ok](ui::Form& f) {
            // The cast is unchecked. It holds because the handler is registered under the name of
            // this form.
            auto& d = static_cast<frmNewPolicyPlatform&>(f);
            d.Combos[frmNewPolicyPlatform::ComboTypes].Text = "hpux";
            d.Commands_Click(ok ? frmNewPolicyPlatform::CommandOK : frmNewPolicyPlatform::CommandCancel);
        });
        const int32_t before = w->Policy()->Platforms()->Count();
        // The result is true on Cancel as well: it says that the command applied and ran, not that
        // a platform was added. The count below tells the two outcomes apart.
        EXPECT_TRUE(w->CmdNewPlatform(false));
        ui::TreeView& tree = w->TreeViews[frmMDIGroupingPolicy::TreePolicy];
        EXPECT_EQ(w->Policy()->Platforms()->Count(), before + (ok ? 1 : 0));
        EXPECT_EQ(NodeNamed(tree, "hpux") != nullptr, ok);
        if (ok) {
            EXPECT_EQ(tree.SelectedItem.Raw().get(), NodeNamed(tree, "hpux"));
            EXPECT_EQ(NodeNamed(tree, "hpux")->Parent()->Text(), "Editor policy");
        }
        w->Unload();
    }
}

// Which commands apply, by the policy tree's selection and the policy.
TEST_F(SetsCommands, GatesBySelectionAndPolicy) {
    struct Case {
        const char* policy;
        const char* node;
        // What the commands answer when they are only asked, in the order of the checks below.
        bool newSet, newPlatform, open, rename, remove;
    };
    // The policy node takes new sets and platforms, a platform takes new sets only, and a set can
    // be opened, renamed and deleted but has nothing created under it. The platform nt cannot be
    // deleted while it holds sets. In the committed policy these commands are refused even on the
    // policy node, where the first row allows two of them.
    const Case cases[] = {
        {"Editor policy", "Editor policy", true, true, false, false, false},
        {"Editor policy", "nt", true, false, false, true, false},  // holds sets
        {"Editor policy", "NT servers", false, false, true, true, true},
        {"Committed", "", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + "/" + c.node);
        auto w = Open(c.policy);
        SelectPolicyNode(*w, c.node);
        EXPECT_EQ(w->CmdNewGroupDefSet(true), c.newSet);
        EXPECT_EQ(w->CmdNewPlatform(true), c.newPlatform);
        EXPECT_EQ(w->CmdOpenGroupDefSet(true), c.open);
        EXPECT_EQ(w->CmdRename(true), c.rename);
        EXPECT_EQ(w->CmdDeletePolicyItem(true), c.remove);
        // Import Set has no column of its own: it creates a set under the selection, so it must
        // apply exactly where New Set does.
        EXPECT_EQ(w->CmdImportGroupDefSet(true), c.newSet);
        w->Unload();
    }
}

// Delete: a platform only once its sets are gone, a set only while not loaded;
// the selection goes to the next sibling, else the previous one, else the parent.
TEST_F(SetsCommands, DeleteGatesAndTheNextSelection) {
    auto w = Open("Editor policy");
    ui::TreeView& tree = w->TreeViews[frmMDIGroupingPolicy::TreePolicy];
    OpenSet(*w, "NT servers");
    // OpenSet left the focus in the grouping tree. Selecting again puts the focus back on the
    // policy tree, so the refusal below comes from the set being loaded.
    SelectPolicyNode(*w, "NT servers");
    EXPECT_FALSE(w->CmdDeletePolicyItem(true)) << "the loaded set";
    struct Step {
        const char* node;
        int32_t answer;
        const char* prompt;
        const char* selectedAfter;  // nullptr: the node stays
    };
    // The steps run on one window and build on each other. No leaves "NT desktops" for the second
    // step, which selects its sibling "NT servers". "AIX_group" is the last set of aix, so the
    // selection moves up to the platform, and only now, with no sets left, can aix itself be
    // deleted.
    const Step steps[] = {
        {"NT desktops", ui::vbNo, "Grouping data will be irretrievably lost. Continue?", nullptr},
        {"NT desktops", ui::vbYes, "Grouping data will be irretrievably lost. Continue?", "NT servers"},
        {"AIX_group", ui::vbYes, "Grouping data will be irretrievably lost. Continue?", "aix"},
        {"aix", ui::vbYes, "Platform data will be irretrievably lost. Continue?", "Own set"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.node) + (s.answer == ui::vbYes ? " yes" : " no"));
        SelectPolicyNode(*w, s.node);
        ASSERT_TRUE(w->CmdDeletePolicyItem(true));
        ui::headless().ScriptMsgBox(s.answer, s.prompt);
        const size_t before = Boxes();
        EXPECT_TRUE(w->CmdDeletePolicyItem(false));
        ASSERT_EQ(Boxes(), before + 1);
        EXPECT_EQ(Box(before).request.title, "Delete");
        // The second button is No, so pressing Enter without reading does not delete anything. The
        // flags can be added because they occupy different bits.
        EXPECT_EQ(Box(before).request.buttons, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        // The focus must return to the policy tree after the question, whichever answer was given,
        // or the next command would go by another control.
        EXPECT_EQ(w->ActiveControl(), &tree);
        if (!s.selectedAfter) {
            EXPECT_NE(NodeNamed(tree, s.node), nullptr);
            // After No there is no new selection to check, as the node is still there.
            continue;
        }
        EXPECT_EQ(NodeNamed(tree, s.node), nullptr);
        ASSERT_NE(tree.SelectedItem.Raw().get(), nullptr);
        EXPECT_EQ(tree.SelectedItem.Raw()->Text(), s.selectedAfter);
    }
    // What the store holds: nt with its loaded set only, no aix.
    std::vector<std::string> platforms;
    // The tree has been checked step by step; this looks at the engine's collections, to show that
    // the deletions were not made in the tree alone.
    for (auto& p : w->Policy()->Platforms()->Items()) {
        platforms.push_back(p->Name());
        EXPECT_EQ(p->GroupDefSets()->Count(), 1);
    }
    EXPECT_EQ(platforms, std::vector<std::string>{"nt"});
    SelectPolicyNode(*w, "nt");
    EXPECT_FALSE(w->CmdDeletePolicyItem(true)) << "nt still holds its set";
    w->Unload();
    EXPECT_EQ(Reported(), 0u);
}

// Open asks for the loaded set's changes first: Cancel keeps it, No opens without saving.
TEST_F(SetsCommands, OpenOverUnsavedChanges) {
    struct Case {
        int32_t answer;
        const char* loadedAfter;
        bool saved;
    };
    for (const Case& c : {Case{ui::vbCancel, "Own set", false}, Case{ui::vbNo, "NT servers", false},
                          Case{ui::vbYes, "NT servers", true}}) {
        SCOPED_TRACE(c.answer);
        auto w = Open("Editor policy");
        OpenSet(*w, "Own set");
        // The group is added to the engine's set directly, which the window does not notice.
        // Without the mark set by hand on the next line the command would see nothing to save and
        // would not ask.
        w->CurrentGroupDefSet()->GroupDefs(1)->Add("Added", 0);
        w->SetGroupingModified(true);
        SelectPolicyNode(*w, "NT servers");
        ui::headless().ScriptMsgBox(c.answer, "Save changes to Group Definition Set 'Own set'?");
        EXPECT_TRUE(w->CmdOpenGroupDefSet(false));
        EXPECT_EQ(w->CurrentGroupDefSet()->Name(), c.loadedAfter);
        // Only Cancel leaves the mark, since the changed set stays loaded. After Yes the changes
        // are stored, after No they are given up, and in both cases another set is loaded without
        // changes.
        EXPECT_EQ(w->GroupingModified(), c.answer == ui::vbCancel);
        // For Cancel this also throws away the pending group in the loaded set, so the set's
        // contents are not looked at afterwards; the next check reads only the text of the tree's
        // root.
        auto saved = SavedGroups(w->Policy(), "Own set");
        EXPECT_EQ(std::find(saved.begin(), saved.end(), "Added") != saved.end(), c.saved);
        EXPECT_EQ(w->TreeViews[frmMDIGroupingPolicy::TreeGrouping].Nodes(1).Text(), c.loadedAfter);
        // Needed after Cancel, where the mark is still set and no answer is scripted for another
        // question.
        w->SetGroupingModified(false);
        w->Unload();
    }
}

// SaveGrouping over the answer, a reference error and a read-only policy.
TEST_F(SetsCommands, SaveGroupingMatrix) {
    // The expected values are those right after SaveGrouping: its cancelled argument, whether the
    // added group reached the store, the mark, and the number of boxes shown.
    struct Case {
        const char* label;
        const char* policy;
        const char* set;
        bool ask;
        int32_t answer;  // 0: not asked
        bool cancelled, saved, modifiedAfter;
        size_t boxes;
    };
    // Cancelled tells the caller to stop, so it is set by Cancel and also by a save that a
    // reference error blocks. No lets the caller go on, but leaves the mark. With "yes, reference
    // error" there are two boxes: the question and the error. A read-only policy ends without a
    // question, a save or a change of the mark.
    const Case cases[] = {
        {"yes", "Editor policy", "Own set", true, ui::vbYes, false, true, false, 1},
        {"no", "Editor policy", "Own set", true, ui::vbNo, false, false, true, 1},
        {"cancel", "Editor policy", "Own set", true, ui::vbCancel, true, false, true, 1},
        {"no question", "Editor policy", "Own set", false, 0, false, true, false, 0},
        {"yes, reference error", "Editor policy", "Missing", true, ui::vbYes, true, false, true, 2},
        {"no, reference error", "Editor policy", "Missing", true, ui::vbNo, false, false, true, 1},
        {"no question, reference error", "Editor policy", "Missing", false, 0, true, false, true, 1},
        {"read-only", "Committed", "Frozen", true, 0, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto w = Open(c.policy);
        SelectPolicyNode(*w, c.set);
        ASSERT_TRUE(w->CmdOpenGroupDefSet(false));
        auto set = w->CurrentGroupDefSet();
        const bool readOnly = w->ReadOnly();
        // The cases use the same sets, so a group saved by an earlier case must not pass for this
        // one's. The pointer difference gives the index, "Saved 0" for the first row; it needs c
        // to be a reference into the array, not a copy.
        const std::string added = std::string("Saved ") + std::to_string(&c - cases);
        if (!readOnly) set->GroupDefs(3)->Add(added, 0);
        // Set for the read-only policy too: the missing question then comes from the policy being
        // read-only and not from having nothing to save.
        w->SetGroupingModified(true);
        if (c.answer) ui::headless().ScriptMsgBox(c.answer, "Save changes to");
        // Prepared for every "Missing" row, although the row answered No never reaches the check.
        // Clear at the end of the pass removes what was not used.
        if (std::string(c.set) == "Missing") ui::headless().ScriptMsgBox(ui::vbOK, "Reference error");
        const size_t before = Boxes();
        // Starts as the opposite of the expected value, so a SaveGrouping that never writes the
        // argument fails the check.
        bool cancelled = !c.cancelled;
        w->SaveGrouping(c.ask, cancelled);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(Boxes() - before, c.boxes);
        EXPECT_EQ(w->GroupingModified(), c.modifiedAfter);
        if (!readOnly) {
            auto saved = SavedGroups(w->Policy(), c.set);
            EXPECT_EQ(std::find(saved.begin(), saved.end(), added) != saved.end(), c.saved);
        }
        // Every busy text that was put up must have been taken down again, on the blocked and
        // cancelled paths too.
        EXPECT_TRUE(core::HourglassStack().empty());
        w->SetGroupingModified(false);
        ui::headless().Clear();
        w->Unload();
    }
    EXPECT_EQ(Reported(), 0u);
}

// The reference messages: the text by the error type, the requirement selected
// first, one busy text popped per error, Cancel stopping the check.
TEST_F(SetsCommands, ReferenceErrorTexts) {
    struct Case {
        const char* set;
        int32_t type;  // 0: what the engine raises
        const char* text;
    };
    // The first word of the text follows the category of the groups: 1 gives "Who" and 2 gives
    // "What". Type 7 has no wording of its own, so the general text with the number and both names
    // is used.
    const Case cases[] = {
        {"Missing", 0, "Who group 'Refers' refers to non-existing group 'Nobody'."},
        {"Cycle", 0, "Circular references between What groups 'Ping' and 'Pong'."},
        {"Missing", 7, "Reference error: 7, Who groups 'Refers' and 'Nobody'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto w = Open("Editor policy");
        OpenSet(*w, c.set);
        ui::headless().ScriptMsgBox(ui::vbOK, "Reference error in Group Definition Set");
        const size_t before = Boxes();
        if (c.type) {
            // The first requirement of the first condition of the first group of category 1, that
            // is "Nobody" in "Refers". These collections count from 1.
            auto requirement =
                w->CurrentGroupDefSet()->GroupDefs(1)->ItemByIndex(1)->Conditions()->Item(1)->Item(1);
            // The handler takes down one busy text for the error it reports. The check that would
            // have put one up is not running here, so the test puts it up itself, and the empty
            // stack afterwards shows that exactly this one was taken.
            core::Hourglass("Checking references...");
            bool cancel = false;
            w->CurrentGroupDefSet_ReferenceError(c.type, requirement, cancel);
            EXPECT_FALSE(cancel);
            EXPECT_TRUE(core::HourglassStack().empty());
        } else {
            // The engine finds the error itself and reports it through the window's handler, which
            // the other branch calls directly.
            w->CurrentGroupDefSet()->CheckReferences(true);
        }
        // At least one box, because "Cycle" reports two errors. Only the first is compared.
        ASSERT_GE(Boxes(), before + 1);
        EXPECT_EQ(Box(before).request.prompt,
                  std::string("Reference error in Group Definition Set '") + c.set + "'\r\n" + c.text + ".");
        EXPECT_EQ(Box(before).request.title, "Reference Error");
        // The lowest four bits hold the set of buttons; the mask leaves out the icon and default
        // button flags.
        EXPECT_EQ(Box(before).request.buttons & 0xF, ui::vbOKCancel);
        EXPECT_TRUE(w->ReferenceErrorReported);
        EXPECT_FALSE(w->ReferenceCheckCancelled);
        ui::Node* selected = w->TreeViews[frmMDIGroupingPolicy::TreeGrouping].SelectedItem.Raw().get();
        ASSERT_NE(selected, nullptr);
        // The image tells that the selection is on a requirement and not on its group or
        // condition, so the user sees the faulty line behind the message.
        EXPECT_EQ(selected->Image().ToLong(), frmMDIGroupingPolicy::kImageRequirement);
        ui::headless().Clear();
        w->Unload();
    }
}

// Check References: the final message by the outcome; Cancel at an error ends the check.
TEST_F(SetsCommands, CheckReferencesFinalMessageAndCancel) {
    struct Case {
        const char* set;
        int32_t answer;  // at the first error
        std::vector<std::string> prompts;
        bool cancelled;
    };
    // With OK, "Cycle" shows one error for each of its two groups and then the closing message.
    // With Cancel the first error is the last box: the second error is not shown, nor a message
    // that the check has finished.
    const Case cases[] = {
        {"Own set", 0, {"Reference Check finished, no errors found."}, false},
        {"Cycle",
         ui::vbOK,
         {"Reference error", "Reference error", "Reference check finished. Error(s) encountered."},
         false},
        {"Cycle", ui::vbCancel, {"Reference error"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.answer));
        auto w = Open("Editor policy");
        EXPECT_FALSE(w->CmdCheckReferences(true)) << "no set loaded";
        OpenSet(*w, c.set);
        EXPECT_TRUE(w->CmdCheckReferences(true));
        if (c.answer) ui::headless().ScriptMsgBox(c.answer, "Reference error");
        const size_t before = Boxes();
        EXPECT_TRUE(w->CmdCheckReferences(false));
        ASSERT_EQ(Boxes() - before, c.prompts.size());
        // The entries are the beginnings of the prompts, in order of appearance. A reverse search
        // from position 0 can only match there, so the result 0 means "starts with".
        for (size_t i = 0; i < c.prompts.size(); ++i)
            EXPECT_EQ(Box(before + i).request.prompt.rfind(c.prompts[i], 0), 0u)
                << Box(before + i).request.prompt;
        EXPECT_EQ(w->ReferenceCheckCancelled, c.cancelled);
        // Looks at the last box shown. After Cancel that is the error itself; otherwise it is the
        // closing message, whose title depends on whether errors were found.
        EXPECT_EQ(Box(Boxes() - 1).request.title, c.cancelled                     ? "Reference Error"
                                                  : std::string(c.set) == "Cycle" ? "Grouping References"
                                                                                  : "Notification");
        EXPECT_TRUE(core::HourglassStack().empty());
        ui::headless().Clear();
        w->Unload();
    }
}

// Save saves every changed pane, whichever has the focus; Close Grouping goes by
// the focus, asks first and keeps the set on Cancel.
TEST_F(SetsCommands, SaveSavesEveryPaneAndCloseGoesByFocus) {
    auto w = Open("Editor policy");
    auto& grouping = w->TreeViews[frmMDIGroupingPolicy::TreeGrouping];
    // No set is loaded yet. With the focus on the policy tree the command applies all the same;
    // with the focus on the grouping tree it applies only once a set is open there.
    w->TreeViews[frmMDIGroupingPolicy::TreePolicy].SetFocus();
    EXPECT_TRUE(w->CmdCloseGrouping(true)) << "the focus elsewhere";
    grouping.SetFocus();
    EXPECT_FALSE(w->CmdCloseGrouping(true)) << "no set loaded";
    OpenSet(*w, "Own set");
    EXPECT_TRUE(w->CmdCloseGrouping(true));
    EXPECT_TRUE(w->CmdSave(true));
    w->CurrentGroupDefSet()->GroupDefs(1)->Add("Kept", 0);
    w->SetGroupingModified(true);
    w->SetRulesModified(true);
    // Puts the focus in neither tree, so a Save that went by the focused pane would leave the
    // grouping unsaved.
    w->ListViews[frmMDIGroupingPolicy::ListPolicyRules].SetFocus();
    EXPECT_TRUE(w->CmdSave(false));
    EXPECT_FALSE(w->GroupingModified()) << "the set is saved from the rules list too";
    EXPECT_FALSE(w->RulesModified());
    auto saved = SavedGroups(w->Policy(), "Own set");
    EXPECT_NE(std::find(saved.begin(), saved.end(), "Kept"), saved.end());
    // Added only after SavedGroups has run, since its Open would have dropped the group again.
    w->CurrentGroupDefSet()->GroupDefs(1)->Add("Later", 0);
    w->SetGroupingModified(true);
    grouping.SetFocus();
    ui::headless().ScriptMsgBox(ui::vbCancel, "Save changes to Group Definition Set 'Own set'?");
    EXPECT_TRUE(w->CmdCloseGrouping(false));
    // Cancel keeps the set together with its unsaved group and the mark, which is why the
    // following Save still has something to store.
    EXPECT_NE(w->CurrentGroupDefSet(), nullptr);
    w->SetRulesModified(true);
    EXPECT_TRUE(w->CmdSave(false));
    EXPECT_FALSE(w->GroupingModified());
    EXPECT_FALSE(w->RulesModified()) << "the rules are saved from the grouping tree too";
    saved = SavedGroups(w->Policy(), "Own set");
    EXPECT_NE(std::find(saved.begin(), saved.end(), "Later"), saved.end());
    // Everything has just been saved, so this time the set closes without a question and none is
    // scripted.
    EXPECT_TRUE(w->CmdCloseGrouping(false));
    EXPECT_EQ(w->CurrentGroupDefSet(), nullptr);
    EXPECT_EQ(NodeTexts(grouping), frmMDIGroupingPolicy::kNoGrouping);
    w->Unload();
    auto committed = Open("Committed");
    EXPECT_FALSE(committed->CmdSave(true));
    committed->Unload();
}

// The rules import starts by leaving only the marker record on the clipboard.
TEST_F(SetsCommands, ClearPolicyClipboardLeavesTheMarker) {
    // Must come before any use of gClipboardFormat, by which the text below is stored and read.
    GroupingPublicVrdGui::RegisterPolicyClipboardFormat();
    gClipboard->Clear();
    // Something has to be there beforehand, or the test could not tell replacing the clipboard's
    // record from merely adding one.
    gClipboard->SetText("earlier record", gClipboardFormat);
    frmMDIGroupingPolicy::ClearPolicyClipboard();
    clsMyClipboardStr record;
    record.Str(gClipboard->GetText(gClipboardFormat));
    EXPECT_EQ(record.GetLong(), 12);
    // Having read one number, the record must be used up: the marker is the number 12 with nothing
    // after it.
    EXPECT_TRUE(record.OnEnd());
}

// Through the commands: Save on a set with a faulty reference stores nothing;
// Close answered No drops the change and leaves the store as it was.
TEST_F(SetsCommands, AFaultyReferenceBlocksTheSaveAndNoLeavesTheStore) {
    auto w = Open("Editor policy");
    OpenSet(*w, "Missing");
    // This group has no fault of its own. The broken reference in "Refers" blocks the save of the
    // whole set, so "Unsaved" must not reach the store either.
    w->CurrentGroupDefSet()->GroupDefs(2)->Add("Unsaved", 0);
    w->SetGroupingModified(true);
    ui::headless().ScriptMsgBox(ui::vbOK, "Reference error in Group Definition Set 'Missing'");
    const size_t before = Boxes();
    EXPECT_TRUE(w->CmdSave(false));
    EXPECT_EQ(Boxes(), before + 1);
    // The refused save has to leave the mark, or the Close below would drop the change without
    // asking.
    EXPECT_TRUE(w->GroupingModified());
    EXPECT_NE(w->CurrentGroupDefSet(), nullptr);
    ui::headless().ScriptMsgBox(ui::vbNo, "Save changes to Group Definition Set 'Missing'?");
    EXPECT_TRUE(w->CmdCloseGrouping(false));
    EXPECT_EQ(w->CurrentGroupDefSet(), nullptr);
    auto saved = SavedGroups(w->Policy(), "Missing");
    // Compares the full list: "Refers" is still stored and "Unsaved" never was.
    EXPECT_EQ(saved, std::vector<std::string>{"Refers"});
    w->SetGroupingModified(false);
    w->Unload();
    EXPECT_EQ(Reported(), 0u);
}

// The roles: QOREDPOL edits, QORDLPOL deletes, either opens.
class SetsRoles : public SetsCommands, public ::testing::WithParamInterface<const char*> {
  protected:
    // Builds on the sets of SetsCommands and replaces the users by a single one. The six fixed
    // roles are the same in both runs, so any difference between the runs comes from the role
    // given as the parameter.
    std::string Scenario() const override {
        auto doc = nlohmann::json::parse(SetsCommands::Scenario());
        auto roles =
            nlohmann::json::array({"QORMNCON", "QORADSYS", "QORADAUD", "QORDLLOG", "QORUSRMN", "QOREXRPT"});
        roles.push_back(GetParam());
        doc["users"] = nlohmann::json::array({{{"name", "${test.user}"}, {"roles", roles}}});
        return doc.dump();
    }
    // Played again as the test user, who holds the roles above.
    void SetUp() override {
        // The base sets up the application first; only then can its settings be read and the
        // scenario started again under the other user.
        SetsCommands::SetUp();
        const std::string user = app->TestSetting("test.user"), password = app->TestSetting("test.password");
        StartScenario("policyeditor", user, password);
    }
};

TEST_P(SetsRoles, GateTheCommands) {
    // There are just two parameter values, so "not edit" below means the role that deletes.
    const bool edit = std::string(GetParam()) == "QOREDPOL";
    auto w = Open("Editor policy");
    SelectPolicyNode(*w, "NT servers");
    EXPECT_TRUE(w->CmdOpenGroupDefSet(true));
    EXPECT_EQ(w->CmdRename(true), edit);
    EXPECT_EQ(w->CmdSave(true), edit);
    // The opposite of the other gates: the editing role alone does not allow deletion. "NT
    // servers" is not loaded here, so only the role can refuse it.
    EXPECT_EQ(w->CmdDeletePolicyItem(true), !edit);
    EXPECT_EQ(w->CmdCloseGrouping(true), edit);
    // Moves to the policy node, as New Platform does not apply on a set whatever the role.
    SelectPolicyNode(*w, "");
    EXPECT_EQ(w->CmdNewGroupDefSet(true), edit);
    EXPECT_EQ(w->CmdNewPlatform(true), edit);
    w->Unload();
}

INSTANTIATE_TEST_SUITE_P(EditOrDelete, SetsRoles, ::testing::Values("QOREDPOL", "QORDLPOL"));

// Import Rules: the dialog's file replaces the focused list's rules, the
// clipboard holds only the marker, and Undo brings the rules back; a file the
// engine refuses leaves no step on the stack and the mark as it was.
TEST_F(SetsCommands, ImportRulesLeavesTheMarkerAndUndoes) {
    GroupingPublicVrdGui::RegisterPolicyClipboardFormat();
    struct Case {
        int list;
        const char* file;
        bool imported;
        const char* secondWho;  // after the import
    };
    const std::string data = ENGINE_TESTDATA_DIR;
    // Both lists import the same file but expect a different second rule, so each must take its
    // own part of it. The last row names a file that does not exist; its rules are never read,
    // hence no expected text.
    const Case cases[] = {
        {frmMDIGroupingPolicy::ListAttentionRules, "/policy.pcy", true, "Other Sources Test2"},
        {frmMDIGroupingPolicy::ListPolicyRules, "/policy.pcy", true, "Other Sources"},
        {frmMDIGroupingPolicy::ListPolicyRules, "/no such file.pcy", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + c.file);
        auto w = Open("Editor policy");
        auto ruleSet = w->Policy()->EventRuleSet();
        auto rules = c.list == frmMDIGroupingPolicy::ListPolicyRules ? ruleSet->PolicyRules()
                                                                     : ruleSet->AttentionRules();
        const int32_t before = rules->Count();
        // A control can take the focus only while it can be seen, so the rules tab is brought up
        // and the list shown before it gets the focus.
        w->TabStrips_Click(frmMDIGroupingPolicy::TabStripRules);
        w->ListViews[c.list].Visible = true;
        w->ListViews[c.list].SetFocus();
        EXPECT_TRUE(w->CmdImportPolicyRules(true));
        gClipboard->Clear();
        gClipboard->SetText("earlier record", gClipboardFormat);
        // The unit-test mode shows no dialog: the command takes the file of its last OK.
        ui::headless().ScriptModal("frmImportWizardPolicy", [&](ui::Form& f) {
            auto& d = static_cast<frmImportWizardPolicy&>(f);
            d.Texts[frmImportWizardPolicy::TextFile].Text = data + c.file;
            d.Commands_Click(frmImportWizardPolicy::CommandOK);
        });
        frmImportWizardPolicy::instance().Show(ui::vbModal);
        // The dialog had the focus, and the command works on the list that holds it.
        w->ListViews[c.list].SetFocus();
        const size_t reported = Reported();
        if (c.imported) {
            EXPECT_TRUE(w->CmdImportPolicyRules(false));
        } else {
            // The error is passed on to the caller and is not reported by the window, as the
            // unchanged count of reports below confirms.
            EXPECT_ANY_THROW(w->CmdImportPolicyRules(false));
        }
        clsMyClipboardStr record;
        record.Str(gClipboard->GetText(gClipboardFormat));
        // The marker is expected after the failed import too, so the clipboard is cleared before
        // the file is read.
        EXPECT_EQ(record.GetLong(), 12);
        // The two lists have separate undo stacks, and the step must be on the one of the list
        // that had the focus.
        clsUndo* stack = c.list == frmMDIGroupingPolicy::ListPolicyRules ? &w->PolicyRulesUndo()
                                                                         : &w->AttentionRulesUndo();
        EXPECT_EQ(w->RulesModified(), c.imported);
        if (!c.imported) {
            EXPECT_TRUE(!stack || !stack->CanUndo());
            EXPECT_EQ(rules->Count(), before);
        } else {
            ASSERT_NE(stack, nullptr);
            // The import replaces the rules and does not append to them: the list holds the file's
            // two, whatever it held before.
            ASSERT_EQ(rules->Count(), 2);
            EXPECT_EQ(rules->Item(2)->Field(1), c.secondWho);
            stack->Undo();
            EXPECT_EQ(rules->Count(), before);
        }
        EXPECT_EQ(Reported(), reported);
        w->SetRulesModified(false);
        w->Unload();
    }
    // Not for a committed policy, nor with the focus outside the rule lists.
    auto committed = Open("Committed");
    // The rules tab is not brought up here, so the list may not be able to take the focus. The
    // command has to be refused either way.
    committed->ListViews[frmMDIGroupingPolicy::ListPolicyRules].TrySetFocus();
    EXPECT_FALSE(committed->CmdImportPolicyRules(true));
    committed->Unload();
    auto w = Open("Editor policy");
    w->TreeViews[frmMDIGroupingPolicy::TreePolicy].SetFocus();
    EXPECT_FALSE(w->CmdImportPolicyRules(true));
    w->Unload();
}

}  // namespace
}  // namespace policytest
