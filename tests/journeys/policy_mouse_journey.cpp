// An administrator works in a policy's editor with the mouse: drags a rule
// within its list, drags a rule over the Attention tab into that list, copies
// a rule from the committed policy's editor into Draft's, moves a set onto
// the policy, switches the tabs by mouse and drags the splitter between the
// trees; opens the rule editor by a double click, copies a group from the
// committed policy's set into Draft's and undoes it, and finds groups with
// Edit > Find and Find Next.
#include <QMdiArea>
#include <QTabBar>
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "contracts/Policies.h"
#include "core/PolicyPublic.h"
#include "core/frmFind.h"
#include "policies/frmEditRule.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIPolicyExplorer.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

using W = frmMDIGroupingPolicy;

QTreeWidget* TreeOf(ui::Control& c) { return qobject_cast<QTreeWidget*>(qtview::WidgetOf(c)); }

// The rule IDs of a list as the server's working copy holds them.
std::string RuleIds(W& w, int list) {
    auto set = w.Policy()->EventRuleSet();
    auto rules = list == W::ListPolicyRules ? set->PolicyRules() : set->AttentionRules();
    std::string s;
    for (auto& r : rules->Items()) s += (s.empty() ? "" : "|") + r->ID();
    return s;
}

class PolicyByMouse : public Journey {
  protected:
    // Pressed at from, moved past the drag distance, over each stop in turn, let go at the last.
    static void MouseDrag(QWidget* from, QPoint at, const std::vector<std::pair<QWidget*, QPoint>>& stops,
                          Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(from, Qt::LeftButton, mods, at);
        for (int i = 1; i <= 3; ++i) QTest::mouseMove(from, at + QPoint(0, 6 * i));
        for (const auto& [w, p] : stops) {
            QTest::mouseMove(w, p);
            Pump();
        }
        QTest::mouseRelease(stops.back().first, Qt::LeftButton, mods, stops.back().second);
        Pump();
    }

    // The two editors side by side, each the area's full height.
    static void SideBySide(W& left, W& right) {
        if (QMdiArea* area = qtview::MdiAreaOf(frmMain::instance())) {
            const QSize size = area->viewport()->size();
            qtview::WindowOf(left)->setGeometry(0, 0, size.width() / 2, size.height());
            qtview::WindowOf(right)->setGeometry(size.width() / 2, 0, size.width() - size.width() / 2,
                                                 size.height());
        }
        Pump();
    }

    // The set of that name opened by a double click in the editor's policy tree.
    static bool OpenSet(W& w, const QString& name) {
        QTreeWidget* tree = TreeOf(w.TreeViews[W::TreePolicy]);
        QTreeWidgetItem* item = tree ? Item(tree, name) : nullptr;
        if (!item) return false;
        DoubleClickItem(tree, item);
        return PumpUntil([&] { return w.CurrentGroupDefSet() != nullptr; });
    }

    // The committed policy's editor (read-only) and Draft's from the Policies
    // window, side by side; ro and w stay null when one does not open.
    void OpenBoth() {
        ASSERT_TRUE(Menu("&View", "Po&licies"));
        auto committed = Store()->PolicySection(vrdeng50::pstCommitted)->Item(1);
        ASSERT_NE(committed, nullptr);
        const std::string committedName = PolicyDisplayText(*committed);
        ro = OpenFromPolicies(QString::fromStdString(frmMDIPolicyExplorer::NodeText(*committed)),
                              committedName + " (Read only)");
        ASSERT_NE(ro, nullptr);
        ASSERT_TRUE(Menu("&View", "Po&licies"));
        w = OpenFromPolicies(QStringLiteral("Draft"), "Draft");
        ASSERT_NE(w, nullptr);
        SideBySide(*w, *ro);
    }

    // A point on the row's first cell, where the person sees it.
    static QPoint RowCentre(QTreeWidget* list, int row) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        return QPoint(r.left() + 20, r.center().y());
    }

    W* ro = nullptr;
    W* w = nullptr;
};

TEST_F(PolicyByMouse, DragsRulesAndSetsAndUsesTabsAndSplitter) {
    LogOn();
    OpenBoth();
    ASSERT_TRUE(ro && w);
    QTreeWidget* rules = TreeOf(w->ListViews[W::ListPolicyRules]);
    QTreeWidget* attention = TreeOf(w->ListViews[W::ListAttentionRules]);
    ASSERT_TRUE(rules && attention);

    // The last rule onto the first row: it moves there.
    ASSERT_EQ(rules->topLevelItemCount(), 3);  // hidden rules shown
    QTest::mouseClick(rules->viewport(), Qt::LeftButton, {}, RowCentre(rules, 2));
    MouseDrag(rules->viewport(), RowCentre(rules, 2), {{rules->viewport(), RowCentre(rules, 0)}});
    EXPECT_TRUE(PumpUntil([&] { return RuleIds(*w, 0) == "P3|P1|P2"; })) << RuleIds(*w, 0);
    EXPECT_EQ(rules->topLevelItem(0)->text(0).toStdString(), "Administrators");

    // The first rule over the Attention tab and into that list.
    QWidget* strip = qtview::WidgetOf(w->TabStrips[W::TabStripRules]);
    auto* tabs = strip ? strip->findChild<QTabBar*>() : nullptr;
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(rules->viewport(), Qt::LeftButton, {}, RowCentre(rules, 0));
    MouseDrag(rules->viewport(), RowCentre(rules, 0),
              {{tabs, tabs->tabRect(1).center()}, {attention->viewport(), QPoint(30, 4)}});
    EXPECT_TRUE(PumpUntil([&] { return attention->isVisible(); }));
    EXPECT_TRUE(PumpUntil([&] { return RuleIds(*w, 1) == "P3|A1|A2"; })) << RuleIds(*w, 1);
    EXPECT_EQ(RuleIds(*w, 0), "P1|P2");

    // A click on the Policy tab shows its list again.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_TRUE(PumpUntil([&] { return !attention->isVisible() && rules->isVisible(); }));

    // A rule of the committed policy copied into Draft's policy rules; the committed one keeps it.
    QTreeWidget* roRules = TreeOf(ro->ListViews[W::ListPolicyRules]);
    ASSERT_NE(roRules, nullptr);
    const std::string before = RuleIds(*ro, 0);
    QTest::mouseClick(roRules->viewport(), Qt::LeftButton, {}, RowCentre(roRules, 0));
    MouseDrag(roRules->viewport(), RowCentre(roRules, 0), {{rules->viewport(), RowCentre(rules, 0)}});
    EXPECT_TRUE(PumpUntil([&] { return RuleIds(*w, 0) == "R1|P1|P2"; })) << RuleIds(*w, 0);
    EXPECT_EQ(RuleIds(*ro, 0), before);

    // The set of the nt platform onto the policy.
    QTreeWidget* policyTree = TreeOf(w->TreeViews[W::TreePolicy]);
    ASSERT_NE(policyTree, nullptr);
    QTreeWidgetItem* nt = Item(policyTree, "nt");
    ASSERT_NE(nt, nullptr);
    nt->setExpanded(true);
    Pump();
    QTreeWidgetItem* windows = Item(policyTree, "Windows");
    ASSERT_NE(windows, nullptr);
    const QPoint set = policyTree->visualItemRect(windows).center();
    QTest::mouseClick(policyTree->viewport(), Qt::LeftButton, {}, set);
    MouseDrag(policyTree->viewport(), set,
              {{policyTree->viewport(), policyTree->visualItemRect(policyTree->topLevelItem(0)).center()}});
    EXPECT_TRUE(PumpUntil([&] {
        for (auto& s : w->Policy()->GroupDefSets()->Items())
            if (s->Name() == "Windows") return true;
        return false;
    }));
    EXPECT_EQ(w->Policy()->Platforms()->Item(1)->GroupDefSets()->Count(), 0);

    // The splitter between the trees, dragged to the left.
    QWidget* splitter = qtview::WidgetOf(w->Frames[W::FrameTreeSplitter]);
    ASSERT_NE(splitter, nullptr);
    const float ratio = w->SplitRatioX;
    const QPoint mid = splitter->rect().center();
    QTest::mousePress(splitter, Qt::LeftButton, {}, mid);
    QTest::mouseMove(splitter, mid - QPoint(100, 0));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, mid - QPoint(100, 0));
    Pump();
    EXPECT_LT(w->SplitRatioX, ratio);
    QWidget* grouping = qtview::WidgetOf(w->TreeViews[W::TreeGrouping]);
    EXPECT_TRUE(PumpUntil([&] { return std::abs(grouping->width() - splitter->x()) < 4; }));

    // The console closed: the unsaved rules are left unsaved.
    auto no = OnMessageBox([](QMessageBox& m) {
        EXPECT_EQ(m.text().toStdString(), "Save changes to Policy and Attention Rules for 'Draft'?");
        Click(ButtonIn(&m, "&No"));
    });
    ASSERT_TRUE(Menu("&File", "E&xit"));
    EXPECT_TRUE(PumpUntil([&] { return no->Done(); }));
}

TEST_F(PolicyByMouse, EditsARuleByDoubleClickCopiesAGroupBetweenEditorsUndoesItAndFinds) {
    LogOn();
    OpenBoth();
    ASSERT_TRUE(ro && w);

    // A double click on a rule's When cell opens the rule editor on that field; Esc leaves it.
    QTreeWidget* rules = TreeOf(w->ListViews[W::ListPolicyRules]);
    ASSERT_NE(rules, nullptr);
    const QRect when = rules->visualRect(rules->model()->index(0, 2));
    ASSERT_TRUE(when.isValid());
    int32_t startField = -1;
    auto editor = OnModal("frmEditRule", [&](ui::Form& f) {
        startField = static_cast<frmEditRule&>(f).StartField;
        Press(Qt::Key_Escape);
    });
    QTest::mouseClick(rules->viewport(), Qt::LeftButton, {}, when.center());
    QTest::mouseDClick(rules->viewport(), Qt::LeftButton, {}, when.center());
    EXPECT_TRUE(PumpUntil([&] { return editor->Done() && ModalForm("frmEditRule") == nullptr; }));
    EXPECT_EQ(startField, 2);  // the fields count from Who, 0

    // The committed policy's Administrators group dropped on Draft's Who: a copy of
    // its own name there, the committed set keeping it; Edit > Undo takes it back.
    ASSERT_TRUE(OpenSet(*ro, QStringLiteral("Default")));
    ASSERT_TRUE(OpenSet(*w, QStringLiteral("Default")));
    QTreeWidget* theirs = TreeOf(ro->TreeViews[W::TreeGrouping]);
    QTreeWidget* mine = TreeOf(w->TreeViews[W::TreeGrouping]);
    ASSERT_TRUE(theirs && mine);
    QTreeWidgetItem* group = nullptr;
    ClickItem(theirs, Item(theirs, QStringLiteral("Who")));
    Press(Qt::Key_Right);
    ASSERT_TRUE(
        PumpUntil([&] { return (group = Item(theirs, QStringLiteral("Administrators (80)"))) != nullptr; }));
    QTreeWidgetItem* who = Item(mine, QStringLiteral("Who"));
    ASSERT_NE(who, nullptr);
    auto draftWho = w->CurrentGroupDefSet()->Who();
    const int32_t groups = draftWho->Count();
    ClickItem(theirs, group);
    const QPoint from = theirs->visualItemRect(group).topLeft() + QPoint(20, 8);
    MouseDrag(theirs->viewport(), from, {{mine->viewport(), mine->visualItemRect(who).center()}});
    EXPECT_TRUE(PumpUntil([&] { return draftWho->Count() == groups + 1; }));
    EXPECT_EQ(ro->CurrentGroupDefSet()->Who()->Count(), 1);
    ClickItem(mine, Item(mine, QStringLiteral("Who")));
    ASSERT_TRUE(Menu("&Edit", "&Undo"));
    EXPECT_TRUE(PumpUntil([&] { return draftWho->Count() == groups; }));

    // Edit > Find from the set's node finds its first Finance group; Find Next the second.
    ClickItem(mine, Item(mine, QStringLiteral("Default")));
    ASSERT_TRUE(Menu("&Edit", "&Find"));
    auto& find = frmFind::instance();
    ASSERT_TRUE(PumpUntil([&] { return find.IsLoaded() && find.Visible() && FocusIn(find); }));
    Type(QStringLiteral("Finance"));
    Press(Qt::Key_Return);
    auto selected = [&] {
        ui::Node* node = w->TreeViews[W::TreeGrouping].SelectedItem().get();
        return node ? node->Text() : std::string();
    };
    EXPECT_TRUE(PumpUntil([&] { return selected() == "Finance machines (60)"; })) << selected();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(PumpUntil([&] { return !find.Visible() || !find.IsLoaded(); }));
    ASSERT_TRUE(Menu("&Edit", "Find &Next"));
    EXPECT_TRUE(PumpUntil([&] { return selected() == "Finance servers (70)"; })) << selected();
    std::string said;
    auto searched = OnMessageBox([&](QMessageBox& box) {
        said = box.text().toStdString();
        Press(Qt::Key_Return);
    });
    // On through the other matches (the requirement naming Finance machines) until the set is searched.
    for (int i = 0; i < 4 && !searched->Ran(); ++i) ASSERT_TRUE(Menu("&Edit", "Find &Next"));
    EXPECT_TRUE(PumpUntil([&] { return searched->Done(); }));
    EXPECT_EQ(said, "Complete Set searched.");

    // The console closed: what the close asks (the set, back as it was, may not ask) is answered No.
    QTimer answerNo;
    answerNo.setInterval(20);
    QObject::connect(&answerNo, &QTimer::timeout, [] {
        if (QMessageBox* m = qtconsole::MessageBoxUp()) Click(ButtonIn(m, "&No"));
    });
    answerNo.start();
    ASSERT_TRUE(Menu("&File", "E&xit"));
    EXPECT_TRUE(PumpUntil([] { return !frmMain::hasInstance() || !frmMain::instance().IsLoaded(); }));
    EXPECT_EQ(Store()
                  ->PolicySection(vrdeng50::pstWork)
                  ->ItemByName("Draft")
                  ->GroupDefSets()
                  ->Item(1)
                  ->Who()
                  ->Count(),
              groups);
}

}  // namespace
}  // namespace journey
