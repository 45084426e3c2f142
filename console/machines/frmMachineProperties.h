// Machine properties of a machine with its system agent: General (name, group,
// address, port, agent type, version) and Network (a new install password,
// the IP-and-port test). OK moves the machine to the group chosen.
#pragma once

#include <memory>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "core/ReadFields.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsAgentGroup;
}

class frmMachineProperties : public ui::FormClass<frmMachineProperties>, public frame::IMachineDialog {
  public:
    static constexpr int TextName = 0, TextInstallPassword = 1, TextAddress = 2;
    static constexpr int LabelPort = 5, LabelType = 7, LabelVersion = 11;
    static constexpr int FrameGeneral = 0, FrameNetwork = 3;
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandInstallPassword = 2, CommandTest = 3,
                         CommandHelp = 4;
    static constexpr int TabStripPages = 0;
    // The tabs of the strip (1-based).
    static constexpr int TabGeneral = 1, TabNetwork = 2;
    static constexpr int ComboGroup = 0;
    // Shows the install password in the clear while it is ticked.
    static constexpr int CheckShowPassword = 0;

    frmMachineProperties();

    // frame::IMachineDialog
    ui::Form& Window() override { return *this; }
    void SetMachine(std::shared_ptr<vrdeng50::clsAgent> machine) override { machine_ = std::move(machine); }
    std::shared_ptr<vrdeng50::clsAgent> Machine() override { return machine_; }

    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 3}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 4, 5, 6, 7, 10, 11}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void TabStrips_Click(int Index);
    void Texts_Change(int Index);
    void Commands_Click(int Index);
    void Checks_Click(int Index);

  protected:
    void Design() override;

  private:
    void FillGroups(const std::shared_ptr<vrdeng50::clsAgentGroup>& group);
    void MoveToChosenGroup();
    // The machine's fields as the server has them, shown and read.
    void ShowFields();

    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Own, core::Own, core::Help}};
    core::EventGuard guard_{"frmMachineProperties"};
    std::shared_ptr<vrdeng50::clsAgent> machine_;
    core::ReadFields fields_;
    bool firstActivation_ = false;
};
