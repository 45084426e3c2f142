/*
 * Collects machines, event sources and databases by walking the engine's object tree afresh at
 * each call. The two list functions take the root's own machines and then those of its groups; the
 * name search runs over the resulting source list, so its first match depends on that order.
 */
#include "eventsources/EventSourceLookup.h"

#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"

namespace eventsources {

std::vector<std::shared_ptr<vrdeng50::clsLogPlatformInstance>> GetAllMachinePlatforms() {
    std::vector<std::shared_ptr<vrdeng50::clsLogPlatformInstance>> out;
    auto root = core::App().AgentsRoot();
    auto add = [&](const std::shared_ptr<vrdeng50::clsAgent>& a) {
        for (auto& s : a->LogPlatformInstances()->Items()) out.push_back(s);
    };
    for (auto& a : root->Agents()->Items()) add(a);
    // Goes one level down: the groups of the root, not groups inside them.
    for (auto& g : root->AgentGroups()->Items())
        for (auto& a : g->Agents()->Items()) add(a);
    return out;
}

std::vector<std::shared_ptr<vrdeng50::clsAgent>> GetAllMachines() {
    auto root = core::App().AgentsRoot();
    // This is a separate vector, so appending the group machines does not change the root's own
    // list.
    auto out = root->Agents()->Items();
    for (auto& g : root->AgentGroups()->Items())
        for (auto& a : g->Agents()->Items()) out.push_back(a);
    return out;
}

std::shared_ptr<vrdeng50::clsLogPlatformInstance> FindPlatformNamed(const std::string& activeName) {
    // The comparison is exact, including upper and lower case.
    for (auto& s : GetAllMachinePlatforms())
        if (s->ActivePlatformName() == activeName) return s;
    return nullptr;
}

std::vector<std::shared_ptr<vrdeng50::clsDatabase>> GetDatabasesByPlatform(
    const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source) {
    std::vector<std::shared_ptr<vrdeng50::clsDatabase>> out;
    // A null source gives an empty list without touching the databases.
    if (!source) return out;
    for (auto& db : core::App().Databases()->Items())
        if (db->DatabaseType() == vrdeng50::dbtGem && db->LogPlatformInstances()->Contains(source))
            out.push_back(db);
    return out;
}

}  // namespace eventsources
