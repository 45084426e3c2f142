// The question of a run over several items after one of them failed.
#include <string>

#include "core/ErrorFeedback.h"
#include "ui/UI.h"

namespace ErrorFeedback {

int32_t AskContinueAfterError() {
    std::string message, source, title;
    int32_t code = 0, kind = 0, icon = 0, eventType = 0, helpContext = 0;
    ErrorMessageFormat(message, code, source, kind, icon, eventType, helpContext, title, 0);
    std::string text =
        "Error " + std::to_string(code) + ":" + std::string(kCrLf) + std::string(kCrLf) + message;
    return ui::MsgBox(text, ui::vbOKCancel + ui::vbExclamation, std::string(kApplicationTitle));
}

}  // namespace ErrorFeedback
