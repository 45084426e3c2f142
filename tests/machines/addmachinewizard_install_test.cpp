// The Add Machine Wizard's automatic installs, install logs, the Completing page
// after them, and the hand-over to the Add Event Source Wizard (a fake one
// registered under its class name), headless, on "addmachinewizard".
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

#include "FakeAuditWindow.h"
#include "MachinesTest.h"
#include "contracts/EventSources.h"
#include "core/frmTextFile.h"
#include "frame/frmMain.h"
#include "machines/frmAddMachineWizard.h"
#include "os/Associations.h"
#include "os/Process.h"
#include "os/Registry.h"
#include "support/TempDir.h"

using machinestest::MachinesTest;

namespace {

using W = frmAddMachineWizard;
using Names = std::vector<std::string>;

// What one showing of the Add Event Source Wizard was given.
struct HandOver {
    // Runs in step with agents: the same index in both is the same machine. An agent may be null
    // when the machine has none.
    Names hosts;
    std::vector<std::shared_ptr<vrdeng50::clsAgent>> agents;
    bool machineWizard = false, remote = false, welcome = false;
    std::string type, name, osId;
    // Filled by the script that answers the showing, as the owner is known only once the form is
    // shown.
    bool ownerIsFrame = false;
};
// Outlives the fake wizards, which are closed after each showing. SetUp empties it, so each test
// counts from zero.
std::vector<HandOver> gHandOvers;

class FakeEventSourceWizard : public ui::FormClass<FakeEventSourceWizard>,
                              public frame::IAddEventSourceWizard {
  public:
    // The class name is the one scripts and the window registry use to find this form.
    FakeEventSourceWizard() : FormClass("frmAddEventSourceWizard") {}
    ui::Form& Window() override { return *this; }
    void MachineName(const std::string&) override {}
    void IsMachineWizard(bool on) override { given.machineWizard = on; }
    // Takes each host apart into name and agent, so that tests compare plain lists.
    void Hosts(std::vector<frame::EventSourceHost> hosts) override {
        for (auto& h : hosts) {
            given.hosts.push_back(h.Name);
            given.agents.push_back(h.AgentMachine);
        }
    }
    void EvtSrcType(const std::string& type) override { given.type = type; }
    void EvtSrcName(const std::string& name) override { given.name = name; }
    void IsShowWelcome(bool on) override { given.welcome = on; }
    void IsRemoteEvtSrc(bool on) override { given.remote = on; }
    void OS_ID(const std::string& id) override { given.osId = id; }
    HandOver given;
};

struct FakeTextFiles : os::AssociationProvider {
    // Two steps, as on the desktop: an extension leads to a class and the class to the command
    // that opens it. A gap in either gives no value, which means no program is known.
    std::map<std::string, std::string> classes, commands;
    std::optional<std::string> FileClass(std::string_view extension) override {
        auto it = classes.find(std::string(extension));
        return it == classes.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<std::string> OpenCommand(std::string_view cls) override {
        auto it = commands.find(std::string(cls));
        return it == commands.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

// The values the progress bar takes, in order.
struct BarValues : ui::Observer {
    ui::ProgressBar* bar = nullptr;
    std::vector<int32_t> values;
    // The observer is added for the whole user interface, so changes of other controls and of
    // other properties are sorted out here.
    void PropertyChanged(ui::Control& c, std::string_view name) override {
        if (&c == bar && name == "Value") values.push_back(static_cast<int32_t>(bar->Value()));
    }
};

class AddMachineWizardInstall : public MachinesTest {
  protected:
    std::string Scenario() const override { return "addmachinewizard"; }
    void SetUp() override {
        MachinesTest::SetUp();
        gHandOvers.clear();
        // Replaces the real wizard: the hand-over finds its window by this name, so the fake is
        // made instead.
        frame::RegisterWindow("frmAddEventSourceWizard",
                              [] { return std::shared_ptr<ui::Form>(ui::New<FakeEventSourceWizard>()); });
        audit = ui::New<machinestest::FakeAuditWindow>();
        audit->Load();
        w = ui::New<W>();
        w->Show();
        // Set before the observer is added, so that no change is compared with a null bar.
        bar.bar = &w->ProgressBars[0];
        ui::AddObserver(&bar);
    }
    void TearDown() override {
        // Removed first, because it points to a progress bar that goes away with the wizard.
        ui::RemoveObserver(&bar);
        if (w && w->IsLoaded()) w->Unload();
        w.reset();
        if (audit->IsLoaded()) audit->Unload();
        frame::UnregisterWindow("frmAddEventSourceWizard");
        // Providers are set for the whole process; put back here even if a test stopped halfway,
        // they cannot reach the next one.
        os::SetDefaultAssociations(nullptr);
        os::SetProcesses(nullptr);
        MachinesTest::TearDown();
    }
    void Next() { w->Commands_Click(1); }
    bool On(int32_t page) { return w->Frames[page].Visible(); }
    // Each showing of the Add Event Source Wizard records what it was given and closes.
    void ExpectHandOvers(int count) {
        // One script answers one showing, so the count must be the number of hand-overs expected.
        for (int i = 0; i < count; ++i)
            ui::headless().ScriptModal("frmAddEventSourceWizard", [](ui::Form& f) {
                // A reference cast throws if another form was shown under this name, so a wrong
                // window does not pass unseen.
                auto& fake = dynamic_cast<FakeEventSourceWizard&>(f);
                fake.given.ownerIsFrame = f.Owner() == &frmMain::instance();
                // Copied before Unload, which ends the modal showing and with it the use of the
                // fake.
                gHandOvers.push_back(fake.given);
                f.Unload();
            });
    }
    void AddMachines(const Names& machines) {
        Next();
        Next();
        for (auto& m : machines) {
            w->Texts[0].Text = m;
            w->Commands_Click(4);
        }
        Next();
        ASSERT_TRUE(On(W::PagePointOfPresence));
    }
    // Actuators on the audited machines, installed automatically, to Event Source Types.
    void ToEventSourceTypes(const Names& machines) {
        AddMachines(machines);
        // Each audited machine gets its own Actuator, so the names given here are also the points
        // of presence to install.
        w->Options[7].Value = true;
        Next();
        ASSERT_TRUE(On(W::PageNewPointOfPresence));
        w->Options[4].Value = true;
        Next();
        ASSERT_TRUE(On(W::PageNetBiosNames));
        Next();
        // The conflicts page comes only for some names; when it does, one more Next passes it.
        if (On(W::PageNetBiosConflicts)) Next();
        ASSERT_TRUE(On(W::PageInstallationPath));
        Next();
        ASSERT_TRUE(On(W::PageActuatorAccount));
        w->Texts[8].Text = "QORDOM";
        // Accounts the scenario accepts, so that neither Account Creation nor Account not valid
        // comes between and the asserted pages follow one another.
        w->Texts[10].Text = "svcin";
        w->Texts[9].Text = "In-Group-1";
        w->Texts[7].Text = "In-Group-1";
        Next();
        ASSERT_TRUE(On(W::PageInstallAccount));
        w->Texts[12].Text = "QORDOM\\admin";
        w->Texts[11].Text = "Install-5";
        Next();
        ASSERT_TRUE(On(W::PageSummary));
        Next();
        ASSERT_TRUE(On(W::PageEventSourceTypes));
    }
    // A missing list gives no names, the same as an empty one. Where the difference matters the
    // tests look at the pointer itself.
    Names HostNames(const std::shared_ptr<clsHosts>& hosts) {
        Names out;
        if (hosts)
            for (auto& h : *hosts) out.push_back(h->Name());
        return out;
    }
    Names Settings() {
        Names out;
        for (int32_t i = 0; i < w->ListBoxs[1].ListCount(); ++i) out.push_back(w->ListBoxs[1].List(i));
        return out;
    }
    std::shared_ptr<clsHosts> Hosts(const Names& names) {
        auto hosts = std::make_shared<clsHosts>();
        for (auto& n : names) {
            auto h = std::make_shared<clsHost>();
            h->Name(n);
            h->port(5992);
            hosts->Add(h);
        }
        return hosts;
    }
    // The install run alone, from the values the account pages leave.
    void RunInstall(const Names& pops, const Names& audited, int option) {
        // Skips the pages and sets only what the install reads, which lets a test use names and
        // lists the pages might not let through. New host objects are made on each call, so a
        // second run starts without the agents of the first. With option 7 the same names go into
        // both lists.
        w->Options[option].Value = true;
        w->Options[4].Value = true;
        w->Texts[10].Text = "svcin";
        w->Texts[9].Text = "In-Group-1";
        w->m_InstallAccount = "QORDOM\\admin";
        w->m_PopHosts = Hosts(pops);
        w->m_AuditedHosts = Hosts(audited);
        w->InstallRemoteActuator();
    }
    std::string TransferFile(const std::string& name) { return app->TransferFolder() + "/" + name; }

    std::shared_ptr<machinestest::FakeAuditWindow> audit;
    std::shared_ptr<W> w;
    BarValues bar;
};

}  // namespace

// 100 divided by 8 is 12.5 and becomes 12, by 200 it is 0.5 and becomes 0, while 16.67 for six
// hosts becomes 17. The nudge stays at 1 or more in these rows, so the bar moves at the start of a
// host even when the step is 0.
TEST(AddMachineWizardProgress, StepAndNudgeRoundHalvesToEven) {
    struct Case {
        int32_t hosts, step, nudge;
    };
    for (const auto& c : std::vector<Case>{
             {1, 100, 10}, {2, 50, 2}, {3, 33, 1}, {4, 25, 1}, {6, 17, 1}, {8, 12, 1}, {200, 0, 1}}) {
        // Starts at a value no row expects, so a result that is not written shows up.
        int32_t step = -1, nudge = -1;
        W::InstallProgress(c.hosts, 100, step, nudge);
        EXPECT_EQ(step, c.step) << c.hosts;
        EXPECT_EQ(nudge, c.nudge) << c.hosts;
    }
}

// POP2 fails between two machines that succeed, which shows that the run goes on after a failure
// and that only the failed one is taken out.
TEST_F(AddMachineWizardInstall, ThreeAuditedMachinesOfWhichTheSecondFails) {
    ToEventSourceTypes({"POP1", "POP2", "POP3"});
    // The whole install runs inside this click: when it returns, the Installing page has come and
    // gone.
    Next();
    ASSERT_TRUE(On(W::PageCompleting));
    EXPECT_FALSE(On(W::PageInstalling));
    // Three hosts give a step of 33 and a nudge of 1. Each host first adds the nudge and then ends
    // on its multiple: 1 and 33, 34 and 66, 67 and 99. The bar stops at 99 because 3 times 33 is
    // no more.
    EXPECT_EQ(bar.values, (std::vector<int32_t>{1, 33, 34, 66, 67, 99}));
    // The failed install's row, and its machine to view the log of.
    auto& failed = w->ListViews[7];
    ASSERT_EQ(failed.ListItems.Count(), 1);
    EXPECT_EQ(failed.ListItems(1).SubItems(1), "POP2");
    EXPECT_EQ(failed.ListItems(1).SubItems(2), "Fatal error during installation.");
    EXPECT_EQ(w->Combos[4].ListCount(), 1);
    EXPECT_EQ(w->Combos[4].Text(), "POP2");
    // With an Actuator on each audited machine, the failed one drops out of both lists; otherwise
    // it would be handed over without an agent.
    EXPECT_EQ(HostNames(w->m_PopHosts), (Names{"POP1", "POP3"}));
    EXPECT_EQ(HostNames(w->m_AuditedHosts), (Names{"POP1", "POP3"}));
    EXPECT_TRUE(w->m_MachinesAdded);
    ASSERT_NE(app->GetAgentByName("POP1"), nullptr);
    EXPECT_EQ(app->GetAgentByName("POP2"), nullptr);
    // The install ties each host to the agent it added, and the hand-over reads it from there.
    EXPECT_EQ(w->m_PopHosts->FirstItem()->AgentMachine(), app->GetAgentByName("POP1"));
    // The layout with failures; Back stays off, so the install cannot run again.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &failed, &w->Pictures[21], &w->Labels[60], &w->Labels[91], &w->Combos[4], &w->Commands[22]})
        EXPECT_TRUE(c->Visible()) << c->Name();
    // No Save: these Actuators are installed already and need no file to be installed by hand.
    EXPECT_FALSE(w->Commands[21].Visible());
    // The settings list is moved and made lower to leave room for the failures above it.
    EXPECT_EQ(w->ListBoxs[1].Top(), 2640);
    EXPECT_EQ(w->ListBoxs[1].Height(), 735);
    EXPECT_EQ(w->Pictures[21].Top(), 2760);
    EXPECT_FALSE(w->Commands[0].Enabled());
    EXPECT_TRUE(w->Commands[1].Enabled());
    EXPECT_TRUE(w->Commands[2].Enabled());
    EXPECT_EQ(w->Commands[1].Caption(), "&Finish");
    const std::string type = w->ListViews[3].ListItems(1).Text();
    EXPECT_EQ(Settings(), (Names{"Audited Machines:", "\tPOP1", "\tPOP3", "Event Source:", "\t" + type,
                                 "Point-of-Presence:", "On selected audited machine(s)"}));
    // The grid layout of the System Audit window was refreshed once per installed machine.
    EXPECT_EQ(std::count(audit->calls.begin(), audit->calls.end(), "RefreshSystem"), 2);
    // The Actuator account reached the engine without its password in the log.
    const std::string log = TransferFile("POP1-Install.log");
    // Asserted first, since the checks that a password is absent would also hold for a file that
    // is not there.
    ASSERT_TRUE(std::filesystem::exists(log));
    std::ifstream in(log);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The account must be found, which shows that the log holds the install's details and that the
    // missing passwords were left out on purpose.
    EXPECT_NE(content.find("QORDOM\\svcin"), std::string::npos);
    EXPECT_EQ(content.find("In-Group-1"), std::string::npos);
    EXPECT_EQ(content.find("Install-5"), std::string::npos);

    // Finish adds nothing more and hands the two machines over.
    ExpectHandOvers(1);
    const size_t reported = Reported();
    Next();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_EQ(Reported(), reported);
    ASSERT_EQ(gHandOvers.size(), 1u);
    EXPECT_EQ(gHandOvers[0].hosts, (Names{"POP1", "POP3"}));
    // Index 1 is POP3 and not POP2, so names and agents are still in step after the removal.
    EXPECT_EQ(gHandOvers[0].agents[1], app->GetAgentByName("POP3"));
    EXPECT_FALSE(gHandOvers[0].remote);
}

TEST_F(AddMachineWizardInstall, EveryInstallFailing) {
    RunInstall({"GHOST1", "GHOST2"}, {"GHOST1", "GHOST2"}, 7);
    EXPECT_EQ(w->ListViews[7].ListItems.Count(), 2);
    EXPECT_EQ(w->m_PopHosts->Count(), 0);
    EXPECT_EQ(w->m_AuditedHosts->Count(), 0);
    // Read before CreateSummary changes the layout, since the failures are to move up to this
    // place.
    const int32_t listTop = w->ListBoxs[1].Top();
    w->CreateSummary();
    // Nothing was installed, so there are no settings to show: the list is hidden and the failures
    // take its place.
    EXPECT_FALSE(w->ListBoxs[1].Visible());
    EXPECT_EQ(w->ListViews[7].Top(), listTop);
    EXPECT_EQ(w->ListViews[7].Height(), 2055);
    EXPECT_EQ(w->Pictures[21].Top(), listTop + 120);
    EXPECT_EQ(w->Labels[13].Caption(), "To close this wizard, click Finish.");
    EXPECT_TRUE(Settings().empty());
    // Finish closes the wizard without a hand-over.
    for (int32_t p : {4, 14, 6, 7, 12, 25, 27, 21, 9, 30, 31, 34, 36, 37, 40, 43})
        w->Frames[p].Visible = p == 9;
    // Set by hand to the state an install run from the pages leaves, so that Finish has nothing to
    // add.
    w->m_MachinesAdded = true;
    Next();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_TRUE(gHandOvers.empty());
}

TEST_F(AddMachineWizardInstall, SixHostsStopAtTheMaximum) {
    RunInstall({"H1", "H2", "H3", "H4", "H5", "H6"}, {"A"}, 6);
    // Six hosts give a step of 17, and 6 times 17 would be 102. The last value is held at 100, the
    // bar's maximum, where the others follow the rule: 1 and 17, 18 and 34, up to 86.
    EXPECT_EQ(bar.values, (std::vector<int32_t>{1, 17, 18, 34, 35, 51, 52, 68, 69, 85, 86, 100}));
    EXPECT_EQ(w->ListViews[7].ListItems.Count(), 6);  // none of the names resolves
}

TEST_F(AddMachineWizardInstall, TheNetBiosNameIsInstalledElseTheHostName) {
    w->Options[7].Value = true;
    w->Options[4].Value = true;
    w->Texts[10].Text = "svcin";
    w->Texts[9].Text = "In-Group-1";
    w->m_InstallAccount = "QORDOM\\admin";
    w->m_PopHosts = Hosts({"POP1", "pop3.qordom"});
    // Only blanks count as no NetBIOS name, so POP1 is reached by its host name. The second host
    // gets a real one that differs from its host name.
    w->m_PopHosts->FirstItem()->NETBIOS("  ");
    (*std::next(w->m_PopHosts->begin()))->NETBIOS("POP3");
    w->m_AuditedHosts = Hosts({"POP1", "pop3.qordom"});
    w->InstallRemoteActuator();
    EXPECT_EQ(w->ListViews[7].ListItems.Count(), 0);
    auto pop1 = app->GetAgentByName("POP1");
    ASSERT_NE(pop1, nullptr);
    EXPECT_EQ(pop1->Address(), "POP1");
    // Reached by its NetBIOS name, registered under the name it was given.
    EXPECT_EQ(app->GetAgentByName("POP3"), nullptr);
    auto pop3 = app->GetAgentByName("pop3.qordom");
    ASSERT_NE(pop3, nullptr);
    // The address is the NetBIOS name while the name stays "pop3.qordom"; mixing up the two would
    // show in one of these checks.
    EXPECT_EQ(pop3->Address(), "POP3");
    EXPECT_EQ((*std::next(w->m_PopHosts->begin()))->AgentMachine(), pop3);
}

TEST_F(AddMachineWizardInstall, ANewPointOfPresenceCollectsForEveryAuditedMachine) {
    // One Actuator serves two audited machines, so both hosts must point to the same agent and not
    // to one of their own.
    RunInstall({"POP1"}, {"AUDITED01", "AUDITED02"}, 6);
    auto pop = app->GetAgentByName("POP1");
    ASSERT_NE(pop, nullptr);
    for (auto& h : *w->m_AuditedHosts) EXPECT_EQ(h->AgentMachine(), pop) << h->Name();
    // A failed install changes nothing of the audited machines.
    RunInstall({"POP2"}, {"AUDITED01"}, 6);
    // The audited machine stays in the list without an agent, unlike with option 7, where it is
    // itself the machine that failed.
    EXPECT_EQ(w->m_AuditedHosts->FirstItem()->AgentMachine(), nullptr);
    EXPECT_EQ(HostNames(w->m_AuditedHosts), Names{"AUDITED01"});
}

TEST_F(AddMachineWizardInstall, ViewLogOpensTheLogAsOneArgumentOfTheEditor) {
    // Notes the command lines instead of starting programs, so the arguments can be compared one
    // by one.
    auto runner = std::make_shared<os::RecordingProcessRunner>();
    os::SetProcesses(runner);
    auto files = std::make_shared<FakeTextFiles>();
    files->classes = {{".txt", "gedit.desktop"}};
    files->commands = {{"gedit.desktop", "gedit %U"}};
    os::SetDefaultAssociations(files);
    // POP1 succeeds and POP2 fails, and only a failed machine is offered for its log.
    RunInstall({"POP1", "POP2"}, {"POP1", "POP2"}, 7);
    ASSERT_EQ(w->Combos[4].Text(), "POP2");
    w->Commands_Click(22);
    ASSERT_EQ(runner->started.size(), 1u);
    // "%U" is replaced by the path, which arrives as one argument of its own: a path with blanks
    // would not be split.
    EXPECT_EQ(runner->started[0], (Names{"gedit", TransferFile("POP2-Install.log")}));
    EXPECT_TRUE(std::filesystem::exists(TransferFile("POP2-Install.log")));
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    EXPECT_TRUE(core::HourglassStack().empty());

    // Without a program for text, or with one that does not start, the console's own
    // read-only window shows the log, over the wizard.
    const std::string log = support::TempDir::Read(TransferFile("POP2-Install.log"));
    // An empty log would make the search in the viewer fail for the wrong reason.
    ASSERT_FALSE(log.empty());
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "an editor that does not start" : "no editor");
        // The first pass finds no class for ".txt", so nothing is started. The second finds the
        // editor again, but its start returns ENOENT; both must end in the console's own window.
        files->classes.clear();
        if (editor) {
            files->classes = {{".txt", "gedit.desktop"}};
            runner->startResult = ENOENT;
        }
        os::SetDefaultAssociations(files);
        std::string shown, caption;
        ui::Form* owner = nullptr;
        // Queued before the click, because the window is modal and the script has to run while the
        // click waits. Its findings are kept outside, as the form is closed when they are
        // compared.
        ui::headless().ScriptModal("frmTextFile", [&](ui::Form& f) {
            auto& viewer = static_cast<frmTextFile&>(f);
            shown = viewer.Texts[frmTextFile::TextContent].Text();
            caption = viewer.Caption();
            owner = viewer.Owner();
            EXPECT_TRUE(viewer.Texts[frmTextFile::TextContent].Locked());
            viewer.UserPressEnter();
        });
        w->Commands_Click(22);
        EXPECT_EQ(caption, "POP2-Install.log (read-only)");
        EXPECT_NE(shown.find("Result:"), std::string::npos) << shown;
        EXPECT_EQ(owner, w.get());
        // A message box would mean that the person was told of an error although the log could be
        // shown; its text is put into the failure.
        for (const auto& box : ui::headless().MsgBoxes()) ADD_FAILURE() << box.request.prompt;
        EXPECT_TRUE(ui::headless().Failures().empty());
        EXPECT_TRUE(w->IsLoaded());
    }
    // The runner notes an attempt even when it fails. One start came from the first click and one
    // from the second pass; the pass without an editor added none.
    EXPECT_EQ(runner->started.size(), 2u);  // the editor that did not start was asked once
}

// What the console's own window shows of a file: its text, lines as the model ends them, what
// is not text written out; what is no regular file is refused by name.
TEST(TextFileWindow, ShowsTheTextAndRefusesWhatIsNoFile) {
    support::TempDir dir;
    const std::string file = (dir / "a.log").string();
    // A lone "\n" becomes "\r\n", an existing "\r\n" is not doubled, and the tab stays. The escape
    // byte and 0xff are written out as "\x1b" and "\xff", so the log cannot bring control
    // characters into the window.
    support::TempDir::Write(file, std::string("one\ntwo\r\n\x1b[2Jred\xff\tend"));
    std::string text, problem;
    ASSERT_TRUE(frmTextFile::ReadShown(file, text, problem)) << problem;
    EXPECT_EQ(text, "one\r\ntwo\r\n\\x1b[2Jred\\xff\tend");
    // A folder and a path that does not exist: both are refused, and the message names the path.
    for (const std::string& bad : {dir.path(), (dir / "missing.log").string()}) {
        EXPECT_FALSE(frmTextFile::ReadShown(bad, text, problem));
        EXPECT_NE(problem.find(bad), std::string::npos) << problem;
    }
    const std::string fifo = (dir / "fifo").string();
    // Opening a FIFO for reading normally waits for a writer, and there is none here. The kind of
    // file must therefore be settled without such a wait, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(frmTextFile::ReadShown(fifo, text, problem));  // and no wait for a writer
    EXPECT_NE(problem.find("is not a regular file"), std::string::npos) << problem;
}

TEST_F(AddMachineWizardInstall, EachCheckedTypeIsHandedOverOnce) {
    // Actuators on the audited machines, installed by hand: every type of the machines is offered.
    AddMachines({"AUDITED01", "AUDITED02"});
    w->Options[7].Value = true;
    Next();
    w->Options[5].Value = true;
    Next();
    ASSERT_TRUE(On(W::PageEventSourceTypes));
    auto& types = w->ListViews[3];
    ASSERT_GE(types.ListItems.Count(), 3);
    Names checked;
    for (int32_t i = 1; i <= types.ListItems.Count(); ++i) {
        // Sets every row and not just the first three, so the result does not depend on what was
        // checked before.
        types.ListItems(i).Checked = i <= 3;
        if (i <= 3) checked.push_back(types.ListItems(i).Text());
    }
    Next();
    ASSERT_TRUE(On(W::PageCompleting));
    // Three checked types, so three showings, in the order of the list.
    ExpectHandOvers(3);
    Next();
    EXPECT_FALSE(w->IsLoaded());
    ASSERT_EQ(gHandOvers.size(), 3u);
    const std::string osId = app->OSTypes()->GetOSID("Microsoft Windows");
    for (size_t i = 0; i < 3; ++i) {
        const auto& h = gHandOvers[i];
        // Each showing gets all audited machines; only the type changes from one to the next.
        EXPECT_EQ(h.hosts, (Names{"AUDITED01", "AUDITED02"}));
        EXPECT_EQ(h.type, checked[i]);
        EXPECT_EQ(h.name, checked[i]);
        EXPECT_TRUE(h.machineWizard);
        EXPECT_TRUE(h.welcome);
        EXPECT_FALSE(h.remote);
        EXPECT_EQ(h.osId, osId);
        EXPECT_TRUE(h.ownerIsFrame);
        // Each machine collects for itself: Finish added them first.
        ASSERT_EQ(h.agents.size(), 2u);
        EXPECT_EQ(h.agents[0], app->GetAgentByName("AUDITED01"));
        EXPECT_NE(h.agents[1], nullptr);
    }
}

TEST_F(AddMachineWizardInstall, WithoutTheEventSourceWizardFinishTellsItIsNotAvailable) {
    frame::UnregisterWindow("frmAddEventSourceWizard");
    AddMachines({"AUDITED01"});
    // The server collects, so there is no install page: the two clicks on Next pass Event Source
    // Types and reach Completing.
    w->Options[0].Value = true;
    Next();
    Next();
    ASSERT_TRUE(On(W::PageCompleting));
    ui::headless().ScriptMsgBox(ui::vbOK, "not available in this build");
    Next();
    EXPECT_FALSE(w->IsLoaded());
    // Exactly one box, so the missing window is told once and nothing else is complained of.
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
}

TEST_F(AddMachineWizardInstall, ChoosingTheServerAfterANewPointOfPresenceAddsNone) {
    AddMachines({"AUDITED01"});
    w->Options[6].Value = true;
    Next();
    w->Texts[3].Text = "NEWPOP1";
    w->Options[5].Value = true;
    Next();
    ASSERT_TRUE(On(W::PageEventSourceTypes));
    // Makes sure that the new point of presence was really noted; without it the check for null
    // further down would prove nothing.
    ASSERT_NE(w->m_PopHosts, nullptr);
    // Two steps back, over the installation page to the choice of the point of presence.
    w->Commands_Click(0);
    w->Commands_Click(0);
    ASSERT_TRUE(On(W::PagePointOfPresence));
    w->Options[0].Value = true;
    Next();
    // Leaving the page with the server chosen drops the hosts noted before. If they were kept,
    // Finish would still add NEWPOP1.
    EXPECT_EQ(w->m_PopHosts, nullptr);
    Next();
    ExpectHandOvers(1);
    Next();
    EXPECT_FALSE(w->IsLoaded());
    // The hand-over takes place as usual, but the machine given up on the way is not on the
    // server.
    EXPECT_EQ(app->GetAgentByName("NEWPOP1"), nullptr);
    EXPECT_EQ(gHandOvers.size(), 1u);
}
