// A console stand-in for the driver's own tests: serves the automation class
// with a few fake procedures in place of the real modules' and windows'.
// Tests 1 and 2 pass; with VORLANE_FAKE_FAILURES set, 3 fails, 4 fails an
// assertion, 5 hangs, 6 crashes and 8 passes but the program then crashes.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "selftest/AutomationServer.h"
#include "selftest/UnitTest.h"

namespace {

// Runs in the private environment the driver sets up.
bool CheckIsolation(std::string& message) {
    namespace fs = std::filesystem;
    const char* settings = std::getenv("VORLANE_SETTINGS_FILE");
    AssertTrue(settings && *settings, "a settings file is given");
    fs::path work = fs::current_path();
    AssertTrue(fs::is_empty(work), "the working directory starts empty");
    AssertTrue(fs::is_directory(fs::path(settings).parent_path()), "the settings file's folder exists");
    AssertTrue(!fs::exists(settings), "the settings file starts absent");
    const char* home = std::getenv("HOME");
    AssertTrue(home && fs::is_directory(home) && fs::path(home) != work, "a private home folder");
    std::ofstream(work / "layout.dat") << "left behind";
    std::ofstream(settings) << "written";
    return true;
}

bool PrintsStrayOutput(std::string&) {
    std::cout << "stray output" << std::endl;
    std::printf("more stray output\n");
    std::fflush(stdout);
    AssertEquals(int16_t{2}, int32_t{2}, "two");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    auto& registry = selftest::ProcedureRegistry::Global();
    registry.Clear();
    registry.Add(1, CheckIsolation);
    registry.Add(2, PrintsStrayOutput);
    if (std::getenv("VORLANE_FAKE_FAILURES")) {
        registry.Add(3, [](std::string& message) {
            message = "three failed";
            return false;
        });
        registry.Add(4, [](std::string&) {
            AssertTrue(false, "the fourth");
            return true;
        });
        registry.Add(5, [](std::string&) {
            std::this_thread::sleep_for(std::chrono::seconds(30));
            return true;
        });
        registry.Add(6, [](std::string&) -> bool { std::abort(); });
        registry.Add(8, [](std::string&) {
            std::atexit([] { std::abort(); });
            return true;
        });
    }
    if (!selftest::IsAutomationCommandLine(argc, argv)) return 1;
    return selftest::RunAutomationServer();
}
