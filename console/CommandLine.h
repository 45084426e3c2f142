// The console program's command line: one table of options, read with Qt's
// parser before the display is opened, so --help and --version need no
// display and make no file. The switches of the frame (/H, /TRACEON...) are
// plain words the frame looks for in the rest of the line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/Main.h"
#include "frame/ServerSettings.h"

namespace program {

// One option. read() gets each value given (an option given twice: twice; a
// flag: once, with an empty value) and answers what is wrong with it, empty
// when nothing is.
struct Option {
    std::vector<std::string> names;  // "store": --store (or -store)
    std::string valueName;           // "PATH"; empty for a flag
    std::string description;
    std::function<std::string(frame::StartOptions&, const std::string& value)> read;
};

// The console's options, in the order the help lists them.
const std::vector<Option>& Options();

struct CommandLine {
    enum class Action { Start, Help, Version, Error, ServerSettings };
    Action action = Action::Start;
    frame::StartOptions start;             // what the program starts with
    frame::ServerSettingRequest settings;  // what --server-setting(s) asks for
    std::string text;                      // the help, the version line, or what is wrong
};

// Reads the arguments after the program name. Qt's own options (-platform,
// -style...) are accepted and left in argv for the application object.
CommandLine ReadCommandLine(int argc, const char* const* argv);

}  // namespace program
