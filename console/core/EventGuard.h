// The error handler of a window's event handlers, named once per window. A
// failure of the handler's body becomes the current error, is traced under the
// window's and the procedure's names (unless Trace::No), and then
//   - goes the error path: HandleError() shows it (operator(), the usual handler);
//   - or is passed over: cleared, nothing shown (Quietly: unload steps, cosmetic steps).
// An optional step runs after that, unguarded, as the last lines of a
// hand-written handler did (cancel the busy stack, empty a box). The busy stack
// is no scope of the guard: the error path empties it before its dialog shows.
//
//   core::EventGuard guard_{"frmLogon"};       // a member of the window
//
//   void frmLogon::Texts_Change(int) {        // the whole handler body inside
//       guard_("Texts_Change", [&] { Commands[CommandChangePassword].Enabled = ChangePassword(true); });
//   }
//   guard_("MenuClick", [&] { ... }, [] { core::CancelHourglass(); });
//
// A catch that branches on the error (an engine code) stays written out and
// reports through Report once it has made the error current.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/ErrorFeedback.h"
#include "rt/Error.h"

namespace core {

// How a report shows the error dialog when the usual one does not fit.
struct ErrorDialog {
    std::string_view caption{};
    int32_t style = 48;  // exclamation
    bool showInternal = false;
    std::string_view hint{};
};

class EventGuard {
    struct Nothing {
        void operator()() const {}
    };

  public:
    enum class Trace { Yes, No };

    // module is the window's name, a literal: it is kept as a view.
    constexpr explicit EventGuard(std::string_view module, Trace trace = Trace::Yes)
        : module_(module), trace_(trace) {}

    // Runs body; a failure is captured, traced and reported, then after runs.
    // Answers what body answers, after a failure what after answers (a value
    // made with {} when after answers nothing).
    template <class Body, class After = Nothing>
    auto operator()(std::string_view procedure, Body&& body, After&& after = {}) const
        -> std::invoke_result_t<Body&> {
        using Result = std::invoke_result_t<Body&>;
        try {
            return body();
        } catch (...) {
            rt::CaptureCurrentException();
            Report(procedure);
            if constexpr (std::is_void_v<Result> || std::is_void_v<std::invoke_result_t<After&>>) {
                after();
                return Result();
            } else {
                return after();
            }
        }
    }

    // Runs body; a failure is captured, traced and cleared, then after runs.
    // Answers the failure as it was before it was cleared (none when body ran through).
    template <class Body, class After = Nothing>
    std::optional<ErrorFeedback::ErrorRecord> Quietly(std::string_view procedure, Body&& body,
                                                      After&& after = {}) const {
        try {
            body();
            return std::nullopt;
        } catch (...) {
            rt::CaptureCurrentException();
            TraceOnly(procedure);
            ErrorFeedback::ErrorRecord failure = ErrorFeedback::GetErrInfo();
            rt::Err().Clear();
            after();
            return failure;
        }
    }

    using Dialog = ErrorDialog;
    // The current error traced (unless Trace::No) and reported: the written-out catches.
    void Report(std::string_view procedure) const;
    void Report(std::string_view procedure, const Dialog& dialog) const;
    // A save refused, reported. When another console's change refused it (the
    // engine's ObjectChanged or ObjectRemoved), the person is then asked whether
    // to read the object again as the server has it (question, without the
    // consequences: Yes drops the unsaved changes, No keeps them). Answers Yes.
    bool ReportRefusedSave(std::string_view procedure, const std::string& question,
                           const std::string& title) const;
    // Whether the current error is such a refusal by another console's change.
    static bool RefusedByAnotherConsole();
    // The current error traced only (unless Trace::No); it stays current.
    void TraceOnly(std::string_view procedure) const;
    // The current error reported, not traced (it was traced before it changed).
    void ShowOnly(const Dialog& dialog = {}) const;

    std::string_view Module() const { return module_; }

  private:
    std::string_view module_;
    Trace trace_;
};

}  // namespace core
