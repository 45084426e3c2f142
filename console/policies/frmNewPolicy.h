// "New Policy": the name of a new work policy and whether it starts empty or
// as a copy of a committed or work policy. Shown modally, owned by the frame,
// which creates the policy; the dialog changes nothing on the server.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/Policies.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class frmNewPolicy : public ui::FormClass<frmNewPolicy>, public frame::INewPolicyDialog {
  public:
    static constexpr int TextName = 0;
    static constexpr int OptionEmpty = 0, OptionDuplicate = 1;
    static constexpr int ListPolicies = 0;
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandHelp = 2;
    static constexpr int32_t kHelpEmpty = helptopic::NewPolicy, kHelpDuplicate = helptopic::DuplicatePolicy;
    static constexpr size_t kMaxNameLength = 45;

    frmNewPolicy();

    // frame::INewPolicyDialog: read once the dialog returned.
    ui::Form& Window() override { return *this; }
    bool Cancelled() override { return m_Cancelled; }
    std::string NewPolicyName() override { return m_NewPolicyName; }
    std::shared_ptr<vrdeng50::clsPolicy> DuplicatePolicy() override { return m_DuplicatePolicy; }

    // The policies behind the list's entries, at the same indexes.
    const std::vector<std::shared_ptr<vrdeng50::clsPolicy>>& ListedPolicies() const {
        return m_ListedPolicies;
    }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {0, 1}};
    ui::ControlArray<ui::ListBox> Lists{this, "Lists", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    // Events: tests call them directly.
    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Options_Click(int Index);
    void Lists_Click(int Index);
    void Texts_Change(int Index);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void FillPolicies();
    void ClickOK();
    void FocusName();

    bool m_Cancelled = true;
    std::string m_NewPolicyName;
    std::shared_ptr<vrdeng50::clsPolicy> m_DuplicatePolicy;
    std::vector<std::shared_ptr<vrdeng50::clsPolicy>> m_ListedPolicies;
    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Help}};
    core::EventGuard guard_{"frmNewPolicy"};
};
