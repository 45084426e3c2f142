// An administrator starts new work policies from Policy > New Policy in the
// tree layout: an empty one named from the keyboard, and a copy of the demo's
// work policy chosen in the dialog's list.
#include <QListWidget>
#include <QTreeWidget>

#include "Journey.h"
#include "policies/frmNewPolicy.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

// The person clicks the "Policies" node of the navigation pane: its commands
// are the frame's Policy menu.
void ClickPoliciesNode(frmMain& frame) {
    auto* nav = qobject_cast<QTreeWidget*>(qtview::WidgetOf(frame.TreeViews[0]));
    ASSERT_NE(nav, nullptr);
    const auto found = nav->findItems(QStringLiteral("Policies"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(found.first()).center());
    Pump();
}

TEST_F(Journey, CreateAnEmptyAndADuplicatedWorkPolicy) {
    UseClassicLayout();  // the navigation pane (the other layout's Policies view is the Policy Explorer)
    frmMain& frame = LogOn();
    ClickPoliciesNode(frame);
    auto empty = OnModal("frmNewPolicy", [&](ui::Form&) {
        Type("Lab policy");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Policy", "&New Policy..."));
    EXPECT_TRUE(PumpUntil([&] { return empty->Done(); }));
    ClickPoliciesNode(frame);

    auto copy = OnModal("frmNewPolicy", [&](ui::Form& f) {
        auto& d = static_cast<frmNewPolicy&>(f);
        Type("Copy of Draft");
        Click(qttest::Radio(d.Options[frmNewPolicy::OptionDuplicate]));  // "Duplicate from:"
        auto* list = qobject_cast<QListWidget*>(qtview::WidgetOf(d.Lists[frmNewPolicy::ListPolicies]));
        ASSERT_NE(list, nullptr);
        // The committed demo policy, then the work policies: Draft and the new one.
        ASSERT_TRUE(PumpUntil([&] { return list->count() == 3; }));
        const auto found = list->findItems(QStringLiteral("Draft (Work)"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        Pump();
        EXPECT_TRUE(FocusIn(d));
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Policy", "&New Policy..."));
    EXPECT_TRUE(PumpUntil([&] { return copy->Done(); }));

    auto store = Store();
    auto work = store->PolicySection(vrdeng50::pstWork);
    auto lab = work->ItemByName("Lab policy");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->Platforms()->Count(), 0);
    auto duplicate = work->ItemByName("Copy of Draft");
    ASSERT_NE(duplicate, nullptr);
    ASSERT_EQ(duplicate->Platforms()->Count(), 1);
    EXPECT_EQ(duplicate->Platforms()->Item(1)->Name(), "nt");
    EXPECT_EQ(duplicate->GroupDefSets()->Item(1)->Name(), "Default");
    EXPECT_NE(work->ItemByName("Draft"), nullptr);
}

}  // namespace
}  // namespace journey
