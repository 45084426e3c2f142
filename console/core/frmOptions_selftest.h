// Self-test procedures of the options dialog, on the instance they are given.
#pragma once

#include <string>

class frmOptions;

namespace frmOptionsTests {

// Catalogue test 172: a logon timeout of 0 is refused and 228 is stored.
bool unit_testLogonTimeout(frmOptions& dialog, std::string& message);
// Inside a scenario the caller started: shows the dialog, clicks check box 1 and
// OK with the values it loaded (nothing changes, the dialog unloads), hides it.
bool testCommands_Click(frmOptions& dialog, std::string& message);

}  // namespace frmOptionsTests
