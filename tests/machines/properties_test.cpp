// The machine properties dialogs and the look-up by agent ID.
#include <gtest/gtest.h>

#include "FakeAuditWindow.h"
#include "MachinesTest.h"
#include "machines/frmDummyMachineProperties.h"
#include "machines/frmGetMachinePropertiesByID.h"
#include "machines/frmMachineProperties.h"
#include "machines/frmTestHost.h"

namespace machinestest {
namespace {

// Tests the full and the plain machine properties dialogs and the look-up that opens the full one
// from an agent ID. Open() hands the machine over before showing the dialog and pumps events, so
// the fields are filled when a test reads them. Changes are checked in the engine's machine object
// and in a FakeAuditWindow, which records calls for the grid and holds nodes for the tree. Dialogs
// that open modally inside a click are answered by scripts registered beforehand.
class Properties : public MachinesTest {
  protected:
    frmMachineProperties& Open(const std::string& machine) {
        auto& d = frmMachineProperties::instance();
        d.SetMachine(app->GetAgentByName(machine));
        d.Show(ui::vbModeless);
        Pump();
        return d;
    }
    // Copies the entries in list order, counting from 0, so that a whole list can be compared at
    // once, order and repeats included.
    static std::vector<std::string> Entries(ui::ListControl& list) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
        return out;
    }
};

TEST_F(Properties, TheGeneralTabShowsTheMachineAndTheGroupsRootFirst) {
    auto& d = Open("WINSRV02");
    EXPECT_EQ(d.Caption(), "Properties of Machine WINSRV02");
    EXPECT_EQ(d.Texts[frmMachineProperties::TextName].Text(), "WINSRV02");
    EXPECT_EQ(d.Combos[0].Text(), "Test");
    // The root group is offered here, because a machine can be moved directly under it; the rename
    // dialog leaves it out.
    EXPECT_EQ(Entries(d.Combos[0]), (std::vector<std::string>{"Machines", "Test", "new"}));
    EXPECT_EQ(d.Texts[frmMachineProperties::TextAddress].Text(), "10.10.0.6");
    EXPECT_EQ(d.Labels[frmMachineProperties::LabelPort].Caption(), "5400");
    EXPECT_EQ(d.Labels[frmMachineProperties::LabelType].Caption(), "Actuator");
    EXPECT_EQ(d.Labels[frmMachineProperties::LabelVersion].Caption(), "5.0");
    EXPECT_TRUE(d.Frames[frmMachineProperties::FrameGeneral].Visible());
    EXPECT_FALSE(d.Frames[frmMachineProperties::FrameNetwork].Visible());
    EXPECT_TRUE(core::HourglassStack().empty());

    // Tabs count from 1, so this is the second one. Exactly one of the two frames is visible
    // before and after the click.
    d.TabStrips[0].UserClickTab(d.TabStrips[0].Tabs(2));
    EXPECT_FALSE(d.Frames[frmMachineProperties::FrameGeneral].Visible());
    EXPECT_TRUE(d.Frames[frmMachineProperties::FrameNetwork].Visible());

    // A second activation (after a window over it closed) fills nothing again.
    ui::headless().ScriptModal("frmTestHost", [](ui::Form& f) { f.Unload(); });
    // The click opens the test dialog modally and returns once the script has unloaded it, so the
    // script has to be registered first.
    d.Commands[frmMachineProperties::CommandTest].UserClick();
    Pump();
    // A second filling would show up as more than the three groups, and a reset of the tabs would
    // bring the general frame back.
    EXPECT_EQ(d.Combos[0].ListCount(), 3);
    EXPECT_TRUE(d.Frames[frmMachineProperties::FrameNetwork].Visible());
}

TEST_F(Properties, EachInstallPasswordReplacesTheLastMaskedUntilShown) {
    auto& d = Open("WINSRV02");
    auto& box = d.Texts[frmMachineProperties::TextInstallPassword];
    auto& show = d.Checks[frmMachineProperties::CheckShowPassword];
    d.Commands_Click(frmMachineProperties::CommandInstallPassword);
    // The text is copied because the next click overwrites the box; the two passwords must differ.
    std::string first = box.Text();
    d.Commands_Click(frmMachineProperties::CommandInstallPassword);
    EXPECT_EQ(box.Text().size(), 16u);
    EXPECT_NE(box.Text(), first);
    // Masked until the person asks to see it, and masked again afterwards.
    EXPECT_EQ(box.PasswordChar(), "*");
    EXPECT_EQ(show.Value(), ui::vbUnchecked);
    show.Value = ui::vbChecked;
    EXPECT_EQ(box.PasswordChar(), "");
    show.Value = ui::vbUnchecked;
    EXPECT_EQ(box.PasswordChar(), "*");
    // The next showing starts masked.
    show.Value = ui::vbChecked;
    d.Unload();
    EXPECT_EQ(Open("WINSRV02").Texts[frmMachineProperties::TextInstallPassword].PasswordChar(), "*");
}

TEST_F(Properties, OKMovesOnlyOnAChangedGroupAndUpdatesTheWindowByLayout) {
    struct Case {
        bool classic;
        std::string group;
    };
    // The cases build on each other, since the machine stays where the previous pass left it. It
    // starts in "Test", so the first pass moves nothing, the second moves it to "new" in the grid
    // and the third moves it to the root in the tree. Reordering them changes which passes count
    // as a move.
    for (const Case& c : {Case{false, "Test"}, Case{false, "new"}, Case{true, "Machines"}}) {
        SCOPED_TRACE(c.group + (c.classic ? " tree" : " grid"));
        app->Settings()->ClassicMode(c.classic);
        auto window = ui::New<FakeAuditWindow>();
        window->Show(ui::vbModeless);
        window->FillTree(*app);
        auto machine = app->GetAgentByName("WINSRV02");
        // The old group is kept before OK is clicked, because the machine's own group is changed
        // by the move and could no longer tell whether one was due.
        auto before = machine->Group();
        auto& d = Open("WINSRV02");
        d.Combos[0].Text = c.group;
        d.Commands[frmMachineProperties::CommandOK].UserClick();
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(machine->Group()->Name(), c.group);
        bool moved = c.group != before->Name();
        if (!moved) {
            // An unchanged group must not touch the window at all, so not even a refresh may be
            // recorded.
            EXPECT_TRUE(window->calls.empty());
        }
        if (moved && !c.classic) {
            EXPECT_TRUE(window->Called("MoveToGroup:WINSRV02>" + c.group));
        }
        if (moved && c.classic) {
            ui::Node* node = window->wrapper.GetNode(machine);
            ASSERT_NE(node, nullptr);
            // In the tree the move is seen in the node itself: it now hangs under the root's node
            // and is selected.
            EXPECT_EQ(node->Parent(), window->wrapper.GetNode(app->AgentsRoot()));
            EXPECT_TRUE(node->Selected());
        }
        window->Unload();
    }
}

TEST_F(Properties, AMachineThatCannotBeReadIsNotShown) {
    auto& d = frmMachineProperties::instance();
    // With no machine to read, the dialog reports one error, unloads itself during the showing and
    // takes its hourglass away again.
    d.SetMachine(nullptr);
    d.Show(ui::vbModeless);
    Pump();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(core::HourglassStack().empty());
}

TEST_F(Properties, ThePlainDialogListsOnePlatformPerSource) {
    struct Case {
        std::string machine;
        std::vector<std::string> platforms;
    };
    // Platforms are not merged: two sources on the same platform give two equal entries. A machine
    // without sources gives an empty list.
    const Case cases[] = {{"WINSRV02", {"Microsoft Windows", "Microsoft Windows", "Microsoft Windows other"}},
                          {"QORCONSOLE", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        auto& d = frmDummyMachineProperties::instance();
        d.SetMachine(app->GetAgentByName(c.machine));
        d.Show(ui::vbModeless);
        Pump();
        EXPECT_EQ(d.Labels[1].Caption(), c.machine);
        EXPECT_EQ(Entries(d.Lists[0]), c.platforms);
        d.Commands_Click(frmDummyMachineProperties::CommandClose);
        EXPECT_FALSE(d.IsLoaded());
    }
}

TEST_F(Properties, TheIDLookUpChecksThePrefixThenTheMachine) {
    struct Case {
        std::string id;
        std::string message;  // empty: the properties open
    };
    // "13.1.6" fails on the prefix. "12.1." has the right prefix but no number, and "12.1.99"
    // names no machine, so both end in the same message. "12.1.6" belongs to WINSRV02.
    const Case cases[] = {{"13.1.6", "Invalid Agent ID, use 12.1.n"},
                          {"12.1.", "Machine not found."},
                          {"12.1.99", "Machine not found."},
                          {"12.1.6", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Message boxes of earlier passes are cleared, so that exactly one box can be expected
        // further down.
        ui::headless().Clear();
        auto& d = frmGetMachinePropertiesByID::instance();
        d.Show(ui::vbModeless);
        Pump();
        EXPECT_EQ(d.Texts[0].Text(), "12.1.");
        d.Texts[0].UserSetText(c.id);
        std::string opened;
        // Only the valid ID opens the properties, so only then is a script registered. It notes
        // the machine's name before unloading the form, because the click returns only after the
        // modal dialog has closed.
        if (c.message.empty())
            ui::headless().ScriptModal("frmMachineProperties", [&](ui::Form& f) {
                opened = static_cast<frmMachineProperties&>(f).Machine()->Name();
                f.Unload();
            });
        d.Commands[frmGetMachinePropertiesByID::CommandOK].UserClick();
        if (c.message.empty()) {
            EXPECT_EQ(opened, "WINSRV02");
            EXPECT_FALSE(d.IsLoaded());
            continue;
        }
        ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
        EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt, c.message);
        EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Machine properties by ID");
        EXPECT_TRUE(d.IsLoaded());
        // The refused ID is selected in full, so that typing replaces it.
        EXPECT_EQ(d.Texts[0].SelLength(), static_cast<int32_t>(c.id.size()));
        // The dialog stayed open after the refusal. Cancelling it lets the next pass start from a
        // new showing, which proposes "12.1." again.
        d.Commands_Click(frmGetMachinePropertiesByID::CommandCancel);
    }
}

}  // namespace
}  // namespace machinestest
