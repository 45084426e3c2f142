// The check result dialogs: the IP-and-port result, the DNS report and the
// NetBIOS look-up.
#include <gtest/gtest.h>

#include "MachinesTest.h"
#include "core/ErrorFeedback.h"
#include "machines/frmDNSReport.h"
#include "machines/frmTestHost.h"
#include "machines/frmTestNetBios.h"

namespace machinestest {
namespace {

using Results = MachinesTest;

// The details text is fixed, so the tests differ only in outcome and message.
std::shared_ptr<vrdeng50::clsNetworkTestResult> Result(bool succeeded, const std::string& message) {
    return std::make_shared<vrdeng50::clsNetworkTestResult>(succeeded, message, "Host: x\r\nPort: 5992");
}

// One window object serves both rounds, failure first, so the second round also shows that the
// pictures are switched back and not merely left at their design state.
TEST_F(Results, TheTestResultsImageFollowsSucceeded) {
    auto d = ui::New<frmTestHost>();
    for (bool succeeded : {false, true}) {
        SCOPED_TRACE(succeeded);
        d->NetworkTestResult(Result(succeeded, succeeded ? "Connected" : "Nothing answers"));
        d->Show(ui::vbModeless);
        // Lets the pending activation run; the dialog takes its texts and pictures from the result
        // there.
        Pump();
        EXPECT_EQ(d->Images[frmTestHost::ImageAnswered].Visible(), succeeded);   // the yellow one
        EXPECT_EQ(d->Images[frmTestHost::ImageNoAnswer].Visible(), !succeeded);  // the navy one
        EXPECT_EQ(d->Texts[frmTestHost::TextMessage].Text(), succeeded ? "Connected" : "Nothing answers");
        EXPECT_EQ(d->Texts[frmTestHost::TextDetails].Text(), "Host: x\r\nPort: 5992");
        d->Commands[frmTestHost::CommandOK].UserClick();
        EXPECT_FALSE(d->IsLoaded());
        // Closing releases the result, so each showing has to be given a new one first.
        EXPECT_EQ(d->NetworkTestResult(), nullptr);
    }
}

TEST_F(Results, EveryActivationShowsTheResultAnew) {
    auto d = ui::New<frmTestHost>();
    d->NetworkTestResult(Result(false, "first"));
    d->Show(ui::vbModeless);
    Pump();
    // Replaced while the window is already open. The new text is expected only after the next
    // activation, which the second window brings about by covering this one and closing.
    d->NetworkTestResult(Result(true, "second"));
    auto other = ui::New<frmTestHost>();  // another window over it, then closed
    other->NetworkTestResult(Result(false, "other"));
    other->Show(ui::vbModeless, d.get());
    Pump();
    other->Unload();
    Pump();
    EXPECT_EQ(d->Texts[frmTestHost::TextMessage].Text(), "second");
    EXPECT_TRUE(d->Images[frmTestHost::ImageAnswered].Visible());
}

TEST_F(Results, DetailsGrowsTheWindowOncePerShowing) {
    auto d = ui::New<frmTestHost>();
    d->NetworkTestResult(Result(false, "x"));
    d->Show(ui::vbModeless);
    Pump();
    int32_t designHeight = d->Height();
    auto& details = d->Commands[frmTestHost::CommandDetails];
    // The details box starts exactly at the lower edge of the client area, so it exists but cannot
    // be seen until the window grows.
    EXPECT_EQ(d->Texts[frmTestHost::TextDetails].Top(), d->ScaleHeight());  // below the window at first
    details.UserClick();
    EXPECT_EQ(d->Height(), designHeight + 1800);
    EXPECT_FALSE(details.Enabled());
    details.UserClick();  // a disabled button does nothing
    // UserClick respects Enabled, but this calls the handler directly and may enlarge the window
    // again. That is why the height below is checked as a minimum.
    d->Commands_Click(frmTestHost::CommandDetails);
    EXPECT_GE(d->Height(), designHeight + 1800);
    auto& box = d->Texts[frmTestHost::TextDetails];
    EXPECT_LE(box.Top() + box.Height(), d->ScaleHeight());  // the details show
    // The same object is shown again after unloading: the added 1800 twips and the disabled button
    // must not carry over.
    d->Unload();
    d->NetworkTestResult(Result(false, "y"));
    d->Show(ui::vbModeless);
    Pump();
    EXPECT_EQ(d->Height(), designHeight);
    EXPECT_TRUE(d->Commands[frmTestHost::CommandDetails].Enabled());
}

TEST_F(Results, TheTestResultDialogDoesNotPlaceItself) {
    auto d = ui::New<frmTestHost>();
    d->NetworkTestResult(Result(true, "x"));
    // Set before Show; a dialog that centred itself while loading or activating would overwrite
    // both values.
    d->Left = 1234;
    d->Top = 2345;
    d->Show(ui::vbModeless);
    Pump();
    EXPECT_EQ(d->Left(), 1234);
    EXPECT_EQ(d->Top(), 2345);
}

TEST_F(Results, ADNSReportListsTheHostsInOrderWithTheMachineImage) {
    // The empty report comes second on the shared instance, so rows left from the first would be
    // noticed.
    for (int n : {3, 0}) {
        SCOPED_TRACE(n);
        auto hosts = std::make_shared<clsHosts>();
        for (int i = 0; i < n; ++i) {
            auto h = std::make_shared<clsHost>();
            // Names run down (M3, M2, M1) while addresses run up, so a list that sorted by name
            // would fail.
            h->Name("M" + std::to_string(3 - i));
            h->DNS("10.10.0." + std::to_string(i + 1));
            hosts->Add(h);
        }
        auto& d = frmDNSReport::instance();
        d.Hosts(hosts);
        d.Show(ui::vbModeless);
        auto& list = d.ListViews[0];
        ASSERT_EQ(list.ListItems.Count(), n);
        EXPECT_EQ(list.ColumnHeaders(1).Text(), "Machine Name");
        EXPECT_EQ(list.ColumnHeaders(2).Text(), "Host Name or IP");
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(list.ListItems(i).Text(), "M" + std::to_string(4 - i));
            EXPECT_EQ(list.ListItems(i).SubItems(1), "10.10.0." + std::to_string(i));
            EXPECT_EQ(list.ListItems(i).SmallIcon(), rt::Variant(22));
        }
        d.Commands[0].UserClick();
        EXPECT_FALSE(d.IsLoaded());
    }
}

TEST_F(Results, ADNSReportWithoutHostsFailsToItsCaller) {
    auto& d = frmDNSReport::instance();
    d.Hosts(nullptr);
    // The missing hosts are noticed inside Show, so the error reaches the caller directly, and the
    // half-opened form must not stay loaded.
    EXPECT_EQ(ErrorNumberOf([&] { d.Show(ui::vbModeless); }), rt::errc::ObjectNotSet);
    EXPECT_FALSE(d.IsLoaded());
    // The next showing, with hosts, lists them.
    auto hosts = std::make_shared<clsHosts>();
    auto h = std::make_shared<clsHost>();
    h->Name("M1");
    hosts->Add(h);
    d.Hosts(hosts);
    d.Show(ui::vbModeless);
    EXPECT_EQ(d.ListViews[0].ListItems.Count(), 1);
}

TEST_F(Results, TheNetBiosLookUpSaysWhatItFound) {
    struct Case {
        const char* name;
        bool found;
    };
    // The scenario knows the first name and not the second; a name that is not found is a normal
    // answer with its own caption, not an error.
    for (const Case& c : {Case{"WINSRV02NB", true}, Case{"SRV01", false}}) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<clsHost>();
        host->NETBIOS(c.name);
        auto& d = frmTestNetBios::instance();
        d.Host(host);
        // There is no Pump here, so caption and pictures must be ready when Show returns.
        d.Show(ui::vbModeless);
        EXPECT_EQ(d.Labels[0].Caption(),
                  std::string("NetBIOS test of ") + c.name + (c.found ? " is OK." : " failed."));
        EXPECT_EQ(d.Images[frmTestNetBios::ImageFound].Visible(), c.found);
        EXPECT_EQ(d.Images[frmTestNetBios::ImageNotFound].Visible(), !c.found);
        // Both pictures in the same place.
        EXPECT_EQ(d.Images[frmTestNetBios::ImageNotFound].Left(),
                  d.Images[frmTestNetBios::ImageFound].Left());
        EXPECT_EQ(d.Images[frmTestNetBios::ImageNotFound].Top(), d.Images[frmTestNetBios::ImageFound].Top());
        d.Commands[0].UserClick();
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(d.Host(), nullptr);
    }
}

TEST_F(Results, AFailedNetBiosLookUpReachesTheOpenerUnchanged) {
    auto host = std::make_shared<clsHost>();
    host->NETBIOS("WINSRV02NB");
    app->Logoff();  // the engine's test now fails
    auto& d = frmTestNetBios::instance();
    d.Host(host);
    // Caught by hand because the source is checked as well as the number; the form must not
    // replace either with its own.
    try {
        d.Show(ui::vbModeless);
        ADD_FAILURE() << "shown";
    } catch (const rt::Error& e) {
        EXPECT_EQ(vrdeng50::EngineCode(e.Number()), vrdeng50::code::NotLoggedOn);
        EXPECT_EQ(e.Source(), "VRDENG50");
    }
    EXPECT_FALSE(d.IsLoaded());
    // No host: the remembered failure is the last step's.
    app->StartUnitTestScenario("/opt/vorlane", "scenariobig", "", "");
    d.Host(nullptr);
    EXPECT_EQ(ErrorNumberOf([&] { d.Show(ui::vbModeless); }), rt::errc::ObjectNotSet);
    EXPECT_FALSE(d.IsLoaded());
}

}  // namespace
}  // namespace machinestest
