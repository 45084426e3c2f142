// The export schedule dialog: it stores the server's export schedule on OK
// only when something changed, takes the schedule from an editor, refuses an
// unsafe path with nothing stored, and stores again after a failed store.
#include "ScheduleTest.h"
#include "schedules/frmExportSchedule.h"
#include "schedules/frmRecurrence.h"
#include "schedules/frmSchedule.h"

namespace scheduletest {
namespace {

// Starts the engine in SetUp, so a test can use app at once and the dialog finds a server schedule
// to show.
class ExportScheduleTest : public ScheduleTest {
  protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        Start("scenario1");
    }
    frmExportSchedule& OpenDialog() {
        auto& d = frmExportSchedule::instance();
        Open(d);
        return d;
    }
    // The busy pointer shows while a busy text is pushed; a marker value tells
    // whether anything was pushed and popped since.
    static void MarkPointer() { ui::Screen().MousePointer = 99; }
    static bool BusyTextShown() { return ui::Screen().MousePointer() != 99; }
    void Press(frmExportSchedule& d, int button) { d.Commands[button].UserClick(); }
};

TEST_F(ExportScheduleTest, ShowsTheServersExportSchedule) {
    auto server = app->ExportSchedule();
    // The changes go to the server's object and are saved before the dialog opens, because the
    // dialog fills its fields from there.
    server->SetWeekly(1, Time(2, 0));
    server->ExportPath("exports/weekly");
    server->ExportAge(30);
    server->Save();
    auto& d = OpenDialog();
    EXPECT_EQ(d.Caption(), "Export Schedule");
    EXPECT_EQ(d.HelpContextID(), 31100);
    // Compares with the shared conversion function and not with a fixed text, so a change of its
    // wording does not break this test.
    EXPECT_EQ(d.Texts[frmExportSchedule::TextSchedule].Text(), PublicsVrdgui::ScheduleToStr(server));
    EXPECT_TRUE(d.Texts[frmExportSchedule::TextSchedule].Locked());
    EXPECT_EQ(d.Texts[frmExportSchedule::TextPath].Text(), "exports/weekly");
    EXPECT_EQ(d.Texts[frmExportSchedule::TextAge].Text(), "30");
}

// The rows build on each other: each starts from what the row before has stored. The path set in
// the second row is therefore still expected in the last, and reordering or removing a row changes
// the values the others need.
TEST_F(ExportScheduleTest, OKStoresOnlyWhatChanged) {
    struct Case {
        const char* name;
        const char* path;  // nullptr: as shown
        const char* age;
        bool stored;
        std::string storedPath;
        int32_t storedAge;
    };
    auto server = app->ExportSchedule();
    server->SetNever();
    server->ExportPath("export");
    server->ExportAge(30);
    server->Save();
    // "abc" counts as a change because 0 differs from the 45 stored before it. "12.5 days" gives
    // 12 and not 13.
    const Case cases[] = {
        {"no change", nullptr, nullptr, false, "export", 30},
        {"only the path", "archive/2025", nullptr, true, "archive/2025", 30},
        {"only the age", nullptr, "45", true, "archive/2025", 45},
        {"an age of no digits is 0", nullptr, "abc", true, "archive/2025", 0},
        {"the age's leading number, rounded", nullptr, "12.5 days", true, "archive/2025", 12},
    };
    for (const auto& c : cases) {
        // The dialog is a single shared instance, so the forms are reset to start each row with
        // fresh fields.
        ui::ResetAll();
        auto& d = OpenDialog();
        if (c.path) d.Texts[frmExportSchedule::TextPath].UserSetText(c.path);
        if (c.age) d.Texts[frmExportSchedule::TextAge].UserSetText(c.age);
        // Set after the dialog has opened and the fields are filled, so that only what OK does can
        // move the pointer away from the marker.
        MarkPointer();
        Press(d, frmExportSchedule::CmdOK);
        // OK closes the dialog in every row, whether or not there was anything to store.
        EXPECT_FALSE(d.IsLoaded()) << c.name;
        EXPECT_EQ(BusyTextShown(), c.stored) << c.name;
        // Refreshes from the server first, so the checks see what was really stored and not values
        // left in the local object.
        auto stored = Stored();
        EXPECT_EQ(stored->ExportPath(), c.storedPath) << c.name;
        EXPECT_EQ(stored->ExportAge(), c.storedAge) << c.name;
        // Editing the path or age must leave the kind of schedule alone.
        EXPECT_TRUE(stored->IsNever()) << c.name;
    }
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(ExportScheduleTest, SetScheduleOpensTheEditorOfTheLayoutOnTheWorkingCopy) {
    // Each layout has its own editor form, frmSchedule for classic and frmRecurrence otherwise,
    // and the dialog must treat both alike.
    for (bool classic : {false, true}) {
        ui::ResetAll();
        app->Settings()->ClassicMode(classic);
        auto server = app->ExportSchedule();
        server->SetNever();
        server->Save();
        // Stored returns a detached copy, so later changes to the server's object do not reach
        // this reference value.
        const auto before = Stored();
        auto& d = OpenDialog();
        const std::string shown = d.Texts[frmExportSchedule::TextSchedule].Text();

        // Chosen, then cancelled: the text stays, nothing is stored.
        ui::headless().ScriptModal(classic ? "frmSchedule" : "frmRecurrence", [&](ui::Form& f) {
            EXPECT_EQ(f.Caption(), classic ? "Export Schedule" : "Set Export Schedule");
            // The editor has to belong to the dialog that opened it.
            EXPECT_EQ(f.Owner(), &d);
            if (classic) {
                auto& e = static_cast<frmSchedule&>(f);
                e.Combos[frmSchedule::ListKind].UserSelect(0);  // Weekly
                e.Commands[frmSchedule::CmdCancel].UserClick();
            } else {
                auto& e = static_cast<frmRecurrence&>(f);
                e.Options[frmRecurrence::KindWeekly].UserClick();
                e.Commands[frmRecurrence::CmdCancel].UserClick();
            }
        });
        // Opens the editor modally; the script registered above plays the user's part and closes
        // it before this call returns.
        Press(d, frmExportSchedule::CmdSetSchedule);
        EXPECT_EQ(d.Texts[frmExportSchedule::TextSchedule].Text(), shown) << classic;
        MarkPointer();
        Press(d, frmExportSchedule::CmdOK);
        // The cancelled choice must not have reached the working copy, or OK would see a change
        // and store it.
        EXPECT_FALSE(BusyTextShown()) << classic;
        EXPECT_TRUE(Stored()->IsEqual(*before)) << classic;

        // Chosen with OK: the text follows, and OK stores it.
        auto& again = OpenDialog();
        ui::headless().ScriptModal(classic ? "frmSchedule" : "frmRecurrence", [&](ui::Form& f) {
            if (classic) {
                auto& e = static_cast<frmSchedule&>(f);
                e.Combos[frmSchedule::ListKind].UserSelect(1);  // Monthly
                e.Commands[frmSchedule::CmdOK].UserClick();
            } else {
                auto& e = static_cast<frmRecurrence&>(f);
                e.Options[frmRecurrence::KindMonthly].UserClick();
                e.Commands[frmRecurrence::CmdOK].UserClick();
            }
        });
        Press(again, frmExportSchedule::CmdSetSchedule);
        // rfind with position 0 looks only at the very start, so this asks whether the text begins
        // with "Monthly: ".
        EXPECT_EQ(again.Texts[frmExportSchedule::TextSchedule].Text().rfind("Monthly: ", 0), 0u) << classic;
        EXPECT_TRUE(Stored()->IsNever()) << classic;  // not before OK
        Press(again, frmExportSchedule::CmdOK);
        int32_t day = 0;
        rt::Date time;
        // IsMonthly also fills in day and time. The script chose no day, so 1 is what the editor
        // offers by itself.
        EXPECT_TRUE(Stored()->IsMonthly(day, time)) << classic;
        EXPECT_EQ(day, 1) << classic;
    }
}

TEST_F(ExportScheduleTest, AnUnsafePathIsRefusedAndNothingStored) {
    const auto before = Stored();
    // The paths climb out directly, start at a root, name a drive, climb out by way of a folder,
    // and hold a control character. In "a/../../b" the first .. only undoes a, and the second
    // leaves the starting folder.
    for (const char* path : {"../outside", "/etc/export", "c:\\export", "a/../../b", "bad\tname"}) {
        ui::ResetAll();
        auto& d = OpenDialog();
        // Taken anew for each path because the count of reports keeps growing through the loop.
        const size_t reported = Reported();
        d.Texts[frmExportSchedule::TextPath].UserSetText(path);
        Press(d, frmExportSchedule::CmdOK);
        EXPECT_TRUE(d.IsLoaded()) << path;
        EXPECT_EQ(Reported(), reported + 1) << path;
        // An empty stack shows that no busy text was left behind when the path was refused.
        EXPECT_TRUE(core::HourglassStack().empty()) << path;
        // Must come before Stored, which refreshes this same object from the server and would wipe
        // out a rejected path left in it.
        EXPECT_TRUE(app->ExportSchedule()->IsEqual(*before)) << path;
        EXPECT_TRUE(Stored()->IsEqual(*before)) << path;
        Press(d, frmExportSchedule::CmdCancel);
    }
}

// Derives from ScheduleTest directly, because the engine has to start on the scripted scenario
// instead of plain scenario1.
class ExportScheduleFailingStoreTest : public ScheduleTest {};

TEST_F(ExportScheduleFailingStoreTest, AFailedStoreLeavesTheServersObjectAsStoredSoThatOKStoresAgain) {
    // The failure applies to one Save only: the first OK meets error 13001 and the second gets
    // through.
    StartScripted(R"({"failures": [{"member": "clsSchedule.Save", "error": 13001, "times": 1}]})");
    const auto before = Stored();
    auto& d = frmExportSchedule::instance();
    Open(d);
    d.Texts[frmExportSchedule::TextAge].UserSetText("90");
    d.Commands[frmExportSchedule::CmdOK].UserClick();
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(core::HourglassStack().empty());
    // Looks at the server's object before Stored refreshes it. If it had kept the age of 90 after
    // the failed store, the dialog could find nothing changed on the next OK.
    EXPECT_TRUE(app->ExportSchedule()->IsEqual(*before));
    EXPECT_TRUE(Stored()->IsEqual(*before));

    // Pressed again without any new typing, so the dialog must still hold the 90 entered before
    // and see it as not yet stored.
    d.Commands[frmExportSchedule::CmdOK].UserClick();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Stored()->ExportAge(), 90);
}

}  // namespace
}  // namespace scheduletest
