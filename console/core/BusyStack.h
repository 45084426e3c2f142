// The busy stack: the status texts of the slow steps under way, the hourglass
// and the windows disabled while any is. Callable before the frame exists;
// the texts show in the frame's status bar once the frame writes them there
// (SetBusyTextWriter).
//
//   core::Hourglass("Loading...");
//   ...
//   core::EndHourglass();
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The text shown once the last step ended.
inline constexpr std::string_view kReady = "Ready";

// Pushes a status text: the frame shows it; the first push shows the
// hourglass and disables the visible windows. Yields to the loop once.
void Hourglass(const std::string& text);
// Pops the top text: the frame shows the one below, or "Ready" after the
// last, which re-enables the windows the first push disabled.
void EndHourglass();
// Empties the stack at once and ends the busy state.
void CancelHourglass();
// The texts pushed, oldest first.
const std::vector<std::string>& HourglassStack();
// Forgets the stack and the disabled windows (a new frame, a test's reset).
void ResetBusyStack();

// Where the busy texts show: the frame installs its status bar's busy panel.
// Without one the texts are only kept.
using BusyTextWriter = void (*)(const std::string& text);
void SetBusyTextWriter(BusyTextWriter writer);

}  // namespace core
