/*
 * Offers to mail the engine's log and, on Send, signs on to the mail client, fills and sends one
 * message, and signs off. The mail methods share a session control and a message control that
 * exist from Design until Form_Unload. Two marks, reset at load, record whether the message was
 * sent and whether a field failed; they choose the text the user gets when a step raises an error.
 * After such an error the dialog unloads instead of staying open.
 */
#include "core/frmErrorReport.h"

#include <functional>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/KbxCat.h"
#include "core/PublicsVrdgui.h"
#include "core/Shell.h"
#include "core/WindowRegistry.h"
#include "engine/Application.h"
#include "engine/Helpers.h"
#include "engine/Settings.h"
#include "rt/Convert.h"
#include "rt/DateTime.h"
#include "rt/Format.h"
#include "rt/Strings.h"

namespace {

using ErrorFeedback::kApplicationTitle;
using ErrorFeedback::kCrLf;

// The trace name of a failed step of the message: the procedure, the code and the text.
std::string ComposeTraceName() {
    // Reads the current error, so it has to run after the capture in a catch block and before the
    // error is cleared.
    return "ComposeEmailMessage " + std::to_string(ErrorFeedback::EngineErrorCode(rt::Err().Number)) + ": " +
           rt::Err().Description;
}

// The folder of the engine's log: its log folder, else the program directory.
std::string LogDirectory() {
    const auto& app = PublicsVrdgui::Application;
    const std::string dir = app ? app->LogFolder() : std::string();
    return dir.empty() ? ui::App().Path : dir;
}

// The engine's log file (its name comes with a leading backslash).
std::string LogFilePath() {
    // Leading separators go first, so that the join below adds just one: folder "/data/log" and
    // name "\engine.log" give "/data/log/engine.log".
    std::string name = core::App().LogFileName();
    while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.erase(0, 1);
    std::string dir = LogDirectory();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + name;
}

}  // namespace

// The frame opens this dialog by its class name.
static const frame::WindowRegistration registration{
    "frmErrorReport", [] { return std::shared_ptr<ui::Form>(frmErrorReport::instancePtr()); }};

frmErrorReport::frmErrorReport() : FormClass("frmErrorReport") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmErrorReport::Design() {
    Caption = "Send Error Report";
    SetFixedDialog();

    Frames[FrameHeader].Caption = "";
    Frames[FrameHeader].Move(0, -45, 7815, 975);
    Labels[0].Caption = "You chose to end the program while having error reporting enabled.";
    Labels[0].FontName = "Arial";
    Labels[0].FontBold = true;
    Labels[0].WordWrap = true;
    Labels[0].MoveInto(Frames[FrameHeader], 360, 240, 6495, 495);
    Line1->Container = ui::Ref<ui::Control>(Frames[FrameHeader]);
    Line1->X1 = 0;
    Line1->Y1 = 960;
    Line1->X2 = 7815;
    Line1->Y2 = 960;

    Frames[FrameBody].Caption = "";
    Frames[FrameBody].Move(0, 915, 7815, 3750);
    Labels[1].Caption = "The Vorlane Management Console has encountered internal errors or problems.";
    Labels[1].MoveInto(Frames[FrameBody], 360, 240, 6735, 255);
    Labels[2].Caption = "Please tell Tamsel about this problem.";
    Labels[2].FontName = "Arial";
    Labels[2].FontBold = true;
    Labels[2].MoveInto(Frames[FrameBody], 360, 720, 6735, 255);
    Labels[3].Caption =
        "We have created a logfile that you can send to us by email. We will treat this information as "
        "confidential.";
    Labels[3].WordWrap = true;
    Labels[3].MoveInto(Frames[FrameBody], 360, 960, 6735, 495);
    Checks[CheckTurnOff].Caption = "&Turn off error reporting.";
    Checks[CheckTurnOff].MoveInto(Frames[FrameBody], 360, 2520, 4095, 255);
    Commands[CommandSend].Caption = "&Send Logfile";
    Commands[CommandSend].Default = true;
    Commands[CommandSend].MoveInto(Frames[FrameBody], 4680, 3120, 1455, 375);
    Commands[CommandDontSend].Caption = "&Don't Send";
    Commands[CommandDontSend].Cancel = true;
    Commands[CommandDontSend].MoveInto(Frames[FrameBody], 6240, 3120, 1455, 375);
    Checks[CheckTurnOff].TabIndex = 0;
    Commands[CommandSend].TabIndex = 1;
    Commands[CommandDontSend].TabIndex = 2;

    MAPISession = std::make_unique<os::MailSession>();
    MAPIMessages = std::make_unique<os::MailMessageControl>();
}

void frmErrorReport::Form_Load() {
    // Only this load sets the marks back, so one failed field counts against the message for as
    // long as the dialog is open.
    sent_ = false;
    complete_ = true;
    // Error reporting is the store's setting: only a user who may change it turns it off.
    Checks[CheckTurnOff].Enabled = core::CurrentUserHasRole("QORADAUD");
}

void frmErrorReport::Form_Resize() {
    // With the frames as designed the width is 7815 + 100 = 7915 and the height 3750 + 975 + 200 =
    // 4925.
    guard_.Quietly("Form_Resize", [&] {
        // The size is fixed by the two bands.
        Move(Left, Top, Frames[FrameBody].Width + 100,
             Frames[FrameBody].Height + Frames[FrameHeader].Height + 200);
    });
}

void frmErrorReport::Form_Unload(bool&) {
    guard_.Quietly("Form_Unload", [&] {
        // Applies whichever button closed the dialog. An unticked box leaves the setting as it is;
        // it does not switch reporting on.
        if (Checks[CheckTurnOff].Value == ui::vbChecked) core::App().Settings()->ErrorReporting(false);
    });
    // The mail session goes with the dialog's controls.
    MAPIMessages.reset();
    MAPISession.reset();
}

void frmErrorReport::Commands_Click(int Index) {
    try {
        switch (Index) {
            case CommandSend:
                if (!ProcessOpenEmailClient())
                    rt::Raise(os::mailerr::Failure, "frmErrorReport", "The mail client could not be opened.");
                // Signing off comes before the unload, because Form_Unload destroys the session
                // control.
                MAPILogOff();
                Unload();
                break;
            case CommandDontSend:
                Unload();
                break;
            default:
                break;
        }
    } catch (...) {
        rt::CaptureCurrentException();
        // The fallback text shows while the error is still the current one.
        guard_.TraceOnly("Commands_Click");
        // A failure of the fallback itself is ignored, so that the dialog still unloads.
        rt::IgnoringFailure([&] { ShowReportFallback(); });
        rt::Err().Clear();
        Unload();
    }
}

bool frmErrorReport::ProcessOpenEmailClient() {
    try {
        if (!MAPILogOn()) return false;
        // Disabled while the message is composed, so that a second click cannot start another.
        // After a failure it stays disabled: the error goes on to Commands_Click, which unloads
        // the dialog.
        Commands[CommandSend].Enabled = false;
        ComposeEmailMessage();
        Commands[CommandSend].Enabled = true;
        return true;
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.TraceOnly("ProcessOpenEmailClient");
        rt::Err().Reraise();
    }
}

bool frmErrorReport::MAPILogOn() {
    // Becomes true only after the last step of the sign-on, so leaving at any earlier point
    // returns false.
    bool signedOn = false;
    guard_.Quietly("MAPILogOn", [&] {
        EnsureLoaded();
        if (!MAPISession || !MAPIMessages) rt::Raise(rt::errc::ObjectNotSet);
        if (MAPISession->NewSession) return;
        MAPISession->DownloadMail = false;
        MAPISession->LogonUI = true;
        MAPISession->SignOn();
        // Doubles as the mark of an open session: a further MAPILogOn leaves early while it is
        // set, and MAPILogOff clears it.
        MAPISession->NewSession = true;
        MAPIMessages->SessionID = MAPISession->SessionID();
        signedOn = true;
    });
    return signedOn;
}

void frmErrorReport::MAPILogOff() {
    EnsureLoaded();
    if (!MAPISession) rt::Raise(rt::errc::ObjectNotSet);
    MAPISession->SignOff();
    MAPISession->NewSession = false;
}

// Sets the fields one by one through step, then sends. A failed field is passed over, but a failed
// send is raised again to the caller, so the only value returned is true.
bool frmErrorReport::ComposeEmailMessage() {
    EnsureLoaded();
    if (!MAPIMessages) rt::Raise(rt::errc::ObjectNotSet);
    auto& m = *MAPIMessages;
    // A field that cannot be set does not stop the send; the message is then incomplete.
    auto step = [this](const std::function<void()>& set) {
        try {
            set();
        } catch (...) {
            rt::CaptureCurrentException();
            guard_.TraceOnly(ComposeTraceName());
            rt::Err().Clear();
            complete_ = false;
        }
    };
    step([&] { m.Compose(); });
    step([&] {
        std::string address = ErrorFeedback::SupportMailAddress();
        // Fetched once for both fields; if fetching the address fails, neither field is set.
        m.RecipDisplayName = address;
        m.RecipAddress = address;
    });
    step([&] {
        m.MsgSubject =
            "Error Report " + std::string(kApplicationTitle) + " v" + PublicsVrdgui::GetVersionNumber();
    });
    step([&] {
        // The whole body is built before it is assigned, so a failure in either build text leaves
        // the body unset and the message marked incomplete.
        m.MsgNoteText = "Build: " + GetBuildText() + std::string(kCrLf) + "BuildDate: " + GetBuildDateText() +
                        std::string(kCrLf);
    });
    step([&] { m.AttachmentPathName = LogFilePath(); });
    try {
        m.Send(true);
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.TraceOnly(ComposeTraceName());
        core::CancelHourglass();
        rt::Err().Reraise();
    }
    // Reached only when Send returned without an error, which lets ShowReportFallback tell an
    // unsent message from one sent with fields missing.
    sent_ = true;
    return true;
}

std::string frmErrorReport::GetBuildText() {
    auto engine = core::App().EngineCat();
    // Without the engine's entry there is no text at all; the step in ComposeEmailMessage catches
    // this error.
    if (!engine) rt::Raise(rt::errc::ObjectNotSet);
    KbxCat console;
    return std::to_string(engine->CategoryId()) + "-" + engine->CategoryVersion() + ", " +
           std::to_string(console.CategoryId()) + "-" + console.CategoryVersion();
}

std::string frmErrorReport::GetBuildDateText() {
    KbxCat console;
    std::string stamp = console.BuildDate();
    // The first ten characters are the date and the last five the time; anything between them is
    // ignored. Whole days and the fraction of a day then add up to one moment: day 36526 and
    // 18:00, which is 0.75, give 36526.75.
    rt::Date day = rt::CDate(rt::Variant(rt::Left(stamp, 10)));
    rt::Date time = rt::CDate(rt::Variant(rt::Right(stamp, 5)));
    rt::Date at{day.serial + time.serial};
    return rt::ShownDate(at, rt::Shown::ShortDate) + " @ " + rt::ShownDate(at, rt::Shown::LongTime);
}

void frmErrorReport::ShowReportFallback() {
    std::string dir = LogDirectory();
    std::string address = ErrorFeedback::SupportMailAddress();
    std::string crlf(kCrLf);
    std::string text;
    // Tested first, because an unsent message means sending the log by hand, whatever happened to
    // its fields. The second text is for a message that was sent with a field missing, when a
    // later step such as signing off raised the error.
    if (!sent_) {
        text = "The " + std::string(kApplicationTitle) +
               " could not automatically open your default email client." + crlf +
               "Please send Tamsel the 'console.log' file from the '" + dir + "'" + crlf + "directory to " +
               address + ".";
    } else if (!complete_) {
        text = "There were errors while the " + std::string(kApplicationTitle) +
               " created the email message;" + crlf + "some settings may be incomplete." + crlf + crlf +
               "Please check the settings before sending the email:" + crlf + "The To: address should be '" +
               address + "'." + crlf + "The attachment should contain '" + dir + "\\console.log'.";
    }
    if (PublicsVrdgui::IsUnitTestMode() || (sent_ && complete_)) return;
    ui::MsgBox(text, ui::vbInformation, "Send Error Report");
}
