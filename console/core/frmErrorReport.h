// The error report offered as the program closes after internal errors while
// error reporting is on: it sends the engine's log file by mail to the
// support address through the workstation's mail client, and lets the user
// turn error reporting off. The frame shows it modally; it unloads itself.
#pragma once

#include <memory>
#include <string>

#include "core/EventGuard.h"
#include "os/Mail.h"
#include "ui/UI.h"

class frmErrorReport : public ui::FormClass<frmErrorReport> {
  public:
    static constexpr int CommandSend = 0, CommandDontSend = 1;
    static constexpr int CheckTurnOff = 0;
    static constexpr int FrameBody = 0, FrameHeader = 1;

    frmErrorReport();

    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};
    ui::Ctl<ui::Line> Line1{this, "Line1"};
    // The mail session and message controls (invisible), made anew at each load.
    std::unique_ptr<os::MailSession> MAPISession;
    std::unique_ptr<os::MailMessageControl> MAPIMessages;

    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

    bool ProcessOpenEmailClient();
    bool MAPILogOn();
    void MAPILogOff();
    bool ComposeEmailMessage();
    // "<engine id>-<engine version>, <console id>-<console version>".
    std::string GetBuildText();
    // The console's build date as the short date, " @ " and the long time.
    std::string GetBuildDateText();
    // Tells the user how to send the log by hand (not in the unit-test mode,
    // nor after a complete send).
    void ShowReportFallback();

    // The two marks: the message went to the mail client; every field was set.
    bool Sent() const { return sent_; }
    bool Complete() const { return complete_; }

  protected:
    void Design() override;

  private:
    core::EventGuard guard_{"frmErrorReport"};
    bool sent_ = false;
    bool complete_ = true;
};
