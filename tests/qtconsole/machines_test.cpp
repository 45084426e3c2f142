// The network check dialogs on the desktop, on "scenariobig" of the engine's
// unit-test mode: the browse with its rows and elapsed time, the network and
// mask dialog, the IP-and-port result before and after Details >>, the DNS
// report and the NetBIOS look-up, each used through its widgets and saved as
// a screenshot.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "core/EngineEvents.h"
#include "machines/frmBrowseMachines.h"
#include "machines/frmDNSReport.h"
#include "machines/frmSetNetworkMask.h"
#include "machines/frmTestHost.h"
#include "machines/frmTestNetBios.h"
#include "rt/Strings.h"

namespace qtconsole {
namespace {

using qttest::Button;
using qttest::PassTime;
using qttest::Pump;
using qttest::WidgetAs;

// The Add Machine dialog as the browse dialog knows its opener: by name.
class AddMachineStandIn : public ui::FormClass<AddMachineStandIn> {
  public:
    AddMachineStandIn() : FormClass("frmAddMachine") {}
};

class MachineDialogs : public ::testing::Test {
  protected:
    // The console started and logged on, its engine then playing the scenario.
    void SetUp() override {
        // The logon runs on the application the console starts with; the scenario's application
        // takes its place only afterwards. Unit-test mode is switched on before the scenario is
        // started.
        frame_ = &console_.StartAndLogOn();
        scenario_ = vrdeng50::clsApplication::Create();
        scenario_->UnitTestMode(true);
        scenario_->StartUnitTestScenario(console_.Folder(), "scenariobig", "", "");
        // From here on, dialogs that ask for the global application get the scenario's machines
        // and addresses.
        PublicsVrdgui::Application = scenario_;
    }
    // The browse test installs a poster that refers to a local vector. Clearing it here, which
    // also happens after a failed ASSERT, keeps the engine from calling into a vector that no
    // longer exists.
    void TearDown() override { vrdeng50::SetEventPoster(nullptr); }

    static QTreeWidget* Tree(ui::ListView& l) { return WidgetAs<QTreeWidget>(l); }
    // Rows count from 0 here, unlike ListItems, which counts from 1. A failed ASSERT leaves only
    // this helper, not the calling test.
    static void ClickRow(ui::ListView& l, int row) {
        QTreeWidget* t = Tree(l);
        ASSERT_NE(t, nullptr);
        QTreeWidgetItem* item = t->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
    }
    static void ClickHeader(ui::ListView& l, int column) {
        QHeaderView* h = Tree(l)->header();
        // Aims at the middle of the column's header: its left edge in the viewport plus half its
        // width. The edge of a section would be taken as a grip for resizing instead of a click
        // for sorting.
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }
    // Reads the texts from top to bottom as displayed, so it shows the sort order. Without a tree
    // the result is empty, which the callers' comparisons then report.
    static QStringList Column(ui::ListView& l, int column) {
        QStringList out;
        QTreeWidget* t = Tree(l);
        for (int i = 0; t && i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(column);
        return out;
    }

    Console console_;
    frmMain* frame_ = nullptr;
    std::shared_ptr<vrdeng50::clsApplication> scenario_;
};

TEST_F(MachineDialogs, BrowseTheNetworkThenAnotherNetworkDeeply) {
    // The browse's events wait until some time has passed, as on a real network.
    std::vector<std::function<void()>> held;
    // Installed before the dialog is shown, so that the browse's events are collected here and do
    // not reach the dialog until the clock has advanced.
    vrdeng50::SetEventPoster([&](std::function<void()> f) { held.push_back(std::move(f)); });
    auto& browse = frmBrowseMachines::instance();
    std::vector<std::string> handed;
    // The dialog is a shared instance that outlives this test, while the handler writes to a local
    // vector; the token is kept so the handler can be unbound at the end.
    int token = browse.WriteHostAndOS.Bind([&](std::string host, std::string ip, std::string os) {
        handed.push_back(host + "|" + ip + "|" + os);
    });
    browse.ParentForm(AddMachineStandIn::instance());
    bool maskSeen = false;
    When up(ModalUp<frmBrowseMachines>, [&] {
        ui::ListView& list = browse.ListViews[0];
        QWidget* win = qtview::WindowOf(browse);
        EXPECT_EQ(win->windowTitle(), "Browse Network");
        // 65 turns of 1000 ms each are what the status bar must later show as "65 s".
        for (int s = 0; s < 65; ++s) PassTime(1000);  // the view's clock takes a second a turn
        // The engine is bound to the event loop first, so new events go there directly; the held
        // ones are then posted in the order they came. They run later from the loop, so the vector
        // is not touched while it is being walked.
        core::BindEngineToEventLoop();
        for (auto& f : held) ui::Post(std::move(f));
        held.clear();
        ASSERT_TRUE(PumpUntil([&] { return list.ListItems.Count() == 11; }));
        Pump();
        EXPECT_EQ(browse.StatusBar1->Panels(3).Text(), "65 s");
        EXPECT_EQ(browse.StatusBar1->Panels(1).Text(), "Browse ended");
        EXPECT_EQ(Tree(list)->headerItem()->text(0), "Host Name");
        // The address column sorts by address: descending, then ascending.
        ClickHeader(list, 1);
        ClickHeader(list, 1);
        Pump();
        QStringList ips = Column(list, 1);
        ASSERT_EQ(ips.size(), 11);
        EXPECT_EQ(ips.front(), "10.10.0.3");
        EXPECT_EQ(ips.back(), "10.10.0.49");
        // Selects 10.10.0.3. No other row is clicked before OK, so this choice has to survive the
        // second browse.
        ClickRow(list, 0);
        EXPECT_TRUE(SaveScreenshot(browse, "browse_machines"));

        // Armed inside the browse dialog's callback, because the mask dialog opens on top of it
        // while it is still modal.
        When mask(ModalUp<frmSetNetworkMask>, [&] {
            maskSeen = true;
            auto& m = frmSetNetworkMask::instance();
            EXPECT_EQ(qtview::WindowOf(m)->windowTitle(), "Set Network/Mask");
            auto* deep = WidgetAs<QCheckBox>(m.Checks[0]);
            auto* custom = WidgetAs<QLineEdit>(m.Texts[0]);
            ASSERT_TRUE(deep && custom);
            EXPECT_TRUE(deep->isEnabled());
            EXPECT_FALSE(Button(m.Commands[frmSetNetworkMask::CommandRebrowse])->isEnabled());
            ClickRow(m.ListViews[0], 0);
            EXPECT_EQ(custom->text(), "10.10.0.0");
            TypeInto(custom, "10.10.0.0/24");
            Click(deep);
            EXPECT_EQ(m.Checks[0].Value(), ui::vbChecked);
            EXPECT_TRUE(SaveScreenshot(m, "set_network_mask"));
            Click(Button(m.Commands[frmSetNetworkMask::CommandRebrowse]));
        });
        Click(Button(browse.Commands[frmBrowseMachines::CommandAdvanced]));
        // Both conditions are needed: the first browse already left 11 rows, and the deep one must
        // end with 12. The wait also keeps the local waiter alive until the mask dialog is done.
        ASSERT_TRUE(PumpUntil([&] { return mask.Done() && list.ListItems.Count() == 12; }));
        EXPECT_EQ(browse.StatusBar1->Panels(2).Text(), "10.10.0.0/24");
        Click(Button(browse.Commands[frmBrowseMachines::CommandOK]));
    });
    browse.Show(ui::vbModal, frame_);
    EXPECT_TRUE(up.Done());
    EXPECT_TRUE(maskSeen);
    EXPECT_FALSE(browse.IsLoaded());
    // The row clicked (the lab machine, the lowest address) went to the opener.
    ASSERT_EQ(handed.size(), 1u);
    // The host name is handed over in lower case, so the setting is lowered before it is compared;
    // address and system follow, joined by the bars the handler added.
    EXPECT_EQ(handed[0], rt::LCase(scenario_->TestSetting("lab.machine")) + "|10.10.0.3|Microsoft Windows");
    // Only now is the handler detached, after the one expected call has been counted.
    browse.WriteHostAndOS.Unbind(token);
}

TEST_F(MachineDialogs, TheTestResultBeforeAndAfterDetails) {
    // A form of its own rather than the shared instance, so the wait below asks about this very
    // object with IsModalUp. The connection test is run before Show, and the dialog only displays
    // its result.
    auto d = ui::New<frmTestHost>();
    d->NetworkTestResult(scenario_->AgentsRoot()->Agents()->TestConnection("UNREACH01", 5400, nullptr));
    d->Left = frame_->Left() + frame_->Width() / 4;
    d->Top = frame_->Top() + frame_->Height() / 4;
    When up([&] { return IsModalUp(*d); },
            [&] {
                QWidget* win = qtview::WindowOf(*d);
                EXPECT_EQ(win->windowTitle(), "Test IP and Port");
                auto* message = qtview::WidgetOf(d->Texts[frmTestHost::TextMessage]);
                ASSERT_NE(message, nullptr);
                EXPECT_TRUE(message->isVisible());
                EXPECT_FALSE(qtview::WidgetOf(d->Images[frmTestHost::ImageAnswered])->isVisible());
                EXPECT_TRUE(qtview::WidgetOf(d->Images[frmTestHost::ImageNoAnswer])->isVisible());
                // Measured before Details is clicked, as the growth of the window is compared with
                // it.
                int before = win->height();
                EXPECT_TRUE(SaveScreenshot(*d, "test_host"));
                QPushButton* details = Button(d->Commands[frmTestHost::CommandDetails]);
                Click(details);
                Pump();
                EXPECT_FALSE(details->isEnabled());
                // The window must grow by 1800 twips, converted with the screen's own factor: at
                // 15 twips per pixel that is 120 pixels. The button is disabled after use, so it
                // cannot grow a second time.
                EXPECT_EQ(win->height() - before, 1800 / ui::Screen().TwipsPerPixelY());
                EXPECT_TRUE(qtview::WidgetOf(d->Texts[frmTestHost::TextDetails])->isVisible());
                EXPECT_TRUE(SaveScreenshot(*d, "test_host_details"));
                Click(Button(d->Commands[frmTestHost::CommandOK]));
            });
    d->Show(ui::vbModal, frame_);
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(d->IsLoaded());
}

TEST_F(MachineDialogs, TheDNSReportAndTheNetBiosLookUps) {
    auto hosts = std::make_shared<clsHosts>();
    for (const char* name : {"NEWHOST01", "WINSRV02", "HPUX01"}) {
        auto h = std::make_shared<clsHost>();
        h->Name(name);
        h->DNS(scenario_->GetIPAddress(name));
        hosts->Add(h);
    }
    auto& dns = frmDNSReport::instance();
    dns.Hosts(hosts);
    When report(ModalUp<frmDNSReport>, [&] {
        EXPECT_EQ(qtview::WindowOf(dns)->windowTitle(), "DNS Lookup");
        // The rows are expected in the order the hosts were added, not sorted by name or address.
        EXPECT_EQ(Column(dns.ListViews[0], 1), (QStringList{"10.10.0.21", "10.10.0.6", "10.10.0.5"}));
        EXPECT_TRUE(SaveScreenshot(dns, "dns_report"));
        Click(Button(dns.Commands[0]));
    });
    dns.Show(ui::vbModal, frame_);
    EXPECT_TRUE(report.Done());

    // Naming the type of the first pair lets the second be written in bare braces. One name is to
    // be found and the other not, and each gets its own screenshot.
    for (auto [name, shot] : {std::pair<const char*, const char*>{"WINSRV02NB", "netbios_found"},
                              {"SRV01", "netbios_not_found"}}) {
        auto host = std::make_shared<clsHost>();
        host->NETBIOS(name);
        auto& nb = frmTestNetBios::instance();
        // Both turns use the same shared form, so the new host has to be set before each Show, and
        // a new waiter is armed because the earlier one is done.
        nb.Host(host);
        When lookup(ModalUp<frmTestNetBios>, [&] {
            EXPECT_EQ(qtview::WindowOf(nb)->windowTitle(), "Lookup NetBIOS Name");
            auto* label = WidgetAs<QLabel>(nb.Labels[0]);
            ASSERT_NE(label, nullptr);
            // Only the start of the label is compared, with the name of this turn, so a text left
            // over from the first look-up would fail the second.
            EXPECT_TRUE(label->text().startsWith(QString("NetBIOS test of ") + name));
            EXPECT_TRUE(SaveScreenshot(nb, shot));
            Click(Button(nb.Commands[0]));
        });
        nb.Show(ui::vbModal, frame_);
        EXPECT_TRUE(lookup.Done());
    }
}

}  // namespace
}  // namespace qtconsole
