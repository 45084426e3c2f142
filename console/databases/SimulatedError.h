// The simulated-error preamble of the handlers of the load wizard and the
// automatic-policy dialog.
#pragma once

#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "rt/Error.h"

namespace databases {

// In the unit-test mode, while the engine has an error armed and not
// suppressed, raises its number (no source or description of the handler's own).
inline void SimulatedErrorPreamble() {
    if (!PublicsVrdgui::IsUnitTestMode() || !PublicsVrdgui::Application) return;
    auto& app = *PublicsVrdgui::Application;
    if (app.SimulatedErrorArmed() && app.SimulatedErrorSuppressed() == 0)
        rt::Raise(app.SimulatedErrorNumber());
}

}  // namespace databases
