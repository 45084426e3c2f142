#include "StoreFixture.h"

#include <filesystem>
#include <map>

#include "Bench.h"
#include "engine/detail/Server.h"
#include "engine/detail/Util.h"

namespace bench {

const char* const kRootPassword = "Bench-Root-Password-1";

namespace {

using vrdeng50::detail::Change;
using vrdeng50::detail::json;

void Fill(Change& c, int machines, int sources) {
    c.Create("server", 0, json{{"name", "BENCH"}, {"consoleAgentId", "12.1.1"}});
    auto os = c.Create("ostype", 0, json{{"id", "29.1.13"}, {"name", "Microsoft Windows"}});
    const char* types[] = {"Microsoft Windows", "RealTime Windows", "Grouping Windows"};
    for (int k = 0; k < 3; ++k) c.Create("platformtype", os->id, json{{"name", types[k]}, {"kind", k}});
    json roles = json::array();
    for (auto& r : vrdeng50::detail::RoleCatalogue()) roles.push_back(r.code);
    c.Create("user", 0, json{{"name", "qorroot"}, {"roles", roles}});
    c.SetCredential("qorroot", vrdeng50::detail::HashPassword(kRootPassword, true));
    auto root = c.Create("group", 0, json{{"name", "Machines"}, {"root", true}});
    for (int i = 1; i <= machines; ++i) {
        char name[32], address[32];
        std::snprintf(name, sizeof name, "M%06d", i);
        std::snprintf(address, sizeof address, "10.%d.%d.%d", i / 65536 % 256, i / 256 % 256, i % 256);
        auto m = c.Create("agent", root->id,
                          json{{"id", "12.1." + std::to_string(i)},
                               {"name", name},
                               {"address", address},
                               {"port", 5400},
                               {"agentType", 1},
                               {"os", "29.1.13"},
                               {"dnsName", ""},
                               {"sysAgent", true},
                               {"status", 1},
                               {"version", "5.0"}});
        for (int k = 0; k < sources; ++k)
            c.Create(
                "source", m->id,
                json{
                    {"platform", types[k % 3]}, {"type", types[k % 3]}, {"remote", false}, {"active", true}});
    }
}

}  // namespace

std::string StoreOf(int machines, int sources) {
    static TempFolder folder;
    static std::map<std::pair<int, int>, std::string> made;
    auto key = std::make_pair(machines, sources);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    std::string path =
        folder.path() + "/store-" + std::to_string(machines) + "-" + std::to_string(sources) + ".db";
    vrdeng50::detail::Server(path, [&](vrdeng50::detail::Server& fresh) {
        fresh.Seed([&](Change& c) { Fill(c, machines, sources); });
    });
    return made[key] = path;
}

std::string CopyOfStore(int machines, int sources, const std::string& folder) {
    std::string path = folder + "/store-" + std::to_string(machines) + ".db";
    std::filesystem::copy_file(StoreOf(machines, sources), path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

std::shared_ptr<vrdeng50::clsApplication> LogOn(const std::string& path) {
    auto app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{path});
    app->Logon("qorroot", kRootPassword);
    return app;
}

}  // namespace bench
