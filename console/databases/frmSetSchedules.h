// "Set Schedules": the load schedule of one GEM database and one collect
// schedule given to all its event sources, each edited in a schedule editor on
// a copy the dialog holds and saved only on OK. A source loaded into more than
// one GEM database is asked about (Yes, No, Yes to All, No to All).
#pragma once

#include <memory>
#include <string>

#include "contracts/Databases.h"
#include "core/EventGuard.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsDatabase;
class clsSchedule;
}  // namespace vrdeng50

class frmSetSchedules : public ui::FormClass<frmSetSchedules>, public frame::ISetSchedulesDialog {
  public:
    static constexpr int CommandLoad = 0, CommandCollect = 1, CommandCancel = 2, CommandOK = 3,
                         CommandHelp = 4;

    frmSetSchedules();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4}};

    // frame::ISetSchedulesDialog
    ui::Form& Window() override { return *this; }
    std::shared_ptr<vrdeng50::clsDatabase> Database() override { return m_Database; }
    void SetDatabase(std::shared_ptr<vrdeng50::clsDatabase> database) override {
        m_Database = std::move(database);
    }
    bool Cancelled() override { return m_Cancelled; }

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

    // The working state (self-tests and tests reach it).
    std::shared_ptr<vrdeng50::clsDatabase> m_Database;
    std::shared_ptr<vrdeng50::clsSchedule> m_LoadSchedule;
    std::shared_ptr<vrdeng50::clsSchedule> m_CollectSchedule;
    bool m_LoadScheduleChanged = false;
    bool m_CollectScheduleChanged = false;

    // Self-tests.
    bool unit_testSaveLoadScheduleFail(std::string& message);
    bool unit_testCommandEnabled(std::string& message);

  protected:
    void Design() override;

  private:
    void FirstActivation();
    void EditCollect();
    void EditLoad();
    void ClickOK();
    void SaveCollectSchedules();
    void SaveLoadSchedule();
    // Puts back the database's sliding days of the first activation (the
    // recurrence editor writes them at its own OK).
    void RestoreSlidingDays();

    bool m_FirstActivation = true;
    bool m_Cancelled = false;
    bool m_Saved = false;
    bool m_HaveSlidingDays = false;
    std::string m_FirstSlidingDays;
    core::EventGuard guard_{"frmSetSchedules"};
};
