// brelix: prints the name of the account a SID denotes.
#include <cstdio>
#include <string>
#include <vector>

#include "brelix/Brelix.h"
#include "brelix/LinuxAccountLookup.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const brelix::LinuxAccountLookup lookup;
    return brelix::Run(args, lookup, stdout);
}
