// The console closes as File > Exit closes it when the desktop session ends
// (SIGHUP) or it is asked to stop (SIGTERM): what Exit saves is saved.
#pragma once

namespace program {

// Once the view has started.
void CloseAtSessionEnd();

}  // namespace program
