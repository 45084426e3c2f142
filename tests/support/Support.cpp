/*
 * Implements the scoped helpers of the tests: a scratch folder, a changed current folder and
 * changed environment variables, each undone by its destructor.
 */
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/Environment.h"
#include "support/TempDir.h"

namespace support {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real path.
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp " + tmpl);
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may leave folders it took the rights of.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator enters a folder only on increment, so granting the rights first lets it descend
    // into a locked one.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempDir::Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string TempDir::Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

InFolder::InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }

InFolder::~InFolder() {
    std::error_code ec;
    // The error code overload keeps a failure from throwing out of the destructor.
    fs::current_path(old_, ec);
}

ScopedEnv::ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
        const char* old = ::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    // Undone in reverse, so a name listed twice ends with its original value, which was saved
    // first.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

}  // namespace support
