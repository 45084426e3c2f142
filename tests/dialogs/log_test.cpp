// The progress log: its text and bar, Cancel, the close box while the
// operation runs, and Finished waiting until the user closes the log().
#include <gtest/gtest.h>

#include "core/frmLog.h"

namespace {

// The owner window the caller disables while the log runs.
class TestFrame : public ui::MDIFormClass<TestFrame> {
  public:
    TestFrame() : MDIFormClass("TestFrame") {}
};

class Log : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        frame().Show();
        frame().Enabled = false;
        log().Caption = "Batch definition";
        log().Show(ui::vbModeless, &frame());
        ui::DoEvents();
    }
    void TearDown() override { ui::ResetAll(); }

    TestFrame& frame() { return TestFrame::instance(); }
    frmLog& log() { return frmLog::instance(); }
};

TEST_F(Log, TextIsAppendedAsGivenAndProgressShown) {
    log().AddText("a");
    log().AddText("b");
    EXPECT_EQ(log().Texts[0].Text(), "ab");
    EXPECT_EQ(log().Texts[0].SelStart(), 2);
    log().AddText("\r\nline");
    EXPECT_EQ(log().Texts[0].Text(), "ab\r\nline");
    log().SetProgress(40);
    EXPECT_EQ(log().ProgressBars[0].Value(), 40.0);
    // A value outside the bar's range passes to the caller.
    EXPECT_THROW(log().SetProgress(101), rt::Error);
}

TEST_F(Log, CancelDisablesItselfAndIsReadByTheCaller) {
    EXPECT_FALSE(log().Cancelled);
    EXPECT_TRUE(log().Commands[0].Enabled());
    EXPECT_FALSE(log().Commands[1].Enabled());
    log().Commands[0].UserClick();
    EXPECT_TRUE(log().Cancelled);
    EXPECT_FALSE(log().Commands[0].Enabled());
    EXPECT_TRUE(log().IsLoaded());
}

TEST_F(Log, CloseBoxDoesNothingWhileTheOperationRuns) {
    EXPECT_FALSE(log().UserClose());
    EXPECT_TRUE(log().IsLoaded());
    // Closing by the program is not refused.
    EXPECT_TRUE(log().Unload());
    EXPECT_TRUE(frame().Enabled());
}

TEST_F(Log, FinishedWaitsUntilTheUserClosesTheLog) {
    bool closedBeforeReturn = false;
    ui::headless().ScriptModal("frmLog", [&](ui::Form& f) {
        auto& l = static_cast<frmLog&>(f);
        EXPECT_FALSE(l.Commands[0].Enabled());
        EXPECT_TRUE(l.Commands[1].Enabled());
        EXPECT_TRUE(l.UserClose());  // the close box closes the log now
        closedBeforeReturn = true;
    });
    log().Finished();
    EXPECT_TRUE(closedBeforeReturn);
    EXPECT_FALSE(log().IsLoaded());
    EXPECT_TRUE(frame().Enabled());
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(Log, CloseButtonEndsTheWaitAndALoadStartsAfresh) {
    log().Commands[0].UserClick();
    ui::headless().ScriptModal("frmLog",
                               [](ui::Form& f) { static_cast<frmLog&>(f).Commands[1].UserClick(); });
    log().Finished();
    EXPECT_FALSE(log().IsLoaded());
    log().Show(ui::vbModeless, &frame());
    EXPECT_FALSE(log().Cancelled);
    EXPECT_TRUE(log().Commands[0].Enabled());
    EXPECT_EQ(log().Texts[0].Text(), "");
}

}  // namespace
