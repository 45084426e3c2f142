/*
 * Exercises the error dialog through its single shared instance: its layout, its icon and help
 * topic, and what its buttons and mail link do. ErrorMessage fills and loads the dialog, after
 * which the tests read the controls or call the click handlers directly. Help requests, message
 * boxes and started processes are recorded and read back from the headless UI and a recording
 * process runner. Global settings such as the help file and the process runner are put back within
 * the test that changes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ErrorPathFakes.h"
#include "core/ErrorFeedback.h"
#include "core/frmError.h"
#include "os/Process.h"
#include "rt/Error.h"
#include "ui/UI.h"

namespace {

using errpathtest::ErrorPathTest;

class ErrorDialogTest : public ErrorPathTest {};

struct LayoutCase {
    const char* name;
    std::string text;
    bool buttonsWider;  // the buttons, not the message, set the width
};

TEST_F(ErrorDialogTest, LayoutFollowsTheMessage) {
    const LayoutCase cases[] = {
        {"short", "Error 5:\r\n\r\nx\r\n", true},
        {"long",
         "Error 1003 from VRDENG50:\r\n\r\nThe name 'A very long name of a GEM database on the server' is "
         "already "
         "in use.\r\n\r\n\r\nHINT: Retry last command.",
         false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        frmError& d = frmError::instance();
        d.ErrorMessage(c.text, 48, 0);
        ui::Label& message = d.Labels[1];
        ui::Label& link = d.Labels[0];
        ui::CommandButton& help = d.Commands[0];
        ui::CommandButton& ok = d.Commands[1];

        // The message label sizes itself to its text.
        EXPECT_EQ(message.Width(), ui::MeasureTextWidth(c.text, message.FontSize()));
        EXPECT_EQ(message.Height(), ui::MeasureTextHeight(c.text, message.FontSize()));
        EXPECT_EQ(message.Left(), 960);
        EXPECT_EQ(message.Top(), 360);
        EXPECT_EQ(d.Images[0].Left(), 240);
        EXPECT_EQ(d.Images[0].Top(), 360);
        EXPECT_EQ(d.Images[0].Width(), 615);
        EXPECT_EQ(ok.Width(), 975);
        EXPECT_EQ(help.Height(), 375);

        int32_t width = d.Width();
        // The dialog is as wide as the wider of two rows. The button row needs 975 + 975 + 400 =
        // 2350, so the message sets the width only once it is wider than 2350 - 960 - 150 = 1240.
        if (c.buttonsWider) {
            EXPECT_EQ(width, 975 + 975 + 400);
            EXPECT_GT(width, 960 + message.Width() + 150);
        } else {
            EXPECT_EQ(width, 960 + message.Width() + 150);
        }
        // The controls are stacked from the message down, with 150 between them, so a taller
        // message pushes the link, the buttons and the lower edge along.
        EXPECT_EQ(link.Top(), 360 + message.Height() + 150);
        EXPECT_EQ(ok.Top(), link.Top() + link.Height() + 150);
        EXPECT_EQ(help.Top(), ok.Top());
        // The buttons stand 50 to either side of the centre. At width 2350 the centre is 1175: OK
        // runs from 150 to 1125 and Help starts at 1225.
        EXPECT_EQ(ok.Left(), width / 2 - 975 - 50);
        EXPECT_EQ(help.Left(), width / 2 + 50);
        EXPECT_EQ(d.Height(), ok.Top() + 375 + 405 + 150);
        EXPECT_EQ(link.Left(), (width - link.Width()) / 2);
    }
}

TEST_F(ErrorDialogTest, DesignTimeContent) {
    frmError& d = frmError::instance();
    EXPECT_EQ(d.Caption(), "");
    EXPECT_EQ(d.Commands[0].Caption(), "Help");
    EXPECT_EQ(d.Commands[1].Caption(), "OK");
    EXPECT_EQ(d.Labels[1].Caption(), "Error:");
    EXPECT_EQ(d.Labels[0].Caption(), "email: " + ErrorFeedback::SupportMailAddress());
    EXPECT_EQ(d.Labels[0].ToolTipText(), "Contact us");
    EXPECT_TRUE(d.Images[0].Picture().IsEmpty());
}

TEST_F(ErrorDialogTest, StyleChoosesTheIconAndHelpContextIsKept) {
    frmError& d = frmError::instance();
    d.ErrorMessage("a", 16, 39103);
    EXPECT_EQ(d.Images[0].Picture().index, 2);
    EXPECT_EQ(d.HelpContextID(), 39103);
    d.ErrorMessage("b", 48, 0);
    EXPECT_EQ(d.Images[0].Picture().index, 1);
    EXPECT_EQ(d.HelpContextID(), 39103);  // 0 leaves it
    d.ErrorMessage("c", 64, 0);
    EXPECT_EQ(d.Images[0].Picture().index, 1);  // any other style leaves the icon
    EXPECT_EQ(d.MessageText(), "c");
}

TEST_F(ErrorDialogTest, FillingClearsTheErrorAndAnEmptyTextUnloads) {
    frmError& d = frmError::instance();
    SetError(91, "vrdgui50", "Object variable not set");
    d.ErrorMessage("Error 91", 48, 0);
    // Filling the dialog resets the global error, so a caller has to read what it needs from it
    // beforehand.
    EXPECT_EQ(rt::Err().Number, 0);
    ASSERT_TRUE(d.IsLoaded());
    d.ErrorMessage("", 48, 0);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(d.MessageText(), "");  // unloading forgets the text
}

TEST_F(ErrorDialogTest, HelpOpensTheTopicAndOKCloses) {
    ui::App().HelpFile = "nadrix.hlp";
    frmError& d = frmError::instance();
    d.ErrorMessage("Error 91", 48, 38044);
    d.Show();
    d.Commands_Click(0);
    ASSERT_EQ(ui::headless().HelpRequests().size(), 1u);
    // The topic is the help context given to ErrorMessage, and the file comes from the application
    // object.
    EXPECT_EQ(ui::headless().HelpRequests()[0].context, 38044);
    EXPECT_EQ(ui::headless().HelpRequests()[0].helpFile, "nadrix.hlp");
    EXPECT_TRUE(d.IsLoaded());
    d.Commands_Click(1);
    EXPECT_FALSE(d.IsLoaded());
    // HelpFile belongs to the whole application and would otherwise carry over into later tests.
    ui::App().HelpFile.clear();
}

TEST_F(ErrorDialogTest, MailLinkWritesToSupportWithTheMessage) {
    auto processes = std::make_shared<os::RecordingProcessRunner>();
    os::SetProcesses(processes);
    frmError& d = frmError::instance();
    d.ErrorMessage("Error 91 & more", 48, 0);
    d.Labels_Click(0);
    // The recorder is taken out before the assertions, because a failing ASSERT leaves the test at
    // once and would keep it installed.
    os::SetProcesses(nullptr);
    ASSERT_EQ(processes->started.size(), 1u);
    const std::string link = processes->started[0].back();
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(link.rfind("mailto:" + ErrorFeedback::SupportMailAddress() + "?", 0), 0u);
    EXPECT_NE(link.find("Subject=Request%20information%20Vorlane%20Security%20Manager%20v7.0"),
              std::string::npos);
    // The ampersand must arrive as %26; a bare one would end the body and begin another field of
    // the mailto link.
    EXPECT_NE(link.find("Body=Error%2091%20%26%20more"), std::string::npos);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());

    // Without a mail program to take the link the user is told so.
    processes->startResult = 2;
    os::SetProcesses(processes);
    d.Labels_Click(0);
    os::SetProcesses(nullptr);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.prompt, "No default email client available.");
    EXPECT_EQ(d.Labels[1].Caption(), "Error 91 & more");  // the dialog stays as it was
}

}  // namespace
