// The error report: the mail handed to the mail client, the fallback texts
// when that fails, and the check box that turns error reporting off.
#include <gtest/gtest.h>

#include <fstream>

#include "DialogTest.h"
#include "core/ErrorFeedback.h"
#include "core/frmErrorReport.h"
#include "os/Settings.h"

namespace {

using dialogtest::DialogTest;

// Drives the error report dialog through its button handlers and checks what reaches the mail
// service, the message boxes and the store's setting. A test starts with a console.log in the
// program directory, an open qorroot session and error reporting switched on. The tests then break
// one thing at a time, such as the mail client, the log file or the root object, and compare the
// fallback text shown. The dialog is one shared instance, so a reference to it is still used after
// it has closed.
class ErrorReport : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before a dialog can attach it.
        std::ofstream(programDir + "/console.log") << "log\n";
        // The check box turns a setting of the store off: an administrator's session.
        app->Logon("qorroot", rootPassword);
        // Set explicitly, so that a false read later comes from the check box and not from the
        // copied store.
        app->Settings()->ErrorReporting(true);
    }
    // Pending events run before the caller touches the controls. A call after the dialog has
    // closed loads the same object again.
    frmErrorReport& Open() {
        auto& d = frmErrorReport::instance();
        d.Show();
        ui::DoEvents();
        return d;
    }
    // Built when called, because the directory differs for each test and the address is read from
    // the current settings.
    std::string FirstFallback() {
        return "The Vorlane Management Console could not automatically open your default email client.\r\n"
               "Please send Tamsel the 'console.log' file from the '" +
               programDir + "'\r\ndirectory to " + ErrorFeedback::SupportMailAddress() + ".";
    }
};

TEST_F(ErrorReport, SendLogfileHandsTheReportToTheMailClient) {
    // Saved before the dialog opens; the same text is then expected as both the name and the
    // address of the recipient.
    os::SaveSetting("Qor/Management Console", "Support", "MailAddress", "help@support.example");
    auto& d = Open();
    d.Commands_Click(frmErrorReport::CommandSend);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(mail->sent.size(), 1u);
    const auto& [m, showDialog] = mail->sent[0];
    EXPECT_TRUE(showDialog);
    ASSERT_EQ(m.to.size(), 1u);
    EXPECT_EQ(m.to[0].name, "help@support.example");
    EXPECT_EQ(m.to[0].address, "help@support.example");
    EXPECT_EQ(m.subject, "Error Report Vorlane Management Console v7.0");
    EXPECT_EQ(m.body, "Build: 660-0.5.0.1, 662-0.1.18.13\r\nBuildDate: 9/2/2008 @ 4:48:00 PM\r\n");
    // The path keeps the forward slash used in SetUp, while the text that asks the user to check
    // the message joins the same directory and file with a backslash.
    EXPECT_EQ(m.attachments, std::vector<std::string>{programDir + "/console.log"});
    EXPECT_TRUE(app->Settings()->ErrorReporting());
}

TEST_F(ErrorReport, WhenTheMailClientCannotSendTheUserIsToldWhatToSend) {
    const struct {
        const char* what;
        std::function<void(os::RecordingMail&, const std::string&)> arrange;
    } cases[] = {
        {"no mail client", [](os::RecordingMail& m, const std::string&) { m.available = false; }},
        {"send cancelled",
         [](os::RecordingMail& m, const std::string&) { m.failWith = os::mailerr::UserAbort; }},
        {"no log file",
         [](os::RecordingMail&, const std::string& dir) { std::filesystem::remove(dir + "/console.log"); }},
    };
    // The cases share one fixture, so changes carry over. The removed log file is not written
    // again: a case added after that one would run without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the box recorded by the case before, as exactly one is expected below.
        ui::headless().Clear();
        c.arrange(*mail, programDir);
        auto& d = Open();
        d.Commands_Click(frmErrorReport::CommandSend);
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_TRUE(mail->sent.empty());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].request.prompt, FirstFallback());
        EXPECT_EQ(Boxes()[0].request.title, "Send Error Report");
        EXPECT_EQ(Boxes()[0].request.buttons, ui::vbInformation);
        // The failure is dealt with inside the handler, so no error number may be left set for the
        // code that runs next.
        EXPECT_EQ(rt::Err().Number, 0);
        // Undoes the first case, so that the next one gets past the check for a mail client.
        mail->available = true;
    }
}

// A mail client that closes the mail session while it sends, so that signing off fails.
class SessionEndingMail final : public os::MailService {
  public:
    bool Available() override { return true; }
    // The message is recorded before the session ends, so the dialog meets a failure after the
    // message has already gone out.
    void Send(const os::MailMessage& m, bool) override {
        sent.push_back(m);
        frmErrorReport::instance().MAPISession->SignOff();
    }
    std::vector<os::MailMessage> sent;
};

TEST_F(ErrorReport, AnIncompleteMessageThatWasSentIsToBeChecked) {
    auto service = std::make_shared<SessionEndingMail>();
    // Replaces the service installed by the fixture; the mail member records nothing in this test.
    os::SetMail(service);
    // Without the root object neither the build text nor the log file can be named.
    PublicsVrdgui::Application.reset();
    auto& d = Open();
    d.Commands_Click(frmErrorReport::CommandSend);
    EXPECT_FALSE(d.IsLoaded());
    ASSERT_EQ(service->sent.size(), 1u);
    EXPECT_TRUE(service->sent[0].attachments.empty());
    ASSERT_EQ(Boxes().size(), 1u);
    // The message did go out, so the user is asked to check it instead of being told to write one.
    EXPECT_EQ(Boxes()[0].request.prompt,
              "There were errors while the Vorlane Management Console created the email message;\r\n"
              "some settings may be incomplete.\r\n\r\n"
              "Please check the settings before sending the email:\r\n"
              "The To: address should be '" +
                  ErrorFeedback::SupportMailAddress() +
                  "'.\r\n"
                  "The attachment should contain '" +
                  programDir + "\\console.log'.");
}

TEST_F(ErrorReport, NoFallbackTextInTheUnitTestMode) {
    app->UnitTestMode(true);
    mail->available = false;
    auto& d = Open();
    d.Commands_Click(frmErrorReport::CommandSend);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ErrorReport, TheCheckBoxTurnsErrorReportingOffAsTheDialogCloses) {
    auto& d = Open();
    d.Commands_Click(frmErrorReport::CommandDontSend);
    // Closing with the box unticked leaves the setting alone; only the second round ticks it.
    EXPECT_TRUE(app->Settings()->ErrorReporting());
    Open();
    d.Checks[0].Value = ui::vbChecked;
    d.Commands_Click(frmErrorReport::CommandDontSend);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(app->Settings()->ErrorReporting());
    EXPECT_TRUE(mail->sent.empty());
}

// Turning it off changes the store's setting: the box is for a user who may change it.
TEST_F(ErrorReport, TheCheckBoxIsForAUserWhoMayChangeTheSetting) {
    EXPECT_TRUE(Open().Checks[frmErrorReport::CheckTurnOff].Enabled());
    // Closes the dialog before the user changes, so the last opening loads it under the new
    // session.
    Open().Commands_Click(frmErrorReport::CommandDontSend);
    // The account has to be made while qorroot is still logged on.
    app->Users()->Add("viewer", "viewer-pw", "viewer-pw")->AddRole(app->Roles()->ItemByName("QORMNCON"));
    app->Logoff();
    app->Logon("viewer", "viewer-pw");
    EXPECT_FALSE(Open().Checks[frmErrorReport::CheckTurnOff].Enabled());
}

TEST_F(ErrorReport, TheMailSessionSignsOnOnce) {
    auto& d = Open();
    EXPECT_TRUE(d.MAPILogOn());
    EXPECT_TRUE(d.MAPISession->NewSession);
    EXPECT_NE(d.MAPIMessages->SessionID, 0);
    // False here means that a session is already open. The last call in this test also returns
    // false, but there because no session could be opened.
    EXPECT_FALSE(d.MAPILogOn());
    d.MAPILogOff();
    EXPECT_FALSE(d.MAPISession->NewSession);
    EXPECT_TRUE(d.MAPILogOn());
    mail->available = false;
    d.MAPILogOff();
    EXPECT_FALSE(d.MAPILogOn());  // a mail client that cannot be reached
}

TEST_F(ErrorReport, ItsSizeIsFixedByTheTwoBands) {
    auto& d = Open();
    int32_t width = d.Width(), height = d.Height();
    EXPECT_EQ(width, d.Frames[0].Width() + 100);
    EXPECT_EQ(height, d.Frames[0].Height() + d.Frames[1].Height() + 200);
    // A drag to 12000 by 9000 must leave the size measured above, which follows from the frames
    // plus fixed margins of 100 and 200.
    d.UserResize(12000, 9000);
    EXPECT_EQ(d.Width(), width);
    EXPECT_EQ(d.Height(), height);
}

}  // namespace
