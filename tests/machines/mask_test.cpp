// The network and mask dialog, shown over the browse dialog of "scenariobig"
// (one detected network, 10.10.0.0) or of a scenario without a network.
#include <gtest/gtest.h>

#include "MachinesTest.h"
#include "machines/frmBrowseMachines.h"
#include "machines/frmSetNetworkMask.h"

namespace machinestest {
namespace {

// Tests the network and mask dialog on top of the browse dialog from which it takes the current
// network and to which it hands the user's choice back. SetUp() therefore shows the browse dialog
// first, and Open() then shows the mask dialog over it. The tests click rows, type into the custom
// box and press Rebrowse or Cancel, then read the browse dialog's network and deep scan setting.
// The static helpers fetch the dialog anew at each use, so they also serve after it was unloaded
// and reopened.
class Mask : public MachinesTest {
  protected:
    void SetUp() override {
        MachinesTest::SetUp();
        auto& browse = frmBrowseMachines::instance();
        browse.ParentForm(Opener::instance());
        browse.Show(ui::vbModeless, &Opener::instance());
        Pump();
    }
    // DeepScan is the permission to use the check box and has to be set before Show(). Closing the
    // dialog clears it, so it is passed in at each opening.
    frmSetNetworkMask& Open(bool deepScan = false) {
        auto& d = frmSetNetworkMask::instance();
        d.DeepScan = deepScan;
        d.Show(ui::vbModeless, &frmBrowseMachines::instance());
        Pump();
        return d;
    }
    static frmBrowseMachines& Browse() { return frmBrowseMachines::instance(); }
    static ui::CommandButton& Rebrowse() {
        return frmSetNetworkMask::instance().Commands[frmSetNetworkMask::CommandRebrowse];
    }
    // Rows count from 1, so Row(1) is the first detected network.
    static ui::ListItem& Row(int i) { return frmSetNetworkMask::instance().ListViews[0].ListItems(i); }
    static ui::TextBox& Custom() { return frmSetNetworkMask::instance().Texts[0]; }
};

TEST_F(Mask, TheBrowsesNetworkIsSelectedAtOpening) {
    auto& d = Open();
    EXPECT_EQ(d.Caption(), "Set Network/Mask");
    ASSERT_EQ(d.ListViews[0].ListItems.Count(), 1);
    EXPECT_EQ(d.ListViews[0].SelectedItem().get(), &Row(1));
    EXPECT_TRUE(d.ListViews[0].HideColumnHeaders());
    EXPECT_EQ(d.ListViews[0].ColumnHeaders(1).Width(), d.ListViews[0].Width() - 80);
    // The row preselected at opening does not count as a choice: Rebrowse stays disabled until the
    // user acts.
    EXPECT_FALSE(Rebrowse().Enabled());
    EXPECT_FALSE(d.Checks[0].Enabled());
    EXPECT_FALSE(d.Cancelled);
}

TEST_F(Mask, ClickingTheSelectedRowEnablesRebrowseOnlyThroughTheCustomBox) {
    // Row 1 is already selected, so clicking it changes no selection. Rebrowse can then only be
    // enabled by text arriving in the custom box, and clicking into that box beforehand stops the
    // copying.
    Open();
    // Copying stopped: the click copies nothing and does not enable Rebrowse.
    Custom().UserClick();
    ui::ListView& list = frmSetNetworkMask::instance().ListViews[0];
    list.UserClickItem(Row(1));
    EXPECT_EQ(Custom().Text(), "");
    EXPECT_FALSE(Rebrowse().Enabled());
    // While copying, the copied text enables it.
    frmSetNetworkMask::instance().Unload();
    Open();
    frmSetNetworkMask::instance().ListViews[0].UserClickItem(Row(1));
    EXPECT_EQ(Custom().Text(), "10.10.0.0");
    EXPECT_TRUE(Rebrowse().Enabled());
    Custom().UserSetText("");
    EXPECT_FALSE(Rebrowse().Enabled());
}

TEST_F(Mask, TheCustomBoxKeepsTheFirstRowOnceTheUserClickedIntoIt) {
    auto& d = Open();
    auto& list = d.ListViews[0];
    list.ListItems.Add(-1, "", "192.168.7.0");  // a second detected network
    list.UserClickItem(list.ListItems(2));
    EXPECT_EQ(Custom().Text(), "192.168.7.0");
    Custom().UserClick();
    list.UserClickItem(Row(1));
    EXPECT_EQ(Custom().Text(), "192.168.7.0");
    EXPECT_TRUE(Rebrowse().Enabled());
}

TEST_F(Mask, RebrowseWithAnEmptyBoxSwitchesTheDeepScanOnAndStaysOpen) {
    auto& d = Open(true);
    auto& list = d.ListViews[0];
    list.ListItems.Add(-1, "", "192.168.7.0");
    Custom().UserClick();
    list.UserClickItem(list.ListItems(2));  // enables Rebrowse, copies nothing
    ASSERT_TRUE(d.Checks[0].Enabled());
    d.Checks[0].UserClick();
    Rebrowse().UserClick();
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_TRUE(Browse().NetworkBrowse()->DeepScan());
    EXPECT_EQ(Browse().CurrentNetwork(), "10.10.0.0");
    // With a network typed, Rebrowse hands it over and closes, not cancelled.
    Custom().UserSetText("10.10.5.0");
    Rebrowse().UserClick();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.Cancelled);
    EXPECT_EQ(Browse().CurrentNetwork(), "10.10.5.0");
}

// The check box starts unticked although the browse already scans deeply. Rebrowse can switch the
// deep scan on but leaves it alone when the box is not ticked.
TEST_F(Mask, AnUncheckedBoxNeverSwitchesTheDeepScanOff) {
    Browse().DeepScan(true);
    auto& d = Open(true);
    Custom().UserSetText("10.10.0.0");
    Rebrowse().UserClick();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(Browse().NetworkBrowse()->DeepScan());
}

TEST_F(Mask, CancelWritesNothing) {
    auto& d = Open(true);
    d.Checks[0].UserClick();
    Custom().UserSetText("10.99.0.0");
    d.Commands[frmSetNetworkMask::CommandCancel].UserClick();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(d.Cancelled);
    EXPECT_EQ(Browse().CurrentNetwork(), "10.10.0.0");
    EXPECT_FALSE(Browse().NetworkBrowse()->DeepScan());
}

TEST_F(Mask, TheDeepScanPermissionHoldsForOneShowing) {
    auto& d = Open(true);
    EXPECT_TRUE(d.Checks[0].Enabled());
    d.UserClose();
    EXPECT_FALSE(d.DeepScan);
    EXPECT_FALSE(d.Cancelled);  // the close box sets no result
    Open();
    EXPECT_FALSE(d.Checks[0].Enabled());
}

TEST_F(Mask, RowsCannotBeEdited) {
    auto& d = Open();
    // It starts as false, so a true afterwards can only come from the handler, which refuses the
    // edit.
    bool cancel = false;
    d.ListViews_BeforeLabelEdit(0, cancel);
    EXPECT_TRUE(cancel);
}

class MaskWithoutNetworks : public Mask {
  protected:
    // Replaces the scenario of the base fixture with one in which no network is detected; the rest
    // of the set-up stays the same.
    std::string Scenario() const override { return "scenario1"; }
};

TEST_F(MaskWithoutNetworks, NothingDetectedNothingSelected) {
    auto& d = Open();
    EXPECT_EQ(d.ListViews[0].ListItems.Count(), 0);
    EXPECT_EQ(d.ListViews[0].SelectedItem().get(), nullptr);
    EXPECT_FALSE(Rebrowse().Enabled());
    // A typed network is enough to enable Rebrowse, even with no row to select.
    Custom().UserSetText("10.1.0.0");
    EXPECT_TRUE(Rebrowse().Enabled());
}

}  // namespace
}  // namespace machinestest
