/*
 * Drives HandleError and its helpers against a fake engine and frame, from the current error to
 * what the user and the log get. A test registers messages or failures in the fake engine, scripts
 * the dialogs and boxes it expects, makes an error current with SetError and then calls the
 * handler. The handler translates the error, logs it, shows the dialog if the kind or the flag
 * asks for that and, on a lost connection or session, goes on to the recovery question. Scripts
 * have to be in place before the call, because a modal dialog without one shows up in Failures().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorPathFakes.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/frmError.h"
#include "rt/Error.h"
#include "ui/UI.h"

namespace {

using namespace ErrorFeedback;
using errpathtest::ErrorPathTest;

constexpr int32_t kCode = 1003;
// Engine errors arrive offset by vbObjectError; the dialog and the log are expected to show the
// bare code 1003.
const int32_t kNumber = rt::vbObjectError + kCode;
constexpr const char* kSource = "VRDENG50";
// Carries one marked parameter. It is cut out as "GEM1" and put in place of {1} in the registered
// text, which gives kMessage; the words before the marker are not shown.
constexpr const char* kDescription = "The name is in use ((par) GEM1)";
constexpr const char* kMessage = "The name 'GEM1' is already in use.";
constexpr const char* kTitle = "Vorlane Management Console";
// The dialog's text: what is wrong first, the number and the source on a details line.
std::string WithDetails(const std::string& text, const std::string& details = "Error 1003 from VRDENG50") {
    std::string shown = text;
    while (!shown.empty() && (shown.back() == '\r' || shown.back() == '\n')) shown.pop_back();
    // Text that was nothing but line breaks is empty by now and gets no blank line, so the details
    // stand alone. That is the case for a shown kind 2 error without a hint.
    return shown + (shown.empty() ? "" : "\r\n\r\n") + "Details: " + details;
}

// One call of HandleError and its outcome. The flag is its third argument and makes an internal
// error, kind 2, appear on screen; dialogText is null where no dialog is expected.
struct MatrixCase {
    int32_t kind;  // as the engine classes the code; 0 and 7 are kinds it does not give
    bool flag;
    const char* hint;
    bool shown;
    int32_t icon, eventType;
    const char* dialogText;  // before the details
    const char* hintBack;    // the hint as the caller gets it back
};

// Kind 1 is shown with the caller's hint. Kind 2 needs the flag, and even then the dialog leaves
// the message out: a line break, the hint and the details are all it holds. Kinds 3 to 5 put a
// fixed hint, led by two line breaks, in place of the caller's. With the break after the message
// that makes three, as in the kind 3 row, where "Check the name." disappears.
const MatrixCase kMatrix[] = {
    {1, false, "", true, 16, 1, "The name 'GEM1' is already in use.\r\n", ""},
    {1, true, "Check the name.", true, 16, 1, "The name 'GEM1' is already in use.\r\nCheck the name.",
     "Check the name."},
    {2, false, "", false, 32, 2, nullptr, ""},
    {2, false, "Check the name.", false, 32, 2, nullptr, "Check the name."},
    {2, true, "", true, 32, 2, "\r\n", ""},
    {2, true, "Check the name.", true, 32, 2, "\r\nCheck the name.", "Check the name."},
    {3, false, "Check the name.", true, 16, 1,
     "The name 'GEM1' is already in use.\r\n\r\n\r\nHINT: Retry last command.",
     "\r\n\r\nHINT: Retry last command."},
    {4, true, "", true, 16, 1,
     "The name 'GEM1' is already in use.\r\n\r\n\r\nHINT: Restart the Vorlane Management Console and retry "
     "last "
     "command(s).",
     "\r\n\r\nHINT: Restart the Vorlane Management Console and retry last command(s)."},
    {5, false, "", true, 16, 1,
     "The name 'GEM1' is already in use.\r\n\r\n\r\nHINT: Close the Vorlane Management Console and "
     "reconfigure "
     "your system.",
     "\r\n\r\nHINT: Close the Vorlane Management Console and reconfigure your system."},
    // Kinds the engine does not give count as kind 1: shown and logged, never dropped.
    {0, false, "", true, 16, 1, "The name 'GEM1' is already in use.\r\n", ""},
    {7, true, "Check the name.", true, 16, 1, "The name 'GEM1' is already in use.\r\nCheck the name.",
     "Check the name."},
};

// Runs one row at a time through the full handler. Each kind is logged, shown or not, and the
// logged text is the full message even for kind 2, whose dialog omits it.
TEST_F(ErrorPathTest, HandleErrorByKindFlagAndHint) {
    for (const MatrixCase& c : kMatrix) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " flag " + std::to_string(c.flag) + " hint '" +
                     c.hint + "'");
        // Clears what the previous row left, since the checks below expect exactly one log entry
        // and at most one dialog per row.
        Reset();
        engine.messages[kCode] = {c.kind, 39103, "The name '{1}' is already in use."};
        // Scripted for the shown rows alone, so a dialog in one of the others is caught by the
        // Failures() check.
        if (c.shown) ExpectDialog();
        SetError(kNumber, kSource, kDescription);

        // Both strings go in and come back: the empty caption returns as the default title, and
        // the hint returns as hintBack, which for kinds 3 to 5 is the fixed one and not the
        // caller's.
        std::string caption, hint = c.hint;
        HandleError(caption, 48, c.flag, hint);

        ASSERT_EQ(engine.log.size(), 1u);
        EXPECT_EQ(engine.log[0].message, kMessage);
        EXPECT_EQ(engine.log[0].code, kCode);
        EXPECT_EQ(engine.log[0].icon, c.icon);
        EXPECT_EQ(engine.log[0].eventType, c.eventType);
        EXPECT_EQ(engine.log[0].categoryId, "662");
        EXPECT_EQ(engine.log[0].categoryVersion, "0.1.18.13");
        EXPECT_EQ(gInternalErrors, c.kind == 2);
        EXPECT_EQ(caption, kTitle);
        EXPECT_EQ(hint, c.hintBack);
        EXPECT_TRUE(ui::headless().Failures().empty());
        EXPECT_FALSE(engine.errorDialogOpen);
        if (c.shown) {
            // Guards the shown[0] reads below. As an ASSERT it leaves the whole test, so the
            // remaining rows don't run after a miss.
            ASSERT_EQ(shown.size(), 1u);
            // dialogText is non-null in this branch, which matters because it is turned into a
            // std::string.
            EXPECT_EQ(shown[0].text, WithDetails(c.dialogText));
            EXPECT_EQ(shown[0].caption, kTitle);
            EXPECT_EQ(shown[0].helpContext, 39103);
            EXPECT_EQ(shown[0].icon.index, 1);  // style 48
            EXPECT_TRUE(shown[0].dialogOpenMark);
            EXPECT_EQ(frame.hourglassCancels, 1);
            EXPECT_FALSE(frmError::hasInstance() && frmError::instance().IsLoaded());  // OK unloaded it
            EXPECT_EQ(rt::Err().Number, 0);  // filling the dialog clears the error
        } else {
            // A suppressed error also stays current, so code that runs after the handler can still
            // read it.
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(frame.hourglassCancels, 0);  // the busy indication stays
            EXPECT_EQ(rt::Err().Number, kNumber);
        }
    }
}

// Being known to the engine changes the log entry, icon 0 and event type 1 in place of 32 and 2,
// and keeps gInternalErrors down. It does not change the decision to show, which still follows
// kind 2.
TEST_F(ErrorPathTest, KnownErrorsLogWithoutIconAndSetNoInternalMark) {
    engine.messages[kCode] = {2, 39103, "The name '{1}' is already in use."};
    engine.knownCodes.insert(kCode);
    SetError(kNumber, kSource, kDescription);
    HandleError();
    ASSERT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(engine.log[0].icon, 0);
    EXPECT_EQ(engine.log[0].eventType, 1);
    EXPECT_FALSE(gInternalErrors);
    EXPECT_TRUE(shown.empty());  // still an internal error: not shown without the flag
}

// Style 16 selects icon index 2, where 48 selected index 1. The caller's caption is used in place
// of the default title, and the hint follows the message on its own line.
TEST_F(ErrorPathTest, CriticalStyleShowsTheCriticalIconAndTheCallersCaption) {
    engine.messages[kCode] = {1, 39103, "The name '{1}' is already in use."};
    ExpectDialog();
    SetError(kNumber, kSource, kDescription);
    std::string caption = "Add GEM Database", hint = "The database was not created.";
    HandleError(caption, 16, true, hint);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Add GEM Database");
    EXPECT_EQ(shown[0].icon.index, 2);
    EXPECT_EQ(shown[0].text, WithDetails(std::string(kMessage) + "\r\nThe database was not created."));
}

// heading is the details line without its "Details: " start. engineDescription matters in the rows
// with an empty source.
struct HeadingCase {
    int32_t number;
    const char* source;
    const char* engineDescription;  // the engine's text for the code
    const char* heading;
};

// The source named is the error's own, else the engine's description of the code, else the "from"
// part is left out. vbObjectError is not reduced to 0 but printed in full. These rows register no
// message for their codes, so the text is the raw description "Failed".
TEST_F(ErrorPathTest, TheDetailsLineNamesCodeAndSource) {
    const HeadingCase cases[] = {
        {rt::vbObjectError + 13004, "VRDENG50", "", "Error 13004 from VRDENG50"},
        {91, "vrdgui50", "", "Error 91 from vrdgui50"},
        {rt::vbObjectError, "VRDENG50", "", "Error -2147221504 from VRDENG50"},
        {rt::vbObjectError + 8009, "", "'' is not a valid address.",
         "Error 8009 from '' is not a valid address."},
        {rt::vbObjectError + 8009, "", "", "Error 8009"},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.heading);
        Reset();
        // Set in each row, but of use just for the two rows with code 8009 and an empty source.
        engine.descriptions[8009] = c.engineDescription;
        ExpectDialog();
        SetError(c.number, c.source, "Failed");
        HandleError();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, WithDetails("Failed", c.heading));
    }
}

// A message takes three parameters at most. With four, the engine is not asked for one: dialog and
// log get the description with its markers, and the help context is 0 because no message supplied
// one. GetFeedbackMessage differs here, as it keeps the first three and drops the rest.
TEST_F(ErrorPathTest, FourOrMoreParametersShowTheDescriptionAsItCame) {
    const std::string description = "((par) a (par) b (par) c (par) d)";
    engine.messages[kCode] = {1, 39103, "never asked"};
    ExpectDialog();
    SetError(kNumber, kSource, description);
    HandleError();
    EXPECT_TRUE(engine.messageQueries.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, WithDetails(description));
    EXPECT_EQ(shown[0].helpContext, 0);
    ASSERT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(engine.log[0].message, description);
}

// In unit test mode the error is logged and the hourglass cancelled as usual, but the dialog is
// filled without being shown, so nothing waits for a button. That is why no dialog is scripted,
// and why the dialog is still loaded afterwards.
TEST_F(ErrorPathTest, UnitTestModeFillsTheDialogAndLeavesItHidden) {
    engine.unitTestMode = true;
    engine.messages[kCode] = {1, 39103, "The name '{1}' is already in use."};
    SetError(kNumber, kSource, kDescription);
    HandleError();
    EXPECT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(frame.hourglassCancels, 1);
    EXPECT_TRUE(ui::headless().Failures().empty());  // no modal show was attempted
    ASSERT_TRUE(frmError::hasInstance());
    // This reference is read again after the second HandleError, which works because the same
    // instance is refilled.
    frmError& dialog = frmError::instance();
    EXPECT_TRUE(dialog.IsLoaded());
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(dialog.Labels[1].Caption(), WithDetails(kMessage));
    EXPECT_EQ(dialog.Caption(), kTitle);
    EXPECT_FALSE(engine.errorDialogOpen);

    // The next error fills the same, still hidden dialog.
    SetError(91, "vrdgui50", "Object variable not set");
    HandleError();
    EXPECT_EQ(dialog.Labels[1].Caption(), WithDetails("Object variable not set", "Error 91 from vrdgui50"));
    EXPECT_FALSE(dialog.Visible());
}

// HandleError is entered again from inside the modal dialog of the first call. The inner call has
// to refill the open dialog and return, as the script presses the button only after that.
TEST_F(ErrorPathTest, ASecondErrorFillsTheOpenDialog) {
    engine.messages[kCode] = {1, 39103, "The name '{1}' is already in use."};
    std::string seenSecond;
    ui::headless().ScriptModal("frmError", [&](ui::Form& f) {
        auto& d = static_cast<frmError&>(f);
        // An event handled while the dialog is open reports another error.
        SetError(91, "vrdgui50", "Object variable not set");
        HandleError();
        // Copied before the button is pressed, since OK unloads the dialog.
        seenSecond = d.Labels[1].Caption();
        d.Commands_Click(1);
    });
    SetError(kNumber, kSource, kDescription);
    HandleError();
    EXPECT_EQ(seenSecond, WithDetails("Object variable not set", "Error 91 from vrdgui50"));
    // Both errors reach the log although there was one dialog.
    EXPECT_EQ(engine.log.size(), 2u);
    EXPECT_TRUE(ui::headless().Failures().empty());  // no second modal dialog
    EXPECT_FALSE(engine.errorDialogOpen);
}

// Without the root object the handler gives up: no dialog is created, the busy indication is not
// cancelled, and the error remains current for the caller.
TEST_F(ErrorPathTest, NoRootObjectNothingIsLoggedOrShown) {
    SetErrorPathEngine(nullptr);
    ASSERT_EQ(PublicsVrdgui::Application, nullptr);
    SetError(kNumber, kSource, kDescription);
    HandleError();
    EXPECT_FALSE(frmError::hasInstance());
    EXPECT_EQ(frame.hourglassCancels, 0);
    EXPECT_TRUE(ui::headless().Failures().empty());
    EXPECT_EQ(rt::Err().Number, kNumber);
}

// ---- losses and the recovery ------------------------------------------------------

constexpr int32_t kLostCode = 8019, kSessionCode = 8020;

// Adds two codes that the engine recognises as losses, one for the connection and one for the
// session. Both are kind 4, so they are shown without the flag.
class LossTest : public ErrorPathTest {
  protected:
    void SetUp() override {
        ErrorPathTest::SetUp();
        engine.connectionLostCodes.insert(kLostCode);
        engine.sessionLostCodes.insert(kSessionCode);
        engine.messages[kLostCode] = {4, 39219, "The connection to the server is lost."};
        engine.messages[kSessionCode] = {4, 39220, "The server session is lost."};
    }
    // Counts by a part of the prompt, because the same question can come up more than once and its
    // first sentence depends on the loss.
    int CountBoxes(const std::string& containing) const {
        int n = 0;
        for (const auto& box : ui::headless().MsgBoxes())
            if (box.request.prompt.find(containing) != std::string::npos) ++n;
        return n;
    }
};

// Cancel ends the recovery after one question, and the in-progress mark is down on this way out
// too. Left set, it would keep later losses from being recovered.
TEST_F(LossTest, ALostConnectionIsReportedThenRecoveredOnce) {
    ExpectDialog();
    ui::headless().ScriptMsgBox(ui::vbCancel, "The connection to the server is lost.");
    SetError(rt::vbObjectError + kLostCode, "VRDENG50", "Lost");
    HandleError();
    ASSERT_EQ(shown.size(), 1u);  // the dialog comes first, the question after it
    EXPECT_EQ(CountBoxes("Attempt to restore?"), 1);
    EXPECT_FALSE(engine.reconnectInProgress);
    EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, "Server connection or session lost");
}

// The loss picks the question: a session code asks with message 83, a connection code with 82.
TEST_F(LossTest, ALostSessionAsksWithMessage83) {
    ExpectDialog();
    ui::headless().ScriptMsgBox(ui::vbCancel, "The server session is lost.");
    SetError(rt::vbObjectError + kSessionCode, "VRDENG50", "Lost");
    HandleError();
    EXPECT_EQ(CountBoxes("The server session is lost.\r\n\r\nAttempt to restore?"), 1);
}

// The mark is already set when the loss arrives. The error is still shown, but no question is
// asked and the mark is left alone.
TEST_F(LossTest, NoSecondRecoveryWhileOneRuns) {
    engine.reconnectInProgress = true;
    ExpectDialog();
    SetError(rt::vbObjectError + kLostCode, "VRDENG50", "Lost");
    HandleError();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(CountBoxes("Attempt to restore?"), 0);
    EXPECT_TRUE(engine.reconnectInProgress);  // the running recovery clears it
}

// Each of the five reconnect rounds reports a new loss from inside the recovery. Those errors are
// logged, one outer and five inner making six, but the mark keeps them from asking anything. After
// five rounds without success the question comes back once and Cancel ends it, which gives two
// boxes.
TEST_F(LossTest, ALossReportedDuringTheRecoveryStartsNoOther) {
    engine.unitTestMode = true;  // no modal dialogs: the boxes tell the story
    engine.reconnectAnswers = {2, 2, 2, 2, 2};
    engine.onReconnect = [] {
        SetError(rt::vbObjectError + kLostCode, "VRDENG50", "Lost again");
        HandleError();
    };
    ui::headless().ScriptMsgBox(ui::vbOK, "connection to the server is lost");
    ui::headless().ScriptMsgBox(ui::vbCancel, "connection to the server is lost");
    SetError(rt::vbObjectError + kLostCode, "VRDENG50", "Lost");
    HandleError();
    EXPECT_EQ(engine.reconnectRounds, 5);
    EXPECT_EQ(engine.log.size(), 6u);                 // every error is logged
    EXPECT_EQ(CountBoxes("Attempt to restore?"), 2);  // the one recovery asked twice
    EXPECT_FALSE(engine.reconnectInProgress);
}

// A failing engine must not hide the error. Without GetMessage the text falls back to the error's
// own description and no kind 4 hint appears, while the code 8019 still comes from the number. An
// in-progress mark that can't be read doesn't keep the recovery from starting.
TEST_F(LossTest, FailingEngineCallsStillShowTheDialogAndStartTheRecovery) {
    engine.failing = {
        "LogError",        "GetMessage",   "GetDescription", "IsKnownError", "ReconnectInProgress",
        "ErrorDialogOpen", "UnitTestMode", "Reconnect"};
    ExpectDialog();
    ui::headless().ScriptMsgBox(ui::vbOK, "The connection to the server is lost.");
    SetError(rt::vbObjectError + kLostCode, "VRDENG50", "The connection to the server is lost.");
    EXPECT_NO_THROW(HandleError());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              WithDetails("The connection to the server is lost.", "Error 8019 from VRDENG50"));
    EXPECT_EQ(frame.hourglassCancels, 1);
    EXPECT_EQ(CountBoxes("Attempt to restore?"), 1);  // the failing round ends the recovery
    EXPECT_TRUE(ui::headless().Failures().empty());
}

// Reconnect answer 4 leads on to the rebind, and that step fails. The one counted rebind shows
// that the recovery got that far; the mark must still come down, and no exception may leave
// HandleError.
TEST_F(LossTest, ARecoveryThatFailsHalfwayStillEnds) {
    engine.unitTestMode = true;
    engine.reconnectAnswers = {4};
    frame.failRebind = true;
    ui::headless().ScriptMsgBox(ui::vbOK, "The connection to the server is lost.");
    SetError(rt::vbObjectError + kLostCode, "VRDENG50", "Lost");
    EXPECT_NO_THROW(HandleError());
    EXPECT_EQ(frame.rebinds, 1);
    EXPECT_FALSE(engine.reconnectInProgress);  // a later loss can recover again
}

// ---- the translation and the small procedures -------------------------------------------

TEST_F(ErrorPathTest, ErrorMessageFormatTranslatesTheCurrentError) {
    // The translation on its own, with results coming back through the reference arguments. Icon
    // and event type start at -1 below, so one that was never set would be noticed.
    engine.messages[kCode] = {3, 39103, "The name '{1}' is already in use."};
    // The empty source makes the engine's description of the code take its place. The description
    // holds two parameters although the message uses one; both are passed on.
    SetError(kNumber, "", "((par) GEM1 (par) x)");
    engine.descriptions[kCode] = "The name '' is already in use.";
    std::string message, source, title;
    int32_t code = 0, kind = 0, icon = -1, eventType = -1, help = 0;
    ErrorMessageFormat(message, code, source, kind, icon, eventType, help, title, 48);
    EXPECT_EQ(message, kMessage);
    EXPECT_EQ(code, kCode);
    EXPECT_EQ(source, "The name '' is already in use.");
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(icon, 16);
    EXPECT_EQ(eventType, 1);
    EXPECT_EQ(help, 39103);
    EXPECT_EQ(title, kTitle);
    ASSERT_EQ(engine.messageQueries.size(), 1u);
    // The query as the fake records it: the code, then three parameters, with the missing third
    // one empty.
    EXPECT_EQ(engine.messageQueries[0], "1003|GEM1|x|");
    EXPECT_EQ(rt::Err().Number, kNumber);  // the translation leaves the error current
}

TEST_F(ErrorPathTest, ErrorDetailsText) {
    // The details show the bare code and the translated message, not the raw number and
    // description. Because this error is kind 2, asking for the text also sets gInternalErrors, a
    // side effect to keep in mind when calling it.
    engine.messages[kCode] = {2, 39103, "The name '{1}' is already in use."};
    SetError(kNumber, kSource, kDescription);
    EXPECT_EQ(GetErrorDetailsText(),
              "Error Number: 1003\r\nSource: VRDENG50\r\nDescription: The name 'GEM1' is already in use.");
    EXPECT_TRUE(gInternalErrors);
}

TEST_F(ErrorPathTest, FormatEngineError) {
    // The given text wins over this message. One made of spaces counts as empty and is replaced by
    // the engine's message, asked without parameters, hence the '' in it. If the engine fails too,
    // the prefix with its trailing space is what remains.
    engine.messages[1604] = {1, 39160, "The installation on '{1}' failed."};
    EXPECT_EQ(FormatEngineError("Test error", 1604), "Error 1604: Test error");
    EXPECT_EQ(FormatEngineError("  ", 1604), "Error 1604: The installation on '' failed.");
    engine.failing = {"*"};
    EXPECT_EQ(FormatEngineError("", 1604), "Error 1604: ");
}

// Meant to be callable while an error is being handled: number, source and description are the
// same afterwards. The message is looked up without parameters, as the query "1003|||" shows, and
// neither a failing engine nor a missing root object makes it throw.
TEST_F(ErrorPathTest, TraceErrorLeavesTheErrorAndNeverFails) {
    SetError(kNumber, kSource, kDescription);
    TraceError("frmError", "Labels_Click");
    EXPECT_EQ(rt::Err().Number, kNumber);
    EXPECT_EQ(rt::Err().Source, kSource);
    EXPECT_EQ(rt::Err().Description, kDescription);
    ASSERT_EQ(engine.messageQueries.size(), 1u);
    EXPECT_EQ(engine.messageQueries[0], "1003|||");

    engine.failing = {"*"};
    EXPECT_NO_THROW(TraceError("frmMain", "MDIForm_Resize"));
    EXPECT_EQ(rt::Err().Number, kNumber);
    SetErrorPathEngine(nullptr);
    EXPECT_NO_THROW(TraceError("frmMain", "MDIForm_Resize"));
}

// ---- the message box ----------------------------------------------------------------

TEST_F(ErrorPathTest, ShowFeedbackShowsTheCatalogueMessageWithHelp) {
    // The help file is global: the box picks it up from here, and the test clears it at its end so
    // that it doesn't carry over to others.
    ui::App().HelpFile = "/opt/vorlane/nadrix.hlp";
    // Answers the first box; the second has no script and returns OK.
    ui::headless().ScriptMsgBox(ui::vbCancel);
    EXPECT_EQ(ShowFeedback(82, "", 305, "Server connection or session lost"), ui::vbCancel);
    // Message 39 has no quotes round its parameter, so the caller brings them. Style 0 becomes 48
    // + 16384 and the empty title becomes the default one.
    EXPECT_EQ(ShowFeedback(39, "((par) 'Software\\Qor')", 0, ""), ui::vbOK);
    const auto& boxes = ui::headless().MsgBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].request.prompt, "The connection to the server is lost.\r\n\r\nAttempt to restore?");
    EXPECT_EQ(boxes[0].request.buttons, 305 + 16384);
    EXPECT_EQ(boxes[0].request.title, "Server connection or session lost");
    EXPECT_EQ(boxes[0].request.helpFile, "/opt/vorlane/nadrix.hlp");
    EXPECT_EQ(boxes[0].request.context, 38128);
    EXPECT_EQ(boxes[1].request.prompt, "Unable to open key 'Software\\Qor' in registry.");
    EXPECT_EQ(boxes[1].request.buttons, 48 + 16384);
    EXPECT_EQ(boxes[1].request.title, kTitle);
    EXPECT_EQ(boxes[1].request.context, 38066);
    ui::App().HelpFile.clear();
}

}  // namespace
