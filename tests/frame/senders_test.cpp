// The frame's senders: the tools of the tool-ID layout, the plain menu items
// and toolbar buttons of the classic layout, the toolbar notification, and the
// main toolbar's check marks and access by role.
#include <gtest/gtest.h>

#include <set>

#include "CommandsFixture.h"
#include "contracts/Policies.h"
#include "contracts/Reporting.h"
#include "frame/ToolTableLayout.h"

namespace {

using frame::ActionId;
using frametest::Layout;

// The tests fire a sender, such as a tool, menu item or button, and check where its action ends
// up. Ids that go to a child window are read from the heard list of a fake Policy Explorer, which
// Listener loads and counts in; steps the frame runs itself are read from its own state or from
// the headless user interface. Calling SSActiveToolBars_ToolClick tests the handler directly,
// while the User... calls act as a person would. Access by role is tested by logging on as users
// with different roles and comparing the enabled tools.
class Senders : public frametest::CommandsTest {
  protected:
    // A counted window that hears every routed id.
    frametest::FakeExplorer& Listener(frmMain& f) {
        auto& w = frametest::FakeExplorer::instance();
        w.Load();
        f.IncreaseMenuEventEnableCount();
        return w;
    }
    // The tool comes back by reference, so a test can change its Enabled and read the State that a
    // click leaves.
    static ui::Tool& Tool(frmMain& f, std::string_view id) { return f.SSActiveToolBars->Tools(id); }
};

// Ids that the frame runs itself whatever the focus.
const std::set<ActionId> kOwn{62, 63, 64, 65, 66, 71};

TEST_F(Senders, EveryToolOfTheTableSendsItsId) {
    frmMain& f = Start(Layout::ToolId);
    auto& listener = Listener(f);
    for (const frame::ActionRow& row : frame::kActionRows) {
        // Rows without a tool cannot be clicked here, and the ids in kOwn would not reach the
        // listener.
        if (row.ToolId.empty() || kOwn.count(row.Id)) continue;
        SCOPED_TRACE(row.Id);
        // The list is cleared for every row and compared whole, so an id sent twice fails as well
        // as a wrong or missing one.
        listener.heard.clear();
        f.SSActiveToolBars_ToolClick(Tool(f, row.ToolId));
        EXPECT_EQ(listener.heard, std::vector<int32_t>{row.Id});
    }
    // Help topics: the frame's own.
    f.SSActiveToolBars_ToolClick(Tool(f, "ID_HELP_TOPICS"));
    // An assert and not an expectation, because the next line indexes the first request.
    ASSERT_EQ(ui::headless().HelpRequests().size(), 1u);
    EXPECT_EQ(ui::headless().HelpRequests()[0].command, 15);

    // A person's click goes the same way.
    ui::Tool& cut = Tool(f, "ID_EDIT_CUT");
    // Enabled by hand, so that the click does not depend on what the access rules made of the Cut
    // tool.
    cut.Enabled = true;
    listener.heard.clear();
    f.SSActiveToolBars->UserClickTool(cut);
    EXPECT_EQ(listener.heard, std::vector<int32_t>{7});
}

TEST_F(Senders, ToolsWithoutAnIdRunTheFramesSteps) {
    frmMain& f = Start(Layout::ToolId);
    auto& listener = Listener(f);
    const std::pair<const char*, int> arrangements[] = {{"ID_WINDOW_CASCADE", 0},
                                                        {"ID_WINDOW_TILEHORIZONTALLY", 1},
                                                        {"ID_WINDOW_TILEVERTICALLY", 2},
                                                        {"ID_WINDOW_ARRANGEICONS", 3}};
    for (auto [id, how] : arrangements) {
        f.SSActiveToolBars_ToolClick(Tool(f, id));
        EXPECT_EQ(f.LastArrange(), how) << id;
    }
    bool about = false;
    // The script is registered before the click because the dialog runs while the click is being
    // handled. It records whether the frame owns the dialog and then unloads it, so that the click
    // can return.
    ui::headless().ScriptModal("frmAbout", [&](ui::Form& w) {
        about = w.Owner() == &f;
        w.Unload();
    });
    f.SSActiveToolBars_ToolClick(Tool(f, "ID_HELP_ABOUT"));
    EXPECT_TRUE(about);

    // The status bar: hidden when unchecked, shown again when checked.
    ui::Tool& status = Tool(f, "ID_VIEW_STATUSBAR");
    // The two clicks below toggle the tool, so their meaning depends on this start: from 1 the
    // first click hides the bar and the second shows it.
    ASSERT_EQ(status.State(), 1);
    f.SSActiveToolBars->UserClickTool(status);
    EXPECT_FALSE(f.Pictures[2].Visible());
    f.SSActiveToolBars->UserClickTool(status);
    EXPECT_TRUE(f.Pictures[2].Visible());

    // Tools of no action reach nobody.
    for (const char* id : {"ID_Close", "ID_FindWhat", "ID_TOOLS_DEFINEVEXILMAILANDEXCERPTS",
                           "ID_VIEW_TOOLBARS_VIEW", "ID_VIEW_TOOLBARS_CUSTOMIZE"})
        f.SSActiveToolBars_ToolClick(Tool(f, id));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

TEST_F(Senders, TheWindowToolsBringTheirWindowForward) {
    frmMain& f = Start(Layout::ToolId);
    auto& audit = frametest::FakeAudit::instance();
    auto& users = frametest::FakeUsers::instance();
    audit.Show();
    users.Show();
    // Showing users last makes it the active window. Without this check the click on the databases
    // tool could pass with audit already in front.
    ASSERT_EQ(f.ActiveForm(), &users);
    f.SSActiveToolBars_ToolClick(Tool(f, "ID_WINDOW_DATABASES"));
    EXPECT_EQ(f.ActiveForm(), &audit);
    f.SSActiveToolBars_ToolClick(Tool(f, "ID_WINDOW_USERMANAGEMENT"));
    EXPECT_EQ(f.ActiveForm(), &users);

    // The entry of a registered policy editor brings that window forward.
    auto editor = ui::New<frametest::FakeEditor>();
    editor->Show();
    // The name given here becomes part of the tool's id: "Policy A" is reached through
    // "ID_WINDOW__Policy A". Audit is shown afterwards so that the editor is not in front before
    // the click.
    f.RegisterNewMDI("Policy A", *editor);
    audit.Show();
    f.SSActiveToolBars_ToolClick(Tool(f, "ID_WINDOW__Policy A"));
    EXPECT_EQ(f.ActiveForm(), editor.get());
}

TEST_F(Senders, ExitUnloadsTheFrame) {
    frmMain& f = Start(Layout::ToolId);
    f.SSActiveToolBars_ToolClick(Tool(f, "ID_FILE_EXIT"));
    EXPECT_FALSE(f.IsLoaded());
}

TEST_F(Senders, TheLogonToolsChangeTheSessionAndTheAccess) {
    frmMain& f = Start(Layout::ToolId);
    f.SSActiveToolBars_ToolClick(Tool(f, "ID_FILE_LOGOFF"));
    EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_TRUE(Tool(f, "ID_FILE_LOGON").Enabled());
    EXPECT_FALSE(Tool(f, "ID_MAINSYSTEM").Enabled());
    // The answers to the logon dialog are scripted before the tool that opens it is clicked.
    ScriptLogon();
    f.SSActiveToolBars_ToolClick(Tool(f, "ID_FILE_LOGON"));
    EXPECT_TRUE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_FALSE(Tool(f, "ID_FILE_LOGON").Enabled());
    EXPECT_TRUE(Tool(f, "ID_MAINSYSTEM").Enabled());
}

// ---- the View > Toolbars check tools ----------------------------------------------------

TEST_F(Senders, TwoClicksHideAndShowAToolbarAndTheFramesOwnChangeIsNoClick) {
    frmMain& f = Start(Layout::ToolId);
    ui::Tool& tool = Tool(f, "ID_VIEW_TOOLBARS_MAIN");
    ui::Bar& bar = f.SSActiveToolBars->Bars("Main");
    f.SSActiveToolBars->UserClickTool(tool);
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(tool.State(), 0);
    f.SSActiveToolBars->UserClickTool(tool);
    EXPECT_TRUE(bar.Visible());

    // The person closes the bar: the tool is unchecked and the bar not toggled back.
    f.SSActiveToolBars->UserCloseBar(bar);
    // Closing the bar makes the frame uncheck the tool, and that change raises a click of its own.
    // Were it taken for a person's click, the bar would be toggled back into view.
    EXPECT_EQ(tool.State(), 0);
    EXPECT_FALSE(bar.Visible());
    EXPECT_FALSE(f.UpdatingToolbar());

    // The frame's own state change raises a click that changes nothing.
    bar.Visible = true;
    // The bar is already visible and the tool still at 0, so only the check mark has to change.
    // The bar must stay visible although the new state raises a click.
    f.UpdateMainToolbar("ID_VIEW_TOOLBARS_MAIN", 1);
    EXPECT_EQ(tool.State(), 1);
    EXPECT_TRUE(bar.Visible());
    // The reverse case: the mark of the Edit tool goes to 0, yet its bar, named "EditSimple",
    // stays visible. UpdateMainToolbar sets the mark and leaves showing or hiding the bar to
    // others.
    f.UpdateMainToolbar("ID_VIEW_TOOLBARS_EDIT", 0);
    EXPECT_TRUE(f.SSActiveToolBars->Bars("EditSimple").Visible());

    // Other bars and other notifications are ignored.
    f.SSActiveToolBars->Bars("Menu Bar").Visible = true;
    // The menu bar has no check tool in this test's view, so its closing must not touch the marks;
    // one of them is read back and is still 1.
    f.SSActiveToolBars->UserCloseBar(f.SSActiveToolBars->Bars("Menu Bar"));
    EXPECT_EQ(Tool(f, "ID_VIEW_TOOLBARS_EDITEXTENSIONS").State(), 1);
}

// A policy editor that records what the frame tells it about its bars.
class BarEditor : public ui::FormClass<BarEditor>, public frame::IGroupingPolicyWindow {
  public:
    BarEditor() : FormClass("frmMDIGroupingPolicy") { SetMDIChild(); }
    using ui::Form::IsLoaded;
    ui::Form& Window() override { return *this; }
    // This editor holds no policy, so what the frame does with it in these tests must not need
    // one.
    std::shared_ptr<vrdeng50::clsPolicy> Policy() override { return nullptr; }
    void SetPolicy(std::shared_ptr<vrdeng50::clsPolicy>) override {}
    void GroupingPolicyToolBarModified(const std::string& bar, bool visible) override {
        // Entries pile up in the order of the calls, for example "Rules hidden" for bar Rules and
        // visible false. The list is not cleared between steps, so a repeated notice shows up in
        // the next comparison.
        told.push_back(bar + (visible ? " shown" : " hidden"));
    }
    void FindFirst(const std::string&, bool, bool) override {}
    ui::ToolBarManager& ToolBars() override { return *Bars; }
    ui::Ctl<ui::ToolBarManager> Bars{this, "Bars"};
    std::vector<std::string> told;
};

TEST_F(Senders, ThePolicyEditorsAreToldOnceAboutTheirBars) {
    frmMain& f = Start(Layout::ToolId);
    auto& editor = BarEditor::instance();
    editor.Show();
    // First the frame's own change, then a person's click on another tool. Both routes must give
    // exactly one notice, although setting the state also raises a click.
    f.UpdateMainToolbar("ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES", 0);
    EXPECT_EQ(editor.told, std::vector<std::string>{"Rules hidden"});
    EXPECT_EQ(Tool(f, "ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES").State(), 0);
    f.SSActiveToolBars->UserClickTool(Tool(f, "ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING"));
    EXPECT_EQ(editor.told, (std::vector<std::string>{"Rules hidden", "Grouping hidden"}));
}

TEST_F(Senders, AnUnknownToolLeavesNoGuardSet) {
    frmMain& f = Start(Layout::ToolId);
    EXPECT_THROW(f.UpdateMainToolbar("ID_NO_SUCH_TOOL", 1), rt::Error);
    // The guard is raised while the frame changes a tool's state. If it stayed set after the
    // error, later clicks by a person would be taken for the frame's own.
    EXPECT_FALSE(f.UpdatingToolbar());
    // The error object is shared, so the error is cleared here and not left for a later test.
    rt::Err().Clear();
}

TEST_F(Senders, PolicyExplorerVisibility) {
    frmMain& f = Start(Layout::ToolId);
    ui::Tool& tool = Tool(f, "ID_VIEW_POLICYEXPLORER");
    // With no Policy Explorer loaded the access rules keep this tool disabled, so the test enables
    // it to get a click through.
    tool.Enabled = true;
    // Nothing loaded: checking opens nothing.
    f.SSActiveToolBars->UserClickTool(tool);
    EXPECT_FALSE(frametest::FakeExplorer::hasInstance() && frametest::FakeExplorer::instance().IsLoaded());

    auto& explorer = frametest::FakeExplorer::instance();
    explorer.Show();
    f.UpdateMainToolBarAccess();
    ASSERT_TRUE(tool.Enabled()) << "a Policy Explorer is loaded";
    // The click made before the window existed left the tool checked, so this one unchecks it.
    // Hiding must keep the window loaded, which the next click relies on to show the same window
    // again.
    f.SSActiveToolBars->UserClickTool(tool);  // unchecked
    EXPECT_FALSE(explorer.Visible());
    EXPECT_TRUE(explorer.IsLoaded());
    f.SSActiveToolBars->UserClickTool(tool);  // checked
    EXPECT_TRUE(explorer.Visible());
}

// ---- access by role ---------------------------------------------------------------------

std::set<std::string> EnabledOf(frmMain& f, std::initializer_list<const char*> ids) {
    // A set makes the comparison independent of the order of the ids and shows both a tool that is
    // missing and one enabled in excess.
    std::set<std::string> on;
    for (const char* id : ids)
        if (f.SSActiveToolBars->Tools(id).Enabled()) on.insert(id);
    return on;
}

// ID_VIEW_POLICYEXPLORER is left out on purpose: it depends on a loaded window and not on roles
// alone, and the test checks it by itself.
const std::initializer_list<const char*> kAccessTools{"ID_FILE_LOGON",
                                                      "ID_FILE_LOGOFF",
                                                      "ID_MAINAUDIT",
                                                      "ID_MAINSYSTEM",
                                                      "ID_MAINGEMDBS",
                                                      "ID_MAINPOLICIES",
                                                      "ID_MAINREALTIMEALERT",
                                                      "ID_MAINUSERS",
                                                      "ID_MAINEMAILEXCERPT",
                                                      "ID_VIEW_MACHINEVIEW",
                                                      "ID_VIEW_EVENTSOURCEVIEW",
                                                      "ID_VIEW_DATABASEVIEW",
                                                      "ID_VIEW_POLICYVIEW",
                                                      "ID_VIEW_USERVIEW",
                                                      "ID_VIEW_RTAVIEW",
                                                      "ID_VIEW_MAILVIEW"};

TEST_F(Senders, TheMainToolsFollowTheLogonAndTheRoles) {
    struct Case {
        std::string user;
        std::vector<std::string> roles;
        std::set<std::string> enabled;
    };
    // The tools that any logged-on user of the table has. ID_FILE_LOGON is not among them, so
    // every row also demands that it is disabled while somebody is logged on.
    const std::set<std::string> always{"ID_FILE_LOGOFF",      "ID_MAINAUDIT",
                                       "ID_MAINSYSTEM",       "ID_MAINGEMDBS",
                                       "ID_VIEW_MACHINEVIEW", "ID_VIEW_EVENTSOURCEVIEW",
                                       "ID_VIEW_DATABASEVIEW"};
    auto with = [&](std::initializer_list<const char*> more) {
        std::set<std::string> s = always;
        for (const char* m : more) s.insert(m);
        return s;
    };
    // The first row logs on without making a user and gets 7 + 8 = 15 of the 16 tools, all but the
    // logon. The deleter's two roles add the policy pair, 7 + 2 = 9. Taking QOREXRPT away costs
    // exactly the mail tool and the mail view, 15 - 2 = 13.
    const Case cases[] = {
        {"",
         {},
         with({"ID_MAINPOLICIES", "ID_VIEW_POLICYVIEW", "ID_MAINREALTIMEALERT", "ID_VIEW_RTAVIEW",
               "ID_MAINUSERS", "ID_VIEW_USERVIEW", "ID_MAINEMAILEXCERPT", "ID_VIEW_MAILVIEW"})},
        {"deleter", {"QORMNCON", "QORDLPOL"}, with({"ID_MAINPOLICIES", "ID_VIEW_POLICYVIEW"})},
        {"auditor",
         {"QORMNCON", "QORADAUD", "QORUSRMN"},
         with({"ID_MAINREALTIMEALERT", "ID_VIEW_RTAVIEW", "ID_MAINUSERS", "ID_VIEW_USERVIEW"})},
        {"nomail", frametest::RolesBut({"QOREXRPT"}),
         with({"ID_MAINPOLICIES", "ID_VIEW_POLICYVIEW", "ID_MAINREALTIMEALERT", "ID_VIEW_RTAVIEW",
               "ID_MAINUSERS", "ID_VIEW_USERVIEW"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // Each row needs a fresh console, and its user has to exist before Start logs on with that
        // name.
        frametest::ResetConsole();
        if (!c.user.empty()) MakeUser(c.user, c.roles);
        frmMain& f = Start(Layout::ToolId, c.user);
        f.UpdateMainToolBarAccess();
        EXPECT_EQ(EnabledOf(f, kAccessTools), c.enabled);
        EXPECT_FALSE(Tool(f, "ID_VIEW_POLICYEXPLORER").Enabled()) << "no Policy Explorer is loaded";
        // Loading is enough to enable the tool; the window need not be shown.
        frametest::FakeExplorer::instance().Load();
        f.UpdateMainToolBarAccess();
        EXPECT_TRUE(Tool(f, "ID_VIEW_POLICYEXPLORER").Enabled());
        frametest::FakeExplorer::instance().Unload();

        // Logged off: the logon tool alone; the Policy Explorer's tool keeps its state.
        ASSERT_TRUE(f.Logoff(false));
        // No Policy Explorer is loaded now, so the same update would disable this tool for a
        // logged-on user. Setting it to true first shows that the update after a logoff leaves it
        // alone.
        Tool(f, "ID_VIEW_POLICYEXPLORER").Enabled = true;
        f.UpdateMainToolBarAccess();
        EXPECT_EQ(EnabledOf(f, kAccessTools), std::set<std::string>{"ID_FILE_LOGON"});
        EXPECT_TRUE(Tool(f, "ID_VIEW_POLICYEXPLORER").Enabled());
    }
}

// A mail settings window of this test.
class FakeMail : public ui::FormClass<FakeMail>, public frame::IMailExcerptsWindow {
  public:
    FakeMail() : FormClass("frmMDIMailExcerpts") { SetMDIChild(); }
    using ui::Form::IsLoaded;
    ui::Form& Window() override { return *this; }
    void SetVexilData(std::shared_ptr<vrdeng50::clsVexilData> d) override {
        data = d;
        calls.push_back("data");
    }
    void PrepareRedraw() override { calls.push_back("prepare"); }
    // The entry holds the visibility at the moment of the call, so a test can tell whether the
    // window was shown before the redraw was completed.
    void CompleteRedraw() override { calls.push_back(Visible.Raw() ? "complete shown" : "complete hidden"); }
    std::shared_ptr<vrdeng50::clsVexilData> data;
    std::vector<std::string> calls;
};

class MailSettings : public Senders {
  protected:
    void SetUp() override {
        Senders::SetUp();
        // The factory hands out the shared instance, so the window the frame opens is the one the
        // tests inspect. TearDown takes the entry out again before the base class cleans up.
        frame::RegisterWindow(frame::wnd::MailExcerpts, [] { return FakeMail::instancePtr(); });
    }
    void TearDown() override {
        frame::UnregisterWindow(frame::wnd::MailExcerpts);
        Senders::TearDown();
    }
};

TEST_F(MailSettings, TheRoleOpensTheWindowWithTheSettings) {
    frmMain& f = Start(Layout::ToolId);
    auto& users = frametest::FakeUsers::instance();
    users.Show();
    bool allowed = false;
    // With the first flag set the call only answers whether the user may open the window: allowed
    // turns true and no window is made.
    f.MailExcerptSettings(true, false, allowed);
    EXPECT_TRUE(allowed);
    EXPECT_FALSE(FakeMail::hasInstance());

    f.MailExcerptSettings(false, false, allowed);
    auto& mail = FakeMail::instance();
    EXPECT_EQ(mail.calls, (std::vector<std::string>{"data", "prepare", "complete shown"}));
    EXPECT_EQ(mail.data, PublicsVrdgui::Application->VexilData());
    EXPECT_EQ(f.ActiveForm(), &mail);
    // Whatever the call pushed on the hourglass stack must be popped again by the time it returns.
    EXPECT_TRUE(frmMain::HourglassStack().empty());

    // Restoring raises the open window but leaves the focus where it was.
    users.Show();
    f.MailExcerptSettings(false, true, allowed);
    EXPECT_EQ(f.ActiveForm(), &users);
    // Three calls for each opening, 3 + 3 = 6: restoring hands the settings over and redraws
    // again, even though the window was open.
    EXPECT_EQ(mail.calls.size(), 6u);

    f.MenuClick(64);
    EXPECT_EQ(f.ActiveForm(), &mail);
}

TEST_F(MailSettings, WithoutTheRoleNothingOpensAndNothingIsSaid) {
    MakeUser("nomail", frametest::RolesBut({"QOREXRPT"}));
    frmMain& f = Start(Layout::ToolId, "nomail");
    // Starts as true, the opposite of the expected answer, so that the call has to write the
    // refusal itself.
    bool allowed = true;
    f.MailExcerptSettings(false, false, allowed);
    EXPECT_FALSE(allowed);
    f.MenuClick(64);
    EXPECT_FALSE(FakeMail::hasInstance());
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

// ---- the classic layout -------------------------------------------------------------------

TEST_F(Senders, EveryPlainItemSendsItsIdOrRunsItsStep) {
    frmMain& f = Start(Layout::Classic);
    // The classic layout starts with the navigation pane active. It is turned off so that the ids
    // go to the listener and not to the pane.
    f.NavigateActive(false);
    auto& listener = Listener(f);
    for (const auto& menu : frame::PlainMenuBar())
        for (const auto& item : menu.Items) {
            if (item.Sends == frame::kNoAction || kOwn.count(item.Sends)) continue;
            SCOPED_TRACE(std::string(item.Name));
            ui::Menu& m = f.Menu(item.Name);
            m.Enabled = true;
            listener.heard.clear();
            m.UserClick();
            EXPECT_EQ(listener.heard, std::vector<int32_t>{item.Sends});
        }
    // The Tools items that the menu table does not hold send their ids too.
    ui::headless().ScriptMsgBox(ui::vbOK);
    f.Menu("mnuToolsGetBrowserUrl").UserClick();
    EXPECT_EQ(ui::headless().MsgBoxes().back().request.prompt, frame::NotAvailableText(frame::wnd::GetUrl));

    // Items of no action do nothing.
    listener.heard.clear();
    f.Menu("mnuSystemAddRemoteEventSource").UserClick();
    f.Menu("mnuToolsGetMailExcerpts").UserClick();
    EXPECT_TRUE(listener.heard.empty());

    f.Menu("mnuHelpTopics").UserClick();
    EXPECT_EQ(ui::headless().HelpRequests().size(), 1u);
    f.Menu("mnuWindowTileVertically").UserClick();
    EXPECT_EQ(f.LastArrange(), 2);
}

TEST_F(Senders, TheViewItemsOfTheClassicLayout) {
    frmMain& f = Start(Layout::Classic);
    ui::Menu& toolbar = f.Menu("mnuViewToolbar");
    ASSERT_TRUE(toolbar.Checked());
    toolbar.UserClick();
    EXPECT_FALSE(toolbar.Checked());
    EXPECT_FALSE(f.Toolbar->Visible());
    toolbar.UserClick();
    EXPECT_TRUE(f.Toolbar->Visible());

    ui::Menu& status = f.Menu("mnuViewStatusBar");
    status.UserClick();
    EXPECT_FALSE(status.Checked());
    EXPECT_FALSE(f.Pictures[2].Visible());

    // Hiding the pane with no child window open clears the mark and recomputes the menus.
    ui::Menu& navigate = f.Menu("mnuViewNavigate");
    ASSERT_TRUE(f.NavigateActive());
    // Changes the menus before the pane is hidden, so that the disabled mnuEditUndo below can come
    // from the recomputing and not just from an earlier state.
    f.SetMenuState(3, true, false);
    navigate.UserClick();
    EXPECT_FALSE(navigate.Checked());
    EXPECT_FALSE(f.Pictures[0].Visible());
    EXPECT_FALSE(f.NavigateActive());
    EXPECT_FALSE(f.Menu("mnuEditUndo").Enabled());
    navigate.UserClick();
    EXPECT_TRUE(f.Pictures[0].Visible());
    EXPECT_TRUE(f.NavigateActive()) << "the navigation tree has the focus again";
}

TEST_F(Senders, EveryBoundButtonSendsItsIdAndTheOthersNothing) {
    frmMain& f = Start(Layout::Classic);
    f.NavigateActive(false);
    auto& listener = Listener(f);
    for (const auto& b : frame::PlainToolbar()) {
        SCOPED_TRACE(b.Index);
        ui::Button& button = f.Toolbar->Buttons(b.Index);
        button.Enabled = true;
        listener.heard.clear();
        f.Toolbar->UserClickButton(button);
        // Unlike the menu loop above, this one also clicks the buttons whose ids the frame runs
        // itself and expects silence at the listener. That is why one help request is left after
        // the loop.
        if (b.IsSeparator() || kOwn.count(b.Sends))
            EXPECT_TRUE(listener.heard.empty());
        else
            EXPECT_EQ(listener.heard, std::vector<int32_t>{b.Sends});
    }
    EXPECT_EQ(ui::headless().HelpRequests().size(), 1u) << "button 30 is Help Topics";
}

}  // namespace
