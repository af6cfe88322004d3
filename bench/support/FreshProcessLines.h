#pragma once
// The lines of a bench whose every repetition is a fresh process (this program again, as a child): what
// a child measured of one change or screen, and the line made of all the repetitions. Beside each frame
// figure stands the frame thread's own processor time, which tells a frame that waited for a busy
// machine's processor from one that worked, and the time the thread was seen running, which tells a frame
// whose virtual processor the host stopped (its own time charged, no work done) from one that worked.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/FrameBudget.h"

namespace qvbench {

// Of the frames since it was last cleared: the longest, and the frame thread's processor time and time
// seen running in that very frame; the most processor time any of them took, and the time seen running in
// that busiest frame; the most time seen running in any. Seconds; the seen figures are negative where the
// machine does not let them be counted (SeenRunning.h).
struct LongestFrame {
    double seconds = 0;
    double ownSeconds = 0;
    double seenSeconds = -1;
    double busiestSeconds = 0;
    double busiestSeenSeconds = -1;
    double mostSeenSeconds = -1;

    void add(double frame, double own, double seen = -1) {
        if (frame > seconds) {
            seconds = frame;
            ownSeconds = own;
            seenSeconds = seen;
        }
        if (own >= busiestSeconds) {
            busiestSeconds = own;
            busiestSeenSeconds = seen;
        }
        mostSeenSeconds = std::max(mostSeenSeconds, seen);
    }
};

// How a child reports a repetition on its standard output (in ms), and how its parent reads it back (the
// figures then stay in ms).
inline void printLongestFrame(const std::string& name, const LongestFrame& frame) {
    std::printf("measured %s longest frame %.3f ms, its own time %.3f ms, seen running %.3f ms, busiest %.3f "
                "ms, seen running %.3f ms, most seen running %.3f ms\n",
                name.c_str(), frame.seconds * 1000, frame.ownSeconds * 1000, frame.seenSeconds * 1000,
                frame.busiestSeconds * 1000, frame.busiestSeenSeconds * 1000, frame.mostSeenSeconds * 1000);
}
inline std::optional<LongestFrame> readLongestFrame(const std::string& output, const std::string& name) {
    const std::string key = "measured " + name + " longest frame ";
    const auto at = output.rfind(key);
    LongestFrame frame;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at + key.size(),
                    "%lf ms, its own time %lf ms, seen running %lf ms, busiest %lf ms, seen running %lf ms, "
                    "most seen running %lf ms",
                    &frame.seconds, &frame.ownSeconds, &frame.seenSeconds, &frame.busiestSeconds,
                    &frame.busiestSeenSeconds, &frame.mostSeenSeconds) != 6)
        return std::nullopt;
    return frame;
}

// " a b c", each of the repetitions' `field` in ms with one decimal, "-" for a repetition that failed and
// "n/a" for a seen figure that could not be counted; empty when no repetition counted it.
inline std::string seenFigures(const std::vector<std::optional<LongestFrame>>& runs,
                               double LongestFrame::*field) {
    if (std::none_of(runs.begin(), runs.end(),
                     [field](const auto& run) { return run && (*run).*field >= 0; }))
        return "";
    std::string text;
    for (const auto& run : runs) {
        char figure[16];
        if (!run)
            std::snprintf(figure, sizeof figure, " -");
        else if ((*run).*field < 0)
            std::snprintf(figure, sizeof figure, " n/a");
        else
            std::snprintf(figure, sizeof figure, " %.1f", (*run).*field);
        text += figure;
    }
    return text;
}

// The line `<name>_longest_frame_vs_budget` of the repetitions (each in ms; none for one that could not
// make its walk), after a line of what each repetition read. False when a repetition failed, for the
// longest of the others would not be the line's.
inline bool printLongestFrameLine(const std::string& name,
                                  const std::vector<std::optional<LongestFrame>>& runs,
                                  const std::string& note = "") {
    double longest = 0;
    int failed = 0;
    std::printf("%s: longest frames", name.c_str());
    for (const auto& run : runs) {
        if (run) longest = std::max(longest, run->seconds);
        failed += run ? 0 : 1;
        std::printf(run ? " %.1f" : " failed", run ? run->seconds : 0);
    }
    std::printf(" ms; the frame thread's own time in that frame");
    for (const auto& run : runs)
        std::printf(run ? " %.1f" : " -", run ? run->ownSeconds : 0);
    const std::string seen = seenFigures(runs, &LongestFrame::seenSeconds);
    if (!seen.empty()) std::printf(" ms, seen running%s", seen.c_str());
    std::printf(" ms, in its busiest frame");
    for (const auto& run : runs)
        std::printf(run ? " %.1f" : " -", run ? run->busiestSeconds : 0);
    if (!seen.empty())
        std::printf(" ms, seen running%s ms; seen running the most in any frame%s",
                    seenFigures(runs, &LongestFrame::busiestSeenSeconds).c_str(),
                    seenFigures(runs, &LongestFrame::mostSeenSeconds).c_str());
    std::printf(" ms%s\n", note.c_str());
    if (failed == 0)
        std::printf("%s_longest_frame_vs_budget: ratio %.3f\n", name.c_str(),
                    longest / (kFrameBudget * 1000));
    else
        std::printf("%s_longest_frame_vs_budget: ratio n/a (%d of %zu runs could not make the walk)\n",
                    name.c_str(), failed, runs.size());
    std::fflush(stdout);
    return failed == 0;
}

} // namespace qvbench
