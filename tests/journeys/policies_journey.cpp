// An administrator's work on the policies in the Policy Explorer: opened from
// the View menu, a work policy duplicated and named in its label, committed
// after its question, another deleted and exported, and the same node selected
// after a restart. A policy exported, its set and its rules are imported into
// a new policy.
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <filesystem>

#include "PolicyJourney.h"
#include "core/PublicsVrdgui.h"
#include "policies/frmMDIPolicyExplorer.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

class Policies : public Journey {
  protected:
    static bool ExplorerShown() {
        return frmMDIPolicyExplorer::hasInstance() && frmMDIPolicyExplorer::instance().IsLoaded() &&
               frmMDIPolicyExplorer::instance().Visible();
    }
    static bool ExplorerUp() {
        return frmMDIPolicyExplorer::hasInstance() && frmMDIPolicyExplorer::instance().IsLoaded() &&
               frmMDIPolicyExplorer::instance().Visible() &&
               ui::Screen().ActiveForm() == &frmMDIPolicyExplorer::instance();
    }
    static QTreeWidget* Tree() {
        return qobject_cast<QTreeWidget*>(qtview::WidgetOf(frmMDIPolicyExplorer::instance().TreeViews[0]));
    }
    static QTreeWidgetItem* Node(const QString& text) {
        QTreeWidget* tree = Tree();
        if (!tree) return nullptr;
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A click on the node's text: it is selected and the tree has the focus.
    static bool ClickOn(const QString& text) {
        QTreeWidgetItem* node = Node(text);
        if (!node) return false;
        QTreeWidget* tree = Tree();
        tree->scrollToItem(node);
        QRect rect = tree->visualItemRect(node);
        rect.setWidth(std::min(rect.width(), 40));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        Pump();
        // The menus the click enabled show before the person goes on.
        QTest::qWait(support::Scaled(200));
        return tree->currentItem() == node;
    }
    // A right click on the node, then the entry picked with the arrow keys and Enter.
    static bool ContextMenu(const QString& text, const QString& entry) {
        QTreeWidgetItem* node = Node(text);
        if (!node) return false;
        QTreeWidget* tree = Tree();
        tree->scrollToItem(node);
        QRect rect = tree->visualItemRect(node);
        rect.setWidth(std::min(rect.width(), 40));
        bool picked = false;
        When open([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                  [&] {
                      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                      QAction* want = nullptr;
                      for (QAction* a : menu->actions())
                          if (a->isVisible() && Shown(a->text()) == Shown(entry)) want = a;
                      if (!want || !want->isEnabled()) {
                          menu->close();
                          return;
                      }
                      for (int n = 0; menu->activeAction() != want && n <= menu->actions().size(); ++n)
                          QTest::keyClick(menu, Qt::Key_Down);
                      picked = menu->activeAction() == want;
                      QTest::keyClick(menu, picked ? Qt::Key_Return : Qt::Key_Escape);
                  });
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, rect.center());
        PumpUntil([&] { return open.Done() && !QApplication::activePopupWidget(); });
        Pump();
        return picked;
    }
    static QLineEdit* Editor() {
        if (!Tree()) return nullptr;
        for (QLineEdit* e : Tree()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    static bool EditorOpen() {
        QWidget* focus = QApplication::focusWidget();
        return focus && qobject_cast<QLineEdit*>(focus) && Tree() && Tree()->isAncestorOf(focus);
    }
    std::shared_ptr<vrdeng50::clsPolicy> Held(int32_t section, const std::string& name) {
        return Store()->PolicySection(section)->ItemByName(name);
    }
};

TEST_F(Policies, DuplicateNameCommitDeleteExportAndTheNodeAfterARestart) {
    LogOn();
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    ASSERT_TRUE(PumpUntil(ExplorerUp)) << "the Policy Explorer did not open";
    ASSERT_NE(Node("Draft"), nullptr);

    // Draft duplicated from its context menu, the copy named in its label.
    ASSERT_TRUE(ContextMenu("Draft", "Duplicate"));
    ASSERT_TRUE(PumpUntil([] { return Node("Duplicate of Draft") != nullptr; }));
    ASSERT_TRUE(PumpUntil([] { return Editor() != nullptr; })) << "the copy's label is not in edit";
    // Offscreen, the closing menu may leave no window active: the person's
    // window takes the keys again (as Journey's keys do), a click the editor.
    if (!PumpUntil(EditorOpen)) {
        ActiveFormWindow();
        Pump();
        if (!EditorOpen()) QTest::mouseClick(Editor(), Qt::LeftButton);
    }
    ASSERT_TRUE(PumpUntil(EditorOpen)) << "the copy's label editor has not the focus";
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("Review copy");
    Press(Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([] { return !EditorOpen(); }));
    EXPECT_NE(Held(vrdeng50::pstWork, "Review copy"), nullptr);
    EXPECT_EQ(Held(vrdeng50::pstWork, "Duplicate of Draft"), nullptr);

    // Committed after its question: it leaves the work section, and its node
    // keeps the name beside the commit date. (The frame sets its menus after
    // each command; a click on the node sets the explorer's again.)
    ASSERT_TRUE(ClickOn("Review copy"));
    QString asked;
    auto commit = OnMessageBox([&](QMessageBox& box) {
        asked = box.text();
        Click(box.button(QMessageBox::Yes));
    });
    ASSERT_TRUE(Menu("&Policy", "&Commit"));
    EXPECT_TRUE(PumpUntil([&] { return commit->Done(); }));
    EXPECT_TRUE(asked.contains("cannot be undone")) << asked.toStdString();
    EXPECT_EQ(Held(vrdeng50::pstWork, "Review copy"), nullptr);
    auto committed = Held(vrdeng50::pstCommitted, "Review copy");
    ASSERT_NE(committed, nullptr);
    QTreeWidgetItem* shown = Tree()->currentItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text(0).endsWith(" (Review copy)")) << shown->text(0).toStdString();
    EXPECT_EQ(shown->parent()->text(0), QStringLiteral("Committed"));

    // Draft exported (the console says where the file went), then deleted with the Delete key and Yes.
    QString told;
    auto exported = OnMessageBox([&](QMessageBox& box) {
        told = box.text();
        Click(box.button(QMessageBox::Ok));
    });
    ASSERT_TRUE(ContextMenu("Draft", "Export..."));
    EXPECT_TRUE(PumpUntil([&] { return exported->Done(); }));
    EXPECT_TRUE(told.contains("Draft.pol")) << told.toStdString();
    ActiveFormWindow();
    Pump();
    ASSERT_TRUE(ClickOn("Draft"));
    auto yes = OnMessageBox([](QMessageBox& box) {
        EXPECT_TRUE(box.text().contains("irretrievably lost"));
        Click(box.button(QMessageBox::Yes));
    });
    Press(Qt::Key_Delete);
    EXPECT_TRUE(PumpUntil([&] { return yes->Done(); }));
    EXPECT_EQ(Held(vrdeng50::pstWork, "Draft"), nullptr);
    EXPECT_EQ(Node("Draft"), nullptr);

    // After F5 the tree stands as a start draws it: the node selected then is
    // selected again after a restart.
    ActiveFormWindow();
    Pump();
    ASSERT_TRUE(ClickOn("Work"));
    Press(Qt::Key_F5);
    ASSERT_TRUE(PumpUntil([] { return Node("Work") != nullptr; }));
    ASSERT_TRUE(ClickOn("Work"));
    ASSERT_TRUE(Menu("&File", "E&xit"));
    ASSERT_TRUE(PumpUntil([] { return !frmMain::instance().IsLoaded(); }));
    RestartAndLogOn();
    ASSERT_TRUE(PumpUntil(ExplorerShown)) << "the Policy Explorer did not come back";
    ASSERT_TRUE(PumpUntil([] { return Tree() && Tree()->currentItem(); }));
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("Work"));
}

TEST_F(Policies, ExportAPolicyThenImportItsSetAndItsRulesIntoAnother) {
    LogOn();
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    ASSERT_TRUE(PumpUntil(ExplorerUp)) << "the Policy Explorer did not open";
    auto exported = OnMessageBox([](QMessageBox& box) { Click(box.button(QMessageBox::Ok)); });
    ASSERT_TRUE(ContextMenu("Draft", "Export..."));
    EXPECT_TRUE(PumpUntil([&] { return exported->Done(); }));
    const std::string file =
        (std::filesystem::path(PublicsVrdgui::Application->TransferFolder()) / "Draft.pol").string();
    ASSERT_TRUE(std::filesystem::exists(file));

    // A new empty policy from the Work section's menu, opened in its editor.
    auto named = OnModal("frmNewPolicy", [](ui::Form& f) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); }));
        Type(QStringLiteral("Imported"));
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(ContextMenu("Work", "New Policy"));
    EXPECT_TRUE(named->Done());
    ASSERT_TRUE(PumpUntil([&] { return Held(vrdeng50::pstWork, "Imported") != nullptr; }));
    frmMDIGroupingPolicy* w = nullptr;
    if (!PumpUntil([&] { return (w = EditorOn("Imported")) != nullptr; })) {
        ActiveFormWindow();
        w = OpenFromPolicies(QStringLiteral("Imported"), "Imported");
    }
    ASSERT_NE(w, nullptr);

    // Policy > Import Group Definition Set... takes the export: Draft holds its own
    // set and its platform's, and the first one asked about is taken.
    auto* policyTree = WidgetAs<QTreeWidget>(w->TreeViews[frmMDIGroupingPolicy::TreePolicy]);
    ASSERT_TRUE(PumpUntil([&] { return policyTree->topLevelItemCount() > 0; }));
    ClickItem(policyTree, policyTree->topLevelItem(0));
    std::vector<QString> asked;
    auto which = OnMessageBox([&](QMessageBox& box) {
        asked.push_back(box.text());
        Click(box.button(QMessageBox::Yes));
    });
    auto import = OnModal("frmImportGroupDefSet", [&](ui::Form& f) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); }));
        Type(QString::fromStdString(file));
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Policy", "&Import Group Definition Set..."));
    EXPECT_TRUE(import->Done());
    EXPECT_TRUE(PumpUntil([&] { return which->Done(); }));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains("'Default'")) << asked[0].toStdString();
    auto store = Store();
    auto sets = store->PolicySection(vrdeng50::pstWork)->ItemByName("Imported")->GroupDefSets();
    ASSERT_EQ(sets->Count(), 1);
    EXPECT_EQ(sets->Item(1)->Name(), "Draft");
    EXPECT_NE(sets->Item(1)->Who()->Item("Administrators"), nullptr);

    // Rules > Import Rules... into the policy rules, then Policy > Save.
    auto* rules = WidgetAs<QTreeWidget>(w->ListViews[frmMDIGroupingPolicy::ListPolicyRules]);
    ASSERT_NE(rules, nullptr);
    QTest::mouseClick(rules->viewport(), Qt::LeftButton, {}, QPoint(20, 6));
    ASSERT_TRUE(PumpUntil([&] { return rules->hasFocus(); }));
    auto wizard = OnModal("frmImportWizardPolicy", [&](ui::Form& f) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); }));
        Type(QString::fromStdString(file));
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Rules", "&Import Rules..."));
    EXPECT_TRUE(wizard->Done());
    ASSERT_TRUE(Menu("&Policy", "&Save"));
    std::vector<std::string> ids;
    store = Store();
    for (auto& rule : store->PolicySection(vrdeng50::pstWork)
                          ->ItemByName("Imported")
                          ->EventRuleSet()
                          ->PolicyRules()
                          ->Items())
        ids.push_back(rule->ID());
    EXPECT_EQ(ids, (std::vector<std::string>{"P1", "P2", "P3"}));
}

}  // namespace
}  // namespace journey
