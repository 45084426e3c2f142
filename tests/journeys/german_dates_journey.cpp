// A German desktop (LANG=de_DE.UTF-8, as CTest starts this journey): the
// grids' dates and the Load Database Wizard's pickers in German forms and
// names, as every date the console shows.
#include <QDateTimeEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"
#include "databases/frmLoadDBWizard.h"
#include "qt/QtView.h"
#include "rt/Format.h"

namespace journey {
namespace {

class GermanLocale : public Journey {
  protected:
    void SetUp() override {
        ASSERT_EQ(QLocale::system().language(), QLocale::German) << "run with LANG=de_DE.UTF-8";
        // What main() does after the view started.
        ASSERT_TRUE(qtview::UseUserLocale());
    }
    void TearDown() override { rt::SetCurrentLocale(rt::Locale::EnUS()); }
};

TEST_F(GermanLocale, AGridCellAndAPickerShowGermanDates) {
    LogOn();
    ASSERT_TRUE(PumpUntil([] {
        return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().Visible() &&
               frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kMachineView;
    }));
    auto* table =
        WidgetAs<QTableView>(frmMDIAuditSystem::instance().GridViews[frmMDIAuditSystem::kMachineView]);
    ASSERT_NE(table, nullptr);
    int lastCollect = -1, machine = -1;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        const QString header = table->model()->headerData(c, Qt::Horizontal).toString();
        if (header == "Last Collect") lastCollect = c;
        if (header == "Audited Machine") machine = c;
    }
    ASSERT_GE(lastCollect, 0);
    // The server's own machine collected at 12:00 UTC on 1 September 2008: the short date and
    // the long time of the German forms, at local time.
    const QDateTime collected(QDate(2008, 9, 1), QTime(12, 0), Qt::UTC);
    const QString expected = QLocale().toString(collected.toLocalTime(), QStringLiteral("dd.MM.yy HH:mm:ss"));
    QString shown;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        if (table->model()->index(r, machine).data().toString() == "VORLANE01")
            shown = table->model()->index(r, lastCollect).data().toString();
    EXPECT_EQ(shown, expected);

    // Database > Load... on GEM2, Next to the period: the pickers write German day and month names.
    int32_t row = frmMDIAuditSystem::instance().GridViews[0].FindRow("GEM2", -1, 6);
    ASSERT_GT(row, 0);
    const QModelIndex gem2 = table->model()->index(row - 1, 6);
    table->scrollTo(gem2);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(gem2).center());
    Pump();
    QString picker, wanted;
    auto wizard = OnModal("frmLoadDBWizard", [&](ui::Form& form) {
        auto& w = static_cast<frmLoadDBWizard&>(form);
        for (int i = 0; i < 4 && !w.Frames[frmLoadDBWizard::PagePeriod].Visible(); ++i)
            Click(WidgetAs<QPushButton>(w.Commands[frmLoadDBWizard::CommandNext]));
        auto* from = WidgetAs<QDateTimeEdit>(w.DTPickers[frmLoadDBWizard::PickerFromDate]);
        if (from) {
            picker = from->text();
            wanted = QLocale().toString(from->date(), QStringLiteral("dddd dd MMMM yyyy"));
        }
        Click(WidgetAs<QPushButton>(w.Commands[frmLoadDBWizard::CommandCancel]));
    });
    ASSERT_TRUE(Menu("&Database", "Load..."));
    EXPECT_TRUE(wizard->Done());
    EXPECT_FALSE(picker.isEmpty()) << "the period page showed no picker";
    EXPECT_EQ(picker, wanted);
    // A German name, not an English one.
    const QStringList days = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                              "Freitag", "Samstag",  "Sonntag"};
    EXPECT_TRUE(std::any_of(days.begin(), days.end(), [&](const QString& d) { return picker.startsWith(d); }))
        << picker.toStdString();
}

}  // namespace
}  // namespace journey
