#include "engine/detail/Script.h"

#include "engine/detail/Session.h"

namespace vrdeng50::detail {

Script::Script(json spec) : spec_(std::move(spec)) {}

void Script::OnCall(Session&, const std::string& member, const std::string& object) {
    ++calls_[member + "|" + object];
}

void Script::OnLogon(Session&, const std::string&, const std::string&, bool) {}

void Script::OnPass(Session&, int) {}

int32_t Script::ReconnectStatus(Session& s) { return s.loggedOn() ? 4 : 3; }

std::string Script::ResolveHost(const std::string&) const { return "Not resolved"; }

std::string Script::ReverseName(const std::string&) const { return {}; }

}  // namespace vrdeng50::detail

namespace vrdeng50::detail {
bool Script::PortAnswers(const std::string&, int32_t) const { return false; }
}  // namespace vrdeng50::detail
