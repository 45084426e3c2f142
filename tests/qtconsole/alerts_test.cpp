// The real-time alerting dialogs in the running console on its demo store,
// each seen in a screenshot: the Real Time Alert Definition Wizard with its
// flush schedule editor, the password dialog over the event source
// properties, and the three schedule pages of the Add Real-time Event Source
// wizard.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "alerts/frmAddRealTimeAlertSource.h"
#include "alerts/frmPasswordProperty.h"
#include "alerts/frmRTAWizard.h"
#include "core/BusyStack.h"
#include "core/PropertyList.h"
#include "engine/Engine.h"
#include "eventsources/frmPlatformProperties.h"
#include "rt/DateTime.h"
#include "schedules/frmSchedule.h"

namespace qtconsole {
namespace {

using qttest::Box;
using qttest::Button;
using qttest::ClickRow;
using qttest::Pump;

// Each test gets its own fixture object and so its own console, which it must log on itself.
// Changes to databases or machines in one test are not meant to be seen by another.
class AlertDialogs : public ::testing::Test {
  protected:
    Console console_;
};

TEST_F(AlertDialogs, TheRealTimeAlertWizardWithTheFlushScheduleEditorOpen) {
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto dbs = PublicsVrdgui::Application->Databases();
    // Prepares the store for the wizard: RealTime gives up its role as the Real-time Database, and
    // the added GEMRT becomes the first entry of the wizard's list.
    dbs->Item("RealTime")->SetRealTimeDatabase(1);
    dbs->Add("GEMRT", "50", "");
    bool edited = false;
    When up(
        [] {
            // Being modal is not enough: the wizard must also be active and the hourglass stack
            // empty, or the steps would start while it is still preparing its pages.
            return ModalUp<frmRTAWizard>() && frmRTAWizard::instance().WizardActive() &&
                   core::HourglassStack().empty();
        },
        [&] {
            auto& w = frmRTAWizard::instance();
            Pump();
            // An ASSERT, since the next line checks entry 0 and the rest makes sense only if that
            // entry is GEMRT.
            ASSERT_EQ(w.Lists[0].List(0), "GEMRT");
            w.Lists[0].UserCheck(0, true);
            Pump();
            EXPECT_TRUE(SaveScreenshot(w, "rta_wizard"));
            // Nested inside the wizard's own steps and set up before the button is clicked,
            // because the editor is a second modal window that opens during that click.
            When editor(ModalUp<frmSchedule>, [&] {
                Pump();
                EXPECT_TRUE(SaveScreenshot(frmSchedule::instance(), "rta_wizard_flush_editor"));
                edited = true;
                // Escape leaves the editor without accepting a schedule, which is why
                // m_FlushScheduleSet is expected to be false at the end.
                QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
            });
            Click(Button(w.Commands[frmRTAWizard::CommandFlushSchedule]));
            EXPECT_TRUE(editor.Done());
            // The wizard has to be closed from in here; the modal Show below returns only after
            // that.
            Click(Button(w.Commands[frmRTAWizard::CommandCancel]));
        });
    // Blocks until the wizard closes, so the steps above must already be waiting when it is
    // called. The expectations after it read the state the form keeps once closed.
    frmRTAWizard::instance().Show(ui::vbModal);
    EXPECT_TRUE(up.Done());
    EXPECT_TRUE(edited);
    EXPECT_TRUE(frmRTAWizard::instance().Canceled());
    EXPECT_FALSE(frmRTAWizard::instance().m_FlushScheduleSet);
    EXPECT_FALSE(frmRTAWizard::instance().WizardActive());
    (void)frame;
}

TEST_F(AlertDialogs, ThePasswordDialogOverTheEventSourceProperties) {
    frmMain& frame = console_.StartAndLogOn();
    auto machine = PublicsVrdgui::Application->GetAgentByName("VORLANE01");
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> oracle;
    for (auto& s : machine->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == "Oracle") oracle = s;
    ASSERT_NE(oracle, nullptr);
    bool seen = false;
    When up(
        [] {
            // Waits until the first activation is over and the property list has rows, since the
            // steps search that list for the password row.
            auto& d = frmPlatformProperties::instance();
            return ModalUp<frmPlatformProperties>() && !d.m_FirstActivation &&
                   core::HourglassStack().empty() && d.ListViews[0].ListItems.Count() > 0;
        },
        [&] {
            auto& d = frmPlatformProperties::instance();
            Pump();
            // List rows count from 1, so 0 can stand for "not found" and is caught by the ASSERT
            // below. Column SubItems(1) holds the property's name, while Text holds its value.
            int row = 0;
            for (int r = 1; r <= d.ListViews[0].ListItems.Count(); ++r)
                if (d.ListViews[0].ListItems(r).SubItems(1) == "Password") row = r;
            ASSERT_GT(row, 0);
            When dialog(ModalUp<frmPasswordProperty>, [&] {
                auto& p = frmPasswordProperty::instance();
                Pump();
                // New and confirmation get the same text, so OK can accept it. The second round
                // below relies on this value being the current password.
                TypeInto(Box(p.Texts[frmPasswordProperty::TextNew]), "Secret-1");
                TypeInto(Box(p.Texts[frmPasswordProperty::TextConfirm]), "Secret-1");
                EXPECT_EQ(Box(p.Texts[frmPasswordProperty::TextNew])->echoMode(), QLineEdit::Password);
                EXPECT_TRUE(SaveScreenshot(p, "password_property"));
                seen = true;
                Click(Button(p.Commands[frmPasswordProperty::CommandOK]));
            });
            ClickRow(d.ListViews[0], row);
            Pump();
            // F2 on the row, as a person asks to edit it: the dialog instead of the editor.
            QTreeWidget* list = qttest::Tree(d.ListViews[0]);
            ASSERT_NE(list, nullptr);
            QTest::keyClick(list, Qt::Key_F2);
            Pump();
            EXPECT_TRUE(dialog.Done());
            // The row shows the new password's mask, in the model and on the screen.
            EXPECT_EQ(d.ListViews[0].ListItems(row).Text(), "********");
            // The model counts rows from 1 and the widget from 0: ListItems(3), for example, is
            // topLevelItem(2).
            EXPECT_EQ(list->topLevelItem(row - 1)->text(0).toStdString(), "********");
            EXPECT_EQ(list->findChild<QLineEdit*>(), nullptr);  // no editor left open over it
            EXPECT_TRUE(SaveScreenshot(d, "password_row_masked"));
            // Again, with the value the dialog holds unsaved: a wrong current
            // password is refused, and the first box, emptied, has the focus.
            bool refused = false;
            // The third level of waiting: the password dialog opens over the properties dialog,
            // and a message box will open over it. Each wait is set up before the action that
            // brings its window up.
            When again(ModalUp<frmPasswordProperty>, [&] {
                auto& p = frmPasswordProperty::instance();
                Pump();
                // Differs from the Secret-1 entered in the first round, so the dialog has to
                // refuse it.
                TypeInto(Box(p.Texts[frmPasswordProperty::TextCurrent]), "Secret-2");
                When told([] { return MessageBoxUp() != nullptr; },
                          [&] {
                              refused = MessageBoxUp()->text() == "Invalid current password.";
                              QTest::keyClick(MessageBoxUp(), Qt::Key_Return);
                          });
                // Return in the box submits the dialog. The call comes back once the steps above
                // have read the message and dismissed it, so told can be checked right after.
                QTest::keyClick(Box(p.Texts[frmPasswordProperty::TextCurrent]), Qt::Key_Return);
                EXPECT_TRUE(told.Done());
                Pump();
                // The refusal leaves the dialog open, so its focus and text can still be examined
                // before Cancel closes it.
                EXPECT_EQ(qtview::WindowOf(p)->focusWidget(), Box(p.Texts[frmPasswordProperty::TextCurrent]));
                EXPECT_EQ(Box(p.Texts[frmPasswordProperty::TextCurrent])->text(), "");
                Click(Button(p.Commands[frmPasswordProperty::CommandCancel]));
            });
            // Starts the edit through the control's own call instead of the F2 key; the password
            // dialog must come up this way too.
            d.ListViews[0].StartLabelEdit();
            Pump();
            EXPECT_TRUE(again.Done());
            EXPECT_TRUE(refused);
            Click(Button(d.Commands[frmPlatformProperties::CmdCancel]));
        });
    auto& d = frmPlatformProperties::instance();
    // The source and the starting tab are set before Show, which blocks until the steps above
    // cancel the dialog.
    d.Platform(oracle);
    d.StartUpTab(1);
    d.Show(ui::vbModal, &frame);
    EXPECT_TRUE(up.Done());
    EXPECT_TRUE(seen);
}

// Shows the three schedule pages without walking the wizard: the schedules are supplied by hand,
// each page is prepared directly and the frames are switched by the test itself.
TEST_F(AlertDialogs, TheThreeSchedulePagesOfTheRealTimeSourceWizard) {
    frmMain& frame = console_.StartAndLogOn();
    auto& w = frmAddRealTimeAlertSource::instance();
    w.m_CollectSchedule = std::make_shared<vrdeng50::clsSchedule>();
    w.m_LoadSchedule = std::make_shared<vrdeng50::clsSchedule>();
    // Modeless, so Show returns at once and the test can work on the form directly, without a
    // waiting step.
    w.Show(ui::vbModeless, &frame);
    w.PrepareFlushPage();
    w.PrepareCollectPage();
    w.PrepareLoadPage();
    w.OptionsB[1].Value = true;  // the collect page with its hours
    w.OptionsC[2].Value = true;
    const std::pair<int, const char*> pages[] = {
        {frmAddRealTimeAlertSource::PageFlush, "rta_source_flush_page"},
        {frmAddRealTimeAlertSource::PageCollect, "rta_source_collect_page"},
        {frmAddRealTimeAlertSource::PageLoad, "rta_source_load_page"}};
    for (auto [page, name] : pages) {
        for (auto [other, unused] : pages) {
            // Leaves exactly one frame visible and enabled in each pass: with page at PageCollect,
            // the flush and load frames are switched off.
            w.Frames[other].Visible = other == page;
            w.Frames[other].Enabled = other == page;
        }
        Pump();
        EXPECT_TRUE(SaveScreenshot(w, name));
    }
    w.Unload();
}

// The Add Real-time Event Source wizard walked on the demo store, each page
// seen: the machines, the types, the properties, the collect page, the load
// databases, the load page refused with M3 and then accepted at another time,
// the completion page; then a failure page, page 1 once the Real-time
// Database is undone, and pages 2 and 3 once a GEM database is added.
TEST_F(AlertDialogs, TheRealTimeSourceWizardsPages) {
    using W = frmAddRealTimeAlertSource;
    frmMain& frame = console_.StartAndLogOn();
    auto app = PublicsVrdgui::Application;
    auto next = [](W& w) { Click(Button(w.Commands[W::CommandNext])); };
    // Checks that the wizard really arrived at the page before saving it; the screenshot's name is
    // added to the message to tell which step failed.
    auto shot = [](W& w, int page, const std::string& name) {
        Pump();
        EXPECT_TRUE(w.Frames[page].Visible()) << name;
        EXPECT_TRUE(SaveScreenshot(w, name));
    };
    {
        // With a Real-time Database in place the walk goes from page 0 straight to page 4 and then
        // on to 10. Pages 1 to 3 are reached in the later blocks, after the databases have been
        // changed.
        auto& w = W::instance();
        w.MachineName("VORLANE01");
        w.Show(ui::vbModeless, &frame);
        shot(w, W::PageWelcome, "rta_source_page0_welcome");
        next(w);
        shot(w, W::PageMachine, "rta_source_page4_machines");
        next(w);
        shot(w, W::PageType, "rta_source_page5_types");
        next(w);
        // The wizard may answer with its failure page instead of the properties. Its own text is
        // then reported and the walk ends, since the pages after it cannot be reached.
        if (w.Frames[W::PageFailure].Visible()) {
            ADD_FAILURE() << w.m_FailureText;
            w.Unload();
            return;
        }
        shot(w, W::PageProperties, "rta_source_page6_properties");
        // Rows count from 1 and m_PropNames from 0, so row 1 belongs to m_PropNames[0]. The check
        // accepts a value made of asterisks alone, and an empty one as well.
        for (int32_t r = 1; r <= w.ListViewProps->ListItems.Count(); ++r)
            if (core::IsPasswordProperty(w.m_PropNames[static_cast<size_t>(r - 1)]))
                EXPECT_EQ(w.ListViewProps->ListItems(r).Text().find_first_not_of('*'), std::string::npos);
        next(w);
        shot(w, W::PageCollect, "rta_source_page7_collect");
        next(w);
        shot(w, W::PageLoadDatabase, "rta_source_page8_load_databases");
        ClickRow(w.ListViewsDB[W::ListLoad], 1);
        next(w);
        shot(w, W::PageLoad, "rta_source_page9_load");
        // Daily at 00:00 against the default collect (Daily 00:00): M3.
        w.OptionsC[2].Value = true;
        // Copies the collect time into the load time, so that the two daily schedules collide and
        // Next has to be refused.
        w.DTPickersC[1].Value = w.DTPickersB[1].Value();
        bool m3 = false;
        When box([] { return MessageBoxUp() != nullptr; },
                 [&] {
                     Pump();
                     m3 = MessageBoxUp()->text().contains("exactly the same time");
                     EXPECT_TRUE(SaveScreenshot(MessageBoxUp(), "rta_source_page9_m3"));
                     QTest::keyClick(MessageBoxUp(), Qt::Key_Return);
                 });
        next(w);
        EXPECT_TRUE(box.Done());
        EXPECT_TRUE(m3);
        EXPECT_TRUE(w.Frames[W::PageLoad].Visible());
        // 03:00 no longer equals the collect time of 00:00, so the same Next now leads to the
        // completion page.
        w.DTPickersC[1].Value = rt::TimeSerial(3, 0, 0);
        next(w);
        shot(w, W::PageCompletion, "rta_source_page10_completion");
        Click(Button(w.Commands[W::CommandCancel]));
        Pump();
    }
    {
        // A failure: no relay machine left.
        auto& w = W::instance();
        w.Show(ui::vbModeless, &frame);
        // Machines can sit directly under the root or inside a group, so both places are emptied.
        // Next on the first page must then lead to the failure page.
        auto root = app->AgentsRoot();
        for (auto& m : root->Agents()->Items()) root->Agents()->RemoveItem(m);
        for (auto& g : root->AgentGroups()->Items())
            for (auto& m : g->Agents()->Items()) g->Agents()->RemoveItem(m);
        next(w);
        shot(w, W::PageFailure, "rta_source_page11_failure");
        next(w);
        Pump();
    }
    // Without a Real-time Database the wizard opens on page 1 at once, which is why no Next comes
    // before the screenshot.
    app->Databases()->Item("RealTime")->SetRealTimeDatabase(1);
    {
        auto& w = W::instance();
        w.Show(ui::vbModeless, &frame);
        shot(w, W::PageNoDatabase, "rta_source_page1_no_database");
        next(w);
        Pump();
    }
    // There is still no Real-time Database, but now a GEM database is available: Next leads to
    // page 2 and from there to page 3.
    app->Databases()->Add("GEMRT", "50", "");
    {
        auto& w = W::instance();
        w.Show(ui::vbModeless, &frame);
        next(w);
        shot(w, W::PageRealTimeDatabase, "rta_source_page2_database");
        next(w);
        shot(w, W::PageFlush, "rta_source_page3_flush");
        Click(Button(w.Commands[W::CommandCancel]));
        Pump();
    }
}

}  // namespace
}  // namespace qtconsole
