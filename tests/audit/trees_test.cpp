// The classic layout's two trees drawn from a scenario: nodes, images,
// bindings, the demo roots, the database images by status and the blink list.
#include <functional>

#include "AuditTest.h"
#include "core/PublicsVrdgui.h"

namespace audittest {
namespace {

// Fixture for tests that compare the frame's trees with the model. The base SetUp runs first
// because the settings are reached through app; classic mode is then set before a test shows the
// frame. A test for the other layout has to switch it back itself before opening anything.
class Trees : public AuditTest {
  protected:
    void SetUp() override {
        AuditTest::SetUp();
        app->Settings()->ClassicMode(true);
    }
    void TearDown() override {
        // The flag is static, so it would outlive the demo test and change the roots that later
        // tests expect.
        PublicsVrdgui::gDemoMode = false;
        AuditTest::TearDown();
    }
    frmMDIAuditSystem& W() { return frmMDIAuditSystem::instance(); }
    // Shows the frame before handing it out, so anything the load reads, such as the command line,
    // must be set before this call. W() alone gives the instance without showing it.
    frmMDIAuditSystem& Shown() {
        W().Show();
        return W();
    }
    // One line per node, in tree order: indent, text, image, bound class ("-" none).
    static std::string Dump(clsTreeEx& tree) {
        std::string out;
        // Siblings are followed by the loop and children by recursion, which gives tree order. A
        // std::function is used because the lambda has to call itself by name.
        std::function<void(ui::Node*, int)> walk = [&](ui::Node* n, int depth) {
            for (; n; n = n->Next()) {
                // A node without a bound object is legal and prints "-", so the dump also pins
                // down which nodes are bound.
                auto o = tree.GetObject(*n);
                out += std::string(static_cast<size_t>(depth) * 2, ' ') + n->Text() + " " +
                       std::to_string(n->Image().ToLong()) + " " + (o ? o->ClassName() : "-") + "\n";
                walk(n->Child(), depth + 1);
            }
        };
        ui::TreeView* t = tree.Tree();
        // Nodes counts from 1. Starting at the first node also covers the roots that follow it as
        // siblings; a missing or empty tree yields an empty string.
        if (t && t->Nodes.Count() > 0) walk(&t->Nodes(1), 0);
        return out;
    }
    std::shared_ptr<vrdeng50::clsDatabase> Db(const std::string& name) {
        return app->Databases()->Item(name);
    }
    std::shared_ptr<vrdeng50::clsAgent> Machine(const std::string& name) { return app->GetAgentByName(name); }
};

TEST_F(Trees, BothTreesFromTheScenario) {
    auto& w = Shown();
    // The lab machine's name comes from the test settings, so the expected text is put together
    // around it instead of being one literal.
    const std::string lab = app->TestSetting("lab.machine");
    // Group images and two machine images are literals, while platform images and QORSERVER's come
    // from the same helpers the model offers. For those nodes the comparison checks position, text
    // and binding, not a fixed number. Two spaces stand for one level: machine Test, at depth 2,
    // is indented by four.
    EXPECT_EQ(
        Dump(w.SystemTree()),
        // The redraw expands the roots with their collapsed pictures (12 and 6).
        "Machines 12 clsAgentGroup\n"
        "  New 12 clsAgentGroup\n"
        "  Test 12 clsAgentGroup\n"
        "    Test 22 clsAgent\n"
        "      Oracle " +
            std::to_string(
                PublicsVrdgui::GetPlatformImageIndex(Machine("Test")->LogPlatformInstances()->Items()[0])) +
            " clsLogPlatformInstance\n"
            "      Vexil " +
            std::to_string(
                PublicsVrdgui::GetPlatformImageIndex(Machine("Test")->LogPlatformInstances()->Items()[1])) +
            " clsLogPlatformInstance\n"
            "  QORSERVER " +
            std::to_string(PublicsVrdgui::GetAgentImageIndex(Machine("QORSERVER"))) +
            " clsAgent\n"
            "    Oracle " +
            std::to_string(PublicsVrdgui::GetPlatformImageIndex(
                Machine("QORSERVER")->LogPlatformInstances()->Items()[0])) +
            " clsLogPlatformInstance\n"
            "  QORCONSOLE 22 clsAgent\n"
            "  " +
            lab +
            " 22 clsAgent\n"
            "    Microsoft Windows " +
            std::to_string(
                PublicsVrdgui::GetPlatformImageIndex(Machine(lab)->LogPlatformInstances()->Items()[0])) +
            " clsLogPlatformInstance\n"
            "    RealTime Windows " +
            std::to_string(
                PublicsVrdgui::GetPlatformImageIndex(Machine(lab)->LogPlatformInstances()->Items()[1])) +
            " clsLogPlatformInstance\n");
    // The machine under two databases: one node under each, both bound to the one machine.
    auto test = Machine("Test");
    EXPECT_NE(w.GetDatabaseMachineNode(Db("GEM1"), test), nullptr);
    EXPECT_NE(w.GetDatabaseMachineNode(Db("GEM3"), test), nullptr);
    EXPECT_NE(w.GetDatabaseMachineNode(Db("GEM1"), test), w.GetDatabaseMachineNode(Db("GEM3"), test));
    EXPECT_EQ(w.GetDatabaseMachineNode(Db("GEM2"), test), nullptr);
    const std::string audit = Dump(w.AuditTree());
    EXPECT_EQ(audit.substr(0, audit.find('\n')), "QORSERVER 6 clsDatabases");
    // GEM6 following GEM5 directly shows that GEM5 has no children. The search text stops after
    // GEM6's image, leaving the rest of that line open.
    EXPECT_NE(audit.find("  GEM5 38 clsDatabase\n  GEM6 27"), std::string::npos) << audit;
    EXPECT_NE(audit.find("  GEM7 27 clsDatabase\n"), std::string::npos) << audit;
    // Only the roots end expanded (the redraw's own expand keeps their pictures 12 and 6); nothing selected.
    EXPECT_TRUE(w.TreeViews[0].Nodes(1).Expanded());
    EXPECT_TRUE(w.TreeViews[1].Nodes(1).Expanded());
    // Group 1 is Test, which does have a child, so the false result means collapsed and not merely
    // empty.
    EXPECT_FALSE(w.SystemTree().GetNode(app->AgentsRoot()->AgentGroups()->Items()[1])->Expanded());
    EXPECT_TRUE(w.BlinkList().empty());
    EXPECT_FALSE(w.Timers[0].Enabled());
    EXPECT_EQ(w.SystemTreeWrapper(), &w.SystemTree());
    EXPECT_EQ(w.SystemTreeView(), &w.TreeViews[0]);
}

TEST_F(Trees, TwoSourcesOfOneMachineShareItsNodeUnderADatabase) {
    auto& w = Shown();
    auto gem1 = Db("GEM1");
    auto test = Machine("Test");
    // Changes only the model; the redraw below brings the new source into the tree. GEM1 already
    // holds one source of this machine, hence two children afterwards.
    gem1->LogPlatformInstances()->Add(test->LogPlatformInstances()->Items()[1]);  // Vexil
    w.RedrawAudTree();
    ui::Node* node = w.GetDatabaseMachineNode(gem1, test);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Children(), 2);
    int machineNodes = 0;
    // Counts by bound object, since GetDatabaseMachineNode returns a single node and could not
    // reveal a duplicate. The comparison adds 1 for a match and 0 otherwise.
    for (ui::Node* n = w.AuditTree().GetNode(gem1)->Child(); n; n = n->Next())
        machineNodes += w.AuditTree().GetObject(*n) == test;
    EXPECT_EQ(machineNodes, 1);
}

TEST_F(Trees, DemoModeRootsAndUnboundDemoDatabases) {
    ui::App().Command = "/DEMO";  // the frame's load reads it
    auto& w = Shown();
    ASSERT_TRUE(PublicsVrdgui::gDemoMode);
    ui::Node& sysRoot = w.TreeViews[0].Nodes(1);
    EXPECT_EQ(sysRoot.Text(), "Qor_Server_12");
    EXPECT_EQ(w.SystemTree().GetObject(sysRoot), app->AgentsRoot());
    ui::Node& audRoot = w.TreeViews[1].Nodes(1);
    EXPECT_EQ(audRoot.Text(), "Qor_Server_12");
    EXPECT_EQ(w.AuditTree().GetObject(audRoot), rt::ObjectPtr(app->Databases()));
    // Walks the root's children in order. The null assertion inside the loop guards the
    // dereferences, and after three steps n stands on the fourth child.
    ui::Node* n = audRoot.Child();
    for (auto [text, image] :
         {std::pair{"DemoDatabase_1", 23}, {"DemoDatabase_2", 27}, {"DemoDatabase_3", 38}}) {
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->Text(), text);
        EXPECT_EQ(n->Image().ToLong(), image);
        EXPECT_EQ(w.AuditTree().GetObject(*n), nullptr);
        n = n->Next();
    }
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Text(), "GEM1");  // the real databases follow
}

// One expected row: the status passed in, the image returned and the direction written back.
struct StatusImage {
    int32_t status, image, direction;
};

TEST_F(Trees, DatabaseImageForEveryStatus) {
    // 3 and 6 get nodes too (their sources need a parent); unknown states show the error image.
    for (auto c : {StatusImage{1, 27, -1},
                   {2, 35, -1},
                   {3, 27, -1},
                   {4, 23, -1},
                   {5, 28, 0},
                   {6, 32, 1},
                   {40, 35, -1},
                   {55, 35, -1},
                   {60, 35, -1},
                   {7, 35, -1},
                   {0, 35, -1}}) {
        // No row expects 9, so a call that left the direction unwritten would fail.
        int32_t direction = 9;
        EXPECT_EQ(frmMDIAuditSystem::DatabaseNodeImage(c.status, direction), c.image) << c.status;
        EXPECT_EQ(direction, c.direction) << c.status;
    }
}

TEST_F(Trees, AClearingDatabaseKeepsItsSourcesAndBlinks) {
    auto& w = Shown();
    auto gem1 = Db("GEM1");
    gem1->Clear();  // status 6 at once
    ASSERT_EQ(gem1->Status(), 6);
    w.RedrawAudTree();
    ui::Node* node = w.AuditTree().GetNode(gem1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Image().ToLong(), 32);
    EXPECT_EQ(node->Children(), 2);
    ASSERT_EQ(w.BlinkList().size(), 1u);
    // The entry must refer to the very node in the tree, with the direction 1 that the status
    // table gives for 6.
    EXPECT_EQ(w.BlinkList()[0].node.get(), node);
    EXPECT_EQ(w.BlinkList()[0].direction, 1);
    EXPECT_TRUE(w.Timers[0].Enabled());
    // A redraw starts the list afresh: the entry is not doubled.
    w.RedrawAudTree();
    EXPECT_EQ(w.BlinkList().size(), 1u);
    // The node is looked up again because the earlier pointer predates the redraw.
    EXPECT_EQ(w.BlinkList()[0].node.get(), w.AuditTree().GetNode(gem1));
}

TEST_F(Trees, MachineNodeNeedsItsGroupNode) {
    auto& w = Shown();
    auto test = Machine("Test");
    // The machine's node hangs under its group's node, so removing the group leaves no parent and
    // the add must throw.
    w.SystemTree().RemoveNode(*w.SystemTree().GetNode(test->Group()));
    EXPECT_ANY_THROW(w.AddSystemMachineNode(test));
    // The throw was expected; its error record is cleared before the second half.
    rt::Err().Clear();
    // A database without a node: no machine node, the tree untouched.
    const int32_t count = w.TreeViews[1].Nodes.Count();
    w.AuditTree().RemoveNode(*w.AuditTree().GetNode(Db("GEM3")));
    EXPECT_EQ(w.GetDatabaseMachineNode(Db("GEM3"), test), nullptr);
    EXPECT_EQ(w.TreeViews[1].Nodes.Count(), count - 3);  // GEM3, Test, Oracle
}

TEST_F(Trees, MachineNodeAddedWithItsSourcesAndPlatformImage) {
    auto& w = Shown();
    auto group = app->AgentsRoot()->AgentGroups()->Items()[0];  // New
    auto test = Machine("Test");
    // The first drawing already made a node for this machine, so the call adds another and brings
    // both sources, Oracle and Vexil, along as children.
    ui::Node* node = w.AddSystemMachineNode(test);  // a second node, under Test's own group
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), w.SystemTree().GetNode(test->Group()));
    EXPECT_EQ(node->Children(), 2);
    EXPECT_NE(w.SystemTree().GetNode(group), nullptr);
    auto oracle = test->LogPlatformInstances()->Items()[0];
    w.SetPlatformNodeImage(oracle, 45);
    EXPECT_EQ(w.SystemTree().GetNode(oracle)->Image().ToLong(), 45);
}

TEST_F(Trees, GridLayoutHasNoSystemTree) {
    // Undoes the fixture's classic mode before the frame opens. Both accessors then return null,
    // and setting a platform image must do nothing harmful without a tree to look in.
    app->Settings()->ClassicMode(false);
    Open(0);
    EXPECT_EQ(W().SystemTreeWrapper(), nullptr);
    EXPECT_EQ(W().SystemTreeView(), nullptr);
    EXPECT_NO_THROW(W().SetPlatformNodeImage(Machine("Test")->LogPlatformInstances()->Items()[0], 45));
}

}  // namespace
}  // namespace audittest
