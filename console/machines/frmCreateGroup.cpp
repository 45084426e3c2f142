/*
 * Adds a machine group under the agents root and shows it in the System Audit window if that is
 * loaded. A click goes first to the standard button handler; OK then checks the name and calls
 * CreateGroup, which creates the group before touching any display. Depending on the mode, the new
 * group appears as a tree node or as cells.
 */
#include "machines/frmCreateGroup.h"

#include "contracts/Audit.h"
#include "contracts/Machines.h"
#include "core/BusyStack.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "machines/MachineDialogsCommon.h"

static const frame::WindowRegistration registration{
    frame::wnd::CreateGroup, [] { return std::shared_ptr<ui::Form>(frmCreateGroup::instancePtr()); }};

namespace {
constexpr int32_t kGroupImage = 12;
}

frmCreateGroup::frmCreateGroup() : FormClass("frmCreateGroup") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmCreateGroup::Design() {
    Caption = "Create Machine Group";
    HelpContextID = helptopic::CreateGroup;
    SetFixedDialog();
    Labels[0].Caption = " New group name:";
    Labels[0].Move(120, 120, 3135, 255);
    Texts[TextName].Move(120, 390, 3135, 315);
    SetClientSize(4695, 1695);
    buttons_.Design();
    const int32_t tops[] = {600, 120, 1080};
    // The constants index tops directly, so the values from CommandCancel to CommandHelp must stay
    // within 0 to 2.
    for (int i = CommandCancel; i <= CommandHelp; ++i) Commands[i].Move(3420, tops[i], 1155, 375);
    SetTabOrder({&Labels[0], &Texts[TextName], &Commands[CommandOK], &Commands[CommandCancel],
                 &Commands[CommandHelp]});
}

void frmCreateGroup::SelectGroupName() {
    auto& box = Texts[TextName];
    box.TrySetFocus();
    box.SelStart = 0;
    // Selects the whole name so that typing replaces it, after a rejected entry as well as after a
    // failure.
    box.SelLength = static_cast<int32_t>(box.Text().size());
}

void frmCreateGroup::CreateGroup(const std::string& name) {
    core::Hourglass("Creating new machine group...");
    auto root = core::App().AgentsRoot();
    auto group = root->AgentGroups()->Add(name);
    core::EndHourglass();
    // Without a group there is nothing to show, and the dialog just closes.
    if (group) {
        // The display is optional: the group already exists in the engine whether or not this
        // window is loaded.
        if (auto* window = frame::LoadedAuditWindow()) {
            if (machines::ClassicMode()) {
                if (auto* tree = window->SystemTreeWrapper()) {
                    // The new node needs a parent, so a tree that does not hold the root is left
                    // unchanged.
                    if (ui::Node* rootNode = tree->GetNode(root)) {
                        ui::Node& node =
                            tree->AddNode(*rootNode, ui::tvwChild, group, group->Name(), kGroupImage);
                        node.Selected = true;
                        node.EnsureVisible();
                    }
                }
            } else {
                window->AddSystemGroupCells(group);
            }
            // Comes after the display change, so the menus are updated with the new group in
            // place.
            window->UpdateMenus();
        }
    }
    Unload();
}

void frmCreateGroup::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            std::string name = Texts[TextName].Text();
            switch (Index) {
                case CommandOK:
                    if (name.empty()) {
                        ui::MsgBox("First enter a Group name.", ui::vbExclamation, Caption());
                        SelectGroupName();
                        // Returns without unloading, so the user can enter a name and try again.
                        return;
                    }
                    CreateGroup(name);
                    break;
                default:
                    break;
            }
        },
        [&] {
            // If Add throws, CreateGroup does not reach its EndHourglass, so the busy pointer is
            // cancelled here. The dialog stays open with the name ready to be changed.
            core::CancelHourglass();
            SelectGroupName();
        });
}
