// The user-management window's geometry: no layout below 450 by 1450, the
// minimum sizes, the columns in proportion 1 : 2 : 1, the buttons, the
// horizontal extent of the check lists and a resize before the first activation.
#include "UsersTest.h"

namespace userstest {
namespace {

// Each test starts the application through the base fixture, gives the window a size and reads
// back where its controls landed. All but the test of the early resize also open the window first.
class Layout : public UsersTest {
  protected:
    // Keeps the window's position and calls the resize handler directly, so the layout code has
    // run by the time this returns.
    void Resize(int32_t width, int32_t height) {
        W().Move(W().Left(), W().Top(), width, height);
        W().Form_Resize();
    }
    ui::Frame& Frame() { return W().Frames[Window::FrameMain]; }
};

TEST_F(Layout, NothingMovesBelow450By1450) {
    Start();
    Open();
    Resize(8185, 5000);
    const int32_t width = Frame().Width(), height = Frame().Height();
    // Each pair fails just one of the two limits. A layout run would show: 8000 wide would give a
    // frame of 7750 instead of the 7935 kept from the first resize.
    for (auto [w, h] : {std::pair{449, 5000}, std::pair{8000, 1449}}) {
        SCOPED_TRACE(std::to_string(w) + " by " + std::to_string(h));
        Resize(w, h);
        EXPECT_EQ(Frame().Width(), width);
        EXPECT_EQ(Frame().Height(), height);
    }
    // At 450 by 1450 the layout runs, with a frame of the minimum size.
    Resize(450, 1450);
    // Subtracting the margins from 450 would leave only 200, so the minimum has to replace the
    // computed width.
    EXPECT_EQ(Frame().Width(), 3175);
    EXPECT_EQ(Frame().Height(), 2195);
}

TEST_F(Layout, TheMinimumSizesAndTheFrameJustAboveThem) {
    Start();
    Open();
    EXPECT_EQ(W().MinWidth(), 3175);
    EXPECT_EQ(W().MinHeight(), 2195);
    struct Case {
        int32_t width, height, frameWidth, frameHeight;
    };
    // The frame does not grow steadily with the window: at 3175 by 2195 it takes the minimum
    // itself, not 2925 by 1070, and is therefore larger than in the next case.
    const Case cases[] = {
        {3175, 2195, 3175, 2195},  // at the minimum: the minimum
        {3275, 2295, 3025, 1170},  // 100 above it: W - 250 and H - 375 - 750, less than the minimum
        {8185, 5000, 7935, 3875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " by " + std::to_string(c.height));
        Resize(c.width, c.height);
        EXPECT_EQ(Frame().Left(), 100);
        EXPECT_EQ(Frame().Top(), 50);
        EXPECT_EQ(Frame().Width(), c.frameWidth);
        EXPECT_EQ(Frame().Height(), c.frameHeight);
    }
}

TEST_F(Layout, TheColumnsShareTheFrameOneTwoOneAndTheButtonsFollowThem) {
    Start();
    Open();
    Resize(8185, 5000);  // a frame 7935 wide: C = 7635
    ASSERT_EQ(Frame().Width(), 7935);
    auto& labels = W().Labels;
    // C is the frame width less 300. A quarter of 7635 is cut to 1908 and half to 3817; with gaps
    // of 40, the columns start at 120, 120 + 1908 + 40 = 2068 and 2068 + 3817 + 40 = 5925.
    const int32_t lefts[] = {120, 2068, 5925}, widths[] = {1908, 3817, 1908};
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i].Left(), lefts[i]);
        EXPECT_EQ(labels[i].Width(), widths[i]);
        EXPECT_EQ(labels[i].Top(), 150);
        EXPECT_EQ(W().ListBoxes[i].Left(), lefts[i]);
        EXPECT_EQ(W().ListBoxes[i].Width(), widths[i]);
        EXPECT_EQ(W().ListBoxes[i].Top(), 355);
        EXPECT_EQ(W().ListBoxes[i].Height(), 3875 - 375 - 195 - 300);
    }
    // List top, list height and a gap of 50: 3410.
    const int32_t buttons = 355 + 3005 + 50;
    struct Place {
        int button;
        int32_t left, top;
    };
    // Cancel ends at the third column's right edge, 7833, with Apply to its left. Help and Close
    // are counted from the frame's own Left of 100 and Top of 50, below it.
    const Place places[] = {
        {Window::CommandAdd, 120, buttons},
        {Window::CommandRemove, 120 + 975 + 50, buttons},
        {Window::CommandChangePassword, 120 + 2 * (975 + 50), buttons},
        {Window::CommandCancel, 5925 + 1908 - 975, buttons},
        {Window::CommandApply, 5925 + 1908 - 975 - 50 - 975, buttons},
        {Window::CommandHelp, 100, 50 + 3875 + 100},
        {Window::CommandClose, 100 + 7935 - 975, 50 + 3875 + 100},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.button);
        EXPECT_EQ(Button(p.button).Left(), p.left);
        EXPECT_EQ(Button(p.button).Top(), p.top);
    }
}

// 2000 by 1600 lies under the later minimum but over 450 by 1450, so the plain subtraction shows:
// 2000 - 250 = 1750.
TEST_F(Layout, AResizeBeforeTheFirstActivationFollowsTheWindowAlone) {
    Start();
    W().Move(0, 0, 2000, 1600);  // loads the window; it is not shown
    W().Form_Resize();
    EXPECT_EQ(W().MinWidth(), 0);
    EXPECT_EQ(Frame().Width(), 1750);
    EXPECT_EQ(Frame().Height(), 1600 - 375 - 750);
}

TEST_F(Layout, TheCheckListsScrollAcrossTheirWidestEntry) {
    Start();
    Open();
    for (int i : {Window::ListRoles, Window::ListDatabases}) {
        SCOPED_TRACE(i);
        ui::ListBox& list = W().ListBoxes[i];
        int32_t widest = 0;
        for (int32_t e = 0; e < list.ListCount(); ++e)
            widest = std::max(widest, ui::MeasureTextWidth(list.List(e), list.FontSize()));
        // The extent is in pixels, hence the division; the arrow width is added twice.
        EXPECT_EQ(list.HorizontalExtent(),
                  widest / ui::Screen().TwipsPerPixelX() + 2 * ui::View::kHeadlessScrollArrowPixels);
        EXPECT_EQ(list.CaretIndex(), -1);
    }
}

TEST_F(Layout, TheFrameHidesAndShowsTheControlsAroundItsRelayout) {
    Start();
    Open();
    W().PrepareRedraw();
    EXPECT_FALSE(Frame().Visible());
    for (int i : {0, 1, 2}) EXPECT_FALSE(W().ListBoxes[i].Visible());
    // Relies on the button indexes from CommandAdd to CommandHelp being consecutive.
    for (int b = Window::CommandAdd; b <= Window::CommandHelp; ++b) EXPECT_FALSE(Button(b).Visible());
    W().CompleteRedraw();
    EXPECT_TRUE(Frame().Visible());
    for (int i : {0, 1, 2}) EXPECT_TRUE(W().ListBoxes[i].Visible());
    for (int b = Window::CommandAdd; b <= Window::CommandHelp; ++b) EXPECT_TRUE(Button(b).Visible());
}

}  // namespace
}  // namespace userstest
