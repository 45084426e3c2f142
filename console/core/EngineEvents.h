// The engine bound to the forms model's event loop: the engine's later events
// (browse results, operating-system detection) are posted to the loop, and a
// call that waits on the network runs the loop's turns meanwhile: painting,
// posted events and timers go on, a person's input waits until the call has
// answered, and Esc ends every wait on the network in progress.
#pragma once

namespace core {

// Once at start-up (the frame's load); again does no harm.
void BindEngineToEventLoop();

}  // namespace core
