// The three grid views over the small "altergridview" set: header, column
// keys, and the text, picture and object of every cell.
#include "AuditTest.h"

namespace audittest {
namespace {

// Rows as the unit-test mode sorts them: every column ascending. Texts joined
// by "|" ({LL}: GEM1's last load, {LC}: QORLAB01's last collect), cell objects by class ("-" none), pictures
// by image index (0 none).
struct ViewCase {
    // Becomes the last part of the test's name through the lambda at the end of the instantiation,
    // so it must be unique in the list and hold just letters, digits or underscores, as GoogleTest
    // demands.
    const char* label;
    // Index given to both Open and Grid: 0 lists by machine, 1 by event source, 2 by database.
    int32_t view;
    const char* header;
    // One entry per column, left blank where a column has no key. In view 0 the first three are
    // blank and column 3 has "Audit Profile"; in view 2 the keys equal the header texts.
    const char* keys;
    // Parallel lists: entry i describes grid row i + 1. The test checks the row count against
    // texts alone, so a new row needs an entry in all three, or the other two are indexed past
    // their end.
    std::vector<const char*> texts, objects, pictures;
};

// Joins the fixture that opens the application and its grids with the parameter, so one test body
// runs once per view.
class GridViews : public AuditTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(GridViews, HeaderKeysAndEveryCell) {
    const ViewCase& c = GetParam();
    // The view is opened before its grid is fetched; the checks below read what this filled in.
    Open(c.view);
    ui::VSFlexGrid& g = Grid(c.view);
    // The last load in local time, as the regional settings write it.
    const std::string lastLoad = frmMDIAuditSystem::instance().LastLoadText(app->Databases()->Item("GEM1"));
    // Stops here because an empty text would turn {LL} into nothing, and a blank Last Load cell
    // would then pass as correct.
    ASSERT_FALSE(lastLoad.empty());
    EXPECT_EQ(RowText(g, 0), c.header);
    EXPECT_EQ(Keys(g), c.keys);
    // Rows() counts the header, hence the minus one. A mismatch ends the test, since the loop
    // indexes the lists by row number.
    ASSERT_EQ(g.Rows() - 1, static_cast<int32_t>(c.texts.size()));
    // Starts at 1 because row 0 is the header, compared above.
    for (int32_t r = 1; r < g.Rows(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        std::string expected = c.texts[r - 1];
        // Swaps the first marker left on each pass until find fails. In "GEM1|Loaded|{LL}|Daily:
        // 12:00" the marker is found at 12 and its 4 characters make way for the load time. The
        // loop ends because the time itself contains no marker.
        for (size_t at; (at = expected.find("{LL}")) != std::string::npos;) expected.replace(at, 4, lastLoad);
        for (size_t at; (at = expected.find("{LC}")) != std::string::npos;)
            expected.replace(at, 4, LastCollect());
        // EXPECT rather than ASSERT, so one run reports the differing rows together, with the
        // trace above naming the row.
        EXPECT_EQ(RowText(g, r), expected);
        EXPECT_EQ(RowObjects(g, r), c.objects[r - 1]);
        // Picture numbers follow the state of the object: GEM1, which is loaded, has 23 in its
        // cell, the databases that are not loaded have 27, and GEM5, with no status, has 38.
        EXPECT_EQ(RowPictures(g, r), c.pictures[r - 1]);
    }
}

// The three cases show the same data from different sides. Machines without a source (QORCONSOLE)
// and empty groups (New) have a row in view 0 but not in view 1; databases without a source (GEM5,
// GEM7) have one in view 2. The Oracle source on Test is in GEM1 and GEM3: views 0 and 1 keep it
// on one row and use the second block of four database columns, while view 2 gives it two rows.
INSTANTIATE_TEST_SUITE_P(
    AlterGridView, GridViews,
    ::testing::Values(
        ViewCase{
            "machine",
            0,
            "Machine Group|Audited Machine|Event Source|Audit Profile|Last Collect|Collect Schedule|Database|"
            "Status|Last Load|Load Schedule|Database|Status|Last Load|Load Schedule",
            "|||Audit Profile||Collect Schedule|Database|||Load Schedule|Database|||Load Schedule",
            {"Machines|QORCONSOLE||||||||||||",
             "Machines|QORLAB01|Microsoft Windows|Low|{LC}|Daily: 2:00|GEM1|Loaded|{LL}|Daily: "
             "12:00||||",
             "Machines|QORLAB01|RealTime Windows|N/A||||||||||",
             "Machines|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00|GEM2|Not Loaded||Never||||",
             "New|||||||||||||",
             "Test|Test|Oracle|N/A||Never|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, "
             "6:00",
             "Test|Test|Vexil|N/A||Hourly: 1:00, 4 hrs|GEM6|Not Loaded||Monthly: 1st, 3:00||||"},
            {"clsAgentGroup|clsAgent|-|-|-|-|-|-|-|-|-|-|-|-",
             "clsAgentGroup|clsAgent|clsLogPlatformInstance|-|-|clsSchedule|clsDatabase|-|-|clsSchedule|-|-|-"
             "|-",
             "clsAgentGroup|clsAgent|clsLogPlatformInstance|-|-|-|-|-|-|-|-|-|-|-",
             "clsAgentGroup|clsAgent|clsLogPlatformInstance|-|-|clsSchedule|clsDatabase|-|-|clsSchedule|-|-|-"
             "|-",
             "clsAgentGroup|-|-|-|-|-|-|-|-|-|-|-|-|-",
             "clsAgentGroup|clsAgent|clsLogPlatformInstance|-|-|clsSchedule|clsDatabase|-|-|clsSchedule|"
             "clsDatabase|-|-|clsSchedule",
             "clsAgentGroup|clsAgent|clsLogPlatformInstance|-|-|clsSchedule|clsDatabase|-|-|clsSchedule|-|-|-"
             "|-"},
            {"61|22|0|0|0|0|0|0|0|0|0|0|0|0", "61|22|44|56|0|58|23|0|0|58|0|0|0|0",
             "61|22|44|0|0|0|0|0|0|0|0|0|0|0", "61|34|44|0|0|58|27|0|0|58|0|0|0|0",
             "61|0|0|0|0|0|0|0|0|0|0|0|0|0", "61|22|44|0|0|58|23|0|0|58|27|0|0|58",
             "61|22|44|0|0|58|27|0|0|58|0|0|0|0"}},
        ViewCase{
            "eventsource",
            1,
            "Event Source|Audit Profile|Last Collect|Collect Schedule|Audited Machine|Machine Group|Database|"
            "Status|Last Load|Load Schedule|Database|Status|Last Load|Load Schedule",
            "|Audit Profile||Collect Schedule|||Database|||Load Schedule|Database|||Load Schedule",
            {"Microsoft Windows|Low|{LC}|Daily: 2:00|QORLAB01|Machines|GEM1|Loaded|{LL}|Daily: "
             "12:00||||",
             "Oracle|N/A||Never|Test|Test|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, "
             "6:00",
             "Oracle|N/A||Weekly: Monday, 4:00|QORSERVER|Machines|GEM2|Not Loaded||Never||||",
             "RealTime Windows|N/A|||QORLAB01|Machines||||||||",
             "Vexil|N/A||Hourly: 1:00, 4 hrs|Test|Test|GEM6|Not Loaded||Monthly: 1st, 3:00||||"},
            {"clsLogPlatformInstance|-|-|clsSchedule|clsAgent|clsAgentGroup|clsDatabase|-|-|clsSchedule|-|-|-"
             "|-",
             "clsLogPlatformInstance|-|-|clsSchedule|clsAgent|clsAgentGroup|clsDatabase|-|-|clsSchedule|"
             "clsDatabase|-|-|clsSchedule",
             "clsLogPlatformInstance|-|-|clsSchedule|clsAgent|clsAgentGroup|clsDatabase|-|-|clsSchedule|-|-|-"
             "|-",
             "clsLogPlatformInstance|-|-|-|clsAgent|clsAgentGroup|-|-|-|-|-|-|-|-",
             "clsLogPlatformInstance|-|-|clsSchedule|clsAgent|clsAgentGroup|clsDatabase|-|-|clsSchedule|-|-|-"
             "|-"},
            {"44|56|0|58|22|61|23|0|0|58|0|0|0|0", "44|0|0|58|22|61|23|0|0|58|27|0|0|58",
             "44|0|0|58|34|61|27|0|0|58|0|0|0|0", "44|0|0|0|22|61|0|0|0|0|0|0|0|0",
             "44|0|0|58|22|61|27|0|0|58|0|0|0|0"}},
        ViewCase{
            "database",
            2,
            "Database|Data Processing|Status|Last Load|Load Schedule|Audited Machine|Event Source|Audit "
            "Profile|Last Collect|Collect Schedule",
            "Database|Data Processing|Status|Last Load|Load Schedule|Audited Machine|Event Source|Audit "
            "Profile|Last Collect|Collect Schedule",
            {"GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORLAB01|Microsoft Windows|Low|{LC}"
             "|Daily: 2:00",
             "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|Test|Oracle|N/A||Never",
             "GEM2|Load-time|Not Loaded||Never|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00",
             "GEM3|Load-time|Not Loaded||Weekly: Wednesday, 6:00|Test|Oracle|N/A||Never", "GEM5|||||||||",
             "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|Test|Vexil|N/A||Hourly: 1:00, 4 hrs",
             "GEM7|Load-time|Not Loaded||Never|||||"},
            {"clsDatabase|-|-|-|clsSchedule|clsAgent|clsLogPlatformInstance|-|-|clsSchedule",
             "clsDatabase|-|-|-|clsSchedule|clsAgent|clsLogPlatformInstance|-|-|clsSchedule",
             "clsDatabase|-|-|-|clsSchedule|clsAgent|clsLogPlatformInstance|-|-|clsSchedule",
             "clsDatabase|-|-|-|clsSchedule|clsAgent|clsLogPlatformInstance|-|-|clsSchedule",
             "clsDatabase|-|-|-|-|-|-|-|-|-",
             "clsDatabase|-|-|-|clsSchedule|clsAgent|clsLogPlatformInstance|-|-|clsSchedule",
             "clsDatabase|-|-|-|clsSchedule|-|-|-|-|-"},
            {"23|0|0|0|58|22|44|56|0|58", "23|0|0|0|58|22|44|0|0|58", "27|0|0|0|58|34|44|0|0|58",
             "27|0|0|0|58|22|44|0|0|58", "38|0|0|0|0|0|0|0|0|0", "27|0|0|0|58|22|44|0|0|58",
             "27|0|0|0|58|0|0|0|0|0"}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace audittest
