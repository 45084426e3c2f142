// The Real Time Alert Definition Wizard: makes one empty GEM database the
// server's Real-time Database and gives it a flush schedule. Shown modally
// after a real-time event source was added while there is no Real-time
// Database; Alert Maintenance reads WizardActive when it unloads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/Alerts.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsDatabase;
class clsSchedule;
}  // namespace vrdeng50

class frmRTAWizard : public ui::FormClass<frmRTAWizard>, public frame::IRTAWizardActive {
  public:
    static constexpr int LabelTitle = 0;
    static constexpr int FrameDatabases = 1;
    static constexpr int ListDatabases = 0;
    static constexpr int CommandNext = 0, CommandCancel = 2, CommandFlushSchedule = 4;
    static constexpr int32_t kHelpContext = helptopic::RealTimeAlertWizard;
    static constexpr int32_t kMsgExclusive = 9, kMsgDefineFlush = 10;
    static constexpr const char* kNoDatabases = "<No empty GEM Databases available>";

    frmRTAWizard();

    // frame::IRTAWizardActive; Alert Maintenance clears it once it told the user.
    bool WizardActive() const override { return m_WizardActive; }
    void WizardActive(bool v) override { m_WizardActive = v; }
    bool Canceled() const { return m_Canceled; }
    std::shared_ptr<vrdeng50::clsDatabase> Database() const { return m_Database; }
    void Database(std::shared_ptr<vrdeng50::clsDatabase> db) { m_Database = std::move(db); }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {LabelTitle}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {FrameDatabases}};
    ui::ControlArray<ui::ListBox> Lists{this, "Lists", {ListDatabases}};
    ui::ControlArray<ui::CommandButton> Commands{
        this, "Commands", {CommandNext, CommandCancel, CommandFlushSchedule}};

    // Events (tests call them directly).
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Lists_ItemCheck(int Index, int Item);
    void Commands_Click(int Index);

    // State (read by tests).
    bool m_FirstActivation = false;
    bool m_FlushScheduleSet = false;
    bool m_Canceled = false;
    bool m_WizardActive = false;
    std::shared_ptr<vrdeng50::clsSchedule> m_WorkingFlushSchedule;
    std::shared_ptr<vrdeng50::clsDatabase> m_Database;

  protected:
    void Design() override;

  private:
    void FillDatabases();
    void SetFlushSchedule();
    void Finish();

    core::EventGuard guard_{"frmRTAWizard"};
};
