// The two pictures of the check result dialogs, drawn by the view by name.
#pragma once

#include "ui/UI.h"

namespace machines {

// A navy disc with a white letter i.
inline ui::Picture InformationPicture() { return ui::Picture{"Information", 0, 480, 480}; }
// A yellow disc with a black exclamation mark.
inline ui::Picture ExclamationPicture() { return ui::Picture{"Exclamation", 0, 480, 480}; }

}  // namespace machines
