// The System Audit window's trees on the desktop, on "scenario1" in the
// classic layout: the context menus of a GEM database and of a machine, a
// machine dragged onto a GEM database, and a machine's label in edit; each
// saved as a screenshot.
#include <QLineEdit>
#include <QTreeView>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"

namespace qtconsole {
namespace {

ui::Node* Find(ui::TreeView& tree, std::initializer_list<std::string> path) {
    ui::Node* n = tree.Nodes.Count() ? &tree.Nodes(1) : nullptr;
    auto it = path.begin();
    while (n && n->Text() != *it) n = n->Next();
    for (++it; n && it != path.end(); ++it) {
        n = n->Child();
        while (n && n->Text() != *it) n = n->Next();
    }
    return n;
}

// The pointer's height over a shown node, in twips.
float RowY(ui::TreeView& tree, ui::Node& node) {
    node.EnsureVisible();
    auto shown = tree.ShownNodes();
    auto row = static_cast<int32_t>(std::find(shown.begin(), shown.end(), &node) - shown.begin());
    return static_cast<float>((row - tree.TopIndex()) * tree.RowTwips() + tree.RowTwips() / 2);
}

class AuditTrees : public ::testing::Test {
  protected:
    Console console_;
};

TEST_F(AuditTrees, MenusADropAndALabelEdit) {
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto scenario = vrdeng50::clsApplication::Create();
    scenario->UnitTestMode(true);
    scenario->StartUnitTestScenario(console_.Folder(), "scenario1", "", "");
    scenario->Settings()->ClassicMode(true);
    PublicsVrdgui::Application = scenario;
    const std::string lab = scenario->TestSetting("lab.machine");
    frame.OpenSystemAuditView(0, false, true);
    Pump();
    auto& w = frmMDIAuditSystem::instance();
    ASSERT_TRUE(w.IsLoaded());
    ui::TreeView& system = w.TreeViews[0];
    ui::TreeView& audit = w.TreeViews[1];

    // The context menus, as a right click opens them.
    struct Menu {
        ui::TreeView& tree;
        int index;
        std::initializer_list<std::string> path;
        const char* shot;
    };
    for (const Menu& m : {Menu{audit, 1, {"QORSERVER", "GEM1"}, "tree_menu_database"},
                          Menu{system, 0, {"Machines", "Test", "Test"}, "tree_menu_machine"}}) {
        ui::Node* node = Find(m.tree, m.path);
        ASSERT_TRUE(node) << m.shot;
        m.tree.SetFocus();
        const float y = RowY(m.tree, *node);
        ASSERT_EQ(m.tree.HitTest(100, y), node);
        bool saved = false;
        When menu([] { return QApplication::activePopupWidget() != nullptr; },
                  [&] {
                      QWidget* popup = QApplication::activePopupWidget();
                      saved = SaveScreenshot(popup, m.shot);
                      popup->close();
                  });
        w.TreeViews_MouseDown(m.index, ui::vbRightButton, 0, 100, y);
        EXPECT_TRUE(menu.Done()) << m.shot;
        EXPECT_TRUE(saved) << m.shot;
        EXPECT_EQ(m.tree.SelectedItem().get(), node);
    }

    // The server machine dragged from the System tree onto GEM1: its source shows under GEM1.
    ui::Node* machine = Find(system, {"Machines", "QORSERVER"});
    ui::Node* gem1 = Find(audit, {"QORSERVER", "GEM1"});
    ASSERT_TRUE(machine && gem1);
    system.UserMouseDown(ui::vbLeftButton, 0, 100, RowY(system, *machine));
    ui::Control::UserDragDrop(system, audit, 100, RowY(audit, *gem1));
    Pump();
    ui::Node* added = Find(audit, {"QORSERVER", "GEM1", "QORSERVER", "Microsoft Windows"});
    ASSERT_TRUE(added);
    EXPECT_EQ(scenario->Databases()->Item("GEM1")->LogPlatformInstances()->Count(), 2);
    added->EnsureVisible();
    EXPECT_TRUE(SaveScreenshot(w, "tree_after_drop"));

    // Typed letters move no selection; F2 on a machine opens its label's editor.
    ui::Node* test = Find(system, {"Machines", "Test", "Test"});
    ASSERT_TRUE(test);
    system.SetFocus();
    system.SelectedItem = ui::Ref<ui::Node>(system.Nodes.Shared(*test));
    Pump();
    auto* view = WidgetAs<QTreeView>(system);
    ASSERT_TRUE(view);
    for (char c : std::string("QORN")) QTest::keyClick(view, c);
    Pump();
    EXPECT_EQ(system.SelectedItem().get(), test);
    system.UserKeyDown(113);
    EXPECT_EQ(system.EditingNode(), test);
    ASSERT_TRUE(PumpUntil(
        [&] { return view->findChild<QLineEdit*>() && view->findChild<QLineEdit*>()->isVisible(); }));
    EXPECT_TRUE(SaveScreenshot(w, "tree_label_edit"));
    system.UserEndLabelEdit(std::nullopt);
    Pump();
}

}  // namespace
}  // namespace qtconsole
