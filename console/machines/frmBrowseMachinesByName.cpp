// The browse dialog made by class name: its one shared instance.
#include "contracts/Machines.h"
#include "machines/frmBrowseMachines.h"

namespace {

const frame::WindowRegistration browseRegistration{
    frame::wnd::BrowseMachines, [] { return std::shared_ptr<ui::Form>(frmBrowseMachines::instancePtr()); }};

}  // namespace
