// The scenario the audit window's layout benchmarks share: a store of a size
// with a group "Moved", the GEM database GEM1 with every third machine's first
// source (up to the first 10,000 machines), a machine "X0"; and the ten changes
// a second console makes in each round.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace bench {

// prefix followed by n.
std::string Numbered(const char* prefix, int n);
// The store fixture's machine names: "M000001"...
std::string MachineName(int m);
// The scenario's store of a size, made once per process and size.
std::string ScenarioStore(int machines);
// The second console's ten changes of round i (what round i - 1 left is taken
// back): a machine added, removed and moved, an event source added and
// removed, a rename, a collect schedule, a source joining and leaving GEM1, a
// database added and the last one removed.
void TenChanges(vrdeng50::clsApplication& other, int i);

}  // namespace bench
