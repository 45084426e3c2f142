#include "schedules/ScheduleEditorForm.h"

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
    for (int32_t i = from; i <= to; ++i)
        if (n == 0 || n % i == 0) list.AddItem(std::to_string(i));
}

void FillMonthDays(ui::ComboBox& list) {
    for (int32_t d = 1; d <= 28; ++d) list.AddItem(PublicsVrdgui::NumToNumth(d));
}

rt::Date DateAndTime(ui::DTPicker& date, ui::DTPicker& time, int32_t year) {
    return rt::MakeDate(year ? year : date.Year(), date.Month(), date.Day(), time.Hour(), time.Minute(), 0);
}

int32_t WholeNumber(const std::string& text) { return rt::CLng(rt::Variant(rt::Val(text))); }

void TrySetFocus(ui::Control& c) {
    try {
        c.SetFocus();
    } catch (const rt::Error&) {
    }
}

}  // namespace schedules
