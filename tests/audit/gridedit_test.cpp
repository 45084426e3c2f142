// The grid views under the mouse and the keys, and their in-cell editing:
// context menus by cell and role, tooltips and the reporting link, the slow
// second click, double click and keys, and every kind of edit against what the
// server holds afterwards.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "AuditTest.h"
#include "contracts/Machines.h"
#include "core/ErrorFeedback.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "eventsources/frmPlatformProperties.h"
#include "frame/frmPopup.h"
#include "machines/frmUserPassword.h"
#include "os/Process.h"
#include "support/NormalModeErrorPath.h"
#include "ui/EventLoop.h"

namespace audittest {
namespace {

using W = frmMDIAuditSystem;

using support::NormalModeEngine;

// Common ground for the input tests. A test picks a scenario with Play or keeps the one from
// Scenario, opens a view with Shown, acts on the grid as a user would, and then reads the grid,
// the recorded boxes and popups, or the server objects.
class GridInput : public AuditTest {
  protected:
    // The data that tests get when they don't call Play themselves, such as the Esc, Delete and F2
    // test.
    std::string Scenario() const override { return "scenario1"; }
    void TearDown() override {
        // Tests install the address of a local engine here. A failed ASSERT returns before their
        // own reset, so the pointer is cleared again before the base class tears down.
        ErrorFeedback::SetErrorPathEngine(nullptr);
        // Drops the recording runner that the report test installs, so it can't leak into a later
        // test.
        os::SetProcesses(nullptr);
        AuditTest::TearDown();
    }
    // Another scenario, as the default user or as the test user.
    void Play(const std::string& scenario, bool asTestUser = false) {
        // The order matters: the interface is reset, the frame set up anew, and then the scenario
        // started. Windows and grids must be fetched again after this, which the tests do by
        // calling Shown.
        ui::ResetAll();
        ui::UseMDIFrame<frmMain>();
        // The test user's name and password come from the settings rather than from this source.
        if (asTestUser)
            app->StartUnitTestScenario("/opt/vorlane", scenario, app->TestSetting("test.user"),
                                       app->TestSetting("test.password"));
        else
            app->StartUnitTestScenario("/opt/vorlane", scenario, "", "");
    }
    // Opens the view, gives its grid the focus and then clears the headless records. Because the
    // clearing comes last, popups and message boxes counted afterwards belong to the test's own
    // actions. Scripted answers are therefore queued after this call.
    W& Shown(int32_t view) {
        auto& w = Open(view);
        Grid(view).SetFocus();
        ui::headless().Clear();
        return w;
    }
    // The lab machine's name depends on the settings, so the case tables write "@lab" and the
    // tests resolve it when they run.
    std::string Lab() const { return app->TestSetting("lab.machine"); }
    // The first row whose cell in col reads text; fails the test when none.
    int32_t RowOf(int32_t view, int32_t col, const std::string& text) {
        // The search starts at the top and is limited to one column. A helper that returns a value
        // can't use ASSERT, so it records the failure and hands back -1; callers must check that
        // before they use the row.
        int32_t row = Grid(view).FindRow(text, -1, col);
        EXPECT_NE(row, -1) << text << " in column " << col;
        return row;
    }
    // Finds an event source on the server side by machine and name, independent of what a grid
    // shows. The result is null both for an unknown machine and for a name the machine doesn't
    // have.
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> Source(const std::string& machine,
                                                             const std::string& name) {
        auto m = app->GetAgentByName(machine);
        if (!m) return nullptr;
        for (auto& s : m->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == name) return s;
        return nullptr;
    }
    // Asks the database's own list of sources, so a grid cell that merely looks right doesn't
    // satisfy it. The database name must exist in the scenario.
    bool InDatabase(const std::string& db, const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s) {
        return app->Databases()->Item(db)->LogPlatformInstances()->Contains(s);
    }
    // The enabled entries of a menu, by name, submenus' entries after their title.
    static std::string EnabledEntries(ui::Menu& menu) {
        std::string out;
        // A std::function because the lambda calls itself and so needs a named type.
        std::function<void(ui::Menu&)> walk = [&](ui::Menu& m) {
            for (ui::Menu* item : m.Items()) {
                // Skipping here also skips the submenu: entries under a hidden or disabled title
                // are not reported, even when they are enabled themselves.
                if (!item->Visible() || !item->Enabled()) continue;
                // A title is added before its own entries, so mnuSystemAgentAdd comes directly
                // before mnuSystemAgentAddMachine. The expected strings depend on this order and
                // on the single spaces.
                out += (out.empty() ? "" : " ") + item->Name();
                walk(*item);
            }
        };
        walk(menu);
        return out;
    }
    // Texts of the message boxes since the last Clear, in the order they appeared.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> r;
        for (const auto& b : ui::headless().MsgBoxes()) r.push_back(b.request.prompt);
        return r;
    }
    // The names of the forms shown modally from now on (each unloaded at once).
    std::shared_ptr<std::vector<std::string>> RecordModals(int count = 1) {
        // Shared ownership, because the scripts run later and write to the list after this
        // function has returned.
        auto shown = std::make_shared<std::vector<std::string>>();
        // One script is queued per expected form. With the default count of 1, a second form is
        // not covered by a script from here.
        for (int i = 0; i < count; ++i)
            ui::headless().ScriptModal("", [shown](ui::Form& f) {
                // The name is taken while the form is still loaded; Unload follows.
                shown->push_back(f.Name());
                f.Unload();
            });
        return shown;
    }
};

// ---- context menus ----------------------------------------------------------------------

struct MenuCase {
    const char* name;
    int32_t view;
    // findCol and findText locate the row, while col is the cell pressed. The first case looks for
    // QORSERVER in column 1 but presses column 0, the group that machine is in.
    int32_t findCol;
    const char* findText;  // "@lab": the lab machine
    int32_t col;
    const char* menu;  // "" no menu
    // The entry that ChooseGridMenu returns along with the menu. It can be a disabled one: on
    // GEM1's data processing cell it is mnuDataProcessingSetCollectTime, while just the load-time
    // entry is enabled.
    const char* defaultEntry;
    const char* allRoles;    // enabled entries for the default user
    // Losing the role empties most menus without hiding them: the menu is still expected to open,
    // with no entry enabled.
    const char* withoutSys;  // and for the test user of "nosysrole"
};

// The parameter tells whether the run lacks the system role; both runs go through the same table
// of cells.
class ContextMenus : public GridInput, public ::testing::WithParamInterface<bool> {};

TEST_P(ContextMenus, ByCellObjectColumnKeyAndRoles) {
    const bool withoutSys = GetParam();
    // The role set comes with the scenario and the user, so both switch together.
    Play(withoutSys ? "nosysrole" : "scenario1", withoutSys);
    // Column 0 gives two different menus: the root group Machines gets mnuAgentsRoot, which has no
    // rename or delete, and a group such as New gets mnuAgentGroup. Without the system role a GEM
    // database loses just mnuDatabaseAddRemoveEventSources, and an event source keeps just its
    // remove entry.
    const MenuCase cases[] = {
        {"root group", 0, 1, "QORSERVER", 0, "mnuAgentsRoot", "mnuAgentsRootAddMachine",
         "mnuAgentsRootAddMachine mnuAgentsRootCreateGroup", ""},
        {"group", 0, 0, "New", 0, "mnuAgentGroup", "mnuAgentGroupAddMachine",
         "mnuAgentGroupAddMachine mnuAgentGroupCreateGroup mnuAgentGroupRename mnuAgentGroupDelete", ""},
        {"machine", 0, 1, "Test", 1, "mnuSystemAgent", "mnuSystemAgentProperties",
         "mnuSystemAgentProperties mnuSystemAgentAdd mnuSystemAgentAddMachine mnuSystemAgentAddEventSource "
         "mnuSystemAgentAddPolicySource mnuSystemAgentDelete",
         ""},
        {"event source", 0, 1, "Test", 2, "mnuSystemPlatform", "mnuSystemPlatformProperties",
         "mnuSystemPlatformProperties mnuSystemPlatformDelete mnuSystemPlatformRemove "
         "mnuSystemPlatformAddEventSource",
         "mnuSystemPlatformRemove"},
        {"GEM database", 2, 0, "GEM1", 0, "mnuDatabase", "mnuDatabaseLoadNow",
         "mnuDatabaseLoadNow mnuDatabaseUnload mnuDatabaseSetSchedules mnuDatabaseAddRemoveEventSources "
         "mnuDatabaseProperties mnuDatabaseDelete mnuDatabasePolicy mnuDatabaseGrantAllUsers "
         "mnuDatabaseRevokeAllUsers",
         "mnuDatabaseLoadNow mnuDatabaseUnload mnuDatabaseSetSchedules "
         "mnuDatabaseProperties mnuDatabaseDelete mnuDatabasePolicy mnuDatabaseGrantAllUsers "
         "mnuDatabaseRevokeAllUsers"},
        {"real-time database", 2, 0, "RealTime", 0, "", "", "", ""},
        {"collect schedule", 0, 1, "QORSERVER", 5, "mnuSchedule", "mnuScheduleEdit",
         "mnuScheduleEdit mnuScheduleSetNever", ""},
        {"load schedule", 2, 0, "GEM1", 4, "mnuSchedule", "mnuScheduleEdit",
         "mnuScheduleEdit mnuScheduleSetNever", "mnuScheduleEdit mnuScheduleSetNever"},
        {"audit profile", 0, 1, "@lab", 3, "mnuAuditProfile", "mnuAuditProfileEdit", "mnuAuditProfileEdit",
         ""},
        {"database cell without database", 0, 1, "QORSERVER", 6, "", "", "", ""},
        {"data processing of a collect-time database", 2, 0, "GEM1", 1, "mnuDataProcessing",
         "mnuDataProcessingSetCollectTime", "mnuDataProcessingSetLoadTime", "mnuDataProcessingSetLoadTime"},
        {"data processing of a load-time database", 2, 0, "GEM2", 1, "mnuDataProcessing",
         "mnuDataProcessingSetCollectTime", "mnuDataProcessingSetCollectTime",
         "mnuDataProcessingSetCollectTime"},
    };
    auto& popup = frmPopup::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& w = Shown(c.view);
        ui::VSFlexGrid& g = Grid(c.view);
        // The lab row is found by its source name in column 2, since the machine can have rows for
        // other sources ahead of this one.
        int32_t row = std::string(c.findText) == "@lab" ? g.FindRow("Microsoft Windows", -1, 2)
                                                        : RowOf(c.view, c.findCol, c.findText);
        ASSERT_NE(row, -1);
        // Pointer and selection are put on the same cell, so this check holds whichever of the two
        // the choice goes by. The next test sets them apart.
        g.UserPointAt(row, c.col);
        g.Select(row, c.col);
        // Asks for the choice without showing anything; the press below then has to come to the
        // same menu by itself. Both results are null where a cell has no menu.
        auto [menu, entry] = w.ChooseGridMenu(c.view);
        EXPECT_EQ(menu ? menu->Name() : std::string(), c.menu);
        EXPECT_EQ(entry ? entry->Name() : std::string(), c.defaultEntry);
        if (menu) {
            EXPECT_EQ(EnabledEntries(*menu), withoutSys ? c.withoutSys : c.allRoles);
        }
        // The press shows that menu, or none.
        g.UserMouseDownCell(row, c.col, ui::vbRightButton);
        const auto& popups = ui::headless().Popups();
        // The count starts from zero for each case because Shown cleared the record. It must be
        // right before popups[0] is read.
        ASSERT_EQ(popups.size(), *c.menu ? 1u : 0u);
        if (!popups.empty()) {
            EXPECT_EQ(popups[0].menu, c.menu);
        }
        // Set by a press on a cell even when no menu follows, as with the real-time database and
        // the empty database cell.
        EXPECT_TRUE(w.m_MenuClicked);
        // The entries switched off at design never show.
        EXPECT_FALSE(popup.mnuSystemAgentAddAlertSource->Visible());
        EXPECT_FALSE(popup.mnuSystemPlatformAddRTA->Visible());
        // Closes the window so the next case begins with a freshly opened view.
        w.Unload();
    }
}

INSTANTIATE_TEST_SUITE_P(RoleSets, ContextMenus, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "without_QORADSYS" : "all_roles"; });

// Covers what the table above can't: a press outside the cells, and a menu opened from the
// keyboard while pointer and selection are on different cells.
TEST_F(GridInput, TheAuditProfileMenuAndAPressBelowTheRows) {
    Play("delsysagent");
    auto& w = Shown(0);
    ui::VSFlexGrid& g = Grid(0);
    int32_t row = RowOf(0, 1, "DELSYS01");
    ASSERT_NE(row, -1);
    g.UserPointAt(row, 3);
    g.Select(row, 3);
    // Makes sure that the first DELSYS01 row is the Windows source before its audit profile menu
    // is expected.
    ASSERT_EQ(g.TextMatrix(row, 2), "Microsoft Windows");
    auto [menu, entry] = w.ChooseGridMenu(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Name(), "mnuAuditProfile");
    EXPECT_EQ(entry->Name(), "mnuAuditProfileEdit");
    // Below the rows: no menu, no link, the flag as it was.
    w.m_MenuClicked = false;
    // The last valid row is Rows() - 1, so this lies below the data. The flag was set to false
    // first because a press on a cell would have turned it to true.
    g.UserMouseDownCell(g.Rows() + 3, 0, ui::vbRightButton);
    EXPECT_TRUE(ui::headless().Popups().empty());
    EXPECT_FALSE(w.m_MenuClicked);
    // The context-menu key opens the menu of the selected cell, wherever the pointer is.
    g.UserPointAt(row, 1);
    // The pointer rests on column 1 and the selection on column 3. The audit profile menu in the
    // first popup can thus come from the selection alone.
    g.Select(row, 3);
    int key = ui::vbKeyApps;
    w.GridViews_KeyDown(0, key, 0);
    g.Select(row, 1);
    w.GridViews_KeyDown(0, key, 0);
    ASSERT_EQ(ui::headless().Popups().size(), 2u);
    EXPECT_EQ(ui::headless().Popups()[0].menu, "mnuAuditProfile");
    EXPECT_EQ(ui::headless().Popups()[1].menu, "mnuSystemAgent");
}

// ---- tooltips and the link ----------------------------------------------------------------

TEST_F(GridInput, TooltipsByMachineImageAndTheLinkLookOfLoadedDatabases) {
    Play("remoteevtsourceview");
    auto& w = Shown(0);
    ui::VSFlexGrid& g = Grid(0);
    // Tooltip by image number of the machine. A machine whose image is not in this map must have
    // an empty tooltip.
    const std::map<int32_t, std::string> tips = {{22, "Audited machine"},
                                                 {34, "Server machine"},
                                                 {52, "Audited machine disconnected"},
                                                 {60, "Remotely audited machine"}};
    // Collects the images met on the way, so the test can't pass just because the scenario lacks
    // the interesting machines.
    std::set<int32_t> seen;
    for (int32_t r = 1; r < g.Rows(); ++r) {
        auto object = g.CellObjectAt(r, 1);
        // Rows without a machine object, such as an empty group, have no image to check.
        if (!object) continue;
        g.UserMouseMoveCell(r, 1);
        const int32_t image = PublicsVrdgui::GetAgentImageIndex(object);
        seen.insert(image);
        auto it = tips.find(image);
        EXPECT_EQ(g.ToolTipText(), it == tips.end() ? std::string() : it->second) << g.TextMatrix(r, 1);
    }
    // Image 52 is not demanded here; its tooltip is checked if the scenario has such a machine.
    EXPECT_TRUE(seen.count(22) && seen.count(34) && seen.count(60));

    // GEM1 is loaded, GEM2 is not.
    const int32_t gem1 = RowOf(0, 6, "GEM1"), gem2 = RowOf(0, 6, "GEM2");
    ASSERT_NE(gem1, -1);
    ASSERT_NE(gem2, -1);
    // Pointer moves over a database cell. shift is the Visual Basic bit mask: 1 Shift, 2 Ctrl, 4
    // Alt, so 3 is Shift with Ctrl.
    struct Case {
        int32_t row;
        int shift;
        const char* tip;
        bool underline;
        // In Visual Basic's colour order the high byte is blue, so 0xFF0000 is pure blue, the
        // usual look of a link.
        int32_t color;
    } cases[] = {
        {gem1, 0, "<Shift> Vexil Hotlink", false, 0},
        {gem1, 1, "<Shift> Vexil Hotlink", true, 0xFF0000},
        {gem1, 2, "<Shift> Vexil Hotlink", false, 0},
        {gem1, 3, "<Shift> Vexil Hotlink", false, 0},
        {gem2, 1, "", false, 0},
    };
    // The order of the rows counts. The second case underlines GEM1's cell, and the third, on the
    // same cell without Shift, must take that off again. The tooltip depends on the database being
    // loaded, not on the keys held.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " shift " + std::to_string(c.shift));
        g.UserMouseMoveCell(c.row, 6, 0, c.shift);
        EXPECT_EQ(g.ToolTipText(), c.tip);
        EXPECT_EQ(g.CellUnderlineAt(c.row, 6), c.underline);
        EXPECT_EQ(g.CellForeColorAt(c.row, 6), c.color);
    }
    // The last link cell gets its plain look back when the pointer leaves it.
    g.UserMouseMoveCell(gem1, 6, 0, 1);
    ASSERT_TRUE(g.CellUnderlineAt(gem1, 6));
    g.UserMouseMoveCell(gem1, 2, 0, 1);
    EXPECT_FALSE(g.CellUnderlineAt(gem1, 6));
    EXPECT_EQ(g.CellForeColorAt(gem1, 6), 0);
    EXPECT_EQ(g.ToolTipText(), "");
    (void)w;
}

TEST_F(GridInput, AModifiedPressOnALoadedGemDatabaseOpensItsReport) {
    // Records the commands that would be started instead of running them, so no browser opens
    // during the test.
    auto runner = std::make_shared<os::RecordingProcessRunner>();
    os::SetProcesses(runner);
    clsRegistryKeyVrdgui machine;
    machine.Handle(os::HKEY_LOCAL_MACHINE);
    // The report's base address is read from this machine-wide key, so it is written before the
    // view is opened and a cell is pressed.
    auto key = machine.CreateKey("SOFTWARE\\Tamsel\\Qor/Management Console", os::KEY_ALL_ACCESS);
    key->SetValue("url", rt::Variant("http://vexil:8080/app"));
    Shown(2);
    ui::VSFlexGrid& g = Grid(2);
    const int32_t gem1 = RowOf(2, 0, "GEM1"), gem2 = RowOf(2, 0, "GEM2"), realTime = RowOf(2, 0, "RealTime");
    // Shift, Ctrl and Alt each open the report of a loaded database, although the hover look above
    // reacts to Shift alone. The plain press comes back as the last case to show that earlier
    // presses leave nothing behind.
    struct Case {
        int32_t row;
        int shift;
        bool opens;
    } cases[] = {{gem1, 0, false}, {gem1, 1, true},      {gem1, 2, true}, {gem1, 4, true},
                 {gem2, 1, false}, {realTime, 2, false}, {gem1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " shift " + std::to_string(c.shift));
        // Emptied per case; otherwise the count would add up over the table.
        runner->started.clear();
        g.UserMouseDownCell(c.row, 0, ui::vbLeftButton, c.shift);
        ASSERT_EQ(runner->started.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            // The address is the last argument of the recorded command: the registered base
            // followed by the query for this database.
            EXPECT_EQ(runner->started[0].back(), "http://vexil:8080/app" + W::VexilCatalogQuery("GEM1"));
        }
    }
}

// ---- clicks, double clicks and keys ----------------------------------------------------------

TEST_F(GridInput, TwoSlowClicksOnOneCellStartAnEditADoubleClickDoesNot) {
    Play("editeventsourcef2");
    auto& w = Shown(1);
    ui::VSFlexGrid& g = Grid(1);
    // The half-second wait passes on the model's clock.
    auto slowClick = [&](int32_t row, int32_t col) {
        // Queued before the click because the click waits inside its handler while events go on
        // being processed. The posted step moves the clock 600 ms ahead during that wait, past the
        // half second.
        ui::Post([] { ui::AdvanceTime(600); });
        g.UserClickCell(row, col);
    };
    // A double click (its press's Click, then the double click within the wait) starts none.
    ui::Post([&] { g.UserDblClickCell(2, 0); });
    // The double click opens a dialog for the event source; this script closes it, so the click
    // can return.
    ui::headless().ScriptModal("", [](ui::Form& f) { f.Unload(); });
    // Returns after the posted double click has run within its wait, which must have withdrawn the
    // pending edit.
    g.UserClickCell(2, 0);
    EXPECT_FALSE(w.m_ClickPending);
    EXPECT_EQ(g.EditWindow(), 0);
    EXPECT_FALSE(w.m_EditStarted);
    // Two slow single clicks on one cell start one.
    slowClick(2, 0);
    // The first slow click just remembers the cell: no editor yet, but m_ClickPending is true. The
    // second on the same cell opens the editor and clears the flag.
    EXPECT_EQ(g.EditWindow(), 0);
    EXPECT_TRUE(w.m_ClickPending);
    slowClick(2, 0);
    EXPECT_NE(g.EditWindow(), 0);
    EXPECT_EQ(g.EditRow(), 2);
    EXPECT_TRUE(w.m_EditStarted);
    EXPECT_TRUE(w.m_EditAllowed);
    EXPECT_FALSE(w.m_ClickPending);
    // Esc closes the editor without writing.
    const std::string name = g.TextMatrix(2, 0);
    // The typed text differs from the cell, so an Esc that wrote it back would show in the
    // comparison below.
    g.UserEditText("changed");
    g.UserKeyDown(ui::vbKeyEscape);
    EXPECT_EQ(g.EditWindow(), 0);
    EXPECT_EQ(g.TextMatrix(2, 0), name);
}

TEST_F(GridInput, DoubleClickAndKeysByCell) {
    // One action on one cell and the single window or message it may lead to. The key picks the
    // action: above 0 a key press, 0 a double click, -1 a double click on the header.
    struct Case {
        const char* name;
        int32_t view, findCol;
        std::string findText;
        int32_t col;
        int key;  // 0: a double click, -1 one on the header row
        // The dialog opened (its class or the words of its "not available" message); "" none.
        const char* opened;
    } cases[] = {
        {"group adds a machine", 0, 0, "New", 0, 0, "frmAddMachineWizard"},
        {"machine: nothing", 0, 1, "Test", 1, 0, ""},
        {"event source: properties", 0, 1, "Test", 2, 0, "frmPlatformProperties"},
        {"schedule: its editor", 0, 1, "QORSERVER", 5, 0, "schedule editor"},
        {"database: load", 2, 0, "GEM1", 0, 0, "oad"},
        {"data processing: database properties", 2, 0, "GEM1", 1, 0, "roperties"},
        {"header row: nothing", 2, 0, "GEM1", 0, -1, ""},
        {"F2 on a schedule: its editor", 0, 1, "QORSERVER", 5, ui::vbKeyF2, "schedule editor"},
        {"F5: nothing", 0, 1, "QORSERVER", 2, ui::vbKeyF5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& w = Shown(c.view);
        ui::VSFlexGrid& g = Grid(c.view);
        int32_t row = RowOf(c.view, c.findCol, c.findText);
        ASSERT_NE(row, -1);
        g.Select(row, c.col);
        // Scripts one modal form, so a dialog is noted and closed at once. It is queued after
        // Shown, which clears the headless state.
        auto shown = RecordModals();
        if (c.key > 0) {
            g.UserPointAt(row, c.col);
            // A fresh copy per case, as the handler is handed a variable and not the table's own
            // entry.
            int key = c.key;
            w.GridViews_KeyDown(c.view, key, 0);
        } else {
            // With -1 the row becomes 0, the header, while the selection stays on the row that was
            // found.
            g.UserDblClickCell(c.key < 0 ? 0 : row, c.col);
        }
        // Dialogs and messages are put into one list because a command may answer with either.
        // Their sum must be exactly one, or zero where nothing is to open.
        std::vector<std::string> came = *shown;
        for (auto& p : Prompts()) came.push_back(p);
        if (!*c.opened) {
            // The streamed part is evaluated on failure alone, when the list has at least one
            // element.
            EXPECT_TRUE(came.empty()) << came.front();
        } else {
            ASSERT_EQ(came.size(), 1u);
            // Looks for a part of the text. "oad" and "roperties" leave out the first letter, so
            // both "Load" and "load" fit.
            EXPECT_NE(came[0].find(c.opened), std::string::npos) << came[0];
        }
        // A double click must not leave an in-cell editor behind, and neither may F2 on a
        // schedule, which is edited in a dialog.
        EXPECT_EQ(g.EditWindow(), 0);
        w.Unload();
    }
}

// Follows the grid's Editable setting through the keys: flexEDKbd after opening, flexEDNone after
// Esc, and flexEDKbd again once F2 has started an edit.
TEST_F(GridInput, EscDeleteAndF2Keys) {
    auto& w = Shown(1);
    ui::VSFlexGrid& g = Grid(1);
    ASSERT_EQ(g.Editable(), ui::flexEDKbd);
    int esc = ui::vbKeyEscape;
    w.GridViews_KeyDown(1, esc, 0);
    EXPECT_EQ(g.Editable(), ui::flexEDNone);
    // F2 on an event source's name opens its text editor.
    const int32_t row = RowOf(1, 4, "Test");
    g.Select(row, 0);
    int f2 = ui::vbKeyF2;
    w.GridViews_KeyDown(1, f2, 0);
    EXPECT_NE(g.EditWindow(), 0);
    // An empty list tells the text editor from a combo box, such as the one a group or database
    // cell gets.
    EXPECT_TRUE(g.EditComboItems().empty());
    EXPECT_EQ(g.Editable(), ui::flexEDKbd);
    // The editor is closed before Delete is tried, so that the key goes to the cell and not to
    // text being edited.
    g.UserCancelEdit();
    // Delete runs the Delete command on the cell: a machine goes to Remove Machine.
    g.Select(row, 4);
    auto shown = RecordModals();
    int del = ui::vbKeyDelete;
    w.GridViews_KeyDown(1, del, 0);
    // Either the dialog comes up, or a message names it as not available; both together, or
    // neither, is a failure.
    ASSERT_EQ(shown->size() + Prompts().size(), 1u);
    if (!Prompts().empty()) {
        EXPECT_NE(Prompts()[0].find("frmRemoveMachineSelect"), std::string::npos) << Prompts()[0];
    }
}

// ---- in-cell editing ---------------------------------------------------------------------------

struct Edit {
    const char* name;
    const char* scenario;
    // findCol and findText locate the row and col is the cell edited. They are the same column
    // when a name is found by itself and then changed, as with "QQQ".
    int32_t view, findCol;
    std::string findText;  // "@lab" the lab machine
    int32_t col;
    std::string text;   // picked or typed; empty: the edit must not open
    // The list must match in content and order. A source that is already in a database is also
    // offered None; one without a database is not: "GEM1|GEM2|None" against "GEM1|GEM2".
    std::string combo;  // the editor's list ("" a text editor)
    std::string cellAfter;
    // Looks at the server objects after the edit, because the cell alone could show a value that
    // was not stored.
    std::function<void()> server;  // what the server holds afterwards
    // Compared exactly, so leaving it out demands that no message appears.
    std::vector<std::string> prompts = {};
    // Runs the edit with the normal-mode error engine, under which messages are shown that the
    // unit-test mode leaves out.
    bool normalMode = false;
    int answer = 0;  // message box answer scripted
};

// Makes three inherited members public, along with the lab machine's name, for the checks kept in
// the table.
class InCellEdits : public GridInput {
  public:
    using GridInput::app;
    using GridInput::InDatabase;
    using GridInput::Source;
    std::string LabName() const { return Lab(); }
};

TEST_F(InCellEdits, EachKindAgainstTheServer) {
    const std::string lab = LabName();
    // Longer than an event source name may be; the old name has to come back.
    const std::string tooLong(300, 'x');
    // Gives "-" for an unknown machine or one without a group, so a failing check prints a
    // readable value instead of following a null pointer.
    auto groupOf = [this](const std::string& machine) {
        auto m = app->GetAgentByName(machine);
        return m && m->Group() ? m->Group()->Name() : std::string("-");
    };
    // The checks capture locals of this function by reference, so they must run before it returns,
    // as they do in the loop below. Many cases come in pairs, one edit accepted and a similar one
    // refused or undone.
    const Edit cases[] = {
        {"machine moved to another group", "scenario1", 0, 1, "Test", 0, "New", "Machines|New|Test", "New",
         [&]() { EXPECT_EQ(groupOf("Test"), "New"); }},
        {"remote source's group refused", "remoteevtsourceview", 0, 2, "RemoteSource", 0, "", "", "Machines",
         [&]() { EXPECT_EQ(groupOf("QORSERVER"), "Machines"); }},
        {"machine without system agent refused", "nosysagent", 0, 1, "DELSYS01", 0, "", "", "Machines",
         [&]() { EXPECT_EQ(groupOf("DELSYS01"), "Machines"); }},
        {"machine name never", "scenario1", 0, 1, "Test", 1, "", "", "Test", [] {}},
        {"event source renamed", "scenario1", 1, 4, "Test", 0, "Oracle2", "", "Oracle2",
         [&]() { EXPECT_NE(Source("Test", "Oracle2"), nullptr); }},
        {"used name restored, no message in the unit-test mode", "eventsrccheckname", 0, 2, "QQQ", 2,
         "Oracle", "", "QQQ", [&]() { EXPECT_NE(Source(lab, "QQQ"), nullptr); }},
        {"used name restored after message 88",
         "eventsrccheckname",
         0,
         2,
         "QQQ",
         2,
         "Oracle",
         "",
         "QQQ",
         [&]() { EXPECT_NE(Source(lab, "QQQ"), nullptr); },
         {"Event source name 'Oracle' for the audited machine '" + lab +
          "'\r\n is already in use and should be changed."},
         true,
         1},
        {"too long a name restored",
         "scenario1",
         1,
         4,
         "Test",
         0,
         tooLong,
         "",
         "Oracle",
         [&]() { EXPECT_NE(Source("Test", "Oracle"), nullptr); },
         {"Event Source name too long."}},
        {"database change leaving GEM1 empty: message 85 answered Yes", "scenario1", 0, 1, "@lab", 6, "GEM2",
         "GEM1|GEM2|None", "GEM2",
         [&]() {
             // No box is expected in this mode and the move goes ahead. Besides the change of
             // database, GEM1, now without a source, must have its load schedule set to Never.
             auto s = Source(lab, "Microsoft Windows");
             EXPECT_TRUE(InDatabase("GEM2", s));
             EXPECT_FALSE(InDatabase("GEM1", s));
             EXPECT_TRUE(app->Databases()->Item("GEM1")->LoadSchedule()->IsNever());
         }},
        {"message 85 answered No keeps it",
         "scenario1",
         0,
         1,
         "@lab",
         6,
         "GEM2",
         "GEM1|GEM2|None",
         "GEM1",
         [&]() {
             // The opposite of the case before: after No the source stays in GEM1, the cell shows
             // GEM1 again and the load schedule is kept.
             auto s = Source(lab, "Microsoft Windows");
             EXPECT_TRUE(InDatabase("GEM1", s));
             EXPECT_FALSE(InDatabase("GEM2", s));
             EXPECT_FALSE(app->Databases()->Item("GEM1")->LoadSchedule()->IsNever());
         },
         {"You want to remove the last platform from GEM database 'GEM1'.\r\nThis action will set the Load "
          "Schedule of "
          "'GEM1' at 'Never'.\r\nDo you want to continue?"},
         true,
         ui::vbNo},
        {"database change without message 85 (old schedule Never)",
         "scenario1",
         0,
         1,
         "Test",
         6,
         "GEM1",
         "GEM1|GEM2|None",
         "GEM1",
         [&]() {
             // Here GEM2 loses the source, but its schedule is Never already, so there is nothing
             // to ask. Normal mode is on to prove it: a question would appear in the prompts,
             // which are expected to be empty.
             auto s = Source("Test", "Oracle");
             EXPECT_TRUE(InDatabase("GEM1", s));
             EXPECT_FALSE(InDatabase("GEM2", s));
         },
         {},
         true},
        {"None takes it out", "scenario1", 0, 1, "Test", 6, "None", "GEM1|GEM2|None", "",
         [&]() { EXPECT_FALSE(InDatabase("GEM2", Source("Test", "Oracle"))); }},
        {"a failing add leaves it where it was", "grideditaddfail", 0, 1, "Test", 6, "GEM1", "GEM1|GEM2|None",
         "GEM2",
         [&]() {
             // The scenario lets the add to GEM1 fail. The source must still be in GEM2
             // afterwards, and must not be lost between the two.
             auto s = Source("Test", "Oracle");
             EXPECT_TRUE(InDatabase("GEM2", s));
             EXPECT_FALSE(InDatabase("GEM1", s));
         }},
        {"empty database cell", "scenario1", 0, 1, "QORSERVER", 6, "GEM2", "GEM1|GEM2", "GEM2",
         [&]() { EXPECT_TRUE(InDatabase("GEM2", Source("QORSERVER", "Microsoft Windows"))); }},
        {"user information source refused", "scenario1", 0, 2, "Grouping Windows", 6, "", "", "",
         [&]() { EXPECT_FALSE(InDatabase("GEM1", Source(lab, "Grouping Windows"))); }},
        {"same audit profile refused", "scenario1", 0, 1, "@lab", 3, "Low",
         "High|Medium|Low|Minimal|Standard|Extended|Custom|None", "Low",
         [&]() {
             // The call log was cleared just before the edit, so a missing ApplyAuditProfile means
             // that choosing the current profile sent nothing to the server.
             auto calls = app->UnitTestCalls();
             EXPECT_EQ(std::find(calls.begin(), calls.end(), "clsLogPlatformInstance.ApplyAuditProfile"),
                       calls.end());
         }},
        {"data processing switched", "scenario1", 2, 0, "GEM1", 1, "Load-time", "Collect-time|Load-time",
         "Load-time", [&]() { EXPECT_EQ(app->Databases()->Item("GEM1")->ProcessData(), 0); }},
        {"same data processing refused", "scenario1", 2, 0, "GEM1", 1, "Collect-time",
         "Collect-time|Load-time", "Collect-time",
         [&]() { EXPECT_EQ(app->Databases()->Item("GEM1")->ProcessData(), 1); }},
        {"real-time database's data processing refused", "scenario1", 2, 0, "RealTime", 1, "", "", "", [] {}},
    };
    // Declared outside the loop so that it outlives each case that installs its address.
    NormalModeEngine normal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the scenario for each case, since the edits change the server's data.
        Play(c.scenario);
        auto& w = Shown(c.view);
        ui::VSFlexGrid& g = Grid(c.view);
        const int32_t row = RowOf(c.view, c.findCol, c.findText == "@lab" ? lab : c.findText);
        ASSERT_NE(row, -1);
        // The Machine View's first lab row may be another source's: take the Windows one.
        int32_t r = row;
        if (c.findText == "@lab") r = g.FindRow("Microsoft Windows", -1, 2);
        // Switched on after the view is open, so just the edit itself runs in normal mode.
        if (c.normalMode) ErrorFeedback::SetErrorPathEngine(&normal);
        // Queued after Shown has cleared the headless state and before the edit that brings up the
        // box.
        if (c.answer) ui::headless().ScriptMsgBox(c.answer);
        app->ClearUnitTestCalls();
        g.Select(r, c.col);
        // Starts the edit directly; the clicks and keys that lead here have tests of their own.
        w.BeginCellEdit(c.view);
        if (c.text.empty()) {
            EXPECT_EQ(g.EditWindow(), 0);
            // A refused cell has neither an editor nor the permission flag, so nothing typed later
            // could be written.
            EXPECT_FALSE(w.m_EditAllowed);
        } else {
            ASSERT_NE(g.EditWindow(), 0);
            std::string combo;
            for (auto& e : g.EditComboItems()) combo += (combo.empty() ? "" : "|") + e;
            EXPECT_EQ(combo, c.combo);
            g.UserEditText(c.text);
            g.UserCommitEdit();
        }
        // The edited row again (a moved machine's rows move).
        if (c.findCol != c.col && c.findText != "@lab") r = g.FindRow(c.findText, -1, c.findCol);
        // The lab row is looked up again by its source. When the searched column is the edited
        // one, the old row number is kept, because the text used for the search may have changed.
        if (c.findText == "@lab") r = g.FindRow("Microsoft Windows", -1, 2);
        ASSERT_NE(r, -1);
        EXPECT_EQ(g.TextMatrix(r, c.col), c.cellAfter);
        c.server();
        EXPECT_EQ(Prompts(), c.prompts);
        // Every way out leaves edit mode closed.
        if (!c.text.empty()) {
            // Holds for accepted, restored and declined edits alike, so that the next key press
            // doesn't fall into a half-finished edit.
            EXPECT_EQ(g.Editable(), ui::flexEDNone);
            EXPECT_FALSE(w.m_EditStarted);
            EXPECT_FALSE(w.m_EditAllowed);
        }
        // Back to the unit-test mode before the next case starts its scenario.
        ErrorFeedback::SetErrorPathEngine(nullptr);
        w.Unload();
    }
}

// ---- audit profiles and credentials ------------------------------------------------------------

class AuditProfiles : public GridInput {
  protected:
    // Looks the source up on each call, so a check after an edit sees the server's present state.
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> Windows() { return Source(Lab(), "Microsoft Windows"); }
    // Edits the lab machine's Windows source's audit profile cell to text.
    void EditProfile(const std::string& text, const std::function<void()>& script = {}) {
        auto& w = Shown(0);
        // Runs after Shown because that clears the headless state; an answer queued earlier could
        // be lost.
        if (script) script();
        ui::VSFlexGrid& g = Grid(0);
        const int32_t row = g.FindRow("Microsoft Windows", -1, 2);
        // Leaves this helper but not the calling test, which goes on to its own checks with row_
        // unset.
        ASSERT_NE(row, -1);
        g.Select(row, 3);
        app->ClearUnitTestCalls();
        w.BeginCellEdit(0);
        ASSERT_NE(g.EditWindow(), 0);
        std::string combo;
        for (auto& e : g.EditComboItems()) combo += (combo.empty() ? "" : "|") + e;
        // rfind with position 0 tests the beginning of the list. Start and end are checked and the
        // middle is left open, so other profiles may be added between Low and None.
        EXPECT_EQ(combo.rfind("High|Medium|Low|", 0), 0u) << combo;
        EXPECT_EQ(combo.substr(combo.size() - 5), "|None");
        g.UserEditText(text);
        g.UserCommitEdit();
        // Kept for the caller, which compares the cell of this row after the edit.
        row_ = row;
    }
    // The prompt answered: OK with the account and password typed, or Cancel.
    void Prompt(std::shared_ptr<int> shown, bool ok, const std::string& user, const std::string& password,
                bool remember) {
        // Everything is captured by copy, as the script runs during the edit, after this function
        // has returned.
        ui::headless().ScriptModal("frmUserPassword", [=](ui::Form& f) {
            auto& p = dynamic_cast<frmUserPassword&>(f);
            // Counting lets a test prove that the prompt appeared once or, with stored
            // credentials, not at all.
            ++*shown;
            p.Texts[frmUserPassword::TextUsername].Text = user;
            p.Texts[frmUserPassword::TextPassword].Text = password;
            p.saveUP->Value = remember ? ui::vbChecked : ui::vbUnchecked;
            // Both unload the prompt (touching it afterwards would load it again).
            p.Commands[ok ? frmUserPassword::CommandOK : frmUserPassword::CommandCancel].UserClick();
        });
    }
    int32_t row_ = -1;
};

TEST_F(AuditProfiles, RaisingWithoutStoredCredentialsAsksAndMayRememberThem) {
    auto shown = std::make_shared<int>(0);
    EditProfile("High", [&] { Prompt(shown, true, "LAB\\admin", "s3cret!", true); });
    EXPECT_EQ(*shown, 1);
    // Profiles are numbered in the order of the list: High is 0, Medium 1 and Low 2.
    EXPECT_EQ(Windows()->AuditProfile(), 0);
    EXPECT_EQ(Windows()->AdministratorName(), "LAB\\admin");
    // The stored password is not readable afterwards; the property gives a fixed mask in its
    // place.
    EXPECT_EQ(Windows()->AdministratorPassword(), vrdeng50::clsLogPlatformInstance::kMask);
    EXPECT_EQ(Grid(0).TextMatrix(row_, 3), "High");
    auto calls = app->UnitTestCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "clsLogPlatformInstance.ApplyAuditProfile"), calls.end());
    // Stems from the checked "remember" box; the next test shows that nothing is stored when the
    // prompt doesn't come up.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "clsLogPlatformInstance.StoreCredentials"), calls.end());
    // The password stays out of the window's prompt and the busy texts.
    EXPECT_EQ(frmUserPassword::instance().Password(), "");
}

TEST_F(AuditProfiles, WithStoredCredentialsNoPromptAndNothingRemembered) {
    // This call is logged too, but EditProfile clears the log before it starts the edit. The check
    // at the end thus sees just what the edit did.
    Windows()->StoreCredentials("LAB\\admin", "stored-secret");
    auto shown = std::make_shared<int>(0);
    // The prompt is scripted although none is expected: if one came, it would be answered and
    // counted, and the check for 0 would fail.
    EditProfile("Medium", [&] { Prompt(shown, true, "x", "y", false); });
    EXPECT_EQ(*shown, 0);
    EXPECT_EQ(Windows()->AuditProfile(), 1);
    EXPECT_EQ(Grid(0).TextMatrix(row_, 3), "Medium");
    auto calls = app->UnitTestCalls();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "clsLogPlatformInstance.StoreCredentials"), calls.end());
}

TEST_F(AuditProfiles, ACancelledPromptChangesNothingAndEndsEditing) {
    auto shown = std::make_shared<int>(0);
    EditProfile("High", [&] { Prompt(shown, false, "", "", false); });
    EXPECT_EQ(*shown, 1);
    // 2 is Low, the profile before the edit. Cancelling must leave the server, the cell and the
    // edit state as they were and send no ApplyAuditProfile.
    EXPECT_EQ(Windows()->AuditProfile(), 2);
    EXPECT_EQ(Grid(0).TextMatrix(row_, 3), "Low");
    EXPECT_EQ(Grid(0).Editable(), ui::flexEDNone);
    EXPECT_FALSE(frmMDIAuditSystem::instance().m_EditStarted);
    auto calls = app->UnitTestCalls();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "clsLogPlatformInstance.ApplyAuditProfile"), calls.end());
}

TEST_F(AuditProfiles, WithoutThePromptInThisBuildTheUserIsTold) {
    // Takes the prompt out of the window registry before the edit, so the edit finds none to show.
    // It must then leave the profile alone and put up one message.
    frame::UnregisterWindow(frame::wnd::UserPassword);
    EditProfile("High");
    EXPECT_EQ(Windows()->AuditProfile(), 2);
    EXPECT_EQ(Grid(0).TextMatrix(row_, 3), "Low");
    EXPECT_EQ(Prompts().size(), 1u);
}

// ---- the load-schedule question ------------------------------------------------------------------

TEST_F(GridInput, LoadScheduleQuestionAsksOnlyOutsideTheUnitTestMode) {
    // In the unit-test mode the second argument comes straight back as the answer, here 6, which
    // is Yes in Visual Basic, and no box is shown.
    EXPECT_EQ(W::ShowLoadScheduleNeverQuestionnaire("GEM1", 6), 6);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    NormalModeEngine normal;
    ErrorFeedback::SetErrorPathEngine(&normal);
    ui::headless().ScriptMsgBox(ui::vbNo);
    // The scripted No wins over the 6 passed in, which shows that the value now comes from the
    // box.
    EXPECT_EQ(W::ShowLoadScheduleNeverQuestionnaire("GEM1", 6), ui::vbNo);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Load Schedule GEM1");
    // One separator at the end is removed; those between entries stay.
    EXPECT_EQ(W::StripTrailingSeparator("a|b|"), "a|b");
    EXPECT_EQ(W::StripTrailingSeparator("a|b"), "a|b");
    EXPECT_EQ(W::StripTrailingSeparator(""), "");
}

}  // namespace
}  // namespace audittest

namespace audittest {
namespace {
// The source's menu entry Properties... opens the event source properties
// dialog on that source, at its first tab, over the frame.
TEST_F(GridInput, TheSourcesMenuOpensItsProperties) {
    (void)&frmPlatformProperties::instance;  // links the dialog and its registration
    auto& w = Shown(0);
    ui::VSFlexGrid& g = Grid(0);
    const int32_t row = RowOf(0, 1, "Test");
    ASSERT_NE(row, -1);
    // The cell holds the source object itself. It is fetched before the press, to be compared with
    // what the dialog is given.
    auto source = std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(g.CellObjectAt(row, 2));
    ASSERT_NE(source, nullptr);
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> shownWith;
    // Both answers are queued before the press, because the menu and the dialog it opens run
    // inside that one call.
    ui::headless().ScriptPopup("mnuSystemPlatformProperties");
    ui::headless().ScriptModal("frmPlatformProperties", [&](ui::Form& f) {
        auto& d = dynamic_cast<frmPlatformProperties&>(f);
        shownWith = d.Platform();
        // Cancel ends the modal dialog, so the press can return.
        d.Commands[frmPlatformProperties::CmdCancel].UserClick();
    });
    g.UserMouseDownCell(row, 2, ui::vbRightButton);
    ASSERT_EQ(ui::headless().Popups().size(), 1u);
    EXPECT_EQ(ui::headless().Popups()[0].picked, "mnuSystemPlatformProperties");
    // Compares pointers: the dialog must work on the very object from the cell, not on another
    // source of the same name.
    EXPECT_EQ(shownWith, source);
    EXPECT_TRUE(Prompts().empty());
    (void)w;
}

TEST_F(GridInput, ARemoteSourcesMenu) {
    Play("remoteevtsourceview");
    auto& w = Shown(0);
    ui::VSFlexGrid& g = Grid(0);
    const int32_t row = RowOf(0, 2, "RemoteSource");
    ASSERT_NE(row, -1);
    g.UserMouseDownCell(row, 2, ui::vbRightButton);
    // Errors logged during the press are reported before the popup count is checked; otherwise a
    // missing menu would end the test without its cause.
    for (auto& e : app->ErrorLog()) ADD_FAILURE() << e.message;
    ASSERT_EQ(ui::headless().Popups().size(), 1u);
    // A remote source gets the same menu as a local one.
    EXPECT_EQ(ui::headless().Popups()[0].menu, "mnuSystemPlatform");
    (void)w;
}
}  // namespace
}  // namespace audittest
