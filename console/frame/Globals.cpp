/*
 * Gives the globals their storage and starting values: no engine, demo mode off.
 */
#include "frame/Globals.h"

namespace PublicsVrdgui {

std::shared_ptr<vrdeng50::clsApplication> Application;
bool gDemoMode = false;

}  // namespace PublicsVrdgui
