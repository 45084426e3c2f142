// The frame opening and raising its child windows, its two Tools dialogs, the
// count of open policy editors and the suspension of repainting.
#include "PaneFixture.h"
#include "contracts/Policies.h"
#include "os/Settings.h"

namespace {

using frametest::FakeAlerts;
using frametest::FakeAudit;
using frametest::FakeEditor;
using frametest::FakeExplorer;
using frametest::FakeUsers;
using frametest::Journal;
using frametest::PaneTest;

// Each test opens windows through the frame and then reads the journal, the fakes' fields or the
// recorded message boxes.
class ChildWindows : public PaneTest {
  protected:
    static ui::Tool& Tool(frmMain& f, const char* id) { return f.SSActiveToolBars->Tools(id); }
    // Null when no message box was recorded. The pointer refers to an entry in the recorded list,
    // so read it at once and do not keep it across Clear.
    static const ui::MsgBoxRequest* LastBox() {
        const auto& boxes = ui::headless().MsgBoxes();
        return boxes.empty() ? nullptr : &boxes.back().request;
    }
    // The icon sits in bits 4 to 6 of the button flags. An exclamation icon (0x30) with Yes and No
    // buttons (4) is 0x34, and the mask leaves 0x30.
    static int32_t Icon(const ui::MsgBoxRequest& r) { return r.buttons & 0x70; }
};

TEST_F(ChildWindows, ARefusedRoleShowsMessage51AndOpensNothing) {
    struct Case {
        const char* scenario;
        const char* tool;
        const char* text;
    };
    // Each missing role is tried through two tool ids, which must lead to the same refusal.
    const Case cases[] = {
        {"noaudrole", "ID_MAINREALTIMEALERT", "Insufficient rights (Audit role)."},
        {"noaudrole", "ID_VIEW_RTAVIEW", "Insufficient rights (Audit role)."},
        {"nousrmnrole", "ID_MAINUSERS", "Insufficient rights (Administer Vorlane users role)."},
        {"nousrmnrole", "ID_VIEW_USERVIEW", "Insufficient rights (Administer Vorlane users role)."},
    };
    // With the windows registered, a failure to open can only come from the role and not from an
    // unavailable window.
    RegisterFakes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        frmMain& f = Frame(c.scenario, true);
        // The second argument asks for a check only: the answer is the same refusal, but without a
        // message.
        EXPECT_FALSE(f.OpenViewByToolId(Tool(f, c.tool), true, false));
        EXPECT_EQ(LastBox(), nullptr) << "check-only shows nothing";
        EXPECT_FALSE(f.OpenViewByToolId(Tool(f, c.tool), false, false));
        ASSERT_NE(LastBox(), nullptr);
        EXPECT_EQ(LastBox()->prompt, c.text);
        EXPECT_EQ(Icon(*LastBox()), ui::vbExclamation) << "from the toolbar: the catalogue's icon";
        // hasInstance comes first so that the question itself does not create the window.
        EXPECT_FALSE(FakeAlerts::hasInstance() && FakeAlerts::instance().IsLoaded());
        EXPECT_FALSE(FakeUsers::hasInstance() && FakeUsers::instance().IsLoaded());
        // The next pass starts another scenario and expects no message at first, so the frame, the
        // mode and the recorded boxes all have to go.
        f.Unload();
        EndUnitTestMode();
        ui::headless().Clear();
    }
}

TEST_F(ChildWindows, TheAlertNodeOfTheNavigationPaneRefusesWithTheCriticalIcon) {
    RegisterFakes();
    frmMain& f = Frame("noaudrole", true);
    // OpenNavigateNode works on the node picked in the tree, so the click has to come first.
    Pick(f, "Alert Maintenance");
    EXPECT_FALSE(f.OpenNavigateNode(false));
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->prompt, "Insufficient rights (Audit role).");
    // The text is the same as from the toolbar; only the icon differs.
    EXPECT_EQ(Icon(*LastBox()), ui::vbCritical);
}

TEST_F(ChildWindows, BringingForwardPreparesPlacesShowsAndCompletesTheWindow) {
    RegisterFakes();
    frmMain& f = Frame();
    // Both records are saved before the windows exist. The numbers 4 and 2 are those the fakes for
    // users and explorer were given.
    f.SaveWindowState(4, 0, 111, 222, 5000, 4000, -1, -1);
    f.SaveWindowState(2, 0, 333, 444, 3000, 6000, -1, -1);
    // The third argument forces the saved place, so left 111 and width 5000 must arrive at the
    // window.
    ASSERT_TRUE(f.OpenViewByToolId(Tool(f, "ID_MAINUSERS"), false, true));
    // The order matters: the window is loaded first, and the redraw is prepared and completed
    // afterwards, once each.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Users.Load", "Users.PrepareRedraw", "Users.CompleteRedraw"}));
    FakeUsers& users = FakeUsers::instance();
    EXPECT_TRUE(users.Visible());
    EXPECT_EQ(users.Left(), 111) << "forced: the record is applied";
    EXPECT_EQ(users.Width(), 5000);
    EXPECT_TRUE(Tool(f, "ID_WINDOW_USERMANAGEMENT").Visible());

    // The same path without forcing. Record 2 holds a left of 333, which the window must not take.
    ASSERT_TRUE(f.OpenViewByToolId(Tool(f, "ID_VIEW_POLICYVIEW"), false, false));
    FakeExplorer& explorer = FakeExplorer::instance();
    EXPECT_TRUE(explorer.Visible());
    EXPECT_NE(explorer.Left(), 333) << "not forced: opened in the normal state without its place";
    EXPECT_EQ(explorer.WindowState(), ui::vbNormal);
    EXPECT_EQ(Tool(f, "ID_VIEW_POLICYEXPLORER").State(), 1);
    EXPECT_TRUE(Tool(f, "ID_WINDOW_POLICYEXPLORER").Visible());
    EXPECT_EQ(f.ActiveForm(), &explorer);

    // Asked again, the open window is brought back to the front.
    Journal().clear();
    ASSERT_TRUE(f.OpenViewByToolId(Tool(f, "ID_MAINUSERS"), false, false));
    // No "Users.Load" this time, because the loaded window is used again.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Users.PrepareRedraw", "Users.CompleteRedraw"}));
}

TEST_F(ChildWindows, TheAlertWindowIsNeverPlacedAtItsSavedPosition) {
    RegisterFakes();
    frmMain& f = Frame();
    // State 2 is maximised. Even though the call below forces the place, the alert window must
    // come up in the normal state.
    f.SaveWindowState(5, 2, 0, 0, 0, 0, -1, -1);
    ASSERT_TRUE(f.OpenViewByToolId(Tool(f, "ID_MAINREALTIMEALERT"), false, true));
    EXPECT_EQ(FakeAlerts::instance().WindowState(), ui::vbNormal);
    EXPECT_TRUE(Tool(f, "ID_WINDOW_REALTIMEALERTMAINTENANCE").Visible());
}

TEST_F(ChildWindows, OpenersDoNothingForUnknownToolsWithoutASessionOrForAMissingWindow) {
    // The fakes are left unregistered on purpose, so every window counts as missing.
    frmMain& f = Frame();
    // A tool that opens no view is turned down without a message, unlike a known tool whose window
    // is missing.
    EXPECT_FALSE(f.OpenViewByToolId(Tool(f, "ID_EDIT_COPY"), false, false));
    EXPECT_EQ(LastBox(), nullptr);
    EXPECT_FALSE(f.OpenViewByToolId(Tool(f, "ID_MAINUSERS"), false, false));
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->prompt, "The user management window is not available in this build.");
    EXPECT_FALSE(f.OpenSystemAuditView(1, false, false));
    EXPECT_EQ(LastBox()->prompt, "The System Audit window is not available in this build.");
    EXPECT_FALSE(f.SystemAuditIsLoaded());
    ui::headless().Clear();
    // The same tool gave the message about the missing window a moment ago. After the logoff it
    // gives none, so the session is checked before the window is looked up.
    PublicsVrdgui::Application->Logoff();
    EXPECT_FALSE(f.OpenViewByToolId(Tool(f, "ID_MAINUSERS"), false, false));
    EXPECT_EQ(LastBox(), nullptr);
}

TEST_F(ChildWindows, TheSystemAuditViewOpensInItsViewWithItsWindowMenuEntry) {
    RegisterFakes();
    frmMain& f = Frame();
    ASSERT_TRUE(f.OpenViewByToolId(Tool(f, "ID_MAINAUDIT"), false, false));
    FakeAudit& audit = FakeAudit::instance();
    EXPECT_EQ(audit.view, 1);
    EXPECT_TRUE(audit.Visible());
    EXPECT_TRUE(f.SystemAuditIsLoaded());
    // Of the three window menu entries only the one for the open view, here view 1, may be
    // visible.
    EXPECT_FALSE(Tool(f, "ID_WINDOW_MACHINES").Visible());
    EXPECT_TRUE(Tool(f, "ID_WINDOW_EVENTSOURCES").Visible());
    EXPECT_FALSE(Tool(f, "ID_WINDOW_DATABASES").Visible());
    EXPECT_TRUE(Tool(f, "ID_VIEW_TOOLBARS_mnuSYSTEMAUDIT").Enabled());
    // The controls are resized last, after all other journalled steps.
    EXPECT_EQ(Journal().back(), "Audit.ResizeControls");
    // Check-only opens nothing.
    EXPECT_FALSE(f.OpenSystemAuditView(2, true, false));
    // View 2 was asked for in the check, yet the open window still has view 1.
    EXPECT_EQ(audit.view, 1);
}

TEST_F(ChildWindows, SwitchingViewsKeepsEachGridViewsSortAndPlace) {
    RegisterFakes();
    frmMain& f = Frame();
    // Starting the unit-test mode leaves this switch on, and with it on nothing would be stored.
    f.SkipGridViewSettings = false;
    ASSERT_TRUE(f.OpenSystemAuditView(0, false, false));
    FakeAudit& audit = FakeAudit::instance();
    // Set directly on the fake, as if the user had sorted the grid. These values belong to view 0,
    // which is open now.
    audit.sortCol = 2;
    audit.sortOrder = 0;
    // The position is stored only for a window that is not maximised, so the state is set before
    // the move.
    audit.WindowState = ui::vbNormal;
    audit.Move(100, 200, 6000, 5000);
    ASSERT_TRUE(f.OpenSystemAuditView(2, false, false));
    const std::string app(frame::kWindowStatesApp);
    // Leaving view 0 stores its settings under the window name followed by the view number. The
    // empty default would show up if nothing had been written.
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem0", "SortCol", ""), "2");
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem0", "SortOrder", ""), "0");
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem0", "Left", ""), "100");
    EXPECT_EQ(audit.sortCol, 0) << "the database view had nothing stored";
    EXPECT_EQ(audit.sortOrder, 1);

    // Moved elsewhere while view 2 is open. A left of 100 further down can then only come from
    // what was stored for view 0.
    audit.Move(900, 900, 4000, 3000);
    ASSERT_TRUE(f.OpenSystemAuditView(0, false, false));
    EXPECT_EQ(audit.sortCol, 2);
    EXPECT_EQ(audit.sortOrder, 0);
    EXPECT_EQ(audit.Left(), 100);
    EXPECT_EQ(audit.Height(), 5000);
}

TEST_F(ChildWindows, GridSettingsGoToTheSectionOfTheViewAndAreSkippedInTheUnitTestMode) {
    RegisterFakes();
    frmMain& f = Frame();
    FakeAudit& audit = FakeAudit::instance();
    audit.Show();
    // The view number goes into the section name as it is, so -1 gives "frmMDIAuditSystem-1".
    audit.view = -1;
    audit.sortCol = 4;
    const std::string app(frame::kWindowStatesApp);
    f.StoreGridViewSettings();
    // The default "none" stands for a missing key, so it cannot be mistaken for a stored number.
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem-1", "SortCol", "none"), "none") << "skipped";
    f.SkipGridViewSettings = false;
    f.StoreGridViewSettings();
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem-1", "SortCol", "none"), "4");
    // A maximised window leaves the position keys alone.
    audit.WindowState = ui::vbMaximized;
    audit.view = 1;
    f.StoreGridViewSettings();
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem1", "State", "none"), "2");
    // The state was written to the same section, so the missing left is a deliberate omission and
    // not a store that never ran.
    EXPECT_EQ(os::GetSetting(app, "frmMDIAuditSystem1", "Left", "none"), "none");
}

TEST_F(ChildWindows, OpenOnANavigationNodeOpensItsView) {
    struct Case {
        const char* node;
        std::vector<std::string> journal;
    };
    // The audit entries have the view before the load, so the window already knows its view when
    // it loads. An empty journal marks a node that opens nothing.
    const Case cases[] = {
        {"Machine View", {"Audit.View 0", "Audit.Load"}},
        {"Event Source View", {"Audit.View 1", "Audit.Load"}},
        {"Database View", {"Audit.View 2", "Audit.Load"}},
        {"User Management", {"Users.Load"}},
        {"Alert Maintenance", {"Alerts.Load"}},
        {"Work policy", {"Editor.Load Work policy"}},
        {"Policies", {}},
        {"QORSERVER", {}},
    };
    RegisterFakes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        frmMain& f = Frame();
        // Taking down the frame of the previous pass can itself journal an unload, so the list
        // starts empty for each node.
        Journal().clear();
        Pick(f, c.node);
        // The check must say yes for exactly those nodes that do open something.
        EXPECT_EQ(f.OpenNavigateNode(true), !c.journal.empty());
        EXPECT_TRUE(Journal().empty()) << "check-only opens nothing";
        f.OpenNavigateNode(false);
        EXPECT_EQ(Journal(), c.journal);
        f.Unload();
        EndUnitTestMode();
    }
}

TEST_F(ChildWindows, OpenOnASystemAuditNodeReplacesTheOpenWindow) {
    RegisterFakes();
    frmMain& f = Frame();
    Pick(f, "Database View");
    f.OpenNavigateNode(false);
    Pick(f, "Machine View");
    // Cleared after the second pick, so only the replacement of the open window is compared.
    Journal().clear();
    f.OpenNavigateNode(false);
    // The open window is unloaded and loaded again with the new view. OpenSystemAuditView behaves
    // differently: it switches the view of the window that is already open.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Audit.Unload", "Audit.View 0", "Audit.Load"}));
    EXPECT_TRUE(f.SystemAuditIsLoaded());
}

TEST_F(ChildWindows, ThePolicyEditorOfAPolicyIsFoundByIdentityAndOpenedOnce) {
    RegisterFakes();
    frmMain& f = Frame();
    auto policy = Section(3)->Item(1);
    f.OpenGroupingPolicy(policy);
    // The second call must find the editor of the first by its policy. A new FakeEditor is made at
    // each request, so a missed lookup would give two loaded windows.
    f.OpenGroupingPolicy(policy);
    EXPECT_EQ(frame::LoadedWindows<frame::IGroupingPolicyWindow>().size(), 1u);
    auto* editor = f.GetGroupingPolicy(policy);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Policy(), policy);
    // A policy without an editor gives null, and the lookup opens nothing.
    EXPECT_EQ(f.GetGroupingPolicy(Section(2)->Item(1)), nullptr);
    f.OpenGroupingPolicy(Section(2)->Item(1));
    EXPECT_EQ(frame::LoadedWindows<frame::IGroupingPolicyWindow>().size(), 2u);
}

TEST_F(ChildWindows, TheToolsDialogsOpenOnlyForAuditRoleAndRefuseSilently) {
    struct Case {
        const char* scenario;
        bool asTestUser, allowed;
    };
    const Case cases[] = {{"allroles", false, true}, {"noaudrole", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        frmMain& f = Frame(c.scenario, c.asTestUser);
        std::vector<std::string> shown;
        for (const char* name : {"frmExportSchedule", "frmImportLogs"}) {
            // The name is captured by value because the factory runs later, after this pass of the
            // inner loop has ended.
            frame::RegisterWindow(name, [name] { return ui::New<ui::Form>(name); });
            // Runs when the dialog is shown modally: it notes the name and unloads the dialog, so
            // the modal call can return. The list belongs to one pass of the outer loop, so the
            // script is set again for each case.
            ui::headless().ScriptModal(name, [&shown](ui::Form& d) {
                shown.push_back(d.Name());
                d.Unload();
            });
        }
        EXPECT_EQ(f.SetExportSchedule(true), c.allowed);
        EXPECT_EQ(f.ImportLogData(true), c.allowed);
        // Both calls above were checks, so no dialog may have appeared yet.
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(f.SetExportSchedule(false), c.allowed);
        EXPECT_EQ(f.ImportLogData(false), c.allowed);
        if (c.allowed)
            EXPECT_EQ(shown, (std::vector<std::string>{"frmExportSchedule", "frmImportLogs"}));
        else
            EXPECT_TRUE(shown.empty());
        // Unlike the views, these dialogs refuse without a message, and callers have only the
        // return value to go by.
        EXPECT_EQ(LastBox(), nullptr) << "no message either way";
        ui::headless().Clear();
        f.Unload();
        EndUnitTestMode();
    }
}

// ---- the counts ----------------------------------------------------------------------------

TEST_F(ChildWindows, TheEditorCountNeverGoesBelowZero) {
    frmMain& f = Frame();
    ui::Tool& tool = Tool(f, "ID_VIEW_TOOLBARS_mnuGROUPINGPOLICY");
    // Disabled by hand, so that an enabled tool below can only come from the count.
    tool.Enabled = false;
    // A close with nothing open. If the count fell to -1, the next open would bring it to 0 and
    // the tool would stay disabled.
    f.GroupingPolicyClose();
    EXPECT_EQ(f.OpenGroupingPolicyCount(), 0);
    EXPECT_FALSE(tool.Enabled());
    f.GroupingPolicyOpen();
    EXPECT_TRUE(f.OpenedGroupingPolicy());
    EXPECT_TRUE(tool.Enabled()) << "an unmatched close does not hide the first editor";
    // The count goes from 1 to 2, back to 1 and then to 0, and the tool is disabled only at 0.
    f.GroupingPolicyOpen();
    f.GroupingPolicyClose();
    EXPECT_TRUE(tool.Enabled());
    f.GroupingPolicyClose();
    EXPECT_FALSE(tool.Enabled());
    EXPECT_FALSE(f.OpenedGroupingPolicy());

    // An editor whose load fails is counted out again.
    try {
        // The guard counts the editor in when constructed and out when destroyed, so leaving the
        // block by an exception restores the count.
        frmMain::ScopedGroupingPolicyOpen counted(f);
        EXPECT_EQ(f.OpenGroupingPolicyCount(), 1);
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(f.OpenGroupingPolicyCount(), 0);
    frmMain::ScopedGroupingPolicyOpen counted(f);
    // Close can be called ahead of the end of the scope, and calling it again does no harm.
    counted.Close();
    counted.Close();
    EXPECT_EQ(f.OpenGroupingPolicyCount(), 0);
}

TEST_F(ChildWindows, RepaintingStaysOffUntilTheOutermostResumeAlsoWhenAStepFails) {
    frmMain& f = Frame();
    ui::ToolBarManager& bars = f.SSActiveToolBars;
    // Suspensions are counted: after two of them the first resume leaves one, and repainting stays
    // off until the second.
    f.SuspendRepaint();
    f.SuspendRepaint();
    EXPECT_FALSE(bars.Redraw());
    f.ResumeRepaint();
    EXPECT_FALSE(bars.Redraw());
    f.ResumeRepaint();
    EXPECT_TRUE(bars.Redraw());
    // Unmatched: repainting on, the count stays 0.
    f.ResumeRepaint();
    EXPECT_TRUE(bars.Redraw());
    EXPECT_EQ(f.RepaintSuspendCount(), 0);
    // After the surplus resume one suspension must be enough to turn repainting off, which a count
    // below zero would prevent.
    f.SuspendRepaint();
    EXPECT_FALSE(bars.Redraw());
    f.ResumeRepaint();

    try {
        // When the exception leaves the block the guards are destroyed in reverse order, inner
        // before outer, taking the count from 2 to 0 and turning repainting on again.
        frmMain::ScopedRepaintSuspension outer(f);
        frmMain::ScopedRepaintSuspension inner(f);
        EXPECT_EQ(f.RepaintSuspendCount(), 2);
        throw std::runtime_error("a step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(f.RepaintSuspendCount(), 0);
    EXPECT_TRUE(bars.Redraw());
}

}  // namespace
