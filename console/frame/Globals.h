// The console's module-level globals that the frame sets up.
#pragma once

#include <memory>

namespace vrdeng50 {
class clsApplication;
}

namespace PublicsVrdgui {

// The engine's root object; the frame's load creates it when it is empty.
extern std::shared_ptr<vrdeng50::clsApplication> Application;

// Demo mode of this run ("/DEMO" on the command line).
extern bool gDemoMode;

}  // namespace PublicsVrdgui
