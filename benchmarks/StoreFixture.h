// Server stores of many machines for the benchmarks, made as the engine's API
// makes them: the demo catalogue, machines and event sources with the data the
// API gives them (the sources' default properties), in journaled changes of
// a thousand machines each (the bulk path a person's large store is made by).
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/detail/Server.h"

namespace bench {

// The root account's password of the stores made here (benchmark stores only).
extern const char* const kRootPassword;

// A store of machines "M000001"... in the root group, each with sources event
// sources (the Windows types in the catalogue's order); made once per process and size.
std::string StoreOf(int machines, int sources);
// A copy of such a store that a benchmark may change.
std::string CopyOfStore(int machines, int sources, const std::string& folder);
// Adds machines on from "M000001" to the root group of an open server.
void AddMachines(vrdeng50::detail::Server& s, int machines, int sources);
// A root object logged on to the store as qorroot.
std::shared_ptr<vrdeng50::clsApplication> LogOn(const std::string& path);

}  // namespace bench
