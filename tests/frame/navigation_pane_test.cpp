// The frame's navigation and policy panes: their trees, layout, splitters,
// focus marks, help topics and context menus.
#include "PaneFixture.h"
#include "core/PolicyPublic.h"

namespace {

using frametest::Journal;
using frametest::PaneTest;

// Display text of the scenario's committed policy. The tests use it both to build expected tree
// rows and to look the node up, so it must match what PolicyDisplayText returns character for
// character.
const std::string kCommitted = "Saturday, January 1, 2000 12:00:00 AM";

// Each expected row is two spaces of indent per tree level, then the node's text, then its image
// number, so a wrong level, a wrong order or a wrong image all fail the one comparison. Here 12
// and 13 are the closed and open folder, and 16 is a policy.
TEST_F(PaneTest, TheNavigationTreeShowsTheServerItsAreasAndBothPolicySections) {
    struct Case {
        const char* name;
        // The classic flag swaps the three area rows for one combined row. The demo flag changes
        // nothing but the server's name.
        bool classic, demo;
        std::vector<std::string> areas;
        const char* server;
    };
    const Case cases[] = {
        {"tool-ID layout",
         false,
         false,
         {"  Machine View [S] 15", "  Event Source View [E] 44", "  Database View [A] 27"},
         "QORSERVER 13"},
        {"classic layout", true, false, {"  System/Audit Maintenance [S] 15"}, "QORSERVER 13"},
        {"demo mode",
         false,
         true,
         {"  Machine View [S] 15", "  Event Source View [E] 44", "  Database View [A] 27"},
         "Qor_Server_12 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartUnitTestMode("scenario1", "", "");
        // The layout is chosen before the frame is shown, so the frame comes up with it.
        PublicsVrdgui::Application->Settings()->ClassicMode(c.classic);
        frmMain& f = ShownFrameWithoutStartUp();
        // The demo flag is set on a frame that is already shown, so the tree has to be redrawn
        // before its rows are read.
        PublicsVrdgui::gDemoMode = c.demo;
        f.RedrawNavigatePane();
        // The expected list starts with the server and the case's own areas. The rows from Alert
        // Maintenance down are the same in every case and are appended after them.
        std::vector<std::string> expected{c.server};
        expected.insert(expected.end(), c.areas.begin(), c.areas.end());
        for (const char* row : {"  Alert Maintenance [R] 33", "  User Management [UR] 53",
                                "  Policies [P] 12", "    Committed [C] 12"})
            expected.push_back(row);
        // Policies sit three levels below the server, hence six spaces: server, Policies, section,
        // policy.
        expected.push_back("      " + kCommitted + " 16");
        expected.push_back("    Work [W] 12");
        expected.push_back("      Work policy 16");
        EXPECT_EQ(Rows(f.TreeViews[0]), expected);
        // A redraw has to take back whatever busy text it puts up. An entry left on the stack
        // would mean the hourglass stays after the work is done.
        EXPECT_TRUE(frmMain::HourglassStack().empty());
        // The frame is unloaded before its unit test mode ends, and the next case starts both
        // afresh. The loops below that start a frame for each case keep the same order.
        f.Unload();
        EndUnitTestMode();
    }
}

TEST_F(PaneTest, SectionAndPolicyNodesAreBoundToTheEngineObjects) {
    frmMain& f = Frame();
    clsTreeEx& tree = f.NavigateTreeEx();
    // Section(2) holds the committed policies and Section(3) the work policies. Item counts from
    // 1.
    EXPECT_EQ(tree.GetObject(NodeNamed(f.TreeViews[0], "Committed")), Section(2));
    EXPECT_EQ(tree.GetObject(NodeNamed(f.TreeViews[0], "Work")), Section(3));
    EXPECT_EQ(tree.GetObject(NodeNamed(f.TreeViews[0], "Work policy")), Section(3)->Item(1));
    // The Policies node is a heading over both sections and stands for no single engine object, so
    // its lookup gives null.
    EXPECT_EQ(tree.GetObject(NodeNamed(f.TreeViews[0], "Policies")), nullptr);

    // A refresh shows the sections as the server has them; one without policies has no children.
    Section(3)->Remove(Section(3)->Item(1)->ID());
    // The policy is removed from the engine alone, so the tree learns of it through this refresh.
    // The Work node itself must survive with no children, since a section is shown even when
    // empty.
    f.RefreshPoliciesNavigate();
    EXPECT_EQ(NodeNamed(f.TreeViews[0], "Work").Children(), 0);
}

// The policy tree has no server or area rows: Policies is its root, so the sections and policies
// sit one level higher than in the navigation tree. The root starts open (13), while the same node
// starts closed (12) in the navigation tree.
TEST_F(PaneTest, ThePolicyTreeShowsThePoliciesAlone) {
    frmMain& f = Frame();
    f.RefreshPoliciesExplorer();
    EXPECT_EQ(Rows(f.TreeViews[1]),
              (std::vector<std::string>{"Policies [P] 13", "  Committed [C] 12", "    " + kCommitted + " 16",
                                        "  Work [W] 12", "    Work policy 16"}));
}

// Without a session the refresh replaces the whole tree, areas included, with one row that has no
// image. The hourglass must be released on this path too.
TEST_F(PaneTest, WithoutASessionEachTreeShowsNotLoggedOn) {
    frmMain& f = Frame();
    PublicsVrdgui::Application->Logoff();
    f.RefreshPoliciesNavigate();
    f.RefreshPoliciesExplorer();
    EXPECT_EQ(Rows(f.TreeViews[0]), std::vector<std::string>{"Not logged on"});
    EXPECT_EQ(Rows(f.TreeViews[1]), std::vector<std::string>{"Not logged on"});
    EXPECT_TRUE(frmMain::HourglassStack().empty());
}

TEST_F(PaneTest, PolicyDisplayTextIsTheDateOfADatedPolicyElseItsName) {
    // The returned frame is not needed. The call starts the scenario whose sections are read
    // below.
    Frame();
    EXPECT_EQ(PolicyDisplayText(*Section(2)->Item(1)), kCommitted);
    EXPECT_EQ(PolicyDisplayText(*Section(3)->Item(1)), "Work policy");
}

TEST_F(PaneTest, FolderNodesOpenAndCloseTheirImage) {
    frmMain& f = Frame();
    ui::Node& server = NodeNamed(f.TreeViews[0], "QORSERVER");
    // The node is closed first, so that the expand below is a real change from image 12 to image
    // 13.
    server.Expanded = false;
    EXPECT_EQ(server.Image().ToLong(), 12);
    f.TreeViews[0].UserExpand(server, true);
    EXPECT_EQ(server.Image().ToLong(), 13);
    ui::Node& work = NodeNamed(f.TreeViews[0], "Work");
    f.TreeViews[0].UserExpand(work, true);
    EXPECT_EQ(work.Image().ToLong(), 13);
    // Only folder images change.
    ui::Node& policy = NodeNamed(f.TreeViews[0], "Work policy");
    // A policy node has no children to open, so the handler is called directly. It must leave
    // image 16 alone rather than give the policy an open folder.
    f.TreeViews_Expand(0, policy);
    EXPECT_EQ(policy.Image().ToLong(), 16);
}

// The drag begins at x = 20, so the width changes by moveTo - 20. Moving to 120 gives 2055 + 100 =
// 2155, and moving to -280 gives 2055 - 300 = 1755. Moving to -20000 would give a negative width,
// so the pane stops at 500.
TEST_F(PaneTest, TheSplitterWidensAPaneOnlyWithTheLeftButtonAndNotBelow500Twips) {
    struct Case {
        const char* name;
        // The index picks the pane: 0 is navigation, 1 is the policy tree. The button value is the
        // one reported during the move, and it must be exactly the left button: with both buttons
        // held the width stays as it was.
        int index, button;
        float moveTo;
        int32_t widthChange;  // -1: the pane ends 500 wide
    };
    const Case cases[] = {
        {"left button, 100 to the right", 0, ui::vbLeftButton, 120, 100},
        {"left button, 300 to the left", 0, ui::vbLeftButton, -280, -300},
        {"far to the left", 0, ui::vbLeftButton, -20000, -1},
        {"right button", 0, ui::vbRightButton, 500, 0},
        {"both buttons", 0, ui::vbLeftButton | ui::vbRightButton, 500, 0},
        {"the policy pane", 1, ui::vbLeftButton, 220, 200},
    };
    frmMain& f = Frame();
    // The policy pane is made visible for the last case, which drags its splitter.
    f.Pictures[1].Visible = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from 2055, so the width left by the case before does not add to
        // its result.
        f.Pictures[c.index].Width = 2055;
        // The pane's controls are laid out for the new width before the drag, so that the splitter
        // starts at the pane's edge.
        if (c.index == 0) f.ResizeNavigate();
        if (c.index == 1) f.ResizePolicyExplorer();
        // The press always uses the left button and fixes the grab point. The cases differ in the
        // button reported by the move.
        f.Frames[c.index].UserMouseDown(ui::vbLeftButton, 0, 20, 100);
        f.Frames[c.index].UserMouseMove(c.button, 0, c.moveTo, 100);
        int32_t expected = c.widthChange == -1 ? 500 : 2055 + c.widthChange;
        EXPECT_EQ(f.Pictures[c.index].Width(), expected);
        // The pane's controls follow its width.
        EXPECT_EQ(f.Frames[c.index].Left() + f.Frames[c.index].Width(), f.Pictures[c.index].ScaleWidth());
    }
}

TEST_F(PaneTest, APaneLowerThanItsTitleStillGivesItsTreeTenTwips) {
    frmMain& f = Frame();
    // An aligned pane takes the frame's height; unaligned, it can be made lower than its title.
    f.Pictures[0].Align = 0;
    // The title takes 285 twips, so a height of 200 would leave the tree 200 - 285 = -85. The
    // layout gives it 10 instead, and the title keeps its full height.
    f.Pictures[0].Height = 200;
    f.ResizeNavigate();
    EXPECT_EQ(f.Labels[0].Top(), 0);
    EXPECT_EQ(f.Labels[0].Height(), 285);
    EXPECT_EQ(f.TreeViews[0].Top(), 285);
    EXPECT_EQ(f.TreeViews[0].Height(), 10);
    EXPECT_EQ(f.TreeViews[0].Width(), f.Labels[0].Width());
    // The splitter runs the whole height of the pane, beside the title as well as the tree, and
    // starts where the tree ends.
    EXPECT_EQ(f.Frames[0].Height(), f.Pictures[0].ScaleHeight());
    EXPECT_EQ(f.Frames[0].Left(), f.TreeViews[0].Width());
}

// Policies, both sections and the policies under them share topic 36000. Event Source View and
// Database View get the same general topic, 30000, as the server.
TEST_F(PaneTest, AClickedNodeSetsTheFramesHelpTopic) {
    const std::pair<const char*, int32_t> cases[] = {
        {"QORSERVER", 30000},     {"Machine View", 32000},      {"Event Source View", 30000},
        {"Database View", 30000}, {"Alert Maintenance", 35000}, {"User Management", 34000},
        {"Policies", 36000},      {"Committed", 36000},         {"Work", 36000},
        {"Work policy", 36000},
    };
    frmMain& f = Frame();
    for (auto [text, topic] : cases) {
        Pick(f, text);
        EXPECT_EQ(f.HelpContextID(), topic) << text;
    }
    // Leaving the navigation tree gives the general topic back.
    f.TreeViews[0].UserClickNode(NodeNamed(f.TreeViews[0], "Work policy"));
    // With no control receiving the focus, the frame must both drop the topic and clear its
    // navigation mark.
    f.MoveFocus(nullptr, true);
    EXPECT_EQ(f.HelpContextID(), 30000);
    EXPECT_FALSE(f.NavigateActive());
}

// At most one tree is marked as active, and SelectedTreeIndex follows the marks: 0 for navigation,
// 1 for policies, -1 when a child window is in use. The policy commands depend on this index, so a
// stale mark would send them to a tree the user has left.
TEST_F(PaneTest, TheFocusMarksFollowTheTreesAndAChildWindowTakesThemAway) {
    RegisterFakes();
    frmMain& f = Frame();
    f.Pictures[1].Visible = true;
    // The second tree is filled here, so that the policy can be picked in it as well.
    f.RedrawPolicyExplorer();

    Pick(f, "Work policy");
    EXPECT_TRUE(f.NavigateActive());
    EXPECT_FALSE(f.PolicyTreeActive);
    EXPECT_EQ(f.SelectedTreeIndex(), 0);

    // The last argument is the tree to pick in. Without it the navigation tree, 0, is used.
    Pick(f, "Work policy", 1);
    EXPECT_FALSE(f.NavigateActive());
    EXPECT_TRUE(f.PolicyTreeActive);
    EXPECT_EQ(f.SelectedTreeIndex(), 1);
    EXPECT_EQ(f.SelectedPolicy(1), Section(3)->Item(1));
    // With true, PolicyDelete merely answers whether it could run, so the policy is still there
    // for the steps below.
    EXPECT_TRUE(f.PolicyDelete(true));

    // The policy commands then go to the window in use, not to the tree.
    frametest::FakeUsers::instance().Show();
    EXPECT_FALSE(f.PolicyTreeActive);
    EXPECT_EQ(f.SelectedTreeIndex(), -1);
    // The node is still selected in the tree, yet the answer turns to false because the tree no
    // longer has the focus mark.
    EXPECT_FALSE(f.PolicyDelete(true));

    // Back in the tree, the marks come back.
    Pick(f, "Work policy", 1);
    EXPECT_TRUE(f.PolicyTreeActive);
    Pick(f, "Work policy", 0);
    EXPECT_TRUE(f.NavigateActive());
    // The same must hold when the navigation tree, rather than the policy tree, had the mark.
    frametest::FakeAlerts::instance().Show();
    EXPECT_FALSE(f.NavigateActive());
    EXPECT_EQ(f.SelectedTreeIndex(), -1);
}

TEST_F(PaneTest, EnterMakesNoSoundAndSendsOpenAndDeleteSendsDelete) {
    frmMain& f = Frame();
    std::vector<int32_t> sent;
    f.IncreaseMenuEventEnableCount();
    // The handler collects the ids in the order they are sent, which the last check compares as a
    // whole.
    f.MenuClickHandlers.Bind([&](int32_t& id) { sent.push_back(id); });
    Pick(f, "Work policy");
    int key = 13;
    // The key is passed by reference. The handler sets it to 0 so that the control never sees the
    // Enter and makes no beep.
    f.TreeViews_KeyPress(0, key);
    EXPECT_EQ(key, 0);
    // Enter (13) sends 1 and Delete (46) sends 47. The letter key 65 sends nothing, so two ids are
    // expected from three presses.
    f.TreeViews[0].UserKeyDown(13);
    f.TreeViews[0].UserKeyDown(46);
    f.TreeViews[0].UserKeyDown(65);
    // The policy tree has no keys.
    key = 46;
    // The handler is shared by both trees, so the same Delete key is given with index 1, where it
    // must be ignored.
    f.TreeViews_KeyDown(1, key, 0);
    EXPECT_EQ(sent, (std::vector<int32_t>{1, 47}));
}

// 113 is the key code of F2. The edit needs a work policy and a user with the right to rename:
// areas, the server and a committed policy fail on the first, the noedpolrole user on the second.
TEST_F(PaneTest, F2StartsTheLabelEditOnlyForARenamablePolicy) {
    struct Case {
        const char* scenario;
        bool asTestUser;
        const char* node;
        bool edits;
    };
    const Case cases[] = {
        {"scenario1", false, "Work policy", true},   {"scenario1", false, "Machine View", false},
        {"scenario1", false, "QORSERVER", false},    {"scenario1", false, kCommitted.c_str(), false},
        {"noedpolrole", true, "Work policy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.node);
        frmMain& f = Frame(c.scenario, c.asTestUser);
        Pick(f, c.node);
        f.TreeViews[0].UserKeyDown(113);
        // EditingNode is null unless a label edit is in progress.
        EXPECT_EQ(f.TreeViews[0].EditingNode() != nullptr, c.edits);
        f.Unload();
        EndUnitTestMode();
    }
}

// ---- context menus -------------------------------------------------------------------------

class ContextMenus : public PaneTest {
  protected:
    // Right-clicks the node (nullptr: the empty space below the nodes).
    const ui::Headless::PopupRecord* RightClick(frmMain& f, const char* text) {
        ui::TreeView& tree = f.TreeViews[0];
        // The tree is made tall enough for its few nodes to leave empty space at the bottom. The
        // default y, 5 twips above the lower edge, falls in that space.
        tree.Height = 20000;
        float y = static_cast<float>(tree.Height() - 5);
        if (text) {
            ui::Node& node = NodeNamed(tree, text);
            // The node may lie under a closed parent, and a node that is not shown has no row to
            // click.
            node.EnsureVisible();
            auto rows = tree.ShownNodes();
            auto at = std::find(rows.begin(), rows.end(), &node) - rows.begin();
            // The row is counted from the first one visible, and one twip is added to land inside
            // it. With TopIndex 0, the third shown node is clicked at 2 * RowTwips + 1.
            y = static_cast<float>((at - tree.TopIndex()) * tree.RowTwips() + 1);
        }
        // Comparing the number of popups before and after tells a click that opened no menu from
        // one that did. Otherwise an older record could be taken for this click's menu.
        size_t before = ui::headless().Popups().size();
        tree.UserMouseDown(ui::vbRightButton, 0, 10, y);
        if (ui::headless().Popups().size() == before) return nullptr;
        // The pointer refers into the headless UI's own list of records, so read it before another
        // menu is opened.
        return &ui::headless().Popups().back();
    }
};

// The enabled entries depend on both the node and the user's roles. A committed policy loses
// Commit, Rename and Delete; the nodlpolrole user loses Commit and Delete; the noedpolrole user
// loses Duplicate and Rename.
TEST_F(ContextMenus, EachKindOfNodeGetsItsMenuWithTheEntriesItsRolesAllow) {
    using Entries = std::vector<std::string>;
    struct Case {
        const char* scenario;
        bool asTestUser;
        const char* node;
        const char* menu;  // nullptr: none
        // An empty list together with a menu name means the menu opens with nothing enabled, as
        // for noaudrole. That is different from no menu at all.
        Entries enabled;
    };
    const Entries allPolicy{"mnuPolicyOpen",   "mnuPolicyDuplicate", "mnuPolicyCommit",
                            "mnuPolicyRename", "mnuPolicyDelete",    "mnuPolicyExport"};
    const Case cases[] = {
        {"scenario1", false, "Machine View", "mnuSystemAudit", {"mnuSystemAuditOpen"}},
        {"scenario1", false, "Database View", "mnuSystemAudit", {"mnuSystemAuditOpen"}},
        {"scenario1", false, "User Management", "mnuUserRoleManagement", {"mnuUserRoleManagementOpen"}},
        {"scenario1", false, "Alert Maintenance", "mnuRealTimeAlert", {"mnuRealTimeAlertOpen"}},
        {"noaudrole", true, "Alert Maintenance", "mnuRealTimeAlert", {}},
        {"scenario1", false, "Work", "mnuPolicies", {"mnuPoliciesNewPolicy"}},
        {"scenario1", false, "Committed", nullptr, {}},
        {"scenario1", false, "Policies", nullptr, {}},
        {"scenario1", false, "QORSERVER", nullptr, {}},
        {"scenario1", false, "Work policy", "mnuPolicy", allPolicy},
        {"scenario1",
         false,
         kCommitted.c_str(),
         "mnuPolicy",
         {"mnuPolicyOpen", "mnuPolicyDuplicate", "mnuPolicyExport"}},
        {"nodlpolrole",
         true,
         "Work policy",
         "mnuPolicy",
         {"mnuPolicyOpen", "mnuPolicyDuplicate", "mnuPolicyRename", "mnuPolicyExport"}},
        {"noedpolrole",
         true,
         "Work policy",
         "mnuPolicy",
         {"mnuPolicyOpen", "mnuPolicyCommit", "mnuPolicyDelete", "mnuPolicyExport"}},
    };
    RegisterFakes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.node);
        frmMain& f = Frame(c.scenario, c.asTestUser);
        // Another node is selected first, so the right click itself has to move the selection to
        // the clicked node.
        Pick(f, "QORSERVER");  // the tree has the focus
        const auto* popup = RightClick(f, c.node);
        EXPECT_EQ(f.TreeViews[0].SelectedItem()->Text(), c.node) << "the clicked node is selected";
        if (!c.menu) {
            EXPECT_EQ(popup, nullptr);
        } else {
            // ASSERT rather than EXPECT, because the lines below read through the pointer.
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->menu, c.menu);
            EXPECT_EQ(popup->flags, ui::vbPopupMenuRightButton);
            EXPECT_EQ(popup->entries, c.enabled);
        }
        f.Unload();
        EndUnitTestMode();
    }
}

TEST_F(ContextMenus, ThePickedEntrySendsItsActionIdAndEmptySpaceShowsNothing) {
    RegisterFakes();
    frmMain& f = Frame();
    Pick(f, "Work policy");
    // With no node under the mouse there is nothing to act on, so neither a menu opens nor does
    // the selection move.
    EXPECT_EQ(RightClick(f, nullptr), nullptr);
    EXPECT_EQ(f.TreeViews[0].SelectedItem()->Text(), "Work policy") << "the selection is unchanged";
    // The script picks the entry by its caption in the next menu that opens, so it is set before
    // the click.
    ui::headless().ScriptPopup("Duplicate");
    RightClick(f, "Work policy");
    EXPECT_EQ(Journal(), std::vector<std::string>{"MenuClick 44"});
    // The left button opens no menu.
    f.TreeViews[0].UserMouseDown(ui::vbLeftButton, 0, 10, 10);
    // The single record is that of the Duplicate click. Neither the empty space nor the left
    // button added one.
    EXPECT_EQ(ui::headless().Popups().size(), 1u);
}

TEST_F(ContextMenus, TheBuildsMenuWindowPopsTheMenuAndItsEntrySendsTheId) {
    frmMain& f = Frame();
    // In the classic layout the frame runs the policy commands of its focused pane.
    PublicsVrdgui::Application->Settings()->ClassicMode(true);
    Pick(f, "Work policy");
    ui::headless().ScriptPopup("Duplicate");
    const auto* popup = RightClick(f, "Work policy");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->menu, "mnuPolicy");
    // No message box means the menu was found and its command ran without a complaint to the user.
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    // Duplicate (44) ran in the pane: the copy is the selected node.
    EXPECT_EQ(f.TreeViews[0].SelectedItem()->Text().rfind("Duplicate of", 0), 0u)
        << f.TreeViews[0].SelectedItem()->Text();
}

}  // namespace
