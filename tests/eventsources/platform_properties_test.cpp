// The event source properties dialog: what it loads, the stops of OK against
// the engine writes made, in order, the tabs and the read-only mode, the
// credentials, and the mended faults.
#include <functional>
#include <optional>
#include <utility>

#include "EventSourcesTest.h"
#include "eventsources/frmPlatformProperties.h"

using namespace eventsourcestest;
using Src = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;

namespace {

// The fixture drives the one shared dialog instance by calling its event handlers directly, and
// judges the outcome through the engine writes, the recorded message boxes and the stored source.
// Rows, columns and tabs are counted from 1 here, the value vectors and the control arrays from 0.
class PlatformPropertiesTest : public EventSourcesTest {
  protected:
    // Every call returns the same instance, so a reference from an earlier call shows the newly
    // opened source as well. A null source is reported, but the dialog is still opened with it.
    frmPlatformProperties& Open(const Src& source, int32_t tab = 0) {
        EXPECT_NE(source, nullptr);
        auto& d = frmPlatformProperties::instance();
        if (d.IsLoaded()) d.Unload();
        // The source and the start tab have to be set before Show, because loading reads them.
        d.Platform(source);
        d.StartUpTab(tab);
        d.Show();
        ui::DoEvents();
        // Opening leaves calls and messages of its own. They are dropped here, after the events
        // have run, so a test that checks writes or messages sees only what its own steps caused.
        if (app->UnitTestMode()) app->ClearUnitTestCalls();
        ui::headless().Clear();
        return d;
    }
    // An in-place edit of a row ended with text (nullopt: Esc).
    static void EditRow(frmPlatformProperties& d, int list, int32_t row, std::optional<std::string> text) {
        // List 0 holds the source properties and list 1 the audit settings. The row is selected
        // first because a label edit works on the selected item, and what it changes is the item's
        // Text, which is the value. The name stands in SubItems(1).
        auto& lv = d.ListViews[list];
        lv.SelectedItem = lv.ListItems(row);
        lv.StartLabelEdit();
        lv.UserEndLabelEdit(std::move(text));
    }
    static bool Loaded() { return frmPlatformProperties::instance().IsLoaded(); }
    static std::string Selected(frmPlatformProperties& d, int list = 0) {
        auto* item = d.ListViews[list].SelectedItem.Raw().get();
        return item ? item->SubItems(1) : std::string();
    }
    // Gives the tab's index from 1, or 0 when no tab is selected.
    static int32_t SelectedTab(frmPlatformProperties& d) {
        auto* tab = d.TabStrips[0].SelectedItem.Raw().get();
        return tab ? tab->Index() : 0;
    }
};

class Upesproprt : public PlatformPropertiesTest {
    std::string Scenario() const override { return "upesproprt"; }
};
class Credentials : public PlatformPropertiesTest {
    std::string Scenario() const override { return "credentials"; }
};

}  // namespace

// The first two rows are virtual, the computer and the source name, so row n of list 0 belongs to
// PropertyValues()[n - 3]. Row 5, the log file name, is index 2 and row 6, the password, is index
// 3. The other tests count on this offset.
TEST_F(Upesproprt, LoadsTheRowsWithNamesMadeNiceAndPasswordsMasked) {
    auto& d = Open(Source(Lab(), "Vexil"));
    EXPECT_EQ(d.Caption(), "Event Source Properties");
    auto& lv = d.ListViews[0];
    ASSERT_EQ(lv.ListItems.Count(), 6);
    EXPECT_EQ(lv.ColumnHeaders(2).Text(), "Name");
    // The value has to be the first column, since only an item's Text can be edited in place. The
    // name column is second by index and is moved to the front for display.
    EXPECT_EQ(lv.ColumnHeaders(2).Position(), 1);
    EXPECT_EQ(lv.ListItems(1).SubItems(1), "Point-of-presence");
    EXPECT_EQ(lv.ListItems(1).Text(), Lab());
    EXPECT_EQ(lv.ListItems(2).Text(), "Vexil");
    EXPECT_EQ(lv.ListItems(5).SubItems(1), "Log File Name");
    EXPECT_EQ(lv.ListItems(6).Text(), "********");  // the engine's mask, shown masked
    // The state is 0 with no credentials, 1 when the source has stored ones and 2 once they have
    // been entered in the dialog.
    EXPECT_EQ(d.m_CredentialState, 0);
    EXPECT_EQ(d.Texts[1].Text(), "Daily: 4:00");
}

// OK has to finish these checks before its first engine write, or a refused dialog would leave
// half of its changes stored.
TEST_F(Upesproprt, OkStopsBeforeAnyWrite) {
    struct Case {
        const char* what;
        const char* source;
        std::function<void(frmPlatformProperties&)> edit;
        int32_t selectedRow;  // 0: not checked
        bool nameFocused;
    };
    // The lengths lie one past the limit: 256 characters for a value, with 255 accepted further
    // down, and 65 for the name. "Syslog" is the name of another source on the same computer.
    const Case cases[] = {
        {"value of 256 characters", "Vexil", [](auto& d) { EditRow(d, 0, 5, std::string(256, 'a')); }, 5,
         false},
        {"name in use", "Vexil", [](auto& d) { d.Texts[0].Text = "Syslog"; }, 0, true},
        {"name too long", "Vexil", [](auto& d) { d.Texts[0].Text = std::string(65, 'a'); }, 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = Open(Source(Lab(), c.source));
        c.edit(d);
        d.Commands_Click(frmPlatformProperties::CmdOK);
        EXPECT_TRUE(Loaded());
        EXPECT_TRUE(Writes().empty());
        EXPECT_TRUE(ui::headless().MsgBoxes().empty());  // the unit-test mode shows none of these
        if (c.selectedRow) {
            // Items are compared by address, so it must be this very row that is selected and open
            // for editing again, not one with equal text.
            EXPECT_EQ(d.ListViews[0].SelectedItem.Raw().get(), &d.ListViews[0].ListItems(c.selectedRow));
            EXPECT_EQ(d.ListViews[0].EditingItem(), &d.ListViews[0].ListItems(c.selectedRow));
        }
        if (c.nameFocused) {
            EXPECT_EQ(d.ActiveControl(), &d.Texts[0]);
        }
        d.Commands_Click(frmPlatformProperties::CmdCancel);
    }
    // 255 characters pass.
    auto& d = Open(Source(Lab(), "Vexil"));
    // Row 5 is index 2 of the stored values, which is where the text is looked for after OK.
    EditRow(d, 0, 5, std::string(255, 'a'));
    d.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_FALSE(Loaded());
    // The single entry also shows that an unchanged name, schedule and audit level are not
    // written.
    EXPECT_EQ(Writes(), std::vector<std::string>{"clsLogPlatformInstance.PropertyValues"});
    EXPECT_EQ(Source(Lab(), "Vexil")->PropertyValues()[2], std::string(255, 'a'));
    EXPECT_EQ(Source(Lab(), "Vexil")->PropertyValues()[3], "********");  // the secret kept
}

// The two stops lie on different sides of the property write: the empty value is found before it,
// the Never schedule only after it.
TEST_F(PlatformPropertiesTest, ARequiredEmptyValueAndANeverScheduleOfAUserInformationSourceStop) {
    // " Domain or Server name" emptied: message 76 also in the unit-test mode.
    auto& d = Open(Source(Lab(), "Grouping Windows"));
    EXPECT_EQ(d.ListViews[0].ListItems(3).SubItems(1), "Domain or Server name");
    EditRow(d, 0, 3, std::string());
    d.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_TRUE(Loaded());
    EXPECT_TRUE(Writes().empty());
    // A fatal check, because the next lines index the first message.
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], "Value for 'Domain or Server name' cannot be empty.");
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Invalid Property Value");
    EXPECT_EQ(d.ListViews[0].EditingItem(), &d.ListViews[0].ListItems(3));
    // Given a value, the properties are written, then the Never schedule stops OK.
    ui::headless().Clear();
    // The dialog is still open from the refused OK, so the same row is corrected and OK tried
    // again.
    EditRow(d, 0, 3, std::string("LAB2"));
    d.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_TRUE(Loaded());
    // The new value is stored although the dialog stays open, so cancelling from here would not
    // take it back. The first OK wrote nothing, which is why one entry is expected over both
    // clicks.
    EXPECT_EQ(Writes(), std::vector<std::string>{"clsLogPlatformInstance.PropertyValues"});
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0],
              "First set the Policy Source Collect schedule to a value different than 'Never'.");
    // The stop also brings the schedule tab to the front, where the user has to make the change.
    EXPECT_EQ(SelectedTab(d), 2);
}

// Every part of the dialog is changed once, so that a single OK has to go through all its writes.
TEST_F(Credentials, OneOkWritesInItsOrder) {
    auto& d = Open(Source(Lab(), "Microsoft Windows"), 3);
    EXPECT_EQ(SelectedTab(d), 3);
    EXPECT_TRUE(d.Options[frmPlatformProperties::OptLow].Value());
    d.Texts[0].Text = "Windows Security";
    EditRow(d, 0, 3, std::string("System"));
    // The answer is scripted before the click because the recurrence window runs modally inside
    // it. Hiding the window ends it with the schedule accepted, and the save itself waits for OK.
    ui::headless().ScriptModal("frmRecurrence", [](ui::Form& f) { f.Hide(); });
    d.Commands_Click(frmPlatformProperties::CmdChange);
    // List 1 has no virtual rows, so row 2 is index 1 of the audit values.
    EditRow(d, 1, 2, std::string("Success"));
    d.Options[frmPlatformProperties::OptHigh].Value = true;
    ScriptPrompt("LAB\\admin", "Adm-Secret-1", 1);
    d.Commands_Click(frmPlatformProperties::CmdCredentials);
    EXPECT_TRUE(FakePrompt::instance().fixed);
    d.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_FALSE(Loaded());
    // The whole sequence is compared, so a missing, repeated or reordered write fails. The
    // credentials come last, after the audit level has been applied.
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{
                  "clsLogPlatformInstance.Rename", "clsLogPlatformInstance.PropertyValues",
                  "clsSchedule.Save", "clsLogPlatformInstance.AuditProfilePropertyValues",
                  "clsLogPlatformInstance.ApplyAuditProfile", "clsLogPlatformInstance.StoreCredentials"}));
    // The rename has been stored, so the source is now found only under its new name.
    auto s = Source(Lab(), "Windows Security");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->PropertyValues()[0], "System");
    EXPECT_EQ(s->AuditProfile(), 0);
    EXPECT_EQ(s->AuditProfilePropertyValues()[1], "Success");
    EXPECT_EQ(s->AdministratorName(), "LAB\\admin");
    EXPECT_EQ(s->AdministratorPassword(), "********");
}

TEST_F(Credentials, EnteredCredentialsNotRememberedClearTheStoredOnes) {
    auto src = Source(Lab(), "Microsoft Windows");
    // Stored before the dialog opens. Open then clears the recorded calls, so this write does not
    // show up in the list checked after OK.
    src->StoreCredentials("LAB\\old", "Old-Secret");
    auto& d = Open(src, 3);
    EXPECT_EQ(d.m_CredentialState, 1);
    EXPECT_EQ(d.m_AdminPassword, "");  // the stored password never comes back
    d.Options[frmPlatformProperties::OptMedium].Value = true;
    // Stored credentials: the level goes without a prompt, on the engine's credentials.
    d.Commands_Click(frmPlatformProperties::CmdOK);
    // Credentials that were already stored and not entered again are not written a second time.
    EXPECT_EQ(Writes(), std::vector<std::string>{"clsLogPlatformInstance.ApplyAuditProfile"});
    EXPECT_EQ(Source(Lab(), "Microsoft Windows")->AuditProfile(), 1);
    EXPECT_EQ(Source(Lab(), "Microsoft Windows")->AdministratorName(), "LAB\\old");

    // Entered, with the remember box cleared (as OK's prompt leaves it): the stored ones go.
    auto& again = Open(Source(Lab(), "Microsoft Windows"), 3);
    ScriptPrompt("LAB\\new", "New-Secret");
    again.Commands_Click(frmPlatformProperties::CmdCredentials);
    EXPECT_EQ(again.m_CredentialState, 2);
    again.m_RememberCredentials = 0;
    again.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_FALSE(Loaded());
    // A stored password reads back as the mask, so an empty string here means that none is left.
    EXPECT_EQ(Source(Lab(), "Microsoft Windows")->AdministratorName(), "");
    EXPECT_EQ(Source(Lab(), "Microsoft Windows")->AdministratorPassword(), "");
}

TEST_F(Upesproprt, TheSyslogConfigurationFollowsAChangeOfItsSettingsOnly) {
    struct Case {
        int32_t row;
        int32_t updates;
    };
    // Both edits change a property and let OK close the dialog, but only the first concerns the
    // configuration, so the expected counts are 1 and 0.
    for (auto c : {Case{5, 1} /* SSH User */, Case{7, 0} /* Facility */}) {
        SCOPED_TRACE(c.row);
        // Each pass starts the scenario anew. Otherwise the update counted for row 5 would still
        // be there when row 7 expects 0.
        StartScenario("upesproprt");
        auto& d = Open(Source(Lab(), "Syslog"));
        EditRow(d, 0, c.row, std::string("changed"));
        d.Commands_Click(frmPlatformProperties::CmdOK);
        EXPECT_FALSE(Loaded());
        EXPECT_EQ(app->SyslogConfigurationUpdates(), c.updates);
    }
}

TEST_F(Upesproprt, TabsAndTheReadOnlyModeOfAnInactiveSource) {
    // No audit profile support: StartUpTab 3 leaves the first tab.
    auto& d = Open(Source(Lab(), "Vexil"), 3);
    EXPECT_EQ(d.TabStrips[0].Tabs.Count(), 2);
    EXPECT_EQ(SelectedTab(d), 1);
    EXPECT_TRUE(d.Frames[0].Visible());
    d.Commands_Click(frmPlatformProperties::CmdCancel);
    // The flag can still be read after the dialog has closed, which is how a caller can tell
    // Cancel from OK.
    EXPECT_TRUE(d.Cancelled());

    auto& r = Open(Source(Lab(), "Vexil old"));
    EXPECT_FALSE(r.TabStrips[0].Visible());
    for (int i :
         {frmPlatformProperties::CmdOK, frmPlatformProperties::CmdEdit, frmPlatformProperties::CmdChange})
        EXPECT_FALSE(r.Commands[i].Enabled());
    EXPECT_FALSE(r.Texts[0].Enabled());
    EXPECT_FALSE(r.ListViews[0].Enabled());
    EXPECT_TRUE(r.Commands[frmPlatformProperties::CmdCancel].Enabled());
    // Calling the handlers directly gets past the disabled list, so this checks that they refuse
    // to start an edit themselves.
    r.ListViews_DblClick(0);
    r.ListViews_MouseUp(0, ui::vbLeftButton, 0, 0, 0);
    EXPECT_EQ(r.ListViews[0].EditingItem(), nullptr);

    // The virtual rows cannot be edited; a property row can.
    auto& e = Open(Source(Lab(), "Vexil"));
    for (int32_t row : {1, 2}) {
        e.ListViews[0].SelectedItem = e.ListViews[0].ListItems(row);
        // Setting the selection from code is followed by an explicit call that works out the Edit
        // button for the selected row.
        e.EnableEdit(0);
        EXPECT_FALSE(e.Commands[frmPlatformProperties::CmdEdit].Enabled());
        // The click is sent although the button is disabled, since the handler has to turn these
        // rows away as well.
        e.Commands_Click(frmPlatformProperties::CmdEdit);
        EXPECT_EQ(e.ListViews[0].EditingItem(), nullptr);
    }
    e.ListViews[0].SelectedItem = e.ListViews[0].ListItems(3);
    e.EnableEdit(0);
    EXPECT_TRUE(e.Commands[frmPlatformProperties::CmdEdit].Enabled());
    int f2 = 113;
    e.ListViews_KeyDown(0, f2, 0);
    EXPECT_EQ(e.ListViews[0].EditingItem(), &e.ListViews[0].ListItems(3));
    // The edit is ended before the next step, so that the null EditingItem expected there cannot
    // be upset by this row.
    e.ListViews[0].UserEndLabelEdit(std::nullopt);
    // A password row goes to the password dialog instead of an edit in place.
    e.ListViews[0].SelectedItem = e.ListViews[0].ListItems(6);
    bool dialog = false;
    // The flag proves that the password dialog really opened. A null EditingItem alone would also
    // fit an edit that was merely refused.
    ui::headless().ScriptModal("frmPasswordProperty", [&](ui::Form& f) {
        dialog = true;
        f.UserPressEscape();
    });
    e.ListViews[0].StartLabelEdit();
    EXPECT_EQ(e.ListViews[0].EditingItem(), nullptr);
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(MessageTexts().empty());
}

// The fixture's application is replaced by one signed in as a user without the role. Tab 3, the
// audit page, is asked for on purpose though it does not exist for this user.
TEST_F(PlatformPropertiesTest, AUserWithoutTheSystemRoleSeesGeneralAndScheduleOnly) {
    app = vrdeng50::clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("/opt/vorlane", "nosysrole", app->TestSetting("test.user"),
                               app->TestSetting("test.password"));
    // The global has to point to the new application before the source is fetched and the dialog
    // opened, or the dialog could still work with the first user's rights.
    PublicsVrdgui::Application = app;
    auto& d = Open(Source(Lab(), "Microsoft Windows"), 3);
    ASSERT_EQ(d.TabStrips[0].Tabs.Count(), 2);
    EXPECT_EQ(d.TabStrips[0].Tabs(2).Caption(), "&Schedule");
    EXPECT_EQ(d.ListViews[1].ListItems.Count(), 0);  // the audit page is not filled
}

TEST_F(Upesproprt, EscIsCancel) {
    auto& d = Open(Source(Lab(), "Vexil"));
    // A pending change makes the check meaningful: without it, OK would write nothing either.
    EditRow(d, 0, 5, std::string("changed.log"));
    int esc = 27;
    d.Form_KeyDown(esc, 0);
    EXPECT_FALSE(Loaded());
    EXPECT_TRUE(d.Cancelled());
    EXPECT_TRUE(Writes().empty());
}

// No text and empty text are different endings of an edit: nullopt leaves the value and the
// changed flag alone, while an empty string counts as a new value. The log file name may be empty,
// unlike the required server name tested above.
TEST_F(Upesproprt, AnAbandonedEditKeepsTheValueAndAnEmptyOneIsStored) {
    auto& d = Open(Source(Lab(), "Vexil"));
    EditRow(d, 0, 5, std::nullopt);
    // Row 5 is index 2 in the dialog's own copy of the values, which OK sends only when the
    // changed flag is set.
    EXPECT_EQ(d.m_PropertyValues[2], "audit.log");
    EXPECT_FALSE(d.m_PropertiesChanged);
    EXPECT_EQ(d.ListViews[0].ListItems(5).Text(), "audit.log");
    d.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Source(Lab(), "Vexil")->PropertyValues()[2], "audit.log");

    auto& e = Open(Source(Lab(), "Vexil"));
    EditRow(e, 0, 5, std::string());
    EXPECT_TRUE(e.m_PropertiesChanged);
    e.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_EQ(Source(Lab(), "Vexil")->PropertyValues()[2], "");
}

TEST_F(Credentials, TheCustomProfileChosenSurvivesALaterActivation) {
    auto& d = Open(Source(Lab(), "Microsoft Windows"), 3);
    EXPECT_EQ(d.Combos[0].Text(), "None");  // level 2: the first name
    d.Options[frmPlatformProperties::OptCustom].Value = true;
    EXPECT_TRUE(d.Combos[0].Enabled());
    d.Combos[0].Text = "Extended";
    ScriptPrompt("LAB\\admin", "Adm-Secret-1");
    d.Commands_Click(frmPlatformProperties::CmdCredentials);  // the prompt activates the dialog again
    ui::DoEvents();
    // Activation is forced once more, so the test does not depend on the prompt to cause it. An
    // activation that filled the combo again from the source would put "None" back.
    d.Form_Activate();
    EXPECT_EQ(d.Combos[0].Text(), "Extended");
    d.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_FALSE(Loaded());
    // Level 4 is the custom one, and only together with the profile name does it say which
    // settings apply.
    EXPECT_EQ(Source(Lab(), "Microsoft Windows")->AuditProfile(), 4);
    EXPECT_EQ(Source(Lab(), "Microsoft Windows")->AuditProfileName(), "Extended");
}

TEST_F(Credentials, TheLevelOptionsExcludeEachOtherAndGiveEveryLevel) {
    auto& d = Open(Source(Lab(), "Microsoft Windows"), 3);
    // Pairs of option index and audit level. The levels do not follow the indexes evenly: option 4
    // gives 2, option 5 gives 4 and option 6 gives -1.
    const std::pair<int, int32_t> levels[] = {{2, 0}, {3, 1}, {4, 2}, {5, 4}, {6, -1}};
    for (auto [option, level] : levels) {
        d.Options[option].Value = true;
        EXPECT_EQ(d.GetAuditProfileTypeFromSelectedOption(), level);
        for (auto [other, unused] : levels)
            if (other != option) {
                // Setting one option has to clear the one set in the pass before, since the level
                // is read from whichever option is on.
                EXPECT_FALSE(d.Options[other].Value());
            }
    }
    // The loop ends on option 6, so these checks describe the dialog at level -1, where neither
    // credentials nor audit settings can be given.
    EXPECT_FALSE(d.Commands[frmPlatformProperties::CmdCredentials].Enabled());
    EXPECT_FALSE(d.ListViews[1].Enabled());
}

// ---------------------------------------------------------------- normal mode

class NormalStore : public PlatformPropertiesTest {
  protected:
    // These tests judge by the stored sources, the prompt and the audit window rather than by the
    // recorded unit-test calls.
    void SetUp() override {
        PlatformPropertiesTest::SetUp();
        StartNormalStore();
    }
};

TEST_F(NormalStore, CredentialsNotConfirmedAskAndNoKeepsThemOutOfTheStore) {
    auto& audit = FakeAuditWindow::instance();
    audit.Load();
    // No comes first because it must leave nothing stored. The Yes pass then starts without
    // credentials and has to prompt again.
    for (int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer);
        auto source = Source("FINSRV01", "Microsoft Windows");
        auto& d = Open(source, 3);
        d.Options[frmPlatformProperties::OptHigh].Value = true;
        ScriptPrompt("FIN\\admin", "Fin-Secret-1", 1);
        // The prompt and the question are both scripted before OK, because both come up inside the
        // click.
        ui::headless().ScriptMsgBox(answer, "Could not verify");
        d.Commands_Click(frmPlatformProperties::CmdOK);
        // The count runs on over both passes, so one prompt for each OK gives 1 and then 2.
        EXPECT_EQ(FakePrompt::instance().shown, answer == ui::vbNo ? 1 : 2);
        // The answer decides only whether the credentials are stored. The audit level is already 0
        // in either case, even when the dialog stays open.
        EXPECT_EQ(Source("FINSRV01", "Microsoft Windows")->AuditProfile(), 0);  // applied before the question
        if (answer == ui::vbNo) {
            EXPECT_TRUE(Loaded());
            EXPECT_EQ(Source("FINSRV01", "Microsoft Windows")->AdministratorName(), "");
            d.Commands_Click(frmPlatformProperties::CmdCancel);
            // Puts the level back to 1, where it started. Left at 0, choosing High in the second
            // pass would be no change, and OK would have no reason to ask for credentials.
            Source("FINSRV01", "Microsoft Windows")->ApplyAuditProfile(1, "", "", "", -1);
        } else {
            EXPECT_FALSE(Loaded());
            EXPECT_EQ(Source("FINSRV01", "Microsoft Windows")->AdministratorName(), "FIN\\admin");
            EXPECT_EQ(audit.said.back(), "UpdatePlatformCells Microsoft Windows");
        }
    }
    // Opened again: the account is preset, never the password.
    auto& d = Open(Source("FINSRV01", "Microsoft Windows"), 3);
    EXPECT_EQ(d.m_CredentialState, 1);
    // This prompt is cancelled. It serves only to record what the dialog offered as preset user
    // and password.
    ScriptPrompt("", "", -2, true);
    d.Commands_Click(frmPlatformProperties::CmdCredentials);
    EXPECT_EQ(FakePrompt::instance().presetUser, "FIN\\admin");
    EXPECT_EQ(FakePrompt::instance().presetPassword, "");
}

TEST_F(NormalStore, OkAsksForCredentialsAndCancellingThePromptSendsNothing) {
    auto& d = Open(Source("FINSRV01", "Microsoft Windows"), 3);
    d.Options[frmPlatformProperties::OptHigh].Value = true;
    ScriptPrompt("", "", -2, true);
    d.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_TRUE(Loaded());
    // The level is still 1 and not the chosen 0, so the cancelled prompt came before anything was
    // applied.
    EXPECT_EQ(Source("FINSRV01", "Microsoft Windows")->AuditProfile(), 1);
}

TEST_F(NormalStore, RenamingInTheTreeLayoutTellsTheWindowAndTakesTheSourceBack) {
    app->Settings()->ClassicMode(true);
    auto& audit = FakeAuditWindow::instance();
    audit.Load();
    auto source = Source("VORLANE01", "Oracle");
    // The fake window returns this source to the dialog after the rename, so it has to be set
    // before OK is clicked.
    audit.handBack = source;
    auto& d = Open(source);
    d.Texts[0].Text = "Oracle audit";
    d.Commands_Click(frmPlatformProperties::CmdOK);
    EXPECT_FALSE(Loaded());
    ASSERT_FALSE(audit.said.empty());
    // The rename is the first thing the window hears, with both names, since its cell still
    // carries the old one.
    EXPECT_EQ(audit.said.front(), "RenameCell Oracle -> Oracle audit");
    EXPECT_NE(Source("VORLANE01", "Oracle audit"), nullptr);
}

namespace {

// The dialog's buttons clicked while its property values are read.
std::function<void()> gWhileLoadingProperties;
// Called with each busy text. At the first one that starts with the loading words it posts the
// stored click, so the click runs when the dialog next handles events and not inside this call.
// The exchange empties the global, so later texts cannot post it twice.
void ClickWhileLoadingProperties(const std::string& text) {
    if (text.rfind("Loading properties of ", 0) == 0 && gWhileLoadingProperties)
        ui::Post(std::exchange(gWhileLoadingProperties, nullptr));
}

}  // namespace

// The dialog is opened by hand because the busy text hook has to be in place before Show, which is
// when the values are read.
TEST_F(Upesproprt, ClosedWhileItsValuesAreReadItStopsWithoutTouchingTheSource) {
    struct Case {
        const char* what;
        int command;
    };
    const Case cases[] = {{"OK", frmPlatformProperties::CmdOK}, {"Cancel", frmPlatformProperties::CmdCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = frmPlatformProperties::instance();
        if (d.IsLoaded()) d.Unload();
        d.Platform(Source(Lab(), "Vexil"));
        // The command is copied into the closure, while the dialog is held by reference, which is
        // fine for the shared instance.
        gWhileLoadingProperties = [&d, command = c.command] { d.Commands_Click(command); };
        core::SetBusyTextWriter(&ClickWhileLoadingProperties);
        d.Show();
        ui::DoEvents();
        // The hook is global and is taken out again before the checks, so that other loads do not
        // run through it.
        core::SetBusyTextWriter(nullptr);
        // An emptied global shows that the loading text was seen and the click posted. Without
        // this check the test could pass with the dialog never interrupted.
        EXPECT_EQ(gWhileLoadingProperties, nullptr) << "the click never came";
        EXPECT_FALSE(Loaded());
        EXPECT_EQ(Reported(), 0u);
        // Leaving the load early still has to take back its busy cursor, or the stack would keep
        // an entry.
        EXPECT_TRUE(core::HourglassStack().empty());
        EXPECT_EQ(Source(Lab(), "Vexil")->PropertyValues()[2], "audit.log");
    }
}
