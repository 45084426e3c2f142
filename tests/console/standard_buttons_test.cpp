// The OK, Cancel and Help buttons of a dialog: captions and flags, Enter and
// Esc, and the Cancel and Help arms answered for the dialog.
#include <gtest/gtest.h>

#include <vector>

#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace {

// A dialog with one button for each role. Its click handler offers the index to buttons_ first, so
// clicked records just the clicks that are left to the dialog itself.
class frmButtons : public ui::FormClass<frmButtons> {
  public:
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandApply = 2, CommandHelp = 3;
    frmButtons() : FormClass("frmButtons") {
        Commands.on.Click = [this](int i) {
            if (buttons_.HandleStandardCommand(i)) return;
            clicked.push_back(i);
        };
    }
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3}};
    std::vector<int> clicked;

  protected:
    void Design() override {
        SetFixedDialog();
        HelpContextID = 4711;
        buttons_.Design();
        Commands[CommandApply].Caption = "&Apply";
    }

  private:
    // The roles follow the button indexes: 0 Cancel, 1 OK, 2 the dialog's own, 3 Help. This member
    // must stay below Commands, since members are initialised in the order they are declared.
    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Own, core::Help}};
};

class StandardButtonsTest : public ::testing::Test {
  protected:
    // The tests share one form instance, so the UI is reset on both sides of each test.
    void SetUp() override { ui::ResetAll(); }
    void TearDown() override { ui::ResetAll(); }
};

TEST_F(StandardButtonsTest, CaptionsAndFlagsFollowTheRoles) {
    auto& f = frmButtons::instance();
    f.Load();
    struct Row {
        int index;
        const char* caption;
        bool isDefault, isCancel;
    } rows[] = {{frmButtons::CommandCancel, "Cancel", false, true},
                {frmButtons::CommandOK, "OK", true, false},
                {frmButtons::CommandApply, "&Apply", false, false},
                {frmButtons::CommandHelp, "&Help", false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(f.Commands[r.index].Caption(), r.caption) << r.index;
        EXPECT_EQ(f.Commands[r.index].Default(), r.isDefault) << r.index;
        EXPECT_EQ(f.Commands[r.index].Cancel(), r.isCancel) << r.index;
    }
    EXPECT_EQ(f.BorderStyle(), 3);
    EXPECT_FALSE(f.MinButton());
    EXPECT_FALSE(f.MaxButton());
    EXPECT_FALSE(f.ShowInTaskbar());
}

TEST_F(StandardButtonsTest, OkAndOwnButtonsAreTheDialogsEscUnloadsHelpAsks) {
    auto& f = frmButtons::instance();
    f.Show();
    // Enter arrives as a click on the default button, OK. HandleStandardCommand declines OK and
    // Apply alike, so both are logged.
    f.UserPressEnter();
    f.Commands[frmButtons::CommandApply].UserClick();
    EXPECT_EQ(f.clicked, (std::vector<int>{frmButtons::CommandOK, frmButtons::CommandApply}));

    f.Commands[frmButtons::CommandHelp].UserClick();
    ASSERT_EQ(ui::headless().HelpRequests().size(), 1u);
    EXPECT_EQ(ui::headless().HelpRequests()[0].context, 4711);
    EXPECT_TRUE(f.IsLoaded());

    // Esc takes the Cancel arm, which unloads the dialog and counts as handled, so clicked keeps
    // its two entries. The form object outlives the unload and can still be read.
    f.UserPressEscape();
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.clicked.size(), 2u);
}

}  // namespace
