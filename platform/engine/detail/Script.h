// The scripted later answers of a scenario (unit-test mode), read from the
// scenario file's "script" object:
//
//   "failures": [{"id", "member" (text or list), "object", "call" (n-th matching call, 1),
//                 "after" (id of a failure that must have fired first), "times" (1),
//                 "error" (engine code), "raw" (the number as it stands), "effect" ("loseSession")}]
//   "passes":   [{"pass" (n-th update pass), action...}]
//   "onCall":   [{"member", "object", "call", "actions": [action...]}]  run inside the call
//   "reconnect": {"statuses": [answers of successive Reconnect rounds], "relogon": true}
//   "refuseLogon": [user names]
//   "hosts": {"name": "address"}, "network": [{"name", "address", "os"}],
//   "ports": [{"address", "port"}] or [{"address", "from", "to"}] (the ones that answer),
//   "domains": [{"name", "machines": [names], "inaccessible": true}],
//   "accounts": [{"domain", "user", "password", "groups": [...], "error"}] (Actuator accounts),
//   "installAccounts": [{"domain", "user", "password", "domainAccount", "error"}],
//   "defaultActuatorAccount": name,
//   "netbios": {"address": "NETBIOS name"}, "unreachable": [name or address]
//   (machines that are there but do not answer in time)
//   "suggestions": [{"type", "description", "recommended"}] what AnalyzeOrdaneDB answers
//   (their Execute is scriptable as member "clsUpgradeAction.Execute", object the description)
//
// An action names its target ("database", or "machine" with an optional "source",
// or "group") and says what happens: "set" (values changed in place), "status"
// (a database's or machine's status, with its event), "remove" (a source
// deleted, as by another console), "record" (a change-list
// record of that code; "list" 0 system or 1 audit, "name", "value"), "error"
// (the root object's Error event: {"number", "description"}).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/detail/Server.h"

namespace vrdeng50::detail {

class Session;

class Script {
  public:
    // scenario names the scenario played, in messages.
    explicit Script(json spec, std::string scenario = {});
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
    // A machine of the scenario's network (by name or address).
    bool Knows(const std::string& hostOrAddress) const;
    bool Unreachable(const std::string& hostOrAddress) const;
    // The NetBIOS name the "netbios" table gives an address; "" when none.
    std::string NetBiosName(const std::string& address) const;
    // True when the table holds the name (letter case ignored) or the name resolves.
    bool NetBiosNameFound(const std::string& name) const;
    // The addresses of "ports" where that port answers.
    std::vector<std::string> AddressesAnswering(int32_t port) const;
    // The machines a network browse finds: [{"name", "address", "os"}].
    json NetworkHosts() const;
    // The whole script (lists of later answers a member reads itself).
    const json& Spec() const { return spec_; }
    // The domains of the Add Machine Wizard: [{"name", "machines": [...], "inaccessible"}].
    json Domains() const { return spec_.value("domains", json::array()); }
    // The suggested modifications the analysis answers: [{"type", "description", "recommended"}].
    bool HasSuggestions() const { return spec_.contains("suggestions"); }
    json Suggestions() const { return spec_.value("suggestions", json::array()); }
    // Starts the counting again (the scenario's reset).
    void Reset();
    // A plain answer of the script ("confirmCredentials" ...); nullptr when it has none.
    const json* Value(const std::string& key) const { return spec_.contains(key) ? &spec_[key] : nullptr; }

  private:
    void Run(Session& s, const json& action);
    static bool Matches(const json& rule, const std::string& member, const std::string& object);

    json spec_;
    std::string scenario_;
    std::vector<int> failureCalls_;      // matching calls seen, per failure rule
    std::vector<int> failureFired_;      // times fired, per failure rule
    std::vector<int> onCallCalls_;       // matching calls seen, per onCall rule
    std::map<std::string, bool> fired_;  // failure ids that fired
    size_t reconnects_ = 0;
};

}  // namespace vrdeng50::detail
