// The Add Real-time Event Source wizard. So far its three schedule pages: the
// flush (set A, page 3), collect (set B, page 7) and load (set C, page 9)
// schedule controls, their checks, the copies between controls and schedules,
// and the comparison of the collect and the load schedule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EventGuard.h"
#include "ui/DTPicker.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsSchedule;
}  // namespace vrdeng50

class frmAddRealTimeAlertSource : public ui::FormClass<frmAddRealTimeAlertSource> {
  public:
    using Schedule = std::shared_ptr<vrdeng50::clsSchedule>;

    // Pages of the schedules and the buttons.
    static constexpr int PageFlush = 3, PageCollect = 7, PageLoad = 9;
    static constexpr int CommandBack = 1, CommandNext = 2, CommandCancel = 3, CommandEdit = 4;
    // The three control sets; the hours boxes (Texts) and the days box (Combos).
    static constexpr int SetFlush = 0, SetCollect = 1, SetLoad = 2;
    static constexpr int TextCollectHours = 0, TextLoadHours = 1;
    static constexpr int ComboDays = 1;
    // Options of the daily panes: the day types, and the load data range.
    static constexpr int DailyEveryDay = 1, DailyWorkingDay = 2, DailyNewData = 3, DailyLast = 4;
    // The inner frames of the load's daily pane.
    static constexpr int FrameDailyType = 7, FrameDataRange = 8;

    // A schedule kind a set offers, by its option index.
    enum class Kind { Frequently, Hourly, Daily, Weekly, Monthly, Annually, Once };

    frmAddRealTimeAlertSource();

    ui::ControlArray<ui::Frame> Frames{this, "Frames", {PageFlush, PageCollect, PageLoad}};
    ui::ControlArray<ui::CommandButton> Commands{
        this, "Commands", {CommandBack, CommandNext, CommandCancel, CommandEdit}};
    ui::ControlArray<ui::Frame> Frame6{this, "Frame6", {0, 1, 2}};
    ui::ControlArray<ui::OptionButton> OptionsA{this, "OptionsA", {0, 1, 2, 3}};
    ui::ControlArray<ui::OptionButton> OptionsB{this, "OptionsB", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::OptionButton> OptionsC{this, "OptionsC", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::Frame> FrameA{this, "FrameA", {0, 1, 2, 3}};
    ui::ControlArray<ui::Frame> FrameB{this, "FrameB", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::Frame> FrameC{this, "FrameC", {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    ui::ControlArray<ui::DTPicker> DTPickersA{this, "DTPickersA", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::DTPicker> DTPickersB{this, "DTPickersB", {0, 1, 2, 3}};
    ui::ControlArray<ui::DTPicker> DTPickersC{this, "DTPickersC", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::OptionButton> OptionDailyA{this, "OptionDailyA", {1, 2}};
    ui::ControlArray<ui::OptionButton> OptionDailyB{this, "OptionDailyB", {1, 2}};
    ui::ControlArray<ui::OptionButton> OptionDailyC{this, "OptionDailyC", {1, 2, 3, 4}};
    ui::ControlArray<ui::OptionButton> WeekDaysA{this, "WeekDaysA", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::OptionButton> WeekDaysB{this, "WeekDaysB", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::OptionButton> WeekDaysC{this, "WeekDaysC", {0, 1, 2, 3, 4, 5, 6}};
    ui::Ctl<ui::ComboBox> ComboMonthDaysA{this, "ComboMonthDaysA"};
    ui::Ctl<ui::ComboBox> ComboMonthDaysB{this, "ComboMonthDaysB"};
    ui::Ctl<ui::ComboBox> ComboMonthDaysC{this, "ComboMonthDaysC"};
    ui::Ctl<ui::ComboBox> ComboMinutelyB{this, "ComboMinutelyB"};
    ui::Ctl<ui::ComboBox> ComboMinutelyC{this, "ComboMinutelyC"};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {ComboDays}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {TextCollectHours, TextLoadHours}};
    // The fixed texts of the panes, numbered as Design adds them.
    ui::ControlArray<ui::Label> PaneLabels{this, "PaneLabels", {}};
    ui::Ctl<ui::Label> Label15{this, "Label15"};
    ui::Ctl<ui::Label> LabelCollectNote{this, "LabelCollectNote"};

    // Events (self-tests and tests call them directly).
    void Form_Load() override;
    void OptionsA_Click(int Index);
    void OptionsB_Click(int Index);
    void OptionsC_Click(int Index);
    void OptionDailyC_Click(int Index);
    void DTPickersB_Change(int Index);
    void DTPickersC_Change(int Index);
    void Texts_Change(int Index);

    // The one-time preparation of each schedule page: its lists and dates.
    void PrepareFlushPage();
    void PrepareCollectPage();
    void PrepareLoadPage();

    // Checks of the hours boxes (index 0 collect, 1 load) and of Next.
    void ValidateHoursText(int Index);
    void CheckHourlyLimit(int Index);
    void CheckHourlyFields(int Set, int Index);
    bool EnableNextForText(const std::string& text);
    void FillMonthDays(ui::ComboBox& combo);
    void FillMinutelyCombos(ui::ComboBox& combo, int32_t period, int32_t first, int32_t last);

    // Controls into the flush, collect and load schedule, and back.
    void CopyFieldsToScheduleA();
    void CopyFieldsToScheduleB();
    void CopyFieldsToScheduleC();
    bool CopyScheduleToFieldsB();
    bool CopyScheduleToFieldsC();

    // The comparison of two schedules; touches no control and no root object.
    // Rating: -1 none, 0 Never or no kind, 2 Once .. 8 Frequently (more often is higher).
    int16_t ScheduleRating(const Schedule& s);
    bool isTheSameTime(int16_t rating, const Schedule& a, const Schedule& b);
    // 1 a runs more often, -1 b does, 0 same kind at the same time, 2 same kind at another time.
    int16_t CompareSchedules(const Schedule& a, const Schedule& b);

    // The self-tests' coverage hook: error 60000 in the unit-test mode, else nothing.
    void RaiseCoverageTestError();

    // Self-test 40.
    bool unit_testCompareSchedules(std::string& message);

    // State (read by tests and, later, by the flow).
    Schedule m_FlushSchedule, m_CollectSchedule, m_LoadSchedule;
    bool m_FlushPageReady = false, m_CollectPageReady = false, m_LoadPageReady = false;
    std::string m_LastHoursText;

  protected:
    void Design() override;

  private:
    // One control set: its kinds by option index and its controls.
    struct ScheduleSet {
        int set;
        std::vector<Kind> kinds;
        ui::ControlArray<ui::OptionButton>& options;
        ui::ControlArray<ui::Frame>& panes;
        ui::ControlArray<ui::DTPicker>& pickers;
        ui::ControlArray<ui::OptionButton>& daily;
        ui::ControlArray<ui::OptionButton>& weekdays;
        ui::Ctl<ui::ComboBox>& monthDays;
        ui::Ctl<ui::ComboBox>* minutes;  // sets B and C
        int hoursText;                   // -1 for set A
        // The option of a kind (-1 when the set has none), and its pickers.
        int OptionOf(Kind kind) const;
        int TimePicker(Kind kind) const;
        int DatePicker(Kind kind) const;  // Annually and Once
    };

    void DesignSet(ScheduleSet& s, int initialKind);
    void DesignPane(ScheduleSet& s, int option);
    ui::Label& AddLabel(ui::Control& container, const std::string& caption, int32_t left, int32_t top,
                        int32_t width);
    void KindChosen(ScheduleSet& s, int Index);
    int ChosenOption(const ScheduleSet& s) const;
    void CopyFieldsToSchedule(ScheduleSet& s, vrdeng50::clsSchedule& schedule);
    bool CopyScheduleToFields(ScheduleSet& s, vrdeng50::clsSchedule& schedule);
    ui::DTPicker& HoursStart(int Index);

    ScheduleSet setA_, setB_, setC_;
    core::EventGuard guard_{"frmAddRealTimeAlertSource"};
};
