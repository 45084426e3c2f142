// Posted events, DoEvents and timers on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Runs a form with three timers, posted events and a modal form on the virtual clock, and checks
// what ran and when. The handlers write into gLog, which the tests then compare with exact entries
// such as "t1@300". AdvanceTime moves the clock and fires the timers that fall due on the way,
// while DoEvents runs one turn of posted events. ResetAll puts the clock back to 0 between cases,
// so the expected times count from the start of a case.
std::vector<std::string> gLog;

class frmTimers : public ui::FormClass<frmTimers> {
  public:
    frmTimers() : FormClass("frmTimers") {
        // The entry is written before the flags are looked at, so a tick that disables its own
        // timer is still in the log.
        Timers.on.Timer = [this](int i) {
            gLog.push_back("t" + std::to_string(i) + "@" + std::to_string(ui::Now()));
            if (i == 1 && stopAfterFirst) Timers[1].Enabled = false;
            if (i == 0 && pumpInside) ui::DoEvents();
        };
    }
    ui::ControlArray<ui::Timer> Timers{this, "Timers", {0, 1, 2}};
    bool stopAfterFirst = false;
    bool pumpInside = false;

  protected:
    void Design() override {
        Timers[0].Interval = 1000;
        Timers[1].Interval = 300;
        Timers[2].Interval = 5000;
        Timers[2].Enabled = false;  // disabled at design time
    }
};

class LoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        gLog.clear();
    }
    void TearDown() override { ui::ResetAll(); }
};

TEST_F(LoopTest, TimersFireInOrderOfVirtualTime) {
    struct Case {
        const char* name;
        std::function<void(frmTimers&)> run;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"nothing before the interval", [](frmTimers&) { ui::AdvanceTime(299); }, {}},
        {"two timers interleave",
         [](frmTimers&) { ui::AdvanceTime(1000); },
         {"t1@300", "t1@600", "t1@900", "t0@1000"}},
        {"disabling inside the handler stops it",
         [](frmTimers& f) {
             f.stopAfterFirst = true;
             ui::AdvanceTime(1000);
         },
         {"t1@300", "t0@1000"}},
        {"enabling starts the interval from now",
         [](frmTimers& f) {
             // With timers 0 and 1 off, the clock reaches 1000 without an entry. Timer 2 then
             // counts its 5000 from there and ticks at 6000, not at 5000.
             f.Timers[0].Enabled = false;
             f.Timers[1].Enabled = false;
             ui::AdvanceTime(1000);
             f.Timers[2].Enabled = true;
             ui::AdvanceTime(5000);
         },
         {"t2@6000"}},
        {"no ticks once the form is unloaded",
         [](frmTimers& f) {
             f.Unload();
             ui::AdvanceTime(10000);
         },
         {}},
        {"a handler that pumps does not tick itself again",
         [](frmTimers& f) {
             f.Timers[1].Enabled = false;
             f.pumpInside = true;
             ui::AdvanceTime(2000);
         },
         {"t0@1000", "t0@2000"}},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        gLog.clear();
        auto& f = frmTimers::instance();
        f.Load();
        c.run(f);
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
}

TEST_F(LoopTest, TimersTickInsideModalLoops) {
    auto& f = frmTimers::instance();
    f.Load();
    f.Timers[1].Enabled = false;
    class frmModal : public ui::FormClass<frmModal> {
      public:
        frmModal() : FormClass("frmModal") {}
    };
    // The script has to be in place before Show, because a modal Show comes back after the form
    // has gone. Of the 2500 passed inside it, timer 0 uses two intervals; its third tick would be
    // due at 3000.
    ui::headless().ScriptModal("frmModal", [](ui::Form& m) {
        ui::AdvanceTime(2500);
        m.Unload();
    });
    frmModal::instance().Show(ui::vbModal);
    EXPECT_EQ(gLog, (std::vector<std::string>{"t0@1000", "t0@2000"}));
}

TEST_F(LoopTest, PostedEventsRunAtTheNextTurnOnly) {
    ui::Post([] {
        gLog.push_back("first");
        // Posted while a turn is running, so it waits for the next DoEvents instead of extending
        // the current one.
        ui::Post([] { gLog.push_back("posted by first"); });
    });
    EXPECT_TRUE(gLog.empty());
    ui::DoEvents();
    EXPECT_EQ(gLog, (std::vector<std::string>{"first"}));
    ui::DoEvents();
    EXPECT_EQ(gLog, (std::vector<std::string>{"first", "posted by first"}));
    EXPECT_EQ(ui::PendingEvents(), 0u);
}

TEST_F(LoopTest, RunawayTimerIsBounded) {
    auto& f = frmTimers::instance();
    f.Load();
    // An interval of 1 would mean 100000000 ticks in the call below; AdvanceTime raises an error
    // instead of working through them.
    f.Timers[1].Interval = 1;
    EXPECT_THROW(ui::AdvanceTime(100000000), rt::Error);
}

}  // namespace
