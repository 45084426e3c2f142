/*
 * Runs the console's frame window through whole sessions with no real screen: logon, logoff, the
 * options dialog and the close of the program. A test scripts its modal dialogs and message boxes
 * first, because they open inside the calls that follow, and then reads the recorded boxes, the
 * status bar and the global application object. Where the stored result matters, it opens another
 * engine on the same store path and reads the settings from there.
 */
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "core/ErrorFeedback.h"
#include "core/frmErrorReport.h"
#include "core/frmLogon.h"
#include "os/Mail.h"
#include "support/StoreTemplate.h"

namespace {

using frametest::FrameTest;

class FrameSession : public FrameTest {
  protected:
    // The internal-errors flag and the mail object are global, so they would outlive the test. A
    // flag left at true would make the next test's close ask the exit question.
    void TearDown() override {
        ErrorFeedback::gInternalErrors = false;
        os::SetMail(nullptr);
        FrameTest::TearDown();
    }
    const std::vector<ui::Headless::MsgBoxRecord>& Boxes() { return ui::headless().MsgBoxes(); }
    // Adds the user with the roles, then starts the program, the user typed into its logon box.
    void StartAs(const std::string& name, const std::string& password,
                 const std::vector<std::string>& roles) {
        {
            auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath_});
            // Settings() makes the store if there is none yet, so it comes before the root logon
            // that needs the store's initial password.
            root->Settings();
            root->Logon("qorroot", RootPassword());
            auto user = root->Users()->Add(name, password, password);
            for (const auto& role : roles) user->AddRole(root->Roles()->ItemByName(role));
        }
        // The logon box opens during DoEvents below, so its script is registered before the
        // program starts.
        ui::headless().ScriptModal("frmLogon", [=](ui::Form& f) {
            auto& d = static_cast<frmLogon&>(f);
            d.Texts[frmLogon::TextUserName].UserSetText(name);
            d.Texts[frmLogon::TextPassword].UserSetText(password);
            d.Commands[frmLogon::CommandOK].UserClick();
        });
        frame::Main();
        // The click spares the wait for the splash timer. DoEvents then runs the frame's first
        // activation, and with it the logon.
        frmSplash_Click();
        ui::DoEvents();
    }
};

TEST_F(FrameSession, AUserWithoutTheConsoleRoleIsLoggedOffAndToldSo) {
    // The box opens inside StartAs, so its answer has to be registered before that call.
    ui::headless().ScriptMsgBox(ui::vbNo, "no permission");
    StartAs("norole", "secret-1", {});

    ASSERT_EQ(Boxes().size(), 1u);
    // The expected text is built from message 35 with the program's name as its parameter, so a
    // new wording in the message table does not break the test.
    EXPECT_EQ(Boxes()[0].request.prompt,
              ErrorFeedback::GetFeedbackMessage(35, "((par)Vorlane Management Console)").Text);
    EXPECT_EQ(Boxes()[0].request.title, "Vorlane User Management");
    EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_TRUE(frame::ProgramEnded());
}

TEST_F(FrameSession, LogoffEndsTheSessionAndClearsTheNames) {
    frmMain& f = StartAndLogOn();
    ASSERT_TRUE(PublicsVrdgui::Application->LoggedOn());
    // With true, Logoff just reports whether it would apply, and the session stays open. With
    // false it carries the logoff out.
    EXPECT_TRUE(f.Logoff(true));
    EXPECT_TRUE(PublicsVrdgui::Application->LoggedOn());

    EXPECT_TRUE(f.Logoff(false));
    EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_EQ(frmMain::StatusText(frame::panel::Server), "");
    EXPECT_EQ(frmMain::StatusText(frame::panel::User), "");
    EXPECT_TRUE(f.Menu("mnuFileLogon").Enabled());
    EXPECT_FALSE(f.Menu("mnuFileLogoff").Enabled());
    EXPECT_EQ(frmMain::StatusText(frame::panel::Busy), "Ready");
    EXPECT_TRUE(frmMain::HourglassStack().empty());

    // Without a session, logoff and options are refused both as a query and as a command, while
    // logon applies again.
    EXPECT_FALSE(f.Logoff(false));
    EXPECT_FALSE(f.Options(true));
    EXPECT_FALSE(f.Options(false));
    EXPECT_TRUE(f.Logon(true));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FrameSession, LogoffIsAbandonedWhileAPolicyEditorStaysOpen) {
    // Stands in for a policy editor by taking its form name. It refuses to unload, which is what
    // makes the frame give up the logoff.
    struct Editor : ui::FormClass<Editor> {
        Editor() : FormClass("frmMDIGroupingPolicy") { SetMDIChild(); }
        void Form_QueryUnload(bool& Cancel, int) override { Cancel = true; }
    };
    frmMain& f = StartAndLogOn();
    Editor::instance().Show();
    EXPECT_FALSE(f.Logoff(false));
    EXPECT_TRUE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_EQ(frmMain::StatusText(frame::panel::User), "qorroot");
    // The editor vetoes an unload, so its instance is released directly.
    Editor::releaseInstance();
}

TEST_F(FrameSession, OptionsWithASessionShowsTheDialog) {
    frmMain& f = StartAndLogOn();
    bool shown = false;
    ui::headless().ScriptModal("frmOptions", [&](ui::Form& d) {
        shown = true;
        EXPECT_EQ(d.Owner(), &f);
        // The script must unload the dialog, or the modal call would not come back to the test.
        d.Unload();
    });
    // The query must answer true without opening the dialog, hence the check of the flag between
    // the two calls.
    EXPECT_TRUE(f.Options(true));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(f.Options(false));
    EXPECT_TRUE(shown);
}

// ---- closing --------------------------------------------------------------------------

TEST_F(FrameSession, ClosingWithoutInternalErrorsAsksNothing) {
    frmMain& f = StartAndLogOn();
    EXPECT_TRUE(f.UserClose());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
    EXPECT_TRUE(ui::Forms().empty());
}

TEST_F(FrameSession, TheExitQuestionIsAskedOnceAndTheReportFallsBackToItsTexts) {
    auto mail = std::make_shared<os::RecordingMail>();
    // With no mail client available, the report has to take the path that names the log file and
    // the support address in a message box.
    mail->available = false;
    os::SetMail(mail);
    const std::string question =
        "The Vorlane Management Console has encountered internal errors.\r\nWould you like to turn on Error "
        "Reporting?";
    const std::string fallback =
        "The Vorlane Management Console could not automatically open your default email "
        "client.\r\nPlease send Tamsel the 'console.log' file from the '" +
        dir_.path() + "/state/vorlane'\r\ndirectory to " + ErrorFeedback::SupportMailAddress() + ".";
    int reports = 0;
    // Counts across all three runs of the program, since resetting the console does not touch this
    // local.
    auto sendReport = [&](ui::Form& d) {
        ++reports;
        static_cast<frmErrorReport&>(d).Commands[frmErrorReport::CommandSend].UserClick();
    };

    // First close after internal errors: asked; Yes turns reporting on and shows the report.
    StartAndLogOn();
    ErrorFeedback::gInternalErrors = true;
    ui::headless().ScriptMsgBox(ui::vbYes, "internal errors");
    ui::headless().ScriptModal("frmErrorReport", sendReport);
    frmMain::instance().UserClose();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].request.prompt, question);
    EXPECT_EQ(Boxes()[0].request.title, "Error Reporting");
    EXPECT_EQ(Boxes()[0].request.buttons, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(Boxes()[1].request.prompt, fallback);
    EXPECT_EQ(Boxes()[1].request.title, "Send Error Report");
    EXPECT_EQ(reports, 1);
    {
        // A separate engine on the same path shows that the answer reached the store and not just
        // the running console.
        auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath_});
        auto settings = root->Settings();
        EXPECT_TRUE(settings->ErrorReportingAsked());
        EXPECT_TRUE(settings->ErrorReporting());
    }

    // Later closes: no question; the report comes while reporting is on.
    frametest::ResetConsole();
    StartAndLogOn();
    ErrorFeedback::gInternalErrors = true;
    ui::headless().ScriptModal("frmErrorReport", sendReport);
    frmMain::instance().UserClose();
    EXPECT_EQ(reports, 2);
    // The reset emptied the box record, so a single box here is the fallback text and no question
    // came before it.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].request.prompt, fallback);

    // Reporting is switched off while the store still counts the question as asked, so this close
    // brings neither question nor report.
    support::WriteStoreSettings(storePath_, [](auto& s) { s.ErrorReporting(false); });
    frametest::ResetConsole();
    StartAndLogOn();
    ErrorFeedback::gInternalErrors = true;
    frmMain::instance().UserClose();
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(Boxes().empty());
}

// The question is about a setting of the store: a user who may not change it is not asked.
TEST_F(FrameSession, AUserWithoutTheSettingsRoleIsNotAskedAtTheExit) {
    // This one role is enough to log on to the console, but not to change the store's settings.
    StartAs("viewer", "secret-12", {"QORMNCON"});
    ASSERT_TRUE(PublicsVrdgui::Application->LoggedOn());
    ErrorFeedback::gInternalErrors = true;
    frmMain::instance().UserClose();
    EXPECT_TRUE(Boxes().empty());
    auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath_});
    auto settings = root->Settings();
    EXPECT_FALSE(settings->ErrorReportingAsked());
    EXPECT_FALSE(settings->ErrorReporting());
}

TEST_F(FrameSession, NoToTheExitQuestionOnlyMarksItAsked) {
    StartAndLogOn();
    ErrorFeedback::gInternalErrors = true;
    ui::headless().ScriptMsgBox(ui::vbNo, "internal errors");
    frmMain::instance().UserClose();
    // One box means that No ends the matter: no report and no fallback text follow.
    ASSERT_EQ(Boxes().size(), 1u);
    auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath_});
    auto settings = root->Settings();
    EXPECT_TRUE(settings->ErrorReportingAsked());
    EXPECT_FALSE(settings->ErrorReporting());
}

}  // namespace
