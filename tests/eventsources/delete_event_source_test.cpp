// The Delete Event Source Wizard (its Back and Next tables, the selection, the
// remote machines that go, the deletion run and its report) and the Remove
// Event Source dialog (keep or remove one source, the tree or grid update).
#include <algorithm>

#include "EventSourcesTest.h"
#include "core/ErrorFeedback.h"
#include "core/clsTreeEx.h"
#include "eventsources/frmDelEventSourceWizard.h"
#include "eventsources/frmRemoveEventSourceSelect.h"
#include "rt/Strings.h"
#include "support/NormalModeErrorPath.h"

using namespace eventsourcestest;
using Src = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;
using W = frmDelEventSourceWizard;

namespace {

using support::NormalModeEngine;

// A System Audit window that records the updates it is told, with a System tree.
class RecordingWindow : public support::AuditWindowStub<RecordingWindow> {
  public:
    ui::Ctl<ui::TreeView> Tree{this, "Tree"};
    ui::Ctl<ui::TextBox> Other{this, "Other"};
    // The wrapper is bound to the tree when the form loads, so the window has to be shown before
    // anything is added to its tree. Window() sees to that.
    void Form_Load() override { tree.Tree(&*Tree); }
    void UpdateMenus() override { said.push_back("UpdateMenus"); }
    void UpdatePlatformCells(const Src& s) override { said.push_back("UpdatePlatformCells " + s->Name()); }
    void UpdatePlatformImageAndAuditProfile(const Src& s) override {
        said.push_back("UpdatePlatformImageAndAuditProfile " + s->Name());
    }
    // The grid is told about sources and machines through the same call. The casts keep them
    // apart, so that "DeleteGridRows machine X" shows a machine row going and not a source row. An
    // object of another type is not recorded.
    void DeleteGridRows(const std::shared_ptr<rt::Object>& o) override {
        if (auto s = std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(o))
            said.push_back("DeleteGridRows " + s->Name());
        else if (auto m = std::dynamic_pointer_cast<vrdeng50::clsAgent>(o))
            said.push_back("DeleteGridRows machine " + m->Name());
    }
    // Answers yes for view 0 alone, and only when the test asks for it. The remove dialog's tests
    // use this to choose between deleting the source row and deleting the machine row as well.
    bool IsGridFocused(int32_t view) override { return view == 0 && machineGridFocused; }
    clsTreeEx* SystemTreeWrapper() override { return &tree; }
    ui::TreeView* SystemTreeView() override { return &*Tree; }

    clsTreeEx tree;
    bool machineGridFocused = false;
    // Compared as a whole list in the tests, so an extra call or a changed order fails as much as
    // a missing one.
    std::vector<std::string> said;
};

// Gives the wizard tests ways to open the wizard, set the list selection or fill m_SelectedSources
// directly, and read back the stored choices. In those entries RemoveType 1 means keep and 2 means
// remove.
class DeleteWizardTest : public EventSourcesTest {
  protected:
    void TearDown() override {
        // The engine set by a test is a local of the test body, which has ended by now, so the
        // global pointer is taken back before anything else is torn down.
        ErrorFeedback::SetErrorPathEngine(nullptr);
        RecordingWindow::releaseInstance();
        EventSourcesTest::TearDown();
    }
    // The preselected source is handed over before Show, so it is known at loading. A second Open
    // replaces the wizard held by the fixture, and references to the former one must not be used
    // any more.
    W& Open(const Src& preselect = nullptr) {
        wizard = ui::New<W>();
        wizard->LogPlatform(preselect);
        wizard->Show();
        return *wizard;
    }
    static int32_t Shown(W& w) { return w.GetVisiblePageFrame(); }
    // Row numbers count from 1. The earlier selection is cleared first, so the given rows are the
    // complete selection and an empty list selects nothing.
    static void Select(W& w, std::initializer_list<int32_t> items) {
        w.DeselectAllItems();
        for (int32_t i : items) w.ListViews[W::ListSources].ListItems(i).Selected = true;
    }
    // The types come in the order of the stored selection, so {2, 1} means remove the first source
    // and keep the second.
    static std::vector<int32_t> Types(W& w) {
        std::vector<int32_t> out;
        for (auto& e : w.m_SelectedSources) out.push_back(e.RemoveType);
        return out;
    }
    static std::vector<std::string> Names(W& w) {
        std::vector<std::string> out;
        for (auto& e : w.m_SelectedSources) out.push_back(e.LogPlatform->ActivePlatformName());
        return out;
    }
    // Fills the stored selection without passing through the pages, which lets a test ask for
    // something the pages would not offer, such as keeping a source that has no collected events.
    void Entries(W& w, const std::vector<std::pair<Src, int32_t>>& entries) {
        w.m_SelectedSources.clear();
        for (auto& [s, t] : entries) {
            // A source missing from the scenario stops the filling here, but only this helper
            // returns; the calling test goes on with the entries added so far.
            ASSERT_NE(s, nullptr);
            w.m_SelectedSources.push_back({nullptr, s, t});
        }
    }
    // Show is needed as well as instance(): it loads the form, and loading binds the tree wrapper.
    RecordingWindow& Window() {
        auto& r = RecordingWindow::instance();
        r.Show();
        return r;
    }
    std::shared_ptr<W> wizard;
};

// The fixtures below differ only in the scenario they load; the helpers and the teardown are
// shared.
class DelWizardDeleventmsg : public DeleteWizardTest {
  protected:
    std::string Scenario() const override { return "deleventmsg"; }
};
// Keeps the scenario of the base fixture.
class DelWizardScenario1 : public DeleteWizardTest {};
class DelWizardUpesproprt : public DeleteWizardTest {
  protected:
    std::string Scenario() const override { return "upesproprt"; }
};
class DelWizardSyslogFails : public DeleteWizardTest {
  protected:
    std::string Scenario() const override { return "delsyslogfail"; }
};

}  // namespace

// ---------------------------------------------------------------- pages

TEST_F(DelWizardDeleventmsg, NextAndBackFollowTheTablesOfEachPage) {
    // Steps: N next, B back, C tick "apply to all"; the page shown after each (0: unloaded).
    struct Case {
        const char* name;
        std::vector<int32_t> selection;
        // One letter for each action, matched by position with the entry in pages.
        std::string steps;
        // Needs as many entries as there are steps, because at() throws on a missing one.
        std::vector<int32_t> pages;
    };
    // In "apply to all from the second source", the first N shows source 1 and the second N source
    // 2. C ticks the box without changing the page, and the last N goes straight to the summary,
    // skipping source 3. Without the tick, "NNNN" needs one more click to get there.
    const Case cases[] = {
        {"the machines page both ways",
         {4, 5},
         "NNBB",
         {W::PageMachines, W::PageRemovalType, W::PageMachines, W::PageChoose}},
        {"one source per removal-type page",
         {1, 2, 3},
         "NNNN",
         {W::PageRemovalType, W::PageRemovalType, W::PageRemovalType, W::PageSummary}},
        {"back through the removal types",
         {1, 2},
         "NNNBBB",
         {W::PageRemovalType, W::PageRemovalType, W::PageSummary, W::PageRemovalType, W::PageRemovalType,
          W::PageChoose}},
        {"apply to all from the second source",
         {1, 2, 3},
         "NNCN",
         {W::PageRemovalType, W::PageRemovalType, W::PageRemovalType, W::PageSummary}},
        {"apply to all leaves by Back",
         {1, 2, 3},
         "NNCB",
         {W::PageRemovalType, W::PageRemovalType, W::PageRemovalType, W::PageChoose}},
        {"apply to all, back to the machines page, on again",
         {4, 5, 1},
         "NNNCBN",
         {W::PageMachines, W::PageRemovalType, W::PageRemovalType, W::PageRemovalType, W::PageMachines,
          W::PageRemovalType}},
        {"summary, deleting and completing",
         {2},
         "NNNN",
         {W::PageRemovalType, W::PageSummary, W::PageCompleting, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from fresh data, because a case that reaches the completing page has
        // really deleted its source.
        StartScenario(Scenario());
        W& w = Open();
        // The cases with rows 4 and 5 expect the machines page. The flag is set here for that and
        // left off in the apply-to-all test below, which goes by the unit-test rule.
        w.m_TestUsesListSelection = true;
        w.Commands_Click(W::CmdNext);
        ASSERT_EQ(Shown(w), W::PageChoose);
        EXPECT_FALSE(w.Commands[W::CmdNext].Enabled());
        // Only clears the selection. The rows follow in a loop because an initializer list cannot
        // be made from the vector in the case.
        Select(w, {});
        for (int32_t i : c.selection) w.ListViews[W::ListSources].ListItems(i).Selected = true;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            switch (c.steps[k]) {
                case 'N':
                    w.Commands_Click(W::CmdNext);
                    break;
                case 'B':
                    w.Commands_Click(W::CmdBack);
                    break;
                case 'C':
                    w.Checks[0].Value = ui::vbChecked;
                    w.Checks_Click(0);
                    break;
            }
            const int32_t want = c.pages.at(k);
            // An unloaded wizard has no page to compare, so this is handled before the page is
            // asked for.
            if (want == 0) {
                EXPECT_FALSE(w.IsLoaded()) << "step " << k;
            } else {
                EXPECT_EQ(Shown(w), want) << "step " << k;
                // Back is available on every page reached here except the completing page, where
                // the deletion has already run.
                EXPECT_EQ(w.Commands[W::CmdBack].Enabled(), want != W::PageCompleting) << "step " << k;
            }
        }
        // The case that ends with 0 has closed the wizard itself.
        if (w.IsLoaded()) w.Unload();
    }
}

// The type is changed on the second source's page and must also reach the first source, whose page
// was already passed: {1, 1, 1} becomes {2, 2, 2}.
TEST_F(DelWizardDeleventmsg, ApplyToAllGivesEverySourceTheTypeOfTheOneShown) {
    W& w = Open();
    w.Commands_Click(W::CmdNext);
    Select(w, {1, 3, 6});
    w.Commands_Click(W::CmdNext);  // unit-test rule: straight to the removal type
    ASSERT_EQ(Shown(w), W::PageRemovalType);
    // Newly selected sources start with type 1, keep.
    EXPECT_EQ(Types(w), (std::vector<int32_t>{1, 1, 1}));
    w.Commands_Click(W::CmdNext);
    // The option index is one less than the stored type: option 1 is Remove and gives type 2,
    // option 0 is Keep and gives type 1.
    w.Options[1].Value = true;
    w.Checks[0].Value = ui::vbChecked;
    w.Checks_Click(0);
    w.Commands_Click(W::CmdNext);
    ASSERT_EQ(Shown(w), W::PageSummary);
    EXPECT_EQ(Types(w), (std::vector<int32_t>{2, 2, 2}));
    auto& summary = w.ListViews[W::ListSummary];
    ASSERT_EQ(summary.ListItems.Count(), 3);
    EXPECT_EQ(summary.ListItems(1).SubItems(1), "Remove");
    // A header click leaves the rows in the order of the selection.
    w.ListViews_ColumnClick(W::ListSummary, &summary.ColumnHeaders(1));
    // The summary is not sorted by the click, so its rows still match the order of the stored
    // selection.
    EXPECT_EQ(summary.ListItems(1).Text(), "QORSERVER Microsoft Windows");
    EXPECT_EQ(summary.ListItems(3).Text(), "QORSERVER Vexil old");
}

// A source that stays selected keeps its choice when the selection is built again, one that was
// dropped loses its entry, and a new one starts with the default. Here {2, 1} for rows 1 and 2
// becomes {2, 1, 1} for rows 1, 3 and 4.
TEST_F(DelWizardScenario1, TheSelectionIsRebuiltAfterBack) {
    W& w = Open();
    w.Commands_Click(W::CmdNext);
    auto& list = w.ListViews[W::ListSources];
    ASSERT_EQ(list.ListItems.Count(), 4);  // Grouping Windows (kind 2) is not offered
    Select(w, {1, 2});
    w.Commands_Click(W::CmdNext);
    w.Options[1].Value = true;  // the first: Remove instead of its default Keep
    w.Commands_Click(W::CmdNext);
    EXPECT_EQ(Types(w), (std::vector<int32_t>{2, 1}));
    w.Commands_Click(W::CmdBack);
    // The first Back returned from the second source to the first; this one leaves the removal
    // pages.
    w.Commands_Click(W::CmdBack);
    ASSERT_EQ(Shown(w), W::PageChoose);
    EXPECT_EQ(list.ListItems.Count(), 4);  // not loaded again
    Select(w, {1, 3, 4});
    w.Commands_Click(W::CmdNext);
    EXPECT_EQ(Names(w), (std::vector<std::string>{"Microsoft Windows", "RealTime Windows", "Oracle"}));
    // The leading 2 is the choice made before going back; the other two sources are new and have
    // the default.
    EXPECT_EQ(Types(w), (std::vector<int32_t>{2, 1, 1}));
    // RealTime Windows has no collected events: its keep option is off and Remove is stored.
    w.Commands_Click(W::CmdNext);
    EXPECT_FALSE(w.Options[0].Enabled());
    EXPECT_TRUE(w.Options[1].Value());
    // With the box disabled, the Remove forced on this source cannot be spread to the others.
    EXPECT_FALSE(w.Checks[0].Enabled());
    w.Commands_Click(W::CmdNext);
    // The second entry turns from 1 to 2 once its page is left, though the user picked nothing;
    // the third is not touched.
    EXPECT_EQ(Types(w), (std::vector<int32_t>{2, 2, 1}));
}

TEST_F(DelWizardScenario1, EverySourceShowsTheMachineItCollectsFrom) {
    W& w = Open();
    w.Commands_Click(W::CmdNext);
    auto& list = w.ListViews[W::ListSources];
    // Guards the loop: with an empty list it would check nothing and the test would pass.
    ASSERT_GT(list.ListItems.Count(), 0);
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        SCOPED_TRACE(list.ListItems(i).Text());
        // The source is taken from the list wrapper and not found by its text, since two machines
        // may have sources of the same name.
        auto source = std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(
            w.m_ListWrapper.GetObject(list.ListItems(i)));
        ASSERT_NE(source, nullptr);
        // A local source names its own machine, a remote one the machine it reads.
        const std::string machine =
            source->IsRemote() ? source->RemoteMachineName() : source->Agent()->Name();
        EXPECT_FALSE(machine.empty());
        EXPECT_EQ(list.ListItems(i).SubItems(1), machine);
    }
}

// Sorting moves the rows, so the selection has to follow the sources and not the row numbers.
TEST_F(DelWizardScenario1, SortingTheListKeepsItsSelection) {
    W& w = Open();
    w.Commands_Click(W::CmdNext);
    auto& list = w.ListViews[W::ListSources];
    Select(w, {2, 4});
    // The texts are read before the click, because afterwards rows 2 and 4 may be other sources.
    const std::string second = list.ListItems(2).Text(), fourth = list.ListItems(4).Text();
    w.ListViews_ColumnClick(W::ListSources, &list.ColumnHeaders(1));
    std::vector<std::string> selected, texts;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        texts.push_back(list.ListItems(i).Text());
        if (list.ListItems(i).Selected()) selected.push_back(list.ListItems(i).Text());
    }
    // The order ignores case, so the check compares lower-case texts; a plain comparison would put
    // all capitals first.
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end(),
                               [](auto& a, auto& b) { return rt::LCase(a) < rt::LCase(b); }));
    // Both lists are sorted because it matters which sources are selected, not where they now
    // stand.
    std::sort(selected.begin(), selected.end());
    std::vector<std::string> want{second, fourth};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(selected, want);
}

TEST_F(DelWizardScenario1, ThePreselectedSourceIsSelectedOnceTheClickHasEnded) {
    // An empty machine stands for the lab machine, and an empty source for no preselection at all.
    struct Case {
        const char* name;
        std::string machine, source;
        bool selected;
    };
    const Case cases[] = {
        {"an event source", "Test", "Oracle", true},
        {"a user information source", "", "Grouping Windows", false},
        {"none", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Src pre = c.source.empty() ? nullptr : Source(c.machine.empty() ? Lab() : c.machine, c.source);
        W& w = Open(pre);
        w.Commands_Click(W::CmdNext);
        // The preselection is put off until the click has ended, so the waiting events must run
        // before the selection is counted.
        ui::DoEvents();
        auto& list = w.ListViews[W::ListSources];
        int selected = 0;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
            selected += list.ListItems(i).Selected() ? 1 : 0;
        // A user information source is not offered in this list, so preselecting one gives the
        // same result as none: no selected row and Next disabled.
        EXPECT_EQ(selected, c.selected ? 1 : 0);
        EXPECT_EQ(w.Commands[W::CmdNext].Enabled(), c.selected);
        if (c.selected) {
            EXPECT_EQ(list.SelectedItem()->Text(), c.source);
        }
        w.Unload();
        ui::DoEvents();  // a late preselection step of an unloaded wizard does nothing
    }
}

// ---------------------------------------------------------------- remote machines

TEST_F(DelWizardDeleventmsg, MachinesGoOnlyWithAllTheirRemoteSources) {
    auto server = app->GetAgentByName("QORSERVER");
    // Serves as the pattern for the two added sources, which take their platform type from it.
    Src winType = Source("QORSERVER", "Remote Windows 1");
    ASSERT_NE(winType, nullptr);
    auto add = [&](const std::string& name, const std::string& machine) {
        return server->LogPlatformInstances()->Add(winType->PlatformType(), name, machine, true, "29.1.13");
    };
    // Two spellings of one machine, each with one source. The machine counts 2 sources because it
    // ignores case, while the selection counts 1 under each spelling, so 1 is never equal to 2 and
    // the machine stays even with both selected.
    Src upper = add("Remote Windows 5", "REMOTE05");
    Src lower = add("Remote Windows 6", "remote05");
    struct Case {
        const char* name;
        std::vector<Src> selected;
        std::vector<std::string> machines;
    };
    auto s = [&](const char* n) { return Source("QORSERVER", n); };
    // REMOTE01 has two sources: selecting both gives 2 of 2 and the machine goes, selecting one
    // gives 1 of 2 and it stays. REMOTE02 and REMOTE03 go together in a single run.
    const Case cases[] = {
        {"both sources of one machine", {s("Remote Windows 1"), s("Remote Windows 2")}, {"REMOTE01"}},
        {"one of its two sources", {s("Remote Windows 1")}, {}},
        {"two machines", {s("Remote Windows 3"), s("Remote Windows 4")}, {"REMOTE02", "REMOTE03"}},
        {"a local source", {s("Oracle")}, {}},
        {"nothing selected", {}, {}},
        // The machine's own count ignores case, the selection's does not.
        {"names differing in case", {upper, lower}, {}},
        {"one of two names differing in case", {upper}, {}},
    };
    // One wizard serves all the cases, so the machine list must be built anew on each call; a name
    // left from the case before would fail the next comparison.
    W& w = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<Src, int32_t>> entries;
        for (auto& src : c.selected) entries.push_back({src, 2});
        Entries(w, entries);
        // The return value must agree with the list: true exactly when at least one machine is
        // named.
        EXPECT_EQ(w.GetMachinesToBeRemoved(), !c.machines.empty());
        EXPECT_EQ(w.m_MachinesToRemove, c.machines);
    }
}

// ---------------------------------------------------------------- the deletion and its report

TEST_F(DelWizardScenario1, ADeletionGoesOnPastAFailingSourceAndReportsBoth) {
    Src server = Source("QORSERVER", "Microsoft Windows");
    Src realTime = Source(Lab(), "RealTime Windows");  // no collect schedule: it cannot be kept
    Src oracle = Source("Test", "Oracle");
    auto& window = Window();
    W& w = Open();
    // The failing source stands in the middle on purpose. Keeping it needs a collect schedule it
    // does not have, and the third entry then shows that the run went on.
    Entries(w, {{server, 2}, {realTime, 1}, {oracle, 2}});
    auto results = w.ExecuteDeletion();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].Deleted);
    EXPECT_FALSE(results[1].Deleted);
    // This is run-time error 91, the number that appears in the report line below.
    EXPECT_EQ(results[1].ErrorNumber, rt::errc::ObjectNotSet);
    EXPECT_TRUE(results[2].Deleted);
    EXPECT_EQ(app->GetAgentByName("Test")->LogPlatformInstances()->Count(), 0);
    EXPECT_EQ(w.Texts[2].Text(), "Deleting '" + oracle->Name() + "'...");
    // The bar counts handled sources, so the failed one moves it too: 3 for two deletions and one
    // failure.
    EXPECT_EQ(w.ProgressBars[0].Value(), 3);
    // The failed source causes no grid update, so its row stays visible.
    EXPECT_EQ(window.said, (std::vector<std::string>{"DeleteGridRows " + server->Name(),
                                                     "DeleteGridRows " + oracle->Name()}));
    w.ShowReport(results);
    EXPECT_EQ(w.Texts[0].Text(),
              "Successfully deleted: \r\n\r\n" + server->Name() + "\r\n" + oracle->Name() + "\r\n");
    const std::string failed = w.Texts[1].Text();
    const std::string line = "Error '91 for '" + realTime->Name() + "': ";
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // text begins.
    EXPECT_EQ(failed.rfind("There were errors; not deleted: \r\n\r\n" + line, 0), 0u) << failed;
    // The 2 stands for the closing line break. A longer text means that an error message follows
    // the colon.
    EXPECT_GT(failed.size(),
              std::string("There were errors; not deleted: \r\n\r\n").size() + line.size() + 2);
    EXPECT_TRUE(w.Texts[0].Visible());
    EXPECT_TRUE(w.Texts[1].Visible());
    EXPECT_TRUE(w.Pictures[2].Visible());
}

// When only one of the two report boxes has something to show, it takes the room of both.
TEST_F(DelWizardScenario1, TheReportBoxesFollowWhatHappened) {
    struct Case {
        const char* name;
        // False puts in the source that cannot be kept, with type 1, so its entry fails for
        // certain.
        bool first, second;  // whether each of the two sources can be handled
        bool box0, box1;
    };
    const Case cases[] = {
        {"all deleted", true, true, true, false},
        {"all failed", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartScenario(Scenario());
        W& w = Open();
        // The layout is noted before the report, because ShowReport moves and resizes the boxes.
        const int32_t height0 = w.Texts[0].Height(), height1 = w.Texts[1].Height(), top0 = w.Texts[0].Top();
        const int32_t left1 = w.Texts[1].Left(), width1 = w.Texts[1].Width();
        Src a = Source("QORSERVER", "Microsoft Windows"), b = Source("Test", "Oracle");
        Src rt1 = Source(Lab(), "RealTime Windows");
        // In "all failed" the same source is entered twice. That works because a failed entry
        // leaves it in place to fail again.
        Entries(w, {{c.first ? a : rt1, c.first ? 2 : 1}, {c.second ? b : rt1, c.second ? 2 : 1}});
        w.ShowReport(w.ExecuteDeletion());
        EXPECT_EQ(w.Texts[0].Visible(), c.box0);
        EXPECT_EQ(w.Texts[1].Visible(), c.box1);
        EXPECT_EQ(w.Pictures[2].Visible(), c.box1);
        if (c.box0) {
            EXPECT_EQ(w.Texts[0].Height(), 2 * height0);
        }
        if (c.box1) {
            // The error box moves up to where the success box was, and its picture moves with it;
            // left edge and width stay as they were.
            EXPECT_EQ(w.Texts[1].Top(), top0);
            EXPECT_EQ(w.Texts[1].Height(), 2 * height1);
            EXPECT_EQ(w.Texts[1].Left(), left1);
            EXPECT_EQ(w.Texts[1].Width(), width1);
            EXPECT_EQ(w.Pictures[2].Top(), top0);
        }
        w.Unload();
    }
}

TEST_F(DelWizardScenario1, NothingSelectedMakesNoEngineCall) {
    W& w = Open();
    // Cleared after the wizard has loaded, so only calls made by the deletion itself would show
    // up.
    app->ClearUnitTestCalls();
    auto results = w.ExecuteDeletion();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(app->UnitTestCalls(), std::vector<std::string>{});
    w.ShowReport(results);
    EXPECT_FALSE(w.Texts[0].Visible());
    EXPECT_FALSE(w.Texts[1].Visible());
    // The general text stays because no source name was ever put into it.
    EXPECT_EQ(w.Texts[2].Text(), "Deleting...");
}

TEST_F(DelWizardScenario1, AKeptSourceKeepsItsEventsWithScheduleNeverProfileNoneInactive) {
    Src lab = Source(Lab(), "Microsoft Windows");
    // The number is noted beforehand so that the kept events can be compared exactly. A source
    // without events could not show that any were kept.
    const int32_t events = lab->CollectedEventCount();
    ASSERT_GT(events, 0);
    auto& window = Window();
    W& w = Open();
    Entries(w, {{lab, 1}});
    auto results = w.ExecuteDeletion();
    ASSERT_TRUE(results.at(0).Deleted);
    // Looked up again, so the checks see what the engine has now and not just the pointer taken
    // before the run.
    Src again = Source(Lab(), "Microsoft Windows");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CollectedEventCount(), events);
    EXPECT_TRUE(again->CollectSchedule()->IsNever());
    EXPECT_EQ(again->AuditProfile(), -1);
    EXPECT_FALSE(again->Active());
    // Keeping the source on its machine does not keep it in the database's list of sources.
    EXPECT_FALSE(app->Databases()->Item("GEM1")->LogPlatformInstances()->Contains(again));
    // The row stays in the grid, so its cells are updated and no row is deleted.
    EXPECT_EQ(window.said, (std::vector<std::string>{"UpdatePlatformCells " + lab->Name()}));
    EXPECT_EQ(w.Texts[2].Text(), "Deleting...");
}

// The update belongs to the run and not to the single source: it comes once at the end, if a
// syslog source was among those removed.
TEST_F(DelWizardUpesproprt, TheSyslogConfigurationIsUpdatedOnceAfterTheRunOutsideTheUnitTestMode) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int32_t>> sources;
        bool normalMode;
        int32_t updates;
    };
    const Case cases[] = {
        {"a removed syslog source", {{"Syslog", 2}, {"Vexil", 2}}, true, 1},
        {"no syslog source", {{"Vexil", 2}}, true, 0},
        {"the unit-test mode", {{"Syslog", 2}}, false, 0},
    };
    // Declared outside the loop, so it outlives each wizard that works with it.
    NormalModeEngine normal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartScenario(Scenario());
        // A null engine means the unit-test mode, in which the same removal must cause no update.
        ErrorFeedback::SetErrorPathEngine(c.normalMode ? &normal : nullptr);
        W& w = Open();
        std::vector<std::pair<Src, int32_t>> entries;
        for (auto& [n, t] : c.sources) entries.push_back({Source(Lab(), n), t});
        Entries(w, entries);
        // Only the difference counts, so updates made before this point do not matter.
        const int32_t before = app->SyslogConfigurationUpdates();
        w.ExecuteDeletion();
        EXPECT_EQ(app->SyslogConfigurationUpdates() - before, c.updates);
        // Back to the unit-test mode before the wizard unloads and the next scenario starts.
        ErrorFeedback::SetErrorPathEngine(nullptr);
        w.Unload();
    }
}

TEST_F(DelWizardSyslogFails, AFailedSyslogUpdateStillShowsTheReportWithALineOnIt) {
    NormalModeEngine normal;
    ErrorFeedback::SetErrorPathEngine(&normal);
    W& w = Open();
    w.Commands_Click(W::CmdNext);
    auto& list = w.ListViews[W::ListSources];
    // Rows count from 1, so 0 means that no Syslog row was found.
    int32_t syslog = 0;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
        if (list.ListItems(i).Text() == "Syslog") syslog = i;
    ASSERT_NE(syslog, 0);
    Select(w, {syslog});
    w.m_TestUsesListSelection = true;
    // One selected source needs three clicks: its removal type, the summary, and the deletion with
    // the completing page.
    for (int i = 0; i < 3; ++i) w.Commands_Click(W::CmdNext);
    ASSERT_EQ(Shown(w), W::PageCompleting);
    // The source itself was deleted and is listed as a success. Only the configuration update
    // failed, and that gets its line in the error box.
    EXPECT_EQ(Source(Lab(), "Syslog"), nullptr);
    EXPECT_NE(w.Texts[0].Text().find(app->TestSetting("lab.machine") + " Syslog"), std::string::npos);
    EXPECT_TRUE(w.Texts[1].Visible());
    EXPECT_NE(w.Texts[1].Text().find("The Syslog configuration was not updated: "), std::string::npos)
        << w.Texts[1].Text();
    // The wait cursor must be taken back on the failing path too, or it would stay on after the
    // run.
    EXPECT_TRUE(core::HourglassStack().empty());
}

// Each text is set in one box while the other is checked again, so a state shared by both boxes
// would show up as a wrong scroll bar.
TEST_F(DelWizardScenario1, EachReportBoxKeepsItsOwnScrollBarState) {
    W& w = Open();
    std::string tall;
    // Sixty short lines are too tall for the box but not too wide, while the 400 characters
    // further down are a single line with the opposite effect.
    for (int i = 0; i < 60; ++i) tall += "line " + std::to_string(i) + "\r\n";
    w.Texts[1].Text = tall;  // overflows: its bar stays
    EXPECT_TRUE(w.Texts[1].VScrollVisible());
    w.Texts[0].Text = "short";  // fits: its bar goes
    EXPECT_FALSE(w.Texts[0].VScrollVisible());
    w.Texts[1].Text = tall + "one more\r\n";
    EXPECT_TRUE(w.Texts[1].VScrollVisible());
    w.Texts[0].Text = tall;
    EXPECT_TRUE(w.Texts[0].VScrollVisible());
    w.Texts[1].Text = std::string(400, 'x');  // wide: a horizontal bar, no vertical one
    EXPECT_TRUE(w.Texts[1].HScrollVisible());
    EXPECT_FALSE(w.Texts[1].VScrollVisible());
    // Box 1 has just lost its vertical bar; box 0 must still have its own.
    EXPECT_TRUE(w.Texts[0].VScrollVisible());
}

TEST_F(DelWizardScenario1, TheCoverageHookRaisesOnlyWithTheTestFlagAndTheClickRaisesItAgain) {
    W& w = Open();
    w.Commands_Click(W::CmdNext);
    EXPECT_EQ(Shown(w), W::PageChoose);
    // Set after the first click, which had to work normally. From here on the handlers raise the
    // test error.
    w.m_TestMode = true;
    try {
        w.Commands_Click(0);
        // Reached only if the click returned without an error, since a raised one leaves the block
        // at once.
        ADD_FAILURE() << "no error raised";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), 60000);
        EXPECT_EQ(e.Source(), "frmDelEventSourceWizard_Commands_Click");
    }
    // The error state is global and survives the catch, so it is cleared before the next handler
    // runs.
    rt::Err().Clear();
    w.Images_Click(0);  // reported, not raised
    w.Unload();
    // Unloading switches the flag off, so the error cannot be raised in a later use of the wizard.
    EXPECT_FALSE(w.m_TestMode);
    w.Unload();  // an unloaded wizard unloads again quietly
}

// ---------------------------------------------------------------- the remove dialog

namespace {

// The dialog is modal, so a test cannot act on it after the call that shows it. Its actions are
// handed over beforehand and run while the dialog is open.
class RemoveDialogTest : public DeleteWizardTest {
  protected:
    // Shows the dialog for the source; drive acts on it while it is shown.
    void Remove(Src source, std::function<void(frmRemoveEventSourceSelect&)> drive) {
        // Reset first, so that a true value afterwards proves this call opened the dialog. Checks
        // placed inside drive would be passed over silently if it never did.
        shown = false;
        // Registered before the dialog is asked for, because RemoveEventSource does not return
        // until the dialog has closed.
        ui::headless().ScriptModal("frmRemoveEventSourceSelect", [&, drive](ui::Form& f) {
            shown = true;
            auto& d = dynamic_cast<frmRemoveEventSourceSelect&>(f);
            d.Form_Activate();
            drive(d);
            // OK and Cancel may already have closed the dialog. If drive left it open, it is
            // closed here so that the modal call can end.
            if (d.IsLoaded()) d.Unload();
        });
        frmRemoveEventSourceSelect::instance().RemoveEventSource(source);
    }
    // The dialog goes first, and the base teardown then releases the window it reports to.
    void TearDown() override {
        frmRemoveEventSourceSelect::releaseInstance();
        DeleteWizardTest::TearDown();
    }
    bool shown = false;
};
class RemoveDialogScenario1 : public RemoveDialogTest {};
class RemoveDialogDelsysagent : public RemoveDialogTest {
  protected:
    std::string Scenario() const override { return "delsysagent"; }
};

}  // namespace

// With no collected events there is no choice between keep and remove. The dialog stays away, and
// the call alone writes nothing and leaves the source in place.
TEST_F(RemoveDialogScenario1, NoDialogForASourceWithoutCollectedEvents) {
    Src oracle = Source("Test", "Oracle");
    ASSERT_EQ(oracle->CollectedEventCount(), 0);
    app->ClearUnitTestCalls();
    frmRemoveEventSourceSelect::instance().RemoveEventSource(oracle);
    EXPECT_FALSE(frmRemoveEventSourceSelect::instance().IsLoaded());
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    EXPECT_NE(Source("Test", "Oracle"), nullptr);
}

TEST_F(RemoveDialogScenario1, AnInactiveSourceCanOnlyBeRemoved) {
    Src lab = Source(Lab(), "Microsoft Windows");
    // Must happen before the dialog opens, since the state of the source decides which options are
    // offered.
    lab->Active(false);
    Window();
    Remove(lab, [](frmRemoveEventSourceSelect& d) {
        EXPECT_FALSE(d.Options[0].Enabled());
        EXPECT_TRUE(d.Options[1].Value());
        // Clicks on a label and a picture must not get round the disabled option, so Remove has to
        // be still chosen afterwards.
        d.Labels_Click(2);
        d.Images_Click(0);
        EXPECT_TRUE(d.Options[1].Value());
        d.Commands_Click(frmRemoveEventSourceSelect::CmdOK);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(Source(Lab(), "Microsoft Windows"), nullptr);
}

TEST_F(RemoveDialogScenario1, CancelMakesNoEngineCall) {
    Src lab = Source(Lab(), "Microsoft Windows");
    // Cleared after the lookup, so Writes() can contain only what the dialog caused.
    app->ClearUnitTestCalls();
    Remove(lab, [](frmRemoveEventSourceSelect& d) {
        EXPECT_EQ(d.Texts[0].Text(), d.m_EventSource->Name());
        d.Commands_Click(frmRemoveEventSourceSelect::CmdCancel);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    EXPECT_TRUE(Source(Lab(), "Microsoft Windows")->Active());
}

TEST_F(RemoveDialogScenario1, KeepingSetsNeverNoneAndInactiveAndTellsTheGrid) {
    Src lab = Source(Lab(), "Microsoft Windows");
    auto& window = Window();
    // OK without touching the options: for an active source with events, Keep is the default.
    Remove(lab, [](frmRemoveEventSourceSelect& d) { d.Commands_Click(frmRemoveEventSourceSelect::CmdOK); });
    Src kept = Source(Lab(), "Microsoft Windows");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->CollectSchedule()->IsNever());
    EXPECT_EQ(kept->AuditProfile(), -1);
    EXPECT_FALSE(kept->Active());
    EXPECT_GT(kept->CollectedEventCount(), 0);
    // Unlike the wizard, which updates the cells, the dialog updates the image and audit profile
    // of the row and then the menus.
    EXPECT_EQ(window.said,
              (std::vector<std::string>{"UpdatePlatformImageAndAuditProfile " + lab->Name(), "UpdateMenus"}));
}

// The machine has no system agent and loses its last source, so it goes too. The three cases
// differ in who has to be told about that.
TEST_F(RemoveDialogDelsysagent, RemovingTheLastSourceOfAMachineWithoutSystemAgent) {
    struct Case {
        const char* name;
        bool classic, gridFocused;
        // The calls expected in exactly this order: source row, machine row if the machine grid
        // has the focus, menus.
        std::vector<std::string> said;
        // Whether the machine's tree node is still there afterwards. In the grid layout the tree
        // is not touched, so it stays.
        bool machineNode;
    };
    const Case cases[] = {
        {"tree", true, false, {"UpdateMenus"}, false},
        {"grid with the Machine View focused",
         false,
         true,
         {"DeleteGridRows DELSYS01 Microsoft Windows", "DeleteGridRows machine DELSYS01", "UpdateMenus"},
         true},
        {"grid otherwise", false, false, {"DeleteGridRows DELSYS01 Microsoft Windows", "UpdateMenus"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartScenario(Scenario());
        // A new window for each case, so that its recorded calls and its tree begin empty.
        RecordingWindow::releaseInstance();
        app->Settings()->ClassicMode(c.classic);
        auto machine = app->GetAgentByName("DELSYS01");
        // The machine starts with another source, which has to go first so that the one left is
        // really its last.
        machine->LogPlatformInstances()->Remove(Source("DELSYS01", "Oracle"));
        machine->RemoveSysAgent();
        // Fetched again so that the machine without its agent is the one checked and put into the
        // tree.
        machine = app->GetAgentByName("DELSYS01");
        ASSERT_FALSE(machine->HasSysAgent());
        Src last = Source("DELSYS01", "Microsoft Windows");
        ASSERT_GT(last->CollectedEventCount(), 0);
        auto& window = Window();
        window.machineGridFocused = c.gridFocused;
        // The nodes are added in the grid cases as well; otherwise their staying could not be
        // checked.
        ui::Node& machineNode = window.tree.AddNode({}, {}, machine, "DELSYS01");
        window.tree.AddNode(machineNode, 4, last, "Microsoft Windows");
        Remove(last, [](frmRemoveEventSourceSelect& d) {
            d.Options[1].Value = true;
            d.Commands_Click(frmRemoveEventSourceSelect::CmdOK);
        });
        EXPECT_EQ(Source("DELSYS01", "Microsoft Windows"), nullptr);
        EXPECT_EQ(window.said, c.said);
        // The lookup gives null for a machine without a node, so the comparison covers both
        // outcomes.
        EXPECT_EQ(window.tree.GetNode(machine) != nullptr, c.machineNode);
        EXPECT_TRUE(core::HourglassStack().empty());
    }
}

TEST_F(RemoveDialogScenario1, RemovingASourceOfAMachineWithSystemAgentSelectsTheNextNode) {
    app->Settings()->ClassicMode(true);
    auto& window = Window();
    auto machine = app->GetAgentByName(Lab());
    ui::Node& machineNode = window.tree.AddNode({}, {}, machine, Lab());
    Src lab = Source(Lab(), "Microsoft Windows");
    window.tree.AddNode(machineNode, 4, lab, "Microsoft Windows");
    // A second source after the first gives the tree a neighbour to select when the first one is
    // removed.
    window.tree.AddNode(machineNode, 4, Source(Lab(), "RealTime Windows"), "RealTime Windows");
    Remove(lab, [](frmRemoveEventSourceSelect& d) {
        d.Options[1].Value = true;
        d.Commands_Click(frmRemoveEventSourceSelect::CmdOK);
    });
    // The machine still has its system agent and another source, so only the source's node goes
    // and the selection moves on to the next one.
    EXPECT_NE(window.tree.GetNode(machine), nullptr);
    ASSERT_NE(window.Tree->SelectedItem(), nullptr);
    EXPECT_EQ(window.Tree->SelectedItem()->Text(), "RealTime Windows");
}
