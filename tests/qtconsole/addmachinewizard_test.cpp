// The Add Machine Wizard on the desktop, on the demo store: walked through its
// widgets on each path, a screenshot of every page, the account pages of an
// automatic install, the install while it runs and the Completing page in its
// three layouts; every point of presence to the event source the wizard hands
// over to; the list buttons, Enter and Esc. The network is a stand-in: a search
// domain and host table in files of the test's folder, and a resolver that
// answers from a table.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <fstream>
#include <map>

#include "ConsoleSession.h"
#include "LoopbackResolver.h"
#include "contracts/EventSources.h"
#include "contracts/Machines.h"
#include "core/BusyStack.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "machines/frmAddMachineWizard.h"

namespace qttest {
// The width of the screen's available area in twips.
inline int32_t ScreenTwipsWidth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() * ui::Screen().TwipsPerPixelX() : 0;
}
}  // namespace qttest

namespace qtconsole {
namespace {

using qttest::Pump;
using qttest::WidgetAs;

// Answers from a table; no name server is asked.
class TableResolver : public vrdeng50::NetworkResolver {
  public:
    vrdeng50::ResolveAnswer Resolve(const std::string& host) override {
        for (auto& [name, address] : table_)
            if (QString::fromStdString(name).compare(QString::fromStdString(host), Qt::CaseInsensitive) == 0)
                return {{address}, {}};
        return {{}, "Name or service not known"};
    }
    std::string ReverseName(const std::string& address) override {
        for (auto& [name, a] : table_)
            if (a == address) return name + ".lab.example";
        return {};
    }
    std::string NodeStatusName(const std::string&, int32_t) override { return {}; }

  private:
    std::map<std::string, std::string> table_{{"PC01", "127.0.0.21"}, {"PC02", "127.0.0.22"}};
};

class AddMachineWizardDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = &console_.StartAndLogOn();
        const std::string resolv = console_.Folder() + "/resolv.conf", hosts = console_.Folder() + "/hosts";
        std::ofstream(resolv) << "search lab.example\n";
        std::ofstream(hosts) << "127.0.0.21 pc01.lab.example\n127.0.0.22 pc02.lab.example\n";
        vrdeng50::SetHostFiles(resolv, hosts);
        vrdeng50::SetNetworkResolver(std::make_shared<TableResolver>());
        auto opened = frame::MakeWindowAs<frame::IAddMachineWizard>(frame::wnd::AddMachineWizard);
        ASSERT_NE(opened, nullptr);
        wizard_ = std::dynamic_pointer_cast<frmAddMachineWizard>(opened);
        ASSERT_NE(wizard_, nullptr);
        wizard_->Show(ui::vbModeless, frame_);
        Pump();
    }
    void TearDown() override {
        if (wizard_ && wizard_->IsLoaded()) wizard_->Commands_Click(2);
        vrdeng50::SetNetworkResolver(nullptr);
        vrdeng50::SetHostFiles("", "");
    }
    frmAddMachineWizard& W() { return *wizard_; }
    void Press(ui::CommandButton& b) {
        Click(WidgetAs<QPushButton>(b));
        Pump();
    }
    void Next() { Press(W().Commands[1]); }
    void Back() { Press(W().Commands[0]); }
    void Choose(ui::OptionButton& o) {
        Click(WidgetAs<QRadioButton>(o));
        Pump();
    }
    void Tick(ui::CheckBox& c) {
        Click(WidgetAs<QCheckBox>(c));
        Pump();
    }
    void Type(ui::TextBox& t, const char* text) {
        TypeInto(WidgetAs<QLineEdit>(t), text);
        Pump();
    }
    void Shot(const char* name) { EXPECT_TRUE(SaveScreenshot(W(), name)); }

    Console console_;
    frmMain* frame_ = nullptr;
    std::shared_ptr<frmAddMachineWizard> wizard_;
};

TEST_F(AddMachineWizardDesktop, WalkEveryPathToEventSourceTypes) {
    auto& w = W();
    Shot("addmachine_welcome");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageMachineType].Visible());
    Tick(w.Checks[0]);
    EXPECT_GT(w.ListViews[0].ListItems.Count(), 0);
    // The window takes the wide panel when the screen has room, else the narrow one.
    const bool room = qttest::ScreenTwipsWidth() >= 12675;
    EXPECT_EQ(w.Frames[frmAddMachineWizard::FramePanel].Width(), room ? 2775 : 2055);
    EXPECT_EQ(w.ListViews[0].Width(), room ? 2535 : 1815);
    EXPECT_LE(w.Width(), qttest::ScreenTwipsWidth());
    Shot("addmachine_machinetype_panel");
    Tick(w.Checks[0]);

    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageMachines].Visible());
    EXPECT_EQ(w.Combos[1].Text(), "lab.example");
    Tick(w.Checks[1]);
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::FrameBrowse].Visible());
    EXPECT_EQ(w.ListViews[1].ListItems.Count(), 2);
    Type(w.Texts[0], "pc01");
    Press(w.Commands[4]);
    Type(w.Texts[0], "pc09");
    Press(w.Commands[4]);
    ASSERT_EQ(w.ListViews[2].ListItems.Count(), 2);
    Shot("addmachine_machines_browse");
    Tick(w.Checks[1]);

    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PagePointOfPresence].Visible());
    Shot("addmachine_pointofpresence");

    // A new Actuator on one machine, then Actuators on the audited machines.
    Choose(w.Options[6]);
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageNewPointOfPresence].Visible());
    Type(w.Texts[3], "pc01");
    EXPECT_TRUE(w.Commands[1].Enabled());
    Shot("addmachine_newpop_one");
    Back();
    Choose(w.Options[7]);
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::FrameSeveral].Visible());
    EXPECT_EQ(w.ListViews[6].ListItems.Count(), 2);
    Shot("addmachine_newpop_list");

    // The automatic install: NetBIOS names, one of them in conflict.
    Choose(w.Options[4]);
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageNetBiosNames].Visible());
    Shot("addmachine_netbios_names");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageNetBiosConflicts].Visible());
    EXPECT_EQ(w.ListViews[5].ListItems.Count(), 1);
    Shot("addmachine_netbios_conflicts");

    // The manual install, and the server as point of presence.
    Back();
    Back();
    Choose(w.Options[5]);
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageEventSourceTypes].Visible());
    Back();
    Back();
    Choose(w.Options[0]);
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageEventSourceTypes].Visible());
    EXPECT_GT(w.ListViews[3].ListItems.Count(), 0);
    EXPECT_TRUE(w.Commands[1].Enabled());
    Shot("addmachine_eventsourcetypes");
}

// Takes one screenshot of the wizard when the install's progress first moves on.
class ShotWhileInstalling : public ui::Observer {
  public:
    explicit ShotWhileInstalling(frmAddMachineWizard& w) : w_(w) { ui::AddObserver(this); }
    ~ShotWhileInstalling() override { ui::RemoveObserver(this); }
    void PropertyChanged(ui::Control& c, std::string_view name) override {
        if (&c != &w_.ProgressBars[0] || name != "Value" || ++changes_ != 2) return;
        installingShown = w_.Frames[frmAddMachineWizard::PageInstalling].Visible();
        saved = qtview::SaveScreenshot(w_, qttest::ScreenshotPath("addmachine_installing"));
    }
    bool installingShown = false, saved = false;

  private:
    frmAddMachineWizard& w_;
    int changes_ = 0;
};

TEST_F(AddMachineWizardDesktop, AccountPagesInstallAndTheThreeCompletingLayouts) {
    auto& w = W();
    Next();
    Next();
    Type(w.Texts[0], "pc01");
    Press(w.Commands[4]);
    Type(w.Texts[0], "pc09");
    Press(w.Commands[4]);
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PagePointOfPresence].Visible());

    // The server collects: nothing to save, no installs.
    Choose(w.Options[0]);
    Next();
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageCompleting].Visible());
    EXPECT_FALSE(w.Commands[21].Visible());
    Shot("addmachine_completing_server");
    Back();
    Back();

    // Actuators on the machines, installed by hand: Save is offered.
    Choose(w.Options[7]);
    Next();
    Choose(w.Options[5]);
    Next();
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageCompleting].Visible());
    EXPECT_TRUE(w.Commands[21].Visible());
    Shot("addmachine_completing_manual");
    Back();
    Back();

    // Installed automatically: the accounts cannot be verified here, so every page shows.
    Choose(w.Options[4]);
    Next();
    Next();
    if (w.Frames[frmAddMachineWizard::PageNetBiosConflicts].Visible()) Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageInstallationPath].Visible());
    Shot("addmachine_installation_path");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageActuatorAccount].Visible());
    Type(w.Texts[9], "Act-Secret-1");
    Type(w.Texts[7], "Act-Secret-1");
    Shot("addmachine_actuator_account");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageAccountCreation].Visible());
    // The server could not look: the page says so and claims nothing of the account.
    EXPECT_EQ(w.Labels[40].Caption(), "Account not checked");
    EXPECT_EQ(w.Labels[frmAddMachineWizard::LabelCreationText].Caption().find("don't match"),
              std::string::npos);
    Shot("addmachine_account_creation");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageInstallAccount].Visible());
    Type(w.Texts[11], "Install-Secret-2");
    Shot("addmachine_install_account");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageAccountNotValid].Visible());
    EXPECT_EQ(w.Labels[frmAddMachineWizard::LabelNotValidTitle].Caption(), "Account not checked");
    EXPECT_EQ(w.Labels[frmAddMachineWizard::LabelNotValidText].Caption().find("Administrator privileges"),
              std::string::npos);
    Shot("addmachine_account_not_valid");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageSummary].Visible());
    Shot("addmachine_summary");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageEventSourceTypes].Visible());
    {
        ShotWhileInstalling during(w);
        Next();
        EXPECT_TRUE(during.installingShown);
        EXPECT_TRUE(during.saved);
    }
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageCompleting].Visible());
    // pc01 resolves and is registered; pc09 does not.
    ASSERT_EQ(w.ListViews[7].ListItems.Count(), 1);
    EXPECT_EQ(w.ListViews[7].ListItems(1).SubItems(1), "PC09");
    EXPECT_TRUE(w.Commands[22].Visible());
    EXPECT_FALSE(w.Commands[0].Enabled());
    EXPECT_NE(core::App().GetAgentByName("PC01"), nullptr);
    Shot("addmachine_completing_install");
}

// ---------------------------------------------------------------- every route to an event source

using qtconsole::LoopbackResolver;

using EW = frmAddEventSourceWizard;

// The Add Event Source Wizard the Add Machine Wizard opened, once it is the modal window.
EW* HandedOverWizard() {
    for (auto* w : frame::LoadedWindows<frame::IAddEventSourceWizard>())
        if (auto* wizard = dynamic_cast<EW*>(&w->Window()); wizard && IsModalUp(*wizard)) return wizard;
    return nullptr;
}

// Next through the event source wizard's pages (a password where one is asked) and Finish.
void FinishEventSourceWizard(EW& w, std::string& error) {
    for (int i = 0; i < 40 && w.IsLoaded(); ++i) {
        if (w.Frames[EW::FrameUnsuccessful].Visible()) {
            error = w.Labels[36].Caption();
            if (error.empty()) error = "the unsuccessful page";
        }
        if (w.Frames[EW::FrameAdministrator].Visible() && w.Texts[EW::TextPassword].Text().empty()) {
            TypeInto(WidgetAs<QLineEdit>(w.Texts[EW::TextPassword]), "secret");
            Pump();
        }
        Click(WidgetAs<QPushButton>(w.Commands[2]));
        Pump();
    }
    if (w.IsLoaded()) error = "the wizard stayed open";
}

struct Route {
    const char* name;
    int pointOfPresence;  // Options index
    int install;          // Options(5) manual, Options(4) automatic, -1 none
};

class AddMachineWizardRoutes : public AddMachineWizardDesktop, public ::testing::WithParamInterface<Route> {
  protected:
    void SetUp() override {
        AddMachineWizardDesktop::SetUp();
        vrdeng50::SetNetworkResolver(std::make_shared<LoopbackResolver>());
        core::App().AgentsRoot()->AgentGroups()->Add("Lab");
        wizard_->SelectedGroupName("Lab");
    }
    // The store as a second connection sees it.
    std::shared_ptr<vrdeng50::clsApplication> Store() {
        auto store = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{console_.StorePath()});
        store->Logon("qorroot", console_.RootPassword());
        return store;
    }
};

TEST_P(AddMachineWizardRoutes, TheMachineLandsAsTypedAndGetsAnEventSource) {
    const Route route = GetParam();
    auto& w = W();
    Next();
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageMachines].Visible());
    Type(w.Texts[0], "labpc1");
    Press(w.Commands[4]);
    ASSERT_EQ(w.ListViews[2].ListItems.Count(), 1);
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PagePointOfPresence].Visible());
    // The existing Actuators are machines, by name, each once.
    EXPECT_GE(w.Combos[2].FindExact("FINSRV01"), 0);
    EXPECT_LT(w.Combos[2].FindExact("127.0.0.1"), 0);
    EXPECT_LT(w.Combos[2].FindExact("ADMINPC"), 0);
    ASSERT_TRUE(w.Options[route.pointOfPresence].Enabled());
    Choose(w.Options[route.pointOfPresence]);
    if (route.pointOfPresence == 1) {
        w.Combos[2].ListIndex = w.Combos[2].FindExact("FINSRV01");
        Pump();
    }
    Next();
    if (route.install >= 0) {
        ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageNewPointOfPresence].Visible());
        if (route.pointOfPresence == 6) Type(w.Texts[3], "labpop1");
        Choose(w.Options[route.install]);
        Next();
    }
    if (route.install == 4) {
        ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageNetBiosNames].Visible());
        Next();
        if (w.Frames[frmAddMachineWizard::PageNetBiosConflicts].Visible()) Next();
        ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageInstallationPath].Visible());
        Next();
        Type(w.Texts[9], "Act-Secret-1");
        Type(w.Texts[7], "Act-Secret-1");
        Next();
        if (w.Frames[frmAddMachineWizard::PageAccountCreation].Visible()) Next();
        Type(w.Texts[11], "Install-Secret-2");
        Next();
        if (w.Frames[frmAddMachineWizard::PageAccountNotValid].Visible()) Next();
        ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageSummary].Visible());
        Next();
    }
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageEventSourceTypes].Visible());
    ASSERT_TRUE(w.ListHasCheckedItems(3));
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageCompleting].Visible());
    if (route.install == 4) {
        EXPECT_EQ(w.ListViews[7].ListItems.Count(), 0);
    }

    std::string error;
    When handOver([] { return HandedOverWizard() != nullptr && core::HourglassStack().empty(); },
                  [&] {
                      Pump();
                      FinishEventSourceWizard(*HandedOverWizard(), error);
                  },
                  20000);
    Next();
    ASSERT_TRUE(PumpUntil([&] { return handOver.Done() && !w.IsLoaded(); })) << "no event source wizard";
    EXPECT_EQ(error, "");

    // In the store: the audited machine as typed, its machine type, its event source.
    auto store = Store();
    const std::string windows = store->OSTypes()->GetOSID("Microsoft Windows");
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> source;
    std::shared_ptr<vrdeng50::clsAgent> holder;
    for (auto& m : {store->GetAgentByName("LABPC1"), store->GetAgentByName("LABPOP1"),
                    store->GetAgentByName("FINSRV01"), store->GetAgentByName(store->ServerName())})
        if (m)
            for (auto& s : m->LogPlatformInstances()->Items())
                if (s->IsRemote() ? s->RemoteMachineName() == "LABPC1" : m->Name() == "LABPC1") {
                    source = s;
                    holder = m;
                }
    ASSERT_NE(source, nullptr) << "no event source for LABPC1";
    EXPECT_EQ(source->ActivePlatformName().rfind("Microsoft Windows", 0), 0u);
    EXPECT_EQ(store->GetAgentByName("LOCALHOST"), nullptr);
    if (route.pointOfPresence == 0) {
        EXPECT_EQ(holder->Name(), store->ServerName());
    }
    if (route.pointOfPresence == 1) {
        EXPECT_EQ(holder->Name(), "FINSRV01");
    }
    if (route.pointOfPresence >= 6) {
        // A new point of presence: made as typed, in the chosen group, with its type.
        auto made = store->GetAgentByName(route.pointOfPresence == 6 ? "LABPOP1" : "LABPC1");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(holder->Name(), made->Name());
        EXPECT_EQ(made->Group()->Name(), "Lab");
        ASSERT_NE(made->OSType(), nullptr);
        EXPECT_EQ(made->OSType()->ID(), windows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPointOfPresence, AddMachineWizardRoutes,
    ::testing::Values(Route{"Server", 0, -1}, Route{"ExistingActuator", 1, -1},
                      Route{"NewActuatorManual", 6, 5}, Route{"NewActuatorAutomatic", 6, 4},
                      Route{"OnTheMachinesManual", 7, 5}, Route{"OnTheMachinesAutomatic", 7, 4}),
    [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

// A click on an entry enables the buttons that act on it; Enter in the name box adds the
// name; Esc cancels the wizard.
TEST_F(AddMachineWizardDesktop, ListClicksEnterAndEsc) {
    auto& w = W();
    Next();
    Next();
    QLineEdit* name = WidgetAs<QLineEdit>(w.Texts[0]);
    TypeInto(name, "pc01");
    QTest::keyClick(name, Qt::Key_Return);
    Pump();
    ASSERT_EQ(w.ListViews[2].ListItems.Count(), 1);
    EXPECT_TRUE(w.Frames[frmAddMachineWizard::PageMachines].Visible());
    EXPECT_EQ(name->text(), "");
    TypeInto(name, "pc02");
    QTest::keyClick(name, Qt::Key_Enter);
    Pump();
    ASSERT_EQ(w.ListViews[2].ListItems.Count(), 2);

    auto* selected = WidgetAs<QTreeWidget>(w.ListViews[2]);
    ASSERT_NE(selected, nullptr);
    for (int row : {0, 1}) {
        QTreeWidgetItem* item = selected->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        const QRect r = selected->visualItemRect(item);
        QTest::mouseClick(selected->viewport(), Qt::LeftButton, {}, r.center());
        Pump();
        EXPECT_TRUE(w.Commands[5].Enabled()) << row;
        EXPECT_TRUE(w.Commands[3].Enabled()) << row;
    }

    // The NetBIOS names of an automatic install: Edit, Test and Remove follow a click.
    Next();
    Choose(w.Options[7]);
    Next();
    Choose(w.Options[4]);
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageNetBiosNames].Visible());
    auto* names = WidgetAs<QTreeWidget>(w.ListViews[4]);
    ASSERT_NE(names, nullptr);
    for (int i : {10, 13, 14}) EXPECT_FALSE(w.Commands[i].Enabled()) << i;
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                      names->visualItemRect(names->topLevelItem(1)).center());
    Pump();
    for (int i : {10, 13, 14}) EXPECT_TRUE(w.Commands[i].Enabled()) << i;
    // Edit corrects the NetBIOS name; Enter ends the edit and stays on the page.
    Press(w.Commands[10]);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && names->isAncestorOf(editor));
    QTest::keyClicks(editor, "PC02X");
    QTest::keyClick(editor, Qt::Key_Return);
    Pump();
    EXPECT_TRUE(w.Frames[frmAddMachineWizard::PageNetBiosNames].Visible());
    EXPECT_EQ(w.ListViews[4].ListItems(2).Text(), "PC02X");

    // With nothing typed, Enter in the name box is Next's.
    Back();
    Back();
    Back();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageMachines].Visible());
    TypeInto(name, "");
    QTest::keyClick(name, Qt::Key_Return);
    Pump();
    EXPECT_TRUE(w.Frames[frmAddMachineWizard::PagePointOfPresence].Visible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Pump();
    EXPECT_FALSE(w.IsLoaded());
}

}  // namespace
}  // namespace qtconsole
