// The data of a new machine and of a new event source as the engine's members
// make them, and many machines made at once in one change (a large store to try
// the console on, and the benchmarks' stores).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/detail/Server.h"

namespace vrdeng50::detail {

// A new machine's data, less its id ("12.1.<n>", taken inside the change).
Props NewMachineData(const std::string& name, const std::string& address, int32_t port, int32_t agentType,
                     const std::string& osId, const std::string& dnsName);
// A new event source of a platform type: the properties the type brings and its audit profile capability.
Props NewSourceData(const Entity& type, const std::string& platform, bool remote,
                    const std::string& machineOrAddress, const std::string& osId);

// Adds count machines to group, named "M000001" on from first, numbered on from
// the highest machine id, of the OS type osType, each with an event source of
// each of the OS type's first sources platform types. made, when given, hears
// how many are made so far after each thousand and at the end.
void AddMachines(Change& c, const EntityPtr& group, const EntityPtr& osType, int first, int count,
                 int sources, const std::function<void(int made)>& made = {});

// How many machines a new store starts with beside the demo data:
// $VORLANE_DEMO_MACHINES (0 when unset or not a number from 1 to 1,000,000).
int DemoMachineCount();

}  // namespace vrdeng50::detail
