// An administrator copies, moves and pastes in the policy editor (classic
// layout, "Draft" and a new work policy opened from the navigation pane):
// Edit > Copy and Paste of the set "Windows" onto "Draft" itself, Edit > Move
// of it into the other policy's editor, a rule copied from the attention rules
// into the policy rules with Edit > Undo and Redo, and View > Grouping, Policy
// and Hidden Rules toggled.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "contracts/Policies.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

// The Window menu's entry of a child window: its number among the shown child
// windows in the order they were opened, and its caption ("&2 Draft").
QString WindowEntry(ui::Form& form) {
    auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(form));
    if (!sub) return {};
    int n = 0;
    for (QMdiSubWindow* w : sub->mdiArea()->subWindowList()) {
        if (w->isVisible()) ++n;
        if (w == sub) break;
    }
    return QStringLiteral("&%1 ").arg(n) + QString::fromStdString(form.Caption());
}

// The classic Edit menu's entries stand after a blank (" &Copy").
class PolicyClipboard : public Journey {
  protected:
    // The person clicks the navigation pane's "Policies" node and makes a work policy with Policy > New
    // Policy.
    void NewWorkPolicy(frmMain& frame, const QString& name) {
        auto* nav = WidgetAs<QTreeWidget>(frame.TreeViews[0]);
        ASSERT_NE(nav, nullptr);
        QTreeWidgetItem* policies = Item(nav, QStringLiteral("Policies"));
        ASSERT_NE(policies, nullptr);
        ClickItem(nav, policies);
        auto dialog = OnModal("frmNewPolicy", [&](ui::Form&) {
            Type(name);
            Press(Qt::Key_Return);
        });
        ASSERT_TRUE(Menu("&Policy", "&New Policy..."));
        EXPECT_TRUE(PumpUntil([&] { return dialog->Done(); }));
    }

    // The editor a double click on the policy's node in the navigation pane opens.
    frmMDIGroupingPolicy* Open(frmMain& frame, const std::string& name) {
        auto* nav = WidgetAs<QTreeWidget>(frame.TreeViews[0]);
        QTreeWidgetItem* item = nullptr;
        PumpUntil([&] { return (item = Item(nav, QString::fromStdString(name))) != nullptr; });
        EXPECT_NE(item, nullptr) << name;
        if (!item) return nullptr;
        ClickItem(nav, item);
        QTest::mouseDClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(item).center());
        Pump();
        frmMDIGroupingPolicy* editor = nullptr;
        PumpUntil([&] { return (editor = EditorNamed(name)) != nullptr && editor->IsActivated(); });
        EXPECT_NE(editor, nullptr) << name << " did not open";
        return editor;
    }

    // A click on the node of the editor's policy tree.
    static void ClickNode(frmMDIGroupingPolicy& w, const QString& text) {
        auto* tree = WidgetAs<QTreeWidget>(w.TreeViews[frmMDIGroupingPolicy::TreePolicy]);
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* item = Item(tree, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        ClickItem(tree, item);
    }

    // A click on a rule tab, then on a row of the list it shows.
    static void ClickRow(frmMDIGroupingPolicy& w, int tab, int row) {
        QWidget* strip = qtview::WidgetOf(w.TabStrips[frmMDIGroupingPolicy::TabStripRules]);
        auto* tabs = strip ? strip->findChild<QTabBar*>() : nullptr;
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        Pump();
        auto* list = WidgetAs<QTreeWidget>(w.ListViews[tab == frmMDIGroupingPolicy::TabAttention ? 1 : 0]);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return list->isVisible() && list->topLevelItemCount() >= row; }));
        QTreeWidgetItem* item = list->topLevelItem(row - 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        Pump();
    }

    // Closed from its title bar; with changes the question to save them is answered No.
    void Close(frmMDIGroupingPolicy& w, bool changed) {
        std::unique_ptr<qtconsole::When> box;
        if (changed)
            box = OnMessageBox([](QMessageBox& m) {
                if (QAbstractButton* no = m.button(QMessageBox::No)) Click(no);
            });
        const auto keep = w.shared_from_this();  // the window object outlives its unload
        auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(w));
        ASSERT_NE(sub, nullptr);
        ClickCloseButton(sub);
        EXPECT_TRUE(PumpUntil([&] { return !w.IsLoaded(); }));
        if (box) EXPECT_TRUE(box->Done());
    }
};

TEST_F(PolicyClipboard, CopiesMovesAndPastesSetsAndRulesAndTogglesTheViews) {
    UseClassicLayout();
    frmMain& frame = LogOn();
    NewWorkPolicy(frame, QStringLiteral("Lab policy"));
    frmMDIGroupingPolicy* lab = Open(frame, "Lab policy");
    ASSERT_NE(lab, nullptr);
    frmMDIGroupingPolicy* draft = Open(frame, "Draft");
    ASSERT_NE(draft, nullptr);

    // Edit > Copy of "Windows" under "nt", Edit > Paste on "Draft": a copy under the policy.
    ClickNode(*draft, QStringLiteral("Windows"));
    ASSERT_TRUE(Menu("&Edit", " &Copy"));
    ClickNode(*draft, QStringLiteral("Draft"));
    ASSERT_TRUE(Menu("&Edit", " &Paste"));
    {
        auto store = Store();
        auto stored = store->PolicySection(vrdeng50::pstWork)->ItemByName("Draft");
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->GroupDefSets()->Count(), 2);
        EXPECT_EQ(stored->GroupDefSets()->Item(2)->Name(), "Windows");
        EXPECT_EQ(stored->Platforms()->Item(1)->GroupDefSets()->Count(), 1);
    }
    // A pasted set leaves the clipboard empty: Paste is off.
    EXPECT_FALSE(frame.Menu("mnuEditPaste").Enabled());

    // Edit > Move of the copy, Edit > Paste on the other editor's policy.
    auto* draftTree = WidgetAs<QTreeWidget>(draft->TreeViews[frmMDIGroupingPolicy::TreePolicy]);
    QTreeWidgetItem* root = draftTree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 3);  // nt, Default, Windows
    ClickItem(draftTree, root->child(2));
    ASSERT_TRUE(Menu("&Edit", " &Move"));
    ASSERT_TRUE(Menu({"&Window", WindowEntry(*lab)}));
    ASSERT_TRUE(PumpUntil([&] { return ui::Screen().ActiveForm() == lab; }));
    ClickNode(*lab, QStringLiteral("Lab policy"));
    ASSERT_TRUE(Menu("&Edit", " &Paste"));
    auto* labTree = WidgetAs<QTreeWidget>(lab->TreeViews[frmMDIGroupingPolicy::TreePolicy]);
    EXPECT_TRUE(PumpUntil([&] { return Item(labTree, QStringLiteral("Windows")) != nullptr; }));
    {
        auto store = Store();
        auto work = store->PolicySection(vrdeng50::pstWork);
        auto stored = work->ItemByName("Lab policy");
        ASSERT_EQ(stored->GroupDefSets()->Count(), 1);
        EXPECT_EQ(stored->GroupDefSets()->Item(1)->Name(), "Windows");
        EXPECT_EQ(work->ItemByName("Draft")->GroupDefSets()->Count(), 1);
    }

    // In Draft: the first attention rule copied and pasted before the first policy rule.
    // The other editor closed from its title bar: Draft is the active one again.
    Close(*lab, false);
    ASSERT_TRUE(PumpUntil([&] { return ui::Screen().ActiveForm() == draft; }));
    auto rules = draft->Policy()->EventRuleSet()->PolicyRules();
    ui::ListView& policyRules = draft->ListViews[frmMDIGroupingPolicy::ListPolicyRules];
    const int32_t rows = policyRules.ListItems.Count();
    ClickRow(*draft, frmMDIGroupingPolicy::TabAttention, 1);
    ASSERT_TRUE(Menu("&Edit", " &Copy"));
    ClickRow(*draft, frmMDIGroupingPolicy::TabPolicy, 1);
    ASSERT_TRUE(Menu("&Edit", " &Paste"));
    EXPECT_EQ(rules->Item(1)->ID(), "A1");
    EXPECT_EQ(policyRules.ListItems.Count(), rows + 1);
    ASSERT_TRUE(Menu("&Edit", " &Undo"));
    EXPECT_EQ(rules->Item(1)->ID(), "P1");
    EXPECT_EQ(policyRules.ListItems.Count(), rows);
    ASSERT_TRUE(Menu("&Edit", " &Redo"));
    EXPECT_EQ(rules->Item(1)->ID(), "A1");
    EXPECT_EQ(policyRules.ListItems.Count(), rows + 1);

    // View > Hidden Rules, Grouping and Policy, each off and on again.
    const bool listed = draft->ViewHiddenRules();
    ASSERT_TRUE(Menu("&View", "&Hidden Rules"));
    EXPECT_EQ(draft->ViewHiddenRules(), !listed);
    EXPECT_EQ(policyRules.ListItems.Count(), listed ? rows : rows + 2);
    ASSERT_TRUE(Menu("&View", "&Hidden Rules"));
    EXPECT_EQ(policyRules.ListItems.Count(), rows + 1);
    QWidget* groupingTree = qtview::WidgetOf(draft->TreeViews[frmMDIGroupingPolicy::TreeGrouping]);
    QWidget* ruleList = qtview::WidgetOf(draft->ListViews[frmMDIGroupingPolicy::ListPolicyRules]);
    for (const char* entry : {"&Grouping", "&Policy"}) {
        SCOPED_TRACE(entry);
        QWidget* pane = std::string(entry) == "&Grouping" ? groupingTree : ruleList;
        ASSERT_TRUE(PumpUntil([&] { return pane->isVisible(); }));
        ASSERT_TRUE(Menu("&View", entry));
        EXPECT_TRUE(PumpUntil([&] { return !pane->isVisible(); }));
        ASSERT_TRUE(Menu("&View", entry));
        EXPECT_TRUE(PumpUntil([&] { return pane->isVisible(); }));
    }
    EXPECT_TRUE(draft->ViewGrouping());
    EXPECT_TRUE(draft->ViewPolicy());

    Close(*draft, true);
}

}  // namespace
}  // namespace journey
