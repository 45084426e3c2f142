// The user's folders, one rule for every file the programs keep: $HOME, or
// the password database's home folder when HOME is unset or empty; an XDG
// base-directory variable counts only when it holds an absolute path.
#pragma once

#include <string>

namespace rt {

std::string UserHome();
// $<variable> when absolute, else UserHome()/<fallback> (".config", ".local/share").
std::string XdgHome(const char* variable, const char* fallback);
// The console's configuration folder, $XDG_CONFIG_HOME/vorlane.
std::string ConfigFolder();
// The console's log folder, $XDG_STATE_HOME/vorlane (~/.local/state/vorlane).
std::string StateFolder();
// Makes the folder and any missing parents; the folders it makes are the
// owner's alone (0700). False when the folder is not there afterwards.
bool MakePrivateFolder(const std::string& folder);

}  // namespace rt
