// What the files of the Add Event Source Wizard share.
// Private to console/eventsources/frmAddEventSourceWizard*.cpp.
#pragma once

namespace eswizard {

// The wizard's class name, also the source of the errors it raises.
inline constexpr const char* kName = "frmAddEventSourceWizard";

}  // namespace eswizard
