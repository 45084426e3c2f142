// Patching the grid views in place over "altergridview": rows of new objects
// added, of deleted ones removed or blanked, machines moved between groups,
// renames and machine images followed in the grid and in both trees.
#include <functional>

#include "AuditTest.h"
#include "frame/frmResources.h"

namespace audittest {
namespace {

using Ptr = rt::ObjectPtr;

// Fixture for both the table cases and the single tests. The using-declarations make app and Grid
// public, because the case lambdas and the free helpers below reach them from outside the class
// through a RowsTest reference.
class RowsTest : public AuditTest {
  public:
    using AuditTest::app;
    using AuditTest::Grid;
    frmMDIAuditSystem& W() { return frmMDIAuditSystem::instance(); }
    // Searches by the name the machine has now. An unknown name records a failure that does not
    // stop the test and gives nullptr, so callers that go on to use the result check it first.
    std::shared_ptr<vrdeng50::clsAgent> Machine(const std::string& name) {
        for (auto& m : W().GetAllMachines())
            if (m->Name() == name) return m;
        ADD_FAILURE() << "no machine " << name;
        return nullptr;
    }
    // The root is itself a group and is compared first; after it only its direct children are
    // searched, not groups nested deeper.
    std::shared_ptr<vrdeng50::clsAgentGroup> Group(const std::string& name) {
        auto root = app->AgentsRoot();
        if (root->Name() == name) return root;
        for (auto& g : root->AgentGroups()->Items())
            if (g->Name() == name) return g;
        ADD_FAILURE() << "no group " << name;
        return nullptr;
    }
    // A source name is unique only within its machine: "Oracle" exists on both QORSERVER and Test,
    // hence the two arguments. The machine must exist, since its pointer is used without a check.
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> Source(const std::string& machine,
                                                             const std::string& name) {
        for (auto& s : Machine(machine)->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == name) return s;
        ADD_FAILURE() << "no source " << machine << "/" << name;
        return nullptr;
    }
    std::shared_ptr<vrdeng50::clsDatabase> Db(const std::string& name) {
        return app->Databases()->Item(name);
    }

    // The rows' texts, the database blocks cut at maxCols.
    std::vector<std::string> Texts(int32_t view) {
        std::vector<std::string> out;
        ui::VSFlexGrid& g = Grid(view);
        for (int32_t r = 1; r < g.Rows(); ++r) out.push_back(RowText(g, r));
        return out;
    }
    // A cell's object goes with its text: the key columns of a view hold an
    // object of their kind exactly when they show a text, the others none.
    void ExpectObjectsFollowTexts(int32_t view) {
        ui::VSFlexGrid& g = Grid(view);
        for (int32_t r = 1; r < g.Rows(); ++r) {
            for (int32_t c = 0; c < g.Cols(); ++c) {
                SCOPED_TRACE("row " + std::to_string(r) + " col " + std::to_string(c));
                auto o = g.CellObjectAt(r, c);
                // A blanked cell must lose its object and picture along with its text. Comparing
                // texts alone would miss one left behind, and the finders that go by object would
                // still match it.
                if (g.TextMatrix(r, c).empty()) {
                    EXPECT_EQ(o, nullptr);
                    EXPECT_TRUE(g.CellPictureAt(r, c).IsEmpty());
                }
                const std::string key = g.ColKey(c);
                // These columns show plain text and never carry an object: the audit profile in
                // any view, columns 1 to 3 in the Database View (mode, state, last load), and the
                // unkeyed columns from 6 up, which lie in the database blocks of the other two
                // views.
                if (key == "Audit Profile" || (view == 2 && c >= 1 && c <= 3) ||
                    (view != 2 && c >= 6 && key.empty())) {
                    EXPECT_EQ(o, nullptr);
                }
            }
        }
    }
    // Taken from the window itself, so expected rows follow its formatting of the time instead of
    // repeating it here.
    std::string LastLoad() { return W().LastLoadText(Db("GEM1")); }
    // Replaces the marks in place, each four characters long, and searches again from the start of
    // the string after each replacement. The loop ends because the inserted text does not contain
    // the mark.
    void Expand(std::vector<std::string>& rows) {
        for (auto& s : rows)
            for (size_t at; (at = s.find("{LL}")) != std::string::npos;) s.replace(at, 4, LastLoad());
        for (auto& s : rows)
            for (size_t at; (at = s.find("{LC}")) != std::string::npos;) s.replace(at, 4, LastCollect());
    }
};

struct RowCase {
    const char* label;
    int32_t view;
    // Runs after the view is open. It changes the model, calls the window method under test, and
    // may make checks of its own.
    std::function<void(RowsTest&, frmMDIAuditSystem&)> act;
    std::vector<std::string>
        rows;  // the shown view's rows afterwards, {LL}: GEM1's last load, {LC}: QORLAB01's last collect
    // The fallback is the view opened at the start, not one that act switches to. Cases that leave
    // their view name the grid outright to make clear which one is compared.
    int32_t grid = -1;  // the grid checked, -1: the shown one
};

class RowsTable : public RowsTest, public ::testing::WithParamInterface<RowCase> {};

// Opens the view, lets the case patch it, then compares every data row, so an unwanted change in a
// row the case did not mean to touch fails as well. The objects are checked after the texts.
TEST_P(RowsTable, RowsAfterward) {
    const RowCase& c = GetParam();
    Open(c.view);
    c.act(*this, W());
    int32_t grid = c.grid < 0 ? c.view : c.grid;
    // A copy, because the parameter is const and shared, while Expand writes into the strings.
    auto expected = c.rows;
    Expand(expected);
    EXPECT_EQ(Texts(grid), expected);
    ExpectObjectsFollowTexts(grid);
}

// Machine View rows have 14 fields: group, machine, source, audit profile, last collect and
// collect schedule, then two blocks of four for database, state, last load and load schedule. Here
// the first block holds GEM1 and the second is blank.
const char* const kLab1 =
    "Machines|QORLAB01|Microsoft Windows|Low|{LC}|Daily: 2:00|GEM1|Loaded|{LL}|Daily: 12:00||||";
const char* const kLab2 = "Machines|QORLAB01|RealTime Windows|N/A||||||||||";
const char* const kSrv = "Machines|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00|GEM2|Not Loaded||Never||||";
// The placeholder of a machine without sources: group and machine are shown, the other twelve
// fields are blank.
const char* const kCon = "Machines|QORCONSOLE||||||||||||";
// The placeholder of a group without machines, with only the group name filled.
const char* const kNew = "New|||||||||||||";
// A source kept by two databases still has one row here and uses both blocks, GEM1 in the first
// and GEM3 in the second. The Database View shows the same source as two rows.
const char* const kTest1 =
    "Test|Test|Oracle|N/A||Never|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00";
const char* const kTest2 = "Test|Test|Vexil|N/A||Hourly: 1:00, 4 hrs|GEM6|Not Loaded||Monthly: 1st, 3:00||||";

using Src = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;

// The source deleted on the server, then its rows.
void DeleteSource(RowsTest& t, const std::string& machine, const std::string& name) {
    // The pointer is taken before the removal, because Source() searches the machine's list and
    // would no longer find it. Holding it also keeps the object alive for DeleteGridRows.
    Src s = t.Source(machine, name);
    ASSERT_TRUE(s);
    // The model is changed first: whether a row is removed or only blanked depends on what the
    // machine and the databases still hold when DeleteGridRows runs.
    t.Machine(machine)->LogPlatformInstances()->Remove(s);
    t.W().DeleteGridRows(s);
}
void DeleteMachine(RowsTest& t, const std::string& name) {
    auto m = t.Machine(name);
    ASSERT_TRUE(m);
    // The group is read while the machine still belongs to it.
    auto g = m->Group();
    g->Agents()->Remove(m);
    t.W().DeleteGridRows(m);
}

// The head of a case's lambda; the braces after it are the body. It captures nothing, so a case
// gets its objects through t and w when it runs, not when the table is built. It returns void,
// which the ASSERT macros need. A (void) cast marks a parameter the case does not use.
#define ACT [](RowsTest & t, frmMDIAuditSystem & w)

// In the Machine View a row goes while its machine has other sources, and the last source leaves
// the machine's placeholder. A group emptied by a deletion likewise keeps a row, as in
// "Test|||||||||||||". The Event Source View has no placeholders, so rows simply go. In the
// Database View, deleting Test's Oracle removes its GEM1 row, because QORLAB01's row still shows
// that database, while GEM3's only row stays with its source fields blank and its load schedule
// turned to "Never".
INSTANTIATE_TEST_SUITE_P(
    Deleting, RowsTable,
    ::testing::Values(
        RowCase{"MachineViewSourceOfMachineWithMore", 0, ACT { (void)w; DeleteSource(t, "QORLAB01", "Microsoft Windows");
}  // namespace
, { kCon, kLab2, kSrv, kNew, kTest1, kTest2 }
}  // namespace audittest
, RowCase{"MachineViewLastSourceInOneDatabase", 0, ACT{(void)w;
DeleteSource(t, "QORSERVER", "Oracle");
}
, { kCon, kLab1, kLab2, "Machines|QORSERVER||||||||||||", kNew, kTest1, kTest2 }
}
, RowCase{"MachineViewLastSourceInNoDatabase", 0, ACT{(void)w;
DeleteSource(t, "QORLAB01", "Microsoft Windows");
DeleteSource(t, "QORLAB01", "RealTime Windows");
}
, { kCon, "Machines|QORLAB01||||||||||||", kSrv, kNew, kTest1, kTest2 }
}
, RowCase{"MachineViewLastSourceInTwoDatabases", 0, ACT{(void)w;
DeleteSource(t, "Test", "Vexil");
DeleteSource(t, "Test", "Oracle");
}
, { kCon, kLab1, kLab2, kSrv, kNew, "Test|Test||||||||||||" }
}
, RowCase{"EventSourceViewSameNameOnOtherMachine", 1, ACT{(void)w;
DeleteSource(t, "QORSERVER", "Oracle");
}
, {
    "Microsoft Windows|Low|{LC}|Daily: 2:00|QORLAB01|Machines|GEM1|Loaded|{LL}|Daily: 12:00||||",
        "Oracle|N/A||Never|Test|Test|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00",
        "RealTime Windows|N/A|||QORLAB01|Machines||||||||",
        "Vexil|N/A||Hourly: 1:00, 4 hrs|Test|Test|GEM6|Not Loaded||Monthly: 1st, 3:00||||"
}
}
, RowCase{"DatabaseViewSourceInTwoDatabases", 2, ACT{(void)w;
DeleteSource(t, "Test", "Oracle");
}
, {
    "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORLAB01|Microsoft Windows|Low|{LC}|Daily: 2:00",
        "GEM2|Load-time|Not Loaded||Never|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00",
        "GEM3|Load-time|Not Loaded||Never|||||", "GEM5|||||||||",
        "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|Test|Vexil|N/A||Hourly: 1:00, 4 hrs",
        "GEM7|Load-time|Not Loaded||Never|||||"
}
}
, RowCase{"DatabaseViewSourceInOneDatabase", 2, ACT{(void)w;
DeleteSource(t, "QORSERVER", "Oracle");
}
, {
    "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORLAB01|Microsoft Windows|Low|{LC}|Daily: 2:00",
        "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|Test|Oracle|N/A||Never",
        "GEM2|Load-time|Not Loaded||Never|||||",
        "GEM3|Load-time|Not Loaded||Weekly: Wednesday, 6:00|Test|Oracle|N/A||Never", "GEM5|||||||||",
        "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|Test|Vexil|N/A||Hourly: 1:00, 4 hrs",
        "GEM7|Load-time|Not Loaded||Never|||||"
}
}
, RowCase{"MachineViewMachineAndEmptiedGroup", 0, ACT{(void)w;
DeleteMachine(t, "Test");
}
, { kCon, kLab1, kLab2, kSrv, kNew, "Test|||||||||||||" }
}
, RowCase{"MachineViewMachineOfGroupWithMore", 0, ACT{(void)w;
DeleteMachine(t, "QORLAB01");
}
, { kCon, kSrv, kNew, kTest1, kTest2 }
}
,
    // A source taken off its machine's list only still counts its two databases.
    RowCase{"MachineViewLastSourceStillInTwoDatabases", 0, ACT{DeleteSource(t, "Test", "Vexil");
auto s = t.Source("Test", "Oracle");
t.Machine("Test")->LogPlatformInstances()->RemoveItem(s);
ASSERT_EQ(s->DatabaseCount(), 2);
w.DeleteGridRows(s);
}
, { kCon, kLab1, kLab2, kSrv, kNew, "Test|Test||||||||||||" }
}
, RowCase{"EventSourceViewMachine", 1, ACT{(void)w;
DeleteMachine(t, "Test");
}
, {
    "Microsoft Windows|Low|{LC}|Daily: 2:00|QORLAB01|Machines|GEM1|Loaded|{LL}|Daily: 12:00||||",
        "Oracle|N/A||Weekly: Monday, 4:00|QORSERVER|Machines|GEM2|Not Loaded||Never||||",
        "RealTime Windows|N/A|||QORLAB01|Machines||||||||"
}
}
, RowCase{"DatabaseViewMachineChangesNothing", 2, ACT{w.DeleteGridRows(t.Machine("Test"));
}
, {
    "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORLAB01|Microsoft Windows|Low|{LC}|Daily: 2:00",
        "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|Test|Oracle|N/A||Never",
        "GEM2|Load-time|Not Loaded||Never|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00",
        "GEM3|Load-time|Not Loaded||Weekly: Wednesday, 6:00|Test|Oracle|N/A||Never", "GEM5|||||||||",
        "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|Test|Vexil|N/A||Hourly: 1:00, 4 hrs",
        "GEM7|Load-time|Not Loaded||Never|||||"
}
}
, RowCase{"MachineViewEmptyGroup", 0, ACT{(void)t;
w.DeleteGridRows(t.Group("New"));
}
, { kCon, kLab1, kLab2, kSrv, kTest1, kTest2 }
}),
    [](const auto& info) {
    // The label becomes part of the test's name, so it must be unique within its suite and use
    // only letters, digits and underscores.
    return std::string(info.param.label); });

// Database View rows have ten fields: database, mode, state, last load, load schedule, then
// machine, source, audit profile, last collect and collect schedule. Entry i is grid row i + 1
// after opening. A database with two sources takes two rows, as GEM1 does; one with none, such as
// GEM7, keeps a row with the last five fields blank.
const char* const kDb[] = {
    "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORLAB01|Microsoft Windows|Low|{LC}|Daily: 2:00",
    "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|Test|Oracle|N/A||Never",
    "GEM2|Load-time|Not Loaded||Never|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00",
    "GEM3|Load-time|Not Loaded||Weekly: Wednesday, 6:00|Test|Oracle|N/A||Never",
    "GEM5|||||||||",
    "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|Test|Vexil|N/A||Hourly: 1:00, 4 hrs",
    "GEM7|Load-time|Not Loaded||Never|||||"};

// DeleteDatabaseCells keeps the load schedule of a database's only row ("Weekly: Wednesday, 6:00"
// for GEM3), where DeleteGridRows and RemoveDatabaseFromRow set "Never". RemoveDatabaseFromRow
// reports 0 for a row of another source, 1 for a row removed and 2 for a row kept with cells
// blanked; stop is set with 1 and 2. In the Machine View a cleared first block stays blank: GEM3
// does not move over from the second. ClearDatabaseBlock(2, 10) blanks columns 10 to 13 of row 2,
// which is GEM3's block.
INSTANTIATE_TEST_SUITE_P(
    Databases, RowsTable,
    ::testing::Values(
        // One call handles every database: removed where the database keeps sources, else "Never" and blank.
        RowCase{"DatabaseViewDeleteSourceInThreeDatabases", 2,
                ACT {
                    t.Db("GEM6")->LogPlatformInstances()->Add(t.Source("Test", "Oracle"));
                    w.RedrawGridView();
                    DeleteSource(t, "Test", "Oracle");
}
, { kDb[0], kDb[2], "GEM3|Load-time|Not Loaded||Never|||||", kDb[4], kDb[5], kDb[6] }
}
, RowCase{"DeleteDatabaseCellsOnlyRowKeepsLoadSchedule", 2, ACT{auto s = t.Source("Test", "Oracle");
t.Db("GEM3")->LogPlatformInstances()->Remove(s);
w.DeleteDatabaseCells(t.Db("GEM3"), s);
}
, {
    kDb[0], kDb[1], kDb[2], "GEM3|Load-time|Not Loaded||Weekly: Wednesday, 6:00|||||", kDb[4], kDb[5], kDb[6]
}
}
, RowCase{"DeleteDatabaseCellsOneOfTwoRows", 2, ACT{auto s = t.Source("Test", "Oracle");
t.Db("GEM1")->LogPlatformInstances()->Remove(s);
w.DeleteDatabaseCells(t.Db("GEM1"), s);
}
, { kDb[0], kDb[2], kDb[3], kDb[4], kDb[5], kDb[6] }
}
, RowCase{"DeleteDatabaseCellsSourceNotInDatabase", 2,
          ACT{w.DeleteDatabaseCells(t.Db("GEM2"), t.Source("Test", "Oracle"));
}
, { kDb[0], kDb[1], kDb[2], kDb[3], kDb[4], kDb[5], kDb[6] }
}
, RowCase{"DeleteDatabaseCellsOutsideDatabaseView", 0,
          ACT{w.DeleteDatabaseCells(t.Db("GEM2"), t.Source("QORSERVER", "Oracle"));
}
, { kCon, kLab1, kLab2, kSrv, kNew, kTest1, kTest2 }
}
,
    // The first source of a database fills its placeholder; a further one is a row of its own.
    RowCase{"AddAuditPlatformCellsFirstSource", 2, ACT{auto s = t.Source("QORSERVER", "Oracle");
t.Db("GEM7")->LogPlatformInstances()->Add(s);
w.AddAuditPlatformCells(t.Db("GEM7"), s);
}
, {
    kDb[0], kDb[1], kDb[2], kDb[3], kDb[4], kDb[5],
        "GEM7|Load-time|Not Loaded||Never|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00"
}
}
, RowCase{"AddAuditPlatformCellsFurtherSource", 2, ACT{auto s = t.Source("QORSERVER", "Oracle");
t.Db("GEM1")->LogPlatformInstances()->Add(s);
w.AddAuditPlatformCells(t.Db("GEM1"), s);
}
, {
    kDb[0], "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00", kDb[1],
        kDb[2], kDb[3], kDb[4], kDb[5], kDb[6]
}
}
,
    // Written in the Database View's columns also while the Machine View is shown.
    RowCase{"AddAuditPlatformCellsWhileMachineViewShown", 2, ACT{w.SetView(0);
w.RedrawGridView();
auto s = t.Source("QORSERVER", "Oracle");
t.Db("GEM1")->LogPlatformInstances()->Add(s);
w.AddAuditPlatformCells(t.Db("GEM1"), s);
EXPECT_EQ(t.Texts(0),
          (std::vector<std::string>{kCon, t.Texts(0)[1], kLab2, kSrv, kNew, t.Texts(0)[5], kTest2}));
}
, {kDb[0], "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00",
   kDb[1], kDb[2],
   kDb[3], kDb[4],
   kDb[5], kDb[6]},
    2
}
, RowCase{"AddEmptyDatabaseRowWhateverViewShown", 2, ACT{auto s = t.Source("Test", "Vexil");
t.Db("GEM6")->LogPlatformInstances()->Remove(s);
w.DeleteDatabaseRow("GEM6");
w.SetView(0);
w.RedrawGridView();
w.AddEmptyDatabaseRow(t.Db("GEM6"));
w.AddEmptyDatabaseRow(t.Db("GEM7"));  // has its row already
}
, {kDb[0], kDb[1], kDb[2], kDb[3], kDb[4], kDb[6], "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|||||"}, 2
}
, RowCase{"RemoveDatabaseFromRowMachineViewFirstBlock", 0, ACT{ui::VSFlexGrid& g = t.Grid(0);
auto s = t.Source("Test", "Oracle");
int32_t r = g.FindRow("GEM1", -1, 6), result = -1;
bool stop = false;
ASSERT_EQ(g.TextMatrix(r, 2), "Microsoft Windows");
w.RemoveDatabaseFromRow(t.Db("GEM1"), s, r, result, stop);  // another source's row
EXPECT_EQ(result, 0);
EXPECT_FALSE(stop);
r = g.FindRow("GEM1", r + 1, 6);
w.RemoveDatabaseFromRow(t.Db("GEM1"), s, r, result, stop);
EXPECT_EQ(result, 2);
EXPECT_TRUE(stop);
}
, {
    kCon, kLab1, kLab2, kSrv, kNew,
        "Test|Test|Oracle|N/A||Never|||||GEM3|Not Loaded||Weekly: Wednesday, 6:00", kTest2
}
}
, RowCase{"RemoveDatabaseFromRowDatabaseView", 2, ACT{ui::VSFlexGrid& g = t.Grid(2);
auto s = t.Source("Test", "Oracle");
int32_t result = -1;
bool stop = false;
t.Db("GEM1")->LogPlatformInstances()->Remove(s);
t.Db("GEM3")->LogPlatformInstances()->Remove(s);
w.RemoveDatabaseFromRow(t.Db("GEM1"), s, g.FindRow("GEM1", 2, 0), result, stop);
EXPECT_EQ(result, 1);
EXPECT_TRUE(stop);
w.RemoveDatabaseFromRow(t.Db("GEM3"), s, g.FindRow("GEM3", -1, 0), result, stop);
EXPECT_EQ(result, 2);
EXPECT_TRUE(stop);
}
, { kDb[0], kDb[2], "GEM3|Load-time|Not Loaded||Never|||||", kDb[4], kDb[5], kDb[6] }
}
,
    // The search passes another source's row (0) and stops at the first row it handles.
    RowCase{"RemoveDatabaseFromRowsDatabaseView", 2, ACT{auto s = t.Source("Test", "Oracle");
t.Db("GEM1")->LogPlatformInstances()->Remove(s);
w.RemoveDatabaseFromRows(t.Db("GEM1"), s);
}
, { kDb[0], kDb[2], kDb[3], kDb[4], kDb[5], kDb[6] }
}
, RowCase{"RemoveDatabaseFromRowsMachineView", 0, ACT{auto s = t.Source("Test", "Oracle");
t.Db("GEM1")->LogPlatformInstances()->Remove(s);
w.RemoveDatabaseFromRows(t.Db("GEM1"), s);
}
, {
    kCon, kLab1, kLab2, kSrv, kNew,
        "Test|Test|Oracle|N/A||Never|||||GEM3|Not Loaded||Weekly: Wednesday, 6:00", kTest2
}
}
, RowCase{"ClearDatabaseBlockEventSourceView", 1, ACT{w.ClearDatabaseBlock(2, 10);
(void)t;
}
, {
    "Microsoft Windows|Low|{LC}|Daily: 2:00|QORLAB01|Machines|GEM1|Loaded|{LL}|Daily: 12:00||||",
        "Oracle|N/A||Never|Test|Test|GEM1|Loaded|{LL}|Daily: 12:00||||",
        "Oracle|N/A||Weekly: Monday, 4:00|QORSERVER|Machines|GEM2|Not Loaded||Never||||",
        "RealTime Windows|N/A|||QORLAB01|Machines||||||||",
        "Vexil|N/A||Hourly: 1:00, 4 hrs|Test|Test|GEM6|Not Loaded||Monthly: 1st, 3:00||||"
}
}),
    [](const auto& info) {
    return std::string(info.param.label); });

// Borrows the platform type of QORSERVER's Oracle, so that source must still be there when this is
// called. The new source belongs to no database and has no audit profile, hence rows such as
// "Added|N/A" with blank blocks.
Src NewSource(RowsTest& t, const std::string& machine, const std::string& name) {
    auto type = t.Source("QORSERVER", "Oracle")->PlatformType();
    return t.Machine(machine)->LogPlatformInstances()->Add(type, name, machine, false, "");
}

// Event Source View rows start with source, audit profile, last collect, collect schedule, machine
// and group, followed by the same two database blocks as in the Machine View. Entries 1 and 2 are
// both "Oracle" and differ by machine. QORCONSOLE and the group New have no source and so no row.
const char* const kEsv[] = {
    "Microsoft Windows|Low|{LC}|Daily: 2:00|QORLAB01|Machines|GEM1|Loaded|{LL}|Daily: 12:00||||",
    "Oracle|N/A||Never|Test|Test|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00",
    "Oracle|N/A||Weekly: Monday, 4:00|QORSERVER|Machines|GEM2|Not Loaded||Never||||",
    "RealTime Windows|N/A|||QORLAB01|Machines||||||||",
    "Vexil|N/A||Hourly: 1:00, 4 hrs|Test|Test|GEM6|Not Loaded||Monthly: 1st, 3:00||||"};

// The add methods only add: a machine moved to New before the call still has its old rows in the
// expected lists, such as kTest1 and kTest2. AddMachineCell and AddPlatformCells fill a matching
// placeholder in place, or else append at the end. AddSystemPlatformCells and
// AddSystemMachineCells put their rows in sorted position, so "Added" comes first in the Event
// Source View. AddSystemGroupCells acts only while the Machine View's grid is the active control,
// which is why its two cases set the focus themselves.
INSTANTIATE_TEST_SUITE_P(
    Adding, RowsTable,
    ::testing::Values(
        RowCase{"GroupWhileMachineGridFocused", 0,
                ACT {
                    auto g = t.app->AgentsRoot()->AgentGroups()->Add("Fresh");
                    t.Grid(0).SetFocus();
                    w.AddSystemGroupCells(g);
}
, { kCon, kLab1, kLab2, kSrv, kNew, kTest1, kTest2, "Fresh|||||||||||||" }
}
, RowCase{"GroupWithoutFocusChangesNothing", 0, ACT{auto g = t.app->AgentsRoot()->AgentGroups()->Add("Fresh");
w.SetView(1);
w.RedrawGridView();
w.ResizeControls();
t.Grid(1).SetFocus();
ASSERT_NE(w.ActiveControl(), &t.Grid(0));
w.AddSystemGroupCells(g);
}
, {kCon, kLab1, kLab2, kSrv, kNew, kTest1, kTest2}, 0
}
, RowCase{"MachineFillsGroupPlaceholder", 0, ACT{auto m = t.Machine("QORSERVER");
m->MoveToGroup(t.Group("New"));
w.AddMachineCell(m);
}
, { kCon, kLab1, kLab2, kSrv, "New|QORSERVER||||||||||||", kTest1, kTest2 }
}
, RowCase{"MachineOfGroupWithRowsGetsOwnRow", 0, ACT{w.AddMachineCell(t.Machine("QORSERVER"));
}
, { kCon, kLab1, kLab2, kSrv, kNew, kTest1, kTest2, "Machines|QORSERVER||||||||||||" }
}
, RowCase{"MachineInEventSourceViewChangesNothing", 1, ACT{w.AddMachineCell(t.Machine("QORSERVER"));
}
, { kEsv[0], kEsv[1], kEsv[2], kEsv[3], kEsv[4] }
}
, RowCase{"SourceFillsMachinePlaceholder", 0, ACT{w.AddPlatformCells(NewSource(t, "QORCONSOLE", "Added"));
}
, { "Machines|QORCONSOLE|Added|N/A||||||||||", kLab1, kLab2, kSrv, kNew, kTest1, kTest2 }
}
, RowCase{"SourceOfMachineWithSourcesGetsOwnRow", 0,
          ACT{w.AddPlatformCells(NewSource(t, "QORSERVER", "Added"));
}
, { kCon, kLab1, kLab2, kSrv, kNew, kTest1, kTest2, "Machines|QORSERVER|Added|N/A||||||||||" }
}
, RowCase{"SourceInEventSourceView", 1, ACT{w.AddPlatformCells(NewSource(t, "QORSERVER", "Added"));
}
, { kEsv[0], kEsv[1], kEsv[2], kEsv[3], kEsv[4], "Added|N/A|||QORSERVER|Machines||||||||" }
}
, RowCase{"SourceInDatabaseViewChangesNothing", 2, ACT{w.AddPlatformCells(NewSource(t, "QORSERVER", "Added"));
}
, { kDb[0], kDb[1], kDb[2], kDb[3], kDb[4], kDb[5], kDb[6] }
}
,
    // A dialog's new source: a row of its own, the machine's empty row stays, sorted.
    RowCase{"SystemSourceKeepsMachinePlaceholder", 0,
            ACT{w.AddSystemPlatformCells(NewSource(t, "QORCONSOLE", "Added"));
}
, { kCon, "Machines|QORCONSOLE|Added|N/A||||||||||", kLab1, kLab2, kSrv, kNew, kTest1, kTest2 }
}
, RowCase{"SystemSourceEventSourceView", 1, ACT{w.AddSystemPlatformCells(NewSource(t, "QORSERVER", "Added"));
}
, { "Added|N/A|||QORSERVER|Machines||||||||", kEsv[0], kEsv[1], kEsv[2], kEsv[3], kEsv[4] }
}
,
    // The add-machine command: one row per source, the group's placeholder goes.
    RowCase{"SystemMachineWithSourcesReplacesGroupPlaceholder", 0, ACT{auto m = t.Machine("Test");
m->MoveToGroup(t.Group("New"));
w.AddSystemMachineCells(m);
}
, {
    kCon, kLab1, kLab2, kSrv, "New|Test|Oracle|N/A||Never||||||||",
        "New|Test|Vexil|N/A||Hourly: 1:00, 4 hrs||||||||", kTest1, kTest2
}
}
,
    // A machine without sources shows as its own row (filling its group's placeholder).
    RowCase{"SystemMachineWithoutSources", 0, ACT{auto m = t.Machine("QORCONSOLE");
m->MoveToGroup(t.Group("New"));
w.AddSystemMachineCells(m);
}
, { kCon, kLab1, kLab2, kSrv, "New|QORCONSOLE||||||||||||", kTest1, kTest2 }
}
, RowCase{"SystemMachineEventSourceView", 1, ACT{auto m = t.Machine("Test");
m->MoveToGroup(t.Group("New"));
w.AddSystemMachineCells(m);
}
, {
    kEsv[0], "Oracle|N/A||Never|Test|New||||||||", kEsv[1], kEsv[2], kEsv[3],
        "Vexil|N/A||Hourly: 1:00, 4 hrs|Test|New||||||||", kEsv[4]
}
}),
    [](const auto& info) {
    return std::string(info.param.label); });

// With passGroup false the window gets an empty pointer and must find the group through the
// machine, which is why the model is moved before the window is called.
void Move(RowsTest& t, const std::string& machine, const std::string& group, bool passGroup) {
    auto m = t.Machine(machine);
    auto g = t.Group(group);
    m->MoveToGroup(g);
    // A named variable and not a temporary, because the call writes the group it used back into
    // it.
    std::shared_ptr<vrdeng50::clsAgentGroup> arg = passGroup ? g : nullptr;
    t.W().MoveToGroup(m, arg);
    EXPECT_EQ(arg, g);  // given back when none was passed
}

// MoveToGroup rewrites the group cell of each of the machine's rows. In the Machine View it also
// keeps placeholders right: Test leaves an empty row behind, while moving QORSERVER adds none, as
// "Machines" still has other rows. MoveToRoot adds no row for the group left; AddEmptyGroupRow
// does that separately, writes to the Machine View's grid even when another view is shown, and
// skips a group that already has its row. RemoveEmptyGroupRow does nothing outside the Machine
// View, so New keeps its row in the last case.
INSTANTIATE_TEST_SUITE_P(
    Moving, RowsTable,
    ::testing::Values(
        // The group left gets its placeholder, the group joined loses its own.
        RowCase{"ToGroupMachineView", 0, ACT { (void)w; Move(t, "Test", "New", true);
}
, {
    kCon, kLab1, kLab2, kSrv,
        "New|Test|Oracle|N/A||Never|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00",
        "New|Test|Vexil|N/A||Hourly: 1:00, 4 hrs|GEM6|Not Loaded||Monthly: 1st, 3:00||||", "Test|||||||||||||"
}
}
, RowCase{"NoGroupGivenTakesMachinesOwn", 0, ACT{(void)w;
Move(t, "QORSERVER", "New", false);
}
, {
    kCon, kLab1, kLab2, "New|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00|GEM2|Not Loaded||Never||||", kTest1,
        kTest2
}
}
, RowCase{"ToGroupEventSourceViewNoPlaceholders", 1, ACT{(void)w;
Move(t, "Test", "New", true);
}
, {
    kEsv[0],
        "Oracle|N/A||Never|Test|New|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00",
        kEsv[2], kEsv[3], "Vexil|N/A||Hourly: 1:00, 4 hrs|Test|New|GEM6|Not Loaded||Monthly: 1st, 3:00||||"
}
}
, RowCase{"ToGroupDatabaseViewChangesNothing", 2, ACT{(void)w;
Move(t, "Test", "New", true);
}
, { kDb[0], kDb[1], kDb[2], kDb[3], kDb[4], kDb[5], kDb[6] }
}
,
    // No placeholder for the group left.
    RowCase{"ToRootMachineView", 0, ACT{auto m = t.Machine("Test");
m->MoveToGroup(t.app->AgentsRoot());
w.MoveToRoot(m);
}
, {
    kCon, kLab1, kLab2, kSrv,
        "Machines|Test|Oracle|N/A||Never|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, "
        "6:00",
        "Machines|Test|Vexil|N/A||Hourly: 1:00, 4 hrs|GEM6|Not Loaded||Monthly: 1st, 3:00||||", kNew
}
}
, RowCase{"ToRootAlreadyThereChangesNoRow", 0, ACT{w.MoveToRoot(t.Machine("QORSERVER"));
}
, { kCon, kLab1, kLab2, kSrv, kNew, kTest1, kTest2 }
}
, RowCase{"ToRootIgnoresOtherObjects", 0, ACT{w.MoveToRoot(t.Group("Test"));
}
, { kCon, kLab1, kLab2, kSrv, kNew, kTest1, kTest2 }
}
, RowCase{"AddEmptyGroupRowWhateverViewShown", 0, ACT{auto m = t.Machine("Test");
m->MoveToGroup(t.app->AgentsRoot());
w.MoveToRoot(m);
w.SetView(1);
w.RedrawGridView();
w.AddEmptyGroupRow(t.Group("Test"));
w.AddEmptyGroupRow(t.Group("New"));     // has its row already
w.RemoveEmptyGroupRow(t.Group("New"));  // Event Source View shown: nothing
}
,
    {kCon,
     kLab1,
     kLab2,
     kSrv,
     "Machines|Test|Oracle|N/A||Never|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00",
     "Machines|Test|Vexil|N/A||Hourly: 1:00, 4 hrs|GEM6|Not Loaded||Monthly: 1st, 3:00||||",
     kNew,
     "Test|||||||||||||"},
    0
}),
    [](const auto& info) {
    return std::string(info.param.label); });

// The model is not renamed in these cases; the new text comes from the call's last argument. In
// the first case New's cell is made to read "Test" while it still holds the object New, so a
// search by text would turn it into "Lab" too. In the last case the databases are left alone as
// well: GEM1 keeps its name in both Machine View rows that show it.
INSTANTIATE_TEST_SUITE_P(
    Renaming, RowsTable,
    ::testing::Values(
        // Cells found by their object: a second group showing the same name keeps it.
        RowCase{"GroupByObjectNotByText", 0,
                ACT {
                    auto fresh = t.Group("New");
                    t.Grid(0).SetTextMatrix(t.Grid(0).FindRow("New", -1, 0), 0, "Test");
                    (void)fresh;
                    w.RenameCell(t.Group("Test"), "Test", "Lab");
}
, {
    kCon, kLab1, kLab2, kSrv, "Test|||||||||||||",
        "Lab|Test|Oracle|N/A||Never|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00",
        "Lab|Test|Vexil|N/A||Hourly: 1:00, 4 hrs|GEM6|Not Loaded||Monthly: 1st, 3:00||||"
}
}
, RowCase{"MachineEventSourceView", 1, ACT{w.RenameCell(t.Machine("Test"), "Test", "Bench");
}
, {
    kEsv[0],
        "Oracle|N/A||Never|Bench|Test|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00",
        kEsv[2], kEsv[3], "Vexil|N/A||Hourly: 1:00, 4 hrs|Bench|Test|GEM6|Not Loaded||Monthly: 1st, 3:00||||"
}
}
,
    // The other machine's "Oracle" keeps its name.
    RowCase{"SourceSameNameOnOtherMachine", 2, ACT{w.RenameCell(t.Source("Test", "Oracle"), "Oracle", "Ora");
}
, {
    kDb[0], "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|Test|Ora|N/A||Never", kDb[2],
        "GEM3|Load-time|Not Loaded||Weekly: Wednesday, 6:00|Test|Ora|N/A||Never", kDb[4], kDb[5], kDb[6]
}
}
, RowCase{"GroupInDatabaseViewChangesNothing", 2, ACT{w.RenameCell(t.Group("Test"), "Test", "Lab");
}
, { kDb[0], kDb[1], kDb[2], kDb[3], kDb[4], kDb[5], kDb[6] }
}
, RowCase{"ObjectShownNowhere", 0, ACT{auto g = t.app->AgentsRoot()->AgentGroups()->Add("Fresh");
w.RenameCell(g, "Fresh", "Other");
w.ChangeObjectImage(g, 22);
w.RenameCell(t.Db("GEM1"), "GEM1", "Other");
}
, { kCon, kLab1, kLab2, kSrv, kNew, kTest1, kTest2 }
}),
    [](const auto& info) {
    return std::string(info.param.label); });

TEST_F(RowsTest, ChangeObjectImageGridTakesMachinesOnly) {
    Open(0);
    auto& g = Grid(0);
    // Row 6 is the first of Test's two rows. A source and a group are tried on it first, and
    // neither may alter a picture.
    const std::string before = RowPictures(g, 6);
    W().ChangeObjectImage(Source("Test", "Oracle"), 52);
    W().ChangeObjectImage(Group("Test"), 52);
    EXPECT_EQ(RowPictures(g, 6), before);
    W().ChangeObjectImage(Machine("Test"), 52);
    // Rows 6 and 7 are the machine's two sources, and the machine cell in column 1 must change in
    // both.
    for (int32_t r : {6, 7}) EXPECT_EQ(g.CellPictureAt(r, 1).index, 52);
    EXPECT_NE(g.CellPictureAt(4, 1).index, 52);  // QORSERVER
}

// The classic layout: every node bound to the object, in both trees, whatever its class.
TEST_F(RowsTest, ClassicLayoutNodesOfBothTrees) {
    // Set before the window is shown, so that it comes up in the classic layout with its trees.
    app->Settings()->ClassicMode(true);
    auto& w = W();
    w.Show();
    auto m = Machine("Test");
    auto s = Source("Test", "Oracle");
    auto other = Machine("QORSERVER");
    clsTreeEx& sys = w.SystemTree();
    clsTreeEx& aud = w.AuditTree();
    // Each wrapper is bound to its tree control and then emptied, so only the nodes added below
    // take part.
    sys.Tree(&w.TreeViews[0]);
    aud.Tree(&w.TreeViews[1]);
    sys.ClearNodes();
    aud.ClearNodes();
    ui::Node& sysNode = sys.AddNode({}, {}, m, "Test", rt::Variant(22));
    ui::Node& srcNode = sys.AddNode(sysNode, ui::tvwChild, s, "Oracle", rt::Variant(44));
    // Shows the same text as the first node but is bound to another machine, so it tells matching
    // by object from matching by text.
    ui::Node& otherNode = sys.AddNode({}, {}, other, "Test", rt::Variant(22));
    ui::Node& db = aud.AddNode({}, {}, Db("GEM1"), "GEM1", rt::Variant(23));
    // The same machine again, this time below a database in the second tree: one call has to reach
    // both nodes.
    ui::Node& audNode = aud.AddNode(db, ui::tvwChild, m, "Test", rt::Variant(22));

    w.RenameCell(m, "Test", "Bench");
    w.ChangeObjectImage(m, 52);
    // The trees take a new image for a source too, unlike the grid, which takes machines only.
    w.ChangeObjectImage(s, 45);
    EXPECT_EQ(sysNode.Text(), "Bench");
    EXPECT_EQ(audNode.Text(), "Bench");
    EXPECT_EQ(otherNode.Text(), "Test");  // same text, another object
    EXPECT_EQ(db.Text(), "GEM1");
    EXPECT_EQ(sysNode.Image().ToLong(), 52);
    EXPECT_EQ(audNode.Image().ToLong(), 52);
    EXPECT_EQ(srcNode.Image().ToLong(), 45);
    EXPECT_EQ(otherNode.Image().ToLong(), 22);
    // An object without nodes: nothing changes, nothing raised.
    EXPECT_NO_THROW(w.RenameCell(Group("New"), "New", "X"));
    EXPECT_NO_THROW(w.ChangeObjectImage(Group("New"), 52));
}

// Finders by object identity.
TEST_F(RowsTest, FindersMatchByCellObject) {
    // In the Event Source View column 0 holds the source objects, so row 2 is Test's Oracle and
    // row 3 is QORSERVER's, though both cells read "Oracle".
    Open(1);
    auto& w = W();
    auto& g = Grid(1);
    auto test = Source("Test", "Oracle"), srv = Source("QORSERVER", "Oracle");
    EXPECT_EQ(w.FindPlatformRow(test, 0), 2);
    EXPECT_EQ(w.FindPlatformRow(srv, 0), 3);
    // Column 2 is the last collect time and holds no source, so the search finds nothing.
    EXPECT_EQ(w.FindPlatformRow(test, 2), -1);
    // A cell without its object counts as no match.
    g.SetCell(ui::flexcpData, 2, 0, rt::Variant(rt::ObjectPtr()));
    // The cell still reads "Oracle", but with its object gone the row can no longer be found.
    EXPECT_EQ(w.FindPlatformRow(test, 0), -1);
    EXPECT_FALSE(w.IsObjectInOneRow(1, 2, 0));  // no object
    // The count goes by object: "Oracle" is shown twice, yet this source has one row.
    EXPECT_TRUE(w.IsObjectInOneRow(1, 3, 0));
    EXPECT_FALSE(w.IsObjectInOneRow(1, 3, 5));  // group Machines, three rows
}

TEST_F(RowsTest, IsObjectInOneRowDatabaseView) {
    Open(2);
    // GEM1 fills rows 1 and 2, one for each of its sources.
    EXPECT_FALSE(W().IsObjectInOneRow(2, 1, 0));  // GEM1 has two rows
    EXPECT_TRUE(W().IsObjectInOneRow(2, 3, 0));   // GEM2
}

// Test's Oracle has a row under GEM1 (row 2) and one under GEM3 (row 4), and a single call must
// refresh both. Only the source's own fields are written again, from the model as it then is.
TEST_F(RowsTest, UpdatePlatformCellsEveryRowOfTheSource) {
    Open(2);
    auto& w = W();
    auto& g = Grid(2);
    auto s = Source("Test", "Oracle");
    // The rename touches the model alone; the grid still shows "Oracle" until UpdatePlatformCells
    // runs.
    s->Rename("Ora");
    g.SetCellPictureAt(2, 7, ui::Picture{});
    w.UpdatePlatformCells(s);
    EXPECT_EQ(g.TextMatrix(2, 6), "Ora");
    EXPECT_EQ(g.TextMatrix(4, 6), "Ora");
    EXPECT_EQ(g.TextMatrix(3, 6), "Oracle");  // QORSERVER's
    EXPECT_EQ(g.TextMatrix(2, 7), "N/A");
    // The schedule's object is checked along with the texts, in the second of the two rows.
    EXPECT_EQ(g.CellObjectAt(4, 9), s->CollectSchedule());
}

TEST_F(RowsTest, AnUpdatedSourceKeepsItsAuditProfilePicture) {
    Open(0);
    auto& w = W();
    auto& g = Grid(0);
    // The Machine View: the event source in column 2, its audit profile in column 3.
    int32_t row = -1;
    // Takes the first row whose profile is neither blank nor "N/A". Blank ones belong to
    // placeholders, which have no source to update.
    for (int32_t r = g.FixedRows(); r < g.Rows() && row == -1; ++r)
        if (!g.TextMatrix(r, 3).empty() && g.TextMatrix(r, 3) != "N/A") row = r;
    ASSERT_NE(row, -1) << "no source with an audit profile";
    // Cells hold the common object type, so the cast also proves that column 2 really carries a
    // source.
    const auto source = std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(g.CellObjectAt(row, 2));
    ASSERT_NE(source, nullptr);
    // Held as a value of its own, so it still shows the state before the update when the two are
    // compared.
    const ui::Picture before = g.CellPictureAt(row, 3);
    ASSERT_FALSE(before.IsEmpty());
    w.UpdatePlatformCells(source);
    EXPECT_EQ(g.CellPictureAt(row, 3).index, before.index);
    EXPECT_FALSE(g.CellPictureAt(row, 3).IsEmpty());
    // "N/A" shows no picture.
    for (int32_t r = g.FixedRows(); r < g.Rows(); ++r)
        if (g.TextMatrix(r, 3) == "N/A") {
            EXPECT_TRUE(g.CellPictureAt(r, 3).IsEmpty()) << r;
        }
}

TEST_F(RowsTest, RemoveActiveRowOnlyMachineAndEventSourceViews) {
    Open(0);
    auto& w = W();
    // Grid row 2 is QORLAB01's "Microsoft Windows". The grid starts with 8 rows, the headings and
    // seven data rows, so 7 are left and "RealTime Windows" moves up into row 2.
    Grid(0).Row = 2;
    w.RemoveActiveRow(0);
    EXPECT_EQ(Grid(0).Rows(), 7);
    EXPECT_EQ(Grid(0).TextMatrix(2, 2), "RealTime Windows");
    const int32_t rows = Grid(2).Rows();
    // The Database View's grid must keep its row count.
    w.RemoveActiveRow(2);
    EXPECT_EQ(Grid(2).Rows(), rows);
}

}  // namespace
}  // namespace audittest
