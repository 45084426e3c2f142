// Life cycle, implicit load, default instances, activation and modal show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Checks how windows load, activate, resize, unload and terminate by letting them write
// "tag.event" lines to gLog and comparing the whole sequence. Logged supplies these handlers to
// ordinary forms, while the MDI frame has handlers of its own names and logs by itself. Tests add
// lines starting with "--" to show whether an event ran inside a call or later, in ui::DoEvents. A
// modal Show does not return until its form is hidden or unloaded, so a driver has to be
// registered beforehand to act as the person. The later tests use plain forms to check layout,
// screen positions and help requests.
std::vector<std::string> gLog;

void Log(const std::string& who, const std::string& what) { gLog.push_back(who + "." + what); }

// A window that logs its life cycle under its own tag.
template <class D>
class Logged : public ui::FormClass<D> {
  public:
    // The base is built before the member, so it gets a copy of the name while the string is
    // intact, and tag takes it over afterwards.
    explicit Logged(std::string name) : ui::FormClass<D>(name), tag(std::move(name)) {}
    // Can be changed per object, so that the log tells two instances of one class apart.
    std::string tag;
    // Copied into Cancel by the handlers below, where true refuses the unload at that stage. The
    // tests turn them off again, so no refusal remains when the library is reset.
    bool cancelQuery = false, cancelUnload = false;
    int lastUnloadMode = -1;
    void Form_Initialize() override { Log(tag, "Initialize"); }
    void Form_Load() override { Log(tag, "Load"); }
    void Form_Activate() override { Log(tag, "Activate"); }
    void Form_Deactivate() override { Log(tag, "Deactivate"); }
    void Form_Resize() override { Log(tag, "Resize"); }
    // The mode is part of the logged name: 0 for the close box, 1 for an Unload call, 4 for a
    // child closed along with its frame.
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override {
        Log(tag, "QueryUnload" + std::to_string(UnloadMode));
        lastUnloadMode = UnloadMode;
        Cancel = cancelQuery;
    }
    void Form_Unload(bool& Cancel) override {
        Log(tag, "Unload");
        Cancel = cancelUnload;
    }
    void Form_Terminate() override { Log(tag, "Terminate"); }
};

// The form used by most of the life-cycle tests, with a text, a caption and a button caption set
// at design time, so a reload can be told from a form that kept its changes.
class frmA : public Logged<frmA> {
  public:
    // Logs text changes as well, so an event raised by the design-time text would show up as an
    // extra line in the life-cycle logs.
    frmA() : Logged("frmA") {
        Texts.on.Change = [](int i) { Log("frmA", "Texts_Change" + std::to_string(i)); };
    }
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 3}};
    ui::Ctl<ui::CommandButton> cmdOK{this, "cmdOK"};
    std::string remembered;  // a field: survives unload
    // Makes Form_Load unload its own form, for the test of error 364.
    bool unloadInLoad = false;
    void Form_Load() override {
        Logged::Form_Load();
        if (unloadInLoad) Unload();
    }

  protected:
    void Design() override {
        Caption = "Designed";
        Texts[0].Text = "design";
        cmdOK->Caption = "OK";
    }
};

class frmB : public Logged<frmB> {
  public:
    frmB() : Logged("frmB") {}
};

// A dialog with a result property, shown modally.
class frmDialog : public Logged<frmDialog> {
  public:
    frmDialog() : Logged("frmDialog") {
        // Reads the text before closing. After Unload, touching Texts(0) would load the form again
        // and give its design-time text.
        Commands.on.Click = [this](int i) {
            Cancelled = (i == 1);
            Result = Texts[0].Text;
            if (hideOnly) {
                Hide();
            } else {
                Unload();
            }
        };
    }
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};
    // Starts as true, so a dialog that was closed without a button counts as cancelled. Like
    // Result it is a plain field, which the caller can still read after the unload.
    bool Cancelled = true;
    // Selects how the buttons close the dialog: hidden, it stays loaded, otherwise it is unloaded.
    // A modal Show ends in both cases.
    bool hideOnly = false;
    std::string Result;

  protected:
    // Enter then presses button 0 and Escape button 1, whichever control has the focus.
    void Design() override {
        Commands[0].Default = true;
        Commands[1].Cancel = true;
    }
};

// Logs no Initialize, so sequences that load the frame begin with "frmFrame.Load".
class frmFrame : public ui::MDIFormClass<frmFrame> {
  public:
    frmFrame() : MDIFormClass("frmFrame") {}
    void MDIForm_Load() override { Log("frmFrame", "Load"); }
    void MDIForm_Activate() override { Log("frmFrame", "Activate"); }
    // Leaves Cancel alone: a refusal to close the frame comes from a child in these tests.
    void MDIForm_QueryUnload(bool& Cancel, int UnloadMode) override {
        Log("frmFrame", "QueryUnload" + std::to_string(UnloadMode));
    }
    void MDIForm_Unload(bool& Cancel) override { Log("frmFrame", "Unload"); }
};

class frmChild1 : public Logged<frmChild1> {
  public:
    // Declared in the constructor, so the form is known as a child before it loads; showing it
    // then loads the frame too.
    frmChild1() : Logged("frmChild1") { SetMDIChild(); }
};
class frmChild2 : public Logged<frmChild2> {
  public:
    frmChild2() : Logged("frmChild2") { SetMDIChild(); }
};

using Log_t = std::vector<std::string>;

class FormTest : public ::testing::Test {
  protected:
    // Names the class that serves as frame for MDI children. Tests that work with frmPanes set
    // frmFrame again when they finish.
    void SetUp() override {
        ui::UseMDIFrame<frmFrame>();
        ui::ResetAll();
        gLog.clear();
    }
    void TearDown() override { ui::ResetAll(); }
};

TEST_F(FormTest, LifeCycleOrder) {
    struct Case {
        const char* name;
        std::function<void()> run;
        Log_t expected;
    };
    const std::vector<Case> cases = {
        {"load then unload",
         [] {
             // Unload ends the load, not the object: the default instance is kept, so no Terminate
             // follows.
             frmA::instance().Load();
             frmA::instance().Unload();
         },
         {"frmA.Initialize", "frmA.Load", "frmA.QueryUnload1", "frmA.Unload"}},
        {"show modeless, then the loop delivers Activate",
         [] {
             // Resize runs during Show, but Activate waits for the message loop, as the marker
             // between them shows.
             frmA::instance().Show();
             gLog.push_back("-- shown");
             ui::DoEvents();
         },
         {"frmA.Initialize", "frmA.Load", "frmA.Resize", "-- shown", "frmA.Activate"}},
        {"close box unloads with mode 0",
         [] {
             frmA::instance().Show();
             ui::DoEvents();
             frmA::instance().UserClose();
         },
         {"frmA.Initialize", "frmA.Load", "frmA.Resize", "frmA.Activate", "frmA.QueryUnload0",
          "frmA.Unload"}},
        {"query unload cancels",
         [] {
             frmA::instance().Load();
             frmA::instance().cancelQuery = true;
             // Refused at the first question, so Form_Unload does not run and the form stays
             // loaded.
             EXPECT_FALSE(frmA::instance().Unload());
             EXPECT_TRUE(frmA::instance().IsLoaded());
             frmA::instance().cancelQuery = false;
         },
         {"frmA.Initialize", "frmA.Load", "frmA.QueryUnload1"}},
        {"unload cancels",
         [] {
             frmA::instance().Load();
             frmA::instance().cancelUnload = true;
             // Here both events run before the refusal takes effect, and the form is still loaded
             // afterwards.
             EXPECT_FALSE(frmA::instance().Unload());
             EXPECT_TRUE(frmA::instance().IsLoaded());
             frmA::instance().cancelUnload = false;
         },
         {"frmA.Initialize", "frmA.Load", "frmA.QueryUnload1", "frmA.Unload"}},
        {"release of the default instance terminates it",
         [] {
             frmA::instance().Load();
             // Releasing a loaded form unloads it first, with the usual events, and then
             // terminates it.
             frmA::releaseInstance();
         },
         {"frmA.Initialize", "frmA.Load", "frmA.QueryUnload1", "frmA.Unload", "frmA.Terminate"}},
        {"a second instance has its own life",
         [] {
             auto other = ui::New<frmA>();
             // Form_Initialize ran inside New, before the tag was changed, so that first line
             // still says "frmA"; from Load on it says "other".
             other->tag = "other";
             other->Load();
             frmA::instance().Load();
             other.reset();  // still loaded: the forms collection holds it
             gLog.push_back("-- released");
             // The front entry is the other instance, since it was loaded first. Unloading removes
             // it from the collection, its last holder, so Terminate follows at once.
             ui::Forms().front()->Unload();
         },
         {"frmA.Initialize", "other.Load", "frmA.Initialize", "frmA.Load", "-- released",
          "other.QueryUnload1", "other.Unload", "other.Terminate"}},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        // Emptied after the reset, so that events raised by closing the previous case's forms do
        // not count for this one.
        gLog.clear();
        c.run();
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
}

// Any access to a control or window property of an unloaded form loads it, even a read or a Hide,
// but does not show it.
TEST_F(FormTest, TouchingAControlOrPropertyLoads) {
    struct Case {
        const char* name;
        std::function<void(frmA&)> touch;
    };
    const std::vector<Case> cases = {
        {"control array element", [](frmA& f) { (void)f.Texts[3].Text(); }},
        {"single control", [](frmA& f) { (void)f.cmdOK->Caption(); }},
        {"form caption set", [](frmA& f) { f.Caption = "New"; }},
        {"form property read", [](frmA& f) { (void)f.Width(); }},
        {"visible read", [](frmA& f) { (void)f.Visible(); }},
        {"array count", [](frmA& f) { (void)f.Texts.Count(); }},
        {"hide", [](frmA& f) { f.Hide(); }},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        gLog.clear();
        auto& f = frmA::instance();
        // Writing a plain field is no such access, which the next check confirms.
        f.remembered = "kept";
        EXPECT_FALSE(f.IsLoaded()) << c.name;
        c.touch(f);
        EXPECT_TRUE(f.IsLoaded()) << c.name;
        EXPECT_EQ(gLog, (Log_t{"frmA.Initialize", "frmA.Load"})) << c.name;
        // Raw reads the stored value without the implicit load that Visible() can trigger.
        EXPECT_FALSE(f.Visible.Raw()) << c.name;
    }
}

TEST_F(FormTest, FieldsSurviveUnloadControlsAreRecreated) {
    auto& f = frmA::instance();
    f.remembered = "name";
    // This access loads the form; the run-time changes that follow all belong to this load.
    f.Texts[0].Text = "typed";
    f.Texts.Load(7);
    f.Texts[7].Text = "extra";
    f.Caption = "Changed";
    f.Unload();
    EXPECT_EQ(f.remembered, "name");
    EXPECT_EQ(&frmA::instance(), &f);  // an unload does not make a new object
    gLog.clear();
    EXPECT_EQ(f.Texts[0].Text(), "design");  // reloads, design-time values again
    // Elements loaded at run time are not part of the design, so the reload brings back indexes 0
    // and 3 alone.
    EXPECT_FALSE(f.Texts.Exists(7));
    EXPECT_EQ(f.Caption(), "Designed");
    EXPECT_EQ(gLog, (Log_t{"frmA.Load"}));  // Initialize ran once only
}

TEST_F(FormTest, DefaultInstanceRecreatedAfterRelease) {
    auto* first = &frmA::instance();
    first->remembered = "old";
    // The form was not loaded, so Terminate comes without any unload events. The object is gone
    // afterwards and first must not be used.
    frmA::releaseInstance();
    EXPECT_FALSE(frmA::hasInstance());
    // Asking for the instance builds a new object, with Initialize run again and its fields at
    // their initial values.
    auto& second = frmA::instance();
    EXPECT_EQ(second.remembered, "");
    EXPECT_EQ(gLog, (Log_t{"frmA.Initialize", "frmA.Terminate", "frmA.Initialize"}));
}

TEST_F(FormTest, UnloadInsideLoadMakesShowRaise364) {
    auto& f = frmA::instance();
    f.unloadInLoad = true;
    try {
        // Show loads the form, whose Form_Load unloads it again, so there is nothing left to show
        // and the call raises an error.
        f.Show();
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), 364);
    }
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_TRUE(ui::Forms().empty());
}

// The collection follows the order of loading, and a second instance of a class gets an entry of
// its own.
TEST_F(FormTest, FormsCollectionInLoadOrder) {
    frmB::instance().Load();
    frmA::instance().Load();
    auto extra = ui::New<frmB>();
    extra->Load();
    auto forms = ui::Forms();
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[0].get(), &frmB::instance());
    EXPECT_EQ(forms[1].get(), &frmA::instance());
    EXPECT_EQ(forms[2].get(), extra.get());
    EXPECT_TRUE(ui::AnyFormNamed("frmA"));
    // Names are compared with regard to case unless the second argument is true.
    EXPECT_FALSE(ui::AnyFormNamed("FRMA"));
    EXPECT_TRUE(ui::AnyFormNamed("FRMA", true));
    frmA::instance().Unload();
    // The collection is fetched again, as forms is a copy from before the unload.
    EXPECT_EQ(ui::Forms().size(), 2u);
}

// Loads and shows appear in the log at once; the rows tell which activations wait for the loop and
// which run inside the call.
TEST_F(FormTest, ActivationRule) {
    struct Case {
        const char* name;
        std::function<void()> run;
        Log_t expected;
    };
    const std::vector<Case> cases = {
        {"a top-level form is active at once, Activate waits for the loop",
         [] {
             frmA::instance().Show();
             EXPECT_EQ(ui::Screen().ActiveForm(), &frmA::instance());
             gLog.push_back("-- no pump yet");
             ui::DoEvents();
             // The second turn must add nothing: a pending Activate is delivered once.
             ui::DoEvents();
         },
         {"frmA.Initialize", "frmA.Load", "frmA.Resize", "-- no pump yet", "frmA.Activate"}},
        {"a second form takes over at the next turn",
         [] {
             frmA::instance().Show();
             ui::DoEvents();
             frmB::instance().Show();
             // The switch from one form to the other happens as a whole in this turn, with
             // Deactivate of the old form before Activate of the new one.
             ui::DoEvents();
         },
         {"frmA.Initialize", "frmA.Load", "frmA.Resize", "frmA.Activate", "frmB.Initialize", "frmB.Load",
          "frmB.Resize", "frmA.Deactivate", "frmB.Activate"}},
        {"hiding the active form hands activation back at once",
         [] {
             frmA::instance().Show();
             ui::DoEvents();
             frmB::instance().Show();
             ui::DoEvents();
             gLog.clear();
             // No loop turn is needed here, because the other form is already shown and takes over
             // within the call.
             frmB::instance().Hide();
             EXPECT_EQ(ui::Screen().ActiveForm(), &frmA::instance());
         },
         {"frmB.Deactivate", "frmA.Activate"}},
        {"unloading the active form: no Deactivate, the previous form is activated",
         [] {
             frmA::instance().Show();
             ui::DoEvents();
             frmB::instance().Show();
             ui::DoEvents();
             gLog.clear();
             // The closing form gets its unload events in place of Deactivate, and the one below
             // is activated after they are done.
             frmB::instance().Unload();
         },
         {"frmB.QueryUnload1", "frmB.Unload", "frmA.Activate"}},
        {"a form shown and closed before the loop ran never activates",
         [] {
             frmA::instance().Show();
             ui::DoEvents();
             frmB::instance().Show();
             // The activation still pending for this form is dropped with it. The first form was
             // not deactivated yet, so it gets no second Activate either.
             frmB::instance().Unload();
             ui::DoEvents();
         },
         {"frmA.Initialize", "frmA.Load", "frmA.Resize", "frmA.Activate", "frmB.Initialize", "frmB.Load",
          "frmB.Resize", "frmB.QueryUnload1", "frmB.Unload"}},
        {"an MDI child activates at once inside its frame",
         [] {
             frmFrame::instance().Load();
             frmChild1::instance().Show();
             // Placed after the first Show to prove that a child's Activate runs before Show
             // returns, without DoEvents.
             gLog.push_back("-- returned");
             frmChild2::instance().Show();
             EXPECT_EQ(frmFrame::instance().ActiveForm(), &frmChild2::instance());
             EXPECT_EQ(ui::Screen().ActiveForm(), &frmChild2::instance());
         },
         {"frmFrame.Load", "frmChild1.Initialize", "frmChild1.Load", "frmChild1.Resize", "frmChild1.Activate",
          "-- returned", "frmChild2.Initialize", "frmChild2.Load", "frmChild2.Resize", "frmChild1.Deactivate",
          "frmChild2.Activate"}},
        {"unloading the active child activates the one before",
         [] {
             frmChild1::instance().Show();
             frmChild2::instance().Show();
             gLog.clear();
             frmChild2::instance().Unload();
             EXPECT_EQ(frmFrame::instance().ActiveForm(), &frmChild1::instance());
         },
         {"frmChild2.QueryUnload1", "frmChild2.Unload", "frmChild1.Activate"}},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        gLog.clear();
        c.run();
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
}

TEST_F(FormTest, MdiFrameUnloadsChildrenFirst) {
    frmChild1::instance().Show();  // loads the frame
    frmChild2::instance().Show();
    EXPECT_TRUE(frmFrame::instance().IsLoaded());
    // Loading a child brings the frame into being but does not make it visible.
    EXPECT_FALSE(frmFrame::instance().Visible.Raw());
    gLog.clear();
    frmFrame::instance().UserClose();
    // All children are asked before the first one is unloaded, so a refusal leaves none of them
    // half closed. The frame's own Unload comes last.
    EXPECT_EQ(gLog, (Log_t{"frmFrame.QueryUnload0", "frmChild1.QueryUnload4", "frmChild2.QueryUnload4",
                           "frmChild1.Unload", "frmChild2.Unload", "frmFrame.Unload"}));
    EXPECT_TRUE(ui::Forms().empty());
}

TEST_F(FormTest, MdiChildCancelStopsTheFrameClosing) {
    frmChild1::instance().Show();
    frmChild1::instance().cancelQuery = true;
    // One refusing child keeps both the frame and itself loaded.
    EXPECT_FALSE(frmFrame::instance().Unload());
    EXPECT_TRUE(frmFrame::instance().IsLoaded());
    EXPECT_TRUE(frmChild1::instance().IsLoaded());
    frmChild1::instance().cancelQuery = false;
}

TEST_F(FormTest, ModalShowReturnsOnHideOrUnload) {
    struct Case {
        const char* name;
        bool hideOnly;
        int button;
        bool cancelled;
        bool loadedAfter;
    };
    // The rows cover both ways out of a modal dialog and both buttons. After hiding, the dialog is
    // still loaded, and its fields can be read either way.
    const std::vector<Case> cases = {
        {"OK unloads", false, 0, false, false},
        {"Cancel unloads", false, 1, true, false},
        {"OK hides", true, 0, false, true},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        gLog.clear();
        frmA::instance().Show();
        ui::DoEvents();
        auto& d = frmDialog::instance();
        // A field, so setting it does not load the dialog; Load is therefore still to come within
        // Show.
        d.hideOnly = c.hideOnly;
        // Registered before Show, which runs the driver once the dialog is active. The driver
        // types a text and clicks the button of the row, and that click ends the modal state.
        ui::headless().ScriptModal("frmDialog", [&](ui::Form& f) {
            gLog.push_back("-- driver");
            auto& dlg = static_cast<frmDialog&>(f);
            dlg.Texts[0].UserSetText("typed");
            dlg.Commands[c.button].UserClick();
        });
        // Drops the Initialize line of the dialog and the start of frmA, so the expected log
        // begins with Load.
        gLog.clear();
        d.Show(ui::vbModal, &frmA::instance());
        gLog.push_back("-- returned");
        EXPECT_EQ(d.Cancelled, c.cancelled) << c.name;
        EXPECT_EQ(d.Result, "typed") << c.name;
        EXPECT_EQ(d.IsLoaded(), c.loadedAfter) << c.name;
        // A modal form is activated inside Show itself, with no loop turn by the caller.
        Log_t expected = {"frmDialog.Load", "frmDialog.Resize", "frmA.Deactivate", "frmDialog.Activate",
                          "-- driver"};
        // Hiding deactivates the dialog; unloading runs the two unload events instead. In both
        // cases the owner is active again before Show returns.
        if (c.hideOnly) {
            expected.push_back("frmDialog.Deactivate");
        } else {
            expected.push_back("frmDialog.QueryUnload1");
            expected.push_back("frmDialog.Unload");
        }
        expected.push_back("frmA.Activate");
        expected.push_back("-- returned");
        EXPECT_EQ(gLog, expected) << c.name;
    }
}

// A modal dialog that opens another one is activated again when that one closes,
// whoever owns the inner one: the forms below an open modal dialog cannot be active.
TEST_F(FormTest, ClosingANestedModalDialogActivatesTheDialogBelow) {
    for (bool ownedByTheFrame : {false, true}) {
        SCOPED_TRACE(ownedByTheFrame ? "inner dialog owned by the form below"
                                     : "inner dialog owned by the outer");
        ui::ResetAll();
        frmA::instance().Show();
        ui::DoEvents();
        ui::headless().ScriptModal("frmB", [&](ui::Form& outer) {
            // Registered from within the outer driver, while the outer dialog is already open, for
            // the dialog that the outer one is about to show.
            ui::headless().ScriptModal(
                "frmDialog", [](ui::Form& d) { static_cast<frmDialog&>(d).Commands[0].UserClick(); });
            gLog.clear();
            // The owner is the single difference between the two rounds, and the log must be the
            // same: frmB returns to the front even if frmA owns the inner dialog.
            frmDialog::instance().Show(ui::vbModal, ownedByTheFrame ? &frmA::instance() : &outer);
            gLog.push_back("-- inner returned");
            EXPECT_EQ(ui::Screen().ActiveForm(), &outer);
            // Ends the outer modal state. Without it the driver would return with its form still
            // open, which counts as a failure.
            outer.Unload();
        });
        frmB::instance().Show(ui::vbModal, &frmA::instance());
        gLog.push_back("-- outer returned");
        EXPECT_EQ(gLog, (Log_t{"frmDialog.Initialize", "frmDialog.Load", "frmDialog.Resize",
                               "frmB.Deactivate", "frmDialog.Activate", "frmDialog.QueryUnload1",
                               "frmDialog.Unload", "frmB.Activate", "-- inner returned", "frmB.QueryUnload1",
                               "frmB.Unload", "frmA.Activate", "-- outer returned"}));
        EXPECT_EQ(ui::Screen().ActiveForm(), &frmA::instance());
    }
}

TEST_F(FormTest, EnterAndEscapePressDefaultAndCancel) {
    for (bool enter : {true, false}) {
        ui::ResetAll();
        auto& d = frmDialog::instance();
        ui::headless().ScriptModal("", [&](ui::Form& f) {
            if (enter) {
                f.UserPressEnter();
            } else {
                f.UserPressEscape();
            }
        });
        d.Show(ui::vbModal);
        // Enter clicks button 0 and sets Cancelled to false, Escape clicks button 1 and leaves it
        // true.
        EXPECT_EQ(d.Cancelled, !enter);
    }
}

// With no driver nobody could close the dialog, so Show raises an error that names the form
// instead of waiting.
TEST_F(FormTest, UndrivenModalFormFailsInsteadOfHanging) {
    auto& d = frmDialog::instance();
    try {
        d.Show(ui::vbModal);
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), ui::errNoModalDriver);
        EXPECT_NE(e.Description().find("frmDialog"), std::string::npos);
    }
    // The failure is also recorded, so it can still be found where calling code catches the error.
    EXPECT_EQ(ui::headless().Failures().size(), 1u);
    EXPECT_FALSE(d.IsModal());
}

TEST_F(FormTest, ModalDriverThatLeavesTheFormOpenFails) {
    // The driver returns without hiding or unloading the form, so the modal state would have no
    // end; this is an error too.
    ui::headless().ScriptModal("frmDialog", [](ui::Form&) {});
    EXPECT_THROW(frmDialog::instance().Show(ui::vbModal), rt::Error);
    EXPECT_EQ(ui::headless().Failures().size(), 1u);
}

TEST_F(FormTest, ResizeOnSizeChange) {
    auto& f = frmA::instance();
    f.Load();
    gLog.clear();
    // Raises the first Resize; the Move below raises the second, one event for width and height
    // together. Changing Left moves the window and raises none.
    f.Width = 6000;
    f.Width = 6000;  // unchanged: nothing
    f.Move(0, 0, 7000, 5000);
    f.Left = 100;
    EXPECT_EQ(gLog, (Log_t{"frmA.Resize", "frmA.Resize"}));
    // The inner area is the outer size less a border of 4 pixels on each side, at 15 units to a
    // pixel: 7000 - 120 = 6880. The height also loses a title bar of 22 pixels: 5000 - 120 - 330 =
    // 4550.
    EXPECT_EQ(f.ScaleWidth(), 7000 - 2 * 4 * 15);
    EXPECT_EQ(f.ScaleHeight(), 5000 - 2 * 4 * 15 - 22 * 15);
}

// A dialog laid out with the design helpers.
class frmDesigned : public ui::FormClass<frmDesigned> {
  public:
    frmDesigned() : FormClass("frmDesigned") {}
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0}};
    // Read by Design while the form loads, so a test has to set it before Load.
    int border = 3;

  protected:
    void Design() override {
        // Set ahead of the client size, because the width of the border counts towards the outer
        // size that gives an inner area of 5000 by 2000.
        BorderStyle = border;
        SetClientSize(5000, 2000);
        Frames[0].Move(120, 120, 3000, 1500);
        // The position is relative to the frame, so Left stays 240 although the frame itself
        // starts at 120.
        Texts[1].MoveInto(Frames[0], 240, 360, 2000, 285);
        // Differs from the order in which the controls are declared, so the tab indexes checked
        // below can only come from this call.
        SetTabOrder({&Commands[0], &Texts[1], &Texts[0]});
    }
};

TEST_F(FormTest, DesignHelpersSizeTheInnerAreaOrderTheTabsAndPlaceInAFrame) {
    // The two border styles have different widths, yet the inner area must come out the same.
    for (int border : {3, 2}) {
        SCOPED_TRACE(border);
        ui::ResetAll();
        auto& f = frmDesigned::instance();
        f.border = border;
        f.Load();
        EXPECT_EQ(f.ScaleWidth(), 5000);
        EXPECT_EQ(f.ScaleHeight(), 2000);
        EXPECT_EQ(f.Commands[0].TabIndex(), 0);
        EXPECT_EQ(f.Texts[1].TabIndex(), 1);
        EXPECT_EQ(f.Texts[0].TabIndex(), 2);
        EXPECT_EQ(f.Texts[1].Container().get(), &f.Frames[0]);
        EXPECT_EQ(f.Texts[1].Left(), 240);
        EXPECT_EQ(f.Texts[1].Width(), 2000);
        // A control that was put in no container reports none; it stands on the form itself.
        EXPECT_EQ(f.Texts[0].Container().get(), nullptr);
    }
}

TEST_F(FormTest, AWindowWithoutCaptionControlBoxAndButtonsHasNoTitleBar) {
    struct Case {
        int border;
        const char* caption;
        bool controlBox, minButton;
        bool titleBar;
    };
    // With a border, any one of caption, control box or an effective button is enough for a title
    // bar. The minimise button counts for style 2 but not for style 3, and a form without a border
    // has no title bar whatever else is set.
    const Case cases[] = {
        {3, "", false, true, false},  // a fixed dialog has no minimise button anyway
        {3, "Splash", false, false, true}, {3, "", true, false, true},           {2, "", false, true, true},
        {2, "", false, false, false},      {0, "Borderless", true, true, false},
    };
    auto& f = frmA::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.border) + " '" + c.caption + "'");
        // The form is reused, so each round sets all the properties that have a part in the
        // result.
        f.BorderStyle = c.border;
        f.Caption = c.caption;
        f.ControlBox = c.controlBox;
        f.MinButton = c.minButton;
        f.MaxButton = false;
        EXPECT_EQ(f.HasTitleBar(), c.titleBar);
        // Style 2 has a border of 4 pixels and style 3 one of 3. A style 2 form with a title bar
        // therefore loses 2 * 60 + 330 = 450 units of height.
        const int32_t border = c.border == 0 ? 0 : (c.border == 2 ? 4 : 3) * 15;
        EXPECT_EQ(f.ScaleHeight(), f.Height() - 2 * border - (c.titleBar ? 22 * 15 : 0));
    }
}

// A frame with a pane on the left, a bar at the bottom and a status bar inside the bar.
class frmPanes : public ui::MDIFormClass<frmPanes> {
  public:
    frmPanes() : MDIFormClass("frmPanes") {}
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1}};
    ui::Ctl<ui::StatusBar> Status{this, "Status"};

  protected:
    // Align 3 docks the pane to the left and Align 2 the bar to the bottom, where it gets the
    // width the pane leaves. The status bar sits inside the bar and is not aligned, so it keeps
    // the place given here.
    void Design() override {
        Move(0, 0, 9000, 6000);
        Pictures[0].Align = 3;
        Pictures[0].Width = 1500;
        Pictures[1].Align = 2;
        Pictures[1].Height = 375;
        Status->Container = &Pictures[1];
        Status->Move(0, 0, 1200, 300);
    }
};

TEST_F(FormTest, AlignedControlsTakeUpTheRoomOfOneShownHiddenOrResized) {
    ui::UseMDIFrame<frmPanes>();
    auto& f = frmPanes::instance();
    f.Show();
    // The width between the borders: 9000 - 120 = 8880. Next to a pane of 1500 the bar starts at
    // 1500 and is 7380 wide.
    const int32_t inner = f.Width() - 2 * 4 * 15;
    EXPECT_EQ(f.Pictures[1].Left(), 1500);
    EXPECT_EQ(f.Pictures[1].Width(), inner - 1500);
    struct Case {
        const char* what;
        std::function<void()> change;
        int32_t left, width;
    };
    // The rows build on each other and must run in this order: the pane is shown again after it
    // was hidden, then widened to 2000, which leaves 6880, and finally released from its edge,
    // which gives the bar the full width.
    const Case cases[] = {
        {"pane hidden", [&] { f.Pictures[0].Visible = false; }, 0, inner},
        {"pane shown", [&] { f.Pictures[0].Visible = true; }, 1500, inner - 1500},
        {"pane widened", [&] { f.Pictures[0].Width = 2000; }, 2000, inner - 2000},
        {"pane no longer aligned", [&] { f.Pictures[0].Align = 0; }, 0, inner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(f.Pictures[1].Left(), c.left);
        EXPECT_EQ(f.Pictures[1].Width(), c.width);
        // The status bar stays where its window put it, inside the bar.
        EXPECT_EQ(f.Status->Left(), 0);
        EXPECT_EQ(f.Status->Top(), 0);
        EXPECT_EQ(f.Status->Width(), 1200);
    }
    // Closes this frame before frmFrame is made the frame class again for the other tests.
    ui::ResetAll();
    ui::UseMDIFrame<frmFrame>();
}

// A child window of the frame with a box, to find on the screen.
class frmPlaced : public ui::FormClass<frmPlaced> {
  public:
    frmPlaced() : FormClass("frmPlaced") { SetMDIChild(); }
    ui::Ctl<ui::TextBox> txtName{this, "txtName"};

  protected:
    // Both positions are relative, the form's to the frame and the box's to the form, so a shift
    // of either window must carry over to the box.
    void Design() override {
        Move(600, 300, 6000, 4500);
        txtName->Move(750, 450, 1500, 300);
    }
};

// Headless, a control's window on the screen is reckoned from the model: its
// container's place, its form's, and an MDI child's frame's.
TEST_F(FormTest, AControlsScreenRectFollowsItsContainerItsFormAndTheFrame) {
    ui::UseMDIFrame<frmPanes>();
    auto& frame = frmPanes::instance();
    frame.Show();
    const auto bar = ui::ScreenRectOf(frame.Pictures[1]);
    const auto status = ui::ScreenRectOf(*frame.Status);
    // Both results are optional and are checked before they are used.
    ASSERT_TRUE(bar && status);
    // Compares the two rectangles with each other, so the frame's own place on the screen cancels
    // out. Screen values are pixels, hence the division by 15: the status bar is 80 by 20.
    EXPECT_EQ(status->left - bar->left, frame.Status->Left() / 15);
    EXPECT_EQ(status->top - bar->top, frame.Status->Top() / 15);
    EXPECT_EQ(status->width, 1200 / 15);
    EXPECT_EQ(status->height, 300 / 15);

    frmPlaced::instance().Show();
    const auto before = ui::ScreenRectOf(frmPlaced::instance().txtName);
    ASSERT_TRUE(before.has_value());
    // The frame moves from (0, 0) to (1500, 750), and the child then from a left of 600 to 900
    // with its top unchanged. The box therefore shifts by (1500 + 300) / 15 = 120 pixels across
    // and 750 / 15 = 50 down.
    frame.Move(1500, 750, frame.Width(), frame.Height());
    frmPlaced::instance().Move(900, 300, 6000, 4500);
    const auto after = ui::ScreenRectOf(frmPlaced::instance().txtName);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->left - before->left, (1500 + 300) / 15);
    EXPECT_EQ(after->top - before->top, 750 / 15);
    ui::ResetAll();
    ui::UseMDIFrame<frmFrame>();
}

}  // namespace

namespace {

// A dialog whose texts stand out of their creation order on the form.
class frmHelpful : public ui::FormClass<frmHelpful> {
  public:
    frmHelpful() : FormClass("frmHelpful") {}
    ui::Ctl<ui::Label> lblLower{this, "lblLower"};
    ui::Ctl<ui::Frame> fraBox{this, "fraBox"};
    ui::Ctl<ui::CheckBox> chkInside{this, "chkInside"};
    ui::Ctl<ui::Label> lblTop{this, "lblTop"};
    ui::Ctl<ui::Label> lblHidden{this, "lblHidden"};
    ui::Ctl<ui::TextBox> txtName{this, "txtName"};
    ui::Ctl<ui::CommandButton> cmdOK{this, "cmdOK"};

  protected:
    // Positions are chosen so that reading order differs from declaration order: lblTop is at 120,
    // lblLower at 900 and the box at 1300. The check box has a top of 300 inside the box, which is
    // 1600 on the form, so it comes after the box's caption.
    void Design() override {
        Caption = "Add &Things";
        HelpContextID = 33010;
        lblLower->Move(120, 900, 2000, 255);
        // Holds both uses of the ampersand: the single one marks the access key and disappears,
        // the doubled one stands for a real "&" and gives "Name & size:".
        lblLower->Caption = "&Name && size:";
        fraBox->Move(120, 1300, 4000, 900);
        fraBox->Caption = "Options";
        chkInside->Container = fraBox.shared();
        chkInside->Move(120, 300, 2000, 255);
        chkInside->Caption = "&Keep";
        lblTop->Move(120, 120, 4000, 255);
        lblTop->Caption = "Welcome to the wizard.";
        // Lies between the two visible labels, so its text would land in the middle of the result
        // if hidden labels were not skipped.
        lblHidden->Move(120, 500, 2000, 255);
        lblHidden->Caption = "hidden";
        lblHidden->Visible = false;
        txtName->Move(2200, 900, 1000, 315);
        txtName->Text = "typed text";
        cmdOK->Caption = "OK";
    }
};

TEST(FormHelp, F1AsksForTheTopicWithTheCaptionAndTheWindowsOwnTexts) {
    // This test has no fixture and clears the library itself, so that the list of requests starts
    // empty.
    ui::ResetAll();
    auto& f = frmHelpful::instance();
    f.Show();
    // Headless, the request is recorded instead of opening a help window, and the checks read that
    // record.
    f.UserHelp();
    ASSERT_EQ(ui::headless().HelpRequests().size(), 1u);
    const ui::HelpRequest r = ui::headless().HelpRequests()[0];
    // A form with a context id asks for that topic with command 1, in contrast to command 3 for
    // the contents further down.
    EXPECT_EQ(r.command, 1);
    EXPECT_EQ(r.context, 33010);
    EXPECT_EQ(r.title, "Add Things");
    // In reading order, without access keys; hidden labels, boxes and buttons left out.
    EXPECT_EQ(r.text, "Welcome to the wizard.\nName & size:\nOptions\nKeep");
    // Without a context id the request is for the contents.
    EXPECT_EQ(f.HelpRequestFor(0).command, 3);
    f.Unload();
}

}  // namespace
