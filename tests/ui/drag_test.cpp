// A drag in stages: the start at the source, the pointer over the controls it
// crosses, the drop, the completion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Plays drags over a form with two lists, a tab strip and a box, and compares the lines its
// handlers log at each stage. UserDragDrop runs a whole drag in one call, while ui::DragRun lets a
// test take the steps itself with Over, Drop and Cancel. Either way a new target gets enter and
// then over, a target that is left gets leave, and the source hears of the completion last. The
// effect passes through the handlers by reference: the source states what it allows, the target
// picks from that, and the source is told the outcome. The log is shared by the tests, so the
// fixture empties it each time.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Anything other than enter and leave reads as "over".
const char* StateName(int state) {
    switch (state) {
        case ui::vbEnter:
            return "enter";
        case ui::vbLeave:
            return "leave";
        default:
            return "over";
    }
}

// Two lists, a tab strip between them that shows one at a time, and a box
// that takes no drops. The tab strip, when a drag passes over it, shows the
// second list.
class frmDragStages : public ui::FormClass<frmDragStages> {
  public:
    // The handlers look up allows, refuse and dropSets when they run, so a test can change these
    // after the form is shown.
    frmDragStages() : FormClass("frmDragStages") {
        // Supplies the data and the allowed effects. The text "row" comes back in the drop line,
        // which shows that the target receives what was set here.
        Lists.on.OLEStartDrag = [this](int i, ui::DataObject& data, int32_t& allowed) {
            Log().push_back("start " + std::to_string(i));
            data.SetText("row");
            allowed = allows;
        };
        // Logs the horizontal position cut to a whole number. A target that is being left has no
        // say in the effect, hence the early return.
        Lists.on.OLEDragOver = [this](int i, ui::DataObject&, int32_t& effect, int, int shift, float x, float,
                                      int state) {
            Log().push_back(std::string(StateName(state)) + " list " + std::to_string(i) + " at " +
                            std::to_string(static_cast<int>(x)));
            if (state == ui::vbLeave) return;
            // Narrows the offer to one effect. Copy is 1 and move is 2, so an offer of both is 3
            // and becomes 2, or 1 with Ctrl held. An offer of a single effect passes unchanged.
            if (refuse)
                effect = ui::vbDropEffectNone;
            else if (effect == (ui::vbDropEffectCopy | ui::vbDropEffectMove))
                effect = (shift & ui::vbCtrlMask) ? ui::vbDropEffectCopy : ui::vbDropEffectMove;
        };
        // Logs the offered effect before replacing it, so the log keeps the offer even where
        // dropSets answers something else.
        Lists.on.OLEDragDrop = [this](int i, ui::DataObject& data, int32_t& effect, int, int, float, float) {
            Log().push_back("drop " + data.GetText() + " on list " + std::to_string(i) + " effect " +
                            std::to_string(effect));
            if (dropSets != ui::vbDropEffectNone) effect = dropSets;
        };
        Lists.on.OLECompleteDrag = [](int i, int32_t& effect) {
            Log().push_back("complete " + std::to_string(i) + " effect " + std::to_string(effect));
        };
        // Accepts no drop but still gets the drag events, which is enough to swap the lists. The
        // swap waits for the over stage and happens once, as the second list is visible from then
        // on.
        Tabs.on.OLEDragOver = [this](int, ui::DataObject&, int32_t& effect, int, int, float, float,
                                     int state) {
            Log().push_back(std::string(StateName(state)) + " tabs");
            effect = ui::vbDropEffectNone;
            if (state == ui::vbOver && !Lists[1].Visible()) {
                Lists[0].Visible = false;
                Lists[1].Visible = true;
            }
        };
        // Would log "box" if it ran. The box keeps its default drop mode, so the expected logs
        // contain no such line.
        Box.on.OLEDragOver = [](int, ui::DataObject&, int32_t&, int, int, float, float, int) {
            Log().push_back("box");
        };
    }
    ui::ControlArray<ui::ListView> Lists{this, "Lists", {0, 1}};
    ui::Ctl<ui::TabStrip> Tabs{this, "Tabs"};
    ui::Ctl<ui::PictureBox> Box{this, "Box"};
    // When true, a list answers every enter and over with no effect, and the drag ends without a
    // drop.
    bool refuse = false;
    int32_t allows = ui::vbDropEffectCopy | ui::vbDropEffectMove;
    // What the drop answers whatever it was offered (none: the offered effect).
    int32_t dropSets = ui::vbDropEffectNone;

  protected:
    // Lists and tab strip are opened to drops, the box is not. The second list starts hidden, so a
    // drag cannot reach it until the tab strip has shown it.
    void Design() override {
        for (int i : {0, 1}) Lists[i].OLEDropMode = 1;
        Lists[1].Visible = false;
        Tabs->OLEDropMode = 1;
        Tabs->Tabs.Add(-1, "", "One");
        Tabs->Tabs.Add(-1, "", "Two");
    }
};

class DragTest : public ::testing::Test {
  protected:
    // Loads no form; the tests fetch and show it themselves, since a drag needs visible controls.
    void SetUp() override {
        ui::ResetAll();
        Log().clear();
    }
    void TearDown() override { ui::ResetAll(); }
};

TEST_F(DragTest, ADragRunsItsStagesOverTheControlsItCrosses) {
    auto& f = frmDragStages::instance();
    f.Show();
    struct Case {
        const char* name;
        std::vector<ui::DragWaypoint> way;
        int shift;
        bool refuse;
        int32_t effect;
        std::vector<std::string> log;
    };
    // The waypoints come before the drop point, which is x = 20 on list 0 in all cases. With a
    // waypoint at 10 the list is entered at 10 and merely crossed at 20; with none it is entered
    // at 20.
    const std::vector<Case> cases = {
        {"within the list",
         {{&f.Lists[0], 10, 0}},
         0,
         false,
         ui::vbDropEffectMove,
         {"start 0", "enter list 0 at 10", "over list 0 at 10", "over list 0 at 20",
          "drop row on list 0 effect 2", "complete 0 effect 2"}},
        {"Ctrl copies",
         {},
         ui::vbCtrlMask,
         false,
         ui::vbDropEffectCopy,
         {"start 0", "enter list 0 at 20", "over list 0 at 20", "drop row on list 0 effect 1",
          "complete 0 effect 1"}},
        {"a control that takes no drops gets nothing",
         {{&f.Lists[0], 10, 0}, {&*f.Box, 5, 5}},
         0,
         false,
         ui::vbDropEffectMove,
         {"start 0", "enter list 0 at 10", "over list 0 at 10", "leave list 0 at 10", "enter list 0 at 20",
          "over list 0 at 20", "drop row on list 0 effect 2", "complete 0 effect 2"}},
        {"refused: the target is left, nothing dropped",
         {},
         0,
         true,
         ui::vbDropEffectNone,
         {"start 0", "enter list 0 at 20", "over list 0 at 20", "leave list 0 at 20", "complete 0 effect 0"}},
    };
    // The form is reused, because a drag within list 0 leaves its layout as it was. Just the log
    // and the refusal are set anew.
    for (const auto& c : cases) {
        Log().clear();
        f.refuse = c.refuse;
        EXPECT_EQ(ui::Control::UserDragDrop(f.Lists[0], f.Lists[0], 20, 0, ui::vbLeftButton, c.shift, c.way),
                  c.effect)
            << c.name;
        EXPECT_EQ(Log(), c.log) << c.name;
    }
}

TEST_F(DragTest, OverATabTheOtherListIsShownAndTakesTheDrop) {
    auto& f = frmDragStages::instance();
    f.Show();
    // The constructor already starts the drag, so "start 0" is logged before the first Over.
    ui::DragRun run(f.Lists[0]);
    ASSERT_TRUE(run.Active());
    EXPECT_EQ(run.Over(&f.Lists[0], 10, 0, 0), ui::vbDropEffectMove);
    EXPECT_EQ(run.Over(&*f.Tabs, 5, 5, 0), ui::vbDropEffectNone);
    EXPECT_TRUE(f.Lists[1].Visible());
    // Works because the tab strip has made this list visible. The source is hidden by now and
    // still receives its completion.
    EXPECT_EQ(run.Over(&f.Lists[1], 30, 0, 0), ui::vbDropEffectMove);
    EXPECT_EQ(run.Target(), &f.Lists[1]);
    // Takes no control or position: the drop goes to the current target, list 1.
    EXPECT_EQ(run.Drop(0), ui::vbDropEffectMove);
    EXPECT_FALSE(run.Active());
    EXPECT_EQ(Log(), (std::vector<std::string>{"start 0", "enter list 0 at 10", "over list 0 at 10",
                                               "leave list 0 at 10", "enter tabs", "over tabs", "leave tabs",
                                               "enter list 1 at 30", "over list 1 at 30",
                                               "drop row on list 1 effect 2", "complete 0 effect 2"}));
}

// A target that answers more than it was offered: the source completes with
// what it allowed, so a copy-only source is never told to remove its item.
TEST_F(DragTest, TheSourceHearsOnlyOfAnEffectItAllowed) {
    auto& f = frmDragStages::instance();
    f.Show();
    f.allows = ui::vbDropEffectCopy;
    // The target answers 3 where 1 was offered. What the source hears is the part it allowed, so
    // both the result and the completion line are 1.
    f.dropSets = ui::vbDropEffectCopy | ui::vbDropEffectMove;
    EXPECT_EQ(ui::Control::UserDragDrop(f.Lists[0], f.Lists[0], 20, 0, ui::vbLeftButton, 0),
              ui::vbDropEffectCopy);
    EXPECT_EQ(Log(), (std::vector<std::string>{"start 0", "enter list 0 at 20", "over list 0 at 20",
                                               "drop row on list 0 effect 1", "complete 0 effect 1"}));
}

TEST_F(DragTest, ACancelledOrAbandonedDragCompletesWithNoEffect) {
    auto& f = frmDragStages::instance();
    f.Show();
    {
        ui::DragRun run(f.Lists[0]);
        run.Over(&f.Lists[1], 3, 0, 0);  // hidden: takes no part
        run.Over(&f.Lists[0], 4, 0, 0);
        // Cancelling first sends leave to the current target and then completes the source with
        // effect 0.
        run.Cancel();
        EXPECT_FALSE(run.Active());
        EXPECT_EQ(run.Effect(), ui::vbDropEffectNone);
    }
    {
        // Neither dropped nor cancelled: the end of this block destroys the run, which must then
        // leave the target and complete the source as Cancel does.
        ui::DragRun abandoned(f.Lists[0]);
        abandoned.Over(&f.Lists[0], 5, 0, 0);
    }
    // List 1 does not appear at all, as it was hidden when the pointer crossed it, and the two
    // runs leave the same sequence.
    EXPECT_EQ(Log(), (std::vector<std::string>{"start 0", "enter list 0 at 4", "over list 0 at 4",
                                               "leave list 0 at 4", "complete 0 effect 0", "start 0",
                                               "enter list 0 at 5", "over list 0 at 5", "leave list 0 at 5",
                                               "complete 0 effect 0"}));
}

}  // namespace
