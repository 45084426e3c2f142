// Each forbidden form once, then the allowed ones.
#include "rt/Error.h"

void OneLine() {
    try {
        Step();
    } catch (...) { rt::Err().Clear(); }
}

void MultiLine() {
    try {
        Step();
    } catch (...) {
        rt::Err().Clear();  // the step may fail
    }
}

void ByType() {
    try {
        Step();
    } catch (const rt::Error&) {
        rt::Err().Clear();
    }
}

void Empty() {
    try {
        Step();
    } catch (...) {
    }
}

void CaptureAndClear() {
    try {
        Step();
    } catch (...) {
        rt::CaptureCurrentException();
        rt::Err().Clear();
    }
    ErrorFeedback::HandleError();
}

void Allowed() {
    rt::IgnoringFailure([] { Step(); });
    guard_.Quietly("Allowed", [] { Step(); });
    guard_("Allowed", [] { Step(); });
    const char* text = "catch (...) { rt::Err().Clear(); } HandleError(";
    try {
        Step();
    } catch (...) {
        rt::Err().Clear();
        throw;  // more than a drop
    }
}

// A refused field value told by the bare catalogue message, which says nothing of what is wrong.
void Refuse() {
    ErrorFeedback::ShowFeedback(0, "", 48, "Severity");
    ErrorFeedback::ShowFieldRefusal(0, ErrorFeedback::WholeNumberRange("Severity", 1, 100));
}

// A save refused by another console's change, told apart by hand.
void Save() {
    try {
        Step();
    } catch (...) {
        rt::CaptureCurrentException();
        if (ErrorFeedback::EngineErrorCode(rt::Err().Number) == vrdeng50::code::ObjectChanged) Step();
        guard_.Report("Save");
    }
}
