// Where the platform layer reports trouble it handles itself (a corrupt
// settings file replaced, a failed write): standard error unless a sink is set.
#pragma once

#include <functional>
#include <string>

namespace os {

void Diagnostic(const std::string& message);
// nullptr puts standard error back.
void SetDiagnosticSink(std::function<void(const std::string&)> sink);

}  // namespace os
