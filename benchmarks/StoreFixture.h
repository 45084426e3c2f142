// Server stores of many machines for the benchmarks, made through the engine's
// bulk path: one change that creates everything, told to no other connection.
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"

namespace bench {

// The root account's password of the stores made here (benchmark stores only).
extern const char* const kRootPassword;

// A store of machines in the root group, each with sources event sources
// (the three Windows kinds in turn); made once per process and size.
std::string StoreOf(int machines, int sources);
// A copy of such a store that a benchmark may change.
std::string CopyOfStore(int machines, int sources, const std::string& folder);
// A root object logged on to the store as qorroot.
std::shared_ptr<vrdeng50::clsApplication> LogOn(const std::string& path);

}  // namespace bench
