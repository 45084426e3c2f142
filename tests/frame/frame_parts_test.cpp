/*
 * Checks smaller parts of the frame one by one: the scrolling of a tree during a drag, the choice
 * of image lists by colour depth, pictures on menu items, and the marks, counters and window
 * entries the frame keeps. The scroll tests pass drag positions to one shared scroller and move
 * the clock by hand, so an event has to come before the tick it should affect. The other frame
 * tests use a frame shown without its start-up, which leaves session and logon out of play. A
 * small form with one tree serves both as drag target and as a plain window to register.
 */
#include "FrameFixture.h"
#include "contracts/Audit.h"
#include "contracts/Policies.h"
#include "frame/frmDragOverScroll.h"
#include "frame/frmResources.h"

namespace {

using frametest::FrameTest;

// ---- drag auto-scroll --------------------------------------------------------------

class frmTreeHost : public ui::FormClass<frmTreeHost> {
  public:
    frmTreeHost() : FormClass("frmTreeHost") {}
    ui::Ctl<ui::TreeView> Tree{this, "Tree"};

  protected:
    void Design() override {
        Tree->Move(0, 0, 3000, 3000);
        for (int i = 0; i < 400; ++i) Tree->Nodes.Add({}, {}, {}, "node " + std::to_string(i));
    }
};

class DragScroll : public ::testing::Test {
  protected:
    void SetUp() override {
        // The scroller and the tree form are shared instances that outlive a test; resetting
        // before and after keeps a pending scroll from reaching the next one.
        frametest::ResetConsole();
        frmTreeHost::instance().Show();
        tree().SetTopIndex(100);
    }
    void TearDown() override { frametest::ResetConsole(); }
    static ui::TreeView& tree() { return *frmTreeHost::instance().Tree; }
    static frmDragOverScroll& scroll() { return frmDragOverScroll::instance(); }
    // Feeds the scroller directly, as the tree's own drag event would; y is measured from the top
    // of the tree.
    static void Over(float y) { scroll().TreeView_OLEDragOver(tree(), y); }
};

TEST_F(DragScroll, ZonesAreStrictAndTheUpperOneWins) {
    struct Case {
        float treeHeight, y;
        int expected;  // -1 none, 0 up, 1 down
    };
    // The cases fix two zones 175 deep with open ends: up for 0 < y < 175, down for height - 175 <
    // y < height. At height 3000 the lower zone starts above 2825, so 2825 gives none and 2826
    // gives down. At height 300 the zones overlap between 125 and 175: 150 and 174.5 lie in both
    // and scroll up, while 200 lies in the lower one alone.
    const Case cases[] = {{3000, 0, -1},    {3000, 1, 0},     {3000, 174, 0},  {3000, 175, -1},
                          {3000, 1500, -1}, {3000, 2825, -1}, {3000, 2826, 1}, {3000, 2999, 1},
                          {3000, 3000, -1}, {3000, -5, -1},   {300, 150, 0},   {300, 174.5f, 0},
                          {300, 200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.treeHeight << " " << c.y);
        tree().Height = static_cast<int32_t>(c.treeHeight);
        Over(c.y);
        // The scroller is not reset between cases, so a case without a zone also has to cancel
        // what the case before left pending, as 175 does after 174.
        EXPECT_EQ(scroll().ScrollPending(), c.expected != -1);
        EXPECT_EQ(scroll().Timers[0].Enabled(), c.expected != -1);
        // The direction counts only while a scroll is pending; otherwise it may hold an old value.
        if (c.expected != -1) {
            EXPECT_EQ(scroll().ScrollDirection(), c.expected);
        }
    }
}

TEST_F(DragScroll, EachEventInAZoneBuysOneLineAtTheNextTick) {
    Over(100);
    EXPECT_EQ(tree().TopIndex(), 100);
    // The event itself moves nothing, it just marks a scroll as pending. One advance of 100 brings
    // one tick, which uses up the mark and moves the top line from 100 to 99.
    ui::AdvanceTime(100);
    EXPECT_EQ(tree().TopIndex(), 99);
    // The tick after scrolls nothing more and switches the timer off.
    ui::AdvanceTime(100);
    EXPECT_EQ(tree().TopIndex(), 99);
    EXPECT_FALSE(scroll().Timers[0].Enabled());
    ui::AdvanceTime(1000);
    EXPECT_EQ(tree().TopIndex(), 99);
}

TEST_F(DragScroll, AStreamOfEventsScrollsOneLinePerTick) {
    for (int i = 0; i < 5; ++i) {
        Over(2950);
        // A second event before the tick adds nothing, because pending is a flag and not a count:
        // ten events over five ticks move the tree five lines, from 100 to 105.
        Over(2950);
        ui::AdvanceTime(100);
    }
    EXPECT_EQ(tree().TopIndex(), 105);
}

TEST_F(DragScroll, LeavingTheZoneStopsAtOnce) {
    Over(100);
    ui::AdvanceTime(100);
    Over(100);
    // The first event was used up by the tick and gave 99. The second is still pending when the
    // pointer reaches the middle, which cancels it, so the next 500 bring no move.
    Over(1500);
    ui::AdvanceTime(500);
    EXPECT_EQ(tree().TopIndex(), 99);
}

TEST_F(DragScroll, ASecondTreeTakesOverTheScrolling) {
    auto other = ui::New<frmTreeHost>();
    other->Show();
    other->Tree->SetTopIndex(50);
    Over(100);
    // Replaces both the tree and the direction of the pending scroll. The one tick then moves the
    // second tree from 50 to 51 and leaves the first at 100.
    scroll().TreeView_OLEDragOver(*other->Tree, 2950);
    ui::AdvanceTime(100);
    EXPECT_EQ(tree().TopIndex(), 100);
    EXPECT_EQ(other->Tree->TopIndex(), 51);
    other->Unload();
}

// ---- image lists and menu icons ----------------------------------------------------------

TEST(Resources, ImageListsFollowTheColourDepth) {
    frametest::ResetConsole();
    struct Case {
        int bits;
        const char* small;
        const char* large;
    };
    // Depths 4 and 8 share one pair of lists, and 16, 24 and 32 another. A depth outside these,
    // such as 1 or 15, falls back to ImageList16 for the large pictures too.
    const Case cases[] = {{4, "ImageLists(0)", "ImageLists(2)"},  {8, "ImageLists(0)", "ImageLists(2)"},
                          {16, "ImageLists(1)", "ImageLists(3)"}, {24, "ImageLists(1)", "ImageLists(3)"},
                          {32, "ImageLists(1)", "ImageLists(3)"}, {1, "ImageList16", "ImageList16"},
                          {15, "ImageList16", "ImageList16"}};
    frmResources& r = frmResources::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // The same form instance answers for each depth, so the choice must be made at each call
        // and not once at load.
        ui::Screen().SetColorDepth(c.bits);
        auto small = r.CurrentImageList();
        auto large = r.CurrentImage32List();
        ASSERT_TRUE(small && large);
        EXPECT_EQ(small->FullName(), c.small);
        EXPECT_EQ(large->FullName(), c.large);
    }
    // The sets hold the same number of pictures, so an index means the same picture in each.
    EXPECT_EQ(r.ImageLists[0].ListImages.Count(), r.ImageList16->ListImages.Count());
    EXPECT_EQ(r.ImageLists[1].ListImages.Count(), r.ImageLists[3].ListImages.Count());
    // Using the lists must not bring the form that holds them onto the screen.
    EXPECT_FALSE(r.Visible());
    // This test has no fixture, so it does the closing reset itself.
    frametest::ResetConsole();
}

class MenuIcons : public FrameTest {};

TEST_F(MenuIcons, PicturesGoOnThePlainMenuItemsByPosition) {
    frmMain& f = ShownFrameWithoutStartUp();
    clsMenuIcons icons;
    icons.Form(f);
    icons.Imagelist(frmResources::instance().ImageListMenus);
    // The arguments are the menu's position on the bar, the item's position in that menu and the
    // picture index: menu 1 holds mnuEditUndo at 0 and mnuEditDelete at 11. The result is 1 when
    // an item was found.
    EXPECT_EQ(icons.SetMenuIcon(1, 0, 6), 1);
    EXPECT_EQ(f.Menu("mnuEditUndo").Bitmap().index, 6);
    EXPECT_EQ(icons.SetMenuIcon(1, 11, 1), 1);
    EXPECT_EQ(f.Menu("mnuEditDelete").Bitmap().index, 1);
    // A position with no item or no menu gives 0 quietly, whereas a picture index outside the list
    // raises an error.
    EXPECT_EQ(icons.SetMenuIcon(1, 99, 1), 0);
    EXPECT_EQ(icons.SetMenuIcon(40, 0, 1), 0);
    EXPECT_THROW(icons.SetMenuIcon(1, 0, 99), rt::Error);

    frmTreeHost::instance().Show();
    // The same object can be pointed at another form; one without menus gives 0 for any position
    // tried.
    icons.Form(frmTreeHost::instance());
    EXPECT_EQ(icons.SetMenuIcon(0, 0, 1), 0);
}

// ---- frame members ----------------------------------------------------------------------

class FrameMembers : public FrameTest {};

TEST_F(FrameMembers, TheNavigationTreeFocusSetsThePaneMark) {
    frmMain& f = ShownFrameWithoutStartUp();
    f.Pictures[1].Visible = true;
    bool markAtGotFocus = false;
    // Records the mark from inside the event, since handlers of GotFocus may already ask for it:
    // the frame has to set it before they run.
    f.TreeViews.on.GotFocus = [&](int i) {
        if (i == 0) markAtGotFocus = f.NavigateActive();
    };
    ASSERT_TRUE(f.TreeViews[0].UserFocus());
    EXPECT_TRUE(f.NavigateActive());
    EXPECT_TRUE(markAtGotFocus);
    // The literal is above the largest int32_t, 2147483647, so the cast turns it into the negative
    // value in which colours are held.
    EXPECT_EQ(f.Labels[0].BackColor(), static_cast<int32_t>(0x80000002u));
    EXPECT_EQ(f.Labels[0].ForeColor(), static_cast<int32_t>(0x80000009u));
    ASSERT_TRUE(f.TreeViews[1].UserFocus());
    EXPECT_FALSE(f.NavigateActive());
    EXPECT_EQ(f.Labels[0].BackColor(), static_cast<int32_t>(0x80000003u));
    EXPECT_EQ(f.Labels[0].ForeColor(), static_cast<int32_t>(0x80000013u));

    // With the hook gone, focusing the first tree no longer sets the mark, which stays false from
    // the step before.
    frame::UnhookFocus();
    f.TreeViews[0].UserFocus();
    EXPECT_FALSE(f.NavigateActive());
    // The handler refers to locals of this test, so it must be removed before they go out of
    // scope.
    f.TreeViews.on.GotFocus = nullptr;
}

TEST_F(FrameMembers, TheStatusBarFillsItsArea) {
    frmMain& f = ShownFrameWithoutStartUp();
    f.Pictures[2].Height = 400;
    // The resize makes the bar take the new inner size of its picture box; the height of 400 was
    // set just before.
    f.UserResize(9000, 7000);
    EXPECT_EQ(f.StatusBar->Width(), f.Pictures[2].ScaleWidth());
    EXPECT_EQ(f.StatusBar->Height(), f.Pictures[2].ScaleHeight());
    EXPECT_EQ(f.StatusBar->Panels.Count(), 6);
    EXPECT_EQ(f.StatusBar->Panels(2).Text(), "Vorlane Server");
    EXPECT_EQ(f.StatusBar->Panels(3).Text(), "Vorlane User");
}

TEST_F(FrameMembers, WindowMenuEntriesOfPolicyEditors) {
    frmMain& f = ShownFrameWithoutStartUp();
    auto a = ui::New<frmTreeHost>();
    auto b = ui::New<frmTreeHost>();
    auto& windowMenu = f.SSActiveToolBars->Tools("ID_mnuWINDOW").SubTools;
    int32_t before = windowMenu.Count();
    f.RegisterNewMDI("Policy A", *a);
    f.RegisterNewMDI("Policy B", *b);
    // A caption already registered adds no second entry, even with another window, so the count
    // rises by two and not three.
    f.RegisterNewMDI("Policy A", *b);
    EXPECT_EQ(windowMenu.Count(), before + 2);
    EXPECT_EQ(f.SSActiveToolBars->Tools("ID_WINDOW__Policy A").Caption(), "Policy A");
    f.UnregisterMDI("Policy A");
    // Removing an unknown caption is ignored; of the two calls one takes effect and the count ends
    // at before + 1.
    f.UnregisterMDI("Policy X");
    EXPECT_EQ(windowMenu.Count(), before + 1);
    EXPECT_TRUE(windowMenu.Contains("ID_WINDOW__Policy B"));
    EXPECT_FALSE(f.SSActiveToolBars->Tools.Exists("ID_WINDOW__Policy A"));
    EXPECT_TRUE(f.IsRegisteredMDI("Policy B"));
}

TEST_F(FrameMembers, TheMenuEventCountIsNotClamped) {
    frmMain& f = ShownFrameWithoutStartUp();
    f.IncreaseMenuEventEnableCount();
    f.DecreaseMenuEventEnableCount();
    f.DecreaseMenuEventEnableCount();
    // One increase and two decreases give -1. The calls must therefore be paired: after a surplus
    // decrease, the next window's increase only gets back to 0, which looks like no window at all.
    EXPECT_EQ(f.MenuEventEnableCount(), -1);
}

TEST_F(FrameMembers, ThePolicyEditorCountSwitchesItsToolbarTool) {
    frmMain& f = ShownFrameWithoutStartUp();
    ui::Tool& tool = f.SSActiveToolBars->Tools("ID_VIEW_TOOLBARS_mnuGROUPINGPOLICY");
    // Switched off first, so that the enabled state seen below can only come from the opening.
    tool.Enabled = false;
    f.GroupingPolicyOpen();
    f.GroupingPolicyOpen();
    EXPECT_TRUE(tool.Enabled());
    EXPECT_TRUE(f.OpenedGroupingPolicy());
    // Two editors are open, so the first close leaves the tool enabled and the second disables it.
    f.GroupingPolicyClose();
    EXPECT_TRUE(tool.Enabled());
    f.GroupingPolicyClose();
    EXPECT_FALSE(tool.Enabled());
    EXPECT_FALSE(f.OpenedGroupingPolicy());
}

TEST_F(FrameMembers, AWindowNotInThisBuildIsSaidSoPlainly) {
    frmMain& f = ShownFrameWithoutStartUp();
    EXPECT_FALSE(frame::IsWindowAvailable(frame::wnd::GroupingPolicy));
    // An unregistered window yields null and no error, so a caller has to check;
    // OpenGroupingPolicy turns it into the message below.
    EXPECT_EQ(frame::MakeWindow(frame::wnd::GroupingPolicy), nullptr);
    f.OpenGroupingPolicy(nullptr);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt,
              "The policy editor is not available in this build.");
    EXPECT_EQ(frame::NotAvailableText(frame::wnd::AuditSystem),
              "The System Audit window is not available in this build.");

    // Any name can be registered. MakeWindow hands back what the factory returns, here the shared
    // instance and not a new form.
    frame::RegisterWindow("frmTreeHost", [] { return frmTreeHost::instancePtr(); });
    EXPECT_EQ(frame::MakeWindow("frmTreeHost").get(), &frmTreeHost::instance());
    frame::UnregisterWindow("frmTreeHost");
}

}  // namespace
