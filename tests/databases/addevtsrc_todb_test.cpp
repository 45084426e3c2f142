// The event-source dialog of a GEM database headless: fills, moves and their
// redraws, checks, drag guards, and the commit with what it tells the System
// Audit window.
#include <algorithm>

#include "DatabasesTest.h"
#include "core/clsTreeEx.h"
#include "databases/frmAddEventSourceToDB.h"

using databasetest::DatabasesTest;

namespace {

using D = frmAddEventSourceToDB;
using Texts = std::vector<std::string>;

// The System Audit window as the commit sees it, with an Audit tree of its own.
class EvtAudit : public support::AuditWindowStub<EvtAudit> {
  public:
    EvtAudit() : AuditWindowStub(2) {}
    // Backs the wrapper below, so a test can build audit nodes and see which of them the commit
    // takes away.
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0}};
    // Notes the source without its database or machine, so two sources with the same platform name
    // look alike in the calls.
    void AddAuditPlatformCells(const std::shared_ptr<vrdeng50::clsDatabase>&,
                               const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s) override {
        calls.push_back("Add " + s->ActivePlatformName());
    }
    void DeleteDatabaseCells(const std::shared_ptr<vrdeng50::clsDatabase>&,
                             const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s) override {
        calls.push_back("Delete " + s->ActivePlatformName());
    }
    void RedrawGridView() override { calls.push_back("RedrawGridView"); }
    void RedrawAudit() override { calls.push_back("RedrawAudit"); }
    void UpdateMenus() override { calls.push_back("UpdateMenus"); }
    // Notes the question before answering, so a test can count how often it was put whatever the
    // answer is.
    int32_t AskLoadScheduleNever(const std::string& name, int32_t) override {
        calls.push_back("Ask " + name);
        return answer;
    }
    // Binds the wrapper to the tree on first use. Later callers get the same wrapper, so nodes a
    // test added beforehand are still there at the commit. The window keeps ownership.
    clsTreeEx* AuditTreeWrapper() override {
        if (!tree.Tree()) tree.Tree(&TreeViews[0]);
        return &tree;
    }
    std::vector<std::string> calls;
    int32_t answer = ui::vbYes;
    clsTreeEx tree;
};

class AddEvtSrcToDb : public DatabasesTest {
  protected:
    // The dialog goes first, then the window it talks to, and the base's teardown last, as it
    // drops the scenario folder. hasInstance() is asked first so that teardown does not bring a
    // window into being.
    void TearDown() override {
        if (d && d->IsLoaded()) d->Unload();
        d.reset();
        if (EvtAudit::hasInstance() && EvtAudit::instance().IsLoaded()) EvtAudit::instance().Unload();
        DatabasesTest::TearDown();
    }
    // Scenario1 with GEM7 holding the lab machine's Windows source; the lab
    // machine has a second Windows source and an Oracle source; RELAY01 two
    // remote sources for REMOTEW2K, one in GEM7.
    void StartGem7(const nlohmann::json& gem7Sources = nullptr, const nlohmann::json& script = nullptr) {
        // Null stands for the two default sources. An empty array is not null and really gives
        // GEM7 no sources, which the EmptyNothingAdded case needs.
        nlohmann::json sources = gem7Sources.is_null() ? nlohmann::json{"${lab.machine}/Microsoft Windows",
                                                                        "RELAY01/Microsoft Windows"}
                                                       : gem7Sources;
        StartWith(
            "scenario1",
            {{"machines",
              {{"agents",
                {{{"id", "12.1.3"},
                  {"name", "${lab.machine}"},
                  {"sources",
                   {{{"platform", "Microsoft Windows 2"}, {"type", "Microsoft Windows"}},
                    {{"platform", "Oracle"}}}}},
                 {{"id", "12.1.8"},
                  {"name", "RELAY01"},
                  {"address", "10.10.0.8"},
                  {"port", 5400},
                  {"agentType", 1},
                  {"os", "29.1.13"},
                  {"sysAgent", true},
                  {"status", 1},
                  {"version", "5.0"},
                  {"sources",
                   {{{"platform", "Microsoft Windows"}, {"remote", true}, {"remoteMachine", "REMOTEW2K"}},
                    {{"platform", "Oracle"}, {"remote", true}, {"remoteMachine", "REMOTEW2K"}}}}}}}}},
             {"databases",
              {{{"name", "GEM7"},
                {"displayName", "GEM7"},
                {"type", 1},
                {"status", 1},
                {"load", {{"kind", "daily"}, {"type", 1}, {"time", "12:00"}}},
                {"sources", sources}}}},
             {"script", script.is_null() ? nlohmann::json::object() : script}});
        // The machine's real name is known once the scenario runs, so lab must not be used before
        // StartGem7.
        lab = app->TestSetting("lab.machine");
    }
    // The database is set before the form is shown, and Form_Activate is called by hand after it.
    // The audit window is shown first so that it is loaded when the commit looks for it.
    void OpenDialog(const std::string& database = "GEM7") {
        EvtAudit::instance().Show();
        d = ui::New<D>();
        d->Database(Db(database));
        Open(*d);
        d->Form_Activate();
    }
    // "machine: source, source" per top-level node.
    Texts Shape(int tree) {
        // Children are followed through Next(), so the text gives their order in the tree as well
        // as their presence. A machine without children yields just "name:".
        Texts out;
        for (auto& n : d->TreeViews[tree].Nodes) {
            if (n->Parent()) continue;
            std::string line = n->Text() + ":";
            for (ui::Node* c = n->Child(); c; c = c->Next()) line += " " + c->Text();
            out.push_back(line);
        }
        return out;
    }
    // An empty parent asks for a top-level node. The parent is needed because "Microsoft Windows"
    // stands under several machines. Moves redraw both trees, so look a node up again after one
    // instead of keeping the pointer.
    ui::Node* Find(int tree, const std::string& parent, const std::string& text) {
        for (auto& n : d->TreeViews[tree].Nodes)
            if (n->Text() == text &&
                (parent.empty() ? !n->Parent() : n->Parent() && n->Parent()->Text() == parent))
                return n.get();
        return nullptr;
    }
    // Sets the mark without calling TreeViews_NodeCheck, so the handler's work on parents,
    // children and buttons is not part of these steps. The assertion leaves this helper only, not
    // the calling test.
    void Check(int tree, const std::string& parent, const std::string& text) {
        ui::Node* n = Find(tree, parent, text);
        ASSERT_NE(n, nullptr) << parent << "/" << text;
        n->Checked = true;
    }
    // Reads the engine, not the trees, so it changes when OK commits and not when nodes move.
    // Entries carry the agent's name, not the group shown in the tree, and are sorted so that the
    // engine's order does not matter.
    Texts Held(const std::string& database = "GEM7") {
        Texts out;
        for (auto& s : Db(database)->LogPlatformInstances()->Items())
            out.push_back(s->Agent()->Name() + "/" + s->ActivePlatformName());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Expansion is demanded of top-level nodes alone; a mark on any node of either tree fails the
    // check.
    bool AllExpandedNoneChecked() {
        for (int t : {0, 1})
            for (auto& n : d->TreeViews[t].Nodes)
                if (n->Checked() || (!n->Parent() && !n->Expanded())) return false;
        return true;
    }
    std::shared_ptr<D> d;
    std::string lab;
};

}  // namespace

TEST_F(AddEvtSrcToDb, FillsBothTreesWithRemoteGroupsAndWithoutKindTwoOrEmptyMachines) {
    StartGem7();
    OpenDialog();
    EXPECT_EQ(d->Caption(), "Add/Remove Audit Platforms to/from Database GEM7");
    EXPECT_EQ(d->Labels[1].Caption(), " In database GEM7:");
    // Grouping Windows (kind 2) is left out; RELAY01's sources stand under REMOTEW2K.
    EXPECT_EQ(Shape(0),
              (Texts{"QORSERVER: Microsoft Windows", lab + ": RealTime Windows Microsoft Windows 2 Oracle",
                     "REMOTEW2K: Oracle", "Test: Oracle"}));
    // Together with the list above this shows that a source stands on one side only: REMOTEW2K is
    // split, with its Oracle source free and its Windows source in GEM7.
    EXPECT_EQ(Shape(1), (Texts{lab + ": Microsoft Windows", "REMOTEW2K: Microsoft Windows"}));
    EXPECT_TRUE(AllExpandedNoneChecked());
}

TEST_F(AddEvtSrcToDb, MovesRedrawBothTreesAndTheListHoldsOneEntryPerSource) {
    StartGem7();
    OpenDialog();
    Check(0, lab, "Oracle");
    Check(0, "REMOTEW2K", "Oracle");
    d->Commands_Click(D::CommandAdd);
    EXPECT_EQ(Shape(1), (Texts{lab + ": Microsoft Windows Oracle", "REMOTEW2K: Microsoft Windows Oracle"}));
    EXPECT_EQ(Shape(0), (Texts{"QORSERVER: Microsoft Windows", lab + ": RealTime Windows Microsoft Windows 2",
                               "Test: Oracle"}));
    // Two sources held at the start plus two added. The machine nodes are not counted, although
    // the tree shows them.
    EXPECT_EQ(d->DatabaseNodes().Count(), 4);
    EXPECT_TRUE(AllExpandedNoneChecked());

    // Remove the whole lab node: its sources go back, in the fill's order.
    ui::Node* labNode = Find(1, "", lab);
    ASSERT_NE(labNode, nullptr);
    labNode->Checked = true;
    // Passes the mark on to the children, so the removal below takes both lab sources though only
    // the machine was ticked.
    d->TreeViews_NodeCheck(1, *labNode);
    EXPECT_TRUE(d->Commands[D::CommandRemove].Enabled());
    d->Commands_Click(D::CommandRemove);
    EXPECT_EQ(Shape(1), (Texts{"REMOTEW2K: Microsoft Windows Oracle"}));
    EXPECT_NE(Find(0, lab, "Microsoft Windows"), nullptr);
    EXPECT_NE(Find(0, lab, "Oracle"), nullptr);
    EXPECT_EQ(Find(0, "REMOTEW2K", "Oracle"), nullptr);  // still held by the database tree

    // Collapsing has no lasting effect.
    ui::Node* remote = Find(1, "", "REMOTEW2K");
    remote->Expanded = false;
    d->TreeViews_Collapse(1, *remote);
    EXPECT_TRUE(remote->Expanded());
}

TEST_F(AddEvtSrcToDb, KindTwoSourceRemovedFromTheDatabaseTreeShowsInNeither) {
    StartGem7({"${lab.machine}/Grouping Windows", "${lab.machine}/Microsoft Windows"});
    OpenDialog();
    // The kind-two rule applies to the left tree's fill; what GEM7 already holds is shown whatever
    // its kind.
    EXPECT_EQ(Shape(1), (Texts{lab + ": Grouping Windows Microsoft Windows"}));
    Check(1, lab, "Grouping Windows");
    d->Commands_Click(D::CommandRemove);
    EXPECT_EQ(Shape(1), (Texts{lab + ": Microsoft Windows"}));
    EXPECT_EQ(Find(0, lab, "Grouping Windows"), nullptr);
    // The source has left both trees but is still noted for removal, so OK can take it out of the
    // database.
    EXPECT_EQ(d->GetRemoveEventSources().size(), 1u);
}

TEST_F(AddEvtSrcToDb, DoubleClickMovesANodeOrAllChildrenAndAnEmptySpotNothing) {
    StartGem7();
    OpenDialog();
    auto& tree = d->TreeViews[0];
    // A double-click where there is no node.
    d->TreeViews_DblClick(0);
    // The double-click event has no position, so the move is decided at the mouse-up that follows
    // it. A y of 100000 lies below every node.
    d->TreeViews_MouseUp(0, ui::vbLeftButton, 0, 10, 100000);
    EXPECT_EQ(Shape(1).size(), 2u);
    // On the Test machine node: all its sources, checked or not.
    ui::Node* test = Find(0, "", "Test");
    ASSERT_NE(test, nullptr);
    // The rectangle has to exist for the click to be aimed; ten units in from its corner lands on
    // the label.
    auto rect = tree.LabelRect(*test);
    ASSERT_TRUE(rect.has_value());
    d->TreeViews_DblClick(0);
    d->TreeViews_MouseUp(0, ui::vbLeftButton, 0, static_cast<float>(rect->left + 10),
                         static_cast<float>(rect->top + 10));
    // The redraw follows the list: the new entry comes last.
    EXPECT_EQ(Shape(1), (Texts{lab + ": Microsoft Windows", "REMOTEW2K: Microsoft Windows", "Test: Oracle"}));
    EXPECT_EQ(Find(0, "", "Test"), nullptr);
}

TEST_F(AddEvtSrcToDb, ChecksFollowParentsAndAChildlessTopNodeLeavesTheButton) {
    StartGem7();
    OpenDialog();
    ui::Node* labNode = Find(0, "", lab);
    labNode->Checked = true;
    // The mark is set first and the handler called second, the order in which a user's click would
    // bring them.
    d->TreeViews_NodeCheck(0, *labNode);
    for (ui::Node* c = labNode->Child(); c; c = c->Next()) EXPECT_TRUE(c->Checked());
    EXPECT_TRUE(d->Commands[D::CommandAdd].Enabled());
    ui::Node* first = labNode->Child();
    // One unmarked child is enough to clear the parent.
    first->Checked = false;
    d->TreeViews_NodeCheck(0, *first);
    EXPECT_FALSE(labNode->Checked());
    // This was the one child without a mark, so marking it again makes the set complete and the
    // parent follows.
    first->Checked = true;
    d->TreeViews_NodeCheck(0, *first);
    EXPECT_TRUE(labNode->Checked());

    // A childless top-level node: the mark stays, the button is not updated.
    d->Commands[D::CommandRemove].Enabled = false;
    auto& top = d->Tree(1).AddNode({}, 2, nullptr, "empty");
    top.Checked = true;
    d->TreeViews_NodeCheck(1, top);
    EXPECT_TRUE(top.Checked());
    EXPECT_FALSE(d->Commands[D::CommandRemove].Enabled());
    // Add was enabled by the first check in this test; losing the focus turns it off.
    d->TreeViews_LostFocus(0);
    EXPECT_FALSE(d->Commands[D::CommandAdd].Enabled());
}

TEST_F(AddEvtSrcToDb, DragStartsOnlyOnCheckedSourcesAndMovesEveryCheckedOne) {
    StartGem7();
    OpenDialog();
    // Returns the drop effect, 0 when the drag never starts or the target refuses it. The start
    // node must exist and be on display, since its rectangle is used directly.
    auto drag = [&](int from, ui::Node* start, int to) {
        d->TreeViews_MouseDown(from, ui::vbLeftButton, 0, 0, 0);  // nowhere: keeps the last node
        auto rect = d->TreeViews[from].LabelRect(*start);
        d->TreeViews_MouseDown(from, ui::vbLeftButton, 0, static_cast<float>(rect->left + 10),
                               static_cast<float>(rect->top + 10));
        return ui::Control::UserDragDrop(d->TreeViews[from], d->TreeViews[to], 100, 100);
    };
    // Unchecked source, remote group: no drag.
    EXPECT_EQ(drag(0, Find(0, lab, "Oracle"), 1), 0);
    // The mark is on the source below the group, which does not make the group itself draggable.
    Check(0, "REMOTEW2K", "Oracle");
    EXPECT_EQ(drag(0, Find(0, "", "REMOTEW2K"), 1), 0);
    // -1 means no drag is under way.
    EXPECT_EQ(d->DragSource(), -1);
    // A checked source, dropped on its own tree: refused.
    Check(0, lab, "Oracle");
    // The refused drop leaves the marks in place, and the next drag relies on them to move both
    // sources.
    EXPECT_EQ(drag(0, Find(0, lab, "Oracle"), 0), 0);
    EXPECT_EQ(Shape(1).size(), 2u);
    // Onto the other tree: both checked sources move.
    EXPECT_EQ(drag(0, Find(0, lab, "Oracle"), 1), ui::vbDropEffectMove);
    EXPECT_EQ(d->DragSource(), -1);
    EXPECT_EQ(Shape(1), (Texts{lab + ": Microsoft Windows Oracle", "REMOTEW2K: Microsoft Windows Oracle"}));
    // Text from outside with ";" and no drag of ours: accepted over a tree; the drop changes
    // nothing and tells its source that nothing moved.
    ui::DataObject outside;
    outside.SetText(";x;");
    // Passed in and out: it starts as what the source allows, move or copy, is narrowed to move
    // while over the tree, and ends as none after the drop.
    int32_t effect = ui::vbDropEffectMove | ui::vbDropEffectCopy;
    d->TreeViews_OLEDragOver(1, outside, effect, 1, 0, 0, 0, 0);
    EXPECT_EQ(effect, ui::vbDropEffectMove);
    d->TreeViews_OLEDragDrop(1, outside, effect, 1, 0, 0, 0);
    EXPECT_EQ(effect, ui::vbDropEffectNone);
    EXPECT_EQ(Shape(1).size(), 2u);
}

TEST_F(AddEvtSrcToDb, ResizeKeepsTwoHundredTwipsAndTheRectangleIsKeptForTheRun) {
    StartGem7();
    OpenDialog();
    // Too narrow and too low for two trees side by side, so the lower bound of 200 decides instead
    // of the share of the form.
    d->Move(100, 200, 600, 600);
    d->Form_Resize();
    EXPECT_EQ(d->TreeViews[0].Width(), 200);
    EXPECT_EQ(d->TreeViews[1].Width(), 200);
    EXPECT_EQ(d->TreeViews[0].Height(), 200);
    d->Move(300, 400, 9000, 5000);
    d->Unload();
    // A new form object, so the position read below cannot come from the old one's own fields.
    d = ui::New<D>();
    d->Database(Db("GEM7"));
    Open(*d);
    d->Form_Activate();
    EXPECT_EQ(d->Left(), 300);
    EXPECT_EQ(d->Width(), 9000);
    EXPECT_EQ(Shape(1).size(), 2u);  // filled again
}

// ---------------------------------------------------------------- commit

struct CommitCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    nlohmann::json gem7;  // GEM7's sources
    bool never;           // GEM7's schedule already Never
    // Pairs of machine and source to tick. "lab" stands for the lab machine, whose name is not yet
    // known when the cases are built.
    std::vector<std::pair<std::string, std::string>> removeChecks, addChecks;
    int32_t answer;
    Texts held;  // after OK ("" for the machine of the lab)
    // Whether the question is put, whether the schedule ends up as Never, and whether OK closes
    // the dialog.
    bool asked, setNever, closed;
};

class CommitCases : public AddEvtSrcToDb, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(CommitCases, OkSendsTheDifference) {
    const CommitCase& c = GetParam();
    StartGem7(c.gem7);
    if (c.never) {
        // Saved before the dialog opens, so the commit finds the schedule at Never already.
        Db("GEM7")->LoadSchedule()->SetNever();
        Db("GEM7")->LoadSchedule()->Save();
    }
    EvtAudit::instance().answer = c.answer;
    OpenDialog();
    for (auto& [p, t] : c.removeChecks) Check(1, p == "lab" ? lab : p, t);
    // Removals come before additions, and a button is clicked only when the case ticks something
    // for it.
    if (!c.removeChecks.empty()) d->Commands_Click(D::CommandRemove);
    for (auto& [p, t] : c.addChecks) Check(0, p == "lab" ? lab : p, t);
    if (!c.addChecks.empty()) d->Commands_Click(D::CommandAdd);
    // Taken after the moves and before OK. Moves do not touch the engine, so this is still what
    // GEM7 held at the start.
    const Texts before = Held();
    d->Commands_Click(D::CommandOK);
    Texts expected;
    // Cuts the three letters and keeps the slash: "lab/Oracle" becomes the machine's name followed
    // by "/Oracle".
    for (auto h : c.held) expected.push_back(h.rfind("lab/", 0) == 0 ? lab + h.substr(3) : h);
    std::sort(expected.begin(), expected.end());
    // Answering No must leave the engine as it was, even though the trees already show GEM7 empty.
    EXPECT_EQ(Held(), c.answer == ui::vbYes ? expected : before);
    auto& calls = EvtAudit::instance().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Ask GEM7"), c.asked ? 1 : 0);
    // Either the schedule was Never beforehand or the commit made it so; a No leaves it alone.
    EXPECT_EQ(Db("GEM7")->LoadSchedule()->IsNever(), c.setNever || c.never);
    EXPECT_EQ(d->IsLoaded(), !c.closed);
}

// The question depends on what GEM7 would hold after OK, not on what was moved. EmptiedAndOneAdded
// ends with one source and is not asked, EmptyNothingAdded moves nothing and is asked, and
// EmptiedAlreadyNever has no schedule left to give up.
INSTANTIATE_TEST_SUITE_P(
    EdgeList, CommitCases,
    ::testing::Values(
        CommitCase{"EmptiedYes",
                   {"${lab.machine}/Microsoft Windows"},
                   false,
                   {{"lab", "Microsoft Windows"}},
                   {},
                   ui::vbYes,
                   {},
                   true,
                   true,
                   true},
        CommitCase{"EmptiedNo",
                   {"${lab.machine}/Microsoft Windows"},
                   false,
                   {{"lab", "Microsoft Windows"}},
                   {},
                   ui::vbNo,
                   {},
                   true,
                   false,
                   false},
        CommitCase{"EmptiedAlreadyNever",
                   {"${lab.machine}/Microsoft Windows"},
                   true,
                   {{"lab", "Microsoft Windows"}},
                   {},
                   ui::vbYes,
                   {},
                   false,
                   true,
                   true},
        CommitCase{"EmptiedAndOneAdded",
                   {"${lab.machine}/Microsoft Windows"},
                   false,
                   {{"lab", "Microsoft Windows"}},
                   {{"lab", "Oracle"}},
                   ui::vbYes,
                   {"lab/Oracle"},
                   false,
                   false,
                   true},
        CommitCase{
            "EmptyNothingAdded", nlohmann::json::array(), false, {}, {}, ui::vbYes, {}, true, true, true},
        CommitCase{"NothingChanged",
                   {"${lab.machine}/Microsoft Windows"},
                   false,
                   {},
                   {},
                   ui::vbYes,
                   {"lab/Microsoft Windows"},
                   false,
                   false,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddEvtSrcToDb, CommitTellsTheGridWindowRemovalsFirstAndMovedBackIsNoChange) {
    StartGem7();
    OpenDialog();
    Check(0, lab, "Oracle");
    Check(0, lab, "Microsoft Windows 2");
    d->Commands_Click(D::CommandAdd);
    Check(1, lab, "Microsoft Windows 2");  // back again before OK
    Check(1, "REMOTEW2K", "Microsoft Windows");
    d->Commands_Click(D::CommandRemove);
    d->Commands_Click(D::CommandOK);
    // Compared as a whole list: "Microsoft Windows 2" went over and back and causes no call, the
    // removal comes before the addition, and the redraw follows both. No question appears, as
    // sources remain.
    EXPECT_EQ(EvtAudit::instance().calls,
              (Texts{"Delete Microsoft Windows", "Add Oracle", "RedrawGridView", "UpdateMenus"}));
    EXPECT_EQ(Held(), (Texts{lab + "/Microsoft Windows", lab + "/Oracle"}));
    EXPECT_FALSE(d->IsLoaded());
}

TEST_F(AddEvtSrcToDb, TreeLayoutSourceWithoutAuditNodeIsNoFailure) {
    StartGem7();
    // Set before the dialog opens; the commit then works on the audit tree, which this test builds
    // by hand.
    app->Settings()->ClassicMode(true);
    auto& audit = EvtAudit::instance();
    audit.Show();
    auto& tree = *audit.AuditTreeWrapper();
    auto gem7 = Db("GEM7");
    auto& dbNode = tree.AddNode({}, 2, gem7, "GEM7");
    auto& machineNode = tree.AddNode(dbNode, 4, nullptr, lab);
    // Counts on the machine's first source being the Microsoft Windows one that GEM7 holds, since
    // the node is later looked up by this object.
    auto labSource = app->GetAgentByName(lab)->LogPlatformInstances()->Items().front();
    tree.AddNode(machineNode, 4, labSource, "Microsoft Windows");
    OpenDialog();
    Check(1, lab, "Microsoft Windows");
    Check(1, "REMOTEW2K", "Microsoft Windows");  // no node in the audit tree
    d->Commands_Click(D::CommandRemove);
    Check(0, lab, "Oracle");
    d->Commands_Click(D::CommandAdd);
    // Counted just before OK, so an unchanged number means the missing REMOTEW2K node was passed
    // over without a report.
    const size_t reported = Reported();
    d->Commands_Click(D::CommandOK);
    EXPECT_EQ(Reported(), reported);
    EXPECT_EQ(Held(), (Texts{lab + "/Oracle"}));
    EXPECT_EQ(tree.GetNode(labSource), nullptr);
    // Three nodes were built: database, machine and source. Only the database node is left, and
    // the added Oracle source has none here.
    EXPECT_EQ(audit.TreeViews[0].Nodes.Count(), 1);  // the emptied machine node went too
    EXPECT_FALSE(d->IsLoaded());
}

TEST_F(AddEvtSrcToDb, FailureOnTheSecondOfThreeRemovalsKeepsTheDialogAndTheNextOkFinishes) {
    // The script lets the first Remove through and fails the second with error 2003; later calls
    // succeed, which the second OK needs.
    StartGem7({"${lab.machine}/Microsoft Windows", "${lab.machine}/Microsoft Windows 2",
               "RELAY01/Microsoft Windows"},
              {{"failures",
                {{{"member", "clsDatabaseLogPlatformInstances.Remove"}, {"call", 2}, {"error", 2003}}}}});
    OpenDialog();
    Check(1, lab, "Microsoft Windows");
    Check(1, lab, "Microsoft Windows 2");
    Check(1, "REMOTEW2K", "Microsoft Windows");
    d->Commands_Click(D::CommandRemove);
    Check(0, lab, "Oracle");
    d->Commands_Click(D::CommandAdd);
    const size_t reported = Reported();
    d->Commands_Click(D::CommandOK);
    EXPECT_EQ(Reported(), reported + 1);
    EXPECT_TRUE(d->IsLoaded());
    EXPECT_TRUE(core::HourglassStack().empty());
    // Three held less one removed. The addition had not been made either, or the count would be
    // three.
    EXPECT_EQ(Held().size(), 2u);  // the first removal stays done
    // The tree keeps the user's choice although the engine lags behind it, so nothing has to be
    // ticked again.
    EXPECT_EQ(Shape(1), (Texts{lab + ": Oracle"}));
    // Works from what the engine still holds: the two remaining sources go, then Oracle is added.
    d->Commands_Click(D::CommandOK);
    EXPECT_EQ(Held(), (Texts{lab + "/Oracle"}));
    EXPECT_FALSE(d->IsLoaded());
}
