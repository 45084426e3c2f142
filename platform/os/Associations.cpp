/*
 * Asks the desktop which application opens a file type and how it is started. FileClass turns an
 * extension into a media type and takes the desktop file id that xdg-mime prints for it;
 * OpenCommand takes such an id and searches the application folders for the Exec line of its file.
 * The caller joins the two steps by passing the result of the first to the second. Nothing is kept
 * between calls, and a step without an answer gives nullopt.
 */
#include "os/Associations.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "os/Process.h"
#include "rt/OutsideFile.h"
#include "rt/Strings.h"

namespace os {

namespace {

// The order is the precedence: the user's folder first, then the system's. With HOME=/home/a and
// both XDG variables unset, /home/a/.local/share/applications is followed by
// /usr/local/share/applications and /usr/share/applications. Relative XDG entries are ignored.
std::vector<std::filesystem::path> ApplicationFolders() {
    std::vector<std::filesystem::path> out;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') {
        out.emplace_back(std::filesystem::path(dataHome) / "applications");
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        out.emplace_back(std::filesystem::path(home) / ".local/share/applications");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (const auto& d : rt::Split(list, ":"))
        if (!d.empty() && d[0] == '/') out.emplace_back(std::filesystem::path(d) / "applications");
    return out;
}

// The string escapes of desktop entry values.
std::string Unescape(std::string_view v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char c = v[++i];
            // An unknown escape gives the character itself, so a doubled backslash becomes one; a
            // lone backslash at the very end is kept by the other branch.
            out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            out += v[i];
        }
    }
    return out;
}

std::optional<std::string> ExecOf(const std::filesystem::path& file) {
    const rt::OutsideFile read = rt::ReadOutsideFile(file.string(), 1u << 20);
    if (!read.Read()) return std::nullopt;
    std::istringstream in(read.text);
    std::string line;
    std::optional<std::string> exec;
    bool inEntry = false;
    for (int lines = 0; lines < 10000 && std::getline(in, line); ++lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Other groups, such as those of extra actions, may have Exec lines of their own;
            // these must not be taken.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = rt::Trim(line.substr(0, eq)), value = rt::Trim(line.substr(eq + 1));
        if (key == "Exec") exec = Unescape(value);
        // A program of the terminal's shows nothing here: the console has no terminal to give it.
        if (key == "Terminal" && value == "true") return std::nullopt;
    }
    // Returned only after the whole entry is read, since Terminal=true may come after Exec.
    return exec;
}

}  // namespace

std::optional<std::string> DesktopAssociations::MediaType(std::string_view extension) {
    std::string e = rt::LCase(extension);
    if (e == ".html" || e == ".htm") return "text/html";
    if (e == ".txt" || e == ".log") return "text/plain";
    return std::nullopt;
}

std::optional<std::string> DesktopAssociations::FileClass(std::string_view extension) {
    auto type = MediaType(extension);
    if (!type) return std::nullopt;
    auto out = Processes().Capture({"xdg-mime", "query", "default", *type});
    if (!out) return std::nullopt;
    // Only the first line counts; without a line break find gives npos and substr takes
    // everything.
    std::string id = out->substr(0, out->find('\n'));
    size_t b = id.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::nullopt;
    return id.substr(b, id.find_last_not_of(" \t\r") - b + 1);
}

std::optional<std::string> DesktopAssociations::OpenCommand(std::string_view className) {
    // A desktop file id is a plain file name ending in ".desktop"; nothing else is looked up.
    std::string id(className);
    // The size test comes first because substr would throw on a shorter id; it also refuses a bare
    // ".desktop".
    if (id.size() <= 8 || id.substr(id.size() - 8) != ".desktop" || id.find('/') != std::string::npos ||
        id[0] == '.')
        return std::nullopt;
    for (const auto& dir : ApplicationFolders()) {
        std::vector<std::filesystem::path> candidates{dir / id};
        // "vendor-app.desktop" may live as vendor/app.desktop.
        size_t dash = id.find('-');
        if (dash != std::string::npos) candidates.push_back(dir / id.substr(0, dash) / id.substr(dash + 1));
        for (const auto& c : candidates) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(c, ec)) continue;
            // A file without a usable Exec does not end the search: the next candidate or folder
            // may still have one.
            if (auto exec = ExecOf(c)) return exec;
        }
    }
    return std::nullopt;
}

}  // namespace os
