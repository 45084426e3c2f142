// The Add Machine Wizard's Completing page, Save and Finish of a manual install,
// and the System Audit window told of the machines (a fake registered window).
#include <filesystem>

#include "MachinesTest.h"
#include "core/WindowRegistry.h"
#include "machines/frmAddMachineWizard.h"
#include "support/AuditWindowStub.h"

using machinestest::MachinesTest;

namespace {

using W = frmAddMachineWizard;

// The System Audit window as the wizard sees it.
class FakeAuditSystem : public support::AuditWindowStub<FakeAuditSystem> {
  public:
    FakeAuditSystem() : AuditWindowStub() {}
    // Only counted: the number of calls shows whether the wizard told the window once per machine.
    void RefreshSystem() override { ++refreshes; }
    // Null stands for "no node was made"; the name is kept for the test to look at.
    ui::Node* AddSystemMachineNode(const std::shared_ptr<vrdeng50::clsAgent>& m) override {
        nodes.push_back(m->Name());
        return nullptr;
    }
    int refreshes = 0;
    std::vector<std::string> nodes;
};

class AddMachineWizardFinish : public MachinesTest {
  protected:
    void SetUp() override {
        MachinesTest::SetUp();
        // Finish hands over to nothing here: the hand-over has its own tests.
        frame::UnregisterWindow("frmAddEventSourceWizard");
        // The audit window is open before the wizard, as it would be when a person starts the
        // wizard.
        audit = ui::New<FakeAuditSystem>();
        audit->Load();
        w = ui::New<W>();
        w->Show();
    }
    void TearDown() override {
        if (w && w->IsLoaded()) w->Unload();
        w.reset();
        // The audit window goes after the wizard, which may still call it until it is closed.
        if (audit->IsLoaded()) audit->Unload();
        MachinesTest::TearDown();
    }
    void Next() { w->Commands_Click(1); }
    // Manual install of new Actuators on the audited machines, to Completing.
    void ToCompleting(std::vector<std::string> machines, int option = 7) {
        Next();
        Next();
        // Each name is typed and then added to the list with its own click, so the list keeps the
        // order given.
        for (auto& m : machines) {
            w->Texts[0].Text = m;
            w->Commands_Click(4);
        }
        Next();
        // 0 takes the server as point of presence, 6 a new one on a named machine, 7 one on each
        // audited machine.
        w->Options[option].Value = true;
        Next();
        // Only a new Actuator needs the page that asks how it is installed; with the server that
        // page does not come.
        if (option == 6 || option == 7) {
            // The first audited machine is its own point of presence here, so one name serves for
            // both.
            if (option == 6) w->Texts[3].Text = machines.front();
            w->Options[5].Value = true;
            Next();
        }
        ASSERT_TRUE(w->Frames[W::PageEventSourceTypes].Visible());
        Next();
        ASSERT_TRUE(w->Frames[W::PageCompleting].Visible());
    }
    std::vector<std::string> Settings() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < w->ListBoxs[1].ListCount(); ++i) out.push_back(w->ListBoxs[1].List(i));
        return out;
    }
    bool OnServer(const std::string& name) { return app->GetAgentByName(name) != nullptr; }
    std::shared_ptr<FakeAuditSystem> audit;
    std::shared_ptr<W> w;
};

}  // namespace

TEST_F(AddMachineWizardFinish, CompletingPageOfAManualInstall) {
    // With 6 the point of presence is listed by name, here equal to the audited machine, followed
    // by its port.
    ToCompleting({"NEWPOP1"}, 6);
    EXPECT_EQ(w->Commands[1].Caption(), "&Finish");
    EXPECT_TRUE(w->Commands[21].Visible());
    EXPECT_TRUE(w->Labels[14].Visible());
    // The list of failed installs stays hidden, as a manual install runs nothing.
    EXPECT_FALSE(w->ListViews[7].Visible());
    EXPECT_EQ(Settings(), (std::vector<std::string>{"Audited Machine:", "\tNEWPOP1",
                                                    "Event Source:", "\tMicrosoft Windows",
                                                    "Point-of-Presence:", "\tNEWPOP1", "Port:", "\t5992"}));
    // Back captions Next again.
    w->Commands_Click(0);
    EXPECT_EQ(w->Commands[1].Caption(), "&Next >");
}

// With the server as point of presence there is no Actuator to add, hence no Save button and no
// new machine. The single box comes from the missing Add Event Source Wizard, which SetUp
// unregistered.
TEST_F(AddMachineWizardFinish, FinishWithTheServerAddsNothingAndTellsTheHandOverIsNotAvailable) {
    ToCompleting({"AUDITED01"}, 0);
    EXPECT_FALSE(w->Commands[21].Visible());
    ASSERT_GE(Settings().size(), 4u);
    EXPECT_EQ(Settings()[0], "Audited Machine:");
    ui::headless().ScriptMsgBox(ui::vbOK, "not available in this build");
    Next();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_FALSE(OnServer("AUDITED01"));
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
}

TEST_F(AddMachineWizardFinish, FinishAddsTheMachinesOfAManualInstallOnce) {
    ToCompleting({"NEWPOP1", "NEWPOP2"});
    Next();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_TRUE(OnServer("NEWPOP1"));
    EXPECT_TRUE(OnServer("NEWPOP2"));
    EXPECT_EQ(app->GetAgentByName("NEWPOP1")->Port(), 5992);
    EXPECT_EQ(audit->refreshes, 2);  // the grid layout: refreshed once per machine
}

TEST_F(AddMachineWizardFinish, SaveWritesAFileForEachMachineAndCancellingOneSkipsIt) {
    ToCompleting({"NEWPOP1", "NEWPOP2"});
    // Machine, server and ".cfg" in the transfer folder. The dialogs below are answered in the
    // order of the machines, so the cancelled one belongs to NEWPOP1.
    const std::string second = app->TransferFolder() + "/NEWPOP2-" + app->ServerName() + ".cfg";
    ui::headless().ScriptFileDialogCancel();
    ui::headless().ScriptFileDialog(second);
    w->Commands_Click(21);
    // Cancelling the file leaves out the add too, not only the file.
    EXPECT_FALSE(OnServer("NEWPOP1"));
    EXPECT_TRUE(OnServer("NEWPOP2"));
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_FALSE(w->Commands[0].Enabled());  // the last save went through
    // Finish adds nothing more.
    Next();
    EXPECT_FALSE(OnServer("NEWPOP1"));
}

TEST_F(AddMachineWizardFinish, SaveThenFinishAddsEachMachineOnce) {
    ToCompleting({"NEWPOP1"});
    ui::headless().ScriptFileDialog(app->TransferFolder() + "/one.cfg");
    w->Commands_Click(21);
    EXPECT_TRUE(OnServer("NEWPOP1"));
    // Back and Cancel are both off after the save, because the machine is on the server and
    // neither could take it away.
    EXPECT_FALSE(w->Commands[0].Enabled());
    EXPECT_FALSE(w->Commands[2].Enabled());
    // Counted after the save, so that only errors of Finish itself can make a difference.
    const size_t reported = Reported();
    Next();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_EQ(Reported(), reported);  // no second add, no "name taken"
}

TEST_F(AddMachineWizardFinish, AFailedAddIsRetriedFromTheMachineThatFailed) {
    ToCompleting({"NEWPOP1", "NEWPOP2"});
    // NEWPOP2 is taken meanwhile: the add stops there, NEWPOP1 stays added.
    app->AgentsRoot()->Agents()->Add("NEWPOP2", "NEWPOP2", 5992, 1, nullptr, "");
    // One answer for each machine, since both files are asked for although the second add fails.
    ui::headless().ScriptFileDialog(app->TransferFolder() + "/1.cfg");
    ui::headless().ScriptFileDialog(app->TransferFolder() + "/2.cfg");
    w->Commands_Click(21);
    EXPECT_TRUE(OnServer("NEWPOP1"));
    // Stays false after a partial add, which is what lets Finish try again.
    EXPECT_FALSE(w->m_MachinesAdded);
    EXPECT_TRUE(w->m_LastAddError.empty());  // emptied when the click that reported it ended
    // The machine is renamed on the server; Finish now adds nothing twice.
    app->GetAgentByName("NEWPOP2")->Rename("OTHER");
    // Counted after the first failure was reported. Finish must add NEWPOP2 alone: a second try
    // for NEWPOP1 would meet its own name and raise the count.
    const size_t reported = Reported();
    Next();
    EXPECT_EQ(Reported(), reported);
    EXPECT_TRUE(OnServer("NEWPOP2"));
}

// Three ways to describe an error: a text is shown without its blanks, an empty text with code
// 1604 gives a message holding that number, and with neither the machine still gets a row.
TEST_F(AddMachineWizardFinish, InstallErrorsListTheirMessages) {
    std::string text = "  Access denied  ";
    int32_t code = 1604;
    w->ShowInstallErrors("PC01", text, code);
    text.clear();
    w->ShowInstallErrors("PC02", text, code);
    code = 0;
    w->ShowInstallErrors("PC03", text, code);
    auto& list = w->ListViews[7];
    ASSERT_EQ(list.ListItems.Count(), 3);
    EXPECT_EQ(list.ColumnHeaders.Count(), 3);
    // The first column has no width, so what a person reads are the sub-items: the machine in 1
    // and the message in 2.
    EXPECT_EQ(list.ColumnHeaders(1).Width(), 0);
    EXPECT_EQ(list.ListItems(1).SubItems(2), "Access denied");
    EXPECT_NE(list.ListItems(2).SubItems(2).find("1604"), std::string::npos);
    EXPECT_EQ(w->Combos[4].ListCount(), 3);
    // The first machine added stays selected when more follow.
    EXPECT_EQ(w->Combos[4].Text(), "PC01");
    EXPECT_TRUE(list.Visible());
}
