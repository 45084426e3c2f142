#include "core/EventGuard.h"

namespace core {

void EventGuard::Report(std::string_view procedure) const {
    TraceOnly(procedure);
    ErrorFeedback::HandleError();
}

void EventGuard::TraceOnly(std::string_view procedure) const {
    if (trace_ == Trace::Yes) ErrorFeedback::TraceError(module_, procedure);
}

}  // namespace core
