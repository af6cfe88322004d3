#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "bench/support/SeenRunning.h"
#include "platform/window/Application.h"
#include "tests/support/EngineHarness.h"

namespace qvbench {

// One frame at 60 frames a second: the baseline of every "..._vs_budget" line.
constexpr double kFrameBudget = 1.0 / 60.0;

// The baseline itself: every iteration takes exactly one frame's budget. Registered by each bench under
// this name (`BENCHMARK(BM_FrameBudget)->UseManualTime()`), its ratios name "BM_FrameBudget/manual_time".
inline void BM_FrameBudget(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(kFrameBudget);
}

// The calling thread's own processor time, in seconds.
inline double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One frame of the booted game with its clock moved 16 ms, then a wait for the rest of its sixtieth of a
// second, as a display would make; the frame's own time in seconds, in `processorSeconds` (when given)
// the processor time the frame thread spent on it, and in `seenSeconds` (when given) the time the frame
// thread was seen running in it (negative where that cannot be counted).
inline double pacedFrame(qvtest::EngineHarness& harness, double* processorSeconds = nullptr,
                         double* seenSeconds = nullptr) {
    harness.advanceClock(16);
    // Read outside the frame's own time: the count costs a little work of its own.
    const double seenStart = seenSeconds != nullptr ? seenRunningSeconds() : 0;
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = processorSeconds != nullptr ? threadSeconds() : 0;
    harness.app().stepFrame();
    if (processorSeconds != nullptr) *processorSeconds = threadSeconds() - processorStart;
    const auto end = std::chrono::steady_clock::now();
    if (seenSeconds != nullptr) *seenSeconds = seenStart < 0 ? -1 : seenRunningSeconds() - seenStart;
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    return std::chrono::duration<double>(end - start).count();
}

} // namespace qvbench
