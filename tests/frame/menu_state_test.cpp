// The frame's menu and tool state by action id, in both layouts: the tables the
// load and the first activation build, SetMenuState, MenuIsChecked,
// DisableAllMenus and UpdateMenus with the roles and the hand-over to the
// active child window.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CommandsFixture.h"
#include "core/frmFind.h"
#include "frame/ToolTableLayout.h"

namespace {

using frame::ActionId;
using frametest::Layout;

// Tests declared with TEST_P run once per layout. Those declared with TEST_F on this same class
// have no parameter, so they must name their layout and not call GetParam.
class MenuState : public frametest::CommandsTest, public ::testing::WithParamInterface<Layout> {};

INSTANTIATE_TEST_SUITE_P(BothLayouts, MenuState, ::testing::Values(Layout::ToolId, Layout::Classic),
                         [](const auto& info) {
                             return std::string(info.param == Layout::Classic ? "Classic" : "ToolId");
                         });

TEST_P(MenuState, TheTablesOfTheLayoutInUseHoldTheDesignedControls) {
    frmMain& f = Start(GetParam());
    int tools = 0, items = 0, buttons = 0;
    for (ActionId id = 1; id <= frame::kActionCount; ++id) {
        SCOPED_TRACE(id);
        const frame::ActionRow& row = frame::Row(id);
        if (ui::Tool* t = f.ToolOfAction(id)) {
            ++tools;
            EXPECT_EQ(t->ID(), row.ToolId);
            EXPECT_EQ(t, f.SSActiveToolBars->Tools.Find(row.ToolId));
        }
        if (ui::Menu* m = f.MenuItemOfAction(id)) {
            ++items;
            EXPECT_EQ(m, &f.Menu(row.MenuItem));
        }
        if (ui::Button* b = f.ButtonOfAction(id)) {
            ++buttons;
            EXPECT_EQ(b, &f.Toolbar->Buttons(row.Button));
            EXPECT_EQ(b->Image().ToLong(), row.ButtonImage);
        }
        // The way back from tool id to action id works in the ToolId layout alone; in Classic, or
        // for a row without a tool id, it gives 0, which is no valid action.
        EXPECT_EQ(f.ToolId2ActionId(std::string(row.ToolId)),
                  GetParam() == Layout::ToolId && !row.ToolId.empty() ? id : 0);
    }
    if (GetParam() == Layout::ToolId) {
        // These counts are written out, so a row added to or taken from the table means changing
        // them here as well.
        EXPECT_EQ(tools, 70);
        // The tables of the layout not in use stay empty.
        EXPECT_EQ(items + buttons, 0);
        EXPECT_TRUE(f.MenuIsChecked(33));
    } else {
        EXPECT_EQ(tools, 0);
        EXPECT_EQ(items, frame::kMenuTableCount);
        EXPECT_EQ(buttons, 24);
        EXPECT_EQ(f.MenuItemOfAction(71), &f.Menu("mnuHelp"));
        EXPECT_EQ(f.MenuItemOfAction(72), &f.Menu("mnuHelpAbout"));
        // Having no menu item here, these ids would break a plain list of expected ids; the tests
        // below therefore filter theirs through Holds.
        for (ActionId id : {63, 64, 65, 66}) EXPECT_EQ(f.MenuItemOfAction(id), nullptr) << id;
    }
    // The menu bar shown is the one of the layout.
    EXPECT_EQ(f.SSActiveToolBars->Visible(), GetParam() == Layout::ToolId);
    EXPECT_EQ(f.Menu("mnuFile").Visible(), GetParam() == Layout::Classic);
    EXPECT_EQ(f.Toolbar->Visible(), GetParam() == Layout::Classic);
}

TEST_P(MenuState, WhileTheFirstLogonIsAskedOnlyHelpIsEnabled) {
    SetLayout(GetParam());
    std::vector<ActionId> enabled, buttons;
    // The script runs while the start-up waits for the logon, which is the moment to be examined.
    // The results are stored and compared after the start-up has ended.
    ui::headless().ScriptModal("frmLogon", [&](ui::Form& logon) {
        frmMain& f = frmMain::instance();
        enabled = EnabledIds(f);
        for (ActionId id = 1; id <= frame::kActionCount; ++id)
            if (ui::Button* b = f.ButtonOfAction(id); b && b->Enabled()) buttons.push_back(id);
        // The windows of the main toolbar wait for a session too.
        if (GetParam() == Layout::ToolId)
            for (const char* tool :
                 {"ID_MAINSYSTEM", "ID_MAINAUDIT", "ID_MAINGEMDBS", "ID_MAINPOLICIES", "ID_MAINUSERS"})
                EXPECT_FALSE(f.SSActiveToolBars->Tools(tool).Enabled()) << tool;
        // Logs on for real before closing the dialog, so that the start-up can go on to its end.
        PublicsVrdgui::Application->Logon("qorroot", RootPassword());
        logon.Unload();
    });
    frame::Main();
    ui::DoEvents();
    frmSplash_Click();
    ui::DoEvents();
    // Proves that the script ran, since the logon happens there; otherwise the lists would be
    // empty simply because nothing was collected.
    ASSERT_TRUE(PublicsVrdgui::Application->LoggedOn());
    std::vector<ActionId> help;
    for (ActionId id : {71, 72})
        if (Holds(frmMain::instance(), id)) help.push_back(id);
    EXPECT_EQ(enabled, help);
    // Only Classic has toolbar buttons, and of these just the one of 71 may be enabled.
    EXPECT_EQ(buttons, GetParam() == Layout::Classic ? std::vector<ActionId>{71} : std::vector<ActionId>{});
}

// Logged on, the frame's Tools commands stay as the session gives them: a
// window's update starts with DisableAllMenus and never sets them again.
TEST_P(MenuState, DisableAllMenusKeepsTheCheckMarksAndLeavesHelpAndTools) {
    frmMain& f = Start(GetParam());
    // Everything starts enabled and only 59 and 33 are checked, so the loop below can tell a
    // cleared mark from one that was not there.
    for (ActionId id = 1; id <= frame::kActionCount; ++id) f.SetMenuState(id, true, id == 59 || id == 33);
    f.DisableAllMenus();
    const std::set<ActionId> stay{61, 63, 65, 66, 71, 72};  // qorroot holds QORADAUD
    for (ActionId id = 1; id <= frame::kActionCount; ++id) {
        SCOPED_TRACE(id);
        // An id without a control in this layout has no state to check.
        if (!Holds(f, id)) continue;
        EXPECT_EQ(Enabled(f, id), stay.count(id) == 1);
        EXPECT_EQ(f.MenuIsChecked(id), id == 59 || id == 33);
        if (ui::Button* b = f.ButtonOfAction(id)) {
            // The toolbar button has to follow its menu item: of all ids with a button, 71 alone
            // stays enabled.
            EXPECT_EQ(b->Enabled(), id == 71);
            EXPECT_EQ(b->Value(), id == 59 ? ui::tbrPressed : ui::tbrUnpressed);
        }
    }
    ASSERT_TRUE(f.Logoff(false));
    // The same call after a logoff disables the Tools commands too, so what it leaves enabled
    // depends on the session and is no fixed list.
    f.DisableAllMenus();
    for (ActionId id : {61, 63, 65, 66}) EXPECT_FALSE(Enabled(f, id)) << id;
    if (GetParam() == Layout::ToolId) {
        // The frame's own record of the mark; the tool's look stays.
        EXPECT_EQ(f.ToolOfAction(59)->State(), 0);
    } else {
        // In Classic the mark sits on the menu item itself and outlives both the disabling and the
        // logoff.
        EXPECT_TRUE(f.Menu("mnuRulesHidden").Checked());
    }
}

TEST_P(MenuState, SetMenuStateAndItsEdges) {
    frmMain& f = Start(GetParam());
    auto& find = frmFind::instance();
    f.SetMenuState(5, true, false);
    // Id 5 has a side effect: its enabled state is passed on to the Find window as Applicable, in
    // both directions.
    EXPECT_TRUE(find.Applicable());
    f.SetMenuState(5, false, false);
    EXPECT_FALSE(find.Applicable());

    // Ids that hold nothing in the layout change nothing.
    const auto before = EnabledIds(f);
    // Id 18 has no control in either layout, 70 none in ToolId and 93 none in Classic. Such ids
    // are accepted and ignored, and no check mark is recorded for them.
    f.SetMenuState(18, true, true);
    f.SetMenuState(GetParam() == Layout::ToolId ? 70 : 93, true, true);
    EXPECT_EQ(EnabledIds(f), before);
    EXPECT_FALSE(f.MenuIsChecked(18));

    // The valid range is 1 to 96. Just outside it an error is raised, in contrast to an id in
    // range that has no control.
    for (ActionId id : {0, 97, -1}) {
        EXPECT_THROW(f.SetMenuState(id, true, false), rt::Error) << id;
        EXPECT_THROW((void)f.MenuIsChecked(id), rt::Error) << id;
    }
}

TEST_F(MenuState, ToolIdLayoutChecksTheRecordNotTheTool) {
    frmMain& f = Start(Layout::ToolId);
    ui::Tool& tool = *f.ToolOfAction(31);
    f.SetMenuState(31, true, true);
    EXPECT_TRUE(f.MenuIsChecked(31));
    // The tool shows nothing of the mark, so code that needs it must ask MenuIsChecked; the
    // enabled state, in contrast, goes to the tool itself.
    EXPECT_EQ(tool.State(), 0);
    EXPECT_TRUE(tool.Enabled());
    f.SetMenuState(31, false, false);
    EXPECT_FALSE(f.MenuIsChecked(31));
    EXPECT_FALSE(tool.Enabled());
}

TEST_F(MenuState, ClassicLayoutBeforeTheToolbarIsBuiltSetsTheMenuItemAlone) {
    SetLayout(Layout::Classic);
    frmMain& f = ShownFrameWithoutStartUp();  // the first activation never ran
    EXPECT_EQ(f.ButtonOfAction(7), nullptr);
    // The button is still null, so SetMenuState has to skip it and set the item alone. Enabled and
    // checked get opposite values, so that mixing them up would show.
    f.SetMenuState(7, false, true);
    EXPECT_FALSE(f.Menu("mnuEditCut").Enabled());
    EXPECT_TRUE(f.Menu("mnuEditCut").Checked());
}

// ---- UpdateMenus ------------------------------------------------------------------------

TEST_P(MenuState, LoggedOffEverythingButHelpEndsDisabled) {
    frmMain& f = Start(GetParam());
    // A focused pane tree enables policy commands even without a session, so the mark must be off
    // for this expectation to hold.
    f.NavigateActive(false);
    ASSERT_TRUE(f.Logoff(false));
    // All are enabled beforehand, so each one found disabled later was switched off by
    // UpdateMenus.
    for (ActionId id = 1; id <= frame::kActionCount; ++id) f.SetMenuState(id, true, false);
    f.UpdateMenus();
    std::vector<ActionId> expected;
    for (ActionId id : {71, 72})
        if (Holds(f, id)) expected.push_back(id);
    EXPECT_EQ(EnabledIds(f), expected);
    // The repaint is suspended during the update; a count not back at 0 would leave the toolbars
    // frozen.
    EXPECT_EQ(f.RepaintSuspendCount(), 0);
    EXPECT_TRUE(f.SSActiveToolBars->Redraw());
}

TEST_P(MenuState, TheFramesOwnStepFollowsTheRoles) {
    struct Case {
        std::string user;
        std::vector<std::string> roles;
        bool system;
    };
    const Case cases[] = {
        {"", {}, true},
        {"nosys", frametest::RolesBut({"QORADSYS", "QORADAUD"}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        frametest::ResetConsole();
        // The user has to exist before Start logs on with it. An empty name needs no user made and
        // runs as qorroot.
        if (!c.user.empty()) MakeUser(c.user, c.roles);
        frmMain& f = Start(GetParam(), c.user);
        f.NavigateActive(false);
        f.UpdateMenus();
        std::set<ActionId> expected;
        if (c.system) expected.insert(12);
        expected.insert(63);  // only the tool-ID layout holds it
        // The call with true serves as a question: its answer decides whether 65 is expected, so
        // the test follows the frame's own rule and does not repeat role names. Id 66 is handled
        // alike.
        if (f.ImportLogData(true)) expected.insert(65);
        if (f.SetExportSchedule(true)) expected.insert(66);
        expected.insert(61);  // only the classic layout holds it
        for (ActionId id : {71, 72}) expected.insert(id);
        std::vector<ActionId> held;
        // The set is sorted, so the ids that remain come out ascending, the order in which
        // EnabledIds is compared.
        for (ActionId id : expected)
            if (Holds(f, id)) held.push_back(id);
        EXPECT_EQ(EnabledIds(f), held);
    }
}

TEST_P(MenuState, TheActiveChildSetsItsOwnCommandsAfterTheFrame) {
    frmMain& f = Start(GetParam());
    f.NavigateActive(false);
    auto& users = frametest::FakeUsers::instance();
    // The child works after the frame's step and starts by disabling everything again, as a real
    // window does. That is why 12, which the frame enables for this user, is missing from the
    // expected set.
    users.onUpdateMenus = [&] {
        f.DisableAllMenus();
        f.SetMenuState(82, true, false);
    };
    users.Show();
    ASSERT_EQ(f.ActiveForm(), &users);
    // Showing the window may already have asked for an update, so the count starts anew and the
    // single call can be checked.
    users.menuUpdates = 0;
    f.UpdateMenus();
    EXPECT_EQ(users.menuUpdates, 1);
    std::set<ActionId> expected{61, 63, 65, 66, 71, 72, 82};  // the Tools commands stay
    std::vector<ActionId> held;
    for (ActionId id : expected)
        if (Holds(f, id)) held.push_back(id);
    EXPECT_EQ(EnabledIds(f), held) << "12 is the child's to set";

    // The Policy Explorer sets its own commands too.
    auto& explorer = frametest::FakeExplorer::instance();
    explorer.onUpdateMenus = [&] {
        f.DisableAllMenus();
        f.SetMenuState(41, true, false);
    };
    explorer.Show();
    ASSERT_EQ(f.ActiveForm(), &explorer);
    f.UpdateMenus();
    EXPECT_EQ(explorer.menuUpdates, 1);
    EXPECT_EQ(Enabled(f, 41), Holds(f, 41));
    // Picks the Tools command that the layout holds: 63 in ToolId, 61 in Classic.
    EXPECT_TRUE(Enabled(f, GetParam() == Layout::ToolId ? 63 : 61));

    // Nor while a pane tree has the focus.
    users.Show();
    // The users window is still the active child, but the focused tree takes its place, so its
    // handler must not be called.
    f.NavigateActive(true);
    users.menuUpdates = 0;
    f.UpdateMenus();
    EXPECT_EQ(users.menuUpdates, 0);
}

TEST_P(MenuState, APaneTreeWithTheFocusEnablesThePolicyCommandsByRole) {
    struct Case {
        std::string user;
        std::vector<std::string> roles;
        bool loggedOn;
    };
    const Case cases[] = {
        {"", {}, false},
        {"editor", frametest::RolesBut({"QORDLPOL"}), true},
        {"", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + (c.loggedOn ? " logged on" : " logged off"));
        frametest::ResetConsole();
        if (!c.user.empty()) MakeUser(c.user, c.roles);
        frmMain& f = Start(GetParam(), c.user);
        if (!c.loggedOn) {
            // The case without a session is reached by starting normally and logging off
            // afterwards.
            ASSERT_TRUE(f.Logoff(false));
        }
        f.NavigateActive(true);
        f.UpdateMenus();
        // These three depend on neither session nor role. PolicyNew is asked in each case as well,
        // even when logged off.
        std::set<ActionId> expected{36, 48, 34};
        if (f.PolicyNew(true)) expected.insert(37);
        if (c.loggedOn) {
            if (f.PolicyDuplicate(true)) expected.insert(44);
            if (f.PolicyRename(true)) expected.insert(45);
            if (f.PolicyExport(true)) expected.insert(49);
            // The user named editor lacks just QORDLPOL, so for it 46 and 47 must stay disabled
            // while the other commands follow the frame's answers.
            if (c.user.empty()) {  // qorroot holds QORDLPOL
                if (f.PolicyDelete(true)) expected.insert(47);
                if (f.PolicyCommit(true)) expected.insert(46);
            }
            expected.insert(63);
            expected.insert(61);
            expected.insert(12);
            if (f.ImportLogData(true)) expected.insert(65);
            if (f.SetExportSchedule(true)) expected.insert(66);
        }
        for (ActionId id : {71, 72}) expected.insert(id);
        std::vector<ActionId> held;
        for (ActionId id : expected)
            if (Holds(f, id)) held.push_back(id);
        EXPECT_EQ(EnabledIds(f), held);
    }
}

TEST_F(MenuState, AFailingStepLeavesTheRepaintSwitchOn) {
    frmMain& f = Start(Layout::ToolId);
    auto& users = frametest::FakeUsers::instance();
    users.onUpdateMenus = [] { rt::Raise(5, "test", "failing child"); };
    users.Show();
    // The child's error passes through UpdateMenus to the caller, yet the suspended repaint has to
    // be restored on the way out.
    EXPECT_THROW(f.UpdateMenus(), rt::Error);
    EXPECT_EQ(f.RepaintSuspendCount(), 0);
    EXPECT_TRUE(f.SSActiveToolBars->Redraw());
    // The catch does not empty the error record, so it is cleared here and cannot mislead what
    // runs next.
    rt::Err().Clear();
}

TEST_F(MenuState, AnUnloadedFrameIsNotLoadedAgainByItsMenus) {
    frmMain& f = Start(Layout::ToolId);
    f.Unload();
    ASSERT_FALSE(f.IsLoaded());
    // Touching a control of an unloaded form would load it again. Each of these four calls must
    // therefore notice that the frame is gone and return, without an error, before it reaches a
    // control.
    f.UpdateMenus();
    f.UpdateMainToolbar("ID_MAINSYSTEM", 0);
    f.UpdateMainToolBarAccess();
    f.SetMenuState(7, true, false);
    EXPECT_FALSE(f.IsLoaded());
}

}  // namespace
