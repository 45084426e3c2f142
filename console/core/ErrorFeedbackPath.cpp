// The error path: tracing, translation, logging, the error dialog and the
// hand-over to the session recovery. Nothing here lets an error escape: each of
// its own engine and window calls is guarded, so that a failure while reporting
// (the log call while the server cannot be reached) still shows the dialog and
// still starts the recovery.
#include <functional>
#include <string>
#include <vector>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/KbxCat.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "core/frmError.h"
#include "engine/Application.h"
#include "engine/ErrorInfo.h"
#include "engine/Users.h"
#include "os/Settings.h"
#include "rt/DateTime.h"
#include "rt/Error.h"
#include "rt/Format.h"
#include "rt/Strings.h"
#include "ui/UI.h"

namespace ErrorFeedback {

// Set to true when ErrorMessageFormat meets an error of kind 2 that the engine does not count as
// known. Nothing in this file sets it back to false.
bool gInternalErrors = false;

namespace {

// Where the support address is kept, and its value until one is set.
constexpr const char* kSettingsApplication = "Qor/Management Console";
constexpr const char* kDefaultSupportAddress = "support@vorlane.example";

// Runs f; a failure is passed over and fallback answered. A raise makes its error
// the current one, so the error being reported is put back.
template <class T, class F>
T Guarded(F&& f, T fallback) {
    // A copy, not a reference: a raise inside f overwrites the object that rt::Err() refers to.
    const rt::ErrObject reported = rt::Err();
    try {
        return f();
    } catch (...) {
        // Done on the failure path only. An f that returns normally keeps whatever it did to the
        // current error.
        rt::Err() = reported;
        return fallback;
    }
}

// For calls without a result: f is wrapped in a lambda that answers true, so that the value
// version above can do the catching. Its answer is dropped, and the caller does not learn whether
// f failed.
template <class F>
void Guarded(F&& f) {
    Guarded(
        [&] {
            f();
            return true;
        },
        false);
}

// ---- the root object's engine ------------------------------------------------

class ApplicationEngine final : public ErrorPathEngine {
  public:
    // Takes a share in the root object, which therefore lives at least as long as this adapter.
    explicit ApplicationEngine(std::shared_ptr<vrdeng50::clsApplication> app) : app_(std::move(app)) {}

    bool IsConnectionLost(int32_t code) override { return Info().IsConnectionLost(code); }
    bool IsSessionLost(int32_t code) override { return Info().IsSessionLost(code); }
    MessageRecord GetMessage(int32_t code, const std::string& par1, const std::string& par2,
                             const std::string& par3) override {
        // The engine has a record type of its own with the same three values; they are copied over
        // so that callers see the type of this module only.
        vrdeng50::MessageRecord r = Info().GetMessage(code, par1, par2, par3);
        return MessageRecord{r.Kind, r.HelpContextID, r.Text};
    }
    std::string GetDescription(int32_t code) override { return Info().GetDescription(code); }
    bool IsKnownError(int32_t code) override { return Info().IsKnownError(code); }

    void LogError(const std::string& message, int32_t code, int32_t icon, int32_t eventType,
                  const std::string& categoryId, const std::string& categoryVersion) override {
        app_->LogError(message, code, icon, eventType, categoryId, categoryVersion);
    }
    bool ErrorDialogOpen() override { return app_->ErrorDialogOpen(); }
    void ErrorDialogOpen(bool open) override { app_->ErrorDialogOpen(open); }
    bool ReconnectInProgress() override { return app_->ReconnectInProgress(); }
    void ReconnectInProgress(bool inProgress) override { app_->ReconnectInProgress(inProgress); }
    bool UnitTestMode() override { return app_->UnitTestMode(); }
    int32_t Reconnect() override {
        // The root object reports through an out parameter; the status stays 0 if the call does
        // not write it.
        int32_t status = 0;
        app_->Reconnect(status);
        return status;
    }
    std::string CurrentUserName() override {
        auto user = app_->CurrentUser();
        // With nobody logged on there may be no user object. Raising turns that into an ordinary
        // error for the caller to handle, instead of a null access.
        if (!user) rt::Raise(rt::errc::ObjectNotSet);
        return user->Name();
    }
    void Logon(const std::string& user, const std::string& password, bool reconnect) override {
        app_->Logon(user, password, reconnect);
    }
    bool LoggedOn() override { return app_->LoggedOn(); }
    void TryAgain(int32_t value) override { app_->TryAgain(value); }

  private:
    // Fetched anew for each question rather than kept. A missing object raises, and a guarded
    // caller then gets its fallback: in HandleError, IsConnectionLost counts as false.
    vrdeng50::clsErrorInfo& Info() {
        auto info = app_->ErrorInfo();
        if (!info) rt::Raise(rt::errc::ObjectNotSet);
        return *info;
    }
    std::shared_ptr<vrdeng50::clsApplication> app_;
};

// Not owned: whoever installs an engine keeps it alive until it is replaced or reset with nullptr.
ErrorPathEngine* gInstalledEngine = nullptr;

// ---- a program without the frame window -------------------------------------------

// The busy stack is emptied all the same; the dialog has no owner and no picture.
class NoFrame final : public ErrorPathFrame {
  public:
    void CancelHourglass() override { core::CancelHourglass(); }
    ui::Form* DialogOwner() override { return nullptr; }
    void SetStatusText(const std::string&) override {}
    void RebindDatabaseEvents() override {}
    ui::Picture ErrorPicture(int32_t) override { return {}; }
};

// Both frame pointers are borrowed. The installed one goes before the console's, and NoFrame
// serves when neither is set.
ErrorPathFrame* gConsoleFrame = nullptr;
ErrorPathFrame* gInstalledFrame = nullptr;

std::string ShortTime(rt::Date time) { return rt::ShownDate(time, rt::Shown::ShortTime); }

}  // namespace

// An installed engine wins over the adapter for Application. Answers nullptr when there is
// neither, so callers must test the result. The adapter belongs to this function and is replaced
// by the first call that finds another Application, so fetch the pointer anew rather than storing
// it.
ErrorPathEngine* CurrentErrorPathEngine() {
    if (gInstalledEngine) return gInstalledEngine;
    // One adapter per root object: it is rebuilt when the console replaces Application.
    static std::shared_ptr<vrdeng50::clsApplication> adapted;
    static std::unique_ptr<ApplicationEngine> adapter;
    const auto& app = PublicsVrdgui::Application;
    if (!app) {
        // Both statics hold a share in the old root object; dropping them lets it be destroyed
        // once the console has let go of it.
        adapter.reset();
        adapted.reset();
        return nullptr;
    }
    // Comparing pointers is enough: while adapted holds its share, a new root object cannot be
    // created at the old one's address.
    if (app != adapted) {
        adapter = std::make_unique<ApplicationEngine>(app);
        // Noted only after the adapter has been built. If building it raises, adapted still
        // differs from app and the next call tries again.
        adapted = app;
    }
    return adapter.get();
}

// nullptr goes back to the adapter for Application.
void SetErrorPathEngine(ErrorPathEngine* engine) { gInstalledEngine = engine; }

ErrorPathFrame& CurrentErrorPathFrame() {
    static NoFrame none;
    if (gInstalledFrame) return *gInstalledFrame;
    return gConsoleFrame ? *gConsoleFrame : none;
}

void SetErrorPathFrame(ErrorPathFrame* frame) { gInstalledFrame = frame; }

void SetConsoleErrorPathFrame(ErrorPathFrame* frame) { gConsoleFrame = frame; }

// The default address serves twice: GetSetting gets it as its default, and Guarded answers it when
// reading the settings raises.
std::string SupportMailAddress() {
    return Guarded(
        [] { return os::GetSetting(kSettingsApplication, "Support", "MailAddress", kDefaultSupportAddress); },
        std::string(kDefaultSupportAddress));
}

// ---- TraceError ------------------------------------------------------------------

void TraceError(std::string_view module, std::string_view procedure) {
    // The handlers trace first and report afterwards, so the report must find the same error.
    // Guarded restores it after a failure only; the copy also covers an engine call that succeeds
    // but changes the current error.
    const rt::ErrObject saved = rt::Err();
    Guarded([&] {
        struct TraceRecord {
            std::string time, module, procedure, text;
            int32_t code = 0;
        } record;
        record.code = EngineErrorCode(saved.Number);
        record.time = ShortTime(rt::TimeOfDay());
        record.module = module;
        record.procedure = procedure;
        if (ErrorPathEngine* engine = CurrentErrorPathEngine())
            record.text = engine->GetMessage(record.code, {}, {}, {}).Text;
        // The trace record is dropped: the console keeps no trace of its own.
    });
    rt::Err() = saved;
}

// ---- ErrorMessageFormat -------------------------------------------------------------

void ErrorMessageFormat(std::string& message, int32_t& code, std::string& source, int32_t& kind,
                        int32_t& icon, int32_t& eventType, int32_t& helpContext, std::string& title,
                        int32_t /*style*/) {
    // title is the caller's own string: HandleError passes its caption here and later puts the
    // result on the dialog.
    if (title.empty()) title = kApplicationTitle;
    const rt::ErrObject& err = rt::Err();
    ErrorPathEngine* engine = CurrentErrorPathEngine();

    // Number, Description and Source are all read before the first engine call, because err refers
    // to the live error object, which such a call may change.
    code = EngineErrorCode(err.Number);
    std::string description = err.Description;
    source = err.Source;
    // An error that names no source gets the engine's description of its code instead.
    if (source.empty() && engine)
        source = Guarded([&] { return engine->GetDescription(code); }, std::string());

    std::vector<std::string> parameters;
    if (!description.empty()) parameters = GetParFromDescr(description);

    MessageRecord record;
    // GetMessage takes exactly three parameters. Two, as in "(par) LABWKS07 (par) GEM2", are
    // padded with an empty third. With four the engine is not asked: the record stays empty, the
    // raw description becomes the message and the kind becomes 1.
    if (parameters.size() <= 3 && engine) {
        parameters.resize(3);
        record =
            Guarded([&] { return engine->GetMessage(code, parameters[0], parameters[1], parameters[2]); },
                    MessageRecord{});
    }

    helpContext = record.HelpContextID;
    message = record.Text;
    if (message.empty()) message = description;
    // A kind the engine did not give (none, or one outside 1 to 5) is an ordinary
    // error: shown and logged like kind 1, never dropped.
    kind = (record.Kind >= 1 && record.Kind <= 5) ? record.Kind : 1;

    // Being known goes before the kind: a known error of kind 2 gets icon 0 and event type 1, and
    // leaves gInternalErrors alone. Its kind stays 2 all the same, so HandleError still treats it
    // as internal.
    bool known = engine && Guarded([&] { return engine->IsKnownError(code); }, false);
    if (known) {
        icon = 0;
        eventType = 1;
    } else if (kind == 2) {
        icon = 32;
        eventType = 2;
        gInternalErrors = true;
    } else {
        icon = 16;
        eventType = 1;
    }
}

// ---- HandleError --------------------------------------------------------------------

void HandleError(std::string& caption, int32_t style, bool showInternal, std::string& hint) {
    ErrorPathEngine* engine = CurrentErrorPathEngine();
    // Without an engine the error is neither logged nor shown, and no recovery starts.
    if (!engine) return;

    const int32_t engineCode = EngineErrorCode(rt::Err().Number);
    int32_t lossMessage = 0;
    // The connection is asked about first, so an error that both tests accept is passed on with
    // 82. If both questions fail, the error counts as no loss and is only reported.
    if (Guarded([&] { return engine->IsConnectionLost(engineCode); }, false))
        lossMessage = 82;
    else if (Guarded([&] { return engine->IsSessionLost(engineCode); }, false))
        lossMessage = 83;

    bool recover = false;
    // The flag is raised before anything is logged or shown. A further loss reported while this
    // one is being handled finds it set and does not start a second recovery. If the flag cannot
    // be read, it counts as not set and the recovery goes ahead.
    if (lossMessage != 0 && !Guarded([&] { return engine->ReconnectInProgress(); }, false)) {
        Guarded([&] { engine->ReconnectInProgress(true); });
        recover = true;
    }

    std::string message, source;
    int32_t code = 0, kind = 0, icon = 0, eventType = 0, helpContext = 0;
    ErrorMessageFormat(message, code, source, kind, icon, eventType, helpContext, caption, style);

    if (kind >= 1 && kind <= 5) {
        Guarded([&] {
            KbxCat cat;
            engine->LogError(message, code, icon, eventType, std::to_string(cat.CategoryId()),
                             cat.CategoryVersion());
        });
        bool show = true;
        if (kind == 2) {
            show = showInternal;
            // Cleared after the log call, so the log has the full text while the dialog shows only
            // the hint, the code and the source.
            message.clear();
        } else if (kind >= 3) {
            // For kinds 3 to 5 the hint of the kind replaces the one passed in, and the caller's
            // string changes with it.
            hint = std::string(kCrLf) + std::string(kCrLf) + GetKindHint(kind);
        }

        if (show) {
            Guarded([] { CurrentErrorPathFrame().CancelHourglass(); });
            std::string text = FormatErrorWithSource(message + std::string(kCrLf) + hint, code, source);
            // Filled even when no dialog is opened below, in unit test mode or while one is
            // already open.
            Guarded([&] {
                frmError& dialog = frmError::instance();
                dialog.ErrorMessage(text, style, helpContext);
                dialog.Caption = caption;
            });
            bool unitTest = Guarded([&] { return engine->UnitTestMode(); }, false);
            bool open = Guarded([&] { return engine->ErrorDialogOpen(); }, false);
            if (!unitTest && !open) {
                // Set before the modal dialog opens, so that an error reported meanwhile does not
                // open another on top. OpenModal is guarded, so the flag is taken back even when
                // opening fails.
                Guarded([&] { engine->ErrorDialogOpen(true); });
                Guarded(
                    [&] { frame::OpenModal(frmError::instance(), CurrentErrorPathFrame().DialogOwner()); });
                Guarded([&] { engine->ErrorDialogOpen(false); });
            }
        }
    }

    // Last, after the dialog part, and also when an internal error was not shown.
    if (recover) Guarded([&] { PublicsVrdgui::RestoreSession(false, lossMessage); });
}

void HandleError(std::string_view caption, int32_t style, bool showInternal, std::string_view hint) {
    // The other overload writes to its caption and hint. It gets copies here, and those changes
    // are dropped.
    std::string c(caption), h(hint);
    HandleError(c, style, showInternal, h);
}

// The empty caption becomes kApplicationTitle. Errors of kind 2 are logged but not shown.
void HandleError() { HandleError(std::string_view(), ui::vbExclamation, false, std::string_view()); }

// ---- small procedures ---------------------------------------------------------------

std::string FormatEngineError(std::string_view description, int32_t code) {
    std::string text(description);
    // A description of blanks only counts as none. ("Test error", 1604) gives "Error 1604: Test
    // error"; a blank one takes the engine's text, or nothing after the colon without an engine.
    if (rt::Trim(text).empty()) {
        text.clear();
        if (ErrorPathEngine* engine = CurrentErrorPathEngine())
            text = Guarded([&] { return engine->GetMessage(code, {}, {}, {}).Text; }, std::string());
    }
    return "Error " + std::to_string(code) + ": " + text;
}

// Describes the current error, so call it before that error is cleared.
std::string GetErrorDetailsText() {
    std::string message, source, title;
    int32_t code = 0, kind = 0, icon = 0, eventType = 0, helpContext = 0;
    ErrorMessageFormat(message, code, source, kind, icon, eventType, helpContext, title, ui::vbExclamation);
    return "Error Number: " + std::to_string(code) + std::string(kCrLf) + "Source: " + source +
           std::string(kCrLf) + "Description: " + message;
}

int32_t ShowFeedback(int32_t number, std::string_view parameters, int32_t style, std::string_view title) {
    MessageRecord record = GetFeedbackMessage(number, parameters);
    return ui::MsgBox(record.Text, GetFeedbackStyle(style), GetFeedbackCaption(title), ui::App().HelpFile,
                      record.HelpContextID);
}

int32_t ShowFieldRefusal(int32_t number, std::string_view text, int32_t style, std::string_view title) {
    // Only the help context of the numbered message is used; the text shown is the caller's.
    MessageRecord record = GetFeedbackMessage(number, {});
    return ui::MsgBox(std::string(text), GetFeedbackStyle(style), GetFeedbackCaption(title),
                      ui::App().HelpFile, record.HelpContextID);
}

// Both ends belong to the range: ("Copies", 1, 10) gives "Copies must be a whole number from 1 to
// 10."
std::string WholeNumberRange(std::string_view field, int32_t low, int32_t high) {
    return std::string(field) + " must be a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ".";
}

}  // namespace ErrorFeedback
