/*
 * Passes each message to one process-wide sink, or to standard error when none is set. The sink is
 * copied under the mutex and called after its release, so it may itself report or replace the
 * sink.
 */
#include "os/Diagnostics.h"

#include <cstdio>
#include <mutex>

namespace os {

namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void Diagnostic(const std::string& message) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(SinkMutex());
        sink = Sink();
    }
    if (sink)
        sink(message);
    else
        std::fprintf(stderr, "vorlane: %s\n", message.c_str());
}

void SetDiagnosticSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

}  // namespace os
