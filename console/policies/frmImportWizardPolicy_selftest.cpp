// The rules-import dialog's self-test: the caption by rule type.
#include "policies/frmImportWizardPolicy.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

// Design gives the form a third caption, so both checks pass only if SetRulesType really replaced
// it. Unload then closes the shared instance again.
bool frmImportWizardPolicy::unit_testSetRulesType(std::string&) {
    EnsureLoaded();
    SetRulesType(false);
    AssertTrue(Caption() == "Import policy rules",
               "unit_testSetRulesType: Invalid caption of form for policies rules");
    SetRulesType(true);
    AssertTrue(Caption() == "Import attention rules",
               "unit_testSetRulesType: Invalid caption of form for attention rules");
    Unload();
    EndUnitTestMode();
    return true;
}

// Registers the test under its name and runs it on the form's shared instance, passing the message
// argument through.
SELFTEST_PROCEDURE("frmImportWizardPolicy.unit_testSetRulesType", [](std::string& message) {
    return frmImportWizardPolicy::instance().unit_testSetRulesType(message);
});
