// The Add Machine Wizard on the desktop, on the demo store: walked through its
// widgets on each path, a screenshot of every page, the account pages of an
// automatic install, the install while it runs and the Completing page in its
// three layouts. The network is a stand-in: a search domain and host table in
// files of the test's folder, and a resolver that answers from a table.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <fstream>
#include <map>

#include "ConsoleSession.h"
#include "core/ChildWindows.h"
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
    EXPECT_EQ(w.Labels[40].Caption(), "Create Account");
    Shot("addmachine_account_creation");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageInstallAccount].Visible());
    Type(w.Texts[11], "Install-Secret-2");
    Shot("addmachine_install_account");
    Next();
    ASSERT_TRUE(w.Frames[frmAddMachineWizard::PageAccountNotValid].Visible());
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

}  // namespace
}  // namespace qtconsole
