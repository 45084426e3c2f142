// The event source properties dialog's self-tests: tests 173 and 174 of the
// catalogue, and the four the System Audit window's tests run on a dialog
// they prepared.
#include <string>

#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "eventsources/EventSourceLookup.h"
#include "eventsources/frmPlatformProperties.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

// Drives the OK button with a prepared dialog state instead of user input. It needs a source with
// the wanted name that supports audit profiles, and it does not call Form_Activate itself, so the
// name text and the audit profile are filled in by hand before the click.
bool frmPlatformProperties::unit_testAdministratorCredentials(std::string&) {
    StartUnitTestMode("credentials", "", "");
    // Sources are matched on their full name: a "lab.machine" setting of LAB1 looks for "LAB1
    // Microsoft Windows".
    const std::string wanted = core::App().TestSetting("lab.machine") + " Microsoft Windows";
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> source;
    for (auto& s : eventsources::GetAllMachinePlatforms())
        if (s->Name() == wanted) {
            source = s;
            break;
        }
    AssertTrue(source != nullptr, "unit_testAdministratorCredentials: Assure test platform is initialized");
    AssertTrue(source->AuditProfileSupport() != 0,
               "unit_testAdministratorCredentials: Assure test platform has audit profile support");
    m_Platform = source;
    // State 2 stands for credentials entered in this dialog, as opposed to 1, which means stored
    // with the source.
    m_CredentialState = 2;
    Options[OptNone].Value = false;  // the first touch loads the dialog
    Texts[TextName].Text = source->ActivePlatformName();
    FillAuditProfile(source->ActivePlatformName());
    m_RememberCredentials = 1;
    Commands_Click(CmdOK);
    EndUnitTestMode();
    return true;
}

// Takes the first source that is active, whose agent has HasSysAgent set and whose collect
// schedule is already there. Nothing here loads a missing schedule, so a source without one is
// passed over.
bool frmPlatformProperties::unit_testScheduleInitialization(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> source;
    for (auto& s : eventsources::GetAllMachinePlatforms()) {
        auto agent = s->Agent();
        if (s->Active() && agent && agent->HasSysAgent() && s->CollectSchedule()) {
            source = s;
            break;
        }
    }
    AssertTrue(source != nullptr, "Test platform not initialized");
    // The source must be set before the two form events, which are called directly and in their
    // usual order; m_Schedule is checked only after both have run.
    m_Platform = source;
    Form_Load();
    Form_Activate();
    AssertTrue(m_Schedule != nullptr, "Schedule not initialized");
    Commands_Click(CmdOK);
    EndUnitTestMode();
    return true;
}

// Selects each option in turn and compares the level that comes back. The levels do not simply
// follow the option indexes: OptLow (4) gives 2, but OptCustom (5) gives 4, and OptNone (6) gives
// -1.
bool frmPlatformProperties::testGetAuditProfileTypeFromSelectedOption(std::string&) {
    Show();
    struct Row {
        int option;
        int32_t level;
        const char* text;
    };
    static const Row rows[] = {
        {OptHigh, 0, "unit_testGetAuditProfileTypeFromSelectedOption: Option button High"},
        {OptMedium, 1, "unit_testGetAuditProfileTypeFromSelectedOption: Option button Medium"},
        {OptLow, 2, "unit_testGetAuditProfileTypeFromSelectedOption: Option button Low"},
        {OptCustom, 4, "unit_testGetAuditProfileTypeFromSelectedOption: Option button Custom"},
        {OptNone, -1, "unit_testGetAuditProfileTypeFromSelectedOption: Option button None"},
    };
    for (auto& r : rows) {
        Options[r.option].Value = true;
        AssertTrue(GetAuditProfileTypeFromSelectedOption() == r.level, r.text);
    }
    Hide();
    return true;
}

// Clicks OK three times on a dialog whose source the caller has set. The first two names, one of
// 69 characters and one already in use, must be refused with the dialog still open and the focus
// back on the name box. The third click applies newName with the test account; its outcome is not
// asserted here, so the caller has to check it.
bool frmPlatformProperties::testEventSrcName(std::string& newName) {
    Show();
    Texts[TextName].Text = std::string(69, 'a');
    Commands_Click(CmdOK);
    AssertTrue(ActiveControl() == &Texts[TextName], "testEvenSrcName: Event Source name invalid length ");
    Texts[TextName].Text = "Microsoft Windows";
    Commands_Click(CmdOK);
    AssertTrue(ActiveControl() == &Texts[TextName], "testEvenSrcName: Event Source name is exist ");
    Texts[TextName].Text = newName;
    m_AdminAccount = core::App().TestSetting("domain.account");
    m_AdminPassword = core::App().TestSetting("domain.password");
    m_CredentialState = 2;
    m_RememberCredentials = 1;
    Commands_Click(CmdOK);
    return true;
}

// Enters a value of 257 characters, above kMaxValueLength (255), and expects OK to leave the
// selection on the property at fault.
bool frmPlatformProperties::testChangeFocusWhenPropertyValueHuge(std::string&) {
    Form_Activate();
    Show();
    const size_t n = m_PropertyNames.size();
    bool found = false;
    for (size_t i = 0; i < n; ++i)
        if (m_PropertyNames[i] == "Log File Name") {
            // Two rows stand above the properties and ListItems counts from 1, hence the 3: the
            // property at index 2 is in row 5, the row the last assertion expects.
            ListViews[ListGeneral].SelectedItem =
                ListViews[ListGeneral].ListItems(static_cast<int32_t>(i) + 3);
            found = true;
        }
    AssertTrue(found, "test unit_testSetESProperty: Property 'Log File Name' not found");
    bool cancel = false;
    ListViews_BeforeLabelEdit(ListGeneral, cancel);
    // BeforeLabelEdit takes the flag by reference and may set it, so it is cleared before the
    // second handler gets it.
    cancel = false;
    std::string value(257, 'a');
    ListViews_AfterLabelEdit(ListGeneral, cancel, value);
    Commands_Click(CmdOK);
    auto* selected = ListViews[ListGeneral].SelectedItem.Raw().get();
    // The pointer and the row count are tested first, so that row 5 is read only when it exists.
    AssertTrue(selected && ListViews[ListGeneral].ListItems.Count() >= 5 &&
                   selected->Text() == ListViews[ListGeneral].ListItems(5).Text(),
               "test unit_testSetESProperty: Invalid property focused");
    Hide();
    return true;
}

// Walks all rows of the general list. With 3 properties that is rows 1 to 5: Edit must be disabled
// on rows 1 and 2 and enabled on rows 3 to 5.
bool frmPlatformProperties::testEnableEditProperty(std::string&) {
    Form_Activate();
    Show();
    const int32_t n = static_cast<int32_t>(m_PropertyNames.size());
    AssertTrue(n != 0, "test unit_testSetESProperty: One or more nonvirtual properties should exist");
    for (int32_t r = 1; r <= n + 2; ++r) {
        ListViews[ListGeneral].SelectedItem = ListViews[ListGeneral].ListItems(r);
        EnableEdit(ListGeneral);
        if (r <= 2)
            AssertTrue(!Commands[CmdEdit].Enabled(),
                       "test unit_testSetESProperty: Virtual property should be read only");
        else
            AssertTrue(Commands[CmdEdit].Enabled(),
                       "test unit_testSetESProperty: Property should be not read only");
    }
    Hide();
    return true;
}

// Both procedures run on the form's instance() and not on a dialog prepared by a caller, which is
// why each looks up a source and sets m_Platform itself.
SELFTEST_PROCEDURE("frmPlatformProperties.unit_testAdministratorCredentials", [](std::string& message) {
    return frmPlatformProperties::instance().unit_testAdministratorCredentials(message);
});
SELFTEST_PROCEDURE("frmPlatformProperties.unit_testScheduleInitialization", [](std::string& message) {
    return frmPlatformProperties::instance().unit_testScheduleInitialization(message);
});
