#include "selftest/UnitTestMode.h"

#include "rt/Error.h"

bool gLogoffAtNextTestStart = false;

namespace {

// This build has no engine: no root object can be created.
[[noreturn]] void EngineNotAvailable() {
    rt::Raise(rt::errc::CantCreateObject, "vrdgui50", "The engine is not available in this build.");
}

}  // namespace

void StartUnitTestMode(const std::string&, const std::string&, const std::string&) { EngineNotAvailable(); }

void EndUnitTestMode() { EngineNotAvailable(); }

void SetUnitTestMode(bool) { EngineNotAvailable(); }
