// Folders for the user's own files.
#pragma once

#include <string>

namespace rt {

// Makes the folder and every missing folder above it 0700, whatever the umask;
// folders that exist are left as they are. Answers "" when the folder stands,
// else the folder that could not be made and why.
std::string MakePrivateFolders(const std::string& folder);

}  // namespace rt
