// The System Audit window's runs of the Add Event Source Wizard's tests: a
// scenario, the test machine looked up, each wizard test as a guarded step on
// a fresh wizard set to that machine.
#include <memory>
#include <string>

#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "eventsources/EventSourceLookup.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using WizardTest = bool (frmAddEventSourceWizard::*)(std::string&);

// The test machine of the lab, as the machine grid lists it.
std::shared_ptr<vrdeng50::clsAgent> TestMachine(const std::string& test) {
    const std::string name = core::App().TestSetting("lab.machine");
    std::shared_ptr<vrdeng50::clsAgent> found;
    for (auto& m : eventsources::GetAllMachines())
        if (m->Name() == name) found = m;
    AssertTrue(found != nullptr, test + ": Assure test machine is initialized");
    return found;
}

// A fresh wizard for the machine runs the test; an error is kept, the wizard
// unloaded and released, then the error raised again.
bool RunWizardTest(const std::string& machine, WizardTest test, std::string& message, bool machineWizard = false) {
    bool result = false;
    int32_t kept = 0;
    std::string source, description;
    {
        auto wizard = ui::New<frmAddEventSourceWizard>();
        try {
            if (machineWizard) wizard->IsMachineWizard(true);
            wizard->MachineName(machine);
            wizard->Load();
            result = (wizard.get()->*test)(message);
        } catch (...) {
            rt::CaptureCurrentException();
            kept = rt::Err().Number;
            source = rt::Err().Source;
            description = rt::Err().Description;
            rt::Err().Clear();
        }
        if (wizard->IsLoaded()) wizard->Unload();
    }
    if (kept) rt::Raise(kept, source, description);
    return result;
}

bool unit_testAddEventSourceWizardFillEvtSrcTypes(std::string& message) {
    const char* name = "unit_testAddEventSourceWizardFillEvtSrcTypes";
    StartUnitTestMode("nowinplatforms", "", "");
    auto machine = TestMachine(name);
    bool result = RunWizardTest(machine->Name(), &frmAddEventSourceWizard::testFillEvtSrcTypes, message);
    AssertTrue(result, std::string(name) + ": Assure result testFillEvtSrcTypes");
    EndUnitTestMode();
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddEventSourceWizardFillEvtSrcTypes",
                   unit_testAddEventSourceWizardFillEvtSrcTypes);
