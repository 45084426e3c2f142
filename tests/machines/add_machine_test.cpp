// The Add Machine dialog: the port it keeps, detection of the operating
// system, the browse list, the checks before a machine is added and the
// updates of the System Audit window.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeAuditWindow.h"
#include "MachinesTest.h"
#include "core/BusyStack.h"
#include "machines/frmAddMachine.h"
#include "support/TempDir.h"

namespace machinestest {
namespace {

namespace fs = std::filesystem;

// Runs the dialog headless against the engine of the base fixture. A test opens the dialog with
// Open, enters values through Fill or the boxes themselves, queues answers for the message boxes
// it expects and then clicks through Ok. The answers must be queued before the click, because the
// boxes are shown and answered inside it. Results are read from three places: the dialog with its
// NewMachine, the agents known to app, and the boxes and file dialogs the headless UI recorded.
class AddMachine : public MachinesTest {
  protected:
    // Modeless, so that control comes back while the dialog is still open; Pump then lets waiting
    // events run before the test reads a control. A test that closes the dialog and needs it again
    // calls Open again, which is how the loops below get a new opening for each pass.
    frmAddMachine& Open() {
        auto& d = frmAddMachine::instance();
        d.Show(ui::vbModeless);
        Pump();
        return d;
    }
    // The name box is left alone, so it takes the address unless the test writes a name after this
    // call. An empty group keeps the group the dialog proposed.
    static void Fill(frmAddMachine& d, const std::string& address, const std::string& port,
                     const std::string& os, const std::string& group = "") {
        d.Texts[frmAddMachine::TextAddress].UserSetText(address);
        d.Texts[frmAddMachine::TextPort].UserSetText(port);
        d.Combos[frmAddMachine::ComboOS].Text = os;
        if (!group.empty()) d.Combos[frmAddMachine::ComboGroup].Text = group;
    }
    static void Ok(frmAddMachine& d) { d.Commands_Click(frmAddMachine::CommandOK); }
    // An empty string stands for "no box was shown", since back() on an empty list is undefined.
    std::string LastPrompt() const {
        auto& boxes = ui::headless().MsgBoxes();
        return boxes.empty() ? std::string() : boxes.back().request.prompt;
    }
    // Searches the whole record and not only the last box, because the console question is
    // followed by the one about a local copy.
    bool Prompted(const std::string& part) const {
        for (auto& b : ui::headless().MsgBoxes())
            if (b.request.prompt.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(AddMachine, ProposesTheDefaultPortFirstThenThePortOfTheLastMachineAdded) {
    auto& d = Open();
    EXPECT_EQ(d.Texts[frmAddMachine::TextPort].Text(), "5992");
    // All four digits of "5992" are selected, so typing replaces the proposed port.
    EXPECT_EQ(d.Texts[frmAddMachine::TextPort].SelLength(), 4);
    EXPECT_EQ(d.Combos[frmAddMachine::ComboGroup].Text(), "Machines");  // the root group first
    Fill(d, "10.10.0.90", "6000", "HP-UX");
    EXPECT_EQ(d.Texts[frmAddMachine::TextName].Text(), "10.10.0.90");  // the name follows the address
    // No to the local copy ends the add without a file dialog, so none has to be scripted.
    ui::headless().ScriptMsgBox(ui::vbNo, "local copy");
    Ok(d);
    ASSERT_NE(d.NewMachine(), nullptr);
    EXPECT_EQ(d.NewMachine()->Port(), 6000);
    // Fill named no group, so the proposed "Machines" is used, and that is the engine's root
    // group.
    EXPECT_EQ(d.NewMachine()->Group(), app->AgentsRoot());
    ASSERT_EQ(d.NewMachine()->LogPlatformInstances()->Count(), 1);  // HP-UX has its default source
    EXPECT_EQ(d.NewMachine()->LogPlatformInstances()->Item(1)->ActivePlatformName(), "HP-UX");
    // A successful OK closes the dialog, yet NewMachine can still be read from it afterwards.
    EXPECT_FALSE(d.IsLoaded());

    auto& again = Open();
    EXPECT_EQ(again.Texts[frmAddMachine::TextPort].Text(), "6000");
    // A new opening starts without a machine; otherwise a cancelled dialog would seem to have
    // added the one before.
    EXPECT_EQ(again.NewMachine(), nullptr);
    again.Commands_Click(frmAddMachine::CommandCancel);  // a cancelled opening keeps the port
    EXPECT_EQ(frmAddMachine::instance().Port(), 6000);
}

// Typing "10.1" carries over to the name. Once the name is edited the link is broken: 40 letters
// are cut to 31, and the ".2" typed afterwards changes the address alone.
TEST_F(AddMachine, ANameOfItsOwnStopsFollowingTheAddressAndIsCutToTheLimit) {
    auto& d = Open();
    auto& name = d.Texts[frmAddMachine::TextName];
    d.Texts[frmAddMachine::TextAddress].UserType("10.1");
    EXPECT_EQ(name.Text(), "10.1");
    name.UserSetText(std::string(40, 'N'));
    EXPECT_EQ(name.Text(), std::string(31, 'N'));
    d.Texts[frmAddMachine::TextAddress].UserType(".2");
    EXPECT_EQ(name.Text(), std::string(31, 'N'));
}

TEST_F(AddMachine, LeavingTheAddressDetectsTheSystemOnlyWhenAsked) {
    struct Case {
        bool detect;
        std::string address;
        // True when the same address was first written by the browse list. Leaving the box must
        // then not start a detection, even with the setting on.
        bool fromList;
        std::string expectedOS;  // empty: no detection
    };
    const Case cases[] = {
        {false, "10.10.0.27", false, ""},
        {true, "", false, ""},
        {true, "10.10.0.27", false, "IBM AIX"},
        {true, "10.10.0.27", true, ""},  // a machine taken from the browse list
        {true, "10.10.9.9", false, "Undetermined"},
    };
    // The rows go from the setting off, through an empty address and a detected system, to an
    // address from the list and one for which no system is found. That last one still counts as a
    // detection: its result is the text "Undetermined".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + (c.detect ? " detect" : "") + (c.fromList ? " list" : ""));
        app->Settings()->DetectOS(c.detect);
        auto& d = Open();
        if (c.fromList) d.BrowseMachines_WriteHostAndOS("aixhost07", c.address, "IBM AIX");
        d.Texts[frmAddMachine::TextAddress].UserSetText(c.address);
        d.Texts_LostFocus(frmAddMachine::TextAddress);
        // The answer of a detection comes as an engine event, so it is there only after the pump.
        Pump();
        EXPECT_EQ(d.DetectedOS(), c.expectedOS);
        // A finished detection must also give back the buttons; OK is disabled while one is
        // running.
        if (!c.expectedOS.empty()) {
            EXPECT_EQ(d.Combos[frmAddMachine::ComboOS].Text(), c.expectedOS);
            EXPECT_TRUE(d.Commands[frmAddMachine::CommandOK].Enabled());
            EXPECT_TRUE(d.Commands[frmAddMachine::CommandBrowse].Enabled());
        }
        d.Commands_Click(frmAddMachine::CommandCancel);
    }
}

TEST_F(AddMachine, TheBrowseListFillsTheBoxesAndItsCancelEmptiesThem) {
    auto& d = Open();
    d.BrowseMachines_WriteHostAndOS("winsrv02", "10.10.0.6", "SUN Solaris");
    EXPECT_EQ(d.Texts[frmAddMachine::TextName].Text(), "winsrv02");
    EXPECT_EQ(d.Texts[frmAddMachine::TextAddress].Text(), "10.10.0.6");
    EXPECT_EQ(d.Texts[frmAddMachine::TextAddress].SelStart(), 9);
    EXPECT_EQ(d.Combos[frmAddMachine::ComboOS].Text(), "SUN Solaris");
    // Three empty strings are what a cancelled browse list sends. The system does not become empty
    // but returns to "Microsoft Windows", which shows here because "SUN Solaris" was set before.
    d.BrowseMachines_WriteHostAndOS("", "", "");
    EXPECT_EQ(d.Texts[frmAddMachine::TextName].Text(), "");
    EXPECT_EQ(d.Texts[frmAddMachine::TextAddress].Text(), "");
    EXPECT_EQ(d.Combos[frmAddMachine::ComboOS].Text(), "Microsoft Windows");
}

TEST_F(AddMachine, ASystemThatIsNoTypeStopsOKWithMessage20) {
    // The lower-case name shows that the comparison minds the case. "Undetermined" is the text a
    // detection without result leaves in the box, so it cannot be accepted as a system either.
    for (std::string os : {"microsoft windows", "Undetermined", ""}) {
        SCOPED_TRACE(os);
        auto& d = Open();
        Fill(d, "10.10.0.91", "5992", os);
        Ok(d);
        EXPECT_EQ(LastPrompt(), "First select an Operating system.");
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(d.NewMachine(), nullptr);
        d.Commands_Click(frmAddMachine::CommandCancel);
    }
    // Checked once after the passes: had one of them added the machine, it would be found under
    // its address.
    EXPECT_EQ(app->GetAgentByName("10.10.0.91"), nullptr);
}

TEST_F(AddMachine, ASystemOtherThanTheDetectedOneAsksFirst) {
    app->Settings()->DetectOS(true);
    auto& d = Open();
    d.Texts[frmAddMachine::TextAddress].UserSetText("10.10.0.27");
    d.Texts_LostFocus(frmAddMachine::TextAddress);
    Pump();
    ASSERT_EQ(d.DetectedOS(), "IBM AIX");
    d.Combos[frmAddMachine::ComboOS].Text = "HP-UX";
    // The question comes up only because the detection has finished and the box was changed after
    // it; equal names would leave nothing to ask.
    ui::headless().ScriptMsgBox(ui::vbNo, "differs from automatically detected");
    Ok(d);
    EXPECT_EQ(d.Combos[frmAddMachine::ComboOS].Text(), "IBM AIX");  // No restores the detected one
    EXPECT_EQ(d.NewMachine(), nullptr);
    // Set again, because the No above put the detected system back into the box.
    d.Combos[frmAddMachine::ComboOS].Text = "HP-UX";
    // Queued in the order the boxes appear: Yes keeps the chosen system and lets the add go on to
    // the local copy.
    ui::headless().ScriptMsgBox(ui::vbYes, "differs from automatically detected");
    ui::headless().ScriptMsgBox(ui::vbNo, "local copy");
    Ok(d);
    ASSERT_NE(d.NewMachine(), nullptr);
    EXPECT_EQ(d.NewMachine()->OSType()->Name(), "HP-UX");
}

TEST_F(AddMachine, ShiftOnTheButtonsAsksForAConsole) {
    struct Case {
        int shift;
        // Also decides whether a box is scripted, so a pass without Shift expects to meet no
        // console question.
        int32_t answer;  // 0: no question
        int32_t expectedType;
    };
    const Case cases[] = {{0, 0, vrdeng50::agtActuator},
                          {1, ui::vbNo, vrdeng50::agtActuator},
                          {1, ui::vbYes, vrdeng50::agtConsole}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ui::headless().Clear();
        auto& d = Open();
        Fill(d, "10.10.1." + std::to_string(++n), "5992", "HP-UX");
        int key = 16;
        // The shift state is given to the dialog by the key event before the click, since the
        // click itself carries none.
        d.Commands_KeyDown(frmAddMachine::CommandOK, key, c.shift);
        if (c.answer) ui::headless().ScriptMsgBox(c.answer, "Install Console instead of Actuator?");
        ui::headless().ScriptMsgBox(ui::vbNo, "local copy");
        Ok(d);
        ASSERT_NE(d.NewMachine(), nullptr);
        EXPECT_EQ(d.NewMachine()->AgentType(), c.expectedType);
        EXPECT_EQ(Prompted("Install Console"), c.answer != 0);
    }
}

// A missing default source is only a warning. The machine is added with no source, where the HP-UX
// machine of the first test gets one, and the copy is still offered.
TEST_F(AddMachine, WithoutADefaultSourceTheMachineIsAddedAndTheCopyOffered) {
    support::TempDir tempDir("addmachine");
    auto& d = Open();
    Fill(d, "10.10.0.92", "5992", "Microsoft Windows");
    ui::headless().ScriptMsgBox(ui::vbOK, "Automatic define default Event Source failed");
    ui::headless().ScriptMsgBox(ui::vbYes, "local copy");
    std::string chosen = (tempDir / "copy.cfg").string();
    ui::headless().ScriptFileDialog(chosen);
    Ok(d);
    ASSERT_NE(d.NewMachine(), nullptr);
    EXPECT_EQ(d.NewMachine()->LogPlatformInstances()->Count(), 0);
    ASSERT_EQ(ui::headless().FileDialogs().size(), 1u);
    auto& request = ui::headless().FileDialogs()[0].request;
    // The proposed name joins the machine's name and the server's; the file is nevertheless
    // written to the path the person chose.
    EXPECT_EQ(request.fileName, "10.10.0.92-QORSERVER.cfg");
    EXPECT_NE(request.flags & ui::cdlOFNOverwritePrompt, 0);
    EXPECT_TRUE(fs::exists(chosen));
}

TEST_F(AddMachine, EngineRefusalsOfTheAddressKeepTheDialogOpen) {
    for (std::string address : {"", "10.10.0.6\n"}) {  // empty; not an address
        SCOPED_TRACE(address);
        // Taken anew in each pass, because the count of reported errors goes on growing.
        size_t before = Reported();
        auto& d = Open();
        Fill(d, address, "5400", "HP-UX");
        // Without its own name the machine would take the refused address as its name, and the
        // error could be about either. With it, only the address can be at fault.
        d.Texts[frmAddMachine::TextName].UserSetText("NEWMACHINE");
        Ok(d);
        EXPECT_EQ(Reported(), before + 1);
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(d.NewMachine(), nullptr);
        EXPECT_EQ(d.ActiveControl(), &d.Texts[frmAddMachine::TextAddress]);
        // The refusal leaves the add early, and the busy pointer must be taken off on that way
        // too.
        EXPECT_TRUE(core::HourglassStack().empty());
        d.Commands_Click(frmAddMachine::CommandCancel);
    }
}

TEST_F(AddMachine, CancelDuringADetectionStopsIt) {
    app->Settings()->DetectOS(true);
    // Held before the address is left, so the detection cannot finish and is sure to be running
    // when Cancel is clicked.
    HoldEngineEvents();
    auto& d = Open();
    d.Texts[frmAddMachine::TextAddress].UserSetText("10.10.0.27");
    d.Texts_LostFocus(frmAddMachine::TextAddress);
    // Keeping the pointer lets the test watch the detection after the dialog has closed.
    auto browse = d.NetworkBrowse();
    ASSERT_TRUE(browse && browse->Browsing());
    int answers = 0;
    // The test's own handler counts answers at the source, so a late one is seen even if the
    // dialog no longer listens.
    browse->ItemDetect.Bind([&](int32_t) { ++answers; });
    EXPECT_FALSE(d.Commands[frmAddMachine::CommandOK].Enabled());
    d.Commands_Click(frmAddMachine::CommandCancel);
    EXPECT_FALSE(browse->Browsing());
    EXPECT_FALSE(d.IsLoaded());
    // Only now could the held events arrive, and none of them may lead to an answer or a reported
    // error.
    ReleaseEngineEvents();
    Pump();
    EXPECT_EQ(answers, 0);  // the stopped detection answers nothing
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(AddMachine, TheSystemAuditWindowIsUpdatedInTheLayoutItShows) {
    for (bool classic : {true, false}) {
        SCOPED_TRACE(classic);
        app->Settings()->ClassicMode(classic);
        auto window = ui::New<FakeAuditWindow>();
        window->Show(ui::vbModeless);
        window->FillTree(*app);
        auto test = app->GetAgentGroupByName("Test");
        // Each layout keeps its selection elsewhere: the tree in its selected node, the grid in
        // its active cell. Both point at "Test", which the dialog must then propose as group.
        if (classic) {
            window->SysTree->SelectedItem = window->wrapper.GetNode(test);
        } else {
            window->activeCell = test;
        }
        auto& d = Open();
        EXPECT_EQ(d.Combos[frmAddMachine::ComboGroup].Text(), "Test");
        // The first machine remains on the server during the second pass, so the two need
        // different names and addresses.
        std::string name = classic ? "TREEHOST" : "GRIDHOST";
        Fill(d, classic ? "10.10.2.1" : "10.10.2.2", "5992", "HP-UX");
        d.Texts[frmAddMachine::TextName].UserSetText(name);
        ui::headless().ScriptMsgBox(ui::vbNo, "local copy");
        Ok(d);
        auto machine = app->GetAgentByName(name);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->Group(), test);
        EXPECT_TRUE(window->Called("UpdateMenus"));
        // Only the tree gets a node for the machine; only the grid is asked for its active cell.
        // The menus are updated in both.
        EXPECT_EQ(window->CalledStartingWith("AddSystemMachineNode"), classic);
        EXPECT_EQ(window->Called("GetActiveCellObject:0"), !classic);
        if (classic) {
            ui::Node* node = window->wrapper.GetNode(machine);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Parent(), window->wrapper.GetNode(test));
            // The selection ends one level below the machine, on its "HP-UX" node.
            auto selected = window->SysTree->SelectedItem();
            ASSERT_TRUE(selected);
            EXPECT_EQ(selected->Text(), "HP-UX");
            EXPECT_EQ(selected->Parent(), node);
        }
        // Closed here so that the next pass has only its own window open.
        window->Unload();
    }
}

TEST_F(AddMachine, AClosedSystemAuditWindowIsNotTouched) {
    // The object exists but was never shown, and that alone must not lead the dialog to call it:
    // the add succeeds and the window records no call.
    auto window = ui::New<FakeAuditWindow>();  // made, never loaded
    auto& d = Open();
    Fill(d, "10.10.3.1", "5992", "HP-UX");
    ui::headless().ScriptMsgBox(ui::vbNo, "local copy");
    Ok(d);
    EXPECT_NE(d.NewMachine(), nullptr);
    EXPECT_FALSE(window->IsLoaded());
    EXPECT_TRUE(window->calls.empty());
}

}  // namespace
}  // namespace machinestest
