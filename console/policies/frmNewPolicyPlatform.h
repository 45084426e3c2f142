// "New Platform": the platform types the engine offers for a policy; the one
// chosen is the new platform's. Shown modally over the frame; the policy
// editor adds the platform.
#pragma once

#include <memory>
#include <string>

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsPolicy;
}

class frmNewPolicyPlatform : public ui::FormClass<frmNewPolicyPlatform> {
  public:
    static constexpr int ComboTypes = 0;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;

    frmNewPolicyPlatform();

    // Set by the caller before it shows the dialog; released when it unloads.
    std::shared_ptr<vrdeng50::clsPolicy> Policy;
    std::string NewPlatform() const { return m_NewPlatform; }
    bool Canceled() const { return m_Canceled; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    bool m_Canceled = true;
    bool firstActivation_ = false;
    std::string m_NewPlatform;
    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmNewPolicyPlatform"};
};
