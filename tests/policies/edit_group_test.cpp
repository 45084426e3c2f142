// The Edit Group dialog, headless, over an editor window with the set
// "Default" loaded: its three modes, the name filter, the significance box,
// OK's checks and unique names, the engine's proposal in New Group, Cancel
// and the close box, and a rename the engine refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EditDialogTest.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "policies/GroupingPublicVrdGui.h"
#include "policies/clsUndoGroupAction.h"
#include "policies/frmEditGroup.h"

namespace {

using editdialogtest::EditDialogTest;
using Group = std::shared_ptr<vrdeng50::clsGroupDef>;

// Runs the one shared dialog over an editor window and checks what OK, Cancel and the close box
// leave behind. Each test hands it a group, a window and a mode through OpenOn, fills its boxes
// and clicks a button. It then compares the engine's groups, the tree's nodes and the window's
// undo stack. Since the dialog object outlives its closing, its flags can still be read
// afterwards, and each opening has to set its input again.
class EditGroup : public EditDialogTest {
  protected:
    frmEditGroup& OpenOn(const Group& group, int32_t mode) {
        auto& d = frmEditGroup::instance();
        // Group, window and mode are set before Show, so that the dialog has them when it fills
        // its boxes. It is shown modeless so that the test keeps control, and DoEvents lets
        // waiting events run first.
        d.GroupDef = group;
        d.ParentWindow = window.get();
        d.SetAction = mode;
        d.Show(ui::vbModeless, &frmMain::instance());
        ui::DoEvents();
        return d;
    }
    // Looks the group up by name each time, so it serves only while the group is called Admins; a
    // test that renames it must use the new name.
    Group Admins() { return Groups(vrdeng50::gcWho)->Item("Admins"); }
    // A group added to Who the way Grouping > New Group adds it: "New Group" made unique, significance 10.
    Group AddNewGroup() {
        std::string name = "New Group";
        // The addition is a recorded step, so the stack is not empty when the dialog opens. Tests
        // count the steps after this call and compare with that number.
        window->RecordGroupingStep(
            [&](clsUndoGroupAction& a) { a.AddGroupDef(Groups(vrdeng50::gcWho), name); });
        return Groups(vrdeng50::gcWho)->Item(name);
    }
    // The grouping tree's Who node, expanded.
    ui::Node& Who() {
        ui::Node* node = window->GetGroupingNodeEnsureVisible(Groups(vrdeng50::gcWho));
        EXPECT_NE(node, nullptr);
        node->Expanded = true;
        return *node;
    }
    // Texts of the direct children in tree order, for instance "Admins (15)|Guests (20)".
    static std::string Children(ui::Node& node) {
        std::string s;
        for (ui::Node* n = node.Child(); n; n = n->Next()) s += (s.empty() ? "" : "|") + n->Text();
        return s;
    }
    // Builds the same form as Children from the engine's groups, so tree and engine can be
    // compared as plain strings.
    std::string EngineGroups(int32_t category) {
        std::string s;
        for (auto& g : Groups(category)->Items()) s += (s.empty() ? "" : "|") + GroupDefDisplayText(*g);
        return s;
    }
};

TEST_F(EditGroup, EachModeHasItsCaptionHelpBoxesAndFocus) {
    struct Case {
        int32_t mode;
        const char* caption;
        int32_t help;
        bool nameEnabled, significanceEnabled;
        int focus;
    };
    // Only the box that a mode may change is enabled, both in New Group. The focus goes to the
    // name wherever it can be edited.
    const Case cases[] = {
        {frmEditGroup::ActionRename, "Rename Group", 36380, true, false, frmEditGroup::TextName},
        {frmEditGroup::ActionSignificance, "Edit Group Significance", 36205, false, true,
         frmEditGroup::TextSignificance},
        {frmEditGroup::ActionNew, "New Group", 36200, true, true, frmEditGroup::TextName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto& d = OpenOn(Admins(), c.mode);
        EXPECT_EQ(d.Caption(), c.caption);
        EXPECT_EQ(d.HelpContextID(), c.help);
        // The round before ended with Cancel, so from the second round on this also shows that
        // opening the dialog clears the flag.
        EXPECT_FALSE(d.Canceled());
        EXPECT_EQ(d.Texts[frmEditGroup::TextName].Text(), "Admins");
        EXPECT_EQ(d.Texts[frmEditGroup::TextSignificance].Text(), "15");
        EXPECT_EQ(d.Labels[frmEditGroup::LabelName].Enabled(), c.nameEnabled);
        EXPECT_EQ(d.Texts[frmEditGroup::TextName].Enabled(), c.nameEnabled);
        EXPECT_EQ(d.Labels[frmEditGroup::LabelSignificance].Enabled(), c.significanceEnabled);
        EXPECT_EQ(d.Texts[frmEditGroup::TextSignificance].Enabled(), c.significanceEnabled);
        auto& focused = d.Texts[c.focus];
        EXPECT_EQ(d.ActiveControl(), &focused);
        EXPECT_EQ(focused.SelStart(), 0);
        // The whole text is selected, so that typing replaces the old value at once.
        EXPECT_EQ(focused.SelLength(), static_cast<int32_t>(focused.Text().size()));
        d.Commands_Click(frmEditGroup::CommandCancel);
        EXPECT_FALSE(d.IsLoaded());
        // The dialog object lives on after closing. Dropping its mode and its group keeps it from
        // holding on to a group that the window may since have removed.
        EXPECT_EQ(d.SetAction, -1);
        EXPECT_EQ(d.GroupDef, nullptr);
    }
    EXPECT_EQ(Steps(window->GroupingUndo()), 0);
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditGroup, ThePictureShowsTheIconOfTheCategory) {
    auto images = frmResources::instance().CurrentImageList();
    ASSERT_TRUE(images);
    // Two categories are tried, so an icon that ignored the group's category would not pass.
    for (auto [category, name] :
         {std::pair{vrdeng50::gcWho, "Admins"}, std::pair{vrdeng50::gcWhat, "Deletions"}}) {
        auto& d = OpenOn(Groups(category)->Item(name), frmEditGroup::ActionRename);
        auto& p = d.Pictures[frmEditGroup::PictureCategory];
        // Wiped first, so that the drawing list holds only what the one paint below puts there.
        p.Cls();
        p.UserPaint();
        ASSERT_EQ(p.Drawing().size(), 1u);
        EXPECT_EQ(p.Drawing()[0].picture,
                  images->ListImages(GroupingPublicVrdGui::GroupCategoryImage(category)).Picture());
        d.Commands_Click(frmEditGroup::CommandCancel);
    }
}

TEST_F(EditGroup, TheNameBoxKeepsOnlyTheAllowedCharacters) {
    struct Case {
        const char* input;
        bool typed;
        const char* after;
    };
    // The text is cut at the first character that is not allowed. Set at once, "Op!s" loses
    // everything from the "!" on and leaves "Op". Typed, the cut comes after each key: "x."
    // becomes "x", and the following "y" makes "xy". The accented letter is two bytes in UTF-8 and
    // both must go.
    const Case cases[] = {
        {"Ops!", true, "Ops"},          {"Op!s", false, "Op"}, {"a-_$# 9Z", true, "a-_$# 9Z"},
        {"Caf\xC3\xA9s", false, "Caf"}, {"x.y", true, "xy"},
    };
    // These are the two modes in which the name can be edited.
    for (int32_t mode : {frmEditGroup::ActionRename, frmEditGroup::ActionNew}) {
        auto& d = OpenOn(Admins(), mode);
        auto& box = d.Texts[frmEditGroup::TextName];
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(mode) + " " + c.input);
            box.UserSetText("");
            if (c.typed)
                box.UserType(c.input);
            else
                box.UserSetText(c.input);
            EXPECT_EQ(box.Text(), c.after);
            // The filter rewrites the text and so must put the caret back at its end, or the next
            // typed character would land in front.
            EXPECT_EQ(box.SelStart(), static_cast<int32_t>(std::string(c.after).size()));
        }
        d.Commands_Click(frmEditGroup::CommandCancel);
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditGroup, TheSignificanceBoxHoldsOneCharacterOrATwoDigitNumber) {
    struct Case {
        const char* typed;
        const char* after;
    };
    // The box is corrected after each key. A single character stays as it is, two that do not make
    // a number from 10 to 99 become "10", and a third is cut off. So "150" ends as "15", and "1 5"
    // turns into "10" at the blank, after which the "5" is cut off.
    const Case cases[] = {{"150", "15"}, {"05", "10"}, {"5", "5"},   {"99", "99"}, {"1 5", "10"},
                          {"ab", "10"},  {"-5", "10"}, {"9.", "10"}, {"42x", "42"}};
    auto& d = OpenOn(Admins(), frmEditGroup::ActionSignificance);
    auto& box = d.Texts[frmEditGroup::TextSignificance];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box.UserSetText("");
        box.UserType(c.typed);
        EXPECT_EQ(box.Text(), c.after);
        EXPECT_EQ(box.SelStart(), static_cast<int32_t>(std::string(c.after).size()));
    }
    // Blanks do not count: pasted at once, "1 5" reads as 15.
    box.UserSetText("1 5");
    EXPECT_EQ(box.Text(), "15");
    // "0" then "5": 10 as soon as the second character is typed.
    box.UserSetText("");
    box.UserType("0");
    EXPECT_EQ(box.Text(), "0");
    box.UserType("5");
    EXPECT_EQ(box.Text(), "10");
    d.Commands_Click(frmEditGroup::CommandCancel);
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditGroup, RenameGroupRecordsTheNewDisplayText) {
    struct Case {
        const char* typed;
        const char* name;  // the group's name afterwards
    };
    // A name must be unique only within its own category: Guests is taken in Who and gets the
    // suffix "-2", while Deletions, used in What, stays free here.
    const Case cases[] = {
        {"Operators", "Operators"},     // Admins (15) becomes Operators (15)
        {"Guests", "Guests-2"},         // another group of Who bears it
        {"  Deletions ", "Deletions"},  // trimmed; only What has a Deletions
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::Node& who = Who();
        auto group = Admins();
        auto& d = OpenOn(group, frmEditGroup::ActionRename);
        d.Texts[frmEditGroup::TextName].UserSetText(c.typed);
        d.Commands_Click(frmEditGroup::CommandOK);
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_FALSE(d.Canceled());
        // Finding the group under its new name shows that the engine has it; the significance must
        // have come through the rename unchanged.
        auto renamed = Groups(vrdeng50::gcWho)->Item(c.name);
        EXPECT_EQ(renamed->Significance(), 15);
        EXPECT_EQ(Steps(window->GroupingUndo()), 1);
        EXPECT_TRUE(window->GroupingModified());
        EXPECT_NE(Children(who).find(std::string(c.name) + " (15)"), std::string::npos) << Children(who);
        // One Undo must bring the old name back, otherwise Admins() in the next line would not
        // find the group.
        window->GroupingUndo().Undo();
        EXPECT_EQ(Admins()->Significance(), 15);
        // The next round again expects exactly one step and a mark set by its own rename, so the
        // stack and the mark are reset here.
        window->GroupingUndo().Clear();
        window->SetGroupingModified(false);
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditGroup, InvalidInputShowsMessage67AndKeepsTheDialogOpen) {
    struct Case {
        int32_t mode;
        int box;
        const char* text;
        int focus;  // -1: New Group moves no focus
        const char* title;
        const char* said;  // what is wrong
    };
    // The kept names are refused whether written in capitals, small letters or both, and all three
    // are refused for a group of Who. The significance "5" gets past the box, which lets a single
    // character stand, and is caught only by OK.
    const Case cases[] = {
        {frmEditGroup::ActionRename, frmEditGroup::TextName, "OTHER EVENTS", frmEditGroup::TextName,
         "Rename Group",
         "The name 'OTHER EVENTS' is kept for the group of all other events: choose another name."},
        {frmEditGroup::ActionRename, frmEditGroup::TextName, "other sources", frmEditGroup::TextName,
         "Rename Group",
         "The name 'other sources' is kept for the group of all other events: choose another name."},
        {frmEditGroup::ActionSignificance, frmEditGroup::TextSignificance, "5",
         frmEditGroup::TextSignificance, "Edit Group Significance",
         "Significance must be a whole number from 10 to 99."},
        {frmEditGroup::ActionNew, frmEditGroup::TextName, "Other Periods", -1, "New Group",
         "The name 'Other Periods' is kept for the group of all other events: choose another name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto& d = OpenOn(Admins(), c.mode);
        d.Texts[c.box].UserSetText(c.text);
        // The focus is put on OK first, so that it can be seen whether the message moves it to the
        // faulty box or, in New Group, leaves it there.
        d.Commands[frmEditGroup::CommandOK].UserFocus();
        const size_t boxes = Boxes();
        d.Commands_Click(frmEditGroup::CommandOK);
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(Boxes(), boxes + 1);
        EXPECT_EQ(LastBox(), std::string(c.title) + ": " + c.said);
        EXPECT_EQ(ui::headless().MsgBoxes().back().request.context, 38116);  // message 67's topic
        if (c.focus >= 0) {
            auto& box = d.Texts[c.focus];
            EXPECT_EQ(d.ActiveControl(), &box);
            EXPECT_EQ(box.SelStart(), 0);
            // The wrong entry is selected as a whole, ready to be typed over.
            EXPECT_EQ(box.SelLength(), static_cast<int32_t>(box.Text().size()));
        } else {
            EXPECT_EQ(d.ActiveControl(), &d.Commands[frmEditGroup::CommandOK]);
        }
        d.Commands_Click(frmEditGroup::CommandCancel);
    }
    // A refused entry must leave no step behind, neither through OK nor through the Cancel that
    // follows.
    EXPECT_EQ(Steps(window->GroupingUndo()), 0);
    EXPECT_EQ(Admins()->Significance(), 15);
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditGroup, EditSignificanceRecordsTheGroupsNameWithTheNewSignificance) {
    ui::Node& who = Who();
    auto& d = OpenOn(Admins(), frmEditGroup::ActionSignificance);
    d.Texts[frmEditGroup::TextSignificance].UserSetText("25");
    d.Commands_Click(frmEditGroup::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Admins()->Significance(), 25);
    // The group keeps its place although 25 is now above the 20 of Guests: a new significance
    // changes the text of the node, not the order.
    EXPECT_EQ(Children(who), "Admins (25)|Guests (20)");
    EXPECT_EQ(Steps(window->GroupingUndo()), 1);
    // Undo has to restore both the engine's value and the text in the tree.
    window->GroupingUndo().Undo();
    EXPECT_EQ(Admins()->Significance(), 15);
    EXPECT_EQ(Children(who), "Admins (15)|Guests (20)");
}

TEST_F(EditGroup, OKWithNothingToChangeClosesAndRecordsNothing) {
    struct Case {
        int32_t mode;
        int box;
        const char* text;  // nullptr: left as it is
    };
    // Blanks around the name do not make it a new one, and an emptied box means no change rather
    // than a wrong entry.
    const Case cases[] = {
        {frmEditGroup::ActionRename, frmEditGroup::TextName, nullptr},
        {frmEditGroup::ActionRename, frmEditGroup::TextName, "  Admins  "},
        {frmEditGroup::ActionSignificance, frmEditGroup::TextSignificance, nullptr},
        {frmEditGroup::ActionSignificance, frmEditGroup::TextSignificance, ""},
        {frmEditGroup::ActionNew, frmEditGroup::TextName, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + (c.text ? c.text : "-"));
        auto& d = OpenOn(Admins(), c.mode);
        if (c.text) d.Texts[c.box].UserSetText(c.text);
        const size_t boxes = Boxes();
        d.Commands_Click(frmEditGroup::CommandOK);
        EXPECT_FALSE(d.IsLoaded());
        // Canceled tells only of Cancel. OK with nothing to do still counts as OK, so the flag
        // cannot show whether something was changed.
        EXPECT_FALSE(d.Canceled());
        EXPECT_EQ(Boxes(), boxes);
    }
    EXPECT_EQ(Steps(window->GroupingUndo()), 0);
    EXPECT_EQ(EngineGroups(vrdeng50::gcWho), "Admins (15)|Guests (20)");
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditGroup, NewGroupKeepingItsNameTakesTheNextFreeName) {
    ui::Node& who = Who();
    auto group = AddNewGroup();
    ASSERT_EQ(group->Name(), "New Group");
    // Counted after the group was added, so that the one step more expected below is the dialog's
    // own.
    const int32_t steps = Steps(window->GroupingUndo());
    auto& d = OpenOn(group, frmEditGroup::ActionNew);
    d.Texts[frmEditGroup::TextSignificance].UserSetText("20");
    d.Commands_Click(frmEditGroup::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    // The group itself already bears "New Group", and the search for a free name counts it as
    // taken. Leaving the name alone therefore gives "New Group-2" and not the same name again.
    EXPECT_EQ(group->Name(), "New Group-2");
    EXPECT_EQ(group->Significance(), 20);
    // Name and significance change together in one step, so one Undo takes both back.
    EXPECT_EQ(Steps(window->GroupingUndo()), steps + 1);
    EXPECT_EQ(Children(who), "Admins (15)|Guests (20)|New Group-2 (20)");
}

// Each clean change of the name asks the engine for its significance; OK's trim is such a change.
TEST_F(EditGroup, NewGroupTakesTheEnginesProposalForTheName) {
    auto group = AddNewGroup();
    auto& d = OpenOn(group, frmEditGroup::ActionNew);
    auto& name = d.Texts[frmEditGroup::TextName];
    auto& significance = d.Texts[frmEditGroup::TextSignificance];
    EXPECT_EQ(significance.Text(), "10");
    name.UserSetText("Guests");  // a group of that name has 20
    EXPECT_EQ(significance.Text(), "20");
    name.UserSetText("Deletions ");  // no group bears the name with its blank
    // With no proposal for this name the box is left alone and still shows the 20 from the name
    // before.
    EXPECT_EQ(significance.Text(), "20");
    significance.UserSetText("33");
    d.Commands_Click(frmEditGroup::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(group->Name(), "Deletions");
    // The 33 typed last is lost. OK trims the name to "Deletions", this counts as a change of the
    // name, and the engine's proposal of 60 overwrites the box before the values are taken.
    EXPECT_EQ(group->Significance(), 60);
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditGroup, CancelSaysSoAndTheCloseBoxDoesNot) {
    auto group = AddNewGroup();
    const int32_t steps = Steps(window->GroupingUndo());
    auto& d = OpenOn(group, frmEditGroup::ActionNew);
    d.Texts[frmEditGroup::TextName].UserSetText("Changed");
    // Escape works like the Cancel button, so the flag is set and the changed name is not written.
    d.UserPressEscape();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(d.Canceled());
    EXPECT_EQ(Steps(window->GroupingUndo()), steps);
    EXPECT_EQ(group->Name(), "New Group");
    // The window's Undo takes the new group away again.
    window->GroupingUndo().Undo();
    EXPECT_EQ(EngineGroups(vrdeng50::gcWho), "Admins (15)|Guests (20)");

    // This is the same dialog object as before, opened again, so the flag set by Escape must have
    // been cleared for the check below to hold.
    auto& e = OpenOn(Admins(), frmEditGroup::ActionRename);
    e.Texts[frmEditGroup::TextName].UserSetText("Changed");
    EXPECT_TRUE(e.UserClose());
    EXPECT_FALSE(e.IsLoaded());
    // The close box leaves the flag false, just as OK does. A caller that looks only at the flag
    // cannot tell the two apart; here the unchanged name shows that nothing was written.
    EXPECT_FALSE(e.Canceled());
    EXPECT_EQ(Admins()->Name(), "Admins");
    EXPECT_EQ(Reported(), 0u);
}

// New Group makes no range test: the engine refuses the significance 5 after
// the new name is written. The refused step comes off the stack again (the
// group's addition is the newest step), the name is put back, the mark is as
// before, the category node shows the engine's groups, the failure is reported
// and the dialog closes.
TEST_F(EditGroup, ARefusedRenameComesOffTheStackAgain) {
    // Run with the mark both off and on, so that always clearing it or always setting it after the
    // refusal would fail one of the rounds.
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        ui::Node& who = Who();
        auto group = AddNewGroup();
        // Set after the group was added, because that step may have changed the mark itself.
        window->SetGroupingModified(modified);
        const int32_t steps = Steps(window->GroupingUndo());
        // The step itself is kept, not just the count, to show later that the very same one is on
        // top again and not another in its place.
        const clsUndoAction* newGroupStep = window->GroupingUndo().ActionAt(steps - 1);
        const size_t reported = Reported();
        auto& d = OpenOn(group, frmEditGroup::ActionNew);
        d.Texts[frmEditGroup::TextName].UserSetText("Operators");
        // Entered after the name, because a change of the name can write the engine's proposal
        // into this box. A single "5" is left alone by the box and so reaches the engine.
        d.Texts[frmEditGroup::TextSignificance].UserSetText("5");
        d.Commands_Click(frmEditGroup::CommandOK);
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(Reported(), reported + 1);
        EXPECT_EQ(Steps(window->GroupingUndo()), steps);
        EXPECT_TRUE(window->GroupingUndo().CanUndo());
        EXPECT_EQ(window->GroupingModified(), modified);
        EXPECT_EQ(group->Significance(), 10);
        // The node's children are brought up to date without closing the branch the user had open.
        EXPECT_TRUE(who.Expanded());
        // What the rename wrote before the refusal is put back.
        EXPECT_EQ(group->Name(), "New Group");
        // Tree and engine are compared with each other first, then the tree with the exact texts,
        // so a shared mistake would not go unseen.
        EXPECT_EQ(Children(who), EngineGroups(vrdeng50::gcWho));
        EXPECT_EQ(Children(who), "Admins (15)|Guests (20)|New Group (10)");
        EXPECT_EQ(window->GroupingUndo().ActionAt(steps - 1), newGroupStep);
        // The step below, the group's addition, is undone as it was recorded.
        window->GroupingUndo().Undo();
        // This also frees the name for the second round: were the group still there, AddNewGroup
        // would have to pick another name.
        EXPECT_EQ(EngineGroups(vrdeng50::gcWho), "Admins (15)|Guests (20)");
    }
}

}  // namespace
