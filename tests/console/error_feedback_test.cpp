/*
 * Checks the helpers that turn an error or message number and its parameters into the text a user
 * sees. Parameters travel inside a description string behind "(par)" markers; GetParFromDescr
 * splits them out, and the catalogue puts up to three of them into the message chosen by number.
 * EngineErrorCode, the style, caption and hint helpers and FormatErrorWithSource supply the other
 * parts of a message box or error dialog. Most tests are plain input and output and need no
 * set-up. The last one works on the shared rt::Err() object, so it clears that before, between and
 * after its steps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ErrorFeedback.h"
#include "rt/Error.h"

namespace {

using namespace ErrorFeedback;

// Expected text of message 66, kept out of the table for its length. The comparison is exact, so
// the tabs and the \r\n pairs are part of the expectation. It contains none of the three parameter
// words, so the test parameters leave no trace in it.
constexpr const char* kCommandLineHelp =
    "Console[.EXE] [/DetectOS] [/Demo] [/TraceOn] [/TraceOff] [{/H | ?}]\r\n\r\n/DetectOS\tSwitch on "
    "Automatic OS detection at New Machine definition.\r\n\t\tVorlane MC remains in this mode until "
    "'Console.ini' file has been adapted.\r\n/Demo\tDemo mode.\r\n/TraceOn\tLogging of internal messages "
    "on.\r\n\t\tVorlane MC remains in this mode until /TraceOff is detected.\r\n/TraceOff\tTracing "
    "off.\r\n\t\tVorlane MC remains in this mode until /TraceOn is detected.\r\n/H | ?\t\tThis message.";

// One catalogue entry as a caller gets it: the number asked for, its help context and the finished
// text.
struct CatalogueCase {
    int32_t number;
    int32_t helpContextID;
    const char* text;  // with the parameters "first", "second", "third"
};

// The parameters are passed as the words "first", "second" and "third", so a row shows where each
// one lands. Number 65 uses the second before the first, 85 uses the first twice, and in 58 it
// stands directly before an "n". Help contexts can't be computed from the number: 47 has 38083 but
// 48 has 38082, 49 has 36610, and 5 and 22 share 38998.
const CatalogueCase kCatalogueCases[] = {
    {0, 38000, "Invalid field value."},
    {1, 38002, "No default browser available."},
    {2, 38004, "Invalid URL."},
    {3, 38005, "No default email client available."},
    {4, 38006, "Invalid time interval."},
    {5, 38998, "Undocumented error code received."},
    {6, 38008, "Invalid Condition name."},
    {7, 38010, "Reference check finished. Error(s) encountered."},
    {8, 38012, "The Real Time Alert system also requires a Real-time Event Source Actuator platform."},
    {9, 38014, "Database 'first' will be exclusively held for Real Time Alert maintenance.\r\nContinue?"},
    {10, 38016, "First define a Flush Schedule."},
    {11, 38018, "Value for 'first' exceeds second characters.\r\n(Current length: third characters.)"},
    {12, 38020, "Unsupported schedule."},
    {13, 38022,
     "The Collect Schedule frequency should be at least similar to the Load Schedule "
     "frequency.\r\nContinue?"},
    {14, 38024,
     "The Machine configuration file has been saved on the Vorlane Server.\r\nDo you want to save a local "
     "copy of this file?"},
    {15, 38026,
     "Resetting a Real-time Database, requires a restart of this console.\r\nAfter restarting, the database "
     "should be loaded and unloaded before its state is normal again.\r\nDo you want to continue?"},
    {16, 38028,
     "Database reset to normal.\r\nFirst restart the Vorlane Management Console. Load and clear database "
     "'first' prior to use as a GEM database."},
    {17, 38030, "First define a Policy Source Collect schedule."},
    {18, 38032, "First set the Policy Source Collect schedule to a value different than 'Never'."},
    {19, 38034, "Defined OS differs from automatically detected OS.\r\nContinue?"},
    {20, 38036, "First select an Operating system."},
    {21, 38041, "Unable to get machine from first."},
    {22, 38998, "Undocumented error code received."},
    {23, 38038, "Unable to open Database Policy."},
    {24, 38040, "No GEM databases present."},
    {25, 38042, "Unable to create root object from first."},
    {26, 38043, ""},
    {27, 38044, "Internal error."},
    {28, 38046, "Out of memory."},
    {29, 38048, "Invalid argument."},
    {30, 38050, "ActiveX module 'Quenlow.dll' not found or not registered."},
    {31, 38052, "Invalid time period."},
    {32, 38054,
     "It is advised that only experienced users carry out this operation. It can also be time "
     "consuming.\r\nDo you want to continue?"},
    {33, 38056, "Incorrect username or old password."},
    {34, 38057, "Invalid User."},
    {35, 38058, "User has no permission to use the first.\r\nLogin as a different user?"},
    {36, 38060,
     "The Root password was successfully changed.\r\n\r\nNOTE: When other Vorlane Servers or a Vorlane "
     "Consolidation Server share this database instance and Root user, the password should be changed "
     "on those servers as well."},
    {37, 38062, "Automatic define default Event Source failed. Define manually."},
    {38, 38064, "Unable to read key in registry."},
    {39, 38066, "Unable to open key first in registry."},
    {40, 38068, "Unable to delete key in registry."},
    {41, 38070, "Unable to find value in registry."},
    {42, 38072, "Unable to set value in registry."},
    {43, 38074, "Unable to select Key(s) in registry."},
    {44, 38076, "Unable to select Value(s) in registry."},
    {45, 38078, "Unable to close Key in registry."},
    {46, 38080, "Unable to delete Value in registry."},
    {47, 38083, "This option requires a new install of the Vorlane Management Console."},
    {48, 38082,
     "A (remotely) reset of Real-time Database 'first' was detected.\r\nIt is advised to RESTART the Vorlane "
     "Management Console."},
    {49, 36610,
     "Use this Policy immediately for the Real Time Alert system?\r\n\r\nNOTE: This action will flush the "
     "Real-time Database."},
    {50, 38085, "Field contains unallowed character(s)."},
    {51, 38100, "Insufficient rights (first)."},
    {52, 38101, "Reference error in Group Definition Set 'first'\r\nsecond."},
    {53, 38102, "String 'first' not found."},
    {54, 38103, "Complete Set searched."},
    {55, 38104, "All Rules searched."},
    {56, 38105,
     "Tree Item 'first' doesn't exist anymore, it is advised to refresh the System and Audit panes."},
    {57, 38106, "Enter a value between first and second."},
    {58, 38107, "Invalid Agent ID, use firstn"},
    {59, 38108, "Machine not found."},
    {60, 38109,
     "By deleting machine 'first' collected events of this machine that have not been archived, will be "
     "lost."},
    {61, 38110, "Machine 'first' was already deleted, System pane will be refreshed."},
    {62, 38111, "Invalid current password."},
    {63, 38112, "New password and confirmation do not match,\r\nenter new password again."},
    {64, 38113, "Maximum number of supported items exceeded."},
    {65, 38114,
     "second.\r\n\r\nCheck the file name and its folder, or pick the file with Browse..., then press OK "
     "again.\r\n\r\nDetails: Error first from File Search"},
    {66, 38115, kCommandLineHelp},
    {67, 38116, "Not a valid field value."},
    {68, 38117, "Not a correct address."},
    {69, 38118, "No first defined."},
    {70, 38119, "first"},
    {71, 38120, "'first' cannot be combined with 'second'."},
    {72, 38121, "Role cannot be revoked."},
    {73, 38122, "Group Significance table not found (error opening first); empty table added."},
    {74, 38123, "Error reading file 'first'.\r\n\r\nError second from third"},
    {75, 38124, "Error first from second"},
    {76, 38125, "Value for 'first' cannot be empty."},
    {77, 38132,
     "Event Source 'first' is also connected to another GEM Database. Do you realy want to change its "
     "schedule?"},
    {78, 38130, "Invalid username."},
    {79, 38131, "Invalid password."},
    {80, 38126,
     "Could not verify whether the Administrator credentials you provided exist.\r\n\r\nContinue anyway?"},
    {81, 38127,
     "The Policy Name 'first' may already exist or contain illegal characters.\r\n\r\nOnly a-z, A-Z, 0-9, "
     "'-', '_', '$', '#' and spaces are allowed."},
    {82, 38128, "The connection to the server is lost.\r\n\r\nAttempt to restore?"},
    {83, 38133, "The server session is lost.\r\n\r\nAttempt to restore?"},
    {84, 38129,
     "The server connection was interrupted and is now restored.\r\n\r\nYou may want to issue a screen "
     "refresh to prevent anomalies."},
    {85, 30001,
     "You want to remove the last platform from GEM database 'first'.\r\nThis action will set the Load "
     "Schedule of 'first' at 'Never'.\r\nDo you want to continue?"},
    {86, 38134,
     "The Host Name or IP address you have entered could not be resolved to a valid netbios name.\r\nThe "
     "netbios name cannot contain dots (.)"},
    {87, 38135, "The name of the computer should be less than 32 characters"},
    {88, 38136,
     "Event source name 'first' for the audited machine 'second'\r\n is already in use and should be "
     "changed."},
    {89, 33021,
     "Warning: Database 'first' is currently loaded. All data will be lost if you proceed. \r\nContinue?"},
    {90, 38138,
     "Cannot create database: The maximum number of first GEM databases is reached.\r\nBefore creating a new "
     "database, one of the existing databases will have to be deleted first."},
};

// Walks numbers 0 to 90 with the same three parameters, also for messages that use fewer, which
// shows that surplus parameters are ignored. Kind stays 0 for each entry.
TEST(MessageCatalogue, EveryNumberHasItsTextAndHelpContext) {
    for (const CatalogueCase& c : kCatalogueCases) {
        // The checks below are EXPECTs, so a wrong row doesn't stop the loop; the trace puts the
        // message number in the failure output, which otherwise would not say which row it was.
        SCOPED_TRACE(c.number);
        MessageRecord r = GetHelpMsgAndContextID(c.number, "first", "second", "third");
        EXPECT_EQ(r.Kind, 0);
        EXPECT_EQ(r.HelpContextID, c.helpContextID);
        EXPECT_EQ(r.Text, c.text);
    }
}

// 5 and 22 lie inside the catalogue's range but answer just like 91, the first number past its
// end. Negative numbers and both int32_t limits have to give the same fallback record.
TEST(MessageCatalogue, UnknownNumbersAreUndocumented) {
    for (int32_t n : {5, 22, 91, 1000, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(n);
        MessageRecord r = GetHelpMsgAndContextID(n, "first", "second", "third");
        EXPECT_EQ(r, (MessageRecord{0, 38998, "Undocumented error code received."}));
    }
    // Number 26 is a known message whose text is empty. It keeps its own help context 38043, so an
    // empty text must not be read as "number unknown".
    EXPECT_EQ(GetHelpMsgAndContextID(26, "first"), (MessageRecord{0, 38043, ""}));
}

// Parameters left out count as empty strings, and the fixed text around them stays as it is.
// Message 11 given just a name therefore has two spaces in "exceeds  characters", where the second
// parameter would stand.
TEST(MessageCatalogue, MissingParametersAreEmpty) {
    EXPECT_EQ(GetHelpMsgAndContextID(70).Text, "");
    EXPECT_EQ(GetHelpMsgAndContextID(70, "exactly this").Text, "exactly this");
    EXPECT_EQ(GetHelpMsgAndContextID(11, "Name").Text,
              "Value for 'Name' exceeds  characters.\r\n(Current length:  characters.)");
    // Message 80 takes no parameters, so passing three empty ones gives its plain text.
    EXPECT_EQ(
        GetHelpMsgAndContextID(80, "", "", "").Text,
        "Could not verify whether the Administrator credentials you provided exist.\r\n\r\nContinue anyway?");
    // The quotes of message 81 stay around the empty name; they belong to the message, not to the
    // parameter.
    EXPECT_EQ(GetHelpMsgAndContextID(81, "", "", "").Text,
              "The Policy Name '' may already exist or contain illegal characters.\r\n\r\n"
              "Only a-z, A-Z, 0-9, '-', '_', '$', '#' and spaces are allowed.");
}

TEST(MessageCatalogue, ParametersAreInsertedVerbatim) {
    // Parameters carrying control bytes or marker-like text are not substituted again.
    EXPECT_EQ(GetHelpMsgAndContextID(71, "\x02", "(par) x").Text,
              "'\x02' cannot be combined with '(par) x'.");
    // One parameter fills both places in message 85, so the caller passes the database name once.
    EXPECT_EQ(GetHelpMsgAndContextID(85, "GEM1").Text,
              "You want to remove the last platform from GEM database 'GEM1'.\r\n"
              "This action will set the Load Schedule of 'GEM1' at 'Never'.\r\nDo you want to continue?");
}

// A description string and the parameters expected from it, in their order. An empty list means
// that no marker was recognised.
struct SplitCase {
    const char* descr;
    std::vector<std::string> expected;
};

// The rules these rows fix: one ")" at the very end is dropped, the rest is cut at each lower-case
// "(par)", text before the first marker is ignored, and spaces around a piece are trimmed while
// tabs stay. "((par)a))" loses its last ")" and becomes "((par)a)"; the cut leaves "a)".
// "(par)(par)x" gives an empty first parameter, which is kept so that the next one holds its
// position. There is no limit of three here: the last row returns five.
TEST(GetParFromDescr, Cases) {
    const SplitCase cases[] = {
        {"Error Message", {}},
        {"", {}},
        {"(", {}},
        {"(par) LABHOST1", {"LABHOST1"}},
        {"(par) LABHOST1 (par) GEM2", {"LABHOST1", "GEM2"}},
        {"((par) LABHOST1 (par) GEM2)", {"LABHOST1", "GEM2"}},
        {"(par) Anna (par) LABHOST1 (par) GEM2", {"Anna", "LABHOST1", "GEM2"}},
        {"((par) alpha (par) beta)", {"alpha", "beta"}},
        {"((par) one word)", {"one word"}},
        {"(PAR) alpha (Par) beta", {}},
        {"ignored (par) a", {"a"}},
        {"((par)a))", {"a)"}},
        {"(par) a)", {"a"}},
        {"((par) a", {"a"}},
        {"(par)", {}},  // the closing ")" is dropped first
        {"(par)(par)x", {"", "x"}},
        {"(par)\ta\t", {"\ta\t"}},
        {"(par) a (par) b (par) c (par) d (par) e", {"a", "b", "c", "d", "e"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.descr);
        EXPECT_EQ(GetParFromDescr(c.descr), c.expected);
    }
}

// Numbers between vbObjectError (-2147221504) and 0, both excluded, carry a code as an offset and
// get vbObjectError subtracted; the others come back unchanged. So -2147208500 gives 13004, and -1
// gives 2147221503, which still fits an int32_t. vbObjectError itself is not reduced to 0, which
// would read as no error. INT32_MIN lies below the range and is not shifted either.
TEST(EngineErrorCode, Cases) {
    const struct {
        int32_t number;
        int32_t code;
    } cases[] = {
        {rt::vbObjectError + 13004, 13004},
        {rt::vbObjectError + 1, 1},
        {rt::vbObjectError, rt::vbObjectError},
        {rt::vbObjectError - 1, rt::vbObjectError - 1},
        {INT32_MIN, INT32_MIN},
        {-1, -1 - rt::vbObjectError},
        {0, 0},
        {91, 91},
        {60000, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(EngineErrorCode(c.number), c.code);
    }
}

// The second argument is a marked description like those split above. Text without a marker yields
// no parameter, so "no markers" leaves the quotes of message 53 empty and is not shown itself.
TEST(FeedbackBox, MessageFromParameterString) {
    EXPECT_EQ(GetFeedbackMessage(53, "").Text, "String '' not found.");
    EXPECT_EQ(GetFeedbackMessage(53, "no markers").Text, "String '' not found.");
    EXPECT_EQ(GetFeedbackMessage(53, "((par) needle)").Text, "String 'needle' not found.");
    // The pieces fill message 74 in order: a.txt is the file, 53 the error number and Open the
    // source.
    EXPECT_EQ(GetFeedbackMessage(74, "((par) a.txt (par) 53 (par) Open)").Text,
              "Error reading file 'a.txt'.\r\n\r\nError 53 from Open");
    // More parameters than a message takes: the first three still make the message.
    MessageRecord r = GetFeedbackMessage(74, "((par) a.txt (par) 53 (par) Open (par) extra)");
    EXPECT_EQ(r.Text, "Error reading file 'a.txt'.\r\n\r\nError 53 from Open");
    EXPECT_EQ(r.HelpContextID, 38123);
}

// A style without an icon gets 48, and the Help flag 16384 is added: 0 becomes 16432 and 1 becomes
// 16433. 305 already contains 48, and 36 and 16 bring an icon of their own, so they gain the flag
// alone. A style that arrives with the flag is returned untouched, so 16384 doesn't get an icon
// either.
TEST(FeedbackBox, StyleAndCaption) {
    const struct {
        int32_t given;
        int32_t shown;
    } styles[] = {
        {0, 48 + 16384},  {1, 1 + 48 + 16384}, {305, 305 + 16384},     {36, 36 + 16384},
        {16, 16 + 16384}, {16384, 16384},      {16384 + 1, 16384 + 1},  // the Help flag already set is not
                                                                        // added twice
    };
    for (const auto& s : styles) {
        SCOPED_TRACE(s.given);
        EXPECT_EQ(GetFeedbackStyle(s.given), s.shown);
    }
    // An empty caption falls back to the product title; a caption the caller gives is used as it
    // is.
    EXPECT_EQ(GetFeedbackCaption(""), "Vorlane Management Console");
    EXPECT_EQ(GetFeedbackCaption("Options"), "Options");
}

// Trailing line breaks are cut off the message before the details follow after one blank line. The
// gap is therefore the same whether the message ended in two breaks, as in the first case, or in
// none, as in the second.
TEST(ErrorDialogText, HeadingAndHints) {
    EXPECT_EQ(FormatErrorWithSource("msg\r\n\r\n", 13004, "clsAgent"),
              "msg\r\n\r\nDetails: Error 13004 from clsAgent");
    // An empty source drops the word "from" as well.
    EXPECT_EQ(FormatErrorWithSource("msg\r\nHINT: Retry.", 91, ""),
              "msg\r\nHINT: Retry.\r\n\r\nDetails: Error 91");
    // With nothing but line breaks in the message, the details line stands alone with no blank
    // line before it. vbObjectError appears as its plain negative value.
    EXPECT_EQ(FormatErrorWithSource("\r\n", rt::vbObjectError, "x"), "Details: Error -2147221504 from x");
    // Kinds 3, 4 and 5 have a fixed hint. Kinds 1 and 2 have none, and neither have 0 and 6, the
    // values just outside the range 1 to 5.
    EXPECT_EQ(GetKindHint(1), "");
    EXPECT_EQ(GetKindHint(2), "");
    EXPECT_EQ(GetKindHint(3), "HINT: Retry last command.");
    EXPECT_EQ(GetKindHint(4), "HINT: Restart the Vorlane Management Console and retry last command(s).");
    EXPECT_EQ(GetKindHint(5), "HINT: Close the Vorlane Management Console and reconfigure your system.");
    EXPECT_EQ(GetKindHint(0), "");
    EXPECT_EQ(GetKindHint(6), "");
}

// Round trip: raise an error, save it, clear the current one, raise the saved copy and compare all
// five fields. The order differs between the two sides: Raise takes the source before the
// description, ErrorRecord holds the description before the source. Both are text, so a swap would
// still compile.
TEST(ErrorRecord, SavedAndRaisedAgain) {
    rt::Err().Clear();
    try {
        // Raise both throws and fills rt::Err(). The exception is dropped here and the record is
        // read from rt::Err() afterwards, which works because catching an error does not clear it.
        rt::Err().Raise(rt::vbObjectError + 1604, "Error Cause", "Test error", "help.chm", 38000);
    } catch (const rt::Error&) {
    }
    ErrorRecord saved = GetErrInfo();
    EXPECT_EQ(saved, (ErrorRecord{rt::vbObjectError + 1604, "Test error", "Error Cause", "help.chm", 38000}));
    // Without this, the final comparison could pass on values left from the first raise, even if
    // RaiseErrInfo set nothing.
    rt::Err().Clear();
    try {
        RaiseErrInfo(saved);
        // Reached when RaiseErrInfo returns normally. FAIL also leaves the test body, so the
        // closing Clear doesn't run then.
        FAIL() << "no raise";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), saved.Number);
        EXPECT_EQ(e.Source(), "Error Cause");
        EXPECT_EQ(e.Description(), "Test error");
        EXPECT_EQ(e.HelpFile(), "help.chm");
        EXPECT_EQ(e.HelpContext(), 38000);
    }
    // The saved error is current again after the raise, not merely thrown.
    EXPECT_EQ(GetErrInfo(), saved);
    rt::Err().Clear();
}

}  // namespace
