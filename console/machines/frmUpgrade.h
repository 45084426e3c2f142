// Suggested Modifications: the modifications the engine's analysis of the
// server's database suggests, by group in a tree. A click on a node's image
// (or the space bar) selects or clears it, Shift extends the new state upwards
// through the previous modifications; OK executes the selected ones in the
// collection's order. The frame sets Actions and shows it modally.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsUpgradeAction;
}

class frmUpgrade : public ui::FormClass<frmUpgrade>, public frame::IUpgradeWindow {
  public:
    ui::Form& Window() override { return *this; }
    static constexpr int CommandOK = 0, CommandHelp = 1, CommandCancel = 2;
    static constexpr int FrameButtons = 0, FrameHelp = 1;
    static constexpr int32_t kHelpContext = helptopic::Upgrade;
    static constexpr int TreeMachines = 0;
    // Images of the shared small list.
    static constexpr int32_t ImageGroup = 12, ImageNotSelected = 39, ImageMixed = 40, ImageSelected = 41;
    // The groups in the order shown.
    static constexpr const char* kGroups[] = {"Agents",    "SysplatformInstances", "LogPlatformInstances",
                                              "Schedules", "LogCollections",       "Misc"};

    frmUpgrade();

    using Actions_t = std::vector<std::shared_ptr<vrdeng50::clsUpgradeAction>>;
    const Actions_t& Actions() const { return actions_; }
    void Actions(Actions_t actions) { actions_ = std::move(actions); }
    void SetActions(Actions_t actions) override { Actions(std::move(actions)); }

    // The group (an index of kGroups) of an action type.
    static int GroupOf(int32_t actionType);
    // The node that stands for the n-th modification of Actions (from 0); nullptr when none.
    ui::Node* NodeOf(size_t action);

    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void TreeViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void TreeViews_DblClick(int Index);
    void TreeViews_KeyDown(int Index, int& KeyCode, int Shift);
    void TreeViews_KeyPress(int Index, int& KeyAscii);

    void UpdateGroupNode(ui::Node& group);
    void SetGroupImage(ui::Node& group);
    void ToggleSelected(int shift);
    void ToggleAtMouse(int shift);

  protected:
    void Design() override;

  private:
    void Fill();
    void ExecuteSelected();
    int32_t ImageOf(const ui::Node& node);

    // Reports a failure; it traces nothing.
    core::StandardButtons buttons_{Commands, {core::OK, core::Help, core::Cancel}};
    core::EventGuard guard_{"frmUpgrade", core::EventGuard::Trace::No};
    Actions_t actions_;
    // The node of each modification, by its place in actions_ (item handles).
    std::vector<int64_t> nodeOf_;
    bool filled_ = false;
    float mouseX_ = 0, mouseY_ = 0;
};
