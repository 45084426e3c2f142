// The System Audit window's runs of the Add Real-time Event Source wizard's
// tests (catalogue test 70): each in its own scenario with the window shown in
// a view, the wizard test as a guarded step on a fresh wizard.
#include <memory>
#include <string>

#include "alerts/frmAddRealTimeAlertSource.h"
#include "contracts/Audit.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "frame/frmMain.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using WizardTest = bool (frmAddRealTimeAlertSource::*)(std::string&);

// A fresh wizard, set to the machine when one is given, loads and runs the
// test; an error is kept, the wizard unloaded and released, the error raised again.
bool RunWizardTest(const std::string& machine, WizardTest test, std::string& message) {
    bool result = false;
    int32_t kept = 0;
    std::string source, description;
    {
        auto wizard = ui::New<frmAddRealTimeAlertSource>();
        try {
            if (!machine.empty()) wizard->MachineName(machine);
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

struct Run {
    const char* name;
    const char* scenario;
    int32_t view;
    bool withMachine;
    WizardTest test;
};

// Scenario, frame, the window in its view, the test machine when the run hands
// it over, the wizard test; then the window unloaded and the mode ended.
bool RunOne(const Run& run, std::string& message) {
    StartUnitTestMode(run.scenario, "", "");
    frmMain::instance().Load();
    auto window = frame::MakeWindowAs<frame::IAuditSelfTest>(frame::wnd::AuditSystem);
    if (window) {
        window->SetView(run.view);
        window->Window().Show();
    }
    std::string machine;
    if (run.withMachine) {
        const std::string wanted = core::App().TestSetting("lab.machine");
        std::shared_ptr<vrdeng50::clsAgent> found;
        if (window)
            for (auto& m : window->GetAllMachines())
                if (m->Name() == wanted) found = m;
        AssertTrue(found != nullptr, std::string(run.name) + ": Assure test machine is initialized");
        machine = found->Name();
    }
    (void)RunWizardTest(machine, run.test, message);
    if (window && window->IsWindowLoaded()) window->Window().Unload();
    EndUnitTestMode();
    return true;
}

bool unit_testAddRealTimeAlertSource(std::string& message) {
    using F = frmAddRealTimeAlertSource;
    const Run runs[] = {
        {"testAddRealTimeAlertSourceSub2", "addrtacolfail", 1, true, &F::testDisableEnableAllButtons},
        {"testAddRealTimeAlertSourceSub3", "addrtacolwithrollback", 0, false, &F::testAddWithRollback},
        {"testAddRealTimeAlertSourceSub4", "addrtacolwithpropfail", 1, true, &F::testPropFail},
        {"testAddRealTimeAlertSourceSub5", "addrtacolwithrollback", 1, false, &F::testDTPickers_Change},
        {"testAddRealTimeAlertSourceSub6", "addrtacolwithmachfail", 1, false, &F::testFillMachines},
        {"testAddRealTimeAlertSourceSub7", "addrtacolwithrollback", 1, false, &F::testListViewProps},
        {"testAddRealTimeAlertSourceSub8", "addrtacolwithrollback", 1, false, &F::testListViewsDB},
        {"testAddRealTimeAlertSourceSub9", "addrtacolwithrollback", 1, false, &F::testOptions_Click},
        {"testAddRealTimeAlertSourceSub10", "addrtacolwkschdle", 1, false, &F::testCopyFieldsToSchedule},
        {"testAddRealTimeAlertSourceSub11", "addrtacolwkschdle", 1, false, &F::testCopyScheduleToFieldsB},
        {"testAddRealTimeAlertSourceSub12", "addrtacolwkschdle", 1, false, &F::testCopyScheduleToFieldsC},
    };
    // A raised error stops the runs at once.
    for (const Run& run : runs) (void)RunOne(run, message);
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddRealTimeAlertSource", unit_testAddRealTimeAlertSource);
