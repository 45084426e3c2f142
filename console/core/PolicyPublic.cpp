/*
 * Builds the text a policy is shown under from its date, type and name.
 */
#include "core/PolicyPublic.h"

#include "engine/Helpers.h"
#include "engine/Policy.h"
#include "rt/DateTime.h"
#include "rt/Format.h"

namespace PolicyPublic {

std::string PolicyDisplayText(const vrdeng50::clsPolicy& policy) {
    rt::Date date = policy.PolicyDate();
    if (date.serial == 0) return policy.Name();
    vrdeng50::clsDateFormat format;
    rt::Date local = format.ToLocalTime(date);
    // Midnight is judged after conversion to local time and to the second. It decides the ending:
    // a midnight stamp gets the time whatever the policy's type, any other only when committed.
    const bool midnight = rt::FormatDate(local, "hhnnss") == "000000";
    // A stamp at local midnight shows that midnight in the workstation's time form.
    std::string suffix = midnight ? " " + rt::ShownDate(rt::TimeSerial(0, 0, 0), rt::Shown::LongTime) : "";
    std::string text = rt::ShownDate(rt::DateOnly(local), rt::Shown::LongDate);
    if (!midnight && policy.PolicyType() == vrdeng50::pstCommitted)
        text += " " + rt::ShownDate(local, rt::Shown::LongTime);
    return text + suffix;
}

}  // namespace PolicyPublic
