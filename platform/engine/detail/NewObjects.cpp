#include "engine/detail/NewObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vrdeng50::detail {

json NewMachineData(const std::string& name, const std::string& address, int32_t port, int32_t agentType,
                    const std::string& osId, const std::string& dnsName) {
    return {{"name", name},           {"address", address}, {"port", port},
            {"agentType", agentType}, {"os", osId},         {"dnsName", dnsName},
            {"sysAgent", true},       {"status", 0},        {"version", ""}};
}

json NewSourceData(const Entity& type, const std::string& platform, bool remote,
                   const std::string& machineOrAddress, const std::string& osId) {
    json data = {
        {"platform", platform}, {"type", type.data.value("name", "")}, {"remote", remote}, {"active", true}};
    if (remote) data["remoteMachine"] = machineOrAddress;
    if (!osId.empty()) data["os"] = osId;
    if (json properties = type.data.value("properties", json::array());
        properties.is_array() && !properties.empty())
        data["properties"] = properties;
    if (type.data.value("hasAuditProfile", false)) data["auditProfileSupport"] = 1;
    return data;
}

void AddMachines(Change& c, const EntityPtr& group, const EntityPtr& osType, int first, int count,
                 int sources, const std::function<void(int made)>& made) {
    Server& s = c.server();
    const std::string osId = osType->data.value("id", "");
    std::vector<EntityPtr> types;
    for (auto& t : s.Children(osType->id, Kind::PlatformType))
        if (types.size() < static_cast<size_t>(std::max(sources, 0))) types.push_back(t);
    // The sources' data, made once: the entities share its long values.
    std::vector<Props> sourceData;
    for (auto& t : types)
        sourceData.push_back(Props::FromJson(NewSourceData(*t, t->data.value("name", ""), false, "", "")));
    int32_t number = std::max(2, s.MaxAgentNumber() + 1);
    for (int i = first; i < first + count; ++i, ++number) {
        char name[32], address[32];
        std::snprintf(name, sizeof name, "M%06d", i);
        std::snprintf(address, sizeof address, "10.%d.%d.%d", i / 65536 % 256, i / 256 % 256, i % 256);
        json data = NewMachineData(name, address, 5400, 1, osId, "");
        data["id"] = "12.1." + std::to_string(number);
        auto m = c.Create(Kind::Agent, group->id, data);
        for (auto& d : sourceData) c.Create(Kind::Source, m->id, d);
        if (made && ((i - first + 1) % 1000 == 0 || i == first + count - 1)) made(i - first + 1);
    }
}

int DemoMachineCount() {
    const char* v = std::getenv("VORLANE_DEMO_MACHINES");
    if (!v || !*v) return 0;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return *end == '\0' && n >= 1 && n <= 1000000 ? static_cast<int>(n) : 0;
}

}  // namespace vrdeng50::detail
