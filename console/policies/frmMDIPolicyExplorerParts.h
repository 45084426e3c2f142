// What the two files of the Policy Explorer share with nobody else.
#pragma once

#include "core/PublicsVrdgui.h"
#include "engine/Application.h"

namespace policyexplorer {

// Somebody is logged on to the server.
inline bool LoggedOn() { return PublicsVrdgui::Application && PublicsVrdgui::Application->LoggedOn(); }

}  // namespace policyexplorer
