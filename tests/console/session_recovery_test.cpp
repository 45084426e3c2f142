/*
 * Drives PublicsVrdgui::RestoreSession against a fake engine and frame, with message boxes
 * answered from a script. The first argument silences the boxes; the second is the pending status,
 * where 82 starts with reconnect rounds and 83 goes to the logon. A round consumes one entry of
 * reconnectAnswers: 2 leads to another round, 3 to a logon, 1 to failure, and 4 with loggedOn set
 * to success without a logon. Answers and flags must be in place before the call, because the
 * whole recovery runs inside it. Status texts and prompts are compared as ordered lists, so a
 * changed order of steps fails too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorPathFakes.h"
#include "core/PublicsVrdgui.h"
#include "ui/UI.h"

namespace {

using errpathtest::ErrorPathTest;
using PublicsVrdgui::RestoreSession;

const std::string kDots3 = "...";
// Prompts are compared whole, while the scripted answers name just a fragment that tells this
// question from the lost session one.
const std::string kLostConnection = "The connection to the server is lost.\r\n\r\nAttempt to restore?";
const std::string kLostSession = "The server session is lost.\r\n\r\nAttempt to restore?";
const std::string kRestored =
    "The server connection was interrupted and is now restored.\r\n\r\nYou may want to issue a screen "
    "refresh "
    "to prevent anomalies.";

class RecoveryTest : public ErrorPathTest {
  protected:
    // The base setup runs first, so these two values stand whatever it sets.
    void SetUp() override {
        ErrorPathTest::SetUp();
        engine.reconnectInProgress = true;  // as the error path leaves it
        engine.loggedOn = false;
    }
    // Keeps the order of showing, so one comparison checks number, order and wording of the boxes.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> p;
        for (const auto& box : ui::headless().MsgBoxes()) p.push_back(box.request.prompt);
        return p;
    }
    // The loop starts at 1, so Round(1) adds nothing and Round(3) appends two more groups, nine
    // dots in all.
    static std::string Round(int n) {
        std::string text = "Reconnecting...";
        for (int i = 1; i < n; ++i) text += kDots3;
        return text;
    }
};

TEST_F(RecoveryTest, ConnectionBackAtTheThirdRound) {
    // Two answers of 2 cost a round each and the 4 ends the third.
    engine.reconnectAnswers = {2, 2, 4};
    engine.loggedOn = true;
    ui::headless().ScriptMsgBox(ui::vbOK, "connection to the server is lost");
    EXPECT_TRUE(RestoreSession(false, 82));

    EXPECT_EQ(engine.reconnectRounds, 3);
    EXPECT_TRUE(engine.logons.empty());
    // The two "Ready" texts stand next to each other because no logon text comes between them.
    EXPECT_EQ(frame.statusTexts, (std::vector<std::string>{Round(1), Round(2), Round(3), "Ready", "Ready",
                                                           "Refreshing...", "Ready"}));
    EXPECT_EQ(frame.rebinds, 1);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kLostConnection, kRestored}));
    const auto& boxes = ui::headless().MsgBoxes();
    EXPECT_EQ(boxes[0].request.title, "Server connection or session lost");
    EXPECT_EQ(boxes[0].request.buttons, 305 + 16384);
    EXPECT_EQ(boxes[1].request.title, "Connection restored");
    EXPECT_EQ(boxes[1].request.buttons, 48 + 16384);
    EXPECT_EQ(boxes[1].request.context, 38129);
    EXPECT_EQ(engine.tryAgain, 0);
    EXPECT_FALSE(engine.reconnectInProgress);
}

TEST_F(RecoveryTest, FiveRoundsWithoutServerAskAgainUntilCancel) {
    // Five answers of 2 use up one series of rounds, after which the question is asked again.
    engine.reconnectAnswers = {2, 2, 2, 2, 2};
    ui::headless().ScriptMsgBox(ui::vbOK, "connection to the server is lost");
    ui::headless().ScriptMsgBox(ui::vbCancel, "connection to the server is lost");
    EXPECT_FALSE(RestoreSession(false, 82));

    EXPECT_EQ(engine.reconnectRounds, 5);
    EXPECT_EQ(frame.statusTexts,
              (std::vector<std::string>{Round(1), Round(2), Round(3), Round(4), Round(5), "Ready", "Ready"}));
    // Checks the helper itself: 3 dots from the base text and 4 times 3 appended make 15.
    EXPECT_EQ(Round(5), "Reconnecting..." + std::string(12, '.'));
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kLostConnection, kLostConnection}));
    EXPECT_EQ(frame.rebinds, 0);
    // Giving up leaves 82 pending, whereas a successful recovery leaves 0.
    EXPECT_EQ(engine.tryAgain, 82);
    EXPECT_FALSE(engine.reconnectInProgress);
}

TEST_F(RecoveryTest, ReconnectedWithoutSessionLogsTheUserOnWithoutPassword) {
    engine.reconnectAnswers = {3};
    ui::headless().ScriptMsgBox(ui::vbOK, "connection to the server is lost");
    EXPECT_TRUE(RestoreSession(false, 82));
    // Must be an ASSERT, since the next lines index logons[0].
    ASSERT_EQ(engine.logons.size(), 1u);
    EXPECT_EQ(engine.logons[0].user, "qorroot");
    EXPECT_EQ(engine.logons[0].password, "");
    EXPECT_TRUE(engine.logons[0].reconnect);
    EXPECT_EQ(frame.statusTexts, (std::vector<std::string>{Round(1), "Ready", "Re-establish session...",
                                                           "Ready", "Refreshing...", "Ready"}));
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kLostConnection, kRestored}));
}

TEST_F(RecoveryTest, LostSessionLogsOnAtOnce) {
    ui::headless().ScriptMsgBox(ui::vbOK, "server session is lost");
    // With 83 no reconnect answers are needed: the logon is the first step after the question.
    EXPECT_TRUE(RestoreSession(false, 83));
    EXPECT_EQ(engine.reconnectRounds, 0);
    ASSERT_EQ(engine.logons.size(), 1u);
    EXPECT_EQ(engine.logons[0].password, "");
    EXPECT_EQ(frame.statusTexts,
              (std::vector<std::string>{"Re-establish session...", "Ready", "Refreshing...", "Ready"}));
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kLostSession, kRestored}));
}

TEST_F(RecoveryTest, RefusedLogonFailsWithoutASecondQuestion) {
    engine.logonSucceeds = false;
    ui::headless().ScriptMsgBox(ui::vbOK, "server session is lost");
    // Starts from a clean error state, so the zero checked below speaks for this call alone.
    rt::Err().Clear();
    EXPECT_FALSE(RestoreSession(false, 83));
    EXPECT_EQ(engine.logons.size(), 1u);
    // Unlike five fruitless rounds, a refused logon does not bring the question back.
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kLostSession}));
    EXPECT_EQ(frame.rebinds, 0);
    EXPECT_EQ(rt::Err().Number, 0);  // the ignored logon failure is not left behind
    EXPECT_FALSE(engine.reconnectInProgress);
}

TEST_F(RecoveryTest, AnyOtherStatusEndsWithoutLogonOrQuestion) {
    engine.reconnectAnswers = {1};
    ui::headless().ScriptMsgBox(ui::vbOK, "connection to the server is lost");
    EXPECT_FALSE(RestoreSession(false, 82));
    EXPECT_EQ(engine.reconnectRounds, 1);
    EXPECT_TRUE(engine.logons.empty());
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kLostConnection}));
}

TEST_F(RecoveryTest, CancelAtTheFirstQuestionTriesNothing) {
    EXPECT_FALSE(RestoreSession(false, 82));  // unscripted: Cancel is the default button
    EXPECT_EQ(engine.reconnectRounds, 0);
    // The question comes before the first status text, so Cancel leaves the status untouched.
    EXPECT_TRUE(frame.statusTexts.empty());
    EXPECT_FALSE(engine.reconnectInProgress);
}

TEST_F(RecoveryTest, SilentRecoveryAsksAndTellsNothing) {
    engine.reconnectInProgress = false;  // the automatic update does not set it first
    // The first round asks for another, the second finds no session, hence two rounds and one
    // logon.
    engine.reconnectAnswers = {2, 3};
    EXPECT_TRUE(RestoreSession(true, 82));
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    EXPECT_EQ(engine.reconnectRounds, 2);
    EXPECT_EQ(engine.logons.size(), 1u);
    EXPECT_EQ(frame.rebinds, 1);
    EXPECT_EQ(frame.statusTexts.back(), "Ready");
    EXPECT_EQ(engine.tryAgain, 0);

    // Any other pending value than 82 goes straight to the logon.
    Reset();
    engine.loggedOn = false;
    engine.logonSucceeds = false;
    EXPECT_FALSE(RestoreSession(true, 83));
    EXPECT_EQ(engine.reconnectRounds, 0);
    // One logon here, not two, because Reset dropped the one recorded above.
    EXPECT_EQ(engine.logons.size(), 1u);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    // A failed logon leaves 82 pending, not the 83 passed in.
    EXPECT_EQ(engine.tryAgain, 82);
}

TEST_F(RecoveryTest, UnitTestModeFollowsTheEngineAndNeedsARootObject) {
    engine.unitTestMode = true;
    EXPECT_TRUE(PublicsVrdgui::IsUnitTestMode());
    engine.unitTestMode = false;
    EXPECT_FALSE(PublicsVrdgui::IsUnitTestMode());
    ErrorFeedback::SetErrorPathEngine(nullptr);
    ASSERT_EQ(PublicsVrdgui::Application, nullptr);
    EXPECT_FALSE(PublicsVrdgui::IsUnitTestMode());
}

}  // namespace
