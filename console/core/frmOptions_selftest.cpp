// Self-tests of the options dialog (catalogue test 172 and a sub-test of Test.testOptions).
#include "core/frmOptions_selftest.h"

#include "core/PublicsVrdgui.h"
#include "core/frmOptions.h"
#include "engine/Application.h"
#include "engine/Settings.h"
#include "frame/frmMain.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"
#include "ui/UI.h"

using PublicsVrdgui::Application;
using selftest::Must;

namespace frmOptionsTests {

namespace {

// Shown modeless and without owner; its activation (which fills the boxes) runs at once.
void ShowDialog(frmOptions& dialog) {
    dialog.Show();
    ui::DoEvents();
}

// Reads the engine's value and not the text box, so the checks see what OK really stored, even
// after the dialog has unloaded.
int32_t StoredLogonTimeout() { return Must(Must(Application)->Settings())->LogonTimeout(); }

}  // namespace

bool unit_testLogonTimeout(frmOptions& dialog, std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    frmMain::instance().Load();
    try {
        ShowDialog(dialog);
        dialog.Texts[frmOptions::TextLogonTimeout].Text = "0";
        // Save refuses 0 because the minimum is 1. The test mode suppresses the message, and the
        // dialog stays open for the next value.
        dialog.Commands_Click(0);
        AssertTrue(StoredLogonTimeout() != 0, "unit_testLogonTimeout: invalid value was set");
        // Three digits within 1 to 999 pass both the typing filter and the range check, so this OK
        // stores the value and unloads the dialog.
        dialog.Texts[frmOptions::TextLogonTimeout].Text = "228";
        dialog.Commands_Click(0);
        AssertTrue(StoredLogonTimeout() == 228, "unit_testLogonTimeout: value was not set");
    } catch (...) {
        // A failed step is answered with false. The error state, the main frame and the test mode
        // are cleaned up first, so they do not carry over into the next test.
        rt::Err().Clear();
        frmMain::instance().Unload();
        EndUnitTestMode();
        return false;
    }
    frmMain::instance().Unload();
    EndUnitTestMode();
    return true;
}

bool testCommands_Click(frmOptions& dialog, std::string&) {
    ShowDialog(dialog);
    // Index 1 is the error-reporting box. The handler reacts to the threshold box alone, so this
    // call leaves the tick as it was.
    dialog.Checks_Click(1);
    dialog.Commands_Click(0);
    dialog.Hide();
    return true;
}

}  // namespace frmOptionsTests

SELFTEST_PROCEDURE("frmOptions.unit_testLogonTimeout", [](std::string& message) {
    return frmOptionsTests::unit_testLogonTimeout(frmOptions::instance(), message);
});
