// Machine properties of a machine without system agent: its name and the
// platform names of its event sources.
#pragma once

#include <memory>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "ui/UI.h"

// Used through frame::IMachineDialog: SetMachine has to come before the window is shown, because
// the first activation raises ObjectNotSet without a machine.
class frmDummyMachineProperties : public ui::FormClass<frmDummyMachineProperties>,
                                  public frame::IMachineDialog {
  public:
    static constexpr int CommandClose = 0, CommandHelp = 1;

    frmDummyMachineProperties();

    ui::Form& Window() override { return *this; }
    void SetMachine(std::shared_ptr<vrdeng50::clsAgent> machine) override { machine_ = std::move(machine); }
    std::shared_ptr<vrdeng50::clsAgent> Machine() override { return machine_; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2}};
    ui::ControlArray<ui::ListBox> Lists{this, "Lists", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};

    void Form_Load() override;
    void Form_Activate() override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    core::EventGuard guard_{"frmDummyMachineProperties"};
    // Shared ownership, so the machine stays valid for as long as the dialog holds it.
    std::shared_ptr<vrdeng50::clsAgent> machine_;
    // True from Form_Load until the first Form_Activate has begun, which limits the filling to one
    // run per load.
    bool firstActivation_ = false;
};
