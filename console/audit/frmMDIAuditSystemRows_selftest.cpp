// Self-tests of the System Audit window's row procedures: moving a machine
// to the root group, deleting rows, moving to a group.
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "frame/frmMain.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using vrdeng50::clsAgent;

// The test machine of "delsysagent", in group "Test".
constexpr const char* kTestMachine = "DELSYS01";

// Test mode starts before the main window loads, so loading already runs in it, and the view is
// set before the window is shown. The reference is to the single window that Close unloads.
frmMDIAuditSystem& Open(const std::string& scenario, int32_t view) {
    StartUnitTestMode(scenario, "", "");
    frmMain::instance().Load();
    frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
    w.SetView(view);
    w.Show();
    return w;
}

// Test mode ends last, so the window still unloads within it.
void Close() {
    if (frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded())
        frmMDIAuditSystem::instance().Unload();
    EndUnitTestMode();
}

// The messages of the four checks, in the order MoveToRootTest makes them. They are filled by
// position, so the field order must not change.
struct MoveToRootTexts {
    const char *active, *initialized, *inTest, *moved;
};

bool MoveToRootTest(int32_t view, int32_t machineCol, int32_t groupCol, const MoveToRootTexts& t) {
    frmMDIAuditSystem& w = Open("delsysagent", view);
    AssertTrue(w.View() == view, t.active);
    const std::string name = kTestMachine;
    std::shared_ptr<clsAgent> machine;
    // The pointer stays null when no machine has the name, which the next check reports.
    for (auto& m : w.GetAllMachines())
        if (m->Name() == name) {
            machine = m;
            break;
        }
    AssertTrue(machine != nullptr, t.initialized);
    ui::VSFlexGrid& grid = w.GridViews[view];
    int32_t row = grid.FindRow(name, -1, machineCol);
    // A missing row gives empty text, so the check fails on unequal values instead of reading row
    // -1.
    AssertEquals(rt::Variant(row == -1 ? std::string() : grid.TextMatrix(row, groupCol)),
                 rt::Variant(std::string("Test")), t.inTest);
    w.MoveToRoot(machine);
    // MoveToRoot sorts the grid, so the old row number may now belong to another machine and the
    // row is searched again.
    row = grid.FindRow(name, -1, machineCol);
    AssertEquals(rt::Variant(row == -1 ? std::string() : grid.TextMatrix(row, groupCol)),
                 rt::Variant(core::App().AgentsRoot()->Name()), t.moved);
    Close();
    return true;
}

}  // namespace

// The machine view has the machine in column 1 and its group in column 0.
bool frmMDIAuditSystem::unit_testMoveToRootMachineView(std::string&) {
    return MoveToRootTest(kMachineView, 1, 0,
                          {"Assure machine view is active", "Assure test machine is initialized",
                           "unit_testMoveToRootMachineView: Assure machine group is 'Test'",
                           "Assure test machine is moved to root machine group"});
}

bool frmMDIAuditSystem::unit_testMoveToRootEventSourceView(std::string&) {
    // Here the machine is in column 4 and its group in column 5, and MoveToRoot must find both
    // from the view alone.
    return MoveToRootTest(
        kEventSourceView, 4, 5,
        {"Assure event source view is active", "Assure machine is initialized",
         "Assure machine group is 'Test'", "Assure machine is moved to root machine group"});
}

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testMoveToRootMachineView", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testMoveToRootMachineView(m);
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testMoveToRootEventSourceView", [](std::string& m) {
    return frmMDIAuditSystem::instance().unit_testMoveToRootEventSourceView(m);
});
