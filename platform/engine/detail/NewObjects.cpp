/*
 * Builds the property sets of new machines and sources, and uses them to add numbered demo
 * machines in bulk. AddMachines prepares the source data once, then creates each machine under the
 * group and its sources under that machine, all through the caller's Change. DemoMachineCount
 * reads the wanted number from the environment.
 */
#include "engine/detail/NewObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/detail/Fields.h"

namespace vrdeng50::detail {

// Leaves agent::Id unset; AddMachines adds it before creating the machine.
Props NewMachineData(const std::string& name, const std::string& address, int32_t port, int32_t agentType,
                     const std::string& osId, const std::string& dnsName) {
    Props d;
    d.Set(agent::Name, name);
    d.Set(agent::Address, address);
    d.Set(agent::Port, port);
    d.Set(agent::AgentType, agentType);
    d.Set(agent::Os, osId);
    d.Set(agent::DnsName, dnsName);
    d.Set(agent::SysAgent, true);
    d.Set(agent::Status, 0);
    d.Set(agent::Version, "");
    return d;
}

Props NewSourceData(const Entity& type, const std::string& platform, bool remote,
                    const std::string& machineOrAddress, const std::string& osId) {
    Props d;
    d.Set(source::Platform, platform);
    d.Set(source::Type, type.data.Get(platformtype::Name));
    d.Set(source::Remote, remote);
    d.Set(source::Active, true);
    if (remote) d.Set(source::RemoteMachine, machineOrAddress);
    if (!osId.empty()) d.Set(source::Os, osId);
    // Properties are copied only from a non-empty array, so otherwise the field stays absent.
    if (json properties = type.data.Get(platformtype::Properties, json::array());
        properties.is_array() && !properties.empty())
        d.Set(source::Properties, properties);
    if (type.data.Get(platformtype::HasAuditProfile)) d.Set(source::AuditProfileSupport, 1);
    return d;
}

void AddMachines(Change& c, const EntityPtr& group, const EntityPtr& osType, int first, int count,
                 int sources, const std::function<void(int made)>& made) {
    Server& s = c.server();
    const std::string osId = osType->data.Get(ostype::Id);
    std::vector<EntityPtr> types;
    for (auto& t : s.Children(osType->id, Kind::PlatformType))
        if (types.size() < static_cast<size_t>(std::max(sources, 0))) types.push_back(t);
    // The sources' data, made once: the entities share its long values.
    std::vector<Props> sourceData;
    for (auto& t : types)
        sourceData.push_back(NewSourceData(*t, t->data.Get(platformtype::Name), false, "", ""));
    // Ids continue after the highest number in use: if that is 7, three machines get 12.1.8 to
    // 12.1.10. The lowest number given is 2.
    int32_t number = std::max(2, s.MaxAgentNumber() + 1);
    for (int i = first; i < first + count; ++i, ++number) {
        char name[32], address[32];
        std::snprintf(name, sizeof name, "M%06d", i);
        // Spreads i over the last three parts: 70000 gives 10.1.17.112.
        std::snprintf(address, sizeof address, "10.%d.%d.%d", i / 65536 % 256, i / 256 % 256, i % 256);
        Props data = NewMachineData(name, address, 5400, 1, osId, "");
        data.Set(agent::Id, "12.1." + std::to_string(number));
        auto m = c.Create(Kind::Agent, group->id, data);
        for (auto& d : sourceData) c.Create(Kind::Source, m->id, d);
        // Reports after each full thousand and after the last machine, so 2500 machines give 1000,
        // 2000 and 2500.
        if (made && ((i - first + 1) % 1000 == 0 || i == first + count - 1)) made(i - first + 1);
    }
}

int DemoMachineCount() {
    const char* v = std::getenv("VORLANE_DEMO_MACHINES");
    if (!v || !*v) return 0;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    // Trailing text ("12x") or a number outside 1 to 1000000 counts as 0, like an unset variable.
    // On overflow strtol returns an extreme value, which the range check turns down too.
    return *end == '\0' && n >= 1 && n <= 1000000 ? static_cast<int>(n) : 0;
}

}  // namespace vrdeng50::detail
