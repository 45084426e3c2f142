// Real-time alerting as a person meets it: an event source's password
// property changed from its properties dialog, through the masked password
// dialog; the server holds the new password sealed.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "Journey.h"
#include "alerts/frmPasswordProperty.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "eventsources/frmPlatformProperties.h"

namespace journey {
namespace {

// Drives the console the way a user would, then checks the server separately. MachineView waits
// for the grid to be ready, ClickCell selects the source's row, and the menu command opens its
// properties. Handlers for the two nested dialogs are set up before the action that opens each
// one, because they do their work while that dialog is showing. What they see is kept in the
// test's locals, and a store opened afterwards shows whether the password was saved.
class Alerts : public Journey {
  protected:
    static ui::VSFlexGrid& MachineView() {
        EXPECT_TRUE(PumpUntil([] {
            return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
                   frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kMachineView;
        }));
        return frmMDIAuditSystem::instance().GridViews[frmMDIAuditSystem::kMachineView];
    }
    // The row is a grid row, which counts the fixed header rows, while the Qt model starts at the
    // first data row: with one fixed row, grid row 3 is model row 2. The column is used unchanged.
    // Scrolling comes first because the click lands at viewport coordinates and would miss a cell
    // that is out of view.
    static void ClickCell(ui::VSFlexGrid& g, int32_t row, int32_t col) {
        auto* table = WidgetAs<QTableView>(g);
        ASSERT_NE(table, nullptr);
        const QModelIndex index = table->model()->index(row - g.FixedRows(), col);
        table->scrollTo(index);
        Pump();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        Pump();
    }
    static std::shared_ptr<vrdeng50::clsLogPlatformInstance> Oracle(vrdeng50::clsApplication& app) {
        for (auto& s : app.GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == "Oracle") return s;
        return nullptr;
    }
};

constexpr int32_t kEventSource = 2;

TEST_F(Alerts, ChangeAnEventSourcesPasswordFromItsProperties) {
    LogOn();
    ui::VSFlexGrid& grid = MachineView();
    int32_t row = -1;
    // The row < 0 condition stops the search at the first match; a row still at -1 fails the
    // assertion below.
    for (int32_t r = grid.FixedRows(); r < grid.Rows() && row < 0; ++r)
        if (grid.TextMatrix(r, kEventSource).find("Oracle") != std::string::npos) row = r;
    ASSERT_GT(row, 0);
    ClickCell(grid, row, kEventSource);

    // System > Properties...: the Password row clicked, Edit; in the password
    // dialog the new password and its confirmation typed, Enter; then OK.
    bool masked = false;
    // Up, and filled at its first activation: what the person sees before acting.
    qtconsole::When properties(
        [] {
            // This must come first, since the instance is only looked at once the dialog is up.
            if (!qtconsole::ModalUp<frmPlatformProperties>()) return false;
            auto& d = frmPlatformProperties::instance();
            return !d.m_FirstActivation && core::HourglassStack().empty() &&
                   d.ListViews[0].ListItems.Count() > 0;
        },
        [&] {
            auto& d = frmPlatformProperties::instance();
            Pump();
            // List rows count from 1, so 0 can mean that none was found.
            int passwordRow = 0;
            for (int r = 1; r <= d.ListViews[0].ListItems.Count(); ++r)
                if (d.ListViews[0].ListItems(r).SubItems(1) == "Password") passwordRow = r;
            if (passwordRow == 0) {
                ADD_FAILURE() << "no Password row";
                Press(Qt::Key_Escape);
                return;
            }
            auto dialog = OnModal("frmPasswordProperty", [&](ui::Form& f) {
                auto& p = static_cast<frmPasswordProperty&>(f);
                // Read before any typing, while the password dialog is still open.
                masked = WidgetAs<QLineEdit>(p.Texts[frmPasswordProperty::TextNew])->echoMode() ==
                         QLineEdit::Password;
                Press(Qt::Key_Tab);
                Type("Secret-Journey-1");
                Press(Qt::Key_Tab);
                Type("Secret-Journey-1");
                Press(Qt::Key_Return);
            });
            qttest::ClickRow(d.ListViews[0], passwordRow);
            Pump();
            Click(WidgetAs<QPushButton>(d.Commands[frmPlatformProperties::CmdEdit]));
            EXPECT_TRUE(PumpUntil([&] { return dialog->Done(); }));
            // The typed password has 16 characters, the same as the number of asterisks expected
            // here.
            EXPECT_EQ(d.ListViews[0].ListItems(passwordRow).Text(), std::string(16, '*'));
            Click(WidgetAs<QPushButton>(d.Commands[frmPlatformProperties::CmdOK]));
        });
    ASSERT_TRUE(Menu("&System", "&Properties..."));
    EXPECT_TRUE(properties.Done());
    EXPECT_TRUE(masked);

    auto store = Store();
    auto stored = Oracle(*store);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->PropertyPasswordMatches("Password", "Secret-Journey-1", false));
    // A near miss, different only in its last character, shows that the match above does not
    // accept just any text.
    EXPECT_FALSE(stored->PropertyPasswordMatches("Password", "Secret-Journey-2", false));
    EXPECT_TRUE(PublicsVrdgui::Application->ErrorLog().empty());
}

}  // namespace
}  // namespace journey
