// The in-place requirement editor, headless, on requirements of scenario1's
// work policy: what its lists hold, its layout, the click and keystroke
// logic, and what a commit records through its owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "policies/frmEditRequirement.h"
#include "rt/Strings.h"
#include "support/ConsoleTest.h"
#include "ui/UI.h"

namespace {

using vrdeng50::Ptr;
namespace rv = RequirementVocabulary;

// Records each commit as a line; a refusal raises as the engine does.
struct RecordingOwner : IRequirementEditorOwner {
    // The line reads type, field code, value, so "field 1 4 root" is type 1 on field 4 with the
    // value root. The requirement argument is ignored, which means a test that cares about the
    // object must look at it separately.
    void ChangeRequirementByField(const Ptr<vrdeng50::clsRequirement>&, int32_t type, int32_t field,
                                  const std::string& value) override {
        Step("field " + std::to_string(type) + " " + std::to_string(field) + " " + value);
    }
    void ChangeRequirementByInOut(const Ptr<vrdeng50::clsRequirement>&, int32_t type,
                                  const std::string& value) override {
        Step("inout " + std::to_string(type) + " " + value);
    }
    // Days are printed as plain numbers and the clock parts padded to two digits, so Tuesday 9:00
    // to Saturday 16:59 becomes "time 9 2 09:00 6 16:59".
    void ChangeRequirementByTime(const Ptr<vrdeng50::clsRequirement>&, int32_t type, int32_t fromDay,
                                 int16_t fromHour, int16_t fromMinute, int32_t toDay, int16_t toHour,
                                 int16_t toMinute) override {
        char buf[64];
        std::snprintf(buf, sizeof buf, "time %d %d %02d:%02d %d %02d:%02d", type, fromDay, fromHour,
                      fromMinute, toDay, toHour, toMinute);
        Step(buf);
    }
    void Step(const std::string& line) {
        // Raising before the push keeps a refused commit out of steps, so steps holds just the
        // commits that went through.
        if (refuse) vrdeng50::RaiseEngine(vrdeng50::code::InvalidName, {line});
        steps.push_back(line);
    }
    std::vector<std::string> steps;
    bool refuse = false;
};

// Which members count depends on type: 9 uses neither value nor field, 5 and 6 use value alone,
// and the other types use both. An empty fieldName leaves the requirement's own field name
// untouched.
struct Req {
    int32_t category, type, field;
    std::string value, fieldName;
};

// Fixture that builds real requirements in the loaded scenario and drives the single shared editor
// instance over them. Commits end in the recording owner instead of the engine, so tests compare
// the recorded lines.
class RequirementEditor : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        StartScenario("scenario1");
        set_ = app->PolicySection(vrdeng50::pstWork)->ItemByName("Work policy")->GroupDefSets()->Item(1);
    }
    void TearDown() override {
        // Some tests end with the editor still open. It is closed here, before the base class
        // tears down and before the members die, because the editor still points at owner. The
        // hasInstance check avoids touching a form that no test used.
        if (frmEditRequirement::hasInstance()) frmEditRequirement::instance().Unload();
        ConsoleTest::TearDown();
    }
    Ptr<vrdeng50::clsRequirement> Make(const Req& r) {
        auto groups = set_->GroupDefs(r.category);
        // The counter rises with each call, so repeated calls in one test get different group
        // names: G1, G2 and so on.
        auto group = groups->Add("G" + std::to_string(++groups_));
        auto req = group->Conditions()->Add()->AddRequirement();
        // Type 9 gets a fixed range, day 2 9:00 to day 6 16:59, whatever the Req says. Tests that
        // expect Tuesday and Saturday, or a start day of 2 in a recorded line, rely on these
        // numbers.
        if (r.type == 9) {
            req->ChangeByTime(9, 2, 9, 0, 6, 16, 59);
        } else if (r.type == 5 || r.type == 6) {
            req->ChangeByInOut(r.type, r.value);
        } else {
            req->ChangeByField(r.type, r.field, r.value);
        }
        if (!r.fieldName.empty()) req->FieldName(r.fieldName);
        return req;
    }
    // The editor open over the requirement and activated.
    frmEditRequirement& Open(const Ptr<vrdeng50::clsRequirement>& req) {
        auto& e = frmEditRequirement::instance();
        e.Left = 1200;
        e.Top = 900;
        // The requirement and the owner are set before Show, because activation starts the
        // editing. DoEvents then lets the pending activation run, so callers get an editor that is
        // already editing. The reference is to the shared instance, so a later Open returns the
        // same object.
        e.Requirement(req);
        e.ParentWindow = &owner;
        e.Show(ui::vbModeless);
        ui::DoEvents();
        return e;
    }
    frmEditRequirement& Open(const Req& r) { return Open(Make(r)); }
    static std::vector<std::string> Items(ui::ComboBox& c) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < c.ListCount(); ++i) out.push_back(c.List(i));
        return out;
    }
    // Selects through UserSelect, as a click would, so the editor's own reaction runs. The first
    // matching entry wins. A missing text marks the test as failed but does not stop it.
    static void Pick(ui::ComboBox& c, const std::string& text) {
        for (int32_t i = 0; i < c.ListCount(); ++i)
            if (c.List(i) == text) return c.UserSelect(i);
        ADD_FAILURE() << "no entry " << text;
    }
    // The value controls shown now, by name.
    static std::string Shown(frmEditRequirement& e) {
        // Names are joined by plus signs in the fixed order of the calls below, so a visible time
        // range always reads "start+end". Hidden controls add nothing, and an empty result means
        // none of the six shows.
        std::string out;
        auto add = [&](bool on, const char* name) {
            if (on) out += (out.empty() ? "" : "+") + std::string(name);
        };
        add(e.Texts[0].Visible(), "text");
        add(e.Combos[frmEditRequirement::ComboEventType].Visible(), "events");
        add(e.Combos[frmEditRequirement::ComboAction].Visible(), "actions");
        add(e.Combos[frmEditRequirement::ComboObject].Visible(), "objects");
        add(e.Frames[0].Visible(), "start");
        add(e.Frames[1].Visible(), "end");
        return out;
    }

    vrdeng50::clsFieldTexts texts;
    // The editor keeps a plain pointer to this object, so it has to outlive the open editor;
    // TearDown unloads the form first.
    RecordingOwner owner;
    Ptr<vrdeng50::clsGroupDefSet> set_;
    int groups_ = 0;
};

// ---------------------------------------------------------------- the lists

TEST_F(RequirementEditor, TheTypeListFollowsTheCategory) {
    // Expected entries are given as type codes and turned into texts, then sorted without regard
    // to case, because the list is compared in its displayed order.
    auto sorted = [&](std::vector<int32_t> codes) {
        std::vector<std::string> out;
        for (int32_t c : codes) out.push_back(texts.OperatorText(c));
        std::sort(out.begin(), out.end(),
                  [](const std::string& a, const std::string& b) { return rt::LCase(a) < rt::LCase(b); });
        return out;
    };
    struct Case {
        int32_t category;
        std::vector<int32_t> types;
    } cases[] = {
        {vrdeng50::gcWho, {5, 6, 3, 4, 1, 2, 10}},
        {vrdeng50::gcWhat, {5, 6, 3, 4, 1, 2}},
        {vrdeng50::gcWhere, {5, 6, 3, 4, 1, 2, 10}},
        {vrdeng50::gcOnWhat, {5, 6, 3, 4, 1, 2, 10}},
        {vrdeng50::gcWhen, {5, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // Type 5 is used because the lists of all five categories contain it, so the editor opens
        // on a valid entry in each case.
        auto& e = Open(Req{c.category, 5, 0, "G1", ""});
        EXPECT_EQ(Items(e.Combos[frmEditRequirement::ComboType]), sorted(c.types));
        e.Unload();
    }
}

TEST_F(RequirementEditor, TheFieldListHoldsTheCategorysFieldsAndAFreeName) {
    // The first two cases differ only in the free name. "Terminal" is added to the category's own
    // fields, while "Logon name" is already among them and must not appear twice.
    struct Case {
        Req req;
        std::vector<std::string> fields;
    } cases[] = {
        {{vrdeng50::gcWho, 1, 12, "x", "Terminal"}, {"Logon name", "Terminal", "User ID"}},
        {{vrdeng50::gcWho, 1, 12, "x", "Logon name"}, {"Logon name", "User ID"}},
        {{vrdeng50::gcWhat, 1, 6, "File", ""}, {"Action", "Event type", "Object"}},
        {{vrdeng50::gcWhere, 1, 8, "PC1", ""}, {"Domain", "Machine"}},
        {{vrdeng50::gcOnWhat, 1, 1, "a", ""}, {"Object name", "Object path", "Object type"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.size());
        auto& e = Open(c.req);
        EXPECT_EQ(Items(e.Combos[frmEditRequirement::ComboField]), c.fields);
        // Code 12 stands for a free name, so the text comes from the requirement itself; the other
        // codes are looked up in the field texts.
        EXPECT_EQ(e.Combos[frmEditRequirement::ComboField].Text(),
                  c.req.field == 12 ? c.req.fieldName : texts.FieldText(c.req.field));
        // Fields 5 to 7 take their value from a word list and leave the text box empty. Only field
        // 6 occurs in the cases above, which is why the check below can name the object list; a
        // case with field 5 or 7 would need its own list.
        const bool ownList = c.req.field >= 5 && c.req.field <= 7;
        EXPECT_EQ(e.Texts[0].Text(), ownList ? "" : c.req.value);
        if (ownList) EXPECT_EQ(e.Combos[frmEditRequirement::ComboObject].Text(), c.req.value);
        e.Unload();
    }
}

TEST_F(RequirementEditor, WhatShowsItsWordListsAndEventTypesByTheirFirstCharacter) {
    // Only the first character decides, in either case: "w-anything" gives 3 like "Warning", and
    // "success" gives 1. An empty text, "*" and an unknown letter such as x fall to 5, the entry
    // Any. The index is the entry's position counted from 1.
    struct Case {
        std::string stored;
        int32_t index;
    } cases[] = {{"Warning", 3}, {"w-anything", 3}, {"*", 5},    {"", 5},
                 {"success", 1}, {"Failure", 2},    {"info", 4}, {"x", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(rv::EventTypeIndex(c.stored), c.index);
        auto& e = Open(Req{vrdeng50::gcWhat, 1, 7, c.stored, ""});
        EXPECT_EQ(e.Combos[frmEditRequirement::ComboEventType].Text(), texts.EventTypeText(c.index));
        EXPECT_EQ(Shown(e), "events");
        // The two word lists are hidden for an event type, yet they are filled and preset, so
        // switching the field later shows a usable value at once.
        EXPECT_EQ(e.Combos[frmEditRequirement::ComboAction].Text(), "Write");
        EXPECT_EQ(e.Combos[frmEditRequirement::ComboObject].Text(), "File");
        EXPECT_EQ(e.Combos[frmEditRequirement::ComboAction].ListCount(), 28);
        EXPECT_EQ(e.Combos[frmEditRequirement::ComboObject].ListCount(), 67);
        EXPECT_EQ(Items(e.Combos[frmEditRequirement::ComboEventType]),
                  (std::vector<std::string>{"Success", "Failure", "Warning", "Info", "Any"}));
        e.Unload();
    }
    // The action words are not in alphabetical order, since Write is not the last one; the first
    // and last words pin the order at both ends.
    EXPECT_EQ(rv::ActionWords().front(), "Logon");
    EXPECT_EQ(rv::ActionWords().back(), "Miscellaneous");
    EXPECT_EQ(rv::ObjectWords().front(), "Access");
    EXPECT_EQ(rv::ObjectWords().back(), "Workstation");
}

TEST_F(RequirementEditor, WhenHidesTheFieldListAndShowsTheRangeUnchanged) {
    auto& e = Open(Req{vrdeng50::gcWhen, 9, 0, "", ""});
    auto& field = e.Combos[frmEditRequirement::ComboField];
    auto& type = e.Combos[frmEditRequirement::ComboType];
    EXPECT_FALSE(field.Visible());
    EXPECT_EQ(field.ListCount(), 0);
    // With no field list, the type list moves to the left edge and the value controls follow
    // directly after it.
    EXPECT_EQ(type.Left(), 0);
    EXPECT_EQ(e.Texts[0].Left(), type.Width());
    EXPECT_EQ(type.Text(), "between");
    for (int list : {frmEditRequirement::ComboStartDay, frmEditRequirement::ComboEndDay})
        EXPECT_EQ(e.Combos[list].ListCount(), 7);
    EXPECT_EQ(e.Combos[frmEditRequirement::ComboStartDay].Text(), "Tuesday");
    EXPECT_EQ(e.Combos[frmEditRequirement::ComboEndDay].Text(), "Saturday");
    EXPECT_EQ(e.DTPickers[0].Hour(), 9);
    EXPECT_EQ(e.DTPickers[0].Minute(), 0);
    EXPECT_EQ(e.DTPickers[1].Hour(), 16);
    EXPECT_EQ(e.DTPickers[1].Minute(), 59);
    EXPECT_EQ(Shown(e), "start+end");
    EXPECT_TRUE(e.Widened());
    // Committing without a change must give back the stored range. The end minute 59 survives
    // because rounding maps 59 to itself, and the start on the hour is not moved back.
    e.EndEditing();
    EXPECT_FALSE(e.IsLoaded());
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"time 9 2 09:00 6 16:59"}));
}

// ---------------------------------------------------------------- the window

TEST_F(RequirementEditor, LoadsSmallAndLaysItsControlsInARow) {
    auto& e = frmEditRequirement::instance();
    // Loads the form without showing it or giving it a requirement, so the sizes checked here are
    // those set at load time, before any layout for a type.
    e.EnsureLoaded();
    EXPECT_EQ(e.Width(), 200);
    EXPECT_EQ(e.ScaleHeight(), e.Frames[0].Height());
    EXPECT_EQ(e.BorderStyle(), 1);
    EXPECT_FALSE(e.ControlBox());
    EXPECT_EQ(e.HelpContextID(), 36250);
    e.Unload();

    auto& w = Open(Req{vrdeng50::gcWho, 1, 4, "root", ""});
    auto& field = w.Combos[frmEditRequirement::ComboField];
    auto& type = w.Combos[frmEditRequirement::ComboType];
    EXPECT_EQ(w.Left(), 1200);
    EXPECT_EQ(w.Top(), 900);
    // The row runs field list, type list, value, each starting where the one before it ends. The
    // window is then cut to the right edge of the value control.
    EXPECT_EQ(type.Left(), field.Width());
    EXPECT_EQ(w.Texts[0].Left(), type.Left() + type.Width());
    EXPECT_EQ(w.Texts[0].Width(), 2055);
    EXPECT_EQ(w.ScaleWidth(), w.Texts[0].Left() + 2055);
    EXPECT_EQ(w.ScaleHeight(), type.Height());
    EXPECT_EQ(w.Frames[1].Left(), w.Frames[0].Left() + w.Frames[0].Width());
    // The word list sits at the same place as the text box; the two take turns by visibility.
    EXPECT_EQ(w.Combos[frmEditRequirement::ComboAction].Left(), w.Texts[0].Left());
    EXPECT_EQ(Shown(w), "text");
    EXPECT_FALSE(w.Widened());
}

TEST_F(RequirementEditor, FitComboWidthTakesTheWidestItemAtLeast400) {
    auto& e = frmEditRequirement::instance();
    auto& c = e.Combos[frmEditRequirement::ComboAction];
    c.Clear();
    e.FitComboWidth(c);
    // The height-based part leaves room beside the text, with its fraction cut off by the cast. An
    // empty list and the narrow entry "i" both end at this base plus the minimum of 400.
    const int32_t base = static_cast<int32_t>(1.2 * c.Height());
    EXPECT_EQ(c.Width(), base + 400);
    c.AddItem("i");
    e.FitComboWidth(c);
    EXPECT_EQ(c.Width(), base + 400);
    const std::string wide = "A rather long entry of the list";
    c.AddItem(wide);
    c.AddItem("short");
    e.FitComboWidth(c);
    EXPECT_EQ(c.Width(), base + std::max(400, e.TextWidth(wide)));
    // Proves that the sample is wider than the minimum; otherwise the width check above would pass
    // on the 400 alone.
    EXPECT_GT(e.TextWidth(wide), 400);
}

TEST_F(RequirementEditor, TheTimeRangeWidensTheWindowOnce) {
    auto& e = Open(Req{vrdeng50::gcWhen, 5, 0, "G1", ""});
    EXPECT_FALSE(e.Widened());
    const int32_t narrow = e.Width();
    auto& type = e.Combos[frmEditRequirement::ComboType];
    Pick(type, "between");
    EXPECT_EQ(e.Width(), narrow + e.Frames[1].Width());
    // Picking the same type again must not add the second frame's width twice. Widened remembers
    // that the window has grown, and leaving the range takes off the same width once, back to the
    // narrow value.
    Pick(type, "between");
    EXPECT_EQ(e.Width(), narrow + e.Frames[1].Width());
    EXPECT_TRUE(e.Widened());
    Pick(type, "not in group");
    EXPECT_EQ(e.Width(), narrow);
    EXPECT_FALSE(e.Widened());
    EXPECT_EQ(Shown(e), "text");
}

TEST_F(RequirementEditor, TheFieldAndTypeListsSteerEachOther) {
    auto& e = Open(Req{vrdeng50::gcWhat, 1, 6, "File", ""});
    auto& field = e.Combos[frmEditRequirement::ComboField];
    auto& type = e.Combos[frmEditRequirement::ComboType];
    EXPECT_EQ(Shown(e), "objects");
    // Moves away from type 1 first, so that the jump back to "is" after the next pick is visible.
    Pick(type, "contains");
    Pick(field, "Event type");  // field 7 sets type 1
    EXPECT_EQ(type.Text(), "is");
    EXPECT_EQ(Shown(e), "events");
    Pick(type, "in group");  // the group-membership types take no field
    EXPECT_EQ(field.Text(), "");
    EXPECT_EQ(Shown(e), "text");
    Pick(field, "Action");  // a field while "in group" shows: type 1
    EXPECT_EQ(type.Text(), "is");
    EXPECT_EQ(Shown(e), "actions");
    Pick(type, "is not");  // type 2 on an action field shows the action list
    EXPECT_EQ(Shown(e), "actions");
    e.Combos[frmEditRequirement::ComboAction].UserSetText("Purge");  // a word of its own
    // The record carries the codes of both lists, type 2 for "is not" and field 5 for the action,
    // with the typed word taken as it stands.
    e.EndEditing();
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"field 2 5 Purge"}));
}

TEST_F(RequirementEditor, TypeFivePickedOverAnActionFieldIsRecordedFromTheTextBox) {
    auto& e = Open(Req{vrdeng50::gcWhat, 1, 5, "Delete", ""});
    EXPECT_EQ(Shown(e), "actions");
    // Leaving the field-based types swaps the action list for the text box. The commit must then
    // read the box, giving Admins, and not the Delete still held by the hidden list, and it goes
    // through the call that has no field code.
    Pick(e.Combos[frmEditRequirement::ComboType], "in group");
    EXPECT_EQ(Shown(e), "text");
    e.Texts[0].UserSetText("Admins");
    e.EndEditing();
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"inout 5 Admins"}));
}

TEST_F(RequirementEditor, TheFieldListsKeystrokeCheckCutsWhatDoesNotStartWithALetter) {
    // Leading characters are dropped until a letter comes first, so "12ab" becomes "ab". When
    // nothing is left, as with "7", the requirement's free name is put back, provided that it
    // starts with a letter itself.
    struct Case {
        std::string typed, fieldName, kept;
    } cases[] = {
        {"1Logon name", "", "Logon name"},  // a digit in front of a field text
        {"7", "", ""},                      // a single digit over the text: the free name, empty here
        {"7", "Terminal", "Terminal"},
        {" Logon", "", "Logon"},  // a blank first
        {"12ab", "", "ab"},
        {"Terminal", "", "Terminal"},  // a letter first names a free field
        {"7", "42x", ""},              // a free name the check refuses is not put back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A case with a free name needs code 12, since the name counts only there; the others open
        // on field 4, the logon name.
        auto& e = Open(Req{vrdeng50::gcWho, 1, c.fieldName.empty() ? 4 : 12, "root", c.fieldName});
        auto& field = e.Combos[frmEditRequirement::ComboField];
        field.UserSetText(c.typed);
        EXPECT_EQ(field.Text(), c.kept);
        // After a correction the whole kept text is selected, so the next keystroke replaces it.
        // For an empty result this means a length of 0.
        if (c.kept != c.typed) EXPECT_EQ(field.SelLength(), static_cast<int32_t>(field.Text().size()));
        e.Unload();
    }
    // A letter typed while "in group" shows makes it type 1.
    auto& e = Open(Req{vrdeng50::gcWho, 5, 0, "Admins", ""});
    e.Combos[frmEditRequirement::ComboField].UserSetText("L");
    EXPECT_EQ(e.Combos[frmEditRequirement::ComboType].Text(), "is");
}

TEST_F(RequirementEditor, AFreeFieldNameIsStoredOnTheRequirementWithCode12) {
    // The requirement is made separately to keep a handle on it: the free name goes straight to
    // the object and the owner is told only code 12, so both places have to be checked.
    auto req = Make(Req{vrdeng50::gcWho, 1, 4, "root", ""});
    auto& e = Open(req);
    e.Combos[frmEditRequirement::ComboField].UserSetText("Terminal");
    e.Texts[0].UserSetText("tty1");
    e.EndEditing();
    EXPECT_EQ(req->FieldName(), "Terminal");
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"field 1 12 tty1"}));

    // An emptied field list takes the text saved at the drop-down.
    auto free = Make(Req{vrdeng50::gcWho, 3, 12, "x", "Console"});
    auto& again = Open(free);
    // The handler is called directly to save the current text "Console" before the field is
    // emptied. The commit falls back to that saved text, and type 3 stays as it was.
    again.Combos_DropDown(frmEditRequirement::ComboField);
    again.Combos[frmEditRequirement::ComboField].UserSetText("");
    again.EndEditing();
    EXPECT_EQ(free->FieldName(), "Console");
    EXPECT_EQ(owner.steps.back(), "field 3 12 x");
}

TEST_F(RequirementEditor, AnUnchangedExitRecordsOneStepAndLeavingTheEditorCommits) {
    auto& e = Open(Req{vrdeng50::gcWho, 1, 4, "root", ""});
    EXPECT_TRUE(e.IsEditing());
    e.EndEditing();
    EXPECT_FALSE(e.IsLoaded());
    EXPECT_FALSE(e.IsEditing());
    EXPECT_EQ(e.ParentWindow, nullptr);
    // An exit without a change still goes through the owner once; the editor does not compare old
    // and new values.
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"field 1 4 root"}));
    e.EndEditing();  // not editing: nothing
    EXPECT_EQ(owner.steps.size(), 1u);
}

TEST_F(RequirementEditor, EndTimesOnTheHourMoveBackAMinuteAndMinutesGoToQuarters) {
    // Minutes are rounded first, then an end on the full hour steps back a minute: 17:05 becomes
    // 17:00 and then 16:59, while 17:10 becomes 17:15. Day 1 at 0:00 wraps to day 7 23:59. The
    // start is only rounded, so 8:07 gives 8:00 and stays there.
    struct Case {
        int32_t startHour, startMinute, endDay, endHour, endMinute;
        std::string recorded;
    } cases[] = {
        {9, 0, 6, 17, 0, "time 9 2 09:00 6 16:59"},  {9, 0, 6, 17, 5, "time 9 2 09:00 6 16:59"},
        {9, 0, 6, 17, 10, "time 9 2 09:00 6 17:15"}, {9, 0, 6, 17, 55, "time 9 2 09:00 6 17:59"},
        {9, 0, 1, 0, 0, "time 9 2 09:00 7 23:59"},   {8, 53, 6, 17, 30, "time 9 2 08:59 6 17:30"},
        {8, 0, 6, 17, 30, "time 9 2 08:00 6 17:30"}, {8, 7, 6, 17, 38, "time 9 2 08:00 6 17:45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        auto& e = Open(Req{vrdeng50::gcWhen, 9, 0, "", ""});
        e.DTPickers[0].Hour = c.startHour;
        e.DTPickers[0].Minute = c.startMinute;
        Pick(e.Combos[frmEditRequirement::ComboEndDay], texts.DayText(c.endDay));
        e.DTPickers[1].Hour = c.endHour;
        e.DTPickers[1].Minute = c.endMinute;
        e.EndEditing();
        EXPECT_EQ(owner.steps.back(), c.recorded);
    }
    struct Round {
        // The nearest quarter wins: 22 goes down to 15 and 23 up to 30. From 53 on the result is
        // 59 and not 60, which keeps the time within its hour.
        int16_t in, out;
    } rounds[] = {{0, 0},   {7, 0},   {8, 15},  {22, 15}, {23, 30},
                  {37, 30}, {38, 45}, {52, 45}, {53, 59}, {59, 59}};
    for (const Round& r : rounds) EXPECT_EQ(rv::RoundToQuarter(r.in), r.out) << r.in;
    int32_t day = 3;
    int16_t hour = 5, minute = 0;
    // Works in place on its three arguments. 5:00 becomes 4:59 with the day unchanged, as midnight
    // is not crossed.
    rv::PreviousMinute(day, hour, minute);
    EXPECT_EQ(day, 3);
    EXPECT_EQ(hour, 4);
    EXPECT_EQ(minute, 59);
}

TEST_F(RequirementEditor, EventTypesAndTypedWordsAreRecorded) {
    // Either pick or typed is filled. Picked event types are recorded by their word, except Any,
    // which becomes "*". Typed text such as "Audit*" is recorded as typed and not matched to an
    // entry by its first letter.
    struct Case {
        int32_t field;
        std::string pick, typed, recorded;
    } cases[] = {
        {7, "Success", "", "field 1 7 Success"}, {7, "Failure", "", "field 1 7 Failure"},
        {7, "Warning", "", "field 1 7 Warning"}, {7, "Info", "", "field 1 7 Info"},
        {7, "Any", "", "field 1 7 *"},           {7, "", "Audit*", "field 1 7 Audit*"},
        {5, "Lock", "", "field 1 5 Lock"},       {5, "", "Shred", "field 1 5 Shred"},
        {6, "Printer", "", "field 1 6 Printer"}, {6, "", "Scanner", "field 1 6 Scanner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        auto& e = Open(Req{vrdeng50::gcWhat, 1, c.field, "", ""});
        int list = c.field == 7   ? frmEditRequirement::ComboEventType
                   : c.field == 5 ? frmEditRequirement::ComboAction
                                  : frmEditRequirement::ComboObject;
        if (c.pick.empty()) {
            e.Combos[list].UserSetText(c.typed);
        } else {
            Pick(e.Combos[list], c.pick);
        }
        e.EndEditing();
        // The steps pile up over the cases, so only the latest one belongs to this case.
        EXPECT_EQ(owner.steps.back(), c.recorded);
    }
}

TEST_F(RequirementEditor, ATypeWithoutEntryLeavesTheListEmptyAndRecordsNothing) {
    // Each type is one that the category's list does not offer: 11 is in none of them, 10 is not
    // offered for What, 9 only for When, and 1 not for When.
    struct Case {
        Req req;
    } cases[] = {{{vrdeng50::gcWho, 11, 4, "x", ""}},
                 {{vrdeng50::gcWhat, 10, 6, "x", ""}},
                 {{vrdeng50::gcWho, 9, 0, "", ""}},
                 {{vrdeng50::gcWhen, 1, 4, "x", ""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.req.type);
        auto& e = Open(c.req);
        EXPECT_EQ(e.Combos[frmEditRequirement::ComboType].ListIndex(), -1);
        EXPECT_EQ(e.Combos[frmEditRequirement::ComboType].Text(), "");
        EXPECT_TRUE(e.IsEditing());
        // With no type selected there is nothing to commit, so the editor closes without calling
        // the owner and without reporting an error.
        e.EndEditing();
        EXPECT_FALSE(e.IsLoaded());
    }
    EXPECT_TRUE(owner.steps.empty());
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(RequirementEditor, ARefusedCommitLeavesTheEditorOpenWithItsValues) {
    auto& e = Open(Req{vrdeng50::gcWho, 1, 4, "root", ""});
    e.Texts[0].UserSetText("admin");
    owner.refuse = true;
    // The owner's error is caught and reported once inside the handler instead of reaching the
    // test, and the editor stays in its editing state so that nothing typed is lost.
    e.Form_Deactivate();
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(e.IsLoaded());
    EXPECT_TRUE(e.IsEditing());
    // Activation while already editing must not load the requirement again, or "admin" would be
    // replaced by the stored "root".
    e.Form_Activate();  // back: the values stay
    EXPECT_EQ(e.Texts[0].Text(), "admin");
    owner.refuse = false;
    e.EndEditing();
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"field 1 4 admin"}));
}

// A bare window whose only role is to take the activation away from the editor.
class frmOther : public ui::FormClass<frmOther> {
  public:
    frmOther() : FormClass("frmOther") {}
};

TEST_F(RequirementEditor, AnotherWindowActivatedDeactivatesTheModelessEditor) {
    auto& owned = frmOther::instance();
    owned.Show(ui::vbModeless);
    ui::DoEvents();
    auto req = Make(Req{vrdeng50::gcWho, 1, 4, "root", ""});
    auto& e = frmEditRequirement::instance();
    e.Requirement(req);
    e.ParentWindow = &owner;
    // Open is not used here because it shows the editor without a second argument, while this test
    // needs the other window passed to Show.
    e.Show(ui::vbModeless, &owned);
    ui::DoEvents();
    // Stops the test if editing never began, since leaving the editor would then have nothing to
    // commit.
    ASSERT_TRUE(e.IsEditing());
    // The switch of windows takes effect when the events are processed; the editor then loses
    // activation, commits and unloads itself.
    owned.UserActivate();
    ui::DoEvents();
    EXPECT_FALSE(e.IsLoaded());
    EXPECT_EQ(owner.steps, (std::vector<std::string>{"field 1 4 root"}));
    owned.Unload();
}

TEST_F(RequirementEditor, TestFillComboPassesOnALogonNameIsRequirement) {
    auto& e = Open(Req{vrdeng50::gcWho, 1, 4, "Administrator", ""});
    std::string folder = "fixture";
    EXPECT_TRUE(e.testFillCombo(folder));
    EXPECT_TRUE(e.IsLoaded());
    e.Unload();
    // Field 11 in place of 4 breaks the helper's precondition on the field list, so the call must
    // raise.
    auto& other = Open(Req{vrdeng50::gcWho, 1, 11, "500", ""});
    try {
        other.testFillCombo(folder);
        ADD_FAILURE() << "no assertion error";
    } catch (const rt::Error& err) {
        // The message is matched as a part of the description and letter for letter, including the
        // spelling of the control's name.
        EXPECT_NE(err.Description().find("Precondition Value in cmbFiled is incorrect"), std::string::npos);
    }
}

}  // namespace
