/*
 * Resolves the folders a user's files live in and creates them on demand. ConfigFolder and
 * StateFolder build on XdgHome, which falls back to UserHome; these only form paths, and
 * MakePrivateFolder does the making.
 */
#include "rt/UserDirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace rt {

std::string UserHome() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string XdgHome(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && *v == '/') return v;
    return UserHome() + "/" + fallback;
}

std::string ConfigFolder() { return XdgHome("XDG_CONFIG_HOME", ".config") + "/vorlane"; }

std::string StateFolder() { return XdgHome("XDG_STATE_HOME", ".local/state") + "/vorlane"; }

bool MakePrivateFolder(const std::string& folder) {
    if (folder.empty()) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const size_t slash = folder.find_last_of('/');
    // Parents come first, by recursion; slash > 0 stops it at the root.
    if (slash != std::string::npos && slash > 0 && !MakePrivateFolder(folder.substr(0, slash))) return false;
    // EEXIST is no failure, as another process may make the folder after the first stat; the last
    // stat decides.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace rt
