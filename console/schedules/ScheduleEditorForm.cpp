/*
 * Names schedule purposes, fills number lists, joins picker values into one date and lays out
 * controls for the schedule editors. The functions keep no state and work on the controls and
 * values passed in. PlacePicker and PlaceButtons position through Place, and TitleByPurpose builds
 * its caption from PurposeName.
 */
#include "schedules/ScheduleEditorForm.h"

#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "rt/Convert.h"

namespace schedules {

std::string PurposeName(int32_t purpose) {
    switch (purpose) {
        case vrdeng50::sptCollect:
            return "Collect";
        case vrdeng50::sptLoad:
            return "Load";
        case vrdeng50::sptExport:
            return "Export";
        case vrdeng50::sptFlush:
            return "Flush";
        default:
            return "";
    }
}

void FillDivisors(ui::ComboBox& list, int32_t n, int32_t from, int32_t to) {
    list.Clear();
    // With n other than 0 the range must not include 0, which would be a division by zero. For n =
    // 24 and 1 to 12 the list gets 1, 2, 3, 4, 6, 8 and 12.
    for (int32_t i = from; i <= to; ++i)
        if (n == 0 || n % i == 0) list.AddItem(std::to_string(i));
}

// Unlike FillDivisors this does not clear the list, so a second call adds the days again. It stops
// at 28, the last day that every month has.
void FillMonthDays(ui::ComboBox& list) {
    for (int32_t d = 1; d <= 28; ++d) list.AddItem(PublicsVrdgui::NumToNumth(d));
}

rt::Date DateAndTime(ui::DTPicker& date, ui::DTPicker& time, int32_t year) {
    return rt::MakeDate(year ? year : date.Year(), date.Month(), date.Day(), time.Hour(), time.Minute(), 0);
}

// Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
int32_t WholeNumber(const std::string& text) { return rt::CLng(rt::Variant(rt::Val(text))); }

void Place(ui::Control& c, ui::Frame& container, int32_t left, int32_t top, int32_t width, int32_t height) {
    c.Container = ui::Ref<ui::Control>(container);
    c.Move(left, top, width, height);
}

void PlacePicker(ui::DTPicker& p, ui::Frame& container, const char* format, int32_t left, int32_t top,
                 int32_t width) {
    p.Format = ui::dtpCustom;
    p.CustomFormat = format;
    Place(p, container, left, top, width, 315);
}

void PlaceButtons(ui::ControlArray<ui::CommandButton>& commands, ui::Frame& frame, const char* helpCaption,
                  int32_t firstLeft) {
    frame.BorderStyle = 0;
    const char* captions[] = {"OK", "Cancel", helpCaption};
    for (int c = 0; c <= 2; ++c) {
        commands[c].Caption = captions[c];
        Place(commands[c], frame, firstLeft + 1170 * c, 0, 1095, 375);
    }
    commands[0].Default = true;
    commands[1].Cancel = true;
}

void TitleByPurpose(ui::Form& form, int32_t purpose, const std::string& prefix) {
    int32_t help = 0;
    switch (purpose) {
        case vrdeng50::sptCollect:
            help = helptopic::CollectSchedule;
            break;
        case vrdeng50::sptLoad:
            help = helptopic::LoadSchedule;
            break;
        case vrdeng50::sptFlush:
            help = helptopic::FlushSchedule;
            break;
        // Export ends here too, although PurposeName knows it, so its caption has to come from the
        // caller.
        default:
            return;
    }
    form.Caption = prefix + PurposeName(purpose) + " Schedule";
    form.HelpContextID = help;
}

}  // namespace schedules
