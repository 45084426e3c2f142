// The System Audit window's runs of the event source properties dialog
// (tests 71, 128 and 140). The window is reached through its interface; the
// event sources are found as its grids list them.
#include <memory>
#include <string>

#include "contracts/Audit.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "eventsources/EventSourceLookup.h"
#include "eventsources/frmPlatformProperties.h"
#include "frame/frmMain.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using Source = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;

// The frame loaded and, when it is in this build, the System Audit window shown in a view.
std::shared_ptr<frame::IAuditSelfTest> ShowAuditWindow(int32_t view) {
    // Loads the frame first; the view is set before Show, so the window opens in it. The result
    // may be null, and the tests here carry on without the window.
    frmMain::instance().Load();
    auto window = frame::MakeWindowAs<frame::IAuditSelfTest>(frame::wnd::AuditSystem);
    if (window) {
        window->SetView(view);
        window->Window().Show();
    }
    return window;
}

// Accepts a null window and one that has already been unloaded.
void UnloadAuditWindow(const std::shared_ptr<frame::IAuditSelfTest>& window) {
    if (window && window->IsWindowLoaded()) window->Window().Unload();
}

// One dialog test on a fresh dialog; an error is kept and raised again by Rethrow.
class GuardedStep {
  public:
    // Gives the callable's result, or false after an error. That false alone does not tell a
    // failed test from an exception; Rethrow does.
    template <class F>
    bool Run(F&& f) {
        try {
            return f();
        } catch (...) {
            rt::CaptureCurrentException();
            kept_ = rt::Err().Number;
            description_ = rt::Err().Description;
            source_ = rt::Err().Source;
            // The copies hold the error from now on, so what runs between Run and Rethrow starts
            // with an empty record.
            rt::Err().Clear();
            return false;
        }
    }
    void Rethrow() const {
        if (kept_) rt::Raise(kept_, source_, description_);
    }

  private:
    // Zero means that no error was kept.
    int32_t kept_ = 0;
    std::string description_, source_;
};

// The argument is passed by reference to the test, whose meaning it takes: the message in most
// runs, the new name in the rename test.
bool RunDialogTest(const Source& source, const std::string& machineName,
                   bool (frmPlatformProperties::*test)(std::string&), std::string& argument) {
    auto dialog = ui::New<frmPlatformProperties>();
    // Set before Load, because the dialog's load handler already looks at the platform for its
    // stored credentials.
    dialog->Platform(source);
    dialog->MachineName(machineName);
    dialog->Load();
    bool result = (dialog.get()->*test)(argument);
    // A test that confirms the dialog has unloaded it already, since a successful OK ends in
    // Unload.
    if (dialog->IsLoaded()) dialog->Unload();
    return result;
}

// A remote source is known by its remote machine, another one by its agent's machine; without an
// agent the name is empty. The source must not be null.
std::string MachineOf(const Source& s) {
    if (s->IsRemote()) return s->RemoteMachineName();
    auto a = s->Agent();
    return a ? a->Name() : std::string();
}

bool unit_testPlatformProperties(std::string& message) {
    StartUnitTestMode("credentials", "", "");
    // Machine and type are joined by a space: LAB1 gives "LAB1 Microsoft Windows", with a space
    // inside the type name too.
    const std::string wanted = core::App().TestSetting("lab.machine") + " Microsoft Windows";
    Source source;
    for (auto& s : eventsources::GetAllMachinePlatforms())
        if (s->Name() == wanted) {
            source = s;
            break;
        }
    AssertTrue(source != nullptr, "unit_testPlatformProperties: Assure test platform is initialized");
    // The test reads the audit profile options, which apply to sources with audit profile support.
    AssertTrue(source->AuditProfileSupport() != 0,
               "unit_testPlatformProperties: Assure test platform has audit profile support");
    auto window = ShowAuditWindow(1);
    GuardedStep step;
    step.Run([&] {
        return RunDialogTest(source, MachineOf(source),
                             &frmPlatformProperties::testGetAuditProfileTypeFromSelectedOption, message);
    });
    step.Rethrow();
    UnloadAuditWindow(window);
    EndUnitTestMode();
    return true;
}

// Renames two sources to the same name. A name has to be unique per machine, so the second rename
// is expected to succeed while a clash on one machine is refused.
bool unit_testEvenSrcNameChange(std::string&) {
    StartUnitTestMode("eventsrccheckname", "", "");
    auto window = ShowAuditWindow(0);
    try {
        // Returns the source it renamed, so the caller can go on checking the object whose old
        // name no longer finds it.
        auto rename = [&](const std::string& from) {
            Source s = eventsources::FindPlatformNamed(from);
            AssertTrue(s != nullptr, "testEvenSrcName: Event Source name remoute not found");
            // A local copy, because the dialog test takes its argument as a non-const reference.
            std::string newName = "TestEvent";
            RunDialogTest(s, MachineOf(s), &frmPlatformProperties::testEventSrcName, newName);
            if (window) window->RedrawGridView();
            return s;
        };
        Source first = rename("QQQ");
        AssertTrue(eventsources::FindPlatformNamed("TestEvent") != nullptr,
                   "testEvenSrcName: Event Source name is unique");
        // A name in use on that machine is refused and the previous one stays.
        rt::IgnoringFailure([&] { first->Rename("Oracle"); });
        // The refused rename was swallowed above, so this check is what proves that the name did
        // not change.
        AssertTrue(first->ActivePlatformName() == "TestEvent",
                   "testEvenSrcName: Event Source name restore previous");
        AssertTrue(eventsources::FindPlatformNamed("RmTestEvent") != nullptr,
                   "testEvenSrcName: Event Source name remoute not found");
        Source second = rename("RmTestEvent");
        AssertTrue(second->ActivePlatformName() == "TestEvent", "testEvenSrcName: Event Source name rename");
    } catch (...) {
        // Whatever went wrong inside is replaced by one fixed assertion text.
        rt::Err().Clear();
        AssertTrue(false, "unit_testEvenSrcNameChange work incorrect");
    }
    UnloadAuditWindow(window);
    EndUnitTestMode();
    return true;
}

// Runs both dialog tests on a fresh dialog each. The lookup may give null, and the machine name is
// then passed as empty, because MachineOf would dereference the source.
bool unit_testSetESProperty(std::string& message) {
    StartUnitTestMode("upesproprt", "", "");
    auto window = ShowAuditWindow(1);
    Source source = eventsources::FindPlatformNamed("Vexil");
    for (auto test : {&frmPlatformProperties::testChangeFocusWhenPropertyValueHuge,
                      &frmPlatformProperties::testEnableEditProperty})
        AssertTrue(RunDialogTest(source, source ? MachineOf(source) : std::string(), test, message),
                   "test unit_testSetESProperty: failed");
    // Unloads the frame and not just the audit window, as the other tests here do.
    if (frmMain::instance().IsLoaded()) frmMain::instance().Unload();
    EndUnitTestMode();
    return true;
}

}  // namespace

// These are free functions, so they can be registered directly without a lambda around an
// instance.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testPlatformProperties", unit_testPlatformProperties);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testEvenSrcNameChange", unit_testEvenSrcNameChange);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testSetESProperty", unit_testSetESProperty);
