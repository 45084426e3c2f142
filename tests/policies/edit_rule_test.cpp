// The Edit Rule dialog, headless, over an editor window: the character filter
// of the field boxes, the OK rule, the severity check, the policy-rule layout,
// the start field, Cancel of a new rule on its own list's undo stack, the
// close box, and a change the engine refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditDialogTest.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "policies/clsUndoPolicyAction.h"
#include "policies/frmEditRule.h"

namespace {

using editdialogtest::EditDialogTest;
using Rule = std::shared_ptr<vrdeng50::clsEventRule>;

// The tests drive the one dialog that frmEditRule::instance() returns, over the editor window the
// base fixture keeps in window. OpenOn shows a rule in the dialog, AddRule makes the kind of rule
// a New command would leave behind, and Fields turns a rule into one string for comparing.
class EditRule : public EditDialogTest {
  protected:
    // The properties go in before Show because the dialog fills its boxes from Rule at its first
    // activation and not again later. The returned reference is the shared instance, so a second
    // OpenOn in a test yields the same object under another name.
    frmEditRule& OpenOn(const Rule& rule, int32_t startField = 0, bool isNew = false) {
        auto& d = frmEditRule::instance();
        d.Rule = rule;
        d.IsNewRule = isNew;
        d.GroupingPolicy = window.get();
        d.StartField = startField;
        // Modeless, so that Show returns to the test instead of waiting for the dialog to close.
        // DoEvents then lets pending events run before the test reads any box.
        d.Show(ui::vbModeless, &frmMain::instance());
        ui::DoEvents();
        return d;
    }
    // A new, empty rule at the end of the list, recorded as the window's command records it.
    Rule AddRule(bool attention) {
        auto rules = attention ? AttentionRules() : PolicyRules();
        // The first argument picks the list whose undo stack takes the step: 1 for policy rules, 2
        // for attention rules. Lists count from 1, so Count() + 1 is the place behind the last
        // rule: with three rules the new one goes to 4, and Count() then finds it.
        window->RecordRulesStep(attention ? 2 : 1,
                                [&](clsUndoPolicyAction& a) { a.AddEventRule(rules, rules->Count() + 1); });
        return rules->Item(rules->Count());
    }
    // Joins fields 1 to 7 with "|", so a rule with one name and six stars reads
    // "Administrators|*|*|*|*|*|*". Empty fields still leave their separators, which keeps every
    // value at a known place.
    static std::string Fields(const vrdeng50::clsEventRule& r) {
        std::string s;
        for (int32_t i = 1; i <= 7; ++i) s += (i > 1 ? "|" : "") + r.Field(i);
        return s;
    }
};

// The two ways of input are filtered differently. Typing drops a refused character and goes on, so
// "a!b" gives "ab"; text set in one go is cut at the first refused character, so "a*bc" gives "a".
TEST_F(EditRule, FieldBoxesKeepOnlyTheAllowedCharacters) {
    struct Case {
        const char* before;
        const char* input;
        bool paste;
        const char* after;
    };
    const std::string longTail(300, 'x');
    // 303 characters with the refused one in third place, so 301 must go in one cut. The string
    // has to outlive the table, which holds a pointer into it.
    const std::string longPaste = "ab*" + longTail;
    const Case cases[] = {
        {"", "abc*", false, "abc"},
        {"", "a*bc", true, "a"},
        {"", "Zz09-_$# ", false, "Zz09-_$# "},
        {"ab", "\xC3\xA9", false, "ab"},  // an accented letter
        {"", "x\xC3\xA9yz", true, "x"},
        {"", longPaste.c_str(), true, "ab"},  // cut back in one go, however long the rest
        {"", "a!b", false, "ab"},             // typed: each character on its own
    };
    auto& d = OpenOn(AttentionRules()->Item(1));
    for (int box : {frmEditRule::TextWho, frmEditRule::TextWhereTo}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(box) + " " + std::string(c.input).substr(0, 12));
            auto& t = d.Texts[box];
            // The starting text passes through the same box, so it may hold only allowed
            // characters; otherwise it would be cut before the case begins.
            t.UserSetText(c.before);
            // A paste is one change of the whole text, the old part included, while UserType sends
            // the characters one after another.
            if (c.paste)
                t.UserSetText(c.before + std::string(c.input));
            else
                t.UserType(c.input);
            EXPECT_EQ(t.Text(), c.after);
            // The caret must follow the kept text. Left where it was before the cut, it would
            // point behind the end or jump to the front while the user types.
            EXPECT_EQ(t.SelStart(), static_cast<int32_t>(std::string(c.after).size()));
        }
    }
    // Severity, ID and description have no filter.
    for (int box : {frmEditRule::TextSeverity, frmEditRule::TextDescription}) {
        // The star is refused in the field boxes above, so its survival here shows that the filter
        // is not applied to these boxes.
        d.Texts[box].UserSetText("a*b");
        EXPECT_EQ(d.Texts[box].Text(), "a*b");
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditRule, TheBoxesShowTheRuleAsStored) {
    auto rule = AttentionRules()->Item(1);  // A1: Administrators, then six "*"
    auto& d = OpenOn(rule);
    // Boxes count from 0 and fields from 1, so box i shows field i + 1.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(d.Texts[i].Text(), rule->Field(i + 1)) << i;
    EXPECT_EQ(d.Texts[frmEditRule::TextSeverity].Text(), "70");
    EXPECT_EQ(d.Texts[frmEditRule::TextID].Text(), "A1");
    EXPECT_EQ(d.Texts[frmEditRule::TextDescription].Text(), "Attention to administrators");
    EXPECT_TRUE(d.Frames[frmEditRule::FrameSeverity].Visible());
    EXPECT_EQ(d.HelpContextID(), frmEditRule::kHelpAttentionRule);
    // Later activations do not fill again.
    d.Texts[frmEditRule::TextWhat].UserSetText("Failures");
    // Calls the handler directly, as if the user had come back from another window. A second fill
    // would put the stored "*" back over "Failures" and lose the edit.
    d.Form_Activate();
    EXPECT_EQ(d.Texts[frmEditRule::TextWhat].Text(), "Failures");
    // Unchanged "*" fields stay as they are.
    d.Commands_Click(frmEditRule::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    // The star cannot be entered by hand, yet the stored stars come through the fill and OK
    // intact. Running the fill through the filter would empty these six fields.
    EXPECT_EQ(Fields(*rule), "Administrators|Failures|*|*|*|*|*");
    EXPECT_EQ(Reported(), 0u);
}

// OK is enabled while at least one of the seven rule fields holds something other than spaces. The
// state must follow each change in both directions, so the test empties the deciding box again
// before filling it for good.
TEST_F(EditRule, OKNeedsOneFieldThatIsNotBlank) {
    auto rule = AddRule(true);
    auto& d = OpenOn(rule, 0, true);
    auto& ok = d.Commands[frmEditRule::CommandOK];
    EXPECT_FALSE(ok.Enabled());
    // These three boxes do not count towards the OK rule, even when filled. The text "50" is also
    // a valid severity, which the OK at the end of the test needs.
    for (int box : {frmEditRule::TextSeverity, frmEditRule::TextID, frmEditRule::TextDescription}) {
        d.Texts[box].UserSetText("50");
        EXPECT_FALSE(ok.Enabled()) << box;
    }
    d.Texts[frmEditRule::TextWhen].UserSetText("   ");
    EXPECT_FALSE(ok.Enabled());
    d.Texts[frmEditRule::TextWhereTo].UserSetText(" x");
    EXPECT_TRUE(ok.Enabled());
    d.Texts[frmEditRule::TextWhereTo].UserSetText("");
    EXPECT_FALSE(ok.Enabled());
    d.Texts[frmEditRule::TextWhereTo].UserSetText("x");
    // Blank fields are passed as they stand.
    d.Commands_Click(frmEditRule::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    // Field 3 keeps its three spaces and field 7 holds "x"; the other five are empty. OK neither
    // trims blank fields nor turns them into "*".
    EXPECT_EQ(Fields(*rule), "||   ||||x");
    EXPECT_EQ(rule->Severity(), 50);
    EXPECT_EQ(rule->ID(), "50");
    EXPECT_EQ(rule->Description(), "50");
}

// A refused severity must leave the dialog open and the history untouched; an accepted one closes
// the dialog and records one step. The same rule serves all cases, so the counts are taken anew
// for each.
TEST_F(EditRule, TheSeverityOfAnAttentionRuleMustBeFrom1To99) {
    struct Case {
        const char* text;
        int32_t severity;  // 0: message 0, the dialog stays open
    };
    // The number at the start counts and the text after it is ignored, so "12abc" gives 12. Halves
    // round to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Text without a number
    // fails like "0", being outside 1 to 99.
    const Case cases[] = {{"1", 1},  {"99", 99},    {"0", 0},     {"100", 0},   {"", 0},   {"abc", 0},
                          {"-5", 0}, {"12abc", 12}, {"12.5", 12}, {"13.5", 14}, {" 7 ", 7}};
    auto rule = AttentionRules()->Item(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int32_t before = Steps(window->AttentionRulesUndo());
        const size_t boxes = Boxes();
        auto& d = OpenOn(rule);
        d.Texts[frmEditRule::TextSeverity].UserSetText(c.text);
        // Moves the focus away first, so that finding it on the severity box afterwards proves the
        // dialog put it there.
        d.Texts[frmEditRule::TextWho].SetFocus();
        d.Commands_Click(frmEditRule::CommandOK);
        if (c.severity == 0) {
            EXPECT_TRUE(d.IsLoaded());
            EXPECT_EQ(Boxes(), boxes + 1);
            EXPECT_EQ(LastBox(), "Edit Rule: Severity must be a whole number from 1 to 99.");
            EXPECT_EQ(d.ActiveControl(), &d.Texts[frmEditRule::TextSeverity]);
            EXPECT_EQ(d.Texts[frmEditRule::TextSeverity].SelStart(), 0);
            // The whole refused text is selected, so the next key replaces it. For the empty text
            // the length is 0.
            EXPECT_EQ(d.Texts[frmEditRule::TextSeverity].SelLength(),
                      static_cast<int32_t>(std::string(c.text).size()));
            // The check comes before anything is recorded, so a refused severity leaves no step to
            // take back.
            EXPECT_EQ(Steps(window->AttentionRulesUndo()), before);
            // Closes the dialog, so that the next case opens it afresh and fills it from the rule.
            d.Commands_Click(frmEditRule::CommandCancel);
        } else {
            EXPECT_FALSE(d.IsLoaded());
            EXPECT_EQ(Boxes(), boxes);
            EXPECT_EQ(rule->Severity(), c.severity);
            EXPECT_EQ(Steps(window->AttentionRulesUndo()), before + 1);
        }
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditRule, APolicyRuleShowsEightBoxesAndKeepsItsSeverityAndID) {
    auto rule = PolicyRules()->Item(1);  // P1, severity 50
    rule->ID("P1-route");                // alert rules match by it
    auto& probe = frmEditRule::instance();
    // Load without a rule or Show gives the full layout, whose sizes serve as the yardstick for
    // the shortened one. The Unload below makes OpenOn start from a new load.
    probe.Load();
    const int32_t fullHeight = probe.Height();
    const int32_t descriptionTop = probe.Frames[frmEditRule::FrameDescription].Top();
    const int32_t severityHeight = probe.Frames[frmEditRule::FrameSeverity].Height();
    probe.Unload();

    auto& d = OpenOn(rule);
    EXPECT_FALSE(d.Frames[frmEditRule::FrameSeverity].Visible());
    EXPECT_FALSE(d.Texts[frmEditRule::TextSeverity].EffectiveVisible());
    EXPECT_FALSE(d.Texts[frmEditRule::TextID].EffectiveVisible());
    // The description frame moves up by the height of the hidden severity frame and the form
    // shrinks by the same amount, so no gap remains.
    EXPECT_EQ(d.Frames[frmEditRule::FrameDescription].Top(), descriptionTop - severityHeight);
    EXPECT_EQ(d.Height(), fullHeight - severityHeight);
    EXPECT_EQ(d.HelpContextID(), frmEditRule::kHelpPolicyRule);
    // The ID box stays empty although the rule has an ID. OK must therefore not write the hidden
    // boxes back: it would wipe "P1-route" and the severity of 50, which the checks after OK look
    // for.
    EXPECT_EQ(d.Texts[frmEditRule::TextID].Text(), "");
    d.Texts[frmEditRule::TextWhat].UserSetText("Failures");
    d.Commands_Click(frmEditRule::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(rule->Field(2), "Failures");
    EXPECT_EQ(rule->Severity(), 50);
    EXPECT_EQ(rule->ID(), "P1-route");
    EXPECT_EQ(Steps(window->PolicyRulesUndo()), 1);
    EXPECT_EQ(Steps(window->AttentionRulesUndo()), 0);
    EXPECT_EQ(Reported(), 0u);
}

// StartField uses the numbering of the boxes, so 0 means the first box and 9 the description. A
// number without a usable box must not fail; the dialog opens as if none had been chosen.
TEST_F(EditRule, TheStartFieldGetsTheFocusWithTheCaretAtTheEnd) {
    struct Case {
        bool attention;
        int32_t startField;
        int focused;  // -1: none chosen, the first box keeps its caret at the start
    };
    // 7 and 8 are the severity and ID boxes, which are hidden for a policy rule, so there they
    // choose nothing. -1 and 10 lie just outside the range on either side.
    const Case cases[] = {{true, 0, frmEditRule::TextWho},
                          {true, 7, frmEditRule::TextSeverity},
                          {true, 8, frmEditRule::TextID},
                          {true, 9, frmEditRule::TextDescription},
                          {true, -1, -1},
                          {true, 10, -1},
                          {false, 7, -1},
                          {false, 8, -1},
                          {false, 0, frmEditRule::TextWho}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attention) + " " + std::to_string(c.startField));
        auto& d = OpenOn(c.attention ? AttentionRules()->Item(1) : PolicyRules()->Item(1), c.startField);
        EXPECT_TRUE(d.IsLoaded());
        if (c.focused >= 0) {
            auto& box = d.Texts[c.focused];
            EXPECT_EQ(d.ActiveControl(), &box);
            EXPECT_EQ(box.SelStart(), static_cast<int32_t>(box.Text().size()));
            EXPECT_EQ(box.SelLength(), 0);
        } else {
            for (int i : {frmEditRule::TextSeverity, frmEditRule::TextID, frmEditRule::TextDescription})
                EXPECT_NE(d.ActiveControl(), &d.Texts[i]);
            // A chosen start field 0 would put the caret behind the text, so a caret at 0 tells
            // "none chosen" apart from "first box chosen".
            EXPECT_EQ(d.Texts[frmEditRule::TextWho].SelStart(), 0);
        }
        d.Commands_Click(frmEditRule::CommandCancel);
        // The instance lives on after closing, so its properties must be reset. Otherwise the next
        // opening would inherit the start field, and the dialog would keep the rule and a pointer
        // to the window.
        EXPECT_EQ(d.StartField, 0);
        EXPECT_EQ(d.Rule, nullptr);
        EXPECT_EQ(d.GroupingPolicy, nullptr);
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditRule, TheSeverityBoxHasItsOwnHelpContext) {
    auto& d = OpenOn(AttentionRules()->Item(1));
    // The form's help context follows the focus: the severity box sets its own, and moving on to
    // the ID box must bring back the one for attention rules.
    d.Texts[frmEditRule::TextSeverity].UserFocus();
    EXPECT_EQ(d.HelpContextID(), frmEditRule::kHelpSeverity);
    d.Texts[frmEditRule::TextID].UserFocus();
    EXPECT_EQ(d.HelpContextID(), frmEditRule::kHelpAttentionRule);
}

TEST_F(EditRule, EachBoxPaintsTheIconOfItsField) {
    auto& d = OpenOn(AttentionRules()->Item(1));
    auto images = frmResources::instance().CurrentImageList();
    ASSERT_TRUE(images);
    // Image numbers in the order of the boxes. They do not simply count up: box 2 takes image 4
    // and box 3 takes image 3.
    const int32_t expected[] = {1, 2, 4, 3, 5, 50, 51, 43, 18, 19};
    for (int i = 0; i <= frmEditRule::TextDescription; ++i) {
        auto& p = d.Pictures[i];
        // Clears what earlier paints drew, so the single entry expected below comes from this
        // paint alone.
        p.Cls();
        p.UserPaint();
        ASSERT_EQ(p.Drawing().size(), 1u) << i;
        EXPECT_EQ(p.Drawing()[0].picture, images->ListImages(expected[i]).Picture()) << i;
        EXPECT_EQ(p.Drawing()[0].x, 0);
        EXPECT_EQ(p.Drawing()[0].y, 0);
    }
}

// Cancel of a new rule deletes it as a recorded step instead of dropping the step that added it.
// The deletion must land on the stack of the rule's own list, or Undo in that pane would not find
// it.
TEST_F(EditRule, CancelOfANewRuleRemovesItOnTheStackOfItsOwnList) {
    for (bool attention : {false, true}) {
        SCOPED_TRACE(attention ? "attention" : "policy");
        auto rules = attention ? AttentionRules() : PolicyRules();
        const int32_t count = rules->Count();
        auto rule = AddRule(attention);
        clsUndo& own = attention ? window->AttentionRulesUndo() : window->PolicyRulesUndo();
        clsUndo& other = attention ? window->PolicyRulesUndo() : window->AttentionRulesUndo();
        const int32_t otherSteps = Steps(other);
        ASSERT_EQ(rules->Count(), count + 1);
        // Taken after AddRule, so the step that added the rule is already counted and Cancel must
        // bring exactly one more.
        const int32_t ownSteps = Steps(own);
        auto& d = OpenOn(rule, 0, true);
        d.Commands_Click(frmEditRule::CommandCancel);
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(rules->Count(), count);
        EXPECT_EQ(Steps(own), ownSteps + 1);
        EXPECT_EQ(Steps(other), otherSteps);
        // Undo brings the new rule back.
        own.Undo();
        // One Undo reverts the removal and not the earlier addition, so the count is back at count
        // + 1.
        EXPECT_EQ(rules->Count(), count + 1);
    }
    // Cancel of an existing rule records nothing.
    const int32_t steps = Steps(window->PolicyRulesUndo());
    auto& d = OpenOn(PolicyRules()->Item(1));
    d.Texts[frmEditRule::TextWho].UserSetText("Changed");
    d.Commands_Click(frmEditRule::CommandCancel);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Steps(window->PolicyRulesUndo()), steps);
    // The text typed into the box reaches the rule through OK alone, so the rule still has its old
    // first field.
    EXPECT_EQ(PolicyRules()->Item(1)->Field(1), "Administrators");
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditRule, AnUnchangedOKRecordsOneStepAndUndoGivesTheRuleBack) {
    auto rule = AttentionRules()->Item(1);
    auto& d = OpenOn(rule);
    d.Commands_Click(frmEditRule::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    // OK records a step without comparing old and new values, so even an untouched dialog adds one
    // and sets the modified mark.
    EXPECT_EQ(Steps(window->AttentionRulesUndo()), 1);
    EXPECT_TRUE(window->RulesModified());
    EXPECT_EQ(Fields(*rule), "Administrators|*|*|*|*|*|*");

    auto& e = OpenOn(rule);
    e.Texts[frmEditRule::TextWho].UserSetText("Guests");
    e.Texts[frmEditRule::TextSeverity].UserSetText("33");
    e.Texts[frmEditRule::TextID].UserSetText("A9");
    e.Texts[frmEditRule::TextDescription].UserSetText("guests");
    e.Commands_Click(frmEditRule::CommandOK);
    EXPECT_EQ(Steps(window->AttentionRulesUndo()), 2);
    EXPECT_EQ(rule->Field(1), "Guests");
    EXPECT_EQ(rule->Severity(), 33);
    EXPECT_EQ(rule->ID(), "A9");
    EXPECT_EQ(rule->Description(), "guests");
    EXPECT_EQ(window->ListViews[frmMDIGroupingPolicy::ListAttentionRules].ListItems(1).Text(), "Guests");
    // The four edited values belong to one step, so a single Undo restores them together.
    window->AttentionRulesUndo().Undo();
    EXPECT_EQ(rule->Field(1), "Administrators");
    EXPECT_EQ(rule->Severity(), 70);
    EXPECT_EQ(rule->ID(), "A1");
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(EditRule, TheCloseBoxRecordsNothingAndLeavesANewRule) {
    auto rules = PolicyRules();
    auto rule = AddRule(false);
    const int32_t steps = Steps(window->PolicyRulesUndo());
    auto& d = OpenOn(rule, 0, true);
    d.Texts[frmEditRule::TextWho].UserSetText("Admins");
    // Unlike Cancel, the close box does not delete a new rule: the step count stays and the empty
    // rule remains last in the list, without the typed "Admins".
    EXPECT_TRUE(d.UserClose());
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Steps(window->PolicyRulesUndo()), steps);
    EXPECT_EQ(rules->Item(rules->Count())->Field(1), "");
    EXPECT_EQ(Reported(), 0u);
}

// A change the engine refuses leaves the history, the modified mark and the
// rule as they were and the list showing the engine's rules; the dialog stays open.
TEST_F(EditRule, ARefusedChangeComesOffTheStackAgain) {
    // Runs with the modified mark clear and set, to tell a mark that is put back from one that is
    // merely cleared.
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        window->SetRulesModified(modified);
        auto rule = AttentionRules()->Item(1);
        const int32_t steps = Steps(window->AttentionRulesUndo());
        const bool couldUndo = window->AttentionRulesUndo().CanUndo();
        const size_t reported = Reported();
        auto& d = OpenOn(rule);
        // The ID is written before the description is refused: it is put back.
        d.Texts[frmEditRule::TextID].UserSetText("A9");
        // The control character makes the engine refuse the description. The literal is split
        // because a hex escape takes in every hex digit that follows, so the "b" of "break" would
        // become part of it.
        d.Texts[frmEditRule::TextDescription].UserSetText(
            "line\x01"
            "break");
        d.Commands_Click(frmEditRule::CommandOK);
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(Reported(), reported + 1);
        EXPECT_EQ(Steps(window->AttentionRulesUndo()), steps);
        EXPECT_EQ(window->AttentionRulesUndo().CanUndo(), couldUndo);
        EXPECT_EQ(window->RulesModified(), modified);
        EXPECT_EQ(rule->ID(), "A1");
        EXPECT_EQ(rule->Description(), "Attention to administrators");
        auto& list = window->ListViews[frmMDIGroupingPolicy::ListAttentionRules];
        // Stops the test here if the list is empty, since the next check reads its first row.
        ASSERT_GE(list.ListItems.Count(), 1);
        EXPECT_EQ(list.ListItems(1).Text(), rule->Field(1));
        // The dialog is still open after the refusal. Cancel of an existing rule records nothing,
        // so the second pass starts from the same history.
        d.Commands_Click(frmEditRule::CommandCancel);
    }
}

// The self-test step: the severity typed into the box and OK pressed.
TEST_F(EditRule, TheSeverityStepOfTheSelfTestStoresTheSeverity) {
    auto rule = AttentionRules()->Item(2);
    // Makes sure the rule does not start with the value the step is to store; otherwise the last
    // check could pass without any change.
    ASSERT_NE(rule->Severity(), 1);
    auto& d = frmEditRule::instance();
    d.GroupingPolicy = window.get();
    d.Rule = rule;
    int32_t severity = 1;
    EXPECT_TRUE(d.testfrmEditRule_Severity(severity));
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(rule->Severity(), 1);
    EXPECT_EQ(Reported(), 0u);
}

}  // namespace
