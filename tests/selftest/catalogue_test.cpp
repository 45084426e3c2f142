/*
 * Checks the catalogue table for completeness and consistent spelling. The first two tests walk
 * the whole table: one proves which numbers it holds, the other that the name and procedure of an
 * entry agree with its location. The later ones compare chosen entries, found through FindEntry,
 * with literal texts, and check the reverse lookup from procedure name to number at compile time.
 */
#include "selftest/Catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using selftest::FindEntry;
using selftest::kCatalogue;

TEST(Catalogue, NumbersOneTo180Without130) {
    EXPECT_EQ(kCatalogue.size(), 179u);
    std::set<int> numbers;
    for (const auto& e : kCatalogue) numbers.insert(e.number);
    // A set as large as the table means no number occurs twice. With 1 as the lowest, 180 as the
    // highest and 130 absent, 179 distinct numbers leave no other gap.
    EXPECT_EQ(numbers.size(), 179u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 180);
    EXPECT_FALSE(numbers.contains(130));
    EXPECT_EQ(FindEntry(130), nullptr);
    EXPECT_EQ(selftest::kHighestTestNumber, 180);
}

TEST(Catalogue, EveryNameIsTheLocationsUnitAndTest) {
    for (const auto& e : kCatalogue) {
        SCOPED_TRACE(e.number);
        // A location has the form unit(number) test. In "Test(53) testOptions" the bracket is at 4
        // and ") " at 7, so the unit is the first 4 characters and the test starts at 9.
        auto open = e.location.find('(');
        auto blank = e.location.find(") ");
        // These must stop the test: with npos the substr calls below would cut out the wrong text.
        ASSERT_NE(open, std::string_view::npos);
        ASSERT_NE(blank, std::string_view::npos);
        std::string unit(e.location.substr(0, open)), test(e.location.substr(blank + 2));
        EXPECT_EQ(e.name, unit + "." + test);
        std::string procedure(e.procedure);
        // Just the ending is compared, because the part before it may be spelled differently from
        // the unit: entry 34 has the location unit frmAddGEMDB but the procedure
        // frmAddGemDb.unit_testAddGemDb.
        EXPECT_TRUE(procedure.ends_with("." + test) || procedure.ends_with(".unit_" + test)) << procedure;
    }
}

struct Spot {
    int number;
    const char* location;
    const char* name;
    const char* procedure;
};

TEST(Catalogue, SpotChecks) {
    // Literal texts, odd spellings such as testWindowSates included, so a well-meant correction in
    // the table shows up here. The list takes in both ends of the numbering and the neighbours of
    // the gap, 129 and 131.
    const Spot spots[] = {
        {1, "ErrorFeedback(731) testGetParFromDescr", "ErrorFeedback.testGetParFromDescr",
         "ErrorFeedback.testGetParFromDescr"},
        {27, "Test(53) testOptions", "Test.testOptions", "Test.testOptions"},
        {34, "frmAddGEMDB(348) testAddGemDb", "frmAddGEMDB.testAddGemDb", "frmAddGemDb.unit_testAddGemDb"},
        {42, "frmAddUserInformationSourceWizard(3128) testfrmAddUserInformationSourceWizard",
         "frmAddUserInformationSourceWizard.testfrmAddUserInformationSourceWizard",
         "frmAddUserInformationSourceWizard.unit_testfrmAddUserInformationSourceWizard"},
        {57, "frmMain(4559) testWindowSates", "frmMain.testWindowSates", "frmMain.unit_testWindowSates"},
        {129, "frmMDIAuditSystem(12126) testAuditProfileAutoUpdate",
         "frmMDIAuditSystem.testAuditProfileAutoUpdate", "frmMDIAuditSystem.unit_testAuditProfileAutoUpdate"},
        {131, "frmMDIAuditSystem(12186) testGridViewBeforeEdit", "frmMDIAuditSystem.testGridViewBeforeEdit",
         "frmMDIAuditSystem.unit_testGridViewBeforeEdit"},
        {157, "frmMDIGroupingPolicy(3881) testImportPolicyWizardFile",
         "frmMDIGroupingPolicy.testImportPolicyWizardFile",
         "frmMDIGroupingPolicy.unit_testImportPolicyWizardFile"},
        {162, "frmMDIPolicyExplorer(834) testfrmMIDIPolicyExplorer",
         "frmMDIPolicyExplorer.testfrmMIDIPolicyExplorer",
         "frmMDIPolicyExplorer.unit_testfrmMIDIPolicyExplorer"},
        {180, "frmUserPassword(328) testfrmUserPassword", "frmUserPassword.testfrmUserPassword",
         "frmUserPassword.unit_testfrmUserPassword"},
    };
    for (const auto& s : spots) {
        SCOPED_TRACE(s.number);
        const auto* e = FindEntry(s.number);
        // Stops before the dereferences below when the number has no entry.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->location, s.location);
        EXPECT_EQ(e->name, s.name);
        EXPECT_EQ(e->procedure, s.procedure);
    }
}

TEST(Catalogue, ProcedureNamesGiveTheirNumbers) {
    // These hold at compile time, so a wrong number breaks the build of this file instead of
    // failing at run time.
    static_assert(selftest::CatalogueNumber("ErrorFeedback.testGetParFromDescr") == 1);
    static_assert(selftest::CatalogueNumber("frmAddGemDb.unit_testAddGemDb") == 34);
    static_assert(selftest::CatalogueNumber("frmUserPassword.unit_testfrmUserPassword") == 180);
}

}  // namespace
