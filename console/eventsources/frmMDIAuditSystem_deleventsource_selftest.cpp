// The System Audit window's runs of the Delete Event Source Wizard's
// self-tests (tests 64, 65, 66, 147 and 149): each on a fresh wizard,
// prepared with the event source it starts from.
#include <functional>
#include <memory>
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "eventsources/frmDelEventSourceWizard.h"
#include "frame/frmMain.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using Source = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;
using Wizard = frmDelEventSourceWizard;

// Carries an error past the cleanup that has to come first. A number of 0 means that nothing was
// kept, and Rethrow then does nothing.
struct KeptError {
    int32_t number = 0;
    std::string source, description;
    void KeepCurrent() {
        // The first error wins: if a test fails and the unload fails after it, the test's error is
        // the one reported.
        if (number == 0) {
            number = rt::Err().Number;
            source = rt::Err().Source;
            description = rt::Err().Description;
        }
        // Cleared even when the error is not kept, so that a later look at rt::Err does not find
        // it.
        rt::Err().Clear();
    }
    void Rethrow() const {
        if (number != 0) rt::Raise(number, source, description);
    }
};

// A guarded step: a fresh wizard with LogPlatform set, loaded, not shown; the
// test's result; the wizard unloaded and released; a kept error raised again.
bool WizardStep(const Source& source, const std::function<bool(Wizard&)>& test) {
    // The source is set before Load so that the load handler can use it. It may be null, as in the
    // run for all event sources.
    auto wizard = ui::New<Wizard>();
    wizard->LogPlatform(source);
    bool result = false;
    KeptError kept;
    try {
        wizard->Load();
        result = test(*wizard);
    } catch (...) {
        rt::CaptureCurrentException();
        kept.KeepCurrent();
    }
    // The unload has a try block of its own, so that it is attempted after a failed test too and
    // its own failure is still recorded.
    try {
        if (wizard->IsLoaded()) wizard->Unload();
    } catch (...) {
        rt::CaptureCurrentException();
        kept.KeepCurrent();
    }
    // Released before the rethrow, so the wizard no longer hangs on this pointer while the error
    // travels up.
    wizard.reset();
    kept.Rethrow();
    return result;
}

// Gives -1 for a source without a type, which keeps it apart from the kind 1 looked for below. The
// source itself must not be null.
int32_t KindOf(const Source& source) {
    auto type = source->PlatformType();
    return type ? type->Kind() : -1;
}

// The scenario is started before the frame loads, so that the windows fill from its data, and the
// view is chosen before the window is shown.
void OpenAuditWindow(frmMDIAuditSystem& w, const std::string& scenario, int32_t view) {
    StartUnitTestMode(scenario, "", "");
    frmMain::instance().Load();
    w.SetView(view);
    w.Show();
}

void UnloadWindow(frmMDIAuditSystem& w) {
    if (w.IsLoaded()) w.Unload();
}

// Asks hasInstance first, so that instance() is not called merely to find that there is nothing to
// unload.
void UnloadFrame() {
    if (frmMain::hasInstance() && frmMain::instance().IsLoaded()) frmMain::instance().Unload();
}

}  // namespace

// Drives the wizard in three stages: four tests whose results are ignored and which fail by
// raising, then testHandlers with errors skipped, then testWizard after a restart of the scenario.
bool frmMDIAuditSystem::unit_testDelEventSourceWizard(std::string& message) {
    OpenAuditWindow(*this, "deleventsource", 1);
    auto sources = GetAllMachinePlatforms();
    // Calling front() on an empty list would be undefined, so an empty list is reported as an
    // index error.
    if (sources.empty()) rt::Raise(rt::errc::SubscriptOutOfRange);
    const Source source = sources.front();
    for (auto test : {&Wizard::testFormResize, &Wizard::testCommandsClick, &Wizard::testImagesClick,
                      &Wizard::testGetSelectedItems})
        WizardStep(source, [&](Wizard& w) { return (w.*test)(message); });
    // testHandlers skips its own failing statements; only what is still pending counts.
    {
        auto wizard = ui::New<Wizard>();
        wizard->LogPlatform(source);
        // Captures an exception without clearing it: the error stays in rt::Err, where the check
        // after the three steps looks for it.
        auto skip = [](auto&& f) {
            try {
                f();
            } catch (...) {
                rt::CaptureCurrentException();
            }
        };
        skip([&] { wizard->Load(); });
        skip([&] { wizard->testHandlers(message); });
        skip([&] {
            if (wizard->IsLoaded()) wizard->Unload();
        });
        // The wizard goes before the pending error is examined, because that check may leave the
        // function.
        wizard.reset();
        if (rt::Err().Number != 0) {
            // KeepCurrent copies the error and clears rt::Err, so Rethrow raises it from a clean
            // record.
            KeptError pending;
            pending.KeepCurrent();
            pending.Rethrow();
        }
    }
    // The scenario is ended and started again under the same name for the last stage, which goes
    // on with the source found in the first run.
    EndUnitTestMode();
    StartUnitTestMode("deleventsource", "", "");
    // The source belongs to the root object released above.
    WizardStep(source, [&](Wizard& w) { return w.testWizard(message); });
    UnloadWindow(*this);
    EndUnitTestMode();
    return true;
}

bool frmMDIAuditSystem::unit_testDelEventSourceWizardWithRTA(std::string& message) {
    OpenAuditWindow(*this, "deleventsourcewithrta", 1);
    // Reads the list at each call, so the same lambda can find the source before the removal and
    // prove its absence afterwards.
    auto firstRealTime = [&]() -> Source {
        for (auto& s : GetAllMachinePlatforms())
            if (KindOf(s) == 1) return s;
        return nullptr;
    };
    Source realTime = firstRealTime();
    AssertTrue(realTime != nullptr, "unit_testDelEventSourceWizardWithRTA: Assert no RTA event source");
    WizardStep(realTime, [&](Wizard& w) { return w.testRemoveRTAPlatform(message); });
    // Expects no source of kind 1 at all: if the scenario held two, removing the first would still
    // fail here.
    AssertTrue(firstRealTime() == nullptr,
               "unit_testDelEventSourceWizardWithRTA: Assert RTA has not been deleted");
    UnloadWindow(*this);
    EndUnitTestMode();
    return true;
}

bool frmMDIAuditSystem::unit_testDelEventSourceWizardForAllEventSources(std::string& message) {
    OpenAuditWindow(*this, "foralleventsources", 1);
    // No source is set on the wizard; this test's boolean result counts, unlike in the two
    // functions above.
    bool result = WizardStep(nullptr, [&](Wizard& w) { return w.testForAllEventSources(message); });
    AssertTrue(result,
               "unit_testDelEventSourceWizardForAllEventSources: unit test testForAllEventSources failed!");
    UnloadWindow(*this);
    EndUnitTestMode();
    return true;
}

// Returns false instead of raising: the catch block drops the error, and both exits unload the
// whole frame and end the test mode.
bool frmMDIAuditSystem::unit_testKeepEventSource(std::string&) {
    StartUnitTestMode("keepeventsource", "", "");
    frmMain::instance().Load();
    try {
        SetView(1);
        Show();
        ui::VSFlexGrid& grid = GridViews[view_];
        // Searches again at each call and gives -1 when the text is not found, so the last
        // assertion sees the grid as the wizard left it.
        auto find = [&] { return grid.FindRow("Microsoft Windows", -1, EventSourceColumn()); };
        int32_t row = find();
        AssertTrue(row != -1, "test unit_testKeepEventSource: Test event source not found");
        // The row was found by its type text alone, so the machine column has to confirm that it
        // belongs to the test machine.
        AssertTrue(grid.TextMatrix(row, MachineColumn()) == core::App().TestSetting("lab.machine"),
                   "test unit_testKeepEventSource: Test event source not found");
        grid.Select(row, EventSourceColumn());
        // The selected cell can hold another kind of object; the cast then gives null and the next
        // assertion fails.
        Source source =
            std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(GetActiveCellObject(view_));
        AssertTrue(source != nullptr,
                   "test unit_testKeepEventSource: Test event source isn't attached to database");
        grid.Select(row, EventSourceColumn());
        // This wizard gets its source but is not loaded here; the test method is called on it
        // directly.
        auto wizard = ui::New<Wizard>();
        wizard->LogPlatform(source);
        const bool kept = wizard->testKeepEventSource(source);
        wizard.reset();
        AssertTrue(kept, "test unit_testKeepEventSource: Test event source isn't attached to database");
        AssertTrue(find() != -1, "test unit_testKeepEventSource: Test event source not found");
    } catch (...) {
        rt::Err().Clear();
        UnloadFrame();
        EndUnitTestMode();
        return false;
    }
    UnloadFrame();
    EndUnitTestMode();
    return true;
}

// Returns true when the steps finish. After an error it unloads the frame, ends the test mode and
// raises the error again, so the caller gets an exception and not the false set in the catch
// block.
rt::Variant frmMDIAuditSystem::unit_testDelEventMSGFrame(std::string& message) {
    OpenAuditWindow(*this, "deleventmsg", 1);
    rt::Variant result(true);
    Source source = GetSelectedEventSource();
    KeptError kept;
    auto wizard = ui::New<Wizard>();
    try {
        wizard->LogPlatform(source);
        wizard->Load();
        // Shown by hand, unlike in WizardStep, where the wizard stays hidden.
        wizard->Visible = true;
        wizard->testFrameMessage(message);
    } catch (...) {
        rt::CaptureCurrentException();
        kept.KeepCurrent();
        result = rt::Variant(false);
    }
    try {
        if (wizard->IsLoaded()) wizard->Unload();
    } catch (...) {
        rt::CaptureCurrentException();
        kept.KeepCurrent();
    }
    wizard.reset();
    // The clean-up has to come before Rethrow, which leaves the function.
    if (kept.number != 0) {
        UnloadFrame();
        EndUnitTestMode();
        kept.Rethrow();
    }
    UnloadWindow(*this);
    UnloadFrame();
    EndUnitTestMode();
    return result;
}

// The tests below are members of the window, so the lambdas run them on its shared instance, which
// is also the window they open and unload.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDelEventSourceWizard", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testDelEventSourceWizard(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDelEventSourceWizardWithRTA", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testDelEventSourceWizardWithRTA(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDelEventSourceWizardForAllEventSources", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testDelEventSourceWizardForAllEventSources(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testKeepEventSource",
                   [](std::string& m) { return frmMDIAuditSystem::instance().unit_testKeepEventSource(m); });
// The test returns a Variant, while a registered procedure gives a bool, hence the conversion.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testDelEventMSGFrame", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testDelEventMSGFrame(m).ToBool();
});
