// A real-time event source added from System Audit: VORLANE01 selected in the
// Machine View, System > Add > Real-time Event Source walked to Finish with a
// load database and its schedule; the new active source shows in the Event
// Source View and the server holds it attached. Cancel on a later page
// removes what the run added.
#include <QPushButton>
#include <QTableView>

#include "Journey.h"
#include "alerts/frmAddRealTimeAlertSource.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"

namespace journey {
namespace {

using W = frmAddRealTimeAlertSource;

// Both tests take the same route: log on, click the machine's cell in the grid, register a driver
// for the wizard, open it from the menu, then judge the outcome by what the store holds. The grid
// helpers work in grid coordinates and ClickCell alone converts them for the Qt table.
class RealTimeSource : public Journey {
  protected:
    static ui::VSFlexGrid& Grid(int32_t view) {
        // hasInstance() leads the condition so that the later terms ask only a window that exists;
        // the view is compared last, once the window is loaded.
        EXPECT_TRUE(PumpUntil([view] {
            return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
                   frmMDIAuditSystem::instance().View() == view;
        }));
        return frmMDIAuditSystem::instance().GridViews[view];
    }
    // The first cell showing the text: its row (-1 for none) and column.
    static int32_t RowWith(ui::VSFlexGrid& g, const std::string& text, int32_t* col = nullptr) {
        // The scan starts below the fixed rows, so a heading with the same text is no match. Rows
        // are searched top down and each from left to right; col is written only on a hit.
        for (int32_t r = g.FixedRows(); r < g.Rows(); ++r)
            for (int32_t c = 0; c < g.Cols(); ++c)
                if (g.TextMatrix(r, c) == text) {
                    if (col) *col = c;
                    return r;
                }
        return -1;
    }
    static void ClickCell(ui::VSFlexGrid& g, int32_t row, int32_t col) {
        auto* table = WidgetAs<QTableView>(g);
        ASSERT_NE(table, nullptr);
        // Grid rows count the fixed ones and model rows do not: with one fixed row, grid row 3 is
        // model row 2. The column is passed on as it is.
        const QModelIndex index = table->model()->index(row - g.FixedRows(), col);
        // visualRect is relative to the viewport, so the cell must be scrolled into view before
        // its centre can be clicked.
        table->scrollTo(index);
        Pump();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        Pump();
    }
    // A wizard button clicked once the page's work is done.
    static void Push(W& w, int command) {
        // A page may still be working when it shows; the click waits until no hourglass is left on
        // the stack.
        PumpUntil([] { return core::HourglassStack().empty(); });
        Click(WidgetAs<QPushButton>(w.Commands[command]));
        Pump();
    }
    // Gives false when the page does not show in time, so callers assert it before they touch the
    // page's controls.
    static bool On(W& w, int page) {
        return PumpUntil([&w, page] { return w.IsLoaded() && w.Frames[page].Visible(); });
    }
    void SelectVorlane01() {
        ui::VSFlexGrid& machines = Grid(frmMDIAuditSystem::kMachineView);
        int32_t col = 0;
        const int32_t row = RowWith(machines, "VORLANE01", &col);
        // Rejects -1 for a missing machine and row 0 alike.
        ASSERT_GT(row, 0);
        ClickCell(machines, row, col);
    }
};

TEST_F(RealTimeSource, AddARealTimeEventSourceFromSystemAudit) {
    LogOn();
    SelectVorlane01();
    std::string name;
    // The driver is registered before the menu is chosen, because its steps run while the wizard
    // is open. It fills name by reference, for the checks after the wizard has closed.
    auto wizard = OnModal(
        "frmAddRealTimeAlertSource",
        [&](ui::Form& f) {
            auto& w = static_cast<W&>(f);
            ASSERT_TRUE(On(w, W::PageWelcome));
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageMachine)) << w.m_FailureText;
            EXPECT_EQ(w.ListView->SelectedItem()->Text(), "VORLANE01");
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageType));
            name = w.plTypeName->Text();
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageProperties)) << w.m_FailureText;
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageCollect));
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageLoadDatabase));
            qttest::ClickRow(w.ListViewsDB[W::ListLoad], 2);  // GEM2
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageLoad));
            Click(WidgetAs<QAbstractButton>(w.OptionsC[3]));  // weekly
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageCompletion));
            Push(w, W::CommandNext);  // Finish
        },
        30000);
    ASSERT_TRUE(Menu({"&System", "A&dd", "Real-time Event Source..."}));
    EXPECT_TRUE(PumpUntil([&] { return wizard->Done(); }));
    ASSERT_FALSE(name.empty());

    ASSERT_TRUE(Menu("&View", "&Event Source View"));
    ui::VSFlexGrid& sources = Grid(frmMDIAuditSystem::kEventSourceView);
    // RowWith gives -1 until the source is listed, so the search is repeated while the view fills.
    EXPECT_TRUE(PumpUntil([&] { return RowWith(sources, name) > 0; })) << name;

    auto store = Store();
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> added;
    // Without a break, the last source of that name is the one kept.
    for (auto& s : store->GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == name) added = s;
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->Active());
    auto gem2 = store->Databases()->Item("GEM2");
    // The source and the database are taken from the same store object, so Contains looks for an
    // instance that belongs to it.
    EXPECT_TRUE(gem2->LogPlatformInstances()->Contains(added));
    // Filled by IsWeekly; the test asks only for the weekly kind, not for a certain day, time or
    // interval.
    int32_t weekday = -1, interval = 0;
    rt::Date time{};
    EXPECT_TRUE(gem2->LoadSchedule()->IsWeekly(weekday, time, interval));
}

TEST_F(RealTimeSource, CancelRemovesWhatTheRunAdded) {
    LogOn();
    SelectVorlane01();
    std::string name;
    auto wizard = OnModal(
        "frmAddRealTimeAlertSource",
        [&](ui::Form& f) {
            auto& w = static_cast<W&>(f);
            ASSERT_TRUE(On(w, W::PageWelcome));
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageMachine)) << w.m_FailureText;
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageType));
            name = w.plTypeName->Text();
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageProperties)) << w.m_FailureText;
            Push(w, W::CommandNext);
            ASSERT_TRUE(On(w, W::PageCollect));
            // The type and properties pages are already passed here, so the cancel comes in the
            // middle of the run and name is set.
            Press(Qt::Key_Escape);
        },
        30000);
    ASSERT_TRUE(Menu({"&System", "A&dd", "Real-time Event Source..."}));
    EXPECT_TRUE(PumpUntil([&] { return wizard->Done(); }));
    auto store = Store();
    // Compares every source of the machine, which presupposes that it had none of the offered type
    // before the run.
    for (auto& s : store->GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
        EXPECT_NE(s->ActivePlatformName(), name);
}

}  // namespace
}  // namespace journey
