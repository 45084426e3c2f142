// The console's message catalogue and its message box, and the one path by which
// every window reports a failure: tracing, translation through the engine, the
// server log, the error dialog and the hand-over to the session recovery.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"

namespace ui {
class Form;
}

namespace ErrorFeedback {

// The program title, used where a caption or title is left empty.
inline constexpr std::string_view kApplicationTitle = "Vorlane Management Console";

// Line break inside message texts.
inline constexpr std::string_view kCrLf = "\r\n";

// The answer of a catalogue lookup. Kind is the engine's severity class (1 to 5);
// every message of the console's own catalogue carries 0.
struct MessageRecord {
    int32_t Kind = 0;
    int32_t HelpContextID = 0;
    std::string Text;
    friend bool operator==(const MessageRecord&, const MessageRecord&) = default;
};

// Help context and text given for numbers that have no message of their own.
inline constexpr int32_t kUndocumentedHelpContextID = 38998;
inline constexpr std::string_view kUndocumentedText = "Undocumented error code received.";

// Message number, up to three parameters (empty where the message has fewer);
// never fails: an unknown number gives the "Undocumented error code received." record.
MessageRecord GetHelpMsgAndContextID(int32_t number, std::string_view par1 = {}, std::string_view par2 = {},
                                     std::string_view par3 = {});

// Splits a parameter string ("((par) a (par) b)") into its parameters, each
// trimmed of blanks; no "(par)" marker gives no element.
std::vector<std::string> GetParFromDescr(std::string_view descr);

// The engine's own code of an error number: numbers between 0x80040000 and 0
// (both excluded) lose the 0x80040000 base; any other number is returned as it is.
int32_t EngineErrorCode(int32_t number);

// What a feedback message box shows, without the box: the catalogue message for a
// parameter string. A string with more than three parameters puts in the first three.
MessageRecord GetFeedbackMessage(int32_t number, std::string_view parameters);

// The style a feedback box is shown with: the exclamation icon when the given style
// chose no icon (below 16), and always the Help button.
int32_t GetFeedbackStyle(int32_t style);

// The caption of a feedback box: the title, or the program title when it is empty.
std::string GetFeedbackCaption(std::string_view title);

// The hint line that replaces the caller's hint for severity kinds 3 to 5; empty for other kinds.
std::string GetKindHint(int32_t kind);

// The error dialog's text: what is wrong and what to do first, then a line of
// details: text (its trailing line ends dropped) CRLF CRLF
// "Details: Error <code>[ from <source>]" (the details line alone for no text).
std::string FormatErrorWithSource(std::string_view text, int32_t code, std::string_view source);

// A saved copy of the current error.
struct ErrorRecord {
    int32_t Number = 0;
    std::string Description;
    std::string Source;
    std::string HelpFile;
    int32_t HelpContext = 0;
    friend bool operator==(const ErrorRecord&, const ErrorRecord&) = default;
};

// The current error as a record.
ErrorRecord GetErrInfo();

// Makes the record the current error and raises it.
[[noreturn]] void RaiseErrInfo(const ErrorRecord& record);

// ---- The message box -------------------------------------------------------

// Shows catalogue message number with the parameters of the parameter string in a
// modal message box with a Help button bound to the message's help context, and
// answers the button pressed (1 OK, 2 Cancel, 6 Yes, 7 No...). An empty title
// gives the program title.
int32_t ShowFeedback(int32_t number, std::string_view parameters = {}, int32_t style = 0,
                     std::string_view title = {});

// A refused field value, told by what is wrong ("Severity must be a whole number
// from 1 to 100."): the box of ShowFeedback with catalogue message number's help
// context, and the text in the place of the message's own ("Invalid field value.").
int32_t ShowFieldRefusal(int32_t number, std::string_view text, int32_t style = 0,
                         std::string_view title = {});
// "<field> must be a whole number from <low> to <high>."
std::string WholeNumberRange(std::string_view field, int32_t low, int32_t high);

// ---- The error path --------------------------------------------------------

// Set by the translation of any internal error (kind 2); never cleared. The frame
// reads it when it closes to offer the error report.
extern bool gInternalErrors;

// What the error path and the session recovery ask of the engine: its error
// catalogue (clsApplication.ErrorInfo) and the members of the root object they
// use. The console's own goes to the root object Application; a test installs a
// fake with SetErrorPathEngine.
class ErrorPathEngine {
  public:
    virtual ~ErrorPathEngine() = default;

    // clsErrorInfo
    virtual bool IsConnectionLost(int32_t code) = 0;
    virtual bool IsSessionLost(int32_t code) = 0;
    virtual MessageRecord GetMessage(int32_t code, const std::string& par1, const std::string& par2,
                                     const std::string& par3) = 0;
    virtual std::string GetDescription(int32_t code) = 0;
    virtual bool IsKnownError(int32_t code) = 0;

    // clsApplication
    virtual void LogError(const std::string& message, int32_t code, int32_t icon, int32_t eventType,
                          const std::string& categoryId, const std::string& categoryVersion) = 0;
    virtual bool ErrorDialogOpen() = 0;
    virtual void ErrorDialogOpen(bool open) = 0;
    virtual bool ReconnectInProgress() = 0;
    virtual void ReconnectInProgress(bool inProgress) = 0;
    virtual bool UnitTestMode() = 0;
    // One reconnect round: 2 not yet, 3 reconnected without a session, 4 both back, other failed.
    virtual int32_t Reconnect() = 0;
    virtual std::string CurrentUserName() = 0;
    // With reconnect set and an empty password the engine logs the user on again
    // with the session it keeps; no password is needed.
    virtual void Logon(const std::string& user, const std::string& password, bool reconnect) = 0;
    virtual bool LoggedOn() = 0;
    virtual void TryAgain(int32_t value) = 0;
};

// The engine the error path uses: the installed one, else the root object's
// (nullptr when no root object exists).
ErrorPathEngine* CurrentErrorPathEngine();
// Installs an engine for the error path (tests); nullptr goes back to the root object's.
void SetErrorPathEngine(ErrorPathEngine* engine);

// What the error path and the session recovery need of the frame window.
class ErrorPathFrame {
  public:
    virtual ~ErrorPathFrame() = default;
    // frmMain.CancelHourglass: empties the busy stack.
    virtual void CancelHourglass() = 0;
    // The owner of the modal error dialog (the frame window; nullptr for none).
    virtual ui::Form* DialogOwner() = 0;
    // Panel 1 of the frame's status bar.
    virtual void SetStatusText(const std::string& text) = 0;
    // frmMDIAuditSystem.RebindDatabaseEvents on the System Audit window's shared instance.
    virtual void RebindDatabaseEvents() = 0;
    // Picture index (1 exclamation, 2 critical) of frmResources.ImageListError.
    virtual ui::Picture ErrorPicture(int32_t index) = 0;
};

// The installed frame services, else the console's frame, else a program
// without frame (the busy stack emptied, the dialog without owner and picture).
ErrorPathFrame& CurrentErrorPathFrame();
// Installs the frame services (tests); nullptr goes back to the console's frame.
void SetErrorPathFrame(ErrorPathFrame* frame);
// The console's frame: the frame window installs its own services at start-up.
void SetConsoleErrorPathFrame(ErrorPathFrame* frame);

// Called first in every error handler, while the error is current. Gathers the
// time, the engine code and the engine's text of the current error; writes and
// shows nothing, leaves the current error as it is and never fails.
void TraceError(std::string_view module, std::string_view procedure);

// Reports the current error: translates it through the engine, logs it on the
// server, shows the error dialog for the errors that are shown (clearing the busy
// stack first), and starts the session recovery when the connection or the session
// was lost. caption comes back with the program title when it was empty; hint comes
// back replaced for kinds 3 to 5. Never fails: a failing engine call of its own is
// passed over.
void HandleError(std::string& caption, int32_t style, bool showInternal, std::string& hint);
void HandleError(std::string_view caption, int32_t style, bool showInternal, std::string_view hint);
// The usual call: empty caption, exclamation style 48, internal errors not shown, no hint.
void HandleError();

// Translates the current error: message, engine code, source, kind (1 to 5; an
// unknown kind counts as 1), icon value and event type for the log, help context.
// An empty title becomes the program title; style is taken, not used.
void ErrorMessageFormat(std::string& message, int32_t& code, std::string& source, int32_t& kind,
                        int32_t& icon, int32_t& eventType, int32_t& helpContext, std::string& title,
                        int32_t style);

// "Error <code>: <description>"; an empty description takes the engine's text for the code.
std::string FormatEngineError(std::string_view description, int32_t code);

// "Error Number: <code>" CRLF "Source: <source>" CRLF "Description: <message>" of the current error.
std::string GetErrorDetailsText();

// The support mail address the error dialog's link and the error report use (a setting).
std::string SupportMailAddress();

// Asks whether a run over several items goes on after the current error: "Error "
// and its code, ":", two line breaks and the engine's message for it, with OK and
// Cancel and the exclamation icon under the program title. Answers 1 (OK) or 2 (Cancel).
int32_t AskContinueAfterError();

}  // namespace ErrorFeedback
