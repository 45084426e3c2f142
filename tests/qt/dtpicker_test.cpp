// The date picker through the view: a date-time edit in the model's display
// format, a calendar for the formats that show a date, in step both ways.
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTest>
#include <algorithm>

#include "QtTestSupport.h"
#include "SampleForms.h"
#include "rt/DateTime.h"

namespace qttest {
namespace {

class frmWhen : public ui::FormClass<frmWhen> {
  public:
    frmWhen() : FormClass("frmWhen") {
        DTPickers.on.Change = [this](int i) {
            Log("Change" + std::to_string(i) + " " + DTPickers[i].Text());
            // Rewrites a value before 06:00 as 06:00, as a filter would.
            if (i == 0 && DTPickers[0].Hour() < 6) DTPickers[0].Hour = 6;
        };
    }
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {0, 1}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};

  protected:
    void Design() override {
        Caption = "When";
        Move(0, 0, 4800, 1800);
        Labels[0].Caption = "a&t";
        Labels[0].Move(120, 180, 600, 255);
        DTPickers[0].Move(840, 120, 1000, 315);
        DTPickers[0].Format = ui::dtpCustom;
        DTPickers[0].CustomFormat = "HH:mm";
        DTPickers[0].Value = rt::MakeDate(2025, 6, 3, 9, 30);
        Labels[1].Caption = "Dat&e:";
        Labels[1].Move(120, 660, 600, 255);
        DTPickers[1].Move(840, 600, 2200, 315);
        DTPickers[1].Format = ui::dtpCustom;
        DTPickers[1].CustomFormat = "ddd, MMM dd yyyy";
        DTPickers[1].Value = rt::MakeDate(2025, 3, 5, 7, 5);
    }
};

class DTPickerViewTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        Events().clear();
    }
    frmWhen& Show() {
        auto& f = frmWhen::instance();
        f.Show();
        Pump();
        return f;
    }
};

TEST_F(DTPickerViewTest, ShowsTheModelsValueInItsFormat) {
    auto& f = Show();
    auto* time = WidgetAs<QDateTimeEdit>(f.DTPickers[0]);
    auto* date = WidgetAs<QDateTimeEdit>(f.DTPickers[1]);
    ASSERT_NE(time, nullptr);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(time->text(), "09:30");
    EXPECT_FALSE(time->calendarPopup());
    EXPECT_EQ(date->text(), "Wed, Mar 05 2025");
    EXPECT_EQ(date->text(), QString::fromStdString(f.DTPickers[1].Text()));
    EXPECT_TRUE(date->calendarPopup());

    f.DTPickers[1].Year = 2026;
    f.DTPickers[0].Hour = 17;
    Pump();
    EXPECT_EQ(date->text(), "Thu, Mar 05 2026");
    EXPECT_EQ(time->text(), "17:30");
    f.DTPickers[0].Minute = 5;
    Pump();
    EXPECT_EQ(time->text(), "17:05");
    f.DTPickers[1].CustomFormat = "dddd dd MMMM yyyy";
    Pump();
    EXPECT_EQ(date->text(), "Thursday 05 March 2026");
    f.DTPickers[0].Enabled = false;
    Pump();
    EXPECT_FALSE(time->isEnabled());
}

TEST_F(DTPickerViewTest, ThePersonsEditReachesTheModel) {
    auto& f = Show();
    auto* time = WidgetAs<QDateTimeEdit>(f.DTPickers[0]);
    auto* date = WidgetAs<QDateTimeEdit>(f.DTPickers[1]);
    ASSERT_NE(time, nullptr);
    Events().clear();

    // The hour section, one step up by the keyboard.
    time->setFocus();
    time->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClick(time, Qt::Key_Up);
    Pump();
    EXPECT_EQ(f.DTPickers[0].Value(), rt::MakeDate(2025, 6, 3, 10, 30));
    EXPECT_NE(std::find(Events().begin(), Events().end(), "Change0 10:30"), Events().end());

    // A day picked in the calendar keeps the time the model holds.
    date->calendarWidget()->setSelectedDate(QDate(2025, 3, 20));
    date->setDate(QDate(2025, 3, 20));
    Pump();
    EXPECT_EQ(f.DTPickers[1].Value(), rt::MakeDate(2025, 3, 20, 7, 5));

    // The model's handler rewrites the value: the widget shows the model's.
    time->setTime(QTime(2, 15));
    Pump();
    EXPECT_EQ(f.DTPickers[0].Value(), rt::MakeDate(2025, 6, 3, 6, 15));
    EXPECT_EQ(time->text(), "06:15");

    f.DTPickers[1].CustomFormat = "ddd dd-MMM-yyyy";
    ASSERT_TRUE(qtview::SaveScreenshot(f, ScreenshotPath("dtpicker")));
}

}  // namespace
}  // namespace qttest
