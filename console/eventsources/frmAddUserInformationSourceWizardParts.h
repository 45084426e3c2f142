// What the files of the Add User Information Source Wizard share.
// Private to console/eventsources/frmAddUserInformationSourceWizard*.cpp.
#pragma once

#include <string_view>

#include "rt/Strings.h"

namespace uiswizard {

inline constexpr const char* kModule = "frmAddUserInformationSourceWizard";

// Names compared as the server compares them, without regard to case.
inline bool IEqual(std::string_view a, std::string_view b) { return rt::LCase(a) == rt::LCase(b); }

}  // namespace uiswizard
