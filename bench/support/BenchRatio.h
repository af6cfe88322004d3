#pragma once
// Runs the registered benchmarks and ends with one line per comparison:
// "<name>: ratio <engine/baseline>", both measured in this same run. A line that cannot be worked out (a
// run that failed, a scene the bench times that did not happen) reads "<name>: ratio n/a (<why>)", and
// the program then ends with 1, so that a smoke run fails on it. A line whose run a --benchmark_filter
// left out reads "<name>: not run (left out by the filter)"; one whose run cannot be made on this machine
// (no OpenGL window) reads "<name>: skipped (<why>)", and neither is a failure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvbench {

struct Ratio {
    std::string name;     // what the line is called
    std::string engine;   // full benchmark name of the engine's run, e.g. "BM_Signal/10"
    std::string baseline; // full benchmark name of the baseline's run
    // What of the engine's run is compared with the baseline's time: the mean time of its iterations, or
    // the longest of all its repetitions (a run timed by timeLongest), for a line named "longest".
    enum class Take { MEAN, LONGEST };
    Take take = Take::MEAN;
    // What of the baseline's run it is compared with: a longest frame is held against the baseline's
    // longest (a run timed by timeLongest too), never against its mean.
    Take baselineTake = Take::MEAN;
};

// Thrown by a repetition whose scene did not happen (a goal not scored, a screen that never came): its
// run fails, and its lines read "ratio n/a" with the reason.
class Missed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The counter of a run timed by timeLongest: the longest of its repetitions, in milliseconds.
inline constexpr const char* kLongestCounter = "longest_ms";
// How a run that cannot be made here says so (skipRun).
inline constexpr const char* kSkipped = "skipped: ";

// Each iteration is one repetition of the scene, whose longest frame `repetition` returns in seconds
// (or throws Missed); the iteration's time is that frame. The run's kLongestCounter is the longest of all
// its repetitions, which its lines of Take::LONGEST compare: a repetition past its goal shows whatever
// the others read.
inline void timeLongest(benchmark::State& state, const std::function<double()>& repetition) {
    double longest = 0;
    for (auto _ : state) {
        double seconds = 0;
        try {
            seconds = repetition();
        } catch (const Missed& missed) {
            state.SkipWithError(missed.what());
            break;
        }
        longest = std::max(longest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters[kLongestCounter] = longest * 1000;
}

// A run that cannot be made on this machine (no OpenGL window): its lines read "skipped", with `why`.
inline void skipRun(benchmark::State& state, const std::string& why) {
    state.SkipWithError((kSkipped + why).c_str());
}

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: piped or logged output keeps the ratio lines free of escape codes.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    // Mean time of the iterations of each run that went well, in the run's own time unit.
    std::map<std::string, double> timeByName;
    // Every run reported, by its full name: mean and longest in seconds, or what went wrong.
    struct Measured {
        double seconds = 0;
        double longest = -1; // none: not timed by timeLongest
        bool failed = false;
        std::string error;
    };
    std::map<std::string, Measured> runs;

    void ReportRuns(const std::vector<Run>& reported) override {
        for (const Run& run : reported) {
            if (run.run_type != Run::RT_Iteration) continue;
            Measured& m = runs[run.benchmark_name()];
            m.failed = run.error_occurred;
            m.error = run.error_message;
            if (run.error_occurred) continue;
            timeByName[run.benchmark_name()] = run.GetAdjustedRealTime();
            m.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (auto longest = run.counters.find(kLongestCounter); longest != run.counters.end())
                m.longest = longest->second.value / 1000;
        }
        ConsoleReporter::ReportRuns(reported);
    }
};

// Whether the run is the test suite's smoke run ("--smoke", last on the line), which is then taken off the
// arguments Google Benchmark reads.
inline bool takeSmokeFlag(int& argc, char** argv) {
    const bool smoke = argc > 1 && std::string(argv[argc - 1]) == "--smoke";
    if (smoke) --argc;
    return smoke;
}

// Prints the lines; the number that could not be worked out.
inline int printRatios(const RecordingReporter& reporter, const std::vector<Ratio>& ratios) {
    const std::string filter = benchmark::GetBenchmarkFilter();
    const bool filtered = !filter.empty() && filter != "." && filter != "all";
    int unworked = 0;
    for (const Ratio& r : ratios) {
        const auto engine = reporter.runs.find(r.engine);
        const auto baseline = reporter.runs.find(r.baseline);
        if (engine == reporter.runs.end() && filtered) {
            std::printf("%s: not run (left out by the filter)\n", r.name.c_str());
            continue;
        }
        std::string skipped;
        for (const auto& side : {engine, baseline})
            if (side != reporter.runs.end() && side->second.failed &&
                side->second.error.rfind(kSkipped, 0) == 0)
                skipped = side->second.error.substr(std::string(kSkipped).size());
        if (!skipped.empty()) {
            std::printf("%s: skipped (%s)\n", r.name.c_str(), skipped.c_str());
            continue;
        }
        std::string why;
        if (engine == reporter.runs.end())
            why = r.engine + " was not run";
        else if (engine->second.failed)
            why = r.engine + ": " + engine->second.error;
        else if (baseline == reporter.runs.end())
            why = r.baseline + " was not run";
        else if (baseline->second.failed)
            why = r.baseline + ": " + baseline->second.error;
        else if (r.take == Ratio::Take::LONGEST && engine->second.longest < 0)
            why = r.engine + " measured no longest frame";
        else if (r.baselineTake == Ratio::Take::LONGEST && baseline->second.longest < 0)
            why = r.baseline + " measured no longest frame";
        else if ((r.baselineTake == Ratio::Take::LONGEST ? baseline->second.longest
                                                         : baseline->second.seconds) <= 0)
            why = r.baseline + " took no time";
        if (!why.empty()) {
            std::printf("%s: ratio n/a (%s)\n", r.name.c_str(), why.c_str());
            ++unworked;
            continue;
        }
        const double measured =
            r.take == Ratio::Take::LONGEST ? engine->second.longest : engine->second.seconds;
        const double against =
            r.baselineTake == Ratio::Take::LONGEST ? baseline->second.longest : baseline->second.seconds;
        std::printf("%s: ratio %.3f\n", r.name.c_str(), measured / against);
    }
    return unworked;
}

// Runs the benchmarks and prints the lines; 1 when a line could not be worked out.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(nullptr);
    return printRatios(reporter, ratios) > 0 ? 1 : 0;
}

} // namespace qvbench
