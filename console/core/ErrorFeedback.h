// The console's message catalogue and the parts of the error path that need
// neither a window nor the engine: parameter strings, engine codes, the
// heading of the error dialog and saved copies of the current error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The heading of the error dialog put in front of the text:
// "Error <code>[ from <source>]:" CRLF CRLF text.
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

}  // namespace ErrorFeedback
