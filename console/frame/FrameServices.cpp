#include "frame/FrameServices.h"

#include "core/ErrorFeedback.h"
#include "engine/Application.h"
#include "frame/ChildWindows.h"
#include "frame/Globals.h"
#include "os/Diagnostics.h"
#include "rt/Error.h"
#include "ui/Services.h"

namespace frame {

int32_t Feedback(int32_t number, std::string_view parameters, int32_t style, std::string_view title) {
    ErrorFeedback::MessageRecord m = ErrorFeedback::GetFeedbackMessage(number, parameters);
    return ui::MsgBox(m.Text, ErrorFeedback::GetFeedbackStyle(style), ErrorFeedback::GetFeedbackCaption(title), {},
                      m.HelpContextID);
}

void TraceOnly(std::string_view module, std::string_view procedure) {
    os::Diagnostic(std::string(module) + "." + std::string(procedure) + ": " +
                   std::to_string(rt::Err().Number) + " " + rt::Err().Description);
}

void ReportError(std::string_view module, std::string_view procedure) {
    TraceOnly(module, procedure);
    HandleCurrentError();
}

bool InternalErrorsOccurred() { return false; }

void ShowErrorReport(ui::Form* owner) {
    auto dialog = MakeWindow("frmErrorReport");
    if (!dialog) {
        TellNotAvailable("frmErrorReport");
        return;
    }
    dialog->Show(ui::vbModal, owner);
}

void HandleCurrentError() {
    ui::MsgBox("Error " + std::to_string(ErrorFeedback::EngineErrorCode(rt::Err().Number)) + ": " +
                   rt::Err().Description,
               ui::vbExclamation);
}

bool UnitTestMode() {
    try {
        return PublicsVrdgui::Application && PublicsVrdgui::Application->UnitTestMode();
    } catch (const rt::Error&) {
        return false;
    }
}

}  // namespace frame
