// The recurrence editor: how often one server schedule runs, chosen from the
// kinds its purpose offers (collect, load, export, flush). The fields show a
// private copy of the caller's schedule; OK writes the chosen kind into the
// caller's schedule, Cancel and the close box leave it as it was. Storing it
// on the server is the caller's (see contracts/Schedules.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/EventGuard.h"
#include "schedules/ScheduleEditorForm.h"

class frmRecurrence : public schedules::ScheduleEditorForm<frmRecurrence> {
  public:
    // Kinds: the index of the option button and of the pattern frame.
    static constexpr int KindFrequently = 0, KindHourly = 1, KindDaily = 2, KindWeekly = 3, KindMonthly = 4,
                         KindAnnually = 5, KindOnce = 6, KindNever = 7;
    // Frames besides the pattern frames 0 to 6.
    static constexpr int FrameDaily = 7, FrameLoadData = 8, FramePattern = 10, FrameCommands = 11;
    // Date pickers.
    static constexpr int PickHourlyStart = 0, PickDailyTime = 1, PickWeeklyTime = 2, PickMonthlyTime = 3,
                         PickAnnualDate = 4, PickAnnualTime = 5, PickOnceDate = 6, PickOnceTime = 7;
    static constexpr int CmdOK = 0, CmdCancel = 1, CmdHelp = 2;
    // The fixed outer size.
    static constexpr int32_t kWidth = 6660, kHeight = 4575;

    frmRecurrence();

    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::OptionButton> OptionDaily{this, "OptionDaily", {0, 1}};
    ui::ControlArray<ui::OptionButton> OptionData{this, "OptionData", {0, 1}};
    ui::ControlArray<ui::OptionButton> WeekDays{this, "WeekDays", {0, 1, 2, 3, 4, 5, 6}};
    ui::Ctl<ui::ComboBox> ComboMinutely{this, "ComboMinutely"};
    ui::Ctl<ui::ComboBox> ComboMonthDays{this, "ComboMonthDays"};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::Label> Labels{
        this, "Labels", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool& Cancel) override;
    void Options_Click(int Index);
    void OptionDaily_Click(int Index);
    void OptionData_Click(int Index);
    void Texts_Change(int Index);
    void DTPickers_Change(int Index);
    void Commands_Click(int Index);

    // The lay-out by purpose, run when the editor loads.
    void InitFrames();
    // The title of the pattern frames for a purpose.
    std::string SetOptionToBorderTitle(int32_t purpose) const;
    // The last text of the hours box that passed its filter.
    const std::string& LastAcceptedHours() const { return lastHours_; }

    // Self-tests. testSetSchedules runs on a loaded editor whose schedule and
    // purpose are set (the System Audit window's self-test prepares one).
    bool testSetSchedules(std::string& message) override;
    bool unit_testSetOptionToBorderTitle(std::string& message);

  protected:
    void Design() override;

  private:
    void FillNumberCombo(ui::ComboBox& list, int32_t n, int32_t from, int32_t to);
    void InitScheduleType();
    // Shows the working copy in the fields; false when it has no kind.
    bool CopyScheduleToFields();
    void CopyFieldsToSchedule();
    void ResetToWorkingDays();
    // Chooses a kind option as the schedule's showing does.
    void Choose(int kind);
    void ValidateChosenPattern(int kind);
    bool EnableOkIfFilled();
    void CheckHourlyRange();
    // The hours box's filter (Texts_Change without its error handling).
    void FilterHours();
    bool Shows(int kind) const;

    std::string lastHours_;
    // Form_Load, Form_Activate, Options_Click and Texts_Change report a failure;
    // the lay-out steps, Form_Resize and OptionData_Click trace it and go on.
    core::EventGuard guard_{"frmRecurrence"};
    // OK, Cancel and Help report without a trace; the start picker's re-check
    // passes a failure over.
    core::EventGuard untraced_{"frmRecurrence", core::EventGuard::Trace::No};
};
