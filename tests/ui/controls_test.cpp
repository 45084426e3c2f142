// Events on code changes, option groups, control arrays, focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Drives the form frmControls, whose handlers append event names and control indexes to gLog, and
// compares that log with an expected sequence. The fixture resets the library, loads the default
// instance and then empties the log, so events of loading stay out of the comparison. Property
// assignments and SetFocus stand for program code, while the User... methods stand for a person;
// several tests show that the two raise different events. Table-driven tests that change the form
// reset it between cases and fetch f again, because the reset discards the old instance. Refused
// operations are expected as rt::Error, in places with a fixed number.
std::vector<std::string> gLog;

class frmControls : public ui::FormClass<frmControls> {
  public:
    // The control arrays are members with initializers, so they exist by the time this body
    // attaches handlers to them. Attaching here, before any load, also means that events raised
    // while loading would reach the log.
    frmControls() : FormClass("frmControls") {
        // Builds a handler that logs the name and the element's index, such as "Checks_Click0". It
        // captures a bare pointer, which stays valid because the names passed below are string
        // literals.
        auto log = [](const char* what) {
            return [what](int i) { gLog.push_back(what + std::to_string(i)); };
        };
        // Logs on entry, before the assignment below raises Change again, so the log gets one line
        // per level of nesting. Element 1 alone is filtered; the others just log.
        Texts.on.Change = [this](int i) {
            gLog.push_back("Texts_Change" + std::to_string(i));
            // A filter: cuts the last character while the text is too long.
            if (i == 1 && Texts[1].Text().size() > 3)
                Texts[1].Text = Texts[1].Text().substr(0, Texts[1].Text().size() - 1);
        };
        // KeyAscii comes by reference, and setting it to 0 swallows the key. Backspace has to be
        // let through, or a typed "\b" would be dropped like a letter and delete nothing.
        Texts.on.KeyPress = [](int i, int& KeyAscii) {
            if (KeyAscii != ui::vbKeyBack && (KeyAscii < '0' || KeyAscii > '9')) KeyAscii = 0;  // digits only
        };
        // Answers with the current value of refuseValidate, so a test can switch between refusing
        // and allowing while the form is open.
        Texts.on.Validate = [this](int i, bool& Cancel) {
            gLog.push_back("Texts_Validate" + std::to_string(i));
            Cancel = refuseValidate;
        };
        Texts.on.GotFocus = log("Texts_GotFocus");
        Texts.on.LostFocus = log("Texts_LostFocus");
        Checks.on.Click = log("Checks_Click");
        Options.on.Click = log("Options_Click");
        Combos.on.Click = log("Combos_Click");
        Combos.on.Change = log("Combos_Change");
        Lists.on.Click = log("Lists_Click");
        // Logs the entry, not the index of the list: ticking entry 1 of Lists(0) gives
        // "Lists_ItemCheck1", followed by "Lists_Click0" from the handler above.
        Lists.on.ItemCheck = [](int i, int item) {
            gLog.push_back("Lists_ItemCheck" + std::to_string(item));
        };
        Commands.on.Click = log("Commands_Click");
    }
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0}};
    // Sparse on purpose of the index tests: 5 lies between the bounds 4 and 14 but names no
    // element.
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {4, 14}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {1, 2, 3, 4}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0, 1}};
    ui::ControlArray<ui::ListBox> Lists{this, "Lists", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    // Read by the Validate handler each time it runs; true keeps the focus where it is.
    bool refuseValidate = false;

  protected:
    // Applied while the form loads. These assignments must raise no events, which
    // DesignValuesRaiseNoEvents checks.
    void Design() override {
        // Makes two option groups, 1 and 2 in one frame, 3 and 4 in the other. Without the
        // containers, setting one option would not show that the other group is left alone.
        Options[1].Container = Frames[4];
        Options[2].Container = Frames[4];
        Options[3].Container = Frames[14];
        Options[4].Container = Frames[14];
        // Turns Combos(1) into a drop-down list, whose Text accepts existing entries only: "BETA"
        // selects "beta", "delta" raises an error. Combos(0) keeps the default style and takes
        // free text.
        Combos[1].Style = 2;
        for (const char* s : {"alpha", "beta", "gamma"}) {
            Combos[0].AddItem(s);
            Combos[1].AddItem(s);
        }
        // Gives the list tick boxes, which the ItemCheck and Selected tests rely on.
        Lists[0].Style = 1;
        Lists[0].AddItem("one");
        Lists[0].AddItem("two");
    }
};

class ControlsTest : public ::testing::Test {
  protected:
    // The order matters: the reset drops the former instance, so f is fetched after it, and the
    // log is emptied last to discard what loading wrote.
    void SetUp() override {
        ui::ResetAll();
        f = &frmControls::instance();
        f->Load();
        gLog.clear();
    }
    void TearDown() override { ui::ResetAll(); }
    frmControls* f = nullptr;
};

// Each row makes one change by code and lists the complete log it should leave; an empty list
// means that the change is silent.
TEST_F(ControlsTest, EventsOnCodeChanges) {
    struct Case {
        const char* name;
        std::function<void(frmControls&)> change;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"text raises Change", [](frmControls& f) { f.Texts[0].Text = "a"; }, {"Texts_Change0"}},
        {"same text raises nothing", [](frmControls& f) { f.Texts[0].Text = ""; }, {}},
        {"check value raises Click",
         [](frmControls& f) { f.Checks[0].Value = ui::vbChecked; },
         {"Checks_Click0"}},
        {"grey check raises Click",
         [](frmControls& f) { f.Checks[0].Value = ui::vbGrayed; },
         {"Checks_Click0"}},
        {"option True raises Click", [](frmControls& f) { f.Options[2].Value = true; }, {"Options_Click2"}},
        {"option False raises nothing", [](frmControls& f) { f.Options[2].Value = false; }, {}},
        {"combo ListIndex raises Click",
         [](frmControls& f) { f.Combos[0].ListIndex = 1; },
         {"Combos_Click0"}},
        {"editable combo Text of an entry: Change and Click",
         [](frmControls& f) { f.Combos[0].Text = "gamma"; },
         {"Combos_Change0", "Combos_Click0"}},
        {"editable combo free text: Change only",
         [](frmControls& f) { f.Combos[0].Text = "zeta"; },
         {"Combos_Change0"}},
        {"drop-down list Text selects the entry",
         [](frmControls& f) { f.Combos[1].Text = "BETA"; },
         {"Combos_Click1"}},
        {"list ListIndex raises Click", [](frmControls& f) { f.Lists[0].ListIndex = 0; }, {"Lists_Click0"}},
        {"list tick by code raises nothing", [](frmControls& f) { f.Lists[0].SetSelected(1, true); }, {}},
        {"button Value clicks", [](frmControls& f) { f.Commands[0].Value = true; }, {"Commands_Click0"}},
    };
    // A fresh form per case keeps the rows independent. Without it an option or check box set by
    // an earlier row could already hold the value, and the change would raise nothing.
    for (const auto& c : cases) {
        ui::ResetAll();
        f = &frmControls::instance();
        f->Load();
        gLog.clear();
        c.change(*f);
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
}

// Traces as "abcdef", "abcde", "abcd", "abc": the handler runs once for each text and stops
// cutting at three characters, hence four log lines.
TEST_F(ControlsTest, ChangeIsReentrant) {
    f->Texts[1].Text = "abcdef";  // the handler cuts one character per re-entry
    EXPECT_EQ(f->Texts[1].Text(), "abc");
    EXPECT_EQ(gLog, std::vector<std::string>(4, "Texts_Change1"));
}

// The replaced handler lengthens the text at every call, so the value differs each time and Change
// never settles. The library has to end the recursion itself with an error that can be caught,
// rather than let the native stack run out.
TEST_F(ControlsTest, EndlessChangeHandlerFailsLoudly) {
    f->Texts.on.Change = [this](int i) { f->Texts[i].Text = f->Texts[i].Text() + "x"; };
    try {
        f->Texts[0].Text = "a";
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), 28);
    }
}

// Setting an option clears the others in the same container. The cleared ones raise no Click, so
// the log shows just the four options that were set.
TEST_F(ControlsTest, OptionButtonsGroupByContainer) {
    f->Options[1].Value = true;
    f->Options[3].Value = true;
    f->Options[2].Value = true;  // clears 1, leaves the other frame alone
    EXPECT_FALSE(f->Options[1].Value());
    EXPECT_TRUE(f->Options[2].Value());
    EXPECT_TRUE(f->Options[3].Value());
    // Moved at run time into the first frame, option 4 joins that group.
    f->Options[4].Container = f->Frames[4];
    // Option 4 now shares a frame with 2 and clears it; 3, its former neighbour, keeps its value.
    f->Options[4].Value = true;
    EXPECT_FALSE(f->Options[2].Value());
    EXPECT_TRUE(f->Options[3].Value());
    EXPECT_EQ(gLog, (std::vector<std::string>{"Options_Click1", "Options_Click3", "Options_Click2",
                                              "Options_Click4"}));
}

// A text box cannot hold other controls, and a frame cannot hold itself, since the chain of
// containers would then have no end.
TEST_F(ControlsTest, ContainerMustBeAContainerOfTheSameForm) {
    EXPECT_THROW(f->Options[1].Container = f->Texts[0], rt::Error);
    EXPECT_THROW(f->Frames[4].Container = f->Frames[4], rt::Error);
}

// Both ways of indexing, with brackets and with parentheses, must raise the error instead of
// creating the element or returning a neighbour.
TEST_F(ControlsTest, MissingControlArrayIndexRaises341) {
    struct Case {
        const char* name;
        std::function<void(frmControls&)> touch;
    };
    const std::vector<Case> cases = {
        {"gap in a sparse array", [](frmControls& f) { (void)f.Frames[5].Caption(); }},
        {"negative index", [](frmControls& f) { f.Texts(-1).Text = "x"; }},
        {"past the end", [](frmControls& f) { (void)f.Options[5].Value(); }},
        {"element unloaded at run time",
         [](frmControls& f) {
             f.Texts.Load(9);
             f.Texts.Unload(9);
             (void)f.Texts[9].Text();
         }},
    };
    // The form is shared by the cases: a failed lookup changes nothing, and the last case unloads
    // the element it loaded, so the bounds below still describe the design.
    for (const auto& c : cases) {
        try {
            c.touch(*f);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), 341) << c.name;
        }
    }
    // The bounds are the lowest and highest existing index, not the size, so a loop from LBound to
    // UBound meets gaps here.
    EXPECT_EQ(f->Frames.LBound(), 4);
    EXPECT_EQ(f->Frames.UBound(), 14);
    EXPECT_EQ(f->Frames.Count(), 2);
}

// The width is changed before the load, so the new element must copy the current state of the
// first one and not its design values.
TEST_F(ControlsTest, RunTimeArrayElementsCopyTheFirstAndStartHidden) {
    f->Texts[0].Width = 2000;
    auto& t = f->Texts.Load(10);
    EXPECT_EQ(t.Width(), 2000);
    EXPECT_FALSE(t.Visible());
    EXPECT_EQ(t.Index(), 10);
    // An index in use cannot be loaded a second time.
    EXPECT_THROW(f->Texts.Load(10), rt::Error);
    EXPECT_THROW(f->Texts.Unload(0), rt::Error);  // made at design time
}

TEST_F(ControlsTest, TrySetFocusDropsAFailingFocusHandler) {
    f->Show();
    // Showing the form first matters: on a hidden form TrySetFocus would return false anyway, and
    // this handler would not be what made it fail.
    f->Texts.on.GotFocus = [](int) { rt::Raise(rt::errc::InvalidProcedureCall, "GotFocus"); };
    EXPECT_FALSE(f->Texts[1].TrySetFocus());
    // The handler's error is consumed, so it does not linger in Err for the caller to trip over.
    EXPECT_EQ(rt::Err().Number, 0);
}

TEST_F(ControlsTest, SetFocusOnHiddenOrDisabledRaises5) {
    f->Show();
    struct Case {
        const char* name;
        std::function<ui::Control&(frmControls&)> prepare;
        bool fails;
    };
    // A control also counts as hidden or disabled through its frame: the options below keep their
    // own Visible and Enabled untouched and are refused all the same.
    const std::vector<Case> cases = {
        {"visible and enabled", [](frmControls& f) -> ui::Control& { return f.Texts[0]; }, false},
        {"hidden",
         [](frmControls& f) -> ui::Control& {
             f.Texts[0].Visible = false;
             return f.Texts[0];
         },
         true},
        {"disabled",
         [](frmControls& f) -> ui::Control& {
             f.Texts[0].Enabled = false;
             return f.Texts[0];
         },
         true},
        {"in a hidden frame",
         [](frmControls& f) -> ui::Control& {
             f.Frames[4].Visible = false;
             return f.Options[1];
         },
         true},
        {"in a disabled frame",
         [](frmControls& f) -> ui::Control& {
             f.Frames[14].Enabled = false;
             return f.Options[3];
         },
         true},
        {"a label takes no focus", [](frmControls& f) -> ui::Control& { return f.Labels[0]; }, true},
        {"form hidden",
         [](frmControls& f) -> ui::Control& {
             f.Hide();
             return f.Texts[2];
         },
         true},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        f = &frmControls::instance();
        f->Show();
        ui::Control& target = c.prepare(*f);
        // Read after prepare, because hiding or disabling a control may move the focus by itself.
        // What is checked is that the failed call moves nothing further.
        ui::Control* before = f->ActiveControl();
        if (c.fails) {
            try {
                target.SetFocus();
                ADD_FAILURE() << c.name << ": no error";
            } catch (const rt::Error& e) {
                EXPECT_EQ(e.Number(), 5) << c.name;
            }
            EXPECT_EQ(f->ActiveControl(), before) << c.name;
        } else {
            target.SetFocus();
            EXPECT_EQ(f->ActiveControl(), &target) << c.name;
            EXPECT_EQ(ui::Screen().ActiveControl(), &target) << c.name;
        }
        // TrySetFocus answers the same without an error.
        ui::ResetAll();
        f = &frmControls::instance();
        f->Show();
        // The preparation is repeated on a new form, since the first half has already changed the
        // focus there.
        ui::Control& again = c.prepare(*f);
        before = f->ActiveControl();
        EXPECT_EQ(again.TrySetFocus(), !c.fails) << c.name;
        EXPECT_EQ(f->ActiveControl(), c.fails ? before : &again) << c.name;
        EXPECT_EQ(rt::Err().Number, 0) << c.name;
    }
}

TEST_F(ControlsTest, FocusEventsAndValidateCancel) {
    f->Show();
    ui::DoEvents();  // activation: the first control in tab order gets the focus
    EXPECT_EQ(f->ActiveControl(), &f->Texts[0]);
    // Drops what activation logged, so the list below starts with the first move made by the test.
    gLog.clear();
    f->Texts[2].SetFocus();  // by code: no Validate
    f->refuseValidate = true;
    EXPECT_FALSE(f->Texts[1].UserFocus());  // by the user: Validate refuses
    EXPECT_EQ(f->ActiveControl(), &f->Texts[2]);
    f->refuseValidate = false;
    EXPECT_TRUE(f->Texts[1].UserFocus());
    // Validate runs on the control being left, number 2. The refused attempt leaves a single
    // Validate line; the allowed one gives Validate, LostFocus and then GotFocus on the new
    // control.
    EXPECT_EQ(gLog, (std::vector<std::string>{"Texts_LostFocus0", "Texts_GotFocus2", "Texts_Validate2",
                                              "Texts_Validate2", "Texts_LostFocus2", "Texts_GotFocus1"}));
}

// The letters of "1a2b3" are zeroed by the KeyPress handler, leaving "123"; backspace passes and
// removes the 3.
TEST_F(ControlsTest, KeyAsciiByReferenceSwallowsKeys) {
    f->Show();
    f->Texts[2].UserType("1a2b3");
    EXPECT_EQ(f->Texts[2].Text(), "123");
    f->Texts[2].UserType("\b");
    EXPECT_EQ(f->Texts[2].Text(), "12");
}

// A person's tick raises ItemCheck and then Click, whereas SetSelected in EventsOnCodeChanges
// raises neither.
TEST_F(ControlsTest, CheckListTickByUserRaisesItemCheck) {
    f->Show();
    f->Lists[0].UserCheck(1, true);
    EXPECT_TRUE(f->Lists[0].Selected(1));
    EXPECT_EQ(gLog, (std::vector<std::string>{"Lists_ItemCheck1", "Lists_Click0"}));
}

// The focus caret follows the current entry; set by code it moves neither the
// current entry nor a tick. A person's tick makes the entry current first, so
// that ItemCheck may hide the caret.
TEST_F(ControlsTest, TheCaretFollowsTheCurrentEntryAndMovesNothingElse) {
    f->Show();
    auto& l = f->Lists[0];
    EXPECT_EQ(l.CaretIndex(), -1);
    l.ListIndex = 1;
    EXPECT_EQ(l.CaretIndex(), 1);
    gLog.clear();
    l.CaretIndex = -1;
    EXPECT_EQ(l.ListIndex(), 1);
    EXPECT_FALSE(l.Selected(0));
    EXPECT_FALSE(l.Selected(1));
    EXPECT_TRUE(gLog.empty());
    // With two entries the accepted range is -1 to 1, where -1 means no caret.
    EXPECT_THROW(l.CaretIndex = 2, rt::Error);
    EXPECT_THROW(l.CaretIndex = -2, rt::Error);
    // Starts at a value that is no list position, so finding 0 later proves that the handler ran
    // and saw the new current entry.
    int32_t seen = -2;
    f->Lists.on.ItemCheck = [&](int, int) {
        seen = l.ListIndex();
        l.CaretIndex = -1;
    };
    l.UserCheck(0, true);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(l.ListIndex(), 0);
    // The caret hidden inside the handler stays hidden: UserCheck must not place it again after
    // ItemCheck returns.
    EXPECT_EQ(l.CaretIndex(), -1);
    EXPECT_TRUE(l.Selected(0));
    l.Clear();
    EXPECT_EQ(l.CaretIndex(), -1);
    // Headless, a scroll bar's arrow has a fixed width.
    EXPECT_EQ(ui::Screen().ScrollArrowWidth(), ui::View::kHeadlessScrollArrowPixels);
}

// Sorting moves entries, so NewIndex is read right after each AddItem. "pear" goes in at 0,
// "Apple" pushes it to 1 and "fig" to 2, and its data, 1, must travel along to ItemData(2).
TEST_F(ControlsTest, ListsKeepDataAndSortedOrder) {
    auto& l = f->Lists[0];
    l.Clear();
    l.Sorted = true;
    l.AddItem("pear");
    l.SetItemData(l.NewIndex(), 1);
    l.AddItem("Apple");
    l.SetItemData(l.NewIndex(), 2);
    l.AddItem("fig");
    l.SetItemData(l.NewIndex(), 3);
    EXPECT_EQ(l.List(0), "Apple");
    EXPECT_EQ(l.List(1), "fig");
    EXPECT_EQ(l.ItemData(2), 1);
    EXPECT_EQ(l.List(3), "");  // beyond the entries
    // Reading a text beyond the end is tolerated, but data and selection at the same position
    // raise an error.
    EXPECT_THROW(l.ItemData(3), rt::Error);
    EXPECT_THROW(l.ListIndex = 3, rt::Error);
    EXPECT_THROW(f->Combos[1].Text = "delta", rt::Error);  // not an entry of a drop-down list
    EXPECT_THROW(f->Checks[0].Value = 3, rt::Error);
}

// Empties the log before loading; the fixture empties it afterwards and would hide such events.
TEST_F(ControlsTest, DesignValuesRaiseNoEvents) {
    ui::ResetAll();
    gLog.clear();
    frmControls::instance().Load();
    EXPECT_TRUE(gLog.empty());
}

}  // namespace
