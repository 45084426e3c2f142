// The engine's root object, the unit-test test, the session recovery and the
// name look-up through the engine.
#include <string>

#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Users.h"
#include "rt/Error.h"
#include "rt/Strings.h"
#include "ui/UI.h"

namespace PublicsVrdgui {

std::shared_ptr<vrdeng50::clsApplication> Application;
bool gDemoMode = false;

namespace {

constexpr int32_t kNotYetReconnected = 2, kWithoutSession = 3, kRestored = 4;
constexpr int32_t kConnectionLost = 82;
constexpr int32_t kMaxReconnectRounds = 5;

// Raises when there is no current engine, so the recovery functions can use the reference without
// a check of their own.
ErrorFeedback::ErrorPathEngine& Engine() {
    ErrorFeedback::ErrorPathEngine* engine = ErrorFeedback::CurrentErrorPathEngine();
    if (!engine) rt::Raise(rt::errc::ObjectNotSet);
    return *engine;
}

void ShowStatus(const std::string& text) { ErrorFeedback::CurrentErrorPathFrame().SetStatusText(text); }

}  // namespace

bool IsUnitTestMode() {
    ErrorFeedback::ErrorPathEngine* engine = ErrorFeedback::CurrentErrorPathEngine();
    // A missing engine answers False here instead of raising as Engine() does, so this can be
    // asked before an engine exists.
    return engine && engine->UnitTestMode();
}

int32_t Reconnect() {
    ErrorFeedback::ErrorPathEngine& engine = Engine();
    int32_t status = kNotYetReconnected;
    // Any status other than 2 ends the loop at once, a failure as well as a success. If all five
    // rounds answer 2, the caller gets 2 and may start again.
    for (int32_t round = 0; round < kMaxReconnectRounds && status == kNotYetReconnected; ++round) {
        std::string text = "Reconnecting...";
        for (int32_t i = 0; i < round; ++i) text += "...";
        ShowStatus(text);
        // Lets pending window events run so that the new status text can appear before the engine
        // call holds up the thread.
        ui::DoEvents();
        status = engine.Reconnect();
    }
    ShowStatus("Ready");
    return status;
}

int32_t ReestablishSession(bool reconnect) {
    ErrorFeedback::ErrorPathEngine& engine = Engine();
    // Without a reconnect the connection is taken to be intact, so the status starts at 3 and the
    // logon below always runs.
    int32_t status = reconnect ? Reconnect() : kWithoutSession;
    if (status == kWithoutSession) {
        ShowStatus("Re-establish session...");
        // The engine keeps the session of the user who logged on: an empty password
        // with the reconnect flag takes it up again. A refused logon leaves LoggedOn False.
        const rt::ErrObject before = rt::Err();
        // The logon failure is swallowed, so the shared error object is put back afterwards;
        // otherwise the caller would find the error of this attempt in place of its own.
        try {
            std::string user = engine.CurrentUserName();
            engine.Logon(user, "", true);
        } catch (...) {
            rt::Err() = before;
        }
        // LoggedOn decides the outcome, not whether Logon raised. If it is False the status stays
        // 3, which RestoreSession treats as not restored.
        if (engine.LoggedOn()) status = kRestored;
    }
    ShowStatus("Ready");
    return status;
}

bool RestoreSession(bool silent, int32_t lossMessage) {
    ErrorFeedback::ErrorPathEngine& engine = Engine();
    // Whatever happens below, the recovery is over when this returns or raises:
    // a later loss must be able to start the next one.
    struct EndOfRecovery {
        ErrorFeedback::ErrorPathEngine& engine;
        // Runs on every way out, exceptions included. A failure must not leave the destructor,
        // since that would end the program.
        ~EndOfRecovery() {
            rt::IgnoringFailure([&] { engine.ReconnectInProgress(false); });
        }
    } end{engine};

    // Only message 82 means the connection itself is gone; with 83 just the logon is repeated.
    const bool reconnect = lossMessage == kConnectionLost;
    int32_t status = kNotYetReconnected;
    if (silent) {
        status = ReestablishSession(reconnect);
    } else {
        // Only status 2 brings the question up again. After message 83 the attempt gives 3 or 4,
        // so the user is asked once.
        while (status == kNotYetReconnected) {
            int32_t answer =
                ErrorFeedback::ShowFeedback(lossMessage, "", 305, "Server connection or session lost");
            // Any answer but OK leaves the status at 2, and the function returns False below.
            if (answer != ui::vbOK) break;
            status = ReestablishSession(reconnect);
        }
    }
    if (status != kRestored) return false;

    ShowStatus("Refreshing...");
    // The events are bound again before the success message, so the window is already connected
    // when the user reads it.
    ErrorFeedback::CurrentErrorPathFrame().RebindDatabaseEvents();
    ShowStatus("Ready");
    if (!silent) ErrorFeedback::ShowFeedback(84, "", 0, "Connection restored");
    engine.TryAgain(0);
    return true;
}

std::string ResolveNetBiosName(std::string_view hostOrAddress,
                               const std::function<std::string(const std::string&)>& getIPAddress,
                               const std::function<std::string(const std::string&)>& getNetBiosName) {
    std::string address(hostOrAddress);
    // A text that passes as an IP address skips the first look-up and goes straight to the name
    // look-up. Anything else is treated as a host name, and if it has no address the second
    // look-up is never called.
    if (!IsValidIPAddress(hostOrAddress)) {
        address = getIPAddress(address);
        if (address == kNotResolved) return std::string(kNotResolved);
    }
    std::string name = getNetBiosName(address);
    // An answer that breaks the name rule, such as an empty one or one of more than 16 characters,
    // is replaced by "Not resolved".
    if (!IsValidNetBiosName(name)) name = kNotResolved;
    return rt::Trim(name);
}

std::string ResolveNetBiosName(std::string_view hostOrAddress) {
    if (!Application) rt::Raise(rt::errc::ObjectNotSet);
    // The local copy keeps the root object alive during both look-ups, even if Application is
    // replaced meanwhile. The lambdas may capture by reference because they are called before this
    // function returns.
    auto app = Application;
    return ResolveNetBiosName(
        hostOrAddress, [&](const std::string& host) { return app->GetIPAddress(host); },
        [&](const std::string& address) { return app->GetNetBiosName(address); });
}

}  // namespace PublicsVrdgui

namespace core {

// The reference doesn't share ownership, so it must not be kept beyond a replacement or release of
// Application.
vrdeng50::clsApplication& App() {
    if (!PublicsVrdgui::Application) rt::Raise(rt::errc::ObjectNotSet);
    return *PublicsVrdgui::Application;
}

bool CurrentUserHasRole(std::string_view role) {
    auto& app = PublicsVrdgui::Application;
    // Without a root object the answer is False, where App() would raise. The user is fetched only
    // after the logon test and may still be null, which also gives False.
    if (!app || !app->LoggedOn()) return false;
    auto user = app->CurrentUser();
    return user && user->HasRole(std::string(role));
}

}  // namespace core
