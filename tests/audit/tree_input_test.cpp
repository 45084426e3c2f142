// The user's work in the classic layout's trees on "scenario1": renaming in
// place, keys, images, context menus by role, the reporting link, drag and drop
// and the clipboard commands.
#include <functional>
#include <set>

#include "TreeInput.h"
#include "contracts/Reporting.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "frame/frmPopup.h"
#include "os/Clipboard.h"
#include "os/Process.h"

namespace audittest {
namespace {

namespace rec = ClipboardRecords;

// An empty fixture that gives these tests their own suite name; with nothing overridden,
// TreeInput's default scenario and player apply.
class Tree : public TreeInput {};

// ---- label editing -----------------------------------------------------------------------------

TEST_F(Tree, LabelEditStartsOnlyWhereAllowed) {
    // A machine that lost its system agent stands in the root group.
    app->GetAgentByID("12.1.3")->RemoveSysAgent();
    // The agent was removed on the object model directly, so the trees have to be redrawn before
    // their nodes are looked at.
    W().ViewRefresh(3);
    // edits states whether an edit is allowed, the reverse of the cancel flag the handler sets. In
    // the System tree the root group and the machine without an agent refuse; groups, other
    // machines and event sources accept, even the source under the agentless machine. The audit
    // tree refuses at every level listed.
    struct Case {
        int tree;
        std::string path;
        bool edits;
    } cases[] = {
        {0, "Machines", false},
        {0, "Machines/New", true},
        {0, "Machines/Test/Test", true},
        {0, P("Machines/$lab"), false},
        {0, "Machines/QORCONSOLE", true},
        {0, P("Machines/$lab/Microsoft Windows"), true},
        {1, "QORSERVER", false},
        {1, "QORSERVER/GEM1", false},
        {1, P("QORSERVER/GEM1/$lab"), false},
        {1, P("QORSERVER/GEM1/$lab/Microsoft Windows"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The handler is given a tree index and no node, so the selection is what tells it which
        // node is meant.
        ASSERT_TRUE(Select(c.tree, c.path));
        bool cancel = false;
        W().TreeViews_BeforeLabelEdit(c.tree, cancel);
        EXPECT_EQ(cancel, !c.edits);
        // F2 starts an edit only where BeforeLabelEdit lets it.
        T(c.tree).UserKeyDown(113);
        // The same expectation is checked twice: on the handler's answer above, and here on
        // whether the control really opened an edit after the key.
        EXPECT_EQ(T(c.tree).EditingNode() != nullptr, c.edits);
        // Closes an edit without text, so that the next case starts with none open and nothing
        // gets renamed.
        T(c.tree).UserEndLabelEdit(std::nullopt);
    }
}

TEST_F(Tree, RenamesReachTheServerAndBothTrees) {
    // name is a callable because it has to read the object model after the rename, not while the
    // table is built. The third busy text stops after 'RT without the closing quote: as written it
    // is 50 characters long, and the quote would make it 51.
    struct Case {
        std::string path, typed, busy;
        std::function<std::string()> name;
    } cases[] = {
        {"Machines/New", "Newer", "Renaming group 'New' to 'Newer'...",
         [&] { return app->AgentsRoot()->AgentGroups()->Items()[0]->Name(); }},
        {P("Machines/$lab"), "LAB2", "Renaming machine '" + lab + "' to 'LAB2'...",
         [&] { return app->GetAgentByID("12.1.3")->Name(); }},
        {"Machines/LAB2/RealTime Windows", "RT", "Renaming Event Source 'RealTime Windows' to 'RT...",
         [&] {
             return app->GetAgentByID("12.1.3")->LogPlatformInstances()->Items()[1]->ActivePlatformName();
         }},
    };
    // The order of the cases matters: the third path goes through LAB2, a name the machine has
    // only once the second case has run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ui::Node* node = Select(0, c.path);
        ASSERT_TRUE(node);
        T(0).UserKeyDown(113);
        // Stops here if the key opened no edit, since the typed text below would then have no node
        // to apply to.
        ASSERT_EQ(T(0).EditingNode(), node);
        T(0).UserEndLabelEdit(c.typed);
        // The new name must show up in two places, the object read back through the model and the
        // label of the node that was edited.
        EXPECT_EQ(c.name(), c.typed);
        EXPECT_EQ(node->Text(), c.typed);
        EXPECT_TRUE(Busy(c.busy));
        // Whatever wait cursor the rename pushed must have been popped again by the time it
        // returns.
        EXPECT_TRUE(core::HourglassStack().empty());
    }
    // The machine's node under its database follows.
    EXPECT_TRUE(N(1, "QORSERVER/GEM1/LAB2/Microsoft Windows"));
}

TEST_F(Tree, ARefusedRenameKeepsTheOldLabel) {
    ui::Node* node = Select(0, "Machines/Test/Test");
    ASSERT_TRUE(node);
    // Errors are checked by count: the number before the refused rename is the base for both
    // comparisons below.
    const size_t before = Reported();
    T(0).UserKeyDown(113);
    T(0).UserEndLabelEdit(std::string("QORSERVER"));  // another machine's name
    EXPECT_GT(Reported(), before);
    // Both sides must still agree on the old name; a label left at the typed text would show a
    // name the machine does not have.
    EXPECT_EQ(app->GetAgentByID("12.1.4")->Name(), "Test");
    EXPECT_EQ(node->Text(), "Test");
    EXPECT_TRUE(core::HourglassStack().empty());
    // Esc renames nothing.
    T(0).UserKeyDown(113);
    T(0).UserEndLabelEdit(std::nullopt);
    EXPECT_EQ(node->Text(), "Test");
    // The exact count covers both halves of the test: the refused rename reported one error and
    // the abandoned edit added none. The earlier check proved only that there was at least one.
    EXPECT_EQ(Reported(), before + 1);
}

// ---- keys, images, focus -------------------------------------------------------------------------

TEST_F(Tree, KeysRefreshDeleteAndSwallowLetters) {
    ui::Node* old = Select(0, "Machines/New");
    ASSERT_TRUE(old);
    // F5 throws the node away, so the raw pointer alone could not be used afterwards. This handle
    // lets the test still ask the old node whether it is alive.
    auto kept = T(0).Nodes.Shared(*old);
    // Letters do nothing at all.
    for (int c : {'T', 'q', ' '}) {
        // The handler takes the key by reference, so it needs a variable; setting it to 0 is how
        // the key is swallowed.
        int ascii = c;
        W().TreeViews_KeyPress(0, ascii);
        EXPECT_EQ(ascii, 0);
        T(0).UserKeyPress(c);
        // A tree's own search by typed letter would move the selection, for example from New to
        // Test on 'T'. It has to stay where it was.
        EXPECT_EQ(T(0).SelectedItem().get(), old);
    }
    // F5 draws the System tree anew; the pressed node of before is no node any more.
    W().TreeViews_MouseDown(0, ui::vbLeftButton, 0, 100, Y(0, *old));
    EXPECT_EQ(W().PressedNode(), old);
    T(0).UserKeyDown(116);
    EXPECT_FALSE(kept->IsAlive());
    // The window keeps a plain pointer to the pressed node, so the refresh must clear it;
    // otherwise it would point at a node that is gone.
    EXPECT_EQ(W().PressedNode(), nullptr);
    // The path is looked up again because the redraw made a new node for the same group.
    ASSERT_TRUE(N(0, "Machines/New"));
    // Delete removes the empty group on the server.
    Select(0, "Machines/New");
    // Works on the selection, which had to be made again on the new node after the redraw.
    T(0).UserKeyDown(46);
    EXPECT_EQ(N(0, "Machines/New"), nullptr);
    // The scenario has two groups below the root, New and Test; one left means that just the
    // selected one went.
    EXPECT_EQ(app->AgentsRoot()->AgentGroups()->Count(), 1);
    // Delete in the audit tree removes nothing.
    Select(1, "QORSERVER/GEM2");
    T(1).UserKeyDown(46);
    // Asks the server's list rather than the tree, since a surviving node alone would not prove
    // that the database was kept.
    EXPECT_TRUE(app->Databases()->Item("GEM2"));
}

TEST_F(Tree, ExpandAndCollapseSwapTheGroupAndRootImages) {
    // Equal numbers mark nodes whose image does not depend on being open. Machines goes 12, 13,
    // 12, while GEM1 stays at 23 throughout.
    struct Case {
        int tree;
        std::string path;
        int collapsed, expanded;
    } cases[] = {{0, "Machines", 12, 13},
                 {0, "Machines/Test", 12, 13},
                 {1, "QORSERVER", 6, 7},
                 {1, "QORSERVER/GEM1", 23, 23},
                 {0, "Machines/Test/Test", 22, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ui::Node* n = N(c.tree, c.path);
        ASSERT_TRUE(n);
        T(c.tree).UserExpand(*n, false);
        // Sets a known image on the closed node, so the check after expanding compares against a
        // fixed start and not against whatever the drawing left there.
        n->Image = rt::Variant(int32_t{c.collapsed});
        T(c.tree).UserExpand(*n, true);
        EXPECT_EQ(n->Image().ToLong(), c.expanded);
        T(c.tree).UserExpand(*n, false);
        EXPECT_EQ(n->Image().ToLong(), c.collapsed);
    }
    T(0).SetFocus();
    // The help topic follows the focus: each tree brings its own number, and the window's value
    // must change when the focus moves from one to the other.
    EXPECT_EQ(W().HelpContextID(), 32000);
    T(1).SetFocus();
    EXPECT_EQ(W().HelpContextID(), 33000);
}

// ---- context menus ---------------------------------------------------------------------------------

struct MenuCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char* label;
    const char* scenario;
    int tree;
    // Kept as a plain literal with $lab in it, because the table is built before any fixture
    // exists; the test passes it through P() before use.
    const char* path;
    const char* menu;     // "" none
    const char* enabled;  // the menu's enabled entries
};

// The fixture takes its scenario and player from the parameter. GetParam() is already valid when
// they are asked for, as each test gets its own fixture object with the parameter set beforehand.
class Menus : public TreeInput, public ::testing::WithParamInterface<MenuCase> {
  protected:
    std::string Scenario() const override { return GetParam().scenario; }
    std::string Player() const override {
        // The conversion to std::string makes this compare the text; comparing the two char
        // pointers would compare addresses.
        return std::string(GetParam().scenario) == "scenario1" ? "qorroot" : "test";
    }
};

TEST_P(Menus, ByNodeAndRoles) {
    const MenuCase& c = GetParam();
    ui::Node* n = N(c.tree, P(c.path));
    ASSERT_TRUE(n) << c.path;
    T(c.tree).SetFocus();
    // Popups are recorded in one growing list, so a menu that opened is recognised by the count
    // rising by one.
    const size_t before = ui::headless().Popups().size();
    W().TreeViews_MouseDown(c.tree, ui::vbRightButton, 0, 100, Y(c.tree, *n));
    // A right press also selects the node under the pointer, even when no menu follows, so this is
    // checked before the branch.
    EXPECT_EQ(T(c.tree).SelectedItem().get(), n);
    const auto& popups = ui::headless().Popups();
    // An empty menu name means that the press must open nothing at all, not a menu with all
    // entries disabled.
    if (!*c.menu) {
        EXPECT_EQ(popups.size(), before);
        return;
    }
    ASSERT_EQ(popups.size(), before + 1);
    EXPECT_EQ(popups.back().menu, c.menu);
    EXPECT_EQ(popups.back().flags, ui::vbPopupMenuRightButton);
    // Joins the enabled entries with commas in the order the popup lists them, so the comparison
    // checks their order as well as which ones they are.
    std::string enabled;
    for (const auto& e : popups.back().entries) enabled += (enabled.empty() ? "" : ",") + e;
    EXPECT_EQ(enabled, c.enabled);
}

// The full set for a machine, six entries. The server's own machine lacks the delete entry, and
// without the system role only the properties and add-machine entries remain.
constexpr const char* kAgent =
    "mnuSystemAgentProperties,mnuSystemAgentAdd,mnuSystemAgentAddMachine,mnuSystemAgentAddEventSource,"
    "mnuSystemAgentAddPolicySource,mnuSystemAgentDelete";
// Add/Remove Platforms and Delete apply to the Database View only.
constexpr const char* kDatabase =
    "mnuDatabaseLoadNow,mnuDatabaseUnload,mnuDatabaseSetSchedules,mnuDatabaseProperties,mnuDatabasePolicy,"
    "mnuDatabaseGrantAllUsers,mnuDatabaseRevokeAllUsers";

// Several rows come in pairs that differ in one condition. An empty group can be deleted, one with
// a machine cannot. Without the system role an event source loses just its delete entry. Without
// the audit role a database drops from seven entries to four, losing load, unload and schedules,
// and the audit root loses its menu altogether.
INSTANTIATE_TEST_SUITE_P(
    Nodes, Menus,
    ::testing::Values(
        MenuCase{"root_group", "scenario1", 0, "Machines", "mnuAgentsRoot",
                 "mnuAgentsRootAddMachine,mnuAgentsRootCreateGroup"},
        MenuCase{"empty_group", "scenario1", 0, "Machines/New", "mnuAgentGroup",
                 "mnuAgentGroupAddMachine,mnuAgentGroupCreateGroup,mnuAgentGroupRename,mnuAgentGroupDelete"},
        MenuCase{"group_with_machine", "scenario1", 0, "Machines/Test", "mnuAgentGroup",
                 "mnuAgentGroupAddMachine,mnuAgentGroupCreateGroup,mnuAgentGroupRename"},
        MenuCase{"machine", "scenario1", 0, "Machines/Test/Test", "mnuSystemAgent", kAgent},
        MenuCase{"server_machine", "scenario1", 0, "Machines/QORSERVER", "mnuSystemAgent",
                 "mnuSystemAgentProperties,mnuSystemAgentAdd,mnuSystemAgentAddMachine,"
                 "mnuSystemAgentAddEventSource,mnuSystemAgentAddPolicySource"},
        MenuCase{"machine_no_sys_role", "nosysrole", 0, "Machines/Test/Test", "mnuSystemAgent",
                 "mnuSystemAgentProperties,mnuSystemAgentAddMachine"},
        MenuCase{"source", "scenario1", 0, "Machines/Test/Test/Oracle", "mnuSystemPlatform",
                 "mnuSystemPlatformProperties,mnuSystemPlatformDelete,mnuSystemPlatformRemove,"
                 "mnuSystemPlatformAddEventSource,mnuSystemPlatformAddUserInformationSource"},
        MenuCase{"source_no_sys_role", "nosysrole", 0, "Machines/Test/Test/Oracle", "mnuSystemPlatform",
                 "mnuSystemPlatformProperties,mnuSystemPlatformRemove,mnuSystemPlatformAddEventSource,"
                 "mnuSystemPlatformAddUserInformationSource"},
        MenuCase{"gem_database", "scenario1", 1, "QORSERVER/GEM1", "mnuDatabase", kDatabase},
        MenuCase{
            "gem_database_no_aud_role", "noaudrole", 1, "QORSERVER/GEM1", "mnuDatabase",
            "mnuDatabaseProperties,mnuDatabasePolicy,mnuDatabaseGrantAllUsers,mnuDatabaseRevokeAllUsers"},
        MenuCase{"realtime_database", "scenario1", 1, "QORSERVER/RealTime", "", ""},
        MenuCase{"database_machine", "scenario1", 1, "QORSERVER/GEM1/$lab", "mnuDatabaseMachine",
                 "mnuDatabaseMachineCut,mnuDatabaseMachineCopy,mnuDatabaseMachineProperties,"
                 "mnuDatabaseMachineRemove"},
        MenuCase{"database_source", "scenario1", 1, "QORSERVER/GEM1/$lab/Microsoft Windows",
                 "mnuAuditPlatform",
                 "mnuAuditPlatformActive,mnuAuditPlatformCut,mnuAuditPlatformCopy,mnuAuditPlatformProperties,"
                 "mnuAuditPlatformRemove"},
        MenuCase{"audit_root", "scenario1", 1, "QORSERVER", "mnuGEMDBs", "mnuGEMDBAdd"},
        MenuCase{"audit_root_no_aud_role", "noaudrole", 1, "QORSERVER", "", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Tree, PasteOnADatabaseMachineFollowsTheClipboard) {
    ui::Node* machine = N(1, P("QORSERVER/GEM1/$lab"));
    ASSERT_TRUE(machine);
    // The popup form is a single shared instance, so this one reference shows the entry's state
    // after both right clicks.
    auto& paste = frmPopup::instance().mnuDatabaseMachinePaste;
    T(1).SetFocus();
    W().TreeViews_MouseDown(1, ui::vbRightButton, 0, 100, Y(1, *machine));
    EXPECT_FALSE(paste->Enabled());
    Select(0, P("Machines/$lab/RealTime Windows"));
    // The first argument is the check flag: false carries the command out, true only asks whether
    // it could. The second receives the answer.
    bool no = false, copied = false;
    W().EditCopy(no, copied);
    ASSERT_TRUE(copied);
    T(1).SetFocus();
    // The same press on the same node as before; only the clipboard has changed, so the entry's
    // new state must come from it.
    W().TreeViews_MouseDown(1, ui::vbRightButton, 0, 100, Y(1, *machine));
    EXPECT_TRUE(paste->Enabled());
}

// Uses a scenario in which a load of GEM1 can be made to start in the middle of the test.
class LoadingDatabase : public TreeInput {
  protected:
    std::string Scenario() const override { return "dbloadnow"; }
};

// While a database loads, its machines and event sources cannot be removed from it.
TEST_F(LoadingDatabase, DisablesTheRemoveEntriesOfItsNodes) {
    auto& popup = frmPopup::instance();
    // Holds references to the menu entries themselves, so the loop can set their state and then
    // see what the window makes of it.
    struct Entry {
        std::string path;
        ui::Menu& remove;
    } entries[] = {{P("QORSERVER/GEM1/$lab"), *popup.mnuDatabaseMachineRemove},
                   {P("QORSERVER/GEM1/$lab/Microsoft Windows"), *popup.mnuAuditPlatformRemove}};
    // The idle round has to come first: once the load has started, the second round relies on it
    // still running.
    for (bool loading : {false, true}) {
        // The call is made for its side effect, and the list it returns is dropped.
        if (loading) app->StatusList(1)->Items();  // the server's next pass starts the load
        // Confirms the precondition of the round: status 5 is what the database shows while it
        // loads, and it must not show it in the idle round.
        ASSERT_EQ(app->Databases()->Item("GEM1")->Status() == 5, loading);
        for (const auto& e : entries) {
            SCOPED_TRACE(e.path + (loading ? " loading" : ""));
            ui::Node* n = N(1, e.path);
            ASSERT_TRUE(n);
            // Each node is pressed twice, with the entry preset once to the right state and once
            // to the wrong one. During the load it starts as false, then as true, and must be
            // false after both presses. A window that merely left the entry as it found it would
            // fail the second time.
            e.remove.Enabled = !loading;
            T(1).SetFocus();
            W().TreeViews_MouseDown(1, ui::vbRightButton, 0, 100, Y(1, *n));
            EXPECT_EQ(e.remove.Enabled(), !loading);
            e.remove.Enabled = loading;
            W().TreeViews_MouseDown(1, ui::vbRightButton, 0, 100, Y(1, *n));
            EXPECT_EQ(e.remove.Enabled(), !loading);
        }
    }
}

TEST_F(Tree, AMachineDeletedMeanwhileTellsToRefresh) {
    ui::Node* node = N(0, "Machines/Test/Test");
    ASSERT_TRUE(node);
    // Taken before the removal, as the machine is handed to Remove and could not be looked up
    // afterwards. The tree is deliberately not refreshed, so its node outlives the machine.
    auto test = app->GetAgentByName("Test");
    test->Group()->Agents()->Remove(test);  // as by another console
    T(0).SetFocus();
    const size_t popups = ui::headless().Popups().size();
    W().TreeViews_MouseDown(0, ui::vbRightButton, 0, 100, Y(0, *node));
    // No menu may open, since its commands would act on a machine that is gone; the message takes
    // its place.
    EXPECT_EQ(ui::headless().Popups().size(), popups);
    ASSERT_FALSE(ui::headless().MsgBoxes().empty());
    const auto& box = ui::headless().MsgBoxes().back().request;
    EXPECT_EQ(box.prompt,
              "Tree Item 'Test' doesn't exist anymore, it is advised to refresh the System and Audit panes.");
    EXPECT_EQ(box.title, W().Caption());
}

// ---- the reporting link ------------------------------------------------------------------------------

class UrlDialog : public ui::FormClass<UrlDialog> {
  public:
    // The name given here is the one the modal script further down is registered under, so the two
    // must stay equal.
    UrlDialog() : FormClass("frmGetUrl") {}
};

// Replaces the process runner with one that records, so a followed link shows up in a list and no
// browser starts. Runner and window registration are global, which is why TearDown takes both
// back.
class Link : public TreeInput {
  protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the recorder is in place only
        // while the base environment exists.
        TreeInput::SetUp();
        runner = std::make_shared<os::RecordingProcessRunner>();
        os::SetProcesses(runner);
    }
    void TearDown() override {
        // Done for every test of the fixture, though just one registers the dialog, so a test that
        // fails halfway cannot leave it registered.
        frame::UnregisterWindow(frame::wnd::GetUrl);
        os::SetProcesses(nullptr);
        TreeInput::TearDown();
    }
    // Writes the settings key the link reads its base address from. A null url leaves the key in
    // place without that value.
    void Product(const char* url) {
        clsRegistryKeyVrdgui machine;
        machine.Handle(os::HKEY_LOCAL_MACHINE);
        auto key = machine.CreateKey("SOFTWARE\\Tamsel\\Qor/Management Console", os::KEY_ALL_ACCESS);
        // A failed ASSERT leaves only this helper, not the test that called it; the helpers return
        // void because ASSERT requires it.
        ASSERT_NE(key->Handle(), 0u);
        key->SetValue("other", rt::Variant("x"));
        if (url) key->SetValue("url", rt::Variant(url));
    }
    // Moves the pointer over a node of the audit tree with no button down. shift is the modifier
    // mask: 1 Shift, 2 Ctrl, 4 Alt, so 7 is all three together.
    void Move(const std::string& path, int shift) {
        ui::Node* n = N(1, path);
        ASSERT_TRUE(n) << path;
        W().TreeViews_MouseMove(1, 0, shift, 100, Y(1, *n));
    }
    // The click carries no modifier. Whether it opens the link depends on the mode an earlier Move
    // left behind, so tests call Move first.
    void Click(const std::string& path) {
        ui::Node* n = N(1, path);
        ASSERT_TRUE(n) << path;
        W().TreeViews_MouseDown(1, ui::vbLeftButton, 0, 100, Y(1, *n));
    }
    // Shared with the process layer, so the test can read what was started from the same object
    // that records it.
    std::shared_ptr<os::RecordingProcessRunner> runner;
};

TEST_F(Link, ModeAndTooltipFollowThePointer) {
    Product("http://vexil.lab.example");
    ui::TreeView& t = T(1);
    // The steps build on each other. Ctrl over GEM1 switches the mode on, and letting go keeps it
    // on. GEM2 is not loaded, so going there clears tip and mode even with Shift down. All three
    // modifiers over GEM1 bring the mode back, and the root clears it again.
    struct Step {
        const char* path;
        int shift;
        const char* tip;
        bool mode;
    } steps[] = {
        {"QORSERVER/GEM1", 0, "<Shift> Vexil Hotlink", false},  // loaded: tip, no mode without a modifier
        {"QORSERVER/GEM1", 2, "<Shift> Vexil Hotlink", true},   // Ctrl
        {"QORSERVER/GEM1", 0, "<Shift> Vexil Hotlink", true},   // released over it: stays on
        {"QORSERVER/GEM2", 1, "", false},                       // not loaded
        {"QORSERVER/GEM1", 7, "<Shift> Vexil Hotlink", true},
        {"QORSERVER", 0, "", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.path) + " " + std::to_string(s.shift));
        Move(s.path, s.shift);
        EXPECT_EQ(t.ToolTipText(), s.tip);
        EXPECT_EQ(t.HotTracking(), s.mode);
    }
    // Beside the nodes nothing changes.
    Move("QORSERVER/GEM1", 1);
    // The height lies far below the last node, so no node is hit. The mode stays on although no
    // modifier is held.
    W().TreeViews_MouseMove(1, 0, 0, 100, 100000);
    EXPECT_TRUE(t.HotTracking());
    // Without the mode a left click opens nothing.
    Move("QORSERVER", 0);
    // The move to the root just before switched the mode off, so this is an ordinary click, even
    // though the database is a loaded one.
    Click("QORSERVER/GEM1");
    EXPECT_TRUE(runner->started.empty());
}

// A scenario with a database whose name holds quotes, spaces and an ampersand, characters that
// cannot stand as they are in a query value.
class AwkwardName : public Link {
  protected:
    std::string Scenario() const override { return "vexilname"; }
};

TEST_F(AwkwardName, AModifiedClickHandsTheEncodedUrlToTheOpener) {
    Product("https://vexil.lab.example/r");
    const std::string name = "GEM \"one\" & two";
    Move("QORSERVER/" + name, 1);
    Click("QORSERVER/" + name);
    // Checked before the first entry is used, and it also rules out that one click starts the
    // opener twice.
    ASSERT_EQ(runner->started.size(), 1u);
    const auto& args = runner->started[0];
    // The address must arrive as one whole argument after the opener. A quote becomes %22, a space
    // %20 and the ampersand %26; left as it is, the ampersand would end the catalog name and begin
    // another parameter.
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args.back(),
              "https://vexil.lab.example/r/?expert=overview&ORDANECatalog=OrdaneDb&mode=1&login=1&GEMCatalog="
              "GEM%20%22one%22%20%26%20two");
}

TEST_F(Link, AnFtpBaseIsRefusedAndNoUrlAsksForOne) {
    Product("ftp://vexil.lab.example");
    Move("QORSERVER/GEM1", 1);
    Click("QORSERVER/GEM1");
    // The refusal must come before anything is started, with the message as its only effect.
    EXPECT_TRUE(runner->started.empty());
    ASSERT_FALSE(ui::headless().MsgBoxes().empty());
    EXPECT_NE(ui::headless().MsgBoxes().back().request.prompt.find("is not an http or https address"),
              std::string::npos);
    // No "url": the URL dialog, no browser.
    clsRegistryKeyVrdgui machine;
    machine.Handle(os::HKEY_LOCAL_MACHINE);
    machine.CreateKey("SOFTWARE\\Tamsel\\Qor/Management Console", os::KEY_ALL_ACCESS)->DeleteValue("url");
    // The window looks the dialog up in the registry of windows, so the test's own form has to be
    // registered before the click.
    frame::RegisterWindow(frame::wnd::GetUrl, [] { return UrlDialog::instancePtr(); });
    bool asked = false;
    // The script must be in place before the dialog opens, as a modal form does not return until
    // it is closed. Unloading it without an address stands for the user giving up.
    ui::headless().ScriptModal("frmGetUrl", [&](ui::Form& f) {
        asked = true;
        f.Unload();
    });
    // Needs no new Move: the mode set before the refused click is still on.
    Click("QORSERVER/GEM1");
    EXPECT_TRUE(asked);
    // Giving up in the dialog must not start the opener, so the list is still empty after both
    // clicks.
    EXPECT_TRUE(runner->started.empty());
}

// ---- drag and drop ---------------------------------------------------------------------------------

struct DropCase {
    // Also compared in the test body for the load schedule, so renaming a case means changing it
    // there too.
    const char* label;
    const char* scenario;
    int from;
    const char* source;
    int to;
    const char* target;
    int shift;
    int32_t effect;  // offered and dropped
    // The members expected after the drop, as machine/source pairs joined by commas in their order
    // in the database; "" means that it is left empty.
    const char* gem1;
    const char* gem2;
    const char* testGroup;
    const char* shows;  // a node of the target tree after the drop ("" none)
};

// Cases outside scenario1 run as another player, which is how the missing role comes into play.
class Drops : public TreeInput, public ::testing::WithParamInterface<DropCase> {
  protected:
    std::string Scenario() const override { return GetParam().scenario; }
    std::string Player() const override {
        return std::string(GetParam().scenario) == "scenario1" ? "qorroot" : "test";
    }
};

// The members GEM1 and GEM2 start with. A case that lists both constants expects the drop to
// change neither database.
constexpr const char* kGem1 = "$lab/Microsoft Windows";
constexpr const char* kGem2 = "Test/Oracle";

TEST_P(Drops, Matrix) {
    const DropCase& c = GetParam();
    // Read before the drag, because the schedule may already be set to never and must then stay
    // so. Dragging the machine node out empties GEM1 too, yet leaves the schedule alone; this is
    // why the check below goes by the case's label and not by the empty member list.
    const bool gem1WasNever = LoadNever("GEM1");
    auto r = Drag(c.from, P(c.source), c.to, P(c.target), c.shift);
    // The effect shown while hovering and the one returned by the drop must agree, so the pointer
    // promises nothing the drop does not do.
    EXPECT_EQ(r.offered, c.effect);
    EXPECT_EQ(r.dropped, c.effect);
    EXPECT_EQ(Members("GEM1"), P(c.gem1));
    EXPECT_EQ(Members("GEM2"), P(c.gem2));
    EXPECT_EQ(GroupOf("Test"), c.testGroup);
    if (*c.shows) {
        EXPECT_TRUE(N(c.to, P(c.shows))) << c.shows;
    }
    // Only the last event source moved out empties the load schedule.
    EXPECT_EQ(LoadNever("GEM1"), gem1WasNever || std::string(c.label) == "audit_source_moves");
    EXPECT_TRUE(core::HourglassStack().empty());
    // The highlight is checked after accepted drops only; the table says nothing about it for
    // refused ones.
    if (c.effect != 0) {
        EXPECT_EQ(T(c.to).DropHighlight().get(), nullptr);
    }
}

// Effects are 0 none, 1 copy, 2 move. Within the System tree a machine moves between groups; from
// there into a database its sources are copied. Between databases the drag moves, and Ctrl turns
// it into a copy. Dropping $lab on GEM1 adds just RealTime Windows: Microsoft Windows is already
// there, and Grouping Windows is a user information source, which a drag leaves out.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drops,
    ::testing::Values(
        DropCase{"machine_to_group", "scenario1", 0, "Machines/Test/Test", 0, "Machines/New", 0, 2, kGem1,
                 kGem2, "New", "Machines/New/Test/Oracle"},
        DropCase{"machine_to_own_group", "scenario1", 0, "Machines/Test/Test", 0, "Machines/Test", 0, 0,
                 kGem1, kGem2, "Test", ""},
        DropCase{"machine_to_group_no_aud_role", "noaudrole", 0, "Machines/Test/Test", 0, "Machines/New", 0,
                 0, kGem1, kGem2, "Test", ""},
        DropCase{"machine_to_database", "scenario1", 0, "Machines/QORSERVER", 1, "QORSERVER/GEM1", 0, 1,
                 "$lab/Microsoft Windows,QORSERVER/Microsoft Windows", kGem2, "Test",
                 "QORSERVER/GEM1/QORSERVER/Microsoft Windows"},
        DropCase{"machine_skips_user_information_source", "scenario1", 0, "Machines/$lab", 1,
                 "QORSERVER/GEM1", 0, 1, "$lab/Microsoft Windows,$lab/RealTime Windows", kGem2, "Test",
                 "QORSERVER/GEM1/$lab/RealTime Windows"},
        DropCase{"machine_without_sources", "scenario1", 0, "Machines/QORCONSOLE", 1, "QORSERVER/GEM1", 0, 0,
                 kGem1, kGem2, "Test", ""},
        DropCase{"machine_to_realtime_database", "scenario1", 0, "Machines/Test/Test", 1,
                 "QORSERVER/RealTime", 0, 0, kGem1, kGem2, "Test", ""},
        DropCase{"machine_to_database_machine", "scenario1", 0, "Machines/Test/Test", 1,
                 "QORSERVER/GEM1/$lab", 0, 0, kGem1, kGem2, "Test", ""},
        DropCase{"source_to_database", "scenario1", 0, "Machines/$lab/RealTime Windows", 1, "QORSERVER/GEM1",
                 0, 1, "$lab/Microsoft Windows,$lab/RealTime Windows", kGem2, "Test",
                 "QORSERVER/GEM1/$lab/RealTime Windows"},
        DropCase{"source_to_its_machine_node", "scenario1", 0, "Machines/$lab/RealTime Windows", 1,
                 "QORSERVER/GEM1/$lab", 0, 1, "$lab/Microsoft Windows,$lab/RealTime Windows", kGem2, "Test",
                 ""},
        DropCase{"source_to_other_machine_node", "scenario1", 0, "Machines/Test/Test/Oracle", 1,
                 "QORSERVER/GEM1/$lab", 0, 0, kGem1, kGem2, "Test", ""},
        DropCase{"user_information_source", "scenario1", 0, "Machines/$lab/Grouping Windows", 1,
                 "QORSERVER/GEM1", 0, 0, kGem1, kGem2, "Test", ""},
        DropCase{"source_already_there", "scenario1", 0, "Machines/$lab/Microsoft Windows", 1,
                 "QORSERVER/GEM1", 0, 0, kGem1, kGem2, "Test", ""},
        DropCase{"source_to_group", "scenario1", 0, "Machines/Test/Test/Oracle", 0, "Machines/New", 0,
                 0, kGem1, kGem2, "Test", ""},
        DropCase{"audit_machine_moves", "scenario1", 1, "QORSERVER/GEM1/$lab", 1, "QORSERVER/GEM2", 0, 2, "",
                 "Test/Oracle,$lab/Microsoft Windows", "Test", "QORSERVER/GEM2/$lab/Microsoft Windows"},
        DropCase{"audit_machine_copies_with_ctrl", "scenario1", 1, "QORSERVER/GEM1/$lab", 1, "QORSERVER/GEM2",
                 ui::vbCtrlMask, 1, kGem1, "Test/Oracle,$lab/Microsoft Windows", "Test",
                 "QORSERVER/GEM1/$lab/Microsoft Windows"},
        DropCase{"audit_source_moves", "scenario1", 1, "QORSERVER/GEM1/$lab/Microsoft Windows", 1,
                 "QORSERVER/GEM2", 0, 2, "", "Test/Oracle,$lab/Microsoft Windows", "Test",
                 "QORSERVER/GEM2/$lab"},
        DropCase{"audit_machine_to_its_own_database", "scenario1", 1, "QORSERVER/GEM1/$lab", 1,
                 "QORSERVER/GEM1", 0, 0, kGem1, kGem2, "Test", ""},
        DropCase{"audit_source_to_realtime_database", "scenario1", 1, "QORSERVER/GEM1/$lab/Microsoft Windows",
                 1, "QORSERVER/RealTime", 0, 0, kGem1, kGem2, "Test", ""},
        DropCase{"audit_machine_to_system_group", "scenario1", 1, "QORSERVER/GEM2/Test", 0, "Machines/New", 0,
                 0, kGem1, kGem2, "Test", ""},
        DropCase{"audit_source_no_aud_role", "noaudrole", 1, "QORSERVER/GEM1/$lab/Microsoft Windows", 1,
                 "QORSERVER/GEM2", 0, 0, kGem1, kGem2, "Test", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Tree, DropsAreOnlyHighlightedWithoutTheRole) {
    // The database groups, nodes and root take no record; the highlight follows the pointer.
    ui::DataObject data;
    // Starts with copy and move both allowed, so a 0 afterwards can only be the handler's refusal.
    int32_t effect = 3;
    ui::Node* gem2 = N(1, "QORSERVER/GEM2");
    W().TreeViews_OLEDragOver(1, data, effect, 1, 0, 100, Y(1, *gem2), ui::vbOver);
    EXPECT_EQ(effect, 0);
    // The target is highlighted although the drop is refused: the mark shows where the pointer is,
    // not that dropping would work.
    EXPECT_EQ(T(1).DropHighlight().get(), gem2);
    // Foreign data under the private format: nothing.
    data.SetData(os::Clipboard::EncodeBlock("11:1:\"12.1.3\""), gClipboardFormat);
    // Reset because the first call set it to 0; otherwise the next check would pass even if the
    // handler did nothing.
    effect = 3;
    W().TreeViews_OLEDragOver(1, data, effect, 1, 0, 100, Y(1, *gem2), ui::vbOver);
    EXPECT_EQ(effect, 0);
    W().TreeViews_OLEDragDrop(1, data, effect, 1, 0, 100, Y(1, *gem2));
    EXPECT_EQ(Members("GEM2"), kGem2);
    // The drop ends the drag, so the highlight must go even though nothing was accepted.
    EXPECT_EQ(T(1).DropHighlight().get(), nullptr);
}

// Uses a scenario whose server refuses one particular Add, to reach a drop that breaks off
// halfway.
class FailedDrop : public TreeInput {
  protected:
    std::string Scenario() const override { return "dropfail"; }
};

// The target took the first source and failed on the second: the source database keeps both.
TEST_F(FailedDrop, LeavesTheSourceDatabaseWhole) {
    auto source = app->GetAgentByID("12.1.3")->LogPlatformInstances()->Items()[1];  // RealTime Windows
    // The scenario fails the third Add: the first puts a second source into GEM1.
    app->Databases()->Item("GEM1")->LogPlatformInstances()->Add(source);
    // The source was added on the object model; the refresh gives the dragged machine node both of
    // its sources.
    W().ViewRefresh(3);
    ASSERT_EQ(Members("GEM1"), P("$lab/Microsoft Windows,$lab/RealTime Windows"));
    const size_t before = Reported();
    // Counting the Adds: the setup made the first, Microsoft Windows into GEM2 is the second, and
    // RealTime Windows is the third, which fails.
    auto r = Drag(1, P("QORSERVER/GEM1/$lab"), 1, "QORSERVER/GEM2");
    // While hovering, the failure cannot be known, so a move is offered. The drop then returns 0,
    // which tells the drag's origin that nothing was moved.
    EXPECT_EQ(r.offered, 2);
    EXPECT_EQ(r.dropped, 0);
    EXPECT_GT(Reported(), before);
    // The source that was already added stays in GEM2. It is not taken back, so after the failure
    // Microsoft Windows is in both databases.
    EXPECT_EQ(Members("GEM2"), P("Test/Oracle,$lab/Microsoft Windows"));
    EXPECT_EQ(Members("GEM1"), P("$lab/Microsoft Windows,$lab/RealTime Windows"));
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_TRUE(N(1, P("QORSERVER/GEM1/$lab/RealTime Windows")));
}

// ---- the clipboard commands ---------------------------------------------------------------------------

struct PasteCase {
    const char* label;
    const char* scenario;
    int copyTree;        // -1: raw text on the clipboard
    const char* copied;  // the node copied, or the raw text
    int command;         // 8 copy, 9 move
    int pasteTree;
    const char* target;
    // Expected from EditPaste both when it is only asked and when it is carried out.
    bool answer;
    const char* gem1;
    const char* gem2;
    const char* testGroup;
};

class Pastes : public TreeInput, public ::testing::WithParamInterface<PasteCase> {
  protected:
    std::string Scenario() const override { return GetParam().scenario; }
    std::string Player() const override {
        return std::string(GetParam().scenario) == "scenario1" ? "qorroot" : "test";
    }
};

TEST_P(Pastes, Acceptance) {
    const PasteCase& c = GetParam();
    auto& w = W();
    if (c.copyTree < 0) {
        // Emptied first, so that the raw text under the private format is all the clipboard holds.
        gClipboard->Clear();
        gClipboard->SetText(P(c.copied), gClipboardFormat);
    } else {
        // The clipboard commands take no node; they act on the selected one, so selecting has to
        // come first here and again before the paste.
        ASSERT_TRUE(Select(c.copyTree, P(c.copied))) << c.copied;
        bool no = false, copied = false;
        if (c.command == 8)
            w.EditCopy(no, copied);
        else
            w.EditMove(no, copied);
        ASSERT_TRUE(copied);
    }
    const std::string record = gClipboard->GetText(gClipboardFormat);
    ASSERT_TRUE(Select(c.pasteTree, P(c.target))) << c.target;
    // The answer starts as the opposite of the expected one, so a command that never sets it fails
    // the check.
    bool check = true, answer = !c.answer;
    w.EditPaste(check, answer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Members("GEM1"), P(kGem1));  // a check changes nothing
    bool run = false;
    answer = !c.answer;
    // The same command with the flag off. A refused paste must leave both databases and the group
    // as they were, which the case's lists then show.
    w.EditPaste(run, answer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Members("GEM1"), P(c.gem1));
    EXPECT_EQ(Members("GEM2"), P(c.gem2));
    EXPECT_EQ(GroupOf("Test"), c.testGroup);
    // The clipboard keeps the record.
    EXPECT_EQ(gClipboard->GetText(gClipboardFormat), record);
}

// A moved machine can be pasted on another group but not on a database; a copied one the other way
// round. Unlike a drag, a paste accepts a user information source. A record starts with its kind
// and count, and kind 11 lists machine and source in pairs. With one of two sources gone, nothing
// is pasted: Test/Oracle exists, yet GEM1 stays unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pastes,
    ::testing::Values(
        PasteCase{"copy_machine_on_group", "scenario1", 0, "Machines/Test/Test", 8, 0, "Machines/New", false,
                  kGem1, kGem2, "Test"},
        PasteCase{"move_machine_on_group", "scenario1", 0, "Machines/Test/Test", 9, 0, "Machines/New", true,
                  kGem1, kGem2, "New"},
        PasteCase{"move_machine_on_own_group", "scenario1", 0, "Machines/Test/Test", 9, 0, "Machines/Test",
                  false, kGem1, kGem2, "Test"},
        PasteCase{"move_machine_on_database", "scenario1", 0, "Machines/Test/Test", 9, 1, "QORSERVER/GEM1",
                  false, kGem1, kGem2, "Test"},
        PasteCase{"copy_machine_on_database", "scenario1", 0, "Machines/Test/Test", 8, 1, "QORSERVER/GEM1",
                  true, "$lab/Microsoft Windows,Test/Oracle", kGem2, "Test"},
        PasteCase{"copy_machine_on_realtime_database", "scenario1", 0, "Machines/Test/Test", 8, 1,
                  "QORSERVER/RealTime", false, kGem1, kGem2, "Test"},
        PasteCase{"user_information_source_is_pasted", "scenario1", 0, "Machines/$lab/Grouping Windows", 8, 1,
                  "QORSERVER/GEM1", true, "$lab/Microsoft Windows,$lab/Grouping Windows", kGem2, "Test"},
        PasteCase{"source_on_database", "scenario1", 0, "Machines/Test/Test/Oracle", 8, 1, "QORSERVER/GEM1",
                  true, "$lab/Microsoft Windows,Test/Oracle", kGem2, "Test"},
        PasteCase{"source_already_there", "scenario1", 0, "Machines/Test/Test/Oracle", 8, 1, "QORSERVER/GEM2",
                  false, kGem1, kGem2, "Test"},
        PasteCase{"source_on_group", "scenario1", 0, "Machines/Test/Test/Oracle", 8, 0, "Machines/New", false,
                  kGem1, kGem2, "Test"},
        PasteCase{"audit_machine_on_other_database", "scenario1", 1, "QORSERVER/GEM1/$lab", 8, 1,
                  "QORSERVER/GEM2", true, kGem1, "Test/Oracle,$lab/Microsoft Windows", "Test"},
        PasteCase{"audit_source_on_its_machine_elsewhere", "scenario1", 1, "QORSERVER/GEM2/Test/Oracle", 8, 1,
                  "QORSERVER/GEM2/Test", false, kGem1, kGem2, "Test"},
        PasteCase{"audit_machine_on_group", "scenario1", 1, "QORSERVER/GEM1/$lab", 8, 0, "Machines/New",
                  false, kGem1, kGem2, "Test"},
        PasteCase{"no_aud_role_audit_tree", "noaudrole", 0, "Machines/Test/Test", 8, 1, "QORSERVER/GEM1",
                  false, kGem1, kGem2, "Test"},
        PasteCase{"no_aud_role_system_tree", "noaudrole", 0, "Machines/Test/Test", 9, 0, "Machines/New",
                  false, kGem1, kGem2, "Test"},
        PasteCase{"policy_kind_4", "scenario1", -1, "4:1:\"x\"", 0, 1, "QORSERVER/GEM1", false, kGem1, kGem2,
                  "Test"},
        PasteCase{"policy_kind_5", "scenario1", -1, "5:1:\"x\"", 0, 0, "Machines/New", false, kGem1, kGem2,
                  "Test"},
        PasteCase{"policy_kind_6", "scenario1", -1, "6:3:1:", 0, 1, "QORSERVER/GEM2", false, kGem1, kGem2,
                  "Test"},
        PasteCase{"policy_kind_7", "scenario1", -1, "7:1:2:", 0, 1, "QORSERVER/GEM2", false, kGem1, kGem2,
                  "Test"},
        PasteCase{"foreign_text", "scenario1", -1, "some words", 0, 1, "QORSERVER/GEM2", false, kGem1, kGem2,
                  "Test"},
        PasteCase{"truncated_record", "scenario1", -1, "11:2:\"12.1.3\"\"Microsoft Windows\"\"12.1.3\"", 0, 1,
                  "QORSERVER/GEM2", false, kGem1, kGem2, "Test"},
        PasteCase{"unknown_machine", "scenario1", -1, "2:1:\"99.9.9\"", 0, 1, "QORSERVER/GEM2", false, kGem1,
                  kGem2, "Test"},
        PasteCase{"one_source_of_two_gone", "scenario1", -1,
                  "11:2:\"12.1.4\"\"Oracle\"\"12.1.3\"\"No Such Source\"", 0, 1, "QORSERVER/GEM1", false,
                  kGem1, kGem2, "Test"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Tree, CopiedSourcesPasteTwiceAndCutRemovesNothing) {
    auto& w = W();
    bool no = false, answer = false;
    Select(0, P("Machines/$lab/RealTime Windows"));
    w.EditCopy(no, answer);
    ASSERT_TRUE(answer);
    // One copy serves both pastes, so the first must not use up the record.
    for (const char* database : {"QORSERVER/GEM1", "QORSERVER/GEM2"}) {
        Select(1, database);
        w.EditPaste(no, answer);
        EXPECT_TRUE(answer) << database;
    }
    EXPECT_EQ(Members("GEM1"), P("$lab/Microsoft Windows,$lab/RealTime Windows"));
    EXPECT_EQ(Members("GEM2"), P("Test/Oracle,$lab/RealTime Windows"));
    // Cut copies the sources of the machine node and leaves them where they are.
    Select(1, P("QORSERVER/GEM1/$lab"));
    w.EditCut(no, answer);
    // The answer is true because the record was made, not because something was removed.
    EXPECT_TRUE(answer);
    clsMyClipboardStr record;
    record.Str(gClipboard->GetText(gClipboardFormat));
    rec::TreeRecord r;
    // Reads the record back through the parser and admits kind 11 alone, so a cut machine node
    // must have been written as a list of sources.
    ASSERT_TRUE(record.GetTreeRecord(r, rec::TreeKinds({11})));
    EXPECT_EQ(r.sources.size(), 2u);
    // Still both sources: the cut left the database as the paste before it had made it.
    EXPECT_EQ(Members("GEM1"), P("$lab/Microsoft Windows,$lab/RealTime Windows"));
    // Copy of a group or a database: False, the clipboard untouched.
    const std::string kept = gClipboard->GetText(gClipboardFormat);
    // Copy is carried out for real and cut only asked; both must say no for a group as well as for
    // a database.
    for (auto [tree, path] : {std::pair{0, "Machines/New"}, std::pair{1, "QORSERVER/GEM1"}}) {
        Select(tree, path);
        w.EditCopy(no, answer);
        EXPECT_FALSE(answer) << path;
        bool check = true;
        w.EditCut(check, answer);
        EXPECT_FALSE(answer) << path;
    }
    // The record of the earlier cut must survive, so a refused copy may not empty the clipboard
    // before it finds out that it has nothing to write.
    EXPECT_EQ(gClipboard->GetText(gClipboardFormat), kept);
    // Move applies to machines with a system agent only.
    Select(0, "Machines/Test/Test/Oracle");
    w.EditMove(no, answer);
    // The selected node is an event source, so there is no machine to move.
    EXPECT_FALSE(answer);
}

// ---- deleting a database in the tree layout -------------------------------------------------------------

TEST_F(Tree, GemDbDeleteRemovesTheDatabaseNodeWithItsMachines) {
    auto gem1 = app->Databases()->Item("GEM1");
    // Puts the source that GEM2 already holds into GEM1 as well, so that it stands under both
    // databases when one of them is deleted.
    gem1->LogPlatformInstances()->Add(app->GetAgentByName("Test")->LogPlatformInstances()->Items()[0]);
    W().ViewRefresh(3);
    // Makes sure that the second machine is really shown, so its disappearance below means
    // something.
    ASSERT_TRUE(N(1, "QORSERVER/GEM1/Test"));
    const size_t before = Reported();
    W().GemDbDelete(gem1);
    // The deletion must run through without reporting an error, for instance over the machines
    // still in the database.
    EXPECT_EQ(Reported(), before);
    EXPECT_EQ(N(1, "QORSERVER/GEM1"), nullptr);
    EXPECT_FALSE(app->Databases()->Item("GEM1"));
    // The other database keeps its node for the same source: the deletion takes away GEM1's branch
    // and not the source itself.
    EXPECT_TRUE(N(1, "QORSERVER/GEM2/Test/Oracle"));
    EXPECT_TRUE(core::HourglassStack().empty());
}

}  // namespace
}  // namespace audittest
