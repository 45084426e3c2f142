// The Add User Information Source Wizard's self-tests: the rule of Next on the
// property step (run by the System Audit window's test) and the coverage run
// (test 42), which calls the wizard's procedures one by one, each handler with
// the preamble a second time with the simulated error armed.
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "eventsources/frmAddUserInformationSourceWizard.h"
#include "rt/Convert.h"
#include "rt/Strings.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using vrdeng50::clsAgent;

namespace {

// Calls the wizard's handlers and methods directly, as a user's clicks would, partly with a
// simulated error armed. The coverage run is one long sequence over a single wizard object: steps
// share m_Machine, m_Source and m_CollectSchedule, so their order matters and the source is looked
// up again between them. Most steps only have to end without an unexpected error; the assertions
// are in the tests of the Next button and of the ordinals. An error that is not let pass ends the
// run and goes to the caller.
void Arm() { core::App().ArmSimulatedError(60000, 0); }
void Clear() { core::App().ClearSimulatedError(); }

// The call once, then once more with the simulated error armed.
void TwiceArmed(const std::function<void()>& call) {
    // The call has to deal with the simulated error itself: if it let the error out, Clear would
    // not be reached.
    call();
    Arm();
    call();
    Clear();
}

// A call that may end in one of the errors named: that error is let pass once.
void LettingPass(std::initializer_list<int32_t> numbers, const std::function<void()>& call) {
    // A call that raises nothing passes too.
    try {
        call();
    } catch (...) {
        rt::CaptureCurrentException();
        const int32_t number = rt::Err().Number;
        // Any other error goes on unchanged to the caller.
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) throw;
        rt::Err().Clear();
    }
}

// The machine of the root group, else of a group directly below it, whose trimmed name is the name.
std::shared_ptr<clsAgent> FindMachineNamed(const std::string& name) {
    // Only the machine's name is trimmed, not the name sought. The root group comes first, so its
    // machine wins over one of the same name in a group below; no match gives null.
    auto root = core::App().AgentsRoot();
    for (auto& machine : root->Agents()->Items())
        if (rt::Trim(machine->Name()) == name) return machine;
    for (auto& group : root->AgentGroups()->Items())
        for (auto& machine : group->Agents()->Items())
            if (rt::Trim(machine->Name()) == name) return machine;
    return nullptr;
}

}  // namespace

bool frmAddUserInformationSourceWizard::testCommandButtonEnabled(std::string&) {
    Commands_Click(CmdNext);
    Commands_Click(CmdNext);
    auto& types = ListViews[ListTypes];
    // Selecting a row by code is followed by a direct call of the click handler, so that the
    // wizard takes over the type before Next is clicked.
    types.SelectedItem = ui::Ref<ui::ListItem>(types.ListItems(1));
    ListViews_ItemClick(ListTypes, &types.ListItems(1));
    Commands_Click(CmdNext);
    // The source of the chosen type with its property names.
    if (!m_Source) rt::Raise(rt::errc::ObjectNotSet);
    AssertTrue(m_Source->PlatformType()->Name() == kGroupingWindows, "Grouping Windows platform value.");
    // The second name is read below, so fewer than two raise an error here instead of reading past
    // the end.
    if (m_PropertyNames.size() < 2) rt::Raise(rt::errc::SubscriptOutOfRange);
    AssertTrue(m_PropertyNames[1] == kDomainOrServerName, "Property name value.");
    // The step is passed in, so the rule of the property step is asked for directly.
    const bool enabled = CommandEnabled(Commands[CmdNext], StepProperties);
    AssertTrue(!enabled,
               "Empty 'Domain or Server name' property value forces Commands(cmdNextFinish) disabled.");
    return true;
}

bool frmAddUserInformationSourceWizard::testNumToNumth() {
    struct Row {
        int32_t n;
        const char* expected;
    };
    // The rows stand on both sides of the changes of ending: 3 gives 3rd and 4 gives 4th, 20 gives
    // 20th and 21 gives 21st, 23 gives 23rd and 24 gives 24th.
    for (Row r :
         {Row{1, "1st"}, Row{2, "2nd"}, Row{3, "3rd"}, Row{4, "4th"}, Row{20, "20th"}, Row{21, "21st"},
          Row{22, "22nd"}, Row{23, "23rd"}, Row{24, "24th"}, Row{30, "30th"}, Row{31, "31st"}})
        AssertEquals(PublicsVrdgui::NumToNumth(r.n), std::string(r.expected),
                     std::string("Expected   '") + r.expected + "'");
    return true;
}

void frmAddUserInformationSourceWizard::testFindMachine() {
    // If no machine has the configured name, m_Machine keeps its value.
    if (auto machine = FindMachineNamed(core::App().TestSetting("uis.machine"))) m_Machine = machine;
}

// Sets m_Source to a source of the type. Machines of the root group are searched first, and the
// groups below only if none there has one. Without a match m_Source stays as it was.
void frmAddUserInformationSourceWizard::testFindSourceOfType(const std::string& typeName) {
    // Gives the machine's first source of the type, or null; sources without a platform type are
    // passed over.
    auto firstOfType = [&](const std::shared_ptr<clsAgent>& machine) {
        for (auto& source : machine->LogPlatformInstances()->Items()) {
            auto type = source->PlatformType();
            if (type && type->Name() == typeName) return source;
        }
        return std::shared_ptr<vrdeng50::clsLogPlatformInstance>();
    };
    auto root = core::App().AgentsRoot();
    bool found = false;
    for (auto& machine : root->Agents()->Items())
        if (auto source = firstOfType(machine)) {
            m_Source = source;  // the last machine with one wins
            found = true;
        }
    if (found) return;
    for (auto& group : root->AgentGroups()->Items()) {
        for (auto& machine : group->Agents()->Items())
            if (auto source = firstOfType(machine)) {
                m_Source = source;
                found = true;
            }
        // Tested after the whole group, so the last machine with a source wins within a group, and
        // the first group with one ends the search.
        if (found) return;
    }
}

bool frmAddUserInformationSourceWizard::unit_testfrmAddUserInformationSourceWizard(std::string& message) {
    StartUnitTestMode("scenariobig", "", "");
    try {
        Load();
        testFindMachine();                                                   // 1
        testFindSourceOfType("Microsoft Windows");                           // 2
        Init(FindMachineNamed(core::App().TestSetting("uis.initmachine")));  // 3
        if (m_Machine) MachineName(m_Machine->Name());                       // 4
        DTPickers_Change(0);                                                 // 5
        // Form_Load is called here with the error armed, to go through its error path.
        Arm();                                                               // 6
        Form_Load();
        Clear();
        testFindSourceOfType("Microsoft Windows");  // 7
        TwiceArmed([&] { Form_Activate(); });       // 8
        testNumToNumth();                           // 9
        ShowPageHeader(false);                      // 10
        SetPageTexts(6, 7,
                     "From which application should User Information be collected on <machine> (<operating "
                     "system>)?");  // 11
        SetPageTexts(6, 7,
                     "How should the <userinformationsourcename> User Information Source for <machine> be "
                     "configured?");
        SetPageTexts(
            6, 7,
            "How frequently do you want to collect User Information from the <userinformationsourcename> "
            "User Information Source on <machine>?");
        // The simulated error makes FillMachines empty its list and raise InvalidProcedureCall,
        // which is let pass. Arm stands inside the call and Clear after it, so the error is
        // disarmed however the call ends.
        LettingPass({0, rt::errc::InvalidProcedureCall}, [&] {  // 12
            Arm();
            FillMachines();
        });
        Clear();
        Commands_Click(CmdBack);  // 13
        Commands_Click(CmdNext);
        ShowPropertyList();                                               // 14
        // The pages are shown out of their order, forwards and backwards, so each has to cope
        // without the one before it.
        for (int32_t step : {4, 6, 5, 2, 1, 3, 0}) ShowPage(step, true);  // 15
        std::string text;                                                 // 16
        GetSelectedMachineName(1, text, 0, false);
        AddLogPlatform();  // 17
        // Without the flag the second call could return early, since type and name are unchanged,
        // and would not meet the simulated error. That error has the number 60000 given in Arm.
        m_RecreateSource = true;
        LettingPass({60000}, [&] {
            Arm();
            AddLogPlatform();
        });
        Clear();
        bool cancel = false;  // 18
        ListViews_BeforeLabelEdit(1, cancel);
        // The handler takes cancel by reference, so it is reset before the next call.
        cancel = false;
        ListViews_BeforeLabelEdit(-1, cancel);
        for (int index : {1, 0, -1}) {  // 19
            cancel = false;
            // Made anew in each round, because the handler can change the text it is given.
            std::string value = "NewValue";
            ListViews_AfterLabelEdit(index, cancel, value);
        }
        ListViews_DblClick(1);                                                   // 20
        ListViews_MouseUp(1, Commands[CmdBack].Value() ? 1 : 0, 1, 1.0f, 1.0f);  // 21
        for (int index : {0, 1, -1}) Texts_Click(index);                         // 22
        NextPage(true);                                                          // 23
        NextPage(false);
        // Puts the wizard on the welcome step by hand; the error -1 that NextPage may raise from
        // there is let pass.
        m_CurrentStep = StepWelcome;
        LettingPass({-1}, [&] { NextPage(false); });
        // FillPropertyList raises without a source, so one is looked up right before it.
        testFindSourceOfType("Microsoft Windows");  // 24
        FillPropertyList();                         // 25
        TwiceArmed([&] { Options_Click(1); });      // 26
        // Has to precede SaveCollectSchedule, which returns at once while m_CollectSchedule is
        // null.
        PrepareSchedulePage();                      // 27
        SaveCollectSchedule();                      // 28
        if (m_CollectSchedule) {
            CopyFieldsToSchedule(*m_CollectSchedule);  // 29
            // The schedule is changed to two kinds in turn, first every 30 and then daily at
            // 00:00, and each is copied to the fields.
            m_CollectSchedule->SetFrequently(30);      // 30
            CopyScheduleToFields(*m_CollectSchedule);
            m_CollectSchedule->SetDaily(1, rt::CDate(rt::Variant("00:00")));
            CopyScheduleToFields(*m_CollectSchedule);
        }
        // The source's own values are read and written back, so ApplyPropertyValues changes none
        // of them.
        if (m_Source) m_PropertyValues = m_Source->PropertyValues();  // 31
        ApplyPropertyValues();
        TwiceArmed([&] {  // 32
            // Declared inside the call, so both rounds start with the same key even if the handler
            // changes it.
            int key = 113;
            ListViews_KeyDown(1, key, 1);
        });
        testFindSourceOfType("Microsoft Windows");                                                   // 33
        TwiceArmed([&] { ListViews_ItemClick(2, ListViews[ListTypes].SelectedItem.Raw().get()); });  // 34
        (void)AnyItemChecked(0, true);                                                               // 35
        ValidateTextField(2);                                                                        // 36
        EnableNextByText("notempty");                                                                // 37
        EnableNextByText("");
        ValidateScheduleFields(1);  // 38
        // No control has the index -1, so the error for an invalid index is expected and let pass;
        // other errors still end the run.
        LettingPass({rt::errc::InvalidControlArrayIndex}, [&] { ValidateScheduleFields(-1); });
        FillMinutesCombo(*ComboMinutely, 60, 5, 30);       // 39
        ValidateHourField();                               // 40
        FillMonthDays();                                   // 41
        SetTabIndexes(4);                                  // 42
        TwiceArmed([&] { Texts_GotFocus(0); });            // 43
        for (int index : {1, 0, -1}) Texts_Change(index);  // 44
        KillHorisontalScroll(0);                           // 45
        LettingPass({rt::errc::InvalidControlArrayIndex}, [&] { KillHorisontalScroll(-1); });
        (void)SourceNameExists("new");                            // 46
        ShowFailurePage("TestError");                             // 47
        InitWizardObjects();                                      // 48
        GetMachineOSType();                                       // 49
        (void)CommandEnabled(Commands[CmdNext], StepProperties);  // 50
        // RemoveCreatedSource returns at once without a source, so one is looked up before it.
        testFindSourceOfType("Microsoft Windows");                // 51
        (void)DomainOrServerNameGiven();                          // 52
        RemoveCreatedSource();                                    // 53
        Commands_Click(CmdCancel);                                // 54
        // The second Cancel runs with no error text left over from earlier steps and with the
        // simulated error armed.
        m_ErrorText.clear();
        Arm();
        Commands_Click(CmdCancel);
        Clear();
        cancel = false;  // 55
        Form_Unload(cancel);
        // The form is unloaded once with the flag as the run left it and once with it set.
        m_RollBackOnUnload = true;
        cancel = false;
        Form_Unload(cancel);
    } catch (...) {
        rt::CaptureCurrentException();
        // Copied before the error is raised again, so the caller has the text even though the
        // method does not return normally.
        message = rt::Err().Description;
        rt::Err().Reraise();
    }
    EndUnitTestMode();
    return true;
}

// Registers the coverage run under its name; it works on the shared instance of the wizard.
SELFTEST_PROCEDURE(
    "frmAddUserInformationSourceWizard.unit_testfrmAddUserInformationSourceWizard", [](std::string& message) {
        return frmAddUserInformationSourceWizard::instance().unit_testfrmAddUserInformationSourceWizard(
            message);
    });
