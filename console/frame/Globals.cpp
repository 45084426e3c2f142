#include "frame/Globals.h"

std::shared_ptr<vrdeng50::clsApplication> Application;
bool gDemoMode = false;
