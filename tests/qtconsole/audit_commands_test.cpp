// The System Audit window's commands on the desktop: the Database View with
// the window's toolbar and the frame's System menu, for the root account and
// for a user without QORADSYS; each saved as a screenshot.
#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"

namespace qtconsole {
namespace {

class AuditCommands : public ::testing::Test {
  protected:
    Console console_;
};

// Runs the same checks twice in one console, changing the application object underneath. The
// testUser flag decides both who logs on and what is expected: false for root means the System
// menu is enabled, true means it is disabled.
TEST_F(AuditCommands, DatabaseViewToolbarAndSystemMenuByRole) {
    frmMain& frame = console_.StartAndLogOn();
    struct Case {
        const char* scenario;
        bool testUser;
        const char* name;
    };
    for (const Case& c : {Case{"allroles", false, "root"}, Case{"nosysrole", true, "nosysrole"}}) {
        SCOPED_TRACE(c.scenario);
        // A window left from the previous pass would still show the previous scenario, so it is
        // unloaded before the application is replaced.
        if (frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded())
            frmMDIAuditSystem::instance().Unload();
        auto scenario = vrdeng50::clsApplication::Create();
        scenario->UnitTestMode(true);
        scenario->StartUnitTestScenario(console_.Folder(), c.scenario,
                                        c.testUser ? scenario->TestSetting("test.user") : "",
                                        c.testUser ? scenario->TestSetting("test.password") : "");
        // Replaced only after the scenario has been started, so the view opened next reads the new
        // data and the new user's roles.
        PublicsVrdgui::Application = scenario;
        ASSERT_TRUE(frame.OpenSystemAuditView(2, false, false));
        ASSERT_TRUE(PumpUntil(
            [] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded(); }));
        auto& w = frmMDIAuditSystem::instance();
        ui::VSFlexGrid& g = w.GridViews[2];
        // Selects the GEM1 row first, because UpdateMenus is then called to bring the tools in
        // line with the current selection and user.
        g.Select(g.FindRow("GEM1", -1, 0), 0);
        w.UpdateMenus();
        Pump();
        // Grant and revoke follow QORUSRMN, which both users hold; the System menu follows QORADSYS.
        EXPECT_TRUE(w.SSActiveToolBars->Tools("ID_AUDIT_GRANTALLUSERS").Enabled());
        EXPECT_TRUE(w.SSActiveToolBars->Tools("ID_AUDIT_SETSCHEDULES").Enabled());
        QToolButton* system = MenuButton(frame, "ID_mnuSYSTEM");
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->isEnabled(), !c.testUser);
        EXPECT_EQ(w.SSActiveToolBars->Tools("ID_SYSTEM_ADDMACHINE").Enabled(), !c.testUser);
        EXPECT_TRUE(SaveScreenshot(frame, std::string("audit_commands_database_") + c.name));
        if (c.testUser) {
            // A disabled menu must not open, so the helper is expected to return false; the empty
            // body has nothing to examine.
            EXPECT_FALSE(WithMenuOpen(frame, "ID_mnuSYSTEM", [](QMenu&) {}));
        } else {
            // The entry is checked and the screenshot taken inside the callback, while the menu is
            // still open.
            EXPECT_TRUE(WithMenuOpen(frame, "ID_mnuSYSTEM", [&](QMenu& menu) {
                EXPECT_TRUE(menu.isVisible());
                QAction* add = MenuEntry(frame, "ID_mnuSYSTEM", "ID_SYSTEM_ADDMACHINE");
                ASSERT_NE(add, nullptr);
                EXPECT_TRUE(add->isEnabled());
                EXPECT_TRUE(SaveScreenshot(&menu, std::string("audit_commands_system_menu_") + c.name));
            }));
        }
    }
}

}  // namespace
}  // namespace qtconsole
