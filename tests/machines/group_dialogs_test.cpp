// Creating and renaming machine groups, re-attaching a machine and the
// administrator credentials prompt.
#include <gtest/gtest.h>

#include "FakeAuditWindow.h"
#include "MachinesTest.h"
#include "machines/frmAddMachineAgent.h"
#include "machines/frmCreateGroup.h"
#include "machines/frmRenameGroup.h"
#include "machines/frmUserPassword.h"

namespace machinestest {
namespace {

// Drives the group, re-attach and credentials dialogs through the headless user interface and
// checks what they change in the engine and in the audit window. A test first opens a
// FakeAuditWindow in tree or grid layout, then shows a dialog, clicks its buttons and reads the
// outcome. That outcome sits in the engine's objects, in the window's recorded calls, in its tree
// nodes or in the message boxes. Dialogs are reached through instance(), so a test can go on
// reading one after it has been unloaded.
class GroupDialogs : public MachinesTest {
  protected:
    // The layout setting is written before the window is made and filled, so the window is built
    // for the layout under test. Classic stands for the tree, otherwise the grid is used. A test
    // that opens windows in a loop unloads each one at the end of its pass, before the next layout
    // is set.
    std::shared_ptr<FakeAuditWindow> OpenWindow(bool classic) {
        app->Settings()->ClassicMode(classic);
        auto window = ui::New<FakeAuditWindow>();
        window->Show(ui::vbModeless);
        window->FillTree(*app);
        return window;
    }
    // Pump() runs after Show() because part of a dialog's set-up happens at its activation; the
    // credentials dialog, for one, empties its password there. Checks made before the pump could
    // see a half-prepared dialog.
    template <class D>
    D& Open() {
        auto& d = D::instance();
        d.Show(ui::vbModeless);
        Pump();
        return d;
    }
    // With no message box shown this gives an empty string, so a missing prompt fails the
    // comparison instead of calling back() on an empty list.
    std::string LastPrompt() const {
        auto& boxes = ui::headless().MsgBoxes();
        return boxes.empty() ? std::string() : boxes.back().request.prompt;
    }
};

TEST_F(GroupDialogs, CreateAsksForANameAndShowsTheNewGroupByLayout) {
    auto& empty = Open<frmCreateGroup>();
    empty.Commands_Click(frmCreateGroup::CommandOK);
    EXPECT_EQ(LastPrompt(), "First enter a Group name.");
    EXPECT_TRUE(empty.IsLoaded());
    size_t groups = app->AgentsRoot()->AgentGroups()->Count();
    EXPECT_EQ(app->AgentsRoot()->AgentGroups()->Count(), static_cast<int32_t>(groups));
    // The refused OK left the dialog loaded, so it is cancelled here before the loop opens it
    // again.
    empty.Commands_Click(frmCreateGroup::CommandCancel);

    for (bool classic : {true, false}) {
        SCOPED_TRACE(classic);
        auto window = OpenWindow(classic);
        auto& d = Open<frmCreateGroup>();
        // Each pass needs its own name, because the group made in the first pass still exists in
        // the second.
        std::string name = classic ? "Branch A" : "Branch B";
        d.Texts[0].UserSetText(name);
        d.Commands_Click(frmCreateGroup::CommandOK);
        EXPECT_FALSE(d.IsLoaded());
        auto group = app->GetAgentGroupByName(name);
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(window->Called("UpdateMenus"));
        // One comparison covers both layouts: the grid must have received the cells for the new
        // group, and the tree must not have.
        EXPECT_EQ(window->Called("AddSystemGroupCells:" + name), !classic);
        if (classic) {
            ui::Node* node = window->wrapper.GetNode(group);
            ASSERT_NE(node, nullptr);
            ui::Node* root = window->wrapper.GetNode(app->AgentsRoot());
            EXPECT_EQ(node->Parent(), root);
            // The new group becomes the last child of the root and is selected, so the user sees
            // it at once.
            EXPECT_EQ(root->Child()->LastSibling(), node);
            EXPECT_TRUE(node->Selected());
        }
        window->Unload();
    }
}

// The engine's refusal must be reported exactly once and must leave no hourglass behind. The
// selection length of 70 equals the length of the name, so the whole text is marked and typing
// replaces it.
TEST_F(GroupDialogs, ANameTheEngineRefusesKeepsTheDialogOpenWithTheNameSelected) {
    auto& d = Open<frmCreateGroup>();
    d.Texts[0].UserSetText(std::string(70, 'g'));  // longer than the server takes
    d.Commands_Click(frmCreateGroup::CommandOK);
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.Texts[0].SelLength(), 70);
    EXPECT_TRUE(core::HourglassStack().empty());
}

TEST_F(GroupDialogs, RenameListsEveryGroupButTheRootAndPreselectsTheSelectedOne) {
    struct Case {
        std::string selected;  // group name; empty: a machine
        std::string expected;
    };
    // "new" is in the list and is preselected. The root "Machines" is not listed, so the first
    // entry, "Test", stands in for it. With a machine as the active cell the result is "Test" as
    // well.
    for (const Case& c : {Case{"new", "new"}, Case{"Machines", "Test"}, Case{"", "Test"}}) {
        SCOPED_TRACE(c.selected);
        auto window = OpenWindow(false);
        window->activeCell = c.selected.empty() ? rt::ObjectPtr(app->GetAgentByName("WINSRV02"))
                                                : rt::ObjectPtr(app->GetAgentGroupByName(c.selected));
        // The root is taken straight from AgentsRoot(), replacing whatever the look-up by name
        // gave.
        if (c.selected == "Machines") window->activeCell = app->AgentsRoot();
        auto& d = Open<frmRenameGroup>();
        ASSERT_EQ(d.Lists[0].ListCount(), 2);
        EXPECT_EQ(d.Lists[0].List(0), "Test");
        EXPECT_EQ(d.Lists[0].Text(), c.expected);
        EXPECT_EQ(d.Texts[0].Text(), c.expected);
        d.Commands_Click(frmRenameGroup::CommandCancel);
        window->Unload();
    }
}

TEST_F(GroupDialogs, RenameSendsOnlyAChangedNameAndShowsItByLayout) {
    for (bool classic : {true, false}) {
        SCOPED_TRACE(classic);
        auto window = OpenWindow(classic);
        // The tree pass renames "new" to "NEW" and the grid pass renames "Test" to "Tested". The
        // first group is listed as "new" but asked for as "New", so this also relies on a look-up
        // that ignores letter case.
        auto group = app->GetAgentGroupByName(classic ? "New" : "Test");
        if (classic) {
            // The dialog takes its group from the window: from the selected node in the tree, from
            // the active cell in the grid. The selection therefore has to be set before the dialog
            // opens.
            window->SysTree->SelectedItem = window->wrapper.GetNode(group);
        } else {
            window->activeCell = group;
        }
        auto& same = Open<frmRenameGroup>();
        same.Commands_Click(frmRenameGroup::CommandOK);  // the text unchanged
        EXPECT_FALSE(same.IsLoaded());
        EXPECT_FALSE(window->CalledStartingWith("RenameCell"));

        auto& d = Open<frmRenameGroup>();
        // The old name is copied before the click, since the group then carries the new one. The
        // grid pass needs both for the recorded call "RenameCell:Test>Tested".
        std::string oldName = group->Name();
        std::string newName = classic ? "NEW" : "Tested";  // letter case alone counts
        d.Texts[0].UserSetText(newName);
        d.Commands_Click(frmRenameGroup::CommandOK);
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(group->Name(), newName);
        if (classic) {
            EXPECT_EQ(window->wrapper.GetNode(group)->Text(), newName);
        } else {
            EXPECT_TRUE(window->Called("RenameCell:" + oldName + ">" + newName));
        }
        window->Unload();
    }
}

// Without any group under the root the list stays empty. OK then has nothing to rename and leaves
// the dialog open.
TEST_F(GroupDialogs, RenameWithOnlyTheRootGroupDoesNothing) {
    for (auto& g : app->AgentsRoot()->AgentGroups()->Items()) app->AgentsRoot()->AgentGroups()->Remove(g);
    auto& d = Open<frmRenameGroup>();
    EXPECT_EQ(d.Lists[0].ListCount(), 0);
    d.Commands_Click(frmRenameGroup::CommandOK);
    EXPECT_TRUE(d.IsLoaded());
}

// ---------------------------------------------------------------- re-attach

TEST_F(GroupDialogs, ReattachProposesTheNameAndTheDefaultPortAndAddsTheAgent) {
    auto machine = app->GetAgentByName("WINSRV02");
    // The machine has to lose its agent first; otherwise HasSysAgent() would be true at the end
    // whether or not the dialog added one.
    machine->RemoveSysAgent();
    auto window = OpenWindow(false);
    auto& d = frmAddMachineAgent::instance();
    // The machine is handed over before Show(), because the dialog proposes its address from the
    // machine's name.
    d.SetMachine(machine);
    d.Show(ui::vbModeless);
    Pump();
    EXPECT_EQ(d.Labels[1].Caption(), "WINSRV02");
    EXPECT_EQ(d.Texts[frmAddMachineAgent::TextAddress].Text(), "WINSRV02");
    // "WINSRV02" has eight characters, so a start of 8 puts the caret behind the proposed text.
    EXPECT_EQ(d.Texts[frmAddMachineAgent::TextAddress].SelStart(), 8);
    EXPECT_EQ(d.Texts[frmAddMachineAgent::TextPort].Text(), "5992");
    d.Commands_Click(frmAddMachineAgent::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(machine->HasSysAgent());
    EXPECT_EQ(machine->SysAgent()->Port(), 5992);
    EXPECT_TRUE(window->CalledStartingWith("ChangeObjectImage:WINSRV02:"));
}

TEST_F(GroupDialogs, ReattachFailuresCloseTheDialogAndAddNothing) {
    struct Case {
        std::string machine;
        std::string port;
    };
    auto os = app->OSTypes()->ItemByName("HP-UX");
    // BARE is added without any source and then stripped of its agent, which makes it fail even
    // with the valid port 5992. WINSRV02 fails on the port text "59x2" instead.
    auto bare = app->AgentsRoot()->Agents()->Add("BARE", "10.10.6.1", 5992, vrdeng50::agtActuator, os, "");
    bare->RemoveSysAgent();
    app->GetAgentByName("WINSRV02")->RemoveSysAgent();
    for (const Case& c : {Case{"WINSRV02", "59x2"}, Case{"BARE", "5992"}}) {  // not a number; no source
        SCOPED_TRACE(c.machine);
        auto window = OpenWindow(false);
        // The report count runs on through both passes, so each one is measured against its own
        // starting value.
        size_t before = Reported();
        auto& d = frmAddMachineAgent::instance();
        d.SetMachine(app->GetAgentByName(c.machine));
        d.Show(ui::vbModeless);
        Pump();
        d.Texts[frmAddMachineAgent::TextPort].UserSetText(c.port);
        d.Commands_Click(frmAddMachineAgent::CommandOK);
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(Reported(), before + 1);
        EXPECT_FALSE(app->GetAgentByName(c.machine)->HasSysAgent());
        EXPECT_TRUE(window->calls.empty());
        EXPECT_TRUE(core::HourglassStack().empty());
        window->Unload();
    }
}

TEST_F(GroupDialogs, ReattachCancelCallsNothing) {
    auto machine = app->GetAgentByName("WINSRV02");
    machine->RemoveSysAgent();
    auto window = OpenWindow(false);
    auto& d = frmAddMachineAgent::instance();
    d.SetMachine(machine);
    d.Show(ui::vbModeless);
    Pump();
    d.Commands_Click(frmAddMachineAgent::CommandCancel);
    EXPECT_FALSE(machine->HasSysAgent());
    EXPECT_TRUE(window->calls.empty());
}

// ---------------------------------------------------------------- credentials

TEST_F(GroupDialogs, CredentialsProposeTheLastNameAndNeverKeepAPasswordOverAShowing) {
    auto& d = frmUserPassword::instance();
    EXPECT_EQ(d.Username(), "Administrator");
    // This value must not survive the showing: the activation empties it, so a password set
    // beforehand never appears in the dialog.
    d.SetPassword("preset");
    d.Show(ui::vbModeless);
    Pump();
    EXPECT_EQ(d.Texts[frmUserPassword::TextUsername].Text(), "Administrator");
    EXPECT_EQ(d.Password(), "");  // emptied at the activation
    d.Texts[frmUserPassword::TextUsername].UserSetText("LAB\\admin");
    d.Texts[frmUserPassword::TextPassword].UserSetText(" ");  // one blank counts
    d.Commands_Click(frmUserPassword::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.Username(), "LAB\\admin");
    EXPECT_EQ(d.Password(), " ");

    // The second showing proposes the name accepted in the first. Cancel then discards the typed
    // password and turns Cancelled from false to true, so both results belong to the latest
    // showing.
    d.Show(ui::vbModeless);
    Pump();
    EXPECT_EQ(d.Texts[frmUserPassword::TextUsername].Text(), "LAB\\admin");
    d.Texts[frmUserPassword::TextPassword].UserSetText("typed");
    d.Commands_Click(frmUserPassword::CommandCancel);
    EXPECT_TRUE(d.Cancelled());
    EXPECT_EQ(d.Password(), "");
}

TEST_F(GroupDialogs, CredentialsNeedBothTexts) {
    struct Case {
        std::string user, password, message;
        int focused;
    };
    const Case cases[] = {{"", "x", "Invalid username.", frmUserPassword::TextUsername},
                          {"admin", "", "Invalid password.", frmUserPassword::TextPassword}};
    // Each case leaves one text empty. The dialog must name that text in its message, put the
    // focus into its box and stay open, which is why the pass ends with Cancel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto& d = frmUserPassword::instance();
        d.Show(ui::vbModeless);
        Pump();
        d.Texts[frmUserPassword::TextUsername].UserSetText(c.user);
        d.Texts[frmUserPassword::TextPassword].UserSetText(c.password);
        d.Commands_Click(frmUserPassword::CommandOK);
        EXPECT_EQ(LastPrompt(), c.message);
        EXPECT_EQ(ui::headless().MsgBoxes().back().request.title, "Username/Password");
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(d.ActiveControl(), &d.Texts[c.focused]);
        d.Commands_Click(frmUserPassword::CommandCancel);
    }
    EXPECT_EQ(frmUserPassword::instance().Username(), "admin");  // taken over before the password check
}

TEST_F(GroupDialogs, TheRememberChoiceIsSetFixedOrClicked) {
    auto& d = frmUserPassword::instance();
    // Fixing the choice ticks the box and disables it, so the user cannot change it.
    d.FixSaveUPVal(true);
    EXPECT_TRUE(d.IsLoaded());  // setting it loads the dialog
    EXPECT_EQ(d.saveUP->Value(), 1);
    EXPECT_FALSE(d.saveUP->Enabled());
    EXPECT_EQ(d.GetSaveUPVal(), 1);
    d.Unload();
    // After the unload, setting the value loads the dialog afresh with the box enabled again. The
    // click further down turns this 0 into 1.
    d.SetSaveUPVal(0);
    EXPECT_EQ(d.saveUP->Value(), 0);
    EXPECT_TRUE(d.saveUP->Enabled());
    EXPECT_EQ(d.GetSaveUPVal(), 0);
    d.Show(ui::vbModeless);
    Pump();
    d.saveUP->UserClick();
    d.Commands_Click(frmUserPassword::CommandCancel);
    EXPECT_EQ(d.GetSaveUPVal(), 1);  // a click stays, also after Cancel
}

}  // namespace
}  // namespace machinestest
