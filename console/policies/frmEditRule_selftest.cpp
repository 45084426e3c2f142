// The rule editor's step of the policy editor's tests: a severity entered in
// the severity box and OK pressed, on the rule and window the caller set.
#include <string>

#include "policies/frmEditRule.h"

bool frmEditRule::testfrmEditRule_Severity(int32_t& severity) {
    Show(ui::vbModeless);
    Form_Activate();
    Texts(TextSeverity).Text = std::to_string(severity);
    Commands_Click(CommandOK);
    return true;
}
