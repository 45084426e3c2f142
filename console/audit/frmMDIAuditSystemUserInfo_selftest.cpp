// The System Audit window's run of the Add User Information Source Wizard's
// self-test: the wizard's shared instance on the server's own machine. A
// failure is kept and raised only after the clean-up.
#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "eventsources/frmAddUserInformationSourceWizard.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

bool frmMDIAuditSystem::unit_testAddUserInfoSourceWizard(std::string& message) {
    StartUnitTestMode("adduserinfosource", "", "");
    auto machine = core::App().GetAgentByID("12.1.1");
    auto& wizard = frmAddUserInformationSourceWizard::instance();
    wizard.Init(machine);
    wizard.Load();
    rt::ErrObject kept;
    try {
        (void)wizard.testCommandButtonEnabled(message);
    } catch (...) {
        rt::CaptureCurrentException();
        kept = rt::Err();
        rt::Err().Clear();
    }
    if (wizard.IsLoaded()) wizard.Unload();
    frmAddUserInformationSourceWizard::releaseInstance();
    EndUnitTestMode();
    if (kept.Number != 0) {
        rt::Err() = kept;
        kept.Reraise();
    }
    return true;
}

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddUserInfoSourceWizard", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testAddUserInfoSourceWizard(m);
});
