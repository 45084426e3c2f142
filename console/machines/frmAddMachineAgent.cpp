/*
 * Gives an existing machine a new system agent at a confirmed address and port. SetMachine must be
 * called before the form is activated, as Form_Activate raises an error without a machine and
 * otherwise proposes its name as the address. OK runs Reattach, which takes the operating system
 * from the machine's first event source and refreshes the machine's image in the audit window.
 * buttons_ gets each click first, and a failure closes the form.
 */
#include "machines/frmAddMachineAgent.h"

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Platforms.h"
#include "machines/MachineDialogsCommon.h"
#include "rt/Convert.h"

static const frame::WindowRegistration registration{
    frame::wnd::AddMachineAgent, [] { return std::shared_ptr<ui::Form>(frmAddMachineAgent::instancePtr()); }};

frmAddMachineAgent::frmAddMachineAgent() : FormClass("frmAddMachineAgent") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmAddMachineAgent::Design() {
    Caption = "Re-attach Machine";
    SetFixedDialog();
    SetClientSize(4815, 1695);
    const char* captions[] = {"Logical name:", "", "&IP:", "&Port:"};
    for (int i = 0; i < 4; ++i) Labels[i].Caption = captions[i];
    Labels[0].Move(120, 180, 1095, 255);
    Labels[LabelName].Move(1320, 180, 2000, 255);
    Labels[2].Move(120, 600, 1095, 255);
    Labels[3].Move(120, 1020, 1095, 255);
    Texts[TextAddress].Move(1320, 555, 2000, 315);
    Texts[TextPort].Move(1320, 975, 2000, 315);
    buttons_.Design();
    // The buttons stand 480 apart, at 120, 600 and 1080.
    for (int i = CommandOK; i <= CommandHelp; ++i) Commands[i].Move(3540, 120 + 480 * i, 1155, 375);
    SetTabOrder({&Labels[2], &Texts[TextAddress], &Labels[3], &Texts[TextPort], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmAddMachineAgent::Form_Load() {
    guard_("Form_Load", [&] { firstActivation_ = true; });
}

void frmAddMachineAgent::Form_Activate() {
    guard_("Form_Activate", [&] {
        // Later activations must not overwrite what the user has typed.
        if (!firstActivation_) return;
        firstActivation_ = false;
        if (!machine_) rt::Raise(rt::errc::ObjectNotSet);
        std::string name = machine_->Name();
        Labels[LabelName].Caption = name;
        Texts[TextAddress].Text = name;
        Texts[TextAddress].SelStart = static_cast<int32_t>(name.size());
        Texts[TextPort].Text = "5992";
    });
}

void frmAddMachineAgent::Reattach() {
    std::string name = machine_ ? machine_->Name() : std::string();
    core::Hourglass("Adding Agent to machine '" + name + "'...");
    if (!machine_) rt::Raise(rt::errc::ObjectNotSet);
    std::string address = Texts[TextAddress].Text(), portText = Texts[TextPort].Text();
    auto sources = machine_->LogPlatformInstances();
    // The list counts from 1. The machine has no agent to ask, so its first source supplies the
    // operating system.
    auto first = sources->Item(1);
    auto osType = first->PlatformType()->OSType();
    // Converted before AddSysAgent is called, so that text that is no number raises while the
    // machine is unchanged.
    int32_t port = rt::CLng(rt::Variant(portText));
    machine_->AddSysAgent(address, port, osType);
    core::EndHourglass();
    if (auto* window = frame::LoadedAuditWindow())
        window->ChangeObjectImage(machine_, PublicsVrdgui::GetAgentImageIndex(machine_));
    Unload();
}

void frmAddMachineAgent::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            // A click that buttons_ has dealt with ends here.
            if (buttons_.HandleStandardCommand(Index)) return;
            if (Index == CommandOK) Reattach();
        },
        [&] {
            // Reattach may have thrown between starting and ending the hourglass.
            core::CancelHourglass();
            Unload();
        });
}
