// The event source windows: a source's properties, whose collect schedule is
// changed in the recurrence editor; the Delete Event Source Wizard walked to
// its report; and Import Log Data, whose imported source the Machine View
// shows after the import.
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"
#include "engine/Schedule.h"
#include "eventsources/frmDelEventSourceWizard.h"
#include "eventsources/frmPlatformProperties.h"
#include "schedules/frmRecurrence.h"
#include "support/TempDir.h"

namespace journey {
namespace {

// Each test picks or supplies an event source, works through a modal dialog by keyboard and mouse,
// and then compares the result with what the server stored. The static helpers find grid cells by
// header and text, so the tests do not depend on column positions or row order. Dialog handlers
// are registered before the menu command that opens their dialog, and their Done flags are checked
// once the command returns. Stored results are read through a store obtained after the dialog has
// finished, so a change that shows only on screen does not pass.
class EventSourceWindows : public Journey {
  protected:
    // Waits until the window exists, is loaded and shows the Machine View, so callers can use it
    // straight after a logon or a closed dialog. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    static QTableView* MachineView() {
        EXPECT_TRUE(PumpUntil([] {
            return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
                   frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kMachineView;
        }));
        return WidgetAs<QTableView>(frmMDIAuditSystem::instance().GridViews[frmMDIAuditSystem::kMachineView]);
    }
    static int Column(QTableView* table, const QString& header) {
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->headerData(c, Qt::Horizontal).toString() == header) return c;
        return -1;
    }
    // The Event Source cell of the machine's source of that name, or none.
    static QModelIndex SourceCell(QTableView* table, const QString& machine, const QString& source) {
        const int m = Column(table, "Audited Machine"), s = Column(table, "Event Source");
        // A missing column gives -1, which keeps the loop from running at all, so the caller gets
        // an invalid index just as for a missing row.
        for (int r = 0; m >= 0 && s >= 0 && r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, m).data() == machine && table->model()->index(r, s).data() == source)
                return table->model()->index(r, s);
        return {};
    }
    static void ClickSource(const QString& machine, const QString& source) {
        QTableView* table = MachineView();
        ASSERT_NE(table, nullptr);
        // Looked up before scrolling and clicking, so a source that is not listed fails with its
        // machine and name instead of clicking somewhere arbitrary.
        const QModelIndex cell = SourceCell(table, machine, source);
        ASSERT_TRUE(cell.isValid()) << machine.toStdString() << " " << source.toStdString();
        table->scrollTo(cell);
        Pump();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        Pump();
    }
    // The stored source of that machine and name, read through the second connection given.
    static std::shared_ptr<vrdeng50::clsLogPlatformInstance> StoredSource(vrdeng50::clsApplication& store,
                                                                          const std::string& machine,
                                                                          const std::string& name) {
        auto agent = store.GetAgentByName(machine);
        // An unknown machine and a machine without that source both give null, so a test that
        // expects a removal passes in either case.
        if (!agent) return nullptr;
        for (auto& s : agent->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == name) return s;
        return nullptr;
    }
};

TEST_F(EventSourceWindows, PropertiesChangeTheCollectSchedule) {
    LogOn();
    ClickSource("VORLANE01", "Microsoft Windows");
    QString editorTitle;
    auto dialog = OnModal("frmPlatformProperties", [&](ui::Form& form) {
        auto& d = static_cast<frmPlatformProperties&>(form);
        // Key presses go to whatever has the focus, so nothing is sent until the dialog has it.
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(d); })) << "the properties have no focus";
        auto* tabs =
            qtview::WidgetOf(d.TabStrips[frmPlatformProperties::TabStripPages])->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        // The form numbers its tabs from 1 and QTabBar from 0, hence the subtraction: tab 2 on the
        // form is index 1 here.
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          tabs->tabRect(frmPlatformProperties::TabSchedule - 1).center());
        Pump();
        ASSERT_TRUE(d.Frames[frmPlatformProperties::FrameSchedule].Visible())
            << "the Schedule tab did not show";
        // Registered inside the outer handler and before Alt+C, because the editor opens on top of
        // the properties dialog while that one is still being handled.
        auto editor = OnModal("frmRecurrence", [&](ui::Form& e) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(e); })) << "the editor has no focus";
            editorTitle = qtview::WindowOf(e)->windowTitle();
            Press(Qt::Key_W, Qt::AltModifier);  // "&Weekly"
            // Enter must not follow until the option is really set, or the editor could be
            // accepted with the previous kind of schedule.
            ASSERT_TRUE(PumpUntil(
                [&] { return static_cast<frmRecurrence&>(e).Options[frmRecurrence::KindWeekly].Value(); }));
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_C, Qt::AltModifier);  // "&Change..."
        EXPECT_TRUE(PumpUntil([&] { return editor->Done(); })) << "Change... opened no editor";
        // Searching backwards from position 0 makes this a prefix test: text that starts with
        // Weekly gives 0, and text with the word further along gives npos.
        EXPECT_EQ(d.Texts[frmPlatformProperties::TextSchedule].Text().rfind("Weekly", 0), 0u)
            << d.Texts[frmPlatformProperties::TextSchedule].Text();
        Click(WidgetAs<QPushButton>(d.Commands[frmPlatformProperties::CmdOK]));
    });
    ASSERT_TRUE(Menu("&System", "&Properties..."));
    EXPECT_TRUE(dialog->Done());
    EXPECT_EQ(editorTitle, "Set Collect Schedule");
    auto store = Store();
    auto source = StoredSource(*store, "VORLANE01", "Microsoft Windows");
    ASSERT_NE(source, nullptr);
    auto collect = source->CollectSchedule();
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->kind(), vrdeng50::clsSchedule::Kind::Weekly);
}

// A source without collected events, the last of its remote machine: the
// wizard names the machine that goes with it, can only remove it, and reports.
TEST_F(EventSourceWindows, TheDeleteEventSourceWizardRemovesASourceAndReports) {
    using W = frmDelEventSourceWizard;
    LogOn();
    // The grid lists this source under DBHOST01, while the report and the store lookup below find
    // it under VORLANE01.
    ClickSource("DBHOST01", "Oracle");
    std::vector<int32_t> pages;
    std::string report;
    auto wizard = OnModal("frmDelEventSourceWizard", [&](ui::Form& form) {
        auto& w = static_cast<W&>(form);
        auto* next = WidgetAs<QPushButton>(w.Commands[W::CmdNext]);
        // The opening page is recorded before any click, so the list holds the whole path: six
        // pages for five clicks on Next.
        pages.push_back(w.GetVisiblePageFrame());
        // The limit of 8 leaves room beyond the five clicks needed and ends the loop if the wizard
        // never reaches its last page.
        for (int i = 0; i < 8 && w.GetVisiblePageFrame() != W::PageCompleting; ++i) {
            if (!w.Commands[W::CmdNext].Enabled()) break;
            Click(next);
            // If the page does not change in time, the same page is recorded twice and the
            // comparison of the whole list fails.
            PumpUntil([&] { return w.GetVisiblePageFrame() != pages.back(); });
            pages.push_back(w.GetVisiblePageFrame());
        }
        // Taken while the wizard is still open, before the click on Finish.
        report = w.Texts[W::TextReport].Text();
        // The Next button doubles as Finish on the last page, so its caption tells whether the
        // walk got there. If not, Cancel closes the wizard so that the menu command can return and
        // the checks below can run.
        if (w.Commands[W::CmdNext].Caption() != "&Finish") {
            ADD_FAILURE() << "the wizard did not reach its end";
            Click(WidgetAs<QPushButton>(w.Commands[W::CmdCancel]));
            return;
        }
        Click(next);
    });
    ASSERT_TRUE(Menu("&System", "D&elete Event Source..."));
    EXPECT_TRUE(wizard->Done());
    // Compares order as well as content, so a skipped, repeated or additional page fails.
    EXPECT_EQ(pages, (std::vector<int32_t>{W::PageWelcome, W::PageChoose, W::PageMachines, W::PageRemovalType,
                                           W::PageSummary, W::PageCompleting}));
    EXPECT_NE(report.find("VORLANE01 Oracle"), std::string::npos) << report;
    EXPECT_EQ(StoredSource(*Store(), "VORLANE01", "Oracle"), nullptr);
    EXPECT_FALSE(SourceCell(MachineView(), "VORLANE01", "Oracle").isValid());
}

TEST_F(EventSourceWindows, ImportLogDataBringsASourceIntoTheMachineView) {
    LogOn();
    // Placed beside the store, in the run's own folder. The dialog is given this folder, not the
    // logs folder inside it where the file is written.
    const std::filesystem::path folder =
        std::filesystem::path(console_.StorePath()).parent_path() / "import" / "week1";
    // One entry is enough: its machine and platform are the two names looked up in the grid and in
    // the store at the end.
    support::TempDir::Write(
        folder / "logs" / "sources.json",
        R"([{"machine": "FINSRV01", "platform": "Imported", "type": "Microsoft Windows"}])");
    auto dialog = OnModal("frmImportLogs", [&](ui::Form& f) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); })) << "the dialog has no focus";
        // The user name is offered; Tab goes on to the password, then the path; Enter is OK.
        Press(Qt::Key_Tab);
        Type(QString::fromStdString(password_));
        Press(Qt::Key_Tab);
        Type(QString::fromStdString(folder.string()));
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Tools", "Import &Log Data..."));
    EXPECT_TRUE(dialog->Done());
    // The window's update runs at once and shows what the server imported.
    EXPECT_TRUE(PumpUntil([&] { return SourceCell(MachineView(), "FINSRV01", "Imported").isValid(); }));
    // The grid alone would not prove the import was stored, so the server is asked as well.
    EXPECT_NE(StoredSource(*Store(), "FINSRV01", "Imported"), nullptr);
}

}  // namespace
}  // namespace journey
