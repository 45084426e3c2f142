// The Add Real-time Event Source wizard's lists: the relay machines and their
// order, the real-time types and the proposed names, the name box and Next,
// the property rows' edit triggers (a password row goes to the password
// dialog), the database lists' clicks, and the roll-back of what a run added.
#include "AlertsTest.h"
#include "alerts/frmAddRealTimeAlertSource.h"
#include "alerts/frmPasswordProperty.h"
#include "support/AuditWindowStub.h"

using namespace alertstest;
using W = frmAddRealTimeAlertSource;
using V = std::vector<std::string>;

namespace {

// The System Audit window: records what the wizard tells it.
class AuditWindow : public support::AuditWindowStub<AuditWindow> {
  public:
    void RefreshAudit() override { said.push_back("RefreshAudit"); }
    void RefreshView() override { said.push_back("RefreshView"); }
    std::vector<std::string> said;
};

// The fixture holds no wizard of its own: the wizard and the Audit window are single instances
// reached through instance(), so a state left in either would carry over into the next test unless
// TearDown released both.
class SourceListsTest : public AlertsTest {
  protected:
    void TearDown() override {
        // hasInstance() is asked first because instance() makes a wizard when there is none;
        // without it a test that had released its own would get a new one here.
        if (W::hasInstance() && W::instance().IsLoaded()) W::instance().Unload();
        // The wizard goes before the Audit window it reports to, and the base's TearDown comes
        // last, while neither window is left to look at the scenario.
        W::releaseInstance();
        AuditWindow::releaseInstance();
        AlertsTest::TearDown();
    }
    // The wizard loaded on the scenario, the System Audit window up.
    W& Wizard(const std::string& scenario, const std::string& machine = {}) {
        StartScenario(scenario);
        return Loaded(machine);
    }
    // Expects a started scenario. Tests that start theirs with an overlay call this directly,
    // since Wizard() would start the plain scenario instead.
    W& Loaded(const std::string& machine = {}) {
        AuditWindow::instance().Show();
        auto& w = W::instance();
        // Handed in before Show, so the name is in place however early the wizard reads it. An
        // empty name stands for no machine handed in.
        w.MachineName(machine);
        w.Show();
        ui::DoEvents();
        // Drops what the loading left in the headless record, so that a test sees its own actions
        // there.
        ui::headless().Clear();
        return w;
    }
    // The rows count from 1 and the result from 0: row 2 of the list is element 1 here.
    static V Texts(ui::ListView& list) {
        V out;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i) out.push_back(list.ListItems(i).Text());
        return out;
    }
    static std::string Selected(ui::ListView& list) {
        auto* item = list.SelectedItem.Raw().get();
        return item ? item->Text() : "<none>";
    }
    std::string Lab() { return app->TestSetting("lab.machine"); }
    // Compares the name exactly, case included, and returns the first match, or null when the
    // machine has no such source.
    static std::shared_ptr<vrdeng50::clsLogPlatformInstance> SourceOn(
        const std::shared_ptr<vrdeng50::clsAgent>& m, const std::string& name) {
        for (auto& s : m->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == name) return s;
        return nullptr;
    }
};

}  // namespace

// ---------------------------------------------------------------- machines

TEST_F(SourceListsTest, TheMachinesAreTheRootsWindowsMachinesWithAnActuatorThenTheGroupsOnes) {
    struct Case {
        const char* what;
        std::string preselected;
        // "${lab}" is a marker of this table: the machine's name comes from the settings at run
        // time, so the check below puts Lab() in its place.
        std::string selected;
    };
    const Case cases[] = {
        {"no machine handed in: the first", "", "${lab}"},
        {"one handed in, in another case", "aixrelay", "AIXRELAY"},
        {"an unknown one: the first", "NOSUCH", "${lab}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& w = Wizard("addrtacolwithrollback", c.preselected);
        w.FillMachines();
        auto& list = w.ListView.get();
        EXPECT_EQ(Texts(list), (V{Lab(), "AIXRELAY", "QORSERVER", "QORCONSOLE"}));
        EXPECT_EQ(list.ColumnHeaders(1).Text(), "Host Name");
        EXPECT_EQ(list.ListItems(2).SmallIcon().ToLong(), 22);
        EXPECT_EQ(Selected(list), c.selected == "${lab}" ? Lab() : c.selected);
        EXPECT_TRUE(w.m_MachineListFilled);
        // Each hourglass the fill put up must have been taken down again by the time it returns.
        EXPECT_TRUE(core::HourglassStack().empty());
        // Filled once per run: a machine added meanwhile is not listed.
        app->AgentsRoot()->AgentGroups()->Item(1)->Agents()->RemoveItem(app->GetAgentByName("AIXRELAY"));
        w.FillMachines();
        // AIXRELAY has just been taken out of its group, so a real refill would give 3 rows. The
        // count stays at 4 because the second call leaves the list as it is.
        EXPECT_EQ(list.ListItems.Count(), 4);
        // The next case needs a new instance: on this one the list counts as filled, and the next
        // preselection would not be applied.
        w.Unload();
        W::releaseInstance();
    }
}

TEST_F(SourceListsTest, WithoutAnActuatorARootMachineIsLeftOutAndAGroupsMachineIsListedUntested) {
    // The root's machine has no Actuator; the group's machine is listed untested.
    StartWith("addrtacolwithmachfail",
              {{"machines",
                {{"agents",
                  {{{"id", "12.1.3"}, {"name", "${lab.machine}"}, {"sysAgent", false}},
                   {{"id", "12.1.1"}, {"name", "QORSERVER"}, {"remove", true}},
                   {{"id", "12.1.2"}, {"name", "QORCONSOLE"}, {"sysAgent", false}}}},
                 {"groups",
                  {{{"name", "New"},
                    {"agents",
                     {{{"id", "12.1.5"},
                       {"name", "AIXRELAY"},
                       {"address", "10.10.0.5"},
                       {"port", 5400},
                       {"agentType", 1},
                       {"os", "29.1.12"},
                       {"sysAgent", false},
                       {"status", 1}}}}}}}}}});
    // Loaded(), not Wizard(): the overlay's scenario is running already and must not be started
    // over.
    auto& w = Loaded();
    w.FillMachines();
    // The lab machine and QORCONSOLE drop out because their sysAgent is false, and QORSERVER is
    // removed. AIXRELAY has sysAgent false too, yet it is listed, because it comes from a group
    // and not from the root.
    EXPECT_EQ(Texts(w.ListView.get()), V{"AIXRELAY"});
    EXPECT_EQ(Selected(w.ListView.get()), "AIXRELAY");
    // Needs the selection FillMachines made: the types shown are those of the machine selected in
    // the first list.
    w.FillSourceTypes();
    EXPECT_EQ(Texts(w.ListViewType.get()), V{"RealTime AIX"});
    EXPECT_EQ(w.plTypeName->Text(), "RealTime AIX");
}

// OTHERCASE stands at the root with sysAgent true, so the spelling of its system's name is all
// that could keep it out. An exact comparison with "Microsoft Windows" would lose the fourth row.
TEST_F(SourceListsTest, AWindowsTypeNamedInAnotherCaseCounts) {
    StartWith("addrtacolwithmachfail", {{"ostypes",
                                         {{{"id", "29.1.90"},
                                           {"name", "MICROSOFT windows"},
                                           {"platformTypes", {{{"name", "RealTime Other"}, {"kind", 1}}}}}}},
                                        {"machines",
                                         {{"agents",
                                           {{{"id", "12.1.9"},
                                             {"name", "OTHERCASE"},
                                             {"address", "10.10.0.9"},
                                             {"port", 5400},
                                             {"agentType", 1},
                                             {"os", "29.1.90"},
                                             {"sysAgent", true},
                                             {"status", 1}}}}}}});
    auto& w = Loaded();
    w.FillMachines();
    EXPECT_EQ(Texts(w.ListView.get()), (V{Lab(), "QORSERVER", "QORCONSOLE", "OTHERCASE"}));
}

TEST_F(SourceListsTest, NoMachineAtAllFailsWithTheTwoLineText) {
    auto& w = Wizard("addrtacolwithmachfail");
    auto root = app->AgentsRoot()->Agents();
    // Emptying the root is enough in this scenario: no group's machine appears in its list, as the
    // test above shows.
    for (auto& m : root->Items()) root->RemoveItem(m);
    EXPECT_ANY_THROW(w.FillMachines());
    // The failure is told twice: by the exception, and by this text, which the failure page shows
    // to the user.
    EXPECT_EQ(w.m_FailureText,
              "Cannot not find any Machines. Please restart the Vorlane Management Console.\r\n"
              "Contact your Vorlane support provider if the problem persists.");
    // A failed fill must not count as the run's one fill, so the flag stays down.
    EXPECT_FALSE(w.m_MachineListFilled);
    // The test calls FillMachines itself and so also has to clear any hourglass the exception left
    // behind, or it would show up in a later test's check of the stack.
    core::CancelHourglass();
}

// ---------------------------------------------------------------- types and names

TEST_F(SourceListsTest, TheTypesFollowTheChosenMachineAndProposeAFreeName) {
    auto& w = Wizard("addrtacolwkschdle");
    w.FillMachines();
    w.FillSourceTypes();
    auto& types = w.ListViewType.get();
    // An ASSERT, because row 11 is clicked below and must exist.
    ASSERT_EQ(types.ListItems.Count(), 11);
    EXPECT_EQ(types.ColumnHeaders(1).Text(), "Real-time Event Source Type");
    EXPECT_EQ(Selected(types), "RealTime IIS");
    EXPECT_EQ(w.plTypeName->Text(), "RealTime IIS");
    EXPECT_TRUE(w.m_MachineChanged);
    EXPECT_EQ(w.m_LastMachine, Lab());
    // The eleventh: the machine has a source of that name already.
    w.ListViewType_ItemClick(types.ListItems(11));
    // The type's own name is proposed while it is free, as with RealTime IIS above. Here it is
    // taken, so a number is added, and the first one tried is 2.
    EXPECT_EQ(w.plTypeName->Text(), "RealTime Windows-2");

    // The same machine again: nothing refilled, the change not raised again.
    w.m_MachineChanged = false;
    // "Kept" serves as a probe: a refill would select a type and write its proposed name over it.
    // m_LastMachine still names the selected machine, so the text has to survive.
    w.plTypeName->Text = "Kept";
    w.FillSourceTypes();
    EXPECT_FALSE(w.m_MachineChanged);
    EXPECT_EQ(w.plTypeName->Text(), "Kept");

    // The second machine: its own types.
    w.ListView->SelectedItem = w.ListView->ListItems(2);
    // The selection was set without a click, so FillSourceTypes has to find the change by itself,
    // by looking at the list when the page is entered.
    w.FillSourceTypes();
    EXPECT_TRUE(w.m_MachineChanged);
    EXPECT_EQ(Texts(types), V{"RealTime AIX"});
    EXPECT_EQ(w.plTypeName->Text(), "RealTime AIX");
    // The machine object and its system type move along with the list; left on the lab machine,
    // they would have the source added there.
    EXPECT_EQ(w.m_RelayMachine->Name(), "AIXRELAY");
    EXPECT_EQ(w.m_RelayOSType->Name(), "IBM AIX");
}

TEST_F(SourceListsTest, TheAddedTypeGetsItsNameBack) {
    auto& w = Wizard("addrtacolwkschdle");
    w.FillMachines();
    w.FillSourceTypes();
    auto& types = w.ListViewType.get();
    // These three fields are set by hand to look like a run that has added its source; nothing is
    // added to the scenario.
    w.m_SourceAdded = true;
    w.m_AddedType = "RealTime DNS";
    w.m_AddedName = "My DNS";
    w.plTypeName->Text = "typed over";
    w.ListViewType_ItemClick(types.ListItems(2));
    // The clicked row's type equals m_AddedType, so the box gets m_AddedName back and not a new
    // proposal. Row 3 is another type and gets the usual one.
    EXPECT_EQ(w.plTypeName->Text(), "My DNS");
    w.ListViewType_ItemClick(types.ListItems(3));
    EXPECT_EQ(w.plTypeName->Text(), "RealTime DHCP");
    // With the flag down the remembered type and name no longer count, although both are still
    // filled in.
    w.m_SourceAdded = false;
    w.ListViewType_ItemClick(types.ListItems(2));
    EXPECT_EQ(w.plTypeName->Text(), "RealTime DNS");
}

TEST_F(SourceListsTest, TheNameBoxGatesNextOnlyWhereTheTypeListHasItems) {
    auto& w = Wizard("addrtacolwithrollback");
    w.FillMachines();
    struct Case {
        const char* what;
        bool types;
        std::string name;
        bool before, after;
    };
    // An empty or blank name disables Next with or without types. A name enables it if the type
    // list has rows and otherwise leaves it as it was, hence the last two rows with the same name
    // and opposite starting states. Where a change is expected, "before" is the opposite of
    // "after", so a handler that did nothing would fail.
    const Case cases[] = {
        {"empty", true, "", true, false},
        {"blank", true, "   ", true, false},
        {"a name", true, "x", false, true},
        {"empty, no types", false, "", true, false},
        {"a name, no types: left disabled", false, "x", false, false},
        {"a name, no types: left enabled", false, "x", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.ListViewType->ListItems.Clear();
        if (c.types) w.ListViewType->ListItems.Add(-1, {}, "RealTime Windows");
        w.Commands[W::CommandNext].Enabled = c.before;
        w.plTypeName->Text = c.name;
        w.plTypeName_Change();
        EXPECT_EQ(w.Commands[W::CommandNext].Enabled(), c.after);
    }
}

TEST_F(SourceListsTest, ANameIsInUseOnlyInItsOwnCase) {
    auto& w = Wizard("addrtacolwkschdle");
    w.FillMachines();
    w.FillSourceTypes();
    EXPECT_TRUE(w.IsSourceNameInUse("RealTime Windows"));
    EXPECT_FALSE(w.IsSourceNameInUse("realtime windows"));
    // This is why "-2" can be proposed for the type whose own name is taken.
    EXPECT_FALSE(w.IsSourceNameInUse("RealTime Windows-2"));
}

// ---------------------------------------------------------------- properties

namespace {

// Adds a filled property list to the wizard without walking the pages, so the edit triggers can be
// tried without adding a source first.
class PropertyRowsTest : public SourceListsTest {
  protected:
    // The wizard with two property rows, a port and a password, on page 6.
    W& WithRows() {
        auto& w = Wizard("addrtacolwithrollback");
        // Names and values are parallel: list row n belongs to element n - 1 of both, and
        // m_PropCount must match their length. In the list the value is the row's text and the
        // name its first sub-item.
        w.m_PropNames = {"Listen Port", "Relay Password"};
        w.m_PropValues = {"5410", ""};
        w.m_PropCount = 2;
        w.m_PropList.SetColumns(w.ListViewProps->Width());
        w.m_PropList.Fill(w.m_PropNames, w.m_PropValues);
        // The triggers act on the selected row, so the port row is selected here; a test of the
        // password row has to move the selection.
        w.ListViewProps->SelectedItem = w.ListViewProps->ListItems(1);
        return w;
    }
    static bool Editing(W& w) { return w.ListViewProps->EditingItem() != nullptr; }
    static void EndEdit(W& w, const std::string& text) { w.ListViewProps->UserEndLabelEdit(text); }
};

}  // namespace

TEST_F(PropertyRowsTest, EachTriggerOpensTheValuesEditorOnce) {
    struct Case {
        const char* what;
        std::function<void(W&)> trigger;
        bool opens;
    };
    // The first two rows belong together: a double click merely notes a request, and the mouse-up
    // that follows opens the editor. A mouse-up with no request before it must do nothing, or each
    // plain click would start an edit.
    const Case cases[] = {
        {"double click, then the mouse-up",
         [](W& w) {
             w.ListViewProps_DblClick();
             EXPECT_FALSE(Editing(w)) << "before the button is released";
             w.ListViewProps_MouseUp(1, 0, 10, 10);
         },
         true},
        {"a mouse-up alone", [](W& w) { w.ListViewProps_MouseUp(1, 0, 10, 10); }, false},
        {"F2", [](W& w) { w.ListViewProps_KeyDown(113, 0); }, true},
        {"Shift+F2", [](W& w) { w.ListViewProps_KeyDown(113, 1); }, true},
        {"another key", [](W& w) { w.ListViewProps_KeyDown(13, 0); }, false},
        {"&Edit", [](W& w) { w.EditProperty(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& w = WithRows();
        c.trigger(w);
        EXPECT_EQ(Editing(w), c.opens);
        // Ending the edit hands in the new text, which has to reach both m_PropValues and the row.
        // Where no editor opened, both keep "5410".
        if (Editing(w)) EndEdit(w, "5500");
        EXPECT_EQ(w.m_PropValues[0], c.opens ? "5500" : "5410");
        EXPECT_EQ(w.ListViewProps->ListItems(1).Text(), c.opens ? "5500" : "5410");
        // The double click's request is spent: the next mouse-up opens nothing.
        w.ListViewProps_MouseUp(1, 0, 10, 10);
        EXPECT_FALSE(Editing(w));
        w.Unload();
        W::releaseInstance();
    }
}

TEST_F(PropertyRowsTest, APasswordRowGoesToThePasswordDialogNeverInPlace) {
    auto& w = WithRows();
    w.ListViewProps->SelectedItem = w.ListViewProps->ListItems(2);
    int shown = 0;
    // Scripted before the key press, because the dialog runs modally inside that call and has to
    // be answered there.
    ui::headless().ScriptModal("frmPasswordProperty", [&](ui::Form& f) {
        ++shown;
        auto& d = static_cast<frmPasswordProperty&>(f);
        d.Texts[frmPasswordProperty::TextNew].UserSetText("Relay-5");
        d.Texts[frmPasswordProperty::TextConfirm].UserSetText("Relay-5");
        d.UserPressEnter();
    });
    w.ListViewProps_KeyDown(113, 0);
    // Counted because a script that never ran would leave its own steps unchecked.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Editing(w));
    EXPECT_EQ(w.m_PropValues, (V{"5410", "Relay-5"}));
    // The row shows the mask while m_PropValues holds the text as typed, so the list must not be
    // used to read a password back.
    EXPECT_EQ(w.ListViewProps->ListItems(2).Text(), "*******");
    EXPECT_EQ(w.ListViewProps->ListItems(2).SubItems(1), "Relay Password");
}

// ---------------------------------------------------------------- database lists

TEST_F(SourceListsTest, TheRealTimeListEnablesNextOnlyWithADatabaseChosen) {
    auto& w = Wizard("addrtacolwithrollback");
    w.ShowPage(W::PageRealTimeDatabase);
    auto& list = w.ListViewsDB[W::ListRealTime];
    // The page's own rows are replaced, so the test does not depend on which databases the
    // scenario offers.
    list.ListItems.Clear();
    for (const char* name : {"GEM1", "GEM2"}) list.ListItems.Add(-1, {}, name);
    list.SelectedItem = nullptr;
    // Enabled first, so that finding it disabled afterwards can be put down to the click handler.
    w.Commands[W::CommandNext].Enabled = true;
    // A click with no row selected, as on the empty part of the list.
    w.ListViewsDB_Click(W::ListRealTime);
    EXPECT_FALSE(w.Commands[W::CommandNext].Enabled());
    list.UserClickItem(list.ListItems(2));
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
    // The load list's clicks leave Next alone.
    w.Commands[W::CommandNext].Enabled = false;
    w.ListViewsDB_Click(W::ListLoad);
    EXPECT_FALSE(w.Commands[W::CommandNext].Enabled());
}

TEST_F(SourceListsTest, ASecondClickOnTheLoadDatabaseTakesTheChoiceBackAndAThirdMakesItAgain) {
    auto& w = Wizard("addrtacolwithrollback");
    w.ShowPage(W::PageLoadDatabase);
    auto& list = w.ListViewsDB[W::ListLoad];
    list.ListItems.Clear();
    for (const char* name : {"GEM1", "GEM2", "GEM3"}) list.ListItems.Add(-1, {}, name);
    list.SelectedItem = nullptr;
    // Both steps are needed, in this order. The click has already selected the row when the
    // mouse-up arrives, so the selection alone cannot tell a first click from a second; the wizard
    // has to remember the row chosen before.
    auto click = [&](int32_t row) {
        list.UserClickItem(list.ListItems(row));
        w.ListViewsDB_MouseUp(W::ListLoad, 1, 0, 10, 10);
        return Selected(list);
    };
    EXPECT_EQ(click(2), "GEM2");
    EXPECT_EQ(click(2), "<none>");
    EXPECT_EQ(click(2), "GEM2");
    EXPECT_EQ(click(3), "GEM3");
    // GEM2 was clicked earlier, but GEM3 was chosen in between, so this counts as a first click
    // and selects. The next one, on the same row, takes it back.
    EXPECT_EQ(click(2), "GEM2");
    EXPECT_EQ(click(2), "<none>");
}

// ---------------------------------------------------------------- roll-back

namespace {

// Builds the state of a half-finished run directly, in the data and in the wizard's fields, so
// each stage can be rolled back without walking the pages.
class RollbackTest : public SourceListsTest {
  protected:
    // A run that marked GEM1 and added a source on the lab machine (stage 1).
    W& Added(bool start = true) {
        // A test whose scenario carries an overlay passes false; a restart here would lose the
        // overlay.
        if (start) StartScenario("addrtacolwithrollback");
        auto& w = Loaded();
        auto gem1 = app->Databases()->Item("GEM1");
        // The mark is really set in the data, and the wizard's fields below must agree with it:
        // the roll-back goes by the fields, while the tests look at the data.
        gem1->SetRealTimeDatabase(0);
        w.m_RTADatabase = gem1;
        w.m_RTDBMarked = true;
        w.m_RTDBName = "GEM1";
        auto lab = app->GetAgentByName(Lab());
        auto type = lab->OSType()->PlatformTypes()->ItemByName("RealTime Windows");
        w.m_RelayMachine = lab;
        w.m_Source = lab->LogPlatformInstances()->Add(type, "RealTime Windows", lab->Name(), false, "");
        w.m_SourceAdded = true;
        w.m_AddedType = w.m_AddedName = "RealTime Windows";
        w.m_CommitStage = W::StageAdded;
        // Cleared last, so what the setting-up caused is not counted as the roll-back's.
        AuditWindow::instance().said.clear();
        busy.clear();
        core::SetBusyTextWriter([](const std::string& text) { busy.push_back(text); });
        return w;
    }
    void TearDown() override {
        // Taken out before the rest is torn down, so later busy texts no longer land in this list.
        core::SetBusyTextWriter(nullptr);
        SourceListsTest::TearDown();
    }
    bool Marked() { return app->Databases()->Item("GEM1")->DatabaseType() == 2; }
    bool SourceThere() { return SourceOn(app->GetAgentByName(Lab()), "RealTime Windows") != nullptr; }
    static V Said() { return AuditWindow::instance().said; }
    // Static, because the writer's lambda captures nothing; it therefore outlives a test, and
    // Added() empties it.
    static inline V busy;
};

}  // namespace

TEST_F(RollbackTest, EachStageUndoesWhatItMayAndNoMore) {
    struct Case {
        const char* what;
        int32_t stage;
        bool keepDatabase;
        bool marked, source;
        V said;
    };
    // The mark is undone below StageAttached unless keepDatabase is set, and brings RefreshAudit.
    // The source is removed at StageAdded alone and brings RefreshView. So "nothing added yet"
    // leaves the source in place although m_SourceAdded is true: the stage decides, not the flag.
    const Case cases[] = {
        {"added, full", W::StageAdded, false, false, false, {"RefreshAudit", "RefreshView"}},
        {"added, the source replaced", W::StageAdded, true, true, false, {"RefreshView"}},
        {"attached: the source and its database stay", W::StageAttached, false, true, true, {}},
        {"done", W::StageDone, false, true, true, {}},
        {"nothing added yet", W::StageNone, false, false, true, {"RefreshAudit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& w = Added();
        w.m_CommitStage = c.stage;
        const size_t reported = Reported();
        w.RollbackRealTimeSource(c.keepDatabase);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(SourceThere(), c.source);
        EXPECT_EQ(Said(), c.said);
        const bool removed = c.stage == W::StageAdded;
        EXPECT_EQ(busy, removed ? (V{"Removing Real-time Event Source...", "Ready"}) : V{});
        EXPECT_EQ(w.m_SourceAdded, !removed);
        // Going back to StageNone is what keeps a second roll-back from removing the source again.
        EXPECT_EQ(w.m_CommitStage, removed ? W::StageNone : c.stage);
        EXPECT_EQ(Reported(), reported);
        // At most once: a second roll-back finds nothing more to undo.
        AuditWindow::instance().said.clear();
        w.RollbackRealTimeSource(false);
        // Just the "source replaced" row has something left: its database was kept, so the second
        // call, without keepDatabase, undoes the mark and sends RefreshAudit. In the first and
        // last rows the mark is gone already, and in the attached and done rows it is out of
        // reach.
        EXPECT_EQ(Said(), c.stage < W::StageAttached && c.marked ? V{"RefreshAudit"} : V{});
        w.m_CommitStage = W::StageNone;
        w.Unload();
        W::releaseInstance();
        AuditWindow::releaseInstance();
    }
}

TEST_F(RollbackTest, AFailedRemovalIsReportedAndTheMarkIsUndoneAnyway) {
    // The removal fails 99 times, far more often than this test can try it, so no repeated attempt
    // gets through.
    StartWith(
        "addrtacolwithrollback",
        {{"script",
          {{"failures", {{{"member", "clsLogPlatformInstances.Remove"}, {"error", 2003}, {"times", 99}}}}}}});
    auto& w = Added(false);
    const size_t reported = Reported();
    // The error must not come out of this call: it is reported once, and the rest of the roll-back
    // still takes place.
    w.RollbackRealTimeSource(false);
    EXPECT_FALSE(Marked());
    EXPECT_TRUE(SourceThere());
    EXPECT_EQ(Reported(), reported + 1);
    EXPECT_TRUE(core::HourglassStack().empty());
    // The stage and the flag still say the source is there, which matches the data.
    EXPECT_EQ(w.m_CommitStage, W::StageAdded);
    EXPECT_TRUE(w.m_SourceAdded);
    // Set back by hand, so that closing the wizard in TearDown does not try the failing removal
    // once more.
    w.m_CommitStage = W::StageNone;
}
