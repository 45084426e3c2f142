// What the frame's windows use of the error path and the message catalogue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {
class Form;
}

namespace frame {

// A catalogue message in a feedback box (parameter string "((par)a(par)b)");
// answers the button pressed. An empty title gives the program title.
int32_t Feedback(int32_t number, std::string_view parameters = {}, int32_t style = 0,
                 std::string_view title = {});

// Traces the current error only (the procedure text may carry the error itself);
// event handlers report through core::EventGuard.
void TraceOnly(std::string_view module, std::string_view procedure);

// Reports the current error (empty caption, style 48, no flag, no hint).
void HandleCurrentError();

// The error path met internal errors during this run.
bool InternalErrorsOccurred();
// Shows the error report dialog modally.
void ShowErrorReport(ui::Form* owner);

// The engine's unit-test mode is on.
bool UnitTestMode();

}  // namespace frame
