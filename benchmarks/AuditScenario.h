// The scenario the audit window's layout benchmarks share: a store of a size
// made as the console makes its large sample store (three event sources per
// machine), with a group "Moved", the GEM database GEM1 with every third
// machine's first source, a machine "X0"; and the ten changes a second console
// makes in each round.
#pragma once

#include <string>

#include "engine/Engine.h"

class frmMDIAuditSystem;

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

// What one process measures of the window in a layout at one size, in seconds
// and megabytes: the view's build (grid layout only), the first automatic
// update after the load, a steady one of ten changes, the full refresh
// (ViewRefresh 3) and the process's peak.
struct LayoutFigures {
    double build = 0, first = 0, steady = 0, refresh = 0, peakMb = 0;
};

// A layout the window is measured in: its child task's name, the store's
// ClassicMode, how the window is shown, and its view's build (empty: none).
struct Layout {
    const char* task;
    bool classic;
    void (*show)(frmMDIAuditSystem&);
    void (*build)(frmMDIAuditSystem&);
};

// Registers the layout's child task: in its own process, on a copy of the
// scenario store, it writes the figures to the file its second argument names.
// With "memory" as the third the window only loads and refreshes, with no
// second console beside it, and the figure is the process's peak.
void RegisterLayoutTask(const Layout& layout);
// The layout's figures at a size in a process of their own.
LayoutFigures MeasureLayout(const Layout& layout, int machines, const char* mode);
// The same with the ten changes, measured once per run, layout and size.
const LayoutFigures& LayoutAt(const Layout& layout, int machines);
// The three figures of the automatic update both layouts give, named
// BM_<prefix>UpdateOfTenChanges (at 1,000, 10,000, 100,000: the update over the
// full refresh, goal 1 %), BM_<prefix>UpdatePerChangeFlat (a change at 100,000
// over one at 1,000, goal 2) and BM_<prefix>FirstUpdate (at 10,000 and 100,000: the first
// update over a steady one, goal 5).
void RegisterUpdateBenchmarks(const Layout& layout, const std::string& prefix);

}  // namespace bench
