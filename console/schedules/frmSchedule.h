// The older, list-driven schedule dialog, opened in the classic layout: the
// kind chosen from a list, one frame of fields per kind. Like the recurrence
// editor it shows a private copy of the caller's schedule and writes the
// caller's schedule only on OK (see contracts/Schedules.h).
#pragma once

#include <cstdint>

#include "core/EventGuard.h"
#include "schedules/ScheduleEditorForm.h"

class frmSchedule : public schedules::ScheduleEditorForm<frmSchedule> {
  public:
    // Frames by kind, and the button frame.
    static constexpr int FrameOnce = 0, FrameMonthly = 1, FrameFrequently = 2, FrameHourly = 3,
                         FrameLoadDaily = 4, FrameWeekly = 5, FrameAnnually = 6, FrameCommands = 7,
                         FrameDaily = 8;
    // Lists.
    static constexpr int ListKind = 0, ListMinutes = 1, ListHours = 2, ListLoadDaily = 3, ListWeekday = 4,
                         ListMonthDay = 5, ListDaily = 6;
    // Date pickers.
    static constexpr int PickHourlyStart = 0, PickLoadDailyTime = 1, PickDailyTime = 2, PickWeeklyTime = 3,
                         PickMonthlyTime = 4, PickAnnualDate = 5, PickAnnualTime = 6, PickOnceDate = 7,
                         PickOnceTime = 8;
    static constexpr int CheckSliding = 0;
    static constexpr int CmdOK = 0, CmdCancel = 1, CmdHelp = 2;
    // The label after the minutes list.
    static constexpr int LabelMinutes = 2;
    // What the load purpose's daily frame adds to the dialog's height.
    static constexpr int32_t kLoadDailyExtra = 210;

    frmSchedule();

    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0}};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    ui::ControlArray<ui::Label> Labels{
        this, "Labels", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Combos_Click(int Index);
    void Checks_Click(int Index);
    void Commands_Click(int Index);

    // The height and button-frame top the dialog loaded with.
    int32_t LoadedHeight() const { return loadedHeight_; }
    int32_t LoadedButtonsTop() const { return buttonsTop_; }

  protected:
    void Design() override;

  private:
    void FillNumberCombo(ui::ComboBox& list, int32_t n, int32_t from, int32_t to);
    bool CopyScheduleToFields();
    void CopyFieldsToSchedule();
    void ShowFrequencyFrame();
    void SetKindHelp();
    // The daily controls of the purpose: the load set (with the sliding box) or the other.
    ui::ComboBox& DailyList() { return Combos[loadSet_ ? ListLoadDaily : ListDaily]; }
    ui::DTPicker& DailyTime() { return DTPickers[loadSet_ ? PickLoadDailyTime : PickDailyTime]; }
    bool IsDailyPurpose() const;

    int32_t loadedHeight_ = 0;
    int32_t buttonsTop_ = 0;
    int32_t extraHeight_ = 0;
    bool loadSet_ = false;
    // Every handler reports a failure, without a trace, and ends.
    core::EventGuard guard_{"frmSchedule", core::EventGuard::Trace::No};
};
