// The wizard's self-tests: its schedule comparison (catalogue test 40): nine
// schedule shapes compared pairwise, on schedules the test makes itself; and
// the walks through its pages that the System Audit window's runs start, each
// on a freshly loaded wizard in a scenario of its own.
#include <functional>
#include <memory>
#include <string>

#include "alerts/frmAddRealTimeAlertSource.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Schedule.h"
#include "rt/DateTime.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "ui/UI.h"

namespace {

using W = frmAddRealTimeAlertSource;

// Goes through the wizard's own click handler, the one a user's click would reach. It does not
// look at the button's Enabled state, so a walk that depends on Next being allowed has to assert
// that first.
void Next(W& w) { w.Commands_Click(W::CommandNext); }
void Back(W& w) { w.Commands_Click(W::CommandBack); }

// Item k (from 1) becomes the list's selected item.
void Select(ui::ListView& list, int32_t k) {
    // k counts from 1 and must not exceed the list's count; there is no check here. Both the
    // list's SelectedItem and the item's own flag are set, so code reading either one sees the
    // same choice.
    auto& item = list.ListItems(k);
    list.SelectedItem = &item;
    item.Selected = true;
}

// Type k selected, then clicked: the wizard proposes its name.
void ChooseType(W& w, int32_t k) {
    // The click handler takes the selected item, so the selection has to come first. Selecting
    // alone is not relied on to run the handler.
    Select(*w.ListViewType, k);
    w.ListViewType_ItemClick(*w.ListViewType->SelectedItem());
}

// Page constants are indexes into Frames, so a page counts as reached when its frame is visible.
bool Shown(W& w, int page) { return w.Frames[page].Visible(); }

// The expected machine comes from the test settings, so the checks on it hold only where the
// scenario's first machine is the configured one.
std::string TestMachineName() { return core::App().TestSetting("lab.machine"); }

// From the welcome page to the type page: database d, Annually flush, machine m, type t.
void WalkToTypePage(W& w, int32_t d, int32_t m, int32_t t) {
    // Four Next steps: welcome to database, to flush schedule, to machine, to type. It stops on
    // the type page without leaving it, so that the caller can check the proposed name and then
    // press Next itself.
    Next(w);
    Select(w.ListViewsDB[W::ListRealTime], d);
    Next(w);
    w.OptionsA[3].Value = true;
    Next(w);
    Select(*w.ListView, m);
    Next(w);
    ChooseType(w, t);
}

// The last item of the load database list selected and clicked.
void ChooseLastLoadDatabase(W& w) {
    // Items count from 1, so the count is also the last item's index; the list must hold at least
    // one. With a load database chosen, the walks below expect the load schedule page after Next.
    auto& list = w.ListViewsDB[W::ListLoad];
    Select(list, list.ListItems.Count());
    w.ListViewsDB_ItemClick(W::ListLoad, *list.SelectedItem());
}

// Steps 1 to 5 of the weekly walk, with the messages' prefix.
void WalkToProperties(W& w, const std::string& test) {
    // Unlike WalkToTypePage, this checks every page on the way and ends one page further, on the
    // properties. The test name is passed in so that a failed message tells which walk broke.
    Next(w);
    Select(w.ListViewsDB[W::ListRealTime], 5);
    Next(w);
    AssertTrue(Shown(w, W::PageFlush), test + ": Assure RTA Db flush schedule screen visible");
    // Option 1 is the weekly flush, and a weekday is ticked with it; WalkToTypePage takes option 3
    // instead.
    w.OptionsA[1].Value = true;
    w.WeekDaysA[1].Value = true;
    Next(w);
    AssertTrue(Shown(w, W::PageMachine), test + ": Assure Machine select screen visible");
    Select(*w.ListView, 1);
    Next(w);
    AssertTrue(Shown(w, W::PageType), test + ": Assure RTA Collector type select screen visible");
    // Depends on the scenario's data: there must be at least 11 types, and the wizard must propose
    // the name with the suffix -2 for this one on machine 1.
    ChooseType(w, 11);
    AssertTrue(w.plTypeName->Text() == "RealTime Windows-2",
               test + ": Assure that RTA Collector name is 'RealTime Windows-2'");
    Next(w);
    AssertTrue(Shown(w, W::PageProperties), test + ": Assure RTA Collector properties screen visible");
}

}  // namespace

// Checks the pair of calls through the Next button alone. As in the other tests here, a failed
// check is reported by AssertTrue; the return value only says that the end was reached.
bool frmAddRealTimeAlertSource::testDisableEnableAllButtons(std::string&) {
    Show();
    DisableAllButtons();
    AssertTrue(!Commands[CommandNext].Enabled(), "testDisableEnableAllButtons: Next button disabled");
    EnableAllButtons();
    AssertTrue(Commands[CommandNext].Enabled(), "testDisableEnableAllButtons: Next button enabled");
    Hide();
    return true;
}

// Walks to the type page, takes the last type and expects the next step to end on the failure page
// with a text in m_FailureText. The machine is not selected by the test, because its first check
// is that the wizard has preselected item 1.
bool frmAddRealTimeAlertSource::testAddAndFail(std::string&) {
    Show();
    Next(*this);
    Select(ListViewsDB[ListRealTime], 3);
    Next(*this);
    OptionsA[3].Value = true;
    Next(*this);
    // Compares addresses, so it must be the very item at position 1 and not merely one with the
    // same text.
    AssertTrue(ListView->SelectedItem().get() == &ListView->ListItems(1),
               "testAddAndFail: Assure that machine '" + TestMachineName() + "' is selected");
    Next(*this);
    ChooseType(*this, ListViewType->ListItems.Count());
    AssertTrue(plTypeName->Text() == "RealTime Windows",
               "testAddAndFail: Assure that rta col name is 'RealTime Windows'");
    Next(*this);
    AssertTrue(!m_FailureText.empty(), "testAddAndFail: Assure that error description is filled");
    AssertTrue(Shown(*this, PageFailure), "testAddAndFail: Assure that error description field is visible");
    Next(*this);
    // Next on the failure page may already have closed the wizard, so it is hidden only if it is
    // still loaded.
    if (IsLoaded()) Hide();
    return true;
}

// Gets as far as the properties with machine 2, goes back, changes to machine 1 and finishes from
// there. It shows that choices made before going back do not block a later, different choice.
bool frmAddRealTimeAlertSource::testAddWithRollback(std::string&) {
    Show();
    WalkToTypePage(*this, 5, 2, 1);
    AssertTrue(plTypeName->Text() == "RealTime AIX",
               "testAddWithRollback: Assure that rta col name is 'RealTime AIX'");
    Next(*this);
    AssertTrue(Shown(*this, PageProperties), "testAddWithRollback: Assure that properties screen is visible");
    // Two steps back: from properties to type, then from type to machine.
    Back(*this);
    Back(*this);
    Select(*ListView, 1);
    // The selection can be empty, so the check below tests it before reading its text.
    const auto selected = ListView->SelectedItem();
    AssertTrue(selected && selected->Text() == TestMachineName(),
               "testAddWithRollback: Assure that machine '" + TestMachineName() + "' is selected");
    // Five steps from the machine page: type, properties, collect schedule, load database,
    // completion. No load database is chosen on this walk, so the load schedule page, which the
    // walks that choose one do meet, is not counted.
    for (int i = 0; i < 5; ++i) Next(*this);
    AssertTrue(Shown(*this, PageCompletion), "testAddWithRollback: Assure that finish screen is visible");
    Next(*this);
    if (IsLoaded()) Hide();
    return true;
}

// Expects the failure page after the last type is chosen, as testAddAndFail does, but on a shorter
// path. One Next leads from the welcome page to the machine list and a second to the types, so the
// scenario must be one in which the database and flush pages do not come between.
bool frmAddRealTimeAlertSource::testPropFail(std::string&) {
    Show();
    Next(*this);
    AssertTrue(ListView->SelectedItem().get() == &ListView->ListItems(1),
               "testPropFail: Assure that machine '" + TestMachineName() + "' is selected");
    Next(*this);
    ChooseType(*this, ListViewType->ListItems.Count());
    AssertTrue(plTypeName->Text() == "RealTime Windows",
               "testPropFail: Assure that rta col name is 'RealTime Windows'");
    Next(*this);
    AssertTrue(Shown(*this, PageFailure), "testPropFail: Assure that error description field is visible");
    Hide();
    return true;
}

// The machines are removed after the wizard is shown and before the first Next, so the step away
// from the welcome page finds none and must end on the failure page. The removal goes through the
// application object, which is why the walk cannot share its scenario with others.
bool frmAddRealTimeAlertSource::testFillMachines(std::string&) {
    Show();
    AssertTrue(Shown(*this, PageWelcome), "testFillMachines: Assure that welcoming screen is visible");
    for (auto& machine : core::App().AgentsRoot()->Agents()->Items())
        core::App().AgentsRoot()->Agents()->RemoveItem(machine);
    Next(*this);
    AssertTrue(Shown(*this, PageFailure),
               "testFillMachines: Assure that error description screen is visible");
    Hide();
    return true;
}

// Calls the property list's mouse, key and double-click handlers directly on a filled properties
// page. Nothing is asserted after them: the test passes if they all return.
bool frmAddRealTimeAlertSource::testListViewProps(std::string&) {
    Show();
    WalkToTypePage(*this, 3, 2, 1);
    AssertTrue(plTypeName->Text() == "RealTime AIX",
               "testListViewProps: Assure that rta col name is 'RealTime AIX'");
    Next(*this);
    AssertTrue(Shown(*this, PageProperties), "testListViewProps: Assure that properties screen is visible");
    ListViewProps_MouseUp(1, 0, 0, 0);
    ListViewProps_KeyDown(16, 0);
    ListViewProps_DblClick();
    Hide();
    return true;
}

bool frmAddRealTimeAlertSource::testListViewsDB(std::string&) {
    Show();
    Next(*this);
    // Must come before the handler calls below, since one of them dereferences the selected item.
    Select(ListViewsDB[ListRealTime], 3);
    AssertTrue(Shown(*this, PageRealTimeDatabase),
               "testListViewsDB: Assure RTA DB selection screen is visible");
    // The three handlers run in turn on the real-time list; the test only requires that they
    // return.
    ListViewsDB_Click(ListRealTime);
    ListViewsDB_ItemClick(ListRealTime, *ListViewsDB[ListRealTime].SelectedItem());
    ListViewsDB_MouseUp(ListRealTime, 1, 0, 0, 0);
    Hide();
    return true;
}

// Walks through both schedule pages, setting options on each. The collect page must leave Next
// enabled, or the walk could not go on to the load pages.
bool frmAddRealTimeAlertSource::testOptions_Click(std::string&) {
    Show();
    WalkToTypePage(*this, 3, 2, 1);
    AssertTrue(plTypeName->Text() == "RealTime AIX",
               "testOptions_Click: Assure that rta col name is 'RealTime AIX'");
    Next(*this);
    AssertTrue(Shown(*this, PageProperties), "testOptions_Click: Assure properties screen visible");
    Next(*this);
    AssertTrue(Shown(*this, PageCollect), "testOptions_Click: Assure collect schedule screen visible");
    OptionsB[0].Value = true;
    AssertTrue(Commands[CommandNext].Enabled(),
               "testOptions_Click: Hourly Collect schedule, every 1 hour after 22:00 is allowed");
    Next(*this);
    AssertTrue(Shown(*this, PageLoadDatabase), "testOptions_Click: Assure Load GEM Db screen visible");
    // Without this choice the next step would not be expected to show the load schedule page.
    ChooseLastLoadDatabase(*this);
    Next(*this);
    AssertTrue(Shown(*this, PageLoad), "testOptions_Click: Assure Load GEM Db screen visible");
    // Option 2 is the daily schedule in ScheduleCases too, so the every-day choice set next
    // belongs to it.
    OptionsC[2].Value = true;
    OptionDailyC[DailyEveryDay].Value = true;
    // Lets waiting events run while the wizard is still shown, so that handling set off by the
    // options falls within the test.
    ui::DoEvents();
    Hide();
    return true;
}

// Tests the limit of the hourly schedule on the collect page and then on the load page. With an
// interval of 1 hour, a start at 23 gives 24 and leaves the day, so Next must be disabled; a start
// at 22 gives 23 and is allowed.
bool frmAddRealTimeAlertSource::testDTPickers_Change(std::string&) {
    Show();
    WalkToTypePage(*this, 3, 2, 1);
    AssertTrue(plTypeName->Text() == "RealTime AIX",
               "testDTPickers_Change: Assure that rta col name is 'RealTime AIX'");
    Next(*this);
    AssertTrue(Shown(*this, PageProperties), "testDTPickers_Change: Assure properties screen visible");
    Next(*this);
    AssertTrue(Shown(*this, PageCollect), "testDTPickers_Change: Assure collect schedule screen visible");
    auto setHour = [](ui::DTPicker& picker, int hour) {
        // Only the hour changes: date and minute are taken from the picker's present value, and
        // the seconds become 0.
        const rt::Date v = picker.Value();
        picker.Value = rt::MakeDate(rt::Year(v), rt::Month(v), rt::Day(v), hour, rt::Minute(v), 0);
    };
    Texts[TextCollectHours].Text = "1";
    setHour(DTPickersB[0], 23);
    // The change handler is called by the test itself, so the check does not depend on whether
    // setting the value from code raises the event.
    DTPickersB_Change(0);
    ui::DoEvents();
    AssertTrue(!Commands[CommandNext].Enabled(),
               "testDTPickers_Change: Hourly Collect schedule, every 1 hour after 23:00 is forbidden");
    // The allowed hour comes second on purpose of the walk: it leaves the page valid, and the Next
    // below needs that.
    setHour(DTPickersB[0], 22);
    DTPickersB_Change(0);
    ui::DoEvents();
    AssertTrue(Commands[CommandNext].Enabled(),
               "testDTPickers_Change: Hourly Collect schedule, every 1 hour after 22:00 is allowed");
    Next(*this);
    AssertTrue(Shown(*this, PageLoadDatabase), "testDTPickers_Change: Assure Load GEM Db screen visible");
    ChooseLastLoadDatabase(*this);
    Next(*this);
    AssertTrue(Shown(*this, PageLoad), "testDTPickers_Change: Assure Load GEM Db screen visible");
    Texts[TextLoadHours].Text = "1";
    setHour(DTPickersC[0], 23);
    DTPickersC_Change(0);
    ui::DoEvents();
    AssertTrue(!Commands[CommandNext].Enabled(),
               "testDTPickers_Change: Hourly Load schedule, every 1 hour after 23:00 is forbidden");
    setHour(DTPickersC[0], 22);
    DTPickersC_Change(0);
    ui::DoEvents();
    AssertTrue(Commands[CommandNext].Enabled(),
               "testDTPickers_Change: Hourly Load schedule, every 1 hour after 22:00 is allowed");
    Hide();
    return true;
}

// Takes the wizard to its end with weekly schedules on both pages, using weekday 1 for collecting
// and weekday 2 for loading. It checks the pages reached, not the schedules stored.
bool frmAddRealTimeAlertSource::testCopyFieldsToSchedule(std::string&) {
    const std::string test = "testCopyFieldsToSchedule";
    Show();
    WalkToProperties(*this, test);
    Next(*this);
    AssertTrue(Shown(*this, PageCollect), test + ": Assure collect schedule screen visible");
    OptionsB[3].Value = true;
    WeekDaysB[1].Value = true;
    Next(*this);
    AssertTrue(Shown(*this, PageLoadDatabase), test + ": Assure Load GEM Db screen visible");
    ChooseLastLoadDatabase(*this);
    Next(*this);
    AssertTrue(Shown(*this, PageLoad), test + ": Assure Load GEM Db screen visible");
    OptionsC[3].Value = true;
    WeekDaysC[2].Value = true;
    Next(*this);
    AssertTrue(Shown(*this, PageCompletion), test + ": Assure end screen visible");
    Next(*this);
    if (IsLoaded()) Hide();
    return true;
}

namespace {

// One schedule shape and the controls it must switch on. The option number indexes both the option
// buttons and the frames; what sub indexes depends on it: the daily options for option 2, the
// weekdays for option 3.
struct ScheduleCase {
    std::function<void(vrdeng50::clsSchedule&)> set;
    int option;
    const char* kind;  // "Frequently" ... the option's and the frame's message word
    int sub;           // -1 none; else the daily (1, 2) or weekday (0 .. 6) option
    const char* subMessage;
};

// Gives seven cases for the collect page and nine for the load page, which also has Annually and
// Once. The functions capture the dates by value because they are called after this function has
// returned.
std::vector<ScheduleCase> ScheduleCases(bool load) {
    const rt::Date at10 = rt::TimeSerial(10, 0, 0);
    const rt::Date day10{10.0};
    const rt::Date jan2004 = rt::MakeDate(2004, 1, 1, 10, 0, 0);
    std::vector<ScheduleCase> cases = {
        {[](vrdeng50::clsSchedule& s) { s.SetFrequently(10); }, 0, "Frequently", -1, ""},
        {[=](vrdeng50::clsSchedule& s) { s.SetHourly(1, day10); }, 1, "Hourly", -1, ""},
        {[=](vrdeng50::clsSchedule& s) { s.SetDaily(1, at10); }, 2, "Daily", 1, "Every day"},
        {[=](vrdeng50::clsSchedule& s) { s.SetDaily(2, at10); }, 2, "Daily", 2, "Every working day"},
        {[=](vrdeng50::clsSchedule& s) { s.SetWeekly(0, at10); }, 3, "Weekly", 0, "Sunday"},
        {[=](vrdeng50::clsSchedule& s) { s.SetWeekly(5, at10); }, 3, "Weekly", 5, "Friday"},
        {[=](vrdeng50::clsSchedule& s) { s.SetMonthly(28, at10); }, 4, "Monthly", -1, ""},
    };
    if (load) {
        cases.push_back({[=](vrdeng50::clsSchedule& s) { s.SetAnnually(jan2004); }, 5, "Annually", -1, ""});
        cases.push_back({[=](vrdeng50::clsSchedule& s) { s.SetOnce(jan2004); }, 6, "Once", -1, ""});
    }
    return cases;
}

}  // namespace

// The reverse direction of testCopyFieldsToSchedule: a schedule is set in code and copied to the
// collect page's controls. Only the option, its frame and the sub-option are checked, not times or
// combo texts.
bool frmAddRealTimeAlertSource::testCopyScheduleToFieldsB(std::string&) {
    const std::string test = "testCopyScheduleToFieldsB";
    Show();
    WalkToProperties(*this, test);
    Next(*this);
    // The combos are filled before the first copy, since the cases include a month day, 28, and a
    // minutely value, 10.
    FillMonthDays(*ComboMonthDaysB);
    FillMinutelyCombos(*ComboMinutelyB, 60, 5, 30);
    ComboMinutelyB->Text = "30";
    for (const auto& c : ScheduleCases(false)) {
        m_CollectSchedule.reset();
        // Each case starts from a new schedule, so no setting of the case before can make a check
        // pass.
        m_CollectSchedule = std::make_shared<vrdeng50::clsSchedule>();
        c.set(*m_CollectSchedule);
        CopyScheduleToFieldsB();
        AssertTrue(OptionsB[c.option].Value(), test + ": Assure " + c.kind + " option is selected");
        AssertTrue(FrameB[c.option].Visible(), test + ": Assure " + c.kind + " frame is visible");
        if (c.sub < 0) continue;
        // Only daily and weekly cases get this far. Weekly on Friday, for example, has option 3
        // and sub 5 and so looks at WeekDaysB[5].
        auto& sub = c.option == 2 ? OptionDailyB[c.sub] : WeekDaysB[c.sub];
        AssertTrue(sub.Value(), test + ": Assure " + c.subMessage + " option is selected");
    }
    // Drops the test's last schedule, so the wizard does not keep it as its own.
    m_CollectSchedule.reset();
    Hide();
    return true;
}

// The same check for the load page. That page lies behind the collect and load database pages, so
// the walk first fills in a weekly collect schedule and chooses a load database.
bool frmAddRealTimeAlertSource::testCopyScheduleToFieldsC(std::string&) {
    const std::string test = "testCopyScheduleToFieldsC";
    Show();
    WalkToProperties(*this, test);
    Next(*this);
    AssertTrue(Shown(*this, PageCollect), test + ": Assure Collect schedule screen visible");
    OptionsB[3].Value = true;
    WeekDaysB[1].Value = true;
    Next(*this);
    AssertTrue(Shown(*this, PageLoadDatabase), test + ": Assure Load GEM Db screen visible");
    ChooseLastLoadDatabase(*this);
    Next(*this);
    FillMonthDays(*ComboMonthDaysC);
    FillMinutelyCombos(*ComboMinutelyC, 60, 5, 30);
    ComboMinutelyC->Text = "30";
    // Asks for the longer set, so options 5 and 6 are covered here and nowhere in the collect
    // test.
    for (const auto& c : ScheduleCases(true)) {
        m_LoadSchedule.reset();
        m_LoadSchedule = std::make_shared<vrdeng50::clsSchedule>();
        c.set(*m_LoadSchedule);
        CopyScheduleToFieldsC();
        AssertTrue(OptionsC[c.option].Value(), test + ": Assure " + c.kind + " option is selected");
        AssertTrue(FrameC[c.option].Visible(), test + ": Assure " + c.kind + " frame is visible");
        if (c.sub < 0) continue;
        auto& sub = c.option == 2 ? OptionDailyC[c.sub] : WeekDaysC[c.sub];
        AssertTrue(sub.Value(), test + ": Assure " + c.subMessage + " option is selected");
    }
    m_LoadSchedule.reset();
    Hide();
    return true;
}

bool frmAddRealTimeAlertSource::unit_testCompareSchedules(std::string&) {
    using vrdeng50::clsSchedule;
    const rt::Date at10 = rt::TimeSerial(10, 0, 0);
    const rt::Date day10{10.0};
    const rt::Date jan2004 = rt::MakeDate(2004, 1, 1, 10, 0, 0);
    // Fr, Ho, D1, D2, W0, W5, M28, An, On.
    const std::function<void(clsSchedule&)> shapes[] = {
        [](clsSchedule& s) { s.SetFrequently(1); },      [&](clsSchedule& s) { s.SetHourly(1, day10); },
        [&](clsSchedule& s) { s.SetDaily(1, at10); },    [&](clsSchedule& s) { s.SetDaily(2, at10); },
        [&](clsSchedule& s) { s.SetWeekly(0, at10); },   [&](clsSchedule& s) { s.SetWeekly(5, at10); },
        [&](clsSchedule& s) { s.SetMonthly(28, at10); }, [&](clsSchedule& s) { s.SetAnnually(jan2004); },
        [&](clsSchedule& s) { s.SetOnce(jan2004); }};
    // These values index both the shapes array and the columns of the expected results, so the
    // three must keep the same order.
    enum { Fr, Ho, D1, D2, W0, W5, M28, An, On };
    // Marks two pairs: every working day against every day, and Frequently against itself.
    // CompareSchedules still runs on them, but any result is accepted.
    constexpr int N = 99;   // compared, not asserted
    // Means the same result as 0 and differs only in the message shown on failure. It must not
    // equal a real result, hence a value outside -1 to 2.
    constexpr int S0 = 10;  // 0, same time
    // Rows s1 from Once up to Frequently; columns s2 Fr .. On.
    struct Row {
        int shape;
        int expected[9];
    };
    // A shape listed later in the enum than the one it is compared with gives -1, an earlier one
    // 1. Once against Annually is -1, Annually against Once is 1. Weekly on day 0 against day 5
    // gives 2 both ways: same frequency, different time.
    const Row rows[] = {
        {On, {-1, -1, -1, -1, -1, -1, -1, -1, 0}}, {An, {-1, -1, -1, -1, -1, -1, -1, 0, 1}},
        {M28, {-1, -1, -1, -1, -1, -1, 0, 1, 1}},  {W5, {-1, -1, -1, -1, 2, S0, 1, 1, 1}},
        {W0, {-1, -1, -1, -1, S0, 2, 1, 1, 1}},    {D2, {-1, -1, N, 0, 1, 1, 1, 1, 1}},
        {D1, {-1, -1, 0, 0, 1, 1, 1, 1, 1}},       {Ho, {-1, S0, 1, 1, 1, 1, 1, 1, 1}},
        {Fr, {N, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    auto message = [](int expected) -> std::string {
        switch (expected) {
            case -1:
                return "unit_testCompareSchedules: Frequency s1 > s2";
            case 1:
                return "unit_testCompareSchedules: Frequency s1 < s2";
            case 0:
                return "unit_testCompareSchedules: Frequency s1 = s2";
            case S0:
                return "unit_testCompareSchedules: Frequency s1 = s2, same time";
            default:
                return "unit_testCompareSchedules: Frequency s1 = s2, different time";
        }
    };
    auto s1 = std::make_shared<clsSchedule>();
    auto s2 = std::make_shared<clsSchedule>();
    bool first = true;
    for (const Row& row : rows) {
        // The first row uses the pair made above; each later row gets a new pair, so nothing
        // carries over between rows.
        if (!first) {
            s1 = std::make_shared<clsSchedule>();
            s2 = std::make_shared<clsSchedule>();
        }
        first = false;
        shapes[row.shape](*s1);
        for (int column = Fr; column <= On; ++column) {
            // The same s2 takes all nine shapes in a row, so each setter has to replace fully what
            // the previous column left behind.
            shapes[column](*s2);
            const int16_t result = CompareSchedules(s1, s2);
            const int expected = row.expected[column];
            if (expected == N) continue;
            // The marker is turned back into 0 for the comparison, while the message still gets
            // the marker and can name the case.
            AssertTrue(result == (expected == S0 ? 0 : expected), message(expected));
        }
    }
    s1.reset();
    s2.reset();
    return true;
}

// Runs on the shared wizard instance without showing it, as the comparison needs no page.
SELFTEST_PROCEDURE("frmAddRealTimeAlertSource.unit_testCompareSchedules", [](std::string& m) {
    return frmAddRealTimeAlertSource::instance().unit_testCompareSchedules(m);
});
