// Re-attach Machine: gives a machine without system agent a new one at the
// address and port the administrator confirms.
#pragma once

#include <memory>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "ui/UI.h"

// The opener passes the machine through SetMachine and shows the form; Form_Activate then fills
// the fields from it and Reattach acts on it.
class frmAddMachineAgent : public ui::FormClass<frmAddMachineAgent>, public frame::IMachineDialog {
  public:
    static constexpr int TextAddress = 0, TextPort = 1;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;

    frmAddMachineAgent();

    // frame::IMachineDialog
    ui::Form& Window() override { return *this; }
    // Has to come before activation, which raises an error while machine_ is null.
    void SetMachine(std::shared_ptr<vrdeng50::clsAgent> machine) override { machine_ = std::move(machine); }
    std::shared_ptr<vrdeng50::clsAgent> Machine() override { return machine_; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void Reattach();

    core::EventGuard guard_{"frmAddMachineAgent"};
    // Shared with the opener and not cleared on unload, so Machine() still answers after the form
    // closes.
    std::shared_ptr<vrdeng50::clsAgent> machine_;
    // Set on each load and cleared by the first activation.
    bool firstActivation_ = false;
};
