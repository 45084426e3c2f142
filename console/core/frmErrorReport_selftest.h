// Self-test procedures of the error report dialog, on the instance they are given.
#pragma once

#include <string>

class frmErrorReport;

namespace frmErrorReportTests {

// Shows the dialog, closes it with Don't Send, shows it again and sends the report.
bool testCommands_Click(frmErrorReport& dialog, std::string& message);
// Shows the dialog, signs its mail session on and off.
bool testMAPILogOff(frmErrorReport& dialog, std::string& message);

}  // namespace frmErrorReportTests
