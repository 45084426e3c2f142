/*
 * Checks how mail leaves the program, directly through DesktopMail and through the session and
 * message controls. Process and mail recorders stand in for the real services, so no program
 * starts and the tests can inspect what would have been sent. Failures arrive as rt::Error
 * exceptions, which a helper turns into numbers. The last test drops the recorder to see which
 * mailer the display environment selects.
 */
#include "os/Mail.h"

#include <gtest/gtest.h>

#include <functional>

#include "TempDir.h"
#include "os/Process.h"
#include "rt/Error.h"

namespace {

// Gives 0 when nothing was thrown. Exceptions of other types pass through and fail the test.
int32_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.Number();
    }
    return 0;
}

class MailTest : public ::testing::Test {
  protected:
    // Both recorders are process-wide, so they go in before a test sends and come out in TearDown.
    // The log needs to exist on disk because attachments are checked before sending.
    void SetUp() override {
        os::SetProcesses(runner);
        os::SetMail(recorder);
        TempDir::Write(log, "log text");
    }
    void TearDown() override {
        os::SetProcesses(nullptr);
        os::SetMail(nullptr);
    }
    // Shared with the library, so the test sees the same object that the code under test writes
    // to.
    std::shared_ptr<os::RecordingProcessRunner> runner = std::make_shared<os::RecordingProcessRunner>();
    std::shared_ptr<os::RecordingMail> recorder = std::make_shared<os::RecordingMail>();
    TempDir dir;
    std::filesystem::path log = dir / "console.log";
};

TEST_F(MailTest, DesktopMailHandsTheMessageToXdgEmail) {
    os::DesktopMail mail;
    os::MailMessage m{{{"Support", "support@example.com"}},
                      "Error Report Vorlane Management Console v7.0",
                      "Build: 1-2, 662-0.1.18.13\r\nBuildDate: 9/2/2008 @ 4:48:00 PM\r\n",
                      {log.string()}};
    mail.Send(m, true);
    ASSERT_EQ(runner->started.size(), 1u);
    // The arguments stay separate items, so the spaces and line breaks in subject and body need no
    // quoting. The address comes last, and the display name "Support" is not passed on.
    EXPECT_EQ(runner->started[0],
              (std::vector<std::string>{"xdg-email", "--utf8", "--subject", m.subject, "--body", m.body,
                                        "--attach", log.string(), "support@example.com"}));
    // A nonzero result from the started program becomes a mail error.
    runner->startResult = 2;
    EXPECT_EQ(ErrorOf([&] { mail.Send(m, true); }), os::mailerr::Failure);
}

TEST_F(MailTest, MessagesAreCheckedBeforeTheyLeave) {
    os::DesktopMail desk;
    // In order: no recipient, an empty address, one that xdg-email would take for an option, one
    // whose line break could add a header line, a missing attachment, and a folder as attachment.
    struct Case {
        os::MailMessage m;
        int32_t err;
    } cases[] = {
        {{{}, "s", "b", {}}, os::mailerr::UnknownRecipient},
        {{{{"x", ""}}, "s", "b", {}}, os::mailerr::UnknownRecipient},
        {{{{"x", "--help"}}, "s", "b", {}}, os::mailerr::UnknownRecipient},
        {{{{"x", "a@b.c\nBcc: z@y"}}, "s", "b", {}}, os::mailerr::UnknownRecipient},
        {{{{"x", "a@b.c"}}, "s", "b", {(dir / "missing.log").string()}}, os::mailerr::AttachmentNotFound},
        {{{{"x", "a@b.c"}}, "s", "b", {dir.path()}}, os::mailerr::AttachmentNotFound},
    };
    for (const auto& c : cases) {
        // The recorder must refuse the same messages as the desktop mailer, or tests that use it
        // would pass with mail that cannot be sent.
        EXPECT_EQ(ErrorOf([&] { desk.Send(c.m, true); }), c.err);
        EXPECT_EQ(ErrorOf([&] { recorder->Send(c.m, true); }), c.err);
    }
    EXPECT_TRUE(runner->started.empty());
    EXPECT_TRUE(recorder->sent.empty());
}

// The controls need a fixed order: sign on, hand the session's number to the message, compose,
// fill in the fields, send, sign off.
TEST_F(MailTest, ErrorReportThroughSessionAndMessageControls) {
    os::MailSession session;
    os::MailMessageControl msg;
    EXPECT_FALSE(session.NewSession);
    session.DownloadMail = false;
    session.LogonUI = true;
    session.SignOn();
    session.NewSession = true;
    msg.SessionID = session.SessionID();
    EXPECT_NE(msg.SessionID, 0);
    msg.Compose();
    msg.RecipDisplayName = "support@example.com";
    msg.RecipAddress = "support@example.com";
    msg.MsgSubject = "Error Report Vorlane Management Console v7.0";
    msg.MsgNoteText = "Build: x\r\nBuildDate: y\r\n";
    msg.AttachmentPathName = log.string();
    msg.Send(true);
    ASSERT_EQ(recorder->sent.size(), 1u);
    // Each record pairs the message with the flag given to Send.
    const auto& [m, dialog] = recorder->sent[0];
    EXPECT_TRUE(dialog);
    EXPECT_EQ(m.to, (std::vector<os::MailRecipient>{{"support@example.com", "support@example.com"}}));
    EXPECT_EQ(m.subject, "Error Report Vorlane Management Console v7.0");
    EXPECT_EQ(m.body, "Build: x\r\nBuildDate: y\r\n");
    EXPECT_EQ(m.attachments, std::vector<std::string>{log.string()});
    session.SignOff();
    // The message still holds the old session number, which signing off has made invalid. A second
    // SignOff fails the same way.
    EXPECT_EQ(ErrorOf([&] { msg.Send(true); }), os::mailerr::InvalidSession);
    EXPECT_EQ(ErrorOf([&] { session.SignOff(); }), os::mailerr::InvalidSession);
}

TEST_F(MailTest, NoMailClientAndFailedSends) {
    os::MailSession session;
    recorder->available = false;
    EXPECT_EQ(ErrorOf([&] { session.SignOn(); }), os::mailerr::LoginFailure);
    // A failed sign-on leaves the number at 0, and the same session object can sign on later.
    EXPECT_EQ(session.SessionID(), 0);
    recorder->available = true;
    session.SignOn();
    os::MailMessageControl msg;
    msg.SessionID = session.SessionID();
    msg.RecipAddress = "a@b.c";
    // Works for one send: the next goes through without resetting it.
    recorder->failWith = os::mailerr::UserAbort;  // the user cancels in the client
    EXPECT_EQ(ErrorOf([&] { msg.Send(true); }), os::mailerr::UserAbort);
    EXPECT_TRUE(recorder->sent.empty());
    msg.Send(false);  // the next one goes
    EXPECT_EQ(recorder->sent.size(), 1u);
    // The attachment path was not set, which must give an empty list and not one empty entry.
    EXPECT_TRUE(recorder->sent[0].first.attachments.empty());
}

TEST(MailDefault, HeadlessRunsRecord) {
    // Drops the mailer in use, so that the next call to Mail() chooses one by the environment.
    os::SetMail(nullptr);
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    std::string keepD = d ? d : "", keepW = w ? w : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(os::IsHeadless());
    EXPECT_NE(dynamic_cast<os::RecordingMail*>(&os::Mail()), nullptr);
    setenv("DISPLAY", ":0", 1);
    EXPECT_FALSE(os::IsHeadless());
    // Mail() has already picked the recorder above, so that choice is dropped before looking again
    // with a display set.
    os::SetMail(nullptr);
    EXPECT_NE(dynamic_cast<os::DesktopMail*>(&os::Mail()), nullptr);
    os::SetMail(nullptr);
    if (d)
        setenv("DISPLAY", keepD.c_str(), 1);
    else
        unsetenv("DISPLAY");
    // WAYLAND_DISPLAY is already unset at this point, so there is nothing to do if it was unset
    // before.
    if (w) setenv("WAYLAND_DISPLAY", keepW.c_str(), 1);
}

}  // namespace
