/*
 * Walks a path from its top folder down, making each missing level and stopping at the first one
 * that cannot be made.
 */
#include "rt/PrivateFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "rt/Printable.h"

namespace rt {

std::string MakePrivateFolders(const std::string& folder) {
    if (folder.empty()) return {};
    // Starting at 1 skips the root's slash: "/a/b" yields "/a", then "/a/b".
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && part.back() != '/') {
            if (::mkdir(part.c_str(), 0700) == 0) {
                ::chmod(part.c_str(), 0700);
            } else {
                // Kept before stat can overwrite errno; whatever mkdir reported, an existing
                // directory is accepted.
                const int err = errno;
                struct stat st {};
                if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                    return Printable(part) + ": " + std::strerror(err == EEXIST ? ENOTDIR : err);
            }
        }
        if (end == std::string::npos) break;
    }
    return {};
}

}  // namespace rt
