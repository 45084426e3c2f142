// Names the policy wizard file whose rules the policy editor imports into the
// policy rules or the attention rules of a work policy. The dialog only
// collects the file name; the engine reads the file.
#pragma once

#include <string>

#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class frmImportWizardPolicy : public ui::FormClass<frmImportWizardPolicy> {
  public:
    static constexpr int TextFile = 0;
    static constexpr int CommandBrowse = 0, CommandOK = 1, CommandCancel = 2, CommandHelp = 3;
    static constexpr int DialogOpen = 0;
    static constexpr int32_t kHelpContext = helptopic::ImportPolicy;  // beside the policy rules topics

    frmImportWizardPolicy();

    // The caption for attention rules (true) or policy rules.
    void SetRulesType(bool attention);
    bool Cancelled() const { return m_Cancelled; }
    // The name accepted by the last OK; offered again at the next showing.
    std::string FileName() const { return m_FileName; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3}};
    ui::ControlArray<ui::CommonDialog> CommonDialogs{this, "CommonDialogs", {0}};

    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Commands_Click(int Index);

    // Self-test 51.
    bool unit_testSetRulesType(std::string& message);

  protected:
    void Design() override;

  private:
    void Browse();

    bool m_Cancelled = false;
    std::string m_FileName;
    core::StandardButtons buttons_{Commands, {core::Own, core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmImportWizardPolicy"};
};
