// What the console program does before it serves the self-tests: the start-up
// the tests expect of a running console. The console registers it (see
// HostStartUp.cpp); a host without it serves at once.
#pragma once

#include <functional>

namespace selftest {

using StartUp = std::function<void()>;

// Installs the start-up RunAutomationServer runs first; an empty one removes it.
void SetHostStartUp(StartUp startUp);
const StartUp& HostStartUp();

// The console's own start-up (installed by HostStartUp.cpp when the program
// takes it in; the hook itself lives with the server): the program folder, and the frame loaded (not
// shown), which saves the toolbar layout file in the working directory when
// there is none. Failures are written to standard error; serving goes on.
void ConsoleHostStartUp();

}  // namespace selftest
