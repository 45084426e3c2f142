// Asks for an agent ID ("12.1." and a number) and opens the machine
// properties of the machine that has it.
#pragma once

#include <string>

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class frmGetMachinePropertiesByID : public ui::FormClass<frmGetMachinePropertiesByID> {
  public:
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandHelp = 2;
    static constexpr const char* kPrefix = "12.1.";
    static constexpr int TextAgentID = 0;

    frmGetMachinePropertiesByID();

    // True for a text that begins with "12.1."; nothing after it is checked.
    static bool IsValidAgentID(const std::string& id) { return id.rfind(kPrefix, 0) == 0; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void ShowMachine();

    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Help}};
    core::EventGuard guard_{"frmGetMachinePropertiesByID"};
    bool firstActivation_ = false;
};
