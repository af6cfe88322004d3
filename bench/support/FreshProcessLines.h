#pragma once
// The lines of a bench whose every repetition is a fresh process (this program again, as a child): what
// a child measured of one change or screen, and the line made of all the repetitions. Beside each frame
// figure stands the frame thread's own processor time, which tells a frame that waited for a busy
// machine's processor from one that worked.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/FrameBudget.h"

namespace qvbench {

// Of the frames since it was last cleared: the longest, the frame thread's processor time in that very
// frame, and the most processor time any of them took. Seconds.
struct LongestFrame {
    double seconds = 0;
    double ownSeconds = 0;
    double busiestSeconds = 0;

    void add(double frame, double own) {
        if (frame > seconds) {
            seconds = frame;
            ownSeconds = own;
        }
        busiestSeconds = std::max(busiestSeconds, own);
    }
};

// How a child reports a repetition on its standard output (in ms), and how its parent reads it back (the
// figures then stay in ms).
inline void printLongestFrame(const std::string& name, const LongestFrame& frame) {
    std::printf("measured %s longest frame %.3f ms, its own time %.3f ms, busiest %.3f ms\n", name.c_str(),
                frame.seconds * 1000, frame.ownSeconds * 1000, frame.busiestSeconds * 1000);
}
inline std::optional<LongestFrame> readLongestFrame(const std::string& output, const std::string& name) {
    const std::string key = "measured " + name + " longest frame ";
    const auto at = output.rfind(key);
    LongestFrame frame;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at + key.size(), "%lf ms, its own time %lf ms, busiest %lf ms",
                    &frame.seconds, &frame.ownSeconds, &frame.busiestSeconds) != 3)
        return std::nullopt;
    return frame;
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
    std::printf(" ms, in its busiest frame");
    for (const auto& run : runs)
        std::printf(run ? " %.1f" : " -", run ? run->busiestSeconds : 0);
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
