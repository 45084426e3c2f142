// The Brelix command: a SID in text form to the name of its account.
//
//     brelix [-b] <sid> [output-filename]
//
// Prints the name on standard output, or writes it to the output file, with -b as the batch line
// "SET BRELIX=<name>". Exit codes: 0 done, 1 wrong arguments or invalid SID, 3 the SID did not
// translate, 4 it translated to an empty name, 5 the name could not be written (the output file or
// standard output failed; the reason goes to standard error).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "brelix/AccountLookup.h"

namespace brelix {

inline constexpr char kUsage[] = "Usage: brelix [-b] <sid> [output-filename]";

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,  // also an invalid SID
    kExitNotTranslated = 3,
    kExitEmptyName = 4,
    kExitWriteFailed = 5,
};

// Runs the command on its arguments (the program name excluded); every message goes to console,
// which is flushed before it returns. A write that fails is told on errors: a message's own exit
// code stays, a name that was not written ends with kExitWriteFailed.
int Run(const std::vector<std::string>& args, const AccountLookup& lookup, std::FILE* console,
        std::FILE* errors = stderr);

// The account name as a value of a batch-file SET line: "&", "|", "<", ">", "^" and '"' are escaped
// with "^" and "%" is doubled, so that the command interpreter reads the name as data.
std::string EscapeForBatchLine(std::string_view name);

}  // namespace brelix
