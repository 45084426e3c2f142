/*
 * Checks how the main frame remembers the place, state and marks of its windows between runs. The
 * tests seed the settings store, let a frame object read it while it initialises, change or apply
 * its numbered records, and look at what is written back. Seeding therefore has to come before the
 * first access to the frame. Record 0 is the frame itself and the higher ones belong to child
 * windows, for example 4 to frmMDIUserManagement. The later tests put small fake child windows in
 * place to see what closing the frame stores about them.
 */
#include "FrameFixture.h"
#include "contracts/Policies.h"
#include "contracts/Users.h"
#include "os/Settings.h"

namespace {

using frame::kWindowStatesApp;
using frame::WindowStateRecord;
using frametest::FrameTest;

class WindowStates : public FrameTest {
  protected:
    static void Store(const char* section, const char* key, const std::string& value) {
        os::SaveSetting(kWindowStatesApp, section, key, value);
    }
    static std::string Stored(const std::string& section, const char* key) {
        return os::GetSetting(kWindowStatesApp, section, key, "<none>");
    }
    // A frame object whose initialisation read the store (not loaded).
    static frmMain& FreshFrame() { return frmMain::instance(); }
};

TEST_F(WindowStates, AnEmptyStoreGivesTheBuiltInDefaults) {
    frmMain& f = FreshFrame();
    // Fields run State, Left, Top, Width, Height, Visible, Active. The second record, for example,
    // is a maximised window at 0, 0 that is both visible and active.
    const WindowStateRecord expected[] = {{0, 5715, 1785, 12015, 8925, 1, 1}, {2, 0, 0, 0, 0, 1, 1},
                                          {0, 0, 0, 3570, 6900, 0, 0},        {0, 0, 0, 3570, 6900, 0, 0},
                                          {0, 0, 0, 8265, 5865, 0, 0},        {0, 0, 0, 6975, 4275, 0, 0},
                                          {0, 0, 0, 7755, 5910, 0, 0}};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.WindowStateRecord(i), expected[i]) << i;
    // Record 7 can be read but has no defaults of its own, while 8 is past the end and raises an
    // error.
    EXPECT_EQ(f.WindowStateRecord(7), WindowStateRecord{});
    EXPECT_THROW(f.WindowStateRecord(8), rt::Error);
}

TEST_F(WindowStates, StoredValuesAreReadAndAMaximisedWindowKeepsItsDefaultPlace) {
    Store("frmMain", "Left", "100");
    Store("frmMain", "Visible", "0");
    // With state 2 the stored place is not read: Left stays at its default 0 in spite of the 444
    // in the store.
    Store("frmMDIPolicyExplorer", "State", "2");
    Store("frmMDIPolicyExplorer", "Left", "444");
    frmMain& f = FreshFrame();
    EXPECT_EQ(f.WindowStateRecord(0).Left, 100);
    EXPECT_EQ(f.WindowStateRecord(0).Visible, 0);
    EXPECT_EQ(f.WindowStateRecord(2).State, 2);
    EXPECT_EQ(f.WindowStateRecord(2).Left, 0);
    EXPECT_EQ(f.WindowStateRecord(2).Width, 3570);
}

// Each key is judged alone, so a bad Left gives 5715 while the good Top of 250 in the same record
// is kept. "12x" is refused whole, not read as 12, and 99999999999 does not fit in 32 bits.
TEST_F(WindowStates, ACorruptValueFallsBackToItsDefaultKeyByKey) {
    struct Case {
        const char* key;
        const char* stored;
        // A pointer to member lets one loop check a different field for each case.
        int32_t WindowStateRecord::*field;
        int32_t expected;
    };
    const Case cases[] = {
        {"State", "abc", &WindowStateRecord::State, 0},
        {"State", "7", &WindowStateRecord::State, 0},
        {"Left", "12x", &WindowStateRecord::Left, 5715},
        {"Top", "250", &WindowStateRecord::Top, 250},
        {"Width", "99999999999", &WindowStateRecord::Width, 12015},
        {"Height", "", &WindowStateRecord::Height, 8925},
        {"Active", "0", &WindowStateRecord::Active, 0},
    };
    for (const Case& c : cases) Store("frmMain", c.key, c.stored);
    frmMain& f = FreshFrame();
    for (const Case& c : cases)
        EXPECT_EQ(f.WindowStateRecord(0).*c.field, c.expected) << c.key << "=" << c.stored;
    // The other records are untouched by the bad ones.
    EXPECT_EQ(f.WindowStateRecord(1).State, 2);
}

TEST_F(WindowStates, SaveWindowStateKeepsThePlaceOfAMinimisedOrMaximisedWindowAndUnchangedMarks) {
    frmMain& f = FreshFrame();
    // The arguments after the index follow the field order of the record. -1 for a mark means
    // leave it as it is, so both stay at their default 0.
    f.SaveWindowState(4, 0, 10, 20, 300, 400, -1, -1);
    EXPECT_EQ(f.WindowStateRecord(4), (WindowStateRecord{0, 10, 20, 300, 400, 0, 0}));
    // State 2 takes over the state and the visible mark but drops 1, 2, 3, 4, so the normal place
    // 10, 20, 300, 400 survives for a later restore. State 1 below does the same.
    f.SaveWindowState(4, 2, 1, 2, 3, 4, 1, -1);
    EXPECT_EQ(f.WindowStateRecord(4), (WindowStateRecord{2, 10, 20, 300, 400, 1, 0}));
    f.SaveWindowState(4, 1, 1, 2, 3, 4, -1, 1);
    EXPECT_EQ(f.WindowStateRecord(4), (WindowStateRecord{1, 10, 20, 300, 400, 1, 1}));
    EXPECT_THROW(f.SaveWindowState(8, 0, 0, 0, 0, 0, 0, 0), rt::Error);
    EXPECT_THROW(f.SaveWindowState(-1, 0, 0, 0, 0, 0, 0, 0), rt::Error);
}

TEST_F(WindowStates, SavedRecordsAreWrittenAsDecimalTextAndAMaximisedOneLeavesItsPlaceKeys) {
    Store("frmMDIUserManagement", "Left", "77");
    frmMain& f = FreshFrame();
    f.SaveWindowState(4, 2, 1, 2, 3, 4, 1, 0);
    f.SaveWindowState(5, 0, -15, 30, 4000, 5000, 0, 1);
    // Writes the untouched records too, which is why frmMain gets its default width of 12015.
    // Negative positions keep their sign in the text.
    f.SaveWindowStates();
    EXPECT_EQ(Stored("frmMDIUserManagement", "State"), "2");
    EXPECT_EQ(Stored("frmMDIUserManagement", "Visible"), "1");
    EXPECT_EQ(Stored("frmMDIUserManagement", "Left"), "77");
    EXPECT_EQ(Stored("frmMDIRealTimeAlert", "Left"), "-15");
    EXPECT_EQ(Stored("frmMDIRealTimeAlert", "Height"), "5000");
    EXPECT_EQ(Stored("frmMDIRealTimeAlert", "Active"), "1");
    EXPECT_EQ(Stored("frmMain", "Width"), "12015");
}

TEST_F(WindowStates, TheFrameRecordIsWrittenWhenTheFrameCloses) {
    frmMain& f = StartAndLogOn();
    f.Move(600, 700, 8000, 6000);
    // Closing takes the frame's place from the live window, so the test makes no SaveWindowState
    // call of its own.
    f.UserClose();
    EXPECT_EQ(Stored("frmMain", "Left"), "600");
    EXPECT_EQ(Stored("frmMain", "Top"), "700");
    EXPECT_EQ(Stored("frmMain", "Width"), "8000");
    EXPECT_EQ(Stored("frmMain", "Height"), "6000");
    // Logged on, no child window active: the child records lose their marks.
    EXPECT_EQ(Stored("frmMDIAuditSystem", "Visible"), "0");
    EXPECT_EQ(Stored("frmMDIAuditSystem", "Active"), "0");
}

TEST_F(WindowStates, CancelAtLogonWritesTheChildRecordsBackUnchanged) {
    // The logon answer has to be scripted before Main runs, as the dialog comes up during
    // start-up.
    ScriptLogon(true);
    frame::Main();
    frmSplash_Click();
    ui::DoEvents();
    ASSERT_TRUE(frame::ProgramEnded());
    // These are the audit window's defaults from the empty store. A close after logon would have
    // set both marks to 0; a cancelled logon must not, or the next start would lose them.
    EXPECT_EQ(Stored("frmMDIAuditSystem", "State"), "2");
    EXPECT_EQ(Stored("frmMDIAuditSystem", "Visible"), "1");
    EXPECT_EQ(Stored("frmMDIAuditSystem", "Active"), "1");
}

TEST_F(WindowStates, ApplyWindowState) {
    struct Child : ui::FormClass<Child> {
        Child() : FormClass("frmMDIUserManagement") { SetMDIChild(); }
    };
    frmMain& f = ShownFrameWithoutStartUp();
    // The normal place that the forced call below should give to the window; without force it is
    // not used.
    f.SaveWindowState(4, 0, 11, 22, 3333, 4444, -1, -1);
    Child& c = Child::instance();
    c.Show();
    c.WindowState = ui::vbMinimized;
    // Not forced: a window other than the System Audit window only returns to normal.
    f.ApplyWindowState(c, 4, false);
    EXPECT_EQ(c.WindowState(), ui::vbNormal);
    EXPECT_NE(c.Left(), 11);
    f.ApplyWindowState(c, 4, true);
    EXPECT_EQ(c.Left(), 11);
    EXPECT_EQ(c.Top(), 22);
    EXPECT_EQ(c.Width(), 3333);
    EXPECT_EQ(c.Height(), 4444);
    // Maximised, so the zeros are ignored and the record keeps 11, 22, 3333, 4444. Applying it
    // changes the window's state and leaves its Left at 11.
    f.SaveWindowState(4, 2, 0, 0, 0, 0, -1, -1);
    f.ApplyWindowState(c, 4, true);
    EXPECT_EQ(c.WindowState(), ui::vbMaximized);
    EXPECT_EQ(c.Left(), 11);
    EXPECT_TRUE(f.IsChildWindowShown());
    EXPECT_THROW(f.ApplyWindowState(c, 8, true), rt::Error);
    // The child is a shared instance, so it is released here and does not carry over into later
    // tests.
    Child::releaseInstance();
}

// ---- view settings of the child windows -------------------------------------------------

class FakeExplorer : public ui::FormClass<FakeExplorer>, public frame::IPolicyExplorerWindow {
  public:
    FakeExplorer() : FormClass("frmMDIPolicyExplorer") { SetMDIChild(); }
    ui::Form& Window() override { return *this; }
    int32_t SelectedNodeIndex() override { return node; }
    void SetSelectedNodeIndex(int32_t i) override { node = i; }
    // The value expected back under NodeIndex when the frame closes and asks this window for its
    // selected node.
    int32_t node = 5;
};

// Offers only its window and no node index, so closing has just the marks to store for it.
class FakeUsers : public ui::FormClass<FakeUsers>, public frame::IUserManagementWindow {
  public:
    FakeUsers() : FormClass("frmMDIUserManagement") { SetMDIChild(); }
    ui::Form& Window() override { return *this; }
};

TEST_F(WindowStates, ClosingStoresTheViewSettingsAndMarksTheActiveChild) {
    frmMain& f = StartAndLogOn();
    FakeUsers::instance().Show();
    // Shown last, so it is the active child at the close. Both windows are stored as visible, but
    // only this one as active.
    FakeExplorer::instance().Show();  // the active child
    f.UserClose();
    EXPECT_EQ(Stored("frmMDIPolicyExplorer", "NodeIndex"), "5");
    EXPECT_EQ(Stored("frmMDIPolicyExplorer", "Visible"), "1");
    EXPECT_EQ(Stored("frmMDIPolicyExplorer", "Active"), "1");
    EXPECT_EQ(Stored("frmMDIUserManagement", "Visible"), "1");
    EXPECT_EQ(Stored("frmMDIUserManagement", "Active"), "0");
    // The audit window was never shown, so the default mark of 1 is cleared by the close.
    EXPECT_EQ(Stored("frmMDIAuditSystem", "Active"), "0");
}

TEST_F(WindowStates, OnlyTheFirstWindowStoredAsActiveKeepsTheMark) {
    frmMain& f = ShownFrameWithoutStartUp();
    // Two separate objects of the same form are needed here, which instance() would not give.
    auto a = ui::New<FakeUsers>();
    auto b = ui::New<FakeUsers>();
    a->Show();
    b->Show();
    // Records 0 and 1 start with Active set, so the marks are cleared first to let the first
    // window claim it.
    f.ClearWindowFlags();
    f.StoreViewSettings(*a, true);
    EXPECT_EQ(f.WindowStateRecord(4).Active, 1);
    // The mark is already taken, so the second window is refused it. Both windows share record 4,
    // so the 0 stored for the second replaces the 1 of the first and no child is left marked
    // active.
    f.StoreViewSettings(*b, true);
    EXPECT_EQ(f.WindowStateRecord(4).Active, 0);
    EXPECT_FALSE(f.AnyChildActive());
    a->Unload();
    b->Unload();
}

}  // namespace
