/*
 * Turns a typed agent ID into an open properties dialog. The first activation after a load puts
 * the fixed prefix into the box, and OK runs ShowMachine. That either reports the problem and
 * leaves this dialog open for another try, or unloads it and opens frmMachineProperties for the
 * machine found.
 */
#include "machines/frmGetMachinePropertiesByID.h"

#include "contracts/Machines.h"
#include "core/ErrorFeedback.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "machines/frmMachineProperties.h"

static const frame::WindowRegistration registration{
    frame::wnd::GetMachinePropertiesByID,
    [] { return std::shared_ptr<ui::Form>(frmGetMachinePropertiesByID::instancePtr()); }};

namespace {
constexpr const char* kTitle = "Machine properties by ID";
}

frmGetMachinePropertiesByID::frmGetMachinePropertiesByID() : FormClass("frmGetMachinePropertiesByID") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmGetMachinePropertiesByID::Design() {
    Caption = "Get Machine Properties by ID";
    HelpContextID = helptopic::MachinePropertiesByID;
    SetFixedDialog();
    SetClientSize(4695, 1695);
    Labels[0].Caption = "Agent ID:";
    Labels[0].Move(120, 180, 3135, 255);
    Texts[TextAgentID].Move(120, 450, 3135, 315);
    buttons_.Design();
    // Indexed by command number: Cancel (0) goes to 600, OK (1) to 120 and Help (2) to 1080, so OK
    // stands on top.
    const int32_t tops[] = {600, 120, 1080};
    for (int i = CommandCancel; i <= CommandHelp; ++i) Commands[i].Move(3420, tops[i], 1155, 375);
    SetTabOrder({&Labels[0], &Texts[TextAgentID], &Commands[CommandOK], &Commands[CommandCancel],
                 &Commands[CommandHelp]});
}

void frmGetMachinePropertiesByID::Form_Load() {
    guard_("Form_Load", [&] { firstActivation_ = true; });
}

void frmGetMachinePropertiesByID::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!firstActivation_) return;
        firstActivation_ = false;
        Texts[TextAgentID].Text = kPrefix;
        // The prefix has five characters, so the caret lands at 5 and typing continues behind it.
        Texts[TextAgentID].SelStart = static_cast<int32_t>(std::string(kPrefix).size());
    });
}

void frmGetMachinePropertiesByID::ShowMachine() {
    std::string id = Texts[TextAgentID].Text();
    std::shared_ptr<vrdeng50::clsAgent> machine;
    // Only the prefix is tested, so a bare "12.1." passes and is left to the lookup to refuse.
    if (!IsValidAgentID(id)) {
        ErrorFeedback::ShowFeedback(58, "((par)" + std::string(kPrefix) + ")", ui::vbOKOnly, kTitle);
    } else {
        machine = core::App().GetAgentByID(id);
        if (!machine) ErrorFeedback::ShowFeedback(59, "", ui::vbOKOnly, kTitle);
    }
    // Both a malformed and an unknown ID end here. The whole text is selected so that typing
    // replaces it; if the box can't take the focus, the selection is left alone.
    if (!machine) {
        auto& box = Texts[TextAgentID];
        if (box.TrySetFocus()) {
            box.SelStart = 0;
            box.SelLength = static_cast<int32_t>(box.Text().size());
        }
        return;
    }
    auto& properties = frmMachineProperties::instance();
    // Must precede OpenModal: the properties dialog raises ObjectNotSet on its first activation if
    // it has no machine.
    properties.SetMachine(machine);
    properties.Left = Left() - 100;
    properties.Top = Top() - 200;
    Unload();
    frame::OpenModal(properties, ui::MDIFrame());
}

void frmGetMachinePropertiesByID::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (buttons_.HandleStandardCommand(Index)) return;
        if (Index == CommandOK) ShowMachine();
    });
}
