/*
 * Shows a machine's name and one list entry for each of its event sources. The opener sets the
 * machine first; Form_Load then only arms a flag, and the first Form_Activate reads the machine
 * and fills the controls.
 */
#include "machines/frmDummyMachineProperties.h"

#include "core/BusyStack.h"
#include "engine/Agents.h"
#include "engine/Platforms.h"

// A static object, so the window's id and the function that yields the form's shared instance are
// handed over at program start.
static const frame::WindowRegistration registration{
    frame::wnd::DummyMachineProperties,
    [] { return std::shared_ptr<ui::Form>(frmDummyMachineProperties::instancePtr()); }};

frmDummyMachineProperties::frmDummyMachineProperties() : FormClass("frmDummyMachineProperties") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmDummyMachineProperties::Design() {
    Caption = "Machine Properties";
    SetFixedDialog();
    SetClientSize(4815, 2895);
    Labels[0].Caption = "Name:";
    Labels[0].Move(120, 180, 735, 255);
    Labels[LabelName].Move(960, 180, 2400, 255);
    Labels[2].Caption = " &Actuator platforms:";
    Labels[2].Move(120, 600, 3240, 255);
    Lists[ListSources].Move(120, 870, 3240, 1860);
    Commands[CommandClose].Caption = "&Close";
    Commands[CommandClose].Move(3540, 120, 1155, 375);
    Commands[CommandClose].Default = true;
    Commands[CommandClose].Cancel = true;
    buttons_.Design();
    Commands[CommandHelp].Move(3540, 600, 1155, 375);
    SetTabOrder({&Labels[2], &Lists[ListSources], &Commands[CommandClose], &Commands[CommandHelp]});
}

void frmDummyMachineProperties::Form_Load() {
    guard_("Form_Load", [&] { firstActivation_ = true; });
}

void frmDummyMachineProperties::Form_Activate() {
    guard_(
        "Form_Activate",
        [&] {
            // Later activations, such as a return from another window, stop here; without this the
            // platform names would be added to the list again.
            if (!firstActivation_) return;
            firstActivation_ = false;
            if (!machine_) rt::Raise(rt::errc::ObjectNotSet);
            Labels[LabelName].Caption = machine_->Name();
            core::Hourglass("Loading platforms...");
            // Entries are not merged: two sources of the same platform type put its name in the
            // list twice.
            for (auto& source : machine_->LogPlatformInstances()->Items())
                Lists[ListSources].AddItem(source->PlatformType()->Name());
            core::EndHourglass();
        },
        [] { core::CancelHourglass(); });
}

void frmDummyMachineProperties::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (buttons_.HandleStandardCommand(Index)) return;
        if (Index == CommandClose) Unload();
    });
}
