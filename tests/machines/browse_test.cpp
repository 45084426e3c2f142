// The network browse dialog on "scenariobig"'s network: its rows, the hand-over
// to the opener, the elapsed time, the sorts, and Advanced with the network
// and mask dialog.
#include <gtest/gtest.h>

#include <map>

#include "MachinesTest.h"
#include "machines/frmBrowseMachines.h"
#include "machines/frmSetNetworkMask.h"
#include "rt/Strings.h"

namespace machinestest {
namespace {

// One hand-over as the opener receives it. The defaulted comparison lets the tests compare whole
// lists of them.
struct Handed {
    std::string host, ip, os;
    friend bool operator==(const Handed&, const Handed&) = default;
};

class Browse : public MachinesTest {
  protected:
    // Binds the handler before Show, so that nothing raised during the load is missed. Pump then
    // delivers the waiting engine events: unless a test holds them, the browse has already ended
    // when this returns.
    frmBrowseMachines& Open(ui::Form& opener) {
        auto& d = frmBrowseMachines::instance();
        token = d.WriteHostAndOS.Bind([this](std::string host, std::string ip, std::string os) {
            handed.push_back({host, ip, os});
        });
        d.ParentForm(opener);
        d.Show(ui::vbModeless, &opener);
        Pump();
        return d;
    }
    // The usual opener, for which the deep scan is allowed. AnotherOpenerGetsNoDeepScan passes a
    // different one.
    frmBrowseMachines& Open() { return Open(Opener::instance()); }
    // The handler captures this fixture, so it is unbound before the fixture goes away.
    // hasInstance keeps the teardown from creating a dialog just to unbind from it.
    void TearDown() override {
        if (frmBrowseMachines::hasInstance()) frmBrowseMachines::instance().WriteHostAndOS.Unbind(token);
        MachinesTest::TearDown();
    }
    static ui::ListView& List() { return frmBrowseMachines::instance().ListViews[0]; }
    // Reads one column from top to bottom: 0 is the host, 1 the IP address, 2 the operating
    // system. The host is the row's own text and the others are its sub-items. List rows count
    // from 1.
    static std::vector<std::string> Column(int sub) {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= List().ListItems.Count(); ++i)
            out.push_back(sub == 0 ? List().ListItems(i).Text() : List().ListItems(i).SubItems(sub));
        return out;
    }
    // Null when no row has that host, so callers that expect a row check the result or rely on the
    // network's known hosts.
    static ui::ListItem* Row(const std::string& host) {
        for (int32_t i = 1; i <= List().ListItems.Count(); ++i)
            if (List().ListItems(i).Text() == host) return &List().ListItems(i);
        return nullptr;
    }
    static std::string PanelText(int panel) {
        return frmBrowseMachines::instance().StatusBar1->Panels(panel).Text();
    }
    // The browse's own rows replaced by these (host, ip, OS code).
    void ShowRows(const std::vector<std::tuple<std::string, std::string, int32_t>>& rows) {
        // The new rows are raised as browser events and not written into the list, so they pass
        // through the dialog's own handling, which turns the OS code into a name. Callers hold the
        // engine's events first, or its own rows would join these.
        List().ListItems.Clear();
        for (auto& [host, ip, os] : rows)
            frmBrowseMachines::instance().NetworkBrowse()->MachineDetect.Raise(host, ip, os);
    }

    std::vector<Handed> handed;
    int token = 0;
};

TEST_F(Browse, ListsTheNetworkInLowerCaseWithTheSystemNames) {
    auto& d = Open();
    // The setting's spelling may have capitals, but the list shows hosts in lower case.
    std::string lab = rt::LCase(app->TestSetting("lab.machine"));
    // Host, then the system name shown and whether a click on the row hands it over.
    const std::map<std::string, std::pair<std::string, bool>> expected = {
        {lab, {"Microsoft Windows", true}},
        {"winsrv02", {"Microsoft Windows", true}},
        {"hpux01", {"HP-UX", true}},
        {"newhost01", {"Microsoft Windows", true}},
        {"aixhost07", {"IBM AIX", true}},
        {"solhost03", {"SUN Solaris", true}},
        {"otherhost07", {"Unsupported", false}},
        {"zoshost28", {"IBM z/OS or OS/390", false}},
        {"os390host29", {"IBM z/OS or OS/390", false}},
        {"as400host30", {"IBM OS/400", false}},
        {"unknown99", {"Undetermined", false}}};
    // Equal counts, together with finding each expected host below, leave no room for an extra
    // row.
    ASSERT_EQ(List().ListItems.Count(), static_cast<int32_t>(expected.size()));
    for (auto& [host, want] : expected) {
        SCOPED_TRACE(host);
        ui::ListItem* row = Row(host);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->SubItems(2), want.first);
        // A click hands over only the four supported systems.
        handed.clear();
        List().UserClickItem(*row);
        if (want.second) {
            // The address is taken from the row itself, so this checks that the hand-over agrees
            // with what is displayed.
            EXPECT_EQ(handed, (std::vector<Handed>{{host, row->SubItems(1), want.first}}));
        } else {
            EXPECT_TRUE(handed.empty());
        }
    }
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelStatus), "Browse ended");
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelNetwork), "10.10.0.0");
    EXPECT_EQ(d.Caption(), "Browse Network");
    // The columns share the list's width; the host column shows the machine image.
    auto& headers = List().ColumnHeaders;
    ASSERT_EQ(headers.Count(), 3);
    EXPECT_EQ(headers(1).Text(), "Host Name");
    EXPECT_EQ(headers(1).Icon(), rt::Variant(22));
    EXPECT_EQ(headers(2).Text(), "IP Address");
    EXPECT_EQ(headers(3).Text(), "Operating System");
    // The host column gets 30 percent of the width after 100 units are set aside: a list 5100 wide
    // gives 0.3 * 5000 = 1500.
    EXPECT_EQ(headers(1).Width(), static_cast<int32_t>(0.3 * (List().Width() - 100)));
}

// Codes 28 and 29 share one name. 7 and -1 both give "Unsupported", while 99 has its own name,
// "Undetermined".
TEST(BrowseNames, OperatingSystemCodes) {
    const std::map<int32_t, std::string> names = {
        {0, "Microsoft Windows"},   {3, "SUN Solaris"}, {5, "HP-UX"},
        {7, "Unsupported"},         {12, "IBM AIX"},    {28, "IBM z/OS or OS/390"},
        {29, "IBM z/OS or OS/390"}, {30, "IBM OS/400"}, {99, "Undetermined"},
        {-1, "Unsupported"}};
    for (auto& [code, name] : names) EXPECT_EQ(frmBrowseMachines::OSTypeToOSstr(code), name) << code;
}

TEST_F(Browse, CancelEmptiesTheOpener) {
    auto& d = Open();
    List().UserClickItem(*Row("hpux01"));
    d.Commands[frmBrowseMachines::CommandCancel].UserClick();
    // Two hand-overs: the clicked row, then three empty strings from Cancel, which take back the
    // earlier choice.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed.back(), (Handed{"", "", ""}));
    EXPECT_FALSE(d.IsLoaded());
}

TEST_F(Browse, ADoubleClickHandsOverTheSelectedRowAndCloses) {
    auto& d = Open();
    ui::ListItem* row = Row("winsrv02");
    List().UserClickItem(*row);
    List().UserDblClickItem(*row);
    // Only the last hand-over is compared, because the single click before the double click has
    // already made one.
    EXPECT_EQ(handed.back(), (Handed{"winsrv02", "10.10.0.6", "Microsoft Windows"}));
    EXPECT_FALSE(d.IsLoaded());
}

TEST_F(Browse, PanelThreeCountsOnTheVirtualClock) {
    HoldEngineEvents();  // the browse goes on
    auto& d = Open();
    const std::pair<int64_t, const char*> steps[] = {
        {59, "59 s"}, {179, "179 s"}, {185, "0:03:05"}, {3665, "1:01:05"}};
    int64_t at = 0;
    for (auto& [seconds, text] : steps) {
        // The table holds totals since the start, so the clock moves by the difference: from 59 to
        // 179 it advances 120 seconds.
        ui::AdvanceTime((seconds - at) * 1000);
        at = seconds;
        EXPECT_EQ(PanelText(frmBrowseMachines::PanelElapsed), text);
    }
    // The browse's end stops the clock.
    ReleaseEngineEvents();
    Pump();
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelStatus), "Browse ended");
    ui::AdvanceTime(5000);
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelElapsed), "1:01:05");
    EXPECT_TRUE(d.IsLoaded());
}

TEST(BrowseNames, ElapsedText) {
    // The form changes between 179 and 180 seconds, from plain seconds to h:mm:ss. 3665 is 1 hour,
    // 1 minute and 5 seconds, so "1:01:05"; minutes and seconds are padded to two digits, hours
    // are not.
    const std::pair<int64_t, const char*> cases[] = {{0, "0 s"},        {59, "59 s"},       {179, "179 s"},
                                                     {180, "0:03:00"},  {185, "0:03:05"},   {3599, "0:59:59"},
                                                     {3665, "1:01:05"}, {36000, "10:00:00"}};
    for (auto& [s, text] : cases) EXPECT_EQ(frmBrowseMachines::ElapsedText(s), text) << s;
}

TEST_F(Browse, TheIPSortOrdersByAddressAndTheNextClickReverses) {
    HoldEngineEvents();
    Open();
    ShowRows({{"a", "10.1.2.3", 0}, {"b", "9.255.0.1", 0}, {"c", "10.1.2.20", 0}});
    auto* ip = &List().ColumnHeaders(2);
    List().UserClickColumn(ip);
    EXPECT_EQ(Column(1),
              (std::vector<std::string>{"10.1.2.20", "10.1.2.3", "9.255.0.1"}));  // descending first
    List().UserClickColumn(ip);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"9.255.0.1", "10.1.2.3", "10.1.2.20"}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "a", "c"}));  // whole rows move
    // The wait pointer set for the sort has been taken back.
    EXPECT_TRUE(core::HourglassStack().empty());
    // A host-name sort, then the IP sort again: the rows stay in address order.
    List().UserClickColumn(&List().ColumnHeaders(1));
    // The direction flips with each click, whichever column is clicked: the four clicks here give
    // descending, ascending, descending, ascending. That is why the hosts come out as c, b, a and
    // the addresses below run upwards again.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
    List().UserClickColumn(ip);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"9.255.0.1", "10.1.2.3", "10.1.2.20"}));
}

TEST_F(Browse, AOneRowListOnlyTogglesTheOrder) {
    HoldEngineEvents();
    Open();
    ShowRows({{"only", "10.1.2.3", 5}});
    // Read beforehand, since the test is about the change of direction and not about which
    // direction it starts from.
    int32_t order = List().SortOrder();
    List().UserClickColumn(&List().ColumnHeaders(2));
    EXPECT_NE(List().SortOrder(), order);
    EXPECT_EQ(Column(0), std::vector<std::string>{"only"});
    EXPECT_EQ(Column(2), std::vector<std::string>{"HP-UX"});
}

TEST_F(Browse, AnIPTextOfFewerThanFourPartsFailsTheSortAndIsReported) {
    HoldEngineEvents();
    auto& d = Open();
    // "10.1.2" has no fourth part, so building its sort key fails with a subscript error.
    ShowRows({{"a", "10.1.2.3", 0}, {"b", "10.1.2", 0}});
    size_t before = Reported();
    List().UserClickColumn(&List().ColumnHeaders(2));
    EXPECT_EQ(Reported(), before + 1);
    EXPECT_EQ(app->ErrorLog().back().code, rt::errc::SubscriptOutOfRange);
    // The wait pointer must be taken back on the failing path too, or it would stay on after the
    // error was reported.
    EXPECT_TRUE(core::HourglassStack().empty());
    // The rows keep their order and texts; a failed sort leaves no half-made keys in the list.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(d.IsLoaded());
}

TEST(BrowseNames, IPSortKey) {
    // Each part is padded to three digits, so comparing the keys as text gives the address order:
    // "009..." sorts before "010...".
    EXPECT_EQ(frmBrowseMachines::IPSortKey("10.1.2.3"), "010.001.002.003");
    EXPECT_EQ(frmBrowseMachines::IPSortKey("192.168.100.20"), "192.168.100.020");
    // Parts after the fourth are ignored, while fewer than four are an error, the empty text
    // included.
    EXPECT_EQ(frmBrowseMachines::IPSortKey("1.2.3.4.5"), "001.002.003.004");
    for (const char* bad : {"10.1.2", "", "10"})
        EXPECT_EQ(ErrorNumberOf([&] { frmBrowseMachines::IPSortKey(bad); }), rt::errc::SubscriptOutOfRange)
            << bad;
}

TEST_F(Browse, AdvancedAndRebrowseWriteTheNetworkAndTheDeepScan) {
    auto& d = Open();
    // Scripted before the click on Advanced, because the mask dialog is modal and the click
    // returns only once it has closed.
    ui::headless().ScriptModal("frmSetNetworkMask", [](ui::Form& f) {
        auto& mask = static_cast<frmSetNetworkMask&>(f);
        ui::DoEvents();                         // its activation
        EXPECT_TRUE(mask.Checks[0].Enabled());  // the Add Machine dialog's browse may scan deep
        ASSERT_EQ(mask.ListViews[0].ListItems.Count(), 1);
        EXPECT_EQ(mask.ListViews[0].SelectedItem()->Text(), "10.10.0.0");
        mask.Checks[0].UserClick();
        mask.Texts[0].UserSetText("10.10.0.0/24");
        mask.Commands[frmSetNetworkMask::CommandRebrowse].UserClick();
    });
    d.Commands[frmBrowseMachines::CommandAdvanced].UserClick();
    EXPECT_TRUE(ui::headless().Failures().empty());
    EXPECT_EQ(d.CurrentNetwork(), "10.10.0.0/24");
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelNetwork), "10.10.0.0/24");
    EXPECT_TRUE(d.NetworkBrowse()->DeepScan());
    // Checked before Pump: the new browse has been started but none of its events has been
    // delivered yet.
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelStatus), "Restart browsing...");
    // Delivers the second browse. It ends with 12 rows, the 11 of the plain browse and the server.
    Pump();
    // The deep scan adds the server, whose agent port answers.
    EXPECT_EQ(List().ListItems.Count(), 12);
    EXPECT_NE(Row("qorserver"), nullptr);
    EXPECT_EQ(Row("qorserver")->SubItems(2), "Undetermined");
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelStatus), "Browse ended");
    // The mask dialog's own deep-scan permission lasted for that showing only.
    EXPECT_FALSE(frmSetNetworkMask::instance().DeepScan);
}

TEST_F(Browse, AdvancedThenCancelLeavesTheBrowseStoppedWithItsRows) {
    HoldEngineEvents();
    auto& d = Open();
    // Releasing a single step gives the state in which Advanced interrupts a browse that has found
    // its rows but not ended.
    ReleaseEngineEvents(1);  // the rows, not yet the end
    ui::AdvanceTime(10000);
    ASSERT_EQ(List().ListItems.Count(), 11);
    ui::headless().ScriptModal("frmSetNetworkMask", [](ui::Form& f) {
        ui::DoEvents();
        auto& mask = static_cast<frmSetNetworkMask&>(f);
        mask.Commands[frmSetNetworkMask::CommandCancel].UserClick();
    });
    d.Commands[frmBrowseMachines::CommandAdvanced].UserClick();
    EXPECT_FALSE(d.NetworkBrowse()->Browsing());
    EXPECT_FALSE(d.NetworkBrowse()->DeepScan());
    EXPECT_EQ(List().ListItems.Count(), 11);
    // Whatever was disabled while the mask dialog was up must be usable again after its Cancel.
    for (ui::Control* c : d.Controls()) EXPECT_TRUE(c->Enabled()) << c->Name();
    // No new browse follows a Cancel, so the text set when the browse was stopped remains.
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelStatus), "Ending network browse...");
    // The clock goes on from the first start.
    ui::AdvanceTime(5000);
    // 10 seconds before Advanced and 5 after it make 15; neither stopping the browse nor the mask
    // dialog resets the count.
    EXPECT_EQ(PanelText(frmBrowseMachines::PanelElapsed), "15 s");
}

TEST_F(Browse, AnotherOpenerGetsNoDeepScan) {
    auto& d = Open(OtherOpener::instance());
    ui::headless().ScriptModal("frmSetNetworkMask", [](ui::Form& f) {
        ui::DoEvents();
        auto& mask = static_cast<frmSetNetworkMask&>(f);
        // The permission depends on the opener, so the check box is disabled here although the
        // network is the same.
        EXPECT_FALSE(mask.Checks[0].Enabled());
        mask.Commands[frmSetNetworkMask::CommandCancel].UserClick();
    });
    d.Commands[frmBrowseMachines::CommandAdvanced].UserClick();
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(Browse, OKEndsTheBrowseAndCloses) {
    HoldEngineEvents();
    auto& d = Open();
    // Fetched before OK, so that the browser can still be asked about its state after the dialog
    // has closed.
    auto browse = d.NetworkBrowse();
    d.Commands[frmBrowseMachines::CommandOK].UserClick();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(browse->Browsing());
    // Events of the released browser reach nothing.
    ReleaseEngineEvents();
    Pump();
    // No row was clicked, and OK by itself hands nothing over.
    EXPECT_TRUE(handed.empty());
}

TEST_F(Browse, ALoadWithoutAnEngineIsReportedAndCloses) {
    PublicsVrdgui::Application.reset();
    auto& d = frmBrowseMachines::instance();
    // The error of the load comes out of Show as an exception, and the dialog must not be left
    // half loaded.
    EXPECT_THROW(d.Show(ui::vbModeless), rt::Error);  // unloaded at its load
    EXPECT_FALSE(d.IsLoaded());
}

}  // namespace
}  // namespace machinestest
