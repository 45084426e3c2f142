// The benchmarks' program; started with "--child <task>" it runs one task of a
// benchmark in a process of its own instead.
#include "Bench.h"

int main(int argc, char** argv) {
    int code = 0;
    if (bench::RunChildIfAsked(argc, argv, code)) return code;
    return bench::RunBenchmarks(argc, argv);
}
