// The grouping and policy display helpers: categories, group display texts
// and their parsers, unique and reserved names, the placeholder node, the
// rule icon and the policy display text in a zone other than UTC.
#include <time.h>

#include "PolicyEditorTest.h"
#include "core/PolicyPublic.h"
#include "policies/GroupingPublicVrdGui.h"
#include "policies/PolicyPublic.h"
#include "rt/DateTime.h"
#include "rt/Error.h"
#include "rt/Format.h"

namespace policytest {
namespace {

namespace gp = GroupingPublicVrdGui;

// The tables are indexed by category. Categories 1 to 5 are real; 0 and 6 lie just outside and
// give 0 in both. The two orders differ: category 3 has image 4 and kind 6, category 4 has image 3
// and kind 4, so neither number can be worked out from the other.
TEST(GroupingHelpers, CategoriesGiveTheirIconAndGroupKind) {
    const int32_t images[] = {0, 1, 2, 4, 3, 5, 0};
    const int32_t kinds[] = {0, 2, 3, 6, 4, 5, 0};
    for (int32_t category = 0; category <= 6; ++category) {
        EXPECT_EQ(gp::GroupCategoryImage(category), images[category]) << category;
        EXPECT_EQ(gp::GroupCategoryToGroupKind(category), kinds[category]) << category;
    }
}

TEST(GroupingHelpers, DisplayTextsAndTheirParts) {
    struct Case {
        const char* text;
        const char* name;  // nullptr: a text no group of a valid name shows
        int32_t significance;
    };
    // The number is rounded half to even: 12.5 gives 12 and 13.5 gives 14. A blank before the
    // digits is skipped, and a text that is no number gives 0. The empty text is a case of its
    // own, with an empty name and no error.
    const Case cases[] = {
        {"Admins (15)", "Admins", 15},       {"Name (x)", nullptr, 0},    {"Name (12.5)", nullptr, 12},
        {"Name (13.5)", nullptr, 14},        {"Name ( 42)", nullptr, 42}, {"", "", 0},
        {"New Group (10)", "New Group", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.name) EXPECT_EQ(gp::GroupNameFromDisplayText(c.text), c.name);
        EXPECT_EQ(gp::SignificanceFromDisplayText(c.text), c.significance);
    }
    // A text without " (" is read from its start; its name part is an invalid argument.
    EXPECT_EQ(gp::SignificanceFromDisplayText("25 apples"), 25);
    // The catch is written out because the error's number matters as well as its type.
    try {
        gp::GroupNameFromDisplayText("Admins");
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), rt::errc::InvalidProcedureCall);
    }
    EXPECT_EQ(gp::NewGroupDisplayText("New Group"), "New Group (10)");
}

// The whole name is compared, without regard to case but with no trimming: a part of a reserved
// name, one more character or a leading blank makes it an ordinary name.
TEST(GroupingHelpers, ReservedNamesInAnyCaseOnly) {
    struct Case {
        const char* name;
        bool reserved;
    };
    for (const Case& c :
         {Case{"other events", true}, Case{"Other Sources", true}, Case{"OTHER PLATFORMS", true},
          Case{"Other Objects", true}, Case{"other periods", true}, Case{"OTHER", false},
          Case{"Other Sources1", false}, Case{" Other Sources", false}})
        EXPECT_EQ(gp::IsReservedGroupName(c.name), c.reserved) << c.name;
}

using Helpers = PolicyEditorTest;

// The wanted name comes back unchanged while it is free, even if "Servers-2" exists. Once
// "Servers" is taken the counter starts at 2, finds that taken as well and gives "Servers-3".
TEST_F(Helpers, UniqueGroupNamesAppendACounterToTheWantedName) {
    auto groups = PolicyNamed("Editor policy")->GroupDefSets()->Item(1)->Where();
    EXPECT_EQ(gp::UniqueGroupName(*groups, "Servers"), "Servers");
    groups->Add("Servers-2", 20);
    EXPECT_EQ(gp::UniqueGroupName(*groups, "Servers"), "Servers");
    groups->Add("Servers", 20);
    EXPECT_EQ(gp::UniqueGroupName(*groups, "Servers"), "Servers-3");
    EXPECT_EQ(gp::GroupDefDisplayText(*groups->Item("Servers")), "Servers (20)");
}

// The placeholder is a bare child with image 17; the node handed in stays the parent.
TEST_F(Helpers, ThePlaceholderIsABareChild) {
    auto w = Open("Editor policy");
    clsTreeEx& tree = w->PolicyTree();
    ui::Node& parent = w->TreeViews[1].Nodes(2);
    ui::Node* given = &parent;
    // The parent may have children already, so the test looks for one more and not for a fixed
    // count.
    const int32_t before = parent.Children();
    gp::AddGroupingTreeNode(tree, *given);
    EXPECT_EQ(given, &parent);
    ASSERT_EQ(parent.Children(), before + 1);
    ui::Node& child = *parent.LastChild();
    EXPECT_EQ(child.Image().ToLong(), gp::kPlaceholderImage);
    EXPECT_EQ(child.Text(), "");
    EXPECT_EQ(child.Key(), "");
    // No object stands behind the placeholder, so code that asks the tree for a node's object has
    // to expect null here.
    EXPECT_EQ(tree.GetObject(child), nullptr);
}

// In each list the second rule's icon is 10 above the first's: 10 and 20 for policy rules, 11 and
// 21 for attention rules.
TEST_F(Helpers, RuleIconsByListAndHiddenFlag) {
    auto ruleSet = PolicyNamed("Editor policy")->EventRuleSet();
    EXPECT_EQ(PolicyPublic::EventRuleImage(*ruleSet->PolicyRules()->Item(1)), 10);
    EXPECT_EQ(PolicyPublic::EventRuleImage(*ruleSet->PolicyRules()->Item(2)), 20);
    EXPECT_EQ(PolicyPublic::EventRuleImage(*ruleSet->AttentionRules()->Item(1)), 11);
    EXPECT_EQ(PolicyPublic::EventRuleImage(*ruleSet->AttentionRules()->Item(2)), 21);
}

// The server's dates are UTC; the workstation here is two hours east of it.
class DisplayText : public PolicyEditorTest {
  protected:
    void SetUp() override {
        // In a POSIX zone text the sign is reversed: -02 means two hours east, so local time is
        // UTC plus two.
        zone_.emplace(std::initializer_list<std::pair<const char*, const char*>>{{"TZ", "XYZ-02"}});
        // The C library keeps the zone it last read, so it must be told to read TZ again, and
        // before the base class sets up the scenario.
        tzset();
        PolicyEditorTest::SetUp();
    }
    // The reverse of SetUp: the base is torn down while the zone still stands, then the variable
    // goes back, and tzset makes the library follow, or later tests would run in this zone.
    void TearDown() override {
        PolicyEditorTest::TearDown();
        zone_.reset();
        tzset();
    }
    // Optional, so that the change of zone begins and ends at a chosen step of SetUp and TearDown
    // and not with the fixture's own lifetime.
    std::optional<support::ScopedEnv> zone_;
};

TEST_F(DisplayText, PoliciesShowTheirLocalDate) {
    const rt::Date stamped = rt::MakeDate(2004, 6, 15, 14, 5, 9);  // 12:05:09 UTC
    const rt::Date midnight = rt::MakeDate(2004, 6, 15);           // 22:00 UTC the day before
    struct Case {
        const char* policy;
        std::string text;
    };
    // A policy shows its name, its date and time, or its date alone. "Automatic" is the row that
    // crosses a day: 22:00 UTC on 14 June is midnight on 15 June here, so a text made from the UTC
    // date would be a day early.
    const Case cases[] = {
        {"Editor policy", "Editor policy"},
        {"Committed", rt::FormatDate(stamped, "Long Date") + " " + rt::FormatDate(stamped, "Long Time")},
        {"Dated work", rt::FormatDate(stamped, "Long Date")},
        {"Automatic",
         rt::FormatDate(midnight, "Long Date") + " " + rt::FormatDate(rt::TimeSerial(0, 0, 0), "")},
    };
    for (const Case& c : cases) EXPECT_EQ(PolicyDisplayText(*PolicyNamed(c.policy)), c.text) << c.policy;
}

}  // namespace
}  // namespace policytest
