// The four-answer question: each button's answer, kept after the dialog hides.
#include <gtest/gtest.h>

#include "core/frmYesNoYesToAllNoToAll.h"

namespace {

// Answers a modal question with each of its four buttons in turn and reads the answer from the
// form afterwards. The forms are reset before and after the test, and within it one instance
// serves all four rounds.
class YesToAll : public ::testing::Test {
  protected:
    void SetUp() override { ui::ResetAll(); }
    void TearDown() override { ui::ResetAll(); }
};

TEST_F(YesToAll, EachButtonGivesItsKeyAndHidesTheDialog) {
    const struct {
        int button;
        int16_t key;
        const char* caption;
    } cases[] = {{0, 0, "Yes"}, {1, 1, "No"}, {2, 2, "Yes to All"}, {3, 3, "No to All"}};
    auto& q = frmYesNoYesToAllNoToAll::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        q.Caption = "Schedule";
        q.SetLabel("Apply the schedule to 'GEM1'?");
        // The script must be registered before Show, which returns only once the modal dialog is
        // gone; the click inside it is what ends the wait.
        ui::headless().ScriptModal("frmYesNoYesToAllNoToAll", [&](ui::Form& f) {
            auto& d = static_cast<frmYesNoYesToAllNoToAll&>(f);
            EXPECT_EQ(d.Commands[c.button].Caption(), c.caption);
            d.Commands[c.button].UserClick();
        });
        q.Show(ui::vbModal);
        EXPECT_EQ(q.Key(), c.key);
        // Hidden, not unloaded: the answer and the question stay.
        EXPECT_TRUE(q.IsLoaded());
        EXPECT_FALSE(q.Visible());
        EXPECT_EQ(q.Label1->Caption(), "Apply the schedule to 'GEM1'?");
        EXPECT_EQ(q.Key(), c.key);
    }
}

}  // namespace
