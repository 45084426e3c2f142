/*
 * Exercises the stack of busy texts that frmMain keeps in static functions. Hourglass pushes a
 * text, EndHourglass pops one and CancelHourglass drops them all; the panel shows the top text, or
 * "Ready" once the stack is emptied. The first push also sets the pointer and disables the
 * windows, and only the last pop or a cancel undoes that.
 */
#include <gtest/gtest.h>

#include "FrameFixture.h"

namespace {

// An ordinary second window, there to show that busy state reaches beyond the frame.
class frmDialog : public ui::FormClass<frmDialog> {
  public:
    frmDialog() : FormClass("frmDialog") {}
};

class BusyStack : public frametest::FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        ShownFrameWithoutStartUp();
    }
    static std::string Panel1() { return frmMain::StatusText(frame::panel::Busy); }
    static frmMain& Frame() { return frmMain::instance(); }
};

TEST_F(BusyStack, NestedTextsShowTheTopAndReadyAtTheEnd) {
    EXPECT_EQ(Panel1(), "");
    frmMain::Hourglass("A");
    EXPECT_EQ(Panel1(), "A");
    EXPECT_EQ(ui::Screen().MousePointer.Raw(), ui::vbHourglass);
    EXPECT_FALSE(Frame().Enabled.Raw());
    frmMain::Hourglass("B");
    EXPECT_EQ(Panel1(), "B");
    EXPECT_EQ(frmMain::HourglassStack(), (std::vector<std::string>{"A", "B"}));

    // One text is left, so only the panel changes; pointer and windows stay busy.
    frmMain::EndHourglass();
    EXPECT_EQ(Panel1(), "A");
    EXPECT_FALSE(Frame().Enabled.Raw());
    EXPECT_EQ(ui::Screen().MousePointer.Raw(), ui::vbHourglass);

    frmMain::EndHourglass();
    EXPECT_EQ(Panel1(), "Ready");
    EXPECT_TRUE(Frame().Enabled.Raw());
    EXPECT_EQ(ui::Screen().MousePointer.Raw(), ui::vbDefault);
    EXPECT_TRUE(frmMain::HourglassStack().empty());
}

TEST_F(BusyStack, LastPopEnablesExactlyTheWindowsTheFirstPushDisabled) {
    frmDialog::instance().Show();
    frmMain::Hourglass("A");
    EXPECT_FALSE(frmDialog::instance().Enabled.Raw());
    // Hidden while busy: enabled again at the last pop all the same.
    frmDialog::instance().Hide();

    // Shown while busy: never disabled, and left as it is.
    auto other = ui::New<frmDialog>();
    other->Show();
    // Disabled by hand after the push. The last pop must not enable it, which it would if it
    // simply enabled every window.
    other->Enabled = false;

    frmMain::EndHourglass();
    EXPECT_TRUE(frmDialog::instance().Enabled.Raw());
    EXPECT_TRUE(Frame().Enabled.Raw());
    EXPECT_FALSE(other->Enabled.Raw());
    other->Unload();
}

TEST_F(BusyStack, AWindowDisabledBeforeThePushStaysDisabled) {
    frmDialog::instance().Show();
    // Already disabled at the push, so it is not among the windows to enable again.
    frmDialog::instance().Enabled = false;
    frmMain::Hourglass("A");
    frmMain::EndHourglass();
    EXPECT_FALSE(frmDialog::instance().Enabled.Raw());
}

TEST_F(BusyStack, CancelEndsTheBusyStateAndALaterPopChangesNothing) {
    frmMain::Hourglass("A");
    frmMain::Hourglass("B");
    frmMain::CancelHourglass();
    EXPECT_EQ(Panel1(), "Ready");
    EXPECT_TRUE(Frame().Enabled.Raw());
    EXPECT_EQ(ui::Screen().MousePointer.Raw(), ui::vbDefault);
    EXPECT_TRUE(frmMain::HourglassStack().empty());

    // Stands in the panel when the surplus pop arrives. A pop on the empty stack must not
    // overwrite it with "Ready".
    frmMain::SetStatusText(frame::panel::Busy, "Reconnect failed");
    frmMain::EndHourglass();
    EXPECT_EQ(Panel1(), "Reconnect failed");
    EXPECT_TRUE(Frame().Enabled.Raw());
}

TEST_F(BusyStack, CancelWhenIdleStillShowsReady) {
    frmMain::CancelHourglass();
    EXPECT_EQ(Panel1(), "Ready");
    EXPECT_EQ(ui::Screen().MousePointer.Raw(), ui::vbDefault);
}

TEST_F(BusyStack, PopWithNothingPushedLeavesPanelAndPointer) {
    frmMain::SetStatusText(frame::panel::Busy, "Reconnecting...");
    // An arrow differs from both the hourglass and the default pointer, so a pop that touched the
    // pointer would show.
    ui::Screen().MousePointer = ui::vbArrow;
    frmMain::EndHourglass();
    EXPECT_EQ(Panel1(), "Reconnecting...");
    EXPECT_EQ(ui::Screen().MousePointer.Raw(), ui::vbArrow);
}

TEST_F(BusyStack, ADirectTextIsReplacedByTheNextPushOrPop) {
    frmMain::Hourglass("A");
    // Written straight to the panel and not onto the stack, so the next pop brings back "A".
    frmMain::SetStatusText(frame::panel::Busy, "Reconnecting...");
    frmMain::Hourglass("B");
    EXPECT_EQ(Panel1(), "B");
    frmMain::SetStatusText(frame::panel::Busy, "Reconnecting...");
    frmMain::EndHourglass();
    EXPECT_EQ(Panel1(), "A");
    frmMain::EndHourglass();
}

TEST_F(BusyStack, EachPushAndPopYieldsToTheLoop) {
    int ran = 0;
    // The posted call runs only when the event loop gets a turn, so the counter shows whether a
    // push or pop yielded.
    ui::Post([&] { ++ran; });
    frmMain::Hourglass("A");
    EXPECT_EQ(ran, 1);
    ui::Post([&] { ++ran; });
    frmMain::EndHourglass();
    EXPECT_EQ(ran, 2);
}

// A plain TEST, because the fixture's SetUp would show the frame. It therefore resets the console
// itself, before and after.
TEST(BusyStackWithoutFrame, WorksBeforeTheFrameExists) {
    frametest::ResetConsole();
    frmDialog::instance().Show();
    frmMain::Hourglass("A");
    EXPECT_FALSE(frmDialog::instance().Enabled.Raw());
    // Neither push nor pop may create the frame just to write its panel.
    EXPECT_FALSE(frmMain::hasInstance());
    frmMain::EndHourglass();
    EXPECT_TRUE(frmDialog::instance().Enabled.Raw());
    EXPECT_FALSE(frmMain::hasInstance());
    frametest::ResetConsole();
}

}  // namespace
