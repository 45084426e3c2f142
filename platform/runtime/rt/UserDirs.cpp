#include "rt/UserDirs.h"

#include <pwd.h>
#include <unistd.h>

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

}  // namespace rt
