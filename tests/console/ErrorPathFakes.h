// A fake engine and a fake frame for the error path and the session recovery,
// and a fixture that installs them on a clean forms model.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/frmError.h"
#include "rt/Error.h"
#include "support/ConsoleReset.h"
#include "ui/UI.h"

namespace errpathtest {

// The arguments of one LogError call, kept in the order of the calls.
struct LoggedError {
    std::string message;
    int32_t code = 0, icon = 0, eventType = 0;
    std::string categoryId, categoryVersion;
};

// One logon attempt, recorded even if it is then refused.
struct LogonCall {
    std::string user, password;
    bool reconnect = false;
};

// Answers what the error path and the recovery ask, from plain fields. A member
// named in failing raises instead (as the engine does when the server is gone).
class FakeEngine : public ErrorFeedback::ErrorPathEngine {
  public:
    std::map<int32_t, ErrorFeedback::MessageRecord> messages;  // by engine code
    std::map<int32_t, std::string> descriptions;
    std::set<int32_t> knownCodes, connectionLostCodes, sessionLostCodes;
    // Holds member names as passed to Check. A setter's name ends in "=", so "ErrorDialogOpen="
    // fails the writing of the mark while reading it still works. "*" fails every member.
    std::set<std::string> failing;

    bool errorDialogOpen = false, reconnectInProgress = false, unitTestMode = false;
    bool loggedOn = true;
    std::string currentUser = "qorroot";
    bool logonSucceeds = true;
    int32_t tryAgain = 82;
    std::deque<int32_t> reconnectAnswers;  // the status of each round; 0 when they run out
    std::function<void()> onReconnect;     // runs inside each round (an event during the recovery)

    std::vector<LoggedError> log;
    std::vector<LogonCall> logons;
    std::vector<std::string> messageQueries;  // "code|p1|p2|p3"
    int reconnectRounds = 0;

    bool IsConnectionLost(int32_t code) override {
        // Each member checks first, so a call that is told to fail raises before it records or
        // changes anything.
        Check("IsConnectionLost");
        return connectionLostCodes.count(code) != 0;
    }
    bool IsSessionLost(int32_t code) override {
        Check("IsSessionLost");
        return sessionLostCodes.count(code) != 0;
    }
    ErrorFeedback::MessageRecord GetMessage(int32_t code, const std::string& p1, const std::string& p2,
                                            const std::string& p3) override {
        Check("GetMessage");
        messageQueries.push_back(std::to_string(code) + "|" + p1 + "|" + p2 + "|" + p3);
        auto it = messages.find(code);
        // A code without a record gives an empty record, not an error.
        if (it == messages.end()) return {};
        ErrorFeedback::MessageRecord r = it->second;
        // Fills the first occurrence of each mark, whose length is 3: "{1} on {2}" with a and b
        // becomes "a on b". The marks are handled in order, so a "{2}" inside p1 could be replaced
        // in turn. The stored record stays as it was, because r is a copy.
        for (auto [mark, value] : {std::pair{"{1}", p1}, std::pair{"{2}", p2}, std::pair{"{3}", p3}}) {
            auto at = r.Text.find(mark);
            if (at != std::string::npos) r.Text.replace(at, 3, value);
        }
        return r;
    }
    std::string GetDescription(int32_t code) override {
        Check("GetDescription");
        auto it = descriptions.find(code);
        return it == descriptions.end() ? std::string() : it->second;
    }
    bool IsKnownError(int32_t code) override {
        Check("IsKnownError");
        return knownCodes.count(code) != 0;
    }
    void LogError(const std::string& message, int32_t code, int32_t icon, int32_t eventType,
                  const std::string& categoryId, const std::string& categoryVersion) override {
        Check("LogError");
        log.push_back({message, code, icon, eventType, categoryId, categoryVersion});
    }
    bool ErrorDialogOpen() override {
        Check("ErrorDialogOpen");
        return errorDialogOpen;
    }
    void ErrorDialogOpen(bool open) override {
        Check("ErrorDialogOpen=");
        errorDialogOpen = open;
    }
    bool ReconnectInProgress() override {
        Check("ReconnectInProgress");
        return reconnectInProgress;
    }
    void ReconnectInProgress(bool v) override {
        Check("ReconnectInProgress=");
        reconnectInProgress = v;
    }
    bool UnitTestMode() override {
        Check("UnitTestMode");
        return unitTestMode;
    }
    int32_t Reconnect() override {
        Check("Reconnect");
        // Counted before the callback, which therefore sees the number of the round it runs in.
        // The answer is taken after it, so the callback can still queue the status of its own
        // round.
        ++reconnectRounds;
        if (onReconnect) onReconnect();
        if (reconnectAnswers.empty()) return 0;
        int32_t status = reconnectAnswers.front();
        reconnectAnswers.pop_front();
        return status;
    }
    std::string CurrentUserName() override {
        Check("CurrentUserName");
        return currentUser;
    }
    void Logon(const std::string& user, const std::string& password, bool reconnect) override {
        Check("Logon");
        logons.push_back({user, password, reconnect});
        // A refused logon also leaves the engine logged off, and the state is set before the error
        // is raised.
        loggedOn = logonSucceeds;
        if (!logonSucceeds)
            rt::Raise(rt::vbObjectError + 13004, "VRDENG50", "Incorrect username or password.");
    }
    bool LoggedOn() override {
        Check("LoggedOn");
        return loggedOn;
    }
    void TryAgain(int32_t value) override {
        Check("TryAgain=");
        tryAgain = value;
    }

  private:
    // Raises the error of an unreachable server if the member, or "*", is listed in failing.
    void Check(const char* member) {
        if (failing.count(member) || failing.count("*"))
            rt::Raise(rt::vbObjectError + 8021, "VRDENG50", "The server cannot be reached.");
    }
};

class FakeFrame : public ErrorFeedback::ErrorPathFrame {
  public:
    int hourglassCancels = 0;
    int rebinds = 0;
    std::vector<std::string> statusTexts;
    bool failRebind = false;

    void CancelHourglass() override { ++hourglassCancels; }
    // No owner form, so dialogs have to cope with a null owner here.
    ui::Form* DialogOwner() override { return nullptr; }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void RebindDatabaseEvents() override {
        // Counted before the possible error, so a failed attempt shows up in rebinds too.
        ++rebinds;
        if (failRebind)
            rt::Raise(rt::vbObjectError + 8019, "VRDENG50", "The connection to the server is lost.");
    }
    ui::Picture ErrorPicture(int32_t index) override {
        // The index is passed through into the picture, so a test can tell from the dialog's icon
        // which one was asked for.
        return ui::Picture{"ImageListError", index, 480, 480};
    }
};

// What a shown error dialog held when it was on screen.
struct ShownDialog {
    // Copies of the values, because the form is closed right after they are taken.
    std::string caption, text;
    ui::Picture icon;
    int32_t helpContext = 0;
    bool dialogOpenMark = false;
};

class ErrorPathTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    // Runs while the engine and frame members still exist, since GoogleTest calls TearDown before
    // it destroys the fixture.
    void TearDown() override { support::ResetConsole(); }

    // A fresh engine, frame and forms model (also between the rows of a table).
    void Reset() {
        // The forms model is reset before the fakes are installed, so the installation comes last.
        // Assigning new values keeps engine and frame at the same addresses, and tests start from
        // the default answers with empty logs.
        support::ResetConsole();
        engine = FakeEngine();
        frame = FakeFrame();
        shown.clear();
        // The error path gets plain pointers to fixture members, which are valid only as long as
        // this fixture lives.
        ErrorFeedback::SetErrorPathEngine(&engine);
        ErrorFeedback::SetErrorPathFrame(&frame);
    }

    // Makes the error current, as a handler finds it.
    static void SetError(int32_t number, const std::string& source, const std::string& description) {
        // Sets the error without raising it, so a test can call the handler's code directly.
        rt::Err().Set(rt::Error(number, source, description));
    }

    // The next modal error dialog is recorded and closed with OK.
    void ExpectDialog() {
        // Has to be called before the code that shows the dialog. The script captures this, so it
        // must run within the life of the fixture.
        ui::headless().ScriptModal("frmError", [this](ui::Form& f) {
            auto& d = static_cast<frmError&>(f);
            // Everything is read before the click on OK, and the engine's dialog mark is captured
            // at the same moment, which shows whether it was set while the dialog was open.
            shown.push_back({d.Caption(), d.Labels[1].Caption(), d.Images[0].Picture(), d.HelpContextID(),
                             engine.errorDialogOpen});
            d.Commands_Click(1);
        });
    }

    FakeEngine engine;
    FakeFrame frame;
    std::vector<ShownDialog> shown;
};

}  // namespace errpathtest
