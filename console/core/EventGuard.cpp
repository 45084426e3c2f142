/*
 * Hands the current error to ErrorFeedback, tracing it before HandleError shows it, with the usual
 * settings or those of a Dialog. Each method expects the failure to have been made current
 * already.
 */
#include "core/EventGuard.h"

#include "engine/Base.h"
#include "ui/UI.h"

namespace core {

void EventGuard::Report(std::string_view procedure) const {
    TraceOnly(procedure);
    ErrorFeedback::HandleError();
}

void EventGuard::Report(std::string_view procedure, const Dialog& dialog) const {
    TraceOnly(procedure);
    ShowOnly(dialog);
}

bool EventGuard::ReportRefusedSave(std::string_view procedure, const std::string& question,
                                   const std::string& title) const {
    // Decided before Report, because the error path may leave a different error current.
    const bool conflict = RefusedByAnotherConsole();
    Report(procedure);
    // Any other refusal has been shown by Report already; no question follows, and false leaves
    // the unsaved changes alone.
    if (!conflict) return false;
    return ui::MsgBox(question + "\n\nYes drops your unsaved changes; No keeps them here, unsaved.",
                      ui::vbYesNo + ui::vbQuestion, title) == ui::vbYes;
}

bool EventGuard::RefusedByAnotherConsole() {
    const int32_t code = ErrorFeedback::EngineErrorCode(rt::Err().Number);
    return code == vrdeng50::code::ObjectChanged || code == vrdeng50::code::ObjectRemoved;
}

void EventGuard::ShowOnly(const Dialog& dialog) const {
    ErrorFeedback::HandleError(dialog.caption, dialog.style, dialog.showInternal, dialog.hint);
}

void EventGuard::TraceOnly(std::string_view procedure) const {
    if (trace_ == Trace::Yes) ErrorFeedback::TraceError(module_, procedure);
}

}  // namespace core
