// Anything else of core goes through a guard.
#include "core/ErrorFeedback.h"

void Helper() {
    // TraceError("in a comment", "is no call");
    ErrorFeedback::TraceError("Helper", "Helper");
}
