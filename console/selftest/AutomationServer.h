// The automation server: serves clsUnitTestall to an outside test driver over
// standard input and output (see LineProtocol.h). Operations: "TestAll",
// "GetTestNumber", "Test<N>", "GetTest<N>Name" for every catalogue number N, and
// "ListRegistered" (the numbers of the tests whose procedure is registered,
// ascending, separated by blanks). Any other line answers "Error: unknown operation ...".
#pragma once

#include <iosfwd>
#include <string>

#include "selftest/Registry.h"

namespace selftest {

// Answers every line of the input until it ends.
void ServeAutomation(std::istream& in, std::ostream& out,
                     const ProcedureRegistry& registry = ProcedureRegistry::Global());

// True when an argument is "/AUTOMATION" in any letter case (a whole argument,
// not the value of --store).
bool IsAutomationCommandLine(int argc, const char* const* argv);

// Runs the host's start-up (HostStartUp.h), then serves the global registry on
// standard input and output until the input ends; whatever else the process prints to standard output goes to
// standard error instead, so that it cannot break the protocol. Returns the exit status.
int RunAutomationServer();

}  // namespace selftest
