// Event sources as the System Audit window lists them, for the self-tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vrdeng50 {
class clsAgent;
class clsDatabase;
class clsLogPlatformInstance;
}  // namespace vrdeng50

namespace eventsources {

// Every event source of every machine: the machines of the root group first,
// then those of each group of the root group, each machine's in the engine's order.
std::vector<std::shared_ptr<vrdeng50::clsLogPlatformInstance>> GetAllMachinePlatforms();

// Every machine in the same order.
std::vector<std::shared_ptr<vrdeng50::clsAgent>> GetAllMachines();

// The first of them whose own name is that text; nullptr when none.
std::shared_ptr<vrdeng50::clsLogPlatformInstance> FindPlatformNamed(const std::string& activeName);

// The GEM databases (type 1) whose event sources hold that source, in the engine's order.
std::vector<std::shared_ptr<vrdeng50::clsDatabase>> GetDatabasesByPlatform(
    const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source);

}  // namespace eventsources
