// Self-test procedures of the error report dialog. Neither is in the catalogue:
// both use the workstation's real mail client.
#include "core/frmErrorReport_selftest.h"

#include "core/frmErrorReport.h"
#include "ui/UI.h"

namespace frmErrorReportTests {

bool testCommands_Click(frmErrorReport& dialog, std::string&) {
    dialog.Show();
    dialog.Commands_Click(frmErrorReport::CommandDontSend);
    dialog.Show();
    dialog.Commands_Click(frmErrorReport::CommandSend);
    dialog.Hide();
    return true;
}

bool testMAPILogOff(frmErrorReport& dialog, std::string&) {
    dialog.Show();
    dialog.MAPILogOn();
    dialog.MAPILogOff();
    dialog.Hide();
    return true;
}

}  // namespace frmErrorReportTests
