// The event source deletion windows on the desktop, on the demo store: the
// Delete Event Source Wizard opened by the System Audit window's Delete Event
// Source command and walked page by page through its buttons (the demo
// server's remote Oracle source is the only one of DBHOST01, so the machines
// page shows), and the Remove Event Source dialog in the tree layout; each
// page and dialog saved as a screenshot; the add remote event source and the
// classic layout's add event source dialogs for a demo machine; and the Import
// Log Data dialog the frame's command opens.
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"
#include "contracts/EventSources.h"
#include "core/WindowRegistry.h"
#include "engine/Engine.h"
#include "eventsources/frmAddPlatform.h"
#include "eventsources/frmAddRemoteEventSource.h"
#include "eventsources/frmDelEventSourceWizard.h"
#include "eventsources/frmImportLogs.h"
#include "eventsources/frmRemoveEventSourceSelect.h"
#include "ui/EventLoop.h"

namespace qtconsole {
namespace {

using qttest::Button;
using qttest::ClickRow;
using qttest::Pump;
using qttest::WidgetAs;
using W = frmDelEventSourceWizard;

// The wizard the command made (a new one each time), once it is the modal window on top.
W* WizardUp() {
    // Goes over the open forms instead of asking for a single instance, since a wizard is made per
    // command. A wizard that is open but not the modal window on top is passed over, so the null
    // result also means "not ready yet" and the function can be polled by When.
    for (auto& f : ui::Forms())
        if (auto* w = dynamic_cast<W*>(f.get()); w && IsModalUp(*w)) return w;
    return nullptr;
}

// googletest builds this fixture anew for each test, so no session is shared. The tests start the
// console themselves, because the tree layout test has to choose its layout before the logon.
class EventSourceDeletion : public ::testing::Test {
  protected:
    Console console_;
};

TEST_F(EventSourceDeletion, APersonWalksTheDeleteEventSourceWizardAndReadsTheReport) {
    frmMain& frame = console_.StartAndLogOn();
    ASSERT_TRUE(frame.OpenSystemAuditView(1, false, false));
    // hasInstance() is asked first, so instance() is reached only once the window exists; loading
    // is waited for because the command further down is sent to this window.
    ASSERT_TRUE(PumpUntil(
        [] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded(); }));
    Pump();
    auto& window = frmMDIAuditSystem::instance();
    // Set on the last line of the walk. A failed ASSERT inside the callback leaves only the
    // callback, so this flag is what shows the outer test that the walk reached its end.
    bool walked = false;
    // Has to be armed before SystemDeleteEventSource is called: that call does not come back until
    // the wizard is closed, so the walk must run from inside the wizard's own event loop.
    When up([] { return WizardUp() != nullptr; },
            [&] {
                W& w = *WizardUp();
                Pump();
                EXPECT_EQ(qtview::WindowOf(w)->windowTitle(), "Delete Event Source Wizard");
                // Pumps first so a page change caused by the last click has taken effect before
                // the page is compared and saved. The name serves both as failure text and in the
                // file name: "welcome" gives delete_wizard_welcome.
                auto page = [&](int32_t frame, const char* name) {
                    Pump();
                    EXPECT_EQ(w.GetVisiblePageFrame(), frame) << name;
                    EXPECT_TRUE(SaveScreenshot(w, std::string("delete_wizard_") + name));
                };
                page(W::PageWelcome, "welcome");
                Click(Button(w.Commands[W::CmdNext]));
                page(W::PageChoose, "choose");
                auto& list = w.ListViews[W::ListSources];
                // ListItems counts from 1, which leaves 0 free to mean "not found". Platform and
                // machine are both compared, as the platform name alone would not tell which
                // machine's source the row stands for.
                int32_t oracle = 0;
                for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
                    if (list.ListItems(i).Text() == "Oracle" && list.ListItems(i).SubItems(1) == "DBHOST01")
                        oracle = i;
                ASSERT_NE(oracle, 0);
                ClickRow(list, oracle);
                Pump();
                EXPECT_TRUE(w.Commands[W::CmdNext].Enabled());
                Click(Button(w.Commands[W::CmdNext]));
                page(W::PageMachines, "machines");
                EXPECT_EQ(w.ListViews[W::ListMachines].ListItems(1).Text(), "DBHOST01");
                Click(Button(w.Commands[W::CmdNext]));
                page(W::PageRemovalType, "removal_type");
                EXPECT_TRUE(w.Options[1].Value());  // no collected events: it can only be removed
                Click(Button(w.Commands[W::CmdNext]));
                page(W::PageSummary, "summary");
                // The deleting page shows while the run holds its busy text (which yields once).
                bool deleting = false;
                // Posted before the click, because the click runs the whole deletion and returns
                // only afterwards. The posted function gets its turn when the run yields, the one
                // moment the deleting page can be seen; posted after the click, it would find the
                // completing page.
                ui::Post([&] {
                    deleting = w.GetVisiblePageFrame() == W::PageDeleting;
                    EXPECT_TRUE(SaveScreenshot(w, "delete_wizard_deleting"));
                });
                Click(Button(w.Commands[W::CmdNext]));
                EXPECT_TRUE(deleting);
                page(W::PageCompleting, "completing");
                // The report names the source by the machine that held it, VORLANE01, although the
                // list on the choose page showed it with DBHOST01.
                EXPECT_NE(w.Texts[0].Text().find("VORLANE01 Oracle"), std::string::npos);
                // The button that led from page to page now carries the finishing caption, so the
                // same index closes the wizard.
                EXPECT_EQ(w.Commands[W::CmdNext].Caption(), "&Finish");
                Click(Button(w.Commands[W::CmdNext]));
                walked = true;
            });
    // The answer starts as false, so the true expected below can only have been written by the
    // command.
    bool no = false, answer = false;
    window.SystemDeleteEventSource(no, answer);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(up.Done());
    EXPECT_TRUE(walked);
    // Stays true only while no remaining source is named Oracle. The instances of VORLANE01 are
    // searched, not those of DBHOST01, because the remote source is kept with the machine that
    // reads it.
    bool gone = true;
    for (auto& s : core::App().GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
        gone = gone && s->ActivePlatformName() != "Oracle";
    EXPECT_TRUE(gone);
}

TEST_F(EventSourceDeletion, TheRemoveDialogInTheTreeLayout) {
    // The layout is chosen before the start, so the logon and the audit view already run in it.
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    frame.OpenSystemAuditView(0, false, true);
    Pump();
    ASSERT_TRUE(frmMDIAuditSystem::instance().IsLoaded());
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> source;
    for (auto& s : core::App().GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == "Microsoft Windows") source = s;
    ASSERT_NE(source, nullptr);
    // A precondition for the dialog check below: with collected events the first option is
    // expected to be enabled, whereas the wizard test has a source without events and finds the
    // second option chosen.
    ASSERT_GT(source->CollectedEventCount(), 0);
    When up(ModalUp<frmRemoveEventSourceSelect>, [&] {
        auto& d = frmRemoveEventSourceSelect::instance();
        Pump();
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Remove Event Source");
        EXPECT_EQ(d.Texts[0].Text(), "VORLANE01 Microsoft Windows");
        EXPECT_TRUE(d.Options[0].Enabled());
        EXPECT_TRUE(SaveScreenshot(d, "remove_event_source"));
        Click(Button(d.Commands[frmRemoveEventSourceSelect::CmdCancel]));
    });
    // RemoveEventSource shows the dialog itself and returns once it is closed, so the callback has
    // to be armed already. The callback cancels, which is why the source must still be active
    // afterwards.
    frmRemoveEventSourceSelect::instance().RemoveEventSource(source);
    EXPECT_TRUE(up.Done());
    EXPECT_TRUE(source->Active());
}

TEST_F(EventSourceDeletion, TheAddRemoteDialogForADemoMachine) {
    console_.StartAndLogOn();
    Pump();
    // The dialog is made through its interface, while the callback reaches it through
    // frmAddRemoteEventSource::instance(); the test relies on both being the same form.
    auto dialog = frame::MakeWindowAs<frame::IAddRemoteEventSource>(frame::wnd::AddRemoteEventSource);
    ASSERT_NE(dialog, nullptr);
    // Given before Show, since the first activation sets the dialog up and the label is expected
    // to carry this machine's name.
    dialog->Machine(core::App().GetAgentByName("VORLANE01"));
    // Up, and set up by its first activation.
    auto ready = [] {
        // The modal check stands first so the form is looked into only once it is up. Waiting for
        // the caption as well keeps the callback from reading the label before it is filled.
        return ModalUp<frmAddRemoteEventSource>() && !frmAddRemoteEventSource::instance().m_FirstActivate &&
               !frmAddRemoteEventSource::instance().Labels[5].Caption().empty();
    };
    When up(ready, [&] {
        auto& d = frmAddRemoteEventSource::instance();
        Pump();
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Add Remote Event Source");
        EXPECT_EQ(d.Labels[5].Caption(), "VORLANE01");
        EXPECT_EQ(d.Combos[0].Text(), "Microsoft Windows");
        // Enters the address as a user's edit. The logical name is not touched here, yet must
        // follow it to 10.1.2.3.
        d.Texts[frmAddRemoteEventSource::TextAddress].UserSetText("10.1.2.3");
        Pump();
        EXPECT_EQ(d.Texts[frmAddRemoteEventSource::TextLogicalName].Text(), "10.1.2.3");
        EXPECT_TRUE(SaveScreenshot(d, "add_remote_event_source"));
        Click(Button(d.Commands[frmAddRemoteEventSource::CmdCancel]));
    });
    dialog->Window().Show(ui::vbModal, ui::MDIFrame());
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(frmAddRemoteEventSource::instance().IsLoaded());
}

TEST_F(EventSourceDeletion, TheAddEventSourceDialogOfTheTreeLayout) {
    console_.StartAndLogOn();
    Pump();
    auto dialog = frame::MakeWindowAs<frame::IAddPlatformDialog>(frame::wnd::AddPlatform);
    ASSERT_NE(dialog, nullptr);
    dialog->Machine(core::App().GetAgentByName("VORLANE01"));
    dialog->Kind(0);
    // Up, and filled by its first activation.
    auto ready = [] {
        // A list with at least one entry shows that the activation has filled the combo box, on
        // which the checks of the proposed name depend.
        return ModalUp<frmAddPlatform>() && !frmAddPlatform::instance().m_FirstActivate &&
               frmAddPlatform::instance().Combos[0].ListCount() > 0;
    };
    When up(ready, [&] {
        auto& d = frmAddPlatform::instance();
        Pump();
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Add Event Source");
        EXPECT_EQ(d.Labels[1].Caption(), "VORLANE01");
        EXPECT_FALSE(d.Labels[4].Caption().empty());  // the machine's OS type
        EXPECT_FALSE(d.Texts[0].Text().empty());      // a unique name for the first type
        EXPECT_TRUE(SaveScreenshot(d, "add_platform"));
        Click(Button(d.Commands[frmAddPlatform::CmdCancel]));
    });
    // Counted before the dialog is shown, so that cancelling can be proved to add no source.
    const int32_t before = core::App().GetAgentByName("VORLANE01")->LogPlatformInstances()->Count();
    dialog->Window().Show(ui::vbModal, ui::MDIFrame());
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(frmAddPlatform::instance().IsLoaded());
    EXPECT_EQ(core::App().GetAgentByName("VORLANE01")->LogPlatformInstances()->Count(), before);
}

TEST_F(EventSourceDeletion, TheImportLogDataDialogFromTheFrame) {
    frmMain& frame = console_.StartAndLogOn();
    Pump();
    auto ready = [] { return ModalUp<frmImportLogs>() && !frmImportLogs::instance().m_FirstActivate; };
    When up(ready, [&] {
        auto& d = frmImportLogs::instance();
        Pump();
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Import Log Data");
        EXPECT_EQ(d.Texts[frmImportLogs::TextUser].Text(), "qorroot");
        // The user name is proposed but the password is left for the user to type.
        EXPECT_TRUE(d.Texts[frmImportLogs::TextPassword].Text().empty());
        EXPECT_TRUE(SaveScreenshot(d, "import_logs"));
        Click(Button(d.Commands[frmImportLogs::CmdCancel]));
    });
    // The command returns true here although the dialog was cancelled, so its result does not tell
    // whether anything was imported.
    EXPECT_TRUE(frame.ImportLogData(false));
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(frmImportLogs::instance().IsLoaded());
}

}  // namespace
}  // namespace qtconsole
