// The error path and the recovery on the real engine and the real frame services.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineStore.h"
#include "contracts/Audit.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/frmError.h"
#include "engine/Engine.h"
#include "engine/detail/Session.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "support/AuditWindowStub.h"
#include "ui/UI.h"

namespace {

// Stands in for the System Audit window: counts its rebinds.
class FakeAuditWindow : public support::AuditWindowStub<FakeAuditWindow> {
  public:
    FakeAuditWindow() : AuditWindowStub(-1) {}
    int rebinds = 0;
    void RebindDatabaseEvents() override { ++rebinds; }
};

// Gives each test a logged-on engine and a known global state. The UI, rt::Err(), the busy stack
// and gInternalErrors outlive a test, so they are reset before it, against what earlier tests
// left, and after it, for later ones.
class EnginePathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        ui::headless().Clear();
        rt::Err().Clear();
        frmMain::ResetBusyStack();
        ErrorFeedback::gInternalErrors = false;
        app = enginestore::Store::Get().LogOn();
        // The code under test takes the root object from this global; an engine held in app alone
        // would not be found.
        PublicsVrdgui::Application = app;
        // Registered under the System Audit id, so the recovery reaches the fake through the frame
        // and its rebinds can be counted.
        frame::RegisterWindow(frame::wnd::AuditSystem, [] { return FakeAuditWindow::instancePtr(); });
    }
    void TearDown() override {
        frame::UnregisterWindow(frame::wnd::AuditSystem);
        PublicsVrdgui::Application.reset();
        ui::ResetAll();
        ui::headless().Clear();
        rt::Err().Clear();
        frmMain::ResetBusyStack();
        ErrorFeedback::gInternalErrors = false;
    }
    // Makes an engine error current without throwing it: the number is the code offset by
    // vbObjectError, the text is the engine's own. Code 8020 becomes -2147213484.
    static void SetEngineError(int32_t code) {
        vrdeng50::MessageRecord r = vrdeng50::clsErrorInfo().GetMessage(code);
        rt::Err().Set(rt::Error(rt::vbObjectError + code, "VRDENG50", r.Text));
    }
    std::shared_ptr<vrdeng50::clsApplication> app;
};

// The whole path in one go: the loss is logged, shown in the dialog, asked about and repaired,
// with a user logged on again. The hourglass is started first because the later check for an empty
// stack would otherwise prove nothing.
TEST_F(EnginePathTest, ALostSessionIsReportedAndTakenUpAgainWithoutPassword) {
    frmMain::Hourglass("Loading databases...");
    app->session()->LoseSession();
    ASSERT_FALSE(app->LoggedOn());

    std::string shownText;
    // Runs while the dialog is open. The caption is copied out here because pressing button 1
    // closes the dialog, and the open mark is down again once HandleError returns.
    ui::headless().ScriptModal("frmError", [&](ui::Form& f) {
        auto& d = static_cast<frmError&>(f);
        shownText = d.Labels[1].Caption();
        EXPECT_EQ(d.Images[0].Picture(), frmResources::instance().ImageListError->ListImages(1).Picture());
        EXPECT_FALSE(d.Images[0].Picture().IsEmpty());
        EXPECT_TRUE(app->ErrorDialogOpen());
        d.Commands_Click(1);
    });
    // Answers the question that follows the dialog; OK lets the recovery go ahead.
    ui::headless().ScriptMsgBox(ui::vbOK, "The server session is lost.");
    SetEngineError(vrdeng50::code::SessionLost);
    ErrorFeedback::HandleError();

    EXPECT_TRUE(ui::headless().Failures().empty());
    EXPECT_EQ(shownText,
              "The server session is lost.\r\n\r\n\r\nHINT: Restart the Vorlane "
              "Management Console and retry last command(s).\r\n\r\nDetails: Error 8020 from VRDENG50");
    EXPECT_TRUE(frmMain::HourglassStack().empty());
    ASSERT_EQ(app->ErrorLog().size(), 1u);
    EXPECT_EQ(app->ErrorLog()[0].code, vrdeng50::code::SessionLost);
    EXPECT_EQ(app->ErrorLog()[0].icon, 16);
    EXPECT_EQ(app->ErrorLog()[0].categoryId, "662");

    EXPECT_TRUE(app->LoggedOn());
    EXPECT_EQ(app->CurrentUser()->Name(), "qorroot");
    EXPECT_EQ(FakeAuditWindow::instance().rebinds, 1);
    const auto& boxes = ui::headless().MsgBoxes();
    // The question comes first, then the confirmation. The size is asserted because boxes[1] is
    // read next.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].request.title, "Connection restored");
    EXPECT_FALSE(app->ReconnectInProgress());
    EXPECT_FALSE(app->ErrorDialogOpen());
    EXPECT_EQ(app->TryAgain(), 0);
}

// Calls RestoreSession directly, so the in-progress mark is set by hand; the recovery has to clear
// it when it ends.
TEST_F(EnginePathTest, ALostConnectionReconnectsThenLogsOn) {
    app->session()->LoseSession();
    app->ReconnectInProgress(true);
    ui::headless().ScriptMsgBox(ui::vbOK, "The connection to the server is lost.");
    EXPECT_TRUE(PublicsVrdgui::RestoreSession(false, 82));
    EXPECT_TRUE(app->LoggedOn());
    EXPECT_FALSE(app->ReconnectInProgress());
}

// With no session known to the engine there is nothing to restore: the call returns false without
// a box or a rebind, but still clears the mark.
TEST_F(EnginePathTest, NoSessionToTakeUpFailsQuietly) {
    app->Logoff();  // the engine forgets the session
    app->ReconnectInProgress(true);
    EXPECT_FALSE(PublicsVrdgui::RestoreSession(true, 83));
    EXPECT_FALSE(app->LoggedOn());
    EXPECT_FALSE(app->ReconnectInProgress());
    EXPECT_EQ(FakeAuditWindow::instance().rebinds, 0);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

// The hourglass keeps its one entry here, in contrast to the lost session above, where the dialog
// is shown and the stack is emptied.
TEST_F(EnginePathTest, AnInternalErrorIsLoggedAndLeavesTheBusyIndication) {
    frmMain::Hourglass("Loading databases...");
    rt::Err().Set(
        rt::Error(rt::errc::ObjectNotSet, "vrdgui50", "Object variable or With block variable not set"));
    ErrorFeedback::HandleError();
    ASSERT_EQ(app->ErrorLog().size(), 1u);
    EXPECT_EQ(app->ErrorLog()[0].icon, 32);
    EXPECT_EQ(app->ErrorLog()[0].eventType, 2);
    EXPECT_TRUE(ErrorFeedback::gInternalErrors);
    EXPECT_EQ(frmMain::HourglassStack().size(), 1u);
    EXPECT_FALSE(frmError::hasInstance());
}

// The mode isn't cached: the answer changes as soon as the engine's setting does.
TEST_F(EnginePathTest, UnitTestModeFollowsTheRootObject) {
    EXPECT_FALSE(PublicsVrdgui::IsUnitTestMode());
    app->UnitTestMode(true);
    EXPECT_TRUE(PublicsVrdgui::IsUnitTestMode());
}

}  // namespace
