// The schedules a person sets: a GEM database's load schedule and its event
// sources' collect schedule through Set Schedules, and the server's
// export schedule from the Tools menu in each layout. Each kind is chosen from
// the keyboard, each editor closed with Enter, and the store holds the new kinds.
#include <QPushButton>
#include <QTableView>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"
#include "databases/frmSetSchedules.h"
#include "engine/Schedule.h"
#include "schedules/frmRecurrence.h"
#include "schedules/frmSchedule.h"

namespace journey {
namespace {

using Kind = vrdeng50::clsSchedule::Kind;

class Schedules : public Journey {
  protected:
    // The Machine View the first logon opens, the cell of the database named clicked.
    static void ClickDatabase(const std::string& name) {
        ASSERT_TRUE(PumpUntil([] {
            return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
                   frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kMachineView;
        }));
        ui::VSFlexGrid& grid = frmMDIAuditSystem::instance().GridViews[frmMDIAuditSystem::kMachineView];
        const int32_t row = grid.FindRow(name, -1, kDatabase);
        ASSERT_GT(row, 0) << name;
        auto* table = WidgetAs<QTableView>(grid);
        ASSERT_NE(table, nullptr);
        const QModelIndex index = table->model()->index(row - grid.FixedRows(), kDatabase);
        table->scrollTo(index);
        Pump();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        Pump();
    }

    // Inside the recurrence editor, once it has the keys: the kind's accelerator; once the
    // option shows chosen (the button takes the click a moment after the key), Enter (OK).
    static std::unique_ptr<ModalDriver> ChooseKind(int accelerator, int kind, QString* title) {
        return OnModal("frmRecurrence", [=](ui::Form& f) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "the editor has no focus";
            if (title) *title = qtview::WindowOf(f)->windowTitle();
            Press(accelerator, Qt::AltModifier);
            ASSERT_TRUE(PumpUntil([&] { return static_cast<frmRecurrence&>(f).Options[kind].Value(); }));
            Press(Qt::Key_Return);
        });
    }

    // Set Schedules on GEM2: Load... to a daily load, Collect... to a weekly collect, OK.
    void SetGem2Schedules() {
        ClickDatabase("GEM2");
        QString loadTitle, collectTitle;
        auto dialog = OnModal("frmSetSchedules", [&](ui::Form& f) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "Set Schedules has no focus";
            auto load = ChooseKind(Qt::Key_D, frmRecurrence::KindDaily, &loadTitle);  // "&Daily"
            Press(Qt::Key_L, Qt::AltModifier);                                        // "&Load..."
            EXPECT_TRUE(PumpUntil([&] { return load->Done(); })) << "Load... opened no editor";
            auto collect = ChooseKind(Qt::Key_W, frmRecurrence::KindWeekly, &collectTitle);  // "&Weekly"
            Press(Qt::Key_C, Qt::AltModifier);                                               // "&Collect..."
            EXPECT_TRUE(PumpUntil([&] { return collect->Done(); })) << "Collect... opened no editor";
            // Enter would press Collect... again, which has the focus.
            Click(
                WidgetAs<QPushButton>(static_cast<frmSetSchedules&>(f).Commands[frmSetSchedules::CommandOK]));
        });
        ASSERT_TRUE(Menu("&Database", "&Set Schedules..."));
        EXPECT_TRUE(dialog->Done());
        EXPECT_EQ(loadTitle, "Set Load Schedule");
        EXPECT_EQ(collectTitle, "Set Collect Schedule");

        auto store = Store();
        auto gem2 = store->Databases()->Item("GEM2");
        ASSERT_NE(gem2, nullptr);
        EXPECT_EQ(gem2->LoadSchedule()->kind(), Kind::Daily);
        ASSERT_GE(gem2->LogPlatformInstances()->Count(), 1);
        for (auto& source : gem2->LogPlatformInstances()->Items()) {
            if (!source->Active()) continue;
            auto collect = source->CollectSchedule();
            ASSERT_NE(collect, nullptr) << source->ActivePlatformName();
            EXPECT_EQ(collect->kind(), Kind::Weekly) << source->ActivePlatformName();
        }
    }

    static constexpr int32_t kDatabase = 6;  // the Machine View's database column
};

TEST_F(Schedules, LoadAndCollectSchedulesOfADatabaseInTheRecurrenceEditor) {
    LogOn();
    SetGem2Schedules();
}

// The export schedule from the Tools menu in each layout: the grids' recurrence editor takes the
// kind by its Alt key, the trees' schedule editor by the first letter typed into its list.
class ExportSchedule : public Schedules, public ::testing::WithParamInterface<bool> {};

TEST_P(ExportSchedule, FromTheToolsMenu) {
    const bool classic = GetParam();
    UseClassicLayout(classic);
    LogOn();
    QString title;
    auto dialog = OnModal("frmExportSchedule", [&](ui::Form& f) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "Export Schedule has no focus";
        auto editor = classic ? OnModal("frmSchedule",
                                        [&](ui::Form& e) {
                                            ASSERT_TRUE(PumpUntil([&] { return FocusIn(e); }));
                                            title = qtview::WindowOf(e)->windowTitle();
                                            auto& kinds =
                                                static_cast<frmSchedule&>(e).Combos[frmSchedule::ListKind];
                                            Type("M");
                                            ASSERT_TRUE(PumpUntil([&] { return kinds.Text() == "Monthly"; }))
                                                << kinds.Text();
                                            Press(Qt::Key_Return);
                                        })
                              : ChooseKind(Qt::Key_M, frmRecurrence::KindMonthly, &title);  // "&Monthly"
        Press(Qt::Key_S, Qt::AltModifier);  // "&Set Schedule..."
        EXPECT_TRUE(PumpUntil([&] { return editor->Done(); })) << "Set Schedule... opened no editor";
        Press(Qt::Key_P, Qt::AltModifier);  // " Export &path:"
        Press(Qt::Key_A, Qt::ControlModifier);
        Type("monthly");
        Press(Qt::Key_E, Qt::AltModifier);  // " &Export data older than:"
        Press(Qt::Key_A, Qt::ControlModifier);
        Type("45");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Tools", "Set &Export Schedule..."));
    EXPECT_TRUE(dialog->Done());
    EXPECT_EQ(title, classic ? "Export Schedule" : "Set Export Schedule");
    auto store = Store();
    auto stored = store->ExportSchedule();
    EXPECT_EQ(stored->kind(), Kind::Monthly);
    EXPECT_EQ(stored->ExportPath(), "monthly");
    EXPECT_EQ(stored->ExportAge(), 45);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, ExportSchedule, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Trees" : "Grids"; });

}  // namespace
}  // namespace journey
