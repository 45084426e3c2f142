// The wizards' page engine over a tiny wizard: current page, Next's leave
// step, Back from a history or a computed step, the busy guard against the
// close box, the roll-back of commits, and a failure ending on the failure
// page or in the error dialog.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ErrorPathFakes.h"
#include "core/BusyStack.h"
#include "core/EventGuard.h"
#include "core/WizardPages.h"
#include "rt/Error.h"
#include "ui/UI.h"

namespace {

using core::WizardPages;
// Means both "no page" and "no move": Current() answers it when no page applies, and a leave or
// back step answers it to stay put.
constexpr int32_t kStay = WizardPages::kStay;

// Shared by the wizard and the tests. It lies outside the form because unloading writes to it too,
// and it must be cleared before each part whose entries are compared.
std::vector<std::string> gLog;

// Pages 4, 14, 6, 9 (Welcome, Type, Machines, Completing), as frames.
class frmTinyWizard : public ui::FormClass<frmTinyWizard> {
  public:
    frmTinyWizard() : FormClass("frmTinyWizard") {
        Commands.on.Click = [this](int i) { Commands_Click(i); };
        // The page and the busy marker are logged before anything is decided, so the log shows the
        // state in which the leave step ran. A hook set by a test takes precedence over the route,
        // and a page without a route stays.
        pages.SetLeave([this](int32_t page) {
            gLog.push_back("leave " + std::to_string(page) + " busy " + Commands[2].Tag());
            if (leaveHook) return leaveHook(page);
            auto it = route.find(page);
            return it == route.end() ? kStay : it->second;
        });
        // The computed way back depends only on the current page, not on the road taken: 9, 6, 14,
        // 4, and nothing before 4.
        pages.SetBack([](int32_t page) {
            switch (page) {
                case 14:
                    return 4;
                case 6:
                    return 14;
                case 9:
                    return 6;
                default:
                    return kStay;
            }
        });
        // Cancel's Tag makes the busy state visible to the tests: "1" while busy, empty otherwise.
        pages.SetBusyMarker([this](bool on) { Commands[2].Tag = on ? "1" : ""; });
    }
    // Frame 43 is the failure page. It is left out of the page order given to pages below, so it
    // does not count as a page when the current one is looked up.
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {4, 14, 6, 9, 43}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};
    WizardPages pages{*this, Frames, {4, 14, 6, 9}};
    std::map<int32_t, int32_t> route{{4, 14}, {14, 6}, {6, 9}};
    std::function<int32_t(int32_t)> leaveHook;

    void Form_Load() override {
        // The same form instance is shown repeatedly, so what an earlier showing left in the
        // engine goes before the first page appears.
        pages.Reset();
        pages.ShowOnly(4);
    }
    // The engine sets Cancel while a busy guard is held, which keeps the wizard open.
    void Form_QueryUnload(bool& Cancel, int) override { pages.QueryUnload(Cancel); }
    void Form_Unload(bool&) override {
        // The callback runs for an undo step that fails, while rt::Err() still describes that
        // failure.
        pages.RollBack([] { gLog.push_back("roll-back failed: " + rt::Err().Description); });
    }

    // Back (0), Next (1), Cancel (2), as a wizard's button handler does it.
    void Commands_Click(int i) {
        // The guard lasts until the handler returns or throws, so an error from a step cannot
        // leave the wizard busy.
        auto busy = pages.Busy();
        if (i == 0) pages.Back();
        if (i == 1) pages.Next();
        if (i == 2) {
            // The handler's own guard would make Form_QueryUnload refuse this unload, so it has to
            // go first.
            busy.Release();
            Unload();
        }
    }
    int32_t Shown() { return pages.FirstVisibleOf(); }

    // The failure page (frame 43) and a handler that ends on it.
    core::EventGuard guard{"frmTinyWizard"};
    std::string errorText;
    void UseFailurePage() {
        // The engine reads errorText when a handler fails: with a text it calls this step, without
        // one it reports the error.
        pages.SetFailurePage(guard, errorText, [this](const std::string& text) {
            gLog.push_back("failure page: " + text + " error " + std::to_string(rt::Err().Number));
            // Emptied once shown, so that a later failure without a text of its own does not end
            // on this page with the old one.
            errorText.clear();
            pages.ShowOnly(43);
        });
    }
    void GuardedClick(int i) {
        try {
            Commands_Click(i);
        } catch (...) {
            // Called inside the catch block, while the exception is still the current one. The
            // busy guard of Commands_Click is already gone by then through unwinding.
            pages.Fail("Commands_Click");
        }
    }
};

class WizardPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        gLog.clear();
        w = &frmTinyWizard::instance();
        w->Show();
    }
    void TearDown() override { ui::ResetAll(); }
    frmTinyWizard* w = nullptr;
};

TEST_F(WizardPagesTest, CurrentPageAsTheWizardDefinesIt) {
    struct Case {
        const char* name;
        std::vector<int32_t> visible;
        std::function<void(WizardPages&)> define;
        int32_t expected;
    };
    int32_t field = 9;
    // The first two rows show the same frames, 6 and 9, and differ only in the order searched: the
    // wizard's order meets 6 first, the other one 9.
    const std::vector<Case> cases = {
        {"the first visible page frame", {6, 9}, [](WizardPages&) {}, 6},
        {"the first visible of another order",
         {6, 9},
         [](WizardPages& p) {
             p.CurrentIsFirstVisibleOf({4, 14, 9, 6});
         },
         9},
        {"a frame outside every order is no page", {43}, [](WizardPages&) {}, kStay},
        {"a field of the wizard's own", {4}, [&](WizardPages& p) { p.SetCurrent([&] { return field; }); }, 9},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        w = &frmTinyWizard::instance();
        w->Show();
        // Loading has left frame 4 visible, so all frames are hidden before the row's own are
        // shown.
        for (int32_t f : {4, 14, 6, 9, 43}) w->Frames[f].Visible = false;
        for (int32_t f : c.visible) w->Frames[f].Visible = true;
        c.define(w->pages);
        EXPECT_EQ(w->pages.Current(), c.expected) << c.name;
        // Takes back the function a row may have set, since it refers to a local variable of this
        // test.
        w->pages.SetCurrent({});
    }
    // Reading the pages never loads an unloaded wizard.
    w->Unload();
    EXPECT_EQ(w->pages.Current(), kStay);
    EXPECT_FALSE(w->IsLoaded());
}

TEST_F(WizardPagesTest, BackFromTheHistoryOrComputed) {
    struct Case {
        const char* name;
        bool history;
        std::map<int32_t, int32_t> route;
        int nexts;
        std::vector<int32_t> backs;  // the page shown after each Back
    };
    // After the route 4, 6, 9 the history leads back over 6 to 4, while the computed step passes
    // 14, a page that was not shown on the way. The last Back of the longer rows finds nothing
    // before page 4 and stays there.
    const std::vector<Case> cases = {
        {"history: the pages Next left", true, {{4, 14}, {14, 6}, {6, 9}}, 3, {6, 14, 4, 4}},
        {"history: a page Next skipped is skipped back", true, {{4, 6}, {6, 9}}, 2, {6, 4}},
        {"computed: the wizard's own step, whatever the road", false, {{4, 6}, {6, 9}}, 2, {6, 14, 4, 4}},
        {"computed: nothing before the first page", false, {}, 0, {4}},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        w = &frmTinyWizard::instance();
        w->Show();
        w->pages.UseHistory(c.history);
        w->route = c.route;
        for (int i = 0; i < c.nexts; ++i) w->Commands_Click(1);
        std::vector<int32_t> shown;
        for (size_t i = 0; i < c.backs.size(); ++i) {
            w->Commands_Click(0);
            shown.push_back(w->Shown());
        }
        EXPECT_EQ(shown, c.backs) << c.name;
        // With a history, each Back has used up one entry; without one, nothing was recorded.
        EXPECT_TRUE(w->pages.History().empty()) << c.name;
    }
}

TEST_F(WizardPagesTest, LeaveStepDecidesTheMove) {
    struct Case {
        const char* name;
        std::function<int32_t(int32_t)> leave;
        int32_t answer, shown;
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"moves to the page answered", [](int32_t) { return 6; }, 6, 6, true},
        {"a refused check stays", [](int32_t) { return kStay; }, kStay, 4, true},
        {"the same page again is shown again (a page prepared anew)", [](int32_t p) { return p; }, 4, 4,
         true},
        {"a step that closed the wizard moves nothing and loads nothing",
         [this](int32_t) {
             // Next is called directly here, without the guard of a click handler, so the refusal
             // shows that Next holds one itself. Close() gets through all the same, and the 14
             // answered afterwards must be dropped: Next returns kStay.
             EXPECT_FALSE(w->Unload());  // refused while busy
             return w->pages.Close() ? 14 : kStay;
         },
         kStay, kStay, false},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        w = &frmTinyWizard::instance();
        w->Show();
        w->pages.UseHistory();
        w->leaveHook = c.leave;
        int shows = 0;
        // A show step replaces the engine's own showing, so it has to call ShowOnly itself.
        w->pages.SetShow([&](int32_t from, int32_t to, WizardPages::Direction d) {
            ++shows;
            EXPECT_EQ(from, 4) << c.name;
            EXPECT_EQ(d, WizardPages::Direction::Next) << c.name;
            w->pages.ShowOnly(to);
        });
        EXPECT_EQ(w->pages.Next(), c.answer) << c.name;
        EXPECT_EQ(w->IsLoaded(), c.loaded) << c.name;
        if (c.loaded) {
            EXPECT_EQ(w->Shown(), c.shown) << c.name;
            EXPECT_EQ(w->Commands[2].Tag(), "") << c.name;
        }
        // Answering the current page counts as a move and shows it once; kStay shows nothing.
        EXPECT_EQ(shows, c.answer == kStay ? 0 : 1) << c.name;
        // Only a move to another page goes into the history.
        EXPECT_EQ(w->pages.History().size(), c.answer != kStay && c.answer != 4 ? 1u : 0u) << c.name;
    }
}

TEST_F(WizardPagesTest, FailingLeaveStepStaysOnThePage) {
    w->pages.UseHistory();
    // The return type is written out because a body that only raises would be deduced as void.
    w->leaveHook = [](int32_t) -> int32_t { rt::Raise(8009, "engine", "Invalid address"); };
    try {
        w->Commands_Click(1);
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), 8009);
    }
    EXPECT_EQ(w->Shown(), 4);
    EXPECT_TRUE(w->pages.History().empty());
    // The error passed through the handler, and unwinding released the guards on the way.
    EXPECT_FALSE(w->pages.IsBusy());
    EXPECT_EQ(w->Commands[2].Tag(), "");
    // An empty hook puts the route back in charge, so the next click leads from 4 to 14.
    w->leaveHook = nullptr;
    w->Commands_Click(1);  // the next try goes on
    EXPECT_EQ(w->Shown(), 14);
}

TEST_F(WizardPagesTest, BusyGuardRefusesTheClose) {
    // The close box while Next runs (a modal loop inside the leave step).
    bool closed = true;
    w->leaveHook = [&](int32_t) {
        // The close is tried from inside the leave step and its result kept, since the wizard must
        // still be there when the step returns its page.
        closed = w->UserClose();
        return 14;
    };
    w->Commands_Click(1);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w->IsLoaded());
    // The entry reads "busy 1", so the marker was set before the leave step began.
    EXPECT_EQ(gLog, (std::vector<std::string>{"leave 4 busy 1"}));
    EXPECT_EQ(w->Shown(), 14);
    EXPECT_EQ(w->Commands[2].Tag(), "");

    // Guards nest: the marker stays until the outer one ends.
    {
        auto outer = w->pages.Busy();
        {
            auto inner = w->pages.Busy();
            EXPECT_EQ(w->Commands[2].Tag(), "1");
        }
        EXPECT_EQ(w->Commands[2].Tag(), "1");
        EXPECT_FALSE(w->UserClose());
        outer.Release();
        // A second release must do nothing; otherwise it would take away the hold of some other
        // guard.
        outer.Release();  // once only
        EXPECT_EQ(w->Commands[2].Tag(), "");
        // Taken while the released outer guard still exists. At the end of the block both are
        // destroyed, and the wizard must come out exactly not busy.
        auto again = w->pages.Busy();
        EXPECT_TRUE(w->pages.IsBusy());
    }
    EXPECT_FALSE(w->pages.IsBusy());

    // Cancel releases its guard before it unloads: the wizard closes.
    w->leaveHook = nullptr;
    w->Commands_Click(2);
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_FALSE(w->pages.IsBusy());
}

TEST_F(WizardPagesTest, RollBackRunsInReverseUntilFinished) {
    struct Case {
        const char* name;
        std::function<void(frmTinyWizard&)> commits;
        std::vector<std::string> expected;  // gLog at unload
    };
    // The name is captured by value, because the undo step runs at unload, long after this call
    // has returned.
    auto step = [](std::string name) { return [name] { gLog.push_back("undo " + name); }; };
    // Steps are keyed by name. Registering source, schedule and source again leaves two steps,
    // with the second source last and therefore undone first. In the failing row the schedule step
    // raises, is logged, and the source step still runs. After Finish() the stored steps are gone
    // and a late one is not taken.
    const std::vector<Case> cases = {
        {"last commit first",
         [&](frmTinyWizard& f) {
             f.pages.OnRollBack("source", step("source"));
             f.pages.OnRollBack("schedule", step("schedule"));
             f.pages.OnRollBack("membership", step("membership"));
         },
         {"undo membership", "undo schedule", "undo source"}},
        {"a commit made anew replaces its step and comes last",
         [&](frmTinyWizard& f) {
             f.pages.OnRollBack("source", step("first source"));
             f.pages.OnRollBack("schedule", step("schedule"));
             f.pages.OnRollBack("source", step("second source"));
         },
         {"undo second source", "undo schedule"}},
        {"a dropped step does not run",
         [&](frmTinyWizard& f) {
             f.pages.OnRollBack("source", step("source"));
             f.pages.OnRollBack("schedule", step("schedule"));
             f.pages.DropRollBack("schedule");
         },
         {"undo source"}},
        {"a failing step does not stop the others",
         [&](frmTinyWizard& f) {
             f.pages.OnRollBack("source", step("source"));
             f.pages.OnRollBack("schedule", [] { rt::Raise(8211, "engine", "Source in use"); });
         },
         {"roll-back failed: Source in use", "undo source"}},
        {"finished: nothing is undone",
         [&](frmTinyWizard& f) {
             f.pages.OnRollBack("source", step("source"));
             f.pages.Finish();
             f.pages.OnRollBack("late", step("late"));
         },
         {}},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        w = &frmTinyWizard::instance();
        w->Show();
        c.commits(*w);
        gLog.clear();
        w->Commands_Click(2);  // Cancel: Form_Unload rolls back
        EXPECT_EQ(gLog, c.expected) << c.name;
        EXPECT_FALSE(w->pages.HasRollBack()) << c.name;
        // The next showing starts afresh: nothing left over, not finished.
        gLog.clear();
        // Showing loads the form again, and the Reset() in Form_Load clears the finished mark. The
        // unload that follows must find no step left to undo.
        w->Show();
        EXPECT_FALSE(w->pages.Finished()) << c.name;
        w->Unload();
        EXPECT_TRUE(gLog.empty()) << c.name;
    }
}

TEST_F(WizardPagesTest, StepsMapToFramesAndShowStepsSeeTheDirection) {
    // A wizard whose pages are steps 1..4 shown in frames 4, 14, 6, 9.
    std::vector<int32_t> frameOfStep{0, 4, 14, 6, 9};
    // The wizard's own field holds the current step; SetCurrent lets the engine read it, and the
    // show step below writes it.
    int32_t step = 1;
    std::vector<std::string> moves;
    // With this mapping the engine deals in steps and turns them into frames only for showing:
    // step 3 appears as frame 6.
    w->pages.SetFrameOf([&](int32_t s) { return frameOfStep.at(static_cast<size_t>(s)); });
    w->pages.SetCurrent([&] { return step; });
    w->leaveHook = [](int32_t s) { return s == 1 ? 3 : s + 1; };  // step 2 is skipped
    w->pages.SetBack([](int32_t s) { return s == 3 ? 1 : s - 1; });
    // The start, the target and the direction are recorded as text, so "1>3" is a Next and "4<3" a
    // Back.
    w->pages.SetShow([&](int32_t from, int32_t to, WizardPages::Direction d) {
        moves.push_back(std::to_string(from) + (d == WizardPages::Direction::Next ? ">" : "<") +
                        std::to_string(to));
        // Without this, Current() would go on answering the old step and the next click would
        // start from there.
        step = to;
        w->pages.ShowOnly(to);
    });
    w->Commands_Click(1);
    EXPECT_EQ(w->Shown(), 6);
    w->Commands_Click(1);
    EXPECT_EQ(w->Shown(), 9);
    w->Commands_Click(0);
    w->Commands_Click(0);
    EXPECT_EQ(w->Shown(), 4);
    // Both roads skip step 2: Next goes from 1 to 3, and Back from 3 to 1.
    EXPECT_EQ(moves, (std::vector<std::string>{"1>3", "3>4", "4<3", "3<1"}));
    EXPECT_EQ(step, 1);
}

// A failure in a handler, on a wizard with its error path installed.
class WizardFailureTest : public errpathtest::ErrorPathTest {
  protected:
    void SetUp() override {
        ErrorPathTest::SetUp();
        gLog.clear();
        w = &frmTinyWizard::instance();
        w->Show();
    }
    frmTinyWizard* w = nullptr;
};

TEST_F(WizardFailureTest, AnErrorTextEndsOnTheFailurePageElseTheFailureIsReported) {
    // Engine codes: the refused commit, the failure page's own failure.
    constexpr int32_t kRefused = 8211, kShowFailed = 8016;
    // Each row fails the same commit with 8211; what differs is whether a failure page is
    // installed, whether a text was left and whether the page itself fails. The expected result is
    // either frame 43 without a dialog, or page 4 with one.
    const struct Case {
        const char* name;
        bool failurePage;       // SetFailurePage called
        const char* errorText;  // what the failed step left
        bool showFails;         // the failure page's own step raises
        std::vector<std::string> log;
        int32_t reported;  // the engine code of the dialog shown, 0 for none
        int32_t shown;     // the page frame shown afterwards
    } cases[] = {
        {"an error text: the failure page with the text, the error cleared first",
         true,
         "Source in use",
         false,
         {"leave 4 busy 1", "failure page: Source in use error 0"},
         0,
         43},
        {"no error text: the error dialog, the page stays", true, "", false, {"leave 4 busy 1"}, kRefused, 4},
        {"the failure page fails: that failure is reported",
         true,
         "Source in use",
         true,
         {"leave 4 busy 1", "failure page: Source in use error 0"},
         8016,
         4},
        {"no failure page: every failure is reported",
         false,
         "Source in use",
         false,
         {"leave 4 busy 1"},
         8211,
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        gLog.clear();
        w = &frmTinyWizard::instance();
        w->Show();
        // Hidden first, so that finding it visible at the end proves that this row showed it.
        w->Frames[43].Visible = false;
        if (c.failurePage) w->UseFailurePage();
        if (c.showFails) {
            auto show = [this](const std::string& text) {
                gLog.push_back("failure page: " + text + " error " + std::to_string(rt::Err().Number));
                // Raised before any ShowOnly, so page 4 stays and this failure, 8016, is reported
                // in place of the refused commit.
                rt::Raise(rt::vbObjectError + kShowFailed, "VRDENG50", "The database is busy.");
            };
            // Takes the place of the failure page that UseFailurePage has just installed.
            w->pages.SetFailurePage(w->guard, w->errorText, show);
        }
        w->leaveHook = [&](int32_t) -> int32_t {
            // The entry is left on the busy stack when the step raises; clearing it falls to the
            // failure path, as checked below.
            core::Hourglass("Creating event source...");
            w->errorText = c.errorText;
            rt::Raise(rt::vbObjectError + kRefused, "VRDENG50", "Source in use");
        };
        if (c.reported != 0) ExpectDialog();
        w->GuardedClick(1);

        EXPECT_EQ(gLog, c.log);
        // Both sizes are asserted because the entry read next exists only if a dialog was logged.
        ASSERT_EQ(shown.size(), c.reported != 0 ? 1u : 0u);
        ASSERT_EQ(engine.log.size(), shown.size());
        if (c.reported != 0) {
            EXPECT_EQ(engine.log[0].code, c.reported);
        }
        // Frame 43 is outside the page order, so Shown() would not find it and it is asked for
        // separately.
        EXPECT_EQ(w->Frames[43].Visible() ? 43 : w->Shown(), c.shown);
        // Traced once whichever way; the busy stack is empty and no error is left.
        EXPECT_GE(engine.messageQueries.size(), 1u);
        // The first query is for the refused commit, even in the row where the failure page raises
        // an error of its own.
        EXPECT_EQ(engine.messageQueries[0], "8211|||");
        for (const auto& text : core::HourglassStack()) EXPECT_EQ(text, "");
        EXPECT_EQ(rt::Err().Number, 0);
        EXPECT_FALSE(w->pages.IsBusy());
        EXPECT_EQ(w->Commands[2].Tag(), "");
    }
}

}  // namespace
