// The System Audit window's command routing, menu states and the commands
// that open no dialog, on the engine's unit-test scenarios; dialog commands
// against a recording stand-in.
#include <map>
#include <set>

#include "AuditTest.h"
#include "contracts/Databases.h"
#include "contracts/Machines.h"
#include "contracts/Users.h"
#include "ui/EventLoop.h"
#include "ui/View.h"

namespace audittest {
namespace {

// A dialog that records how it was shown and what it was given.
class RecordingDialog : public ui::Form,
                        public frame::IDBPropertiesDialog,
                        public frame::ISetSchedulesDialog,
                        public frame::IAddGemDbDialog,
                        public frame::ILoadDatabaseWizard,
                        public frame::IAddEventSourceToDB,
                        public frame::IAddMachineWizard {
  public:
    // The name given here comes back as Name() in the recorded showing, so a test can compare it
    // with the class name it passed to Stand.
    explicit RecordingDialog(std::string name) : ui::Form(std::move(name)) {}
    ui::Form& Window() override { return *this; }
    // Answers from results, not from properties, so a database handed in by a command is not
    // echoed back as the dialog's own answer.
    std::shared_ptr<vrdeng50::clsDatabase> Database() override {
        return Result("Database").As<vrdeng50::clsDatabase>();
    }
    // The three setters come from different dialog interfaces but write the same key, so a test
    // looks for "Database" whichever interface the command went through.
    void SetDatabase(std::shared_ptr<vrdeng50::clsDatabase> database) override {
        properties["Database"] = database;
    }
    void Database(std::shared_ptr<vrdeng50::clsDatabase> database) override {
        properties["Database"] = database;
    }
    void Database(const std::shared_ptr<vrdeng50::clsDatabase>& database) override {
        properties["Database"] = database;
    }
    bool Cancelled() override { return Result("Cancelled").ToBool(); }
    void SelectedGroupName(const std::string& name) override { properties["SelectedGroupName"] = name; }
    // Uses find rather than the index operator, so asking for a name without a result yields an
    // empty Variant and adds no entry to the map.
    rt::Variant Result(const std::string& name) {
        auto it = results.find(name);
        return it == results.end() ? rt::Variant() : it->second;
    }
    // Two separate directions: properties collects what a command sets on the dialog, results
    // supplies what the getters answer.
    std::map<std::string, rt::Variant> properties, results;
};

// One modal showing, copied while the dialog is up. The properties are a snapshot, so later
// changes to the dialog do not reach it; owner is a plain pointer, kept for comparison and not
// owned.
struct Shown {
    std::string name;
    bool modal = false;
    ui::Form* owner = nullptr;
    std::map<std::string, rt::Variant> properties;
};

// Fixture for tests that send command ids to the window or call its commands directly. Stand must
// come before the click that opens the dialog; the showings are then read from shown, in the order
// they happened.
class Commands : public AuditTest {
  protected:
    void TearDown() override {
        for (const auto& name : registered_) frame::UnregisterWindow(name);
        AuditTest::TearDown();
    }
    // Registers a recording stand-in under the class name; every modal showing is recorded.
    std::shared_ptr<RecordingDialog> Stand(const std::string& name) {
        auto dialog = ui::New<RecordingDialog>(name);
        // The factory hands out the same instance each time, so the properties a command sets land
        // on the very object that the modal script below reads.
        frame::RegisterWindow(name, [dialog] { return dialog; });
        registered_.push_back(name);
        // Plays the user while the dialog is modal: it records the state first and then hides the
        // form, which ends the modal showing and lets the command return. It captures the fixture,
        // so it must not run after the test has ended.
        ui::headless().ScriptModal(name, [this, dialog](ui::Form& w) {
            shown.push_back({w.Name(), w.IsModal(), w.Owner(), dialog->properties});
            w.Hide();
        });
        return dialog;
    }
    frmMDIAuditSystem& W() { return frmMDIAuditSystem::instance(); }
    // Places the active cell of the shown grid on the first row whose column holds the text.
    void Select(int32_t view, const std::string& text, int32_t findCol, int32_t col) {
        ui::VSFlexGrid& g = Grid(view);
        // The start row of -1 searches the whole grid; as a result, -1 means that no row holds the
        // text.
        int32_t row = g.FindRow(text, -1, findCol);
        // A failed assertion leaves only this helper, not the calling test, which then goes on
        // with whatever cell was active before.
        ASSERT_NE(row, -1) << text;
        g.Select(row, col);
    }
    // Asks a command whether it applies, without running it. Both arguments are references, the
    // first saying check only and the second receiving the answer, so they need named variables.
    bool Check(void (frmMDIAuditSystem::*command)(bool&, bool&)) {
        bool check = true, answer = false;
        (W().*command)(check, answer);
        return answer;
    }
    // The counterpart of Check: the same command with the check-only flag off, so it really acts
    // on the current selection.
    bool Run(void (frmMDIAuditSystem::*command)(bool&, bool&)) {
        bool check = false, answer = false;
        (W().*command)(check, answer);
        return answer;
    }
    // Whether the frame shows the action enabled.
    static bool Enabled(frame::ActionId id) {
        // The toolbar tool decides when the action has one, and the menu item is asked only
        // otherwise. An action with neither counts as disabled, so a false answer does not prove
        // that a control exists.
        frmMain& f = frmMain::instance();
        if (ui::Tool* t = f.ToolOfAction(id)) return t->Enabled();
        if (ui::Menu* m = f.MenuItemOfAction(id)) return m->Enabled();
        return false;
    }
    // Looks at the window's own toolbar by tool id, whereas Enabled looks at the frame's tools and
    // menus by action id.
    bool ToolEnabled(const char* id) { return W().SSActiveToolBars->Tools(id).Enabled(); }

    std::vector<Shown> shown;
    std::vector<std::string> registered_;
};

// Unhandled ids set the flag and leave the menus; handled ones recompute them.
TEST_F(Commands, RoutingSetsTheFlagAndUpdatesOnlyAfterAHandledId) {
    auto& w = Open(2);
    frmMain& f = frmMain::instance();
    for (int32_t id : {0, 1, 3, 6, 12, 18, 23, 31, 33, 35, 62, 66, 71, 84, 89, 97, 200}) {
        SCOPED_TRACE(id);
        f.SetMenuState(3, true, false);  // any recomputation disables it
        // Cleared in each round, so a flag found set afterwards comes from this click and not from
        // the one before.
        w.m_MenuClicked = false;
        w.Main_MenuClick(id);
        EXPECT_TRUE(w.m_MenuClicked);
        EXPECT_TRUE(Enabled(3));
    }
    for (int32_t id : {30, 34, 91, 95}) {
        SCOPED_TRACE(id);
        f.SetMenuState(3, true, false);
        w.m_MenuClicked = false;
        w.Main_MenuClick(id);
        EXPECT_TRUE(w.m_MenuClicked);
        EXPECT_FALSE(Enabled(3));
    }
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(Commands, AuditPaneToggleIsShownChecked) {
    app->Settings()->ClassicMode(true);
    auto& w = W();
    w.Show();
    int32_t id = 30;
    // The pane starts out visible, so the first click hides it and the second brings it back; the
    // menu's check mark has to follow both ways.
    w.Main_MenuClick(id);
    EXPECT_FALSE(w.ViewAuditTree());
    EXPECT_FALSE(frmMain::instance().MenuIsChecked(30));
    w.Main_MenuClick(id);
    EXPECT_TRUE(w.ViewAuditTree());
    EXPECT_TRUE(frmMain::instance().MenuIsChecked(30));
}

// Only the tools of the routing table run a command; the coverage hook ends every click.
TEST_F(Commands, ToolClickRunsTheFirstMatchThenTheCoverageHook) {
    auto& w = Open(2);
    Stand("frmLoadDBWizard");
    frmMain& f = frmMain::instance();
    for (auto [tool, runs] : {std::pair{"ID_AUDIT_UNLOAD", false}, std::pair{"ID_AUDIT_LOADNOW", true}}) {
        SCOPED_TRACE(tool);
        Select(2, "GEM1", 0, 0);
        // Item 3 serves as a marker: enabled by hand here, it is disabled again when a command has
        // run and the menus were recomputed. That is why the check below compares its negation
        // with runs.
        f.SetMenuState(3, true, false);
        size_t before = Reported();
        int status = app->Databases()->Item("GEM1")->Status();
        w.SSActiveToolBars_ToolClick(w.SSActiveToolBars->Tools(tool));
        EXPECT_EQ(app->Databases()->Item("GEM1")->Status(), status);  // the unload tool clears nothing
        EXPECT_EQ(!Enabled(3), runs);
        // Stops the test unless this click added a report, so the last log entry read next is not
        // one left over from an earlier round.
        ASSERT_GT(Reported(), before);
        EXPECT_EQ(app->ErrorLog().back().code, 60000);
    }
    // Two tools were clicked but one dialog appeared, so the unload tool opened nothing.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "frmLoadDBWizard");
    EXPECT_EQ(shown[0].properties["Database"].As<vrdeng50::clsDatabase>()->Name(), "GEM1");
}

// Where the focus lies when the menus are computed. Grid also selects the grid layout, the two
// trees the tree layout.
enum class Where { SystemTree, AuditTree, Grid };

class FocusMenus : public Commands, public ::testing::WithParamInterface<Where> {};

// Items a focus never enables, whatever the roles and the selection.
TEST_P(FocusMenus, DecideWhichItemsCanBeEnabled) {
    // These items must be off while the audit tree has the focus, and those of the next set while
    // the system tree has it. Id 93 is in neither set because both trees disable it.
    const std::set<int32_t> systemOnly{13, 14, 16, 17, 19, 21, 22, 68, 69};
    const std::set<int32_t> auditOnly{23, 24, 26, 27, 28, 29, 85, 86, 87};
    const Where where = GetParam();
    {
        // The layout is chosen before the window is shown, since showing it is what brings up the
        // trees or the grid.
        app->Settings()->ClassicMode(where != Where::Grid);
        auto& w = W();
        if (where == Where::Grid) {
            Open(2);
            Select(2, "GEM1", 0, 0);
        } else {
            w.Show();
            ui::DoEvents();  // the first activation shows the trees
            w.TreeViews[where == Where::SystemTree ? 0 : 1].SetFocus();
        }
        w.UpdateMenus();
        for (int32_t id = 1; id <= 96; ++id) {
            // Nothing is asserted about these two ids in this loop.
            if (id == 71 || id == 72) continue;
            bool on = Enabled(id);
            if (where == Where::AuditTree && (systemOnly.count(id) || id == 93)) {
                EXPECT_FALSE(on) << id;
            }
            if (where == Where::SystemTree && (auditOnly.count(id) || id == 93)) {
                EXPECT_FALSE(on) << id;
            }
            // Never enabled by the window (its context menus send these).
            for (int32_t never : {15, 88, 89, 90, 91, 92, 94, 95, 96})
                if (id == never) {
                    EXPECT_FALSE(on) << id;
                }
        }
        EXPECT_TRUE(Enabled(2));
        EXPECT_TRUE(Enabled(34));
        EXPECT_EQ(Enabled(12), true);
        EXPECT_TRUE(where == Where::Grid || Enabled(61));  // the tool-ID layout has no Tools menu
        EXPECT_EQ(Enabled(23), where == Where::AuditTree || where == Where::Grid);
        // The real-time commands as their tests answer, with the reason when they do not apply.
        EXPECT_EQ(Enabled(20), w.AddRealTimeSourceRefusal().empty());
        EXPECT_EQ(frmMain::instance().WhyDisabled(20), w.AddRealTimeSourceRefusal());
        EXPECT_TRUE(Enabled(67));  // scenario1 has a Real-time Database
        // These tools stay off under all three foci, even in the grid, where GEM1 is selected and
        // the matching menu items may be enabled.
        for (const char* tool :
             {"ID_SYSTEM_RENAMEGROUP", "ID_SYSTEM_ADDMACHINEAGENT", "ID_SYSTEM_ADD_REMOTEEVENTSOURCE",
              "ID_SYSTEM_PROPERTIES", "ID_AUDIT_ADDREMOVEPLATFORMS", "ID_AUDIT_UNLOAD",
              "ID_AUDIT_DATABASEPROPERTIES", "ID_AUDIT_ADDGEMDATABASE"})
            EXPECT_FALSE(ToolEnabled(tool)) << tool;
        if (where == Where::Grid) {
            // GEM1 selected in the Database View: the database commands are offered.
            for (int32_t id : {23, 24, 25, 26, 27, 28, 85, 86, 87}) EXPECT_TRUE(Enabled(id)) << id;
            // Its row's machine carries real-time sources.
            EXPECT_TRUE(Enabled(20));
            EXPECT_TRUE(ToolEnabled("ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR"));
            EXPECT_TRUE(ToolEnabled("ID_AUDIT_GRANTALLUSERS"));
            EXPECT_TRUE(ToolEnabled("ID_AUDIT_LOADNOW"));
        }
    }
}

// The generator supplies the last part of the test name, for example
// Foci/FocusMenus.DecideWhichItemsCanBeEnabled/audit_tree.
INSTANTIATE_TEST_SUITE_P(Foci, FocusMenus,
                         ::testing::Values(Where::SystemTree, Where::AuditTree, Where::Grid),
                         [](const auto& info) {
                             return std::string(info.param == Where::SystemTree  ? "system_tree"
                                                : info.param == Where::AuditTree ? "audit_tree"
                                                                                 : "grid");
                         });

// Add > Real-time Event Source applies to a machine that can carry one while its
// wizard can reach its end; Undo Real-time Database Definition while one is
// defined. Disabled, each says why.
TEST_F(Commands, TheRealTimeCommandsApplyWhenTheirWizardOrTheUndoCanRun) {
    auto& w = Open(0);
    frmMain& f = frmMain::instance();
    // The command is judged by the selected row's machine, so one that can carry a real-time
    // source is selected first and stays selected; from here on only the databases change.
    Select(0, "QORSERVER", 1, 1);
    w.UpdateMenus();
    EXPECT_EQ(w.AddRealTimeSourceRefusal(), "");
    EXPECT_TRUE(Enabled(20));
    EXPECT_TRUE(Enabled(67));
    auto realTime = w.RealTimeDatabase();
    ASSERT_NE(realTime, nullptr);
    // After this call no Real-time Database is left, as the refusal text further down confirms.
    // Item 20 still applies through the unused GEM7.
    realTime->SetRealTimeDatabase(1);
    w.UpdateMenus();
    EXPECT_TRUE(Enabled(20)) << "the wizard makes the unused GEM7 the Real-time Database";
    // Takes away the last candidate, so both commands are now refused, each with its own reason.
    // The menus keep their old state until UpdateMenus runs again, hence the call after each
    // change.
    app->Databases()->Remove("GEM7");
    w.UpdateMenus();
    EXPECT_FALSE(Enabled(20));
    EXPECT_EQ(f.WhyDisabled(20),
              "There is no Real-time Database, and no unused GEM database to dedicate to it.");
    EXPECT_FALSE(Enabled(67));
    EXPECT_EQ(f.WhyDisabled(67), "No Real-time Database is defined.");
}

// A scenario and whether the commands of the System menu, the Audit menu and the user rights are
// expected to be enabled in it.
struct RoleCase {
    const char* scenario;
    bool system, audit, users;
};

class RoleMenus : public Commands, public ::testing::WithParamInterface<RoleCase> {
  protected:
    // The base class has already started its own scenario, which the second start replaces. The
    // window must therefore be opened after SetUp, as the test does, to show the right databases.
    void SetUp() override {
        Commands::SetUp();
        // Played as the test user, who lacks the scenario's role.
        app->StartUnitTestScenario("/opt/vorlane", GetParam().scenario, app->TestSetting("test.user"),
                                   app->TestSetting("test.password"));
    }
};

// The System menu needs QORADSYS, the Audit menu QORADAUD, grant and revoke QORUSRMN.
TEST_P(RoleMenus, FollowTheRoles) {
    const RoleCase& c = GetParam();
    auto& w = Open(2);
    // Row 0 holds the headings, so at least one database row is needed. Without a selected
    // database the disabled items would say nothing about the roles.
    ASSERT_GT(Grid(2).Rows(), 1);
    Grid(2).Select(1, 0);
    w.UpdateMenus();
    EXPECT_EQ(Enabled(12), c.system);
    EXPECT_EQ(Enabled(13), false);  // only the Machine View offers a new group
    EXPECT_EQ(Enabled(14), c.system);
    EXPECT_EQ(Enabled(69), c.system);
    EXPECT_EQ(Enabled(23), c.audit);
    EXPECT_EQ(Enabled(87), c.audit);
    EXPECT_EQ(Enabled(85), c.users);
    EXPECT_EQ(ToolEnabled("ID_AUDIT_REVOKEALLUSERS"), c.users);
}

// With noaudrole, for example, items 12, 14 and 69 are on, 23 and 87 are off, and 85 and the
// revoke tool are on again. In each of the last three scenarios one group goes off and the other
// two stay on.
INSTANTIATE_TEST_SUITE_P(Scenarios, RoleMenus,
                         ::testing::Values(RoleCase{"allroles", true, true, true},
                                           RoleCase{"nosysrole", false, true, true},
                                           RoleCase{"noaudrole", true, false, true},
                                           RoleCase{"nousrmnrole", true, true, false}),
                         [](const auto& info) { return std::string(info.param.scenario); });

// A failing check reaches the caller and the frame repaints again.
TEST_F(Commands, AFailingCheckResumesTheRepaint) {
    auto& w = Open(2);
    frmMain& f = frmMain::instance();
    // The count is compared with its value before the call rather than with zero, so the test does
    // not depend on what suspended the repaint earlier.
    int32_t before = f.RepaintSuspendCount();
    // Holds the application alive while the global pointer is empty, so that it can be put back
    // for the rest of the test and for TearDown. Nothing in between may leave the test early.
    auto keep = PublicsVrdgui::Application;
    PublicsVrdgui::Application.reset();
    EXPECT_ANY_THROW(w.UpdateMenus());
    // Catching the exception does not empty the runtime's error object, so it is cleared by hand.
    rt::Err().Clear();
    PublicsVrdgui::Application = keep;
    EXPECT_EQ(f.RepaintSuspendCount(), before);
}

// The frame is shown but the audit window is not opened, so UpdateMenus must return before
// touching anything. Item 3, which a recomputation would disable, shows whether it did.
TEST_F(Commands, UpdateMenusOfAWindowNotLoadedChangesNothing) {
    frmMain& f = frmMain::instance();
    f.Show();
    f.SetMenuState(3, true, false);
    frmMDIAuditSystem::instance().UpdateMenus();
    EXPECT_TRUE(Enabled(3));
}

// ---- commands without dialogs --------------------------------------------------------------

TEST_F(Commands, UnloadClearsALoadedGemDatabaseOnly) {
    Open(2);
    Select(2, "GEM5", 0, 0);  // the Real-time Database
    EXPECT_FALSE(Check(&frmMDIAuditSystem::AuditUnload));
    Select(2, "GEM1", 0, 0);
    // The status is read before and after the check, 4 both times, to show that asking does not
    // unload. Only the click on id 27 moves it to 6.
    ASSERT_EQ(app->Databases()->Item("GEM1")->Status(), 4);
    EXPECT_TRUE(Check(&frmMDIAuditSystem::AuditUnload));
    EXPECT_EQ(app->Databases()->Item("GEM1")->Status(), 4);
    int32_t id = 27;
    W().Main_MenuClick(id);
    EXPECT_EQ(app->Databases()->Item("GEM1")->Status(), 6);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

// Stands in for the user management window and counts how often it is told to refresh its
// databases.
class FakeUserManagement : public ui::FormClass<FakeUserManagement>, public frame::IUserManagementWindow {
  public:
    FakeUserManagement() : FormClass("frmMDIUserManagement") {}
    ui::Form& Window() override { return *this; }
    void UpdateUserDatabases() override { ++updates; }
    int updates = 0;
};

TEST_F(Commands, GrantAndRevokeAskAndTellTheUserManagementWindow) {
    Open(2);
    Select(2, "GEM5", 0, 0);  // no type test
    // Loading without showing is enough for the audit window to notify it.
    FakeUserManagement::instance().Load();
    // The answers are queued in the order the boxes will appear: a question, then a confirmation
    // if the answer was Yes.
    ui::headless().ScriptMsgBox(ui::vbYes, "grant all users on database 'GEM5'");
    ui::headless().ScriptMsgBox(ui::vbOK, "All users can now use database 'GEM5'.");
    EXPECT_TRUE(Run(&frmMDIAuditSystem::AuditGrantAllUsers));
    ui::headless().ScriptMsgBox(ui::vbNo, "revoke all users on database 'GEM5'");
    // The command reports that it applied even though the user said No; nothing is confirmed and
    // the other window is not told.
    EXPECT_TRUE(Run(&frmMDIAuditSystem::AuditRevokeAllUsers));
    ui::headless().ScriptMsgBox(ui::vbYes, "revoke all users on database 'GEM5'");
    ui::headless().ScriptMsgBox(ui::vbOK, "No user can use database 'GEM5' any more.");
    EXPECT_TRUE(Run(&frmMDIAuditSystem::AuditRevokeAllUsers));
    // One update for the grant and one for the confirmed revoke. The boxes add up in the same way:
    // two for the grant, one for the refused revoke and two for the confirmed one make five.
    EXPECT_EQ(FakeUserManagement::instance().updates, 2);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 5u);
    EXPECT_EQ(ui::headless().MsgBoxes()[1].request.title, "Grant Users");
    EXPECT_EQ(ui::headless().MsgBoxes()[2].request.title, "Revoke Users");
    EXPECT_EQ(ui::headless().MsgBoxes()[4].request.title, "Revoke Users");
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(Commands, DeletingAnEmptyGroupRemovesItAndItsRow) {
    Open(0);
    ui::VSFlexGrid& g = Grid(0);
    int32_t col = W().MachineGroupColumn();
    Select(0, "New", col, col);
    int32_t rows = g.Rows();
    // With true, Delete only tells whether the selection can be deleted, so the row count must not
    // move; with false it removes the group from the model and from the grid.
    EXPECT_TRUE(W().Delete(true));
    EXPECT_EQ(g.Rows(), rows);
    EXPECT_TRUE(W().Delete(false));
    EXPECT_EQ(g.Rows(), rows - 1);
    EXPECT_EQ(g.FindRow("New", -1, col), -1);
    for (auto& group : app->AgentsRoot()->AgentGroups()->Items()) EXPECT_NE(group->Name(), "New");
    // A group with a machine is refused.
    Select(0, "Test", col, col);
    EXPECT_FALSE(W().Delete(true));
}

TEST_F(Commands, SetNeverOnALoadScheduleSavesIt) {
    Open(2);
    ui::VSFlexGrid& g = Grid(2);
    int32_t row = g.FindRow("GEM1", -1, 0);
    ASSERT_NE(row, -1);
    g.Select(row, 4);
    // Column 4 carries the load schedule as its cell object, and the command works on that object.
    // The cast gives null if the cell holds none or something else.
    auto schedule = std::dynamic_pointer_cast<vrdeng50::clsSchedule>(g.CellObjectAt(row, 4));
    ASSERT_NE(schedule, nullptr);
    // The command refuses a schedule that is already Never, so the steps below would have nothing
    // to change.
    if (schedule->IsNever()) GTEST_SKIP() << "GEM1's load schedule is Never in this scenario";
    EXPECT_TRUE(Check(&frmMDIAuditSystem::SetScheduleNever));
    int32_t id = 91;
    W().Main_MenuClick(id);
    EXPECT_TRUE(app->Databases()->Item("GEM1")->LoadSchedule()->IsNever());
    EXPECT_EQ(g.TextMatrix(row, 4), "Never");
    // Selects the cell again, so the second question concerns this schedule wherever the command
    // left the selection.
    g.Select(row, 4);
    EXPECT_FALSE(Check(&frmMDIAuditSystem::SetScheduleNever));  // already Never
}

TEST_F(Commands, DataProcessingSwitchesInTheDatabaseViewOnly) {
    Open(0);
    bool check = true, answer = false;
    int32_t value = 0;
    // Asked in the Machine View, where the command does not apply whatever the value.
    W().SetDataProcessing(check, value, answer);
    EXPECT_FALSE(answer);
    Open(2);
    Select(2, "GEM1", 0, 1);
    ASSERT_EQ(app->Databases()->Item("GEM1")->ProcessData(), 1);
    // Id 96 turns ProcessData from 1 to 0 and id 95, used below, is its opposite. The cell must
    // show the new text without the view being opened again.
    int32_t id = 96;
    W().Main_MenuClick(id);
    EXPECT_EQ(app->Databases()->Item("GEM1")->ProcessData(), 0);
    EXPECT_EQ(Grid(2).TextMatrix(Grid(2).FindRow("GEM1", -1, 0), 1), "Load-time");
    Select(2, "GEM5", 0, 1);  // the Real-time Database keeps its value
    int32_t before = app->Databases()->Item("GEM5")->ProcessData();
    id = 95;
    W().Main_MenuClick(id);
    EXPECT_EQ(app->Databases()->Item("GEM5")->ProcessData(), before);
}

TEST_F(Commands, RemovingTheLastSourceSetsTheLoadScheduleToNever) {
    Open(2);
    auto gem6 = app->Databases()->Item("GEM6");
    // The case needs exactly one source: removing it takes the count from 1 to 0, which is what
    // triggers the change of schedule.
    ASSERT_EQ(gem6->LogPlatformInstances()->Count(), 1);
    int32_t col = W().EventSourceColumn();
    Select(2, "GEM6", 0, col);
    EXPECT_TRUE(Check(&frmMDIAuditSystem::AuditRemoveEventSource));
    EXPECT_TRUE(ui::headless().Failures().empty());
    int32_t id = 94;
    W().Main_MenuClick(id);
    EXPECT_EQ(gem6->LogPlatformInstances()->Count(), 0);
    EXPECT_TRUE(gem6->LoadSchedule()->IsNever());
}

TEST_F(Commands, RemovingASourceOfADatabaseWithMorePatchesItsRowOnly) {
    Open(2);
    ui::VSFlexGrid& g = Grid(2);
    // GEM1 has a row for each of its two sources. Searching from row 2 passes over the first one
    // in row 1 and finds the second.
    int32_t r = g.FindRow("GEM1", 2, 0);
    ASSERT_EQ(g.TextMatrix(r, 6), "Oracle");
    const int32_t rows = g.Rows();
    // Kept to compare by identity later: the first row must still hold the same object after the
    // removal, not merely the same text.
    auto first = g.CellObjectAt(1, 6);
    g.Select(r, 6);
    int32_t id = 94;
    W().Main_MenuClick(id);
    EXPECT_EQ(app->Databases()->Item("GEM1")->LogPlatformInstances()->Count(), 1);
    EXPECT_EQ(g.Rows(), rows - 1);
    EXPECT_EQ(g.TextMatrix(1, 6), "Microsoft Windows");
    EXPECT_EQ(g.CellObjectAt(1, 6), first);  // the other rows stay as they were
    // The second row of GEM1 is gone, so row 2 now belongs to another database.
    EXPECT_NE(g.TextMatrix(2, 0), "GEM1");
}

// Every row of the database leaves the Database View, the others stay; no question in the unit-test mode.
TEST_F(Commands, GemDbDeleteInTheGridRemovesEveryRowOfTheDatabase) {
    Open(2);
    ui::VSFlexGrid& g = Grid(2);
    ASSERT_NE(g.FindRow("GEM1", 2, 0), -1);  // two rows
    const int32_t rows = g.Rows();
    // This pointer keeps the object alive for the call while it is being taken out of the
    // collection.
    auto db = app->Databases()->Item("GEM1");
    W().GemDbDelete(db);
    EXPECT_EQ(app->Databases()->Item("GEM1"), nullptr);
    EXPECT_EQ(g.FindRow("GEM1", -1, 0), -1);
    EXPECT_EQ(g.Rows(), rows - 2);
    EXPECT_NE(g.FindRow("GEM2", -1, 0), -1);
    // The deletion must leave nothing behind: no timer still running and no hourglass still on the
    // stack.
    EXPECT_FALSE(W().Timers[1].Enabled());
    EXPECT_TRUE(core::HourglassStack().empty());
}

// In the tree layout the database's node goes, and only it.
TEST_F(Commands, GemDbDeleteInTheTreeLayoutRemovesTheNode) {
    app->Settings()->ClassicMode(true);
    auto& w = W();
    w.Show();
    ui::DoEvents();
    // Held beyond the deletion because the node is looked up by its object, and the second lookup
    // has to ask for the same one.
    auto gem7 = app->Databases()->Item("GEM7");
    ASSERT_NE(w.AuditTree().GetNode(gem7), nullptr);
    // GEM7 has no event sources and so no child nodes, which is why the count drops by exactly
    // one.
    const int32_t nodes = w.TreeViews[1].Nodes.Count();
    w.GemDbDelete(gem7);
    EXPECT_EQ(app->Databases()->Item("GEM7"), nullptr);
    EXPECT_EQ(w.AuditTree().GetNode(gem7), nullptr);
    EXPECT_EQ(w.TreeViews[1].Nodes.Count(), nodes - 1);
}

// ---- dialog commands ----------------------------------------------------------------------

TEST_F(Commands, ADialogNotInThisBuildIsSaidSoAndNothingElse) {
    Open(2);
    Select(2, "GEM1", 0, 0);
    int32_t id = 29;
    W().Main_MenuClick(id);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt, frame::NotAvailableText(frame::wnd::DBProperties));
}

// One command and the dialog it must open. The row is found by text in findCol, while col is the
// column made active, because some commands depend on the active cell's column as well as its row.
struct DialogCase {
    const char* label;
    int32_t view;
    const char* text;  // the cell to select: its text in column findCol
    int32_t findCol, col;
    int32_t id;
    const char* dialog;
    const char* property;  // "" for none
};

class DialogCommands : public Commands, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogCommands, OpenTheirDialogModallyOverTheFrame) {
    const DialogCase& c = GetParam();
    Open(c.view);
    Stand(c.dialog);
    Select(c.view, c.text, c.findCol, c.col);
    int32_t id = c.id;
    W().Main_MenuClick(id);
    // Must hold before shown[0] is read; it also rules out a dialog being opened twice.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, c.dialog);
    EXPECT_TRUE(shown[0].modal);
    EXPECT_EQ(shown[0].owner, ui::MDIFrame());
    if (*c.property) {
        EXPECT_TRUE(shown[0].properties.count(c.property)) << c.property;
    }
}

// For example, add_machine selects the row of Test in view 0 and sends id 16; frmAddMachineWizard
// must then appear with SelectedGroupName already set, since the properties are copied during the
// showing.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogCommands,
    ::testing::Values(
        DialogCase{"db_properties", 2, "GEM1", 0, 0, 29, "frmDBProperties", "Database"},
        DialogCase{"add_remove_sources", 2, "GEM2", 0, 0, 24, "frmAddEventSourceToDB", "Database"},
        DialogCase{"set_schedules", 2, "GEM1", 0, 0, 26, "frmSetSchedules", "Database"},
        DialogCase{"machine_by_id", 2, "GEM1", 0, 0, 69, "frmGetMachinePropertiesByID", ""},
        DialogCase{"rename_group", 0, "Test", 0, 0, 14, "frmRenameGroup", ""},
        DialogCase{"create_group", 0, "Test", 0, 0, 13, "frmCreateGroup", ""},
        DialogCase{"add_machine", 0, "Test", 0, 0, 16, "frmAddMachineWizard", "SelectedGroupName"},
        DialogCase{"add_gem_database", 2, "GEM1", 0, 0, 87, "frmAddGemDb", ""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace audittest
