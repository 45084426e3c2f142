// Runs catalogue self-tests of the console, each in a fresh "<host> /AUTOMATION"
// process with its own temporary working directory, home and settings file.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

namespace selftest {

struct DriverOptions {
    std::string host;  // the console program
    std::chrono::milliseconds timeout{60000};
};

struct TestOutcome {
    int number = 0;
    bool passed = false;
    std::string line;  // "selftest.N PASS name" or "selftest.N FAIL name: result"
};

// Runs one catalogue test in a fresh console process.
TestOutcome RunCatalogueTest(const DriverOptions& options, int number);

// The numbers of the tests whose procedure the console registers; raises
// std::runtime_error when the console does not answer.
std::vector<int> ListRegistered(const DriverOptions& options);

// Runs the tests in turn, writes one line per test and the closing "N passed,
// N failed"; returns the number of failures.
int RunCatalogueTests(const DriverOptions& options, const std::vector<int>& numbers, std::ostream& out);

// The command line of selftest_driver; returns the exit status.
int DriverMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace selftest
