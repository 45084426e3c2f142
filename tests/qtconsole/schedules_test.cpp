// The schedule editors and the export schedule dialog as a person uses them
// in the running console on its demo store: opened from the Tools menu (the
// export schedule) or as a window that owns a schedule opens them, driven
// through their widgets, each seen once in a screenshot.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ConsoleSession.h"
#include "engine/Engine.h"
#include "schedules/frmExportSchedule.h"
#include "schedules/frmRecurrence.h"
#include "schedules/frmSchedule.h"

namespace qtconsole {
namespace {

using qttest::Box;
using qttest::Button;
using qttest::List;
using qttest::PickWithKeys;
using qttest::Pump;
using qttest::Radio;
using qttest::WidgetAs;

// Opens modal schedule dialogs, works their widgets from inside the modal call and then reads the
// result from the schedule objects. Show and the menu entries return only once the dialog has
// closed, so a When is armed before each opening; its action runs while the dialog is up and ends
// by clicking OK or Cancel. The export tests nest two of these, dialog and editor. The other tests
// hand the editor a schedule through OpenEditor and keep their own pointer to check what OK wrote
// or Cancel left alone.
class SchedulesTest : public ::testing::Test {
  protected:
    // Opens an editor on the schedule for the purpose as the owning windows do,
    // with the frame as owner; inside runs once it is up and must close it.
    template <class F>
    void OpenEditor(frmMain& frame, F& editor, std::shared_ptr<vrdeng50::clsSchedule> schedule,
                    int32_t purpose, const std::function<void(F&)>& inside) {
        When up(ModalUp<F>, [&] { inside(editor); });
        // Schedule and purpose are set before Show, which blocks until inside closes the editor.
        // Passing the schedule by value lets the caller keep a pointer to the same object and read
        // the outcome from it.
        editor.SetSchedule(std::move(schedule));
        editor.SetOption(purpose);
        editor.Show(ui::vbModal, &frame);
        EXPECT_TRUE(up.Done());
    }
    // The export schedule dialog is up and has shown the server's schedule (its
    // first activation lets events run while it reads it).
    static bool ExportDialogFilled() {
        // The modal test comes first, so the text is read only from a dialog that is up; an unset
        // schedule still fills it, with "Never".
        return ModalUp<frmExportSchedule>() &&
               !frmExportSchedule::instance().Texts[frmExportSchedule::TextSchedule].Text().empty();
    }
    std::shared_ptr<vrdeng50::clsDatabase> Gem1() {
        return PublicsVrdgui::Application->Databases()->Item("GEM1");
    }

    Console console_;
};

TEST_F(SchedulesTest, TheExportScheduleFromTheToolsMenu) {
    frmMain& frame = console_.StartAndLogOn();
    // Taken before the dialog opens and read after it closes, so the checks at the end show what
    // OK wrote into this same object.
    auto server = PublicsVrdgui::Application->ExportSchedule();
    When dialog(ExportDialogFilled, [&] {
        frmExportSchedule& d = frmExportSchedule::instance();
        QWidget* win = qtview::WindowOf(d);
        EXPECT_EQ(win->windowTitle(), "Export Schedule");
        EXPECT_EQ(win->parentWidget(), qtview::WindowOf(frame));
        QLineEdit* text = Box(d.Texts[frmExportSchedule::TextSchedule]);
        QLineEdit* path = Box(d.Texts[frmExportSchedule::TextPath]);
        QLineEdit* age = Box(d.Texts[frmExportSchedule::TextAge]);
        ASSERT_TRUE(text && path && age);
        EXPECT_EQ(text->text(), "Never");
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(path->text(), "export");
        EXPECT_EQ(age->text(), "30");
        EXPECT_TRUE(SaveScreenshot(d, "export_schedule"));

        // Set Schedule... opens the recurrence editor for the export purpose.
        When editor(ModalUp<frmRecurrence>, [&] {
            frmRecurrence& e = frmRecurrence::instance();
            EXPECT_EQ(qtview::WindowOf(e)->windowTitle(), "Set Export Schedule");
            // The editor belongs to the export dialog, not to the frame, so it stays above the
            // dialog that waits for it.
            EXPECT_EQ(qtview::WindowOf(e)->parentWidget(), win);
            // The export purpose offers no daily kind; the load schedule further down does.
            EXPECT_FALSE(Radio(e.Options[frmRecurrence::KindDaily])->isVisible());
            EXPECT_TRUE(Radio(e.Options[frmRecurrence::KindNever])->isChecked());
            Click(Radio(e.Options[frmRecurrence::KindMonthly]));
            EXPECT_TRUE(qtview::WidgetOf(e.Frames[frmRecurrence::KindMonthly])->isVisible());
            PickWithKeys(List(*e.ComboMonthDays), "15th");
            EXPECT_TRUE(SaveScreenshot(e, "recurrence_export_monthly"));
            Click(Button(e.Commands[frmRecurrence::CmdOK]));
        });
        Click(Button(d.Commands[frmExportSchedule::CmdSetSchedule]));
        EXPECT_TRUE(editor.Done());
        // The text begins with the kind and the day picked in the editor; what follows the day is
        // not compared.
        EXPECT_TRUE(text->text().startsWith("Monthly: 15th")) << text->text().toStdString();
        EXPECT_TRUE(server->IsNever());  // nothing stored before OK
        TypeInto(path, "archive/monthly");
        TypeInto(age, "60");
        Click(Button(d.Commands[frmExportSchedule::CmdOK]));
    });
    EXPECT_TRUE(PickMenuEntry(frame, "ID_mnuTOOLS", "ID_TOOLS_SETEXPORTSCHEDULE"));
    EXPECT_TRUE(dialog.Done());
    EXPECT_FALSE(frmExportSchedule::instance().IsLoaded());
    int32_t day = 0;
    rt::Date time;
    EXPECT_TRUE(server->IsMonthly(day, time));
    // Picked as "15th" in the editor's list, held by the dialog, and stored as day 15 by the
    // dialog's own OK.
    EXPECT_EQ(day, 15);
    EXPECT_EQ(server->ExportPath(), "archive/monthly");
    EXPECT_EQ(server->ExportAge(), 60);
}

TEST_F(SchedulesTest, TheExportScheduleInTheClassicLayoutUsesTheOlderDialog) {
    // The layout is chosen before the console starts, and it decides which editor Set Schedule
    // opens: frmSchedule here, frmRecurrence in the test above.
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto server = PublicsVrdgui::Application->ExportSchedule();
    When dialog(ExportDialogFilled, [&] {
        frmExportSchedule& d = frmExportSchedule::instance();
        QLineEdit* text = Box(d.Texts[frmExportSchedule::TextSchedule]);
        When older(ModalUp<frmSchedule>, [&] {
            frmSchedule& e = frmSchedule::instance();
            EXPECT_EQ(qtview::WindowOf(e)->windowTitle(), "Export Schedule");
            QComboBox* kinds = List(e.Combos[frmSchedule::ListKind]);
            ASSERT_NE(kinds, nullptr);
            EXPECT_EQ(kinds->count(), 4);
            PickWithKeys(kinds, "Weekly");
            EXPECT_TRUE(qtview::WidgetOf(e.Frames[frmSchedule::FrameWeekly])->isVisible());
            PickWithKeys(List(e.Combos[frmSchedule::ListWeekday]), "Friday");
            EXPECT_TRUE(SaveScreenshot(e, "schedule_classic_export_weekly"));
            Click(Button(e.Commands[frmSchedule::CmdOK]));
        });
        Click(Button(d.Commands[frmExportSchedule::CmdSetSchedule]));
        EXPECT_TRUE(older.Done());
        EXPECT_TRUE(text->text().startsWith("Weekly: Friday")) << text->text().toStdString();
        TypeInto(Box(d.Texts[frmExportSchedule::TextPath]), "weekly");
        Click(Button(d.Commands[frmExportSchedule::CmdOK]));
    });
    QAction* entry = qtview::ActionOf(frame.Menu("mnuToolsSetExportSchedule"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    // Triggering the action runs the whole dialog, nested editor included, before the next line.
    entry->trigger();
    EXPECT_TRUE(dialog.Done());
    int32_t weekday = 0, interval = 0;
    rt::Date time;
    EXPECT_TRUE(server->IsWeekly(weekday, time, interval));
    // The "Friday" picked in the list comes back as weekday number 5.
    EXPECT_EQ(weekday, 5);
    EXPECT_EQ(server->ExportPath(), "weekly");
}

TEST_F(SchedulesTest, TheRecurrenceEditorForACollectAndALoadSchedule) {
    frmMain& frame = console_.StartAndLogOn();
    // One editor instance serves both halves, so the second opening must show the load schedule
    // and nothing left over from the collect one.
    auto& editor = frmRecurrence::instance();

    // A weekly collect schedule, its day and time changed by the person.
    auto collect = std::make_shared<vrdeng50::clsSchedule>();
    collect->SetWeekly(1, rt::TimeSerial(6, 30, 0));
    OpenEditor<frmRecurrence>(frame, editor, collect, vrdeng50::sptCollect, [&](frmRecurrence& e) {
        EXPECT_EQ(qtview::WindowOf(e)->windowTitle(), "Set Collect Schedule");
        EXPECT_TRUE(Radio(e.Options[frmRecurrence::KindWeekly])->isChecked());
        // The weekday number is also the index into WeekDays: weekday 1 set above checks button 1,
        // and the click on button 3 below comes back as weekday 3.
        EXPECT_TRUE(Radio(e.WeekDays[1])->isChecked());
        auto* time = WidgetAs<QDateTimeEdit>(e.DTPickers[frmRecurrence::PickWeeklyTime]);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->text(), "06:30");
        Click(Radio(e.WeekDays[3]));
        time->setFocus();
        // The Up key steps the selected section by one, so the hour has to be selected first:
        // 06:30 becomes 07:30.
        time->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClick(time, Qt::Key_Up);
        // Read from the form's picker and not from the widget, to show that the key press got
        // through to it.
        EXPECT_EQ(e.DTPickers[frmRecurrence::PickWeeklyTime].Hour(), 7);
        EXPECT_TRUE(SaveScreenshot(e, "recurrence_collect_weekly"));
        Click(Button(e.Commands[frmRecurrence::CmdOK]));
    });
    int32_t weekday = 0, interval = 0;
    rt::Date at;
    EXPECT_TRUE(collect->IsWeekly(weekday, at, interval));
    EXPECT_EQ(weekday, 3);
    EXPECT_EQ(rt::Hour(at), 7);

    // The load schedule of GEM1: every day, the last 14 days of data.
    auto gem1 = Gem1();
    ASSERT_NE(gem1, nullptr);
    auto load = std::make_shared<vrdeng50::clsSchedule>();
    // A copy is edited, so the database's own schedule object is not the one handed to the editor.
    load->CopyFrom(*gem1->LoadSchedule());
    OpenEditor<frmRecurrence>(frame, editor, load, vrdeng50::sptLoad, [&](frmRecurrence& e) {
        EXPECT_EQ(qtview::WindowOf(e)->windowTitle(), "Set Load Schedule");
        EXPECT_TRUE(Radio(e.Options[frmRecurrence::KindDaily])->isChecked());
        EXPECT_TRUE(qtview::WidgetOf(e.Frames[frmRecurrence::FrameLoadData])->isVisible());
        QComboBox* days = List(e.Combos[0]);
        ASSERT_NE(days, nullptr);
        // The day count can be chosen only under the second data option, so the list is off until
        // that is clicked.
        EXPECT_FALSE(days->isEnabled());
        Click(Radio(e.OptionData[1]));
        EXPECT_TRUE(days->isEnabled());
        PickWithKeys(days, "14");
        EXPECT_TRUE(SaveScreenshot(e, "recurrence_load_daily_last"));
        Click(Button(e.Commands[frmRecurrence::CmdOK]));
    });
    EXPECT_TRUE(load->Sliding());
    // The sliding flag is on the copied schedule, but the number of days is read from the
    // database, as text.
    EXPECT_EQ(gem1->SlidingDays(), "14");
}

TEST_F(SchedulesTest, TheOlderDialogForALoadScheduleInTheClassicLayout) {
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto gem1 = Gem1();
    ASSERT_NE(gem1, nullptr);
    auto load = std::make_shared<vrdeng50::clsSchedule>();
    load->CopyFrom(*gem1->LoadSchedule());
    // Two copies: load goes to the editor, before stays out of its reach for the comparison after
    // Cancel.
    const auto before = std::make_shared<vrdeng50::clsSchedule>();
    before->CopyFrom(*load);
    auto& editor = frmSchedule::instance();
    OpenEditor<frmSchedule>(frame, editor, load, vrdeng50::sptLoad, [&](frmSchedule& e) {
        QWidget* win = qtview::WindowOf(e);
        EXPECT_EQ(win->windowTitle(), "Load Schedule");
        EXPECT_EQ(List(e.Combos[frmSchedule::ListKind])->currentText(), "Daily");
        auto* box = WidgetAs<QCheckBox>(e.Checks[frmSchedule::CheckSliding]);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(SaveScreenshot(e, "schedule_classic_load_daily"));
        // Working days: the box goes off; Cancel leaves the schedule as it was.
        PickWithKeys(List(e.Combos[frmSchedule::ListLoadDaily]), "working days");
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
        Click(Button(e.Commands[frmSchedule::CmdCancel]));
    });
    // Asked after the editor has closed, so the answer has to outlast the window.
    EXPECT_TRUE(editor.Cancelled());
    EXPECT_TRUE(load->IsEqual(*before));
}

}  // namespace
}  // namespace qtconsole
