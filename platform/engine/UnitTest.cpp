#include "engine/Application.h"
#include "engine/detail/Session.h"

namespace vrdeng50 {

void clsApplication::StartUnitTestScenario(const std::string&, const std::string& scenario,
                                           const std::string&, const std::string&) {
    if (!unitTestMode_) RaiseEngine(code::NotUnitTestMode, {"StartUnitTestScenario"});
    RaiseEngine(code::UnknownScenario, {scenario});
}

void clsApplication::ResetUnitTestScenario() {
    if (!unitTestMode_) RaiseEngine(code::NotUnitTestMode, {"ResetUnitTestScenario"});
}

std::string clsApplication::TestDataFolder() const { return {}; }
std::string clsApplication::ServerTransferFolder() { return {}; }
void clsApplication::DropSandbox() {}

}  // namespace vrdeng50
