// The console program vrdgui50.
//
//   vrdgui50 [--store PATH] [/H] [/TRACEON] [/TRACEOFF] [/DEMO] [/DETECTOS]
//   vrdgui50 --help | --version
//   vrdgui50 /AUTOMATION      serves the self-tests on standard input and output
//   vrdgui50 [--store PATH] --server-settings | --server-setting NAME=VALUE...
//                             lists or sets the store-wide settings, without a window
//
// The console runs on the engine's embedded server: the store file named by
// --store, else $VORLANE_STORE, else the engine's default one.
#include "frame/Main.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "frame/ServerSettings.h"
#include "rt/Printable.h"
#include "selftest/AutomationServer.h"
#include "ui/UI.h"

#ifdef VORLANE_HAS_QT
#include "CommandLine.h"
#include "SessionEnd.h"
#include "qt/QtView.h"
#endif

namespace {

std::string ProgramFolder(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    if (selftest::IsAutomationCommandLine(argc, argv)) return selftest::RunAutomationServer();
#ifdef VORLANE_HAS_QT
    // The command line first: --help and --version need no display and touch no file.
    const program::CommandLine line = program::ReadCommandLine(argc, argv);
    switch (line.action) {
        case program::CommandLine::Action::Help:
        case program::CommandLine::Action::Version:
            std::fputs(line.text.c_str(), stdout);
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                std::perror("vrdgui50: cannot write to standard output");
                return 1;
            }
            return 0;
        case program::CommandLine::Action::Error:
            std::fprintf(stderr, "vrdgui50: %s\nTry 'vrdgui50 --help' for the options.\n",
                         rt::Printable(line.text).c_str());
            return 2;
        case program::CommandLine::Action::ServerSettings:
            // From a terminal: no display needed.
            return frame::RunServerSettingRequest(line.settings, frame::ProcessTerminal());
        case program::CommandLine::Action::Start:
            break;
    }
    if (!qtview::HasDisplay()) {
        std::fputs(
            "vrdgui50: there is no display to show the console's windows on (neither DISPLAY nor "
            "WAYLAND_DISPLAY is set).\n",
            stderr);
        return 1;
    }
    // Qt takes its own arguments out of argv first.
    if (!qtview::Start(argc, argv)) {
        std::fputs("vrdgui50: the display cannot be opened.\n", stderr);
        return 1;
    }
    // Dates and times as the user's regional settings write them.
    qtview::UseUserLocale();
    frame::PrepareProgram(line.start, ProgramFolder(argv[0]));
    program::CloseAtSessionEnd();
    int rc = 0;
    try {
        frame::Main();
        rc = qtview::Exec();
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "vrdgui50: %s\n", rt::Printable(e.what()).c_str());
        rc = 1;
    }
    qtview::Stop();
    return frame::ProgramEnded() ? frame::ExitCode() : rc;
#else
    (void)argc;
    (void)ProgramFolder;
    std::fputs("vrdgui50: this build has no window view (Qt 6 was not found when it was built).\n", stderr);
    return 1;
#endif
}
