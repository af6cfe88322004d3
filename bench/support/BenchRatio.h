#pragma once
// Runs the registered benchmarks and ends with one line per comparison:
// "<name>: ratio <engine/baseline>", both measured in this same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qvbench {

struct Ratio {
    std::string name;     // what the line is called
    std::string engine;   // full benchmark name of the engine's run, e.g. "BM_Signal/10"
    std::string baseline; // full benchmark name of the baseline's run
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: piped or logged output keeps the ratio lines free of escape codes.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, double> timeByName;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                timeByName[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Whether the run is the test suite's smoke run ("--smoke", last on the line), which is then taken off the
// arguments Google Benchmark reads.
inline bool takeSmokeFlag(int& argc, char** argv) {
    const bool smoke = argc > 1 && std::string(argv[argc - 1]) == "--smoke";
    if (smoke) --argc;
    return smoke;
}

inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(nullptr);
    for (const Ratio& r : ratios) {
        auto e = reporter.timeByName.find(r.engine);
        auto b = reporter.timeByName.find(r.baseline);
        if (e == reporter.timeByName.end() || b == reporter.timeByName.end() || b->second <= 0) {
            std::printf("%s: ratio n/a (not run)\n", r.name.c_str());
            continue;
        }
        std::printf("%s: ratio %.3f\n", r.name.c_str(), e->second / b->second);
    }
    return 0;
}

} // namespace qvbench
