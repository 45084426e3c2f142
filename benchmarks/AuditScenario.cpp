#include "AuditScenario.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "Bench.h"
#include "StoreFixture.h"

namespace bench {

namespace {
constexpr int kMembersUpTo = 10000;
}  // namespace

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The store fixture's machine names.
std::string MachineName(int m) {
    char n[16];
    std::snprintf(n, sizeof n, "M%06d", m);
    return n;
}

// The store of a size with what the changes need: a group "Moved", GEM1 and
// its members, a machine "X0" the first round removes. Made once per size.
std::string ScenarioStore(int machines) {
    static bench::TempFolder folder;
    static std::map<int, std::string> made;
    if (auto it = made.find(machines); it != made.end()) return it->second;
    const std::string path = bench::CopyOfStore(machines, 2, folder.path());
    auto app = bench::LogOn(path);
    app->AgentsRoot()->AgentGroups()->Add("Moved");
    auto gem1 = app->Databases()->Add("GEM1", "10", "");
    for (int m = 1; m <= std::min(machines, kMembersUpTo); m += 3)
        gem1->LogPlatformInstances()->Add(
            app->GetAgentByName(MachineName(m))->LogPlatformInstances()->Item(1));
    gem1->LogPlatformInstances()->Add(app->GetAgentByName("M000015")->LogPlatformInstances()->Item(1));
    app->AgentsRoot()->Agents()->Add("X0", "10.250.0.1", 5400, 1, app->OSTypes()->Items().at(0), "");
    return made[machines] = path;
}

// The second console's ten changes of round i (what round i - 1 left is taken
// back): a machine added, removed and moved, an event source added and
// removed, a rename, a collect schedule, a source joining and leaving GEM1, a
// database added and the last one removed.
void TenChanges(vrdeng50::clsApplication& other, int i) {
    using namespace vrdeng50;
    auto root = other.AgentsRoot();
    auto os = other.OSTypes()->Items().at(0);
    auto type = os->PlatformTypes()->Items().at(0);
    root->Agents()->Add(Numbered("X", i), "10.250.0.1", 5400, 1, os, "");
    root->Agents()->Remove(other.GetAgentByName(Numbered("X", i - 1)));
    other.GetAgentByName("M000005")->MoveToGroup(i % 2 ? other.GetAgentGroupByName("Moved")
                                                       : other.AgentsRoot());
    auto host = other.GetAgentByName("M000007");
    host->LogPlatformInstances()->Add(type, Numbered("S", i), host->Name(), false, os->ID());
    for (auto& s : host->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == Numbered("S", i - 1)) host->LogPlatformInstances()->Remove(s);
    other.GetAgentByName(i % 2 ? "M000009" : "R000009")->Rename(i % 2 ? "R000009" : "M000009");
    auto scheduled = other.GetAgentByName("M000011")->LogPlatformInstances()->Item(1);
    if (!scheduled->CollectSchedule()) scheduled->LoadCollectSchedule();
    scheduled->CollectSchedule()->SetFrequently(5 + i % 50);
    scheduled->SaveCollectSchedule();
    auto gem1 = other.Databases()->Item("GEM1");
    auto joining = other.GetAgentByName(i % 2 ? "M000014" : "M000015")->LogPlatformInstances()->Item(1);
    auto leaving = other.GetAgentByName(i % 2 ? "M000015" : "M000014")->LogPlatformInstances()->Item(1);
    gem1->LogPlatformInstances()->Add(joining);
    gem1->LogPlatformInstances()->Remove(leaving);
    other.Databases()->Add(Numbered("BD", i), "10", "");
    if (i > 1) other.Databases()->Remove(Numbered("BD", i - 1));
}

}  // namespace bench
