// The benchmarks' program; started with "--child <task>" it runs one task of a
// benchmark in a process of its own instead.
#include "Bench.h"

int main(int argc, char** argv) {
    int code = 0;
    if (bench::RunChildIfAsked(argc, argv, code)) return code;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
