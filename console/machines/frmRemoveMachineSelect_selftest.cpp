// The Remove Machine dialog's self-tests (the option's text and picture select
// it; keep-data removal takes only the system agent away), and the System
// Audit window's runs of them.
#include <functional>

#include "contracts/Audit.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "frame/frmMain.h"
#include "machines/AuditRemovalSelfTests.h"
#include "machines/frmRemoveMachineSelect.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

// Clicks the controls of option 1, then of option 0, through the handler given.
void ClickBothOptions(frmRemoveMachineSelect& d, void (frmRemoveMachineSelect::*click)(int), int removeIndex,
                      int keepIndex, const std::string& test) {
    // Shown modeless, so Show returns and the click handlers can be driven from here.
    d.Show(ui::vbModeless);
    (d.*click)(removeIndex);
    AssertTrue(d.Options[frmRemoveMachineSelect::OptionRemove].Value(),
               test + ": Assure option Remove Completely is selected");
    (d.*click)(keepIndex);
    // Going to option 1 and back to option 0 makes at least one of the two clicks change the
    // selection, whichever option was selected at first.
    AssertTrue(d.Options[frmRemoveMachineSelect::OptionKeep].Value(),
               test + ": Assure option Keep Data is selected");
    // Hide leaves the form loaded; unloading it is left to the caller.
    d.Hide();
}

}  // namespace

// Label 3 has to select complete removal and label 2 keeping the data. A failed assertion leaves
// by an exception, so true is returned only when both held.
bool frmRemoveMachineSelect::testLabelsClick(std::string&) {
    ClickBothOptions(*this, &frmRemoveMachineSelect::Labels_Click, 3, 2, "testLabelsClick");
    return true;
}

bool frmRemoveMachineSelect::testImagesClick(std::string&) {
    ClickBothOptions(*this, &frmRemoveMachineSelect::Images_Click, 1, 0, "testImagesClick");
    return true;
}

// Drives the handler of the OK button, so the removal takes the path of a user's click, and then
// looks at the caller's own machine object for the outcome.
bool frmRemoveMachineSelect::testRemoveAgentKeepData(std::shared_ptr<vrdeng50::clsAgent>& machine) {
    Show(ui::vbModeless);
    // Set directly and not through RemoveAgent, whose choice between removing at once, asking and
    // showing the dialog depends on the machine.
    machine_ = machine;
    Options[OptionKeep].Value = true;
    Commands_Click(CommandOK);
    AssertTrue(machine && !machine->HasSysAgent(), "testRemoveAgentKeepData: Assure machine has no sysagent");
    return true;
}

namespace machines {

namespace {

// Takes the first machine whose name matches exactly and passes over null entries. Returns null
// when none matches, so callers have to check.
std::shared_ptr<vrdeng50::clsAgent> MachineNamed(frame::IAuditSelfTest& window, const std::string& name) {
    for (auto& m : window.GetAllMachines())
        if (m && m->Name() == name) return m;
    return nullptr;
}

void ShowWindow(frame::IAuditSelfTest& window, const char* scenario, int32_t view) {
    // Test mode starts before the main form and the audit window load, so both load under the
    // scenario. CloseWindow is the counterpart.
    StartUnitTestMode(scenario, "", "");
    frmMain::instance().Load();
    window.SetView(view);
    window.Window().Show(ui::vbModeless);
}

void CloseWindow(frame::IAuditSelfTest& window) {
    // The window goes first, while test mode is still on.
    window.Window().Unload();
    EndUnitTestMode();
}

}  // namespace

bool RunRemoveMachineSelect(frame::IAuditSelfTest& window, std::string& message) {
    ShowWindow(window, "delsysagent", 1);
    auto machine = MachineNamed(window, kDelSysAgentMachine);
    AssertTrue(machine != nullptr, "Assure machine is initialized");
    // Number stays 0 as long as nothing fails; a later failure overwrites an earlier one.
    ErrorFeedback::ErrorRecord saved;
    // Each on a new dialog, unloaded whatever happened; the last failure is raised after.
    auto guarded = [&](const std::function<void(frmRemoveMachineSelect&)>& step) {
        auto d = ui::New<frmRemoveMachineSelect>();
        try {
            step(*d);
        } catch (...) {
            // The exception is turned into an error record, copied and then cleared, so the next
            // step starts without a pending error.
            rt::CaptureCurrentException();
            saved = ErrorFeedback::GetErrInfo();
            rt::Err().Clear();
        }
        // A failing unload counts as a failure too and replaces the one of the step itself.
        try {
            d->Unload();
        } catch (...) {
            rt::CaptureCurrentException();
            saved = ErrorFeedback::GetErrInfo();
            rt::Err().Clear();
        }
    };
    guarded([&](frmRemoveMachineSelect& d) { d.testImagesClick(message); });
    guarded([&](frmRemoveMachineSelect& d) { d.testLabelsClick(message); });
    // Runs last because it changes the machine; the two tests before it only move the option
    // selection.
    guarded([&](frmRemoveMachineSelect& d) { d.testRemoveAgentKeepData(machine); });
    if (saved.Number != 0) ErrorFeedback::RaiseErrInfo(saved);
    CloseWindow(window);
    return true;
}

bool RunDeleteSysAgent(frame::IAuditSelfTest& window, std::string&) {
    ShowWindow(window, "scenariobig", 0);
    const std::string names[] = {core::App().TestSetting("lab.machine"), kSecondBigMachine};
    const char* rowMessages[] = {"Assure row test machine is found ", "Assure row machine test "};
    int32_t secondRow = -1;
    for (int i = 0; i < 2; ++i) {
        // Looked up within the loop, so the second machine's row is searched for after the first
        // removal and not taken from an older state of the grid.
        int32_t row = window.SelfTestFindRow(1, names[i], false);
        AssertTrue(row != -1, rowMessages[i]);
        if (i == 1) secondRow = row;
        // The cast gives null for an empty cell as well as for an object that is not a machine;
        // the assertion covers both.
        auto machine = std::dynamic_pointer_cast<vrdeng50::clsAgent>(window.SelfTestCellObject(row, 1));
        AssertTrue(machine != nullptr, "Assure test machine is initialized");
        bool result = false;
        {
            // Errors are dropped: the result stays False and the assertion tells.
            auto d = ui::New<frmRemoveMachineSelect>();
            rt::IgnoringFailure([&] { result = d->testRemoveAgentKeepData(machine); });
            rt::IgnoringFailure([&] { d->Unload(); });
        }
        AssertTrue(result, "Assure testRemoveAgentKeepData has passed");
    }
    // The cell is read again instead of reusing the loop's pointer, so the check sees what the
    // window holds after the removal.
    auto second = std::dynamic_pointer_cast<vrdeng50::clsAgent>(window.SelfTestCellObject(secondRow, 1));
    AssertTrue(second && second->Group() == core::App().AgentsRoot(), "Assure machine group is root group");
    CloseWindow(window);
    return true;
}

}  // namespace machines
