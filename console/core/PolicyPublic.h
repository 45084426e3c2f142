// Shared procedures of the policy windows, which the frame's panes use as well
// (hence kept below the frame).
#pragma once

#include <memory>
#include <string>

namespace vrdeng50 {
class clsPolicy;
}

namespace PolicyPublic {

// The text a policy is shown under: its date in local time as a long date (a
// committed policy's followed by the long time, a stamp at local midnight by the
// midnight time) when it carries one, else its name.
std::string PolicyDisplayText(const vrdeng50::clsPolicy& policy);

}  // namespace PolicyPublic

using PolicyPublic::PolicyDisplayText;
