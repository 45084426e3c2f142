#include "core/EventGuard.h"

#include "ui/Services.h"

namespace core {

void EventGuard::Report(std::string_view procedure) const {
    TraceOnly(procedure);
    ErrorFeedback::HandleError();
}

void EventGuard::Report(std::string_view procedure, std::string_view hint) const {
    TraceOnly(procedure);
    ErrorFeedback::HandleError(std::string_view(), ui::vbExclamation, false, hint);
}

void EventGuard::TraceOnly(std::string_view procedure) const {
    if (trace_ == Trace::Yes) ErrorFeedback::TraceError(module_, procedure);
}

}  // namespace core
