// The scripted later answers of a scenario (unit-test mode).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/detail/Server.h"

namespace vrdeng50::detail {

class Session;

class Script {
  public:
    explicit Script(json spec);
    // At the start of a scriptable member: raises what the script says for this call.
    void OnCall(Session& s, const std::string& member, const std::string& object);
    void OnLogon(Session& s, const std::string& user, const std::string& password, bool reconnect);
    // At the start of update pass n (1-based).
    void OnPass(Session& s, int pass);
    // The answer of one reconnect round.
    int32_t ReconnectStatus(Session& s);
    // Name services of the scenario's network.
    std::string ResolveHost(const std::string& host) const;
    std::string ReverseName(const std::string& address) const;
    bool PortAnswers(const std::string& address, int32_t port) const;

  private:
    json spec_;
    std::map<std::string, int> calls_;
};

}  // namespace vrdeng50::detail
