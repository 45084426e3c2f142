/*
 * Forwards the frame's calls to the error feedback, event guard, error report and unit-test mode
 * code, so that its callers need only plain functions and not those headers. It keeps no state of
 * its own.
 */
#include "frame/FrameServices.h"

#include "core/ErrorFeedback.h"
#include "core/EventGuard.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "core/frmErrorReport.h"
#include "rt/Error.h"
#include "ui/UI.h"

namespace frame {

int32_t Feedback(int32_t number, std::string_view parameters, int32_t style, std::string_view title) {
    return ErrorFeedback::ShowFeedback(number, parameters, style, title);
}

void TraceOnly(std::string_view module, std::string_view procedure) {
    core::EventGuard(module).TraceOnly(procedure);
}

void HandleCurrentError() { core::EventGuard("").ShowOnly(); }

bool InternalErrorsOccurred() { return ErrorFeedback::gInternalErrors; }

void ShowErrorReport(ui::Form* owner) { frame::OpenModal(frmErrorReport::instance(), owner); }

bool UnitTestMode() { return PublicsVrdgui::IsUnitTestMode(); }

}  // namespace frame
