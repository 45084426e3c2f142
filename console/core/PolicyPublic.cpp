#include "core/PolicyPublic.h"

#include "engine/Policy.h"
#include "rt/Format.h"

namespace PolicyPublic {

std::string PolicyDisplayText(const vrdeng50::clsPolicy& policy) {
    rt::Date date = policy.PolicyDate();
    if (date.serial == 0) return policy.Name();
    std::string text = rt::FormatDate(date, "Long Date");
    if (policy.PolicyType() == vrdeng50::pstCommitted) text += " " + rt::FormatDate(date, "Long Time");
    return text;
}

}  // namespace PolicyPublic
