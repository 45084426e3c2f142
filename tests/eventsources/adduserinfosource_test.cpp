// The Add User Information Source Wizard on the scenario "adduserinfosource":
// the steps per direction, creating and re-creating the source, the "Grouping
// Windows" rule, the name check, the collect schedule, Finish in both layouts
// and the roll-back.
#include <algorithm>

#include "EventSourcesTest.h"
#include "core/clsTreeEx.h"
#include "eventsources/frmAddUserInformationSourceWizard.h"
#include "rt/DateTime.h"

using namespace eventsourcestest;
using Wizard = frmAddUserInformationSourceWizard;

namespace {

// The System Audit window: its System tree, and what the wizard told it.
class AuditWindow : public support::AuditWindowStub<AuditWindow> {
  public:
    void UpdateMenus() override { said.push_back("UpdateMenus"); }
    void ToggleTimer(int32_t index, bool on) override {
        said.push_back("ToggleTimer " + std::to_string(index) + (on ? " on" : " off"));
    }
    // The recorded text includes the platform name, so a test can tell which source the grid was
    // told about.
    void AddSystemPlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s) override {
        said.push_back("AddSystemPlatformCells " + s->ActivePlatformName());
    }
    // Binds the wrapper to TreeViews(0) on every call. The classic layout test calls this itself
    // to add the machine node before the wizard runs, and both then work on the same clsTreeEx.
    clsTreeEx* SystemTreeWrapper() override {
        tree.Tree(&TreeViews[0]);
        return &tree;
    }
    ui::TreeView* SystemTreeView() override { return &TreeViews[0]; }

    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0}};
    clsTreeEx tree;
    // The calls in the order they arrived. FinishInBothLayouts depends on that order when it looks
    // at the last entry.
    std::vector<std::string> said;
};

// Drives the wizard through its button handler and reads its public state. The wizard and the
// audit window are single instances reached through instance(), so they have to be given up after
// every test.
class AddUserInfoSourceTest : public EventSourcesTest {
  protected:
    std::string Scenario() const override { return "adduserinfosource"; }
    // Both forms are released before the base class tears down, so neither carries its steps,
    // source or recorded calls into the next test.
    void TearDown() override {
        Wizard::releaseInstance();
        AuditWindow::releaseInstance();
        EventSourcesTest::TearDown();
    }
    // The machine name is set before Show, so it is there when the wizard loads. The returned
    // reference is good until releaseInstance().
    Wizard& Open(const std::string& machine = "QORSERVER") {
        auto& w = Wizard::instance();
        w.MachineName(machine);
        w.Show();
        return w;
    }
    static void Next(Wizard& w) { w.Commands_Click(Wizard::CmdNext); }
    static void Back(Wizard& w) { w.Commands_Click(Wizard::CmdBack); }
    // Walks to the type step and picks the type (by its row).
    static void ToTypeStep(Wizard& w, const std::string& type = "Grouping Windows") {
        // The two clicks go from the welcome step over the machine step to the type step, with the
        // machine left as the wizard preselected it.
        Next(w);
        Next(w);
        // A failed ASSERT in this helper leaves the helper alone, not the calling test, which then
        // goes on from whatever step was reached.
        ASSERT_EQ(w.m_CurrentStep, Wizard::StepType);
        auto& list = w.ListViews[Wizard::ListTypes];
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
            if (list.ListItems(i).Text() == type) list.UserClickItem(list.ListItems(i));
        // Also catches a type missing from the list: no row is clicked then, and the selected name
        // is some other one.
        ASSERT_EQ(w.m_SelectedTypeName, type);
    }
    // Counts the engine's recorded Add calls since the log was last cleared. The whole text must
    // match, so removals and property writes do not count.
    int Adds() {
        auto calls = app->UnitTestCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), "clsLogPlatformInstances.Add"));
    }
    // Fills the required value and leaves the property step.
    static void GiveDomain(Wizard& w, const std::string& value = "LABDOM") {
        // Row 2 of the one-based list belongs to entry 1 of the zero-based m_PropertyNames and
        // m_PropertyValues. The edit is finished here, but Next is left to the caller.
        auto& list = w.ListViews[Wizard::ListProperties];
        list.SelectedItem = ui::Ref<ui::ListItem>(list.ListItems(2));
        // The label edit is started on the list and not on a row, so the row has to be selected
        // first.
        list.StartLabelEdit();
        list.UserEndLabelEdit(value);
    }
};

// Walks forward to completion and back to welcome with a type that has properties, then repeats
// the middle part with one that has none.
TEST_F(AddUserInfoSourceTest, StepsPerDirectionWithAndWithoutProperties) {
    auto& w = Open();
    EXPECT_TRUE(w.Frames[10].Visible());
    EXPECT_FALSE(w.Commands[Wizard::CmdBack].Enabled());
    // NextPage itself refuses Back on the welcome step.
    EXPECT_THROW(w.NextPage(false), rt::Error);
    ToTypeStep(w);
    EXPECT_EQ(
        w.Texts[Wizard::TextQuestion].Text(),
        "From which application should User Information be collected on QORSERVER (Microsoft Windows)?");
    Next(w);
    ASSERT_EQ(w.m_CurrentStep, Wizard::StepProperties);
    // The source exists from the moment the type step is left, before its properties or schedule
    // are filled in. That is why leaving the wizard early has to remove it.
    ASSERT_NE(w.m_Source, nullptr);
    // The stored name has a leading space and the list shows it without one, so the two texts must
    // not be compared directly.
    EXPECT_EQ(w.m_PropertyNames.at(1), " Domain or Server name");
    EXPECT_EQ(w.ListViews[Wizard::ListProperties].ListItems(2).SubItems(1), "Domain or Server name");
    GiveDomain(w);
    EXPECT_TRUE(w.Commands[Wizard::CmdNext].Enabled());
    Next(w);
    ASSERT_EQ(w.m_CurrentStep, Wizard::StepSchedule);
    // The typed value is looked for on the source itself, after Next has left the property step.
    EXPECT_EQ(w.m_Source->PropertyValues().at(1), "LABDOM");
    Next(w);
    ASSERT_EQ(w.m_CurrentStep, Wizard::StepCompletion);
    EXPECT_EQ(w.Commands[Wizard::CmdNext].Caption(), "&Finish");
    // Five Back clicks undo the walk one step at a time. The first leaves the completion step, so
    // that is where the caption must turn from Finish to Next again.
    for (int32_t step : {Wizard::StepSchedule, Wizard::StepProperties, Wizard::StepType, Wizard::StepMachine,
                         Wizard::StepWelcome}) {
        Back(w);
        EXPECT_EQ(w.m_CurrentStep, step);
        if (step == Wizard::StepSchedule) {
            EXPECT_EQ(w.Commands[Wizard::CmdNext].Caption(), "&Next>");
        }
    }

    // A type without properties skips the property step both ways.
    Next(w);
    // The loop ended on the welcome step, so two clicks are needed to stand on the type step
    // again.
    Next(w);
    auto& types = w.ListViews[Wizard::ListTypes];
    types.UserClickItem(types.ListItems(2));
    ASSERT_EQ(w.m_SelectedTypeName, "Grouping Novell");
    Next(w);
    EXPECT_EQ(w.m_CurrentStep, Wizard::StepSchedule);
    Back(w);
    EXPECT_EQ(w.m_CurrentStep, Wizard::StepType);
}

// The number of Add calls since the log was cleared tells whether the source was created again: 1
// at first, still 1 after an unchanged return, 2 after a new name, 3 after a new machine.
TEST_F(AddUserInfoSourceTest, CreatingAndRecreatingTheSource) {
    auto& w = Open();
    ToTypeStep(w);
    app->ClearUnitTestCalls();
    Next(w);
    EXPECT_EQ(Adds(), 1);
    // Holding the pointer allows two later checks: that the same object is still in use, and that
    // its name can no longer be found once it is replaced.
    auto first = w.m_Source;
    // Back and forward unchanged creates nothing.
    Back(w);
    Next(w);
    EXPECT_EQ(Adds(), 1);
    EXPECT_EQ(w.m_Source, first);
    // A new name replaces the source.
    Back(w);
    w.Texts[Wizard::TextName].UserSetText("Users of LAB");
    Next(w);
    // Replacing means one more Add and the old source gone. A rename in place would have left the
    // count at 1.
    EXPECT_EQ(Adds(), 2);
    EXPECT_EQ(Source("QORSERVER", first->ActivePlatformName()), nullptr);
    ASSERT_NE(Source("QORSERVER", "Users of LAB"), nullptr);
    // Another machine refills the types and re-creates the source there; the
    // earlier one goes from its own machine.
    Back(w);
    // The second Back reaches the machine step; the first only left the property step.
    Back(w);
    auto& machines = w.ListViews[Wizard::ListMachines];
    for (int32_t i = 1; i <= machines.ListItems.Count(); ++i)
        if (machines.ListItems(i).Text() == Lab()) machines.UserClickItem(machines.ListItems(i));
    Next(w);
    ASSERT_EQ(w.m_CurrentStep, Wizard::StepType);
    EXPECT_GT(w.ListViews[Wizard::ListTypes].ListItems.Count(), 0);
    EXPECT_NE(w.Texts[Wizard::TextName].Text(), "Grouping Windows");  // the lab machine has one of that name
    Next(w);
    EXPECT_EQ(Adds(), 3);
    // The replaced source belonged to QORSERVER while the wizard now points at the lab machine, so
    // its removal has to go through its own agent.
    EXPECT_EQ(Source("QORSERVER", "Users of LAB"), nullptr);
    ASSERT_NE(w.m_Source, nullptr);
    EXPECT_EQ(w.m_Source->Agent()->Name(), Lab());
}

TEST_F(AddUserInfoSourceTest, DomainRuleAndNamesInUse) {
    auto& w = Open();
    ToTypeStep(w);
    // A name used by another source of the machine is refused.
    w.Texts[Wizard::TextName].UserSetText("Microsoft Windows");
    Next(w);
    // A refused name keeps the step and creates no source, so there is nothing to roll back at
    // this point.
    EXPECT_EQ(w.m_CurrentStep, Wizard::StepType);
    EXPECT_EQ(w.m_Source, nullptr);
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_NE(MessageTexts().back().find("is already in use"), std::string::npos);
    w.Texts[Wizard::TextName].UserSetText("Grouping Windows");
    Next(w);
    ASSERT_EQ(w.m_CurrentStep, Wizard::StepProperties);
    // The empty domain keeps Next disabled; reached anyway, message 76 opens the row.
    EXPECT_FALSE(w.Commands[Wizard::CmdNext].Enabled());
    // CommandEnabled answers for a given button and step and is asked directly here, apart from
    // the state the button has at the moment.
    EXPECT_FALSE(w.CommandEnabled(w.Commands[Wizard::CmdNext], Wizard::StepProperties));
    EXPECT_TRUE(w.CommandEnabled(w.Commands[Wizard::CmdBack], Wizard::StepProperties));
    // Forces the button on to reach the check behind it. The wizard must not rely on the disabled
    // button alone to keep an empty domain out.
    w.Commands[Wizard::CmdNext].Enabled = true;
    // The refused name has already left a message, so the count before the click shows that
    // exactly one more came.
    const size_t before = MessageTexts().size();
    Next(w);
    EXPECT_EQ(w.m_CurrentStep, Wizard::StepProperties);
    ASSERT_EQ(MessageTexts().size(), before + 1);
    EXPECT_NE(MessageTexts().back().find("Domain or Server name"), std::string::npos);
    auto& list = w.ListViews[Wizard::ListProperties];
    EXPECT_EQ(list.EditingItem(), &list.ListItems(2));
    // An edit abandoned with Esc keeps the value.
    list.UserEndLabelEdit(std::nullopt);
    // Ending the edit with nullopt is not the same as ending it with an empty text: no new value
    // is handed over, and the old one stays, which here happens to be empty.
    EXPECT_EQ(w.m_PropertyValues.at(1), "");
    GiveDomain(w);
    Next(w);
    EXPECT_EQ(w.m_CurrentStep, Wizard::StepSchedule);
    // Back to the type step: the wizard's own name is accepted again.
    Back(w);
    // The source made earlier already carries this name on the machine, so the name check has to
    // leave out the wizard's own source or Next would be refused here.
    Back(w);
    Next(w);
    EXPECT_EQ(w.m_CurrentStep, Wizard::StepProperties);
}

TEST_F(AddUserInfoSourceTest, CollectScheduleCancelAndFinish) {
    auto& w = Open();
    ToTypeStep(w, "Grouping Novell");
    Next(w);
    ASSERT_EQ(w.m_CurrentStep, Wizard::StepSchedule);
    // The first visit: Hourly from 00:00 every hour, Next enabled, no Never.
    EXPECT_TRUE(w.Options[2].Value());
    EXPECT_TRUE(w.Frame6[2].Visible());
    EXPECT_EQ(w.Texts[Wizard::TextHours].Text(), "1");
    EXPECT_EQ(w.DTPickers[0].Hour(), 0);
    EXPECT_TRUE(w.Commands[Wizard::CmdNext].Enabled());
    EXPECT_FALSE(w.Options.Exists(8));
    w.Options[4].Value = true;  // weekly
    // Switched off by hand so that the later check proves something: leaving the schedule step
    // must turn the source on again.
    w.m_Source->Active(false);
    Next(w);
    ASSERT_EQ(w.m_CurrentStep, Wizard::StepCompletion);
    auto source = w.m_Source;
    ASSERT_NE(source, nullptr);
    // Filled in by IsWeekly. The test asks only whether the schedule is weekly, not for which day
    // or time.
    int32_t day = 0, days = 0;
    rt::Date t{};
    ASSERT_NE(source->CollectSchedule(), nullptr);
    EXPECT_TRUE(source->CollectSchedule()->IsWeekly(day, t, days));
    EXPECT_TRUE(source->Active());
    EXPECT_NE(w.Labels[33].Caption().find("Collect schedule: "), std::string::npos);
    // Back shows the schedule saved last.
    Back(w);
    EXPECT_TRUE(w.Options[4].Value());
    Next(w);
    // Cancel on the completion step removes the source with its schedule.
    const std::string name = source->ActivePlatformName();
    // The name was read beforehand, because afterwards the source is looked up by name to show
    // that it is gone.
    w.Commands_Click(Wizard::CmdCancel);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_TRUE(w.Cancelled());
    EXPECT_EQ(Source("QORSERVER", name), nullptr);
}

// Runs Finish once in the grid layout and once in the classic tree layout. Each pass ends by
// releasing both forms, so the recorded calls and the tree start empty the next time.
TEST_F(AddUserInfoSourceTest, FinishInBothLayouts) {
    for (bool classic : {false, true}) {
        app->Settings()->ClassicMode(classic);
        auto& audit = AuditWindow::instance();
        audit.Show();
        auto server = app->GetAgentByName("QORSERVER");
        // In the classic layout the new source appears in the System tree, so its machine needs a
        // node there first.
        if (classic) audit.SystemTreeWrapper()->AddNode({}, {}, server, "QORSERVER");
        auto& w = Open();
        ToTypeStep(w, "Grouping Novell");
        const std::string name = w.Texts[Wizard::TextName].Text();
        Next(w);
        // This type has no properties, so two clicks lead from the type step over the schedule to
        // completion.
        Next(w);
        ASSERT_EQ(w.m_CurrentStep, Wizard::StepCompletion);
        Next(w);  // Finish
        EXPECT_FALSE(w.IsLoaded());
        auto kept = Source("QORSERVER", name);
        ASSERT_NE(kept, nullptr) << classic;
        EXPECT_FALSE(audit.said.empty());
        // The menus are updated last in both layouts, after the tree or grid has changed.
        EXPECT_EQ(audit.said.back(), "UpdateMenus");
        if (classic) {
            auto* node = audit.TreeViews[0].SelectedItem.Raw().get();
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Text(), name);
            EXPECT_EQ(node->Image().ToLong(), Wizard::ImageType);
            // The selected node must also be the one the wrapper finds for the source, not merely
            // one with the same text.
            EXPECT_EQ(audit.tree.GetNode(kept), node);
        } else {
            EXPECT_NE(std::find(audit.said.begin(), audit.said.end(), "AddSystemPlatformCells " + name),
                      audit.said.end());
            // For the grid it matters only that these calls were made. Their order is not checked,
            // unlike that of UpdateMenus.
            EXPECT_NE(std::find(audit.said.begin(), audit.said.end(), "ToggleTimer 1 off"), audit.said.end());
        }
        audit.Unload();
        AuditWindow::releaseInstance();
        Wizard::releaseInstance();
    }
}

// QORSERVER is the agent that collects from REMOTEUIS, which is the machine the wizard is opened
// for.
TEST_F(AddUserInfoSourceTest, ARemoteMachineThroughItsAgent) {
    auto& w = Open("REMOTEUIS");
    Next(w);
    auto* selected = w.ListViews[Wizard::ListMachines].SelectedItem.Raw().get();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Text(), "REMOTEUIS (via QORSERVER)");
    // The row text joins both names for the user, while the Tag holds the agent's name alone.
    EXPECT_EQ(selected->Tag(), "QORSERVER");
    Next(w);
    ASSERT_EQ(w.m_CurrentStep, Wizard::StepType);
    EXPECT_TRUE(w.m_RemoteMachine);
    // Past the machine step the wizard keeps the bare remote name, without the "(via QORSERVER)"
    // of the row.
    EXPECT_EQ(w.m_MachineName, "REMOTEUIS");
    ASSERT_EQ(w.m_SelectedTypeName, "Grouping Windows");
    Next(w);
    ASSERT_NE(w.m_Source, nullptr);
    EXPECT_TRUE(w.m_Source->IsRemote());
    EXPECT_EQ(w.m_Source->RemoteMachineName(), "REMOTEUIS");
    // The source lives on the agent and only names the remote machine, so looking for it under
    // REMOTEUIS would be wrong.
    EXPECT_EQ(w.m_Source->Agent()->Name(), "QORSERVER");
}

TEST_F(AddUserInfoSourceTest, TheCloseBoxRemovesTheSource) {
    auto& w = Open();
    ToTypeStep(w, "Grouping Novell");
    Next(w);
    ASSERT_NE(w.m_Source, nullptr);
    const std::string name = w.m_Source->ActivePlatformName();
    // A true result means the close was not refused. It must roll back just as Cancel does.
    EXPECT_TRUE(w.UserClose());
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(Source("QORSERVER", name), nullptr);
}

TEST_F(AddUserInfoSourceTest, FailingRemovalIsReported) {
    auto& w = Open();
    ToTypeStep(w, "Grouping Novell");
    Next(w);
    ASSERT_NE(w.m_Source, nullptr);
    const std::string name = w.m_Source->ActivePlatformName();
    // Removed meanwhile by someone else: the wizard's removal fails.
    auto other = Source("QORSERVER", name);
    // Takes the source away behind the wizard, which still holds its own pointer to it.
    app->GetAgentByName("QORSERVER")->LogPlatformInstances()->Remove(other);
    const size_t logged = app->ErrorLog().size();
    w.Commands_Click(Wizard::CmdCancel);
    // The wizard closes although the removal failed; the failure goes to the error log instead of
    // keeping the user in the dialog.
    EXPECT_FALSE(w.IsLoaded());
    ASSERT_GT(app->ErrorLog().size(), logged);
    EXPECT_NE(app->ErrorLog().back().message.find("is still on the server"), std::string::npos);
}

TEST_F(AddUserInfoSourceTest, NoMachinesLeadsToTheFailurePage) {
    auto& w = Open();
    // The error is armed after the wizard has loaded, so it hits the direct FillMachines call and
    // not the loading.
    app->ArmSimulatedError(60000, 0);
    EXPECT_THROW(w.FillMachines(), rt::Error);  // the list emptied, then the error
    app->ClearSimulatedError();
    EXPECT_EQ(w.ListViews[Wizard::ListMachines].ListItems.Count(), 0);
    // The failed fill leaves its text in m_ErrorText, and the test passes that on to the failure
    // page itself.
    ASSERT_EQ(w.m_ErrorText, Wizard::kNoMachines);
    w.ShowFailurePage(w.m_ErrorText);
    EXPECT_EQ(w.m_CurrentStep, Wizard::StepFailure);
    EXPECT_TRUE(w.Frames[12].Visible());
    EXPECT_EQ(w.Labels[36].Caption(), Wizard::kNoMachines);
    EXPECT_FALSE(w.Commands[Wizard::CmdBack].Enabled());
    EXPECT_EQ(w.Commands[Wizard::CmdNext].Caption(), "&Finish");
    // On the failure page Next acts as Finish and closes the wizard.
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
}

}  // namespace
