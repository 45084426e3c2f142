// Creates a machine group directly below the root group and shows it in the
// System Audit window.
#pragma once

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class frmCreateGroup : public ui::FormClass<frmCreateGroup> {
  public:
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandHelp = 2;
    static constexpr int TextName = 0;

    frmCreateGroup();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void CreateGroup(const std::string& name);
    void SelectGroupName();

    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Help}};
    core::EventGuard guard_{"frmCreateGroup"};
};
