// Patching the grid views in place over "altergridview": rows of new objects
// added, of deleted ones removed or blanked, machines moved between groups,
// renames and machine images followed in the grid and in both trees.
#include <functional>

#include "AuditTest.h"
#include "frame/frmResources.h"

namespace audittest {
namespace {

using Ptr = rt::ObjectPtr;

class RowsTest : public AuditTest {
  public:
    frmMDIAuditSystem& W() { return frmMDIAuditSystem::instance(); }
    std::shared_ptr<vrdeng50::clsAgent> Machine(const std::string& name) {
        for (auto& m : W().GetAllMachines())
            if (m->Name() == name) return m;
        ADD_FAILURE() << "no machine " << name;
        return nullptr;
    }
    std::shared_ptr<vrdeng50::clsAgentGroup> Group(const std::string& name) {
        auto root = app->AgentsRoot();
        if (root->Name() == name) return root;
        for (auto& g : root->AgentGroups()->Items())
            if (g->Name() == name) return g;
        ADD_FAILURE() << "no group " << name;
        return nullptr;
    }
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> Source(const std::string& machine, const std::string& name) {
        for (auto& s : Machine(machine)->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == name) return s;
        ADD_FAILURE() << "no source " << machine << "/" << name;
        return nullptr;
    }
    std::shared_ptr<vrdeng50::clsDatabase> Db(const std::string& name) { return app->Databases()->Item(name); }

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
                if (g.TextMatrix(r, c).empty()) {
                    EXPECT_EQ(o, nullptr);
                    EXPECT_TRUE(g.CellPictureAt(r, c).IsEmpty());
                }
                const std::string key = g.ColKey(c);
                if (key == "Audit Profile" || (view == 2 && c >= 1 && c <= 3) || (view != 2 && c >= 6 && key.empty())) {
                    EXPECT_EQ(o, nullptr);
                }
            }
        }
    }
    std::string LastLoad() { return W().LastLoadText(Db("GEM1")); }
    void Expand(std::vector<std::string>& rows) {
        for (auto& s : rows)
            for (size_t at; (at = s.find("{LL}")) != std::string::npos;) s.replace(at, 4, LastLoad());
    }
};

struct RowCase {
    const char* label;
    int32_t view;
    std::function<void(RowsTest&, frmMDIAuditSystem&)> act;
    std::vector<std::string> rows;  // the shown view's rows afterwards, {LL}: GEM1's last load
    int32_t grid = -1;              // the grid checked, -1: the shown one
};

class RowsTable : public RowsTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowsTable, RowsAfterward) {
    const RowCase& c = GetParam();
    Open(c.view);
    c.act(*this, W());
    int32_t grid = c.grid < 0 ? c.view : c.grid;
    auto expected = c.rows;
    Expand(expected);
    EXPECT_EQ(Texts(grid), expected);
    ExpectObjectsFollowTexts(grid);
}

const char* const kLab1 = "Machines|QORLAB01|Microsoft Windows|Low|2004-10-11 09:45|Daily: 2:00|GEM1|Loaded|{LL}|Daily: 12:00||||";
const char* const kLab2 = "Machines|QORLAB01|RealTime Windows|N/A||||||||||";
const char* const kSrv = "Machines|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00|GEM2|Not Loaded||Never||||";
const char* const kCon = "Machines|QORCONSOLE||||||||||||";
const char* const kNew = "New|||||||||||||";
const char* const kTest1 = "Test|Test|Oracle|N/A||Never|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00";
const char* const kTest2 = "Test|Test|Vexil|N/A||Hourly: 1:00, 4 hrs|GEM6|Not Loaded||Monthly: 1st, 3:00||||";

using Src = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;

// The source deleted on the server, then its rows.
void DeleteSource(RowsTest& t, const std::string& machine, const std::string& name) {
    Src s = t.Source(machine, name);
    ASSERT_TRUE(s);
    t.Machine(machine)->LogPlatformInstances()->Remove(s);
    t.W().DeleteGridRows(s);
}
void DeleteMachine(RowsTest& t, const std::string& name) {
    auto m = t.Machine(name);
    ASSERT_TRUE(m);
    auto g = m->Group();
    g->Agents()->Remove(m);
    t.W().DeleteGridRows(m);
}

#define ACT [](RowsTest & t, frmMDIAuditSystem & w)

INSTANTIATE_TEST_SUITE_P(
    Deleting, RowsTable,
    ::testing::Values(
        RowCase{"MachineViewSourceOfMachineWithMore", 0, ACT { (void)w; DeleteSource(t, "QORLAB01", "Microsoft Windows"); },
                {kCon, kLab2, kSrv, kNew, kTest1, kTest2}},
        RowCase{"MachineViewLastSourceInOneDatabase", 0, ACT { (void)w; DeleteSource(t, "QORSERVER", "Oracle"); },
                {kCon, kLab1, kLab2, "Machines|QORSERVER||||||||||||", kNew, kTest1, kTest2}},
        RowCase{"MachineViewLastSourceInNoDatabase", 0,
                ACT { (void)w; DeleteSource(t, "QORLAB01", "Microsoft Windows"); DeleteSource(t, "QORLAB01", "RealTime Windows"); },
                {kCon, "Machines|QORLAB01||||||||||||", kSrv, kNew, kTest1, kTest2}},
        RowCase{"MachineViewLastSourceInTwoDatabases", 0,
                ACT { (void)w; DeleteSource(t, "Test", "Vexil"); DeleteSource(t, "Test", "Oracle"); },
                {kCon, kLab1, kLab2, kSrv, kNew, "Test|Test||||||||||||"}},
        RowCase{"EventSourceViewSameNameOnOtherMachine", 1, ACT { (void)w; DeleteSource(t, "QORSERVER", "Oracle"); },
                {"Microsoft Windows|Low|2004-10-11 09:45|Daily: 2:00|QORLAB01|Machines|GEM1|Loaded|{LL}|Daily: 12:00||||",
                 "Oracle|N/A||Never|Test|Test|GEM1|Loaded|{LL}|Daily: 12:00|GEM3|Not Loaded||Weekly: Wednesday, 6:00",
                 "RealTime Windows|N/A|||QORLAB01|Machines||||||||",
                 "Vexil|N/A||Hourly: 1:00, 4 hrs|Test|Test|GEM6|Not Loaded||Monthly: 1st, 3:00||||"}},
        RowCase{"DatabaseViewSourceInTwoDatabases", 2, ACT { (void)w; DeleteSource(t, "Test", "Oracle"); },
                {"GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORLAB01|Microsoft Windows|Low|2004-10-11 09:45|Daily: 2:00",
                 "GEM2|Load-time|Not Loaded||Never|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00",
                 "GEM3|Load-time|Not Loaded||Never|||||",
                 "GEM5|||||||||",
                 "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|Test|Vexil|N/A||Hourly: 1:00, 4 hrs",
                 "GEM7|Load-time|Not Loaded||Never|||||"}},
        RowCase{"DatabaseViewSourceInOneDatabase", 2, ACT { (void)w; DeleteSource(t, "QORSERVER", "Oracle"); },
                {"GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORLAB01|Microsoft Windows|Low|2004-10-11 09:45|Daily: 2:00",
                 "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|Test|Oracle|N/A||Never",
                 "GEM2|Load-time|Not Loaded||Never|||||",
                 "GEM3|Load-time|Not Loaded||Weekly: Wednesday, 6:00|Test|Oracle|N/A||Never",
                 "GEM5|||||||||",
                 "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|Test|Vexil|N/A||Hourly: 1:00, 4 hrs",
                 "GEM7|Load-time|Not Loaded||Never|||||"}},
        RowCase{"MachineViewMachineAndEmptiedGroup", 0, ACT { (void)w; DeleteMachine(t, "Test"); },
                {kCon, kLab1, kLab2, kSrv, kNew, "Test|||||||||||||"}},
        RowCase{"MachineViewMachineOfGroupWithMore", 0, ACT { (void)w; DeleteMachine(t, "QORLAB01"); },
                {kCon, kSrv, kNew, kTest1, kTest2}},
        // A source taken off its machine's list only still counts its two databases.
        RowCase{"MachineViewLastSourceStillInTwoDatabases", 0,
                ACT {
                    DeleteSource(t, "Test", "Vexil");
                    auto s = t.Source("Test", "Oracle");
                    t.Machine("Test")->LogPlatformInstances()->RemoveItem(s);
                    ASSERT_EQ(s->DatabaseCount(), 2);
                    w.DeleteGridRows(s);
                },
                {kCon, kLab1, kLab2, kSrv, kNew, "Test|Test||||||||||||"}},
        RowCase{"EventSourceViewMachine", 1, ACT { (void)w; DeleteMachine(t, "Test"); },
                {"Microsoft Windows|Low|2004-10-11 09:45|Daily: 2:00|QORLAB01|Machines|GEM1|Loaded|{LL}|Daily: 12:00||||",
                 "Oracle|N/A||Weekly: Monday, 4:00|QORSERVER|Machines|GEM2|Not Loaded||Never||||",
                 "RealTime Windows|N/A|||QORLAB01|Machines||||||||"}},
        RowCase{"DatabaseViewMachineChangesNothing", 2, ACT { w.DeleteGridRows(t.Machine("Test")); },
                {"GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|QORLAB01|Microsoft Windows|Low|2004-10-11 09:45|Daily: 2:00",
                 "GEM1|Collect-time|Loaded|{LL}|Daily: 12:00|Test|Oracle|N/A||Never",
                 "GEM2|Load-time|Not Loaded||Never|QORSERVER|Oracle|N/A||Weekly: Monday, 4:00",
                 "GEM3|Load-time|Not Loaded||Weekly: Wednesday, 6:00|Test|Oracle|N/A||Never",
                 "GEM5|||||||||",
                 "GEM6|Load-time|Not Loaded||Monthly: 1st, 3:00|Test|Vexil|N/A||Hourly: 1:00, 4 hrs",
                 "GEM7|Load-time|Not Loaded||Never|||||"}},
        RowCase{"MachineViewEmptyGroup", 0, ACT { (void)t; w.DeleteGridRows(t.Group("New")); },
                {kCon, kLab1, kLab2, kSrv, kTest1, kTest2}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace audittest
