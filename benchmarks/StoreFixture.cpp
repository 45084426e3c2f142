/*
 * Builds server stores of a given size and hands out copies of them. StoreOf seeds a file with
 * Base, fills it through AddMachines and remembers its path; CopyOfStore copies that file, and
 * LogOn opens a store with the password Base set. StoreOf's file is shared by later callers, so
 * changes belong in a copy.
 */
#include "StoreFixture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "Bench.h"
#include "engine/detail/Loader.h"
#include "engine/detail/NewObjects.h"
#include "engine/detail/Server.h"
#include "engine/detail/Util.h"

namespace bench {

const char* const kRootPassword = "Bench-Root-Password-1";

namespace {

using vrdeng50::detail::Change;
using vrdeng50::detail::json;
using vrdeng50::detail::Kind;
using vrdeng50::detail::Server;

// Machines made per change, each change journaled as the API's are.
constexpr int kMachinesPerChange = 1000;

// The demo data's catalogue (OS types, their platform types with their default
// properties), the server record, the users; the root group without machines.
void Base(Change& c) {
    json doc = vrdeng50::detail::DemoData();
    // Replaces the demo machine tree with a bare root group, which AddMachines later finds as the
    // first group under parent 0.
    doc["machines"] = json{{"name", "Machines"}};
    for (const char* key : {"databases", "policies", "alertRules"}) doc.erase(key);
    // The demo users' databases went with the databases.
    for (auto& user : doc["users"]) user.erase("databases");
    vrdeng50::detail::Populate(
        c, doc, [](const std::string&, const std::string&) { return std::string(); }, true);
    c.SetCredential("qorroot", vrdeng50::detail::HashPassword(kRootPassword, true));
}

}  // namespace

void AddMachines(Server& s, int machines, int sources) {
    auto root = s.Children(0, Kind::Group).front();
    auto os = s.All(Kind::OsType).front();
    // For 2500 machines the changes start at 1, 1001 and 2001 and hold 1000, 1000 and 500. With 0
    // machines no change is made.
    for (int first = 1; first <= machines; first += kMachinesPerChange)
        s.Apply([&](Change& c) {
            vrdeng50::detail::AddMachines(c, root, os, first,
                                          std::min(kMachinesPerChange, machines - first + 1), sources);
        });
}

std::string StoreOf(int machines, int sources) {
    static TempFolder folder;
    static std::map<std::pair<int, int>, std::string> made;
    if (Quick() && machines > kQuickLargest)
        throw std::logic_error("a store of " + std::to_string(machines) +
                               " machines in the quick run: give its size through bench::Size");
    auto key = std::make_pair(machines, sources);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    std::string path =
        folder.path() + "/store-" + std::to_string(machines) + "-" + std::to_string(sources) + ".db";
    // The server is a temporary, destroyed at the end of this statement, before the path is
    // recorded and the file copied.
    Server(path, [&](Server& fresh) {
        fresh.Seed(Base);
        AddMachines(fresh, machines, sources);
    });
    return made[key] = path;
}

std::string CopyOfStore(int machines, int sources, const std::string& folder) {
    // The name leaves out the number of sources, so in one folder a second copy of the same
    // machine count overwrites the first.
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
