/*
 * Turns message numbers and parameter strings into finished message texts, and copies or re-raises
 * the current runtime error. A feedback message is built in two steps: the parameter string is
 * split at its markers, then the pieces are put into the catalogue text chosen by number. The
 * style, caption, hint and details helpers depend on their arguments alone. The runtime's current
 * error object is the one piece of changing state used, read when an error is saved and set again
 * when it is raised.
 */
#include "core/ErrorFeedback.h"

#include <algorithm>
#include <array>

#include "rt/Error.h"
#include "ui/Services.h"

namespace ErrorFeedback {

namespace {

// Catalogue texts are literal pieces with the parameters marked by the bytes 1 to 3;
// no literal piece holds those bytes, so a parameter is never substituted twice.
#define P1 "\x01"
#define P2 "\x02"
#define P3 "\x03"
// These are macros because the catalogue relies on adjacent string literals being joined at
// compile time, which the header's string_view constants cannot do. Each parameter marker is a
// literal of its own, so its hex escape ends there and cannot absorb a following letter from a to
// f.
#define CRLF "\r\n"
#define TAB "\t"
#define APP_TITLE "Vorlane Management Console"
#define UNDOCUMENTED "Undocumented error code received."

// The text must be a null-terminated literal: the lookup reads it up to the terminator and the
// entry does not own it.
struct CatalogueEntry {
    int32_t helpContextID;
    const char* text;
};

// The position in the array is the message number, so inserting or removing an entry in the middle
// renumbers everything after it. Slots 5 and 22 hold the undocumented text and keep later numbers
// in place. Help context numbers follow no such order; entry 49 has 36610. Append new messages at
// the end and raise the array size with them: too small a size does not compile, while too large a
// size leaves entries with a null text that the lookup would read.
constexpr std::array<CatalogueEntry, 91> kCatalogue{{
    /* 0 */ {38000, "Invalid field value."},
    /* 1 */ {38002, "No default browser available."},
    /* 2 */ {38004, "Invalid URL."},
    /* 3 */ {38005, "No default email client available."},
    /* 4 */ {38006, "Invalid time interval."},
    /* 5 */ {38998, UNDOCUMENTED},
    /* 6 */ {38008, "Invalid Condition name."},
    /* 7 */ {38010, "Reference check finished. Error(s) encountered."},
    /* 8 */ {38012, "The Real Time Alert system also requires a Real-time Event Source Actuator platform."},
    /* 9 */
    {38014, "Database '" P1 "' will be exclusively held for Real Time Alert maintenance." CRLF "Continue?"},
    /* 10 */ {38016, "First define a Flush Schedule."},
    /* 11 */
    {38018, "Value for '" P1 "' exceeds " P2 " characters." CRLF "(Current length: " P3 " characters.)"},
    /* 12 */ {38020, "Unsupported schedule."},
    /* 13 */
    {38022, "The Collect Schedule frequency should be at least similar to the Load Schedule frequency." CRLF
            "Continue?"},
    /* 14 */
    {38024, "The Machine configuration file has been saved on the Vorlane Server." CRLF
            "Do you want to save a local copy of this file?"},
    /* 15 */
    {38026,
     "Resetting a Real-time Database, requires a restart of this console." CRLF
     "After restarting, the database should be loaded and unloaded before its state is normal again." CRLF
     "Do you want to continue?"},
    /* 16 */
    {38028, "Database reset to normal." CRLF "First restart the " APP_TITLE ". Load and clear database '" P1
            "' prior to use as a GEM database."},
    /* 17 */ {38030, "First define a Policy Source Collect schedule."},
    /* 18 */ {38032, "First set the Policy Source Collect schedule to a value different than 'Never'."},
    /* 19 */ {38034, "Defined OS differs from automatically detected OS." CRLF "Continue?"},
    /* 20 */ {38036, "First select an Operating system."},
    /* 21 */ {38041, "Unable to get machine from " P1 "."},
    /* 22 */ {38998, UNDOCUMENTED},
    /* 23 */ {38038, "Unable to open Database Policy."},
    /* 24 */ {38040, "No GEM databases present."},
    /* 25 */ {38042, "Unable to create root object from " P1 "."},
    /* 26 */ {38043, ""},
    /* 27 */ {38044, "Internal error."},
    /* 28 */ {38046, "Out of memory."},
    /* 29 */ {38048, "Invalid argument."},
    /* 30 */ {38050, "ActiveX module 'Quenlow.dll' not found or not registered."},
    /* 31 */ {38052, "Invalid time period."},
    /* 32 */
    {38054,
     "It is advised that only experienced users carry out this operation. It can also be time consuming." CRLF
     "Do you want to continue?"},
    /* 33 */ {38056, "Incorrect username or old password."},
    /* 34 */ {38057, "Invalid User."},
    /* 35 */ {38058, "User has no permission to use the " P1 "." CRLF "Login as a different user?"},
    /* 36 */
    // One paragraph per thought: the box wraps the lines itself.
    {38060, "The Root password was successfully changed." CRLF CRLF
            "NOTE: When other Vorlane Servers or a Vorlane Consolidation Server "
            "share this database instance and Root user, the password "
            "should be changed on those servers as well."},
    /* 37 */ {38062, "Automatic define default Event Source failed. Define manually."},
    /* 38 */ {38064, "Unable to read key in registry."},
    /* 39 */ {38066, "Unable to open key " P1 " in registry."},
    /* 40 */ {38068, "Unable to delete key in registry."},
    /* 41 */ {38070, "Unable to find value in registry."},
    /* 42 */ {38072, "Unable to set value in registry."},
    /* 43 */ {38074, "Unable to select Key(s) in registry."},
    /* 44 */ {38076, "Unable to select Value(s) in registry."},
    /* 45 */ {38078, "Unable to close Key in registry."},
    /* 46 */ {38080, "Unable to delete Value in registry."},
    /* 47 */ {38083, "This option requires a new install of the " APP_TITLE "."},
    /* 48 */
    {38082, "A (remotely) reset of Real-time Database '" P1 "' was detected." CRLF
            "It is advised to RESTART the " APP_TITLE "."},
    /* 49 */
    {36610, "Use this Policy immediately for the Real Time Alert system?" CRLF CRLF
            "NOTE: This action will flush the Real-time Database."},
    /* 50 */ {38085, "Field contains unallowed character(s)."},
    /* 51 */ {38100, "Insufficient rights (" P1 ")."},
    /* 52 */ {38101, "Reference error in Group Definition Set '" P1 "'" CRLF P2 "."},
    /* 53 */ {38102, "String '" P1 "' not found."},
    /* 54 */ {38103, "Complete Set searched."},
    /* 55 */ {38104, "All Rules searched."},
    /* 56 */
    {38105, "Tree Item '" P1 "' doesn't exist anymore, it is advised to refresh the System and Audit panes."},
    /* 57 */ {38106, "Enter a value between " P1 " and " P2 "."},
    /* 58 */ {38107, "Invalid Agent ID, use " P1 "n"},
    /* 59 */ {38108, "Machine not found."},
    /* 60 */
    {38109, "By deleting machine '" P1
            "' collected events of this machine that have not been archived, will be lost."},
    /* 61 */ {38110, "Machine '" P1 "' was already deleted, System pane will be refreshed."},
    /* 62 */ {38111, "Invalid current password."},
    /* 63 */ {38112, "New password and confirmation do not match," CRLF "enter new password again."},
    /* 64 */ {38113, "Maximum number of supported items exceeded."},
    /* 65 */
    // What is wrong and what to do first; the number and its source on the details line.
    {38114,
     P2 "." CRLF CRLF
        "Check the file name and its folder, or pick the file with Browse..., then press OK again." CRLF CRLF
        "Details: Error " P1 " from File Search"},
    /* 66 */
    {38115, "Console[.EXE] [/DetectOS] [/Demo] [/TraceOn] [/TraceOff] [{/H | ?}]" CRLF CRLF "/DetectOS" TAB
            "Switch on Automatic OS detection at New Machine definition." CRLF TAB TAB
            "Vorlane MC remains in this mode until 'Console.ini' file has been adapted." CRLF "/Demo" TAB
            "Demo mode." CRLF "/TraceOn" TAB "Logging of internal messages on." CRLF TAB TAB
            "Vorlane MC remains in this mode until /TraceOff is detected." CRLF "/TraceOff" TAB
            "Tracing off." CRLF TAB TAB "Vorlane MC remains in this mode until /TraceOn is detected." CRLF
            "/H | ?" TAB TAB "This message."},
    /* 67 */ {38116, "Not a valid field value."},
    /* 68 */ {38117, "Not a correct address."},
    /* 69 */ {38118, "No " P1 " defined."},
    /* 70 */ {38119, P1},
    /* 71 */ {38120, "'" P1 "' cannot be combined with '" P2 "'."},
    /* 72 */ {38121, "Role cannot be revoked."},
    /* 73 */ {38122, "Group Significance table not found (error opening " P1 "); empty table added."},
    /* 74 */ {38123, "Error reading file '" P1 "'." CRLF CRLF "Error " P2 " from " P3},
    /* 75 */ {38124, "Error " P1 " from " P2},
    /* 76 */ {38125, "Value for '" P1 "' cannot be empty."},
    /* 77 */
    {38132, "Event Source '" P1
            "' is also connected to another GEM Database. Do you realy want to change its schedule?"},
    /* 78 */ {38130, "Invalid username."},
    /* 79 */ {38131, "Invalid password."},
    /* 80 */
    {38126, "Could not verify whether the Administrator credentials you provided exist." CRLF CRLF
            "Continue anyway?"},
    /* 81 */
    {38127, "The Policy Name '" P1 "' may already exist or contain illegal characters." CRLF CRLF
            "Only a-z, A-Z, 0-9, '-', '_', '$', '#' and spaces are allowed."},
    /* 82 */ {38128, "The connection to the server is lost." CRLF CRLF "Attempt to restore?"},
    /* 83 */ {38133, "The server session is lost." CRLF CRLF "Attempt to restore?"},
    /* 84 */
    {38129, "The server connection was interrupted and is now restored." CRLF CRLF
            "You may want to issue a screen refresh to prevent anomalies."},
    /* 85 */
    {30001, "You want to remove the last platform from GEM database '" P1 "'." CRLF
            "This action will set the Load Schedule of '" P1 "' at 'Never'." CRLF "Do you want to continue?"},
    /* 86 */
    {38134, "The Host Name or IP address you have entered could not be resolved to a valid netbios name." CRLF
            "The netbios name cannot contain dots (.)"},
    /* 87 */ {38135, "The name of the computer should be less than 32 characters"},
    /* 88 */
    {38136, "Event source name '" P1 "' for the audited machine '" P2 "'" CRLF
            " is already in use and should be changed."},
    /* 89 */
    {33021, "Warning: Database '" P1 "' is currently loaded. All data will be lost if you proceed. " CRLF
            "Continue?"},
    /* 90 */
    {38138, "Cannot create database: The maximum number of " P1 " GEM databases is reached." CRLF
            "Before creating a new database, one of the existing databases will have to be deleted first."},
}};

#undef P1
#undef P2
#undef P3
#undef CRLF
#undef TAB
#undef APP_TITLE
#undef UNDOCUMENTED

// Matched exactly, with case and without inner blanks; a variant such as "(PAR)" counts as
// ordinary text.
constexpr std::string_view kParMarker = "(par)";

// Strips the space character only; tabs and line breaks stay. The result is a view into the
// argument, so it must not outlive that text.
std::string_view TrimBlanks(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    // Text of blanks alone ends here; going on would call substr with npos as its start, which
    // throws.
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

MessageRecord GetHelpMsgAndContextID(int32_t number, std::string_view par1, std::string_view par2,
                                     std::string_view par3) {
    MessageRecord record;
    // Checked before the number is used as an index. With 91 entries, -1 and 91 both get the
    // undocumented record, while 0 and 90 are the first and last valid numbers.
    if (number < 0 || number >= static_cast<int32_t>(kCatalogue.size())) {
        record.HelpContextID = kUndocumentedHelpContextID;
        record.Text = kUndocumentedText;
        return record;
    }
    const CatalogueEntry& entry = kCatalogue[static_cast<size_t>(number)];
    record.HelpContextID = entry.helpContextID;
    // Copies the text in one pass and puts a parameter in at each marker, as often as the marker
    // occurs. Message 57 with "1" and "100" becomes "Enter a value between 1 and 100." A parameter
    // whose marker is absent from the text is dropped, an empty one leaves a gap, and entry 26,
    // whose text is empty, gives an empty string.
    for (const char* p = entry.text; *p; ++p) {
        switch (*p) {
            case '\x01':
                record.Text += par1;
                break;
            case '\x02':
                record.Text += par2;
                break;
            case '\x03':
                record.Text += par3;
                break;
            default:
                record.Text += *p;
        }
    }
    return record;
}

// Cuts the string at its markers; each parameter runs from the end of one marker to the start of
// the next or to the end of the string. For "((par) a (par) b)" the outer parentheses go first,
// leaving "(par) a (par) b", with markers at 0 and 8. The stretches " a " and " b" are then
// trimmed to "a" and "b". Text before the first marker is ignored.
std::vector<std::string> GetParFromDescr(std::string_view descr) {
    if (descr.size() > 1) {
        // Only a doubled parenthesis shows an outer wrapper; a single one at the start belongs to
        // the first marker and must stay, or that marker would not be found.
        if (descr.starts_with("((")) descr.remove_prefix(1);
        if (descr.ends_with(')')) descr.remove_suffix(1);
    }
    std::vector<std::string> parameters;
    size_t at = descr.find(kParMarker);
    while (at != std::string_view::npos) {
        size_t start = at + kParMarker.size();
        size_t next = descr.find(kParMarker, start);
        std::string_view stretch =
            descr.substr(start, next == std::string_view::npos ? descr.npos : next - start);
        // An empty stretch is still added, so later parameters keep their places: "((par)(par) b)"
        // gives an empty first element and "b" as the second.
        parameters.emplace_back(TrimBlanks(stretch));
        at = next;
    }
    return parameters;
}

int32_t EngineErrorCode(int32_t number) {
    // Both bounds are negative, so the subtraction cannot overflow and the result is at least 1.
    // For example 0x80040005, which is -2147221499 as a signed number, becomes 5. Ordinary
    // positive numbers, the base itself and values below it, such as 0x80004005, pass unchanged.
    if (number > rt::vbObjectError && number < 0) return number - rt::vbObjectError;
    return number;
}

MessageRecord GetFeedbackMessage(int32_t number, std::string_view parameters) {
    std::vector<std::string> p;
    if (!parameters.empty()) p = GetParFromDescr(parameters);
    // Pads the list with empty strings to at least three elements, because p[0] to p[2] are read
    // next whatever the string held. Taking the maximum keeps a longer list whole; its further
    // elements are simply not used.
    p.resize(std::max<size_t>(p.size(), 3));
    return GetHelpMsgAndContextID(number, p[0], p[1], p[2]);
}

int32_t GetFeedbackStyle(int32_t style) {
    // The icon values start at 16, so a style below that holds only a button choice and the icon
    // can be added without disturbing it. Yes/No, 4, becomes 52 before the Help flag, while 20
    // already carries the critical icon and gains only the flag.
    if (style < ui::vbCritical) style += ui::vbExclamation;
    return style | ui::vbMsgBoxHelpButton;
}

std::string GetFeedbackCaption(std::string_view title) {
    return std::string(title.empty() ? kApplicationTitle : title);
}

std::string GetKindHint(int32_t kind) {
    switch (kind) {
        case 3:
            return "HINT: Retry last command.";
        case 4:
            return "HINT: Restart the Vorlane Management Console and retry last command(s).";
        case 5:
            return "HINT: Close the Vorlane Management Console and reconfigure your system.";
        // Kinds 1 and 2, and numbers outside the range, have no fixed hint. The empty string tells
        // the caller so.
        default:
            return {};
    }
}

std::string FormatErrorWithSource(std::string_view text, int32_t code, std::string_view source) {
    // Trailing breaks and spaces would add to the two line breaks put in below and widen the gap.
    // Text made up of nothing else becomes empty here, and the details line then stands alone
    // without a leading gap.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    std::string out(text);
    if (!out.empty()) {
        out += kCrLf;
        out += kCrLf;
    }
    // The code is printed as a signed decimal just as it was passed; removing the engine's base is
    // left to EngineErrorCode. "Not found." with code 5 and source "Engine" ends in "Details:
    // Error 5 from Engine", and an empty source leaves out the " from " part.
    out += "Details: Error " + std::to_string(code);
    if (!source.empty()) {
        out += " from ";
        out += source;
    }
    return out;
}

ErrorRecord GetErrInfo() {
    const rt::ErrObject& err = rt::Err();
    // Filled by position, so this list must follow the field order of ErrorRecord. Description and
    // Source are both text, and swapping them would still compile. The strings are copied, so the
    // record keeps its values when the current error changes later.
    return ErrorRecord{err.Number, err.Description, err.Source, err.HelpFile, err.HelpContext};
}

void RaiseErrInfo(const ErrorRecord& record) {
    // Raise takes the source before the description, the reverse of their order in the record. The
    // function is declared noreturn, so control must leave through this call; returning from it
    // would be undefined behaviour.
    rt::Err().Raise(record.Number, record.Source, record.Description, record.HelpFile, record.HelpContext);
}

}  // namespace ErrorFeedback
