// Self-tests of the mail and excerpt settings window (catalogue tests 160 and 161).
#include <string>

#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "frame/frmMain.h"
#include "reporting/frmMDIMailExcerpts.h"
#include "selftest/Registry.h"
#include "selftest/TestSupport.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

using PublicsVrdgui::Application;
using selftest::Must;

// Show has to come before the comparison, because it is what runs Form_Load, and the data is set
// before Show so that it is already in place then.
bool frmMDIMailExcerpts::unit_testfrmMDIMailExcerpts_Warning(std::string&) {
    StartUnitTestMode("emailexcerpts", "", "");
    frmMain::instance().Load();
    SetVexilData(Must(Application)->VexilData());
    Show();  // the coverage hook raises inside Form_Load and is caught there
    AssertEquals(rt::Variant(Texts[TextWarning].Text()), rt::Variant(std::string(kWarning)),
                 "Warning about unscoped Vexil email reports");
    Commands_Click(CommandOK);
    EndUnitTestMode();
    return true;
}

// Runs two rounds on the same object. The first fills the general boxes, adds and renames a mail
// group and presses OK; the second shows the window again and presses OK on the database tab
// without editing anything.
bool frmMDIMailExcerpts::unit_testfrmMDIMailExcerpts(std::string&) {
    StartUnitTestMode("emailexcerptswithtegs", "", "");
    m_ExpertsLoaded = true;
    frmMain::instance().Load();
    SetVexilData(Must(Application)->VexilData());
    // The simulated error is armed for Show alone and cleared straight after it, so the editing
    // and the OK below run without it.
    Must(Application)->ArmSimulatedError(60000, 0);
    Show();  // the first activation clears ExpertsLoaded
    Must(Application)->ClearSimulatedError();
    CompleteRedraw();
    const std::string password = Must(Application)->TestSetting("mail.password");
    const std::pair<int, std::string> general[] = {{TextMailHost, "m"},    {TextFrom, "f"},
                                                   {TextReplyTo, "r"},     {TextUserName, "u"},
                                                   {TextServerBase, "s/"}, {TextPassword, password}};
    for (const auto& [box, text] : general) Texts[box].Text = text;
    // Tabs count from 1, so the count must reach 2 before Tabs(2) is used. The flag is set ahead
    // of each selection, because the first activation has cleared it by then.
    auto secondTab = [&] {
        if (TabStrips[0].Tabs.Count() >= 2) {
            m_ExpertsLoaded = true;  // the experts list is not filled
            TabStrips[0].SelectedItem = TabStrips[0].Tabs(2);
        } else {
            AssertTrue(false, "no database tab");
        }
    };
    secondTab();
    AssertTrue(TabStrips[0].SelectedItem()->Caption() == "GEM1", "expected database not found");
    Commands_Click(CommandAdd);
    ListViews[ListGroups].ListItems(1).Text = "new";
    // Entry 1, now named "new", goes into the database's first group here, before OK is pressed.
    ReadMailGroupList(FindDatabaseByName(TabStrips[0].SelectedItem()->Caption()));
    Commands_Click(CommandOK);

    SetVexilData(Must(Application)->VexilData());
    Show();
    CompleteRedraw();
    secondTab();
    Commands_Click(CommandOK);
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmMDIMailExcerpts.unit_testfrmMDIMailExcerpts_Warning", [](std::string& message) {
    return frmMDIMailExcerpts::instance().unit_testfrmMDIMailExcerpts_Warning(message);
});
SELFTEST_PROCEDURE("frmMDIMailExcerpts.unit_testfrmMDIMailExcerpts", [](std::string& message) {
    return frmMDIMailExcerpts::instance().unit_testfrmMDIMailExcerpts(message);
});
