#include "core/EventGuard.h"

namespace core {

void EventGuard::Report(std::string_view procedure) const {
    TraceOnly(procedure);
    ErrorFeedback::HandleError();
}

void EventGuard::Report(std::string_view procedure, const Dialog& dialog) const {
    TraceOnly(procedure);
    ShowOnly(dialog);
}

void EventGuard::ShowOnly(const Dialog& dialog) const {
    ErrorFeedback::HandleError(dialog.caption, dialog.style, dialog.showInternal, dialog.hint);
}

void EventGuard::TraceOnly(std::string_view procedure) const {
    if (trace_ == Trace::Yes) ErrorFeedback::TraceError(module_, procedure);
}

}  // namespace core
