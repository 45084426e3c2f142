// "Select Automatic Policy": asks for a moment and fetches the automatic
// policy in force then.
#pragma once

#include <memory>
#include <string>

#include "contracts/Policies.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "rt/Variant.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsPolicy;
}

class frmSelectAutoPolicy : public ui::FormClass<frmSelectAutoPolicy>, public frame::ISelectAutoPolicyDialog {
  public:
    ui::Form& Window() override { return *this; }
    static constexpr int PickerDate = 0, PickerTime = 1;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;
    static constexpr int32_t kHelpContext = helptopic::SelectAutoPolicy;

    frmSelectAutoPolicy();

    // frame::ISelectAutoPolicyDialog
    bool Cancelled() override { return cancelled_; }
    std::shared_ptr<vrdeng50::clsPolicy> AutoPolicy() override { return autoPolicy_; }
    void SetAutoPolicy(std::shared_ptr<vrdeng50::clsPolicy> policy) override {
        autoPolicy_ = std::move(policy);
    }

    // The chosen moment: now at every load, the pickers' moment at OK.
    rt::Date m_PolicyDate;

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 8}};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    // Events: self-tests and tests call them directly.
    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Commands_Click(int Index);

    // Catalogue test 176.
    bool unit_testSelectAutoPolicy(std::string& message);

  protected:
    void Design() override;

  private:
    void TakeMoment();

    bool cancelled_ = false;
    bool firstActivation_ = false;
    std::shared_ptr<vrdeng50::clsPolicy> autoPolicy_;
    core::StandardButtons buttons_{Commands, {core::OK, core::Own, core::Help}};
    core::EventGuard guard_{"frmSelectAutoPolicy"};
};
