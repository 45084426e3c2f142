// The quick run's guard: a benchmark that bypasses the quick sizes and counts,
// or reports an error, is refused.
#include <gtest/gtest.h>

#include "Bench.h"

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// Builds a run that the quick guard accepts as long as args and iterations do: one repetition and
// no error set. The args are joined to the function name with a slash in a fault's text, so "1000"
// is reported as BM_X/1000.
BenchRun MakeRun(const char* args, benchmark::IterationCount iterations) {
    BenchRun run;
    run.run_name.function_name = "BM_X";
    run.run_name.args = args;
    run.iterations = iterations;
    run.repetitions = 1;
    run.repetition_index = 0;
    run.family_index = 0;
    run.per_family_instance_index = 0;
    return run;
}

TEST(QuickRun, RefusesARunPastTheQuickSizesAndCounts) {
    struct Case {
        const char* args;
        benchmark::IterationCount iterations;
        int repetitions;
        const char* fault;  // a piece of the fault, "" for none
    } cases[] = {
        {"", 1, 1, ""},
        {"40", 1, 1, ""},
        {"100/4", 1, 1, ""},
        {"size:60/4", 1, 1, ""},
        {"", 5, 1, "BM_X ran more than once in the quick run"},
        {"", 1, 3, "ran more than once"},
        {"1000", 1, 1, "BM_X/1000 ran at the size 1000 in the quick run"},
        {"4/101", 1, 1, "at the size 101"},
        {"size:10000", 1, 1, "at the size 10000"},
        {"99999999999999999999", 1, 1, "at the size 99999999999999999999"},
    };
    // The rows pin the size limit between 100, which passes, and 101, which is refused. A size
    // counts in either slash-separated piece and behind a "size:" prefix. The twenty-digit size
    // does not fit in 64 bits, yet has to be reported digit for digit.
    for (const auto& c : cases) {
        BenchRun run = MakeRun(c.args, c.iterations);
        run.repetitions = c.repetitions;
        const std::string fault = bench::RunFault(run, true);
        // An empty fault needs its own comparison, because find("") succeeds in every string.
        if (*c.fault == 0)
            EXPECT_EQ(fault, "") << c.args;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.args << ": " << fault;
        // A measuring run has its own sizes and counts.
        EXPECT_EQ(bench::RunFault(run, false), "") << c.args;
    }
}

TEST(QuickRun, AnErrorFailsAnyRun) {
    // Size 1000 and 20 iterations would each be a quick-run fault, so the expected text also shows
    // that the error is reported ahead of them.
    BenchRun run = MakeRun("1000", 20);
    run.error_occurred = true;
    run.error_message = "the store could not be made";
    for (bool quick : {true, false})
        EXPECT_EQ(bench::RunFault(run, quick), "BM_X/1000: the store could not be made");
}

}  // namespace
