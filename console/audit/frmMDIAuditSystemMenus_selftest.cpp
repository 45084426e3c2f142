// Self-tests of the System Audit window's menus and tools by role set: the
// frame's System and Database menus, the window's own toolbar, and the
// event-source and menu commands asked check-only.
#include <memory>
#include <string>
#include <vector>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystem_selftest.h"
#include "engine/Platforms.h"
#include "frame/frmMain.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using namespace audittest;
using vrdeng50::clsLogPlatformInstance;

// Indexed by the view number, so the order must stay in step with the window's view constants. The
// names appear only in messages.
const char* const kViewNames[] = {"Machine", "Event Source", "Database"};

// The roles the scenarios' users hold, as far as these tests name them.
bool Holds(const std::string& scenario, const std::string& role) {
    if (scenario == "allroles") return true;
    // Each scenario from here on lacks the single role it is compared with: "nosysrole" answers
    // false for QORADSYS and true for QORADAUD. An unlisted scenario counts as holding whatever
    // role is asked for, so a new scenario that lacks a role needs its own line.
    if (scenario == "nosysrole") return role != "QORADSYS";
    if (scenario == "noaudrole") return role != "QORADAUD";
    if (scenario == "nousrmnrole") return role != "QORUSRMN";
    if (scenario == "noedpolrole") return role != "QOREDPOL";
    return true;
}

// The third argument is true for all scenarios but "allroles", which is opened as the default
// user; the others are opened as the test user, whose roles are restricted.
frmMDIAuditSystem& OpenCase(const std::string& scenario, int32_t view) {
    return OpenWindow(scenario, view, scenario != "allroles");
}

// The tool is the key looked up in the toolbar manager. Name and role serve the message, and the
// role also decides its wording.
struct Item {
    const char* name;
    const char* tool;
    const char* role;
};

// "Assure <what> <item> is <phrase> <role> role in <view> view".
void CheckTool(ui::ToolBarManager& bars, const std::string& what, const Item& item, bool on,
               const std::string& scenario, int32_t view) {
    // The wording has three cases because a tool can be off although the role is held. Create
    // Machine Group with "allroles" in view 1 is expected off while QORADSYS is held, which gives
    // "disabled with"; under "nosysrole" the same tool reads "disabled without".
    const std::string phrase = !Holds(scenario, item.role) ? "disabled without"
                               : on                        ? "enabled with"
                                                           : "disabled with";
    AssertTrue(bars.Tools(item.tool).Enabled() == on, "Assure " + what + " " + item.name + " is " + phrase +
                                                          " " + item.role + " role in " + kViewNames[view] +
                                                          " view");
}

// Opens nine windows, three scenarios in three views. The expected state comes from Holds alone,
// so the two menus must follow the role whatever view is shown.
bool MenuStateTest() {
    const Item system{"System", "ID_mnuSYSTEM", "QORADSYS"}, database{"Database", "ID_mnuAUDIT", "QORADAUD"};
    for (const char* scenario : {"nosysrole", "noaudrole", "allroles"})
        for (int32_t view : {0, 1, 2}) {
            frmMDIAuditSystem& w = OpenCase(scenario, view);
            w.UpdateMenus();
            // These two menus belong to the frame, so their manager is taken from frmMain; the
            // window's own SSActiveToolBars is tested separately below.
            ui::ToolBarManager& bars = *frmMain::instance().SSActiveToolBars;
            CheckTool(bars, "menu item", system, Holds(scenario, "QORADSYS"), scenario, view);
            CheckTool(bars, "menu item", database, Holds(scenario, "QORADAUD"), scenario, view);
            CloseWindow();
        }
    return true;
}

bool ContextToolbarStateTest() {
    // The order of the items is the order of the flags in each row of the table below; moving one
    // item means moving its flag in all rows.
    const Item items[] = {{"Create Machine Group", "ID_SYSTEM_CREATEGROUP", "QORADSYS"},
                          {"Add Machine", "ID_SYSTEM_ADDMACHINE", "QORADSYS"},
                          {"Add Event Source", "ID_SYSTEM_ADD_EVENTSOURCE", "QORADSYS"},
                          {"Add User Information source", "ID_SYSTEM_ADD_POLICYSOURCE", "QORADSYS"},
                          {"Delete Event Source", "ID_SYSTEM_DELETEEVENTSOURCE", "QORADSYS"},
                          {"Grant All Users", "ID_AUDIT_GRANTALLUSERS", "QORUSRMN"},
                          {"Revoke All Users", "ID_AUDIT_REVOKEALLUSERS", "QORUSRMN"}};
    struct Row {
        const char* scenario;
        int32_t view;
        // One flag per item, matched by position. The size is fixed, so a further item needs a
        // larger array and a flag in each row, or the loop would read past its end.
        bool on[7];
    };
    // The table shows two rules. The first five tools need QORADSYS, and the first of them is on
    // in the Machine View only. The last two are on only in the Database View and depend on
    // QORUSRMN, not QORADSYS: "nosysrole" keeps them there and "nousrmnrole" loses them.
    const Row rows[] = {{"nosysrole", 0, {false, false, false, false, false, false, false}},
                        {"nosysrole", 1, {false, false, false, false, false, false, false}},
                        {"nosysrole", 2, {false, false, false, false, false, true, true}},
                        {"allroles", 0, {true, true, true, true, true, false, false}},
                        {"allroles", 1, {false, true, true, true, true, false, false}},
                        {"allroles", 2, {false, true, true, true, true, true, true}},
                        {"nousrmnrole", 2, {false, true, true, true, true, false, false}}};
    for (const Row& r : rows) {
        frmMDIAuditSystem& w = OpenCase(r.scenario, r.view);
        // Asked for explicitly, so that the tools are read after an update for the view just
        // opened.
        w.UpdateMenus();
        for (size_t i = 0; i < std::size(items); ++i)
            CheckTool(*w.SSActiveToolBars, "context toolbar button", items[i], r.on[i], r.scenario, r.view);
        CloseWindow();
    }
    return true;
}

// ---- commands asked check-only -------------------------------------------------------------

using Command = void (frmMDIAuditSystem::*)(bool&, bool&);

bool Ask(frmMDIAuditSystem& w, Command command) {
    // Both are named variables because the commands take them by reference. The answer starts as
    // false, so a command that leaves it untouched counts as disabled.
    bool checkOnly = true, answer = false;
    (w.*command)(checkOnly, answer);
    return answer;
}

// The window shown in the Database View first, then loaded anew in the Machine View.
frmMDIAuditSystem& OpenDatabaseViewFirst(const std::string& scenario) {
    // OpenCase is needed only once, since it also starts the scenario. The second showing goes
    // through the window alone and keeps that scenario.
    frmMDIAuditSystem& first = OpenCase(scenario, frmMDIAuditSystem::kDatabaseView);
    first.Unload();
    // The window is fetched again after Unload, and the first reference is not used any more. The
    // view has to be set before Show, as in the first opening.
    frmMDIAuditSystem& w = frmMDIAuditSystem::instance();
    w.SetView(frmMDIAuditSystem::kMachineView);
    w.Show();
    return w;
}

// Works on the Machine View's grid, where column 2 holds the event sources, so the window must
// already be in that view. It asserts the row, the object and the platform kind first, so that a
// wrong fixture is not taken for a wrong answer of the command.
void CheckSource(frmMDIAuditSystem& w, const std::string& text, Command command, bool expected,
                 const std::string& rowMessage, const std::string& message) {
    ui::VSFlexGrid& grid = w.GridViews[frmMDIAuditSystem::kMachineView];
    int32_t row = grid.FindRow(text, -1, 2);
    AssertTrue(row != -1, rowMessage);
    auto source = std::dynamic_pointer_cast<clsLogPlatformInstance>(grid.CellObjectAt(row, 2));
    AssertTrue(source != nullptr, "Assure event source object is initialized");
    // Any text other than the two named ones is taken as kind 2, which suits "Grouping Windows". A
    // source of a further kind would need its own branch here and its own message in the array
    // below.
    const int32_t kind = text == "Microsoft Windows" ? 0 : text == "RealTime Windows" ? 1 : 2;
    static const char* const kKinds[] = {"Assure platform type event source",
                                         "Assure platform type RTA collector",
                                         "Assure platform type user info source"};
    AssertTrue(source->PlatformType()->Kind() == kind, kKinds[kind]);
    // The command receives no cell, so the row and column must be made current before it is asked.
    grid.Row = row;
    grid.Col = 2;
    AssertTrue(Ask(w, command) == expected, message);
}

// One case opens one window; the expected answer and the message hold for each of its sources. The
// flag chooses whether the Database View is shown before the Machine View.
struct SourceCase {
    const char* scenario;
    bool databaseViewFirst;
    std::vector<std::string> sources;
    bool expected;
    std::string message;
};

bool SourceCases(Command command, const std::string& rowMessage, const std::vector<SourceCase>& cases) {
    for (const SourceCase& c : cases) {
        // Either way the Machine View is the one shown in the end, which CheckSource relies on.
        frmMDIAuditSystem& w = c.databaseViewFirst ? OpenDatabaseViewFirst(c.scenario)
                                                   : OpenCase(c.scenario, frmMDIAuditSystem::kMachineView);
        // The sources of a case are asked one after another in the same window. This works because
        // the commands are asked check-only and the current cell is set anew for each source.
        for (const std::string& text : c.sources)
            CheckSource(w, text, command, c.expected, rowMessage, c.message);
        CloseWindow();
    }
    return true;
}

const std::string kMenu = "Assure context menu item ";

// No cell is chosen here, unlike in CheckSource: the command is asked in the state in which the
// window opens.
bool MenuCases(Command command, int32_t view, const std::string& item, const std::string& role) {
    for (bool all : {false, true}) {
        frmMDIAuditSystem& w =
            OpenCase(all ? "allroles" : (role == "QORADSYS" ? "nosysrole" : "noaudrole"), view);
        // The loop variable is both the choice of scenario and the expected answer: false opens
        // the scenario without the role, true the one with all roles.
        AssertTrue(Ask(w, command) == all, "Assure menu item " + item +
                                               (all ? " is enabled with " : " is disabled without ") + role +
                                               " role");
        CloseWindow();
    }
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testMenuState", [](std::string&) { return MenuStateTest(); });
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testContextToolbarState",
                   [](std::string&) { return ContextToolbarStateTest(); });
// Lacking either role is enough to disable Delete for an event source and for an RTA collector, so
// both cases expect false. The enabled case is covered by the Delete test among the role tests.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAuditDeleteEventSource", [](std::string&) {
    return SourceCases(&frmMDIAuditSystem::SystemDeleteEventSource, "Assure row is found",
                       {{"nosysrole",
                         false,
                         {"Microsoft Windows", "RealTime Windows"},
                         false,
                         "Assure context toolbar/main menu item disabled without QORADSYS role"},
                        {"noaudrole",
                         true,
                         {"Microsoft Windows", "RealTime Windows"},
                         false,
                         kMenu + "Delete is disabled without QORADAUD role"}});
});
// Remove depends on QORADAUD and not on QORADSYS, so the second case expects true although a role
// is missing.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAuditRemoveEventSource", [](std::string&) {
    return SourceCases(&frmMDIAuditSystem::AuditRemoveEventSource, "Assure platform row is found",
                       {{"noaudrole",
                         true,
                         {"Microsoft Windows"},
                         false,
                         kMenu + "Remove is disabled without QORADAUD role"},
                        {"nosysrole",
                         false,
                         {"Microsoft Windows"},
                         true,
                         kMenu + "Remove is enabled with QORADAUD role but without QORADSYS role"}});
});
// The mirror image of Remove: here QORADSYS decides, and the missing QORADAUD role leaves the
// command enabled.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddEventSource", [](std::string&) {
    return SourceCases(
        &frmMDIAuditSystem::SystemAddEventSource, "Assure platform row is found",
        {{"nosysrole",
          false,
          {"Microsoft Windows"},
          false,
          kMenu + "Add > Event Source is disabled without QORADSYS role"},
         {"noaudrole",
          true,
          {"Microsoft Windows"},
          true,
          kMenu + "Add > Event Source is enabled with QORADSYS role but without QORADAUD role"}});
});
// An RTA collector needs both roles, unlike a plain event source, which can be added without
// QORADAUD. Each of the first two cases takes one role away, and the third shows that the command
// can be enabled at all.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddAlertSource", [](std::string&) {
    return SourceCases(&frmMDIAuditSystem::SystemAddRealTimeEventSource, "Assure platform row is found",
                       {{"nosysrole",
                         false,
                         {"RealTime Windows"},
                         false,
                         kMenu + "Add > RTA Collector is disabled without QORADSYS role"},
                        {"noaudrole",
                         true,
                         {"RealTime Windows"},
                         false,
                         kMenu + "Add > RTA Collector is disabled without QORADAUD role"},
                        {"allroles",
                         false,
                         {"RealTime Windows"},
                         true,
                         kMenu + "Add > RTA Collector is enabled with all roles"}});
});
// Needs QOREDPOL and QORADSYS together. The row used is of platform kind 2, the fallback kind in
// CheckSource.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddPolicySource", [](std::string&) {
    return SourceCases(&frmMDIAuditSystem::SystemAddUserInformationSource, "Assure platform row is found",
                       {{"noedpolrole",
                         false,
                         {"Grouping Windows"},
                         false,
                         kMenu + "Add > User Information Source is disabled without QOREDPOL role"},
                        {"nosysrole",
                         false,
                         {"Grouping Windows"},
                         false,
                         kMenu + "Add > User Information Source is disabled without QORADSYS role"},
                        {"allroles",
                         false,
                         {"Grouping Windows"},
                         true,
                         kMenu + "Add > User Information Source is enabled with all roles"}});
});
// Passing QORADSYS makes MenuCases compare "nosysrole" with "allroles".
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testGetMachinePropertiesByID", [](std::string&) {
    return MenuCases(&frmMDIAuditSystem::MachinePropertiesByID, frmMDIAuditSystem::kMachineView,
                     "System, Get Machine Properties by ID", "QORADSYS");
});
// Passing QORADAUD selects "noaudrole" for the disabled case; the command is asked in the Database
// View.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testUndoRTADBDefinition", [](std::string&) {
    return MenuCases(&frmMDIAuditSystem::UndoRealTimeDatabase, frmMDIAuditSystem::kDatabaseView,
                     "Tools, Undo RTA-Database", "QORADAUD");
});
