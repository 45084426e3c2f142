// The Add Machine Wizard on the desktop, on the demo store: walked through its
// widgets from Welcome to Event Source Types on each path, a screenshot of
// every page. The network is a stand-in: a search domain and host table in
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

}  // namespace
}  // namespace qtconsole
