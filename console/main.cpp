// The console program.
#include <cstdio>

#include "selftest/AutomationServer.h"

int main(int argc, char** argv) {
    if (selftest::IsAutomationCommandLine(argc, argv)) return selftest::RunAutomationServer();
    std::fputs("vrdgui50: the console's windows are not built yet.\n", stderr);
    return 1;
}
