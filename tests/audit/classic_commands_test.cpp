// The commands' branches of the tree layout: focus (system tree, audit tree,
// grid, none) x command (create group, set schedules, add GEM database, the
// label edit of id 15) x selected node, over "altergridview".
#include <map>

#include "AuditTest.h"

namespace audittest {
namespace {

enum class Focus { SystemTree, AuditTree, Grid, None };
// The node selected in its tree before the command is asked.
enum class Node { SysRoot, SysGroup, SysMachine, AudRoot, AudGem1, AudGem7, AudMachine, Nothing };

struct ClassicCase {
    const char* label;
    bool classic;
    Focus focus;
    Node node;
    int32_t id;  // 13, 26, 87: the check-only answer; 15: whether a label edit started
    bool expected;
    int32_t view = 0;  // the grid layout's view
};

class ClassicCommands : public AuditTest, public ::testing::WithParamInterface<ClassicCase> {
  protected:
    frmMDIAuditSystem& W() { return frmMDIAuditSystem::instance(); }

    // Both trees as the tree layout shows them, bound to their objects.
    void FillTrees() {
        auto& w = W();
        clsTreeEx& sys = w.SystemTree();
        clsTreeEx& aud = w.AuditTree();
        sys.Tree(&w.TreeViews[0]);
        aud.Tree(&w.TreeViews[1]);
        sys.ClearNodes();
        aud.ClearNodes();
        auto root = app->AgentsRoot();
        nodes_[Node::SysRoot] = &sys.AddNode({}, {}, root, root->Name(), rt::Variant(20));
        auto test = app->GetAgentGroupByName("Test");
        nodes_[Node::SysGroup] =
            &sys.AddNode(*nodes_[Node::SysRoot], ui::tvwChild, test, "Test", rt::Variant(20));
        auto machine = app->GetAgentByName("Test");
        nodes_[Node::SysMachine] =
            &sys.AddNode(*nodes_[Node::SysGroup], ui::tvwChild, machine, "Test", rt::Variant(22));
        nodes_[Node::AudRoot] = &aud.AddNode({}, {}, nullptr, "GEM Databases", rt::Variant(23));
        nodes_[Node::AudGem1] = &aud.AddNode(*nodes_[Node::AudRoot], ui::tvwChild,
                                             app->Databases()->Item("GEM1"), "GEM1", rt::Variant(27));
        nodes_[Node::AudGem7] = &aud.AddNode(*nodes_[Node::AudRoot], ui::tvwChild,
                                             app->Databases()->Item("GEM7"), "GEM7", rt::Variant(27));
        nodes_[Node::AudMachine] =
            &aud.AddNode(*nodes_[Node::AudGem1], ui::tvwChild, machine, "Test", rt::Variant(22));
    }
    void SelectNode(Node n) {
        if (n == Node::Nothing) {
            W().TreeViews[0].SelectedItem = nullptr;
            W().TreeViews[1].SelectedItem = nullptr;
            return;
        }
        bool system = n == Node::SysRoot || n == Node::SysGroup || n == Node::SysMachine;
        W().TreeViews[system ? 0 : 1].SelectedItem = nodes_[n];
    }
    std::map<Node, ui::Node*> nodes_;
};

bool Ask(frmMDIAuditSystem& w, void (frmMDIAuditSystem::*command)(bool&, bool&)) {
    bool checkOnly = true, answer = false;
    (w.*command)(checkOnly, answer);
    return answer;
}

TEST_P(ClassicCommands, AnswerByFocusAndSelection) {
    const ClassicCase& c = GetParam();
    app->Settings()->ClassicMode(c.classic);
    auto& w = W();
    if (c.classic) {
        w.Show();
        ui::DoEvents();
    } else {
        Open(c.view);
    }
    FillTrees();
    SelectNode(c.node);
    switch (c.focus) {
        case Focus::SystemTree:
            w.TreeViews[0].SetFocus();
            break;
        case Focus::AuditTree:
            w.TreeViews[1].SetFocus();
            break;
        case Focus::Grid:
            w.GridViews[w.View()].SetFocus();
            break;
        case Focus::None:
            w.TreeViews[2].SetFocus();
            break;  // the scratch tree counts as no focus
    }
    bool answer = false;
    switch (c.id) {
        case 13:
            answer = Ask(w, &frmMDIAuditSystem::SystemCreateGroup);
            break;
        case 26:
            answer = Ask(w, &frmMDIAuditSystem::AuditSetSchedules);
            break;
        case 87:
            answer = Ask(w, &frmMDIAuditSystem::AuditAddGemDatabase);
            break;
        case 15: {
            int32_t id = 15;
            w.Main_MenuClick(id);
            answer = w.TreeViews[0].EditingNode() != nullptr;
            if (answer) {
                EXPECT_EQ(w.TreeViews[0].EditingNode(), nodes_[c.node]);
                w.TreeViews[0].UserEndLabelEdit(std::nullopt);
            }
            break;
        }
    }
    EXPECT_EQ(answer, c.expected);
    // Asking or the label edit changes nothing on the server.
    EXPECT_EQ(app->AgentsRoot()->AgentGroups()->Count(), 2);
    EXPECT_EQ(app->Databases()->Count(), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Branches, ClassicCommands,
    ::testing::Values(
        // Create group: only the root group of the system tree, or the Machine View's grid.
        ClassicCase{"CreateGroupSystemTreeRoot", true, Focus::SystemTree, Node::SysRoot, 13, true},
        ClassicCase{"CreateGroupSystemTreeSubGroup", true, Focus::SystemTree, Node::SysGroup, 13, false},
        ClassicCase{"CreateGroupSystemTreeMachine", true, Focus::SystemTree, Node::SysMachine, 13, false},
        ClassicCase{"CreateGroupAuditTree", true, Focus::AuditTree, Node::AudRoot, 13, false},
        ClassicCase{"CreateGroupNoFocus", true, Focus::None, Node::SysRoot, 13, false},
        ClassicCase{"CreateGroupMachineViewGrid", false, Focus::Grid, Node::Nothing, 13, true},
        ClassicCase{"CreateGroupEventSourceViewGrid", false, Focus::Grid, Node::Nothing, 13, false, 1},
        // Set schedules reads the audit tree's node in the tree layout, whatever has the focus.
        ClassicCase{"SetSchedulesDatabaseWithSources", true, Focus::AuditTree, Node::AudGem1, 26, true},
        ClassicCase{"SetSchedulesDatabaseWithSourcesSystemTreeFocused", true, Focus::SystemTree,
                    Node::AudGem1, 26, true},
        ClassicCase{"SetSchedulesDatabaseWithoutSources", true, Focus::AuditTree, Node::AudGem7, 26, false},
        ClassicCase{"SetSchedulesMachineUnderDatabase", true, Focus::AuditTree, Node::AudMachine, 26, false},
        ClassicCase{"SetSchedulesRootWithoutObject", true, Focus::AuditTree, Node::AudRoot, 26, false},
        // Add GEM database: the audit tree's root node selected, in the tree layout.
        ClassicCase{"AddGemDatabaseAuditRoot", true, Focus::AuditTree, Node::AudRoot, 87, true},
        ClassicCase{"AddGemDatabaseDatabaseNode", true, Focus::AuditTree, Node::AudGem1, 87, false},
        ClassicCase{"AddGemDatabaseNoNodeSelected", true, Focus::AuditTree, Node::Nothing, 87, false},
        ClassicCase{"AddGemDatabaseGridFocused", false, Focus::Grid, Node::AudRoot, 87, true},
        // Id 15: a label edit of the system tree's node in the tree layout; the rename command otherwise.
        ClassicCase{"Id15EditsTheSelectedNode", true, Focus::SystemTree, Node::SysGroup, 15, true},
        ClassicCase{"Id15GridLayoutStartsNoLabelEdit", false, Focus::Grid, Node::SysGroup, 15, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace audittest
