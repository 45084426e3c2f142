// The console's way in: Main, the command line, the engine's creation and the
// end of the program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vrdeng50 {
class clsApplication;
}

namespace frame {

// The start procedure: shows the splash, modeless and without owner. The
// program ends when its last window is unloaded.
void Main();

// The upper-cased command line (ui::App().Command) holds the switch anywhere.
bool CommandLineHas(std::string_view upperCaseSwitch);

// Ends the program at once: every loaded window is unloaded and the program's
// loop stops. Code that may run after it checks ProgramEnded().
void EndProgram(int exitCode = 0);
bool ProgramEnded();
// The program's exit status: what EndProgram was given, 0 otherwise.
int ExitCode();
// Running again (a test's reset).
void ResetProgram();

// The desktop session ends or the program is asked to stop: the frame closes
// as File > Exit closes it, and asks no question of its own on the way (the
// error reporting one waits for another run). Whatever stays loaded after it
// is unloaded as EndProgram does.
void EndSession();
bool SessionEnding();

// Makes the engine's root object; nullptr or a failure when the library is not there.
using EngineFactory = std::function<std::shared_ptr<vrdeng50::clsApplication>()>;
// The factory the frame's load uses (default: the engine of normal mode on its usual store).
void SetEngineFactory(EngineFactory factory);
std::shared_ptr<vrdeng50::clsApplication> CreateEngine();

// What the program is started with (the program's command line, CommandLine.h, fills it).
struct StartOptions {
    std::string storePath;    // "--store PATH" (empty: $VORLANE_STORE or the engine's default)
    std::string commandLine;  // the other arguments, blank-separated: where the switches are looked for
};
// Sets up the program object (command line, program folder) and the engine's store.
void PrepareProgram(const StartOptions& options, const std::string& programFolder);

// Runs the headless program's loop: pending events and due timers, the
// virtual clock moved by tickMs at each turn, until the program ends or no
// window is loaded, at most maxTurns turns. Answers whether it ended.
bool RunHeadless(int64_t tickMs, int maxTurns);

}  // namespace frame
