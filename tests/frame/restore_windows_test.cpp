// Window layouts that survive a restart: the frame stores them when it closes
// and reopens the windows after the next logon.
#include "PaneFixture.h"
#include "contracts/Policies.h"
#include "os/Settings.h"

namespace {

using frametest::FakeAudit;
using frametest::FakeExplorer;
using frametest::FakeUsers;
using frametest::Journal;
using frametest::PaneTest;

// Each test takes the frame through a run: start and logon, changes to the fake windows, the
// user's close, and often a second start. The settings under kWindowStatesApp carry state from one
// run to the next, written by a close or planted by the test before the logon. The shared Journal
// records window loads, so it has to be cleared before the run whose loads are checked. Stored
// reads the settings back, Loaded searches the Journal, and Open goes through a toolbar tool.
class RestoreWindows : public PaneTest {
  protected:
    void SetUp() override {
        PaneTest::SetUp();
        RegisterFakes();
    }
    // Closes the frame as the user would, then starts the program again and logs on.
    frmMain& Restart(frmMain& f) {
        // The close comes first because it writes the settings that the next logon reads. The
        // Journal is emptied after it, so that a later search for a Load entry sees the new run
        // alone.
        f.UserClose();
        frametest::ResetConsole();
        Journal().clear();
        return StartAndLogOn();
    }
    static std::string Stored(const char* section, const char* key) {
        return os::GetSetting(frame::kWindowStatesApp, section, key, "<none>");
    }
    static void Open(frmMain& f, const char* tool) {
        f.OpenViewByToolId(f.SSActiveToolBars->Tools(tool), false, false);
    }
    static bool Loaded(const char* label) {
        return std::find(Journal().begin(), Journal().end(), std::string(label) + ".Load") != Journal().end();
    }
};

TEST_F(RestoreWindows, TheFirstLogonOpensTheSystemAuditWindowMaximisedInTheMachineView) {
    frmMain& f = StartAndLogOn();
    ASSERT_TRUE(FakeAudit::hasInstance());
    FakeAudit& audit = FakeAudit::instance();
    EXPECT_TRUE(audit.Visible());
    EXPECT_EQ(audit.view, 0);
    EXPECT_EQ(audit.WindowState(), ui::vbMaximized);
    EXPECT_TRUE(audit.regCall);
    EXPECT_EQ(f.ActiveForm(), &audit);
}

TEST_F(RestoreWindows, ARestartReopensTheWindowsLeftOpenTheActiveOneLast) {
    frmMain& f = StartAndLogOn();
    // The first logon has opened the audit window by itself. It is unloaded so that one window was
    // closed before the restart: its Visible is then stored as "0" and it must not load again.
    FakeAudit::instance().Unload();
    Open(f, "ID_MAINUSERS");
    FakeUsers::instance().Move(111, 222, 5000, 4000);
    Open(f, "ID_MAINPOLICIES");
    FakeExplorer::instance().node = 7;
    ASSERT_EQ(f.ActiveForm(), &FakeExplorer::instance());

    frmMain& g = Restart(f);
    EXPECT_EQ(Stored("frmMDIPolicyExplorer", "Active"), "1");
    EXPECT_EQ(Stored("frmMDIUserManagement", "Visible"), "1");
    EXPECT_EQ(Stored("frmMDIAuditSystem", "Visible"), "0");
    EXPECT_FALSE(Loaded("Audit"));
    // Both iterators point into the same Journal, so comparing them compares the load order. The
    // asserts against end() come before that, as a missing Explorer entry would otherwise pass as
    // the later one.
    auto users = std::find(Journal().begin(), Journal().end(), "Users.Load");
    auto explorer = std::find(Journal().begin(), Journal().end(), "Explorer.Load");
    ASSERT_NE(users, Journal().end());
    ASSERT_NE(explorer, Journal().end());
    EXPECT_LT(users, explorer) << "the active window reopens last";
    EXPECT_EQ(g.ActiveForm(), &FakeExplorer::instance());
    EXPECT_EQ(FakeExplorer::instance().node, 7);
    // Reopened windows get their saved place.
    EXPECT_EQ(FakeUsers::instance().Left(), 111);
    EXPECT_EQ(FakeUsers::instance().Top(), 222);
    EXPECT_EQ(FakeUsers::instance().Width(), 5000);
}

TEST_F(RestoreWindows, AWindowClosedMaximisedKeepsItsLastNormalPlace) {
    frmMain& f = StartAndLogOn();
    FakeAudit::instance().Unload();
    Open(f, "ID_MAINUSERS");
    FakeUsers::instance().Move(111, 222, 5000, 4000);

    frmMain& g = Restart(f);
    ASSERT_TRUE(FakeUsers::instance().Visible());
    // Maximised in the second run, after the restart gave the window back its place. The next
    // close must store State "2" beside Left 111 and Width 5000, the values from the Move in the
    // first run, not the bounds of the maximised window.
    FakeUsers::instance().WindowState = ui::vbMaximized;

    Restart(g);
    EXPECT_EQ(Stored("frmMDIUserManagement", "State"), "2");
    EXPECT_EQ(Stored("frmMDIUserManagement", "Left"), "111");
    EXPECT_EQ(Stored("frmMDIUserManagement", "Width"), "5000");
    EXPECT_EQ(FakeUsers::instance().WindowState(), ui::vbMaximized);
}

TEST_F(RestoreWindows, ThePolicyEditorReopensWithThePolicyOfItsStoredName) {
    struct Case {
        const char* stored;
        const char* opened;  // nullptr: nothing reopens
    };
    // The stored "draft" opens the policy named Draft, so the lookup ignores case. A name that no
    // policy has, such as "Gone", opens no editor at all.
    const Case cases[] = {
        {"draft", "Draft"}, {"20080901120000", "20080901120000"}, {"Gone", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The close at the end of each pass writes window states again, so every pass resets these
        // sections before it plants its own policy name.
        for (const char* section : {"frmMDIAuditSystem", "frmMDIGroupingPolicy"}) {
            os::SaveSetting(frame::kWindowStatesApp, section, "Visible", "0");
            os::SaveSetting(frame::kWindowStatesApp, section, "Active", "0");
        }
        os::SaveSetting(frame::kWindowStatesApp, "frmMDIGroupingPolicy", "Visible", "1");
        os::SaveSetting(frame::kWindowStatesApp, "frmMDIGroupingPolicy", "PolicyName", c.stored);
        Journal().clear();
        frmMain& f = StartAndLogOn();
        auto editors = frame::LoadedWindows<frame::IGroupingPolicyWindow>();
        if (c.opened) {
            ASSERT_EQ(editors.size(), 1u);
            EXPECT_EQ(editors[0]->Policy()->Name(), c.opened);
        } else {
            EXPECT_TRUE(editors.empty());
        }
        f.UserClose();
        frametest::ResetConsole();
    }
}

// The windows come back for the user who left them, those his roles open; another user gets none.
TEST_F(RestoreWindows, OnlyTheSameUserGetsHisWindowsBackAndOnlyThoseHisRolesOpen) {
    MakeUser("jane", {"QORMNCON"});
    struct Case {
        const char* user;    // who logs on
        const char* leftBy;  // whose windows the settings hold ("": a file from before, no user)
        bool audit, explorer, users;
    };
    // With windows left by JANE, jane gets the audit window alone, as her one role does not open
    // the other two; the user names are compared without regard to case. With windows left by
    // qorroot she gets none, not even the audit window that her role would open.
    const Case cases[] = {
        {"qorroot", "qorroot", true, true, true}, {"qorroot", "", true, true, true},
        {"jane", "qorroot", false, false, false}, {"jane", "JANE", true, false, false},
        {"qorroot", "jane", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " after " + c.leftBy);
        os::SaveSetting(frame::kWindowStatesApp, "frmMain", "User", c.leftBy);
        for (const char* section : {"frmMDIAuditSystem", "frmMDIPolicyExplorer", "frmMDIUserManagement"}) {
            os::SaveSetting(frame::kWindowStatesApp, section, "Visible", "1");
            os::SaveSetting(frame::kWindowStatesApp, section, "Active", "0");
        }
        os::SaveSetting(frame::kWindowStatesApp, "frmMDIPolicyExplorer", "Active", "1");
        Journal().clear();
        frmMain& f = StartAndLogOn(c.user == std::string("qorroot") ? "" : c.user);
        EXPECT_EQ(Loaded("Audit"), c.audit);
        EXPECT_EQ(Loaded("Explorer"), c.explorer);
        EXPECT_EQ(Loaded("Users"), c.users);
        f.UserClose();
        // The close stores the user of this run, also when the settings held the windows of
        // somebody else.
        EXPECT_EQ(Stored("frmMain", "User"), c.user);
        frametest::ResetConsole();
    }
}

TEST_F(RestoreWindows, TheUnitTestModeStoresNothingWhenTheFrameCloses) {
    StartUnitTestMode("scenario1", "", "");
    frmMain& f = ShownFrameWithoutStartUp();
    Open(f, "ID_MAINUSERS");
    f.Move(500, 600, 7000, 8000);
    f.UserClose();
    EXPECT_EQ(Stored("frmMain", "Left"), "<none>");
    EXPECT_EQ(Stored("frmMDIUserManagement", "Visible"), "<none>");
    EXPECT_EQ(Stored("frmMDIUserManagement", "State"), "<none>");
}

}  // namespace
