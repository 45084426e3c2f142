// Suggested Modifications on the scenario "suggestedmods": ten modifications of
// every group in an order other than the grouped display order, the Agents
// group mixed, one modification whose Execute fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "MachinesTest.h"
#include "engine/Application.h"
#include "engine/Helpers.h"
#include "machines/frmUpgrade.h"

namespace machinestest {
namespace {

// The modifications of the scenario by their place in the collection.
enum : size_t {
    // The values are used as indexes into actions, from kSchedule16 at 0 to kAgent2 at 9, so they
    // must follow the order in which the engine returns the modifications.
    kSchedule16,
    kAgent1,
    kMisc,
    kSource7,
    kAgent21,
    kCollection,
    kSysPlatform,
    kSchedule19,
    kFails,
    kAgent2
};

// Works on the dialog's shared instance: the static helpers read whatever window Open has shown
// last. Images stand for state throughout: 41 selected, 39 cleared, 40 a group with both.
class Upgrade : public MachinesTest {
  protected:
    std::string Scenario() const override { return "suggestedmods"; }
    void SetUp() override {
        // The base class comes first because it provides app. The size check then guards the
        // indexing by the names above.
        MachinesTest::SetUp();
        actions = app->AnalyzeOrdaneDB();
        ASSERT_EQ(actions.size(), 10u);
    }
    // The list is handed over before Show, and Pump lets the activation run that builds the tree.
    // On return the nodes can be used.
    frmUpgrade& Open(std::vector<std::shared_ptr<vrdeng50::clsUpgradeAction>> list) {
        auto& d = frmUpgrade::instance();
        d.Actions(std::move(list));
        d.Show();
        Pump();
        return d;
    }
    frmUpgrade& Open() { return Open(actions); }
    static ui::TreeView& Tree() { return frmUpgrade::instance().TreeViews[0]; }
    static int32_t Image(const ui::Node& n) { return Tree().ResolveImage(n.Image.Raw()); }
    // Looks only at the level below the server, that is at nodes with a parent but no grandparent,
    // so an action with the same text is not taken for a group. An unknown name throws and fails
    // the test.
    static ui::Node& Group(const std::string& name) {
        for (auto& n : Tree().Nodes)
            if (n->Text() == name && n->Parent() && !n->Parent()->Parent()) return *n;
        throw std::runtime_error("no group " + name);
    }
    // Asks the form which node belongs to an action, so it needs a window whose tree is built and
    // whose list contains that index.
    static ui::Node& NodeOf(size_t action) { return *frmUpgrade::instance().NodeOf(action); }
    static std::vector<int32_t> ChildImages(const ui::Node& group) {
        std::vector<int32_t> out;
        for (ui::Node* c = group.Child(); c; c = c->Next()) out.push_back(Image(*c));
        return out;
    }
    // A press of the mouse dx twips right of the node's label (negative: on its image).
    static void Press(ui::Node& n, float dx, int shift = 0) {
        // The node is scrolled into view first, which also opens a collapsed group; the press is
        // then aimed with the label's rectangle.
        n.EnsureVisible();
        auto rect = Tree().LabelRect(n);
        ASSERT_TRUE(rect.has_value());
        Tree().UserMouseDown(ui::vbLeftButton, shift, static_cast<float>(rect->left) + dx,
                             static_cast<float>(rect->top + 30));
    }
    // Indexes in collection order, whatever the order in the tree or of the clicks.
    std::vector<size_t> Executed() const {
        std::vector<size_t> out;
        for (size_t i = 0; i < actions.size(); ++i)
            if (actions[i]->Executed()) out.push_back(i);
        return out;
    }

    std::vector<std::shared_ptr<vrdeng50::clsUpgradeAction>> actions;
};

TEST_F(Upgrade, TheTreeShowsTheGroupsInTheirOrderWithTheirImages) {
    Open();
    auto& server = *Tree().Nodes(1).Root();
    EXPECT_EQ(server.Text(), app->ServerName());
    EXPECT_EQ(Image(server), frmUpgrade::ImageGroup);
    struct Row {
        std::string group;
        int32_t image;
        std::vector<size_t> actions;
    };
    // A group's image sums up its children: Agents holds 41, 39, 41 and so shows 40, Schedules has
    // both selected and shows 41, Misc has its one cleared and shows 39.
    std::vector<Row> rows = {
        {"Agents", 40, {kAgent1, kAgent21, kAgent2}},
        {"SysplatformInstances", 39, {kSysPlatform}},
        {"LogPlatformInstances", 41, {kSource7, kFails}},
        {"Schedules", 41, {kSchedule16, kSchedule19}},
        {"LogCollections", 41, {kCollection}},
        {"Misc", 39, {kMisc}},
    };
    ASSERT_EQ(server.Children(), static_cast<int32_t>(rows.size()));
    ui::Node* g = server.Child();
    for (auto& row : rows) {
        SCOPED_TRACE(row.group);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Text(), row.group);
        EXPECT_EQ(g->Tag().ToString(), "G");
        EXPECT_EQ(Image(*g), row.image);
        std::vector<size_t> shown;
        for (ui::Node* c = g->Child(); c; c = c->Next()) {
            EXPECT_EQ(c->Tag().ToString(), "A");
            // Finds the action bound to this node, so the comparison below covers membership and
            // order: Agents must give 1, 4, 9.
            for (size_t i = 0; i < actions.size(); ++i)
                if (&NodeOf(i) == c) shown.push_back(i);
            EXPECT_EQ(c->Text(), actions[shown.back()]->Description());
            EXPECT_EQ(Image(*c), actions[shown.back()]->Recommended() ? 41 : 39);
        }
        EXPECT_EQ(shown, row.actions);
        g = g->Next();
    }
    for (auto& n : Tree().Nodes) EXPECT_FALSE(n->Expanded()) << n->Text();
    // A second activation (a window closed over it) keeps the tree.
    int32_t count = Tree().Nodes.Count();
    frmUpgrade::instance().Form_Activate();
    EXPECT_EQ(Tree().Nodes.Count(), count);
}

TEST_F(Upgrade, AnEmptyCollectionLeavesTheServerNodeAlone) {
    Open({});
    // Groups without a modification are not shown, so only the server is left.
    ASSERT_EQ(Tree().Nodes.Count(), 1);
    EXPECT_EQ(Tree().Nodes(1).Text(), app->ServerName());
    // A group that is left with one kind only keeps it.
    frmUpgrade::instance().Unload();
    Open({actions[kMisc]});
    // The server, the group and its one action.
    EXPECT_EQ(Tree().Nodes.Count(), 3);
    EXPECT_EQ(Image(Group("Misc")), 39);
}

TEST_F(Upgrade, TogglingAGroupClearsItThenSelectsAll) {
    Open();
    auto& agents = Group("Agents");
    // Agents starts mixed. The first press clears a mixed group rather than filling it; from then
    // on the presses alternate between all selected and all cleared.
    for (auto [image, children] :
         {std::pair{39, std::vector<int32_t>{39, 39, 39}}, std::pair{41, std::vector<int32_t>{41, 41, 41}},
          std::pair{39, std::vector<int32_t>{39, 39, 39}}}) {
        Press(agents, -100);
        EXPECT_EQ(Image(agents), image);
        EXPECT_EQ(ChildImages(agents), children);
    }
    // The server node does not toggle.
    auto& server = *agents.Parent();
    Press(server, -100);
    EXPECT_EQ(Image(server), frmUpgrade::ImageGroup);
}

TEST_F(Upgrade, AClickTogglesOnTheImageAndOnlySelectsOnTheLabel) {
    Open();
    auto& node = NodeOf(kAgent21);
    struct Case {
        float dx;
        int32_t image;
    };
    // The state carries over from case to case. The node starts at 39; 10 and -75 only select it,
    // -76 is the first position on the image and turns it to 41, and -200 turns it back to 39.
    for (const Case& c : {Case{10, 39}, Case{-75, 39}, Case{-76, 41}, Case{-200, 39}}) {
        SCOPED_TRACE(c.dx);
        Press(node, c.dx);
        EXPECT_EQ(Tree().SelectedItem().get(), &node);
        EXPECT_EQ(Image(node), c.image);
    }
    // A double click toggles at the last press.
    frmUpgrade::instance().TreeViews_DblClick(0);
    EXPECT_EQ(Image(node), 41);
    EXPECT_EQ(Image(Group("Agents")), 41);
}

TEST_F(Upgrade, ShiftExtendsTheNewStateUpwardsUntilASiblingHasIt) {
    Open();
    auto& agents = Group("Agents");  // 41, 39, 41
    struct Step {
        size_t action;
        int shift;
        std::vector<int32_t> children;
        int32_t group;
    };
    // Each step starts from the result of the one before. In the first, kAgent2 turns to 39 and
    // its neighbour above already has 39, so kAgent1 is not reached; in the second the neighbour
    // changes to 41 and the run ends at kAgent1, which has 41 already.
    for (const Step& s : {
             Step{kAgent2, ui::vbShiftMask, {41, 39, 39}, 40},  // stops at the cleared one
             Step{kAgent2, ui::vbShiftMask, {41, 41, 41}, 41},  // through it, up to the selected one
             Step{kAgent2, ui::vbShiftMask, {39, 39, 39}, 39},  // to the first
             Step{kAgent21, 0, {39, 41, 39}, 40},               // without Shift only the node
         }) {
        Press(NodeOf(s.action), -100, s.shift);
        EXPECT_EQ(ChildImages(agents), s.children);
        EXPECT_EQ(Image(agents), s.group);
    }
}

TEST_F(Upgrade, SpaceTogglesAndEveryOtherKeyDoesNothing) {
    auto& d = Open();
    auto& node = NodeOf(kSource7);
    Press(node, 10);  // selected, not toggled
    struct Case {
        int key, shift;
        int32_t image;
        int keyAfter;
    };
    // The node starts at 41. Space toggles it and is used up by setting the key to 0, while other
    // keys keep their code so that the tree can still act on them, for example to move the
    // selection.
    for (const Case& c : {Case{ui::vbKeySpace, 0, 39, 0}, Case{'A', 0, 39, 'A'},
                          Case{ui::vbKeyDown, 0, 39, ui::vbKeyDown}, Case{ui::vbKeySpace, 0, 41, 0}}) {
        int key = c.key;
        d.TreeViews_KeyDown(0, key, c.shift);
        EXPECT_EQ(Image(node), c.image) << c.key;
        EXPECT_EQ(key, c.keyAfter) << c.key;
    }
    // This time through the control instead of the handler, to show that the two are connected.
    Tree().UserKeyDown(ui::vbKeySpace);
    EXPECT_EQ(Image(node), 39);
    for (int ch : {'a', ' ', '1'}) {
        int typed = ch;
        d.TreeViews_KeyPress(0, typed);
        EXPECT_EQ(typed, 0) << ch;  // typing never searches the tree
    }
}

TEST_F(Upgrade, OKExecutesExactlyTheSelectedInCollectionOrder) {
    // The Move in Agents cleared, the Misc one selected: display and collection
    // order differ, so only the node's own binding gets this right.
    Open();
    // Two recommended actions are taken out and one that was not recommended is put in; the
    // failing action stays selected.
    Press(NodeOf(kAgent2), -100);
    Press(NodeOf(kSchedule16), -100);
    Press(NodeOf(kMisc), -100);
    std::vector<size_t> doneWhenAsked;
    // Only the start of the prompt is given here; the full text is compared below.
    ui::headless().ScriptMsgBox(ui::vbOK, "Error 1010:");
    auto& d = frmUpgrade::instance();
    d.Commands[frmUpgrade::CommandOK].UserClick();
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    auto& box = ui::headless().MsgBoxes()[0].request;
    EXPECT_EQ(box.prompt, "Error 1010:\r\n\r\n'OLDBOX' was changed on the server meanwhile.");
    EXPECT_EQ(box.buttons & 7, ui::vbOKCancel);
    // These are 1, 2, 3, 5 and 7. The failing action at 8 was selected too but does not count as
    // executed, and it leaves no gap in the rest.
    EXPECT_EQ(Executed(), (std::vector<size_t>{kAgent1, kMisc, kSource7, kCollection, kSchedule19}));
    EXPECT_FALSE(d.IsLoaded());
}

TEST_F(Upgrade, CancelInTheErrorQuestionExecutesNothingFurther) {
    Open();
    ui::headless().ScriptMsgBox(ui::vbCancel);
    frmUpgrade::instance().Commands[frmUpgrade::CommandOK].UserClick();
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
    // What ran before the failure at 8 stays done; Cancel stops the run but takes nothing back.
    EXPECT_EQ(Executed(), (std::vector<size_t>{kSchedule16, kAgent1, kSource7, kCollection, kSchedule19}));
    EXPECT_FALSE(actions[kAgent2]->Executed());  // recommended, after the failure
    EXPECT_FALSE(frmUpgrade::instance().IsLoaded());
}

TEST_F(Upgrade, NothingSelectedOrCancelExecutesNothing) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        Open();
        if (!cancel)
            for (auto* g : {"Agents", "LogPlatformInstances", "Schedules", "LogCollections"}) {
                // SysplatformInstances and Misc start cleared, so these four are the groups that
                // need it. The loop presses until the image says cleared, whether the group began
                // mixed or full.
                auto& group = Group(g);
                while (Image(group) != 39) Press(group, -100);
            }
        auto& d = frmUpgrade::instance();
        d.Commands[cancel ? frmUpgrade::CommandCancel : frmUpgrade::CommandOK].UserClick();
        EXPECT_TRUE(Executed().empty());
        EXPECT_TRUE(ui::headless().MsgBoxes().empty());
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_TRUE(d.Actions().empty());  // released with the window
    }
}

TEST_F(Upgrade, ResizingKeepsTheButtonsAtTheBottomAndTheTreeAtLeastTenHigh) {
    auto& d = Open();
    struct Case {
        int32_t width, height;
    };
    // The second size is too low for the help frame plus a tree, which forces the minimum height
    // of 10. The frames are still placed from the lower edge, without a minimum of their own.
    for (const Case& c : {Case{9000, 7000}, Case{3000, 300}}) {
        d.UserResize(c.width, c.height);
        int32_t w = d.ScaleWidth(), h = d.ScaleHeight();
        auto& help = d.Frames[frmUpgrade::FrameHelp];
        auto& buttons = d.Frames[frmUpgrade::FrameButtons];
        EXPECT_EQ(Tree().Left(), 0);
        EXPECT_EQ(Tree().Top(), 0);
        EXPECT_EQ(Tree().Width(), w);
        EXPECT_EQ(Tree().Height(), std::max<int32_t>(h - help.Height(), 10));
        EXPECT_EQ(help.Top(), h - help.Height());
        EXPECT_EQ(buttons.Top(), help.Top());
        EXPECT_EQ(buttons.Left(), w - buttons.Width());
    }
    // Makes sure the small size really reached the minimum, which the formula above would not show
    // by itself.
    EXPECT_EQ(Tree().Height(), 10);
}

}  // namespace
}  // namespace machinestest
