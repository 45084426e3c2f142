// "Database Properties": one tab per GEM database with the selected database's
// status, its scheduled loading and its data-processing choice, and the
// commands Load, Set Schedules and Clear. It follows the shown database through
// the collection's ChangeStatus event; a status refresh that fails with the
// engine's code 20 is retried after 5000 ms, and the fourth such failure in a
// run of the console is reported and closes the dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/Databases.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/ReadFields.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsDatabase;
class clsDatabases;
}  // namespace vrdeng50

class frmDBProperties : public ui::FormClass<frmDBProperties>, public frame::IDBPropertiesDialog {
  public:
    static constexpr int CommandClose = 0, CommandLoad = 1, CommandSetSchedules = 2, CommandClear = 3,
                         CommandHelp = 4;
    static constexpr int OptionCollectTime = 0, OptionLoadTime = 1;
    static constexpr int32_t kHelpContext = helptopic::DatabaseProperties;
    static constexpr int32_t kRetryInterval = 5000;
    static constexpr int TabStripPages = 0;
    static constexpr int FrameStatus = 0, FrameCommands = 1, FrameBottom = 2;
    static constexpr int TimerRetry = 0;
    static constexpr int LabelStatus = 1;
    // The dialogs it opens stand this much lower and further right.
    static constexpr int32_t kChildOffsetTop = 300, kChildOffsetLeft = 200;

    frmDBProperties();
    ~frmDBProperties() override;

    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::Timer> Timers{this, "Timers", {0}};

    // frame::IDBPropertiesDialog
    ui::Form& Window() override { return *this; }
    std::shared_ptr<vrdeng50::clsDatabase> Database() override { return m_Database; }
    void SetDatabase(std::shared_ptr<vrdeng50::clsDatabase> database) override {
        m_Database = std::move(database);
    }

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void TabStrips_BeforeClick(int Index, bool& Cancel);
    // Takes the database of the selected tab, whatever the index.
    void TabStrips_Click(int Index);
    void Commands_Click(int Index);
    void Timers_Timer(int Index);
    void m_Databases_ChangeStatus(const std::shared_ptr<vrdeng50::clsDatabase>& database);

    // The status text: the first matching line, then (by the caller) the scheduled loading.
    static std::string ComposeStatusStr(bool loaded, bool loadedViaSchedule, bool busy, bool inError,
                                        int32_t status,
                                        const std::shared_ptr<vrdeng50::clsDatabase>& database);
    std::string ComposeStatusStr(bool loaded, bool loadedViaSchedule, bool busy, bool inError,
                                 int32_t status) {
        return ComposeStatusStr(loaded, loadedViaSchedule, busy, inError, status, m_Database);
    }
    void UpdateFields();
    void SetCommandButtonEnabling(bool busy);
    void SetProcessData();
    void ArrangeControls();
    int32_t FailureCount() const { return m_FailureCount; }

    // The database of the selected tab (self-tests set it directly).
    std::shared_ptr<vrdeng50::clsDatabase> m_Database;

    // Self-tests.
    bool unit_testSetCommandButtonEnabling(std::string& message);
    bool unit_testUpdateFields(std::string& message);
    bool testProcessData(std::string& message);
    bool testComposeStatusStr(std::string& message);
    bool testButtonSetSchedulesEnabling();
    bool testButtonLoadEnabling();
    bool testButtonClearEnabling();

  protected:
    void Design() override;

  private:
    void FirstActivation();
    void ShowProcessData();
    void ChangeTab();
    void ClickCommand(int Index);
    void OpenChild(frame::WindowName window);
    void RetryRefresh();
    void BindDatabases();
    void UnbindDatabases();
    // A failure with the engine's code 20 (the current error).
    static bool IsRetryCode();

    std::shared_ptr<vrdeng50::clsDatabases> m_Databases;
    int m_ChangeStatusToken = 0;
    bool m_FirstActivation = true;
    bool m_FirstTabChange = true;
    // Status refresh failures with code 20 in this run; never reset.
    int32_t m_FailureCount = 0;
    // UpdateFields re-entered (ChangeStatus raised inside an engine call of it).
    bool m_Updating = false;
    bool m_UpdateAgain = false;
    core::StandardButtons buttons_{Commands, {core::Own, core::Own, core::Own, core::Own, core::Help}};
    core::EventGuard guard_{"frmDBProperties"};
    // The processing option of the selected tab's database, as shown.
    core::ReadFields fields_;
};
