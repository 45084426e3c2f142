// The schedule page of the wizards: kind options inside a "Recurrence pattern"
// frame, one sub-frame per kind, and the fields of each kind, turned into an
// engine schedule and back. The page binds the window's own controls (the
// window keeps its arrays, indexes and handlers, so its tests address them as
// usual) and does what every schedule page repeats:
//
//   core::SchedulePage page_{{Options, 4, Frame6, ComboMinutely, ComboMonthDays, Combos, 1,
//                             Texts, 1, DTPickers, OptionDaily, WeekDays, Labels, 100, Commands, 2},
//                            core::SchedulePage::Features::EventSource()};
//   // Design():        page_.Design(Frames[6], 120, 120);
//   // Options_Click(i): page_.ChooseKind(i);
//   // Texts_Change(1), DTPickers_Change(0): page_.ValidateScheduleFields(1);
//   // leaving the page: page_.CopyFieldsToSchedule(*schedule, SchedulePage::Collect);
//
// The fields go to and from the schedule through core::ScheduleFields.
//
// Kinds are numbered as their sub-frames: Frame6(k) for kind k, 1 Frequently
// to 8 Never; the option of kind k is Options(firstOption + k - 1). Frame6(0)
// is the "Recurrence pattern" frame, Frame6(11) the daily choice and
// Frame6(12) the load-only sliding part. Date pickers: 0 hourly start,
// 1 daily time, 2 weekly time, 3 annual time, 4 monthly time, 5 once date,
// 6 once time, 7 annual date. OptionDaily: 1 every day, 2 working days,
// 3 new data, 4 the last days of data (Combos(slidingCombo)).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ScheduleFields.h"
#include "engine/Schedule.h"
#include "ui/UI.h"

namespace core {

class SchedulePage {
  public:
    using Kind = ScheduleKinds::Kind;
    using enum ScheduleKinds::Kind;
    // What a schedule is for: the purpose argument of the copy procedures.
    enum Purpose : int32_t { Collect = 0, Load = 1 };
    static constexpr int32_t FramePattern = 0, FrameDailyChoice = 11, FrameSliding = 12;
    static constexpr int32_t PickHourlyStart = 0, PickDailyTime = 1, PickWeeklyTime = 2, PickAnnualTime = 3,
                             PickMonthlyTime = 4, PickOnceDate = 5, PickOnceTime = 6, PickAnnualDate = 7;
    static constexpr int32_t DailyEveryDay = 1, DailyWorkingDays = 2, DailyNewData = 3, DailyLast = 4;
    // The labels the page designs, from firstLabel on.
    static constexpr int32_t kLabelCount = 18;

    // The window's controls. Combos (the sliding days) is only read with the
    // load part; Labels gets its elements added at design time.
    struct Controls {
        ui::ControlArray<ui::OptionButton>& options;
        int32_t firstOption;
        ui::ControlArray<ui::Frame>& frames;
        ui::Ctl<ui::ComboBox>& minutes;
        ui::Ctl<ui::ComboBox>& monthDays;
        ui::ControlArray<ui::ComboBox>* combos;
        int32_t slidingCombo;
        ui::ControlArray<ui::TextBox>& texts;
        int32_t hoursText;
        ui::ControlArray<ui::DTPicker>& pickers;
        ui::ControlArray<ui::OptionButton>& daily;
        ui::ControlArray<ui::OptionButton>& weekDays;
        ui::ControlArray<ui::Label>& labels;
        int32_t firstLabel;
        ui::ControlArray<ui::CommandButton>& commands;
        int32_t next;
    };

    // What a page offers.
    struct Features {
        bool never = true;          // the Never kind (Frame6(8))
        bool loadPart = true;       // purposes, the sliding part and its list
        bool dailyDefault = false;  // Daily with neither day option saves working days
        // The collect and load pages of the event source wizard.
        static Features EventSource() { return {true, true, false}; }
        // A user information source's collect page.
        static Features UserInformation() { return {false, false, true}; }
    };

    SchedulePage(Controls controls, Features features) : c_(controls), f_(features) {}
    SchedulePage(const SchedulePage&) = delete;
    SchedulePage& operator=(const SchedulePage&) = delete;

    const Features& features() const { return f_; }
    int32_t LastKind() const { return f_.never ? KindNever : KindOnce; }
    // The option index of a kind and the kind of an option index (KindNone outside).
    int32_t OptionOf(int32_t kind) const { return c_.firstOption + kind - 1; }
    int32_t KindOf(int32_t optionIndex) const;

    // --- Design ---------------------------------------------------------------
    // Places the pattern frame, the kind frames and every field inside the page
    // frame from (left, top), with the design values: no kind chosen, start
    // 00:00 every "1" hours, working days, Sunday, new data.
    void Design(ui::Frame& page, int32_t left, int32_t top);
    // Gives the kind frames 1 to the last kind the place of Frame6(first),
    // inside its container.
    void PlaceKindFramesAt(int32_t first = KindFrequently);
    // The kind options, then each kind's labels and fields as they read.
    std::vector<ui::Control*> TabOrder();
    // Shows or hides the sliding part (load pages only).
    void ShowLoadPart(bool show);

    // --- Lists ----------------------------------------------------------------
    // The minutes list: every number from first to last that divides base; the
    // sliding list: every number from first to last; any other combo is left alone.
    void FillNumberCombo(ui::ComboBox& combo, int32_t base, int32_t first, int32_t last);
    // Fills the sliding list (1 to 31) when it has no entries.
    void EnsureComboIsFilled(ui::ComboBox& combo);
    // "1st" to "28th", "1st" shown.
    void FillMonthDays();
    // The first fill of the page: minutes showing "30", the sliding days "7"
    // (with the load part), the month days, the annual and once dates now.
    void FillLists();

    // --- Choosing a kind and the hours ------------------------------------------
    // The kind options' click: the chosen kind's frame shows and Next is
    // enabled (for Hourly, as the hours allow); every other frame hides and its
    // option is cleared. Another index changes nothing.
    void ChooseKind(int32_t optionIndex);
    // For the Hourly option: Next follows the hours box, then the hour limit.
    void CheckHourlyOption(int32_t optionIndex);
    // Next enabled exactly when the trimmed text is not empty; answers that.
    bool EnableNextByText(const std::string& text);
    // The hours box's filter (Texts(index); 341 for a missing element).
    void ValidateScheduleFields(int32_t index);
    // Next enabled exactly when the start hour plus the hours stays below 24.
    void ValidateHourField();
    const std::string& LastHoursText() const { return lastHours_; }
    void SetLastHoursText(const std::string& text) { lastHours_ = text; }
    // The kind of the first selected option (KindNone for none).
    int32_t SelectedKind();

    // --- Fields and schedules ---------------------------------------------------
    // Controls to schedule. A daily load schedule of the last days of data is
    // sliding; its days go to *keptDays when given (the caller writes them
    // later), else at once to the schedule's database.
    void CopyFieldsToSchedule(vrdeng50::clsSchedule& schedule, int32_t purpose,
                              std::string* keptDays = nullptr);
    // Schedule to controls: the first of its tests that answers decides; false
    // when none does (the controls stay). A sliding load schedule shows
    // *keptDays when given and not empty, else its database's SlidingDays.
    bool CopyScheduleToFields(vrdeng50::clsSchedule& schedule, int32_t purpose,
                              const std::string* keptDays = nullptr);
    // The collect schedule shown: a new one (Nothing) starts Hourly from the
    // fields; a kept one is copied into the controls.
    void ShowCollectSchedule(std::shared_ptr<vrdeng50::clsSchedule>& collect);
    // A load page shown: a Never schedule reached forward takes the template's kind first.
    void ShowLoadSchedule(vrdeng50::clsSchedule& load, const vrdeng50::clsSchedule* proposal, bool forward,
                          const std::string* keptDays = nullptr);

    // The kind and values of source repeated on target (a new schedule when
    // createNew); a Never source leaves target's kind.
    static void CopyScheduleKind(const vrdeng50::clsSchedule& source,
                                 std::shared_ptr<vrdeng50::clsSchedule>& target, bool createNew);
    // The same in place.
    static void CopyScheduleKind(const vrdeng50::clsSchedule& source, vrdeng50::clsSchedule& target);
    // Working days at 00:00.
    static void NewDefaultLoadSchedule(std::shared_ptr<vrdeng50::clsSchedule>& target);

  private:
    ui::OptionButton& Option(int32_t kind) { return c_.options[OptionOf(kind)]; }
    ui::TextBox& Hours() { return c_.texts[c_.hoursText]; }
    ui::CommandButton& Next() { return c_.commands[c_.next]; }
    ui::ComboBox* Sliding();
    ui::Label& Label(int32_t n) { return c_.labels[c_.firstLabel + n]; }
    void Select(int32_t kind);

    Controls c_;
    Features f_;
    std::string lastHours_;
};

}  // namespace core
