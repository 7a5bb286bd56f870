// What the benchmarks share: the process's resident memory and its growth, and a run of the
// benchmarks that keeps each one's real time per iteration for the ratios printed after it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench_support {

inline std::size_t ResidentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The growth from a reading of start bytes to one of end bytes, in percent of start.
inline double GrowthPercent(std::size_t start, std::size_t end) {
    return 100.0 * (static_cast<double>(end) - static_cast<double>(start)) /
           static_cast<double>(start);
}

// The console output (coloured on a terminal only), with each benchmark's real time per
// iteration kept by name ("BM_X" or "BM_X/arg"): the mean when repetitions are asked for.
class TimeReporter : public benchmark::ConsoleReporter {
public:
    TimeReporter() : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_Defaults : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (!run.error_occurred && (single || mean)) {
                const std::string& args = run.run_name.args;
                const std::string name =
                    run.run_name.function_name + (args.empty() ? "" : "/" + args);
                if (mean || seconds.count(name) == 0) {
                    seconds[name] = run.GetAdjustedRealTime();
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds; // in the benchmarks' unit
};

// Runs the benchmarks the command line asks for; false on an unknown argument.
inline bool RunBenchmarks(int* argc, char** argv, TimeReporter* reporter) {
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return true;
}

} // namespace bench_support
