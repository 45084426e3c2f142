// Removes one machine: RemoveAgent removes a machine without collected events
// at once, asks before removing one with collected events but without system
// agent, and for one with both shows the Remove Machine dialog, in which the
// administrator keeps the event sources and their data (only the system agent
// goes) or removes the machine completely.
#pragma once

#include <memory>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "ui/UI.h"

class frmRemoveMachineSelect : public ui::FormClass<frmRemoveMachineSelect>, public frame::IRemoveMachine {
  public:
    static constexpr int OptionKeep = 0, OptionRemove = 1;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;

    frmRemoveMachineSelect();

    // frame::IRemoveMachine
    ui::Form& Window() override { return *this; }
    bool RemoveAgent(std::shared_ptr<vrdeng50::clsAgent>& machine) override;

    // Both update the System Audit window while it is loaded; failures reach the caller.
    static void RemoveMachineCompletely(const std::shared_ptr<vrdeng50::clsAgent>& machine);
    static void RemoveSysAgentKeepData(const std::shared_ptr<vrdeng50::clsAgent>& machine);

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 2, 3}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {0, 1}};
    ui::ControlArray<ui::Image> Images{this, "Images", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Labels_Click(int Index);
    void Images_Click(int Index);
    void Options_Click(int Index);
    void Texts_Change(int Index);
    void Commands_Click(int Index);

    // Self-tests, run from the System Audit window's (tests 74 and 75).
    bool testLabelsClick(std::string& message);
    bool testImagesClick(std::string& message);
    bool testRemoveAgentKeepData(std::shared_ptr<vrdeng50::clsAgent>& machine);

  protected:
    void Design() override;

  private:
    static bool MachineHasCollectedEvents(const std::shared_ptr<vrdeng50::clsAgent>& machine);

    core::EventGuard guard_{"frmRemoveMachineSelect"};
    std::shared_ptr<vrdeng50::clsAgent> machine_;
    bool firstActivation_ = false;
};
