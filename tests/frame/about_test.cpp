/*
 * Checks the About window's labels and its mail link without starting a real program. The fixture
 * installs a recording process runner before each test and removes it afterwards; Open shows the
 * window and runs the event loop once, so the activation has happened before a test reads the
 * labels.
 */
#include "FrameFixture.h"
#include "core/ErrorFeedback.h"
#include "frame/frmAbout.h"
#include "os/Process.h"
#include "rt/Format.h"

namespace {

class About : public frametest::FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        runner_ = std::make_shared<os::RecordingProcessRunner>();
        os::SetProcesses(runner_);
    }
    void TearDown() override {
        // The runner is global, so it is taken out again before the base tear-down.
        os::SetProcesses(nullptr);
        FrameTest::TearDown();
    }
    frmAbout& Open() {
        frmAbout& a = frmAbout::instance();
        a.Show();
        ui::DoEvents();
        return a;
    }
    std::shared_ptr<os::RecordingProcessRunner> runner_;
};

TEST_F(About, TheLabelsAreFilledAtTheFirstActivation) {
    frmAbout& a = Open();
    EXPECT_EQ(a.Caption(), "About Vorlane Management Console");
    EXPECT_EQ(a.Labels[1].Caption(), "Version: ");
    EXPECT_EQ(a.Labels[5].Caption(), "7.0");
    EXPECT_EQ(a.Labels[6].Caption(), "660-0.5.0.1, 662-0.1.18.13");
    // 2 September 2008, 16:48.
    rt::Date at{39693.7};
    // The fraction 0.7 is 16.8 hours, hence 16:48. Formatting the expected text the same way keeps
    // the test independent of the regional date format.
    EXPECT_EQ(a.Labels[7].Caption(),
              rt::FormatDate(at, "Short Date") + " @ " + rt::FormatDate(at, "Long Time"));
    EXPECT_NE(a.Labels[7].Caption().find("2008 @ "), std::string::npos);
    EXPECT_EQ(a.Texts[0].Text(), frmAbout::kContactText);

    a.Labels[5].Caption = "changed";
    // A second activation must not fill the labels again, so the changed text stays.
    a.Form_Activate();
    EXPECT_EQ(a.Labels[5].Caption(), "changed");
    a.Commands[0].UserClick();
    EXPECT_FALSE(a.IsLoaded());
    // Opened again: a new load fills the labels again.
    EXPECT_EQ(Open().Labels[5].Caption(), "7.0");
}

TEST_F(About, TheMailAddressStartsAMessageOrSaysThereIsNoMailProgram) {
    frmAbout& a = Open();
    // Label 6 is no link; a click on it starts nothing.
    a.Labels[6].UserClick();
    EXPECT_TRUE(runner_->started.empty());

    a.Labels[8].UserClick();
    ASSERT_EQ(runner_->started.size(), 1u);
    const std::string& link = runner_->started[0].back();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(link.rfind("mailto:info@tamsel.example", 0), 0u) << link;
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());

    // From here on the runner reports 2 for a start, which the window answers with a message.
    runner_->startResult = 2;
    a.Labels[8].UserClick();
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt, "No default email client available.");
}

}  // namespace
