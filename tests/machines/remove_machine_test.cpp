// Removing a machine: RemoveAgent's decision, the Remove Machine dialog's two
// choices and what they leave on the server and in the System Audit window.
#include <gtest/gtest.h>

#include "FakeAuditWindow.h"
#include "MachinesTest.h"
#include "machines/frmRemoveMachineSelect.h"
#include "support/NormalModeErrorPath.h"

namespace machinestest {
namespace {

// Fixture for the removal tests. A test scripts the answers first, then calls Remove, because the
// dialog and the boxes open and close inside that call.
class RemoveMachine : public MachinesTest {
  protected:
    std::string Scenario() const override { return "delsysagent"; }
    // The layout setting is made before the window is built and its tree filled, so both work in
    // the layout under test. Showing it modeless lets the call return, and the caller keeps the
    // pointer to read the recorded calls.
    std::shared_ptr<FakeAuditWindow> OpenWindow(bool classic) {
        app->Settings()->ClassicMode(classic);
        auto window = ui::New<FakeAuditWindow>();
        window->Show(ui::vbModeless);
        window->FillTree(*app);
        return window;
    }
    // The answer is not whether the machine is gone: the tests below get true after No and Cancel
    // too, and false when a source turns out to be deleted already. Check Exists() for the
    // outcome.
    bool Remove(std::shared_ptr<vrdeng50::clsAgent> machine) {
        return frmRemoveMachineSelect::instance().RemoveAgent(machine);
    }
    // The dialog's answer: keep the data, remove completely, or cancel.
    enum class Choice { Keep, Complete, Cancel };
    // Registers what happens when the modal dialog opens, so it must run before Remove. The lambda
    // takes its values by copy because it is called after this function has returned.
    void ScriptDialog(Choice choice, const std::string& expectedName) {
        ui::headless().ScriptModal("frmRemoveMachineSelect", [choice, expectedName](ui::Form& f) {
            auto& d = static_cast<frmRemoveMachineSelect&>(f);
            EXPECT_TRUE(d.Options[frmRemoveMachineSelect::OptionKeep].Value());  // the keep option first
            EXPECT_EQ(d.Texts[0].Text(), expectedName);
            // Keep needs no click since it is preselected; the complete removal is chosen through
            // its label, as a user would.
            if (choice == Choice::Complete) d.Labels_Click(3);
            int button = choice == Choice::Cancel ? frmRemoveMachineSelect::CommandCancel
                                                  : frmRemoveMachineSelect::CommandOK;
            d.Commands[button].UserClick();
        });
    }
    size_t Boxes() const { return ui::headless().MsgBoxes().size(); }
};

TEST_F(RemoveMachine, AMachineWithoutCollectedEventsGoesWithoutAQuestion) {
    auto os = app->OSTypes()->ItemByName("HP-UX");
    auto bare = app->AgentsRoot()->Agents()->Add("NOSRC", "10.10.5.1", 5992, vrdeng50::agtActuator, os, "");
    // The first machine has no source at all, the second has one that collected nothing. Both take
    // the same path.
    for (auto machine : {bare, app->GetAgentByName("Test")}) {  // no sources; a source without events
        SCOPED_TRACE(machine->Name());
        EXPECT_TRUE(Remove(machine));
        EXPECT_FALSE(machine->Exists());
    }
    EXPECT_EQ(Boxes(), 0u);
    // Remove goes through instance(), yet the form must not have been loaded by that alone.
    EXPECT_FALSE(frmRemoveMachineSelect::instance().IsLoaded());
}

TEST_F(RemoveMachine, OutsideTheSelfTestsAMachineWithoutCollectedEventsGoesOnlyOnYes) {
    struct NormalMode : support::NormalModeEngine {
        // Registered for the lifetime of this local object. The destructor takes it out again even
        // when an ASSERT leaves the test early; otherwise later tests would reach a destroyed
        // object.
        NormalMode() { ErrorFeedback::SetErrorPathEngine(this); }
        ~NormalMode() override { ErrorFeedback::SetErrorPathEngine(nullptr); }
    } normal;
    // No comes first because it leaves the machine in place for the second round; after Yes there
    // would be nothing left to ask about.
    for (int32_t answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer);
        auto machine = app->GetAgentByName("Test");
        // Cleared in each round so that Boxes() counts this round's question alone.
        ui::headless().Clear();
        ui::headless().ScriptMsgBox(answer, "Are you sure you want to delete machine 'Test'?");
        EXPECT_TRUE(Remove(machine));
        ASSERT_EQ(Boxes(), 1u);
        auto& box = ui::headless().MsgBoxes()[0].request;
        EXPECT_EQ(box.title, "Delete Machine");
        // The low four bits hold the button set; the mask drops the icon and default button flags.
        EXPECT_EQ(box.buttons & 0xF, ui::vbYesNo);
        EXPECT_EQ(machine->Exists(), answer == ui::vbNo);
    }
}

// Same helpers on another scenario, in which a source of DELSYS01 is already gone from the server
// when the removal starts.
class RemoveVanished : public RemoveMachine {
  protected:
    std::string Scenario() const override { return "delsysagentgone"; }
};

TEST_F(RemoveVanished, ASourceAlreadyDeletedRemovesNothingAndAnswersFalse) {
    auto machine = app->GetAgentByName("DELSYS01");
    EXPECT_FALSE(Remove(machine));
    ASSERT_EQ(Boxes(), 1u);
    auto& box = ui::headless().MsgBoxes()[0].request;
    EXPECT_EQ(box.prompt, "Machine 'DELSYS01' was already deleted, System pane will be refreshed.");
    EXPECT_EQ(box.title, "Delete Machine");
    // The refusal comes before anything is changed: the machine and its system agent are both
    // still there.
    EXPECT_TRUE(machine->Exists());
    EXPECT_TRUE(machine->HasSysAgent());
}

TEST_F(RemoveMachine, KeepingTheDataInTheGridLayoutStopsEverySourceAndMovesTheRowsFirst) {
    auto window = OpenWindow(false);
    auto machine = app->GetAgentByName("DELSYS01");
    ScriptDialog(Choice::Keep, "DELSYS01");
    EXPECT_TRUE(Remove(machine));
    EXPECT_FALSE(machine->HasSysAgent());
    EXPECT_EQ(machine->Group(), app->AgentsRoot());
    // In the grid layout keeping the data also silences the sources: each one gets a schedule of
    // never, goes inactive and loses its audit profile.
    for (auto& source : machine->LogPlatformInstances()->Items()) {
        SCOPED_TRACE(source->ActivePlatformName());
        ASSERT_NE(source->CollectSchedule(), nullptr);  // Oracle had none: loaded, then stored
        EXPECT_TRUE(source->CollectSchedule()->IsNever());
        EXPECT_FALSE(source->Active());
        EXPECT_EQ(source->AuditProfile(), -1);
    }
    // Compared as a whole, so a missing, extra or reordered call fails. The cells are updated once
    // per source, the grid is redrawn once after them, and the menus come last, when the machine's
    // new state is settled.
    const std::vector<std::string> expected = {"MoveToRoot:DELSYS01:agent",  // before any engine call
                                               "UpdatePlatformCells:Microsoft Windows",
                                               "UpdatePlatformCells:Oracle",
                                               "RedrawGridView",
                                               "ChangeObjectImage:DELSYS01:42",
                                               "UpdateMenus"};
    EXPECT_EQ(window->calls, expected);
}

TEST_F(RemoveMachine, KeepingTheDataInTheTreeLayoutOnlyTakesTheSystemAgent) {
    auto window = OpenWindow(true);
    auto machine = app->GetAgentByName("DELSYS01");
    // Fetched before the removal, so the checks below look at the same source object before and
    // after. Unlike in the grid layout, it must stay active with its schedule and profile 2.
    auto windows = machine->LogPlatformInstances()->Item(1);
    ScriptDialog(Choice::Keep, "DELSYS01");
    EXPECT_TRUE(Remove(machine));
    EXPECT_FALSE(machine->HasSysAgent());
    EXPECT_TRUE(windows->Active());
    EXPECT_FALSE(windows->CollectSchedule()->IsNever());
    EXPECT_EQ(windows->AuditProfile(), 2);
    ui::Node* node = window->wrapper.GetNode(machine);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), window->wrapper.GetNode(app->AgentsRoot()));  // shown under its new group
    EXPECT_TRUE(node->Selected());
    EXPECT_TRUE(window->Called("ChangeObjectImage:DELSYS01:42"));
    // Moving the row and redrawing belong to the grid; the tree moves its own node instead.
    EXPECT_FALSE(window->CalledStartingWith("MoveToRoot"));
    EXPECT_FALSE(window->Called("RedrawGridView"));
}

TEST_F(RemoveMachine, TheCompleteRemovalAndCancelInBothLayouts) {
    for (bool classic : {true, false})
        for (Choice choice : {Choice::Complete, Choice::Cancel}) {
            SCOPED_TRACE(std::string(classic ? "tree " : "grid ") +
                         (choice == Choice::Cancel ? "cancel" : "remove"));
            // A complete removal uses up DELSYS01, so each of the four combinations starts from a
            // fresh scenario. The pairing stays even: the first TearDown undoes the framework's
            // SetUp, and the framework's TearDown undoes the last SetUp here.
            TearDown();
            SetUp();
            auto window = OpenWindow(classic);
            auto machine = app->GetAgentByName("DELSYS01");
            // Looked up before the removal and used only in the tree layout.
            ui::Node* test = window->wrapper.GetNode(app->GetAgentGroupByName("Test"));
            ScriptDialog(choice, "DELSYS01");
            EXPECT_TRUE(Remove(machine));
            bool removed = choice == Choice::Complete;
            EXPECT_EQ(machine->Exists(), !removed);
            // After Cancel the system agent must still be there; after a complete removal either
            // answer is accepted.
            EXPECT_TRUE(machine->HasSysAgent() || removed);
            if (!removed) {
                // Cancel must leave the window alone completely, so not even a menu update is
                // recorded.
                EXPECT_TRUE(window->calls.empty());
                continue;
            }
            EXPECT_TRUE(window->Called("UpdateMenus"));
            EXPECT_EQ(window->Called("RedrawGridView"), !classic);
            if (classic) {
                EXPECT_EQ(window->wrapper.GetNode(machine), nullptr);
                // A group and a machine are both called Test. The parent is therefore checked
                // along with the text, to tell the machine's node from the group's.
                auto selected = window->SysTree->SelectedItem();
                ASSERT_TRUE(selected);
                EXPECT_EQ(selected->Parent(), test);  // the previous sibling, the machine Test
                EXPECT_EQ(selected->Text(), "Test");
            }
        }
}

TEST_F(RemoveMachine, WithoutSystemAgentOnlyTheCompleteRemovalIsOfferedAfterAQuestion) {
    // Cancel comes first, as it leaves the machine for the OK round.
    for (int32_t answer : {ui::vbCancel, ui::vbOK}) {
        SCOPED_TRACE(answer);
        auto machine = app->GetAgentByName("DELSYS01");
        // The second round finds the system agent already removed by the first, hence the
        // condition.
        if (machine->HasSysAgent()) machine->RemoveSysAgent();
        ui::headless().Clear();
        ui::headless().ScriptMsgBox(answer, "By deleting machine 'DELSYS01'");
        EXPECT_TRUE(Remove(machine));
        ASSERT_EQ(Boxes(), 1u);
        auto& box = ui::headless().MsgBoxes()[0].request;
        EXPECT_EQ(box.title, "Remove Machine");
        EXPECT_EQ(box.buttons & 0xF, ui::vbOKCancel);
        // With the second button as default, Enter answers Cancel and nothing is deleted by a
        // hasty key press.
        EXPECT_EQ(box.buttons & ui::vbDefaultButton2, ui::vbDefaultButton2);
        EXPECT_EQ(machine->Exists(), answer == ui::vbCancel);
    }
}

TEST_F(RemoveMachine, TheOptionsTextsAndPicturesSelectThem) {
    auto& d = frmRemoveMachineSelect::instance();
    std::string message;
    EXPECT_TRUE(d.testLabelsClick(message));
    EXPECT_TRUE(d.testImagesClick(message));
    // The form's own self tests click its labels and pictures without leaving it on the screen.
    EXPECT_FALSE(d.Visible());
}

TEST_F(RemoveMachine, TheKeepDataSelfTestSurvivesAnActivationBeforeItsMachine) {
    auto machine = app->GetAgentByName("DELSYS01");
    // A window of its own rather than the shared instance, so its failed activation does not touch
    // the dialog that RemoveAgent uses.
    auto d = ui::New<frmRemoveMachineSelect>();
    d->Show(ui::vbModeless);
    Pump();  // activated without a machine: reported, no crash
    size_t reported = Reported();
    EXPECT_GE(reported, 1u);
    // Runs on the same window that has just failed to activate, and must still take the system
    // agent and unload the form.
    EXPECT_TRUE(d->testRemoveAgentKeepData(machine));
    EXPECT_FALSE(machine->HasSysAgent());
    EXPECT_FALSE(d->IsLoaded());
}

}  // namespace
}  // namespace machinestest
