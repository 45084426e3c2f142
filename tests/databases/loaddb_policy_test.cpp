// The policy page of the Load Database Wizard: the Newest and Matching walks,
// the greyed tree, the tree click, and the load policy each option writes.
#include <gtest/gtest.h>

#include <vector>

#include "LoadDbTest.h"
#include "core/PolicyPublic.h"
#include "databases/frmLoadDBWizard.h"
#include "rt/DateTime.h"

using loaddbtest::LoadDbTest;
using W = frmLoadDBWizard;

namespace {

// Gives the plain serial number the walks compare. The value 0 in the lists below stands for an
// undated policy.
double D(int y, int m, int d) { return rt::DateSerial(y, m, d).serial; }

// The expected values fit a walk in list order that stops at the first date after the moment, with
// an undated entry (0) counting as early enough. For March, June, undated and 15 July it runs
// through to index 2; for 15 April it stops at June and keeps index 0, so the undated entry behind
// June is not reached. If even the first date is too late, the first entry is taken.
TEST(LoadWizardPolicyWalks, MatchingTakesTheLatestDatedOnOrBeforeTheMoment) {
    const std::vector<double> marJunSep = {D(2004, 3, 1), D(2004, 6, 1), D(2004, 9, 1)};
    const std::vector<double> undatedFirst = {0, D(2004, 3, 1), D(2004, 6, 1), D(2004, 9, 1)};
    const std::vector<double> undatedLast = {D(2004, 3, 1), D(2004, 6, 1), 0};
    struct Case {
        const char* name;
        // A reference, so the vectors above must outlive the table.
        const std::vector<double>& dates;
        double moment;
        int32_t index;
    } cases[] = {
        {"15 July: June", marJunSep, D(2004, 7, 15), 1},
        {"the June date itself: June", marJunSep, D(2004, 6, 1), 1},
        {"15 February: the first", marJunSep, D(2004, 2, 15), 0},
        {"15 October: the last", marJunSep, D(2004, 10, 15), 2},
        {"undated first, 15 February: the undated first", undatedFirst, D(2004, 2, 15), 0},
        {"undated first, 15 July: June", undatedFirst, D(2004, 7, 15), 2},
        {"undated last, 15 July: the undated last", undatedLast, D(2004, 7, 15), 2},
        {"undated last, 15 April: March", undatedLast, D(2004, 4, 15), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(W::MatchingIndex(c.dates, c.moment), c.index) << c.name;
    // An empty list gives -1, which sets it apart from the fallback to the first entry, 0.
    EXPECT_EQ(W::MatchingIndex({}, D(2004, 7, 15)), -1);
}

// Only a strictly later date may replace the one found so far: with March, June, June the second
// June does not displace index 1. As 0 lies below the dated serials, {0, March, 0} gives 1, while
// {0, 0} stays at 0.
TEST(LoadWizardPolicyWalks, NewestTakesTheFirstOfTheLatestAndUndatedLose) {
    struct Case {
        const char* name;
        std::vector<double> dates;
        int32_t index;
    } cases[] = {
        {"in order", {D(2004, 3, 1), D(2004, 6, 1)}, 1},
        {"latest first", {D(2004, 6, 1), D(2004, 3, 1)}, 0},
        {"a tie: the first of them", {D(2004, 3, 1), D(2004, 6, 1), D(2004, 6, 1)}, 1},
        {"undated lose to a dated one", {0, D(2004, 3, 1), 0}, 1},
        {"only undated: the first", {0, 0}, 0},
        {"empty", {}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(W::NewestIndex(c.dates), c.index) << c.name;
}

// On GEM2 of the large scenario: load schedule Never, so the policy page shows.
class LoadWizardPolicy : public LoadDbTest {
  protected:
    // The four steps lead from the welcome page over database, period and collect to policy. This
    // needs a database with real sources and the load schedule Never; otherwise pages are skipped
    // and the count is wrong. The check is an EXPECT because an ASSERT can't be used in a function
    // that returns a value.
    W& OnPolicyPage() {
        auto& w = W::instance();
        w.Database(app->Databases()->Item("GEM2"));
        w.Show();
        w.Form_Activate();
        for (int i = 0; i < 4; ++i) w.Commands_Click(W::CommandNext);
        EXPECT_EQ(w.m_CurrentPage, W::PagePolicy);
        return w;
    }
    static std::vector<int32_t> Images(W& w) {
        std::vector<int32_t> out;
        for (auto& node : w.TreeViews[0].Nodes) out.push_back(static_cast<int32_t>(node->Image().ToLong()));
        return out;
    }
    // Most callers dereference the result at once, so the policy asked for must have a node in the
    // tree.
    ui::Node* NodeOf(W& w, const std::shared_ptr<vrdeng50::clsPolicy>& p) { return w.m_TreeEx->GetNode(p); }
    // Needs at least one committed policy, so the test that runs without one must not call it.
    std::shared_ptr<vrdeng50::clsPolicy> Committed() {
        return app->PolicySection(vrdeng50::pstCommitted)->Item(1);
    }
    std::shared_ptr<vrdeng50::clsPolicy> Work() { return app->PolicySection(vrdeng50::pstWork)->Item(1); }
};

TEST_F(LoadWizardPolicy, TheTreeIsGreyedUnderMatchingAndNewestAndNormalUnderFixed) {
    auto& w = OnPolicyPage();
    auto& tree = w.TreeViews[0];
    ASSERT_GE(tree.Nodes.Count(), 5);
    EXPECT_EQ(tree.Nodes(1).Text(), app->ServerName());
    EXPECT_EQ(tree.Nodes(2).Text(), "Committed");
    EXPECT_EQ(tree.Nodes(3).Text(), PolicyDisplayText(*Committed()));
    EXPECT_TRUE(tree.Nodes(1).Expanded());
    // The two image pairs tell greyed from normal: the same nodes must change from 24 and 25 to 12
    // and 16 under Fixed, and back again under Newest.
    for (int32_t image : Images(w)) EXPECT_TRUE(image == 25 || image == 24) << image;
    // The matching policy is selected although the tree is greyed, so the user sees which one
    // would be used.
    EXPECT_EQ(tree.SelectedItem.Raw().get(), NodeOf(w, Committed()));  // Matching
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
    // Setting the value is enough to run the option's handler; no click is sent.
    w.PolicyOptions[W::PolicyFixed].Value = true;
    for (int32_t image : Images(w)) EXPECT_TRUE(image == 12 || image == 16) << image;
    w.PolicyOptions[W::PolicyNewest].Value = true;
    for (int32_t image : Images(w)) EXPECT_TRUE(image == 25 || image == 24) << image;
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
}

TEST_F(LoadWizardPolicy, AClickInTheTreeChoosesFixedAndNextNeedsAPolicy) {
    auto& w = OnPolicyPage();
    auto& tree = w.TreeViews[0];
    // This node is a heading and not a policy. The click still switches to Fixed, but leaves
    // nothing to load with, so Next goes off until a policy node is clicked.
    tree.UserClickNode(tree.Nodes(2));  // "Committed"
    EXPECT_TRUE(w.PolicyOptions[W::PolicyFixed].Value());
    EXPECT_FALSE(w.Commands[W::CommandNext].Enabled());
    for (int32_t image : Images(w)) EXPECT_TRUE(image == 12 || image == 16) << image;
    tree.UserClickNode(*NodeOf(w, Work()));
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
    // Compares the objects and not their names, so the tree must hand back the very policy the
    // section holds.
    EXPECT_EQ(w.SelectedPolicy(), Work());
}

TEST_F(LoadWizardPolicy, EachOptionWritesItsLoadPolicyBeforeTheLoad) {
    struct Case {
        const char* name;
        int option;
        bool work;  // Fixed: the work policy picked, else the committed one
        std::string policyName;
        int32_t mode;
        std::string summary;
    };
    const std::string committed = Committed()->Name(), work = Work()->Name();
    // Matching and Fixed on the committed policy write the same name and the same mode 2; only the
    // summary text tells them apart. The work policy takes mode 3, and Newest writes the literal
    // name "newest" with mode 0.
    const Case cases[] = {
        {"Newest", W::PolicyNewest, false, "newest", 0, "Policy: Newest."},
        {"Matching", W::PolicyMatching, false, committed, 2,
         "Policy: Matching (" + PolicyDisplayText(*Committed()) + ")."},
        {"Fixed, committed", W::PolicyFixed, false, committed, 2,
         "Policy: Fixed (" + PolicyDisplayText(*Committed()) + ")."},
        {"Fixed, work", W::PolicyFixed, true, work, 3, "Policy: Fixed (" + PolicyDisplayText(*Work()) + ")."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gem2 = app->Databases()->Item("GEM2");
        // The placeholders differ from the values expected below. Without them the third case
        // would pass on what the second one left behind, since both expect the same name and mode.
        gem2->LoadPolicyName("before");
        gem2->LoadPolicyMode(7);
        // The last Next of a round closes the wizard, so each round opens it and walks to the
        // policy page again.
        auto& w = OnPolicyPage();
        w.PolicyOptions[c.option].Value = true;
        // Fixed needs a policy picked by a click; the other two options find theirs without one.
        if (c.option == W::PolicyFixed)
            w.TreeViews[0].UserClickNode(*NodeOf(w, c.work ? Work() : Committed()));
        ASSERT_TRUE(w.Commands[W::CommandNext].Enabled());
        // The first Next only shows the summary, where the caption can be read. The second one
        // finishes: it writes the policy and closes the form.
        w.Commands_Click(W::CommandNext);
        ASSERT_EQ(w.m_CurrentPage, W::PageSummary);
        EXPECT_EQ(w.Labels[32].Caption(), c.summary);
        w.Commands_Click(W::CommandNext);
        EXPECT_FALSE(w.IsLoaded());
        EXPECT_EQ(gem2->LoadPolicyName(), c.policyName);
        EXPECT_EQ(gem2->LoadPolicyMode(), c.mode);
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(LoadWizardPolicy, WithoutACommittedPolicyMatchingHasNoneAndNewestNamesNewest) {
    StartScenario("nocommittedpolicy");  // committed policies are not removed
    ASSERT_EQ(app->PolicySection(vrdeng50::pstCommitted)->Count(), 0);
    auto& w = OnPolicyPage();
    // Matching depends on a committed policy, so nothing is selected and Next stays off. Newest
    // needs no selection, so Next comes on although the tree still has none.
    EXPECT_EQ(w.TreeViews[0].SelectedItem.Raw().get(), nullptr);
    EXPECT_FALSE(w.Commands[W::CommandNext].Enabled());  // Matching
    w.PolicyOptions[W::PolicyNewest].Value = true;
    EXPECT_EQ(w.TreeViews[0].SelectedItem.Raw().get(), nullptr);
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
    // The click moves the choice from Newest to Fixed, and the work policy then satisfies Next.
    w.TreeViews[0].UserClickNode(*NodeOf(w, Work()));  // still pickable under Fixed
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
}

}  // namespace
