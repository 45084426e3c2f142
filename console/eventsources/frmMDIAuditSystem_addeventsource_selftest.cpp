// The System Audit window's runs of the Add Event Source Wizard's tests: a
// scenario, the test machine looked up, each wizard test as a guarded step on
// a fresh wizard set to that machine.
#include <memory>
#include <string>

#include "contracts/Audit.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "eventsources/EventSourceLookup.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "frame/frmMain.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using WizardTest = bool (frmAddEventSourceWizard::*)(std::string&);

// The test machine of the lab, as the machine grid lists it.
std::shared_ptr<vrdeng50::clsAgent> TestMachine(const std::string& test) {
    // The name comes from the test settings, so it has to match a machine that the scenario
    // supplies.
    const std::string name = core::App().TestSetting("lab.machine");
    std::shared_ptr<vrdeng50::clsAgent> found;
    // The loop runs to the end without a break; if two machines had the name, the later one would
    // be returned.
    for (auto& m : eventsources::GetAllMachines())
        if (m->Name() == name) found = m;
    // Callers use the returned pointer at once to read the machine's name, so a missing machine
    // has to stop the test here.
    AssertTrue(found != nullptr, test + ": Assure test machine is initialized");
    return found;
}

// A fresh wizard for the machine runs the test; an error is kept, the wizard
// unloaded and released, then the error raised again.
bool RunWizardTest(const std::string& machine, WizardTest test, std::string& message,
                   bool machineWizard = false) {
    // Stays false when the test throws, but the caller does not see it then, because the kept
    // error is raised before the return.
    bool result = false;
    // Zero stands for no error; the check before the final return relies on that.
    int32_t kept = 0;
    std::string source, description;
    {
        // The inner block bounds the wizard's life: the pointer is gone before the kept error is
        // raised below.
        auto wizard = ui::New<frmAddEventSourceWizard>();
        try {
            // The wizard kind and the machine are set before Load, so the load handler finds them
            // in place.
            if (machineWizard) wizard->IsMachineWizard(true);
            wizard->MachineName(machine);
            wizard->Load();
            result = (wizard.get()->*test)(message);
        } catch (...) {
            // Moves the C++ exception into rt::Err, from which the number, source and text can
            // then be copied.
            rt::CaptureCurrentException();
            kept = rt::Err().Number;
            source = rt::Err().Source;
            description = rt::Err().Description;
            // The copies carry the error from here on, so the unload below starts with an empty
            // error record.
            rt::Err().Clear();
        }
        // Reached after success and after failure; a test that has already closed the wizard is
        // left alone.
        if (wizard->IsLoaded()) wizard->Unload();
    }
    if (kept) rt::Raise(kept, source, description);
    return result;
}

// The frame loaded and the System Audit window shown in the Event Source View.
std::shared_ptr<frame::IAuditSelfTest> ShowAuditWindow() {
    // The frame is loaded before the window is made, and the view is chosen before the window is
    // shown. The result may be null, which UnloadAuditWindow accepts.
    frmMain::instance().Load();
    auto window = frame::MakeWindowAs<frame::IAuditSelfTest>(frame::wnd::AuditSystem);
    if (window) {
        window->SetView(1);
        window->Window().Show();
    }
    return window;
}

// Does nothing for a null window or for one that the test has already unloaded.
void UnloadAuditWindow(const std::shared_ptr<frame::IAuditSelfTest>& window) {
    if (window && window->IsWindowLoaded()) window->Window().Unload();
}

// Runs a single wizard test with the audit window open in the background; the wizard itself gets
// just the machine's name.
bool unit_testAddEventSourceWizardGetSelectedValue(std::string& message) {
    const char* name = "unit_testAddEventSourceWizardGetSelectedValue";
    StartUnitTestMode("addeventsource", "", "");
    auto window = ShowAuditWindow();
    auto machine = TestMachine(name);
    bool result = RunWizardTest(machine->Name(), &frmAddEventSourceWizard::testGetSelectedValue, message);
    AssertTrue(result, std::string(name) + ": Assure result testGetSelectedValue");
    UnloadAuditWindow(window);
    EndUnitTestMode();
    return true;
}

// Runs the wizard tests of the table one after the other in one scenario, without opening the
// audit window. They share the scenario's data, so what one test changes there is seen by those
// after it.
bool unit_testAddEventSourceWizard(std::string& message) {
    const char* name = "unit_testAddEventSourceWizard";
    StartUnitTestMode("addeventsource", "", "");
    auto machine = TestMachine(name);
    // Ties a test method to the text of its assertion and to the kind of wizard it needs, so a new
    // test is one more row in the table.
    struct Step {
        WizardTest test;
        const char* assertion;
        bool machineWizard;
    };
    // The order of the rows is the order of the runs. The last row alone asks for the machine
    // wizard; the others pass false.
    const Step steps[] = {
        {&frmAddEventSourceWizard::testCommandsClick,
         "unit_testAddEventSourceWizard: Assure result testCommandsClick", false},
        {&frmAddEventSourceWizard::testDTPickersChange,
         "unit_testAddEventSourceWizard: Assure result testDTPickersChange", false},
        {&frmAddEventSourceWizard::testFormKeyPress,
         "unit_testAddEventSourceWizard: Assure result testFormKeyPress", false},
        {&frmAddEventSourceWizard::testFormLoad, "unit_testAddEventSourceWizard: Assure result testFormLoad",
         false},
        {&frmAddEventSourceWizard::testSetTabIndexes,
         "unit_testAddEventSourceWizard: Assure result testSetTabIndexes", false},
        {&frmAddEventSourceWizard::testTexts_Change,
         "unit_testAddEventSourceWizard: Assure result testTexts_Change", false},
        {&frmAddEventSourceWizard::testVerifySCFrequencyHandler,
         "unit_testAddEventSourceWizard: Assure result testVerifySCFrequencyHandler", false},
        {&frmAddEventSourceWizard::testGet_MachineDomainCaption,
         "unit_testAddEventSourceWizard: Assure result testGet_MachineDomainCaption", false},
        {&frmAddEventSourceWizard::testShowWelcome, "testShowWelcome: Assure result testShowWelcome", true},
    };
    // Stops at the first failure.
    for (const auto& step : steps)
        AssertTrue(RunWizardTest(machine->Name(), step.test, message, step.machineWizard), step.assertion);
    EndUnitTestMode();
    return true;
}

// Runs on a failing creation; nothing calls it.
[[maybe_unused]] bool testAddEventSourceWizardSub3(std::string& message) {
    // The outcome of the wizard test is discarded: the function returns true unless an error is
    // raised on the way.
    const char* name = "testAddEventSourceWizardSub3";
    StartUnitTestMode("addevntsrcfail", "", "");
    auto window = ShowAuditWindow();
    auto machine = TestMachine(name);
    (void)RunWizardTest(machine->Name(), &frmAddEventSourceWizard::testExecuteAddEvtSrc, message);
    UnloadAuditWindow(window);
    EndUnitTestMode();
    return true;
}

// Runs on a failing removal; nothing calls it.
[[maybe_unused]] bool testAddEventSourceWizardSub4(std::string& message) {
    // Built like the test before it, with the rollback scenario and testRollBack; here too the
    // wizard's result is dropped.
    const char* name = "testAddEventSourceWizardSub4";
    StartUnitTestMode("addevntsrcrollbackfail", "", "");
    auto window = ShowAuditWindow();
    auto machine = TestMachine(name);
    (void)RunWizardTest(machine->Name(), &frmAddEventSourceWizard::testRollBack, message);
    UnloadAuditWindow(window);
    EndUnitTestMode();
    return true;
}

// Fills the type list under a scenario of its own, so it cannot be a row in the table above, whose
// tests share one scenario.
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

// The registered name carries the window's class as a prefix, although the procedure is a free
// function of this file.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddEventSourceWizardGetSelectedValue",
                   unit_testAddEventSourceWizardGetSelectedValue);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddEventSourceWizardFillEvtSrcTypes",
                   unit_testAddEventSourceWizardFillEvtSrcTypes);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddEventSourceWizard", unit_testAddEventSourceWizard);
// This test is a member function, so a lambda is needed to call it on the wizard's shared
// instance. It starts no scenario here and gets no machine from TestMachine.
SELFTEST_PROCEDURE("frmAddEventSourceWizard.unit_testEnsureComboIsFilled", [](std::string& message) {
    return frmAddEventSourceWizard::instance().unit_testEnsureComboIsFilled(message);
});
