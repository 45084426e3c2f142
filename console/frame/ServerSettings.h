// The store-wide settings from the terminal, without a window:
//
//   vrdgui50 [--store PATH] --server-settings                 lists them
//   vrdgui50 [--store PATH] --server-setting NAME=VALUE ...   sets them, in order
//
// Both log on first (user name, then the password, read without echo) and go
// through the engine's settings, so they meet the engine's checks.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace frame {

struct ServerSettingRequest {
    bool requested = false;  // one of the two options is on the command line
    bool list = false;       // --server-settings
    std::vector<std::pair<std::string, std::string>> assignments;  // NAME=VALUE, in their order
    std::string storePath;                                         // --store, else the engine's own
    std::string error;  // not empty when the arguments cannot be used
};

// Reads the arguments after the program name; `requested` stays false when
// neither option is there (the console then starts as usual).
ServerSettingRequest ParseServerSettingRequest(int argc, const char* const* argv);

// The settings the command knows, in the order it lists them.
std::vector<std::string> ServerSettingNames();

// Where the command asks and answers. `ask` answers the line typed after the
// prompt (without its end), or nothing at the end of the input.
struct SettingTerminal {
    std::function<bool(const std::string& prompt, bool echo, std::string& line)> ask;
    std::ostream& out;
    std::ostream& err;
};

// The process's own terminal: prompts on stderr, the line from stdin, with
// echo off while a hidden line is typed at a terminal.
SettingTerminal ProcessTerminal();

// Logs on, lists or sets, logs off. The exit status: 0 done, 1 refused
// (logon, setting or store), 2 arguments that cannot be used.
int RunServerSettingRequest(const ServerSettingRequest& request, const SettingTerminal& terminal);

}  // namespace frame
