// What the two schedule editors share: the caller's schedule, the purpose and
// Cancelled (which outlive the editor's unloading), the private working copy
// the editor fills its fields from and writes into, and small helpers of
// their lists and pickers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/Schedules.h"
#include "engine/Schedule.h"
#include "ui/UI.h"

namespace schedules {

// The caption of the pattern frames and the word of the messages for a purpose:
// "Collect", "Load", "Export", "Flush"; "" for any other value.
std::string PurposeName(int32_t purpose);

// Clears the list and adds, as plain decimal text, each whole number from
// `from` to `to` that divides n (every number when n is 0).
void FillDivisors(ui::ComboBox& list, int32_t n, int32_t from, int32_t to);
// The ordinals "1st" to "28th".
void FillMonthDays(ui::ComboBox& list);
// The date of the date picker (or the year given) with the hour and minute of the time picker, seconds 0.
rt::Date DateAndTime(ui::DTPicker& date, ui::DTPicker& time, int32_t year = 0);
// The number at the start of the text, rounded to a whole number (halves to even); 6 beyond 32 bits.
int32_t WholeNumber(const std::string& text);

// Puts the control into the frame at the place given.
void Place(ui::Control& c, ui::Frame& container, int32_t left, int32_t top, int32_t width, int32_t height);
// A picker in the frame showing the custom format ("HH:mm", "ddd, MMM dd", ...).
void PlacePicker(ui::DTPicker& p, ui::Frame& container, const char* format, int32_t left, int32_t top,
                 int32_t width = 975);
// Buttons 0 OK (the default button), 1 Cancel (the cancel button) and 2 help, in
// a row from firstLeft in the borderless button frame.
void PlaceButtons(ui::ControlArray<ui::CommandButton>& commands, ui::Frame& frame, const char* helpCaption,
                  int32_t firstLeft);
// The caption and help context of the collect, load and flush purposes: prefix
// followed by "Collect Schedule" (33060), "Load Schedule" (33070) or "Flush
// Schedule" (35100). Any other purpose leaves the caller's caption, and no help context.
void TitleByPurpose(ui::Form& form, int32_t purpose, const std::string& prefix);

template <class Derived>
class ScheduleEditorForm : public ui::FormClass<Derived>, public frame::IScheduleEditor {
  public:
    using ui::FormClass<Derived>::FormClass;

    ui::Form& Window() override { return *this; }
    std::shared_ptr<vrdeng50::clsSchedule> Schedule() override { return schedule_; }
    void SetSchedule(std::shared_ptr<vrdeng50::clsSchedule> schedule) override {
        schedule_ = std::move(schedule);
        working_.reset();
    }
    void SetOption(int32_t purpose) override { purpose_ = purpose; }
    bool Cancelled() override { return cancelled_; }
    // The purpose set with SetOption (-1 once the editor unloaded).
    int32_t Purpose() const { return purpose_; }

  protected:
    // The copy of the caller's schedule the fields show and OK writes; made at
    // its first use after the editor loaded (91 without a schedule).
    vrdeng50::clsSchedule& Working() {
        if (!working_) {
            if (!schedule_) rt::Raise(rt::errc::ObjectNotSet);
            auto copy = std::make_shared<vrdeng50::clsSchedule>();
            copy->CopyFrom(*schedule_);
            working_ = std::move(copy);
        }
        return *working_;
    }
    // OK: the caller's schedule takes what the fields wrote.
    void CommitWorking() {
        if (!schedule_) rt::Raise(rt::errc::ObjectNotSet);
        schedule_->CopyFrom(Working());
    }
    void DropWorking() { working_.reset(); }
    // The buttons of PlaceButtons but OK: Cancel (1) leaves the caller's schedule
    // as it was and unloads, Help (2) shows the editor's topic.
    void CancelOrHelp(int index) {
        if (index == 1) {
            cancelled_ = true;
            this->Unload();
        } else if (index == 2) {
            this->UserHelp();
        }
    }

    std::shared_ptr<vrdeng50::clsSchedule> schedule_;
    std::shared_ptr<vrdeng50::clsSchedule> working_;
    int32_t purpose_ = vrdeng50::sptNone;
    bool cancelled_ = false;
    bool firstActivation_ = false;
};

}  // namespace schedules
