// Renames a machine group other than the root group and shows the new name in
// the System Audit window.
#pragma once

#include <memory>
#include <vector>

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsAgentGroup;
}

class frmRenameGroup : public ui::FormClass<frmRenameGroup> {
  public:
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandHelp = 2;
    static constexpr int ListGroups = 0;
    static constexpr int TextNewName = 0;

    frmRenameGroup();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::ListBox> Lists{this, "Lists", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Lists_Click(int Index);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void FillGroups(const std::shared_ptr<vrdeng50::clsAgentGroup>& group);
    int32_t GroupListIndex(const std::shared_ptr<vrdeng50::clsAgentGroup>& group) const;
    void SelectNewName();
    void Rename();

    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Help}};
    core::EventGuard guard_{"frmRenameGroup"};
    // Parallel to the list: entry i is the group listed at i.
    std::vector<std::shared_ptr<vrdeng50::clsAgentGroup>> groups_;
};
