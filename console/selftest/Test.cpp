/*
 * Runs self-tests against dialogs and the engine's objects, and registers them at the bottom. The
 * scenario tests enter unit test mode, walk from Application down to the objects they need, and
 * leave the mode on success. The two dialog tests share LoadAndUnload, which goes on to the later
 * steps even when an earlier one failed. Each test function returns true if it returns at all, so
 * a failure shows only as an escaping error.
 */
#include "selftest/Test.h"

#include "core/ErrorFeedback.h"
#include "core/EventGuard.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "core/frmErrorReport.h"
#include "core/frmOptions.h"
#include "core/frmOptions_selftest.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "rt/Strings.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"
#include "ui/UI.h"

using PublicsVrdgui::Application;
using selftest::Must;

namespace Test {

namespace {

// A failed step of a test is passed over untraced; its error is kept.
constexpr core::EventGuard kStep{"Test", core::EventGuard::Trace::No};

// Runs a step; its error replaces the saved one and the next step runs.
template <class F>
void Keep(ErrorFeedback::ErrorRecord& saved, F&& step) {
    // Quietly yields a value only when the step failed, so a good step leaves saved alone. If Load
    // fails with 5 and Unload with 7, saved ends up holding 7.
    if (auto failure = kStep.Quietly("LoadAndUnload", step)) saved = *failure;
}

// Makes a new instance of a dialog, loads it, runs the middle step and unloads
// it, keeping the last error; raises that error again once the dialog is released.
template <class Dialog, class Middle>
bool LoadAndUnload(Middle&& middle) {
    StartUnitTestMode("scenario1", "", "");
    ErrorFeedback::ErrorRecord saved;
    {
        // Declared outside the steps because the lambdas all work on this same pointer. If
        // creation fails it stays null, and the load, middle and unload steps still run, going
        // through Must.
        std::shared_ptr<Dialog> dialog;
        Keep(saved, [&] { dialog = ui::New<Dialog>(); });
        Keep(saved, [&] { Must(dialog)->Load(); });
        Keep(saved, [&] { middle(*Must(dialog)); });
        Keep(saved, [&] { Must(dialog)->Unload(); });
        Keep(saved, [&] { dialog.reset(); });
    }
    // Number 0 stands for no failure. The raise waits until the block has closed, so the local
    // pointer is gone before the error travels on.
    if (saved.Number != 0) ErrorFeedback::RaiseErrInfo(saved);
    EndUnitTestMode();
    return true;
}

}  // namespace

// With an empty middle step, this covers just creating, loading, unloading and releasing the
// dialog.
bool testErrorReport(std::string&) {
    return LoadAndUnload<frmErrorReport>([](frmErrorReport&) {});
}

bool testOptions(std::string& message) {
    return LoadAndUnload<frmOptions>(
        [&](frmOptions& dialog) { (void)frmOptionsTests::testCommands_Click(dialog, message); });
}

bool testScenariobig(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    std::string name = Must(Must(Must(Application)->Databases())->Item(std::string("GEM1")))->Name();
    AssertEquals(name, "GEM1", "Expected:GEM1 but found " + name);
    EndUnitTestMode();
    return true;
}

bool testRefreshStatus(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    for (auto& database : Must(Must(Application)->Databases())->Items()) {
        // Databases of other types are skipped. Nothing reads the five flags afterwards, so the
        // result turns on RefreshStatus finishing without an error.
        if (database->DatabaseType() != vrdeng50::dbtGem) continue;
        bool loaded = false, viaSchedule = false, scheduled = false, busy = false, inError = false;
        database->RefreshStatus(loaded, viaSchedule, scheduled, busy, inError);
    }
    EndUnitTestMode();
    return true;
}

bool testLogPlatformInstancesRemove(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    // If the setting is LAB1, the name sought is "LAB1 Grouping Novell", and the whole name has to
    // match.
    const std::string wanted = Application->TestSetting("lab.machine") + " Grouping Novell";
    bool removed = false;
    for (auto& machine : Must(Must(Must(Application)->AgentsRoot())->Agents())->Items()) {
        auto sources = Must(machine->LogPlatformInstances());
        for (auto& source : sources->Items()) {
            if (source->Name() != wanted) continue;
            // The loop is left straight after Remove, so it does not step on through a collection
            // that has just changed. The removed flag then stops the outer loop, so at most one
            // instance goes.
            sources->Remove(source);
            removed = true;
            break;
        }
        if (removed) break;
    }
    EndUnitTestMode();
    return true;
}

bool testTest(std::string&) {
    StartUnitTestMode("test", "", "");
    EndUnitTestMode();
    return true;
}

bool testAllLabelCaptions(std::string&) {
    // The windows walked, by class name; each message names the window the same way.
    static constexpr const char* kWindows[] = {
        "frmAddMachineWizard",       "frmAddEventSourceWizard",
        "frmAddRealTimeAlertSource", "frmAddUserInformationSourceWizard",
        "frmDelEventSourceWizard",   "frmLoadDBWizard",
        "frmPlatformProperties"};
    // Retired words, sought in the upper-cased caption, with their message part.
    static constexpr std::pair<const char*, const char*> kWords[] = {
        {"VSM", " : Assure 'VSM' not present; "},        {"QOR ", " : Assure 'Qor ' not present; "},
        {"QOR/", " : Assure 'Qor/' not present; "},      {"QOR\\", " : Assure 'Qor\\' not present; "},
        {"QOR.", " : Assure 'Qor.' not present; "},      {"MYRROW", " : Assure 'Myrrow' not present; "},
        {"TAMSEL/", " : Assure 'Tamsel/' not present; "}};

    SetUnitTestMode(true);
    std::shared_ptr<ui::Form> window;
    for (const char* name : kWindows) {
        window = frame::MakeWindow(name);
        if (!window)
            rt::Raise(rt::errc::CantCreateObject, "Test",
                      std::string("The window ") + name + " is not built.");
        window->Load();
        for (ui::Control* control : window->Controls()) {
            if (std::string_view(control->TypeName()) != "Label") continue;
            std::string caption = control->PropertyValue("Caption").ToString();
            std::string upper = rt::UCase(caption);
            // This is a plain substring search, so the QOR entries carry a trailing space or sign:
            // "Qor/Admin" becomes "QOR/ADMIN" and is caught by "QOR/", whereas "Qorum" matches
            // none of them.
            for (const auto& [word, part] : kWords)
                AssertTrue(upper.find(word) == std::string::npos,
                           std::string("testAllLabelCaptions ") + name + part + caption);
        }
        window->Unload();
    }
    window.reset();
    return true;
}

}  // namespace Test

// These functions already have the signature of Procedure, so they need no lambda around them. The
// macro builds its object's name from the line number, so two registrations cannot share a line.
SELFTEST_PROCEDURE("Test.testErrorReport", Test::testErrorReport);
SELFTEST_PROCEDURE("Test.testOptions", Test::testOptions);
SELFTEST_PROCEDURE("Test.testScenariobig", Test::testScenariobig);
SELFTEST_PROCEDURE("Test.testRefreshStatus", Test::testRefreshStatus);
SELFTEST_PROCEDURE("Test.testLogPlatformInstancesRemove", Test::testLogPlatformInstancesRemove);
SELFTEST_PROCEDURE("Test.testTest", Test::testTest);
SELFTEST_PROCEDURE("Test.testAllLabelCaptions", Test::testAllLabelCaptions);
