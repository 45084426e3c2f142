// Alert Maintenance: the sort, the dialog's start field, Delete, the save
// decision of OK, the failures and the layout.
#include "MaintenanceTest.h"
#include "alerts/frmRTAWizard.h"

using namespace maintenancetest;
using vrdeng50::altCustom;
using vrdeng50::altSMTP;
using vrdeng50::altSNMP;
using V = std::vector<std::string>;

namespace {

// Drives the alert rules window through its own click handlers and checks the list, the selection,
// the message boxes and what reaches the store. Tests that depend on particular rules store them
// before opening the window, since the list is filled from them. A modal dialog is opened inside
// the click that asks for it, so its driver must be scripted before that click. Where one test
// runs several cases, the window is released after each so the next starts afresh.
class AlertMaintenanceTest : public MaintenanceTest {};

}  // namespace

TEST_F(AlertMaintenanceTest, SortingByEachColumnKeepsTheSelectedRule) {
    // Each column tells two orders apart: as text, 5 would sort above 30 and 100, and by byte
    // value the lower-case "alice@x" would sort above "Bob@x".
    StoreRules(
        {{altSMTP, "Bob@x", 5, {"b"}}, {altSNMP, "", 100, {"C", "a"}}, {altCustom, "alice@x", 30, {}}});
    auto& w = Open();
    EXPECT_EQ(w.m_SortColumn, 1);
    EXPECT_FALSE(w.m_SortAscending);
    // The window opens in stored order, although its sort state names column 1 descending: sorted
    // that way, SNMP would stand above Email.
    EXPECT_EQ(Column(w, 4), (V{"b", "C, a", ""}));
    w.ListViews[Window::ListRules].ListItems(1).Selected = true;  // Bob
    struct Click {
        // The rows build on one another: a click on the current column turns the direction, a
        // click on another starts descending. They cannot be reordered without changing the
        // expected directions.
        int column;
        bool ascending;
        V texts;
    } const clicks[] = {
        {1, true, {"Custom", "Email", "SNMP"}},  // the first click on the starting column: ascending
        {1, false, {"SNMP", "Email", "Custom"}},
        {3, false, {"100", "30", "5"}},  // a new column: descending, as numbers
        {3, true, {"5", "30", "100"}},
        {2, false, {"Bob@x", "alice@x", ""}},  // case ignored
        {2, true, {"", "alice@x", "Bob@x"}},
        {4, false, {"C, a", "b", ""}},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.column);
        w.ListViews_ColumnClick(c.column, nullptr);
        EXPECT_EQ(w.m_SortColumn, c.column);
        EXPECT_EQ(w.m_SortAscending, c.ascending);
        EXPECT_EQ(Column(w, c.column), c.texts);
        // The recipient identifies the rule, so this holds only if the selection moves with the
        // rule and does not stay on the row number.
        EXPECT_EQ(Selected(w), "Bob@x");
    }
}

TEST_F(AlertMaintenanceTest, AnEmptyListSortsNothingAndOffersNoProtocolSettings) {
    StoreRules({});
    auto& w = Open();
    w.ListViews_ColumnClick(3, nullptr);
    // With no rows, the click must not even change the sort state; otherwise column 3 would be
    // current here.
    EXPECT_EQ(w.m_SortColumn, 1);
    EXPECT_FALSE(w.m_SortAscending);
    EXPECT_FALSE(w.Commands[Window::CommandSettings].Enabled());
    w.Commands_Click(Window::CommandEdit);
    w.Commands_Click(Window::CommandDelete);
    // An Edit that opened the dialog would be recorded here, because no modal driver is scripted.
    EXPECT_TRUE(ui::headless().Failures().empty());
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(AlertMaintenanceTest, TheStartFieldFromTheCellsOrTheColumnUnderThePointer) {
    StoreRules({{altSMTP, "Edit@Me", 45, {"R1"}},
                {altSMTP, "a@x", 30, {"R1"}},
                {altSMTP, "a@x", 45, {"R1"}},
                {altSMTP, "a@x", 45, {}}});
    auto& w = Open();
    ui::ListView& list = w.ListViews[Window::ListRules];
    // Each row differs in one cell: the placeholder recipient, the severity 30 a new rule starts
    // with, nothing, and no rule IDs. Row 3 is complete, so no field is singled out and the result
    // is -1.
    const int cases[] = {Recipient::FieldRecipient, Recipient::FieldSeverity, -1, Recipient::FieldRuleIDs};
    for (int row = 1; row <= 4; ++row) {
        list.ListItems(row).Selected = true;
        EXPECT_EQ(w.StartFieldFor(-1), cases[row - 1]) << row;
    }
    // The new row also has the placeholder recipient and severity 30, yet the result is the
    // protocol, so an unchosen protocol goes before the other cells.
    w.Commands_Click(Window::CommandNew);
    EXPECT_EQ(Selected(w, 1), "Type");
    EXPECT_EQ(w.StartFieldFor(-1), Recipient::FieldProtocol);
    EXPECT_FALSE(w.Commands[Window::CommandSettings].Enabled());
    // A double click: the column at x, 300 twips down (the first row).
    float left = 0;
    const int byColumn[] = {Recipient::FieldProtocol, Recipient::FieldRecipient, Recipient::FieldSeverity,
                            Recipient::FieldRuleIDs};
    for (int c = 1; c <= 4; ++c) {
        // Probes 30 twips inside each column; left then moves on by the column's actual width, so
        // the test does not depend on fixed widths.
        EXPECT_EQ(w.StartFieldFor(left + 30), byColumn[c - 1]) << c;
        left += static_cast<float>(list.ColumnHeaders(c).Width());
    }
    // By now left is the sum of the four widths, so this point lies right of the last column. The
    // result is the protocol, as for the selected new row without a pointer.
    EXPECT_EQ(w.StartFieldFor(left + 200), Recipient::FieldProtocol);
}

TEST_F(AlertMaintenanceTest, NewAddsAPlaceholderRuleThatTheDialogOpensOnItsProtocol) {
    StoreRules({{altSMTP, "a@x", 40, {"R1"}}});
    auto& w = Open();
    w.Commands_Click(Window::CommandNew);
    EXPECT_EQ(Column(w, 1), (V{"Email", "Type"}));
    EXPECT_EQ(Column(w, 2), (V{"a@x", "Edit@Me"}));
    EXPECT_EQ(Column(w, 3), (V{"40", "30"}));
    EXPECT_TRUE(w.Changed());
    // A value that is neither a field nor the -1 for none, so a driver that never ran cannot pass
    // for a result.
    int field = -2;
    ui::headless().ScriptModal("frmEditAlertRecipients", [&](ui::Form& f) {
        auto& d = static_cast<Recipient&>(f);
        field = d.StartUpField;
        d.Combos[Recipient::ComboProtocol].UserSelect(1);  // SNMP
        d.Commands_Click(Recipient::CommandOK);
    });
    w.Commands_Click(Window::CommandEdit);
    EXPECT_EQ(field, Recipient::FieldProtocol);
    EXPECT_EQ(Selected(w, 1), "SNMP");
    // Choosing SNMP drops the placeholder recipient, which is why the store later shows "/30" for
    // this rule.
    EXPECT_EQ(Selected(w, 2), "");
    EXPECT_TRUE(w.Commands[Window::CommandSettings].Enabled());
    w.Commands_Click(Window::CommandOK);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(Stored(), (V{"a@x/40", "/30"}));
}

TEST_F(AlertMaintenanceTest, DeleteSelectsTheNextRowOrThePreviousOneAndAsksNothing) {
    StoreRules({{altSMTP, "a@x", 10, {}}, {altSMTP, "b@x", 20, {}}});
    auto& w = Open();
    ui::ListView& list = w.ListViews[Window::ListRules];
    // The last row has no next one, so after the deletion the selection falls back to row 1.
    list.ListItems(2).Selected = true;
    w.Commands_Click(Window::CommandDelete);
    EXPECT_EQ(Column(w, 2), (V{"a@x"}));
    EXPECT_EQ(Selected(w), "a@x");
    w.Commands_Click(Window::CommandDelete);
    EXPECT_TRUE(Column(w, 2).empty());
    EXPECT_EQ(Selected(w), "<none>");
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    // Delete has already emptied the working copy; the store follows only with the OK below.
    EXPECT_EQ(app->AlertRules()->Count(), 0);
    w.Commands_Click(Window::CommandOK);
    EXPECT_TRUE(Stored().empty());
}

// Runs each mix of protocol settings use and rule change, and detects a save through a severity
// the window does not know was edited. Only settings that were cancelled, never confirmed, and
// with no rule changed leave the store alone.
TEST_F(AlertMaintenanceTest, OkSavesUnlessTheLastProtocolSettingsWereCancelledAndNoRuleChanged) {
    enum Use { Unused, Confirmed, Cancelled, ConfirmedThenCancelled };
    struct Case {
        Use use;
        bool ruleChanged;
        bool saved;
    } const cases[] = {
        {Unused, false, true},   {Unused, true, true},     {Cancelled, false, false},
        {Cancelled, true, true}, {Confirmed, false, true}, {ConfirmedThenCancelled, false, true},
    };
    for (const Case& c : cases) {
        // Use times ten plus the change flag: Cancelled with a changed rule shows as 21.
        SCOPED_TRACE(static_cast<int>(c.use) * 10 + c.ruleChanged);
        StoreRules({{altSNMP, "", 40, {}}});
        // A fresh settings window for each case, so the outcome of the previous one cannot carry
        // over.
        Settings::releaseInstance();
        auto& w = Open();
        auto settings = [&](bool ok, const std::string& address) {
            // The driver copies ok and address, because both belong to this call of the lambda.
            ui::headless().ScriptModal("frmAlertSettings", [=](ui::Form& f) {
                auto& d = static_cast<Settings&>(f);
                d.Texts[Settings::TextAddress].UserSetText(address);
                d.Commands_Click(ok ? Settings::CommandOK : Settings::CommandCancel);
            });
            w.Commands_Click(Window::CommandSettings);
        };
        // The order matters: for ConfirmedThenCancelled the confirmed run must come first.
        if (c.use == Confirmed || c.use == ConfirmedThenCancelled) settings(true, "10.0.0.7");
        if (c.use == Cancelled || c.use == ConfirmedThenCancelled) settings(false, "10.9.9.9");
        // An edit of the working copy that the window's mark does not see.
        app->AlertRules()->Item(1)->Severity(77);
        // New is what makes the window see a change; the severity set above goes past it.
        if (c.ruleChanged) w.Commands_Click(Window::CommandNew);
        w.Commands_Click(Window::CommandOK);
        EXPECT_FALSE(w.IsLoaded());
        app->ReloadAlertRules();
        // The rule was stored with 40, so 77 after reading again proves that OK saved.
        EXPECT_EQ(app->AlertRules()->Item(1)->Severity() == 77, c.saved);
        // The address confirmed first must survive the cancelled second dialog.
        if (c.use == Confirmed || c.use == ConfirmedThenCancelled)
            EXPECT_EQ(app->AlertRules()->Protocols()->Item(altSNMP)->SnmpAddress(), "10.0.0.7");
        Window::releaseInstance();
    }
}

// Closed by its close box, the window asks about unsaved changes: Yes saves
// them, No drops them, Cancel keeps the window; unchanged, or left by Cancel,
// it asks nothing. Either way the alert edit ends with the window.
TEST_F(AlertMaintenanceTest, TheCloseBoxAsksAboutUnsavedChangesAndCancelSavesNothing) {
    const std::string question = "Save the changes to the alert rules?";
    struct Case {
        const char* name;
        bool changed;
        int answer;  // 0: no question expected
        bool closed;
        V stored;
    };
    // In the Cancel case the new rule is stored after all, because the window stays open and the
    // loop then clicks OK.
    const Case cases[] = {
        {"unchanged", false, 0, true, {"a@x/10"}},
        {"Yes", true, ui::vbYes, true, {"a@x/10", "Edit@Me/30"}},
        {"No", true, ui::vbNo, true, {"a@x/10"}},
        {"Cancel", true, ui::vbCancel, false, {"a@x/10", "Edit@Me/30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRules({{altSMTP, "a@x", 10, {}}});
        auto& w = Open();
        if (c.changed) w.Commands_Click(Window::CommandNew);
        // Drops earlier prompts and scripts, so Prompts() below holds only what this close asked.
        ui::headless().Clear();
        // The text must occur in the prompt or the box fails. When no question is expected nothing
        // is scripted, and the comparison with an empty list catches one.
        if (c.answer) ui::headless().ScriptMsgBox(c.answer, question);
        w.UserClose();
        EXPECT_EQ(Prompts(), c.answer ? V{question} : V{});
        EXPECT_EQ(w.IsLoaded(), !c.closed);
        // Still open with its change, OK saves it then.
        if (!c.closed) w.Commands_Click(Window::CommandOK);
        EXPECT_EQ(Stored(), c.stored);
        Window::releaseInstance();
    }
    // The Cancel button, unlike the close box, discards the change without asking.
    StoreRules({{altSMTP, "a@x", 10, {}}});
    auto& again = Open();
    again.Commands_Click(Window::CommandNew);
    ui::headless().Clear();
    again.Commands_Click(Window::CommandCancel);
    EXPECT_FALSE(again.IsLoaded());
    EXPECT_TRUE(Prompts().empty());
    // Read without a reload: closing the window itself must have dropped the added rule from the
    // working copy.
    EXPECT_EQ(app->AlertRules()->Count(), 1);
}

class WithoutTheAuditRole : public MaintenanceTest {
  protected:
    std::string Scenario() const override { return "noaudrole"; }
    // Calls the base of MaintenanceTest directly, since the scenario must be started twice before
    // the frame loads. The first start supplies the test user's name and password from the
    // scenario's settings, the second runs as that user. TearDown is still the inherited one.
    void SetUp() override {
        support::ConsoleTest::SetUp();
        ui::UseMDIFrame<frmMain>();
        auto& root = StartScenario("noaudrole");
        StartScenario("noaudrole", root.TestSetting("test.user"), root.TestSetting("test.password"));
        frmMain::instance().Load();
    }
};

TEST_F(WithoutTheAuditRole, AFailingSaveKeepsTheWindowAndTheEditOpen) {
    auto& w = Open();
    // Compared as a difference, so anything reported while opening does not count.
    const auto before = Reported();
    w.Commands_Click(Window::CommandOK);
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_EQ(Reported(), before + 1);
    // The failing save must also take its hourglass off the stack, or the busy pointer would stay.
    EXPECT_TRUE(frmMain::HourglassStack().empty());
    w.Commands_Click(Window::CommandCancel);
    EXPECT_FALSE(w.IsLoaded());
}

TEST_F(AlertMaintenanceTest, TheLayoutFollowsTheFrameAboveItsThresholds) {
    auto& w = Open();
    auto& frame = frmMain::instance();
    // Below the thresholds the window keeps its own 3000 and the controls their designed places.
    frame.Width = 5000;
    frame.Height = 4000;
    w.Width = 3000;
    w.Height = 2000;
    w.Form_Resize();
    EXPECT_EQ(w.Width(), 3000);
    EXPECT_EQ(w.TabStrips[0].Width(), 8650);  // as designed
    frame.Width = 9000;
    frame.Height = 7000;
    w.Form_Resize();
    // Now the window is sized from the frame: 9000 less 1240 is 7760 wide, which makes the tab
    // strip 7410 wide and puts Cancel at 6560.
    EXPECT_EQ(w.Width(), 9000 - 1240);
    EXPECT_EQ(w.Height(), 7000 - 1680);
    EXPECT_EQ(w.TabStrips[0].Width(), w.Width() - 350);
    EXPECT_EQ(w.Commands[Window::CommandCancel].Left(), w.Width() - 1200);
    frame.Width = 16000;
    frame.Height = 12000;
    w.Width = 12000;
    w.Height = 9000;
    w.Form_Resize();
    // The frame less its margin would be 14760, but the window keeps its 12000. The controls
    // inside still follow, the list ending 50 short of its page.
    EXPECT_EQ(w.Width(), 12000);
    ui::ListView& list = w.ListViews[Window::ListRules];
    const ui::Frame& page = w.Frames[Window::FrameRules];
    EXPECT_EQ(list.Width(), page.Width() - list.Left() - 50);
    EXPECT_EQ(w.Commands[Window::CommandSettings].Left(), page.Width() - 1455 - 50);
}

TEST_F(AlertMaintenanceTest, TheFramesMenuIdsReachTheWindowFromLoadToUnload) {
    StoreRules({{altSMTP, "a@x", 10, {}}});
    auto& frame = frmMain::instance();
    // Compared with the count before opening, as the frame may already hold other users of its
    // menu events.
    const int32_t before = frame.MenuEventEnableCount();
    auto& w = Open();
    EXPECT_EQ(frame.MenuEventEnableCount(), before + 1);
    int32_t id = frame::act::AlertRuleNew;
    frame.MenuClickHandlers.Raise(id);
    EXPECT_EQ(Column(w, 1), (V{"Email", "Type"}));
    id = frame::act::AlertRuleDelete;
    frame.MenuClickHandlers.Raise(id);
    EXPECT_EQ(Column(w, 1), (V{"Email"}));
    // Without a frame the window no longer hears the menu, so the New raised next adds no row.
    w.Main(nullptr);
    id = frame::act::AlertRuleNew;
    frame.MenuClickHandlers.Raise(id);
    EXPECT_EQ(Column(w, 1), (V{"Email"}));
    w.Commands_Click(Window::CommandCancel);
    EXPECT_EQ(frame.MenuEventEnableCount(), before);
}

TEST_F(AlertMaintenanceTest, TheRealTimeWizardsRunIsToldAtTheNextUnloadOnly) {
    const std::string actuator =
        "The Real Time Alert system also requires a Real-time Event Source Actuator platform.";
    frmRTAWizard::instance().WizardActive(true);
    // The first unload shows the message and clears the wizard's flag, so the second has nothing
    // to tell.
    for (bool told : {true, false}) {
        SCOPED_TRACE(told ? "after a run" : "the unload after");
        ui::headless().Clear();
        Open().UserClose();
        EXPECT_EQ(Prompts(), told ? V{actuator} : V{});
        EXPECT_FALSE(frmRTAWizard::instance().WizardActive());
        Window::releaseInstance();
    }
    // Setting and reading the flag through the instance must not load the wizard's form.
    EXPECT_FALSE(frmRTAWizard::instance().IsLoaded());
    // The fixture's TearDown does not release the wizard, so this test does it itself.
    frmRTAWizard::releaseInstance();
}
