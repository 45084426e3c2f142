/*
 * Has the view run frame::EndSession when an end signal arrives.
 */
#include "SessionEnd.h"

#include "frame/Main.h"
#include "qt/QtView.h"

namespace program {

void CloseAtSessionEnd() {
    qtview::CloseOnEndSignals([] { frame::EndSession(); });
}

}  // namespace program
